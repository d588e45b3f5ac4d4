// Jets: the flame and smoke of a jet, and its back and top (JetBackPiece and JetTopPiece load with BasePiece::Load
// and bind no clips of their own). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in
// binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class JetFlamePiece : public BasePiece {
 public:
  static i32 kFlameClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class JetSmokePiece : public BasePiece {
 public:
  static i32 kSmokeClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsSmokeDone() const;
};

class JetBackPiece : public BasePiece {};
class JetTopPiece : public BasePiece {};
