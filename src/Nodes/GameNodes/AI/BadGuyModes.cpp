// The bot's goals of the ball, crown-block and horse games.
#include <cmath>

#include "Core/Log.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"

namespace {

constexpr u8 kHorseTable[] = {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 5, 5, 16, 16, 17, 17, 17, 17};
static_assert(sizeof(kHorseTable) == 23);

}  // namespace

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
    // Carrying it: a goal of the team to shoot at on the facing side (from the ground the arc of
    // spots in front, in the air one in sight), else on the other side (turning); else, on the
    // ground, a spot to jump in from beside a goal; else a spot the ball's flight reaches a goal from.
    const u32 team = GetTeam();
    const bool ground = IsOnGround();
    auto goalAt = [&](bool right) {
      i32 gc = -1, gr = -1;
      return ground ? map->FindGoalInArc(i32(m_CurX), i32(m_CurY), team, right, &gc, &gr) != 0
                    : map->FindGoalInSight(m_CurX, m_CurY, team, right, &gc, &gr) != 0;
    };
    i32 column = -1, row = -1;
    if (goalAt(IsFacingRight())) {
      m_Goal = kGoalShoot;
    } else if (goalAt(!IsFacingRight())) {
      SetFacingRight(!IsFacingRight());
      m_Goal = kGoalShoot;
    } else {
      bool found = false;
      if (ground && map->PickGoalApproach(team, i32(m_CurX), &column, &row)) {
        m_Goal = kGoalBallLaunch;
        found = true;
      } else if (map->PickGoalShot(team, &column, &row)) {
        m_Goal = kGoalBallShot;
        found = true;
      }
      if (found) {
        m_AimX = f32(column) + 0.5f;
        m_AimY = f32(row) + 0.95f;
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

// The horse's own test: it stands in the cell above its home team's stable.
bool BadGuyNode::HorseAtItsStable(GameObjNode* horse) {
  auto* h = dynamic_cast<HorseNode*>(horse);
  return h && h->IsNearStable();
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
  if (m_HorseCounter < 150 && horse && !HorseAtItsStable(horse)) m_HorseCounter = 150;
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
    if (ObjectTeam(horse) == GetTeam() && HorseAtItsStable(horse)) {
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
