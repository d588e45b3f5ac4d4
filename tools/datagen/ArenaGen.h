// The arena maker for the built-in arena playlists: each game mode's levels are drawn half-rooms,
// mirrored into fair rooms for two teams around the mode's blocks, each variant a designer's choice
// of the room and of the parts of it that are built. It writes the readable level text of
// data/levels/README.md, so its levels compile like written ones.
#pragma once
#include <string>
#include <vector>

namespace levelgen {

// An arena of a game mode (the `mode` key's words: colour, gold, soul, king, muckle, horse, ball),
// variant 0..11: 0..5 are the versus playlist's, 6..11 the co-op playlist's, each playlist with a
// look of its own. The same arguments always give the same text; an unknown mode or variant gives
// an empty text.
std::string ArenaLevel(const std::string& mode, int variant);

// The arena modes, in the order of their playlists' names.
const std::vector<std::string>& ArenaModes();
// The variants each arena mode has.
constexpr int kArenaVariants = 12;

// The layout of a level's text: its grid with both plain block kinds read as one, so two levels that
// differ only in look, name or block colour have the same layout. Empty for a text without a grid.
std::string ArenaLayout(const std::string& levelText);

// How many of the level texts have a layout no earlier one has.
int DistinctArenaLayouts(const std::vector<std::string>& levelTexts);

// The census line of the arena maker's levels: "arena layouts: D distinct of N\n".
std::string ArenaLayoutCensus();

}  // namespace levelgen
