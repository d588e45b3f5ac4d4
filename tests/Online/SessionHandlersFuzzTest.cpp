// A bounded fuzz run of the session's message handlers (not only the framing): a host and two
// clients on 127.0.0.1, in their lobby or in a running game, are handed messages of every id with
// plausible and mutated fields (indexes, machine ids, user ids, kinds, counts, states, lengths), as if
// sent by the host, a member, the receiver itself or a stranger, with the sessions' frames run between
// them. Whatever comes, no handler reads or writes outside its data (the address sanitizer build
// checks), every entry keeps indexes the session can use, the host never starts its game on a
// message, and a client starts only on its host's word. CAPERWICK_FUZZ_ITERATIONS runs it longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Core/PacketReader.h"
#include "LiveSessionTestSupport.h"

namespace {

using S = PlatformLiveSession;

u32 Iterations() {
  if (const char* v = std::getenv("CAPERWICK_FUZZ_ITERATIONS")) return u32(std::strtoul(v, nullptr, 10));
  return 6000;
}

class SessionHandlersFuzz : public LiveSessionTest {
 protected:
  // The host and two clients joined; the game started when asked.
  void Build(bool running) {
    m_Instances.clear();
    m_Config.portBase = TestPortBase();
    m_Host = Add(0x1000, u"Host");
    m_A = Add(0x2000, u"Ann");
    m_B = Add(0x3000, u"Bob");
    Host(m_Host, ArenaSetup(3));
    ASSERT_TRUE(Join(m_A, m_Host->session->GetLobbyId(), ArenaSetup(3)));
    ASSERT_TRUE(Join(m_B, m_Host->session->GetLobbyId(), ArenaSetup(3)));
    ASSERT_TRUE(Until([&] { return InSession(m_Host) == 3 && Consistent(); }));
    m_Running = running;
    if (running) {
      m_Host->session->StartGame();
      ASSERT_TRUE(Until([&] {
        return m_A->session->GetSessionState() == S::kSessionRunning &&
               m_B->session->GetSessionState() == S::kSessionRunning;
      }));
    }
  }
  bool Broken() const {
    for (const SessionInstance* i : {m_Host, m_A, m_B}) {
      const u32 state = i->session->GetSessionState();
      if (state != S::kSessionLobby && state != S::kSessionRunning) return true;
    }
    return false;
  }

  u8 Index(std::mt19937& rng) { return u8(rng() % 8 < 6 ? rng() % 4 : rng() % 256); }
  u64 User(std::mt19937& rng) {
    static const u64 users[] = {0x1000, 0x2000, 0x3000, 0x4444, 0};
    return users[rng() % 5];
  }

  // A message of the id, most fields plausible for this session, some anything.
  std::vector<u8> Message(u8 id, std::mt19937& rng) {
    std::vector<u8> m(kSessionReceiveBuffer, 0);
    for (u8& b : m) b = (rng() % 4 == 0) ? u8(rng()) : 0;
    PacketWriter w(m.data(), u32(m.size()));
    w.U8(kMsgIdField, id);
    switch (id) {
      case kMsgJoinRequest:
        w.U64(JoinRequestMsg::kUserId, User(rng));
        w.U8(JoinRequestMsg::kLocalIndex, Index(rng));
        w.U8(JoinRequestMsg::kSecondLocalIndex, Index(rng));
        w.U8(JoinRequestMsg::kKind, u8(rng() % 4));
        w.U8(JoinRequestMsg::kColour, u8(rng() % 11) - 1);
        w.U32(JoinRequestMsg::kTicketLength, rng() % 3 == 0 ? rng() % 600 : PlatformPeerNet::kTicketSize);
        break;
      case kMsgJoinReject:
        w.U8(JoinRejectMsg::kReason, u8(rng() % 10));
        w.U8(JoinRejectMsg::kLocalIndex, Index(rng));
        w.U8(JoinRejectMsg::kKind, u8(rng() % 4));
        break;
      case kMsgJoinApproved:
        w.U8(JoinApprovedMsg::kConsoleId, Index(rng));
        w.U8(JoinApprovedMsg::kPeerCount, u8(rng() % 4));
        w.U8(JoinApprovedMsg::kGuestKind, u8(rng() % 4));
        w.U8(JoinApprovedMsg::kLocalIndex, Index(rng));
        w.U8(JoinApprovedMsg::kSecondLocalIndex, Index(rng));
        w.U32(JoinApprovedMsg::kPlayerIndex, Index(rng));
        w.U32(JoinApprovedMsg::kSecondPlayerIndex, rng() % 3 == 0 ? 0xFFFFFFFFu : Index(rng));
        w.U64(JoinApprovedMsg::kUserId, User(rng));
        w.U64(JoinApprovedMsg::kPeers, User(rng));
        w.U64(JoinApprovedMsg::kPeers + 8, User(rng));
        w.U32(JoinApprovedMsg::kTicketLength, rng() % 600);
        break;
      case kMsgJoinConfirm:
      case kMsgJoinFail:
        w.U8(JoinConfirmMsg::kConsoleId, Index(rng));
        w.U8(JoinConfirmMsg::kPlayerIndex, Index(rng));
        w.U8(JoinConfirmMsg::kGuestType, u8(rng() % 4));
        w.U8(JoinConfirmMsg::kGuestIndex, rng() % 3 == 0 ? 0xFF : Index(rng));
        break;
      case kMsgPlayerInfo:
      case kMsgDropPlayer:
        w.U64(PlayerInfoMsg::kUserId, User(rng));
        w.U8(PlayerInfoMsg::kPlayerIndex, Index(rng));
        w.U8(PlayerInfoMsg::kConsoleId, Index(rng));
        w.U8(PlayerInfoMsg::kLocalIndex, Index(rng));
        if (id == kMsgDropPlayer) w.U8(DropPlayerMsg::kReason, u8(rng() % 9));
        break;
      case kMsgEndSession: w.U32(EndSessionMsg::kReason, rng() % 9); break;
      case kMsgStartGame:
        w.U8(StartGameMsg::kColour0, u8(rng() % 12));
        w.U8(StartGameMsg::kColour1, u8(rng() % 12));
        break;
      case kMsgLobbyButtons: {
        const u32 records = rng() % 6;
        w.U8(LobbyButtonsMsg::kFlags, u8((rng() & 1) | (records << 1)));
        w.U8(LobbyButtonsMsg::kState, u8(rng() % 5));
        for (u32 k = 0; k < records && k < 5; ++k) {
          const u32 at = LobbyButtonsMsg::kRecords + k * LobbyButtonsMsg::kRecordBytes;
          w.U64(at + LobbyButtonsMsg::kRecordUserId, User(rng));
          w.U32(at + LobbyButtonsMsg::kRecordButtonState, rng() % 5);
          w.U8(at + LobbyButtonsMsg::kRecordLocalIndex, Index(rng));
          w.U8(at + LobbyButtonsMsg::kRecordTeam, u8(rng() % 3));
        }
        break;
      }
      case kMsgFaceRequest:
      case kMsgFaceChunk:
        w.U8(FaceRequestMsg::kConsoleId, Index(rng));
        w.U8(FaceRequestMsg::kLocalIndex, Index(rng));
        if (id == kMsgFaceChunk) w.U8(FaceChunkMsg::kChunk, u8(rng() % 70));
        break;
      case kMsgVoiceData: w.U16(VoiceDataMsg::kLength, u16(rng() % 1100)); break;
      case kMsgGamePacket: {
        const u32 length = rng() % 1300;
        w.U16(GamePacketMsg::kLength, u16(length));
        w.U16(GamePacketMsg::kUncompressed, u16(rng() % 2 ? length : rng() % 5000));
        break;
      }
      default: break;
    }
    const u32 bytes = FinishSessionMessage(m.data(), u32(m.size()));
    m.resize(bytes ? bytes : 1 + rng() % 40);
    // Now and then the framing itself is wrong: cut, lengthened or with another size field.
    switch (rng() % 10) {
      case 0:
        if (m.size() > 1) m.resize(rng() % m.size());
        break;
      case 1: m.resize(std::min<size_t>(m.size() + 1 + rng() % 8, kSessionReceiveBuffer), u8(rng())); break;
      case 2:
        if (m.size() > 2) m[rng() % 2] = u8(rng());
        break;
      default: break;
    }
    return m;
  }

  // The sessions' state is one they can go on from.
  void ExpectSane(const char* after) {
    for (const SessionInstance* inst : {m_Host, m_A, m_B}) {
      const S& s = *inst->session;
      ASSERT_LE(s.GetSessionState(), u32(S::kSessionEnding)) << after;
      for (u32 e = 0; e < kSessionEntries; ++e) {
        const PlayerInfoRecord& r = s.GetEntry(e);
        ASSERT_LE(r.state, u32(S::kEntryDropping)) << after;
        if (r.state == S::kEntryFree) continue;
        ASSERT_LT(u32(r.localIndex), kLocalSlots) << after << " entry " << e;
        ASSERT_LT(r.team, 4u) << after;
      }
      for (u32 slot = 0; slot < kLocalSlots; ++slot) ASSERT_LE(s.GetLocalJoinState(slot), u32(S::kJoinJoined)) << after;
      ASSERT_LT(s.GetTeamColor(0), i32(kWireColourCount)) << after;
      ASSERT_LT(s.GetTeamColor(1), i32(kWireColourCount)) << after;
    }
    // In the lobby, nothing a machine sends starts the host's game.
    if (!m_Running) { ASSERT_NE(m_Host->session->GetSessionState(), u32(S::kSessionRunning)) << after; }
  }

  SessionInstance* m_Host = nullptr;
  SessionInstance* m_A = nullptr;
  SessionInstance* m_B = nullptr;
  bool m_Running = false;
};

TEST_F(SessionHandlersFuzz, NoMessageBreaksASessionInTheLobbyOrInAGame) {
  std::mt19937 rng(2024);
  const u32 iterations = Iterations();
  u32 builds = 0;
  for (u32 i = 0; i < iterations; ++i) {
    if (i == 0 || Broken()) {
      Build(rng() % 2 == 0);
      if (HasFatalFailure()) return;
      ++builds;
    }
    SessionInstance* to = std::vector<SessionInstance*>{m_Host, m_A, m_B}[rng() % 3];
    const u8 id = u8(rng() % 20 < 19 ? rng() % kSessionMessageCount : rng() % 256);
    // Mostly a member of the session, now and then the host (whose word counts) or a stranger.
    static const u64 senders[] = {0x2000, 0x3000, 0x2000, 0x3000, 0x1000, 0x4444};
    const u64 sender = senders[rng() % 6];
    const std::vector<u8> m = Message(id, rng);
    to->session->DispatchPacket(m.data(), u32(m.size()), sender);
    if (i % 16 == 0) Step();
    char after[64];
    std::snprintf(after, sizeof after, "message %u (id %u from %llx)", i, id, static_cast<unsigned long long>(sender));
    ExpectSane(after);
    if (HasFatalFailure()) return;
    // What the game takes out of the ring is within the sizes it asks for.
    u8 payload[GamePacketBatch::kReadBufferSize];
    u32 length = sizeof payload, uncompressed = 0;
    while (to->session->ReadGamePacket(payload, &length, &uncompressed) != 4) {
      ASSERT_LE(length, sizeof payload);
      length = sizeof payload;
    }
  }
  RecordProperty("builds", int(builds));
}

}  // namespace
