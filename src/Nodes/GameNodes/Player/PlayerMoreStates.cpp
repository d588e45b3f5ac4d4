// The other state handlers: a death's course and the respawn, the suicide and a leaving player; the
// hand hang and a seat in a boat; riding a horse; climbing; and the short states that end by
// themselves (the call for help, the gem toss and the yarn pass, the jet-pack boost, the hand pull).
#include <cmath>

#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// The two level ids that UpdateDeath treats apart: a campaign death is not handed to the campaign
// there, so the ordinary respawn runs. Both are negative and so fall outside the 0 to 14 range
// that gets a bit in m_VisitedLevels.
constexpr i32 kLevelHub = -3;
constexpr i32 kLevelStore = -4;
constexpr u32 kStatDeath = 0;
constexpr u32 kActionGrab = 25;
constexpr u32 kActionHelp = 27;
// Compared with a sum of dt * 60, so 25 means about 0.42 seconds whatever the frame rate.
constexpr f32 kHangGiveUpFrames = 25;
// Counted down by one per UpdateClimb call, not scaled by dt.
constexpr u32 kClimbSqueakFrames = 30;

// The victim's statistic by kill cause.
u32 VictimStat(u32 cause) {
  // 0 means "no special statistic": callers test for it before calling Stat, because 0 is also
  // kStatDeath and would count the death twice. Cause 2 gives 10; cause 0 and causes from 16 up
  // give 0.
  static constexpr u32 kStats[16] = {0, 6, 10, 7, 8, 11, 2, 9, 13, 4, 1, 12, 5, 14, 15, 3};
  return cause < 16 ? kStats[cause] : 0;
}
u32 KillerStatOf(u32 cause) {
  // Causes from 8 up have no killer statistic. Cause 1 gives 22, while cause 9 gives 0 and the
  // caller records nothing.
  static constexpr u32 kStats[8] = {0, 22, 18, 19, 20, 21, 17, 23};
  return cause < 8 ? kStats[cause] : 0;
}

// Tells which states count as a death in step 3 of UpdateDeath. The cases are raw numbers, so they
// must follow any renumbering of the PS_ states.
bool IsCountedDeathState(u32 state) {
  switch (state) {
    case 12: case 15: case 19: case 21: case 37: case 42: case 61: case 79: case 80: case 83: case 92: case 93:
    case 105: case 116:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- death --------------------------------------------------------------------------------------

bool LivePlayerNode::UpdateDeath(f32 dt) {
  GameNode* game = m_Context.game;
  SessionNode* session = m_Context.session;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  const i32 level = MapLevelId();
  const u32 team = GetTeam();
  m_InteractPrompt = 0;
  // Marks this level as finished for the player and reports it to the game. The masked write
  // leaves the other bits of m_Finish as they were.
  auto finishHere = [&] {
    m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
    if (game) game->SetPlayerProgress(Id(), i8(level), i8(GetDoorCode()), 1, team);
  };
  // m_Door also carries flags such as kOnBoat and kGrabTried, so just the door bits are replaced.
  auto setChosen = [this](i32 door) { m_StateMsg.m_Door = u8((m_StateMsg.m_Door & ~psm::kDoorMask) | psm::Pack5(door)); };

  if (m_IsLocal) {
    // Both are references into m_DeathWork, so they keep their value between calls and act as
    // latches for the blast and for the counting.
    u8& suicideStarted = m_DeathWork[0];
    u8& deathCounted = m_DeathWork[1];
    // 1. The suicide's blast, at the frame from which it can no longer be called off.
    if (m_State == PS_Suicide && !suicideStarted) {
      // There is no frame test here; the matching limit is in UpdateSuicide, which lets the player
      // back out while ClipFrame() is below 40. A death caused or forced by the game gets no blast
      // effects and keeps its own kill cause.
      if (!m_KilledByGame && !m_ForcedDeath) {
        SpawnDeathEffects();
        // The cause is read again further down: for the statistics, and for the respawn, where a
        // bot killed by its own blast first tries the team start.
        SetKillCause(kKilledBlast);
        suicideStarted = 1;
        ChooseDeathQuip();
      }
      // m_Dying is the one-shot for the blast sound, so it is cleared as soon as the sound has
      // played. UpdateLeaving uses the same flag.
      if (m_Dying) {
        Sound(kSfxBlast);
        m_Dying = 0;
      }
    }
    // 2. The fly-off of a head-bounce death, the door walk's step.
    if (m_State == PS_HeadBounce || m_State == PS_SkullBounce) UpdateDeathFlight();
    // m_StateParam is a step per call, not a speed: it is added without dt and without a collision
    // test.
    if (m_State == PS_DoorWalk) m_CurX += m_StateParam;
    // 3. The death counted once.
    if (IsCountedDeathState(m_State) && !deathCounted && game) {
      LivePlayerNode* attacker =
          m_StateMsg.m_Attacker != kNoId ? AsPlayer(game->FindObjectById(m_StateMsg.m_Attacker)) : nullptr;
      // A player who is their own attacker is handled like one with no attacker, so no kill is
      // credited.
      if (attacker == this) attacker = nullptr;
      // A kill by an opponent brings the attacker's side 20. Otherwise, with no attacker, a
      // suicide or a teammate's hit, the other side gets 10: if a player of team 0 is killed by a
      // teammate, team 0 ^ 1 = 1 scores 10. The XOR relies on the teams being 0 and 1.
      if (MapGameMode() == kGameModeMuckle) {
        if (attacker && attacker->GetTeam() != team) {
          attacker->SpawnEffect(Effect::PlusOne, attacker->m_CurX, attacker->m_CurY - 0.8f, 0, 0, 20);
          game->AddTeamScore(attacker->Id(), 20);
        } else {
          SpawnEffect(Effect::PlusOne, m_CurX, m_CurY - 0.8f, 0, 0, 10);
          game->AddToTeamScore(team ^ 1, 10);
        }
      }
      deathCounted = 1;
      // The sum is masked before it is merged, so a full counter wraps to 0 without carrying into
      // the other bits of m_Effects.
      m_StateMsg.m_Effects =
          u8((m_StateMsg.m_Effects & ~psm::kDeathCounterMask) | ((m_StateMsg.m_Effects + 1) & psm::kDeathCounterMask));
      const u32 cause = GetKillCause();
      // The victim is local in this branch, so these statistics are for killers on the same
      // machine. Killing a teammate counts both as a kill and as a teammate kill.
      if (attacker && attacker->IsLocal()) {
        if (KillerStatOf(cause)) attacker->Stat(KillerStatOf(cause));
        if (cause == 1) game->AddPlayerPoints8(attacker->Id());
        attacker->Stat(kStatKillOther);
        if (attacker->GetTeam() == team) attacker->Stat(kStatKillTeammate);
      }
      const bool onlineClient = session && session->IsOnline() && !session->IsHost();
      // An online client in a co-op story records its death here, at once; other deaths are
      // recorded at the respawn in step 8. deathStatCounted keeps the same death from being
      // recorded in both places.
      if (setup && setup->m_IsStory && game->IsCoopCampaign() && onlineClient && !m_KilledByGame && !m_ForcedDeath &&
          !m_Step.deathStatCounted) {
        if (VictimStat(cause)) Stat(VictimStat(cause));
        Stat(kStatDeath);
        m_Step.deathStatCounted = 1;
      }
    }
    // 4. The body keeps still.
    SetWalkInput(false);
    // Cleared on each local call, so no falling speed builds up while the clip plays. The spike
    // states below set their own value afterwards.
    m_VelY = 0;
    if (IsOnHorse()) DismountHorse(false);
    // 5. When the clip has finished, by state.
    bool endOfDeath = false;
    if (ClipDone()) {
      switch (m_State) {
        case PS_LevelEnd:
        case PS_BlankLevelEnd:
        case PS_GoldenExit:
          if (GetFinishedLevel() != level) {
            // A level under test goes back to the editor instead of being recorded as finished.
            // This is the one path on which the method returns true.
            if (setup && setup->m_GameType == kGameTypeLevelEditor) {
              game->EnterEditMode(true);
              return true;
            }
            finishHere();
            SetOutOfPlay(1);
            // The range check keeps the shift valid, since a negative level such as the hub's -3
            // can't be a shift count. Level 3 sets bit 3, value 8.
            if (level >= 0 && level <= 14 && setup && setup->m_GameType != kGameTypeMainStory)
              m_VisitedLevels |= 1u << level;
          }
          break;
        case PS_ZapIn:
        case PS_WallIdleIn:
        case PS_CageClimb:
        case PS_WalkIn:
          if (m_DeathFlag) SetDown(false);
          SetState(PS_IdleStand);
          break;
        case PS_SpinAway:
          if (GetFinishedLevel() != level) {
            SetOutOfPlay(1);
            // The hub is chosen before finishHere, because finishHere passes the door code on to
            // the game.
            if (GetDoorCode() == -2 && session && session->IsOnline()) setChosen(kLevelHub);
            finishHere();
          }
          break;
        case PS_WallSpike:
        case PS_WallSpike2:
        case PS_SpikeTop:
          // This overrides the zero speed of step 4 for a single move. A body with no ground under
          // it afterwards goes on to PS_KnockedOut, so its death isn't over yet; a body on the
          // ground ends its death now.
          m_VelY = -0.05f;
          MoveAndCollide(dt, 0);
          if (!IsOnGround())
            SetState(PS_KnockedOut);
          else
            endOfDeath = true;
          break;
        case PS_DoorWalk:
          if (GetFinishedLevel() != level) {
            const bool online = session && session->IsOnline();
            // Leaving the online hub with door code -2 takes the player out of the session, so no
            // finish is recorded and no progress reported.
            if (level == kLevelHub && online && setup && setup->m_GameType != kGameTypeMainStory && GetDoorCode() == -2) {
              session->RemoveLocalPlayer(ControllerSlot());
            } else {
              m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
              SetOutOfPlay(1);
              if (m_Context.camera) m_Context.camera->RemoveTarget(this);
              if (game) game->SetPlayerProgress(Id(), i8(level), i8(GetDoorCode()), 1, team);
            }
          }
          break;
        case PS_GrenadeSuck:
          // endOfDeath stays false here: the end of this clip just leads into Die(), and nothing
          // is dropped or respawned in this call.
          SpawnEffect(Effect::Shrapnel, m_CurX, m_CurY, 0, 0, GetTeamColor());
          Die();
          break;
        case PS_Dieing:
        case PS_Drowning:
        case PS_ZapOut:
        case PS_Suicide:
        case PS_ZapWiggle:
        case PS_SmashDead:
        case PS_BlankDeath:
        case PS_HeadBounce:
        case PS_SpikeDeath:
        case PS_SkullBounce:
          endOfDeath = true;
          break;
        default:
          break;
      }
    }
    if (endOfDeath) {
      // 6. What the player had goes.
      if (IsOnLauncher()) {
        // The launcher is looked up through m_LauncherId, so it must forget the rider before the
        // id is cleared.
        GameObjNode* launcher = (game && m_LauncherId != kNoId) ? game->FindObjectById(m_LauncherId) : nullptr;
        if (launcher) LauncherForgetRider(launcher, Id());
        m_StateMsg.m_Slot &= u8(~psm::kOnLauncher);
        m_LauncherId = kNoId;
      }
      // Wings, jet charges and whirly mode each exist twice, in the player's own state and on the
      // puppet. Both sides are cleared together, or the respawned player would still show what was
      // lost.
      if (HasWings()) {
        m_StateMsg.m_Air &= u8(~psm::kWings);
        m_JumpWork.wingsTimer = 0;
        if (m_Puppet) m_Puppet->SetWingMode1(false);
      }
      if (GetJetCharges()) {
        SetJetCharges(0);
        if (m_Puppet) m_Puppet->SetWingMode2(0);
      }
      if (GetWhirlyMode()) {
        SetWhirlyMode(0);
        if (m_Puppet) m_Puppet->SetWhirly(0);
        m_JumpWork.whirlyCount = 0;
      }
      if (IsOnBoat()) {
        // The boat has to drop the rider while m_Boat still points at it.
        if (m_Boat) BoatRemoveRider(m_Boat, this);
        m_StateMsg.m_Door &= u8(~psm::kOnBoat);
        m_Boat = nullptr;
      }
      if (IsBurning()) SetStatusEffect(0, 0);
      // 7. A death the game forced puts the player straight back.
      if (m_ForcedDeath) {
        // Both latches are reset so that the player's next death counts again. The door is set to
        // -1 after SetPlayerProgress, which still needs the old door code.
        m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
        deathCounted = 0;
        m_Step.deathStatCounted = 0;
        if (game) game->SetPlayerProgress(Id(), i8(level), i8(GetDoorCode()), 1, team);
        setChosen(-1);
        m_ForcedDeath = 0;
        SetState(PS_IdleStand);
        return false;
      }
      // 8. The respawn, unless the game killed the player or the campaign takes it.
      if (!m_KilledByGame) {
        const u32 cause = GetKillCause();
        if (!m_Step.deathStatCounted) {
          if (VictimStat(cause)) Stat(VictimStat(cause));
          Stat(kStatDeath);
          m_Step.deathStatCounted = 1;
        }
        // In campaign play the death goes to the campaign instead of a respawn. m_LevelReentry is
        // cleared first, so later calls with the body still lying there return without reporting
        // the death again.
        if (game && game->IsCampaignPlay() && !GameCampaignDeathHeld() && level != kLevelHub && level != kLevelStore) {
          if (m_LevelReentry == 1) {
            m_LevelReentry = 0;
            GameOnCampaignDeath();
            SetOutOfPlay(1);
          }
          return false;
        }
        const u32 mode = MapGameMode();
        if (mode == kGameModeStory || mode == kGameModeChallenge) {
          // Places are tried in order until one succeeds: a teammate's trail, the last checkpoint,
          // the team start, then a random map place. The trail is tried just in the main story
          // with a campaign player mode above 1, so with mode 1 the checkpoint comes first.
          const bool trail = setup && setup->m_GameType == kGameTypeMainStory && game &&
                             game->GetCampaignPlayerMode() > 1 && SetToTeammateTrail();
          if (!trail && !SetToCheckpoint() && !SetToTeamStart()) SetToRandomMapSafe(false, 1);
        } else if (mode == kGameModeHorse) {
          if (!SetToTeamStart()) SetToRandomMapSafe(false, 1);
        } else if (!(IsBot() && cause == kKilledBlast && SetToTeamStart())) {
          // Reached in the remaining modes by human players, by bots that died of another cause,
          // and by a blasted bot for which SetToTeamStart failed.
          SetToRandomMapSafe(false, 1);
        }
      }
    }
  }
  // 9. A team's finish time in a challenge.
  if (IsHost() && MapGameMode() == kGameModeChallenge && GetFinishedLevel() != i32(m_LastLevelId) &&
      (m_State == PS_LevelEnd || m_State == PS_BlankLevelEnd || m_State == PS_GoldenExit))
    GameStampTeamFinishTime(team);
  return false;
}

void LivePlayerNode::UpdateSuicide(f32 dt) {
  if (!m_IsLocal) return;
  // The key has to stay down: released at frame 39 the player stands up again, from frame 40 on it
  // is too late. A death caused or forced by the game can't be called off this way.
  if (!m_KilledByGame && !m_ForcedDeath && m_State == PS_Suicide && ClipFrame() < 40 &&
      !IsActionHeld(kActionInteract)) {
    SetState(PS_IdleStand);
    SetDown(false);
    return;
  }
  SetWalkInput(false);
  MoveAndCollide(dt, 0);
}

bool LivePlayerNode::UpdateLeaving(f32 dt) {
  // Meant to be called repeatedly: returns false while the suicide clip runs and true once it is
  // done and, on the host in soul mode, the souls are out.
  SessionNode* session = m_Context.session;
  // 1.
  SetWalkInput(false);
  m_StateMsg.m_Door &= u8(~psm::kGrabTried);
  MoveAndCollide(dt, 0);
  // 2. and 3. The suicide plays; its drum roll only once, none while an online game ends.
  if (m_StateMsg.m_State != PS_Suicide) {
    SetState(PS_Suicide);
    // On a copy of a remote player the state is also written directly. The test above reads
    // m_StateMsg.m_State, so without this the next call could start the suicide over again.
    if (!m_IsLocal) {
      if (m_Puppet) m_Puppet->SetPlayerState(PS_Suicide);
      m_StateMsg.m_State = u8(PS_Suicide);
      m_State = PS_Suicide;
    }
    if (session && session->IsOnline() && session->IsEnding()) {
      // Clearing m_Dying silences the blast at frame 40 as well as the drum roll.
      m_Dying = 0;
    } else {
      if (!m_Step.suicideSounded) Sound(kSfxSuicide);
      m_Step.suicideSounded = 1;
      m_Dying = 1;
    }
  } else if (m_Dying && ClipFrame() >= 40) {
    Sound(kSfxBlast);
    m_Dying = 0;
  }
  // 4.
  if (IsHost() && (GetHoldKind() == 1 || GetHoldKind() == 2)) ValidateGrabHold();
  // 5. and 6.
  if (m_Puppet) m_Puppet->Update(dt);
  if (!ClipDone()) return false;
  // 7. The souls go back into play.
  if (MapGameMode() == kGameModeSoul && IsHost()) {
    // The flag is cleared before spawning, so the player's own soul can't come back twice. The
    // host alone does this, which keeps the other machines from spawning their own souls.
    if (m_HasOwnSoul) {
      m_HasOwnSoul = 0;
      SpawnOwnSoul();
    }
    if (m_SoulsMsg.m_Count > 0) ReleaseCarriedSouls(m_SoulsMsg.m_Count);
  }
  return true;
}

// ---- hanging and boats --------------------------------------------------------------------------

void LivePlayerNode::UpdateHandHang(f32 dt) {
  GameNode* game = m_Context.game;
  // 1. Every copy finds the holder.
  if (m_HangCell == kNoId) {
    if (GameObjNode* holder = FindHangTarget()) {
      // The holder is told once per hang: storing its id closes this branch. If no holder is
      // found, the search repeats on the next call.
      holder->OnEvent(EV_38, EventParam(this));
      m_HangCell = holder->NetId();
    }
  }
  if (!m_IsLocal) return;
  // 2.
  GameObjNode* holder = (game && m_HangCell != kNoId) ? game->FindObjectById(m_HangCell) : nullptr;
  // The holder is looked up by id on each call. If it no longer exists, no move is made, and the
  // give-up timer in step 5 still runs unless the pull has begun.
  if (holder) {
    f32 hx = 0, hy = 0;
    if (LivePlayerNode* player = AsPlayer(holder))
      player->GetPosition(&hx, &hy);
    else
      ObjectFeet(holder, &hx, &hy);
    // 3. Approaching until the holder pulls.
    if (!m_HangFlag) {
      // m_HangFlag latches: once the pull has begun it goes on, even if the holder leaves its
      // pulling state. A player pulls in PS_HandPull, a duckling when its foot is up.
      LivePlayerNode* player = AsPlayer(holder);
      m_HangFlag = player ? (player->GetState() == PS_HandPull ? 1 : 0)
                          : (holder->GetType() == kAIDucklingNodeType && DucklingIsFootUp(holder) ? 1 : 0);
    }
    if (!m_HangFlag) {
      // y grows downwards, so negative speeds rise. With the holder at y = 10, a player at 10.8
      // rises at 0.1, while one at 10.4 almost hovers at 0.01 and creeps forward, waiting for the
      // pull.
      m_VelY = m_CurY < hy + 0.5f ? -0.01f : -0.1f;
      SetWalkInput(true);
      MoveAndCollide(dt, IsFacingRight() ? 0.012f : -0.012f);
    } else {
      // 4. Pulled up: lifted inside the hold band, held at 0.8 from the holder.
      f32 input = 0.052f;
      // While lifted, the input is clamped to -0.2 to 0, so it is never positive. Facing right
      // with hx = 10 and m_CurX = 9.5, d is -0.3 and becomes -0.2; at 9.0 d is 0.2 and becomes 0.
      // Once the player is more than 0.9 above the holder, the lift stops and the input is 0.052
      // until the clip ends.
      if (m_CurY >= hy - 0.9f) {
        m_VelY = -0.15f;
        const f32 d = IsFacingRight() ? hx - (m_CurX + 0.8f) : (m_CurX - 0.8f) - hx;
        input = std::fmin(std::fmax(d, -0.2f), 0.0f);
      } else {
        m_VelY = 0;
      }
      SetWalkInput(true);
      MoveAndCollide(dt, input);
      if (ClipDone()) SetState(PS_IdleStand);
    }
  }
  // 5. Nobody pulls: the player lets go.
  if (!m_HangFlag) {
    // m_HangX serves as a timer in 60ths of a second here, not as a position.
    m_HangX += dt * 60.0f;
    if (m_HangX > kHangGiveUpFrames) SetState(PS_KnockedOut);
  }
}

void LivePlayerNode::UpdateOnBoat(f32 dt) {
  MapNode* map = m_Context.map;
  if (m_IsLocal) {
    // 2. The seat.
    SetWalkInput(false);
    u32 seat = 0;
    f32 sx = m_CurX, sy = m_CurY;
    // The boat dictates the position on each call. If it gives no seat, the player stays where
    // they are and seat remains 0.
    if (m_Boat && BoatGetSeatPosition(m_Boat, this, &sx, &sy, &seat)) {
      m_CurX = sx;
      m_CurY = sy;
    }
    if (IsOnBoat()) {
      // 3. By state.
      switch (m_State) {
        case PS_Suicide:
          if (ClipFrame() < 40 && !IsActionHeld(kActionInteract)) SetState(PS_IdleStand);
          break;
        case PS_Duck:
        case PS_Shove:
          if (ClipDone()) SetState(PS_IdleStand);
          break;
        case PS_FrisbeeToss:
        case PS_FireToss:
        case PS_IceGun:
        case PS_Dart:
        case PS_ForceBall:
          // A throw takes over the whole call: jumping, ducking, the suicide and steering are
          // skipped until it is over.
          UpdateThrow(dt);
          return;
        case PS_FrisbeeBlock:
        case PS_Clunk:
          UpdateClunk(dt);
          return;
        default:
          break;
      }
      // 4. Jumping off, unless the boat sinks with its riders.
      if (IsActionPressed(kActionJump) && m_Boat && BoatRemoveRider(m_Boat, this) == 0) {
        // BoatRemoveRider comes last in the condition because it has an effect: it may run just
        // when jump was really pressed. A result other than 0 leaves the player seated.
        m_VelY = -0.18f;
        m_AirTime = 1;
        EnterJump();
        // Lifts the player half a block out of the seat; a rider of seat 1 is also moved 0.35
        // towards -x.
        m_CurY -= 0.5f;
        m_StateMsg.m_Door &= u8(~psm::kOnBoat);
        m_Boat = nullptr;
        m_BoatWork[0] = 8;
        m_VelX = 0;
        if (seat == 1) m_CurX -= 0.35f;
        Sound(kSfxJump);
      }
      // 5. and 6.
      if (IsActionPressed(kActionDown) && m_AirTime == 0 && GetHoldKind() == 0) {
        SetState(PS_Duck);
        Sound(kSfxDuck);
      }
      if (m_State != PS_Suicide) {
        if (IsActionPressed(kActionInteract)) {
          SetState(PS_Suicide);
          Sound(kSfxSuicide);
          // Forgetting the attacker keeps UpdateDeath from crediting this suicide to someone who
          // hit the player earlier.
          m_HitTimer = 0;
          m_StateMsg.m_Attacker = kNoId;
        } else {
          // 7. and 8.
          if (m_State != PS_Duck && !(m_JumpWork.bounceTimer > 0)) {
            // On a boat the walk input moves the boat, not the player: the host reads it in step
            // 10 and steers by the facing. With both keys held, right wins because it is tested
            // last.
            if (IsActionHeld(kActionLeft)) {
              SetWalkInput(true);
              SetFacingRight(false);
            }
            if (IsActionHeld(kActionRight)) {
              SetWalkInput(true);
              SetFacingRight(true);
            }
          }
          if (IsActionPressed(kActionWeapon)) UseWeapon(dt);
          if (IsActionPressed(kActionAttack)) {
            if (GetHoldKind() == 4) {
              SetState(PS_BallThrow);
            } else if (m_State != PS_Shove) {
              SetState(PS_Shove);
              Sound(kSfxShove);
            }
          }
        }
      }
      // 9.
      if (map) map->ApplyBlockContact(m_CurX, m_CurY - 0.75f, this);
    }
  } else if (map) {
    map->ApplyBlockContact(m_CurX, m_CurY - 0.75f, this);
  }
  // 10. The host steers the boats of its riders and of the riders on the other machines.
  if (IsHost() && IsWalkInput() && m_Boat) BoatSteer(m_Boat, IsFacingRight() ? 1 : -1);
}

// ---- riding a horse -----------------------------------------------------------------------------

void LivePlayerNode::UpdateRiding(f32 dt) {
  GameNode* game = m_Context.game;
  MapNode* map = m_Context.map;
  const u32 slot = ControllerSlot();
  // Keeps the horse half a block to the -x side of the rider and a quarter block above m_CurY,
  // turned the rider's way.
  auto placeHorse = [&](GameObjNode* horse) { HorsePlaceUnder(horse, m_CurX - 0.5f, m_CurY - 0.25f, IsFacingRight() ? 1 : 0); };

  if (m_IsLocal) {
    // 1. Jumping leaves the horse.
    const bool blocked = game && game->IsGameplayBlocked() && slot < 16;
    if (!blocked && IsActionHeld(kActionJump)) {
      DismountHorse(true);
      if (IsOnLauncher()) {
        GameObjNode* launcher = (game && m_LauncherId != kNoId) ? game->FindObjectById(m_LauncherId) : nullptr;
        if (launcher) LauncherForgetRider(launcher, Id());
        m_StateMsg.m_Slot &= u8(~psm::kOnLauncher);
        m_LauncherId = kNoId;
      }
    }
    // 2.
    if (m_HorseId == kNoId) return;
    // 3. The kick behind and the rear in front.
    SetWalkInput(false);
    // Stays false during a kick or a rear and in the call that starts one. The walk input is then
    // off, but the move in step 6 still runs.
    bool steer = false;
    switch (m_State) {
      case PS_Rider:
      case PS_RiderIdle:
        if (IsActionPressed(kActionAttack)) {
          SetState(PS_HorseRear);
          // Arms the strike. It lands later, when the clip reaches frame 8 for the rear or frame 5
          // for the kick behind.
          m_WeaponTimer = 1;
          Sound(kSfxHorseKick);
        } else if (IsActionPressed(kActionWeapon)) {
          SetState(PS_HorseKick);
          m_WeaponTimer = 1;
          Sound(kSfxHorseKick);
        } else {
          steer = true;
        }
        break;
      case PS_HorseKick:
        if (ClipDone())
          SetState(PS_RiderIdle);
        else if (m_WeaponTimer && ClipFrame() >= 5)
          StrikeBehind();
        break;
      case PS_HorseRear:
        if (ClipDone())
          SetState(PS_RiderIdle);
        else if (m_WeaponTimer && ClipFrame() >= 8)
          StrikeFront();
        break;
      default:
        break;
    }
    if (steer) {
      // 4. Steering.
      if (!(m_JumpWork.bounceTimer > 0)) {
        if (IsActionHeld(kActionRight)) {
          SetFacingRight(true);
          SetWalkInput(true);
        } else if (IsActionHeld(kActionLeft)) {
          SetFacingRight(false);
          SetWalkInput(true);
        }
      }
      // 5. The horse hops a one-block step by itself, and a higher wall after pushing at it.
      // m_RideX and m_RideY count the frames of pushing against a wall at the -x and the +x side.
      const i32 c = i32(m_CurX), r = i32(m_CurY);
      auto hop = [this] {
        // 3 marks a hop, as opposed to the 1 of a jump. While it is set no second hop can start,
        // and landing or releasing the direction clears it.
        m_AirTime = 3;
        m_VelY = -0.15f;
      };
      if (IsWalkInput() && m_AirTime != 3 && map) {
        const bool right = IsFacingRight();
        // The 0.2 makes the horse look a cell further when it is close to the next one: at x = 4.5
        // the cell ahead is 5, at x = 4.9 it is 6. To the left it is the cell before the current
        // one.
        const i32 ahead = right ? i32(m_CurX + 0.2f) + 1 : c - 1;
        const u8 block = map->GetBlock(ahead, r);
        // These blocks don't count as a wall for a horse coming from this side, so they go to the
        // contact test below instead.
        const bool oneWay = right ? (block == 67 || block == 68) : (block == 69 || block == 70);
        f32& pushed = right ? m_RideY : m_RideX;
        (right ? m_RideX : m_RideY) = 0;
        if (map->IsSolidCell(ahead, r) && !oneWay) {
          // A free cell above the solid one means a step one block high, which is hopped without
          // any pushing.
          if (!map->IsSolidCell(ahead, r - 1)) hop();
        } else if ((right ? ContactRight() : ContactLeft()) && !m_MoveWork.moveFlag) {
          // Counted per call: the eleventh push in a row starts the hop. Turning round resets the
          // count of the other side.
          pushed += 1;
          if (pushed > 10) {
            hop();
            pushed = 0;
          }
        }
      } else if (!IsWalkInput()) {
        // Letting go of the direction forgets the pushing and breaks off a hop in the air, with
        // its upward speed.
        m_RideX = m_RideY = 0;
        if (m_AirTime == 3) {
          m_AirTime = 0;
          m_VelY = 0;
          m_AirTimeBlock = 0;
        }
      }
    }
    // 6. The move; a hop that landed is over.
    MoveAndCollide(dt, 0.052f);
    if (m_AirTime == 3 && IsOnGround()) {
      m_AirTime = 0;
      m_AirTimeBlock = 0;
    }
    // 7. Running or standing, and the horse under the rider.
    if (IsOnHorse() && m_State != PS_HorseKick && m_State != PS_HorseRear)
      EnterIfNot(IsOnGround() && !IsWalkInput() ? PS_RiderIdle : PS_Rider);
    // Placed after the move, so that the horse sits under the rider's new position and doesn't
    // trail by a frame.
    if (GameObjNode* horse = game ? game->FindObjectById(m_HorseId) : nullptr) placeHorse(horse);
  } else {
    // Other machines repeat the strikes at the same clip frames, 5 and 8, as the rider's own
    // machine.
    if (m_State == PS_HorseKick && m_WeaponTimer && ClipFrame() >= 5) StrikeBehind();
    if (m_State == PS_HorseRear && m_WeaponTimer && ClipFrame() >= 8) StrikeFront();
    MoveAndCollide(dt, 0.052f);
    if (IsHost() && game) {
      // For a remote rider the host goes through the horses and compares rider ids instead of
      // using m_HorseId.
      u32 cursor = 0;
      GameObjNode* horse = nullptr;
      while (game->NextObject(&cursor, &horse, kHorseNodeType) == 0)
        if (HorseRiderId(horse) == Id()) placeHorse(horse);
    }
  }
  // Every copy: the horse shows the rider's state.
  GameObjNode* horse = (game && m_HorseId != kNoId) ? game->FindObjectById(m_HorseId) : nullptr;
  if (horse) {
    // 4 stands for "no matching horse animation": in another state, such as a suicide, the horse
    // is left as it is.
    const u32 anim = m_State == PS_RiderIdle ? 0 : m_State == PS_Rider ? 1 : m_State == PS_HorseKick ? 2
                   : m_State == PS_HorseRear ? 3 : 4;
    if (anim < 4) HorseSetRiderAnim(horse, anim, ClipFrame());
  }
}

// ---- climbing -----------------------------------------------------------------------------------

void LivePlayerNode::UpdateClimb(f32 dt) {
  GameNode* game = m_Context.game;
  u32& squeak = m_CtrlFlags.work;
  auto squeakStep = [&] {
    // The count also runs down while the player holds still, so moving again after a long stop
    // squeaks at once. The range test relies on PS_ClimbAnim to PS_ClimbAnim6 being consecutive in
    // the enum.
    if (squeak > 0) --squeak;
    if (m_State >= PS_ClimbAnim && m_State <= PS_ClimbAnim6 && squeak == 0) {
      Sound(kSfxClimbSqueak);
      squeak = kClimbSqueakFrames;
    }
  };
  if (!m_IsLocal) {
    MoveAndCollide(dt, 0.02f);
    squeakStep();
    return;
  }
  // 1.
  m_AirTime = 0;
  m_AirTimeBlock = 0;
  // 2. Letting go.
  const bool blocked = game && game->IsGameplayBlocked() && ControllerSlot() < 16;
  bool held = false;
  // The grab key must stay held for the whole climb. While gameplay is blocked it counts as
  // released, so the player lets go.
  if (!blocked) held = IsActionHeld(kActionGrab);
  if (!held) {
    SetState(PS_IdleStand);
    SetWalkInput(false);
    MoveAndCollide(dt, 0.02f);
    // Ground control runs in the same call, so letting go doesn't cost a frame of input.
    UpdateGroundMovement(dt);
    squeakStep();
    return;
  }
  // 3. The input by surface.
  SetWalkInput(false);
  const bool left = IsActionHeld(kActionLeft), right = IsActionHeld(kActionRight);
  const bool up = IsActionHeld(kActionUp), downHeld = IsActionHeld(kActionDown);
  const bool jump = IsActionPressed(kActionJump);
  const f32 f = dt * 60.0f;
  auto jumpOff = [this](f32 velY) {
    m_VelY = velY;
    // Replaces the 0 set in step 1, so the player counts as in the air from this call on.
    m_AirTime = 1;
    EnterJump();
    Sound(kSfxJump);
  };
  switch (m_State) {
    case PS_ClimbAnim:
    case PS_ClimbStop:
      if (jump) {
        jumpOff(-0.18f);
      } else {
        if (left) {
          SetFacingRight(false);
          SetWalkInput(true);
          EnterIfNot(PS_ClimbAnim);
        } else if (right) {
          SetFacingRight(true);
          SetWalkInput(true);
          EnterIfNot(PS_ClimbAnim);
        } else {
          EnterIfNot(PS_ClimbStop);
        }
        // A slight downward speed keeps the player pressed to the floor; otherwise the
        // IsOnGround() test in step 5 could fail and end the climb.
        m_VelY = 0.02f;
      }
      break;
    case PS_ClimbAnim2:
    case PS_ClimbAnim5:
    case PS_ClimbStop2:
    case PS_ClimbStop5:
      if (jump || !IsFacingRight()) {
        // Climbing on the wall at the right, a moving player jumps off turned away from it, while
        // one at rest jumps facing it.
        const bool moving = m_State == PS_ClimbAnim2 || m_State == PS_ClimbAnim5;
        SetFacingRight(!moving);
        SetWalkInput(true);
        jumpOff(-0.18f);
      } else {
        SetWalkInput(true);
        // Turning away is what lets go: this call still climbs, and on the next one the facing
        // test above makes the player jump off.
        if (left) SetFacingRight(false);
        // At 60 frames a second f is 1, so a resting player drifts up at 0.01, one climbing down
        // moves at -0.01 + 0.03 = 0.02 and one climbing up at -0.04.
        m_VelY = -0.01f * f;
        if (downHeld) {
          m_VelY += 0.03f;
          EnterIfNot(PS_ClimbAnim5);
        } else if (up) {
          m_VelY -= 0.03f;
          EnterIfNot(PS_ClimbAnim2);
        } else if (m_State == PS_ClimbAnim2) {
          // Each direction has its own resting state, so the player stops in the pose of the last
          // movement.
          SetState(PS_ClimbStop2);
        } else if (m_State == PS_ClimbAnim5) {
          SetState(PS_ClimbStop5);
        }
      }
      break;
    case PS_ClimbAnim3:
    case PS_ClimbAnim6:
    case PS_ClimbStop3:
    case PS_ClimbStop6:
      if (jump || IsFacingRight()) {
        // The mirror of the right wall: a moving player jumps off facing right, away from the
        // wall, and one at rest facing left.
        const bool moving = m_State == PS_ClimbAnim3 || m_State == PS_ClimbAnim6;
        SetFacingRight(moving);
        SetWalkInput(true);
        jumpOff(-0.18f);
      } else {
        SetWalkInput(true);
        if (right) SetFacingRight(true);
        m_VelY = -0.01f * f;
        if (downHeld) {
          m_VelY += 0.03f;
          EnterIfNot(PS_ClimbAnim6);
        } else if (up) {
          m_VelY -= 0.03f;
          EnterIfNot(PS_ClimbAnim3);
        } else if (m_State == PS_ClimbAnim3) {
          SetState(PS_ClimbStop3);
        } else if (m_State == PS_ClimbAnim6) {
          SetState(PS_ClimbStop6);
        }
      }
      break;
    case PS_ClimbAnim4:
    case PS_ClimbStop4:
      if (jump) {
        // Under a ceiling the jump is a drop: 0.02 points downwards, where the other surfaces use
        // -0.18 upwards.
        jumpOff(0.02f);
      } else {
        if (left) {
          SetFacingRight(false);
          SetWalkInput(true);
          EnterIfNot(PS_ClimbAnim4);
        } else if (right) {
          SetFacingRight(true);
          SetWalkInput(true);
          EnterIfNot(PS_ClimbAnim4);
        } else {
          EnterIfNot(PS_ClimbStop4);
        }
        // Keeps an upward speed of at least 0.06, so that the player stays against the ceiling for
        // the contact test in step 5.
        if (m_VelY > -0.06f) m_VelY = -0.06f;
      }
      break;
    default:
      break;
  }
  // 4. The move.
  const f32 yBefore = m_CurY;
  MoveAndCollide(dt, 0.02f);
  // 5. Still on the surface?
  const u32 mask = m_GrabFlags;
  switch (m_State) {
    case PS_ClimbAnim:
    case PS_ClimbStop:
      if (!(IsOnGround() && (mask & 2))) EnterJump();
      break;
    case PS_ClimbAnim2:
    case PS_ClimbAnim5:
    case PS_ClimbStop2:
    case PS_ClimbStop5:
      if (!ContactRight()) {
        EnterJump();
      } else if (!(mask & 8)) {
        // The wall goes on but can't be climbed here. A player climbing up and still pressing
        // towards it is put back to the height before the move and rests at the edge; in other
        // cases the hold is lost.
        if (m_State == PS_ClimbAnim2 && right) {
          m_CurY = yBefore;
          SetState(PS_ClimbStop2);
        } else {
          EnterJump();
        }
      }
      break;
    case PS_ClimbAnim3:
    case PS_ClimbAnim6:
    case PS_ClimbStop3:
    case PS_ClimbStop6:
      if (!ContactLeft()) {
        EnterJump();
      } else if (!(mask & 4)) {
        if (m_State == PS_ClimbAnim3 && left) {
          m_CurY = yBefore;
          SetState(PS_ClimbStop3);
        } else {
          EnterJump();
        }
      }
      break;
    case PS_ClimbAnim4:
    case PS_ClimbStop4:
      if (!(ContactCeiling() && (mask & 1))) EnterJump();
      break;
    default:
      break;
  }
  // 6.
  squeakStep();
}

// ---- the short states ---------------------------------------------------------------------------

void LivePlayerNode::UpdateSOS(f32 dt) {
  SetWalkInput(false);
  MoveAndCollide(dt, 0);
  // The call lasts as long as the key is held, not as long as its clip. Released in the air, it
  // goes over to PS_Jump so that the player falls normally.
  if (m_IsLocal && m_State == PS_SOS && !IsActionHeld(kActionHelp)) SetState(IsOnGround() ? PS_IdleStand : PS_Jump);
}

void LivePlayerNode::UpdateTossGem(f32 dt) {
  SetWalkInput(false);
  MoveAndCollide(dt, 0);
  // The owner's machine alone ends the state; other copies just go on moving.
  if (m_IsLocal && ClipDone()) {
    SetDown(false);
    SetState(IsOnGround() ? PS_IdleStand : PS_Jump);
  }
}

void LivePlayerNode::UpdateJetPack(f32 dt) {
  GameNode* game = m_Context.game;
  // 1. The flames.
  u32& thruster = m_CtrlFlags.jetWork;
  // Counts calls between flames: after a value of 4 come four calls without one, so the fifth
  // spawns the next. The flame appears up to 0.3 behind the player, opposite to the facing.
  if (thruster == 0) {
    const f32 r = game ? game->RandFloat01() : 0.5f;
    SpawnEffect(Effect::JetThruster, IsFacingRight() ? m_CurX - 0.3f * r : m_CurX + 0.3f * r, m_CurY - 0.9f);
    thruster = game ? u32(game->RandInt(3, 5)) : 4;
  } else {
    --thruster;
  }
  // 2. and 3. The boost lifts at one speed.
  m_VelY = -0.16f;
  if (!m_IsLocal) {
    MoveAndCollide(dt, 0.05f);
    return;
  }
  SetWalkInput(true);
  // Despite the name, this counts up: it is the time in seconds since the current burst began.
  f32& jetTime = m_CtrlFlags.jetFuel;
  jetTime += dt;
  MoveAndCollide(dt, 0.05f);
  // 4.
  if (!CanBeHit() || m_State != PS_JetPackLoop) return;
  // A further charge can be burned from 0.3 seconds on, before the boost runs out at 0.5. Pressing
  // jump at 0.35 restarts the clock, so the lift goes on for another half second. Clearing the
  // thruster count gives a flame on the next call.
  if (GetJetCharges() != 0 && jetTime > 0.3f && IsActionPressed(kActionJump)) {
    jetTime = 0;
    SetJetCharges(GetJetCharges() - 1);
    m_AirTime = 1;
    thruster = 0;
    Sound(kSfxJetBurst);
  }
  if (IsOnGround()) {
    m_AirTime = 0;
    m_AirTimeBlock = 0;
    // A player still being bounced goes into PS_Jump, so that the push isn't cut off by standing
    // still. The return below keeps the time limit from changing the state again.
    if (m_JumpWork.bounceTimer > 0) {
      SetState(PS_Jump);
    } else {
      SetState(PS_IdleStand);
      SetWalkInput(false);
      m_VelX = 0;
    }
    Sound(kSfxLand);
    return;
  }
  if (jetTime > 0.5f) {
    SetState(PS_Jump);
    // Cleared so that the next boost starts with its full half second.
    jetTime = 0;
  }
}

void LivePlayerNode::UpdateHandPull(f32 dt) {
  if (!m_IsLocal) return;
  MoveAndCollide(dt, 0);
  if (ClipDone()) {
    SetState(PS_IdleStand);
    // Normal control takes over within the same call, so keys pressed as the pull ends aren't
    // lost.
    UpdateLocalControl(dt);
  }
}
