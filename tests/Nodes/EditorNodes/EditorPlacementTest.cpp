// Placing, mirroring and the brush variants: the block tables, and placements made through the pads
// against the map's placement rules (support, limits, the border ring), with mirror images, the
// pair toggle, empty brushes and erasing.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace editortest;

TEST(EditorBlockTables, PairedBrushesWriteTheBlockOfTheirParity) {
  struct Case {
    u8 brush, parity, written;
  };
  const Case cases[] = {{7, 0, 7},   {7, 1, 8},   {27, 1, 28}, {31, 1, 32}, {88, 1, 89},   {69, 1, 70},
                        {8, 1, 8},   {35, 1, 35}, {0, 1, 0},   {200, 1, 200}, {121, 1, 121}, {14, 1, 15}};
  for (const Case& c : cases)
    EXPECT_EQ(EditorNode::PlacedVariant(c.brush, c.parity), c.written) << int(c.brush) << " " << int(c.parity);
}

TEST(EditorBlockTables, MirrorImagesSwapFacingsAndTeams) {
  struct Case {
    u8 block, leftRight, topBottom, both;
  };
  const Case cases[] = {
      {16, 17, 16, 17},   {35, 37, 35, 37},   {36, 36, 38, 38},   {39, 41, 39, 41},   {43, 43, 45, 45},
      {47, 47, 53, 53},   {48, 48, 54, 54},   {49, 51, 49, 51},   {50, 52, 50, 52},   {55, 55, 61, 61},
      {57, 59, 57, 59},   {63, 63, 65, 65},   {67, 69, 67, 69},   {100, 103, 100, 103}, {171, 172, 171, 172},
      {173, 173, 174, 174}, {188, 189, 189, 188}, {192, 193, 193, 192}, {199, 198, 198, 199}, {7, 7, 7, 7},
      {1, 1, 1, 1},       {101, 101, 101, 101}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorNode::MirrorHorizontal(c.block), c.leftRight) << int(c.block);
    EXPECT_EQ(EditorNode::MirrorVertical(c.block), c.topBottom) << int(c.block);
    EXPECT_EQ(EditorNode::MirrorBoth(c.block), c.both) << int(c.block);
    // Every image is its own way back.
    EXPECT_EQ(EditorNode::MirrorHorizontal(EditorNode::MirrorHorizontal(c.block)), c.block);
    EXPECT_EQ(EditorNode::MirrorBoth(EditorNode::MirrorBoth(c.block)), c.block);
  }
}

TEST(EditorBlockTables, TheRightStickTurnsAndCyclesTheBrush) {
  constexpr u32 R = kEditorVariantRight, D = kEditorVariantDown, L = kEditorVariantLeft, U = kEditorVariantUp;
  struct Case {
    u8 brush;
    u32 push;
    u8 result;
  };
  const Case cases[] = {
      // Four-way families face the push.
      {38, R, 35}, {35, D, 36}, {36, L, 37}, {37, U, 38},
      {39, D, 45}, {45, L, 41}, {41, U, 43}, {43, R, 39},
      {47, R, 49}, {48, D, 53}, {50, R, 50}, {53, D, 53}, {54, U, 47}, {52, L, 52},
      {55, R, 57}, {62, U, 55}, {60, D, 61}, {58, L, 59},
      {63, R, 69}, {70, D, 65}, {64, L, 67}, {66, U, 63}, {68, U, 63},
      {171, R, 172}, {172, D, 174}, {174, L, 171}, {171, U, 173},
      {149, D, 150}, {150, U, 149}, {149, R, 149},
      {188, R, 191}, {191, R, 190}, {188, D, 189}, {190, D, 189}, {191, D, 188},
      {189, L, 190}, {190, L, 191}, {190, U, 188}, {191, U, 189},
      // Cycles: right forward, left back; up and down change nothing.
      {23, R, 24}, {25, R, 23}, {23, L, 25}, {23, U, 23},
      {128, R, 121}, {121, L, 128}, {138, R, 140}, {140, R, 139}, {156, R, 153},
      {163, R, 166}, {166, R, 164}, {170, R, 157}, {157, L, 170},
      {181, R, 206}, {206, R, 205}, {182, R, 175}, {175, L, 182}, {176, R, 177}, {176, L, 175},
      {108, R, 120}, {112, R, 108},
      // Facing pairs, swaps and one-way turns.
      {16, R, 17}, {17, L, 16}, {33, R, 33}, {33, L, 34}, {100, R, 103}, {103, L, 100},
      {136, R, 137}, {137, L, 136}, {192, R, 193}, {201, L, 200},
      {2, R, 1}, {2, L, 1}, {111, L, 6}, {6, R, 6},
      // Blocks without variants stay.
      {7, R, 7}, {1, D, 1}, {0, L, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditorNode::NextVariant(c.brush, c.push), c.result) << int(c.brush) << " push " << c.push;
}

namespace {

// A small level for the placement rules: a block at (8, 2) with open cells around it.
const std::vector<std::string> kRoom = {"###################", "#.................#", "#.......#.........#",
                                        "#.................#", "###################"};

class PlacementTest : public EditorTest {
 protected:
  // A fresh copy of the level, the brush and mirror mode set, the cursor on the cell; then a press
  // of place. The cursor ends on the cell.
  void PlaceAt(const std::vector<std::string>& rows, u8 brush, i32 x, i32 y, u32 mirror = 0) {
    ASSERT_TRUE(Game()->LoadEditorLevel(0, Level("mode story", rows).data(), u32(Level("mode story", rows).size()),
                                        u"Room"));
    Settle();
    EditorNode::SetMirrorMode(0, mirror);
    MoveTo(0, x, y);
    g_EditorBrush[0] = brush;
    Step();
    Tap(0, kRawA);
  }
  u8 At(i32 x, i32 y) const { return Map()->GetBlock(x, y); }
};

}  // namespace

TEST_F(PlacementTest, PlacementsFollowTheMapsRules) {
  StartEditor(Setup(1));
  struct Case {
    const char* what;
    u8 brush;
    i32 x, y;
    bool placed;
  };
  const Case cases[] = {
      {"a start with open room above", 1, 3, 3, true},
      {"a start under a solid block", 1, 8, 3, false},
      {"a laser facing open room", 35, 5, 2, true},
      {"a laser facing the border", 35, 17, 2, false},
      {"a plain block on the border ring", 7, 0, 2, true},
      {"a start on the border ring", 1, 0, 2, false},
      {"grass on a plain block", 121, 3, 3, true},
      {"grass in the air", 121, 3, 2, false},
      {"an empty brush inside", 0, 8, 2, true},
      {"an exit on the floor away from the corners", 6, 5, 4, true},
      {"an exit in a bottom corner", 6, 0, 4, false},
  };
  for (const Case& c : cases) {
    PlaceAt(kRoom, c.brush, c.x, c.y);
    const u8 expected = EditorNode::PlacedVariant(c.brush, Editor()->GetVariantParity(0));
    if (c.placed) {
      EXPECT_EQ(At(c.x, c.y), expected) << c.what;
      EXPECT_EQ(Editor()->GetRefusedFrames(0), 0u) << c.what;
    } else {
      EXPECT_NE(At(c.x, c.y), expected) << c.what;
      EXPECT_EQ(Editor()->GetRefusedFrames(0), EditorNode::kRefusedShowFrames) << c.what;
      EXPECT_EQ(Editor()->CursorFrame(0), 1u) << c.what << ": the box shows the refusal";
    }
  }
  // The refusal mark wears off after 20 updates.
  Step(20);
  EXPECT_EQ(Editor()->GetRefusedFrames(0), 0u);
}

TEST_F(PlacementTest, MirrorImagesGoWhereTheMapTakesThem) {
  StartEditor(Setup(1));
  // A laser facing right with left-right mirroring: its image faces left on the other side.
  PlaceAt(kRoom, 35, 3, 1, 1);
  EXPECT_EQ(At(3, 1), 35);
  EXPECT_EQ(At(15, 1), 37);
  EXPECT_EQ(At(3, 3), 0) << "no top-bottom image without that flag";
  // Spikes facing down with top-bottom mirroring: the image faces up.
  PlaceAt(kRoom, 53, 3, 1, 2);
  EXPECT_EQ(At(3, 1), EditorNode::PlacedVariant(53, Editor()->GetVariantParity(0)));
  EXPECT_EQ(At(3, 3), EditorNode::MirrorVertical(At(3, 1)));
  // Both ways: four lasers.
  PlaceAt(kRoom, 35, 3, 1, 3);
  EXPECT_EQ(At(3, 1), 35);
  EXPECT_EQ(At(15, 1), 37);
  EXPECT_EQ(At(3, 3), 35);
  EXPECT_EQ(At(15, 3), 37);
  // An image the map refuses is skipped silently: the left-facing image at (9, 2) would face the
  // block at (8, 2); on the middle column of an odd-width level it is the placed cell itself.
  PlaceAt(kRoom, 35, 9, 2, 1);
  EXPECT_EQ(At(9, 2), 35) << "the image facing the block is refused; the block placed stays";
  EXPECT_EQ(Editor()->GetRefusedFrames(0), 0u);
  const std::vector<std::string> open = {"###################", "#.................#", "#.................#",
                                         "#.................#", "###################"};
  PlaceAt(open, 35, 9, 2, 1);
  EXPECT_EQ(At(9, 2), 37) << "on the middle column the image replaces the placed block";
}

TEST_F(PlacementTest, PressingPlaceAgainTogglesAPairAndHoldingDoesNot) {
  StartEditor(Setup(1));
  PlaceAt(kRoom, 7, 5, 2);
  const u8 first = At(5, 2);
  ASSERT_TRUE(first == 7 || first == 8);
  Tap(0, kRawA);
  EXPECT_EQ(At(5, 2), first == 7 ? 8 : 7);
  Tap(0, kRawA);
  EXPECT_EQ(At(5, 2), first);
  Step();
  Hold({{0, kRawA}}, 12);
  EXPECT_EQ(At(5, 2), first == 7 ? 8 : 7) << "one press, one toggle";
}

TEST_F(PlacementTest, AFullCategoryEmptiesTheBrushWhenTheCursorMovesOn) {
  StartEditor(Setup(1));
  PlaceAt(kRoom, 1, 3, 3);
  ASSERT_EQ(At(3, 3), 1);
  // Holding place on the placed start refuses nothing: the success disarmed the refusal.
  Hold({{0, kRawA}}, 5);
  EXPECT_EQ(Editor()->GetRefusedFrames(0), 0u);
  // Moving on with place still held: the level has its one start, so the brush becomes empty and
  // the held place empties the cells it passes.
  Hold({{0, kRawA}, {0, kRawDpadRight}}, 10);
  EXPECT_EQ(CellX(0), 4);
  EXPECT_EQ(g_EditorBrush[0], 0);
  EXPECT_EQ(At(4, 3), 0);
}

TEST_F(PlacementTest, ErasingWithBothMirrorsEmptiesFourCellsButNeverTheBorder) {
  StartEditor(Setup(1));
  const std::vector<std::string> full = {"###################", "#%...............%#", "#.................#",
                                         "#%...............%#", "###################"};
  ASSERT_TRUE(Game()->LoadEditorLevel(0, Level("mode story", full).data(), u32(Level("mode story", full).size()),
                                      u"Full"));
  Settle();
  EditorNode::SetMirrorMode(0, 3);
  MoveTo(0, 1, 1);
  Hold({{0, kRawB}}, 2);
  EXPECT_EQ(At(1, 1), 0);
  EXPECT_EQ(At(17, 1), 0);
  EXPECT_EQ(At(1, 3), 0);
  EXPECT_EQ(At(17, 3), 0);
  EXPECT_EQ(g_EditorLevelDirty, 1);
  // On the border ring erase counts as not held: the brush's preview shows instead.
  EditorNode::SetMirrorMode(0, 0);
  MoveTo(0, 0, 1);
  const u8 brush = g_EditorBrush[0];
  Hold({{0, kRawB}}, 3);
  EXPECT_EQ(g_EditorBrush[0], brush);
  EXPECT_EQ(At(0, 1), EditorNode::PlacedVariant(brush, Editor()->GetVariantParity(0)));
}
