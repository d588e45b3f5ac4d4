/*
 * Binds the clips of the two indicators and drives the player arrow. SetMode and SetAngle both
 * store the mode that DrawAt tests, and in mode 1 each moves one clip: SetMode the player's frame,
 * SetAngle the arrow's direction.
 */
#include "Pieces/Hud/IndicatorPieces.h"

#include <cmath>
#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

// PlayerIndicatorPiece
i32 PlayerIndicatorPiece::kMainClip = -1;
i32 PlayerIndicatorPiece::kArrowFramesClip = -1;

namespace {
const ClipSlot kPlayerIndicatorPieceBound[] = {
    {"kMainClip", &PlayerIndicatorPiece::kMainClip},
    {"kArrowFramesClip", &PlayerIndicatorPiece::kArrowFramesClip},
};
}  // namespace

const PieceClipSet PlayerIndicatorPiece::kClipSet = {
    kPlayerIndicatorPieceBound, std::size(kPlayerIndicatorPieceBound), nullptr, 0, nullptr, 0};

int PlayerIndicatorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

int PlayerIndicatorPiece::DrawAt(f32 x, f32 y, CameraView* view, f32 depth, u32 colour) {
  // Only mode 0 hides the arrow; any other mode draws it with the frames last set.
  if (m_Mode == 0) return 1;
  return BasePiece::DrawAt(x, y, view, false, depth, colour, 0, 0);
}

void PlayerIndicatorPiece::SetMode(u8 mode, i32 player) {
  m_Mode = mode;
  FlashObject* anim = LiveAnim(*this);
  if (!anim || mode != 1) return;
  // Frames 1 to 4 match the player numbers; player 0 or 7, for example, gets frame 5.
  anim->SetClipFrame(kMainClip, player >= 1 && player <= 4 ? u32(player) : 5);
}

u32 PlayerIndicatorPiece::ArrowFrame(f32 angle, u32 frameCount) {
  constexpr f32 kTwoPi = 6.2831855f;
  // A negative angle is brought into 0 .. 2 pi from below in one step (fmod keeps a huge negative
  // angle from taking for ever); 2 pi and above stay as they are and end at the last frame.
  f32 a = angle;
  if (a < 0) {
    a = std::fmod(a, kTwoPi);
    // An exact negative multiple of 2 pi leaves zero after fmod and must stay zero; adding 2 pi
    // would move it to the last frame.
    if (a < 0) a += kTwoPi;
  }
  // Must come before the clamp, where frameCount - 1 would wrap round for a count of 0.
  if (frameCount == 0) return 0;
  // With 36 frames, an angle of -1 becomes about 5.28 and gives frame 30, while an angle of 7
  // scales to about 40 and is held at 35.
  const f32 scaled = std::trunc(a / kTwoPi * f32(frameCount));
  // Written as a negated test so that a NaN also ends at frame 0 and never reaches the integer
  // conversion.
  if (!(scaled > 0)) return 0;
  if (scaled >= f32(frameCount - 1)) return frameCount - 1;
  return u32(scaled);
}

void PlayerIndicatorPiece::SetAngle(u8 mode, f32 angle) {
  m_Mode = mode;
  FlashObject* anim = LiveAnim(*this);
  if (!anim || mode != 1 || !std::isfinite(angle)) return;
  anim->SetClipFrame(kArrowFramesClip, ArrowFrame(angle, anim->GetClipFrameCount(kArrowFramesClip)));
}

// GoldIndicatorPiece
i32 GoldIndicatorPiece::kIndicatorClip = -1;

namespace {
const ClipSlot kGoldIndicatorPieceBound[] = {
    {"kIndicatorClip", &GoldIndicatorPiece::kIndicatorClip},
};
}  // namespace

const PieceClipSet GoldIndicatorPiece::kClipSet = {
    kGoldIndicatorPieceBound, std::size(kGoldIndicatorPieceBound), nullptr, 0, nullptr, 0};

int GoldIndicatorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
