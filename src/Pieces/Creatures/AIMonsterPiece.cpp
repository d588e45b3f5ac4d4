/*
 * Drives the monster's animation from a state number that is kept as the frame of kMainClip.
 * SetState starts the state's own clip and then shows the state; GetStateClipFrame and
 * IsAwakenDone read the main frame back to learn which state shows. StateClip is the one mapping
 * from state to clip, used for both setting and reading. The clip ids are static and start at -1,
 * so Load has to bind them first.
 */
#include "Pieces/Creatures/AIMonsterPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

i32 AIMonsterPiece::kPantLoopClip = -1;
i32 AIMonsterPiece::kMonsterRunClip = -1;
i32 AIMonsterPiece::kAsleepClip = -1;
i32 AIMonsterPiece::kAwakenClip = -1;
i32 AIMonsterPiece::kMonsterTurnClip = -1;
i32 AIMonsterPiece::kFallClip = -1;
i32 AIMonsterPiece::kEatenClip = -1;
i32 AIMonsterPiece::kEaten2Clip = -1;
i32 AIMonsterPiece::kJumpClip = -1;
i32 AIMonsterPiece::kAwakeSleepClip = -1;
i32 AIMonsterPiece::kPantClip = -1;
i32 AIMonsterPiece::kMainClip = -1;
i32 AIMonsterPiece::kSleepFramesClip = -1;
i32 AIMonsterPiece::kStunnedClip = -1;

namespace {
const ClipSlot kAIMonsterPieceBound[] = {
    {"kPantLoopClip", &AIMonsterPiece::kPantLoopClip},
    {"kMonsterRunClip", &AIMonsterPiece::kMonsterRunClip},
    {"kAsleepClip", &AIMonsterPiece::kAsleepClip},
    {"kAwakenClip", &AIMonsterPiece::kAwakenClip},
    {"kMonsterTurnClip", &AIMonsterPiece::kMonsterTurnClip},
    {"kFallClip", &AIMonsterPiece::kFallClip},
    {"kEatenClip", &AIMonsterPiece::kEatenClip},
    {"kEaten2Clip", &AIMonsterPiece::kEaten2Clip},
    {"kJumpClip", &AIMonsterPiece::kJumpClip},
    {"kAwakeSleepClip", &AIMonsterPiece::kAwakeSleepClip},
    {"kPantClip", &AIMonsterPiece::kPantClip},
    {"kMainClip", &AIMonsterPiece::kMainClip},
    {"kSleepFramesClip", &AIMonsterPiece::kSleepFramesClip},
    {"kStunnedClip", &AIMonsterPiece::kStunnedClip},
};
}  // namespace

const PieceClipSet AIMonsterPiece::kClipSet = {
    kAIMonsterPieceBound, std::size(kAIMonsterPieceBound), nullptr, 0, nullptr, 0};

int AIMonsterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Gives the same start as SetState(1, 0): asleep from frame 0, looping, with main frame 1 shown.
  anim->SetClipFrame(kAsleepClip, 0);
  anim->SetClipPlaying(kAsleepClip, true, true);
  anim->SetClipFrame(kMainClip, 1);
  return 0;
}

// Besides the gaps in the numbering, a listed state also gives -1 while its clip id is unbound, so
// callers test the result before using it.
i32 AIMonsterPiece::StateClip(u32 state) {
  switch (state) {
    case 0:
      return kMonsterRunClip;
    case 1:
      return kAsleepClip;
    case 2:
      return kAwakenClip;
    case 3:
      return kMonsterTurnClip;
    case 7:
      return kFallClip;
    case 8:
      return kEatenClip;
    case 9:
      return kEaten2Clip;
    case 10:
      return kJumpClip;
    case 11:
      return kAwakeSleepClip;
    case 12:
      return kPantClip;
    case 13:
      return kStunnedClip;
    default:
      return -1;
  }
}

void AIMonsterPiece::SetState(u32 state, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const i32 clip = StateClip(state);
  if (clip >= 0) {
    // Running, sleeping and jumping loop; the other states play through once.
    const bool loops = state == 0 || state == 1 || state == 10;
    // The caller chooses the start frame, so a state can be entered part-way: SetState(3, 4) plays
    // the turn clip once from frame 4.
    anim->SetClipFrame(clip, frame);
    anim->SetClipPlaying(clip, true, loops);
  }
  // Set for states without a clip too: state 5 skips the block above and changes only the main
  // frame.
  anim->SetClipFrame(kMainClip, state);
}

u32 AIMonsterPiece::GetStateClipFrame() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return 0;
  const i32 clip = StateClip(anim->GetClipFrame(kMainClip));
  return clip >= 0 ? anim->GetClipFrame(clip) : 0;
}

void AIMonsterPiece::SetSleepFrame(bool asleep) {
  // This clip is separate from the state: the main frame and the state's own clip are not touched.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kSleepFramesClip, asleep ? 1 : 0);
}

bool AIMonsterPiece::IsAwakenDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // The other done queries answer true without animation; here a caller waiting for the awakening
  // keeps waiting.
  if (!anim) return false;
  switch (anim->GetClipFrame(kMainClip)) {
    case 1:
      return false;
    case 2:
      return ClipDone(*anim, kAwakenClip);
    default:
      return true;
  }
}

// These six pass only their clip, not the state it belongs to, so unlike IsAwakenDone they do not
// look at kMainClip here.
bool AIMonsterPiece::IsMonsterTurnDone() const { return PieceClipDone(*this, kMonsterTurnClip, true); }
bool AIMonsterPiece::IsEatenDone() const { return PieceClipDone(*this, kEatenClip, true); }
bool AIMonsterPiece::IsEaten2Done() const { return PieceClipDone(*this, kEaten2Clip, true); }
bool AIMonsterPiece::IsAwakeSleepDone() const { return PieceClipDone(*this, kAwakeSleepClip, true); }
bool AIMonsterPiece::IsPantDone() const { return PieceClipDone(*this, kPantClip, true); }
bool AIMonsterPiece::IsStunnedDone() const { return PieceClipDone(*this, kStunnedClip, true); }
