/*
 * Draws a notice box with up to three lines of text fitted inside it. The id forms turn ids into
 * texts, the text forms pack them into a three-entry array, and both end in DrawLines, which asks
 * LayoutMessage for scales and heights before it draws the lines and then the box. The clip id and
 * the box matrix are shared by all instances.
 */
#include "Pieces/Menus/MenuErrorPiece.h"

#include <algorithm>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

i32 MenuErrorPiece::kMainClip = -1;

namespace {
const ClipSlot kMenuErrorPieceBound[] = {
    {"kMainClip", &MenuErrorPiece::kMainClip},
};
}  // namespace

const PieceClipSet MenuErrorPiece::kClipSet = {
    kMenuErrorPieceBound, std::size(kMenuErrorPieceBound), nullptr, 0, nullptr, 0};

int MenuErrorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
constexpr u32 kWhite = 0xFFFFFFFF;

constexpr i32 kPromptFont = 0;

// A missing table gives an empty text, not null, so that line still counts as present.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

constexpr f32 kMessageTextX = 0.05f;
// This is 2000 below the box's depth; the lines are issued before the box, so the depths have to
// put them over it.
constexpr f32 kMessageTextDepth = -992000;
constexpr f32 kMessageBoxDepth = -990000;

// The box: scaling 2.5; each draw moves it to its height, which it keeps.
Matrix g_MessageBoxMatrix = Scaling(2.5f, 2.5f);

// The lines are kLinePitch line heights apart.
constexpr f32 kLinePitch = 1.35f;
// A line's height per unit of y scale when no font can say (nothing is drawn then).
constexpr f32 kFallbackLineHeight = 28.0f / 512.0f;

const char16_t* LineText(i32 id) { return id < 0 ? nullptr : TextA(id); }
}  // namespace

MessageLayout MenuErrorPiece::LayoutMessage(u32 form, const char16_t* const lines[3], f32 y) {
  MessageLayout layout{};
  // Keeps the index within the three entries: form 0 becomes 1 and form 7 becomes 3.
  layout.form = std::clamp<u32>(form, 1, 3);
  f32 sx = LanguageWidthScale[LanguageIndex] * 1.65f;
  for (u32 i = 0; i < layout.form; ++i) {
    layout.lines[i] = lines[i];
    // sx carries over from line to line, so each fit starts from the scale the earlier lines left
    // and the last result suits them all.
    if (lines[i] && g_ScreenFontMgr) sx = g_ScreenFontMgr->GetFitScale(kPromptFont, lines[i], sx, kMaxLineWidth, false);
  }
  layout.sx = sx;
  // The form's lines are a block centred on the box, spaced by the font's own line height; a block
  // taller than the box's room takes a smaller y scale.
  f32 sy = LanguageHeightScale[LanguageIndex] * 2.2f;
  const f32 measured = g_ScreenFontMgr ? g_ScreenFontMgr->GetLineHeight(kPromptFont, 1.0f) : 0.0f;
  const f32 perScale = measured > 0 ? measured : kFallbackLineHeight;
  const f32 room = MenuErrorPiece::kRoomAbove + MenuErrorPiece::kRoomBelow;
  // Three lines take 1 + 1.35 * 2 = 3.7 line heights, as the last line needs no gap below it.
  const f32 blockLines = 1 + kLinePitch * f32(layout.form - 1);
  // With 0.0625 per unit of scale, sy 2.2 and three lines, the block would be about 0.509 high;
  // the room is 0.45, so sy drops to about 1.946.
  if (perScale * sy * blockLines > room) sy = room / (perScale * blockLines);
  const f32 h = perScale * sy;
  // The room's middle is 0.105 above y. A block that fills the whole 0.45 has its top at y + 0.33
  // and its last lineY at y - 0.12.
  const f32 top = y + (MenuErrorPiece::kRoomAbove - MenuErrorPiece::kRoomBelow) / 2 + h * blockLines / 2;
  for (u32 i = 0; i < layout.form; ++i) layout.lineY[i] = top - h - kLinePitch * h * f32(i);
  layout.sy = sy;
  layout.lineHeight = h;
  return layout;
}

void MenuErrorPiece::DrawLines(u32 look, u32 form, const char16_t* const lines[3], f32 y) {
  FlashObject* a = Anim(*this);
  if (a) Set(*a, kMainClip, look);
  // This element is the y translation; the scale stays as built.
  g_MessageBoxMatrix.m[3][1] = y;
  const MessageLayout layout = LayoutMessage(form, lines, y);
  if (g_ScreenFontMgr) {
    for (u32 i = 0; i < layout.form; ++i)
      if (layout.lines[i])
        g_ScreenFontMgr->DrawFontText(kMessageTextX, layout.lineY[i], layout.sx, layout.sy, kPromptFont, kWhite,
                                      layout.lines[i], 2, kMessageTextDepth);
  }
  Draw(g_MessageBoxMatrix, g_ScreenCamera, false, kMessageBoxDepth, kWhite, 0, 0);
}

void MenuErrorPiece::DrawOneLine(u32 look, const char16_t* text, f32 y) {
  const char16_t* lines[3] = {text, nullptr, nullptr};
  DrawLines(look, 1, lines, y);
}

void MenuErrorPiece::DrawTwoLines(u32 look, const char16_t* text1, const char16_t* text2, f32 y) {
  const char16_t* lines[3] = {text1, text2, nullptr};
  DrawLines(look, 2, lines, y);
}

void MenuErrorPiece::DrawThreeLines(u32 look, const char16_t* text1, const char16_t* text2, const char16_t* text3,
                                    f32 y) {
  const char16_t* lines[3] = {text1, text2, text3};
  DrawLines(look, 3, lines, y);
}

void MenuErrorPiece::DrawMessage(u32 look, i32 id, f32 y) { DrawOneLine(look, LineText(id), y); }

void MenuErrorPiece::DrawMessage2(u32 look, i32 id1, i32 id2, f32 y) {
  DrawTwoLines(look, LineText(id1), LineText(id2), y);
}

void MenuErrorPiece::DrawMessage3(u32 look, i32 id1, i32 id2, i32 id3, f32 y) {
  DrawThreeLines(look, LineText(id1), LineText(id2), LineText(id3), y);
}
