/*
 * Sets the frames and plays the clips of the player set-up pieces. Most methods fetch the live
 * animation first and do nothing without one, while the Load methods that set a starting pose do
 * so after the clip ids are bound. Door and slider keep their state in the animation: the stage
 * clip says open or closed, and the position clip tells IsMoveDone which move clip to check. The
 * head and weapon choosers simply forward a frame to one clip.
 */
#include "Pieces/Menus/PlayerSelectPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// PlayerMenuPiece
i32 PlayerMenuPiece::kMainClip = -1;
i32 PlayerMenuPiece::kReady1Clip = -1;
i32 PlayerMenuPiece::kReady2Clip = -1;
i32 PlayerMenuPiece::kReady3Clip = -1;
i32 PlayerMenuPiece::kReady4Clip = -1;
i32 PlayerMenuPiece::kAButtonShowClip = -1;

namespace {
const ClipSlot kPlayerMenuPieceBound[] = {
    {"kMainClip", &PlayerMenuPiece::kMainClip},     {"kReady1Clip", &PlayerMenuPiece::kReady1Clip},
    {"kReady2Clip", &PlayerMenuPiece::kReady2Clip}, {"kReady3Clip", &PlayerMenuPiece::kReady3Clip},
    {"kReady4Clip", &PlayerMenuPiece::kReady4Clip}, {"kAButtonShowClip", &PlayerMenuPiece::kAButtonShowClip},
};
}  // namespace

const PieceClipSet PlayerMenuPiece::kClipSet = {
    kPlayerMenuPieceBound, std::size(kPlayerMenuPieceBound), nullptr, 0, nullptr, 0};

int PlayerMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Each player has a separate ready clip, so marking one leaves the others as they are. Negative
// numbers also reach the default case.
void PlayerMenuPiece::SetReady(i32 player, u32 n) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (player) {
    case 0:
      anim->SetClipFrame(kReady1Clip, n);
      break;
    case 1:
      anim->SetClipFrame(kReady2Clip, n);
      break;
    case 2:
      anim->SetClipFrame(kReady3Clip, n);
      break;
    case 3:
      anim->SetClipFrame(kReady4Clip, n);
      break;
    default:
      break;
  }
}

void PlayerMenuPiece::SetPromptType(u32 controllerType, u32 /*extra*/) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The frames do not follow the order of the type numbers: 1, 2 and 4 map to 2, 1 and 0. All
  // three are plain frames, so a known type also ends the countdown look, and ShowCountdown(1)
  // must follow if it should remain.
  switch (controllerType) {
    case 1:
      anim->SetClipFrame(kMainClip, 2);
      break;
    case 2:
      anim->SetClipFrame(kMainClip, 1);
      break;
    case 4:
      anim->SetClipFrame(kMainClip, 0);
      break;
    default:
      break;
  }
  // Runs for unlisted types too, so the button prompt restarts even when the main clip is kept.
  RewindClip(*anim, kAButtonShowClip);
}

void PlayerMenuPiece::ShowCountdown(u8 on) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The remainder strips any countdown offset first, so repeated calls do not add up. From frame
  // 4, 4 % 3 = 1; turning on gives 1 + 3 = 4 again, and turning off gives 1.
  const u32 layout = anim->GetClipFrame(kMainClip) % kLayoutFrames;
  anim->SetClipFrame(kMainClip, layout + (on ? kLayoutFrames : 0));
}

// SelectDoorPiece
i32 SelectDoorPiece::kDoorStagesClip = -1;
i32 SelectDoorPiece::kDoorOpenClip = -1;
i32 SelectDoorPiece::kDoorCloseClip = -1;

namespace {
const ClipSlot kSelectDoorPieceBound[] = {
    {"kDoorStagesClip", &SelectDoorPiece::kDoorStagesClip},
    {"kDoorOpenClip", &SelectDoorPiece::kDoorOpenClip},
    {"kDoorCloseClip", &SelectDoorPiece::kDoorCloseClip},
};
}  // namespace

const PieceClipSet SelectDoorPiece::kClipSet = {
    kSelectDoorPieceBound, std::size(kSelectDoorPieceBound), nullptr, 0, nullptr, 0};

int SelectDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // A successful load means there is an animation, so it is used here without a null check.
  FlashObject* anim = GetAnim();
  // A new door starts in the open stage without its opening clip being restarted here. This must
  // follow the load, which binds the clip id.
  anim->SetClipFrame(kDoorStagesClip, 1);
  return 0;
}

// Restarts the opening clip on each call, even if the door already stands open.
void SelectDoorPiece::Open() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  RewindAndPlayOnce(*anim, kDoorOpenClip);
  anim->SetClipFrame(kDoorStagesClip, 1);
}

void SelectDoorPiece::Close() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  RewindAndPlayOnce(*anim, kDoorCloseClip);
  anim->SetClipFrame(kDoorStagesClip, 0);
}

void SelectDoorPiece::ShowClosed() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipToLastFrame(anim, kDoorCloseClip);
  // Clears the playing flag as well, so a closing clip still running from Close stays on its last
  // frame.
  anim->SetClipPlaying(kDoorCloseClip, false, false);
  anim->SetClipFrame(kDoorStagesClip, 0);
}

// SelectHeadPiece
i32 SelectHeadPiece::kHeadShapeChoiceClip = -1;

namespace {
const ClipSlot kSelectHeadPieceBound[] = {
    {"kHeadShapeChoiceClip", &SelectHeadPiece::kHeadShapeChoiceClip},
};
}  // namespace

const PieceClipSet SelectHeadPiece::kClipSet = {
    kSelectHeadPieceBound, std::size(kSelectHeadPieceBound), nullptr, 0, nullptr, 0};

int SelectHeadPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void SelectHeadPiece::SetHeadShapeChoiceFrame(u32 frame) { SetPieceClipFrame(*this, kHeadShapeChoiceClip, frame); }

namespace {
// Playing once from frame 0: the flags first, then the rewind.
void PlayOnceThenRewind(const BasePiece& piece, i32 clip) {
  FlashObject* anim = LiveAnim(piece);
  if (!anim) return;
  // The two flags mean playing and not looping, the same pair as stopped in ShowClosed but with
  // the first one set.
  anim->SetClipPlaying(clip, true, false);
  anim->SetClipFrame(clip, 0);
}
}  // namespace

// SelectSliderPiece
i32 SelectSliderPiece::kPositionClip = -1;
i32 SelectSliderPiece::kUp1Clip = -1;
i32 SelectSliderPiece::kUp2Clip = -1;
i32 SelectSliderPiece::kUp3Clip = -1;
i32 SelectSliderPiece::kDown1Clip = -1;
i32 SelectSliderPiece::kDown2Clip = -1;
i32 SelectSliderPiece::kDown3Clip = -1;
i32 SelectSliderPiece::kRightLightClip = -1;
i32 SelectSliderPiece::kLeftLightClip = -1;

namespace {
const ClipSlot kSelectSliderPieceBound[] = {
    {"kPositionClip", &SelectSliderPiece::kPositionClip},
    {"kUp1Clip", &SelectSliderPiece::kUp1Clip},
    {"kUp2Clip", &SelectSliderPiece::kUp2Clip},
    {"kUp3Clip", &SelectSliderPiece::kUp3Clip},
    {"kDown1Clip", &SelectSliderPiece::kDown1Clip},
    {"kDown2Clip", &SelectSliderPiece::kDown2Clip},
    {"kDown3Clip", &SelectSliderPiece::kDown3Clip},
    {"kRightLightClip", &SelectSliderPiece::kRightLightClip},
    {"kLeftLightClip", &SelectSliderPiece::kLeftLightClip},
};
}  // namespace

const PieceClipSet SelectSliderPiece::kClipSet = {
    kSelectSliderPieceBound, std::size(kSelectSliderPieceBound), nullptr, 0, nullptr, 0};

int SelectSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Starts at position 5 with that position's move clip, kUp3Clip, already at its end, so
  // IsMoveDone is true before the first Move.
  anim->SetClipFrame(kPositionClip, 5);
  SetClipToLastFrame(anim, kUp3Clip);
  return 0;
}

// Pairs each position with the clip that leads to it: 0 to 2 use the down clips and 3 to 5 the up
// clips. Load and ShowBottom name their clips directly and must agree with this table.
i32 SelectSliderPiece::MoveClip(u32 position) {
  switch (position) {
    case 0: return kDown1Clip;
    case 1: return kDown2Clip;
    case 2: return kDown3Clip;
    case 3: return kUp1Clip;
    case 4: return kUp2Clip;
    case 5: return kUp3Clip;
    default: return -1;
  }
}

void SelectSliderPiece::Move(u32 position) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The bound matches MoveClip's cases and keeps its -1 from being used as a clip id. A position
  // of 6 or more only changes the position clip.
  if (position <= 5) RewindAndPlayOnce(*anim, MoveClip(position));
  anim->SetClipFrame(kPositionClip, position);
}

// After Move(4) the position clip shows 4, so kUp2Clip is checked, and the answer turns true once
// that clip reaches its last frame.
bool SelectSliderPiece::IsMoveDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 position = anim->GetClipFrame(kPositionClip);
  return position <= 5 ? anim->IsClipAtLastFrame(MoveClip(position)) : true;
}

void SelectSliderPiece::ShowBottom() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Position 2 belongs to kDown3Clip in MoveClip, so setting both leaves IsMoveDone true at once.
  anim->SetClipFrame(kPositionClip, 2);
  SetClipToLastFrame(anim, kDown3Clip);
}

// The lights have their own clips and do not touch the position or move clips, so IsMoveDone is
// unaffected by them.
void SelectSliderPiece::PlayRightLight() { PlayOnceThenRewind(*this, kRightLightClip); }
void SelectSliderPiece::PlayLeftLight() { PlayOnceThenRewind(*this, kLeftLightClip); }

// WeaponPiece
i32 WeaponPiece::kWeaponChoiceClip = -1;

namespace {
const ClipSlot kWeaponPieceBound[] = {
    {"kWeaponChoiceClip", &WeaponPiece::kWeaponChoiceClip},
};
}  // namespace

const PieceClipSet WeaponPiece::kClipSet = {kWeaponPieceBound, std::size(kWeaponPieceBound), nullptr, 0, nullptr, 0};

int WeaponPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Selects a weapon by frame number; no range check is made here.
void WeaponPiece::SetWeaponChoiceFrame(u32 frame) { SetPieceClipFrame(*this, kWeaponChoiceClip, frame); }
