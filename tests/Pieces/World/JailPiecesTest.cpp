// The release button's hold of twelve updates after every press on the generated data.
#include "PieceDataTestSupport.h"
#include "Pieces/World/JailPieces.h"

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

using JailPiecesTest = PieceDataTest;

TEST_F(JailPiecesTest, ReleaseButtonHoldsForTwelveUpdatesAfterEveryPress) {
  auto button = Load<ReleaseButtonPiece>("ReleaseButtonPiece");
  FlashObject* anim = button->GetAnim();
  EXPECT_EQ(anim->GetClipFrame(ReleaseButtonPiece::kButtonClip), 1u);
  EXPECT_TRUE(button->IsReleased());

  button->Press();
  EXPECT_EQ(anim->GetClipFrame(ReleaseButtonPiece::kButtonClip), 0u);
  EXPECT_TRUE(anim->IsClipPlaying(ReleaseButtonPiece::kTriggerClip));
  for (int update = 1; update <= 12; ++update) {
    EXPECT_FALSE(button->IsReleased()) << update;
    button->Update(kFrame);
  }
  EXPECT_TRUE(button->IsReleased());

  // Pressed while down: the trigger is not replayed, the hold starts again.
  for (int i = 0; i < 5; ++i) button->Update(kFrame);
  const u32 trigger = anim->GetClipFrame(ReleaseButtonPiece::kTriggerClip);
  ASSERT_GT(trigger, 0u);
  button->Press();
  EXPECT_EQ(anim->GetClipFrame(ReleaseButtonPiece::kTriggerClip), trigger);
  EXPECT_EQ(button->GetHoldCounter(), 12u);
  button->SetButtonFrameTo1();
  EXPECT_EQ(anim->GetClipFrame(ReleaseButtonPiece::kButtonClip), 1u);

  // A copy keeps the hold.
  ReleaseButtonPiece copy(*button);
  EXPECT_EQ(copy.GetHoldCounter(), 12u);
}

}  // namespace
