// The path follower on small levels: which node it takes as reached, how it steers, the airborne
// phase, the stuck rule and the wall-jump budget, the avoid list with its ageing and replacement,
// the requests against the map's searches, the moving hazards and the side-floater ride.
#include <gtest/gtest.h>

#include <vector>

#include "Nodes/GameNodes/AI/PathFollower.h"
#include "Nodes/GameNodes/LevelFixture.h"

namespace {

using leveltest::Body;
using leveltest::LevelTest;

struct Jump {
  i32 column, row;
  u32 steer;
};

class TestFollower : public PathFollower {
 public:
  explicit TestFollower(GameNode* game) : m_Game(game) {}
  using PathFollower::AgeAvoidList;
  using PathFollower::CollectMovingHazards;

  void RequestJump(i32 column, i32 row, u32 steer) override { m_Jumps.push_back({column, row, steer}); }
  void PressLeft() override { ++m_Left; }
  void PressRight() override { ++m_Right; }
  void PressJump() override {}
  void HoldGrab(u32 direction) override { m_Grabs.push_back(direction); }
  void OnPathFinished() override { ++m_Finished; }
  MapNode* GetMap() override { return m_Game->GetMap(); }
  PlatformRenderer* GetRenderer() override { return nullptr; }
  SessionNode* GetSession() override { return nullptr; }
  GameCameraNode* GetView() override { return nullptr; }
  GameNode* GetGame() override { return m_Game; }

  void SetPath(std::initializer_list<PathNode> nodes) {
    Reset();
    m_NodeCount = 0;
    for (const PathNode& n : nodes) m_Path[m_NodeCount++] = n;
  }
  void ClearCalls() {
    m_Jumps.clear();
    m_Grabs.clear();
    m_Left = m_Right = m_Finished = 0;
  }

  GameNode* m_Game;
  std::vector<Jump> m_Jumps;
  std::vector<u32> m_Grabs;
  u32 m_Left = 0, m_Right = 0, m_Finished = 0;
};

PathNode Node(u16 column, u16 row, u32 flags = 0) { return PathNode{column, row, flags, 0}; }

// An open room 12 wide and 8 high: walls round it, the floor at row 7.
const std::vector<std::string> kRoom = {
    "############", "#..........#", "#..........#", "#..........#",
    "#..........#", "#..........#", "#S.........#", "############",
};

class PathFollowerTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ASSERT_EQ(Build("mode gold", kRoom), 0u);
    m_Follower = std::make_unique<TestFollower>(m_Game);
  }
  PathMoverStatus Status(f32 x, f32 y, bool ground = true, u32 stuckLimit = 80) const {
    PathMoverStatus s;
    s.x = x, s.y = y, s.map = m_Map, s.onGround = ground ? 1 : 0, s.stuckLimit = stuckLimit;
    return s;
  }
  std::unique_ptr<TestFollower> m_Follower;
};

// ---- reach scan and steering ---------------------------------------------------------------------

TEST_F(PathFollowerTest, SteersBySituation) {
  struct Case {
    const char* what;
    std::vector<PathNode> path;
    f32 x, y;
    bool ground;
    u32 steer;     // this frame's steer bits
    u32 curNode;   // the node walked to afterwards
    u32 jumps;     // jump requests made
  };
  const std::vector<Case> cases = {
      {"walk right to the next node", {Node(4, 5), Node(5, 5), Node(6, 5)}, 4.5f, 5.9f, true, 8, 1, 0},
      {"walk left", {Node(6, 5), Node(5, 5), Node(4, 5)}, 6.5f, 5.9f, true, 4, 1, 0},
      {"the furthest node stood on wins", {Node(3, 5), Node(4, 5), Node(5, 5), Node(8, 5)}, 5.05f, 5.9f, true, 8, 3, 0},
      {"a higher node asks for a jump on the way", {Node(4, 5), Node(5, 4)}, 4.5f, 5.9f, true, 9, 1, 1},
      {"a lower node drops", {Node(4, 4), Node(4, 5), Node(4, 6)}, 4.5f, 4.9f, true, 2, 1, 0},
      {"on the ground a rise ahead is jumped", {Node(4, 5), Node(5, 5), Node(6, 4), Node(7, 6)}, 4.5f, 5.9f, true, 9, 1, 1},
      {"falling, a lower node after the rise lets it fall on", {Node(4, 5), Node(5, 5), Node(6, 4), Node(7, 6)}, 4.5f,
       5.9f, false, 8, 1, 0},
      {"a climb node holds the wall and climbs", {Node(4, 5), Node(4, 4, 0x8), Node(4, 3)}, 4.5f, 5.9f, true, 5, 1, 1},
      {"a step-right node steers right whatever the column",
       {Node(6, 5), Node(5, 5, 0x80), Node(7, 5)}, 6.5f, 5.9f, true, 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Follower->SetPath({});
    for (const PathNode& n : c.path) m_Follower->m_Path[m_Follower->m_NodeCount++] = n;
    m_Follower->ClearCalls();
    m_Follower->FollowStep(Status(c.x, c.y, c.ground));
    EXPECT_EQ(m_Follower->m_Steer, c.steer);
    EXPECT_EQ(m_Follower->m_CurNode, c.curNode);
    EXPECT_EQ(m_Follower->m_Jumps.size(), c.jumps);
    EXPECT_EQ(m_Follower->m_Left, (c.steer & 4) ? 1u : 0u);
    EXPECT_EQ(m_Follower->m_Right, (c.steer & 8) ? 1u : 0u);
  }
}

TEST_F(PathFollowerTest, AJumpTowardsTheSideWaitsForTheNextCellAndTheClimbHoldsOn) {
  m_Follower->SetPath({Node(4, 5), Node(5, 4)});
  m_Follower->FollowStep(Status(4.5f, 5.9f));
  ASSERT_EQ(m_Follower->m_Jumps.size(), 1u);
  EXPECT_EQ(m_Follower->m_Jumps[0].column, 5);  // the target column on the side walked to
  EXPECT_EQ(m_Follower->m_Jumps[0].steer, 9u);

  m_Follower->SetPath({Node(4, 5), Node(4, 4, 0x10), Node(4, 3)});
  m_Follower->ClearCalls();
  m_Follower->FollowStep(Status(4.5f, 5.9f));
  EXPECT_EQ(m_Follower->m_Grabs, std::vector<u32>{8});
  EXPECT_EQ(m_Follower->m_Steer, 9u);
}

TEST_F(PathFollowerTest, AOneNodePathFinishesAtOnceWhenNoSteeringIsNeeded) {
  m_Follower->SetPath({Node(5, 5)});
  m_Follower->FollowStep(Status(5.5f, 5.9f));
  EXPECT_EQ(m_Follower->m_Finished, 1u);
  EXPECT_EQ(m_Follower->m_NodeCount, 0u);
  EXPECT_EQ(m_Follower->m_Left + m_Follower->m_Right, 0u);

  // Off the middle of the cell the step centres the mover on the emptied path.
  m_Follower->SetPath({Node(5, 5)});
  m_Follower->ClearCalls();
  m_Follower->FollowStep(Status(5.2f, 5.9f));
  EXPECT_EQ(m_Follower->m_Finished, 1u);
  EXPECT_EQ(m_Follower->m_Right, 1u);
}

TEST_F(PathFollowerTest, TheAirbornePhaseHoldsTheMoverUntilItLands) {
  // Off the ground past a drop node: airborne, no steering, no jump.
  m_Follower->SetPath({Node(3, 5, 0x2), Node(4, 5), Node(6, 6), Node(7, 6)});
  m_Follower->FollowStep(Status(4.5f, 5.5f, false));
  EXPECT_EQ(m_Follower->m_Airborne, 1);
  EXPECT_EQ(m_Follower->m_CurNode, 2u);
  EXPECT_EQ(m_Follower->m_Left + m_Follower->m_Right, 0u);
  EXPECT_TRUE(m_Follower->m_Jumps.empty());
  // Still in the air, nothing is skipped even over a later node.
  m_Follower->FollowStep(Status(6.5f, 6.5f, false));
  EXPECT_EQ(m_Follower->m_CurNode, 2u);
  // Landing ends it and steering goes on.
  m_Follower->FollowStep(Status(6.5f, 6.9f, true));
  EXPECT_EQ(m_Follower->m_Airborne, 0);
  EXPECT_EQ(m_Follower->m_CurNode, 3u);
  EXPECT_EQ(m_Follower->m_Right, 1u);

  // "Drop on foot" cancels the phase.
  m_Follower->SetPath({Node(3, 5, 0x2 | 0x4), Node(4, 5), Node(6, 6), Node(7, 6)});
  m_Follower->FollowStep(Status(4.5f, 5.5f, false));
  EXPECT_EQ(m_Follower->m_Airborne, 0);
}

// ---- stuck and wall jumps ------------------------------------------------------------------------

TEST_F(PathFollowerTest, TheStuckRuleFiresOnTheFrameAfterTheLimitAndMarksTheTarget) {
  m_Follower->SetPath({Node(4, 5), Node(8, 5)});
  const u32 limit = 10;
  m_Follower->FollowStep(Status(4.5f, 5.9f, true, limit));  // node 0 reached: node 1 is the target
  ASSERT_EQ(m_Follower->m_CurNode, 1u);
  u32 frames = 0;
  while (m_Follower->m_NodeCount != 0 && frames < 100) {
    m_Follower->FollowStep(Status(4.5f, 5.9f, true, limit));
    ++frames;
  }
  EXPECT_EQ(frames, limit + 1);
  ASSERT_EQ(m_Follower->m_AvoidCount, 1u);
  EXPECT_EQ(m_Follower->m_Avoid[0].column, 8);
  EXPECT_EQ(m_Follower->m_Avoid[0].row, 5);
  EXPECT_EQ(m_Follower->m_Avoid[0].mark, kPathMarkClosed);
}

TEST_F(PathFollowerTest, AStuckCellOverACrownBlockIsNotMarkedInKingGames) {
  ASSERT_EQ(Build("mode king", {"##########", "#........#", "#S.......#", "####K#####"}), 0u);
  m_Follower->SetPath({Node(2, 2), Node(4, 2)});
  m_Follower->FollowStep(Status(2.5f, 2.9f, true, 3));
  for (u32 i = 0; i < 10 && m_Follower->m_NodeCount; ++i) m_Follower->FollowStep(Status(2.5f, 2.9f, true, 3));
  EXPECT_EQ(m_Follower->m_NodeCount, 0u);
  EXPECT_EQ(m_Follower->m_AvoidCount, 0u);
}

TEST_F(PathFollowerTest, PressingIntoAWallJumpsFiveTimesThenGivesUpWithoutAMark) {
  m_Follower->SetPath({Node(6, 5), Node(3, 5), Node(2, 5)});
  PathMoverStatus s = Status(6.5f, 5.9f);
  s.wallLeft = 1;
  u32 frames = 0;
  while (m_Follower->m_NodeCount != 0 && frames < 20) {
    m_Follower->FollowStep(s);
    ++frames;
  }
  EXPECT_EQ(frames, 6u);
  ASSERT_EQ(m_Follower->m_Jumps.size(), 5u);
  for (const Jump& j : m_Follower->m_Jumps) EXPECT_EQ(j.steer, 4u);
  EXPECT_EQ(m_Follower->m_AvoidCount, 0u);
}

// ---- the avoid list ------------------------------------------------------------------------------

TEST_F(PathFollowerTest, AvoidListMarksAgesAndReplacesItsLeastMarkedCells) {
  TestFollower& f = *m_Follower;
  f.AddAvoidCell(3, 3, m_Map);
  f.AddAvoidCell(3, 3, m_Map);
  f.AddAvoidCell(4, 3, m_Map);
  ASSERT_EQ(f.m_AvoidCount, 2u);
  EXPECT_EQ(f.m_Avoid[0].weight, 2u);

  // Two neighbours that reach 0 in one pass both go; the rest keep their order.
  f.AddAvoidCell(5, 3, m_Map);
  f.AddAvoidCell(6, 3, m_Map);
  f.AddAvoidCell(6, 3, m_Map);
  f.AgeAvoidList();  // weights 1, 0, 0, 1
  ASSERT_EQ(f.m_AvoidCount, 2u);
  EXPECT_EQ(f.m_Avoid[0].column, 3);
  EXPECT_EQ(f.m_Avoid[1].column, 6);

  // A full list: the three cells sharing the smallest weight all become the new cell.
  f.m_AvoidCount = f.m_AvoidTotal = 0;
  for (u16 i = 0; i < PathFollower::kMaxAvoid; ++i) {
    f.AddAvoidCell(1 + i % 10, 1 + i / 10, m_Map);
    f.m_Avoid[i].weight = (i == 7 || i == 20 || i == 41) ? 1 : 3;
  }
  f.AddAvoidCell(9, 9, m_Map);
  EXPECT_EQ(f.m_AvoidCount, PathFollower::kMaxAvoid);
  for (u32 i : {7u, 20u, 41u}) {
    EXPECT_EQ(f.m_Avoid[i].column, 9);
    EXPECT_EQ(f.m_Avoid[i].row, 9);
    EXPECT_EQ(f.m_Avoid[i].weight, 1u);
  }
  EXPECT_EQ(f.m_Avoid[8].weight, 3u);

  // Temporary cells stop one short of the end.
  f.m_AvoidCount = f.m_AvoidTotal = 0;
  for (u32 i = 0; i < 60; ++i) f.AddTempAvoidCell(2, 2, kPathMarkClosedNear);
  EXPECT_EQ(f.m_AvoidTotal, PathFollower::kMaxAvoid - 1);
  EXPECT_EQ(f.m_AvoidCount, 0u);
}

TEST_F(PathFollowerTest, RequestsFindPathsCountFailuresAndAgeTheList) {
  TestFollower& f = *m_Follower;
  f.AddAvoidCell(9, 5, m_Map);
  f.AddTempAvoidCell(8, 2, kPathMarkClosed);
  f.RequestPath(2, 6, 64, 9, 6, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0);
  EXPECT_GT(f.m_NodeCount, 0u);
  EXPECT_EQ(f.m_AvoidTotal, f.m_AvoidCount);  // the temporary cell went with the request
  EXPECT_EQ(f.m_CurNode, 0u);
  EXPECT_EQ(f.m_FailedRequests, 0u);

  // A goal on the border fails and counts.
  for (u32 i = 0; i < 4; ++i) f.RequestPath(2, 6, 64, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0);
  EXPECT_EQ(f.m_NodeCount, 0u);
  EXPECT_EQ(f.m_FailedRequests, 4u);
  // The sixth request since the last ageing ages the list: the cell of weight 1 goes.
  f.RequestPath(2, 6, 64, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0);
  EXPECT_EQ(f.m_AvoidCount, 0u);
  EXPECT_EQ(f.m_RequestCount, 0u);
  EXPECT_EQ(f.m_FailedRequests, 5u);
  // More than four failures age it at the next request, which starts the count of failures anew.
  f.AddAvoidCell(9, 5, m_Map);
  f.RequestPath(2, 6, 64, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0);
  EXPECT_EQ(f.m_AvoidCount, 0u);
  EXPECT_EQ(f.m_FailedRequests, 1u);
}

TEST_F(PathFollowerTest, TheDirectedSearchNeitherCountsNorAgesAndTheGoalSearchCountsByItsFlags) {
  TestFollower& f = *m_Follower;
  f.AddAvoidCell(9, 1, m_Map);
  for (u32 i = 0; i < 8; ++i) EXPECT_TRUE(f.RequestPathTo(6, 6, 10, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_GT(f.m_NodeCount, 0u);
  EXPECT_LT(f.m_Path[f.m_NodeCount - 1].column, 6);  // it left towards smaller columns
  EXPECT_EQ(f.m_RequestCount, 0u);
  EXPECT_EQ(f.m_AvoidCount, 1u);
  // A gold level has nothing to paint: the goal search finds no flags and counts a failure.
  f.RequestSearch(6, 6, 64, 0, 0, 0);
  EXPECT_EQ(f.m_SearchResult, 0u);
  EXPECT_EQ(f.m_NodeCount, 0u);
  EXPECT_EQ(f.m_FailedRequests, 1u);
  EXPECT_EQ(f.m_RequestCount, 1u);
}

// ---- moving hazards ------------------------------------------------------------------------------

class HazardBody : public Body, public PathHazardSource {
 public:
  HazardBody(GameNode* game, u8 type, f32 x0, f32 x1, f32 y0, f32 y1, u32 cells)
      : Body(game, type, x0, x1, y0, y1), m_Cells(cells) {}
  u32 CellsOnPath(PathAvoidCell* out, u32 max) override {
    ++m_Asked;
    u32 n = m_Cells < max ? m_Cells : max;
    for (u32 i = 0; i < n; ++i) out[i] = PathAvoidCell{u16(i + 1), 1, kPathMarkClosedNear, 0};
    return n;
  }
  u32 m_Cells;
  u32 m_Asked = 0;
};

TEST_F(PathFollowerTest, HazardsInsideTheBoxAndEveryFloaterAddTheirCells) {
  // Around (10, 10): columns 3..17, rows 6..12.
  auto* inside = new HazardBody(m_Game, kBulletNodeType, 5, 6, 7, 8, 3);
  auto* pokingOut = new HazardBody(m_Game, kMissileNodeType, 16.5f, 17.5f, 7, 8, 3);
  auto* floater = new HazardBody(m_Game, kSideFloaterNodeType, 30, 32, 1, 2, 2);
  auto* other = new HazardBody(m_Game, kFrisbeeNodeType, 9, 10, 9, 10, 4);
  m_Follower->CollectMovingHazards(10, 10);
  EXPECT_EQ(m_Follower->m_AvoidTotal, 5u);
  EXPECT_EQ(inside->m_Asked, 1u);
  EXPECT_EQ(pokingOut->m_Asked, 0u);
  EXPECT_EQ(floater->m_Asked, 1u);
  EXPECT_EQ(other->m_Asked, 0u);
  // The list never grows past its size.
  m_Follower->m_AvoidTotal = PathFollower::kMaxAvoid - 1;
  m_Follower->CollectMovingHazards(10, 10);
  EXPECT_EQ(m_Follower->m_AvoidTotal, PathFollower::kMaxAvoid);
  delete inside;
  delete pokingOut;
  delete floater;
  delete other;
}

// ---- side floaters -------------------------------------------------------------------------------

class FloaterBody : public Body, public SideFloaterQuery {
 public:
  FloaterBody(GameNode* game, f32 x, i32 row) : Body(game, kSideFloaterNodeType, x - 1, x + 1, f32(row), f32(row) + 0.5f), m_X(x), m_Row(row) {}
  bool IsAtRow(i32 row) override { return row == m_Row; }
  f32 GetOffsetX(f32 x) override { return x - m_X; }
  f32 GetTopOffset(f32 y) override { return y - (f32(m_Row) + 0.55f - 0.45f); }
  u32 GetPushDirection() override { return m_Push; }
  f32 m_X;
  i32 m_Row;
  u32 m_Push = 4;
};

TEST_F(PathFollowerTest, AFloaterIsApproachedBoardedRiddenAndLeft) {
  auto* far = new FloaterBody(m_Game, 10.0f, 6);
  auto* near = new FloaterBody(m_Game, 8.0f, 6);
  auto* behind = new FloaterBody(m_Game, 2.0f, 6);  // on the wrong side for a path going right
  TestFollower& f = *m_Follower;
  f.SetPath({Node(3, 5), Node(6, 5, kPathOnFloater), Node(7, 5, kPathOnFloater)});
  f.FollowStep(Status(3.2f, 5.9f));  // node 0 reached; the approach walks to the stop first
  EXPECT_EQ(f.m_Floater, near);
  EXPECT_EQ(f.m_FloaterState, u32(kFloaterApproach));
  EXPECT_EQ(f.m_Right, 1u);
  f.FollowStep(Status(3.6f, 5.9f));
  EXPECT_EQ(f.m_FloaterState, u32(kFloaterBoard));
  // Boarding waits until the floater (travelling towards the mover) is within 4 cells.
  f.FollowStep(Status(3.6f, 5.9f));
  EXPECT_EQ(f.m_FloaterState, u32(kFloaterBoard));
  near->m_X = 7.5f;
  f.FollowStep(Status(3.6f, 5.9f));
  EXPECT_EQ(f.m_FloaterState, u32(kFloaterRide));
  // Riding: below the top it jumps towards the floater's middle.
  f.ClearCalls();
  f.FollowStep(Status(6.5f, 6.3f, false));
  ASSERT_EQ(f.m_Jumps.size(), 1u);
  EXPECT_EQ(f.m_Jumps[0].steer, 9u);
  // Standing on its middle: get off at the last node.
  near->m_X = 7.4f;
  f.FollowStep(Status(7.5f, 6.1f, true));
  EXPECT_EQ(f.m_FloaterState, u32(kFloaterGetOff));
  f.m_CurNode = 2;
  f.FollowStep(Status(7.5f, 6.1f, true));
  EXPECT_EQ(f.m_Finished, 1u);
  EXPECT_EQ(f.m_NodeCount, 0u);
  EXPECT_EQ(f.m_Floater, nullptr);
  delete far;
  delete near;
  delete behind;
}

TEST_F(PathFollowerTest, AFloaterThatLeavesTheLevelIsLookedForAgain) {
  auto* floater = new FloaterBody(m_Game, 8.0f, 6);
  TestFollower& f = *m_Follower;
  f.SetPath({Node(3, 5), Node(6, 5, kPathOnFloater), Node(7, 5)});
  f.FollowStep(Status(3.2f, 5.9f));
  ASSERT_EQ(f.m_Floater, floater);
  delete floater;
  f.FollowStep(Status(3.2f, 5.9f));
  EXPECT_EQ(f.m_Floater, nullptr);
  EXPECT_EQ(f.m_FloaterState, u32(kFloaterNone));
}

}  // namespace
