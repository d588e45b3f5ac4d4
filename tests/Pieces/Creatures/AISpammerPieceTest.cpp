// The computer-controlled fighter's state table and weapon frames on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Creatures/AISpammerPiece.h"

namespace {
// Drives the fighter through SetPlayerState and SetWeaponChoice and reads the results back from
// the clips, m_CurrentClip and the log. A state with a clip makes that clip current and rewinds
// it; one without logs this message, sets m_CurrentClip to -1 and leaves the current-clip queries
// answering 0 or false.
constexpr char kBadClip[] = "AISpammer has bad clip!\n";

using AISpammerPieceTest = GeneratedPieceTest;

TEST_F(AISpammerPieceTest, EachStateRewindsItsClipAndShowsTheStateOnTheMainClip) {
  auto p = Load<AISpammerPiece>("AI_newspammer");
  struct Case {
    u32 state;
    const char* clip;  // null: no clip for the state
  };
  const Case cases[] = {
      {0, "kIdleClip"},          {1, "kWalkClip"},         {2, nullptr},
      {5, "kJumpClip"},          {12, "kStarClip"},        {24, "kKarateClip"},
      {43, "kKarateClip"},       {89, "kKarateClip"},      {29, "kFrisbeeTossClip"},
      {98, "kFrisbeeTossClip"},  {31, "kSlideClip"},       {91, "kSlideClip"},
      {45, "kStunMoveClip"},     {46, "kStunMoveClip"},    {68, "kClimbAnimClip"},
      {80, "kWallSpikeClip"},    {105, "kSpikeDeathClip"}, {115, nullptr},
      {116, "kSkullBounceClip"}, {117, nullptr},           {1000, nullptr},
  };
  const FlashObject* anim = p->GetAnim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.clip) {
      // Frame 5 first, so that the 0 read after the call proves a rewind and not a clip that never
      // moved.
      SetFrame(*p, c.clip, 5);
      p->GetAnim()->SetClipPlaying(anim->FindClip(c.clip), false, false);
    }
    LogCapture log;
    p->SetPlayerState(c.state);
    EXPECT_EQ(log.Contains(kBadClip), c.clip == nullptr);
    // Higher states than the main clip's 117 frames hold its last frame.
    EXPECT_EQ(Frame(*p, "kMainClip"), std::min(c.state, 116u));
    if (c.clip) {
      EXPECT_EQ(p->m_CurrentClip, anim->FindClip(c.clip));
      EXPECT_EQ(p->GetCurrentClipFrame(), 0u);
      EXPECT_EQ(p->GetCurrentClipFrameCount(), Count(*p, c.clip));
    } else {
      EXPECT_EQ(p->m_CurrentClip, -1);
      EXPECT_EQ(p->GetCurrentClipFrame(), 0u);
      EXPECT_FALSE(p->IsCurrentClipDone());
      EXPECT_EQ(p->GetCurrentClipFrameCount(), 0u);
    }
  }
}

TEST_F(AISpammerPieceTest, CurrentClipRunsToItsEndAndCopiesStartWithTheIdleIdOfTheirMoment) {
  // Has to be constructed ahead of the Load below, because a new piece takes the value kIdleClip
  // holds at that moment.
  AISpammerPiece before;  // made before any binding: no current clip
  auto p = Load<AISpammerPiece>("AI_newspammer");
  // Copied after the load: the copy must take its source's id, not read kIdleClip again.
  AISpammerPiece copy(before);
  EXPECT_EQ(copy.m_CurrentClip, before.m_CurrentClip);
  p->SetPlayerState(40);  // kSmashedClip: 24 frames, plays once
  EXPECT_FALSE(p->IsCurrentClipDone());
  // One second in thirty steps; the clip then rests on its last frame, 23 of 0 to 23, instead of
  // wrapping.
  for (int i = 0; i < 30; ++i) p->Update(1.0f / 30);
  EXPECT_TRUE(p->IsCurrentClipDone());
  EXPECT_EQ(p->GetCurrentClipFrame(), p->GetCurrentClipFrameCount() - 1);
  AISpammerPiece after;
  EXPECT_EQ(after.m_CurrentClip, AISpammerPiece::kIdleClip);
}

TEST_F(AISpammerPieceTest, WeaponChoiceFrames) {
  auto p = Load<AISpammerPiece>("AI_newspammer");
  // Start values that choice 6 must treat differently: the 1 has to become 0 while the 9 stays.
  SetFrame(*p, "kWeaponChoiceClip", 9);
  SetFrame(*p, "kFanVacuumClip", 1);
  p->SetWeaponChoice(6);
  EXPECT_EQ(Frame(*p, "kFanVacuumClip"), 0u);
  EXPECT_EQ(Frame(*p, "kWeaponChoiceClip"), 9u);  // left where it was
  p->SetWeaponChoice(7);
  EXPECT_EQ(Frame(*p, "kFanVacuumClip"), 1u);
  // 6 and 7 are left out because they show on kFanVacuumClip; these choices use their own number
  // as the frame.
  for (u32 w : {0u, 5u, 8u, 12u}) {
    p->SetWeaponChoice(w);
    EXPECT_EQ(Frame(*p, "kWeaponChoiceClip"), w);
  }
  // One past the highest choice tried above: the frame holds at 12, and kFanVacuumClip keeps the 1
  // from choice 7.
  p->SetWeaponChoice(13);
  EXPECT_EQ(Frame(*p, "kWeaponChoiceClip"), 12u);
  EXPECT_EQ(Frame(*p, "kFanVacuumClip"), 1u);
}

}  // namespace
