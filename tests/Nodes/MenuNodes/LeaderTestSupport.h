// Shared by the leaderboard and statistics screen tests: the front-end fixture (fresh lists, input fed
// by hand, the dashboard, the loaded assets, the curtain) with the online services started, the
// leaderboard node in the update list, a save-data manager, a parent menu that counts how often it
// gets its input back, and boards written straight into the profile's board file.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/InputMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/StringTable.h"
#include "FrontEndTestSupport.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/ServiceNodes.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "TestEnv.h"

// A parent menu that only counts the hand-backs.
class CountingParentMenu : public BaseMenuNode {
 public:
  CountingParentMenu() : BaseMenuNode(nullptr) {}
  int Render(int, f32) override { return 0; }
  void EnableInput() override { ++enableCount; }
  void DisableInput() override {}
  int enableCount = 0;
};

// A session whose end the test decides.
class FakeSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return false; }
};

class LeaderTest : public FrontEndTest {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Self = PlatformServices::GetUserId();
    FrontEndTest::SetUp();
    auto* boards = new LeaderboardNode();
    ASSERT_TRUE(boards->HasService());
    UpdateList->Insert(boards, kLeaderboardUpdatePriority);
    m_Save = std::make_unique<SaveDataManager>();
    m_Save->SetPrimaryPlayer(0);
  }

  void TearDown() override {
    FrontEndTest::TearDown();
    m_Save.reset();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // Boards written straight into the store: user 1000 + i with score(i) and details {i, 100 + i, 200 + i}.
  void Seed(const char* board, u32 count, i32 (*score)(u32)) {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    const u64 id = store.FindOrCreateBoard(board);
    ASSERT_NE(id, 0u);
    for (u32 i = 0; i < count; ++i) {
      const u32 details[3] = {i, 100 + i, 200 + i};
      ASSERT_TRUE(store.SetEntry(id, 1000 + i, "P" + std::to_string(i), score(i), details, 3));
    }
  }
  void SeedSelf(const char* board, i32 score, const u32* details = nullptr, u32 count = 0,
                const std::string& name = "me") {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    ASSERT_TRUE(store.SetEntry(store.FindOrCreateBoard(board), m_Self, name, score, details, count));
  }

  u64 m_Self = 0;
  std::unique_ptr<SaveDataManager> m_Save;
};
