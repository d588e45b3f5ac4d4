// Blocks that change state while a level runs: power-ups taken and put back, exits advancing, block
// groups cleared by flooding and moving shuffle blocks coming to rest. Every write stays inside the
// grid and sets the dirty flag so the change reaches the other machines.
#include <vector>

#include "Nodes/GameNodes/MapNode.h"

void MapNode::CollectPowerUps() {
  for (PowerUpRecord& record : m_PowerUps) {
    record.counter = 0;
    record.column = 0;
    record.row = 0;
  }
  m_PowerUpCount = 0;
  const u32 width = GetWidth(), total = width * GetHeight();
  for (u32 i = 0; i < total && m_PowerUpCount < kMaxPowerUps; ++i) {
    const u8 id = GetBlockAtIndex(i32(i));
    if (id < 138 || id > 140) continue;
    PowerUpRecord& record = m_PowerUps[m_PowerUpCount++];
    record.column = i % width;
    record.row = i / width;
    record.kind = id - 138u;
  }
}

bool MapNode::StartPowerUpRespawn(u32 column, u32 row) {
  for (u32 i = 0; i < m_PowerUpCount; ++i) {
    if (m_PowerUps[i].column == column && m_PowerUps[i].row == row) {
      m_PowerUps[i].counter = kPowerUpRespawnFrames;
      return true;
    }
  }
  return false;
}

bool MapNode::RespawnPowerUp(u32 record) {
  if (record >= m_PowerUpCount) return false;
  const PowerUpRecord& r = m_PowerUps[record];
  if (r.column >= GetWidth() || r.row >= GetHeight() || r.kind > 2) return false;
  if (GetBlock(i32(r.column), i32(r.row)) != 0) return false;
  m_Record.m_MapData[kMapHeaderSize + CellIndex(i32(r.column), i32(r.row))] = u8(138 + r.kind);
  m_Dirty = 1;
  return true;
}

void MapNode::AdvanceExitBlocks() {
  const u32 total = GetWidth() * GetHeight();
  bool changed = false;
  for (u32 i = 0; i < total; ++i) {
    u8& cell = m_Record.m_MapData[kMapHeaderSize + i];
    if (cell >= 3 && cell <= 5) {
      ++cell;
      changed = true;
    }
  }
  if (changed) m_Dirty = 1;
}

void MapNode::FloodClear(u8 block, i32 column, i32 row) {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // An explicit stack: a large group must not run the call stack deep.
  std::vector<std::pair<i32, i32>> pending{{column, row}};
  while (!pending.empty()) {
    const auto [c, r] = pending.back();
    pending.pop_back();
    if (c < 1 || c > width - 2 || r < 1 || r > height - 2) continue;
    u8& cell = m_Record.m_MapData[kMapHeaderSize + CellIndex(c, r)];
    if (cell != block) continue;
    cell = 0;
    m_Dirty = 1;
    pending.push_back({c, r + 1});
    pending.push_back({c, r - 1});
    pending.push_back({c + 1, r});
    pending.push_back({c - 1, r});
  }
}

void MapNode::FloodClearAt(i32 column, i32 row) {
  const u8 block = GetBlock(column, row);
  // Clearing empty cells would change nothing but the dirty flag.
  if (block != 0) FloodClear(block, column, row);
}

bool MapNode::SettleShuffleBlocks() {
  const u32 total = GetWidth() * GetHeight();
  bool changed = false;
  for (u32 i = 0; i < total; ++i) {
    u8& cell = m_Record.m_MapData[kMapHeaderSize + i];
    u8 next = cell;
    if (cell == 90) next = 88;
    else if (cell == 91) next = 89;
    else if (cell == 92 || cell == 94 || cell == 96 || cell == 98) next = 90;
    else if (cell == 93 || cell == 95 || cell == 97 || cell == 99) next = 91;
    if (next != cell) {
      cell = next;
      changed = true;
    }
  }
  if (changed) m_Dirty = 1;
  return changed;
}
