// The stored layout of the two kinds of font metrics file ("Fonts\<name>.abc"), declared once for
// the game's readers (PlatformScreenFont, PlatformFlashFont) and the data generator's writer, with
// the big-endian byte access both use. Every number in these files is big-endian.
//
// Screen font (the texture is "Fonts\<name>.tga"):
//   0   4 bytes   tag "CWSF" (not read by the game)
//   4   f32       line height in texture pixels of the design size
//   8   u32       design pixel size (not read)
//   12  u32       baseline, pixels below the top of a glyph cell (not read)
//   16  u32       N, the highest character code in the map
//   20  (N+1) u16 glyph index per character code; 0 = no glyph
//   22+2N u32     M, the number of glyph records (record 0 is never used: index 0 means no glyph)
//   26+2N M x 16  glyph records (ScreenGlyphRecord)
//   A glyph at kScreenMissingGlyph is the mark drawn for a character the font lacks.
//
// Vector font (the texture is the one image of "AnimFiles\<name>.baf"):
//   0   36 bytes  tag "CWVF", design pixel size, the rest zero (not read)
//   36  i32       minus the line height in texture pixels
//   40  8 bytes   not read
//   48  u32       texture width in pixels
//   52  u32       texture height in pixels
//   56  8 bytes   not read
//   64  u16       N, the highest character code in the map
//   66  (N+1) u16 glyph index per character code; 0 = no glyph
//   68+2N u32     M, the number of glyph records (record 0 is never used)
//   72+2N M x 8   glyph records (FlashGlyphRecord)
#pragma once
#include <cstring>

#include "Core/Types.h"

namespace FontFormat {

// ---- Screen font ----
constexpr u32 kScreenTag = 0;
constexpr u32 kScreenLineHeight = 4;   // f32
constexpr u32 kScreenDesignSize = 8;   // u32
constexpr u32 kScreenBaseline = 12;    // u32
constexpr u32 kScreenMapSize = 16;     // u32 N
constexpr u32 kScreenMap = 20;         // (N + 1) x u16
constexpr u32 kScreenRecordSize = 16;
// A glyph cell's rectangle in the texture: the quad's texture rows run from y0 - 1 to y1 - 1, so a
// writer stores y0 = cell top + kScreenRowBias and y1 = y0 + line height.
constexpr u32 kScreenRowBias = 1;

// Glyph record of a screen font, in the file's field order (16 bytes).
struct ScreenGlyphRecord {
  u16 x0, y0, x1, y1;  // the glyph's rectangle in the texture, pixels
  i16 offset;          // pen movement before the glyph
  i16 width;           // width of the glyph's quad
  i16 advance;         // pen movement from the glyph's left edge to the next pen position
  u16 unused;
};
static_assert(sizeof(ScreenGlyphRecord) == kScreenRecordSize);
// The code of the missing-glyph mark (the first private-use code, which no text of the game uses):
// a screen font that has a glyph here draws it for every character it lacks.
constexpr char16_t kScreenMissingGlyph = 0xE000;

// Where the record count stands after a map of N + 1 entries at mapOffset, and where the records
// start (64-bit, so no count from a file can wrap them).
constexpr u64 GlyphCountOffset(u64 mapOffset, u64 n) { return mapOffset + 2 * (n + 1); }
constexpr u64 GlyphRecordsOffset(u64 mapOffset, u64 n) { return GlyphCountOffset(mapOffset, n) + 4; }

// Offsets that follow from N.
constexpr u64 ScreenCountOffset(u64 n) { return GlyphCountOffset(kScreenMap, n); }
constexpr u64 ScreenRecordsOffset(u64 n) { return GlyphRecordsOffset(kScreenMap, n); }

// ---- Vector font ----
constexpr u32 kFlashTag = 0;
constexpr u32 kFlashDesignSize = 4;      // u32 (not read)
constexpr u32 kFlashLineHeight = 36;     // i32, minus the line height
constexpr u32 kFlashTextureWidth = 48;   // u32
constexpr u32 kFlashTextureHeight = 52;  // u32
constexpr u32 kFlashMapSize = 64;        // u16 N
constexpr u32 kFlashMap = 66;            // (N + 1) x u16
constexpr u32 kFlashRecordSize = 8;
// A glyph's quad takes kFlashMarginX texels beyond its cell on either side and kFlashMarginY above
// and below; it advances the pen by the cell's width plus both side margins.
constexpr u32 kFlashMarginX = 3;
constexpr u32 kFlashMarginY = 2;
constexpr u32 kFlashAdvancePadding = 2 * kFlashMarginX;

struct FlashGlyphRecord {
  u16 x0, y0, x1, y1;  // the glyph's cell in the texture, pixels
};
static_assert(sizeof(FlashGlyphRecord) == kFlashRecordSize);

constexpr u64 FlashCountOffset(u64 n) { return GlyphCountOffset(kFlashMap, n); }
constexpr u64 FlashRecordsOffset(u64 n) { return GlyphRecordsOffset(kFlashMap, n); }

// The highest code a map can hold (both kinds store UTF-16 units).
constexpr u32 kMaxCode = 0xFFFF;

// ---- Big-endian access ----
[[nodiscard]] inline u16 ReadU16BE(const u8* p) { return u16((u32(p[0]) << 8) | u32(p[1])); }
[[nodiscard]] inline u32 ReadU32BE(const u8* p) {
  return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}
inline void WriteU16BE(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}
inline void WriteU32BE(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (24 - 8 * i));
}
inline void WriteF32BE(u8* p, f32 f) {
  u32 bits;
  std::memcpy(&bits, &f, 4);
  WriteU32BE(p, bits);
}

// Turns `count` big-endian u16 fields starting at p into host order, in place.
inline void ConvertU16Array(u8* p, u64 count) {
  for (u64 i = 0; i < count; ++i, p += 2) {
    const u16 v = ReadU16BE(p);
    std::memcpy(p, &v, 2);
  }
}
// Turns one big-endian 32-bit field into host order, in place.
inline void ConvertU32(u8* p) {
  const u32 v = ReadU32BE(p);
  std::memcpy(p, &v, 4);
}

}  // namespace FontFormat
