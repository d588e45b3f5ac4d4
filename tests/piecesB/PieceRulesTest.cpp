// The pieces whose operations follow a rule with numbers: directions to frames, positions and modes
// to clips, frame windows of the done queries, the chapter card's skip and the conveyor's wrapping.
#include <algorithm>
#include <functional>
#include <string>

#include "Pieces/Creatures/CreaturePieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Effects/SparklePieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/PlayerSelectPieces.h"
#include "Pieces/Objects/ThrownWeaponPieces.h"
#include "Pieces/World/BlockPieces.h"
#include "Pieces/World/MechanismPieces.h"
#include "Pieces/World/StorePieces.h"
#include "Pieces/World/TeleportPieces.h"
#include "Pieces/World/TradingPostPieces.h"
#include "Pieces/World/TutorialPieces.h"
#include "PiecesBTestSupport.h"

namespace {
// Checks the number rules of single animation pieces by calling their methods and reading back the
// frames and play state of their clips. The tests load their pieces with LoadGenerated and mostly
// run through a table: clips are first put at known frames, the piece is called, and the clips are
// compared with the row. That first step matters because a clip keeps its frame between rows, so a
// leftover value could pass for a result. Values outside the valid ones have rows too, since
// leaving a clip alone is part of several rules.
constexpr u32 kUnchanged = 0xFFFFFFFFu;
constexpr u32 kStartFrame = 17;  // a frame no rule gives, to tell "unchanged" apart
}  // namespace

class PieceRulesTest : public GeneratedPieceTest {};

TEST_F(PieceRulesTest, DirectionsToFrames) {
  SpikePiece spike;
  TeleportFXPiece teleport;
  ColorpuffFXPiece puff;
  LoadGenerated(spike, "Spiketrap");
  LoadGenerated(teleport, "TeleportFX");
  LoadGenerated(puff, "FX_Colorpuff");
  struct Row {
    const char* piece;
    BasePiece* base;
    i32 clip;
    std::function<void(u32)> set;
    u32 expected[10];  // for directions 0 to 9; kUnchanged: the frame stays
  };
  // Directions are single bits: 1, 2, 4 and 8 give frames 0, 2, 3 and 1. For the other values
  // tried the spike falls back to frame 0, while the teleport and the puff keep the frame they
  // had. Direction 3, for instance, sends the spike to 0 and leaves the other two where they were.
  const Row rows[] = {
      {"spike", &spike, SpikePiece::kMainClip, [&](u32 d) { spike.SetMainFrame(d); }, {0, 0, 2, 0, 3, 0, 0, 0, 1, 0}},
      {"teleport",
       &teleport,
       TeleportFXPiece::kMainClip,
       [&](u32 d) { teleport.SetDirection(d); },
       {kUnchanged, 0, 2, kUnchanged, 3, kUnchanged, kUnchanged, kUnchanged, 1, kUnchanged}},
      {"colour puff",
       &puff,
       ColorpuffFXPiece::kMainClip,
       [&](u32 d) { puff.SetDirection(d); },
       {kUnchanged, 0, 2, kUnchanged, 3, kUnchanged, kUnchanged, kUnchanged, 1, kUnchanged}},
  };
  for (const Row& row : rows) {
    FlashObject* anim = row.base->GetAnim();
    for (u32 d = 0; d < 10; ++d) {
      // From two different frames, so that "unchanged" cannot pass by chance.
      for (u32 start : {0u, anim->GetClipFrameCount(row.clip) - 1}) {
        anim->SetClipFrame(row.clip, start);
        row.set(d);
        const u32 want = row.expected[d] == kUnchanged ? start : row.expected[d];
        EXPECT_EQ(anim->GetClipFrame(row.clip), want) << row.piece << " direction " << d << " from " << start;
      }
    }
  }
}

TEST_F(PieceRulesTest, SliderPositionsAndTheirMoves) {
  SelectSliderPiece slider;
  LoadGenerated(slider, "playerselect_slider");
  FlashObject* anim = slider.GetAnim();
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), 5u);  // set at load
  EXPECT_TRUE(slider.IsMoveDone());                                     // its move clip at the end
  // The order is the rule: a position indexes its own move, so position 0 plays kDown1Clip and
  // position 3 plays kUp1Clip.
  const i32 moves[6] = {SelectSliderPiece::kDown1Clip, SelectSliderPiece::kDown2Clip, SelectSliderPiece::kDown3Clip,
                        SelectSliderPiece::kUp1Clip,   SelectSliderPiece::kUp2Clip,   SelectSliderPiece::kUp3Clip};
  for (u32 position = 0; position < 6; ++position) {
    SCOPED_TRACE(position);
    // With every move parked at its end, frame 0 afterwards can only mean that Move rewound that
    // clip.
    for (i32 clip : moves) SetClipToLastFrame(anim, clip);
    slider.Move(position);
    EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), position);
    for (u32 other = 0; other < 6; ++other)
      EXPECT_EQ(anim->GetClipFrame(moves[other]) == 0, other == position) << "move clip " << other;
    EXPECT_TRUE(anim->IsClipPlaying(moves[position]));
    EXPECT_FALSE(slider.IsMoveDone());
    SetClipToLastFrame(anim, moves[position]);
    EXPECT_TRUE(slider.IsMoveDone());
  }
  // All moves go back to their start, which would leave a valid position unfinished. Position 7
  // has no move to wait for, so the query still answers true.
  for (i32 clip : moves) anim->SetClipFrame(clip, 0);
  slider.Move(7);  // only shown
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), 7u);
  EXPECT_TRUE(slider.IsMoveDone());
  // Position 2 does have a move, kDown3Clip, and it was rewound above. ShowBottom must leave that
  // move finished as well as change the position, or the query would answer false.
  slider.ShowBottom();
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kPositionClip), 2u);
  EXPECT_TRUE(slider.IsMoveDone());
  anim->SetClipFrame(SelectSliderPiece::kRightLightClip, 9);
  slider.PlayRightLight();
  EXPECT_EQ(anim->GetClipFrame(SelectSliderPiece::kRightLightClip), 0u);
  EXPECT_TRUE(anim->IsClipPlaying(SelectSliderPiece::kRightLightClip));
}

TEST_F(PieceRulesTest, ModesSignsAndKindsToTheirClips) {
  MiniTutorialGuyPiece guy;
  TutorialSignPiece sign;
  ShufflePiece shuffle;
  LoadGenerated(guy, "MiniTutorialGuy");
  LoadGenerated(sign, "TutorialSigns");
  LoadGenerated(shuffle, "ShuffleBlock");

  // Indexed by mode, so the order must match the modes: mode 0 starts kColorRulesClip and mode 7
  // starts kChallengeDropClip.
  const i32 rules[9] = {MiniTutorialGuyPiece::kColorRulesClip, MiniTutorialGuyPiece::kKingRulesClip,
                        MiniTutorialGuyPiece::kGoldRulesClip,  MiniTutorialGuyPiece::kSoulRulesClip,
                        MiniTutorialGuyPiece::kClassRulesClip, MiniTutorialGuyPiece::kMuckleRulesClip,
                        MiniTutorialGuyPiece::kHorseRulesClip, MiniTutorialGuyPiece::kChallengeDropClip,
                        MiniTutorialGuyPiece::kBallRulesClip};
  // Mode 9 lies past the table: kQuickRulesClip still goes to 9, but none of the nine clips may
  // start.
  for (u32 mode = 0; mode < 10; ++mode) {
    for (i32 clip : rules) guy.GetAnim()->SetClipPlaying(clip, false, false);
    guy.ShowRules(mode);
    EXPECT_EQ(guy.GetAnim()->GetClipFrame(MiniTutorialGuyPiece::kQuickRulesClip), mode);
    for (u32 m = 0; m < 9; ++m) EXPECT_EQ(guy.GetAnim()->IsClipPlaying(rules[m]), m == mode) << mode << " " << m;
  }
  guy.SetGemStrawberryFrame(true);
  EXPECT_EQ(guy.GetAnim()->GetClipFrame(MiniTutorialGuyPiece::kGemStrawberryClip), 1u);

  struct SignRow {
    u32 sign;
    i32 loop;  // -1 none
    std::function<u32()> get;
  };
  // Six of these signs own a loop clip and sign 3 has none. Its getter is empty, and calling an
  // empty std::function throws, hence the check of row.get before the call.
  const SignRow signs[] = {
      {0, TutorialSignPiece::kThrowLoopClip, [&] { return sign.GetThrowLoopFrame(); }},
      {7, TutorialSignPiece::kBoatLoopClip, [&] { return sign.GetBoatLoopFrame(); }},
      {8, TutorialSignPiece::kHelpLoopClip, [&] { return sign.GetHelpLoopFrame(); }},
      {9, TutorialSignPiece::kRockThrowLoopClip, [&] { return sign.GetRockThrowLoopFrame(); }},
      {10, TutorialSignPiece::kHorseLoopClip, [&] { return sign.GetHorseLoopFrame(); }},
      {11, TutorialSignPiece::kSlideLoopClip, [&] { return sign.GetSlideLoopFrame(); }},
      {3, -1, nullptr},
  };
  const i32 loops[6] = {TutorialSignPiece::kThrowLoopClip, TutorialSignPiece::kBoatLoopClip,
                        TutorialSignPiece::kHelpLoopClip,  TutorialSignPiece::kRockThrowLoopClip,
                        TutorialSignPiece::kHorseLoopClip, TutorialSignPiece::kSlideLoopClip};
  for (const SignRow& row : signs) {
    for (i32 clip : loops) sign.GetAnim()->SetClipFrame(clip, 0);
    // The second argument is not stored as given: 25 must arrive as frame 12, and only in the loop
    // of the chosen sign. For sign 7 that is kBoatLoopClip, while the other five stay at the 0 set
    // just before.
    sign.SetSign(row.sign, 25);
    EXPECT_EQ(sign.GetAnim()->GetClipFrame(TutorialSignPiece::kMainClip), row.sign);
    for (i32 clip : loops) EXPECT_EQ(sign.GetAnim()->GetClipFrame(clip), clip == row.loop ? 12u : 0u) << row.sign;
    if (row.get) {
      EXPECT_EQ(row.get(), 12u) << row.sign;
    }
  }

  const i32 kinds[3] = {ShufflePiece::kWoodSettle, ShufflePiece::kFromLeft, ShufflePiece::kFromRight};
  // Kinds 0 to 2 pass frame 6 on to their own clip. Kind 3 is shown by the main clip but has no
  // entry in the table, so all three clips stay at 0.
  for (u32 kind = 0; kind < 4; ++kind) {
    for (i32 clip : kinds) shuffle.GetAnim()->SetClipFrame(clip, 0);
    shuffle.SetShuffle(kind, 6);
    EXPECT_EQ(shuffle.GetAnim()->GetClipFrame(ShufflePiece::kMainClip), kind);
    for (u32 k = 0; k < 3; ++k) EXPECT_EQ(shuffle.GetAnim()->GetClipFrame(kinds[k]), k == kind ? 6u : 0u);
  }
}

TEST_F(PieceRulesTest, TradingPostScreensBySideAndState) {
  TradingPostTVPiece tv;
  LoadGenerated(tv, "tradingpost_tvs");
  FlashObject* anim = tv.GetAnim();
  using T = TradingPostTVPiece;
  struct Row {
    u32 side, state;
    i32 arrow, framed;  // framed: the clip set to the frame, -1 none
  };
  // Side 0 uses the left arrow, sides 1 and 5 both use the right one. State 1 sets kReadyUpClip on
  // either side, whereas state 4 picks kTrans1Clip on the left and kTrans2Clip on the right.
  const Row rows[] = {
      {0, 0, T::kLeftArrowClip, -1},
      {0, 1, T::kLeftArrowClip, T::kReadyUpClip},
      {0, 2, T::kLeftArrowClip, -1},
      {0, 3, T::kLeftArrowClip, T::kYellowBlinkClip},
      {0, 4, T::kLeftArrowClip, T::kTrans1Clip},
      {1, 4, T::kRightArrowClip, T::kTrans2Clip},
      {5, 1, T::kRightArrowClip, T::kReadyUpClip},
      {1, 9, T::kRightArrowClip, -1},
  };
  const i32 framedClips[4] = {T::kReadyUpClip, T::kYellowBlinkClip, T::kTrans1Clip, T::kTrans2Clip};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.side) + "/" + std::to_string(row.state));
    for (i32 clip : {T::kLeftArrowClip, T::kRightArrowClip}) anim->SetClipFrame(clip, 0);
    for (i32 clip : framedClips) anim->SetClipFrame(clip, 0);
    tv.SetSide(row.side, row.state, 2);
    const i32 otherArrow = row.arrow == T::kLeftArrowClip ? T::kRightArrowClip : T::kLeftArrowClip;
    // The arrow takes the state as its frame, held at the last one: on a clip of 5 frames, state 9
    // ends at min(9, 4) = 4.
    EXPECT_EQ(anim->GetClipFrame(row.arrow), std::min(row.state, anim->GetClipFrameCount(row.arrow) - 1));
    EXPECT_EQ(anim->GetClipFrame(otherArrow), 0u);
    for (i32 clip : framedClips) EXPECT_EQ(anim->GetClipFrame(clip), clip == row.framed ? 2u : 0u);
  }
  EXPECT_EQ(anim->GetClipFrameCount(T::kLeftArrowClip), 5u);  // every state has its arrow frame
}

TEST_F(PieceRulesTest, DoneQueriesLookAtTheClipTheStateShows) {
  WallHuggerPiece hugger;
  SparklePiece sparkle;
  TriggerBlockFXPiece trigger;
  StoreDoorGuardPiece guard;
  LoadGenerated(hugger, "WallHugger");
  LoadGenerated(sparkle, "Sparkle");
  LoadGenerated(trigger, "TriggerBlock_FX");
  LoadGenerated(guard, "giftshopdoor_guard");

  // The wall hugger: warning frames 4 to 7, exploding 8 to 11, with both clips at their ends.
  SetClipToLastFrame(hugger.GetAnim(), WallHuggerPiece::kWarningClip);
  SetClipToLastFrame(hugger.GetAnim(), WallHuggerPiece::kExplodeClip);
  // With both clips finished, the answers depend on the orient frame alone, and frames 0 to 3
  // belong to neither phase.
  for (u32 orient = 0; orient < 12; ++orient) {
    hugger.SetOrientFrame(orient);
    EXPECT_EQ(hugger.IsWarningDone(), orient >= 4 && orient <= 7) << orient;
    EXPECT_EQ(hugger.IsExplodeDone(), orient >= 8) << orient;
  }
  hugger.SetOrientFrame(5);
  // The window alone is not enough: orient 5 is a warning frame, but the clip has yet to reach its
  // end.
  hugger.GetAnim()->SetClipFrame(WallHuggerPiece::kWarningClip, 3);
  EXPECT_FALSE(hugger.IsWarningDone());

  // Sparkle and trigger block: one clip at its end, the other at its start.
  SetClipToLastFrame(sparkle.GetAnim(), SparklePiece::kSparkleClip);
  sparkle.GetAnim()->SetClipFrame(SparklePiece::kAllGemsClip, 0);
  // Main frame 1 must answer false although kSparkleClip is finished, so the query has to choose
  // its clip by the main frame and cannot look at kSparkleClip throughout.
  const bool sparkleDone[3] = {true, false, true};
  for (u32 frame = 0; frame < 3; ++frame) {
    sparkle.SetMainFrame(frame);
    EXPECT_EQ(sparkle.IsDone(), sparkleDone[frame]) << frame;
  }
  SetClipToLastFrame(trigger.GetAnim(), TriggerBlockFXPiece::kWipeClip);
  trigger.GetAnim()->SetClipFrame(TriggerBlockFXPiece::kReappearClip, 0);
  trigger.SetMainFrameTo0();
  EXPECT_TRUE(trigger.IsDone());
  trigger.SetMainFrameTo1();
  EXPECT_FALSE(trigger.IsDone());

  // The guard's bubble counts only while it appears.
  EXPECT_FALSE(guard.IsSpeechAppearDone());  // main clip at 0
  guard.StartSpeechAppear();
  EXPECT_FALSE(guard.IsSpeechAppearDone());
  SetClipToLastFrame(guard.GetAnim(), StoreDoorGuardPiece::kSpeechAppearClip);
  EXPECT_TRUE(guard.IsSpeechAppearDone());
  guard.StartSpeechDisappear();
  EXPECT_EQ(guard.GetAnim()->GetClipFrame(StoreDoorGuardPiece::kMainClip), 2u);
  EXPECT_FALSE(guard.IsSpeechAppearDone());
  guard.SetGuardLoopFrame(true);
  EXPECT_EQ(guard.GetAnim()->GetClipFrame(StoreDoorGuardPiece::kGuardLoopClip), 46u);
}

TEST_F(PieceRulesTest, SpikeSlashesOnlyWhenItsSlasherIsStopped) {
  SpikePiece spike;
  LoadGenerated(spike, "Spiketrap");
  EXPECT_TRUE(spike.Slash());
  EXPECT_FALSE(spike.Slash());  // still playing
  // Each update is worth a thirtieth of a second. The two rounds beyond the frame count check that
  // the slasher holds its last frame once it gets there and does not start over.
  for (u32 i = 0; i < spike.GetSlasherFrameCount() + 2; ++i) spike.Update(1.0f / 30);
  EXPECT_TRUE(spike.IsSlasherDone());
  EXPECT_EQ(spike.GetSlasherFrame(), spike.GetSlasherFrameCount() - 1);
  EXPECT_FALSE(spike.Slash());  // a finished slash still plays on its last frame
  // Stopping is the required step between two slashes: it rewinds the slasher to 0 and lets the
  // next Slash start.
  spike.StopSlasher();
  EXPECT_EQ(spike.GetSlasherFrame(), 0u);
  EXPECT_TRUE(spike.Slash());
}

TEST_F(PieceRulesTest, ChapterCardSkipsForwardOnly) {
  CampaignMenuPiece card;
  LoadGenerated(card, "Chapter_Intro");
  FlashObject* anim = card.GetAnim();
  // The expected numbers below are worked out from 40 frames, so a clip of another length ends the
  // test here.
  ASSERT_EQ(anim->GetClipFrameCount(CampaignMenuPiece::kSlideInClip), 40u);
  struct Case {
    u32 at, n, expected;
  };
  // The target is the frame count less n, held at 39, and the clip moves there only if that lies
  // ahead: from 20 with n = 5 it jumps to 40 - 5 = 35.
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
  // Counted as 40 - 30, so the current frame is included; going on to frame 39 would take only 9
  // steps.
  EXPECT_EQ(card.GetSlideInFramesLeft(), 10u);
  EXPECT_FALSE(card.IsSlideInDone());
  card.SlideIn(6);
  EXPECT_EQ(anim->GetClipFrame(CampaignMenuPiece::kSlideInClip), 30u);  // from where it is
  EXPECT_TRUE(anim->IsClipPlaying(CampaignMenuPiece::kSlideInClip));
  EXPECT_EQ(anim->GetClipFrame(CampaignMenuPiece::kChaptersClip), 6u);
}

TEST_F(PieceRulesTest, ConveyorCashRegisterAndSaucerNumbers) {
  ConveyorPiece belt;
  CashRegisterPiece till;
  CatUFOPiece saucer;
  LoadGenerated(belt, "conveyer_block");
  LoadGenerated(till, "cashregister");
  LoadGenerated(saucer, "catUFO");

  using C = ConveyorPiece;
  FlashObject* anim = belt.GetAnim();
  const u32 bounce = anim->GetClipFrameCount(C::kBounceLoopClip), wheel = anim->GetClipFrameCount(C::kWheelLoopClip);
  ASSERT_GT(bounce, 0u);
  ASSERT_GT(wheel, 0u);
  struct Case {
    u32 dir, frame, main, left, right;
  };
  // Direction 4 drives the left loop with main frame 1, direction 8 the right loop with main frame
  // 0. Direction 1 moves neither belt and leaves the main frame at 5.
  const Case cases[] = {
      {4, 7, 1, 7, kStartFrame},
      {8, 7, 0, kStartFrame, 7},
      {1, 7, 5, kStartFrame, kStartFrame},
      {4, 30, 1, 23, kStartFrame},  // a stopped belt clip of 24 frames holds 30 at its last frame
  };
  for (const Case& c : cases) {
    for (i32 clip : {C::kMainClip, C::kLeftLoopClip, C::kRightLoopClip}) anim->SetClipFrame(clip, kStartFrame);
    // Replaces the frame just given to the main clip: neither direction 4 nor 8 produces 5, so it
    // marks a main clip left alone.
    anim->SetClipFrame(C::kMainClip, 5);
    belt.SetDirection(c.dir, c.frame);
    EXPECT_EQ(anim->GetClipFrame(C::kMainClip), c.main) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(C::kLeftLoopClip), c.left) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(C::kRightLoopClip), c.right) << c.dir;
    // These two clips wrap where the belt clips are held, and they follow the frame for direction
    // 1 too. A clip of 24 frames would turn 30 into 6.
    EXPECT_EQ(anim->GetClipFrame(C::kBounceLoopClip), c.frame % bounce) << c.dir;
    EXPECT_EQ(anim->GetClipFrame(C::kWheelLoopClip), c.frame % wheel) << c.dir;
  }

  // The amount is split by digits: 47 / 10 = 4 goes to kNumbersBClip and 47 % 10 = 7 to
  // kNumbers1Clip.
  till.ShowAmount(47);
  EXPECT_EQ(till.GetAnim()->GetClipFrame(CashRegisterPiece::kNumbersBClip), 4u);
  EXPECT_EQ(till.GetAnim()->GetClipFrame(CashRegisterPiece::kNumbers1Clip), 7u);
  EXPECT_EQ(till.GetCashPopFrame(), 0u);
  EXPECT_TRUE(till.GetAnim()->IsClipPlaying(CashRegisterPiece::kCashPopClip));

  // The boundary is inclusive: half - 1 is not yet past, half is. The division rounds down, so a
  // clip of 25 frames would switch at 12.
  const u32 half = saucer.GetAnim()->GetClipFrameCount(CatUFOPiece::kLeftClip) / 2;
  saucer.ShowLeftStates();
  EXPECT_FALSE(saucer.IsLeftPastHalf());
  EXPECT_EQ(saucer.GetAnim()->GetClipFrame(CatUFOPiece::kLeftStatesClip), 1u);
  saucer.GetAnim()->SetClipFrame(CatUFOPiece::kLeftClip, half - 1);
  EXPECT_FALSE(saucer.IsLeftPastHalf());
  saucer.GetAnim()->SetClipFrame(CatUFOPiece::kLeftClip, half);
  EXPECT_TRUE(saucer.IsLeftPastHalf());
  EXPECT_FALSE(saucer.IsRightPastHalf());
}
