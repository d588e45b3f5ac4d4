/*
 * Three effects drawn through the screen camera at 1.5 times their size, each driven by one clip
 * of its own animation. Load binds that clip's id into a class-wide variable that starts at -1, so
 * frame setters and queries have a clip to work on only after a load of the same class. A caller
 * rewinds the clip and then polls its done query or frame window while it plays. Draw adds only a
 * fixed scale, camera and depth to BasePiece::Draw.
 */
#include "Pieces/Effects/ScreenEffectPieces.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// DecolorizerPiece
i32 DecolorizerPiece::kDecolorizerClip = -1;

namespace {
const ClipSlot kDecolorizerPieceBound[] = {
    {"kDecolorizerClip", &DecolorizerPiece::kDecolorizerClip},
};
}  // namespace

const PieceClipSet DecolorizerPiece::kClipSet = {
    kDecolorizerPieceBound, std::size(kDecolorizerPieceBound), nullptr, 0, nullptr, 0};

int DecolorizerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void DecolorizerPiece::SetDecolorizerFrameTo0() { SetPieceClipFrame(*this, kDecolorizerClip, 0); }

bool DecolorizerPiece::IsDecolorizerDone() const { return PieceClipDone(*this, kDecolorizerClip, false); }

bool DecolorizerPiece::IsInSweepFrames() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  const u32 frame = anim->GetClipFrame(kDecolorizerClip);
  // Both ends belong to the window: 26 and 54 answer true, 25 and 55 false. A clip id that is
  // still -1 reads as frame 0 and so falls outside it.
  return frame >= 26 && frame <= 54;
}

int DecolorizerPiece::Draw() {
  static const Matrix world = ScaledPlacement(1.5f, 1.5f, 0.0f, 0.0f);
  // Answers 1 itself when there is no animation, before the base class is asked to draw.
  if (!LiveAnim(*this)) return 1;
  return BasePiece::Draw(world, g_ScreenCamera, false, -850000.0f, 0xFFFFFFFF, 0, 0);
}

// GoldenHatFightPiece
i32 GoldenHatFightPiece::kMainClip = -1;

namespace {
const ClipSlot kGoldenHatFightPieceBound[] = {
    {"kMainClip", &GoldenHatFightPiece::kMainClip},
};
}  // namespace

const PieceClipSet GoldenHatFightPiece::kClipSet = {
    kGoldenHatFightPieceBound, std::size(kGoldenHatFightPieceBound), nullptr, 0, nullptr, 0};

int GoldenHatFightPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kScale1p5 = ScaledPlacement(1.5f, 1.5f);
}  // namespace

void GoldenHatFightPiece::SetMainFrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kMainClip);
}

bool GoldenHatFightPiece::IsMainDone() const {
  return PieceClipDone(*this, kMainClip, false);
}

// The depth is 85000 away from the -850000 the other two effects use, so this banner does not
// share their depth when they are shown together.
int GoldenHatFightPiece::Draw() { return BasePiece::Draw(kScale1p5, g_ScreenCamera, false, -935000, 0xFFFFFFFF, 0, 0); }

// Round2Piece
i32 Round2Piece::kRound2Clip = -1;

namespace {
const ClipSlot kRound2PieceBound[] = {
    {"kRound2Clip", &Round2Piece::kRound2Clip},
};
}  // namespace

const PieceClipSet Round2Piece::kClipSet = {kRound2PieceBound, std::size(kRound2PieceBound), nullptr, 0, nullptr, 0};

int Round2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kRound2Scale = ScaledPlacement(1.5f, 1.5f);
}  // namespace

void Round2Piece::SetRound2FrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kRound2Clip);
}

bool Round2Piece::IsRound2Done() const {
  return PieceClipDone(*this, kRound2Clip, false);
}

bool Round2Piece::IsInRound2Window() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  const u32 frame = anim->GetClipFrame(kRound2Clip);
  // The same inclusive range as DecolorizerPiece::IsInSweepFrames; a change of timing in one asset
  // needs only its own pair of numbers changed.
  return frame >= 26 && frame <= 54;
}

int Round2Piece::Draw() { return BasePiece::Draw(kRound2Scale, g_ScreenCamera, false, -850000, 0xFFFFFFFF, 0, 0); }
