/*
 * Runs the user-content menu as a set of states on the main clip, with rise and drop transitions
 * as clips of their own. SetState enters a state and rewinds its transition, and the Is...Done
 * queries are then polled to learn when that transition has ended. The state is read back from the
 * main clip itself, so no separate copy has to be kept in step. The remaining setters drive the
 * feed, editor and meter clips without looking at the state.
 */
#include "Pieces/Menus/MenuUGCPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

i32 MenuUGCPiece::kMainClip = -1;
i32 MenuUGCPiece::kUgcMenuClip = -1;
i32 MenuUGCPiece::kMenuRiseClip = -1;
i32 MenuUGCPiece::kMenuDropClip = -1;
i32 MenuUGCPiece::kUGCFeedListClip = -1;
i32 MenuUGCPiece::kDataTypeClip = -1;
i32 MenuUGCPiece::kLayoutClip = -1;
i32 MenuUGCPiece::kEditorMenuClip = -1;
i32 MenuUGCPiece::KMeterFrame1Clip = -1;
i32 MenuUGCPiece::kMeterFrame2Clip = -1;
i32 MenuUGCPiece::kMeter1Clip = -1;
i32 MenuUGCPiece::kMeter2Clip = -1;
i32 MenuUGCPiece::kEditorRiseClip = -1;
i32 MenuUGCPiece::kEditorDropClip = -1;
i32 MenuUGCPiece::kArrowLightClip = -1;
i32 MenuUGCPiece::kSodaFillClip = -1;
i32 MenuUGCPiece::kSodaFill2Clip = -1;
i32 MenuUGCPiece::kSodaFill3Clip = -1;
i32 MenuUGCPiece::kFeedArrowsClip = -1;

namespace {
const ClipSlot kMenuUGCPieceBound[] = {
    {"kMainClip", &MenuUGCPiece::kMainClip},
    {"kUgcMenuClip", &MenuUGCPiece::kUgcMenuClip},
    {"kMenuRiseClip", &MenuUGCPiece::kMenuRiseClip},
    {"kMenuDropClip", &MenuUGCPiece::kMenuDropClip},
    {"kUGCFeedListClip", &MenuUGCPiece::kUGCFeedListClip},
    {"kDataTypeClip", &MenuUGCPiece::kDataTypeClip},
    {"kLayoutClip", &MenuUGCPiece::kLayoutClip},
    {"kEditorMenuClip", &MenuUGCPiece::kEditorMenuClip},
    {"KMeterFrame1Clip", &MenuUGCPiece::KMeterFrame1Clip},
    {"kMeterFrame2Clip", &MenuUGCPiece::kMeterFrame2Clip},
    {"kMeter1Clip", &MenuUGCPiece::kMeter1Clip},
    {"kMeter2Clip", &MenuUGCPiece::kMeter2Clip},
    {"kEditorRiseClip", &MenuUGCPiece::kEditorRiseClip},
    {"kEditorDropClip", &MenuUGCPiece::kEditorDropClip},
    {"kArrowLightClip", &MenuUGCPiece::kArrowLightClip},
    {"kSodaFillClip", &MenuUGCPiece::kSodaFillClip},
    {"kSodaFill2Clip", &MenuUGCPiece::kSodaFill2Clip},
    {"kSodaFill3Clip", &MenuUGCPiece::kSodaFill3Clip},
    {"kFeedArrowsClip", &MenuUGCPiece::kFeedArrowsClip},
};
}  // namespace

const PieceClipSet MenuUGCPiece::kClipSet = {kMenuUGCPieceBound, std::size(kMenuUGCPieceBound), nullptr, 0, nullptr, 0};

int MenuUGCPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
constexpr u32 kWhite = 0xFFFFFFFF;

const Matrix kUGCMatrix = Scaling(2, 2);
constexpr f32 kUGCDepth = -945000;

// A meter's frame for a fraction of its frame count, truncated toward zero; nothing below 0.
u32 MeterFrame(u32 frameCount, f32 fraction) {
  // For 40 frames, 0.25 gives 10 and 0.99 gives 39.6, which truncates to 39.
  const f64 frame = f64(frameCount) * f64(fraction);
  // Written as a negated test so that a NaN fraction also ends here; converting a NaN or a
  // negative number below -1 to u32 would be undefined.
  if (!(frame > 0)) return 0;
  // Bounds the result before the cast, so a fraction above 1 cannot overflow it.
  if (frame >= f64(frameCount)) return frameCount;
  return u32(frame);
}
}  // namespace

int MenuUGCPiece::Draw() { return BasePiece::Draw(kUGCMatrix, g_ScreenCamera, false, kUGCDepth, kWhite, 0, 0); }

void MenuUGCPiece::SetState(i32 state) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, u32(state));
  // Each transition starts over when its state is entered. Without the rewind, a second drop would
  // find its clip where the last one ended and could count as done at once.
  switch (state) {
    case 1: Rewind(*a, kMenuRiseClip); break;
    case 2: Rewind(*a, kMenuDropClip); break;
    case 4: Rewind(*a, kEditorRiseClip); break;
    case 5: Rewind(*a, kEditorDropClip); break;
    // Other states, such as 0 and 3, have no transition and only switch the main clip.
    default: break;
  }
}

void MenuUGCPiece::SetFeedArrowsFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kFeedArrowsClip, n);
}

void MenuUGCPiece::SetUgcMenuFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kUgcMenuClip, n);
}

void MenuUGCPiece::SetUGCFeedListFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kUGCFeedListClip, n);
}

void MenuUGCPiece::SetLayoutFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kLayoutClip, n);
}

// Answers true outside state 2, so a caller waiting for the drop is not held up when no drop is
// showing.
bool MenuUGCPiece::IsMenuDropDone() const {
  FlashObject* a = Anim(*this);
  if (!a || !Shows(*a, kMainClip, 2)) return true;
  return Done(*a, kMenuDropClip);
}

// Works like IsMenuDropDone, with state 5 and the editor's drop clip.
bool MenuUGCPiece::IsEditorDropDone() const {
  FlashObject* a = Anim(*this);
  if (!a || !Shows(*a, kMainClip, 5)) return true;
  return Done(*a, kEditorDropClip);
}

// The default is the opposite of the drop queries: outside state 4 the editor has not risen, so a
// caller waiting to use it keeps waiting.
bool MenuUGCPiece::IsEditorRiseDone() const {
  FlashObject* a = Anim(*this);
  if (!a || !Shows(*a, kMainClip, 4)) return false;
  return Done(*a, kEditorRiseClip);
}

// Selects the editor menu frame and restarts the fill clip belonging to it, 0 to 2 for the three
// fills. A larger n changes the editor menu frame alone.
void MenuUGCPiece::SetSodaFill(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kEditorMenuClip, n);
  if (n == 0)
    Rewind(*a, kSodaFillClip);
  else if (n == 1)
    Rewind(*a, kSodaFill2Clip);
  else if (n == 2)
    Rewind(*a, kSodaFill3Clip);
}

// The two frame clips get opposite values here, and ShowMeterFrame1 swaps them. Both restart the
// arrow light on each call, even when the frames already stand that way, and neither touches the
// meters' fill.
void MenuUGCPiece::ShowMeterFrames() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, KMeterFrame1Clip, 0);
  Set(*a, kMeterFrame2Clip, 1);
  RewindAndPlayOnce(*a, kArrowLightClip);
}

void MenuUGCPiece::ShowMeterFrame1() {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, KMeterFrame1Clip, 1);
  Set(*a, kMeterFrame2Clip, 0);
  RewindAndPlayOnce(*a, kArrowLightClip);
}

// The frame count is read from the clip on each call, so the meter follows the length of the
// loaded asset.
void MenuUGCPiece::SetMeter1(f32 fraction) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMeter1Clip, MeterFrame(a->GetClipFrameCount(kMeter1Clip), fraction));
}

void MenuUGCPiece::SetMeter2(f32 fraction) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMeter2Clip, MeterFrame(a->GetClipFrameCount(kMeter2Clip), fraction));
}
