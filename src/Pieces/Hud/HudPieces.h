// The HUD's counters and bars: the score panel and its bulb, the arena's tug-of-war bar, the money counter and the
// help icon (HudHelpIconPiece, which loads with BasePiece::Load and binds no clips of its own). Each class binds its
// asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0,
// or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries
// give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class PlatformRenderer;

class HudScorePiece : public BasePiece {
 public:
  static i32 kStatesClip, kSoulCountClip, kHorseCountClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};

class HudScoreBulbPiece : public BasePiece {
 public:
  static i32 kBulbFlashClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The flash once from its start.
  void PlayBulbFlash();
};

class HudTugOfWarPiece : public BasePiece {
 public:
  static i32 kTugOfWarClip, kLeftClip, kRightClip, kFrameClip, kSoulCountClip, kSoulCount2Clip, kHorseCountClip,
      kHorseCount2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The bar modes that also show two counters.
  static constexpr u32 kModeSouls = 3, kModeHorses = 6;

  // Draws the arena HUD's tug-of-war bar at height y: the two halves of the bar in colourA and
  // colourB, its frame and, in modes 3 (souls) and 6 (horses), the two teams' counters
  // (counts[0] and counts[1]; counts is read only in those modes). frame is the bar position,
  // 1 to 99. Each part is one track of the bar clip drawn on its own pass. Nothing without
  // animation or view.
  void Draw(u32 mode, f32 y, CameraView* view, u32 frame, u32 colourA, u32 colourB, const u32* counts);
};

class HudMoneyCounterPiece : public BasePiece {
 public:
  static i32 kMainClip, kRiseClip, kDropClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  static const f32 DropOffsets[12];
  static const f32 RiseOffsets[10];

  // Only while dropped (main frame 0): rises from the start of the rise.
  void Rise();
  // Only while risen (main frame 1): drops, starting as far into the drop as the rise had left to go.
  void Drop();
  // True without animation.
  bool IsRiseDone() const;
  // The height the HUD adds to the counter's head and numbers for the current frame of the rise or
  // drop; 0.0 without animation.
  f32 GetOffset() const;
};

// Constructed and destroyed by its own operations, which touch only the BasePiece part.
class HudHelpIconPiece : public BasePiece {
 public:
  HudHelpIconPiece() : BasePiece() {}
  HudHelpIconPiece(const HudHelpIconPiece& copy) = default;
  ~HudHelpIconPiece() {}
};
