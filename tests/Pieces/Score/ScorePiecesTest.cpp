// The score-screen pieces through their operations on the generated assets: the score card's scroll
// bar and marks, the gem column, the clipboard's door stamps and gem count, the cat stamp, the ribbon
// and the two-digit counter rolling its ones digit up.
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "Pieces/Score/ScoreArenaPieces.h"
#include "Pieces/Score/ScoreClipboardPiece.h"
#include "Pieces/Score/ScoreMeterPieces.h"
#include "Pieces/Score/ScorecardPiece.h"

using namespace menustest;

// Clip frames count from zero, and a mark is set when its clip stands on frame 1.
TEST_F(MenuPieceTest, ScorecardScrollBarMarksAndMeters) {
  auto card = Load<ScorecardPiece>("Scorecards");
  // The table below holds only for a clip of 108 frames, so another length ends the test here. At
  // position 107 the formula gives 108 x 107 / 107 = 108, one past the last frame, and the
  // expected frame is 107.
  ASSERT_EQ(Count(*card, "kScrollBarClip"), 108u);
  // frame count x position / 107, truncated: 108 x 106 / 107 = 106.99.
  const u32 positions[][2] = {{0, 0}, {1, 1}, {53, 53}, {106, 106}, {107, 107}};
  for (const auto& p : positions) {
    card->SetScrollBarPosition(p[0]);
    EXPECT_EQ(Frame(*card, "kScrollBarClip"), p[1]) << "position " << p[0];
  }
  // Marks are numbered from zero while the clip names count from one, so mark 12 is kP1W13, the
  // last of its row.
  card->SetMark(0, 12, true);
  EXPECT_EQ(Frame(*card, "kP1W13"), 1u);
  card->SetMark(7, 0, true);  // any row but 0 is the second
  EXPECT_EQ(Frame(*card, "kP2W1"), 1u);
  card->SetMark(0, 13, true);  // past the row: nothing
  // kP2W1 is not in this list because the call for row 7 has already set it.
  for (const char* clip : {"kP1W1", "kP1W12", "kP2W2", "kP2W13"}) EXPECT_EQ(Frame(*card, clip), 0u) << clip;
  // The two values differ so that a mix-up between the similarly named meter clips would show.
  card->SetLevelMeters(1, 4, 5);
  EXPECT_EQ(Frame(*card, "kLevelMeterClip"), 4u);
  EXPECT_EQ(Frame(*card, "kLevelMeterA2Clip"), 5u);
  EXPECT_EQ(Frame(*card, "kLevelMeter2Clip"), 0u);
  card->ScrollDown();
  EXPECT_TRUE(Playing(*card, "kScrollDownClip"));
  EXPECT_FALSE(Playing(*card, "kScrollUpClip"));
  EXPECT_EQ(Frame(*card, "kMainClip"), 1u);
  // SetScroll has to stop the running clip and also rewind it, hence the check on the frame as
  // well.
  card->SetScroll();
  EXPECT_FALSE(Playing(*card, "kScrollDownClip"));
  EXPECT_EQ(card->GetScrollDownFrame(), 0u);
}

TEST_F(MenuPieceTest, GemColumnShowsWonAndNewGems) {
  auto info = Load<ScorePlayerInfoPiece>("score_playerinfo");
  // One gem goes to frame 2, the next two to frame 1, and the remaining two stay on frame 0.
  info->SetGems(2, 1, 2, true);
  const u32 gems[] = {2, 1, 1, 0, 0};
  const char* clips[] = {"kGem1Clip", "kGem2Clip", "kGem3Clip", "kGem4Clip", "kGem5Clip"};
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(Frame(*info, clips[i]), gems[i]) << clips[i];
  EXPECT_EQ(Frame(*info, "kColumnClip"), 2u);
  EXPECT_EQ(Frame(*info, "kGemStrawb2Clip"), 1u);
  // In 32 bits 3 + 0xFFFFFFFF wraps to 2, so a limit taken from that sum would leave gems 4 and 5
  // empty. They are expected on frame 1.
  info->SetGems(0, 3, 0xFFFFFFFF, false);  // a count that would wrap past the column
  const u32 rest[] = {2, 2, 2, 1, 1};
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(Frame(*info, clips[i]), rest[i]) << clips[i];
  info->FlashGem(4);
  EXPECT_TRUE(Playing(*info, "kGemFlash5Clip"));
  info->FlashGem(5);  // no such gem
}

TEST_F(MenuPieceTest, ClipboardDoorStampsAndGemCount) {
  auto board = Load<ScoreClipboardPiece>("score_clipboard");
  const char* stamps[] = {"kDoorStamp1Clip", "kDoorStamp2Clip",  "kDoorStamp3Clip",  "kDoorStamp4Clip",
                          "kDoorStamp5Clip", "kDoorStamp6Clip",  "kDoorStamp7Clip",  "kDoorStamp8Clip",
                          "kDoorStamp9Clip", "kDoorStamp10Clip", "kDoorStamp11Clip", "kDoorStamp12Clip",
                          "kDoorStamp13Clip"};
  // All the stamps are set running first, so the last loop of this block shows that StampDoors
  // stops them.
  for (const char* s : stamps) SetPlaying(*board, s, true);
  // The mask has bits 0, 1 and 3 set. Doors 0 and 1 land on their last frame, door 2 has no bit,
  // and door 3 is skipped although its bit is set.
  board->StampDoors(3, 0b1011);
  EXPECT_EQ(Frame(*board, "kModeTypeClip"), 3u);
  EXPECT_EQ(Frame(*board, stamps[0]), Count(*board, stamps[0]) - 1);
  EXPECT_EQ(Frame(*board, stamps[1]), Count(*board, stamps[1]) - 1);
  EXPECT_EQ(Frame(*board, stamps[2]), 0u);
  EXPECT_EQ(Frame(*board, stamps[3]), 0u);  // the current door
  for (const char* s : stamps) EXPECT_FALSE(Playing(*board, s)) << s;

  // Doors 9 and 10 share the tenth stamp, door 14 has none.
  board->StampDoor(9);
  EXPECT_TRUE(Playing(*board, "kDoorStamp10Clip"));
  // Stopped by hand, or the run started for door 9 would satisfy the check for door 10.
  SetPlaying(*board, "kDoorStamp10Clip", false);
  board->StampDoor(10);
  EXPECT_TRUE(Playing(*board, "kDoorStamp10Clip"));
  // Stops the stamp left running by door 10, so the loop sees only what door 14 does.
  board->StampDoors(0, 0);
  board->StampDoor(14);
  for (const char* s : stamps) EXPECT_FALSE(Playing(*board, s)) << s;

  auto crossout = Load<ScoreDoorCrossoutPiece>("cat_doorcrossout");
  // Up to door 9 the frame is the door plus one (9 gives 10). From door 10 it is the door itself
  // (13 gives 13), and door 14 falls back to frame 0.
  const u32 doors[][2] = {{0, 1}, {9, 10}, {10, 10}, {11, 11}, {13, 13}, {14, 0}};
  for (const auto& d : doors) {
    crossout->ShowHandStamp(d[0]);
    EXPECT_EQ(Frame(*crossout, "kCatStampClip"), d[1]) << "door " << d[0];
  }

  // A count already shown stamps nothing.
  board->SetGemCount(4);
  EXPECT_TRUE(Playing(*board, "kStamped4Clip"));
  // With the clip stopped, a second stamp for the same count would be seen as playing again.
  SetPlaying(*board, "kStamped4Clip", false);
  board->SetGemCount(4);
  EXPECT_FALSE(Playing(*board, "kStamped4Clip"));
  // The last argument is the gem count, and the grey gems stand one frame below it: 3 gives frame
  // 2.
  board->SetHeader(2, 2, 1, 3);
  EXPECT_EQ(Frame(*board, "kModeTypeClip"), 2u);
  EXPECT_EQ(Frame(*board, "kGreyGemsClip"), 2u);
  EXPECT_EQ(Frame(*board, "kActNumClip"), 2u);
  board->SetHeader(0, 2, 0, 0);  // a level without gems: the first frame, not a wrapped count
  EXPECT_EQ(Frame(*board, "kGreyGemsClip"), 0u);
  board->SetHeader(1, 7, 0, 3);
  EXPECT_EQ(Frame(*board, "kModeTypeClip"), 0u);
}

TEST_F(MenuPieceTest, CatStampAndRibbon) {
  auto stamp = Load<ScoreCatStampPiece>("CatStamp");
  stamp->Stamp(2);
  EXPECT_TRUE(Playing(*stamp, "kHandStampClip"));
  // Frame 6 serves as a marker: a restarted clip would lose it.
  SetFrame(*stamp, "kHandStampClip", 6);
  stamp->Stamp(2);  // already shown: the hand does not stamp again
  EXPECT_EQ(Frame(*stamp, "kHandStampClip"), 6u);
  EXPECT_FALSE(stamp->IsHandStampDone());

  auto ribbon = Load<ScoreMeterMVPPiece>("score_mvp_ribbon");
  // Shown before the reset so that Reset has running clips to stop.
  ribbon->Show();
  ribbon->Reset(2, true);
  EXPECT_FALSE(Playing(*ribbon, "kRibbonAppearClip"));
  EXPECT_FALSE(Playing(*ribbon, "kPlusTwoClip"));
  EXPECT_EQ(Frame(*ribbon, "kRibbonClip"), 2u);
  EXPECT_EQ(Frame(*ribbon, "kGemStrawberryClip"), 0u);
  // After the reset with true, the strawberry version of the plus-two clip is the one that plays.
  ribbon->Show();
  EXPECT_TRUE(Playing(*ribbon, "kRibbonAppearClip"));
  EXPECT_TRUE(Playing(*ribbon, "kPlusTwoStrawberriesClip"));
}

TEST_F(MenuPieceTest, ArenaCounterRollsItsOnesDigitUpByOne) {
  auto numbers = Load<ScoreArenaNumbersPiece>("score_arenanumbers");
  // One frame's time, so the number of updates below measures the frames played.
  const f32 step = 1.0f / numbers->GetAnim()->GetFrameRate();
  struct Case {
    u32 number;
    u32 tensStart, onesStart, onesEnd;
    bool tensRolls;
  };
  // Each digit owns 13 frames: 7 starts at 7 x 13 = 91 and ends 12 later at 103. The tens roll
  // only when the ones digit is 9. 150 starts both clips at 9 x 13 = 117, as 99 would.
  const Case cases[] = {{7, 0, 91, 103, false}, {19, 13, 117, 129, true}, {150, 117, 117, 129, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    numbers->SetNumber(c.number);
    EXPECT_EQ(Frame(*numbers, "kTensClip"), c.tensStart);
    EXPECT_EQ(Frame(*numbers, "kOnesClip"), c.onesStart);
    numbers->StartCount();
    EXPECT_TRUE(Playing(*numbers, "kOnesClip"));
    EXPECT_EQ(Playing(*numbers, "kTensClip"), c.tensRolls);
    u32 updates = 0;
    // The cap of 100 turns a count that never finishes into a failed check instead of an endless
    // loop.
    while (numbers->m_Counting && updates < 100) {
      numbers->Update(step);
      ++updates;
    }
    // One digit's run, a frame at a time (the clip clock may take one tick more to cross a frame).
    EXPECT_GE(updates, 12u);
    EXPECT_LE(updates, 13u);
    EXPECT_EQ(Frame(*numbers, "kOnesClip"), c.onesEnd);
    EXPECT_FALSE(Playing(*numbers, "kOnesClip"));
    EXPECT_FALSE(Playing(*numbers, "kTensClip"));
    if (c.tensRolls) {
      // The tens may run one frame further than the ones: 19 starts its tens at 13 and may stop at
      // 25 or at 26, the first frame of digit 2.
      EXPECT_GE(Frame(*numbers, "kTensClip"), c.tensStart + 12);
      EXPECT_LE(Frame(*numbers, "kTensClip"), c.tensStart + 13);
    } else {
      EXPECT_EQ(Frame(*numbers, "kTensClip"), c.tensStart);
    }
  }
}

TEST_F(MenuPieceTest, ScorePiecesWithoutAnimationAnswerDone) {
  // None of these pieces is loaded, so each call must cope without an animation. Code that waits
  // on the done queries therefore gets its answer at once.
  ScorecardPiece card;
  ScoreClipboardPiece board;
  ScoreArenaNumbersPiece numbers;
  ScoreMeterPiece meter;
  EXPECT_TRUE(card.IsScrollUpDone());
  EXPECT_EQ(card.GetScrollUpFrame(), 0u);
  EXPECT_EQ(card.DrawCard(), 1);
  EXPECT_EQ(ScorecardPiece::DrawCardBackground(nullptr), 1);
  EXPECT_TRUE(board.IsPaperFlipDone());
  EXPECT_EQ(board.GetPaperFlipFrame(), 1u);
  EXPECT_TRUE(board.IsFlyOffDone());
  // Nothing is checked after this call; it only has to return.
  board.StampDoors(0, 0xFFFF);
  numbers.SetNumber(42);
  // 42 has a tens digit of 4, so the zero shows that the number was not taken over.
  EXPECT_EQ(numbers.m_Tens, 0u);
  numbers.StartCount();
  EXPECT_EQ(numbers.m_Counting, 0);
  EXPECT_EQ(numbers.Update(0.1f), 1);
  EXPECT_TRUE(meter.IsCircleDone());
}
