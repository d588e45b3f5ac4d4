// The ball games: the game ball, its spawner (BallSpawnerPiece, which loads with BasePiece::Load and binds no clips
// of its own) and the basketball nets (back and front). Each class binds its asset's named clips into class-wide clip
// ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the animation could not be
// loaded. Without a loaded animation every operation changes nothing and queries give the answers their comments
// state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class GameBallPiece : public BasePiece {
 public:
  static i32 kMainClip, kBounceClip, kShrinkClip, kBallRotateClip, kScoreClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Back to the rolling frame once a bounce has played; then the clips advance. 1 without animation.
  int Update(f32 dt);
  void ShowBounce();
  void ShowScore();
  void ShowShrink();
  void FinishShrink();
  // The rotation frame of an angle in radians, one turn over the clip; angles outside one turn
  // (negative, a turn or more, not finite) show frame 0.
  void SetRotation(f32 angle);
};

class BallSpawnerPiece : public BasePiece {};

class NetBackPiece : public BasePiece {
 public:
  static i32 kNetTypeClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetNetTypeFrame(u32 frame);
};

class NetFrontPiece : public BasePiece {
 public:
  static i32 kBasketSwayClip, kNetTypeClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void SetNetTypeFrame(u32 frame);
  // Rewinds the basket's sway and plays it once.
  void PlayBasketSway();
};
