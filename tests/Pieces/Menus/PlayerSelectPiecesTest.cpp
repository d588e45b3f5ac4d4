// The player set-up slider's positions and their moves on the generated animation.
#include "PieceViewTestSupport.h"
#include "Pieces/Menus/PlayerSelectPieces.h"

namespace {
using PlayerSelectPiecesTest = PieceViewTest;

// Each position from 0 to 5 has one move clip. Moving there shows the position, rewinds and plays
// that clip, and the move is done once the clip reaches its last frame.
TEST_F(PlayerSelectPiecesTest, SliderPositionsAndTheirMoves) {
  SelectSliderPiece slider;
  LoadGenerated(slider, "playerselect_slider");
  FlashObject* anim = slider.GetAnim();
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), 5u);  // set at load
  EXPECT_TRUE(slider.IsMoveDone());                                     // its move clip at the end
  // Ordered by position, so moves[2], kDown3Clip, is the clip for position 2.
  const i32 moves[6] = {SelectSliderPiece::kDown1Clip, SelectSliderPiece::kDown2Clip, SelectSliderPiece::kDown3Clip,
                        SelectSliderPiece::kUp1Clip,   SelectSliderPiece::kUp2Clip,   SelectSliderPiece::kUp3Clip};
  for (u32 position = 0; position < 6; ++position) {
    SCOPED_TRACE(position);
    // With every clip at its end, the one the move rewinds is the only one left on frame 0.
    for (i32 clip : moves) SetClipToLastFrame(anim, clip);
    slider.Move(position);
    EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), position);
    for (u32 other = 0; other < 6; ++other)
      EXPECT_EQ(anim->GetClipFrame(moves[other]) == 0, other == position) << "move clip " << other;
    EXPECT_TRUE(anim->IsClipPlaying(moves[position]));
    EXPECT_FALSE(slider.IsMoveDone());
    SetClipToLastFrame(anim, moves[position]);
    EXPECT_TRUE(slider.IsMoveDone());
  }
  // All clips stand at their start, so a finished clip can't be the reason position 7 counts as
  // done.
  for (i32 clip : moves) anim->SetClipFrame(clip, 0);
  slider.Move(7);  // only shown
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), 7u);
  EXPECT_TRUE(slider.IsMoveDone());
  // Shows position 2 with no move to wait for, unlike Move(2).
  slider.ShowBottom();
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), 2u);
  EXPECT_TRUE(slider.IsMoveDone());
  anim->SetClipFrame(SelectSliderPiece::kRightLightClip, 9);
  slider.PlayRightLight();
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kRightLightClip), 0u);
  EXPECT_TRUE(anim->IsClipPlaying(SelectSliderPiece::kRightLightClip));
}

}  // namespace
