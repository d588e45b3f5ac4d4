// How a player looks around itself: the strike boxes, the cells in front of and above it, the
// objects it can hang from, board, ride or push, the teleport between teleport blocks, the body
// flying off after a death, the objective arrow, the map's prompts, footsteps and head bumps.
// Boxes are in map tiles (y down); overlapping is strict overlap with the other object's map-unit
// box.
#include <cmath>

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Hud/IndicatorPieces.h"

namespace {

constexpr u32 kMaskObjectSweep = 3;
// As bits this is 1, 2, 4, 16, 32 and 64, so category 8 is the one below 128 that does not stop a
// headroom sweep.
constexpr u32 kMaskHeadroom = 119;  // stop at solids, pickups, crumbling, beams, goals, switches
constexpr u32 kMaskDeathFlight = 1;

// Floors rather than truncates, so a negative coordinate still gives a fraction from 0 up to 1:
// -0.25 gives 0.75. The i32 casts used for cells truncate toward zero instead, so the two only
// agree on the same tile for coordinates of zero and above.
f32 Frac(f32 v) { return v - std::floor(v); }

struct Box {
  f32 x0, x1, y0, y1;
  // Boxes that merely share an edge do not overlap: x ranges 2 to 3 and 3 to 4 fail the test
  // because 3 < 3 is false.
  bool Overlaps(f32 a0, f32 a1, f32 b0, f32 b1) const { return x0 < a1 && a0 < x1 && y0 < b1 && b0 < y1; }
};

// The object's map-unit box and its collision category.
u32 BoxOf(GameObjNode* object, Box* box) { return object->GetBounds(&box->x0, &box->x1, &box->y0, &box->y1, true); }

}  // namespace

// ---- strike boxes -------------------------------------------------------------------------------

void LivePlayerNode::StrikeBehind() {
  // Sweeps every object type and sends EV_PLAYER_STRIKE_A to each character, grenade, dodgeball or
  // game ball that overlaps the strike box, so one swing can reach several objects.
  GameNode* game = m_Context.game;
  if (game) {
    const Box strike = IsFacingRight() ? Box{m_CurX - 1.1f, m_CurX + 0.4f, m_CurY - 0.7f, m_CurY + 0.5f}
                                       : Box{m_CurX + 0.4f, m_CurX + 1.1f, m_CurY - 0.7f, m_CurY + 0.5f};
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    // NextObject returns 0 while it has another object to give, and keeps its place in the cursor,
    // which must start at 0.
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      if (object == this) continue;
      const u32 type = object->GetType();
      const bool character = type == kLivePlayerNodeType || type == kAIFighterNodeType || type == kPDAGuyNodeType;
      if (!character && type != kGrenadeNodeType && type != kDodgeballNodeType && type != kGameBallNodeType) continue;
      Box box;
      BoxOf(object, &box);
      if (!strike.Overlaps(box.x0, box.x1, box.y0, box.y1)) continue;
      // The struck object decides what the strike does. Only an answer of 0 from a character adds
      // to the statistic, and only on the machine where this player is local, so the other
      // machines do not count the same strike again.
      const int answer = object->OnEvent(EV_PLAYER_STRIKE_A, EventParam(this));
      if (character && answer == 0 && m_IsLocal) Stat(kStatStrikeBehind);
    }
  }
  // Cleared even when there was no game or nothing was struck.
  m_WeaponTimer = 0;
}

// Runs the same sweep as StrikeBehind over a different box, with EV_PLAYER_STRIKE_B and its own
// statistic. A change to the list of strikeable types has to be made in both methods.
void LivePlayerNode::StrikeFront() {
  GameNode* game = m_Context.game;
  if (game) {
    const Box strike = IsFacingRight() ? Box{m_CurX + 0.4f, m_CurX + 1.4f, m_CurY - 0.7f, m_CurY + 0.5f}
                                       : Box{m_CurX - 1.4f, m_CurX + 0.4f, m_CurY - 0.7f, m_CurY + 0.5f};
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      if (object == this) continue;
      const u32 type = object->GetType();
      const bool character = type == kLivePlayerNodeType || type == kAIFighterNodeType || type == kPDAGuyNodeType;
      if (!character && type != kGrenadeNodeType && type != kDodgeballNodeType && type != kGameBallNodeType) continue;
      Box box;
      BoxOf(object, &box);
      if (!strike.Overlaps(box.x0, box.x1, box.y0, box.y1)) continue;
      const int answer = object->OnEvent(EV_PLAYER_STRIKE_B, EventParam(this));
      if (character && answer == 0 && m_IsLocal) Stat(kStatStrikeFront);
    }
  }
  m_WeaponTimer = 0;
}

// Collects the objects a melee move would touch right now and leaves the reaction to the caller.
// No event is sent and teams are not compared, so teammates are listed too. Results come in sweep
// order, not by distance, and a player on a boat gets none.
u32 LivePlayerNode::FindStrikeTargets(GameObjNode** out, u32 max) {
  GameNode* game = m_Context.game;
  if (!game || IsOnBoat() || max == 0) return 0;
  const f32 reach = m_State == PS_FlyingSmash ? 1.35f : 0.9f;
  const f32 sx0 = IsFacingRight() ? m_CurX : m_CurX - reach, sx1 = IsFacingRight() ? m_CurX + reach : m_CurX;
  // The height band depends on the move. With the player at (5, 10) facing right, the default box
  // is x 5 to 5.9 and y 9 to 9.5. An uppercut raises the top to 8.5, a trip kick covers 9.5 to
  // 9.9, and a flying smash covers 8.8 to 10.1 with x reaching 6.35.
  f32 top = m_CurY - 1.0f, bottom = m_CurY - 0.5f;
  if (m_State == PS_UpperCut)
    top = m_CurY - 1.5f, bottom = m_CurY - 0.5f;
  else if (m_State == PS_TripKick)
    top = m_CurY - 0.5f, bottom = m_CurY - 0.1f;
  else if (m_State == PS_FlyingSmash)
    top = m_CurY - 1.2f, bottom = m_CurY + 0.1f;
  const bool fanWeapon = GetWeapon() == 6 || GetWeapon() == kWeaponFan;

  u32 count = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // The count is tested before the sweep advances, so out is never written past max entries.
  while (count < max && game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (object == this) continue;
    Box box;
    const u32 result = BoxOf(object, &box);
    bool hit = false;
    switch (object->GetType()) {
      case kLivePlayerNodeType:
      case kAIFighterNodeType:
      case kPDAGuyNodeType:
      case kGemCatNodeType:
      case kAISandwichNodeType:
      case kMissileRobotNodeType:
      case kAIDucklingNodeType:
        // Either category bit, 1 or 8, is enough for a character to count. One that reports
        // neither is left out even when the boxes overlap.
        hit = (result & 0x9) && Box{sx0, sx1, top, bottom}.Overlaps(box.x0, box.x1, box.y0, box.y1);
        break;
      case kFrisbeeNodeType:
      case kBoomerangNodeType: {
        // Thrown discs use a taller band than the move's own, down to just above the feet. Holding
        // a fan weapon lowers its top from 1.1 to 0.85 above m_CurY, except during a trip kick.
        const f32 t = (fanWeapon && m_State != PS_TripKick) ? m_CurY - 0.85f : m_CurY - 1.1f;
        hit = Box{sx0, sx1, t, m_CurY - 0.01f}.Overlaps(box.x0, box.x1, box.y0, box.y1);
        break;
      }
      case kGrenadeNodeType:
      case kDodgeballNodeType:
      case kAcidBubbleNodeType:
      case kGameBallNodeType:
        // These ignore the move's height band, so even a high uppercut can strike a ball near the
        // floor.
        hit = Box{sx0, sx1, m_CurY - 1.1f, m_CurY - 0.01f}.Overlaps(box.x0, box.x1, box.y0, box.y1);
        break;
      case kPaperAirplaneNodeType:
        // Only a trip kick can strike a paper airplane, and only while it reports category bit 1.
        hit = m_State == PS_TripKick && (result & 1) &&
              Box{sx0, sx1, top, bottom}.Overlaps(box.x0, box.x1, box.y0, box.y1);
        break;
      case kCatBomberNodeType:
        hit = Box{sx0, sx1, top, bottom}.Overlaps(box.x0, box.x1, box.y0, box.y1);
        break;
      default:
        break;
    }
    if (hit) out[count++] = object;
  }
  return count;
}

// ---- cells around the player --------------------------------------------------------------------

bool LivePlayerNode::FindWeightBlockInFront(u32* cell) {
  const MapNode* map = m_Context.map;
  if (!map || IsOnHorse() || IsOnBoat() || IsDown() || IsTeleporting()) return false;
  // Looks 0.7 of a tile ahead at half a tile above the feet. At (5.4, 9.98) facing right that is
  // (6.1, 9.48), so cell (6, 9). The truncating cast assumes coordinates that are not negative.
  const i32 c = i32(IsFacingRight() ? m_CurX + 0.7f : m_CurX - 0.7f), r = i32(m_CurY - 0.5f);
  const u8 block = map->GetBlock(c, r);
  if (block != 9 && block != 10) return false;
  // The cell is written only on success, and a caller that needs just the yes or no may pass null.
  if (cell) *cell = map->CellIndex(c, r);
  return true;
}

// Returns 4 for a tile on the left, 8 for one on the right, 1 for one above and 0 for none, the
// same 4 and 8 that Bump takes. The side tiles are tested first, so they win over one overhead.
u32 LivePlayerNode::FindDirectionalTile() const {
  const MapNode* map = m_Context.map;
  if (!map) return 0;
  const i32 c = i32(m_CurX), r = i32(m_CurY);
  const f32 fx = Frac(m_CurX), fy = Frac(m_CurY);
  auto is = [map](i32 column, i32 row, u8 a, u8 b) {
    const u8 block = map->GetBlock(column, row);
    return block == a || block == b;
  };
  if (fy > 0.6f) {
    // The player must face the tile and stand in the half of the cell nearest to it. At (5.3,
    // 9.95) facing left, the fraction 0.3 passes and cell (4, 9) is tested for blocks 57 and 58.
    if (!IsFacingRight() && fx < 0.5f && is(c - 1, r, 57, 58)) return 4;
    if (IsFacingRight() && fx >= 0.5f && is(c + 1, r, 59, 60)) return 8;
    // Any grab flag rules out the overhead tile but leaves the side tiles available.
    if (!m_GrabFlags && is(c, r - 1, 61, 62)) return 1;
  } else if (fy < 0.2f && !m_GrabFlags && is(c, r - 2, 61, 62)) {
    // Feet that have just crossed into the next row still find the same overhead tile. At y 9.95
    // the row is 9 and row 8 is tested; at y 10.05 the row is 10, so two rows up is row 8 again.
    return 1;
  }
  return 0;
}

// Returns 1 when the player stands at the edge of a column and the cell one column ahead and one
// row down is water.
u32 LivePlayerNode::FindWaterLedge() const {
  const MapNode* map = m_Context.map;
  if (!map || !IsOnGround()) return 0;
  // Measured a little above the feet, so sinking slightly past a row line does not change the row:
  // y 10.1 gives 9.9 and so row 9, with the water looked for in row 10.
  const f32 py = m_CurY - 0.2f;
  const i32 r = i32(py);
  if (IsFacingRight()) {
    // Measuring from 0.3 behind the centre keeps the edge in view after the centre has passed it.
    // At x 5.8 the point is 5.5, 0.5 short of column 6, and passes; at x 6.2 it is 5.9 and still
    // finds column 6; at x 5.5 it is 5.2, 0.8 away, and fails.
    const f32 px = m_CurX - 0.3f;
    const i32 c = i32(std::floor(px));
    if (f32(c + 1) - px <= 0.6f) return map->IsWater(c + 1, r + 1) ? 1 : 0;
  } else {
    const f32 px = m_CurX + 0.3f;
    const i32 c = i32(std::floor(px));
    if (px - f32(c) <= 0.7f) return map->IsWater(c - 1, r + 1) ? 1 : 0;
  }
  return 0;
}

// Uses the same edge window as FindWaterLedge but asks for a passable cell ahead and one row down,
// a drop to climb down. The row is taken from the feet themselves, and a running ledge cooldown
// suppresses the answer.
bool LivePlayerNode::FindLedgeInFront() const {
  const MapNode* map = m_Context.map;
  if (!map || !IsOnGround() || m_CtrlFlags.ledgeCooldown > 0) return false;
  const i32 r = i32(m_CurY);
  if (IsFacingRight()) {
    const f32 px = m_CurX - 0.3f;
    const i32 c = i32(std::floor(px));
    return f32(c + 1) - px <= 0.6f && map->IsPassable(c + 1, r + 1, false);
  }
  const f32 px = m_CurX + 0.3f;
  const i32 c = i32(std::floor(px));
  return px - f32(c) <= 0.7f && map->IsPassable(c - 1, r + 1, false);
}

// Needs nothing pushable in front and an open cell above the body. At y 9.98 the body is in row 9,
// so row 8 must be passable or hold one of the blocks that IsBlock207To222 accepts.
bool LivePlayerNode::CanClimbUp() {
  const MapNode* map = m_Context.map;
  if (!map || FindWeightBlockInFront(nullptr) || FindRockInFront(nullptr)) return false;
  const i32 c = i32(m_CurX), r = i32(m_CurY - 0.5f) - 1;
  return map->IsPassable(c, r, true) || map->IsBlock207To222(c, r);
}

bool LivePlayerNode::HasHeadroomToStand() const {
  const MapNode* map = m_Context.map;
  if (!map) return true;
  const i32 c = i32(m_CurX), r = i32(m_CurY);
  if (!map->IsPassable(c, r - 1, true)) return false;
  if (Frac(m_CurX) < 0.4f && !map->IsPassable(c - 1, r - 1, true)) return false;
  if (Frac(m_CurX) > 0.6f && !map->IsPassable(c + 1, r - 1, true)) return false;
  return true;
}

// Tells a hanging partner which side is on offer: 2 for right, 1 for left, 0 for none. Being in
// motion withdraws the offer even in the two reaching states. FindHangTarget reads this from the
// other players.
u32 LivePlayerNode::GetLedgeSide() const {
  if ((m_State != PS_ReachDown && m_State != PS_HandPull) || (m_StateMsg.m_Look & psm::kMoving)) return 0;
  return IsFacingRight() ? 2 : 1;
}

// ---- hanging, riding and boats ------------------------------------------------------------------

GameObjNode* LivePlayerNode::FindHangTarget() {
  // Players are tried before ducklings, and the first one in reach is returned, not the nearest.
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  auto inReach = [this](f32 px, f32 py, bool facingRight, f32 reach) {
    // The helper's feet must be above this player's by less than 1.2 tiles. This player must also
    // be on the side the helper faces, or exactly level with it, within the given reach.
    if (!(py < m_CurY && m_CurY - py < 1.2f)) return false;
    return facingRight ? (m_CurX >= px && m_CurX - px <= reach) : (m_CurX <= px && px - m_CurX <= reach);
  };
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* partner = AsPlayer(object);
    if (!partner || partner == this) continue;
    const u32 side = partner->GetLedgeSide();
    if (side && inReach(partner->m_CurX, partner->m_CurY, side == 2, 0.8f)) return partner;
  }
  // The player sweep has run to its end, so the cursor must start over before the ducklings are
  // searched.
  cursor = 0;
  while (game->NextObject(&cursor, &object, kAIDucklingNodeType) == 0) {
    const u32 kick = DucklingKickDirection(object);
    if (!kick) continue;
    f32 dx, dy;
    ObjectFeet(object, &dx, &dy);
    if (inReach(dx, dy, kick == 2, 1.2f)) return object;
  }
  return nullptr;
}

// Compares horizontal spans only; height plays no part. The body is 0.5 wide and grows by 0.8 on
// the side of a held object: at x 5 with hold kind 2 it spans 4.75 to 6.05. A horse facing left
// adds 0.3 on the left.
bool LivePlayerNode::IsAtLauncherSide(GameObjNode* launcher) {
  if (!launcher) return false;
  f32 s0 = m_CurX - 0.25f, s1 = m_CurX + 0.25f;
  if (GetHoldKind() == 2) s1 += 0.8f;
  if (GetHoldKind() == 1) s0 -= 0.8f;
  if (IsOnHorse() && !IsFacingRight()) s0 -= 0.3f;
  Box box;
  BoxOf(launcher, &box);
  return s0 < box.x1 && s1 > box.x0;
}

void LivePlayerNode::BoardLauncher(GameObjNode* launcher, f32 seatY) {
  if (!launcher) return;
  // Recorded before the checks below, so a player controlled on another machine also gets the
  // launcher that UpdateRidingLauncher will follow. Only a local player gets the flag and the seat
  // position.
  m_LauncherId = launcher->NetId();
  if (!m_IsLocal || IsOnLauncher()) return;
  if (m_State == PS_Duck) {
    Box box;
    BoxOf(launcher, &box);
    const u8 below = m_Context.map ? m_Context.map->GetBlock(i32(m_CurX), i32(m_CurY + 0.1f)) : 0;
    // A ducking player boards only when the feet are more than 0.2 below the launcher's top and
    // block 20 lies directly beneath them.
    if (!(m_CurY - 0.2f > box.y0 && below == 20)) return;
  }
  m_StateMsg.m_Slot |= psm::kOnLauncher;
  m_CurY = seatY;
  m_AirTime = 0;
}

// Keeps a recorded launcher if it still exists and otherwise offers the player to each jet
// launcher in turn. LauncherAddRider has the say in both cases and supplies the seat height.
void LivePlayerNode::UpdateRidingLauncher() {
  GameNode* game = m_Context.game;
  if (!game) return;
  auto dropOff = [this] {
    if (!m_IsLocal) return;
    m_StateMsg.m_Slot &= u8(~psm::kOnLauncher);
    m_LauncherId = kNoId;
  };
  // An id whose object is gone gives null here and falls through to the search, which ends in
  // dropOff if no launcher accepts, clearing the stale id for a local player.
  GameObjNode* launcher = m_LauncherId != kNoId ? game->FindObjectById(m_LauncherId) : nullptr;
  if (launcher) {
    f32 seatY = m_CurY;
    if (!LauncherAddRider(launcher, Id(), &seatY)) {
      dropOff();
    } else if (IsAtLauncherSide(launcher)) {
      m_CurY = seatY;
    } else if (m_IsLocal) {
      // The launcher accepted the player just above, so walking off its side has to withdraw the
      // rider there as well as clear the player's own flag.
      LauncherForgetRider(launcher, Id());
      dropOff();
    }
    return;
  }
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kJetLaunchNodeType) == 0) {
    f32 seatY = 0;
    if (LauncherAddRider(object, Id(), &seatY)) {
      BoardLauncher(object, seatY);
      return;
    }
  }
  dropOff();
}

// Sweeps the top edge of the body by dy, first through the map and then through the objects. This
// is not a pure query, because a saw blade in the way hits the player.
bool LivePlayerNode::HasHeadroom(f32 dy) {
  MapNode* map = m_Context.map;
  // The head is 0.95 above the feet, 0.55 when ducking and 1.7 on a horse. The width grows by 0.8
  // toward a held object, as in IsAtLauncherSide.
  f32 head = m_CurY - 0.95f;
  if (m_State == PS_Duck) head += 0.4f;
  if (IsOnHorse()) head -= 0.75f;
  f32 x0 = m_CurX - 0.25f, x1 = m_CurX + 0.25f;
  if (GetHoldKind() == 2) x1 += 0.8f;
  if (GetHoldKind() == 1) x0 -= 0.8f;
  f32 y = head + dy;
  if (map && map->SweepVertical(x0, x1, head, &y, dy > 0 ? 1 : 0, this, kMaskHeadroom, -1)) return false;
  if (!m_Context.game) return true;
  // Both sweeps take the end point by address, so it is set again for the object sweep to cover
  // the full distance.
  y = head + dy;
  GameObjNode* blocker = m_Context.game->SweepObjectsVertical(x0, x1, head, &y, dy > 0, this, kMaskObjectSweep);
  if (!blocker) return true;
  // Touching a saw blade overhead counts as running into it, so a call made only to test for room
  // can change this player's state.
  if (blocker->GetType() == kAISawbladeNodeType) OnEvent(EV_SAW, EventParam(blocker));
  return false;
}

// Does nothing while a boat is already held. The boat's box is widened by 0.1 at the sides and
// bottom and by 0.5 above, and the player's position point has to be inside it.
void LivePlayerNode::TryBoardBoat() {
  GameNode* game = m_Context.game;
  if (!game || m_Boat) return;
  u32 cursor = 0;
  GameObjNode* boat = nullptr;
  while (game->NextObject(&cursor, &boat, kBoatNodeType) == 0) {
    Box box;
    BoxOf(boat, &box);
    if (!(box.x0 - 0.1f < m_CurX && m_CurX < box.x1 + 0.1f && box.y0 - 0.5f < m_CurY && m_CurY < box.y1 + 0.1f))
      continue;
    // Only an answer of 1 makes the boat this player's. A refusal still ends the search, so a
    // second boat within reach is not tried in the same call.
    if (BoatAddRider(boat, this, IsOnHorse() ? 1 : 0) == 1) m_Boat = boat;
    return;
  }
}

// Puts the player in the water and, unless the id is the player's own, names it as the attacker.
void LivePlayerNode::LeaveBoat(u32 boatId) {
  m_StateMsg.m_Door &= u8(~psm::kOnBoat);
  m_Boat = nullptr;
  m_InWater = 1;
  if (boatId != Id()) SetAttacker(boatId, 90);
}

void LivePlayerNode::SetPositionIfLocal(f32 x, f32 y) {
  if (!m_IsLocal) return;
  m_CurX = x;
  m_CurY = y;
}

// Sends EV_42 to every boat the player faces whose top lies between the feet and one tile below
// them, provided the water between is unbroken. The value is 1 for a boat on the left and -1 for
// one on the right.
void LivePlayerNode::PushBoatsInWater() {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  if (!game || !map) return;
  u32 cursor = 0;
  GameObjNode* boat = nullptr;
  while (game->NextObject(&cursor, &boat, kBoatNodeType) == 0) {
    Box box;
    BoxOf(boat, &box);
    if (!(box.y0 >= m_CurY && box.y0 <= m_CurY + 1.0f)) continue;
    const i32 row = i32(box.y0);
    if (!IsFacingRight() && m_CurX > box.x1) {
      if (map->IsRowAllWater(i32(box.x1), i32(m_CurX), row)) boat->OnEvent(EV_42, u64(i64(1)));
    } else if (IsFacingRight() && m_CurX < box.x0) {
      // Starts at the column after the player's own. From x 3.4 to a boat whose left edge is 7.2
      // the bounds passed are 4 and 8. The cast through i64 keeps the sign bits of -1 intact in
      // the 64-bit parameter.
      if (map->IsRowAllWater(i32(m_CurX) + 1, i32(box.x0) + 1, row)) boat->OnEvent(EV_42, u64(i64(-1)));
    }
  }
}

// Makes the same tests as PushBoatsInWater but sends nothing and stops at the first match. The two
// must stay in step if the answer is to tell whether a push would reach a boat.
bool LivePlayerNode::CanReachBoatFromWater() {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  if (!game || !map) return false;
  u32 cursor = 0;
  GameObjNode* boat = nullptr;
  while (game->NextObject(&cursor, &boat, kBoatNodeType) == 0) {
    Box box;
    BoxOf(boat, &box);
    if (!(box.y0 >= m_CurY && box.y0 <= m_CurY + 1.0f)) continue;
    const i32 row = i32(box.y0);
    if (!IsFacingRight() && m_CurX > box.x1 && map->IsRowAllWater(i32(box.x1), i32(m_CurX), row)) return true;
    if (IsFacingRight() && m_CurX < box.x0 && map->IsRowAllWater(i32(m_CurX) + 1, i32(box.x0) + 1, row)) return true;
  }
  return false;
}

// Throws the player upward and, for direction 4 or 8, to the left or right. Other directions leave
// the horizontal speed alone.
void LivePlayerNode::Bump(u32 direction) {
  if (direction == 4) m_VelX = -0.1f;
  if (direction == 8) m_VelX = 0.1f;
  m_VelY = -0.11f;
  // Marks the player as airborne without restarting an air time that is already running.
  if (m_AirTime == 0) m_AirTime = 1;
  m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
  m_JumpWork.bounceTimer = 10;
  m_PushFlag = 1;
}

// Returns 1 for a throw to the rear and 2 for one to the front. Two states have a fixed side;
// during the throw's preparation it depends on where x lies. Facing right at 5, an x of 4 gives 1
// and an x of 6 gives 2; an x equal to the player's gives 2.
u32 LivePlayerNode::GetGrabThrowSide(f32 x) const {
  if (m_State == PS_ThrowYou) return 1;
  if (m_State == PS_JudoFront) return 2;
  if (m_State != PS_ThrowPrep) return 0;
  const bool behind = IsFacingRight() ? m_CurX > x : m_CurX < x;
  return behind ? 1 : 2;
}

// ---- teleport -----------------------------------------------------------------------------------

bool LivePlayerNode::StartTeleport(i32 sourceCell) {
  MapNode* map = m_Context.map;
  GameNode* game = m_Context.game;
  if (!m_IsLocal || !map || !CanBeHit()) return false;
  const u32 hold = GetHoldKind();
  // Only hold kinds 0 and 4 may go through; anything else held blocks the teleport.
  if (hold != 0 && hold != 4) return false;
  u32 side = 0;
  f32 tx = 0, ty = 0;
  i32 target = 0;
  if (!map->FindTeleportTarget(sourceCell, &side, &tx, &ty, &target)) return false;
  f32 dx = tx, dy = ty;
  switch (side) {
    case 1:
      // Leaving upward puts the player just above the target, higher on a horse, with a hop to a
      // random side. Without a game the hop goes left.
      dy = ty - (IsOnHorse() ? 0.7f : 0.01f);
      m_VelX = (game && game->RandBool()) ? 0.12f : -0.12f;
      m_VelY = -0.2f;
      m_JumpWork.bounceTimer = 16;
      break;
    case 2:
      dy = ty + 1.01f;
      m_VelX = 0;
      m_VelY = 0.05f;
      m_JumpWork.bounceTimer = 10;
      break;
    default:
      // Side 4 leaves to the left and any other remaining value to the right.
      dx = side == 4 ? tx - 0.4f : tx + 0.4f;
      dy = IsOnHorse() ? ty - 0.35f : ty + 0.35f;
      m_VelX = side == 4 ? -0.15f : 0.15f;
      m_VelY = IsOnHorse() ? 0.0f : (game ? game->RandFloat(-0.1f, 0) : 0.0f);
      m_JumpWork.bounceTimer = 20;
      break;
  }
  // An effect that is already active is kept rather than replaced by the teleport's.
  if (GetStatusEffect() == kStatusNone) SetStatusEffect(kStatusTeleporting, 2.5f);
  SpawnEffect(Effect::Teleport, m_CurX, m_CurY, 0, 0, u32(sourceCell));
  Sound(kSfxTeleportIn);
  m_Teleport.startX = m_CurX;
  m_Teleport.startY = m_CurY;
  m_Teleport.endX = dx;
  m_Teleport.endY = dy;
  m_Teleport.progress = 0;
  // The flight takes three frames per tile of straight distance: 3 across and 4 down is 5 tiles,
  // so 15 frames, or a quarter of a second at 60 frames a second.
  m_Teleport.frames = 3.0f * std::sqrt((dx - m_CurX) * (dx - m_CurX) + (dy - m_CurY) * (dy - m_CurY));
  m_Teleport.sourceCell = u16(sourceCell);
  m_Teleport.targetCell = u16(target);
  m_StateMsg.m_Teleport = u16(sourceCell);
  // A downward exit has no horizontal speed, so neither test applies and the facing stays as it
  // was.
  if (m_VelX > 0) SetFacingRight(true);
  if (m_VelX < 0) SetFacingRight(false);
  m_StateMsg.m_Air |= psm::kFlung;
  m_StateMsg.m_Look |= psm::kMoving;
  m_StateMsg.m_Life |= psm::kTeleporting;
  m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
  m_AirTime = 0;
  return true;
}

// Moves a local player along the straight line set up by StartTeleport. The position is written on
// every local call, not just while the teleporting flag is set, so calling this after arrival
// would pull the player back to the exit.
void LivePlayerNode::UpdateTeleport(f32 dt) {
  if (!m_IsLocal) return;
  Teleport& t = m_Teleport;
  // Progress counts sixtieths of a second, so the flight takes the same time at any frame rate.
  t.progress += dt * 60.0f;
  // A zero-length path would divide by zero, so it counts as finished at once. Past the end the
  // factor stays at 1 and the player does not overshoot.
  const f32 f = (t.frames <= 0 || t.progress >= t.frames) ? 1.0f : t.progress / t.frames;
  m_CurX = t.startX * (1 - f) + t.endX * f;
  m_CurY = t.startY * (1 - f) + t.endY * f;
  // The player waits at the exit for ten more frames before the flag clears: a 15-frame flight
  // ends once progress reaches 25. 0xFFFF then replaces the source cell in the state message.
  if (IsTeleporting() && t.progress >= t.frames + 10.0f) {
    m_StateMsg.m_Life &= u8(~psm::kTeleporting);
    m_StateMsg.m_Teleport = 0xFFFF;
    SpawnEffect(Effect::Teleport, m_CurX, m_CurY, 0, 0, t.targetCell);
    Sound(kSfxTeleportOut);
  }
  EndWhirly();
}

// ---- the body flying off after a death ----------------------------------------------------------

void LivePlayerNode::UpdateDeathFlight() {
  // The four slots of m_DeathSpin hold the angle, the two speeds and the spin. All are per call,
  // with no time step, so this has to run at a fixed rate.
  f32& angle = m_DeathSpin[0];
  f32& vx = m_DeathSpin[1];
  f32& vy = m_DeathSpin[2];
  f32& spin = m_DeathSpin[3];
  MapNode* map = m_Context.map;
  angle += spin;
  spin *= 0.975f;
  vy += 0.004f;
  // Sweeps from the leading edge of a body 0.5 tiles across. The band used across the direction of
  // travel is 0.24 to each side, a little narrower than the body, so a surface it rests against
  // does not also block it sideways.
  const f32 edgeY = m_CurY + (vy > 0 ? 0.25f : -0.25f);
  f32 y = edgeY + vy;
  if (map &&
      map->SweepVertical(m_CurX - 0.24f, m_CurX + 0.24f, edgeY, &y, vy > 0 ? 1 : 0, nullptr, kMaskDeathFlight, -1)) {
    // Stops the bouncing for good. At rest, gravity lifts vy from 0 to 0.004 on each call, which
    // is below 0.01 and is zeroed again. A landing at 0.1 instead bounces back at -0.065.
    if (vy > 0 && vy < 0.01f) {
      vy = 0;
      spin = 0;
    } else {
      vy *= -0.65f;
    }
    // Contact with a floor or ceiling slows the sideways motion by a tenth, and the body does not
    // move vertically on that call.
    vx *= 0.9f;
  } else {
    m_CurY += vy;
  }
  // Runs after the vertical step, so the wall sweep uses the new height.
  const f32 edgeX = m_CurX + (vx > 0 ? 0.25f : -0.25f);
  f32 x = edgeX + vx;
  if (map &&
      map->SweepHorizontal(m_CurY - 0.24f, m_CurY + 0.24f, edgeX, &x, vx > 0 ? 1 : 0, nullptr, kMaskDeathFlight, -1)) {
    vx *= -0.8f;
  } else {
    vx *= 0.98f;
    m_CurX += vx;
  }
}

// ---- the objective arrow ------------------------------------------------------------------------

void LivePlayerNode::UpdateIndicator() {
  // In the story lobby this shows level results and returns. Elsewhere it chooses a target by game
  // mode and turns the arrow toward it.
  if (!m_Indicator) return;
  m_ShowPreview = 0;
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  const u32 mode = game ? game->GetCampaignPlayerMode() : kProgressCoop;
  if (game && game->IsStoryGame() && MapLevelId() == GameNode::kLobbyLevel) {
    m_PreviewId = 0;
    m_ShowIndicator = 0;
    u32 score = 0;
    // The feet must be in the lowest part of their cell, as when standing on a floor: y 9.98
    // passes and y 9.5 does not.
    if (m_State != PS_SpinAway && !IsOutOfPlayState() && Frac(m_CurY) > 0.94f && map) {
      i32 door = -1;
      if (map->FindDoorNear(m_CurX, m_CurY, &door, true) && door >= 0) {
        m_ShowIndicator = 1;
        score = GetLevelResult(0, u32(door), mode == kProgressSolo);
      } else if (map->IsBlock117Or118At(m_CurX, m_CurY)) {
        m_ShowIndicator = 1;
        score = GetLevelResult(0, 9, mode == kProgressSolo);
        // At block 117 or 118 two results are shown together, entry 9 as the score and entry 10 as
        // the preview.
        m_PreviewId = GetLevelResult(0, 10, mode == kProgressSolo);
        m_ShowPreview = 1;
      }
    }
    m_Indicator->SetMode(m_ShowIndicator, i32(score));
    return;
  }
  m_ShowIndicator = 0;
  GameObjNode* target = nullptr;
  if (game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    switch (MapGameMode()) {
      case kGameModeGold: {
        // A player carrying gold is pointed to the safe, one without it to the floating gold. The
        // first object of that type is used, however far away.
        const u32 type = m_GoldMsg.m_Gold ? kGoldSafeNodeType : kGoldFloaterNodeType;
        if (game->NextObject(&cursor, &object, i32(type)) == 0) target = object;
        break;
      }
      case kGameModeSoul:
        if (m_HasOwnSoul) break;
        // An own soul lying free comes first. Failing that, the arrow points at another player who
        // is carrying it.
        while (!target && game->NextObject(&cursor, &object, kSoulNodeType) == 0)
          if (SoulOwner(object) == Id() && !SoulIsTaken(object)) target = object;
        cursor = 0;
        while (!target && game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
          LivePlayerNode* other = AsPlayer(object);
          if (other && other != this && other->IsCarrying(i32(Id()))) target = object;
        }
        break;
      case kGameModeHorse:
        if (IsOnHorse()) break;
        while (!target && game->NextObject(&cursor, &object, kHorseNodeType) == 0)
          if (HorseIsRideable(object) && ObjectTeam(object) != GetTeam()) target = object;
        break;
      default:
        break;
    }
  }
  if (target) {
    f32 tx, ty;
    ObjectCentre(target, &tx, &ty);
    SetIndicatorAngle(tx, ty);
  } else {
    // With no target the last angle is passed on unchanged, with 0 as the first argument where
    // SetIndicatorAngle passes 1.
    m_Indicator->SetAngle(0, m_IndicatorAngle);
  }
}

void LivePlayerNode::SetIndicatorAngle(f32 tx, f32 ty) {
  // With y pointing down, a target straight below gives a positive quarter turn.
  const f32 angle = std::atan2(ty - m_CurY, tx - m_CurX);
  // Changes of 0.015 radians or less, under one degree, are ignored so that the arrow does not
  // tremble.
  if (std::fabs(angle - m_IndicatorAngle) > 0.015f) m_IndicatorAngle = angle;
  if (m_Indicator) m_Indicator->SetAngle(1, m_IndicatorAngle);
}

// ---- prompts ------------------------------------------------------------------------------------

void LivePlayerNode::UpdateMapTriggers() {
  // Cleared first, so each early return below leaves no prompt showing.
  m_MapPrompt = 0;
  MapNode* map = m_Context.map;
  GameNode* game = m_Context.game;
  if (!m_IsLocal || !map || !game || m_State == PS_SpinAway || IsOutOfPlay() || IsOutOfPlayState()) return;
  if (Frac(m_CurY) <= 0.94f) return;
  const i32 level = MapLevelId();
  if (level != GameNode::kStoreLevel) {
    u8 block = 0;
    if (map->IsAtStoreExit(m_CurX, m_CurY) || map->IsBlock117Or118At(m_CurX, m_CurY) ||
        map->GetExitDoorBlockAt(m_CurX, m_CurY, &block))
      m_MapPrompt = 1;
    i32 door = -1;
    if (game->IsStoryGame() && map->FindDoorNear(m_CurX, m_CurY, &door, true) && door >= 0 &&
        u32(door) < kLevelResults) {
      const u32 shift = game->GetCampaignPlayerMode() == kProgressSolo ? 0 : 8;
      // Each result packs two scores, solo in the low byte and the other mode in the next. In
      // 0x2005 solo is 5, which prompts, and the other is 32, which does not.
      if (((m_ResultsMsg.m_Results[door] >> shift) & 0xFF) < 32) m_MapPrompt = 1;
    }
    return;
  }
  if (map->IsAtStoreExit(m_CurX, m_CurY)) m_MapPrompt = 1;
  u32 pad = 0;
  if (map->FindLobbyPadA(m_CurX, m_CurY, &pad)) {
    u32 price = 0;
    if (CanBuyItem(pad, &price)) m_MapPrompt = 1;
    // The price goes to the map even when the player cannot buy, so the prompt and the shown price
    // are independent.
    map->SetLobbyPadValue(pad, price);
  }
  if (map->FindLobbyPadB(m_CurX, m_CurY, &pad)) {
    u32 price = 0;
    u8 short_ = 0;
    if (CanAffordPurchase(&price, &short_)) m_MapPrompt = 1;
    map->RequestStoreHand(pad);
  }
  const u32 slot = ControllerSlot();
  // Without a dashboard only the slot range is checked, and a guest cannot be told apart.
  const bool validSlot = g_PlatformDashboard
                             ? g_PlatformDashboard->IsValidPlayerSlot(slot) && !g_PlatformDashboard->IsGuestSlot(slot)
                             : slot < 4;
  // Trading also needs a second human player in the game.
  if (FindTradingPostAt(m_CurX, m_CurY) >= 0 && validSlot && game->CountHumanPlayers() >= 2) m_MapPrompt = 1;
}

void LivePlayerNode::UpdateInteractPrompt() {
  m_InteractPrompt = 0;
  // The prompt is offered only with nothing held. The tests after this stop at the first that
  // succeeds.
  if (GetHoldKind() != 0) return;
  u32 cell = 0;
  if (FindLedgeInFront() || FindDirectionalTile() || FindWaterLedge() || FindWeightBlockInFront(&cell) ||
      FindRockInFront(nullptr) || FindBoatInFront(nullptr))
    m_InteractPrompt = 1;
}

// ---- others -------------------------------------------------------------------------------------

void LivePlayerNode::PlayFootsteps() {
  const MapNode* map = m_Context.map;
  f32& countdown = m_CtrlFlags.footstepCountdown;
  // Counts down once per call in every state, so a step sound's delay keeps running after the walk
  // ends.
  if (countdown > 0) --countdown;
  if (m_State == PS_Walk) {
    if (countdown > 0 || !map) return;
    const u32 frame = ClipFrame();
    // The clip has two footfalls, each two frames long. The countdown of 12 set on the first of a
    // pair keeps the second from sounding again.
    if (frame != 4 && frame != 5 && frame != 15 && frame != 16) return;
    // Looks just below the feet, since the feet themselves can still be in the cell above the
    // floor. Floors other than the two below make no sound here.
    const u8 under = map->GetBlock(i32(m_CurX), i32(m_CurY + 0.1f));
    if (under == 13) {
      Sound(kSfxStepBlock13);
      countdown = 12;
    } else if (under == 21) {
      Sound(kSfxStepTar);
      countdown = 12;
    }
  } else if (m_State == PS_TarSlide || m_State == PS_TarSlide2) {
    if (countdown > 0) return;
    Sound(kSfxTarSlide);
    countdown = f32(m_Context.game ? m_Context.game->RandInt(12, 18) : 12);
  }
}

// Spawns the head bump effect and puts its strength in the state message. The timer is set here
// but not counted down, and it blocks further bumps while it runs.
void LivePlayerNode::CheckHeadBump(f32 verticalSpeed) {
  const MapNode* map = m_Context.map;
  if (!map || !m_PadFlags[2] || m_CtrlFlags.headBumpTimer > 0) return;
  if (m_State == PS_ClimbAnim2 || m_State == PS_ClimbAnim3) return;
  const i32 row = i32(m_CurY - 1.2f), c = i32(m_CurX);
  auto icy = [map, row](i32 column) {
    const u8 block = map->GetBlock(column, row);
    return block == 61 || block == 62;
  };
  // Under blocks 61 and 62, the ones FindDirectionalTile looks for overhead, the bump is silent
  // and only a short timer is set. A neighbouring column counts when the centre is within 0.15 of
  // it.
  if (icy(c) || (Frac(m_CurX) < 0.15f && icy(c - 1)) || (Frac(m_CurX) > 0.85f && icy(c + 1))) {
    m_CtrlFlags.headBumpTimer = 10;
    return;
  }
  u32 kind = 0;
  // Jumping or rising fast gives kind 1, a slower rise kind 2. A speed of -0.2 is 1 and -0.08 is
  // 2, while -0.02 without jump pressed gives nothing and leaves the timer unset.
  if (IsActionPressed(kActionJump) || verticalSpeed < -0.12f)
    kind = 1;
  else if (verticalSpeed < -0.04f)
    kind = 2;
  if (!kind) return;
  m_CtrlFlags.headBumpTimer = 20;
  SpawnEffect(Effect::HitHead, m_CurX, m_CurY, 0, 0, kind);
  // Replaces only the bump bits; the other effects in the byte are kept.
  m_StateMsg.m_Effects = u8((m_StateMsg.m_Effects & ~psm::kBumpMask) | (kind << psm::kBumpShift));
}

void LivePlayerNode::TryGrabSouls() {
  GameNode* game = m_Context.game;
  if (!game || IsDown() || IsOutOfPlay() || IsOutOfPlayState()) return;
  u32 cursor = 0;
  GameObjNode* soul = nullptr;
  while (game->NextObject(&cursor, &soul, kSoulNodeType) == 0) {
    if (SoulIsTaken(soul)) continue;
    Box box;
    // A soul must report category bit 4 to be grabbed.
    if (!(BoxOf(soul, &box) & 0x4)) continue;
    if (!Box{m_CurX - 0.2f, m_CurX + 0.2f, m_CurY - 0.8f, m_CurY - 0.1f}.Overlaps(box.x0, box.x1, box.y0, box.y1))
      continue;
    const u32 owner = SoulOwner(soul);
    LivePlayerNode* ownerPlayer = AsPlayer(game->FindObjectById(owner));
    // Takes the player's own soul or one from another team. A teammate's soul is left alone, and
    // so is one whose owner can no longer be found. The sweep goes on, so several can be grabbed
    // in one call.
    if (owner == Id() || (ownerPlayer && ownerPlayer->GetTeam() != GetTeam()))
      soul->OnEvent(EV_SOUL_GRAB, EventParam(this));
  }
}

LivePlayerNode* LivePlayerNode::FindPlayerBelow(f32 x0, f32 x1, f32 y, f32 dy) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  // Stretches the span by four steps of horizontal motion on the side the player is heading for.
  // With a left edge of 4.75 and a speed of -0.1 it begins at 4.35.
  if (m_VelX > 0)
    x1 += m_VelX * 4;
  else
    x0 += m_VelX * 4;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->m_IsLocal || !player->CanBeHit()) continue;
    Box box;
    if (!(BoxOf(player, &box) & 1)) continue;
    if (!(box.x0 < x1 && box.x1 > x0)) continue;
    const f32 point = y + dy;
    // The moved point may be up to 0.1 above the other player's top, so a landing counts slightly
    // before contact, but it must not have passed the bottom of the box.
    if (box.y0 - 0.1f < point && point < box.y1) return player;
  }
  return nullptr;
}

bool LivePlayerNode::IsTeammateNear() {
  GameNode* game = m_Context.game;
  if (!game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() != GetTeam() || !other->CanBeHit()) continue;
    Box box;
    BoxOf(other, &box);
    if (Box{m_CurX - 2.5f, m_CurX + 2.5f, m_CurY - 1.5f, m_CurY + 0.5f}.Overlaps(box.x0, box.x1, box.y0, box.y1))
      return true;
  }
  return false;
}

bool LivePlayerNode::IsTeammateAhead() {
  GameNode* game = m_Context.game;
  if (!game) return false;
  // Starts at the player's own centre and runs five tiles forward, where IsTeammateNear looks 2.5
  // tiles to both sides.
  const Box ahead = IsFacingRight() ? Box{m_CurX, m_CurX + 5.0f, m_CurY - 1.5f, m_CurY + 0.5f}
                                    : Box{m_CurX - 5.0f, m_CurX, m_CurY - 1.5f, m_CurY + 0.5f};
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() != GetTeam() || !other->CanBeHit()) continue;
    Box box;
    BoxOf(other, &box);
    if (ahead.Overlaps(box.x0, box.x1, box.y0, box.y1)) return true;
  }
  return false;
}

bool LivePlayerNode::FindBiter() {
  GameNode* game = m_Context.game;
  if (!game) return false;
  u32 cursor = 0;
  GameObjNode* monster = nullptr;
  while (game->NextObject(&cursor, &monster, kAIMonsterNodeType) == 0) {
    u32 bite[6] = {};
    // A monster counts when slot 0 of its bite state is not zero and slot 5 holds this player's
    // id. m_BiteId is written only then, so after a false return it keeps its earlier value.
    if (BiteState(monster, bite) && bite[0] != 0 && bite[5] == Id()) {
      m_BiteId = monster->NetId();
      return true;
    }
  }
  return false;
}

// Returns 0 when the grenade has no effect on the player or was struck back, 2 when a fan in the
// wall stance meets it from the front, and 1 otherwise.
u32 LivePlayerNode::ReactToGrenade(GameObjNode* grenade, u32 directionFlags) {
  if (IsDown() || IsTeleporting() || !CanBeHit()) return 0;
  if (IsInWallStance() && GetWeapon() == kWeaponFan &&
      ((IsFacingRight() && (directionFlags & 4)) || (!IsFacingRight() && (directionFlags & 8))))
    return 2;
  if (!grenade) return 1;
  f32 gx, gy;
  ObjectCentre(grenade, &gx, &gy);
  const bool inFront = IsFacingRight() ? gx > m_CurX : gx < m_CurX;
  const u32 frame = ClipFrame();
  // Low means no higher than half a tile above the feet. The slide and the trip kick cannot reach
  // a grenade above that.
  const bool low = !(gy < m_CurY - 0.5f);
  int event = -1;
  switch (m_State) {
    case PS_Slider:
      if (low) event = EV_KNOCK;
      break;
    case PS_UpperCut:
      // Each attack strikes only during part of its clip; outside those frames the grenade is
      // treated as if there were no attack.
      if (frame >= 9 && frame <= 21) event = EV_MELEE_2;
      break;
    case PS_TripKick:
      if (frame >= 6 && frame <= 12 && low) event = EV_MELEE_3;
      break;
    case PS_FlyingSmash:
      if (frame >= 4 && frame <= 15) event = EV_MELEE_4;
      break;
    case PS_UpAttack:
      if ((directionFlags & 2) && frame >= 4) event = EV_MELEE_5;
      break;
    default:
      break;
  }
  // An attack in its active frames still fails against a grenade behind the player or exactly
  // level with the centre, and the answer is then 1.
  if (event >= 0 && inFront) {
    grenade->OnEvent(event, EventParam(this));
    return 0;
  }
  return 1;
}

u32 LivePlayerNode::ReactToForceball(u32 directionFlags) const {
  if (IsDown() || IsTeleporting() || !CanBeHit()) return 0;
  if (!IsInWallStance()) return 1;
  // In the wall stance a ball met from the front gives 2 with a fan and 0 with any other weapon.
  // ReactToGrenade differs here, since its stance counts only with the fan.
  if ((IsFacingRight() && (directionFlags & 4)) || (!IsFacingRight() && (directionFlags & 8)))
    return GetWeapon() == kWeaponFan ? 2 : 0;
  return 1;
}

void LivePlayerNode::SpawnZapFX(f32 x, f32 y) {
  SpawnEffect(Effect::Zap, x, y);
  PlayPositionalSfx(x, y, kSfxZap, m_Context.camera, m_Context.map, false);
}

void LivePlayerNode::ReleasePaperAirplanes() {
  GameNode* game = m_Context.game;
  // The host crashes this player's airplanes directly. Any other machine only raises a flag in its
  // state message.
  if (IsHost()) {
    u32 cursor = 0;
    GameObjNode* airplane = nullptr;
    while (game && game->NextObject(&cursor, &airplane, kPaperAirplaneNodeType) == 0)
      if (ObjectOwnerId(airplane) == Id()) CrashPaperAirplane(airplane);
  } else {
    m_StateMsg.m_Status |= psm::kAirplaneRecall;
  }
  // Cleared on both paths, whether or not an airplane was found.
  m_WeaponFlags[0] = 0;
}
