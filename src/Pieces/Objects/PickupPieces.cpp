/*
 * Shows hats and keys as untouched or touched and sets which power-up picture is seen. For the hat
 * and the key, kMainClip is both the picture and the memory of the touch: 0 untouched, 1 touched.
 * Touch moves it from 0 to 1 and SetMainFrameTo0 takes it back, so no separate flag is kept.
 */
#include "Pieces/Objects/PickupPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// PickupHatPiece
i32 PickupHatPiece::kMainClip = -1;
i32 PickupHatPiece::kHatTouchedClip = -1;

namespace {
const ClipSlot kPickupHatPieceBound[] = {
    {"kMainClip", &PickupHatPiece::kMainClip},
    {"kHatTouchedClip", &PickupHatPiece::kHatTouchedClip},
};
}  // namespace

const PieceClipSet PickupHatPiece::kClipSet = {
    kPickupHatPieceBound, std::size(kPickupHatPieceBound), nullptr, 0, nullptr, 0};

int PickupHatPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The test on frame 0 makes a repeated touch return before the rewind; without it, each further
// contact would restart kHatTouchedClip.
void PickupHatPiece::Touch() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kHatTouchedClip);
}

// Back at frame 0 the hat accepts a Touch again, which a reused piece needs.
void PickupHatPiece::SetMainFrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kMainClip);
}

// PickupKeyPiece
i32 PickupKeyPiece::kMainClip = -1;
i32 PickupKeyPiece::kKeyTouchedClip = -1;

namespace {
const ClipSlot kPickupKeyPieceBound[] = {
    {"kMainClip", &PickupKeyPiece::kMainClip},
    {"kKeyTouchedClip", &PickupKeyPiece::kKeyTouchedClip},
};
}  // namespace

const PieceClipSet PickupKeyPiece::kClipSet = {
    kPickupKeyPieceBound, std::size(kPickupKeyPieceBound), nullptr, 0, nullptr, 0};

int PickupKeyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Same rule as the hat: 0 becomes 1 and kKeyTouchedClip starts over, while a key already at 1 is
// left to play on.
void PickupKeyPiece::Touch() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kKeyTouchedClip);
}

// Makes the key touchable again.
void PickupKeyPiece::SetMainFrameTo0() {
  if (FlashObject* anim = LiveAnim(*this)) RewindClip(*anim, kMainClip);
}

// PowerUpPiece
i32 PowerUpPiece::kPowerupsClip = -1;

namespace {
const ClipSlot kPowerUpPieceBound[] = {
    {"kPowerupsClip", &PowerUpPiece::kPowerupsClip},
};
}  // namespace

const PieceClipSet PowerUpPiece::kClipSet = {kPowerUpPieceBound, std::size(kPowerUpPieceBound), nullptr, 0, nullptr, 0};

int PowerUpPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The frame is the choice of power-up, passed on as given with no range check here.
void PowerUpPiece::SetPowerupsFrame(u32 frame) { SetPieceClipFrame(*this, kPowerupsClip, frame); }
