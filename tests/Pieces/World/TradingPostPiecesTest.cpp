// The trading post's screens by side and state on the generated animation.
#include <algorithm>
#include <string>

#include "PieceViewTestSupport.h"
#include "Pieces/World/TradingPostPieces.h"

namespace {
using TradingPostPiecesTest = PieceViewTest;

TEST_F(TradingPostPiecesTest, TradingPostScreensBySideAndState) {
  TradingPostTVPiece tv;
  LoadGenerated(tv, "tradingpost_tvs");
  FlashObject* anim = tv.GetAnim();
  using T = TradingPostTVPiece;
  struct Row {
    u32 side, state;
    i32 arrow, framed;  // framed: the clip set to the frame, -1 none
  };
  // Side 0 expects the left arrow, and both 1 and 5 the right; state 4 is the one whose framed
  // clip changes with the side, and 9 lies past the last state.
  const Row rows[] = {
      {0, 0, T::kLeftArrowClip, -1},
      {0, 1, T::kLeftArrowClip, T::kReadyUpClip},
      {0, 2, T::kLeftArrowClip, -1},
      {0, 3, T::kLeftArrowClip, T::kYellowBlinkClip},
      {0, 4, T::kLeftArrowClip, T::kTrans1Clip},
      {1, 4, T::kRightArrowClip, T::kTrans2Clip},
      {5, 1, T::kRightArrowClip, T::kReadyUpClip},
      {1, 9, T::kRightArrowClip, -1},
  };
  const i32 framedClips[4] = {T::kReadyUpClip, T::kYellowBlinkClip, T::kTrans1Clip, T::kTrans2Clip};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.side) + "/" + std::to_string(row.state));
    // All rows share one animation, so frames left by the row before must be cleared or the zero
    // checks below would fail.
    for (i32 clip : {T::kLeftArrowClip, T::kRightArrowClip}) anim->SetClipFrame(clip, 0);
    for (i32 clip : framedClips) anim->SetClipFrame(clip, 0);
    tv.SetSide(row.side, row.state, 2);
    const i32 otherArrow = row.arrow == T::kLeftArrowClip ? T::kRightArrowClip : T::kLeftArrowClip;
    // A state past the end holds the last arrow frame: with five frames, state 9 gives min(9, 4) =
    // 4.
    EXPECT_EQ(anim->GetClipFrame(row.arrow), std::min(row.state, anim->GetClipFrameCount(row.arrow) - 1));
    EXPECT_EQ(anim->GetClipFrame(otherArrow), 0u);
    for (i32 clip : framedClips) EXPECT_EQ(anim->GetClipFrame(clip), clip == row.framed ? 2u : 0u);
  }
  // The clamp in the loop would hide a shorter arrow clip, so the count is pinned here.
  EXPECT_EQ(anim->GetClipFrameCount(T::kLeftArrowClip), 5u);  // every state has its arrow frame
}

}  // namespace
