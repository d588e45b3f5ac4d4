// Horses: the horse, its capture effect and the stable (front and back, which load with BasePiece::Load and bind no
// clips of their own). Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a loaded animation
// every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class HorsePiece : public BasePiece {
 public:
  static i32 kAnimClip, kIdleClip, kRunClip, kHorseKickClip, kHorseRearClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Each shows its action and puts the action's clip at the frame.
  void ShowIdle(u32 frame);
  void ShowRun(u32 frame);
  void ShowHorseKick(u32 frame);
  void ShowHorseRear(u32 frame);
  // 0 without animation.
  u32 GetRunFrame() const;
};

class HorseCaptureFXPiece : public BasePiece {
 public:
  static i32 kHorseCaptureClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // True without animation.
  bool IsHorseCaptureDone() const;
};

class HorseStablePiece : public BasePiece {};

class HorseStableFrontPiece : public BasePiece {};
