// The one routine that moves a player's body, and what the body tells the objects that stop it.
// One call: gravity (with a correction for steps longer than one frame), the push of nearby fans,
// the vertical move against the objects and the block grid, a nudge upward when a block asked for
// one, damping, the horizontal move with its own box, the velocity the move leaves, the map's block
// contacts, and a teleport or a directional slide that a touched block asked for. Units are tiles
// and tiles per frame of 1/60 s; y grows downward; the position is the centre of the feet.
#include <algorithm>
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"

namespace {

// Advances one player by one step and turns whatever stopped the body into events, scores and
// state changes. MoveAndCollide clears the contact and request flags, lets the sweeps and the
// contact answers set them again, and reads them near its end, so values needed from the previous
// step are copied out before the clearing. The vertical move comes first because the floor test
// after it chooses the damping and the walking strength of the horizontal move. When a sweep
// returns an object, one of the two Answer methods switches on its type; what it writes to
// velocity and flags is picked up by the later parts of the same call.
constexpr f32 kGravity = 0.01f;
constexpr f32 kCarryGravity = 0.02f;
constexpr f32 kGravityLimit = 0.15f;
constexpr f32 kGravityFrameCorrection = 0.16f;
constexpr f32 kBodyHeight = 0.95f;
constexpr f32 kFanProbeHeight = 0.475f;
constexpr f32 kFanReach = 4.0f;
constexpr f32 kFanXScale = 1.3f;
constexpr f32 kHorseExtension = 0.75f;
constexpr f32 kCarryExtension = 0.3f;
constexpr f32 kSpeedLimit = 0.5f;
constexpr f32 kConveyorDrag = 0.012f;  // 0.4 x the conveyor's 0.03
constexpr u32 kObjectMask = 3;         // characters and platforms
constexpr u32 kPlatformMask = 2;
// Holding something at the side (kinds 1 and 2) adds bit 0x80 to either mask. The horizontal masks
// leave out bit 0x08, which the vertical ones include.
constexpr u32 kVerticalMask = 0x7F, kVerticalHoldMask = 0xFF;
constexpr u32 kHorizontalMask = 0x77, kHorizontalHoldMask = 0xF7;
constexpr f32 kSlideHitCooldown = 12;
constexpr u32 kStatStomp = 49, kStatSlideHit = 71;

// The states in which no fan lifts or presses the body (their byte in the state record).
bool IgnoresFanState(u32 state) {
  switch (state) {
    case 4: case 12: case 15: case 19: case 20: case 22: case 32: case 37: case 41: case 42: case 61: case 79:
    case 80: case 83: case 92: case 93: case 103: case 105: case 108: case 116: case 117: case 126: case 127:
    case 128: case 129:
      return true;
    default:
      return false;
  }
}

bool IsClimbOnWallState(u32 state) {
  // 70, 73 and 76 lie between these values but are not members, so this must not be shortened to a
  // range test.
  return state == 68 || state == 69 || state == 71 || state == 72 || state == 74 || state == 75 || state == 77 ||
         state == 78;
}

}  // namespace

// dt is in seconds and must be above zero, because part 9 divides by the frame count made from it.
// Game and map may be null: the sweeps are then skipped and the map limits become 1e9.
void LivePlayerNode::MoveAndCollide(f32 dt, f32 accel) {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  const f32 f = dt * 60.0f;
  const i32 team = i32(GetTeam());

  // 1. Set-up: the per-move flags start clear; the events of this move set them again.
  m_Teleport.flag = kNoId;
  // This reads the flag of the previous move, so it must stay ahead of the clearing below. After
  // the last stalled move the grace runs 4, 3, 2, 1, and during those four moves walking adds no
  // acceleration.
  if (m_MoveWork.conveyorStall)
    m_Step.conveyorGrace = 4;
  else if (m_Step.conveyorGrace > 0)
    --m_Step.conveyorGrace;
  // Last move's values are saved before they are cleared: the first keeps the floater sound from
  // repeating, the second lets part 6 notice that the body has just left a slippery surface.
  m_Step.wasOnFloater = m_OnPlatform;
  m_Step.wasSlippery = m_MoveWork.tile21;
  ClearContacts();
  m_PushFlag = 0;
  m_InteractPrompt = 0;
  m_OnPlatform = 0;
  m_MoveWork.tile21 = 0;
  m_MoveWork.conveyorStall = 0;
  m_MoveWork.tile13 = 0;
  m_MoveWork.sidePush = 0;
  m_GrabFlags = 0;
  m_MoveWork.moveFlag = 0;
  m_Step.sidePushed = 0;

  // 2. Gravity, only while falling slower than the limit.
  if (m_VelY < kGravityLimit) {
    // The limit decides whether gravity is added but does not clamp the result: 0.149 may still
    // grow to 0.159. For a long step the added frames count for 0.84 each, so f = 2 gives 0.01 x
    // (2 - 0.16) = 0.0184 and not 0.02.
    if (IsCarryingBlock())
      m_VelY += kCarryGravity * f;
    else if (f <= 1)
      m_VelY += kGravity * f;
    else
      m_VelY += kGravity * (f - (f - 1) * kGravityFrameCorrection);
  }

  // 3. The fans' push, sampled at half the body's height.
  const bool mounted = IsOnHorse(), launcher = IsOnLauncher(), carrying = IsCarryingBlock();
  f32 fanX = 0, fanY = 0;
  if (map) map->GetWindForce(m_CurX, mounted ? m_CurY : m_CurY - kFanProbeHeight, kFanReach, &fanX, &fanY, 1.0f);
  if (f > 1) fanY *= f;
  const u32 stateByte = m_StateMsg.m_State;
  // Only the vertical push is dropped here. fanX is kept and still acts on the horizontal step.
  if (IgnoresFanState(stateByte) || (stateByte == PS_Suicide && ClipFrame() >= 40) ||
      IsClimbOnWallState(m_State) || carrying)
    fanY = 0;
  fanX *= kFanXScale;
  const u32 wing = GetWhirlyMode();
  // Positive is downward. A push of 0.3 becomes 0.09 in the usual case, but 0.24 capped to 0.2 in
  // whirly modes 2 and 3. An upward push of -0.5 becomes -0.15 and is held at -0.1.
  if (fanY > 0)
    fanY = (wing == 2 || wing == 3) ? std::min(fanY * 0.8f, 0.2f) : std::min(fanY * 0.3f, 0.1f);
  else
    fanY = m_State == PS_KnockedOut ? 0 : std::max(fanY * 0.3f, -0.1f);

  // 4. The vertical move.
  const f32 dy = (fanY + m_VelY) * f;
  // A step of exactly zero counts as downward, so a body at rest is tested at its feet and not at
  // its head.
  const bool down = dy >= 0;
  f32 yFrom = down ? m_CurY : m_CurY - kBodyHeight;
  if (mounted) {
    // The swept edge moves out to the far side of the horse and the same amount is taken off
    // afterwards: feet at 10 sweep from 10.75, and a stop at 11 puts them at 10.25. Both places
    // must use the same extension, or the body shifts at every move.
    if (down && !launcher) yFrom += kHorseExtension;
    if (!down && launcher) yFrom -= kHorseExtension;
  }
  if (carrying && !down) yFrom -= kCarryExtension;
  f32 yTo = yFrom + dy;
  const u32 hold = GetHoldKind();
  const bool sideHold = hold == 1 || hold == 2;
  const bool right = IsFacingRight();
  // The box grows from 0.25 to 1.05 on the side where something is held, so the held thing is
  // swept along with the body.
  f32 left = hold == 1 ? 1.05f : 0.25f, rightReach = hold == 2 ? 1.05f : 0.25f;
  if (!right) {
    if (mounted)
      left += 0.3f;
    else if (m_State == PS_Carry)
      left += 0.4f;
  } else if (carrying) {
    rightReach += 0.4f;
  }
  const f32 x0 = m_CurX - left, x1 = m_CurX + rightReach;
  const u32 vMask = sideHold ? kVerticalHoldMask : kVerticalMask;
  // The owner publishes its direction in the state record; a copy reads the bit in the branch
  // below, since its own dy may point down while the owner's body rose.
  if (m_IsLocal) {
    SetByteBits(&m_StateMsg.m_Finish, psm::kMovingUp, !down);
  } else if (down && (m_StateMsg.m_Finish & psm::kMovingUp) && map) {
    // The owner's body rose this frame: the blocks above the head are touched here too.
    f32 probe = m_CurY - 1.0f;
    // The probe's end point is thrown away. The sweep is run for the blocks it touches and does
    // not move the copy.
    map->SweepVertical(x0, x1, m_CurY - kBodyHeight, &probe, 0, this, vMask, team);
  }
  // The objects are swept first and may shorten yTo; the block sweep then starts from that
  // shortened end, so the nearer obstacle decides where the body stops.
  GameObjNode* object = game ? game->SweepObjectsVertical(x0, x1, yFrom, &yTo, down, this, kObjectMask) : nullptr;
  if (!object && !m_IsLocal && down) {
    if (LivePlayerNode* below = FindPlayerBelow(x0, x1, yTo, dy)) {
      object = below;
      f32 bx0, bx1, by0, by1;
      below->GetBounds(&bx0, &bx1, &by0, &by1, true);
      yTo = std::min(yTo, by0);
    }
  }
  const u8 mapHit = map ? map->SweepVertical(x0, x1, yFrom, &yTo, down ? 1 : 0, this, vMask, team) : 0;
  // On a launcher this move leaves the height alone, yet the contacts and the velocity below are
  // still handled.
  if (!launcher) {
    const f32 before = m_CurY;
    if (down)
      m_CurY = mounted ? yTo - kHorseExtension : yTo;
    else
      m_CurY = yTo + kBodyHeight + (carrying ? kCarryExtension : 0);
    const f32 height = map ? f32(map->GetHeight()) : 1e9f;
    // A height outside 1 to the map's height is refused by restoring the old one. The velocity is
    // not touched here.
    if (m_CurY < 1 || m_CurY > height) m_CurY = before;
  }
  if (!mapHit && !object) {
    if (!m_PushFlag) m_VelY += fanY;
  } else {
    m_PadFlags[down ? 3 : 2] = 1;
    // m_PushFlag was cleared at the start, so if it is set now, something met during this call
    // raised it, and the velocity is left as it stands.
    if (!m_PushFlag) m_VelY = 0;
    // This comes after the velocity is zeroed, so that an answer can leave its own, such as the
    // -0.1 of a stomp.
    if (object) AnswerVerticalContact(object, down);
  }

  // 5. A nudge upward that a block asked for.
  if (m_EventFlag) {
    const f32 top = m_CurY - kBodyHeight;
    // The body rises by as much of 0.05 as is free: with the top at 9.05 and a stop at 9.03 it
    // moves up 0.02. Characters are not in this mask, so they do not hold it down.
    f32 probe = top - 0.05f;
    if (game) game->SweepObjectsVertical(x0, x1, top, &probe, false, this, kPlatformMask);
    if (map) map->SweepVertical(x0, x1, top, &probe, 0, this, vMask, team);
    if (probe < top) m_CurY -= top - probe;
    m_EventFlag = 0;
  }

  // 6. Momentum and damping.
  const bool floor = IsOnGround();
  const bool slippery = m_MoveWork.tile21 != 0;
  const bool slipHold = slippery && floor && (m_StateMsg.m_Finish & psm::kPushed);
  // Sliding off a slippery surface into the air sets kPushed, and this must happen before momentum
  // is read below: the damping is then 0.96 per frame where it would have been 0.25.
  if (m_Step.wasSlippery && !slippery && !floor) m_StateMsg.m_Finish |= psm::kPushed;
  const bool airborne = !floor && !ContactCeiling();
  const bool momentum = (m_StateMsg.m_Finish & psm::kPushed) != 0;
  const bool flung = (m_StateMsg.m_Air & psm::kFlung) != 0;
  const f32 base = slippery ? 0.98f : (flung || momentum) ? 0.96f : 0.25f;
  // The power makes the damping independent of step length: with base 0.25 and f = 2 the factor is
  // 0.0625, the same as two single frames.
  m_VelX *= std::pow(base, f);

  // 7. The horizontal step.
  const f32 sx = IsInKnockStates() ? m_VelX : m_VelX + fanX;
  const bool walk = IsWalkInput();
  // The test is for exact zero, so a small remainder of speed still goes through the full sweep
  // below.
  if (!walk && sx == 0) {
    if (!IsHost() && game) {
      // No horizontal sweep on a copy that the host does not simulate: the saw blades still cut.
      const f32 h = m_State == PS_Duck ? 0.3f : m_State == PS_Clunk ? 0.5f : kBodyHeight;
      u32 cursor = 0;
      GameObjNode* saw = nullptr;
      while (game->NextObject(&cursor, &saw, kAISawbladeNodeType) == 0) {
        f32 bx0, bx1, by0, by1;
        saw->GetBounds(&bx0, &bx1, &by0, &by1, true);
        if (by0 < m_CurY && by1 > m_CurY - h && bx0 < m_CurX + 0.5f && bx1 > m_CurX - 0.5f)
          OnEvent(EV_SAW, EventParam(saw));
      }
    }
  } else {
    f32 step = sx;
    // d is the facing direction and step the actual movement; the two can differ, for example when
    // the body is pushed backwards.
    const f32 d = right ? 1.0f : -1.0f;
    if (m_MoveWork.conveyorStall) {
      step -= kConveyorDrag * d;
    } else if (walk) {
      f32 a = accel;
      if (m_Step.conveyorGrace > 0) a = 0;
      if (MapGameMode() == kGameModeSoul && m_SoulsMsg.m_Count > 0) a *= 0.9f;
      const bool against = (m_VelX > 0 && d < 0) || (m_VelX < 0 && d > 0);
      // With an acceleration of 0.1 a slippery surface gives 0.005, or 0.001 against the present
      // motion. tile13, or slipHold when not turning against the motion, gives the full 0.1.
      if (slippery) {
        if (m_MoveWork.tile13)
          step += d * a;
        else if (against)
          step += d * a * 0.01f;
        else
          step += d * a * (slipHold ? 1.0f : 0.05f);
      } else if (mounted) {
        step += d * a * 0.85f;
      } else if (airborne && momentum && against) {
        step += d * a * 0.6f;
      } else {
        step += d * a;
      }
    }
    if (sideHold) {
      step *= slippery ? 0.98f : 0.5f;
    } else if (m_State == PS_Pull) {
      // pullOffset is reset at the end of the call, so it has to be set anew before a move for
      // these limits to apply.
      const f32 pull = std::fabs(m_Step.pullOffset);
      if (pull > 1.25f)
        step = 0;
      else if (pull > 1.0f)
        step *= 0.5f;
    }
    const bool dirPos = step > 0;

    // 8. The horizontal sweep.
    f32 half = (m_State == PS_Slider || m_State == PS_Jump || m_State == PS_Jump2 || m_AirTime != 0) ? 0.31f : 0.4f;
    // The box reaches out to 1.2 only when the body moves toward the side that holds something.
    // The second case covers a stalled conveyor carrying the body backwards.
    if ((dirPos && right && hold == 2) || (!dirPos && !right && hold == 1))
      half += 0.8f;
    else if (m_MoveWork.conveyorStall && ((dirPos && !right && hold == 2) || (!dirPos && right && hold == 1)))
      half += 0.8f;
    if (mounted) half += right ? 0.11f : 0.32f;
    if (carrying) half += 0.4f;
    if (!m_IsLocal) half += 0.01f;
    const f32 edge = dirPos ? m_CurX + half : m_CurX - half;
    f32 edgeTo = edge + step * f;
    f32 top, bottom;
    // The box ends 0.05 above the feet on the ground and 0.2 above them in the air, so a floor
    // level with the feet lies outside it and is not met as a wall.
    if (m_AirTime == 0 && m_State != PS_Jump && m_State != PS_Jump2) {
      top = m_CurY - ((m_State == PS_Duck || m_State == PS_Slider) ? 0.55f : kBodyHeight);
      bottom = m_CurY - 0.05f;
    } else {
      top = m_CurY - (sideHold ? 0.75f : 0.85f);
      bottom = m_CurY - 0.2f;
    }
    if (mounted) {
      if (launcher)
        top -= kHorseExtension;
      else
        bottom += kHorseExtension;
    }
    const u32 hMask = sideHold ? kHorizontalHoldMask : kHorizontalMask;
    const u8 mapHitX = map ? map->SweepHorizontal(top, bottom, edge, &edgeTo, dirPos ? 1 : 0, this, hMask, team) : 0;
    bool sideHit = false;
    // Here the blocks go first. If they leave no room at all, the objects are not swept and none
    // is answered.
    if (edgeTo != edge && game) {
      if (GameObjNode* side = game->SweepObjectsHorizontal(top, bottom, edge, &edgeTo, dirPos, this, kObjectMask)) {
        sideHit = true;
        AnswerHorizontalContact(side, dirPos);
      }
    }
    f32 newX = m_CurX;
    // In these three states the owner's x stays fixed and no side contact is recorded.
    if (!(m_IsLocal && (m_State == PS_HatIsFound || m_State == PS_YouMadeIt || m_State == PS_YouMadeIt2))) {
      newX = dirPos ? edgeTo - half : edgeTo + half;
      if (mapHitX || sideHit) m_PadFlags[dirPos ? 1 : 0] = 1;
    }

    // 9. The velocity the move leaves.
    if (!(m_StateMsg.m_Air & psm::kFlung) && !m_PushFlag) {
      // Pushing a rock or boat would otherwise end in the wall case below and stop the player, so
      // this test has to come first.
      if (m_Step.sidePushed) {
        if (slippery && dirPos != right) m_VelX *= 0.85f;
      } else if (ContactLeft() || ContactRight()) {
        m_VelX = 0;
      } else if (slipHold) {
        m_VelX = step;
      } else if (!(m_StateMsg.m_Finish & psm::kPushed)) {
        // The speed is taken from the distance really covered: 0.12 tiles over f = 2 leaves 0.06,
        // and a shortened sweep leaves less.
        m_VelX = std::clamp((newX - m_CurX) / f, -kSpeedLimit, kSpeedLimit);
      }
    }
    const f32 width = map ? f32(map->GetWidth()) : 1e9f;
    if (newX > 1 && newX < width - 1) m_CurX = newX;
  }

  // 10. After the move.
  if (map) {
    map->ApplyBlockContact(m_CurX, m_CurY - kFanProbeHeight, this);
    map->CatapultContact(m_CurX, m_CurY, this);
  }
  if (m_InteractPrompt) UpdateInteractPrompt();
  if (m_PushFlag) {
    // A push starts the flung state, and the first later move that has a contact and no push ends
    // it together with kPushed.
    m_StateMsg.m_Air |= psm::kFlung;
  } else if (m_PadFlags[0] || m_PadFlags[1] || m_PadFlags[2] || m_PadFlags[3]) {
    m_StateMsg.m_Air &= u8(~psm::kFlung);
    m_StateMsg.m_Finish &= u8(~psm::kPushed);
  }
  if (MapGameMode() == kGameModeSoul) TryGrabSouls();
  // A teleport takes precedence: a side push asked for in the same move is then ignored.
  if (m_Teleport.flag != kNoId) {
    StartTeleport(i32(m_Teleport.flag));
  } else if (m_MoveWork.sidePush != 0 && CanBeHit() && !IsOnBoat()) {
    m_VelY = 0.025f;
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    const bool toRight = m_MoveWork.sidePush == 8;
    SetFacingRight(toRight);
    EnterIfNot(toRight ? PS_TarSlide2 : PS_TarSlide);
  }
  m_Step.pullOffset = 0;
}

// ---- contact answers ----------------------------------------------------------------------------

void LivePlayerNode::AnswerVerticalContact(GameObjNode* object, bool down) {
  GameNode* game = m_Context.game;
  const u32 type = object->GetType();
  const bool burning = IsBurning();
  switch (type) {
    case kLivePlayerNodeType: {
      LivePlayerNode* other = AsPlayer(object);
      if (!other) return;
      if (down) {
        const bool online = m_Context.session && m_Context.session->IsOnline();
        // The answer selects the outcome: 0 and 2 bounce and give points, 1 launches this player
        // as a projectile, and other values do nothing.
        switch (other->OnStompedBy(this)) {
          case 0:
            if (!online) m_VelY -= 0.1f;
            if (game) game->AddPlayerPoints8(Id());
            break;
          case 1:
            if (m_IsLocal && m_KnockX <= 0 && !IsTeleporting()) {
              EnterProjectileGuy(other);
              // The caller set this floor flag just before. Left set, it would make part 10 clear
              // kFlung and kPushed.
              m_PadFlags[3] = 0;
            }
            break;
          case 2:
            if (!online) m_VelY -= 0.1f;
            if (game) game->AddPlayerPoints1(Id());
            if (m_IsLocal) Stat(kStatStomp);
            if (IsKillScoringMode() && game) {
              game->AddTeamScore(Id(), 2);
              SpawnEffect(Effect::PlusOne, m_CurX, m_CurY - 0.8f, 0, 0, 2);
            }
            break;
          default:
            break;
        }
      }
      // The direction is seen from the one who is hit, which is why the two calls swap 1 and 2.
      if (burning)
        other->TakeHit(Id(), GetTeam(), down ? 2 : 1);
      else if (other->IsBurning())
        TakeHit(other->Id(), other->GetTeam(), down ? 1 : 2);
      return;
    }
    case kAIFighterNodeType:
    case kPDAGuyNodeType:
    case kGemCatNodeType:
    case kAISandwichNodeType:
      if (burning) object->OnEvent(EV_HIT_FIRE, down ? 2 : 1);
      if (down) object->OnEvent(EV_40, EventParam(this));
      return;
    case kRollingRockNodeType: {
      if (!down) return;
      int event = 0;
      u32 direction = 0;
      if (!RockConveyorPush(object, &event, &direction)) return;
      if (m_State == PS_Walk || m_State == PS_Push || m_State == PS_Pull || m_State == PS_Carry) {
        // Walking against the belt leaves a tiny speed in the facing direction, not zero.
        if (direction == 4 && IsFacingRight()) m_VelX = 0.001f;
        if (direction == 8 && !IsFacingRight()) m_VelX = -0.001f;
      } else {
        OnEvent(event, direction);
      }
      return;
    }
    case kBoatNodeType: {
      if (!down || !CanBeHit()) return;
      if (GetHoldKind() != 0) m_StateMsg.m_Door &= u8(~psm::kGrabTried);
      const u32 answer = BoatAddRider(object, this, IsOnHorse() ? 1 : 0);
      if (answer == 2 || answer == 3) {
        Bump(answer == 2 ? 8 : 4);
        // The vertical answer runs before part 6, so this counts as having been on a slippery
        // surface and can turn the bump into momentum within the same move.
        m_Step.wasSlippery = 1;
      }
      return;
    }
    case kDodgeballNodeType:
    case kGameBallNodeType:
      object->OnEvent(down ? EV_LANDED_ON : EV_BUMPED_BELOW, EventParam(this));
      return;
    case kJetLaunchNodeType:
      if (down) {
        f32 seatY = 0;
        if (CanBeHit() && LauncherAddRider(object, Id(), &seatY)) BoardLauncher(object, seatY);
      } else {
        object->OnEvent(EV_BUMPED_BELOW, 0);
      }
      return;
    case kSideFloaterNodeType:
      if (!down) return;
      OnEvent(EV_ON_PLATFORM, SideFloaterPushDirection(object));
      if (!m_Step.wasOnFloater) Sound(kSfxFloater);
      m_OnPlatform = 1;
      return;
    case kHorseNodeType:
      if (down && !IsOnHorse()) object->OnEvent(EV_46, EventParam(this));
      return;
    case kCatBomberNodeType:
    case kAIMonsterNodeType:
    case kAIDucklingNodeType:
      if (down) object->OnEvent(EV_40, EventParam(this));
      return;
    case kAISawbladeNodeType:
      OnEvent(EV_SAW, EventParam(object));
      return;
    default:
      return;
  }
}

void LivePlayerNode::AnswerHorizontalContact(GameObjNode* object, bool toRight) {
  GameNode* game = m_Context.game;
  const u32 type = object->GetType();
  const bool slider = m_State == PS_Slider;
  // A slide attack that struck scores once per cooldown.
  auto scoreSlideHit = [&](bool points) {
    // Returning false means the slide has already counted. A hit without points starts the
    // cooldown too.
    if (m_Step.slideHitCooldown > 0) return false;
    m_Step.slideHitCooldown = kSlideHitCooldown;
    if (points) {
      if (game) game->AddPlayerPoints3(Id());
      if (m_IsLocal) Stat(kStatSlideHit);
    }
    return true;
  };
  switch (type) {
    case kLivePlayerNodeType: {
      LivePlayerNode* other = AsPlayer(object);
      if (!other) return;
      if (IsOnHorse() && other->IsOnHorse()) m_MoveWork.moveFlag = 1;
      if (IsBurning())
        other->TakeHit(Id(), GetTeam(), toRight ? 8 : 4);
      else if (other->IsBurning())
        TakeHit(other->Id(), other->GetTeam(), toRight ? 4 : 8);
      if (!slider) {
        EnterThrownSpin(other);
        return;
      }
      switch (other->EnterKnockedBack(this)) {
        case 0:
          // scoreSlideHit must stay first in this condition: it gives the points and starts the
          // cooldown even where the game mode awards no team score.
          if (scoreSlideHit(true) && IsKillScoringMode() && game && other->GetTeam() != GetTeam()) {
            game->AddTeamScore(Id(), 2);
            SpawnEffect(Effect::PlusOne, m_CurX, m_CurY - 0.8f, 0, 0, 2);
          }
          break;
        case 1:
          scoreSlideHit(false);
          break;
        case 2:
          // The slide was stopped: either the other player throws this one, or this one loses its
          // walk input and slides, turned toward the other.
          if (other->GetGrabThrowSide(m_CurX) != 0) {
            EnterThrownSpin(other);
          } else {
            m_HitTimer = 120;
            SetWalkInput(false);
            m_StateMsg.m_Attacker = other->Id();
            SetFacingRight(other->m_CurX >= m_CurX);
            SetState(PS_Slide);
          }
          break;
        default:
          break;
      }
      return;
    }
    case kAIFighterNodeType:
    case kPDAGuyNodeType:
    case kGemCatNodeType:
    case kAISandwichNodeType:
    case kMissileRobotNodeType:
      if (IsBurning()) {
        object->OnEvent(EV_BURN, Id());
      } else if (slider) {
        object->OnEvent(EV_KNOCK, EventParam(this));
        scoreSlideHit(true);
      } else if (type == kAIFighterNodeType) {
        EnterThrownSpin(object);
      }
      return;
    case kRollingRockNodeType:
    case kBoatNodeType:
      if (m_State == PS_Push || IsInKnockStates()) return;
      // The cast through i64 keeps the sign, so -1 arrives as all bits set and reads back as -1.
      object->OnEvent(EV_SIDE_PUSH, u64(i64(toRight ? 1 : -1)));
      m_Step.sidePushed = 1;
      return;
    case kDodgeballNodeType:
    case kPaperAirplaneNodeType:
    case kGameBallNodeType:
      object->OnEvent(slider ? EV_KNOCK : (toRight ? EV_PUSHED_RIGHT : EV_PUSHED_LEFT), EventParam(this));
      return;
    case kAIDucklingNodeType: {
      const u32 hold = GetHoldKind();
      if (IsDown() || IsOutOfPlayState() || IsBurning() || hold == 3 || (hold == 2 && toRight) || (hold == 1 && !toRight))
        return;
      if (DucklingTryCatch(object, this, toRight, m_CurX, m_CurY)) return;
      // The knock scores when the duckling answers 0. A duckling caught above never gets this far.
      if (slider && object->OnEvent(EV_KNOCK, EventParam(this)) == 0) scoreSlideHit(true);
      return;
    }
    case kAISawbladeNodeType:
      OnEvent(EV_SAW, EventParam(object));
      return;
    default:
      return;
  }
}
