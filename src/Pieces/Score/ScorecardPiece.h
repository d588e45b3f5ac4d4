// The two-row score card of the statistics and leaderboard screens, with its scroll bar, and the card's background
// (ScorecardBGPiece, which loads with BasePiece::Load and binds no clips of its own). Each class binds its asset's
// named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1
// when the animation could not be loaded. Without a loaded animation every operation changes nothing; the "done"
// queries then answer true and the frame queries 0 unless their comment says otherwise.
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
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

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

class ScorecardBGPiece : public BasePiece {};
