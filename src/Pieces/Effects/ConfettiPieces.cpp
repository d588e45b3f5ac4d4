/*
 * Binds and drives the cloud, star and top confetti pieces, each of which has a single named clip.
 * Load passes the class's own table to the shared loader, and the play or frame methods then use
 * the id bound there. The ids are static, so all instances of a class share them.
 */
#include "Pieces/Effects/ConfettiPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// ConfettiCloudPiece
i32 ConfettiCloudPiece::kCloudDownClip = -1;

namespace {
const ClipSlot kConfettiCloudPieceBound[] = {
    {"kCloudDownClip", &ConfettiCloudPiece::kCloudDownClip},
};
}  // namespace

const PieceClipSet ConfettiCloudPiece::kClipSet = {
    kConfettiCloudPieceBound, std::size(kConfettiCloudPieceBound), nullptr, 0, nullptr, 0};

int ConfettiCloudPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Any nonzero result from the loader becomes 1, the one failure value that callers are told
  // about.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ConfettiCloudPiece::PlayCloudDown() {
  // The clip is rewound as well as played, so a cloud that has already come down can be sent down
  // again with the same call.
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kCloudDownClip);
}

// ConfettiStarPiece
i32 ConfettiStarPiece::kStarDownClip = -1;

namespace {
const ClipSlot kConfettiStarPieceBound[] = {
    {"kStarDownClip", &ConfettiStarPiece::kStarDownClip},
};
}  // namespace

const PieceClipSet ConfettiStarPiece::kClipSet = {
    kConfettiStarPieceBound, std::size(kConfettiStarPieceBound), nullptr, 0, nullptr, 0};

int ConfettiStarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ConfettiStarPiece::PlayStarDown() {
  // The id is read at the time of the call, so a value bound after this piece was created is still
  // picked up.
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kStarDownClip);
}

// ConfettiTopPiece
i32 ConfettiTopPiece::kHandsClip = -1;

namespace {
const ClipSlot kConfettiTopPieceBound[] = {
    {"kHandsClip", &ConfettiTopPiece::kHandsClip},
};
}  // namespace

const PieceClipSet ConfettiTopPiece::kClipSet = {
    kConfettiTopPieceBound, std::size(kConfettiTopPieceBound), nullptr, 0, nullptr, 0};

int ConfettiTopPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Sets only the frame and, unlike the cloud and the star, asks for no playback.
void ConfettiTopPiece::SetHandsFrameTo0() { SetPieceClipFrame(*this, kHandsClip, 0); }
