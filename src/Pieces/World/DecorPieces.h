// The map's decorations: arrows, clouds (front and back), grass and lamps. Each class binds its asset's named clips
// into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the
// animation could not be loaded. Without a loaded animation every operation changes nothing and queries give the
// answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ArrowPiece : public BasePiece {
 public:
  static i32 kArrowDirClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Direction 1, 2, 4 or 8 shows its arrow; any other value changes nothing.
  void SetDirection(u32 dir);
};

class CloudPiece : public BasePiece {
 public:
  static i32 kCloudClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetCloudFrame(u32 frame);
};

class CloudBackPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  void SetMainFrame(u32 frame);
};

class GrassPiece : public BasePiece {
 public:
  static i32 kGrassClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The grass shows `frame`; the map's phase (its frame counter and an offset per cell) is not used.
  void SetGrassFrame(u32 frame, u32 phase);
};

class DecorLampPiece : public BasePiece {
 public:
  static i32 kLampLoopClip, kLightFlickerClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Puts both the lamp's loop and its flicker at the frame.
  void ShowLightFlicker(u32 frame);
};
