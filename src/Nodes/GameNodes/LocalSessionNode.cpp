/*
 * Runs a local game from its set-up record to its own deletion. Start builds the session and lists
 * it for updates; the constructor joins the slots the set-up marks present and then has a factory
 * make the game node. While the game runs, Update compares each slot's state with its controller
 * and passes changes on to the game node, the platform object and the rich presence. EndGame
 * deletes the game and changes the phase, and a later Update deletes the session, so a pointer to
 * it is good only until then.
 */
#include "Nodes/GameNodes/LocalSessionNode.h"

#include <algorithm>
#include <string>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"

namespace {

// Room of a player name with its terminator, as every caller gives it.
constexpr u32 kPlayerNameRoom = 33;

// The session's one place that makes its game: the local game node takes the content over.
GameNode* NewLocalGameNode(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup,
                           PlatformContent* content) {
  PushMemTag(MemTag::MainGameNode);
  GameNode* game = new LocalGameNode(renderer, session, setup, content);
  PopMemTag();
  // The factory takes the content even when it fails, so the content is freed here; the session's
  // constructor does not look at it again.
  if (!game) delete content;
  return game;
}

LocalSessionNode::GameFactory g_GameFactory = &NewLocalGameNode;

// False without a dashboard, so in that case no slot creates the platform object.
bool IsOwnSlot(u32 slot) { return g_PlatformDashboard && !g_PlatformDashboard->IsGuestSlot(slot); }

void MarkPresenceChanged() {
  if (g_RichPresence) g_RichPresence->MarkChanged();
}

}  // namespace

LocalSessionNode::GameFactory LocalSessionNode::SetGameFactory(GameFactory factory) {
  GameFactory previous = g_GameFactory;
  g_GameFactory = factory ? factory : &NewLocalGameNode;
  return previous;
}

LocalSessionNode* LocalSessionNode::Start(PlatformRenderer* renderer, PlatformContent* content, GameSetup* setup,
                                          GameFactory factory) {
  PushMemTag(MemTag::LocalSessionNode);
  LocalSessionNode* session = new LocalSessionNode(renderer, content, setup, factory);
  PopMemTag();
  if (!session) {
    LogError("LocalSessionNode: no memory for the session\n");
    return nullptr;
  }
  if (UpdateList) UpdateList->Insert(session, kUpdatePriority);
  return session;
}

LocalSessionNode::LocalSessionNode(PlatformRenderer* renderer, PlatformContent* content, GameSetup* setup,
                                   GameFactory factory)
    : SessionNode(setup), m_Renderer(renderer) {
  // The slots join before the game node is made, so a factory that asks this session for slot
  // states finds them set. Virtual calls made here run this class's IsSlotConnected, even in a
  // derived session; the next Update then applies the override.
  if (m_GameSetup) {
    for (u32 slot = 0; slot < kLocalSlots; ++slot)
      if (m_GameSetup->m_Players[slot].m_Present) JoinSlot(slot);
  }
  m_GameNode = (factory ? factory : g_GameFactory)(renderer, this, m_GameSetup, content);
  // The session stays alive without a game, which is why the other methods test m_GameNode.
  if (!m_GameNode) LogError("LocalSessionNode: the game could not be created\n");
}

LocalSessionNode::~LocalSessionNode() {
  if (m_Platform) {
    m_Platform->Stop();
    delete m_Platform;
    m_Platform = nullptr;
  }
  // EndGame deletes the game before the session goes. A session destroyed without it (at shut-down)
  // must not leave a game behind that still points at this session and at the set-up freed below.
  delete m_GameNode;
  m_GameNode = nullptr;
  if (UpdateList) UpdateList->Remove(this);
  if (g_RichPresence) g_RichPresence->SetInMenus();
}

bool LocalSessionNode::IsSlotConnected(u32 slot) const {
  return g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(slot) : slot < kLocalSlots;
}

void LocalSessionNode::NotifyPlatform(u32 slot, bool create) {
  if (!m_Platform && create) {
    PushMemTag(MemTag::PlatformLocalSession);
    m_Platform = new PlatformLocalSession();
    PopMemTag();
    if (!m_Platform) LogError("LocalSessionNode: no memory for the platform session\n");
  }
  if (m_Platform) m_Platform->NotifySlot(slot);
}

void LocalSessionNode::JoinSlot(u32 slot) {
  if (!IsSlotConnected(slot)) {
    m_SlotState[slot] = kLocalSlotWaiting;
    return;
  }
  m_SlotState[slot] = kLocalSlotJoined;
  if (IsOwnSlot(slot)) NotifyPlatform(slot, true);
}

// ---- the local game node's player operations ------------------------------------------------------
// The local game node creates the player of a slot that joins during the game, and the game node
// refreshes a player's name and result record when its controller comes and goes.
void LocalSessionNode::AddPlayerToGame(u32 slot) {
  // Another factory may have made a different kind of game node; the cast then gives null and no
  // player is added.
  if (auto* game = dynamic_cast<LocalGameNode*>(m_GameNode)) game->AddPlayer(slot);
}
void LocalSessionNode::SetGamePlayerConnected(u32 slot, bool connected) {
  if (m_GameNode) m_GameNode->SetPlayerConnected(slot, connected);
}

int LocalSessionNode::Update(f32 dt) {
  // Pending platform work holds the session back for another Update. After delete this no member
  // may be touched, so a constant is returned at once.
  if (m_Phase == kLocalSessionEnded) {
    if (m_Platform) {
      m_Platform->Update(dt);
      if (m_Platform->m_PendingWork != 0) return 0;
    }
    delete this;
    return 0;
  }
  for (u32 slot = 0; slot < kLocalSlots; ++slot) {
    // An empty slot matches neither branch. In both branches the slot reads as waiting when the
    // game node is told, because a found slot becomes joined last and a lost one is set to waiting
    // first.
    if (m_SlotState[slot] == kLocalSlotWaiting && IsSlotConnected(slot)) {
      MarkPresenceChanged();
      if (m_GameNode) SetGamePlayerConnected(slot, true);
      if (IsOwnSlot(slot)) NotifyPlatform(slot, true);
      m_SlotState[slot] = kLocalSlotJoined;
    } else if (m_SlotState[slot] == kLocalSlotJoined && !IsSlotConnected(slot)) {
      NotifyPlatform(slot, false);
      if (m_GameSetup && m_GameSetup->m_GameType == kGameTypeMainStory) m_ControllerLost = 1;
      m_SlotState[slot] = kLocalSlotWaiting;
      MarkPresenceChanged();
      if (m_GameNode) SetGamePlayerConnected(slot, false);
    }
  }
  if (m_Platform) m_Platform->Update(dt);
  return 0;
}

u32 LocalSessionNode::AddLocalPlayer(u32 slot) {
  if (slot >= kLocalSlots) return 1;
  if (m_GameSetup) {
    GameSetupPlayer& entry = m_GameSetup->m_Players[slot];
    entry.m_Present = 1;
    if (g_SaveDataManager) entry.m_Colour = static_cast<i8>(g_SaveDataManager->GetPreferredTeamColor(slot));
  }
  JoinSlot(slot);
  // The set-up entry is already marked present here. The player is added even when JoinSlot left
  // the slot waiting for its controller.
  if (m_Phase == kLocalSessionRunning && m_GameNode) AddPlayerToGame(slot);
  return 0;
}

bool LocalSessionNode::RemoveLocalPlayer(u32 localIndex) {
  if (localIndex >= kLocalSlots) return true;
  if (m_SlotState[localIndex] == kLocalSlotJoined) NotifyPlatform(localIndex, false);
  if (m_GameSetup) m_GameSetup->m_Players[localIndex].m_Present = 0;
  m_SlotState[localIndex] = kLocalSlotEmpty;
  return true;
}

u32 LocalSessionNode::EndGame() {
  u32 result = 1;
  if (m_Phase != kLocalSessionEnded) {
    if (m_Platform) m_Platform->Stop();
    m_Phase = kLocalSessionEnded;
    result = 0;
  }
  // The member is cleared first, so a call back into this session from the game's destructor finds
  // no game. On a repeated call the pointer is null and the delete does nothing.
  GameNode* game = m_GameNode;
  m_GameNode = nullptr;
  delete game;
  return result;
}

i32 LocalSessionNode::GetPlayerTeam(i32, u32 localIndex) {
  if (!m_GameSetup || localIndex >= GameSetup::kPlayerSlots) return -1;
  // A team byte of 0xFF comes back as -1, the same as having no entry.
  return static_cast<i8>(m_GameSetup->m_Players[localIndex].m_Team);
}

bool LocalSessionNode::GetPlayerName(i32, u32 localIndex, char16_t* buffer, u32 length) {
  if (!buffer || length == 0) return false;
  const std::u16string name = SlotDisplayName(localIndex);
  // With length 64 the room is 33, so at most 32 units are copied and the terminator lands at
  // index 32 or before; with length 1 only the terminator is written.
  const u32 room = std::min(length, kPlayerNameRoom);
  const u32 count = std::min(static_cast<u32>(name.size()), room - 1);
  std::copy_n(name.data(), count, buffer);
  buffer[count] = 0;
  return true;
}

bool LocalSessionNode::GetPlayerUserId(i32, u32, u64* userId) {
  if (userId) *userId = g_PlatformDashboard ? g_PlatformDashboard->GetUserId() : PlatformServices::GetUserId();
  return true;
}

i32 LocalSessionNode::GetTeamColorIndex(i32 team) {
  if (!m_GameSetup || team < 0 || team > 1) return -1;
  return m_GameSetup->m_TeamColour[team];
}
