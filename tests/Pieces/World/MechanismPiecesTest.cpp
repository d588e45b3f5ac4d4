// The level's mechanisms on the generated data: the catapult's launch window, the spike's slash and
// the fan's direction table.
#include "GeneratedPieceTestSupport.h"
#include "PieceDataTestSupport.h"
#include "PieceViewTestSupport.h"
#include "Pieces/World/MechanismPieces.h"

namespace {
using CatapultPieceTest = GeneratedPieceTest;
using SpikePieceTest = PieceViewTest;
using FanPieceTest = PieceDataTest;

TEST_F(CatapultPieceTest, CatapultLaunchWindowOnlyWhileLaunching) {
  auto p = Load<CatapultPiece>("Catapult1");
  p->StartLaunch();
  EXPECT_TRUE(Playing(*p, "kLaunchClip"));
  for (u32 frame = 0; frame < 8; ++frame) {
    SetFrame(*p, "kLaunchClip", frame);
    EXPECT_EQ(p->IsLaunchBeforeFrame5(), frame < 5) << frame;
  }
  EXPECT_FALSE(p->IsLaunchDone());
  SetLast(*p, "kLaunchClip");
  EXPECT_TRUE(p->IsLaunchDone());
  p->ShowIdle();  // no longer launching: the launch queries are true
  EXPECT_FALSE(Playing(*p, "kLaunchClip"));
  EXPECT_EQ(Frame(*p, "kLaunchClip"), 0u);
  EXPECT_TRUE(p->IsLaunchBeforeFrame5());
  SetFrame(*p, "kLaunchClip", 7);
  EXPECT_TRUE(p->IsLaunchBeforeFrame5());
  EXPECT_TRUE(p->IsLaunchDone());
  p->StartActivated();
  EXPECT_FALSE(p->IsActivatedDone());
  p->SetMainFrame(1);
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  p->SetMainFrame(7);
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
}

TEST_F(SpikePieceTest, SpikeSlashesOnlyWhenItsSlasherIsStopped) {
  SpikePiece spike;
  LoadGenerated(spike, "Spiketrap");
  EXPECT_TRUE(spike.Slash());
  EXPECT_FALSE(spike.Slash());  // still playing
  for (u32 i = 0; i < spike.GetSlasherFrameCount() + 2; ++i) spike.Update(1.0f / 30);
  EXPECT_TRUE(spike.IsSlasherDone());
  EXPECT_EQ(spike.GetSlasherFrame(), spike.GetSlasherFrameCount() - 1);
  EXPECT_FALSE(spike.Slash());  // a finished slash still plays on its last frame
  spike.StopSlasher();
  EXPECT_EQ(spike.GetSlasherFrame(), 0u);
  EXPECT_TRUE(spike.Slash());
}

TEST_F(FanPieceTest, FanDirectionsPickTheirFramesAndClips) {
  auto fan = Load<FanPiece>("FanPiece");
  FlashObject* anim = fan->GetAnim();
  const struct {
    u32 dir, main;
    i32 onOff, loop;
  } cases[] = {
      {FanPiece::kUp, 1, FanPiece::kTopOnOffClip, FanPiece::kUpLoopClip},
      {FanPiece::kDown, 2, FanPiece::kBottomOnOffClip, FanPiece::kDownLoopClip},
      {FanPiece::kLeft, 3, FanPiece::kLeftOnOffClip, FanPiece::kLeftLoopClip},
      {FanPiece::kRight, 0, FanPiece::kOnOffClip, FanPiece::kRightLoopClip},
  };
  for (const auto& c : cases) {
    anim->SetClipFrame(FanPiece::kMainClip, 9);
    anim->SetClipFrame(c.loop, 2);
    fan->SetDirection(c.dir, 0, 9);  // off: the loops are left alone
    EXPECT_EQ(anim->GetClipFrame(FanPiece::kMainClip), c.main) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(c.onOff), 0u) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(c.loop), 2u) << c.dir;
    fan->SetDirection(c.dir, 1, 9);
    EXPECT_EQ(anim->GetClipFrame(c.onOff), 1u) << c.dir;
    for (i32 clip : {c.loop, FanPiece::kLightLoopClip, FanPiece::kSwooshClip})
      EXPECT_EQ(anim->GetClipFrame(clip), 9u) << c.dir;
    // The map's frame count wraps on the 24-frame loops.
    fan->SetDirection(c.dir, 1, 30);
    EXPECT_EQ(anim->GetClipFrame(c.loop), 6u) << c.dir;
  }
  // Two bits at once, or none, is no direction.
  anim->SetClipFrame(FanPiece::kMainClip, 7);
  for (u32 dir : {0u, 3u, 16u}) {
    fan->SetDirection(dir, 1, 9);
    EXPECT_EQ(anim->GetClipFrame(FanPiece::kMainClip), 7u) << dir;
  }
}

}  // namespace
