// The end-of-level clipboard with its header, gem count and door stamps, the hand that crosses out a door on it
// (ScoreDoorCrossoutPiece) and the cat's stamp (ScoreCatStampPiece). Each class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing; the "done" queries then answer
// true and the frame queries 0 unless their comment says otherwise.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ScoreClipboardPiece : public BasePiece {
 public:
  static i32 kMainClip, kScoreSlideClip, kGemCountClip, kGreyGemsClip, kActNumClip, kModeTypeClip, kStamped1Clip,
      kStamped2Clip, kStamped3Clip, kStamped4Clip, kStamped5Clip, kStamped6Clip, kStamped7Clip, kStamped8Clip,
      kStamped9Clip, kPaperFlipClip, kFlyOffClip, kDoorStamp1Clip, kDoorStamp2Clip, kDoorStamp3Clip, kDoorStamp4Clip,
      kDoorStamp5Clip, kDoorStamp6Clip, kDoorStamp7Clip, kDoorStamp8Clip, kDoorStamp9Clip, kDoorStamp10Clip,
      kDoorStamp11Clip, kDoorStamp12Clip, kDoorStamp13Clip, kBrimsbyCatClip, kGemStrawberryClip, kYarnOrangeClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowHandStamp(u32 door);
};

class ScoreCatStampPiece : public BasePiece {
 public:
  static i32 kCatStampClip, kHandStampClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Stamps the frame once: nothing when it already shows.
  void Stamp(u32 frame);
  bool IsHandStampDone() const;
};
