// The story/arena choice: its move table, what each choice writes into the set-up record and which
// menu follows, the back paths for local and online play, the mouse, the input delay, refused
// hand-ons, a lobby invitation, an online owner who is no pad, and the record freed with the menu.
#include <gtest/gtest.h>

#include "ChoiceMenusSupport.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/StoryMenuNode.h"

namespace {
using CA = CampaignArenaMenuNode;

class CampaignArenaMenuTest : public ChoiceMenuTest {
 protected:
  CA* MakeMenu(GameSetup* setup) {
    auto* menu = new CA(nullptr, setup);
    EXPECT_EQ(menu->GetState(), CA::kStateChoosing);
    Settle();
    return menu;
  }
  // The centre of a choice's area.
  static void Centre(i32 choice, f32* x, f32* y) {
    const FloatRect& r = CA::kChoiceAreas[choice];
    *x = (r.left + r.right) / 2;
    *y = (r.top + r.bottom) / 2;
  }
};

TEST_F(CampaignArenaMenuTest, DirectionsFollowTheLayoutWithoutWrapping) {
  struct Case {
    i32 from;
    u32 raw;
    i32 to;
  };
  const Case cases[] = {
      {0, kRawDpadDown, 1},  {1, kRawDpadDown, 1}, {2, kRawDpadDown, 2},  {0, kRawDpadUp, 0},
      {1, kRawDpadUp, 0},    {2, kRawDpadUp, 0},   {0, kRawDpadRight, 0}, {1, kRawDpadRight, 1},
      {2, kRawDpadRight, 1}, {0, kRawDpadLeft, 2}, {1, kRawDpadLeft, 2},  {2, kRawDpadLeft, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " raw " << c.raw);
    CA* menu = MakeMenu(MakeSetup());
    // Reach the starting choice: 1 by down, 2 by left.
    if (c.from == 1) Press(0, kRawDpadDown);
    if (c.from == 2) Press(0, kRawDpadLeft);
    Step();
    ASSERT_EQ(menu->GetSelection(), c.from);
    Press(0, c.raw);
    EXPECT_EQ(menu->GetSelection(), c.to);
    EXPECT_EQ(menu->GetState(), CA::kStateChoosing);
    delete menu;
  }
}

TEST_F(CampaignArenaMenuTest, EachChoiceWritesTheRecordAndOpensItsMenu) {
  struct Case {
    i32 choice;
    u32 type, style, teams;
    u8 story;
  };
  const Case cases[] = {{0, 0, 0, 1, 1}, {1, 6, 2, 2, 0}, {2, 1, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    GameSetup* setup = MakeSetup(1);
    setup->m_GameStyle = 1;  // whatever an earlier visit left
    CA* menu = MakeMenu(setup);
    EXPECT_EQ(setup->m_GameType, 0u);
    EXPECT_EQ(setup->m_IsStory, 1);
    if (c.choice == 1) Press(1, kRawDpadDown);
    if (c.choice == 2) Press(1, kRawDpadLeft);
    Step();
    Press(0, kRawA);  // only the owner's pad drives the menu
    ASSERT_EQ(menu->GetState(), CA::kStateChoosing);
    Press(1, kRawA);
    ASSERT_EQ(menu->GetState(), CA::kStateChosen);
    EXPECT_FALSE(menu->IsInputBound());
    Step();  // the next update hands on
    EXPECT_EQ(Find<CA>(), nullptr);
    EXPECT_EQ(setup->m_GameType, c.type);
    EXPECT_EQ(setup->m_GameStyle, c.style);
    EXPECT_EQ(setup->m_NumTeams, c.teams);
    EXPECT_EQ(setup->m_IsStory, c.story);
    SetupChoiceMenuNode* next = nullptr;
    if (c.choice == 0) next = Find<DifficultyMenuNode>();
    if (c.choice == 1) next = Find<CoopVersusMenuNode>();
    if (c.choice == 2) next = Find<StoryMenuNode>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetSetup(), setup);
    EXPECT_EQ(next->GetController(), 1);
    EXPECT_EQ(MenuCount(), 1u);
    delete next;
  }
}

TEST_F(CampaignArenaMenuTest, LocalBackClosesTheCurtainThenTheMainMenuFollows) {
  const u32 before = LiveBlocks();
  CA* menu = MakeMenu(MakeSetup());
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), CA::kStateLeaving);
  EXPECT_TRUE(CurtainMgrNode::IsClosing());
  EXPECT_EQ(Find<PrimaryMenuNode>(), nullptr);
  ASSERT_TRUE(StepUntil([&] { return Find<PrimaryMenuNode>() != nullptr; }));
  EXPECT_EQ(Find<CA>(), nullptr);
  delete Find<PrimaryMenuNode>();
  EXPECT_EQ(LiveBlocks(), before);  // the record went with the menu
}

TEST_F(CampaignArenaMenuTest, OnlineBackGoesToTheOnlineMenuAtOnce) {
  GameSetup* setup = MakeSetup(0, kOnlineModeJoin);
  MakeMenu(setup);
  RightClick();
  // Without a curtain: the online menu takes the record and this menu goes.
  EXPECT_FALSE(CurtainMgrNode::IsClosing());
  EXPECT_EQ(Find<CA>(), nullptr);
  LiveMenuNode* live = Find<LiveMenuNode>();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->GetSetup(), setup);
  delete live;
}

TEST_F(CampaignArenaMenuTest, OnlineArenaLeadsToTheModeMenu) {
  GameSetup* setup = MakeSetup(0, kOnlineModeHost);
  MakeMenu(setup);
  Press(0, kRawDpadDown);
  Step();
  Press(0, kRawStart);
  Step();
  // The record is written for the arena and the mode menu takes it.
  EXPECT_EQ(setup->m_GameType, 6u);
  EXPECT_EQ(Find<CA>(), nullptr);
  ModeMenuNode* mode = Find<ModeMenuNode>();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetSetup(), setup);
  EXPECT_EQ(Find<CoopVersusMenuNode>(), nullptr);
  delete mode;
}

TEST_F(CampaignArenaMenuTest, TheMouseHoversOnlyWhenMovingAndClicksOnEdgesCount) {
  CA* menu = MakeMenu(MakeSetup());
  f32 x, y;
  Centre(CA::kChoiceOtherStories, &x, &y);
  Hover(x, y);
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceOtherStories);
  Press(0, kRawDpadUp);
  ASSERT_EQ(menu->GetSelection(), CA::kChoiceMainStory);
  Step(10);  // the cursor rests over other stories
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceMainStory);
  // A click on the arena area's top-left corner chooses it.
  Click(CA::kChoiceAreas[1].left, CA::kChoiceAreas[1].top);
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceArena);
  EXPECT_EQ(menu->GetState(), CA::kStateChosen);
}

TEST_F(CampaignArenaMenuTest, PromptClicksAcceptAndGoBack) {
  CA* menu = MakeMenu(MakeSetup());
  Click(kAcceptPromptArea.right, kAcceptPromptArea.bottom);
  EXPECT_EQ(menu->GetState(), CA::kStateChosen);
  delete menu;
  menu = MakeMenu(MakeSetup());
  Click(kBackPromptArea.left, kBackPromptArea.top);
  EXPECT_EQ(menu->GetState(), CA::kStateLeaving);
}

TEST_F(CampaignArenaMenuTest, InputCountsFromTheUpdateInWhichTheDelayEnds) {
  auto* menu = new CA(nullptr, MakeSetup());
  Step(kMenuInputDelay - 1);
  ASSERT_EQ(menu->GetInputDelay(), 1u);
  Step(1, [&](u32) { m_Input->FeedRawInput(0, kRawDpadDown, 1.0f); });
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceArena);  // the delay reached 0 in this update
  delete menu;
  menu = new CA(nullptr, MakeSetup());
  Step(kMenuInputDelay - 2);
  Press(0, kRawDpadDown);  // the delay is still 1 afterwards
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceMainStory);
}

TEST_F(CampaignArenaMenuTest, WaitsForTheCurtainWhenItIsClosed) {
  CurtainMgrNode::FadeToBlack();
  ASSERT_TRUE(StepUntil([] { return CurtainMgrNode::IsClosed(); }));
  auto* menu = new CA(nullptr, MakeSetup());
  EXPECT_EQ(menu->GetState(), CA::kStateCurtain);
  ASSERT_TRUE(StepUntil([&] { return menu->GetState() == CA::kStateChoosing; }));
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
}

TEST_F(CampaignArenaMenuTest, TheMessageOverlayHoldsTheMenu) {
  ErrorMenuNode overlay(nullptr);
  ServiceScope services;
  services.Set(g_ErrorMenuNode, &overlay);
  CA* menu = MakeMenu(MakeSetup());
  overlay.ShowServiceNotice(1);
  ASSERT_TRUE(overlay.IsActive());
  Press(0, kRawDpadDown);
  Press(0, kRawA);
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceMainStory);
  EXPECT_EQ(menu->GetState(), CA::kStateChoosing);
  overlay.ClearServiceNotice();
  services.Restore();  // no overlay from here on
  Press(0, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), CA::kChoiceArena);
}

TEST_F(CampaignArenaMenuTest, ALobbyInvitationReturnsToTheMainMenu) {
  const u32 before = LiveBlocks();
  MakeMenu(MakeSetup(1));
  m_Dashboard->SetPendingLobby(1234);
  // The main menu that follows joins the invited lobby: its session and lobby menu take over.
  ASSERT_TRUE(StepUntil([&] { return Find<LiveLobbyMenuNode>() != nullptr; }));
  EXPECT_EQ(Find<CA>(), nullptr);
  EXPECT_EQ(Find<PrimaryMenuNode>(), nullptr);
  LiveLobbyMenuNode* lobby = Find<LiveLobbyMenuNode>();
  lobby->DisableInput();
  delete lobby;
  delete Find<LiveSessionNode>();
  EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(CampaignArenaMenuTest, AnOnlineOwnerWhoIsNoPadReturnsToTheMainMenu) {
  GameSetup* setup = MakeSetup(5, kOnlineModeHost);
  new CA(nullptr, setup);
  Step();
  EXPECT_EQ(Find<CA>(), nullptr);
  EXPECT_NE(Find<PrimaryMenuNode>(), nullptr);
}

TEST_F(CampaignArenaMenuTest, DeletingTheMenuFreesTheRecordItHolds) {
  const u32 before = LiveBlocks();
  CA* menu = MakeMenu(MakeSetup());
  ASSERT_GT(LiveBlocks(), before);
  delete menu;
  EXPECT_EQ(LiveBlocks(), before);
}

}  // namespace
