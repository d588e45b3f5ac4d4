// The reading both font kinds share of their metrics file "Fonts\<name>.abc" (layouts in
// FontFormat.h): its path, the check of the glyph map and records against the file's size, their
// turn into host order in place, and the lookup of a character's glyph record. Each font reads its
// own header fields around this.
#pragma once
#include <cstdio>
#include <string>

#include "Core/Platform/FontFormat.h"
#include "Core/Types.h"

constexpr u32 kFontPathSize = 256;

// "Fonts\<name>.abc"; false when it does not fit the buffer.
bool FontMetricsPath(const char* name, char (&path)[kFontPathSize]);

// Reads the record count M into *m once the map of n + 1 entries at mapOffset and the count fit in
// the file's size bytes; true when the M records of recordSize bytes after it fit too. *m is 0 when
// the count does not fit.
bool CheckGlyphTables(const u8* data, u32 size, u64 mapOffset, u64 n, u32 recordSize, u64* m);

// Frees a metrics file read with PlatformFileIO::ReadWholeFileA and sets the pointer to null.
void FreeFontFile(u8*& file);

// A font's glyph map over its metrics file, which it owns once adopted.
template <typename Record>
class FontGlyphMap {
 public:
  FontGlyphMap() = default;
  FontGlyphMap(const FontGlyphMap&) = delete;
  FontGlyphMap& operator=(const FontGlyphMap&) = delete;
  ~FontGlyphMap() { Release(); }

  // Keeps a file that CheckGlyphTables accepted with these n and m and turns its map and every
  // field of every record into host order in place.
  void Adopt(u8* file, u64 mapOffset, u64 n, u64 m) {
    Release();
    const u64 records = FontFormat::GlyphRecordsOffset(mapOffset, n);
    FontFormat::ConvertU16Array(file + mapOffset, n + 1);
    FontFormat::ConvertU16Array(file + records, m * (sizeof(Record) / 2));
    m_File = file;
    m_MapSize = u32(n);
    m_Map = reinterpret_cast<const u16*>(file + mapOffset);
    m_GlyphCount = u32(m);
    m_Glyphs = reinterpret_cast<const Record*>(file + records);
  }
  // Frees the file; the map is empty after.
  void Release() {
    FreeFontFile(m_File);
    m_Map = nullptr;
    m_Glyphs = nullptr;
    m_MapSize = 0;
    m_GlyphCount = 0;
  }

  // The glyph record of a character, or null when it has none (above N, mapped to 0, or mapped past
  // the last record).
  const Record* Find(char16_t c) const {
    if (!m_File || c > m_MapSize) return nullptr;
    const u16 index = m_Map[c];
    if (index == 0 || index >= m_GlyphCount) return nullptr;
    return &m_Glyphs[index];
  }

  bool Loaded() const { return m_File != nullptr; }
  u32 MapSize() const { return m_MapSize; }  // N
  u32 GlyphCount() const { return m_GlyphCount; }
  // Map entry of a character code at most N (0: no glyph).
  u16 Entry(u32 c) const { return m_File && c <= m_MapSize ? m_Map[c] : 0; }
  // Record of an index below the glyph count.
  const Record& RecordAt(u32 index) const { return m_Glyphs[index]; }

 private:
  u8* m_File = nullptr;  // the whole .abc file, in host order after Adopt
  u32 m_MapSize = 0;
  const u16* m_Map = nullptr;
  const Record* m_Glyphs = nullptr;
  u32 m_GlyphCount = 0;
};

// The damage a metrics file can hold although every size in it is sound: map entries that point
// past the last record (those characters silently vanish) and glyphs whose texture rectangle,
// widened by the quad's margins, leaves the texture (they draw parts of other glyphs). Only records
// the map uses are looked at. Empty when there is none; else the reason for the font's log line.
template <typename Record>
std::string DescribeGlyphDamage(const FontGlyphMap<Record>& map, u32 textureWidth, u32 textureHeight, i64 marginX,
                                i64 marginTop, i64 marginBottom) {
  u32 dangling = 0, outside = 0, first = 0;
  bool any = false;
  for (u32 c = 0; c <= map.MapSize(); ++c) {
    const u16 index = map.Entry(c);
    if (index == 0) continue;
    bool bad = index >= map.GlyphCount();
    if (bad) {
      ++dangling;
    } else if (textureWidth && textureHeight) {
      const Record& g = map.RecordAt(index);
      bad = g.x0 > g.x1 || g.y0 > g.y1 || i64(g.x0) - marginX < 0 || i64(g.x1) + marginX > i64(textureWidth) ||
            i64(g.y0) - marginTop < 0 || i64(g.y1) + marginBottom > i64(textureHeight);
      if (bad) ++outside;
    }
    if (bad && !any) {
      first = c;
      any = true;
    }
  }
  if (!any) return {};
  char text[200];
  std::snprintf(text, sizeof text,
                "%u characters point past the %u glyph records and %u glyphs leave the %ux%u texture (first: "
                "character U+%04X)",
                dangling, map.GlyphCount(), outside, textureWidth, textureHeight, first);
  return text;
}
