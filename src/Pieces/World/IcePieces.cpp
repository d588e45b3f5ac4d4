/*
 * Ties an ice clip and an ice-break clip to class-wide ids that start at -1 and are filled through
 * the bound tables on loading. Callers choose the ice frame, while the break is only asked whether
 * it has ended.
 */
#include "Pieces/World/IcePieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// IcePiece
i32 IcePiece::kIceAnimClip = -1;

namespace {
const ClipSlot kIcePieceBound[] = {
    {"kIceAnimClip", &IcePiece::kIceAnimClip},
};
}  // namespace

const PieceClipSet IcePiece::kClipSet = {kIcePieceBound, std::size(kIcePieceBound), nullptr, 0, nullptr, 0};

int IcePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void IcePiece::SetIceAnimFrame(u32 frame) { SetPieceClipFrame(*this, kIceAnimClip, frame); }

// IceBreakPiece
i32 IceBreakPiece::kIceBreakClip = -1;

namespace {
const ClipSlot kIceBreakPieceBound[] = {
    {"kIceBreakClip", &IceBreakPiece::kIceBreakClip},
};
}  // namespace

const PieceClipSet IceBreakPiece::kClipSet = {
    kIceBreakPieceBound, std::size(kIceBreakPieceBound), nullptr, 0, nullptr, 0};

int IceBreakPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The final true is the answer without a loaded animation, so a caller waiting for the break to
// end is not held up.
bool IceBreakPiece::IsIceBreakDone() const { return PieceClipDone(*this, kIceBreakClip, true); }
