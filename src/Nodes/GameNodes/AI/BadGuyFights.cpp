// The bot's fights: picking a target, the approach and the attack choice, and the timed attack
// moves, the counter smash and the soul chase.
#include <cmath>

#include "Core/Log.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

// The 207 to 222 span is the one IsBeamLow and IsBeamHigh divide between them in BadGuyGoals.cpp,
// so a change to those block numbers must be made in both files.
bool IsBadFloorBlock(u8 b) { return b == 11 || b == 12 || b == 47 || b == 48 || (b >= 207 && b <= 222); }

}  // namespace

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
    // Distance along the facing direction: positive is ahead of the bot, negative behind. Y grows
    // downward, so a positive dy means the other player is lower.
    const f32 f = right ? ox - m_CurX : m_CurX - ox;
    if (!(dy > -1.25f && dy < 1.25f)) continue;
    f32 score = 0;
    // Each height band weights the squared distance: at f = 1 a player well below scores 2, one
    // above 1.5 and one roughly level 1. A player outside the width of its band keeps 0 and cannot
    // be picked, because the comparison below is strict.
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
    // FindNearestEnemy widens its search radius with this count, so the approach tried after a
    // failed pick looks further out.
    ++m_Failures;
    return false;
  }
  const f32 dx = bestX - m_CurX;
  m_Latch[dx > 0 ? kRight : kLeft] = 1;
  // FightTarget approaches while the timer is above 9 and then chooses an attack. A target 1.5
  // away gives 15 + 9 = 24.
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
  // Close to the trailing side of its cell the bot still rests on that cell, so its own floor is
  // tested too. Facing right at x = 4.2 checks columns 4, 5 and 6; at x = 4.6 only 5 and 6.
  const bool back = facingRight ? frac < 0.3f : frac > 0.7f;
  for (i32 k = back ? 0 : 1; k <= 2; ++k)
    if (IsBadFloorBlock(map->GetBlock(c + (facingRight ? k : -k), r))) return false;
  return true;
}

bool BadGuyNode::IsBadFloor() const {
  MapNode* map = Context().map;
  return map && IsBadFloorBlock(map->GetBlock(i32(m_CurX), i32(m_CurY) + 1));
}

// Runs once a frame while the goal is kGoalFight. Above 9 on the timer it closes in; from 9 down
// it turns to the target and picks an attack, which sets a new goal that RunMove or CounterSmash
// plays from the next frame. If the timer runs out first, ChooseGoal starts afresh.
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
  // Aims at where the target is heading, not where it stands: dx = 1.2 with tvx = -0.1 gives 0.8,
  // already inside the reach of 1.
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
        // Ends the approach and drops through to the attack choice in this same frame.
        m_MoveTimer = 9;
      } else {
        const f32 frac = m_CurX - std::floor(m_CurX);
        const bool atEdge = right ? frac > 0.8f : frac < 0.2f;
        const i32 beyond = i32(m_CurX) + (right ? 1 : -1);
        // Leaves without a direction press, so the bot does not walk off its class block. Facing
        // right at x = 4.85, it tests the floor of column 5 before going on.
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
  // 25 is the waiting value of the timer: CounterSmash starts counting down only once it has been
  // set below that.
  if (!StandsOnClassBlock() && GetAttacker() == target->Id()) {
    m_Goal = kGoalCounterSmash;
    m_MoveTimer = 25;
    m_CounterSmashWait = 0;
    return;
  }
  // Turning costs a frame. The goal stays kGoalFight, so the attack is chosen again on the next
  // call with the bot facing its target.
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
    const bool danger = map->IsHazardNear(tx, ty, right);
    i32 p = danger ? 50 : 20;
    // In King mode a bot standing on a class block gets 0, which rules the slide out; elsewhere a
    // hazard near the target raises the odds.
    if (king) p = StandsOnClassBlock() ? 0 : (danger ? 70 : 40);
    if (game->RandInt(0, 100) < p) {
      m_Latch[right ? kRight : kLeft] = 1;
      m_Goal = kGoalSlide;
      m_MoveTimer = 9;
      return;
    }
  }
  if (game->RandInt(0, 100) < (map->IsHazardNearTall(tx, ty, right) ? 70 : 20)) {
    m_Latch[kDown] = 1;
    m_Goal = kGoalUppercut;
    m_MoveTimer = 9;
    return;
  }
  m_MoveTimer = 9;
  const i32 p = map->IsHazardBelowAhead(tx, ty, right) ? 60 : 20;
  if (game->RandInt(0, 100) >= p) {
    m_Latch[kB] = 1;
    m_Goal = kGoalKarate;
  } else {
    m_Goal = kGoalShove;
    // Releases the buttons for this frame, so that the X which RunMove latches on the next one
    // arrives as a new press.
    m_Latch[kX] = m_Latch[kLeft] = m_Latch[kRight] = 0;
  }
}

// Plays a chosen attack in two stages. While the timer is 1 or more it feeds the button sequence;
// after that it checks that the player really entered the matching state and waits for that state
// to end. The target may vanish meanwhile: the buttons go on, only the steering stops.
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
      // Down must lead the attack button. Starting from 9, frames 8 and 7 hold only down, and
      // frames 6 to 1 add X.
      case kGoalTripKick: if (t < 9) m_Latch[kDown] = 1; if (t < 7) m_Latch[kX] = 1; break;
      case kGoalFlyingSmash:
        // Pressing on even counts only (8, 6, 4, 2) makes separate presses instead of one long
        // hold.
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
  // The move gets at most ten more frames, timer 0 down to -9, to finish; a player not in the
  // expected state moves on at once.
  if (GetState() == state && m_MoveTimer > -10) return;
  if (goal == kGoalTripKick && target) {
    const f32 ahead = IsFacingRight() ? dx : -dx;
    // A trip kick that leaves the target within 1.4 ahead is followed up. The uppercut gets 20
    // frames, so its button sequence begins only when the timer falls below 9.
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

// The timer doubles as the stage: 25 means the bot is still getting into the air beside its
// attacker, 24 down to 2 is the smash itself, and 1 ends the goal.
void BadGuyNode::CounterSmash() {
  if (m_MoveTimer < 25) {
    --m_MoveTimer;
  } else if (++m_CounterSmashWait > kCounterSmashWaitLimit) {
    // The timer runs only once the smash has begun in the air; a bot that never gets there (another
    // player standing on its head, its attacker out of reach) gives the goal up instead of waiting
    // for ever.
    m_MoveTimer = 1;
  }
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
          // Up is negative, so this slows a fast climb to 0.1 as the smash begins, keeping the bot
          // from rising past its attacker.
          if (m_VelY < -0.1f) m_VelY = -0.1f;
        }
      }
    } else if (!m_PrevA) {
      // A jump starts on a press: an A held on from the frame before would never leave the ground.
      m_Latch[kA] = 1;
    }
    return;
  }
  // With no attacker left to hit, the move is still played out straight ahead: jump, then smash
  // once airborne.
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
  // With m_AirTime at 1, the jump waits until the climb is almost spent, so the two boosts add up
  // instead of overlapping.
  if (!m_PrevA && (m_AirTime == 0 || (m_AirTime == 1 && m_VelY >= -0.02f))) m_Latch[kA] = 1;
  if (dx < -0.7f) m_Latch[kLeft] = 1;
  else if (dx > 0.7f) m_Latch[kRight] = 1;
}
