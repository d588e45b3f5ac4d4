// The level timer: six digit clips (minutes, seconds, hundredths) and an icon list, drawn centred near
// the top of the view. With the warning on, the last 30 seconds shade from white to red and the last
// 10 blink twice a second.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class PlatformRenderer;

class ClockPiece : public BasePiece {
 public:
  static i32 kNumbersAClip, kNumbersBClip, kNumbers1Clip, kNumbers2Clip, kNumbers3Clip, kNumbers4Clip, kIconListClip;
  static const PieceClipSet kClipSet;
  static constexpr f32 kDepth = -939000.0f;
  // The colour of the last 10 seconds of a warning (renderer layout: red, opaque).
  static constexpr u32 kWarningColour = 0x5050FFFF;

  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Shows the time on the digits (minutes at most 99) and draws the clock at the top of the view.
  // Negative and non-finite times show and blink as 0. Returns the draw's result (1 without
  // animation or view), or 0 when the warning blink hides the clock this frame.
  int DrawTime(CameraView* view, f32 seconds, bool warn);
  void SetIconListFrame(u32 frame);
};
