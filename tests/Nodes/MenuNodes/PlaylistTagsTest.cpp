// Playlist category tags: codes to the Workshop's tag list and the Workshop's tag text back to codes.
#include <gtest/gtest.h>

#include <string>

#include "Nodes/MenuNodes/PlaylistTags.h"

namespace {

std::string Names(const PlaylistTagList* list, u32 i) { return list->strings[i] ? list->strings[i] : "(null)"; }

TEST(PlaylistTags, TextToCodes) {
  struct Case {
    const char* text;
    u32 count;
    u32 want[6];
    u32 written;
  };
  const std::string longTag(150, 'x');
  const std::string longThenArena = longTag + ",Arena";
  const Case cases[] = {
      {"Arena,CoopStory", 4, {1, 3, 0, 0}, 2},
      {"SoloStory,Random,QuorlakCoopStory,ClassicMaps", 4, {2, 14, 21, 5}, 4},
      {"SoloStory,Random,QuorlakCoopStory,ClassicMaps,Arena", 4, {2, 14, 21, 5}, 4},  // a fifth is not read
      {"NoSuchTag", 4, {21, 0, 0, 0}, 1},
      {"arena", 4, {21, 0, 0, 0}, 1},  // words compare exactly
      {"FeatureArena,FeatureSoloStory,FeatureCoopStory,QuorlakArena", 4, {16, 17, 18, 19}, 4},
      {"", 4, {21, 0, 0, 0}, 1},        // one empty tag
      {"Arena,", 4, {1, 21, 0, 0}, 2},  // and an empty tag after the comma
      {longThenArena.c_str(), 4, {21, 1, 0, 0}, 2},
      {"Arena,CoopStory", 1, {1, 99, 99, 99}, 1},  // codes past the count stay as they were
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    u32 codes[6] = {99, 99, 99, 99, 99, 99};
    EXPECT_EQ(PlaylistCategoryCodes(c.text, codes, c.count), c.written);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(codes[i], c.want[i]) << i;
    EXPECT_EQ(codes[4], 99u);
  }
  u32 codes[4] = {7, 7, 7, 7};
  EXPECT_EQ(PlaylistCategoryCodes(nullptr, codes, 4), 0u);
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(PlaylistCategoryCodes("Arena", nullptr, 4), 0u);
}

TEST(PlaylistTags, CodesToTheTagList) {
  const u32 codes[] = {1, 15};
  const PlaylistTagList* list = PlaylistCategoryNames(codes, 2);
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(Names(list, 0), "Arena");
  EXPECT_EQ(Names(list, 1), "(null)");
  EXPECT_EQ(Names(list, 2), "(null)");
  EXPECT_EQ(Names(list, 3), "(null)");

  // The one list is overwritten by the next call; a count above four is taken as four.
  const u32 many[] = {2, 3, 11, 21, 1, 1};
  EXPECT_EQ(PlaylistCategoryNames(many, 6), list);
  EXPECT_EQ(list->count, 4);
  EXPECT_EQ(Names(list, 0), "SoloStory");
  EXPECT_EQ(Names(list, 2), "CaptureTheHorseMaps");
  EXPECT_EQ(Names(list, 3), "QuorlakCoopStory");

  // Every tag reads back as its own code.
  for (u32 code = 0; code < 30; ++code) {
    const char* tag = PlaylistCategoryTag(code);
    if (code == 0 || code == 15 || code > 21) {
      EXPECT_EQ(tag, nullptr) << code;
      continue;
    }
    ASSERT_NE(tag, nullptr) << code;
    u32 back = 0;
    EXPECT_EQ(PlaylistCategoryCodes(tag, &back, 1), 1u);
    EXPECT_EQ(back, code);
  }
}

}  // namespace
