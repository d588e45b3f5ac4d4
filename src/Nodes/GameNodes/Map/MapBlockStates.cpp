// Blocks that change state while a level runs: power-ups taken and put back, exits advancing, block
// groups cleared by flooding, shuffle blocks wandering and coming to rest, trigger buttons and the
// blocks they make vanish, fans switched on and off, catapults winding up and launching, riddle
// blocks turned until a group matches, gem holders' pieces, crumbled blocks growing back and
// pressure plates pressed. Every write stays inside the grid and sets the dirty flag so the change
// reaches the other machines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Hud/HudPieces.h"
#include "Pieces/Hud/IndicatorPieces.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/Objects/HorsePieces.h"
#include "Pieces/Objects/MissilePieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/Objects/VehiclePieces.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/DecorPieces.h"
#include "Pieces/World/DoorPieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/IcePieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/JetPieces.h"
#include "Pieces/World/LaserPieces.h"
#include "Pieces/World/LavaPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/SecretPathPiece.h"

// Rebuilds the respawn table from the blocks standing in the grid now, in index order. A power-up
// that is taken at this moment has left its cell and so gets no record, and a countdown under way
// drops back to 0.
void MapNode::CollectPowerUps() {
  for (PowerUpRecord& record : m_PowerUps) {
    record.counter = 0;
    record.column = 0;
    record.row = 0;
  }
  m_PowerUpCount = 0;
  const u32 width = GetWidth(), total = width * GetHeight();
  // Once kMaxPowerUps records are in use the scan stops. Further power-ups stay in the grid, but
  // StartPowerUpRespawn finds no record for them and returns false.
  for (u32 i = 0; i < total && m_PowerUpCount < kMaxPowerUps; ++i) {
    const u8 id = GetBlockAtIndex(i32(i));
    if (id < 138 || id > 140) continue;
    PowerUpRecord& record = m_PowerUps[m_PowerUpCount++];
    record.column = i % width;
    record.row = i / width;
    // Id 139 gives kind 1, and RespawnPowerUp adds the 138 back.
    record.kind = id - 138u;
  }
}

// Loads the countdown of the record at this cell; a second call before it runs out starts it
// afresh. False means that the cell has no record and nothing will bring a block back there.
bool MapNode::StartPowerUpRespawn(u32 column, u32 row) {
  for (u32 i = 0; i < m_PowerUpCount; ++i) {
    if (m_PowerUps[i].column == column && m_PowerUps[i].row == row) {
      m_PowerUps[i].counter = kPowerUpRespawnFrames;
      return true;
    }
  }
  return false;
}

// Puts the recorded block back only into an empty cell, so whatever has been placed there since is
// kept and the caller gets false. The kind limit keeps the written id within 138 to 140.
bool MapNode::RespawnPowerUp(u32 record) {
  if (record >= m_PowerUpCount) return false;
  const PowerUpRecord& r = m_PowerUps[record];
  if (r.column >= GetWidth() || r.row >= GetHeight() || r.kind > 2) return false;
  if (GetBlock(i32(r.column), i32(r.row)) != 0) return false;
  m_Record.m_MapData[kMapHeaderSize + CellIndex(i32(r.column), i32(r.row))] = u8(138 + r.kind);
  m_Dirty = 1;
  return true;
}

// Moves each exit one stage per call: 3 becomes 4, 4 becomes 5 and 5 becomes 6. Stage 6 is outside
// the tested range and therefore final, so an exit at 3 takes three calls to get there.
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

// Empties the group of equal blocks joined by their sides to the start cell. The walk ends because
// a cleared cell no longer equals the wanted id, which holds only for a nonzero block;
// FloodClearAt sees to that for its callers.
void MapNode::FloodClear(u8 block, i32 column, i32 row) {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // An explicit stack: a large group must not run the call stack deep.
  std::vector<std::pair<i32, i32>> pending{{column, row}};
  while (!pending.empty()) {
    const auto [c, r] = pending.back();
    pending.pop_back();
    // Border cells neither change nor pass the flood on: in a grid 40 wide only columns 1 to 38
    // take part. The test must come before the cell is read, since neighbours are pushed
    // unchecked.
    if (c < 1 || c > width - 2 || r < 1 || r > height - 2) continue;
    u8& cell = m_Record.m_MapData[kMapHeaderSize + CellIndex(c, r)];
    if (cell != block) continue;
    cell = 0;
    m_Dirty = 1;
    // The same cell may be pushed from several sides; later visits find it already 0 and drop it.
    pending.push_back({c, r + 1});
    pending.push_back({c, r - 1});
    pending.push_back({c + 1, r});
    pending.push_back({c - 1, r});
  }
}

// Takes the id to clear from the start cell itself. A start outside the grid reads as 0 and does
// nothing.
void MapNode::FloodClearAt(i32 column, i32 row) {
  const u8 block = GetBlock(column, row);
  // Clearing empty cells would change nothing but the dirty flag.
  if (block != 0) FloodClear(block, column, row);
}

// Brings moving shuffle blocks to rest one stage per call, keeping even and odd ids apart: 96 goes
// to 90 and then to 88, 97 goes to 91 and then to 89. The result is false once no cell is left
// between stages.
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

// ---- trigger buttons ----


namespace {

// Timer value of a fresh press. The four trigger values must keep the order fresh, clear, held,
// return, because UpdateTriggerBlocks counts down through them.
constexpr u32 kTriggerFresh = 35;
// One below kTriggerClear, so that holding a button keeps the timer up without passing the
// clearing step again.
constexpr u32 kTriggerHeld = 20;
// Below this value the blocks may come back, and a press counts as a new one.
constexpr u32 kTriggerReturn = 10;
// Timer value at which vanished blocks turn into empty cells. Counting from 35, the fifteenth
// update sees it.
constexpr u32 kTriggerClear = 21;
constexpr u32 kFanGuardFrames = 4;
constexpr u32 kRiddleGuardFrames = 5;
// Lies above the 8 to 50 range of the step timers, so a blocked shuffle block can't be mistaken
// for one that is counting down.
constexpr u32 kShuffleStopped = 255;

// Whether a registered object whose type passes the test overlaps a cell's square.
template <typename TypeTest>
bool ObjectOverCell(GameNode* game, i32 column, i32 row, TypeTest isType) {
  // Without a game there are no objects to be in the way, and the cell counts as free.
  if (!game) return false;
  const f32 x0 = f32(column), x1 = f32(column + 1), y0 = f32(row), y1 = f32(row + 1);
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (!object || !isType(object->GetType())) continue;
    f32 bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    object->GetBounds(&bx0, &bx1, &by0, &by1, true);
    // The comparisons are strict, so merely touching an edge is no overlap: an object spanning x
    // 5.0 to 6.0 does not cover column 4.
    if (bx0 < x1 && bx1 > x0 && by0 < y1 && by1 > y0) return true;
  }
  return false;
}

// Object types that keep a vanished trigger block from returning. They include all the types of
// BlocksRegrowth, and others such as 3, 6 and 10 that hold back trigger blocks alone.
bool BlocksTriggerReturn(u32 t) {
  return (t >= 2 && t <= 8) || t == 10 || (t >= 27 && t <= 29) || t == 36 || t == 38 || (t >= 41 && t <= 43);
}
bool BlocksRegrowth(u32 t) { return t == 2 || t == 4 || t == 5 || t == 7 || t == 8 || t == 28 || t == 29; }

// The odd ids are the second kind of shuffle block. Its resting, settling and moving stages are
// all odd, so parity is enough to carry the kind through a move.
bool IsOddShuffle(u8 id) { return id == 89 || id == 91 || id == 93 || id == 95 || id == 97 || id == 99; }

}  // namespace

// Registers the buttons of both teams on each machine, but lists the blocks they control only on
// the owner, which does the clearing. The old cell list is overwritten and not freed, so
// FreeTriggerBlocks has to run before a second collection.
void MapNode::CollectTriggerBlocks() {
  GameNode* game = m_Context.game;
  (void)game;
  const u32 total = CellCount();
  if (m_Owner) {
    // The first pass only counts, so that each list can be allocated at its exact size before the
    // second pass fills it.
    u32 counts[2] = {0, 0};
    for (u32 i = 0; i < total; ++i) {
      if (*Cell(i) == 198) ++counts[0];
      else if (*Cell(i) == 199) ++counts[1];
    }
    for (u32 team = 0; team < 2; ++team) {
      TriggerTeam& t = m_Triggers[team];
      // The count starts again at 0 because the second pass uses it as the write position. If the
      // allocation fails it stays 0, and the loops over the list do nothing.
      t.count = 0;
      t.cells = counts[team] ? static_cast<u32*>(MemAlloc(counts[team] * sizeof(u32))) : nullptr;
      t.timer = 0;
    }
  }
  const AssetFactory* f = g_AssetFactory;
  for (u32 i = 0; i < total; ++i) {
    const u8 id = *Cell(i);
    if (id == 196 || id == 226 || id == 197 || id == 227) {
      // Team 0 has button ids 196 up and 226 down, team 1 has 197 and 227.
      TriggerTeam& t = m_Triggers[(id == 196 || id == 226) ? 0 : 1];
      ReleaseButtonPiece* piece = f ? f->CreateReleaseButtonPiece() : nullptr;
      // The map holds the button's cell even without its art, so that the button still works.
      if (!t.buttons.Insert(i, piece)) delete piece;
    } else if (m_Owner && (id == 198 || id == 199)) {
      TriggerTeam& t = m_Triggers[id - 198];
      if (t.cells) t.cells[t.count++] = i;
    }
  }
}

void MapNode::FreeTriggerBlocks() {
  for (u32 team = 0; team < 2; ++team) {
    TriggerTeam& t = m_Triggers[team];
    if (t.cells) MemFree(t.cells);
    t.cells = nullptr;
    t.count = 0;
    t.timer = 0;
    // The table holds bare pointers and the map owns the pieces, so they are deleted before Clear
    // forgets them. A button without art has a null pointer, which delete accepts.
    for (u32 i = 0; i < t.buttons.Count(); ++i) delete static_cast<ReleaseButtonPiece*>(t.buttons.At(i).pointer);
    t.buttons.Clear();
    m_TeamTriggerPressed[team] = 0;
  }
}

// Presses a button and runs its team's timer, on the owner only. A press either prolongs the
// present cycle or starts a new one in which the team's blocks vanish.
void MapNode::SetTriggerBlock(u32 team, u32 cell) {
  if (!m_Owner || team > 1) return;
  TriggerTeam& t = m_Triggers[team];
  if (cell < CellCount()) {
    u8& block = *Cell(cell);
    const u8 up = team == 0 ? 196 : 197, down = team == 0 ? 226 : 227;
    if (block == up || block == down) {
      block = down;
      m_Dirty = 1;
      if (auto* piece = static_cast<ReleaseButtonPiece*>(t.buttons.Find(cell))) piece->Press();
    }
  }
  // A running cycle is only prolonged: a timer of 14 rises to 20, while 28 stays as it is so that
  // the clearing step at 21 is still to come.
  if (t.timer >= kTriggerReturn) {
    if (t.timer < kTriggerHeld) t.timer = kTriggerHeld;
    m_TeamTriggerPressed[team] = 1;
    return;
  }
  t.timer = kTriggerFresh;
  m_TeamTriggerPressed[team] = 1;
  const u32 width = GetWidth();
  const u8 appearing = u8(198 + team), vanished = u8(228 + team);
  for (u32 i = 0; i < t.count; ++i) {
    const u32 c = t.cells[i];
    // Another block may have taken the cell since the list was made; only cells that still show
    // the team's block vanish.
    if (c >= CellCount() || *Cell(c) != appearing) continue;
    MakeEffect<TriggerBlockFXNode>(MemTag::Default, m_Context, f32(c % width), f32(c / width), true);
    *Cell(c) = vanished;
    m_Dirty = 1;
  }
  MarkChanged();
}

// Runs one step of both teams' timers. The order matters: held buttons refresh the timer first,
// then vanished blocks are cleared, the timer drops, buttons rise, and last the blocks return.
bool MapNode::UpdateTriggerBlocks() {
  bool changed = false;
  const u32 width = GetWidth(), total = CellCount();
  GameNode* game = m_Context.game;
  for (u32 team = 0; team < 2; ++team) {
    TriggerTeam& t = m_Triggers[team];
    // A movable cube resting on a button holds it down.
    for (u32 i = 0; i < t.buttons.Count(); ++i) {
      const u32 cell = t.buttons.At(i).cell;
      // The cell one width back is the one above. The first test keeps the unsigned subtraction
      // from wrapping in the top row. With a cube in place the timer falls no lower than 19,
      // because the next update lifts it to 20 again.
      if (cell >= width && cell < total && (*Cell(cell - width) == 9 || *Cell(cell - width) == 10))
        SetTriggerBlock(team, cell);
    }
    const u8 up = u8(196 + team), down = u8(226 + team), appearing = u8(198 + team), vanished = u8(228 + team);
    if (t.timer != 0) {
      // Tested before the decrement, so the value 21 is met once in a cycle.
      if (t.timer == kTriggerClear) {
        for (u32 i = 0; i < t.count; ++i)
          if (t.cells[i] < total && *Cell(t.cells[i]) == vanished) {
            *Cell(t.cells[i]) = 0;
            changed = true;
          }
      }
      --t.timer;
      for (u32 i = 0; i < t.buttons.Count(); ++i) {
        const u32 cell = t.buttons.At(i).cell;
        auto* piece = static_cast<ReleaseButtonPiece*>(t.buttons.At(i).pointer);
        // A button with art waits until its piece reports the release; one without art rises on
        // the next update.
        if (cell >= total || *Cell(cell) != down || (piece && !piece->IsReleased())) continue;
        if (piece) piece->SetButtonFrameTo1();
        *Cell(cell) = up;
        changed = true;
      }
    }
    // Uses the timer after the decrement and stays true at 0, so a cell blocked by an object is
    // tried again on each update until it is free.
    if (t.timer < kTriggerReturn) {
      for (u32 i = 0; i < t.count; ++i) {
        const u32 cell = t.cells[i];
        // Only an empty cell is refilled. This leaves alone blocks already back as well as
        // anything else placed there meanwhile.
        if (cell >= total || *Cell(cell) != 0) continue;
        const i32 column = i32(cell % width), row = i32(cell / width);
        if (ObjectOverCell(game, column, row, BlocksTriggerReturn)) continue;
        *Cell(cell) = appearing;
        MakeEffect<TriggerBlockFXNode>(MemTag::Default, m_Context, f32(column), f32(row), false);
        changed = true;
      }
    }
    m_TeamTriggerPressed[team] = t.timer != 0 ? 1 : 0;
  }
  if (changed) m_Dirty = 1;
  return changed;
}

// ---- fans ----

void MapNode::ToggleFan(u32 cell) {
  if (cell >= CellCount()) return;
  u8& block = *Cell(cell);
  if (block < 39 || block > 46) return;
  // Each call reloads the guard below, even when the fan does not switch. A steady touch therefore
  // toggles the fan once, and it can switch again only after the guard has run out.
  const bool guarded = m_FanGuards && cell < m_CellArraySize && m_FanGuards[cell] != 0;
  if (!guarded) {
    const bool wasOff = (block & 1) != 0;  // 39, 41, 43, 45 are off
    // Off and on ids form pairs, off being the odd one: 41 becomes 42, and 42 becomes 41.
    block = wasOff ? u8(block + 1) : u8(block - 1);
    m_Dirty = 1;
    if (wasOff)
      StartFanSound(cell);
    else
      StopFanSound(cell);
  }
  if (m_FanGuards && cell < m_CellArraySize) m_FanGuards[cell] = kFanGuardFrames;
}

void MapNode::StartFanSound(u32 cell) {
  const u32 width = GetWidth();
  for (u32 i = 0; i < m_FanCount; ++i) {
    FanRecord& fan = m_Fans[i];
    // A record already in state 1 is passed over, so that a second looping voice can't replace the
    // handle of the first, which StopFanSound needs.
    if (fan.cell != cell || fan.state != 0) continue;
    fan.state = 1;
    const f32 column = f32(cell % width), row = f32(cell / width);
    PlayCellSound(column, row, 114);
    fan.voice = PlayPositionalSfx(column, row, 115, m_Context.camera, this, true);
    return;
  }
}

void MapNode::StopFanSound(u32 cell) {
  const u32 width = GetWidth();
  for (u32 i = 0; i < m_FanCount; ++i) {
    FanRecord& fan = m_Fans[i];
    if (fan.cell != cell) continue;
    // A voice of -1 means that nothing is playing. The handle is reset after the stop so that it
    // is not used twice.
    if (fan.voice >= 0 && g_AudioNode) g_AudioNode->StopSfx(fan.voice);
    fan.voice = -1;
    fan.state = 0;
    PlayCellSound(f32(cell % width), f32(cell / width), 116);
    return;
  }
}

// ---- catapults ----

bool MapNode::UpdateCatapults() {
  bool changed = false;
  const u32 width = GetWidth(), total = CellCount();
  // Each catapult goes from idle to winding up to launching and back. Without art a stage counts
  // as done at once, so the block still moves on by one stage per update.
  for (u32 i = 0; i < m_CatapultCount; ++i) {
    CatapultRecord& record = m_Catapults[i];
    if (record.cell >= total) continue;
    u8& block = *Cell(record.cell);
    CatapultPiece* piece = m_Art.catapults[i];
    const f32 column = f32(record.cell % width), row = f32(record.cell / width);
    const u8 base = block >= 103 ? 103 : 100;  // the two facings share the three states
    // Id 104 gives base 103 and state 1. If the cell no longer holds a catapult the difference
    // matches no state, even where it wraps: 0 minus 100 is 156 as a u8.
    const u8 state = u8(block - base);
    if (state == 0 && record.mark) {
      block = u8(base + 1);
      if (piece) piece->StartActivated();
      PlayCellSound(column, row, 107);
      changed = true;
    } else if (state == 1 && (!piece || piece->IsActivatedDone())) {
      // The launch needs the mark at the moment the wind-up ends; without it the catapult drops
      // back to idle and launches nothing.
      if (record.mark) {
        block = u8(base + 2);
        if (piece) piece->StartLaunch();
        PlayCellSound(column, row, 108);
      } else {
        block = base;
        if (piece) piece->ShowIdle();
      }
      changed = true;
    } else if (state == 2 && (!piece || piece->IsLaunchDone())) {
      block = base;
      if (piece) piece->ShowIdle();
      changed = true;
    }
    // A mark counts for one update only and has to be set again before the next, which is how a
    // catapult notices that its load has left.
    record.mark = 0;
  }
  if (changed) m_Dirty = 1;
  return changed;
}

// ---- riddle blocks ----

MapNode::RiddleRecord* MapNode::FindRiddleBlock(u32 cell) {
  for (u32 i = 0; i < m_RiddleCount; ++i)
    if (m_Riddles[i].cell == i32(cell)) return &m_Riddles[i];
  return nullptr;
}

// Steps by column and row instead of by index, so that going left from column 0 leaves the grid
// and does not land at the end of the row above. Gives null where there is no riddle block.
MapNode::RiddleRecord* MapNode::RiddleNeighbour(const RiddleRecord* record, i32 dc, i32 dr) {
  const u32 width = GetWidth();
  if (!record || record->cell < 0 || !width) return nullptr;
  const i32 column = record->cell % i32(width) + dc, row = record->cell / i32(width) + dr;
  if (!IsInGrid(column, row)) return nullptr;
  return FindRiddleBlock(CellIndex(column, row));
}

// Tells whether the riddle blocks reachable from this one show the wanted face, stopping at the
// first that does not. The caller resets the visited marks and marks the blocks it has compared
// itself; the start block is not tested here.
bool MapNode::CheckRiddleGroup(RiddleRecord* record, u32 face) {
  // Walked with a list of its own: a large group must not run the call stack deep.
  std::vector<RiddleRecord*> pending{record};
  static constexpr i32 kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  while (!pending.empty()) {
    RiddleRecord* r = pending.back();
    pending.pop_back();
    for (const auto& step : kSteps) {
      RiddleRecord* n = RiddleNeighbour(r, step[0], step[1]);
      if (!n || n->visited) continue;
      n->visited = 1;
      // The ids run in three groups of four, from 76, 80 and 84, with the face as the remainder:
      // 78, 82 and 86 all show face 2. Solved blocks met on the walk must match too.
      if (u32(*Cell(u32(n->cell)) - 76) % 4 != face) return false;
      pending.push_back(n);
    }
  }
  return true;
}

// Turns the joined unsolved blocks into their solved ids, keeping the face: 81 becomes 85. Faces
// are not compared, so CheckRiddleGroup must have agreed first. The id itself marks a block as
// done, which ends the walk.
void MapNode::SolveRiddleGroup(RiddleRecord* record) {
  std::vector<RiddleRecord*> pending{record};
  static constexpr i32 kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  while (!pending.empty()) {
    RiddleRecord* r = pending.back();
    pending.pop_back();
    u8& block = *Cell(u32(r->cell));
    if (block >= 84) continue;
    block = u8(84 + (block - 76) % 4);
    if (r->piece) r->piece->ShowSolved();
    for (const auto& step : kSteps)
      if (RiddleRecord* n = RiddleNeighbour(r, step[0], step[1])) pending.push_back(n);
  }
  m_Dirty = 1;
}

// Turns a block and its unsolved side neighbours by one face, then solves the group if all of it
// matches. Returns false, with nothing changed, when this machine is not the owner, the guard is
// running or the block is solved.
bool MapNode::TurnRiddleBlock(RiddleRecord* record) {
  if (!m_Owner || !record || record->cell < 0 || u32(record->cell) >= CellCount() || record->guard != 0) return false;
  u8& block = *Cell(u32(record->cell));
  if (block < 76 || block >= 84) return false;  // solved blocks turn no more
  auto turn = [this](RiddleRecord* r) {
    u8& b = *Cell(u32(r->cell));
    // Face 3 wraps to 0, so 79 becomes 80; 76 becomes 81. After its first turn a block stays in
    // the group from 80 until it is solved.
    const u32 face = (u32(b - 76) % 4 + 1) % 4;
    b = u8(80 + face);
    if (r->piece) {
      r->piece->StartTouched();
      r->piece->NextFace();
    }
    return face;
  };
  const u32 face = turn(record);
  static constexpr i32 kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  RiddleRecord* neighbours[4] = {};
  bool match = true;
  for (u32 k = 0; k < 4; ++k) {
    RiddleRecord* n = RiddleNeighbour(record, kSteps[k][0], kSteps[k][1]);
    if (!n || *Cell(u32(n->cell)) >= 84) continue;
    neighbours[k] = n;
    // The loop goes on after a mismatch, because all the neighbours have to turn whatever the
    // result. With no neighbour to turn, the match stands and a lone block is solved at its first
    // turn.
    if (turn(n) != face) match = false;
  }
  bool solved = false;
  if (match) {
    // Marks left by an earlier check would hide blocks from this one.
    for (u32 i = 0; i < m_RiddleCount; ++i) m_Riddles[i].visited = 0;
    record->visited = 1;
    for (RiddleRecord* n : neighbours)
      if (n) n->visited = 1;
    bool holds = true;
    // The walks share their marks, so a block reached from one neighbour is not walked again from
    // the next.
    for (RiddleRecord* n : neighbours)
      if (n && holds) holds = CheckRiddleGroup(n, face);
    if (holds) {
      SolveRiddleGroup(record);
      solved = true;
    }
  }
  m_Dirty = 1;
  const u32 width = GetWidth();
  PlayCellSound(f32(u32(record->cell) % width), f32(u32(record->cell) / width), solved ? 110 : 109);
  record->guard = kRiddleGuardFrames;
  return true;
}

// ---- shuffle clusters ----

void MapNode::FreeShuffleClusters() {
  while (ShuffleCluster* cluster = m_ShuffleClusters) {
    // The head moves on before the cluster is freed, since next lies inside it.
    m_ShuffleClusters = cluster->next;
    if (cluster->timers) MemFree(cluster->timers);
    MemFree(cluster);
  }
}

// Gathers the resting shuffle blocks near a start cell into one box and gives each a step timer.
// The caller must pass an inner cell holding 88 or 89 and a grid at least 3 by 3.
MapNode::ShuffleCluster* MapNode::BuildShuffleCluster(i32 column, i32 row) {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  auto clip = [&](i32 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : v; };
  u8& first = *Cell(CellIndex(column, row));
  first = first == 88 ? 92 : 93;
  // The box reaches two cells past each block but stays off the border: a block at column 10, row
  // 5 gives columns 8 to 12 and rows 3 to 7.
  i32 c0 = clip(column - 2, 1, width - 2), c1 = clip(column + 2, 1, width - 2);
  i32 r0 = clip(row - 2, 1, height - 2), r1 = clip(row + 2, 1, height - 2);
  // Growth to the left or upwards adds cells the scan has already passed, so it repeats until a
  // pass finds nothing new.
  for (bool found = true; found;) {
    found = false;
    for (i32 r = r0; r <= r1; ++r) {
      for (i32 c = c0; c <= c1; ++c) {
        u8& cell = *Cell(CellIndex(c, r));
        if (cell != 88 && cell != 89) continue;
        cell = cell == 88 ? 92 : 93;
        found = true;
        c0 = std::min(c0, clip(c - 2, 1, width - 2));
        c1 = std::max(c1, clip(c + 2, 1, width - 2));
        r0 = std::min(r0, clip(r - 2, 1, height - 2));
        r1 = std::max(r1, clip(r + 2, 1, height - 2));
      }
    }
  }
  auto* cluster = static_cast<ShuffleCluster*>(MemAlloc(sizeof(ShuffleCluster)));
  if (!cluster) return nullptr;
  *cluster = ShuffleCluster{};
  cluster->column0 = c0;
  cluster->column1 = c1;
  cluster->row0 = r0;
  cluster->row1 = r1;
  const u32 cells = u32(c1 - c0 + 1) * u32(r1 - r0 + 1);
  cluster->timers = static_cast<u32*>(MemAlloc(cells * sizeof(u32)));
  GameNode* game = m_Context.game;
  u32 k = 0;
  for (i32 r = r0; r <= r1; ++r) {
    for (i32 c = c0; c <= c1; ++c, ++k) {
      u8& cell = *Cell(CellIndex(c, r));
      u32 timer = 0;
      if (cell == 92 || cell == 93) {
        timer = game ? u32(game->RandInt(8, 50)) : 8;
        // Ids 94 and 95 mark blocks that belong to a finished cluster. A later box that overlaps
        // this one then gives timers only to its own blocks, still at 92 and 93.
        cell = cell == 92 ? 94 : 95;
      }
      if (cluster->timers) cluster->timers[k] = timer;
    }
  }
  return cluster;
}

void MapNode::BuildShuffleClusters() {
  FreeShuffleClusters();
  const u32 width = GetWidth(), height = GetHeight(), total = CellCount();
  // A cluster's box lies inside the border; a map too small for one has no shuffle clusters.
  if (width < 3 || height < 3) return;
  for (u32 i = 0; i < total; ++i) {
    const u8 id = *Cell(i);
    // Blocks gathered by an earlier cluster no longer have a resting id here, so they don't start
    // a second one.
    if (id != 88 && id != 89) continue;
    const i32 column = i32(i % width), row = i32(i / width);
    if (column < 1 || column > i32(width) - 2 || row < 1 || row > i32(height) - 2) continue;
    if (ShuffleCluster* cluster = BuildShuffleCluster(column, row)) {
      cluster->next = m_ShuffleClusters;
      m_ShuffleClusters = cluster;
    }
  }
  // The resting ids return only after all clusters are built; done sooner, the scan above would
  // gather the same blocks twice.
  for (u32 i = 0; i < total; ++i) {
    u8& cell = *Cell(i);
    if (cell == 94) cell = 88;
    else if (cell == 95) cell = 89;
  }
}

// Refuses a target with a start or exit close below it, with certain neighbours to its left, above
// or below, or with an object in it.
bool MapNode::CanShuffleTo(i32 column, i32 row) const {
  if (!IsClearBelowForStart(column, row)) return false;
  const u8 left = GetBlock(column - 1, row), above = GetBlock(column, row - 1), below = GetBlock(column, row + 1);
  if (left >= 67 && left <= 70) return false;
  if (above == 65 || above == 66) return false;
  if (below == 1 || below == 2 || below == 63 || below == 64 || below == 192 || below == 193 || below == 202 ||
      below == 203)
    return false;
  return IsCellFreeOfObjects(column, row);
}

// Moves one shuffle block to a random permitted neighbour inside its cluster's box, or marks it as
// stopped.
void MapNode::ShuffleStep(ShuffleCluster* cluster, i32 column, i32 row) {
  if (!cluster || !cluster->timers || !IsInGrid(column, row)) return;
  const i32 boxWidth = cluster->column1 - cluster->column0 + 1;
  auto timerAt = [&](i32 c, i32 r) -> u32& {
    // Timers lie row by row within the box. In a box from column 8 to 12 and from row 3, cell (10,
    // 5) has index 2 * 5 + 2 = 12. Only cells inside the box may be asked for.
    return cluster->timers[(r - cluster->row0) * boxWidth + (c - cluster->column0)];
  };
  auto inBox = [&](i32 c, i32 r) {
    return c >= cluster->column0 && c <= cluster->column1 && r >= cluster->row0 && r <= cluster->row1;
  };
  if (!inBox(column, row)) return;
  static constexpr i32 kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // 4 left, 8 right, 1 up, 2 down
  bool allowed[4] = {};
  bool any = false;
  for (u32 d = 0; d < 4; ++d) {
    const i32 c = column + kSteps[d][0], r = row + kSteps[d][1];
    allowed[d] = inBox(c, r) && CanShuffleTo(c, r);
    any = any || allowed[d];
  }
  if (!any) {
    timerAt(column, row) = kShuffleStopped;
    return;
  }
  GameNode* game = m_Context.game;
  u32 d = 0;
  if (game) {
    // Draws until a permitted direction comes up, which ends only because the case of none has
    // returned above.
    do d = game->Rand() & 3u;
    while (!allowed[d]);
  } else {
    while (!allowed[d]) ++d;
  }
  // Read before the cell is emptied below; the destination id depends on it. An odd block moving
  // up becomes 97.
  const bool odd = IsOddShuffle(GetBlock(column, row));
  static constexpr u8 kMoving[4] = {94, 92, 96, 98};
  const i32 c = column + kSteps[d][0], r = row + kSteps[d][1];
  SetBlock(c, r, u8(kMoving[d] + (odd ? 1 : 0)));
  timerAt(c, r) = game ? u32(game->RandInt(8, 50)) : 8;
  SetBlock(column, row, 0);
  PlayCellSound(f32(column), f32(row), 106);
}

// ---- gem holders, crumbled blocks, plates ----

void MapNode::AddSecretPathPiece(u32 cell) {
  // A cell has at most one piece. The table takes ownership when the insertion succeeds; otherwise
  // the piece is deleted here.
  if (cell >= CellCount() || m_GemHolders.Find(cell)) return;
  SecretPathPiece* piece = g_AssetFactory ? g_AssetFactory->CreateSecretPathPiece() : nullptr;
  if (!piece) return;
  if (!m_GemHolders.Insert(cell, piece)) {
    delete piece;
    return;
  }
  SecretPathPiece::SetCubeType(GetStyle());
}

// When one holder id replaces another, SetBlockAtIndex calls this before AddSecretPathPiece, which
// would otherwise find the old piece and keep it.
void MapNode::RemoveSecretPathPiece(u32 cell) { delete static_cast<SecretPathPiece*>(m_GemHolders.Remove(cell)); }

void MapNode::TriggerSecretPathPieces() {
  for (u32 i = 0; i < m_GemHolders.Count(); ++i) static_cast<SecretPathPiece*>(m_GemHolders.At(i).pointer)->Trigger();
}

// Touches the holder at the point and those in the cells its extents reach to the left, right and
// above. With x 5.2 and left 0.3 the edge lies at 4.9, so column 4 is touched as well. However
// many pieces react, one sound plays.
void MapNode::TouchSecretPaths(f32 x, f32 y, f32 left, f32 right, f32 up) {
  const i32 column = i32(std::floor(x)), row = i32(std::floor(y));
  bool reacted = false;
  auto touch = [&](i32 c, i32 r) {
    if (!IsInGrid(c, r)) return;
    if (auto* piece = static_cast<SecretPathPiece*>(m_GemHolders.Find(CellIndex(c, r))))
      if (piece->Trigger()) reacted = true;
  };
  touch(column, row);
  if (i32(std::floor(x - left)) != column) touch(column - 1, row);
  if (i32(std::floor(x + right)) != column) touch(column + 1, row);
  if (i32(std::floor(y - up)) != row) touch(column, row - 1);
  if (reacted) PlayPositionalSfx(x, y, 126, m_Context.camera, this, false);
}

// Only starts the piece's growth and does not write the grid. True means that the cell is open and
// clear of blocking objects, even if it has no piece.
bool MapNode::TryRegrowCrumbledBlock(u32 cell) {
  if (cell >= CellCount() || !IsOpenBlock(*Cell(cell))) return false;
  const u32 width = GetWidth();
  if (ObjectOverCell(m_Context.game, i32(cell % width), i32(cell / width), BlocksRegrowth)) return false;
  if (auto* piece = static_cast<ExplodingBlockPiece*>(m_Crumbling.Find(cell))) piece->StartGrow();
  return true;
}

// Sets the pressed flag of the plate at this cell, on the owner only. With width 30, the plate at
// column 4, row 2 answers to cell 64.
void MapNode::PressPlate(u32 cell) {
  if (!m_Owner) return;
  const u32 width = GetWidth();
  for (u32 i = 0; i < m_PlateCount; ++i)
    if (m_Plates[i].row * width + m_Plates[i].column == cell) m_Plates[i].pressed = 1;
}
