/*
 * Gives the tar block and its splash one class-wide clip id each, filled in by that class's Load.
 * The caller sets the block's frame directly, while the splash is asked whether its clip has
 * finished.
 */
#include "Pieces/World/TarPieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// TarPiece
i32 TarPiece::kTarBlockClip = -1;

namespace {
const ClipSlot kTarPieceBound[] = {
    {"kTarBlockClip", &TarPiece::kTarBlockClip},
};
}  // namespace

const PieceClipSet TarPiece::kClipSet = {kTarPieceBound, std::size(kTarPieceBound), nullptr, 0, nullptr, 0};

int TarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The id is -1 until a Load has bound it, and all tar blocks share it.
void TarPiece::SetTarBlockFrame(u32 frame) { SetPieceClipFrame(*this, kTarBlockClip, frame); }

// TarTrailPiece
i32 TarTrailPiece::kSplashClip = -1;

namespace {
const ClipSlot kTarTrailPieceBound[] = {
    {"kSplashClip", &TarTrailPiece::kSplashClip},
};
}  // namespace

const PieceClipSet TarTrailPiece::kClipSet = {
    kTarTrailPieceBound, std::size(kTarTrailPieceBound), nullptr, 0, nullptr, 0};

int TarTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Passing true lets a caller that waits for the splash move on when there is no animation.
bool TarTrailPiece::IsSplashDone() const { return PieceClipDone(*this, kSplashClip, true); }
