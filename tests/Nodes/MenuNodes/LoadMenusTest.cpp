// The playlist loading menus: which playlist a set-up loads, the level check, the notices and the
// way back to the player set-up, and the Workshop loader's first states.
#include <gtest/gtest.h>

#include <string>

#include "Core/InputMgr.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "LoaderTestSupport.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/PlatformContent.h"
#include "FrontEndTestSupport.h"

using namespace loadertest;
namespace fs = std::filesystem;

namespace {

// Cuts each UTF-16 unit down to one char, so the result is right only for ASCII names, which is
// what these tests compare. A null pointer gives an empty string.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(char(*text));
  return out;
}

// Runs the loading menus on the front end with the platform services up. The services start after
// the front end and are shut down after it, so nodes still alive at the end of a test go while the
// services exist.
class LoadMenuTest : public FrontEndTest {
 protected:
  // The first node of the update list of that class, or null.
  template <class T>
  T* FindListed() const {
    for (ObjectNode* node : *UpdateList)
      if (auto* found = dynamic_cast<T*>(node)) return found;
    return nullptr;
  }
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    PlatformServices::Shutdown();
  }

  // The tests hand the record to a menu and never delete it themselves. The playlist name matters
  // where the game type looks a playlist up by name.
  GameSetup* MakeSetup(u32 type, u32 style, u32 online = kOnlineModeLocal, const char* playlist = "") {
    GameSetup* setup = NewGameSetup(0);
    EXPECT_NE(setup, nullptr);
    setup->m_GameType = type;
    setup->m_GameStyle = style;
    setup->m_OnlineMode = online;
    SetName(setup->m_PlaylistName, playlist);
    return setup;
  }
  // Steps until the menu reaches the state (true) or leaves the update list or the frames run out.
  template <class Menu>
  bool StepUntil(Menu* menu, u32 state, u32 maxFrames = 400) {
    for (u32 i = 0; i < maxFrames; ++i) {
      // Membership is tested before the state is read, so a menu that has left the list is not
      // touched.
      if (!InUpdateList(menu)) return false;
      // Tested before stepping: a state the menu is already in costs no frame, and the menu is
      // left at the first frame that shows it.
      if (menu->GetState() == state) return true;
      Step();
    }
    // The loop ends on a step, so the state reached by that last frame still has to be looked at.
    return InUpdateList(menu) && menu->GetState() == state;
  }
};

// The main story takes one playlist whatever the style. For the other types with a playlist,
// versus picks the Versus file, while regular and insane both pick the Coop one. A type without a
// playlist, or an unknown one such as 40, ends in the notice.
TEST_F(LoadMenuTest, BuiltInPlaylistByGameTypeAndStyle) {
  struct Case {
    u32 type, style;
    const char* playlist;  // null: the damaged-or-missing notice
  } cases[] = {
      {kGameTypeMainStory, kGameStyleRegular, "CampaignHub1"},
      {kGameTypeMainStory, kGameStyleInsane, "CampaignHub1"},
      {kGameTypeMainStory, kGameStyleVersus, "CampaignHub1"},
      {kGameTypeColorWorld, kGameStyleVersus, "ColorWorldVersus"},
      {kGameTypeColorWorld, kGameStyleRegular, "ColorWorldCoop"},
      {kGameTypeGrabGold, kGameStyleVersus, "GrabGoldVersus"},
      {kGameTypeSoulSnatcher, kGameStyleInsane, "SoulCoop"},
      {kGameTypeBallGame, kGameStyleVersus, "BallVersus"},
      {kGameTypeKingOfTheHill, kGameStyleRegular, "KingCoop"},
      {kGameTypeMuckle, kGameStyleVersus, "PushMatchVersus"},
      {kGameTypeCaptureTheHorse, kGameStyleRegular, "HorseCoop"},
      {kGameTypeChallenge, kGameStyleRegular, "ChallengeCoop"},
      {kGameTypeFeatured, kGameStyleRegular, nullptr},
      {kGameTypeQuickMatch, kGameStyleRegular, nullptr},
      {kGameTypeLevelEditor, kGameStyleRegular, nullptr},
      {40, kGameStyleRegular, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.style));
    auto* menu = new LoadPlaylistMenuNode(nullptr, MakeSetup(c.type, c.style));
    if (!c.playlist) {
      EXPECT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kNoticeDamaged, 5));
    } else {
      ASSERT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kStarting, 40));
      EXPECT_EQ(Narrow(menu->GetContent()->GetSelectedPlaylistName()), c.playlist);
      // The index moves on with each level checked, so being equal to the count means the check
      // went past the last level.
      EXPECT_EQ(menu->GetLevelIndex(), menu->GetContent()->GetLevelCount());
    }
    // Deleted while still in kStarting, before a further frame could go on to start a session that
    // the next case would find.
    delete menu;
  }
  // The mode menu's solo challenge choice.
  ChallengeSoloChoice = 1;
  auto* menu = new LoadPlaylistMenuNode(nullptr, MakeSetup(kGameTypeChallenge, kGameStyleRegular));
  ASSERT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kStarting, 40));
  EXPECT_EQ(Narrow(menu->GetContent()->GetSelectedPlaylistName()), "ChallengeSolo");
  delete menu;
  // The choice is a global that outlives the fixture; left at 1 it would give later challenge
  // set-ups the solo playlist.
  ChallengeSoloChoice = 0;
}

TEST_F(LoadMenuTest, EveryLevelIsCheckedOneFramePerLevel) {
  // A private copy of the data is used because the test replaces one of its playlists.
  const fs::path dataFolder = m_Home.Path() / "data";
  fs::copy(DataDir(), dataFolder, fs::copy_options::recursive);
  ScopedDataFolder data(dataFolder);
  // KingCoop is the file that the king-of-the-hill type with the regular style loads, so the menu
  // below meets this fifteen-level record.
  WriteDataFile(dataFolder, "Playlists/KingCoop.cwp", MakeBuiltInFile("KingCoop", *MakeRecord("KingCoop", 15)));
  auto* menu = new LoadPlaylistMenuNode(nullptr, MakeSetup(kGameTypeKingOfTheHill, kGameStyleRegular));
  ASSERT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kCheckingLevels, 10));
  // StepUntil stopped at the first sight of kCheckingLevels without stepping on, so the count
  // begins before the frames measured here. Fifteen levels take fifteen steps, the last of which
  // also moves the menu to kStarting. The limit of 100 keeps a stuck check from hanging the test.
  u32 frames = 0;
  while (menu->GetState() == LoadPlaylistMenuNode::kCheckingLevels && frames < 100) Step(), ++frames;
  EXPECT_EQ(frames, 15u);
  EXPECT_EQ(menu->GetState(), u32(LoadPlaylistMenuNode::kStarting));
  delete menu;
}

TEST_F(LoadMenuTest, PlayersOwnPlaylistByName) {
  // No playlist of the player's own at all.
  auto* menu = new LoadPlaylistMenuNode(nullptr, MakeSetup(kGameTypeCommunity, 0, 0, "Mine"));
  EXPECT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kNoticeNoPlaylists, 10));
  delete menu;

  // The files are named in lower case and their records with a capital. The cases below ask for
  // one by each spelling, "mine" and "Empty", and both must be found.
  WriteCloudFile("mine", Bytes(*MakeRecord("Mine", 2)));
  WriteCloudFile("empty", Bytes(*MakeRecord("Empty", 0)));
  auto broken = MakeRecord("Broken", 3);
  // The last of the three levels is the bad one, so a check that stopped early would miss it. Its
  // size equals the limit rather than passing it, and must be refused already.
  broken->m_Levels[2].m_Size = kPlaylistLevelDataSize;
  WriteCloudFile("broken", Bytes(*broken));
  // Seven bytes are no playlist record. The file stays beside the others to show that it does not
  // keep them from loading.
  WriteCloudFile("gone", std::vector<u8>(7, 1));
  struct Case {
    const char* name;
    u32 state;
  } cases[] = {
      {"mine", LoadPlaylistMenuNode::kStarting},
      {"Empty", LoadPlaylistMenuNode::kNoticeNoLevels},
      {"Broken", LoadPlaylistMenuNode::kNoticeUnusable},
      {"Other", LoadPlaylistMenuNode::kNoticeDamaged},
      {"CorruptPlaylist", LoadPlaylistMenuNode::kNoticeDamaged},
      {"CampaignHub1", LoadPlaylistMenuNode::kNoticeDamaged},  // only the player's own are listed
      {"../CaperwickSave", LoadPlaylistMenuNode::kNoticeDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu = new LoadPlaylistMenuNode(nullptr, MakeSetup(kGameTypeCommunity, 0, 0, c.name));
    EXPECT_TRUE(StepUntil(menu, c.state, 60));
    // No built-in playlist is listed for a community set-up, which is why asking for
    // "CampaignHub1" fails although the game has it.
    EXPECT_EQ(menu->GetContent()->GetBuiltInCount(), 0u);
    if (c.state == LoadPlaylistMenuNode::kNoticeNoLevels) {
      EXPECT_EQ(Narrow(menu->GetContent()->GetSelectedPlaylistName()), "Empty");
    }
    delete menu;
  }
}

TEST_F(LoadMenuTest, NoticeLeadsBackToTheSetUpWithTheSameRecord) {
  // Quick match has no built-in playlist, so the notice comes up without preparing any file.
  GameSetup* setup = MakeSetup(kGameTypeQuickMatch, 0);
  auto* menu = new LoadPlaylistMenuNode(nullptr, setup);
  ASSERT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kNoticeDamaged, 5));
  Press(1, kRawA);  // another pad does not drive this menu
  // Gives a wrongly accepted press time to take effect before the menu is looked for.
  Step(5);
  ASSERT_TRUE(InUpdateList(menu));
  Press(0, kRawB);
  EXPECT_FALSE(InUpdateList(menu));
  auto* back = FindListed<PlayerMenuNode>();
  ASSERT_NE(back, nullptr);
  // The pointer itself is compared: the player set-up must get the same record back, not a fresh
  // one, or the choices made there would be lost.
  EXPECT_EQ(back->GetSetup(), setup);
}

TEST_F(LoadMenuTest, ALoadedPlaylistStartsTheLocalSessionBehindTheClosedCurtain) {
  // Opened first, so that finding the curtain closed later proves that starting the session closed
  // it.
  ASSERT_TRUE(OpenCurtain());
  GameSetup* setup = MakeSetup(kGameTypeBallGame, kGameStyleVersus);
  auto* menu = new LoadPlaylistMenuNode(nullptr, setup);
  ASSERT_TRUE(StepUntil(menu, LoadPlaylistMenuNode::kStarting, 40));
  // Fetched now because the menu is gone by the time the game's playlist is compared with it.
  PlatformContent* content = menu->GetContent();
  for (u32 i = 0; i < 600 && InUpdateList(menu); ++i) Step();
  ASSERT_FALSE(InUpdateList(menu));
  EXPECT_TRUE(CurtainMgrNode::IsClosed());
  // The session took the record and the store, and made the local game of them.
  auto* session = FindListed<LocalSessionNode>();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->GetGameSetup(), setup);
  auto* game = dynamic_cast<LocalGameNode*>(session->GetGameNode());
  ASSERT_NE(game, nullptr);
  // The same store object goes from menu to session to game, so the playlist is not loaded a
  // second time.
  EXPECT_EQ(game->GetPlaylist(), content);
  // An arena playlist opens in its lobby, loaded behind the closed curtain.
  for (u32 i = 0; i < 5 && game->GetLevelState() != kLevelPlaying; ++i) Step();
  EXPECT_EQ(game->GetLevelState(), u32(kLevelPlaying));
  ASSERT_NE(game->GetMap(), nullptr);
  EXPECT_EQ(game->GetMap()->GetLevelId(), -3);
  EXPECT_EQ(session->EndGame(), 0u);
  Step();  // the ended session goes
  EXPECT_EQ(FindListed<LocalSessionNode>(), nullptr);
}

TEST_F(LoadMenuTest, WorkshopLoaderWithoutItsService) {
  // Featured without a feature configuration: the service notice at once.
  PlatformFeatureServer server;  // never asked, so not ready
  ServiceScope notReady;
  notReady.Set(g_PlatformFeatureServer, &server);
  auto* menu = new LoadUGCMenuNode(nullptr, MakeSetup(kGameTypeFeatured, 0));
  // Read without a step in between: the constructor itself decides that a featured set-up cannot
  // load.
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kNoticeService));
  delete menu;
  // Puts the former feature server back, so the community case below does not depend on the one
  // that is not ready.
  notReady.Restore();

  // A community item the Workshop manager does not hold: the service notice; accept leads back to
  // the player set-up with the same record.
  GameSetup* setup = MakeSetup(kGameTypeCommunity, 0);
  setup->m_PublishedFileId = 1234;
  menu = new LoadUGCMenuNode(nullptr, setup);
  // A community set-up leaves the constructor still loading; the first frame finds that the item
  // is not there.
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kLoading));
  Step();
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kNoticeServiceFailed));
  EXPECT_EQ(menu->GetContent(), nullptr);
  Press(0, kRawA);  // still inside the input delay: ignored
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kNoticeServiceFailed));
  Step(12);
  Press(0, kRawA);
  // The press only brings the menu to kLeaving. The next frame takes it off the list and opens the
  // player set-up.
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kLeaving));
  Step();
  EXPECT_FALSE(InUpdateList(menu));
  auto* back = FindListed<PlayerMenuNode>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetSetup(), setup);
}

TEST_F(LoadMenuTest, SearchingAnimationWaitsOneSecond) {
  GameSetup* setup = MakeSetup(kGameTypeCommunity, 0);
  auto* menu = new LoadUGCMenuNode(nullptr, setup);
  // Held in its loading state by a notice of the message overlay, so the clock is all that changes.
  auto overlay = std::make_unique<ErrorMenuNode>(nullptr);
  ServiceScope services;
  services.Set(g_ErrorMenuNode, overlay.get());
  overlay->ShowServiceNotice(1);
  // With a sixtieth of a second a frame, 59 frames make about 0.98 seconds and the two more below
  // about 1.02. The exact sixtieth frame is passed over, where rounding could decide either way.
  Step(59);
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kLoading));
  EXPECT_FALSE(menu->IsSearchingShown());
  Step(2);
  EXPECT_GT(menu->GetElapsed(), 1.0f);
  EXPECT_TRUE(menu->IsSearchingShown());
  overlay->ClearServiceNotice();
  Step();
  EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kNoticeServiceFailed));  // no such item
  // The clock is still past one second here, so the animation depends on the loading state as well
  // as on the time.
  EXPECT_FALSE(menu->IsSearchingShown());
  overlay.reset();
  delete menu;
}

}  // namespace
