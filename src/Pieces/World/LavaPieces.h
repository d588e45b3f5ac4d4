// Lava: the lava block and the ash trail it leaves. Each class binds its asset's named clips into class-wide clip ids
// (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
// Without a loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class LavaPiece : public BasePiece {
 public:
  static i32 kHeatClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetHeatFrame(u32 frame);
};

class LavaTrailPiece : public BasePiece {
 public:
  static i32 kAshAnimClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsAshAnimDone() const;
};
