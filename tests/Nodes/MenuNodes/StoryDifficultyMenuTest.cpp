// The story-playlist and difficulty choices: the board's animations waited for, the featured
// choice before the feature configuration is known (the notice), what each choice writes into the
// set-up record, the back paths, and refused hand-ons that leave the menu usable.
#include <gtest/gtest.h>

#include "ChoiceMenusSupport.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/StoryMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "WebTestSupport.h"

namespace {
using SM = StoryMenuNode;
using DM = DifficultyMenuNode;

// Each test runs a menu on a set-up record: it makes the menu, drives it by pad or mouse, then
// checks both what was written into the record and which menu holds that record next. The menus
// come from new and leave by themselves once a choice or a back has played out, so after such a
// wait the tests look at the record and at Find, not at the old pointer.
class StoryDifficultyTest : public ChoiceMenuTest {
 protected:
  // A story menu past its opening, with its input read on the next update.
  SM* MakeStory(GameSetup* setup) {
    auto* menu = new SM(nullptr, setup);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
    // function that returns a pointer. On a timeout the failure is recorded and the menu is still
    // handed back, so the caller carries on.
    EXPECT_TRUE(StepUntil([&] { return menu->GetState() == SM::kStateChoosing; }));
    Settle();
    return menu;
  }
  DM* MakeDifficulty(GameSetup* setup) {
    auto* menu = new DM(nullptr, setup);
    EXPECT_TRUE(StepUntil([&] { return menu->GetState() == DM::kStateChoosing; }));
    Settle();
    return menu;
  }
  MenuBlueprintPiece* Board() const { return g_AssetFactory->GetMenuBlueprintPiece(); }
};

TEST_F(StoryDifficultyTest, StoryMenuWaitsForTheBoardAndStartsOnTheRecordsChoice) {
  GameSetup* setup = MakeSetup();
  setup->m_GameType = kGameTypeCommunity;
  setup->m_PublishedFileId = 99;
  auto* menu = new SM(nullptr, setup);
  // The constructor has already cleared the file id, since no frame has run yet. The community
  // type is kept, and it decides the starting selection checked below.
  EXPECT_EQ(setup->m_PublishedFileId, 0u);
  ASSERT_NE(Board(), nullptr);
  EXPECT_FALSE(Board()->IsStoryUpDone());
  Step();
  EXPECT_EQ(menu->GetState(), SM::kStateOpening);
  ASSERT_TRUE(StepUntil([&] { return menu->GetState() == SM::kStateChoosing; }));
  EXPECT_TRUE(Board()->IsStoryUpDone());
  EXPECT_EQ(menu->GetSelection(), SM::kChoiceCommunity);
  EXPECT_EQ(setup->m_GameType, u32(kGameTypeCommunity));
  // The first menu goes before the second record is tried, so that two story menus do not run at
  // once.
  delete menu;

  setup = MakeSetup();
  // The main story is neither of the two choices here, so the menu falls back to featured and
  // writes that type into the record before any button is pressed.
  setup->m_GameType = kGameTypeMainStory;
  menu = MakeStory(setup);
  EXPECT_EQ(menu->GetSelection(), SM::kChoiceFeatured);
  EXPECT_EQ(setup->m_GameType, u32(kGameTypeFeatured));
}

TEST_F(StoryDifficultyTest, FeaturedBeforeTheConfigurationShowsTheNoticeAndStays) {
  ASSERT_EQ(g_PlatformFeatureServer, nullptr);  // nothing has arrived
  GameSetup* setup = MakeSetup();
  SM* menu = MakeStory(setup);
  // Down and up again: the selection is seen to move to community first, so the A press below acts
  // on a featured choice that was reached by input and not just left at its start.
  Press(0, kRawDpadDown);
  ASSERT_EQ(menu->GetSelection(), SM::kChoiceCommunity);
  Press(0, kRawDpadUp);
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), SM::kStateNotice);
  EXPECT_EQ(menu->GetInputDelay(), SM::kNoticeInputDelay);
  // Input stays bound under the notice, as a button has to dismiss it. Compare a real choice,
  // which unbinds the input.
  EXPECT_TRUE(menu->IsInputBound());
  // The delay counts frames. After one step fewer than the full delay, the B press is already
  // expected to be taken.
  Step(SM::kNoticeInputDelay - 1);
  // B closes just the notice here: the menu returns to choosing with featured still selected and
  // does not leave for the arena choice. The delay starts afresh, so the click further down has to
  // wait it out.
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), SM::kStateChoosing);
  EXPECT_EQ(menu->GetSelection(), SM::kChoiceFeatured);
  EXPECT_EQ(menu->GetInputDelay(), SM::kNoticeInputDelay);
  EXPECT_EQ(Find<DM>(), nullptr);
  // A click on the featured area asks again.
  Step(SM::kNoticeInputDelay);
  Click(0.0f, 0.3f);
  EXPECT_EQ(menu->GetState(), SM::kStateNotice);
}

TEST_F(StoryDifficultyTest, FeaturedAfterTheConfigurationArrivedOpensTheDifficulty) {
  // The configuration from a local web service.
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);
  ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  LocalHttpServer server;
  ASSERT_TRUE(server.IsListening());
  WriteSettings(m_Home.Path(), "web_service_host = " + server.Host() + "\n");
  // The answer has to be in place before RequestConfig, which fetches it over the address written
  // into the settings above.
  server.Serve("/FeatureConfig.php", 200, BuildFeatureAnswer(SampleFeatureConfig(1)));
  PlatformFeatureServer features;
  ASSERT_TRUE(features.RequestConfig());
  ASSERT_TRUE(RunFramesUntilAllReleased());
  ASSERT_TRUE(features.IsReady());
  ServiceScope services;
  // The menu looks at the global service pointer, so the local object is put there for the length
  // of the test. It is taken out again before the HTTP layer shuts down and the object goes out of
  // scope.
  services.Set(g_PlatformFeatureServer, &features);

  GameSetup* setup = MakeSetup();
  SM* menu = MakeStory(setup);
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), SM::kStateChosen);
  EXPECT_TRUE(StepUntil([&] { return Find<SM>() == nullptr; }));
  EXPECT_EQ(setup->m_GameType, u32(kGameTypeFeatured));
  EXPECT_NE(Find<DM>(), nullptr);

  services.Restore();
  PlatformHttp::Shutdown();
  PlatformServices::RunCallbacks();
  ReloadSettings();
}

TEST_F(StoryDifficultyTest, CommunityClosesTheBoardThenOpensTheDifficulty) {
  GameSetup* setup = MakeSetup();
  SM* menu = MakeStory(setup);
  // The point lies exactly on the right and bottom edges, so this also pins down that an area
  // includes its borders.
  Click(SM::kChoiceAreas[1].right, SM::kChoiceAreas[1].bottom);  // lower area's corner
  EXPECT_EQ(menu->GetState(), SM::kStateChosen);
  EXPECT_FALSE(menu->IsInputBound());
  Step();
  EXPECT_EQ(Find<SM>(), menu);  // the closing animation is waited for
  ASSERT_TRUE(StepUntil([&] { return Find<SM>() == nullptr; }));
  EXPECT_EQ(setup->m_GameType, u32(kGameTypeCommunity));
  DM* next = Find<DM>();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetSetup(), setup);
}

TEST_F(StoryDifficultyTest, StoryBackReturnsToTheArenaChoiceWithTheRecord) {
  GameSetup* setup = MakeSetup();
  SM* menu = MakeStory(setup);
  RightClick();
  EXPECT_EQ(menu->GetState(), SM::kStateLeaving);
  ASSERT_TRUE(StepUntil([&] { return Find<SM>() == nullptr; }));
  CampaignArenaMenuNode* back = Find<CampaignArenaMenuNode>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetSetup(), setup);
  // MakeStory had already turned the type into featured, so the 0 here shows a real write on the
  // way back and not an untouched record.
  EXPECT_EQ(setup->m_GameType, 0u);  // the arena choice starts on the main story again
}

TEST_F(StoryDifficultyTest, DifficultyOnAVersusRecordStartsRegularWithTeamsCleared) {
  GameSetup* setup = MakeSetup();
  setup->m_GameStyle = kGameStyleVersus;
  // Every slot gets a team first, so that a slot missed by the clearing would show up as 1.
  for (u32 i = 0; i < GameSetup::kPlayerSlots; ++i) setup->m_Players[i].m_Team = 1;
  DM* menu = MakeDifficulty(setup);
  EXPECT_EQ(setup->m_GameStyle, 0u);
  EXPECT_EQ(menu->GetSelection(), DM::kChoiceRegular);
  for (const GameSetupPlayer& p : setup->m_Players) EXPECT_EQ(p.m_Team, 0);
}

TEST_F(StoryDifficultyTest, DifficultyStartsOnInsaneForAnInsaneRecord) {
  GameSetup* setup = MakeSetup();
  setup->m_GameStyle = kGameStyleInsane;
  DM* menu = MakeDifficulty(setup);
  EXPECT_EQ(menu->GetSelection(), DM::kChoiceInsane);
  EXPECT_EQ(setup->m_GameStyle, 1u);
}

TEST_F(StoryDifficultyTest, DifficultyWaitsForTheCurtainAndTheBoard) {
  CurtainMgrNode::FadeToBlack();
  // The curtain must be fully closed before the menu is made. Nothing in the test opens it again,
  // so finding it open later shows that the menu did so and waited for it.
  ASSERT_TRUE(StepUntil([] { return CurtainMgrNode::IsClosed(); }));
  auto* menu = new DM(nullptr, MakeSetup());
  Step();
  EXPECT_EQ(menu->GetState(), DM::kStateOpening);
  ASSERT_TRUE(StepUntil([&] { return menu->GetState() == DM::kStateChoosing; }));
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
  EXPECT_TRUE(Board()->IsDifficultyUpDone());
}

TEST_F(StoryDifficultyTest, BackingOutOfInsaneLeavesTheRecordOnRegular) {
  struct Case {
    u32 type;
    bool toStory;
  };
  // The way back depends on the record's type: a main story came straight from the arena choice,
  // while featured and community were picked in the story menu and return there.
  for (const Case c :
       {Case{kGameTypeMainStory, false}, Case{kGameTypeFeatured, true}, Case{kGameTypeCommunity, true}}) {
    SCOPED_TRACE(c.type);
    GameSetup* setup = MakeSetup();
    setup->m_GameType = c.type;
    DM* menu = MakeDifficulty(setup);
    Press(0, kRawDpadDown);
    ASSERT_EQ(setup->m_GameStyle, 1u);
    ASSERT_EQ(menu->GetSelection(), DM::kChoiceInsane);
    Press(0, kRawB);
    EXPECT_EQ(setup->m_GameStyle, 0u);
    EXPECT_EQ(menu->GetState(), DM::kStateLeaving);
    ASSERT_TRUE(StepUntil([&] { return Find<DM>() == nullptr; }));
    // Both finds are cast to the shared base so that the conditional has one type. A null result
    // stays null through the cast, so the check below still catches a missing menu.
    SetupChoiceMenuNode* back = c.toStory ? static_cast<SetupChoiceMenuNode*>(Find<SM>())
                                          : static_cast<SetupChoiceMenuNode*>(Find<CampaignArenaMenuNode>());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSetup(), setup);
    // Deleted so that the next pass cannot find this menu in place of its own.
    delete back;
  }
}

TEST_F(StoryDifficultyTest, AcceptFadesToBlackOnlyBeforeThePlayerSetUp) {
  struct Case {
    u32 type, online;
    bool fades;
    bool hostParams;  // the host's choice of lobby takes the record once the board has closed
  };
  const Case cases[] = {
      {0, 0, true, false},   {1, 0, true, false},   {1, 2, true, false},  {0, 1, false, true},
      {10, 0, false, false}, {10, 1, false, false}, {10, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " online " << c.online);
    // The fading cases end behind a black curtain, so each pass opens it again before its menu is
    // made.
    ASSERT_TRUE(OpenCurtain());
    GameSetup* setup = MakeSetup(0, c.online);
    setup->m_GameType = c.type;
    DM* menu = MakeDifficulty(setup);
    Press(0, kRawA);
    EXPECT_EQ(menu->GetState(), DM::kStateChosen);
    // Read straight after the press, while the fade is still running; some frames later the
    // curtain would be closed and no longer closing.
    EXPECT_EQ(CurtainMgrNode::IsClosing(), c.fades);
    // Joining goes ahead of the community branch: type 10 with online 0 or 1 ends in the browser,
    // while type 10 with online 2 skips this block, fades and ends in the player set-up like types
    // 0 and 1 do when they fade.
    if (c.type == kGameTypeCommunity && c.online != kOnlineModeJoin) {
      // A community story goes to the community playhouse once the board has closed.
      ASSERT_TRUE(StepUntil([&] { return Find<DM>() == nullptr; }));
      UGCMenuNode* browser = Find<UGCMenuNode>();
      ASSERT_NE(browser, nullptr);
      EXPECT_EQ(browser->GetSetup(), setup);
      delete browser;
      continue;
    }
    if (c.fades) {
      // Behind the black curtain the player set-up takes the record and this menu goes.
      ASSERT_TRUE(StepUntil([&] { return Find<DM>() == nullptr; }));
      PlayerMenuNode* players = Find<PlayerMenuNode>();
      ASSERT_NE(players, nullptr);
      EXPECT_EQ(players->GetSetup(), setup);
      delete players;
      continue;
    }
    // The host's choice of lobby takes the record once the board has closed.
    ASSERT_TRUE(c.hostParams);
    // Of the table's rows just type 0 with online 1 gets this far: it neither fades nor is a
    // community story.
    ASSERT_TRUE(StepUntil([&] { return Find<DM>() == nullptr; }));
    HostParamsMenuNode* host = Find<HostParamsMenuNode>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetSetup(), setup);
    delete host;
  }
}

TEST_F(StoryDifficultyTest, TheMouseChoosesTheDifficulty) {
  GameSetup* setup = MakeSetup();
  DM* menu = MakeDifficulty(setup);
  // Hovering alone moves the selection and writes the style into the record, with no click needed.
  Hover(0.0f, -0.2f);
  EXPECT_EQ(menu->GetSelection(), DM::kChoiceInsane);
  EXPECT_EQ(setup->m_GameStyle, 1u);
  // One click both selects and accepts: the style goes from 1 back to 0 and the menu is chosen in
  // the same press. The point is again a corner of the area.
  Click(DM::kChoiceAreas[0].left, DM::kChoiceAreas[0].bottom);
  EXPECT_EQ(setup->m_GameStyle, 0u);
  EXPECT_EQ(menu->GetState(), DM::kStateChosen);
}

}  // namespace
