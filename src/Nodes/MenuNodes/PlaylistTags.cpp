/*
 * Translates between category codes and tag words through one table indexed by code. Codes to
 * words is a plain lookup that fills a single static list, so a result is good only until the next
 * call. Words to codes splits the text at commas and searches the table for each piece.
 */
#include "Nodes/MenuNodes/PlaylistTags.h"

#include <cstring>

namespace {

// Tag words by code; null where a code has no tag.
// clang-format off
constexpr const char* kTags[] = {
    nullptr,             // 0
    "Arena",             // 1
    "SoloStory",         // 2
    "CoopStory",         // 3
    "MapsAreDifferent",  // 4
    "ClassicMaps",       // 5
    "ColorWorldMaps",    // 6
    "GrabGoldMaps",      // 7
    "SoulSnatcherMaps",  // 8
    "KingOfTheHillMaps",  // 9
    "MuckleMaps",        // 10
    "CaptureTheHorseMaps",  // 11
    "ChallengeMaps",     // 12
    "BallGameMaps",      // 13
    "Random",            // 14
    nullptr,             // 15
    "FeatureArena",      // 16
    "FeatureSoloStory",  // 17
    "FeatureCoopStory",  // 18
    "QuorlakArena",      // 19
    "QuorlakSoloStory",  // 20
    "QuorlakCoopStory",  // 21
};
// clang-format on
constexpr u32 kTagCount = sizeof kTags / sizeof kTags[0];
// A word's position is its code, so words must not be reordered or removed; this check catches a
// changed count.
static_assert(kTagCount == 22);

const char* g_TagStrings[kPlaylistTagSlots] = {};
PlaylistTagList g_TagList = {g_TagStrings, 0};

u32 CodeOfTag(const char* tag) {
  for (u32 code = 0; code < kTagCount; ++code)
    if (kTags[code] && std::strcmp(kTags[code], tag) == 0) return code;
  return kPlaylistCategoryUnknown;
}

}  // namespace

const char* PlaylistCategoryTag(u32 code) { return code < kTagCount ? kTags[code] : nullptr; }

const PlaylistTagList* PlaylistCategoryNames(const u32* codes, u32 count) {
  if (count > kPlaylistTagSlots) count = kPlaylistTagSlots;
  if (!codes) count = 0;
  g_TagList.strings = g_TagStrings;
  g_TagList.count = i32(count);
  // All four slots are rewritten, so no tag from an earlier, longer call remains.
  for (u32 i = 0; i < kPlaylistTagSlots; ++i) g_TagStrings[i] = i < count ? PlaylistCategoryTag(codes[i]) : nullptr;
  return &g_TagList;
}

u32 PlaylistCategoryCodes(const char* text, u32* codes, u32 count) {
  if (!codes) return 0;
  for (u32 i = 0; i < count; ++i) codes[i] = 0;
  if (!text) return 0;
  u32 written = 0;
  const char* p = text;
  // With count 4, "Arena,ClassicMaps" writes 1 and 5 and returns 2. Blanks are not trimmed, so "
  // ClassicMaps" would be read as unknown, and a comma at the end adds one more unknown code.
  while (written < count) {
    char tag[kPlaylistTagMaxLength + 1];
    u32 length = 0;
    for (; *p && *p != ','; ++p)
      if (length < kPlaylistTagMaxLength) tag[length++] = *p;  // the rest of an overlong tag is skipped
    tag[length] = 0;
    codes[written++] = CodeOfTag(tag);
    if (*p != ',') break;  // the end of the text
    ++p;
  }
  return written;
}
