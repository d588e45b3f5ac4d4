// The player's frame step: a player whose owner left plays its suicide and removes itself; a local
// player keeps its look, weapon and bindings in line with its profile; a change of map section
// places the player at the new section's start; the timers and the game-mode rules run; the handler
// of the current state moves the body; the map's and the objects' interactions follow; the records
// go out; the player files itself into the map's draw list. Also the dispatch to the state handlers
// and the remote copy's default handler.
#include <cmath>

#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Hud/ButtonPiece.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr u32 kActionWeaponSwap = 26;
// In 60ths of a second, so carried souls pay out every 2.5 seconds.
constexpr f32 kSoulPointFrames = 150;
constexpr i32 kLevelStore = -4;
constexpr i32 kLevelHub = -3;
// A safe trail point is recorded after a move of this many columns or rows from the newest one.
constexpr f32 kTrailColumns = 4, kTrailRows = 3;

// The states in which the weapons cannot be swapped.
bool RefusesWeaponSwap(u32 state) {
  // The cases are raw numbers compared with m_State, so renumbering the PS_ states means
  // renumbering this list too.
  switch (state) {
    case 4: case 7: case 12: case 15: case 19: case 21: case 22: case 29: case 32: case 36: case 37:
    case 39: case 40: case 41: case 42: case 49: case 50: case 61: case 65: case 66: case 85: case 88:
    case 92: case 93: case 98: case 108: case 110: case 111: case 116: case 117: case 125: case 126:
    case 127: case 128: case 129:
      return true;
    default:
      return false;
  }
}

// The input manager's own answers, read whether or not the game blocks play.
bool RawHeld(u32 action, u32 slot) {
  // The answer stays false when there is no input manager or when the query returns anything but
  // kQueryAnswered, so a failed read counts as a button left alone.
  bool held = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, i32(slot), &held) == kQueryAnswered && held;
}
bool RawPressed(u32 action, u32 slot) {
  bool pressed = false;
  return g_InputMgr && g_InputMgr->WasActionPressed(action, i32(slot), &pressed) == kQueryAnswered && pressed;
}

void CountDown(f32* timer, f32 frames) {
  // The last step may carry the timer below zero: 0.5 less 1 frame leaves -0.5. Test these timers
  // with > 0 or <= 0, not with == 0.
  if (*timer > 0) *timer -= frames;
}

// The frames of a lava contact on which a drip falls (the contact timer truncated).
bool IsLavaDripFrame(i32 t) {
  // Truncation makes 7.9 count as 7. Steps shorter than a 60th of a second can hit one number
  // twice: at half a frame each, 7.9 and 7.4 both drip.
  return t == 1 || t == 4 || t == 6 || t == 7 || t == 9 || t == 10 || t == 13 || t == 15 || t == 18 || t == 20;
}

}  // namespace

// The result is 0 on every path, even where the player has deleted itself, so it tells the caller
// nothing. The order matters: timers drop before the state handler runs, and records, drips and
// the draw entry come after it so that they show the position it produced.
int LivePlayerNode::Update(f32 dt) {
  // Converts seconds to 60ths of a second: a dt of 1/30 gives 2. Timers lowered by this value run
  // at the same speed at any frame rate.
  const f32 frames = dt * 60.0f;
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  SessionNode* session = m_Context.session;
  const bool host = IsHost();
  const u32 slot = ControllerSlot();
  const auto mapReady = [map] { return map && map->IsLoaded() && map->GetLevelId() != -1; };

  // 1. The prompt's animation.
  if (m_ButtonPiece) m_ButtonPiece->Update(dt);

  // 2. A player whose owner has left.
  if (!IsBot()) {
    if (m_Leaving) {
      // Without a usable map the removal waits, and the player is not drawn meanwhile.
      if (!mapReady()) return 0;
      // UpdateLeaving runs only while the map still shows the player's last level. Once the level
      // has changed, the test fails at once and the player is removed without finishing its exit.
      if (map->GetLevelId() == i32(m_LastLevelId) && !UpdateLeaving(dt)) {
        FileDrawEntry();
        return 0;
      }
      if (game) {
        game->SetPlayerProgress(Id(), i8(i32(m_LastLevelId)), 0, 0, GetTeam());
        // The slot is cleared only if it still points at this player, so that another player
        // already placed there is not dropped.
        if (m_IsLocal && game->GetPlayerNode(slot) == this) game->ClearPlayerNode(slot);
      }
      // No member may be touched after this, hence the immediate return.
      delete this;
      return 0;
    }
    if (session && session->IsPlayerGone(NetObjectPeer(Id()), slot)) {
      if ((GetFinishedLevel() == kLevelHub && i32(m_LastLevelId) == kLevelHub) || IsMainCampaign())
        GameForgetPlayer(Id());
      // From the next step on, the branch above takes over and runs the exit until the player is
      // deleted. The rest of this step still runs as usual.
      m_Leaving = 1;
      SetState(PS_Suicide);
      // Flag and pointer must be cleared together. Step 13 reads a pointer without the flag as a
      // wish to get off, and the flag without a pointer as a wish to board.
      if (IsOnBoat()) {
        if (m_Boat) BoatRemoveRider(m_Boat, this);
        m_Boat = nullptr;
        m_StateMsg.m_Door &= u8(~psm::kOnBoat);
      }
      if (session->IsOnline() && session->IsEnding()) {
        m_Step.suicideSounded = 0;
      } else {
        Sound(kSfxSuicide);
        m_Step.suicideSounded = 1;
      }
      // The attacker is remembered only while the hit timer runs, so both are reset and the
      // suicide is not left tied to an earlier hit.
      m_HitTimer = 0;
      m_StateMsg.m_Attacker = kNoId;
      if (m_TradingPost) m_TradingPost->DropTrade();
    }
  }

  // 3. The profile's level results read again (humans of this machine).
  if (m_IsLocal && !IsBot() && m_Step.resultsRefresh && !(g_SaveDataManager && g_SaveDataManager->IsLoading())) {
    m_Step.resultsRefresh = 0;
    const GameSetup* setup = game ? game->GetSetup() : nullptr;
    if (setup && setup->m_GameType == kGameTypeMainStory && g_SaveDataManager)
      m_LevelFlagsMsg.m_Flags = g_SaveDataManager->GetLevelFlags(slot, game->GetCampaignPlayerMode(),
                                                                 game->IsCoopCampaign() ? 1 : 0, game->GetSettingsHub());
    if (setup && (setup->m_GameType == kGameTypeMainStory || game->IsFeaturedStory())) LoadLevelResults();
    if (IsMainCampaign()) game->OpenHubGates();
  }

  // 4. What the profile says of a local player.
  if (m_IsLocal) {
    const u32 type = g_InputMgr ? u32(g_InputMgr->GetControllerType(slot)) : 0;
    if (type != m_ControllerType) {
      // The old bindings go first, while m_ControllerType still holds the type they were made for.
      UnbindControls(slot, m_ControllerType);
      BindControls(slot, type);
      m_ControllerType = type;
    }
    if (!IsBot() && g_SaveDataManager) {
      const u32 family = g_SaveDataManager->GetHeadFamily(slot), index = g_SaveDataManager->GetHeadIndex(slot);
      // A family outside the table is ignored. Only the index bits inside kHeadIndexMask decide
      // whether the head differs.
      if (family < kHeadFamilyCount && (i32(family) != GetHeadFamily() || i32(index & psm::kHeadIndexMask) != GetHeadIndex()))
        SetHead(u8(family), u8(index));
      const u8 look = u8(g_SaveDataManager->GetLookExtra(slot) & psm::kWingCarryMask);
      if (look != (m_StateMsg.m_Back & psm::kWingCarryMask)) {
        // Only the wing-carry bits are replaced; the same byte also holds kSnap and kFlyingGem,
        // which must survive.
        m_StateMsg.m_Back = u8((m_StateMsg.m_Back & ~psm::kWingCarryMask) | look);
        if (m_Puppet) m_Puppet->SetWingCarryMode(look);
      }
    }
    // The profile keeps weapon choices for the four pads' players only; a computer player keeps the
    // weapon it was given.
    if (g_SaveDataManager && slot < kProfileSlots) {
      // weaponSlotB picks which of the profile's two choices is in force. Because this runs on
      // each step, a weapon set elsewhere without changing the profile or this flag is put back
      // here.
      const u32 weapon = m_Step.weaponSlotB ? g_SaveDataManager->GetWeapon2(slot) : g_SaveDataManager->GetWeapon1(slot);
      if (weapon < kWeaponCount && weapon != GetWeapon()) {
        // UseWeapon sets this flag when weapon 10 is used. The airplanes are released before the
        // weapon number changes under them.
        if (m_WeaponFlags[0]) ReleasePaperAirplanes();
        SetWeapon(u8(weapon));
        if (m_Puppet) m_Puppet->SetWeaponChoice(weapon);
      }
    }
    // While this flag is set, neither another swap nor UseWeapon's throws and punches are
    // accepted. Without a button piece there is no animation to wait for, so the flag drops on the
    // next step.
    if ((m_StateMsg.m_Life & psm::kWeaponSwapShown) && (!m_ButtonPiece || m_ButtonPiece->IsWeapSwapDone()))
      m_StateMsg.m_Life &= u8(~psm::kWeaponSwapShown);
    // A player out of play stops here: it is kept in idle, sends its records, and is neither moved
    // nor filed for drawing. A player waiting to spawn goes on, since its own handler has to run.
    if (IsOutOfPlay() && m_State != PS_WaitingToSpawn) {
      m_StateMsg.m_Door &= u8(~psm::kGrabTried);
      // The gap shares its byte with other flags such as kWings, so it is capped at 15: 20 frames
      // since the last send are written as 15.
      m_StateMsg.m_Air = u8((m_StateMsg.m_Air & ~psm::kSendGapMask) | std::min<u32>(FramesSinceSend() + 1, 15));
      if (ShouldSendUpdate(4)) SendStateRecords(false);
      EnterIfNot(PS_IdleStand);
      return 0;
    }
  }

  // 5. Nothing more without a level.
  if (!mapReady()) return 0;

  // 6. A new map section.
  const i32 level = map->GetLevelId();
  // m_LastLevelId is stored unsigned, and the cast brings back negative ids such as -3 for the
  // hub. The branch runs once per change, because the id is updated further down.
  if (level != i32(m_LastLevelId)) {
    const i32 oldSection = i32(m_LastLevelId);
    const GameSetup* setup = game ? game->GetSetup() : nullptr;
    m_Boat = nullptr;
    m_KilledByGame = 0;
    // A stay at a trading post ends with its level: the next level has no post to leave by.
    if (m_TradingPost) m_TradingPost->DropTrade();
    // This must come before the host resets the hold kind below, or the test for kind 4 would fail
    // and the puppet would keep its wing flag.
    if (GetHoldKind() == 4 && m_Puppet) m_Puppet->SetWingFlagB(0);
    if (host) {
      // Only the host changes the hold record.
      if (GetHoldKind() != 0) {
        SetHoldKind(0);
        m_HeldMsg.m_HeldId = kNoId;
        m_HeldSendDelay = 4;
      }
      m_EventSendDelay = 0;
    }
    if (m_IsLocal) {
      m_StateMsg.m_Back |= psm::kSnap;
      // The section just left is packed as the finished one, using the id saved before
      // m_LastLevelId is overwritten.
      m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(oldSection));
      const bool online = session && session->IsOnline();
      if (online && IsMainCampaign()) m_LoadoutMsgPending = 1;
      if (setup && setup->m_IsStory && !IsMainCampaign() && level == 14 && g_SaveDataManager)
        g_SaveDataManager->UnlockSecretFinder(slot);
      if (online && SessionHasFlaggedPeer() && g_SaveDataManager) g_SaveDataManager->UnlockChickenToucher(slot);
    }
    SetToStart();
    m_LastLevelId = u32(level);
    m_LevelReentry = 1;
    // Arriving in the hub brings a player back into play, unless it is still waiting to spawn.
    if (m_State != PS_WaitingToSpawn && level == kLevelHub) SetOutOfPlay(0);
    if (m_IsLocal && level == kLevelHub && setup && setup->m_IsStory) LoadLevelResults();
    RecordSectionEntry(level);
    // Souls and gold do not carry over from one section to the next.
    ResetSouls();
    m_GoldMsg.m_Gold = 0;
    if (m_IsLocal) {
      m_StateMsg.m_Back &= u8(~psm::kFlyingGem);
      m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(kLevelHub));
    }
    if (m_Puppet) {
      m_Puppet->SetWingFlagC(0);
      m_Puppet->SetWingFlagA(level == 13 && IsMainCampaign() && GetStartIndex() == 0 ? 1 : 0);
    }
  }

  // 7. The level not in play: the body waits, a local player's record keeps flowing slowly.
  const bool inPlay = !g_GameFrozen && (!game || game->GetCountdown() == 2) && !MapShowsIntroMovie();
  // Only slots below 16 are held back here; a player with a higher slot goes on with its full step
  // even when the level is not in play.
  if (!inPlay && slot < 16) {
    if (m_IsLocal) {
      m_StateMsg.m_Air = u8((m_StateMsg.m_Air & ~psm::kSendGapMask) | std::min<u32>(FramesSinceSend() + 1, 15));
      if (ShouldSendUpdate(4)) SendStateRecords(false);
    }
    FileDrawEntry();
    return 0;
  }

  // 8. The puppet, the counters request and the weapon swap.
  if (m_Puppet) m_Puppet->Update(dt);
  if (m_IsLocal) {
    m_StateMsg.m_Door &= u8(~psm::kGrabTried);
    // In the store level the request is always on; elsewhere it follows the held button.
    m_TriggerWork = level == kLevelStore ? 1 : (RawHeld(kActionShowCounters, slot) ? 1 : 0);
    if (!(m_StateMsg.m_Life & psm::kWeaponSwapShown) && RawPressed(kActionWeaponSwap, slot) &&
        !RefusesWeaponSwap(m_State)) {
      // The flag flips between 0 and 1 and has to change along with the weapon, or step 4 would
      // restore the old choice on the next step. For a slot without a profile the flag and the
      // prompt change but the weapon does not.
      m_Step.weaponSlotB ^= 1;
      if (g_SaveDataManager && slot < kProfileSlots) {
        const u32 weapon =
            m_Step.weaponSlotB ? g_SaveDataManager->GetWeapon2(slot) : g_SaveDataManager->GetWeapon1(slot);
        SetWeapon(u8(weapon));
        if (m_Puppet) m_Puppet->SetWeaponChoice(GetWeapon());
      }
      m_StateMsg.m_Life |= psm::kWeaponSwapShown;
      if (m_ButtonPiece) m_ButtonPiece->SetButtonType(9);
    }
  }

  // 9. The clock and the feathers.
  m_Step.clock += dt;
  // One chance in 16 per step. The random number is drawn only if the earlier tests pass, so the
  // number of draws from the game's generator depends on the player's state.
  if (game && m_State == PS_WingFlap && HasWings() && !ClipDone() && (game->Rand() & 15) == 0)
    SpawnEffect(Effect::Feather, m_CurX, m_CurY);
  if (game && m_State == PS_FlyingFart && !ClipDone() && game->RandBool()) SpawnEffect(Effect::DuckFeather, m_CurX, m_CurY);

  // 10. The game modes' rules of a local player.
  const u32 mode = MapGameMode();
  if (m_IsLocal && game) {
    if (mode == kGameModeKing) {
      const u16* scores = game->GetTeamScores();
      // Team ^ 1 is the opposing team, 0 for 1 and 1 for 0. The comparison is strict, so at 3 to 3
      // neither team leads.
      const u32 team = GetTeam();
      const bool leads = scores[team] > scores[team ^ 1];
      // The leading status is given only to a player with no other effect, and only that status is
      // taken away, so other effects are left to run their course.
      if (CanBeHit()) {
        if (leads && GetStatusEffect() == kStatusNone)
          SetStatusEffect(kStatusLeading, 0);
        else if (!leads && GetStatusEffect() == kStatusLeading)
          SetStatusEffect(0, 0);
      } else if (GetStatusEffect() == kStatusLeading) {
        SetStatusEffect(0, 0);
      }
    } else if (mode == kGameModeChallenge && !IsOutOfPlay() && !IsFinishedHere() && m_State != PS_LevelEnd &&
               m_State != PS_GoldenExit) {
      // One teammate at the exit ends the level for the whole team. This player uses the golden
      // exit only if it carries the flying gem itself, whichever exit the teammate took.
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
        LivePlayerNode* other = AsPlayer(object);
        if (!other || other == this || other->GetTeam() != GetTeam()) continue;
        if (other->m_State != PS_LevelEnd && other->m_State != PS_GoldenExit) continue;
        SetState((m_StateMsg.m_Back & psm::kFlyingGem) ? PS_GoldenExit : PS_LevelEnd);
        Sound(kSfxExit);
        break;
      }
    }
  }

  // 11. The timed status effect and its aura.
  if (GetStatusEffect() != kStatusNone) {
    // m_StatusTimer is the effect's length in seconds and m_StatusTime the time elapsed; a length
    // of 0 means no limit. Only the owner's machine ends the effect here.
    if (m_IsLocal && m_StatusTimer > 0 && m_StatusTimer <= m_StatusTime) {
      SetStatusEffect(0, 0);
    } else if (!IsOutOfPlay()) {
      ++m_StatusWork;
      m_StatusTime += dt;
      // The first three steps after an aura never show one, steps 4 to 12 show one with an even
      // chance, and step 13 always does.
      if (m_StatusWork > 3 && (m_StatusWork > 12 || (game && (game->Rand() & 8) == 0))) {
        const u32 kind = GetStatusEffect();
        SpawnEffect(Effect::Auras, m_CurX, m_CurY, 0, 0, kind == kStatusSpiked ? GetTeamColor() : 0xFFFFFFFFu);
        m_StatusWork = 0;
      }
    }
  }

  // 12. Carried gold and souls.
  if (mode == kGameModeGold) {
    SpawnGoldTrail();
  } else if (mode == kGameModeSoul) {
    SparkleCarriedSouls();
    if (m_SoulsMsg.m_Count > 0 && !IsFinishedHere()) {
      f32& timer = m_Step.soulTimer;
      // The first soul only arms the timer, so the first point comes a full 150 frames later.
      // Nothing in this block resets the timer when the souls are lost; it just stops counting.
      if (!(timer > 0)) {
        timer = kSoulPointFrames;
      } else {
        timer -= frames;
        if (timer <= 0) {
          if (host && game && SessionPrunesCarried()) {
            // Runs from the last entry to the first, so that removing one does not make the loop
            // skip its neighbour. Souls whose owner is gone or is a bot are dropped before the
            // points are paid.
            for (i32 i = i32(m_SoulsMsg.m_Count) - 1; i >= 0; --i) {
              const u32 soulOwner = m_SoulsMsg.m_Entries[i].m_SoulId;
              LivePlayerNode* owner = AsPlayer(game->FindObjectById(soulOwner));
              if (!owner || owner->IsBot()) RemoveCarriedSoul(soulOwner);
            }
          }
          // Each soul still carried pays one point, so three souls pay three. The host adds to the
          // score, the owner's machine counts the statistic, and every machine shows the effect.
          // The freeze is tested before each point, so a freeze set during the payout stops the
          // rest.
          for (u32 i = 0; i < m_SoulsMsg.m_Count && i < PlayerSoulsMsg::kMaxSouls && !g_GameFrozen; ++i) {
            if (host && game) game->AddTeamPoint(Id());
            if (m_IsLocal) Stat(kStatSoulPoint);
            SpawnEffect(Effect::PlusOne, m_CurX, m_CurY - 0.8f, 0, 0, 1);
          }
          timer = kSoulPointFrames;
        }
      }
    }
  }

  // 13. The boat link.
  if (m_Boat && !IsOnBoat()) {
    // A result of 0 means the boat let the rider go. Otherwise the pointer stays and leaving is
    // tried again on the next step.
    if (m_BoatWork[1] == 0 && BoatRemoveRider(m_Boat, this) == 0) {
      m_BoatWork[0] = 8;
      m_Boat = nullptr;
      m_RenderBuffRead = m_RenderBuffWrite;
      // y grows downward, so this lifts the player half a tile.
      m_CurY -= 0.5f;
    }
  } else if (IsOnBoat() && !m_Boat) {
    // Tried on each step for as long as the flag is set and no boat is linked.
    TryBoardBoat();
  }

  // 14. The burn runs out.
  if (m_IsLocal && m_StunTimer > 0 && GetStatusEffect() != kStatusTeleporting) {
    m_StunTimer -= frames;
    if (m_StunTimer <= 0) {
      SetKillCause(kKilledBurned);
      Die();
    }
  }

  // 15. Timers.
  if (m_BoatWork[1] > 0) --m_BoatWork[1];
  if (m_BoatWork[0] > 0) --m_BoatWork[0];
  CountDown(&m_WallWork[0], frames);
  CountDown(&m_KnockX, frames);
  CountDown(&m_KnockY, frames);
  CountDown(&m_Step.slideAttackCooldown, frames);
  CountDown(&m_Step.slideHitCooldown, frames);
  CountDown(&m_FlyWork, frames);
  CountDown(&m_CtrlFlags.headBumpTimer, frames);
  CountDown(&m_CtrlFlags.ledgeCooldown, frames);
  CountDown(&m_CtrlFlags.thrownSpinTimer, frames);
  if (m_WallWork[1] > 0) m_WallWork[1] -= dt;
  if (m_JumpWork.bounceTimer > 0) {
    m_JumpWork.bounceTimer -= frames;
    // The contact flag is cleared only on the step where the timer runs out, and only by the
    // owner.
    if (m_JumpWork.bounceTimer <= 0 && m_IsLocal) m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
  }
  // Cleared before the state handlers run, so that they do not see the last step's object.
  m_Step.touchObject = -1;

  // 16. Wings that are used up fold away.
  if (m_IsLocal && m_JumpWork.wingsTimer == 0 && HasWings() && (ClipDone() || m_State != PS_WingFlap)) {
    m_StateMsg.m_Air &= u8(~psm::kWings);
    if (m_Puppet) m_Puppet->SetWingMode1(false);
    if (m_State == PS_WingFlap) SetState(PS_IdleStand);
  }

  // 17. A push asks for a slide.
  if (CanBeHit() && m_State != PS_Slide && !IsOnHorse() && (m_StateWork[0] == 1 || m_StateWork[0] == 2)) {
    // 1 asks for a slide to the left, 2 for one to the right.
    SetFacingRight(m_StateWork[0] == 2);
    SetWalkInput(false);
    SetState(PS_Slide);
  }

  // 18. The state step.
  const bool outOfPlayState = IsOutOfPlayState();
  if (IsOnLauncher()) UpdateRidingLauncher();
  // Saved before the handlers change the speed; CheckHeadBump needs the value from before the
  // move.
  const f32 velYBefore = m_VelY;
  const bool wasTeleporting = IsTeleporting();
  // The first matching case wins, so a player who dies on a boat or in a teleport gets the death
  // step and not the other one. The spawn and hit timers run only in the last branch and stand
  // still in the others.
  if (outOfPlayState || IsFinishedHere()) {
    // When UpdateDeath returns true the step ends here, with no records sent and no draw entry
    // filed.
    if (UpdateDeath(dt)) return 0;
  } else if (IsEaten()) {
    UpdateBitten();
  } else if (m_Boat) {
    UpdateOnBoat(dt);
  } else if (IsTeleporting()) {
    UpdateTeleport(dt);
  } else if (m_StateMsg.m_Status & psm::kTrading) {
    UpdateTradingPost(dt);
  } else {
    // The owner's player left its post (by whatever way): the host gives back the slot it held.
    if (!m_IsLocal && m_TradingPost) m_TradingPost->ReleaseRemoteClaim();
    // The player is held down on each step while the timer runs and let up once. With 2.5 left and
    // one frame per step, it is down at 1.5 and 0.5 and let up at -0.5. m_SpawnArmed marks that
    // this release has been done.
    if (m_SpawnTimer > 0) {
      m_SpawnTimer -= frames;
      if (m_SpawnTimer > 0) {
        SetDown(true);
      } else if (!m_SpawnArmed) {
        SetDown(false);
        m_SpawnArmed = 1;
      }
    }
    if (m_HitTimer > 0) {
      m_HitTimer -= frames;
      if (m_HitTimer <= 0) m_StateMsg.m_Attacker = kNoId;
    }
    RunStateHandler(dt);
  }
  // Catches the step on which a teleport ends, by comparing with the state before the handlers
  // ran.
  if (wasTeleporting && !IsTeleporting()) {
    m_Step.exitCellPending = 1;
    m_Step.exitCell = m_Teleport.targetCell;
  }
  UpdateMapTriggers();
  PlayFootsteps();
  // Taken from the state the handler left behind, so it must stay after the state step.
  m_InWater = m_State == PS_Drowning ? 1 : 0;

  // 19. The safe trail.
  if (IsOnGround() && (m_State == PS_IdleStand || m_State == PS_Walk)) {
    // The spot must be solid and allowed for the team as well as far enough away. With the newest
    // point at x = 10, the next is stored at 14 or beyond, or at 6 or below, unless the row has
    // already changed by 3.
    const i32 c = i32(m_CurX), r = i32(m_CurY);
    if (map->CanStandAt(c, r) && !map->IsBadSpawnSpot(c, r, GetTeam()) &&
        (std::fabs(m_CurX - m_Trail[0][0]) >= kTrailColumns || std::fabs(m_CurY - m_Trail[0][1]) >= kTrailRows)) {
      // The three points are shifted from the oldest end, so each is copied before it is
      // overwritten. Index 0 is the newest.
      m_Trail[2][0] = m_Trail[1][0], m_Trail[2][1] = m_Trail[1][1];
      m_Trail[1][0] = m_Trail[0][0], m_Trail[1][1] = m_Trail[0][1];
      m_Trail[0][0] = m_CurX, m_Trail[0][1] = m_CurY;
    }
  }

  // 20. The owner's records.
  if (m_IsLocal) {
    CheckHeadBump(velYBefore);
    // Comes before the send, so that changes made in this step are already marked.
    MarkChanged();
    m_StateMsg.m_Air = u8((m_StateMsg.m_Air & ~psm::kSendGapMask) | std::min<u32>(FramesSinceSend() + 1, 15));
    if (ShouldSendUpdate(2)) SendStateRecords(true);
  }

  // 21. The level flags on their counter.
  SendLevelFlagsOnCounter();

  // 22. The host's duties.
  if (host) {
    // kGrabTried was cleared earlier in this step. If it is still clear after the handlers, the
    // grab is no longer being kept up and the block is put down.
    if (m_IsLocal && !(m_StateMsg.m_Door & psm::kGrabTried) && (GetHoldKind() == 1 || GetHoldKind() == 2))
      ValidateGrabHold();
    if (g_NetSendFrame) SendHostRecords();
    if (m_State == PS_WaterReach) PushBoatsInWater();
  }

  // 23. Tar drips.
  u32& tar = m_MoveWork.work;
  if (!m_MoveWork.tile13) {
    if (m_MoveWork.sidePush == 0) {
      // Away from tar the counter fills to 20, so the first step with a side push makes it 21 and
      // drips at once. A local player's counter jumps straight to 20.
      if (tar < 20) ++tar;
      if (m_IsLocal) tar = 20;
    } else {
      ++tar;
      // No drip up to 10, a random chance from 11 to 20, and a certain one above 20.
      if (tar > 20 || (tar > 10 && game && game->RandInt(0, 10) == 0)) {
        SpawnEffect(Effect::TarTrail, IsFacingRight() ? m_CurX + 0.3f : m_CurX - 0.1f, m_CurY);
        tar = 0;
      }
    }
  } else if (m_State == PS_Walk || m_State == PS_Push || m_State == PS_Pull || m_State == PS_Carry) {
    ++tar;
    if (tar > 20 || (tar > 10 && game && game->RandInt(0, 10) == 0)) {
      const i32 c = i32(m_CurX), r = i32(m_CurY);
      const u32 hold = GetHoldKind();
      // Hold kind 2 has the held block in the column to the right, kind 1 to the left. If the
      // block stands over tar, half the time the drip falls there; otherwise the player's own
      // column is tried. With no tar below, the counter is not reset and the test repeats on the
      // next step.
      if (hold == 2 && map->GetBlock(c + 1, r + 1) == 13 && game && game->RandBool()) {
        SpawnEffect(Effect::TarTrail, m_CurX + 1, m_CurY);
        tar = 0;
      } else if (hold == 1 && map->GetBlock(c - 1, r + 1) == 13 && game && game->RandBool()) {
        SpawnEffect(Effect::TarTrail, m_CurX - 1, m_CurY);
        tar = 0;
      } else if (map->GetBlock(c, r + 1) == 13) {
        SpawnEffect(Effect::TarTrail, m_CurX, m_CurY);
        tar = 0;
      }
    }
  }

  // 24. Lava drips.
  if ((m_StateMsg.m_Slot & psm::kLiquidContact) && m_JumpWork.bounceTimer > 0 &&
      IsLavaDripFrame(i32(m_JumpWork.bounceTimer)))
    SpawnEffect(Effect::LavaTrail, m_CurX, m_CurY);

  // 25. The objects and the secret paths.
  UpdateObjectInteractions(dt);
  // Uses the position after the move, so a path opens on the same step in which the player reaches
  // it.
  map->TouchSecretPaths(m_CurX, m_CurY, 0.25f, 0.25f, 0.6f);
  UpdateIndicator();

  // 26. The draw entry.
  FileDrawEntry();
  return 0;
}

// Update also calls this from its early exits, so a waiting or leaving player stays visible. The
// remote buffer step and the light happen even when the entry was already listed or there is no
// map.
void LivePlayerNode::FileDrawEntry() {
  MapNode* map = m_Context.map;
  // The map empties its list every frame; an entry still listed (a second step within one frame)
  // stays as it is.
  bool listed = false;
  if (map)
    for (const MapPieceEntry* e = map->GetPieceList(); e && !listed; e = e->next) listed = e == m_DrawEntry;
  if (map && m_DrawEntry && !listed) {
    m_DrawEntry->next = nullptr;
    m_DrawEntry->thisPiece = this;
    m_DrawEntry->column = i32(m_CurX);
    i32 row = i32(m_CurY);
    // Only the row used for sorting is shifted, down one on a horse and up one when bitten; the
    // depth still comes from the true position.
    if (IsOnHorse()) ++row;
    if (m_State == PS_Bitten || m_State == PS_Bitten2) --row;
    m_DrawEntry->row = row;
    m_DrawEntry->depth = MapDepthAt(m_CurX, m_CurY);
    map->InsertRenderPiece(m_DrawEntry);
  }
  // Comes after the filing, so the entry holds the position from before this buffer step.
  if (!m_IsLocal) StepRemoteBuffer();
  AddPlayerLight();
}

// True also guarantees that the game node exists; Update relies on this when it calls OpenHubGates
// without a null check.
bool LivePlayerNode::IsMainCampaign() const {
  const GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  return setup && setup->m_GameType == kGameTypeMainStory && game->IsHubPlaylist();
}

// A player without a puppet counts as having finished its clip, so states that wait for the clip's
// end do not hang.
bool LivePlayerNode::ClipDone() const { return !m_Puppet || m_Puppet->IsCurrentClipDone(); }

void LivePlayerNode::ValidateGrabHold() {
  const u32 hold = GetHoldKind();
  if (hold == 1 || hold == 2) PutDownBlock();
}

void LivePlayerNode::UpdateObjectInteractions(f32 dt) {
  (void)dt;
  GameNode* game = m_Context.game;
  // Players who cannot be hit take no part in object interactions.
  if (!game || !CanBeHit()) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    const u32 type = object->GetType();
    // Coins are handed in by the safe's own step (GoldSafeNode), not here.
    // A horse touched is mounted through the horse, which takes the player as its rider (and turns
    // down a second one); mounting here alone would leave the horse wandering, riderless, under it.
    if (type == kHorseNodeType && m_IsLocal && !IsOnHorse() && m_HorseId == kNoId) {
      // The conditions are tested again for each object, so once a horse has taken the player, the
      // horses after it are passed over.
      object->OnEvent(EV_46, EventParam(this));
    }
  }
}

// ---- the state handlers -------------------------------------------------------------------------

void LivePlayerNode::RunStateHandler(f32 dt) {
  // Called only when no overriding condition such as death, a boat or a teleport has claimed the
  // step. States without a case of their own end in the default branch.
  switch (m_State) {
    case PS_HandPull: UpdateHandPull(dt); break;
    case PS_HandHang: UpdateHandHang(dt); break;
    case PS_Suicide: UpdateSuicide(dt); break;
    case PS_Shove: UpdateShove(dt); break;
    case PS_Slide: UpdateSlide(dt); break;
    case PS_WaitingToSpawn: UpdateWaitingToSpawn(dt); break;
    case PS_FrisbeeToss:
    case PS_FireToss:
    case PS_IceGun:
    case PS_Dart:
    case PS_ForceBall: UpdateThrow(dt); break;
    case PS_FrisbeeBlock:
      // The weapon is swung as well, while the body recoils as in a clunk.
      SwingHeldWeapon();
      UpdateClunk(dt);
      break;
    case PS_Clunk:
    case PS_HeadClunked:
      // Renewed on each step, so the 20-frame countdown starts to matter only once the player has
      // left this state.
      m_KnockY = 20;
      UpdateClunk(dt);
      break;
    case PS_Smashed:
      // Works like the vertical knock above, but with the horizontal timer.
      m_KnockX = 20;
      UpdateClunk(dt);
      break;
    case PS_Rider:
    case PS_RiderIdle:
    case PS_HorseKick:
    case PS_HorseRear: UpdateRiding(dt); break;
    case PS_TradingPostEnter: UpdateTradingPostEnter(dt); break;
    case PS_KnockedOut: UpdateKnockedOut(dt); break;
    case PS_Karate:
    case PS_UpperCut: UpdatePunch(dt); break;
    case PS_CrazySpin: UpdateCrazySpin(dt); break;
    case PS_StunMove:
    case PS_StunMove2: UpdateStunMove(dt); break;
    case PS_IceBlock:
    case PS_IceBounce: UpdateIceBlock(dt); break;
    case PS_WallPlace:
    case PS_FanBlow:
    case PS_WallPush:
    case PS_WallPull:
    case PS_WallPlace2: UpdateWallPlace(dt); break;
    case PS_Slider: UpdateSlider(dt); break;
    case PS_KnockedBack: UpdateKnockedBack(dt); break;
    case PS_ThrowYou:
    case PS_JudoFront: UpdateThrowYou(dt); break;
    case PS_RagDoll: UpdateRagDoll(dt); break;
    case PS_TripKick: UpdateTripKick(dt); break;
    case PS_TripKicked:
    case PS_TripKicked2: UpdateTripKicked(dt); break;
    case PS_BreadCaught: UpdateBreadCaught(dt); break;
    case PS_FlyingSmash: UpdateFlyingSmash(dt); break;
    case PS_FlyingSmashed: UpdateFlyingSmashed(dt); break;
    case PS_JetPackLoop: UpdateJetPack(dt); break;
    case PS_SOS: UpdateSOS(dt); break;
    case PS_TossGem2:
    case PS_YarnPass: UpdateTossGem(dt); break;
    case PS_UpAttack: UpdateUpAttack(dt); break;
    case PS_InDuck: break;  // the duckling moves the player
    default:
      // Relies on the climb states being contiguous in the enum: a new state inserted between
      // these two would be treated as climbing.
      if (m_State >= PS_ClimbAnim && m_State <= PS_ClimbStop6) {
        UpdateClimb(dt);
      } else if (m_IsLocal) {
        UpdateLocalControl(dt);
      } else {
        UpdateRemoteDefault(dt);
      }
      break;
  }
}

// Stands in for the input-driven control on machines that do not own the player: it moves the body
// on and repeats the boat push that the received state implies.
void LivePlayerNode::UpdateRemoteDefault(f32 dt) {
  MoveAndCollide(dt, 0.052f);
  // A player who already holds something does not push a boat.
  if (GetHoldKind() != 0) return;
  const bool right = IsFacingRight();
  // The sign gives the direction in x. Facing right, a push gives 0.8, an idle grab -1 and a pull
  // 1; facing left, the signs are reversed.
  f32 push = 0;
  bool toRight = right;
  switch (m_State) {
    case PS_Push:
      push = right ? 0.8f : -0.8f;
      break;
    case PS_IdleGrab:
      push = right ? -1.0f : 1.0f;
      break;
    case PS_Pull:
      push = right ? 1.0f : -1.0f;
      // A pull looks for the boat on the side behind the player's facing, while the other two
      // states look in front.
      toRight = !right;
      break;
    default:
      return;
  }
  if (GameObjNode* boat = FindBoatToPush(toRight ? 1 : 0)) m_Step.pullOffset = BoatApplyPush(boat, push, m_CurX);
}
