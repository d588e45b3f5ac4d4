// What the how-to-play menu draws: a page's texts in the language in use, where and how the page
// lays them out, the options page's line following the animation, nothing of the page while it
// turns, and nothing at all while the message overlay shows.
#include <gtest/gtest.h>

#include "HowToPlayTestSupport.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Pieces/KeyPrompts.h"

using howtotest::CountingParent;
using howtotest::ScopedLanguage;

namespace {
constexpr f32 kDepth = -960000.0f;
}

class HowToPlayDrawTest : public HowToPlayTest {
 protected:
  void SetUp() override {
    HowToPlayTest::SetUp();
    MakeRendererAndFonts(kLanguageGerman);
  }
  // Renders the menu into a fresh batch; returns the batch's vertex count.
  u32 RenderFrame(HP* menu) {
    NewFrame();
    menu->Render(0, 0);
    return BatchCount();
  }
  // The batch of `frame` vertices holds row `id` of string table A drawn at the position, scale
  // (times the language's scales), width and alignment given.
  bool Shows(u32 frame, u32 id, f32 x, f32 y, f32 scale, f32 width, i32 alignment) {
    const f32 sx = LanguageWidthScale[LanguageIndex] * scale, sy = LanguageHeightScale[LanguageIndex] * scale;
    return BatchHolds(frame, [&] {
      g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, 0, 0xFFFFFFFFu, g_StringTableA->GetString(id), alignment, kDepth,
                                       width);
    });
  }
  void SetOptionsFrame(u32 frame) {
    FlashObject* a = m_Piece->GetAnim();
    a->SetClipFrame(a->FindClip("kOptionsAnimationClip"), frame);
  }

  ScopedLanguage m_German{kLanguageGerman};
  CountingParent m_Parent;
};

TEST_F(HowToPlayDrawTest, TheArenaListShowsItsModesInTheLanguageInUse) {
  ASSERT_NE(std::u16string(g_StringTableA->GetString(727)), u"Gift Shop");  // German rows are in use
  HP* menu = Make(&m_Parent, 0);
  ASSERT_TRUE(Settle(menu));
  u32 frame = RenderFrame(menu);
  ASSERT_GT(frame, 0u);
  // The topic list: "Gift Shop" second, centred on x -0.4.
  EXPECT_TRUE(Shows(frame, 727, -0.4f, 0.05f, 1.4f, 0.78f, 2));
  EXPECT_TRUE(Shows(frame, 730, -0.4f, -0.708f, 1.4f, 0.78f, 2));

  for (int i = 0; i < 3; ++i) Press(kPad, kRawDpadDown);
  ASSERT_TRUE(PressAndTurn(menu, kRawA));
  ASSERT_EQ(menu->GetPage(), 8u);
  frame = RenderFrame(menu);
  EXPECT_TRUE(Shows(frame, 174, 0.0f, 0.285f, 2.2f, 1.5f, 2));             // "Arena"
  EXPECT_TRUE(Shows(frame, 179, -0.48f, 0.095f, 1.4f, 0.75f, 2));          // Muckle, top left
  EXPECT_TRUE(Shows(frame, 182, 0.48f, 0.095f - 0.251f, 1.4f, 0.75f, 2));  // Soul Snatcher, right column
  EXPECT_TRUE(Shows(frame, 183, 0.48f, 0.095f - 0.753f, 1.4f, 0.75f, 2));  // Challenge, bottom right
  // The topic list's texts are gone.
  EXPECT_FALSE(Shows(frame, 727, -0.4f, 0.05f, 1.4f, 0.78f, 2));
}

TEST_F(HowToPlayDrawTest, TheOptionsPageLineFollowsTheAnimation) {
  HP* menu = Make(&m_Parent, 18);
  ASSERT_TRUE(Settle(menu));
  ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
  ASSERT_TRUE(PressAndTurn(menu, kRawRightTrigger));
  ASSERT_EQ(menu->GetPage(), 20u);

  SetOptionsFrame(65);
  u32 frame = RenderFrame(menu);
  EXPECT_TRUE(Shows(frame, 910, 0.0f, 0.32f, 1.25f, 0.82f, 2));
  EXPECT_TRUE(Shows(frame, 911, -0.53f, 0.2f, 1.0f, 1.2f, 1));
  EXPECT_TRUE(Shows(frame, 914, 0.0f, -0.65f, 1.0f, 1.7f, 2));
  EXPECT_FALSE(Shows(frame, 913, 0.0f, -0.65f, 1.0f, 1.7f, 2));
  EXPECT_FALSE(Shows(frame, 923, 0.0f, -0.72f, 1.0f, 1.7f, 2));

  SetOptionsFrame(700);
  frame = RenderFrame(menu);
  EXPECT_TRUE(Shows(frame, 922, 0.0f, -0.65f, 1.0f, 1.7f, 2));
  EXPECT_TRUE(Shows(frame, 923, 0.0f, -0.72f, 1.0f, 1.7f, 2));
}

TEST_F(HowToPlayDrawTest, NoPageTextWhileThePageTurnsOrTheOverlayShows) {
  HP* menu = Make(&m_Parent, 0);
  ASSERT_TRUE(Settle(menu));
  Press(kPad, kRawA);
  ASSERT_EQ(menu->GetState(), HP::kStateTurningForward);
  u32 frame = RenderFrame(menu);
  EXPECT_FALSE(Shows(frame, 726, -0.4f, 0.315f, 1.4f, 0.78f, 2));
  ASSERT_TRUE(FinishTurn(menu));
  ASSERT_EQ(menu->GetPage(), 1u);
  frame = RenderFrame(menu);
  EXPECT_TRUE(Shows(frame, 731, 0.0f, 0.25f, 1.25f, 1.5f, 2));
  EXPECT_TRUE(Shows(frame, 736, -0.5f, -0.38f - 4 * 0.07f, 1.0f, 1.3f, 1));

  ErrorMenuNode overlay(nullptr);
  ServiceScope services;
  services.Set(g_ErrorMenuNode, &overlay);
  overlay.ShowControllerLost(0);
  EXPECT_EQ(RenderFrame(menu), 0u);
}

TEST_F(HowToPlayDrawTest, KeyboardPromptsAddTheKeyNamesOfTheEditorPages) {
  for (u32 set = 0; set < 3; ++set) SetDefaultKeyBindings(set);
  ASSERT_NE(m_Input->GetKeyBinding(2, 17), 0u);
  HP* menu = Make(&m_Parent, 18);
  ASSERT_TRUE(Settle(menu));
  m_Services.Set(g_KeyboardPrompts, false);
  const u32 withoutKeys = RenderFrame(menu);
  g_KeyboardPrompts = true;
  const u32 withKeys = RenderFrame(menu);
  EXPECT_GT(withKeys, withoutKeys);
}
