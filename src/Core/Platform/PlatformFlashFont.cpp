/*
 * Loads a bitmap font from two files, a compressed container with the glyph image and a metrics
 * file with the character map and glyph rectangles, and draws text with it as textured quads. Load
 * must succeed before text can be measured or drawn. DrawText then appends six vertices per
 * visible glyph to the current frame buffer, and Flush submits that buffer with the font's texture
 * and shader. Measuring, alignment and drawing share one advance formula, so a line's measured
 * width agrees with where its glyphs land.
 */
#include "Core/Platform/PlatformFlashFont.h"

#include <cstdio>
#include <string>

#include "Core/FlashFormat.h"
#include "Core/Log.h"
#include "Core/Platform/FontText.h"
#include "Core/Platform/PlatformCompression.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformRenderer.h"

namespace F = FontFormat;
namespace A = FlashFormat;

namespace {
constexpr u32 kPathSize = 256;
// Turns texture pixels into layout units: at a scale of 512 one pixel is one unit, at 256 it is
// half a unit.
constexpr f32 kPixelsPerUnit = 512.0f;
constexpr char16_t kNewLine = u'\n';
constexpr char16_t kSpace = u' ';

// A glyph's pen movement at scale sx: its cell's width and both side margins.
f32 GlyphAdvance(const F::FlashGlyphRecord& g, f32 sx) {
  return f32(i32(g.x1) - i32(g.x0) + i32(F::kFlashAdvancePadding)) * sx / kPixelsPerUnit;
}

// The line walk at this font's units; true when `stop` (0: none) ended it.
bool Measure(const PlatformFlashFont& font, char16_t stop, const char16_t* text, f32* width, f32* height, f32 sx,
             f32 sy, bool firstLineOnly) {
  return MeasureFontText(
      text, stop, font.GetLineHeight() * sy / kPixelsPerUnit, firstLineOnly,
      [&font](char16_t c) { return font.FindGlyph(c); },
      [sx](const F::FlashGlyphRecord& g) { return GlyphAdvance(g, sx); }, width, height);
}
}  // namespace

PlatformFlashFont::PlatformFlashFont(PlatformRenderer* renderer) : m_Renderer(renderer) {}

PlatformFlashFont::~PlatformFlashFont() { Release(); }

// Gives everything back and clears the pointers, so it can be called repeatedly; both Load and the
// destructor rely on it. The texture and the vertex buffer belong to the renderer and have to be
// returned through it, so the renderer must outlive the font.
void PlatformFlashFont::Release() {
  m_Frame.Release(m_Renderer);
  if (m_Renderer) {
    if (m_Texture) m_Renderer->ReleaseTexture(m_Texture);
    if (m_ImmediateBuffer) m_Renderer->ReleaseVertexBuffer(m_ImmediateBuffer);
  }
  m_Texture = nullptr;
  m_ImmediateBuffer = nullptr;
  m_GlyphMap.Release();
  m_ImmediateCount = 0;
}

u32 PlatformFlashFont::Load(const char* name, u32 vertexCapacity, u32 immediateCapacity) {
  if (!m_Renderer || !name) return 1;
  Release();
  // The texture comes first because LoadMetrics compares the image's real size with the one the
  // metrics state. When the metrics then fail, the texture stays held until the next Release.
  if (u32 result = LoadTexture(name)) return result;
  if (u32 result = LoadMetrics(name)) return result;

  m_Frame.capacity = vertexCapacity;
  m_ImmediateCapacity = immediateCapacity;
  m_Frame.Create(*m_Renderer, kVertexStride);
  if (immediateCapacity != 0) m_ImmediateBuffer = m_Renderer->CreateVertexBuffer(immediateCapacity, kImmediateStride);
  m_Frame.count = m_ImmediateCount = 0;
  m_Frame.current = 0;
  return 0;
}

u32 PlatformFlashFont::LoadTexture(const char* name) {
  char path[kPathSize];
  // snprintf returns the length it wanted, so a result of 256 or more means that the path was cut.
  // The folder and the extension take 14 characters, which leaves 241 for the name.
  if (std::snprintf(path, sizeof path, "AnimFiles\\%s.baf", name) >= int(sizeof path)) return 1;
  void* file = nullptr;
  u32 fileSize = 0;
  if (u32 result = PlatformFileIO::ReadWholeFileA(path, &file, &fileSize, u32(MemTag::FlashObject))) {
    LogError("FlashFont file %s could not be read: %s\n", path, PlatformFileIO::LastReadFailure().c_str());
    return result;
  }
  const u8* bytes = static_cast<const u8*>(file);
  // The inflated size comes first; a file too short to hold it holds no stream either.
  const u32 inflatedSize = fileSize > A::kFilePrefixSize ? A::ReadU32(bytes) : 0;
  u8* inflated = inflatedSize ? static_cast<u8*>(MemAlloc(inflatedSize)) : nullptr;
  if (!inflated) {
    PlatformFileIO::FreeFileData(file);
    if (inflatedSize) LogError("FlashFont file %s needs %u bytes, which are not there\n", path, inflatedSize);
    else LogError("FlashFont file %s is damaged: it holds no compressed data\n", path);
    return 1;
  }
  // Goes in as the room and comes out as the bytes really produced, which may be fewer than the
  // file's prefix promised. The checks below therefore use length, not inflatedSize: bytes beyond
  // it were never written.
  u32 length = inflatedSize;
  const u32 result =
      PlatformCompression::Uncompress(bytes + A::kFilePrefixSize, fileSize - A::kFilePrefixSize, inflated, &length);
  PlatformFileIO::FreeFileData(file);
  if (result != 0) {
    MemFree(inflated);
    LogError("FlashFont file %s is damaged: its data does not inflate\n", path);
    return 1;
  }

  const u32 imageCount = length >= A::kHeaderSize ? A::ReadU16(inflated + A::kHeaderImageCount) : 0;
  if (imageCount != 1) {
    MemFree(inflated);
    LogError("FlashFont file has incorrect number of textures %d\n", int(imageCount));
    LogError("FlashFont file %s needs exactly one texture\n", path);
    return 1;
  }
  // From here on a bad image is logged but does not fail the load: m_Texture stays null, the
  // function returns 0, and Load goes on to the metrics.
  const u32 imageOffset = A::ReadU32(inflated + A::kHeaderImageOffset);
  if (!A::InRange(length, imageOffset, 1, A::kImageSize)) {
    LogError("FlashFont file %s has a damaged image record\n", name);
  } else {
    const u8* image = inflated + imageOffset;
    const u32 kind = A::ReadU32(image + A::kImageKind);
    const u32 dataOffset = A::ReadU32(image + A::kImageDataOffset);
    if (kind == A::kImageKindPixels) {
      const u32 width = A::ReadU32(image + A::kImageWidth), height = A::ReadU32(image + A::kImageHeight);
      // Multiplied in 64 bits, as both sides come from the file: 65536 x 65536 would wrap to 0 in
      // 32 bits and pass as an empty range.
      const u64 pixels = u64(width) * height;
      if (width && height && width <= 0xFFFF && height <= 0xFFFF && A::InRange(length, dataOffset, pixels, A::kBytesPerPixel))
        m_Texture = m_Renderer->CreateTexture(width, height, inflated + dataOffset);
      else
        LogError("FlashFont file %s has a damaged image\n", name);
    } else if (kind == A::kImageKindFile) {
      const u32 size = A::ReadU32(image + A::kImageFileSize);
      if (size && A::InRange(length, dataOffset, size, 1))
        m_Texture = m_Renderer->CreateTextureFromMemory(inflated + dataOffset, size);
      else
        LogError("FlashFont file %s has a damaged image\n", name);
    } else if (kind == A::kImageKindPacked) {
      const u32 width = A::ReadU32(image + A::kImageWidth), height = A::ReadU32(image + A::kImageHeight);
      const u32 size = A::ReadU32(image + A::kImageFileSize);
      if (width && height && width <= 0xFFFF && height <= 0xFFFF && size && A::InRange(length, dataOffset, size, 1))
        m_Texture = m_Renderer->CreateTexturePacked(width, height, inflated + dataOffset, size);
      else
        LogError("FlashFont file %s has a damaged image\n", name);
    } else {
      LogError("FlashFont file %s has an image of kind %u, which makes no texture\n", name, kind);
    }
    // Covers the case where the record passed or failed its checks but no texture came of it;
    // unknown kinds have already had their own message.
    if (!m_Texture && (kind == A::kImageKindPixels || kind == A::kImageKindFile || kind == A::kImageKindPacked))
      LogError("FlashFont file %s: its image could not be made into a texture\n", name);
  }
  // The image bytes lie inside this block, so the renderer's texture calls must be done with them
  // when they return.
  MemFree(inflated);
  return 0;
}

u32 PlatformFlashFont::LoadMetrics(const char* name) {
  char path[kFontPathSize];
  if (!FontMetricsPath(name, path)) return 1;
  void* file = nullptr;
  u32 size = 0;
  if (PlatformFileIO::ReadWholeFileA(path, &file, &size, u32(MemTag::PlatformFlashFont)) != 0 || !file || size == 0) {
    if (PlatformFileIO::LastReadWasNotFound())
      LogError("Font file %s not found!\n", path);
    else
      LogError("Font file %s could not be read: %s\n", path, PlatformFileIO::LastReadFailure().c_str());
    return 1;
  }
  u8* data = static_cast<u8*>(file);

  // Every count is checked against the file before anything is read through it.
  bool sound = size >= F::kFlashMap;
  // Each step runs only while sound holds, so a file shorter than the fixed header is never read
  // past its end. CheckGlyphTables also supplies m, the second count that Adopt needs.
  const u64 n = sound ? F::ReadU16BE(data + F::kFlashMapSize) : 0;
  u64 m = 0;
  sound = sound && CheckGlyphTables(data, size, F::kFlashMap, n, F::kFlashRecordSize, &m);
  // Read as big-endian before the conversions below rewrite the same fields in host order; these
  // reads must not be moved after them. Zero sizes are refused because DrawText divides by them.
  const u32 textureWidth = sound ? F::ReadU32BE(data + F::kFlashTextureWidth) : 0;
  const u32 textureHeight = sound ? F::ReadU32BE(data + F::kFlashTextureHeight) : 0;
  if (!sound || textureWidth == 0 || textureHeight == 0) {
    LogError("Font file %s is damaged\n", path);
    PlatformFileIO::FreeFileData(file);
    return 1;
  }

  // Host order in place; the map and the records are used straight from the file.
  F::ConvertU32(data + F::kFlashLineHeight);
  F::ConvertU32(data + F::kFlashTextureWidth);
  F::ConvertU32(data + F::kFlashTextureHeight);
  F::ConvertU16Array(data + F::kFlashMapSize, 1);
  i32 lineHeight;
  std::memcpy(&lineHeight, data + F::kFlashLineHeight, 4);
  // The sign is turned round: a stored -40 becomes 40, the positive step that DrawText subtracts
  // to move down one line.
  m_LineHeight = -f32(lineHeight);
  m_TextureWidth = f32(textureWidth);
  m_TextureHeight = f32(textureHeight);
  // After this the block must not be freed here, as the map goes on using it; m_GlyphMap.Release
  // in Release ends that use.
  m_GlyphMap.Adopt(data, F::kFlashMap, n, m);

  // The glyph rectangles are in the pixels of the size the file states: a texture of another size,
  // or rectangles (with the quad's margins) outside it, garble the text.
  u32 width = 0, height = 0;
  if (m_Texture && m_Renderer->GetTextureSize(m_Texture, &width, &height) &&
      (width != textureWidth || height != textureHeight))
    LogError("Font file %s is damaged: it is made for a %ux%u texture, the image is %ux%u\n", path, textureWidth,
             textureHeight, width, height);
  const std::string damage = DescribeGlyphDamage(m_GlyphMap, textureWidth, textureHeight, F::kFlashMarginX,
                                                 F::kFlashMarginY, F::kFlashMarginY);
  // Like the size mismatch above, this is reported but not fatal: the font loads and may draw
  // garbled text.
  if (!damage.empty()) LogError("Font file %s is damaged: %s\n", path, damage.c_str());
  return 0;
}

void PlatformFlashFont::BeginFrame(f32 dt) {
  m_Frame.Swap();
  m_ImmediateCount = 0;
}

const F::FlashGlyphRecord* PlatformFlashFont::FindGlyph(char16_t c) const { return m_GlyphMap.Find(c); }

u32 PlatformFlashFont::MeasureText(const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                                   bool firstLineOnly) const {
  if (!text || !HasMetrics()) return 1;
  // A stop of 0 means none, so the result of the walk says nothing here and is dropped.
  Measure(*this, 0, text, width, height, sx, sy, firstLineOnly);
  return 0;
}

u32 PlatformFlashFont::MeasureTextUntil(char16_t stop, const char16_t* text, f32* width, f32* height, f32 sx, f32 sy,
                                        bool firstLineOnly) const {
  if (!text || !HasMetrics()) return 1;
  // A return of 1 can mean two things: no text or metrics, or a walk that finished without meeting
  // the stop character.
  return Measure(*this, stop, text, width, height, sx, sy, firstLineOnly) ? 0 : 1;
}

f32 PlatformFlashFont::LineStart(const char16_t* line, f32 x, f32 sx, f32 sy, i32 alignment) const {
  return FontLineStart(*this, line, x, sx, sy, alignment);
}

// Walks the text once, moving a pen and writing quads straight into the locked frame buffer after
// those of earlier calls. y is the bottom of the first line and grows upwards: with a line height
// of 40, sy = 256 and y = 100, lineHeight is 40 * 256 / 512 = 20, so the first line spans 100 to
// 120 and the second 80 to 100.
u32 PlatformFlashFont::DrawText(f32 x, f32 y, u32 vertexColour, const char16_t* text, f32 sx, f32 sy, i32 alignment,
                                f32 depth) {
  if (!text || !HasMetrics()) return 1;
  PlatformVertexBuffer* buffer = m_Frame.Current();
  void* locked = nullptr;
  // Without a buffer to write to, the text is dropped and the call still returns 0; 1 is kept for
  // missing text or metrics.
  if (!m_Renderer || !buffer || !m_Renderer->LockVertexBuffer(buffer, &locked) || !locked) return 0;
  Vertex* vertices = static_cast<Vertex*>(locked);

  const f32 lineHeight = m_LineHeight * sy / kPixelsPerUnit;
  f32 penY = y;
  f32 penX = LineStart(text, x, sx, sy, alignment);
  for (const char16_t* p = text; *p; ++p) {
    if (*p == kNewLine) {
      penY -= lineHeight;
      // The start is worked out anew for each line, so that each is aligned by its own width.
      // After a final newline p + 1 is the terminator, an empty line.
      penX = LineStart(p + 1, x, sx, sy, alignment);
      continue;
    }
    const F::FlashGlyphRecord* g = FindGlyph(*p);
    // A character without a glyph is left out and does not move the pen.
    if (!g) continue;
    const f32 advance = GlyphAdvance(*g, sx);
    const f32 left = penX, right = penX + advance;
    // Moved before the space and capacity tests, so spaces take up width without using vertices
    // and a skipped glyph still leaves its gap.
    penX = right;
    if (*p == kSpace) continue;
    // A quad is written whole or not at all: a capacity of 600 holds 100 glyphs. Writing past it
    // would overrun the locked buffer.
    if (m_Frame.count + 6 > m_Frame.capacity) {
      m_Frame.full.Report("Out of PlatformFlashFont vertices\n");
      continue;
    }
    const f32 bottom = penY, top = penY + lineHeight;
    // The sampled cell is widened by the margins on all four sides, the same ones LoadMetrics
    // passes to DescribeGlyphDamage. v is taken from y0 at the top and y1 at the bottom, because
    // texture rows run downwards while the pen's y runs upwards.
    const f32 u0 = (f32(g->x0) - f32(F::kFlashMarginX)) / m_TextureWidth;
    const f32 u1 = (f32(g->x1) + f32(F::kFlashMarginX)) / m_TextureWidth;
    const f32 vTop = (f32(g->y0) - f32(F::kFlashMarginY)) / m_TextureHeight;
    const f32 vBottom = (f32(g->y1) + f32(F::kFlashMarginY)) / m_TextureHeight;
    const Vertex bl{left, bottom, depth, u0, vBottom, vertexColour};
    const Vertex tl{left, top, depth, u0, vTop, vertexColour};
    const Vertex tr{right, top, depth, u1, vTop, vertexColour};
    const Vertex br{right, bottom, depth, u1, vBottom, vertexColour};
    PutFontQuad(vertices + m_Frame.count, bl, tl, tr, br);
    // Advanced by the same six vertices the capacity test reserved; the next glyph, or the next
    // DrawText, continues from here.
    m_Frame.count += 6;
  }
  m_Renderer->UnlockVertexBuffer(buffer);
  return 0;
}

u32 PlatformFlashFont::Flush() {
  // The whole buffer is drawn with one texture and shader; colour and depth can still differ
  // between texts, as each vertex carries its own.
  m_Frame.Flush(m_Renderer, kShader, m_Texture);
  return 0;
}
