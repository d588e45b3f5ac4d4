// Gems: the gem and the effects of a gem flashing and being thrown. Each class binds its asset's named clips into
// class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation
// could not be loaded. Without a loaded animation every operation changes nothing and queries give the answers their
// comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class GemPiece : public BasePiece {
 public:
  static i32 kGemTypeClip, kGem1Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetGemTypeFrame(u32 frame);
  void SetGem1Frame(u32 frame);
};

class GemFlashFXPiece : public BasePiece {
 public:
  static i32 kGemFxClip, kGemYarn1Clip, kGemYarn2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowGemYarn2(u32 frame);
  // True without animation.
  bool IsGemFxDone() const;
};

class GemThrowFXPiece : public BasePiece {
 public:
  static i32 kGemThrownClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsGemThrownDone() const;
};
