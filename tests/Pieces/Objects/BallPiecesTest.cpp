// The game ball's rotation frames over one turn on the generated data.
#include <cmath>
#include <limits>

#include "PieceDataTestSupport.h"
#include "Pieces/Objects/BallPieces.h"

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

using BallPiecesTest = PieceDataTest;

TEST_F(BallPiecesTest, BallRotationCoversOneTurn) {
  auto ball = Load<GameBallPiece>("GameBallPiece");
  FlashObject* anim = ball->GetAnim();
  ASSERT_EQ(anim->GetClipFrameCount(GameBallPiece::kBallRotateClip), 36u);
  const f32 turn = 6.2831855f;
  const struct {
    f32 angle;
    u32 frame;
  } cases[] = {
      {0.0f, 0},
      {turn / 2, 18},
      {std::nextafter(turn, 0.0f), 35},
      {turn / 36 * 1.01f, 1},
      {-0.1f, 0},  // truncated toward zero
      {-3.0f, 0},
      {turn, 0},
      {100.0f, 0},
      {std::numeric_limits<f32>::quiet_NaN(), 0},
      {std::numeric_limits<f32>::infinity(), 0},
      {-std::numeric_limits<f32>::infinity(), 0},
  };
  for (const auto& c : cases) {
    anim->SetClipFrame(GameBallPiece::kBallRotateClip, 7);
    ball->SetRotation(c.angle);
    EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kBallRotateClip), c.frame) << c.angle;
  }

  // A bounce plays out and the ball rolls again; a score and a shrink show their frames.
  ball->ShowBounce();
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 1u);
  for (int i = 0; i < 30; ++i) ball->Update(kFrame);
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 0u);
  ball->ShowScore();
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 4u);
  ball->FinishShrink();
  EXPECT_EQ(anim->GetClipFrame(GameBallPiece::kMainClip), 2u);
  EXPECT_TRUE(anim->IsClipAtLastFrame(GameBallPiece::kShrinkClip));
}

}  // namespace
