/*
 * Drives the Flash-animated game pieces from the dart to the exploding block by setting frames on
 * clips inside each piece's animation. Load resolves the clip names in a class's table and writes
 * the ids into class-wide statics, so it must succeed before the other methods have valid ids to
 * use. Those methods first ask LiveAnim for a usable animation and do nothing without one. In
 * several pieces the main clip's frame doubles as the state: it selects which sub-clip matters,
 * and Update or later calls read it back to decide what to do.
 */
#include "Pieces/PiecesDE.h"

#include <iterator>

#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceOps.h"

// DartPiece
i32 DartPiece::kMainClip = -1;
// Every id starts at -1 and is filled in by Load. The ids are static, so one load sets them for
// all pieces of the class, and those pieces must share one clip layout.
i32 DartPiece::kDartMissClip = -1;
i32 DartPiece::kDartFallClip = -1;
namespace {
// Pairs each clip name with the address of its id. Load writes through these addresses, so a new
// clip needs both a static and a row here, or its id stays -1.
const ClipSlot kDartPieceBound[] = {
    {"kMainClip", &DartPiece::kMainClip},
    {"kDartMissClip", &DartPiece::kDartMissClip},
    {"kDartFallClip", &DartPiece::kDartFallClip},
};
}  // namespace
// The last pair, named and namedCount, lists clips that are looked up by name without a stored id.
// It is empty here; EditBoxPiece fills it.
const PieceClipSet DartPiece::kClipSet = {kDartPieceBound, std::size(kDartPieceBound), nullptr, 0, nullptr, 0};

// Sets no starting frames of its own. Pieces that need a particular first look, such as DoorPiece
// and EditorPalettePiece, add that after the clips are bound.
int DartPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void DartPiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

// Main frame 3 goes with the miss clip and main frame 2 with the fall clip. The sub-clip is
// rewound as well, so a repeated call starts the miss over instead of showing where the last one
// stopped.
void DartPiece::ShowDartMiss() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 3);
    RewindClip(*anim, kDartMissClip);
  }
}

void DartPiece::ShowDartFall() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 2);
    RewindClip(*anim, kDartFallClip);
  }
}

bool DartPiece::IsDartFallDone() const { return PieceClipDone(*this, kDartFallClip, true); }
bool DartPiece::IsDartMissDone() const { return PieceClipDone(*this, kDartMissClip, true); }

// DecolorizerPiece
i32 DecolorizerPiece::kDecolorizerClip = -1;
namespace {
const ClipSlot kDecolorizerPieceBound[] = {
    {"kDecolorizerClip", &DecolorizerPiece::kDecolorizerClip},
};
}  // namespace
const PieceClipSet DecolorizerPiece::kClipSet = {
    kDecolorizerPieceBound, std::size(kDecolorizerPieceBound), nullptr, 0, nullptr, 0};

int DecolorizerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void DecolorizerPiece::SetDecolorizerFrameTo0() { SetPieceClipFrame(*this, kDecolorizerClip, 0); }

bool DecolorizerPiece::IsDecolorizerDone() const { return PieceClipDone(*this, kDecolorizerClip, false); }

// Both ends count: frames 26 and 54 are inside the sweep, 25 and 55 are not. Without an animation
// the answer is false.
bool DecolorizerPiece::IsInSweepFrames() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  const u32 frame = anim->GetClipFrame(kDecolorizerClip);
  return frame >= 26 && frame <= 54;
}

// Returns 1 without drawing when there is no live animation. The placement is a function-level
// static, built on the first call and shared by all pieces of this class, so it can't vary per
// piece.
int DecolorizerPiece::Draw() {
  static const Matrix world = ScaledPlacement(1.5f, 1.5f, 0.0f, 0.0f);
  if (!LiveAnim(*this)) return 1;
  return BasePiece::Draw(world, g_ScreenCamera, false, -850000.0f, 0xFFFFFFFF, 0, 0);
}

// DecorLampPiece
i32 DecorLampPiece::kLampLoopClip = -1;
i32 DecorLampPiece::kLightFlickerClip = -1;
namespace {
const ClipSlot kDecorLampPieceBound[] = {
    {"kLampLoopClip", &DecorLampPiece::kLampLoopClip},
    {"kLightFlickerClip", &DecorLampPiece::kLightFlickerClip},
};
}  // namespace
const PieceClipSet DecorLampPiece::kClipSet = {
    kDecorLampPieceBound, std::size(kDecorLampPieceBound), nullptr, 0, nullptr, 0};

int DecorLampPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Gives the lamp and its flicker the same frame number so the two stay in step; setting only one
// would let them drift apart.
void DecorLampPiece::ShowLightFlicker(u32 frame) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kLampLoopClip, frame);
    anim->SetClipFrame(kLightFlickerClip, frame);
  }
}

// DodgeballPiece
i32 DodgeballPiece::kMainClip = -1;
i32 DodgeballPiece::kBounceClip = -1;
i32 DodgeballPiece::kShrinkClip = -1;
namespace {
const ClipSlot kDodgeballPieceBound[] = {
    {"kMainClip", &DodgeballPiece::kMainClip},
    {"kBounceClip", &DodgeballPiece::kBounceClip},
    {"kShrinkClip", &DodgeballPiece::kShrinkClip},
};
}  // namespace
const PieceClipSet DodgeballPiece::kClipSet = {
    kDodgeballPieceBound, std::size(kDodgeballPieceBound), nullptr, 0, nullptr, 0};

int DodgeballPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Returns the ball to main frame 0 once a bounce has run out. The test comes before the base
// update, so it judges the bounce clip as it stood when the call began. Main frame 2 is left
// alone, so a shrinking ball is not reset here.
int DodgeballPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    if (ClipShows(*anim, kMainClip, 1) && ClipDone(*anim, kBounceClip)) anim->SetClipFrame(kMainClip, 0);
  }
  return BasePiece::Update(dt);
}

// Does nothing while the main clip is at 2, so a bounce can't interrupt or undo a shrink. A call
// during a bounce is accepted and starts that bounce over.
void DodgeballPiece::Bounce() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || ClipShows(*anim, kMainClip, 2)) return;
  RewindClip(*anim, kBounceClip);
  anim->SetClipFrame(kMainClip, 1);
}

// Main frame 2 also acts as a lock: from here on Bounce returns early and Update no longer resets
// the main clip.
void DodgeballPiece::ShowShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    RewindClip(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

// Jumps straight to the end of the shrink, whether or not ShowShrink ran first, and sets the same
// main frame, so Bounce is refused afterwards too.
void DodgeballPiece::FinishShrink() {
  if (FlashObject* anim = LiveAnim(*this)) {
    SetClipLast(*anim, kShrinkClip);
    anim->SetClipFrame(kMainClip, 2);
  }
}

// DoorPiece
i32 DoorPiece::kMainClip = -1;
// The main clip's frame is the door's state: 1 while opening, 2 while closing or closed.
// StartOpening, StartClosing and FinishClosing test it before acting, so changing these numbers
// means changing all three.
i32 DoorPiece::kDoorClose = -1;
i32 DoorPiece::kDoorOpeningClip = -1;
i32 DoorPiece::kIconListClip = -1;
i32 DoorPiece::kDoorFrameClip = -1;
i32 DoorPiece::kDoorPanelClip = -1;
i32 DoorPiece::kDoorPanel2Clip = -1;
i32 DoorPiece::kDoorPanel3Clip = -1;
i32 DoorPiece::kLockStatesClip = -1;
i32 DoorPiece::kGemStrawberryClip = -1;
namespace {
const ClipSlot kDoorPieceBound[] = {
    {"kMainClip", &DoorPiece::kMainClip},
    {"kDoorClose", &DoorPiece::kDoorClose},
    {"kDoorOpeningClip", &DoorPiece::kDoorOpeningClip},
    {"kIconListClip", &DoorPiece::kIconListClip},
    {"kDoorFrameClip", &DoorPiece::kDoorFrameClip},
    {"kDoorPanelClip", &DoorPiece::kDoorPanelClip},
    {"kDoorPanel2Clip", &DoorPiece::kDoorPanel2Clip},
    {"kDoorPanel3Clip", &DoorPiece::kDoorPanel3Clip},
    {"kLockStatesClip", &DoorPiece::kLockStatesClip},
    {"kGemStrawberryClip", &DoorPiece::kGemStrawberryClip},
};
}  // namespace
const PieceClipSet DoorPiece::kClipSet = {kDoorPieceBound, std::size(kDoorPieceBound), nullptr, 0, nullptr, 0};

// Leaves a freshly loaded door closed: main frame 2 with the closing clip on its last frame. This
// is the same pose ShowClosed sets.
int DoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 2);
  SetClipToLastFrame(anim, kDoorClose);
  return 0;
}

void DoorPiece::ShowClosed() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 2);
    SetClipLast(*anim, kDoorClose);
  }
}

// Ignored when the main clip is already at 1, so calling it repeatedly does not restart the
// opening. From any other main frame the opening begins at its start, even if the door was halfway
// through closing.
void DoorPiece::StartOpening() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || ClipShows(*anim, kMainClip, 1)) return;
  anim->SetClipFrame(kMainClip, 1);
  RewindClip(*anim, kDoorOpeningClip);
}

// Main frame 2 covers both a closing and a closed door, so this does nothing on a door that Load
// or ShowClosed has just set; otherwise a shut door would replay its closing.
void DoorPiece::StartClosing() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || ClipShows(*anim, kMainClip, 2)) return;
  anim->SetClipFrame(kMainClip, 2);
  RewindClip(*anim, kDoorClose);
}

void DoorPiece::SetMainFrameTo3() { SetPieceClipFrame(*this, kMainClip, 3); }

// Acts only from main frame 3, and skips the closing motion by going straight to its last frame. A
// door in any other state is left as it is.
void DoorPiece::FinishClosing() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 3)) return;
  anim->SetClipFrame(kMainClip, 2);
  SetClipLast(*anim, kDoorClose);
}

void DoorPiece::SetLockStatesFrameTo1() { SetPieceClipFrame(*this, kLockStatesClip, 1); }

// The gem clip is touched only for icon 0; for other icons it keeps its earlier frame and flag has
// no effect. Any nonzero flag gives gem frame 1.
void DoorPiece::ShowGemStrawberry(u32 icon, u8 flag) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kIconListClip, icon);
  if (icon == 0) anim->SetClipFrame(kGemStrawberryClip, flag ? 1 : 0);
}

void DoorPiece::SetMainFrameTo4() { SetPieceClipFrame(*this, kMainClip, 4); }

// The frame and the three panels are separate clips, so all four must get the same style or the
// door shows mixed parts.
void DoorPiece::SetDoorStyle(u32 style) {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kDoorFrameClip, style);
    anim->SetClipFrame(kDoorPanelClip, style);
    anim->SetClipFrame(kDoorPanel2Clip, style);
    anim->SetClipFrame(kDoorPanel3Clip, style);
  }
}

// EditBoxPiece
i32 EditBoxPiece::kFlashingX = -1;
i32 EditBoxPiece::kMainClip = -1;
i32 EditBoxPiece::kRSLeftRightKBClip = -1;
i32 EditBoxPiece::kRSAllDirKBClip = -1;
i32 EditBoxPiece::kRSUpDownKBClip = -1;
namespace {
const ClipSlot kEditBoxPieceBound[] = {
    {"kFlashingX", &EditBoxPiece::kFlashingX},
    {"kMainClip", &EditBoxPiece::kMainClip},
    {"kRSLeftRightKBClip", &EditBoxPiece::kRSLeftRightKBClip},
    {"kRSAllDirKBClip", &EditBoxPiece::kRSAllDirKBClip},
    {"kRSUpDownKBClip", &EditBoxPiece::kRSUpDownKBClip},
};
// These clips have no stored ids. SetPadIcons looks them up by name on each call.
const char* const kEditBoxPieceNamed[] = {"kRSLeftRightOptionsClip", "kRSAllDirOptionsClip", "kRSUpDownOptionsClip"};
}  // namespace
const PieceClipSet EditBoxPiece::kClipSet = {kEditBoxPieceBound, std::size(kEditBoxPieceBound), nullptr, 0,
                                             kEditBoxPieceNamed, std::size(kEditBoxPieceNamed)};

int EditBoxPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The keyboard hints cycle through up to four keys, each shown for a run of frames with a short gap
// between runs; a slot of 0 shows no key.
struct HintRun {
  u32 first, last;
};
// Both ends of a run are included. The gaps are frames 26 to 29, 58 to 61 and 88 to 91; there, and
// past 117, no key is shown.
constexpr HintRun kHintRuns[4] = {{0, 25}, {30, 57}, {62, 87}, {92, 117}};

// Turns the hint clip's current frame into the slot value for the run that contains it. For the
// all-directions hint, frame 40 lies in the second run, 30 to 57, and gives 30; frame 60 lies in a
// gap and gives 0. A missing animation also gives 0, so callers can't tell it from a gap.
u32 HintSlot(const BasePiece& piece, i32 clip, const u32 (&slots)[4]) {
  FlashObject* anim = LiveAnim(piece);
  if (!anim) return 0;
  const u32 frame = anim->GetClipFrame(clip);
  for (u32 i = 0; i < 4; ++i)
    if (frame >= kHintRuns[i].first && frame <= kHintRuns[i].last) return slots[i];
  return 0;
}
}  // namespace

void EditBoxPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

u32 EditBoxPiece::GetRSAllDirKBSlot() const { return HintSlot(*this, kRSAllDirKBClip, {32, 30, 36, 34}); }
// Only the first two runs carry keys. At frame 70, in the third run, the answer is 0, just as in a
// gap.
u32 EditBoxPiece::GetRSUpDownKBSlot() const { return HintSlot(*this, kRSUpDownKBClip, {34, 36, 0, 0}); }
u32 EditBoxPiece::GetRSLeftRightKBSlot() const { return HintSlot(*this, kRSLeftRightKBClip, {32, 30, 0, 0}); }

// One controller type gives one icon frame, which is applied to every clip in the named list. A
// clip added to that list is picked up here without further changes.
void EditBoxPiece::SetPadIcons(u32 controllerType) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const u32 frame = PadIconFrame(controllerType);
  for (u32 i = 0; i < kClipSet.namedCount; ++i) anim->SetClipFrame(anim->FindClip(kClipSet.named[i]), frame);
}

// EditorOptionsPiece
i32 EditorOptionsPiece::kColumnClip = -1;
i32 EditorOptionsPiece::kRiseMirrorClip = -1;
i32 EditorOptionsPiece::kBlockTypeClip = -1;
i32 EditorOptionsPiece::kColorRiseClip = -1;
i32 EditorOptionsPiece::kColorRise2Clip = -1;
i32 EditorOptionsPiece::kColorRise3Clip = -1;
i32 EditorOptionsPiece::kColorRise4Clip = -1;
i32 EditorOptionsPiece::kSkyColorRiseClip = -1;
i32 EditorOptionsPiece::kSkyTypeClip = -1;
i32 EditorOptionsPiece::kModeRiseClip = -1;
i32 EditorOptionsPiece::kMirrorSelectClip = -1;
i32 EditorOptionsPiece::kTypeClip = -1;
i32 EditorOptionsPiece::kColorSelectClip = -1;
i32 EditorOptionsPiece::kSkyColorClip = -1;
i32 EditorOptionsPiece::kModeSelectClip = -1;
i32 EditorOptionsPiece::kSkyTypeSelectClip = -1;
i32 EditorOptionsPiece::kTimeRiseClip = -1;
i32 EditorOptionsPiece::kTimeSliderClip = -1;
namespace {
const ClipSlot kEditorOptionsPieceBound[] = {
    {"kColumnClip", &EditorOptionsPiece::kColumnClip},
    {"kRiseMirrorClip", &EditorOptionsPiece::kRiseMirrorClip},
    {"kBlockTypeClip", &EditorOptionsPiece::kBlockTypeClip},
    {"kColorRiseClip", &EditorOptionsPiece::kColorRiseClip},
    {"kColorRise2Clip", &EditorOptionsPiece::kColorRise2Clip},
    {"kColorRise3Clip", &EditorOptionsPiece::kColorRise3Clip},
    {"kColorRise4Clip", &EditorOptionsPiece::kColorRise4Clip},
    {"kSkyColorRiseClip", &EditorOptionsPiece::kSkyColorRiseClip},
    {"kSkyTypeClip", &EditorOptionsPiece::kSkyTypeClip},
    {"kModeRiseClip", &EditorOptionsPiece::kModeRiseClip},
    {"kMirrorSelectClip", &EditorOptionsPiece::kMirrorSelectClip},
    {"kTypeClip", &EditorOptionsPiece::kTypeClip},
    {"kColorSelectClip", &EditorOptionsPiece::kColorSelectClip},
    {"kSkyColorClip", &EditorOptionsPiece::kSkyColorClip},
    {"kModeSelectClip", &EditorOptionsPiece::kModeSelectClip},
    {"kSkyTypeSelectClip", &EditorOptionsPiece::kSkyTypeSelectClip},
    {"kTimeRiseClip", &EditorOptionsPiece::kTimeRiseClip},
    {"kTimeSliderClip", &EditorOptionsPiece::kTimeSliderClip},
};
}  // namespace
const PieceClipSet EditorOptionsPiece::kClipSet = {
    kEditorOptionsPieceBound, std::size(kEditorOptionsPieceBound), nullptr, 0, nullptr, 0};

int EditorOptionsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// Links a column to the clip that raises it and the clip that shows its chosen value. Pointers to
// the ids are kept, not the ids themselves, because the ids are still -1 when this table is set up
// and change at Load.
struct OptionsColumn {
  i32* rise;
  i32* select;
};
// The row index is the column number. Rows 2 to 5 have their own rise clips but share
// kColorSelectClip, so a selection set for one of them shows for all four. If kColumnCount grows
// without a new row here, the extra entries hold null pointers that the methods below would
// dereference.
const OptionsColumn kOptionsColumns[EditorOptionsPiece::kColumnCount] = {
    {&EditorOptionsPiece::kRiseMirrorClip, &EditorOptionsPiece::kMirrorSelectClip},
    {&EditorOptionsPiece::kBlockTypeClip, &EditorOptionsPiece::kTypeClip},
    {&EditorOptionsPiece::kColorRiseClip, &EditorOptionsPiece::kColorSelectClip},
    {&EditorOptionsPiece::kColorRise2Clip, &EditorOptionsPiece::kColorSelectClip},
    {&EditorOptionsPiece::kColorRise3Clip, &EditorOptionsPiece::kColorSelectClip},
    {&EditorOptionsPiece::kColorRise4Clip, &EditorOptionsPiece::kColorSelectClip},
    {&EditorOptionsPiece::kSkyColorRiseClip, &EditorOptionsPiece::kSkyColorClip},
    {&EditorOptionsPiece::kSkyTypeClip, &EditorOptionsPiece::kSkyTypeSelectClip},
    {&EditorOptionsPiece::kModeRiseClip, &EditorOptionsPiece::kModeSelectClip},
    {&EditorOptionsPiece::kTimeRiseClip, &EditorOptionsPiece::kTimeSliderClip},
};
}  // namespace

// The column clip is set before the range check, so a number of kColumnCount or more still changes
// that clip but raises nothing. That check must stay ahead of the table lookup.
void EditorOptionsPiece::RiseColumn(u32 column) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kColumnClip, column);
  if (column >= kColumnCount) return;
  // Rewind before playing: the play continues from the current frame, so a column raised earlier
  // would otherwise not start from the bottom.
  RewindClip(*anim, *kOptionsColumns[column].rise);
  PlayClipOnce(*anim, *kOptionsColumns[column].rise);
}

// Out-of-range columns are ignored. Column 3, for example, sets kColorSelectClip, which also
// changes what columns 2, 4 and 5 show.
void EditorOptionsPiece::SetSelection(u32 column, u32 value) {
  if (column < kColumnCount) SetPieceClipFrame(*this, *kOptionsColumns[column].select, value);
}

// An out-of-range column is never done, so code that waits on this answer must pass a valid
// column.
bool EditorOptionsPiece::IsRiseDone(u32 column) const {
  if (column >= kColumnCount) return false;
  return PieceClipDone(*this, *kOptionsColumns[column].rise, false);
}

// EditorPalettePiece
i32 EditorPalettePiece::kPull1Clip = -1;
i32 EditorPalettePiece::kPull2Clip = -1;
i32 EditorPalettePiece::kPull3Clip = -1;
i32 EditorPalettePiece::kPull4Clip = -1;
i32 EditorPalettePiece::kPull5Clip = -1;
i32 EditorPalettePiece::kPull6Clip = -1;
i32 EditorPalettePiece::kPull7Clip = -1;
namespace {
const ClipSlot kEditorPalettePieceBound[] = {
    {"kPull1Clip", &EditorPalettePiece::kPull1Clip}, {"kPull2Clip", &EditorPalettePiece::kPull2Clip},
    {"kPull3Clip", &EditorPalettePiece::kPull3Clip}, {"kPull4Clip", &EditorPalettePiece::kPull4Clip},
    {"kPull5Clip", &EditorPalettePiece::kPull5Clip}, {"kPull6Clip", &EditorPalettePiece::kPull6Clip},
    {"kPull7Clip", &EditorPalettePiece::kPull7Clip},
};
}  // namespace
const PieceClipSet EditorPalettePiece::kClipSet = {
    kEditorPalettePieceBound, std::size(kEditorPalettePieceBound), nullptr, 0, nullptr, 0};

int EditorPalettePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  // All tabs start at frame 1, the unselected look, so no tab appears chosen until SetPull is
  // called.
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kPull1Clip, 1);
  anim->SetClipFrame(kPull2Clip, 1);
  anim->SetClipFrame(kPull3Clip, 1);
  anim->SetClipFrame(kPull4Clip, 1);
  anim->SetClipFrame(kPull5Clip, 1);
  anim->SetClipFrame(kPull6Clip, 1);
  anim->SetClipFrame(kPull7Clip, 1);
  return 0;
}

// Changes only the given tab; frame 0 is selected and 1 is not. Selecting a new tab does not
// release the old one, so the caller must clear it with a second call. Tabs outside the range are
// ignored.
void EditorPalettePiece::SetPull(u32 tab, u8 selected) {
  static i32* const kPulls[kTabCount] = {&kPull1Clip, &kPull2Clip, &kPull3Clip, &kPull4Clip,
                                         &kPull5Clip, &kPull6Clip, &kPull7Clip};
  if (tab < kTabCount) SetPieceClipFrame(*this, *kPulls[tab], selected ? 0 : 1);
}

// EditorParamPiece
i32 EditorParamPiece::kMainClip = -1;
// The capital K is part of the name in the binding table as well, so a rename of the static must
// not carry over into the string by accident.
i32 EditorParamPiece::KMeterFrame1Clip = -1;
i32 EditorParamPiece::kMeterFrame2Clip = -1;
i32 EditorParamPiece::kMeter1Clip = -1;
i32 EditorParamPiece::kMeter2Clip = -1;
namespace {
const ClipSlot kEditorParamPieceBound[] = {
    {"kMainClip", &EditorParamPiece::kMainClip},
    {"KMeterFrame1Clip", &EditorParamPiece::KMeterFrame1Clip},
    {"kMeterFrame2Clip", &EditorParamPiece::kMeterFrame2Clip},
    {"kMeter1Clip", &EditorParamPiece::kMeter1Clip},
    {"kMeter2Clip", &EditorParamPiece::kMeter2Clip},
};
}  // namespace
const PieceClipSet EditorParamPiece::kClipSet = {
    kEditorParamPieceBound, std::size(kEditorParamPieceBound), nullptr, 0, nullptr, 0};

int EditorParamPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The frame a meter shows at a fraction of its length; below 0 and not-a-number show frame 0, and a
// frame past the end is left for the clip to hold at its last.
u32 MeterFrame(const FlashObject& anim, i32 clip, f32 fraction) {
  // Works in f64 so that large frame counts stay exact, and the cast below drops the fraction.
  // With 101 frames, 0.5 gives 50.5 and so frame 50; 1.0 gives 101, one past the last frame.
  const f64 frame = f64(anim.GetClipFrameCount(clip)) * f64(fraction);
  // Written as a negated comparison because every comparison with not-a-number is false; a plain
  // "frame <= 0" would let it through to the cast.
  if (!(frame > 0)) return 0;
  // Converting a floating value too large for u32 is undefined behaviour, so such values, infinity
  // included, are capped before the cast.
  if (frame >= 4294967295.0) return 0xFFFFFFFFu;
  return u32(frame);
}
}  // namespace

void EditorParamPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// The two meter frames take opposite values: here the first clip is at 0 and the second at 1.
// ShowMeterFrame2At1 swaps them.
void EditorParamPiece::ShowMeterFrame2At0() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(KMeterFrame1Clip, 0);
    anim->SetClipFrame(kMeterFrame2Clip, 1);
  }
}

void EditorParamPiece::ShowMeterFrame2At1() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(KMeterFrame1Clip, 1);
    anim->SetClipFrame(kMeterFrame2Clip, 0);
  }
}

// The frame is worked out from this clip's own length, so the two meters may differ in frame count
// and still show the same fraction.
void EditorParamPiece::SetMeter1(f32 fraction) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMeter1Clip, MeterFrame(*anim, kMeter1Clip, fraction));
}

void EditorParamPiece::SetMeter2(f32 fraction) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMeter2Clip, MeterFrame(*anim, kMeter2Clip, fraction));
}

// Returns 1 and draws nothing without a live animation. As in DecolorizerPiece, the placement is
// built once and shared by the class.
int EditorParamPiece::Draw() {
  static const Matrix world = ScaledPlacement(2.0f, 2.0f, 0.0f, -0.1f);
  if (!LiveAnim(*this)) return 1;
  return BasePiece::Draw(world, g_ScreenCamera, false, -949900.0f, 0xFFFFFFFF, 0, 0);
}

// EndPiece
i32 EndPiece::kExitStatusClip = -1;
namespace {
const ClipSlot kEndPieceBound[] = {
    {"kExitStatusClip", &EndPiece::kExitStatusClip},
};
}  // namespace
const PieceClipSet EndPiece::kClipSet = {kEndPieceBound, std::size(kEndPieceBound), nullptr, 0, nullptr, 0};

int EndPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void EndPiece::SetExitStatusFrame(u32 frame) { SetPieceClipFrame(*this, kExitStatusClip, frame); }

// ExplodingBlockPiece
i32 ExplodingBlockPiece::kMainClip = -1;
i32 ExplodingBlockPiece::kExplodingClip = -1;
i32 ExplodingBlockPiece::kGrowClip = -1;
namespace {
const ClipSlot kExplodingBlockPieceBound[] = {
    {"kMainClip", &ExplodingBlockPiece::kMainClip},
    {"kExplodingClip", &ExplodingBlockPiece::kExplodingClip},
    {"kGrowClip", &ExplodingBlockPiece::kGrowClip},
};
}  // namespace
const PieceClipSet ExplodingBlockPiece::kClipSet = {
    kExplodingBlockPieceBound, std::size(kExplodingBlockPieceBound), nullptr, 0, nullptr, 0};

int ExplodingBlockPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Main frame 0 goes with the explosion and 2 with the growth. The clip is rewound and then played
// once, so calling this again during an explosion starts it over.
void ExplodingBlockPiece::StartExploding() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 0);
    RewindClip(*anim, kExplodingClip);
    PlayClipOnce(*anim, kExplodingClip);
  }
}

// Follows the same order as StartExploding. It does not check whether an explosion is running; it
// simply switches the main clip to the growth.
void ExplodingBlockPiece::StartGrow() {
  if (FlashObject* anim = LiveAnim(*this)) {
    anim->SetClipFrame(kMainClip, 2);
    RewindClip(*anim, kGrowClip);
    PlayClipOnce(*anim, kGrowClip);
  }
}
