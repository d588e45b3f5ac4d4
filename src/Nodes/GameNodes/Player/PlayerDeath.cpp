// Every way of dying ends in Die, which turns the kill cause the killer wrote into the state
// message into the dying state and its set-up; a player who blows itself up ends in
// SpawnDeathEffects, the blast that can take other players and characters with it. The random
// draws of a tumble come from the game's generator in a fixed order, so machines that share its
// state draw the same tumble.
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

void LivePlayerNode::Die() {
  GameNode* game = m_Context.game;
  const u32 cause = GetKillCause();
  if (m_State != PS_KnockedOut && cause != kKilledEaten && cause != kKilledBlast) ChooseDeathQuip();

  auto leaveBoat = [this] {
    if (!IsOnBoat()) return;
    if (m_Boat) BoatRemoveRider(m_Boat, this);
    m_StateMsg.m_Door &= u8(~psm::kOnBoat);
    m_Boat = nullptr;
    m_BoatWork[0] = 8;
  };
  auto range = [game](f32 lo, f32 hi) { return game ? game->RandFloat(lo, hi) : lo; };
  auto sign = [game] { return (game && game->RandBool()) ? 1.0f : -1.0f; };
  f32* spin = m_DeathSpin;

  switch (cause) {
    case kKilledFrisbee:
    case kKilledGrenade:
    case kKilledWallHugger:
    case kKilledPaperAirplane:
    case kKilledBlast:
    case kKilledBullet:
    case kKilledMissile: {
      leaveBoat();
      SetState(PS_HeadBounce);
      m_CurY -= 0.8f;
      spin[0] = 0;
      const f32 h = range(0.06f, 0.13f);
      spin[1] = h * sign();
      spin[2] = range(-0.17f, -0.08f);
      const f32 s = range(0.1f, 0.3f);
      spin[3] = s * sign();
      m_MoveWork.sidePush = 0;
      break;
    }
    case kKilledAcid: {
      leaveBoat();
      SpawnEffect(Effect::AcidBubble, m_CurX, m_CurY - 1.0f, m_VelX, m_VelY);
      SetState(PS_SkullBounce);
      m_CurY -= 0.8f;
      spin[0] = 0;
      spin[1] = m_VelX;
      spin[2] = m_VelY / 1.5f;
      const f32 s = range(0.03f, 0.1f);
      spin[3] = s * sign();
      m_MoveWork.sidePush = 0;
      break;
    }
    case kKilledZapped:
      SetState(PS_ZapWiggle);
      break;
    case kKilledSaw: {
      SetState(PS_HeadBounce);
      m_CurY -= 0.4f;
      spin[0] = 0;
      spin[1] = range(-0.2f, -0.14f);
      spin[2] = range(-0.18f, -0.14f);
      const f32 s = range(0.1f, 0.3f);
      spin[3] = s * sign();
      break;
    }
    default:
      if (!IsOnBoat()) {
        if (m_State == PS_Bitten2) {
          SetState(PS_BlankDeath);
        } else if (!IsOnGround() || InStateGroup(m_State, kStateAirborneAtDeath)) {
          SetState(PS_KnockedOut);
        } else if (m_State != PS_KnockedOut) {
          SetState(PS_Dieing);
          Sound(kSfxDie);
        }
      } else {
        if (IsBurning() && m_Boat && !(ObjectFlags(m_Boat) & 1)) {
          SetState(PS_BlankDeath);
        } else {
          SetState(PS_Drowning);
          Sound(kSfxDrown);
        }
        SetKillCause(kKilledAtSea);
      }
      break;
  }
  m_InteractPrompt = 0;
  if (GetStatusEffect() == kStatusSpiked) SetStatusEffect(0, 0);
}

void LivePlayerNode::SpawnDeathEffects() {
  GameNode* game = m_Context.game;
  if (game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      if (object == this) continue;
      const u32 type = object->GetType();
      if (LivePlayerNode* other = AsPlayer(object)) {
        if (other->HitByExplosion(m_CurX, m_CurY, Id()) && other->GetTeam() != GetTeam()) game->AddPlayerPoints8(Id());
      } else if (type == kAIFighterNodeType || type == kPDAGuyNodeType) {
        CharacterPlayerBlast(object, m_CurX, m_CurY, Id());
      }
    }
  }
  if (m_IsLocal) SetKillCause(kKilledBlast);
  if (m_HasOwnSoul) {
    m_HasOwnSoul = 0;
    if (MapGameMode() == kGameModeSoul && IsHost()) SpawnOwnSoul();
  }
  if (m_SoulsMsg.m_Count != 0 && IsHost()) ReleaseCarriedSouls(m_SoulsMsg.m_Count);
  Sound(kSfxBlast);
  m_Dying = 0;
  SpawnEffect(Effect::Shrapnel, m_CurX, m_CurY, 0, 0, GetTeamColor());
}
