// The co-op/versus choice: the players divided into teams over a game, the chain's back path, the
// parent that takes control back (and keeps its record), a lobby invitation over a game, and the
// style written by the pad and the mouse.
#include <gtest/gtest.h>

#include "ChoiceMenusSupport.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"

namespace {
using CV = CoopVersusMenuNode;

TEST(CoopVersusDivide, DealsOneTeamOutAndKeepsTwoTeams) {
  struct Case {
    const char* name;
    u32 style;
    u8 joined[4], team[4];
    u8 want[4];
  };
  const Case cases[] = {
      {"versus, 0 and 2 both in team 1", 2, {1, 0, 1, 0}, {1, 0, 1, 0}, {0, 0, 1, 0}},
      {"versus, 0 in team 0 and 2 in team 1", 2, {1, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}},
      {"versus, four in team 0", 2, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 1}},
      {"versus, 1 2 3 in team 1", 2, {0, 1, 1, 1}, {0, 1, 1, 1}, {0, 0, 1, 0}},
      {"versus, one player", 2, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}},
      {"co-op puts everyone in team 0", 0, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSetup setup;
    setup.m_GameStyle = c.style;
    for (u32 i = 0; i < 4; ++i) {
      setup.m_Players[i].m_Present = c.joined[i];
      setup.m_Players[i].m_Team = c.team[i];
    }
    setup.m_Players[5].m_Present = 1;  // computer players are not dealt
    setup.m_Players[5].m_Team = 1;
    CV::DividePlayers(&setup);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(setup.m_Players[i].m_Team, c.want[i]) << i;
    EXPECT_EQ(setup.m_Players[5].m_Team, 1);
  }
  CV::DividePlayers(nullptr);
}

class CoopVersusMenuTest : public ChoiceMenuTest {
 protected:
  CV* MakeMenu(GameSetup* setup, BaseMenuNode* parent, i32 controller, u32 extra = 0) {
    auto* menu = new CV(nullptr, setup, parent, nullptr, controller, extra);
    EXPECT_TRUE(StepUntil([&] { return menu->GetState() == CV::kStateChoosing; }));
    Settle();
    return menu;
  }
};

TEST_F(CoopVersusMenuTest, StartsOnTheRecordsStyleAndThePadWritesIt) {
  GameSetup* setup = MakeSetup(2);
  setup->m_GameStyle = kGameStyleVersus;
  CV* menu = MakeMenu(setup, nullptr, 2);
  EXPECT_EQ(menu->GetSelection(), CV::kChoiceVersus);
  Press(0, kRawDpadUp);  // another pad
  EXPECT_EQ(setup->m_GameStyle, 2u);
  Press(2, kRawDpadUp);
  EXPECT_EQ(setup->m_GameStyle, 0u);
  EXPECT_EQ(menu->GetSelection(), CV::kChoiceCoop);
  Hover(0.0f, -0.3f);
  EXPECT_EQ(setup->m_GameStyle, 2u);
}

TEST_F(CoopVersusMenuTest, ChainBackWaitsForTheBoardThenReturnsToTheArenaChoice) {
  GameSetup* setup = MakeSetup();
  CV* menu = MakeMenu(setup, nullptr, 0);
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), CV::kStateLeaving);
  EXPECT_TRUE(menu->IsInputBound());  // removed once the board has closed
  ASSERT_TRUE(StepUntil([&] { return Find<CV>() == nullptr; }));
  CampaignArenaMenuNode* back = Find<CampaignArenaMenuNode>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetSetup(), setup);
}

TEST_F(CoopVersusMenuTest, ChainAcceptLeadsToTheModeMenu) {
  GameSetup* setup = MakeSetup();
  setup->m_GameStyle = kGameStyleVersus;
  CV* menu = MakeMenu(setup, nullptr, 0);
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), CV::kStateChosen);
  // Once the board has closed the mode menu takes the record and this menu goes.
  ASSERT_TRUE(StepUntil([&] { return Find<CV>() == nullptr; }));
  ModeMenuNode* mode = Find<ModeMenuNode>();
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetSetup(), setup);
  EXPECT_EQ(setup->m_GameStyle, 2u);
}

TEST_F(CoopVersusMenuTest, WithAParentBackHandsControlBackAndKeepsTheRecord) {
  ParentMenuStub parent;
  GameSetup setup;  // the pause menu's
  setup.Init(1);
  const u32 before = LiveBlocks();
  CV* menu = MakeMenu(&setup, &parent, 1, 0xD);
  EXPECT_EQ(menu->GetExtra(), 0xDu);
  RightClick();
  ASSERT_TRUE(StepUntil([&] { return Find<CV>() == nullptr; }));
  EXPECT_EQ(parent.enabled, 1);
  EXPECT_EQ(MenuCount(), 0u);
  EXPECT_EQ(LiveBlocks(), before);
  EXPECT_EQ(setup.m_Players[1].m_Present, 1);  // still the pause menu's, untouched
}

TEST_F(CoopVersusMenuTest, WithAParentTheBackPromptIsNotThere) {
  ParentMenuStub parent;
  GameSetup setup;
  setup.Init(0);
  CV* menu = MakeMenu(&setup, &parent, 0);
  Click(kBackPromptArea.left, kBackPromptArea.top);
  EXPECT_EQ(menu->GetState(), CV::kStateChoosing);
  delete menu;
}

TEST_F(CoopVersusMenuTest, VersusOverAGameDividesThePlayersAndOpensTheSetUpOverTheParent) {
  ParentMenuStub parent;
  GameSetup setup;
  setup.Init(0);
  setup.m_Players[2].m_Present = 1;
  setup.m_Players[0].m_Team = 1;
  setup.m_Players[2].m_Team = 1;
  CV* menu = MakeMenu(&setup, &parent, 0, 0x4);  // slot 2 starts ready
  Click(0.0f, -0.3f);  // versus
  EXPECT_EQ(menu->GetState(), CV::kStateChosen);
  ASSERT_TRUE(StepUntil([&] { return Find<CV>() == nullptr; }));
  EXPECT_EQ(setup.m_GameStyle, 2u);
  EXPECT_EQ(setup.m_Players[0].m_Team, 0);
  EXPECT_EQ(setup.m_Players[2].m_Team, 1);
  // The player set-up takes over, sharing the parent's record; its back hands control to the parent.
  PlayerMenuNode* players = Find<PlayerMenuNode>();
  ASSERT_NE(players, nullptr);
  EXPECT_EQ(players->GetSetup(), &setup);
  EXPECT_EQ(parent.enabled, 0);
  Step(kMenuInputDelay);
  Press(0, kRawB);
  ASSERT_TRUE(StepUntil([&] { return Find<PlayerMenuNode>() == nullptr; }));
  EXPECT_EQ(parent.enabled, 1);
  EXPECT_EQ(setup.m_Players[2].m_Present, 1) << "the record stays the parent's";
}

TEST_F(CoopVersusMenuTest, ALobbyInvitationOverAGameReturnsToTheParent) {
  ParentMenuStub parent;
  GameSetup setup;
  setup.Init(1);
  setup.m_Players[3].m_Present = 1;
  MakeMenu(&setup, &parent, 1);
  m_Dashboard->SetPrimaryPlayer(2);
  m_Dashboard->SetPendingLobby(77);
  Step();
  // The flags of the players who join the invited lobby: the joined slots and the primary player.
  const u8* flags = m_Dashboard->GetJoinPlayerFlags();
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(flags[3], 1);
  EXPECT_EQ(Find<CV>(), nullptr);
  EXPECT_EQ(Find<PrimaryMenuNode>(), nullptr);
  EXPECT_EQ(parent.enabled, 1);
  EXPECT_EQ(setup.m_Players[1].m_Present, 1);
  m_Dashboard->ClearPendingLobbyJoin(2);
}

}  // namespace
