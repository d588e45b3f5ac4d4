// The blob's faces and spin on the generated animation.
#include "Core/Random.h"
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Creatures/CreaturePieces.h"

namespace {
using CreaturePiecesTest = GeneratedPieceTest;

// Checks which kFaceBob frame each face number selects, and that Spin draws its kRotateClip frame
// from the shared random generator.
TEST_F(CreaturePiecesTest, BlobFacesAndSpin) {
  auto p = Load<BlobPiece>("blobparts");
  const i32 faces[12] = {0, 8, 4, -1, 6, 7, 5, -1, 2, 1, 3, -1};  // -1: nothing changes
  for (u32 face = 0; face < 12; ++face) {
    // No face maps to 9, so reading 9 afterwards means SetFace left the clip alone.
    SetFrame(*p, "kFaceBob", 9);
    p->SetFace(face);
    EXPECT_EQ(Frame(*p, "kFaceBob"), faces[face] < 0 ? 9u : u32(faces[face])) << face;
  }
  SharedRandom.Seed(11);
  MersenneTwister same(11);
  p->Spin();
  EXPECT_EQ(Frame(*p, "kRotateClip"), same.NextU32() % Count(*p, "kRotateClip"));
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  p->SetMainFrameTo2();
  EXPECT_EQ(Frame(*p, "kMainClip"), 2u);
}

}  // namespace
