// The owner of the two screen fonts (id 0 the interface, id 1 the subtitles), stepped and drawn by
// ScreenFontMgrNode, and the localized text drawing over them: the per-language vertical offset of
// the Asian languages, 8-bit text, and fitting a line to a width by shrinking it horizontally.
//
// Drawing arguments: position x, y in screen units; scales sx, sy; font id; colour in the renderer's
// colour layout; alignment 0 right, 1 left, 2 centred, 3 on the first ':' of each line, other values
// left; depth. Every drawing operation logs and draws nothing for a null text or an invalid font.
#pragma once
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Types.h"

struct Matrix;
class PlatformRenderer;
class PlatformScreenFont;

// Screen units per unit of y scale that text of a language is raised by.
extern const f32 LanguageYOffset[kLanguageCount];

class ScreenFontMgr : public HeapObject {
 public:
  static constexpr u32 kFontCount = 2;
  // 8-bit text is widened into a buffer of this many units, the terminator included.
  static constexpr u32 kWidenBufferSize = 2000;

  explicit ScreenFontMgr(PlatformRenderer* renderer);
  // Destroys both fonts.
  ~ScreenFontMgr();
  ScreenFontMgr(const ScreenFontMgr&) = delete;
  ScreenFontMgr& operator=(const ScreenFontMgr&) = delete;

  // Makes the font of the id (0 or 1); a font already there is reported and destroyed. 1 for another
  // id or no memory, else Load's result (a font without metrics stays in the slot and draws nothing).
  [[nodiscard]] u32 CreateFont(i32 id, const char* name, u32 vertexCapacity, u32 immediateCapacity, u32 pixelSize);

  // Batched, raised by the language's offset x sy.
  void DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text, i32 alignment, f32 depth);
  // The same for 8-bit text (each byte one unit of the same value; at most 1,999 are drawn).
  void DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char* text, i32 alignment, f32 depth);
  // Drawn at once through the projection (callers pass the view transform of their camera).
  void DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text, i32 alignment, f32 depth,
                    const Matrix* projection);
  // The first line measured at (sx, sy); sx shrunk to maximum / w x sx when its width w is above the
  // maximum; then DrawFontText.
  void DrawFontTextFit(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text, i32 alignment,
                       f32 depth, f32 maximumWidth);
  void DrawFontTextFit(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char* text, i32 alignment, f32 depth,
                       f32 maximumWidth);
  void DrawFontTextFit(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text, i32 alignment,
                       f32 depth, f32 maximumWidth, const Matrix* projection);

  // MeasureText's result; an invalid font logs and returns 1.
  u32 GetTextExtent(i32 id, const char16_t* text, f32* width, f32* height, f32 sx, f32 sy, bool firstLineOnly);
  // The height of one line of the font at y scale sy (the step between the lines of a text, and the
  // height every glyph's quad has); 0 for an invalid font or one without metrics.
  f32 GetLineHeight(i32 id, f32 sy) const;
  // The scale that fits the text, measured at (sx, sx): maximum / w x sx when w is above the maximum,
  // else sx (also for a null text, a font without metrics or an invalid font).
  f32 GetFitScale(i32 id, const char16_t* text, f32 sx, f32 maximumWidth, bool firstLineOnly);
  f32 GetFitScale(i32 id, const char* text, f32 sx, f32 maximumWidth, bool firstLineOnly);

  u32 Update(f32 dt);
  u32 Render();

  // The font of the id; null for an invalid id or an empty slot.
  PlatformScreenFont* GetFont(i32 id) const;

 private:
  f32 FittedScale(i32 id, const char16_t* text, f32 sx, f32 sy, f32 maximumWidth);

  PlatformScreenFont* m_Fonts[kFontCount] = {nullptr, nullptr};
  PlatformRenderer* m_Renderer = nullptr;
};

// The screen-font manager, set while its node lives.
extern ScreenFontMgr* g_ScreenFontMgr;

// Widens 8-bit text one byte per unit (byte values 0 to 255 become the units of the same value) into
// `destination` of `size` units; longer text is cut at size - 1 units. Returns the units written.
u32 WidenText(char16_t* destination, const char* source, u32 size);

// The screen fonts made at start-up for a language (LanguageIndex).
struct ScreenFontChoice {
  const char* name;
  u32 vertexCapacity;
  u32 immediateCapacity;
  u32 pixelSize;
};
ScreenFontChoice ScreenFontForLanguage(u32 language, i32 id);
