// The player indicator's arrow frame of an angle and its modes on the generated animation.
#include <limits>

#include "GeneratedPieceTestSupport.h"
#include "Pieces/Hud/IndicatorPieces.h"

namespace {
using IndicatorPiecesTest = GeneratedPieceTest;

TEST_F(IndicatorPiecesTest, IndicatorArrowFrameOfAnAngle) {
  constexpr f32 kTwoPi = 6.2831855f;
  const struct {
    f32 angle;
    u32 frame;  // of 16
  } cases[] = {
      {0.0f, 0},
      {kTwoPi / 16 - 0.01f, 0},
      {kTwoPi / 16 + 0.01f, 1},
      {3.14159f, 7},
      {kTwoPi - 0.01f, 15},
      {kTwoPi, 15},  // 2 pi and above are held at the last frame
      {7.0f, 15},
      {1e30f, 15},
      {-0.5f, 14},  // the frame of 2 pi - 0.5
      {-kTwoPi / 16 * 3 - 0.01f, 12},
      {-kTwoPi - 0.5f, 14},  // more than a turn below
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerIndicatorPiece::ArrowFrame(c.angle, 16), c.frame) << c.angle;
  EXPECT_LT(PlayerIndicatorPiece::ArrowFrame(-1e30f, 16), 16u);
  EXPECT_EQ(PlayerIndicatorPiece::ArrowFrame(1.0f, 0), 0u);

  auto p = Load<PlayerIndicatorPiece>("PlayerIndicator");
  ASSERT_EQ(Count(*p, "kArrowFramesClip"), 16u);
  p->SetAngle(1, -0.5f);
  EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 14u);
  // Angles that are no number leave the arrow; a huge negative one ends (it once looped for ever).
  for (f32 bad : {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                  -std::numeric_limits<f32>::infinity()}) {
    p->SetAngle(1, bad);
    EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 14u);
  }
  p->SetAngle(1, -3.0e38f);
  EXPECT_LT(Frame(*p, "kArrowFramesClip"), 16u);
  p->SetAngle(1, 7.0f);
  EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 15u);
  p->SetAngle(2, 0.0f);  // another mode: stored, the arrow stays
  EXPECT_EQ(p->m_Mode, 2);
  EXPECT_EQ(Frame(*p, "kArrowFramesClip"), 15u);
}

TEST_F(IndicatorPiecesTest, IndicatorModeHidesAndPicksThePlayer) {
  auto tmpl = Load<PlayerIndicatorPiece>("PlayerIndicator");
  EXPECT_EQ(tmpl->m_Mode, 0);
  EXPECT_EQ(tmpl->DrawAt(0, 0, m_Camera.get(), 0, 0xFFFFFFFF), 1);  // hidden
  EXPECT_TRUE(m_Device->draws.empty());
  for (auto [player, frame] : {std::pair{1, 1u}, {4, 4u}, {0, 5u}, {5, 5u}, {-3, 5u}}) {
    tmpl->SetMode(1, player);
    EXPECT_EQ(Frame(*tmpl, "kMainClip"), frame) << player;
  }
  PlayerIndicatorPiece copy(*tmpl);
  EXPECT_EQ(copy.m_Mode, 1);
  EXPECT_EQ(copy.DrawAt(0.5f, -0.25f, m_Camera.get(), -1000, 0xFFFFFFFF), 0);
  EXPECT_FALSE(m_Device->draws.empty());
  copy.SetAngle(0, 1.0f);
  EXPECT_EQ(copy.DrawAt(0.5f, -0.25f, m_Camera.get(), -1000, 0xFFFFFFFF), 1);
}

}  // namespace
