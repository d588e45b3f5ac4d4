/*
 * Shows a two-row score card: it places the scroll bar, animates the scroll arrows, sets the marks
 * and meters of each row, and draws the card and its background. Loading binds the clip names to
 * class-wide ids, which the setters and queries then use on the piece's own FlashObject. Scrolling
 * is started by one method and followed through its "done" and frame queries. Card and background
 * go through one drawing helper, so they share scale and camera and differ only in depth.
 */
#include "Pieces/Score/ScorecardPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// ScorecardPiece
i32 ScorecardPiece::kScrollBarClip = -1;
i32 ScorecardPiece::kMainClip = -1;
i32 ScorecardPiece::kScrollUpClip = -1;
i32 ScorecardPiece::kScrollDownClip = -1;
i32 ScorecardPiece::kNoPlayerClip = -1;
// Thirteen marks for each of the two rows. SetMark lists them in this order, so index 0 is the
// clip ending in W1.
i32 ScorecardPiece::kP1W1 = -1;
i32 ScorecardPiece::kP1W2 = -1;
i32 ScorecardPiece::kP1W3 = -1;
i32 ScorecardPiece::kP1W4 = -1;
i32 ScorecardPiece::kP1W5 = -1;
i32 ScorecardPiece::kP1W6 = -1;
i32 ScorecardPiece::kP1W7 = -1;
i32 ScorecardPiece::kP1W8 = -1;
i32 ScorecardPiece::kP1W9 = -1;
i32 ScorecardPiece::kP1W10 = -1;
i32 ScorecardPiece::kP1W11 = -1;
i32 ScorecardPiece::kP1W12 = -1;
i32 ScorecardPiece::kP1W13 = -1;
i32 ScorecardPiece::kP2W1 = -1;
i32 ScorecardPiece::kP2W2 = -1;
i32 ScorecardPiece::kP2W3 = -1;
i32 ScorecardPiece::kP2W4 = -1;
i32 ScorecardPiece::kP2W5 = -1;
i32 ScorecardPiece::kP2W6 = -1;
i32 ScorecardPiece::kP2W7 = -1;
i32 ScorecardPiece::kP2W8 = -1;
i32 ScorecardPiece::kP2W9 = -1;
i32 ScorecardPiece::kP2W10 = -1;
i32 ScorecardPiece::kP2W11 = -1;
i32 ScorecardPiece::kP2W12 = -1;
i32 ScorecardPiece::kP2W13 = -1;
i32 ScorecardPiece::kLevelMeter2Clip = -1;
i32 ScorecardPiece::kLevelMeterAClip = -1;
i32 ScorecardPiece::kLevelMeterClip = -1;
i32 ScorecardPiece::kLevelMeterA2Clip = -1;

namespace {
// Each row ties a clip name to the static that receives its id on loading. The marks are bound one
// by one here and gathered into arrays only in SetMark.
const ClipSlot kScorecardPieceBound[] = {
    {"kScrollBarClip", &ScorecardPiece::kScrollBarClip},
    {"kMainClip", &ScorecardPiece::kMainClip},
    {"kScrollUpClip", &ScorecardPiece::kScrollUpClip},
    {"kScrollDownClip", &ScorecardPiece::kScrollDownClip},
    {"kNoPlayerClip", &ScorecardPiece::kNoPlayerClip},
    {"kP1W1", &ScorecardPiece::kP1W1},
    {"kP1W2", &ScorecardPiece::kP1W2},
    {"kP1W3", &ScorecardPiece::kP1W3},
    {"kP1W4", &ScorecardPiece::kP1W4},
    {"kP1W5", &ScorecardPiece::kP1W5},
    {"kP1W6", &ScorecardPiece::kP1W6},
    {"kP1W7", &ScorecardPiece::kP1W7},
    {"kP1W8", &ScorecardPiece::kP1W8},
    {"kP1W9", &ScorecardPiece::kP1W9},
    {"kP1W10", &ScorecardPiece::kP1W10},
    {"kP1W11", &ScorecardPiece::kP1W11},
    {"kP1W12", &ScorecardPiece::kP1W12},
    {"kP1W13", &ScorecardPiece::kP1W13},
    {"kP2W1", &ScorecardPiece::kP2W1},
    {"kP2W2", &ScorecardPiece::kP2W2},
    {"kP2W3", &ScorecardPiece::kP2W3},
    {"kP2W4", &ScorecardPiece::kP2W4},
    {"kP2W5", &ScorecardPiece::kP2W5},
    {"kP2W6", &ScorecardPiece::kP2W6},
    {"kP2W7", &ScorecardPiece::kP2W7},
    {"kP2W8", &ScorecardPiece::kP2W8},
    {"kP2W9", &ScorecardPiece::kP2W9},
    {"kP2W10", &ScorecardPiece::kP2W10},
    {"kP2W11", &ScorecardPiece::kP2W11},
    {"kP2W12", &ScorecardPiece::kP2W12},
    {"kP2W13", &ScorecardPiece::kP2W13},
    {"kLevelMeter2Clip", &ScorecardPiece::kLevelMeter2Clip},
    {"kLevelMeterAClip", &ScorecardPiece::kLevelMeterAClip},
    {"kLevelMeterClip", &ScorecardPiece::kLevelMeterClip},
    {"kLevelMeterA2Clip", &ScorecardPiece::kLevelMeterA2Clip},
};
}  // namespace

const PieceClipSet ScorecardPiece::kClipSet = {
    kScorecardPieceBound, std::size(kScorecardPieceBound), nullptr, 0, nullptr, 0};

// Passes on success as 0 and turns any failure into 1.
int ScorecardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The card and its background are drawn at scale 2.
const Matrix ScorecardMatrix = Scaling(2, 2);
constexpr f32 kCardDepth = -950000;
// Differs from the card's depth by 10000, so the two pieces do not share a depth.
constexpr f32 kCardBackgroundDepth = -940000;
// The scroll bar's frame count covers positions 0 to 107.
constexpr u32 kScrollBarPositions = 107;

// Matrix, camera and colour are fixed here so that the card and its background stay aligned; a
// change to one of them affects both.
int DrawCardPiece(BasePiece& piece, f32 depth) {
  return piece.Draw(ScorecardMatrix, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}
}  // namespace

// Scales the position to the clip's length. Multiplying before dividing matters in whole numbers:
// a clip of 200 frames at position 50 gives 200 * 50 / 107 = 93, while 50 / 107 on its own would
// be 0.
void ScorecardPiece::SetScrollBarPosition(u32 position) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kScrollBarClip, a->GetClipFrameCount(kScrollBarClip) * position / kScrollBarPositions);
}

// The resting state: both arrows at their start and stopped, with the main clip on frame 1, the
// frame ScrollDown also uses.
void ScorecardPiece::SetScroll() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 1);
  RewindAndStop(*a, kScrollUpClip);
  RewindAndStop(*a, kScrollDownClip);
}

// Main frame 0 goes with scrolling up and frame 1 with scrolling down.
void ScorecardPiece::ScrollUp() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 0);
  RewindAndPlayOnce(*a, kScrollUpClip);
  // Stops the opposite arrow so that the two do not run together when the direction changes. It is
  // not rewound; SetScroll does that.
  Stop(*a, kScrollDownClip);
}

void ScorecardPiece::ScrollDown() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, 1);
  RewindAndPlayOnce(*a, kScrollDownClip);
  Stop(*a, kScrollUpClip);
}

bool ScorecardPiece::IsScrollUpDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kScrollUpClip);
}

bool ScorecardPiece::IsScrollDownDone() const {
  FlashObject* a = Anim(*this);
  return !a || Done(*a, kScrollDownClip);
}

u32 ScorecardPiece::GetScrollUpFrame() const {
  FlashObject* a = Anim(*this);
  return a ? a->GetClipFrame(kScrollUpClip) : 0;
}

u32 ScorecardPiece::GetScrollDownFrame() const {
  FlashObject* a = Anim(*this);
  return a ? a->GetClipFrame(kScrollDownClip) : 0;
}

void ScorecardPiece::SetNoPlayerFrame(bool none) {
  if (FlashObject* a = Anim(*this)) Set(*a, kNoPlayerClip, none ? 1 : 0);
}

// Row 1 with index 4 sets kP2W5. The index check protects both thirteen-entry arrays, while the
// row needs none because anything but 0 picks the second array.
void ScorecardPiece::SetMark(u32 row, u32 index, bool on) {
  FlashObject* a = Anim(*this);
  if (!a || index > 12) return;
  const i32* const first[] = {&kP1W1, &kP1W2, &kP1W3,  &kP1W4,  &kP1W5,  &kP1W6, &kP1W7,
                              &kP1W8, &kP1W9, &kP1W10, &kP1W11, &kP1W12, &kP1W13};
  const i32* const second[] = {&kP2W1, &kP2W2, &kP2W3,  &kP2W4,  &kP2W5,  &kP2W6, &kP2W7,
                               &kP2W8, &kP2W9, &kP2W10, &kP2W11, &kP2W12, &kP2W13};
  Set(*a, *(row == 0 ? first : second)[index], on ? 1 : 0);
}

// The 2 in the clip names does not follow the row: row 0 uses kLevelMeter2Clip and
// kLevelMeterAClip, row 1 uses kLevelMeterClip and kLevelMeterA2Clip. Here a and b are the two
// frames, so the animation is called anim.
void ScorecardPiece::SetLevelMeters(u32 row, u32 a, u32 b) {
  FlashObject* anim = Anim(*this);
  if (!anim) return;
  if (row == 0) {
    Set(*anim, kLevelMeter2Clip, a);
    Set(*anim, kLevelMeterAClip, b);
  } else if (row == 1) {
    Set(*anim, kLevelMeterClip, a);
    Set(*anim, kLevelMeterA2Clip, b);
  }
}

int ScorecardPiece::DrawCard() { return DrawCardPiece(*this, kCardDepth); }

// Static because the background is a separate piece handed in by the caller. A null background
// draws nothing and returns 1.
int ScorecardPiece::DrawCardBackground(BasePiece* background) {
  return background ? DrawCardPiece(*background, kCardBackgroundDepth) : 1;
}
