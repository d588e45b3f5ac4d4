// Vector fonts: loading the texture from the animation file and the metrics with their checks,
// measuring, layout of the title quads, and the manager's fitting and error paths, on the small
// hand-made font.
#include <gtest/gtest.h>

#include <string>

#include "AnimWriter.h"
#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/Platform/PlatformFlashFont.h"
#include "FontTestSupport.h"
#include "Nodes/FlashFontMgrNode.h"

using namespace fonttest;

namespace {

// Loads fonts from files written by the test, draws text and reads the vertices back from the
// font's current buffer. Each drawn glyph is one quad of six vertices, and BeginFrame sets the
// count back to zero. The expected numbers rest on the advances of the small font at scale 1: 26
// texels for 'A', 20 for 'B', 10 for a space and 44 for a line. The manager tests go through
// FlashFontMgr, which finds a font by id, reverses the colour and ties drawing to Render and
// Update.
class FlashFont : public FontDataTest {
 protected:
  // The default capacity of 300 vertices is room for 50 glyphs. A failed load is reported but the
  // font is still returned, so the test goes on with it.
  std::unique_ptr<PlatformFlashFont> Load(u32 capacity = 300) {
    auto font = std::unique_ptr<PlatformFlashFont>(new PlatformFlashFont(Renderer()));
    EXPECT_EQ(font->Load("SmallTitle", capacity, 0), 0u);
    return font;
  }
  // An animation file with `count` small images.
  void WriteImages(const std::string& name, u32 count) {
    datagen::AnimFileDesc desc;
    for (u32 i = 0; i < count; ++i) {
      datagen::AnimImageDesc image;
      image.id = u16(i + 1);
      image.width = image.height = 2;
      image.data = WhitePixels(2, 2);
      desc.images.push_back(image);
    }
    std::vector<u8> inflated;
    // ASSERT_TRUE leaves only this helper, not the test that called it, so a failure here does not
    // stop the caller.
    ASSERT_TRUE(datagen::BuildAnimData(desc, &inflated));
    WriteBytes("AnimFiles/" + name + ".baf", datagen::PackAnimFile(inflated));
  }
};

TEST_F(FlashFont, LoadsTheImageAndTheMetrics) {
  auto font = Load();
  EXPECT_TRUE(font->HasMetrics());
  ASSERT_NE(font->GetTexture(), nullptr);
  EXPECT_FLOAT_EQ(font->GetLineHeight(), 44);  // stored negated
  EXPECT_FLOAT_EQ(font->GetTextureWidth(), 128);
  EXPECT_FLOAT_EQ(font->GetTextureHeight(), 64);
  // 'C' is the last code the map covers, which makes 'D' the first one beyond it. The two null
  // results below thus come from different checks: 'C' has a map entry with no record behind it,
  // and 'D' has no entry.
  EXPECT_EQ(font->GetMapSize(), u32('C'));
  EXPECT_EQ(font->GetGlyphCount(), 6u);  // record 0 and five glyphs
  ASSERT_NE(font->FindGlyph(u'B'), nullptr);
  EXPECT_EQ(font->FindGlyph(u'B')->x0, 32);
  EXPECT_EQ(font->FindGlyph(u'C'), nullptr);  // mapped past the records
  EXPECT_EQ(font->FindGlyph(u'D'), nullptr);  // above the map
}

// The advance is the cell width plus six: 'A' has a 20 texel cell and advances 26, 'B' has 14 and
// advances 20. "A B" is therefore 26 + 10 + 20 = 56. With several lines the width is that of the
// widest one, so "A\nBB" gives 40, and the height is 44 for each line. Empty text still has the
// height of one line.
TEST_F(FlashFont, MeasuresCellWidthsPlusSixAndLineHeight) {
  auto font = Load();
  struct Case {
    const char16_t* text;
    bool firstLineOnly;
    f32 width, height;  // texels at scale 1
  } cases[] = {
      {u"AB", false, 46, 44},
      {u"A B", false, 56, 44},
      {u"", false, 0, 44},
      {u"A\nBB", false, 40, 88},
      {u"A\nBB", true, 26, 44},
      {u"ACD\u4E00A", false, 52, 44},  // none of C, D and U+4E00 counts
  };
  for (const Case& c : cases) {
    f32 w = -1, h = -1;
    EXPECT_EQ(font->MeasureText(c.text, &w, &h, 1, 1, c.firstLineOnly), 0u);
    EXPECT_FLOAT_EQ(w, c.width * kTexel);
    EXPECT_FLOAT_EQ(h, c.height * kTexel);
  }
  f32 w = 0, h = 0;
  // Only the part before the ':' counts: 46 texels at a horizontal scale of 2 make 92.
  EXPECT_EQ(font->MeasureTextUntil(u':', u"AB:A", &w, &h, 2, 1, true), 0u);
  EXPECT_FLOAT_EQ(w, 92 * kTexel);
  // The newline comes before the ':', so the search fails and returns 1. The width is still filled
  // in with the 46 texels passed on the way.
  EXPECT_EQ(font->MeasureTextUntil(u':', u"AB\n:A", &w, &h, 1, 1, true), 1u);
  EXPECT_FLOAT_EQ(w, 46 * kTexel);
  EXPECT_EQ(font->MeasureText(nullptr, &w, &h, 1, 1, false), 1u);
}

TEST_F(FlashFont, QuadsSpanTheAdvanceWithTheirMargins) {
  auto font = Load();
  ASSERT_EQ(font->DrawText(0.5f, 0.25f, 0xAABBCCDDu, u"A B", 1, 1, 1, -7000), 0u);
  // Two quads for three characters: the space moves the pen but draws nothing.
  ASSERT_EQ(font->GetVertexCount(), 12u);
  auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), 12);
  // The y given to DrawText is the bottom edge of the line, and y grows upwards.
  const f32 left = 0.5f, right = 0.5f + 26 * kTexel, bottom = 0.25f, top = 0.25f + 44 * kTexel;
  // Two triangles that share the diagonal from bottom left to top right, so those two corners
  // appear twice.
  const f32 xs[6] = {left, left, right, right, right, left};
  const f32 ys[6] = {bottom, top, top, top, bottom, bottom};
  // u from (x0 - 3) to (x1 + 3), v from (y0 - 2) at the top to (y1 + 2) at the bottom.
  const f32 us[6] = {0, 0, 26.0f / 128, 26.0f / 128, 26.0f / 128, 0};
  // v runs against y: 0 is the top of the quad and 44/64 the bottom.
  const f32 vs[6] = {44.0f / 64, 0, 0, 0, 44.0f / 64, 44.0f / 64};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, xs[i]);
    EXPECT_FLOAT_EQ(v[i].y, ys[i]);
    EXPECT_FLOAT_EQ(v[i].z, -7000);
    EXPECT_FLOAT_EQ(v[i].u, us[i]);
    EXPECT_FLOAT_EQ(v[i].v, vs[i]);
    EXPECT_EQ(v[i].colour, 0xAABBCCDDu);  // as given: the manager reverses it
  }
  // The 'B' quad starts 26 + 10 texels after x.
  EXPECT_FLOAT_EQ(v[6].x, 0.5f + 36 * kTexel);  // after the space's 10
  // The cell of 'B' begins at texel 32, and the margin of 3 moves the left edge to 29.
  EXPECT_FLOAT_EQ(v[6].u, 29.0f / 128);
}

// The start of a line is x minus a part of that line's own width: the whole width for 0, half of
// it for 2, and the width before the ':' for 3. For "BB" these are 40 and 20 texels. Alignment 1
// starts at x, and the unknown value -4 behaves like it.
TEST_F(FlashFont, LinesAlignByTheirOwnWidths) {
  struct Case {
    i32 alignment;
    const char16_t* text;
    // Index of the first vertex of the second line, at six for each glyph before it: 6 after "A",
    // 18 after "A:B", where the colon has a glyph as well.
    u32 secondLineVertex;
    f32 firstStart, secondStart;  // texels from x
  } cases[] = {
      {0, u"A\nBB", 6, -26, -40},
      {1, u"A\nBB", 6, 0, 0},
      {2, u"A\nBB", 6, -13, -20},
      {3, u"A:B\nBB:A", 18, -26, -40},
      {-4, u"A\nBB", 6, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh font for each case keeps the indices counted from zero.
    auto font = Load();
    font->DrawText(0.1f, 0, 0xFFFFFFFFu, c.text, 1, 1, c.alignment, 0);
    auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), font->GetVertexCount());
    ASSERT_GT(v.size(), c.secondLineVertex);
    EXPECT_FLOAT_EQ(v[0].x, 0.1f + c.firstStart * kTexel) << c.alignment;
    EXPECT_FLOAT_EQ(v[c.secondLineVertex].x, 0.1f + c.secondStart * kTexel) << c.alignment;
    EXPECT_FLOAT_EQ(v[c.secondLineVertex].y, -44 * kTexel);
  }
  // The colons stand one under another, at x.
  auto font = Load();
  font->DrawText(0.1f, 0, 0xFFFFFFFFu, u"A:B\nBB:A", 1, 1, 3, 0);
  auto v = Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), font->GetVertexCount());
  // Vertex 6 opens the second glyph, the first line's colon. Three glyphs of line one and two of
  // line two come before the other colon, which gives 5 * 6 = 30.
  EXPECT_FLOAT_EQ(v[6].x, 0.1f);
  EXPECT_FLOAT_EQ(v[30].x, 0.1f);
}

TEST_F(FlashFont, FullBufferAndEmptyText) {
  // Twelve vertices hold two glyphs, so "ABAB" runs out after its first half. The glyphs that fit
  // are kept.
  auto font = Load(12);
  {
    LogCapture log;
    font->DrawText(0, 0, 0xFFFFFFFFu, u"ABAB", 1, 1, 1, 0);
    EXPECT_EQ(font->GetVertexCount(), 12u);
    EXPECT_TRUE(log.Contains("Out of PlatformFlashFont vertices\n"));
    // Said once while the shortage lasts, not once a glyph or a frame.
    font->DrawText(0, 0, 0xFFFFFFFFu, u"ABAB", 1, 1, 1, 0);
    font->BeginFrame(0);
    font->DrawText(0, 0, 0xFFFFFFFFu, u"ABABAB", 1, 1, 1, 0);
    // Three draws overflowed, one of them after BeginFrame had emptied the buffer, so starting a
    // frame alone does not rearm the message.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // Empties the buffer so that the counts below start at zero.
  font->BeginFrame(0);
  m_Device->ClearCalls();
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, u"", 1, 1, 1, 0), 0u);
  EXPECT_EQ(m_Device->Count("UploadBuffer"), 1u);  // locked and unlocked all the same
  EXPECT_EQ(font->GetVertexCount(), 0u);
  // Null text is an error, unlike the empty string above, which succeeds.
  EXPECT_EQ(font->DrawText(0, 0, 0xFFFFFFFFu, nullptr, 1, 1, 1, 0), 1u);
  // Glyphless characters neither draw nor advance.
  font->DrawText(0, 0, 0xFFFFFFFFu, u"CD\u4E00A", 1, 1, 1, 0);
  ASSERT_EQ(font->GetVertexCount(), 6u);
  EXPECT_FLOAT_EQ(Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), 6)[0].x, 0);
}

// Each block uses its own font, so nothing left by one failed load can affect the next.
TEST_F(FlashFont, LoadFailures) {
  {
    PlatformFlashFont font(nullptr);
    EXPECT_NE(font.Load("SmallTitle", 300, 0), 0u);  // no renderer
  }
  {
    PlatformFlashFont font(Renderer());
    EXPECT_NE(font.Load("Nowhere", 300, 0), 0u);
    EXPECT_FALSE(font.HasMetrics());
  }
  {
    WriteImages("TwoImages", 2);
    // The metrics are good here, so the image count is the only reason for the load to fail.
    WriteBytes("Fonts/TwoImages.abc", SmallFlashAbc());
    LogCapture log;
    PlatformFlashFont font(Renderer());
    EXPECT_NE(font.Load("TwoImages", 300, 0), 0u);
    EXPECT_TRUE(log.Contains("FlashFont file has incorrect number of textures 2\n"));
    // Drawing with a font that failed to load must return an error and not touch missing data.
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFFu, u"A", 1, 1, 1, 0), 1u);
  }
  {
    // A stream that does not end where the file does.
    std::vector<u8> baf;
    ASSERT_TRUE(datagen::BuildFontAnimFile(4, 4, WhitePixels(4, 4), &baf));
    baf.resize(baf.size() - 6);
    WriteBytes("AnimFiles/Cut.baf", baf);
    WriteBytes("Fonts/Cut.abc", SmallFlashAbc());
    PlatformFlashFont font(Renderer());
    EXPECT_NE(font.Load("Cut", 300, 0), 0u);
  }
  {
    // The texture without metrics: a half-made font that draws nothing.
    std::vector<u8> baf;
    ASSERT_TRUE(datagen::BuildFontAnimFile(4, 4, WhitePixels(4, 4), &baf));
    WriteBytes("AnimFiles/NoMetrics.baf", baf);
    PlatformFlashFont font(Renderer());
    // Only the animation file was written. The texture is loaded before the metrics are found
    // missing, and it stays with the font after the failure.
    EXPECT_NE(font.Load("NoMetrics", 300, 0), 0u);
    EXPECT_NE(font.GetTexture(), nullptr);
    EXPECT_EQ(font.DrawText(0, 0, 0xFFFFFFFFu, u"A", 1, 1, 1, 0), 1u);
  }
}

TEST_F(FlashFont, DamagedMetricsAreRefused) {
  std::vector<u8> baf;
  ASSERT_TRUE(datagen::BuildFontAnimFile(4, 4, WhitePixels(4, 4), &baf));
  // The animation file is sound, so each failure below can only come from the metrics.
  WriteBytes("AnimFiles/Damaged.baf", baf);
  const std::vector<u8> good = SmallFlashAbc();
  // The highest mapped code. The glyph count follows the map, so its offset depends on this value.
  const u32 n = 'C';
  // Returns a copy of the good metrics with one big-endian field replaced, 32 bits if wide and 16
  // otherwise, so every patched case has a single fault.
  auto with = [&](u32 offset, u32 value, bool wide) {
    std::vector<u8> b = good;
    if (wide) FontFormat::WriteU32BE(b.data() + offset, value);
    else FontFormat::WriteU16BE(b.data() + offset, u16(value));
    return b;
  };
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } cases[] = {
      {"header cut short", std::vector<u8>(good.begin(), good.begin() + 60)},
      {"map past the end", with(FontFormat::kFlashMapSize, 0xFFFF, false)},
      {"glyph count past the end", with(u32(FontFormat::FlashCountOffset(n)), 7, true)},
      {"glyph count that would wrap", with(u32(FontFormat::FlashCountOffset(n)), 0x20000001u, true)},
      {"records cut short", std::vector<u8>(good.begin(), good.end() - 2)},
      {"no texture width", with(FontFormat::kFlashTextureWidth, 0, true)},
  };
  for (const Case& c : cases) {
    // The same file is overwritten in each pass, so a font must read it anew and not reuse earlier
    // contents.
    WriteBytes("Fonts/Damaged.abc", c.bytes);
    LogCapture log;
    PlatformFlashFont font(Renderer());
    EXPECT_NE(font.Load("Damaged", 300, 0), 0u) << c.what;
    EXPECT_FALSE(font.HasMetrics()) << c.what;
    EXPECT_TRUE(log.Contains("Font file Fonts\\Damaged.abc is damaged\n")) << c.what;
  }
}

// ---- the manager ----

class FlashFontManager : public FontDataTest {
 protected:
  void SetUp() override {
    // The base class goes first because the manager needs its renderer.
    FontDataTest::SetUp();
    m_Mgr = std::unique_ptr<FlashFontMgr>(new FlashFontMgr(Renderer()));
    ASSERT_EQ(m_Mgr->CreateFont(0, "SmallTitle", 300, 0), 0u);
  }
  void TearDown() override {
    // The manager is released while the renderer it was given still exists; the base TearDown must
    // come second.
    m_Mgr.reset();
    FontDataTest::TearDown();
  }
  std::unique_ptr<FlashFontMgr> m_Mgr;
};

// The result is the largest scale, up to the one passed in, at which the text fits. A width equal
// to the limit still fits, so 46 in 46 keeps scale 1.
TEST_F(FlashFontManager, FitScaleKeepsNarrowTextAndHalvesTwiceTooWide) {
  // "AB" is 46 texels wide at scale 1.
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, u"AB", 1, 46 * kTexel, false), 1);
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, u"AB", 1, 1.0f, false), 1);
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, u"AB", 1, 23 * kTexel, false), 0.5f);
  // At scale 2 the text is 92 wide, and 2 * 23 / 92 is again 0.5: once the text has to shrink, the
  // starting scale no longer matters.
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, u"AB", 2, 23 * kTexel, false), 0.5f);
  // All lines, or the first only ("A\nBBBB" is 26 then 80 wide).
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, u"A\nBBBB", 1, 40 * kTexel, false), 0.5f);
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, u"A\nBBBB", 1, 40 * kTexel, true), 1);
  // Without text there is nothing to fit, so the scale comes back unchanged even for a tiny limit.
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(0, nullptr, 1.25f, 0.001f, false), 1.25f);
}

TEST_F(FlashFontManager, DrawsWithTheColourReversedAndReportsErrors) {
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0x11223344u, u"A", 1, 0);
  PlatformFlashFont* font = m_Mgr->GetFont(0);
  ASSERT_EQ(font->GetVertexCount(), 6u);
  // The four bytes are swapped end for end, 0x11223344 to 0x44332211. The font itself stores a
  // colour as given.
  EXPECT_EQ(Read<Vertex24>(font->GetVertexBuffer(font->GetCurrentBuffer()), 1)[0].colour, 0x44332211u);

  LogCapture log;
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, nullptr, 1, 0);
  EXPECT_TRUE(log.Contains("FlashFontMgr::DrawFontText(): NULL string\n"));
  m_Mgr->DrawFontText(0, 0, 1, 1, 1, 0xFFFFFFFFu, u"A", 1, 0);
  EXPECT_TRUE(log.Contains("FlashFontMgr::DrawFontText(): Invalid Font\n"));
  // An unknown id also returns the scale unchanged, so a caller can go on using the result.
  EXPECT_FLOAT_EQ(m_Mgr->GetTextExtent(3, u"AB", 0.75f, 0.0001f, false), 0.75f);
  EXPECT_TRUE(log.Contains("FlashFontMgr::GetTextExtent(); tried to access an invalid font. id = 3\n"));
  EXPECT_EQ(m_Mgr->CreateFont(1, "SmallTitle", 300, 0), 1u);
  // Still the six vertices of the first "A": none of the failed calls added any.
  EXPECT_EQ(font->GetVertexCount(), 6u);

  // Using an id twice is logged but returns 0 like a success. The font pointer from above is not
  // used after this call.
  EXPECT_EQ(m_Mgr->CreateFont(0, "SmallTitle", 300, 0), 0u);
  EXPECT_TRUE(log.Contains("Creating a font with id 0, but there is already a font with that id.\n"));
}

TEST_F(FlashFontManager, RenderDrawsTheFrameAndUpdateStartsAnother) {
  m_Mgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"AB", 2, 0);
  m_Device->ClearCalls();
  EXPECT_EQ(m_Mgr->Render(), 0u);
  EXPECT_EQ(Renderer()->GetCurrentShader(), 1u);
  // Two glyphs are twelve vertices, or four triangles; the device counts triangles.
  EXPECT_TRUE(m_Device->Saw("Draw 4"));
  EXPECT_EQ(m_Mgr->Update(0.016f), 0u);
  m_Device->ClearCalls();
  m_Mgr->Render();
  // Update has started a new frame with an empty buffer, so Render issues no draw at all.
  EXPECT_FALSE(m_Device->Saw("Draw "));
}

TEST_F(FontDataTest, FlashFontNodeOwnsTheManager) {
  // Created with new because the last check needs the node gone: its manager is published in
  // g_FlashFontMgr and deleting the node must clear that pointer.
  auto* node = new FlashFontMgrNode(Renderer());
  ASSERT_TRUE(node->HasService());
  EXPECT_EQ(g_FlashFontMgr, node->Manager());
  ASSERT_EQ(g_FlashFontMgr->CreateFont(0, "SmallTitle", 300, 0), 0u);
  g_FlashFontMgr->DrawFontText(0, 0, 1, 1, 0, 0xFFFFFFFFu, u"A", 1, 0);
  m_Device->ClearCalls();
  EXPECT_EQ(node->Render(0, 0), 0);
  EXPECT_TRUE(m_Device->Saw("Draw 2"));
  EXPECT_EQ(node->Update(0.016f), 0);
  // Updating the node reaches the manager and empties the font's buffer for the next frame.
  EXPECT_EQ(g_FlashFontMgr->GetFont(0)->GetVertexCount(), 0u);
  delete node;
  EXPECT_EQ(g_FlashFontMgr, nullptr);
}

TEST(FlashFontChoices, StartUpFontByLanguage) {
  // Indexed by language number: 0 to 5 share one font, and 6 to 9 have their own. If
  // kLanguageCount grew, the new entries would be null and the comparison would fail until a name
  // is added.
  const char* names[kLanguageCount] = {"CWKFont3_48", "CWKFont3_48", "CWKFont3_48", "CWKFont3_48", "CWKFont3_48",
                                       "CWKFont3_48", "CWKFont3_48_Japanese", "CWKFont3_48_Korean",
                                       "CWKFont3_48_TradChinese", "CWKFont3_48_SimpChinese"};
  for (u32 language = 0; language < kLanguageCount; ++language) {
    const FlashFontChoice c = FlashFontForLanguage(language);
    EXPECT_STREQ(c.name, names[language]);
    EXPECT_EQ(c.vertexCapacity, 300u);
    EXPECT_EQ(c.immediateCapacity, 0u);
  }
}

}  // namespace
