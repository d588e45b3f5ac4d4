/*
 * Draws text from a font's metrics file and its glyph texture, in two ways. Loading checks the
 * metrics, then makes the texture and the vertex buffers; without a renderer only the metrics
 * load, which is enough for measuring. One layout walk serves both ways: DrawText appends quads
 * with position, depth and colour baked in to the frame's buffer, which Flush draws, while
 * DrawImmediate lays text out around the origin and FlushImmediate places and tints it. BeginFrame
 * comes before a frame's text, since it swaps the frame buffers and drops immediate text not yet
 * flushed. Measuring uses the same advances and line height as the layout, so measured and drawn
 * sizes agree.
 */
#include "Core/Platform/PlatformScreenFont.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Platform/FontText.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformRenderer.h"

namespace F = FontFormat;

namespace {
constexpr u32 kPathSize = 256;
// Divides glyph lengths into view units: with both scales at 1, an advance of 64 moves the pen by
// 64 / 512 = 0.125.
constexpr f32 kPixelsPerUnit = 512.0f;
constexpr char16_t kNewLine = u'\n';
constexpr char16_t kSpace = u' ';

// The renderer's colour layout (alpha in the low byte) to a device colour (alpha in the high byte).
u32 ReverseBytes(u32 c) { return (c >> 24) | ((c >> 8) & 0xFF00u) | ((c << 8) & 0xFF0000u) | (c << 24); }

// The line walk at the font's units: each glyph moves the pen by its offset and advance; true when
// `stop` (0: none) ended it.
bool Measure(const PlatformScreenFont& font, char16_t stop, const char16_t* text, f32* width, f32* height, f32 sx,
             f32 sy, bool firstLineOnly) {
  const f32 scale = font.GetPixelScale();
  // The line height and the pen step given here must stay equal to those in Layout, or aligned
  // text would be placed by a width it does not have.
  return MeasureFontText(
      text, stop, font.GetLineHeight() * sy * scale / kPixelsPerUnit, firstLineOnly,
      [&font](char16_t c) { return font.GlyphOrMark(c); },
      [sx, scale](const F::ScreenGlyphRecord& g) {
        return f32(i32(g.offset) + i32(g.advance)) * sx * scale / kPixelsPerUnit;
      },
      width, height);
}
}  // namespace

// The renderer may be null. It is not owned, and must outlive the font because Release hands the
// buffers and the texture back through it.
PlatformScreenFont::PlatformScreenFont(PlatformRenderer* renderer) : m_Renderer(renderer) {}

PlatformScreenFont::~PlatformScreenFont() { Release(); }

// Runs from the destructor and at the start of each Load. The pointers and the count are cleared
// so that a second call gives nothing back twice.
void PlatformScreenFont::Release() {
  m_Frame.Release(m_Renderer);
  if (m_Renderer) {
    if (m_ImmediateBuffer) m_Renderer->ReleaseVertexBuffer(m_ImmediateBuffer);
    if (m_Texture) m_Renderer->ReleaseTexture(m_Texture);
  }
  m_ImmediateBuffer = nullptr;
  m_Texture = nullptr;
  m_GlyphMap.Release();
  m_ImmediateCount = 0;
}

u32 PlatformScreenFont::Load(const char* name, u32 vertexCapacity, u32 immediateCapacity, u32 pixelSize) {
  Release();
  // A pixel size of 0 would make every length infinite; such a font draws at its design size.
  m_PixelScale = pixelSize ? f32(kDesignPixelSize) / f32(pixelSize) : 1.0f;
  // Metrics come before any device object, so a font that cannot be read leaves no texture or
  // buffer behind.
  if (!name || LoadMetrics(name) != 0) return 1;

  m_Frame.capacity = vertexCapacity;
  if (m_Renderer) {
    LoadTexture(name);
    ReportGlyphDamage(name);
    m_Frame.Create(*m_Renderer, kVertexStride);
    // With a capacity of 0 no buffer is made, and DrawImmediate and FlushImmediate then return 1.
    if (immediateCapacity != 0) m_ImmediateBuffer = m_Renderer->CreateVertexBuffer(immediateCapacity, kImmediateStride);
  }
  m_ImmediateCapacity = immediateCapacity;
  m_Frame.count = m_ImmediateCount = 0;
  m_Frame.current = 0;
  return 0;
}

void PlatformScreenFont::LoadTexture(const char* name) {
  // The glyph texture "GameData\Fonts\<name>.tga"; without it every glyph draws as a solid quad,
  // so each way of failing is said with the file.
  char path[kPathSize];
  // snprintf returns the length the whole path needs, so a result of the buffer's size or more
  // means the path was cut.
  if (std::snprintf(path, sizeof path, "Fonts\\%s.tga", name) >= int(sizeof path)) {
    LogError("Font texture name %s is too long\n", name);
    return;
  }
  void* file = nullptr;
  u32 size = 0;
  if (PlatformFileIO::ReadWholeFileA(path, &file, &size, u32(MemTag::PlatformScreenFont)) != 0 || !file) {
    LogError("Font texture GameData\\%s could not be read: %s\n", path, PlatformFileIO::LastReadFailure().c_str());
    return;
  }
  m_Texture = m_Renderer->CreateTextureFromMemory(file, size);
  PlatformFileIO::FreeFileData(file);
  u32 width = 0, height = 0;
  if (!m_Texture) {
    LogError("Font texture GameData\\%s is not an image that can be read\n", path);
  } else if (m_Renderer->GetTextureSize(m_Texture, &width, &height) && width && height) {
    m_TextureWidth = f32(width);
    m_TextureHeight = f32(height);
  }
}

// Damage found here is only logged; it does not make Load fail.
void PlatformScreenFont::ReportGlyphDamage(const char* name) const {
  // Without a texture only the map is checked.
  const u32 width = m_Texture ? u32(m_TextureWidth) : 0, height = m_Texture ? u32(m_TextureHeight) : 0;
  // A quad's texture rows run from y0 - bias to y1 - bias.
  const i64 bias = F::kScreenRowBias;
  const std::string damage = DescribeGlyphDamage(m_GlyphMap, width, height, 0, bias, -bias);
  char path[kFontPathSize];
  if (!damage.empty() && FontMetricsPath(name, path)) LogError("Font file %s is damaged: %s\n", path, damage.c_str());
}

u32 PlatformScreenFont::LoadMetrics(const char* name) {
  char path[kFontPathSize];
  if (!FontMetricsPath(name, path)) return 1;
  void* file = nullptr;
  u32 size = 0;
  if (PlatformFileIO::ReadWholeFileA(path, &file, &size, u32(MemTag::PlatformScreenFont)) != 0 || !file) {
    if (PlatformFileIO::LastReadWasNotFound())
      LogError("Font file %s not found!\n", path);
    else
      LogError("Font file %s could not be read: %s\n", path, PlatformFileIO::LastReadFailure().c_str());
    return 1;
  }
  u8* data = static_cast<u8*>(file);

  // Every count is checked against the file before anything is read through it.
  bool sound = size >= F::kScreenMap;
  // A file too short for the header gives 0 without being read, and the checks joined by && below
  // stop at the first failure, so the tables are looked at only behind a complete header and an
  // acceptable count.
  const u64 n = sound ? F::ReadU32BE(data + F::kScreenMapSize) : 0;
  u64 m = 0;
  sound = sound && n <= F::kMaxCode && CheckGlyphTables(data, size, F::kScreenMap, n, F::kScreenRecordSize, &m);
  if (sound) {
    // Every line and every glyph's quad is this tall: without a height that is a number above 0
    // no text can be laid out.
    const u32 bits = F::ReadU32BE(data + F::kScreenLineHeight);
    f32 lineHeight;
    // Copies the bits instead of converting the number: 0x42000000 becomes 32.0. NaN, infinity,
    // zero and negative heights are then refused.
    std::memcpy(&lineHeight, &bits, 4);
    sound = std::isfinite(lineHeight) && lineHeight > 0;
  }
  if (!sound) {
    LogError("Font file %s is damaged\n", path);
    // Until Adopt takes the block, this method owns it and must free it on each way out.
    PlatformFileIO::FreeFileData(file);
    return 1;
  }

  // Host order in place: the four header fields here, the map and every field of every record by
  // the glyph map.
  for (u32 offset = F::kScreenLineHeight; offset <= F::kScreenMapSize; offset += 4) F::ConvertU32(data + offset);
  // A plain copy is right only after the loop above has put the header in host order; the check
  // earlier read the same field as big-endian.
  std::memcpy(&m_LineHeight, data + F::kScreenLineHeight, 4);
  m_GlyphMap.Adopt(data, F::kScreenMap, n, m);
  return 0;
}

void PlatformScreenFont::BeginFrame(f32 dt) {
  m_Frame.Swap();
  m_ImmediateCount = 0;
  m_ImmediateFull.NextFrame();
}

const F::ScreenGlyphRecord* PlatformScreenFont::FindGlyph(char16_t c) const { return m_GlyphMap.Find(c); }

// Characters below 0x20 without a glyph give null and take no room. Others fall back to the
// missing-glyph mark, which is null too when the font has none, so callers must test the result.
const F::ScreenGlyphRecord* PlatformScreenFont::GlyphOrMark(char16_t c) const {
  if (const F::ScreenGlyphRecord* g = m_GlyphMap.Find(c)) return g;
  return c < 0x20 ? nullptr : m_GlyphMap.Find(F::kScreenMissingGlyph);
}

u32 PlatformScreenFont::MeasureText(const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                                    bool firstLineOnly) const {
  if (!text || !HasMetrics()) return 1;
  Measure(*this, 0, text, width, height, sx, sy, firstLineOnly);
  return 0;
}

u32 PlatformScreenFont::MeasureTextUntil(char16_t stop, const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                                         bool firstLineOnly) const {
  if (!text || !HasMetrics()) return 1;
  // Returns 0 only when the stop character ended the walk; text that runs out first gives 1, as
  // missing text or metrics do.
  return Measure(*this, stop, text, width, height, sx, sy, firstLineOnly) ? 0 : 1;
}

f32 PlatformScreenFont::LineStart(const char16_t* line, f32 x, f32 sx, f32 sy, i32 alignment) const {
  return FontLineStart(*this, line, x, sx, sy, alignment);
}

template <typename Emit>
void PlatformScreenFont::Layout(const char16_t* text, f32 x, f32 y, f32 sx, f32 sy, i32 alignment, Emit&& emit) const {
  const f32 sxs = sx * m_PixelScale / kPixelsPerUnit;
  const f32 lineHeight = m_LineHeight * sy * m_PixelScale / kPixelsPerUnit;
  f32 penY = y;
  f32 penX = LineStart(text, x, sx, sy, alignment);
  for (const char16_t* p = text; *p; ++p) {
    if (*p == kNewLine) {
      penY -= lineHeight;
      // Each line gets its own start from the text after the break, so centred or right-aligned
      // lines of different length line up separately.
      penX = LineStart(p + 1, x, sx, sy, alignment);
      continue;
    }
    const F::ScreenGlyphRecord* g = GlyphOrMark(*p);
    // The second half of a pair is skipped after the lookup and before the null test, so a pair
    // yields at most one glyph and its second half is never looked up alone.
    if (StartsSurrogatePair(p)) ++p;
    if (!g) continue;
    // The offset moves the pen for good. With offset 4, width 20 and advance 24, the quad spans
    // units 4 to 24 and the next glyph starts from 28.
    penX += f32(g->offset) * sxs;
    const f32 left = penX;
    const f32 right = left + f32(g->width) * sxs;
    penX = left + f32(g->advance) * sxs;
    // A space has moved the pen already and needs no quad, which saves six vertices.
    if (*p == kSpace) continue;
    emit(*g, left, right, penY, penY + lineHeight);
  }
}

// Returns 1 only for missing text or metrics; when there is no buffer to write to, nothing is
// drawn and the result is still 0.
u32 PlatformScreenFont::DrawText(f32 x, f32 y, u32 colour, const char16_t* text, f32 sx, f32 sy, i32 alignment,
                                 f32 depth) {
  if (!text || !HasMetrics()) return 1;
  PlatformVertexBuffer* buffer = m_Frame.Current();
  void* locked = nullptr;
  if (!m_Renderer || !buffer || !m_Renderer->LockVertexBuffer(buffer, &locked) || !locked) return 0;
  Vertex* vertices = static_cast<Vertex*>(locked);
  // Vertices hold device colours: opaque red, 0x0000FFFF from the caller, becomes 0xFFFF0000.
  const u32 deviceColour = ReverseBytes(colour);
  Layout(text, x, y, sx, sy, alignment,
         [&](const F::ScreenGlyphRecord& g, f32 left, f32 right, f32 bottom, f32 top) {
           // Only whole quads are written: with a capacity of 20, three glyphs fill 18 vertices
           // and the fourth is dropped. The return leaves just this callback, so the walk goes on.
           if (m_Frame.count + 6 > m_Frame.capacity) {
             m_Frame.full.Report("Out of PlatformScreenFont vertices\n");
             return;
           }
           // Texel positions become fractions of the texture: x0 = 64 in a texture 256 wide gives
           // 0.25.
           const f32 u0 = f32(g.x0) / m_TextureWidth, u1 = f32(g.x1) / m_TextureWidth;
           const f32 vTop = (f32(g.y0) - f32(F::kScreenRowBias)) / m_TextureHeight;
           const f32 vBottom = (f32(g.y1) - f32(F::kScreenRowBias)) / m_TextureHeight;
           const Vertex bl{left, bottom, depth, u0, vBottom, deviceColour};
           const Vertex tl{left, top, depth, u0, vTop, deviceColour};
           const Vertex tr{right, top, depth, u1, vTop, deviceColour};
           const Vertex br{right, bottom, depth, u1, vBottom, deviceColour};
           PutFontQuad(vertices + m_Frame.count, bl, tl, tr, br);
           m_Frame.count += 6;
         });
  m_Renderer->UnlockVertexBuffer(buffer);
  return 0;
}

// Several calls before a flush add up in the buffer, and all of them are then drawn with the one
// position, depth and colour given to FlushImmediate.
u32 PlatformScreenFont::DrawImmediate(const char16_t* text, f32 sx, f32 sy, i32 alignment) {
  if (!HasMetrics() || !text || !m_ImmediateBuffer || !m_Renderer) return 1;
  void* locked = nullptr;
  const bool isLocked = m_Renderer->LockVertexBuffer(m_ImmediateBuffer, &locked) && locked;
  ImmediateVertex* vertices = static_cast<ImmediateVertex*>(locked);
  Layout(text, 0.0f, 0.0f, sx, sy, alignment,
         [&](const F::ScreenGlyphRecord& g, f32 left, f32 right, f32 bottom, f32 top) {
           // The layout runs even when the lock failed, so this test also keeps the callback from
           // writing through a null pointer.
           if (!isLocked || m_ImmediateCount + 6 > m_ImmediateCapacity) {
             m_ImmediateFull.Report("Out of PlatformScreenFont immediate vertices\n");
             return;
           }
           const f32 z = kImmediateDepth;
           const f32 u0 = f32(g.x0) / m_TextureWidth, u1 = f32(g.x1) / m_TextureWidth;
           const f32 vTop = (f32(g.y0) - f32(F::kScreenRowBias)) / m_TextureHeight;
           const f32 vBottom = (f32(g.y1) - f32(F::kScreenRowBias)) / m_TextureHeight;
           const ImmediateVertex bl{left, bottom, z, u0, vBottom};
           const ImmediateVertex tl{left, top, z, u0, vTop};
           const ImmediateVertex tr{right, top, z, u1, vTop};
           const ImmediateVertex br{right, bottom, z, u1, vBottom};
           PutFontQuad(vertices + m_ImmediateCount, bl, tl, tr, br);
           m_ImmediateCount += 6;
         });
  if (isLocked) m_Renderer->UnlockVertexBuffer(m_ImmediateBuffer);
  return 0;
}

u32 PlatformScreenFont::FlushImmediate(f32 x, f32 y, f32 depth, u32 colour, const Matrix* projection) {
  if (!m_ImmediateBuffer || m_ImmediateCount == 0 || !m_Renderer) return 1;
  m_Renderer->SetShader(kImmediateShader);
  m_Renderer->SetTexture(m_Texture);
  m_Renderer->SetDepth(depth);
  m_Renderer->SetColorMultiplier(colour);
  m_Renderer->SetProjectionMatrix(projection);
  Matrix translation;
  translation.SetTranslation(x, y, 0.0f);
  // Six vertices a glyph make two triangles, so 18 vertices draw as 6. The matrix supplies the
  // position that DrawImmediate left at the origin.
  m_Renderer->DrawTriangles(m_ImmediateBuffer, m_ImmediateCount / 3, &translation);
  // The next DrawImmediate starts again at the front of the buffer, and a second flush without new
  // text returns 1.
  m_ImmediateCount = 0;
  return 0;
}

// Needs no position or colour, since DrawText wrote both into the vertices.
u32 PlatformScreenFont::Flush() {
  m_Frame.Flush(m_Renderer, kShader, m_Texture);
  return 0;
}
