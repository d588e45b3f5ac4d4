/*
 * Keeps a fixed set of screen fonts by id and routes text drawing and measuring to them. Narrow
 * text is widened first and then takes the same path as UTF-16 text; the Fit variants measure the
 * first line, shrink the horizontal scale if needed and go on to DrawFontText. Update starts a
 * frame on each loaded font and Render flushes each one, whereas the overloads with a projection
 * flush their text themselves. The manager owns its fonts but not the renderer.
 */
#include "Core/ScreenFontMgr.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/PlatformScreenFont.h"

ScreenFontMgr* g_ScreenFontMgr = nullptr;

// Indexed by LanguageIndex and multiplied by the vertical scale before it is added to y: entry 9
// at sy = 2 moves the text by 0.08.
const f32 LanguageYOffset[kLanguageCount] = {0, 0, 0, 0, 0, 0, 0.015f, 0.015f, 0.03f, 0.04f};

namespace {
// A language index beyond the table gets no shift instead of a read past its end.
f32 YOffset() { return LanguageIndex < kLanguageCount ? LanguageYOffset[LanguageIndex] : 0.0f; }

void LogNullText() { LogError("ScreenFontMgr::DrawFontText(): NULL string\n"); }
void LogInvalidFont() { LogError("ScreenFontMgr::DrawFontText(): Invalid Font\n"); }
}  // namespace

u32 WidenText(char16_t* destination, const char* source, u32 size) {
  if (size == 0) return 0;
  u32 i = 0;
  // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes 0x00E9, not
  // 0xFFE9. One unit is kept for the terminator, so "abcdef" with size 4 is cut to "abc" and 3 is
  // returned.
  for (; source[i] && i + 1 < size; ++i) destination[i] = char16_t(static_cast<unsigned char>(source[i]));
  destination[i] = 0;
  return i;
}

ScreenFontMgr::ScreenFontMgr(PlatformRenderer* renderer) : m_Renderer(renderer) {}

ScreenFontMgr::~ScreenFontMgr() {
  // Taken by reference so that the slot itself is cleared, not a copy of the pointer.
  for (PlatformScreenFont*& font : m_Fonts) {
    delete font;
    font = nullptr;
  }
}

PlatformScreenFont* ScreenFontMgr::GetFont(i32 id) const {
  return id >= 0 && u32(id) < kFontCount ? m_Fonts[id] : nullptr;
}

u32 ScreenFontMgr::CreateFont(i32 id, const char* name, u32 vertexCapacity, u32 immediateCapacity, u32 pixelSize) {
  if (id < 0 || u32(id) >= kFontCount) return 1;
  // An id in use is replaced, not refused. Pointers obtained earlier from GetFont for this id
  // dangle from here on.
  if (m_Fonts[id]) {
    LogError("Creating a font with id %d, but there is already a font with that id.\n", id);
    delete m_Fonts[id];
    m_Fonts[id] = nullptr;
  }
  m_Fonts[id] = new PlatformScreenFont(m_Renderer);
  if (!m_Fonts[id]) return 1;
  return m_Fonts[id]->Load(name, vertexCapacity, immediateCapacity, pixelSize);
}

void ScreenFontMgr::DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text,
                                 i32 alignment, f32 depth) {
  if (!text) return LogNullText();
  PlatformScreenFont* font = GetFont(id);
  if (!font) return LogInvalidFont();
  font->DrawText(x, y + YOffset() * sy, colour, text, sx, sy, alignment, depth);
}

void ScreenFontMgr::DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char* text, i32 alignment,
                                 f32 depth) {
  if (!text) return LogNullText();
  // Text longer than the buffer is cut without a message; the stack copy lives only until the
  // inner call returns.
  char16_t wide[kWidenBufferSize];
  WidenText(wide, text, kWidenBufferSize);
  DrawFontText(x, y, sx, sy, id, colour, wide, alignment, depth);
}

void ScreenFontMgr::DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text,
                                 i32 alignment, f32 depth, const Matrix* projection) {
  if (!text) return LogNullText();
  PlatformScreenFont* font = GetFont(id);
  if (!font) return LogInvalidFont();
  // This call gets no position, depth, colour or projection; FlushImmediate supplies them, so the
  // two must stay together and in this order.
  font->DrawImmediate(text, sx, sy, alignment);
  font->FlushImmediate(x, y + YOffset() * sy, depth, colour, projection);
}

f32 ScreenFontMgr::FittedScale(i32 id, const char16_t* text, f32 sx, f32 sy, f32 maximumWidth) {
  f32 width = 0, height = 0;
  // Returns the corrected horizontal scale, assuming width grows in proportion to sx: 200 wide at
  // sx = 1.5 with a maximum of 150 gives 150 / 200 * 1.5 = 1.125. A failed measurement leaves sx
  // alone, and width > 0 prevents a division by zero when the maximum is negative.
  if (GetTextExtent(id, text, &width, &height, sx, sy, true) == 0 && width > maximumWidth && width > 0)
    return maximumWidth / width * sx;
  return sx;
}

void ScreenFontMgr::DrawFontTextFit(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text,
                                    i32 alignment, f32 depth, f32 maximumWidth) {
  // Only the horizontal scale is fitted; sy passes unchanged, so shrunk text keeps its height and
  // looks narrower.
  DrawFontText(x, y, FittedScale(id, text, sx, sy, maximumWidth), sy, id, colour, text, alignment, depth);
}

void ScreenFontMgr::DrawFontTextFit(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char* text,
                                    i32 alignment, f32 depth, f32 maximumWidth) {
  if (!text) {
    // The cast picks the UTF-16 overload; a plain nullptr would be ambiguous. The null text is
    // then reported by DrawFontText.
    DrawFontTextFit(x, y, sx, sy, id, colour, static_cast<const char16_t*>(nullptr), alignment, depth, maximumWidth);
    return;
  }
  char16_t wide[kWidenBufferSize];
  WidenText(wide, text, kWidenBufferSize);
  DrawFontTextFit(x, y, sx, sy, id, colour, wide, alignment, depth, maximumWidth);
}

void ScreenFontMgr::DrawFontTextFit(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text,
                                    i32 alignment, f32 depth, f32 maximumWidth, const Matrix* projection) {
  DrawFontText(x, y, FittedScale(id, text, sx, sy, maximumWidth), sy, id, colour, text, alignment, depth, projection);
}

u32 ScreenFontMgr::GetTextExtent(i32 id, const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                                 bool firstLineOnly) {
  PlatformScreenFont* font = GetFont(id);
  if (!font) {
    LogError("ScreenFontMgr::GetTextExtent(); tried to access an invalid font. id = %d\n", id);
    return 1;
  }
  return font->MeasureText(text, width, height, sx, sy, firstLineOnly);
}

f32 ScreenFontMgr::GetLineHeight(i32 id, f32 sy) const {
  const PlatformScreenFont* font = GetFont(id);
  f32 width = 0, height = 0;
  // Measures an empty string to get the height of one line; a missing font or a failed measurement
  // gives 0.
  if (!font || font->MeasureText(u"", &width, &height, 1, sy, true) != 0) return 0;
  return height;
}

f32 ScreenFontMgr::GetFitScale(i32 id, const char16_t* text, f32 sx, f32 maximumWidth, bool firstLineOnly) {
  f32 width = 0, height = 0;
  // Unlike FittedScale, this measures with sx on both axes and lets the caller choose whether
  // lines after the first count.
  if (GetTextExtent(id, text, &width, &height, sx, sx, firstLineOnly) != 0) return sx;
  if (width > maximumWidth && width > 0) return maximumWidth / width * sx;
  return sx;
}

f32 ScreenFontMgr::GetFitScale(i32 id, const char* text, f32 sx, f32 maximumWidth, bool firstLineOnly) {
  if (!text) return GetFitScale(id, static_cast<const char16_t*>(nullptr), sx, maximumWidth, firstLineOnly);
  const size_t length = std::strlen(text);
  // Keeps the byte count passed to MemAlloc, two per unit with the terminator included, within 32
  // bits.
  if (length + 1 > 0xFFFFFFFFu / sizeof(char16_t)) return sx;
  const u32 units = u32(length + 1);
  // Sized to the text instead of using the fixed buffer of the drawing calls, so a long text is
  // measured whole.
  auto* wide = static_cast<char16_t*>(MemAlloc(units * u32(sizeof(char16_t))));
  if (!wide) return sx;
  WidenText(wide, text, units);
  const f32 scale = GetFitScale(id, wide, sx, maximumWidth, firstLineOnly);
  MemFree(wide);
  return scale;
}

u32 ScreenFontMgr::Update(f32 dt) {
  for (PlatformScreenFont* font : m_Fonts)
    if (font) font->BeginFrame(dt);
  return 0;
}

u32 ScreenFontMgr::Render() {
  for (PlatformScreenFont* font : m_Fonts)
    if (font) font->Flush();
  return 0;
}

ScreenFontChoice ScreenFontForLanguage(u32 language, i32 id) {
  // Id 1 selects the subtitle font; any other id, valid or not, gets the general one. This only
  // looks up the choice and loads nothing.
  const bool subtitles = id == 1;
  switch (language) {
    case kLanguageJapanese:
      return subtitles ? ScreenFontChoice{"VodaraZuzuSubTitles_Japanese", 800, 0, 32}
                       : ScreenFontChoice{"VoskStrings_Japanese", 4096, 256, 32};
    case kLanguageKorean:
      return subtitles ? ScreenFontChoice{"VodaraZuzuSubTitles_Korean", 800, 0, 32}
                       : ScreenFontChoice{"VoskStrings_Korean", 4096, 256, 32};
    case kLanguageTraditionalChinese:
      return subtitles ? ScreenFontChoice{"VodaraZuzuSubTitles_TradChinese", 800, 0, 24}
                       : ScreenFontChoice{"VoskStrings_TradChinese", 4096, 256, 24};
    case kLanguageSimplifiedChinese:
      return subtitles ? ScreenFontChoice{"VodaraZuzuSubTitles_SimpChinese", 800, 0, 24}
                       : ScreenFontChoice{"VoskStrings_SimpChinese", 4096, 256, 24};
    default:
      // Languages without a case of their own share this pair, whose general font is the only one
      // at 48 instead of 32 or 24.
      return subtitles ? ScreenFontChoice{"VodaraZuzuSubTitles_EFIGSP", 800, 0, 32}
                       : ScreenFontChoice{"VoskStrings_EFIGSP", 4096, 512, 48};
  }
}
