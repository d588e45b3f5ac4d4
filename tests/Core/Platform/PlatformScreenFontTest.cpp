// Screen fonts: loading and its checks of the file, measuring, batched and immediate layout, and the
// manager's language offset, fitting, widening and error paths, on the small hand-made font.
#include <gtest/gtest.h>

#include <string>

#include "Core/Language.h"
#include "Core/Math.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/ScreenFontMgr.h"
#include "FontTestSupport.h"
#include "Nodes/ScreenFontMgrNode.h"

using namespace fonttest;

namespace {

class ScreenFont : public FontDataTest {
 protected:
  std::unique_ptr<PlatformScreenFont> Load(u32 capacity = 600, u32 immediate = 60, u32 pixelSize = 48) {
    auto font = std::unique_ptr<PlatformScreenFont>(new PlatformScreenFont(Renderer()));
    EXPECT_EQ(font->Load("Small", capacity, immediate, pixelSize), 0u);
    return font;
  }
};

struct MeasureCase {
  const char16_t* text;
  bool firstLineOnly;
  f32 width, height;  // texels at scale 1
};

TEST_F(ScreenFont, MeasuresByOffsetPlusAdvanceAndLineHeight) {
  auto font = Load();
  const MeasureCase cases[] = {
      {u"AB", false, 42, 40},
      {u"A B", false, 52, 40},
      {u"", false, 0, 40},
      {u"A\nBB", false, 36, 80},  // the wider line, two line heights
      {u"A\nBB", true, 24, 40},   // the first line, one line height
      {u"BB\nA\n", false, 36, 120},
      // 'C' is mapped past the records, 'D' to 0, U+0100 lies above the map: none of them counts.
      {u"ACD\u0100B", false, 42, 40},
  };
  for (const MeasureCase& c : cases) {
    f32 w = -1, h = -1;
    EXPECT_EQ(font->MeasureText(c.text, &w, &h, 1, 1, c.firstLineOnly), 0u);
    EXPECT_FLOAT_EQ(w, c.width * kTexel) << std::u16string(c.text).size();
    EXPECT_FLOAT_EQ(h, c.height * kTexel);
  }
  // Scales apply per axis.
  f32 w = 0, h = 0;
  font->MeasureText(u"AB", &w, &h, 2, 0.5f, false);
  EXPECT_FLOAT_EQ(w, 84 * kTexel);
  EXPECT_FLOAT_EQ(h, 20 * kTexel);
  // No text: 1 and the outputs untouched.
  w = h = 7;
  EXPECT_EQ(font->MeasureText(nullptr, &w, &h, 1, 1, false), 1u);
  EXPECT_EQ(w, 7);
}

TEST_F(ScreenFont, PixelScaleMakesSmallerFontsDrawAsLarge) {
  // At pixel size 32 the texels count 48 / 32 = 1.5 times.
  auto font = Load(600, 60, 32);
  EXPECT_FLOAT_EQ(font->GetPixelScale(), 1.5f);
  f32 w = 0, h = 0;
  font->MeasureText(u"AB", &w, &h, 1, 1, false);
  EXPECT_FLOAT_EQ(w, 63 * kTexel);
  EXPECT_FLOAT_EQ(h, 60 * kTexel);
}

TEST_F(ScreenFont, MeasureUntilStopsAtTheCharacter) {
  auto font = Load();
  struct Case {
    const char16_t* text;
    bool firstLineOnly;
    u32 result;
    f32 width, height;
  } cases[] = {
      {u"AB:A", true, 0, 42, 40},      // stopped at the colon
      {u"AB\nA:", true, 1, 42, 40},    // the first line ended first
      {u"AB\nBBB:A", false, 0, 54, 80}, // the colon's line, as far as the colon
      {u"AB\nA", false, 1, 42, 80},    // no colon: the whole text
  };
  for (const Case& c : cases) {
    f32 w = 0, h = 0;
    EXPECT_EQ(font->MeasureTextUntil(u':', c.text, &w, &h, 1, 1, c.firstLineOnly), c.result);
    EXPECT_FLOAT_EQ(w, c.width * kTexel);
    EXPECT_FLOAT_EQ(h, c.height * kTexel);
  }
}

TEST_F(ScreenFont, DrawsQuadsAtOffsetWidthAndAdvance) {
  auto font = Load();
  ASSERT_EQ(font->DrawText(0.5f, 0.25f, 0x11223344u, u"A B", 1, 1, 1, -5000), 0u);
  ASSERT_EQ(font->GetVertexCount(), 12u);  // the space adds no quad
  auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), 12);
  // 'A': after its offset of 2, 20 wide; the pen then stands 24 further on; the space moves it 10.
  const f32 aLeft = 0.5f + 2 * kTexel, aRight = aLeft + 20 * kTexel;
  const f32 bLeft = 0.5f + 34 * kTexel, bRight = bLeft + 16 * kTexel;
  const f32 bottom = 0.25f, top = 0.25f + 40 * kTexel;
  // Triangles bottom-left, top-left, top-right; top-right, bottom-right, bottom-left.
  const f32 ax[6] = {aLeft, aLeft, aRight, aRight, aRight, aLeft};
  const f32 ay[6] = {bottom, top, top, top, bottom, bottom};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, ax[i]);
    EXPECT_FLOAT_EQ(v[i].y, ay[i]);
    EXPECT_FLOAT_EQ(v[i].z, -5000);
    EXPECT_EQ(v[i].colour, 0x44332211u);  // the renderer's layout reversed
  }
  EXPECT_FLOAT_EQ(v[6].x, bLeft);
  EXPECT_FLOAT_EQ(v[8].x, bRight);
  // Texture: u from x0 to x1, v from y0 - 1 (top) to y1 - 1 (bottom) over the 64-texel texture.
  EXPECT_FLOAT_EQ(v[0].u, 0);
  EXPECT_FLOAT_EQ(v[2].u, 20.0f / 64);
  EXPECT_FLOAT_EQ(v[1].v, 0);
  EXPECT_FLOAT_EQ(v[0].v, 40.0f / 64);
  EXPECT_FLOAT_EQ(v[6].u, 24.0f / 64);
}

TEST_F(ScreenFont, AlignmentsPlaceEachLineByItsOwnWidth) {
  struct Case {
    i32 alignment;
    const char16_t* text;
    f32 firstStart, secondStart;  // pen x of each line's start, texels from x
  } cases[] = {
      {0, u"A\nBB", -24, -36},   // right: each line ends at x
      {1, u"A\nBB", 0, 0},       // left
      {2, u"A\nBB", -12, -18},   // centred
      {3, u"A:B\nBB:A", -24, -36}, // the text before each line's colon ends at x
      {3, u"AB\nA", -42, -24},   // a line without a colon ends at x
      {9, u"A\nBB", 0, 0},       // unknown: left
  };
  for (const Case& c : cases) {
    auto font = Load();
    ASSERT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, c.text, 1, 1, c.alignment, 0), 0u);
    auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), font->GetVertexCount());
    // The first quad of each line: its left edge is the line's start plus the glyph's offset.
    const std::u16string text(c.text);
    const size_t newline = text.find(u'\n');
    u32 firstOfSecond = 0;
    for (size_t i = 0; i < newline; ++i)
      if (text[i] != u' ') firstOfSecond += 6;
    const f32 firstOffset = text[0] == u'A' ? 2 : 0;
    const f32 secondOffset = text[newline + 1] == u'A' ? 2 : 0;
    EXPECT_FLOAT_EQ(v[0].x, (c.firstStart + firstOffset) * kTexel) << "alignment " << c.alignment;
    EXPECT_FLOAT_EQ(v[firstOfSecond].x, (c.secondStart + secondOffset) * kTexel) << "alignment " << c.alignment;
    EXPECT_FLOAT_EQ(v[firstOfSecond].y, -40 * kTexel);  // one line lower
  }
}

TEST_F(ScreenFont, ColonsOfLinesDrawnAtOneXStandOneUnderAnother) {
  auto font = Load();
  font->DrawText(0.3f, 0, 0xFFFFFFFFu, u"A:B\nBBB:A\n:A", 1, 1, 3, 0);
  auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), font->GetVertexCount());
  // The colons are quads 1, 6 and 8.
  for (u32 quad : {1u, 6u, 8u}) EXPECT_FLOAT_EQ(v[quad * 6].x, 0.3f + 1 * kTexel) << quad;
}

TEST_F(ScreenFont, GlyphlessCharactersNeitherDrawNorAdvance) {
  auto font = Load();
  font->DrawText(0, 0, 0xFFFFFFFFu, u"CD\u0100\u4E00B", 1, 1, 1, 0);
  ASSERT_EQ(font->GetVertexCount(), 6u);
  auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), 6);
  EXPECT_FLOAT_EQ(v[0].x, 0);
}

TEST_F(ScreenFont, CharactersTheFontLacksDrawItsMarkOncePerCharacter) {
  // "Small" with a mark 12 texels wide (offset 1, advance 14) at the missing-glyph code.
  datagen::ScreenFontMetrics m = fonttest::SmallScreenMetrics();
  m.glyphs.push_back(
      {.code = FontFormat::kScreenMissingGlyph, .x0 = 40, .y0 = 1, .x1 = 52, .y1 = 41, .offset = 1, .width = 12, .advance = 14});
  WriteBytes("Fonts/Marked.abc", datagen::BuildScreenFontMetrics(m));
  WriteBytes("Fonts/Marked.tga", datagen::EncodeTga(64, 64, fonttest::WhitePixels(64, 64)));
  PlatformScreenFont font(Renderer());
  ASSERT_EQ(font.Load("Marked", 600, 60, 48), 0u);
  struct Case {
    const char16_t* text;
    u32 quads;
    f32 width;  // texels at scale 1
  } cases[] = {
      {u"A\u4E00B", 3, 24 + 15 + 18},      // a character without a glyph: one mark
      {u"A\U0001F600B", 3, 24 + 15 + 18},  // a character above U+FFFF (two units): one mark
      {u"\U0001F600\U0001F600", 2, 30},   // two of them: two marks
      {u"A\tB", 2, 24 + 18},              // control characters draw nothing
      {u"\xDC00", 1, 15},                 // a unit of a broken pair: one mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.text).size());
    font.BeginFrame(0);
    ASSERT_EQ(font.DrawText(0, 0, 0xFFFFFFFFu, c.text, 1, 1, 1, 0), 0u);
    EXPECT_EQ(font.GetVertexCount(), c.quads * 6);
    f32 w = 0, h = 0;
    EXPECT_EQ(font.MeasureText(c.text, &w, &h, 1, 1, false), 0u);
    EXPECT_FLOAT_EQ(w, c.width * kTexel);
  }
  // The mark's quad is the mark's glyph: its texture columns, after the 'A'.
  font.BeginFrame(0);
  font.DrawText(0, 0, 0xFFFFFFFFu, u"A\u4E00", 1, 1, 1, 0);
  auto v = Read<Vertex24>(font.GetVertexBuffer(font.GetCurrentBuffer()), 12);
  EXPECT_FLOAT_EQ(v[6].x, (24 + 1) * kTexel);
  EXPECT_FLOAT_EQ(v[6].u, 40.0f / 64);
}

TEST_F(ScreenFont, FullBufferLogsAndDropsFurtherGlyphs) {
  auto font = Load(12);
  LogCapture log;
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, u"ABAB", 1, 1, 1, 0), 0u);
  EXPECT_EQ(font->GetVertexCount(), 12u);
  EXPECT_TRUE(log.Contains("Out of PlatformScreenFont vertices\n"));
  // The next frame writes the other buffer from the start.
  const u32 before = font->GetCurrentBuffer();
  font->BeginFrame(0.016f);
  EXPECT_NE(font->GetCurrentBuffer(), before);
  EXPECT_EQ(font->GetVertexCount(), 0u);
}

TEST_F(ScreenFont, ShortageIsSaidOnceWhileItLasts) {
  // Too much text every frame (a long answer from the web, say) says so once, not once a glyph;
  // after a frame that fits, a new shortage is said again. Batched and immediate text alike.
  auto font = Load(12, 12);
  LogCapture log;
  auto lines = [&](const char* text) {
    u32 n = 0;
    for (const std::string& l : log.Lines()) n += l.find(text) != std::string::npos;
    return n;
  };
  for (int frame = 0; frame < 5; ++frame) {
    font->BeginFrame(0.016f);
    font->DrawText(0, 0, 0xFFFFFFFFu, u"ABABAB", 1, 1, 1, 0);
    font->DrawImmediate(u"ABAB", 1, 1, 1);
    font->DrawImmediate(u"AB", 1, 1, 1);
  }
  EXPECT_EQ(lines("Out of PlatformScreenFont vertices\n"), 1u);
  EXPECT_EQ(lines("Out of PlatformScreenFont immediate vertices\n"), 1u);
  font->BeginFrame(0.016f);
  font->DrawText(0, 0, 0xFFFFFFFFu, u"A", 1, 1, 1, 0);
  font->BeginFrame(0.016f);
  font->DrawText(0, 0, 0xFFFFFFFFu, u"ABABAB", 1, 1, 1, 0);
  font->DrawImmediate(u"ABABAB", 1, 1, 1);
  EXPECT_EQ(lines("Out of PlatformScreenFont vertices\n"), 2u);
  EXPECT_EQ(lines("Out of PlatformScreenFont immediate vertices\n"), 2u);
}

TEST_F(ScreenFont, EmptyTextLocksAndUnlocksButDrawsNothing) {
  auto font = Load();
  m_Device->ClearCalls();
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, u"", 1, 1, 1, 0), 0u);
  EXPECT_EQ(font->GetVertexCount(), 0u);
  EXPECT_EQ(m_Device->Count("UploadBuffer"), 1u);  // the unlock sends the buffer
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, nullptr, 1, 1, 1, 0), 1u);
  // Nothing collected: Flush draws nothing.
  m_Device->ClearCalls();
  EXPECT_EQ(font->Flush(), 0u);
  EXPECT_FALSE(m_Device->Saw("Draw "));
}

TEST_F(ScreenFont, FlushDrawsTheFramesVerticesInOneCall) {
  auto font = Load();
  font->DrawText(0, 0, 0xFFFFFFFFu, u"AB", 1, 1, 1, 0);
  font->DrawText(0, 0.5f, 0xFFFFFFFFu, u"A", 1, 1, 1, 0);
  m_Device->ClearCalls();
  EXPECT_EQ(font->Flush(), 0u);
  EXPECT_EQ(Renderer()->GetCurrentShader(), 3u);
  EXPECT_TRUE(m_Device->Saw("Draw 6"));  // 18 vertices, 6 triangles
}

TEST_F(ScreenFont, LostDeviceSkipsTheText) {
  auto font = Load();
  m_Device->statuses = {DeviceStatus::Lost};
  EXPECT_FALSE(Renderer()->StartFrame());
  ASSERT_TRUE(Renderer()->IsDeviceLost());
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, u"AB", 1, 1, 1, 0), 0u);
  EXPECT_EQ(font->GetVertexCount(), 0u);
}

TEST_F(ScreenFont, ImmediateTextIsLaidOutFromTheOriginAndDrawnTranslated) {
  auto font = Load(600, 12);
  EXPECT_EQ(font->FlushImmediate(0, 0, 0, 0xFFFFFFFFu, Renderer()->GetScreenMatrix()), 1u);  // nothing yet
  EXPECT_EQ(font->DrawImmediate(u"AB", 1, 1, 2), 0u);
  ASSERT_EQ(font->GetImmediateCount(), 12u);
  auto v = Read<Vertex20>(font->GetImmediateBuffer(), 12);
  EXPECT_FLOAT_EQ(v[0].x, (-21 + 2) * kTexel);  // centred on 0: starts at -42 / 2
  EXPECT_FLOAT_EQ(v[0].y, 0);
  EXPECT_FLOAT_EQ(v[0].z, -960000);
  // Past the immediate capacity each glyph logs and adds nothing.
  {
    LogCapture log;
    font->DrawImmediate(u"A", 1, 1, 1);
    EXPECT_EQ(font->GetImmediateCount(), 12u);
    EXPECT_TRUE(log.Contains("immediate vertices"));
  }
  m_Device->ClearCalls();
  Matrix projection;
  EXPECT_EQ(font->FlushImmediate(0.5f, 0.25f, -900, 0xFFFFFFFFu, &projection), 0u);
  EXPECT_EQ(Renderer()->GetCurrentShader(), 4u);
  EXPECT_TRUE(m_Device->Saw("Draw 4"));
  EXPECT_EQ(font->GetImmediateCount(), 0u);
  // A font made without an immediate buffer has no immediate drawing.
  auto plain = Load(600, 0);
  EXPECT_EQ(plain->DrawImmediate(u"A", 1, 1, 1), 1u);
  EXPECT_EQ(plain->FlushImmediate(0, 0, 0, 0xFFFFFFFFu, &projection), 1u);
}

// Files whose counts do not fit the file: refused whole, the font left without metrics.
TEST_F(ScreenFont, DamagedMetricsAreRefused) {
  const std::vector<u8> good = SmallScreenAbc();
  const u32 n = 0xE9;
  auto withU32 = [&](u32 offset, u32 value) {
    std::vector<u8> b = good;
    FontFormat::WriteU32BE(b.data() + offset, value);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } cases[] = {
      {"header cut short", std::vector<u8>(good.begin(), good.begin() + 12)},
      {"map past the end", withU32(FontFormat::kScreenMapSize, 0x8000)},
      {"map size that would wrap", withU32(FontFormat::kScreenMapSize, 0xFFFFFFFFu)},
      {"glyph count past the end", withU32(u32(FontFormat::ScreenCountOffset(n)), 100)},
      {"glyph count that would wrap", withU32(u32(FontFormat::ScreenCountOffset(n)), 0x10000001u)},
      {"records cut short", std::vector<u8>(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    WriteBytes("Fonts/Damaged.abc", c.bytes);
    PlatformScreenFont font(Renderer());
    LogCapture log;
    EXPECT_EQ(font.Load("Damaged", 60, 0, 48), 1u) << c.what;
    EXPECT_FALSE(font.HasMetrics()) << c.what;
    EXPECT_TRUE(log.Contains("Font file Fonts\\Damaged.abc is damaged\n")) << c.what;
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFFu, u"AB", 1, 1, 1, 0), 1u);
  }
  // The same file, whole, loads.
  WriteBytes("Fonts/Damaged.abc", good);
  PlatformScreenFont font(Renderer());
  EXPECT_EQ(font.Load("Damaged", 60, 0, 48), 0u);
}

TEST_F(ScreenFont, MissingFilesAreReported) {
  LogCapture log;
  PlatformScreenFont font(Renderer());
  EXPECT_EQ(font.Load("Nowhere", 60, 0, 48), 1u);
  EXPECT_TRUE(log.Contains("Font file Fonts\\Nowhere.abc not found!\n"));
  // Metrics without a texture: the font loads and draws untextured quads.
  WriteBytes("Fonts/Bare.abc", SmallScreenAbc());
  PlatformScreenFont bare(Renderer());
  EXPECT_EQ(bare.Load("Bare", 60, 0, 48), 0u);
  EXPECT_EQ(bare.GetTexture(), nullptr);
  EXPECT_EQ(bare.DrawText(0, 0, 0xFFFFFFFFu, u"A", 1, 1, 1, 0), 0u);
  EXPECT_EQ(bare.GetVertexCount(), 6u);
}

// ---- the manager ----

class ScreenFontManager : public FontDataTest {
 protected:
  void SetUp() override {
    FontDataTest::SetUp();
    m_Mgr = std::unique_ptr<ScreenFontMgr>(new ScreenFontMgr(Renderer()));
    ASSERT_EQ(m_Mgr->CreateFont(0, "Small", 20000, 60, 48), 0u);
    m_SavedLanguage = LanguageIndex;
  }
  void TearDown() override {
    LanguageIndex = m_SavedLanguage;
    m_Mgr.reset();
    FontDataTest::TearDown();
  }
  std::vector<Vertex24> Drawn() {
    PlatformScreenFont* f = m_Mgr->GetFont(0);
    return Read<Vertex24>(f->GetVertexBuffer(f->GetCurrentBuffer()), f->GetVertexCount());
  }
  std::unique_ptr<ScreenFontMgr> m_Mgr;
  u32 m_SavedLanguage = 0;
};

TEST_F(ScreenFontManager, AsianLanguagesDrawRaisedByTheirOffset) {
  const f32 expected[kLanguageCount] = {0, 0, 0, 0, 0, 0, 0.03f, 0.03f, 0.06f, 0.08f};  // at sy 2
  for (u32 language = 0; language < kLanguageCount; ++language) {
    LanguageIndex = language;
    m_Mgr->Update(0);
    m_Mgr->DrawFontText(0, 0.1f, 1, 2, 0, 0xFFFFFFFFu, u"A", 1, 0);
    auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0].y, 0.1f + expected[language], 1e-6) << language;
  }
}

TEST_F(ScreenFontManager, FittingShrinksOnlyLinesWiderThanTheMaximum) {
  // "AB" is 42 texels wide at scale 1.
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, u"AB", 1, 42 * kTexel, true), 1);
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, u"AB", 1, 84 * kTexel, true), 1);
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, u"AB", 1, 21 * kTexel, true), 0.5f);
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, u"AB", 2, 21 * kTexel, true), 0.5f);
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, "AB", 1, 21 * kTexel, true), 0.5f);
  // All lines or the first only: "A\nBBBB" is 72 wide in all, 24 on its first line.
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, u"A\nBBBB", 1, 36 * kTexel, false), 0.5f);
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, u"A\nBBBB", 1, 36 * kTexel, true), 1);
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(0, static_cast<const char16_t*>(nullptr), 3, 0.1f, true), 3);

  // DrawFontTextFit measures the first line at (sx, sy) and draws at the shrunk sx.
  m_Mgr->DrawFontTextFit(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"BB", 1, 0, 18 * kTexel);
  m_Mgr->DrawFontTextFit(0, 0.5f, 1, 1, 0, 0xFFFFFFFFu, u"BB", 1, 0, 1.0f);
  m_Mgr->DrawFontTextFit(0, 0.7f, 1, 1, 0, 0xFFFFFFFFu, "BB", 1, 0, 18 * kTexel);
  auto v = Drawn();
  ASSERT_EQ(v.size(), 36u);
  EXPECT_FLOAT_EQ(v[2].x - v[0].x, 8 * kTexel);   // half of 16
  EXPECT_FLOAT_EQ(v[14].x - v[12].x, 16 * kTexel); // wide enough: unchanged
  EXPECT_FLOAT_EQ(v[26].x - v[24].x, 8 * kTexel);
}

TEST_F(ScreenFontManager, TextExtentOfTwoLines) {
  f32 w = 0, h = 0;
  EXPECT_EQ(m_Mgr->GetTextExtent(0, u"A\nBB", &w, &h, 1, 1, true), 0u);
  EXPECT_FLOAT_EQ(w, 24 * kTexel);
  EXPECT_FLOAT_EQ(h, 40 * kTexel);
  EXPECT_EQ(m_Mgr->GetTextExtent(0, u"A\nBB", &w, &h, 1, 1, false), 0u);
  EXPECT_FLOAT_EQ(w, 36 * kTexel);
  EXPECT_FLOAT_EQ(h, 80 * kTexel);
  // Drawing advances a line by the same height.
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"A\nBB", 1, 0);
  EXPECT_FLOAT_EQ(Drawn()[6].y, -40 * kTexel);
}

TEST_F(ScreenFontManager, EightBitTextIsWidenedByteForByteAndCutAt1999) {
  // 0xE9 is a glyph of its own (not the unit 0xFFE9 a signed widening would give).
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, "\xE9", 1, 0);
  EXPECT_EQ(Drawn().size(), 6u);
  m_Mgr->Update(0);
  const std::string longText(2500, 'A');
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, longText.c_str(), 1, 0);
  EXPECT_EQ(Drawn().size(), 1999u * 6);
  m_Mgr->Update(0);
  m_Mgr->DrawFontTextFit(0, 0, 1, 1, 0, 0xFFFFFFFFu, longText.c_str(), 1, 0, 100.0f);
  EXPECT_EQ(Drawn().size(), 1999u * 6);
  char16_t wide[4];
  EXPECT_EQ(WidenText(wide, "\x80\xFFxyz", 4), 3u);
  EXPECT_EQ(wide[0], u'\x80');
  EXPECT_EQ(wide[1], u'\xFF');
  EXPECT_EQ(wide[3], 0);
}

TEST_F(ScreenFontManager, NullTextsAndInvalidFontsAreLoggedAndDrawNothing) {
  LogCapture log;
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, static_cast<const char16_t*>(nullptr), 1, 0);
  EXPECT_TRUE(log.Contains("ScreenFontMgr::DrawFontText(): NULL string\n"));
  for (i32 id : {1, 2, -1}) {
    m_Mgr->DrawFontText(0, 0, 1, 1, id, 0xFFFFFFFFu, u"A", 1, 0);
    m_Mgr->DrawFontText(0, 0, 1, 1, id, 0xFFFFFFFFu, "A", 1, 0);
  }
  EXPECT_TRUE(log.Contains("ScreenFontMgr::DrawFontText(): Invalid Font\n"));
  f32 w = 0, h = 0;
  EXPECT_EQ(m_Mgr->GetTextExtent(7, u"A", &w, &h, 1, 1, true), 1u);
  EXPECT_TRUE(log.Contains("ScreenFontMgr::GetTextExtent(); tried to access an invalid font. id = 7\n"));
  EXPECT_FLOAT_EQ(m_Mgr->GetFitScale(7, u"A", 1.5f, 0.0001f, true), 1.5f);
  EXPECT_EQ(m_Mgr->CreateFont(2, "Small", 60, 0, 48), 1u);
  EXPECT_EQ(m_Mgr->GetFont(2), nullptr);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(ScreenFontManager, RecreatingAFontReplacesIt) {
  LogCapture log;
  PlatformScreenFont* before = m_Mgr->GetFont(0);
  EXPECT_EQ(m_Mgr->CreateFont(0, "Missing", 60, 0, 48), 1u);
  EXPECT_TRUE(log.Contains("Creating a font with id 0, but there is already a font with that id.\n"));
  // The slot keeps the new font without metrics, which draws nothing.
  ASSERT_NE(m_Mgr->GetFont(0), nullptr);
  EXPECT_FALSE(m_Mgr->GetFont(0)->HasMetrics());
  (void)before;
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"A", 1, 0);
  EXPECT_EQ(m_Mgr->GetFont(0)->GetVertexCount(), 0u);
}

TEST_F(ScreenFontManager, UpdateSwapsAndRenderDrawsBothFonts) {
  ASSERT_EQ(m_Mgr->CreateFont(1, "Small", 800, 0, 32), 0u);
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"A", 1, 0);
  m_Mgr->DrawFontText(0, 0, 1, 1, 1, 0xFFFFFFFFu, u"AB", 1, 0);
  m_Device->ClearCalls();
  EXPECT_EQ(m_Mgr->Render(), 0u);
  EXPECT_EQ(m_Device->Count("Draw "), 2u);
  EXPECT_TRUE(m_Device->Saw("Draw 2"));
  EXPECT_TRUE(m_Device->Saw("Draw 4"));
  EXPECT_EQ(m_Mgr->Update(0.016f), 0u);
  m_Device->ClearCalls();
  m_Mgr->Render();
  EXPECT_FALSE(m_Device->Saw("Draw "));
}

TEST_F(FontDataTest, ScreenFontNodeOwnsTheManager) {
  auto* node = new ScreenFontMgrNode(Renderer());
  ASSERT_TRUE(node->HasService());
  EXPECT_EQ(g_ScreenFontMgr, node->Manager());
  ASSERT_EQ(g_ScreenFontMgr->CreateFont(0, "Small", 60, 0, 48), 0u);
  g_ScreenFontMgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"A", 1, 0);
  m_Device->ClearCalls();
  EXPECT_EQ(node->Render(0, 0), 0);
  EXPECT_TRUE(m_Device->Saw("Draw 2"));
  EXPECT_EQ(node->Update(0.016f), 0);
  EXPECT_EQ(g_ScreenFontMgr->GetFont(0)->GetVertexCount(), 0u);
  delete node;
  EXPECT_EQ(g_ScreenFontMgr, nullptr);
}

TEST(ScreenFontChoices, StartUpFontsByLanguage) {
  struct Case {
    u32 language;
    const char* interface;
    u32 immediate, size;
    const char* subtitles;
    u32 subtitleSize;
  } cases[] = {
      {0, "VoskStrings_EFIGSP", 512, 48, "VodaraZuzuSubTitles_EFIGSP", 32},
      {5, "VoskStrings_EFIGSP", 512, 48, "VodaraZuzuSubTitles_EFIGSP", 32},
      {6, "VoskStrings_Japanese", 256, 32, "VodaraZuzuSubTitles_Japanese", 32},
      {7, "VoskStrings_Korean", 256, 32, "VodaraZuzuSubTitles_Korean", 32},
      {8, "VoskStrings_TradChinese", 256, 24, "VodaraZuzuSubTitles_TradChinese", 24},
      {9, "VoskStrings_SimpChinese", 256, 24, "VodaraZuzuSubTitles_SimpChinese", 24},
  };
  for (const Case& c : cases) {
    const ScreenFontChoice a = ScreenFontForLanguage(c.language, 0), b = ScreenFontForLanguage(c.language, 1);
    EXPECT_STREQ(a.name, c.interface);
    EXPECT_EQ(a.vertexCapacity, 4096u);
    EXPECT_EQ(a.immediateCapacity, c.immediate);
    EXPECT_EQ(a.pixelSize, c.size);
    EXPECT_STREQ(b.name, c.subtitles);
    EXPECT_EQ(b.vertexCapacity, 800u);
    EXPECT_EQ(b.immediateCapacity, 0u);
    EXPECT_EQ(b.pixelSize, c.subtitleSize);
  }
}

}  // namespace
