/*
 * Sparkle effects that report when they have finished playing. SparklePiece holds two effects in
 * one animation: the frame of its main clip selects which, and IsDone then asks the clip belonging
 * to that frame. SoulSparklePiece has a single clip to ask.
 */
#include "Pieces/Effects/SparklePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// SparklePiece
i32 SparklePiece::kMainClip = -1;
i32 SparklePiece::kSparkleClip = -1;
i32 SparklePiece::kAllGemsClip = -1;

namespace {
const ClipSlot kSparklePieceBound[] = {
    {"kMainClip", &SparklePiece::kMainClip},
    {"kSparkleClip", &SparklePiece::kSparkleClip},
    {"kAllGemsClip", &SparklePiece::kAllGemsClip},
};
}  // namespace

const PieceClipSet SparklePiece::kClipSet = {kSparklePieceBound, std::size(kSparklePieceBound), nullptr, 0, nullptr, 0};

int SparklePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void SparklePiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

bool SparklePiece::IsDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // An unbound main clip reads as frame 0, so the sparkle clip is asked; if that is unbound too,
  // the answer is false, not true as without an animation.
  switch (anim->GetClipFrame(kMainClip)) {
    case 0: return anim->IsClipAtLastFrame(kSparkleClip);
    case 1: return anim->IsClipAtLastFrame(kAllGemsClip);
    default: return true;
  }
}

// SoulSparklePiece
i32 SoulSparklePiece::kCloudRiseClip = -1;

namespace {
const ClipSlot kSoulSparklePieceBound[] = {
    {"kCloudRiseClip", &SoulSparklePiece::kCloudRiseClip},
};
}  // namespace

const PieceClipSet SoulSparklePiece::kClipSet = {
    kSoulSparklePieceBound, std::size(kSoulSparklePieceBound), nullptr, 0, nullptr, 0};

int SoulSparklePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The last argument is the answer without an animation: true here, so a caller waiting for the end
// is not held up.
bool SoulSparklePiece::IsCloudRiseDone() const { return PieceClipDone(*this, kCloudRiseClip, true); }
