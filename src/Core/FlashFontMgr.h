// The owner of the program's one vector font (id 0, the menu screen titles), stepped and drawn by
// FlashFontMgrNode: Update swaps the font's buffers at the start of a frame, text drawn during the
// frame is collected, and Render draws all of it in one call (render priority 7, over the menus).
#pragma once
#include "Core/Memory.h"
#include "Core/Types.h"

class PlatformFlashFont;
class PlatformRenderer;

class FlashFontMgr : public HeapObject {
 public:
  static constexpr i32 kFontId = 0;

  explicit FlashFontMgr(PlatformRenderer* renderer);
  // Destroys the font.
  ~FlashFontMgr();
  FlashFontMgr(const FlashFontMgr&) = delete;
  FlashFontMgr& operator=(const FlashFontMgr&) = delete;

  // Makes the font of the id (only 0) from its files; a font already there is reported, destroyed and
  // replaced. 0 on success; 1 for another id or no memory; else Load's result (the slot then keeps
  // the half-made font, which draws nothing).
  [[nodiscard]] u32 CreateFont(i32 id, const char* name, u32 vertexCapacity, u32 immediateCapacity);
  // Batched text; the colour is in the renderer's colour layout.
  void DrawFontText(f32 x, f32 y, f32 sx, f32 sy, i32 id, u32 colour, const char16_t* text, i32 alignment, f32 depth);
  // The horizontal scale that fits the text into the width: maximum / w x sx when its width w at
  // (sx, sx) is above the maximum, else sx (also for a null text, a font without metrics or an
  // invalid font).
  f32 GetTextExtent(i32 id, const char16_t* text, f32 sx, f32 maximumWidth, bool firstLineOnly);
  u32 Update(f32 dt);
  u32 Render();

  // The font of the id; null for an invalid id or an empty slot.
  PlatformFlashFont* GetFont(i32 id) const { return id == kFontId ? m_Font : nullptr; }

 private:
  PlatformFlashFont* m_Font = nullptr;
  PlatformRenderer* m_Renderer = nullptr;
};

// The vector-font manager, set while its node lives.
extern FlashFontMgr* g_FlashFontMgr;

// Draws row `stringId` of string table B in the current language, white, centred on x and shrunk to
// the width, with the vector font. Menus and the editor draw their screen titles with it.
void DrawFlashTextFitted(u32 stringId, f32 sx, f32 sy, f32 maximumWidth, f32 x, f32 y, f32 depth);

// The vector font made at start-up for a language (LanguageIndex), with its vertex capacities.
struct FlashFontChoice {
  const char* name;
  u32 vertexCapacity;
  u32 immediateCapacity;
};
FlashFontChoice FlashFontForLanguage(u32 language);
