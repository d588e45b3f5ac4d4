// Lasers: the laser block, its beam and the spark where the beam hits. Each class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class LaserPiece : public BasePiece {
 public:
  static i32 kDirClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The laser block's direction (1 up, 2 down, 4 left, 8 right); any other value is a frame itself.
  void SetDirFrame(u32 dir);
};

class LaserBeamPiece : public BasePiece {
 public:
  static i32 kHorzClip, kLazerloop, kLaserLoopClip, kBeamHelperClip, kBeamCurve;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The beam's direction, its loop frame, its pulse (phase mod 21), its bend (bend mod 10) and
  // its curve (bits 2 and 3 of phase).
  void SetBeam(u8 horizontal, u32 loopFrame, u32 phase, u32 bend);
};

class LaserHitPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The spark of a hit from direction dir (1 up; 4 left and 8 right share one frame; others 0).
  void SetMainFrame(u32 dir);
};
