// The trading post on the store level: a trade between the two players of one online game, carried
// out by the host's item service; where a post is found and the walks; refusals and their signs;
// the counts of a trade checked against the offer and the block; and blocks from other machines
// checked before anything of them is taken.
#include <gtest/gtest.h>

#include <cstring>

#include "TradingPostFixture.h"

using namespace tradetest;

namespace {

// A head of the family that the first profile does not own and the second does not either.
u32 FreeHead(SaveDataManager* a, SaveDataManager* b, u32 family) {
  for (u32 i = 10; i < 64; ++i)
    if (!a->IsHeadOwned(0, family, i) && !b->IsHeadOwned(0, family, i)) return i;
  return 0;
}

class TradingPostTest : public TwoMachinesTest {
 protected:
  // A owns head (1, m_HeadA) and wears it; B owns head (3, m_HeadB) and wears it.
  void GiveHeads() {
    m_HeadA = FreeHead(m_ProfileA.get(), m_ProfileB.get(), 1);
    m_HeadB = FreeHead(m_ProfileA.get(), m_ProfileB.get(), 3);
    ASSERT_NE(m_HeadA, 0u);
    ASSERT_NE(m_HeadB, 0u);
    GiveItem(m_ProfileA.get(), kDefFamily1 + m_HeadA);
    GiveItem(m_ProfileB.get(), kDefFamily3 + m_HeadB);
    ASSERT_TRUE(m_ProfileA->IsHeadOwned(0, 1, m_HeadA));
    ASSERT_TRUE(m_ProfileB->IsHeadOwned(0, 3, m_HeadB));
    m_A->SetTraderHead(1, m_HeadA);
    m_B->SetTraderHead(3, m_HeadB);
  }
  // Both players walk into post 0 and stand at it choosing.
  void BothAtThePost() {
    m_A->SetTraderPosition(30.5f, 16.7f);
    m_B->SetTraderPosition(30.5f, 16.7f);
    ASSERT_EQ(m_A->m_Post.FindTradingPostAt(), 0);
    ASSERT_TRUE(m_A->m_Post.EnterTradingPost(0));
    ASSERT_TRUE(m_B->m_Post.EnterTradingPost(0));
    EXPECT_EQ(m_A->m_Post.GetTradeSlot(), 0u);
    EXPECT_EQ(m_B->m_Post.GetTradeSlot(), 1u) << "the host's table shows slot 0 taken";
    ASSERT_TRUE(Until(m_A.get(), kTradeChoosing));
    ASSERT_TRUE(Until(m_B.get(), kTradeChoosing));
  }
  void Press(FakeTrader* body, u32 action) { body->m_Pressed.insert(action); }

  u32 m_HeadA = 0, m_HeadB = 0;
};

}  // namespace

TEST_F(TradingPostTest, ATradeBetweenTheTwoPlayersOfOneGame) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  const u64 headA = m_ProfileA->GetItemIdForHead(1, m_HeadA), headB = m_ProfileB->GetItemIdForHead(3, m_HeadB);
  ASSERT_NE(headA, 0u);
  ASSERT_NE(headB, 0u);
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  // The walks ended at their sides, and each machine's map shows both players at the post.
  EXPECT_NEAR(m_A->m_X, 27.15f, 1e-4f);
  EXPECT_NEAR(m_B->m_X, 28.6f, 1e-4f);
  EXPECT_NEAR(m_A->m_Y, 16.5f, 1e-4f);
  EXPECT_TRUE(m_A->m_FacingRight) << "the left side turns to face the post";
  EXPECT_FALSE(m_B->m_FacingRight);
  Frame();
  EXPECT_EQ(m_HostGame->GetMap()->GetPlayerStoreByte(0), 2);
  EXPECT_EQ(m_HostGame->GetMap()->GetPlayerStoreByte(1), 2);
  EXPECT_EQ(m_ClientGame->GetMap()->GetPlayerStoreByte(1), 2);
  // Each offers the head it wears: one item id, a block of 80 bytes.
  EXPECT_EQ(m_A->m_Post.Block().offerCategory, 1);
  EXPECT_EQ(m_A->m_Post.Block().offerIndex, m_HeadA);
  EXPECT_EQ(m_A->m_Post.Block().offerIds[0], headA);
  EXPECT_EQ(m_A->m_Post.BlockLength(), 80u);
  EXPECT_EQ(m_CopyOfA->m_Post.Block().offerIds[0], headA) << "the client's copy has A's block";

  // Both offer, then both accept.
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeAcceptable));
  ASSERT_TRUE(Until(m_B.get(), kTradeAcceptable));
  u32 category = 0, index = 0;
  m_A->m_Post.GetReceived(&category, &index);
  EXPECT_EQ(category, 3u);
  EXPECT_EQ(index, m_HeadB);
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_EQ(m_A->m_Post.GetTradeState(), kTradeAccepted);
  ASSERT_TRUE(Until(m_A.get(), kTradeBothAccepted, 40));
  // Ready after 121 frames of both accepted; then the exchange goes to the host's item service.
  ASSERT_TRUE(Until(m_A.get(), kTradeRequested, 200));
  EXPECT_TRUE(m_A->m_Post.Block().flags & kTradeFlagReady);
  ASSERT_TRUE(Until(m_A.get(), kTradeDone, 20));
  ASSERT_TRUE(Until(m_B.get(), kTradeDone, 20));

  // The heads changed hands at the service (each arrives as a new item of its receiver's) and in
  // both profiles; each wears what it got.
  EXPECT_NE(ItemOf(m_UserA, kDefFamily3 + m_HeadB).id, 0u);
  EXPECT_NE(ItemOf(kUserB, kDefFamily1 + m_HeadA).id, 0u);
  EXPECT_EQ(ItemOf(m_UserA, kDefFamily1 + m_HeadA).id, 0u);
  EXPECT_EQ(ItemOf(kUserB, kDefFamily3 + m_HeadB).id, 0u);
  Services(10);
  EXPECT_TRUE(m_ProfileA->IsHeadOwned(0, 3, m_HeadB));
  EXPECT_FALSE(m_ProfileA->IsHeadOwned(0, 1, m_HeadA));
  EXPECT_TRUE(m_ProfileB->IsHeadOwned(0, 1, m_HeadA));
  EXPECT_EQ(m_A->m_HeadFamily, 3u);
  EXPECT_EQ(m_A->m_HeadIndex, m_HeadB);
  EXPECT_EQ(m_ProfileA->GetHeadFamily(0), 3u);
  EXPECT_EQ(m_B->m_HeadFamily, 1u);
  EXPECT_EQ(m_ProfileA->GetRecord().stats[106], 1u);
  EXPECT_EQ(m_ProfileB->GetRecord().stats[106], 1u);
  EXPECT_EQ(m_ProfileA->GetRecord().tradePartners[0], kUserB);
  EXPECT_EQ(m_ProfileB->GetRecord().tradePartners[0], m_UserA);

  // Back to choosing after 61 frames, with the inventory read again: the offer is the head received.
  ASSERT_TRUE(Until(m_A.get(), kTradeChoosing, 70));
  EXPECT_EQ(m_A->m_Post.Block().offerCategory, 3);
  EXPECT_EQ(m_A->m_Post.Block().offerIds[0], ItemOf(m_UserA, kDefFamily3 + m_HeadB).id);
  EXPECT_TRUE(m_A->m_Post.OwnsItem(3, m_HeadB));

  // The host's player leaves at once; the client's waits 31 frames for the host to free its slot.
  Press(m_A.get(), PlayerTradingPost::kActionLeave);
  Press(m_B.get(), PlayerTradingPost::kActionBack);
  Frame();
  EXPECT_EQ(m_A->m_Post.GetTradeState(), kTradeWalkingOut);
  EXPECT_EQ(m_HostGame->m_Owners[0], kNoOwner);
  EXPECT_EQ(m_B->m_Post.GetTradeState(), kTradeLeaving);
  EXPECT_EQ(m_HostGame->m_Owners[1], m_B->m_Object.m_Id) << "freed by the host's copy once it sees the leaving";
  Frame(2);
  EXPECT_EQ(m_HostGame->m_Owners[1], kNoOwner);
  Frame(28);
  EXPECT_EQ(m_B->m_Post.GetTradeState(), kTradeLeaving);
  Frame();
  EXPECT_EQ(m_B->m_Post.GetTradeState(), kTradeWalkingOut);
  ASSERT_TRUE(Until(m_A.get(), kTradeNone, 80));
  EXPECT_FALSE(m_A->m_TradeActive);
  EXPECT_EQ(m_A->m_State, PlayerTradingPost::kStateStand);
}

TEST_F(TradingPostTest, HalvesThatNeverMeetAreRefusedAndNothingChangesHands) {
  // B's machine asks a service of its own that no game links to the host's: the two halves of the
  // trade never meet in one service, each is refused after its wait, and both players go back to
  // choosing.
  auto own = PlatformItemServer::Open((m_Home.Path() / "other-machine-items.json").string());
  m_ProfileB->SetCoordinator(own->Connect(kUserB));
  m_ProfileB->Request_GetAllItems();
  Services(5);
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeAcceptable));
  ASSERT_TRUE(Until(m_B.get(), kTradeAcceptable));
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeRequested, 200));
  ASSERT_TRUE(Until(m_A.get(), kTradeFailed, 60 * 5));
  ASSERT_TRUE(Until(m_B.get(), kTradeFailed, 10));
  EXPECT_EQ(m_ProfileA->GetTradeState(), 1u);
  EXPECT_TRUE(m_ProfileA->IsHeadOwned(0, 1, m_HeadA));
  EXPECT_EQ(ItemOf(m_UserA, kDefFamily1 + m_HeadA).quantity, 1u);
  ASSERT_TRUE(Until(m_A.get(), kTradeChoosing, 70));
  EXPECT_EQ(m_A->m_Post.Block().offerIndex, m_HeadA) << "the offer is still A's own head";
}

TEST_F(TradingPostTest, OffersTheOtherSideOwnsAreRefusedWithASign) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  m_A->SetTraderHead(0, 0);  // no head of its own worn: A offers the first category it has two of
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  EXPECT_EQ(m_A->m_Post.Block().offerCategory, 0);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame(3);
  EXPECT_EQ(m_B->m_Post.GetTradeState(), kTradeOffered) << "B waits for A's offer";
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  EXPECT_EQ(m_A->m_Post.GetTradeState(), kTradeOffered);
  Frame();
  // Head 0 of a family is every player's: B owns A's offer already.
  ASSERT_EQ(m_A->m_Post.GetTradeState(), kTradePartnerOwnsOffer);
  ASSERT_EQ(m_A->m_Signs.size(), 1u);
  EXPECT_NEAR(m_A->m_Signs[0].first, 27.15f - 0.6f, 1e-4f);
  EXPECT_NEAR(m_A->m_Signs[0].second, 16.5f - 2.3f, 1e-4f);
  // B, who saw A's offer first, owns it already too: its own refusal, with the sign across the post.
  EXPECT_EQ(m_B->m_Post.GetTradeState(), kTradeOwnsPartnerOffer);
  ASSERT_EQ(m_B->m_Signs.size(), 1u);
  EXPECT_NEAR(m_B->m_Signs[0].first, 28.6f - 2.05f, 1e-4f);
  Frame();
  EXPECT_EQ(m_CopyOfA->m_Signs.size(), 1u) << "the other machine shows the sign too";
  // Back to choosing after 101 frames, or at once with the back action.
  Frame(99);
  EXPECT_EQ(m_A->m_Post.GetTradeState(), kTradePartnerOwnsOffer);
  Frame();
  EXPECT_EQ(m_A->m_Post.GetTradeState(), kTradeChoosing);
  EXPECT_EQ(m_B->m_Post.GetTradeState(), kTradeChoosing);
}

TEST_F(TradingPostTest, ATradeWhoseCountsDoNotMatchItsBlocksIsNotAskedFor) {
  ASSERT_NO_FATAL_FAILURE(GiveHeads());
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeAcceptable));
  ASSERT_TRUE(Until(m_B.get(), kTradeAcceptable));
  Press(m_A.get(), PlayerTradingPost::kActionConfirm);
  Press(m_B.get(), PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_TRUE(Until(m_A.get(), kTradeBothAccepted, 40));
  // From here B's block, as A's machine gets it, says it carries two ids for its one head.
  for (u32 i = 0; i < 200 && m_A->m_Post.GetTradeState() == kTradeBothAccepted; ++i) {
    Services();
    m_A->Frame();
    m_CopyOfB->Frame();
    m_B->Frame();
    m_CopyOfA->Frame();
    auto bytes = m_B->Sent();
    bytes.resize(bytes.size() + 8, 0);
    TradingPostBlock forged;
    std::memcpy(&forged, bytes.data(), bytes.size());
    forged.header.SetLength(u32(bytes.size()));
    m_CopyOfB->m_Post.ReceiveBlock(reinterpret_cast<const u8*>(&forged), u32(bytes.size()));
    const auto a = m_A->Sent();
    m_CopyOfA->m_Post.ReceiveBlock(a.data(), u32(a.size()));
  }
  EXPECT_EQ(m_A->m_Post.GetTradeState(), kTradeFailed);
  EXPECT_FALSE(m_ProfileA->IsItemRequestInFlight()) << "nothing went to the service";
  EXPECT_EQ(m_ProfileA->GetRecord().tradePartners[0], 0u);
  EXPECT_EQ(ItemOf(m_UserA, kDefFamily1 + m_HeadA).quantity, 1u);
}

TEST_F(TradingPostTest, WhereAPostIsFoundAndWhoMayUseIt) {
  struct Case {
    f32 x, y;
    i32 post;
  } cases[] = {
      {30.5f, 16.7f, 0}, {30.05f, 16.7f, -1}, {30.95f, 16.7f, -1}, {30.5f, 16.5f, -1},
      {30.06f, 16.51f, 0}, {34.5f, 16.9f, 1}, {33.5f, 16.9f, -1}, {-0.5f, 16.9f, -1},
  };
  for (const Case& c : cases) {
    m_A->SetTraderPosition(c.x, c.y);
    EXPECT_EQ(m_A->m_Post.FindTradingPostAt(), c.post) << c.x << " " << c.y;
  }
  // Only the machine's primary player trades, and only with something to trade.
  m_A->m_Slot = 1;
  EXPECT_FALSE(m_A->m_Post.EnterTradingPost(0)) << "a guest";
  m_A->m_Slot = 0;
  EXPECT_FALSE(m_A->m_Post.EnterTradingPost(-1));
  const u8 mask = PlayerTradingPost::GetTradableMask(m_ProfileA.get(), 0);
  EXPECT_EQ(mask & 0x0F, 0x0F) << "two heads in each of families 0..3";
  EXPECT_EQ(mask & (1u << 7), 1u << 7) << "the new profile's ten gems";
  EXPECT_EQ(PlayerTradingPost::GetTradableMask(m_ProfileA.get(), 2), 0);
  // Both sides of a post taken: the third player is refused.
  m_HostGame->m_Owners[0] = 7;
  m_HostGame->m_Owners[1] = 8;
  EXPECT_FALSE(m_A->m_Post.EnterTradingPost(0));
  // Less than six seconds left in the level: no claims.
  m_HostGame->ResetTradeSlots();
  m_HostGame->SetLevelEndTime(5.9f);
  m_HostGame->SetLevelClock(0);
  EXPECT_FALSE(m_A->m_Post.EnterTradingPost(0));
  m_HostGame->SetLevelEndTime(6.0f);
  EXPECT_TRUE(m_A->m_Post.EnterTradingPost(0));
}

TEST_F(TradingPostTest, BlocksFromOtherMachinesAreCheckedBeforeTheyAreTaken) {
  ASSERT_NO_FATAL_FAILURE(BothAtThePost());
  TradingPostBlock good = m_B->m_Post.Block();
  good.tradeState = kTradeOffered;
  const auto* bytes = reinterpret_cast<const u8*>(&good);
  auto with = [&](u32 length, u32 kind, u32 size) {
    TradingPostBlock b = good;
    b.header.Set(length, kind, kLivePlayerNodeType);
    std::vector<u8> data(reinterpret_cast<const u8*>(&b), reinterpret_cast<const u8*>(&b) + kTradeBlockMax);
    data.resize(size);
    return data;
  };
  struct Case {
    u32 length, kind, size;
    bool taken;
  } cases[] = {
      {80, 5, 80, true},    {872, 5, 872, true}, {72, 5, 72, true},   {80, 5, 79, false},  {84, 5, 84, false},
      {64, 5, 64, false},   {880, 5, 880, false}, {80, 4, 80, false}, {80, 5, 3, false},   {4000, 5, 872, false},
  };
  for (const Case& c : cases) {
    auto data = with(c.length, c.kind, std::min<u32>(c.size, kTradeBlockMax));
    TradingPostBlock out;
    EXPECT_EQ(ReadTradingPostBlock(data.data(), u32(data.size()), &out), c.taken) << c.length << " " << c.size;
  }
  EXPECT_FALSE(ReadTradingPostBlock(nullptr, 80, nullptr));
  // A refused block leaves the copy as it was; a good one plays the offer's sound on the change 2 to 3.
  const u8 before = m_CopyOfB->m_Post.GetTradeState();
  auto bad = with(84, 5, 84);
  EXPECT_FALSE(m_CopyOfB->m_Post.ReceiveBlock(bad.data(), u32(bad.size())));
  EXPECT_EQ(m_CopyOfB->m_Post.GetTradeState(), before);
  m_CopyOfB->m_Sounds.clear();
  EXPECT_TRUE(m_CopyOfB->m_Post.ReceiveBlock(bytes, m_B->m_Post.BlockLength()));
  EXPECT_EQ(m_CopyOfB->m_Post.GetTradeState(), kTradeOffered);
  EXPECT_EQ(m_CopyOfB->m_Sounds, std::vector<i32>{33});
  // Hostile values in a whole block: categories, indexes and slots beyond their ranges answer false
  // and change nothing.
  TradingPostBlock odd = good;
  odd.tradeSlot = 200;
  odd.offerCategory = 9;
  odd.offerIndex = 250;
  ASSERT_TRUE(m_CopyOfB->m_Post.ReceiveBlock(reinterpret_cast<const u8*>(&odd), m_B->m_Post.BlockLength()));
  EXPECT_FALSE(m_CopyOfB->m_Post.HasTradeItem(9, 250));
  EXPECT_FALSE(m_CopyOfB->m_Post.OwnsItem(5, 250));
  EXPECT_EQ(m_CopyOfB->m_Post.GetTradePartner(), nullptr);
  m_CopyOfB->Frame();  // the copy's step with a slot out of range
}
