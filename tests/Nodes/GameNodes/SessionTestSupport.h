// The local-session fixture: a temporary profile with the platform services, the dashboard, the
// string tables, the save data and the presence node, a private update list, and a session whose
// controllers the test plugs and unplugs and whose game records what the session asks of it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "ServiceScope.h"
#include "TestEnv.h"

// What the sessions and games of one test did; it outlives the session, which deletes itself.
struct SessionLog {
  std::vector<u32> added;                             // AddPlayerToGame slots
  std::vector<std::pair<u32, bool>> connected;        // SetGamePlayerConnected calls
  u32 gamesMade = 0, gamesDeleted = 0, sessionsDeleted = 0;
  GameNode* lastGame = nullptr;
  PlatformContent* lastContent = nullptr;
  bool failGame = false;  // the factory answers null
};

inline SessionLog* g_SessionLog = nullptr;

class LoggedGame : public GameNode {
 public:
  LoggedGame(PlatformRenderer* renderer, SessionNode* session, GameSetup* setup) : GameNode(renderer, session, setup) {}
  ~LoggedGame() override { ++g_SessionLog->gamesDeleted; }
};

inline GameNode* MakeLoggedGame(PlatformRenderer* renderer, LocalSessionNode* session, GameSetup* setup,
                                PlatformContent* content) {
  g_SessionLog->lastContent = content;
  delete content;
  if (g_SessionLog->failGame) return nullptr;
  ++g_SessionLog->gamesMade;
  g_SessionLog->lastGame = new LoggedGame(renderer, session, setup);
  return g_SessionLog->lastGame;
}

// A local session whose controller slots the test plugs in and out.
class ProbeSession : public LocalSessionNode {
 public:
  using LocalSessionNode::LocalSessionNode;
  ~ProbeSession() override { ++g_SessionLog->sessionsDeleted; }
  bool plugged[4] = {true, true, true, true};

 protected:
  bool IsSlotConnected(u32 slot) const override { return slot < 4 && plugged[slot]; }
  void AddPlayerToGame(u32 slot) override { g_SessionLog->added.push_back(slot); }
  void SetGamePlayerConnected(u32 slot, bool connected) override {
    g_SessionLog->connected.push_back({slot, connected});
  }
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Services.Set(UpdateList, &m_Updates);
    m_Dashboard = std::make_unique<PlatformDashboard>();
    ASSERT_EQ(CreateStringTables(0), 0u);
    m_Save = std::make_unique<SaveDataManager>();
    m_Dashboard->SetPrimaryPlayer(0);
    m_Services.Set(g_RichPresence, &m_Presence);
    m_Services.Set(g_SessionLog, &m_Log);
    m_PrevFactory = LocalSessionNode::SetGameFactory(&MakeLoggedGame);
  }

  void TearDown() override {
    // Sessions still listed are ended and deleted by the test's own update.
    m_Services.DeleteListedNodes();
    LocalSessionNode::SetGameFactory(m_PrevFactory);
    m_Services.Restore();
    m_Save.reset();
    m_Dashboard.reset();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // A set-up record (from the game's heap) with the given local slots joined.
  static GameSetup* Setup(std::initializer_list<u32> joined, u32 gameType = kGameTypeMainStory) {
    GameSetup* setup = new GameSetup();
    for (u32 slot : joined) setup->m_Players[slot].m_Present = 1;
    setup->m_GameType = gameType;
    return setup;
  }

  // A listed session, as the menus start it.
  ProbeSession* Make(GameSetup* setup, PlatformContent* content = nullptr) {
    auto* session = new ProbeSession(nullptr, content, setup);
    m_Updates.Insert(session, LocalSessionNode::kUpdatePriority);
    return session;
  }

  bool Listed(const ObjectNode* node) const { return m_Updates.Contains(node); }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  NodeList m_Updates;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<SaveDataManager> m_Save;
  RichPresenceNode m_Presence;
  SessionLog m_Log;
  LocalSessionNode::GameFactory m_PrevFactory = nullptr;
};
