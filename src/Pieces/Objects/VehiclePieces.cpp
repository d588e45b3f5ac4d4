/*
 * Loads the boat and rock pieces and sets the frame of the one clip that each binds. Load fills
 * the class-wide clip id, and the setters then write through SetPieceClipFrame, which does nothing
 * while the piece has no loaded animation.
 */
#include "Pieces/Objects/VehiclePieces.h"

#include <iterator>

#include "Pieces/PieceOps.h"

// BoatPiece
i32 BoatPiece::kInOutWaterClip = -1;

namespace {
const ClipSlot kBoatPieceBound[] = {
    {"kInOutWaterClip", &BoatPiece::kInOutWaterClip},
};
}  // namespace

const PieceClipSet BoatPiece::kClipSet = {kBoatPieceBound, std::size(kBoatPieceBound), nullptr, 0, nullptr, 0};

int BoatPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void BoatPiece::SetInOutWaterFrameTo0() {
  SetPieceClipFrame(*this, kInOutWaterClip, 0);
}

void BoatPiece::SetInOutWaterFrameTo1() {
  SetPieceClipFrame(*this, kInOutWaterClip, 1);
}

// RockPiece
i32 RockPiece::kCartMoveClip = -1;

namespace {
const ClipSlot kRockPieceBound[] = {
    {"kCartMoveClip", &RockPiece::kCartMoveClip},
};
}  // namespace

const PieceClipSet RockPiece::kClipSet = {kRockPieceBound, std::size(kRockPieceBound), nullptr, 0, nullptr, 0};

int RockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The remainder keeps a growing counter within frames 0 to 20: n = 20 shows 20, 21 wraps to 0 and
// 45 shows 3.
void RockPiece::SetCartMoveFrame(u32 n) { SetPieceClipFrame(*this, kCartMoveClip, n % 21); }
