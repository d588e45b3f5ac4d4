#include "Pieces/Hud/ClockPiece.h"

#include <cmath>
#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

i32 ClockPiece::kNumbersAClip = -1;
i32 ClockPiece::kNumbersBClip = -1;
i32 ClockPiece::kNumbers1Clip = -1;
i32 ClockPiece::kNumbers2Clip = -1;
i32 ClockPiece::kNumbers3Clip = -1;
i32 ClockPiece::kNumbers4Clip = -1;
i32 ClockPiece::kIconListClip = -1;
namespace {
const ClipSlot kClockPieceBound[] = {
    {"kNumbersAClip", &ClockPiece::kNumbersAClip}, {"kNumbersBClip", &ClockPiece::kNumbersBClip},
    {"kNumbers1Clip", &ClockPiece::kNumbers1Clip}, {"kNumbers2Clip", &ClockPiece::kNumbers2Clip},
    {"kNumbers3Clip", &ClockPiece::kNumbers3Clip}, {"kNumbers4Clip", &ClockPiece::kNumbers4Clip},
    {"kIconListClip", &ClockPiece::kIconListClip},
};

// The largest float below 2^32: a time at or above it would not fit the whole-second counter.
constexpr f32 kLongestTime = 4294967040.0f;

}  // namespace
const PieceClipSet ClockPiece::kClipSet = {kClockPieceBound, std::size(kClockPieceBound), nullptr, 0, nullptr, 0};

int ClockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ClockPiece::SetIconListFrame(u32 frame) {
  SetPieceClipFrame(*this, kIconListClip, frame);
}

int ClockPiece::DrawTime(CameraView* view, f32 seconds, bool warn) {
  // A time below zero (the level ran over) or not a number shows as 0, and one too long for the
  // counter as the longest it holds; the unsigned conversion below needs both.
  if (!(seconds > 0)) seconds = 0;
  if (seconds > kLongestTime) seconds = kLongestTime;
  const u32 whole = u32(seconds);
  const u32 hundredths = u32((seconds - f32(whole)) * 100.0f);
  u32 minutes = whole / 60;
  if (minutes > 99) minutes = 99;
  const u32 secs = whole % 60;

  FlashObject* anim = LiveAnim(*this);
  if (anim) {
    anim->SetClipFrame(kNumbersAClip, minutes / 10);
    anim->SetClipFrame(kNumbersBClip, minutes % 10);
    anim->SetClipFrame(kNumbers1Clip, secs / 10);
    anim->SetClipFrame(kNumbers2Clip, secs % 10);
    anim->SetClipFrame(kNumbers3Clip, hundredths / 10);
    anim->SetClipFrame(kNumbers4Clip, hundredths % 10);
  }

  Matrix world;
  if (view) {
    const f32* rect = view->GetViewRect();  // left, right, top, bottom
    const f32 w = rect[1] - rect[0], h = rect[2] - rect[3];
    world.SetScaling(0.4f * w, 0.6f * h, 1.0f);
    world.m[3][0] = rect[0] + 0.5f * w;
    world.m[3][1] = rect[3] + 0.5f * h + 0.35f * h;
  }

  u32 colour = 0xFFFFFFFF;
  if (warn) {
    if (seconds < 10) {
      // v counts half seconds: the clock shows in the first quarter second of each and hides in the
      // second, so it blinks twice a second.
      const f32 v = seconds / 10.0f * 20.0f;
      if (v - std::floor(v) > 0.5f) return 0;
      colour = kWarningColour;
    } else if (seconds < 30) {
      const u32 k = 80 + u32((seconds - 10.0f) / (30.0f - 10.0f) * 175.0f);
      colour = (k << 24) | (k << 16) | 0xFFFF;
    }
  }
  return BasePiece::Draw(world, view, false, kDepth, colour, 0, 0);
}
