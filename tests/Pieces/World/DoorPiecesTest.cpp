// The doors on the generated data: opening and closing only from the right frames.
#include "PieceDataTestSupport.h"
#include "Pieces/World/DoorPieces.h"

namespace {
// Runs one door through opening and closing, then sets its gem, style and lock clips. The main
// clip's frame acts as the door's state: 1 while opening, 2 while closing or shut. Each start or
// finish call is tried both from a frame that permits it and from one that must leave the clips
// alone.
constexpr f32 kFrame = 1.0f / 30.0f;

using DoorPiecesTest = PieceDataTest;

TEST_F(DoorPiecesTest, DoorsOpenAndCloseOnlyFromTheRightFrames) {
  auto door = Load<DoorPiece>("DoorPiece");
  FlashObject* anim = door->GetAnim();
  const u32 closeLast = anim->GetClipFrameCount(DoorPiece::kDoorClose) - 1;
  auto main = [&] { return anim->GetClipFrame(DoorPiece::kMainClip); };
  // Shut after loading.
  EXPECT_EQ(main(), 2u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), closeLast);

  door->StartClosing();  // already closing: the closed door stays shut
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), closeLast);
  door->StartOpening();
  EXPECT_EQ(main(), 1u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorOpeningClip), 0u);
  // Five frames of time move the opening clip off 0, so a second start that rewound it would be
  // noticed.
  door->Update(kFrame * 5);
  const u32 opened = anim->GetClipFrame(DoorPiece::kDoorOpeningClip);
  EXPECT_GT(opened, 0u);
  door->StartOpening();  // already opening: not rewound
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorOpeningClip), opened);

  door->FinishClosing();  // only from frame 3
  EXPECT_EQ(main(), 1u);
  // Closing from the opening frame restarts the close clip at 0, which lets the later jump to its
  // last frame show.
  door->StartClosing();
  EXPECT_EQ(main(), 2u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), 0u);
  door->SetMainFrameTo3();
  door->FinishClosing();
  EXPECT_EQ(main(), 2u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kDoorClose), closeLast);
  door->SetMainFrameTo4();
  EXPECT_EQ(main(), 4u);
  door->ShowClosed();
  EXPECT_EQ(main(), 2u);

  // The strawberry shows only with icon 0.
  door->ShowGemStrawberry(0, 1);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kGemStrawberryClip), 1u);
  // A second argument of 0 is not enough: icon 3 still keeps the strawberry on frame 1.
  door->ShowGemStrawberry(3, 0);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kIconListClip), 3u);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kGemStrawberryClip), 1u);
  door->ShowGemStrawberry(0, 0);
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kGemStrawberryClip), 0u);

  door->SetDoorStyle(5);
  for (i32 clip :
       {DoorPiece::kDoorFrameClip, DoorPiece::kDoorPanelClip, DoorPiece::kDoorPanel2Clip, DoorPiece::kDoorPanel3Clip})
    EXPECT_EQ(anim->GetClipFrame(clip), 5u);
  door->SetLockStatesFrameTo1();
  EXPECT_EQ(anim->GetClipFrame(DoorPiece::kLockStatesClip), 1u);
}

}  // namespace
