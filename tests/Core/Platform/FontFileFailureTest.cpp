// Font files that are missing, empty, unreadable or damaged in ways their sizes do not show: each
// leaves a log line that names the file and says what is wrong with it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Core/Platform/FontFormat.h"
#include "Core/Platform/PlatformFlashFont.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "FontTestSupport.h"
#include "FontsWriter.h"

using namespace fonttest;

namespace {
namespace F = FontFormat;

// The small screen font with one glyph moved, so that the damage is in a record, not in a size.
std::vector<u8> ScreenAbcWithA(u16 x1, u16 y1) {
  datagen::ScreenFontMetrics m = SmallScreenMetrics();
  // Glyph 0 is the record of 'A', which is why the expected lines name U+0041. Going through the
  // builder keeps the file well formed apart from the moved edges.
  m.glyphs[0].x1 = x1;
  m.glyphs[0].y1 = y1;
  return datagen::BuildScreenFontMetrics(m);
}

std::vector<u8> FlashAbcWithA(u16 x1) {
  datagen::FlashFontMetrics m = SmallFlashMetrics();
  // Only the right edge moves. At 126 it is still inside the 128-pixel texture, and only the
  // margins around the glyph carry it past.
  m.glyphs[0].x1 = x1;
  return datagen::BuildFlashFontMetrics(m);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class FontFileFailures : public FontDataTest {};
}  // namespace

// Each case writes one pair of metrics and texture files under the same name, loads it and looks
// for the expected line. The results differ by kind: metrics that are empty or hold a line height
// that is not a number give 1, while a bad texture, a glyph outside it or a bad map entry is
// logged and still gives 0.
TEST_F(FontFileFailures, ScreenFontTexturesAndMetricsSayWhichFileFailedAndWhy) {
  std::vector<u8> nanHeight = datagen::BuildScreenFontMetrics(SmallScreenMetrics());
  // The value is overwritten in the finished bytes, so the file keeps its right length and only a
  // check of the number itself can find the damage.
  F::WriteF32BE(nanHeight.data() + F::kScreenLineHeight, std::numeric_limits<f32>::quiet_NaN());
  struct Case {
    const char* what;
    std::optional<std::vector<u8>> abc, tga;  // nothing: the file is not there
    u32 result;
    const char* line;
  };
  const std::vector<u8> sound = datagen::BuildScreenFontMetrics(SmallScreenMetrics());
  // The texture is 64 x 64, so the moved edges 65 and 66 in the table lie just past its right and
  // bottom sides.
  const std::vector<u8> texture = datagen::EncodeTga(64, 64, WhitePixels(64, 64));
  const Case cases[] = {
      {"no texture", sound, std::nullopt, 0, "Font texture GameData\\Fonts\\Case.tga could not be read: not found\n"},
      {"empty texture", sound, std::vector<u8>{}, 0, "Font texture GameData\\Fonts\\Case.tga could not be read: empty\n"},
      {"texture not an image", sound, std::vector<u8>(300, 0x5A), 0,
       "Font texture GameData\\Fonts\\Case.tga is not an image that can be read\n"},
      {"empty metrics", std::vector<u8>{}, texture, 1, "Font file Fonts\\Case.abc could not be read: empty\n"},
      {"glyph past the texture's right edge", ScreenAbcWithA(65, 41), texture, 0,
       "Font file Fonts\\Case.abc is damaged: 0 characters point past the 7 glyph records and 1 glyphs leave the "
       "64x64 texture (first: character U+0041)\n"},
      {"glyph past the texture's bottom", ScreenAbcWithA(20, 66), texture, 0,
       "glyphs leave the 64x64 texture (first: character U+0041)\n"},
      {"map entry past the records", SmallScreenAbc(), texture, 0,
       "Font file Fonts\\Case.abc is damaged: 1 characters point past the 7 glyph records and 0 glyphs leave the "
       "64x64 texture (first: character U+0043)\n"},
      {"line height not a number", nanHeight, texture, 1, "Font file Fonts\\Case.abc is damaged\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share the file names, so the previous pair must go first; otherwise a case without
    // a file would load the one left behind. Removing a file that does not exist is no error.
    std::filesystem::remove(m_DataDir / "Fonts/Case.abc");
    std::filesystem::remove(m_DataDir / "Fonts/Case.tga");
    if (c.abc) WriteBytes("Fonts/Case.abc", *c.abc);
    if (c.tga) WriteBytes("Fonts/Case.tga", *c.tga);
    // A new capture for each case keeps a line logged by an earlier one from satisfying the check.
    LogCapture log;
    PlatformScreenFont font(Renderer());
    EXPECT_EQ(font.Load("Case", 60, 0, 48), c.result);
    // The failure text is built only when the check fails, and it tests for an empty log before
    // taking the first line.
    EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "no log line" : log.Lines()[0]);
    // The exclamation mark matters: the expected line for a missing texture ends in "not found"
    // without it, so it does not trip this check.
    EXPECT_FALSE(log.Contains("not found!"));
  }
  // The sound pair says nothing.
  WriteBytes("Fonts/Case.abc", sound);
  // Both files are written again because the last case left damaged metrics on disk.
  WriteBytes("Fonts/Case.tga", texture);
  LogCapture log;
  PlatformScreenFont font(Renderer());
  EXPECT_EQ(font.Load("Case", 60, 0, 48), 0u);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

// Here the image comes from an animation file and the metrics from a second file, so the cases
// cover each file alone and then pairs that do not fit together.
TEST_F(FontFileFailures, VectorFontFilesSayWhichFileFailedAndWhy) {
  std::vector<u8> baf, smallBaf;
  // These are assertions because the cases below reuse both images; a failed build would make
  // their results meaningless.
  ASSERT_TRUE(datagen::BuildFontAnimFile(128, 64, WhitePixels(128, 64), &baf));
  // A well-formed image of the wrong size: the file itself reads without error, and only the
  // comparison with the 128x64 stated in the metrics shows the mismatch.
  ASSERT_TRUE(datagen::BuildFontAnimFile(4, 4, WhitePixels(4, 4), &smallBaf));
  const std::vector<u8> sound = datagen::BuildFlashFontMetrics(SmallFlashMetrics());
  struct Case {
    const char* what;
    std::optional<std::vector<u8>> baf, abc;
    const char* line;
  };
  const Case cases[] = {
      {"no animation file", std::nullopt, sound, "FlashFont file AnimFiles\\Case.baf could not be read: not found\n"},
      {"empty animation file", std::vector<u8>{}, sound, "FlashFont file AnimFiles\\Case.baf could not be read: empty\n"},
      {"animation file cut short", std::vector<u8>(baf.begin(), baf.end() - 6), sound,
       "FlashFont file AnimFiles\\Case.baf is damaged: its data does not inflate\n"},
      {"empty metrics", baf, std::vector<u8>{}, "Font file Fonts\\Case.abc could not be read: empty\n"},
      {"image of another size", smallBaf, sound,
       "Font file Fonts\\Case.abc is damaged: it is made for a 128x64 texture, the image is 4x4\n"},
      {"glyph past the texture (with its margins)", baf, FlashAbcWithA(126),
       "Font file Fonts\\Case.abc is damaged: 0 characters point past the 6 glyph records and 1 glyphs leave the "
       "128x64 texture (first: character U+0041)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both names are cleared before each case, so an absent optional really means that the file is
    // missing.
    std::filesystem::remove(m_DataDir / "AnimFiles/Case.baf");
    std::filesystem::remove(m_DataDir / "Fonts/Case.abc");
    if (c.baf) WriteBytes("AnimFiles/Case.baf", *c.baf);
    if (c.abc) WriteBytes("Fonts/Case.abc", *c.abc);
    LogCapture log;
    PlatformFlashFont font(Renderer());
    (void)font.Load("Case", 300, 0);  // the damaged glyphs still load (and draw garbled); the line tells
    // Only the log line is compared here; the return value is checked for the sound pair alone.
    EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "no log line" : log.Lines()[0]);
  }
  // Restores both files, since the last case left metrics with a misplaced glyph. A sound pair
  // must load with 0 and log nothing, which shows that the checks raise no false alarm.
  WriteBytes("AnimFiles/Case.baf", baf);
  WriteBytes("Fonts/Case.abc", sound);
  LogCapture log;
  PlatformFlashFont font(Renderer());
  EXPECT_EQ(font.Load("Case", 300, 0), 0u);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}
