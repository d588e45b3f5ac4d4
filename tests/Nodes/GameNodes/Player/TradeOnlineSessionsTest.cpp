// A trade at a trading post between two online game instances in one program on 127.0.0.1: each
// with its own endpoint, online session and game node, its own profile and its own item service over
// its own store. The host takes the game to the store; the trading-post table, the client's half and
// the host's decision travel as the games' own records over the sessions' packets; both stores
// change and both profiles follow.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Core/Clock.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "LiveSessionTestSupport.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "TestEnv.h"
#include "ServiceScope.h"
#include "TradingPostFixture.h"

namespace {

using namespace tradetest;

struct Machine {
  std::unique_ptr<PlatformPeerNet> net;
  LiveSessionNode* node = nullptr;
  std::shared_ptr<PlatformItemServer> items;
  std::unique_ptr<SaveDataManager> profile;
  LiveGameNode* Game() const { return node ? dynamic_cast<LiveGameNode*>(node->GetGameNode()) : nullptr; }
};

class TradeOnlineSessionsTest : public LiveSessionTest {
 protected:
  static constexpr u64 kHostUser = 0x1000, kClientUser = 0x2000;

  // The lobby and the store are levels of the generated data, which the asset factory holds.
  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    LiveSessionTest::SetUp();
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_Lists.Set(g_AssetFactory, SuiteAssets::Factory());
    m_Lists.UseOwnLists();
    m_Lists.Keep(g_PlatformPeerNet);
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Dashboard = std::make_unique<PlatformDashboard>();
  }
  void TearDown() override {
    m_A.reset();
    m_CopyOfB.reset();
    m_B.reset();
    m_CopyOfA.reset();
    m_Lists.DeleteListedNodes();
    for (Machine& m : m_Machines) {
      m.profile.reset();
      m.items.reset();
    }
    m_Lists.Restore();
    for (Machine& m : m_Machines) m.net.reset();
    m_Dashboard.reset();
    PlatformServices::Shutdown();
    LiveSessionTest::TearDown();
  }

  Machine& AddMachine(u64 user, u32 onlineMode, PlatformContent* playlist, const char* store) {
    Machine& m = m_Machines.emplace_back();
    m.net = std::make_unique<PlatformPeerNet>(user, m_Config);
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = onlineMode;
    setup->m_GameType = kGameTypeGrabGold;
    setup->m_GameStyle = kGameStyleVersus;
    setup->m_MaxPlayers = 2;
    setup->m_NumTeams = 2;
    g_PlatformPeerNet = m.net.get();
    m.node = new LiveSessionNode(nullptr, playlist, setup);
    UpdateList->Insert(m.node, LiveSessionNode::kUpdatePriority);
    // The machine's own profile over its own item service.
    m.items = PlatformItemServer::Open((m_Home.Path() / store).string());
    m.profile = std::make_unique<SaveDataManager>();
    m.profile->SetCoordinator(m.items->Connect(user));
    m.profile->Request_GetAllItems();
    return m;
  }
  // One frame of the program (the harness's clock moves a frame after it): the services, the
  // profiles, the endpoints and the nodes, then the traders at the post and their blocks over the
  // wire.
  void BeforeInstances() override {
    PlatformServices::RunCallbacks();
    for (Machine& m : m_Machines) {
      if (m.profile) m.profile->Update(1.0f / 60);
      if (!m.net) continue;
      m.net->Service();
      m.net->RunCallbacks();
    }
    for (ObjectNode* item : *UpdateList) item->Update(1.0f / 60.0f);
    for (Machine& m : m_Machines)
      if (m.node && !m.Game() && m.node->IsSessionRunning()) m.node->StartGame();
    if (!m_A) return;
    for (FakeTrader* body : {m_A.get(), m_CopyOfB.get(), m_B.get(), m_CopyOfA.get()}) body->Frame();
    if (m_A->m_TradeActive) {
      const auto bytes = m_A->Sent();
      m_CopyOfA->m_Post.ReceiveBlock(bytes.data(), u32(bytes.size()));
    }
    if (m_B->m_TradeActive) {
      const auto bytes = m_B->Sent();
      m_CopyOfB->m_Post.ReceiveBlock(bytes.data(), u32(bytes.size()));
    }
  }
  bool UntilState(FakeTrader* body, u8 state, u32 frames = 600) {
    return Until([&] { return body->m_Post.GetTradeState() == state; }, frames);
  }
  static PlatformItemServer::Item ItemOf(const PlatformItemServer* server, u64 user, u32 def) {
    for (const auto& item : server->ItemsOf(user))
      if (item.defindex == def) return item;
    return {};
  }
  // A head of the family that neither the profile nor the other player's owns (a new profile owns a
  // random head of each family), given to the profile by its service.
  u32 GiveFreeHead(SaveDataManager* profile, SaveDataManager* other, u32 family, u32 from) {
    for (u32 i = from; i < 64; ++i) {
      if (profile->IsHeadOwned(0, family, i) || other->IsHeadOwned(0, family, i)) continue;
      const u32 def = ItemInventory::TableBase(family) + i;
      profile->RequestGenerateItems(1, &def);
      return i;
    }
    return 0;
  }

  ServiceScope m_Lists;
  ScopedTempHome m_Home;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::vector<Machine> m_Machines;
  std::unique_ptr<FakeTrader> m_A, m_CopyOfB, m_B, m_CopyOfA;
};

}  // namespace

TEST_F(TradeOnlineSessionsTest, AHeadForAHeadBetweenTwoInstances) {
  m_Machines.reserve(2);
  const std::vector<u8> level = leveltest::CompileLevel("mode gold", {"########", "#S....S#", "########"});
  auto* playlist = new PlaylistRecord();
  playlist->m_LevelCount = 1;
  playlist->m_Levels[0].m_Size = u32(level.size());
  std::memcpy(playlist->m_Levels[0].m_Data, level.data(), level.size());
  Machine& host = AddMachine(kHostUser, kOnlineModeHost, leveltest::ContentOf(playlist), "host-items.json");
  ASSERT_EQ(host.node->HostSession(), 0u);
  ASSERT_TRUE(Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); }));
  Machine& client = AddMachine(kClientUser, kOnlineModeJoin, nullptr, "client-items.json");
  ASSERT_EQ(client.node->JoinSession(host.node->GetLobbyId()), 0u);
  ASSERT_TRUE(Until([&] { return client.node->IsLocalSlotJoined(0) && host.node->CountRemotePlayers() == 1; }));
  ASSERT_TRUE(host.node->StartGame());
  ASSERT_TRUE(Until([&] { return host.Game() && client.Game(); }));
  ASSERT_TRUE(host.profile->IsInventoryLoaded());
  ASSERT_TRUE(client.profile->IsInventoryLoaded());

  // The host takes the game to the store; the client's map follows.
  LiveGameNode* hostGame = host.Game();
  LiveGameNode* clientGame = client.Game();
  hostGame->AttachItemServer(host.items.get());
  clientGame->AttachItemServer(client.items.get());
  // (Its level flow would wait for the curtains to close, which have no animation here.)
  hostGame->SetLevelIndex(GameNode::kStoreLevel);
  hostGame->LoadCurrentLevel();
  hostGame->SetLevelState(kLevelPlaying);
  // The level's count-in over (a post takes no one in the last seconds of a level).
  ASSERT_TRUE(Until([&] {
    for (LiveGameNode* g : {hostGame, clientGame})
      if (!g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != GameNode::kStoreLevel ||
          g->GetLevelState() != kLevelPlaying || g->GetTimeRemaining() > 0)
        return false;
    return true;
  }));

  // Each player owns a head the other lacks and offers it.
  const u32 headA = GiveFreeHead(host.profile.get(), client.profile.get(), 1, 10);
  const u32 headB = GiveFreeHead(client.profile.get(), host.profile.get(), 3, 10);
  ASSERT_TRUE(Until([&] {
    return host.profile->IsHeadOwned(0, 1, headA) && client.profile->IsHeadOwned(0, 3, headB);
  }));
  const u32 idA = hostGame->NewLocalObjectId(), idB = clientGame->NewLocalObjectId();
  m_A = std::make_unique<FakeTrader>(hostGame, hostGame->GetMap(), host.node, host.profile.get(), idA, true, kHostUser);
  m_CopyOfB =
      std::make_unique<FakeTrader>(hostGame, hostGame->GetMap(), host.node, host.profile.get(), idB, false, kClientUser);
  m_B = std::make_unique<FakeTrader>(clientGame, clientGame->GetMap(), client.node, client.profile.get(), idB, true,
                                     kClientUser);
  m_CopyOfA = std::make_unique<FakeTrader>(clientGame, clientGame->GetMap(), client.node, client.profile.get(), idA,
                                           false, kHostUser);
  m_A->SetTraderHead(1, headA);
  m_B->SetTraderHead(3, headB);
  m_A->SetTraderPosition(30.5f, 16.7f);
  m_B->SetTraderPosition(30.5f, 16.7f);
  ASSERT_TRUE(m_A->m_Post.EnterTradingPost(0));
  // The client sees slot 0 taken once the host's table arrives.
  ASSERT_TRUE(Until([&] {
    u32 owner = kNoOwner;
    clientGame->GetTradeSlotOwner(&owner, 0);
    return owner == idA;
  }));
  ASSERT_TRUE(m_B->m_Post.EnterTradingPost(0));
  ASSERT_EQ(m_B->m_Post.GetTradeSlot(), 1u);
  ASSERT_TRUE(UntilState(m_A.get(), kTradeChoosing));
  ASSERT_TRUE(UntilState(m_B.get(), kTradeChoosing));

  m_A->m_Pressed.insert(PlayerTradingPost::kActionConfirm);
  m_B->m_Pressed.insert(PlayerTradingPost::kActionConfirm);
  ASSERT_TRUE(UntilState(m_A.get(), kTradeAcceptable));
  ASSERT_TRUE(UntilState(m_B.get(), kTradeAcceptable));
  m_A->m_Pressed.insert(PlayerTradingPost::kActionConfirm);
  m_B->m_Pressed.insert(PlayerTradingPost::kActionConfirm);
  ASSERT_TRUE(UntilState(m_A.get(), kTradeRequested));
  u8 endA = 0, endB = 0;
  ASSERT_TRUE(Until([&] {
    const u8 a = m_A->m_Post.GetTradeState(), b = m_B->m_Post.GetTradeState();
    if (!endA && (a == kTradeDone || a == kTradeFailed)) endA = a;
    if (!endB && (b == kTradeDone || b == kTradeFailed)) endB = b;
    return endA && endB;
  }));
  EXPECT_EQ(endA, kTradeDone);
  EXPECT_EQ(endB, kTradeDone);

  // Each store holds its own player's items only: the other's head instead of its own.
  EXPECT_NE(ItemOf(host.items.get(), kHostUser, kDefFamily3 + headB).id, 0u);
  EXPECT_EQ(ItemOf(host.items.get(), kHostUser, kDefFamily1 + headA).id, 0u);
  EXPECT_NE(ItemOf(client.items.get(), kClientUser, kDefFamily1 + headA).id, 0u);
  EXPECT_EQ(ItemOf(client.items.get(), kClientUser, kDefFamily3 + headB).id, 0u);
  EXPECT_TRUE(host.items->ItemsOf(kClientUser).empty());
  EXPECT_TRUE(client.items->ItemsOf(kHostUser).empty());
  ASSERT_TRUE(Until([&] {
    return host.profile->IsHeadOwned(0, 3, headB) && client.profile->IsHeadOwned(0, 1, headA) &&
           !host.profile->IsHeadOwned(0, 1, headA) && !client.profile->IsHeadOwned(0, 3, headB);
  }));
}
