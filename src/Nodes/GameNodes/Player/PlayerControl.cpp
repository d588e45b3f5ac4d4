// A local player's control in its ordinary states: the input read once a frame and turned into a
// jump, an attack, the weapon, an interaction or giving up, a duck or a call for help; then the grab
// action (a block, a rock, a climbing hold), the facing, and the ground locomotion that moves the
// body and picks the next state from what the move found.
#include <cmath>

#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr u32 kActionGrab = 25;
constexpr u32 kActionHelp = 27;
constexpr f32 kWalkAccel = 0.052f;
constexpr f32 kChaseAccel = 0.063f;
constexpr f32 kKnockedAccel = 0.005f;
constexpr f32 kStickyAccel = 0.03f, kStickyPullAccel = 0.02f;
constexpr f32 kCarryAccel = 0.03f;
constexpr f32 kWingAccel = 0.06f;
constexpr f32 kSlideAttackCooldown = 60;
// The level's first frames ignore a held give-up.
constexpr u32 kGiveUpFrames = 90;

bool RefusesFacing(u32 state) {
  switch (state) {
    case 2: case 28: case 58: case 89: case 93: case 112: case 118: case 119: case 121:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- local control ------------------------------------------------------------------------------

void LivePlayerNode::UpdateLocalControl(f32 dt) {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  const u32 slot = ControllerSlot();
  // 1.
  SetWalkInput(false);
  // 2. With the time run out, only the body moves.
  if (GameTimeRemaining() >= 0) {
    const bool floor = IsOnGround();
    const u32 hold = GetHoldKind();
    // 3.-8.: the first action that applies. The shove, the give-up and the call for help end the
    // frame's control (true); the others go on with the ball catch (step 9).
    const bool ended = [&] {
      if (IsActionPressed(kActionJump)) {
        UpdateJumpInput();
        return false;
      }
      if (IsActionPressed(kActionAttack)) {
        if (hold == 4) {
          SetState(IsActionHeld(kActionDown) ? PS_BallKick : floor ? PS_BallThrow : PS_BallSmash);
          return false;
        }
        switch (m_State) {
          case PS_Walk:
            if (!(m_Step.slideAttackCooldown > 0)) {
              SetState(PS_Slider);
              Sound(kSfxSlideTackle);
              m_Step.slideAttackCooldown = kSlideAttackCooldown;
            }
            return false;
          case PS_Push:
          case PS_IdleGrab:
          case PS_Pull:
          case PS_Carry:
          case PS_RockIdle:
          case PS_RockDrop:
            return false;
          default:
            break;
        }
        if (floor) {
          if (IsActionHeld(kActionDown)) {
            SetState(PS_TripKick);
            m_WeaponFlags[1] = 1;
            m_WeaponTimer = 1;
          } else if (IsActionHeld(kActionUp)) {
            SetState(PS_UpAttack);
            Sound(kSfxUpAttack);
            m_Step.upAttackCounted = 0;
          } else {
            SetState(PS_Shove);
            Sound(kSfxShove);
            UpdateShove(dt);
            return true;
          }
        } else if (hold == 0) {
          SetState(PS_FlyingSmash);
          m_WeaponFlags[1] = 1;
          m_WeaponTimer = 1;
          m_AirTimeBlock = 1;
        }
        return false;
      }
      if (IsActionPressed(kActionWeapon)) {
        UseWeapon(dt);
        return false;
      }
      if (IsActionHeld(kActionInteract) && map && map->GetFrameCounter() >= kGiveUpFrames) {
        if (IsActionPressed(kActionInteract) && TryInteract()) return false;
        if (m_State == PS_ProjectileGuy) return false;
        SetState(PS_Suicide);
        Sound(kSfxSuicide);
        return true;
      }
      if (IsActionHeld(kActionDown)) {
        if (floor && m_AirTime == 0 && hold == 0 && m_State != PS_Duck && m_State != PS_TripKick &&
            m_State != PS_BallKick) {
          SetState(PS_Duck);
          Sound(kSfxDuck);
        }
        return false;
      }
      if (floor && IsActionHeld(kActionHelp)) {
        SetState(PS_SOS);
        if (g_AudioNode && g_AudioNode->IsSoundEnabled()) m_LoopSfx = g_AudioNode->PlaySfx(kSfxHelp, 1.0f, true);
        if (m_Puppet) m_Puppet->SetHelpMirrorFrame(IsFacingRight() ? 1 : 0);
        UpdateSOS(dt);
        return true;
      }
      return false;
    }();
    if (ended) return;

    // 9. The host lets the player catch the ball.
    GameObjNode* ball = nullptr;
    if (IsHost() && GetHoldKind() == 0 && m_State != PS_BallDrop && !IsDown() && FindBallInReach(&ball) &&
        TryPickUpBall(ball)) {
      if (m_State == PS_ThrowPrep) SetState(PS_IdleStand);
      if (m_Puppet) m_Puppet->SetWingFlagB(1);
      m_StateMsg.m_Air &= u8(~(psm::kWhirlyMask | psm::kWings));
      SetJetCharges(0);
      m_JumpWork.wingsTimer = 0;
      m_JumpWork.whirlyCount = 0;
    }
    // 10. The grab.
    if (!(game && game->IsGameplayBlocked() && slot < 16) && IsActionHeld(kActionGrab)) UpdateGrab(dt);
    // 11. The facing.
    if (m_JumpWork.bounceTimer > 0 && m_AirTime == 4) {
      SetWalkInput(true);
    } else if (!(m_StateMsg.m_Status & psm::kTrading) && m_BoatWork[0] == 0 && !RefusesFacing(m_State)) {
      if (IsActionHeld(kActionLeft)) {
        SetWalkInput(true);
        SetFacingRight(false);
      }
      if (IsActionHeld(kActionRight)) {
        SetWalkInput(true);
        SetFacingRight(true);
      }
    }
  }
  // 12.
  UpdateGroundMovement(dt);
}

// ---- the grab action ----------------------------------------------------------------------------

void LivePlayerNode::UpdateGrab(f32 dt) {
  MapNode* map = m_Context.map;
  auto attempted = [this] { m_StateMsg.m_Door |= psm::kGrabTried; };
  // 1.
  if (IsOnHorse() || IsDown() || IsOnBoat() || IsTeleporting()) return;
  // 2. and 3.
  if (GetHoldKind() == 4) SetState(PS_BallDrop);
  if (GetHoldKind() != 0) {
    attempted();
    return;
  }
  // 4.
  if (m_State == PS_Carry || m_State == PS_TossGem || (m_State >= PS_ClimbAnim && m_State <= PS_ClimbStop6) ||
      m_State == PS_RockIdle || m_State == PS_RockDrop)
    return;
  if (m_State == PS_ThrowPrep) {
    attempted();
    return;
  }
  // 5. A block in front.
  u32 cell = 0;
  if (FindWeightBlockInFront(&cell)) {
    const f32 row = map ? f32(cell / map->GetWidth()) : 0;
    const f32 target = row + 0.99f;
    if (std::fabs(target - m_CurY) > 0.08f) {
      const f32 vx = m_VelX, vy = m_VelY;
      const bool walk = IsWalkInput();
      m_VelX = 0;
      m_VelY = target - m_CurY;
      SetWalkInput(false);
      MoveAndCollide(dt, 0);
      m_VelX = vx;
      m_VelY = vy;
      SetWalkInput(walk);
    }
    if (IsHost() && TryPickUpBlock(cell)) SetState(PS_IdleGrab);
    attempted();
    return;
  }
  // 6. A rock in front.
  GameObjNode* rock = nullptr;
  if (FindRockInFront(&rock)) {
    if (IsHost() && TryGrabRock(rock)) SetState(IsWalkInput() ? PS_Carry : PS_RockIdle);
    attempted();
    return;
  }
  // 7.
  if (IsOnLauncher()) {
    attempted();
    return;
  }
  // 8. A climbing hold the body touches.
  if (m_GrabFlags == 0) m_GrabFlags = FindDirectionalTile();
  const u32 mask = m_GrabFlags;
  if (mask == 0) {
    attempted();
    return;
  }
  const bool sideways = IsActionHeld(kActionLeft) || IsActionHeld(kActionRight);
  if (mask & 1) {
    SetState(sideways ? PS_ClimbAnim4 : PS_ClimbStop4);
    if (!ContactCeiling()) m_VelY = -0.2f;
  } else if (mask & 2) {
    SetState(sideways ? PS_ClimbAnim : PS_ClimbStop);
  } else if ((mask & 8) && IsFacingRight()) {
    m_CurX = std::floor(m_CurX) + 0.6f;
    SetState(IsActionHeld(kActionUp) ? PS_ClimbAnim2 : IsActionHeld(kActionDown) ? PS_ClimbAnim5 : PS_ClimbStop2);
  } else if ((mask & 4) && !IsFacingRight()) {
    m_CurX = std::floor(m_CurX) + 0.4f;
    SetState(IsActionHeld(kActionUp) ? PS_ClimbAnim3 : IsActionHeld(kActionDown) ? PS_ClimbAnim6 : PS_ClimbStop3);
  } else {
    attempted();
    return;
  }
  EndWhirly();
}

// ---- ground locomotion --------------------------------------------------------------------------

void LivePlayerNode::UpdateGroundMovement(f32 dt) {
  GameNode* game = m_Context.game;
  // 1.
  if (m_StateMsg.m_Status & psm::kTrading) return;
  // 2. The first move after a placement ends the protection once the spawn timer has run out.
  if (!m_DeathFlag && m_State != PS_Suicide && (IsWalkInput() || m_AirTime != 0)) {
    m_DeathFlag = 1;
    if (IsDown() && m_SpawnTimer <= 0) SetDown(false);
  }
  // 3. Reaching down with grab held turns the player toward the reach.
  if ((m_State == PS_ReachDown || m_State == PS_WaterReach) && (m_StateMsg.m_Door & psm::kGrabTried) && IsWalkInput()) {
    if (m_DeathWork[2] == 0) {
      SetWalkInput(false);
      SetFacingRight(false);
    } else if (m_DeathWork[2] == 1) {
      SetWalkInput(false);
      SetFacingRight(true);
    } else {
      m_StateMsg.m_Door &= u8(~psm::kGrabTried);
    }
  }
  // 4. The acceleration.
  const u32 hold = GetHoldKind();
  const f32 base = FindTargetAhead() ? kChaseAccel : kWalkAccel;
  f32 a;
  if (m_JumpWork.bounceTimer > 0)
    a = kKnockedAccel;
  else if (m_MoveWork.tile13 || m_AirTime == 4)
    a = m_State == PS_Pull ? kStickyPullAccel : kStickyAccel;
  else if (m_State == PS_Pull)
    a = hold == 0 ? kCarryAccel : base;
  else if (m_State == PS_TossGem || m_State == PS_RockDrop)
    a = 0;
  else if (m_State == PS_Carry)
    a = kCarryAccel;
  else if (IsBot() && MapGameMode() == kGameModeMuckle)
    a = kChaseAccel;
  else
    a = base;
  const u32 wing = GetWhirlyMode();
  if ((wing == 2 || wing == 3) && UpdateWhirlyFlight(dt)) a = kWingAccel;
  // 5.
  MoveAndCollide(dt, a);
  // 6. A player falling past hands that reach down is caught.
  if (CanBeHit() && !IsOnGround()) EnterHandHang();
  // 7.
  if (m_Boat) return;
  const bool floor = IsOnGround();
  // 8.
  if (floor) {
    m_AirTime = 0;
    m_AirTimeBlock = 0;
  }

  // 9. The state rules.
  const bool walk = IsWalkInput();
  const bool right = IsFacingRight();
  const f32 d = right ? 1.0f : -1.0f;
  const u32 holdNow = GetHoldKind();
  const bool block = holdNow == 1 || holdNow == 2;
  const bool rock = holdNow == 3, ball = holdNow == 4;
  const bool toward = (holdNow == 1 && !right) || (holdNow == 2 && right);
  GameObjNode* ahead = nullptr;
  GameObjNode* behind = nullptr;
  bool looked = false;
  auto look = [&] {
    if (looked) return;
    looked = true;
    ahead = FindBoatToPush(right ? 1 : 0);
    behind = FindBoatToPush(right ? 0 : 1);
  };
  auto push = [&](GameObjNode* boat, f32 p) { m_Step.pullOffset = BoatApplyPush(boat, p, m_CurX); };
  auto faceBlock = [&] { SetFacingRight(holdNow == 2); };
  auto land = [&] {
    EnterIfNot(walk ? PS_Walk : PS_IdleStand);
    Sound(kSfxLand);
    m_AirTime = 0;
    m_AirTimeBlock = 0;
  };

  switch (m_State) {
    case PS_IdleStand:
    case PS_BallDrop:
      if (!floor) {
        EnterJump();
        break;
      }
      look();
      if (ahead) {
        push(ahead, -d);
        EnterIfNot(PS_IdleGrab);
      } else if (walk) {
        EnterIfNot(block ? (toward ? PS_Push : PS_Pull) : rock ? PS_Carry : PS_Walk);
      } else if (block) {
        EnterIfNot(PS_IdleGrab);
      } else if (rock) {
        EnterIfNot(PS_RockIdle);
      } else {
        TryWaterReach();
      }
      break;
    case PS_Walk:
      if (!floor) {
        EnterJump();
        break;
      }
      look();
      if (ahead) {
        if (walk) {
          push(ahead, 0.8f * d);
          EnterIfNot(PS_Push);
        } else {
          push(ahead, -0.8f * d);
          EnterIfNot(PS_IdleGrab);
        }
      } else if (rock) {
        EnterIfNot(walk ? PS_Carry : PS_RockIdle);
      } else if (block) {
        EnterIfNot(toward ? PS_Push : PS_Pull);
      } else if (!TryWaterReach() && !walk) {
        SetState(PS_IdleStand);
      }
      break;
    case PS_Duck:
      if (!floor)
        EnterJump();
      else if (!IsActionHeld(kActionDown))
        SetState(walk ? PS_Walk : PS_IdleStand);
      break;
    case PS_DblJump:
    case PS_Jump:
    case PS_WingFlap:
    case PS_Jump2:
    case PS_WhirlyLoop:
    case PS_RagDoll:
    case PS_ThrownSpin:
    case PS_ProjectileGuy:
    case PS_FlyingFart:
      if (floor)
        land();
      else if (block)
        EnterIfNot(PS_JumpBlock);
      else if (rock)
        EnterIfNot(walk ? PS_Carry : PS_RockIdle);
      break;
    case PS_BallSmash:
      if (floor)
        SetState(walk ? PS_Walk : PS_IdleStand);
      else if (ClipDone())
        EnterJump();
      break;
    case PS_Push:
      if (block) {
        if (!walk) {
          faceBlock();
          SetState(PS_IdleGrab);
        } else if (!toward) {
          SetState(PS_Pull);
        }
      } else if (rock) {
        SetState(walk ? PS_Carry : PS_RockIdle);
      } else if (!ball) {
        if (!floor) {
          EnterJump();
          break;
        }
        look();
        if (walk) {
          if (ahead) {
            push(ahead, 0.8f * d);
          } else if (behind) {
            push(behind, -d);
            SetState(PS_Pull);
          } else {
            SetState(PS_Walk);
          }
        } else if (ahead) {
          push(ahead, -d);
          SetState(PS_IdleGrab);
        } else {
          SetState(PS_IdleStand);
        }
      }
      break;
    case PS_Pull:
      if (block) {
        if (!walk) {
          faceBlock();
          SetState(PS_IdleGrab);
        } else if (toward) {
          SetState(PS_Push);
        }
      } else if (rock) {
        SetState(walk ? PS_Carry : PS_RockIdle);
      } else if (!ball) {
        if (!floor) {
          EnterJump();
          break;
        }
        look();
        if (walk) {
          if (behind) {
            push(behind, d);
          } else if (ahead) {
            push(ahead, 0.8f * d);
            SetState(PS_Push);
          } else {
            SetState(PS_Walk);
          }
        } else if (behind) {
          push(behind, -d);
          SetState(PS_IdleGrab);
          SetFacingRight(!right);
        } else {
          SetState(PS_IdleStand);
        }
      }
      break;
    case PS_IdleGrab:
      if (block) {
        if (walk)
          SetState(toward ? PS_Push : PS_Pull);
        else
          faceBlock();
      } else if (rock) {
        SetState(walk ? PS_Carry : PS_RockIdle);
      } else if (!ball) {
        if (!floor) {
          EnterJump();
          break;
        }
        look();
        if (walk) {
          if (ahead) {
            push(ahead, 0.8f * d);
            SetState(PS_Push);
          } else if (behind) {
            push(behind, d);
            SetState(PS_Pull);
          } else {
            SetState(PS_Walk);
          }
        } else if (ahead) {
          push(ahead, -d);
        } else {
          SetState(PS_IdleStand);
        }
      }
      break;
    case PS_JumpBlock:
      if (floor) {
        m_AirTime = 0;
        m_AirTimeBlock = 0;
        if (block) {
          if (walk) {
            SetState(toward ? PS_Push : PS_Pull);
          } else {
            SetState(PS_IdleGrab);
            faceBlock();
          }
        } else {
          SetState(walk ? PS_Walk : PS_IdleStand);
        }
        Sound(kSfxLand);
      } else if (holdNow == 0) {
        EnterJump();
      } else if (block) {
        faceBlock();
      }
      break;
    case PS_Carry:
    case PS_RockIdle: {
      if (walk && m_State == PS_RockIdle) SetState(PS_Carry);
      if (!walk && m_State == PS_Carry) SetState(PS_RockIdle);
      GameObjNode* held = game && m_HeldMsg.m_HeldId != kNoId ? game->FindObjectById(m_HeldMsg.m_HeldId) : nullptr;
      if ((m_StateMsg.m_Door & psm::kGrabTried) && held && held->OnEvent(EV_ROCK_GRAB, EventParam(this)) != 1) break;
      SetState(IsActionHeld(kActionWeapon) ? PS_TossGem : PS_RockDrop);
      break;
    }
    case PS_TossGem:
    case PS_Shrug:
    case PS_RockDrop:
    case PS_Pass:
    case PS_BallThrow:
    case PS_BallKick:
      if (ClipDone()) {
        if (!floor)
          EnterJump();
        else
          SetState(walk ? PS_Walk : PS_IdleStand);
      }
      break;
    case PS_ReachDown:
    case PS_WaterReach:
      if (!floor)
        EnterJump();
      else if (m_StateMsg.m_Door & psm::kGrabTried)
        TryWaterReach();
      else if (!walk)
        SetState(PS_IdleStand);
      else
        SetState(block ? (toward ? PS_Push : PS_Pull) : PS_Walk);
      break;
    case PS_Shove:
      if (!floor)
        EnterJump();
      else if (!walk)
        SetState(PS_IdleStand);
      break;
    case PS_TarSlide:
    case PS_TarSlide2:
      if (m_MoveWork.sidePush != 0) break;
      if (m_GrabFlags != 0 && IsActionHeld(kActionGrab)) break;
      if (floor)
        SetState(PS_IdleStand);
      else
        EnterJump();
      break;
    case PS_ThrowPrep:
      if (block)
        SetState(PS_IdleGrab);
      else if (rock)
        SetState(PS_RockIdle);
      else if (!floor)
        EnterJump();
      else if (m_StateMsg.m_Door & psm::kGrabTried)
        TryWaterReach();
      else
        SetState(PS_IdleStand);
      break;
    default:
      break;
  }
}
