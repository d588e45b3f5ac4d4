/*
 * Loads and drives a family of animated game pieces by moving named clips inside a FlashObject. A
 * piece's Load hands its kClipSet to LoadPieceClips, and the set pairs clip names with the
 * addresses of static index members that start at -1. Those indices belong to the class, so
 * instances of one class share them, and the methods that use them need a successful Load first.
 * Outside Load, methods that touch several clips fetch the animation through LiveAnim and do
 * nothing, or give a fixed answer, when it is null. Several pieces use one clip as a selector:
 * setters write its frame, and the done queries read it back to choose which other clip to test.
 */
#include "Pieces/PiecesStoZ.h"

#include <iterator>

#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

namespace {
// Playing once from frame 0: the flags first, then the rewind.
void PlayOnceThenRewind(const BasePiece& piece, i32 clip) {
  // LiveAnim can return null, so callers may fire this at a piece with no live animation and
  // nothing happens.
  FlashObject* anim = LiveAnim(piece);
  if (!anim) return;
  anim->SetClipPlaying(clip, true, false);
  // The clip is already flagged as playing when its frame is reset, so a clip that had stopped
  // part way starts again from frame 0.
  anim->SetClipFrame(clip, 0);
}

// The sign-in panel drawn at twice its size; built at start-up, never changed.
const Matrix& SignInMatrix() {
  // A function-local static is constructed on the first call and the same object is returned
  // afterwards, so handing out a reference is valid for as long as the program runs its draws.
  static const Matrix matrix = ScaledPlacement(2.0f, 2.0f);
  return matrix;
}
}  // namespace

// SelectDoorPiece
i32 SelectDoorPiece::kDoorStagesClip = -1;
i32 SelectDoorPiece::kDoorOpenClip = -1;
i32 SelectDoorPiece::kDoorCloseClip = -1;
namespace {
// Each row ties a clip name to the address of the static that holds its index. A new clip needs a
// static starting at -1 and a row here. A row pointing at the wrong static would still compile,
// because the members share the type i32.
const ClipSlot kSelectDoorPieceBound[] = {
    {"kDoorStagesClip", &SelectDoorPiece::kDoorStagesClip},
    {"kDoorOpenClip", &SelectDoorPiece::kDoorOpenClip},
    {"kDoorCloseClip", &SelectDoorPiece::kDoorCloseClip},
};
}  // namespace
// The initialiser is three pointer and count pairs: slots bound to static indices, language clip
// names, and clips known by name alone. An unused group is written as nullptr with 0. Taking the
// counts from std::size keeps them right when a table grows.
const PieceClipSet SelectDoorPiece::kClipSet = {
    kSelectDoorPieceBound, std::size(kSelectDoorPieceBound), nullptr, 0, nullptr, 0};

// Returns 0 on success and 1 on failure, folding any nonzero result of LoadPieceClips into 1. The
// other Load methods here follow the same convention.
int SelectDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // This has to follow LoadPieceClips, because the clip index is still -1 until a load has bound
  // it. Frame 1 is also the stage that Open selects, so a freshly loaded door starts on the open
  // side and needs Close or ShowClosed to change that.
  anim->SetClipFrame(kDoorStagesClip, 1);
  return 0;
}

// Starts the opening clip and puts the stages clip on frame 1. Close is the mirror image with its
// own clip and frame 0, so the stages frame tells which of the two was asked for last.
void SelectDoorPiece::Open() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  RewindAndPlayOnce(*anim, kDoorOpenClip);
  anim->SetClipFrame(kDoorStagesClip, 1);
}

// The stage changes to 0 at once, while the closing clip has only just begun to play. Code that
// reads the stages frame therefore learns the requested state and not whether the movement has
// ended.
void SelectDoorPiece::Close() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  RewindAndPlayOnce(*anim, kDoorCloseClip);
  anim->SetClipFrame(kDoorStagesClip, 0);
}

// Jumps straight to the state a finished Close would leave: closing clip on its last frame, not
// playing, stages clip on 0. Use it where the door must appear shut with no movement.
void SelectDoorPiece::ShowClosed() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  SetClipToLastFrame(anim, kDoorCloseClip);
  // Clearing the playing flag matters when Close was called just before, since the clip would
  // otherwise still be marked as running while parked on its last frame.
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

// The frame number is the choice itself and is passed on without a range check here, so the caller
// must keep it in step with the artwork.
void SelectHeadPiece::SetHeadShapeChoiceFrame(u32 frame) { SetPieceClipFrame(*this, kHeadShapeChoiceClip, frame); }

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
// The three up clips and three down clips are bound separately because each slider position has
// its own arrival animation; MoveClip holds the mapping between them.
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

// Leaves the slider resting at position 5 with no movement pending. Both steps are needed, since
// IsMoveDone first reads the position and then tests the clip that belongs to it.
int SelectSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kPositionClip, 5);
  // Position 5 maps to kUp3Clip in MoveClip, so parking that clip on its last frame makes
  // IsMoveDone report true from the start. Changing the initial position means changing this clip
  // as well.
  SetClipToLastFrame(anim, kUp3Clip);
  return 0;
}

// Maps a position to the clip that plays on arrival: 0 to 2 give the down clips in order and 3 to
// 5 the up clips. Position 4, for example, gives kUp2Clip. Anything above 5 gives -1, which is not
// a usable index, so Move and IsMoveDone test the range before calling.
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

// Plays the arrival clip for the new position and records the position in kPositionClip, where
// IsMoveDone later finds it. No member variable is kept, so the animation itself is the record of
// where the slider stands.
void SelectSliderPiece::Move(u32 position) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The range test keeps the -1 from MoveClip away from RewindAndPlayOnce. A position of 6 or more
  // still reaches the position clip below, but no arrival animation starts.
  if (position <= 5) RewindAndPlayOnce(*anim, MoveClip(position));
  anim->SetClipFrame(kPositionClip, position);
}

// Reads the position back from the animation and checks the matching arrival clip. After Move(1)
// it tests kDown2Clip. It answers true when there is no live animation or the position is above 5,
// so a caller waiting on it is not held up when there is nothing to wait for.
bool SelectSliderPiece::IsMoveDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 position = anim->GetClipFrame(kPositionClip);
  return position <= 5 ? anim->IsClipAtLastFrame(MoveClip(position)) : true;
}

// Sets position 2 and its clip, kDown3Clip, to the finished state, in the way Load does for
// position 5. IsMoveDone then has a completed move to report although nothing was played.
void SelectSliderPiece::ShowBottom() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kPositionClip, 2);
  SetClipToLastFrame(anim, kDown3Clip);
}

// Both lights go through PlayOnceThenRewind, which sets the playing flags before the frame, and
// not through RewindAndPlayOnce as the slider moves do.
void SelectSliderPiece::PlayRightLight() { PlayOnceThenRewind(*this, kRightLightClip); }
void SelectSliderPiece::PlayLeftLight() { PlayOnceThenRewind(*this, kLeftLightClip); }

// ShrapnelFXPiece
i32 ShrapnelFXPiece::kMainClip = -1;
namespace {
const ClipSlot kShrapnelFXPieceBound[] = {
    {"kMainClip", &ShrapnelFXPiece::kMainClip},
};
}  // namespace
const PieceClipSet ShrapnelFXPiece::kClipSet = {
    kShrapnelFXPieceBound, std::size(kShrapnelFXPieceBound), nullptr, 0, nullptr, 0};

int ShrapnelFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ShrapnelFXPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// ShufflePiece
i32 ShufflePiece::kMainClip = -1;
i32 ShufflePiece::kWoodSettle = -1;
i32 ShufflePiece::kFromLeft = -1;
i32 ShufflePiece::kFromRight = -1;
namespace {
const ClipSlot kShufflePieceBound[] = {
    {"kMainClip", &ShufflePiece::kMainClip},
    {"kWoodSettle", &ShufflePiece::kWoodSettle},
    {"kFromLeft", &ShufflePiece::kFromLeft},
    {"kFromRight", &ShufflePiece::kFromRight},
};
}  // namespace
const PieceClipSet ShufflePiece::kClipSet = {kShufflePieceBound, std::size(kShufflePieceBound), nullptr, 0, nullptr, 0};

int ShufflePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Selects the variant with kMainClip and then positions the clip inside it. SetShuffle(1, 12) puts
// kMainClip on 1 and kFromLeft on 12, while the clips of the other two kinds keep whatever frame
// they had. The caller supplies the frame each time; nothing is set playing here.
void ShufflePiece::SetShuffle(u32 kind, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, kind);
  switch (kind) {
    case 0: anim->SetClipFrame(kWoodSettle, frame); break;
    case 1: anim->SetClipFrame(kFromLeft, frame); break;
    case 2: anim->SetClipFrame(kFromRight, frame); break;
    // An unknown kind has already been written to kMainClip, so the selector changes even though
    // no inner clip is moved.
    default: break;
  }
}

// SideFloaterPiece
i32 SideFloaterPiece::kMainClip = -1;
namespace {
const ClipSlot kSideFloaterPieceBound[] = {
    {"kMainClip", &SideFloaterPiece::kMainClip},
};
}  // namespace
const PieceClipSet SideFloaterPiece::kClipSet = {
    kSideFloaterPieceBound, std::size(kSideFloaterPieceBound), nullptr, 0, nullptr, 0};

int SideFloaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void SideFloaterPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// SignInMenuPiece
i32 SignInMenuPiece::kMainClip = -1;
i32 SignInMenuPiece::kHandBounce = -1;
i32 SignInMenuPiece::kSignInClip = -1;
i32 SignInMenuPiece::kSignIn2Clip = -1;
namespace {
const ClipSlot kSignInMenuPieceBound[] = {
    {"kMainClip", &SignInMenuPiece::kMainClip},
    {"kHandBounce", &SignInMenuPiece::kHandBounce},
    {"kSignInClip", &SignInMenuPiece::kSignInClip},
    {"kSignIn2Clip", &SignInMenuPiece::kSignIn2Clip},
};
}  // namespace
const PieceClipSet SignInMenuPiece::kClipSet = {
    kSignInMenuPieceBound, std::size(kSignInMenuPieceBound), nullptr, 0, nullptr, 0};

int SignInMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Draws with a fixed double-size placement, so depth is the one thing a caller can vary. It
// returns 1 without drawing when there is no live animation, and otherwise passes back the result
// of BasePiece::Draw.
int SignInMenuPiece::Draw(f32 depth) {
  // The pointer is not needed here, just the fact that it exists; the base class does the drawing.
  if (!LiveAnim(*this)) return 1;
  return BasePiece::Draw(SignInMatrix(), g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

// The three Show methods differ only in which clip receives the frame. None of them resets the
// other two clips, so those keep the frames they were last given.
void SignInMenuPiece::ShowMain(u32 frame) { ShowAndBounce(kMainClip, frame); }
void SignInMenuPiece::ShowSignIn(u32 frame) { ShowAndBounce(kSignInClip, frame); }
void SignInMenuPiece::ShowSignIn2(u32 frame) { ShowAndBounce(kSignIn2Clip, frame); }

// Shared body of the Show methods. The hand bounce restarts on each call, so calling this once per
// frame would hold the bounce at its beginning; call it when the selection changes.
void SignInMenuPiece::ShowAndBounce(i32 clip, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(clip, frame);
  RewindAndPlayOnce(*anim, kHandBounce);
}

// SmackFXPiece
i32 SmackFXPiece::kArrayClip = -1;
namespace {
const ClipSlot kSmackFXPieceBound[] = {
    {"kArrayClip", &SmackFXPiece::kArrayClip},
};
}  // namespace
const PieceClipSet SmackFXPiece::kClipSet = {kSmackFXPieceBound, std::size(kSmackFXPieceBound), nullptr, 0, nullptr, 0};

int SmackFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool SmackFXPiece::IsArrayDone() const { return PieceClipDone(*this, kArrayClip, true); }

// SoulSparklePiece
i32 SoulSparklePiece::kCloudRiseClip = -1;
namespace {
const ClipSlot kSoulSparklePieceBound[] = {
    {"kCloudRiseClip", &SoulSparklePiece::kCloudRiseClip},
};
}  // namespace
const PieceClipSet SoulSparklePiece::kClipSet = {
    kSoulSparklePieceBound, std::size(kSoulSparklePieceBound), nullptr, 0, nullptr, 0};

int SoulSparklePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool SoulSparklePiece::IsCloudRiseDone() const { return PieceClipDone(*this, kCloudRiseClip, true); }

// SparklePiece
i32 SparklePiece::kMainClip = -1;
i32 SparklePiece::kSparkleClip = -1;
i32 SparklePiece::kAllGemsClip = -1;
namespace {
const ClipSlot kSparklePieceBound[] = {
    {"kMainClip", &SparklePiece::kMainClip},
    {"kSparkleClip", &SparklePiece::kSparkleClip},
    {"kAllGemsClip", &SparklePiece::kAllGemsClip},
};
}  // namespace
const PieceClipSet SparklePiece::kClipSet = {kSparklePieceBound, std::size(kSparklePieceBound), nullptr, 0, nullptr, 0};

int SparklePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void SparklePiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// kMainClip decides which effect is being shown: frame 0 waits for kSparkleClip and frame 1 for
// kAllGemsClip. Other frames, or no live animation, count as done so that an effect with nothing
// to play does not linger.
bool SparklePiece::IsDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0: return anim->IsClipAtLastFrame(kSparkleClip);
    case 1: return anim->IsClipAtLastFrame(kAllGemsClip);
    default: return true;
  }
}

// SpikePiece
i32 SpikePiece::kMainClip = -1;
i32 SpikePiece::kSlasherClip = -1;
namespace {
const ClipSlot kSpikePieceBound[] = {
    {"kMainClip", &SpikePiece::kMainClip},
    {"kSlasherClip", &SpikePiece::kSlasherClip},
};
}  // namespace
const PieceClipSet SpikePiece::kClipSet = {kSpikePieceBound, std::size(kSpikePieceBound), nullptr, 0, nullptr, 0};

int SpikePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Turns a one-bit direction value into a frame: 1 gives 0, 8 gives 1, 2 gives 2 and 4 gives 3. The
// order is not that of the bits, so the value cannot be used as the frame directly.
void SpikePiece::SetMainFrame(u32 direction) {
  u32 frame = 0;
  switch (direction) {
    case 2: frame = 2; break;
    case 4: frame = 3; break;
    case 8: frame = 1; break;
    // Direction 1 arrives here along with 0 and combined values such as 6, and they all show frame
    // 0. TeleportFXPiece::SetDirection uses the same mapping but leaves the frame alone for values
    // it does not know.
    default: break;
  }
  SetPieceClipFrame(*this, kMainClip, frame);
}

// Starts a slash and reports whether it did. False means either no live animation or a slash still
// running, so a caller can tie a sound or a hit to the true result and get it once per slash.
bool SpikePiece::Slash() {
  FlashObject* anim = LiveAnim(*this);
  // The null test must come first, because the second half calls through the pointer. Refusing
  // while the clip is playing stops repeated calls from restarting the slash before it can finish.
  if (!anim || anim->IsClipPlaying(kSlasherClip)) return false;
  RewindAndPlayOnce(*anim, kSlasherClip);
  return true;
}

// Cancels a slash part way. With the playing flag cleared, the test in Slash no longer refuses, so
// a new slash can begin straight afterwards.
void SpikePiece::StopSlasher() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipPlaying(kSlasherClip, false, false);
  anim->SetClipFrame(kSlasherClip, 0);
}

bool SpikePiece::IsSlasherDone() const { return PieceClipDone(*this, kSlasherClip, true); }

// Gives 0 when there is no live animation. The result is unsigned, so check for 0 before
// subtracting: 0 - 1 would wrap to 4294967295 and not give a last frame.
u32 SpikePiece::GetSlasherFrameCount() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->GetClipFrameCount(kSlasherClip) : 0;
}

// The getter and setter let a caller save the slasher's position and put it back. Setting the
// frame does not touch the playing flag, so it neither starts nor stops a slash.
u32 SpikePiece::GetSlasherFrame() const { return PieceClipFrame(*this, kSlasherClip); }
void SpikePiece::SetSlasherFrame(u32 frame) { SetPieceClipFrame(*this, kSlasherClip, frame); }

// StoreDoorGuardPiece
i32 StoreDoorGuardPiece::kMainClip = -1;
i32 StoreDoorGuardPiece::kGuardLoopClip = -1;
i32 StoreDoorGuardPiece::kSpeechAppearClip = -1;
i32 StoreDoorGuardPiece::kSpeechDisappearClip = -1;
namespace {
const ClipSlot kStoreDoorGuardPieceBound[] = {
    {"kMainClip", &StoreDoorGuardPiece::kMainClip},
    {"kGuardLoopClip", &StoreDoorGuardPiece::kGuardLoopClip},
    {"kSpeechAppearClip", &StoreDoorGuardPiece::kSpeechAppearClip},
    {"kSpeechDisappearClip", &StoreDoorGuardPiece::kSpeechDisappearClip},
};
}  // namespace
const PieceClipSet StoreDoorGuardPiece::kClipSet = {
    kStoreDoorGuardPieceBound, std::size(kStoreDoorGuardPieceBound), nullptr, 0, nullptr, 0};

int StoreDoorGuardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Chooses between two starting points in the guard's loop, frame 46 or frame 0. The playing flag
// is left as it was.
void StoreDoorGuardPiece::SetGuardLoopFrame(bool late) { SetPieceClipFrame(*this, kGuardLoopClip, late ? 46 : 0); }

// Frame 1 of kMainClip marks the speech as appearing, and IsSpeechAppearDone depends on that mark.
// StartSpeechDisappear replaces it with 2.
void StoreDoorGuardPiece::StartSpeechAppear() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindAndPlayOnce(*anim, kSpeechAppearClip);
}

// Moving kMainClip to 2 also makes IsSpeechAppearDone false from here on, even if
// kSpeechAppearClip is still resting on its last frame.
void StoreDoorGuardPiece::StartSpeechDisappear() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 2);
  RewindAndPlayOnce(*anim, kSpeechDisappearClip);
}

// Needs both the selector on frame 1 and the appear clip at its end. The selector test rules out a
// stale last frame from an earlier speech once the disappearing phase has begun. With no live
// animation it answers true, so waiting code moves on.
bool StoreDoorGuardPiece::IsSpeechAppearDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  return anim->GetClipFrame(kMainClip) == 1 && anim->IsClipAtLastFrame(kSpeechAppearClip);
}

// StoreDoorPiece
namespace {
// This piece keeps no static index for its clip. The name goes into the third group of the clip
// set, and Load looks the clip up with FindClip when it needs it.
const char* const kStoreDoorPieceNamed[] = {"kMainClip"};
}  // namespace
const PieceClipSet StoreDoorPiece::kClipSet = {
    nullptr, 0, nullptr, 0, kStoreDoorPieceNamed, std::size(kStoreDoorPieceNamed)};

int StoreDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // The text must stay the same as the entry in kStoreDoorPieceNamed, as nothing but the spelling
  // links the two.
  anim->SetClipFrame(anim->FindClip("kMainClip"), 1);
  return 0;
}

// TarPiece
i32 TarPiece::kTarBlockClip = -1;
namespace {
const ClipSlot kTarPieceBound[] = {
    {"kTarBlockClip", &TarPiece::kTarBlockClip},
};
}  // namespace
const PieceClipSet TarPiece::kClipSet = {kTarPieceBound, std::size(kTarPieceBound), nullptr, 0, nullptr, 0};

int TarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TarPiece::SetTarBlockFrame(u32 frame) { SetPieceClipFrame(*this, kTarBlockClip, frame); }

// TarTrailPiece
i32 TarTrailPiece::kSplashClip = -1;
namespace {
const ClipSlot kTarTrailPieceBound[] = {
    {"kSplashClip", &TarTrailPiece::kSplashClip},
};
}  // namespace
const PieceClipSet TarTrailPiece::kClipSet = {
    kTarTrailPieceBound, std::size(kTarTrailPieceBound), nullptr, 0, nullptr, 0};

int TarTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool TarTrailPiece::IsSplashDone() const { return PieceClipDone(*this, kSplashClip, true); }

// TeamStartPiece
i32 TeamStartPiece::kTeamClip = -1;
namespace {
const ClipSlot kTeamStartPieceBound[] = {
    {"kTeamClip", &TeamStartPiece::kTeamClip},
};
}  // namespace
const PieceClipSet TeamStartPiece::kClipSet = {
    kTeamStartPieceBound, std::size(kTeamStartPieceBound), nullptr, 0, nullptr, 0};

int TeamStartPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TeamStartPiece::SetTeamFrame(u32 frame) { SetPieceClipFrame(*this, kTeamClip, frame); }

// TeleportFXPiece
i32 TeleportFXPiece::kMainClip = -1;
i32 TeleportFXPiece::kTeleportClip = -1;
namespace {
const ClipSlot kTeleportFXPieceBound[] = {
    {"kMainClip", &TeleportFXPiece::kMainClip},
    {"kTeleportClip", &TeleportFXPiece::kTeleportClip},
};
}  // namespace
const PieceClipSet TeleportFXPiece::kClipSet = {
    kTeleportFXPieceBound, std::size(kTeleportFXPieceBound), nullptr, 0, nullptr, 0};

int TeleportFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Maps the direction bits 1, 8, 2 and 4 to frames 0, 1, 2 and 3. Any other value leaves the
// previous direction showing. The frame of kTeleportClip, which IsTeleportDone tests, is not
// changed here.
void TeleportFXPiece::SetDirection(u32 direction) {
  switch (direction) {
    case 1: SetPieceClipFrame(*this, kMainClip, 0); break;
    case 8: SetPieceClipFrame(*this, kMainClip, 1); break;
    case 2: SetPieceClipFrame(*this, kMainClip, 2); break;
    case 4: SetPieceClipFrame(*this, kMainClip, 3); break;
    default: break;
  }
}

bool TeleportFXPiece::IsTeleportDone() const { return PieceClipDone(*this, kTeleportClip, true); }

// TeleportPiece
i32 TeleportPiece::kMainClip = -1;
namespace {
const ClipSlot kTeleportPieceBound[] = {
    {"kMainClip", &TeleportPiece::kMainClip},
};
}  // namespace
const PieceClipSet TeleportPiece::kClipSet = {
    kTeleportPieceBound, std::size(kTeleportPieceBound), nullptr, 0, nullptr, 0};

int TeleportPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TeleportPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// ThankYouPiece
i32 ThankYouPiece::kMainClip = -1;
i32 ThankYouPiece::kSelectItemClip = -1;
i32 ThankYouPiece::kThumbsUpClip = -1;
i32 ThankYouPiece::kRatingClip = -1;
i32 ThankYouPiece::kHandStarClip = -1;
namespace {
const ClipSlot kThankYouPieceBound[] = {
    {"kMainClip", &ThankYouPiece::kMainClip},         {"kSelectItemClip", &ThankYouPiece::kSelectItemClip},
    {"kThumbsUpClip", &ThankYouPiece::kThumbsUpClip}, {"kRatingClip", &ThankYouPiece::kRatingClip},
    {"kHandStarClip", &ThankYouPiece::kHandStarClip},
};
}  // namespace
const PieceClipSet ThankYouPiece::kClipSet = {
    kThankYouPieceBound, std::size(kThankYouPieceBound), nullptr, 0, nullptr, 0};

int ThankYouPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ToasterPiece
i32 ToasterPiece::kPopClip = -1;
i32 ToasterPiece::kMainClip = -1;
namespace {
const ClipSlot kToasterPieceBound[] = {
    {"kPopClip", &ToasterPiece::kPopClip},
    {"kMainClip", &ToasterPiece::kMainClip},
};
}  // namespace
const PieceClipSet ToasterPiece::kClipSet = {kToasterPieceBound, std::size(kToasterPieceBound), nullptr, 0, nullptr, 0};

int ToasterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ToasterPiece::SetMainFrameTo0() { SetPieceClipFrame(*this, kMainClip, 0); }

// Switches the toaster to its pop view and puts the pop clip at its start. It sets frames only, so
// the playing flag of kPopClip stays as it was. SetMainFrameTo0 leaves this view again without
// touching the pop clip.
void ToasterPiece::ShowPop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Frame 1 is the pop view, against frame 0 from SetMainFrameTo0.
  anim->SetClipFrame(kMainClip, 1);
  anim->SetClipFrame(kPopClip, 0);
}

bool ToasterPiece::IsPopDone() const { return PieceClipDone(*this, kPopClip, true); }

// TradingPostPiece
i32 TradingPostPiece::kTradeConfirmClip = -1;
namespace {
const ClipSlot kTradingPostPieceBound[] = {
    {"kTradeConfirmClip", &TradingPostPiece::kTradeConfirmClip},
};
}  // namespace
const PieceClipSet TradingPostPiece::kClipSet = {
    kTradingPostPieceBound, std::size(kTradingPostPieceBound), nullptr, 0, nullptr, 0};

int TradingPostPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Restarts the confirmation from the beginning even if it is already running; unlike
// SpikePiece::Slash there is no test for a clip in progress.
void TradingPostPiece::PlayTradeConfirm() {
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kTradeConfirmClip);
}

// Puts the clip back on frame 0 and clears its playing flag, so the confirmation neither stays on
// screen half finished nor carries on by itself.
void TradingPostPiece::StopTradeConfirm() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kTradeConfirmClip, 0);
  anim->SetClipPlaying(kTradeConfirmClip, false, false);
}

bool TradingPostPiece::IsTradeConfirmDone() const { return PieceClipDone(*this, kTradeConfirmClip, true); }

// TradingPost2Piece
namespace {
// The clip is listed in the language group, the second pair of the set, so there is no static
// index for it and no method here that moves it.
const char* const kTradingPost2PieceLang[] = {"kLangTradingClip"};
}  // namespace
const PieceClipSet TradingPost2Piece::kClipSet = {nullptr, 0, kTradingPost2PieceLang, std::size(kTradingPost2PieceLang),
                                                  nullptr, 0};

int TradingPost2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TradingPostTVPiece
i32 TradingPostTVPiece::kLeftArrowClip = -1;
i32 TradingPostTVPiece::kReadyUpClip = -1;
i32 TradingPostTVPiece::kYellowBlinkClip = -1;
i32 TradingPostTVPiece::kTrans1Clip = -1;
i32 TradingPostTVPiece::kTrans2Clip = -1;
i32 TradingPostTVPiece::kRightArrowClip = -1;
namespace {
const ClipSlot kTradingPostTVPieceBound[] = {
    {"kLeftArrowClip", &TradingPostTVPiece::kLeftArrowClip},
    {"kReadyUpClip", &TradingPostTVPiece::kReadyUpClip},
    {"kYellowBlinkClip", &TradingPostTVPiece::kYellowBlinkClip},
    {"kTrans1Clip", &TradingPostTVPiece::kTrans1Clip},
    {"kTrans2Clip", &TradingPostTVPiece::kTrans2Clip},
    {"kRightArrowClip", &TradingPostTVPiece::kRightArrowClip},
};
// These clips are listed by name alone, so the class has no index for them and the methods here do
// not move them. TutorialSignPiece carries an identical list; a change to one set of button
// prompts probably concerns both.
const char* const kTradingPostTVPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace
const PieceClipSet TradingPostTVPiece::kClipSet = {
    kTradingPostTVPieceBound, std::size(kTradingPostTVPieceBound), nullptr, 0,
    kTradingPostTVPieceNamed, std::size(kTradingPostTVPieceNamed)};

int TradingPostTVPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Sets the state of one side's arrow clip and, for states 1, 3 and 4, the frame of the clip shown
// within that state. Side 0 is the left and any other value is the right. For example, SetSide(1,
// 4, 7) sets kRightArrowClip to 4 and kTrans2Clip to 7.
void TradingPostTVPiece::SetSide(u32 side, u32 state, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(side == 0 ? kLeftArrowClip : kRightArrowClip, state);
  switch (state) {
    // The clips for states 1 and 3 have one index for both sides. If both sides are in state 1,
    // the frame from the later call is the one that stays, so give both sides the same frame when
    // they must agree.
    case 1: anim->SetClipFrame(kReadyUpClip, frame); break;
    case 3: anim->SetClipFrame(kYellowBlinkClip, frame); break;
    // State 4 has a separate clip for each side, so the two transitions can stand on different
    // frames at the same time.
    case 4: anim->SetClipFrame(side == 0 ? kTrans1Clip : kTrans2Clip, frame); break;
    // For other states the frame argument is ignored and just the arrow clip changes.
    default: break;
  }
}

// TradingPostQMPiece
i32 TradingPostQMPiece::kHeadFrameClip = -1;
namespace {
const ClipSlot kTradingPostQMPieceBound[] = {
    {"kHeadFrameClip", &TradingPostQMPiece::kHeadFrameClip},
};
}  // namespace
const PieceClipSet TradingPostQMPiece::kClipSet = {
    kTradingPostQMPieceBound, std::size(kTradingPostQMPieceBound), nullptr, 0, nullptr, 0};

int TradingPostQMPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void TradingPostQMPiece::SetHeadFrameFrame(u32 frame) { SetPieceClipFrame(*this, kHeadFrameClip, frame); }

// TriggerBlockFXPiece
i32 TriggerBlockFXPiece::kMainClip = -1;
i32 TriggerBlockFXPiece::kReappearClip = -1;
i32 TriggerBlockFXPiece::kWipeClip = -1;
namespace {
const ClipSlot kTriggerBlockFXPieceBound[] = {
    {"kMainClip", &TriggerBlockFXPiece::kMainClip},
    {"kReappearClip", &TriggerBlockFXPiece::kReappearClip},
    {"kWipeClip", &TriggerBlockFXPiece::kWipeClip},
};
}  // namespace
const PieceClipSet TriggerBlockFXPiece::kClipSet = {
    kTriggerBlockFXPieceBound, std::size(kTriggerBlockFXPieceBound), nullptr, 0, nullptr, 0};

int TriggerBlockFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// These two select what IsDone will wait for: frame 0 pairs with kWipeClip and frame 1 with
// kReappearClip. Neither rewinds the clip it selects.
void TriggerBlockFXPiece::SetMainFrameTo0() { SetPieceClipFrame(*this, kMainClip, 0); }
void TriggerBlockFXPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

// Reads the selector written by SetMainFrameTo0 or SetMainFrameTo1 and tests the matching clip.
// Any nonzero frame counts as reappearing. With no live animation the effect is reported as done.
bool TriggerBlockFXPiece::IsDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  return anim->IsClipAtLastFrame(anim->GetClipFrame(kMainClip) != 0 ? kReappearClip : kWipeClip);
}

// GhostBlockFXPiece
i32 GhostBlockFXPiece::kOnceThereClip = -1;
namespace {
const ClipSlot kGhostBlockFXPieceBound[] = {
    {"kOnceThereClip", &GhostBlockFXPiece::kOnceThereClip},
};
}  // namespace
const PieceClipSet GhostBlockFXPiece::kClipSet = {
    kGhostBlockFXPieceBound, std::size(kGhostBlockFXPieceBound), nullptr, 0, nullptr, 0};

int GhostBlockFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Rewinds the effect so that IsOnceThereDone has a fresh run to measure; without this a clip left
// on its last frame would count as finished at once.
void GhostBlockFXPiece::SetOnceThereFrameTo0() { SetPieceClipFrame(*this, kOnceThereClip, 0); }
bool GhostBlockFXPiece::IsOnceThereDone() const { return PieceClipDone(*this, kOnceThereClip, true); }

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
// Reads the frame from the animation and not from a stored copy, so it also reflects changes made
// by playback and not just the last SetMainFrame.
u32 TurretPiece::GetMainFrame() const { return PieceClipFrame(*this, kMainClip); }

// MiniTutorialGuyPiece
i32 MiniTutorialGuyPiece::kQuickRulesClip = -1;
i32 MiniTutorialGuyPiece::kColorRulesClip = -1;
i32 MiniTutorialGuyPiece::kKingRulesClip = -1;
i32 MiniTutorialGuyPiece::kGoldRulesClip = -1;
i32 MiniTutorialGuyPiece::kSoulRulesClip = -1;
i32 MiniTutorialGuyPiece::kClassRulesClip = -1;
i32 MiniTutorialGuyPiece::kHorseRulesClip = -1;
i32 MiniTutorialGuyPiece::kBallRulesClip = -1;
i32 MiniTutorialGuyPiece::kMuckleRulesClip = -1;
i32 MiniTutorialGuyPiece::kChallengeDropClip = -1;
i32 MiniTutorialGuyPiece::kGemStrawberryClip = -1;
namespace {
const ClipSlot kMiniTutorialGuyPieceBound[] = {
    {"kQuickRulesClip", &MiniTutorialGuyPiece::kQuickRulesClip},
    {"kColorRulesClip", &MiniTutorialGuyPiece::kColorRulesClip},
    {"kKingRulesClip", &MiniTutorialGuyPiece::kKingRulesClip},
    {"kGoldRulesClip", &MiniTutorialGuyPiece::kGoldRulesClip},
    {"kSoulRulesClip", &MiniTutorialGuyPiece::kSoulRulesClip},
    {"kClassRulesClip", &MiniTutorialGuyPiece::kClassRulesClip},
    {"kHorseRulesClip", &MiniTutorialGuyPiece::kHorseRulesClip},
    {"kBallRulesClip", &MiniTutorialGuyPiece::kBallRulesClip},
    {"kMuckleRulesClip", &MiniTutorialGuyPiece::kMuckleRulesClip},
    {"kChallengeDropClip", &MiniTutorialGuyPiece::kChallengeDropClip},
    {"kGemStrawberryClip", &MiniTutorialGuyPiece::kGemStrawberryClip},
};
}  // namespace
const PieceClipSet MiniTutorialGuyPiece::kClipSet = {
    kMiniTutorialGuyPieceBound, std::size(kMiniTutorialGuyPieceBound), nullptr, 0, nullptr, 0};

int MiniTutorialGuyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Maps a mode to its rules clip. The order differs from that of the statics above: 5 is
// kMuckleRulesClip, 6 is kHorseRulesClip, 7 is kChallengeDropClip and 8 is kBallRulesClip. Modes
// above 8 give -1, so a new mode needs a case here and a wider limit in ShowRules.
i32 MiniTutorialGuyPiece::RulesClip(u32 mode) {
  switch (mode) {
    case 0: return kColorRulesClip;
    case 1: return kKingRulesClip;
    case 2: return kGoldRulesClip;
    case 3: return kSoulRulesClip;
    case 4: return kClassRulesClip;
    case 5: return kMuckleRulesClip;
    case 6: return kHorseRulesClip;
    case 7: return kChallengeDropClip;
    case 8: return kBallRulesClip;
    default: return -1;
  }
}

// Uses the mode twice: as the frame of kQuickRulesClip and, through RulesClip, to pick the clip
// that plays. ShowRules(2) sets frame 2 and plays kGoldRulesClip from its start.
void MiniTutorialGuyPiece::ShowRules(u32 mode) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kQuickRulesClip, mode);
  // The limit matches the last case in RulesClip and keeps -1 out of RewindAndPlayOnce. For a
  // higher mode the panel frame has changed but no rules clip is started.
  if (mode <= 8) RewindAndPlayOnce(*anim, RulesClip(mode));
}

void MiniTutorialGuyPiece::SetGemStrawberryFrame(bool strawberry) {
  SetPieceClipFrame(*this, kGemStrawberryClip, strawberry ? 1 : 0);
}

// TutorialSignPiece
i32 TutorialSignPiece::kMainClip = -1;
i32 TutorialSignPiece::kThrowLoopClip = -1;
i32 TutorialSignPiece::kBoatLoopClip = -1;
i32 TutorialSignPiece::kHelpLoopClip = -1;
i32 TutorialSignPiece::kRockThrowLoopClip = -1;
i32 TutorialSignPiece::kHorseLoopClip = -1;
i32 TutorialSignPiece::kSlideLoopClip = -1;
namespace {
const ClipSlot kTutorialSignPieceBound[] = {
    {"kMainClip", &TutorialSignPiece::kMainClip},
    {"kThrowLoopClip", &TutorialSignPiece::kThrowLoopClip},
    {"kBoatLoopClip", &TutorialSignPiece::kBoatLoopClip},
    {"kHelpLoopClip", &TutorialSignPiece::kHelpLoopClip},
    {"kRockThrowLoopClip", &TutorialSignPiece::kRockThrowLoopClip},
    {"kHorseLoopClip", &TutorialSignPiece::kHorseLoopClip},
    {"kSlideLoopClip", &TutorialSignPiece::kSlideLoopClip},
};
const char* const kTutorialSignPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace
const PieceClipSet TutorialSignPiece::kClipSet = {
    kTutorialSignPieceBound, std::size(kTutorialSignPieceBound), nullptr, 0,
    kTutorialSignPieceNamed, std::size(kTutorialSignPieceNamed)};

int TutorialSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Just signs 0 and 7 to 11 have a loop of their own; for the rest the result is -1. The numbers
// are frames of kMainClip, as SetSign passes the same value to both, so reordering that clip means
// renumbering these cases.
i32 TutorialSignPiece::LoopClip(u32 sign) {
  switch (sign) {
    case 0: return kThrowLoopClip;
    case 7: return kBoatLoopClip;
    case 8: return kHelpLoopClip;
    case 9: return kRockThrowLoopClip;
    case 10: return kHorseLoopClip;
    case 11: return kSlideLoopClip;
    default: return -1;
  }
}

// Shows a sign and places its loop according to a time supplied by the caller, so the loop's
// position follows the caller's clock and several signs given the same time stay in step.
void TutorialSignPiece::SetSign(u32 sign, u32 time) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, sign);
  // Integer division makes each loop frame last two units of time: times 30 and 31 both ask for
  // frame 15, and 32 asks for 16.
  anim->SetClipFrame(LoopClip(sign), time / 2);
}

// The loop getters return clip frames, not the time given to SetSign. To carry a loop over to
// another sign, double the frame first: frame 15 corresponds to time 30, with the odd unit lost.
u32 TutorialSignPiece::GetThrowLoopFrame() const { return PieceClipFrame(*this, kThrowLoopClip); }
u32 TutorialSignPiece::GetBoatLoopFrame() const { return PieceClipFrame(*this, kBoatLoopClip); }
u32 TutorialSignPiece::GetHelpLoopFrame() const { return PieceClipFrame(*this, kHelpLoopClip); }
u32 TutorialSignPiece::GetRockThrowLoopFrame() const { return PieceClipFrame(*this, kRockThrowLoopClip); }
u32 TutorialSignPiece::GetHorseLoopFrame() const { return PieceClipFrame(*this, kHorseLoopClip); }
u32 TutorialSignPiece::GetSlideLoopFrame() const { return PieceClipFrame(*this, kSlideLoopClip); }

// TVFramePiece
i32 TVFramePiece::kStaticClip = -1;
namespace {
const ClipSlot kTVFramePieceBound[] = {
    {"kStaticClip", &TVFramePiece::kStaticClip},
};
}  // namespace
const PieceClipSet TVFramePiece::kClipSet = {kTVFramePieceBound, std::size(kTVFramePieceBound), nullptr, 0, nullptr, 0};

int TVFramePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Rewinds before playing, so a second call during the burst starts it over.
void TVFramePiece::PlayStatic() {
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kStaticClip);
}

// UnlockDoorFXPiece
i32 UnlockDoorFXPiece::kUnlockClip = -1;
namespace {
const ClipSlot kUnlockDoorFXPieceBound[] = {
    {"kUnlockClip", &UnlockDoorFXPiece::kUnlockClip},
};
}  // namespace
const PieceClipSet UnlockDoorFXPiece::kClipSet = {
    kUnlockDoorFXPieceBound, std::size(kUnlockDoorFXPieceBound), nullptr, 0, nullptr, 0};

int UnlockDoorFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool UnlockDoorFXPiece::IsUnlockDone() const { return PieceClipDone(*this, kUnlockClip, true); }

// WallHuggerPiece
i32 WallHuggerPiece::kOrientClip = -1;
i32 WallHuggerPiece::kExplodeClip = -1;
i32 WallHuggerPiece::kWarningClip = -1;
namespace {
const ClipSlot kWallHuggerPieceBound[] = {
    {"kOrientClip", &WallHuggerPiece::kOrientClip},
    {"kExplodeClip", &WallHuggerPiece::kExplodeClip},
    {"kWarningClip", &WallHuggerPiece::kWarningClip},
};
}  // namespace
const PieceClipSet WallHuggerPiece::kClipSet = {
    kWallHuggerPieceBound, std::size(kWallHuggerPieceBound), nullptr, 0, nullptr, 0};

int WallHuggerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Orientation 0 lies outside the ranges tested by IsWarningDone and IsExplodeDone, so a newly
  // loaded piece reports neither phase as finished.
  anim->SetClipFrame(kOrientClip, 0);
  return 0;
}

// The frame carries the phase as well as the direction: 4 to 7 is the warning group and 8 to 11
// the explosion group. Choosing the frame therefore also decides which done query can become true.
void WallHuggerPiece::SetOrientFrame(u32 frame) { SetPieceClipFrame(*this, kOrientClip, frame); }

// Can be true only while the orientation is in 4 to 7 or when there is no live animation. At
// orientation 5 it waits for the end of kWarningClip; at 9 it is false even if that clip is on its
// last frame, because the piece has moved on to exploding.
bool WallHuggerPiece::IsWarningDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 orient = anim->GetClipFrame(kOrientClip);
  return orient >= 4 && orient <= 7 && anim->IsClipAtLastFrame(kWarningClip);
}

// Same scheme as IsWarningDone for orientations 8 to 11 and kExplodeClip. Because the answer stays
// false outside that range, set the orientation before waiting on this.
bool WallHuggerPiece::IsExplodeDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  const u32 orient = anim->GetClipFrame(kOrientClip);
  return orient >= 8 && orient <= 11 && anim->IsClipAtLastFrame(kExplodeClip);
}

// WaterPiece
i32 WaterPiece::kMainClip = -1;
i32 WaterPiece::kPostRenderClip = -1;
namespace {
const ClipSlot kWaterPieceBound[] = {
    {"kMainClip", &WaterPiece::kMainClip},
    {"kPostRenderClip", &WaterPiece::kPostRenderClip},
};
}  // namespace
const PieceClipSet WaterPiece::kClipSet = {kWaterPieceBound, std::size(kWaterPieceBound), nullptr, 0, nullptr, 0};

int WaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Gives both clips the same frame so that the main picture and the post-render part show the same
// stage of the water. Setting one without the other would let them drift apart.
void WaterPiece::ShowPostRender(u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, frame);
  anim->SetClipFrame(kPostRenderClip, frame);
}

// WaterSplashPiece
i32 WaterSplashPiece::kSplashClip = -1;
namespace {
const ClipSlot kWaterSplashPieceBound[] = {
    {"kSplashClip", &WaterSplashPiece::kSplashClip},
};
}  // namespace
const PieceClipSet WaterSplashPiece::kClipSet = {
    kWaterSplashPieceBound, std::size(kWaterSplashPieceBound), nullptr, 0, nullptr, 0};

int WaterSplashPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool WaterSplashPiece::IsSplashDone() const { return PieceClipDone(*this, kSplashClip, true); }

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

void WeaponPiece::SetWeaponChoiceFrame(u32 frame) { SetPieceClipFrame(*this, kWeaponChoiceClip, frame); }

// WonderWozzlePiece
i32 WonderWozzlePiece::kBirdStandClip = -1;
i32 WonderWozzlePiece::kBirdWalkClip = -1;
i32 WonderWozzlePiece::kBirdRunClip = -1;
i32 WonderWozzlePiece::kBirdFlyClip = -1;
i32 WonderWozzlePiece::kMainClip = -1;
namespace {
const ClipSlot kWonderWozzlePieceBound[] = {
    {"kBirdStandClip", &WonderWozzlePiece::kBirdStandClip}, {"kBirdWalkClip", &WonderWozzlePiece::kBirdWalkClip},
    {"kBirdRunClip", &WonderWozzlePiece::kBirdRunClip},     {"kBirdFlyClip", &WonderWozzlePiece::kBirdFlyClip},
    {"kMainClip", &WonderWozzlePiece::kMainClip},
};
}  // namespace
const PieceClipSet WonderWozzlePiece::kClipSet = {
    kWonderWozzlePieceBound, std::size(kWonderWozzlePieceBound), nullptr, 0, nullptr, 0};

// Prepares the bird on main frame 0 and gives m_CurrentClip a real index, so IsCurrentClipDone has
// a clip to test before the first SetMotion.
int WonderWozzlePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  // The index is copied by value, so this must come after LoadPieceClips has bound it. Copied
  // earlier, it would keep -1, which turns into 4294967295 as a u32.
  m_CurrentClip = u32(kBirdWalkClip);
  return 0;
}

// Chooses the clip for a motion, shows that motion in kMainClip and rewinds the clip. Motion 2,
// for example, selects kBirdRunClip, sets kMainClip to 2 and puts the run clip on frame 0. The
// choice is remembered in m_CurrentClip for IsCurrentClipDone.
void WonderWozzlePiece::SetMotion(u32 motion) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (motion) {
    case 0: m_CurrentClip = u32(kBirdStandClip); break;
    case 1: m_CurrentClip = u32(kBirdWalkClip); break;
    case 2: m_CurrentClip = u32(kBirdRunClip); break;
    case 3: m_CurrentClip = u32(kBirdFlyClip); break;
    // An unknown motion keeps the previous clip, yet the lines below still pass the number to
    // kMainClip and rewind that previous clip.
    default: break;
  }
  anim->SetClipFrame(kMainClip, motion);
  // The rewind happens even when the motion is unchanged, so calling this each frame would keep
  // the clip from reaching its end. The cast restores the signed type that the clip calls take.
  anim->SetClipFrame(i32(m_CurrentClip), 0);
}

// Answers false when there is no live animation, where the similar queries on the slider and wall
// hugger answer true. Code that waits on this needs another way out if the animation can go away.
bool WonderWozzlePiece::IsCurrentClipDone() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->IsClipAtLastFrame(i32(m_CurrentClip)) : false;
}

// WorkingTitlePiece
i32 WorkingTitlePiece::kMainClip = -1;
i32 WorkingTitlePiece::kTitleClip = -1;
i32 WorkingTitlePiece::kEndClip = -1;
namespace {
const ClipSlot kWorkingTitlePieceBound[] = {
    {"kMainClip", &WorkingTitlePiece::kMainClip},
    {"kTitleClip", &WorkingTitlePiece::kTitleClip},
    {"kEndClip", &WorkingTitlePiece::kEndClip},
};
// The press prompt is listed as a language clip and has no static index, so this piece fills two
// of the three groups in its clip set.
const char* const kWorkingTitlePieceLang[] = {"kLangPressClip"};
}  // namespace
const PieceClipSet WorkingTitlePiece::kClipSet = {kWorkingTitlePieceBound,
                                                  std::size(kWorkingTitlePieceBound),
                                                  kWorkingTitlePieceLang,
                                                  std::size(kWorkingTitlePieceLang),
                                                  nullptr,
                                                  0};

int WorkingTitlePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Tests kTitleClip alone; it does not look at kMainClip, so the answer does not depend on which
// main frame is showing.
bool WorkingTitlePiece::IsTitleDone() const { return PieceClipDone(*this, kTitleClip, true); }
void WorkingTitlePiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

// ZapFXPiece
i32 ZapFXPiece::kZapGrowClip = -1;
namespace {
const ClipSlot kZapFXPieceBound[] = {
    {"kZapGrowClip", &ZapFXPiece::kZapGrowClip},
};
}  // namespace
const PieceClipSet ZapFXPiece::kClipSet = {kZapFXPieceBound, std::size(kZapFXPieceBound), nullptr, 0, nullptr, 0};

int ZapFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Reports on the growing phase only. ZapFXPiece has no method here that starts or rewinds the
// clip, so this just observes its progress.
bool ZapFXPiece::IsZapGrowDone() const { return PieceClipDone(*this, kZapGrowClip, true); }
