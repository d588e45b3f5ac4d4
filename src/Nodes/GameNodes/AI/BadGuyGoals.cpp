// The bot's goal machine: choosing a goal by game mode, threats and their escapes, fights and the
// timed attack moves, and the goals of the arena modes (gold, souls, crown blocks, horses, the ball).
#include <cmath>

#include "Core/Log.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/MapData.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/Objects/ProjectileCommon.h"

// Set by a bot that shoots the ball; the ball clears it.
u8 g_BallShotFlag = 0;

namespace {

struct RoleEntry {
  u32 id;
  u32 role;
};
RoleEntry g_RoleTable[BadGuyNode::kRoleEntries] = {
    {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0},
    {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};

constexpr u8 kKingTable[] = {4, 4, 4, 4, 4, 4, 5, 5, 17, 17, 16, 17, 17};
constexpr u8 kGoldTable[] = {2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 5, 5, 16, 16, 16, 17, 17, 17, 17, 17, 17, 8};
constexpr u8 kSoulTable[] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 16, 16, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
constexpr u8 kSoulCarryTable[] = {6,  6,  6,  6,  6,  6,  6,  14, 14, 14, 14, 14, 14, 14, 14,
                                  14, 16, 16, 16, 16, 5,  5,  5,  5,  5,  5,  5,  5,  5,  5};
constexpr u8 kHorseTable[] = {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 5, 5, 16, 16, 17, 17, 17, 17};
static_assert(sizeof(kKingTable) == 13 && sizeof(kGoldTable) == 25 && sizeof(kSoulTable) == 26 &&
              sizeof(kSoulCarryTable) == 30 && sizeof(kHorseTable) == 23);

bool IsBeamLow(u8 b) { return b >= 207 && b <= 214; }
bool IsBeamHigh(u8 b) { return b >= 215 && b <= 222; }
bool IsBadFloorBlock(u8 b) { return b == 11 || b == 12 || b == 47 || b == 48 || (b >= 207 && b <= 222); }
bool IsDangerBlock(u8 b) {
  return b == 53 || b == 54 || (b >= 207 && b <= 209) || (b >= 211 && b <= 213) || (b >= 215 && b <= 217) ||
         (b >= 219 && b <= 222);
}
bool IsGapBlock(u8 b) { return b == 11 || b == 12 || b == 47 || b == 48; }
bool IsArrowBlock(u8 b) { return b >= 188 && b <= 191; }

// Danger over a point: rows 1..rows above, and beside the upper cell on the facing side.
bool DangerAbove(const MapNode* map, f32 x, f32 y, bool facingRight, i32 rows) {
  const i32 c = i32(x), r = i32(y);
  for (i32 k = 1; k <= rows; ++k)
    if (IsDangerBlock(map->GetBlock(c, r - k))) return true;
  return IsDangerBlock(map->GetBlock(c + (facingRight ? 1 : -1), r - rows));
}
bool DangerBeside(const MapNode* map, f32 x, f32 y) {
  const i32 c = i32(x), r = i32(y);
  for (i32 d : {-1, 1})
    if (IsDangerBlock(map->GetBlock(c + d, r)) || IsGapBlock(map->GetBlock(c + d, r + 1))) return true;
  return false;
}

}  // namespace

void BadGuyNode::ResetRoleTable() {
  for (RoleEntry& e : g_RoleTable) e = {kNoId, 0};
}

u32 BadGuyNode::RoleOf(u32 playerId) {
  for (const RoleEntry& e : g_RoleTable)
    if (e.id == playerId) return e.role;
  return 0;
}

u32 BadGuyNode::TableGoal(const u8* table, u32 count, u32 modulo) {
  GameNode* game = GetGame();
  const u32 pick = game ? game->Rand() % modulo : 0;
  return pick < count ? u32(table[pick]) : u32(kGoalChoose);
}

// ---- choosing ------------------------------------------------------------------------------------

void BadGuyNode::ChooseGoal() {
  m_PrevGoal = m_Goal;
  m_NodesLeft = m_NodeCount > m_CurNode ? m_NodeCount - m_CurNode : 0;
  const PathNode firstDropped = m_Path[0];
  const bool hadPath = m_NodeCount != 0;
  PathFollower::Reset();
  m_TargetPlayer = m_TargetCoin = m_TargetHorse = kNoId;
  m_Deliver = 0;
  m_Goal = kGoalChoose;
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (!game || !map) return;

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
      if (!PickAttackTarget() && ApproachEnemy()) {
        m_Goal = kGoalApproach;
        GoToGoal();
      }
      break;
  }
}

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
  if (own < 0)
    for (u32 i = 0; i < kRoleEntries && own < 0; ++i)
      if (g_RoleTable[i].id == kNoId) own = i32(i);
  if (own >= 0) g_RoleTable[own] = {me, role};
  return role;
}

// ---- threats -------------------------------------------------------------------------------------

bool BadGuyNode::CheckIncomingProjectiles() {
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
  if (m_Threat != kThreatNone) return true;

  const bool ground = IsOnGround();
  u32 cursor = 0;
  GameObjNode* object = nullptr;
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
        if (flags & 4) {
          const f32 bx0 = x - 1.4f, bx1 = x + 1.4f, by0 = y - 0.6f, by1 = ground ? y + 0.05f : y + 0.6f;
          if (!(x0 < bx1 && x1 > bx0 && y0 < by1 && y1 > by0)) break;
          if (x1 < x - 0.4f && right) m_Threat = kThreatFloorSawLeft;
          else if (x0 > x + 0.4f && !right) m_Threat = kThreatFloorSawRight;
        } else {
          const f32 bx0 = x - 0.9f, bx1 = x + 0.9f, by0 = y - 1.6f, by1 = ground ? y + 0.05f : y + 0.4f;
          if (!(x0 < bx1 && x1 > bx0 && y0 < by1 && y1 > by0)) break;
          const bool moving = (m_StateMsg.m_Look & psm::kMoving) != 0;
          if (x < x0) {
            if (running && right) break;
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
      if (!PathAway(4, 3, 10) && !PathAway(8, 2, 10)) PressRight();
      return true;
    case kThreatFloorSawRight:
      if (!PathAway(8, 3, 10) && !PathAway(4, 2, 10)) PressLeft();
      return true;
    case kThreatBeamCell:
      if (!PathAway(1, 2, 10) && !PathAway(2, 1, 10)) Jump();
      return true;
    case kThreatBeamCellHigh:
      if (m_CurX - std::floor(m_CurX) < 0.5f) return PathAway(4, 1, 10) || PathAway(8, 1, 10);
      return PathAway(8, 1, 10) || PathAway(4, 1, 10);
    case kThreatBeamBelow:
      return PathAway(1, 2, 10);
    default:
      return false;
  }
}

// ---- fights --------------------------------------------------------------------------------------

bool BadGuyNode::PickAttackTarget() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (!game || !map) return false;
  LivePlayerNode* best = nullptr;
  f32 bestScore = 0, bestX = 0, bestY = 0;
  const bool right = IsFacingRight();
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() == GetTeam() || !other->CanBeHit()) continue;
    f32 ox = 0, oy = 0;
    other->GetPosition(&ox, &oy);
    const f32 dy = oy - m_CurY;
    const f32 f = right ? ox - m_CurX : m_CurX - ox;
    if (!(dy > -1.25f && dy < 1.25f)) continue;
    f32 score = 0;
    if (dy > 0.8f && f > -1.5f && f < 1.5f)
      score = 2 * f * f;
    else if (dy <= -0.25f && f > -2 && f < 2)
      score = 1.5f * f * f;
    else if (dy > -0.25f && dy <= 0.8f && f > -2 && f < 2)
      score = f * f;
    if (score > bestScore) {
      bestScore = score, best = other, bestX = ox, bestY = oy;
    }
  }
  if (!best) {
    ++m_Failures;
    return false;
  }
  const f32 dx = bestX - m_CurX;
  m_Latch[dx > 0 ? kRight : kLeft] = 1;
  m_MoveTimer = i32(10 * std::fabs(dx)) + 9;
  m_TargetPlayer = best->Id();
  m_Goal = kGoalFight;
  if (map->GetGameMode() == kGameModeSoul && (best->GetCarriedCount() > 0 || best->HasOwnSoul()) && game->RandBool()) {
    m_MoveTimer += 30;
    m_Goal = kGoalSoulChase;
  } else if (IsOnGround()) {
    if (std::fabs(dx) < 0.5f && bestY - m_CurY > 0.1f)
      m_MoveTimer += 20;
    else if (bestY < m_CurY - 0.75f)
      m_Latch[kA] = 1;
  }
  m_LeftLockOut = m_RightLockOut = 0;
  m_Failures = 0;
  return true;
}

bool BadGuyNode::CanSlide(bool facingRight) const {
  MapNode* map = Context().map;
  if (!map) return false;
  const i32 c = i32(m_CurX), r = i32(m_CurY) + 1;
  const f32 frac = m_CurX - std::floor(m_CurX);
  const bool back = facingRight ? frac < 0.3f : frac > 0.7f;
  for (i32 k = back ? 0 : 1; k <= 2; ++k)
    if (IsBadFloorBlock(map->GetBlock(c + (facingRight ? k : -k), r))) return false;
  return true;
}

bool BadGuyNode::IsBadFloor() const {
  MapNode* map = Context().map;
  return map && IsBadFloorBlock(map->GetBlock(i32(m_CurX), i32(m_CurY) + 1));
}

void BadGuyNode::FightTarget() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  --m_MoveTimer;
  LivePlayerNode* target = Target();
  if (m_MoveTimer < 0 || !game || !map) {
    ChooseGoal();
    return;
  }
  f32 tx = 0, ty = 0, tvx = 0, tvy = 0;
  if (target) {
    target->GetPosition(&tx, &ty);
    target->GetVelocity(&tvx, &tvy);
  }
  const f32 dx = tx - m_CurX, dy = ty - m_CurY, lead = dx + 4 * tvx;
  const bool ducking = target && target->GetState() == PS_Duck;
  const bool ground = IsOnGround();
  const f32 r = (ducking && ground) ? 0.85f : 1.0f;
  const f32 h = (ducking && ground) ? 0.25f : 0.75f;
  const bool right = IsFacingRight();

  if (m_MoveTimer > 9) {
    if (!target || !target->CanBeHit()) {
      ChooseGoal();
      return;
    }
    if (ground) {
      if (dy > h) {
        const bool wall = right ? ContactRight() : ContactLeft();
        if (!(dx > -0.6f && dx < 0.6f) || wall) {
          ChooseGoal();
          return;
        }
        if (right)
          m_Latch[dx > 0.1f ? kLeft : kRight] = 1;
        else
          m_Latch[dx < -0.1f ? kRight : kLeft] = 1;
        return;
      }
      if (dy < -h) {
        if (m_AirTime == 0)
          m_Latch[kA] = 1;
        else
          ChooseGoal();
        return;
      }
      if (std::fabs(lead) > 3.5f) {
        ChooseGoal();
        return;
      }
      if (lead > -r && lead < r) {
        m_MoveTimer = 9;
      } else {
        const f32 frac = m_CurX - std::floor(m_CurX);
        const bool atEdge = right ? frac > 0.8f : frac < 0.2f;
        const i32 beyond = i32(m_CurX) + (right ? 1 : -1);
        if (atEdge && !IsClassCell(beyond, i32(m_CurY) + 1) && (StandsOnClassBlock() || IsBadFloor())) return;
        m_Latch[dx > 0 ? kRight : kLeft] = 1;
        return;
      }
    } else {
      if (lead < -3.5f || lead > 3.5f) {
        ChooseGoal();
        return;
      }
      if (lead > -r && lead < r && dy >= -h && dy <= h) {
        m_MoveTimer = 9;
      } else {
        if (lead > 0.7f) m_Latch[kRight] = 1;
        else if (lead < -0.7f) m_Latch[kLeft] = 1;
        if (dy < -h) m_Latch[kA] = 1;
        return;
      }
    }
  }

  // The attack choice.
  if (!target) {
    ChooseGoal();
    return;
  }
  if (ducking && ground) {
    if (dx > 0 && !right) {
      m_Latch[kRight] = 1;
      return;
    }
    if (dy < 0 && right) {
      m_Latch[kLeft] = 1;
      return;
    }
    m_Latch[kDown] = 1;
    m_Goal = kGoalTripKick;
    m_MoveTimer = 9;
    return;
  }
  if (!StandsOnClassBlock() && GetAttacker() == target->Id()) {
    m_Goal = kGoalCounterSmash;
    m_MoveTimer = 25;
    return;
  }
  if (dx > 0 && !right) {
    m_Latch[kRight] = 1;
    return;
  }
  if (dx < 0 && right) {
    m_Latch[kLeft] = 1;
    return;
  }
  if (dy > -1.2f && dy < -0.8f && dx > -0.4f && dx < 0.4f) {
    LogDebug("Enemy above me!\n");
    m_Goal = kGoalUpAttack;
    m_MoveTimer = 9;
    return;
  }
  if (!ground) {
    m_Latch[kX] = 1;
    m_Goal = kGoalFlyingSmash;
    m_MoveTimer = 9;
    return;
  }
  if (CanSlide(right)) {
    const bool king = map->GetGameMode() == kGameModeKing;
    const bool danger = DangerAbove(map, tx, ty, right, 2);
    i32 p = danger ? 50 : 20;
    if (king) p = StandsOnClassBlock() ? 0 : (danger ? 70 : 40);
    if (game->RandInt(0, 100) < p) {
      m_Latch[right ? kRight : kLeft] = 1;
      m_Goal = kGoalSlide;
      m_MoveTimer = 9;
      return;
    }
  }
  if (game->RandInt(0, 100) < (DangerAbove(map, tx, ty, right, 3) ? 70 : 20)) {
    m_Latch[kDown] = 1;
    m_Goal = kGoalUppercut;
    m_MoveTimer = 9;
    return;
  }
  m_MoveTimer = 9;
  const i32 p = DangerBeside(map, tx, ty) ? 60 : 20;
  if (game->RandInt(0, 100) >= p) {
    m_Latch[kB] = 1;
    m_Goal = kGoalKarate;
  } else {
    m_Goal = kGoalShove;
    m_Latch[kX] = m_Latch[kLeft] = m_Latch[kRight] = 0;
  }
}

void BadGuyNode::RunMove() {
  --m_MoveTimer;
  const u32 goal = m_Goal;
  LivePlayerNode* target = Target();
  f32 dx = 0, dy = 0;
  if (target) {
    f32 tx = 0, ty = 0;
    target->GetPosition(&tx, &ty);
    dx = tx - m_CurX, dy = ty - m_CurY;
  }
  if (m_MoveTimer >= 1) {
    const i32 t = m_MoveTimer;
    bool closes = false;
    switch (goal) {
      case kGoalKarate: if (t < 9) m_Latch[kB] = 1; closes = true; break;
      case kGoalSlide:
        if (t < 9) m_Latch[kX] = 1, m_Latch[IsFacingRight() ? kRight : kLeft] = 1;
        break;
      case kGoalUppercut: if (t < 9) m_Latch[kDown] = 1; if (t < 7) m_Latch[kB] = 1; break;
      case kGoalTripKick: if (t < 9) m_Latch[kDown] = 1; if (t < 7) m_Latch[kX] = 1; break;
      case kGoalFlyingSmash:
        if (t < 9 && (t % 2) == 0) m_Latch[kX] = 1;
        if (target && dy < 0 && m_VelY >= 0)
          m_Latch[kA] = 1;
        else
          closes = true;
        break;
      case kGoalShove: if (t < 9) m_Latch[kX] = 1; break;
      case kGoalUpAttack: if (t < 9) m_Latch[kUp] = 1, m_Latch[kX] = 1; closes = true; break;
      case kGoalMoveApproach: closes = true; break;
      default: break;
    }
    if (closes && target) PressToward(dx, 0.1f);
    return;
  }
  u32 state = 0;
  switch (goal) {
    case kGoalKarate: state = PS_Karate; break;
    case kGoalSlide: state = PS_Slider; break;
    case kGoalUppercut: state = PS_UpperCut; break;
    case kGoalTripKick: state = PS_TripKick; break;
    case kGoalFlyingSmash: state = PS_FlyingSmash; break;
    case kGoalShove: state = PS_Shove; break;
    case kGoalUpAttack: state = PS_UpAttack; break;
    default: ChooseGoal(); return;
  }
  if (GetState() == state && m_MoveTimer > -10) return;
  if (goal == kGoalTripKick && target) {
    const f32 ahead = IsFacingRight() ? dx : -dx;
    if (ahead < 1.4f) {
      GameNode* game = GetGame();
      if (game && game->RandBool()) {
        m_Goal = kGoalKarate;
        m_MoveTimer = 9;
      } else {
        m_Goal = kGoalUppercut;
        m_MoveTimer = 20;
        m_Latch[kDown] = 1;
      }
      return;
    }
  }
  ChooseGoal();
}

void BadGuyNode::CounterSmash() {
  if (m_MoveTimer < 25) --m_MoveTimer;
  if (m_MoveTimer <= 1) {
    ChooseGoal();
    return;
  }
  GameNode* game = GetGame();
  LivePlayerNode* attacker = game ? AsPlayer(game->FindObjectById(GetAttacker())) : nullptr;
  const bool right = IsFacingRight();
  if (attacker && attacker->CanBeHit()) {
    f32 ax = 0, ay = 0;
    attacker->GetPosition(&ax, &ay);
    PressToward(ax - m_CurX, 0.0f);
    const f32 ahead = right ? ax - m_CurX : m_CurX - ax;
    const f32 below = ay - m_CurY;
    if (!IsOnGround()) {
      if (ahead < 0.85f && below >= 0 && below <= 0.7f) {
        m_Latch[kX] = 1;
        if (m_MoveTimer >= 25) {
          m_MoveTimer = 24;
          if (m_VelY < -0.1f) m_VelY = -0.1f;
        }
      }
    } else {
      m_Latch[kA] = 1;
    }
    return;
  }
  if (m_MoveTimer == 25) {
    m_Latch[right ? kRight : kLeft] = 1;
    if (IsOnGround()) {
      m_Latch[kA] = 1;
    } else {
      m_Latch[kX] = 1;
      m_MoveTimer = 24;
    }
  }
}

void BadGuyNode::SoulChase() {
  --m_MoveTimer;
  LivePlayerNode* target = Target();
  if (m_MoveTimer < 0 || !target) {
    ChooseGoal();
    return;
  }
  f32 tx = 0, ty = 0;
  target->GetPosition(&tx, &ty);
  const f32 dx = tx - m_CurX, dy = ty - m_CurY;
  if (IsOnGround()) {
    if (std::fabs(dx) <= 0.6f || (dy >= -0.75f && dy <= 0.25f)) {
      if (dx < -0.7f) m_Latch[kLeft] = 1;
      else if (dx > 0.7f) m_Latch[kRight] = 1;
      if (dy < 0.5f && !m_PrevA) m_Latch[kA] = 1;
    } else if (dy < 0) {
      m_Latch[dx < 0 ? kRight : kLeft] = 1;
    } else {
      PressToward(dx, 0.1f);
    }
    return;
  }
  if (dy > 0.05f) {
    PressToward(dx, 0.1f);
    return;
  }
  if (!m_PrevA && (m_AirTime == 0 || (m_AirTime == 1 && m_VelY >= -0.02f))) m_Latch[kA] = 1;
  if (dx < -0.7f) m_Latch[kLeft] = 1;
  else if (dx > 0.7f) m_Latch[kRight] = 1;
}

// ---- goals that walk somewhere -------------------------------------------------------------------

LivePlayerNode* BadGuyNode::FindNearestEnemy() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (!game || !map) return nullptr;
  const u32 mode = map->GetGameMode();
  const bool kingFilter = mode == kGameModeKing && (m_Failures < 16 || StandsOnClassBlock());
  const f32 range = 6.0f + 4.0f * f32(m_Failures);
  f32 best = range * range;
  LivePlayerNode* found = nullptr;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = AsPlayer(object);
    if (!other || other == this || other->GetTeam() == GetTeam() || !other->CanBeHit()) continue;
    if (mode == kGameModeSoul && !other->HasOwnSoul()) continue;
    if (kingFilter && !IsClassBlockUnder(other, map)) continue;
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
  if (std::fabs(ex - m_CurX) < 1.0f && GetGame()) ex += f32(GetGame()->RandInt(-1, 1));
  return PathToPoint(ex, ey, 64, 0);
}

bool BadGuyNode::GoldGoal() {
  GameNode* game = GetGame();
  GameObjNode* best = nullptr;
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
  GameNode* game = GetGame();
  // A random one of the first (at most 32) crown cells.
  i32 cells[32];
  u32 n = 0;
  const i32 w = i32(map->GetWidth()), h = i32(map->GetHeight());
  for (i32 r = 0; r < h && n < 32; ++r)
    for (i32 c = 0; c < w && n < 32; ++c)
      if (IsClassCell(c, r)) cells[n++] = r * w + c;
  if (n == 0) {
    ++m_Failures;
    return false;
  }
  const i32 cell = cells[game->RandInt(0, i32(n) - 1)];
  const u32 limit = m_Failures < 2 ? 64 : m_Failures < 8 ? 128 : 256;
  return PathToPoint(f32(cell % w) + 0.5f, f32(cell / w) - 0.2f, limit, 1);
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
    const i32 c0 = i32(ox - 1), r0 = i32(oy - 1.5f);
    for (i32 c = c0; c <= c0 + 1; ++c)
      for (i32 r = r0; r <= r0 + 1; ++r)
        if (!(c >= bc && c <= bc + 3 && r >= br && r <= br + 3)) AddTempAvoidCell(c, r, kPathMarkClosed);
  }
  f32 lx = 0, ly = 0;
  if (last) last->GetPosition(&lx, &ly);
  if (!last || !PathAway(m_CurX <= lx ? 4 : 8, 3, 9)) {
    m_AvoidTotal = m_AvoidCount;
    ++m_Failures;
    return false;
  }
  return true;
}

bool BadGuyNode::BallAimGoal() { return PathToPoint(m_AimX, m_AimY, 64, 0); }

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
  if (IsFacingRight() == left) {
    m_Latch[left ? kLeft : kRight] = 1;
    return;
  }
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
      if (std::fabs(oy - m_CurY) > 0.5f || !map->IsRowSpanFree(i32(m_CurY - 0.5f), i32(m_CurX), i32(ox))) continue;
      m_Goal = ox <= m_CurX ? kGoalRaw29Left : kGoalRaw29Right;
      m_Failures = 0;
      return;
    }
  }
  ChooseGoal();
}

// ---- the ball ------------------------------------------------------------------------------------

bool BadGuyNode::BallIsFree(GameObjNode** out) {
  GameNode* game = GetGame();
  u32 cursor = 0;
  GameObjNode* ball = nullptr;
  if (!game || game->NextObject(&cursor, &ball, kGameBallNodeType) != 0) return false;
  *out = ball;
  return (ObjectFlags(ball) & (1 | 8)) == 0 && !g_BallShotFlag;
}

void BadGuyNode::BallSpeed(GameObjNode* ball, f32* vx, f32* vy) {
  f32 bx = 0, by = 0;
  ObjectCentre(ball, &bx, &by);
  const u32 id = ball->NetId();
  *vx = id == m_BallLastId ? bx - m_BallLastX : 0;
  *vy = id == m_BallLastId ? by - m_BallLastY : 0;
  m_BallLastId = id, m_BallLastX = bx, m_BallLastY = by;
}

void BadGuyNode::Intercept() {
  GameObjNode* ball = nullptr;
  GameNode* game = GetGame();
  u32 cursor = 0;
  if (!game || game->NextObject(&cursor, &ball, kGameBallNodeType) != 0 || (ObjectFlags(ball) & (1 | 8))) {
    ChooseGoal();
    return;
  }
  f32 bx = 0, by = 0, vx = 0, vy = 0;
  ObjectCentre(ball, &bx, &by);
  BallSpeed(ball, &vx, &vy);
  const f32 px = bx + 3 * vx, py = by + 3 * vy;
  if (std::fabs(m_CurX - px) > 5 || m_CurY - py > 5 || m_CurY - py < -3) {
    ChooseGoal();
    return;
  }
  u32 kind;
  if (m_CurX > px + 0.3f || m_RightLockOut) {
    m_Latch[kLeft] = 1;
    kind = 5;
  } else if (m_CurX < px - 0.3f || m_LeftLockOut) {
    m_Latch[kRight] = 1;
    kind = 9;
  } else {
    kind = 1;
    if (vx > -0.01f && vx < 0.01f) m_Latch[m_CurX <= px ? kLeft : kRight] = 1;
  }
  if (py < m_CurY - 0.5f) RequestJump(i32(m_CurX), i32(m_CurY), kind);
}

bool BadGuyNode::BallShotTest() {
  // The way to the aim cell is open when nothing solid lies between the bot and it on its row.
  MapNode* map = GetMap();
  const i32 row = i32(m_CurY - 0.5f);
  const i32 aim = i32(m_AimX) + (IsFacingRight() ? 2 : -2);
  if (map && map->IsRowSpanFree(row, i32(m_CurX), aim)) {
    m_Goal = kGoalShoot;
    return true;
  }
  if (std::fabs(m_AimX - m_CurX) > 0.85f) m_Latch[IsFacingRight() ? kRight : kLeft] = 1;
  Jump();
  return false;
}

void BadGuyNode::ChooseBallGoal() {
  GameNode* game = GetGame();
  MapNode* map = GetMap();
  if (GetHoldKind() != 4) {
    u32 cursor = 0;
    GameObjNode* ball = nullptr;
    if (game->NextObject(&cursor, &ball, kGameBallNodeType) != 0) {
      if (!PickAttackTarget()) m_Goal = kGoalApproach;
    } else if ((ObjectFlags(ball) & (1 | 8)) == 0) {
      m_Goal = kGoalBall;
    } else {
      LivePlayerNode* holder = nullptr;
      u32 pc = 0;
      GameObjNode* object = nullptr;
      while (!holder && game->NextObject(&pc, &object, kLivePlayerNodeType) == 0) {
        auto* other = AsPlayer(object);
        if (other && other->GetHoldKind() == 4) holder = other;
      }
      if (!holder || holder->GetTeam() != GetTeam())
        if (!PickAttackTarget()) m_Goal = kGoalApproach;
    }
  } else {
    // Carrying it: an arrow block in line on the facing side, else behind (turning), else walk to
    // the nearest one.
    const i32 row = i32(m_CurY - 0.5f), w = i32(map->GetWidth()), h = i32(map->GetHeight());
    auto inLine = [&](bool right) {
      for (i32 c = i32(m_CurX); c >= 0 && c < w; c += right ? 1 : -1) {
        const u8 b = map->GetBlock(c, row);
        if (IsArrowBlock(b)) return true;
        if (!map->IsPassable(c, row, true)) return false;
      }
      return false;
    };
    if (inLine(IsFacingRight())) {
      m_Goal = kGoalShoot;
    } else if (inLine(!IsFacingRight())) {
      SetFacingRight(!IsFacingRight());
      m_Goal = kGoalShoot;
    } else {
      f32 best = 1e9f;
      bool found = false;
      for (i32 r = 0; r < h; ++r)
        for (i32 c = 0; c < w; ++c) {
          if (!IsArrowBlock(map->GetBlock(c, r))) continue;
          const f32 d = (f32(c) - m_CurX) * (f32(c) - m_CurX) + (f32(r) - m_CurY) * (f32(r) - m_CurY);
          if (d < best) best = d, m_AimX = f32(c) + 0.5f, m_AimY = f32(r) + 0.95f, found = true;
        }
      if (found) {
        m_Goal = IsOnGround() ? kGoalBallLaunch : kGoalBallShot;
        if (BallAimGoal()) GoToGoal();
      }
    }
  }
  if (GetState() == PS_Walk) {
    if (m_RightLockOut)
      m_Latch[kLeft] = 1;
    else if (!m_LeftLockOut && !IsFacingRight())
      m_Latch[kLeft] = 1;
    else
      m_Latch[kRight] = 1;
  }
}

// ---- crown blocks --------------------------------------------------------------------------------

void BadGuyNode::ChooseClassGoal() {
  GameNode* game = GetGame();
  if (StandsOnClassBlock()) {
    m_OnClassBlock = 1;
    const u16* scores = game->GetTeamScores();
    if (!PickAttackTarget() && m_Failures > 100 && scores[0] >= scores[1] && game->RandInt(0, 16) == 0)
      m_Goal = kGoalApproach;
    return;
  }
  if (m_OnClassBlock) {
    m_OnClassBlock = 0;
    m_Failures = 0;
  }
  if (m_PrevGoal == kGoalFollow && m_NodesLeft < 2 && PickAttackTarget()) return;
  if (m_Failures > 75)
    m_Goal = kGoalGiveUp;
  else
    m_Goal = game->RandInt(0, 3) != 0 ? kGoalClassBlock : kGoalApproach;
}

// ---- horses --------------------------------------------------------------------------------------

bool BadGuyNode::FindStable(u32 team, i32* column, i32* row) const {
  MapNode* map = Context().map;
  return map && map->FindBlock(team, column, row);
}

bool BadGuyNode::IsNearHorse(GameObjNode* horse) const {
  f32 hx = 0, hy = 0;
  ObjectFeet(horse, &hx, &hy);
  hy -= 0.375f;
  return std::fabs(m_CurX - hx) < 1.5f && m_CurY - hy > -2.8f && m_CurY - hy < 0.5f;
}

bool BadGuyNode::HorseNearStable(GameObjNode* horse, u32 team, f32 range) const {
  i32 sc = 0, sr = 0;
  if (!FindStable(team, &sc, &sr)) return false;
  f32 hx = 0, hy = 0;
  ObjectFeet(horse, &hx, &hy);
  const f32 dx = hx - f32(sc), dy = hy - f32(sr);
  return dx * dx + dy * dy < range * range;
}

void BadGuyNode::ChooseHorseGoal() {
  if (IsMounted()) {
    MountedHorseGoal();
    return;
  }
  // Off the horse the stable may be tried again the next time it rides.
  m_StableFailures = 0;
  GameNode* game = GetGame();
  i32 sc = 0, sr = 0;
  if (FindStable(GetTeam(), &sc, &sr)) {
    const f32 dx = m_CurX - f32(sc), dy = m_CurY - f32(sr);
    if (dx * dx + dy * dy < 25.0f) {
      bool threat = false, takeable = false;
      u32 cursor = 0;
      GameObjNode* horse = nullptr;
      while (game->NextObject(&cursor, &horse, kHorseNodeType) == 0) {
        if (ObjectTeam(horse) == GetTeam() || !HorseIsRideable(horse)) continue;
        if (HorseNearStable(horse, GetTeam(), 5.0f)) threat = true;
        const u32 rider = HorseRiderId(horse);
        LivePlayerNode* riding = rider == kNoId ? nullptr : AsPlayer(game->FindObjectById(rider));
        if (rider == kNoId || (riding && riding->GetTeam() != GetTeam())) takeable = true;
      }
      if (threat) {
        m_Goal = takeable ? kGoalHorse : kGoalGuard;
        return;
      }
    }
  }
  m_Goal = m_Failures > 0 ? TableGoal(kHorseTable, sizeof kHorseTable, 23) : kGoalHorse;
}

bool BadGuyNode::SeekHorse(bool ownTeam) {
  GameNode* game = GetGame();
  GameObjNode* horse = m_TargetHorse != kNoId ? game->FindObjectById(m_TargetHorse) : nullptr;
  if (!horse) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kHorseNodeType) == 0)
      if ((ObjectTeam(object) == GetTeam()) == ownTeam) horse = object;
    if (!horse) {
      ++m_Failures;
      return false;
    }
    m_TargetHorse = horse->NetId();
  }
  if (!HorseIsRideable(horse)) return false;
  const u32 rider = HorseRiderId(horse);
  LivePlayerNode* riding = rider == kNoId ? nullptr : AsPlayer(game->FindObjectById(rider));
  if (riding && riding->GetTeam() == GetTeam() && riding != this) {
    m_Goal = kGoalApproach;
    return true;
  }
  if (!(m_Deliver && HorseNearStable(horse, GetTeam(), 4.0f))) {
    f32 hx = 0, hy = 0;
    ObjectFeet(horse, &hx, &hy);
    hy -= 0.375f;
    if (IsNearHorse(horse)) {
      m_Goal = kGoalMount;
      m_HorseWait = 0;
      return true;
    }
    const f32 d = (hx - m_CurX) * (hx - m_CurX) + (hy - m_CurY) * (hy - m_CurY);
    if (d < 128.0f + 32.0f * f32(m_Failures) && PathToPoint(hx, rider == kNoId ? hy - 1.0f : hy, 128, 0)) {
      const PathNode& last = m_Path[m_NodeCount - 1];
      const f32 lx = f32(last.column) + 0.5f - hx, ly = f32(last.row) + 0.5f - (hy - 1.3f);
      if (lx * lx + ly * ly < 4.0f) {
        m_Goal = kGoalHorseApproach;
        return true;
      }
    }
  }
  ++m_Failures;
  return false;
}

bool BadGuyNode::MountHorseGoal() {
  GameNode* game = GetGame();
  GameObjNode* horse = m_TargetHorse != kNoId ? game->FindObjectById(m_TargetHorse) : nullptr;
  if (!horse || !HorseIsRideable(horse) || !IsNearHorse(horse)) return false;
  const u32 rider = HorseRiderId(horse);
  if (rider != kNoId) {
    LivePlayerNode* riding = AsPlayer(game->FindObjectById(rider));
    m_Goal = (riding && riding->GetTeam() != GetTeam()) ? kGoalAttack : kGoalChase;
    return true;
  }
  f32 hx = 0, hy = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ObjectFeet(horse, &hx, &hy);
  horse->GetBounds(&x0, &x1, &y0, &y1, true);
  PressToward(hx - m_CurX, 0.25f);
  if (m_HorseWait) {
    if (y0 < m_CurY) m_HorseWait = 0;
  } else if (hy - m_CurY >= 1.0f) {
    m_HorseWait = 1;
  } else {
    Jump();
  }
  return true;
}

void BadGuyNode::MountedHorseGoal() {
  GameNode* game = GetGame();
  GameObjNode* horse = game->FindObjectById(m_HorseId);
  // A bot that could not find its way to the stable gets off instead of trying again.
  if (!horse || !HorseIsRideable(horse) || m_StableFailures >= kStableRetries) {
    m_Latch[kA] = 1;
    return;
  }
  if (ObjectTeam(horse) != GetTeam() || m_Deliver) {
    m_Goal = kGoalStable;
  } else {
    m_Goal = kGoalRideAbout;
    m_HorseCounter = 0;
  }
}

void BadGuyNode::RideAbout() {
  if (!IsMounted()) {
    ChooseGoal();
    return;
  }
  MapNode* map = GetMap();
  GameNode* game = GetGame();
  if (++m_HorseCounter >= 201) {
    m_Latch[kA] = 1;
    ChooseGoal();
    return;
  }
  GameObjNode* horse = game->FindObjectById(m_HorseId);
  if (m_HorseCounter < 150 && horse && !HorseNearStable(horse, ObjectTeam(horse), 4.0f)) m_HorseCounter = 150;
  const bool right = IsFacingRight();
  const i32 next = i32(m_CurX) + (right ? 1 : -1);
  if (map->IsPassable(next, i32(m_CurY - 0.5f), true))
    m_Latch[right ? kRight : kLeft] = 1;
  else if (m_HorseCounter < 150)
    m_Latch[right ? kLeft : kRight] = 1;
}

bool BadGuyNode::PathToTeamStable() {
  MapNode* map = GetMap();
  i32 sc = 0, sr = 0;
  if (!FindStable(GetTeam(), &sc, &sr)) {
    LogError("No team %d stable!\n", i32(GetTeam()));
    return false;
  }
  const i32 w = i32(map->GetWidth()), h = i32(map->GetHeight());
  i32 gc = sc < 1 ? 1 : sc > w - 2 ? w - 2 : sc;
  i32 gr = sr - 1 < 1 ? 1 : sr - 1 > h - 2 ? h - 2 : sr - 1;
  ++m_PathRequests;
  RequestPath(i32(m_CurX), i32(m_CurY + 0.5f), m_Failures < 2 ? 64 : 128, gc, gr, 0, 0, 0, IsRiding() ? 1 : 0, FlungBit(),
              1, 0, 0, 0, 0, 0);
  if (m_NodeCount != 0) return true;
  ++m_Failures;
  return false;
}

void BadGuyNode::StableGoal() {
  if (!IsMounted()) {
    m_StableFailures = 0;
    ChooseGoal();
    return;
  }
  if (PathToTeamStable()) {
    m_StableFailures = 0;
    m_Goal = kGoalDeliver;
    return;
  }
  // A mounted bot keeps trying, a limited number of times.
  if (++m_StableFailures >= kStableRetries) ChooseGoal();
}

bool BadGuyNode::GuardStable() {
  if (IsMounted()) {
    m_Latch[kA] = 1;
    return true;
  }
  GameNode* game = GetGame();
  i32 sc = 0, sr = 0;
  if (!FindStable(GetTeam(), &sc, &sr)) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = AsPlayer(object);
    if (!other || other->GetTeam() == GetTeam()) continue;
    f32 ox = 0, oy = 0;
    other->GetPosition(&ox, &oy);
    if (ox > f32(sc - 1) && ox < f32(sc + 2) && oy > f32(sr - 1) && oy < f32(sr))
      return PathToPoint(ox, oy - 1.0f, 8, 0);
  }
  return false;
}

void BadGuyNode::AtStable() {
  GameNode* game = GetGame();
  i32 sc = 0, sr = 0;
  FindStable(GetTeam(), &sc, &sr);
  u32 cursor = 0;
  GameObjNode* horse = nullptr;
  while (game->NextObject(&cursor, &horse, kHorseNodeType) == 0) {
    if (ObjectTeam(horse) == GetTeam() && HorseNearStable(horse, GetTeam(), 4.0f)) {
      m_Goal = kGoalOwnHorse;
      m_TargetHorse = horse->NetId();
      m_Latch[kA] = 1;
      return;
    }
  }
  bool moved = false;
  cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* mate = dynamic_cast<BadGuyNode*>(object);
    if (!mate || mate == this || mate->GetTeam() != GetTeam()) continue;
    f32 ox = 0, oy = 0;
    mate->GetPosition(&ox, &oy);
    if (!(ox > f32(sc - 1) && ox < f32(sc + 2) && oy > f32(sr - 1) && oy < f32(sr))) continue;
    mate->PathFollower::Reset();
    mate->m_Goal = kGoalGuard;
    moved = true;
  }
  if (moved) return;
  PathFollower::Reset();
  m_Goal = kGoalGuard;
  m_Latch[kA] = 1;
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
      if (PickAttackTarget()) break;
      if (ApproachEnemy()) GoToGoal();
      else ChooseGoal();
      break;
    case kGoalHoldGround: case kGoalGold: case kGoalChase: case kGoalEnemySoul: case kGoalOwnSoul:
    case kGoalWander: case kGoalClassBlock: case kGoalExit:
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
      if (std::fabs(m_CurX - bx) < 2.5f && m_CurY - by > -1 && m_CurY - by < 3) {
        m_Goal = kGoalIntercept;
        Intercept();
      } else if (RunGoalRequest(kGoalBall)) {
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
      if (m_NodeCount != 0) FollowPath();
      else if (d >= 1.0f) m_Goal = kGoalStable;
      else AtStable();
      break;
    }
    case kGoalGiveUp:
      m_Latch[kY] = 1;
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
      ChooseGoal();
      break;
  }
}
