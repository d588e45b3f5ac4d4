/*
 * Binds the single clip of each of two prompt pieces, "kMainClip", into that class's own static id
 * when Load runs.
 */
#include "Pieces/MenuPromptPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// MenuButtonsPiece
i32 MenuButtonsPiece::kMainClip = -1;
namespace {
const ClipSlot kMenuButtonsPieceBound[] = {
    {"kMainClip", &MenuButtonsPiece::kMainClip},
};
}  // namespace
const PieceClipSet MenuButtonsPiece::kClipSet = {
    kMenuButtonsPieceBound, std::size(kMenuButtonsPieceBound), nullptr, 0, nullptr, 0};

// Reduces the loader's result to 0 or 1. The id is shared by all pieces of the class, so loading
// another one binds it again for all of them.
int MenuButtonsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuErrorPiece
i32 MenuErrorPiece::kMainClip = -1;
namespace {
const ClipSlot kMenuErrorPieceBound[] = {
    {"kMainClip", &MenuErrorPiece::kMainClip},
};
}  // namespace
const PieceClipSet MenuErrorPiece::kClipSet = {
    kMenuErrorPieceBound, std::size(kMenuErrorPieceBound), nullptr, 0, nullptr, 0};

int MenuErrorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
