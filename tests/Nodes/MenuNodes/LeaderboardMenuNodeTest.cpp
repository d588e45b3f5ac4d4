// The leaderboards screen: the board list and its wrapping, the request of a chosen board, pages of
// ten with their limits and wrap-arounds, the filters and the lifetime/monthly switch, back while
// waiting, a failed request, leaving to the parent (its input back exactly once), the profile view's
// cards and paging, and the statistics screen opened from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/Paths.h"
#include "Core/Settings.h"
#include "LeaderTestSupport.h"
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"
#include "Nodes/MenuNodes/StatsMenuNode.h"

namespace {
using LM = LeaderboardMenuNode;

i32 Descending(u32 i) { return 2 * (10000 - static_cast<i32>(i)); }

class LeaderboardMenuTest : public LeaderTest {
 protected:
  LM* Open(u32 form = 0, u32 pad = 0, SessionNode* session = nullptr) {
    m_Menu = new LM(nullptr, &m_Parent, session, pad, form);
    return m_Menu;
  }
  // Frames until the input delay is over and no download is on its way.
  void Settle() {
    for (int i = 0; i < 120 && InUpdateList(m_Menu) &&
                    (m_Menu->GetInputDelay() > 0 || m_Menu->GetState() == LM::kStateWaiting);
         ++i)
      Step();
  }
  // Chooses the board at a list position (the screen opens on its Friends page).
  void ChooseBoard(u32 position) {
    Settle();
    for (u32 i = 0; i < position; ++i) {
      Press(0, kRawDpadDown);
      Settle();
    }
    Press(0, kRawA);
    Settle();
  }
  // Accept cycles the filters Friends -> My Score -> Overall.
  void ToOverall() {
    Press(0, kRawA);
    Settle();
    Press(0, kRawA);
    Settle();
    ASSERT_EQ(m_Menu->GetFilter(), LM::kFilterOverall);
  }

  CountingParentMenu m_Parent;
  LM* m_Menu = nullptr;
};
}  // namespace

TEST(LeaderboardBoards, ListOrderAndNames) {
  const u32 boards[] = {0, 2, 1, 3, 4, 5, 8, 6, 7};
  for (u32 i = 0; i < 9; ++i) EXPECT_EQ(LM::ListBoard(i), boards[i]);
  EXPECT_STREQ(LM::BoardName(0, 0), "Global Ranking");
  EXPECT_STREQ(LM::BoardName(0, 1), "Global Ranking") << "no monthly global ranking";
  EXPECT_STREQ(LM::BoardName(2, 1), "Challenge Month");
  EXPECT_STREQ(LM::BoardName(8, 0), "KingOfTheHill Life");
  EXPECT_STREQ(LM::BoardName(LM::kProfileBoard, 0), "Global Ranking");
}

TEST_F(LeaderboardMenuTest, ListWrapsAndBackHandsControlToTheParentOnce) {
  LM* menu = Open();
  Settle();
  Press(0, kRawDpadUp);
  EXPECT_EQ(menu->GetSelection(), 8);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  Settle();
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 0);
  Settle();
  Press(0, kRawB);
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 1);
  Step(5);
  EXPECT_EQ(m_Parent.enableCount, 1);
}

TEST_F(LeaderboardMenuTest, AChosenBoardOpensOnItsFriendsPage) {
  SeedSelf("ColorWorld Life", 7);
  LM* menu = Open();
  Settle();
  Press(0, kRawDpadDown);
  Settle();
  Press(0, kRawDpadDown);  // "Color The World"
  Settle();
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), LM::kStateWaiting);
  Settle();
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
  EXPECT_EQ(menu->GetBoard(), 1u);
  EXPECT_EQ(menu->GetFilter(), LM::kFilterFriends);
  EXPECT_EQ(g_PlatformLeaderboard->GetEntryCount(), 1u);
  // Friends never pages beyond its download.
  Press(0, kRawRightTrigger);
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
  Press(0, kRawLeftTrigger);
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
  EXPECT_EQ(menu->GetFirstShown(), 0u);
}

TEST_F(LeaderboardMenuTest, ShortBoardShowsOnlyItsRows) {
  Seed("Global Ranking", 4, Descending);
  LM* menu = Open();
  ChooseBoard(0);
  ToOverall();
  ASSERT_EQ(menu->PageRowCount(), 4u);
  Press(0, kRawDpadUp);
  EXPECT_EQ(menu->GetSelection(), 3) << "up from the first row wraps to the last existing one";
  Settle();
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 0);
  Settle();
  // Row 5's area holds no entry: a hover there changes nothing; row 2's does.
  Step(1, [&](u32) { m_Input->MouseMove(0.0f, -0.12f); });
  EXPECT_EQ(menu->GetSelection(), 0);
  Step(1, [&](u32) { m_Input->MouseMove(0.0f, 0.12f); });
  EXPECT_EQ(menu->GetSelection(), 2);
}

TEST_F(LeaderboardMenuTest, PagingWithinAndBeyondTheDownload) {
  Seed("Global Ranking", 95, Descending);
  LM* menu = Open();
  ChooseBoard(0);
  ToOverall();
  ASSERT_EQ(g_PlatformLeaderboard->GetEntryCount(), 95u);
  for (int i = 0; i < 8; ++i) {
    Press(0, kRawRightTrigger);
    Settle();
  }
  ASSERT_EQ(menu->GetFirstShown(), 80u);
  Press(0, kRawRightTrigger);
  EXPECT_EQ(menu->GetFirstShown(), 85u) << "the last page is pulled back to show ten rows";
  EXPECT_EQ(menu->PageRowCount(), 10u);
  Settle();
  Press(0, kRawRightTrigger);
  // Past the board's end the next block starts over at rank 1.
  EXPECT_EQ(menu->GetState(), LM::kStateWaiting);
  EXPECT_EQ(menu->GetRangeStart(), 1);
  EXPECT_EQ(menu->GetFirstShown(), 0u);
  Settle();
  // Page up within the download and at its top.
  Press(0, kRawRightTrigger);
  Settle();
  Press(0, kRawLeftTrigger);
  EXPECT_EQ(menu->GetFirstShown(), 0u);
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
  Settle();
  Press(0, kRawLeftTrigger);  // at rank 1: wraps to the board's last page
  EXPECT_EQ(menu->GetRangeStart(), 1);
  EXPECT_EQ(menu->GetFirstShown(), 85u);
  Settle();
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
}

TEST_F(LeaderboardMenuTest, LongBoardWrapsByBlocksOfAHundred) {
  Seed("Global Ranking", 250, Descending);
  LM* menu = Open();
  ChooseBoard(0);
  ToOverall();
  Press(0, kRawLeftTrigger);  // rank 1: the last block of the board
  EXPECT_EQ(menu->GetRangeStart(), 151);
  EXPECT_EQ(menu->GetFirstShown(), 90u);
  Settle();
  i32 rank = 0;
  ASSERT_EQ(g_PlatformLeaderboard->GetEntry(menu->GetFirstShown(), nullptr, &rank, nullptr), 0u);
  EXPECT_EQ(rank, 241);
  Press(0, kRawRightTrigger);  // past the last entry: rank 1 again
  EXPECT_EQ(menu->GetRangeStart(), 1);
  Settle();
  Press(0, kRawRightTrigger);
  Settle();
  for (int i = 0; i < 9; ++i) {
    Press(0, kRawRightTrigger);
    Settle();
  }
  EXPECT_EQ(menu->GetRangeStart(), 101);
  EXPECT_EQ(menu->GetFirstShown(), 0u);
  Press(0, kRawLeftTrigger);  // the block before: rank 1, its last page
  EXPECT_EQ(menu->GetRangeStart(), 1);
  EXPECT_EQ(menu->GetFirstShown(), 90u);
}

TEST_F(LeaderboardMenuTest, MyScoreStartsThePageAtThePlayer) {
  Seed("Global Ranking", 150, Descending);
  SeedSelf("Global Ranking", Descending(106) - 1);  // rank 108 of 151
  LM* menu = Open();
  ChooseBoard(0);
  Press(0, kRawA);  // Friends -> My Score
  EXPECT_TRUE(menu->IsFindMe());
  Settle();
  ASSERT_EQ(menu->GetFilter(), LM::kFilterMyScore);
  EXPECT_FALSE(menu->IsFindMe());
  EXPECT_EQ(menu->GetFirstShown(), 57u);
  EXPECT_EQ(menu->GetRangeStart(), 51);
  EXPECT_EQ(g_PlatformLeaderboard->GetEntryUserId(57), m_Self);
}

TEST_F(LeaderboardMenuTest, MyScoreNearTheTopSelectsThePlayersRow) {
  Seed("Global Ranking", 30, Descending);
  SeedSelf("Global Ranking", Descending(2) - 1);  // rank 4
  LM* menu = Open();
  ChooseBoard(0);
  Press(0, kRawA);
  Settle();
  EXPECT_EQ(menu->GetFirstShown(), 0u);
  EXPECT_EQ(menu->GetSelection(), 3);
}

TEST_F(LeaderboardMenuTest, DurationSwitchKeepsTheBoardAndRestarts) {
  Seed("Challenge Life", 30, Descending);
  Seed("Challenge Month", 12, Descending);
  LM* menu = Open();
  ChooseBoard(1);  // Challenge
  ToOverall();
  Press(0, kRawRightTrigger);
  ASSERT_EQ(menu->GetFirstShown(), 10u);
  Settle();
  Press(0, kRawX);
  EXPECT_EQ(menu->GetMonthly(), 1u);
  EXPECT_EQ(menu->GetBoard(), 2u);
  EXPECT_EQ(menu->GetFilter(), LM::kFilterOverall);
  EXPECT_EQ(menu->GetFirstShown(), 0u);
  EXPECT_EQ(menu->GetRangeStart(), 1);
  Settle();
  EXPECT_EQ(g_PlatformLeaderboard->GetTotalEntries(), 12u);
  // The global ranking has no monthly board.
  Press(0, kRawB);
  Settle();
  Press(0, kRawA);  // the list starts again at the global ranking
  Settle();
  ASSERT_EQ(menu->GetBoard(), 0u);
  Press(0, kRawX);
  EXPECT_EQ(menu->GetMonthly(), 0u);
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
}

TEST_F(LeaderboardMenuTest, BackWhileWaitingReturnsToTheListAndTheResultStaysUnshown) {
  SeedSelf("Global Ranking", 5);
  LM* menu = Open();
  Settle();
  m_FrameParts = kWholeFrame & ~kFrameServices;  // the answer is slow
  Press(0, kRawA);
  ASSERT_EQ(menu->GetState(), LM::kStateWaiting);
  Step(kMenuInputDelay - 1);
  RightClick();
  EXPECT_EQ(menu->GetState(), LM::kStateList);
  EXPECT_EQ(menu->GetSelection(), 0);
  m_FrameParts = kWholeFrame;
  Step(3);
  EXPECT_EQ(g_PlatformLeaderboard->GetState(), PlatformLeaderboard::kStateReady) << "the request ran on";
  EXPECT_EQ(menu->GetState(), LM::kStateList);
  EXPECT_TRUE(InUpdateList(menu));
}

TEST_F(LeaderboardMenuTest, AFailedRequestShowsTheNoticeUntilAcknowledged) {
  LM* menu = Open();
  Settle();
  ServiceScope noService;
  noService.Set(g_PlatformLeaderboard, nullptr);  // the service cannot take the request
  Press(0, kRawA);
  noService.Restore();
  EXPECT_EQ(menu->GetState(), LM::kStateFailed);
  Settle();
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), LM::kStateList);
  EXPECT_TRUE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 0);
}

TEST_F(LeaderboardMenuTest, APadOutsideThePlayerSlotsGoesBackToTheParent) {
  LM* menu = Open(0, 5);
  Step();
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 1);
}

TEST_F(LeaderboardMenuTest, TheEndOfTheSessionClosesTheScreen) {
  FakeSession session;
  LM* menu = Open(0, 0, &session);
  Step(3);
  ASSERT_TRUE(InUpdateList(menu));
  session.SetSessionOver(1);
  Step();
  EXPECT_FALSE(InUpdateList(menu));
  EXPECT_EQ(m_Parent.enableCount, 1);
}

TEST_F(LeaderboardMenuTest, ProfileViewWithoutOwnEntryPagesThroughTheOthers) {
  // Friends hold only the player here, so the profile view sees at most the player's own entry.
  LM* menu = Open(1);
  Settle();
  ASSERT_EQ(menu->GetState(), LM::kStatePage);
  ASSERT_NE(menu->GetOwnProfile(), nullptr);
  EXPECT_EQ(menu->GetOwnProfile()->rank, 0u) << "no scores yet";
  EXPECT_EQ(menu->GetOtherProfile(), nullptr) << "the right card stays empty";
  EXPECT_EQ(menu->GetOwnIndex(), -1);
  Press(0, kRawDpadRight);
  EXPECT_EQ(menu->GetOtherProfile(), nullptr);
}

TEST_F(LeaderboardMenuTest, ProfileViewReadsTheOwnEntry) {
  u32 details[18] = {0x0305, 42, 9, 0x1FFF, 0xF, 0, 0, 1};
  details[14] = 3;
  details[17] = 4;
  SeedSelf("Global Ranking", 77, details, 18);
  LM* menu = Open(1);
  Settle();
  ASSERT_NE(menu->GetOwnProfile(), nullptr);
  const LeaderboardProfile& own = *menu->GetOwnProfile();
  EXPECT_EQ(menu->GetOwnIndex(), 0);
  EXPECT_EQ(own.rank, 1u);
  EXPECT_EQ(own.score, 77u);
  EXPECT_EQ(own.head, 0x0305u);
  EXPECT_EQ(own.count1, 42u);
  EXPECT_EQ(own.levelsCompleted, 9u);
  EXPECT_EQ(own.indicatorMask, 0x1FFFu);
  EXPECT_EQ(own.headMask[0], 0xFu);
  EXPECT_EQ(own.headMask[1], u64(1) << 32);
  EXPECT_EQ(own.levelCounts[0] + own.levelCounts[3], 7u);
}

// The player's card carries the player's name as written, from the stored entry and, without
// one, from the persona name.
TEST_F(LeaderboardMenuTest, ProfileNamesShowAsWrittenInAnyScript) {
  struct Case {
    std::string persona;  // UTF-8
    std::u16string shown;
  } cases[] = {
      {"Zo\xC3\xAB \xE6\x9D\x8E \xF0\x9F\x8E\x89", u"Zo\u00EB \u674E \U0001F389"},
      // 40 characters keep the card's 32 units; a pair that would be cut in half is left out.
      {std::string(40, 'a'), std::u16string(32, u'a')},
      {std::string(31, 'a') + "\xF0\x9F\x8E\x89", std::u16string(31, u'a')},
      {"bad\xFFname", u"bad\uFFFDname"},
  };
  std::filesystem::create_directories(ConfigFolder());
  for (bool stored : {false, true}) {
    if (stored) SeedSelf("Global Ranking", 5);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.persona + (stored ? " stored" : " not stored"));
      std::ofstream(ConfigFolder() / "settings.conf") << "persona_name = " << c.persona << "\n";
      ReloadSettings();
      LM* menu = Open(1);
      Settle();
      ASSERT_NE(menu->GetOwnProfile(), nullptr);
      EXPECT_EQ(menu->GetOwnIndex(), stored ? 0 : -1);
      EXPECT_EQ(std::u16string(menu->GetOwnProfile()->name), c.shown);
      delete menu;
    }
  }
  std::filesystem::remove(ConfigFolder() / "settings.conf");
  ReloadSettings();
}

TEST_F(LeaderboardMenuTest, HeadGridScrollStartsOverAfterEightyUnits) {
  LM* menu = Open(1);
  Settle();
  const f32 before = menu->GetHeadScroll();
  Step(60);
  EXPECT_NEAR(menu->GetHeadScroll() - before, 1.5f, 0.01f);
  Step(60 * 55);  // about 53 s for the whole grid
  EXPECT_LT(menu->GetHeadScroll(), 80.0f);
  EXPECT_LT(menu->GetHeadScroll(), 5.0f);
}

TEST_F(LeaderboardMenuTest, ProfileViewOpensTheStatisticsAndTakesControlBack) {
  LM* menu = Open(1);
  Settle();
  Press(0, kRawA);
  ASSERT_EQ(menu->GetState(), LM::kStateStats);
  StatsMenuNode* stats = nullptr;
  for (ObjectNode* item : *UpdateList)
    if (auto* s = dynamic_cast<StatsMenuNode*>(item)) stats = s;
  ASSERT_NE(stats, nullptr);
  Step(5);
  EXPECT_EQ(menu->GetState(), LM::kStateStats) << "nothing happens under the statistics screen";
  for (int i = 0; i < 200 && stats->GetState() != StatsMenuNode::kStateIdle; ++i) Step();
  Step(kMenuInputDelay);
  Press(0, kRawB);
  for (int i = 0; i < 200 && InUpdateList(stats); ++i) Step();
  EXPECT_FALSE(InUpdateList(stats));
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
  Settle();
  Press(0, kRawB);
  EXPECT_FALSE(InUpdateList(menu)) << "the profile view leaves straight to the parent";
  EXPECT_EQ(m_Parent.enableCount, 1);
}

TEST_F(LeaderboardMenuTest, EveryStateDrawsWithoutARenderer) {
  Seed("Global Ranking", 12, Descending);
  SeedSelf("Global Ranking", 1);
  LM* menu = Open();
  menu->Render(0, 0);
  Settle();
  Press(0, kRawA);
  menu->Render(0, 0);  // waiting
  Settle();
  menu->Render(0, 0);  // the Friends page
  ToOverall();
  menu->Render(0, 0);
  Press(0, kRawLeftShoulder);
  ASSERT_EQ(menu->GetState(), LM::kStateLegend);
  menu->Render(0, 0);
  LM* profile = new LM(nullptr, &m_Parent, nullptr, 1, 1);
  Settle();
  profile->Render(0, 0);
  Step(60 * 3);
  profile->Render(0, 0);
}

TEST(LeaderboardProfilePaging, SkipsTheOwnEntryBothWaysAndAcrossTheWrap) {
  EXPECT_FALSE(LM::CanStepOther(2, 0)) << "two entries, one of them the player's";
  EXPECT_FALSE(LM::CanStepOther(1, -1));
  EXPECT_TRUE(LM::CanStepOther(2, -1));
  EXPECT_TRUE(LM::CanStepOther(3, 1));
  struct Case {
    i32 selection, direction;
    u32 count;
    i32 own, want;
  };
  const Case cases[] = {
      {1, 1, 4, 2, 3},  {3, 1, 4, 0, 1},   {3, 1, 4, 2, 0},  {1, -1, 4, 0, 3},
      {3, -1, 4, 2, 1}, {0, -1, 4, 3, 2},  {1, 1, 2, -1, 0}, {0, -1, 2, -1, 1},
      {2, 1, 3, 0, 1},  {1, -1, 3, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LM::NextOther(c.selection, c.direction, c.count, c.own), c.want)
        << c.selection << " " << c.direction << " of " << c.count << " own " << c.own;
}

TEST_F(LeaderboardMenuTest, AClickOnAListItemChoosesItAndTheLegendComesAndGoes) {
  LM* menu = Open();
  Settle();
  Click(0.28f, 0.12f);  // the bottom-right corner of item 2, "Color The World"
  EXPECT_EQ(menu->GetState(), LM::kStateWaiting);
  Settle();
  ASSERT_EQ(menu->GetBoard(), 1u);
  Click(-0.4f, -0.8f);  // the controls legend button
  EXPECT_EQ(menu->GetState(), LM::kStateLegend);
  Settle();
  RightClick();
  EXPECT_EQ(menu->GetState(), LM::kStatePage);
  Settle();
  Click(-0.5f, -0.8f);  // the back prompt is no back on the page: only the pad's back and a right click
  RightClick();
  EXPECT_EQ(menu->GetState(), LM::kStateList);
  EXPECT_EQ(m_Parent.enableCount, 0);
}
