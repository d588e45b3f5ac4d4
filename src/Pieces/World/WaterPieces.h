// Water: the water block, its base (WaterBasePiece, which loads with BasePiece::Load and binds no clips of its own)
// and the splash. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when
// its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation every
// operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class WaterPiece : public BasePiece {
 public:
  static i32 kMainClip, kPostRenderClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Sets the main and the post-render clip to the frame.
  void ShowPostRender(u32 frame);
};

class WaterBasePiece : public BasePiece {};

class WaterSplashPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsSplashDone() const;
};
