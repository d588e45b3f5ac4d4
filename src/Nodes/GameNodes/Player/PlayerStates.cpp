// The one operation that changes a player's state, with its exit and entry actions, and the entries
// into the states that need their own set-up: hanging, being thrown, the duckling, reaching down,
// being eaten, spawning, the trading post, doors, level ends, the grenade, boats and horses.
#include <cstring>

#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr f32 kDoorWalkFrames = 44.0f;
constexpr u32 kLevelFlagYouMadeIt = 1u << 8;

// Copies the bytes instead of casting: a value cast would convert the number, and reading it
// through a float pointer would break the aliasing rules. UpdateBitten needs this for the position
// words that BiteState fills in.
f32 AsFloat(u32 bits) {
  f32 v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

// ---- the state change ---------------------------------------------------------------------------

void LivePlayerNode::SetState(u32 state) {
  // Refused before anything else, because the number indexes kPlayerStates further down.
  if (state >= PS_Count) return;
  // The exit actions compare this old state with the new one, so m_State must not be written until
  // they have all run.
  const u32 current = m_State;
  // Going from one carrying state to another keeps the rock; it is let go only when the new state
  // is outside the group.
  if (InStateGroup(current, kStateCarrying) && !InStateGroup(state, kStateCarrying)) ReleaseCarriedRock(state);
  if (GetHoldKind() == 4) ReleaseBallOnState(state);

  // Only the spawn-in states refuse re-entry. Re-entering another state runs the steps below
  // again, arms its strike anew and reports a state change.
  if (InStateGroup(current, kStateSpawnIn) && state == current) return;
  if (InStateGroup(current, kStateFrozen) && !InStateGroup(state, kStateFrozen))
    SpawnEffect(Effect::IceBreak, m_CurX, m_CurY);
  if (current == PS_JetPackLoop && state != PS_JetPackLoop && GetJetCharges() == 0 && m_Puppet)
    m_Puppet->SetWingMode2(0);
  // The new state is not compared here, so re-entering PS_SOS also stops the loop. -1 means no
  // loop is playing, and the handle is reset even when there is no audio node.
  if (current == PS_SOS && m_LoopSfx != -1) {
    if (g_AudioNode) g_AudioNode->StopSfx(m_LoopSfx);
    m_LoopSfx = -1;
  }

  DropCarriedOnState(state, IsFacingRight() ? 1 : 0);

  const PlayerStateInfo& info = kPlayerStates[state];
  if (info.flags & kStateSnapOnEntry) m_StateMsg.m_Back |= psm::kSnap;
  // The same table value is the test and the starting count: 0 leaves the weapon alone, 1 or 2
  // goes into m_WeaponTimer.
  if (info.strikeArm) {
    m_WeaponFlags[1] = 1;
    m_WeaponTimer = info.strikeArm;
  }
  if (state == PS_DoorWalk) {
    // In 44 frames the player walks to the cell's column + 1.6, or to its column - 0.2.
    const f32 f = m_CurX - f32(i32(m_CurX));
    // Per-frame step, signed by facing. From x = 10.3, f is 0.3: facing right gives 1.3 / 44,
    // about 0.0295 a frame, ending at 11.6; facing left gives -0.5 / 44, ending at 9.8.
    m_StateParam = IsFacingRight() ? (1.0f - f + 0.6f) / kDoorWalkFrames : -(0.2f + f) / kDoorWalkFrames;
  }

  // Everything above also runs for players that are not local, but their m_State, message and
  // puppet are left alone here. UpdateBitten therefore sets a remote puppet's state itself.
  if (!m_IsLocal) return;
  if (m_Puppet) m_Puppet->SetPlayerState(state);
  m_StateMsg.m_Status |= psm::kStateChanged;
  m_StateMsg.m_State = u8(state);
  m_State = state;
}

// ---- hanging, throws and the duckling -----------------------------------------------------------

void LivePlayerNode::EnterHandHang() {
  GameObjNode* partner = FindHangTarget();
  if (!partner) return;
  // The partner is told before the local check, so this happens for remote players too.
  partner->OnEvent(EV_38, EventParam(this));
  if (!m_IsLocal) return;
  SetState(PS_HandHang);
  Stat(kStatHangStart);
  LivePlayerNode* player = AsPlayer(partner);
  const u32 reachSide = player ? player->GetLedgeSide() : DucklingKickDirection(partner);
  // Only side 2 turns the player left; any other value turns it right.
  SetFacingRight(reachSide != 2);
  m_HangCell = partner->NetId();
  m_HangX = 0;
  m_HangFlag = 0;
}

void LivePlayerNode::EnterThrownSpin(GameObjNode* thrower) {
  // The thrower gets the event even when the player is not local, and any answer but 0 calls off
  // the throw.
  if (!thrower || thrower->OnEvent(EV_39, EventParam(this)) != 0) return;
  if (!m_IsLocal || IsDown()) return;
  // Without headroom the throw loses its sideways speed and keeps only the upward -0.22.
  const bool free = HasHeadroomToStand();
  u32 facing = 0, phase = 0;
  if (LivePlayerNode* player = AsPlayer(thrower)) {
    facing = player->IsFacingRight() ? 1 : 0;
    phase = player->GetGrabThrowSide(m_CurX);
  } else if (thrower->GetType() == kAIFighterNodeType) {
    facing = ObjectFacing(thrower);
    phase = FighterGrabThrowPhase(thrower, m_CurX);
  } else {
    return;
  }
  // Phase 1 flings the player the way the thrower faces and keeps the current state; phase 2
  // flings it the opposite way and enters PS_ThrownSpin. With a thrower facing right (facing 1),
  // phase 1 gives +0.25 and phase 2 gives -0.25. Any other phase changes nothing on the player.
  if (phase == 1) {
    m_VelX = !free ? 0.0f : facing ? 0.25f : -0.25f;
    m_VelY = -0.22f;
  } else if (phase == 2) {
    m_VelX = !free ? 0.0f : facing ? -0.25f : 0.25f;
    m_VelY = -0.22f;
    SetState(PS_ThrownSpin);
  } else {
    return;
  }
  m_StateMsg.m_Slot &= u8(~psm::kOnLauncher);
  m_CtrlFlags.thrownSpinTimer = 25;
  m_AirTime = 1;
  m_PadFlags[3] = 0;
  m_PushFlag = 1;

  const u32 id = thrower->NetId();
  // A repeat by the same thrower while m_HitTimer is still 170 or more is not counted again. The
  // test has to read the old attacker, so it stands before SetAttacker.
  if (!(m_HitTimer >= 170 && m_StateMsg.m_Attacker == id)) Stat(kStatThrownSpin);
  SetAttacker(id, id == kNoId ? 60.0f : 180.0f);
}

void LivePlayerNode::EnterInDuck(GameObjNode* duckling) {
  (void)duckling;
  if (m_IsLocal) SetState(PS_InDuck);
}

void LivePlayerNode::ExitDuck(u8 leftward, f32 x, f32 y) {
  // Valid only from PS_InDuck, so a second call after the launch does nothing.
  if (!m_IsLocal || m_State != PS_InDuck) return;
  SetState(PS_FlyingFart);
  m_CurX = x;
  m_CurY = y;
  SetFacingRight(!leftward);
  m_VelX = leftward ? -0.34f : 0.34f;
  m_StateMsg.m_Air |= psm::kFlung;
  m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
  m_StateMsg.m_Finish |= psm::kPushed;
  m_VelY = -0.2f;
  m_JumpWork.bounceTimer = 32;
}

// ---- reaching down ------------------------------------------------------------------------------

bool LivePlayerNode::TryWaterReach() {
  if (!IsOnGround() || m_StateMsg.m_State == PS_BallDrop || !(m_StateMsg.m_Door & psm::kGrabTried) ||
      GetHoldKind() != 0)
    return false;
  if (ControllerSlot() < 16 && m_Context.game && m_Context.game->IsGameplayBlocked()) return false;
  const bool ledge = FindLedgeInFront();
  const bool water = FindWaterLedge() != 0;
  const bool climb = CanClimbUp();
  u32 target = 0;
  const u32 mode = MapGameMode();
  // In these two modes a teammate can change the choice. With a ledge and a possible climb, a near
  // teammate who is not ahead gives PS_ThrowPrep; with nobody near, or one ahead, it is
  // PS_ReachDown. The other modes use a fixed order: ledge, water, climb.
  if (mode == kGameModeStory || mode == kGameModeChallenge) {
    if (!climb) {
      target = ledge ? u32(PS_ReachDown) : water ? u32(PS_WaterReach) : 0u;
    } else {
      const bool near = IsTeammateNear();
      if (ledge)
        target = (IsTeammateAhead() || !near) ? PS_ReachDown : PS_ThrowPrep;
      else if (water)
        target = (CanReachBoatFromWater() || !near) ? PS_WaterReach : PS_ThrowPrep;
      else
        target = PS_ThrowPrep;
    }
  } else {
    target = ledge ? u32(PS_ReachDown) : water ? u32(PS_WaterReach) : climb ? u32(PS_ThrowPrep) : 0u;
  }
  if (!target) return false;
  // Already in the wanted state counts as success, without a SetState that would start it over.
  if (m_StateMsg.m_State == target) return true;
  SetState(target);
  if (target != PS_ThrowPrep) m_DeathWork[2] = IsFacingRight() ? 1 : 0;
  return true;
}

// ---- eaten --------------------------------------------------------------------------------------

void LivePlayerNode::UpdateBitten() {
  GameNode* game = m_Context.game;
  if (!game) return;
  // The biter is looked up once and its id kept, so later updates follow the same monster.
  if (m_BiteId == kNoId) FindBiter();
  GameObjNode* monster = game->FindObjectById(m_BiteId);
  if (!monster) return;
  u32 bite[6] = {};
  BiteState(monster, bite);
  const u32 kind = bite[0], frame = bite[1];
  // The monster drives the victim: bite holds kind, frame, facing, x and y in that order. Kind 1
  // takes hold from frame 6, and before that nothing changes. Kind 0 means the bite is over, and
  // the local player dies.
  if ((kind == 1 && frame >= 6) || kind == 2) {
    m_CurX = AsFloat(bite[3]);
    m_CurY = AsFloat(bite[4]);
    SetFacingRight(bite[2] != 0);
    const u32 state = kind == 1 ? PS_Bitten : PS_Bitten2;
    if (m_IsLocal) {
      // This runs on each update of the bite, so the state is entered only when it differs.
      if (m_State != state) SetState(state);
    } else if (m_Puppet) {
      m_Puppet->SetPlayerState(state);
    }
    // Forces the monster's frame on the player's clip to keep the two animations in step.
    if (m_Puppet) m_Puppet->SetCurrentClipFrame(frame);
  } else if (kind == 0 && m_IsLocal) {
    m_StateMsg.m_Slot &= u8(~psm::kEaten);
    SetKillCause(kKilledEaten);
    Die();
  }
}

// ---- spawning -----------------------------------------------------------------------------------

void LivePlayerNode::UpdateWaitingToSpawn(f32 dt) {
  (void)dt;
  if (!m_IsLocal) return;
  GameNode* game = m_Context.game;
  // Obstacles can delay the spawn only while the puppet's waiting clip still runs. Once it is
  // done, or with no puppet, the player spawns even if the spot is occupied.
  if (game && !(m_Puppet && m_Puppet->IsCurrentClipDone()) && m_Puppet) {
    const f32 x = m_CurX, y = m_CurY;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      f32 bx0, bx1, by0, by1;
      switch (object->GetType()) {
        case kLivePlayerNodeType: {
          LivePlayerNode* player = AsPlayer(object);
          if (player && player->IsOutOfPlay()) continue;
          // The player's own space: one cell wide and one high, with y at the bottom. At (5, 3) it
          // spans 4.5..5.5 by 2..3. The larger creatures below get wider boxes and so block from
          // further away.
          bx0 = x - 0.5f, bx1 = x + 0.5f, by0 = y - 1.0f, by1 = y;
          break;
        }
        case kAIFighterNodeType:
        case kPDAGuyNodeType:
        case kGemCatNodeType:
        case kAISandwichNodeType:
        case kRollingRockNodeType:
        case kBoatNodeType:
        case kWonderWozzleNodeType:
        case kSideFloaterNodeType:
        case kHorseNodeType:
        case kAIDucklingNodeType:
          bx0 = x - 0.5f, bx1 = x + 0.5f, by0 = y - 1.0f, by1 = y;
          break;
        case kBlobBossNodeType:
        case kCatBomberNodeType:
          bx0 = x - 3.5f, bx1 = x + 3.5f, by0 = y - 5.0f, by1 = y + 4.0f;
          break;
        case kAIMonsterNodeType:
          bx0 = x - 1.5f, bx1 = x + 1.5f, by0 = y - 2.0f, by1 = y + 1.0f;
          break;
        default:
          continue;
      }
      f32 ox0, ox1, oy0, oy1;
      object->GetBounds(&ox0, &ox1, &oy0, &oy1, true);
      // Strict comparisons, so boxes that merely touch do not block. Returning leaves the state
      // unchanged, and the next update tries again.
      if (ox0 < bx1 && bx0 < ox1 && oy0 < by1 && by0 < oy1) return;
    }
  }
  m_StateMsg.m_Life &= u8(~psm::kOutOfPlay);
  if (ChooseHubEntry()) return;
  const MapNode* map = m_Context.map;
  // y grows downward, so this reads the cell just under the spawn point.
  const bool onStartBlock = map && map->GetBlock(i32(m_CurX), i32(m_CurY + 0.5f)) == 1;
  SetState(onStartBlock ? PS_CageClimb : PS_ZapIn);
  Sound(kSfxSpawn);
}

void LivePlayerNode::UpdateTradingPostEnter(f32 dt) {
  (void)dt;
  if (!m_IsLocal) return;
  const u32 count = ++m_CtrlFlags.tradeEntryCount;
  // Four tries, 30 updates apart. A success returns at once; if the try at 120 fails too, the
  // player goes back to standing.
  if (count == 30 || count == 60 || count == 90 || count == 120) {
    if (g_SaveDataManager && g_SaveDataManager->GetSaveStatus(ControllerSlot(), false) == 0) {
      const i32 post = FindTradingPostAt(m_CurX, m_CurY);
      if (post >= 0 && EnterTradingPost(post)) return;
    }
  }
  if (count == 120) SetState(PS_IdleStand);
}

// ---- doors and level ends -----------------------------------------------------------------------

void LivePlayerNode::EnterHubDoor() {
  GameNode* game = m_Context.game;
  if (game && game->IsHubPlaylist()) {
    i32 door = 0;
    if (HubTriggerLocation(m_CurX, m_CurY, &door))
      m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(door));
  } else {
    // Outside the hub the door follows from the position alone: x of 20 or more gives 1, anything
    // less gives 30.
    m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | (m_CurX >= 20.0f ? 1 : 30));
  }
  if (!m_IsLocal) return;
  m_CurY -= 0.2f;
  // SetState works out the walk step from m_CurX and the facing, so both must be settled by now.
  SetState(PS_DoorWalk);
  Sound(kSfxDoor);
}

void LivePlayerNode::ReachLevelEnd() {
  if (m_IsLocal) {
    // Moved before the trigger lookup below, which for a local player therefore tests (8, 8).
    m_CurX = m_CurY = 8.0f;
    SetState(PS_HatIsFound);
    SetDown(true);
  }
  i32 door = 0;
  if (HubTriggerLocation(m_CurX, m_CurY, &door) && m_IsLocal)
    m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(door));
}

void LivePlayerNode::EnterYouMadeIt() {
  GameNode* game = m_Context.game;
  if (m_IsLocal) {
    SetState(GetStartIndex() != 0 ? PS_YouMadeIt2 : PS_YouMadeIt);
    SetDown(true);
    if (ControllerSlot() < 4 && g_SaveDataManager && game)
      g_SaveDataManager->SetLevelFlags(ControllerSlot(), kLevelFlagYouMadeIt, game->GetCampaignPlayerMode(),
                                       game->IsCoopCampaign() ? 1 : 0, game->GetSettingsHub());
  }
  m_LevelFlagsMsg.m_Flags = u16(m_LevelFlagsMsg.m_Flags | kLevelFlagYouMadeIt);
  i32 door = 0;
  if (HubTriggerLocation(m_CurX, m_CurY, &door) && m_IsLocal)
    m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(door));
}

void LivePlayerNode::EnterGrenadeSuck(u32 attacker) {
  // A player already down is left alone, so the earlier kill cause and attacker stand.
  if (!m_IsLocal || IsDown()) return;
  SetState(PS_GrenadeSuck);
  SetDown(true);
  SetKillCause(kKilledGrenade);
  SetAttacker(attacker, 0);
}

// ---- boats and horses ---------------------------------------------------------------------------

void LivePlayerNode::BoardBoat(GameObjNode* boat) {
  // Repeated contact with the current boat stops here; otherwise the sound and the resets would
  // run again each time.
  if (boat && m_Boat == boat) return;
  EndWhirly();
  Sound(kSfxBoard);
  m_Boat = boat;
  m_AirTime = 0;
  m_AirTimeBlock = 0;
  m_MoveWork.tile13 = 0;
  m_MoveWork.sidePush = 0;
  SetAttacker(kNoId, 0);
  m_BoatWork[1] = 12;
  if (!m_IsLocal) return;
  SetState(PS_IdleStand);
  m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~(psm::kGrabTried | psm::kOnBoat)) | psm::kOnBoat);
}

bool LivePlayerNode::MountHorse(GameObjNode* horse) {
  if (!horse || !CanBeHit() || IsDown() || m_HorseId != kNoId) return false;
  if (InStateGroup(m_State, kStateNoHorse) || IsBurning() || m_StunTimer > 0) return false;
  // Negative speed is upward, so a player still rising cannot mount.
  if (m_VelY < -0.01f) return false;
  f32 x0, x1, y0, y1;
  horse->GetBounds(&x0, &x1, &y0, &y1, true);
  const f32 centre = (x0 + x1) * 0.5f, d = y0 - m_CurY;
  // The feet may be from 0.4 above the horse's top to 0.2 below it, and within 0.8 of its centre.
  // For a horse spanning x 4..6 with its top at 7, that is x 4.2..5.8 and y 6.6..7.2.
  if (d < -0.2f || d > 0.4f || m_CurX - centre < -0.8f || m_CurX - centre > 0.8f) return false;
  if (m_IsLocal) {
    EndWhirly();
    SetState(PS_RiderIdle);
    m_StateMsg.m_Door &= u8(~psm::kGrabTried);
    m_CurX = centre;
    m_StateMsg.m_Finish |= psm::kOnHorse;
    m_RideX = m_RideY = 0;
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    SetFacingRight((ObjectFacing(horse) & 1) != 0);
    if (IsHost()) Sound(kSfxMountHorse);
  }
  // Set for remote players as well, and it makes a second mount fail until DismountHorse clears
  // it.
  m_HorseId = horse->NetId();
  return true;
}

void LivePlayerNode::DismountHorse(bool hop) {
  // The horse may no longer exist; the player's own riding state is still cleared below.
  GameObjNode* horse = (m_HorseId != kNoId && m_Context.game) ? m_Context.game->FindObjectById(m_HorseId) : nullptr;
  if (horse) HorseReleaseRider(horse, this, IsOnLauncher() ? 1 : 0);
  // On a launcher a local rider is raised twice, by 0.75 here and 0.2 below, 0.95 in all.
  if (IsOnLauncher()) m_CurY -= 0.75f;
  if (m_IsLocal && IsOnHorse()) {
    m_StateMsg.m_Finish &= u8(~psm::kOnHorse);
    m_CurY -= 0.2f;
    // A rider who is down gets no hop, only a vertical speed of zero.
    if (hop && !IsDown()) {
      m_VelY = -0.18f;
      m_AirTime = 1;
      if (CanBeHit()) EnterJump();
      Sound(kSfxJump);
    } else {
      m_VelY = 0;
    }
    if (horse && HorseState(horse) == 4) Stat(kStatHorseDismount);
  }
  m_HorseId = kNoId;
}
