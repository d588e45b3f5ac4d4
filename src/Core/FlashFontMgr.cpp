/*
 * Keeps one vector font behind id 0 and forwards text to it. A title goes through
 * DrawFlashTextFitted, which looks up the string, asks GetTextExtent for a horizontal scale that
 * fits and hands both to DrawFontText; the font then holds the text until Render flushes it.
 * CreateFont has to run first, since without a font drawing and measuring only log an error.
 */
#include "Core/FlashFontMgr.h"

#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformFlashFont.h"
#include "Core/StringTable.h"

FlashFontMgr* g_FlashFontMgr = nullptr;

namespace {
// The renderer's colour layout (alpha in the low byte) to a device colour (alpha in the high byte).
u32 ReverseBytes(u32 c) { return (c >> 24) | ((c >> 8) & 0xFF00u) | ((c << 8) & 0xFF0000u) | (c << 24); }

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kCentred = 2;
}  // namespace

FlashFontMgr::FlashFontMgr(PlatformRenderer* renderer) : m_Renderer(renderer) {}

FlashFontMgr::~FlashFontMgr() {
  delete m_Font;
  m_Font = nullptr;
}

u32 FlashFontMgr::CreateFont(i32 id, const char* name, u32 vertexCapacity, u32 immediateCapacity) {
  if (id != kFontId) return 1;
  if (m_Font) {
    LogError("Creating a font with id %d, but there is already a font with that id.\n", id);
    // The old font goes before the new one loads, so a failed load leaves no earlier font to fall
    // back on.
    delete m_Font;
    m_Font = nullptr;
  }
  m_Font = new PlatformFlashFont(m_Renderer);
  if (!m_Font) return 1;
  return m_Font->Load(name, vertexCapacity, immediateCapacity);
}

void FlashFontMgr::DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text, i32 alignment,
                                f32 depth) {
  if (!text) {
    LogError("FlashFontMgr::DrawFontText(): NULL string\n");
    return;
  }
  PlatformFlashFont* font = GetFont(id);
  if (!font) {
    LogError("FlashFontMgr::DrawFontText(): Invalid Font\n");
    return;
  }
  // A colour of 0x336699FF reaches the font as 0xFF996633.
  font->DrawText(x, y, ReverseBytes(colour), text, sx, sy, alignment, depth);
}

f32 FlashFontMgr::GetTextExtent(i32 id, const char16_t* text, f32 sx, f32 maximumWidth, bool firstLineOnly) {
  PlatformFlashFont* font = GetFont(id);
  if (!font) {
    LogError("FlashFontMgr::GetTextExtent(); tried to access an invalid font. id = %d\n", id);
    return sx;
  }
  f32 width = 0, height = 0;
  // Both axes are measured at sx, so the caller's vertical scale plays no part. With sx 0.5, a
  // width of 4 and a maximum of 3, the result is 3 / 4 x 0.5 = 0.375.
  if (font->MeasureText(text, &width, &height, sx, sx, firstLineOnly) != 0) return sx;
  // A width above the maximum is above 0 unless the maximum is negative; no scale comes from 0.
  if (width > maximumWidth && width > 0) return maximumWidth / width * sx;
  return sx;
}

u32 FlashFontMgr::Update(f32 dt) {
  if (m_Font) m_Font->BeginFrame(dt);
  return 0;
}

u32 FlashFontMgr::Render() {
  if (m_Font) m_Font->Flush();
  return 0;
}

void DrawFlashTextFitted(u32 stringId, f32 sx, f32 sy, f32 maximumWidth, f32 x, f32 y, f32 depth) {
  if (!g_FlashFontMgr) return;
  const char16_t* text = g_StringTableB ? g_StringTableB->GetString(stringId) : nullptr;
  const f32 scale = g_FlashFontMgr->GetTextExtent(FlashFontMgr::kFontId, text, sx, maximumWidth, false);
  // Only the horizontal scale was fitted; sy passes unchanged, so a long title gets narrower but
  // not lower. A null text ends here with a logged error.
  g_FlashFontMgr->DrawFontText(x, y, scale, sy, FlashFontMgr::kFontId, kWhite, text, kCentred, depth);
}

FlashFontChoice FlashFontForLanguage(u32 language) {
  switch (language) {
    case kLanguageJapanese: return {"CWKFont3_48_Japanese", 300, 0};
    case kLanguageKorean: return {"CWKFont3_48_Korean", 300, 0};
    case kLanguageTraditionalChinese: return {"CWKFont3_48_TradChinese", 300, 0};
    case kLanguageSimplifiedChinese: return {"CWKFont3_48_SimpChinese", 300, 0};
    // Languages without a case of their own share this font.
    default: return {"CWKFont3_48", 300, 0};
  }
}
