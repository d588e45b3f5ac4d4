/*
 * Binds the one named clip that the feather and the stop marker each use, and gives them a done
 * query and a frame setter that work on the bound id once Load has succeeded.
 */
#include "Pieces/Creatures/DuckPieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// DuckFeatherPiece
i32 DuckFeatherPiece::kDuckFeatherClip = -1;

namespace {
const ClipSlot kDuckFeatherPieceBound[] = {
    {"kDuckFeatherClip", &DuckFeatherPiece::kDuckFeatherClip},
};
}  // namespace

const PieceClipSet DuckFeatherPiece::kClipSet = {
    kDuckFeatherPieceBound, std::size(kDuckFeatherPieceBound), nullptr, 0, nullptr, 0};

int DuckFeatherPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The true is the answer without animation, so an effect that never loaded counts as finished.
bool DuckFeatherPiece::IsDuckFeatherDone() const { return PieceClipDone(*this, kDuckFeatherClip, true); }

// DuckStopPiece
i32 DuckStopPiece::kMainClip = -1;

namespace {
const ClipSlot kDuckStopPieceBound[] = {
    {"kMainClip", &DuckStopPiece::kMainClip},
};
}  // namespace

const PieceClipSet DuckStopPiece::kClipSet = {
    kDuckStopPieceBound, std::size(kDuckStopPieceBound), nullptr, 0, nullptr, 0};

int DuckStopPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The frame is passed on without a range check here.
void DuckStopPiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}
