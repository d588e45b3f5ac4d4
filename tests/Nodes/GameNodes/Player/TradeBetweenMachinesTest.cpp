// A trade at a trading post between the players of two machines, each machine with its own item
// service and store, carried by the online game nodes: the host's service decides, each machine
// carries out its own side, and the two stores change together or not at all, also when records are
// lost or late; a trade half is taken only from the machine of the trader it names.
#include <gtest/gtest.h>

#include <functional>

#include "TradingPostFixture.h"

using namespace tradetest;

namespace {

class TradeBetweenMachinesTest : public TwoGamesTest {
 protected:
  // A head of the family that neither profile owns.
  u32 FreeHead(u32 family) {
    for (u32 i = 10; i < 64; ++i)
      if (!m_ProfileA->IsHeadOwned(0, family, i) && !m_ProfileB->IsHeadOwned(0, family, i)) return i;
    return 0;
  }
  // A owns head (1, m_HeadA) and wears it; B owns head (3, m_HeadB) and wears it.
  void GiveHeads() {
    m_HeadA = FreeHead(1);
    m_HeadB = FreeHead(3);
    ASSERT_NE(m_HeadA, 0u);
    ASSERT_NE(m_HeadB, 0u);
    GiveItem(m_ProfileA.get(), kDefFamily1 + m_HeadA);
    GiveItem(m_ProfileB.get(), kDefFamily3 + m_HeadB);
    ASSERT_TRUE(m_ProfileA->IsHeadOwned(0, 1, m_HeadA));
    ASSERT_TRUE(m_ProfileB->IsHeadOwned(0, 3, m_HeadB));
    m_A->SetTraderHead(1, m_HeadA);
    m_B->SetTraderHead(3, m_HeadB);
  }
  void BothAtThePost() {
    m_A->SetTraderPosition(30.5f, 16.7f);
    m_B->SetTraderPosition(30.5f, 16.7f);
    ASSERT_TRUE(m_A->m_Post.EnterTradingPost(0));
    Frame(3);  // the host's table, with A's slot, reaches the client
    ASSERT_TRUE(m_B->m_Post.EnterTradingPost(0));
    ASSERT_EQ(m_B->m_Post.GetTradeSlot(), 1u);
    ASSERT_TRUE(Until(m_A.get(), kTradeChoosing));
    ASSERT_TRUE(Until(m_B.get(), kTradeChoosing));
  }
  void Press(FakeTrader* body, u32 action) { body->m_Pressed.insert(action); }
  // Both offer, both accept, and the exchange goes to the services after the ready wait.
  void OfferAndAccept() {
    Press(m_A.get(), PlayerTradingPost::kActionConfirm);
    Press(m_B.get(), PlayerTradingPost::kActionConfirm);
    Frame();
    ASSERT_TRUE(Until(m_A.get(), kTradeAcceptable));
    ASSERT_TRUE(Until(m_B.get(), kTradeAcceptable));
    Press(m_A.get(), PlayerTradingPost::kActionConfirm);
    Press(m_B.get(), PlayerTradingPost::kActionConfirm);
    Frame();
    ASSERT_TRUE(Until(m_A.get(), kTradeRequested, 200));
    ASSERT_TRUE(Until(m_B.get(), kTradeRequested, 20));
  }
  // Frames until each player's exchange is done or failed (at most 600); m_SettledA and m_SettledB
  // keep how it ended for each, kTradeNone when it did not.
  void UntilSettled() {
    m_SettledA = m_SettledB = kTradeNone;
    auto settled = [](u8 state) { return state == kTradeDone || state == kTradeFailed; };
    for (u32 i = 0; i < 600 && (m_SettledA == kTradeNone || m_SettledB == kTradeNone); ++i) {
      if (m_SettledA == kTradeNone && settled(m_A->m_Post.GetTradeState())) m_SettledA = m_A->m_Post.GetTradeState();
      if (m_SettledB == kTradeNone && settled(m_B->m_Post.GetTradeState())) m_SettledB = m_B->m_Post.GetTradeState();
      if (m_SettledA == kTradeNone || m_SettledB == kTradeNone) Frame();
    }
  }
  void BackToChoosing() {
    ASSERT_TRUE(Until(m_A.get(), kTradeChoosing, 100));
    ASSERT_TRUE(Until(m_B.get(), kTradeChoosing, 100));
  }
  u64 HostItem(u32 def) const { return ItemOf(m_HostItems.get(), m_UserA, def).id; }
  u64 ClientItem(u32 def) const { return ItemOf(m_ClientItems.get(), kUserB, def).id; }
  u32 Quantity(const PlatformItemServer* server, u64 user, u32 def) const { return ItemOf(server, user, def).quantity; }
  // The items a store file holds for a user, read afresh.
  std::vector<PlatformItemServer::Item> OnDisk(const PlatformItemServer* server, u64 user) const {
    return PlatformItemServer::Open(server->GetStorePath())->ItemsOf(user);
  }
  static bool Same(const std::vector<PlatformItemServer::Item>& a, const std::vector<PlatformItemServer::Item>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].id != b[i].id || a[i].defindex != b[i].defindex || a[i].quantity != b[i].quantity) return false;
    return true;
  }
  // The head trade, done on both sides: each store has the other's head instead of its own.
  bool HeadsSwapped() const {
    return HostItem(kDefFamily3 + m_HeadB) != 0 && HostItem(kDefFamily1 + m_HeadA) == 0 &&
           ClientItem(kDefFamily1 + m_HeadA) != 0 && ClientItem(kDefFamily3 + m_HeadB) == 0;
  }
  bool HeadsKept() const {
    return HostItem(kDefFamily3 + m_HeadB) == 0 && HostItem(kDefFamily1 + m_HeadA) != 0 &&
           ClientItem(kDefFamily1 + m_HeadA) == 0 && ClientItem(kDefFamily3 + m_HeadB) != 0;
  }

  u32 m_HeadA = 0, m_HeadB = 0;
  u8 m_SettledA = kTradeNone, m_SettledB = kTradeNone;
};

}  // namespace

TEST_F(TradeBetweenMachinesTest, TradesCompleteOnBothMachinesAndBothStores) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  ASSERT_NO_FATAL_FAILURE(OfferAndAccept());
  UntilSettled();
  ASSERT_EQ(m_SettledA, kTradeDone);
  ASSERT_EQ(m_SettledB, kTradeDone);

  // Each store changed its own user's items only, and was written before the answer.
  EXPECT_TRUE(HeadsSwapped());
  EXPECT_TRUE(m_HostItems->ItemsOf(kUserB).empty());
  EXPECT_TRUE(m_ClientItems->ItemsOf(m_UserA).empty());
  EXPECT_TRUE(Same(OnDisk(m_HostItems.get(), m_UserA), m_HostItems->ItemsOf(m_UserA)));
  EXPECT_TRUE(Same(OnDisk(m_ClientItems.get(), kUserB), m_ClientItems->ItemsOf(kUserB)));
  // And both profiles and players followed.
  Services(10);
  EXPECT_TRUE(m_ProfileA->IsHeadOwned(0, 3, m_HeadB));
  EXPECT_FALSE(m_ProfileA->IsHeadOwned(0, 1, m_HeadA));
  EXPECT_TRUE(m_ProfileB->IsHeadOwned(0, 1, m_HeadA));
  EXPECT_FALSE(m_ProfileB->IsHeadOwned(0, 3, m_HeadB));
  EXPECT_EQ(m_A->m_HeadFamily, 3u);
  EXPECT_EQ(m_B->m_HeadFamily, 1u);
  EXPECT_EQ(m_ProfileA->GetRecord().stats[106], 1u);
  EXPECT_EQ(m_ProfileB->GetRecord().stats[106], 1u);
  EXPECT_EQ(m_HostItems->CountWaitingTrades(), 0u);
  EXPECT_EQ(m_ClientItems->CountWaitingTrades(), 0u);

  // A second trade of the visit: five of A's gems for the head A gave away, which B now wears.
  ASSERT_NO_FATAL_FAILURE(BackToChoosing());
  const u32 gemsA = Quantity(m_HostItems.get(), m_UserA, kItemDefGem);
  const u32 gemsB = Quantity(m_ClientItems.get(), kUserB, kItemDefGem);
  ASSERT_GE(gemsA, 5u);
  m_A->m_Post.OpenTradeMenu();
  m_A->m_Post.SetTradeCursorFromItem(kTradeGems, 1);
  m_A->m_Post.CommitTradeSelection();
  g_TradeMenuState = 0;
  g_TradeMenuOwner = kNoOwner;
  ASSERT_EQ(m_A->m_Post.Block().offerCategory, kTradeGems);
  ASSERT_EQ(m_A->m_Post.BlockLength(), kTradeBlockHead + 8 * 5);
  ASSERT_EQ(m_B->m_Post.Block().offerCategory, 1);
  ASSERT_EQ(m_B->m_Post.Block().offerIndex, m_HeadA);
  ASSERT_NO_FATAL_FAILURE(OfferAndAccept());
  UntilSettled();
  ASSERT_EQ(m_SettledA, kTradeDone);
  ASSERT_EQ(m_SettledB, kTradeDone);
  EXPECT_EQ(Quantity(m_HostItems.get(), m_UserA, kItemDefGem), gemsA - 5);
  EXPECT_EQ(Quantity(m_ClientItems.get(), kUserB, kItemDefGem), gemsB + 5);
  EXPECT_NE(HostItem(kDefFamily1 + m_HeadA), 0u);
  EXPECT_EQ(ClientItem(kDefFamily1 + m_HeadA), 0u);
  EXPECT_TRUE(Same(OnDisk(m_ClientItems.get(), kUserB), m_ClientItems->ItemsOf(kUserB)));
}

TEST_F(TradeBetweenMachinesTest, RefusalsAndTimeOutsChangeNeitherStore) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  struct Case {
    const char* what;
    std::function<void()> before;  // once both accepted, before the exchange is asked for
  };
  const Case cases[] = {
      {"the host is lost: nothing passes between the games",
       [this] { m_LoseToClient = m_LoseToHost = 100; }},
      {"the partner's half never reaches the host", [this] { m_LoseToHost = 100; }},
      {"the receiver came to own the head meanwhile: the host refuses",
       [this] {
         auto other = m_ClientItems->Connect(kUserB);
         const std::string text = "{\"requestid\":1,\"generate\":[" + std::to_string(kDefFamily1 + m_HeadA) + "]}";
         ASSERT_EQ(other->SendMessage(kItemRequestGenerate, text.data(), u32(text.size())), kItemResultOk);
         Services();
         ASSERT_NE(ClientItem(kDefFamily1 + m_HeadA), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Press(m_A.get(), PlayerTradingPost::kActionConfirm);
    Press(m_B.get(), PlayerTradingPost::kActionConfirm);
    Frame();
    ASSERT_TRUE(Until(m_A.get(), kTradeAcceptable));
    ASSERT_TRUE(Until(m_B.get(), kTradeAcceptable));
    Press(m_A.get(), PlayerTradingPost::kActionConfirm);
    Press(m_B.get(), PlayerTradingPost::kActionConfirm);
    Frame();
    ASSERT_TRUE(Until(m_A.get(), kTradeBothAccepted, 40));
    c.before();
    const auto hostBefore = m_HostItems->ItemsOf(m_UserA), clientBefore = m_ClientItems->ItemsOf(kUserB);
    ASSERT_TRUE(Until(m_A.get(), kTradeRequested, 200));
    UntilSettled();
    EXPECT_EQ(m_SettledA, kTradeFailed);
    EXPECT_EQ(m_SettledB, kTradeFailed);
    EXPECT_TRUE(Same(m_HostItems->ItemsOf(m_UserA), hostBefore));
    EXPECT_TRUE(Same(m_ClientItems->ItemsOf(kUserB), clientBefore));
    EXPECT_TRUE(Same(OnDisk(m_HostItems.get(), m_UserA), hostBefore));
    EXPECT_TRUE(Same(OnDisk(m_ClientItems.get(), kUserB), clientBefore));
    m_LoseToClient = m_LoseToHost = 0;
    // Nothing is left waiting or held back, and both go back to choosing.
    Frame(30);
    EXPECT_EQ(m_HostItems->CountWaitingTrades(), 0u);
    EXPECT_EQ(m_ClientItems->CountWaitingTrades(), 0u);
    EXPECT_EQ(m_ClientItems->AvailableCount(kUserB, ClientItem(kDefFamily3 + m_HeadB)), 1u);
    ASSERT_NO_FATAL_FAILURE(BackToChoosing());
  }
}

TEST_F(TradeBetweenMachinesTest, LostAndLateRecordsStillEndOnBothSidesOrNeither) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  // Half of the batches lost each way and the rest 100 ms late: the copies that go again every send
  // carry the trade through.
  m_LoseToClient = m_LoseToHost = 50;
  m_ToClientDelay = m_ToHostDelay = 6;
  ASSERT_NO_FATAL_FAILURE(OfferAndAccept());
  UntilSettled();
  EXPECT_EQ(m_SettledA, kTradeDone);
  EXPECT_EQ(m_SettledB, kTradeDone);
  EXPECT_TRUE(HeadsSwapped());

  // The host's word reaches the client only after the client's half stopped waiting: the client's
  // player sees the exchange fail, but its machine carries out its side when the decision comes, and
  // its profile reads the items again.
  m_LoseToClient = m_LoseToHost = 0;
  m_ToClientDelay = m_ToHostDelay = 1;
  ASSERT_NO_FATAL_FAILURE(BackToChoosing());
  ASSERT_EQ(m_A->m_Post.Block().offerCategory, 3);
  ASSERT_EQ(m_B->m_Post.Block().offerCategory, 1);
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeAcceptable));
  ASSERT_TRUE(Until(m_B.get(), kTradeAcceptable));
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeBothAccepted, 40));
  m_ToClientDelay = 5 * 60;
  UntilSettled();
  EXPECT_EQ(m_SettledA, kTradeDone);
  EXPECT_EQ(m_SettledB, kTradeFailed);
  EXPECT_TRUE(HostItem(kDefFamily1 + m_HeadA) != 0 && HostItem(kDefFamily3 + m_HeadB) == 0);
  EXPECT_NE(ClientItem(kDefFamily1 + m_HeadA), 0u) << "not yet carried out on the client";
  Frame(5 * 60);
  EXPECT_TRUE(HeadsKept()) << "both back where they started: the late decision was carried out";
  EXPECT_TRUE(Same(OnDisk(m_ClientItems.get(), kUserB), m_ClientItems->ItemsOf(kUserB)));
  Services(10);
  EXPECT_TRUE(m_ProfileB->IsHeadOwned(0, 3, m_HeadB));
  EXPECT_FALSE(m_ProfileB->IsHeadOwned(0, 1, m_HeadA));
}

TEST_F(TradeBetweenMachinesTest, AHalfIsTakenOnlyFromTheMachineOfTheTraderItNames) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  ItemTradeHalf half;
  half.user = kUserB;
  half.other = m_UserA;
  half.halfId = 77;
  half.waitMs = 4000;
  half.give = {{ClientItem(kDefFamily3 + m_HeadB), 1, kDefFamily3 + m_HeadB}};
  half.get = {{HostItem(kDefFamily1 + m_HeadA), 1, 0}};
  const u32 idA = m_A->m_Object.m_Id, idB = m_B->m_Object.m_Id;
  struct Case {
    const char* what;
    u64 user, other;
    u32 trader;
    u8 peer;
    bool taken;
  };
  const Case cases[] = {
      {"naming another machine's player", kUserB, m_UserA, idA, 1, false},
      {"naming its player for another user", 0x999, m_UserA, idB, 1, false},
      {"with a partner who is not across the post", kUserB, 0x999, idB, 1, false},
      {"from another machine than the player's", kUserB, m_UserA, idB, 2, false},
      {"sound", kUserB, m_UserA, idB, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemTradeHalf h = half;
    h.user = c.user;
    h.other = c.other;
    std::vector<u8> record = WriteTradeHalfRecord(h, c.trader);
    ASSERT_FALSE(record.empty());
    while (record.size() % 4) record.push_back(0);
    m_HostGame->ProcessPacket(record.data(), u32(record.size()), c.peer, false);
    EXPECT_EQ(m_HostItems->CountWaitingTrades(), c.taken ? 1u : 0u);
  }
  // A decision is the host's word only.
  ItemTradeDecision decision;
  decision.user = kUserB;
  decision.halfId = 1;
  decision.done = true;
  std::vector<u8> record = WriteTradeDecisionRecord(decision, m_ClientGame->GetNetId());
  while (record.size() % 4) record.push_back(0);
  m_HostGame->ProcessPacket(record.data(), u32(record.size()), 1, false);
  EXPECT_EQ(m_HostItems->CountWaitingTrades(), 1u);
}
