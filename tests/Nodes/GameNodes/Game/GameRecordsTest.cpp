// The online game's records and its receive loop, fed forged and damaged batches: the walk over a
// batch stops at a record length that is too small or runs past the end, every record is copied by
// its kind's own size (a results record by its checked count), a record from a machine that may not
// send it changes nothing, and the host's results record holds at most four humans.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Nodes/GameNodes/Game/GameRecords.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/GamePackets.h"
#include "TestEnv.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

std::vector<u8> Record(u32 length, u32 kind, u8 type, u8 sequence, u32 id, u32 room = 0) {
  std::vector<u8> r(std::max<u32>(std::max<u32>(length, 8), room), 0);
  const u16 lk = u16((length & 0xFFF) | (kind << 12));
  r[0] = u8(lk);
  r[1] = u8(lk >> 8);
  r[2] = type;
  r[3] = sequence;
  std::memcpy(&r[4], &id, 4);
  return r;
}

// Records one after the other, each padded to 4 bytes.
std::vector<u8> Batch(const std::vector<std::vector<u8>>& records) {
  std::vector<u8> out;
  for (const auto& r : records) {
    out.insert(out.end(), r.begin(), r.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

template <typename T>
std::vector<u8> Bytes(const T& record, u32 length = sizeof(T)) {
  std::vector<u8> out(length);
  std::memcpy(out.data(), &record, std::min<u32>(length, sizeof(T)));
  return out;
}

TEST(GameRecordWalk, StopsAtALengthBelowEightOrPastTheEnd) {
  struct Case {
    const char* what;
    std::vector<std::vector<u8>> records;
    u32 cut;  // bytes taken off the end of the batch
    std::vector<u32> seen;  // lengths of the records the walk hands out
  };
  const Case cases[] = {
      {"lengths 13 and 28: the second starts at 16", {Record(13, 0, 9, 0, 1), Record(28, 0, 9, 0, 2)}, 0, {13, 28}},
      {"a length of 0 ends the walk", {Record(12, 0, 9, 0, 1), Record(0, 0, 9, 0, 2), Record(12, 0, 9, 0, 3)}, 0, {12}},
      {"a length of 7 ends the walk", {Record(7, 0, 9, 0, 1), Record(12, 0, 9, 0, 2)}, 0, {}},
      {"a record past the end is not handed out", {Record(12, 0, 9, 0, 1), Record(40, 0, 9, 0, 2)}, 4, {12}},
      {"fewer than 8 bytes left", {Record(12, 0, 9, 0, 1), Record(8, 0, 9, 0, 2)}, 2, {12}},
  };
  for (const Case& c : cases) {
    std::vector<u8> batch = Batch(c.records);
    const u32 size = u32(batch.size()) - c.cut;
    u32 offset = 0, length = 0;
    const u8* record = nullptr;
    std::vector<u32> seen;
    std::vector<u32> starts;
    while (NextGameRecord(batch.data(), size, &offset, &record, &length)) {
      seen.push_back(length);
      starts.push_back(u32(record - batch.data()));
      ASSERT_LT(seen.size(), 10u) << c.what;
    }
    EXPECT_EQ(seen, c.seen) << c.what;
    if (seen.size() == 2) { EXPECT_EQ(starts[1], 16u) << c.what; }
  }
}

TEST(GameRecordRead, EachKindIsCopiedByItsOwnSizeOnly) {
  // Too short for its kind: nothing is read.
  GameStateRecord state;
  state.m_LevelState = 77;
  std::vector<u8> shortState = Record(27, kGameStateRecord, 0, 1, 5);
  EXPECT_FALSE(ReadGameState(shortState.data(), 27, &state));
  EXPECT_EQ(state.m_LevelState, 77);
  TradeSlotRecord slots;
  EXPECT_FALSE(ReadTradeSlots(Record(23, 2, 0, 1, 5).data(), 23, &slots));
  LevelInfoRecord info;
  EXPECT_FALSE(ReadLevelInfo(Record(67, 3, 0, 1, 5).data(), 67, &info));
  GameSignalRecord signal;
  EXPECT_FALSE(ReadGameSignal(Record(11, 6, 0, 1, 5).data(), 11, &signal));

  // A results record: its count is checked against the room and against its length.
  struct Case {
    u32 count, length;
    bool read;
  };
  const Case cases[] = {{0, 20, true}, {3, 56, true}, {4, 68, true}, {4, 67, false}, {3, 55, false},
                        {5, 200, false}, {8, 116, false}, {15, 200, false}};
  for (const Case& c : cases) {
    std::vector<u8> r = Record(c.length, kResultsRecord, 0, 1, 5, 200);
    r[19] = u8(c.count << 4);
    for (u32 i = 20; i < r.size(); ++i) r[i] = 0xAB;
    ResultsRecord out;
    EXPECT_EQ(ReadResults(r.data(), c.length, &out), c.read) << c.count << " entries in " << c.length;
    if (!c.read) continue;
    EXPECT_EQ(out.Count(), c.count);
    // Entries past the count stay clear.
    for (u32 i = c.count; i < ResultsRecord::kMaxEntries; ++i) EXPECT_EQ(out.m_Entries[i].m_PlayerId, 0xFFFFFFFFu);
  }
}

TEST(GameRecordRead, NamesStayInsideTheirRecord) {
  char name[kMaxRecordName + 1];
  // A 250-character quip goes as 199 characters in a 208-byte record.
  std::string longName(250, 'q');
  u8 record[16 + kMaxRecordName];
  const u32 length = WriteQuipRecord(longName.c_str(), record);
  EXPECT_EQ(length, 208u);
  EXPECT_EQ(record[0] | ((record[1] & 0x0F) << 8), 208);
  EXPECT_EQ(record[1] >> 4, i32(kQuipRecord));
  ASSERT_TRUE(ReadQuipName(record, length, name));
  EXPECT_EQ(std::string(name), std::string(199, 'q'));
  // A forged name with no terminator ends with its record.
  std::vector<u8> forged = Record(12, kQuipRecord, 0, 0, 0, 64);
  std::memset(&forged[8], 'x', 56);
  ASSERT_TRUE(ReadQuipName(forged.data(), 12, name));
  EXPECT_EQ(std::string(name), "xxxx");
  EXPECT_FALSE(ReadQuipName(forged.data(), 8, name));
  // The level clip: the layer byte, the name, zeros to the end.
  const u32 clip = WriteLevelClipRecord(1, "open", record);
  EXPECT_EQ(clip, 17u);
  u8 layer = 9;
  ASSERT_TRUE(ReadLevelClip(record, clip, &layer, name));
  EXPECT_EQ(layer, 1);
  EXPECT_EQ(std::string(name), "open");
  for (u32 i = 13; i < clip; ++i) EXPECT_EQ(record[i], 0);
}

TEST(GameRecordRead, TradeRecordsComeBackAsWrittenAndDamagedOnesAreRefused) {
  ItemTradeHalf half;
  half.user = 0xB0B;
  half.other = 0xA11CE;
  half.halfId = 9;
  half.waitMs = 3500;
  half.give = {{41, 25, 50000}, {42, 1, 50130 + 7}};
  half.get = {{7, 1, 0}};
  half.owned[0] = 0x5;
  half.owned[5] = 1ull << 63;
  half.gems = 30;
  half.yarn = 2;
  const std::vector<u8> record = WriteTradeHalfRecord(half, 0x0301);
  ASSERT_EQ(record.size(), kTradeHalfHeadSize + 3 * kTradeHalfEntrySize);
  ItemTradeHalf read;
  u32 trader = 0;
  ASSERT_TRUE(ReadTradeHalfRecord(record.data(), u32(record.size()), &read, &trader));
  EXPECT_EQ(trader, 0x0301u);
  EXPECT_EQ(read.user, half.user);
  EXPECT_EQ(read.other, half.other);
  EXPECT_EQ(read.halfId, 9u);
  EXPECT_EQ(read.waitMs, 3500u);
  EXPECT_EQ(read.owned[5], half.owned[5]);
  EXPECT_EQ(read.gems, 30u);
  ASSERT_EQ(read.give.size(), 2u);
  EXPECT_EQ(read.give[1].defindex, 50130u + 7);
  EXPECT_EQ(read.give[0].count, 25u);
  ASSERT_EQ(read.get.size(), 1u);
  EXPECT_EQ(read.get[0].id, 7u);

  // Damage: a list count off, none given, more entries than the layout holds, a length that does
  // not fit the counts, bytes missing, a count of none, a definition that is no item's.
  struct Case {
    const char* what;
    std::function<void(std::vector<u8>&)> damage;
  };
  const Case cases[] = {
      {"one more entry claimed", [](std::vector<u8>& r) { r[32] = 3; }},
      {"nothing given", [](std::vector<u8>& r) { r[32] = 0; }},
      {"forty entries got", [](std::vector<u8>& r) { r[33] = 40; }},
      {"a longer length", [](std::vector<u8>& r) { r.resize(r.size() + 4); r[0] = u8(r.size()); r[1] = u8((r.size() >> 8) | (7 << 4)); }},
      {"bytes missing", [](std::vector<u8>& r) { r.resize(r.size() - 1); }},
      {"a count of none", [](std::vector<u8>& r) { r[kTradeHalfHeadSize + 8] = r[kTradeHalfHeadSize + 9] = 0; }},
      {"no item's definition", [](std::vector<u8>& r) { r[kTradeHalfHeadSize + 11] = 0x7F; }},
      {"a definition in the list got", [](std::vector<u8>& r) { r[kTradeHalfHeadSize + 2 * 12 + 10] = 1; }},
      {"another kind", [](std::vector<u8>& r) { r[1] = u8((r[1] & 0x0F) | (6 << 4)); }},
  };
  for (const Case& c : cases) {
    std::vector<u8> damaged = record;
    c.damage(damaged);
    ItemTradeHalf out;
    out.halfId = 123;
    EXPECT_FALSE(ReadTradeHalfRecord(damaged.data(), u32(damaged.size()), &out, &trader)) << c.what;
    EXPECT_EQ(out.halfId, 123u) << c.what;
  }
  // A half with more different items than a record holds is not written.
  ItemTradeHalf large = half;
  for (u64 id = 100; large.give.size() <= ItemTradeHalf::kMaxEntries; ++id) large.give.push_back({id, 1, 50000});
  EXPECT_TRUE(WriteTradeHalfRecord(large, 1).empty());

  ItemTradeDecision decision;
  decision.user = 0xB0B;
  decision.halfId = 9;
  decision.done = true;
  decision.receive = {{0, 1, 50130 + 7}, {0, 25, 50000}};
  const std::vector<u8> answer = WriteTradeDecisionRecord(decision, 0x100);
  ASSERT_EQ(answer.size(), kTradeDecisionHeadSize + 2 * kTradeDecisionEntrySize);
  ItemTradeDecision got;
  ASSERT_TRUE(ReadTradeDecisionRecord(answer.data(), u32(answer.size()), &got));
  EXPECT_TRUE(got.done);
  EXPECT_EQ(got.user, 0xB0Bu);
  ASSERT_EQ(got.receive.size(), 2u);
  EXPECT_EQ(got.receive[1].count, 25u);
  EXPECT_EQ(got.receive[0].defindex, 50130u + 7);
  for (auto damage : std::initializer_list<std::function<void(std::vector<u8>&)>>{
           [](std::vector<u8>& r) { r[20] = 2; }, [](std::vector<u8>& r) { r[22] = 3; },
           [](std::vector<u8>& r) { r[22] = 40; }, [](std::vector<u8>& r) { r.resize(r.size() - 2); },
           [](std::vector<u8>& r) { r[kTradeDecisionHeadSize + 1] = 0x40; }}) {
    std::vector<u8> damaged = answer;
    damage(damaged);
    EXPECT_FALSE(ReadTradeDecisionRecord(damaged.data(), u32(damaged.size()), &got));
  }
}

TEST(GameRecordSenders, GameAndMapRecordsOnlyFromTheHostObjectsOnlyFromTheirOwner) {
  struct Case {
    u8 type;
    u32 kind;
    u32 id;
    u8 peer;
    bool fromHost, allowed;
  };
  const Case cases[] = {
      {kGameRecordType, 0, 0x100, 0, true, true},   {kGameRecordType, 0, 0x101, 1, false, false},
      {kMapNodeType, 0, 0x200, 0, true, true},      {kMapNodeType, 0, 0x201, 1, false, false},
      {12, 0, 0x301, 1, false, true},               {12, 0, 0x301, 2, false, false},
      {12, 0, 0x301, 0, true, false},               // the host may not speak for another's bullet
      {kLivePlayerNodeType, 0, 0x402, 2, false, true}, {kLivePlayerNodeType, 0, 0x402, 1, false, false},
      {kLivePlayerNodeType, 0, 0x402, 0, true, true},  // the host's word on a player (the player sorts the kinds)
      // A trade half comes from the machine of the player it names, and only from it; a decision
      // only from the host.
      {kGameRecordType, kTradeHalfRecord, 0x502, 2, false, true},
      {kGameRecordType, kTradeHalfRecord, 0x502, 1, false, false},
      {kGameRecordType, kTradeHalfRecord, 0x502, 0, true, false},
      {kGameRecordType, kTradeDecisionRecord, 0x601, 1, false, false},
      {kGameRecordType, kTradeDecisionRecord, 0x600, 0, true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsRecordSenderAllowed(c.type, c.kind, c.id, c.peer, c.fromHost), c.allowed)
        << "type " << u32(c.type) << " kind " << c.kind << " id " << std::hex << c.id << " from " << u32(c.peer);
}

// ---- the receive loop of a game node ----

// A copy of another machine's object that counts the records it is handed.
class CountingObj : public TestObj {
 public:
  CountingObj(GameNode* game, u8 type, u32 id) : TestObj(game, type, id) {}
  void ProcessMsg(const u8* record, u32 size) override {
    ++m_Records;
    m_LastSize = size;
  }
  u32 m_Records = 0;
  u32 m_LastSize = 0;
};

// A session that keeps what is sent and advances the sequence byte as the send buffer does.
class CaptureSession : public FakeSession {
 public:
  u32 SendMsg(u8* record, u32 length) override {
    m_Sent.emplace_back(record, record + length);
    ++record[3];
    return 0;
  }
  std::vector<std::vector<u8>> m_Sent;
};

class LiveGameRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    m_Session.m_Online = true;
    m_Session.m_Host = false;
    m_Session.m_Peer = 1;
    m_Setup.m_GameType = 3;
    m_Game = new LiveGameNode(nullptr, &m_Session, &m_Setup, nullptr);
  }
  void TearDown() override { delete m_Game; }

  void FromHost(const std::vector<std::vector<u8>>& records) {
    std::vector<u8> batch = Batch(records);
    m_Game->ProcessPacket(batch.data(), u32(batch.size()), 0, true);
  }
  void FromPeer(u8 peer, const std::vector<std::vector<u8>>& records) {
    std::vector<u8> batch = Batch(records);
    m_Game->ProcessPacket(batch.data(), u32(batch.size()), peer, false);
  }
  std::vector<u8> State(u8 sequence, u16 score0, u8 levelState = kLevelPlaying) {
    GameStateRecord r;
    r.m_Head.m_Header.Set(28, kGameStateRecord, 0);
    r.m_Head.m_Header.m_Sequence = sequence;
    r.m_Head.m_NetId = 0x100;
    r.m_TeamScores[0] = score0;
    r.m_LevelState = levelState;
    r.m_LevelClock = 5.0f;
    r.m_LevelEndTime = 90.0f;
    r.m_GameFlags = u8(3u << kGameFlagChallengeTeamShift);
    return Bytes(r);
  }

  CaptureSession m_Session;
  GameSetup m_Setup;
  LiveGameNode* m_Game = nullptr;
};

TEST_F(LiveGameRecords, TheGameStateComesOnlyFromTheHostAndInSequence) {
  FromPeer(2, {State(1, 40)});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 0u);
  FromHost({State(250, 40)});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 40u);
  EXPECT_EQ(m_Game->GetLevelEndTime(), 90.0f);
  // After 250, 5 is the counter wrapping and is taken; after 100 it is old and dropped.
  FromHost({State(5, 41)});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 41u);
  FromHost({State(100, 42)});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 42u);
  FromHost({State(5, 43)});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 42u);
  // A damaged (short) state record spends no sequence number.
  std::vector<u8> damaged = State(101, 50);
  damaged[0] = 20;
  FromHost({damaged});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 42u);
  FromHost({State(101, 44)});
  EXPECT_EQ(m_Game->GetTeamScores()[0], 44u);
}

// The levels' done flags a client has been told are kept through the level flow and forgotten when
// the host enters a chapter's title card, as the host's own are.
TEST_F(LiveGameRecords, TheLevelDoneFlagsAreForgottenOnlyWhenAChapterBegins) {
  struct Case {
    u8 state;
    u32 mask;
  };
  u8 sequence = 1;
  for (const Case& c : {Case{kLevelStart, 0x28}, Case{kLevelResultsNext, 0x28}, Case{kLevelPlaying, 0x28},
                        Case{kLevelCampaignMenu, 0}, Case{kLevelPlaying, 0x28}}) {
    m_Game->SetLevelFlag(3);
    m_Game->SetLevelFlag(5);
    FromHost({State(sequence++, 0, c.state)});
    EXPECT_EQ(m_Game->GetLevelFlagMask(), c.mask) << "state " << int(c.state);
  }
  // Staying in the title card's state clears nothing more: flags earned meanwhile are kept.
  FromHost({State(sequence++, 0, kLevelCampaignMenu)});
  ASSERT_EQ(m_Game->GetLevelFlagMask(), 0u);
  m_Game->SetLevelFlag(2);
  FromHost({State(sequence++, 0, kLevelCampaignMenu)});
  EXPECT_EQ(m_Game->GetLevelFlagMask(), 0x4u);
}

TEST_F(LiveGameRecords, AForgedResultsCountOverflowsNothing) {
  // The client enters a results state, so a results record is awaited.
  FromHost({State(1, 0, kLevelResultsNext)});
  ASSERT_TRUE(m_Game->IsResultsPending());
  LevelPlayerRecord* records = m_Game->GetLevelPlayerRecords();
  records[0].m_PlayerId = 0x301;
  // Eight entries claimed, 116 bytes sent: refused whole.
  std::vector<u8> forged = Record(116, kResultsRecord, 0, 1, 0x100);
  forged[19] = 8 << 4;
  for (u32 i = 0; i < 8; ++i) {
    const u32 id = 0x301;
    std::memcpy(&forged[20 + 12 * i], &id, 4);
    forged[24 + 12 * i] = 99;
  }
  FromHost({forged});
  EXPECT_TRUE(m_Game->IsResultsPending());
  EXPECT_EQ(records[0].m_TeamPoints, 0u);
  // A sound one with one entry is applied once.
  std::vector<u8> good = Record(32, kResultsRecord, 0, 2, 0x100);
  good[19] = 1 << 4;
  const u32 id = 0x301;
  std::memcpy(&good[20], &id, 4);
  good[24] = 7;
  good[26] = 3;
  FromHost({good});
  EXPECT_FALSE(m_Game->IsResultsPending());
  EXPECT_EQ(records[0].m_TeamPoints, 7u);
  EXPECT_EQ(records[0].m_MvpPoints, 3u);
}

TEST_F(LiveGameRecords, ObjectRecordsReachTheirObjectOnlyFromItsOwner) {
  auto* bullet = new CountingObj(m_Game, 12, 0x0702);  // made on peer 2
  auto* player = new CountingObj(m_Game, kLivePlayerNodeType, 0x0802);
  const std::vector<u8> bulletRecord = Record(16, 0, 12, 1, 0x0702);
  const std::vector<u8> playerRecord = Record(16, 4, kLivePlayerNodeType, 1, 0x0802);
  FromPeer(3, {bulletRecord, playerRecord});
  EXPECT_EQ(bullet->m_Records, 0u);
  EXPECT_EQ(player->m_Records, 0u);
  FromHost({bulletRecord, playerRecord});
  EXPECT_EQ(bullet->m_Records, 0u);
  EXPECT_EQ(player->m_Records, 1u);  // the host's word on another machine's player
  FromPeer(2, {bulletRecord, playerRecord});
  EXPECT_EQ(bullet->m_Records, 1u);
  EXPECT_EQ(player->m_Records, 2u);
  // The object is handed the record's own length, not the batch's rest.
  EXPECT_EQ(bullet->m_LastSize, 16u);
  // A record for an object nobody has makes a copy only when its owner sent it.
  const u32 before = m_Game->RegisteredCount();
  std::vector<u8> unknownPlayer = Record(36, 0, kLivePlayerNodeType, 1, 0x0903);
  FromHost({unknownPlayer});
  FromPeer(2, {unknownPlayer});
  EXPECT_EQ(m_Game->RegisteredCount(), before);
  delete bullet;
  delete player;
}

TEST_F(LiveGameRecords, AZeroLengthOrOverlongRecordEndsTheBatch) {
  auto* bullet = new CountingObj(m_Game, 12, 0x0702);
  const std::vector<u8> good = Record(16, 0, 12, 1, 0x0702);
  // A record of length 0 in the middle: the walk stops there instead of looping.
  FromPeer(2, {good, Record(0, 0, 12, 2, 0x0702), good});
  EXPECT_EQ(bullet->m_Records, 1u);
  // A record longer than what arrived is not handed over.
  std::vector<u8> batch = Batch({good, Record(64, 0, 12, 3, 0x0702)});
  m_Game->ProcessPacket(batch.data(), 16 + 40, 2, false);
  EXPECT_EQ(bullet->m_Records, 2u);
  delete bullet;
}

TEST_F(LiveGameRecords, TheHostsResultsHoldAtMostFourHumans) {
  m_Session.m_Host = true;
  LevelPlayerRecord* records = m_Game->GetLevelPlayerRecords();
  const u8 computer[8] = {1, 0, 0, 1, 0, 0, 0, 1};
  for (u32 i = 0; i < 8; ++i) {
    records[i].m_PlayerId = 0x1000 + i;
    records[i].m_Computer = computer[i];
    records[i].m_TeamPoints = 100 + i;
    records[i].m_MvpPoints = i;
  }
  // Counters past 16 bits travel as 65,535, never as what is left of them.
  records[4].m_TeamPoints = 0x10000 + 4;
  records[4].m_MvpPoints = 0xFFFFFFFFu;
  records[4].m_RoundScore = 70000;
  ResultsRecord r = m_Game->BuildResults();
  EXPECT_EQ(r.Count(), 4u);
  EXPECT_EQ(r.m_Head.m_Header.Length(), 68u);
  const u32 humans[4] = {0x1001, 0x1002, 0x1004, 0x1005};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(r.m_Entries[i].m_PlayerId, humans[i]);
    if (humans[i] != 0x1004) {
      EXPECT_EQ(r.m_Entries[i].m_TeamPoints, u16(100 + humans[i] - 0x1000));
    }
  }
  EXPECT_EQ(r.m_Entries[2].m_TeamPoints, 65535);
  EXPECT_EQ(r.m_Entries[2].m_MvpPoints, 65535);
  EXPECT_EQ(r.m_Entries[2].m_RoundScore, 65535);
  EXPECT_EQ(r.m_Entries[3].m_RoundScore, 0);
  // Three humans: 56 bytes and 3 in the high four bits.
  records[5].m_PlayerId = LevelPlayerRecord::kFree;
  records[6].m_Computer = 1;
  r = m_Game->BuildResults();
  EXPECT_EQ(r.m_Head.m_Header.Length(), 56u);
  EXPECT_EQ(r.m_StoryResult >> 4, 3);
  EXPECT_EQ(r.m_Head.m_Header.Kind(), u32(kResultsRecord));
}

TEST_F(LiveGameRecords, TheHostsRecordsCountTheirSendsSoClientsTakeEveryOne) {
  m_Session.m_Host = true;
  m_Game->SetLevelState(kLevelResultsNext);
  m_Game->SendGameState();
  m_Game->SendGameState();
  ASSERT_EQ(m_Session.m_Sent.size(), 4u);
  // State, results, state, results: each kind's sequence number moves on with each send.
  EXPECT_EQ(m_Session.m_Sent[0][1] >> 4, i32(kGameStateRecord));
  EXPECT_EQ(m_Session.m_Sent[1][1] >> 4, i32(kResultsRecord));
  EXPECT_EQ(m_Session.m_Sent[2][3], m_Session.m_Sent[0][3] + 1);
  EXPECT_EQ(m_Session.m_Sent[3][3], m_Session.m_Sent[1][3] + 1);
  // A client takes both states in turn.
  m_Session.m_Host = false;
  LiveGameNode client(nullptr, &m_Session, &m_Setup, nullptr);
  for (u32 i : {0u, 2u}) {
    std::vector<u8> r = m_Session.m_Sent[i];
    std::memcpy(&r[22], &i, 2);  // team 0 score: 0, then 2
    client.ProcessPacket(r.data(), u32(r.size()), 0, true);
    EXPECT_EQ(client.GetTeamScores()[0], i);
  }
}

TEST_F(LiveGameRecords, TradingPostSlotsOnAClient) {
  u32 owner = 0;
  EXPECT_EQ(m_Game->GetTradeSlotState(0, 0x301), 0u);  // free
  EXPECT_TRUE(m_Game->ClaimTradeSlot(0, 0x301));
  EXPECT_EQ(*m_Game->GetTradeSlotOwner(&owner, 0), 0xFFFFFFFFu);  // the host decides
  EXPECT_EQ(m_Game->GetTradeSlotState(4, 0x301), 2u);
  // The host's table arrives; a short one does not.
  TradeSlotRecord table;
  table.m_Head.m_Header.Set(24, kTradeSlotRecord, 0);
  table.m_Head.m_Header.m_Sequence = 1;
  table.m_Owners[0] = 0x301;
  table.m_Owners[2] = 0x402;
  std::vector<u8> shortTable = Bytes(table, 20);
  shortTable[0] = 20;
  FromHost({shortTable});
  EXPECT_EQ(*m_Game->GetTradeSlotOwner(&owner, 0), 0xFFFFFFFFu);
  FromHost({Bytes(table)});
  EXPECT_EQ(m_Game->GetTradeSlotState(0, 0x301), 1u);
  EXPECT_EQ(m_Game->GetTradeSlotState(2, 0x301), 2u);
  EXPECT_FALSE(m_Game->ClaimTradeSlot(2, 0x301));
}

}  // namespace
