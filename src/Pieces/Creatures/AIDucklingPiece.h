// The duckling creature: the egg rolling and breaking, and the duck's jaw, fart, feet and explosion. The class binds
// its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns
// 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing and
// queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AIDucklingPiece : public BasePiece {
 public:
  static i32 kOrientClip, kIdleEggClip, kEggBreakClip, kDuckExplodeClip, kEggLeftClip, kEggRightClip, kJawClip,
      kFartClip, kFootDownClip, kFootUpClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Orientation frames of kOrientClip: 5 idle egg, 6 egg breaking, 7 duck exploding, 8 and 9 egg
  // rolling left and right, 10 jaw, 11 fart, 12 foot down, 13 foot up.
  // Shows the orientation; 5 rewinds the idle egg, 6 to 13 rewind their clip and play it once.
  void SetState(u32 state);
  // The queries of one orientation: the "Is...Done" of an action that is not shown is true, the
  // egg-break and explode queries false (they wait for their own state). All true without animation.
  bool IsEggRollDone() const;
  bool IsEggBreakDone() const;
  bool IsDuckExplodeDone() const;
  bool HasDuckExplodePassedFrame5() const;
  bool IsJawDone() const;
  bool IsFartDone() const;
  bool IsFootDownDone() const;
  bool IsFootUpDone() const;
  bool HasFartReachedFrame12() const;
};
