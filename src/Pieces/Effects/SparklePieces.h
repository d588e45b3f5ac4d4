// Sparkles: the sparkle and all-gems flash, and the sparkle of a soul. Each class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class SparklePiece : public BasePiece {
 public:
  static i32 kMainClip, kSparkleClip, kAllGemsClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
  // Frame 0: the sparkle is done; frame 1: the all-gems flash is done; any other frame and without
  // animation: true.
  bool IsDone() const;
};

class SoulSparklePiece : public BasePiece {
 public:
  static i32 kCloudRiseClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // True without animation.
  bool IsCloudRiseDone() const;
};
