// The gem counter's flashes and exit sign on the generated data.
#include "PieceDataTestSupport.h"
#include "Pieces/Hud/GemCounterPiece.h"

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

using GemCounterPieceTest = PieceDataTest;

TEST_F(GemCounterPieceTest, GemCounterFlashesAndShowsTheExit) {
  auto counter = Load<GemCounterPiece>("GemCounterPiece");
  FlashObject* anim = counter->GetAnim();
  const i32 flashes[] = {GemCounterPiece::kGemFlash1Clip, GemCounterPiece::kGemFlash2Clip,
                         GemCounterPiece::kGemFlash3Clip, GemCounterPiece::kGemFlash4Clip,
                         GemCounterPiece::kGemFlash5Clip, GemCounterPiece::kGemFlash6Clip,
                         GemCounterPiece::kGemFlash7Clip};
  // Checked before any setter runs, so loading alone must have put the language clip on the frame
  // numbered LanguageIndex.
  EXPECT_EQ(anim->GetClipFrame(anim->FindClip("kLangExitClip")), LanguageIndex);
  for (u32 count : {3u, 7u, 1u}) {
    // Zero has to stop and rewind all seven flashes, including the first one, which the previous
    // round left playing from frame 4.
    counter->SetGemCount(0);
    for (i32 clip : flashes) {
      EXPECT_FALSE(anim->IsClipPlaying(clip));
      EXPECT_EQ(anim->GetClipFrame(clip), 0u);
    }
    // Moved off frame 0 so that a rewind inside SetGemCount would show up as 0 instead of 4.
    anim->SetClipFrame(flashes[0], 4);
    counter->SetGemCount(count);
    // A count of 3 plays flashes 0 to 2 and leaves 3 to 6 stopped.
    for (u32 i = 0; i < 7; ++i) EXPECT_EQ(anim->IsClipPlaying(flashes[i]), i < count) << count << " " << i;
    EXPECT_EQ(anim->GetClipFrame(flashes[0]), 4u);  // played without a rewind
  }
  // The last round, with count 1, left the first flash playing; without this reset the check below
  // would fail on it.
  counter->SetGemCount(0);
  // One more than the seven flashes: it starts none of them, rather than being held at 7.
  counter->SetGemCount(8);  // no such count
  for (i32 clip : flashes) EXPECT_FALSE(anim->IsClipPlaying(clip));

  // The exit drops once; asking again while it shows changes nothing.
  counter->ShowExit(1);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitOnOffClip), 1u);
  EXPECT_TRUE(anim->IsClipPlaying(GemCounterPiece::kExitDropClip));
  EXPECT_TRUE(anim->IsClipPlaying(GemCounterPiece::kExitFlourishClip));
  // Four frames' time carries the drop past frame 0, so a restart by the second ShowExit(1) could
  // be told apart.
  counter->Update(kFrame * 4);
  const u32 dropped = anim->GetClipFrame(GemCounterPiece::kExitDropClip);
  EXPECT_GT(dropped, 0u);
  counter->ShowExit(1);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitDropClip), dropped);
  // Hiding also rewinds the drop, not just stops it.
  counter->ShowExit(0);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitOnOffClip), 0u);
  EXPECT_FALSE(anim->IsClipPlaying(GemCounterPiece::kExitDropClip));
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kExitDropClip), 0u);
  EXPECT_FALSE(anim->IsClipPlaying(GemCounterPiece::kExitFlourishClip));

  counter->SetPlayingYarnDrop1(1);
  EXPECT_TRUE(anim->IsClipPlaying(GemCounterPiece::kYarnDrop1Clip));
  EXPECT_FALSE(anim->IsClipLooping(GemCounterPiece::kYarnDrop1Clip));
  counter->SetPlayingYarnDrop1(0);
  EXPECT_FALSE(anim->IsClipPlaying(GemCounterPiece::kYarnDrop1Clip));
  counter->ShowGemStrawberry(1);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kYarnOrangeClip), 1u);
  EXPECT_EQ(anim->GetClipFrame(GemCounterPiece::kGemStrawberryClip), 1u);
}

}  // namespace
