// Pickups: the hat, the key, the power-up and the soul (SoulPiece, which loads with BasePiece::Load and binds no
// clips of its own). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation
// every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class PickupHatPiece : public BasePiece {
 public:
  static i32 kMainClip, kHatTouchedClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The first touch shows the touched hat; later touches do nothing.
  void Touch();
  void SetMainFrameTo0();
};

class PickupKeyPiece : public BasePiece {
 public:
  static i32 kMainClip, kKeyTouchedClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The first touch shows the touched key; later touches do nothing.
  void Touch();
  void SetMainFrameTo0();
};

class PowerUpPiece : public BasePiece {
 public:
  static i32 kPowerupsClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetPowerupsFrame(u32 frame);
};

class SoulPiece : public BasePiece {};
