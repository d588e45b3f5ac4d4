/*
 * Binds a heat clip and an ash clip to class-wide ids, which start at -1 and are filled on
 * loading. The heat frame is chosen by the caller, so it can be set from outside, while the ash is
 * only asked whether it has ended.
 */
#include "Pieces/World/LavaPieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// LavaPiece
i32 LavaPiece::kHeatClip = -1;

namespace {
const ClipSlot kLavaPieceBound[] = {
    {"kHeatClip", &LavaPiece::kHeatClip},
};
}  // namespace

const PieceClipSet LavaPiece::kClipSet = {kLavaPieceBound, std::size(kLavaPieceBound), nullptr, 0, nullptr, 0};

int LavaPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void LavaPiece::SetHeatFrame(u32 frame) { SetPieceClipFrame(*this, kHeatClip, frame); }

// LavaTrailPiece
i32 LavaTrailPiece::kAshAnimClip = -1;

namespace {
const ClipSlot kLavaTrailPieceBound[] = {
    {"kAshAnimClip", &LavaTrailPiece::kAshAnimClip},
};
}  // namespace

const PieceClipSet LavaTrailPiece::kClipSet = {
    kLavaTrailPieceBound, std::size(kLavaTrailPieceBound), nullptr, 0, nullptr, 0};

int LavaTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The true is the answer without a loaded animation, so a trail that cannot play does not keep its
// caller waiting.
bool LavaTrailPiece::IsAshAnimDone() const { return PieceClipDone(*this, kAshAnimClip, true); }
