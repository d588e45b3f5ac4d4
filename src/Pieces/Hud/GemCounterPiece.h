// The HUD's gem counter: the yarn drop, the gem flashes and the exit sign. The class binds its asset's named clips
// into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0, or 1 when the
// animation could not be loaded. Without a loaded animation every operation changes nothing and queries give the
// answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class GemCounterPiece : public BasePiece {
 public:
  static i32 kYarnDrop1Clip, kGemFlash1Clip, kGemFlash2Clip, kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip,
      kGemFlash6Clip, kGemFlash7Clip, kExitOnOffClip, kExitDropClip, kExitFlourishClip, kYarnOrangeClip,
      kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  static constexpr u32 kFlashCount = 7;
  // The yarn drop from its start, playing (once) or stopped.
  void SetPlayingYarnDrop1(u8 playing);
  // 0 rewinds and stops every flash; 1 to 7 plays that many flashes from the first; 8 or more
  // changes nothing.
  void SetGemCount(u32 count);
  // Shows or hides the exit sign; a sign already in that state is left alone.
  void ShowExit(u8 on);
  void ShowGemStrawberry(u8 flag);
};
