/*
 * Loads the lobby, playlist, searching, slider and UGC menu pieces and turns menu choices into
 * clip frames. Load binds the static ids of a class from its name table; the setters then fetch
 * the animation with Anim, do nothing if it is null, and set, rewind or play clips by id. In the
 * playlist and UGC pieces a main clip selects the visible part and a nested clip works inside it,
 * so the main clip is set first and the nested one rewound. The slider pieces share one matrix,
 * which is repositioned for each draw.
 */
#include "Pieces/MenuLobbyPieces.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Nodes/GameNodes/CameraNode.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

// MenuMultiplayerLobbyPiece
i32 MenuMultiplayerLobbyPiece::kL3Slot = -1;
// Each of the four panels has three ids: a Slot clip whose frame is the panel's state, and an Up
// and a Down clip for its movement. AnimateSlot uses the three together.
i32 MenuMultiplayerLobbyPiece::kL4Slot = -1;
i32 MenuMultiplayerLobbyPiece::kR1Slot = -1;
i32 MenuMultiplayerLobbyPiece::kR2Slot = -1;
i32 MenuMultiplayerLobbyPiece::kL3UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kL4UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kR1UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kR2UpClip = -1;
i32 MenuMultiplayerLobbyPiece::kL3DownClip = -1;
i32 MenuMultiplayerLobbyPiece::kL4DownClip = -1;
i32 MenuMultiplayerLobbyPiece::kR1DownClip = -1;
i32 MenuMultiplayerLobbyPiece::kR2DownClip = -1;
namespace {
// Two rows share a line here, with the L ids before the R ids. This order is independent of the
// panel numbers, which kLobbyPanels sets.
const ClipSlot kMenuMultiplayerLobbyPieceBound[] = {
    {"kL3Slot", &MenuMultiplayerLobbyPiece::kL3Slot},         {"kL4Slot", &MenuMultiplayerLobbyPiece::kL4Slot},
    {"kR1Slot", &MenuMultiplayerLobbyPiece::kR1Slot},         {"kR2Slot", &MenuMultiplayerLobbyPiece::kR2Slot},
    {"kL3UpClip", &MenuMultiplayerLobbyPiece::kL3UpClip},     {"kL4UpClip", &MenuMultiplayerLobbyPiece::kL4UpClip},
    {"kR1UpClip", &MenuMultiplayerLobbyPiece::kR1UpClip},     {"kR2UpClip", &MenuMultiplayerLobbyPiece::kR2UpClip},
    {"kL3DownClip", &MenuMultiplayerLobbyPiece::kL3DownClip}, {"kL4DownClip", &MenuMultiplayerLobbyPiece::kL4DownClip},
    {"kR1DownClip", &MenuMultiplayerLobbyPiece::kR1DownClip}, {"kR2DownClip", &MenuMultiplayerLobbyPiece::kR2DownClip},
};
}  // namespace
// Counts rows and not source lines: six lines of two make 12.
const PieceClipSet MenuMultiplayerLobbyPiece::kClipSet = {
    kMenuMultiplayerLobbyPieceBound, std::size(kMenuMultiplayerLobbyPieceBound), nullptr, 0, nullptr, 0};

int MenuMultiplayerLobbyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuMultiplayerLobbyFGPiece
i32 MenuMultiplayerLobbyFGPiece::kMainClip = -1;
i32 MenuMultiplayerLobbyFGPiece::k4SelectClip = -1;
namespace {
const ClipSlot kMenuMultiplayerLobbyFGPieceBound[] = {
    {"kMainClip", &MenuMultiplayerLobbyFGPiece::kMainClip},
    {"k4SelectClip", &MenuMultiplayerLobbyFGPiece::k4SelectClip},
};
}  // namespace
const PieceClipSet MenuMultiplayerLobbyFGPiece::kClipSet = {
    kMenuMultiplayerLobbyFGPieceBound, std::size(kMenuMultiplayerLobbyFGPieceBound), nullptr, 0, nullptr, 0};

// Unlike the other loads in this file, this one also sets a starting frame.
int MenuMultiplayerLobbyFGPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  // Must come after the failure return: kMainClip is -1 until the load has bound it, and only a
  // successful load gives an animation to set it on.
  anim->SetClipFrame(kMainClip, 1);
  return 0;
}

// MenuPlaylistPiece
i32 MenuPlaylistPiece::kNameTagClip = -1;
// kPlaylistChoice and kNameTagClip are set as a pair by SetChoice and SetPlaylistChoice, so a
// change to one usually needs a look at the other.
i32 MenuPlaylistPiece::kPlaylistChoice = -1;
i32 MenuPlaylistPiece::kMainClip = -1;
i32 MenuPlaylistPiece::kPlayListShort = -1;
i32 MenuPlaylistPiece::kLeaderboard1Clip = -1;
i32 MenuPlaylistPiece::kLeaderboard2Clip = -1;
namespace {
const ClipSlot kMenuPlaylistPieceBound[] = {
    {"kNameTagClip", &MenuPlaylistPiece::kNameTagClip},
    {"kPlaylistChoice", &MenuPlaylistPiece::kPlaylistChoice},
    {"kMainClip", &MenuPlaylistPiece::kMainClip},
    {"kPlayListShort", &MenuPlaylistPiece::kPlayListShort},
    {"kLeaderboard1Clip", &MenuPlaylistPiece::kLeaderboard1Clip},
    {"kLeaderboard2Clip", &MenuPlaylistPiece::kLeaderboard2Clip},
};
}  // namespace
const PieceClipSet MenuPlaylistPiece::kClipSet = {
    kMenuPlaylistPieceBound, std::size(kMenuPlaylistPieceBound), nullptr, 0, nullptr, 0};

int MenuPlaylistPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuSearchingPiece
i32 MenuSearchingPiece::kMainClip = -1;
namespace {
// A table is used even for a single clip, so that this piece loads through the same LoadPieceClips
// path as the rest.
const ClipSlot kMenuSearchingPieceBound[] = {
    {"kMainClip", &MenuSearchingPiece::kMainClip},
};
}  // namespace
const PieceClipSet MenuSearchingPiece::kClipSet = {
    kMenuSearchingPieceBound, std::size(kMenuSearchingPieceBound), nullptr, 0, nullptr, 0};

int MenuSearchingPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuSliderPiece
i32 MenuSliderPiece::kBallOnOffClip = -1;
// The ball's place along the track is a frame of this clip, not a drawing offset; BallFrame
// computes the frame.
i32 MenuSliderPiece::kBallSliderClip = -1;
i32 MenuSliderPiece::kSliderFrameClip = -1;
namespace {
const ClipSlot kMenuSliderPieceBound[] = {
    {"kBallOnOffClip", &MenuSliderPiece::kBallOnOffClip},
    {"kBallSliderClip", &MenuSliderPiece::kBallSliderClip},
    {"kSliderFrameClip", &MenuSliderPiece::kSliderFrameClip},
};
}  // namespace
const PieceClipSet MenuSliderPiece::kClipSet = {
    kMenuSliderPieceBound, std::size(kMenuSliderPieceBound), nullptr, 0, nullptr, 0};

int MenuSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ColorSliderPiece
i32 ColorSliderPiece::kWindowOnOffClip = -1;
// Has the same name as an id of MenuSliderPiece but is a separate variable, bound by this class's
// own Load.
i32 ColorSliderPiece::kSliderFrameClip = -1;
i32 ColorSliderPiece::kMainClip = -1;
namespace {
const ClipSlot kColorSliderPieceBound[] = {
    {"kWindowOnOffClip", &ColorSliderPiece::kWindowOnOffClip},
    {"kSliderFrameClip", &ColorSliderPiece::kSliderFrameClip},
    {"kMainClip", &ColorSliderPiece::kMainClip},
};
}  // namespace
const PieceClipSet ColorSliderPiece::kClipSet = {
    kColorSliderPieceBound, std::size(kColorSliderPieceBound), nullptr, 0, nullptr, 0};

int ColorSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TextSliderPiece
i32 TextSliderPiece::kMainClip = -1;
namespace {
const ClipSlot kTextSliderPieceBound[] = {
    {"kMainClip", &TextSliderPiece::kMainClip},
};
}  // namespace
const PieceClipSet TextSliderPiece::kClipSet = {
    kTextSliderPieceBound, std::size(kTextSliderPieceBound), nullptr, 0, nullptr, 0};

int TextSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuUGCPiece
i32 MenuUGCPiece::kMainClip = -1;
// kMainClip holds the state given to SetState. The rise and drop clips below it belong to single
// states: 1 and 2 for the menu, 4 and 5 for the editor.
i32 MenuUGCPiece::kUgcMenuClip = -1;
i32 MenuUGCPiece::kMenuRiseClip = -1;
i32 MenuUGCPiece::kMenuDropClip = -1;
i32 MenuUGCPiece::kUGCFeedListClip = -1;
i32 MenuUGCPiece::kDataTypeClip = -1;
i32 MenuUGCPiece::kLayoutClip = -1;
i32 MenuUGCPiece::kEditorMenuClip = -1;
// The capital K appears in the table's string too. That string is the name looked up in the asset,
// so it must not be tidied on its own.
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

// Binds the menu, editor, feed and meter clips in one go, so SetState can move between their
// states without loading again.
int MenuUGCPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ---- Operations ----

namespace {
using namespace menuclip;

constexpr u32 kWhite = 0xFFFFFFFF;

// A helper function is needed because the matrix has a shift as well as a scale: row 3 holds the
// translation, here -0.1 in y.
Matrix PlaylistMatrix() {
  Matrix m = Scaling(2.25f, 1.48f);
  m.m[3][1] = -0.1f;
  return m;
}
// This matrix and the two below are built once at namespace scope and reused by each draw.
// Initialisers in other sources should not count on them being ready.
const Matrix kPlaylistMatrix = PlaylistMatrix();
const Matrix kSearchingMatrix = Scaling(3, 3);
const Matrix kUGCMatrix = Scaling(2, 2);
constexpr f32 kUGCDepth = -945000;
// Every slider draw moves it to its place.
Matrix s_SliderMatrix = Scaling(2, 2);

// Only the x and y of the shared matrix change; the scale of 2 stays. Both are written on each
// call, so nothing is left over from the slider drawn before.
int DrawSlider(BasePiece& piece, f32 x, f32 y, CameraNode* view, f32 depth) {
  s_SliderMatrix.m[3][0] = x;
  s_SliderMatrix.m[3][1] = y;
  return piece.Draw(s_SliderMatrix, view, false, depth, kWhite, 0, 0);
}

// A meter's frame for a fraction of its frame count, truncated toward zero; nothing below 0.
u32 MeterFrame(u32 frameCount, f32 fraction) {
  // The product is taken in f64, which holds any u32 count exactly. For 40 frames and a fraction
  // of 0.33 it is about 13.2, which gives frame 13.
  const f64 frame = f64(frameCount) * f64(fraction);
  // Written as a negated test so that a NaN fraction also gives 0. A plain frame <= 0 would let
  // NaN through to the cast, where the result is undefined.
  if (!(frame > 0)) return 0;
  if (frame >= f64(frameCount)) return frameCount;
  return u32(frame);
}

// Keeps pointers to the ids, not copies, because this table is built while the ids are still -1.
// Reading through the pointer at call time gives the bound value.
struct LobbyPanel {
  const i32* state;
  const i32* up;
  const i32* down;
};
using LP = MenuMultiplayerLobbyPiece;
// The index is the panel number of AnimateSlot: 0 is L4, 1 is L3, 2 is R1 and 3 is R2. L4 comes
// before L3 here, whereas SetSlots lists L3 first, so columns can't be copied from one to the
// other.
const LobbyPanel kLobbyPanels[4] = {
    {&LP::kL4Slot, &LP::kL4UpClip, &LP::kL4DownClip},
    {&LP::kL3Slot, &LP::kL3UpClip, &LP::kL3DownClip},
    {&LP::kR1Slot, &LP::kR1UpClip, &LP::kR1DownClip},
    {&LP::kR2Slot, &LP::kR2UpClip, &LP::kR2DownClip},
};
}  // namespace

// MenuMultiplayerLobbyPiece

void MenuMultiplayerLobbyPiece::SetSlots(u32 layout) {
  // A layout above 2 changes nothing. The columns of kLayouts are L3, L4, R1, R2: layout 0 gives
  // 0, 0, 2, 3, layout 1 gives 2, 0, 0, 2, and layout 2 puts all four back to 0, the state from
  // which AnimateSlot can raise them.
  FlashObject* a = Anim(*this);
  if (!a || layout > 2) return;
  static const u32 kLayouts[3][4] = {{0, 0, 2, 3}, {2, 0, 0, 2}, {0, 0, 0, 0}};
  Set(*a, kL3Slot, kLayouts[layout][0]);
  Set(*a, kL4Slot, kLayouts[layout][1]);
  Set(*a, kR1Slot, kLayouts[layout][2]);
  Set(*a, kR2Slot, kLayouts[layout][3]);
}

// One step of a small state machine, where state 0 uses the up clip and state 1 the down clip. A
// reversal waits for the running movement to finish, so the caller repeats the call until it takes
// effect. States 2 and 3, which SetSlots can set, are left alone.
void MenuMultiplayerLobbyPiece::AnimateSlot(i32 panel, u8 up, u32) {
  FlashObject* a = Anim(*this);
  if (!a || panel < 0 || panel > 3) return;
  const LobbyPanel& p = kLobbyPanels[panel];
  const u32 state = a->GetClipFrame(*p.state);
  if (!up) {
    // A panel goes down only after its up clip has finished; a call made earlier is ignored and
    // must be repeated.
    if (state == 0 && Done(*a, *p.up)) {
      Set(*a, *p.state, 1);
      RewindAndPlayOnce(*a, *p.down);
    }
  } else if (state == 0) {
    PlayOnce(*a, *p.up);
  } else if (state == 1 && Done(*a, *p.down)) {
    // This call only returns the panel to state 0 with the up clip at its start. The next call
    // with up set finds state 0 and plays it, so raising a lowered panel takes two calls.
    Set(*a, *p.state, 0);
    Rewind(*a, *p.up);
  }
}

// MenuMultiplayerLobbyFGPiece

void MenuMultiplayerLobbyFGPiece::Set4SelectFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, k4SelectClip, n);
}

// MenuPlaylistPiece

int MenuPlaylistPiece::Draw(f32 depth) {
  // The BasePiece qualifier selects the full drawing method rather than the one-argument Draw
  // defined here.
  return BasePiece::Draw(kPlaylistMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}

// Choices 0 and 1 share one setting of the name tag and the playlist clip, and choice 2 has its
// own. Choices 3, 6 and 7 rewind the list they reveal, so it doesn't reopen at an old entry. Other
// values only change the main clip.
void MenuPlaylistPiece::SetChoice(u32 choice) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, choice);
  switch (choice) {
    case 0:
    case 1:
      Set(*a, kNameTagClip, 2);
      Set(*a, kPlaylistChoice, 1);
      break;
    case 2:
      Set(*a, kNameTagClip, 1);
      Set(*a, kPlaylistChoice, 0);
      break;
    case 3: Rewind(*a, kPlayListShort); break;
    case 6: Rewind(*a, kLeaderboard1Clip); break;
    case 7: Rewind(*a, kLeaderboard2Clip); break;
    default: break;
  }
}

void MenuPlaylistPiece::SetShortList(u32 n) {
  FlashObject* a = Anim(*this);
  // The short list takes a frame only while the main clip shows 3, so SetChoice(3) has to come
  // first. The reverse order would lose n twice over: this test rejects it, and SetChoice then
  // rewinds the list.
  if (a && Shows(*a, kMainClip, 3)) Set(*a, kPlayListShort, n);
}

void MenuPlaylistPiece::SetPlaylistChoiceFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kPlaylistChoice, n);
}

// Moves the name tag along with the choice: 0 gives tag frame 1, anything else tag frame 0.
// SetPlaylistChoiceFrame sets the same clip but leaves the tag as it was.
void MenuPlaylistPiece::SetPlaylistChoice(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kPlaylistChoice, n);
  Set(*a, kNameTagClip, n == 0 ? 1 : 0);
}

void MenuPlaylistPiece::SetLeaderboard1Frame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kLeaderboard1Clip, n);
}

void MenuPlaylistPiece::SetLeaderboard2Frame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kLeaderboard2Clip, n);
}

// MenuSearchingPiece

void MenuSearchingPiece::SetMainFrame(u32 n) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, n);
}

int MenuSearchingPiece::Draw(f32 depth) {
  return BasePiece::Draw(kSearchingMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}

// MenuSliderPiece

void MenuSliderPiece::SetActive(u8 on) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // The frames run opposite to the flag: 0 is the active look and 1 the inactive one.
  Set(*a, kBallOnOffClip, on ? 0 : 1);
  Set(*a, kSliderFrameClip, on ? 0 : 1);
}

u32 MenuSliderPiece::BallFrame(u32 value, u32 min, u32 max, u32 frameCount) {
  // An empty (or inverted) range has no place to show but the start; a value outside the range
  // sits at its nearer end instead of wrapping around.
  if (frameCount < 2 || max <= min) return 0;
  if (value < min) value = min;
  if (value > max) value = max;
  // The largest value lands on the last frame, frameCount - 1. For 7 in 0 to 10 with 21 frames
  // this is 7 * 20 / 10 = 14. The product is formed in 64 bits because two large u32 factors would
  // overflow before the division.
  return u32(u64(value - min) * (frameCount - 1) / (max - min));
}

void MenuSliderPiece::SetValue(u32 value, u32 min, u32 max) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  const u32 frames = a->GetClipFrameCount(kBallSliderClip);
  // A clip with a single frame has nowhere to move, so it is left alone.
  if (frames != 1) Set(*a, kBallSliderClip, BallFrame(value, min, max, frames));
  // Keeps the value as given, not limited to min and max, so DrawValue can print a number beyond
  // the end where the ball stops. Without an animation the early return skips this and the old
  // number remains.
  m_Value = value;
}

int MenuSliderPiece::DrawValue(f32 x, f32 y, CameraNode* view, f32 depth) {
  DrawSlider(*this, x, y, view, depth);
  char16_t number[16];
  // Limits only the printed number; m_Value itself is unchanged.
  const u32 shown = m_Value > kMaxShownValue ? kMaxShownValue : m_Value;
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%u", shown);
  u32 i = 0;
  // snprintf writes narrow characters and the font takes char16_t, so the digits are widened one
  // by one. The i + 1 < 16 test keeps the last element free for the terminator.
  for (; digits[i] && i + 1 < 16; ++i) number[i] = char16_t(digits[i]);
  number[i] = 0;
  // The number needs the font manager and a view, whose transform it is drawn with; if either is
  // null only the slider draw is made. The text has its own depth, 1000 below the slider's, so the
  // two don't share one.
  if (g_ScreenFontMgr && view) {
    g_ScreenFontMgr->DrawFontText(x + 0.98f, y - 0.04f, LanguageWidthScale[LanguageIndex] * 1.5f,
                                  LanguageHeightScale[LanguageIndex] * 1.5f, 0, kWhite, number, 0, depth - 1000,
                                  view->GetViewTransform());
  }
  return 0;
}

// ColorSliderPiece

void ColorSliderPiece::ShowSliderFrame(u8 on) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kWindowOnOffClip, on ? 0 : 1);
  Set(*a, kSliderFrameClip, on ? 0 : 1);
}

void ColorSliderPiece::SetMainFrame(u32 n) {
  // Entry n is shown by frame n + 1, so entry 0 is frame 1.
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, n + 1);
}

// TextSliderPiece

void TextSliderPiece::SetMainFrame(u8 on) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, on ? 0 : 1);
}

int TextSliderPiece::Draw(f32 x, f32 y, CameraNode* view, f32 depth) {
  DrawSlider(*this, x, y, view, depth);
  return 0;
}

// MenuUGCPiece

int MenuUGCPiece::Draw() { return BasePiece::Draw(kUGCMatrix, g_ScreenCamera, false, kUGCDepth, kWhite, 0, 0); }

// The main clip is switched first, then the clip of the new state is rewound, so a rise or drop
// entered a second time starts over. States other than 1, 2, 4 and 5 have nothing to rewind.
void MenuUGCPiece::SetState(i32 state) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kMainClip, u32(state));
  switch (state) {
    case 1: Rewind(*a, kMenuRiseClip); break;
    case 2: Rewind(*a, kMenuDropClip); break;
    case 4: Rewind(*a, kEditorRiseClip); break;
    case 5: Rewind(*a, kEditorDropClip); break;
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

bool MenuUGCPiece::IsMenuDropDone() const {
  FlashObject* a = Anim(*this);
  // Outside state 2 no drop is under way, so the answer is true and a caller waiting for the drop
  // is not held up.
  if (!a || !Shows(*a, kMainClip, 2)) return true;
  return Done(*a, kMenuDropClip);
}

bool MenuUGCPiece::IsEditorDropDone() const {
  FlashObject* a = Anim(*this);
  if (!a || !Shows(*a, kMainClip, 5)) return true;
  return Done(*a, kEditorDropClip);
}

bool MenuUGCPiece::IsEditorRiseDone() const {
  FlashObject* a = Anim(*this);
  // Answers false outside state 4, the opposite of the two drop tests: the rise counts as done
  // only if it was really shown to its end.
  if (!a || !Shows(*a, kMainClip, 4)) return false;
  return Done(*a, kEditorRiseClip);
}

void MenuUGCPiece::SetSodaFill(u32 n) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  // The editor menu entry and its fill clip go together: entries 0, 1 and 2 each restart their own
  // fill, and a higher n changes the entry alone.
  Set(*a, kEditorMenuClip, n);
  if (n == 0)
    Rewind(*a, kSodaFillClip);
  else if (n == 1)
    Rewind(*a, kSodaFill2Clip);
  else if (n == 2)
    Rewind(*a, kSodaFill3Clip);
}

// Puts the two meter frames in opposite states, 0 for the first and 1 for the second, and restarts
// the arrow light. ShowMeterFrame1 is the mirror image, so calling one undoes the other's choice.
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

void MenuUGCPiece::SetMeter1(f32 fraction) {
  // The frame count is read from the clip at each call, so the meter follows the asset's length
  // without a constant here.
  if (FlashObject* a = Anim(*this)) Set(*a, kMeter1Clip, MeterFrame(a->GetClipFrameCount(kMeter1Clip), fraction));
}

void MenuUGCPiece::SetMeter2(f32 fraction) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMeter2Clip, MeterFrame(a->GetClipFrameCount(kMeter2Clip), fraction));
}
