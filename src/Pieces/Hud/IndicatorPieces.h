// The indicators drawn over the level: the arrow that points to a player off screen (PlayerIndicatorPiece) and the
// gold indicator (GoldIndicatorPiece). Each class binds its asset's named clips into class-wide clip ids (kClipSet,
// in binding order) when its template loads; Load returns 0, or 1 when the animation could not be loaded. Without a
// loaded animation every operation changes nothing and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class PlatformRenderer;

class PlayerIndicatorPiece : public BasePiece {
 public:
  static i32 kMainClip, kArrowFramesClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  PlayerIndicatorPiece() = default;
  PlayerIndicatorPiece(const PlayerIndicatorPiece& from) = default;

  // Nothing drawn (1) while hidden; otherwise drawn at (x, y), not mirrored, tinted by colour.
  int DrawAt(f32 x, f32 y, CameraView* view, f32 depth, u32 colour);
  // Stores the mode (also without animation); in mode 1 shows player 1 to 4, or 5 for any other.
  void SetMode(u8 mode, i32 player);
  // Stores the mode; in mode 1 turns the arrow to the angle (radians, counter-clockwise from +x):
  // frame trunc(a / 2 pi x frames) with a taken into 0 .. 2 pi from below, held at the last frame
  // for 2 pi and above. A non-finite angle leaves the arrow as it is.
  void SetAngle(u8 mode, f32 angle);
  // The arrow frame of an angle for a clip of frameCount frames.
  static u32 ArrowFrame(f32 angle, u32 frameCount);

  // 0 hidden; 1 the mode whose frames the operations drive.
  u8 m_Mode = 0;
};

class GoldIndicatorPiece : public BasePiece {
 public:
  static i32 kIndicatorClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
};
