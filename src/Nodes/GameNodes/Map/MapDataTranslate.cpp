// The map's readers of stored levels: translation of every version into version 0, the game-mode
// and size peeks, and the rules a load applies to the header.
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

bool Overlaps(const u8* a, u32 aSize, const u8* b, u32 bSize) { return a < b + bSize && b < a + aSize; }

// Builds the version-0 header from an older one (which holds at least layout.gridOffset bytes).
void BuildHeaderFromOld(const MapVersionLayout& layout, const u8* source, u8* header) {
  std::memset(header, 0, kMapHeaderSize);
  header[kMapVersionByte] = 0;
  header[kMapWidthByte] = source[kMapWidthByte];
  header[kMapHeightByte] = source[kMapHeightByte];
  for (u32 i = 0; i < 12; ++i) header[kMapGameModeByte + i] = ReadOldHeaderField(layout.fields[i], source);
  header[kMapFlagsByte] = 0;  // older levels carry no running state
}

}  // namespace

bool MapNode::TranslateMapData(const u8* source, u32 sourceSize, u8* destination, u32 destinationSize,
                               bool communityLevel) {
  if (!source || !destination || sourceSize < 1) {
    LogError("TranslateMapData: no map data\n");
    return false;
  }
  const u32 version = source[kMapVersionByte];
  if (version > kNewestMapVersion) {
    LogError("Tried to translate a map version %d, but I don't know how.\n", int(version));
    return false;
  }
  const MapVersionLayout* layout = GetMapVersionLayout(version);
  const u32 gridOffset = layout ? layout->gridOffset : kMapHeaderSize;
  if (sourceSize < gridOffset) {
    LogError("TranslateMapData: version %u map data is %u bytes, shorter than its %u-byte header\n", version,
             sourceSize, gridOffset);
    return false;
  }
  const u32 width = source[kMapWidthByte], height = source[kMapHeightByte];
  if (width == 0 || height == 0) {
    LogError("TranslateMapData: map data of %u x %u blocks\n", width, height);
    return false;
  }
  if (sourceSize - gridOffset < width * height) {
    LogError("TranslateMapData: %u x %u map data needs %u bytes, has %u\n", width, height, gridOffset + width * height,
             sourceSize);
    return false;
  }
  const u32 outWidth = width < kMapMaxWidth ? width : kMapMaxWidth;
  const u32 outHeight = height < kMapMaxHeight ? height : kMapMaxHeight;
  const bool inPlace = source == destination;
  // In place too: an older level's grid may start before byte 16, so its translation can be longer.
  if (destinationSize < kMapHeaderSize + outWidth * outHeight) {
    LogError("TranslateMapData: %u-byte destination for a %u x %u level\n", destinationSize, outWidth, outHeight);
    return false;
  }

  if (version == 0 && inPlace) {
    // The level is taken as it stands: no limits, no swaps. Rows are compacted when the level was
    // wider or taller than the limits, so that the grid matches the limited header.
    destination[kMapFlagsByte] &= kMapFlagsStoredMask;
    destination[kMapWidthByte] = u8(outWidth);
    destination[kMapHeightByte] = u8(outHeight);
    if (outWidth != width) {
      for (u32 row = 1; row < outHeight; ++row)
        std::memmove(destination + kMapHeaderSize + row * outWidth, destination + kMapHeaderSize + row * width, outWidth);
    }
    return true;
  }

  // Read from a copy when the buffers share bytes: older grids start before byte 16, where the
  // version-0 grid begins, so writing in order would overtake the reading.
  std::vector<u8> copy;
  if (Overlaps(source, gridOffset + width * height, destination, destinationSize)) {
    copy.assign(source, source + gridOffset + width * height);
    source = copy.data();
  }

  u8 header[kMapHeaderSize];
  if (layout) {
    BuildHeaderFromOld(*layout, source, header);
  } else {
    std::memcpy(header, source, kMapHeaderSize);
    header[kMapFlagsByte] &= kMapFlagsStoredMask;
  }
  header[kMapWidthByte] = u8(outWidth);
  header[kMapHeightByte] = u8(outHeight);
  std::memcpy(destination, header, kMapHeaderSize);

  BlockCounts counts;
  // Ids past the version's table are emptied; the level's log line tells how many and the first few.
  constexpr u32 kBadBlocksShown = 4;
  u32 badBlocks = 0, firstBad = 0;
  std::string badShown;
  const u8* grid = source + gridOffset;
  u8* out = destination + kMapHeaderSize;
  for (u32 row = 0; row < height; ++row) {
    for (u32 column = 0; column < width; ++column) {
      u8 id = grid[row * width + column];
      if (layout) {
        if (id >= layout->blocks->size) {
          if (badBlocks == 0) firstBad = id;
          if (badBlocks++ < kBadBlocksShown)
            badShown += (badShown.empty() ? "" : ", ") + std::to_string(id) + " at " + std::to_string(column) + "," +
                        std::to_string(row);
          id = 0;
        } else {
          id = layout->blocks->ids[id];
        }
      }
      if (column >= kMapMaxWidth || row >= kMapMaxHeight) continue;
      if (communityLevel) {
        // Gems become strawberries, the yarn its community form; yellow gems are removed.
        switch (id) {
          case 29: id = 31; break;
          case 30: id = 32; break;
          case 129: id = 131; break;
          case 134: id = 135; break;
          case 130: id = 133; break;
          case 132: id = 0; break;
          default: break;
        }
      }
      *out++ = counts.Admit(id);
    }
  }
  if (badBlocks)
    LogError("Acckkk!!! Bad block in the map data! value = %u; %u bad block ids in this version %u level, made empty "
             "(id at column,row: %s%s)\n",
             firstBad, badBlocks, version, badShown.c_str(), badBlocks > kBadBlocksShown ? ", ..." : "");
  return true;
}

int MapNode::GetMapDataGameMode(const u8* data, u32 size) {
  if (!data || size < 1) return 0;
  const u32 version = data[kMapVersionByte];
  u32 offset;
  bool table;
  if (version == 0 || version == 19) {
    offset = kMapGameModeByte;
    table = false;
  } else if (version >= 5 && version <= 9) {
    offset = 10;
    table = true;
  } else if (version >= 10 && version <= 18) {
    offset = kMapGameModeByte;
    table = true;
  } else {
    return 0;
  }
  if (size <= offset) return 0;
  return table ? OldHeaderTableEntry(kFromModeTable, data[offset]) : data[offset];
}

void MapNode::GetMapDataDimensions(const u8* data, u32 size, int* width, int* height) {
  const bool known = data && size > kMapHeightByte;
  if (width) *width = known ? data[kMapWidthByte] : 0;
  if (height) *height = known ? data[kMapHeightByte] : 0;
}

void MapNode::ApplyLoadRules(u8* mapData) {
  if (mapData[kMapGameModeByte] >= kGameModeCount) mapData[kMapGameModeByte] = kGameModeStory;
  if (mapData[kMapGameModeByte] == kGameModeColour && mapData[kMapStyleByte] > 8) mapData[kMapStyleByte] = 0;
  mapData[kMapCheckpointByte] = 0;
  mapData[kMapFlagsByte] &= kMapFlagResendPending;
}
