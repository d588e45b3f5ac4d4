// The grid queries of the ball game's goals, the decorations and the checkpoints.
#include <gtest/gtest.h>

#include "Nodes/GameNodes/MapFixture.h"

using namespace maptest;

namespace {

// A 16 x 14 room with a team-0 goal (188) at (10, 10) and a team-1 goal (189) at (3, 10), standing
// on the floor.
std::vector<std::string> GoalRoom() {
  std::vector<std::string> rows(14, "#..............#");
  rows.front() = rows.back() = std::string(16, '#');
  rows[11] = std::string(16, '#');
  rows[10][10] = 'n';
  rows[10][3] = 'm';
  return rows;
}
const char* kGoalLegend = "legend n 188\nlegend m 189\nmode ball\n";

}  // namespace

class MapGoalQueryTest : public MapFixture {};

TEST_F(MapGoalQueryTest, GoalInSightWithinASteepThrow) {
  Load(GoalRoom(), kGoalLegend);
  ASSERT_EQ(m_Map->GetNetCount(), 2u);
  struct Case {
    f32 x, y;
    u32 team;
    bool facingRight;
    u8 goal;
  };
  const Case cases[] = {
      {6.4f, 6.4f, 0, true, 188},    // dx 3.5, dy 4: a slope of 0.875
      {14.6f, 6.4f, 0, false, 188},  // the mirror image facing left
      {14.6f, 6.4f, 0, true, 0},     // facing away
      {6.4f, 6.4f, 1, true, 0},      // the other team's goal is not this one
      {8.4f, 6.4f, 0, true, 0},      // a slope of 0.375
      {4.3f, 4.0f, 0, true, 0},      // too far
      {6.4f, 10.4f, 0, true, 0},     // level with the goal
  };
  for (const Case& c : cases) {
    i32 column = -1, row = -1;
    EXPECT_EQ(m_Map->FindGoalInSight(c.x, c.y, c.team, c.facingRight, &column, &row), c.goal) << c.x << "," << c.y;
    if (c.goal) {
      EXPECT_EQ(column, 10);
      EXPECT_EQ(row, 10);
    }
  }
  f32 ratio = 0;
  EXPECT_TRUE(m_Map->GoalShotSlope(6.4f, 6.4f, 10, 10, true, &ratio));
  EXPECT_NEAR(ratio, 0.875f, 1e-5f);
  EXPECT_TRUE(m_Map->GoalShotSlope(14.6f, 6.4f, 10, 10, false, &ratio));
  EXPECT_NEAR(ratio, 0.875f, 1e-5f);  // negated facing left
  EXPECT_FALSE(m_Map->GoalShotSlope(6.4f, 10.4f, 10, 10, true, &ratio));
  EXPECT_EQ(ratio, 0.0f);
}

TEST_F(MapGoalQueryTest, GoalShotsComeFromOpenCellsOnTheFloorNearTheGoal) {
  Load(GoalRoom(), kGoalLegend);
  // Twenty draws may all miss the few good spots, so only the spots found are checked.
  int found = 0;
  for (int i = 0; i < 200; ++i) {
    i32 column = -1, row = -1;
    if (!m_Map->PickGoalShot(0, &column, &row)) continue;
    ++found;
    EXPECT_TRUE(column > 0 && column < 15 && row >= 1 && row < 13) << column << "," << row;
    EXPECT_TRUE(m_Map->IsOpenForPath(column, row, kMoveNone, false, false));
    bool jet = true, lava = true;
    EXPECT_TRUE(m_Map->ProbeCell(column, row + 1, &jet, &lava, false, false));  // ground below
    EXPECT_FALSE(jet || lava);
    // The spot lies on the goal's arc: 3 to 12 columns to either side, -3 to 6 rows from it.
    const i32 dx = std::abs(column - 10), dy = row - 10;
    EXPECT_TRUE(dx >= 3 && dx <= 12 && dy >= -3 && dy <= 6) << column << "," << row;
  }
  EXPECT_GT(found, 100);
  i32 column = -1, row = -1;
  EXPECT_FALSE(m_Map->PickGoalShot(2, &column, &row));  // no team 2
  Load({"##########", "#........#", "##########"});
  EXPECT_FALSE(m_Map->PickGoalShot(0, &column, &row));  // no goals
}

// A wall left of the goal stands in the way of every throw from that side: the shot's flight is
// checked, so every spot found lies right of the goal, and a goal walled in on both sides has none.
TEST_F(MapGoalQueryTest, GoalShotsAreRefusedWhereTheBallsFlightIsBlocked) {
  std::vector<std::string> rows = GoalRoom();
  for (u32 r = 4; r <= 10; ++r) rows[r][8] = '#';
  Load(rows, kGoalLegend);
  int found = 0;
  for (int i = 0; i < 200; ++i) {
    i32 column = -1, row = -1;
    if (!m_Map->PickGoalShot(0, &column, &row)) continue;
    ++found;
    EXPECT_GT(column, 10) << column << "," << row;
  }
  EXPECT_GT(found, 0);
  for (u32 r = 4; r <= 10; ++r) rows[r][12] = '#';
  Load(rows, kGoalLegend);
  for (int i = 0; i < 50; ++i) {
    i32 column = -1, row = -1;
    EXPECT_FALSE(m_Map->PickGoalShot(0, &column, &row)) << column << "," << row;
  }
}

TEST_F(MapGoalQueryTest, GoalApproachStandsBesideTheGoalOnTheCallersSide) {
  std::vector<std::string> rows(12, "#..................#");
  rows.front() = rows.back() = std::string(20, '#');
  rows[8][10] = 'n';
  Load(rows, kGoalLegend);
  i32 column = -1, row = -1;
  ASSERT_TRUE(m_Map->PickGoalApproach(0, 3, &column, &row));
  EXPECT_EQ(column, 8);
  EXPECT_EQ(row, 6);
  ASSERT_TRUE(m_Map->PickGoalApproach(0, 15, &column, &row));
  EXPECT_EQ(column, 12);
  EXPECT_EQ(row, 6);
  EXPECT_FALSE(m_Map->PickGoalApproach(1, 3, &column, &row));
  // No room to jump in on that side.
  m_Map->SetBlock(8, 7, 7);
  EXPECT_FALSE(m_Map->PickGoalApproach(0, 3, &column, &row));
  EXPECT_TRUE(m_Map->PickGoalApproach(0, 15, &column, &row));
}

TEST_F(MapGoalQueryTest, GrassDecorationsInARectangle) {
  Load({"##########", "#........#", "#........#", "##########"});
  EXPECT_FALSE(m_Map->HasGrassInRect(0, 9, 0, 3));
  ASSERT_TRUE(m_Map->AddDecoration(4, 2, 123));
  ASSERT_TRUE(m_Map->AddDecoration(7, 1, 20));  // a cloud, not grass
  EXPECT_TRUE(m_Map->HasGrassInRect(4, 4, 2, 2));  // bounds included
  EXPECT_TRUE(m_Map->HasGrassInRect(0, 9, 0, 3));
  EXPECT_FALSE(m_Map->HasGrassInRect(5, 9, 0, 3));
  EXPECT_FALSE(m_Map->HasGrassInRect(7, 7, 1, 1));
  for (u32 i = 2; i < MapNode::kMaxDecorations; ++i) ASSERT_TRUE(m_Map->AddDecoration(1, 1, 121));
  EXPECT_FALSE(m_Map->AddDecoration(1, 1, 121));
  EXPECT_EQ(m_Map->GetDecorationCount(), MapNode::kMaxDecorations);
}
