// The map's path searches on small levels: shortest paths and their flags, unreachable goals, jumps
// with and without extra jumps, jet launchers, teleporters, a path that does not fit the caller's
// array, the walk, paint-spot and flying searches, and the cell tests the searches use.
#include <gtest/gtest.h>

#include <cstring>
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

// A block written during play changes the next search as it would a level built with it: what the
// searches keep of the grid between searches follows the grid.
TEST_F(MapPathSearchTest, ABlockWrittenBetweenSearchesCountsAtOnce) {
  const std::vector<std::string> walled = {"##########", "#........#", "#........#", "#...#....#", "#...#....#",
                                           "##########"};
  Load(walled);
  PathBuffer built(32);
  const u32 builtLength = Find(2, 4, 7, 4, 32, &built);
  ASSERT_GT(builtLength, 5u);

  Load(kFlat);
  PathBuffer out(32);
  ASSERT_EQ(Find(2, 4, 7, 4, 32, &out), 5u);  // straight along the floor
  m_Map->SetBlock(4, 4, 7);
  m_Map->SetBlock(4, 3, 7);
  ASSERT_EQ(Find(2, 4, 7, 4, 32, &out), builtLength);
  EXPECT_EQ(out.Taken(builtLength), built.Taken(builtLength));
  // And back: the wall taken away again gives the floor's path.
  m_Map->SetBlock(4, 4, 0);
  m_Map->SetBlock(4, 3, 0);
  EXPECT_EQ(Find(2, 4, 7, 4, 32, &out), 5u);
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

// A cell visited again with a better state prunes the nodes still waiting beside it, and only those:
// the node queued right after the one being expanded is waiting too. Spared, it recorded a worse state
// at its cell first, and the better visit that followed pruned the branch that was to ride the jet.
TEST_F(MapPathSearchTest, ARevisitPrunesOnlyTheWaitingNodesBesideIt) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    const char* header;
    i32 sc, sr, gc, gr;
    Steps path;
  };
  const Case cases[] = {
      {"up a jet launcher's shaft onto the ledge above",
       {"########", "#......#", "#......#", "#...####", "#......#", "#......#", "#......#", "###J####"},
       "",
       6, 6, 6, 2,
       {{5, 6, kPathOnGround}, {4, 6, kPathOnGround}, {3, 6, kPathOnJet}, {3, 5, kPathOnJet}, {3, 4, kPathOnJet},
        {3, 3, kPathOnJet}, {3, 2, kPathOnJet}, {4, 2, kPathOnGround}, {5, 2, kPathOnGround}, {6, 2, kPathOnGround}}},
      {"up a jet launcher to a cell in the air",
       {"########", "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "###J####"},
       "",
       6, 6, 6, 2,
       {{5, 6, kPathOnGround}, {4, 6, kPathOnGround}, {3, 6, kPathOnJet}, {3, 5, kPathOnJet}, {3, 4, kPathOnJet},
        {3, 3, kPathOnJet}, {4, 3, 0}, {4, 2, 0}, {5, 2, 0}, {6, 2, 0}}},
      {"into a teleporter reached a second time, by a better jump",
       {"##########", "#....##..#", "#...#....#", "#........#", "#.......a#", "##..a....#", "#.#......#",
        "#......#.#", "##.......#", "#.....#..#", "##########"},
       "legend a 63",
       1, 7, 8, 3,
       {{3, 6, 0}, {3, 5, 0}, {2, 5, kPathOnGround}, {2, 4, 0}, {3, 4, 0}, {4, 4, 0}, {4, 5, kPathTeleportDown},
        {8, 3, 0}}},
  };
  for (const Case& c : cases) {
    Load(c.rows, c.header);
    PathBuffer out(64);
    const u32 length = Find(c.sc, c.sr, c.gc, c.gr, 64, &out);
    EXPECT_EQ(out.Taken(length), c.path) << c.what;
    EXPECT_TRUE(out.Untouched(length)) << c.what;
  }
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

// The searches' answers on a table of levels (a maze, an open room and rooms strewn with every
// kind of block the searches read), for many starts, goals, mover states and avoid lists, folded
// into one number per level: the paths and the result of every cell's record after each search.
// The numbers were recorded from the searches as they are; a change to how the searches work
// that changes no answer leaves them as they are.
TEST_F(MapPathSearchTest, AnswersOnATableOfLevelsStayTheSame) {
  struct Rng {
    u32 state;
    u32 Next() {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    }
    u32 Below(u32 n) { return Next() % n; }
  };
  const auto strewn = [](u32 seed, u32 width, u32 height, const char* palette, u32 special = 8) {
    Rng rng{seed};
    std::vector<std::string> rows(height, std::string(width, '#'));
    const u32 kinds = u32(std::strlen(palette));
    for (u32 r = 1; r + 1 < height; ++r)
      for (u32 c = 1; c + 1 < width; ++c) {
        const u32 roll = rng.Below(100);
        rows[r][c] = roll < 100 - special ? (roll < 70 ? '.' : '#') : palette[rng.Below(kinds)];
      }
    return rows;
  };
  std::vector<std::string> open(30, "#" + std::string(38, '.') + "#");
  open.front() = open.back() = std::string(40, '#');
  std::vector<std::string> maze = open;
  for (u32 r = 5, k = 0; r < 29; r += 5, ++k) {
    maze[r] = std::string(40, '#');
    if (k % 2 == 0) maze[r][37] = maze[r][38] = '.';
    else maze[r][1] = maze[r][2] = '.';
  }
  // Teleporters of all four kinds, climbable walls of both sides, water, beams, pickups, stables.
  const std::string legend =
      "legend a 63\nlegend b 65\nlegend c 67\nlegend d 69\nlegend e 57\nlegend f 59\nlegend g 11\n"
      "legend h 207\nlegend i 139\nlegend k 140\nlegend m 194\nlegend n 195\nlegend o 48\n";
  std::vector<std::string> pickups = strewn(31, 40, 30, "UikKKhhh1122", 4);
  pickups[28][6] = 'm', pickups[28][30] = 'n', pickups[18][20] = 'm', pickups[12][33] = 'n';
  struct Level {
    const char* what;
    std::vector<std::string> rows;
    u64 expected;
  };
  const Level levels[] = {
      {"maze", maze, 0x64d8ddf8380be6f0ull},
      {"open room", open, 0xd81125f656bcd371ull},
      {"jets, lava, spikes and one-way floors", strewn(7, 40, 30, "JjL^-_o"), 0xb191ee07b5014c0full},
      {"climbable walls and water", strewn(11, 40, 30, "efeffeg"), 0x7c134bbb4e32de38ull},
      {"teleporters", strewn(23, 40, 30, "abcdabcdJ"), 0x5dd2f66bdf095beaull},
      {"pickups, crowns, stables and beams", pickups, 0x84c8111b1b62eb0full},
      {"everything, small", strewn(43, 16, 12, "JjL^-_oefgabcdUikKh"), 0xea4b5686e2482d90ull},
      {"everything, narrow and tall", strewn(59, 12, 30, "JjL^-_oefgabcdUikKh"), 0x4658f6363b5f75a4ull},
  };
  for (const Level& level : levels) {
    Load(level.rows, legend);
    m_Game->Random().Seed(5);  // an equal paint spot is taken on a random bit
    const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
    u64 hash = 1469598103934665603ull;
    const auto mix = [&](u64 v) {
      for (int k = 0; k < 8; ++k, v >>= 8) hash = (hash ^ (v & 0xFF)) * 1099511628211ull;
    };
    const auto mixAnswer = [&](u32 length, const PathBuffer& out) {
      mix(length);
      for (u32 i = 0; i < length; ++i) mix(u64(out.nodes[i].column) | u64(out.nodes[i].row) << 16 | u64(out.nodes[i].flags) << 32);
      for (i32 cell = 0; cell < width * height; ++cell) {
        u32 depth = 0, flags = 0;
        m_Map->GetCellSearchInfo(cell, &depth, &flags);
        mix(depth == 0xFFFFFFFFu ? ~u64(0) : u64(depth) | u64(flags) << 32);
      }
    };
    Rng rng{u32(width * 131 + height)};
    u32 found = 0;
    constexpr u32 kDepths[] = {32, 64, 128, 256};
    constexpr u32 kMarks[] = {kPathMarkClosed, kPathMarkClosedNear, kPathMarkFloater};
    constexpr u32 kWalls[] = {0, 8, 16}, kFacings[] = {1, 2, 4, 8};
    for (u32 k = 0; k < 160; ++k) {
      const i32 sc = 1 + i32(rng.Below(u32(width - 2))), sr = 1 + i32(rng.Below(u32(height - 2)));
      const i32 gc = i32(rng.Below(u32(width))), gr = i32(rng.Below(u32(height)));
      const u32 maxDepth = kDepths[rng.Below(4)];
      std::vector<PathAvoidCell> avoid(rng.Below(5));
      for (PathAvoidCell& a : avoid)
        a = {u16(rng.Below(u32(width))), u16(rng.Below(u32(height))), kMarks[rng.Below(3)], 0};
      const bool plain = k % 2 == 0;  // half the searches with a mover at rest on the ground
      const u8 jump = plain ? 0 : u8(rng.Below(3)), airSide = plain ? 0 : u8(rng.Below(3));
      const u32 wall = plain ? 0 : kWalls[rng.Below(3)];
      const u8 launched = plain ? 0 : u8(rng.Below(4) == 0), lavaHop = plain ? 0 : u8(rng.Below(4) == 0);
      const u8 big = plain ? 0 : u8(rng.Below(4) == 0), extraJumps = plain ? 0 : u8(rng.Below(3));
      const u8 pickups = u8(rng.Below(8)), goalBlocks = u8(rng.Below(8));
      PathBuffer out(maxDepth);
      u32 length = m_Map->FindPath(sc, sr, maxDepth, out.data(), u32(avoid.size()), avoid.data(), gc, gr, jump, airSide,
                                   wall, launched, lavaHop, big, plain ? 0 : pickups, extraJumps, 0, 0,
                                   plain ? 0 : goalBlocks);
      found += length != 0;
      mixAnswer(length, out);
      ASSERT_TRUE(out.Untouched(maxDepth)) << level.what << " search " << k;

      const u32 facing = kFacings[rng.Below(4)], minDepth = rng.Below(12);
      PathBuffer walk(maxDepth);
      length = m_Map->FindWalkPath(sc, sr, maxDepth, walk.data(), u32(avoid.size()), avoid.data(), facing, minDepth,
                                   jump, airSide, wall, launched, lavaHop, big, extraJumps, 0, 0);
      found += length != 0;
      mixAnswer(length, walk);
      if (k % 8 == 0) {
        PathBuffer paint(32), fly(64);
        u32 sides = 0;
        mixAnswer(m_Map->FindPaintSpot(sc, sr, 32, paint.data(), u32(avoid.size()), avoid.data(), i32(k / 8 % 2), &sides,
                                       launched, lavaHop),
                  paint);
        mix(sides);
        mixAnswer(m_Map->FindFlyPath(sc, sr, 64, fly.data(), gc, gr), fly);
      }
    }
    EXPECT_GT(found, 60u) << level.what;
    EXPECT_EQ(hash, level.expected) << level.what << ": 0x" << std::hex << hash;
  }
}
