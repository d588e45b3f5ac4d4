// What players ride: the boat and the rolling rock's cart. Each class binds its asset's named clips into class-wide
// clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be
// loaded. Without a loaded animation every operation changes nothing and queries give the answers their comments
// state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class BoatPiece : public BasePiece {
 public:
  static i32 kInOutWaterClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetInOutWaterFrameTo0();
  void SetInOutWaterFrameTo1();
};

class RockPiece : public BasePiece {
 public:
  static i32 kCartMoveClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The cart's frame n modulo 21 (its frames).
  void SetCartMoveFrame(u32 n);
};
