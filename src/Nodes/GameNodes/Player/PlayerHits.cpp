// The player's hit reactions: projectiles, blasts, other players and creatures call them, and each
// decides from the state, stance, held object and timers whether the hit lands. The tests and the
// answer are the same on every copy of the player; only the local node changes the player.
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

namespace {

// Decides whether a hit lands on the player and what it does. A typical handler first rejects
// players who are down, shielded by a held object or protected by a wall stance, then returns its
// answer on remote copies, and only after that changes state, speed, attacker and kill cause on
// the local one. The answer tells the caller what became of the hit. m_KnockX and m_KnockY are
// shared hit timers: while either runs, frisbees, darts, iceballs, dodgeballs and boomerangs are
// refused.
constexpr f32 kInnerCircle = 2.0f, kOuterCircle = 5.0f;

// In these four attack states a frisbee or dart arriving from the front does no harm.
bool IsStrikingState(u32 state) {
  return state == PS_Karate || state == PS_UpperCut || state == PS_TripKick || state == PS_FlyingSmash;
}

}  // namespace

// The attacker gets a player point for hitting anyone but itself. The team score of 2 and the
// effect need a kill scoring mode and a victim on another team. The blast handlers call this
// before their local test, so it runs on each copy that gets that far.
void LivePlayerNode::GivePointsForHit(u32 attacker) {
  GameNode* game = m_Context.game;
  if (!game || attacker == Id()) return;
  game->AddPlayerPoints1(attacker);
  if (!IsKillScoringMode()) return;
  LivePlayerNode* player = AsPlayer(game->FindObjectById(attacker));
  if (!player || player->GetTeam() == GetTeam()) return;
  game->AddTeamScore(attacker, 2);
  player->SpawnEffect(Effect::PlusOne, player->m_CurX, player->m_CurY - 0.8f, 0, 0, 2);
}

bool LivePlayerNode::TakeHit(u32 attacker, u32 attackerTeam, u32 direction) {
  (void)attackerTeam;
  // Direction 4 means the source is to the right, and 8 is the value that the left-hand shield
  // stops.
  const bool sourceRight = direction == 4;
  const bool facesSource = IsFacingRight() == sourceRight;
  if (IsDown() || IsBurning() || m_State == PS_WaitingToSpawn) return false;
  if (IsInWallStance() && facesSource) return false;
  const u32 hold = GetHoldKind();
  // Hold kind 1 shields the left side, 2 the right side and 3 whichever side the player faces. The
  // other handlers use the same rule, some of them without kind 3.
  if ((hold == 1 && direction == 8) || (hold == 2 && direction == 4) || (hold == 3 && facesSource)) return false;
  if (InStateGroup(m_State, kStateFrozen)) {
    // The fire melts the ice instead.
    if (m_IsLocal) SetState(IsOnGround() ? PS_IdleStand : PS_Jump);
    return false;
  }
  if (!m_IsLocal) return true;
  // The hit sets the player alight but does not call Die; attacker and cause are recorded along
  // with the burning status.
  SetStatusEffect(kStatusBurning, 0);
  m_StunTimer = 100;
  SetAttacker(attacker, 0);
  SetKillCause(kKilledBurned);
  return true;
}

// Flings the player the way the attacker faces. It has no local test of its own, so it changes
// whichever copy it is called on.
bool LivePlayerNode::EnterProjectileGuy(LivePlayerNode* attacker) {
  if (!attacker || !CanBeHit()) return false;
  const bool facing = attacker->IsFacingRight();
  SetAttacker(attacker->Id(), 120);
  SetState(PS_ProjectileGuy);
  m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
  m_StateMsg.m_Air |= psm::kFlung;
  m_VelY = -0.3f;
  m_JumpWork.bounceTimer = 16;
  m_VelX = facing ? 0.1f : -0.1f;
  const f32 ex = facing ? m_CurX + 0.4f : m_CurX - 0.4f, ey = m_CurY + 0.2f;
  // An air time of 0 is read elsewhere as standing on the ground, so it is raised to 1; a count
  // already running is kept.
  if (m_AirTime == 0) m_AirTime = 1;
  SpawnEffect(Effect::Smack, ex, ey);
  Stat(kStatProjectileGuy);
  // Keeps small projectiles from landing on the player while it is being flung.
  m_KnockX = 20;
  return true;
}

// Answers 3 when the stomp does nothing to this player, 2 when it is clunked, 1 when an up attack
// or the start of a fling meets the mover, and 0 when it is crushed.
u32 LivePlayerNode::OnStompedBy(LivePlayerNode* mover) {
  if (!mover) return 3;
  if (mover->m_State == PS_KnockedOut && (mover->IsDown() || mover->IsBurning())) return 3;
  if (IsDown() || m_State == PS_HeadClunked) return 3;
  const u32 mode = MapGameMode();
  const u32 frame = ClipFrame();
  const bool upAttack = m_State == PS_UpAttack && frame > 4;
  // Stomps harm only opponents, and only in these modes; other pairs fall through to the checks at
  // the end.
  if ((mode == 1 || mode == 2 || mode == 3 || mode >= 9) && mover->GetTeam() != GetTeam()) {
    const u32 hold = GetHoldKind();
    // The held object must be on the mover's side by more than 0.3: at x 10, kind 1 stops a mover
    // at 9.6 but not one at 9.8.
    if ((hold == 1 && mover->m_CurX < m_CurX - 0.3f) || (hold == 2 && mover->m_CurX > m_CurX + 0.3f)) return 3;
    const bool reaching =
        (mover->m_State == PS_ReachDown || mover->m_State == PS_HandPull) && !(mover->m_StateMsg.m_Look & psm::kMoving);
    if (reaching || IsOnHorse() || IsCarryingBlock()) return 3;
    if (upAttack) return 1;
    // In this mode the stomp kills outright instead of clunking.
    if (mode == kGameModeSoul) {
      if (!m_IsLocal) return 0;
      SetKillCause(kKilledCrushed);
      Die();
      SetDown(true);
      SetAttacker(mover->Id(), 0);
      Sound(kSfxBounce);
      return 0;
    }
    // The timer is tested and set before the local check, so every copy refuses a second clunk
    // while it runs.
    if (m_KnockY > 0) return 3;
    m_KnockY = 20;
    if (!m_IsLocal) return 2;
    SetState(PS_Clunk);
    Sound(kSfxClunk);
    Stat(kStatClunked);
    return 2;
  }
  // Y grows downwards. With the player at y 10, a mover at 9.3 is only 0.7 higher and gets the
  // event, while one at 9.0 is high enough to pass on to the next test.
  if (m_State != PS_Duck && m_CurY - mover->m_CurY < 0.9f) {
    mover->OnEvent(EV_76, 0);
    return 3;
  }
  if (upAttack || (m_State == PS_ProjectileGuy && frame < 12)) return 1;
  return 3;
}

// Answers 0 for no hit, 1 for a hit and 2 when a fan held in a wall stance meets the projectile.
u32 LivePlayerNode::HitByFrisbeeOrDart(f32 x, f32 y, u8 fromRight) {
  (void)x;
  const bool facesSource = IsFacingRight() == (fromRight != 0);
  if (m_KnockX > 0 || m_KnockY > 0 || IsDown() || m_State == PS_WaitingToSpawn) return 0;
  const u32 hold = GetHoldKind();
  if ((hold == 1 && !fromRight) || (hold == 2 && fromRight)) return 0;
  if (IsCarryingBlock() && facesSource) return 0;
  if (IsInWallStance() && facesSource) return GetWeapon() == kWeaponFan ? 2 : 0;
  if (IsStrikingState(m_State) && facesSource) return 0;
  // The projectile must be above this height. With m_CurY at 10 on foot, one at 9.5 hits and one
  // at 9.8 does not; on a horse the limit moves down to 10.5.
  const f32 reference = IsOnHorse() ? m_CurY + 0.5f : m_CurY - 0.3f;
  if (reference <= y) return 0;
  m_KnockY = 20;
  if (!m_IsLocal) return 1;
  // A player on the ground is only clunked, but one in the air is knocked out.
  if (m_AirTime == 0 && m_VelY <= 0) {
    SetState(PS_Clunk);
    Sound(kSfxClunk);
  } else {
    SetState(PS_KnockedOut);
  }
  if (IsOnHorse()) {
    DismountHorse(true);
    m_StateMsg.m_Air |= psm::kFlung;
    // A rider is thrown away from the side the projectile came from.
    m_VelX = fromRight ? -0.1f : 0.1f;
  }
  m_StateMsg.m_Look &= u8(~psm::kMoving);
  m_AirTime = 0;
  m_AirTimeBlock = 0;
  SetFacingRight(fromRight != 0);
  return 1;
}

// Works in two rings around the blast. The inner one answers 1 and may kill; the outer one pushes
// the player and gives points but still answers 0.
u32 LivePlayerNode::HitByBlast(f32 bx, f32 by, u32 attacker, i32 kind, u8 lethal) {
  // The distance is squared and measured to a point 0.5 above m_CurY, so the limits 2 and 5 are
  // radii of about 1.41 and 2.24. A player at (10, 8) and a blast at (11, 8.5) give dx -1, dy -1
  // and d2 2, which falls in the outer ring.
  const f32 dx = m_CurX - bx, dy = (m_CurY - 0.5f) - by, d2 = dx * dx + dy * dy;
  if (IsDown() || IsTeleporting() || m_State == PS_SpinAway || m_State == PS_WaitingToSpawn) return 0;
  const u32 hold = GetHoldKind();
  const bool right = IsFacingRight();
  // Turns the player towards the blast and starts the slide. Upward speed is added only if the
  // body is above the blast: dy -1 and d2 2 give -0.15. As dy is then not zero, d2 cannot be zero
  // either.
  auto slide = [&] {
    if (dx <= 0) {
      m_StateWork[0] = 2;
      SetFacingRight(true);
    } else {
      m_StateWork[0] = 1;
      SetFacingRight(false);
    }
    SetState(PS_Slide);
    if (dy < 0) m_VelY = dy / d2 * 0.3f;
  };
  if (d2 < kInnerCircle) {
    if ((hold == 2 && m_CurX <= bx) || (hold == 1 && m_CurX > bx)) return 0;
    if (IsCarryingBlock() && ((right && m_CurX <= bx) || (!right && m_CurX > bx))) return 0;
    // The wall stance stops the inner ring from the front, except for kind 1 against a fan.
    if (IsInWallStance() && ((right && m_CurX < bx) || (!right && m_CurX > bx)) &&
        !(kind == 1 && GetWeapon() == kWeaponFan))
      return 0;
    if (!m_IsLocal) return 1;
    if (IsOnHorse()) DismountHorse(false);
    if (lethal) {
      const u32 cause = kind == 0    ? kKilledFrisbee
                        : kind == 1  ? kKilledGrenade
                        : kind == 10 ? kKilledPaperAirplane
                        : kind == 11 ? kKilledWallHugger
                                     : kKilledByCreature;
      SetKillCause(cause);
      // The fire is put out before the death, so the burning status does not outlast it.
      if (IsBurning()) {
        m_StunTimer = 0;
        SetStatusEffect(0, 0);
      }
      SetAttacker(attacker, 0);
      SetDown(true);
      SpawnEffect(Effect::Shrapnel, m_CurX, m_CurY, 0, 0, GetTeamColor());
      // A blast that is not lethal moves only a player on the ground; one in the air is left as it
      // is, though the answer is still 1.
      Die();
    } else if (m_AirTime == 0 && IsOnGround()) {
      m_StateMsg.m_Look &= u8(~psm::kMoving);
      SetAttacker(attacker, 120);
      slide();
    }
    return 1;
  }
  if (d2 < kOuterCircle) {
    if (!CanBeHit() || (hold == 2 && m_CurX <= bx) || (hold == 1 && m_CurX > bx)) return 0;
    if (IsCarryingBlock() && ((!right && m_CurX > bx) || (right && m_CurX < bx))) return 0;
    if (IsOnBoat()) return 0;
    if (IsInWallStance() && ((right && m_CurX < bx) || (!right && m_CurX > bx))) return 0;
    GivePointsForHit(attacker);
    if (!m_IsLocal) return 0;
    SetAttacker(attacker, 120);
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    if (IsOnHorse()) DismountHorse(true);
    m_StateMsg.m_Look &= u8(~psm::kMoving);
    slide();
    return 0;
  }
  return 0;
}

bool LivePlayerNode::HitByForceball(f32 fx, f32 fy, u32 attacker, u32 unused) {
  (void)unused;
  const f32 dx = m_CurX - fx, dy = (m_CurY - 0.5f) - fy, d2 = dx * dx + dy * dy;
  // The limit 8 is squared too, a reach of about 2.83.
  if (IsDown() || IsOnBoat() || !CanBeHit() || IsTeleporting() || d2 >= 8.0f) return false;
  if (IsInWallStance() && ((IsFacingRight() && m_CurX < fx) || (!IsFacingRight() && m_CurX > fx))) return false;
  GivePointsForHit(attacker);
  if (!m_IsLocal) return true;
  if (IsOnHorse()) DismountHorse(false);
  m_StateMsg.m_Look &= u8(~psm::kMoving);
  SetAttacker(attacker, 120);
  m_AirTime = 0;
  m_AirTimeBlock = 0;
  // A player already flung or pushed gets 0.25 instead of 1.1, so repeated forceballs do not keep
  // launching it at full speed.
  const bool pushed = (m_StateMsg.m_Air & psm::kFlung) || (m_StateMsg.m_Finish & psm::kPushed);
  const f32 v = pushed ? 0.25f : 1.1f;
  if (dx > 0) {
    m_StateWork[0] = 1;
    SetFacingRight(false);
    m_VelX = v;
  } else {
    m_StateWork[0] = 2;
    SetFacingRight(true);
    m_VelX = -v;
  }
  SetState(PS_Slide);
  if (dy < 0) {
    f32 vy = dy / d2 * 0.4f;
    // Close hits make the quotient large, hence the limit: dx 0 and dy -0.2 give d2 0.04 and a raw
    // speed of -2, cut to -0.5.
    m_VelY = vy < -0.5f ? -0.5f : vy > 0.5f ? 0.5f : vy;
  }
  Stat(kStatForceball);
  return true;
}

bool LivePlayerNode::HitByExplosion(f32 ex, f32 ey, u32 attacker) {
  const f32 dx = m_CurX - ex, dy = (m_CurY - 0.5f) - ey, d2 = dx * dx + dy * dy;
  if (IsDown() || IsTeleporting() || m_State == PS_WaitingToSpawn) return false;
  // Only a wall stance facing the explosion protects here; held objects and carried blocks are not
  // consulted.
  const bool shielded = IsInWallStance() && ((IsFacingRight() && m_CurX < ex) || (!IsFacingRight() && m_CurX > ex));
  // The inner ring kills and is the only case answered with true. The outer ring slides the player
  // away and answers false.
  if (d2 < kInnerCircle) {
    if (shielded) return false;
    if (m_IsLocal) {
      SetAttacker(attacker, 0);
      SetKillCause(kKilledBlast);
      SetDown(true);
      Die();
    }
    return true;
  }
  if (d2 < kOuterCircle) {
    if (!CanBeHit() || shielded) return false;
    GivePointsForHit(attacker);
    if (!m_IsLocal) return false;
    SetAttacker(attacker, 120);
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    if (IsOnHorse()) DismountHorse(true);
    m_StateMsg.m_Look &= u8(~psm::kMoving);
    if (dx > 0) {
      m_StateWork[0] = 1;
      SetFacingRight(false);
    } else {
      m_StateWork[0] = 2;
      SetFacingRight(true);
    }
    SetState(PS_Slide);
    if (dy < 0) m_VelY = dy / d2 * 0.3f;
  }
  return false;
}

u32 LivePlayerNode::HitByIceball(u32 direction) {
  if (m_State == PS_Drowning || m_State == PS_WaitingToSpawn) return 0;
  // The guard of the other projectiles: a down player, or one whose hit timers run, is not frozen.
  if (IsDown() || m_KnockX > 0 || m_KnockY > 0) return 0;
  const bool sourceRight = direction == 4;
  const bool facesSource = IsFacingRight() == sourceRight;
  // Directions 1 and 2 are stopped by a wall stance whichever way the player faces.
  if (IsInWallStance() && (direction == 1 || direction == 2 || facesSource)) return 0;
  const u32 hold = GetHoldKind();
  if ((hold == 1 && direction == 8) || (hold == 2 && direction == 4) || (hold == 3 && facesSource)) return 0;
  if (!m_IsLocal) return 1;
  // Ice and fire exclude each other: the burning status and its stun timer are cleared before the
  // freeze.
  if (IsBurning()) SetStatusEffect(0, 0);
  m_StunTimer = 0;
  SetState(PS_IceBlock);
  m_CtrlFlags.iceWork = 0;
  Sound(kSfxIceball);
  if (IsOnHorse()) {
    DismountHorse(true);
    m_StateMsg.m_Air |= psm::kFlung;
    m_VelX = direction == 4 ? -0.1f : 0.1f;
  }
  m_IceWork = 0;
  m_KnockY = 20;
  return 1;
}

u32 LivePlayerNode::HitByDodgeball(GameObjNode* ball, u8 fromRight) {
  if (IsDown() || IsTeleporting() || m_State == PS_StunMove || m_State == PS_StunMove2) return 0;
  if (m_KnockX > 0 || m_KnockY > 0 || !CanBeHit()) return 0;
  const bool facesSource = IsFacingRight() == (fromRight != 0);
  if (IsInWallStance() && facesSource) return GetWeapon() == kWeaponFan ? 2 : 0;
  const u32 hold = GetHoldKind();
  if ((hold == 1 && !fromRight) || (hold == 2 && fromRight) || (hold == 3 && facesSource)) return 0;
  f32 bx = m_CurX, by = m_CurY;
  if (ball) ObjectCentre(ball, &bx, &by);
  // The ball's centre must be within 0.8 sideways and at most 0.4 below m_CurY. Without a ball the
  // player's own position is used, so the test passes.
  if (!(by - 0.4f <= m_CurY) || std::fabs(m_CurX - bx) > 0.8f) return 0;

  const u32 frame = ClipFrame();
  // With m_CurY at 10, this holds for a ball centred at 9.5 or lower on the screen; slides and
  // trip kicks reach no higher.
  const bool waistOrBelow = m_CurY - 0.5f <= by;
  int event = -1;
  // An attack picks the event to send to the ball, but the timed ones only within their frames: an
  // upper cut at frame 8 leaves event at -1, and the ball can still hit the player.
  switch (m_State) {
    case PS_Slider:
      if (!waistOrBelow) return 0;
      event = EV_KNOCK;
      break;
    case PS_UpperCut:
      if (frame >= 9 && frame <= 21) event = EV_MELEE_2;
      break;
    case PS_TripKick:
      if (!waistOrBelow) return 0;
      if (frame >= 6 && frame <= 12) event = EV_KNOCK;
      break;
    case PS_FlyingSmash:
      if (frame >= 5 && frame <= 15) event = EV_MELEE_4;
      break;
    case PS_UpAttack:
      event = EV_MELEE_5;
      break;
    default:
      break;
  }
  const bool inFront = IsFacingRight() ? bx > m_CurX : bx < m_CurX;
  // A ball struck from the front takes the event and the player is unharmed. This precedes the
  // team test, so a ball of the player's own team can be struck as well.
  if (event >= 0 && inFront && ball) {
    ball->OnEvent(event, EventParam(this));
    return 0;
  }
  if (ball && ObjectTeam(ball) == GetTeam()) return 0;
  m_KnockY = 20;
  if (!m_IsLocal) return 1;
  m_StunFlag = IsFacingRight() ? 1 : 0;
  SetState(PS_StunMove);
  Sound(kSfxClunk);
  if (IsOnHorse()) {
    DismountHorse(true);
    m_StateMsg.m_Air |= psm::kFlung;
    m_VelX = fromRight ? -0.1f : 0.1f;
  } else {
    m_VelX = 0;
  }
  return 1;
}

// Uses the dodgeball's guards and stun but tests no positions, so the caller must have established
// the contact.
u32 LivePlayerNode::HitByBoomerang(u8 fromRight) {
  if (IsDown() || IsTeleporting() || m_State == PS_StunMove || m_State == PS_StunMove2) return 0;
  if (m_KnockX > 0 || m_KnockY > 0 || !CanBeHit()) return 0;
  const bool facesSource = IsFacingRight() == (fromRight != 0);
  if (IsInWallStance() && facesSource) return GetWeapon() == kWeaponFan ? 2 : 0;
  const u32 hold = GetHoldKind();
  if ((hold == 1 && !fromRight) || (hold == 2 && fromRight) || (hold == 3 && facesSource)) return 0;
  m_KnockY = 20;
  if (!m_IsLocal) return 1;
  m_StunFlag = IsFacingRight() ? 1 : 0;
  SetState(PS_StunMove);
  m_VelX = 0;
  Sound(kSfxClunk);
  if (IsOnHorse()) {
    DismountHorse(true);
    m_StateMsg.m_Air |= psm::kFlung;
    m_VelX = fromRight ? -0.1f : 0.1f;
  }
  return 1;
}

// Answers 0 for a miss, 1 for a kill, 2 when a fan turns the acid and 3 for a bounce.
u32 LivePlayerNode::HitByAcid(u32 direction, f32 ax, f32 ay, u32 attacker) {
  if (IsDown() || IsTeleporting() || !CanBeHit()) return 0;
  const bool facesSource = IsFacingRight() == (direction == 4);
  if (IsInWallStance() && facesSource && GetWeapon() == kWeaponFan) return 2;
  if (m_CurY + 0.1f < ay) {
    // The bubble is under the feet: the player bounces on it.
    if (!m_IsLocal) return 3;
    // Sets a minimum upward speed: a fall of 0.1 becomes -0.18, while a faster rise of -0.3 is
    // kept.
    if (m_VelY > -0.18f) m_VelY = -0.18f;
    m_AirTime = 1;
    return 3;
  }
  const f32 dx = m_CurX - ax, dy = (m_CurY - 0.5f) - ay;
  // Squared again, a reach of about 0.87.
  if (dx * dx + dy * dy >= 0.75f) return 0;
  if (m_IsLocal) {
    if (IsOnHorse()) DismountHorse(false);
    SetKillCause(kKilledAcid);
    Sound(kSfxAcid);
    if (IsBurning()) {
      m_StunTimer = 0;
      SetStatusEffect(0, 0);
    }
    SetAttacker(attacker, 0);
    SetDown(true);
    SpawnEffect(Effect::ShrapnelMoving, m_CurX, m_CurY, m_VelX, m_VelY, GetTeamColor());
    Die();
  }
  return 1;
}

// Answers 1 when the slide does not affect the player, 2 when the player blocks it, and 0
// otherwise, which includes players already down and remote copies.
u32 LivePlayerNode::EnterKnockedBack(LivePlayerNode* slider) {
  if (!slider) return 1;
  const bool sliderRight = slider->IsFacingRight();
  const u32 hold = GetHoldKind();
  if ((hold == 1 && sliderRight) || (hold == 2 && !sliderRight) || (hold == 3 && IsFacingRight() != sliderRight))
    return 1;
  const f32 sx = slider->m_CurX, sy = slider->m_CurY;
  // A slider more than 0.6 below passes underneath, unless the player is on a horse.
  if (!IsOnHorse() && sy - m_CurY > 0.6f) return 1;
  const bool blockingState = m_State == PS_Shove || m_State == PS_Clunk || m_State == PS_Karate ||
                             m_State == PS_ThrowPrep || m_State == PS_JudoFront;
  // These states block only a slider the player is facing.
  if (blockingState && ((IsFacingRight() && m_CurX < sx) || (!IsFacingRight() && m_CurX > sx))) return 2;
  if (IsDown() || !m_IsLocal) return 0;
  if (m_HitTimer < 150) Stat(kStatKnockedBack);
  if (IsOnHorse()) {
    // A rider is thrown at twice the speed of a player on foot.
    m_VelX = m_CurX <= sx ? -0.14f : 0.14f;
    m_StateMsg.m_Finish |= psm::kPushed;
    m_VelY = -0.2f;
    DismountHorse(true);
  } else {
    if (m_CurX <= sx) {
      // The player faces the way it is pushed, unlike in the blast slides, where it faces the
      // source.
      SetFacingRight(false);
      m_VelX = -0.07f;
    } else {
      SetFacingRight(true);
      m_VelX = 0.07f;
    }
    m_VelY = -0.2f;
    SetState(PS_KnockedBack);
  }
  SetAttacker(slider->Id(), 160);
  return 0;
}
