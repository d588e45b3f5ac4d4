// The turret and the bullets it fires, with their trail. Each class binds its asset's named clips into class-wide
// clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be
// loaded. Without a loaded animation every operation changes nothing and queries give the answers their comments
// state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class TurretPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
  // 0 without animation.
  u32 GetMainFrame() const;
};

class BulletPiece : public BasePiece {
 public:
  static i32 kMainAnimClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Plays the main animation once from where it is.
  void PlayMainAnim();
  void SetMainAnimToEnd();
};

class BulletTrailPiece : public BasePiece {
 public:
  static i32 kPinkTrailClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  bool IsPinkTrailDone() const;
};
