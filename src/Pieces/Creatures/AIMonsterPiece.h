// The monster creature: asleep, awakening, running, eating and stunned. The class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AIMonsterPiece : public BasePiece {
 public:
  static i32 kPantLoopClip, kMonsterRunClip, kAsleepClip, kAwakenClip, kMonsterTurnClip, kFallClip, kEatenClip,
      kEaten2Clip, kJumpClip, kAwakeSleepClip, kPantClip, kMainClip, kSleepFramesClip, kStunnedClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // A state 0 to 13 with a clip sets that clip to frame and plays it (looping or once); every state
  // is shown on the main clip.
  void SetState(u32 state, u32 frame);
  // The frame of the clip of the state shown; 0 when that state has no clip and without animation.
  u32 GetStateClipFrame() const;
  void SetSleepFrame(bool asleep);
  // False without animation and while still asleep (main frame 1); while awakening (2) whether the
  // awaken clip is done; true in any other state.
  bool IsAwakenDone() const;
  // Each true without animation.
  bool IsMonsterTurnDone() const;
  bool IsEatenDone() const;
  bool IsEaten2Done() const;
  bool IsAwakeSleepDone() const;
  bool IsPantDone() const;
  bool IsStunnedDone() const;

  // The clip of a monster state, -1 for none (4 to 6, 14 and above).
  static i32 StateClip(u32 state);
};
