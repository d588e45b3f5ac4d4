// The readable level form: compiling, its errors, writing it back, and the generated level files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "TestEnv.h"

namespace {

// Binary mode keeps each byte as stored, which the compiled levels need as well as the texts. A
// file that cannot be opened gives an empty string, so callers have to check for that.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(MapText, CompilesHeaderAndGrid) {
  // Besides the keys, the text contains a comment, a blank line before the grid, a row ending in a
  // carriage return and a blank line at the end; none of these may reach the cells.
  const std::string text =
      "# a comment\n"
      "name Tiny\n"
      "mode king\n"
      "style 3\ngradient 27\npattern 21\nforeground 39\nbackdrop 19\n"
      "colours 1 2 3 29\n"
      "time 45\n"
      "legend a 142\n"
      "\n"
      "grid\n"
      "#S.K\r\n"
      "%a*E\n"
      "\n";
  MapTextLevel level;
  std::string error;
  ASSERT_TRUE(CompileMapText(text, &level, &error)) << error;
  // The first 16 bytes are the header: version 0, width 4, height 2, mode 4 for king, the five
  // look values, four colours, then the time 45 between two zeros. The cells follow row by row, so
  // "#S.K" becomes 7, 1, 0, 202.
  const std::vector<u8> expected = {0, 4, 2, 4, 3, 27, 21, 39, 19, 1, 2, 3, 29, 0, 45, 0,
                                    7, 1, 0, 202, 8, 142, 129, 3};
  EXPECT_EQ(level.m_MapData, expected);
  EXPECT_EQ(level.m_Name, "Tiny");
  EXPECT_TRUE(level.m_Output.empty());
}

// Each text breaks one rule, and the error only has to contain the given fragment, so the wording
// around it can change.
TEST(MapText, RejectsWhatIsNotALevel) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  // Exactly the widest row allowed; the case below adds one block to reach 41.
  const std::string row40(40, '#');
  std::string tall = "grid\n";
  // One row more than the 30 a level may have.
  for (int i = 0; i < 31; ++i) tall += "#\n";
  const Case cases[] = {
      {"no grid", "mode story\n", "no \"grid\" line"},
      {"empty grid", "grid\n\n", "the grid has no rows"},
      {"unknown key", "colour 1 2 3 4\ngrid\n#\n", "line 1: unknown key \"colour\""},
      {"unknown character", "grid\n#?#\n", "line 2: no block for the character '?'"},
      {"ragged rows", "grid\n###\n##\n", "line 3: row of 2 blocks, the first has 3"},
      {"blank line inside", "grid\n##\n\n##\n", "line 4: blank line inside the grid"},
      {"too wide", "grid\n" + row40 + "#\n", "at most 40 x 30 blocks, this one 41 x 1"},
      {"too tall", tall, "this one 1 x 31"},
      {"five starts", "grid\nSSsSS\n", "line 2: more blocks 1 than a level holds (at most 4 of its kind)"},
      {"eight gems", "grid\n*******G\n", "more blocks 29"},
      {"mode out of range", "mode 9\ngrid\n#\n", "unknown game mode \"9\""},
      {"palette index", "colours 1 2 3 30\ngrid\n#\n", "a palette index is 0 to 29"},
      {"byte value", "style 256\ngrid\n#\n", "style takes a number 0 to 255"},
      {"legend id", "legend a 230\ngrid\na\n", "a block id is 0 to 229"},
      {"legend space", "legend ab 7\ngrid\n#\n", "legend takes one character and a block id"},
      {"long name", "name Sixteen Letters!\ngrid\n#\n", "at most 15 characters"},
      {"output outside", "output ../x\ngrid\n#\n", "output must be a path inside GameData"},
  };
  for (const Case& c : cases) {
    MapTextLevel level;
    std::string error;
    EXPECT_FALSE(CompileMapText(c.text, &level, &error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST(MapText, WritesBackWhatItReads) {
  // Every block with a default character and fifty without one, cycled through a 40 x 3 level.
  std::vector<u8> ids;
  // Ids without a default character force the writer to name them in legend lines. Their number is
  // capped at fifty because the characters run out, as the last checks show.
  for (u32 id = 0, extra = 0; id < kBlockIdCount; ++id) {
    if (MapTextDefaultChar(u8(id))) ids.push_back(u8(id));
    else if (extra < 50) ids.push_back(u8(id)), ++extra;
  }
  std::vector<u8> data = {0, 40, 3, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 33, 0};
  BlockCounts counts;
  // The compiler rejects a level with too many blocks of a kind, so each id passes through the
  // same kind of count first and the value that Admit returns is stored.
  for (u32 i = 0; i < 120; ++i) data.push_back(counts.Admit(ids[i % ids.size()]));
  std::string text = MapDataToText(data.data(), u32(data.size()), "All blocks");
  ASSERT_FALSE(text.empty());
  MapTextLevel level;
  std::string error;
  ASSERT_TRUE(CompileMapText(text, &level, &error)) << error << "\n" << text;
  EXPECT_EQ(level.m_MapData, data);
  EXPECT_EQ(level.m_Name, "All blocks");

  // Nothing for what is not a whole version-0 level, or for more kinds of block than there are
  // characters to name them.
  EXPECT_TRUE(MapDataToText(data.data(), u32(data.size() - 1)).empty());
  // A well-formed header for 40 x 6, so that the variety of the 240 cells is what makes the writer
  // give up.
  std::vector<u8> many = {0, 40, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (u32 i = 0; i < 240; ++i) many.push_back(u8(i % kBlockIdCount));
  EXPECT_TRUE(MapDataToText(many.data(), u32(many.size())).empty());
  // Changes the version byte of the shared data, so it has to stay the last check.
  data[0] = 19;
  EXPECT_TRUE(MapDataToText(data.data(), u32(data.size())).empty());
}

// Fails when a level's source text and its stored bytes no longer agree, for instance after an
// edit to only one of them.
TEST(MapText, GeneratedLevelsMatchTheirSources) {
  for (const char* name : {"Tests/Small", "Tests/Arena", "Samples/FirstSteps"}) {
    SCOPED_TRACE(name);
    const std::string stored = ReadText(DataDir() / "Levels" / name);
    // Stops here if the stored file is missing or empty, since ReadText reports neither.
    ASSERT_FALSE(stored.empty());
    MapTextLevel level;
    std::string error;
    ASSERT_TRUE(CompileMapText(ReadText(SourceDir() / "data" / "levels" / (std::string(name) + ".txt")), &level, &error))
        << error;
    EXPECT_EQ(std::vector<u8>(stored.begin(), stored.end()), level.m_MapData);
    // The game reads it as it was written.
    std::vector<u8> loaded(kMapMaxDataSize);
    ASSERT_TRUE(MapNode::TranslateMapData(level.m_MapData.data(), u32(level.m_MapData.size()), loaded.data(),
                                          u32(loaded.size()), false));
    // Compares only the level's own length, because the loaded buffer has the maximum size and is
    // longer.
    EXPECT_TRUE(std::equal(level.m_MapData.begin(), level.m_MapData.end(), loaded.begin()));
  }
}
