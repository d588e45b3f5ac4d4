// The map's grid queries on small levels built here: spans and ground probes at the border, block
// searches, lobby pads at the ends of their spans, teleporter pairing, wind-free point tests, spawn
// spots and the released gem's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Log.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/WorldTestUtil.h"

namespace {

// A version-0 level with a border of plain blocks around an empty inside.
std::vector<u8> MakeLevel(u32 width, u32 height, u8 mode = 0) {
  std::vector<u8> data(kMapHeaderSize + width * height, 0);
  data[kMapWidthByte] = u8(width);
  data[kMapHeightByte] = u8(height);
  data[kMapGameModeByte] = mode;
  for (u32 r = 0; r < height; ++r)
    for (u32 c = 0; c < width; ++c)
      if (r == 0 || c == 0 || r == height - 1 || c == width - 1) data[kMapHeaderSize + r * width + c] = 7;
  return data;
}

class GridTest : public WorldTest {
 protected:
  // Builds the map from a level whose cells the test sets with Put first.
  void Start(u32 width, u32 height, u8 mode = 0) {
    m_Width = width;
    m_Level = MakeLevel(width, height, mode);
  }
  void Put(i32 column, i32 row, u8 id) { m_Level[kMapHeaderSize + u32(row) * m_Width + u32(column)] = id; }
  MapNode* Load() {
    MapNode* map = new MapNode(m_Game->Context());
    m_Game->SetMap(map);
    EXPECT_EQ(map->SetMapData(m_Level.data(), u32(m_Level.size()), 2, false, nullptr), 0u);
    map->ClearDirty();
    return map;
  }
  i32 Index(i32 column, i32 row) const { return row * i32(m_Width) + column; }

  u32 m_Width = 0;
  std::vector<u8> m_Level;
};

TEST_F(GridTest, RowSpanAtTheBorderAndAcrossSolids) {
  Start(10, 8);
  Put(5, 3, 7);
  MapNode* map = Load();
  struct Case {
    i32 row, a, b;
    bool free;
  };
  const Case cases[] = {
      {2, 1, 8, true},   {2, 8, 1, true},  // either order
      {2, 0, 4, false},  {2, 4, 9, false},  // a border column
      {0, 2, 3, false},  {7, 2, 3, false}, {6, 2, 3, true},
      {3, 1, 4, true},   {3, 4, 6, false}, {3, 5, 5, false}, {3, 6, 8, true},
      {-1, 2, 3, false}, {2, -5, 3, false}, {100, 2, 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(map->IsRowSpanFree(c.row, c.a, c.b), c.free) << c.row << " " << c.a << " " << c.b;
}

TEST_F(GridTest, ProbeCellGroundJetsLavaSpikesAndWater) {
  Start(10, 8);
  Put(1, 3, 14);
  Put(2, 3, 22);
  Put(3, 3, 47);
  Put(4, 3, 11);
  Put(5, 3, 7);
  MapNode* map = Load();
  bool jet = true, lava = true;
  EXPECT_TRUE(map->ProbeCell(1, 3, &jet, &lava, false, false));
  EXPECT_TRUE(jet);
  EXPECT_FALSE(lava);
  EXPECT_TRUE(map->ProbeCell(2, 3, &jet, &lava, false, false));
  EXPECT_FALSE(jet);
  EXPECT_TRUE(lava);
  EXPECT_FALSE(map->ProbeCell(3, 3, &jet, &lava, false, false));
  EXPECT_TRUE(map->ProbeCell(3, 3, &jet, &lava, true, false));
  EXPECT_FALSE(map->ProbeCell(4, 3, &jet, &lava, false, false));
  EXPECT_TRUE(map->ProbeCell(4, 3, &jet, &lava, false, true));
  EXPECT_TRUE(map->ProbeCell(5, 3, &jet, &lava, false, false));
  EXPECT_FALSE(map->ProbeCell(6, 3, &jet, &lava, false, false));
  // The bottom border row is ground; the side columns and anything outside are not probed.
  EXPECT_TRUE(map->ProbeCell(4, 7, &jet, &lava, false, false));
  jet = lava = true;
  EXPECT_FALSE(map->ProbeCell(0, 3, &jet, &lava, false, false));
  EXPECT_FALSE(jet || lava);  // cleared even when refused
  EXPECT_FALSE(map->ProbeCell(9, 3, &jet, &lava, false, false));
  EXPECT_FALSE(map->ProbeCell(4, 0, &jet, &lava, false, false));
  EXPECT_FALSE(map->ProbeCell(4, 8, &jet, &lava, false, false));
  EXPECT_FALSE(map->ProbeCell(-3, -3, &jet, &lava, false, false));
}

TEST_F(GridTest, BlockSearchesGiveTheFirstInIndexOrder) {
  Start(10, 8);
  Put(6, 2, 195);
  Put(3, 4, 195);
  Put(8, 5, 194);
  Put(2, 6, 113);
  Put(7, 3, 119);
  Put(4, 5, 117);
  MapNode* map = Load();
  i32 c = -1, r = -1;
  ASSERT_TRUE(map->FindBlock(0, &c, &r));
  EXPECT_EQ(c, 8);
  EXPECT_EQ(r, 5);
  ASSERT_TRUE(map->FindBlock(1, &c, &r));
  EXPECT_EQ(c, 6);
  EXPECT_EQ(r, 2);
  ASSERT_TRUE(map->FindBlock113(&c, &r));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 6);
  ASSERT_TRUE(map->FindBlock117To119(&c, &r));
  EXPECT_EQ(c, 7);
  EXPECT_EQ(r, 3);
  EXPECT_FALSE(map->FindBlock(2, &c, &r));
  EXPECT_FALSE(map->PickRandomCrownBlock(&c, &r));
}

TEST_F(GridTest, CrownPickStaysAmongTheCrowns) {
  Start(10, 8);
  Put(2, 2, 202);
  Put(7, 5, 203);
  MapNode* map = Load();
  bool seen[2] = {};
  for (int i = 0; i < 40; ++i) {
    i32 c = -1, r = -1;
    ASSERT_TRUE(map->PickRandomCrownBlock(&c, &r));
    ASSERT_TRUE((c == 2 && r == 2) || (c == 7 && r == 5)) << c << "," << r;
    seen[c == 7] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(GridTest, LobbyPadsMatchInsideTheirSpansOnly) {
  Start(10, 8);
  MapNode* map = Load();
  struct Case {
    f32 x, y;
    bool a;
    u32 indexA;
    bool b;
    u32 indexB;
  };
  const Case cases[] = {
      {6.0f, 16.9f, true, 0, false, 0},  {6.0f, 17.1f, true, 0, false, 0},  {6.0f, 17.2f, false, 0, false, 0},
      {5.3f, 17.0f, false, 0, false, 0}, {6.5f, 17.0f, false, 0, false, 0}, {12.0f, 17.0f, true, 2, false, 0},
      {29.0f, 17.0f, true, 1, false, 0}, {36.0f, 17.0f, true, 3, false, 0}, {8.0f, 6.0f, false, 0, true, 0},
      {7.9f, 6.0f, false, 0, false, 0},  {9.25f, 6.0f, false, 0, false, 0}, {11.0f, 6.0f, false, 0, true, 1},
      {12.25f, 6.0f, false, 0, false, 0}, {8.0f, 5.9f, false, 0, false, 0}, {8.0f, 6.1f, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    u32 index = 99;
    EXPECT_EQ(map->FindLobbyPadA(c.x, c.y, &index), c.a) << c.x << "," << c.y;
    if (c.a) { EXPECT_EQ(index, c.indexA); }
    index = 99;
    EXPECT_EQ(map->FindLobbyPadB(c.x, c.y, &index), c.b) << c.x << "," << c.y;
    if (c.b) { EXPECT_EQ(index, c.indexB); }
  }
}

TEST_F(GridTest, ABodyIsAtASteelDoorWhereverItStandsInFrontOfItsPicture) {
  // The steel door's picture is 1.6 cells wide about its cell's centre; the store's exit door 112
  // counts in its own cell only.
  Start(12, 8);
  Put(4, 3, 120);
  Put(8, 3, 112);
  MapNode* map = Load();
  struct Case {
    f32 x, y;
    bool at;
    u8 block;
  };
  const Case cases[] = {
      {4.5f, 3.95f, true, 120},  {4.05f, 3.95f, true, 120}, {3.75f, 3.95f, true, 120},  // the cell and its left
      {3.65f, 3.95f, false, 0},  {5.25f, 3.95f, true, 120}, {5.35f, 3.95f, false, 0},   // past the picture
      {4.5f, 2.95f, false, 0},   {3.75f, 4.5f, false, 0},                                 // another row
      {8.5f, 3.95f, true, 112},  {7.8f, 3.95f, false, 0},   {9.2f, 3.95f, false, 0},    // the exit door's cell only
      {0.1f, 3.95f, false, 0},   {11.9f, 3.95f, false, 0},                                 // at the borders
  };
  for (const Case& c : cases) {
    u8 block = 0;
    EXPECT_EQ(map->GetExitDoorBlockAt(c.x, c.y, &block), c.at) << c.x << "," << c.y;
    EXPECT_EQ(block, c.block) << c.x << "," << c.y;
  }
}

TEST_F(GridTest, PointTestsAtTheEdges) {
  Start(10, 8);
  Put(4, 2, 112);
  Put(2, 3, 11);
  Put(3, 3, 12);
  MapNode* map = Load();
  u8 block = 0;
  EXPECT_TRUE(map->GetExitDoorBlock(4, 2, &block));
  EXPECT_EQ(block, 112);
  EXPECT_FALSE(map->GetExitDoorBlock(5, 2, &block));
  EXPECT_FALSE(map->GetExitDoorBlock(-1, 2, &block));
  EXPECT_TRUE(map->IsAtStoreExit(4.9f, 2.5f));
  EXPECT_TRUE(map->IsAtStoreExit(5.2f, 2.5f));   // just past the door
  EXPECT_FALSE(map->IsAtStoreExit(5.4f, 2.5f));
  EXPECT_FALSE(map->IsAtStoreExit(-0.5f, -0.5f));
  EXPECT_TRUE(map->IsRowAllWater(2, 4, 3));
  EXPECT_TRUE(map->IsRowAllWater(2, 2, 3));  // an empty span
  EXPECT_FALSE(map->IsRowAllWater(2, 5, 3));
  EXPECT_FALSE(map->IsRowAllWater(-2, 3, 3));
  // Floor spots stand on the bottom border; ceiling spots hang below the top one.
  EXPECT_TRUE(map->IsFloorSpot(5, 6));
  EXPECT_FALSE(map->IsFloorSpot(5, 5));
  EXPECT_FALSE(map->IsFloorSpot(0, 6));
  EXPECT_FALSE(map->IsFloorSpot(5, 7));
  EXPECT_TRUE(map->IsCeilingSpot(5, 1));
  EXPECT_FALSE(map->IsCeilingSpot(5, 2));
  EXPECT_FALSE(map->IsCeilingSpot(5, 0));
  // Border cells look only inwards; indices outside the grid have no neighbours.
  EXPECT_FALSE(map->IsNextToOpen(Index(0, 0)));
  EXPECT_TRUE(map->IsNextToOpen(Index(0, 3)));
  EXPECT_FALSE(map->IsNextToOpen(-1));
  EXPECT_FALSE(map->IsNextToOpen(10 * 8));
}

TEST_F(GridTest, FreeCellsAndObjects) {
  Start(10, 8);
  Put(4, 4, 7);
  MapNode* map = Load();
  EXPECT_TRUE(map->IsCellFreeOfObjects(3, 3));
  EXPECT_FALSE(map->IsCellFreeOfObjects(4, 4));
  EXPECT_FALSE(map->IsCellFreeOfObjects(-1, 3));
  EXPECT_FALSE(map->IsCellFreeOfObjects(10, 3));
  TestObj body(m_Game, 2, 2.5f, 3.2f, 2.5f, 3.5f, 1);
  TestObj ignored(m_Game, 9, 5.0f, 6.0f, 5.0f, 6.0f, 1);
  EXPECT_FALSE(map->IsCellFreeOfObjects(3, 3));
  EXPECT_TRUE(map->IsCellFreeOfObjects(5, 5));  // type 9 is no body here
  EXPECT_TRUE(map->IsCellFreeOfObjects(3, 4));  // touching the edge is no overlap
}

TEST_F(GridTest, BadSpawnSpots) {
  Start(14, 8, 4);
  Put(2, 4, 38);
  Put(4, 4, 192);
  Put(11, 6, 202);
  MapNode* map = Load();
  EXPECT_TRUE(map->IsBadSpawnSpot(2, 3, 0));
  EXPECT_FALSE(map->IsBadSpawnSpot(4, 3, 0));  // own start
  EXPECT_TRUE(map->IsBadSpawnSpot(4, 3, 1));
  EXPECT_TRUE(map->IsBadSpawnSpot(7, 4, 0));   // crown within four columns, two rows down
  EXPECT_FALSE(map->IsBadSpawnSpot(6, 4, 0));
  EXPECT_FALSE(map->IsBadSpawnSpot(7, 3, 0));  // three rows above
  EXPECT_FALSE(map->IsBadSpawnSpot(-5, -5, 0));
}

TEST_F(GridTest, TeleporterPairing) {
  Start(12, 8);
  Put(3, 4, 63);  // exit above
  Put(8, 4, 65);  // exit below
  Put(8, 5, 9);   // blocked by a movable cube
  MapNode* map = Load();
  u32 side = 0;
  f32 x = 0, y = 0;
  i32 cell = -1;
  // The only partner's exit is blocked: nowhere to go.
  EXPECT_FALSE(map->FindTeleportTarget(Index(3, 4), &side, &x, &y, &cell));
  // From the blocked one, the free partner is the answer every time.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(map->FindTeleportTarget(Index(8, 4), &side, &x, &y, &cell));
    EXPECT_EQ(side, 1u);
    EXPECT_FLOAT_EQ(x, 3.5f);
    EXPECT_FLOAT_EQ(y, 4.0f);
    EXPECT_EQ(cell, Index(3, 4));
  }
  // A rolling rock over the exit closes it too.
  TestObj rock(m_Game, 7, 3.1f, 3.9f, 3.1f, 3.9f, 1);
  EXPECT_FALSE(map->FindTeleportTarget(Index(8, 4), &side, &x, &y, &cell));
}

TEST_F(GridTest, SingleTeleporterAndExitSides) {
  Start(12, 8);
  Put(5, 4, 69);
  MapNode* map = Load();
  u32 side = 0;
  f32 x = 0, y = 0;
  i32 cell = -1;
  EXPECT_FALSE(map->FindTeleportTarget(Index(5, 4), &side, &x, &y, &cell));
  // From elsewhere it is the target: exit to the right.
  ASSERT_TRUE(map->FindTeleportTarget(-1, &side, &x, &y, &cell));
  EXPECT_EQ(side, 8u);
  EXPECT_FLOAT_EQ(x, 6.0f);
  EXPECT_FLOAT_EQ(y, 4.5f);
}

TEST_F(GridTest, TeleporterBesideAPoint) {
  Start(12, 8);
  Put(4, 4, 63);  // below the point's cell (4, 3)
  Put(5, 3, 67);  // right of it
  Put(2, 2, 65);  // above (2, 3)
  Put(1, 3, 69);  // left of (2, 3)
  MapNode* map = Load();
  EXPECT_EQ(map->FindTeleportAt(4.5f, 3.5f), Index(4, 4));  // the middle looks below first
  EXPECT_EQ(map->FindTeleportAt(4.5f, 3.2f), Index(5, 3));  // upper half: nothing above, then right
  EXPECT_EQ(map->FindTeleportAt(4.2f, 3.2f), -1);
  EXPECT_EQ(map->FindTeleportAt(2.5f, 3.2f), Index(2, 2));
  EXPECT_EQ(map->FindTeleportAt(2.2f, 3.7f), Index(1, 3));
  EXPECT_EQ(map->FindTeleportAt(-3.0f, 50.0f), -1);
}

TEST_F(GridTest, GemReleaseSearchOrderAndFailure) {
  Start(6, 5);
  // Inside cells: columns 1..4, rows 1..3. Fill all but the ones the test opens.
  for (i32 r = 1; r <= 3; ++r)
    for (i32 c = 1; c <= 4; ++c) Put(c, r, 7);
  Put(3, 2, 27);
  Put(1, 3, 0);
  MapNode* map = Load();
  // From (2, 2): the cell and the one above are full; preferring left tries (1, 2) then (3, 2).
  ASSERT_TRUE(map->FindGemReleasePlace(2.5f, 2.5f, 1, false));
  EXPECT_EQ(map->GetBlock(3, 2), 31);
  EXPECT_TRUE(map->IsDirty());
  // A point far outside is clamped to the corner cell (4, 3); its diagonal (3, 2) is taken now and
  // (1, 3) is out of reach, so the gem is lost with a log line.
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(map->FindGemReleasePlace(40.0f, 40.0f, 0, true));
  SetLogSink(nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Failed to find an available place to release the Gem Cat's Gem!"), std::string::npos);
  // From the clamped corner (1, 3) itself the empty cell takes it.
  EXPECT_TRUE(map->FindGemReleasePlace(-4.0f, 9.0f, 0, true));
  EXPECT_EQ(map->GetBlock(1, 3), 129);
  EXPECT_FALSE(map->PlaceGemAt(-1, 0, 0));
  EXPECT_FALSE(map->PlaceGemAt(6, 0, 0));
}

TEST_F(GridTest, GoalArcByTeamAndFacing) {
  Start(30, 16);
  Put(5 + 3, 8 + 3, 188);   // dx 3, dy -3 below-right: first entry facing right
  Put(12, 8, 190);          // dx 7, dy 0 to the right
  Put(2, 7, 191);           // from (7, 8): dx 5, dy 1 to the left
  MapNode* map = Load();
  i32 c = -1, r = -1;
  EXPECT_EQ(map->FindGoalInArc(5, 8, 0, true, &c, &r), 188);
  EXPECT_EQ(c, 8);
  EXPECT_EQ(r, 11);
  EXPECT_EQ(map->FindGoalInArc(5, 8, 1, true, &c, &r), 0);  // 190 is team 0's, 188 too
  EXPECT_EQ(map->FindGoalInArc(7, 8, 1, false, &c, &r), 191);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(map->FindGoalInArc(5, 8, 0, false, &c, &r), 0);
  EXPECT_EQ(map->FindGoalInArc(-40, -40, 0, true, &c, &r), 0);
}

}  // namespace

namespace {

TEST_F(GridTest, WindSourcesPushAndAreCutByGemHoldersAndCrumblingBlocks) {
  Start(16, 8);
  Put(7, 3, 27);  // gem holder, not solid
  Put(7, 5, 71);  // crumbling block, not solid
  MapNode* map = Load();
  f32 fx = 1, fy = 1;
  map->GetWindForce(6.0f, 2.5f, 4, &fx, &fy, 1.0f);
  EXPECT_EQ(fx, 0.0f);  // no sources, no fans
  EXPECT_EQ(fy, 0.0f);

  // A source at x 3 blowing right, level with the point: d = 2, f = 0.05.
  ASSERT_TRUE(map->AddWindSource({3.0f, 2.5f, 1, 0}));
  map->GetWindForce(5.0f, 2.5f, 4, &fx, &fy, 1.0f);
  EXPECT_NEAR(fx, 0.05f, 1e-6);
  EXPECT_NEAR(fy, 0.0f, 1e-6);
  // Behind the source, out of range or too far below: nothing.
  map->GetWindForce(2.0f, 2.5f, 4, &fx, &fy, 1.0f);
  EXPECT_EQ(fx, 0.0f);
  map->GetWindForce(7.0f, 2.5f, 4, &fx, &fy, 1.0f);
  EXPECT_EQ(fx, 0.0f);  // d == range
  map->GetWindForce(5.0f, 3.95f, 4, &fx, &fy, 1.0f);
  EXPECT_EQ(fx, 0.0f);  // |dy| == 1.45
  // Slightly below the source: pushed down a little.
  map->GetWindForce(5.0f, 2.75f, 4, &fx, &fy, 0.5f);
  EXPECT_NEAR(fx, 0.05f, 1e-6);
  EXPECT_NEAR(fy, 0.25f * 2 * 0.05f * 0.5f, 1e-6);

  // Through the gem holder in row 3 and the crumbling block in row 5 the wind is cut.
  map->ClearWindSources();
  ASSERT_TRUE(map->AddWindSource({9.5f, 3.5f, 0, 0}));  // blowing left
  map->GetWindForce(6.5f, 3.5f, 4, &fx, &fy, 1.0f);
  EXPECT_EQ(fx, 0.0f);
  map->GetWindForce(8.5f, 3.5f, 4, &fx, &fy, 1.0f);
  EXPECT_NEAR(fx, -0.075f, 1e-6);
  map->ClearWindSources();
  ASSERT_TRUE(map->AddWindSource({5.5f, 5.5f, 1, 1}));  // pulling, facing right
  map->GetWindForce(8.5f, 5.5f, 4, &fx, &fy, 1.0f);
  EXPECT_EQ(fx, 0.0f);
  map->GetWindForce(6.5f, 5.5f, 4, &fx, &fy, 1.0f);
  EXPECT_NEAR(fx, -0.075f, 1e-6);

  // At most four sources a frame.
  map->ClearWindSources();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(map->AddWindSource({1.0f, 1.0f, 1, 0}));
  EXPECT_FALSE(map->AddWindSource({1.0f, 1.0f, 1, 0}));
}

}  // namespace
