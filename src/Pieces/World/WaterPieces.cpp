/*
 * Binds the water block's and the splash's clips to static ids, shared by the pieces of each
 * class, and uses them to set frames or ask whether the splash has ended. Load must bind the ids
 * before the other methods can reach a clip.
 */
#include "Pieces/World/WaterPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// WaterPiece
i32 WaterPiece::kMainClip = -1;
i32 WaterPiece::kPostRenderClip = -1;

namespace {
const ClipSlot kWaterPieceBound[] = {
    {"kMainClip", &WaterPiece::kMainClip},
    {"kPostRenderClip", &WaterPiece::kPostRenderClip},
};
}  // namespace

const PieceClipSet WaterPiece::kClipSet = {kWaterPieceBound, std::size(kWaterPieceBound), nullptr, 0, nullptr, 0};

int WaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void WaterPiece::ShowPostRender(u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Both clips get the same frame, which keeps them in step; setting only one would let them drift
  // apart.
  anim->SetClipFrame(kMainClip, frame);
  anim->SetClipFrame(kPostRenderClip, frame);
}

// WaterSplashPiece
i32 WaterSplashPiece::kSplashClip = -1;

namespace {
const ClipSlot kWaterSplashPieceBound[] = {
    {"kSplashClip", &WaterSplashPiece::kSplashClip},
};
}  // namespace

const PieceClipSet WaterSplashPiece::kClipSet = {
    kWaterSplashPieceBound, std::size(kWaterSplashPieceBound), nullptr, 0, nullptr, 0};

int WaterSplashPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Passes true as the answer without an animation, so waiting for the splash still ends.
bool WaterSplashPiece::IsSplashDone() const { return PieceClipDone(*this, kSplashClip, true); }
