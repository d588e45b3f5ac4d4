// Shared by the trading-post tests: a body for a trader whose answers the test sets, a game node
// with the four trade slots (the host's table, which a client's game reads as its records would
// bring it), and two machines of one online game on the store level: the host's, whose player is A,
// and a client's, whose player is B, each with its own profile; both profiles talk to the host's
// item service, and each frame the players' trading blocks go to the other machine's copies.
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

// Two machines of one online game on the store level, with the item service of the host.
class TwoMachinesTest : public LevelArtTest {
 protected:
  static constexpr u64 kUserB = 0xB0B0B0B0B0B0ull;

  void SetUp() override {
    LevelArtTest::SetUp();
    m_Services.UseClock(&m_Clock);
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_UserA = PlatformServices::GetUserId();
    m_ProfileB = std::make_unique<SaveDataManager>();
    m_ProfileB->SetCoordinator(PlatformItemServer::Local()->Connect(kUserB));
    m_ProfileA = std::make_unique<SaveDataManager>();  // the machine's own profile (g_SaveDataManager)
    Services(60);
    ASSERT_TRUE(m_ProfileA->IsInventoryLoaded());
    ASSERT_TRUE(m_ProfileB->IsInventoryLoaded());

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
    const u32 idA = m_HostGame->NewLocalObjectId(), idB = m_ClientGame->NewLocalObjectId();
    m_A = std::make_unique<FakeTrader>(m_HostGame.get(), m_HostGame->GetMap(), &m_HostSession, m_ProfileA.get(), idA,
                                     true, m_UserA);
    m_CopyOfB = std::make_unique<FakeTrader>(m_HostGame.get(), m_HostGame->GetMap(), &m_HostSession, m_ProfileA.get(),
                                           idB, false, kUserB);
    m_B = std::make_unique<FakeTrader>(m_ClientGame.get(), m_ClientGame->GetMap(), &m_ClientSession, m_ProfileB.get(),
                                     idB, true, kUserB);
    m_CopyOfA = std::make_unique<FakeTrader>(m_ClientGame.get(), m_ClientGame->GetMap(), &m_ClientSession,
                                           m_ProfileB.get(), idA, false, m_UserA);
  }
  void TearDown() override {
    m_A.reset();
    m_B.reset();
    m_CopyOfA.reset();
    m_CopyOfB.reset();
    m_HostGame.reset();
    m_ClientGame.reset();
    m_ProfileA.reset();
    m_ProfileB.reset();
    m_Dashboard.reset();
    g_TradeMenuState = 0;
    g_TradeMenuOwner = kNoOwner;
    g_TradeMenuSlide = 0;
    PlatformServices::Shutdown();
    m_Services.Restore();
    LevelArtTest::TearDown();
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
  PlatformItemServer::Item ItemOf(u64 user, u32 def) const {
    for (const auto& item : PlatformItemServer::Local()->ItemsOf(user))
      if (item.defindex == def) return item;
    return {};
  }

  ServiceScope m_Services;
  SteppedClock m_Clock;
  ScopedTempHome m_Home;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  u64 m_UserA = 0;
  std::unique_ptr<SaveDataManager> m_ProfileA, m_ProfileB;
  LevelSession m_HostSession, m_ClientSession;
  GameSetup m_HostSetup, m_ClientSetup;
  std::unique_ptr<TradeGame> m_HostGame, m_ClientGame;
  std::unique_ptr<FakeTrader> m_A, m_CopyOfB, m_B, m_CopyOfA;
};

}  // namespace tradetest
