// The missile robot's cue frames on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Objects/MissilePieces.h"

namespace {
using MissilePiecesTest = GeneratedPieceTest;

// Both cues are thresholds rather than single frames: firing holds from frame 10 on and stunned
// from 112 on. A check made a few frames late still sees the cue.
TEST_F(MissilePiecesTest, MissileRobotCueFrames) {
  auto p = Load<MissileRobotPiece>("Missile_Robot");
  p->StartRoboFire();
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  EXPECT_TRUE(Playing(*p, "kRoboFireClip"));
  for (auto [frame, cue] : {std::pair{0u, false}, {9u, false}, {10u, true}, {20u, true}}) {
    SetFrame(*p, "kRoboFireClip", frame);
    EXPECT_EQ(p->IsRoboFireCueFrame(), cue) << frame;
  }
  p->ShowStunned();
  EXPECT_EQ(Frame(*p, "kMainClip"), 2u);
  for (auto [frame, cue] : {std::pair{0u, false}, {111u, false}, {112u, true}, {129u, true}}) {
    SetFrame(*p, "kStunnedClip", frame);
    EXPECT_EQ(p->IsStunnedCueFrame(), cue) << frame;
  }
  // Relies on the loop above having left kStunnedClip on frame 129, so the last table entry must
  // stay last.
  EXPECT_TRUE(p->IsStunnedDone());
  p->ShowEyeStates();
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  p->ShowWarningLoop();
  EXPECT_EQ(Frame(*p, "kEyeStatesClip"), 1u);
}

}  // namespace
