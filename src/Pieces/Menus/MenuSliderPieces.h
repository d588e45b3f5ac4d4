// The three kinds of menu slider: a bar with a number (MenuSliderPiece), the colour choosers (ColorSliderPiece) and
// the text switches (TextSliderPiece). Each class binds its asset's named clips into class-wide clip ids (kClipSet,
// in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class PlatformRenderer;

class MenuSliderPiece : public BasePiece {
 public:
  static i32 kBallOnOffClip, kBallSliderClip, kSliderFrameClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  MenuSliderPiece() = default;
  MenuSliderPiece(const MenuSliderPiece& copy) = default;

  // The number a slider shows is capped at this.
  static constexpr u32 kMaxShownValue = 99;

  void SetActive(u8 on);
  // Moves the ball to the value's place between min and max (value clamped into the range; frame 0
  // when the range is empty) and keeps the value for the number.
  void SetValue(u32 value, u32 min, u32 max);
  // The ball's frame for a value of the range on a clip of frameCount frames.
  static u32 BallFrame(u32 value, u32 min, u32 max, u32 frameCount);
  // The slider at (x, y) through the view, and its number beside it (drawn also without
  // animation). Returns 0.
  int DrawValue(f32 x, f32 y, CameraView* view, f32 depth);

  // The value last given to the slider.
  u32 m_Value = 0;
};

class ColorSliderPiece : public BasePiece {
 public:
  static i32 kWindowOnOffClip, kSliderFrameClip, kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowSliderFrame(u8 on);
  // Colour n (the asset's frame 0 is the empty window).
  void SetMainFrame(u32 n);
};

class TextSliderPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetMainFrame(u8 on);
  // At (x, y) through the view; returns 0.
  int Draw(f32 x, f32 y, CameraView* view, f32 depth);
};
