// Shared by the trading-post tests: a body for a trader whose answers the test sets, a game node
// with the four trade slots (the host's table, which a client's game reads as its records would
// bring it), and two machines of one online game on the store level: the host's, whose player is A,
// and a client's, whose player is B, each with its own profile, and each frame the players' trading
// blocks go to the other machine's copies. In the first fixture both profiles talk to one item
// service; in the second each machine has its own service and online game node, and the games carry
// the trade between the services.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Clock.h"
#include "Core/Random.h"
#include "Nodes/GameNodes/Game/LiveGameNode.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "ServiceScope.h"
#include "Nodes/GameNodes/Player/TradingPost.h"
#include "Online/SaveDataManager.h"

namespace tradetest {

using namespace leveltest;

constexpr u32 kNoOwner = 0xFFFFFFFFu;

// The game node's trade slots: the host keeps the owners; a client's claims are answered from the
// host's table without storing, and its reads see the host's table.
class TradeGame : public GameNode {
 public:
  TradeGame(SessionNode* session, GameSetup* setup) : GameNode(nullptr, session, setup) {}
  TradeGame* m_Host = nullptr;  // a client's host
  u32 m_Owners[4] = {kNoOwner, kNoOwner, kNoOwner, kNoOwner};

  bool IsClient() { return GetSession() && !GetSession()->IsHost() && m_Host; }
  const u32* Table() { return IsClient() ? m_Host->m_Owners : m_Owners; }
  bool ClaimTradeSlot(u32 slot, u32 id) override {
    const f32 left = GetLevelEndTime() - GetLevelClock();
    if ((left > 0 && left < 6.0f) || slot >= 4 || Table()[slot] != kNoOwner) return false;
    if (!IsClient()) m_Owners[slot] = id;
    return true;
  }
  u32 GetTradeSlotState(u32 slot, u32 id) override {
    if (slot >= 4) return 2;
    if (Table()[slot] == id) return 1;
    return Table()[slot] == kNoOwner && GetSession() && GetSession()->IsOnline() ? 0 : 2;
  }
  void ReleaseTradeSlot(u32 slot, u32 id) override {
    if (!IsClient() && slot < 4 && m_Owners[slot] == id) m_Owners[slot] = kNoOwner;
  }
  u32* GetTradeSlotOwner(u32* out, u32 slot) override {
    *out = slot < 4 ? Table()[slot] : kNoOwner;
    return out;
  }
  i32 ResetTradeSlots() override {
    std::fill(std::begin(m_Owners), std::end(m_Owners), kNoOwner);
    return -1;
  }
};

// A level object with a given id, registered in its game while it lives.
class TradeBodyObject : public GameObjNode {
 public:
  TradeBodyObject(GameNode* game, u32 id) : m_Game(game), m_Id(id) {
    // Both halves of a trade may be given one id; the second is then not listed, which the tests
    // never rely on (they reach the bodies directly).
    (void)m_Game->RegisterObject(this, 10, GameNode::kNoRenderPriority);
  }
  ~TradeBodyObject() override { m_Game->UnregisterObject(this); }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 1; }
  u8 GetType() override { return kLivePlayerNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = *x1 = *y0 = *y1 = 0;
    return 0;
  }
  GameNode* m_Game;
  u32 m_Id;
};

// A player's body as the trading post sees it: answers the test sets, and what the post did to it.
class FakeTrader : public TraderBody {
 public:
  FakeTrader(GameNode* game, MapNode* map, SessionNode* session, SaveDataManager* profile, u32 id, bool local, u64 user)
      : m_Object(game, id), m_Game(game), m_Map(map), m_Session(session), m_Profile(profile), m_Local(local),
        m_User(user), m_Post(this) {}

  GameObjNode* TraderObject() override { return &m_Object; }
  GameNode* TraderGame() override { return m_Game; }
  MapNode* TraderMap() override { return m_Map; }
  SessionNode* TraderSession() override { return m_Session; }
  CameraNode* TraderCamera() override { return nullptr; }
  SaveDataManager* TraderProfile() override { return m_Profile; }
  bool IsTraderLocal() override { return m_Local; }
  u32 TraderControllerSlot() override { return m_Slot; }
  u64 TraderUserId() override { return m_User; }
  void GetTraderPosition(f32* x, f32* y) override {
    *x = m_X;
    *y = m_Y;
  }
  void SetTraderPosition(f32 x, f32 y) override {
    m_X = x;
    m_Y = y;
  }
  void SetTraderFacingRight(bool right) override { m_FacingRight = right; }
  u32 GetTraderState() override { return m_State; }
  void SetTraderState(u32 state) override { m_State = state; }
  bool IsTraderClipDone() override { return m_ClipDone; }
  void SetTradeActive(bool active) override { m_TradeActive = active; }
  bool IsTraderActionPressed(u32 action) override { return m_Pressed.count(action) != 0; }
  bool IsTraderActionHeld(u32 action) override { return m_Held.count(action) != 0; }
  u32 GetTraderHeadFamily() override { return m_HeadFamily; }
  u32 GetTraderHeadIndex() override { return m_HeadIndex; }
  u32 GetTraderWeapon() override { return m_Weapon; }
  void SetTraderHead(u32 family, u32 index) override {
    m_HeadFamily = family;
    m_HeadIndex = index;
  }
  void SetTraderWeapon(u32 weapon) override { m_Weapon = weapon; }
  u32 GetTraderTeamColor() override { return 0xFFFFFFFFu; }
  void PlayTraderSound(i32 sound) override { m_Sounds.push_back(sound); }
  void ShowNoSign(f32 x, f32 y) override { m_Signs.push_back({x, y}); }

  // One frame of the body while it trades: the post's step (the body's own state step otherwise).
  void Frame() {
    if (m_Local ? m_TradeActive : m_Post.GetTradeState() != kTradeNone) m_Post.UpdateTradingPost(1.0f / 60);
    m_Pressed.clear();
  }
  // The block as the owner sends it: its header's length of bytes.
  std::vector<u8> Sent() const {
    const auto* bytes = reinterpret_cast<const u8*>(&m_Post.Block());
    return std::vector<u8>(bytes, bytes + m_Post.BlockLength());
  }

  TradeBodyObject m_Object;
  GameNode* m_Game;
  MapNode* m_Map;
  SessionNode* m_Session;
  SaveDataManager* m_Profile;
  bool m_Local;
  u64 m_User;
  u32 m_Slot = 0;
  f32 m_X = 0, m_Y = 0;
  bool m_FacingRight = true;
  u32 m_State = 0;
  bool m_ClipDone = true;
  bool m_TradeActive = false;
  std::set<u32> m_Pressed, m_Held;
  u32 m_HeadFamily = 0, m_HeadIndex = 0, m_Weapon = 0;
  std::vector<i32> m_Sounds;
  std::vector<std::pair<f32, f32>> m_Signs;
  PlayerTradingPost m_Post;
};

// What the trading fixtures share: the stepped clock and the services, two machines' profiles, the
// four bodies (each machine's player and its copy on the other machine), and the frame both machines
// run: the services, every body, the blocks over the wire, then what the fixture carries between the
// games.
class TraderPairTest : public LevelArtTest {
 protected:
  static constexpr u64 kUserB = 0xB0B0B0B0B0B0ull;
  static constexpr u32 kProfileSeed = 20261228u;

  void StartServices() {
    m_Services.UseClock(&m_Clock);
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_UserA = PlatformServices::GetUserId();
  }
  // Profile A is the machine's own (g_SaveDataManager); profile B talks to the service given.
  void MakeProfiles(PlatformItemServer* itemsA, PlatformItemServer* itemsB) {
    // A new profile draws its first heads from the shared random numbers, which other code may have
    // seeded from the clock: seeded here, the two profiles own the same heads in every run (and each
    // one head of family 2 the other lacks).
    SharedRandom.Seed(kProfileSeed);
    m_ProfileB = std::make_unique<SaveDataManager>();
    m_ProfileB->SetCoordinator(itemsB->Connect(kUserB));
    m_ProfileA = std::make_unique<SaveDataManager>();
    if (itemsA != PlatformItemServer::Local()) m_ProfileA->SetCoordinator(itemsA->Connect(m_UserA));
    m_ProfileA->Request_GetAllItems();
    m_ProfileB->Request_GetAllItems();
    Services(60);
    ASSERT_TRUE(m_ProfileA->IsInventoryLoaded());
    ASSERT_TRUE(m_ProfileB->IsInventoryLoaded());
  }
  // A plays on the host's game, B on the client's.
  void MakeTraders(GameNode* host, SessionNode* hostSession, GameNode* client, SessionNode* clientSession) {
    const u32 idA = host->NewLocalObjectId(), idB = client->NewLocalObjectId();
    m_A = std::make_unique<FakeTrader>(host, host->GetMap(), hostSession, m_ProfileA.get(), idA, true, m_UserA);
    m_CopyOfB = std::make_unique<FakeTrader>(host, host->GetMap(), hostSession, m_ProfileA.get(), idB, false, kUserB);
    m_B = std::make_unique<FakeTrader>(client, client->GetMap(), clientSession, m_ProfileB.get(), idB, true, kUserB);
    m_CopyOfA = std::make_unique<FakeTrader>(client, client->GetMap(), clientSession, m_ProfileB.get(), idA, false,
                                           m_UserA);
  }
  void ResetTraders() {
    m_A.reset();
    m_B.reset();
    m_CopyOfA.reset();
    m_CopyOfB.reset();
  }
  void StopServices() {
    m_ProfileA.reset();
    m_ProfileB.reset();
    m_Dashboard.reset();
    g_TradeMenuState = 0;
    g_TradeMenuOwner = kNoOwner;
    g_TradeMenuSlide = 0;
    PlatformServices::Shutdown();
    m_Services.Restore();
  }

  // The services' callback step and both profiles' updates.
  void Services(u32 frames = 1) {
    for (u32 i = 0; i < frames; ++i) {
      m_Clock.Advance(1.0 / 60);
      PlatformServices::RunCallbacks();
      m_ProfileA->Update(1.0f / 60);
      m_ProfileB->Update(1.0f / 60);
    }
  }
  // What goes between the two games besides the players' blocks.
  virtual void Carry() {}
  // One frame of both machines: the services, every body, then the blocks over the wire.
  void Frame(u32 frames = 1) {
    for (u32 i = 0; i < frames; ++i) {
      Services();
      m_A->Frame();
      m_CopyOfB->Frame();
      m_B->Frame();
      m_CopyOfA->Frame();
      if (m_A->m_TradeActive) {
        const auto bytes = m_A->Sent();
        m_CopyOfA->m_Post.ReceiveBlock(bytes.data(), u32(bytes.size()));
      }
      if (m_B->m_TradeActive) {
        const auto bytes = m_B->Sent();
        m_CopyOfB->m_Post.ReceiveBlock(bytes.data(), u32(bytes.size()));
      }
      Carry();
    }
  }
  // Frames until a body's trade state is the one given (at most n); true when it got there.
  bool Until(FakeTrader* body, u8 state, u32 n = 400) {
    for (u32 i = 0; i < n && body->m_Post.GetTradeState() != state; ++i) Frame();
    return body->m_Post.GetTradeState() == state;
  }
  // Gives a profile an item by a generate request, answered.
  void GiveItem(SaveDataManager* profile, u32 defindex) {
    profile->RequestGenerateItems(1, &defindex);
    for (u32 i = 0; i < 30 && (profile->IsItemRequestInFlight() || profile->CountQueuedItemRequests()); ++i)
      Services();
  }
  static PlatformItemServer::Item ItemOf(const PlatformItemServer* server, u64 user, u32 def) {
    for (const auto& item : server->ItemsOf(user))
      if (item.defindex == def) return item;
    return {};
  }

  ServiceScope m_Services;
  SteppedClock m_Clock;
  ScopedTempHome m_Home;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  u64 m_UserA = 0;
  std::unique_ptr<SaveDataManager> m_ProfileA, m_ProfileB;
  std::unique_ptr<FakeTrader> m_A, m_CopyOfB, m_B, m_CopyOfA;
};

// Two machines of one online game on the store level whose profiles share one item service (the
// host's): the trading post's own steps, with the slot table of a game that stands in for the
// online one.
class TwoMachinesTest : public TraderPairTest {
 protected:
  void SetUp() override {
    LevelArtTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartServices());
    ASSERT_NO_FATAL_FAILURE(MakeProfiles(PlatformItemServer::Local(), PlatformItemServer::Local()));

    m_HostSession.m_Online = m_ClientSession.m_Online = true;
    m_ClientSession.m_Host = false;
    m_ClientSession.m_Peer = 1;
    m_HostGame = std::make_unique<TradeGame>(&m_HostSession, &m_HostSetup);
    m_ClientGame = std::make_unique<TradeGame>(&m_ClientSession, &m_ClientSetup);
    m_ClientGame->m_Host = m_HostGame.get();
    for (TradeGame* game : {m_HostGame.get(), m_ClientGame.get()}) {
      auto* map = new MapNode(game->Context());
      game->SetMap(map);
      map->LoadLobbyLevel(-4, 0);
      ASSERT_TRUE(map->IsLoaded());
      ASSERT_EQ(map->GetTradingPostCount(), 2u);
    }
    MakeTraders(m_HostGame.get(), &m_HostSession, m_ClientGame.get(), &m_ClientSession);
  }
  void TearDown() override {
    ResetTraders();
    m_HostGame.reset();
    m_ClientGame.reset();
    StopServices();
    LevelArtTest::TearDown();
  }
  PlatformItemServer::Item ItemOf(u64 user, u32 def) const {
    return TraderPairTest::ItemOf(PlatformItemServer::Local(), user, def);
  }

  LevelSession m_HostSession, m_ClientSession;
  GameSetup m_HostSetup, m_ClientSetup;
  std::unique_ptr<TradeGame> m_HostGame, m_ClientGame;
};

// Two machines as they are online: each with its own item service over its own store, each with an
// online game node that carries the trade records. The test carries each game's records to the
// other as the session would (with the host's trading-post table), and can hold them back: lose
// them, or deliver them late.
class TwoGamesTest : public TraderPairTest {
 protected:
  void SetUp() override {
    LevelArtTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartServices());
    m_HostItems = PlatformItemServer::Open((m_Home.Path() / "host-items.json").string());
    m_ClientItems = PlatformItemServer::Open((m_Home.Path() / "client-items.json").string());
    ASSERT_NO_FATAL_FAILURE(MakeProfiles(m_HostItems.get(), m_ClientItems.get()));

    m_HostSession.m_Online = m_ClientSession.m_Online = true;
    m_HostSession.m_RemotePlayers = m_ClientSession.m_RemotePlayers = 1;
    m_ClientSession.m_Host = false;
    m_ClientSession.m_Peer = 1;
    m_HostSetup.m_GameType = m_ClientSetup.m_GameType = 3;
    m_HostGame = std::make_unique<LiveGameNode>(nullptr, &m_HostSession, &m_HostSetup, nullptr);
    m_ClientGame = std::make_unique<LiveGameNode>(nullptr, &m_ClientSession, &m_ClientSetup, nullptr);
    m_HostGame->AttachItemServer(m_HostItems.get());
    m_ClientGame->AttachItemServer(m_ClientItems.get());
    for (LiveGameNode* game : {m_HostGame.get(), m_ClientGame.get()}) {
      MapNode* map = game->GetMap();
      map->LoadLobbyLevel(-4, 0);
      ASSERT_TRUE(map->IsLoaded());
      ASSERT_EQ(map->GetTradingPostCount(), 2u);
      // The store's clock runs and the level has no end.
      game->SetLevelClock(10);
      game->SetLevelEndTime(0);
    }
    m_HostSession.m_Sent.clear();
    m_ClientSession.m_Sent.clear();
    MakeTraders(m_HostGame.get(), &m_HostSession, m_ClientGame.get(), &m_ClientSession);
    ASSERT_EQ(m_HostGame->FindObjectById(m_CopyOfB->m_Object.m_Id), &m_CopyOfB->m_Object);
    ASSERT_EQ(m_ClientGame->FindObjectById(m_B->m_Object.m_Id), &m_B->m_Object);
  }
  void TearDown() override {
    ResetTraders();
    m_HostGame.reset();
    m_ClientGame.reset();
    m_HostItems.reset();
    m_ClientItems.reset();
    StopServices();
    LevelArtTest::TearDown();
  }

  // A batch in transit and the frame it arrives on.
  struct Transit {
    u32 due = 0;
    std::vector<u8> batch;
  };
  // Records sent become one batch each way; the host's trading-post table goes along every frame.
  void Carry() override {
    ++m_FrameNumber;
    m_HostGame->SendTradeRecords();
    m_ClientGame->SendTradeRecords();
    TradeSlotRecord table;
    table.m_Head.m_Header.Set(sizeof table, kTradeSlotRecord, kGameRecordType);
    table.m_Head.m_Header.m_Sequence = m_TableSequence++;
    table.m_Head.m_NetId = m_HostGame->GetNetId();
    for (u32 s = 0; s < 4; ++s) m_HostGame->GetTradeSlotOwner(&table.m_Owners[s], s);
    const u8* bytes = reinterpret_cast<const u8*>(&table);
    m_HostSession.m_Sent.emplace_back(bytes, bytes + sizeof table);
    Post(&m_HostSession, &m_ToClient, m_ToClientDelay, m_LoseToClient);
    Post(&m_ClientSession, &m_ToHost, m_ToHostDelay, m_LoseToHost);
    Deliver(&m_ToClient, m_ClientGame.get(), 0, true);
    Deliver(&m_ToHost, m_HostGame.get(), 1, false);
  }
  void Post(LevelSession* from, std::vector<Transit>* way, u32 delay, u32 losePercent) {
    Transit t;
    t.due = m_FrameNumber + delay;
    for (const auto& record : from->m_Sent) {
      t.batch.insert(t.batch.end(), record.begin(), record.end());
      while (t.batch.size() % 4) t.batch.push_back(0);
    }
    from->m_Sent.clear();
    if (t.batch.empty() || u32(m_Loss.RandomInt(0, 99)) < losePercent) return;
    way->push_back(std::move(t));
  }
  void Deliver(std::vector<Transit>* way, LiveGameNode* to, u8 peer, bool fromHost) {
    for (size_t i = 0; i < way->size();) {
      if ((*way)[i].due > m_FrameNumber) {
        ++i;
        continue;
      }
      const std::vector<u8> batch = std::move((*way)[i].batch);
      way->erase(way->begin() + std::ptrdiff_t(i));
      to->ProcessPacket(batch.data(), u32(batch.size()), peer, fromHost);
    }
  }

  std::shared_ptr<PlatformItemServer> m_HostItems, m_ClientItems;
  LevelSession m_HostSession, m_ClientSession;
  GameSetup m_HostSetup, m_ClientSetup;
  std::unique_ptr<LiveGameNode> m_HostGame, m_ClientGame;
  std::vector<Transit> m_ToClient, m_ToHost;
  u32 m_FrameNumber = 0;
  u8 m_TableSequence = 1;
  // Frames a batch takes each way, and the share of batches lost.
  u32 m_ToClientDelay = 1, m_ToHostDelay = 1;
  u32 m_LoseToClient = 0, m_LoseToHost = 0;
  MersenneTwister m_Loss{7};
};

}  // namespace tradetest
