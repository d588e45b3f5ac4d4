// A new map, block writes and their side effects, the editor's category limits and placement
// rules, the block counts and the level check by game mode.
#include <gtest/gtest.h>

#include <set>

#include "Nodes/GameNodes/MapFixture.h"

using namespace maptest;

namespace {

// An empty 40 x 30 level: its border and nothing else.
std::vector<std::string> EmptyLevel(u32 width = 40, u32 height = 30) {
  // The width must be at least 2, because the unsigned subtraction would wrap below that, and the
  // height at least 1 for front and back to exist. A width of 10 gives "#........#", with eight
  // empty cells.
  std::vector<std::string> rows(height, "#" + std::string(width - 2, '.') + "#");
  rows.front() = rows.back() = std::string(width, '#');
  return rows;
}

// One write for Apply: the cell and the block id that goes into it.
struct Put {
  i32 column, row;
  u8 block;
};

}  // namespace

// Adds two ways to fill the fixture's map. Both write through SetBlock, side effects included, and
// finish with CountBlocks, so checks that read the block totals see what was just written.
class MapBlockWriteTest : public MapFixture {
 protected:
  // Fills inner cells of an empty full-size level with count blocks of an id and recounts. Every
  // other row stays empty, so no block is written under another it would take away.
  void Fill(u8 block, u32 count) {
    // Rows 1, 3, up to 27 offer 14 rows of 38 cells, 532 in all. A larger count would stop there
    // without notice. The largest count used, 128, fills rows 1, 3 and 5 (114 cells) and 14 cells
    // of row 7. It relies on the 40 x 30 level, since the loop bounds are fixed.
    u32 placed = 0;
    for (i32 r = 1; r < 29 && placed < count; r += 2)
      for (i32 c = 1; c < 39 && placed < count; ++c, ++placed) m_Map->SetBlock(c, r, block);
    m_Map->CountBlocks();
  }
  void Apply(const std::vector<Put>& puts) {
    // The writes run in list order, and each may change its neighbours, so a list puts a support
    // before the block that depends on it.
    for (const Put& p : puts) m_Map->SetBlock(p.column, p.row, p.block);
    m_Map->CountBlocks();
  }
};

// Each side is clamped by itself, the width to 1 through 40 and the height to 1 through 30.
TEST_F(MapBlockWriteTest, NewMapSizesAreClampedToWhatALevelHolds) {
  struct Case {
    u32 width, height;
    u32 expectWidth, expectHeight;
  };
  // 255 x 3 cuts only the width, and 0 x 0 still leaves one cell. 4000000000 does not fit a signed
  // 32-bit number, so a clamp done after a signed conversion could see it as negative and give 1
  // instead of 40.
  const Case cases[] = {{30, 20, 30, 20}, {40, 30, 40, 30}, {50, 40, 40, 30}, {0, 0, 1, 1},
                        {1, 1, 1, 1},     {15, 10, 15, 10}, {255, 3, 40, 3}, {4000000000u, 0, 40, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    m_Setup.m_EditorWidth = c.width;
    m_Setup.m_EditorHeight = c.height;
    // The same map object is reused, so every case after the first also replaces a level that is
    // already there.
    m_Map->NewMap(&m_Setup);
    ASSERT_TRUE(m_Map->IsLoaded());
    EXPECT_EQ(m_Map->GetWidth(), c.expectWidth);
    EXPECT_EQ(m_Map->GetHeight(), c.expectHeight);
    // The record holds one byte per cell and 28 more: 30 x 20 gives 628, and the full 40 x 30
    // gives 1228.
    EXPECT_EQ(m_Map->GetRecordHead(0).m_Header.Length(), c.expectWidth * c.expectHeight + 28);
    EXPECT_TRUE(m_Map->IsDirty());
  }
  // A null setup falls back to 30 x 20. The last case left the map at 40 x 1, so these sizes
  // cannot be leftovers.
  m_Map->NewMap(nullptr);
  EXPECT_EQ(m_Map->GetWidth(), 30u);
  EXPECT_EQ(m_Map->GetHeight(), 20u);
}

TEST_F(MapBlockWriteTest, NewMapHasARandomPlainBorderAndAFreshHeader) {
  m_Setup.m_EditorWidth = 40;
  m_Setup.m_EditorHeight = 30;
  m_Map->NewMap(&m_Setup);
  // The border of a 40 x 30 level has 136 cells. With that many independent draws, the chance that
  // one of the two blocks never turns up is negligible, so the comparison with the full set is
  // stable. A small level would make it flaky.
  std::set<u8> border;
  for (i32 r = 0; r < 30; ++r) {
    for (i32 c = 0; c < 40; ++c) {
      const bool edge = r == 0 || c == 0 || r == 29 || c == 39;
      if (edge) border.insert(At(c, r));
      else ASSERT_EQ(At(c, r), 0) << c << "," << r;
    }
  }
  // Each border cell draws its own bit: both plain blocks turn up.
  EXPECT_EQ(border, (std::set<u8>{7, 8}));
  const u8* header = m_Map->GetMapDataBytes();
  EXPECT_EQ(header[kMapVersionByte], 0);
  EXPECT_EQ(m_Map->GetGameMode(), 0u);
  EXPECT_EQ(m_Map->GetLevelTime(), 60u);
  // The style, gradient and pattern are held to a range instead of one value, so the test passes
  // whichever is picked: styles 0 to 8, gradients 0 to 27, patterns 0 to 2.
  EXPECT_LT(m_Map->GetStyle(), 9u);
  EXPECT_LT(m_Map->GetGradientColourIndex(), 28u);
  EXPECT_LT(m_Map->GetBackgroundPatternId(), 3u);
  // The four colour bytes lie next to each other, and each has to be a valid index into the level
  // palette.
  for (u32 i = 0; i < 4; ++i) EXPECT_LT(header[kMapColour0Byte + i], kLevelPaletteSize);
  EXPECT_EQ(header[kMapForegroundByte], 0);
  EXPECT_EQ(header[kMapBackdropByte], 0);
  EXPECT_EQ(m_Map->GetCheckpoint(), 0u);
  // Only the low four flag bits must be clear; the mask leaves the upper ones out of the check.
  EXPECT_EQ(m_Map->GetFlags() & 0x0F, 0u);
}

TEST_F(MapBlockWriteTest, WritesOutsideTheGridChangeNothing) {
  Load(EmptyLevel(10, 8));
  // A copy of the header and all 80 cells of the 10 x 8 level. Comparing it afterwards shows a
  // stray write anywhere in the record, not just near the target.
  const std::vector<u8> before(m_Map->GetMapDataBytes(), m_Map->GetMapDataBytes() + kMapHeaderSize + 80);
  // A refused write returns 0, the same as a write over an empty cell, so the return value alone
  // proves little.
  EXPECT_EQ(m_Map->SetBlock(-1, 3, 9), 0);
  // Column 10 of row 3 would work out as index 40, the first cell of row 4. The column therefore
  // has to be checked before the index is formed.
  EXPECT_EQ(m_Map->SetBlock(10, 3, 9), 0);
  EXPECT_EQ(m_Map->SetBlock(3, 8, 9), 0);
  EXPECT_EQ(m_Map->SetBlockAtIndex(-1, 9), 0);
  // Valid indices run from 0 to 79, so 80 is the first one past the end.
  EXPECT_EQ(m_Map->SetBlockAtIndex(80, 9), 0);
  EXPECT_EQ(std::vector<u8>(m_Map->GetMapDataBytes(), m_Map->GetMapDataBytes() + kMapHeaderSize + 80), before);
  EXPECT_FALSE(m_Map->IsDirty());
  // Inside, the old block comes back and the map is dirty.
  EXPECT_EQ(m_Map->SetBlock(0, 3, 9), 7);
  // Index 30 is cell (0, 3) again, so the block returned is the 9 written just before.
  EXPECT_EQ(m_Map->SetBlockAtIndex(3 * 10, 0), 9);
  EXPECT_TRUE(m_Map->IsDirty());
}

TEST_F(MapBlockWriteTest, HubDoorPostsComeAndGoWhole) {
  Load(EmptyLevel(10, 8));
  // The base goes in at row 5, and the write itself adds a 116 in each of the two cells above.
  m_Map->SetBlock(3, 5, 114);
  EXPECT_EQ(At(3, 4), 116);
  EXPECT_EQ(At(3, 3), 116);
  // Deleting the post's top removes all three cells; so does deleting its middle or its base.
  m_Map->SetBlock(3, 3, 0);
  EXPECT_EQ(At(3, 4), 0);
  EXPECT_EQ(At(3, 5), 0);
  // The other base id, 115, builds the same three-cell post.
  m_Map->SetBlock(5, 5, 115);
  m_Map->SetBlock(5, 4, 0);
  EXPECT_EQ(At(5, 3), 0);
  EXPECT_EQ(At(5, 5), 0);
  m_Map->SetBlock(6, 5, 114);
  m_Map->SetBlock(6, 5, 0);
  EXPECT_EQ(At(6, 4), 0);
  EXPECT_EQ(At(6, 3), 0);
  // A base just below the top row puts its posts only where the grid has cells.
  m_Map->SetBlock(4, 1, 114);
  // The second post cell would be row -1 and is skipped. The first replaces the border block in
  // row 0, and deleting the base leaves that cell empty instead of restoring the border.
  EXPECT_EQ(At(4, 0), 116);
  EXPECT_EQ(m_Map->SetBlock(4, 1, 0), 114);
  EXPECT_EQ(At(4, 0), 0);
}

// The rule fires only when an empty cell becomes filled. Replacing the 8 with a 7 leaves the
// catapult above in place, while the same write into an empty cell removes it.
TEST_F(MapBlockWriteTest, FillingAnEmptyCellTakesAwayDependentsLeftWithoutSupport) {
  Load(EmptyLevel(10, 8));
  struct Case {
    const char* what;
    u8 above, below;   // what stands above and below (3, 4) before the write
    u8 cellBefore;     // what (3, 4) holds before
    u8 aboveAfter, belowAfter;
  };
  const Case cases[] = {
      {"a catapult above an empty cell", 100, 0, 0, 0, 0},
      {"grass above an empty cell", 123, 0, 0, 0, 0},
      {"a hanging object below an empty cell", 0, 150, 0, 0, 0},
      {"a turret spawner above", 143, 0, 0, 0, 0},
      {"a catapult above a filled cell stays", 100, 0, 8, 100, 0},
      {"a plain block above stays", 7, 0, 0, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The middle cell is set before its neighbours. Done later, filling it would already trigger
    // the removal and spoil the state the case is meant to start from.
    m_Map->SetBlock(3, 4, c.cellBefore);
    m_Map->SetBlock(3, 3, c.above);
    m_Map->SetBlock(3, 5, c.below);
    m_Map->SetBlock(3, 4, 7);
    EXPECT_EQ(At(3, 3), c.aboveAfter);
    EXPECT_EQ(At(3, 5), c.belowAfter);
    // The level is loaded once for all cases, so the three cells are emptied by hand for the next
    // one.
    m_Map->SetBlock(3, 3, 0);
    m_Map->SetBlock(3, 4, 0);
    m_Map->SetBlock(3, 5, 0);
  }
}

TEST_F(MapBlockWriteTest, CrumblingBlocksArmAndRest) {
  Load(EmptyLevel(10, 8));
  const i32 cell = Cell(4, 4);
  m_Map->SetBlock(4, 4, 71);
  // Writing the crumbling block starts its timer at 1, and clearing the cell sets it to 252. The
  // timer follows the block write, with no separate call.
  EXPECT_EQ(m_Map->GetCrumbleTimer(u32(cell)), 1u);
  m_Map->SetBlock(4, 4, 0);
  EXPECT_EQ(m_Map->GetCrumbleTimer(u32(cell)), 252u);
  // An index outside the grid reads as 0, for the largest unsigned value as well as for 80, the
  // first past a 10 x 8 level.
  EXPECT_EQ(m_Map->GetCrumbleTimer(0xFFFFFFFFu), 0u);
  EXPECT_EQ(m_Map->GetCrumbleTimer(80), 0u);
}

TEST_F(MapBlockWriteTest, CategoryLimits) {
  struct Case {
    u8 placed;
    u32 count;
    u8 block;
    bool allowed;
  };
  // Many rows come in pairs around a limit: six 31s still allow a 131, seven do not. Different ids
  // can share a limit, as when four 3s refuse a 6. Id 153 answers to two: it is refused after 128
  // of block 121 and also after 32 of block 145.
  const Case cases[] = {
      {0, 0, 1, true},     {1, 1, 1, false},     {1, 1, 2, false},     {3, 3, 111, true},   {3, 4, 6, false},
      {111, 4, 26, false}, {26, 4, 3, true},     {14, 31, 200, true},  {14, 32, 15, false}, {18, 15, 19, true},
      {18, 16, 19, false}, {121, 127, 20, true}, {121, 128, 20, false}, {121, 128, 153, false},
      {145, 32, 153, false}, {145, 31, 153, true}, {31, 6, 131, true}, {31, 7, 131, false},  {33, 32, 34, false},
      {35, 63, 38, true},  {35, 64, 38, false},  {39, 31, 41, true},   {41, 32, 45, false}, {47, 64, 54, false},
      {100, 16, 103, false}, {106, 14, 107, true}, {106, 15, 106, false}, {0, 0, 133, true},  {133, 1, 133, false},
      {138, 16, 139, false}, {141, 16, 141, false}, {142, 32, 142, false}, {143, 48, 143, false},
      {144, 16, 144, false}, {146, 16, 146, false}, {147, 4, 147, false}, {152, 16, 152, false},
      {187, 1, 187, true}, {187, 2, 187, false}, {188, 8, 190, false}, {189, 7, 191, true},  {194, 4, 194, false},
      {195, 3, 195, true}, {202, 32, 203, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.placed) + ", then " + std::to_string(c.block));
    // A fresh level for each case, so blocks from the one before do not count towards the limit.
    Load(EmptyLevel());
    Fill(c.placed, c.count);
    EXPECT_EQ(m_Map->CanPlaceBlock(c.block), c.allowed);
  }
  // These ids are refused with only the border in the level, so the id itself decides and not a
  // count.
  Load(EmptyLevel());
  for (u32 id : {29u, 30u, 40u, 42u, 44u, 46u, 108u, 112u, 113u, 114u, 117u, 120u, 129u, 130u, 132u, 134u, 136u, 137u,
                 185u, 186u, 204u, 230u, 255u})
    EXPECT_FALSE(m_Map->CanPlaceBlock(u8(id))) << id;
  for (u32 id : {0u, 7u, 8u, 9u, 88u, 207u, 222u, 229u}) EXPECT_TRUE(m_Map->CanPlaceBlock(u8(id))) << id;
}

TEST_F(MapBlockWriteTest, PlacementRules) {
  struct Case {
    const char* what;
    std::vector<Put> setup;
    i32 column, row;
    u8 block;
    bool allowed;
  };
  // The level is 10 x 8, so row 6 is the lowest inner row and most cases try (3, 5), one above it.
  // Block 147 at (3, 5) reaches right and up: a block at (4, 4) leaves it no room, and once it
  // stands, (4, 5) refuses even 0.
  const Case cases[] = {
      {"a start in the open", {}, 3, 5, 1, true},
      {"a start under a block", {{3, 4, 7}}, 3, 5, 1, false},
      {"a start below the top border", {}, 3, 1, 1, false},
      {"a second start", {{6, 5, 2}}, 3, 5, 1, false},
      {"a start with a shuffle block two rows up", {{4, 3, 88}}, 3, 5, 1, false},
      {"water under a movable cube", {{3, 4, 9}}, 3, 5, 11, true},
      {"water under a plain block", {{3, 4, 7}}, 3, 5, 11, false},
      {"a laser towards larger x against a wall", {{4, 5, 7}}, 3, 5, 35, false},
      {"a laser towards larger x", {}, 3, 5, 35, true},
      {"a laser towards smaller x beside the border", {}, 1, 5, 37, false},
      {"a fan blowing into a gem holder", {{4, 5, 27}}, 3, 5, 39, false},
      {"a teleporter under a teleporter's mouth", {{3, 3, 65}}, 3, 5, 63, false},
      {"a teleporter open upward", {}, 3, 5, 63, true},
      {"a catapult on a plain block", {{3, 6, 7}}, 3, 5, 100, true},
      {"a catapult on a movable cube", {{3, 6, 9}}, 3, 5, 100, false},
      {"grass on a plain block", {{3, 6, 8}}, 3, 5, 121, true},
      {"grass in the air", {}, 3, 5, 121, false},
      {"a two-by-two object with room", {}, 3, 5, 147, true},
      {"a two-by-two object without room", {{4, 4, 7}}, 3, 5, 147, false},
      {"a standing object on a floor", {{3, 6, 13}}, 3, 5, 149, true},
      {"a standing object in the air", {}, 3, 5, 149, false},
      {"a hanging object under a ceiling", {{3, 4, 7}}, 3, 5, 150, true},
      {"a hanging object over a creature", {{3, 4, 7}, {3, 6, 145}}, 3, 5, 150, false},
      {"a creature under a hanging object", {{3, 4, 150}}, 3, 5, 145, false},
      {"a block beside a laser towards smaller x", {{4, 5, 37}}, 3, 5, 7, false},
      {"a block on a start", {{3, 6, 1}}, 3, 5, 7, false},
      {"a block two above a jet launcher", {{3, 6, 14}}, 3, 4, 7, false},
      {"a movable cube on a goal", {{3, 6, 188}}, 3, 5, 9, false},
      {"a shuffle block above a start", {{3, 6, 1}}, 3, 5, 88, false},
      {"a shuffle block in the open", {}, 3, 5, 88, true},
      {"a catapult beside a two-by-two object", {{2, 5, 147}}, 3, 5, 100, false},
      {"a spawner in row 1", {}, 3, 1, 146, false},
      {"a spawner in row 3", {}, 3, 3, 146, true},
      {"a gem holder with a fan on its left", {{2, 5, 39}}, 3, 5, 27, false},
      {"a gem holder", {}, 3, 5, 27, true},
      {"anything right of a two-by-two object", {{3, 5, 147}}, 4, 5, 0, false},
      {"a movable cube under a catapult", {{3, 4, 100}}, 3, 5, 9, false},
      {"a plain block under a catapult", {{3, 4, 100}}, 3, 5, 7, true},
      {"a pressure plate under a standing object", {{3, 4, 149}}, 3, 5, 33, true},
      {"a cube under a standing object", {{3, 4, 149}}, 3, 5, 9, false},
      // The border.
      {"a plain block in the left column", {}, 0, 3, 7, true},
      {"a laser towards larger x in the left column", {}, 0, 3, 35, true},
      {"a laser towards smaller x in the left column", {}, 0, 3, 37, false},
      {"a laser in the top-left corner", {}, 0, 0, 35, false},
      {"a laser towards smaller x in the right column", {}, 9, 3, 37, true},
      {"a laser downward in the top row", {}, 4, 0, 36, true},
      {"a laser downward in a top corner", {}, 0, 0, 36, false},
      {"tar in a top corner", {}, 9, 0, 13, true},
      {"a start in the bottom row", {}, 4, 7, 1, true},
      {"tar in a bottom corner", {}, 0, 7, 13, false},
      {"a movable cube in the top row", {}, 4, 0, 9, false},
      {"off the grid", {}, -1, 3, 7, false},
      {"off the grid to the right", {}, 10, 3, 7, false},
      {"a block that never goes into a level", {}, 3, 5, 129, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(EmptyLevel(10, 8));
    // SetBlock does not apply the placement rules, so a setup may hold what they would refuse,
    // such as a 149 at (3, 4) with nothing under it.
    Apply(c.setup);
    EXPECT_EQ(m_Map->CheckPlacement(c.column, c.row, c.block), c.allowed);
  }
}

TEST_F(MapBlockWriteTest, LevelCheckByGameMode) {
  struct Case {
    const char* mode;
    const char* row;  // the inner row of a 10 x 5 level
    u32 problem;
  };
  // 0 means no problem; otherwise the first one found is reported. An empty story row gives 1
  // although gems and an exit are missing too. Two gems give 2, three without an exit give 3, and
  // Q does not serve as that exit. G counts as a gem, so "*G*" is enough.
  const Case cases[] = {
      {"story", "#........#", 1},   {"story", "#S.......#", 2},  {"story", "#S**.....#", 2},
      {"story", "#S***....#", 3},   {"story", "#S***Q...#", 3},  {"story", "#S*G*X...#", 0},
      {"challenge", "#S***E...#", 0}, {"king", "#........#", 4}, {"king", "#...K....#", 0},
      {"horse", "#........#", 5},   {"horse", "#.h......#", 6}, {"horse", "#.hi.....#", 0},
      {"ball", "#........#", 7},    {"ball", "#b.......#", 8},  {"ball", "#bn......#", 9},
      {"ball", "#bnm.....#", 0},    {"colour", "#........#", 0}, {"gold", "#........#", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.row);
    // The mode line picks the game mode, and the legend lines bind letters to the ids used by the
    // horse and ball rows. Every case gets the same legend, whether or not its row uses the
    // letters.
    Load({"##########", "#........#", c.row, "#........#", "##########"},
         std::string("mode ") + c.mode + "\nlegend h 194\nlegend i 195\nlegend b 187\nlegend n 188\nlegend m 189\n");
    EXPECT_EQ(m_Map->ValidateLevel(), c.problem);
  }
}

TEST_F(MapBlockWriteTest, CountsSkipTheSecretExitAndGemsCountHolders) {
  Load({"##########", "#S*G*H..Q#", "#E.......#", "##########"});
  // Two loose gems and the holders G and H make four. The exit category holds one block although
  // both Q and E are in the level.
  EXPECT_EQ(m_Map->GetGemCount(), 4u);
  EXPECT_EQ(m_Map->GetBlockCounts().m_Counts[BlockCategoryOf(3)], 1u);
  m_Map->SetBlock(2, 1, 0);
  // The totals are recounted after the write, which took away the gem at (2, 1).
  m_Map->CountBlocks();
  EXPECT_EQ(m_Map->GetGemCount(), 3u);
}

TEST_F(MapBlockWriteTest, DecorationsGiveWayToBlocksTheyCannotStandBeside) {
  Load(EmptyLevel(10, 8));
  // Puts the decoration back before each try, since a successful clear empties the cell.
  const auto reset = [&]() { m_Map->SetBlock(3, 5, 121); };
  reset();
  m_Map->ClearDecorationAt(3, 5, 9);
  EXPECT_EQ(At(3, 5), 0);
  for (u8 keeps : {7, 8, 27, 32, 47, 54, 57, 62, 65, 70}) {
    reset();
    m_Map->ClearDecorationAt(3, 5, keeps);
    // The cast makes a failure print the id as a number; a u8 would print as a character.
    EXPECT_EQ(At(3, 5), 121) << int(keeps);
  }
  // The cell now holds a 9, which is no decoration, so the call must leave it alone.
  m_Map->SetBlock(3, 5, 9);
  m_Map->ClearDecorationAt(3, 5, 0);
  EXPECT_EQ(At(3, 5), 9);
  // Both coordinates are off the grid. Nothing is compared afterwards; the call only has to
  // return.
  m_Map->ClearDecorationAt(-4, 500, 0);
}
