// The level's own lists and per-cell arrays that moving bodies read and change (checkpoints, goal
// nets, pressure plates, fans, crumble counters, fan guards and colour-world paint), and the block
// reactions the sweeps ask of the map: pickups, plates, riddle blocks, fans and trigger buttons.
//
// The level build lists what it finds here; the block machines that run every frame (fan sounds,
// riddle groups, trigger timers and appearing blocks, gem-holder art, the pickup's score and flash)
// are not in the game yet, so those reactions change the grid only.
#include <cstring>

#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CameraNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Pieces/PiecesC.h"
#include "Pieces/PiecesMtoR.h"

namespace {
constexpr i32 kGemSound = 61;
constexpr i32 kYarnSound = 62;
constexpr i32 kYellowGemSound = 63;
constexpr u32 kFanGuardFrames = 4;
}  // namespace

void MapNode::BuildCellLists(bool editing) {
  (void)editing;
  const u32 total = CellCount();
  const u32 width = GetWidth();

  // Per-cell arrays, zeroed in full; every armed crumbling block (71) counts from 1.
  std::memset(m_CrumbleTimers, 0, sizeof(m_CrumbleTimers));
  std::memset(m_FanGuards, 0, sizeof(m_FanGuards));
  for (u32 i = 0; i < total; ++i)
    if (*CellAt(i) == 71) m_CrumbleTimers[i] = 1;
  m_CellArraysReady = 1;
  std::memset(m_ColourCells, 0, sizeof(m_ColourCells));
  std::memset(m_ColourOwners, 0, sizeof(m_ColourOwners));
  m_HasColourCells = GetGameMode() == kGameModeColour ? 1 : 0;

  m_CheckpointCount = 0;
  m_GoalCount = 0;
  m_PlateCount = 0;
  m_FanCount = 0;
  m_RiddleCount = 0;  // riddle records come with their pieces
  m_DecorationRecord.m_Count = 0;
  for (u32 i = 0; i < total; ++i) {
    const u8 id = *CellAt(i);
    if ((id == 106 || id == 107) && m_CheckpointCount < kMaxCheckpoints) {
      MapCheckpointRecord& record = m_Checkpoints[m_CheckpointCount];
      record.cell = i;
      record.piece = m_Art.checkpoints[m_CheckpointCount];
      record.screen = m_Art.checkpointScreens[m_CheckpointCount];
      record.teamTimes[0] = record.teamTimes[1] = 0;
      if (record.piece) {
        record.piece->Reset();
        if (id == 107) record.piece->Activate();
      }
      ++m_CheckpointCount;
    } else if (id >= 188 && id <= 191 && m_GoalCount < kMaxGoals) {
      MapGoalRecord& record = m_Goals[m_GoalCount];
      record.cell = i;
      record.front = m_Art.netFronts[m_GoalCount];
      record.back = m_Art.netBacks[m_GoalCount];
      const u32 netType = id == 190 ? 2 : id == 191 ? 1 : 0;
      if (record.front) record.front->SetNetTypeFrame(netType);
      if (record.back) record.back->SetNetTypeFrame(netType);
      ++m_GoalCount;
    } else if ((id == 33 || id == 34) && m_PlateCount < kMaxPlates) {
      MapPlateRecord& record = m_Plates[m_PlateCount++];
      record = MapPlateRecord{};
      record.column = width ? i % width : 0;
      record.row = width ? i / width : 0;
      record.direction = id == 33 ? 1 : 0;
    } else if (id >= 39 && id <= 46 && m_FanCount < kMaxFans) {
      MapFanRecord& record = m_Fans[m_FanCount++];
      record.cell = i;
      record.voice = -1;
      record.state = (id % 2 == 0) ? 2 : 0;  // 40, 42, 44, 46 run
    } else if ((id == 223 || id == 224) && m_HasColourCells) {
      MapColourCell& paint = m_ColourCells[i];
      paint.state = 1;
      paint.touched = 2;
      paint.teamAndPlain = id == 223 ? 0 : 1;  // previous block 7
    }
  }
}

bool MapNode::AddDecoration(u8 column, u8 row, u8 block) {
  if (m_DecorationRecord.m_Count >= kMaxDecorations) return false;
  m_DecorationRecord.m_Entries[m_DecorationRecord.m_Count++] = MapDecoration{column, row, block, 0};
  return true;
}

u16 MapNode::GetCrumbleCounter(i32 cell) const {
  if (!m_CellArraysReady || cell < 0 || u32(cell) >= CellCount()) return 0;
  return m_CrumbleTimers[cell];
}

const MapColourCell* MapNode::GetColourCell(i32 cell) const {
  if (!m_HasColourCells || cell < 0 || u32(cell) >= CellCount()) return nullptr;
  return &m_ColourCells[cell];
}

u32 MapNode::GetColourOwner(i32 cell) const {
  if (!m_HasColourCells || cell < 0 || u32(cell) >= CellCount()) return 0xFFFFFFFFu;
  return m_ColourOwners[cell];
}

void MapNode::CollectPickup(f32 x, f32 y, GameObjNode* object, u32 cell, u8 block) {
  if (!object || cell >= CellCount() || *CellAt(cell) != block) return;
  int event = EV_PICKUP_GEM;
  u64 param = 0;
  u8 emptied = 0;
  i32 sound = kGemSound;
  bool exitsAdvance = false;
  switch (block) {
    case 29:
    case 30: emptied = u8(block - 2), exitsAdvance = true; break;
    case 129: break;
    case 31:
    case 32: param = 2, emptied = u8(block - 4), exitsAdvance = true; break;
    case 131: param = 2, exitsAdvance = true; break;
    case 130: event = EV_PICKUP_5, param = 1, sound = kYarnSound; break;
    case 132:
      // Only the owner offers the yellow gem.
      if (!m_Owner) return;
      param = 3, sound = kYellowGemSound;
      break;
    case 133: event = EV_PICKUP_6, param = 4, sound = kYarnSound; break;
    default: return;
  }
  if (object->OnEvent(event, param) != 0 || !m_Owner) return;
  // Only the map's owner takes pickups from the grid; the object may have changed the cell.
  if (*CellAt(cell) != block) return;
  *CellAt(cell) = emptied;
  if (exitsAdvance) AdvanceExitBlocks();
  m_Dirty = 1;
  PlayPositionalSfx(x, y, sound, m_Context.camera, this, false);
}

void MapNode::PressPlate(u32 cell) {
  if (!m_Owner || GetWidth() == 0) return;
  const u32 column = cell % GetWidth(), row = cell / GetWidth();
  for (u32 i = 0; i < m_PlateCount; ++i)
    if (m_Plates[i].column == column && m_Plates[i].row == row) m_Plates[i].pressed = 1;
}

MapRiddleRecord* MapNode::FindRiddleBlock(u32 cell) {
  for (u32 i = 0; i < m_RiddleCount; ++i)
    if (m_Riddles && m_Riddles[i].cell == i32(cell)) return &m_Riddles[i];
  return nullptr;
}

bool MapNode::TurnRiddleBlock(MapRiddleRecord* record) {
  // Turning a riddle group needs the riddle pieces, which the level build does not make yet.
  (void)record;
  return false;
}

void MapNode::ToggleFan(u32 cell) {
  if (cell >= CellCount()) return;
  u8& id = *CellAt(cell);
  if (id < 39 || id > 46) return;
  if (m_FanGuards[cell] == 0) {
    // The odd id of each pair is the fan switched off. The fan's sounds belong to the fan machine.
    id = (id % 2) ? u8(id + 1) : u8(id - 1);
    m_Dirty = 1;
  }
  m_FanGuards[cell] = kFanGuardFrames;
}

void MapNode::SetTriggerBlock(u32 team, u32 cell) {
  if (!m_Owner || cell >= CellCount() || team > 1) return;
  // The button shows pressed; the team's timer and its appearing blocks belong to the trigger
  // machine.
  u8& id = *CellAt(cell);
  if ((team == 0 && id == 196) || (team == 1 && id == 197)) {
    id = u8(id + 30);
    m_Dirty = 1;
  }
}

void MapNode::AlertAllPlayers() {
  GameNode* game = m_Context.game;
  if (!game) return;
  u32 cursor = 0;
  GameObjNode* player = nullptr;
  while (game->NextObject(&cursor, &player, kLivePlayerNodeType) == 0)
    if (player) player->OnEvent(EV_ALL_PLAYERS_7, 0);
}

void MapNode::AddSecretPathPiece(u32 cell) {
  // Gem holders get their art from the gem-holder pieces, which the asset factory cannot make yet;
  // there is nothing to create.
  (void)cell;
}

void MapNode::RemoveSecretPathPiece(u32 cell) { (void)cell; }
