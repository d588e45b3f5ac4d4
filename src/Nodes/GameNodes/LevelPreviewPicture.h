// The least form of a level's preview picture, until the map's own drawing of a level into a
// texture exists: every cell of the level's grid as a flat square coloured by the kind of block it
// holds (empty, solid, water, one-way, pickups, goals, ...), the whole level stretched over the
// picture (whoever shows the picture keeps the level's proportions).
#pragma once
#include "Core/Types.h"

struct Image;

// Fills `bgra` (width x height pixels, blue, green, red, alpha) from a level's map data of any
// version. False (the picture untouched) when the data is no level or has no cells.
bool DrawLevelPreviewPicture(const u8* mapData, u32 size, u32 width, u32 height, Image* bgra);
