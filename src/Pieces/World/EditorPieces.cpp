/*
 * Turns editor state into clip frames for six Flash-animated pieces: key hints, option columns,
 * palette tabs, two meters, a prompt and a numbered marker. Each Load binds its class's table of
 * clip names to static ids, and the setters then write frames through those ids. Where a column or
 * tab number chooses the clip, a table of id addresses maps one to the other and numbers outside
 * it are refused. Some setters restart an animation, so they either rewind on purpose or first
 * check that the frame really changes. The pieces share no state with one another.
 */
#include "Pieces/World/EditorPieces.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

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
// These clips get no static id; SetPadIcons finds them by name through kClipSet.named, so a name
// added here is switched along with the rest.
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
// Both ends are inclusive. Frames 26 to 29, 58 to 61 and 88 to 91 are the gaps, and a frame past
// 117 shows no key either.
constexpr HintRun kHintRuns[4] = {{0, 25}, {30, 57}, {62, 87}, {92, 117}};

// Turns the clip's current frame into the slot of the run that holds it: frame 40 lies in run 1
// and returns slots[1]. A gap, a missing animation and an unused slot all return 0, so callers
// can't tell them apart.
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

// At frame 70, in run 2, this gives 36, while the two-key hints below give 0 because their last
// two slots are unused.
u32 EditBoxPiece::GetRSAllDirKBSlot() const { return HintSlot(*this, kRSAllDirKBClip, {32, 30, 36, 34}); }
u32 EditBoxPiece::GetRSUpDownKBSlot() const { return HintSlot(*this, kRSUpDownKBClip, {34, 36, 0, 0}); }
u32 EditBoxPiece::GetRSLeftRightKBSlot() const { return HintSlot(*this, kRSLeftRightKBClip, {32, 30, 0, 0}); }

void EditBoxPiece::SetPadIcons(u32 controllerType) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // All the option clips take this one frame. Their ids are looked up again on each call since no
  // static holds them.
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
// Holds the addresses of the ids, not their values: at start-up the ids are still -1, and Load
// fills them in later.
struct OptionsColumn {
  i32* rise;
  i32* select;
};
// The row index is the column number. Columns 2 to 5 have separate rise clips but share
// kColorSelectClip, so SetSelection on one of them overwrites the frame set for another.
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

void EditorOptionsPiece::RiseColumn(u32 column) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Done before the range test, so a column past the table still moves the column clip but starts
  // no rise.
  anim->SetClipFrame(kColumnClip, column);
  if (column >= kColumnCount) return;
  // Rewinding first makes a rise that was cut short or has finished play from its start.
  RewindClip(*anim, *kOptionsColumns[column].rise);
  PlayClipOnce(*anim, *kOptionsColumns[column].rise);
}

void EditorOptionsPiece::SetSelection(u32 column, u32 value) {
  if (column < kColumnCount) SetPieceClipFrame(*this, *kOptionsColumns[column].select, value);
}

bool EditorOptionsPiece::IsRiseDone(u32 column) const {
  // A column outside the table never counts as done, so a caller must not wait for its rise to
  // end.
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
  // Frame 1 is the unselected pose that SetPull also uses, so a freshly loaded palette has no tab
  // selected.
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

// Touches one tab and leaves the others, so moving the selection from tab 2 to tab 4 takes
// SetPull(2, 0) and SetPull(4, 1). Tabs count from 0: tab 0 is kPull1Clip.
void EditorPalettePiece::SetPull(u32 tab, u8 selected) {
  static i32* const kPulls[kTabCount] = {&kPull1Clip, &kPull2Clip, &kPull3Clip, &kPull4Clip,
                                         &kPull5Clip, &kPull6Clip, &kPull7Clip};
  if (tab < kTabCount) SetPieceClipFrame(*this, *kPulls[tab], selected ? 0 : 1);
}

// EditorParamPiece
i32 EditorParamPiece::kMainClip = -1;
i32 EditorParamPiece::KMeterFrame1Clip = -1;
i32 EditorParamPiece::kMeterFrame2Clip = -1;
i32 EditorParamPiece::kMeter1Clip = -1;
i32 EditorParamPiece::kMeter2Clip = -1;

namespace {
// The strings are the clip names to look up, so the capital K of KMeterFrame1Clip has to stay in
// its string even if the member is renamed.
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
  // With 50 frames, 0.5 gives 25, and 0.999 gives 49 because the conversion drops the fraction. A
  // full meter gives 50, one past the last frame, 49.
  const f64 frame = f64(anim.GetClipFrameCount(clip)) * f64(fraction);
  // Written as a negation because comparisons with not-a-number are false; a plain frame <= 0
  // would let it through to the conversion.
  if (!(frame > 0)) return 0;
  // Converting a double outside the range of u32 is undefined in C++, so huge and infinite values
  // stop here.
  if (frame >= 4294967295.0) return 0xFFFFFFFFu;
  return u32(frame);
}
}  // namespace

void EditorParamPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

// Sets both frame clips in one call, to 0 and 1; ShowMeterFrame2At1 writes the reverse, so the
// pair is switched together and neither call leaves a half-changed state.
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

void EditorParamPiece::SetMeter1(f32 fraction) {
  // MeterFrame needs the clip's frame count, so the animation has to be there before a frame can
  // be computed.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMeter1Clip, MeterFrame(*anim, kMeter1Clip, fraction));
}

void EditorParamPiece::SetMeter2(f32 fraction) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMeter2Clip, MeterFrame(*anim, kMeter2Clip, fraction));
}

int EditorParamPiece::Draw() {
  // Built on the first draw and kept, since the placement doesn't depend on the piece.
  static const Matrix world = ScaledPlacement(2.0f, 2.0f, 0.0f, -0.1f);
  if (!LiveAnim(*this)) return 1;
  return BasePiece::Draw(world, g_ScreenCamera, false, -949900.0f, 0xFFFFFFFF, 0, 0);
}

// EditorPromptPiece
i32 EditorPromptPiece::kMainClip = -1;
i32 EditorPromptPiece::kPromptAnimClip = -1;
i32 EditorPromptPiece::kLTBumpClip = -1;
i32 EditorPromptPiece::kRTBumpClip = -1;

namespace {
const ClipSlot kEditorPromptPieceBound[] = {
    {"kMainClip", &EditorPromptPiece::kMainClip},
    {"kPromptAnimClip", &EditorPromptPiece::kPromptAnimClip},
    {"kLTBumpClip", &EditorPromptPiece::kLTBumpClip},
    {"kRTBumpClip", &EditorPromptPiece::kRTBumpClip},
};
// Like the edit box's option clips, these are listed by name alone and have no static id.
const char* const kEditorPromptPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace

const PieceClipSet EditorPromptPiece::kClipSet = {
    kEditorPromptPieceBound, std::size(kEditorPromptPieceBound), nullptr, 0,
    kEditorPromptPieceNamed, std::size(kEditorPromptPieceNamed)};

int EditorPromptPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void EditorPromptPiece::SetPrompt(u32 prompt) {
  FlashObject* anim = LiveAnim(*this);
  // A caller may pass the same prompt every frame: its animation then runs on, where a rewind each
  // time would hold it at its start. The test has to come before the main frame is changed, or it
  // would match every time.
  if (!anim || ClipShows(*anim, kMainClip, prompt)) return;
  anim->SetClipFrame(kMainClip, prompt);
  // Rewinds just the clip that goes with the prompt; a prompt of 3 or more changes the main frame
  // and nothing else.
  switch (prompt) {
    case 0:
      RewindClip(*anim, kRTBumpClip);
      break;
    case 1:
      RewindClip(*anim, kLTBumpClip);
      break;
    case 2:
      RewindClip(*anim, kPromptAnimClip);
      break;
    default:
      break;
  }
}

// PathTestPiece
i32 PathTestPiece::kNumberClip = -1;
i32 PathTestPiece::kFlagsClip = -1;

namespace {
const ClipSlot kPathTestPieceBound[] = {
    {"kNumberClip", &PathTestPiece::kNumberClip},
    {"kFlagsClip", &PathTestPiece::kFlagsClip},
};
}  // namespace

const PieceClipSet PathTestPiece::kClipSet = {
    kPathTestPieceBound, std::size(kPathTestPieceBound), nullptr, 0, nullptr, 0};

int PathTestPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Shows a number and a flag together. A flag with a single bit set, up to 16, gives the bit's
// position plus one: 4 is bit 2, so frame 3.
void PathTestPiece::SetMarker(u32 number, i32 flag) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kNumberClip, number);
  // Stays 0 for no flag and for combined bits such as 3, and is still written, so it replaces the
  // flag of an earlier call.
  u32 frame = 0;
  switch (flag) {
    case 1:
      frame = 1;
      break;
    case 2:
      frame = 2;
      break;
    case 4:
      frame = 3;
      break;
    case 8:
      frame = 4;
      break;
    case 16:
      frame = 5;
      break;
    default:
      break;
  }
  anim->SetClipFrame(kFlagsClip, frame);
}
