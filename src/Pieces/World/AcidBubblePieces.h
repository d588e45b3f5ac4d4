// Acid: the acid bubble and its splash. Each class binds its asset's named clips into class-wide clip ids (kClipSet,
// in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AcidBubblePiece : public BasePiece {
 public:
  static i32 kPopClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrameTo1();
  // The pop at its end and the popped bubble shown.
  void FinishPop();
  // False until the popped bubble (main frame 1) shows; then whether the pop is done.
  bool IsPopDone() const;
};

class AcidBubbleFXPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  bool IsSplashDone() const;  // true without animation
};
