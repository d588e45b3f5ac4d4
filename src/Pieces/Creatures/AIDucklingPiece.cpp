/*
 * Runs the duckling's egg and duck animations as a small state machine kept in the animation
 * itself. SetState stores the state as the frame of kOrientClip and restarts the clip that belongs
 * to it. The queries read that frame back to see which action shows, then test that action's clip.
 * Load has to bind the clip ids first; they are static and so common to all ducklings.
 */
#include "Pieces/Creatures/AIDucklingPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

i32 AIDucklingPiece::kOrientClip = -1;
i32 AIDucklingPiece::kIdleEggClip = -1;
i32 AIDucklingPiece::kEggBreakClip = -1;
i32 AIDucklingPiece::kDuckExplodeClip = -1;
i32 AIDucklingPiece::kEggLeftClip = -1;
i32 AIDucklingPiece::kEggRightClip = -1;
i32 AIDucklingPiece::kJawClip = -1;
i32 AIDucklingPiece::kFartClip = -1;
i32 AIDucklingPiece::kFootDownClip = -1;
i32 AIDucklingPiece::kFootUpClip = -1;

namespace {
const ClipSlot kAIDucklingPieceBound[] = {
    {"kOrientClip", &AIDucklingPiece::kOrientClip},     {"kIdleEggClip", &AIDucklingPiece::kIdleEggClip},
    {"kEggBreakClip", &AIDucklingPiece::kEggBreakClip}, {"kDuckExplodeClip", &AIDucklingPiece::kDuckExplodeClip},
    {"kEggLeftClip", &AIDucklingPiece::kEggLeftClip},   {"kEggRightClip", &AIDucklingPiece::kEggRightClip},
    {"kJawClip", &AIDucklingPiece::kJawClip},           {"kFartClip", &AIDucklingPiece::kFartClip},
    {"kFootDownClip", &AIDucklingPiece::kFootDownClip}, {"kFootUpClip", &AIDucklingPiece::kFootUpClip},
};
}  // namespace

const PieceClipSet AIDucklingPiece::kClipSet = {
    kAIDucklingPieceBound, std::size(kAIDucklingPieceBound), nullptr, 0, nullptr, 0};

int AIDucklingPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // A new duckling starts as an idle egg; unlike SetState(5), this does not rewind the idle clip.
  anim->SetClipFrame(kOrientClip, 5);
  return 0;
}

void AIDucklingPiece::SetState(u32 state) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kOrientClip, state);
  // Built on each call because the ids are known only after loading. The order must match states 6
  // to 13: state 8 gives index 2, kEggLeftClip, and state 13 gives index 7, kFootUpClip.
  const i32 actions[] = {kEggBreakClip, kDuckExplodeClip, kEggLeftClip,  kEggRightClip,
                         kJawClip,      kFartClip,        kFootDownClip, kFootUpClip};
  // States below 5 or above 13 change only the orientation; the range test also keeps the index
  // within the eight entries.
  if (state == 5)
    RewindClip(*anim, kIdleEggClip);
  else if (state >= 6 && state <= 13)
    RewindAndPlayOnce(*anim, actions[state - 6]);
}

namespace {
// Whether the duckling shows the orientation; and the answer of an action query: `other` when another
// orientation shows, the clip's end otherwise; true without animation.
bool DucklingQuery(const BasePiece& piece, u32 orientation, i32 clip, bool other) {
  const FlashObject* anim = LiveAnim(piece);
  if (!anim) return true;
  // Tested first because a clip left at its end by an earlier action would otherwise answer for
  // one that is not showing.
  if (!ClipShows(*anim, AIDucklingPiece::kOrientClip, orientation)) return other;
  return ClipDone(*anim, clip);
}
}  // namespace

bool AIDucklingPiece::IsEggRollDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kOrientClip)) {
    case 8:
      return ClipDone(*anim, kEggLeftClip);
    case 9:
      return ClipDone(*anim, kEggRightClip);
    default:
      return true;
  }
}

bool AIDucklingPiece::IsEggBreakDone() const { return DucklingQuery(*this, 6, kEggBreakClip, false); }
bool AIDucklingPiece::IsDuckExplodeDone() const { return DucklingQuery(*this, 7, kDuckExplodeClip, false); }

bool AIDucklingPiece::HasDuckExplodePassedFrame5() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  // Strictly past 5: frame 5 still gives false and frame 6 is the first to give true.
  return ClipShows(*anim, kOrientClip, 7) && anim->GetClipFrame(kDuckExplodeClip) > 5;
}

bool AIDucklingPiece::IsJawDone() const { return DucklingQuery(*this, 10, kJawClip, true); }
bool AIDucklingPiece::IsFartDone() const { return DucklingQuery(*this, 11, kFartClip, true); }
bool AIDucklingPiece::IsFootDownDone() const { return DucklingQuery(*this, 12, kFootDownClip, true); }
bool AIDucklingPiece::IsFootUpDone() const { return DucklingQuery(*this, 13, kFootUpClip, true); }

bool AIDucklingPiece::HasFartReachedFrame12() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kOrientClip, 11)) return true;
  // Unlike the explode test this includes the named frame: 11 gives false, 12 gives true.
  return anim->GetClipFrame(kFartClip) >= 12;
}
