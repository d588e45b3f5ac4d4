// The title menu: the splash's nine seconds, presses ignored until the title is ready, the hand-on
// to the main menu with the attract movie behind it, and a lobby invitation skipping the wait.
#include <gtest/gtest.h>

#include "Core/Clock.h"
#include "FrontEndTestSupport.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {
using TM = TitleMenuNode;

class TitleMenuTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    SetClock(&m_Clock);
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    delete g_TitlePlayerPiece;
    g_TitlePlayerPiece = nullptr;
    SetClock(nullptr);
  }
  // Frames of 1/60 s on the program's clock, with an optional feed of the input.
  void Run(u32 frames, const std::function<void(u32)>& feed = nullptr) {
    for (u32 i = 0; i < frames; ++i)
      Step(1, [&](u32 f) {
        m_Clock.Advance(1.0 / 60.0);
        if (feed) feed(f);
      });
  }
  // Runs until the title reaches the state (false when it never does within the frames).
  bool RunUntil(TM* title, u32 state, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      if (!InUpdateList(title)) return false;
      if (title->GetTitleState() == state) return true;
      Run(1);
    }
    return InUpdateList(title) && title->GetTitleState() == state;
  }
  // The main menu once the title has handed on (null while there is none).
  PrimaryMenuNode* MainMenu() { return Find<PrimaryMenuNode>(); }
  template <typename T>
  T* Find() {
    for (ObjectNode* item : *UpdateList)
      if (auto* menu = dynamic_cast<T*>(item)) return menu;
    return nullptr;
  }

  SteppedClock m_Clock;
};
}  // namespace

TEST_F(TitleMenuTest, TheSplashShowsNineSecondsHoweverFastTheAssetsLoad) {
  auto* title = new TM(nullptr);
  Run(1);
  ASSERT_EQ(title->GetTitleState(), TM::kTitleSplash);
  Run(60 * 9 - 2);  // just under nine seconds, with every asset loaded long before
  EXPECT_EQ(title->GetTitleState(), TM::kTitleSplash);
  Run(3);  // just over
  EXPECT_EQ(title->GetTitleState(), TM::kTitleAnimation);
}

TEST_F(TitleMenuTest, PressesCountOnlyOnceTheTitleIsReady) {
  auto* title = new TM(nullptr);
  ASSERT_TRUE(RunUntil(title, TM::kTitleAnimation, 60 * 10));
  // Presses and clicks during the title animation change nothing.
  u32 frames = 0;
  while (title->GetTitleState() == TM::kTitleAnimation && frames++ < 600)
    Run(1, [&](u32 f) {
      if (f % 2) m_Input->FeedRawInput(f % 4, kRawA, 1.0f);
      if (f % 3 == 0) m_Input->LeftButtonDown(0, 0);
    });
  ASSERT_EQ(title->GetTitleState(), TM::kTitlePressStart);
  ASSERT_TRUE(InUpdateList(title)) << "a press before the title was ready left it";
  EXPECT_NE(g_TitlePlayerPiece, nullptr) << "the shared player piece comes with the ready title";
  ASSERT_NE(g_MenuDemoNode, nullptr);
  EXPECT_TRUE(UpdateList->Contains(g_MenuDemoNode));
  EXPECT_EQ(MainMenu(), nullptr);

  Run(1, [&](u32) { m_Input->FeedRawInput(2, kRawY, 1.0f); });
  EXPECT_FALSE(InUpdateList(title));
  EXPECT_NE(MainMenu(), nullptr);
  EXPECT_TRUE(UpdateList->Contains(g_MenuDemoNode)) << "the attract movie plays behind the main menu";
}

TEST_F(TitleMenuTest, ALobbyInvitationSkipsThePressStartWait) {
  m_Dashboard->SetPendingLobby(0x1234);
  auto* title = new TM(nullptr);
  for (u32 i = 0; i < 60 * 30 && InUpdateList(title); ++i) Run(1);
  EXPECT_FALSE(InUpdateList(title));
  // The main menu took the invitation at once and went on to the online lobby.
  for (u32 i = 0; i < 60 && !Find<LiveLobbyMenuNode>(); ++i) Run(1);
  EXPECT_NE(Find<LiveLobbyMenuNode>(), nullptr);
}
