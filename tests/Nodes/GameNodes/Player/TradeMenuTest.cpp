// The trade menu at a post: the grid's items, the cursor's wrapping and snapping, opening and closing,
// the confirmation and its blink, what is available and marked in offer and in want mode, the wanted
// item and the jump to it, and the drawing of a post's side and of the wanted-item bubble.
#include <gtest/gtest.h>

#include <cmath>

#include "Pieces/World/TradingPostPieces.h"
#include "TradingPostFixture.h"

using namespace tradetest;

namespace {

class TradeMenuTest : public TwoMachinesTest {
 protected:
  void SetUp() override {
    TwoMachinesTest::SetUp();
    m_A->SetTraderPosition(30.5f, 16.7f);
    m_B->SetTraderPosition(30.5f, 16.7f);
    ASSERT_TRUE(m_A->m_Post.EnterTradingPost(0));
    ASSERT_TRUE(m_B->m_Post.EnterTradingPost(0));
    ASSERT_TRUE(Until(m_A.get(), kTradeChoosing));
    ASSERT_TRUE(Until(m_B.get(), kTradeChoosing));
  }
  PlayerTradingPost& Menu() { return m_A->m_Post; }
  void OpenFully() {
    Menu().OpenTradeMenu();
    for (u32 i = 0; i < 40 && g_TradeMenuSlide < 1.0f; ++i) Frame();
    ASSERT_GE(g_TradeMenuSlide, 1.0f);
    ASSERT_EQ(g_TradeMenuState, 1u);
  }
  void Item(u32* category, u32* index) { Menu().GetTradeCursorItem(category, index); }
  // Holds an action for some frames, then lets go and lets the cursor settle.
  void Hold(u32 action, u32 frames) {
    m_A->m_Held.insert(action);
    Frame(frames);
    m_A->m_Held.clear();
    Frame(30);
  }
  const TradeMenuCell* CellOf(const std::vector<TradeMenuCell>& cells, u32 category, u32 index) {
    for (const TradeMenuCell& c : cells)
      if (c.category == category && c.index == index) return &c;
    return nullptr;
  }
};

}  // namespace

TEST_F(TradeMenuTest, TheGridAndTheCursor) {
  struct Case {
    u32 band, item, category, index;
  } cases[] = {{0, 0, 0, 1},   {1, 20, 0, 42}, {2, 20, 0, 63}, {3, 0, 1, 1},  {14, 20, 4, 63},
               {15, 0, 5, 0},  {15, 20, 5, 20}, {16, 4, 6, 4}, {17, 20, 7, 20}, {18, 21, 0, 1}};
  for (const Case& c : cases) {
    u32 category = 99, index = 99;
    PlayerTradingPost::CellItem(c.band, c.item, &category, &index);
    EXPECT_EQ(category, c.category) << c.band << " " << c.item;
    EXPECT_EQ(index, c.index) << c.band << " " << c.item;
  }
  ASSERT_NO_FATAL_FAILURE(OpenFully());
  const u32 items[][2] = {{0, 1}, {0, 42}, {2, 22}, {4, 63}, {5, 0}, {5, 12}, {6, 0}, {7, 20}};
  for (const auto& it : items) {
    Menu().SetTradeCursorFromItem(it[0], it[1]);
    u32 category = 0, index = 0;
    Item(&category, &index);
    EXPECT_EQ(category, it[0]);
    EXPECT_EQ(index, it[1]);
    const f32* cursor = Menu().GetCursor(true);
    EXPECT_GE(cursor[0], 0.0f);
    EXPECT_LT(cursor[0], 18.0f);
    EXPECT_GE(cursor[1], 0.0f);
    EXPECT_LT(cursor[1], 21.0f);
  }

  // Up from band 0 wraps to band 17, left from item 0 to item 20.
  u32 category = 0, index = 0;
  Menu().SetTradeCursorFromItem(0, 5);
  Hold(PlayerTradingPost::kActionUp, 3);
  Item(&category, &index);
  EXPECT_EQ(category, 7u);
  EXPECT_EQ(index, 4u);
  Menu().SetTradeCursorFromItem(0, 1);
  Hold(PlayerTradingPost::kActionLeft, 3);
  Item(&category, &index);
  EXPECT_EQ(category, 0u);
  EXPECT_EQ(index, 21u);
  // Held right for a while and let go: the cursor goes on to the next cell's centre.
  Menu().SetTradeCursorFromItem(1, 1);
  Hold(PlayerTradingPost::kActionRight, 2);
  Item(&category, &index);
  EXPECT_EQ(category, 1u);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(Menu().GetCursorMove() & 12u, 8u) << "the last horizontal direction (the vertical one stays)";
  const f32 at = Menu().GetCursor(true)[1] + 3.45f;
  EXPECT_NEAR(at - std::round(at), 0.0f, 0.05f) << "at rest within 0.05 of a centre";
}

TEST_F(TradeMenuTest, OpeningClosingAndConfirming) {
  Menu().OpenTradeMenu();
  EXPECT_EQ(g_TradeMenuState, 1u);
  EXPECT_FLOAT_EQ(g_TradeMenuSlide, 0.15f);
  EXPECT_EQ(g_TradeMenuOwner, 0u);
  EXPECT_EQ(m_A->m_Sounds.back(), 30);
  Frame(3);
  // The menu button while it still grows closes it instead of confirming, and the same press does
  // not open it again.
  m_A->m_Pressed.insert(PlayerTradingPost::kActionMenu);
  Frame();
  EXPECT_EQ(g_TradeMenuState, 3u);
  for (u32 i = 0; i < 10 && g_TradeMenuState != 0; ++i) Frame();
  EXPECT_EQ(g_TradeMenuState, 0u);
  EXPECT_EQ(g_TradeMenuOwner, kNoOwner);
  EXPECT_FLOAT_EQ(g_TradeMenuSlide, 0.0f);

  // Fully open, confirm: 60 frames of confirmation, the selected cell blinking, then the commit.
  ASSERT_NO_FATAL_FAILURE(OpenFully());
  Menu().SetTradeCursorFromItem(7, 2);  // ten gems (the new profile has ten)
  m_A->m_Pressed.insert(PlayerTradingPost::kActionConfirm);
  Frame();
  ASSERT_EQ(g_TradeMenuState, 2u);
  EXPECT_EQ(m_A->m_Sounds.back(), 32);
  auto hidden = [&]() {
    for (const TradeMenuCell& c : Menu().LayoutTradeMenu(0, 0))
      if (c.selected) return c.hidden;
    return false;
  };
  Frame(8);
  EXPECT_TRUE(hidden());
  Frame(2);
  EXPECT_FALSE(hidden());
  Frame(50);
  EXPECT_EQ(g_TradeMenuState, 2u);
  Frame();
  EXPECT_EQ(g_TradeMenuState, 3u);
  EXPECT_EQ(Menu().Block().offerCategory, 7);
  EXPECT_EQ(Menu().Block().offerIndex, 2);
  EXPECT_EQ(Menu().BlockLength(), 72u + 8 * 10) << "ten gem ids";
  EXPECT_EQ(Menu().Block().offerIds[9], m_ProfileA->GetItems().GemItems()[0].itemId);
  // A forced close (time running out) closes the menu and sends the player away.
  m_HostGame->SetLevelEndTime(3.0f);
  Frame();
  EXPECT_EQ(m_A->m_Post.GetTradeState(), kTradeWalkingOut);
  for (u32 i = 0; i < 60 && g_TradeMenuState != 0; ++i) Frame();
  EXPECT_EQ(g_TradeMenuState, 0u);
}

TEST_F(TradeMenuTest, WhatIsAvailableAndMarkedInOfferAndInWantMode) {
  ASSERT_NO_FATAL_FAILURE(OpenFully());
  // Offer mode: A's own items; those B owns already are marked, and committing one keeps the offer.
  Menu().SetTradeCursorFromItem(5, 0);  // weapon 0: everyone's
  auto cells = Menu().LayoutTradeMenu(0, 0);
  ASSERT_EQ(cells.size(), 63u);
  const TradeMenuCell* weapon0 = CellOf(cells, 5, 0);
  ASSERT_NE(weapon0, nullptr);
  EXPECT_TRUE(weapon0->available);
  EXPECT_TRUE(weapon0->marked);
  EXPECT_TRUE(weapon0->selected);
  const TradeMenuCell* weapon3 = CellOf(cells, 5, 3);
  ASSERT_NE(weapon3, nullptr);
  EXPECT_FALSE(weapon3->available);
  const u8 offerBefore = Menu().Block().offerCategory;
  Menu().CommitTradeSelection();
  EXPECT_EQ(Menu().Block().offerCategory, offerBefore) << "an offer the partner owns is not taken";

  // Toggle: the selection is committed and the menu shows B's items, marking A's own.
  u32 headB = 0;
  for (u32 i = 1; i < 64 && !headB; ++i)
    if (m_ProfileB->IsHeadOwned(0, 2, i) && !m_ProfileA->IsHeadOwned(0, 2, i)) headB = i;
  ASSERT_NE(headB, 0u) << "B's random head of family 2 is not A's";
  m_A->m_Pressed.insert(PlayerTradingPost::kActionToggle);
  Frame();
  EXPECT_EQ(Menu().GetWantMode(), 1u);
  EXPECT_EQ(m_A->m_Sounds.back(), 31);
  Menu().SetTradeCursorFromItem(2, headB);
  cells = Menu().LayoutTradeMenu(0, 0);
  const TradeMenuCell* want = CellOf(cells, 2, headB);
  ASSERT_NE(want, nullptr);
  EXPECT_TRUE(want->available);
  EXPECT_FALSE(want->marked);
  // An item B does not own is a question mark and cannot be wanted.
  u32 missing = 1;
  while (m_ProfileB->IsHeadOwned(0, 2, missing)) ++missing;
  Menu().SetTradeCursorFromItem(2, missing);
  cells = Menu().LayoutTradeMenu(0, 0);
  const TradeMenuCell* unowned = CellOf(cells, 2, missing);
  ASSERT_NE(unowned, nullptr);
  EXPECT_FALSE(unowned->available);
  Menu().CommitTradeSelection();
  u32 c = 0, i = 0;
  EXPECT_FALSE(Menu().GetWantedItem(&c, &i));
  // B's head is: the wanted bit, the want pose, and B's machine sees it.
  Menu().SetTradeCursorFromItem(2, headB);
  Menu().CommitTradeSelection();
  ASSERT_TRUE(Menu().GetWantedItem(&c, &i));
  EXPECT_EQ(c, 2u);
  EXPECT_EQ(i, headB);
  EXPECT_EQ(m_A->m_State, PlayerTradingPost::kStateWantPose);
  Frame();
  ASSERT_TRUE(m_CopyOfA->m_Post.GetWantedItem(&c, &i));
  EXPECT_EQ(i, headB);
  Menu().DrawWantedItem(27.15f, 16.5f);

  // B's own menu jumps to the item A wants.
  m_A->m_Pressed.insert(PlayerTradingPost::kActionBack);
  for (u32 n = 0; n < 30 && g_TradeMenuState != 0; ++n) Frame();
  ASSERT_EQ(g_TradeMenuState, 0u);
  m_B->m_Post.OpenTradeMenu();
  EXPECT_EQ(g_TradeMenuState, 5u) << "the right side's menu";
  for (u32 n = 0; n < 40 && g_TradeMenuSlide < 1.0f; ++n) Frame();
  m_B->m_Pressed.insert(PlayerTradingPost::kActionLeave);
  Frame();
  m_B->m_Post.GetTradeCursorItem(&c, &i);
  EXPECT_EQ(c, 2u);
  EXPECT_EQ(i, headB);
  // And B's offer mode shows the wanted mark on that cell on the frames of its blink.
  bool marked = false, unmarked = false;
  for (u32 n = 0; n < 32; ++n) {
    Frame();
    const auto layout = m_B->m_Post.LayoutTradeMenu(0, 0);
    const TradeMenuCell* cell = CellOf(layout, 2, headB);
    ASSERT_NE(cell, nullptr);
    (cell->wantedMark ? marked : unmarked) = true;
  }
  EXPECT_TRUE(marked);
  EXPECT_TRUE(unmarked);
  // Drawing a side of the post with its menu open runs over every cell.
  m_B->m_Post.RenderTradingPost(30, 15, false, m_ClientGame->GetMap()->GetTradingPostTV(0));
  m_A->m_Post.RenderTradingPost(30, 15, true, nullptr);
}
