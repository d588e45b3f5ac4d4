// The help menu's main list: its move table, the mouse's hover and click, closing back to the
// parent (on back, a lobby invitation, the end of the session, an item-server notice), refused
// child menus, and a game's countdown keeping input away.
#include <gtest/gtest.h>

#include "HelpMenuTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"

namespace {
using HM = HelpMenuNode;

// A session whose online and ending answers are plain fields the test can flip between frames,
// while the local machine is fixed as host with peer index 0.
class TestSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return online; }
  bool IsEnding() override { return ending; }
  // The record is the test's own (on its stack): the session must not free it.
  ~TestSession() override { m_GameSetup = nullptr; }
  // The pointer is kept, not copied, so the setup has to stay alive for as long as the session may
  // read it.
  void SetSetup(GameSetup* setup) { m_GameSetup = setup; }
  bool online = false, ending = false;
};
}  // namespace

TEST(HelpMainMoves, FollowTheThreeRowsWithoutWrapping) {
  struct Case {
    i32 from, down, up, right, left;
  };
  // A target equal to the starting entry means the move is refused. Up doesn't always undo down:
  // entry 1 goes down to 3, but 3 goes up to 0.
  const Case cases[] = {
      {0, 2, 0, 1, 0}, {1, 3, 1, 1, 0}, {2, 5, 0, 3, 2}, {3, 6, 0, 4, 2},
      {4, 7, 1, 4, 3}, {5, 5, 2, 6, 5}, {6, 6, 3, 7, 5}, {7, 7, 4, 7, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HM::MainMove(c.from, kMenuDown), c.down) << c.from;
    EXPECT_EQ(HM::MainMove(c.from, kMenuUp), c.up) << c.from;
    EXPECT_EQ(HM::MainMove(c.from, kMenuRight), c.right) << c.from;
    EXPECT_EQ(HM::MainMove(c.from, kMenuLeft), c.left) << c.from;
  }
}

TEST_F(HelpMenuTest, PadMovesAndAnIgnoredMoveSetsNoDelay) {
  HM* menu = Open();
  PressAndSettle(kRawDpadRight);
  ASSERT_EQ(menu->GetSelection(), 1);
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 3);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  Settle();
  PressAndSettle(kRawDpadRight);
  ASSERT_EQ(menu->GetSelection(), 4);
  Press(0, kRawDpadRight);  // nothing to the right of entry 4: no move, so no delay either
  EXPECT_EQ(menu->GetSelection(), 4);
  EXPECT_EQ(menu->GetInputDelay(), 0u);
}

// Once the menu has closed, its pointer is handed only to Listed; no method is called on it any
// more.
TEST_F(HelpMenuTest, BackClosesTheMenuAndHandsControlToTheParent) {
  HM* menu = Open();
  Press(0, kRawB);
  EXPECT_EQ(m_Parent.enabled, 1);
  EXPECT_FALSE(Listed(menu));
}

TEST_F(HelpMenuTest, TheRightButtonAndTheBackPromptCloseTheMenuToo) {
  HM* first = Open();
  RightClick();
  EXPECT_FALSE(Listed(first));
  HM* second = Open();
  Click(-0.5f, -0.8f);
  EXPECT_FALSE(Listed(second));
  // The count covers both closings, so each way out handed control back exactly once.
  EXPECT_EQ(m_Parent.enabled, 2);
}

TEST_F(HelpMenuTest, HoverSelectsWithoutAcceptingAndAClickAccepts) {
  HM* menu = Open();
  Hover(-0.25f, -0.08f);  // over Settings
  EXPECT_EQ(menu->GetSelection(), HM::kEntrySettings);
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  Settle();
  Step(20);  // the cursor rests: nothing changes
  EXPECT_EQ(menu->GetSelection(), HM::kEntrySettings);
  ClickEntry(HM::kEntryCredits);
  EXPECT_EQ(menu->GetState(), HM::kStateCredits);
}

// The menu is built directly so that its opening delay is still running. After kMenuInputDelay - 2
// updates 2 remain: the first click's update leaves 1 and is ignored, the second reaches 0 and is
// taken.
TEST_F(HelpMenuTest, InputBeforeTheDelayEndsIsIgnored) {
  auto* menu = new HM(nullptr, &m_Parent, nullptr, nullptr, 0, 0);
  Step(kMenuInputDelay - 2);
  ClickEntry(HM::kEntrySettings);  // the delay is still 1 after this update
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  ClickEntry(HM::kEntrySettings);
  EXPECT_EQ(menu->GetState(), HM::kStateSettings);
}

TEST_F(HelpMenuTest, ChildMenusRunUntilTheyHandBack) {
  HM* menu = Open();
  for (auto [entry, state] : {std::pair{HM::kEntryHowToPlay, HM::kStateHowToPlay},
                              std::pair{HM::kEntryPlayerSetup, HM::kStatePlayerSetup},
                              std::pair{HM::kEntryPlayerStats, HM::kStatePlayerStats}}) {
    ClickEntry(entry);
    ASSERT_EQ(menu->GetState(), state) << entry;
    // The child gives control back through EnableInput when it is closed with back.
    for (int i = 0; i < 600 && menu->GetState() == state; ++i) {
      Settle();
      Press(0, kRawB);
    }
    EXPECT_EQ(menu->GetState(), HM::kStateMain) << entry;
    EXPECT_TRUE(Listed(menu));
    Settle();
  }
}

TEST_F(HelpMenuTest, EnableInputReturnsToEntryZeroOfTheMainList) {
  HM* menu = Open();
  ClickEntry(HM::kEntryCredits);
  ASSERT_EQ(menu->GetState(), HM::kStateCredits);
  menu->DisableInput();
  menu->EnableInput();  // as a child menu hands back
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  Settle();
  // Down from entry 0 leads to entry 2, which is Settings, so this also proves that the selection
  // was reset.
  Press(0, kRawDpadDown);  // bound again: moves
  EXPECT_EQ(menu->GetSelection(), HM::kEntrySettings);
}

TEST_F(HelpMenuTest, ALobbyInvitationClosesTheMenuInTheSameFrame) {
  GameSetup setup{};
  setup.m_Players[1].m_Present = 1;
  TestSession session;
  session.SetSetup(&setup);
  HM* menu = Open(nullptr, &session);
  m_Dashboard->SetPrimaryPlayer(3);
  m_Dashboard->SetPendingLobby(77);
  Step();
  EXPECT_FALSE(Listed(menu));
  EXPECT_EQ(m_Parent.enabled, 1);
  // Flag 1 comes from the player marked present in the setup and flag 3 from the primary player; 0
  // and 2 are neither and stay clear.
  const u8* flags = m_Dashboard->GetJoinPlayerFlags();
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(flags[3], 1);
}

TEST_F(HelpMenuTest, TheEndOfTheSessionClosesTheMenu) {
  struct Case {
    bool over, online, ending, closes;
  };
  // A session that is over closes the menu even offline, but an ending one does so only when
  // online: the last row is ending and offline, and the menu stays.
  const Case cases[] = {
      {false, false, false, false}, {true, false, false, true}, {false, true, true, true}, {false, false, true, false}};
  for (const Case& c : cases) {
    TestSession session;
    session.online = c.online;
    session.ending = c.ending;
    HM* menu = Open(nullptr, &session);
    session.SetSessionOver(c.over ? 1 : 0);
    Step();
    EXPECT_EQ(!Listed(menu), c.closes) << c.over << c.online << c.ending;
    // A menu that stayed open still refers to this round's session, which is destroyed at the
    // closing brace, so it has to go first. One that closed is no longer listed and must not be
    // deleted here.
    if (Listed(menu)) delete menu;
  }
}

TEST_F(HelpMenuTest, AnItemServerNoticeClosesTheMenu) {
  // Declared before the scope that points g_ErrorMenuNode at it, so the overlay is destroyed after
  // that scope has ended.
  ErrorMenuNode overlay(nullptr);
  ServiceScope services;
  services.Set(g_ErrorMenuNode, &overlay);
  HM* menu = Open();
  overlay.ShowServiceNotice(1);
  Step();
  EXPECT_FALSE(Listed(menu));
  EXPECT_EQ(m_Parent.enabled, 1);
}

TEST_F(HelpMenuTest, NoInputReachesTheMenuWhileTheGameCountsDown) {
  CountdownGame game;
  game.RunMenuCountdown(1.0f);
  HM* menu = Open(&game);
  Press(0, kRawDpadDown);
  Press(0, kRawB);
  EXPECT_TRUE(Listed(menu));
  EXPECT_EQ(menu->GetSelection(), 0);
  // The same press that was ignored above now moves the selection. No Settle is needed, since
  // ignored input sets no delay.
  game.RunMenuCountdown(0);
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), HM::kEntrySettings);
}

TEST_F(HelpMenuTest, EveryPageDrawsWithoutFontsOrTextures) {
  HM* menu = Open();
  EXPECT_EQ(menu->Render(0, 0), 0);
  for (i32 entry : {HM::kEntryControls, HM::kEntrySettings, HM::kEntryVoiceChat, HM::kEntryCinema,
                    HM::kEntryCredits}) {
    ClickEntry(entry);
    // Without this check a page that failed to open would go unnoticed, because Render would just
    // draw the main list again.
    EXPECT_NE(menu->GetState(), HM::kStateMain) << entry;
    EXPECT_EQ(menu->Render(0, 0), 0);
    // Handing back as a child menu does returns to the main list from whichever page is open,
    // without relying on that page's own way out.
    menu->DisableInput();
    menu->EnableInput();
    Settle();
  }
}
