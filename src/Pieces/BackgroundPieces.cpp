/*
 * Gives the background classes a shared loader that binds no clips and a default Draw that draws
 * nothing and returns 0.
 */
#include "Pieces/BackgroundPieces.h"

#include <iterator>

namespace {
const char* const kMainName[] = {"kMainClip"};
}  // namespace

const PieceClipSet BackgroundPiece::kClipSet = {nullptr, 0, nullptr, 0, kMainName, std::size(kMainName)};

int BackgroundPiece::Draw(CameraNode*, f32, f32, u32) { return 0; }

int BackgroundPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadPieceClips(*this, owner, fileName, kNoPieceClips);
}
