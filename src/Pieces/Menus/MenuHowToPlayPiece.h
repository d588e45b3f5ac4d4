// The how-to-play pages with their grid of arena modes. The menus draw the shared templates through the screen
// camera; a pointing hand ("kHandBounce") bounces onto the highlighted entry each time the highlight moves. The class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load
// returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing
// and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuHowToPlayPiece : public BasePiece {
 public:
  static i32 kMainClip, kSwipeInClip, kSwipeOutClip, kTopClip, kPageClip, kArenaModeClip, kOptionsAnimationClip,
      kLTonoffClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Identity matrix, depth -946000; 1 without animation.
  int Draw();
  void ShowPage(u32 page);
  void SetTopFrame(u32 n);
  bool IsSwipeInDone() const;
  bool IsSwipeOutDone() const;
  void ShowSwipeOut();
  void SetArenaModeFrame(u32 n);
  // One step on the arena-mode grid (frames 0-3 above 4-7); a step off the grid stays. Each returns
  // the frame shown afterwards; 0 without animation.
  u32 MoveArenaModeLeft();
  u32 MoveArenaModeRight();
  u32 MoveArenaModeUp();
  u32 MoveArenaModeDown();
  // 0 without animation.
  u32 GetOptionsAnimationFrame() const;
  void SetLTonoffFrame(u8 on);

 private:
  u32 MoveArenaMode(i32 step);
};
