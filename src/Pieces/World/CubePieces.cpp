/*
 * Binds the cube clips and keeps the clip lengths that go with them as class-wide counts. Load and
 * Rebind renew the ids and the count together, because a count fits only the animation it was read
 * from. ShowSparkle relies on its count to wrap, so it has no effect until one is known.
 */
#include "Pieces/World/CubePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// CubePiece
i32 CubePiece::kCubeTypeClip = -1;
u32 CubePiece::CubeTypeCount = 0;

namespace {
const ClipSlot kCubePieceBound[] = {
    {"kCubeTypeClip", &CubePiece::kCubeTypeClip},
};
}  // namespace

const PieceClipSet CubePiece::kClipSet = {kCubePieceBound, std::size(kCubePieceBound), nullptr, 0, nullptr, 0};

int CubePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Read after the load has succeeded, since the lookup needs the bound id. A failed load has
  // already returned and leaves the earlier count in place.
  CubeTypeCount = anim->GetClipFrameCount(kCubeTypeClip);
  return 0;
}

void CubePiece::SetCubeTypeFrame(u32 frame) { SetPieceClipFrame(*this, kCubeTypeClip, frame); }

// The ids are bound first because the count is looked up through them. If the template has no
// loaded animation, the count keeps its earlier value.
void CubePiece::Rebind(const CubePiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  if (anim && anim->IsLoaded()) CubeTypeCount = anim->GetClipFrameCount(kCubeTypeClip);
}

// KingCubePiece
i32 KingCubePiece::kMainClip = -1;
i32 KingCubePiece::kSparkleClip = -1;
u32 KingCubePiece::SparkleCount = 0;

namespace {
const ClipSlot kKingCubePieceBound[] = {
    {"kMainClip", &KingCubePiece::kMainClip},
    {"kSparkleClip", &KingCubePiece::kSparkleClip},
};
}  // namespace

const PieceClipSet KingCubePiece::kClipSet = {
    kKingCubePieceBound, std::size(kKingCubePieceBound), nullptr, 0, nullptr, 0};

int KingCubePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  SparkleCount = anim->GetClipFrameCount(kSparkleClip);
  return 0;
}

void KingCubePiece::ShowSparkle(u8 on, u32 n) {
  FlashObject* anim = LiveAnim(*this);
  // A count of 0 would make the modulo below divide by zero.
  if (!anim || SparkleCount == 0) return;
  anim->SetClipFrame(kMainClip, on ? 1 : 0);
  // With a count of 20, n = 45 shows frame 5, so a caller may pass a counter that keeps growing.
  anim->SetClipFrame(kSparkleClip, n % SparkleCount);
}

void KingCubePiece::Rebind(const KingCubePiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  if (anim && anim->IsLoaded()) SparkleCount = anim->GetClipFrameCount(kSparkleClip);
}
