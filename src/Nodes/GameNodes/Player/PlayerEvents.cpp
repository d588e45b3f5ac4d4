// The one door through which the level acts on a player: the map's block contacts (exits, water,
// lava, spikes, teleporters, conveyors, power-up blocks, pick-ups), the game's pick-up offers, other
// players' attacks, creatures, rocks, boats, saws and launchers. The handler runs on every copy of a
// player; almost every change is made on the local copy only, while the remote copy answers the
// sender the same way. An id without a reaction answers 1.
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

constexpr f32 kImmunityFrames = 20;
constexpr u32 kStatHandPull = 69, kStatThrow = 70;
constexpr u32 kStatCrazySpin = 25, kStatRagDoll = 27, kStatTripped = 29, kStatSmashed = 35, kStatStrikeA = 39,
              kStatStrikeB = 41;

}  // namespace

int LivePlayerNode::OnEvent(int id, u64 param) {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  GameObjNode* sender = EventObject<GameObjNode>(param);
  const bool local = m_IsLocal != 0;
  const bool immune = m_KnockX > 0;
  const f32 x = m_CurX, y = m_CurY;

  auto credit = [this](f32 frames, u32 attacker) { SetAttacker(attacker, frames); };
  auto kill = [this](u32 cause) {
    SetKillCause(cause);
    Die();
  };
  auto hopOff = [this] {
    if (IsOnHorse()) DismountHorse(true);
  };
  auto leaveHorse = [this] {
    if (IsOnHorse()) DismountHorse(false);
  };
  auto strikeBack = [this, sender] {
    if (IsBurning()) HitOther(sender);
  };
  auto push = [this](f32 v) {
    m_VelX = v;
    m_StateMsg.m_Finish |= psm::kPushed;
  };
  auto pickupRefused = [this] { return IsBurning() || IsBot() || IsOutOfPlayState() || IsKnockedOutDead(); };
  // The attacker's side: its facing (1 right) for a player or a character, 0 for anything else.
  auto sideOf = [](GameObjNode* attacker) -> u32 {
    if (LivePlayerNode* player = AsPlayer(attacker)) return player->IsFacingRight() ? 1 : 0;
    const u32 type = attacker ? attacker->GetType() : 0;
    return (type >= kAIFighterNodeType && type <= kGemCatNodeType) ? ObjectFacing(attacker) : 0;
  };
  auto notice = [this](u8 kind) {
    m_Msg4.m_Kind = kind;
    ++m_Msg4.m_Counter;
    m_EventSendDelay = 3;
  };

  switch (id) {
    case EV_LEVEL_CLEAR:
      delete this;
      return 1;
    case EV_DELETE:
      if (IsBot()) delete this;
      return 0;

    case EV_EXIT_TILE: {
      if (IsBot() || GetFinishedLevel() == MapLevelId() || !CanBeHit() || m_State == PS_LevelEnd ||
          m_State == PS_GoldenExit || m_State == PS_BlankLevelEnd)
        return 1;
      if (local) {
        leaveHorse();
        const bool gem = (m_StateMsg.m_Back & psm::kFlyingGem) != 0;
        if (param == 6 || param == 136 || param == 137) {
          SetState(gem ? PS_GoldenExit : PS_LevelEnd);
          Sound(kSfxExit);
          if (param != 6) {
            m_StateMsg.m_Status |= psm::kSpecialExit;
            if (m_Context.map) m_Context.map->TouchHatAndKey();
            SetStatusEffect(param == 136 ? 8 : 7, 1.5f);
          }
        } else {
          const bool hubFinale = game && game->IsHubPlaylist() && i32(m_LastLevelId) == 13;
          SetState(hubFinale ? PS_LevelEnd : PS_BlankLevelEnd);
        }
        SetDown(true);
      }
      const GameSetup* setup = game ? game->GetSetup() : nullptr;
      i32 door = 0;
      if (setup && setup->m_GameType == kGameTypeMainStory && game->IsHubPlaylist() && HubTriggerLocation(x, y, &door))
        m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(door));
      return 1;
    }

    case EV_PICKUP_GEM:
      if (pickupRefused()) return 1;
      if (param == 3) {
        if (m_StateMsg.m_Back & psm::kFlyingGem) return 1;
        if (local) {
          SetStatusEffect(kStatusFlyingGem, 2.0f);
          m_StateMsg.m_Back |= psm::kFlyingGem;
          if (m_Puppet) m_Puppet->SetWingFlagC(1);
        } else {
          notice(3);
        }
      } else if (local) {
        if (param == 0) SetStatusEffect(2, 2.0f);
        if (param == 2) SetStatusEffect(10, 2.0f);
      }
      return 0;
    case EV_PICKUP_5:
    case EV_PICKUP_6:
      if (pickupRefused()) return 1;
      if (local) SetStatusEffect(9, 2.0f);
      return 0;
    case EV_ALL_PLAYERS_7:
      if (pickupRefused()) return 1;
      if (local) SetStatusEffect(7, 1.5f);
      return 0;

    case EV_BULLET_HIT:
    case EV_MISSILE_HIT: {
      if (IsDown()) return m_State == PS_IdleStand ? 0 : 1;
      if (IsTeleporting()) return 1;
      f32 x0 = x, x1 = x, y0 = y, y1 = y;
      if (sender) sender->GetBounds(&x0, &x1, &y0, &y1, true);
      const bool right = IsFacingRight();
      const u32 hold = GetHoldKind();
      if (IsInWallStance() && ((right && x < x0) || (!right && x > x1))) return 0;
      if ((hold == 2 && x + 0.4f < x0) || (hold == 1 && x1 < x - 0.4f)) return 0;
      if (IsCarryingBlock() && ((right && x + 0.4f < x0) || (!right && x1 < x - 0.4f) || y0 > y || y1 < y - 0.95f))
        return 0;
      if (IsOnBoat()) {
        const f32 h = m_State == PS_Duck ? 0.3f : 0.95f;
        if (!(x0 < x + 0.4f && x - 0.4f < x1 && y0 < y && y - h < y1)) return 1;
      }
      if (local) {
        SpawnEffect(Effect::Shrapnel, x, y, 0, 0, GetTeamColor());
        kill(id == EV_BULLET_HIT ? kKilledBullet : kKilledMissile);
        SetDown(true);
      }
      return 0;
    }

    case EV_SPIKE_TOUCH: {
      const i32 kind = SpikeKind(sender);
      if (IsOnHorse() && kind != 2) return 1;
      if (IsBurning()) return 1;
      // The spike is asked whether it is taken instead (only a spike: the event must not bounce back).
      if (sender && sender->GetType() == kSpikeNodeType && sender->OnEvent(EV_SPIKE_TOUCH, EventParam(this)) != 0)
        return 1;
      if (!local || IsDown()) return 1;
      SetKillCause(kKilledSpiked);
      switch (kind) {
        case 1:
          SetState(PS_SpikeDeath);
          break;
        case 2:
          if (IsOnHorse()) {
            hopOff();
            SetState(PS_SpikeTop);
          } else {
            SetState(IsOnLauncher() ? PS_SmashDead : PS_SpikeTop);
          }
          break;
        case 4:
          SetState(PS_WallSpike2);
          SetFacingRight(false);
          break;
        case 8:
          SetState(PS_WallSpike);
          SetFacingRight(true);
          break;
        default:
          break;
      }
      ChooseDeathQuip();
      if (GetStatusEffect() == kStatusSpiked) SetStatusEffect(0, 0);
      SetDown(true);
      return 1;
    }

    case EV_LAVA_TILE: {
      const bool moving = (m_StateMsg.m_Look & psm::kMoving) != 0;
      const f32 across = moving ? (IsFacingRight() ? 0.18f : -0.18f) : 0.0f;
      const bool limp = m_State == PS_KnockedOut;
      f32 bounce = 0;
      switch (param) {
        case 1:
          m_VelX = across;
          if (!limp) m_VelY = -0.35f;
          bounce = 16;
          break;
        case 2:
          m_VelX = across;
          m_VelY = 0.35f;
          bounce = 8;
          break;
        case 4:
          m_VelX = -0.35f;
          if (!limp) m_VelY = -0.18f;
          bounce = 20;
          break;
        case 8:
          m_VelX = 0.35f;
          if (!limp) m_VelY = -0.18f;
          bounce = 20;
          break;
        default:
          break;
      }
      if (!m_PushFlag) {
        if (bounce > m_JumpWork.bounceTimer) m_JumpWork.bounceTimer = bounce;
        m_StateMsg.m_Slot |= psm::kLiquidContact;
        m_PushFlag = 1;
        Sound(kSfxLava);
      }
      return 1;
    }

    case EV_DIR_TILE:
      if (local && !IsOnHorse() && CanBeHit()) {
        const u32 bit = u32(param) & 0xF;
        if (m_State == PS_TarSlide || m_State == PS_TarSlide2) {
          if (m_MoveWork.sidePush == 0) {
            m_GrabFlags |= bit;
          } else if (y - std::floor(y) > 0.6f) {
            m_GrabFlags |= bit;
            m_MoveWork.sidePush = 0;
          }
        } else {
          m_GrabFlags |= bit;
          m_MoveWork.sidePush = 0;
        }
      }
      return 1;

    case EV_WATER: {
      if (!local) return 1;
      if (!IsDown() && !IsOnHorse()) {
        const i32 c = i32(i64(param));
        const u32 hold = GetHoldKind();
        if (hold == 1 || hold == 2) {
          const f32 d = IsFacingRight() ? f32(c) - x : x - f32(c + 1);
          if (-1.0f < d && d < 0.3f) m_StateMsg.m_Door &= u8(~psm::kGrabTried);
        } else if (IsBurning()) {
          // A burning player skips off the water.
          m_StunTimer = 0;
          g_PlayerQuips.pending = -1;
          SetStatusEffect(0, 0);
          m_VelY = -0.35f;
          m_VelX = (m_StateMsg.m_Look & psm::kMoving) ? (IsFacingRight() ? 0.18f : -0.18f) : 0.0f;
          m_StateMsg.m_Slot |= psm::kLiquidContact;
          m_JumpWork.bounceTimer = 16;
          m_PushFlag = 1;
          Sound(kSfxLava);
        } else if (!m_PushFlag) {
          SpawnEffect(Effect::WaterSplash, x, y);
          const i32 r = i32(std::lround(y));
          if (map) {
            if (x < f32(c) && !map->IsWater(c - 1, r)) m_CurX = f32(c);
            if (x > f32(c + 1) && !map->IsWater(c + 1, r)) m_CurX = f32(c) + 0.95f;
          }
          SetKillCause(kKilledAtSea);
          SetState(PS_Drowning);
          ChooseDeathQuip();
          if (GetStatusEffect() == kStatusSpiked) SetStatusEffect(0, 0);
          Sound(kSfxDrown);
          SetDown(true);
        }
      }
      if (IsOnHorse()) m_RideFlag = 1;
      return 1;
    }

    case EV_TELEPORT_DOWN:
    case EV_TELEPORT_UP:
    case EV_TELEPORT_LEFT:
    case EV_TELEPORT_RIGHT: {
      if (!map) return 0;
      u32 column = 0, row = 0;
      map->IndexToCell(u32(param), &column, &row);
      bool take;
      if (id == EV_TELEPORT_DOWN || id == EV_TELEPORT_UP) {
        const f32 d = x - f32(column);
        take = d >= 0.2f && d <= 0.8f;
      } else {
        const f32 d = y - f32(row);
        take = IsOnHorse() ? (d > -0.2f && d < 0.3f) : (d >= 0.4f && d <= 1.05f);
      }
      if (take && IsBot() && !AllowTeleport(column, row, id)) take = false;
      if (take) m_Teleport.flag = u32(param);
      return 0;
    }

    case EV_CONVEYOR:
      if (!local) return 0;
      if (param == 4 || param == 8) {
        const bool leftward = param == 4;
        const bool working = m_State == PS_Walk || m_State == PS_Push || m_State == PS_Pull || m_State == PS_Carry;
        if (working) {
          if (IsFacingRight() != leftward) {
            push(leftward ? -0.06f : 0.06f);
          } else {
            push(0);
            m_MoveWork.conveyorStall = 1;
          }
        } else {
          push(leftward ? -0.03f : 0.03f);
        }
      }
      return 0;
    case EV_ON_PLATFORM:
      if (!local) return 0;
      if (param == 4 || param == 8) {
        const f32 speed = (GetHoldKind() == 1 || GetHoldKind() == 2) ? 0.06f : 0.03f;
        push(param == 4 ? -speed : speed);
      }
      return 0;

    case EV_SOUL_TAKEN: {
      const u32 grabberId = u32(param);
      if (grabberId == Id()) {
        m_HasOwnSoul = 1;
      } else if (IsHost() && !g_GameFrozen && game) {
        if (LivePlayerNode* grabber = AsPlayer(game->FindObjectById(grabberId)))
          grabber->AddCarriedSoul(Id(), GetTeamColor());
      }
      return 1;
    }

    case EV_OFFER_GEM:
      if (!CanBeHit()) return 1;
      if (local && !(m_StateMsg.m_Back & psm::kFlyingGem)) {
        SetStatusEffect(kStatusFlyingGem, 2.0f);
        m_StateMsg.m_Back |= psm::kFlyingGem;
        if (m_Puppet) m_Puppet->SetWingFlagC(1);
      }
      return 0;

    case EV_38:
      if (local && m_State != PS_HandPull) {
        SetState(PS_HandPull);
        Stat(kStatHandPull);
        m_CtrlFlags.grabTimer = 60;
      }
      return 0;

    case EV_39: {
      if (m_State == PS_ThrowPrep || m_State == PS_ThrowYou || m_State == PS_JudoFront) {
        f32 cx = x, cy = y;
        if (LivePlayerNode* player = AsPlayer(sender))
          player->GetPosition(&cx, &cy);
        else if (sender)
          ObjectCentre(sender, &cx, &cy);
        const bool right = IsFacingRight();
        if (cx != x) {
          const bool behind = right ? cx < x : cx > x;
          if (local && m_State == PS_ThrowPrep) {
            StatFor(kStatThrow, ControllerSlot());
            SetState(behind ? PS_ThrowYou : PS_JudoFront);
            Sound(kSfxThrowYou);
          }
          return 0;
        }
      }
      if (local && m_StateMsg.m_Attacker == kNoId && sender) credit(60, sender->NetId());
      return 1;
    }

    case EV_KNOCK: {
      if (!sender) return 0;
      const u32 s = sideOf(sender);
      f32 cx = x, cy = y;
      ObjectFeet(sender, &cx, &cy);
      if (LivePlayerNode* player = AsPlayer(sender)) player->GetPosition(&cx, &cy);
      const u32 hold = GetHoldKind();
      const bool right = IsFacingRight();
      if ((hold == 1 && s == 1) || (hold == 2 && s == 0) || (hold == 3 && ((right && s == 0) || (!right && s == 1))))
        return 0;
      if (!IsOnHorse() && cy - y > 0.6f) return 0;
      const bool blocking = m_State == PS_Shove || m_State == PS_Clunk || m_State == PS_Karate ||
                            m_State == PS_ThrowPrep || m_State == PS_JudoFront;
      if (blocking && ((right && x < cx) || (!right && cx < x))) return 1;
      if (IsDown() || !local) return 0;
      if (m_HitTimer < 150) Stat(kStatKnockedBack);
      if (!IsOnHorse()) {
        if (x <= cx) {
          SetFacingRight(false);
          m_VelX = -0.07f;
        } else {
          SetFacingRight(true);
          m_VelX = 0.07f;
        }
        m_VelY = -0.2f;
        SetState(PS_KnockedBack);
      } else {
        push(x <= cx ? -0.14f : 0.14f);
        m_VelY = -0.2f;
        DismountHorse(true);
      }
      credit(160, AsPlayer(sender) ? sender->NetId() : kNoId);
      return 0;
    }

    case EV_43:
    case EV_44: {
      if (IsInWallStance() && (id == EV_43 ? !IsFacingRight() : IsFacingRight())) return 1;
      if (m_StateMsg.m_Status & psm::kTrading) return 1;
      if (IsOnHorse()) {
        push(id == EV_43 ? 0.07f / 1.5f : -0.07f / 1.5f);
        m_VelY = -0.2f / 1.5f;
      } else {
        m_StateWork[0] = id == EV_43 ? 1 : 2;
      }
      credit(120, sender ? sender->NetId() : kNoId);
      strikeBack();
      return 0;
    }

    case EV_TILE_21:
      m_MoveWork.tile21 = 1;
      return 1;

    case EV_WINGS_1:
    case EV_WINGS_2:
    case EV_WHIRLY: {
      const f32 c = f32(i64(param));
      if (!IsHost()) return 1;
      const u32 hold = GetHoldKind();
      if ((hold == 1 && c + 1 < x - 0.3f) || (hold == 2 && x + 0.3f < c)) return 1;
      const bool whirly = GetWhirlyMode() != 0, wings1 = HasWings(), wings2 = GetJetCharges() != 0;
      const bool jetting = m_State == PS_JetPackLoop;
      if (id == EV_WINGS_1 && (whirly || wings2 || jetting)) return 1;
      if (id == EV_WINGS_2 && (m_StateMsg.m_Air & (psm::kWhirlyMask | psm::kWings))) return 1;
      if (id == EV_WHIRLY && (wings1 || wings2 || jetting)) return 1;
      if (!local) {
        notice(u8(id - EV_WINGS_1));
        return 0;
      }
      if (id == EV_WINGS_1) {
        m_StateMsg.m_Air |= psm::kWings;
        m_JumpWork.wingsTimer = 30;
        if (m_Puppet) m_Puppet->SetWingMode1(true);
        Sound(kSfxWingsPickup);
      } else if (id == EV_WINGS_2) {
        SetJetCharges(3);
        if (m_Puppet) m_Puppet->SetWingMode2(1);
        Sound(kSfxJetPickup);
      } else {
        if (GetWhirlyMode() == 0) {
          SetWhirlyMode(1);
          if (m_Puppet) m_Puppet->SetWhirly(1);
        }
        m_JumpWork.whirlyCount = 2;
        Sound(kSfxWhirlyPickup);
      }
      return 0;
    }

    case EV_TILE_50: {
      if (IsDown() || IsOnBoat() || !local) return 0;
      leaveHorse();
      const u32 direction = param ? *reinterpret_cast<const u32*>(uintptr_t(param)) : 0;
      if (direction) {
        const u32 hold = GetHoldKind();
        const bool vertical = direction == 1 || direction == 2;
        if (hold != 0 && (vertical || (direction == 4 && hold == 1) || (direction == 8 && hold == 2))) return 1;
        if (IsCarryingBlock() &&
            (vertical || (direction == 4 && !IsFacingRight()) || (direction == 8 && IsFacingRight())))
          return 1;
      }
      if (IsBurning()) {
        m_StunTimer = 0;
        SetStatusEffect(0, 0);
      }
      SetDown(true);
      kill(kKilledZapped);
      SpawnZapFX(m_CurX, m_CurY);
      return 0;
    }

    case EV_51: {
      if (!local || IsDown() || IsTeleporting() || immune) return 1;
      hopOff();
      if (IsOnBoat()) {
        if (m_Boat) BoatRemoveRider(m_Boat, this);
        m_StateMsg.m_Door &= u8(~psm::kOnBoat);
        m_Boat = nullptr;
      }
      f32 bx = x, by = y;
      if (sender) ObjectCentre(sender, &bx, &by);
      if (x <= bx) {
        SetFacingRight(true);
        m_VelX = 0.18f;
      } else {
        SetFacingRight(false);
        m_VelX = -0.18f;
      }
      m_StateMsg.m_Finish |= psm::kPushed;
      m_StateMsg.m_Look &= u8(~psm::kMoving);
      m_VelY = -0.18f;
      m_StateMsg.m_Attacker = kNoId;
      SetState(PS_CrazySpin);
      m_KnockX = kImmunityFrames;
      return 0;
    }
    case EV_BOSS_KILL:
      if (!local || IsDown() || IsTeleporting()) return 1;
      kill(kKilledByCreature);
      SetDown(true);
      return 0;

    case EV_MELEE_1:
    case EV_MELEE_2:
    case EV_MELEE_3:
    case EV_MELEE_4:
    case EV_MELEE_5:
    case EV_PLAYER_STRIKE_A:
    case EV_PLAYER_STRIKE_B: {
      GameObjNode* attacker = sender;
      LivePlayerNode* attackerPlayer = AsPlayer(attacker);
      const u32 attackerId = attacker ? attacker->NetId() : kNoId;
      if (id <= EV_MELEE_4) {
        if (IsDown() || immune || IsOnBoat()) return 1;
        if (id == EV_MELEE_3 && (m_State == PS_TripKicked || m_State == PS_TripKicked2)) return 1;
      } else if (id == EV_MELEE_5) {
        if (immune || IsTeleporting() || !CanBeHit()) return 1;
      } else {
        if (IsDown() || immune || IsOnBoat() || IsTeleporting() || !CanBeHit()) return 1;
        if (id == EV_PLAYER_STRIKE_B && (m_State == PS_Slider || m_State == PS_TripKick)) return 1;
      }
      if (id <= EV_MELEE_4) strikeBack();
      if (!local) {
        if (id == EV_PLAYER_STRIKE_B) Sound(kSfxClunk);
        return 0;
      }
      const u32 s = sideOf(attacker);
      const bool right = IsFacingRight();
      const u32 hold = GetHoldKind();
      const bool wallOther = IsInWallStance() && (right ? 1u : 0u) != s;
      switch (id) {
        case EV_MELEE_1:
          if (wallOther || (hold == 1 && s == 1) || (hold == 2 && s == 0) ||
              (hold == 3 && ((right && s == 0) || (!right && s == 1))))
            return 1;
          SetFacingRight(s != 0);
          m_StateMsg.m_Look &= u8(~psm::kMoving);
          push(s ? 0.12f : -0.12f);
          m_VelY = -0.07f;
          SetState(PS_CrazySpin);
          hopOff();
          m_KnockX = kImmunityFrames;
          credit(120, attackerPlayer ? attackerId : kNoId);
          Stat(kStatCrazySpin);
          Sound(kSfxHit);
          break;
        case EV_MELEE_2: {
          if (wallOther) return 1;
          const bool side = hold == 1 || hold == 2;
          SetFacingRight(s != 0);
          push(s ? 0.15f : -0.15f);
          m_VelY = side ? -0.25f : -0.36f;
          SetState(side ? PS_JumpBlock : PS_RagDoll);
          m_StateMsg.m_Air |= psm::kFlung;
          m_JumpWork.bounceTimer = 25;
          hopOff();
          if (IsOnLauncher()) {
            GameObjNode* launcher = game ? game->FindObjectById(m_LauncherId) : nullptr;
            if (launcher) LauncherForgetRider(launcher, Id());
            m_StateMsg.m_Slot &= u8(~psm::kOnLauncher);
            m_LauncherId = kNoId;
          }
          m_KnockX = kImmunityFrames;
          credit(120, attackerPlayer ? attackerId : kNoId);
          Stat(kStatRagDoll);
          Sound(kSfxHit);
          break;
        }
        case EV_MELEE_3: {
          const u32 type = attacker ? attacker->GetType() : 0;
          if (type < kLivePlayerNodeType || type > kGemCatNodeType) return 1;
          if (wallOther || (hold == 2 && s == 0) || (hold == 1 && s == 1)) return 1;
          SetFacingRight(s == 0);
          m_VelX = s ? 0.15f : -0.15f;
          if (IsOnHorse()) {
            m_StateMsg.m_Finish |= psm::kPushed;
            SetState(PS_RagDoll);
            m_StateMsg.m_Look &= u8(~psm::kMoving);
          }
          SetState(m_State == PS_Duck ? PS_TripKicked : PS_TripKicked2);
          hopOff();
          credit(120, attackerId);
          Stat(kStatTripped);
          Sound(kSfxHit);
          break;
        }
        case EV_MELEE_4:
          if (!IsOnHorse()) {
            if ((hold == 1 && s == 1) || (hold == 2 && s == 0)) return 1;
            SetState(PS_FlyingSmashed);
            SetFacingRight(s != 0);
          } else {
            DismountHorse(true);
            SetFacingRight(s != 0);
            push(IsFacingRight() ? 0.12f : -0.12f);
            m_StateMsg.m_Look &= u8(~psm::kMoving);
            m_VelY = -0.07f;
            SetState(PS_CrazySpin);
            m_KnockX = kImmunityFrames;
          }
          credit(120, attackerId);
          Stat(kStatSmashed);
          Sound(kSfxHit);
          break;
        case EV_MELEE_5:
          if (!IsOnHorse()) {
            EnterProjectileGuy(attackerPlayer);
          } else {
            push(attackerPlayer && attackerPlayer->IsFacingRight() ? 0.1f : -0.1f);
            m_VelY = -0.2f;
            m_JumpWork.bounceTimer = 40;
          }
          break;
        case EV_PLAYER_STRIKE_A:
          if (!IsOnHorse()) {
            SetFacingRight(s == 0);
            push(s == 0 ? 0.25f : -0.25f);
            m_VelY = -0.22f;
            SetState(PS_RagDoll);
            m_StateMsg.m_Air |= psm::kFlung;
            m_JumpWork.bounceTimer = 25;
          } else {
            push(s == 1 ? -0.2f : 0.2f);
            m_VelY = -0.13f;
            m_JumpWork.bounceTimer = 50;
          }
          m_KnockX = kImmunityFrames;
          credit(120, attackerId);
          Stat(kStatStrikeA);
          Sound(kSfxHit);
          break;
        case EV_PLAYER_STRIKE_B:
          SetFacingRight(s == 0);
          push(s == 1 ? 0.04f : -0.04f);
          m_StateMsg.m_Look &= u8(~psm::kMoving);
          m_VelY = 0;
          SetState(PS_Clunk);
          hopOff();
          m_KnockX = kImmunityFrames;
          credit(120, attackerId);
          Stat(kStatStrikeB);
          Sound(kSfxClunk);
          break;
        default:
          break;
      }
      return 0;
    }

    case EV_HIT_PAPERPLANE: {
      if (IsDown() || IsTeleporting() || !CanBeHit() || !IsInWallStance() || GetWeapon() != kWeaponFan) return 0;
      return (IsFacingRight() ? param == 4 : param != 4) ? 1 : 0;
    }

    case EV_69:
      if (IsDown() || IsTeleporting() || m_State == PS_StunMove || m_State == PS_StunMove2 || immune || m_KnockY > 0 ||
          !CanBeHit())
        return 1;
      m_KnockY = 20;
      if (local) {
        SetState(PS_Clunk);
        m_VelX = 0;
        Sound(kSfxClunk);
        hopOff();
      }
      return 0;
    case EV_70:
      if (IsDown() || IsTeleporting() || m_State == PS_StunMove || m_State == PS_StunMove2 || immune || !CanBeHit())
        return 1;
      m_KnockX = kImmunityFrames;
      strikeBack();
      if (local) {
        SetState(PS_BreadCaught);
        m_VelX = 0;
        Sound(kSfxClunk);
        hopOff();
      }
      return 0;
    case EV_72:
      if (!local) {
        m_BiteId = sender ? sender->NetId() : kNoId;
        return 1;
      }
      if (IsDown() || IsTeleporting()) return 1;
      m_BiteId = sender ? sender->NetId() : kNoId;
      m_StateMsg.m_Slot |= psm::kEaten;
      SetDown(true);
      ChooseDeathQuip();
      return 0;

    case EV_TILE_13_Y: {
      const i32 c = i32(i64(param)), cx = i32(x);
      const bool right = IsFacingRight();
      if ((IsCarryingBlock() || m_State == PS_Push) && ((!right && cx > c) || (right && cx < c))) return 1;
      if (m_State == PS_Pull && ((right && cx > c) || (!right && cx < c))) return 1;
      m_AirTime = 0;
      m_AirTimeBlock = 0;
      m_MoveWork.tile13 = 1;
      if (m_State == PS_IceBounce)
        m_VelX *= 0.5f;
      else
        m_VelX = 0;
      return 1;
    }
    case EV_TILE_13_X: {
      if (!local || (m_AirTime == 4 && m_VelY < 0) || m_GrabFlags != 0 || !CanBeHit() || IsOnBoat()) return 1;
      if (InStateGroup(m_State, kStateFrozen) || GetHoldKind() == 1 || GetHoldKind() == 2 || IsOnHorse()) return 1;
      const bool free = !IsCarryingBlock() && m_State != PS_Push;
      if (free || (IsFacingRight() && param == 0) || (!IsFacingRight() && param != 0))
        m_MoveWork.sidePush = param == 0 ? 4 : 8;
      return 1;
    }

    case EV_OFFER_COIN:
      if (IsTeleporting() || !CanBeHit() || !IsCollectable(sender)) return 1;
      if (m_GoldMsg.m_Gold != 0xFFFF) {
        ++m_GoldMsg.m_Gold;
        if (m_GoldMsg.m_Taken < 255) ++m_GoldMsg.m_Taken;
        m_GoldSendDelay = 3;
        if (local) Stat(kStatCoinTaken);
      }
      return 0;

    case EV_76:
      m_EventFlag = 1;
      return 1;

    case EV_ROCK_CRUSH:
    case EV_BOAT_CRUSH:
    case EV_SAW: {
      f32 x0 = x, x1 = x, y0 = y, y1 = y;
      if (sender) sender->GetBounds(&x0, &x1, &y0, &y1, true);
      const bool right = IsFacingRight();
      const u32 hold = GetHoldKind();
      const bool carried = IsCarryingBlock() && ((!right && x1 < x + 0.2f) || (right && x0 > x - 0.2f));
      if (id == EV_SAW) {
        if (IsOnHorse() && (ObjectFlags(sender) & 0x4)) return 1;
        if (IsDown() || IsTeleporting() || !CanBeHit() || !local) return 0;
        if ((hold == 1 && x1 < x) || (hold == 2 && x0 > x) || carried) return 1;
        leaveHorse();
        SpawnEffect(Effect::SawShrapnel, x, y, 0, 0, GetTeamColor());
        kill(kKilledSaw);
        SetDown(true);
        SetAttacker(kNoId, 0);
        return 0;
      }
      if (IsDown() || IsTeleporting() || !CanBeHit()) return 1;
      // A rock crushes only while it rolls.
      if (id == EV_ROCK_CRUSH && !(ObjectFlags(sender) & 0x1)) return 1;
      if ((hold == 1 && x0 < x - 0.3f) || (hold == 2 && x1 > x + 0.3f) || carried) return 1;
      kill(kKilledCrushed);
      Sound(kSfxBounce);
      SetDown(true);
      SetAttacker(kNoId, 0);
      return 0;
    }

    case EV_JET_HIT:
      if (!local) return 1;
      if (!IsDown() && CanBeHit() && m_State == PS_Duck) {
        kill(kKilledCrushed);
        Sound(kSfxBounce);
        SetDown(true);
        SetAttacker(kNoId, 0);
      }
      return 0;

    case EV_TILE_176:
      if (local) m_InteractPrompt = 1;
      return 0;
    case EV_83:
      if (local) m_EventByte = 1;
      return 0;

    case EV_CATAPULT: {
      if ((IsDown() && !(m_SpawnTimer > 0)) || immune || IsOnBoat()) return 1;
      if (!local) return 0;
      const bool right = param != 0;
      SetFacingRight(right);
      m_VelX = right ? 0.35f : -0.35f;
      m_StateMsg.m_Slot &= u8(~psm::kLiquidContact);
      m_StateMsg.m_Finish |= psm::kPushed;
      m_JumpWork.bounceTimer = 30;
      m_StateMsg.m_Air |= psm::kFlung;
      m_PadFlags[3] = 0;
      m_PushFlag = 1;
      if (GetHoldKind() == 1 || GetHoldKind() == 2) {
        m_VelY = -0.15f;
        SetState(PS_JumpBlock);
      } else {
        m_VelY = -0.33f;
        SetState(PS_ThrownSpin);
      }
      hopOff();
      m_KnockX = kImmunityFrames;
      m_CtrlFlags.thrownSpinTimer = 25;
      return 0;
    }

    default:
      return 1;
  }
}
