/*
 * Poses the horse by action and frame and reports the end of the capture effect. kAnimClip selects
 * the action, and each action has its own clip for the pose within it. The Show methods all go
 * through one helper that sets the two together, with the frame chosen by the caller.
 */
#include "Pieces/Objects/HorsePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// HorsePiece
i32 HorsePiece::kAnimClip = -1;
i32 HorsePiece::kIdleClip = -1;
i32 HorsePiece::kRunClip = -1;
i32 HorsePiece::kHorseKickClip = -1;
i32 HorsePiece::kHorseRearClip = -1;

namespace {
const ClipSlot kHorsePieceBound[] = {
    {"kAnimClip", &HorsePiece::kAnimClip},
    {"kIdleClip", &HorsePiece::kIdleClip},
    {"kRunClip", &HorsePiece::kRunClip},
    {"kHorseKickClip", &HorsePiece::kHorseKickClip},
    {"kHorseRearClip", &HorsePiece::kHorseRearClip},
};
}  // namespace

const PieceClipSet HorsePiece::kClipSet = {kHorsePieceBound, std::size(kHorsePieceBound), nullptr, 0, nullptr, 0};

int HorsePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // GetAnim is used unchecked because a zero result above means the animation is there. The horse
  // then starts in action 0, idle, at its first frame.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kAnimClip, 0);
  anim->SetClipFrame(kIdleClip, 0);
  return 0;
}

namespace {
// The action and the clip must belong together: 0 idle, 1 run, 2 kick, 3 rear. ShowRun(5) puts
// kAnimClip at 1 and kRunClip at 5; the other actions' clips keep their frames.
void ShowHorseAction(const BasePiece& horse, u32 action, i32 clip, u32 frame) {
  if (FlashObject* anim = LiveAnim(horse)) {
    anim->SetClipFrame(HorsePiece::kAnimClip, action);
    anim->SetClipFrame(clip, frame);
  }
}
}  // namespace

void HorsePiece::ShowIdle(u32 frame) { ShowHorseAction(*this, 0, kIdleClip, frame); }
void HorsePiece::ShowRun(u32 frame) { ShowHorseAction(*this, 1, kRunClip, frame); }
void HorsePiece::ShowHorseKick(u32 frame) { ShowHorseAction(*this, 2, kHorseKickClip, frame); }
void HorsePiece::ShowHorseRear(u32 frame) { ShowHorseAction(*this, 3, kHorseRearClip, frame); }
// Reads the run clip whatever action is showing, so 0 can mean its first frame as well as no
// animation.
u32 HorsePiece::GetRunFrame() const { return PieceClipFrame(*this, kRunClip); }

// HorseCaptureFXPiece
i32 HorseCaptureFXPiece::kHorseCaptureClip = -1;

namespace {
const ClipSlot kHorseCaptureFXPieceBound[] = {
    {"kHorseCaptureClip", &HorseCaptureFXPiece::kHorseCaptureClip},
};
}  // namespace

const PieceClipSet HorseCaptureFXPiece::kClipSet = {
    kHorseCaptureFXPieceBound, std::size(kHorseCaptureFXPieceBound), nullptr, 0, nullptr, 0};

int HorseCaptureFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool HorseCaptureFXPiece::IsHorseCaptureDone() const { return PieceClipDone(*this, kHorseCaptureClip, true); }
