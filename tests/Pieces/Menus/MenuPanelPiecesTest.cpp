// The story menu's chapter card, which skips forward only, on the generated animation.
#include "PieceViewTestSupport.h"
#include "Pieces/Menus/MenuPanelPieces.h"

namespace {
using CampaignMenuPieceTest = PieceViewTest;

TEST_F(CampaignMenuPieceTest, ChapterCardSkipsForwardOnly) {
  CampaignMenuPiece card;
  LoadGenerated(card, "Chapter_Intro");
  FlashObject* anim = card.GetAnim();
  ASSERT_EQ(anim->GetClipFrameCount(CampaignMenuPiece::kSlideInClip), 40u);
  struct Case {
    u32 at, n, expected;
  };
  const Case cases[] = {
      {36, 5, 36},               // the target 35 lies behind
      {20, 5, 35},  {0, 0, 39},  // the target 40 is held at the last frame
      {10, 50, 39},              // 40 - 50 wraps to a huge target, held at the last frame
      {39, 1, 39},
  };
  for (const Case& c : cases) {
    anim->SetClipFrame(CampaignMenuPiece::kSlideInClip, c.at);
    card.SkipSlideIn(c.n);
    EXPECT_EQ(anim->GetClipFrame(CampaignMenuPiece::kSlideInClip), c.expected) << c.at << " " << c.n;
  }
  anim->SetClipFrame(CampaignMenuPiece::kSlideInClip, 30);
  EXPECT_EQ(card.GetSlideInFramesLeft(), 10u);
  EXPECT_FALSE(card.IsSlideInDone());
  card.SlideIn(6);
  EXPECT_EQ(anim->GetClipFrame(CampaignMenuPiece::kSlideInClip), 30u);  // from where it is
  EXPECT_TRUE(anim->IsClipPlaying(CampaignMenuPiece::kSlideInClip));
  EXPECT_EQ(anim->GetClipFrame(CampaignMenuPiece::kChaptersClip), 6u);
}

}  // namespace
