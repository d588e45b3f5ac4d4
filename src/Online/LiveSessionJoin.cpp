// The join handshake: entering the host's lobby, the JoinRequest (sent again until answered), the
// host's checks and its refusal or approval, the pings to the other machines, the confirmation; the
// tickets both ways; further local players; and the host's choice of team and machine id.
#include <cstdio>
#include <cstring>

#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Random.h"
#include "Core/StringUtil.h"
#include "Online/PlatformLiveSession.h"

namespace {
// The ticket's bytes summed (the log's check sum).
u32 CheckSum(const u8* ticket, u32 length) {
  // The sum may wrap and does not depend on the order of the bytes. It serves to compare the log
  // lines of the two machines; no decision here rests on it. A length of 0 gives 0 without reading
  // the ticket.
  u32 sum = 0;
  for (u32 i = 0; i < length; ++i) sum += ticket[i];
  return sum;
}

// Returns a string of its own, so the local buffer may go. The log calls use its c_str() within
// the same expression, as long as the temporary lives.
std::string Narrow(const char16_t* name) {
  char text[kNameUnits + 1];
  WideToNarrow(text, name, kNameUnits);
  return text;
}
}  // namespace

// Frees the entries this machine's local player left behind while dropping. Entries in other
// states stay, so a player who is in the session under the same local index is not touched.
void PlatformLiveSession::ClearDroppedLocal(u32 localIndex) {
  for (PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kEntryDropping && e.consoleId == m_ConsoleId && e.localIndex == i32(localIndex)) e = PlayerInfoRecord{};
}

u32 PlatformLiveSession::JoinLiveSession(const LiveSessionSetup& setup, u64 lobbyId) {
  for (u32 slot = 0; slot < kLocalSlots; ++slot) {
    if (!setup.players[slot].present) continue;
    ClearDroppedLocal(slot);
    m_LocalJoinState[slot] = kJoinStarted;
    m_ConsoleDropped[slot] = 0;
  }
  // The table starts empty because the approval names the entry index chosen by the host, and
  // AddPlayerFromJoinApproved fills exactly that entry.
  for (PlayerInfoRecord& e : m_PlayerInfos) e = PlayerInfoRecord{};
  m_ImDaHost = 0;
  CopySetup(setup);
  m_LobbyId = lobbyId;
  if (m_Net) m_Net->JoinLobby(lobbyId);
  // An owner slot out of range falls back to slot 0.
  const u32 owner = setup.ownerSlot < kLocalSlots ? setup.ownerSlot : 0;
  auto* params = new JoinParams();
  if (!params) {
    m_JoinFailReason = 2;
    m_LocalJoinState[owner] = kJoinFailed;
    return 1;
  }
  params->localIndex = i8(owner);
  params->headFamily = setup.players[owner].headFamily;
  params->headIndex = setup.players[owner].headIndex;
  params->preferredColour = setup.players[owner].colour;
  params->achievementFlag = setup.players[owner].achievement;
  // One request carries two players at most: the owner and the first other present slot. With
  // owner 1 and slot 0 present, slot 0 becomes the second player. Further players of this machine
  // go through AddLocalPlayer, which uses kind 2.
  for (u32 slot = 0; slot < kLocalSlots; ++slot) {
    if (slot == owner || !setup.players[slot].present) continue;
    params->kind = 1;
    params->secondLocalIndex = i8(slot);
    params->secondHeadFamily = setup.players[slot].headFamily;
    params->secondHeadIndex = setup.players[slot].headIndex;
    break;
  }
  // The pointer travels through the queue as a plain u64. StartJoin casts it back and passes it on
  // to the retry task, and RetryJoinRequest deletes it when the request is over.
  QueueTask(kTaskWaitLobbyEnter, reinterpret_cast<u64>(params), 0, false);
  // Without a network endpoint the lobby cannot be entered.
  if (!m_Net) OnLobbyEnter(lobbyId, PlatformPeerNet::kEnterError);
  // 0 says only that the attempt is under way; how it ends shows in m_LocalJoinState and
  // m_JoinFailReason.
  return 0;
}

u32 PlatformLiveSession::JoinPendingLobby(const LiveSessionSetup& setup) {
  // A join may start only from the idle state, as JoinLiveSession empties the player table and
  // gives up the host role without asking.
  if (m_SessionState != kSessionIdle || !g_PlatformDashboard) return 1;
  return JoinLiveSession(setup, g_PlatformDashboard->GetPendingLobby());
}

void PlatformLiveSession::SendJoinRequest(const JoinParams& p) {
  // Zeroed first, so fields not written below, such as the second name of a single player, go out
  // as 0.
  u8 m[JoinRequestMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgJoinRequest);
  w.U64(JoinRequestMsg::kUserId, GetOwnUserId());
  w.U8(JoinRequestMsg::kLocalIndex, u8(p.localIndex));
  w.U8(JoinRequestMsg::kHeadFamily, u8(p.headFamily));
  w.U8(JoinRequestMsg::kHeadIndex, u8(p.headIndex));
  w.U8(JoinRequestMsg::kColour, u8(p.preferredColour));
  // Kind 0 is one player, 1 the owner with a second one, 2 a further player of a machine already
  // in the session. This byte is 0 for kind 0, which is also a valid local index, so the receiver
  // must go by the kind.
  w.U8(JoinRequestMsg::kSecondLocalIndex, p.kind == 1 ? u8(p.secondLocalIndex) : p.kind == 2 ? 0xFF : 0);
  w.U8(JoinRequestMsg::kSecondHeadFamily, p.kind == 1 ? u8(p.secondHeadFamily) : 0);
  w.U8(JoinRequestMsg::kSecondHeadIndex, p.kind == 1 ? u8(p.secondHeadIndex) : 0);
  w.U8(JoinRequestMsg::kKind, p.kind);
  w.U8(JoinRequestMsg::kAchievement, p.kind == 2 ? 0 : p.achievementFlag);
  w.U8(JoinRequestMsg::kBlocksUgc, 0);
  char16_t name[kNameUnits] = {};
  if (m_Owner) m_Owner->GetDisplayName(u32(p.localIndex), name, kNameUnits);
  w.Utf16(JoinRequestMsg::kName, kNameBytes, name);
  if (p.kind == 1) {
    char16_t second[kNameUnits] = {};
    if (m_Owner) m_Owner->GetDisplayName(u32(p.secondLocalIndex), second, kNameUnits);
    w.Utf16(JoinRequestMsg::kSecondName, kNameBytes, second);
  }
  // A kind 2 request carries no ticket: the host takes such a player on the strength of the entry
  // his machine already holds.
  if (p.kind != 2) {
    // The ticket is made once and sent again with each retry. OnJoinReject cancels it and clears
    // the handle, so the next attempt gets a new one.
    if (!m_OwnTicketHandle && m_Net) {
      m_OwnTicketHandle = m_Net->GetAuthSessionTicket(m_OwnTicket, kMaxTicketBytes, &m_OwnTicketLength);
      m_Log.Debug("Created an authentication token to send to host: len %d with checkSum %u for user %llx\n",
                  i32(m_OwnTicketLength), CheckSum(m_OwnTicket, m_OwnTicketLength),
                  static_cast<unsigned long long>(GetOwnUserId()));
    }
    w.U32(JoinRequestMsg::kTicketLength, m_OwnTicketLength);
    w.Bytes(JoinRequestMsg::kTicket, m_OwnTicket, m_OwnTicketLength);
  }
  // RetryJoinRequest goes on only while the slot is in this state, and OnJoinApproved needs it
  // when there are peers to ping. It is set before the packet leaves.
  if (p.localIndex >= 0 && p.localIndex < i8(kLocalSlots)) {
    m_LocalJoinState[p.localIndex] = kJoinRequestSent;
    m_ConsoleDropped[p.localIndex] = 0;
  }
  if (p.kind == 1 && p.secondLocalIndex >= 0 && p.secondLocalIndex < i8(kLocalSlots)) {
    m_LocalJoinState[p.secondLocalIndex] = kJoinRequestSent;
    m_ConsoleDropped[p.secondLocalIndex] = 0;
  }
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, m_HostUserId);
}

void PlatformLiveSession::StartJoin(Task* t) {
  auto* params = reinterpret_cast<JoinParams*>(t->params[0]);
  // The parameter is read before the pop, and the task is not used after it.
  m_Tasks->PopFront();
  if (!params) return;
  SendJoinRequest(*params);
  m_JoinWaitCount = 0;
  // The send just made counts as the first; the retry task goes on from 1.
  m_JoinSendCount = 1;
  QueueTask(kTaskRetryJoinRequest, reinterpret_cast<u64>(params), 0, true);
}

void PlatformLiveSession::RetryJoinRequest(Task* t) {
  auto* params = reinterpret_cast<JoinParams*>(t->params[0]);
  const i32 slot = params ? params->localIndex : -1;
  // Any other state means the request was answered or given up, so the resending ends. This is one
  // of the two exits, and both free the params.
  if (!params || slot < 0 || slot >= i32(kLocalSlots) || m_LocalJoinState[slot] != kJoinRequestSent) {
    delete params;
    m_Tasks->PopFront();
    return;
  }
  // With an interval of N the first N calls return and call N + 1 acts.
  if (++m_JoinWaitCount <= kResendInterval) return;
  m_JoinWaitCount = 0;
  // The count starts at 1, so if kMaxResends were 5, the first send would be followed by five
  // more. The wait after the last one still runs out before the join fails.
  if (m_JoinSendCount > kMaxResends) {
    m_Log.Debug("Giving up with sending JoinMessage, too many failures\n");
    m_JoinFailReason = 2;
    m_LocalJoinState[slot] = kJoinFailed;
    delete params;
    m_Tasks->PopFront();
    return;
  }
  m_Log.Debug("Retrying of sending JoinMessage this is retry %d\n", i32(m_JoinSendCount));
  SendJoinRequest(*params);
  ++m_JoinSendCount;
}

// Players of one machine share an id, and a machine whose entry is still dropping gets its old one
// back. A new machine takes the lowest free id: with 1 and 3 in use it gets 2. 0 means that none
// is free.
u8 PlatformLiveSession::GetConsoleIdFor(u64 userId) const {
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state != kEntryFree && e.userId == userId) return e.consoleId;
  for (u32 id = 1; id < 256; ++id) {
    bool used = false;
    for (const PlayerInfoRecord& e : m_PlayerInfos) used = used || (e.state != kEntryFree && e.consoleId == id);
    if (!used) return u8(id);
  }
  return 0;
}

i32 PlatformLiveSession::AssignTeam(u64 userId, u32 count, i32 preferredColour) {
  // Without teams everybody is in team 0, and the room is not checked here; the caller has to look
  // for free entries itself.
  if (m_GameType == 0) return 0;
  if ((m_GameType == 1 || m_GameType == 10) && m_TeamsEnabled == 0) return 0;
  u32 counts[2] = {0, 0};
  i32 team = -1;
  for (const PlayerInfoRecord& e : m_PlayerInfos) {
    if ((e.state != kEntryJoining && e.state != kPlayerInSession) || e.team > 1) continue;
    ++counts[e.team];
    // A user who already has a player in a team stays in that team, so the players of one machine
    // are not split up.
    if (e.userId == userId) team = i32(e.team);
  }
  if (team < 0) {
    team = 0;
    u32 best = counts[0];
    for (u32 t = 1; t < m_NumTeams && t < 2; ++t) {
      // The smaller team wins and a tie is decided by chance, except that two empty teams give
      // team 0. Counts of 2 and 1 choose team 1, 2 and 2 choose either.
      if (counts[t] < best || (counts[t] == best && best != 0 && (SharedRandom.NextU32() & 1))) {
        team = i32(t);
        best = counts[t];
      }
    }
  }
  // m_MaxPlayers limits one team, not the session. With a limit of 4 and 3 players in the team,
  // one more fits but a pair gives 5 and is refused as a whole.
  if (counts[team] + count > m_MaxPlayers) return -1;
  // The first player of an empty team brings his colour along, unless one of the two teams has it
  // already. A negative colour means no wish.
  if (m_ImDaHost && counts[team] == 0 && preferredColour >= 0 && u32(preferredColour) != m_TeamColour[0] &&
      u32(preferredColour) != m_TeamColour[1])
    m_TeamColour[team] = u32(preferredColour);
  return team;
}

void PlatformLiveSession::OnJoinRequest(const u8* m, u64 sender) {
  PacketReader r(m, JoinRequestMsg::kSize + 2);
  char16_t name[kNameUnits], secondName[kNameUnits];
  r.Utf16(JoinRequestMsg::kName, kNameBytes, name, kNameUnits);
  r.Utf16(JoinRequestMsg::kSecondName, kNameBytes, secondName, kNameUnits);
  m_Log.Debug("Received a JoinRequest from %s\n", Narrow(name).c_str());
  const u8 local = r.U8(JoinRequestMsg::kLocalIndex), kind = r.U8(JoinRequestMsg::kKind);
  // The joiner is the machine the request came from (its id in the body was checked against it).
  const u64 user = sender;
  // The refusal sends the local index and the kind back, so the joiner can mark the right slot.
  // Reasons used below: 0 for no room, 1 for no session to join or a refused ticket, 7 for blocked
  // user content, 8 for not being a friend. OnJoinReject accepts just these four.
  auto reject = [&](u8 reason) {
    u8 out[JoinRejectMsg::kSize + 2] = {};
    PacketWriter w(out, sizeof out);
    w.U8(kMsgIdField, kMsgJoinReject);
    w.U8(JoinRejectMsg::kReason, reason);
    w.U8(JoinRejectMsg::kLocalIndex, local);
    w.U8(JoinRejectMsg::kKind, kind);
    if (const u32 bytes = FinishSessionMessage(out, sizeof out)) SendPacket(out, bytes, user);
  };
  // The comparison relies on the order of the state values: kSessionEnding and whatever comes
  // after it count as closed.
  if (!m_ImDaHost || m_SessionState == kSessionIdle || m_SessionState >= kSessionEnding) {
    m_Log.Debug(
        "Host rejected this join request because game doesn't exist, I'm not the host, or ending or ranked and "
        "running\n");
    return reject(1);
  }
  if (r.U8(JoinRequestMsg::kBlocksUgc) && m_GameType == 10) {
    m_Log.Debug("Host rejected this join request because joiner blocks user generated content\n");
    return reject(7);
  }
  // Lobby type 1 admits friends only. Without a dashboard the friendship cannot be checked, so the
  // answer is no.
  if (m_LobbyType == 1 && !(g_PlatformDashboard && g_PlatformDashboard->IsFriend(user))) return reject(8);

  // Writes one entry from the request. Both players of a pair get the same user, console, team and
  // achievement flag. The ticket fields are not written here, so the code below clears them for
  // the main entry.
  auto fill = [&](PlayerInfoRecord& e, u32 state, u8 console, u32 localIndex, bool guest, u8 family, u8 head,
                  u32 team, const char16_t* who) {
    e.state = state;
    e.joiningAge = 0;
    e.consoleId = console;
    e.userId = user;
    e.localIndex = i32(localIndex);
    e.guest = guest ? 1 : 0;
    e.isHostPlayer = 0;
    e.headFamily = family;
    e.headIndex = head;
    e.achievementFlag = r.U8(JoinRequestMsg::kAchievement);
    e.team = team;
    e.lobbyButtonState = 0;
    std::memcpy(e.name, who, sizeof e.name);
    e.timeout = kNewEntryTimeout;
  };

  if (kind == 2) {
    // One more player of a machine already in the session.
    u32 counts[2] = {0, 0};
    // first is the machine's main entry, whose console, team and state the new player takes over;
    // free is the entry he will get. Without both, or with the team full, he is refused.
    i32 first = -1, free = -1;
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& e = m_PlayerInfos[i];
      if ((e.state == kEntryJoining || e.state == kPlayerInSession) && e.team < 2) ++counts[e.team];
      if (e.state != kEntryFree && e.userId == user && !e.guest && first < 0) first = i32(i);
      if (e.state == kEntryFree && free < 0) free = i32(i);
    }
    if (first >= 0 && free >= 0 && m_PlayerInfos[first].team < 2 && counts[m_PlayerInfos[first].team] < m_MaxPlayers) {
      const PlayerInfoRecord& f = m_PlayerInfos[first];
      // The state is copied too: if the main player is still joining, so is this one, and his own
      // confirmation moves him on.
      fill(m_PlayerInfos[free], f.state, f.consoleId, local, true, r.U8(JoinRequestMsg::kHeadFamily),
           r.U8(JoinRequestMsg::kHeadIndex), f.team, name);
      m_PlayerInfos[free].droppingCount = 0;
      SendJoinApproved(u32(free), -1);
    } else {
      reject(0);
    }
    UpdateOpenSlots();
    return;
  }

  // Entries this machine holds already: a request sent again before its approval arrived is
  // answered again (with the second player it reserved); a machine in the session is ignored; the
  // entries of its players that are still dropping are taken again.
  i32 playerEntry = -1, secondEntry = -1, joining = -1;
  bool inSession = false;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    PlayerInfoRecord& e = m_PlayerInfos[i];
    if (e.state == kEntryFree || e.userId != user) continue;
    if (e.state == kEntryJoining) {
      // The repeated request shows that the machine is still trying, so the entry's joining age
      // starts again.
      e.joiningAge = 0;
      if (!e.guest && joining < 0) joining = i32(i);
      else if (e.guest) secondEntry = i32(i);
    } else if (e.state == kPlayerInSession) {
      inSession = true;
    } else if (e.state == kEntryDropping) {
      if (e.guest) secondEntry = i32(i);
      else playerEntry = i32(i);
    }
  }
  if (joining >= 0) {
    // The entries and the ticket are those of the first approval, so sending again reserves
    // nothing more.
    SendJoinApproved(u32(joining),
                     secondEntry >= 0 && m_PlayerInfos[secondEntry].state == kEntryJoining ? secondEntry : -1);
    return;
  }
  if (inSession) return;
  // A pair comes in together or not at all: one open slot is not enough for kind 1.
  const u32 needed = kind == 1 ? 2 : 1;
  if (CountOpenSlots() < needed) return reject(0);
  // Skipped when a dropping entry of this user was found above; that index is used again.
  for (u32 i = 0; i < kSessionEntries && playerEntry < 0; ++i)
    if (m_PlayerInfos[i].state == kEntryFree && i32(i) != secondEntry) playerEntry = i32(i);
  if (playerEntry < 0) return reject(0);
  if (kind == 1) {
    for (u32 i = 0; i < kSessionEntries && secondEntry < 0; ++i)
      if (m_PlayerInfos[i].state == kEntryFree && i32(i) != playerEntry) secondEntry = i32(i);
    if (secondEntry < 0) return reject(0);
  }
  const i32 team = AssignTeam(user, needed, r.I8(JoinRequestMsg::kColour));
  if (team < 0) return reject(0);
  const u32 ticketLength = r.U32(JoinRequestMsg::kTicketLength);
  const u8* ticket = m + JoinRequestMsg::kTicket;
  m_Log.Debug("Checking authentication token sent by client: len %d with checkSum %u for user %llx\n",
              i32(ticketLength), CheckSum(ticket, ticketLength), static_cast<unsigned long long>(user));
  // Without a network endpoint the ticket counts as invalid and the joiner is refused.
  const u32 auth = m_Net ? m_Net->BeginAuthSession(ticket, ticketLength, user) : PlatformPeerNet::kAuthInvalidTicket;
  if (auth != PlatformPeerNet::kAuthOk) {
    m_Log.Debug("Failed to kick off Authorization session with return value %d\n", i32(auth));
    // A duplicate means that an auth session for this user is already running, as can happen when
    // he comes back, so the join goes on.
    if (auth != PlatformPeerNet::kAuthDuplicateRequest) return reject(1);
  }
  // Asked for before the entries are filled, while a dropping entry of this user still carries his
  // old console id.
  const u8 console = GetConsoleIdFor(user);
  PlayerInfoRecord& p = m_PlayerInfos[playerEntry];
  fill(p, kEntryJoining, console, local, false, r.U8(JoinRequestMsg::kHeadFamily), r.U8(JoinRequestMsg::kHeadIndex),
       u32(team), name);
  // A handle of 0 makes SendJoinApproved create a new ticket, so a reused entry does not send the
  // one of its earlier join.
  p.ticketHandle = 0;
  p.ticketLength = 0;
  m_Log.Debug("Host added %s to slot %d\n", Narrow(p.name).c_str(), playerEntry);
  if (kind == 1) {
    PlayerInfoRecord& s = m_PlayerInfos[secondEntry];
    fill(s, kEntryJoining, console, r.U8(JoinRequestMsg::kSecondLocalIndex), true,
         r.U8(JoinRequestMsg::kSecondHeadFamily), r.U8(JoinRequestMsg::kSecondHeadIndex), u32(team), secondName);
    m_Log.Debug("Host added %s to slot %d\n", Narrow(s.name).c_str(), secondEntry);
  } else {
    // A dropping guest entry may have set this above. A single player must not announce it as his
    // second.
    secondEntry = -1;
  }
  SendJoinApproved(u32(playerEntry), secondEntry);
  UpdateOpenSlots();
}

void PlatformLiveSession::SendJoinApproved(u32 entry, i32 second) {
  PlayerInfoRecord& e = m_PlayerInfos[entry];
  u8 m[JoinApprovedMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgJoinApproved);
  w.U64(JoinApprovedMsg::kLobbyId, m_LobbyId);
  w.U8(JoinApprovedMsg::kMaxPlayers, u8(m_MaxPlayers));
  w.U8(JoinApprovedMsg::kGameType, u8(m_GameType));
  w.U8(JoinApprovedMsg::kConsoleId, e.consoleId);
  w.U8(JoinApprovedMsg::kGameStyle, u8(m_GameStyle));
  w.U8(JoinApprovedMsg::kHubIndex, u8(m_HubIndex));
  // Bits 0-1 hold the number of teams, bits 2-3 the player's team, bit 4 the story flag. Two
  // teams, team 1 and story give 2 + 4 + 16 = 22, which OnJoinApproved and
  // AddPlayerFromJoinApproved take apart with the same shifts.
  w.U8(JoinApprovedMsg::kTeamsAndFlags, u8((m_NumTeams & 3) | ((e.team & 3) << 2) | ((m_StoryFlag & 1) << 4)));
  w.U8(JoinApprovedMsg::kColour0, u8(m_TeamColour[0]));
  w.U8(JoinApprovedMsg::kColour1, u8(m_TeamColour[1]));
  w.U64(JoinApprovedMsg::kWorkshopId, m_WorkshopItemId);
  w.U64(JoinApprovedMsg::kAuthorUserId, m_AuthorUserId);
  w.Utf16(JoinApprovedMsg::kPlaylistName, kPlaylistNameBytes, m_PlaylistName);
  w.Utf16(JoinApprovedMsg::kAuthorName, kNameBytes, m_AuthorName);
  w.U64(JoinApprovedMsg::kUserId, e.userId);
  w.U8(JoinApprovedMsg::kLocalIndex, u8(e.localIndex));
  w.U8(JoinApprovedMsg::kHeadFamily, e.headFamily);
  w.U8(JoinApprovedMsg::kHeadIndex, e.headIndex);
  w.U8(JoinApprovedMsg::kAchievement, e.achievementFlag);
  w.Utf16(JoinApprovedMsg::kName, kNameBytes, e.name);
  m_Log.Debug("Host copied %s from playerInfos to joinapproved %s\n", Narrow(e.name).c_str(), Narrow(e.name).c_str());
  // The joiner stores the player at this same index, so both machines mean the same player by one
  // number.
  w.U32(JoinApprovedMsg::kPlayerIndex, entry);
  u8 guestKind = e.guest ? 2 : 0;
  if (second >= 0 && second < i32(kSessionEntries)) {
    const PlayerInfoRecord& s = m_PlayerInfos[second];
    guestKind = 1;
    w.U8(JoinApprovedMsg::kSecondLocalIndex, u8(s.localIndex));
    w.U8(JoinApprovedMsg::kSecondHeadFamily, s.headFamily);
    w.U8(JoinApprovedMsg::kSecondHeadIndex, s.headIndex);
    w.U32(JoinApprovedMsg::kSecondPlayerIndex, u32(second));
    w.Utf16(JoinApprovedMsg::kSecondName, kNameBytes, s.name);
  } else {
    // Read back as an i32 this is -1, the sign for no second player.
    w.U32(JoinApprovedMsg::kSecondPlayerIndex, 0xFFFFFFFFu);
  }
  w.U8(JoinApprovedMsg::kGuestKind, guestKind);
  // The machines the joiner must reach: one player of each other machine but the host's.
  u32 peers = 0;
  // A further player's machine reached the others when it joined, so it gets no peers to ping.
  if (guestKind != 2) {
    for (const PlayerInfoRecord& o : m_PlayerInfos) {
      if ((o.state != kEntryJoining && o.state != kPlayerInSession) || o.consoleId == e.consoleId ||
          o.consoleId == m_ConsoleId || peers >= JoinApprovedMsg::kMaxPeers)
        continue;
      bool listed = false;
      for (u32 k = 0; k < peers; ++k) {
        // The addresses already written into the message serve as the list to compare with, so a
        // machine with two players is listed once.
        PacketReader pr(m, sizeof m);
        if (pr.U64(JoinApprovedMsg::kPeers + 8 * k) == o.userId) listed = true;
      }
      if (listed) continue;
      w.U64(JoinApprovedMsg::kPeers + 8 * peers, o.userId);
      ++peers;
    }
  }
  w.U8(JoinApprovedMsg::kPeerCount, u8(peers));
  // The user of the entry marked as host player is sent; this machine's own id stands in when no
  // entry has the mark.
  u64 hostUser = GetOwnUserId();
  for (const PlayerInfoRecord& o : m_PlayerInfos)
    if (o.state != kEntryFree && o.isHostPlayer) hostUser = o.userId;
  w.U64(JoinApprovedMsg::kHostUserId, hostUser);
  // Made once per entry, so an approval that is sent again carries the same ticket.
  if (!e.ticketHandle && m_Net) {
    e.ticketHandle = m_Net->GetAuthSessionTicket(e.ticket, kMaxTicketBytes, &e.ticketLength);
    m_Log.Debug("Created authentication token to send to client: len %d with checkSum %d for user %llx\n",
                i32(e.ticketLength), CheckSum(e.ticket, e.ticketLength), static_cast<unsigned long long>(e.userId));
  }
  w.U32(JoinApprovedMsg::kTicketLength, e.ticketLength);
  w.Bytes(JoinApprovedMsg::kTicket, e.ticket, e.ticketLength);
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, e.userId);
}

void PlatformLiveSession::OnJoinReject(const u8* m) {
  // The ticket is given up before the reason is looked at, so a reason not known here ends its use
  // as well.
  if (m_Net && m_OwnTicketHandle) m_Net->CancelAuthTicket(m_OwnTicketHandle);
  m_OwnTicketHandle = 0;
  m_OwnTicketLength = 0;
  const u32 reason = m[JoinRejectMsg::kReason];
  if (reason != 0 && reason != 1 && reason != 7 && reason != 8) return;
  m_JoinFailReason = reason;
  m_LocalJoinState[m[JoinRejectMsg::kLocalIndex]] = kJoinFailed;
  bool any = false;
  // The refusal of a further local player must not end the session for those already in it. The
  // way back to idle is taken only when none of this machine's players is joining or in.
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    any = any || ((e.state == kEntryJoining || e.state == kPlayerInSession) && e.userId == GetOwnUserId());
  if (!any) QueueTask(kTaskBackToIdle, 0, 0, false);
}

void PlatformLiveSession::SendJoinConfirm(u8 id, u32 playerIndex, u32 guestType, u32 guestIndex) {
  u8 m[JoinConfirmMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, id);
  w.U8(JoinConfirmMsg::kConsoleId, m_ConsoleId);
  w.U8(JoinConfirmMsg::kPlayerIndex, u8(playerIndex));
  w.U8(JoinConfirmMsg::kGuestType, u8(guestType));
  w.U8(JoinConfirmMsg::kGuestIndex, u8(guestIndex));
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, m_HostUserId);
  // The values are kept for sending the confirmation again. One that is already pending keeps its
  // counts and its player, and neither a JoinFail nor the confirmation of a further player starts
  // this.
  if (id == kMsgJoinConfirm && guestType != 2 && !m_ConfirmPending) {
    m_ConfirmPending = true;
    m_ConfirmWait = 0;
    m_ConfirmResends = 0;
    m_ConfirmPlayer = playerIndex;
    m_ConfirmGuestType = guestType;
    m_ConfirmGuestIndex = guestIndex;
  }
}

void PlatformLiveSession::AddPlayerFromJoinApproved(const u8* m, bool second) {
  PacketReader r(m, JoinApprovedMsg::kSize + 2);
  // A missing second player comes as -1, turns into 0xFFFFFFFF and fails the range check below,
  // like any other index outside the table.
  const u32 index = u32(second ? r.I32(JoinApprovedMsg::kSecondPlayerIndex) : r.I32(JoinApprovedMsg::kPlayerIndex));
  if (index >= kSessionEntries) return;
  PlayerInfoRecord& e = m_PlayerInfos[index];
  e = PlayerInfoRecord{};
  e.state = kPlayerInSession;
  e.guest = second ? 1 : 0;
  e.userId = r.U64(JoinApprovedMsg::kUserId);
  e.consoleId = r.U8(JoinApprovedMsg::kConsoleId);
  e.team = (r.U8(JoinApprovedMsg::kTeamsAndFlags) >> 2) & 3u;
  e.localIndex = r.U8(second ? JoinApprovedMsg::kSecondLocalIndex : JoinApprovedMsg::kLocalIndex);
  e.headFamily = r.U8(second ? JoinApprovedMsg::kSecondHeadFamily : JoinApprovedMsg::kHeadFamily);
  e.headIndex = r.U8(second ? JoinApprovedMsg::kSecondHeadIndex : JoinApprovedMsg::kHeadIndex);
  e.achievementFlag = r.U8(JoinApprovedMsg::kAchievement);
  r.Utf16(second ? JoinApprovedMsg::kSecondName : JoinApprovedMsg::kName, kNameBytes, e.name, kNameUnits);
  e.timeout = kNewEntryTimeout;
  // OnJoinApproved sets the slot back to kJoinApprovedMustPing when there are peers to reach, so
  // that step has to come after this one.
  if (e.localIndex >= 0 && e.localIndex < i32(kLocalSlots)) m_LocalJoinState[e.localIndex] = kJoinJoined;
  // Recording starts once per call for the main player; a second player on the same machine does
  // not start it again.
  if (!second && m_Voice) m_Voice->StartRecording(e.team);
  m_Log.Debug("Adding %s from AddPlayerFromJoinApproved() into slot %d\n", Narrow(e.name).c_str(), i32(index));
}

void PlatformLiveSession::FailJoinFromApproval(const u8* m) {
  PacketReader r(m, JoinApprovedMsg::kSize + 2);
  const bool withSecond = r.U8(JoinApprovedMsg::kGuestKind) == 1;
  const u32 second = withSecond ? u32(r.I32(JoinApprovedMsg::kSecondPlayerIndex)) : 0xFF;
  // Tells the host to free the entries it reserved; OnJoinFail clears them while they are still
  // joining.
  SendJoinConfirm(kMsgJoinFail, u32(r.I32(JoinApprovedMsg::kPlayerIndex)), withSecond ? 1 : 0, second);
  m_JoinFailReason = 1;
  m_LocalJoinState[r.U8(JoinApprovedMsg::kLocalIndex)] = kJoinFailed;
  if (withSecond) m_LocalJoinState[r.U8(JoinApprovedMsg::kSecondLocalIndex)] = kJoinFailed;
  m_SessionState = kSessionIdle;
}

void PlatformLiveSession::OnJoinApproved(const u8* m) {
  PacketReader r(m, JoinApprovedMsg::kSize + 2);
  char16_t name[kNameUnits];
  r.Utf16(JoinApprovedMsg::kName, kNameBytes, name, kNameUnits);
  m_Log.Debug("Received a Join approved for %s\n", Narrow(name).c_str());
  const u32 guestKind = r.U8(JoinApprovedMsg::kGuestKind);
  const u32 playerIndex = u32(r.I32(JoinApprovedMsg::kPlayerIndex));
  const i32 secondIndex = r.I32(JoinApprovedMsg::kSecondPlayerIndex);
  // A further player changes nothing about the session: the settings are known and the host is
  // verified, so confirming and adding him is enough.
  if (guestKind == 2) {
    SendJoinConfirm(kMsgJoinConfirm, playerIndex, 2, 0xFF);
    AddPlayerFromJoinApproved(m, false);
    return;
  }
  m_PingCount = r.U8(JoinApprovedMsg::kPeerCount);
  m_ConsoleId = r.U8(JoinApprovedMsg::kConsoleId);
  m_Log.Debug("Processing JoinApprovedMessage with %d clients to ping\n", i32(m_PingCount));
  const u8 local = r.U8(JoinApprovedMsg::kLocalIndex), secondLocal = r.U8(JoinApprovedMsg::kSecondLocalIndex);
  // The host answers a repeated request with another approval. Once the pings are under way a
  // second one must not start them anew. With no peers it runs through again and sends the
  // confirmation once more, which helps if the first was lost.
  if (m_PingCount > 0 &&
      (m_LocalJoinState[local] != kJoinRequestSent || (guestKind == 1 && m_LocalJoinState[secondLocal] != kJoinRequestSent))) {
    m_Log.Debug("Already joined, skipping join process\n");
    return;
  }
  const u32 ticketLength = r.U32(JoinApprovedMsg::kTicketLength);
  const u8* ticket = m + JoinApprovedMsg::kTicket;
  m_Log.Debug("Client received authenication token from host: len %d with checksum %u for user %llx\n",
              i32(ticketLength), CheckSum(ticket, ticketLength), static_cast<unsigned long long>(m_HostUserId));
  // The check goes both ways: the host has checked the joiner's ticket, and here the joiner checks
  // the host's.
  const u32 auth = m_Net ? m_Net->BeginAuthSession(ticket, ticketLength, m_HostUserId) : PlatformPeerNet::kAuthInvalidTicket;
  if (auth != PlatformPeerNet::kAuthOk) {
    m_Log.Debug("Failed to kick off Authorization session with return value %d\n", i32(auth));
    if (auth != PlatformPeerNet::kAuthDuplicateRequest) {
      FailJoinFromApproval(m);
      return;
    }
  }
  // With nobody to ping the join is complete. Otherwise WaitPingReplies confirms after the last
  // reply.
  if (m_PingCount == 0)
    SendJoinConfirm(kMsgJoinConfirm, playerIndex, guestKind, guestKind == 1 ? u32(secondIndex) : 0xFF);
  m_MaxPlayers = r.U8(JoinApprovedMsg::kMaxPlayers);
  m_GameType = r.U8(JoinApprovedMsg::kGameType);
  m_GameStyle = r.U8(JoinApprovedMsg::kGameStyle);
  m_HubIndex = r.U8(JoinApprovedMsg::kHubIndex);
  const u8 teams = r.U8(JoinApprovedMsg::kTeamsAndFlags);
  m_NumTeams = teams & 3u;
  m_StoryFlag = (teams >> 4) & 1u;
  m_TeamColour[0] = r.U8(JoinApprovedMsg::kColour0);
  m_TeamColour[1] = r.U8(JoinApprovedMsg::kColour1);
  m_WorkshopItemId = r.U64(JoinApprovedMsg::kWorkshopId);
  m_AuthorUserId = r.U64(JoinApprovedMsg::kAuthorUserId);
  r.Utf16(JoinApprovedMsg::kPlaylistName, kPlaylistNameBytes, m_PlaylistName, 16);
  r.Utf16(JoinApprovedMsg::kAuthorName, kNameBytes, m_AuthorName, kNameUnits);
  if (m_Owner) {
    LiveSessionSettings s;
    s.gameType = m_GameType;
    s.gameStyle = m_GameStyle;
    s.maxPlayers = m_MaxPlayers;
    s.numTeams = m_NumTeams;
    s.hubIndex = m_HubIndex;
    s.workshopItemId = m_WorkshopItemId;
    s.isStory = m_StoryFlag;
    s.authorUserId = m_AuthorUserId;
    std::memcpy(s.playlistName, m_PlaylistName, sizeof s.playlistName);
    std::memcpy(s.authorName, m_AuthorName, sizeof s.authorName);
    m_Owner->SetSessionSettings(s);
  }
  AddPlayerFromJoinApproved(m, false);
  if (guestKind == 1) AddPlayerFromJoinApproved(m, true);
  if (m_PingCount > 0) {
    // Replaces the kJoinJoined that AddPlayerFromJoinApproved has just set; PingPeers goes on only
    // from this state.
    m_LocalJoinState[local] = kJoinApprovedMustPing;
    if (guestKind == 1) m_LocalJoinState[secondLocal] = kJoinApprovedMustPing;
    for (u32 k = 0; k < 4; ++k) {
      // Unused places are set to 0 so that a reply from a peer of an earlier join finds no match.
      m_PingPeer[k] = k < m_PingCount ? r.U64(JoinApprovedMsg::kPeers + 8 * k) : 0;
      m_PingReached[k] = 0;
    }
    // The sign is kept on the way through u64: -1 becomes all ones and PingPeers casts it back to
    // -1.
    QueueTask(kTaskPingPeers, playerIndex, u64(i64(guestKind == 1 ? secondIndex : -1)), false);
  }
}

void PlatformLiveSession::PingPeers(Task* t) {
  const u32 player = u32(t->params[0]);
  const i32 second = i32(t->params[1]);
  m_Tasks->PopFront();
  auto localOf = [&](i32 entry) { return entry >= 0 && entry < i32(kSessionEntries) ? m_PlayerInfos[entry].localIndex : -1; };
  const i32 a = localOf(i32(player)), b = localOf(second);
  // The join may have failed or been started again while this task waited in the queue. Then no
  // ping goes out and no reply is waited for.
  if (a < 0 || a >= i32(kLocalSlots) || m_LocalJoinState[a] != kJoinApprovedMustPing ||
      (second >= 0 && (b < 0 || b >= i32(kLocalSlots) || m_LocalJoinState[b] != kJoinApprovedMustPing))) {
    m_Log.Debug("Join status changed during ping.  Is this an Error?\n");
    return;
  }
  m_LocalJoinState[a] = kJoinPinging;
  if (second >= 0) m_LocalJoinState[b] = kJoinPinging;
  m_JoinWaitCount = 0;
  u8 m[PingMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgPing);
  w.U8(PingMsg::kConsoleId, m_ConsoleId);
  const u32 bytes = FinishSessionMessage(m, sizeof m);
  for (u32 k = 0; k < m_PingCount && k < 4; ++k) {
    m_Log.Debug("Need to ping this client\n");
    if (bytes) SendPacket(m, bytes, m_PingPeer[k]);
  }
  QueueTask(kTaskWaitPingReplies, player, u64(i64(second)), true);
}

void PlatformLiveSession::WaitPingReplies(Task* t) {
  const u32 player = u32(t->params[0]);
  const i32 second = i32(t->params[1]);
  bool all = true;
  for (u32 k = 0; k < m_PingCount && k < 4; ++k) all = all && m_PingReached[k];
  if (!all) {
    // As in RetryJoinRequest, the first kResendInterval calls just wait.
    if (++m_JoinWaitCount <= kResendInterval) return;
    m_JoinWaitCount = 0;
    if (++m_JoinSendCount > kMaxResends) {
      m_Tasks->PopFront();
      // The host still holds the entries as joining; this message lets it free them for others.
      SendJoinConfirm(kMsgJoinFail, player, second >= 0 ? 1 : 0, second >= 0 ? u32(second) : 0xFF);
      m_JoinFailReason = 3;
      for (u32& s : m_LocalJoinState) s = kJoinFailed;
      m_SessionState = kSessionIdle;
      return;
    }
    m_Log.Debug("resending ping to this client\n");
    u8 m[PingMsg::kSize + 2] = {};
    PacketWriter w(m, sizeof m);
    w.U8(kMsgIdField, kMsgPing);
    w.U8(PingMsg::kConsoleId, m_ConsoleId);
    const u32 bytes = FinishSessionMessage(m, sizeof m);
    // Peers that have replied are left out of the new round.
    for (u32 k = 0; k < m_PingCount && k < 4; ++k)
      if (!m_PingReached[k] && bytes) SendPacket(m, bytes, m_PingPeer[k]);
    return;
  }
  m_Tasks->PopFront();
  m_Log.Debug("Sending JoinConfirm\n");
  // Sent only now, because the host announces a player to the others on his confirmation, and by
  // then he has to be able to reach them.
  SendJoinConfirm(kMsgJoinConfirm, player, second >= 0 ? 1 : 0, second >= 0 ? u32(second) : 0xFF);
  for (i32 entry : {i32(player), second}) {
    if (entry < 0 || entry >= i32(kSessionEntries)) continue;
    PlayerInfoRecord& e = m_PlayerInfos[entry];
    e.state = kPlayerInSession;
    if (e.localIndex >= 0 && e.localIndex < i32(kLocalSlots)) m_LocalJoinState[e.localIndex] = kJoinJoined;
  }
  if (m_Voice && player < kSessionEntries) m_Voice->StartRecording(m_PlayerInfos[player].team);
}

// Answered without a look at the player table: the pinging machine is a newcomer that the host
// announces only after its confirmation, so it may have no entry here yet.
void PlatformLiveSession::OnPing(u64 sender) {
  u8 m[PingMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgPingReply);
  w.U8(PingMsg::kConsoleId, m_ConsoleId);
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, sender);
}

// Unused places hold 0, so a sender of 0 must not count as a match.
void PlatformLiveSession::OnPingReply(u64 sender) {
  for (u32 k = 0; k < 4; ++k)
    if (m_PingPeer[k] != 0 && m_PingPeer[k] == sender) m_PingReached[k] = 1;
}

void PlatformLiveSession::ProcessJoinConfirmMessage(const u8* m, u64) {
  m_Log.Debug("Got a JoinConfirmMessage\n");
  const u32 console = m[JoinConfirmMsg::kConsoleId];
  const u32 player = m[JoinConfirmMsg::kPlayerIndex];
  const u32 guestType = m[JoinConfirmMsg::kGuestType];
  const u32 guest = m[JoinConfirmMsg::kGuestIndex];
  PlayerInfoRecord& e = m_PlayerInfos[player];
  // An entry may have been given to another machine since the approval. Comparing the console ids
  // keeps a late confirmation from admitting the wrong player.
  if (e.consoleId != console || (guestType == 1 && (guest >= kSessionEntries || m_PlayerInfos[guest].consoleId != console))) {
    m_Log.Debug(
        "Received a JoinConfirm with consoleId's that didn't match! JoinConfirm->consoleId %d playerInfo.consoleId "
        "%d\n",
        i32(console), i32(e.consoleId));
    return;
  }
  // A repeated confirmation finds the player in the session and changes no state, but the player
  // infos below go out again.
  if (e.state == kEntryJoining) {
    m_Log.Debug("ProcessJoinConfirmMessage setting player %d to kPlayerInSession\n", i32(player));
    e.state = kPlayerInSession;
    e.timeout = kNewEntryTimeout;
    if (m_Voice) m_Voice->AddRemoteTalker(e.userId, e.team, e.name);
  }
  if (guestType == 1 && m_PlayerInfos[guest].state == kEntryJoining) {
    m_Log.Debug("ProcessJoinConfirmMessage setting player %d to kPlayerInSession\n", i32(guest));
    m_PlayerInfos[guest].state = kPlayerInSession;
    m_PlayerInfos[guest].timeout = kNewEntryTimeout;
  }
  // The other machines learn of the newcomers, and the newcomers of everybody else.
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& o = m_PlayerInfos[i];
    // The first argument of SendPlayerInfo is the entry that is told, the second the one it is
    // told about. Guests are skipped because one message per machine is enough, and the host's own
    // machine needs none.
    if (o.state != kPlayerInSession || o.guest || o.consoleId == console || o.consoleId == m_ConsoleId) continue;
    SendPlayerInfo(i, player);
    if (guestType == 1) SendPlayerInfo(i, guest);
  }
  // The machine of a further player knows everybody already. A new one is told about guests and
  // the host's players too, as each entry takes its own message.
  if (guestType != 2) {
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& o = m_PlayerInfos[i];
      if (o.state == kPlayerInSession && o.consoleId != console) SendPlayerInfo(player, i);
    }
  }
}

void PlatformLiveSession::OnJoinFail(const u8* m, u64) {
  const u32 console = m[JoinConfirmMsg::kConsoleId];
  const u32 player = m[JoinConfirmMsg::kPlayerIndex];
  const bool withSecond = m[JoinConfirmMsg::kGuestType] == 1;
  const u32 guest = m[JoinConfirmMsg::kGuestIndex];
  if (m_PlayerInfos[player].consoleId != console ||
      (withSecond && (guest >= kSessionEntries || m_PlayerInfos[guest].consoleId != console))) {
    m_Log.Debug("Received a JoinFail with consoleId's that didn't match!\n");
    return;
  }
  // Only entries still joining are cleared, so a late failure message cannot remove a player who
  // is in the session.
  if (m_PlayerInfos[player].state == kEntryJoining) m_PlayerInfos[player] = PlayerInfoRecord{};
  if (withSecond && m_PlayerInfos[guest].state == kEntryJoining) m_PlayerInfos[guest] = PlayerInfoRecord{};
}

u32 PlatformLiveSession::AddLocalPlayer(u32 slot, u32 headFamily, u32 headIndex, u8 achievementFlag) {
  // A slot must be back at kJoinNone: one that is joining, joined or still marked as failed is
  // refused with 1.
  if (slot >= kLocalSlots || m_LocalJoinState[slot] != kJoinNone) return 1;
  ClearDroppedLocal(slot);
  i32 team = 0;
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.userId == GetOwnUserId()) {
      team = i32(e.team);
      break;
    }
  u32 inTeam = 0;
  for (const PlayerInfoRecord& e : m_PlayerInfos) inTeam += e.state == kPlayerInSession && e.team == u32(team);
  // Tested before the host is asked, so a full team fails at once with reason 0, the one the host
  // gives for no room.
  if (inTeam >= m_MaxPlayers) {
    m_JoinFailReason = 0;
    m_LocalJoinState[slot] = kJoinFailed;
    return 1;
  }
  m_LocalJoinState[slot] = kJoinStarted;
  m_ConsoleDropped[slot] = 0;
  // The host needs no handshake with itself: it takes a free entry, picks the team and tells the
  // others directly.
  if (m_ImDaHost) {
    i32 free = -1;
    for (u32 i = 0; i < kSessionEntries && free < 0; ++i)
      if (m_PlayerInfos[i].state == kEntryFree) free = i32(i);
    const i32 assigned = free >= 0 ? AssignTeam(GetOwnUserId(), 1, -1) : -1;
    if (free < 0 || assigned < 0) {
      m_JoinFailReason = 0;
      m_LocalJoinState[slot] = kJoinFailed;
      return 1;
    }
    LiveSessionPlayer p;
    p.headFamily = u8(headFamily);
    p.headIndex = u8(headIndex);
    p.achievement = achievementFlag;
    FillEntry(m_PlayerInfos[free], slot, p, true, false);
    // Set after FillEntry, so the team that AssignTeam chose is the one that counts.
    m_PlayerInfos[free].team = u32(assigned);
    m_LocalJoinState[slot] = kJoinJoined;
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& o = m_PlayerInfos[i];
      // One message per other machine, sent to its main player.
      if (o.state == kPlayerInSession && !o.guest && o.consoleId != m_ConsoleId) SendPlayerInfo(i, u32(free));
    }
    UpdateOpenSlots();
    return 0;
  }
  auto* params = new JoinParams();
  if (!params) {
    m_JoinFailReason = 2;
    m_LocalJoinState[slot] = kJoinFailed;
    return 1;
  }
  params->kind = 2;
  params->localIndex = i8(slot);
  params->secondLocalIndex = -1;
  params->preferredColour = -1;
  params->headFamily = headFamily;
  params->headIndex = headIndex;
  params->achievementFlag = 0;
  // The machine is in the lobby already, so the wait for entering it is left out and the request
  // is queued directly.
  QueueTask(kTaskSendJoinRequest, reinterpret_cast<u64>(params), 0, false);
  return 0;
}

void PlatformLiveSession::OnValidateAuthTicketResponse(u64 userId, u32 response) {
  // Nothing is left to do: the player was let in when BeginAuthSession took the ticket. This later
  // verdict can only put him out again.
  if (response == PlatformPeerNet::kAuthResponseOk) {
    m_Log.Debug("OnValidateAuthTicketResponse says it's okay to let 0x%llx in the game\n",
                static_cast<unsigned long long>(userId));
    return;
  }
  m_Log.Debug("OnValidateAuthTicketResponse says it's NOT okay to let 0x%llx in the game with response %d\n",
              static_cast<unsigned long long>(userId), i32(response));
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& e = m_PlayerInfos[i];
    // The loop runs to the end because one user may hold several entries, and with his ticket
    // refused each one that is joining or in the session has to go.
    if ((e.state == kEntryJoining || e.state == kPlayerInSession) && e.userId == userId) DropPlayer(i, 4);
  }
  // A joiner whose host fails the check leaves the session altogether.
  if (!m_ImDaHost && userId == m_HostUserId) EndLiveSession(3);
}
