// Writes stored levels of any version for the tests, through the same layout tables the translator
// reads: the header fields go where the version keeps them, and the grid is given in old block ids.
#pragma once
#include <vector>

#include "Nodes/GameNodes/Map/MapData.h"

// The version-0 header fields a test asks for (bytes 3 to 14).
struct WantedHeader {
  u8 mode = 6, style = 5, gradient = 9, pattern = 3, foreground = 16, backdrop = 17;
  u8 colours[4] = {11, 12, 13, 14};
  u8 checkpoint = 4, time = 90;

  u8 Field(u32 i) const {
    const u8 all[12] = {mode, style, gradient, pattern, foreground, backdrop,
                        colours[0], colours[1], colours[2], colours[3], checkpoint, time};
    return all[i];
  }
};

// An index into an older header's table that gives `value`, within `mask`; -1 when none does.
inline int FindOldTableIndex(MapHeaderSourceKind kind, u8 value, u8 mask) {
  for (u32 i = 0; i <= mask; ++i)
    if (OldHeaderTableEntry(kind, i) == value) return int(i);
  return -1;
}

// Version `version` (1..19) bytes for a width x height grid of old ids (row by row), or version 0.
inline std::vector<u8> WriteMapData(u32 version, const WantedHeader& want, u32 width, u32 height,
                                    const std::vector<u8>& grid) {
  std::vector<u8> out;
  if (version == 0) {
    out.assign(kMapHeaderSize, 0);
    for (u32 i = 0; i < 12; ++i) out[kMapGameModeByte + i] = want.Field(i);
  } else {
    const MapVersionLayout* layout = GetMapVersionLayout(version);
    out.assign(layout->gridOffset, 0);
    for (u32 i = 0; i < 12; ++i) {
      const MapHeaderSource& f = layout->fields[i];
      if (f.kind == kFromConstant) continue;
      int raw = f.kind == kFromByte ? want.Field(i) : FindOldTableIndex(MapHeaderSourceKind(f.kind), want.Field(i), f.mask);
      if (raw < 0) raw = 0;
      out[f.offset] |= u8((u32(raw) & f.mask) << f.shift);
    }
  }
  out[kMapVersionByte] = u8(version);
  out[kMapWidthByte] = u8(width);
  out[kMapHeightByte] = u8(height);
  out.insert(out.end(), grid.begin(), grid.end());
  return out;
}
