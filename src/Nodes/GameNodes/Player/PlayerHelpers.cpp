// Small services of the player: the narrator's death and betrayal quips, the timed status effect,
// whether the player can be hit or is out of play, its input and default bindings, store purchases,
// the unlocking of the next level and the early end of a whirly flight.
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/StorePurchases.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

// Chooses the narrator's line for a death and answers or carries out small player requests. The
// quip state is one global shared by the players of this process: ChooseDeathQuip stores the line
// in pending and starts the cooldown, TickQuipCooldown counts it down, and PlayDeathQuip plays the
// line when the count runs out. The hit tests combine the node's own state with the one in its
// state message. Input, store and unlock calls go to the input and save managers under the
// player's controller slot.
PlayerQuipState g_PlayerQuips;

namespace {

// Counted in calls of TickQuipCooldown. A further death within the 60 calls overwrites the pending
// quip and restarts the wait, so just the latest one is heard.
constexpr i32 kQuipCooldownFrames = 60;

// Death quips that are the first parts of a series: the next death plays the next part.
bool StartsSeries(i32 quip) {
  // Consecutive numbers chain: after 12 the next deaths give 13, 14, 15 and 16, and as 16 is not
  // listed the death after that draws freely again.
  switch (quip) {
    case 12:
    case 13:
    case 14:
    case 15:
    case 21:
    case 22:
    case 27:
    case 28:
    case 39:
    case 44:
    case 48:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- quips --------------------------------------------------------------------------------------

void LivePlayerNode::ChooseDeathQuip() {
  // Bots leave the shared quip state untouched, so their deaths neither advance a series nor
  // replace a waiting line.
  if (IsBot()) return;
  GameNode* game = m_Context.game;
  PlayerQuipState& q = g_PlayerQuips;
  // Without a game there is no random source, and the lower bound is used.
  auto draw = [game](i32 lo, i32 hi) { return game ? game->RandInt(lo, hi) : lo; };
  i32 next;
  // A running series is tested before the attacker, so its next part follows even when this death
  // is a betrayal.
  if (StartsSeries(q.lastDeath)) {
    next = q.lastDeath + 1;
  } else {
    LivePlayerNode* attacker = game ? AsPlayer(game->FindObjectById(m_StateMsg.m_Attacker)) : nullptr;
    if (attacker && attacker != this && attacker->GetTeam() == GetTeam()) {
      // A step of 4 to 12 from the last betrayal quip avoids playing the same one twice running.
      // Past the end, 45 is taken off: from the last quip, a step of 4 lands 41 before it. A last
      // value outside the range means a free draw.
      i32 betray = (q.lastBetrayal >= kBetrayQuipFirst && q.lastBetrayal <= kBetrayQuipLast)
                       ? q.lastBetrayal + draw(4, 12)
                       : draw(kBetrayQuipFirst, kBetrayQuipLast);
      if (betray > kBetrayQuipLast) betray -= 45;
      // lastDeath is not touched on this path, so the next ordinary death steps on from the
      // earlier death quip.
      q.lastBetrayal = betray;
      if (g_AudioNode) g_AudioNode->PlayRandomQuip();
      q.pending = betray;
      q.cooldown = kQuipCooldownFrames;
      return;
    }
    // Works like the betrayal step, but over the death range and with 50 taken off past the end.
    next = (q.lastDeath >= kDeathQuipFirst && q.lastDeath <= kDeathQuipLast) ? q.lastDeath + draw(4, 12)
                                                                             : draw(kDeathQuipFirst, kDeathQuipLast);
    if (next > kDeathQuipLast) next -= 50;
  }
  q.lastDeath = next;
  q.pending = next;
  q.cooldown = kQuipCooldownFrames;
}

void LivePlayerNode::PlayDeathQuip() {
  const i32 quip = g_PlayerQuips.pending;
  // Guards the index into kQuipNames; a pending value outside the table plays nothing.
  if (quip < 0 || quip >= i32(kQuipCount)) return;
  PlayNamedQuip(kQuipNames[quip], 0);
}

void LivePlayerNode::TickQuipCooldown() {
  g_DepthBiasCount = 0;
  // Stopping at zero keeps the counter from being decremented further, so each wait plays its quip
  // once, on the call that goes from 1 to 0.
  if (g_PlayerQuips.cooldown == 0) return;
  if (--g_PlayerQuips.cooldown == 0) PlayDeathQuip();
}

// ---- status and hit tests -----------------------------------------------------------------------

u8 LivePlayerNode::SetStatusEffect(u8 kind, f32 seconds) {
  // Read before the write below, because the result is the set of status bits that changed:
  // setting the kind already active returns 0, though both timers still restart.
  const u8 old = m_StateMsg.m_Status & psm::kStatusMask;
  m_StatusTimer = seconds;
  m_StatusTime = 0;
  // Just the bits under kStatusMask are replaced; the rest of the byte is kept.
  m_StateMsg.m_Status = u8((m_StateMsg.m_Status & ~psm::kStatusMask) | (kind & psm::kStatusMask));
  return u8((old ^ kind) & psm::kStatusMask);
}

bool LivePlayerNode::CanBeHit() const {
  if (IsOutOfPlay() || IsOutOfPlayState()) return false;
  // A knocked out player can still be hit until it is down or burning.
  if (m_State == PS_KnockedOut && (IsDown() || IsBurning())) return false;
  return !IsFinishedHere();
}

bool LivePlayerNode::IsOutOfPlayState() const {
  const u32 state = m_StateMsg.m_State;
  if (InStateGroup(state, kStateOutOfPlay)) return true;
  // Suicide takes the player out of play only from frame 40 of the clip, and only when the message
  // and the node agree on the state.
  return state == PS_Suicide && m_State == PS_Suicide && ClipFrame() >= 40;
}

bool LivePlayerNode::IsKnockedOutDead() const { return m_State == PS_KnockedOut && (IsDown() || IsBurning()); }

bool LivePlayerNode::IsInKnockStates() const {
  return m_State == PS_ClimbAnim || m_State == PS_ClimbAnim4 || m_State == PS_ClimbStop || m_State == PS_ClimbStop4;
}

// ---- input --------------------------------------------------------------------------------------

bool LivePlayerNode::IsActionHeld(u32 action) const {
  const u32 slot = ControllerSlot();
  // Gameplay blocking applies to slots below 16; higher slots go straight to the input manager.
  if (slot < 16 && m_Context.game && m_Context.game->IsGameplayBlocked()) return false;
  bool held = false;
  // The flag counts only if the manager answered the query; otherwise the action reads as not
  // held.
  return g_InputMgr && g_InputMgr->IsActionDown(action, i32(slot), &held) == kQueryAnswered && held;
}

bool LivePlayerNode::IsActionPressed(u32 action) const {
  const u32 slot = ControllerSlot();
  if (slot < 16 && m_Context.game && m_Context.game->IsGameplayBlocked()) return false;
  bool pressed = false;
  return g_InputMgr && g_InputMgr->WasActionPressed(action, i32(slot), &pressed) == kQueryAnswered && pressed;
}

void LivePlayerNode::BindControls(u32 slot, u32 controllerType) {
  (void)controllerType;  // every controller type gets the same bindings
  if (!g_InputMgr) return;
  for (const PlayerBinding& b : kPlayerBindings) {
    // A raw input of 0 marks an unused half of the binding. A failed one is logged and the
    // remaining bindings are still made.
    for (u32 i = 0; i < 2; ++i)
      if (b.raw[i] && g_InputMgr->AddManipulator(i32(slot), b.raw[i], b.action, b.scale[i]) != 0)
        LogError("No memory to bind input %u to action %u\n", b.raw[i], b.action);
    if (b.threshold > 0) g_InputMgr->SetActionThreshold(i32(slot), b.action, b.threshold, 1);
  }
  m_ControlsBound = 1;
}

void LivePlayerNode::UnbindControls(u32 slot, u32 controllerType) {
  (void)controllerType;
  if (!g_InputMgr) return;
  // Raw input, action and scale are passed exactly as BindControls passed them, both methods
  // walking the same table.
  for (const PlayerBinding& b : kPlayerBindings)
    for (u32 i = 0; i < 2; ++i)
      if (b.raw[i]) g_InputMgr->ClearManipulator(i32(slot), b.raw[i], b.action, b.scale[i]);
  m_ControlsBound = 0;
}

// ---- store and progress -------------------------------------------------------------------------

// What the store offers the player at a head pad (its spot is the heads' family) and at the weapon
// pad, as the profile's inventory decides.
bool LivePlayerNode::CanBuyItem(u32 item, u32* price) {
  return StoreHeadOffer(g_SaveDataManager, ControllerSlot(), item, price);
}

bool LivePlayerNode::CanAffordPurchase(u32* price, u8* notEnough) const {
  return StoreWeaponOffer(g_SaveDataManager, ControllerSlot(), price, notEnough);
}

void LivePlayerNode::UnlockNextLevel(i32 level) {
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  // Progress is saved just for a local player, and only with a valid level, a setup and a save
  // manager.
  if (!m_IsLocal || level < 0 || !setup || !g_SaveDataManager) return;
  if (!game->IsRegularStoryLevel(level) || game->IsHubPlaylist()) return;
  const u32 slot = ControllerSlot(), mode = game->GetCampaignPlayerMode(), coop = game->IsCoopCampaign() ? 1 : 0;
  if (setup->m_GameType == kGameTypeFeatured) {
    // The argument is the level just played, so level 3 unlocks 4. A featured playlist is
    // identified by its published file id.
    g_SaveDataManager->UnlockPlaylistLevel(slot, u32(level) + 1, mode, coop, setup->m_PublishedFileId);
    m_LevelFlagsMsg.m_Flags = 0;
  } else if (setup->m_GameType == kGameTypeMainStory) {
    g_SaveDataManager->UnlockLevel(slot, game->GetHubIndex(), u32(level) + 1, mode, coop, setup->m_HubIndex);
    // Read after the unlock, so that the flags in the message are taken from the updated progress.
    m_LevelFlagsMsg.m_Flags = g_SaveDataManager->GetLevelFlags(slot, mode, coop, game->GetSettingsHub());
  }
}

void LivePlayerNode::EndWhirly() {
  const u32 mode = GetWhirlyMode();
  // Other modes have no flight to cut short and are left alone.
  if (mode != 2 && mode != 3) return;
  m_JumpWork.whirlyTime = 1.7f;
  // With whirlyCount above 0 the player drops to mode 1, otherwise to 0, and the puppet is given
  // the same mode.
  const u32 next = m_JumpWork.whirlyCount > 0 ? 1 : 0;
  SetWhirlyMode(next);
  if (m_Puppet) m_Puppet->SetWhirly(i32(next));
}
