/*
 * Switches the missile robot between its eye, firing and stunned pictures, plays the missile's
 * main clip and reports when the thrust trail ends. The robot's kMainClip selects the picture: 0
 * eyes, 1 firing, 2 stunned. Its Show and Start methods set that selector and rewind the matching
 * clip, and the game then polls the done and cue queries to time its own actions.
 */
#include "Pieces/Objects/MissilePieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// MissileRobotPiece
i32 MissileRobotPiece::kMainClip = -1;
i32 MissileRobotPiece::kRoboFireClip = -1;
i32 MissileRobotPiece::kEyeStatesClip = -1;
i32 MissileRobotPiece::kWarningLoopClip = -1;
i32 MissileRobotPiece::kStunnedClip = -1;

namespace {
const ClipSlot kMissileRobotPieceBound[] = {
    {"kMainClip", &MissileRobotPiece::kMainClip},           {"kRoboFireClip", &MissileRobotPiece::kRoboFireClip},
    {"kEyeStatesClip", &MissileRobotPiece::kEyeStatesClip}, {"kWarningLoopClip", &MissileRobotPiece::kWarningLoopClip},
    {"kStunnedClip", &MissileRobotPiece::kStunnedClip},
};
}  // namespace

const PieceClipSet MissileRobotPiece::kClipSet = {
    kMissileRobotPieceBound, std::size(kMissileRobotPieceBound), nullptr, 0, nullptr, 0};

int MissileRobotPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void MissileRobotPiece::ShowEyeStates() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 0);
  RewindClip(*anim, kEyeStatesClip);
}

// Works one level down, inside the eye states: kEyeStatesClip goes to 1 and kMainClip is not
// touched, so a robot at main frame 1 or 2 stays there.
void MissileRobotPiece::ShowWarningLoop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kEyeStatesClip, 1);
  RewindClip(*anim, kWarningLoopClip);
}

// Rewinding the fire clip also takes it back before its cue, so IsRoboFireCueFrame can turn true
// anew for this shot.
void MissileRobotPiece::StartRoboFire() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindAndPlayOnce(*anim, kRoboFireClip);
}

void MissileRobotPiece::ShowStunned() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 2);
  RewindClip(*anim, kStunnedClip);
}

bool MissileRobotPiece::IsRoboFireDone() const { return PieceClipDone(*this, kRoboFireClip, true); }
bool MissileRobotPiece::IsStunnedDone() const { return PieceClipDone(*this, kStunnedClip, true); }

// False at frame 9, true from 10 on. It stays true on later frames, so a caller wanting one launch
// a shot must remember that it has launched.
bool MissileRobotPiece::IsRoboFireCueFrame() const {
  const FlashObject* anim = LiveAnim(*this);
  return !anim || anim->GetClipFrame(kRoboFireClip) > 9;
}

// False at frame 111, true from 112 on. Like the fire cue it reads its clip without checking
// kMainClip.
bool MissileRobotPiece::IsStunnedCueFrame() const {
  const FlashObject* anim = LiveAnim(*this);
  return !anim || anim->GetClipFrame(kStunnedClip) >= 112;
}

// MissilePiece
i32 MissilePiece::kMainClip = -1;

namespace {
const ClipSlot kMissilePieceBound[] = {
    {"kMainClip", &MissilePiece::kMainClip},
};
}  // namespace

const PieceClipSet MissilePiece::kClipSet = {kMissilePieceBound, std::size(kMissilePieceBound), nullptr, 0, nullptr, 0};

int MissilePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // The load succeeded, so GetAnim needs no check; the missile rests at frame 0 until PlayMain.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  return 0;
}

// The frame is set after the play call, which takes the missile off its resting frame 0 at once.
void MissilePiece::PlayMain() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  PlayClipOnce(*anim, kMainClip);
  anim->SetClipFrame(kMainClip, 1);
}

// Jumps to the clip's last frame, skipping what is left to play.
void MissilePiece::SetMainToEnd() {
  if (FlashObject* anim = LiveAnim(*this)) SetClipLast(*anim, kMainClip);
}

// MissileTrailPiece
i32 MissileTrailPiece::kThrustFXClip = -1;

namespace {
const ClipSlot kMissileTrailPieceBound[] = {
    {"kThrustFXClip", &MissileTrailPiece::kThrustFXClip},
};
}  // namespace

const PieceClipSet MissileTrailPiece::kClipSet = {
    kMissileTrailPieceBound, std::size(kMissileTrailPieceBound), nullptr, 0, nullptr, 0};

int MissileTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool MissileTrailPiece::IsThrustFXDone() const { return PieceClipDone(*this, kThrustFXClip, true); }
