/*
 * Draws the bar by setting one frame of the main clip, then writes fitted labels, boxes and key
 * names over it. Prompts take two steps: a layout function chooses the slots and has each label
 * measured and fitted into a PromptDraw, then DrawPrompt puts that on screen. The layouts draw
 * nothing themselves and accept another measuring function. The confirm bar and the numbered
 * layouts use no boxes and write their labels at fixed places. Language scales are read anew at
 * each call, so a prompt has to be laid out and used under the same language.
 */
#include "Pieces/Menus/MenuButtonsPiece.h"

#include <algorithm>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/MenuPieceOps.h"
#include "Pieces/Menus/MenuCinemaPieces.h"

using namespace menuclip;

// Stays -1 until Load binds it; the id belongs to the class, so its pieces share it.
i32 MenuButtonsPiece::kMainClip = -1;

namespace {
const ClipSlot kMenuButtonsPieceBound[] = {
    {"kMainClip", &MenuButtonsPiece::kMainClip},
};
}  // namespace

const PieceClipSet MenuButtonsPiece::kClipSet = {
    kMenuButtonsPieceBound, std::size(kMenuButtonsPieceBound), nullptr, 0, nullptr, 0};

int MenuButtonsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Any non-zero result is turned into 1, the one failure value callers have to know.
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
constexpr u32 kWhite = 0xFFFFFFFF;
constexpr u32 kShadow = 0x000000FF;  // opaque black
constexpr i32 kPromptFont = 0;
constexpr f32 kBoxBehind = 2000;    // DrawPrompts: boxes behind their texts
constexpr f32 kTextInFront = 2000;  // DrawPromptRow: texts in front of boxes and keys
// The cap under a prompt's key name (MenuButtonsPiece::kKeyCapWidth wide) has its band's middle on
// the name's letters.
constexpr f32 kKeyCapRise = 0.01f;

// Strings of table A the bar chooses itself.
constexpr i32 kUploadPlaylistText = 435;
constexpr i32 kButtonsText = 856;
constexpr i32 kSelectToEditText = 1034;
constexpr i32 kTeamColorText = 1035;
constexpr i32 kToggleTrophyText = 1036;
constexpr i32 kChangeChannelText = 1090;
constexpr i32 kMatchWantedText = 1091;

const Matrix kBarMatrix = Scaling(2, 2);

// The prompt boxes: scaling (1, 0.75) at y -0.84; each prompt writes its own x scale and x.
Matrix PromptBoxMatrix() {
  Matrix m = Scaling(1, 0.75f);
  m.m[3][1] = -0.84f;
  return m;
}

// The slots of the table of fitted prompts.
const PromptSlot kLeftPrompt = {-1, 0.5f, 0.6f, -0.97f, -0.97f, 1, {{0, 25, -1.065f, -0.85f}}};
const PromptSlot kRightPrompt = {-1, 0.33f, 0.43f, 0.78f, 0.78f, 1, {{0, 28, 0.7f, -0.85f}}};
const PromptSlot kReadyPrompt = {kTextReady, 0.3f, 0.4f, 0.78f, 0.78f, 1, {{0, 28, 0.7f, -0.84f}}};
const PromptSlot kTrophyPrompt = {kToggleTrophyText, 0.6f, 0.75f, -0.02f, -0.02f, 1, {{0, 21, -0.1f, -0.84f}}};
// The only slot with two keys; the right one, at -0.965, decides how far both are pushed when the
// box grows.
const PromptSlot kTeamColorPrompt = {
    kTeamColorText, 0.6f, 0.8f, -0.84f, -0.84f, 2, {{0, 15, -1.135f, -0.785f}, {0, 13, -0.965f, -0.785f}}};
const PromptSlot kBackPrompt = {kTextBack, 0.4f, 0.5f, -0.97f, -0.97f, 1, {{0, 25, -1.065f, -0.85f}}};

// Gives an empty text while there is no string table. A negative id would become a huge unsigned
// one, so callers must sort those out first, as LayoutPrompts does.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// Width 0 stands for a missing font manager or a failed measurement; FitPrompt then gives the box
// its smallest scale.
f32 MeasureLabel(const char16_t* text, f32 sx, f32 sy) {
  f32 width = 0, height = 0;
  if (!g_ScreenFontMgr || g_ScreenFontMgr->GetTextExtent(kPromptFont, text, &width, &height, sx, sy, false) != 0)
    return 0;
  return width;
}

// Measures at the current language's scales, fits the result and works out the key shift. The
// PromptDraw keeps a pointer to the slot, so the slot must outlive it; the tables above do.
PromptDraw Place(const PromptSlot& slot, i32 id, PromptMeasure measure, f32 boxDepth, f32 textDepth, f32 keyDepth) {
  const f32 sx = MenuButtonsPiece::LabelScaleX(), sy = MenuButtonsPiece::LabelScaleY();
  PromptDraw d{};
  d.slot = &slot;
  d.stringId = id;
  d.width = (measure ? measure : MeasureLabel)(TextA(id), sx, sy);
  d.sy = sy;
  d.fit = MenuButtonsPiece::FitPrompt(slot, d.width, sx);
  // A box grown to the left of its slot's keys pushes them left.
  f32 keysRight = -1e9f;
  // The start value lies far to the left, so a slot without keys ends up with a shift of 0.
  for (u32 k = 0; k < slot.keyCount; ++k) keysRight = std::max(keysRight, slot.keys[k].x);
  const f32 boxLeft = d.fit.boxX - d.fit.boxScaleX / 2;
  // For the left prompt squeezed to 0.5, the box is 0.6 wide around -0.72 and starts at -1.02. The
  // key's room ends at -1.065 + 0.05 = -1.015, so with the gap of 0.01 the shift is -0.015. A
  // label 0.25 wide has its box start at -0.995, which leaves room enough, and min keeps the shift
  // at 0.
  d.keyShift = std::min(0.0f, boxLeft - MenuButtonsPiece::kKeyGap - (keysRight + MenuButtonsPiece::kKeyWidth / 2));
  d.boxDepth = boxDepth;
  d.textDepth = textDepth;
  d.keyDepth = keyDepth;
  return d;
}

// Only the x scale and x of boxMatrix are rewritten; its y scale and y must already be set, which
// lets one matrix serve prompt after prompt.
void DrawPrompt(const PromptDraw& d, Matrix& boxMatrix) {
  boxMatrix.m[0][0] = d.fit.boxScaleX;
  boxMatrix.m[3][0] = d.fit.boxX;
  if (BasePiece* box = g_AssetFactory ? g_AssetFactory->GetSubTitleBoxPiece() : nullptr)
    box->Draw(boxMatrix, g_ScreenCamera, false, d.boxDepth, kWhite, 0, 0);
  if (g_ScreenFontMgr) {
    const char16_t* text = TextA(d.stringId);
    const f32 x = d.slot->textX;
    // The black copy is written first, shifted by 0.0075 in x and -0.001 in y, to stand as a
    // shadow under the white text.
    g_ScreenFontMgr->DrawFontText(x + 0.0075f, -0.861f, d.fit.textScaleX, d.sy, kPromptFont, kShadow, text, 1,
                                  d.textDepth);
    g_ScreenFontMgr->DrawFontText(x, -0.86f, d.fit.textScaleX, d.sy, kPromptFont, kWhite, text, 1, d.textDepth);
  }
  if (!g_KeyboardPrompts) return;
  for (u32 k = 0; k < d.slot->keyCount; ++k) {
    const PromptKey& key = d.slot->keys[k];
    // The key's name stands on a cap of the label's band, so that it reads as part of its prompt
    // and never over what the screen behind the bar shows.
    if (BasePiece* box = g_AssetFactory ? g_AssetFactory->GetSubTitleBoxPiece() : nullptr) {
      // The span already contains keyShift, the same shift the key's name gets below, so cap and
      // name move together.
      const MenuButtonsPiece::Span span = MenuButtonsPiece::KeyCapSpan(d, k);
      Matrix cap = Scaling(span.right - span.left, 0.75f);
      cap.m[3][0] = (span.left + span.right) / 2;
      cap.m[3][1] = key.y + kKeyCapRise;
      box->Draw(cap, g_ScreenCamera, false, d.boxDepth, kWhite, 0, 0);
    }
    DrawKeyPrompt(key.set, key.slot, key.x + d.keyShift, key.y, d.keyDepth, false, nullptr, 1.0f);
  }
}

// A label of the bar fitted to a maximum width, left-aligned in white.
void DrawFittedLabel(i32 id, f32 x, f32 y, f32 sx, f32 sy, i32 alignment, f32 depth, f32 maximumWidth) {
  if (g_ScreenFontMgr)
    g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, kPromptFont, kWhite, TextA(id), alignment, depth, maximumWidth);
}
}  // namespace

// Prompt labels are 1.2 times as wide and 1.6 times as high as the language's plain scale, which
// DrawButtonsLabel uses unchanged.
f32 MenuButtonsPiece::LabelScaleX() { return LanguageWidthScale[LanguageIndex] * 1.2f; }
f32 MenuButtonsPiece::LabelScaleY() { return LanguageHeightScale[LanguageIndex] * 1.6f; }

PromptFit MenuButtonsPiece::FitPrompt(const PromptSlot& slot, f32 width, f32 sx) {
  PromptFit fit;
  if (width > slot.maxWidth) {
    // With maxWidth 0.3, a width of 0.6 at scale 1.2 gives a text scale of 0.6, so the letters
    // fill the slot exactly.
    fit.textScaleX = slot.maxWidth / width * sx;
    fit.boxScaleX = slot.maxBox;
    fit.boxX = slot.left + slot.maxWidth / 2;
  } else {
    fit.textScaleX = sx;
    // The box shrinks in proportion to the label: in a slot of 0.3 with a box of 0.4, width 0.15
    // gives 0.2, while width 0.09 would give 0.12 and is raised to kMinBoxScale.
    fit.boxScaleX = std::max(width / slot.maxWidth * slot.maxBox, kMinBoxScale);
    fit.boxX = slot.left + width / 2;
  }
  return fit;
}

MenuButtonsPiece::Span MenuButtonsPiece::BoxSpan(const PromptDraw& d) {
  return {d.fit.boxX - d.fit.boxScaleX / 2, d.fit.boxX + d.fit.boxScaleX / 2};
}

// A label measured at 1.0 in the left slot was squeezed to half its scale, so its letters run from
// -0.97 to -0.47. A language change since the layout would falsify the ratio.
MenuButtonsPiece::Span MenuButtonsPiece::LabelSpan(const PromptDraw& d) {
  // The width was measured at the language's label scale; the fit may have squeezed it.
  return {d.slot->textX, d.slot->textX + d.width * (d.fit.textScaleX / LabelScaleX())};
}

// A key index past the slot's count gives a cap around x 0 instead of reading an unused entry.
MenuButtonsPiece::Span MenuButtonsPiece::KeyCapSpan(const PromptDraw& d, u32 key) {
  const f32 x = key < d.slot->keyCount ? d.slot->keys[key].x + d.keyShift : 0;
  return {x - kKeyCapWidth / 2, x + kKeyCapWidth / 2};
}

// The left side is tested first, so two negative ids give frame 1 as well.
u32 MenuButtonsPiece::PromptsFrame(i32 leftId, i32 rightId) {
  if (leftId < 0) return 1;
  if (rightId < 0) return 2;
  return 0;
}

// Must choose as LayoutPromptRow does, or icons and labels would disagree: team color wins over
// back, and showBack counts only when team color is hidden. Trophy with neither of them is frame
// 26.
u32 MenuButtonsPiece::PromptRowFrame(u8 showTrophy, u8 hideTeamColor, u8 showBack) {
  if (showTrophy) return hideTeamColor == 0 ? 24 : (showBack ? 25 : 26);
  return hideTeamColor == 0 ? 23 : (showBack ? 0 : 1);
}

// Prompts are packed from out[0]: without a left prompt the right one comes first. Entries from
// the returned count on are left unwritten.
u32 MenuButtonsPiece::LayoutPrompts(i32 leftId, i32 rightId, f32 depth, PromptMeasure measure, PromptDraw out[2]) {
  u32 n = 0;
  if (leftId >= 0) out[n++] = Place(kLeftPrompt, leftId, measure, depth + kBoxBehind, depth, depth);
  if (rightId >= 0) out[n++] = Place(kRightPrompt, rightId, measure, depth + kBoxBehind, depth, depth);
  return n;
}

u32 MenuButtonsPiece::LayoutPromptRow(u8 showTrophy, u8 hideTeamColor, u8 showBack, f32 depth, PromptMeasure measure,
                                      PromptDraw out[3]) {
  // A smaller depth is nearer, so subtracting brings the texts in front of the boxes.
  const f32 text = depth - kTextInFront;
  u32 n = 0;
  out[n++] = Place(kReadyPrompt, kTextReady, measure, depth, text, depth);
  if (showTrophy) out[n++] = Place(kTrophyPrompt, kToggleTrophyText, measure, depth, text, depth);
  if (hideTeamColor == 0)
    out[n++] = Place(kTeamColorPrompt, kTeamColorText, measure, depth, text, depth);
  else if (showBack)
    out[n++] = Place(kBackPrompt, kTextBack, measure, depth, text, depth);
  return n;
}

int MenuButtonsPiece::DrawBarFrame(u32 frame, f32 depth) {
  FlashObject* a = Anim(*this);
  if (!a) return 1;
  Set(*a, kMainClip, frame);
  return Draw(kBarMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}

int MenuButtonsPiece::DrawPrompts(i32 leftId, i32 rightId, f32 depth) {
  // Checked before DrawBarFrame, whose own check would stop only the bar and let the labels
  // through.
  if (!Anim(*this)) return 1;
  // Built once and kept between calls; the x values left by the last prompt do no harm, since
  // DrawPrompt overwrites them.
  static Matrix s_BoxMatrix = PromptBoxMatrix();
  const int result = DrawBarFrame(PromptsFrame(leftId, rightId), depth);
  PromptDraw prompts[2];
  const u32 n = LayoutPrompts(leftId, rightId, depth, nullptr, prompts);
  for (u32 i = 0; i < n; ++i) DrawPrompt(prompts[i], s_BoxMatrix);
  return result;
}

int MenuButtonsPiece::DrawPromptRow(u8 showTrophy, u8 hideTeamColor, u8 showBack, f32 depth) {
  if (!Anim(*this)) return 1;
  static Matrix s_BoxMatrix = PromptBoxMatrix();
  // The bar goes first and its result is what the caller gets; the prompts report nothing.
  const int result = DrawBarFrame(PromptRowFrame(showTrophy, hideTeamColor, showBack), depth);
  PromptDraw prompts[3];
  const u32 n = LayoutPromptRow(showTrophy, hideTeamColor, showBack, depth, nullptr, prompts);
  for (u32 i = 0; i < n; ++i) DrawPrompt(prompts[i], s_BoxMatrix);
  return result;
}

int MenuButtonsPiece::DrawConfirmBar(u8 matchWanted, f32 depth) {
  if (!Anim(*this)) return 1;
  const int result = DrawBarFrame(matchWanted ? 29 : 28, depth);
  DrawFittedLabel(kChangeChannelText, -0.84f, -0.88f, LabelScaleX(), LabelScaleY(), 1, depth, 0.75f);
  if (g_KeyboardPrompts) DrawKeyPrompt(1, 21, -0.96f, -0.85f, depth, false, nullptr, 1.0f);
  if (matchWanted) DrawFittedLabel(kMatchWantedText, 0.08f, -0.88f, LabelScaleX(), LabelScaleY(), 1, depth, 0.75f);
  return result;
}

int MenuButtonsPiece::DrawBar(u32 layout, f32 depth) {
  FlashObject* a = Anim(*this);
  if (!a) return 1;
  if (!Shows(*a, kMainClip, layout)) Set(*a, kMainClip, layout);
  const int result = Draw(kBarMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
  // Layouts other than 3, 21 and 22 show the bar frame without labels or keys.
  if (layout == 3) {
    DrawButtonsLabel(depth);
  } else if (layout == 21 || layout == 22) {
    DrawButtonsLabel(depth);
    DrawFittedLabel(layout == 21 ? kUploadPlaylistText : kSelectToEditText, -0.13f, -0.83f, LabelScaleX(),
                    LabelScaleY(), 1, depth, 1.1f);
    if (g_KeyboardPrompts) DrawKeyPrompt(0, layout == 21 ? 23 : 17, -0.22f, -0.81f, depth, false, nullptr, 1.0f);
  }
  return result;
}

// Reads only global state and checks each part by itself: the label needs the font manager, the
// key name needs keyboard prompts.
void MenuButtonsPiece::DrawButtonsLabel(f32 depth) {
  DrawFittedLabel(kButtonsText, -0.73f, -0.96f, LanguageWidthScale[LanguageIndex], LanguageHeightScale[LanguageIndex],
                  2, depth, 0.38f);
  if (g_KeyboardPrompts) DrawKeyPrompt(0, 11, -0.725f, -0.84f, depth, false, nullptr, 1.0f);
}
