// A seeded level maker for the built-in playlists: story levels climbed or descended floor by floor,
// each floor a run of the lessons of the level's place in its chapter with the creatures, mechanisms
// and threats the chapter brings, and arenas of each game mode built as mirrored rooms around the
// mode's objects. It writes the readable level text of data/levels/README.md, so its levels compile
// like written ones.
#pragma once
#include <string>
#include <vector>

namespace levelgen {

// A story level: chapter 0..7, level 0..14 of the chapter; coop adds starts for more players;
// challenge makes it a timed challenge level. The same arguments always give the same text.
std::string StoryLevel(int chapter, int level, bool coop, bool challenge);

// An arena of a game mode (the `mode` key's words: colour, gold, soul, king, muckle, horse, ball),
// variant 0..14. Variants 0..5 are the versus playlist's, 6..11 the co-op playlist's, each playlist
// with a look of its own.
std::string ArenaLevel(const std::string& mode, int variant);

// What a chapter (0..7) brings that no earlier chapter had, by the names of data/levels/README.md,
// in the order its levels teach them: creatures first, then mechanisms.
std::vector<std::string> ChapterIntroductions(int chapter);

}  // namespace levelgen
