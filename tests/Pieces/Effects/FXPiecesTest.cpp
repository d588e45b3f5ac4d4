// The floating score numbers' frames on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Effects/FXPieces.h"

namespace {
using FXPiecesTest = GeneratedPieceTest;

// Checks that SetValue splits a number into a sign frame and a frame for its size, with frame 0
// for sizes that have none.
TEST_F(FXPiecesTest, ScoreNumberFrames) {
  auto p = Load<PlusOneFXPiece>("FX_PlusOne");
  const struct {
    i32 value;
    u32 sign, frame;
  } cases[] = {
      {2, 0, 1},  {3, 0, 2},  {4, 0, 3},   {5, 0, 4}, {6, 0, 5}, {10, 0, 6}, {20, 0, 7}, {25, 0, 8},
      {30, 0, 9}, {-5, 1, 4}, {-30, 1, 9}, {1, 0, 0}, {7, 0, 0}, {0, 0, 0},  {-1, 1, 0}, {-2147483647 - 1, 1, 0},
  };
  // -30 gives sign 1 and the frame of 30, which is 9; the lowest i32, which has no positive
  // counterpart, gives sign 1 and frame 0.
  for (const auto& c : cases) {
    p->SetValue(c.value);
    EXPECT_EQ(Frame(*p, "kPlusMinusClip"), c.sign) << c.value;
    EXPECT_EQ(Frame(*p, "kMainClip"), c.frame) << c.value;
  }
}

}  // namespace
