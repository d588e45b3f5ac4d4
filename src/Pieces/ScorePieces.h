// The pieces of the score screens: score cards, meters, clipboards, stamps and arena tallies.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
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
};

class ScoreMeterPiece : public BasePiece {
 public:
  static i32 kSideClip, kCatActionsClip, kCatDrawLoop, kRiseBarClip, kCatDrawClip, kCatHandTowardsClip,
      kCatHandAwayClip, kCircleClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ScorePlayerInfoPiece : public BasePiece {
 public:
  static i32 kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip, kColumnClip, kGemFlashClip, kGemFlash2Clip,
      kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip, kGemStrawb1Clip, kGemStrawb2Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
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
};

class ScoreDoorCrossoutPiece : public BasePiece {
 public:
  static i32 kCatStampClip, kHandStampClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ScoreCatStampPiece : public BasePiece {
 public:
  static i32 kCatStampClip, kHandStampClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ScoreMeterMVPPiece : public BasePiece {
 public:
  static i32 kRibbonAppearClip, kRibbonClip, kPlusTwoClip, kMainClip, kGemStrawberryClip, kPlusTwoStrawberriesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ScoreArenaWinsPiece : public BasePiece {
 public:
  static i32 kArenaTallyClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class ScoreArenaNumbersPiece : public BasePiece {
 public:
  static i32 kTensClip, kOnesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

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
};

class ScoreSceneFailedPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
