// Confetti: the plain confetti (ConfettiPiece, which loads with BasePiece::Load and binds no clips of its own), the
// cloud, the stars and the top. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ConfettiPiece : public BasePiece {};

class ConfettiCloudPiece : public BasePiece {
 public:
  static i32 kCloudDownClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once.
  void PlayCloudDown();
};

class ConfettiStarPiece : public BasePiece {
 public:
  static i32 kStarDownClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // From the start, once.
  void PlayStarDown();
};

class ConfettiTopPiece : public BasePiece {
 public:
  static i32 kHandsClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetHandsFrameTo0();
};
