// A moving body against the block grid: the horizontal and the vertical sweep of a box's leading
// edge. Each sweep looks at the cells the edge has entered (one column, or one row, across the box),
// stops the edge at the face of a cell that blocks the body, and runs the blocks' reactions: events
// to the body, switches, pickups, paint, crumbling, checkpoints and the secret exit.
#include <algorithm>
#include <cmath>

#include "Core/Log.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Pieces/Objects/BallPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/CheckpointPieces.h"

namespace {

// The gap left between a stopped edge and the face of the cell that stopped it.
constexpr f32 kFaceGap = 0.002f;
constexpr u32 kSecretExitFreeLevel = 14;  // the story level on which the secret exit is never taken
constexpr i32 kCheckpointSound = 123;

// The cell a coordinate lies in; far-off and NaN values give cells far outside any grid.
i32 CellOf(f32 v) {
  if (!(v > -1.0e6f && v < 1.0e6f)) return v > 0 ? 1000000 : -1000000;
  return i32(std::floor(v));
}

bool IsProjectileType(u32 type) { return (type >= 14 && type <= 20) || type == 22 || type == 23; }
// Bodies heavy enough to press plates and trigger buttons.
bool IsPressingType(u32 type) {
  return (type >= 2 && type <= 5) || type == 7 || type == 8 || type == 10 || type == 29 || type == 38 || type == 42;
}

bool HorseHasRider(GameObjNode* object) {
  auto* horse = dynamic_cast<HorseNode*>(object);
  return horse && horse->HasRider();
}
bool BoatHasRiders(GameObjNode* object) {
  auto* boat = dynamic_cast<BoatNode*>(object);
  return boat && boat->HasRiders();
}

u64 SignedParam(i64 value) { return u64(value); }

}  // namespace

// One sweep in progress. `line` is the leading edge's column (horizontal) or row (vertical); the
// cells examined lie on that line across the box.
struct MapSweeper {
  MapNode& map;
  bool vertical;
  f32 across0, across1;  // the box across the move (y0..y1 or x0..x1)
  f32 old;               // the leading edge before the move
  f32 edge;              // the leading edge the caller moved to
  f32 w;                 // the working value
  bool positive;
  GameObjNode* mover;
  u32 mask;
  i32 team;
  i32 line = 0;
  bool contact = false;

  bool Has(u32 bit) const { return (mask & bit) != 0; }
  f32 FaceStop() const { return positive ? f32(line) - kFaceGap : f32(line) + 1.0f + kFaceGap; }
  // Moves the working value back to s (never forward).
  void Clip(f32 s) { w = positive ? std::min(w, s) : std::max(w, s); }
  void Stop(f32 s) {
    contact = true;
    Clip(s);
  }
  void StopAtFace() { Stop(FaceStop()); }
  int Send(int id, u64 param) { return mover ? mover->OnEvent(id, param) : 1; }
  bool OverlapsAcross(f32 lo, f32 hi) const { return across0 < hi && across1 > lo; }
  bool MoverIs(u32 type) const { return mover && mover->GetType() == type; }
  LivePlayerNode* Player() const {
    return MoverIs(kLivePlayerNodeType) ? static_cast<LivePlayerNode*>(mover) : nullptr;
  }
  GameNode* Game() const { return map.m_Context.game; }

  void Run(f32 from, f32 to) {
    line = CellOf(w);
    const i32 lineCount = i32(vertical ? map.GetHeight() : map.GetWidth());
    const i32 acrossCount = i32(vertical ? map.GetWidth() : map.GetHeight());
    if (line < 0 || line >= lineCount) return;  // cells outside the grid are empty
    // Cells across the box outside the grid are empty too, so the walk keeps to the grid.
    const i32 first = std::max(CellOf(from), 0), last = std::min(CellOf(to), acrossCount - 1);
    for (i32 k = first; k <= last; ++k) {
      if (vertical) VerticalCell(k, line);
      else HorizontalCell(line, k);
    }
  }

  // Step 3 and 4: where the edge ends up.
  u8 Finish(f32* pos) {
    if (contact) {
      if (positive) {
        if (w >= old) {
          *pos = w;
        } else {
          const f32 face = std::ceil(w);
          *pos = (std::floor(old) == face && old - face <= 0.2f) ? w : old;
        }
      } else {
        if (w <= old) {
          *pos = w;
        } else {
          const f32 face = std::floor(w);
          *pos = (std::ceil(old) == face && face - old <= 0.2f) ? w : old;
        }
      }
    }
    const f32 lo = 1.01f;
    const f32 hi = vertical ? f32(map.GetHeight()) - 0.05f : f32(map.GetWidth()) - 1.01f;
    // A NaN edge ends at the low bound.
    *pos = std::max(lo, std::min(*pos, hi));
    return contact ? 1 : 0;
  }

  // ---- reactions shared by both sweeps ----

  // Blocks 71 and 75: an armed (1) or regrown (above 253) counter starts crumbling.
  void StartCrumble(u32 cell) {
    if (!map.m_CrumbleTimers || cell >= map.m_CellArraySize) return;
    u16& counter = map.m_CrumbleTimers[cell];
    if (counter == 1 || counter > 253) counter = 2;
  }

  // The spike object standing in the cell gets named in the event; a spike cell without one stops
  // the body silently.
  void SpikeTouch(i32 column, i32 row) {
    GameNode* game = Game();
    if (!game || !mover) return;
    u32 cursor = 0;
    GameObjNode* spike = nullptr;
    while (game->NextObject(&cursor, &spike, kSpikeNodeType) == 0) {
      if (!spike) continue;
      f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      spike->GetBounds(&x0, &x1, &y0, &y1, true);
      if (CellOf((x0 + x1) * 0.5f) == column && CellOf((y0 + y1) * 0.5f) == row) {
        mover->OnEvent(EV_SPIKE_TOUCH, EventParam(spike));
        return;
      }
    }
  }

  // Block 25: a player's touch fires the level's next triggered record; the wall group vanishes and
  // lets him through when it fires. Other bodies pass.
  void TriggerWall(i32 column, i32 row) {
    if (!MoverIs(kLivePlayerNodeType)) return;
    const GameSetup* setup = Game() ? Game()->GetSetup() : nullptr;
    if (!setup && map.m_Context.session) setup = map.m_Context.session->GetGameSetup();
    if (setup && setup->m_GameType == kGameTypeLevelEditor) return;
    if (g_TriggerMgrNode && g_TriggerMgrNode->FireNext()) {
      map.FloodClearAt(column, row);
      return;
    }
    StopAtFace();
  }

  int BeamTouch(u8 block, i32 column, i32 row) {
    BeamTouchRecord record{vertical ? (positive ? 2 : 1) : (positive ? 8 : 4), block, column, row};
    return mover ? mover->OnEvent(EV_TILE_50, EventParam(&record)) : 0;
  }

  void Pickup(i32 column, i32 row, u8 id) {
    if (!Has(kSweepCollectPickups)) return;
    const u32 cell = map.CellIndex(column, row);
    const f32 px = f32(column) + 0.5f, py = f32(row) + 0.5f;
    switch (id) {
      case 130:
      case 133: map.CollectPickup(px, py, mover, cell, id); break;
      case 129:
      case 131:
      case 132: {
        // Measured from the cell's smaller-coordinate face: a body entering from the larger side
        // collects within the first 0.2 of the cell.
        const f32 into = w - f32(line);
        if (positive ? into > 0.2f : into > 0.8f) map.CollectPickup(px, py, mover, cell, id);
        break;
      }
      case 138:
      case 139:
      case 140: {
        if (!mover) break;
        const int answer = mover->OnEvent(EV_WINGS_1 + (id - 138), u64(column));
        if (answer == 0 && map.m_Owner && map.StartPowerUpRespawn(u32(column), u32(row))) {
          *map.Cell(cell) = 0;
          map.m_Dirty = 1;
        }
        break;
      }
      default: break;  // 134-137 have no sweep reaction
    }
  }

  // Class 3 in colour play: the cell takes the body's team colour (or, painted this very frame by
  // someone else, goes back to its plain block). A body without a team paints nothing.
  void Paint(i32 column, i32 row) {
    if (team < 0) return;
    const u8 side = vertical ? (positive ? 1 : 2) : (positive ? 4 : 8);
    map.PaintCell(map.CellIndex(column, row), u32(team), mover ? mover->NetId() : 0xFFFFFFFFu, side);
  }

  void Riddle(i32 column, i32 row) {
    MapNode::RiddleRecord* record = map.FindRiddleBlock(map.CellIndex(column, row));
    if (!record) return;
    const bool solid = record->piece ? record->piece->IsSolid() : true;
    if (Has(kSweepStopAtSolids) && solid) StopAtFace();
    if (Has(kSweepTouchSwitches) && mover && mover->GetType() != kMissileRobotNodeType && map.TurnRiddleBlock(record))
      map.m_Dirty = 1;
  }

  // The nets of the goal cell sway when a goal is scored on the owner.
  void SwayNets(u32 cell) {
    for (u32 i = 0; i < map.m_NetCount; ++i)
      if (map.m_NetCells[i] == cell && map.m_Art.netFronts[i]) map.m_Art.netFronts[i]->PlayBasketSway();
  }

  // Class 10, the filled gem holders: by the kind of body.
  void GemHolder(i32 column, i32 row, u8 id) {
    if (!Has(kSweepStopAtSolids) || !mover) return;
    const u32 type = mover->GetType();
    if (type == kLivePlayerNodeType) {
      if (static_cast<LivePlayerNode*>(mover)->HasWings()) {
        StopAtFace();
        return;
      }
      if (Has(kSweepCollectPickups) && id >= 29 && id <= 32)
        map.CollectPickup(f32(column) + 0.5f, f32(row) + 0.5f, mover, map.CellIndex(column, row), id);
      return;
    }
    if (IsProjectileType(type) || (vertical && type == kRollingRockNodeType)) {
      if (CellOf(edge) == CellOf(old)) return;
      // The cell behind the edge: against the move.
      i32 bc = column, br = row;
      if (vertical) br += positive ? -1 : 1;
      else bc += positive ? -1 : 1;
      if (BlockInfoOrEmpty(map.GetBlock(bc, br)).horizontalClass == kBlockClassGemHolder) return;
      StopAtFace();
      return;
    }
    if (type == kBoatNodeType) {
      if (!vertical || BoatHasRiders(mover)) return;
      StopAtFace();
      return;
    }
    if (type == kJetLaunchNodeType) return;
    if (type == kHorseNodeType && HorseHasRider(mover)) return;
    StopAtFace();
  }

  // ---- the horizontal sweep's cells ----

  void HorizontalCell(i32 c, i32 r) {
    const u8 id = map.GetBlock(c, r);
    switch (BlockInfoOrEmpty(id).horizontalClass) {
      case kBlockClassSolid: {
        if (!Has(kSweepStopAtSolids)) break;
        const bool midStop = id == 114 || (id == 116 && map.GetBlock(c, r + 1) != 115 && map.GetBlock(c, r + 2) != 115);
        if (midStop) {
          // A hub door stops the body near the middle of its cell, once the edge has passed that.
          const f32 s = positive ? f32(c) + 0.45f : f32(c) + 0.6f;
          if (positive ? w > s : w < s) Stop(s);
        } else {
          StopAtFace();
        }
        break;
      }
      case kBlockClassReaction:
        if (Has(kSweepStopAtSolids)) HorizontalReaction(c, r, id);
        break;
      case kBlockClassPaintable:
        if (!Has(kSweepStopAtSolids)) break;
        StopAtFace();
        Paint(c, r);
        break;
      case kBlockClassOneWay:
        if (Has(kSweepOneWayAllSides)) StopAtFace();
        break;
      case kBlockClassLauncher:
      case kBlockClassWater:
        // Only a body reaching into the cell's lower half.
        if (Has(kSweepStopAtSolids) && across1 > f32(r) + 0.5f) StopAtFace();
        break;
      case kBlockClassPickup: Pickup(c, r, id); break;
      case kBlockClassRiddle: Riddle(c, r); break;
      case kBlockClassGoal: HorizontalGoal(c, r, id); break;
      case kBlockClassGemHolder: GemHolder(c, r, id); break;
      default: break;
    }
  }

  void HorizontalReaction(i32 c, i32 r, u8 id) {
    const u32 cell = map.CellIndex(c, r);
    const bool overlapsBar = OverlapsAcross(f32(r) + 0.2f, f32(r) + 0.8f);
    switch (id) {
      case 9:
      case 10:
        Send(EV_TILE_SIDE_9, cell);
        StopAtFace();
        break;
      case 13:
        Send(EV_TILE_13_X, positive ? 1 : 0);
        StopAtFace();
        break;
      case 22:
        Send(EV_LAVA_TILE, positive ? 4 : 8);
        StopAtFace();
        break;
      case 25: TriggerWall(c, r); break;
      case 49:
      case 50:
        if (!positive) SpikeTouch(c, r);
        StopAtFace();
        break;
      case 51:
      case 52:
        if (positive) SpikeTouch(c, r);
        StopAtFace();
        break;
      case 57:
      case 58:
        if (!positive && overlapsBar) Send(EV_DIR_TILE, 4);
        StopAtFace();
        break;
      case 59:
      case 60:
        if (positive && overlapsBar) Send(EV_DIR_TILE, 8);
        StopAtFace();
        break;
      case 67:
      case 68:
        if (positive) Send(EV_TELEPORT_LEFT, cell);
        StopAtFace();
        break;
      case 69:
      case 70:
        if (!positive) Send(EV_TELEPORT_RIGHT, cell);
        StopAtFace();
        break;
      case 71:
      case 75:
        if (Has(kSweepStartCrumbling)) StartCrumble(cell);
        StopAtFace();
        break;
      case 176: Send(EV_TILE_176, 0); break;
      case 209:
      case 213:
        // A beam across the middle of the row: contact, without moving the edge.
        if (Has(kSweepBeamReactions) && overlapsBar) {
          const int answer = BeamTouch(id, c, r);
          if (!mover || answer == 0) contact = true;
        }
        break;
      case 217:
      case 221: {
        const f32 deep = positive ? edge - f32(c) : f32(c) + 1.0f - edge;
        if (Has(kSweepBeamReactions) && deep > 0.3f) {
          const int answer = BeamTouch(id, c, r);
          if (!mover || answer == 0) StopAtFace();
        }
        break;
      }
      default: break;  // 210, 214, 218, 222 and the rest of the class stop nothing
    }
  }

  void HorizontalGoal(i32 c, i32 r, u8 id) {
    const bool openSide = (id == 190 && positive) || (id == 191 && !positive);
    if (!openSide) {
      if (Has(kSweepStopAtSolids) || Has(kSweepGoals)) StopAtFace();
      return;
    }
    if (!Has(kSweepGoals)) return;
    const f32 into = edge - f32(c);
    i64 param = -1;
    if (id == 190 ? into > 0.1f : into < 0.9f) param = id == 190 ? 0 : 1;
    if (mover && mover->OnEvent(EV_GOAL, SignedParam(param)) == 0) {
      if (param >= 0 && map.m_Owner) SwayNets(map.CellIndex(c, r));
      return;
    }
    // 191 keeps the body 0.002 inside the goal cell rather than at its face.
    Stop(id == 190 ? f32(c) - kFaceGap : f32(c) + 1.0f - kFaceGap);
  }

  // ---- the vertical sweep's cells ----

  void VerticalCell(i32 c, i32 r) {
    const u8 id = map.GetBlock(c, r);
    switch (BlockInfoOrEmpty(id).verticalClass) {
      case kBlockClassSolid:
        if (Has(kSweepStopAtSolids)) StopAtFace();
        break;
      case kBlockClassReaction:
        if (!Has(kSweepStopAtSolids)) break;
        // The face stop is taken for every block of the class; only the stopping ones make contact,
        // and without a contact the working value is dropped.
        Clip(FaceStop());
        VerticalReaction(c, r, id);
        break;
      case kBlockClassPaintable:
        if (!Has(kSweepStopAtSolids)) break;
        StopAtFace();
        Paint(c, r);
        break;
      case kBlockClassOneWay:
        if (positive && (Has(kSweepLandOnOneWay) || Has(kSweepOneWayAllSides))) {
          const f32 s = f32(r) - kFaceGap;
          if (w >= s && old <= f32(r) + 0.1f) Stop(s);
        } else if (!positive && Has(kSweepOneWayAllSides)) {
          const f32 s = f32(r) + 1.0f + kFaceGap;
          if (w <= s && old >= f32(r) + 0.9f) Stop(s);
        }
        break;
      case kBlockClassLauncher:
        if (!Has(kSweepStopAtSolids)) break;
        if (!positive) {
          StopAtFace();
        } else if (w > f32(r) + 0.21f) {
          Stop(f32(r) + 0.21f);
          Send(EV_83, 0);
        }
        break;
      case kBlockClassWater:
        if (!Has(kSweepStopAtSolids)) break;
        if (!positive) {
          if (old > f32(r) + 0.4f) StopAtFace();
        } else if (w >= f32(r) + 0.5f) {
          Stop(f32(r) + 0.5f);
          Send(EV_WATER, u64(c));
        }
        break;
      case kBlockClassPickup: Pickup(c, r, id); break;
      case kBlockClassRiddle: Riddle(c, r); break;
      case kBlockClassGoal: VerticalGoal(c, r, id); break;
      case kBlockClassGemHolder: GemHolder(c, r, id); break;
      default: break;
    }
  }

  void VerticalReaction(i32 c, i32 r, u8 id) {
    const u32 cell = map.CellIndex(c, r);
    const f32 centre = (across0 + across1) * 0.5f;
    const bool centred = centre > f32(c) + 0.2f && centre < f32(c) + 0.8f;
    const bool falling = positive;
    switch (id) {
      case 6:
      case 111:
        if (falling && mover && centred) Send(EV_EXIT_TILE, id);
        StopAtFace();
        break;
      case 13:
        if (falling) Send(EV_TILE_13_Y, u64(c));
        StopAtFace();
        break;
      case 16:
      case 17:
        if (falling) Send(EV_CONVEYOR, id == 16 ? 4 : 8);
        StopAtFace();
        break;
      case 21:
        if (falling) Send(EV_TILE_21, 0);
        StopAtFace();
        break;
      case 22:
        Send(EV_LAVA_TILE, falling ? 1 : 2);
        StopAtFace();
        break;
      case 25: TriggerWall(c, r); break;
      case 26: {
        LivePlayerNode* player = Player();
        if (falling && map.m_Owner && map.GetLevelId() != i32(kSecretExitFreeLevel) && centred && player &&
            !player->IsBot() && Game())
          Game()->TakeSecretExit();
        StopAtFace();
        break;
      }
      case 33:
      case 34:
        if (falling && map.m_Owner && mover && IsPressingType(mover->GetType())) map.PressPlate(cell);
        StopAtFace();
        break;
      case 39:
      case 40:
      case 41:
      case 42:
      case 43:
      case 44:
      case 45:
      case 46: {
        const bool fromItsSide = (id == 43 || id == 44) ? !falling : falling;
        const f32 left = f32(c) + (id <= 40 ? 0.2f : id <= 42 ? 0.5f : 0.3f);
        const f32 right = f32(c) + (id <= 40 ? 0.5f : id <= 42 ? 0.8f : 0.6f);
        if (fromItsSide && map.m_Owner && Has(kSweepTouchSwitches) && LevelHasFans() && OverlapsAcross(left, right))
          map.ToggleFan(cell);
        StopAtFace();
        break;
      }
      case 47:
      case 48:
        if (falling) SpikeTouch(c, r);
        StopAtFace();
        break;
      case 53:
      case 54:
        if (!falling) SpikeTouch(c, r);
        StopAtFace();
        break;
      case 55:
      case 56:
        if (falling && OverlapsAcross(f32(c) + 0.1f, f32(c) + 0.9f)) Send(EV_DIR_TILE, 2);
        StopAtFace();
        break;
      case 61:
      case 62:
        if (!falling && OverlapsAcross(f32(c) + 0.1f, f32(c) + 0.9f)) Send(EV_DIR_TILE, 1);
        StopAtFace();
        break;
      case 63:
      case 64:
        if (falling) Send(EV_TELEPORT_DOWN, cell);
        StopAtFace();
        break;
      case 65:
      case 66:
        if (!falling) Send(EV_TELEPORT_UP, cell);
        StopAtFace();
        break;
      case 71:
      case 75:
        if (Has(kSweepStartCrumbling)) StartCrumble(cell);
        StopAtFace();
        break;
      case 106: {
        LivePlayerNode* player = Player();
        if (falling && map.m_Owner && player && player->CanBeHit() && !player->IsBot()) ReachCheckpoint(c, r, player);
        StopAtFace();
        break;
      }
      case 107: StopAtFace(); break;
      case 176: Send(EV_TILE_176, 0); break;
      case 196:
      case 197:
      case 226:
      case 227:
        if (falling && map.m_Owner && mover && IsPressingType(mover->GetType()))
          map.SetTriggerBlock((id == 196 || id == 226) ? 0 : 1, cell);
        StopAtFace();
        break;
      case 209:
      case 213: {
        const f32 deep = falling ? edge - f32(r) : f32(r) + 1.0f - edge;
        if (Has(kSweepBeamReactions) && deep > 0.2f) {
          const int answer = BeamTouch(id, c, r);
          if (!mover || answer == 0) StopAtFace();
        }
        break;
      }
      case 217:
      case 221:
        if (Has(kSweepBeamReactions) && OverlapsAcross(f32(c) + 0.2f, f32(c) + 0.8f)) {
          const int answer = BeamTouch(id, c, r);
          if (!mover || answer == 0) StopAtFace();
        }
        break;
      default: break;
    }
  }

  bool LevelHasFans() const {
    const u8 category = BlockCategoryOf(39);
    return category < kBlockCategoryCount && map.m_BlockCounts.m_Counts[category] != 0;
  }

  void VerticalGoal(i32 c, i32 r, u8 id) {
    if (!positive) {
      if (Has(kSweepStopAtSolids) || Has(kSweepGoals)) StopAtFace();
      return;
    }
    if (!Has(kSweepGoals)) return;
    // The box must lie within the goal: inside the cell, or over a neighbour holding the same goal.
    const bool leftIn = across0 > f32(c) || map.GetBlock(c - 1, r) == id;
    const bool rightIn = across1 < f32(c) + 1.0f || map.GetBlock(c + 1, r) == id;
    if (leftIn && rightIn && mover) {
      const i64 param = old - f32(r) > 0.5f ? (id == 188 ? 0 : 1) : -1;
      if (mover->OnEvent(EV_GOAL, SignedParam(param)) == 0) {
        if (param >= 0 && map.m_Owner) SwayNets(map.CellIndex(c, r));
        return;
      }
    }
    Stop(f32(r) - kFaceGap);
  }

  // A player landed on a checkpoint not yet reached.
  void ReachCheckpoint(i32 c, i32 r, LivePlayerNode* player) {
    GameNode* game = Game();
    const u32 cell = map.CellIndex(c, r);
    for (u32 i = 0; i < map.m_CheckpointCount; ++i) {
      MapNode::CheckpointRecord& record = map.m_Checkpoints[i];
      if (record.cell != cell) continue;
      if (CheckpointPiece* piece = map.m_Art.checkpoints[i]) piece->Activate();
      map.m_Record.m_MapData[kMapCheckpointByte] = u8(i + 1);
      if (game && (map.GetGameMode() != kGameModeStory || game->AnyPlayerHasLevelResult())) {
        const f32 clock = game->GetLevelClock();
        const u16 seconds = u16(clock > 0 ? std::min(clock, 65535.0f) : 0.0f);
        const GameSetup* setup = game->GetSetup();
        const u32 slot = player->ControllerSlot();
        const u8 team = (setup && slot < GameSetup::kPlayerSlots) ? setup->m_Players[slot].m_Team : 0;
        if (team < 2) record.teamTimes[team] = seconds;
        if (map.m_Context.session && map.m_Context.session->IsOnline()) {
          map.m_CheckpointRecord.m_Seconds = seconds;
          map.m_CheckpointRecord.m_Checkpoint = u8(i);
          map.m_CheckpointRecord.m_Team = team;
          map.m_CheckpointPending = 1;
        }
      }
      break;
    }
    map.m_Dirty = 1;
    if (game && map.GetGameMode() == kGameModeChallenge) game->ExtendEndTime();
    *map.Cell(cell) = 107;
    PlayPositionalSfx(f32(c), f32(r), kCheckpointSound, map.m_Context.camera, &map, false);
    map.AlertAllPlayers();
  }
};

u8 MapNode::SweepHorizontal(f32 y0, f32 y1, f32 oldX, f32* x, u8 positive, GameObjNode* mover, u32 mask, i32 team) {
  if (!m_Loaded || !x) return 0;
  MapSweeper s{*this, false, y0, y1, oldX, *x, *x, positive != 0, mover, mask, team};
  s.Run(y0, y1);
  return s.Finish(x);
}

u8 MapNode::SweepVertical(f32 x0, f32 x1, f32 oldY, f32* y, u8 positive, GameObjNode* mover, u32 mask, i32 team) {
  if (!m_Loaded || !y) return 0;
  MapSweeper s{*this, true, x0, x1, oldY, *y, *y, positive != 0, mover, mask, team};
  s.Run(x0, x1);
  return s.Finish(y);
}
