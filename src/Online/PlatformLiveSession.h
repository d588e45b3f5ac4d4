// The online session of one machine: its lobby on the network endpoint, the four player-info entries
// every machine of the session shares, the exchange of session messages (the join handshake, the
// players' info and departures, the start and end of the game, the lobby state with teams and
// colours), the ring of received game packets and the voice chat. Its owner (the session node)
// calls Update once per frame; every time-out, retry and wait counts updates.
//
// Whatever comes from another machine is checked before it is used: every packet against its
// message's layout (CheckSessionMessage); messages only the host sends are taken only from the host;
// what the host takes from a client must name that client (the packet's sender, set by the endpoint)
// as the player it is about; and a message must fit the session's state (a game packet before the
// game has started is taken only by a client, only from its host, and starts its game).
#pragma once
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformVoice.h"
#include "Core/Types.h"
#include "Online/GamePackets.h"
#include "Online/SessionMessages.h"
#include "Online/TaskQueue.h"

class PlatformVoice;

// One local controller slot of the set-up a session is hosted or joined with.
struct LiveSessionPlayer {
  u8 present = 0;
  u8 headFamily = 0;
  u8 headIndex = 0;
  i8 colour = -1;  // preferred team colour 0..8, -1 none
  u8 achievement = 0;
};

// What the session takes from the game's set-up record.
struct LiveSessionSetup {
  u32 ownerSlot = 0;
  LiveSessionPlayer players[kLocalSlots];
  u32 lobbyType = 2;
  u32 maxPlayers = 2;
  u32 numTeams = 2;
  u32 gameType = 0;
  u32 gameStyle = 0;
  u32 isStory = 0;
  u32 hubIndex = 0;
  u64 workshopItemId = 0;
  u64 authorUserId = 0;
  char16_t playlistName[16] = {};
  char16_t authorName[33] = {};
  u32 teamColour[2] = {0, 1};
};

// The host's session settings as a joiner receives them.
struct LiveSessionSettings {
  u32 gameType = 0;
  u32 gameStyle = 0;
  u32 maxPlayers = 0;
  u32 numTeams = 0;
  u32 hubIndex = 0;
  u64 workshopItemId = 0;
  u32 isStory = 0;
  u64 authorUserId = 0;
  char16_t playlistName[16] = {};
  char16_t authorName[33] = {};
};

// What the session asks of the node that owns it.
class LiveSessionOwner {
 public:
  virtual ~LiveSessionOwner() = default;
  // The host or the session ended the game with this reason (the game node is told).
  virtual void NotifyGameEnd(u32 reason) {}
  // A joiner's approval carried the host's settings.
  virtual void SetSessionSettings(const LiveSessionSettings& settings) {}
  // Custom face pictures: another machine asks for chunks of a face of this machine, or sends one.
  virtual void OnFaceRequest(u32 entry, u64 requester, u32 tag, u32 maskLow, u32 maskHigh) {}
  virtual void OnFaceChunk(u32 entry, u32 tag, u32 chunk, const u8* data) {}
  // The playlist's author and title go into the lobby data only when the owner has a set-up.
  virtual bool HasSetup() const { return true; }
  // The display name of a controller slot (33 units with the terminator).
  virtual void GetDisplayName(u32 slot, char16_t* out, u32 capacity);
};

// One player-info entry.
struct PlayerInfoRecord {
  u32 state = 0;  // 0 free, 1 joining (host only), 2 in session, 3 dropping
  u64 userId = 0;
  i32 localIndex = 0;
  u32 team = 0;
  char16_t name[kNameUnits] = {};
  u8 guest = 0;
  u8 isHostPlayer = 0;
  u8 achievementFlag = 0;
  u32 lobbyButtonState = 0;
  u8 headFamily = 0;
  u8 headIndex = 0;
  u8 consoleId = 0;
  u32 timeout = 0;
  u32 droppingCount = 0;
  u32 joiningAge = 0;
  u32 ticketHandle = 0;  // the host's ticket made for this joiner
  u8 ticket[kMaxTicketBytes] = {};
  u32 ticketLength = 0;
};

// A join in progress (owned by the join tasks, which free it).
struct JoinParams : HeapObject {
  u8 kind = 0;  // 0 one player, 1 with a second local player, 2 one more player of a joined machine
  i8 localIndex = 0;
  i8 secondLocalIndex = 0;
  i8 preferredColour = -1;
  u32 headFamily = 0;
  u32 headIndex = 0;
  u32 secondHeadFamily = 0;
  u32 secondHeadIndex = 0;
  u8 achievementFlag = 0;
};

class PlatformLiveSession : public PeerNetListener, public VoiceSink, public GamePacketSink, public HeapObject {
 public:
  enum SessionState : u32 { kSessionIdle = 0, kSessionLobby = 1, kSessionRunning = 2, kSessionEnding = 3 };
  enum EntryState : u32 { kEntryFree = 0, kEntryJoining = 1, kPlayerInSession = 2, kEntryDropping = 3 };
  enum LocalJoin : u32 {
    kJoinNone = 0,
    kJoinStarted = 1,
    kJoinRequestSent = 2,
    kJoinApprovedMustPing = 3,
    kJoinPinging = 4,
    kJoinFailed = 5,
    kJoinJoined = 6,
  };
  enum TaskType : u32 {
    kTaskHostLobby = 1,
    kTaskWaitLobbyCreated = 2,
    kTaskWaitLobbyEnter = 3,
    kTaskSendJoinRequest = 4,
    kTaskRetryJoinRequest = 5,
    kTaskPingPeers = 6,
    kTaskWaitPingReplies = 7,
    kTaskEnterOwnLobby = 8,
    kTaskWaitOwnLobbyEnter = 9,
    kTaskLeaveLocal = 10,
    kTaskLeaveRemote = 11,
    kTaskBackToIdle = 12,
  };
  static constexpr u32 kTaskCapacity = 36;
  static constexpr u32 kNewEntryTimeout = 1800;
  static constexpr u32 kAliveTimeout = 900;
  static constexpr u32 kJoiningLimit = 600;
  static constexpr u32 kResendInterval = 500;  // a wait counter above this resends
  static constexpr u32 kMaxResends = 4;
  // A joiner sends its confirmation again this often until the host shows it has it.
  static constexpr u32 kConfirmResendInterval = 120;
  static constexpr u32 kMaxConfirmResends = 4;

  // Clears every field, empties the packet ring, makes the voice service and listens to the
  // endpoint (the program's own when net is null).
  explicit PlatformLiveSession(LiveSessionOwner* owner, PlatformPeerNet* net = nullptr);
  ~PlatformLiveSession() override;
  PlatformLiveSession(const PlatformLiveSession&) = delete;
  PlatformLiveSession& operator=(const PlatformLiveSession&) = delete;

  // One frame: receive and dispatch every packet, time-outs, voice, the front task's step.
  void Update(f32 seconds);

  // ---- hosting and joining ----
  u32 HostSession(const LiveSessionSetup& setup);
  // 0 started; 1 when the join could not start (the owner's join then failed with reason 2).
  u32 JoinLiveSession(const LiveSessionSetup& setup, u64 lobbyId);
  // 1 when the session is not idle or there is no invitation, else as JoinLiveSession (0).
  u32 JoinPendingLobby(const LiveSessionSetup& setup);
  // 0 started (client) or done (host); 1 refused.
  u32 AddLocalPlayer(u32 slot, u32 headFamily, u32 headIndex, u8 achievementFlag);
  u32 CountOpenSlots() const;
  void UpdateOpenSlots();

  // ---- players and the end ----
  void SendPlayerInfo(u32 toEntry, u32 aboutEntry);
  void SendDropPlayer(u32 entry, u32 reason);
  void DropPlayer(u32 entry, u32 reason);
  void DropConsole(u32 entry);
  void LeaveLiveSession(u32 localIndex);
  void EndLiveSession(u32 reason);
  void StartGame();
  void KeepAlive(u32 consoleId, u32 localIndex);
  void UpdateTalkers();

  // ---- lobby state ----
  void BroadcastLobbyState();
  void RequestTeam(u32 team);
  bool ChangeTeam(u32 team, u32 count, u64 userId);
  void NextTeamColour(u32 team, u32 colourCount);
  void PrevTeamColour(u32 team, u32 colourCount);

  // ---- game packets, voice and faces ----
  u32 SendGamePacket(const u8* data, u32 length, u32 uncompressedLength) override;
  // The next received batch and, when asked, the machine that sent it.
  u32 ReadGamePacket(u8* buffer, u32* length, u32* uncompressedLength, GamePacketSender* sender = nullptr) {
    return m_Ring.Read(buffer, length, uncompressedLength, sender);
  }
  void ResetPacketBuffer() { m_Ring.Reset(); }
  GamePacketRing& GetPacketRing() { return m_Ring; }
  u32 SendVoiceData(u32 length, const u8* data, u64 userId) override;
  void SendFaceRequest(u32 entry, u32 tag, u32 maskLow, u32 maskHigh);
  void SendFaceChunk(u32 entry, u32 tag, u32 chunk, const u8* data, u64 toUser);
  PlatformVoice* GetVoice() const { return m_Voice; }

  // ---- packets ----
  static u32 GetMessageSize(const u8* message) { return SessionMessageSize(message, kSessionReceiveBuffer); }
  // 0 sent, 1 failed.
  u32 SendPacket(const u8* data, u32 length, u64 userId);

  // ---- queries ----
  i32 FindPlayerIndex(u32 consoleId, u32 localIndex) const;
  i32 FindLocalEntry(u32 localIndex) const;
  bool GetPlayerName(u32 consoleId, u32 localIndex, char16_t* buffer, u32 capacity) const;
  bool GetEntryName(u32 entry, char16_t* buffer, u32 capacity) const;
  bool GetPlayerUserId(u32 consoleId, u32 localIndex, u64* userId) const;
  u64 GetEntryUserId(u32 entry) const { return entry < kSessionEntries ? m_PlayerInfos[entry].userId : 0; }
  bool IsPlayerGone(i32 consoleId, u32 localIndex) const;
  i32 GetPlayerTeam(u32 consoleId, u32 localIndex) const;
  i32 GetEntryTeam(u32 entry) const;
  i32 GetDroppingPlayerTeam() const;
  bool IsEntryInSession(u32 entry) const { return entry < kSessionEntries && m_PlayerInfos[entry].state == kPlayerInSession; }
  bool IsLocalEntry(u32 entry) const;
  i32 GetEntryLocalIndex(u32 entry) const;
  bool GetEntryHead(u32 entry, u8* family, u8* index) const;
  u32 GetEntryLobbyButtonState(u32 entry) const;
  u32 GetLocalLobbyButtonState(u32 localIndex) const;
  void SetLocalLobbyButtonState(u32 localIndex, u32 value);
  void SetPlayerHead(u32 entry, u8 family, u8 index);
  u32 CountRemotePlayers() const;
  bool HasNoRemotePlayers() const { return CountRemotePlayers() == 0; }
  bool AnyPlayerHasAchievementFlag() const;
  u32 CountTeamPlayers(u32 team) const;
  i32 GetTeamColor(u32 team) const { return team < 2 ? i32(m_TeamColour[team]) : -1; }
  i32 GetMaxPlayers() const;
  i32 GetNumTeams() const;
  u8 GetLocalPeerIndex() const { return m_ConsoleId; }
  bool IsLocalJoined(u32 slot) const { return slot < kLocalSlots && m_LocalJoinState[slot] == kJoinJoined; }
  bool IsLocalJoinFailed(u32 slot) const { return slot < kLocalSlots && m_LocalJoinState[slot] == kJoinFailed; }
  u32 GetLocalJoinState(u32 slot) const { return slot < kLocalSlots ? m_LocalJoinState[slot] : 0; }
  u32 TakeJoinFailReason(u32 slot);
  bool IsConsoleDropped(u32 slot) const { return slot < kLocalSlots && m_ConsoleDropped[slot] != 0; }
  void SetLobbyCursor(u32 cursor) { m_LobbyCursor = cursor; }
  u32 GetLobbyCursor() const { return m_LobbyCursor; }
  u32 GetEndReason() const { return m_EndReason; }
  u64 GetLobbyId() const { return m_LobbyId; }
  u32 GetSessionState() const { return m_SessionState; }
  bool IsHost() const { return m_ImDaHost != 0; }
  u64 GetHostUserId() const { return m_HostUserId; }
  u64 GetOwnUserId() const;
  const PlayerInfoRecord& GetEntry(u32 entry) const { return m_PlayerInfos[entry < kSessionEntries ? entry : 0]; }
  u32 GetJoinFailReason() const { return m_JoinFailReason; }
  const TaskQueue* GetTasks() const { return m_Tasks; }
  PlatformPeerNet* GetNet() const { return m_Net; }
  u32 GetMaxPlayersField() const { return m_MaxPlayers; }
  u32 GetNumTeamsField() const { return m_NumTeams; }
  u32 GetGameType() const { return m_GameType; }
  u64 GetLobbyMember(u32 i) const { return i < 4 ? m_LobbyMember[i] : 0; }

  // ---- endpoint callbacks ----
  void OnLobbyCreated(u32 result, u64 lobbyId) override;
  void OnLobbyEnter(u64 lobbyId, u32 response) override;
  void OnLobbyDataUpdate(u64 lobbyId, bool success) override;
  void OnLobbyChatUpdate(u64 lobbyId) override;
  void OnP2PSessionRequest(u64 userId) override;
  // The endpoint lost its connection to that machine: the host drops its players, a client whose
  // host it was drops the host (and so ends its session) at once instead of waiting for the time-outs.
  void OnP2PSessionConnectFail(u64 userId) override;
  void OnValidateAuthTicketResponse(u64 userId, u32 response) override;

  // Tests and the benchmark: hands a received packet to the checks and the dispatch as if it had
  // come from the sender.
  void DispatchPacket(const u8* packet, u32 length, u64 sender);

 private:
  // Messages.
  void ReceiveMessages();
  bool IsFromRightSender(u8 id, const u8* packet, u64 sender) const;
  // Whether a message of this id has a meaning in the session's state: an idle or ending session
  // answers join requests and pings only.
  bool IsHandledInState(u8 id) const;
  void OnJoinRequest(const u8* m, u64 sender);
  void OnJoinReject(const u8* m);
  void OnJoinApproved(const u8* m);
  void ProcessJoinConfirmMessage(const u8* m, u64 sender);
  void OnJoinFail(const u8* m, u64 sender);
  void ProcessPlayerInfoMessage(u8* m, u64 sender);
  void ProcessDropPlayerMessage(const u8* m);
  void OnEndSession(const u8* m);
  void OnStartGame(const u8* m);
  void OnPing(u64 sender);
  void OnPingReply(u64 sender);
  void OnLobbyButtons(const u8* m, u64 sender);
  void OnFaceRequestMessage(const u8* m, u64 sender);
  void OnFaceChunkMessage(const u8* m);
  // Batches come only from machines with a player in the session; each keeps its sender's peer.
  void ReceiveGamePacket(const u8* m, u32 length, u64 sender);

  // Tasks.
  void QueueTask(u32 type, u64 p0, u64 p1, bool front);
  void RunFrontTask();
  void HostLocalLiveSession(Task* t);
  void EnterOwnLobby(Task* t);
  void StartJoin(Task* t);
  void RetryJoinRequest(Task* t);
  void PingPeers(Task* t);
  void WaitPingReplies(Task* t);
  void LeaveLiveSessionLocal(u32 entry, u32 reason);
  void LeaveLiveSessionRemote(u32 entry, u32 reason);

  // The handshake's parts.
  void SendJoinRequest(const JoinParams& params);
  void SendJoinApproved(u32 entry, i32 secondEntry);
  void SendJoinConfirm(u8 messageId, u32 playerIndex, u32 guestType, u32 guestIndex);
  void AddPlayerFromJoinApproved(const u8* m, bool second);
  void ClearDroppedLocal(u32 localIndex);
  i32 AssignTeam(u64 userId, u32 count, i32 preferredColour);
  u8 GetConsoleIdFor(u64 userId) const;
  void FillEntry(PlayerInfoRecord& e, u32 slot, const LiveSessionPlayer& p, bool guest, bool hostPlayer);
  void FailJoinFromApproval(const u8* m);

  void UpdateTimeouts();
  void SendLobbyButtons(u64 userId);
  void SendEndSession(u32 reason);
  void SendStartGame(u32 entry);
  void WriteName(u8* m, u32 offset, const char16_t* name);
  void CopySetup(const LiveSessionSetup& setup);

  LiveSessionOwner* m_Owner;
  PlatformPeerNet* m_Net;
  u32 m_SessionState = kSessionIdle;
  u32 m_LobbyType = 0;
  u64 m_LobbyId = 0;
  u64 m_HostUserId = 0;
  u8 m_ConsoleId = 0;
  u32 m_JoinWaitCount = 0;
  u32 m_JoinSendCount = 0;
  u32 m_MaxPlayers = 0;
  u32 m_NumTeams = 0;
  u32 m_GameType = 0;
  u32 m_GameStyle = 0;
  u32 m_StoryFlag = 0;
  u32 m_HubIndex = 0;
  u64 m_WorkshopItemId = 0;
  u64 m_AuthorUserId = 0;
  u32 m_TeamsEnabled = 0;
  char16_t m_PlaylistName[16] = {};
  char16_t m_AuthorName[33] = {};
  u8 m_ImDaHost = 0;
  u32 m_EndReason = 0;
  u32 m_LobbyCursor = 0;
  u32 m_ColourRequest[2] = {};
  u32 m_TeamColour[2] = {0, 1};
  TaskQueue* m_Tasks = nullptr;
  u32 m_OwnTicketHandle = 0;
  u8 m_OwnTicket[kMaxTicketBytes] = {};
  u32 m_OwnTicketLength = 0;
  PlayerInfoRecord m_PlayerInfos[kSessionEntries];
  u32 m_LocalJoinState[kLocalSlots] = {};
  u32 m_JoinFailReason = 0;
  u8 m_ConsoleDropped[kLocalSlots] = {};
  PlatformVoice* m_Voice = nullptr;
  u32 m_PingCount = 0;
  u64 m_PingPeer[4] = {};
  u8 m_PingReached[4] = {};
  u64 m_LobbyMember[4] = {};
  bool m_HostLeft = false;
  // The last confirmation sent, until the host answers it (a PlayerInfo, or a lobby message that
  // lists this machine's player): a lost one is sent again.
  bool m_ConfirmPending = false;
  u32 m_ConfirmWait = 0;
  u32 m_ConfirmResends = 0;
  u32 m_ConfirmPlayer = 0;
  u32 m_ConfirmGuestType = 0;
  u32 m_ConfirmGuestIndex = 0xFF;
  GamePacketRing m_Ring;
  u8 m_Buffer[kSessionReceiveBuffer] = {};
  // What other machines can make this one log again and again is counted, not repeated.
  NetLogLimiter m_Log;
};
