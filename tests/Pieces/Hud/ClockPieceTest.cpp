// The level clock: the digits a time shows, where the clock stands in the view, and the colour and
// blink of the warning.
#include <cmath>
#include <limits>
#include <string>

#include "PieceViewTestSupport.h"
#include "Pieces/Hud/ClockPiece.h"

using piecestest::ExpectTint;

namespace {
class ClockTest : public PieceViewTest {
 protected:
  void SetUp() override {
    PieceViewTest::SetUp();
    LoadGenerated(m_Clock, "Clock");
  }
  std::string Digits() const {
    std::string out;
    for (i32 clip : {ClockPiece::kNumbersAClip, ClockPiece::kNumbersBClip, ClockPiece::kNumbers1Clip,
                     ClockPiece::kNumbers2Clip, ClockPiece::kNumbers3Clip, ClockPiece::kNumbers4Clip})
      out += char('0' + m_Clock.GetAnim()->GetClipFrame(clip));
    return out.substr(0, 2) + ":" + out.substr(2, 2) + ":" + out.substr(4, 2);
  }
  ClockPiece m_Clock;
};
}  // namespace

TEST_F(ClockTest, DigitsOfATime) {
  struct Case {
    f32 seconds;
    const char* digits;
  };
  const Case cases[] = {
      {75.25f, "01:15:25"},
      {0.0f, "00:00:00"},
      {59.75f, "00:59:75"},
      {600.5f, "10:00:50"},
      {5999.5f, "99:59:50"},
      {6000.0f, "99:00:00"},  // the minutes stop at 99
      {6125.5f, "99:05:50"},
      {-3.5f, "00:00:00"},  // a time run over shows 0
      {-std::numeric_limits<f32>::infinity(), "00:00:00"},
      {std::numeric_limits<f32>::quiet_NaN(), "00:00:00"},
      {1e20f, "99:"},  // far too long for the counter: no wrap into small minutes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_Clock.DrawTime(m_Camera.get(), c.seconds, false), 0) << c.seconds;
    EXPECT_EQ(Digits().substr(0, std::string(c.digits).size()), c.digits) << c.seconds;
  }
}

TEST_F(ClockTest, WarningColourAndBlink) {
  struct Case {
    f32 seconds;
    bool warn;
    bool drawn;
    u32 colour;
  };
  const u32 k167 = (167u << 24) | (167u << 16) | 0xFFFF;
  const Case cases[] = {
      {9.2f, true, true, 0x5050FFFF},  // v = 18.4: first half of its step
      {9.4f, true, false, 0},          // v = 18.8: hidden
      {9.0f, true, true, 0x5050FFFF},
      {0.3f, true, false, 0},           // v = 0.6
      {-1.0f, true, true, 0x5050FFFF},  // a run-over time blinks as 0
      {9.4f, false, true, 0xFFFFFFFF},  // no warning: white, never hidden
      {10.0f, true, true, (80u << 24) | (80u << 16) | 0xFFFF},
      {20.0f, true, true, k167},  // 80 + 87.5 truncated
      {29.99f, true, true, (254u << 24) | (254u << 16) | 0xFFFF},
      {30.0f, true, true, 0xFFFFFFFF},
      {300.0f, true, true, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + (c.warn ? " warn" : ""));
    m_Device->Forget();
    EXPECT_EQ(m_Clock.DrawTime(m_Camera.get(), c.seconds, c.warn), 0);
    if (!c.drawn) {
      EXPECT_TRUE(m_Device->draws.empty());
      continue;
    }
    ASSERT_FALSE(m_Device->draws.empty());
    ExpectTint(m_Device->draws[0].tint, c.colour, "first quad");
    EXPECT_FLOAT_EQ(m_Device->draws[0].depth, -939000.0f);
  }
}

TEST_F(ClockTest, StandsCentredNearTheTopOfTheView) {
  // A view 4 wide and 2 high around (1, 0.5): the clock is scaled by 0.4 x 4 and 0.6 x 2 and
  // stands at x = left + 2, y = bottom + 0.85 x 2.
  SetView(-1, 3, 1.5f, -0.5f);
  m_Device->Forget();
  ASSERT_EQ(m_Clock.DrawTime(m_Camera.get(), 75.25f, false), 0);
  auto placed = m_Device->draws;
  Matrix expected;
  expected.SetScaling(1.6f, 1.2f, 1);
  expected.m[3][0] = 1.0f;
  expected.m[3][1] = 1.2f;
  m_Device->Forget();
  ASSERT_EQ(m_Clock.Draw(expected, m_Camera.get(), false, -939000.0f, 0xFFFFFFFF, 0, 0), 0);
  ASSERT_EQ(placed.size(), m_Device->draws.size());
  ASSERT_FALSE(placed.empty());
  for (size_t i = 0; i < placed.size(); ++i)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(placed[i].world.m[r][c], m_Device->draws[i].world.m[r][c], 1e-5f);
}

TEST_F(ClockTest, WithoutAnimationOrView) {
  ClockPiece none;
  EXPECT_EQ(none.DrawTime(m_Camera.get(), 12.0f, false), 1);
  EXPECT_EQ(none.DrawTime(m_Camera.get(), 9.4f, true), 0);  // the blink hides it before any draw
  none.SetIconListFrame(3);
  ClockPiece failed;
  EXPECT_EQ(failed.Load(m_Renderer.get(), "NoSuchClock"), 1);
  EXPECT_EQ(failed.DrawTime(m_Camera.get(), 12.0f, true), 1);
  EXPECT_EQ(m_Clock.DrawTime(nullptr, 12.0f, false), 1);
  m_Clock.SetIconListFrame(5);
  EXPECT_EQ(m_Clock.GetAnim()->GetClipFrame(ClockPiece::kIconListClip), 5u);
}
