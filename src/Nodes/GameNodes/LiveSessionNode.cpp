/*
 * Drives one online session from set-up to wind-down. The host and join calls turn the set-up
 * record into a session set-up and mark local slots; Update then advances the session, confirms
 * the joins and copies the session's answers back into the record, which StartGame hands to the
 * game node. Each way of ending sets m_Ending once, and from then on Update only waits for the
 * game to go and the session to fall idle before the node deletes itself. Custom faces travel in
 * chunks, tracked by a tag per chunk.
 */
#include "Nodes/GameNodes/LiveSessionNode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Log.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformVoice.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/UserFaces.h"

namespace {
// The constructor adds each node and the destructor removes it, so membership here tells whether a
// node still exists.
std::vector<LiveSessionNode*> g_LiveNodes;
GameNode* NewLiveGameNode(PlatformRenderer* renderer, LiveSessionNode* session, GameSetup* setup,
                          PlatformContent* playlist) {
  return MakeLiveGameNode(renderer, session, setup, playlist);
}
LiveSessionNode::GameFactory g_GameFactory = &NewLiveGameNode;
constexpr u32 kChickenAchievement = 23;
}  // namespace

// Hands back the factory it replaces, so that a caller can put it back later.
LiveSessionNode::GameFactory LiveSessionNode::SetGameFactory(GameFactory factory) {
  GameFactory previous = g_GameFactory;
  g_GameFactory = factory ? factory : &NewLiveGameNode;
  return previous;
}

LiveSessionNode::LiveSessionNode(PlatformRenderer* renderContext, PlatformContent* playlist, GameSetup* setup)
    : SessionNode(setup), m_RenderContext(renderContext), m_Playlist(playlist) {
  // -1 marks a chunk as belonging to no picture; 0 would not do, as it is a valid picture index.
  for (auto& tags : m_ChunkTag)
    for (i32& t : tags) t = -1;
  g_LiveNodes.push_back(this);
}

LiveSessionNode::~LiveSessionNode() {
  // The session goes first, while the rest of its owner, this node, is still whole: it was given a
  // pointer to the node when it was made.
  delete m_Session;
  m_Session = nullptr;
  g_LiveNodes.erase(std::remove(g_LiveNodes.begin(), g_LiveNodes.end(), this), g_LiveNodes.end());
  if (::UpdateList) ::UpdateList->Remove(this);
  delete m_GameNode;
  m_GameNode = nullptr;
  // Null when StartGame has passed the playlist to a game node, so it is not freed twice.
  delete m_Playlist;
  m_Playlist = nullptr;
}

bool LiveSessionNode::IsLiveSessionActive() { return !g_LiveNodes.empty(); }

// Only compares the pointer and never follows it, so the argument may belong to a node that is
// already gone.
LiveSessionNode* LiveSessionNode::FindLive(SessionNode* session) {
  for (LiveSessionNode* node : g_LiveNodes)
    if (static_cast<SessionNode*>(node) == session) return node;
  return nullptr;
}

bool LiveSessionNode::IsHost() { return m_GameSetup && m_GameSetup->m_OnlineMode == kOnlineModeHost; }

bool LiveSessionNode::GetPlayerUserId(i32 peer, u32 localIndex, u64* userId) {
  if (m_Session) return m_Session->GetPlayerUserId(u32(peer), localIndex, userId);
  if (userId) *userId = 0;
  return false;
}

void LiveSessionNode::SetVoiceChannel(i32 flag) {
  if (m_Session && m_Session->GetVoice()) m_Session->GetVoice()->SetChannelOnly(u8(flag != 0));
}

LiveSessionSetup LiveSessionNode::MakeSessionSetup(bool fillFromSaveData) {
  LiveSessionSetup s;
  GameSetup* g = m_GameSetup;
  if (!g) return s;
  // The cast turns a negative owner into a huge number, so one comparison sends both -1 and 4 or
  // more to slot 0.
  s.ownerSlot = u32(g->m_OwnerPlayer) < 4 ? u32(g->m_OwnerPlayer) : 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    GameSetupPlayer& p = g->m_Players[slot];
    // The values are written into the record itself, not just into the copy, so the game later
    // sees the same heads and colours as the session. Slots that are not present keep what they
    // had.
    if (p.m_Present && fillFromSaveData && g_SaveDataManager) {
      p.m_HeadFamily = u8(g_SaveDataManager->GetHeadFamily(slot));
      p.m_HeadIndex = u8(g_SaveDataManager->GetHeadIndex(slot));
      const i32 colour = g_SaveDataManager->GetPreferredTeamColor(slot);
      p.m_Colour = i8(colour >= -1 && colour < i32(GameSetup::kTeamColourCount) ? colour : -1);
      p.m_AchievementFlag = g_SaveDataManager->HasAchievement(slot, kChickenAchievement) ? 1 : 0;
    }
    s.players[slot].present = p.m_Present;
    s.players[slot].headFamily = p.m_HeadFamily;
    s.players[slot].headIndex = p.m_HeadIndex;
    s.players[slot].colour = p.m_Colour;
    s.players[slot].achievement = p.m_AchievementFlag;
  }
  s.lobbyType = g->m_LobbyType;
  s.maxPlayers = g->m_MaxPlayers;
  s.numTeams = g->m_NumTeams;
  s.gameType = g->m_GameType;
  s.gameStyle = g->m_GameStyle;
  s.isStory = g->m_IsStory;
  s.hubIndex = g->m_HubIndex;
  s.workshopItemId = g->m_PublishedFileId;
  s.authorUserId = g->m_AuthorUserId;
  std::memcpy(s.playlistName, g->m_PlaylistName, sizeof s.playlistName);
  std::memcpy(s.authorName, g->m_PlaylistAuthor, sizeof s.authorName);
  // With both team colours unset (-1) the teams get 0 and 1, which differ.
  s.teamColour[0] = g->m_TeamColour[0] >= 0 ? u32(g->m_TeamColour[0]) : 0;
  s.teamColour[1] = g->m_TeamColour[1] >= 0 ? u32(g->m_TeamColour[1]) : 1;
  return s;
}

// Does nothing when a session already exists, so each operation can call it first. The
// push-to-talk choice is read from slot 0, once, as the session is made.
bool LiveSessionNode::MakeSession() {
  if (m_Session) return true;
  PushMemTag(MemTag::PlatformLiveSession);
  m_Session = new PlatformLiveSession(this, g_PlatformPeerNet);
  PopMemTag();
  if (m_Session && g_SaveDataManager) g_VoicePushToTalk = g_SaveDataManager->GetPushToTalk(0) ? 1 : 0;
  return m_Session != nullptr;
}

u32 LiveSessionNode::HostSession() {
  if (m_Ending || !m_GameSetup || m_GameSetup->m_OwnerPlayer < 0 || m_GameSetup->m_OwnerPlayer > 3) return 1;
  if (!MakeSession()) return 1;
  const LiveSessionSetup setup = MakeSessionSetup(true);
  m_Session->HostSession(setup);
  // The host's owner counts as joined at once, while a joining slot has to wait for Update to see
  // the session confirm it.
  m_SlotState[setup.ownerSlot] = kSlotJoined;
  return 0;
}

u32 LiveSessionNode::JoinSession(u64 lobbyId) {
  if (m_Ending || !m_GameSetup || m_GameSetup->CountLocalPlayers() == 0) return 1;
  const LiveSessionSetup setup = MakeSessionSetup(true);
  if (!MakeSession()) return 1;
  m_Session->JoinLiveSession(setup, lobbyId);
  for (u32 slot = 0; slot < 4; ++slot)
    if (setup.players[slot].present) m_SlotState[slot] = kSlotJoining;
  return 0;
}

u32 LiveSessionNode::JoinPendingLobby(u32 ownerSlot, const i32 slots[4]) {
  if (m_Ending) return 1;
  if (!MakeSession()) return 1;
  // A node made without a record gets its own here; an existing one is reused and overwritten by
  // Init.
  if (!m_GameSetup) m_GameSetup = new GameSetup;
  if (!m_GameSetup) return 1;
  m_GameSetup->Init(ownerSlot);
  // Init has seated the owner, so the local slots are cleared and only the listed ones count: {2,
  // -1, -1, -1} leaves slot 2 alone present, whoever the owner is.
  for (u32 i = 0; i < 4; ++i) m_GameSetup->m_Players[i].m_Present = 0;
  for (u32 i = 0; i < 4; ++i)
    if (slots[i] >= 0 && slots[i] < 4) m_GameSetup->m_Players[slots[i]].m_Present = 1;
  m_GameSetup->m_OnlineMode = kOnlineModeJoin;
  const LiveSessionSetup setup = MakeSessionSetup(true);
  if (m_Session->JoinPendingLobby(setup) != 0) return 1;
  // Marked only after the session has taken the request, so a refusal leaves no slot waiting for a
  // join.
  for (u32 i = 0; i < 4; ++i)
    if (slots[i] >= 0 && slots[i] < 4) m_SlotState[slots[i]] = kSlotJoining;
  return 0;
}

// Without save data the head falls back to family 0, index 0. The record's slot is not marked
// present here; Update does that once the session reports the join.
u32 LiveSessionNode::AddLocalPlayer(u32 slot) {
  if (m_Ending || !m_Session || slot >= 4) return 1;
  const u32 family = g_SaveDataManager ? g_SaveDataManager->GetHeadFamily(slot) : 0;
  const u32 index = g_SaveDataManager ? g_SaveDataManager->GetHeadIndex(slot) : 0;
  const u8 flag = g_SaveDataManager && g_SaveDataManager->HasAchievement(slot, kChickenAchievement) ? 1 : 0;
  if (m_Session->AddLocalPlayer(slot, family, index, flag) != 0) return 1;
  m_SlotState[slot] = kSlotJoining;
  return 0;
}

bool LiveSessionNode::IsGameSessionOver() const {
  return (m_GameNode && m_GameNode->IsSessionOverState()) || IsSessionOver();
}

bool LiveSessionNode::IsGameHostEnded() const { return m_GameNode && m_GameNode->GetLevelState() == kLevelSessionEnd; }

u32 LiveSessionNode::GameEndReason() const {
  // Asked first, so the host's end wins when both conditions hold.
  if (IsGameHostEnded()) return 1;
  return IsGameSessionOver() ? 2 : 0;
}

void LiveSessionNode::NotifyGameEnd(u32 reason) {
  m_GameEndReason = reason;
  // The reason is kept in the node as well, because RemoveLocalPlayer needs it when there is no
  // game node to ask.
  if (m_GameNode) m_GameNode->SetEndReason(reason);
}

void LiveSessionNode::EndSession(u32 reason) {
  // The first end wins: later calls change neither the reason nor the wind-down clock.
  if (m_Ending) return;
  m_WindDown = 0;
  m_Ending = 1;
  // A game that is over without the host having ended it overrides the caller's reason with 2.
  if (IsGameSessionOver() && !IsGameHostEnded()) reason = 2;
  if (m_Session) m_Session->EndLiveSession(reason);
}

void LiveSessionNode::EndGame() {
  // Must come before the delete: both the reason and the check inside EndSession read the game
  // node's state.
  if (!m_Ending) EndSession(GameEndReason());
  delete m_GameNode;
  m_GameNode = nullptr;
}

// May be called again: the session is started on the first call only, while the game node is tried
// anew as long as there is none.
bool LiveSessionNode::StartGame() {
  if (!m_GameStarted) {
    m_GameStarted = 1;
    if (m_Session && m_Session->IsHost()) m_Session->StartGame();
  }
  if (m_Session) m_Session->UpdateTalkers();
  if (!m_GameNode && g_GameFactory) {
    PushMemTag(MemTag::MainGameNode);
    m_GameNode = g_GameFactory(m_RenderContext, this, m_GameSetup, m_Playlist);
    PopMemTag();
    // The game node owns the playlist now. After a failure the pointer stays, so another try still
    // has it and the destructor can free it.
    if (m_GameNode) m_Playlist = nullptr;
  }
  if (!m_GameNode) LogError("The online game could not be made\n");
  return m_GameNode != nullptr;
}

// Takes one slot out, then ends the session for this machine even if other local slots are still
// in. The result is false in every case.
bool LiveSessionNode::RemoveLocalPlayer(u32 slot) {
  if (slot < 4) m_SlotState[slot] = kSlotOut;
  bool anyLeft = false;
  for (u32 s = 0; s < 4; ++s) anyLeft = anyLeft || m_SlotState[s] != kSlotOut;
  // The scores go up when the last local slot leaves, before the session is told of the departure.
  if (!anyLeft && m_GameNode) m_GameNode->UploadLevelScores(1);
  if (m_Session) m_Session->LeaveLiveSession(slot);
  const u32 gameReason = m_GameNode ? m_GameNode->GetEndReason() : m_GameEndReason;
  // Reasons 6 and 7 from the game are passed on and others become 0; a game that is already over
  // replaces either with 2 below.
  u32 reason = gameReason == 6 || gameReason == 7 ? gameReason : 0;
  if (!m_Ending) {
    m_Ending = 1;
    m_WindDown = 0;
    if (IsGameSessionOver()) reason = 2;
    if (m_Session) m_Session->EndLiveSession(reason);
  }
  return false;
}

bool LiveSessionNode::TakeJoinFailed(u32 slot) {
  if (!m_Session || slot >= 4 || !m_Session->IsLocalJoinFailed(slot)) return false;
  // Frees the slot, so that Update stops waiting for its join.
  m_SlotState[slot] = kSlotOut;
  return true;
}

bool LiveSessionNode::IsConsoleDropped(u32 slot) {
  if (!m_Session || slot >= 4 || !m_Session->IsConsoleDropped(slot)) return false;
  m_SlotState[slot] = kSlotOut;
  return true;
}

u32 LiveSessionNode::GetJoinFailReason(u32 slot) { return m_Session ? m_Session->TakeJoinFailReason(slot) : 2; }

// Copies the settings the session supplies into the record, so that a game made from it matches
// them. The two names are copied at the record's full array sizes.
void LiveSessionNode::SetSessionSettings(const LiveSessionSettings& s) {
  if (!m_GameSetup) return;
  m_GameSetup->m_GameType = s.gameType;
  m_GameSetup->m_GameStyle = s.gameStyle;
  m_GameSetup->m_PlayerMatch = 1;
  m_GameSetup->m_MaxPlayers = s.maxPlayers;
  m_GameSetup->m_NumTeams = s.numTeams;
  m_GameSetup->m_HubIndex = s.hubIndex;
  m_GameSetup->m_PublishedFileId = s.workshopItemId;
  m_GameSetup->m_IsStory = s.isStory ? 1 : 0;
  m_GameSetup->m_AuthorUserId = s.authorUserId;
  std::memcpy(m_GameSetup->m_PlaylistName, s.playlistName, sizeof m_GameSetup->m_PlaylistName);
  std::memcpy(m_GameSetup->m_PlaylistAuthor, s.authorName, sizeof m_GameSetup->m_PlaylistAuthor);
}

// Reads a batch into m_ReadBuffer and unpacks it into m_ReceiveBuffer. On success the caller gets
// a pointer into that second buffer, valid until the next call overwrites it; when nothing could
// be read, data and length stay as they were.
u32 LiveSessionNode::ReceiveGamePacket(const u8** data, u32* length, GamePacketSender* sender) {
  if (!m_Session) return 1;
  u32 payload = sizeof m_ReadBuffer, uncompressed = 0;
  const u32 read = m_Session->ReadGamePacket(m_ReadBuffer, &payload, &uncompressed, sender);
  if (read != 0) return read;
  // On entry the length is the caller's limit, capped here at the buffer's size; on success it
  // becomes the number of bytes unpacked.
  u32 room = *length < sizeof m_ReceiveBuffer ? *length : u32(sizeof m_ReceiveBuffer);
  if (m_Batch.Unpack(m_ReadBuffer, payload, uncompressed, m_ReceiveBuffer, &room) != 0) {
    *length = 0;
    return 1;
  }
  *data = m_ReceiveBuffer;
  *length = room;
  return 0;
}

// May delete the node, so nothing may touch it after an update without first checking that it
// still exists.
int LiveSessionNode::Update(f32 seconds) {
  // Runs while ending too, since the session has to keep working to get back to idle.
  if (m_Session) m_Session->Update(seconds);
  if (m_Ending) {
    // A node with no session has nothing to wind down.
    if (!m_Session) {
      delete this;
      return 0;
    }
    m_WindDown += seconds;
    if (m_WindDown > kWindDownSeconds && m_GameNode) {
      delete m_GameNode;
      m_GameNode = nullptr;
    }
    // Both must be done: an idle session still waits for the game node, and a deleted game still
    // waits for the session.
    if (m_Session->GetSessionState() != PlatformLiveSession::kSessionIdle || m_GameNode) return 0;
    delete this;
    return 0;
  }
  if (!m_Session) return 0;
  // The game ended the session: the host left (every machine is told) or the game's end was reached.
  if (m_GameNode && (IsSessionOver() || (IsHost() && IsGameHostEnded()))) {
    EndSession(GameEndReason());
    return 0;
  }
  for (u32 slot = 0; slot < 4; ++slot) {
    if (m_SlotState[slot] != kSlotJoining || !m_Session->IsLocalJoined(slot)) continue;
    m_SlotState[slot] = kSlotJoined;
    if (!m_GameSetup) continue;
    GameSetupPlayer& p = m_GameSetup->m_Players[slot];
    p.m_Present = 1;
    const i32 entry = m_Session->FindLocalEntry(slot);
    // With no entry found, the slot is still present but keeps the head and team it had.
    if (entry >= 0 && m_Session->IsEntryInSession(u32(entry))) {
      const PlayerInfoRecord& e = m_Session->GetEntry(u32(entry));
      p.m_HeadFamily = e.headFamily;
      p.m_HeadIndex = e.headIndex;
      p.m_Team = u8(e.team);
    }
  }
  const u32 state = m_Session->GetSessionState();
  // Team colours follow the session on each lobby update, and once more on the first running
  // update if StartGame has not been called. After that the flag stops the copying, so they hold
  // still during the game.
  if (state == PlatformLiveSession::kSessionLobby || (state == PlatformLiveSession::kSessionRunning && !m_GameStarted)) {
    if (state == PlatformLiveSession::kSessionRunning) m_GameStarted = 1;
    if (m_GameSetup) {
      m_GameSetup->m_TeamColour[0] = m_Session->GetTeamColor(0);
      m_GameSetup->m_TeamColour[1] = m_Session->GetTeamColor(1);
    }
  } else if (state >= PlatformLiveSession::kSessionEnding) {
    // The session ended on its own (the host's end, a lost host).
    m_Ending = 1;
    m_WindDown = 0;
    u32 reason = m_Session->GetEndReason();
    // The game's own account of the end outranks the session's: 1 when the level state says the
    // host ended it, 2 when the game is over.
    if (m_GameNode && m_GameNode->GetLevelState() == kLevelSessionEnd) reason = 1;
    else if (IsGameSessionOver()) reason = 2;
    m_Session->EndLiveSession(reason);
    return 0;
  }
  UpdateFaces();
  return 0;
}

// ---- custom face pictures ----

void LiveSessionNode::UpdateFaces() {
  // Each entry plays one of two parts: for a remote player this machine asks for the picture, for
  // a local one it sends it. m_ChunkTag therefore holds the picture index of the chunks received
  // in the first case and of those sent in the second.
  for (u32 entry = 0; entry < 4; ++entry) {
    if (!m_Session->IsLocalEntry(entry)) {
      u8 family = 0, index = 0;
      if (!m_Session->GetEntryHead(entry, &family, &index)) {
        // Forgets the picture of an entry without a head, so that whoever takes the entry next
        // triggers a new request.
        m_FaceTag[entry] = -1;
        continue;
      }
      if (family != kCustomFaceFamily) continue;
      if (m_FaceTag[entry] != i32(index)) {
        // All mask bits set asks for the whole picture; the tags cleared below keep chunks of an
        // earlier picture from counting towards it.
        m_Session->SendFaceRequest(entry, index, ~0u, ~0u);
        m_FaceTag[entry] = index;
        m_FaceRetry[entry] = 0;
        m_FacePending[entry] = 1;
        for (i32& t : m_ChunkTag[entry]) t = -1;
      } else if (m_FacePending[entry] && ++m_FaceRetry[entry] > kFaceRetryUpdates) {
        // After more than kFaceRetryUpdates updates, only the chunks still missing are asked for
        // again. Chunk c is bit c % 32 of word c / 32, so chunk 5 is bit 5 of the first word.
        u32 mask[2] = {0, 0};
        for (u32 c = 0; c < kFaceChunkCount; ++c)
          if (m_ChunkTag[entry][c] != m_FaceTag[entry]) mask[c / 32] |= 1u << (c % 32);
        m_Session->SendFaceRequest(entry, index, mask[0], mask[1]);
        m_FaceRetry[entry] = 0;
      }
      continue;
    }
    if (!m_FacePending[entry]) continue;
    // This machine's player's face: one chunk per update to whoever asked.
    u32 c = 0;
    while (c < kFaceChunkCount && m_ChunkTag[entry][c] == i32(m_FaceRequestTag[entry])) ++c;
    // Every chunk carries the requested tag, so the transfer is finished until another request
    // arrives.
    if (c == kFaceChunkCount) {
      m_FacePending[entry] = 0;
      continue;
    }
    const u32 tag = m_FaceRequestTag[entry];
    // The tag came in a request from another machine, so it is checked against both limits before
    // it indexes the pictures.
    if (tag < PlayerPiece::kFaceSlots && tag < PlayerPiece::GetUserFaceCount() && PlayerPiece::UserFacePixels[tag])
      m_Session->SendFaceChunk(entry, tag, c, PlayerPiece::UserFacePixels[tag]->pixels + c * kFaceChunkBytes,
                               m_FaceRequester[entry]);
    // Marked as handled even when there was no picture to send; otherwise the search would stop at
    // this chunk on each update.
    m_ChunkTag[entry][c] = i32(tag);
  }
}

// Only notes the request; UpdateFaces does the sending. A masked chunk loses its tag and goes out
// again, so a low mask of 5 resends chunks 0 and 2. When the tag differs from the last one sent,
// every chunk counts as unsent whatever the mask says.
void LiveSessionNode::OnFaceRequest(u32 entry, u64 requester, u32 tag, u32 maskLow, u32 maskHigh) {
  if (entry >= 4) return;
  m_FacePending[entry] = 1;
  m_FaceRequestTag[entry] = tag;
  // One requester is kept per entry, so a later request redirects the chunks still to be sent.
  m_FaceRequester[entry] = requester;
  for (u32 c = 0; c < kFaceChunkCount; ++c)
    if (((c < 32 ? maskLow : maskHigh) >> (c % 32)) & 1u) m_ChunkTag[entry][c] = -1;
}

void LiveSessionNode::OnFaceChunk(u32 entry, u32 tag, u32 chunk, const u8* data) {
  // The chunk number addresses the picture: one outside it is not written anywhere.
  if (entry >= 4 || chunk >= kFaceChunkCount || !data) return;
  std::memcpy(m_FaceImage[entry] + chunk * kFaceChunkBytes, data, kFaceChunkBytes);
  m_ChunkTag[entry][chunk] = i32(tag);
  // Chunks may arrive in any order or twice; the picture is used only once all of them carry this
  // tag.
  for (u32 c = 0; c < kFaceChunkCount; ++c)
    if (m_ChunkTag[entry][c] != i32(tag)) return;
  if (g_AssetFactory) {
    // The piece is made just to call SetUserFace, which files the picture under the entry's own
    // remote slot, and is deleted straight away.
    if (PlayerPiece* piece = g_AssetFactory->CreatePlayerPiece()) {
      piece->SetUserFace(PlayerPiece::kRemoteFaceSlot + entry, m_FaceImage[entry]);
      delete piece;
    }
  }
  // Stops the repeated requests for this entry.
  m_FacePending[entry] = 0;
}
