// An online game hosted from a community playlist, through the menus of the hosting machine: the
// community playhouse lists a published co-op story, the host confirms it, chooses the lobby type,
// sets up its player and the Workshop loader starts the hosted session with the downloaded playlist;
// a second machine on 127.0.0.1 joins the lobby, both are ready, the game starts on both and the
// playlist's first level reaches both maps alike. Going back from the lobby type of a community
// story leads to the community playhouse.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "FrontEndTestSupport.h"
#include "LoaderTestSupport.h"
#include "NetTestSupport.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/ServiceNodes.h"

using namespace loadertest;

namespace {

const std::vector<u8> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9};

std::vector<u8> StoryLevel(char mark) {
  std::string floor = "#S..*..*..*...E#";
  floor[5] = mark;
  MapTextLevel level;
  std::string error;
  EXPECT_TRUE(CompileMapText("mode story\ngrid\n################\n#..............#\n#..............#\n" + floor +
                                 "\n################\n",
                             &level, &error))
      << error;
  return level.m_MapData;
}

class HostedCommunityGameTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    auto* workshop = new UGCMgrNode();
    ASSERT_TRUE(workshop->HasService());
    UpdateList->Insert(workshop, kWorkshopUpdatePriority);
    ASSERT_TRUE(m_Catalogue.Open(LocalWorkshop::DefaultFolder()));
    m_HostNet = std::make_unique<PlatformPeerNet>(0xA000, m_Config);
    m_Services.Set(g_PlatformPeerNet, m_HostNet.get());
    ASSERT_TRUE(OpenCurtain());
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    m_ClientNet.reset();
    m_HostNet.reset();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }
  // Both machines' endpoints run in every frame.
  void BeforeUpdates() override {
    for (PlatformPeerNet* net : {m_HostNet.get(), m_ClientNet.get()}) {
      if (!net) continue;
      net->Service();
      net->RunCallbacks();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }

  // A co-op story of another player, published with two levels.
  u64 PublishStory() {
    auto record = MakeRecord("Cave Trip", 2);
    for (u32 i = 0; i < 2; ++i) {
      const std::vector<u8> level = StoryLevel(i == 0 ? '.' : '#');
      m_Levels.push_back(level);
      record->m_Levels[i].m_Size = u32(level.size());
      std::memcpy(record->m_Levels[i].m_Data, level.data(), level.size());
    }
    const std::vector<u8> bytes = Bytes(*record);
    const u64 file = m_Catalogue.ShareFile(42, bytes.data(), u32(bytes.size()));
    const u64 preview = m_Catalogue.ShareFile(42, kJpeg.data(), u32(kJpeg.size()));
    const u64 id = m_Catalogue.Publish(42, "Builder", file, preview, "Cave Trip", "", {"CoopStory"});
    EXPECT_NE(id, 0u);
    return id;
  }
  // The set-up record of a host of a community story, as the story menus leave it.
  static GameSetup* HostSetup() {
    GameSetup* setup = NewGameSetup(0);
    setup->m_GameType = kGameTypeCommunity;
    setup->m_IsStory = 1;
    setup->m_OnlineMode = kOnlineModeHost;
    setup->m_GameStyle = kGameStyleRegular;
    setup->m_NumTeams = 1;
    return setup;
  }
  template <class T>
  T* Find() const {
    for (ObjectNode* item : *UpdateList)
      if (auto* node = dynamic_cast<T*>(item)) return node;
    return nullptr;
  }
  bool StepUntil(const std::function<bool()>& done, u32 frames = 2400) {
    for (u32 i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // A fresh press of pad 0 once the menu reads input.
  void Tap(BaseMenuNode* menu, u32 raw) {
    Step();
    for (int i = 0; i < 60 && InUpdateList(menu) && menu->GetInputDelay() > 1; ++i) Step();
    Press(0, raw);
  }
  // From the playhouse's top menu through the co-op feed to the confirmed playlist.
  void ChooseFromTheFeed(UGCMenuNode* menu) {
    ASSERT_TRUE(StepUntil([&] { return menu->GetState() == UGCMenuNode::kTopMenu; }));
    Tap(menu, kRawA);
    ASSERT_TRUE(StepUntil([&] { return menu->GetState() == UGCMenuNode::kFeedList; }));
    ASSERT_EQ(g_PlatformUGCMgr->GetEntryCount(), 1u);
    Tap(menu, kRawA);
    ASSERT_EQ(menu->GetState(), UGCMenuNode::kConfirm);
    Tap(menu, kRawA);
    ASSERT_EQ(menu->GetState(), UGCMenuNode::kLeavingOn);
  }
  static std::string Describe(LiveGameNode* g) {
    if (!g) return "[no game] ";
    MapNode* map = g->GetMap();
    return "[state " + std::to_string(g->GetLevelState()) + " level " + std::to_string(map ? map->GetLevelId() : -99) +
           " loaded " + std::to_string(map && map->IsLoaded()) + " index " + std::to_string(g->GetLevelIndex()) + "] ";
  }
  LiveGameNode* GameOf(LiveSessionNode* node) const {
    return node ? dynamic_cast<LiveGameNode*>(node->GetGameNode()) : nullptr;
  }

  LocalWorkshop m_Catalogue;
  PeerNetConfig m_Config = TestNetConfig(TestPortBase());
  std::unique_ptr<PlatformPeerNet> m_HostNet, m_ClientNet;
  std::vector<std::vector<u8>> m_Levels;
};

TEST_F(HostedCommunityGameTest, AHostedCommunityStoryReachesItsFirstLevelOnBothMachines) {
  const u64 id = PublishStory();
  auto* browser = new UGCMenuNode(nullptr, HostSetup());
  ChooseFromTheFeed(browser);
  if (HasFatalFailure()) return;

  // The host chooses the lobby type, then sets up its player.
  ASSERT_TRUE(StepUntil([&] { return Find<HostParamsMenuNode>() != nullptr; }));
  HostParamsMenuNode* params = Find<HostParamsMenuNode>();
  EXPECT_EQ(params->GetSetup()->m_PublishedFileId, id);
  ASSERT_TRUE(StepUntil([&] { return params->GetState() == HostParamsMenuNode::kStateChoosing; }));
  Tap(params, kRawA);
  ASSERT_TRUE(StepUntil([&] { return Find<PlayerMenuNode>() != nullptr; }));
  PlayerMenuNode* players = Find<PlayerMenuNode>();
  ASSERT_TRUE(StepUntil([&] { return players->GetState() == PlayerMenuNode::kStateChoosing; }));
  for (int i = 0; i < 8 && InUpdateList(players) && players->GetState() == PlayerMenuNode::kStateChoosing; ++i)
    Tap(players, kRawA);

  // The Workshop loader starts the hosted session with the downloaded playlist and its lobby.
  ASSERT_TRUE(StepUntil([&] { return Find<LiveLobbyMenuNode>() != nullptr; })) << "no lobby";
  EXPECT_EQ(Find<LoadUGCMenuNode>(), nullptr);
  LiveLobbyMenuNode* lobby = Find<LiveLobbyMenuNode>();
  LiveSessionNode* host = lobby->GetSession();
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(StepUntil([&] { return lobby->GetState() == LiveLobbyMenuNode::kStateLobby && host->GetLobbyId() != 0; }));
  EXPECT_EQ(host->GetGameSetup()->m_PublishedFileId, id);

  // The other machine joins the lobby with a set-up record of its own.
  m_ClientNet = std::make_unique<PlatformPeerNet>(0xB000, m_Config);
  GameSetup* joining = NewGameSetup(0);
  joining->m_OnlineMode = kOnlineModeJoin;
  joining->m_GameType = kGameTypeCommunity;
  joining->m_IsStory = 1;
  auto* client = new LiveSessionNode(nullptr, nullptr, joining);
  UpdateList->Insert(client, LiveSessionNode::kUpdatePriority);
  g_PlatformPeerNet = m_ClientNet.get();  // the session takes its machine's endpoint when it joins
  ASSERT_EQ(client->JoinSession(host->GetLobbyId()), 0u);
  g_PlatformPeerNet = m_HostNet.get();
  ASSERT_TRUE(StepUntil([&] { return client->IsLocalSlotJoined(0) && host->CountRemotePlayers() == 1; }))
      << "join failed: " << client->GetSession()->IsLocalJoinFailed(0);

  // Both ready: the host's lobby starts the game, the client follows its start.
  Tap(lobby, kRawA);
  client->GetSession()->SetLocalLobbyButtonState(0, LiveLobbyMenuNode::kReady);
  client->GetSession()->BroadcastLobbyState();
  ASSERT_TRUE(StepUntil([&] {
    if (!GameOf(client) && client->IsSessionRunning()) client->StartGame();
    return GameOf(host) && GameOf(client);
  })) << "both machines have their game";
  EXPECT_FALSE(InUpdateList(lobby));

  // The host leaves the lobby level for the playlist's first level, as the lobby's door vote does:
  // the curtain closes and the level starts; the client's map follows.
  ASSERT_TRUE(StepUntil([] { return CurtainMgrNode::IsOpen(); })) << "the lobby level shows";
  LiveGameNode* hostGame = GameOf(host);
  ASSERT_NE(hostGame->GetPlaylist(), nullptr);
  EXPECT_EQ(hostGame->GetPlaylistLevelCount(), 2u);
  hostGame->SetLevelIndex(0);
  hostGame->SetLevelState(kLevelStartClearMarks);
  CurtainMgrNode::FadeToBlack();
  ASSERT_TRUE(StepUntil([&] {
    for (LiveGameNode* g : {GameOf(host), GameOf(client)}) {
      MapNode* map = g ? g->GetMap() : nullptr;
      if (!map || !map->IsLoaded() || map->GetLevelId() != 0 || g->GetLevelState() != kLevelPlaying) return false;
    }
    return true;
  })) << "the first level on both machines: " << Describe(GameOf(host)) << Describe(GameOf(client)) << " curtain "
     << CurtainMgrNode::GetState();
  // Both play the playlist's first level (its floor is open where the second level's is not), cell
  // for cell alike.
  MapNode* hostMap = GameOf(host)->GetMap();
  MapNode* clientMap = GameOf(client)->GetMap();
  for (MapNode* map : {hostMap, clientMap}) {
    EXPECT_EQ(map->GetWidth(), 16u);
    EXPECT_EQ(map->GetHeight(), 5u);
    EXPECT_EQ(map->GetBlock(5, 3), 0) << "the first level's open floor cell";
  }
  EXPECT_EQ(std::memcmp(hostMap->GetMapDataBytes() + kMapHeaderSize, clientMap->GetMapDataBytes() + kMapHeaderSize,
                        hostMap->GetWidth() * hostMap->GetHeight()),
            0);
}

TEST_F(HostedCommunityGameTest, BackFromTheLobbyTypeOfACommunityStoryOpensThePlayhouse) {
  PublishStory();
  auto* browser = new UGCMenuNode(nullptr, HostSetup());
  ChooseFromTheFeed(browser);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([&] { return Find<HostParamsMenuNode>() != nullptr; }));
  HostParamsMenuNode* params = Find<HostParamsMenuNode>();
  ASSERT_TRUE(StepUntil([&] { return params->GetState() == HostParamsMenuNode::kStateChoosing; }));
  Tap(params, kRawB);
  ASSERT_TRUE(StepUntil([&] { return Find<UGCMenuNode>() != nullptr; }));
  EXPECT_EQ(Find<HostParamsMenuNode>(), nullptr);
  EXPECT_EQ(Find<UGCMenuNode>()->GetSetup()->m_OnlineMode, u32(kOnlineModeHost));
}

}  // namespace
