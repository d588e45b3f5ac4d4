/*
 * Builds a metrics file's path, checks its glyph tables against its size and frees it.
 */
#include "Core/Platform/FontFileReader.h"

#include <cstdio>

#include "Core/Platform/PlatformFileIO.h"

bool FontMetricsPath(const char* name, char (&path)[kFontPathSize]) {
  return std::snprintf(path, sizeof path, "Fonts\\%s.abc", name) < int(sizeof path);
}

bool CheckGlyphTables(const u8* data, u32 size, u64 mapOffset, u64 n, u32 recordSize, u64* m) {
  *m = 0;
  const u64 records = FontFormat::GlyphRecordsOffset(mapOffset, n);
  // The count is the four bytes just before the records, so this test must come before reading it.
  if (records > size) return false;
  *m = FontFormat::ReadU32BE(data + FontFormat::GlyphCountOffset(mapOffset, n));
  return *m * recordSize <= size - records;
}

void FreeFontFile(u8*& file) {
  if (file) PlatformFileIO::FreeFileData(file);
  file = nullptr;
}
