// Shared by the tests that draw menus by OpenGL from the generated data and read the frame back:
// a fixture with the services, an offscreen window of 1280 x 720, the screen camera, the string
// tables and fonts of the language, the input, the dashboard, every asset loaded and the curtain
// open; it steps frames (and an endpoint of its own when a test makes one), presses keys past the
// menus' input delay and draws a menu's frame. CAPERWICK_KEEP_FRAMES=1 keeps the frames a test
// names as PNG files in the test's temporary folder (they are kept anyway when the test fails).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Core/FrameTick.h"
#include "Core/Language.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "ServiceScope.h"
#include "TestEnv.h"
#include "TextBatch.h"

namespace menufb {

constexpr u32 kWidth = 1280, kHeight = 720;
constexpr f32 kTextDepth = -960000.0f;

// Colours of the generated art (0xRRGGBB).
constexpr u32 kLeaf = 0x5CBB63, kCoral = 0xE2574C, kAmber = 0xF6B73C, kSlate = 0x6A7291, kSky = 0x6C8EE6;

// Pixel of a cursor point (x -1..1 across the view, y up) and of a view point (x -16/9..16/9).
inline u32 PxOf(f32 cursorX) { return u32(f32(kWidth) / 2 + cursorX * 16.0f / 9.0f * f32(kHeight) / 2); }
inline u32 PyOf(f32 y) { return u32(f32(kHeight) / 2 - y * f32(kHeight) / 2); }
inline u32 PxOfView(f32 viewX) { return u32(f32(kWidth) / 2 + viewX * f32(kHeight) / 2); }

inline bool Near(const u8* p, u32 rgb, i32 tolerance) {
  const i32 r = i32((rgb >> 16) & 0xFF), g = i32((rgb >> 8) & 0xFF), b = i32(rgb & 0xFF);
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

// Pixels near a colour in a box of the view (view units, y up).
inline u32 CountIn(const Image& frame, f32 left, f32 right, f32 top, f32 bottom, u32 rgb, i32 tolerance = 40) {
  u32 n = 0;
  for (u32 y = PyOf(top); y < PyOf(bottom) && y < kHeight; ++y)
    for (u32 x = PxOfView(left); x < PxOfView(right) && x < kWidth; ++x) n += Near(frame.At(x, y), rgb, tolerance);
  return n;
}

class MenuFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
    m_Services.UseOwnLists();
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer);
    m_Camera->Update(0);
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer);
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(LanguageIndex, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    }
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_Factory = std::make_unique<AssetFactory>(m_Renderer);
    m_Services.Set(g_AssetFactory, m_Factory.get());
    ASSERT_TRUE(m_Factory->RequestLoad());
    ASSERT_TRUE(WaitForAssetPass(*m_Factory)) << "the assets never loaded";
    m_Services.Set(g_CurtainMgrNode, new CurtainMgrNode(nullptr));
    UpdateList->Insert(g_CurtainMgrNode, CurtainMgrNode::kUpdatePriority);
    CurtainMgrNode::Open();
    Step(240);
    ASSERT_TRUE(CurtainMgrNode::IsOpen());
  }
  void TearDown() override {
    m_Services.DeleteListedNodes();
    m_Services.Restore();
    m_Net.reset();
    m_Factory->Shutdown();
    m_Factory.reset();
    m_Dashboard.reset();
    m_Input.reset();
    m_Fonts.reset();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  void Step(u32 frames = 1, const std::function<void()>& feed = nullptr) {
    for (u32 i = 0; i < frames; ++i) {
      if (m_Net) {
        m_Net->Service();
        m_Net->RunCallbacks();
      }
      m_Input->BeginFrame();
      if (feed) feed();
      RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
    }
  }
  void Press(u32 raw) {
    Step(1, [&] { m_Input->FeedRawInput(0, raw, 1.0f); });
    Step(14);  // past the menu's input delay
  }
  // The menu's frame, and whether its text batch holds what `text` draws (a line drawn the same way).
  Image Frame(BaseMenuNode* menu, const std::function<void()>& text, bool* textShown) {
    m_Fonts->Update(0);
    EXPECT_TRUE(m_Renderer->StartFrame());
    menu->Render(0, 0);
    const u32 drawn = m_Fonts->GetFont(0)->GetVertexCount();
    *textShown = BatchHolds(m_Fonts->GetFont(0), drawn, text);
    m_Fonts->Update(0);  // the comparison's own text is not drawn
    menu->Render(0, 0);
    m_Fonts->Render();
    return m_Gl.EndFrameAndRead();
  }
  void Keep(const Image& frame, const std::string& name) {
    if (HasFailure() || std::getenv("CAPERWICK_KEEP_FRAMES")) {
      EXPECT_TRUE(WritePng(std::filesystem::path(::testing::TempDir()) / (name + ".png"), frame));
    }
  }

  static f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
  static f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
  static const char16_t* TextA(i32 id) { return g_StringTableA->GetString(u32(id)); }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<AssetFactory> m_Factory;
  std::unique_ptr<PlatformPeerNet> m_Net;
};

}  // namespace menufb
