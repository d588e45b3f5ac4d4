// A built level's objects and the answers the grid gives while it runs: the spawner blocks turned
// into objects and the decorations listed, where players and objects start and where the exit is,
// pickups and catapults touched by bodies, the feet of remote players painting and arming cells,
// the contact blocks under a point, and the door boards of the story hubs.
#include <cmath>

#include "Core/Log.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/LaserNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/Map/SpawnSearchOrder.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackdropStorePiece.h"
#include "Pieces/Creatures/AIDucklingPiece.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/ScreenEffectPieces.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Objects/PickupPieces.h"
#include "Pieces/World/AcidBubblePieces.h"
#include "Pieces/World/EditorPieces.h"
#include "Pieces/World/JailPieces.h"
#include "Pieces/World/MechanismPieces.h"

namespace {

constexpr i16 kLobbyLevel = -3;
constexpr u8 kSaveErrorLevelLoad = 1;
constexpr u8 kLevelStateSaveError = 25;

// What a spawner block makes: the object type, its variant, and whether the cell empties.
struct Spawn {
  u8 type;
  i32 variant;
  bool clear;
};

// The spawner of a block id, false for a block that spawns nothing here. Block 135's variant needs
// the game and is filled in by the caller; blocks 113 and 194/195 place their objects themselves.
bool SpawnOf(u8 id, Spawn* s) {
  // s is written only when a spawner is found, so the caller must check the result before it reads
  // s.
  switch (id) {
    case 14: case 15: *s = {kJetLaunchNodeType, -1, false}; return true;
    case 200: *s = {kJetLaunchNodeType, 0, false}; return true;
    case 201: *s = {kJetLaunchNodeType, 1, false}; return true;
    case 18: case 19: *s = {kSideFloaterNodeType, id - 18, true}; return true;
    case 35: case 36: case 37: case 38: *s = {kLaserNodeType, 0, false}; return true;
    case 134: *s = {kGemCatNodeType, 0, true}; return true;
    case 135: *s = {kGemCatNodeType, 2, true}; return true;
    case 141: *s = {kHorseNodeType, 0, true}; return true;
    case 142: *s = {kRollingRockNodeType, 0, true}; return true;
    case 143: *s = {kTurretNodeType, 0, false}; return true;
    case 144: *s = {kBoatNodeType, 0, true}; return true;
    case 145: *s = {kAIFighterNodeType, -1, true}; return true;
    case 146: *s = {kAIMonsterNodeType, 0, true}; return true;
    case 147: *s = {kCatBomberNodeType, 0, true}; return true;
    case 148: *s = {kAISandwichNodeType, -1, false}; return true;
    // The sawblade receives the block id itself, 149 or 150, as its variant.
    case 149: case 150: *s = {kAISawbladeNodeType, id, true}; return true;
    case 151: *s = {kMissileRobotNodeType, 0, true}; return true;
    case 152: *s = {kWonderWozzleNodeType, -1, true}; return true;
    // The cell is not cleared by the spawn because 153 and 154 are moved decorations as well:
    // SpawnObjects still has to list them and empties the cell then.
    case 153: *s = {kAIDucklingNodeType, 0, false}; return true;
    case 154: *s = {kAIDucklingNodeType, 1, false}; return true;
    case 187: *s = {kBallSpawnerNodeType, 0, false}; return true;
    case 204: *s = {kBlobBossNodeType, 0, true}; return true;
    default: break;
  }
  if (id >= 47 && id <= 54) {
    *s = {kSpikeNodeType, 0, false};
    return true;
  }
  if (id >= 157 && id <= 170) {
    // Up to block 163 the variant is the id minus 157. After that the order differs: 164 gives 8,
    // 165 gives 9, 166 gives 7, and 170 gives -1.
    static constexpr i8 kGuyVariants[14] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 7, 10, 11, 12, -1};
    *s = {kPDAGuyNodeType, kGuyVariants[id - 157], true};
    return true;
  }
  return false;
}

// Decorations drawn by the overlay from the list: the first group stays in the grid as well.
bool IsListedDecoration(u8 id) { return id == 20 || id == 136 || id == 137; }
bool IsMovedDecoration(u8 id) {
  return (id >= 121 && id <= 128) || id == 153 || id == 154 || (id >= 171 && id <= 175) ||
         (id >= 182 && id <= 184) || id == 205 || id == 206;
}

bool IsExitBlock(u8 id) { return (id >= 3 && id <= 6) || id == 111; }

// Rounds toward zero, so -0.5 would become column 0. CatapultContact and ApplyBlockContact turn
// away negative points before they call it.
i32 Trunc(f32 v) { return i32(v); }

}  // namespace

// ---- spawning ----

u32 MapNode::SpawnObjects() {
  // Returns 1 when no level is loaded and 0 otherwise. Needs the grid as SetMapData left it, since
  // it consumes spawner blocks by setting their cells to 0.
  if (!IsLoaded()) return 1;
  GameNode* game = m_Context.game;
  m_DecorationRecord.m_Count = 0;
  m_DecorationResend = 0;
  const u32 width = GetWidth(), height = GetHeight();
  // A machine that has joined someone else's session creates no objects here. That is left to the
  // host, or to a machine playing offline.
  const bool joined = m_Context.session && m_Context.session->IsOnline() && !m_Context.session->IsHost();

  if (!joined && game) {
    for (u32 row = 0; row < height; ++row) {
      for (u32 column = 0; column < width; ++column) {
        u8& cell = *Cell(row * width + column);
        const u8 id = cell;
        const f32 x = f32(column), y = f32(row);
        if (id == 113) {
          // One block places two guards, one column to its left and two to its right, and stays in
          // the grid.
          game->SpawnLevelObject(kStoreDoorGuardNodeType, x - 1.0f, y, 0);
          game->SpawnLevelObject(kStoreDoorGuardNodeType, x + 2.0f, y, 0);
          continue;
        }
        if (id == 194 || id == 195) {
          // The horse starts one row above its block, as rows count downwards. The block stays,
          // and its id picks the home team: 194 is team 0, 195 team 1.
          GameObjNode* made = game->SpawnLevelObject(kHorseNodeType, x, y - 1.0f, 0);
          if (auto* horse = dynamic_cast<HorseNode*>(made)) horse->SetHomeTeam(id == 194 ? 0 : 1);
          continue;
        }
        Spawn spawn;
        if (!SpawnOf(id, &spawn)) continue;
        if (id == 135 && game->IsFeaturedStory()) spawn.variant = 0;
        GameObjNode* object = game->SpawnLevelObject(spawn.type, x, y, spawn.variant);
        static constexpr u8 kLaserDirections[4] = {8, 2, 4, 1};
        // Only blocks 35 to 38 have the laser type in SpawnOf, which keeps id - 35 inside the
        // table. Block 36 gives entry 1, direction 2.
        if (auto* laser = dynamic_cast<LaserNode*>(object)) laser->SetDirection(kLaserDirections[id - 35]);
        if (auto* launcher = dynamic_cast<JetLaunchNode*>(object)) launcher->SetColourVariant(id != 14);
        if (auto* spike = dynamic_cast<SpikeNode*>(object)) {
          static constexpr u8 kSpikeDirections[4] = {1, 8, 4, 2};
          // Two neighbouring ids share a direction and differ in the neutral state: 49 and 50 both
          // give entry 1, direction 8, with state 0 for the odd id and 1 for the even one.
          spike->SetDirection(kSpikeDirections[(id - 47) / 2]);
          spike->SetNeutralState((id & 1) ? 0 : 1);
        }
        if (spawn.clear) cell = 0;
      }
    }
  }

  // The decorations, listed on every machine; the overlay draws them from the list.
  const u32 total = width * height;
  // Has to follow the spawner loop: blocks 153 and 154 spawn ducklings and are cleared here, so in
  // the other order their objects would never be made.
  for (u32 i = 0; i < total; ++i) {
    u8& cell = *Cell(i);
    const bool listed = IsListedDecoration(cell), moved = IsMovedDecoration(cell);
    if (!listed && !moved) continue;
    AddDecoration(u8(i % width), u8(i / width), cell);
    if (moved) cell = 0;
  }

  if (GetGameMode() == kGameModeGold && game && !joined) game->SpawnLevelObject(kGoldFloaterNodeType, 0, 0, 0);
  return 0;
}

bool MapNode::AddDecoration(u8 column, u8 row, u8 block) {
  // A full list refuses the entry and stays as it is.
  if (m_DecorationRecord.m_Count >= kMaxDecorations) return false;
  m_DecorationRecord.m_Entries[m_DecorationRecord.m_Count++] = MapDecoration{column, row, block, 0};
  return true;
}

// ---- starts and exits ----

bool MapNode::PickStarts(f32* x, f32* y, i32 team, i32 startIndex) {
  // Tries team starts, then plain starts, then open cells around the middle, then the middle
  // itself. x and y are filled in each case, but the result is true only for a start block or a
  // lobby entry, so false tells the caller that the place is a substitute.
  if (!IsLoaded()) {
    *x = 2.0f;
    *y = 2.0f;
    return false;
  }
  if (GetLevelId() == kLobbyLevel && GetLobbyEntryPosition(x, y)) return true;
  GameNode* game = m_Context.game;
  const u32 width = GetWidth(), height = GetHeight(), total = width * height;
  // count must not be 0, because of the modulo; the callers test it first. Without a game the
  // first candidate is taken.
  auto randomOf = [game](u32 count) { return game ? game->Rand() % count : 0u; };
  auto place = [&](u32 cell) {
    *x = f32(cell % width) + 0.5f;
    *y = f32(cell / width);
  };

  u32 cells[kMaxStartCells];
  u32 count = 0;
  for (u32 i = 0; i < total && count < kMaxStartCells; ++i) {
    const u8 id = *Cell(i);
    // Team -1 accepts the start blocks of both teams. A team other than -1, 0 or 1 matches nothing
    // here and goes on to the plain starts.
    if ((team == -1 && (id == 192 || id == 193)) || (team == 0 && id == 192) || (team == 1 && id == 193))
      cells[count++] = i;
  }
  if (count) {
    place(cells[randomOf(count)]);
    return true;
  }
  for (u32 i = 0; i < total && count < kMaxStartCells; ++i)
    if (*Cell(i) == 1 || *Cell(i) == 2) cells[count++] = i;
  if (count) {
    // With three starts, index 2 takes the third one, while -1 or 3 falls back to a random choice.
    place(cells[(startIndex >= 0 && u32(startIndex) < count) ? u32(startIndex) : randomOf(count)]);
    return true;
  }
  const i32 cx = i32(width / 2), cy = i32(height / 2);
  for (const SpawnSearchOffset& o : kSpawnSearchOrder.entries) {
    if (count >= kMaxStartCells) break;
    const i32 c = cx + o.dx, r = cy + o.dy;
    // The outermost ring of cells is left out: in a grid 40 wide, columns 1 to 38 qualify. For the
    // rows this also keeps the probe of row r + 1 inside the grid.
    if (c < 1 || c > i32(width) - 2 || r < 1 || r > i32(height) - 2) continue;
    bool jet = false, lava = false;
    // The cell itself must be passable and the probe of the cell below must succeed. What the
    // probe reports in jet and lava is not used.
    if (!IsPassable(c, r, false) || !ProbeCell(c, r + 1, &jet, &lava, false, false)) continue;
    cells[count++] = u32(r) * width + u32(c);
  }
  if (count) {
    place(cells[randomOf(count)]);
    return false;
  }
  LogError("No valid starts, setting to map center\n");
  *x = f32(width) * 0.5f;
  *y = f32(height) * 0.5f;
  return false;
}

// A simpler relative of PickStarts: it looks at blocks 1 and 2 only, knows no teams, and takes the
// first match of the search order where PickStarts draws one at random.
void MapNode::GetStartPosition(f32* x, f32* y) {
  if (!IsLoaded()) {
    *x = 2.0f;
    *y = 2.0f;
    return;
  }
  GameNode* game = m_Context.game;
  const u32 width = GetWidth(), height = GetHeight(), total = width * height;
  u32 cells[kMaxStartCells];
  u32 count = 0;
  for (u32 i = 0; i < total && count < kMaxStartCells; ++i)
    if (*Cell(i) == 1 || *Cell(i) == 2) cells[count++] = i;
  if (count) {
    const u32 entry = game ? game->GetEntryStartIndex() : 255u;
    // An entry index that is not below the number of starts falls back to a random start, or to
    // the first one without a game.
    const u32 cell = cells[entry < count ? entry : (game ? game->Rand() % count : 0u)];
    *x = f32(cell % width) + 0.5f;
    *y = f32(cell / width);
    return;
  }
  const i32 cx = i32(width / 2), cy = i32(height / 2);
  for (const SpawnSearchOffset& o : kSpawnSearchOrder.entries) {
    const i32 c = cx + o.dx, r = cy + o.dy;
    if (c < 1 || c > i32(width) - 2 || r < 1 || r > i32(height) - 2) continue;
    bool jet = false, lava = false;
    if (!IsPassable(c, r, false) || !ProbeCell(c, r + 1, &jet, &lava, false, false)) continue;
    *x = f32(c) + 0.5f;
    *y = f32(r) + 1.0f;
    return;
  }
  *x = f32(width) * 0.5f;
  *y = f32(height) * 0.5f;
}

// The scan runs row by row, so of several exits the topmost one wins, and within a row the
// leftmost. Without an exit or a loaded level it gives the middle of the grid and returns false.
bool MapNode::GetExitPosition(f32* x, f32* y) const {
  const u32 width = GetWidth(), total = width * GetHeight();
  if (IsLoaded()) {
    for (u32 i = 0; i < total; ++i) {
      if (!IsExitBlock(m_Record.m_MapData[kMapHeaderSize + i])) continue;
      *x = f32(i % width) + 0.5f;
      *y = f32(i / width);
      return true;
    }
  }
  *x = f32(width) * 0.5f;
  *y = f32(GetHeight()) * 0.5f;
  return false;
}

// ---- touches ----

void MapNode::CollectPickup(f32 x, f32 y, GameObjNode* object, u32 cell, u8 block) {
  if (!object || cell >= CellCount()) return;
  int event = EV_PICKUP_GEM;
  u64 param = 0;
  u32 kind = 0;
  bool flag = false, advance = false;
  u8 after = 0;
  i32 sound = 61;
  // after is what the cell turns into: 29 and 31 leave block 27, 30 and 32 leave 28, and the
  // others leave an empty cell. advance is set for the pick-ups that also move the exit blocks on.
  switch (block) {
    case 29: case 30: kind = 0; flag = true; advance = true; after = u8(block - 2); break;
    case 129: kind = 0; break;
    case 31: case 32: param = 2; kind = 2; advance = true; after = u8(block - 4); break;
    case 131: param = 2; kind = 2; advance = true; break;
    case 130: event = EV_PICKUP_5; param = 1; kind = 1; sound = 62; break;
    case 132:
      if (!m_Owner) return;
      param = 3;
      kind = 3;
      sound = 63;
      break;
    case 133: event = EV_PICKUP_6; param = 4; kind = 4; sound = 62; break;
    default: return;
  }
  // The object decides: if its event handler returns anything but 0, the pick-up stays in the
  // grid, and no sound or flash follows.
  if (object->OnEvent(event, param) != 0) return;
  // Only the owner counts the pick-up and changes the grid. Other machines still play the sound
  // and show the flash below.
  if (m_Owner) {
    if (m_Context.game) m_Context.game->CollectGem(object->NetId(), kind, flag);
    if (advance) AdvanceExitBlocks();
    *Cell(cell) = after;
    m_Dirty = 1;
  }
  PlayPositionalSfx(x, y, sound, m_Context.camera, this, false);
  const u32 width = GetWidth();
  MakeEffect<GemFlashFXNode>(MemTag::Default, m_Context, f32(cell % width), f32(cell / width), kind);
}

void MapNode::ApplyFootprint(LivePlayerNode* player, f32 x0, f32 x1, u32 row, u8 mask, i32 team) {
  if (!m_Owner || !player) return;
  // Both ends count after truncation, so a span from 3.2 to 5.9 covers columns 3, 4 and 5.
  const i32 first = Trunc(x0), last = Trunc(x1);
  if (first > last || row >= GetHeight()) return;
  const u32 width = GetWidth();
  // Only the columns that lie in the grid; the rest of a peer's span names no cell.
  const i32 from = first < 0 ? 0 : first;
  const i32 to = last >= i32(width) ? i32(width) - 1 : last;
  for (i32 column = from; column <= to; ++column) {
    const u32 index = row * width + u32(column);
    if (index >= m_CellArraySize) break;  // the per-cell state covers the level as built
    u8& cell = *Cell(index);
    if (cell == 71) {
      // Only a touch with bit 4 in its mask starts a crumble, and only from the armed state, so
      // further steps do not restart a timer that is already running.
      if ((mask & 4) && m_CrumbleTimers && m_CrumbleTimers[index] == kCrumbleArmed) {
        m_CrumbleTimers[index] = 2;
        m_Dirty = 1;
      }
      continue;
    }
    // A negative team marks a player who does not paint.
    if (team >= 0) PaintCell(index, u32(team), player->NetId(), 1);
  }
}

bool MapNode::PaintCell(u32 index, u32 team, u32 painter, u8 touch) {
  // Only the two teams have a paint block (223, 224).
  if (GetGameMode() != kGameModeColour || !m_ColourCells || team > 1 || index >= m_CellArraySize) return false;
  u8& cell = *Cell(index);
  if (cell != 7 && cell != 8 && cell != 223 && cell != 224) return false;
  // The colour state is updated on each machine that calls this, but the grid cell and the
  // painter's id are written only by the owner.
  ColourCell& colour = m_ColourCells[index];
  // Refuses a cell that already shows this team's paint, and one whose timer has reached
  // kPaintDone, the value FinishLevel sets once a cell is scored.
  if (cell == u8(223 + team) || colour.timer >= kPaintDone) return false;
  if (m_Owner) {
    // The upper half remembers the plain block and is written only while that block is still
    // visible. When 223 is painted over with 224, it therefore keeps what lies underneath.
    if (cell == 7 || cell == 8) colour.teamAndPrevious = u8((colour.teamAndPrevious & 0x0F) | (cell == 8 ? 0x10 : 0));
    if (colour.timer == 1) {
      // Painted this very frame by someone else: the cell shows its plain block until the update
      // shows the later painter's colour.
      cell = (colour.teamAndPrevious & 0x10) ? 8 : 7;
    } else {
      cell = u8(223 + team);
      if (m_ColourOwners) m_ColourOwners[index] = painter;
    }
    m_Dirty = 1;
  }
  // Replaces the team and leaves the remembered block alone: a block 8 painted by team 1 ends up
  // as 0x11 on the owner.
  colour.teamAndPrevious = u8((colour.teamAndPrevious & 0xF0) | u8(team));
  colour.byPlayer = touch;
  // Written only now, since the test for a timer of 1 above needs the value from before this
  // paint.
  colour.timer = 1;
  colour.show = 1;
  return true;
}

void MapNode::CatapultContact(f32 x, f32 y, GameObjNode* object) {
  if (!object || x < 0 || y < 0) return;
  const i32 column = Trunc(x), row = Trunc(y);
  if (!IsInGrid(column, row)) return;
  const u32 cell = CellIndex(column, row);
  const u8 id = *Cell(cell);
  if (id < 100 || id > 105) return;
  const u8 type = object->GetType();
  if (type != kLivePlayerNodeType && type != kRollingRockNodeType) return;
  const f32 fx = x - std::floor(x), fy = y - std::floor(y);
  // Only a point in the lowest 4 percent of the cell and away from its sides counts: (7.5, 3.98)
  // is a hit, while (7.1, 3.98) lies too far left.
  if (!(fy > 0.96f && fx > 0.15f && fx < 0.95f)) return;
  for (u32 i = 0; i < m_CatapultCount; ++i) {
    if (m_Catapults[i].cell != cell) continue;
    m_Catapults[i].mark = 1;
    const CatapultPiece* piece = m_Art.catapults[i];
    // Any valid contact marks the catapult, but only blocks 102 and 105 throw, and only early in
    // the launch animation. Without a piece there is no animation to check, so the throw goes
    // ahead.
    if ((id == 102 || id == 105) && (!piece || piece->IsLaunchBeforeFrame5()))
      object->OnEvent(EV_CATAPULT, id == 102 ? 0 : 1);
    return;
  }
}

void MapNode::ApplyBlockContact(f32 x, f32 y, GameObjNode* object) {
  if (!object || x < 0 || y < 0) return;
  const i32 column = Trunc(x), row = Trunc(y);
  if (!IsInGrid(column, row)) return;
  const u32 cell = CellIndex(column, row);
  const u8 b = *Cell(cell);
  auto isPickup = [](u8 id) { return (id >= 29 && id <= 32) || (id >= 129 && id <= 133); };
  // The point's own cell is handled first, then the neighbour it leans to, so one call can touch
  // two blocks.
  if (isPickup(b)) {
    CollectPickup(x, y, object, cell, b);
  } else if (b == 136 || b == 137) {
    if (object->GetType() == kLivePlayerNodeType) object->OnEvent(EV_EXIT_TILE, b);
  } else if (b == 176) {
    object->OnEvent(EV_TILE_176, 0);
  } else if (b == 209 || b == 210 || b == 213 || b == 214 || b == 217 || b == 218 || b == 221 || b == 222) {
    object->OnEvent(EV_TILE_50, 0);
  }

  const f32 f = x - std::floor(x);
  // A point exactly in the middle leans to neither side. At x = 4.3 the fraction is 0.3, and the
  // neighbour is column 3.
  if (f == 0.5f) return;
  const bool left = f < 0.5f;
  // The neighbour on the side the point leans to, within the same row.
  const i32 neighbourColumn = left ? column - 1 : column + 1;
  if (!IsInGrid(neighbourColumn, row)) return;
  const u32 ncell = CellIndex(neighbourColumn, row);
  const u8 n = *Cell(ncell);
  if (isPickup(n)) {
    CollectPickup(x, y, object, ncell, n);
  } else if (n == 176) {
    object->OnEvent(EV_TILE_176, 0);
  } else if (n == 209 || n == 210 || n == 213 || n == 214) {
    // A body standing in a block 20 is shielded from the neighbour until it is within a tenth of a
    // cell of that side. Blocks 217, 218, 221 and 222 act only from the point's own cell.
    if (b != 20 || (left ? f < 0.1f : f > 0.9f)) object->OnEvent(EV_TILE_50, 0);
  }
}

// ---- hub door boards ----

void MapNode::FillHubBoards() { FillHubBoardsFor(false); }

void MapNode::RefreshRemoteHubBoards() {
  // Lets kHubBoardFrames calls pass between two refreshes and fills only the remote players'
  // entries, since the local ones were filled by FillHubBoards.
  if (m_HubBoardCountdown > 0) {
    --m_HubBoardCountdown;
    return;
  }
  FillHubBoardsFor(true);
  m_HubBoardCountdown = kHubBoardFrames;
}

void MapNode::FillHubBoardsFor(bool remote) {
  GameNode* game = m_Context.game;
  if (!game) return;
  const i32 level = GetLevelId();
  if (level < 0 || level > 5) return;
  const GameSetup* setup = game->GetSetup();
  const u32 hubIndex = setup ? setup->m_HubIndex : 0;
  // Stored progress exists for the first hub only; a board of another hub has no row to read.
  if (!remote && hubIndex != 0) {
    LogError("FillHubBoards: hub %u has no stored progress\n", hubIndex);
    if (g_ErrorMenuNode) g_ErrorMenuNode->SetSaveError(kSaveErrorLevelLoad);
    game->SetLevelState(kLevelStateSaveError);
    return;
  }

  if (level == 0) {
    // The jail cell's lamps: a local player's from its own unlocks; a remote player's dark on the
    // local fill and from the values it sent on the refresh.
    JailCellTVPiece* tv = g_AssetFactory ? g_AssetFactory->GetJailCellTVPiece() : nullptr;
    if (!tv) return;
    for (i32 p = 0; p < 2; ++p) {
      LivePlayerNode* player = game->GetPlayerByIndex(p);
      if (!player) continue;
      const bool local = IsLocalPlayer(player);
      if (remote && local) continue;
      const bool lit = remote || local;
      const u32 extra = lit ? player->GetExtraUnlocks() : 0;
      const u32 heads = lit ? player->GetHeadUnlockMask5() : 0;
      // Bit n of the mask drives lamp n, so a value of 5 puts lamps 0 and 2 on frame 1.
      for (u32 lamp = 0; lamp < JailCellTVPiece::kALamps; ++lamp) tv->SetAClipFrame(u32(p), lamp, (extra >> lamp) & 1u);
      for (u32 lamp = 0; lamp < JailCellTVPiece::kWLamps; ++lamp) tv->SetWClipFrame(u32(p), lamp, (heads >> lamp) & 1u);
    }
    return;
  }

  // The three tables are indexed by level, and entry 0 is unused because level 0 returned above.
  // Level 3 expects backdrop 21 and shows chapters 4 and 5; level 5 expects 23 and shows chapter 7
  // alone.
  static constexpr u8 kBackdrops[6] = {0, 19, 20, 21, 22, 23};
  static constexpr u8 kFirstChapter[6] = {0, 0, 2, 4, 6, 7};
  static constexpr u8 kChapterCount[6] = {0, 2, 2, 2, 1, 1};
  if (!m_Backdrop || m_Record.m_MapData[kMapBackdropByte] != kBackdrops[level]) return;
  const u32 players = game->GetCampaignPlayerMode();
  const bool solo = players == 1;
  // A generic lambda, because each hub has its own board class. The dynamic_cast below gives null
  // if the backdrop is of another class, and then nothing is filled.
  auto fill = [&](auto* board) {
    if (!board) return;
    board->SetPlayerCount(players);
    for (u32 p = 0; p < players; ++p) {
      LivePlayerNode* player = game->GetPlayerByIndex(i32(p));
      if (!player) continue;
      const bool local = IsLocalPlayer(player);
      if (remote && local) continue;
      for (u32 c = 0; c < kChapterCount[level]; ++c) {
        const u32 chapter = kFirstChapter[level] + c;
        for (u32 slot = 0; slot < kMaxDoors; ++slot) {
          // Stays 0 for a remote player on the local fill, so that player's doors show frame 0
          // until the refresh.
          u32 frame = 0;
          if (remote) {
            frame = player->GetChapterResult(chapter, slot);
          } else if (local && g_SaveDataManager) {
            const u16 word = g_SaveDataManager->GetLevelProgress(player->ControllerSlot(), chapter, slot,
                                                                 game->IsCoopCampaign() ? 1 : 0, hubIndex);
            // Solo results sit in the low byte and the others in the high byte, and the top three
            // bits of the byte are the frame, 0 to 7. A word of 0x60A0 gives 0xA0 >> 5 = 5 for
            // solo play and 0x60 >> 5 = 3 otherwise.
            frame = u32(solo ? (word & 0xFF) : (word >> 8)) >> 5;
          }
          board->SetDoorFrame(p, chapter, slot, frame);
        }
      }
    }
  };
  switch (level) {
    case 1: fill(dynamic_cast<BackdropHub1Piece*>(m_Backdrop)); break;
    case 2: fill(dynamic_cast<BackdropHub2Piece*>(m_Backdrop)); break;
    case 3: fill(dynamic_cast<BackdropHub3Piece*>(m_Backdrop)); break;
    case 4: fill(dynamic_cast<BackdropHub4Piece*>(m_Backdrop)); break;
    default: fill(dynamic_cast<BackdropHub5Piece*>(m_Backdrop)); break;
  }
}
