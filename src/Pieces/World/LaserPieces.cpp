/*
 * Turns directions and counters into clip frames for a laser block, its beam and its hit spark.
 * Nothing is remembered here between calls beyond the class-wide clip ids filled on loading, so
 * the caller supplies direction and phase each time.
 */
#include "Pieces/World/LaserPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// LaserPiece
i32 LaserPiece::kDirClip = -1;

namespace {
const ClipSlot kLaserPieceBound[] = {
    {"kDirClip", &LaserPiece::kDirClip},
};
}  // namespace

const PieceClipSet LaserPiece::kClipSet = {kLaserPieceBound, std::size(kLaserPieceBound), nullptr, 0, nullptr, 0};

int LaserPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The clip's frames are not in direction order: 1, 2, 4 and 8 become 3, 1, 2 and 0. Other values
// pass through, so 3 shows the same frame as direction 1.
void LaserPiece::SetDirFrame(u32 dir) {
  u32 frame = dir;
  switch (dir) {
    case 1:
      frame = 3;
      break;
    case 2:
      frame = 1;
      break;
    case 4:
      frame = 2;
      break;
    case 8:
      frame = 0;
      break;
    default:
      break;
  }
  SetPieceClipFrame(*this, kDirClip, frame);
}

// LaserBeamPiece
i32 LaserBeamPiece::kHorzClip = -1;
i32 LaserBeamPiece::kLazerloop = -1;
i32 LaserBeamPiece::kLaserLoopClip = -1;
i32 LaserBeamPiece::kBeamHelperClip = -1;
i32 LaserBeamPiece::kBeamCurve = -1;

namespace {
const ClipSlot kLaserBeamPieceBound[] = {
    {"kHorzClip", &LaserBeamPiece::kHorzClip},           {"kLazerloop", &LaserBeamPiece::kLazerloop},
    {"kLaserLoopClip", &LaserBeamPiece::kLaserLoopClip}, {"kBeamHelperClip", &LaserBeamPiece::kBeamHelperClip},
    {"kBeamCurve", &LaserBeamPiece::kBeamCurve},
};
}  // namespace

const PieceClipSet LaserBeamPiece::kClipSet = {
    kLaserBeamPieceBound, std::size(kLaserBeamPieceBound), nullptr, 0, nullptr, 0};

int LaserBeamPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void LaserBeamPiece::SetBeam(u8 horizontal, u32 loopFrame, u32 phase, u32 bend) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kHorzClip, horizontal ? 1 : 0);
  anim->SetClipFrame(kLazerloop, loopFrame);
  // The remainder keeps the pulse within frames 0 to 20, so a phase that only grows still loops.
  anim->SetClipFrame(kLaserLoopClip, phase % 21);
  anim->SetClipFrame(kBeamHelperClip, bend % 10);
  // The curve moves on every 4 phases and repeats after 16, out of step with the 21-phase pulse.
  // At phase 25 the pulse is 25 - 21 = 4 and the curve is 6 & 3 = 2.
  anim->SetClipFrame(kBeamCurve, (phase >> 2) & 3);
}

// LaserHitPiece
i32 LaserHitPiece::kMainClip = -1;

namespace {
const ClipSlot kLaserHitPieceBound[] = {
    {"kMainClip", &LaserHitPiece::kMainClip},
};
}  // namespace

const PieceClipSet LaserHitPiece::kClipSet = {
    kLaserHitPieceBound, std::size(kLaserHitPieceBound), nullptr, 0, nullptr, 0};

int LaserHitPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void LaserHitPiece::SetMainFrame(u32 dir) {
  // Direction 2 falls into the last case with all unknown values and shows frame 0.
  const u32 frame = dir == 1 ? 2 : (dir == 4 || dir == 8) ? 1 : 0;
  SetPieceClipFrame(*this, kMainClip, frame);
}
