// The message box: one to three centred lines sharing the one scale that fits the widest, at the
// heights of their form, in every language with that language's interface font and its widest
// single-line text; the box's look and the lines drawn without the box when there is no animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Platform/PlatformScreenFont.h"
#include "Core/StringIds.h"
#include "MenusTestSupport.h"
#include "Pieces/Menus/MenuErrorPiece.h"

using namespace menustest;

namespace {

// The widest one-line text of string table A in the current language at the scale, made longer by
// repeating it when even that fits the box's room.
std::u16string LongLine(ScreenFontMgr& fonts, f32 sx) {
  std::u16string widest;
  f32 most = 0;
  for (u32 id = 0; id < g_StringTableA->GetCount(); ++id) {
    std::u16string text = g_StringTableA->GetString(id);
    f32 w = 0, h = 0;
    if (text.find(u'\n') != std::u16string::npos || fonts.GetTextExtent(0, text.c_str(), &w, &h, sx, sx, false) != 0)
      continue;
    if (w > most) widest = text, most = w;
  }
  return most > MenuErrorPiece::kMaxLineWidth ? widest : widest + u" " + widest;
}

}  // namespace

class MessageBoxTest : public MenuPieceTest {
 protected:
  std::vector<TextVertex> Text() const { return BatchedText(0); }
  f32 Width(const char16_t* text, f32 sx, f32 sy) const {
    f32 w = 0, h = 0;
    EXPECT_EQ(m_Fonts->GetTextExtent(0, text, &w, &h, sx, sy, false), 0u);
    return w;
  }
};

TEST_F(MessageBoxTest, LongTextsFitTheBoxInEveryLanguage) {
  for (u32 language = 0; language < kLanguageCount; ++language) {
    SCOPED_TRACE(::testing::Message() << "language " << language);
    ScopedLanguage scoped(language);
    MakeFonts(language);
    auto box = Load<MenuErrorPiece>("MenuError");
    const std::u16string longText = LongLine(*m_Fonts, LanguageWidthScale[language] * 1.65f);
    const std::u16string shortText = g_StringTableA->GetString(kTextBack);
    ASSERT_GT(Width(longText.c_str(), LanguageWidthScale[language] * 1.65f, 1), MenuErrorPiece::kMaxLineWidth)
        << "the long text is expected to need squeezing";

    // The long line in the middle: all three lines take the scale that fits it.
    const char16_t* lines[3] = {shortText.c_str(), longText.c_str(), shortText.c_str()};
    const f32 y = -0.2f;
    const MessageLayout layout = MenuErrorPiece::LayoutMessage(3, lines, y);
    EXPECT_NEAR(Width(longText.c_str(), layout.sx, layout.sx), MenuErrorPiece::kMaxLineWidth, 1e-3f);
    EXPECT_LE(Width(shortText.c_str(), layout.sx, layout.sx), MenuErrorPiece::kMaxLineWidth);
    EXPECT_LE(layout.sy, LanguageHeightScale[language] * 2.2f + 1e-6f);

    m_Fonts->Update(0);
    m_Device->Forget();
    box->DrawThreeLines(4, lines[0], lines[1], lines[2], y);
    EXPECT_EQ(Frame(*box, "kMainClip"), 4u);
    const std::vector<TextVertex> text = Text();
    ASSERT_FALSE(text.empty());
    // Every glyph lies inside the box's room, centred on x 0.05, at the text's depth, in white.
    const f32 half = MenuErrorPiece::kMaxLineWidth / 2 + 0.01f;
    for (const TextVertex& v : text) {
      EXPECT_GE(v.x, 0.05f - half);
      EXPECT_LE(v.x, 0.05f + half);
      EXPECT_EQ(v.z, -992000.f);
      EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
    // The lines' baselines at their heights (raised by the language's offset).
    std::vector<f32> bottoms;
    for (const TextVertex& v : text)
      if (std::none_of(bottoms.begin(), bottoms.end(), [&](f32 b) { return std::abs(b - v.y) < 0.02f; }) &&
          std::count_if(text.begin(), text.end(), [&](const TextVertex& w) { return w.y == v.y; }) > 2)
        bottoms.push_back(v.y);
    const f32 raise = LanguageYOffset[language] * layout.sy;
    // 1.35 line heights apart, the block centred on the box's room.
    EXPECT_NEAR(layout.lineHeight, m_Fonts->GetLineHeight(0, layout.sy), 1e-6f);
    EXPECT_NEAR(layout.lineY[0] - layout.lineY[1], 1.35f * layout.lineHeight, 1e-5f);
    EXPECT_NEAR(layout.lineY[1] - layout.lineY[2], 1.35f * layout.lineHeight, 1e-5f);
    EXPECT_NEAR((layout.lineY[0] + layout.lineHeight + layout.lineY[2]) / 2,
                y + (MenuErrorPiece::kRoomAbove - MenuErrorPiece::kRoomBelow) / 2, 1e-5f);
    EXPECT_LE(layout.lineY[0] + layout.lineHeight, y + MenuErrorPiece::kRoomAbove + 1e-5f);
    EXPECT_GE(layout.lineY[2], y - MenuErrorPiece::kRoomBelow - 1e-5f);
    for (f32 expected : {layout.lineY[0], layout.lineY[1], layout.lineY[2]})
      EXPECT_TRUE(
          std::any_of(bottoms.begin(), bottoms.end(), [&](f32 b) { return std::abs(b - (expected + raise)) < 1e-4f; }))
          << "no line at " << expected;
    // The box behind its lines.
    EXPECT_FALSE(m_Device->draws.empty());
    EXPECT_EQ(m_Device->draws.front().depth, -990000.f);
  }
}

TEST_F(MessageBoxTest, LinesKeepTheHeightsOfTheirForm) {
  MakeFonts(0);
  auto box = Load<MenuErrorPiece>("MenuError");
  const char16_t* none[3] = {nullptr, nullptr, nullptr};
  const MessageLayout one = MenuErrorPiece::LayoutMessage(1, none, 0.3f);
  const MessageLayout two = MenuErrorPiece::LayoutMessage(2, none, 0.3f);
  EXPECT_FLOAT_EQ(one.sx, LanguageWidthScale[0] * 1.65f);  // nothing to fit
  // One line sits in the middle of the room; two lines stand around it.
  const f32 middle = 0.3f + (MenuErrorPiece::kRoomAbove - MenuErrorPiece::kRoomBelow) / 2;
  EXPECT_NEAR(one.lineY[0] + one.lineHeight / 2, middle, 1e-5f);
  EXPECT_GT(two.lineY[0], one.lineY[0]);
  EXPECT_LT(two.lineY[1], one.lineY[0]);

  // The two-line form with its second id missing: one line, at the two-line position.
  m_Fonts->Update(0);
  box->DrawMessage2(1, kTextReady, -1, 0.3f);
  std::vector<TextVertex> text = Text();
  ASSERT_FALSE(text.empty());
  f32 bottom = 10, top = -10;
  for (const TextVertex& v : text) bottom = std::min(bottom, v.y), top = std::max(top, v.y);
  EXPECT_NEAR(bottom, two.lineY[0], 1e-4f);
  // One line only: nothing above one line's height.
  EXPECT_NEAR(top, two.lineY[0] + two.lineHeight, 1e-4f);

  // Without an animation the lines are still drawn; only the box is missing.
  MenuErrorPiece empty;
  m_Fonts->Update(0);
  m_Device->Forget();
  empty.DrawMessage(2, kTextBack, 0);
  EXPECT_EQ(Text().size(), 6u * 4);  // "Back"
  EXPECT_TRUE(m_Device->draws.empty());
  // A negative id is no line.
  m_Fonts->Update(0);
  empty.DrawMessage3(2, -1, -5, -1, 0);
  EXPECT_TRUE(Text().empty());
}
