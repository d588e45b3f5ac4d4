// The monster's state table on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Creatures/AIMonsterPiece.h"

namespace {
using AIMonsterPieceTest = GeneratedPieceTest;

TEST_F(AIMonsterPieceTest, MonsterStateTable) {
  auto tmpl = Load<AIMonsterPiece>("AI_Monster");
  EXPECT_EQ(Frame(*tmpl, "kMainClip"), 1u);  // asleep, looping, from its load
  EXPECT_TRUE(Looping(*tmpl, "kAsleepClip"));
  AIMonsterPiece p(*tmpl);
  struct Case {
    u32 state;
    const char* clip;  // null: none
    bool loops;
  };
  const Case cases[] = {
      {0, "kMonsterRunClip", true},
      {1, "kAsleepClip", true},
      {2, "kAwakenClip", false},
      {3, "kMonsterTurnClip", false},
      {4, nullptr, false},
      {6, nullptr, false},
      {7, "kFallClip", false},
      {8, "kEatenClip", false},
      {9, "kEaten2Clip", false},
      {10, "kJumpClip", true},
      {11, "kAwakeSleepClip", false},
      {12, "kPantClip", false},
      {13, "kStunnedClip", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    p.SetState(c.state, 3);
    EXPECT_EQ(Frame(p, "kMainClip"), c.state);
    if (c.clip) {
      EXPECT_EQ(Frame(p, c.clip), 3u);
      EXPECT_TRUE(Playing(p, c.clip));
      EXPECT_EQ(Looping(p, c.clip), c.loops);
      EXPECT_EQ(p.GetStateClipFrame(), 3u);
    } else {
      EXPECT_EQ(p.GetStateClipFrame(), 0u);
    }
  }
  p.SetState(20, 3);  // no clip; the 14-frame main clip holds its last frame
  EXPECT_EQ(Frame(p, "kMainClip"), 13u);
  EXPECT_EQ(p.GetStateClipFrame(), 3u);  // frame 13 is the stunned state's clip

  // Waking up: false while asleep, the awaken clip's end while awakening, true otherwise.
  p.SetState(1, 0);
  EXPECT_FALSE(p.IsAwakenDone());
  p.SetState(2, 0);
  EXPECT_FALSE(p.IsAwakenDone());
  SetLast(p, "kAwakenClip");
  EXPECT_TRUE(p.IsAwakenDone());
  p.SetState(3, 0);
  EXPECT_TRUE(p.IsAwakenDone());
  p.SetSleepFrame(true);
  EXPECT_EQ(Frame(p, "kSleepFramesClip"), 1u);
  p.SetSleepFrame(false);
  EXPECT_EQ(Frame(p, "kSleepFramesClip"), 0u);
}

}  // namespace
