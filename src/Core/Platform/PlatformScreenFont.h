// A screen font: the bitmap font of all running text (menu items, help pages, names, numbers,
// messages, subtitles). Its glyph texture is "GameData\Fonts\<name>.tga", its metrics the file
// "Fonts\<name>.abc" (layout in FontFormat.h).
//
// Two ways of drawing: batched text is collected during the frame into one of two vertex buffers
// (swapped every frame) and drawn by Flush; immediate text is laid out from the origin into its own
// buffer and drawn at once by FlushImmediate with its own translation, depth, colour and projection.
//
// Units: with scale s a length of L texture pixels is L x s x pixel scale / 512 screen units, the
// pixel scale being 48 / the font's pixel size, so fonts of different pixel sizes draw at the same
// size. Each glyph carries its own offset and advance (no kerning); lines break only at '\n'. A
// character the font lacks (a surrogate pair is one character) is drawn and measured as the font's
// missing-glyph mark (FontFormat::kScreenMissingGlyph), once; a font without the mark, and the
// control characters, draw nothing for it.
// Alignments, per line: 0 right, 1 left, 2 centred, 3 on the first ':'; any other value is left.
#pragma once
#include "Core/Memory.h"
#include "Core/Platform/FontFileReader.h"
#include "Core/Platform/FontFrameBuffers.h"
#include "Core/Platform/FontFormat.h"
#include "Core/Types.h"

struct Matrix;
class PlatformRenderer;
class PlatformVertexBuffer;
struct PlatformTexture;

class PlatformScreenFont : public HeapObject {
 public:
  static constexpr u32 kVertexStride = 24;     // x, y, z, u, v, device colour
  static constexpr u32 kImmediateStride = 20;  // x, y, z, u, v
  static constexpr u32 kShader = 3;            // ScreenFont
  static constexpr u32 kImmediateShader = 4;   // ScreenFontImmed
  static constexpr f32 kImmediateDepth = -960000.0f;  // z of every immediate vertex
  static constexpr u32 kDesignPixelSize = 48;

  struct Vertex {
    f32 x, y, z, u, v;
    u32 colour;
  };
  struct ImmediateVertex {
    f32 x, y, z, u, v;
  };
  static_assert(sizeof(Vertex) == kVertexStride && sizeof(ImmediateVertex) == kImmediateStride);

  explicit PlatformScreenFont(PlatformRenderer* renderer);
  // Releases the texture, both vertex buffers and the immediate buffer, and frees the metrics.
  ~PlatformScreenFont();
  PlatformScreenFont(const PlatformScreenFont&) = delete;
  PlatformScreenFont& operator=(const PlatformScreenFont&) = delete;

  // 0, or 1 when the metrics file is missing or damaged. A texture that cannot be made is not a
  // failure: the font then draws its quads untextured.
  [[nodiscard]] u32 Load(const char* name, u32 vertexCapacity, u32 immediateCapacity, u32 pixelSize);

  // Swaps the current buffer and clears both counts.
  void BeginFrame(f32 dt);
  // As the vector font's, in this font's units: 0, or 1 without text or metrics.
  u32 MeasureText(const char16_t* text, f32* width, f32* height, f32 sx, f32 sy, bool firstLineOnly) const;
  // 0 when the stop character ended the walk; 1 when a '\n' (first line only) or the end did.
  u32 MeasureTextUntil(char16_t stop, const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                       bool firstLineOnly) const;
  // Batched. The colour is in the renderer's colour layout and is stored byte-reversed (a device
  // colour). 1 without metrics or text, else 0.
  u32 DrawText(f32 x, f32 y, u32 colour, const char16_t* text, f32 sx, f32 sy, i32 alignment, f32 depth);
  // Lays the text out from the origin into the immediate buffer. 1 without metrics, text or
  // immediate buffer, else 0.
  u32 DrawImmediate(const char16_t* text, f32 sx, f32 sy, i32 alignment);
  // Draws the immediate vertices translated by (x, y). 1 without immediate buffer or vertices.
  u32 FlushImmediate(f32 x, f32 y, f32 depth, u32 colour, const Matrix* projection);
  // Draws the batched vertices. Always 0.
  u32 Flush();

  // ---- inspection ----
  bool HasMetrics() const { return m_GlyphMap.Loaded(); }
  const FontFormat::ScreenGlyphRecord* FindGlyph(char16_t c) const;
  // The glyph the text draws for c: its own, else the missing-glyph mark (null for a control
  // character, or without a mark).
  const FontFormat::ScreenGlyphRecord* GlyphOrMark(char16_t c) const;
  f32 GetLineHeight() const { return m_LineHeight; }
  f32 GetPixelScale() const { return m_PixelScale; }
  u32 GetGlyphCount() const { return m_GlyphMap.GlyphCount(); }
  u32 GetMapSize() const { return m_GlyphMap.MapSize(); }
  f32 GetTextureWidth() const { return m_TextureWidth; }
  f32 GetTextureHeight() const { return m_TextureHeight; }
  PlatformTexture* GetTexture() const { return m_Texture; }
  PlatformVertexBuffer* GetVertexBuffer(u32 index) const { return m_Frame.Buffer(index); }
  PlatformVertexBuffer* GetImmediateBuffer() const { return m_ImmediateBuffer; }
  u32 GetCurrentBuffer() const { return m_Frame.current; }
  u32 GetVertexCount() const { return m_Frame.count; }
  u32 GetVertexCapacity() const { return m_Frame.capacity; }
  u32 GetImmediateCount() const { return m_ImmediateCount; }
  u32 GetImmediateCapacity() const { return m_ImmediateCapacity; }

 private:
  void Release();
  [[nodiscard]] u32 LoadMetrics(const char* name);
  void LoadTexture(const char* name);
  void ReportGlyphDamage(const char* name) const;
  f32 LineStart(const char16_t* line, f32 x, f32 sx, f32 sy, i32 alignment) const;
  // The quads of the text from pen (x, y); each glyph calls emit(left, right, bottom, top, glyph).
  template <typename Emit>
  void Layout(const char16_t* text, f32 x, f32 y, f32 sx, f32 sy, i32 alignment, Emit&& emit) const;

  FontGlyphMap<FontFormat::ScreenGlyphRecord> m_GlyphMap;  // the .abc file, owned, in host order after loading
  f32 m_LineHeight = 0;  // texture pixels of the design size
  PlatformTexture* m_Texture = nullptr;
  f32 m_TextureWidth = 1, m_TextureHeight = 1;
  PlatformRenderer* m_Renderer = nullptr;
  FontFrameBuffers m_Frame;  // the batched text
  PlatformVertexBuffer* m_ImmediateBuffer = nullptr;
  u32 m_ImmediateCapacity = 0;
  u32 m_ImmediateCount = 0;
  ShortageNotice m_ImmediateFull;  // glyphs that did not fit the immediate buffer
  f32 m_PixelScale = 1.0f;
};
