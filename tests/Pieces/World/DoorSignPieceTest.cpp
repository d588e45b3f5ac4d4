// The door sign: the window of the scrolling level name (measured with a small font whose widths are
// known), the drop-hold-rise cycle with its reveal, drawing, and a name field without terminator.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/ScreenFontMgr.h"
#include "FontTestSupport.h"
#include "FontsWriter.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "PieceDataTestSupport.h"
#include "Pieces/World/DoorSignPiece.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;

// Screen font 0 is the small test font: 'A' 24 texels wide, 'B' 18, ' ' 10 (1/512 unit each).
class DoorSign : public PieceDataTest {
 protected:
  void SetUp() override {
    PieceDataTest::SetUp();
    const std::filesystem::path fonts = m_Home.Path() / "FontData" / "Fonts";
    std::filesystem::create_directories(fonts);
    Write(fonts / "Small.abc", fonttest::SmallScreenAbc());
    Write(fonts / "Small.tga", datagen::EncodeTga(64, 64, fonttest::WhitePixels(64, 64)));
    const std::filesystem::path generated = DataDir();  // read from CAPERWICK_DATA
    setenv("CAPERWICK_DATA", (m_Home.Path() / "FontData").c_str(), 1);
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer.get());
    ASSERT_EQ(m_Fonts->CreateFont(0, "Small", 20000, 600, 48), 0u);
    setenv("CAPERWICK_DATA", generated.c_str(), 1);
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
  }
  void TearDown() override {
    m_Services.Restore();
    m_Fonts.reset();
    PieceDataTest::TearDown();
  }
  static void Write(const std::filesystem::path& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Stands at the door until the sign is down and the name shows.
  static void DropUntilShown(DoorSignPiece& sign) {
    for (int i = 0; i < 100 && sign.GetReveal() <= 0; ++i) {
      sign.ShowScoreDown2();
      sign.Update(kFrame);
    }
    ASSERT_GT(sign.GetReveal(), 0.0f);
  }

  std::unique_ptr<ScreenFontMgr> m_Fonts;
};

struct ScrollCase {
  std::u16string name;
  u32 nameUnits;
  u32 counter;
  std::u16string window;
  f32 shiftTexels;
};

TEST_F(DoorSign, ScrollsTheNameThroughItsWindow) {
  const std::u16string sixteenA(16, u'A');
  const std::u16string hundredA(100, u'A');
  const ScrollCase cases[] = {
      // Counter 0: no prefix, the window starts at the first character and repeats the name with
      // its three-space gap until it is 0.29 wide.
      {u"AB", 16, 0, u"AB   AB   A", 0},
      // 50 steps = 25.6 texels: "AB" (42) is the first prefix that wide, so the window starts in
      // the gap, 16.4 texels right of its edge.
      {u"AB", 16, 50, u"   AB   AB", 16.4f},
      // 150 steps are past one period (72 texels): 4.8 texels into the second repeat.
      {u"AB", 16, 150, u"B   AB   A", 19.2f},
      // A '.' after two characters: the two and one space, then the gap.
      {u"AB.BBB", 16, 0, u"AB    AB   ", 0},
      {u"ABA.B", 16, 0, u"ABA   ABA", 0},
      // A '.' first: three spaces of name.
      {u".AB", 16, 0, std::u16string(15, u' '), 0},
      // The unit limit cuts the name: 740 steps (378.88 texels) end the prefix after the 16th 'A'.
      {sixteenA + u"BBBB", 16, 740, u"   AAAAA", 5.12f},
      {sixteenA + u"BBBB", 1000, 740, u"BBBB   AA", 5.12f},
      // However many units the caller allows, at most 100 are read.
      {hundredA + std::u16string(20, u'B'), 1000, 4680, u"   AAAAA", 3.84f},
  };
  for (const ScrollCase& c : cases) {
    char16_t window[DoorSignPiece::kWindowUnits];
    const f32 shift = DoorSignPiece::ScrollLevelName(c.counter, c.name.c_str(), c.nameUnits, window);
    const std::string label = std::string(c.name.begin(), c.name.end()) + " @" + std::to_string(c.counter);
    EXPECT_EQ(std::u16string(window), c.window) << label;
    EXPECT_NEAR(shift, c.shiftTexels / 512.0f, 1e-5f) << label;
  }
  // No name scrolls the gap alone.
  char16_t window[DoorSignPiece::kWindowUnits];
  EXPECT_EQ(DoorSignPiece::ScrollLevelName(0, nullptr, 16, window), 0.0f);
  EXPECT_EQ(std::u16string(window), std::u16string(15, u' '));
}

TEST_F(DoorSign, WithoutTheFontTheWindowStopsAtItsLength) {
  m_Services.Set(g_ScreenFontMgr, nullptr);
  char16_t window[DoorSignPiece::kWindowUnits];
  EXPECT_EQ(DoorSignPiece::ScrollLevelName(12345, u"AB", 16, window), 0.0f);
  const std::u16string text(window);
  EXPECT_EQ(text.size(), DoorSignPiece::kWindowUnits - 1);
  EXPECT_EQ(text.substr(0, 10), u"AB   AB   ");
}

TEST_F(DoorSign, DropsHoldsAndRisesWithTheReveal) {
  auto sign = Load<DoorSignPiece>("DoorSignPiece");
  FlashObject* anim = sign->GetAnim();
  EXPECT_EQ(anim->GetClipFrame(DoorSignPiece::kMainClip), 2u);
  EXPECT_FALSE(sign->IsBusy());

  // Held every frame: dropping until the drop clip ends, then down with the reveal climbing by 0.1.
  std::vector<DoorSignPiece::State> states;
  std::vector<f32> reveals;
  for (int i = 0; i < 40; ++i) {
    sign->ShowScoreDown2();
    sign->Update(kFrame);
    if (states.empty() || states.back() != sign->GetState()) states.push_back(sign->GetState());
    if (sign->GetState() == DoorSignPiece::kDown) reveals.push_back(sign->GetReveal());
  }
  EXPECT_EQ(states, (std::vector<DoorSignPiece::State>{DoorSignPiece::kDropping, DoorSignPiece::kDown}));
  EXPECT_EQ(anim->GetClipFrame(DoorSignPiece::kMainClip), 3u);
  EXPECT_TRUE(sign->IsBusy());
  ASSERT_GE(reveals.size(), 12u);
  EXPECT_EQ(reveals[0], 0.0f);  // the update that reaches the bottom only changes the state
  for (size_t i = 1; i <= 10; ++i) EXPECT_NEAR(reveals[i], 0.1f * f32(i), 1e-5f) << i;
  EXPECT_GE(reveals.back(), 1.0f);
  EXPECT_LT(reveals.back(), 1.1f + 1e-5f);

  // A copy keeps the sign's state and reveal.
  DoorSignPiece copy(*sign);
  EXPECT_EQ(copy.GetState(), DoorSignPiece::kDown);
  EXPECT_EQ(copy.GetReveal(), sign->GetReveal());

  // One update without a player starts the rise; the reveal falls by 0.1 per update to 0.
  sign->Update(kFrame);
  EXPECT_EQ(sign->GetState(), DoorSignPiece::kRising);
  EXPECT_EQ(anim->GetClipFrame(DoorSignPiece::kMainClip), 4u);
  f32 previous = sign->GetReveal();
  int updates = 0;
  while (sign->GetState() == DoorSignPiece::kRising && ++updates < 100) {
    sign->Update(kFrame);
    if (previous > 0.1f) {
      EXPECT_NEAR(sign->GetReveal(), previous - 0.1f, 1e-5f);
    }
    EXPECT_GE(sign->GetReveal(), 0.0f);
    previous = sign->GetReveal();
  }
  EXPECT_EQ(sign->GetState(), DoorSignPiece::kIdle);
  EXPECT_EQ(sign->GetReveal(), 0.0f);
  EXPECT_EQ(anim->GetClipFrame(DoorSignPiece::kMainClip), 2u);
  EXPECT_FALSE(sign->IsBusy());

  // The check mark: frame 0 for a finished level, 1 otherwise.
  sign->SetCheckMarkFrame(1);
  EXPECT_EQ(anim->GetClipFrame(DoorSignPiece::kCheckMarkClip), 0u);
  sign->SetCheckMarkFrame(0);
  EXPECT_EQ(anim->GetClipFrame(DoorSignPiece::kCheckMarkClip), 1u);
}

TEST_F(DoorSign, WithoutAnimationOnlyTheFieldsMove) {
  DoorSignPiece sign;
  EXPECT_EQ(sign.Update(kFrame), 1);
  sign.ShowScoreDown2();
  EXPECT_EQ(sign.GetState(), DoorSignPiece::kDropping);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(sign.Update(kFrame), 1);
  EXPECT_EQ(sign.GetState(), DoorSignPiece::kDropping);  // its clips never end
  EXPECT_FALSE(sign.IsBusy());
  sign.SetMainFrameTo2();
  EXPECT_EQ(sign.GetState(), DoorSignPiece::kIdle);
  MapNode map{ObjectContext{}};
  EXPECT_EQ(sign.DrawAt(3, 4, m_Camera.get(), &map, u"Level", 0), 0.0f);
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(DoorSign, DrawsTheSignAtItsCellAndTheNameOnlyWhileRevealed) {
  auto sign = Load<DoorSignPiece>("DoorSignPiece");
  MapNode map{ObjectContext{}};  // the placeholder grid, 48 x 24 cells
  f32 x = 0, y = 0;
  map.MapToWorld(10, 5, &x, &y);

  // The sign alone: the same draws as the piece drawn at the cell's world position.
  DoorSignPiece reference(*sign);
  ASSERT_EQ(reference.BasePiece::DrawAt(x, y, m_Camera.get(), false, 905000.0f, 0xFFFFFFFF, 0, 0), 0);
  const auto expected = m_Device->draws;
  ASSERT_FALSE(expected.empty());
  m_Device->Forget();
  EXPECT_EQ(sign->DrawAt(10, 5, m_Camera.get(), &map, u"ABBA", 77), 0.0f);
  ASSERT_EQ(m_Device->draws.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::memcmp(m_Device->draws[i].world.Data(), expected[i].world.Data(), sizeof(f32) * 16), 0) << i;
    EXPECT_EQ(m_Device->draws[i].depth, expected[i].depth) << i;
  }

  // Revealed: the name (the test font has glyphs for 'A', 'B' and ' ' only) follows the sign's own
  // draws.
  DropUntilShown(*sign);
  m_Device->Forget();
  EXPECT_EQ(sign->DrawAt(10, 5, m_Camera.get(), &map, u"ABBA", 77), sign->GetReveal());
  ASSERT_GT(m_Device->draws.size(), expected.size());
}

TEST_F(DoorSign, ReadsAtMostSixteenUnitsOfAnUnterminatedName) {
  // A name field as it arrives from a peer: 16 units, no terminator, no '.'. The sanitizer build
  // reports any read past it.
  std::unique_ptr<char16_t[]> field(new char16_t[DoorSignPiece::kLevelNameUnits]);
  for (u32 i = 0; i < DoorSignPiece::kLevelNameUnits; ++i) field[i] = i < 8 ? u'A' : u'B';
  char16_t window[DoorSignPiece::kWindowUnits];
  for (u32 counter : {0u, 500u, 1000u, 2000u}) {
    DoorSignPiece::ScrollLevelName(counter, field.get(), DoorSignPiece::kLevelNameUnits, window);
    for (const char16_t* p = window; *p; ++p) EXPECT_TRUE(*p == u'A' || *p == u'B' || *p == u' ') << counter;
  }

  auto sign = Load<DoorSignPiece>("DoorSignPiece");
  DropUntilShown(*sign);
  MapNode map{ObjectContext{}};
  for (u32 counter : {0u, 300u, 600u, 900u})
    EXPECT_EQ(sign->DrawAt(2, 2, m_Camera.get(), &map, field.get(), counter), sign->GetReveal());
}

}  // namespace

namespace {

TEST_F(DoorSign, TheNameShowsWholeWhenTheSignComesDownAndThenScrollsFromItsFirstCharacter) {
  auto sign = Load<DoorSignPiece>("DoorSignPiece");
  MapNode map{ObjectContext{}};
  EXPECT_EQ(sign->GetShownFrames(), 0u);
  DropUntilShown(*sign);
  // Held at the door, the reveal climbs to 1 while the sign counts the frames it has shown.
  for (int i = 0; i < 20; ++i) {
    sign->ShowScoreDown2();
    sign->Update(kFrame);
  }
  EXPECT_GE(sign->GetShownFrames(), 20u);
  ASSERT_GE(sign->GetReveal(), 1.0f);

  // Sixteen 'A's are 0.75 units wide, 0.525 at the text's scale: shrunk to the board's width while
  // whole; a short name keeps its size; the name is read as the scroll reads it.
  const std::u16string longName(16, u'A');
  struct Case {
    std::u16string name;
    u32 units;
    std::u16string whole;
    f32 fit;
  };
  const Case cases[] = {
      {longName + u"BB", 16, longName, DoorSignPiece::kWholeNameWidth / (0.7f * 0.75f)},
      {u"AB", 16, u"AB", 1.0f},
      {u"AB.A", 16, u"AB ", 1.0f},
      {u"", 16, u"", 1.0f},
  };
  for (const Case& c : cases) {
    char16_t whole[DoorSignPiece::kMaxNameUnits + 1];
    EXPECT_EQ(DoorSignPiece::WholeLevelName(c.name.c_str(), c.units, whole), c.whole.size());
    EXPECT_EQ(std::u16string(whole), c.whole);
    EXPECT_NEAR(DoorSignPiece::WholeNameFit(whole), c.fit, 1e-4f) << c.whole.size();
  }
  // Both the whole name and the scroll draw the text after the sign.
  m_Device->Forget();
  sign->DrawAt(2, 2, m_Camera.get(), &map, longName.c_str(), 0);
  const size_t whole = m_Device->draws.size();
  m_Device->Forget();
  sign->DrawAt(2, 2, m_Camera.get(), &map, longName.c_str(), DoorSignPiece::kWholeNameFrames + 10);
  EXPECT_GT(whole, 0u);
  EXPECT_GT(m_Device->draws.size(), 0u);

  // At rest the map draws the name on the strip by itself; no name draws nothing.
  m_Device->Forget();
  sign->DrawNameAtRest(2, 2, m_Camera.get(), &map, u"ABBA");
  EXPECT_GT(m_Device->draws.size(), 0u);
  m_Device->Forget();
  sign->DrawNameAtRest(2, 2, m_Camera.get(), &map, u"");
  sign->DrawNameAtRest(2, 2, m_Camera.get(), &map, nullptr);
  EXPECT_TRUE(m_Device->draws.empty());

  // Once it rises and rests, the count starts again for the next visit.
  for (int i = 0; i < 200 && sign->GetState() != DoorSignPiece::kIdle; ++i) sign->Update(kFrame);
  EXPECT_EQ(sign->GetState(), DoorSignPiece::kIdle);
  EXPECT_EQ(sign->GetShownFrames(), 0u);
}

}  // namespace
