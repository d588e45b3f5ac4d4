/*
 * Binds a flame clip and a smoke clip to class-wide ids, which start at -1 and are filled on
 * loading. The flame has no control here beyond its load; the smoke can also be asked whether it
 * has ended.
 */
#include "Pieces/World/JetPieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// JetFlamePiece
i32 JetFlamePiece::kFlameClip = -1;

namespace {
const ClipSlot kJetFlamePieceBound[] = {
    {"kFlameClip", &JetFlamePiece::kFlameClip},
};
}  // namespace

const PieceClipSet JetFlamePiece::kClipSet = {
    kJetFlamePieceBound, std::size(kJetFlamePieceBound), nullptr, 0, nullptr, 0};

int JetFlamePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// JetSmokePiece
i32 JetSmokePiece::kSmokeClip = -1;

namespace {
const ClipSlot kJetSmokePieceBound[] = {
    {"kSmokeClip", &JetSmokePiece::kSmokeClip},
};
}  // namespace

const PieceClipSet JetSmokePiece::kClipSet = {
    kJetSmokePieceBound, std::size(kJetSmokePieceBound), nullptr, 0, nullptr, 0};

int JetSmokePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Passing true lets a smoke piece without an animation count as ended instead of keeping its
// caller waiting.
bool JetSmokePiece::IsSmokeDone() const { return PieceClipDone(*this, kSmokeClip, true); }
