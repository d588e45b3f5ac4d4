// Players once they hold an entry: the host's descriptions of entries (PlayerInfo), departures and
// drops, time-outs, the start of the game and the end of the session, and the leave tasks.
#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Core/Platform/Services/PlatformVoice.h"
#include "Online/PlatformLiveSession.h"

namespace {
// The session's end reason when the host's first player is dropped for this reason.
u32 EndReasonForDrop(u32 reason) {
  // LeaveLiveSessionRemote uses this on a client. A host that left with reason 0 ends the session
  // with 1, and a host that timed out with reason 3 ends it with 3.
  switch (reason) {
    case 0:
    case 2: return 1;
    case 1:
    case 3:
    case 4: return 3;
    default: return reason;
  }
}
}  // namespace

void PlatformLiveSession::SendPlayerInfo(u32 to, u32 about) {
  if (to >= kSessionEntries || about >= kSessionEntries) return;
  m_Log.Debug("Sending PlayerInfo %d\n", i32(about));
  const PlayerInfoRecord& e = m_PlayerInfos[about];
  u8 m[PlayerInfoMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgPlayerInfo);
  w.U64(PlayerInfoMsg::kUserId, e.userId);
  w.U8(PlayerInfoMsg::kPlayerIndex, u8(about));
  w.U8(PlayerInfoMsg::kConsoleId, e.consoleId);
  w.U8(PlayerInfoMsg::kLocalIndex, u8(e.localIndex));
  // Four fields share the byte: head family in bits 0-3, team in 4-5, achievement flag in 6, host
  // flag in 7. Family 3, team 1 and the host flag give 3 | 16 | 128 = 147.
  // ProcessPlayerInfoMessage packs and unpacks the same layout, so both must change together.
  w.U8(PlayerInfoMsg::kFlags,
       u8((e.headFamily & 0x0F) | ((e.team & 3) << 4) | ((e.achievementFlag & 1) << 6) | ((e.isHostPlayer & 1) << 7)));
  w.U8(PlayerInfoMsg::kHead, u8((e.headIndex & 0x3F) | ((e.guest & 1) << 6)));
  w.Utf16(PlayerInfoMsg::kName, kNameBytes, e.name);
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, m_PlayerInfos[to].userId);
}

// The same message id is a question on the host and an answer on a client. The host looks up the
// player and fills in the rest; a client stores the description in its own list.
void PlatformLiveSession::ProcessPlayerInfoMessage(u8* m, u64 sender) {
  m_Log.Debug("Got a ProcessPlayerInfoMessage\n");
  PacketReader r(m, PlayerInfoMsg::kSize + 2);
  const u64 user = r.U64(PlayerInfoMsg::kUserId);
  const u32 local = r.U8(PlayerInfoMsg::kLocalIndex);
  if (m_ImDaHost) {
    // A client asks about a player it does not know.
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& e = m_PlayerInfos[i];
      if (e.state != kPlayerInSession || e.userId != user || e.localIndex != i32(local)) continue;
      // The reply is written over the received question, whose user id and local index already
      // match this entry.
      PacketWriter w(m, PlayerInfoMsg::kSize + 2);
      w.U8(PlayerInfoMsg::kPlayerIndex, u8(i));
      w.U8(PlayerInfoMsg::kConsoleId, e.consoleId);
      w.U8(PlayerInfoMsg::kFlags, u8((e.headFamily & 0x0F) | ((e.team & 3) << 4) | ((e.achievementFlag & 1) << 6) |
                                     ((e.isHostPlayer & 1) << 7)));
      w.U8(PlayerInfoMsg::kHead, u8((e.headIndex & 0x3F) | ((e.guest & 1) << 6)));
      w.Utf16(PlayerInfoMsg::kName, kNameBytes, e.name);
      SendPacket(m, PlayerInfoMsg::kSize + 2, sender);
      return;
    }
    m_Log.Debug("    Hmmmm... client is requesting info on a player that I don't have....\n");
    return;
  }
  // The host's index is used as it is, so that an entry has the same number on both machines; drop
  // messages refer to players by that number.
  const u32 index = r.U8(PlayerInfoMsg::kPlayerIndex);
  PlayerInfoRecord& e = m_PlayerInfos[index];
  // These checks only write to the log. In each case the host's description replaces the entry
  // below, which also brings a dropping player back.
  if (e.state == kEntryDropping) {
    m_Log.Debug("    ProcessPlayerInfoMessage for a player that is dropping or has errors!\n");
  } else if (e.state == kPlayerInSession) {
    if (e.userId != user || e.localIndex != i32(local))
      m_Log.Debug("    ProcessPlayerInfoMessage for a player that has been replaced?\n");
    else
      m_Log.Debug("    Adding player who was already in session. playerInfoID = %d\n", i32(index));
  }
  m_Log.Debug("    Client: Adding player in playerInfoId %d\n", i32(index));
  m_ConfirmPending = false;  // the host has this machine's confirmation
  const u8 flags = r.U8(PlayerInfoMsg::kFlags), head = r.U8(PlayerInfoMsg::kHead);
  e.state = kPlayerInSession;
  e.userId = user;
  e.localIndex = i32(local);
  e.consoleId = r.U8(PlayerInfoMsg::kConsoleId);
  e.team = (flags >> 4) & 3u;
  e.headFamily = flags & 0x0F;
  e.headIndex = head & 0x3F;
  e.guest = (head >> 6) & 1u;
  e.isHostPlayer = (flags >> 7) & 1u;
  e.achievementFlag = (flags >> 6) & 1u;
  r.Utf16(PlayerInfoMsg::kName, kNameBytes, e.name, kNameUnits);
  e.lobbyButtonState = 0;
  e.timeout = kNewEntryTimeout;
  e.droppingCount = 0;
  e.joiningAge = 0;
  // Guests get no talker of their own; LeaveLiveSessionRemote skips them in the same way.
  if (m_Voice && !e.guest) m_Voice->AddRemoteTalker(e.userId, e.team, e.name);
}

// Announces the drop and marks the entry as dropping, but does not queue the leave task, which is
// left to the caller. A client tells only the host, and the host tells the other machines.
void PlatformLiveSession::SendDropPlayer(u32 entry, u32 reason) {
  if (entry >= kSessionEntries) return;
  PlayerInfoRecord& e = m_PlayerInfos[entry];
  u8 m[DropPlayerMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgDropPlayer);
  w.U64(DropPlayerMsg::kUserId, e.userId);
  w.U8(DropPlayerMsg::kPlayerIndex, u8(entry));
  w.U8(DropPlayerMsg::kConsoleId, e.consoleId);
  w.U8(DropPlayerMsg::kLocalIndex, u8(e.localIndex));
  w.U8(DropPlayerMsg::kReason, u8(reason));
  const u32 bytes = FinishSessionMessage(m, sizeof m);
  if (!m_ImDaHost) {
    m_Log.Debug("Client sending DropPlayer %d\n", i32(entry));
    if (bytes) SendPacket(m, bytes, m_HostUserId);
  } else {
    // The entry's state changes only after this loop, so a remote first player who is dropped
    // while in session also gets the message.
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& to = m_PlayerInfos[i];
      if (to.state != kPlayerInSession || to.consoleId == m_ConsoleId || to.guest) continue;
      m_Log.Debug("Host sending DropPlayer %d\n", i32(i));
      if (bytes) SendPacket(m, bytes, to.userId);
    }
  }
  e.droppingCount = 0;
  e.state = kEntryDropping;
}

void PlatformLiveSession::DropPlayer(u32 entry, u32 reason) {
  if (entry >= kSessionEntries) return;
  PlayerInfoRecord& e = m_PlayerInfos[entry];
  if (m_ImDaHost && e.consoleId != m_ConsoleId && !e.guest) {
    // The rest of that machine goes first.
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& o = m_PlayerInfos[i];
      if (i != entry && o.consoleId == e.consoleId && (o.state == kEntryJoining || o.state == kPlayerInSession))
        DropPlayer(i, reason);
    }
  }
  m_Log.Debug("DropPlayer called: m_PlayerInfos[%d].state = %d\n", i32(entry), i32(e.state));
  // This test has to come before SendDropPlayer, which itself sets kEntryDropping; placed after
  // it, the function would return without queuing the leave task. It also keeps a repeated drop
  // from queuing a second one.
  if (e.state == kEntryDropping) return;
  if (m_ImDaHost && (m_SessionState == kSessionLobby || m_SessionState == kSessionRunning)) {
    m_Log.Debug("Host echoing out drop player message to all clients\n");
    SendDropPlayer(entry, reason);
  }
  m_Log.Debug("DropPlayer on player %d called with reason = %d\n", i32(entry), i32(reason));
  const bool local = e.consoleId == m_ConsoleId;
  // Reason 2 for one of this machine's players is remembered by local slot; the range check keeps
  // a localIndex without a valid slot from writing outside the array.
  if (local && reason == 2 && e.localIndex >= 0 && e.localIndex < i32(kLocalSlots)) m_ConsoleDropped[e.localIndex] = 1;
  if (e.state == kEntryFree) {
    e = PlayerInfoRecord{};
    return;
  }
  // The entry is only marked, not emptied, because the leave functions still read its user id,
  // guest flag and ticket handle.
  e.state = kEntryDropping;
  e.droppingCount = 0;
  if (!local) {
    m_Log.Debug("Queuing LEAVE_LIVE_SESSION_REMOTE id = %d\n", i32(entry));
    QueueTask(kTaskLeaveRemote, entry, reason, false);
  } else {
    m_Log.Debug("Queuing LEAVE_LIVE_SESSION_LOCAL id = %d\n", i32(entry));
    QueueTask(kTaskLeaveLocal, entry, reason, false);
  }
}

void PlatformLiveSession::ProcessDropPlayerMessage(const u8* m) {
  PacketReader r(m, DropPlayerMsg::kSize + 2);
  const u32 reason = r.U8(DropPlayerMsg::kReason);
  m_Log.Debug("Got a MsgDropPlayer  reason %d\n", i32(reason));
  const u32 index = r.U8(DropPlayerMsg::kPlayerIndex);
  const PlayerInfoRecord& e = m_PlayerInfos[index];
  // The index alone is not enough, because the entry may have been given to someone else
  // meanwhile. Console, user id and local index must match too, so a late message for a former
  // player leaves the new one in place.
  if (e.state != kEntryFree && e.consoleId == r.U8(DropPlayerMsg::kConsoleId) &&
      e.userId == r.U64(DropPlayerMsg::kUserId) && e.localIndex == i32(r.U8(DropPlayerMsg::kLocalIndex))) {
    m_Log.Debug("ProcessDropPlayerMessage successfully found playerInfo[%d] to drop\n", i32(index));
    DropPlayer(index, reason);
  }
}

void PlatformLiveSession::DropConsole(u32 entry) {
  if (entry >= kSessionEntries || m_PlayerInfos[entry].state == kEntryFree) return;
  const u8 console = m_PlayerInfos[entry].consoleId;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    const PlayerInfoRecord& o = m_PlayerInfos[i];
    if (o.consoleId == console && (o.state == kEntryJoining || o.state == kPlayerInSession)) DropPlayer(i, 2);
  }
}

// Works in up to three passes: the entries with this local index, then guests carrying the same
// name as its non-guest player, and, if the host's player is leaving, this machine's other
// entries.
void PlatformLiveSession::LeaveLiveSession(u32 localIndex) {
  m_Log.Debug("LeaveLiveSession called\n");
  bool hostFirst = false, first = false;
  const char16_t* firstName = nullptr;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    PlayerInfoRecord& e = m_PlayerInfos[i];
    if (e.state == kEntryFree || e.consoleId != m_ConsoleId || e.localIndex != i32(localIndex)) continue;
    SendDropPlayer(i, 0);
    if (m_SessionState >= kSessionLobby) QueueTask(kTaskLeaveLocal, i, 0, false);
    if (e.isHostPlayer) hostFirst = true;
    if (!e.guest) {
      first = true;
      // This points into the entry and is not a copy, so the entry must keep its name until the
      // guests are compared below.
      firstName = e.name;
    }
  }
  if (localIndex < kLocalSlots) m_LocalJoinState[localIndex] = kJoinNone;
  if (first && firstName) {
    // The guests who came with the first player.
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& e = m_PlayerInfos[i];
      if (e.state == kEntryFree || e.consoleId != m_ConsoleId || !e.guest) continue;
      bool same = true;
      // Compares up to 12 characters and stops at the end of the first player's name, whose
      // terminator is compared as well: "Ann" matches "Ann" but not "Anna", where the last letter
      // meets the terminator.
      for (u32 c = 0; c < 12 && same; ++c) {
        same = e.name[c] == firstName[c];
        if (!firstName[c]) break;
      }
      if (same) SendDropPlayer(i, 0);
    }
  }
  if (hostFirst) {
    for (u32 i = 0; i < kSessionEntries; ++i) {
      const PlayerInfoRecord& e = m_PlayerInfos[i];
      if (e.state == kEntryFree || e.consoleId != m_ConsoleId || e.localIndex == i32(localIndex)) continue;
      SendDropPlayer(i, 0);
      if (m_SessionState >= kSessionRunning) QueueTask(kTaskLeaveLocal, i, 0, false);
    }
  }
}

void PlatformLiveSession::SendEndSession(u32 reason) {
  u8 m[EndSessionMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgEndSession);
  w.U32(EndSessionMsg::kReason, reason == 0 ? 1 : reason);
  const u32 bytes = FinishSessionMessage(m, sizeof m);
  for (const PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.consoleId != m_ConsoleId && bytes) SendPacket(m, bytes, e.userId);
}

void PlatformLiveSession::EndLiveSession(u32 reason) {
  m_Log.Debug("EndLiveSession() called reason %d\n", i32(reason));
  // The first reason wins: later calls return here and leave m_EndReason and the queued tasks
  // alone.
  if (m_SessionState >= kSessionEnding) {
    m_Log.Debug("EndLiveSession() but the session is already ending m_SessionState = %d\n", i32(m_SessionState));
    return;
  }
  // This must run before the loop, because SendEndSession reaches only entries in session and the
  // loop marks them as dropping.
  if (m_ImDaHost && m_SessionState == kSessionRunning) SendEndSession(reason);
  m_EndReason = reason;
  m_SessionState = kSessionEnding;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    PlayerInfoRecord& e = m_PlayerInfos[i];
    if (e.state != kPlayerInSession) continue;
    if (e.consoleId == m_ConsoleId) {
      SendDropPlayer(i, reason);
      QueueTask(kTaskLeaveLocal, i, reason, false);
      m_Log.Debug("EndLiveSession queuing LEAVE_LIVE_SESSION_LOCAL id = %d\n", i32(i));
    } else {
      if (m_ImDaHost) SendDropPlayer(i, reason);
      QueueTask(kTaskLeaveRemote, i, reason, false);
      m_Log.Debug("EndLiveSession queuing LEAVE_LIVE_SESSION_REMOTE id = %d\n", i32(i));
    }
    // Needed for remote entries on a client, where SendDropPlayer has not run to set the state.
    e.state = kEntryDropping;
  }
  QueueTask(kTaskBackToIdle, 0, 0, false);
}

void PlatformLiveSession::OnEndSession(const u8* m) {
  PacketReader r(m, EndSessionMsg::kSize + 2);
  const u32 reason = r.U32(EndSessionMsg::kReason);
  // The owner is told of each end message, even one that EndLiveSession then ignores because the
  // session is already ending.
  if (m_Owner) m_Owner->NotifyGameEnd(reason);
  EndLiveSession(reason);
}

void PlatformLiveSession::SendStartGame(u32 entry) {
  u8 m[StartGameMsg::kSize + 2] = {};
  PacketWriter w(m, sizeof m);
  w.U8(kMsgIdField, kMsgStartGame);
  w.U8(StartGameMsg::kColour0, u8(m_TeamColour[0]));
  w.U8(StartGameMsg::kColour1, u8(m_TeamColour[1]));
  if (const u32 bytes = FinishSessionMessage(m, sizeof m)) SendPacket(m, bytes, m_PlayerInfos[entry].userId);
}

void PlatformLiveSession::StartGame() {
  m_SessionState = kSessionRunning;
  for (u32 i = 0; i < kSessionEntries; ++i) {
    PlayerInfoRecord& e = m_PlayerInfos[i];
    if (e.state != kPlayerInSession) continue;
    if (e.consoleId != m_ConsoleId && !e.guest) SendStartGame(i);
    // Each player in session starts the game with the full kAliveTimeout, whatever was left from
    // the lobby.
    e.timeout = kAliveTimeout;
  }
}

void PlatformLiveSession::OnStartGame(const u8* m) {
  if (m_ImDaHost) {
    m_Log.Debug("Host received a StartGameMessage, this shouldn't happen\n");
    return;
  }
  m_TeamColour[0] = m[StartGameMsg::kColour0];
  m_TeamColour[1] = m[StartGameMsg::kColour1];
  // A lobby listing may already have moved this client to running; the colours are still taken,
  // but state and time-outs are left alone.
  if (m_SessionState == kSessionLobby) {
    m_SessionState = kSessionRunning;
    for (PlayerInfoRecord& e : m_PlayerInfos)
      if (e.state == kPlayerInSession) e.timeout = kAliveTimeout;
  }
}

void PlatformLiveSession::UpdateTimeouts() {
  if (m_SessionState == kSessionLobby || m_SessionState == kSessionRunning) {
    for (u32 i = 0; i < kSessionEntries; ++i) {
      PlayerInfoRecord& e = m_PlayerInfos[i];
      // Guests and this machine's players leave with their machine; they never time out.
      if (e.state != kPlayerInSession || e.consoleId == m_ConsoleId || e.guest) continue;
      // The time-out counts calls of this function, not seconds. A value of 2 falls to 1 and 0 in
      // two calls and the third drops the player; DropPlayer marks the entry, so that happens
      // once.
      if (e.timeout == 0) {
        m_Log.Debug("Player %d timed out... DROPPING!!!\n", i32(i));
        DropPlayer(i, 3);
      } else {
        --e.timeout;
      }
    }
  }
  if (m_ImDaHost) {
    for (PlayerInfoRecord& e : m_PlayerInfos) {
      if (e.state != kEntryJoining) continue;
      // An expired reservation is emptied at once, with no drop message or leave task. Lobby
      // messages from the joiner set the age back to 0.
      if (++e.joiningAge > kJoiningLimit) e = PlayerInfoRecord{};
    }
  }
  // A joiner whose confirmation may have been lost sends it again.
  if (m_ConfirmPending && !m_ImDaHost && m_SessionState <= kSessionRunning) {
    if (++m_ConfirmWait > kConfirmResendInterval) {
      m_ConfirmWait = 0;
      // The counter is tested before it is raised, so starting from 0 it allows exactly
      // kMaxConfirmResends repeats, and the next expiry gives up. A PlayerInfo message or a host
      // listing of this machine's player ends the repeats earlier.
      if (m_ConfirmResends++ < kMaxConfirmResends) {
        m_Log.Debug("Sending JoinConfirm again\n");
        SendJoinConfirm(kMsgJoinConfirm, m_ConfirmPlayer, m_ConfirmGuestType, m_ConfirmGuestIndex);
      } else {
        m_ConfirmPending = false;
      }
    }
  }
}

void PlatformLiveSession::KeepAlive(u32 consoleId, u32 localIndex) {
  if (m_SessionState != kSessionLobby && m_SessionState != kSessionRunning) return;
  for (PlayerInfoRecord& e : m_PlayerInfos)
    if (e.state == kPlayerInSession && e.consoleId == consoleId && e.localIndex == i32(localIndex))
      e.timeout = kAliveTimeout;
}

void PlatformLiveSession::LeaveLiveSessionLocal(u32 entry, u32) {
  if (entry >= kSessionEntries) return;
  PlayerInfoRecord& e = m_PlayerInfos[entry];
  // Removing a guest must not take the whole machine out of the lobby.
  if (!e.guest) {
    if (m_Net) m_Net->LeaveLobby(m_LobbyId);
    m_Log.Debug("Local player leaving the lobby\n");
  }
  if (e.localIndex >= 0 && e.localIndex < i32(kLocalSlots)) m_LocalJoinState[e.localIndex] = kJoinNone;
  m_Log.Debug("LeaveLiveSessionLocal_internal called on player %d)\n", i32(entry));
  if (m_Voice) m_Voice->StopRecording();
  e = PlayerInfoRecord{};
}

void PlatformLiveSession::LeaveLiveSessionRemote(u32 entry, u32 reason) {
  if (entry >= kSessionEntries) return;
  PlayerInfoRecord& e = m_PlayerInfos[entry];
  if (e.consoleId != m_ConsoleId) {
    if (!m_ImDaHost) {
      // A client ends authentication only with the host. m_HostLeft keeps that fact after the
      // entry is emptied, and the end of the function uses it to end the session.
      if (e.isHostPlayer) {
        m_Log.Debug("Client calling EndAuthSession on host %d\n", i32(entry));
        if (m_Net) m_Net->EndAuthSession(e.userId);
        m_HostLeft = true;
      }
    } else {
      m_Log.Debug("Host calling EndAuthSession on client %d\n", i32(entry));
      if (m_Net) {
        m_Net->EndAuthSession(e.userId);
        m_Net->CancelAuthTicket(e.ticketHandle);
      }
      e.ticketHandle = 0;
    }
    // The machine's talker goes with its first player, so that its voice slot is free for the
    // next machine to join: a long session sees more machines come and go than there are slots.
    if (m_Voice && !e.guest && e.userId != 0) m_Voice->DropRemoteUser(e.userId);
  }
  e = PlayerInfoRecord{};
  m_Log.Debug("LeaveLiveSessionRemote_internal m_SessionState = %d m_ImDaHost %d\n", i32(m_SessionState),
              i32(m_ImDaHost));
  // While the session is ending the entries are all being removed, so the open slots are not
  // updated and no second end is started.
  if (m_SessionState >= kSessionEnding) return;
  if (m_ImDaHost) UpdateOpenSlots();
  else if (m_HostLeft) EndLiveSession(EndReasonForDrop(reason));
}
