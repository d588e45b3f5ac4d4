// The lobby state between the machines: the host's list of players with their teams, lobby button
// states and the two team colours, each client's own players and colour requests; team changes
// (moves and swaps) and the colour steps that keep the two teams' colours apart.
#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Online/PlatformLiveSession.h"

namespace {
// Button states 2 and 3 double as team requests; ChangeTeam also looks for them in the stored
// records to find a swap partner.
constexpr u32 kAskTeam0 = 2;
constexpr u32 kAskTeam1 = 3;
// A client passes over the first nine host listings of an entry it is dropping and asks on the
// tenth; the count restarts at zero with each drop.
constexpr u32 kDroppingListings = 10;
}  // namespace

// One message layout serves both directions. The host sends the cursor, the team colours and the
// players in session; a client sends its colour requests in the colour bytes and only its own
// machine's players.
void PlatformLiveSession::SendLobbyButtons(u64 userId) {
  u8 m[kSessionReceiveBuffer] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgLobbyButtons);
  w.U8(LobbyButtonsMsg::kState, u8(m_SessionState));
  u32 records = 0;
  auto record = [&](const PlayerInfoRecord& e) {
    const u32 at = LobbyButtonsMsg::kRecords + records * LobbyButtonsMsg::kRecordBytes;
    w.U64(at + LobbyButtonsMsg::kRecordUserId, e.userId);
    w.U32(at + LobbyButtonsMsg::kRecordButtonState, e.lobbyButtonState);
    w.U8(at + LobbyButtonsMsg::kRecordLocalIndex, u8(e.localIndex));
    w.U8(at + LobbyButtonsMsg::kRecordTeam, u8(e.team));
    ++records;
  };
  if (m_ImDaHost) {
    w.U8(LobbyButtonsMsg::kCursor, u8(m_LobbyCursor));
    w.U8(LobbyButtonsMsg::kColour0, u8(m_TeamColour[0]));
    w.U8(LobbyButtonsMsg::kColour1, u8(m_TeamColour[1]));
    for (const PlayerInfoRecord& e : m_PlayerInfos)
      if (e.state == kPlayerInSession && records < kMaxLobbyRecords) record(e);
  } else {
    w.U8(LobbyButtonsMsg::kCursor, 0);
    w.U8(LobbyButtonsMsg::kColour0, u8(m_ColourRequest[0]));
    w.U8(LobbyButtonsMsg::kColour1, u8(m_ColourRequest[1]));
    // A request is cleared once it is copied, so one press steps the colour once and is not
    // repeated by the next message.
    m_ColourRequest[0] = m_ColourRequest[1] = 0;
    for (const PlayerInfoRecord& e : m_PlayerInfos)
      if (e.state == kPlayerInSession && e.consoleId == m_ConsoleId && records < kMaxLobbyRecords) record(e);
  }
  // Written last because the record count is known only now. Bit 0 marks the host and the bits
  // above hold the count: a host with 3 records writes 1 | 6 = 7, and the receiver gets 7 >> 1 =
  // 3.
  w.U8(LobbyButtonsMsg::kFlags, u8((m_ImDaHost ? 1 : 0) | (records << 1)));
  const u32 bytes = FinishSessionMessage(m, sizeof m);
  if (bytes && SendPacket(m, bytes, userId) == 0) return;
  if (!m_ImDaHost) {
    EndLiveSession(3);
    return;
  }
  // SendDropPlayer marks each matching entry as dropping, so the loop in BroadcastLobbyState does
  // not try this user again through a later entry.
  for (u32 i = 0; i < kSessionEntries; ++i) {
    if (m_PlayerInfos[i].state != kPlayerInSession || m_PlayerInfos[i].userId != userId) continue;
    SendDropPlayer(i, 1);
    if (m_SessionState < kSessionRunning) QueueTask(kTaskLeaveRemote, i, 1, false);
  }
}

void PlatformLiveSession::BroadcastLobbyState() {
  if (m_SessionState != kSessionLobby && m_SessionState != kSessionRunning) return;
  if (!m_ImDaHost) {
    SendLobbyButtons(m_HostUserId);
    return;
  }
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& e = m_PlayerInfos[i];
    if (e.state == kPlayerInSession && e.consoleId != m_ConsoleId) SendLobbyButtons(e.userId);
  }
}

void PlatformLiveSession::OnLobbyButtons(const u8* m, u64 sender) {
  PacketReader r(m, kSessionReceiveBuffer);
  const u32 records = r.U8(LobbyButtonsMsg::kFlags) >> 1;
  if (!m_ImDaHost) {
    m_LobbyCursor = r.U8(LobbyButtonsMsg::kCursor);
    m_TeamColour[0] = r.U8(LobbyButtonsMsg::kColour0);
    m_TeamColour[1] = r.U8(LobbyButtonsMsg::kColour1);
    bool seen[kSessionEntries] = {};
    for (u32 k = 0; k < records; ++k) {
      const u32 at = LobbyButtonsMsg::kRecords + k * LobbyButtonsMsg::kRecordBytes;
      const u64 user = r.U64(at + LobbyButtonsMsg::kRecordUserId);
      const u32 state = r.U32(at + LobbyButtonsMsg::kRecordButtonState);
      const u32 local = r.U8(at + LobbyButtonsMsg::kRecordLocalIndex);
      const u32 team = r.U8(at + LobbyButtonsMsg::kRecordTeam);
      i32 found = -1;
      for (u32 i = 0; i < kSessionEntries && found < 0; ++i) {
        const PlayerInfoRecord& e = m_PlayerInfos[i];
        if (e.state != kEntryFree && e.userId == user && e.localIndex == i32(local)) found = i32(i);
      }
      if (found >= 0 && m_PlayerInfos[found].state == kEntryDropping) {
        // A player who is leaving here but still listed there: after a few listings it is asked for.
        if (++m_PlayerInfos[found].droppingCount >= kDroppingListings) found = -1;
        else continue;
      }
      // The request is a PlayerInfo message with only the user id and local index filled in; the
      // host completes it and sends it back.
      if (found < 0) {
        u8 ask[PlayerInfoMsg::kSize + 2] = {};
        PacketWriter w(ask, sizeof ask);
        w.U8(kMsgIdField, kMsgPlayerInfo);
        w.U64(PlayerInfoMsg::kUserId, user);
        w.U8(PlayerInfoMsg::kLocalIndex, u8(local));
        if (const u32 bytes = FinishSessionMessage(ask, sizeof ask)) SendPacket(ask, bytes, m_HostUserId);
        continue;
      }
      seen[found] = true;
      PlayerInfoRecord& e = m_PlayerInfos[found];
      if (e.consoleId == m_ConsoleId) {
        m_ConfirmPending = false;  // the host lists this machine's player
        // The host decides the team. A changed team answers the player's request, so the button
        // state is cleared; otherwise it would go out again and ask for another move.
        if (e.team != team) {
          e.team = team;
          e.lobbyButtonState = 0;
        }
      } else {
        e.lobbyButtonState = state;
        e.team = team;
        e.timeout = kAliveTimeout;
      }
    }
    for (u32 i = 0; i < kSessionEntries; ++i)
      if (m_PlayerInfos[i].state == kPlayerInSession && !seen[i])
        m_Log.Debug("LobbyButtonMsg - We have a player the host does not have\n");
    // The state byte takes a client from the lobby into the running game even if the StartGame
    // message has not arrived.
    if (r.U8(LobbyButtonsMsg::kState) == kSessionRunning) {
      if (m_SessionState == kSessionLobby) m_SessionState = kSessionRunning;
      else if (m_SessionState != kSessionRunning) m_Log.Debug("HEY! Host started but I haven't even created my Session\n");
    }
    return;
  }
  // On the host: a client's own players and colour requests.
  bool changed = false;
  for (u32 team = 0; team < 2; ++team) {
    const u32 request = r.U8(team == 0 ? LobbyButtonsMsg::kColour0 : LobbyButtonsMsg::kColour1);
    if (request == 1) NextTeamColour(team, kWireColourCount);
    if (request == 2) PrevTeamColour(team, kWireColourCount);
    changed = changed || request == 1 || request == 2;
  }
  i32 wanted = -1;
  for (u32 k = 0; k < records; ++k) {
    const u32 at = LobbyButtonsMsg::kRecords + k * LobbyButtonsMsg::kRecordBytes;
    const u64 user = r.U64(at + LobbyButtonsMsg::kRecordUserId);
    const u32 state = r.U32(at + LobbyButtonsMsg::kRecordButtonState);
    const u32 local = r.U8(at + LobbyButtonsMsg::kRecordLocalIndex);
    bool found = false;
    for (PlayerInfoRecord& e : m_PlayerInfos) {
      if (e.state == kEntryFree || e.userId != user || e.localIndex != i32(local)) continue;
      e.lobbyButtonState = state;
      e.timeout = kAliveTimeout;
      // A joiner still pinging the others is alive: its reservation does not age out meanwhile.
      if (e.state == kEntryJoining) e.joiningAge = 0;
      found = true;
      break;
    }
    if (!found) m_Log.Debug("ImDaHost, and a client sent a LobbyButtonMessage, but he's not in the game!!!!\n");
    if (state == kAskTeam0) wanted = 0;
    if (state == kAskTeam1) wanted = 1;
  }
  // The record count serves as the number of places needed. The broadcast after a move also
  // carries any new colours, so no second one is sent.
  if (wanted >= 0 && records > 0 && ChangeTeam(u32(wanted), records, sender)) {
    BroadcastLobbyState();
    return;
  }
  if (changed) BroadcastLobbyState();
}

void PlatformLiveSession::RequestTeam(u32 team) {
  u32 count = 0;
  for (const PlayerInfoRecord& e : m_PlayerInfos) count += e.state != kEntryFree && e.consoleId == m_ConsoleId;
  if (ChangeTeam(team, count, GetOwnUserId())) BroadcastLobbyState();
}

// Moves directly if the wanted team has room for count players, otherwise swaps with one machine
// whose player asks for the opposite move. A refusal returns false and changes nothing.
bool PlatformLiveSession::ChangeTeam(u32 team, u32 count, u64 userId) {
  if (m_SessionState != kSessionLobby || team > 1) return false;
  // Joining and dropping entries still occupy a place. The signed result lets the room of an
  // overfull team go negative instead of wrapping.
  auto used = [&](u32 t) {
    i32 n = 0;
    for (const PlayerInfoRecord& e : m_PlayerInfos) n += e.state != kEntryFree && e.team == t;
    return n;
  };
  const i32 room = i32(m_MaxPlayers) - used(team);
  auto move = [&](u64 who, u32 to) {
    for (PlayerInfoRecord& e : m_PlayerInfos)
      if (e.state != kEntryFree && e.userId == who) {
        e.team = to;
        e.lobbyButtonState = 0;
      }
  };
  if (i32(count) <= room) {
    move(userId, team);
    UpdateOpenSlots();
    return true;
  }
  // A partner in the wanted team that asks for the other one.
  const u32 other = 1 - team;
  const u32 asksOther = team == 0 ? kAskTeam1 : kAskTeam0;
  const i32 otherRoom = i32(m_MaxPlayers) - used(other);
  for (const PlayerInfoRecord& partner : m_PlayerInfos) {
    if (partner.state == kEntryFree || partner.team != team || partner.lobbyButtonState != asksOther) continue;
    i32 p = 0;
    for (const PlayerInfoRecord& e : m_PlayerInfos) p += e.state != kEntryFree && e.consoleId == partner.consoleId;
    // Both teams must fit after the swap, each gaining the places the other side gives up. With 4
    // places per team, both full and count = 1, a partner machine with p = 1 passes both tests, 1
    // <= 0 + 1. With p = 2 the first test fails, 2 <= 0 + 1, and the search goes on.
    if (p <= otherRoom + i32(count) && i32(count) <= room + p) {
      const u8 partnerConsole = partner.consoleId;
      for (PlayerInfoRecord& e : m_PlayerInfos)
        if (e.state != kEntryFree && e.consoleId == partnerConsole) {
          e.team = other;
          e.lobbyButtonState = 0;
        }
      move(userId, team);
      UpdateOpenSlots();
      return true;
    }
  }
  return false;
}

// On a client this only notes the request for the next lobby message; the host does the step. With
// n = 8 and colours 3 and 4, team 0 steps to 4 and clashes: if team 1 has players, team 0 goes on
// to 5, otherwise team 1 moves back to 3. The colours can only differ if n is at least 2.
void PlatformLiveSession::NextTeamColour(u32 team, u32 n) {
  if (team > 1 || n == 0) return;
  if (!m_ImDaHost) {
    m_ColourRequest[team] = 1;
    return;
  }
  const u32 other = 1 - team;
  m_TeamColour[team] = (m_TeamColour[team] + 1) % n;
  while (m_TeamColour[0] == m_TeamColour[1]) {
    if (CountTeamPlayers(other) > 0) {
      m_TeamColour[team] = (m_TeamColour[team] + 1) % n;
    } else {
      PrevTeamColour(other, n);
      break;
    }
  }
}

void PlatformLiveSession::PrevTeamColour(u32 team, u32 n) {
  if (team > 1 || n == 0) return;
  if (!m_ImDaHost) {
    m_ColourRequest[team] = 2;
    return;
  }
  const u32 other = 1 - team;
  // Adding n before subtracting keeps the unsigned value from wrapping: with n = 8, colour 0
  // becomes 7.
  m_TeamColour[team] = (m_TeamColour[team] + n - 1) % n;
  while (m_TeamColour[0] == m_TeamColour[1]) {
    // If the other team has players, or both teams are empty, this team steps on past the clash.
    // If only this team has players, the empty one moves forward out of its way: from 5 and 4,
    // team 0 steps back to 4 and empty team 1 goes to 5.
    if (CountTeamPlayers(other) > 0) {
      m_TeamColour[team] = (m_TeamColour[team] + n - 1) % n;
    } else if (CountTeamPlayers(team) == 0) {
      PrevTeamColour(team, n);
      break;
    } else {
      m_TeamColour[other] = (m_TeamColour[other] + 1) % n;
    }
  }
}
