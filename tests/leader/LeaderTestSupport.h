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

class LeaderTest : public ::testing::Test {
 protected:
  static constexpr f32 kDt = 1.0f / 60.0f;

  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Self = PlatformServices::GetUserId();
    m_PrevUpdate = UpdateList;
    m_PrevRender = RenderList;
    UpdateList = new PriorityList();
    RenderList = new PriorityList();
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Dashboard = std::make_unique<PlatformDashboard>();
    ASSERT_EQ(CreateStringTables(0), 0u);
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    g_AssetFactory = m_Factory.get();
    ASSERT_TRUE(m_Factory->RequestLoad());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!m_Factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the assets never loaded";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_CurtainMgrNode = new CurtainMgrNode(nullptr);
    UpdateList->Insert(g_CurtainMgrNode, CurtainMgrNode::kUpdatePriority);
    RenderList->Insert(g_CurtainMgrNode, CurtainMgrNode::kRenderPriority);
    auto* boards = new LeaderboardNode();
    ASSERT_TRUE(boards->HasService());
    UpdateList->Insert(boards, 6);
    m_Save = std::make_unique<SaveDataManager>();
    m_Save->SetPrimaryPlayer(0);
  }

  void TearDown() override {
    std::vector<ObjectNode*> nodes;
    for (PriorityList* list : {UpdateList, RenderList})
      for (void* item = list->Begin(nullptr); item; item = list->Next()) {
        auto* node = static_cast<ObjectNode*>(item);
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
      }
    for (ObjectNode* node : nodes) delete node;
    g_CurtainMgrNode = nullptr;
    delete UpdateList;
    delete RenderList;
    UpdateList = m_PrevUpdate;
    RenderList = m_PrevRender;
    m_Save.reset();
    m_Factory.reset();
    g_AssetFactory = nullptr;
    m_Dashboard.reset();
    m_Input.reset();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // One frame: input rolled and fed by `feed`, the callbacks step, every node of the update list.
  void Step(u32 frames = 1, const std::function<void(u32)>& feed = nullptr, f32 dt = kDt) {
    for (u32 i = 0; i < frames; ++i, ++m_Frame) {
      m_Input->BeginFrame();
      if (feed) feed(m_Frame);
      if (m_RunCallbacks) PlatformServices::RunCallbacks();
      for (void* item = UpdateList->Begin(nullptr); item; item = UpdateList->Next())
        static_cast<ObjectNode*>(item)->Update(dt);
      m_Input->EndFrame();
    }
  }
  void Press(u32 pad, u32 raw) {
    Step(1, [&](u32) { m_Input->FeedRawInput(pad, raw, 1.0f); });
  }
  void Click(f32 x, f32 y) {
    Step(1, [&](u32) {
      m_Input->LeftButtonDown(x, y);
      m_Input->LeftButtonUp();
    });
  }
  void RightClick() {
    Step(1, [&](u32) {
      m_Input->RightButtonDown(0.0f, 0.0f);
      m_Input->RightButtonUp();
    });
  }
  bool InUpdateList(const void* node) const { return UpdateList->Contains(node); }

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
  void SeedSelf(const char* board, i32 score, const u32* details = nullptr, u32 count = 0) {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    ASSERT_TRUE(store.SetEntry(store.FindOrCreateBoard(board), m_Self, "me", score, details, count));
  }

  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  u64 m_Self = 0;
  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<AssetFactory> m_Factory;
  std::unique_ptr<SaveDataManager> m_Save;
  PriorityList* m_PrevUpdate = nullptr;
  PriorityList* m_PrevRender = nullptr;
  u32 m_Frame = 0;
  bool m_RunCallbacks = true;
};
