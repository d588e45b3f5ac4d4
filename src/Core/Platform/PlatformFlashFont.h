// A vector font: the large decorative font of the menu screen titles. Its glyph texture is the one
// image of the animation file "AnimFiles\<name>.baf", its metrics the file "Fonts\<name>.abc" (layout
// in FontFormat.h). Text drawn during a frame is collected into one of two vertex buffers (swapped
// every frame) and drawn in one call by Flush.
//
// Units: glyph widths and the line height are texture pixels; drawing multiplies them by the scale
// and by 1/512, so at scale 1 512 texture pixels make one screen unit. Every glyph advances by its
// cell width plus 6 pixels; there is no kerning. Lines break only at '\n'.
// Alignments, per line: 0 right (the line ends at x), 1 left, 2 centred, 3 on the first ':' of the
// line (a line without one ends at x); any other value is left.
#pragma once
#include "Core/Memory.h"
#include "Core/Platform/FontFileReader.h"
#include "Core/Platform/FontFrameBuffers.h"
#include "Core/Platform/FontFormat.h"
#include "Core/Types.h"

class PlatformRenderer;
class PlatformVertexBuffer;
struct PlatformTexture;

class PlatformFlashFont : public HeapObject {
 public:
  static constexpr u32 kVertexStride = 24;     // x, y, z, u, v, device colour
  static constexpr u32 kImmediateStride = 20;  // x, y, z, u, v
  static constexpr u32 kShader = 1;            // PreMultDiffuseTextured

  struct Vertex {
    f32 x, y, z, u, v;
    u32 colour;
  };
  static_assert(sizeof(Vertex) == kVertexStride);

  // An empty font.
  explicit PlatformFlashFont(PlatformRenderer* renderer);
  // Releases both vertex buffers, the texture and the immediate buffer, and frees the metrics.
  ~PlatformFlashFont();
  PlatformFlashFont(const PlatformFlashFont&) = delete;
  PlatformFlashFont& operator=(const PlatformFlashFont&) = delete;

  // Reads the texture from the animation file and the metrics, and makes the vertex buffers
  // (capacity vertices each). 0 on success; non-zero without a renderer, for a missing or damaged
  // animation file, an image count other than 1, or a missing or damaged metrics file.
  [[nodiscard]] u32 Load(const char* name, u32 vertexCapacity, u32 immediateCapacity);

  // Swaps the current buffer and clears the frame's counts.
  void BeginFrame(f32 dt);
  // Size of the text at the scales: the widest line and the height of all lines (or of the first
  // only). 0, or 1 without text or metrics (outputs untouched).
  u32 MeasureText(const char16_t* text, f32* width, f32* height, f32 sx, f32 sy, bool firstLineOnly) const;
  // The same walk, ended by the first `stop` character: 0 when it was met (the width up to it), 1
  // when a '\n' (with first line only) or the end came first; 1 without text or metrics too.
  u32 MeasureTextUntil(char16_t stop, const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                       bool firstLineOnly) const;
  // Adds the text's glyph quads to this frame's buffer; the colour is stored in the vertices as it
  // is given (a device colour). 1 without text or metrics, else 0 (also when the buffer could not be
  // locked, and nothing is drawn then).
  u32 DrawText(f32 x, f32 y, u32 vertexColour, const char16_t* text, f32 sx, f32 sy, i32 alignment, f32 depth);
  // Draws the vertices collected this frame. Always 0.
  u32 Flush();

  // ---- inspection ----
  bool HasMetrics() const { return m_GlyphMap.Loaded(); }
  // The glyph record of a character, or null when it has none (above N, mapped to 0, or mapped past
  // the last record).
  const FontFormat::FlashGlyphRecord* FindGlyph(char16_t c) const;
  f32 GetLineHeight() const { return m_LineHeight; }
  u32 GetGlyphCount() const { return m_GlyphMap.GlyphCount(); }
  u32 GetMapSize() const { return m_GlyphMap.MapSize(); }
  f32 GetTextureWidth() const { return m_TextureWidth; }
  f32 GetTextureHeight() const { return m_TextureHeight; }
  PlatformTexture* GetTexture() const { return m_Texture; }
  PlatformVertexBuffer* GetVertexBuffer(u32 index) const { return m_Frame.Buffer(index); }
  u32 GetCurrentBuffer() const { return m_Frame.current; }
  u32 GetVertexCount() const { return m_Frame.count; }
  u32 GetVertexCapacity() const { return m_Frame.capacity; }

 private:
  void Release();
  [[nodiscard]] u32 LoadTexture(const char* name);
  [[nodiscard]] u32 LoadMetrics(const char* name);
  // The pen's start of the line at `line` for the alignment.
  f32 LineStart(const char16_t* line, f32 x, f32 sx, f32 sy, i32 alignment) const;

  FontGlyphMap<FontFormat::FlashGlyphRecord> m_GlyphMap;  // the .abc file, owned, in host order after loading
  f32 m_LineHeight = 0;  // texture pixels
  PlatformTexture* m_Texture = nullptr;
  f32 m_TextureWidth = 1, m_TextureHeight = 1;
  PlatformRenderer* m_Renderer = nullptr;
  FontFrameBuffers m_Frame;  // the batched text
  PlatformVertexBuffer* m_ImmediateBuffer = nullptr;  // made when asked for; nothing draws with it
  u32 m_ImmediateCapacity = 0;
  u32 m_ImmediateCount = 0;
};
