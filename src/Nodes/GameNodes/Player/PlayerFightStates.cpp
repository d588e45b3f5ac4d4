// The handlers of the attack states (shove, karate punch, uppercut, slide attack, trip kick, flying
// smash, up attack) and of the hit-reaction states (slide, clunks, knock-outs, spins, stuns, the ice
// block, knock-backs, throws, the rag doll). Every copy of a player runs them: where the player is
// simulated they read input and change state; every copy moves the body as its row says and
// delivers the blows, and each struck object's own answer decides whether a blow counts.
#include <algorithm>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr u32 kMaxTargets = 4;
// The held reactions write this into m_KnockX or m_KnockY on every update, so the field stands at
// its full 20 when the state ends, however long it lasted.
constexpr f32 kHeldCooldown = 20;
// Compared with a sum that grows by dt * 60 per update; with dt in seconds the ice holds for 140 /
// 60, about 2.3 seconds, at any update rate.
constexpr f32 kIceMeltFrames = 140;
constexpr u32 kStatUpAttack = 30;

// A strike's numbers: the event it sends, the frames of its sound and its blow, the team points in
// the kill-scoring mode and the attacker's statistic.
struct StrikeRule {
  int event;
  // Both frame numbers are lower bounds, so a clip that skips the exact frame still sounds and
  // strikes on the next update.
  u32 soundFrame;
  u32 blowFrame;
  u32 points;
  u32 stat;
};
constexpr StrikeRule kTripKick{EV_MELEE_3, 5, 5, 2, 28};
constexpr StrikeRule kFlyingSmash{EV_MELEE_4, 7, 8, 3, 34};

// The slide attack's acceleration by its clip frame.
f32 SliderAccel(u32 frame) {
  // The tests run in rising order, so each bound takes only what the earlier ones left: frames 7
  // and 8 give 0.03, 9 and 10 give 0.02, and from 12 on nothing is added.
  if (frame <= 3) return 0.07f;
  if (frame == 4) return 0.06f;
  if (frame == 5) return 0.05f;
  if (frame == 6) return 0.04f;
  if (frame <= 8) return 0.03f;
  if (frame <= 10) return 0.02f;
  if (frame == 11) return 0.01f;
  return 0;
}

// The first test is a range over the node type constants, so their order matters: a type placed
// between the two ends counts as a character here and can be struck and scored.
bool IsCharacterType(u32 type) {
  return (type >= kAIFighterNodeType && type <= kAISandwichNodeType) || type == kMissileRobotNodeType ||
         type == kAIDucklingNodeType;
}

}  // namespace

void LivePlayerNode::UpdateShove(f32 dt) {
  if (!m_IsLocal) {
    MoveAndCollide(dt, 0);
    ApplyShove();
    return;
  }
  // UpdateSlide makes its own move, so returning here keeps the body from moving twice in one
  // update.
  if (m_StateWork[0] != 0) {
    SetState(PS_Slide);
    UpdateSlide(dt);
    return;
  }
  SetWalkInput(false);
  MoveAndCollide(dt, 0);
  // Tested after the move, so stepping off an edge ends the shove in the same update, before
  // ApplyShove is reached.
  if (!IsOnGround()) {
    EnterJump();
    return;
  }
  if (ClipDone()) {
    SetState(PS_IdleStand);
    return;
  }
  ApplyShove();
}

void LivePlayerNode::UpdatePunch(f32 dt) {
  u32 next = PS_Count;  // the state the punch ends in this frame, once its blow has been delivered
  if (m_IsLocal) {
    SetWalkInput(false);
    if (!IsOnBoat()) {
      f32 accel = 0.052f;
      const u32 wing = GetWhirlyMode();
      // Below 2 the punch cannot be steered. From 2 on, left and right turn the player, and right
      // wins when both are held because it is read last.
      if (wing >= 2) {
        if (IsActionHeld(kActionLeft)) {
          SetFacingRight(false);
          SetWalkInput(true);
        }
        if (IsActionHeld(kActionRight)) {
          SetFacingRight(true);
          SetWalkInput(true);
        }
        if (UpdateWhirlyFlight(dt)) accel = 0.06f;
      }
      MoveAndCollide(dt, accel);
    } else {
      ClearContacts();
    }
    // The move may already have put the player into another state; the state test keeps that one
    // from being overwritten. A boat counts as footing, so the punch ends standing there even
    // without ground contact.
    if (ClipDone() && (m_State == PS_Karate || m_State == PS_UpperCut))
      next = (!IsOnGround() && !IsOnBoat()) ? PS_Jump : PS_IdleStand;
  } else if (IsHost() && !IsOnBoat()) {
    // Among the copies that are not local only the host's moves the body; the others just go on to
    // ApplyPunch.
    MoveAndCollide(dt, 0.052f);
  }
  ApplyPunch();
  if (next == PS_Jump)
    EnterJump();
  else if (next == PS_IdleStand)
    SetState(PS_IdleStand);
}

void LivePlayerNode::UpdateSlider(f32 dt) {
  SetWalkInput(true);
  MoveAndCollide(dt, SliderAccel(ClipFrame()));
  if (m_IsLocal && m_State == PS_Slider && ClipDone()) SetState(PS_IdleStand);
}

void LivePlayerNode::UpdateTripKick(f32 dt) {
  SetWalkInput(true);
  MoveAndCollide(dt, 0);
  // The return skips DeliverStrike, so the update that ends the kick lands no blow.
  if (m_IsLocal && m_State == PS_TripKick && ClipDone()) {
    SetState(IsActionHeld(kActionDown) ? PS_Duck : PS_IdleStand);
    return;
  }
  DeliverStrike(kTripKick.event, kTripKick.soundFrame, kTripKick.blowFrame, kTripKick.points, kTripKick.stat);
}

void LivePlayerNode::UpdateFlyingSmash(f32 dt) {
  SetWalkInput(true);
  // Positive m_VelY is downward. Through frame 9 the fall is capped while a rise is left alone:
  // 0.05 becomes 0.01, but -0.1 stays.
  if (ClipFrame() < 10) m_VelY = std::min(m_VelY, 0.01f);
  if (m_IsLocal) {
    if (IsActionPressed(kActionJump)) UpdateJumpInput();
    const bool right = IsFacingRight();
    const bool holdRight = IsActionHeld(kActionRight), holdLeft = IsActionHeld(kActionLeft);
    f32 accel = 0.01f;
    // Right takes precedence when both keys are held: facing right that counts as pushing forward,
    // facing left as pulling back, which gives 0. The strong push needs m_AirTime to be exactly 1;
    // with no key held accel stays 0.01.
    if ((holdRight && right) || (holdLeft && !holdRight && !right)) {
      accel = m_AirTime == 1 ? (FindTargetAhead() ? 0.063f : 0.052f) : 0.01f;
    } else if (holdRight || holdLeft) {
      accel = 0;
    }
    MoveAndCollide(dt, accel);
    // Either the jump input or the move can have ended the smash; no blow may follow from another
    // state.
    if (m_State != PS_FlyingSmash) return;
    if (ClipDone()) {
      if (IsOnGround()) {
        m_AirTime = 0;
        m_AirTimeBlock = 0;
        SetState(PS_IdleStand);
      } else {
        SetState(PS_Jump);
      }
      return;
    }
    // Landing before the clip ends resets the air counters but not the state, so the smash plays
    // on and can still strike.
    if (IsOnGround()) {
      m_AirTime = 0;
      m_AirTimeBlock = 0;
    }
  } else {
    MoveAndCollide(dt, 0.01f);
  }
  DeliverStrike(kFlyingSmash.event, kFlyingSmash.soundFrame, kFlyingSmash.blowFrame, kFlyingSmash.points,
                kFlyingSmash.stat);
}

void LivePlayerNode::UpdateUpAttack(f32 dt) {
  SetWalkInput(false);
  if (GameNode* game = m_Context.game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      if (object == this) continue;
      const u32 type = object->GetType();
      if (type != kLivePlayerNodeType && !IsCharacterType(type)) continue;
      f32 x0, x1, y0, y1;
      object->GetBounds(&x0, &x1, &y0, &y1, true);
      // The object must overlap a strip 0.1 to each side of the player, with its lower edge 0.4 to
      // 1.1 above m_CurY. At m_CurY = 5, y1 has to lie between 3.9 and 4.6.
      if (!(x0 < m_CurX + 0.1f && x1 > m_CurX - 0.1f && y1 > m_CurY - 1.1f && y1 < m_CurY - 0.4f)) continue;
      if (object->OnEvent(EV_MELEE_5, EventParam(this)) != 0) continue;
      if (IsBurning()) HitOther(object);
      // The event goes out again on each update while the overlap lasts; this flag keeps the
      // statistic to one per attack.
      if (m_IsLocal && !m_Step.upAttackCounted) {
        Stat(kStatUpAttack);
        m_Step.upAttackCounted = 1;
      }
    }
  }
  MoveAndCollide(dt, 0);
  if (m_IsLocal && m_State == PS_UpAttack && ClipDone()) SetState(PS_IdleStand);
}

// ---- hit reactions ------------------------------------------------------------------------------

void LivePlayerNode::UpdateSlide(f32 dt) {
  if (m_IsLocal) {
    // Slot 0 is the push received since the last update, slot 1 the last direction pushed. Slot 0
    // is cleared at the end, so slot 1 keeps the facing once the pushes stop.
    if (m_StateWork[0] != 0) m_StateWork[1] = m_StateWork[0];
    SetFacingRight(m_StateWork[1] == 1);
    SetWalkInput(true);
    MoveAndCollide(dt, FindTargetAhead() ? 0.063f : 0.052f);
    if (ClipDone()) {
      // A push that arrives as the clip ends asks for the slide anew; without one the player
      // stands up and turns round.
      if (m_StateWork[0] != 0) {
        SetState(PS_Slide);
      } else {
        SetState(PS_IdleStand);
        m_StateWork[1] = 0;
        SetFacingRight(!IsFacingRight());
      }
    }
  } else {
    MoveAndCollide(dt, 0.052f);
  }
  m_StateWork[0] = 0;
}

void LivePlayerNode::UpdateClunk(f32 dt) {
  if (!m_IsLocal) return;
  if (!IsOnBoat()) {
    SetWalkInput(false);
    MoveAndCollide(dt, 0.052f);
  }
  if (ClipDone()) SetState(PS_IdleStand);
}

void LivePlayerNode::UpdateKnockedOut(f32 dt) {
  if (!m_IsLocal) return;
  SetWalkInput(false);
  m_KnockX = kHeldCooldown;
  MoveAndCollide(dt, 0);
  // The clip is not consulted: the fall lasts until the ground is touched, and the state test
  // respects a change made by the move.
  if (IsOnGround() && m_State == PS_KnockedOut) SetState((IsDown() || IsBurning()) ? PS_SmashDead : PS_Smashed);
}

void LivePlayerNode::UpdateCrazySpin(f32 dt) {
  m_KnockX = kHeldCooldown;
  if (!m_IsLocal) return;
  m_StateMsg.m_Finish |= psm::kPushed;
  MoveAndCollide(dt, 0.052f);
  if (ClipDone()) SetState(PS_Smashed);
}

void LivePlayerNode::UpdateStunMove(f32 dt) {
  m_KnockY = kHeldCooldown;
  if (!m_IsLocal) return;
  m_StateMsg.m_Air &= u8(~psm::kFlung);
  m_StateMsg.m_Finish &= u8(~psm::kPushed);
  SetWalkInput(false);
  const f32 step = m_MoveWork.tile21 ? 0.002f : 0.01f;
  const u32 from = m_State;
  u32 to = from;
  if (IsActionHeld(kActionLeft)) {
    SetFacingRight(false);
    SetWalkInput(true);
    m_VelX -= step;
    // StunMove2 is used for walking against the side m_StunFlag records, StunMove for walking with
    // it. With the flag at 1 (right), holding left selects StunMove2 and holding right goes back
    // to StunMove.
    if (m_StunFlag == 1 && from == PS_StunMove) to = PS_StunMove2;
    if (m_StunFlag == 0 && from == PS_StunMove2) to = PS_StunMove;
  } else if (IsActionHeld(kActionRight)) {
    SetFacingRight(true);
    SetWalkInput(true);
    m_VelX += step;
    if (m_StunFlag == 1 && from == PS_StunMove2) to = PS_StunMove;
    if (m_StunFlag == 0 && from == PS_StunMove) to = PS_StunMove2;
  }
  if (to != from) {
    // The stagger goes on from the frame it had reached.
    const u32 frame = ClipFrame();
    SetState(to);
    if (m_Puppet) m_Puppet->SetCurrentClipFrame(frame);
  }
  MoveAndCollide(dt, 0.0175f);
  if (ClipDone()) {
    SetFacingRight(m_StunFlag == 1);
    SetState(PS_IdleStand);
  }
}

void LivePlayerNode::UpdateIceBlock(f32 dt) {
  m_KnockY = kHeldCooldown;
  if (!m_IsLocal) return;
  SetWalkInput(false);
  // This is the melting time, not m_IceWork, whose sign is the direction of the hop. It grows in
  // both ice states and is tested first, so the ice can also end in the middle of a hop.
  f32& frozen = m_CtrlFlags.iceWork;
  frozen += dt * 60.0f;
  if (frozen > kIceMeltFrames) {
    SetDown(false);
    SetState(PS_IdleStand);
  } else if (m_State == PS_IceBlock) {
    // Holding both keys adds and subtracts one, leaving 0 and no hop; a single key is enough to
    // start one within the same update.
    if (IsActionHeld(kActionLeft)) --m_IceWork;
    if (IsActionHeld(kActionRight)) ++m_IceWork;
    if (m_IceWork >= 1 || m_IceWork <= -1) {
      Sound(kSfxIceHop);
      m_VelX = m_IceWork >= 1 ? 0.12f : -0.12f;
      SetState(PS_IceBounce);
    }
  } else if (m_State == PS_IceBounce) {
    if (ClipDone()) {
      // Back into the block without the exit of the hop: the ice does not shatter.
      if (m_Puppet) m_Puppet->SetPlayerState(PS_IceBlock);
      // With SetState bypassed, the puppet, the state message and m_State have to be set by hand
      // and must agree.
      m_StateMsg.m_State = u8(PS_IceBlock);
      m_State = PS_IceBlock;
      m_IceWork = 0;
      m_VelX = 0;
    } else {
      m_VelX = m_IceWork < 0 ? -0.12f : 0.12f;
    }
  }
  MoveAndCollide(dt, 0.052f);
}

void LivePlayerNode::UpdateKnockedBack(f32 dt) {
  SetWalkInput(true);
  MoveAndCollide(dt, 0.07f);
  if (!m_IsLocal) return;
  if (IsActionPressed(kActionJump)) UpdateJumpInput();
  if (m_State == PS_KnockedBack && ClipDone()) {
    SetState(PS_IdleStand);
    SetFacingRight(!IsFacingRight());
  }
}

void LivePlayerNode::UpdateThrowYou(f32 dt) {
  MoveAndCollide(dt, 0);
  if (m_IsLocal && ClipDone()) SetState(PS_IdleStand);
}

void LivePlayerNode::UpdateRagDoll(f32 dt) {
  m_KnockX = kHeldCooldown;
  if (!m_IsLocal) {
    MoveAndCollide(dt, 0.052f);
    return;
  }
  SetWalkInput(false);
  const f32 accel =
      m_JumpWork.bounceTimer > 0 ? 0.005f : (m_MoveWork.tile13 || m_AirTime == 4) ? 0.03f : 0.052f;
  MoveAndCollide(dt, accel);
  // Ground is handled before the ceiling, and both return, so the jump at the end is open only in
  // free flight from clip frame 31 on.
  if (IsOnGround()) {
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    if (m_State == PS_KnockedOut || m_State == PS_SpikeDeath)
      SetFacingRight(!IsFacingRight());
    else if (!IsOutOfPlayState() && !IsOnHorse())
      SetState(PS_IdleStand);
    Sound(kSfxLand);
    return;
  }
  if (ContactCeiling()) {
    SetFacingRight(!IsFacingRight());
    // The listed states survive a bump against the ceiling and only turn round; any other becomes
    // a knock-out.
    if (m_State != PS_SpikeTop && m_State != PS_ZapWiggle && m_State != PS_HeadBounce && m_State != PS_SkullBounce)
      SetState(PS_KnockedOut);
    return;
  }
  if (ClipFrame() >= 31 && IsActionPressed(kActionJump)) UpdateJumpInput();
}

void LivePlayerNode::UpdateTripKicked(f32 dt) {
  SetWalkInput(true);
  MoveAndCollide(dt, 0);
  if (m_IsLocal && (m_State == PS_TripKicked || m_State == PS_TripKicked2) && ClipDone())
    SetState(IsActionHeld(kActionDown) ? PS_Duck : PS_IdleStand);
}

void LivePlayerNode::UpdateBreadCaught(f32 dt) {
  m_KnockX = kHeldCooldown;
  if (!m_IsLocal) return;
  SetWalkInput(false);
  m_StateMsg.m_Air &= u8(~psm::kFlung);
  m_StateMsg.m_Finish &= u8(~psm::kPushed);
  MoveAndCollide(dt, 0);
  if (ClipDone()) SetState(PS_IdleStand);
}

void LivePlayerNode::UpdateFlyingSmashed(f32 dt) {
  if (!m_IsLocal) {
    m_VelY = 0.09f;
    MoveAndCollide(dt, 0.052f);
    return;
  }
  SetWalkInput(true);
  // Set anew before each move, so the victim is driven down at a fixed speed whatever it had
  // before.
  m_VelY = 0.16f;
  MoveAndCollide(dt, 0.09f);
  if (!CanBeHit() || m_State != PS_FlyingSmashed) return;
  // The frame test keeps the ground the victim was standing on when struck from ending the state
  // at once.
  if (IsOnGround() && ClipFrame() > 1) {
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    if (m_JumpWork.bounceTimer > 0) {
      SetState(PS_Jump);
    } else {
      SetState(PS_Smashed);
      SetWalkInput(false);
      m_VelX = 0;
    }
    Sound(kSfxLand);
  } else if (ClipDone()) {
    SetState(PS_Jump);
  }
}

// ---- the strike of the trip kick and the flying smash ---------------------------------------------

void LivePlayerNode::DeliverStrike(int event, u32 soundFrame, u32 blowFrame, u32 points, u32 stat) {
  const u32 frame = ClipFrame();
  // The flag is cleared with the sound, so later frames of the same strike stay silent.
  if (frame >= soundFrame && m_WeaponFlags[1]) {
    m_WeaponFlags[1] = 0;
    Sound(kSfxKick);
  }
  if (frame < blowFrame || m_WeaponTimer == 0) return;
  GameNode* game = m_Context.game;
  GameObjNode* targets[kMaxTargets] = {};
  const u32 count = FindStrikeTargets(targets, kMaxTargets);
  for (u32 i = 0; i < count; ++i) {
    GameObjNode* object = targets[i];
    // Zero means the object accepted the blow; a refusal brings no burn, points or effect.
    if (object->OnEvent(event, EventParam(this)) != 0) continue;
    if (IsBurning()) HitOther(object);
    if (LivePlayerNode* victim = AsPlayer(object)) {
      // A struck teammate still gets the event and the smack effect, but earns the attacker
      // nothing.
      if (victim->GetTeam() != GetTeam()) {
        if (game) game->AddPlayerPoints(Id(), 5);
        ShowKillScore(points);
        if (m_IsLocal) Stat(stat);
      }
    } else if (IsCharacterType(object->GetType())) {
      if (game) game->AddPlayerPoints(Id(), 5);
      if (m_IsLocal) Stat(stat);
    }
    SpawnEffect(Effect::Smack, IsFacingRight() ? m_CurX + 0.6f : m_CurX - 0.6f, m_CurY - 0.2f);
  }
  // Cleared even when nothing was hit, so a strike searches once: if the flying smash looks at
  // frame 8, a target arriving at frame 9 is missed.
  m_WeaponTimer = 0;
}
