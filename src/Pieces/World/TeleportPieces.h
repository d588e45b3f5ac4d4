// Teleporters: the teleport block and its effect. Each class binds its asset's named clips into class-wide clip ids
// (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
// Without a loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class TeleportPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class TeleportFXPiece : public BasePiece {
 public:
  static i32 kMainClip, kTeleportClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Direction 1 -> frame 0, 8 -> 1, 2 -> 2, 4 -> 3; other values change nothing.
  void SetDirection(u32 direction);
  // True without animation.
  bool IsTeleportDone() const;
};
