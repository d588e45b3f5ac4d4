/*
 * Positions and draws the menu sliders and maps their settings to clip frames. For the numbered
 * slider, SetValue moves the ball and stores the value, and DrawValue later prints that stored
 * value beside the bar. Both DrawValue and TextSliderPiece::Draw go through DrawSlider, which
 * reuses one file-wide matrix. The on/off setters share one convention: frame 0 is the on look and
 * frame 1 the off look.
 */
#include "Pieces/Menus/MenuSliderPieces.h"

#include <cstdio>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// MenuSliderPiece
i32 MenuSliderPiece::kBallOnOffClip = -1;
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

namespace {
constexpr u32 kWhite = 0xFFFFFFFF;

// Every slider draw moves it to its place.
Matrix g_SliderMatrix = Scaling(2, 2);

// Only the translation is overwritten on each call and the scale of 2 stays, so the matrix holds
// the place of whichever slider was drawn last.
int DrawSlider(BasePiece& piece, f32 x, f32 y, CameraView* view, f32 depth) {
  g_SliderMatrix.m[3][0] = x;
  g_SliderMatrix.m[3][1] = y;
  return piece.Draw(g_SliderMatrix, view, false, depth, kWhite, 0, 0);
}
}  // namespace

void MenuSliderPiece::SetActive(u8 on) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kBallOnOffClip, on ? 0 : 1);
  Set(*a, kSliderFrameClip, on ? 0 : 1);
}

u32 MenuSliderPiece::BallFrame(u32 value, u32 min, u32 max, u32 frameCount) {
  // An empty (or inverted) range has no place to show but the start; a value outside the range
  // sits at its nearer end instead of wrapping around.
  if (frameCount < 2 || max <= min) return 0;
  // Clamping has to come before the subtraction below, because value - min is unsigned and would
  // wrap to a huge number for a value under min.
  if (value < min) value = min;
  if (value > max) value = max;
  // The product is formed in 64 bits so that large ranges cannot overflow it. With 21 frames, 5 in
  // 0 to 10 gives 5 * 20 / 10 = frame 10, and value == max gives the last frame, 20. Division
  // truncates: 1 in 0 to 3 on 5 frames gives 4 / 3 = frame 1.
  return u32(u64(value - min) * (frameCount - 1) / (max - min));
}

void MenuSliderPiece::SetValue(u32 value, u32 min, u32 max) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  const u32 frames = a->GetClipFrameCount(kBallSliderClip);
  // A ball clip of a single frame has nowhere to move and is left alone.
  if (frames != 1) Set(*a, kBallSliderClip, BallFrame(value, min, max, frames));
  // The value is kept as given, not clamped to min and max. Without animation the method has
  // already returned, so the earlier value stays.
  m_Value = value;
}

int MenuSliderPiece::DrawValue(f32 x, f32 y, CameraView* view, f32 depth) {
  DrawSlider(*this, x, y, view, depth);
  char16_t number[16];
  // Caps only the printed number: a stored 250 shows as 99 while m_Value stays 250.
  const u32 shown = m_Value > kMaxShownValue ? kMaxShownValue : m_Value;
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%u", shown);
  u32 i = 0;
  // Widens the ASCII digits one by one; the bound keeps a slot free for the terminator.
  for (; digits[i] && i + 1 < 16; ++i) number[i] = char16_t(digits[i]);
  number[i] = 0;
  // The slider above is drawn either way; the number needs both the font manager and a view, whose
  // transform it reads.
  if (g_ScreenFontMgr && view) {
    g_ScreenFontMgr->DrawFontText(x + 0.98f, y - 0.04f, LanguageWidthScale[LanguageIndex] * 1.5f,
                                  LanguageHeightScale[LanguageIndex] * 1.5f, 0, kWhite, number, 0, depth - 1000,
                                  view->GetViewTransform());
  }
  return 0;
}

// ColorSliderPiece
i32 ColorSliderPiece::kWindowOnOffClip = -1;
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

void ColorSliderPiece::ShowSliderFrame(u8 on) {
  FlashObject* a = Anim(*this);
  if (!a) return;
  Set(*a, kWindowOnOffClip, on ? 0 : 1);
  Set(*a, kSliderFrameClip, on ? 0 : 1);
}

void ColorSliderPiece::SetMainFrame(u32 n) {
  // Colour 0 is frame 1, colour 4 frame 5.
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, n + 1);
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

void TextSliderPiece::SetMainFrame(u8 on) {
  if (FlashObject* a = Anim(*this)) Set(*a, kMainClip, on ? 0 : 1);
}

int TextSliderPiece::Draw(f32 x, f32 y, CameraView* view, f32 depth) {
  // The draw's own result is dropped, so callers cannot tell a failed draw from the return value.
  DrawSlider(*this, x, y, view, depth);
  return 0;
}
