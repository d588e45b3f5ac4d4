// The online session as the menus and the game see it: it owns the machine's live session (hosting,
// joining, leaving), forwards the session look-ups, batches and receives the game packets, and
// carries custom face pictures between the machines. StartGame makes the online game node
// (LiveGameNode) on every machine.
//
// The session ends by a menu's EndSession, a local player's departure, the session's own end (the
// host's end message, a lost host) or the game: a host's game that ends the session (the host left,
// level state 24) or reaches its end tells every machine so. Once ending, the node keeps the game
// for the menus that follow it (the pause menu shows why the game ended, then ends the game with
// EndGame) or for the wind-down's five seconds, and deletes itself when the session has returned to
// idle and the game is gone.
#pragma once
#include "Core/Memory.h"
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/GamePackets.h"
#include "Online/PlatformLiveSession.h"

class PlatformContent;
class PlatformRenderer;

static_assert(SessionNode::kPlatformGameRunning == PlatformLiveSession::kSessionRunning);

class LiveSessionNode : public SessionNode, public LiveSessionOwner {
 public:
  static constexpr i32 kUpdatePriority = kOnlineSessionUpdatePriority;
  static constexpr f32 kWindDownSeconds = 5.0f;
  // Slot states.
  enum SlotState : u32 { kSlotOut = 0, kSlotJoined = 1, kSlotJoining = 2 };
  static constexpr u32 kFaceRetryUpdates = 300;
  static constexpr u32 kCustomFaceFamily = 5;

  // Makes the online game node (null: it could not be made); the playlist passes to it. Setting null
  // brings back the LiveGameNode factory.
  using GameFactory = GameNode* (*)(PlatformRenderer* renderer, LiveSessionNode* session, GameSetup* setup,
                                    PlatformContent* playlist);
  static GameFactory SetGameFactory(GameFactory factory);

  // Takes over the playlist (null allowed) and the set-up record; the creator puts the node in the
  // update list at kUpdatePriority. The session it makes uses the program's network endpoint.
  LiveSessionNode(PlatformRenderer* renderContext, PlatformContent* playlist, GameSetup* setup);
  ~LiveSessionNode() override;

  // True while any online session node exists.
  static bool IsLiveSessionActive();
  // The session as an online session node while that node exists, else null (a menu that outlives
  // its session asks this rather than keep a pointer it cannot check).
  static LiveSessionNode* FindLive(SessionNode* session);

  int Update(f32 seconds) override;

  // ---- the SessionNode interface ----
  u8 GetLocalPeerIndex() override { return m_Session ? m_Session->GetLocalPeerIndex() : 0; }
  bool IsHost() override;
  bool IsOnline() override { return true; }
  u32 ResetSendBuffer() override { return m_Batch.Reset(); }
  u32 SendMsg(u8* record, u32 length) override { return m_Batch.Queue(record, length, m_Session); }
  u32 FlushSendBuffer() override { return m_Session ? m_Batch.Flush(m_Session) : 4; }
  void SetPlayerHead(u32 entry, u8 family, u8 index) override {
    if (m_Session) m_Session->SetPlayerHead(entry, family, index);
  }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override {
    return m_Session ? m_Session->GetPlayerTeam(u32(peer), localIndex) : -1;
  }
  i32 FindPlayerIndex(i32 peer, u32 localIndex) override {
    return m_Session ? m_Session->FindPlayerIndex(u32(peer), localIndex) : -1;
  }
  i32 FindLocalPlayerIndex(u32 localIndex) override { return m_Session ? m_Session->FindLocalEntry(localIndex) : -1; }
  bool GetPlayerName(i32 peer, u32 localIndex, char16_t* buffer, u32 length) override {
    return m_Session && m_Session->GetPlayerName(u32(peer), localIndex, buffer, length);
  }
  bool GetPlayerUserId(i32 peer, u32 localIndex, u64* userId) override;
  bool IsPlayerGone(i32 peer, u32 localIndex) override { return m_Session && m_Session->IsPlayerGone(peer, localIndex); }
  bool RemoveLocalPlayer(u32 slot) override;
  i32 GetTeamColorIndex(i32 team) override { return m_Session ? m_Session->GetTeamColor(u32(team)) : 0; }
  void SetVoiceChannel(i32 flag) override;
  bool HasNoRemotePlayers() override { return !m_Session || m_Session->HasNoRemotePlayers(); }
  u32 CountRemotePlayers() override { return m_Session ? m_Session->CountRemotePlayers() : 0; }
  bool IsEnding() override { return m_Ending != 0; }
  bool HasFlaggedPeer() override { return AnyPlayerHasAchievementFlag(); }
  u32 GetPlatformState() override { return m_Session ? m_Session->GetSessionState() : 0; }

  // ---- the menus' operations: 0 done or started, 1 refused ----
  u32 HostSession();
  u32 JoinSession(u64 lobbyId);
  // An accepted invitation: a fresh set-up for the owner with the listed slots (-1 entries skipped).
  u32 JoinPendingLobby(u32 ownerSlot, const i32 slots[4]);
  u32 AddLocalPlayer(u32 slot);
  void EndSession(u32 reason);
  // The screens after the game have taken over: the game goes now (and the session ends, if it had
  // not, with the reason the game gives).
  void EndGame();
  // Starts the session's game once, sets the talkers' channels and makes the game node; false when
  // no game node could be made.
  bool StartGame();
  bool IsGameStarted() const { return !m_Ending && m_GameStarted; }
  // Ending, and the session's leave tasks have returned it to idle.
  bool IsWoundDown() const {
    return m_Ending && (!m_Session || m_Session->GetSessionState() == PlatformLiveSession::kSessionIdle);
  }
  bool IsSessionRunning() const { return m_Session && m_Session->GetSessionState() == PlatformLiveSession::kSessionRunning; }
  bool IsLocalSlotJoined(u32 slot) const { return slot < 4 && m_SlotState[slot] == kSlotJoined; }
  bool TakeJoinFailed(u32 slot);
  bool IsConsoleDropped(u32 slot);
  u32 GetJoinFailReason(u32 slot);

  // ---- pass-throughs ----
  void DropConsole(u32 entry) {
    if (m_Session) m_Session->DropConsole(entry);
  }
  void KeepAlive(u32 consoleId, u32 localIndex) override {
    if (m_Session) m_Session->KeepAlive(consoleId, localIndex);
  }
  void RequestTeam(u32 team) {
    if (m_Session) m_Session->RequestTeam(team);
  }
  void BroadcastLobbyState() {
    if (m_Session) m_Session->BroadcastLobbyState();
  }
  void NextTeamColour(u32 team, u32 n) {
    if (m_Session) m_Session->NextTeamColour(team, n);
  }
  void PrevTeamColour(u32 team, u32 n) {
    if (m_Session) m_Session->PrevTeamColour(team, n);
  }
  void SetLobbyCursor(u32 cursor) {
    if (m_Session) m_Session->SetLobbyCursor(cursor);
  }
  u32 GetLobbyCursor() const { return m_Session ? m_Session->GetLobbyCursor() : 0; }
  u64 GetEntryUserId(u32 entry) const { return m_Session ? m_Session->GetEntryUserId(entry) : 0; }
  bool GetEntryName(u32 entry, char16_t* buffer, u32 capacity) const {
    return m_Session && m_Session->GetEntryName(entry, buffer, capacity);
  }
  bool IsEntryInSession(u32 entry) const { return m_Session && m_Session->IsEntryInSession(entry); }
  bool IsLocalEntry(u32 entry) const { return m_Session && m_Session->IsLocalEntry(entry); }
  i32 GetEntryLocalIndex(u32 entry) const { return m_Session ? m_Session->GetEntryLocalIndex(entry) : -1; }
  bool GetEntryHead(u32 entry, u8* family, u8* index) const {
    return m_Session && m_Session->GetEntryHead(entry, family, index);
  }
  i32 GetEntryTeam(u32 entry) const { return m_Session ? m_Session->GetEntryTeam(entry) : -1; }
  u32 GetEntryLobbyButtonState(u32 entry) const { return m_Session ? m_Session->GetEntryLobbyButtonState(entry) : 0; }
  u32 GetLocalLobbyButtonState(u32 localIndex) const {
    return m_Session ? m_Session->GetLocalLobbyButtonState(localIndex) : 0;
  }
  void SetLocalLobbyButtonState(u32 localIndex, u32 value) {
    if (m_Session) m_Session->SetLocalLobbyButtonState(localIndex, value);
  }
  i32 GetMaxPlayers() const { return m_Session ? m_Session->GetMaxPlayers() : -1; }
  i32 GetNumTeams() const { return m_Session ? m_Session->GetNumTeams() : -1; }
  i32 GetDroppingPlayerTeam() const { return m_Session ? m_Session->GetDroppingPlayerTeam() : -1; }
  bool AnyPlayerHasAchievementFlag() const { return m_Session && m_Session->AnyPlayerHasAchievementFlag(); }
  u32 GetEndReason() const { return m_Session ? m_Session->GetEndReason() : 0; }
  u64 GetLobbyId() const { return m_Session ? m_Session->GetLobbyId() : 0; }

  // ---- game packets ----
  // One received batch into the node's buffer: 0 delivered, 4 none waiting, 1 lost or no session.
  // The sender, when asked, is the machine the batch came from.
  u32 ReceiveGamePacket(const u8** data, u32* length, GamePacketSender* sender = nullptr) override;

  // ---- what the live session asks of its owner ----
  // Kept, and handed to the game node when there is one.
  void NotifyGameEnd(u32 reason) override;
  void SetSessionSettings(const LiveSessionSettings& settings) override;
  void OnFaceRequest(u32 entry, u64 requester, u32 tag, u32 maskLow, u32 maskHigh) override;
  void OnFaceChunk(u32 entry, u32 tag, u32 chunk, const u8* data) override;
  bool HasSetup() const override { return m_GameSetup != nullptr; }

  PlatformLiveSession* GetSession() const { return m_Session; }
  // The game packets this machine sent (each goes to every other machine of the session).
  const GamePacketBatch& GetBatch() const { return m_Batch; }
  PlatformRenderer* GetRenderContext() const { return m_RenderContext; }
  u32 GetSlotState(u32 slot) const { return slot < 4 ? m_SlotState[slot] : kSlotOut; }
  bool HasEnded() const { return m_Ending != 0; }

 private:
  // The session's set-up from the record, the present slots' heads, colours and flags taken from
  // the save data first.
  LiveSessionSetup MakeSessionSetup(bool fillFromSaveData);
  bool MakeSession();
  // The game reports its session-over state, or the level flow marked the session over.
  bool IsGameSessionOver() const;
  // The host's game ended the session (level state 24).
  bool IsGameHostEnded() const;
  // The end reason the game gives: 1 the host ended it, 2 the game reached its end, else 0.
  u32 GameEndReason() const;
  void UpdateFaces();

  PlatformLiveSession* m_Session = nullptr;
  PlatformRenderer* m_RenderContext;
  PlatformContent* m_Playlist;
  u8 m_Ending = 0;
  f32 m_WindDown = 0;
  u8 m_GameStarted = 0;
  u32 m_SlotState[4] = {};
  u32 m_GameEndReason = 0;
  GamePacketBatch m_Batch;
  u8 m_ReadBuffer[GamePacketBatch::kReadBufferSize];
  u8 m_ReceiveBuffer[GamePacketBatch::kSendBufferSize];
  // Face transfer, per entry.
  i32 m_FaceTag[4] = {-1, -1, -1, -1};
  u64 m_FaceRequester[4] = {};
  u8 m_FacePending[4] = {};
  u32 m_FaceRetry[4] = {};
  u32 m_FaceRequestTag[4] = {};
  i32 m_ChunkTag[4][kFaceChunkCount];
  u8 m_FaceImage[4][kFaceChunkCount * kFaceChunkBytes];
};
