// The bot's goal machine: choosing a goal by game mode, the King roles, threats and their escapes,
// the goals that walk somewhere, and one frame of the current goal. The fights are in
// BadGuyFights.cpp, the ball, crown and horse goals in BadGuyModes.cpp.
#include <cmath>

#include "Core/Log.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/AI/PathHazards.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

// Raised by the kGoalShoot case of RunGoal in the same frame that latches X.
u8 g_BallShotFlag = 0;

namespace {

// One bot's claim on a role. The table is shared by all bots, which is how GetKingRole can balance
// them against each other; an id of kNoId marks a free slot.
struct RoleEntry {
  u32 id;
  u32 role;
};
RoleEntry g_RoleTable[BadGuyNode::kRoleEntries] = {
    {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0},
    {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};

// The goal tables are weighted by repetition: one entry is drawn evenly, so here goal 4 comes up 6
// times in 13, goal 17 four times, goal 5 twice and goal 16 once. The values are raw goal numbers
// and must follow any renumbering of the goals.
constexpr u8 kKingTable[] = {4, 4, 4, 4, 4, 4, 5, 5, 17, 17, 16, 17, 17};
constexpr u8 kGoldTable[] = {2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 5, 5, 16, 16, 16, 17, 17, 17, 17, 17, 17, 8};
constexpr u8 kSoulTable[] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 16, 16, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
constexpr u8 kSoulCarryTable[] = {6,  6,  6,  6,  6,  6,  6,  14, 14, 14, 14, 14, 14, 14, 14,
                                  14, 16, 16, 16, 16, 5,  5,  5,  5,  5,  5,  5,  5,  5,  5};
// ChooseGoal passes 13, 25, 26 and 30 as literal moduli. Adding or removing an entry stops the
// build here until those numbers are brought into line.
static_assert(sizeof(kKingTable) == 13 && sizeof(kGoldTable) == 25 && sizeof(kSoulTable) == 26 &&
              sizeof(kSoulCarryTable) == 30);

// The two ranges are kept apart because the escapes differ: EscapeThreat ends in a jump for the
// low one, but has no button to fall back on for the high one.
bool IsBeamLow(u8 b) { return b >= 207 && b <= 214; }
bool IsBeamHigh(u8 b) { return b >= 215 && b <= 222; }

}  // namespace

// Nothing else frees a slot, so until this runs the ids of earlier players stay in the table and
// keep counting in GetKingRole.
void BadGuyNode::ResetRoleTable() {
  for (RoleEntry& e : g_RoleTable) e = {kNoId, 0};
}

// An id without an entry gives 0, the same value GetKingRole uses for a bot that has no role yet.
u32 BadGuyNode::RoleOf(u32 playerId) {
  for (const RoleEntry& e : g_RoleTable)
    if (e.id == playerId) return e.role;
  return 0;
}

// Without a game the first entry is taken. A modulo larger than the table would turn the surplus
// draws into kGoalChoose, which just means choosing again on the next frame.
u32 BadGuyNode::TableGoal(const u8* table, u32 count, u32 modulo) {
  GameNode* game = GetGame();
  const u32 pick = game ? game->Rand() % modulo : 0;
  return pick < count ? u32(table[pick]) : u32(kGoalChoose);
}

// ---- choosing ------------------------------------------------------------------------------------

void BadGuyNode::ChooseGoal() {
  m_PrevGoal = m_Goal;
  // Taken before Reset drops the path: with 12 nodes and the bot at node 9, 3 are left. The test
  // also stops the unsigned subtraction from wrapping when the path is already used up.
  m_NodesLeft = m_NodeCount > m_CurNode ? m_NodeCount - m_CurNode : 0;
  const bool hadPath = m_NodeCount != 0;
  const PathNode firstDropped = hadPath ? m_Path[0] : PathNode{};
  PathFollower::Reset();
  m_TargetPlayer = m_TargetCoin = m_TargetHorse = kNoId;
  m_Deliver = 0;
  // Set before anything can return early. Whichever way this method leaves without a choice,
  // RunGoal finds kGoalChoose and calls it again on the next frame.
  m_Goal = kGoalChoose;
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (!game || !map) return;

  // On a boat no goal is chosen: the bot jumps towards the first node of the path it has just
  // dropped, or to the left without one, and marks its present cell as one to avoid.
  if (IsOnBoatBit()) {
    if (hadPath && m_CurX < f32(firstDropped.column))
      m_Latch[kRight] = 1;
    else
      m_Latch[kLeft] = 1;
    m_Latch[kA] = 1;
    AddAvoidCell(i32(m_CurX), i32(m_CurY), map);
    m_PadReplay = 20;
    return;
  }

  // A threat already recorded is acted on directly; otherwise the surroundings are scanned now.
  // When no escape can be made, the normal choice by game mode follows.
  if (m_Threat != kThreatNone) {
    if (EscapeThreat()) return;
  } else if (CheckIncomingProjectiles() && EscapeThreat()) {
    return;
  }

  switch (map->GetGameMode()) {
    case kGameModeStory:
    case kGameModeChallenge:
      (void)game->Rand();  // both entries of the table are the exit
      m_Goal = kGoalExit;
      break;
    case kGameModeColour:
      m_Goal = GetKingRole() == kRoleHold ? kGoalHoldGround : TableGoal(kKingTable, sizeof kKingTable, 13);
      break;
    case kGameModeGold: {
      u32 k = GetGold() & 0xFFFF;
      if (k > 10) k = 10;
      // The more gold the bot holds, the more often it heads for the safe. With none the draw
      // cannot fall below 0, so the table is used every time; amounts above 10 count as 10.
      m_Goal = i32(k) <= game->RandInt(0, 10) ? TableGoal(kGoldTable, sizeof kGoldTable, 25) : kGoalSafe;
      break;
    }
    case kGameModeSoul:
      m_Goal = GetCarriedCount() > 0 ? TableGoal(kSoulCarryTable, sizeof kSoulCarryTable, 30)
                                     : TableGoal(kSoulTable, sizeof kSoulTable, 26);
      break;
    case kGameModeKing:
      ChooseClassGoal();
      break;
    case kGameModeHorse:
      ChooseHorseGoal();
      break;
    case kGameModeBall:
      ChooseBallGoal();
      break;
    default:
      // PickAttackTarget sets the goal itself when it succeeds. If both calls fail the goal stays
      // kGoalChoose, and the raised failure count gives the next attempt a wider search.
      if (!PickAttackTarget() && ApproachEnemy()) {
        m_Goal = kGoalApproach;
        GoToGoal();
      }
      break;
  }
}

// Keeps hunters and holders about equal in number. A bot counts the others, keeps its role as long
// as somebody has the opposite one, and otherwise joins the smaller side: with two holders and one
// hunter among the others, a newcomer hunts. Equal sides are settled by a coin toss.
u32 BadGuyNode::GetKingRole() {
  const u32 me = Id();
  i32 own = -1;
  u32 hunters = 0, holders = 0;
  for (u32 i = 0; i < kRoleEntries; ++i) {
    if (g_RoleTable[i].id == me) {
      own = i32(i);
      continue;
    }
    if (g_RoleTable[i].id == kNoId) continue;
    if (g_RoleTable[i].role == kRoleHunt) ++hunters;
    if (g_RoleTable[i].role == kRoleHold) ++holders;
  }
  const u32 current = own >= 0 ? g_RoleTable[own].role : 0;
  if (current == kRoleHold && hunters > 0) return kRoleHold;
  if (current == kRoleHunt && holders > 0) return kRoleHunt;
  u32 role;
  if (holders > hunters)
    role = kRoleHunt;
  else if (hunters > holders)
    role = kRoleHold;
  else
    role = (GetGame() && GetGame()->RandBool()) ? kRoleHunt : kRoleHold;
  // A new bot takes the first free slot. With the table full the role is still returned but not
  // remembered, so the next call works it out again.
  if (own < 0)
    for (u32 i = 0; i < kRoleEntries && own < 0; ++i)
      if (g_RoleTable[i].id == kNoId) own = i32(i);
  if (own >= 0) g_RoleTable[own] = {me, role};
  return role;
}

// ---- threats -------------------------------------------------------------------------------------

bool BadGuyNode::CheckIncomingProjectiles() {
  // Every scan starts clean and restarts the countdown, so a threat from an earlier scan cannot
  // linger.
  m_Threat = kThreatNone;
  m_ThreatCountdown = kThreatCheckFrames;
  MapNode* map = GetMap();
  GameNode* game = GetGame();
  if (!map || !game) return false;
  const f32 x = m_CurX, y = m_CurY;
  const u8 here = map->GetBlock(i32(x), i32(y - 0.3f));
  if (IsBeamLow(here))
    m_Threat = kThreatBeamCell;
  else if (IsBeamHigh(here))
    m_Threat = kThreatBeamCellHigh;
  else if (!IsOnGround() && IsBeamLow(map->GetBlock(i32(x), i32(y + 0.7f))))
    m_Threat = kThreatBeamBelow;
  // Beams in the map come first; the objects are scanned only when the bot's own cells are clear
  // of them.
  if (m_Threat != kThreatNone) return true;

  const bool ground = IsOnGround();
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  // Stops at the first threat found in object order, which need not be the nearest one.
  while (m_Threat == kThreatNone && game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    const u8 type = object->GetType();
    switch (type) {
      case kBulletNodeType: case kFrisbeeNodeType: case kGrenadeNodeType: case kBoomerangNodeType:
      case kDodgeballNodeType: case kFireballNodeType: case kIceballNodeType: case kForceballNodeType:
      case kDartNodeType: case kPaperAirplaneNodeType: case kMissileNodeType: {
        const f32 reach = type == kMissileNodeType ? 1.0f : 1.5f;
        f32 hx = 0, hy = 0;
        u32 side = 0;
        if (projectile::PredictObjectHit(object, x, y, reach, &hx, &hy, &side)) {
          m_Threat = kThreatProjectile;
          m_ThreatX = hx, m_ThreatY = hy, m_ThreatDirection = side;
        }
        break;
      }
      case kAISawbladeNodeType: {
        f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        object->GetBounds(&x0, &x1, &y0, &y1, true);
        const u32 flags = SawBladeFlags(object);
        const bool right = (flags & 1) != 0, running = (flags & 2) != 0;
        // This flag selects the floor saw, with a wide and low danger box; the other kind gets a
        // narrower box reaching 1.6 above the bot. On the ground both boxes end just under the
        // feet, so saws below the floor are ignored.
        if (flags & 4) {
          const f32 bx0 = x - 1.4f, bx1 = x + 1.4f, by0 = y - 0.6f, by1 = ground ? y + 0.05f : y + 0.6f;
          if (!(x0 < bx1 && x1 > bx0 && y0 < by1 && y1 > by0)) break;
          // Only a saw coming towards the bot counts: one wholly on the left must be running
          // right, and the reverse on the other side.
          if (x1 < x - 0.4f && right) m_Threat = kThreatFloorSawLeft;
          else if (x0 > x + 0.4f && !right) m_Threat = kThreatFloorSawRight;
        } else {
          const f32 bx0 = x - 0.9f, bx1 = x + 0.9f, by0 = y - 1.6f, by1 = ground ? y + 0.05f : y + 0.4f;
          if (!(x0 < bx1 && x1 > bx0 && y0 < by1 && y1 > by0)) break;
          const bool moving = (m_StateMsg.m_Look & psm::kMoving) != 0;
          if (x < x0) {
            // A saw already running away is no threat.
            if (running && right) break;
            // A standing bot has to flee, but a moving one that faces the saw just presses X. That
            // records no threat, so the scan carries on with the remaining objects.
            if (!moving) m_Threat = kThreatHangingSawRight;
            else if (IsFacingRight()) m_Latch[kX] = 1;
          } else if (x > x1) {
            if (running && !right) break;
            if (!moving) m_Threat = kThreatHangingSawLeft;
            else if (!IsFacingRight()) m_Latch[kX] = 1;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return m_Threat != kThreatNone;
}

// True means the escape has taken over this frame and ChooseGoal must stop. The threat is cleared
// before it is acted on, so each one gets a single response and a later scan has to find it again.
bool BadGuyNode::EscapeThreat() {
  const u32 threat = m_Threat;
  m_Threat = kThreatNone;
  switch (threat) {
    case kThreatProjectile:
      if (m_CurX > m_ThreatX && m_ThreatDirection == 8) {
        if (!PathAway(8, 1, 10)) Jump();
      } else if (m_CurX <= m_ThreatX && m_ThreatDirection == 4) {
        if (!PathAway(4, 1, 10)) Jump();
      } else if (m_CurY <= m_ThreatY) {
        Jump();
      } else {
        m_Latch[kDown] = 1;
      }
      return true;
    case kThreatFloorSawLeft:
      // Tries the longer escape first, then a shorter one in the other direction, and presses a
      // plain direction button only when neither path exists.
      if (!PathAway(4, 3, 10) && !PathAway(8, 2, 10)) PressRight();
      return true;
    case kThreatFloorSawRight:
      if (!PathAway(8, 3, 10) && !PathAway(4, 2, 10)) PressLeft();
      return true;
    case kThreatBeamCell:
      if (!PathAway(1, 2, 10) && !PathAway(2, 1, 10)) Jump();
      return true;
    case kThreatBeamCellHigh:
      // The half of the cell the bot stands in decides which direction is tried first: x = 7.3
      // starts with 4, x = 7.8 with 8. If neither gives a path the result is false, and ChooseGoal
      // goes on to pick an ordinary goal.
      if (m_CurX - std::floor(m_CurX) < 0.5f) return PathAway(4, 1, 10) || PathAway(8, 1, 10);
      return PathAway(8, 1, 10) || PathAway(4, 1, 10);
    case kThreatBeamBelow:
      return PathAway(1, 2, 10);
    default:
      return false;
  }
}

// ---- goals that walk somewhere -------------------------------------------------------------------

LivePlayerNode* BadGuyNode::FindNearestEnemy() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (!game || !map) return nullptr;
  const u32 mode = map->GetGameMode();
  // In King mode only enemies on special ground count, until 16 failures have piled up. A bot that
  // stands on a class block itself keeps the filter whatever the count.
  const bool kingFilter = mode == kGameModeKing && (m_Failures < 16 || StandsOnClassBlock());
  const f32 range = 6.0f + 4.0f * f32(m_Failures);
  // Distances are compared squared, which saves the root. No failures give a radius of 6, so 36;
  // three failures give 18, so 324.
  f32 best = range * range;
  LivePlayerNode* found = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() == GetTeam() || !other->CanBeHit()) continue;
    if (mode == kGameModeSoul && !other->HasOwnSoul()) continue;
    if (kingFilter && !other->IsOnSpecialGround()) continue;
    f32 ox = 0, oy = 0;
    other->GetPosition(&ox, &oy);
    const f32 d = (ox - m_CurX) * (ox - m_CurX) + (oy - m_CurY) * (oy - m_CurY);
    if (d < best) best = d, found = other;
  }
  if (found)
    m_TargetPlayer = found->Id();
  else
    ++m_Failures;
  return found;
}

bool BadGuyNode::ApproachEnemy() {
  LivePlayerNode* enemy = FindNearestEnemy();
  if (!enemy) return false;
  f32 ex = 0, ey = 0;
  enemy->GetPosition(&ex, &ey);
  // An enemy less than one column away gets a small random sideways shift, so the path does not
  // simply end where the bot already stands.
  if (std::fabs(ex - m_CurX) < 1.0f && GetGame()) ex += f32(GetGame()->RandInt(-1, 1));
  return PathToPoint(ex, ey, 64, 0);
}

bool BadGuyNode::GoldGoal() {
  GameNode* game = GetGame();
  GameObjNode* best = nullptr;
  // A squared distance: coins further than about 31 cells away are passed over.
  f32 bestD = 1000.0f, bx = 0, by = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kGoldCoinNodeType) == 0) {
    if (!IsCollectable(object)) continue;
    f32 cx = 0, cy = 0;
    ObjectFeet(object, &cx, &cy);
    const f32 d = (cx - m_CurX) * (cx - m_CurX) + (cy - m_CurY) * (cy - m_CurY);
    if (d < bestD) bestD = d, best = object, bx = cx, by = cy;
  }
  if (best) {
    m_TargetCoin = best->NetId();
    return PathToPoint(bx, by, 32, 0);
  }
  // With no coin in range the first floater found will do, whatever its distance.
  cursor = 0;
  if (game->NextObject(&cursor, &object, kGoldFloaterNodeType) == 0) {
    ObjectFeet(object, &bx, &by);
    return PathToPoint(bx, by, 32, 0);
  }
  ++m_Failures;
  return false;
}

bool BadGuyNode::SafeGoal() {
  GameNode* game = GetGame();
  u32 cursor = 0;
  GameObjNode* safe = nullptr;
  if (game->NextObject(&cursor, &safe, kGoldSafeNodeType) != 0) return false;
  f32 sx = 0, sy = 0;
  ObjectFeet(safe, &sx, &sy);
  return PathToPoint(sx, sy, 32, 0);
}

bool BadGuyNode::ChaseGoal() {
  LivePlayerNode* enemy = FindNearestEnemy();
  if (!enemy) return false;
  f32 ex = 0, ey = 0;
  enemy->GetPosition(&ex, &ey);
  // One cell above the enemy's position, as y grows downward.
  return PathToPoint(ex, ey - 1.0f, 64, 0);
}

bool BadGuyNode::EnemySoulGoal() {
  GameNode* game = GetGame();
  const f32 range = 16.0f + 4.0f * f32(m_Failures);
  f32 best = range;
  GameObjNode* found = nullptr;
  f32 fx = 0, fy = 0;
  u32 cursor = 0;
  GameObjNode* soul = nullptr;
  while (game->NextObject(&cursor, &soul, kSoulNodeType) == 0) {
    const u32 flags = ObjectFlags(soul);
    // The flags pack two fields: bits 1 and 2 hold a state and bits 3 to 5 a team. Flags of 24
    // read as state 0, team 3. Souls in state 2, those of the bot's own team and the bot's own
    // soul are skipped.
    if (((flags >> 1) & 3) == 2 || ((flags >> 3) & 7) == GetTeam() || SoulOwner(soul) == Id()) continue;
    f32 sx = 0, sy = 0;
    ObjectFeet(soul, &sx, &sy);
    const f32 d = (sx - m_CurX) * (sx - m_CurX) + (sy - m_CurY) * (sy - m_CurY);
    if (d < best) best = d, found = soul, fx = sx, fy = sy;
  }
  if (!found) {
    ++m_Failures;
    return false;
  }
  return PathToPoint(fx, fy, 32, 0);
}

bool BadGuyNode::OwnSoulGoal() {
  GameNode* game = GetGame();
  u32 cursor = 0;
  GameObjNode* soul = nullptr;
  while (game->NextObject(&cursor, &soul, kSoulNodeType) == 0) {
    if (SoulOwner(soul) != Id()) continue;
    const u32 soulId = soul->NetId();
    // A free soul is walked to directly. A taken one is followed through its carrier, found by a
    // second player scan that needs its own cursor so the outer soul scan keeps its place.
    if (!SoulIsTaken(soul)) {
      f32 sx = 0, sy = 0;
      ObjectFeet(soul, &sx, &sy);
      return PathToPoint(sx, sy, 32, 0);
    }
    u32 pc = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&pc, &object, kLivePlayerNodeType) == 0) {
      auto* other = AsPlayer(object);
      if (!other || other == this || !other->IsCarrying(i32(soulId))) continue;
      f32 ox = 0, oy = 0;
      other->GetPosition(&ox, &oy);
      return PathToPoint(ox, oy - 1.0f, 60, 0);
    }
  }
  ++m_Failures;
  return false;
}

bool BadGuyNode::WanderGoal() {
  GameNode* game = GetGame();
  return PathToPoint(m_CurX + game->RandFloat(-5, 5), m_CurY + game->RandFloat(-5, 5), 8, 0);
}

bool BadGuyNode::ClassBlockGoal() {
  MapNode* map = GetMap();
  // A random one of the first (at most 32) crown cells.
  i32 column = 0, row = 0;
  if (!map->PickRandomCrownBlock(&column, &row)) {
    ++m_Failures;
    return false;
  }
  // A longer search is allowed as failures mount: 64 for the first two tries, 128 from the second
  // failure and 256 from the eighth, so the costly searches run only when cheap ones have not
  // helped.
  const u32 limit = m_Failures < 2 ? 64 : m_Failures < 8 ? 128 : 256;
  // The middle of the column and slightly above the top of the block, where a player standing on
  // it would be.
  return PathToPoint(f32(column) + 0.5f, f32(row) - 0.2f, limit, 1);
}

bool BadGuyNode::ExitGoal() {
  MapNode* map = GetMap();
  f32 ex = 0, ey = 0;
  map->GetExitPosition(&ex, &ey);
  return PathToPoint(ex, ey - 0.5f, 256, 0);
}

bool BadGuyNode::CarryAwayGoal() {
  GameNode* game = GetGame();
  m_AvoidCount = m_AvoidTotal = 0;
  // Top left corner of a 4 by 4 square around the bot. Its cells are not closed below, since the
  // path has to be able to start there.
  const i32 bc = i32(m_CurX - 1), br = i32(m_CurY - 1.5f);
  LivePlayerNode* last = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() == GetTeam() || !IsCarrying(i32(other->Id()))) continue;
    last = other;
    f32 ox = 0, oy = 0;
    other->GetPosition(&ox, &oy);
    // Closes the 2 by 2 cells around each enemy whose id the bot is carrying: one at (10.4, 6.2)
    // closes columns 9 and 10 in rows 4 and 5.
    const i32 c0 = i32(ox - 1), r0 = i32(oy - 1.5f);
    for (i32 c = c0; c <= c0 + 1; ++c)
      for (i32 r = r0; r <= r0 + 1; ++r)
        if (!(c >= bc && c <= bc + 3 && r >= br && r <= br + 3)) AddTempAvoidCell(c, r, kPathMarkClosed);
  }
  f32 lx = 0, ly = 0;
  if (last) last->GetPosition(&lx, &ly);
  // Only the last such enemy decides the direction; the others matter through their closed cells.
  if (!last || !PathAway(m_CurX <= lx ? 4 : 8, 3, 9)) {
    m_AvoidTotal = m_AvoidCount;
    ++m_Failures;
    return false;
  }
  return true;
}

bool BadGuyNode::BallAimGoal() { return PathToPoint(m_AimX, m_AimY, 64, 0); }

// Lays the path for a walking goal and reports whether there is one. It leaves m_Goal alone: on
// true the caller starts walking, on false it chooses again. The helpers use the game and map
// untested, so both must exist, as RunGoal makes sure.
bool BadGuyNode::RunGoalRequest(u32 goal) {
  switch (goal) {
    case kGoalHoldGround: return SearchGoalNear();
    case kGoalGold: return GoldGoal();
    case kGoalSafe: return SafeGoal();
    case kGoalChase: return ChaseGoal();
    case kGoalApproach: return ApproachEnemy();
    case kGoalEnemySoul: return EnemySoulGoal();
    case kGoalOwnSoul: return OwnSoulGoal();
    case kGoalWander: return WanderGoal();
    case kGoalClassBlock: return ClassBlockGoal();
    case kGoalExit: return ExitGoal();
    case kGoalCarryAway: return CarryAwayGoal();
    case kGoalBallLaunch:
    case kGoalBallShot: return GetHoldKind() == 4 && BallAimGoal();
    case kGoalBall: {
      GameObjNode* ball = nullptr;
      if (!BallIsFree(&ball)) return false;
      f32 bx = 0, by = 0;
      ObjectFeet(ball, &bx, &by);
      return PathToPoint(bx, by, 16, 0);
    }
    default: return false;
  }
}

// ---- throws and the raw-29 press -----------------------------------------------------------------

void BadGuyNode::ThrowGoal() {
  GameNode* game = GetGame();
  if (m_BCoolDown == 0) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      auto* other = AsPlayer(object);
      if (!other || other == this || other->GetTeam() == GetTeam()) continue;
      f32 ox = 0, oy = 0;
      other->GetPosition(&ox, &oy);
      // A target must be within 8 columns and between 2 above and just under 0.5 below the bot.
      // The first enemy that fits is taken, and the throw itself starts on the next frame through
      // FaceAndPress.
      if (std::fabs(ox - m_CurX) > 8 || !(m_CurY - 2 <= oy && oy < m_CurY + 0.5f)) continue;
      m_Goal = ox <= m_CurX ? kGoalThrowLeft : kGoalThrowRight;
      m_Failures = 0;
      return;
    }
  }
  ++m_Failures;
  ChooseGoal();
}

void BadGuyNode::FaceAndPress(bool left, u32 latch, u32* coolDown) {
  // Equal values mean the bot faces the wrong way. It then only turns, and because the goal is
  // unchanged the next frame comes back here to press the button.
  if (IsFacingRight() == left) {
    m_Latch[left ? kLeft : kRight] = 1;
    return;
  }
  // Pressed once; the cool-down of 50 to 149 then keeps the same goal from being picked up again
  // straight away.
  m_Latch[latch] = 1;
  *coolDown = 50 + (GetGame() ? GetGame()->Rand() % 100 : 0);
  ChooseGoal();
}

void BadGuyNode::Raw29Goal() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (m_Raw29CoolDown == 0) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      auto* other = AsPlayer(object);
      if (!other || other == this || other->GetTeam() == GetTeam()) continue;
      f32 ox = 0, oy = 0;
      other->GetPosition(&ox, &oy);
      // Needs the enemy at nearly the same height and a free row between the two, tested half a
      // cell above the bot's position.
      if (std::fabs(oy - m_CurY) > 0.5f || !map->IsRowSpanFree(i32(m_CurY - 0.5f), i32(m_CurX), i32(ox))) continue;
      m_Goal = ox <= m_CurX ? kGoalRaw29Left : kGoalRaw29Right;
      m_Failures = 0;
      return;
    }
  }
  ChooseGoal();
}

// ---- one frame of the current goal ---------------------------------------------------------------

void BadGuyNode::RunGoal() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (!game || !map) return;
  switch (m_Goal) {
    case kGoalChoose:
      ChooseGoal();
      break;
    case kGoalApproach:
      // A fight is tried before every new approach, so a bot that has come close enough attacks
      // instead of planning another path.
      if (PickAttackTarget()) break;
      if (ApproachEnemy()) GoToGoal();
      else ChooseGoal();
      break;
    case kGoalHoldGround: case kGoalGold: case kGoalChase: case kGoalEnemySoul: case kGoalOwnSoul:
    case kGoalWander: case kGoalClassBlock: case kGoalExit:
      // The shared pattern for walking goals: request a path, then follow it, or choose again when
      // there is none.
      if (RunGoalRequest(m_Goal)) GoToGoal();
      else ChooseGoal();
      break;
    case kGoalSafe: {
      u32 cursor = 0;
      GameObjNode* safe = nullptr;
      if (game->NextObject(&cursor, &safe, kGoldSafeNodeType) == 0 && SafeGoal()) GoToGoal();
      else ChooseGoal();
      break;
    }
    case kGoalBall: {
      GameObjNode* ball = nullptr;
      if (!BallIsFree(&ball)) {
        ChooseGoal();
        break;
      }
      f32 bx = 0, by = 0;
      ObjectCentre(ball, &bx, &by);
      // Close enough to play the ball: within 2.5 columns, with the ball less than 1 below and
      // less than 3 above. Interception starts in this same frame, and kGoalBallChase repeats the
      // test while walking.
      if (std::fabs(m_CurX - bx) < 2.5f && m_CurY - by > -1 && m_CurY - by < 3) {
        m_Goal = kGoalIntercept;
        Intercept();
      } else if (RunGoalRequest(kGoalBall)) {
        // The walk runs as kGoalBallChase, while m_PathGoal records the goal the path was laid
        // for.
        m_PathGoal = kGoalBall;
        m_Goal = kGoalBallChase;
        m_Failures = 0;
        FollowPath();
      } else {
        ChooseGoal();
      }
      break;
    }
    case kGoalHorse:
      if (IsMounted()) MountedHorseGoal();
      else if (!SeekHorse(false)) ChooseGoal();
      break;
    case kGoalDeliverHorse:
      // Has to be set again here because ChooseGoal clears it with every new choice.
      m_Deliver = 1;
      if (IsMounted()) MountedHorseGoal();
      else if (!SeekHorse(true)) ChooseGoal();
      break;
    case kGoalStable:
      StableGoal();
      break;
    case kGoalCarryAway:
      if (!CarryAwayGoal()) ChooseGoal();
      break;
    case kGoalThrow:
      ThrowGoal();
      break;
    case kGoalAttack:
      // Success needs no further step, since the pick has already switched the goal to a fight or
      // a soul chase.
      if (!PickAttackTarget()) ChooseGoal();
      break;
    case kGoalThrowLeft:
    case kGoalThrowRight:
      FaceAndPress(m_Goal == kGoalThrowLeft, kB, &m_BCoolDown);
      break;
    case kGoalFight:
      FightTarget();
      break;
    case kGoalSoulChase:
      SoulChase();
      break;
    case kGoalCounterSmash:
      CounterSmash();
      break;
    case kGoalKarate: case kGoalSlide: case kGoalUppercut: case kGoalTripKick: case kGoalFlyingSmash:
    case kGoalShove: case kGoalUpAttack: case kGoalMoveApproach:
      RunMove();
      break;
    case kGoalIntercept:
      Intercept();
      break;
    case kGoalShoot:
      m_Latch[kX] = 1;
      g_BallShotFlag = 1;
      ChooseGoal();
      break;
    case kGoalBallLaunch:
    case kGoalBallShot:
      if (RunGoalRequest(m_Goal)) GoToGoal();
      else ChooseGoal();
      break;
    case kGoalMount:
      if (IsMounted()) MountedHorseGoal();
      else if (!MountHorseGoal()) ChooseGoal();
      break;
    case kGoalOwnHorse:
      if (!SeekHorse(true)) ChooseGoal();
      break;
    case kGoalRideAbout:
      RideAbout();
      break;
    case kGoalGuard:
      if (m_NodeCount != 0) FollowPath();
      else if (!GuardStable()) ChooseGoal();
      break;
    case kGoalFollow:
      FollowPathToGoal();
      break;
    case kGoalEscape:
      // The escape lasts as long as its path has nodes; an empty path ends it.
      if (m_NodeCount != 0) FollowPath();
      else ChooseGoal();
      break;
    case kGoalBallChase: {
      GameObjNode* ball = nullptr;
      if (!BallIsFree(&ball)) {
        ChooseGoal();
        break;
      }
      f32 bx = 0, by = 0;
      ObjectCentre(ball, &bx, &by);
      if (std::fabs(m_CurX - bx) < 2.5f && m_CurY - by > -1 && m_CurY - by < 3) {
        m_Goal = kGoalIntercept;
        Intercept();
      } else if (m_NodeCount != 0) {
        FollowPath();
      } else {
        ChooseGoal();
      }
      break;
    }
    case kGoalHorseApproach:
      if (IsMounted()) MountedHorseGoal();
      else if (m_NodeCount != 0) FollowPath();
      else if (!SeekHorse(false)) ChooseGoal();
      break;
    case kGoalDeliver: {
      if (!IsMounted()) {
        ChooseGoal();
        break;
      }
      i32 sc = 0, sr = 0;
      FindStable(GetTeam(), &sc, &sr);
      const f32 dx = m_CurX - f32(sc), dy = m_CurY - f32(sr);
      const f32 d = std::sqrt(dx * dx + dy * dy);
      if (m_Deliver && d < 2.0f) m_Latch[kA] = 1;
      // The path comes first. Once it is used up, a bot still 1 or more from the stable goes over
      // to kGoalStable, and one nearer than that has arrived.
      if (m_NodeCount != 0) FollowPath();
      else if (d >= 1.0f) m_Goal = kGoalStable;
      else AtStable();
      break;
    }
    case kGoalGiveUp:
      m_Latch[kY] = 1;
      // Y is latched on every frame until the player has left play; only then does choosing
      // resume.
      if (IsOutOfPlayState()) m_Goal = kGoalChoose;
      break;
    case kGoalRaw29:
      Raw29Goal();
      break;
    case kGoalRaw29Left:
    case kGoalRaw29Right:
      FaceAndPress(m_Goal == kGoalRaw29Left, kRaw29, &m_Raw29CoolDown);
      break;
    default:
      // A goal number without a case of its own falls back to a new choice, so the bot cannot get
      // stuck on it.
      ChooseGoal();
      break;
  }
}
