// Subtitles: the narration table and its cue times, the lines timed by a movie clock (a line comes
// on after its cue, goes after the next, a jump past several cues shows each for one frame, nothing
// after the last), subtitles turned off and on, an unknown subtitle id, the time without a movie,
// the node's places in the two lists, and a line drawn with its box and shadow in the subtitle font.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Platform/PlatformScreenFont.h"
#include "CountingNode.h"
#include "MenusTestSupport.h"
#include "Nodes/AudioNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/SubTitlesNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuCinemaPieces.h"

using namespace menustest;

namespace {

// A node timed by a clock the test sets; "open" false plays no movie.
class ClockedSubTitles : public SubTitlesNode {
 public:
  explicit ClockedSubTitles(u32 id) : SubTitlesNode(id) {}
  bool open = true;
  f64 seconds = 0;

  // Moves the movie to t and runs one frame.
  void At(f64 t) {
    seconds = t;
    Update(1 / 60.f);
  }

 protected:
  bool ReadMovieTime(f64* out) const override {
    if (open) *out = seconds;
    return open;
  }
};

struct ScopedSubtitlesOn {
  bool previous = g_SubtitlesEnabled;
  explicit ScopedSubtitlesOn(bool on) { g_SubtitlesEnabled = on; }
  ~ScopedSubtitlesOn() { g_SubtitlesEnabled = previous; }
};

}  // namespace

TEST(SubtitleTable, EveryMovieHasItsRunOfLinesAndRisingCues) {
  struct Given {
    u32 first, count;
    f32 c0, c1, c2, last;
  };
  const Given given[kSubtitleMovieCount] = {
      {0, 116, 0.1f, 2.0f, 4.6f, 181.1f},    {116, 18, 0.5f, 2.2f, 3.1f, 27.25f},
      {134, 7, 0.15f, 0.75f, 2.0f, 8.5f},    {141, 16, 0.1f, 2.15f, 2.5f, 28.9f},
      {157, 72, 0.1f, 1.45f, 3.3f, 119.4f},  {229, 56, 0.08f, 2.05f, 3.9f, 106.25f},
      {285, 62, 0.03f, 1.12f, 3.0f, 114.0f}, {347, 63, 0.05f, 2.0f, 3.4f, 119.0f},
      {410, 73, 0.05f, 2.0f, 4.1f, 126.0f},  {483, 73, 0.1f, 1.45f, 3.8f, 121.75f},
      {556, 68, 0.08f, 1.7f, 2.65f, 116.5f}, {624, 9, 0.1f, 1.0f, 3.25f, 16.55f},
      {633, 98, 0.1f, 2.3f, 4.7f, 216.0f},
  };
  u32 next = 0;
  for (u32 id = 0; id < kSubtitleMovieCount; ++id) {
    SCOPED_TRACE(::testing::Message() << "subtitle " << id);
    const SubtitleMovie& m = kSubtitleMovies[id];
    EXPECT_EQ(m.firstLine, given[id].first);
    EXPECT_EQ(m.firstLine, next);
    EXPECT_EQ(m.lineCount, given[id].count);
    next = m.firstLine + m.lineCount;
    EXPECT_EQ(m.cues[0], given[id].c0);
    EXPECT_EQ(m.cues[1], given[id].c1);
    EXPECT_EQ(m.cues[2], given[id].c2);
    EXPECT_EQ(m.cues[m.lineCount], given[id].last);
    for (u32 k = 0; k < m.lineCount; ++k) EXPECT_LT(m.cues[k], m.cues[k + 1]) << "cue " << k;
  }
  EXPECT_EQ(next, kSubtitleTableRowCount);
  // Every line has its English text, and a text in every language (English where untranslated).
  for (u32 line = 0; line < kSubtitleTableRowCount; ++line)
    for (u32 language = 0; language < kLanguageCount; ++language)
      EXPECT_NE(kSubtitleTable[line].text[language][0], u'\0') << "line " << line << " language " << language;
}

TEST(SubtitleTiming, LinesFollowTheMovieClock) {
  SetThreadSlot(0, CurrentThreadId());
  ClockedSubTitles node(4);  // the first chapter: cues 0.1, 1.45, 3.3, ...
  const SubtitleMovie& m = kSubtitleMovies[4];
  node.At(0.05);
  EXPECT_EQ(node.GetCurrentLine(), -1);
  node.At(0.1);  // a cue passes only once the time is beyond it
  EXPECT_EQ(node.GetCurrentLine(), -1);
  node.At(0.11);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine));
  EXPECT_EQ(std::u16string(node.GetCurrentText()), kSubtitleTable[m.firstLine].text[0]);
  node.At(1.4);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine));
  node.At(1.5);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + 1));

  // A seek past three cues: the two lines it skips show for a frame each, then the third.
  node.At(f64(m.cues[4]) + 0.01);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + 2));
  node.At(f64(m.cues[4]) + 0.02);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + 3));
  node.At(f64(m.cues[4]) + 0.03);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + 4));
  node.At(f64(m.cues[4]) + 0.04);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + 4));
  // Back in time the line stays: the cue index only grows.
  node.At(0.5);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + 4));

  // The last line goes at the last cue, and nothing comes after it.
  node.At(f64(m.cues[m.lineCount - 1]) + 0.01);
  for (u32 i = 0; i < m.lineCount; ++i) node.Update(1 / 60.f);
  EXPECT_EQ(node.GetCurrentLine(), i32(m.firstLine + m.lineCount - 1));
  node.At(f64(m.cues[m.lineCount]) + 0.01);
  EXPECT_EQ(node.GetCurrentLine(), -1);
  EXPECT_EQ(node.GetCueIndex(), m.lineCount + 1);
  node.At(1000);
  EXPECT_EQ(node.GetCueIndex(), m.lineCount + 1);
  EXPECT_EQ(node.GetCurrentText(), nullptr);
}

TEST(SubtitleTiming, WithoutAMovieTheLinesRunOnTheTimeSinceTheyStarted) {
  SetThreadSlot(0, CurrentThreadId());
  ClockedSubTitles node(2);  // cues 0.15, 0.75, ...
  node.open = false;
  for (int i = 0; i < 9; ++i) node.Update(1 / 60.f);  // 0.15 s
  EXPECT_EQ(node.GetCurrentLine(), -1);
  node.Update(1 / 60.f);
  EXPECT_EQ(node.GetCurrentLine(), 134);
  EXPECT_NEAR(node.GetMovieTime(), 10 / 60.f, 1e-5f);
  // A movie that opens takes over the clock.
  node.open = true;
  node.At(0.8);
  EXPECT_EQ(node.GetCurrentLine(), 135);
  EXPECT_FLOAT_EQ(node.GetMovieTime(), 0.8f);
}

TEST(SubtitleTiming, UnknownSubtitleIdsShowNothing) {
  SetThreadSlot(0, CurrentThreadId());
  for (u32 id : {13u, 200u, 0xFFFFFFFFu}) {
    ClockedSubTitles node(id);
    node.At(5);
    node.At(10);
    EXPECT_EQ(node.GetCueIndex(), 0u);
    EXPECT_EQ(node.GetCurrentLine(), -1);
    EXPECT_EQ(node.Render(0, 0), 0);
  }
}

TEST(SubtitleTiming, NodeTakesItsPlacesInBothLists) {
  ServiceScope services;
  services.UseOwnLists();
  CountingNode before, after;
  UpdateList->Insert(&before, 9);
  UpdateList->Insert(&after, 11);
  RenderList->Insert(&before, 4);
  RenderList->Insert(&after, 6);
  {
    ClockedSubTitles node(0);
    EXPECT_EQ(UpdateList->Begin(), &before);
    EXPECT_EQ(UpdateList->Next(), static_cast<ObjectNode*>(&node));
    EXPECT_EQ(RenderList->Begin(), &before);
    EXPECT_EQ(RenderList->Next(), static_cast<ObjectNode*>(&node));
  }
  EXPECT_EQ(UpdateList->Count(), 2u);
  EXPECT_EQ(RenderList->Count(), 2u);
}

TEST(SubtitleLayout, LongLinesAreSqueezedAndShortOnesGetASmallerBox) {
  const f32 sx = 1.5f;
  SubTitlesNode::LineLayout wide = SubTitlesNode::LayoutLine(2.5f, sx);
  EXPECT_FLOAT_EQ(wide.textScaleX, 2.0f / 2.5f * sx);
  EXPECT_FLOAT_EQ(wide.boxScaleX, 2.4f);
  SubTitlesNode::LineLayout exact = SubTitlesNode::LayoutLine(2.0f, sx);
  EXPECT_FLOAT_EQ(exact.textScaleX, sx);
  EXPECT_FLOAT_EQ(exact.boxScaleX, 2.4f);
  SubTitlesNode::LineLayout half = SubTitlesNode::LayoutLine(1.0f, sx);
  EXPECT_FLOAT_EQ(half.textScaleX, sx);
  EXPECT_FLOAT_EQ(half.boxScaleX, 1.2f);
  EXPECT_FLOAT_EQ(SubTitlesNode::LayoutLine(0.05f, sx).boxScaleX, 0.2f);
  EXPECT_FLOAT_EQ(SubTitlesNode::LayoutLine(0, sx).boxScaleX, 0.2f);
}

// A node drawn through the recording renderer with the generated fonts and the subtitle box.
class SubtitleDrawTest : public MenuPieceTest {
 protected:
  void SetUp() override {
    MenuPieceTest::SetUp();
    MakeFonts(0);
    m_Factory = std::make_unique<AssetFactory>(m_Renderer.get(), true);
    m_Factory->Resume();
    m_Services.Set(g_AssetFactory, m_Factory.get());
    m_Box = new SubTitleBoxPiece();
    ASSERT_EQ(m_Box->Load(m_Renderer.get(), "subtitle_box"), 0);
    m_Factory->StoreTemplate(39, m_Box);
  }
  void TearDown() override {
    m_Factory->StoreTemplate(39, nullptr);
    delete m_Box;
    m_Services.Restore();
    m_Factory.reset();
    MenuPieceTest::TearDown();
  }
  std::vector<TextVertex> Subtitles() const { return BatchedText(1); }

  std::unique_ptr<AssetFactory> m_Factory;
  SubTitleBoxPiece* m_Box = nullptr;
};

TEST_F(SubtitleDrawTest, ALineIsDrawnWithItsBoxAndShadowWhileSubtitlesAreOn) {
  ScopedSubtitlesOn off(false);
  ClockedSubTitles node(11);
  node.At(0.05);
  NewFrame();
  g_SubtitlesEnabled = true;
  node.Render(0, 0);
  EXPECT_TRUE(Subtitles().empty());  // before the first cue
  EXPECT_TRUE(m_Device->draws.empty());

  // Off: the cue index still moves, nothing is drawn.
  g_SubtitlesEnabled = false;
  node.At(0.2);
  NewFrame();
  node.Render(0, 0);
  EXPECT_TRUE(Subtitles().empty());
  // Turned on mid-line: the right line at once.
  g_SubtitlesEnabled = true;
  NewFrame();
  node.Render(0, 0);
  const std::u16string line = kSubtitleTable[624].text[0];  // "Stop right there."
  std::vector<TextVertex> text = Subtitles();
  u32 glyphs = 0;
  for (char16_t c : line) glyphs += c != u' ';
  ASSERT_EQ(text.size(), 2u * 6 * glyphs);
  // The shadow first, black, just right of and below the white text in front of it.
  EXPECT_EQ(text.front().colour, 0xFF000000u);  // the vertex colour is the renderer's colour reversed
  EXPECT_EQ(text.front().z, -970000.f);
  EXPECT_EQ(text.back().colour, 0xFFFFFFFFu);
  EXPECT_EQ(text.back().z, -972000.f);
  EXPECT_NEAR(text[0].x - text[6 * glyphs].x, 0.0075f, 1e-5f);
  // Centred on x 0 at height 0.75.
  f32 left = 10, right = -10, bottom = 10;
  for (u32 i = 6 * glyphs; i < text.size(); ++i) {
    left = std::min(left, text[i].x);
    right = std::max(right, text[i].x);
    bottom = std::min(bottom, text[i].y);
  }
  EXPECT_NEAR(left + right, 0, 0.03f);
  EXPECT_NEAR(bottom, 0.75f, 1e-5f);
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_EQ(m_Device->draws.front().depth, -967000.f);

  // The box is as wide as the line.
  f32 w = 0, h = 0;
  m_Fonts->GetTextExtent(1, line.c_str(), &w, &h, 1.5f, 1.5f, true);
  const f32 drawn = m_Device->draws.front().world.m[0][0];
  m_Device->Forget();
  m_Box->Draw(Matrix(), g_ScreenCamera, false, 0, 0xFFFFFFFF, 0, 0);  // the box at x scale 1
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_NEAR(drawn / m_Device->draws.front().world.m[0][0], w / 2.0f * 2.4f, 1e-4f);
}

TEST_F(SubtitleDrawTest, LinesComeInTheLanguageOfTheNode) {
  ScopedSubtitlesOn on(true);
  ScopedLanguage german(1);
  ClockedSubTitles node(0);
  node.At(0.2);
  EXPECT_EQ(std::u16string(node.GetCurrentText()), kSubtitleTable[0].text[1]);
  // Without the box template the line is drawn alone.
  m_Factory->StoreTemplate(39, nullptr);
  ClockedSubTitles bare(0);
  bare.At(0.2);
  NewFrame();
  bare.Render(0, 0);
  EXPECT_FALSE(Subtitles().empty());
  EXPECT_TRUE(m_Device->draws.empty());
  m_Factory->StoreTemplate(39, m_Box);
}
