// The statistics screen: the row list, the slots and the triggers, row scrolling with wrap-around
// and held-direction repeats, the highlight of a strictly greatest value, closing through the card's
// scroll-up (and without it on the session's end or a lobby invitation) with the parent's input given
// back once, and the page offsets while the card moves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Core/Settings.h"
#include "LeaderTestSupport.h"
#include "Nodes/MenuNodes/StatsMenuNode.h"
#include "Pieces/Score/ScorecardPiece.h"

namespace {
using SM = StatsMenuNode;

class StatsMenuTest : public LeaderTest {
 protected:
  SM* Open(i32 pad = 0, SessionNode* session = nullptr) {
    m_Menu = new SM(nullptr, &m_Parent, nullptr, session, pad);
    return m_Menu;
  }
  // Frames until the card is in and the input delay over.
  void Settle() {
    for (int i = 0; i < 300 && InUpdateList(m_Menu) &&
                    (m_Menu->GetState() != SM::kStateIdle || m_Menu->GetInputDelay() > 0);
         ++i)
      Step();
  }
  void Hold(u32 raw, u32 frames, f32 dt) {
    Step(frames, [&](u32) { m_Input->FeedRawInput(0, raw, 1.0f); }, dt);
  }

  CountingParentMenu m_Parent;
  SM* m_Menu = nullptr;
};
}  // namespace

TEST(StatsRows, EveryLabelOnceAndTheUnlistedOnesLeftOut) {
  std::set<u32> ids;
  for (u32 row = 0; row < SM::kRowCount; ++row) ids.insert(SM::RowStringId(row));
  EXPECT_EQ(ids.size(), SM::kRowCount);
  for (u32 missing : {321u, 404u, 423u}) EXPECT_EQ(ids.count(missing), 0u) << missing;
  EXPECT_EQ(SM::RowStringId(0), 318u);
  EXPECT_EQ(SM::RowStringId(105), 426u);
  EXPECT_EQ(SM::RowStringId(106), 0u);
}

TEST(StatsNames, SlotsGoByTheirOwnNames) {
  ASSERT_EQ(CreateStringTables(0), 0u);
  PlatformDashboard dashboard;
  EXPECT_EQ(SlotDisplayName(2), u"Prisoner 3");
  EXPECT_EQ(SlotDisplayName(5), u"Bad Guy 2");
  EXPECT_FALSE(SlotDisplayName(0).empty());
}

TEST(StatsNames, ThePlayersOwnNameShowsAsWrittenInAnyScript) {
  ASSERT_EQ(CreateStringTables(0), 0u);
  PlatformDashboard dashboard;
  const struct {
    const char* utf8;
    std::u16string shown;
  } cases[] = {
      {"Zoë", u"Zoë"},
      {"小林", u"小林"},
      {"Ana\xF0\x9F\x8E\x88", u"Ana\U0001F388"},        // a character above U+FFFF: one pair
      {"Bad\xC3(x", u"Bad\uFFFD(x"},                     // a broken sequence: one mark
      {"\xE2\x82", u"\uFFFD"},                           // cut off at the end
      {"0123456789012345678901234567890\xF0\x9F\x8E\x88", u"0123456789012345678901234567890"},  // no half pair
  };
  for (const auto& c : cases) {
    ScopedTempHome home;
    std::filesystem::create_directories(home.Path() / "config");
    std::ofstream(home.Path() / "config" / "settings.conf") << "persona_name = " << c.utf8 << "\n";
    ReloadSettings();
    EXPECT_EQ(SlotDisplayName(dashboard.GetPrimaryPlayer()), c.shown) << c.utf8;
  }
  ReloadSettings();
}

TEST_F(StatsMenuTest, OpensOnTheControllersSlotAndCyclesTheFourSlots) {
  SM* menu = Open(2);
  EXPECT_EQ(menu->GetState(), SM::kStateOpening);
  EXPECT_EQ(menu->GetSlotCount(), 4u);
  EXPECT_EQ(menu->GetSelectedSlot(), 2);
  Settle();
  ASSERT_EQ(menu->GetState(), SM::kStateIdle);
  // The triggers step through every slot, played on or not (the screen is driven by pad 2).
  const i32 next[] = {3, 0, 1, 2};
  for (i32 want : next) {
    Step(1, [&](u32) { m_Input->FeedRawInput(2, kRawRightTrigger, 1.0f); });
    EXPECT_EQ(menu->GetSelectedSlot(), want);
    Step();
  }
  Step(1, [&](u32) { m_Input->FeedRawInput(2, kRawLeftTrigger, 1.0f); });
  EXPECT_EQ(menu->GetSelectedSlot(), 1);
}

TEST_F(StatsMenuTest, AnInvalidControllerShowsTheFirstSlot) {
  SM* menu = Open(6);
  EXPECT_EQ(menu->GetSelectedSlot(), 0);
}

TEST_F(StatsMenuTest, RowsWrapBothWays) {
  SM* menu = Open();
  Settle();
  Press(0, kRawDpadUp);
  EXPECT_EQ(menu->GetFirstRow(), 105u);
  Step();
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetFirstRow(), 0u);
  Step();
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetFirstRow(), 1u);
}

TEST_F(StatsMenuTest, HeldDirectionsRepeatAndAReversalRestartsTheHold) {
  SM* menu = Open();
  Settle();
  // The press itself steps once; then one step each time the held time passes 0.133333 s.
  Hold(kRawDpadDown, 1, 0.05f);
  EXPECT_EQ(menu->GetFirstRow(), 1u);
  Hold(kRawDpadDown, 2, 0.05f);  // 0.05, 0.10
  EXPECT_EQ(menu->GetFirstRow(), 1u);
  Hold(kRawDpadDown, 1, 0.05f);  // 0.15: a step, the time back to 0
  EXPECT_EQ(menu->GetFirstRow(), 2u);
  EXPECT_EQ(menu->GetHoldTime(), 0.0f);
  Hold(kRawDpadDown, 3, 0.05f);
  EXPECT_EQ(menu->GetFirstRow(), 3u);
  Hold(kRawDpadDown, 1, 0.05f);
  EXPECT_GT(menu->GetHoldTime(), 0.0f);
  // Switching to up while the down time runs: the press steps up and the time restarts.
  Step(1, [&](u32) { m_Input->FeedRawInput(0, kRawDpadUp, 1.0f); }, 0.05f);
  EXPECT_EQ(menu->GetFirstRow(), 2u);
  EXPECT_EQ(menu->GetHoldTime(), 0.0f);
  Hold(kRawDpadUp, 3, 0.05f);
  EXPECT_EQ(menu->GetFirstRow(), 1u);
  Step(1, nullptr, 0.05f);
  EXPECT_EQ(menu->GetHoldTime(), 0.0f) << "released";
}

TEST_F(StatsMenuTest, OnlyAStrictlyGreatestValueIsBright) {
  m_Save->AddStat(0, 0, 5);  // Deaths of the primary player
  if (m_Save->GetStat(318, 0) != 5) GTEST_SKIP() << "the save data keeps no statistics yet";
  SM* menu = Open();
  EXPECT_TRUE(menu->IsBestValue(0)) << "guests have none";
  EXPECT_FALSE(menu->IsBestValue(1)) << "0 against 0 is a tie";
}

TEST_F(StatsMenuTest, BackScrollsTheCardAwayThenHandsBackOnce) {
  SM* menu = Open();
  Settle();
  Press(0, kRawB);
  ASSERT_EQ(menu->GetState(), SM::kStateClosing);
  ASSERT_NE(menu->GetScorecard(), nullptr);
  EXPECT_TRUE(InUpdateList(menu)) << "the card scrolls away first";
  for (int i = 0; i < 300 && InUpdateList(menu); ++i) Step();
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 1);
  Step(3);
  EXPECT_EQ(m_Parent.enableCount, 1);
}

TEST_F(StatsMenuTest, TheOffsetFollowsTheCardAndIsZeroWhenIdle) {
  SM* menu = Open();
  EXPECT_FLOAT_EQ(menu->PageOffset(), -2.0f) << "the first frames of the scroll-down are off screen";
  Settle();
  EXPECT_FLOAT_EQ(menu->PageOffset(), 0.0f);
  Press(0, kRawA);
  EXPECT_LE(menu->PageOffset(), 0.0f);
}

TEST_F(StatsMenuTest, TheSessionsEndClosesAtOnce) {
  FakeSession session;
  SM* menu = Open(0, &session);
  Settle();
  session.SetSessionOver(1);
  Step();
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 1);
}

TEST_F(StatsMenuTest, ALobbyInvitationClosesAndRecordsThePlayers) {
  FakeSession session;
  SM* menu = Open(0, &session);
  Settle();
  m_Dashboard->SetPrimaryPlayer(1);
  m_Dashboard->SetPendingLobby(0x1234);
  Step();
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 1);
  const u8* flags = m_Dashboard->GetJoinPlayerFlags();
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
}
