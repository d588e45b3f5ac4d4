#pragma once
// Where a list row's level door icon is drawn.
//
// The level's door is a piece of the level's grid: it stands on its cell, a door with its frame
// about 0.17 square whose middle is (0.06, 0.02) from its origin, higher than a row of the list.
// As the row's icon it is drawn at 0.45 (about 0.077 square), its middle level with the middle of
// the row's name (the name's letters stand about 0.035 above the line it is written at) and 0.005
// right of the icon's point, so its right edge is about 0.043 right of that point: a name starts
// at least 0.05 right of it.

#include "Core/Math.h"

namespace LevelIcon {
constexpr f32 kScale = 0.45f, kMiddleX = 0.06f, kMiddleY = 0.02f, kNameMiddle = 0.035f;
}  // namespace LevelIcon

// The icon's world placement for a row whose name is written at height y.
inline Matrix LevelIconPlacement(f32 x, f32 y) {
  using namespace LevelIcon;
  Matrix world;
  world.SetScaling(kScale, kScale, 1);
  world.m[3][0] = x + 0.005f - kMiddleX * kScale;
  world.m[3][1] = y + kNameMiddle - kMiddleY * kScale;
  return world;
}
