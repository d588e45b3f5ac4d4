// Gold: the coin, its trail and the safe (GoldSafePiece, which loads with BasePiece::Load and binds no clips of its
// own). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its
// template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation every
// operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class GoldCoinPiece : public BasePiece {
 public:
  static i32 kMainCoin, kCoinLandingClip, kCoinLanding2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the plain coin once the first landing has played; then the clips advance. 1 without
  // animation.
  int Update(f32 dt);
  // Landing kind 0 or 1; any other kind changes nothing.
  void Land(u32 kind);
};

class GoldTrailPiece : public BasePiece {
 public:
  static i32 kGoldFallClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsGoldFallDone() const;
};

class GoldSafePiece : public BasePiece {};
