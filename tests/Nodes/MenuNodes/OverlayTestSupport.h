// Shared by the overlay tests: the menu pieces from the generated data set in the asset factory's
// slots (the factory itself never loads), the two screen fonts, an input manager fed by hand, the
// frame's lists, and a reader of which texts font 0 drew this frame.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/FrameTick.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/StringTable.h"
#include "MenusTestSupport.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace overlaytest {

constexpr f32 kDt = 1.0f / 30;

// Asset records the overlays ask for.
constexpr u32 kBannerRecord = 13;
constexpr u32 kButtonsRecord = 22;
constexpr u32 kErrorRecord = 25;
constexpr u32 kConfirmRecord = 27;
constexpr u32 kFrontEndRecord = 44;

// One frame's input, applied after the input manager's own update.
struct Input {
  i32 controller = -1;  // the pad that presses (-1: none)
  u32 raw = 0;          // the raw input it presses
  bool rightClick = false;
  bool leftClick = false;
  bool move = false;
  f32 x = 0, y = 0;  // where the mouse is for a click or a move
};
inline Input Press(i32 controller, u32 raw) { return Input{.controller = controller, .raw = raw}; }
inline Input Click(f32 x, f32 y) { return Input{.leftClick = true, .x = x, .y = y}; }
inline Input Hover(f32 x, f32 y) { return Input{.move = true, .x = x, .y = y}; }
inline Input RightClick() { return Input{.rightClick = true}; }

}  // namespace overlaytest

class OverlayTest : public MenuPieceTest {
 protected:
  void SetUp() override {
    MenuPieceTest::SetUp();
    MakeFonts(0);
    m_Factory = std::make_unique<AssetFactory>(m_Renderer.get(), true);
    m_Factory->Resume();  // waits for a load request that never comes
    m_Services.Set(g_AssetFactory, m_Factory.get());
    m_Error = Load<MenuErrorPiece>("MenuError");
    m_Buttons = Load<MenuButtonsPiece>("MenuButtons");
    m_Confirm = Load<MenuConfirmPiece>("MenuConfirm");
    m_Banner = Load<MenuUnlockPiece>("Menu_Treat");
    m_Factory->StoreTemplate(overlaytest::kBannerRecord, m_Banner.get());
    m_Factory->StoreTemplate(overlaytest::kButtonsRecord, m_Buttons.get());
    m_Factory->StoreTemplate(overlaytest::kErrorRecord, m_Error.get());
    m_Factory->StoreTemplate(overlaytest::kConfirmRecord, m_Confirm.get());
    SetFrontEndLoaded(true);
    m_Input = std::make_unique<PlatformInputMgr>();
    for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
    g_KeyboardPrompts = false;
    m_Services.UseOwnLists();
    m_Services.Set(MainRenderer, m_Renderer.get());
  }
  void TearDown() override {
    if (g_UnlockedMenuNode) delete g_UnlockedMenuNode;
    if (g_ErrorMenuNode) delete g_ErrorMenuNode;
    m_Services.Restore();
    m_Input.reset();
    for (u32 record : {overlaytest::kBannerRecord, overlaytest::kButtonsRecord, overlaytest::kErrorRecord,
                       overlaytest::kConfirmRecord, overlaytest::kFrontEndRecord})
      m_Factory->StoreTemplate(record, nullptr);
    m_Factory.reset();
    // The pieces before the renderer their textures belong to.
    m_Banner.reset();
    m_Confirm.reset();
    m_Buttons.reset();
    m_Error.reset();
    MenuPieceTest::TearDown();
  }

  // Record 44 stands for all the front-end assets; its object is never used by the overlays.
  void SetFrontEndLoaded(bool loaded) {
    m_Factory->StoreTemplate(overlaytest::kFrontEndRecord, loaded ? static_cast<void*>(&m_FrontEndMarker) : nullptr);
  }

  // Both overlays made as the start-up makes them.
  void MakeOverlays() {
    ASSERT_TRUE(CreateOverlayMenus(m_Renderer.get()));
    ASSERT_NE(g_ErrorMenuNode, nullptr);
    ASSERT_NE(g_UnlockedMenuNode, nullptr);
  }

  // One frame: the input manager reads the devices, the frame's input is fed, then the program's
  // frame without its drawing (RenderFrame draws).
  void Step(const overlaytest::Input& in = {}) {
    m_Input->Update(overlaytest::kDt, nullptr);
    if (in.move) m_Input->MouseMove(in.x, in.y);
    if (in.leftClick) {
      m_Input->LeftButtonDown(in.x, in.y);
      m_Input->LeftButtonUp();
    }
    if (in.rightClick) {
      m_Input->RightButtonDown(in.x, in.y);
      m_Input->RightButtonUp();
    }
    if (in.controller >= 0) m_Input->FeedRawInput(u32(in.controller), in.raw, 1.0f);
    RunFrame(overlaytest::kDt, kFrameServices | kFrameUpdates);
  }
  void Idle(u32 frames) {
    for (u32 i = 0; i < frames; ++i) Step();
  }

  // The frame's drawing: every node of the render list draws into a new frame.
  void RenderFrame() {
    NewFrame();
    RunFrame(0, kFrameRender);
  }

  // The glyphs font 0 batched this frame, one (u, v) per quad: which characters, not where.
  using Glyphs = std::vector<std::pair<f32, f32>>;
  Glyphs FrameGlyphs() const {
    Glyphs out;
    const std::vector<TextVertex> text = BatchedText(0);
    for (size_t i = 0; i + 5 < text.size(); i += 6) out.emplace_back(text[i].u, text[i].v);
    return out;
  }
  // The glyphs of a text (forgets the frame drawn so far).
  Glyphs GlyphsOf(const char16_t* text) {
    NewFrame();
    m_Fonts->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, text, 1, 0);
    Glyphs g = FrameGlyphs();
    NewFrame();
    return g;
  }
  static bool Holds(const Glyphs& frame, const Glyphs& text) {
    if (text.empty() || text.size() > frame.size()) return false;
    for (size_t i = 0; i + text.size() <= frame.size(); ++i)
      if (std::equal(text.begin(), text.end(), frame.begin() + i)) return true;
    return false;
  }
  // Which of the string-table ids a frame's glyphs hold.
  std::vector<i32> DrawnIds(const Glyphs& frame, const std::vector<i32>& candidates) {
    std::vector<i32> out;
    for (i32 id : candidates)
      if (Holds(frame, GlyphsOf(g_StringTableA->GetString(u32(id))))) out.push_back(id);
    return out;
  }
  u32 DrawsAt(f32 depth) const {
    u32 n = 0;
    for (const DrawRecorder::Draw& d : m_Device->draws) n += d.depth == depth;
    return n;
  }

  std::unique_ptr<AssetFactory> m_Factory;
  std::unique_ptr<MenuErrorPiece> m_Error;
  std::unique_ptr<MenuButtonsPiece> m_Buttons;
  std::unique_ptr<MenuConfirmPiece> m_Confirm;
  std::unique_ptr<MenuUnlockPiece> m_Banner;
  std::unique_ptr<PlatformInputMgr> m_Input;
  int m_FrontEndMarker = 0;
};
