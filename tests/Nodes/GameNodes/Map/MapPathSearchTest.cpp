// The map's path searches on small levels: shortest paths and their flags, unreachable goals, jumps
// with and without extra jumps, jet launchers, teleporters, a path that does not fit the caller's
// array, the walk, paint-spot and flying searches, and the cell tests the searches use.
#include <gtest/gtest.h>

#include <vector>

#include "Nodes/GameNodes/MapFixture.h"

using namespace maptest;

namespace {

constexpr u32 kSentinelFlags = 0xDEADBEEFu;

struct Step {
  u16 column, row;
  u32 flags;
  bool operator==(const Step& o) const { return column == o.column && row == o.row && flags == o.flags; }
};
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "(" << s.column << "," << s.row << " f" << s.flags << ")";
}
using Steps = std::vector<Step>;

// An array of PathNode records with room for `room` and one more that must stay untouched.
struct PathBuffer {
  explicit PathBuffer(u32 room) : nodes(room + 1) {
    for (PathNode& n : nodes) n = PathNode{0xEEEE, 0xEEEE, kSentinelFlags, 0x12345678};
  }
  PathNode* data() { return nodes.data(); }
  Steps Taken(u32 length) const {
    Steps steps;
    for (u32 i = 0; i < length; ++i) steps.push_back({nodes[i].column, nodes[i].row, nodes[i].flags});
    return steps;
  }
  bool Untouched(u32 from) const {
    for (u32 i = from; i < nodes.size(); ++i)
      if (nodes[i].flags != kSentinelFlags || nodes[i].column != 0xEEEE || nodes[i].extra != 0x12345678) return false;
    return true;
  }
  std::vector<PathNode> nodes;
};

const std::vector<std::string> kFlat = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "#........#",  //
    "##########",
};

class MapPathSearchTest : public MapFixture {
 protected:
  u32 Find(i32 sc, i32 sr, i32 gc, i32 gr, u32 maxDepth, PathBuffer* out, u8 extraJumps = 0, u8 launched = 0,
           const std::vector<PathAvoidCell>& avoid = {}) {
    return m_Map->FindPath(sc, sr, maxDepth, out->data(), u32(avoid.size()), avoid.data(), gc, gr, 0, 0, 0, launched,
                           0, 0, 0, extraJumps, 0, 0, 0);
  }
  // Every step is one cell from the one before (the first from the start), and the last is the goal.
  void ExpectWalkable(i32 sc, i32 sr, const Steps& steps) {
    i32 c = sc, r = sr;
    for (const Step& s : steps) {
      EXPECT_EQ(std::abs(i32(s.column) - c) + std::abs(i32(s.row) - r), 1) << s;
      c = s.column, r = s.row;
    }
  }
};

}  // namespace

TEST_F(MapPathSearchTest, WalksAlongTheFloor) {
  Load(kFlat);
  PathBuffer out(32);
  ASSERT_EQ(Find(2, 4, 6, 4, 32, &out), 4u);
  EXPECT_EQ(out.Taken(4), (Steps{{3, 4, kPathOnGround}, {4, 4, kPathOnGround}, {5, 4, kPathOnGround}, {6, 4, kPathOnGround}}));
  EXPECT_TRUE(out.Untouched(4));
  // The other way round, and the records after the search.
  ASSERT_EQ(Find(6, 4, 2, 4, 32, &out), 4u);
  EXPECT_EQ(out.Taken(4).back(), (Step{2, 4, kPathOnGround}));
  u32 depth = 0, flags = 0;
  ASSERT_TRUE(m_Map->GetCellSearchInfo(Cell(3, 4), &depth, &flags));
  EXPECT_EQ(depth, 3u);
  EXPECT_EQ(flags, kPathOnGround);
  EXPECT_FALSE(m_Map->GetCellSearchInfo(-1, &depth, &flags));
  EXPECT_FALSE(m_Map->GetCellSearchInfo(60, &depth, &flags));
}

TEST_F(MapPathSearchTest, TheStartCellIsNeverTheEndOfAPath) {
  Load(kFlat);
  PathBuffer out(32);
  // A mover at the top of a long jump (jump 1, four steps sideways) can only drop back into its
  // start cell; a path ending there would have nothing to write.
  EXPECT_EQ(m_Map->FindPath(3, 4, 32, out.data(), 0, nullptr, 3, 4, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0u);
  EXPECT_TRUE(out.Untouched(0));
  EXPECT_EQ(Find(3, 4, 3, 4, 32, &out), 0u);
  // A walk that may end on any ground cell does not end where it began either.
  const u32 length = m_Map->FindWalkPath(3, 4, 8, out.data(), 0, nullptr, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_GT(length, 0u);
  const Step end = out.Taken(length).back();
  EXPECT_FALSE(end.column == 3 && end.row == 4);
  EXPECT_EQ(end.flags, kPathOnGround);
}

TEST_F(MapPathSearchTest, SearchesWorkInTheRecordsOfTheLastLevelBuild) {
  PathBuffer out(64);
  // A map with no level built has no records to search in.
  EXPECT_EQ(Find(2, 4, 6, 4, 32, &out), 0u);
  EXPECT_EQ(m_Map->FindFlyPath(2, 4, 32, out.data(), 6, 4), 0u);
  EXPECT_TRUE(out.Untouched(0));

  // A larger level built after a small one gets records for all of its cells.
  Load(kFlat);
  Load({"##############################", "#............................#", "#............................#",
        "##############################"});
  ASSERT_EQ(Find(1, 2, 28, 2, 64, &out), 27u);
  EXPECT_EQ(out.Taken(27).back(), (Step{28, 2, kPathOnGround}));

  // A grid given a new size without a build searches nothing until the next build.
  ASSERT_TRUE(m_Map->SetMapSize(40, 30));
  PathBuffer fresh(64);
  EXPECT_EQ(Find(1, 2, 28, 2, 64, &fresh), 0u);
  EXPECT_EQ(m_Map->FindWalkPath(1, 2, 8, fresh.data(), 0, nullptr, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0u);
  EXPECT_TRUE(fresh.Untouched(0));
  u32 depth = 0, flags = 0;
  EXPECT_FALSE(m_Map->GetCellSearchInfo(1199, &depth, &flags));
}

TEST_F(MapPathSearchTest, ClimbsOntoALedgeByAShortestPath) {
  Load({"##########", "#........#", "#........#", "#.....##.#", "#.....##.#", "##########"});
  PathBuffer out(32);
  // Onto the top of the two-high block: seven moves, the Manhattan distance.
  const u32 length = Find(2, 4, 7, 2, 32, &out);
  ASSERT_EQ(length, 7u);
  const Steps steps = out.Taken(length);
  ExpectWalkable(2, 4, steps);
  EXPECT_EQ(steps.back(), (Step{7, 2, kPathOnGround}));
  // Down the far side to the floor behind it.
  ASSERT_EQ(Find(2, 4, 8, 4, 32, &out), 10u);
}

TEST_F(MapPathSearchTest, UnreachableGoalsGiveNothingAndLeaveTheArray) {
  const std::vector<std::string> rows = {
      "##########",  //
      "#......#.#",  //
      "#......#.#",  //
      "#......#.#",  //
      "#......#.#",  //
      "#......#.#",  //
      "##########",
  };
  Load(rows);
  PathBuffer out(64);
  EXPECT_EQ(Find(2, 5, 8, 5, 64, &out), 0u);  // behind a wall too high to jump
  EXPECT_TRUE(out.Untouched(0));
  EXPECT_EQ(Find(2, 5, 7, 3, 64, &out), 0u);  // inside the wall
  EXPECT_EQ(Find(2, 5, 9, 3, 64, &out), 0u);  // the border
  EXPECT_EQ(Find(2, 5, 30, 3, 64, &out), 0u);  // off the grid
  EXPECT_EQ(Find(2, 5, -1, -1, 64, &out), 0u);
  EXPECT_TRUE(out.Untouched(0));
}

TEST_F(MapPathSearchTest, ExtraJumpsClimbHigherWalls) {
  const std::vector<std::string> rows = {
      "##########",  //
      "#........#",  //
      "#......#.#",  //
      "#......#.#",  //
      "#......#.#",  //
      "#......#.#",  //
      "#......#.#",  //
      "##########",
  };
  Load(rows);
  PathBuffer out(64);
  EXPECT_EQ(Find(5, 6, 8, 6, 64, &out, 0), 0u);
  EXPECT_EQ(Find(5, 6, 8, 6, 64, &out, 1), 0u);
  const u32 length = Find(5, 6, 8, 6, 64, &out, 2);
  ASSERT_GT(length, 0u);
  const Steps steps = out.Taken(length);
  ExpectWalkable(5, 6, steps);
  // Over the wall's top in row 1, then down to the goal.
  bool overTheTop = false;
  for (const Step& s : steps) overTheTop |= s.column == 7 && s.row == 1;
  EXPECT_TRUE(overTheTop);
  EXPECT_EQ(steps.back(), (Step{8, 6, kPathOnGround}));
}

TEST_F(MapPathSearchTest, AJetLauncherLiftsThePathThirteenCells) {
  std::vector<std::string> rows(22, "#......#");
  rows.front() = "########";
  rows.back() = "###J####";
  Load(rows);
  PathBuffer out(64);
  const u32 length = Find(3, 20, 3, 4, 64, &out, 0, /*launched*/ 1);
  ASSERT_EQ(length, 16u);
  const Steps steps = out.Taken(length);
  for (u32 i = 0; i < length; ++i) {
    EXPECT_EQ(steps[i].column, 3u);
    EXPECT_EQ(steps[i].row, 19u - i);
    EXPECT_EQ(steps[i].flags, i < 13 ? kPathOnJet : 0u) << i;
  }
  // Three cells of jump after the lift is as high as the path goes.
  EXPECT_EQ(Find(3, 20, 3, 3, 64, &out, 0, 1), 0u);
}

TEST_F(MapPathSearchTest, TeleportersCarryAPathIntoASealedRoom) {
  const std::vector<std::string> rows = {
      "##########",  //
      "#...#....#",  //
      "#...#....#",  //
      "#...#....#",  //
      "##a####a##",
  };
  Load(rows, "legend a 63");
  PathBuffer out(32);
  ASSERT_EQ(Find(1, 3, 8, 3, 32, &out), 4u);
  // Off the edge into the left teleporter, out of the right one, on to the goal.
  EXPECT_EQ(out.Taken(4), (Steps{{2, 3, 0}, {2, 4, kPathTeleportDown}, {7, 3, 0}, {8, 3, kPathOnGround}}));
  EXPECT_TRUE(out.Untouched(4));
}

TEST_F(MapPathSearchTest, APathThatDoesNotFitTheArrayIsNotTaken) {
  const std::vector<std::string> rows = {
      "##########",  //
      "#...#....#",  //
      "#...#....#",  //
      "#...#....#",  //
      "##a####a##",
  };
  Load(rows, "legend a 63");
  // The exit cell of the right teleporter is three moves away; the teleporter itself is at depth 2.
  PathBuffer two(2);
  EXPECT_EQ(Find(1, 3, 7, 3, 2, &two), 0u);
  EXPECT_TRUE(two.Untouched(0));
  PathBuffer three(3);
  ASSERT_EQ(Find(1, 3, 7, 3, 3, &three), 3u);
  EXPECT_EQ(three.Taken(3), (Steps{{2, 3, 0}, {2, 4, kPathTeleportDown}, {7, 3, 0}}));
  EXPECT_TRUE(three.Untouched(3));

  // A walk of one step from above the teleporter would end one past it, at the exit.
  PathBuffer walk(1);
  EXPECT_EQ(m_Map->FindWalkPath(2, 3, 1, walk.data(), 0, nullptr, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0u);
  EXPECT_TRUE(walk.Untouched(0));
  PathBuffer walkTwo(2);
  ASSERT_EQ(m_Map->FindWalkPath(2, 3, 2, walkTwo.data(), 0, nullptr, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 2u);
  EXPECT_EQ(walkTwo.Taken(2), (Steps{{2, 4, kPathTeleportDown}, {7, 3, 0}}));
  EXPECT_TRUE(walkTwo.Untouched(2));
}

TEST_F(MapPathSearchTest, AvoidedCellsCloseTheWay) {
  Load({"##########", "#........#", "#........#", "#........#", "#........#", "##########"});
  PathBuffer out(32);
  // A closed column from the top to the floor cuts the room in two.
  std::vector<PathAvoidCell> wall;
  for (u16 r = 1; r <= 4; ++r) wall.push_back({5, r, kPathMarkClosed, 0});
  EXPECT_EQ(Find(2, 4, 7, 4, 32, &out, 0, 0, wall), 0u);
  // Closed only to branches of four moves or fewer: the cell is reached later, by a detour.
  std::vector<PathAvoidCell> near = {{4, 4, kPathMarkClosedNear, 0}};
  EXPECT_EQ(Find(2, 4, 4, 4, 32, &out, 0, 0, near), 6u);
  ASSERT_EQ(Find(2, 4, 7, 4, 32, &out, 0, 0, near), 7u);
  for (const Step& step : out.Taken(7)) EXPECT_FALSE(step.column == 4 && step.row == 4);
  // Avoid entries off the grid are ignored; floater marks are what IsCellClosed reports.
  std::vector<PathAvoidCell> odd = {{200, 200, kPathMarkClosed, 0}, {3, 2, kPathMarkFloater, 0}};
  ASSERT_EQ(Find(2, 4, 7, 4, 32, &out, 0, 0, odd), 5u);
  EXPECT_TRUE(m_Map->IsCellClosed(3, 2));
  EXPECT_FALSE(m_Map->IsCellClosed(3, 3));
  EXPECT_FALSE(m_Map->IsCellClosed(-1, 300));
}

TEST_F(MapPathSearchTest, WalkSearchesByFacing) {
  Load(kFlat);
  PathBuffer out(8);
  // Facing down, the first step is the cell below, then the walk lands.
  ASSERT_EQ(m_Map->FindWalkPath(3, 2, 8, out.data(), 0, nullptr, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 2u);
  EXPECT_EQ(out.Taken(2), (Steps{{3, 3, 0}, {3, 4, kPathOnGround}}));
  // Facing right on the floor, at least three steps ending on ground.
  ASSERT_EQ(m_Map->FindWalkPath(2, 4, 8, out.data(), 0, nullptr, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0), 3u);
  EXPECT_EQ(out.Taken(3), (Steps{{3, 4, kPathOnGround}, {4, 4, kPathOnGround}, {5, 4, kPathOnGround}}));
  // Another facing starts nothing.
  EXPECT_EQ(m_Map->FindWalkPath(2, 4, 8, out.data(), 0, nullptr, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0u);
  EXPECT_TRUE(out.Untouched(3));
}

TEST_F(MapPathSearchTest, FlyingGoesAroundWalls) {
  Load({"########", "#......#", "#..#...#", "#..#...#", "#......#", "########"});
  PathBuffer out(16);
  ASSERT_EQ(m_Map->FindFlyPath(2, 2, 16, out.data(), 4, 2), 4u);
  const Steps steps = out.Taken(4);
  EXPECT_EQ(steps[0].column, 2u);
  EXPECT_EQ(steps[0].row, 1u);
  EXPECT_EQ(steps[3].column, 4u);
  EXPECT_EQ(steps[3].row, 2u);
  ExpectWalkable(2, 2, steps);
  // Flags are left as the caller had them.
  for (const Step& s : steps) EXPECT_EQ(s.flags, kSentinelFlags);
  // Too short a reach, or a goal in the wall.
  EXPECT_EQ(m_Map->FindFlyPath(2, 2, 3, out.data(), 4, 2), 0u);
  EXPECT_EQ(m_Map->FindFlyPath(2, 2, 16, out.data(), 3, 2), 0u);
}

TEST_F(MapPathSearchTest, PaintSpotsBesideThePlainBlocks) {
  Load({"##########", "#........#", "#........#", "#........#", "#........#", "##########"}, "mode colour");
  PathBuffer out(16);
  u32 sides = 99;
  ASSERT_EQ(m_Map->FindPaintSpot(4, 3, 16, out.data(), 0, nullptr, 0, &sides, 0, 0), 1u);
  EXPECT_EQ(sides, 4u);  // the floor below
  EXPECT_EQ(out.Taken(1), (Steps{{4, 4, kPathOnGround}}));
  // Already beside one: nothing to look for.
  EXPECT_EQ(m_Map->FindPaintSpot(1, 1, 16, out.data(), 0, nullptr, 0, &sides, 0, 0), 0u);
  EXPECT_EQ(sides, 0u);

  // The team's own paint is not paintable for it, the other team's is.
  Load({"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}, "mode colour");
  for (i32 c = 0; c < 7; ++c)
    for (i32 r = 0; r < 7; ++r)
      if (At(c, r) != 0) m_Map->SetBlock(c, r, 223);
  m_Map->SetBlock(5, 6, 224);
  EXPECT_EQ(m_Map->FindPaintSpot(3, 3, 16, out.data(), 0, nullptr, 1, &sides, 0, 0), 2u);  // team 1 paints 223
  const u32 length = m_Map->FindPaintSpot(3, 3, 16, out.data(), 0, nullptr, 0, &sides, 0, 0);
  ASSERT_GT(length, 0u);
  const Step end = out.Taken(length).back();
  EXPECT_EQ(end.column, 5u);
  EXPECT_EQ(end.row, 5u);
  EXPECT_EQ(sides, 4u);
}

TEST_F(MapPathSearchTest, CellTests) {
  Load({"##########", "#........#", "#.-_9.T..#", "#....^...#", "#........#", "##########"}, "legend 9 209");
  struct Open {
    i32 column, row;
    u32 move;
    bool big, beams;
    bool open;
  };
  const Open opens[] = {
      {2, 2, kMoveDown, false, false, false},  // a cloud is closed to a move down
      {2, 2, kMoveLeft, false, false, true},
      {3, 2, kMoveDown, false, false, false},
      {3, 2, kMoveUp, false, false, true},
      {4, 2, kMoveLeft, false, false, false},  // a beam, closed unless asked
      {4, 2, kMoveLeft, false, true, true},
      {6, 2, kMoveLeft, false, false, false},  // tar
      {5, 2, kMoveLeft, false, false, false},  // over upward spikes
      {5, 2, kMoveLeft, true, false, true},    // a big mover stands on them
      {1, 1, kMoveLeft, true, false, false},   // a big mover needs the cell above open
      {1, 2, kMoveLeft, true, false, true},
      {0, 2, kMoveLeft, false, false, false},  // the border
      {1, 5, kMoveLeft, false, false, false},
      {-1, 2, kMoveLeft, false, false, false},
      {1, 40, kMoveLeft, false, false, false},
  };
  for (const Open& o : opens)
    EXPECT_EQ(m_Map->IsOpenForPath(o.column, o.row, o.move, o.big, o.beams), o.open) << o.column << "," << o.row;

  // Climbable bars: 57 has its bar on the right face (a wall to the left of the cell beside it), 59
  // on the left face. (7, 2) sits between them.
  Load({"##########", "#........#", "#.....l.r#", "#........#", "##########"}, "legend l 57\nlegend r 59");
  EXPECT_EQ(m_Map->WallClimbFlags(7, 2, 0), kPathWallLeft);
  EXPECT_EQ(m_Map->WallClimbFlags(7, 2, 8), kPathWallLeft);
  EXPECT_EQ(m_Map->WallClimbFlags(7, 2, 16), kPathWallRight);
  EXPECT_EQ(m_Map->WallClimbFlags(5, 2, 0), 0u);  // the bar of 57 faces the other way
  EXPECT_EQ(m_Map->WallClimbFlags(-3, 90, 0), 0u);

  Load({"##########", "#........#", "#.abcd...#", "#........#", "##########"},
       "legend a 63\nlegend b 65\nlegend c 67\nlegend d 69");
  struct Teleport {
    i32 column;
    u32 move, flag;
  };
  const Teleport teleports[] = {
      {2, kMoveDown, kPathTeleportDown},  {2, kMoveUp, 0},  {3, kMoveUp, kPathTeleportUp},    {3, kMoveDown, 0},
      {4, kMoveRight, kPathTeleportRight}, {4, kMoveLeft, 0}, {5, kMoveLeft, kPathTeleportLeft}, {6, kMoveLeft, 0},
  };
  for (const Teleport& t : teleports) EXPECT_EQ(m_Map->TeleportMoveFlag(t.column, 2, t.move), t.flag) << t.column;
  EXPECT_EQ(m_Map->TeleportMoveFlag(-2, 2, kMoveLeft), 0u);

  Load({"##########", "#........#", "#...#....#", "#.-......#", "##########"});
  EXPECT_TRUE(m_Map->IsPathClear(1, 1, 8, 1, 8));
  EXPECT_FALSE(m_Map->IsPathClear(1, 1, 8, 1, 6));  // out of depth
  EXPECT_TRUE(m_Map->IsPathClear(1, 3, 8, 1, 12));  // over the cloud
  EXPECT_FALSE(m_Map->IsPathClear(1, 2, 8, 2, 12)); // through the block
  EXPECT_TRUE(m_Map->IsPathClear(3, 2, 3, 2, 0));   // already there
  EXPECT_FALSE(m_Map->IsPathClear(1, 1, -5, 1, 12));  // a target off the grid is never reached
  EXPECT_FALSE(m_Map->IsPathClear(-3, 1, 2, 1, 12));
  // A long reach on a full-size open level whose target is walled in stays quick: a cell that failed
  // is not walked again.
  std::vector<std::string> big(30, std::string(40, '.'));
  big[28][37] = '#';
  big[27][38] = '#';
  Load(big);
  EXPECT_FALSE(m_Map->IsPathClear(1, 1, 38, 28, 200));
  EXPECT_TRUE(m_Map->IsPathClear(1, 1, 36, 28, 200));
}
