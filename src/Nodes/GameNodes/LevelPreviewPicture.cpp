/*
 * Translates a level's map data into one fixed layout, then looks up, for each pixel of the
 * picture, the grid cell beneath it and writes the flat colour of that cell's block. All the
 * checks and the translation come before the first write to the picture.
 */
#include "Nodes/GameNodes/LevelPreviewPicture.h"

#include <algorithm>
#include <vector>

#include "Core/Platform/ImageCodec.h"
#include "Nodes/GameNodes/BlockTable.h"
#include "Nodes/GameNodes/MapData.h"
#include "Nodes/GameNodes/MapNode.h"

namespace {

// The colour of a cell (0xAARRGGBB) by its block's class.
u32 CellColour(u8 block) {
  if (block == kBlockEmpty) return 0xFF8CC8F0u;  // sky
  const BlockInfo& info = BlockInfoOrEmpty(block);
  switch (info.verticalClass) {
    case kBlockClassSolid:
    case kBlockClassPaintable: return 0xFF6E5A46u;
    case kBlockClassReaction: return 0xFFC05030u;
    case kBlockClassOneWay: return 0xFFA08C50u;
    case kBlockClassLauncher: return 0xFFE0A020u;
    case kBlockClassWater: return 0xFF3070D0u;
    case kBlockClassPickup: return 0xFFF0E040u;
    case kBlockClassRiddle: return 0xFFB060D0u;
    case kBlockClassGoal: return 0xFF40C050u;
    case kBlockClassGemHolder: return 0xFFF080C0u;
    // A block of a class not listed takes the ground colour when its solid flag is set, else a
    // pale tint.
    default: return info.solid ? 0xFF6E5A46u : 0xFFB4DCF0u;
  }
}
}  // namespace

bool DrawLevelPreviewPicture(const u8* mapData, u32 size, u32 width, u32 height, Image* bgra) {
  if (!mapData || !bgra || width == 0 || height == 0) return false;
  std::vector<u8> level(kMapMaxDataSize);
  if (!MapNode::TranslateMapData(mapData, size, level.data(), u32(level.size()), true)) return false;
  const u32 columns = level[1], rows = level[2];
  if (columns == 0 || rows == 0) return false;
  bgra->width = width;
  bgra->height = height;
  bgra->pixels.assign(size_t(width) * height * 4, 0xFF);
  // The level fills the picture; the drawing that shows the picture keeps the level's proportions.
  for (u32 y = 0; y < height; ++y) {
    // Scales the pixel down to its row: 20 rows on 90 pixels put y = 50 in row 50 * 20 / 90 = 11.
    // The 64-bit product cannot overflow.
    const u32 row = std::min(rows - 1, u32(u64(y) * rows / height));
    for (u32 x = 0; x < width; ++x) {
      const u32 column = std::min(columns - 1, u32(u64(x) * columns / width));
      const u32 colour = CellColour(level[kMapHeaderSize + row * columns + column]);
      u8* p = bgra->At(x, y);
      // Lowest byte first gives blue, green, red: 0xFF8CC8F0 is stored as F0, C8, 8C, FF.
      p[0] = u8(colour), p[1] = u8(colour >> 8), p[2] = u8(colour >> 16), p[3] = 0xFF;
    }
  }
  return true;
}
