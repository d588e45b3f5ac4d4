// A trade at the store's trading post between two online game instances in one program on
// 127.0.0.1, played the way players play it: each machine's own pads, profile and item service, its
// player walked to the post with the d-pad, the interact button pressed there, the offer confirmed
// and accepted with the jump button. Both stores change once; a player who leaves a post is free to
// move again and the host's table holds no slot for it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Clock.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "LiveSessionTestSupport.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/TradingPost.h"
#include "Nodes/PriorityList.h"
#include "Online/ItemInventory.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {

// One machine's pads: every pad a standard pad, pad 0's held raw inputs fed each frame.
class Pads : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
  void Feed() {
    BeginFrame();
    for (u32 raw = kFirstPadRawInput; raw <= kLastPadRawInput; ++raw)
      FeedRawInput(0, raw, held.count(raw) ? 1.0f : 0.0f);
    for (u32 raw : tapped) held.erase(raw);
    tapped.clear();
  }
  // Held for the next frame only.
  void Tap(u32 raw) {
    held.insert(raw);
    tapped.insert(raw);
  }
  std::set<u32> held, tapped;
};

// What is one machine's own in a program: its pads, its profile and the trade menu of its screen.
struct Machine {
  std::unique_ptr<PlatformPeerNet> net;
  LiveSessionNode* node = nullptr;
  std::shared_ptr<PlatformItemServer> items;
  std::unique_ptr<SaveDataManager> profile;
  std::unique_ptr<Pads> pads;
  u32 menuState = 0, menuOwner = 0xFFFFFFFFu;
  f32 menuSlide = 0;
  LiveGameNode* Game() const { return node ? dynamic_cast<LiveGameNode*>(node->GetGameNode()) : nullptr; }
  LivePlayerNode* Player() const { return Game() ? Game()->GetPlayerNode(0) : nullptr; }
  PlayerTradingPost* Post() const { return PlayerTradingPost::ForObject(Player()); }
  u8 TradeState() const { return Post() ? Post()->GetTradeState() : 0xFF; }
};

class TradeByInputTest : public LiveSessionTest {
 protected:
  static constexpr u64 kHostUser = 0x1000, kClientUser = 0x2000;

  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    LiveSessionTest::SetUp();
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_Lists.Set(g_AssetFactory, SuiteAssets::Factory());
    m_Lists.UseOwnLists();
    m_Lists.Keep(g_PlatformPeerNet);
    m_Lists.Keep(g_InputMgr);
    m_Lists.Keep(g_SaveDataManager);
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_Machines.reserve(2);
  }
  void TearDown() override {
    // Each machine's pads let go of their players' bindings themselves.
    g_InputMgr = nullptr;
    m_Lists.DeleteListedNodes();
    for (Machine& m : m_Machines) {
      m.profile.reset();
      m.items.reset();
      m.pads.reset();
    }
    g_TradeMenuState = 0;
    g_TradeMenuSlide = 0;
    g_TradeMenuOwner = 0xFFFFFFFFu;
    m_Lists.Restore();
    for (Machine& m : m_Machines) m.net.reset();
    m_Dashboard.reset();
    PlatformServices::Shutdown();
    LiveSessionTest::TearDown();
  }

  Machine& AddMachine(u64 user, u32 onlineMode, PlatformContent* playlist, const char* store) {
    Machine& m = m_Machines.emplace_back();
    m.net = std::make_unique<PlatformPeerNet>(user, m_Config);
    m.pads = std::make_unique<Pads>();
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = onlineMode;
    setup->m_GameType = kGameTypeGrabGold;
    setup->m_GameStyle = kGameStyleVersus;
    setup->m_MaxPlayers = 2;
    setup->m_NumTeams = 2;
    g_PlatformPeerNet = m.net.get();
    m.items = PlatformItemServer::Open((m_Home.Path() / store).string());
    m.profile = std::make_unique<SaveDataManager>();
    m.profile->SetCoordinator(m.items->Connect(user));
    m.profile->Request_GetAllItems();
    Use(m);
    m.node = new LiveSessionNode(nullptr, playlist, setup);
    UpdateList->Insert(m.node, LiveSessionNode::kUpdatePriority);
    return m;
  }
  // The program's globals of one machine: its pads, its profile and its screen's trade menu.
  void Use(Machine& m) {
    if (m_Current && m_Current != &m) {
      m_Current->menuState = g_TradeMenuState;
      m_Current->menuOwner = g_TradeMenuOwner;
      m_Current->menuSlide = g_TradeMenuSlide;
    }
    g_InputMgr = m.pads.get();
    g_SaveDataManager = m.profile.get();
    g_PlatformPeerNet = m.net.get();
    if (m_Current != &m) {
      g_TradeMenuState = m.menuState;
      g_TradeMenuOwner = m.menuOwner;
      g_TradeMenuSlide = m.menuSlide;
    }
    m_Current = &m;
  }
  Machine* Owner(ObjectNode* item) {
    for (Machine& m : m_Machines)
      if (item == m.node || item == m.Game()) return &m;
    return nullptr;
  }
  // One frame of the program: the services, each machine's pads, profile and endpoint, then every
  // node with its machine's globals.
  void BeforeInstances() override {
    PlatformServices::RunCallbacks();
    for (Machine& m : m_Machines) {
      Use(m);
      m.pads->Feed();
      m.profile->Update(1.0f / 60);
      m.net->Service();
      m.net->RunCallbacks();
    }
    for (ObjectNode* item : *UpdateList) {
      if (Machine* m = Owner(item)) Use(*m);
      item->Update(1.0f / 60.0f);
    }
    for (Machine& m : m_Machines)
      if (m.node && !m.Game() && m.node->IsSessionRunning()) {
        Use(m);
        m.node->StartGame();
      }
  }
  static u32 CountPlayers(GameNode* game) {
    u32 n = 0, cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++n;
    return n;
  }
  static PlatformItemServer::Item ItemOf(const PlatformItemServer* server, u64 user, u32 def) {
    for (const auto& item : server->ItemsOf(user))
      if (item.defindex == def) return item;
    return {};
  }
  // A head of the family that neither profile owns, given to the machine's profile by its service.
  u32 GiveFreeHead(Machine& m, u32 family, u32 from) {
    for (u32 i = from; i < 64; ++i) {
      bool owned = false;
      for (Machine& any : m_Machines) owned = owned || any.profile->IsHeadOwned(0, family, i);
      if (owned) continue;
      const u32 def = ItemInventory::TableBase(family) + i;
      m.profile->RequestGenerateItems(1, &def);
      return i;
    }
    return 0;
  }
  // The d-pad held towards x until the machine's player stands within 0.2 of it.
  bool SteerTo(Machine& m, f32 target) {
    LivePlayerNode* p = m.Player();
    if (!p) return false;
    f32 x = 0, y = 0;
    p->GetPosition(&x, &y);
    const bool left = x > target + 0.2f, right = x < target - 0.2f;
    m.pads->held.erase(kRawDpadLeft);
    m.pads->held.erase(kRawDpadRight);
    if (left) m.pads->held.insert(kRawDpadLeft);
    if (right) m.pads->held.insert(kRawDpadRight);
    return !left && !right;
  }
  bool WalkTo(Machine& m, f32 target) {
    u32 still = 0;
    return Until([&] {
      still = SteerTo(m, target) ? still + 1 : 0;
      return still > 10;
    }, 900);
  }
  // The owners of the host's and of the client's trade slot table.
  static u32 SlotsOf(LiveGameNode* game, u32 id) {
    u32 n = 0;
    for (u32 s = 0; s < 4; ++s) {
      u32 owner = 0;
      game->GetTradeSlotOwner(&owner, s);
      n += owner == id;
    }
    return n;
  }
  std::string Describe() {
    std::string out;
    for (Machine& m : m_Machines) {
      LivePlayerNode* p = m.Player();
      f32 x = 0, y = 0;
      if (p) p->GetPosition(&x, &y);
      const TradingPostBlock* b = m.Post() ? &m.Post()->Block() : nullptr;
      if (b)
        out += "[offer " + std::to_string(b->offerCategory) + ":" + std::to_string(b->offerIndex) + " head " +
               std::to_string(p->GetHeadFamily()) + ":" + std::to_string(p->GetHeadIndex()) + "] ";
      out += "[trade " + std::to_string(m.TradeState()) + " slot " +
             std::to_string(m.Post() ? m.Post()->GetTradeSlot() : 99) + " state " +
             std::to_string(p ? p->GetState() : 999) + " at " + std::to_string(x) + "," + std::to_string(y) + "] ";
    }
    return out;
  }

  // Host and client in the store, each player wearing a head of its own that the other lacks.
  void IntoTheStore() {
    const std::vector<u8> level = leveltest::CompileLevel("mode gold", {"########", "#S....S#", "########"});
    auto* playlist = new PlaylistRecord();
    playlist->m_LevelCount = 1;
    playlist->m_Levels[0].m_Size = u32(level.size());
    std::memcpy(playlist->m_Levels[0].m_Data, level.data(), level.size());
    Machine& host = AddMachine(kHostUser, kOnlineModeHost, leveltest::ContentOf(playlist), "host-items.json");
    m_Host = &host;
    ASSERT_EQ(host.node->HostSession(), 0u);
    ASSERT_TRUE(Until([&] { return host.node->GetLobbyId() != 0 && host.node->IsLocalSlotJoined(0); }));
    Machine& client = AddMachine(kClientUser, kOnlineModeJoin, nullptr, "client-items.json");
    m_Client = &client;
    ASSERT_EQ(client.node->JoinSession(host.node->GetLobbyId()), 0u);
    ASSERT_TRUE(Until([&] { return client.node->IsLocalSlotJoined(0) && host.node->CountRemotePlayers() == 1; }));
    Use(host);
    ASSERT_TRUE(host.node->StartGame());
    ASSERT_TRUE(Until([&] { return host.Game() && client.Game(); }));
    ASSERT_TRUE(Until([&] { return host.profile->IsInventoryLoaded() && client.profile->IsInventoryLoaded(); }));

    LiveGameNode* hostGame = m_HostGame = host.Game();
    LiveGameNode* clientGame = m_ClientGame = client.Game();
    hostGame->AttachItemServer(host.items.get());
    clientGame->AttachItemServer(client.items.get());
    Use(host);
    hostGame->SetLevelIndex(GameNode::kStoreLevel);
    hostGame->LoadCurrentLevel();
    hostGame->SetLevelState(kLevelPlaying);
    ASSERT_TRUE(Until([&] {
      for (LiveGameNode* g : {hostGame, clientGame})
        if (!g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != GameNode::kStoreLevel ||
            g->GetLevelState() != kLevelPlaying || g->GetTimeRemaining() > 0 || CountPlayers(g) != 2)
          return false;
      return host.Player() && client.Player();
    }, 1200)) << Describe();

    // Each player owns a head the other lacks and wears it.
    m_HeadA = GiveFreeHead(host, 1, 10);
    m_HeadB = GiveFreeHead(client, 3, 10);
    ASSERT_NE(m_HeadA, 0u);
    ASSERT_NE(m_HeadB, 0u);
    ASSERT_TRUE(Until([&] { return host.profile->IsHeadOwned(0, 1, m_HeadA) && client.profile->IsHeadOwned(0, 3, m_HeadB); }));
    host.profile->SetHead(0, 1, m_HeadA);
    client.profile->SetHead(0, 3, m_HeadB);
    m_IdA = host.Player()->NetId();
    m_IdB = client.Player()->NetId();
    MapNode* map = hostGame->GetMap();
    ASSERT_GE(map->GetTradingPostCount(), 1u);
    const u32 cell = map->GetTradingPostCell(0);
    m_PostX = f32(cell % map->GetWidth()) + 0.5f;
  }
  // The trade menu of a machine's screen: its state and how far it has slid in.
  u32 MenuState(Machine& m) const { return m_Current == &m ? g_TradeMenuState : m.menuState; }
  f32 MenuSlide(Machine& m) const { return m_Current == &m ? g_TradeMenuSlide : m.menuSlide; }
  // The player opens its trade menu with a trigger, lets it slide in and takes the item under the
  // cursor (its offer) with the jump button; the menu closes.
  void ChooseInTheMenu(Machine& m) {
    m.pads->Tap(kRawLeftTrigger);
    ASSERT_TRUE(Until([&] { return MenuState(m) != 0 && MenuSlide(m) >= 1.0f; }, 120)) << Describe();
    m.pads->Tap(kRawA);
    ASSERT_TRUE(Until([&] { return MenuState(m) == 0; }, 300)) << Describe();
    EXPECT_EQ(m.TradeState(), kTradeChoosing);
  }
  // The players of a machine walk to the post and press the interact button there.
  void OfferAcceptAndCheckStores();
  void WalkInAndPress(Machine& m) {
    ASSERT_TRUE(WalkTo(m, m_PostX)) << Describe();
    ASSERT_GE(m.Post()->FindTradingPostAt(), 0) << Describe();
    m.pads->Tap(kRawY);
  }

  ServiceScope m_Lists;
  ScopedTempHome m_Home;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::vector<Machine> m_Machines;
  Machine* m_Current = nullptr;
  Machine* m_Host = nullptr;
  Machine* m_Client = nullptr;
  LiveGameNode* m_HostGame = nullptr;
  LiveGameNode* m_ClientGame = nullptr;
  u32 m_HeadA = 0, m_HeadB = 0, m_IdA = 0, m_IdB = 0;
  f32 m_PostX = 0;
};

}  // namespace

// Both choose their offers in the trade menu, offer with the jump button and accept with it; both
// exchanges are done and each store holds the other's head instead of its own.
void TradeByInputTest::OfferAcceptAndCheckStores() {
  Machine& host = *m_Host;
  Machine& client = *m_Client;
  ASSERT_NO_FATAL_FAILURE(ChooseInTheMenu(host));
  ASSERT_NO_FATAL_FAILURE(ChooseInTheMenu(client));
  EXPECT_EQ(host.Post()->Block().offerCategory, 1u);
  EXPECT_EQ(host.Post()->Block().offerIndex, m_HeadA);
  EXPECT_EQ(client.Post()->Block().offerCategory, 3u);
  EXPECT_EQ(client.Post()->Block().offerIndex, m_HeadB);
  host.pads->Tap(kRawA);
  client.pads->Tap(kRawA);
  std::string seen;
  u8 lastA = 0xFF, lastB = 0xFF;
  ASSERT_TRUE(Until([&] {
    const u8 a = host.TradeState(), b = client.TradeState();
    if (a != lastA || b != lastB) seen += " " + std::to_string(a) + "/" + std::to_string(b);
    lastA = a;
    lastB = b;
    return a == kTradeAcceptable && b == kTradeAcceptable;
  }, 300)) << Describe() << " states" << seen;
  host.pads->Tap(kRawA);
  client.pads->Tap(kRawA);
  u8 endA = 0, endB = 0;
  ASSERT_TRUE(Until([&] {
    const u8 a = host.TradeState(), b = client.TradeState();
    if (!endA && (a == kTradeDone || a == kTradeFailed)) endA = a;
    if (!endB && (b == kTradeDone || b == kTradeFailed)) endB = b;
    return endA && endB;
  }, 900)) << Describe();
  EXPECT_EQ(endA, kTradeDone);
  EXPECT_EQ(endB, kTradeDone);
  EXPECT_NE(ItemOf(host.items.get(), kHostUser, kDefFamily3 + m_HeadB).id, 0u);
  EXPECT_EQ(ItemOf(host.items.get(), kHostUser, kDefFamily1 + m_HeadA).id, 0u);
  EXPECT_NE(ItemOf(client.items.get(), kClientUser, kDefFamily1 + m_HeadA).id, 0u);
  EXPECT_EQ(ItemOf(client.items.get(), kClientUser, kDefFamily3 + m_HeadB).id, 0u);
}

TEST_F(TradeByInputTest, TheHostGoesInFirstThenTheClientAndTheyTradeTheirHeads) {
  ASSERT_NO_FATAL_FAILURE(IntoTheStore());
  Machine& host = *m_Host;
  Machine& client = *m_Client;
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(host));
  ASSERT_TRUE(Until([&] { return host.TradeState() == kTradeChoosing; }, 300)) << Describe();
  ASSERT_TRUE(Until([&] { return SlotsOf(m_ClientGame, m_IdA) == 1; }, 300)) << Describe();
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(client));
  ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeChoosing; }, 300)) << Describe();
  Frames(120);
  EXPECT_EQ(client.TradeState(), kTradeChoosing) << Describe();
  EXPECT_EQ(SlotsOf(m_HostGame, m_IdB), 1u);
  EXPECT_EQ(SlotsOf(m_ClientGame, m_IdB), 1u);
  OfferAcceptAndCheckStores();
}

TEST_F(TradeByInputTest, TheClientGoesInFirstThenTheHostAndTheyTradeTheirHeads) {
  ASSERT_NO_FATAL_FAILURE(IntoTheStore());
  Machine& host = *m_Host;
  Machine& client = *m_Client;
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(client));
  ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeChoosing; }, 300)) << Describe();
  ASSERT_TRUE(Until([&] { return SlotsOf(m_HostGame, m_IdB) == 1 && SlotsOf(m_ClientGame, m_IdB) == 1; }, 300))
      << Describe();
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(host));
  ASSERT_TRUE(Until([&] { return host.TradeState() == kTradeChoosing; }, 300)) << Describe();
  Frames(120);
  EXPECT_EQ(client.TradeState(), kTradeChoosing) << Describe();
  EXPECT_EQ(host.TradeState(), kTradeChoosing) << Describe();
  OfferAcceptAndCheckStores();
}

TEST_F(TradeByInputTest, TheClientLeavesThePostAndComesBackThreeTimesThenTrades) {
  ASSERT_NO_FATAL_FAILURE(IntoTheStore());
  Machine& host = *m_Host;
  Machine& client = *m_Client;
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(host));
  ASSERT_TRUE(Until([&] { return host.TradeState() == kTradeChoosing; }, 300)) << Describe();
  for (u32 round = 0; round < 3; ++round) {
    ASSERT_TRUE(Until([&] { return SlotsOf(m_ClientGame, m_IdB) == 0 && SlotsOf(m_HostGame, m_IdB) == 0; }, 300))
        << "round " << round << " " << Describe();
    ASSERT_NO_FATAL_FAILURE(WalkInAndPress(client)) << "round " << round;
    ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeChoosing; }, 300)) << "round " << round << " " << Describe();
    ASSERT_EQ(SlotsOf(m_HostGame, m_IdB), 1u) << "round " << round;
    // The interact button again leaves the post; the walk out ends and the player moves again.
    client.pads->Tap(kRawY);
    ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeNone; }, 300)) << "round " << round << " " << Describe();
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    client.Player()->GetPosition(&x0, &y0);
    client.pads->held.insert(kRawDpadRight);
    Frames(20);
    client.pads->held.erase(kRawDpadRight);
    client.Player()->GetPosition(&x1, &y1);
    EXPECT_GT(x1, x0 + 0.5f) << "round " << round << " " << Describe();
  }
  ASSERT_TRUE(Until([&] { return SlotsOf(m_HostGame, m_IdB) == 0; }, 300)) << Describe();
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(client));
  ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeChoosing; }, 300)) << Describe();
  // One copy of each player on each machine all along.
  EXPECT_EQ(CountPlayers(m_HostGame), 2u);
  EXPECT_EQ(CountPlayers(m_ClientGame), 2u);
  OfferAcceptAndCheckStores();
}

// The host takes the game on while both players stand at the post, the client's trade menu open:
// in the next level neither is trading any more and the host's table holds no slot for them.
TEST_F(TradeByInputTest, PlayersAtThePostWhenTheLevelChangesAreNoLongerTrading) {
  ASSERT_NO_FATAL_FAILURE(IntoTheStore());
  Machine& host = *m_Host;
  Machine& client = *m_Client;
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(host));
  ASSERT_TRUE(Until([&] { return host.TradeState() == kTradeChoosing; }, 300)) << Describe();
  ASSERT_TRUE(Until([&] { return SlotsOf(m_ClientGame, m_IdA) == 1; }, 300)) << Describe();
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(client));
  ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeChoosing; }, 300)) << Describe();
  // The client's player opens its trade menu.
  client.pads->Tap(kRawLeftTrigger);
  ASSERT_TRUE(Until([&] { return m_Current == &client ? g_TradeMenuState != 0 : client.menuState != 0; }, 60));

  Use(host);
  m_HostGame->SetLevelIndex(0);
  m_HostGame->LoadCurrentLevel();
  m_HostGame->SetLevelState(kLevelPlaying);
  ASSERT_TRUE(Until([&] {
    for (LiveGameNode* g : {m_HostGame, m_ClientGame})
      if (!g->GetMap()->IsLoaded() || g->GetMap()->GetLevelId() != 0 || g->GetLevelState() != kLevelPlaying)
        return false;
    return true;
  }, 1200)) << Describe();
  Frames(60);
  // Neither runs the post's step instead of its own any more (which held its controls), and the
  // host's table holds no slot for either.
  for (Machine* m : {&host, &client}) {
    EXPECT_EQ(m->TradeState(), kTradeNone) << Describe();
    EXPECT_EQ(m->Player()->GetStateMsg().m_Status & psm::kTrading, 0) << Describe();
  }
  EXPECT_EQ(SlotsOf(m_HostGame, m_IdA), 0u);
  EXPECT_EQ(SlotsOf(m_HostGame, m_IdB), 0u);
  // The client's screen has no trade menu left open.
  Use(client);
  EXPECT_EQ(g_TradeMenuState, 0u);
  EXPECT_EQ(g_TradeMenuOwner, 0xFFFFFFFFu);
}

// A client's player that walks straight out of the post (as it does when its slot turns out to be
// another's) never shows the leaving state; the host gives back the slot it held for it all the same,
// and the player can come back in.
TEST_F(TradeByInputTest, TheHostFreesTheSlotOfAClientThatWalksStraightOut) {
  ASSERT_NO_FATAL_FAILURE(IntoTheStore());
  Machine& host = *m_Host;
  Machine& client = *m_Client;
  ASSERT_NO_FATAL_FAILURE(WalkInAndPress(host));
  ASSERT_TRUE(Until([&] { return host.TradeState() == kTradeChoosing; }, 300)) << Describe();
  ASSERT_TRUE(Until([&] { return SlotsOf(m_ClientGame, m_IdA) == 1; }, 300)) << Describe();
  for (u32 round = 0; round < 3; ++round) {
    ASSERT_NO_FATAL_FAILURE(WalkInAndPress(client)) << "round " << round;
    ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeChoosing; }, 300)) << "round " << round << Describe();
    ASSERT_EQ(SlotsOf(m_HostGame, m_IdB), 1u);
    Use(client);
    client.Post()->LeaveTradingPost();
    ASSERT_TRUE(Until([&] { return client.TradeState() == kTradeNone; }, 300)) << Describe();
    ASSERT_TRUE(Until([&] { return SlotsOf(m_HostGame, m_IdB) == 0 && SlotsOf(m_ClientGame, m_IdB) == 0; }, 120))
        << "round " << round << " " << Describe();
  }
  EXPECT_EQ(host.TradeState(), kTradeChoosing);
  EXPECT_EQ(CountPlayers(m_HostGame), 2u);
  EXPECT_EQ(CountPlayers(m_ClientGame), 2u);
}
