// Category tags of Workshop playlists: a category is a small code inside the program and a tag word
// in the Workshop. PlaylistCategoryNames turns codes into the tag list given to the Workshop when a
// playlist is published or searched; PlaylistCategoryCodes turns the comma-separated tag text the
// Workshop returns for an item back into codes.
#pragma once
#include "Core/Types.h"

// The tag list as the Workshop's string-array parameter takes it: an array of four tag pointers
// and how many of them count.
struct PlaylistTagList {
  const char** strings;
  i32 count;
};

inline constexpr u32 kPlaylistTagSlots = 4;
// The code an unknown tag is read as.
inline constexpr u32 kPlaylistCategoryUnknown = 21;
// Longest tag read back; longer tags are cut there (and are unknown).
inline constexpr u32 kPlaylistTagMaxLength = 99;

// The tag word of a code, or null for a code without tag (0, 15, above 21).
const char* PlaylistCategoryTag(u32 code);

// Fills the one static tag list (overwritten by every call) with the tags of codes[0..count) and
// returns it; entries from count on are null, and so is the entry of a code without tag. The list
// holds four tags: a larger count is taken as 4.
const PlaylistTagList* PlaylistCategoryNames(const u32* codes, u32 count);

// Sets codes[0..count) to 0, then reads up to count tags from the comma-separated text, one code
// per tag (21 for an unknown tag); returns how many codes it wrote. Null text writes none.
u32 PlaylistCategoryCodes(const char* text, u32* codes, u32 count);
