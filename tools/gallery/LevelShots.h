// The gallery's pictures of levels: a generated level built through a game node and its map, drawn
// by the game node's render walk (the map, the objects between its cells, the overlay and the HUD)
// through the level's camera into an offscreen target of the screen's size. A level comes from a
// level file of the data folder or from a built-in playlist; the pictures "in play" show four
// players standing at the level's starts, a few seconds into the level.
#pragma once
#include <string>
#include <vector>

#include "Core/Types.h"

struct Image;

namespace gallery {

// What a level picture shows: the whole level fitted into the view, or the view the game opens the
// level with (its camera on the players at the starts).
enum class LevelView { kWhole, kStart };

struct LevelShot {
  std::string name;      // the picture's name
  // A level file under the data folder, a built-in playlist's name, or the path of a readable level
  // text (a name ending in ".txt", see data/levels/README.md).
  std::string file;
  i32 playlistLevel;     // the level of the playlist, or -1 for a level file
  LevelView view;
  bool players;          // four players in play
  // With a column: one player alone, standing there at a door with the door's prompt over it as the
  // keyboard's player (the key's name) or a pad's (the button's glyph), the camera on it.
  f32 promptAt = -1;
  bool promptPad = false;
};

// The door prompt over a player at the first door outside the playhouse, on the keyboard and on a pad.
const std::vector<LevelShot>& DoorPromptShots();

// The level pictures the gallery takes, in order: the sample level whole and as it opens, the test
// rooms of the mechanisms and the arena objects, then one level of each chapter's look and of each
// arena mode in play with four players.
const std::vector<LevelShot>& LevelShots();

// Draws the level with the running program's renderer and assets; false when the file or the
// playlist, the level build or the target fails.
bool DrawLevelShot(const LevelShot& shot, Image* out);

}  // namespace gallery
