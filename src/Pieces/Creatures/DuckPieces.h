// The duckling's surroundings: its feather effect, its stop marker and its nest (DuckNestPiece, which loads with
// BasePiece::Load and binds no clips of its own). Each class binds its asset's named clips into class-wide clip ids
// (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded.
// Without a loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class DuckFeatherPiece : public BasePiece {
 public:
  static i32 kDuckFeatherClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  bool IsDuckFeatherDone() const;  // true without animation
};

class DuckStopPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u32 frame);
};

class DuckNestPiece : public BasePiece {};
