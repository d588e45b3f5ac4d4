// The duckling's states, each playing its clip and answering only for its orientation, on the
// generated animation.
#include <string>

#include "GeneratedPieceTestSupport.h"
#include "Pieces/Creatures/AIDucklingPiece.h"

namespace {
using AIDucklingPieceTest = GeneratedPieceTest;

TEST_F(AIDucklingPieceTest, DucklingStatesPlayTheirClipAndAnswerOnlyForTheirOrientation) {
  auto tmpl = Load<AIDucklingPiece>("AI_Duckling");
  AIDucklingPiece p(*tmpl);
  EXPECT_EQ(Frame(p, "kOrientClip"), 5u);  // the idle egg, from the template
  struct Case {
    u32 state;
    const char* clip;
  };
  const Case cases[] = {{6, "kEggBreakClip"}, {7, "kDuckExplodeClip"}, {8, "kEggLeftClip"},   {9, "kEggRightClip"},
                        {10, "kJawClip"},     {11, "kFartClip"},       {12, "kFootDownClip"}, {13, "kFootUpClip"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SetFrame(p, c.clip, 3);
    SetPlaying(p, c.clip, false, true);
    p.SetState(c.state);
    EXPECT_EQ(Frame(p, "kOrientClip"), c.state);
    EXPECT_EQ(Frame(p, c.clip), 0u);
    EXPECT_TRUE(Playing(p, c.clip));
    EXPECT_FALSE(Looping(p, c.clip));
  }

  // Orientation by orientation: {egg roll, egg break, explode, past 5, jaw, fart, foot down, foot up,
  // fart at 12} while the action's clip is at frame 0 (not done).
  struct Answers {
    u32 orientation;
    const char* answers;
  };
  const Answers table[] = {
      {5, "100011111"},  {6, "100011111"},  {7, "100011111"},  {8, "000011111"},  {9, "000011111"},
      {10, "100001111"}, {11, "100010110"}, {12, "100011011"}, {13, "100011101"},
  };
  for (const Answers& t : table) {
    p.SetState(t.orientation);
    std::string got;
    for (bool b : {p.IsEggRollDone(), p.IsEggBreakDone(), p.IsDuckExplodeDone(), p.HasDuckExplodePassedFrame5(),
                   p.IsJawDone(), p.IsFartDone(), p.IsFootDownDone(), p.IsFootUpDone(), p.HasFartReachedFrame12()})
      got += b ? '1' : '0';
    EXPECT_EQ(got, t.answers) << t.orientation;
  }

  p.SetState(13);
  EXPECT_FALSE(p.IsFootUpDone());
  for (int i = 0; i < 30; ++i) p.Update(1.0f / 30);
  EXPECT_TRUE(p.IsFootUpDone());
  p.SetState(7);
  SetFrame(p, "kDuckExplodeClip", 5);
  EXPECT_FALSE(p.HasDuckExplodePassedFrame5());
  SetFrame(p, "kDuckExplodeClip", 6);
  EXPECT_TRUE(p.HasDuckExplodePassedFrame5());
  p.SetState(11);
  SetFrame(p, "kFartClip", 11);
  EXPECT_FALSE(p.HasFartReachedFrame12());
  SetFrame(p, "kFartClip", 12);
  EXPECT_TRUE(p.HasFartReachedFrame12());
}

}  // namespace
