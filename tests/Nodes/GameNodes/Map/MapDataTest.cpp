// The stored level format: translation of every older version, the block limits, the community
// swaps, the peeks, and damaged or hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Nodes/GameNodes/MapDataWriter.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "TestEnv.h"

namespace {

std::vector<u8> Translate(const std::vector<u8>& source, bool community = false, bool* ok = nullptr) {
  std::vector<u8> out(kMapMaxDataSize, 0xCD);
  bool done = MapNode::TranslateMapData(source.data(), u32(source.size()), out.data(), u32(out.size()), community);
  if (ok) *ok = done;
  if (!done) return {};
  out.resize(kMapHeaderSize + out[kMapWidthByte] * out[kMapHeightByte]);
  return out;
}

std::vector<u8> Grid(const std::vector<u8>& data) { return std::vector<u8>(data.begin() + kMapHeaderSize, data.end()); }

std::vector<u8> Header(const std::vector<u8>& data) { return std::vector<u8>(data.begin(), data.begin() + kMapHeaderSize); }

// What each older version keeps of a header, read off the format by hand, and sample block ids of
// its table (old id, current id), the last valid old id among them.
struct VersionCase {
  u32 version;
  u32 gridOffset;
  u32 tableSize;
  bool mode, art, checkpoint, time;  // carried: game mode; foreground and backdrop; checkpoint; level time
  std::vector<std::pair<u8, u8>> blocks;
};

const std::vector<VersionCase>& VersionCases() {
  static const std::vector<VersionCase> cases = {
      {1, 10, 47, false, false, false, false, {{0, 0}, {2, 6}, {7, 47}, {25, 71}, {19, 129}, {46, 15}}},
      {2, 10, 48, false, false, false, false, {{18, 128}, {22, 145}, {45, 14}, {47, 0}}},
      {3, 10, 178, false, false, false, false, {{2, 13}, {66, 76}, {132, 187}, {153, 27}, {176, 34}, {177, 0}}},
      {4, 11, 178, false, false, false, false, {{135, 7}, {173, 146}, {104, 171}}},
      {5, 12, 178, true, false, false, false, {{64, 22}, {84, 92}, {87, 95}}},
      {6, 12, 178, true, false, false, false, {{49, 138}, {56, 185}}},
      {7, 13, 178, true, false, false, false, {{141, 194}, {150, 199}}},
      {8, 13, 192, true, false, false, false, {{28, 76}, {169, 55}, {177, 106}, {184, 63}, {191, 70}}},
      {9, 16, 192, true, false, false, false, {{15, 76}, {52, 71}, {149, 185}, {190, 128}, {191, 0}}},
      {10, 18, 193, true, true, false, false, {{102, 106}, {191, 0}, {192, 131}}},
      {11, 18, 174, true, true, false, false, {{108, 0}, {109, 108}, {111, 110}, {124, 131}, {173, 147}}},
      {12, 18 + 3, 178, true, true, false, false, {{127, 0}, {133, 147}, {163, 185}, {177, 199}}},
      {13, 22, 189, true, true, false, false, {{177, 199}, {178, 2}, {186, 113}, {188, 30}}},
      {14, 18, 176, true, true, true, false, {{2, 2}, {115, 113}, {139, 0}, {173, 166}, {175, 201}}},
      {15, 30, 200, true, true, true, false, {{139, 0}, {140, 157}, {176, 148}, {188, 204}, {199, 120}}},
      {16, 15, 208, true, true, true, false, {{67, 25}, {151, 152}, {156, 153}, {207, 150}}},
      {17, 16, 218, true, true, true, false, {{70, 25}, {183, 155}, {214, 132}, {217, 156}}},
      {18, 16, 231, true, true, true, false, {{217, 204}, {219, 100}, {224, 105}, {230, 32}}},
      {19, 16, 223, true, true, true, true, {{26, 27}, {150, 133}, {221, 26}, {222, 184}}},
  };
  return cases;
}

}  // namespace

// A level whose every block is bad (a fuzzed or damaged file) says so in one line, with the count and
// the first few, however many blocks it has: a line per block had written gigabytes for one level.
TEST(MapData, BadBlocksOfALevelAreLoggedInOneLine) {
  const u32 side = 255;
  std::vector<u8> ids(side * side, 255);
  ids[1] = 0;  // one good block among them
  std::vector<u8> source = WriteMapData(5, WantedHeader{}, side, side, ids);
  std::vector<std::string> bad;
  {
    LogCapture log;
    std::vector<u8> out = Translate(source);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[kMapHeaderSize], 0);  // made empty
    for (const std::string& line : log.Lines())
      if (line.find("Bad block") != std::string::npos) bad.push_back(line);
  }
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(bad[0].find("value = 255; 65024 bad block ids in this version 5 level"), std::string::npos) << bad[0];
  EXPECT_NE(bad[0].find("255 at 0,0, 255 at 2,0, 255 at 3,0, 255 at 4,0, ..."), std::string::npos) << bad[0];
}

TEST(MapData, LayoutTablesMatchTheFormat) {
  for (const VersionCase& c : VersionCases()) {
    const MapVersionLayout* layout = GetMapVersionLayout(c.version);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->version, c.version);
    EXPECT_EQ(layout->gridOffset, c.gridOffset) << "version " << c.version;
    EXPECT_EQ(layout->blocks->size, c.tableSize) << "version " << c.version;
    for (const MapHeaderSource& f : layout->fields)
      if (f.kind != kFromConstant) { EXPECT_LT(f.offset, layout->gridOffset) << "version " << c.version; }
  }
  EXPECT_EQ(GetMapVersionLayout(0), nullptr);
  EXPECT_EQ(GetMapVersionLayout(20), nullptr);
}

// One level per version, written from the layout tables: its header and its sample blocks must come
// out as the current version states them.
TEST(MapData, EveryOlderVersionTranslates) {
  for (const VersionCase& c : VersionCases()) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    WantedHeader want;
    std::vector<u8> oldIds, newIds;
    for (auto [from, to] : c.blocks) {
      oldIds.push_back(from);
      newIds.push_back(to);
    }
    // The first id past the table is invalid: logged and emptied.
    oldIds.push_back(u8(c.tableSize));
    newIds.push_back(0);
    if (c.tableSize < 256 - 1) {
      oldIds.push_back(255);
      newIds.push_back(0);
    }
    std::vector<u8> source = WriteMapData(c.version, want, u32(oldIds.size()), 1, oldIds);
    // Where byte 15 is an unused header byte, set it: older levels carry no flags whatever it holds.
    if (c.gridOffset > kMapFlagsByte) {
      bool read = false;
      for (const MapHeaderSource& f : GetMapVersionLayout(c.version)->fields)
        read |= f.kind != kFromConstant && f.offset == kMapFlagsByte;
      if (!read) source[kMapFlagsByte] = 0xFF;
    }

    LogCapture log;
    std::vector<u8> out = Translate(source);
    ASSERT_EQ(out.size(), kMapHeaderSize + oldIds.size());
    EXPECT_TRUE(log.Contains("Acckkk!!! Bad block in the map data! value = " + std::to_string(c.tableSize)));

    const u8 expected[kMapHeaderSize] = {
        0,
        u8(oldIds.size()),
        1,
        c.mode ? want.mode : u8(0),
        want.style,
        want.gradient,
        want.pattern,
        c.art ? want.foreground : u8(0),
        c.art ? want.backdrop : u8(0),
        want.colours[0],
        want.colours[1],
        want.colours[2],
        want.colours[3],
        c.checkpoint ? want.checkpoint : u8(0),
        c.time ? want.time : u8(60),
        0,
    };
    EXPECT_EQ(Header(out), std::vector<u8>(expected, expected + kMapHeaderSize));
    EXPECT_EQ(Grid(out), newIds);
  }
}

// Hand-written headers pin the offsets, masks and tables without the writer.
TEST(MapData, OlderHeadersByteByByte) {
  struct Case {
    const char* name;
    std::vector<u8> source;  // header bytes, then a 1 x 1 grid
    std::vector<u8> header;  // the expected version-0 header
  };
  const Case cases[] = {
      {"version 1 keeps the low bits",
       {1, 1, 1, 0x2F, 0xE7, 0xF3, 0xFF, 0x21, 0x42, 0x1F, 7},
       {0, 1, 1, 0, 3, 7, 15, 0, 0, 31, 1, 2, 31, 0, 60, 0}},
      {"version 4 copies whole bytes",
       {4, 1, 1, 0x2F, 0xE7, 0xF3, 0xFF, 0x21, 0x42, 0x1F, 0xAA, 7},
       {0, 1, 1, 0, 0xF3, 0xE7, 0x2F, 0, 0, 0xFF, 0x21, 0x42, 0x1F, 0, 60, 0}},
      {"version 5 game mode 4 is story",
       {5, 1, 1, 1, 2, 3, 4, 5, 6, 7, 4, 0, 7},
       {0, 1, 1, 0, 3, 2, 1, 0, 0, 4, 5, 6, 7, 0, 60, 0}},
      {"version 9 game mode 9 is ball",
       {9, 1, 1, 1, 2, 3, 4, 5, 6, 7, 9, 0, 0, 0, 0, 0, 7},
       {0, 1, 1, 8, 3, 2, 1, 0, 0, 4, 5, 6, 7, 0, 60, 0}},
      {"version 12 backdrop from byte 19",
       {12, 1, 1, 2, 8, 7, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 29, 0, 7},
       {0, 1, 1, 2, 9, 10, 8, 16, 41, 11, 12, 13, 14, 0, 60, 0}},
      {"version 14 packs foreground and backdrop in one byte",
       {14, 1, 1, 3, 4, 5, 6, 0x76, 8, 9, 10, 11, 0, 0, 0, 0, 5, 0, 7},
       {0, 1, 1, 3, 4, 5, 6, 17, 16, 8, 9, 10, 11, 5, 60, 0}},
      {"version 15 keeps its header from byte 20",
       {15, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 0x51, 5, 6, 7, 8, 9, 0, 7},
       {0, 1, 1, 7, 2, 3, 4, 1, 2, 5, 6, 7, 8, 9, 60, 0}},
      {"version 19 takes game mode and level time as they are",
       {19, 1, 1, 12, 1, 2, 3, 41, 29, 4, 5, 6, 7, 8, 200, 0xFF, 7},
       {0, 1, 1, 12, 1, 2, 3, 44, 41, 4, 5, 6, 7, 8, 200, 0}},
  };
  for (const Case& c : cases) {
    std::vector<u8> out = Translate(c.source);
    ASSERT_FALSE(out.empty()) << c.name;
    EXPECT_EQ(Header(out), c.header) << c.name;
  }
}

TEST(MapData, OutOfRangeTableIndexesReadAsZero) {
  // Versions 10 to 13 index the 42-entry foreground and backdrop tables with a whole byte, and the
  // game-mode table of 10 with a whole byte too.
  std::vector<u8> source = {10, 1, 1, 200, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 42, 0, 7};
  std::vector<u8> out = Translate(source);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[kMapGameModeByte], 0);
  EXPECT_EQ(out[kMapForegroundByte], 0);
  EXPECT_EQ(out[kMapBackdropByte], 0);
  std::vector<u8> v7 = {7, 1, 1, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 7};
  EXPECT_EQ(Translate(v7)[kMapGameModeByte], 0);
  EXPECT_EQ(MapNode::GetMapDataGameMode(v7.data(), u32(v7.size())), 0);
}

TEST(MapData, VersionZeroCopyAppliesTheCategoryLimits) {
  // Five starts (limit 4, the fifth becomes plain 7), eight gems (limit 7, the eighth becomes 0), two
  // ball spawners (limit 2) and blocks of no category.
  std::vector<u8> grid = {1, 2, 1, 2, 1, 129, 129, 129, 129, 29, 30, 31, 131, 187, 187, 0, 230, 255};
  WantedHeader want;
  std::vector<u8> source = WriteMapData(0, want, u32(grid.size()), 1, grid);
  source[kMapFlagsByte] = 0xFF;
  std::vector<u8> out = Translate(source);
  std::vector<u8> expected = {1, 2, 1, 2, 7, 129, 129, 129, 129, 29, 30, 31, 0, 187, 187, 0, 230, 255};
  EXPECT_EQ(Grid(out), expected);
  EXPECT_EQ(out[kMapFlagsByte], 0x0F);  // bits 4 to 7 cleared, the running state kept
  EXPECT_EQ(out[kMapGameModeByte], want.mode);
  EXPECT_EQ(out[kMapLevelTimeByte], want.time);

  // Translated in place the same level keeps every cell.
  std::vector<u8> inPlace = source;
  ASSERT_TRUE(MapNode::TranslateMapData(inPlace.data(), u32(inPlace.size()), inPlace.data(), u32(inPlace.size()), false));
  EXPECT_EQ(Grid(inPlace), grid);
  EXPECT_EQ(inPlace[kMapFlagsByte], 0x0F);
}

TEST(MapData, CategoryLimits) {
  struct Case {
    u8 id;
    u32 limit;
    u8 beyond;
  };
  const Case cases[] = {
      {1, 4, 7},    {111, 4, 7},  {143, 48, 0}, {165, 32, 0},  {142, 32, 0}, {144, 16, 0}, {201, 32, 7},
      {139, 16, 0}, {141, 16, 0}, {44, 32, 7},  {184, 128, 0}, {50, 64, 7},  {146, 16, 0}, {34, 32, 7},
      {107, 15, 0}, {152, 16, 0}, {135, 7, 0},  {132, 16, 0},  {133, 1, 0},  {203, 32, 7}, {37, 64, 7},
      {19, 16, 0},  {190, 8, 7},  {191, 8, 7},  {194, 4, 7},   {195, 4, 7},  {187, 2, 7},  {104, 16, 0},
      {147, 4, 0},
  };
  for (const Case& c : cases) {
    BlockCounts counts;
    for (u32 i = 0; i < c.limit; ++i) ASSERT_EQ(counts.Admit(c.id), c.id) << "block " << int(c.id);
    EXPECT_EQ(counts.Admit(c.id), c.beyond) << "block " << int(c.id);
  }
  // Blocks of a shared category fill it together.
  BlockCounts exits;
  for (u8 id : {3, 26, 111, 6}) EXPECT_EQ(exits.Admit(id), id);
  EXPECT_EQ(exits.Admit(4), 7);
  // 153 and 154 need room in both their categories and count in both.
  BlockCounts spawners;
  for (u32 i = 0; i < 127; ++i) spawners.Admit(171);  // decorations, category 10
  EXPECT_EQ(spawners.Admit(153), 153);
  EXPECT_EQ(spawners.Admit(154), 0);  // category 10 is full now
  EXPECT_EQ(spawners.m_Counts[3], 1u);
  BlockCounts creatures;
  for (u32 i = 0; i < 31; ++i) creatures.Admit(157);
  EXPECT_EQ(creatures.Admit(154), 154);
  EXPECT_EQ(creatures.Admit(153), 0);
  EXPECT_EQ(creatures.m_Counts[10], 1u);
  EXPECT_EQ(BlockCategoryOf(0), kNoBlockCategory);
  EXPECT_EQ(BlockCategoryOf(229), kNoBlockCategory);
}

TEST(MapData, CommunityLevelsSwapCollectibles) {
  std::vector<u8> grid = {29, 30, 129, 134, 130, 130, 132, 132, 7};
  std::vector<u8> source = WriteMapData(0, WantedHeader(), u32(grid.size()), 1, grid);
  EXPECT_EQ(Grid(Translate(source, true)), (std::vector<u8>{31, 32, 131, 135, 133, 0, 0, 0, 7}));
  // A level holds one yarn block either way.
  EXPECT_EQ(Grid(Translate(source, false)), (std::vector<u8>{29, 30, 129, 134, 130, 0, 132, 132, 7}));
  // The swap comes after an older version's table: version 19 id 147 is the current 130.
  std::vector<u8> old = WriteMapData(19, WantedHeader(), 2, 1, {147, 147});
  EXPECT_EQ(Grid(Translate(old, true)), (std::vector<u8>{133, 0}));
}

TEST(MapData, WideAndTallLevelsAreCut) {
  // 50 x 32: columns 40 to 49 and rows 30 and 31 are dropped; the rest keep their rows. The kept
  // cells hold blocks of no category, so no limit changes them.
  const u8 ids[8] = {7, 8, 9, 10, 11, 12, 13, 16};
  const u32 w = 50, h = 32;
  std::vector<u8> grid(w * h);
  for (u32 r = 0; r < h; ++r)
    for (u32 c = 0; c < w; ++c) grid[r * w + c] = (c >= 40 || r >= 30) ? 22 : ids[(r + c) % 8];
  for (bool inPlace : {false, true}) {
    std::vector<u8> source = WriteMapData(0, WantedHeader(), w, h, grid);
    std::vector<u8> out;
    if (inPlace) {
      ASSERT_TRUE(MapNode::TranslateMapData(source.data(), u32(source.size()), source.data(), u32(source.size()), false));
      out.assign(source.begin(), source.begin() + kMapMaxDataSize);
    } else {
      out = Translate(source);
    }
    ASSERT_EQ(out.size(), kMapMaxDataSize);
    EXPECT_EQ(out[kMapWidthByte], 40);
    EXPECT_EQ(out[kMapHeightByte], 30);
    for (u32 r = 0; r < 30; ++r)
      for (u32 c = 0; c < 40; ++c)
        ASSERT_EQ(out[kMapHeaderSize + r * 40 + c], ids[(r + c) % 8]) << "in place " << inPlace << " " << r << "," << c;
  }
}

TEST(MapData, OlderLevelsTranslateInPlace) {
  // Version 1's grid starts at byte 10, before the current grid: the translation must read the
  // source before writing over it.
  std::vector<u8> grid;
  for (u32 i = 0; i < 40 * 3; ++i) grid.push_back(u8(i % 7 == 0 ? 2 : 9));  // old 2 = exit 6, old 9 = water 11
  std::vector<u8> source = WriteMapData(1, WantedHeader(), 40, 3, grid);
  std::vector<u8> copied = Translate(source);
  std::vector<u8> buffer(kMapMaxDataSize);
  std::memcpy(buffer.data(), source.data(), source.size());
  ASSERT_TRUE(MapNode::TranslateMapData(buffer.data(), u32(source.size()), buffer.data(), u32(buffer.size()), false));
  buffer.resize(copied.size());
  EXPECT_EQ(buffer, copied);
  EXPECT_EQ(copied[kMapHeaderSize], 6);
  EXPECT_EQ(copied[kMapHeaderSize + 1], 11);
  // The translation is 6 bytes longer than the source: a buffer of just the source's size is refused.
  std::vector<u8> exact = source;
  EXPECT_FALSE(MapNode::TranslateMapData(exact.data(), u32(exact.size()), exact.data(), u32(exact.size()), false));
  EXPECT_EQ(exact, source);
}

TEST(MapData, DamagedInputIsRefused) {
  std::vector<u8> good = WriteMapData(0, WantedHeader(), 4, 2, std::vector<u8>(8, 7));
  struct Case {
    const char* name;
    std::vector<u8> data;
    const char* log;
  };
  std::vector<Case> cases = {
      {"empty", {}, "no map data"},
      {"version 20", {20, 4, 2}, "Tried to translate a map version 20, but I don't know how."},
      {"version 255", {255}, "Tried to translate a map version 255"},
      {"header cut short", {0, 4, 2, 0, 0}, "shorter than its 16-byte header"},
      {"old header cut short", {15, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "shorter than its 30-byte header"},
      {"grid cut short", std::vector<u8>(good.begin(), good.end() - 1), "needs 24 bytes, has 23"},
      {"zero width", WriteMapData(0, WantedHeader(), 0, 2, {}), "0 x 2"},
      {"zero height", WriteMapData(3, WantedHeader(), 9, 0, {}), "9 x 0"},
      {"claims 255 x 255", WriteMapData(19, WantedHeader(), 255, 255, std::vector<u8>(100, 0)), "needs 65041 bytes"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::vector<u8> out(kMapMaxDataSize, 0xAB);
    EXPECT_FALSE(MapNode::TranslateMapData(c.data.data(), u32(c.data.size()), out.data(), u32(out.size()), false)) << c.name;
    EXPECT_EQ(out, std::vector<u8>(kMapMaxDataSize, 0xAB)) << c.name << ": the destination is untouched";
    EXPECT_TRUE(log.Contains(c.log)) << c.name;
  }
  // Extra bytes after the grid are ignored; too small a destination is refused.
  std::vector<u8> longer = good;
  longer.resize(good.size() + 40, 0xEE);
  EXPECT_EQ(Translate(longer), good);
  std::vector<u8> small(good.size() - 1);
  EXPECT_FALSE(MapNode::TranslateMapData(good.data(), u32(good.size()), small.data(), u32(small.size()), false));
}

TEST(MapData, GameModeAndSizeWithoutTranslating) {
  struct Case {
    std::vector<u8> data;
    int mode;
  };
  const Case cases[] = {
      {{0, 5, 5, 8}, 8},
      {{19, 5, 5, 12}, 12},                             // taken as it is
      {{5, 5, 5, 1, 0, 0, 0, 0, 0, 0, 9}, 8},          // byte 10 through the table
      {{9, 5, 5, 1, 0, 0, 0, 0, 0, 0, 4}, 0},
      {{10, 5, 5, 7}, 6},                               // byte 3 through the table
      {{18, 5, 5, 99}, 0},                              // past the table
      {{4, 5, 5, 3}, 0},
      {{25, 5, 5, 3}, 0},
      {{6, 5, 5, 1}, 0},                                // too short to hold byte 10
      {{}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapNode::GetMapDataGameMode(c.data.data(), u32(c.data.size())), c.mode)
        << "version " << (c.data.empty() ? -1 : int(c.data[0]));

  int w = -1, h = -1;
  const u8 data[] = {13, 33, 21};
  MapNode::GetMapDataDimensions(data, 3, &w, &h);
  EXPECT_EQ(w, 33);
  EXPECT_EQ(h, 21);
  MapNode::GetMapDataDimensions(data, 2, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(MapDataStoredSize(data, 3), 22u + 33 * 21);
}

TEST(MapData, LoadRulesClearTheRunningState) {
  u8 header[kMapHeaderSize] = {0, 10, 10, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 7, 60, 0x0F};
  MapNode::ApplyLoadRules(header);
  EXPECT_EQ(header[kMapStyleByte], 0);      // colour mode: style above 8 becomes 0
  EXPECT_EQ(header[kMapCheckpointByte], 0);
  EXPECT_EQ(header[kMapFlagsByte], kMapFlagResendPending);
  header[kMapGameModeByte] = 9;
  header[kMapStyleByte] = 9;
  MapNode::ApplyLoadRules(header);
  EXPECT_EQ(header[kMapGameModeByte], 0);
  EXPECT_EQ(header[kMapStyleByte], 9);      // only colour mode limits the style
}
