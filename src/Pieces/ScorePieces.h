// The pieces of the score screens: the two-row score card of the statistics and leaderboard
// screens, and the end-of-level screen's meters, gem columns, clipboards, stamps, ribbon and arena
// tallies. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding
// order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
// Without a loaded animation every operation changes nothing; the "done" queries then answer true
// and the frame queries 0 unless their comment says otherwise.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ScorecardPiece : public BasePiece {
 public:
  static i32 kScrollBarClip, kMainClip, kScrollUpClip, kScrollDownClip, kNoPlayerClip, kP1W1, kP1W2, kP1W3, kP1W4,
      kP1W5, kP1W6, kP1W7, kP1W8, kP1W9, kP1W10, kP1W11, kP1W12, kP1W13, kP2W1, kP2W2, kP2W3, kP2W4, kP2W5, kP2W6,
      kP2W7, kP2W8, kP2W9, kP2W10, kP2W11, kP2W12, kP2W13, kLevelMeter2Clip, kLevelMeterAClip, kLevelMeterClip,
      kLevelMeterA2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // The scroll bar at position 0..107 of its length.
  void SetScrollBarPosition(u32 position);
  void SetScroll();
  void ScrollUp();
  void ScrollDown();
  bool IsScrollUpDone() const;
  bool IsScrollDownDone() const;
  u32 GetScrollUpFrame() const;
  u32 GetScrollDownFrame() const;
  void SetNoPlayerFrame(bool none);
  // Row 0 or 1 (any other row is row 1), index 0..12 of its marks; other indexes change nothing.
  void SetMark(u32 row, u32 index, bool on);
  // Row 0 or 1; other rows change nothing.
  void SetLevelMeters(u32 row, u32 a, u32 b);
  // At scale 2 through the screen camera, depth -950000; the draw's result.
  int DrawCard();
  // The same draw of the card's background template, depth -940000.
  static int DrawCardBackground(BasePiece* background);
};

class ScoreMeterPiece : public BasePiece {
 public:
  static i32 kSideClip, kCatActionsClip, kCatDrawLoop, kRiseBarClip, kCatDrawClip, kCatHandTowardsClip,
      kCatHandAwayClip, kCircleClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void ShowCatActions(u32 side);
  void StartCatDraw();
  void ShowCatDraw(u32 frame);
  void StartCatHandTowards();
  void StartCatHandAway();
  void PlayCircle();
  bool IsCatHandTowardsDone() const;
  bool IsCatHandAwayDone() const;
  bool IsCircleDone() const;
};

class ScorePlayerInfoPiece : public BasePiece {
 public:
  static i32 kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip, kColumnClip, kGemFlashClip, kGemFlash2Clip,
      kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip, kGemStrawb1Clip, kGemStrawb2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Gems below first show 2 (won before), gems first..first+count-1 show 1, the rest 0.
  void SetGems(u32 column, u32 first, u32 count, bool strawberries);
  void SetColumn(u32 column, bool strawberries);
  // Gem 0..4 lit and flashing.
  void FlashGem(u32 gem);
};

class ScoreClipboardPiece : public BasePiece {
 public:
  static i32 kMainClip, kScoreSlideClip, kGemCountClip, kGreyGemsClip, kActNumClip, kModeTypeClip, kStamped1Clip,
      kStamped2Clip, kStamped3Clip, kStamped4Clip, kStamped5Clip, kStamped6Clip, kStamped7Clip, kStamped8Clip,
      kStamped9Clip, kPaperFlipClip, kFlyOffClip, kDoorStamp1Clip, kDoorStamp2Clip, kDoorStamp3Clip, kDoorStamp4Clip,
      kDoorStamp5Clip, kDoorStamp6Clip, kDoorStamp7Clip, kDoorStamp8Clip, kDoorStamp9Clip, kDoorStamp10Clip,
      kDoorStamp11Clip, kDoorStamp12Clip, kDoorStamp13Clip, kBrimsbyCatClip, kGemStrawberryClip, kYarnOrangeClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // modeType 1 and 2 show their header (2 with greyGems, 1 to n, greyed); other types show 0.
  void SetHeader(u32 act, u32 modeType, u32 brimsbyCat, u32 greyGems);
  void ShowYarnOrange(bool yarn);
  // Stamps count 1..9 the first time it is shown.
  void SetGemCount(u32 count);
  void PlayPaperFlip();
  bool IsPaperFlipDone() const;
  // 1 without animation.
  u32 GetPaperFlipFrame() const;
  void ShowFlyOff();
  bool IsFlyOffDone() const;
  bool IsScoreSlideDone() const;
  // Every door 0..14 of doneMask but the current one shows its stamp; the rest none.
  void StampDoors(u32 current, u32 doneMask);
  // Plays the door's stamp from its current frame; door 14 has none.
  void StampDoor(u32 door);
};

class ScoreDoorCrossoutPiece : public BasePiece {
 public:
  static i32 kCatStampClip, kHandStampClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void ShowHandStamp(u32 door);
};

class ScoreCatStampPiece : public BasePiece {
 public:
  static i32 kCatStampClip, kHandStampClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Stamps the frame once: nothing when it already shows.
  void Stamp(u32 frame);
  bool IsHandStampDone() const;
};

class ScoreMeterMVPPiece : public BasePiece {
 public:
  static i32 kRibbonAppearClip, kRibbonClip, kPlusTwoClip, kMainClip, kGemStrawberryClip, kPlusTwoStrawberriesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void Reset(u32 ribbon, bool strawberries);
  void Show();
  bool IsRibbonAppearDone() const;
  void SetMainFrame(u32 frame);
};

class ScoreArenaWinsPiece : public BasePiece {
 public:
  static i32 kArenaTallyClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void SetArenaTallyFrameTo0();
  void PlayArenaTally();
  bool IsArenaTallyDone() const;
};

class ScoreArenaNumbersPiece : public BasePiece {
 public:
  static i32 kTensClip, kOnesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // Each digit clip holds ten runs of 13 frames; digit d runs from 13 d to 13 d + 12.
  static constexpr u32 kDigitFrames = 13;
  // Shows n (99 at most), idle.
  void SetNumber(u32 n);
  // Rolls the ones digit up by one (and the tens with it from 9).
  void StartCount();
  // Advances the clips and ends the roll at the end of the ones digit's run.
  int Update(f32 dt);

  // The number shown and whether the ones digit is rolling up.
  u32 m_Tens = 0;
  u32 m_Ones = 0;
  u8 m_Counting = 0;
};

class ScoreTimeCatHandPiece : public BasePiece {
 public:
  static i32 kWinnerClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void PlayWinner();
  bool IsWinnerDone() const;
};

class ScoreSceneFailedPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  void PlayMain();
  bool IsMainDone() const;
};
