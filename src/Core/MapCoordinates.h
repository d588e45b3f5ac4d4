// What code below the game world needs of a level's map: where its cells lie in the world. Map units
// are cells (column, row; fractions allowed) with y growing down from the top row; world units have
// y growing upward. The map node (Nodes/GameNodes/Map/MapNode.h) provides it.
#pragma once
#include "Core/Types.h"

class MapCoordinates {
 public:
  virtual void MapToWorld(f32 x, f32 y, f32* wx, f32* wy) const = 0;

 protected:
  ~MapCoordinates() = default;
};
