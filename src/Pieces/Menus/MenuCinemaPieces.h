// The cinema page with its movie locks (MenuCinemaPiece), the unlock notice (MenuUnlockPiece) and the box behind
// movie subtitles (SubTitleBoxPiece, which loads with BasePiece::Load and binds no clips of its own). Each class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load
// returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing
// and queries give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuCinemaPiece : public BasePiece {
 public:
  static i32 kMainClip, kUnlockClip, kUnlock1Clip, kUnlock2Clip, kUnlock3Clip, kUnlock4Clip, kUnlock5Clip, kUnlock6Clip,
      kUnlock7Clip, kUnlock8Clip, kUnlock9Clip, kUnlock10Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Bit i of the mask unlocks movie i + 1 (frame 0; locked movies frame 1).
  void SetUnlockMask(u32 mask);
  void ShowUnlock(u32 frame, bool unlocked);
  // At twice its size through the screen camera, untinted.
  int Draw(f32 depth);
};

class MenuUnlockPiece : public BasePiece {
 public:
  static i32 kMainClip, kUnlockNoticeClip, kMessageClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // kMainClip frame 0 shows the unlock notice (message 0); other messages frame 1.
  void ShowMessage(u32 message);
  // While the notice shows, whether it has run out; otherwise true (also without animation).
  bool IsNoticeDone() const;
  // While the notice shows, whether it is in its hold part (frames 42 to 161), when the notice texts
  // are drawn over it; otherwise false (also without animation).
  bool IsNoticeWaiting() const;
};

class SubTitleBoxPiece : public BasePiece {};
