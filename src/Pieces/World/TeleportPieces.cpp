/*
 * Binds the clips of the teleport and its effect, and sets or queries them through class-wide ids.
 * Each class has its own kMainClip, so loading one does not disturb the other's id. Load has to
 * bind the ids, which start at -1, before the frame setters can reach their clips.
 */
#include "Pieces/World/TeleportPieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// TeleportPiece
i32 TeleportPiece::kMainClip = -1;

namespace {
const ClipSlot kTeleportPieceBound[] = {
    {"kMainClip", &TeleportPiece::kMainClip},
};
}  // namespace

const PieceClipSet TeleportPiece::kClipSet = {
    kTeleportPieceBound, std::size(kTeleportPieceBound), nullptr, 0, nullptr, 0};

int TeleportPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TeleportPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// TeleportFXPiece
i32 TeleportFXPiece::kMainClip = -1;
i32 TeleportFXPiece::kTeleportClip = -1;

namespace {
const ClipSlot kTeleportFXPieceBound[] = {
    {"kMainClip", &TeleportFXPiece::kMainClip},
    {"kTeleportClip", &TeleportFXPiece::kTeleportClip},
};
}  // namespace

const PieceClipSet TeleportFXPiece::kClipSet = {
    kTeleportFXPieceBound, std::size(kTeleportFXPieceBound), nullptr, 0, nullptr, 0};

int TeleportFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Expects exactly one direction bit: 1, 8, 2 and 4 give main frames 0, 1, 2 and 3. Zero or a
// combination such as 9 leaves the frame as it was.
void TeleportFXPiece::SetDirection(u32 direction) {
  switch (direction) {
    case 1: SetPieceClipFrame(*this, kMainClip, 0); break;
    case 8: SetPieceClipFrame(*this, kMainClip, 1); break;
    case 2: SetPieceClipFrame(*this, kMainClip, 2); break;
    case 4: SetPieceClipFrame(*this, kMainClip, 3); break;
    default: break;
  }
}

// Without an animation the answer is true, so a wait on the effect still ends.
bool TeleportFXPiece::IsTeleportDone() const { return PieceClipDone(*this, kTeleportClip, true); }
