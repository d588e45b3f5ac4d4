// The fonts of the generated data set: every start-up font of every language loads whole, holds a
// glyph for every character its language's texts use, and draws a line of text into a real frame
// with its ink exactly where its glyph quads stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformFlashFont.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "FontTestSupport.h"
#include "FontsWriter.h"
#include "Nodes/FlashFontMgrNode.h"
#include "Nodes/ScreenFontMgrNode.h"

using namespace fonttest;

namespace {

// The three start-up fonts of a language, made the way the start-up makes them.
struct LanguageFonts {
  std::unique_ptr<ScreenFontMgr> screen;
  std::unique_ptr<FlashFontMgr> title;

  // gtest's ASSERT macros return from the function and so cannot stand in a constructor. A
  // CreateFont result other than 0 is therefore only recorded as a failure, and construction goes
  // on to the next font.
  LanguageFonts(PlatformRenderer* r, u32 language) : screen(new ScreenFontMgr(r)), title(new FlashFontMgr(r)) {
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(language, id);
      EXPECT_EQ(screen->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u) << c.name;
    }
    // The title font can take id 0 as well, because it lives in a manager of its own.
    const FlashFontChoice t = FlashFontForLanguage(language);
    EXPECT_EQ(title->CreateFont(0, t.name, t.vertexCapacity, t.immediateCapacity), 0u) << t.name;
  }
};

// Characters a font must draw: everything but line breaks and other control characters.
bool Drawable(char16_t c) { return c >= 0x20; }

class GeneratedFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_TRUE(m_Gl.Start(1280, 720)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
    ASSERT_EQ(CreateStringTables(0), 0u);
  }
  // gtest calls this even after a fatal failure in SetUp. Fonts that a test body holds as locals
  // are already destroyed by then, while the renderer they were given is still running.
  void TearDown() override { m_Gl.Stop(); }

  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
};

TEST_F(GeneratedFonts, EveryStartUpFontLoadsWithItsTextureAndTheLatinSet) {
  const std::vector<u32> latin = datagen::LatinCharacters();
  for (u32 language = 0; language < kLanguageCount; ++language) {
    // Capturing has to begin before the fonts are made, or the messages of their loading would be
    // missed. The failure text below may index the first line, since gtest builds it only when the
    // check fails, that is, when there is a line.
    LogCapture log;
    LanguageFonts fonts(m_Renderer, language);
    // The checks of a loaded font's glyphs find nothing wrong with the generated ones.
    EXPECT_TRUE(log.Lines().empty()) << language << ": " << log.Lines()[0];
    for (i32 id = 0; id < 2; ++id) {
      PlatformScreenFont* f = fonts.screen->GetFont(id);
      ASSERT_TRUE(f && f->HasMetrics());
      ASSERT_NE(f->GetTexture(), nullptr) << language << " " << id;
      // The scale relates the 48 pixel size to the size the language asks for: a choice of 32
      // would have to give 1.5.
      EXPECT_FLOAT_EQ(f->GetPixelScale(), 48.0f / f32(ScreenFontForLanguage(language, id).pixelSize));
      for (u32 c : latin) {
        const FontFormat::ScreenGlyphRecord* g = f->FindGlyph(char16_t(c));
        ASSERT_NE(g, nullptr) << "language " << language << " font " << id << " U+" << std::hex << c;
        // The cell lies inside the texture.
        EXPECT_LE(g->x1, f->GetTextureWidth());
        // Screen glyph rows are stored with kScreenRowBias added, so it comes off before the
        // comparison with the texture's height.
        EXPECT_LE(g->y1 - FontFormat::kScreenRowBias, f->GetTextureHeight());
      }
    }
    PlatformFlashFont* t = fonts.title->GetFont(0);
    ASSERT_TRUE(t && t->HasMetrics());
    ASSERT_NE(t->GetTexture(), nullptr);
    // The font carries a texture size of its own, which must agree with the size of the texture
    // the renderer really holds.
    u32 w = 0, h = 0;
    ASSERT_TRUE(m_Renderer->GetTextureSize(t->GetTexture(), &w, &h));
    EXPECT_EQ(f32(w), t->GetTextureWidth());
    EXPECT_EQ(f32(h), t->GetTextureHeight());
    for (u32 c : latin) {
      const FontFormat::FlashGlyphRecord* g = t->FindGlyph(char16_t(c));
      ASSERT_NE(g, nullptr) << "language " << language << " U+" << std::hex << c;
      // Flash glyph cells must also keep a margin free towards the left, right and bottom edges of
      // the texture, not merely lie inside it.
      EXPECT_GE(g->x0, FontFormat::kFlashMarginX);
      EXPECT_LE(g->x1 + FontFormat::kFlashMarginX, w);
      EXPECT_LE(g->y1 + FontFormat::kFlashMarginY, h);
    }
  }
}

TEST_F(GeneratedFonts, EveryTextHasItsGlyphsInItsLanguagesFonts) {
  for (u32 language = 0; language < kLanguageCount; ++language) {
    LanguageFonts fonts(m_Renderer, language);
    StringTable a, b;
    a.Init(kLanguageCount, kStringTableA, kStringTableARowCount);
    b.Init(kLanguageCount, kStringTableB, kStringTableBRowCount);
    a.SetLanguage(language);
    b.SetLanguage(language);
    // Counts the gaps of all three tables together. The first five are reported one by one, and
    // the check at the end of the loop still gives the full number.
    u32 missing = 0;
    auto check = [&](const char16_t* text, bool title, u32 row) {
      // Texts end at a zero and are looked up one 16-bit unit at a time, so a surrogate pair would
      // count as two characters.
      for (const char16_t* p = text; *p; ++p) {
        if (!Drawable(*p)) continue;
        // Table A's texts need their glyphs in both screen fonts; table B's need them in the title
        // font as well.
        bool ok = fonts.screen->GetFont(0)->FindGlyph(*p) && fonts.screen->GetFont(1)->FindGlyph(*p);
        if (title) ok = ok && fonts.title->GetFont(0)->FindGlyph(*p);
        // The order of the conditions matters: missing grows only when a glyph is absent, and it
        // keeps growing after the fifth report.
        if (!ok && ++missing <= 5)
          ADD_FAILURE() << "language " << language << (title ? " table B" : " table A") << " row " << row
                        << ": no glyph for U+" << std::hex << u32(*p);
      }
    };
    for (u32 row = 0; row < kStringTableARowCount; ++row) check(a.GetString(row), false, row);
    for (u32 row = 0; row < kStringTableBRowCount; ++row) check(b.GetString(row), true, row);
    // Subtitle lines are drawn with the subtitle font (id 1).
    StringTable subtitles;
    subtitles.Init(kLanguageCount, kSubtitleTable, kSubtitleTableRowCount);
    subtitles.SetLanguage(language);
    for (u32 row = 0; row < kSubtitleTableRowCount; ++row) {
      for (const char16_t* p = subtitles.GetString(row); *p; ++p) {
        if (Drawable(*p) && !fonts.screen->GetFont(1)->FindGlyph(*p) && ++missing <= 5)
          ADD_FAILURE() << "language " << language << " subtitle " << row << ": no glyph for U+" << std::hex << u32(*p);
      }
    }
    EXPECT_EQ(missing, 0u) << "language " << language;
  }
}

// View coordinates to pixels of the 1280 x 720 frame (the view fills it).
f32 PixelX(f32 x) { return (x * 9.0f / 16.0f + 1.0f) * 640.0f; }
f32 PixelY(f32 y) { return (1.0f - y) * 360.0f; }

struct Rect {
  i32 x0, y0, x1, y1;  // pixels, inclusive-exclusive
  // The margin widens the rectangle on all four sides. With x0 = 10, x1 = 20 and a margin of 1,
  // columns 9 to 20 are accepted.
  bool Contains(i32 x, i32 y, i32 margin) const {
    return x >= x0 - margin && x < x1 + margin && y >= y0 - margin && y < y1 + margin;
  }
};

// The quads of `count` vertices as pixel rectangles.
std::vector<Rect> Quads(const PlatformVertexBuffer* buffer, u32 count) {
  std::vector<Rect> out;
  auto v = Read<Vertex24>(buffer, count);
  // Six vertices make one quad, as two triangles. The bound leaves out an incomplete group at the
  // end instead of reading past the vertices.
  for (u32 q = 0; q + 6 <= count; q += 6) {
    f32 left = v[q].x, right = v[q].x, bottom = v[q].y, top = v[q].y;
    // Taking the extremes of all six vertices makes the result independent of the order in which
    // the corners were written.
    for (u32 i = q; i < q + 6; ++i) {
      left = std::min(left, v[i].x), right = std::max(right, v[i].x);
      bottom = std::min(bottom, v[i].y), top = std::max(top, v[i].y);
    }
    // Rounding outwards keeps partly covered pixels inside: edges at 64.3 and 80.2 become 64 and
    // 81. The top edge supplies y0 because the larger view y is the smaller row.
    out.push_back({i32(std::floor(PixelX(left))), i32(std::floor(PixelY(top))), i32(std::ceil(PixelX(right))),
                   i32(std::ceil(PixelY(bottom)))});
  }
  return out;
}

// Ink: any pixel that is not the clear colour.
bool Inked(const Image& image, u32 x, u32 y, const u8 clear[3]) {
  const u8* p = image.At(x, y);
  // The bytes are promoted to int before the subtraction, so a darker channel gives a negative
  // difference and does not wrap. A difference of up to 24 in every channel still counts as
  // background, which leaves out very faint edges.
  return std::abs(p[0] - clear[0]) > 24 || std::abs(p[1] - clear[1]) > 24 || std::abs(p[2] - clear[2]) > 24;
}

TEST_F(GeneratedFonts, DrawsALineOfEachFontInEveryLanguageWhereItsGlyphsStand) {
  // Neither black nor white, so dark parts of the text count as ink too: black differs from it by
  // 96 in blue, well over the threshold.
  const u8 clear[3] = {0, 0, 96};
  m_Renderer->SetClearColor(clear[0], clear[1], clear[2]);
  const u32 savedLanguage = LanguageIndex;
  for (u32 language = 0; language < kLanguageCount; ++language) {
    LanguageIndex = language;
    LanguageFonts fonts(m_Renderer, language);
    StringTable a, b;
    a.Init(kLanguageCount, kStringTableA, kStringTableARowCount);
    b.Init(kLanguageCount, kStringTableB, kStringTableBRowCount);
    a.SetLanguage(language);
    b.SetLanguage(language);

    ASSERT_TRUE(m_Renderer->StartFrame());
    fonts.screen->Update(0.016f);
    fonts.title->Update(0.016f);
    // Interface font, subtitle font and title font, one line each, at the language's scales.
    const f32 sx = 1.5f * LanguageWidthScale[language], sy = 1.5f * LanguageHeightScale[language];
    fonts.screen->DrawFontText(-1.6f, 0.45f, sx, sy, 0, 0xFFFFFFFFu, a.GetString(1), 1, -1000);
    fonts.screen->DrawFontText(0, -0.15f, sx, sy, 1, 0xFFFF00FFu, a.GetString(2), 2, -1000);
    fonts.title->DrawFontText(1.6f, -0.75f, 1.5f, 1.5f, 0, 0xFFFFFFFFu, b.GetString(0), 0, -1000);
    std::vector<Rect> quads;
    // Index in quads at which each font's share begins. Shares of 4, 7 and 5 quads give 0, 4 and
    // 11.
    std::vector<u32> firstQuad;
    for (i32 id = 0; id < 2; ++id) {
      PlatformScreenFont* f = fonts.screen->GetFont(id);
      firstQuad.push_back(u32(quads.size()));
      auto q = Quads(f->GetVertexBuffer(f->GetCurrentBuffer()), f->GetVertexCount());
      quads.insert(quads.end(), q.begin(), q.end());
    }
    PlatformFlashFont* t = fonts.title->GetFont(0);
    firstQuad.push_back(u32(quads.size()));
    auto tq = Quads(t->GetVertexBuffer(t->GetCurrentBuffer()), t->GetVertexCount());
    quads.insert(quads.end(), tq.begin(), tq.end());
    // A font that drew nothing begins where the next one does, or at the end of the list for the
    // last font, so the strict comparison catches it. Without this check an empty font would pass
    // the ink tests below.
    for (size_t f = 0; f < 3; ++f)
      ASSERT_LT(firstQuad[f], f + 1 < 3 ? firstQuad[f + 1] : quads.size()) << "font " << f << " drew nothing";
    fonts.screen->Render();
    fonts.title->Render();
    Image frame = m_Gl.EndFrameAndRead();
    // PixelX and PixelY are written for a 1280 x 720 frame, so the rectangles mean nothing at
    // another size.
    ASSERT_EQ(frame.width, 1280u);

    // Every quad shows ink, and no ink lies outside the quads.
    std::vector<u32> inkPerQuad(quads.size(), 0);
    u32 stray = 0;
    for (u32 y = 0; y < frame.height; ++y)
      for (u32 x = 0; x < frame.width; ++x) {
        if (!Inked(frame, x, y, clear)) continue;
        bool inside = false;
        // The search goes on after the first hit, because neighbouring quads may overlap and each
        // must be credited with the ink it contains.
        for (size_t q = 0; q < quads.size(); ++q)
          if (quads[q].Contains(i32(x), i32(y), 0)) {
            ++inkPerQuad[q];
            inside = true;
          }
        if (!inside) {
          // Ink one pixel outside a quad is tolerated as an edge effect; it counts neither as
          // stray nor towards the ink of the quad beside it.
          bool near = false;
          for (const Rect& r : quads) near = near || r.Contains(i32(x), i32(y), 1);
          if (!near) ++stray;
        }
      }
    EXPECT_EQ(stray, 0u) << "language " << language;
    // This also requires that no quad is written for a blank character, since such a quad would
    // hold no ink.
    for (size_t q = 0; q < quads.size(); ++q)
      EXPECT_GT(inkPerQuad[q], 0u) << "language " << language << " quad " << q;
    // Saves the frame of the first language that fails and stops there. Leaving by break and not
    // by return lets the language index be restored below.
    if (HasFailure()) {
      const std::string path = ::testing::TempDir() + "caperwick-fonts-" + std::to_string(language) + ".png";
      EXPECT_TRUE(WritePng(path, frame));
      std::printf("picture kept in %s\n", path.c_str());
      break;
    }
  }
  LanguageIndex = savedLanguage;
}

TEST_F(GeneratedFonts, TitlesAreCentredAndFittedToTheirWidth) {
  auto* node = new FlashFontMgrNode(m_Renderer);
  ASSERT_EQ(g_FlashFontMgr->CreateFont(0, "CWKFont3_48", 300, 0), 0u);
  PlatformFlashFont* font = g_FlashFontMgr->GetFont(0);
  struct Case {
    u32 row;
    f32 sx, maximum;
  } cases[] = {{0, 2.0f, 2.2f}, {0, 2.0f, 0.5f}, {96, 2.5f, 1.0f}};
  for (const Case& c : cases) {
    // The measurement below covers all vertices in the current buffer, so each case relies on this
    // Update to start afresh. Vertices left from the wide first case would spoil the width of the
    // second.
    node->Update(0.016f);
    f32 natural = 0, h = 0;
    // Measured at the same scale the title is drawn with, before any fitting. Only the width is
    // used afterwards.
    ASSERT_EQ(font->MeasureText(g_StringTableB->GetString(c.row), &natural, &h, c.sx, c.sx, false), 0u);
    DrawFlashTextFitted(c.row, c.sx, 2.0f, c.maximum, 0.1f, 0.65f, -3000);
    auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), font->GetVertexCount());
    ASSERT_FALSE(v.empty());
    f32 left = v[0].x, right = v[0].x;
    for (const Vertex24& p : v) left = std::min(left, p.x), right = std::max(right, p.x);
    // Fitting may shrink a title but must not stretch it: a natural width of 1.8 stays 1.8 under a
    // maximum of 2.2 and becomes 0.5 under a maximum of 0.5.
    const f32 expected = std::min(natural, c.maximum);
    EXPECT_NEAR(right - left, expected, 1e-4) << c.row;
    // 0.1 is the centre passed to DrawFlashTextFitted, so a title 0.5 wide has to run from -0.15
    // to 0.35.
    EXPECT_NEAR((left + right) / 2, 0.1f, 1e-4) << c.row;
    EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  }
  // Has to go before TearDown stops the renderer the node was given.
  delete node;
}

}  // namespace
