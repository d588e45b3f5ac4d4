// The how-to-play menu driven by hand: the topic list and its chains, the arena list, the editor
// ring turned by the triggers and the page arrows, the menu opened at the editor pages, and how it
// closes: the parent gets its input back exactly once and every binding of the menu is released.
#include <gtest/gtest.h>

#include <vector>

#include "HowToPlayTestSupport.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"

using howtotest::CountingParent;
using howtotest::ResettingParent;
using howtotest::TestSession;

namespace {
// Centres of the mouse areas.
constexpr u32 kTopicCount = HowToPlayMenuNode::kTopicCount;
constexpr f32 kTopicX = -0.2f;
constexpr f32 kTopicY[] = {0.375f, 0.11f, -0.14f, -0.4f, -0.66f};
constexpr f32 kNextArrow[] = {0.75f, -0.05f};
constexpr f32 kPreviousArrow[] = {-0.75f, -0.05f};
}  // namespace

// Menus opened from the help menu at the topic list.
class HowToPlayMenuTest : public HowToPlayTest {
 protected:
  HP* OpenAtTopics() {
    m_Bindings = m_Input->ManipulatorCount();
    HP* menu = Make(&m_Parent, 0);
    EXPECT_TRUE(Settle(menu));
    return menu;
  }
  // From the topic list to a topic's first page (the selection moved down from Story).
  bool OpenTopic(HP* menu, u32 topic) {
    for (u32 i = 0; i < kTopicCount && u32(menu->GetSelection()) != topic; ++i) {
      Press(kPad, kRawDpadDown);
      if (!Alive(menu)) return false;
    }
    if (u32(menu->GetSelection()) != topic) return false;
    return PressAndTurn(menu, kRawA);
  }
  // Whether a closed menu gave back its parent's input once and left no binding behind.
  void ExpectClosedOnce(const HP* menu, const CountingParent& parent) {
    EXPECT_FALSE(Alive(menu));
    EXPECT_FALSE(RenderList->Contains(menu));
    EXPECT_EQ(parent.enables, 1u);
    EXPECT_EQ(m_Input->ManipulatorCount(), m_Bindings);
  }
  bool HintShown() const {
    const FlashObject* a = m_Piece->GetAnim();
    return a->GetClipFrame(a->FindClip("kLTonoffClip")) == 1;
  }

  CountingParent m_Parent;
  u32 m_Bindings = 0;
};

TEST_F(HowToPlayMenuTest, OpensAtTheTopicListWithTheHintHiddenAndBindsItsInput) {
  const u32 before = m_Input->ManipulatorCount();
  HP* menu = Make(&m_Parent, 0);
  EXPECT_EQ(menu->GetPage(), 0u);
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(UpdateList->Contains(menu));
  EXPECT_TRUE(RenderList->Contains(menu));
  // Five buttons, eight directions and the two triggers.
  EXPECT_EQ(m_Input->ManipulatorCount(), before + 15);
  EXPECT_EQ(m_Parent.enables, 0u);
}

TEST_F(HowToPlayMenuTest, APressDuringTheInputDelayIsIgnored) {
  HP* menu = Make(&m_Parent, 0);
  // The page already swiped in, so only the delay holds the input.
  FlashObject* a = m_Piece->GetAnim();
  const i32 swipeIn = a->FindClip("kSwipeInClip");
  a->SetClipFrame(swipeIn, a->GetClipFrameCount(swipeIn) - 1);
  ASSERT_TRUE(m_Piece->IsSwipeInDone());
  Step(kMenuInputDelay - 2);
  auto feed = [&](u32 raw) { Step(1, [&] { m_Input->FeedRawInput(kPad, raw, 1.0f); }); };
  feed(kRawDpadDown);  // the delay is still 1 after this update
  EXPECT_EQ(menu->GetSelection(), 0);
  feed(kRawDpadUp);  // the delay reaches 0 in this update: read
  EXPECT_EQ(menu->GetSelection(), 4);
}

TEST_F(HowToPlayMenuTest, TheTopicListWrapsBothWays) {
  HP* menu = OpenAtTopics();
  Press(kPad, kRawDpadUp);
  EXPECT_EQ(menu->GetSelection(), 4);  // up from Story selects Editor
  Press(kPad, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 0);  // down from Editor selects Story
  const FlashObject* a = m_Piece->GetAnim();
  EXPECT_EQ(a->GetClipFrame(a->FindClip("kTopClip")), 0u);
  Press(kPad, kRawDpadDown);
  EXPECT_EQ(a->GetClipFrame(a->FindClip("kTopClip")), 1u);
}

TEST_F(HowToPlayMenuTest, TheMouseSelectsATopicOnlyWhenItMovesAndAClickOpensIt) {
  HP* menu = OpenAtTopics();
  MoveMouse(kTopicX, kTopicY[2]);
  EXPECT_EQ(menu->GetSelection(), 2);
  Press(kPad, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 3);
  Step(3);  // the cursor rests over Moves: the selection stays
  EXPECT_EQ(menu->GetSelection(), 3);
  // A click on the exact top edge of Story's area opens Story.
  Click(-0.3f, 0.46f);
  EXPECT_EQ(menu->GetSelection(), 0);
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 1u);
}

TEST_F(HowToPlayMenuTest, TopicChainsRunForwardToTheListAndBackAlongThemselves) {
  struct Case {
    u32 topic;
    std::vector<u32> forward;  // pages shown by accept from the topic's first page
  };
  const Case cases[] = {
      {0, {1, 2, 0}},
      {1, {3, 4, 5, 0}},
      {2, {6, 7, 0}},
  };
  HP* menu = OpenAtTopics();
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenTopic(menu, c.topic)) << c.topic;
    std::vector<u32> shown{menu->GetPage()};
    for (int turns = 0; turns < 10 && menu->GetPage() != 0; ++turns) {
      ASSERT_TRUE(PressAndTurn(menu, kRawA));
      shown.push_back(menu->GetPage());
    }
    EXPECT_EQ(shown, c.forward) << "topic " << c.topic;
    // Back from the chain's last page walks the chain back to the list.
    ASSERT_TRUE(OpenTopic(menu, c.topic));
    for (int turns = 0; turns < 10 && menu->GetPage() != c.forward[c.forward.size() - 2]; ++turns)
      ASSERT_TRUE(PressAndTurn(menu, kRawA));
    std::vector<u32> backwards{menu->GetPage()};
    for (int turns = 0; turns < 10 && menu->GetPage() != 0; ++turns) {
      ASSERT_TRUE(PressAndTurn(menu, kRawB));
      backwards.push_back(menu->GetPage());
    }
    std::vector<u32> expected(c.forward.rbegin() + 1, c.forward.rend());
    expected.push_back(0);
    EXPECT_EQ(backwards, expected) << "topic " << c.topic;
  }
  EXPECT_TRUE(Alive(menu));
  EXPECT_EQ(m_Parent.enables, 0u);
}

TEST_F(HowToPlayMenuTest, TheArenaGridMovesByColumnsWithoutWrapping) {
  struct Case {
    u32 from;
    u32 raw;
    u32 to;
  };
  const Case cases[] = {
      {0, kRawDpadDown, 1},  {2, kRawDpadDown, 3}, {3, kRawDpadDown, 3}, {7, kRawDpadDown, 7},  {1, kRawDpadUp, 0},
      {0, kRawDpadUp, 0},    {4, kRawDpadUp, 4},   {6, kRawDpadUp, 5},   {0, kRawDpadRight, 4}, {3, kRawDpadRight, 7},
      {5, kRawDpadRight, 5}, {5, kRawDpadLeft, 1}, {2, kRawDpadLeft, 2}, {7, kRawDpadLeft, 3},
  };
  HP* menu = OpenAtTopics();
  ASSERT_TRUE(OpenTopic(menu, 3));
  ASSERT_EQ(menu->GetPage(), 8u);
  EXPECT_EQ(menu->GetArenaItem(), 0u);
  const FlashObject* a = m_Piece->GetAnim();
  const i32 clip = a->FindClip("kArenaModeClip");
  for (const Case& c : cases) {
    // Put the highlight on `from` with the mouse, then move it with the pad.
    MoveMouse(c.from < 4 ? -0.3f : 0.3f, 0.15f - 0.25f * f32(c.from % 4));
    ASSERT_EQ(menu->GetArenaItem(), c.from);
    ASSERT_EQ(a->GetClipFrame(clip), c.from);
    Press(kPad, c.raw);
    EXPECT_EQ(menu->GetArenaItem(), c.to) << c.from << " raw " << c.raw;
    EXPECT_EQ(a->GetClipFrame(clip), c.to);
  }
}

TEST_F(HowToPlayMenuTest, EachArenaModeOpensItsPagesAndComesBackToTheList) {
  struct Case {
    u32 item;
    std::vector<u32> forward;  // from the list: the pages accept shows, back at the list
  };
  const Case cases[] = {
      {0, {16, 8}}, {1, {13, 8}}, {2, {9, 10, 8}}, {3, {11, 8}}, {4, {15, 8}}, {5, {17, 8}}, {6, {14, 8}}, {7, {12, 8}},
  };
  HP* menu = OpenAtTopics();
  ASSERT_TRUE(OpenTopic(menu, 3));
  for (const Case& c : cases) {
    // A click on the mode's area chooses it and opens its page.
    Click(c.item < 4 ? -0.3f : 0.3f, 0.15f - 0.25f * f32(c.item % 4));
    ASSERT_TRUE(FinishTurn(menu));
    std::vector<u32> shown{menu->GetPage()};
    for (int turns = 0; turns < 10 && menu->GetPage() != 8; ++turns) {
      ASSERT_TRUE(PressAndTurn(menu, kRawA));
      shown.push_back(menu->GetPage());
    }
    EXPECT_EQ(shown, c.forward) << "mode " << c.item;
  }
  // Back from a mode page goes to the list; from the second ball game page to the first.
  Click(-0.3f, 0.15f - 0.5f);  // Ball Game
  ASSERT_TRUE(FinishTurn(menu));
  ASSERT_TRUE(PressAndTurn(menu, kRawA));
  ASSERT_EQ(menu->GetPage(), 10u);
  ASSERT_TRUE(PressAndTurn(menu, kRawB));
  EXPECT_EQ(menu->GetPage(), 9u);
  ASSERT_TRUE(PressAndTurn(menu, kRawB));
  EXPECT_EQ(menu->GetPage(), 8u);
  ASSERT_TRUE(PressAndTurn(menu, kRawB));
  EXPECT_EQ(menu->GetPage(), 0u);
  // Opening the list again (Arena is still the chosen topic) starts at its first mode.
  ASSERT_EQ(menu->GetSelection(), 3);
  ASSERT_TRUE(PressAndTurn(menu, kRawA));
  ASSERT_EQ(menu->GetPage(), 8u);
  EXPECT_EQ(menu->GetArenaItem(), 0u);
}

TEST_F(HowToPlayMenuTest, BackOnTheTopicListClosesAndGivesTheInputBackOnce) {
  HP* menu = OpenAtTopics();
  Press(kPad, kRawB);
  ASSERT_TRUE(Alive(menu));  // the swipe-out plays first
  EXPECT_EQ(menu->GetState(), HP::kStateTurningBack);
  for (int i = 0; i < 600 && Alive(menu); ++i) Step();
  ExpectClosedOnce(menu, m_Parent);
  Step(5);
  EXPECT_EQ(m_Parent.enables, 1u);
}

TEST_F(HowToPlayMenuTest, ARightClickAndTheBackPromptAlsoGoBack) {
  HP* menu = OpenAtTopics();
  ASSERT_TRUE(OpenTopic(menu, 0));
  Step(1, [&] {
    m_Input->RightButtonDown(0.0f, 0.0f);
    m_Input->RightButtonUp();
  });
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 0u);
  ASSERT_TRUE(OpenTopic(menu, 0));
  Click(-0.4f, -0.74f);  // the back prompt's top right corner
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 0u);
  Click(0.36f, -0.86f);  // the accept prompt's bottom left corner: opens Story
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 1u);
}

TEST_F(HowToPlayMenuTest, FromTheHelpMenuTheEditorRingTurnsWithTriggersAndLeavesToTheList) {
  HP* menu = OpenAtTopics();
  ASSERT_TRUE(OpenTopic(menu, 4));
  ASSERT_EQ(menu->GetPage(), 18u);
  EXPECT_TRUE(HintShown());
  // The left trigger from 18 goes round to 33; the right trigger from 33 back to 18.
  ASSERT_TRUE(PressAndTurn(menu, kRawLeftTrigger));
  EXPECT_EQ(menu->GetPage(), 33u);
  ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
  EXPECT_EQ(menu->GetPage(), 18u);
  // The page arrows turn as the triggers do.
  Click(kNextArrow[0], kNextArrow[1]);
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 19u);
  Click(kPreviousArrow[0], kPreviousArrow[1]);
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 18u);
  // Accept walks the ring forward; from 33 it goes back to the list with the hint hidden.
  for (u32 page = 19; page <= 33; ++page) {
    ASSERT_TRUE(PressAndTurn(menu, kRawA));
    ASSERT_EQ(menu->GetPage(), page);
  }
  ASSERT_TRUE(PressAndTurn(menu, kRawA));
  EXPECT_EQ(menu->GetPage(), 0u);
  EXPECT_FALSE(HintShown());
  // Back on any editor page also goes to the list.
  ASSERT_TRUE(OpenTopic(menu, 4));
  ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
  ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
  ASSERT_EQ(menu->GetPage(), 20u);
  ASSERT_TRUE(PressAndTurn(menu, kRawB));
  EXPECT_EQ(menu->GetPage(), 0u);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(m_Parent.enables, 0u);
}

TEST_F(HowToPlayMenuTest, BackInTheFrameOfATriggerDecidesTheDirectionOfARingTurn) {
  HP* menu = OpenAtTopics();
  ASSERT_TRUE(OpenTopic(menu, 4));
  ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
  ASSERT_EQ(menu->GetPage(), 19u);
  // Right trigger and back together: a backward turn that counts as a trigger turn, so it stays in
  // the ring.
  Press(kPad, {kRawRightTrigger, kRawB});
  EXPECT_EQ(menu->GetState(), HP::kStateTurningBack);
  EXPECT_TRUE(menu->IsTabTurn());
  ASSERT_TRUE(FinishTurn(menu));
  EXPECT_EQ(menu->GetPage(), 18u);
  EXPECT_FALSE(menu->IsTabTurn());  // cleared once the page reads input again
  // Left trigger and accept together on 18: forward to 19.
  ASSERT_TRUE(PressAndTurn(menu, {kRawLeftTrigger, kRawA}));
  EXPECT_EQ(menu->GetPage(), 19u);
}

TEST_F(HowToPlayMenuTest, TriggersDoNothingOutsideTheEditorPages) {
  HP* menu = OpenAtTopics();
  Press(kPad, kRawRightTrigger);
  Press(kPad, kRawLeftTrigger);
  EXPECT_EQ(menu->GetState(), HP::kStateIdle);
  ASSERT_TRUE(OpenTopic(menu, 0));
  Press(kPad, kRawLeftTrigger);
  EXPECT_EQ(menu->GetState(), HP::kStateIdle);
  EXPECT_EQ(menu->GetPage(), 1u);
}

TEST_F(HowToPlayMenuTest, OnlyTheDrivingControllerTurnsThePages) {
  HP* menu = OpenAtTopics();
  Press(kPad + 1, kRawDpadDown);
  Press(kPad + 1, kRawA);
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetState(), HP::kStateIdle);
}

TEST_F(HowToPlayMenuTest, APendingLobbyJoinOrTheSessionsEndClosesThePages) {
  // A lobby invitation: closed in the next update, mid-turn as well.
  HP* menu = OpenAtTopics();
  ASSERT_TRUE(OpenTopic(menu, 1));
  Press(kPad, kRawA);
  ASSERT_EQ(menu->GetState(), HP::kStateTurningForward);
  m_Dashboard->SetPendingLobby(42);
  Step();
  ExpectClosedOnce(menu, m_Parent);
  m_Dashboard->ClearPendingLobbyJoin(0);
  ASSERT_FALSE(m_Dashboard->HasPendingLobbyJoin(nullptr));

  // The running session ends.
  CountingParent pause;
  TestSession session;
  m_Bindings = m_Input->ManipulatorCount();
  HP* inGame = Make(&pause, 0, &session);
  ASSERT_TRUE(Settle(inGame));
  session.SetSessionOver(1);
  Step();
  ExpectClosedOnce(inGame, pause);

  // An online session winding down; a local session's ending flag alone does not count.
  CountingParent onlinePause;
  TestSession local, online;
  local.ending = true;
  online.online = true;
  HP* localGame = Make(&onlinePause, 0, &local);
  ASSERT_TRUE(Settle(localGame));
  EXPECT_TRUE(Alive(localGame));
  delete localGame;
  m_Bindings = m_Input->ManipulatorCount();
  HP* onlineGame = Make(&onlinePause, 0, &online);
  ASSERT_TRUE(Settle(onlineGame));
  online.ending = true;
  Step();
  ExpectClosedOnce(onlineGame, onlinePause);
}

TEST_F(HowToPlayMenuTest, AServiceNoticeClosesThePagesOpenedByAMenu) {
  ErrorMenuNode overlay(nullptr);
  ServiceScope services;
  services.Set(g_ErrorMenuNode, &overlay);
  HP* menu = OpenAtTopics();
  overlay.ShowServiceNotice(1);
  const u32 bindings = m_Input->ManipulatorCount();  // the overlay's own included
  Step();
  EXPECT_FALSE(Alive(menu));
  EXPECT_EQ(m_Parent.enables, 1u);
  EXPECT_EQ(m_Input->ManipulatorCount(), bindings - 15);
}

TEST_F(HowToPlayMenuTest, TheMessageOverlayHoldsThePagesUnchanged) {
  ErrorMenuNode overlay(nullptr);
  ServiceScope services;
  services.Set(g_ErrorMenuNode, &overlay);
  HP* menu = OpenAtTopics();
  overlay.ShowControllerLost(0);
  Press(kPad, kRawDpadDown);
  Press(kPad, kRawA);
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetState(), HP::kStateIdle);
  EXPECT_TRUE(Alive(menu));
}

// Menus opened by the editor's pause menu at the editor pages.
class HowToPlayFromEditorTest : public HowToPlayMenuTest {
 protected:
  HP* OpenAtEditor() {
    m_Bindings = m_Input->ManipulatorCount();
    HP* menu = Make(&m_Pause, 18);
    EXPECT_TRUE(Settle(menu));
    return menu;
  }
  void ExpectReset(const HP* menu) {
    EXPECT_FALSE(Alive(menu));
    EXPECT_EQ(m_Pause.resets, 1u);
    EXPECT_EQ(m_Pause.enables, 0u);  // the reset binds the pause menu's input itself
    EXPECT_EQ(m_Input->ManipulatorCount(), m_Bindings);
  }
  ResettingParent m_Pause;
};

TEST_F(HowToPlayFromEditorTest, OpensAtPage18WithTheHintShown) {
  HP* menu = OpenAtEditor();
  EXPECT_EQ(menu->GetPage(), 18u);
  EXPECT_EQ(menu->GetStartPage(), 18u);
  EXPECT_TRUE(HintShown());
  const FlashObject* a = m_Piece->GetAnim();
  EXPECT_EQ(a->GetClipFrame(a->FindClip("kPageClip")), 18u);
}

TEST_F(HowToPlayFromEditorTest, TheRingWrapsWithTheTriggersAndNeverLeaves) {
  HP* menu = OpenAtEditor();
  std::vector<u32> forward;
  for (int i = 0; i < 17; ++i) {
    ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
    forward.push_back(menu->GetPage());
  }
  std::vector<u32> expected;
  for (u32 p = 19; p <= 33; ++p) expected.push_back(p);
  expected.push_back(18);
  expected.push_back(19);
  EXPECT_EQ(forward, expected);
  ASSERT_TRUE(PressAndTurn(menu, kRawLeftTrigger));
  ASSERT_TRUE(PressAndTurn(menu, kRawLeftTrigger));
  EXPECT_EQ(menu->GetPage(), 33u);
  EXPECT_EQ(m_Pause.resets, 0u);
}

TEST_F(HowToPlayFromEditorTest, BackOnAnyEditorPageClosesAndResetsThePauseMenu) {
  HP* menu = OpenAtEditor();
  ASSERT_TRUE(PressAndTurn(menu, kRawLeftTrigger));
  ASSERT_EQ(menu->GetPage(), 33u);
  Press(kPad, kRawB);
  for (int i = 0; i < 600 && Alive(menu); ++i) Step();
  ExpectReset(menu);
  Step(5);
  EXPECT_EQ(m_Pause.resets, 1u);
}

TEST_F(HowToPlayFromEditorTest, AcceptOnTheLastPageClosesAndResetsThePauseMenu) {
  HP* menu = OpenAtEditor();
  ASSERT_TRUE(PressAndTurn(menu, kRawLeftTrigger));
  ASSERT_EQ(menu->GetPage(), 33u);
  Press(kPad, kRawA);
  for (int i = 0; i < 600 && Alive(menu); ++i) Step();
  ExpectReset(menu);
}

TEST_F(HowToPlayFromEditorTest, AParentThatCannotBeResetGetsItsInputBack) {
  m_Bindings = m_Input->ManipulatorCount();
  HP* menu = Make(&m_Parent, 18);
  ASSERT_TRUE(Settle(menu));
  Press(kPad, kRawB);
  for (int i = 0; i < 600 && Alive(menu); ++i) Step();
  ExpectClosedOnce(menu, m_Parent);
}

TEST_F(HowToPlayFromEditorTest, WithoutAParentClosingOnlyReleasesTheInput) {
  m_Bindings = m_Input->ManipulatorCount();
  HP* menu = Make(nullptr, 18);
  ASSERT_TRUE(Settle(menu));
  Press(kPad, kRawB);
  for (int i = 0; i < 600 && Alive(menu); ++i) Step();
  EXPECT_FALSE(Alive(menu));
  EXPECT_EQ(m_Input->ManipulatorCount(), m_Bindings);
}
