// The mode board: opening, the hand's moves on both mode pages, the mouse reaching every row, what
// each accepted mode writes into the set-up record and where it leads, the service notice, the
// challenge's solo or co-op question, the back paths by online mode, refused hand-ons, a lobby
// invitation, the message overlay, and the record freed by the menu that still holds it.
#include <gtest/gtest.h>

#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"
#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "WebTestSupport.h"

namespace {
using MM = ModeMenuNode;

// The centre of a mode's mouse area.
struct Point {
  f32 x, y;
};
Point CentreOf(const FloatRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
Point ModeCentre(i32 mode) {
  for (const MM::ModeArea& m : MM::kModeAreas)
    if (m.mode == mode) return CentreOf(m.area);
  ADD_FAILURE() << "no area for mode " << mode;
  return {0, 0};
}

class ModeMenuTest : public FrontEndTest {
 protected:
  // Deletes every menu in the update list (the screens a hand-on made).
  void ClearMenus() {
    std::vector<ObjectNode*> menus;
    for (ObjectNode* item : *UpdateList)
      if (dynamic_cast<BaseMenuNode*>(item)) menus.push_back(item);
    for (ObjectNode* menu : menus) delete menu;
  }

 public:
  using FrontEndTest::Press;

  // A record for owner 0 with the online mode and match kind given.
  static GameSetup* MakeSetup(u32 onlineMode = kOnlineModeLocal, u32 playerMatch = 1, u32 owner = 0) {
    GameSetup* setup = NewGameSetup(owner);
    setup->m_GameType = kGameTypeKingOfTheHill;  // as the arena choice hands it over
    setup->m_OnlineMode = onlineMode;
    setup->m_PlayerMatch = playerMatch;
    return setup;
  }
  // The menu, stepped until its board takes input.
  MM* MakeMenu(GameSetup* setup) {
    auto* menu = new MM(nullptr, setup);
    EXPECT_EQ(menu->GetState(), MM::kStateOpening);
    EXPECT_TRUE(ReachBoard(menu));
    return menu;
  }
  // Steps until the board reads input again (state 5 and the input delay run out).
  bool ReachBoard(MM* menu) {
    return StepUntil([&] { return menu->GetState() == MM::kStateBoard && menu->GetInputDelay() == 0; });
  }
  bool StepUntil(const std::function<bool()>& done, int limit = 900) {
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }
  void Click(Point p) {
    Step(1, [&](u32) {
      m_Input->LeftButtonDown(p.x, p.y);
      m_Input->LeftButtonUp();
    });
  }
  void RightClick() {
    Step(1, [&](u32) {
      m_Input->RightButtonDown(0.0f, 0.0f);
      m_Input->RightButtonUp();
    });
  }
  void Hover(Point p) {
    Step(1, [&](u32) { m_Input->MouseMove(p.x, p.y); });
  }
  // A pad press followed by the input delay it starts.
  void Key(u32 raw, u32 pad = 0) {
    Press(pad, raw);
    Step(kMenuInputDelay);
  }
  // Goes through the challenge sheet until the question reads input.
  bool ReachChallenge(MM* menu) {
    Click(ModeCentre(MM::kModeChallenge));
    if (menu->GetState() != MM::kStateToChallenge) return false;
    return StepUntil([&] { return menu->GetState() == MM::kStateChallenge && menu->GetInputDelay() == 0; });
  }
};

// With the feature configuration downloaded from a local server.
class ModeMenuFeatureTest : public ModeMenuTest {
 protected:
  void SetUp() override {
    ModeMenuTest::SetUp();
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ASSERT_TRUE(m_Server.IsListening());
    WriteSettings(m_Home.Path(), "web_service_host = " + m_Server.Host() + "\n");
    m_Server.Serve("/FeatureConfig.php", 200, BuildFeatureAnswer(SampleFeatureConfig(1)));
    m_Services.Set(g_PlatformFeatureServer, &m_Features);
    ASSERT_TRUE(m_Features.RequestConfig());
    ASSERT_TRUE(RunFramesUntil([&] { return m_Features.GetState() != PlatformFeatureServer::kStateRequested; }));
    ASSERT_TRUE(m_Features.IsReady());
  }
  void TearDown() override {
    PlatformHttp::Shutdown();
    PlatformServices::RunCallbacks();
    ModeMenuTest::TearDown();
    ReloadSettings();
  }

  LocalHttpServer m_Server;
  PlatformFeatureServer m_Features;
};
}  // namespace

TEST_F(ModeMenuTest, OpensOnKingOfTheHillAndClearsTheSoloFlagAndTheWorkshopItem) {
  ChallengeSoloChoice = 1;
  GameSetup* setup = MakeSetup();
  setup->m_PublishedFileId = 777;
  auto* menu = new MM(nullptr, setup);
  EXPECT_EQ(ChallengeSoloChoice, 0);
  EXPECT_EQ(&SoloChallengeFlag, &ChallengeSoloChoice);
  EXPECT_EQ(setup->m_PublishedFileId, 0u);
  EXPECT_EQ(menu->GetSelection(), MM::kModeKingOfTheHill);
  EXPECT_EQ(menu->GetState(), MM::kStateOpening);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  EXPECT_TRUE(InUpdateList(menu));
  EXPECT_TRUE(RenderList->Contains(menu));
  EXPECT_EQ(menu->GetSetup(), setup);
  EXPECT_TRUE(ReachBoard(menu));
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
}

TEST_F(ModeMenuTest, TheHandFollowsTheGridOnBothModePages) {
  struct Case {
    u32 playerMatch;
    std::vector<std::pair<u32, i32>> moves;  // raw input, mode selected afterwards
  };
  const Case cases[] = {
      // Player match: three rows; the bottom row runs 13, 1, 10.
      {1,
       {{kRawDpadDown, MM::kModeCaptureTheHorse},
        {kRawDpadDown, MM::kModeCommunity},
        {kRawDpadDown, MM::kModeCommunity},
        {kRawDpadRight, MM::kModeCommunity},
        {kRawDpadLeft, MM::kModeFeature},
        {kRawDpadLeft, MM::kModeGrabBag},
        {kRawDpadLeft, MM::kModeGrabBag},
        {kRawDpadUp, MM::kModeColorWorld},
        {kRawDpadUp, MM::kModeSoulSnatcher},
        {kRawDpadUp, MM::kModeSoulSnatcher},
        {kRawDpadRight, MM::kModeMuckle},
        {kRawDpadRight, MM::kModeChallenge},
        {kRawDpadDown, MM::kModeBallGame},
        {kRawDpadDown, MM::kModeFeature},
        {kRawDpadUp, MM::kModeGrabGold}}},
      // Ranked: the keys stop at the middle row.
      {0,
       {{kRawDpadDown, MM::kModeCaptureTheHorse},
        {kRawDpadDown, MM::kModeCaptureTheHorse},
        {kRawDpadLeft, MM::kModeBallGame},
        {kRawDpadLeft, MM::kModeGrabGold},
        {kRawDpadDown, MM::kModeGrabGold},
        {kRawDpadLeft, MM::kModeColorWorld},
        {kRawDpadLeft, MM::kModeColorWorld},
        {kRawDpadUp, MM::kModeSoulSnatcher},
        {kRawDpadRight, MM::kModeMuckle}}},
  };
  for (const Case& c : cases) {
    MM* menu = MakeMenu(MakeSetup(kOnlineModeHost, c.playerMatch));
    for (size_t i = 0; i < c.moves.size(); ++i) {
      Key(c.moves[i].first);
      EXPECT_EQ(menu->GetSelection(), c.moves[i].second) << "page " << c.playerMatch << " move " << i;
    }
    EXPECT_EQ(menu->GetState(), MM::kStateBoard);
    delete menu;
  }
}

TEST_F(ModeMenuTest, TheMouseReachesTheBottomRowOnTheRankedPage) {
  MM* menu = MakeMenu(MakeSetup(kOnlineModeHost, 0));
  // Every area by hover, in table order.
  for (const MM::ModeArea& m : MM::kModeAreas) {
    Hover(CentreOf(m.area));
    EXPECT_EQ(menu->GetSelection(), m.mode);
  }
  // A resting pointer changes nothing; the keys go on from the mode the mouse chose.
  Key(kRawDpadLeft);
  EXPECT_EQ(menu->GetSelection(), MM::kModeFeature);
  Step(20);
  EXPECT_EQ(menu->GetSelection(), MM::kModeFeature);
  Key(kRawDpadUp);
  EXPECT_EQ(menu->GetSelection(), MM::kModeGrabGold);
  // An edge shared by no other area: the top-left corner of Grab Bag's area.
  Hover({-0.45f, -0.28f});
  EXPECT_EQ(menu->GetSelection(), MM::kModeGrabBag);
  // A click on a bottom-row area chooses it and accepts.
  Click(ModeCentre(MM::kModeCommunity));
  EXPECT_EQ(menu->GetSelection(), MM::kModeCommunity);
  EXPECT_EQ(menu->GetState(), MM::kStateToCommunity);
}

TEST_F(ModeMenuTest, AcceptedModesFillTheRecordAndChooseTheNextScreen) {
  struct Case {
    const char* name;
    i32 mode;
    u32 onlineMode, playerMatch;
    u32 state;  // right after the choice
    u32 gameType;
    u64 publishedFileId;
    bool fades;
  };
  const Case cases[] = {
      {"local arena mode", MM::kModeGrabGold, kOnlineModeLocal, 1, MM::kStateToPlayers, 3, 0, true},
      {"hosting a player match", MM::kModeMuckle, kOnlineModeHost, 1, MM::kStateToHostParams, 7, 0, false},
      {"hosting a ranked match", MM::kModeMuckle, kOnlineModeHost, 0, MM::kStateToPlayers, 7, 0, true},
      {"joining", MM::kModeCaptureTheHorse, kOnlineModeJoin, 1, MM::kStateToPlayers, 8, 0, true},
      {"local community", MM::kModeCommunity, kOnlineModeLocal, 1, MM::kStateToCommunity, 10, 0, true},
      {"local grab bag", MM::kModeGrabBag, kOnlineModeLocal, 1, MM::kStateToCommunity, 10, 1, true},
      {"hosting grab bag", MM::kModeGrabBag, kOnlineModeHost, 1, MM::kStateToCommunity, 10, 1, true},
      {"joining grab bag", MM::kModeGrabBag, kOnlineModeJoin, 1, MM::kStateToPlayers, 13, 0, true},
      {"joining community", MM::kModeCommunity, kOnlineModeJoin, 1, MM::kStateToPlayers, 10, 0, true},
      {"challenge", MM::kModeChallenge, kOnlineModeLocal, 1, MM::kStateToChallenge, 9, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSetup* setup = MakeSetup(c.onlineMode, c.playerMatch);
    MM* menu = MakeMenu(setup);
    Click(ModeCentre(c.mode));
    EXPECT_EQ(menu->GetState(), c.state);
    EXPECT_EQ(setup->m_GameType, c.gameType);
    EXPECT_EQ(setup->m_PublishedFileId, c.publishedFileId);
    EXPECT_EQ(CurtainMgrNode::IsClosing(), c.fades);
    EXPECT_EQ(ChallengeSoloChoice, c.mode == MM::kModeChallenge ? 1 : 0);
    delete menu;
    CurtainMgrNode::Open();
  }
}

TEST_F(ModeMenuTest, FeaturedPlaylistsWithoutTheServiceShowANoticeAndReturn) {
  GameSetup* setup = MakeSetup();
  MM* menu = MakeMenu(setup);
  // Down twice to the bottom row's Feature, accepted with the accept prompt's area.
  Key(kRawDpadDown);
  Key(kRawDpadDown);
  Key(kRawDpadLeft);
  ASSERT_EQ(menu->GetSelection(), MM::kModeFeature);
  Click(CentreOf(kAcceptPromptArea));
  EXPECT_EQ(menu->GetState(), MM::kStateServiceNotice);
  EXPECT_EQ(menu->GetInputDelay(), 10u);
  EXPECT_EQ(menu->Render(0, 0), 0);
  EXPECT_EQ(setup->m_GameType, kGameTypeKingOfTheHill) << "the record is not touched";
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
  // The notice waits out its delay, ignores the directions, then goes on any of its answers.
  Step(8);
  Press(0, kRawA);  // the delay is still 1 after this update
  EXPECT_EQ(menu->GetState(), MM::kStateServiceNotice);
  Key(kRawDpadUp);
  EXPECT_EQ(menu->GetState(), MM::kStateServiceNotice);
  RightClick();
  EXPECT_EQ(menu->GetState(), MM::kStateBoard);
  EXPECT_EQ(menu->GetSelection(), MM::kModeFeature);
  Step(10);
  Press(0, kRawStart);
  ASSERT_EQ(menu->GetState(), MM::kStateServiceNotice);
  Step(10);
  Click(CentreOf(kBackPromptArea));
  EXPECT_EQ(menu->GetState(), MM::kStateBoard);
}

TEST_F(ModeMenuFeatureTest, FeaturedPlaylistsGoToTheHostParametersWhenHostingElseToThePlayers) {
  struct Case {
    u32 onlineMode, playerMatch;
    u32 state;
  };
  const Case cases[] = {
      {kOnlineModeLocal, 1, MM::kStateToPlayers},
      {kOnlineModeHost, 1, MM::kStateToHostParams},
      {kOnlineModeHost, 0, MM::kStateToHostParams},
      {kOnlineModeJoin, 1, MM::kStateToPlayers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "online " << c.onlineMode << " player match " << c.playerMatch);
    GameSetup* setup = MakeSetup(c.onlineMode, c.playerMatch);
    MM* menu = MakeMenu(setup);
    Click(ModeCentre(MM::kModeFeature));
    EXPECT_EQ(menu->GetState(), c.state);
    EXPECT_EQ(setup->m_GameType, kGameTypeFeatured);
    EXPECT_EQ(menu->GetInputDelay(), 10u);
    EXPECT_EQ(CurtainMgrNode::IsClosing(), c.state == MM::kStateToPlayers);
    delete menu;
    CurtainMgrNode::Open();
  }
}

TEST_F(ModeMenuTest, TheChallengeAsksSoloOrCoop) {
  struct Case {
    const char* name;
    u32 onlineMode, playerMatch;
    std::function<void(ModeMenuTest&)> answer;
    u8 solo;
    u32 state;
  };
  const Case cases[] = {
      {"click in the solo area", kOnlineModeLocal, 1, [](ModeMenuTest& t) { t.Click(CentreOf(MM::kSoloArea)); }, 1,
       MM::kStateToPlayers},
      {"click in the co-op area", kOnlineModeLocal, 1, [](ModeMenuTest& t) { t.Click(CentreOf(MM::kCoopArea)); }, 0,
       MM::kStateToPlayers},
      {"co-op by keys, hosting a player match", kOnlineModeHost, 1,
       [](ModeMenuTest& t) {
         t.Press(0, kRawDpadDown);
         t.Press(0, kRawA);
       },
       0, MM::kStateChallengeToHost},
      {"hover co-op then back to solo by key, accept prompt", kOnlineModeHost, 0,
       [](ModeMenuTest& t) {
         t.Hover(CentreOf(MM::kCoopArea));
         t.Press(0, kRawDpadUp);
         t.Click(CentreOf(kAcceptPromptArea));
       },
       1, MM::kStateToPlayers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSetup* setup = MakeSetup(c.onlineMode, c.playerMatch);
    MM* menu = MakeMenu(setup);
    ASSERT_TRUE(ReachChallenge(menu));
    EXPECT_EQ(ChallengeSoloChoice, 1) << "the question opens on solo";
    EXPECT_EQ(menu->Render(0, 0), 0);
    c.answer(*this);
    EXPECT_EQ(menu->GetState(), c.state);
    EXPECT_EQ(ChallengeSoloChoice, c.solo);
    EXPECT_EQ(setup->m_GameType, kGameTypeChallenge);
    EXPECT_EQ(CurtainMgrNode::IsClosing(), c.state == MM::kStateToPlayers);
    delete menu;
    // The choice outlives the menu; the next mode menu clears it.
    EXPECT_EQ(ChallengeSoloChoice, c.solo);
    CurtainMgrNode::Open();
  }
  delete new MM(nullptr, MakeSetup());
  EXPECT_EQ(ChallengeSoloChoice, 0);
}

TEST_F(ModeMenuTest, BackingOutOfTheChallengeReturnsToKingOfTheHill) {
  GameSetup* setup = MakeSetup();
  MM* menu = MakeMenu(setup);
  ASSERT_TRUE(ReachChallenge(menu));
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), MM::kStateChallengeDown);
  EXPECT_EQ(ChallengeSoloChoice, 0);
  ASSERT_TRUE(ReachBoard(menu));
  EXPECT_EQ(menu->GetSelection(), MM::kModeKingOfTheHill);
  EXPECT_TRUE(CurtainMgrNode::IsOpen());
  // The hand is on King of the Hill again: the grid moves on from there.
  Key(kRawDpadLeft);
  EXPECT_EQ(menu->GetSelection(), MM::kModeChallenge);
  // The back prompt's area backs out as well.
  ASSERT_TRUE(ReachChallenge(menu));
  Click(CentreOf(kBackPromptArea));
  EXPECT_EQ(menu->GetState(), MM::kStateChallengeDown);
}

TEST_F(ModeMenuTest, BackLeadsByOnlineModeAndTheRefusedScreenLeavesTheBoardUsable) {
  struct Case {
    u32 onlineMode, playerMatch;
    u32 state;
    bool handedOn;  // false: the previous screen could not be made
  };
  const Case cases[] = {
      {kOnlineModeLocal, 1, MM::kStateToCoopVersus, true},
      {kOnlineModeLocal, 0, MM::kStateToCoopVersus, true},
      {kOnlineModeHost, 1, MM::kStateToCampaignArena, true},
      {kOnlineModeJoin, 1, MM::kStateToCampaignArena, true},
      {kOnlineModeHost, 0, MM::kStateToLive, true},
      {kOnlineModeJoin, 0, MM::kStateToLive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "online " << c.onlineMode << " player match " << c.playerMatch);
    GameSetup* setup = MakeSetup(c.onlineMode, c.playerMatch);
    MM* menu = MakeMenu(setup);
    Press(0, kRawB);
    EXPECT_EQ(menu->GetState(), c.state);
    if (c.handedOn) {
      // The previous screen takes the record and the mode menu goes.
      for (int i = 0; i < 600 && InUpdateList(menu); ++i) Step();
      EXPECT_FALSE(InUpdateList(menu));
      ClearMenus();
      continue;
    }
    // The board comes back with the record still held and the pads still bound.
    ASSERT_TRUE(ReachBoard(menu));
    EXPECT_TRUE(InUpdateList(menu));
    EXPECT_EQ(menu->GetSetup(), setup);
    Key(kRawDpadLeft);
    EXPECT_EQ(menu->GetSelection(), MM::kModeChallenge);
    RightClick();
    EXPECT_EQ(menu->GetState(), c.state) << "a right click is back";
    delete menu;
  }
}

TEST_F(ModeMenuTest, AChosenModeLeadsToThePlayerSetUpBehindTheCurtain) {
  GameSetup* setup = MakeSetup();
  MM* menu = MakeMenu(setup);
  Key(kRawDpadDown);  // Capture The Horse
  Press(0, kRawA);
  ASSERT_EQ(menu->GetState(), MM::kStateToPlayers);
  for (int i = 0; i < 600 && InUpdateList(menu); ++i) Step();
  EXPECT_FALSE(InUpdateList(menu));
  PlayerMenuNode* players = nullptr;
  for (ObjectNode* item : *UpdateList)
    if (auto* m = dynamic_cast<PlayerMenuNode*>(item)) players = m;
  ASSERT_NE(players, nullptr);
  EXPECT_EQ(players->GetSetup(), setup);
  EXPECT_EQ(setup->m_GameType, kGameTypeCaptureTheHorse);
}

TEST_F(ModeMenuTest, KeysOfOtherPadsAreIgnored) {
  MM* menu = MakeMenu(MakeSetup(kOnlineModeLocal, 1, 2));
  Key(kRawDpadDown, 0);
  Key(kRawA, 1);
  EXPECT_EQ(menu->GetSelection(), MM::kModeKingOfTheHill);
  EXPECT_EQ(menu->GetState(), MM::kStateBoard);
  Key(kRawDpadDown, 2);
  EXPECT_EQ(menu->GetSelection(), MM::kModeCaptureTheHorse);
}

TEST_F(ModeMenuTest, ALobbyInvitationGivesWayToTheMainMenu) {
  GameSetup* setup = MakeSetup(kOnlineModeLocal, 1, 2);
  setup->m_Players[1].m_Present = 1;
  MM* menu = MakeMenu(setup);
  m_Dashboard->SetPrimaryPlayer(3);
  m_Dashboard->SetPendingLobby(99);
  // The menu's own update alone: the main menu it makes would take the invitation up at once.
  menu->Update(kDt);
  EXPECT_FALSE(InUpdateList(menu));
  bool primary = false;
  for (ObjectNode* item : *UpdateList) primary = primary || dynamic_cast<PrimaryMenuNode*>(item);
  EXPECT_TRUE(primary);
  const u8* flags = m_Dashboard->GetJoinPlayerFlags();
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(flags[3], 1);
}

TEST_F(ModeMenuTest, TheMessageOverlayHoldsTheBoard) {
  auto* overlay = new ErrorMenuNode(nullptr);
  m_Services.Set(g_ErrorMenuNode, overlay);
  UpdateList->Insert(overlay, kOverlayUpdatePriority);
  MM* menu = MakeMenu(MakeSetup());
  overlay->ShowControllerLost(2);
  Step(30, [&](u32 f) {
    if (f % 2) m_Input->FeedRawInput(0, kRawDpadDown, 1.0f);
  });
  Hover(ModeCentre(MM::kModeGrabBag));
  EXPECT_EQ(menu->GetSelection(), MM::kModeKingOfTheHill);
  EXPECT_EQ(menu->GetState(), MM::kStateBoard);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
}

TEST_F(ModeMenuTest, TheMenuFreesTheRecordItStillHolds) {
  HeapArena* heap = ThreadArena(0);
  ASSERT_NE(heap, nullptr);
  // Blocks the heap gets back when a menu goes (its list entries, and the record it holds),
  // measured for a menu without a record and for one with a record.
  auto blocksFreedByDelete = [&](GameSetup* setup) {
    auto* menu = new MM(nullptr, setup);
    menu->DisableInput();
    const u32 before = heap->Stats(u32(MemTag::Default)).count;
    delete menu;
    return before - heap->Stats(u32(MemTag::Default)).count;
  };
  const u32 withoutRecord = blocksFreedByDelete(nullptr);
  EXPECT_EQ(blocksFreedByDelete(MakeSetup()), withoutRecord + 1);
}
