// The riddle block's faces and solving on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/World/BlockPieces.h"

namespace {
using BlockPiecesTest = GeneratedPieceTest;

// Takes one riddle block from cycling its face through a touch to the solved state, reading its
// clip frames after each step. The checks run in order, since each starts from the state the last
// one left.
TEST_F(BlockPiecesTest, RiddleBlockFacesAndSolving) {
  auto tmpl = Load<RiddleBlockPiece>("RiddleBlock");
  RiddleBlockPiece p(*tmpl);
  p.SetFace(3);
  p.NextFace();
  EXPECT_EQ(p.m_Face, 0u);
  EXPECT_EQ(Frame(p, "kFaceClip"), 0u);
  p.NextFace();
  p.StartTouched();
  EXPECT_EQ(Frame(p, "kMainClip"), 1u);
  EXPECT_TRUE(Playing(p, "kTouchedClip"));
  EXPECT_TRUE(p.IsSolid());
  EXPECT_FALSE(p.IsSolvedDone());

  p.ShowSolved();
  EXPECT_EQ(p.m_State, 2u);
  // Solved faces sit four frames after the unsolved ones: face 1 shows 1 + 4 = 5, and face 2 below
  // shows 6.
  EXPECT_EQ(Frame(p, "kFaceClip"), 5u);  // face 1, solved
  EXPECT_EQ(Frame(p, "kMainClip"), 2u);
  EXPECT_TRUE(Playing(p, "kSolvedClip"));
  p.SetFace(2);
  EXPECT_EQ(Frame(p, "kFaceClip"), 6u);
  SetFrame(p, "kMainClip", 0);
  p.StartTouched();  // solved blocks ignore touches
  EXPECT_EQ(Frame(p, "kMainClip"), 0u);
  for (auto [frame, solid] : {std::pair{0u, true}, {10u, true}, {11u, false}, {23u, false}}) {
    SetFrame(p, "kSolvedClip", frame);
    EXPECT_EQ(p.IsSolid(), solid) << frame;
  }
  EXPECT_TRUE(p.IsSolvedDone());
  RiddleBlockPiece copy(p);
  EXPECT_EQ(copy.m_State, 2u);
  EXPECT_EQ(copy.m_Face, 2u);
}

}  // namespace
