/*
 * Shows one of twelve auras by putting the main clip on the frame that carries the aura's number,
 * and tells when that aura's own clip has run out. Load comes first: it hands the name table to
 * the shared loader so that the class-wide ids can be bound. SetAura and IsAuraDone then work
 * through those ids, with the main clip's frame as the only record of which aura is showing.
 */
#include "Pieces/Effects/AurasPiece.h"

#include <iterator>

#include "Core/Random.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

i32 AurasPiece::kSparkleClip = -1;
i32 AurasPiece::kSparkle2Clip = -1;
i32 AurasPiece::kSparkle3Clip = -1;
i32 AurasPiece::kSparkle4Clip = -1;
i32 AurasPiece::kFireBurningClip = -1;
i32 AurasPiece::kTeleportTrailClip = -1;
i32 AurasPiece::kAromaClip = -1;
i32 AurasPiece::kTargetClip = -1;
i32 AurasPiece::kFireTypesClip = -1;
i32 AurasPiece::kFlowerAuraClip = -1;
i32 AurasPiece::kHatAuraClip = -1;
i32 AurasPiece::kMainClip = -1;
i32 AurasPiece::kAllGemsClip = -1;
i32 AurasPiece::kKingClip = -1;

namespace {
const ClipSlot kAurasPieceBound[] = {
    {"kSparkleClip", &AurasPiece::kSparkleClip},
    {"kSparkle2Clip", &AurasPiece::kSparkle2Clip},
    {"kSparkle3Clip", &AurasPiece::kSparkle3Clip},
    {"kSparkle4Clip", &AurasPiece::kSparkle4Clip},
    {"kFireBurningClip", &AurasPiece::kFireBurningClip},
    {"kTeleportTrailClip", &AurasPiece::kTeleportTrailClip},
    {"kAromaClip", &AurasPiece::kAromaClip},
    {"kTargetClip", &AurasPiece::kTargetClip},
    {"kFireTypesClip", &AurasPiece::kFireTypesClip},
    {"kFlowerAuraClip", &AurasPiece::kFlowerAuraClip},
    {"kHatAuraClip", &AurasPiece::kHatAuraClip},
    {"kMainClip", &AurasPiece::kMainClip},
    {"kAllGemsClip", &AurasPiece::kAllGemsClip},
    {"kKingClip", &AurasPiece::kKingClip},
};
}  // namespace

const PieceClipSet AurasPiece::kClipSet = {kAurasPieceBound, std::size(kAurasPieceBound), nullptr, 0, nullptr, 0};

int AurasPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// A random frame of the clip, drawn after its count is taken; a clip without frames stays as it is
// and draws nothing.
void SetRandomFrame(FlashObject& anim, i32 clip) {
  const u32 count = anim.GetClipFrameCount(clip);
  if (count == 0) return;
  // The modulo keeps the draw inside the clip: with 5 frames, a draw of 13 gives frame 3. The zero
  // test above also prevents a division by zero.
  anim.SetClipFrame(clip, SharedRandom.NextU32() % count);
}
}  // namespace

int AurasPiece::SetAura(u32 aura) {
  FlashObject* anim = LiveAnim(*this);
  // Refused before any clip is touched, so a bad number leaves the previous aura in place.
  if (!anim || aura == 0 || aura > 12) return 1;
  if (aura == 1) SetRandomFrame(*anim, kFireTypesClip);
  anim->SetClipFrame(kMainClip, aura);
  return 0;
}

bool AurasPiece::IsAuraDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // Indexed by aura number, so the order must follow the main clip's frames: frame 4 waits on
  // kAromaClip, frame 12 on kKingClip. Built on each call because it copies the ids, which are -1
  // until they are bound.
  const i32 clips[] = {-1,           kFireBurningClip, kSparkleClip, kTeleportTrailClip, kAromaClip,    kTargetClip,
                       kAllGemsClip, kFlowerAuraClip,  kHatAuraClip, kSparkle2Clip,      kSparkle3Clip, kSparkle4Clip,
                       kKingClip};
  const u32 frame = anim->GetClipFrame(kMainClip);
  // Frame 0 means no aura, so the -1 placeholder at index 0 is never used as a clip id.
  if (frame == 0 || frame >= std::size(clips)) return true;
  return ClipDone(*anim, clips[frame]);
}
