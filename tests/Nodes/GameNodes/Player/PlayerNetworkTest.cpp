// The player's records between two machines of one online game in one process: every kind going
// from its sender to the machine that applies it, the sequence rule with its wrap, the playback
// buffer's delay and its starve and lag counters, records refused from a machine that may not send
// them, the fields a record cannot be trusted with, what a copy's record does to the host's blocks,
// stores and pickups, what entering a section records, and the carried souls the host drops.
#include <cstring>
#include <memory>

#include "Core/Platform/Services/PlatformServices.h"
#include "Online/SaveDataManager.h"
#include "PlayerDriveFixture.h"

namespace {
using namespace playertest;

constexpr const char* kArena =
    "mode muckle\n"
    "legend b 9\n"
    "grid\n"
    "##############################\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#....................b.......#\n"
    "##############################\n";

// The host (peer 0) plays A, the client (peer 1) plays B; each machine shows the other's player as
// a copy. One profile serves both machines' slot 0.
class PlayerNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Services.Set(g_PlayerQuips, PlayerQuipState{});
    m_Services.Set(g_DepthBiasCount, 0u);
    m_Services.Set(g_NetSendFrame, u8(0));
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    m_Input = std::make_unique<ScriptedInput>();
    m_Profile = std::make_unique<SaveDataManager>();
    m_Profile->Update(kStep);
    m_Setup.m_Players[0].m_Present = 1;
    m_Host = std::make_unique<Machine>(0, true, &m_Setup);
    m_Client = std::make_unique<Machine>(1, false, &m_Setup);
  }
  void TearDown() override {
    m_Host.reset();
    m_Client.reset();
    m_Profile.reset();
    m_Input.reset();
    PlatformServices::Shutdown();
    m_Services.Restore();
  }
  // Both machines on the level, each with its player standing on the floor.
  void Start(const char* level = kArena) {
    m_Host->Build(level);
    m_Client->Build(level);
    // A client's map goes by the bare peer index, the id of its first serial: that serial is spent.
    m_Client->game->AllocNetSerial();
    a = new TestPlayer(m_Host->game->Context(), 0);
    b = new TestPlayer(m_Client->game->Context(), 0);
    for (TestPlayer* p : {a, b}) {
      p->MakeReady();
      p->m_DeathFlag = 1;
    }
    a->Place(5.5f, 5.998f);
    b->Place(20.5f, 5.998f);
    b->Face(true);
  }
  // Frames of both machines: send frames every other frame, then each takes what the other sent.
  void Frames(u32 n) {
    for (u32 i = 0; i < n; ++i) {
      g_NetSendFrame = u8(g_NetSendFrame ^ 1);
      m_Input->Feed(m_Held);
      m_Host->game->Update(kStep);
      m_Client->game->Update(kStep);
      m_Client->Receive(m_Host->session);
      m_Host->Receive(m_Client->session);
    }
  }
  TestPlayer* CopyOfA() { return m_Client->Copy(a->Id()); }
  TestPlayer* CopyOfB() { return m_Host->Copy(b->Id()); }
  // A record of one of a player's kinds as its sender writes it.
  template <class T>
  static std::vector<u8> Bytes(const T& record) {
    const auto* p = reinterpret_cast<const u8*>(&record);
    return std::vector<u8>(p, p + sizeof record);
  }
  // Hands a record to a machine's object as if the peer had sent it.
  static void Deliver(Machine& to, TestPlayer* player, std::vector<u8> record, i32 peer, bool host, u8 sequence) {
    record[3] = sequence;
    to.game->SetRecordSender(peer, host);
    player->ProcessMsg(record.data(), u32(record.size()));
    to.game->SetRecordSender(-1, false);
  }
  u32 Stat(u32 stat) { return m_Profile->GetRecordForTest().stats[stat]; }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  GameSetup m_Setup;
  std::unique_ptr<ScriptedInput> m_Input;
  std::set<u32> m_Held[4];  // slot 0's pad drives A on the host and B on the client alike
  std::unique_ptr<SaveDataManager> m_Profile;
  std::unique_ptr<Machine> m_Host, m_Client;
  TestPlayer* a = nullptr;
  TestPlayer* b = nullptr;
};

}  // namespace

TEST_F(PlayerNetwork, EachMachineShowsTheOthersPlayerAndItFollows) {
  Start();
  Frames(4);
  ASSERT_NE(CopyOfA(), nullptr) << "the first state record made the copy";
  ASSERT_NE(CopyOfB(), nullptr);
  EXPECT_FALSE(CopyOfA()->IsLocal());
  EXPECT_EQ(CopyOfA()->ControllerSlot(), 0u);
  // A runs: its copy takes each record's position, and its drawn sample lags a few frames behind.
  m_Held[0] = {kPadRight};
  Frames(40);
  ASSERT_GT(a->m_CurX, 7.0f);
  TestPlayer* copy = CopyOfA();
  EXPECT_NEAR(copy->m_CurX, a->m_CurX, 0.2f);
  EXPECT_NEAR(copy->m_CurY, a->m_CurY, 0.005f) << "within the record's 1/256";
  f32 x, y;
  u32 facing, state, frame;
  copy->GetDrawInfo(&x, &y, &facing, &state, &frame);
  EXPECT_LT(x, copy->m_CurX) << "the drawn sample is an older one";
  EXPECT_EQ(facing, 1u);
  EXPECT_GT(copy->m_RenderBuffWrite, copy->m_RenderBuffRead);
}

TEST_F(PlayerNetwork, EveryKindReachesTheMachineThatAppliesIt) {
  m_Setup.m_GameType = kGameTypeMainStory;
  Start();
  Frames(4);
  TestPlayer* copyB = CopyOfB();
  TestPlayer* copyA = CopyOfA();
  ASSERT_NE(copyB, nullptr);
  ASSERT_NE(copyA, nullptr);

  // 1: B grips the block in front of it; only the host takes the block out of its map and tells B.
  m_Held[0] = {kPadGrab};
  Frames(1);
  EXPECT_EQ(b->GetHoldKind(), 0u) << "the client takes nothing itself";
  EXPECT_EQ(m_Client->map->GetBlock(21, 5), 9);
  Frames(6);
  m_Held[0].clear();
  EXPECT_EQ(b->GetHoldKind(), 2u) << "held on the +x side";
  EXPECT_EQ(m_Host->map->GetBlock(21, 5), 0) << "the host took the block";

  // 2: the host's carried list for B; the statistic of the souls taken goes to B's profile.
  const u32 soulsBefore = Stat(kStatSoulTaken);
  copyB->m_SoulsMsg.m_Count = 2;
  copyB->m_SoulsMsg.m_Entries[0] = {0x777, 1};
  copyB->m_SoulsMsg.m_Taken = 2;
  copyB->m_SoulsSendDelay = 20;
  Frames(4);
  EXPECT_EQ(b->GetCarriedCount(), 2u);
  EXPECT_EQ(Stat(kStatSoulTaken), soulsBefore + 2);

  // 3: the host's award record: the coins B took and handed in count on B's machine.
  const u32 takenBefore = Stat(kStatCoinTaken), handedBefore = Stat(kStatCoinHandedIn);
  copyB->m_GoldMsg.m_Taken = 3;
  copyB->m_GoldMsg.m_HandedIn = 1;
  copyB->m_GoldSendDelay = 1;
  Frames(4);
  EXPECT_EQ(Stat(kStatCoinTaken), takenBefore + 3);
  EXPECT_EQ(Stat(kStatCoinHandedIn), handedBefore + 1);

  // 4: a power-up the host let B's copy take is applied by B's owner only.
  EXPECT_EQ(copyB->OnEvent(EV_WINGS_1, 20), 0);
  Frames(6);
  EXPECT_TRUE(b->HasWings());
  EXPECT_EQ(b->m_JumpWork.wingsTimer, 30u);

  // 5: B's trading block goes with its state record while B trades.
  b->GetTradingPost()->BlockForTest().netId = b->Id();
  b->GetTradingPost()->BlockForTest().tradeState = kTradeChoosing;
  b->m_StateMsg.m_Status |= psm::kTrading;
  b->SendStateRecords(false);
  b->m_StateMsg.m_Status &= u8(~psm::kTrading);
  ASSERT_EQ(m_Client->session.m_Sent.size(), 2u);
  m_Host->Receive(m_Client->session);
  EXPECT_EQ(copyB->GetTradingPost()->GetTradeState(), kTradeChoosing);

  // 6: the owner's level results of a main-story game.
  b->m_ResultsMsg.m_Results[3] = 0x0101;
  Frames(4);
  EXPECT_EQ(copyB->m_ResultsMsg.m_Results[3], 0x0101);

  // 7: a client's level flags go out on their counter.
  b->m_LevelFlagsMsg.m_Flags = 0x0F0F;
  b->m_ResendTimer = 5;
  Frames(2);
  EXPECT_EQ(copyB->GetInventoryBits(), 0x0F0F);

  // 8: the loadout when it is due.
  b->m_LoadoutMsgPending = 1;
  Frames(2);
  EXPECT_EQ(copyB->m_LoadoutMsgReceived, 1);
  EXPECT_EQ(b->m_LoadoutMsgPending, 0);

  // 9: a purchase record in range is taken, one past the stores is not.
  b->m_Msg9.m_Spot = 2;
  b->m_Msg9.m_Item = 5;
  b->m_Msg9.m_Price = 10;
  b->m_Msg9Pending = 1;
  {
    LogCapture log;
    Frames(2);
    EXPECT_FALSE(log.Contains("out of range"));
  }
  PlayerPurchaseMsg bad = b->m_Msg9;
  bad.m_Spot = 9;
  {
    LogCapture log;
    Deliver(*m_Host, copyB, Bytes(bad), 1, false, 0);
    EXPECT_TRUE(log.Contains("out of range"));
  }

  // 10: a section statistic the host sends to B's owner.
  const u32 sectionBefore = Stat(kStatSectionPending);
  copyB->m_StatMsg.m_Amount = 7;
  copyB->m_StatMsgPending = 1;
  Frames(2);
  EXPECT_EQ(Stat(kStatSectionPending), sectionBefore + 7);
}

TEST_F(PlayerNetwork, TheSequenceRuleAndItsWrap) {
  Start();
  Frames(4);
  TestPlayer* copy = CopyOfA();
  ASSERT_NE(copy, nullptr);
  PlayerStateMsg state = a->m_StateMsg;
  state.m_Level = i8(m_Client->map->GetLevelId());
  struct Case {
    u32 last;
    u8 next;
    bool taken;
  };
  const Case cases[] = {{250, 251, true}, {250, 3, true}, {250, 249, false}, {250, 10, false},
                        {245, 3, false},  {9, 10, true},  {10, 10, false}};
  for (const Case& c : cases) {
    copy->m_StateMsgLastSeq = c.last;
    state.m_X = i16(copy->m_CurX * 256 + 256);
    const f32 before = copy->m_CurX;
    Deliver(*m_Client, copy, Bytes(state), 0, true, c.next);
    EXPECT_EQ(copy->m_CurX != before, c.taken) << c.last << " then " << int(c.next);
  }
  // The first grab record is taken whatever its number; the next one only when it is newer.
  PlayerHeldMsg held = a->m_HeldMsg;
  held.m_Hold = 4;
  TestPlayer* fresh = CopyOfB();
  Deliver(*m_Host, fresh, Bytes(held), 0, true, 200);
  EXPECT_EQ(fresh->GetHoldKind(), 0u) << "another player's record is not this one's";
  held.m_Head.m_NetId = b->Id();
  Deliver(*m_Host, fresh, Bytes(held), 0, true, 200);
  EXPECT_EQ(fresh->GetHoldKind(), 4u);
  held.m_Hold = 0;
  Deliver(*m_Host, fresh, Bytes(held), 0, true, 199);
  EXPECT_EQ(fresh->GetHoldKind(), 4u);
}

TEST_F(PlayerNetwork, ThePlaybackDelayGrowsWhenRecordsStarveAndShrinksWhenTheyPileUp) {
  Start();
  Frames(4);
  TestPlayer* copy = CopyOfA();
  ASSERT_NE(copy, nullptr);
  // Starved: with nothing arriving the delay grows by one every eleven frames.
  m_Host->session.m_Open = false;
  copy->m_RenderBuffWrite = copy->m_RenderBuffRead = 10;
  copy->m_RenderBuffLow = copy->m_RenderBuffHigh = 0;
  for (u32 i = 0; i < 11; ++i) copy->StepRemoteBuffer();
  EXPECT_EQ(copy->m_RenderBuffWrite, 11u);
  EXPECT_EQ(copy->m_RenderBuffLow, 0u);
  // Piled up: six samples ahead, the delay shrinks by one after eleven frames of it.
  copy->m_RenderBuffWrite = 16;
  copy->m_RenderBuffRead = 10;
  copy->m_RenderBuffHigh = 0;
  for (u32 i = 0; i < 10; ++i) copy->StepRemoteBuffer();
  EXPECT_EQ(copy->m_RenderBuffRead, 10u);
  EXPECT_EQ(copy->m_RenderBuffHigh, 10u);
  copy->StepRemoteBuffer();
  EXPECT_EQ(copy->m_RenderBuffRead, 11u);
  EXPECT_EQ(copy->m_RenderBuffHigh, 0u);
  // A record with the snap bit fills all seven samples with its point and restarts the delay.
  PlayerStateMsg snap = a->m_StateMsg;
  snap.m_Level = i8(m_Client->map->GetLevelId());
  snap.m_X = i16(12.5f * 256);
  snap.m_Back |= psm::kSnap;
  Deliver(*m_Client, copy, Bytes(snap), 0, true, u8(copy->m_StateMsgLastSeq + 1));
  for (const auto& sample : copy->m_NetPlayerRenderBuff) EXPECT_EQ(sample.x, 12.5f);
  EXPECT_EQ(copy->m_RenderBuffWrite, 3u);
  EXPECT_EQ(copy->m_RenderBuffRead, 3u);
  // Two frames in one record fill two samples; a jump of 30 tiles fills them all at the new point.
  PlayerStateMsg two = snap;
  two.m_Back = 0;
  two.m_X = i16(13.5f * 256);
  two.m_Air = u8((two.m_Air & ~psm::kSendGapMask) | 2);
  Deliver(*m_Client, copy, Bytes(two), 0, true, u8(copy->m_StateMsgLastSeq + 1));
  EXPECT_EQ(copy->m_NetPlayerRenderBuff[0].x, 13.5f);
  EXPECT_EQ(copy->m_NetPlayerRenderBuff[1].x, 13.0f);
  EXPECT_EQ(copy->m_NetPlayerRenderBuff[2].x, 12.5f);
  EXPECT_EQ(copy->m_RenderBuffWrite, 5u);
  LogCapture log;
  two.m_X = i16(28.0f * 256);
  two.m_Level = i8(m_Client->map->GetLevelId());
  two.m_Air = u8((two.m_Air & ~psm::kSendGapMask) | 1);
  copy->m_NetPlayerRenderBuff[0].x = -20.0f;
  Deliver(*m_Client, copy, Bytes(two), 0, true, u8(copy->m_StateMsgLastSeq + 1));
  EXPECT_TRUE(log.Contains("invalid xStep"));
  EXPECT_EQ(copy->m_NetPlayerRenderBuff[0].x, 28.0f);
}

TEST_F(PlayerNetwork, RecordsFromAMachineThatMayNotSendThemAreDropped) {
  Start();
  Frames(4);
  TestPlayer* copy = CopyOfA();
  ASSERT_NE(copy, nullptr);
  // A's state record claimed by the client's own peer, and by a third machine: not A's owner.
  PlayerStateMsg forged = a->m_StateMsg;
  forged.m_Level = i8(m_Client->map->GetLevelId());
  forged.m_X = i16(25.0f * 256);
  const f32 before = copy->m_CurX;
  Deliver(*m_Client, copy, Bytes(forged), 2, false, u8(copy->m_StateMsgLastSeq + 1));
  Deliver(*m_Client, copy, Bytes(forged), 1, false, u8(copy->m_StateMsgLastSeq + 1));
  EXPECT_EQ(copy->m_CurX, before);
  // From A's machine it is taken.
  Deliver(*m_Client, copy, Bytes(forged), 0, true, u8(copy->m_StateMsgLastSeq + 1));
  EXPECT_EQ(copy->m_CurX, 25.0f);

  // The host's kinds for B only from the host: wings and statistics from a third machine do nothing.
  PlayerPowerUpMsg wings = b->m_Msg4;
  wings.m_Counter = u8(wings.m_Counter + 1);
  Deliver(*m_Client, b, Bytes(wings), 2, false, 50);
  EXPECT_FALSE(b->HasWings());
  PlayerStatMsg stat = b->m_StatMsg;
  stat.m_Amount = 1000000;
  const u32 sectionBefore = Stat(kStatSectionPending);
  Deliver(*m_Client, b, Bytes(stat), 2, false, 0);
  EXPECT_EQ(Stat(kStatSectionPending), sectionBefore);
  // Even the host's record grants no more than one record's worth.
  Deliver(*m_Client, b, Bytes(stat), 0, true, 0);
  EXPECT_EQ(Stat(kStatSectionPending), sectionBefore + 100);
  PlayerSoulsMsg souls = b->m_SoulsMsg;
  souls.m_Taken = 60000;
  souls.m_Count = 9;
  const u32 soulsBefore = Stat(kStatSoulTaken);
  Deliver(*m_Client, b, Bytes(souls), 0, true, 1);
  EXPECT_EQ(Stat(kStatSoulTaken), soulsBefore + 4);
  EXPECT_EQ(b->GetCarriedCount(), 4u) << "a carried count past the list's four entries is cut";
  // An online record with no sender named is not taken.
  Deliver(*m_Client, copy, Bytes(forged), -1, false, u8(copy->m_StateMsgLastSeq + 1));
  forged.m_X = i16(3.0f * 256);
  Deliver(*m_Client, copy, Bytes(forged), -1, false, u8(copy->m_StateMsgLastSeq + 1));
  EXPECT_EQ(copy->m_CurX, 25.0f);
}

TEST_F(PlayerNetwork, FieldsARecordCannotBeTrustedWith) {
  Start();
  Frames(4);
  // A fan pushing faster than a tile a frame saturates the packed speed rather than wrapping it.
  a->m_VelY = 2.0f;
  a->m_VelX = -3.0f;
  a->SendStateRecords(false);
  ASSERT_FALSE(m_Host->session.m_Sent.empty());
  PlayerStateMsg sent;
  std::memcpy(&sent, m_Host->session.m_Sent.back().data(), sizeof sent);
  EXPECT_EQ(sent.m_VelY, 32767);
  EXPECT_EQ(sent.m_VelX, -32767);
  m_Host->session.m_Sent.clear();
  // Out-of-range fields of a state record keep the copy's values: a state past the last, a point
  // outside the map, another controller slot.
  TestPlayer* copy = CopyOfA();
  PlayerStateMsg bad = a->m_StateMsg;
  bad.m_Level = i8(m_Client->map->GetLevelId());
  bad.m_State = 200;
  bad.m_X = i16(-50 * 256);
  bad.m_Slot = u8((bad.m_Slot & ~psm::kSlotMask) | 7);
  const f32 x = copy->m_CurX;
  const u8 state = copy->m_StateMsg.m_State;
  Deliver(*m_Client, copy, Bytes(bad), 0, true, u8(copy->m_StateMsgLastSeq + 1));
  EXPECT_EQ(copy->m_CurX, x);
  EXPECT_EQ(copy->m_StateMsg.m_State, state);
  EXPECT_EQ(copy->ControllerSlot(), 0u);
  // Short records and records of another type are not read at all.
  std::vector<u8> shortOne = Bytes(a->m_StateMsg);
  shortOne.resize(20);
  copy->ProcessMsg(shortOne.data(), u32(shortOne.size()));
  std::vector<u8> otherType = Bytes(a->m_StateMsg);
  otherType[2] = 9;
  otherType[3] = 250;
  copy->ProcessMsg(otherType.data(), u32(otherType.size()));
  EXPECT_EQ(copy->m_CurX, x);
}

TEST_F(PlayerNetwork, AClientsHeadBumpWorksOnTheHostsBlocks) {
  // B stands on the client under a crumbling block and a paintable block side by side, one row
  // above its head, out of the body's reach. The host's map, the one that changes blocks, takes a
  // head bump from B's record: the crumbling block starts to crumble and the plain block takes B's
  // team colour; a record without a bump leaves both.
  const char* level =
      "mode colour\n"
      "legend c 71\n"
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#...................c#.......#\n"
      "#............................#\n"
      "##############################\n";
  Start(level);
  Frames(4);
  TestPlayer* copyB = CopyOfB();
  ASSERT_NE(copyB, nullptr);
  const u32 width = m_Host->map->GetWidth();
  const u32 crumble = 4 * width + 20, plain = 4 * width + 21;
  ASSERT_EQ(m_Host->map->GetCrumbleTimer(crumble), 1u) << "armed";
  PlayerStateMsg state = b->m_StateMsg;
  state.m_Level = i8(m_Host->map->GetLevelId());
  state.m_X = i16(20.95f * 256);
  state.m_Y = i16(5.998f * 256);
  Deliver(*m_Host, copyB, Bytes(state), 1, false, u8(copyB->m_StateMsgLastSeq + 1));
  EXPECT_EQ(m_Host->map->GetCrumbleTimer(crumble), 1u);
  EXPECT_EQ(m_Host->map->GetBlock(21, 4), 7);
  state.m_Effects = u8((state.m_Effects & ~psm::kBumpMask) | (2u << psm::kBumpShift));
  Deliver(*m_Host, copyB, Bytes(state), 1, false, u8(copyB->m_StateMsgLastSeq + 1));
  EXPECT_EQ(m_Host->map->GetCrumbleTimer(crumble), 2u) << "crumbling";
  EXPECT_EQ(m_Host->map->GetBlock(21, 4), u8(223 + b->GetTeam()));
  EXPECT_EQ(m_Host->map->GetColourOwner(plain), b->Id());
  EXPECT_EQ(m_Host->map->GetBlock(22, 4), 0) << "the span ends a quarter tile past the body's centre";
}

TEST_F(PlayerNetwork, APurchaseOnAnotherMachineMarksTheStoresChanged) {
  Start();
  Frames(4);
  TestPlayer* copyB = CopyOfB();
  ASSERT_NE(copyB, nullptr);
  PlayerPurchaseMsg buy = b->m_Msg9;
  buy.m_Spot = 9;  // past the stores: dropped, nothing marked
  Deliver(*m_Host, copyB, Bytes(buy), 1, false, 0);
  EXPECT_FALSE(m_Host->game->IsStoreChanged());
  buy.m_Spot = 5;
  buy.m_Item = 2;
  buy.m_Price = 10;
  Deliver(*m_Host, copyB, Bytes(buy), 1, false, 0);
  EXPECT_TRUE(m_Host->game->IsStoreChanged());
  EXPECT_FALSE(m_Client->game->IsStoreChanged()) << "the buyer's own machine gets no record of it";
}

TEST_F(PlayerNetwork, EnteringASectionMarksItVisitedAndReportsTheHeldStatistic) {
  // Both players come into level 2 from level 1 (a player made in a level starts in its section):
  // an arena level counts as visited.
  Start();
  a->m_LastLevelId = b->m_LastLevelId = 1;
  EXPECT_FALSE(a->HasVisitedSection(2));
  Frames(1);
  EXPECT_TRUE(a->HasVisitedSection(2));
  EXPECT_TRUE(b->HasVisitedSection(2));
  EXPECT_FALSE(a->HasVisitedSection(1));
  Frames(4);
  TestPlayer* copyB = CopyOfB();
  ASSERT_NE(copyB, nullptr);
  // Back from another section with a statistic held: A counts it in its own profile; the host's
  // copy of B sends B's to B's machine, where B's profile counts it.
  const u32 before = Stat(kStatSectionPending);
  a->m_LastLevelId = 1;
  a->m_PendingStat = 3;
  Frames(1);
  EXPECT_EQ(Stat(kStatSectionPending), before + 3);
  EXPECT_EQ(a->m_PendingStat, 0u);
  copyB->m_LastLevelId = 1;
  copyB->m_PendingStat = 5;
  Frames(3);
  EXPECT_EQ(copyB->m_PendingStat, 0u);
  EXPECT_EQ(Stat(kStatSectionPending), before + 3 + 5);
  // The same section again holds nothing back and reports nothing twice.
  a->m_PendingStat = 4;
  Frames(2);
  EXPECT_EQ(a->m_PendingStat, 4u);
  EXPECT_EQ(Stat(kStatSectionPending), before + 8);
}

TEST_F(PlayerNetwork, AChallengeLevelIsNotCountedAsVisited) {
  Start(
      "mode challenge\n"
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "##############################\n");
  a->m_LastLevelId = 1;
  Frames(1);
  EXPECT_FALSE(a->HasVisitedSection(2));
  EXPECT_EQ(a->m_LastLevelId, 2u) << "the section was entered";
}

TEST_F(PlayerNetwork, AHatOrKeyExitReachedOnAnotherMachineTouchesThePickupsHere) {
  Start(
      "mode story\n"
      "legend h 136\n"
      "grid\n"
      "##############################\n"
      "#...........................h#\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "##############################\n");
  Frames(4);
  TestPlayer* copyB = CopyOfB();
  ASSERT_NE(copyB, nullptr);
  ASSERT_TRUE(m_Host->map->HasHatPickup());
  PlayerStateMsg state = b->m_StateMsg;
  state.m_Status &= u8(~psm::kSpecialExit);
  Deliver(*m_Host, copyB, Bytes(state), 1, false, u8(copyB->m_StateMsgLastSeq + 1));
  EXPECT_FALSE(m_Host->map->IsPickupTouched());
  state.m_Status |= psm::kSpecialExit;
  Deliver(*m_Host, copyB, Bytes(state), 1, false, u8(copyB->m_StateMsgLastSeq + 1));
  EXPECT_TRUE(m_Host->map->IsPickupTouched()) << "the bit newly set";
  EXPECT_FALSE(m_Client->map->IsPickupTouched()) << "B itself touched nothing on its own machine";
}

TEST_F(PlayerNetwork, EnteringASectionWithAFlaggedPlayerInTheGamePassesTheAchievementOn) {
  Start();
  Frames(4);
  for (bool flagged : {false, true}) {
    m_Host->session.m_Flagged = flagged;
    a->m_LastLevelId = 1;
    Frames(1);
    EXPECT_EQ(m_Profile->HasAchievement(0, 23), flagged) << flagged;
  }
}

TEST_F(PlayerNetwork, TheHostDropsCarriedSoulsOfPlayersGoneOnceTheLiveGameRuns) {
  // A carries B's soul and the soul of a player no longer in the game. While the live session's game
  // runs, the host drops the soul whose owner is gone when the carried souls score; in any other
  // state of the session both stay and both score.
  const char* level =
      "mode soul\n"
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "##############################\n";
  struct Case {
    u32 platformState;
    u32 carriedAfter;
  };
  Start(level);
  Frames(4);
  ASSERT_NE(CopyOfB(), nullptr);
  for (const Case c : {Case{1, 2}, Case{3, 2}, Case{SessionNode::kPlatformGameRunning, 1}}) {
    m_Host->session.m_PlatformState = c.platformState;
    a->m_SoulsMsg.m_Count = 2;
    a->m_SoulsMsg.m_Entries[0] = {0x777, 1};
    a->m_SoulsMsg.m_Entries[1] = {b->Id(), 1};
    a->m_Step.soulTimer = 0.5f;
    const u32 pointsBefore = m_Host->game->GetTeamScores()[a->GetTeam()];
    Frames(1);
    EXPECT_EQ(a->GetCarriedCount(), c.carriedAfter) << c.platformState;
    EXPECT_EQ(a->m_SoulsMsg.m_Entries[0].m_SoulId, c.carriedAfter == 1 ? b->Id() : 0x777u) << c.platformState;
    EXPECT_EQ(m_Host->game->GetTeamScores()[a->GetTeam()], pointsBefore + c.carriedAfter) << c.platformState;
  }
}
