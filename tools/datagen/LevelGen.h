// A seeded level maker for the built-in playlists: story levels climbed or descended floor by floor
// (or up a tower, down a shaft, along a zig-zag, about a hub, across a gorge), each floor a run of
// the lessons of the level's place in its chapter with the creatures, mechanisms and threats the
// chapter brings (the arenas are ArenaGen.h's). It writes the readable level text of
// data/levels/README.md, so its levels compile like written ones.
#pragma once
#include <string>
#include <vector>

namespace levelgen {

// A story level: chapter 0..7, level 0..14 of the chapter; coop adds starts for more players;
// challenge makes it a timed challenge level. The same arguments always give the same text.
std::string StoryLevel(int chapter, int level, bool coop, bool challenge);

// The shape of a story level's route (arguments as StoryLevel's): "floors" for floors stacked and
// joined by shafts, else "tower", "shaft descent", "zig-zag", "hub" or "gorge".
std::string RouteName(int chapter, int level, bool coop, bool challenge);

// What a chapter (0..7) brings that no earlier chapter had, by the names of data/levels/README.md,
// in the order its levels teach them: creatures first, then mechanisms.
std::vector<std::string> ChapterIntroductions(int chapter);

}  // namespace levelgen
