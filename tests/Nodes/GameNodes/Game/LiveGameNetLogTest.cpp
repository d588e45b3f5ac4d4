// A member that sends malformed game records and session messages over and over: the host drops
// every one, and its log says so once for each kind and then counts them (a summary line every five
// seconds), so that a thousand of each grow the log by a few lines, not by a line each.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/PacketReader.h"
#include "LiveGameTestSupport.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "TestEnv.h"

namespace {

// A record of `length` bytes: the head (length, kind 0, type) and the object id, the rest zero.
std::vector<u8> RawRecord(u8 type, u32 id, u32 length) {
  std::vector<u8> r(length, 0);
  NetMsgHeader head;
  head.Set(length, 0, type);
  std::memcpy(r.data(), &head, sizeof head);
  std::memcpy(r.data() + 4, &id, sizeof id);
  return r;
}

TEST_F(LiveGameMatch, AMemberSendingMalformedRecordsAThousandTimesGrowsTheHostsLogByAFewLines) {
  StartMatch(1);
  if (HasFatalFailure()) return;
  LiveGameNode* host = m_Machines[0].Game();
  PlatformLiveSession* member = m_Machines[1].node->GetSession();
  const u8 memberPeer = m_Machines[1].node->GetLocalPeerIndex();
  const u8 hostPeer = m_Machines[0].node->GetLocalPeerIndex();
  ASSERT_NE(memberPeer, hostPeer);
  const u32 objectsBefore = CountPlayers(host);

  // Each kind of refusal, with the line it is logged with.
  struct Kind {
    std::vector<u8> record;
    const char* line;
  };
  const u32 own = MakeNetObjectId(200, memberPeer);
  const std::vector<Kind> kinds = {
      {RawRecord(189, MakeNetObjectId(3, hostPeer), 8), "may not send it"},         // another machine's object
      {RawRecord(kTurretNodeType, own, 8), "for an object of type 9 was refused"},  // a mechanism, cut short
      {RawRecord(kBoatNodeType, own + 0x100, 8), "was refused"},                    // an object link's, cut short
      {RawRecord(kBoomerangNodeType, own + 0x200, 8), "for a projectile of type 16 was refused"},
      {RawRecord(kAISawbladeNodeType, own + 0x300, 8), "for a creature of type 41 was refused"},
      // A whole projectile record under a serial past the last one.
      {RawRecord(kBoomerangNodeType, MakeNetObjectId(0, memberPeer) | (kNetSerialCount << 8), projectile::kRecordSize),
       "has no valid serial"},
  };
  // A session message the host takes from the member and finds nothing to do with: the member asks
  // to drop a player of the host's entry.
  u8 drop[DropPlayerMsg::kSize + 2] = {};
  drop[kMsgIdField] = kMsgDropPlayer;
  PacketWriter w(drop, sizeof drop);
  w.U64(DropPlayerMsg::kUserId, m_Machines[1].net->GetUserId());
  w.U8(DropPlayerMsg::kPlayerIndex, 0);
  w.U8(DropPlayerMsg::kConsoleId, memberPeer);
  const u32 dropBytes = FinishSessionMessage(drop, sizeof drop);
  ASSERT_NE(dropBytes, 0u);

  LogCapture log;
  GamePacketBatch batch;
  constexpr u32 kTimes = 1000, kPerFrame = 20;
  for (u32 sent = 0; sent < kTimes; sent += kPerFrame) {
    batch.Reset();
    for (u32 n = 0; n < kPerFrame; ++n)
      for (const Kind& k : kinds) {
        std::vector<u8> copy = k.record;
        batch.Queue(copy.data(), u32(copy.size()), member);
      }
    batch.Flush(member);
    for (u32 n = 0; n < kPerFrame; ++n)
      ASSERT_TRUE(m_Machines[1].net->SendP2PPacket(m_Machines[0].net->GetUserId(), drop, dropBytes));
    Frames(1);
  }
  // Past the summaries' interval, so that the counts are written.
  Frames(u32(2 * NetLogLimiter::kSummaryMs / TestNetClock::kFrameMs));

  u64 bytes = 0;
  std::string shown;
  for (const std::string& line : log.Lines()) {
    bytes += line.size();
    shown += line;
  }
  for (const Kind& k : kinds) EXPECT_NE(shown.find(k.line), std::string::npos) << k.line << " was never logged";
  EXPECT_NE(shown.find("Got a MsgDropPlayer"), std::string::npos);
  EXPECT_NE(shown.find("more lines like"), std::string::npos) << "the refusals are counted";
  std::printf("the host's log grew by %llu bytes in %zu lines for %u of each of %zu kinds\n",
              static_cast<unsigned long long>(bytes), log.Lines().size(), kTimes, kinds.size() + 1);
  EXPECT_LT(bytes, 4096u) << shown;

  // Nothing of it stayed: no copies were made, and the game plays on with the member.
  EXPECT_EQ(CountPlayers(host), objectsBefore);
  EXPECT_EQ(host->FindObjectById(own), nullptr);
  EXPECT_EQ(m_Machines[0].node->CountRemotePlayers(), 1u);
  const u32 hostPlayer = host->GetPlayerNode(0)->NetId();
  host->AddTeamScore(hostPlayer, 2);
  LiveGameNode* client = m_Machines[1].Game();
  EXPECT_TRUE(Run([&] {
    return client->GetTeamScores()[0] == host->GetTeamScores()[0] &&
           client->GetTeamScores()[1] == host->GetTeamScores()[1];
  }));
}

}  // namespace
