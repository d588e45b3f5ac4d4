// Shared by the how-to-play tests: the front-end fixture (the services' scope, fresh update and
// render lists, the input manager fed by hand, the dashboard, an asset factory over the generated data
// with no renderer, a stepper that runs the program's frame), a parent menu that counts how it gets
// its input back, a session whose end a test sets, and (for the drawing tests) a renderer over the
// draw recorder with the screen camera and the screen fonts of a language.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/HowToPlayMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"
#include "RecordedRenderer.h"
#include "TestEnv.h"
#include "TextBatch.h"

namespace howtotest {

// The menu that opened the pages: counts the calls that give it its input back. Not in any list.
class CountingParent : public BaseMenuNode {
 public:
  CountingParent() : BaseMenuNode(nullptr) {}
  int Render(int, f32) override { return 0; }
  void EnableInput() override { ++enables; }
  void DisableInput() override { ++disables; }
  u32 enables = 0, disables = 0;
};

// The editor's pause menu as the pages see it: it is reset rather than only given its input.
class ResettingParent : public CountingParent, public ResettableMenu {
 public:
  void Reset() override { ++resets; }
  u32 resets = 0;
};

class TestSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return online; }
  bool IsEnding() override { return ending; }
  bool online = false, ending = false;
};

// Sets LanguageIndex (and string table A's language) for its lifetime.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(u32 language) : m_Previous(LanguageIndex) { Set(language); }
  ~ScopedLanguage() { Set(m_Previous); }
  static void Set(u32 language) {
    LanguageIndex = language;
    if (g_StringTableA) g_StringTableA->SetLanguage(language);
  }

 private:
  u32 m_Previous;
};

}  // namespace howtotest

class HowToPlayTest : public FrontEndTest {
 protected:
  using HP = HowToPlayMenuNode;

  void SetUp() override {
    FrontEndTest::SetUp();
    m_Piece = m_Factory->GetMenuHowToPlayPiece();
    ASSERT_NE(m_Piece, nullptr);
  }

  void TearDown() override {
    FrontEndTest::TearDown();
    m_Fonts.reset();
    m_Camera.reset();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
  }

  using FrontEndTest::Step;
  // Frames with the input fed by `feed` (which is given no frame number).
  void Step(u32 frames, const std::function<void()>& feed) {
    FrontEndTest::Step(frames, [&](u32) { feed(); });
  }
  // A press of raw inputs on a pad: fed in one frame, released in the next (so that a press of the
  // same input right after counts again).
  void Press(u32 pad, std::initializer_list<u32> raws) {
    Step(1, [&] {
      for (u32 raw : raws) m_Input->FeedRawInput(pad, raw, 1.0f);
    });
    Step();
  }
  void Press(u32 pad, u32 raw) { Press(pad, {raw}); }
  void Click(f32 x, f32 y) {
    Step(1, [&] {
      m_Input->LeftButtonDown(x, y);
      m_Input->LeftButtonUp();
    });
  }
  void MoveMouse(f32 x, f32 y) {
    Step(1, [&] { m_Input->MouseMove(x, y); });
  }

  bool Alive(const HP* menu) const { return UpdateList->Contains(menu); }
  // Steps until the menu reads input on a shown page: idle, past its input delay and with the page's
  // swipe-in finished. False when it never does or the menu is gone.
  bool Settle(const HP* menu) {
    for (int i = 0; i < 600; ++i) {
      if (!Alive(menu)) return false;
      if (menu->GetState() == HP::kStateIdle && menu->GetInputDelay() == 0 && m_Piece->IsSwipeInDone()) return true;
      Step();
    }
    return false;
  }
  // Steps until the menu has finished its page turn (or is gone); true when it is idle again.
  bool FinishTurn(const HP* menu) {
    for (int i = 0; i < 600 && Alive(menu) && menu->GetState() != HP::kStateIdle; ++i) Step();
    return Alive(menu) && Settle(menu);
  }
  // A press on the menu's pad and the page turn it starts, to the next shown page.
  bool PressAndTurn(HP* menu, u32 raw) { return PressAndTurn(menu, {raw}); }
  bool PressAndTurn(HP* menu, std::initializer_list<u32> raws) {
    Press(kPad, raws);
    if (!Alive(menu)) return false;
    EXPECT_NE(menu->GetState(), HP::kStateIdle) << "the press started no turn";
    return FinishTurn(menu);
  }

  HP* Make(BaseMenuNode* parent, u32 startPage, SessionNode* session = nullptr) {
    PushMemTag(MemTag::HowToPlayMenuNode);
    auto* menu = new HP(nullptr, parent, session, kPad, startPage);
    PopMemTag();
    return menu;
  }

  // The recorder renderer, the screen camera and the screen fonts of a language (drawing tests).
  void MakeRendererAndFonts(u32 language) {
    auto device = std::make_unique<DrawRecorder>();
    m_Device = device.get();
    m_Renderer = std::make_unique<PlatformRenderer>();
    ASSERT_EQ(m_Renderer->InitWithDevice(std::move(device), false), 0u);
    for (u32 program : {3u, 4u, 5u}) ASSERT_EQ(m_Renderer->LoadShader(program), 0u);
    ASSERT_TRUE(m_Renderer->StartFrame());
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer.get());
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer.get());
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(language, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u) << c.name;
    }
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
  }

  u32 BatchCount() const { return m_Fonts->GetFont(0)->GetVertexCount(); }
  // A new frame for the fonts: the batch emptied.
  void NewFrame() { m_Fonts->Update(0); }
  // True when the first `frameCount` vertices of this frame's batch hold the text drawn by `draw`.
  bool BatchHolds(u32 frameCount, const std::function<void()>& draw) {
    return ::BatchHolds(m_Fonts->GetFont(0), frameCount, draw);
  }

  static constexpr u32 kPad = 1;
  MenuHowToPlayPiece* m_Piece = nullptr;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
};
