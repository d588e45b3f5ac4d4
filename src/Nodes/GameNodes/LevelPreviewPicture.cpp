#include "Nodes/GameNodes/LevelPreviewPicture.h"

#include <algorithm>
#include <vector>

#include "Core/Platform/ImageCodec.h"
#include "Nodes/GameNodes/BlockTable.h"
#include "Nodes/GameNodes/MapData.h"
#include "Nodes/GameNodes/MapNode.h"

namespace {
constexpr u32 kBackground = 0xFF201810u;  // in memory blue, green, red, alpha: dark blue-grey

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
  bgra->pixels.assign(size_t(width) * height * 4, 0);
  for (u32 i = 0; i < width * height; ++i) {
    u8* p = &bgra->pixels[size_t(i) * 4];
    p[0] = u8(kBackground), p[1] = u8(kBackground >> 8), p[2] = u8(kBackground >> 16), p[3] = 0xFF;
  }
  // The largest whole cell size that fits both ways, at least one pixel.
  u32 cell = std::min(width / columns, height / rows);
  if (cell == 0) cell = 1;
  const u32 drawnW = std::min(width, cell * columns), drawnH = std::min(height, cell * rows);
  const u32 left = (width - drawnW) / 2, top = (height - drawnH) / 2;
  for (u32 y = 0; y < drawnH; ++y) {
    const u32 row = y / cell;
    for (u32 x = 0; x < drawnW; ++x) {
      const u32 column = x / cell;
      if (row >= rows || column >= columns) continue;
      const u32 colour = CellColour(level[kMapHeaderSize + row * columns + column]);
      u8* p = bgra->At(left + x, top + y);
      p[0] = u8(colour), p[1] = u8(colour >> 8), p[2] = u8(colour >> 16), p[3] = 0xFF;
    }
  }
  return true;
}
