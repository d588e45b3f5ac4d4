// A seeded level maker for the built-in playlists: story levels laid out left to right from the
// lessons of their place in a chapter, and arenas of each game mode built as mirrored rooms. It
// writes the readable level text of data/levels/README.md, so its levels compile like written ones.
#pragma once
#include <string>

namespace levelgen {

// A story level: chapter 0..7, level 0..14 of the chapter; coop adds starts for more players;
// challenge makes it a timed challenge level. The same arguments always give the same text.
std::string StoryLevel(int chapter, int level, bool coop, bool challenge);

// An arena of a game mode (the `mode` key's words: colour, gold, soul, king, muckle, horse, ball),
// variant 0..14.
std::string ArenaLevel(const std::string& mode, int variant);

}  // namespace levelgen
