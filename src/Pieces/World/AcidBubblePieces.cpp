/*
 * Drives the bubble and splash animations through clip ids shared by the whole class. Load fills
 * those ids from the clip names in the asset by way of kClipSet; they start at -1, so a successful
 * Load has to come before the frame calls. The other methods act on the object's own animation and
 * keep no fields here, so the progress of a pop is read back from the clips themselves.
 */
#include "Pieces/World/AcidBubblePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// AcidBubblePiece
i32 AcidBubblePiece::kPopClip = -1;
i32 AcidBubblePiece::kMainClip = -1;

namespace {
const ClipSlot kAcidBubblePieceBound[] = {
    {"kPopClip", &AcidBubblePiece::kPopClip},
    {"kMainClip", &AcidBubblePiece::kMainClip},
};
}  // namespace

const PieceClipSet AcidBubblePiece::kClipSet = {
    kAcidBubblePieceBound, std::size(kAcidBubblePieceBound), nullptr, 0, nullptr, 0};

int AcidBubblePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void AcidBubblePiece::SetMainFrameTo1() {
  SetPieceClipFrame(*this, kMainClip, 1);
}

// Sets both clips that IsPopDone looks at, so a pop can be skipped straight to its result.
void AcidBubblePiece::FinishPop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipLast(*anim, kPopClip);
  anim->SetClipFrame(kMainClip, 1);
}

// A piece without animation answers true, so code waiting for the pop is not held up by a failed
// load.
bool AcidBubblePiece::IsPopDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  return ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kPopClip);
}

// AcidBubbleFXPiece
i32 AcidBubbleFXPiece::kSplashClip = -1;

namespace {
const ClipSlot kAcidBubbleFXPieceBound[] = {
    {"kSplashClip", &AcidBubbleFXPiece::kSplashClip},
};
}  // namespace

const PieceClipSet AcidBubbleFXPiece::kClipSet = {
    kAcidBubbleFXPieceBound, std::size(kAcidBubbleFXPieceBound), nullptr, 0, nullptr, 0};

int AcidBubbleFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool AcidBubbleFXPiece::IsSplashDone() const { return PieceClipDone(*this, kSplashClip, true); }
