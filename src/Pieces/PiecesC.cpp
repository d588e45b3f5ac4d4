/*
 * Each piece here wraps one Flash animation and turns game events into clip frames and play flags.
 * Load hands the class's clip set to LoadPieceClips, whose slot tables pair clip names with the
 * addresses of static ids; the other methods pass those ids back to the animation. The ids belong
 * to the class, not to one piece, so every piece of a class shares one binding, and binding has to
 * come before the ids mean anything. The cube class also shares a frame count, which is refreshed
 * whenever its ids are bound again.
 */
#include "Pieces/PiecesC.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

namespace {
// The clip's frame has reached half its frame count (rounded down); true without animation.
bool IsPastHalf(const BasePiece& piece, i32 clip) {
  FlashObject* anim = LiveAnim(piece);
  // With 9 frames the threshold is 4, so frame 3 answers false and frame 4 true. A clip of one
  // frame has threshold 0 and answers true from the start.
  return anim ? anim->GetClipFrame(clip) >= anim->GetClipFrameCount(clip) / 2 : true;
}

}  // namespace

// CampaignMenuPiece
i32 CampaignMenuPiece::kSlideInClip = -1;
// Ids start at -1 and get their real value through the address stored in the slot table below.
i32 CampaignMenuPiece::kChaptersClip = -1;
namespace {
// A slot holds the address of the id, not its value, so binding can fill the static in place. The
// row order is the binding order.
const ClipSlot kCampaignMenuPieceBound[] = {
    {"kSlideInClip", &CampaignMenuPiece::kSlideInClip},
    {"kChaptersClip", &CampaignMenuPiece::kChaptersClip},
};
// These clips are bound by name only. They have no id variable, so no method here can address them
// one by one.
const char* const kCampaignMenuPieceLang[] = {"kLangChapter1Clip", "kLangChapter2Clip", "kLangChapter3Clip",
                                              "kLangChapter4Clip", "kLangChapter5Clip", "kLangChapter6Clip",
                                              "kLangChapter7Clip", "kLangChapter8Clip"};
}  // namespace
// The set is three pairs of list and count; an unused list is nullptr with 0. Taking the counts
// from std::size keeps them right when a row is added to a table.
const PieceClipSet CampaignMenuPiece::kClipSet = {kCampaignMenuPieceBound,
                                                  std::size(kCampaignMenuPieceBound),
                                                  kCampaignMenuPieceLang,
                                                  std::size(kCampaignMenuPieceLang),
                                                  nullptr,
                                                  0};

int CampaignMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Any nonzero result of the helper is reported as 1, so callers can't tell causes of failure
  // apart.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Starts the slide clip from the frame it is on, without rewinding it. The chapter number is used
// directly as the frame of the chapters clip, so it counts from 0 and is not range checked here.
void CampaignMenuPiece::SlideIn(u32 chapter) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipPlaying(kSlideInClip, true, false);
  anim->SetClipFrame(kChaptersClip, chapter);
}

// Counts the current frame as still to come: in a clip of 20 frames, frame 5 gives 15 and the last
// frame, 19, gives 1 rather than 0. Code that waits for the end should therefore use IsSlideInDone
// instead of comparing this with 0.
u32 CampaignMenuPiece::GetSlideInFramesLeft() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->GetClipFrameCount(kSlideInClip) - anim->GetClipFrame(kSlideInClip) : 0;
}

// Jumps ahead so that n frames are left, in the sense of GetSlideInFramesLeft. With 30 frames and
// n = 10 the target is 20, and 30 - 20 is 10 again.
void CampaignMenuPiece::SkipSlideIn(u32 n) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Unsigned on purpose: an n beyond the frame count gives a huge target, which the clip holds at
  // its last frame (or wraps when it loops), as callers expect.
  const u32 target = anim->GetClipFrameCount(kSlideInClip) - n;
  // Only moves forward: with target 20 a clip at frame 5 jumps, while one at frame 25 keeps its
  // place, so a late call can't replay part of the slide.
  if (target > anim->GetClipFrame(kSlideInClip)) anim->SetClipFrame(kSlideInClip, target);
}

bool CampaignMenuPiece::IsSlideInDone() const { return PieceClipDone(*this, kSlideInClip, true); }

// CashRegisterPiece
i32 CashRegisterPiece::kCashPopClip = -1;
i32 CashRegisterPiece::kNumbersBClip = -1;
i32 CashRegisterPiece::kNumbers1Clip = -1;
namespace {
const ClipSlot kCashRegisterPieceBound[] = {
    {"kCashPopClip", &CashRegisterPiece::kCashPopClip},
    {"kNumbersBClip", &CashRegisterPiece::kNumbersBClip},
    {"kNumbers1Clip", &CashRegisterPiece::kNumbers1Clip},
};
}  // namespace
const PieceClipSet CashRegisterPiece::kClipSet = {
    kCashRegisterPieceBound, std::size(kCashRegisterPieceBound), nullptr, 0, nullptr, 0};

int CashRegisterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Restarts the pop animation and sets the two digit clips, one for the tens and one for the units.
void CashRegisterPiece::ShowAmount(u32 amount) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipPlaying(kCashPopClip, true, false);
  // Playing alone would go on from the present frame; setting frame 0 makes a second sale in quick
  // succession pop from the beginning.
  anim->SetClipFrame(kCashPopClip, 0);
  // An amount of 47 gives frame 4 here and frame 7 on the units clip. From 100 up the quotient
  // passes 9 (123 gives 12), and nothing here limits it.
  anim->SetClipFrame(kNumbersBClip, amount / 10);
  anim->SetClipFrame(kNumbers1Clip, amount % 10);
}

bool CashRegisterPiece::IsCashPopDone() const { return PieceClipDone(*this, kCashPopClip, true); }
u32 CashRegisterPiece::GetCashPopFrame() const { return PieceClipFrame(*this, kCashPopClip); }

// CatUFOPiece
i32 CatUFOPiece::kMainClip = -1;
i32 CatUFOPiece::kDamageStatesClip = -1;
i32 CatUFOPiece::kCatFaceClip = -1;
i32 CatUFOPiece::kLeftClip = -1;
i32 CatUFOPiece::kLeftStatesClip = -1;
i32 CatUFOPiece::kRightClip = -1;
i32 CatUFOPiece::kRightStatesClip = -1;
i32 CatUFOPiece::kUFOExplosionClip = -1;
namespace {
const ClipSlot kCatUFOPieceBound[] = {
    {"kMainClip", &CatUFOPiece::kMainClip},
    {"kDamageStatesClip", &CatUFOPiece::kDamageStatesClip},
    {"kCatFaceClip", &CatUFOPiece::kCatFaceClip},
    {"kLeftClip", &CatUFOPiece::kLeftClip},
    {"kLeftStatesClip", &CatUFOPiece::kLeftStatesClip},
    {"kRightClip", &CatUFOPiece::kRightClip},
    {"kRightStatesClip", &CatUFOPiece::kRightStatesClip},
    {"kUFOExplosionClip", &CatUFOPiece::kUFOExplosionClip},
};
}  // namespace
const PieceClipSet CatUFOPiece::kClipSet = {kCatUFOPieceBound, std::size(kCatUFOPieceBound), nullptr, 0, nullptr, 0};

int CatUFOPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CatUFOPiece::SetDamageStatesFrame(u32 frame) { SetPieceClipFrame(*this, kDamageStatesClip, frame); }

// The main clip and the face clip are moved to the same frame number together; ShowCatFaceAt0 is
// the counterpart that takes both back.
void CatUFOPiece::ShowCatFaceAt1() {
  SetPieceClipFrame(*this, kMainClip, 1);
  SetPieceClipFrame(*this, kCatFaceClip, 1);
}

void CatUFOPiece::ShowCatFaceAt0() {
  SetPieceClipFrame(*this, kMainClip, 0);
  SetPieceClipFrame(*this, kCatFaceClip, 0);
}

// Putting the left clip back to frame 0 also resets what IsLeftPastHalf measures, so that query
// starts again from the beginning of the clip. The clip is only positioned here, not started.
void CatUFOPiece::ShowLeftStates() {
  SetPieceClipFrame(*this, kLeftClip, 0);
  SetPieceClipFrame(*this, kLeftStatesClip, 1);
}

// Mirrors ShowLeftStates for the right side, with IsRightPastHalf as the query that starts over.
void CatUFOPiece::ShowRightStates() {
  SetPieceClipFrame(*this, kRightClip, 0);
  SetPieceClipFrame(*this, kRightStatesClip, 1);
}

bool CatUFOPiece::IsLeftPastHalf() const { return IsPastHalf(*this, kLeftClip); }
bool CatUFOPiece::IsRightPastHalf() const { return IsPastHalf(*this, kRightClip); }
// Unlike the two cat face methods, this leaves the face clip on the frame it had.
void CatUFOPiece::SetMainFrameTo2() { SetPieceClipFrame(*this, kMainClip, 2); }
bool CatUFOPiece::IsUFOExplosionDone() const { return PieceClipDone(*this, kUFOExplosionClip, true); }

// CheckpointPiece
i32 CheckpointPiece::kMainClip = -1;
i32 CheckpointPiece::kFlagRiseClip = -1;
i32 CheckpointPiece::kFlagActivatedClip = -1;
namespace {
const ClipSlot kCheckpointPieceBound[] = {
    {"kMainClip", &CheckpointPiece::kMainClip},
    {"kFlagRiseClip", &CheckpointPiece::kFlagRiseClip},
    {"kFlagActivatedClip", &CheckpointPiece::kFlagActivatedClip},
};
}  // namespace
const PieceClipSet CheckpointPiece::kClipSet = {
    kCheckpointPieceBound, std::size(kCheckpointPieceBound), nullptr, 0, nullptr, 0};

int CheckpointPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Moves the rise clip alone. The main clip keeps its frame, so a checkpoint that was never
// activated still has main frame 0 after this call.
void CheckpointPiece::SetFlagRiseToEnd() { SetClipToLastFrame(LiveAnim(*this), kFlagRiseClip); }

// Undoes Activate: main frame back to 0 and both flag clips at their first frame.
void CheckpointPiece::Reset() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Both flag clips are stopped as well as rewound; a clip left playing would run on from frame 0
  // and raise the flag again.
  anim->SetClipPlaying(kFlagRiseClip, false, false);
  anim->SetClipPlaying(kFlagActivatedClip, false, false);
  anim->SetClipFrame(kMainClip, 0);
  anim->SetClipFrame(kFlagRiseClip, 0);
  anim->SetClipFrame(kFlagActivatedClip, 0);
}

// Starts both flag clips from where they stand, so the full rise is seen only if they are at frame
// 0, as Reset leaves them.
void CheckpointPiece::Activate() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipPlaying(kFlagRiseClip, true, false);
  anim->SetClipPlaying(kFlagActivatedClip, true, false);
  anim->SetClipFrame(kMainClip, 1);
}

// CheckpointScreenPiece
i32 CheckpointScreenPiece::kMainClip = -1;
namespace {
const ClipSlot kCheckpointScreenPieceBound[] = {
    {"kMainClip", &CheckpointScreenPiece::kMainClip},
};
}  // namespace
const PieceClipSet CheckpointScreenPiece::kClipSet = {
    kCheckpointScreenPieceBound, std::size(kCheckpointScreenPieceBound), nullptr, 0, nullptr, 0};

int CheckpointScreenPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CheckpointScreenPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// CloudBackPiece
i32 CloudBackPiece::kMainClip = -1;
namespace {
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

// ColorpuffFXPiece
i32 ColorpuffFXPiece::kColorPuffClip = -1;
i32 ColorpuffFXPiece::kMainClip = -1;
namespace {
const ClipSlot kColorpuffFXPieceBound[] = {
    {"kColorPuffClip", &ColorpuffFXPiece::kColorPuffClip},
    {"kMainClip", &ColorpuffFXPiece::kMainClip},
};
}  // namespace
const PieceClipSet ColorpuffFXPiece::kClipSet = {
    kColorpuffFXPieceBound, std::size(kColorpuffFXPieceBound), nullptr, 0, nullptr, 0};

int ColorpuffFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Directions are single bits, and their frames follow no formula: 1, 2, 4 and 8 map to 0, 2, 3 and
// 1. Zero or a combination such as 3 keeps the frame already shown.
void ColorpuffFXPiece::SetDirection(u32 dir) {
  switch (dir) {
    case 1: SetPieceClipFrame(*this, kMainClip, 0); break;
    case 2: SetPieceClipFrame(*this, kMainClip, 2); break;
    case 4: SetPieceClipFrame(*this, kMainClip, 3); break;
    case 8: SetPieceClipFrame(*this, kMainClip, 1); break;
    default: break;
  }
}

bool ColorpuffFXPiece::IsColorPuffDone() const { return PieceClipDone(*this, kColorPuffClip, true); }

// ConfettiCloudPiece
i32 ConfettiCloudPiece::kCloudDownClip = -1;
namespace {
const ClipSlot kConfettiCloudPieceBound[] = {
    {"kCloudDownClip", &ConfettiCloudPiece::kCloudDownClip},
};
}  // namespace
const PieceClipSet ConfettiCloudPiece::kClipSet = {
    kConfettiCloudPieceBound, std::size(kConfettiCloudPieceBound), nullptr, 0, nullptr, 0};

int ConfettiCloudPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ConfettiCloudPiece::PlayCloudDown() {
  // The helper takes the animation by reference, so the null test has to come first.
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kCloudDownClip);
}

// ConfettiStarPiece
i32 ConfettiStarPiece::kStarDownClip = -1;
namespace {
const ClipSlot kConfettiStarPieceBound[] = {
    {"kStarDownClip", &ConfettiStarPiece::kStarDownClip},
};
}  // namespace
const PieceClipSet ConfettiStarPiece::kClipSet = {
    kConfettiStarPieceBound, std::size(kConfettiStarPieceBound), nullptr, 0, nullptr, 0};

int ConfettiStarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void ConfettiStarPiece::PlayStarDown() {
  if (FlashObject* anim = LiveAnim(*this)) RewindAndPlayOnce(*anim, kStarDownClip);
}

// ConfettiTopPiece
i32 ConfettiTopPiece::kHandsClip = -1;
namespace {
const ClipSlot kConfettiTopPieceBound[] = {
    {"kHandsClip", &ConfettiTopPiece::kHandsClip},
};
}  // namespace
const PieceClipSet ConfettiTopPiece::kClipSet = {
    kConfettiTopPieceBound, std::size(kConfettiTopPieceBound), nullptr, 0, nullptr, 0};

int ConfettiTopPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Only positions the clip; whether it is playing is not touched.
void ConfettiTopPiece::SetHandsFrameTo0() { SetPieceClipFrame(*this, kHandsClip, 0); }

// ConveyorPiece
i32 ConveyorPiece::kMainClip = -1;
i32 ConveyorPiece::kRightLoopClip = -1;
i32 ConveyorPiece::kLeftLoopClip = -1;
i32 ConveyorPiece::kBounceLoopClip = -1;
i32 ConveyorPiece::kWheelLoopClip = -1;
namespace {
const ClipSlot kConveyorPieceBound[] = {
    {"kMainClip", &ConveyorPiece::kMainClip},           {"kRightLoopClip", &ConveyorPiece::kRightLoopClip},
    {"kLeftLoopClip", &ConveyorPiece::kLeftLoopClip},   {"kBounceLoopClip", &ConveyorPiece::kBounceLoopClip},
    {"kWheelLoopClip", &ConveyorPiece::kWheelLoopClip},
};
}  // namespace
const PieceClipSet ConveyorPiece::kClipSet = {
    kConveyorPieceBound, std::size(kConveyorPieceBound), nullptr, 0, nullptr, 0};

int ConveyorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Direction 4 selects the left belt and 8 the right one, each with its own main frame and loop
// clip. Any other value leaves those three clips alone, yet the bounce and wheel clips below still
// follow the frame.
void ConveyorPiece::SetDirection(u32 dir, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  if (dir == 4) {
    anim->SetClipFrame(kMainClip, 1);
    anim->SetClipFrame(kLeftLoopClip, frame);
  } else if (dir == 8) {
    anim->SetClipFrame(kMainClip, 0);
    anim->SetClipFrame(kRightLoopClip, frame);
  }
  // The frame may be beyond the end of this loop, so it is wrapped to the clip's own length: frame
  // 17 in a loop of 12 shows 5. The test on n skips an empty clip, where the remainder would
  // divide by zero.
  if (const u32 n = anim->GetClipFrameCount(kBounceLoopClip)) anim->SetClipFrame(kBounceLoopClip, frame % n);
  // Wrapped by its own length, as the wheel loop need not be as long as the bounce loop.
  if (const u32 n = anim->GetClipFrameCount(kWheelLoopClip)) anim->SetClipFrame(kWheelLoopClip, frame % n);
}

// CubePiece
i32 CubePiece::kCubeTypeClip = -1;
// Frame count of the cube type clip, shared by all cubes. It is 0 until a Load or Rebind has read
// it from an animation.
u32 CubePiece::CubeTypeCount = 0;
namespace {
const ClipSlot kCubePieceBound[] = {
    {"kCubeTypeClip", &CubePiece::kCubeTypeClip},
};
}  // namespace
const PieceClipSet CubePiece::kClipSet = {kCubePieceBound, std::size(kCubePieceBound), nullptr, 0, nullptr, 0};

int CubePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // Used without a null check, which relies on LoadPieceClips returning 0 only when the piece has
  // an animation.
  FlashObject* anim = GetAnim();
  // Has to follow the binding, since kCubeTypeClip gets its id there.
  CubeTypeCount = anim->GetClipFrameCount(kCubeTypeClip);
  return 0;
}

// Valid frames run from 0 to CubeTypeCount - 1; the value is passed on unchecked.
void CubePiece::SetCubeTypeFrame(u32 frame) { SetPieceClipFrame(*this, kCubeTypeClip, frame); }

// Points the class-wide ids at the clips of the given piece, then reads the type count again. The
// effect reaches every cube, because ids and count are static.
void CubePiece::Rebind(const CubePiece& from) {
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  // If the given piece has no loaded animation, the count keeps its previous value.
  if (anim && anim->IsLoaded()) CubeTypeCount = anim->GetClipFrameCount(kCubeTypeClip);
}
