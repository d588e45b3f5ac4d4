// The main menu's behaviour: the move table, the input delay and the pads' cooldown, the mouse's
// hover and click rules, refused entries, the exit question and the wait before the quit, and the
// message overlay blocking it.
#include <gtest/gtest.h>

#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"

namespace {
using PM = PrimaryMenuNode;
}

TEST(PrimaryMenuMoves, FollowTheTwoRowsWithoutWrapping) {
  struct Case {
    i32 from, down, up, right, left;
  };
  const Case cases[] = {
      {1, 4, 1, 2, 1}, {2, 5, 2, 3, 1}, {3, 6, 3, 3, 2}, {4, 4, 1, 5, 4},
      {5, 5, 2, 6, 4}, {6, 6, 3, 7, 5}, {7, 7, 3, 7, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PM::MoveDown(c.from), c.down) << c.from;
    EXPECT_EQ(PM::MoveUp(c.from), c.up) << c.from;
    EXPECT_EQ(PM::MoveRight(c.from), c.right) << c.from;
    EXPECT_EQ(PM::MoveLeft(c.from), c.left) << c.from;
  }
}

class PrimaryMenuTest : public FrontEndTest {
 protected:
  // The main menu over an open curtain, in its entry list.
  PM* MakeMenu() {
    EXPECT_TRUE(OpenCurtain());
    auto* menu = static_cast<PM*>(OpenPrimaryMenu(nullptr));
    EXPECT_EQ(menu->GetState(), PM::kStateList);
    return menu;
  }
  // Past the input delay and the pads' first cooldown: the next update reads the pads.
  void SettleInput() { Step(2 * kMenuInputDelay - 2); }
};

TEST_F(PrimaryMenuTest, WaitsForTheCurtainWhenItIsNotOpen) {
  CurtainMgrNode::FadeToBlack();
  for (int i = 0; i < 600 && !CurtainMgrNode::IsClosed(); ++i) Step();
  ASSERT_TRUE(CurtainMgrNode::IsClosed());
  auto* menu = static_cast<PM*>(OpenPrimaryMenu(nullptr));
  EXPECT_EQ(menu->GetState(), PM::kStateCurtainOpening);
  for (int i = 0; i < 600 && menu->GetState() != PM::kStateList; ++i) Step();
  EXPECT_EQ(menu->GetState(), PM::kStateList);
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
}

TEST_F(PrimaryMenuTest, InputCountsFromTheUpdateInWhichTheDelayEnds) {
  PM* menu = MakeMenu();
  ASSERT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  // A click on Exit Game in the eleventh update (the delay is still 1 afterwards) is ignored; in the
  // twelfth the delay reaches 0 and the click counts.
  Step(kMenuInputDelay - 2);
  Click(0.45f, -0.7f);
  EXPECT_EQ(menu->GetState(), PM::kStateList);
  Click(0.45f, -0.7f);
  EXPECT_EQ(menu->GetState(), PM::kStateExitQuestion);
}

TEST_F(PrimaryMenuTest, PadsWaitForTheirCooldownAfterTheInputDelay) {
  PM* menu = MakeMenu();
  // The pads' cooldown of 12 counts only once the input delay is over.
  Step(2 * kMenuInputDelay - 3);
  Press(0, kRawDpadRight);
  EXPECT_EQ(menu->GetSelection(), PM::kLocalGame);
  Press(1, kRawDpadRight);
  EXPECT_EQ(menu->GetSelection(), PM::kOnlinePlay);
}

TEST_F(PrimaryMenuTest, AHeldDirectionMovesOncePerPress) {
  PM* menu = MakeMenu();
  SettleInput();
  Step(40, [&](u32) { m_Input->FeedRawInput(0, kRawDpadRight, 1.0f); });
  EXPECT_EQ(menu->GetSelection(), PM::kOnlinePlay);
  Press(1, kRawDpadDown);  // released and pressed again (by another pad) after the cooldown
  EXPECT_EQ(menu->GetSelection(), PM::kAchievements);
}

TEST_F(PrimaryMenuTest, CooldownAfterAMoveIgnoresEveryPad) {
  PM* menu = MakeMenu();
  SettleInput();
  Press(0, kRawDpadDown);
  ASSERT_EQ(menu->GetSelection(), PM::kLeaderboards);
  ASSERT_EQ(menu->GetCooldown(), kMenuInputDelay);
  Step(kMenuInputDelay - 2);
  Press(2, kRawDpadRight);  // the cooldown is still 1 afterwards
  EXPECT_EQ(menu->GetSelection(), PM::kLeaderboards);
  Press(3, kRawDpadRight);
  EXPECT_EQ(menu->GetSelection(), PM::kAchievements);
}

TEST_F(PrimaryMenuTest, TheMouseSelectsOnlyWhenItMoves) {
  PM* menu = MakeMenu();
  SettleInput();
  Step(1, [&](u32) { m_Input->MouseMove(0.0f, -0.1f); });  // over Online Play
  EXPECT_EQ(menu->GetSelection(), PM::kOnlinePlay);
  Step(kMenuInputDelay);
  Press(0, kRawDpadLeft);
  ASSERT_EQ(menu->GetSelection(), PM::kLocalGame);
  Step(20);  // the cursor rests over Online Play
  EXPECT_EQ(menu->GetSelection(), PM::kLocalGame);
  Step(1, [&](u32) { m_Input->MouseMove(0.3f, -0.1f); });  // over Level Editor
  EXPECT_EQ(menu->GetSelection(), PM::kLevelEditor);
}

TEST_F(PrimaryMenuTest, AClickOnAnAreaEdgeChoosesTheEntry) {
  PM* menu = MakeMenu();
  SettleInput();
  // The top-left corner of Exit Game's area.
  Click(0.41f, -0.68f);
  EXPECT_EQ(menu->GetState(), PM::kStateExitQuestion);
  EXPECT_EQ(menu->GetSelection(), 1) << "Resume Game is highlighted first";
}

TEST_F(PrimaryMenuTest, LocalGameAsksAboutTheItemServerThenHandsANewRecordOn) {
  PM* menu = MakeMenu();
  SettleInput();
  Press(0, kRawA);  // Local Game: the item server has not answered, so the question comes first
  ASSERT_EQ(menu->GetState(), PM::kStateLocalQuestion);
  EXPECT_EQ(menu->GetSelection(), 1) << "Continue without connecting. is highlighted";
  Step(kMenuInputDelay);
  Press(0, kRawB);  // Cancel: back to the list
  EXPECT_EQ(menu->GetState(), PM::kStateList);
  EXPECT_EQ(menu->GetSelection(), PM::kLocalGame);

  Step(kMenuInputDelay);
  Press(2, kRawA);  // pad 2 chooses and becomes the owner
  ASSERT_EQ(menu->GetState(), PM::kStateLocalQuestion);
  Step(kMenuInputDelay);
  Press(2, kRawA);  // Continue without connecting.
  ASSERT_EQ(menu->GetState(), PM::kStateLocalChosen);
  for (int i = 0; i < 600 && InUpdateList(menu); ++i) Step();
  EXPECT_FALSE(InUpdateList(menu)) << "the main menu goes once the curtain has closed";
  CampaignArenaMenuNode* next = nullptr;
  for (ObjectNode* item : *UpdateList)
    if (auto* m = dynamic_cast<CampaignArenaMenuNode*>(item)) next = m;
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next->GetSetup(), nullptr);
  EXPECT_EQ(next->GetSetup()->m_OwnerPlayer, 2);
  EXPECT_EQ(next->GetSetup()->m_OnlineMode, 0u);
  EXPECT_EQ(m_Dashboard->GetPrimaryPlayer(), 2u);
}

TEST_F(PrimaryMenuTest, ExitAsksThenQuitsOneAndAHalfSecondsAfterTheAnswer) {
  PM* menu = MakeMenu();
  SettleInput();
  // To Exit Game: down, then right three times.
  for (u32 raw : {kRawDpadDown, kRawDpadRight, kRawDpadRight, kRawDpadRight}) {
    Press(0, raw);
    Step(kMenuInputDelay);
  }
  ASSERT_EQ(menu->GetSelection(), PM::kExitGame);
  Press(0, kRawA);
  ASSERT_EQ(menu->GetState(), PM::kStateExitQuestion);
  Step(kMenuInputDelay);
  // Back returns to the list with Local Game highlighted.
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), PM::kStateList);
  EXPECT_EQ(menu->GetSelection(), PM::kLocalGame);

  Step(kMenuInputDelay);
  Click(0.45f, -0.7f);
  ASSERT_EQ(menu->GetState(), PM::kStateExitQuestion);
  Step(kMenuInputDelay);
  Press(0, kRawDpadRight);  // to "Exit Game"
  EXPECT_EQ(menu->GetSelection(), 0);
  Step(kMenuInputDelay);
  Press(0, kRawA);
  ASSERT_EQ(menu->GetState(), PM::kStateExiting);
  Step(88);  // 1.48 s
  EXPECT_FALSE(m_Dashboard->IsQuitRequested());
  EXPECT_TRUE(InUpdateList(menu));
  Step(3);  // 1.52 s
  EXPECT_TRUE(m_Dashboard->IsQuitRequested());
  EXPECT_FALSE(InUpdateList(menu));
}

TEST_F(PrimaryMenuTest, TheMessageOverlayHoldsTheMenuUnchanged) {
  auto* overlay = new ErrorMenuNode(nullptr);
  m_Services.Set(g_ErrorMenuNode, overlay);
  UpdateList->Insert(overlay, kOverlayUpdatePriority);
  PM* menu = MakeMenu();
  SettleInput();
  overlay->ShowControllerLost(2);
  Step(30, [&](u32 f) {
    if (f % 2) m_Input->FeedRawInput(0, kRawDpadRight, 1.0f);
  });
  EXPECT_EQ(menu->GetSelection(), PM::kLocalGame);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  EXPECT_EQ(menu->Render(0, 0), 0);
}

TEST_F(PrimaryMenuTest, LeaderboardsAndHelpRunAsChildrenAndHandControlBack) {
  struct Case {
    f32 x, y;  // inside the entry's mouse area
    u32 state;
  };
  const Case cases[] = {{-0.5f, -0.75f, PM::kStateLeaderboards}, {0.18f, -0.75f, PM::kStateHelp}};
  PM* menu = MakeMenu();
  for (const Case& c : cases) {
    SettleInput();
    Click(c.x, c.y);
    ASSERT_EQ(menu->GetState(), c.state);
    ObjectNode* child = nullptr;
    for (ObjectNode* item : *UpdateList)
      if (item != menu && dynamic_cast<BaseMenuNode*>(item)) child = item;
    ASSERT_NE(child, nullptr) << c.state;
    // The main menu sleeps while the child runs; back closes the child and the list resumes.
    for (int i = 0; i < 600 && InUpdateList(child); ++i) Step(1, [&](u32 f) {
        if (f % 2) m_Input->FeedRawInput(0, kRawB, 1.0f);
      });
    EXPECT_FALSE(InUpdateList(child)) << c.state;
    EXPECT_EQ(menu->GetState(), PM::kStateList);
    EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  }
}

// A pad in use unplugged (the profile's player's, or the pad of the choice under way) raises the
// message overlay's lost-controller notice for its slot; another pad's unplugging does not, nor does
// the keyboard moving into the slots the pads leave free.
TEST_F(PrimaryMenuTest, UnpluggingAPadInUseRaisesTheLostControllerNotice) {
  auto* overlay = new ErrorMenuNode(nullptr);
  m_Services.Set(g_ErrorMenuNode, overlay);
  UpdateList->Insert(overlay, kOverlayUpdatePriority);
  PluggablePads* pads = UsePluggablePads({0, 1, 2});
  for (u32 s = 0; s < 3; ++s) ASSERT_EQ(pads->GetControllerType(s), ControllerType(kControllerSteam0 + s)) << s;
  m_Dashboard->SetPrimaryPlayer(1);
  PM* menu = MakeMenu();
  SettleInput();

  pads->plugged[2] = false;  // nobody's pad: slot 2 is left to the keyboard
  Step(2);
  EXPECT_FALSE(overlay->IsControllerNoticeShown());
  pads->plugged[1] = false;  // the profile's player's
  Step();
  ASSERT_TRUE(overlay->IsControllerNoticeShown());
  EXPECT_EQ(overlay->GetLostPlayer(), 1u);
  // The menu holds still under the notice.
  Step(10, [&](u32 f) {
    if (f % 2) m_Input->FeedRawInput(0, kRawDpadRight, 1.0f);
  });
  EXPECT_EQ(menu->GetSelection(), PM::kLocalGame);
}
