// The online game's pause menu over a hosted game on this machine: nothing reacts before the level's
// count-in has ended, the host left alone is asked once until someone is back, the eight-entry page
// never reaches the level entries, the exit-door question starts on its cancel choice, the session's
// end hands over to the thank-you screen, Achievements opens the game's own page and the invite
// shows the command line that joins the lobby. A start press made while the curtain closes or stays
// closed (the next room loading) opens no menu once the room is up; one made as it draws back does.
#include <gtest/gtest.h>

#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/Game/GameMenus.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Core/StringTable.h"
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/GameMenusTable.h"
#include "Nodes/MenuNodes/LivePauseMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"

namespace {

// An online session node without a network session whose remote player count the test sets.
class CountedSession : public LiveSessionNode {
 public:
  using LiveSessionNode::LiveSessionNode;
  u32 CountRemotePlayers() override { return m_Remote; }
  bool HasNoRemotePlayers() override { return m_Remote == 0; }
  u32 m_Remote = 1;
};

class LivePauseMenuTest : public FrontEndTest {
 protected:
  virtual u32 Mode() const { return kOnlineModeHost; }
  virtual u32 GameType() const { return 3; }
  virtual bool Hosted() const { return false; }
  void SetUp() override {
    FrontEndTest::SetUp();
    m_Services.Keep(g_GameMenus);
    m_Services.Keep(g_PlatformDashboard);
    InstallGameMenus();
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = Mode();
    setup->m_GameType = GameType();
    m_Session = new CountedSession(nullptr, nullptr, setup);
    // Hosting joins the owner's pad to the session at once (the lobby's own tasks never run here).
    if (Hosted()) {
      ASSERT_EQ(m_Session->HostSession(), 0u);
    }
    ASSERT_TRUE(m_Session->StartGame());
    m_Game = dynamic_cast<LiveGameNode*>(m_Session->GetGameNode());
    ASSERT_NE(m_Game, nullptr);
    m_Menu = dynamic_cast<LivePauseMenuNode*>(m_Game->GetPauseMenu());
    ASSERT_NE(m_Menu, nullptr);
    m_Game->SetLevelClock(1.0f);
    // Past the menu's first input delay.
    Step(20);
  }
  void TearDown() override {
    delete m_Session;  // its game goes with it
    FrontEndTest::TearDown();
  }
  u32 State() const { return UpdateList->Contains(m_Menu) ? m_Menu->GetState() : ~0u; }
  // A click in the middle of an entry's mouse area.
  void ClickEntry(i32 entry) {
    const FloatRect& r = LivePauseMenuNode::kEntryAreas[entry];
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::string Flow() const { return "level state " + std::to_string(m_Game->GetLevelState()) + " mode " + std::to_string(g_InputMgr ? g_InputMgr->GetInputMode() : 99); }

  CountedSession* m_Session = nullptr;
  LiveGameNode* m_Game = nullptr;
  LivePauseMenuNode* m_Menu = nullptr;
};

// The host of a main-story game: the ten-entry page.
class LivePauseMenuStoryHostTest : public LivePauseMenuTest {
 protected:
  u32 GameType() const override { return 0; }
};

// A hosted session whose owner's pad 0 has its player in the session. The test moves the curtain
// itself: the game is held out of the frame, so that its level flow (which has no level here) does
// not close it.
class LivePauseMenuHostedTest : public LivePauseMenuTest {
 protected:
  bool Hosted() const override { return true; }
  void SetUp() override {
    LivePauseMenuTest::SetUp();
    UpdateList->Remove(m_Game);
  }
};

// A client's game: the host's player set-up of the store holds it in state 21 and counts it in.
class LivePauseMenuClientTest : public LivePauseMenuTest {
 protected:
  u32 Mode() const override { return kOnlineModeJoin; }
};

TEST_F(LivePauseMenuClientTest, NothingReactsBeforeTheCountInEndsOrInTheStoresPlayerSetUp) {
  ASSERT_EQ(State(), u32(LivePauseMenuNode::kStateHidden));
  // Pad 1 has no player here: its start would ask the session for one, which fails (join notice 2).
  m_Game->SetLevelState(kLevelPlayerMenu);
  Step(15);
  Press(1, kRawStart);
  Step(15);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden)) << "in the store's player set-up";
  // Back to play, the player set-up's countdown still running.
  m_Game->SetLevelState(kLevelPlaying);
  Step(15);
  Press(1, kRawStart);
  Step(15);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden)) << "during the countdown";
  Step(600);
  Press(1, kRawStart);
  Step(2);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateJoinNotice));
  EXPECT_EQ(m_Menu->GetNoticeCode(), 2u);
  EXPECT_EQ(m_Menu->GetController(), 1);
  // Dismissing it returns to the game.
  Step(15);
  Press(1, kRawA);
  Step(2);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden));
  EXPECT_FALSE(m_Game->IsGameplayBlocked() && m_Game->IsMenuOpen());
}

TEST_F(LivePauseMenuTest, TheHostLeftAloneIsAskedOnceUntilSomeoneIsBack) {
  m_Session->m_Remote = 0;
  Step(20);
  ASSERT_EQ(State(), u32(LivePauseMenuNode::kStateAlone));
  Step(15);
  EXPECT_TRUE(m_Game->IsGameplayBlocked());
  // "Resume Game" is the choice shown first: the game goes on with the host alone.
  Press(0, kRawA);
  Step(20);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden)) << Flow();
  Step(60);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden));
  // Someone joins and leaves again: the question comes back.
  m_Session->m_Remote = 1;
  Step(5);
  m_Session->m_Remote = 0;
  Step(20);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateAlone));
}

TEST_F(LivePauseMenuTest, TheEightEntryPageNeverReachesTheLevelEntries) {
  EXPECT_FALSE(m_Menu->IsTenEntryPage());  // an arena host, not a main-story host
  for (i32 from : {0, 1, 2, 3, 4, 5, 6, 9})
    for (u32 action : {kMenuDown, kMenuUp, kMenuRight, kMenuLeft}) {
      const i32 to = LivePauseMenuNode::NextEntry(false, action, from);
      EXPECT_TRUE(to != LivePauseMenuNode::kResetLevel && to != LivePauseMenuNode::kExitLevel)
          << "from " << from << " by " << action;
    }
  // The ten-entry page does reach them.
  EXPECT_EQ(LivePauseMenuNode::NextEntry(true, kMenuDown, 3), LivePauseMenuNode::kResetLevel);
  EXPECT_EQ(LivePauseMenuNode::NextEntry(true, kMenuDown, 4), LivePauseMenuNode::kExitLevel);
}

TEST_F(LivePauseMenuTest, TheExitDoorQuestionOpensOnItsCancelChoice) {
  m_Menu->AskExitDoor(0);
  EXPECT_EQ(m_Menu->GetSelection(), 1);
  Step(15);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateExitDoor));
  Press(0, kRawB);
  Step(15);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden));
  m_Menu->AskExitDoor(0);
  Step(15);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateExitDoor));
  Press(0, kRawA);  // the cancel choice
  Step(15);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden));
}

TEST_F(LivePauseMenuTest, TheSessionsEndHandsOverToTheThankYouScreen) {
  m_Session->EndSession(2);
  Step(30);
  EXPECT_TRUE(UpdateList->Contains(m_Menu));
  Step(40);
  EXPECT_FALSE(UpdateList->Contains(m_Menu));
  bool thanks = false;
  for (ObjectNode* node : *UpdateList) thanks = thanks || dynamic_cast<ThankYouMenuNode*>(node) != nullptr;
  EXPECT_TRUE(thanks);
}

// Exit Level on the story host's page, confirmed: the level is abandoned inside the online game (the
// game goes on; its level flow takes every machine back to the lobby level) and the menu hides.
TEST_F(LivePauseMenuStoryHostTest, ExitLevelAbandonsTheLevelAndTheGameGoesOn) {
  ASSERT_TRUE(m_Menu->IsTenEntryPage());
  m_Menu->Open(0);
  Step(kMenuInputDelay);
  for (u32 raw : {kRawDpadDown, kRawDpadDown, kRawDpadRight}) {
    Press(0, raw);
    Step(2);
  }
  ASSERT_EQ(m_Menu->GetSelection(), LivePauseMenuNode::kExitLevel);
  Press(0, kRawA);
  ASSERT_EQ(State(), u32(LivePauseMenuNode::kStateExitLevel));
  EXPECT_EQ(m_Menu->GetSelection(), 1) << "the question opens on its cancel choice";
  Step(kMenuInputDelay);
  Press(0, kRawDpadRight);
  Step(2);
  Press(0, kRawA);
  Step(2);
  EXPECT_TRUE(m_Game->IsLevelAbandoned());
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden));
  EXPECT_FALSE(m_Session->IsEnding());
}

// Achievements opens the game's own achievements page over the menu (no overlay page exists), and
// back hands control back. The invite entry shows the command line that joins the lobby on the
// message overlay; the overlay takes the presses while it shows, and the one that closes it does not
// reach the menu.
TEST_F(LivePauseMenuTest, AchievementsOpensItsPageAndTheInviteShowsTheJoiningCommand) {
  auto* overlay = new ErrorMenuNode(nullptr);
  m_Services.Set(g_ErrorMenuNode, overlay);
  UpdateList->Insert(overlay, kOverlayUpdatePriority);
  m_Menu->Open(0);
  Step(kMenuInputDelay);
  ClickEntry(LivePauseMenuNode::kAchievements);
  ASSERT_EQ(State(), u32(LivePauseMenuNode::kStateChild));
  AchievementsMenuNode* page = nullptr;
  for (ObjectNode* node : *UpdateList)
    if (auto* p = dynamic_cast<AchievementsMenuNode*>(node)) page = p;
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < 600 && InUpdateList(page); ++i) Step(1, [&](u32 f) {
      if (f % 2) m_Input->FeedRawInput(0, kRawB, 1.0f);
    });
  EXPECT_FALSE(InUpdateList(page));
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateMenu));

  Step(kMenuInputDelay);
  ClickEntry(LivePauseMenuNode::kFriends);
  ASSERT_TRUE(overlay->IsTextNoticeShown());
  EXPECT_EQ(std::u16string(overlay->GetTextNoticeLine(0)), std::u16string(g_StringTableA->GetString(1362)));
  const std::string command = "+connect_lobby " + std::to_string(m_Session->GetLobbyId());
  EXPECT_EQ(std::u16string(overlay->GetTextNoticeLine(1)), std::u16string(command.begin(), command.end()));
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateMenu));
  // The overlay's first frames ignore input; then accept on the menu's pad closes it, and only it.
  Step(60);
  Press(0, kRawA);
  EXPECT_FALSE(overlay->IsTextNoticeShown());
  Step(kMenuInputDelay + 2);
  EXPECT_FALSE(overlay->IsTextNoticeShown()) << "the closing press reached the menu";
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateMenu));
  EXPECT_EQ(m_Menu->GetSelection(), LivePauseMenuNode::kFriends);
}

// The curtain over the next room's load: a start press of the player's pad 0, and of pad 1 that has
// no player (which would ask the session for one), while the curtain closes and while it stays
// closed is dropped; the room comes up with the menu still hidden and no join notice. Once the
// curtain draws back (opening or open) a press opens the menu, as before.
TEST_F(LivePauseMenuHostedTest, AStartPressBehindTheClosedCurtainOpensNothingOnceTheRoomIsUp) {
  ASSERT_TRUE(OpenCurtain());
  ASSERT_TRUE(m_Session->IsLocalSlotJoined(0));
  ASSERT_FALSE(m_Session->IsLocalSlotJoined(1));
  CurtainMgrNode::Close();
  ASSERT_TRUE(CurtainMgrNode::IsClosing());
  for (u32 pad : {0u, 1u}) {
    Press(pad, kRawStart);
    Step(kMenuInputDelay);
    EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden)) << "pad " << pad << " while the curtain closes";
  }
  for (int i = 0; i < 600 && !CurtainMgrNode::IsClosed(); ++i) Step();
  ASSERT_TRUE(CurtainMgrNode::IsClosed());
  for (u32 pad : {0u, 1u}) {
    Press(pad, kRawStart);
    Step(kMenuInputDelay);
    EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden)) << "pad " << pad << " behind the closed curtain";
  }
  ASSERT_TRUE(OpenCurtain());
  Step(kMenuInputDelay);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateHidden)) << "the room came up with the menu open";
  EXPECT_FALSE(m_Game->IsMenuOpen());
  Press(0, kRawStart);
  Step(2);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateMenu)) << "a press in the room";
  EXPECT_EQ(m_Menu->GetController(), 0);
}

TEST_F(LivePauseMenuHostedTest, AStartPressAsTheCurtainDrawsBackOpensTheMenu) {
  CurtainMgrNode::Close();
  for (int i = 0; i < 600 && !CurtainMgrNode::IsClosed(); ++i) Step();
  ASSERT_TRUE(CurtainMgrNode::IsClosed());
  CurtainMgrNode::Open();
  Step();
  ASSERT_FALSE(CurtainMgrNode::IsClosing() || CurtainMgrNode::IsOpen()) << "the curtain is drawing back";
  Press(0, kRawStart);
  Step(2);
  EXPECT_EQ(State(), u32(LivePauseMenuNode::kStateMenu));
}

}  // namespace
