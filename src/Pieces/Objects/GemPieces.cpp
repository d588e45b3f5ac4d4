/*
 * Binds the clips of three gem pieces and gives game code small calls to pose them or ask whether
 * an effect has played out. Load fills the class-wide clip ids through kClipSet, and the setters
 * and done queries then use those ids on the piece's own animation. The ids are shared by all
 * instances of a class, so a Load has to succeed before they mean anything.
 */
#include "Pieces/Objects/GemPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// GemPiece
i32 GemPiece::kGemTypeClip = -1;
// Stays -1 until a Load binds it.
i32 GemPiece::kGem1Clip = -1;

namespace {
const ClipSlot kGemPieceBound[] = {
    {"kGemTypeClip", &GemPiece::kGemTypeClip},
    {"kGem1Clip", &GemPiece::kGem1Clip},
};
}  // namespace

// std::size follows the table, so a new row needs no count changed; the remaining pointer and
// count pairs are left empty.
const PieceClipSet GemPiece::kClipSet = {kGemPieceBound, std::size(kGemPieceBound), nullptr, 0, nullptr, 0};

int GemPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void GemPiece::SetGemTypeFrame(u32 frame) { SetPieceClipFrame(*this, kGemTypeClip, frame); }
void GemPiece::SetGem1Frame(u32 frame) { SetPieceClipFrame(*this, kGem1Clip, frame); }

// GemFlashFXPiece
i32 GemFlashFXPiece::kGemFxClip = -1;
i32 GemFlashFXPiece::kGemYarn1Clip = -1;
i32 GemFlashFXPiece::kGemYarn2Clip = -1;

namespace {
const ClipSlot kGemFlashFXPieceBound[] = {
    {"kGemFxClip", &GemFlashFXPiece::kGemFxClip},
    {"kGemYarn1Clip", &GemFlashFXPiece::kGemYarn1Clip},
    {"kGemYarn2Clip", &GemFlashFXPiece::kGemYarn2Clip},
};
}  // namespace

const PieceClipSet GemFlashFXPiece::kClipSet = {
    kGemFlashFXPieceBound, std::size(kGemFlashFXPieceBound), nullptr, 0, nullptr, 0};

int GemFlashFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Moves both yarn clips together: a frame of 3 puts kGemYarn1Clip and kGemYarn2Clip at 3, while
// kGemFxClip is left alone.
void GemFlashFXPiece::ShowGemYarn2(u32 frame) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kGemYarn1Clip, frame);
    anim->SetClipFrame(kGemYarn2Clip, frame);
  }
}

// The last argument is the answer without an animation, so a caller waiting for the effect is not
// held up.
bool GemFlashFXPiece::IsGemFxDone() const { return PieceClipDone(*this, kGemFxClip, true); }

// GemThrowFXPiece
i32 GemThrowFXPiece::kGemThrownClip = -1;

namespace {
const ClipSlot kGemThrowFXPieceBound[] = {
    {"kGemThrownClip", &GemThrowFXPiece::kGemThrownClip},
};
}  // namespace

const PieceClipSet GemThrowFXPiece::kClipSet = {
    kGemThrowFXPieceBound, std::size(kGemThrowFXPieceBound), nullptr, 0, nullptr, 0};

int GemThrowFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool GemThrowFXPiece::IsGemThrownDone() const { return PieceClipDone(*this, kGemThrownClip, true); }
