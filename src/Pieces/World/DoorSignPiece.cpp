/*
 * Drives a sign through a cycle of idle, dropping, down and rising, and draws a level name whose
 * reveal grows and shrinks with it. ShowScoreDown2 starts a drop from idle and otherwise just
 * marks the sign as wanted; Update makes the other transitions and clears the mark, so a request
 * must arrive between every two updates to keep the sign down. DrawAt takes its frame count from
 * the caller and uses it to pick the whole fitted name or the scrolling window. Both texts go
 * through WholeLevelName, so they cut a name alike.
 */
#include "Pieces/World/DoorSignPiece.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Language.h"
#include "Core/MapCoordinates.h"
#include "Core/ScreenFontMgr.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceOps.h"

i32 DoorSignPiece::kMainClip = -1;
i32 DoorSignPiece::kScoreDown2Clip = -1;
i32 DoorSignPiece::kScoreUpClip = -1;
i32 DoorSignPiece::kScoreUp2Clip = -1;
i32 DoorSignPiece::kCheckMarkClip = -1;
namespace {
const ClipSlot kDoorSignPieceBound[] = {
    {"kMainClip", &DoorSignPiece::kMainClip},           {"kScoreDown2Clip", &DoorSignPiece::kScoreDown2Clip},
    {"kScoreUpClip", &DoorSignPiece::kScoreUpClip},     {"kScoreUp2Clip", &DoorSignPiece::kScoreUp2Clip},
    {"kCheckMarkClip", &DoorSignPiece::kCheckMarkClip},
};

// Applied once per update whatever dt is, so the name takes ten updates to appear in full.
constexpr f32 kRevealStep = 0.1f;
constexpr f32 kSignDepth = 905000.0f;
constexpr f32 kTextDepth = 904000.0f;
constexpr f32 kTextScale = 0.7f;
constexpr u32 kTextColour = 0x60D8FFFF;  // opaque, light gold
constexpr i32 kTextFont = 0;
constexpr i32 kAlignLeft = 1;

// Width of a text in screen font 0 at the language's text scales; 0 without the font.
class TextWidth {
 public:
  TextWidth() : m_Fonts(g_ScreenFontMgr && g_ScreenFontMgr->GetFont(kTextFont) ? g_ScreenFontMgr : nullptr) {}
  f32 operator()(const char16_t* text) const {
    f32 width = 0, height = 0;
    if (!m_Fonts || m_Fonts->GetTextExtent(kTextFont, text, &width, &height, LanguageWidthScale[LanguageIndex],
                                           LanguageHeightScale[LanguageIndex], false) != 0)
      return 0;
    return width;
  }

 private:
  ScreenFontMgr* m_Fonts;
};
}  // namespace
const PieceClipSet DoorSignPiece::kClipSet = {
    kDoorSignPieceBound, std::size(kDoorSignPieceBound), nullptr, 0, nullptr, 0};

int DoorSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  GetAnim()->SetClipFrame(kMainClip, 2);
  return 0;
}

void DoorSignPiece::ShowScoreDown2() {
  // A request during the rise doesn't turn the sign round: it must reach kIdle first, and the next
  // request then starts a new drop.
  if (m_State == kIdle) {
    if (FlashObject* anim = LiveAnim(*this)) {
      anim->SetClipFrame(kMainClip, 3);
      RewindClip(*anim, kScoreDown2Clip);
    }
    m_State = kDropping;
  }
  m_Held = 1;
}

int DoorSignPiece::Update(f32 dt) {
  if (FlashObject* anim = LiveAnim(*this)) {
    switch (m_State) {
      case kDropping:
        // m_Held is not looked at here, so a sign whose player has left still finishes its drop
        // and rises from kDown.
        if (ClipDone(*anim, kScoreDown2Clip)) m_State = kDown;
        break;
      case kDown:
        if (!m_Held) {
          anim->SetClipFrame(kMainClip, 4);
          RewindClip(*anim, kScoreUpClip);
          RewindClip(*anim, kScoreUp2Clip);
          m_State = kRising;
        } else {
          // The test comes before the addition, so rounding can leave the reveal slightly above 1.
          if (m_Reveal < 1.0f) m_Reveal += kRevealStep;
          ++m_ShownFrames;
        }
        break;
      case kRising:
        m_Reveal = std::max(m_Reveal - kRevealStep, 0.0f);
        // The reset zeroes the reveal and the frame count together, so the next drop begins with
        // the whole name again.
        if (ClipDone(*anim, kScoreUp2Clip)) SetMainFrameTo2();
        break;
      default:
        break;
    }
  }
  m_Held = 0;
  return BasePiece::Update(dt);
}

void DoorSignPiece::SetMainFrameTo2() {
  SetPieceClipFrame(*this, kMainClip, 2);
  m_State = kIdle;
  m_Reveal = 0.0f;
  m_ShownFrames = 0;
}

bool DoorSignPiece::IsBusy() const {
  FlashObject* anim = LiveAnim(*this);
  return anim && !ClipShows(*anim, kMainClip, 2);
}

void DoorSignPiece::SetCheckMarkFrame(u8 done) { SetPieceClipFrame(*this, kCheckMarkClip, done ? 0 : 1); }

f32 DoorSignPiece::DrawAt(i32 column, i32 row, CameraView* view, const MapCoordinates* map, const char16_t* levelName,
                          u32 counter) {
  if (!map) return m_Reveal;
  f32 x = 0, y = 0;
  map->MapToWorld(f32(column), f32(row), &x, &y);
  BasePiece::DrawAt(x, y, view, false, kSignDepth, 0xFFFFFFFF, 0, 0);
  if (m_Reveal <= 0.0f) return m_Reveal;

  const f32 sx = kTextScale * LanguageWidthScale[LanguageIndex];
  const f32 sy = kTextScale * LanguageHeightScale[LanguageIndex];
  const f32 hidden = 1.0f - m_Reveal;
  f32 tx = 0, ty = 0;
  // In cells from the door, the text slides from (+0.5, -1.72) when hidden to (-0.3, -1.47) at
  // full reveal; at a reveal of 0.5 it is at (+0.1, -1.595).
  map->MapToWorld(f32(column) - 0.3f + 0.8f * hidden, f32(row) - 1.47f - 0.25f * hidden, &tx, &ty);
  if (!g_ScreenFontMgr || !view) return m_Reveal;
  if (counter < kWholeNameFrames) {
    // The whole name first, so that it reads before it moves: shrunk (both ways, to keep its
    // letters' shape) when it is wider than the board.
    char16_t whole[kMaxNameUnits + 1];
    WholeLevelName(levelName, kLevelNameUnits, whole);
    const f32 fit = WholeNameFit(whole);
    g_ScreenFontMgr->DrawFontText(tx, ty, sx * fit * m_Reveal, sy * fit * m_Reveal, kTextFont, kTextColour, whole,
                                  kAlignLeft, kTextDepth, view->GetViewTransform());
    return m_Reveal;
  }
  char16_t window[kWindowUnits];
  // The subtraction makes the scroll counter 0 at frame 150, so scrolling starts from the first
  // character. The returned shift is measured without kTextScale, hence the factor in the call
  // below.
  const f32 shift = ScrollLevelName(counter - kWholeNameFrames, levelName, kLevelNameUnits, window);
  g_ScreenFontMgr->DrawFontText(tx + kTextScale * shift, ty, sx * m_Reveal, sy * m_Reveal, kTextFont, kTextColour,
                                window, kAlignLeft, kTextDepth, view->GetViewTransform());
  return m_Reveal;
}

u32 DoorSignPiece::WholeLevelName(const char16_t* name, u32 nameUnits, char16_t* work) {
  // The name up to its terminator, its first '.' or the unit limit. A name cut at a '.' after fewer
  // than 3 characters is padded with spaces to 3.
  const u32 limit = std::min(nameUnits, kMaxNameUnits);
  u32 length = 0;
  bool stoppedAtDot = false;
  for (; name && length < limit && name[length] != 0; ++length) {
    if (name[length] == u'.') {
      stoppedAtDot = true;
      break;
    }
    work[length] = name[length];
  }
  // "A.B" becomes "A" and two spaces, and a name that starts with '.' becomes three spaces, so its
  // length is 3 and not 0.
  if (stoppedAtDot)
    while (length < 3) work[length++] = u' ';
  work[length] = 0;
  return length;
}

void DoorSignPiece::DrawNameAtRest(i32 column, i32 row, CameraView* view, const MapCoordinates* map,
                                   const char16_t* levelName) const {
  if (!map || !view || !g_ScreenFontMgr) return;
  char16_t whole[kMaxNameUnits + 1];
  if (WholeLevelName(levelName, kLevelNameUnits, whole) == 0) return;
  const f32 fit = WholeNameFit(whole);
  f32 tx = 0, ty = 0;
  map->MapToWorld(f32(column) - 0.3f, f32(row) - 1.47f, &tx, &ty);
  g_ScreenFontMgr->DrawFontText(tx, ty, kTextScale * LanguageWidthScale[LanguageIndex] * fit,
                                kTextScale * LanguageHeightScale[LanguageIndex] * fit, kTextFont, kTextColour, whole,
                                kAlignLeft, kTextDepth, view->GetViewTransform());
}

f32 DoorSignPiece::WholeNameFit(const char16_t* text) {
  const f32 width = kTextScale * TextWidth()(text ? text : u"");
  // A width of 0.47 gives 0.5. A width of 0, from empty text or no font, gives 1, so nothing
  // divides by zero.
  return width > kWholeNameWidth ? kWholeNameWidth / width : 1.0f;
}

f32 DoorSignPiece::ScrollLevelName(u32 counter, const char16_t* name, u32 nameUnits, char16_t* window) {
  char16_t work[kMaxNameUnits + 1];
  const u32 length = WholeLevelName(name, nameUnits, work);

  // The stream is the work text and the gap, repeated. The prefix and window texts taken from it
  // hold at most kWindowUnits - 1 units, however short their width still is (no font, or a short
  // name that repeats across the window).
  const u32 streamLength = length + kGapUnits;
  constexpr u32 kMaxTaken = kWindowUnits - 1;
  auto streamAt = [&](u32 i) -> char16_t {
    // streamLength is at least kGapUnits, so the remainder is defined even for an empty name. For
    // "AB", units 0 to 4 are A, B and three spaces, and unit 5 is A again.
    i %= streamLength;
    return i < length ? work[i] : u' ';
  };

  const TextWidth width;
  static const char16_t kGap[kGapUnits + 1] = u"   ";
  const f32 period = width(work) + width(kGap);
  f32 offset = 0;
  if (period > 0) {
    // With a period of 0.5 and counter 600, v is 1.2 and the offset 0.1: one full repeat has gone
    // by, and 0.1 of the next.
    const f32 v = f32(counter) * kScrollPerStep / period;
    offset = (v - std::floor(v)) * period;
  }

  char16_t text[kWindowUnits];
  u32 taken = 0;
  f32 w = 0;
  // Skips characters until their width reaches the offset. With characters 0.04 wide and an offset
  // of 0.1, three are taken, w is 0.12 and the shift 0.02, so a character vanishes as soon as it
  // starts to cross the left edge.
  if (offset > 0) {
    do {
      text[taken] = streamAt(taken);
      ++taken;
      text[taken] = 0;
      w = width(text);
    } while (w < offset && taken < kMaxTaken);
  }
  const f32 shift = w - offset;

  u32 filled = 0;
  // In the same example seven characters fill the window, as 7 * 0.04 + 0.02 = 0.30 reaches 0.29.
  // The terminator written after each one keeps the text measurable in the loop's test.
  do {
    window[filled] = streamAt(taken + filled);
    ++filled;
    window[filled] = 0;
  } while (width(window) + shift < kWindowWidth && filled < kMaxTaken);
  return shift;
}
