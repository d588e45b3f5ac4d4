// The gallery's pictures of levels: a generated level built through a game node and its map, drawn
// by the game node's render walk (the map, the objects between its cells and the overlay) through
// the level's camera into an offscreen target of the screen's size.
#pragma once
#include <string>

#include "Core/Types.h"

struct Image;

namespace gallery {

// What a level picture shows: the whole level fitted into the view, or the view the game opens the
// level with (its camera on a start).
enum class LevelView { kWhole, kStart };

// Draws the level stored at `path` under the data folder (e.g. "Levels/Samples/FirstSteps") with the
// running program's renderer and assets; false when the file, the level build or the target fails.
bool DrawLevelPicture(const std::string& path, LevelView view, Image* out);

}  // namespace gallery
