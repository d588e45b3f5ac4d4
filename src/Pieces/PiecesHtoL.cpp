/*
 * Binds the named clips of the pieces' Flash animations to class-wide ids and turns game state
 * into frames of those clips. Each Load hands its class's kClipSet to LoadPieceClips, which fills
 * the static ids, and a few classes then pose the fresh animation. The other methods pass those
 * ids to the clip helpers or straight to the FlashObject. The ids are statics shared by all pieces
 * of a class and stay -1 until a template has loaded, so loading must come before any call that
 * shows or queries a clip. The tug-of-war bar's matrix and the sparkle length are shared in the
 * same way.
 */
#include "Pieces/PiecesHtoL.h"

#include <iterator>

#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceOps.h"

// HitHeadFXPiece
i32 HitHeadFXPiece::kStarClip = -1;
i32 HitHeadFXPiece::kMainClip = -1;
namespace {
// Pairs each clip name with the static id it fills. The order of the rows is the binding order, so
// a new clip needs both a row here and a static member.
const ClipSlot kHitHeadFXPieceBound[] = {
    {"kStarClip", &HitHeadFXPiece::kStarClip},
    {"kMainClip", &HitHeadFXPiece::kMainClip},
};
}  // namespace
// std::size keeps the count in step with the table when rows are added. The two further pointer
// and count pairs are left empty, as in the other sets below.
const PieceClipSet HitHeadFXPiece::kClipSet = {
    kHitHeadFXPieceBound, std::size(kHitHeadFXPieceBound), nullptr, 0, nullptr, 0};

int HitHeadFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Any nonzero result is turned into 1, so callers see just the two results that the header
  // promises.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The last argument is the answer given without animation. With true, a caller that waits for the
// effect to end is not kept waiting by a piece that has nothing to play.
bool HitHeadFXPiece::IsStarDone() const { return PieceClipDone(*this, kStarClip, true); }

void HitHeadFXPiece::SetMainFrame(u32 n) {
  // The argument counts from 1: n = 1 shows frame 0 and n = 3 shows frame 2. Without the test, n =
  // 0 would wrap around to the largest u32 frame.
  if (n != 0) SetPieceClipFrame(*this, kMainClip, n - 1);
}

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

// HorsePiece
i32 HorsePiece::kAnimClip = -1;
i32 HorsePiece::kIdleClip = -1;
i32 HorsePiece::kRunClip = -1;
i32 HorsePiece::kHorseKickClip = -1;
i32 HorsePiece::kHorseRearClip = -1;
namespace {
// The first clip selects which action is visible; each of the other four holds the frames of one
// action.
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
  // The animation is used without a null test, which relies on a 0 from LoadPieceClips meaning
  // that GetAnim has one. The ids passed below are valid only after that call has bound them.
  FlashObject* anim = GetAnim();
  // Starts the horse in the same pose as ShowIdle(0): action 0 with the idle clip at its first
  // frame.
  anim->SetClipFrame(kAnimClip, 0);
  anim->SetClipFrame(kIdleClip, 0);
  return 0;
}

namespace {
// Sets two levels at once: the outer clip's frame picks the action, and that action's own clip
// gets the frame. Setting only the inner clip would leave the previous action on show. Without a
// live animation nothing changes.
void ShowHorseAction(const BasePiece& horse, u32 action, i32 clip, u32 frame) {
  if (FlashObject* anim = LiveAnim(horse)) {
    anim->SetClipFrame(HorsePiece::kAnimClip, action);
    anim->SetClipFrame(clip, frame);
  }
}
}  // namespace

// The action numbers here and in the next three methods are frames of kAnimClip, so they must
// follow the asset's order: 0 idle, 1 run, 2 kick, 3 rear.
void HorsePiece::ShowIdle(u32 frame) { ShowHorseAction(*this, 0, kIdleClip, frame); }
void HorsePiece::ShowRun(u32 frame) { ShowHorseAction(*this, 1, kRunClip, frame); }
void HorsePiece::ShowHorseKick(u32 frame) { ShowHorseAction(*this, 2, kHorseKickClip, frame); }
void HorsePiece::ShowHorseRear(u32 frame) { ShowHorseAction(*this, 3, kHorseRearClip, frame); }
// Reads the run clip whichever action is on show, so the result alone does not tell that the horse
// is running.
u32 HorsePiece::GetRunFrame() const { return PieceClipFrame(*this, kRunClip); }

// HubDoorPiece
i32 HubDoorPiece::kMainClip = -1;
namespace {
const ClipSlot kHubDoorPieceBound[] = {
    {"kMainClip", &HubDoorPiece::kMainClip},
};
}  // namespace
const PieceClipSet HubDoorPiece::kClipSet = {kHubDoorPieceBound, std::size(kHubDoorPieceBound), nullptr, 0, nullptr, 0};

int HubDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void HubDoorPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

// HudScorePiece
i32 HudScorePiece::kStatesClip = -1;
i32 HudScorePiece::kSoulCountClip = -1;
i32 HudScorePiece::kHorseCountClip = -1;
namespace {
const ClipSlot kHudScorePieceBound[] = {
    {"kStatesClip", &HudScorePiece::kStatesClip},
    {"kSoulCountClip", &HudScorePiece::kSoulCountClip},
    {"kHorseCountClip", &HudScorePiece::kHorseCountClip},
};
}  // namespace
// This class only loads and binds; it has no methods of its own that move these clips.
const PieceClipSet HudScorePiece::kClipSet = {
    kHudScorePieceBound, std::size(kHudScorePieceBound), nullptr, 0, nullptr, 0};

int HudScorePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// HudScoreBulbPiece
i32 HudScoreBulbPiece::kBulbFlashClip = -1;
namespace {
const ClipSlot kHudScoreBulbPieceBound[] = {
    {"kBulbFlashClip", &HudScoreBulbPiece::kBulbFlashClip},
};
}  // namespace
const PieceClipSet HudScoreBulbPiece::kClipSet = {
    kHudScoreBulbPieceBound, std::size(kHudScoreBulbPieceBound), nullptr, 0, nullptr, 0};

int HudScoreBulbPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void HudScoreBulbPiece::PlayBulbFlash() {
  if (FlashObject* anim = LiveAnim(*this)) {
    // Rewinding first makes a call during a flash, or after one has ended, start again from the
    // first frame.
    RewindClip(*anim, kBulbFlashClip);
    PlayClipOnce(*anim, kBulbFlashClip);
  }
}

// HudTugOfWarPiece
i32 HudTugOfWarPiece::kTugOfWarClip = -1;
i32 HudTugOfWarPiece::kLeftClip = -1;
i32 HudTugOfWarPiece::kRightClip = -1;
i32 HudTugOfWarPiece::kFrameClip = -1;
i32 HudTugOfWarPiece::kSoulCountClip = -1;
i32 HudTugOfWarPiece::kSoulCount2Clip = -1;
i32 HudTugOfWarPiece::kHorseCountClip = -1;
i32 HudTugOfWarPiece::kHorseCount2Clip = -1;
namespace {
// The bar clip comes first, then the parts drawn one by one in Draw. Each counter kind has two
// clips, one for each entry of counts.
const ClipSlot kHudTugOfWarPieceBound[] = {
    {"kTugOfWarClip", &HudTugOfWarPiece::kTugOfWarClip},     {"kLeftClip", &HudTugOfWarPiece::kLeftClip},
    {"kRightClip", &HudTugOfWarPiece::kRightClip},           {"kFrameClip", &HudTugOfWarPiece::kFrameClip},
    {"kSoulCountClip", &HudTugOfWarPiece::kSoulCountClip},   {"kSoulCount2Clip", &HudTugOfWarPiece::kSoulCount2Clip},
    {"kHorseCountClip", &HudTugOfWarPiece::kHorseCountClip}, {"kHorseCount2Clip", &HudTugOfWarPiece::kHorseCount2Clip},
};
}  // namespace
const PieceClipSet HudTugOfWarPiece::kClipSet = {
    kHudTugOfWarPieceBound, std::size(kHudTugOfWarPieceBound), nullptr, 0, nullptr, 0};

int HudTugOfWarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The bar's placement, shared by every bar: the identity moved to each draw's height.
Matrix g_TugOfWarWorld;

// Tracks of the bar clip: the two halves, the frame, and the counters.
constexpr i32 kTrackLeft = 0, kTrackRight = 1, kTrackFrame = 2, kTrackSecondCount = 3, kTrackHorseCount = 4,
              kTrackSoulCount = 5;
// The bar's halves and frame share this depth, while the counters use one 2000 units further
// negative, which keeps the two groups apart in depth.
constexpr f32 kBarDepth = -940000.0f;
constexpr f32 kCountDepth = -942000.0f;
}  // namespace

// Draws one animation several times, once for each part, because every part needs its own colour
// and depth. The bar takes three passes; the two counter modes add two more.
void HudTugOfWarPiece::Draw(u32 mode, f32 y, CameraNode* view, u32 frame, u32 colourA, u32 colourB, const u32* counts) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !view) return;
  const Matrix& projection = *view->GetViewTransform();
  // One pass poses the part's clip, hides all tracks of the bar clip but the given one, then
  // draws. All three steps act on the same animation, so they must stay together and in this
  // order. The lambda reads the shared matrix by reference, so the height has to be set before the
  // first pass.
  auto pass = [&](i32 clip, u32 clipFrame, i32 track, f32 depth, u32 colour) {
    anim->SetClipFrame(clip, clipFrame);
    anim->ShowOnlyTrack(kTugOfWarClip, track);
    anim->Draw(g_TugOfWarWorld, projection, false, depth, colour, 0, 0, 2);
  };
  // Only the vertical translation is written; the rest of the matrix stays as it was set up. Each
  // call overwrites the height, so bars at different heights can share the matrix.
  g_TugOfWarWorld.m[3][1] = y;
  // Picks the bar clip's layout before any track is drawn: mode 3 gives frame 1, mode 6 gives
  // frame 2 and any other mode frame 0.
  anim->SetClipFrame(kTugOfWarClip, mode == kModeSouls ? 1 : mode == kModeHorses ? 2 : 0);
  // The same frame goes to both halves and to the surrounding frame, so that the three parts agree
  // on the bar's position.
  pass(kLeftClip, frame, kTrackLeft, kBarDepth, colourA);
  pass(kRightClip, frame, kTrackRight, kBarDepth, colourB);
  pass(kFrameClip, frame, kTrackFrame, kBarDepth, 0xFFFFFFFF);
  // A null counts is accepted in any mode: the bar is drawn without its counters.
  if (!counts) return;
  if (mode == kModeSouls) {
    // The colours run opposite to the order of the halves: counts[0] is drawn in colourB, the
    // right half's colour, and counts[1] in colourA, the left half's.
    pass(kSoulCountClip, counts[0], kTrackSoulCount, kCountDepth, colourB);
    pass(kSoulCount2Clip, counts[1], kTrackSecondCount, kCountDepth, colourA);
  } else if (mode == kModeHorses) {
    // The first horse counter has a track of its own, but the second uses the same track as the
    // second soul counter. The frame of the bar clip chosen above separates the two modes.
    pass(kHorseCountClip, counts[0], kTrackHorseCount, kCountDepth, colourB);
    pass(kHorseCount2Clip, counts[1], kTrackSecondCount, kCountDepth, colourA);
  }
}

// HudMoneyCounterPiece
i32 HudMoneyCounterPiece::kMainClip = -1;
i32 HudMoneyCounterPiece::kRiseClip = -1;
i32 HudMoneyCounterPiece::kDropClip = -1;
namespace {
const ClipSlot kHudMoneyCounterPieceBound[] = {
    {"kMainClip", &HudMoneyCounterPiece::kMainClip},
    {"kRiseClip", &HudMoneyCounterPiece::kRiseClip},
    {"kDropClip", &HudMoneyCounterPiece::kDropClip},
};
}  // namespace
const PieceClipSet HudMoneyCounterPiece::kClipSet = {
    kHudMoneyCounterPieceBound, std::size(kHudMoneyCounterPieceBound), nullptr, 0, nullptr, 0};

int HudMoneyCounterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // The counter starts fully risen: main frame 1 with the rise at its end, so it does not appear
  // halfway up. From here Rise does nothing until a Drop has happened.
  anim->SetClipFrame(kMainClip, 1);
  SetClipToLastFrame(anim, kRiseClip);
  return 0;
}

// Indexed by the drop clip's frame. The values go past the resting height, down to -0.39 at frame
// 7, then settle back to -0.368, which is where the rise begins.
const f32 HudMoneyCounterPiece::DropOffsets[12] = {0.0f,   -0.055f, -0.11f,   -0.165f, -0.22f,   -0.275f,
                                                   -0.33f, -0.39f,  -0.3845f, -0.379f, -0.3735f, -0.368f};
// Indexed by the rise clip's frame, from the dropped height back to 0.0, the value the drop starts
// from. The ends of both tables must keep matching or the counter jumps when it changes direction.
const f32 HudMoneyCounterPiece::RiseOffsets[10] = {-0.368f, -0.325f, -0.282f, -0.239f, -0.195f,
                                                   -0.153f, -0.11f,  -0.067f, -0.024f, 0.0f};

void HudMoneyCounterPiece::Rise() {
  FlashObject* anim = LiveAnim(*this);
  // Main frame 0 means dropped. As the next step sets it to 1, repeated calls during a rise do not
  // restart it.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kRiseClip);
  PlayClipOnce(*anim, kRiseClip);
}

void HudMoneyCounterPiece::Drop() {
  FlashObject* anim = LiveAnim(*this);
  // The mirror of the test in Rise: only a counter at main frame 1 can drop, so repeated calls
  // leave a running drop alone.
  if (!anim || !ClipShows(*anim, kMainClip, 1)) return;
  // Enters the drop at a point that matches how far the rise got. With a rise of 10 frames, a
  // finished rise at frame 9 gives drop frame 1 (offset -0.055), while one just begun at frame 0
  // gives drop frame 10 (-0.3735), already near the bottom. The rise clip must not be rewound
  // before this line reads it.
  anim->SetClipFrame(kDropClip, anim->GetClipFrameCount(kRiseClip) - anim->GetClipFrame(kRiseClip));
  anim->SetClipFrame(kMainClip, 0);
  PlayClipOnce(*anim, kDropClip);
}

// Looks at the rise clip alone, not at the main clip, so it does not tell whether the counter has
// since dropped.
bool HudMoneyCounterPiece::IsRiseDone() const { return PieceClipDone(*this, kRiseClip, true); }

// The main clip's frame tells which movement is current, and the matching clip's frame indexes
// that movement's table. Any other main frame gives 0.0.
f32 HudMoneyCounterPiece::GetOffset() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return 0.0f;
  // Frames beyond the table take its last entry, so a clip longer than its table rests at the
  // final height: drop frame 15 reads entry 11, -0.368.
  auto at = [](const f32* table, u32 size, u32 frame) { return table[frame < size ? frame : size - 1]; };
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
      return at(DropOffsets, std::size(DropOffsets), anim->GetClipFrame(kDropClip));
    case 1:
      return at(RiseOffsets, std::size(RiseOffsets), anim->GetClipFrame(kRiseClip));
    default:
      return 0.0f;
  }
}

// IceballPiece
i32 IceballPiece::kMainClip = -1;
i32 IceballPiece::kSnowHitClip = -1;
namespace {
const ClipSlot kIceballPieceBound[] = {
    {"kMainClip", &IceballPiece::kMainClip},
    {"kSnowHitClip", &IceballPiece::kSnowHitClip},
};
}  // namespace
const PieceClipSet IceballPiece::kClipSet = {kIceballPieceBound, std::size(kIceballPieceBound), nullptr, 0, nullptr, 0};

int IceballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Main frame 1 brings the hit into view; without it the hit clip would play while the main clip
// still showed another frame.
void IceballPiece::StartSnowHit() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 1);
    PlayClipOnce(*anim, kSnowHitClip);
  }
}

// Jumps to the end state directly. It sets the main frame as well, so it gives the same result
// whether or not StartSnowHit came first.
void IceballPiece::FinishSnowHit() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kSnowHitClip);
    anim->SetClipFrame(kMainClip, 1);
  }
}

// Tests which main frame is on show, not whether the hit has finished playing. It already holds
// right after StartSnowHit.
bool IceballPiece::IsSnowHitShown() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? ClipShows(*anim, kMainClip, 1) : true;
}

// IceBreakPiece
i32 IceBreakPiece::kIceBreakClip = -1;
namespace {
const ClipSlot kIceBreakPieceBound[] = {
    {"kIceBreakClip", &IceBreakPiece::kIceBreakClip},
};
}  // namespace
const PieceClipSet IceBreakPiece::kClipSet = {
    kIceBreakPieceBound, std::size(kIceBreakPieceBound), nullptr, 0, nullptr, 0};

int IceBreakPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool IceBreakPiece::IsIceBreakDone() const { return PieceClipDone(*this, kIceBreakClip, true); }

// IcePiece
i32 IcePiece::kIceAnimClip = -1;
namespace {
const ClipSlot kIcePieceBound[] = {
    {"kIceAnimClip", &IcePiece::kIceAnimClip},
};
}  // namespace
const PieceClipSet IcePiece::kClipSet = {kIcePieceBound, std::size(kIcePieceBound), nullptr, 0, nullptr, 0};

int IcePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void IcePiece::SetIceAnimFrame(u32 frame) { SetPieceClipFrame(*this, kIceAnimClip, frame); }

// ReleaseButtonPiece
i32 ReleaseButtonPiece::kButtonClip = -1;
i32 ReleaseButtonPiece::kTriggerClip = -1;
namespace {
const ClipSlot kReleaseButtonPieceBound[] = {
    {"kButtonClip", &ReleaseButtonPiece::kButtonClip},
    {"kTriggerClip", &ReleaseButtonPiece::kTriggerClip},
};
}  // namespace
const PieceClipSet ReleaseButtonPiece::kClipSet = {
    kReleaseButtonPieceBound, std::size(kReleaseButtonPieceBound), nullptr, 0, nullptr, 0};

int ReleaseButtonPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Button frame 1 is the raised state. Press acts on the clips only from this frame, so a new
  // button must start here to react to its first press.
  anim->SetClipFrame(kButtonClip, 1);
  return 0;
}

void ReleaseButtonPiece::Press() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The trigger plays only on the change from raised to down. Pressing a button that is already
  // down just renews the hold.
  if (ClipShows(*anim, kButtonClip, 1)) {
    anim->SetClipFrame(kButtonClip, 0);
    RewindClip(*anim, kTriggerClip);
    PlayClipOnce(*anim, kTriggerClip);
  }
  // Outside the test above on purpose: something that stays on the button and presses again keeps
  // it held. With a press before each update the counter goes 12, 11, 12, 11 and never reaches 0.
  m_HoldCounter = kHoldUpdates;
}

// Raises the button again. It leaves the hold counter as it is, so IsReleased may still be false
// afterwards.
void ReleaseButtonPiece::SetButtonFrameTo1() { SetPieceClipFrame(*this, kButtonClip, 1); }

// Also true for a button that was never pressed, as the counter starts at 0.
bool ReleaseButtonPiece::IsReleased() const { return m_HoldCounter == 0; }

int ReleaseButtonPiece::Update(f32 dt) {
  // Counts calls, not elapsed time, so dt has no influence on the hold. After one press the
  // twelfth call brings the counter to 0. The test stops the unsigned counter from wrapping, and
  // the count goes on even without animation.
  if (m_HoldCounter > 0) --m_HoldCounter;
  return BasePiece::Update(dt);
}

// JetFlamePiece
i32 JetFlamePiece::kFlameClip = -1;
namespace {
const ClipSlot kJetFlamePieceBound[] = {
    {"kFlameClip", &JetFlamePiece::kFlameClip},
};
}  // namespace
const PieceClipSet JetFlamePiece::kClipSet = {
    kJetFlamePieceBound, std::size(kJetFlamePieceBound), nullptr, 0, nullptr, 0};

int JetFlamePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// JetSmokePiece
i32 JetSmokePiece::kSmokeClip = -1;
namespace {
const ClipSlot kJetSmokePieceBound[] = {
    {"kSmokeClip", &JetSmokePiece::kSmokeClip},
};
}  // namespace
const PieceClipSet JetSmokePiece::kClipSet = {
    kJetSmokePieceBound, std::size(kJetSmokePieceBound), nullptr, 0, nullptr, 0};

int JetSmokePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool JetSmokePiece::IsSmokeDone() const { return PieceClipDone(*this, kSmokeClip, true); }

// KingCubePiece
i32 KingCubePiece::kMainClip = -1;
i32 KingCubePiece::kSparkleClip = -1;
// Shared by all cubes, like the clip ids, and used as a divisor in ShowSparkle.
u32 KingCubePiece::SparkleCount = 0;
namespace {
const ClipSlot kKingCubePieceBound[] = {
    {"kMainClip", &KingCubePiece::kMainClip},
    {"kSparkleClip", &KingCubePiece::kSparkleClip},
};
}  // namespace
const PieceClipSet KingCubePiece::kClipSet = {
    kKingCubePieceBound, std::size(kKingCubePieceBound), nullptr, 0, nullptr, 0};

int KingCubePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Must follow the binding, as the count is looked up through kSparkleClip.
  SparkleCount = anim->GetClipFrameCount(kSparkleClip);
  return 0;
}

void KingCubePiece::ShowSparkle(u8 on, u32 n) {
  FlashObject* anim = LiveAnim(*this);
  // The zero test guards the modulo below against division by zero.
  if (!anim || SparkleCount == 0) return;
  anim->SetClipFrame(kMainClip, on ? 1 : 0);
  // Lets callers pass a counter that keeps growing: with 20 frames, n = 45 shows frame 5. The
  // sparkle frame is set even when the sparkle is off.
  anim->SetClipFrame(kSparkleClip, n % SparkleCount);
}

void KingCubePiece::Rebind(const KingCubePiece& from) {
  // The ids come first because the count is read through the new kSparkleClip. If the template has
  // no loaded animation, SparkleCount keeps its earlier value.
  RebindPieceClips(from, kClipSet);
  FlashObject* anim = from.GetAnim();
  if (anim && anim->IsLoaded()) SparkleCount = anim->GetClipFrameCount(kSparkleClip);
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
  // One phase drives two cycles of different length. The pulse repeats every 21 steps, while the
  // curve moves on every 4 steps and repeats after 16, so the pair repeats only after 336. For
  // example, phase 27 gives pulse frame 6 and curve frame 2.
  anim->SetClipFrame(kLaserLoopClip, phase % 21);
  // The bend is wrapped to 0 to 9, whereas loopFrame above is passed on unwrapped, so its range is
  // up to the caller.
  anim->SetClipFrame(kBeamHelperClip, bend % 10);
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
  // Maps direction bits to the three sparks: 1 gives frame 2, 4 and 8 give frame 1, and 2 falls to
  // frame 0 along with any unknown value.
  const u32 frame = dir == 1 ? 2 : (dir == 4 || dir == 8) ? 1 : 0;
  SetPieceClipFrame(*this, kMainClip, frame);
}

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

void LaserPiece::SetDirFrame(u32 dir) {
  // The default for values that are not a single direction bit: 0 shows frame 0, the same as
  // right, and 3 shows frame 3, the same as up.
  u32 frame = dir;
  // The clip's frames run right, down, left, up, which differs from the order of the bits, hence
  // the table: 8 to 0, 2 to 1, 4 to 2 and 1 to 3.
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

// LavaPiece
i32 LavaPiece::kHeatClip = -1;
namespace {
const ClipSlot kLavaPieceBound[] = {
    {"kHeatClip", &LavaPiece::kHeatClip},
};
}  // namespace
const PieceClipSet LavaPiece::kClipSet = {kLavaPieceBound, std::size(kLavaPieceBound), nullptr, 0, nullptr, 0};

int LavaPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The frame is handed on as given, without wrapping, so keeping it within the clip is left to the
// caller.
void LavaPiece::SetHeatFrame(u32 frame) { SetPieceClipFrame(*this, kHeatClip, frame); }

// LavaTrailPiece
i32 LavaTrailPiece::kAshAnimClip = -1;
namespace {
const ClipSlot kLavaTrailPieceBound[] = {
    {"kAshAnimClip", &LavaTrailPiece::kAshAnimClip},
};
}  // namespace
const PieceClipSet LavaTrailPiece::kClipSet = {
    kLavaTrailPieceBound, std::size(kLavaTrailPieceBound), nullptr, 0, nullptr, 0};

int LavaTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

bool LavaTrailPiece::IsAshAnimDone() const { return PieceClipDone(*this, kAshAnimClip, true); }
