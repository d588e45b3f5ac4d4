/*
 * Moves the flag block between its idle and active looks and picks the frame of the checkpoint
 * screen. The state of the flag block lives in its animation: the main clip at 0 or 1, plus two
 * flag clips. Activate does not rewind, so Reset has to come before it when the flag should rise
 * from the start again.
 */
#include "Pieces/World/CheckpointPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// CheckpointPiece
i32 CheckpointPiece::kMainClip = -1;
i32 CheckpointPiece::kFlagRiseClip = -1;
i32 CheckpointPiece::kFlagActivatedClip = -1;

namespace {
const ClipSlot kCheckpointPieceBound[] = {
    {"kMainClip", &CheckpointPiece::kMainClip},
    {"kFlagRiseClip", &CheckpointPiece::kFlagRiseClip},
    {"kFlagActivatedClip", &CheckpointPiece::kFlagActivatedClip},
};
}  // namespace

const PieceClipSet CheckpointPiece::kClipSet = {
    kCheckpointPieceBound, std::size(kCheckpointPieceBound), nullptr, 0, nullptr, 0};

int CheckpointPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Leaves the main clip alone, so this call by itself does not switch the block to its active look.
void CheckpointPiece::SetFlagRiseToEnd() { SetClipToLastFrame(LiveAnim(*this), kFlagRiseClip); }

void CheckpointPiece::Reset() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Playback is stopped before the frames are set, so both flag clips rest at frame 0 instead of
  // running on from it.
  anim->SetClipPlaying(kFlagRiseClip, false, false);
  anim->SetClipPlaying(kFlagActivatedClip, false, false);
  anim->SetClipFrame(kMainClip, 0);
  anim->SetClipFrame(kFlagRiseClip, 0);
  anim->SetClipFrame(kFlagActivatedClip, 0);
}

// Both flag clips start together with the last argument false, which makes them run once and not
// loop.
void CheckpointPiece::Activate() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipPlaying(kFlagRiseClip, true, false);
  anim->SetClipPlaying(kFlagActivatedClip, true, false);
  anim->SetClipFrame(kMainClip, 1);
}

// CheckpointScreenPiece
i32 CheckpointScreenPiece::kMainClip = -1;

namespace {
const ClipSlot kCheckpointScreenPieceBound[] = {
    {"kMainClip", &CheckpointScreenPiece::kMainClip},
};
}  // namespace

const PieceClipSet CheckpointScreenPiece::kClipSet = {
    kCheckpointScreenPieceBound, std::size(kCheckpointScreenPieceBound), nullptr, 0, nullptr, 0};

int CheckpointScreenPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CheckpointScreenPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }
