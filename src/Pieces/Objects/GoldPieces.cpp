/*
 * Drives the coin's landing animations and reports when the gold trail has finished. In the coin,
 * kMainCoin selects the picture (0 plain, 1 first landing, 2 second landing) and a separate clip
 * holds each landing's motion. Land sets both, and Update later returns the first landing to the
 * plain coin.
 */
#include "Pieces/Objects/GoldPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// GoldCoinPiece
i32 GoldCoinPiece::kMainCoin = -1;
i32 GoldCoinPiece::kCoinLandingClip = -1;
i32 GoldCoinPiece::kCoinLanding2Clip = -1;

namespace {
const ClipSlot kGoldCoinPieceBound[] = {
    {"kMainCoin", &GoldCoinPiece::kMainCoin},
    {"kCoinLandingClip", &GoldCoinPiece::kCoinLandingClip},
    {"kCoinLanding2Clip", &GoldCoinPiece::kCoinLanding2Clip},
};
}  // namespace

const PieceClipSet GoldCoinPiece::kClipSet = {
    kGoldCoinPieceBound, std::size(kGoldCoinPieceBound), nullptr, 0, nullptr, 0};

int GoldCoinPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The frame test limits the return to the first landing. After Land(0) the coin goes 1, then 0
// once kCoinLandingClip is done; after Land(1) it stays at 2.
int GoldCoinPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainCoin, 1) && ClipDone(*anim, kCoinLandingClip)) anim->SetClipFrame(kMainCoin, 0);
  }
  return BasePiece::Update(dt);
}

// The landing's own clip is rewound, so a coin that lands again plays the motion from its start.
void GoldCoinPiece::Land(u32 kind) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  if (kind == 0) {
    anim->SetClipFrame(kMainCoin, 1);
    RewindClip(*anim, kCoinLandingClip);
  } else if (kind == 1) {
    anim->SetClipFrame(kMainCoin, 2);
    RewindClip(*anim, kCoinLanding2Clip);
  }
}

// GoldTrailPiece
i32 GoldTrailPiece::kGoldFallClip = -1;

namespace {
const ClipSlot kGoldTrailPieceBound[] = {
    {"kGoldFallClip", &GoldTrailPiece::kGoldFallClip},
};
}  // namespace

const PieceClipSet GoldTrailPiece::kClipSet = {
    kGoldTrailPieceBound, std::size(kGoldTrailPieceBound), nullptr, 0, nullptr, 0};

int GoldTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Answers true without an animation, so waiting on a trail that did not load ends at once.
bool GoldTrailPiece::IsGoldFallDone() const { return PieceClipDone(*this, kGoldFallClip, true); }
