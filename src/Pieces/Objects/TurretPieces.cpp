/*
 * Binds the clips of the turret, its bullets and their trail, and turns requests on these pieces
 * into clip changes. A Load goes through LoadPieceClips, which fills the class-wide clip ids from
 * the asset; the other methods pass those ids to the helpers of PieceOps.h and PieceClipOps.h. The
 * ids start at -1 and are shared by the class, so a Load has to succeed before a method can reach
 * a real clip.
 */
#include "Pieces/Objects/TurretPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// TurretPiece
i32 TurretPiece::kMainClip = -1;

namespace {
const ClipSlot kTurretPieceBound[] = {
    {"kMainClip", &TurretPiece::kMainClip},
};
}  // namespace

const PieceClipSet TurretPiece::kClipSet = {kTurretPieceBound, std::size(kTurretPieceBound), nullptr, 0, nullptr, 0};

int TurretPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TurretPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }
u32 TurretPiece::GetMainFrame() const { return PieceClipFrame(*this, kMainClip); }

// BulletPiece
i32 BulletPiece::kMainAnimClip = -1;

namespace {
const ClipSlot kBulletPieceBound[] = {
    {"kMainAnimClip", &BulletPiece::kMainAnimClip},
};
}  // namespace

const PieceClipSet BulletPiece::kClipSet = {kBulletPieceBound, std::size(kBulletPieceBound), nullptr, 0, nullptr, 0};

int BulletPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // GetAnim needs no null check here: LoadPieceClips returns 0 only once the animation exists and
  // has loaded.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainAnimClip, 0);
  return 0;
}

void BulletPiece::PlayMainAnim() {
  if (FlashObject* anim = LiveAnim(*this)) PlayClipOnce(*anim, kMainAnimClip);
}

void BulletPiece::SetMainAnimToEnd() {
  if (FlashObject* anim = LiveAnim(*this)) SetClipLast(*anim, kMainAnimClip);
}

// BulletTrailPiece
i32 BulletTrailPiece::kPinkTrailClip = -1;

namespace {
const ClipSlot kBulletTrailPieceBound[] = {
    {"kPinkTrailClip", &BulletTrailPiece::kPinkTrailClip},
};
}  // namespace

const PieceClipSet BulletTrailPiece::kClipSet = {
    kBulletTrailPieceBound, std::size(kBulletTrailPieceBound), nullptr, 0, nullptr, 0};

int BulletTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// True also answers for a trail without a loaded animation, so a caller waiting for the end is not
// held up.
bool BulletTrailPiece::IsPinkTrailDone() const { return PieceClipDone(*this, kPinkTrailClip, true); }
