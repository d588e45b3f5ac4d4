/*
 * Shows decoration pieces at frames chosen by the caller. Load fills class-wide clip ids from the
 * names in the asset, and the setters use these ids on the object's own animation. Nothing here
 * starts playback or stores a frame, so a change of picture through these setters takes a new
 * call. The arrow translates its argument into a frame, while the other setters pass the frame on
 * as given.
 */
#include "Pieces/World/DecorPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// ArrowPiece
i32 ArrowPiece::kArrowDirClip = -1;

namespace {
const ClipSlot kArrowPieceBound[] = {
    {"kArrowDirClip", &ArrowPiece::kArrowDirClip},
};
}  // namespace

const PieceClipSet ArrowPiece::kClipSet = {kArrowPieceBound, std::size(kArrowPieceBound), nullptr, 0, nullptr, 0};

// Load writes the class-wide id as well as this object, so loading a second template of the class
// changes the id that existing arrows use.
int ArrowPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The direction is a one-bit code and not a frame number, so it is looked up: 4 shows frame 1 and
// 8 shows frame 0. Zero and combined bits such as 3 match no case and leave the arrow as it was.
void ArrowPiece::SetDirection(u32 dir) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (dir) {
    case 1:
      anim->SetClipFrame(kArrowDirClip, 2);
      break;
    case 2:
      anim->SetClipFrame(kArrowDirClip, 3);
      break;
    case 4:
      anim->SetClipFrame(kArrowDirClip, 1);
      break;
    case 8:
      anim->SetClipFrame(kArrowDirClip, 0);
      break;
    default:
      break;
  }
}

// CloudPiece
i32 CloudPiece::kCloudClip = -1;

namespace {
const ClipSlot kCloudPieceBound[] = {
    {"kCloudClip", &CloudPiece::kCloudClip},
};
}  // namespace

const PieceClipSet CloudPiece::kClipSet = {kCloudPieceBound, std::size(kCloudPieceBound), nullptr, 0, nullptr, 0};

int CloudPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CloudPiece::SetCloudFrame(u32 frame) { SetPieceClipFrame(*this, kCloudClip, frame); }

// CloudBackPiece
i32 CloudBackPiece::kMainClip = -1;

namespace {
// This kMainClip is a static of its own class, separate from the ids of the same name in other
// pieces, so binding one does not disturb the others.
const ClipSlot kCloudBackPieceBound[] = {
    {"kMainClip", &CloudBackPiece::kMainClip},
};
}  // namespace

const PieceClipSet CloudBackPiece::kClipSet = {
    kCloudBackPieceBound, std::size(kCloudBackPieceBound), nullptr, 0, nullptr, 0};

int CloudBackPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CloudBackPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// GrassPiece
i32 GrassPiece::kGrassClip = -1;

namespace {
const ClipSlot kGrassPieceBound[] = {
    {"kGrassClip", &GrassPiece::kGrassClip},
};
}  // namespace

const PieceClipSet GrassPiece::kClipSet = {kGrassPieceBound, std::size(kGrassPieceBound), nullptr, 0, nullptr, 0};

int GrassPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void GrassPiece::SetGrassFrame(u32 frame, u32 /*phase*/) { SetPieceClipFrame(*this, kGrassClip, frame); }

// DecorLampPiece
i32 DecorLampPiece::kLampLoopClip = -1;
i32 DecorLampPiece::kLightFlickerClip = -1;

namespace {
const ClipSlot kDecorLampPieceBound[] = {
    {"kLampLoopClip", &DecorLampPiece::kLampLoopClip},
    {"kLightFlickerClip", &DecorLampPiece::kLightFlickerClip},
};
}  // namespace

const PieceClipSet DecorLampPiece::kClipSet = {
    kDecorLampPieceBound, std::size(kDecorLampPieceBound), nullptr, 0, nullptr, 0};

int DecorLampPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// One number drives both clips, which keeps the lamp and its light in step: frame 7 puts both at
// 7. Setting one clip alone would let them drift apart.
void DecorLampPiece::ShowLightFlicker(u32 frame) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kLampLoopClip, frame);
    anim->SetClipFrame(kLightFlickerClip, frame);
  }
}
