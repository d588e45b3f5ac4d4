// The full-screen effects on the generated data: the round banner drawn scaled in front of the
// level, and the decolorizer's sweep window.
#include "GeneratedPieceTestSupport.h"
#include "PieceDataTestSupport.h"
#include "Pieces/Effects/ScreenEffectPieces.h"

namespace {
using Round2PieceTest = GeneratedPieceTest;
using DecolorizerPieceTest = PieceDataTest;

// Compares the banner's own Draw with a plain DrawAt through the draws recorded by the device, and
// checks at which frames the decolorizer counts as sweeping or done.
TEST_F(Round2PieceTest, RoundBannerDrawsScaledInFrontOfTheLevel) {
  auto round = Load<Round2Piece>("round2");
  ASSERT_EQ(round->DrawAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  // The unscaled draw supplies the reference, so the check below is on the ratio of 1.5 and not on
  // an absolute scale.
  const f32 plain = m_Device->draws.front().world.m[0][0];
  // Clears the recorded draws; otherwise front() would still be the plain one.
  m_Device->Forget();
  ASSERT_EQ(round->Draw(), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  EXPECT_FLOAT_EQ(m_Device->draws.front().depth, -850000);
  EXPECT_FLOAT_EQ(m_Device->draws.front().world.m[0][0], 1.5f * plain);
}

TEST_F(DecolorizerPieceTest, DecolorizerSweepsFromFrame26To54) {
  auto wave = Load<DecolorizerPiece>("DecolorizerPiece");
  FlashObject* anim = wave->GetAnim();
  const struct {
    u32 frame;
    bool sweep;
  } cases[] = {{0, false}, {25, false}, {26, true}, {40, true}, {54, true}, {55, false}, {71, false}};
  // Both ends belong to the sweep: 26 and 54 answer true, their neighbours 25 and 55 false. The
  // last case leaves the clip at 71 for the done check that follows.
  for (const auto& c : cases) {
    anim->SetClipFrame(DecolorizerPiece::kDecolorizerClip, c.frame);
    EXPECT_EQ(wave->IsInSweepFrames(), c.sweep) << c.frame;
  }
  EXPECT_TRUE(wave->IsDecolorizerDone());  // frame 71 of 72
  wave->SetDecolorizerFrameTo0();
  EXPECT_FALSE(wave->IsDecolorizerDone());
  EXPECT_EQ(anim->GetClipFrame(DecolorizerPiece::kDecolorizerClip), 0u);
}

}  // namespace
