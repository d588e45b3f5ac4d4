// The sandwich creature's state table and its copies on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Creatures/AISandwichPiece.h"

namespace {
using AISandwichPieceTest = GeneratedPieceTest;

// Walks one copy of the loaded template through fifteen action states: SetActionState makes the
// state's clip current, shows the state number on kMainClip and sets the chosen clip's frame. The
// same piece then serves the later checks, so each step starts from what the one before it left.
TEST_F(AISandwichPieceTest, SandwichStateTableAndCopies) {
  auto tmpl = Load<AISandwichPiece>("AI_sandwich");
  EXPECT_EQ(tmpl->m_CurrentClip, AISandwichPiece::kToastRunClip);
  const char* const clips[15] = {"kIdleClip",          "kIdleClip",        "kToastRunClip",   "kJumpClip",
                                 "kToastTurnClip",     "kToastAttackClip", "kToastFallClip",  "kToastFlyingClip",
                                 "kToastDieingClip",   "kSmashClip",       "kToastClimbClip", "kToastClimbClip",
                                 "kShrapnelDeathClip", "kToastSpawnClip",  "kDrowningClip"};
  AISandwichPiece p(*tmpl);
  for (u32 state = 0; state < 15; ++state) {
    // Sampled before the call, since the check is that the flag stays as it was, whatever its
    // value.
    const bool wasPlaying = Playing(p, clips[state]);
    p.SetActionState(state, 7);
    EXPECT_EQ(p.m_CurrentClip, p.GetAnim()->FindClip(clips[state])) << state;
    EXPECT_EQ(Frame(p, "kMainClip"), state);
    EXPECT_EQ(p.GetCurrentClipFrame(), 7u);
    EXPECT_EQ(Playing(p, clips[state]), wasPlaying);  // nothing is started or stopped
  }
  // State 1 makes kIdleClip current at frame 7, so the next call shows both the kept clip and the
  // new frame 2.
  p.SetActionState(1, 7);
  p.SetActionState(30, 2);  // an unknown state keeps the clip and sets its frame
  EXPECT_EQ(p.m_CurrentClip, p.GetAnim()->FindClip("kIdleClip"));
  EXPECT_EQ(p.GetCurrentClipFrame(), 2u);
  AISandwichPiece copy(p);
  EXPECT_EQ(copy.m_CurrentClip, p.m_CurrentClip);

  p.SetActionState(12, 0);
  EXPECT_FALSE(p.IsCurrentClipDone());
  SetLast(p, "kShrapnelDeathClip");
  EXPECT_TRUE(p.IsCurrentClipDone());
  // Only face 1 selects frame 1; 2 and 255 give frame 0, so the argument is not used as a frame
  // number.
  for (auto [face, frame] : {std::pair<u8, u32>{1, 1}, {0, 0}, {2, 0}, {255, 0}}) {
    p.SetToastFaceFrame(face);
    EXPECT_EQ(Frame(p, "kToastFaceClip"), frame) << int(face);
  }
}

}  // namespace
