// Shared by the front-end tests: the services' scope (the main thread's heap, fresh update and render
// lists), the input manager fed by hand (pads through raw inputs, the mouse through the window entry
// points), the dashboard, an asset factory over the generated data (no renderer, so no textures), the
// curtain node, and a stepper that runs the program's frame. A test may swap in an input manager
// whose pads it plugs in and out.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "Core/FrameTick.h"
#include "Core/InputMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "ServiceScope.h"
#include "TestEnv.h"

// An input manager whose pads the test plugs in and out: Steam controllers 0..3, each taking the
// first free controller slot while it is plugged in (the keyboard takes the first slot left free).
class PluggablePads : public PlatformInputMgr {
 public:
  bool plugged[4] = {};

 protected:
  bool QuerySteamController(u32 index, SteamControllerState* state) override {
    if (index >= 4 || !plugged[index]) return false;
    *state = {};
    return true;
  }
};

class FrontEndTest : public ::testing::Test {
 protected:
  static constexpr f32 kDt = 1.0f / 60.0f;

  void SetUp() override {
    m_Services.UseOwnLists();
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Dashboard = std::make_unique<PlatformDashboard>();
    // The tables in the language in use (a test may set one before the fixture starts).
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
    m_Factory = std::make_unique<AssetFactory>(nullptr);
    m_Services.Set(g_AssetFactory, m_Factory.get());
    ASSERT_TRUE(m_Factory->RequestLoad());
    ASSERT_TRUE(WaitForAssetPass(*m_Factory)) << "the assets never loaded";
    m_Services.Set(g_CurtainMgrNode, new CurtainMgrNode(nullptr));
    UpdateList->Insert(g_CurtainMgrNode, CurtainMgrNode::kUpdatePriority);
    RenderList->Insert(g_CurtainMgrNode, CurtainMgrNode::kRenderPriority);
  }

  void TearDown() override {
    // Every node still in a list goes (menus, the curtain node, overlays made by the test).
    m_Services.DeleteListedNodes();
    m_Services.Restore();
    m_Factory.reset();
    m_Dashboard.reset();
    m_Input.reset();
  }

  // Runs at the start of every frame, before the input and the program's frame (a test's other
  // machines, say).
  virtual void BeforeUpdates() {}
  // One frame: the input rolled and fed by `feed` (given the frame number), then the program's frame
  // of dt (the parts of m_FrameParts).
  void Step(u32 frames = 1, const std::function<void(u32)>& feed = nullptr, f32 dt = kDt) {
    for (u32 i = 0; i < frames; ++i, ++m_Frame) {
      BeforeUpdates();
      if (m_Pads) m_Pads->Update(dt, nullptr);  // the devices as they are plugged now
      m_Input->BeginFrame();
      if (feed) feed(m_Frame);
      RunFrame(dt, m_FrameParts);
    }
  }
  // Steps until the curtain reads as open (false when it never does).
  bool OpenCurtain() {
    CurtainMgrNode::Open();
    for (int i = 0; i < 600 && !CurtainMgrNode::IsOpen(); ++i) Step();
    return CurtainMgrNode::IsOpen();
  }
  // A press of a raw input on a pad: fed in one frame only.
  void Press(u32 pad, u32 raw) {
    Step(1, [&](u32) { m_Input->FeedRawInput(pad, raw, 1.0f); });
  }
  // A left click, and a right click, within one frame.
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
  // The mouse moved to a point in one frame.
  void Hover(f32 x, f32 y) {
    Step(1, [&](u32) { m_Input->MouseMove(x, y); });
  }
  bool InUpdateList(const ObjectNode* node) const { return UpdateList->Contains(node); }
  // From now on the pads are plugged in and out by the test (through the result's `plugged`), and
  // every step reads them first; the pads given are plugged in and read once.
  PluggablePads* UsePluggablePads(std::initializer_list<u32> pluggedIn) {
    auto pads = std::make_unique<PluggablePads>();
    m_Pads = pads.get();
    for (u32 pad : pluggedIn) m_Pads->plugged[pad] = true;
    m_Input = std::move(pads);
    m_Pads->Update(kDt, nullptr);
    return m_Pads;
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  std::unique_ptr<PlatformInputMgr> m_Input;
  PluggablePads* m_Pads = nullptr;  // m_Input, when the test plugs its pads
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<AssetFactory> m_Factory;
  u32 m_Frame = 0;
  // What each step runs of the frame; a test may hold the services' answers back for a while.
  u32 m_FrameParts = kWholeFrame;
};
