// The session record, the per-frame order, the receive dispatch with its checks, the task steps,
// lobby hosting with its lobby data, the queries, and the game packets, voice frames and face
// transfer messages this machine sends.
#include "Online/PlatformLiveSession.h"

#include <cstdio>
#include <cstring>

#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/StringUtil.h"

// Asks the dashboard's static lookup for the slot's name. Without a dashboard object the primary
// player is taken to be 0.
void LiveSessionOwner::GetDisplayName(u32 slot, char16_t* out, u32 capacity) {
  PlatformDashboard::DisplayNameFor(slot, g_PlatformDashboard ? g_PlatformDashboard->GetPrimaryPlayer() : 0, out,
                                    capacity);
}

// A null net falls back to the global g_PlatformPeerNet, which may be null as well, so the methods
// here test m_Net before using it. The session registers as listener last, once the queue, the
// ring and the voice object are set up.
PlatformLiveSession::PlatformLiveSession(LiveSessionOwner* owner, PlatformPeerNet* net)
    : m_Owner(owner), m_Net(net ? net : g_PlatformPeerNet) {
  m_Tasks = new TaskQueue(kTaskCapacity);
  m_Ring.Reset();
  m_Voice = new PlatformVoice(this);
  // Voice is optional. An object that did not get ready is deleted at once and m_Voice stays null,
  // so code that uses it tests the pointer rather than asking IsReady again.
  if (m_Voice && !m_Voice->IsReady()) {
    delete m_Voice;
    m_Voice = nullptr;
  }
  if (m_Net) m_Net->AddListener(this);
}

PlatformLiveSession::~PlatformLiveSession() {
  if (m_Net) {
    if (m_OwnTicketHandle) m_Net->CancelAuthTicket(m_OwnTicketHandle);
    m_Net->RemoveListener(this);
  }
  if (m_Tasks) {
    // Join parameter blocks still held by join tasks.
    for (u32 i = 0; i < m_Tasks->Capacity(); ++i) {
      const Task& t = m_Tasks->Tasks()[i];
      // These three task types carry a JoinParams pointer as a plain integer in params[0], so
      // deleting the queue would not free the block. The whole capacity is walked because such a
      // task may sit behind others. A new task type that owns a JoinParams must be added to this
      // test.
      if (t.type == kTaskWaitLobbyEnter || t.type == kTaskSendJoinRequest || t.type == kTaskRetryJoinRequest)
        delete reinterpret_cast<JoinParams*>(t.params[0]);
    }
  }
  delete m_Tasks;
  delete m_Voice;
}

u64 PlatformLiveSession::GetOwnUserId() const { return m_Net ? m_Net->GetUserId() : 0; }

// Messages are received before UpdateTimeouts runs, and the net is flushed after voice and the
// front task, so the flush follows whatever those steps sent in this frame.
void PlatformLiveSession::Update(f32 seconds) {
  ReceiveMessages();
  UpdateTimeouts();
  if (m_Voice) m_Voice->Update(seconds);
  RunFrontTask();
  if (m_Net) m_Net->Flush();
  m_Log.Flush();
}

// ---- tasks ----

void PlatformLiveSession::QueueTask(u32 type, u64 p0, u64 p1, bool front) {
  if (!m_Tasks) return;
  // Both 64-bit parameters are handed over as low and high halves. The last argument puts the task
  // at the head of the queue, ahead of everything already waiting there.
  m_Tasks->AddTask(type, TaskQueue::Low(p0), TaskQueue::High(p0), TaskQueue::Low(p1), TaskQueue::High(p1), 0, 0, 0, 0,
                   front ? 1 : 0);
}

// Looks at one task per call, the one in slot 0. A wait task has no step here: it stays at the
// front and holds back everything behind it until the matching callback pops it.
void PlatformLiveSession::RunFrontTask() {
  if (!m_Tasks || !m_Tasks->Tasks()) return;
  Task* t = &m_Tasks->Tasks()[0];
  switch (t->type) {
    case kTaskHostLobby: HostLocalLiveSession(t); break;
    case kTaskSendJoinRequest: StartJoin(t); break;
    case kTaskRetryJoinRequest: RetryJoinRequest(t); break;
    case kTaskPingPeers: PingPeers(t); break;
    case kTaskWaitPingReplies: WaitPingReplies(t); break;
    case kTaskEnterOwnLobby: EnterOwnLobby(t); break;
    case kTaskLeaveLocal: {
      // The parameters are copied out before PopFront, because t points at slot 0 of the queue,
      // whose contents change with the pop. The task is gone before the leave runs, so whatever
      // that queues at the front is not popped by mistake.
      const u64 entry = t->params[0], reason = t->params[1];
      m_Tasks->PopFront();
      LeaveLiveSessionLocal(u32(entry), u32(reason));
      break;
    }
    case kTaskLeaveRemote: {
      const u64 entry = t->params[0], reason = t->params[1];
      m_Tasks->PopFront();
      LeaveLiveSessionRemote(u32(entry), u32(reason));
      break;
    }
    case kTaskBackToIdle:
      m_Tasks->PopFront();
      m_SessionState = kSessionIdle;
      break;
    default: break;  // 0 (empty) and the waits 2, 3 and 9
  }
}

// First half of hosting: asks the net for a lobby and leaves a wait task for OnLobbyCreated. The
// task is popped even when the session is not idle, so a refused request does not block the queue.
void PlatformLiveSession::HostLocalLiveSession(Task* t) {
  const u64 slot = t->params[0];
  m_Tasks->PopFront();
  if (m_SessionState != kSessionIdle) {
    LogDebug("HostLocalLiveSession_internal but session state wasn't idle!\n");
    return;
  }
  // m_MaxPlayers counts the players of one team, so the lobby is sized by the product: 4 players
  // in 2 teams ask for a lobby of 8.
  if (m_Net) m_Net->CreateLobby(m_LobbyType, m_MaxPlayers * m_NumTeams);
  else OnLobbyCreated(2, 0);
  m_SessionState = kSessionLobby;
  // The wait goes to the front, ahead of the kTaskEnterOwnLobby that HostSession queued earlier.
  // EnterOwnLobby needs m_LobbyId, which OnLobbyCreated stores after popping this wait.
  QueueTask(kTaskWaitLobbyCreated, slot, 0, true);
}

// Second half of hosting: the host joins the lobby it created, then waits at the front of the
// queue for OnLobbyEnter. If this machine is no longer the host by then, the task just ends.
void PlatformLiveSession::EnterOwnLobby(Task* t) {
  const u64 slot = t->params[0];
  m_Tasks->PopFront();
  if (!m_ImDaHost) return;
  if (m_Net) m_Net->JoinLobby(m_LobbyId);
  QueueTask(kTaskWaitOwnLobbyEnter, slot, 0, true);
}

// ---- hosting ----

void PlatformLiveSession::CopySetup(const LiveSessionSetup& setup) {
  m_LobbyType = setup.lobbyType;
  m_MaxPlayers = setup.maxPlayers;
  m_NumTeams = setup.numTeams;
  m_GameType = setup.gameType;
  m_GameStyle = setup.gameStyle;
  m_StoryFlag = setup.isStory ? 1 : 0;
  m_HubIndex = setup.hubIndex;
  m_WorkshopItemId = setup.workshopItemId;
  m_AuthorUserId = setup.authorUserId;
  // The byte count is that of the destination array, so the name arrays in the setup must be at
  // least as large as the members here.
  std::memcpy(m_PlaylistName, setup.playlistName, sizeof m_PlaylistName);
  std::memcpy(m_AuthorName, setup.authorName, sizeof m_AuthorName);
  // Forced terminators: whatever the setup held, the playlist name ends after at most 15 units and
  // the author name after at most 32.
  m_PlaylistName[15] = 0;
  m_AuthorName[32] = 0;
  // Teams are on exactly when the session is not a story one. CountOpenSlots reads this for game
  // types 1 and 10.
  m_TeamsEnabled = m_StoryFlag == 0 ? 1 : 0;
}

// Builds the entry of a player on this machine. The owner and the guest get the same user id and
// console id and differ in localIndex and the guest flag, which is why code that sends once per
// machine skips guests.
void PlatformLiveSession::FillEntry(PlayerInfoRecord& e, u32 slot, const LiveSessionPlayer& p, bool guest,
                                    bool hostPlayer) {
  // The reset clears whatever an earlier player left in the entry, and also leaves the name empty
  // when there is no owner to supply one.
  e = PlayerInfoRecord{};
  e.state = kPlayerInSession;
  e.userId = GetOwnUserId();
  e.localIndex = i32(slot);
  e.team = 0;
  e.headFamily = p.headFamily;
  e.headIndex = p.headIndex;
  e.guest = guest ? 1 : 0;
  e.isHostPlayer = hostPlayer ? 1 : 0;
  e.achievementFlag = p.achievement;
  e.consoleId = m_ConsoleId;
  e.timeout = kNewEntryTimeout;
  if (m_Owner) m_Owner->GetDisplayName(slot, e.name, kNameUnits);
  e.name[kNameUnits - 1] = 0;
}

// Sets up the host's side at once: the setup, the entry table and this machine's identity. The
// lobby itself comes later, through the two tasks queued here, which Update works off in order.
// The result is always 0; a lobby that could not be made shows up in m_LocalJoinState and
// m_JoinFailReason.
u32 PlatformLiveSession::HostSession(const LiveSessionSetup& setup) {
  // An owner slot outside the local slots becomes slot 0, so the array accesses below stay in
  // range.
  const u32 owner = setup.ownerSlot < kLocalSlots ? setup.ownerSlot : 0;
  m_LocalJoinState[owner] = kJoinStarted;
  m_ConsoleDropped[owner] = 0;
  for (PlayerInfoRecord& e : m_PlayerInfos) e = PlayerInfoRecord{};
  CopySetup(setup);
  // A colour outside the wire range falls back to the team's own number, 0 or 1.
  m_TeamColour[0] = setup.teamColour[0] < kWireColourCount ? setup.teamColour[0] : 0;
  m_TeamColour[1] = setup.teamColour[1] < kWireColourCount ? setup.teamColour[1] : 1;
  m_ImDaHost = 1;
  // Must be set before the FillEntry calls, which copy m_ConsoleId into the entries. The host's
  // machine is console 0.
  m_ConsoleId = 0;
  m_HostUserId = GetOwnUserId();
  QueueTask(kTaskHostLobby, owner, 0, false);
  FillEntry(m_PlayerInfos[0], owner, setup.players[owner], false, true);
  // The first other slot with a player becomes the guest in entry 1. The break keeps it to one
  // guest: with owner 0 and players present in slots 2 and 3, only slot 2 gets in.
  for (u32 slot = 0; slot < kLocalSlots; ++slot) {
    if (slot == owner || !setup.players[slot].present) continue;
    FillEntry(m_PlayerInfos[1], slot, setup.players[slot], true, false);
    break;
  }
  QueueTask(kTaskEnterOwnLobby, owner, 0, false);
  return 0;
}

// Gives the most places free on a single team, not the sum. With m_MaxPlayers 4, three players on
// team 0 and one on team 1, the free counts are 1 and 3: the answer is 3 when the second team
// counts and 1 when it does not.
u32 PlatformLiveSession::CountOpenSlots() const {
  i32 count[2] = {0, 0};
  // A player who is still joining already holds a place, so it is not offered to somebody else in
  // the meantime.
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if ((e.state == kEntryJoining || e.state == kPlayerInSession) && e.team < 2) ++count[e.team];
  const i32 free0 = i32(m_MaxPlayers) - count[0];
  const i32 free1 = i32(m_MaxPlayers) - count[1];
  // The counts are signed so that an overfull team gives a negative number, which is raised to 0
  // here instead of wrapping round to a huge one.
  i32 best = free0 > 0 ? free0 : 0;
  // Team 1 is left out for game type 0, and for types 1 and 10 while teams are off.
  const bool secondTeam =
      m_GameType != 0 && !((m_GameType == 1 || m_GameType == 10) && m_TeamsEnabled == 0) && free1 >= 0;
  if (secondTeam && free1 > best) best = free1;
  return u32(best);
}

// Publishes the count as lobby data on m_LobbyId, so the lobby must exist first. OnLobbyCreated
// calls this after storing the id.
void PlatformLiveSession::UpdateOpenSlots() {
  char text[10];
  const u32 open = CountOpenSlots();
  std::snprintf(text, sizeof text, "%d", i32(open));
  if (m_Net) m_Net->SetLobbyData(m_LobbyId, "OpenSlots1Team", text);
  m_Log.Debug("Host updated OpenSlots1Team to %d\n", i32(open));
}

void PlatformLiveSession::OnLobbyCreated(u32 result, u64 lobbyId) {
  // An answer counts only while its wait task is at the front of the queue. Any other lobby result
  // is ignored, which keeps a stray callback from popping an unrelated task.
  if (!m_Tasks || !m_Tasks->Tasks() || m_Tasks->Tasks()[0].type != kTaskWaitLobbyCreated) return;
  const u32 slot = u32(m_Tasks->Tasks()[0].params[0]);
  m_Tasks->PopFront();
  // 1 is the one result taken as success. On failure every local slot is marked failed, not just
  // the owner's, and the session goes back to idle so that hosting can be tried again.
  if (result != 1) {
    LogDebug("Failed to create lobby (lost connection to the network).\n");
    m_JoinFailReason = 2;
    for (u32& s : m_LocalJoinState) s = kJoinFailed;
    m_SessionState = kSessionIdle;
    return;
  }
  LogDebug("Created lobby!\n");
  // Stored before any lobby data is set, because both the helper below and UpdateOpenSlots address
  // the lobby through this member.
  m_LobbyId = lobbyId;
  auto set = [&](const char* key, const char* value) {
    // A key that cannot be set is logged and the remaining ones are still tried.
    if (!m_Net || !m_Net->SetLobbyData(m_LobbyId, key, value)) LogDebug("SetLobbyData failed for %s\n", key);
  };
  char narrow[34];
  char16_t name[kNameUnits] = {};
  if (m_Owner) m_Owner->GetDisplayName(slot, name, kNameUnits);
  WideToNarrow(narrow, name, kNameUnits);
  set("HostName", narrow);
  char number[16];
  std::snprintf(number, sizeof number, "%d", i32(m_GameType));
  set("GamePlayMode", number);
  std::snprintf(number, sizeof number, "%d", i32(m_NumTeams));
  set("NumTeams", number);
  std::snprintf(number, sizeof number, "%d", i32(m_MaxPlayers));
  set("MaxPlayers", number);
  std::snprintf(number, sizeof number, "%d", i32(m_GameStyle));
  set("CoopVersus", number);
  // The author and playlist names are published only for game type 10, and only while the owner
  // says it has a setup.
  if (m_GameType == 10 && m_Owner && m_Owner->HasSetup()) {
    WideToNarrow(narrow, m_AuthorName, kNameUnits);
    set("AuthorGamertag", narrow);
    WideToNarrow(narrow, m_PlaylistName, 16);
    set("PlaylistName", narrow);
  }
  UpdateOpenSlots();
}

// Handles both ways into a lobby, told apart by the wait task at the front: the host entering its
// own, or a client on its way to sending a join request.
void PlatformLiveSession::OnLobbyEnter(u64 lobbyId, u32 response) {
  if (!m_Tasks || !m_Tasks->Tasks()) return;
  const Task& front = m_Tasks->Tasks()[0];
  if (front.type != kTaskWaitLobbyEnter && front.type != kTaskWaitOwnLobbyEnter) return;
  // params[0] means two things: a JoinParams pointer for kTaskWaitLobbyEnter, a slot number for
  // kTaskWaitOwnLobbyEnter. The slot read next is therefore used only when params is null. Both
  // are read before PopFront, since front refers into the queue.
  JoinParams* params = front.type == kTaskWaitLobbyEnter ? reinterpret_cast<JoinParams*>(front.params[0]) : nullptr;
  const u32 slot = u32(front.params[0]);
  m_Tasks->PopFront();
  if (response == PlatformPeerNet::kEnterSuccess) {
    m_LobbyId = lobbyId;
    // The lobby's owner is taken as the host. IsFromRightSender later compares senders with this
    // id, so a client accepts host messages only after this has been set.
    m_HostUserId = m_Net ? m_Net->GetLobbyOwner(lobbyId) : 0;
    m_Log.Debug("Entered lobby successfully!  Lobby has %d members\n", m_Net ? m_Net->GetNumLobbyMembers(lobbyId) : 0);
    if (m_ImDaHost) {
      bool recording = false;
      // Marks each of this machine's players as joined. Recording starts once, on the team of the
      // first entry that is not a guest.
      for (const PlayerInfoRecord& e : m_PlayerInfos) {
        if (e.state != kPlayerInSession || e.userId != GetOwnUserId()) continue;
        if (e.localIndex >= 0 && e.localIndex < i32(kLocalSlots)) m_LocalJoinState[e.localIndex] = kJoinJoined;
        if (!e.guest && !recording && m_Voice) {
          m_Voice->StartRecording(e.team);
          recording = true;
        }
      }
    } else {
      m_SessionState = kSessionLobby;
      // The parameter block passes on to the next task, which now holds the only pointer to it, so
      // it must not be deleted here.
      QueueTask(kTaskSendJoinRequest, reinterpret_cast<u64>(params), 0, false);
    }
    return;
  }
  LogDebug("Failed to enter lobby\n");
  m_JoinFailReason = 2;
  // The wait task that held the block has been popped and the destructor would no longer find it,
  // so the block is freed here once its slot has been marked as failed.
  if (params) {
    if (params->localIndex >= 0 && params->localIndex < i32(kLocalSlots)) m_LocalJoinState[params->localIndex] = kJoinFailed;
    delete params;
  } else if (m_ImDaHost && slot < kLocalSlots) {
    m_LocalJoinState[slot] = kJoinFailed;
  }
}

void PlatformLiveSession::OnLobbyDataUpdate(u64 lobbyId, bool) {
  m_Log.Debug("OnLobbyDataUpdate got called. we now have %d members in the lobby\n",
              m_Net ? m_Net->GetNumLobbyMembers(lobbyId) : 0);
}

void PlatformLiveSession::OnLobbyChatUpdate(u64 lobbyId) {
  const i32 members = m_Net ? m_Net->GetNumLobbyMembers(lobbyId) : 0;
  m_Log.Debug("OnLobbyChatUpdate got called. we now have %d members in the lobby\n", members);
  if (lobbyId != m_LobbyId) return;
  // Rebuilds all four member ids and writes 0 where there is no member, so somebody who left
  // disappears from the list. OnP2PSessionRequest accepts traffic by this list.
  for (i32 i = 0; i < 4; ++i) m_LobbyMember[i] = i < members && m_Net ? m_Net->GetLobbyMemberByIndex(lobbyId, i) : 0;
}

void PlatformLiveSession::OnP2PSessionRequest(u64 userId) {
  for (u64 member : m_LobbyMember) {
    // 0 marks an empty place in the list, so it is tested apart; otherwise a request with user id
    // 0 would match an empty place.
    if (member != 0 && member == userId) {
      m_Log.Debug("OnP2PSessionRequest accepts network traffic from user %llu\n",
                  static_cast<unsigned long long>(userId));
      if (m_Net) m_Net->AcceptP2PSessionWithUser(userId);
      return;
    }
  }
  m_Log.Debug("Got a network request but didn't id the user\n");
}

// ---- receiving ----

u32 PlatformLiveSession::SendPacket(const u8* data, u32 length, u64 userId) {
  // 0 means sent; 1 means that the send failed or there is no net.
  return m_Net && m_Net->SendP2PPacket(userId, data, length) ? 0 : 1;
}

// Reads until no packet is waiting, so everything that has arrived is handled in the same frame.
// Packets are handled one at a time because they share m_Buffer.
void PlatformLiveSession::ReceiveMessages() {
  if (!m_Net) return;
  for (;;) {
    u32 size = 0;
    if (!m_Net->IsP2PPacketAvailable(&size)) return;
    u64 sender = 0;
    if (!m_Net->ReadP2PPacket(m_Buffer, kSessionReceiveBuffer, &size, &sender)) {
      // Longer than any message: dropped, and the next one is read.
      m_Log.Debug("Dropped a session packet of %u bytes from %016llx\n", size, static_cast<unsigned long long>(sender));
      continue;
    }
    DispatchPacket(m_Buffer, size, sender);
  }
}

// Tells whether this sender may say what the message says. A client checks that the host's
// messages come from the host; a host checks that the players a message speaks for belong to the
// sender. Face chunks and game packets pass here and have their own sender checks later.
bool PlatformLiveSession::IsFromRightSender(u8 id, const u8* m, u64 sender) const {
  PacketReader r(m, kSessionReceiveBuffer);
  if (!m_ImDaHost) {
    // What the host alone says about the session comes only from the host.
    switch (id) {
      case kMsgJoinReject:
      case kMsgJoinApproved:
      case kMsgPlayerInfo:
      case kMsgDropPlayer:
      case kMsgEndSession:
      case kMsgStartGame:
      // While the host is unknown its id is 0, and these messages are refused altogether.
      case kMsgLobbyButtons: return m_HostUserId != 0 && sender == m_HostUserId;
      default: return true;
    }
  }
  switch (id) {
    case kMsgJoinReject:
    case kMsgJoinApproved:
    case kMsgEndSession: return false;  // only a host sends these
    case kMsgJoinRequest: return r.U64(JoinRequestMsg::kUserId) == sender;
    case kMsgDropPlayer: return r.U64(DropPlayerMsg::kUserId) == sender;
    case kMsgLobbyButtons: {
      // Bit 0 of the flags marks a message a host does not accept; the other seven bits are the
      // record count. Flags of 4 mean two records, whose user ids must both be the sender's, while
      // flags of 5 are refused at once.
      if (r.U8(LobbyButtonsMsg::kFlags) & 1) return false;
      const u32 records = r.U8(LobbyButtonsMsg::kFlags) >> 1;
      for (u32 k = 0; k < records; ++k)
        if (r.U64(LobbyButtonsMsg::kRecords + k * LobbyButtonsMsg::kRecordBytes) != sender) return false;
      return true;
    }
    case kMsgJoinConfirm:
    case kMsgJoinFail: {
      // The entries it settles must be the sender's.
      const u8 first = r.U8(JoinConfirmMsg::kPlayerIndex);
      const u8 guest = r.U8(JoinConfirmMsg::kGuestIndex);
      const bool withSecond =
          id == kMsgJoinConfirm ? r.U8(JoinConfirmMsg::kGuestType) == 1 : r.U8(JoinConfirmMsg::kGuestType) == 1;
      if (m_PlayerInfos[first].userId != sender) return false;
      // Without a second player the first entry alone decides. With one, the guest's entry must
      // belong to the same sender too.
      return !withSecond || (guest < kSessionEntries && m_PlayerInfos[guest].userId == sender);
    }
    default: return true;
  }
}

// The order of the checks matters: first the form of the message, then the sender, then the
// session state. IsFromRightSender reads fields at fixed offsets, so it must not see a message
// that CheckSessionMessage has turned down.
void PlatformLiveSession::DispatchPacket(const u8* packet, u32 length, u64 sender) {
  const MessageFault fault = CheckSessionMessage(packet, length);
  if (fault == MessageFault::UnknownId) {
    // The id byte is read only if the packet is long enough to contain it; a shorter packet is
    // logged as -1.
    m_Log.Debug("Got a message I don't recognize %d\n", length > kMsgIdField ? i32(packet[kMsgIdField]) : -1);
    return;
  }
  if (fault != MessageFault::None) {
    m_Log.Debug("Dropped session message %d from %016llx: %s\n", length > kMsgIdField ? i32(packet[kMsgIdField]) : -1,
                static_cast<unsigned long long>(sender), MessageFaultName(fault));
    return;
  }
  u8* m = m_Buffer;
  // The handlers read from m_Buffer, and the sender check builds its reader over the whole
  // kSessionReceiveBuffer size. A packet handed in from elsewhere is therefore copied in first.
  if (packet != m_Buffer) std::memcpy(m_Buffer, packet, length);
  const u8 id = m[kMsgIdField];
  if (!IsFromRightSender(id, m, sender)) {
    m_Log.Debug("Dropped session message %u from %016llx: it may not come from that machine\n", id,
                static_cast<unsigned long long>(sender));
    return;
  }
  if (!IsHandledInState(id)) {
    m_Log.Debug("Dropped session message %u from %016llx: the session is %s\n", id,
                static_cast<unsigned long long>(sender), m_SessionState == kSessionIdle ? "idle" : "ending");
    return;
  }
  switch (id) {
    case kMsgJoinRequest: OnJoinRequest(m, sender); break;
    case kMsgJoinReject: OnJoinReject(m); break;
    case kMsgJoinApproved: OnJoinApproved(m); break;
    case kMsgJoinConfirm: ProcessJoinConfirmMessage(m, sender); break;
    case kMsgJoinFail: OnJoinFail(m, sender); break;
    case kMsgPlayerInfo: ProcessPlayerInfoMessage(m, sender); break;
    case kMsgDropPlayer: ProcessDropPlayerMessage(m); break;
    case kMsgEndSession: OnEndSession(m); break;
    case kMsgStartGame: OnStartGame(m); break;
    case kMsgPing: OnPing(sender); break;
    case kMsgPingReply: OnPingReply(sender); break;
    case kMsgLobbyButtons: OnLobbyButtons(m, sender); break;
    case kMsgFaceRequest: OnFaceRequestMessage(m, sender); break;
    case kMsgFaceChunk: {
      // A face picture comes only from the machine of its player.
      PacketReader r(m, length);
      const i32 entry = FindPlayerIndex(r.U8(FaceChunkMsg::kConsoleId), r.U8(FaceChunkMsg::kLocalIndex));
      if (entry >= 0 && m_PlayerInfos[entry].userId == sender) OnFaceChunkMessage(m);
      break;
    }
    case kMsgVoiceData: {
      PacketReader r(m, length);
      if (m_Voice) m_Voice->OnVoiceData(r.U16(VoiceDataMsg::kLength), m + VoiceDataMsg::kData, sender);
      break;
    }
    case kMsgGamePacket: ReceiveGamePacket(m, length, sender); break;
    default: break;
  }
}

void PlatformLiveSession::OnFaceRequestMessage(const u8* m, u64 sender) {
  PacketReader r(m, FaceRequestMsg::kSize + 2);
  const u32 console = r.U8(FaceRequestMsg::kConsoleId);
  // Only the machine named in the request answers it. FindPlayerIndex then turns the console and
  // local index into an entry of this machine's own table.
  if (console != m_ConsoleId) return;
  const i32 entry = FindPlayerIndex(console, r.U8(FaceRequestMsg::kLocalIndex));
  if (entry >= 0 && m_Owner)
    m_Owner->OnFaceRequest(u32(entry), sender, r.U8(FaceRequestMsg::kTag), r.U32(FaceRequestMsg::kMaskLow),
                           r.U32(FaceRequestMsg::kMaskHigh));
}

void PlatformLiveSession::OnFaceChunkMessage(const u8* m) {
  PacketReader r(m, FaceChunkMsg::kSize + 2);
  const i32 entry = FindPlayerIndex(r.U8(FaceChunkMsg::kConsoleId), r.U8(FaceChunkMsg::kLocalIndex));
  if (entry >= 0 && m_Owner)
    m_Owner->OnFaceChunk(u32(entry), r.U8(FaceChunkMsg::kTag), r.U8(FaceChunkMsg::kChunk), m + FaceChunkMsg::kData);
}

void PlatformLiveSession::ReceiveGamePacket(const u8* m, u32 length, u64 sender) {
  GamePacketSender from;
  // Looks up the sender's console id through an in-session entry on another machine. If none
  // matches, from.peer keeps 0xFF and the packet is dropped below.
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.userId == sender && e.consoleId != m_ConsoleId) from.peer = e.consoleId;
  if (from.peer == 0xFF) {
    m_Log.Debug("Dropped a game packet from %016llx: no player of the session plays there\n",
                static_cast<unsigned long long>(sender));
    return;
  }
  from.fromHost = m_HostUserId != 0 && sender == m_HostUserId;
  if (m_SessionState == kSessionLobby) {
    // Before the start nobody plays: only the host's first game packet means the game has started
    // (its start message may have been lost); the host starts only by its own StartGame.
    if (m_ImDaHost || !from.fromHost) {
      m_Log.Debug("Dropped a game packet from %016llx: the game has not started\n",
                  static_cast<unsigned long long>(sender));
      return;
    }
    m_SessionState = kSessionRunning;
  }
  // Reached as running either from before or through the step above. In the idle and ending states
  // the packet is discarded without a log line.
  if (m_SessionState != kSessionRunning) return;
  // A full ring loses this packet and logs its size. The length is read low byte first: bytes 0x2C
  // and 0x01 give 44 + 256 = 300, to which the record head is added.
  if (!m_Ring.Write(m, length, from))
    m_Log.Error("PacketBuffer is overflowing!!!! This packet size %u\n",
                u32(m[GamePacketMsg::kLength] | (m[GamePacketMsg::kLength + 1] << 8)) + GamePacketRing::kRecordHeadSize);
}

// In the lobby and while running every message is handled. Otherwise only join requests and the
// two ping messages get through, so a machine without a session still answers those.
bool PlatformLiveSession::IsHandledInState(u8 id) const {
  if (m_SessionState == kSessionLobby || m_SessionState == kSessionRunning) return true;
  return id == kMsgJoinRequest || id == kMsgPing || id == kMsgPingReply;
}

void PlatformLiveSession::OnP2PSessionConnectFail(u64 userId) {
  if (m_SessionState != kSessionLobby && m_SessionState != kSessionRunning) return;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& e = m_PlayerInfos[i];
    // Only players on other machines whose connection this was are considered. Guests are passed
    // over, so a machine with an owner and a guest leads to one DropPlayer call, for the owner's
    // entry.
    if ((e.state != kEntryJoining && e.state != kPlayerInSession) || e.userId != userId || e.consoleId == m_ConsoleId ||
        e.guest)
      continue;
    // A client speaks for the host alone; the host is authoritative for every other machine.
    if (!m_ImDaHost && !e.isHostPlayer) continue;
    m_Log.Debug("The connection to user %016llx was lost: dropping PlayerInfo[%d]\n",
                static_cast<unsigned long long>(userId), i32(i));
    DropPlayer(i, 1);
  }
}

// ---- sending ----

void PlatformLiveSession::WriteName(u8* m, u32 offset, const char16_t* name) {
  PacketWriter w(m, kSessionReceiveBuffer);
  w.Utf16(offset, kNameBytes, name);
}

u32 PlatformLiveSession::SendGamePacket(const u8* data, u32 length, u32 uncompressedLength) {
  u8 m[kSessionReceiveBuffer] = {};
  // A payload over the limit is dropped whole, before anything is written to the buffer.
  if (length > kMaxGamePayload) return 0;
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgGamePacket);
  w.U16(GamePacketMsg::kLength, u16(length));
  w.U16(GamePacketMsg::kUncompressed, u16(uncompressedLength));
  w.Bytes(GamePacketMsg::kData, data, length);
  const u32 bytes = FinishSessionMessage(m, sizeof m);
  // A size of 0 means that the message could not be completed, and nothing is sent.
  if (!bytes) return 0;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& e = m_PlayerInfos[i];
    // One copy goes to each remote machine: this machine's entries are skipped, and so are guests,
    // who sit at a machine already served through its main player.
    if (e.state != kPlayerInSession || e.consoleId == m_ConsoleId || e.guest) continue;
    // A failed send is logged and the loop goes on with the other machines. The entry stays as it
    // is.
    if (SendPacket(m, bytes, e.userId) != 0) m_Log.Debug("PlayerInfo[%d] has bad network connection, dropping.\n", i32(i));
  }
  return 0;
}

// Sends one voice frame to one listener, who must be in the session. 1 means the frame was
// refused, for an unknown listener or too many bytes; the outcome of the send itself is not
// reported.
u32 PlatformLiveSession::SendVoiceData(u32 length, const u8* data, u64 userId) {
  bool found = false;
  for (const PlayerInfoRecord& e : m_PlayerInfos) found = found || (e.state == kPlayerInSession && e.userId == userId);
  if (!found || length > kMaxVoiceBytes) return 1;
  u8 m[kSessionReceiveBuffer] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgVoiceData);
  w.U64(VoiceDataMsg::kListener, userId);
  w.U16(VoiceDataMsg::kLength, u16(length));
  w.Bytes(VoiceDataMsg::kData, data, length);
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, userId);
  return 0;
}

// Asks the machine of the entry's player for pieces of that player's face. The console id written
// here is what the receiver compares with its own in OnFaceRequestMessage.
void PlatformLiveSession::SendFaceRequest(u32 entry, u32 tag, u32 maskLow, u32 maskHigh) {
  if (entry >= kSessionEntries) return;
  const PlayerInfoRecord& e = m_PlayerInfos[entry];
  u8 m[FaceRequestMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgFaceRequest);
  w.U8(FaceRequestMsg::kConsoleId, e.consoleId);
  w.U8(FaceRequestMsg::kLocalIndex, u8(e.localIndex));
  w.U8(FaceRequestMsg::kTag, u8(tag));
  w.U32(FaceRequestMsg::kMaskLow, maskLow);
  w.U32(FaceRequestMsg::kMaskHigh, maskHigh);
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, e.userId);
}

// The entry names the player in the picture, while toUser is the machine that gets it. The
// receiver accepts a chunk only from that player's own machine, so the entry should be a local
// one. Every chunk is sent at full size, so data must hold kFaceChunkBytes bytes, the last chunk
// included.
void PlatformLiveSession::SendFaceChunk(u32 entry, u32 tag, u32 chunk, const u8* data, u64 toUser) {
  if (entry >= kSessionEntries || chunk >= kFaceChunkCount || !data) return;
  const PlayerInfoRecord& e = m_PlayerInfos[entry];
  u8 m[FaceChunkMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgFaceChunk);
  w.U8(FaceChunkMsg::kConsoleId, e.consoleId);
  w.U8(FaceChunkMsg::kLocalIndex, u8(e.localIndex));
  w.U8(FaceChunkMsg::kTag, u8(tag));
  w.U8(FaceChunkMsg::kChunk, u8(chunk));
  w.Bytes(FaceChunkMsg::kData, data, kFaceChunkBytes);
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, toUser);
}

// Passes the teams in the table on to voice as channels: remote players by user id, this machine's
// own through SetOwnChannel.
void PlatformLiveSession::UpdateTalkers() {
  if (!m_Voice) return;
  for (const PlayerInfoRecord& e : m_PlayerInfos) {
    if (e.state != kPlayerInSession) continue;
    if (e.consoleId != m_ConsoleId) m_Voice->SetTalkerChannel(e.userId, e.team);
    else m_Voice->SetOwnChannel(e.team);
  }
}

// ---- queries ----

i32 PlatformLiveSession::FindPlayerIndex(u32 consoleId, u32 localIndex) const {
  // A player is identified by console id and local index together. Entries in any state but free
  // match, so joining and dropping players are found too; callers that care must test the state
  // themselves.
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& e = m_PlayerInfos[i];
    if (e.state != kEntryFree && e.consoleId == consoleId && e.localIndex == i32(localIndex)) return i32(i);
  }
  return -1;
}

i32 PlatformLiveSession::FindLocalEntry(u32 localIndex) const { return FindPlayerIndex(m_ConsoleId, localIndex); }

bool PlatformLiveSession::GetEntryName(u32 entry, char16_t* buffer, u32 capacity) const {
  if (entry >= kSessionEntries || m_PlayerInfos[entry].state == kEntryFree || !buffer || capacity == 0) return false;
  u32 n = 0;
  // Leaves room for the terminator and stops at the end of the name field. A buffer of 4 units
  // gets the first three characters of a longer name and a zero.
  for (; n + 1 < capacity && n < kNameUnits && m_PlayerInfos[entry].name[n]; ++n) buffer[n] = m_PlayerInfos[entry].name[n];
  buffer[n] = 0;
  return true;
}

bool PlatformLiveSession::GetPlayerName(u32 consoleId, u32 localIndex, char16_t* buffer, u32 capacity) const {
  const i32 entry = FindPlayerIndex(consoleId, localIndex);
  return entry >= 0 && GetEntryName(u32(entry), buffer, capacity);
}

bool PlatformLiveSession::GetPlayerUserId(u32 consoleId, u32 localIndex, u64* userId) const {
  const i32 entry = FindPlayerIndex(consoleId, localIndex);
  // An unknown player gives user id 0 along with false, so the output never keeps an old value.
  // The pointer may be null when only the answer is wanted.
  if (userId) *userId = entry >= 0 ? m_PlayerInfos[entry].userId : 0;
  return entry >= 0;
}

// A negative console id stands for this machine. A player being dropped counts as gone although
// the entry is still in the table.
bool PlatformLiveSession::IsPlayerGone(i32 consoleId, u32 localIndex) const {
  const i32 entry = FindPlayerIndex(consoleId < 0 ? m_ConsoleId : u32(consoleId), localIndex);
  return entry < 0 || m_PlayerInfos[entry].state == kEntryDropping;
}

i32 PlatformLiveSession::GetPlayerTeam(u32 consoleId, u32 localIndex) const {
  const i32 entry = FindPlayerIndex(consoleId, localIndex);
  return entry >= 0 ? i32(m_PlayerInfos[entry].team) : -1;
}

i32 PlatformLiveSession::GetEntryTeam(u32 entry) const {
  return entry < kSessionEntries && m_PlayerInfos[entry].state != kEntryFree ? i32(m_PlayerInfos[entry].team) : -1;
}

i32 PlatformLiveSession::GetDroppingPlayerTeam() const {
  // Gives the team of the first dropping entry; if several are dropping, the later ones are not
  // seen here.
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kEntryDropping) return i32(e.team);
  return -1;
}

bool PlatformLiveSession::IsLocalEntry(u32 entry) const {
  if (entry >= kSessionEntries) return false;
  const PlayerInfoRecord& e = m_PlayerInfos[entry];
  if (e.state == kEntryFree || e.state == kEntryDropping) return false;
  return e.consoleId == m_ConsoleId;
}

// Gives -1 for a free entry and also for a player on another machine, whose local index means
// nothing here.
i32 PlatformLiveSession::GetEntryLocalIndex(u32 entry) const {
  if (entry >= kSessionEntries || m_PlayerInfos[entry].state == kEntryFree) return -1;
  return m_PlayerInfos[entry].consoleId == m_ConsoleId ? m_PlayerInfos[entry].localIndex : -1;
}

// Either output may be null. When the entry is not in the session, neither is written.
bool PlatformLiveSession::GetEntryHead(u32 entry, u8* family, u8* index) const {
  if (!IsEntryInSession(entry)) return false;
  if (family) *family = m_PlayerInfos[entry].headFamily;
  if (index) *index = m_PlayerInfos[entry].headIndex;
  return true;
}

u32 PlatformLiveSession::GetEntryLobbyButtonState(u32 entry) const {
  return IsEntryInSession(entry) ? m_PlayerInfos[entry].lobbyButtonState : 0;
}

u32 PlatformLiveSession::GetLocalLobbyButtonState(u32 localIndex) const {
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.consoleId == m_ConsoleId && e.localIndex == i32(localIndex))
      return e.lobbyButtonState;
  return 0;
}

// Changes the table on this machine only and sends nothing. Without a matching in-session entry
// the value is dropped.
void PlatformLiveSession::SetLocalLobbyButtonState(u32 localIndex, u32 value) {
  for (PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.consoleId == m_ConsoleId && e.localIndex == i32(localIndex)) {
      e.lobbyButtonState = value;
      return;
    }
}

void PlatformLiveSession::SetPlayerHead(u32 entry, u8 family, u8 index) {
  if (entry >= kSessionEntries) return;
  m_PlayerInfos[entry].headFamily = family;
  m_PlayerInfos[entry].headIndex = index;
}

// Counts players, not machines: a remote machine with an owner and a guest adds 2.
u32 PlatformLiveSession::CountRemotePlayers() const {
  u32 n = 0;
  for (const PlayerInfoRecord& e : m_PlayerInfos) n += e.state == kPlayerInSession && e.consoleId != m_ConsoleId;
  return n;
}

bool PlatformLiveSession::AnyPlayerHasAchievementFlag() const {
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.achievementFlag) return true;
  return false;
}

// Counts every entry that is not free, so a dropping player still counts here, unlike in
// CountOpenSlots.
u32 PlatformLiveSession::CountTeamPlayers(u32 team) const {
  u32 n = 0;
  for (const PlayerInfoRecord& e : m_PlayerInfos) n += e.state != kEntryFree && e.team == team;
  return n;
}

// The limit applies to one team and is reported only in the lobby or while running; otherwise the
// answer is -1.
i32 PlatformLiveSession::GetMaxPlayers() const {
  return m_SessionState == kSessionLobby || m_SessionState == kSessionRunning ? i32(m_MaxPlayers) : -1;
}

i32 PlatformLiveSession::GetNumTeams() const {
  return m_SessionState == kSessionLobby || m_SessionState == kSessionRunning ? i32(m_NumTeams) : -1;
}

// Clears the slot's join state but leaves the reason, which all slots share, so a second call
// returns the same value. A slot out of range only reads the reason.
u32 PlatformLiveSession::TakeJoinFailReason(u32 slot) {
  if (slot < kLocalSlots) m_LocalJoinState[slot] = kJoinNone;
  return m_JoinFailReason;
}
