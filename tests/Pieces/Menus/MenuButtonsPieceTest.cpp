// The button-prompt bar: the table of fitted prompts (labels squeezed into their slot, boxes that
// grow with the label down to a smallest box), the bar frames and the prompts each operation lays
// out, and the drawn bar itself: the depths of its boxes, labels and key names (which differ between
// the two-prompt bar and the player set-up row), key names only with keyboard prompts, and the
// number beside a slider.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/StringIds.h"
#include "MenusTestSupport.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuSliderPieces.h"

using namespace menustest;

namespace {

constexpr f32 kEps = 1e-5f;

// Label widths by English text; anything else measures 0.1.
std::map<std::u16string, f32> g_Widths;
f32 FakeMeasure(const char16_t* text, f32, f32) {
  auto it = g_Widths.find(text ? std::u16string(text) : std::u16string());
  return it == g_Widths.end() ? 0.1f : it->second;
}

struct FitCase {
  const char* what;
  i32 left, right;  // DrawPrompts ids (-1 none)
  f32 width;
  u32 prompt;     // which of the laid-out prompts
  f32 textScale;  // times sx
  f32 box, boxX;
};

}  // namespace

TEST_F(MenuPieceTest, PromptsFitTheirSlots) {
  const FitCase cases[] = {
      {"short left label keeps its width", kTextBack, -1, 0.2f, 0, 1.0f, 0.24f, -0.87f},
      {"wide left label is squeezed", kTextBack, -1, 0.8f, 0, 0.625f, 0.6f, -0.72f},
      {"a label exactly as wide as its slot is not squeezed", kTextBack, -1, 0.5f, 0, 1.0f, 0.6f, -0.72f},
      {"one character gets the smallest box", kTextBack, kTextReady, 0.02f, 1, 1.0f, 0.2f, 0.79f},
      {"wide right label", -1, kTextReady, 0.66f, 0, 0.5f, 0.43f, 0.945f},
  };
  const f32 sx = MenuButtonsPiece::LabelScaleX();
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    g_Widths = {{u"Back", c.width}, {u"Ready", c.width}};
    PromptDraw d[2];
    const u32 n = MenuButtonsPiece::LayoutPrompts(c.left, c.right, -5000, FakeMeasure, d);
    ASSERT_GT(n, c.prompt);
    EXPECT_NEAR(d[c.prompt].fit.textScaleX, c.textScale * sx, kEps);
    EXPECT_NEAR(d[c.prompt].fit.boxScaleX, c.box, kEps);
    EXPECT_NEAR(d[c.prompt].fit.boxX, c.boxX, kEps);
  }

  // The set-up row's slots: each label twice its slot's width ends at its slot's widest box.
  struct RowSlot {
    const char16_t* label;
    f32 maxWidth, maxBox, left;
  };
  const RowSlot slots[] = {
      {u"Ready", 0.3f, 0.4f, 0.78f}, {u"Toggle trophy", 0.6f, 0.75f, -0.02f}, {u"Team color", 0.6f, 0.8f, -0.84f}};
  g_Widths.clear();
  for (const RowSlot& s : slots) g_Widths[s.label] = 2 * s.maxWidth;
  PromptDraw d[3];
  ASSERT_EQ(MenuButtonsPiece::LayoutPromptRow(1, 0, 0, -5000, FakeMeasure, d), 3u);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_NEAR(d[i].fit.textScaleX, 0.5f * sx, kEps) << i;
    EXPECT_NEAR(d[i].fit.boxScaleX, slots[i].maxBox, kEps) << i;
    EXPECT_NEAR(d[i].fit.boxX, slots[i].left + slots[i].maxWidth / 2, kEps) << i;
  }
  // The Back slot, half its width.
  g_Widths = {{u"Back", 0.2f}};
  ASSERT_EQ(MenuButtonsPiece::LayoutPromptRow(0, 1, 1, -5000, FakeMeasure, d), 2u);
  EXPECT_EQ(d[1].stringId, kTextBack);
  EXPECT_NEAR(d[1].fit.boxScaleX, 0.25f, kEps);
  EXPECT_NEAR(d[1].fit.boxX, -0.87f, kEps);
}

TEST_F(MenuPieceTest, BarFramesAndTheirPrompts) {
  EXPECT_EQ(MenuButtonsPiece::PromptsFrame(-1, -1), 1u);
  EXPECT_EQ(MenuButtonsPiece::PromptsFrame(-1, kTextReady), 1u);
  EXPECT_EQ(MenuButtonsPiece::PromptsFrame(kTextBack, -1), 2u);
  EXPECT_EQ(MenuButtonsPiece::PromptsFrame(kTextBack, kTextReady), 0u);

  struct Row {
    u8 trophy, hideTeam, back;
    u32 frame;
    std::vector<i32> prompts;
  };
  const Row rows[] = {
      {0, 0, 0, 23, {kTextReady, 1035}},            {0, 0, 1, 23, {kTextReady, 1035}},
      {0, 1, 1, 0, {kTextReady, kTextBack}},        {0, 1, 0, 1, {kTextReady}},
      {1, 0, 0, 24, {kTextReady, 1036, 1035}},      {1, 0, 1, 24, {kTextReady, 1036, 1035}},
      {1, 1, 1, 25, {kTextReady, 1036, kTextBack}}, {1, 1, 0, 26, {kTextReady, 1036}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << int(r.trophy) << int(r.hideTeam) << int(r.back));
    EXPECT_EQ(MenuButtonsPiece::PromptRowFrame(r.trophy, r.hideTeam, r.back), r.frame);
    PromptDraw d[3];
    const u32 n = MenuButtonsPiece::LayoutPromptRow(r.trophy, r.hideTeam, r.back, 0, FakeMeasure, d);
    std::vector<i32> ids;
    for (u32 i = 0; i < n; ++i) ids.push_back(d[i].stringId);
    EXPECT_EQ(ids, r.prompts);
  }

  // Depths: the two-prompt bar puts its boxes behind; the set-up row puts its texts in front.
  PromptDraw d[3];
  ASSERT_EQ(MenuButtonsPiece::LayoutPrompts(kTextBack, kTextReady, -500000, FakeMeasure, d), 2u);
  for (u32 i = 0; i < 2; ++i) {
    EXPECT_EQ(d[i].boxDepth, -498000.f);
    EXPECT_EQ(d[i].textDepth, -500000.f);
    EXPECT_EQ(d[i].keyDepth, -500000.f);
  }
  ASSERT_EQ(MenuButtonsPiece::LayoutPromptRow(1, 0, 0, -500000, FakeMeasure, d), 3u);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(d[i].boxDepth, -500000.f);
    EXPECT_EQ(d[i].textDepth, -502000.f);
    EXPECT_EQ(d[i].keyDepth, -500000.f);
  }
}

// The bar drawn from the generated assets and fonts, with the prompt box in the asset factory.
class DrawnPromptBarTest : public MenuPieceTest {
 protected:
  void SetUp() override {
    MenuPieceTest::SetUp();
    MakeFonts(0);
    m_Factory = std::make_unique<AssetFactory>(m_Renderer.get(), true);
    m_Factory->Resume();  // waits for a request that never comes
    m_Services.Set(g_AssetFactory, m_Factory.get());
    m_Box = new SubTitleBoxPiece();
    ASSERT_EQ(m_Box->Load(m_Renderer.get(), "subtitle_box"), 0);
    m_Factory->StoreTemplate(39, m_Box);
    m_Bar = Load<MenuButtonsPiece>("MenuButtons");
    m_Input = std::make_unique<PlatformInputMgr>();
    for (u32 set = 0; set < 3; ++set) SetDefaultKeyBindings(set);
    g_KeyboardPrompts = false;
  }
  void TearDown() override {
    g_KeyboardPrompts = false;
    m_Input.reset();
    m_Bar.reset();  // before the renderer its textures belong to
    m_Factory->StoreTemplate(39, nullptr);
    delete m_Box;
    m_Services.Restore();
    m_Factory.reset();
    MenuPieceTest::TearDown();
  }

  // The batched text of font 0 this frame.
  std::vector<TextVertex> Text() const { return BatchedText(0); }
  u32 DrawsAt(f32 depth) const {
    u32 n = 0;
    for (const DrawRecorder::Draw& d : m_Device->draws) n += d.depth == depth;
    return n;
  }

  std::unique_ptr<AssetFactory> m_Factory;
  SubTitleBoxPiece* m_Box = nullptr;
  std::unique_ptr<MenuButtonsPiece> m_Bar;
  std::unique_ptr<PlatformInputMgr> m_Input;
};

TEST_F(DrawnPromptBarTest, DepthsOfTheTwoPromptBarAndTheSetUpRow) {
  const f32 depth = -900000;
  // Without keyboard prompts, only labels: shadow and text of each, all at the bar's depth.
  NewFrame();
  EXPECT_EQ(m_Bar->DrawPrompts(kTextBack, kTextReady, depth), 0);
  EXPECT_EQ(Frame(*m_Bar, "kMainClip"), 0u);
  std::vector<TextVertex> text = Text();
  EXPECT_EQ(text.size(), 2 * 6 * (4 + 5));  // "Back" and "Ready", each with its shadow
  for (const TextVertex& v : text) EXPECT_EQ(v.z, depth);
  EXPECT_EQ(DrawsAt(depth + 2000), 2u);  // one box behind each label
  EXPECT_GE(DrawsAt(depth), 1u);         // the bar

  NewFrame();
  EXPECT_EQ(m_Bar->DrawPromptRow(1, 1, 0, depth), 0);
  EXPECT_EQ(Frame(*m_Bar, "kMainClip"), 26u);
  text = Text();
  EXPECT_EQ(text.size(), 2 * 6 * (5 + 12));  // "Ready" and "Toggle trophy" (its blank draws nothing)
  for (const TextVertex& v : text) EXPECT_EQ(v.z, depth - 2000);
  EXPECT_EQ(DrawsAt(depth + 2000), 0u);
  EXPECT_EQ(DrawsAt(depth), 3u);  // the bar's first quad and the two boxes

  // With keyboard prompts the keys' names come too, 2000 in front of the key depth.
  g_KeyboardPrompts = true;
  NewFrame();
  m_Bar->DrawPrompts(kTextBack, kTextReady, depth);
  u32 keys = 0;
  for (const TextVertex& v : Text()) keys += v.z == depth - 2000;
  EXPECT_GT(keys, 0u);
  NewFrame();
  m_Bar->DrawPromptRow(1, 1, 0, depth);
  // Keys at depth - 2000 as well now; labels unchanged.
  EXPECT_GT(Text().size(), 2 * 6 * (5 + 12));
}

TEST_F(DrawnPromptBarTest, LabelsOfTheOtherBarsAndNoKeysWithoutKeyboardPrompts) {
  const f32 depth = -900000;
  NewFrame();
  m_Bar->DrawBar(5, depth);
  EXPECT_EQ(Frame(*m_Bar, "kMainClip"), 5u);
  EXPECT_TRUE(Text().empty());
  NewFrame();
  m_Bar->DrawBar(3, depth);
  EXPECT_EQ(Text().size(), 6u * 8);  // "Controls"
  NewFrame();
  m_Bar->DrawConfirmBar(1, depth);
  EXPECT_EQ(Frame(*m_Bar, "kMainClip"), 29u);
  EXPECT_EQ(Text().size(), 6u * (13 + 15));  // "Change channel", "Match wanted item" without blanks
  NewFrame();
  m_Bar->DrawConfirmBar(0, depth);
  EXPECT_EQ(Frame(*m_Bar, "kMainClip"), 28u);
  EXPECT_EQ(Text().size(), 6u * 13);

  // DrawBar sets its frame only when it changes: the clip's time is left running.
  m_Bar->DrawBar(22, depth);
  SetPlaying(*m_Bar, "kMainClip", true, true);
  const f32 frameTime = 1.0f / m_Bar->GetAnim()->GetFrameRate();
  m_Bar->Update(0.6f * frameTime);
  m_Bar->DrawBar(22, depth);
  m_Bar->Update(0.6f * frameTime);
  EXPECT_EQ(Frame(*m_Bar, "kMainClip"), 23u);

  // Without an animation nothing at all is drawn.
  MenuButtonsPiece empty;
  NewFrame();
  EXPECT_EQ(empty.DrawPrompts(kTextBack, kTextReady, depth), 1);
  EXPECT_EQ(empty.DrawPromptRow(1, 0, 1, depth), 1);
  EXPECT_EQ(empty.DrawBar(21, depth), 1);
  EXPECT_TRUE(Text().empty());
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(DrawnPromptBarTest, SliderNumberIsCappedAt99) {
  auto slider = Load<MenuSliderPiece>("sliderpiece");
  for (auto [value, glyphs] : {std::pair<u32, u32>{100, 2}, {7, 1}, {42, 2}, {99, 2}}) {
    slider->SetValue(value, 0, 100);
    NewFrame();
    EXPECT_EQ(slider->DrawValue(0.2f, -0.3f, g_ScreenCamera, -800000), 0);
    // The number is drawn at once through the camera: one call of two triangles per digit.
    EXPECT_TRUE(m_Device->Saw("Draw " + std::to_string(2 * glyphs))) << value;
  }
  // The drawn digits of 100 are "99": two identical glyphs.
  slider->SetValue(100, 0, 100);
  slider->DrawValue(0, 0, g_ScreenCamera, -800000);
  const PlatformVertexBuffer* immediate = m_Fonts->GetFont(0)->GetImmediateBuffer();
  struct V {
    f32 x, y, z, u, v;
  };
  V v[12];
  std::memcpy(v, immediate->data.data(), sizeof v);
  for (u32 i = 0; i < 6; ++i) {
    EXPECT_EQ(v[i].u, v[i + 6].u);
    EXPECT_EQ(v[i].v, v[i + 6].v);
  }
}
