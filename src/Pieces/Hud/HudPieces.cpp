/*
 * Binds and drives the clips of the HUD's score panel, score bulb, tug-of-war bar and money
 * counter. Each Load fills its class's static clip ids, which the other methods then use on the
 * piece's live animation. The bar is drawn in several passes over one animation, with a world
 * matrix shared by every bar. The money counter keeps its state in its clips: the main clip's
 * frame says whether it is dropped (0) or risen (1), and that selects the clip and offset table in
 * use.
 */
#include "Pieces/Hud/HudPieces.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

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
    // Rewound first, so a flash still under way starts again from its beginning.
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
constexpr f32 kBarDepth = -940000.0f;
// The counters have a depth of their own, 2000 below the bar's.
constexpr f32 kCountDepth = -942000.0f;
}  // namespace

// Builds the bar from one animation by changing its clips between draws. The main clip's frame is
// chosen once for the mode, then each pass sets one part's frame, leaves only that part's track
// visible and draws it in its own colour. The halves and the frame are drawn in every mode, the
// counters only in the two modes that have them.
void HudTugOfWarPiece::Draw(u32 mode, f32 y, CameraView* view, u32 frame, u32 colourA, u32 colourB, const u32* counts) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !view) return;
  const Matrix& projection = *view->GetViewTransform();
  // The frame and the visible track must be set before the draw, since all passes share the same
  // animation. ShowOnlyTrack replaces the previous pass's choice, so the track of the last pass is
  // the one left showing when Draw ends.
  auto pass = [&](i32 clip, u32 clipFrame, i32 track, f32 depth, u32 colour) {
    anim->SetClipFrame(clip, clipFrame);
    anim->ShowOnlyTrack(kTugOfWarClip, track);
    anim->Draw(g_TugOfWarWorld, projection, false, depth, colour, 0, 0, 2);
  };
  // Only the height is written. The matrix is shared between bars, so it has to be set again on
  // every call before the first pass.
  g_TugOfWarWorld.m[3][1] = y;
  // Souls mode uses frame 1, horses mode frame 2 and every other mode frame 0.
  anim->SetClipFrame(kTugOfWarClip, mode == kModeSouls ? 1 : mode == kModeHorses ? 2 : 0);
  pass(kLeftClip, frame, kTrackLeft, kBarDepth, colourA);
  pass(kRightClip, frame, kTrackRight, kBarDepth, colourB);
  pass(kFrameClip, frame, kTrackFrame, kBarDepth, 0xFFFFFFFF);
  // A null counts is accepted in any mode and leaves just the bar.
  if (!counts) return;
  if (mode == kModeSouls) {
    // The first count takes colourB, the colour of the right half, and the second takes colourA,
    // the colour of the left. The second counter sits on the same track in both modes; only the
    // clip that is given the number differs.
    pass(kSoulCountClip, counts[0], kTrackSoulCount, kCountDepth, colourB);
    pass(kSoulCount2Clip, counts[1], kTrackSecondCount, kCountDepth, colourA);
  } else if (mode == kModeHorses) {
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
  // Starts the counter risen and at rest: main frame 1 with the rise at its last frame. From this
  // state Drop works at once, while Rise does nothing until a drop has happened. The animation is
  // used unchecked because the load has just succeeded.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 1);
  SetClipToLastFrame(anim, kRiseClip);
  return 0;
}

// Indexed by the drop clip's frame. The drop overshoots to -0.39 at frame 7, then settles back to
// -0.368 at frame 11, which is also where RiseOffsets begins.
const f32 HudMoneyCounterPiece::DropOffsets[12] = {0.0f,   -0.055f, -0.11f,   -0.165f, -0.22f,   -0.275f,
                                                   -0.33f, -0.39f,  -0.3845f, -0.379f, -0.3735f, -0.368f};
// Indexed by the rise clip's frame, from the settled drop height back up to 0.
const f32 HudMoneyCounterPiece::RiseOffsets[10] = {-0.368f, -0.325f, -0.282f, -0.239f, -0.195f,
                                                   -0.153f, -0.11f,  -0.067f, -0.024f, 0.0f};

void HudMoneyCounterPiece::Rise() {
  FlashObject* anim = LiveAnim(*this);
  // Requiring main frame 0 means repeated calls cannot restart a rise that is already under way.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kRiseClip);
  PlayClipOnce(*anim, kRiseClip);
}

void HudMoneyCounterPiece::Drop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 1)) return;
  // A rise cut short gives a drop that starts part of the way in. If the rise clip has 10 frames
  // and stands at frame 4, the drop starts at frame 6; from the finished rise at frame 9 it starts
  // at frame 1. The drop clip is not rewound, as that would lose this starting point.
  anim->SetClipFrame(kDropClip, anim->GetClipFrameCount(kRiseClip) - anim->GetClipFrame(kRiseClip));
  anim->SetClipFrame(kMainClip, 0);
  PlayClipOnce(*anim, kDropClip);
}

// Looks at the rise clip alone and does not check whether the counter is risen or dropped.
bool HudMoneyCounterPiece::IsRiseDone() const { return PieceClipDone(*this, kRiseClip, true); }

f32 HudMoneyCounterPiece::GetOffset() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return 0.0f;
  // A frame past the end of a table reads its last entry, so a clip longer than its table holds
  // the final height: rise frame 12 gives entry 9, which is 0.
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
