#include "Pieces/SecretPathPiece.h"

#include <iterator>
#include <new>

#include "Core/Memory.h"
#include "Pieces/FlashObject.h"

i32 SecretPathPiece::kFrontCubeTypeClip = -1;
i32 SecretPathPiece::kCubeTypeClip = -1;
FlashObject* SecretPathPiece::s_Front = nullptr;
FlashObject* SecretPathPiece::s_Cube = nullptr;

namespace {
constexpr u32 kFlashSpriteShader = 5;
const ClipSlot kFrontBound[] = {{"kFrontCubeTypeClip", &SecretPathPiece::kFrontCubeTypeClip}};
const ClipSlot kCubeBound[] = {{"kCubeTypeClip", &SecretPathPiece::kCubeTypeClip}};

// A class-wide animation, made on the loading thread's heap. An override load (on the main thread)
// replaces the pair; the earlier ones belong to the loader thread's heap, which only that thread may
// free, so they stay allocated.
FlashObject* MakeAnimation(PlatformRenderer* owner) {
  void* memory = MemAlloc(sizeof(FlashObject));
  return memory ? new (memory) FlashObject(owner, kFlashSpriteShader, 0) : nullptr;
}
}  // namespace

const PieceClipSet SecretPathPiece::kClipSet = {kFrontBound, std::size(kFrontBound), nullptr, 0, nullptr, 0};
const PieceClipSet SecretPathPiece::kCubeClipSet = {kCubeBound, std::size(kCubeBound), nullptr, 0, nullptr, 0};

int SecretPathPiece::Load(PlatformRenderer* owner, const char* fileName) {
  FlashObject* front = MakeAnimation(owner);
  FlashObject* cube = MakeAnimation(owner);
  if (front) s_Front = front;
  if (cube) s_Cube = cube;
  bool frontLoaded = front && front->Load(fileName);
  if (frontLoaded) BindPieceClips(*front, kClipSet, fileName);
  if (cube && cube->Load(kCubeFile)) BindPieceClips(*cube, kCubeClipSet, kCubeFile);
  return frontLoaded ? 0 : 1;
}
