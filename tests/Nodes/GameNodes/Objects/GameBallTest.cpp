// The game ball and its spawner: the launch solver, throws and the dunk, passes and goals, rest and
// shrink, gravity and lava bounces, the carrier that is gone, and copies.
#include <algorithm>
#include <cmath>
#include <string>

#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

// A room of 40 x 20 with a goal block of team 0 (188) at column 30, row 15, standing on a pillar.
std::string GoalRoom() {
  std::string text = "mode ball\nlegend g 188\ngrid\n";
  for (u32 r = 0; r < 20; ++r) {
    std::string row(40, '.');
    if (r == 0 || r == 19) row = std::string(40, '#');
    row[0] = row[39] = '#';
    if (r == 15) row[30] = 'g';
    if (r > 15 && r < 19) row[30] = '#';
    text += row + "\n";
  }
  return text;
}

// A ball whose inner speeds a test sets.
class TestBall : public GameBallNode {
 public:
  using GameBallNode::GameBallNode;
  void SetVelocity(f32 vx, f32 vy) {
    m_VX = vx;
    m_VY = vy;
  }
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void NoClip(f32 frames) { m_NoClipTime = frames; }
};

class GameBall : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m_Services.Set(g_BallUnreachable, u8(0));
    a.Make(0, true, true, GoalRoom());
    b.Make(1, false, true, GoalRoom());
  }
  TestBall* Ball(f32 x, f32 y) {
    auto* ball = new TestBall(a.game->Context(), x, y);
    EXPECT_TRUE(ball->IsRegistered());
    return ball;
  }
  // A player holding the ball.
  TestPlayer* Carrier(TestBall* ball, f32 x, f32 y, bool right, u32 team = 0, u32 slot = 0) {
    TestPlayer* p = a.Player(slot, x, y, right, team);
    ball->Place(x, y);
    EXPECT_EQ(ball->OnEvent(EV_BALL_PICKUP, EventParam(p)), 0);
    return p;
  }
  std::vector<u8> NextRecord(Machine& m, GameObjNode* object) {
    const u32 id = object->NetId();
    const size_t before = m.session.SentBy(id).size();
    m_Services.Set(g_NetSendFrame, u8(1));
    for (u32 frame = 0; frame < 70 && m.session.SentBy(id).size() == before; ++frame) object->Update(kDt);
    m_Services.Set(g_NetSendFrame, u8(0));
    const auto sent = m.session.SentBy(id);
    return sent.size() > before ? sent.back() : std::vector<u8>();
  }
  u32 Balls(Machine& m) {
    u32 cursor = 0, n = 0;
    GameObjNode* o = nullptr;
    while (m.game->NextObject(&cursor, &o, kGameBallNodeType) == 0) ++n;
    return n;
  }
  Machine a, b;
};

TEST_F(GameBall, SolveLaunchCases) {
  struct Case {
    f32 theta, dx, dy;
    bool ok;
    f32 vx, vy;
  };
  const f32 q = 0.7853982f;  // 45 degrees
  const Case cases[] = {
      {q, 4, 0, true, 0.08246f, -0.08246f},     // v = sqrt(0.0034 * 16 / 4)
      {q, 4, 2, true, 0.11662f, -0.11662f},     // twice as steep a climb left: v = sqrt(0.0544 / 2)
      {q, 0.1f, 0, false, 0, 0},                // v 0.018: too slow
      {0.1f, 20, 0, false, 0, 0},               // v 0.58: too fast
      {q, 2, 2, false, 0, 0},                   // the line of the launch passes at the target: no solution
      {q, 2, 3, false, 0, 0},                   // below the launch line: the square root fails
      {-0.3f, 3, -2, true, 0.0, 0.0},           // downward, still reached
  };
  for (const Case& c : cases) {
    f32 vx = 99, vy = 99;
    EXPECT_EQ(GameBallNode::SolveLaunch(c.theta, c.dx, c.dy, &vx, &vy), c.ok) << c.theta << " " << c.dx << " " << c.dy;
    if (!c.ok) {
      EXPECT_EQ(vx, 99.0f);  // untouched
      continue;
    }
    if (c.vx != 0) {
      EXPECT_NEAR(vx, c.vx, 1e-4f);
      EXPECT_NEAR(vy, c.vy, 1e-4f);
    }
    // The launch flies through the target: at the frame it has gone dx forward, it is dy up (the
    // discrete steps miss the parabola by a little).
    const f32 t = c.dx / vx;
    EXPECT_NEAR(-vy * t - 0.5f * 0.0034f * t * t, c.dy, 0.05f * c.dx);
  }
}

TEST_F(GameBall, ThrowsReleaseByTheirTable) {
  struct Case {
    int event;
    f32 ox, oy, vx, vy;
  };
  const Case cases[] = {{EV_BALL_LOOSE, 0.6f, 0.4f, 0.02f, -0.015f},
                        {EV_BALL_THROW_36, 0.6f, 0.4f, 0.15f, 0.17f},
                        {EV_BALL_THROW_37, 0.6f, 0.4f, 0.1f, -0.05f},
                        {EV_BALL_PASS, 0.6f, 0.7f, 0.05f, -0.08f},     // no team-mate: the default
                        {EV_BALL_SHOOT, 0.6f, 0.7f, 0.079f, -0.16f}};  // no goal in front: the default
  for (bool right : {true, false}) {
    for (const Case& c : cases) {
      TestBall* ball = Ball(10, 18);
      TestPlayer* p = Carrier(ball, 10.5f, 18.0f, right);
      ASSERT_TRUE(ball->Has(GameBallNode::kCarried));
      EXPECT_EQ(ball->Carrier(), p->NetId());
      EXPECT_EQ(ball->OnEvent(c.event, EventParam(p)), 1);
      EXPECT_FALSE(ball->Has(GameBallNode::kCarried));
      EXPECT_EQ(ball->Carrier(), GameBallNode::kNoCarrier);
      EXPECT_FLOAT_EQ(ball->CatchDelay(), 0.4f);
      EXPECT_EQ(ball->PassTime(), 0.0f);
      f32 x, y, vx, vy;
      ball->GetPosition(&x, &y);
      ball->GetVelocity(&vx, &vy);
      EXPECT_NEAR(x, right ? 10.5f + c.ox : 10.5f - c.ox, 1e-5f) << c.event;
      EXPECT_NEAR(y, 18.0f - c.oy, 1e-5f) << c.event;
      EXPECT_NEAR(vx, right ? c.vx : -c.vx, 1e-6f) << c.event;
      EXPECT_NEAR(vy, c.vy, 1e-6f) << c.event;
      // A second throw, or a pick-up during the delay, is refused.
      EXPECT_EQ(ball->OnEvent(c.event, EventParam(p)), 1);
      EXPECT_EQ(ball->OnEvent(EV_BALL_PICKUP, EventParam(p)), 1);
      delete ball;
      delete p;
    }
  }
}

TEST_F(GameBall, ADunkIsReleasedInsideTheGoalInFront) {
  // The goal is the cell (30, 15); a player at row 16's top (feet y 16.8) in column 29 faces it.
  struct Case {
    f32 px, py;
    bool dunk;
  };
  const Case cases[] = {{29.5f, 16.8f, true},    // d 0.5, b1 = goal at row 15, fy 0.8 < 0.85
                        {29.5f, 16.9f, false},   // fy 0.9: too low for the goal above
                        {29.2f, 16.8f, false},   // d 0.8: too far
                        {29.5f, 15.8f, true}};   // b2 = the goal in its own row, fy 0.8 > 0.75
  for (const Case& c : cases) {
    TestBall* ball = Ball(10, 18);
    TestPlayer* p = Carrier(ball, c.px, c.py, true);
    ball->OnEvent(EV_BALL_LOOSE, EventParam(p));
    f32 x, y;
    ball->GetPosition(&x, &y);
    const f32 d = 30.0f - c.px;
    if (c.dunk) {
      EXPECT_NEAR(x, c.px + d - 0.1f, 1e-4f) << c.px << " " << c.py;
      EXPECT_NEAR(y, c.py - 0.8f, 1e-4f);
    } else {
      EXPECT_NEAR(x, c.px + 0.6f, 1e-4f) << c.px << " " << c.py;
      EXPECT_NEAR(y, c.py - 0.4f, 1e-4f);
    }
    delete ball;
    delete p;
  }
}

TEST_F(GameBall, GoalsRightAfterAThrowAreRefusedAndPassedGoalsCountMore) {
  auto total = [&] { return a.game->GetTeamScores()[0] + a.game->GetTeamScores()[1]; };
  TestBall* ball = Ball(10, 18);
  TestPlayer* p = Carrier(ball, 10.5f, 18.0f, true);
  EXPECT_EQ(ball->OnEvent(EV_GOAL, 0), 1);  // carried
  ball->OnEvent(EV_BALL_LOOSE, EventParam(p));
  ball->Update(kDt);  // catch delay 0.383: still above 0.35
  EXPECT_EQ(ball->OnEvent(EV_GOAL, 0), 1);
  for (u32 i = 0; i < 3; ++i) ball->Update(kDt);  // 0.333
  const u32 before = total();
  EXPECT_EQ(ball->OnEvent(EV_GOAL, 0), 0);
  EXPECT_EQ(total(), before + 7);
  EXPECT_TRUE(ball->Has(GameBallNode::kGone));
  EXPECT_EQ((ball->Flags() & GameBallNode::kScoringMask) >> 4, 1);
  EXPECT_EQ(ball->OnEvent(EV_GOAL, 0), 0);  // scored once only
  EXPECT_EQ(total(), before + 7);
  delete ball;

  // A pass to a team-mate ahead starts the pass timer: a goal within it counts 10.
  TestBall* passed = Ball(10, 18);
  TestPlayer* passer = a.Player(1, 10.5f, 18.0f, true, 1);
  TestPlayer* mate = a.Player(2, 15.5f, 18.0f, true, 1);
  (void)mate;
  passed->Place(10.5f, 18.0f);
  ASSERT_EQ(passed->OnEvent(EV_BALL_PICKUP, EventParam(passer)), 0);
  passed->OnEvent(EV_BALL_PASS, EventParam(passer));
  EXPECT_EQ(passed->PassTime(), 150.0f);
  EXPECT_EQ((passed->Flags() & GameBallNode::kPassingMask) >> 6, 2);
  for (u32 i = 0; i < 10; ++i) passed->Update(kDt);
  const u32 mid = total();
  EXPECT_EQ(passed->OnEvent(EV_GOAL, 1), 0);
  EXPECT_EQ(total(), mid + 10);
  EXPECT_EQ(passed->Flags() & GameBallNode::kPassingMask, 0);
  delete passed;
  delete passer;
  delete p;
}

TEST_F(GameBall, APassTimerRunsOut) {
  TestBall* ball = Ball(10, 10);
  TestPlayer* passer = a.Player(1, 10.5f, 10.0f, true, 1);
  a.Player(2, 15.5f, 10.0f, true, 1);
  ball->Place(10.5f, 10.0f);
  ASSERT_EQ(ball->OnEvent(EV_BALL_PICKUP, EventParam(passer)), 0);
  ball->OnEvent(EV_BALL_PASS, EventParam(passer));
  ASSERT_EQ(ball->PassTime(), 150.0f);
  for (u32 i = 0; i < 151; ++i) ball->Update(kDt);
  EXPECT_EQ(ball->PassTime(), 0.0f);
  EXPECT_EQ(ball->Flags() & GameBallNode::kPassingMask, 0);
  delete ball;
}

TEST_F(GameBall, ABallThatRestsShrinksAwayAndTheSpawnerMakesTheNext) {
  auto* spawner = a.game->SpawnLevelObject(kBallSpawnerNodeType, 20, 17, 0);
  ASSERT_NE(spawner, nullptr);
  auto* second = a.game->SpawnLevelObject(kBallSpawnerNodeType, 5, 17, 0);
  ASSERT_NE(second, nullptr);
  spawner->Update(kDt);
  second->Update(kDt);
  ASSERT_EQ(Balls(a), 1u);  // several spawners, one ball
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  a.game->NextObject(&cursor, &object, kGameBallNodeType);
  auto* ball = static_cast<GameBallNode*>(object);
  f32 x, y;
  ball->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 20.5f);
  EXPECT_FLOAT_EQ(y, 18.0f);
  const u32 id = ball->NetId();
  u32 frames = 0;
  while (!ball->Has(GameBallNode::kGone) && frames < 2000) {
    ball->Update(kDt);
    ++frames;
  }
  ASSERT_LT(frames, 2000u);
  EXPECT_EQ(Sounds(153), 1u);
  // Gone: 150 frames of life, then removed; the spawner makes the next at its next step.
  EXPECT_TRUE(Step(a.game, id, 149));
  EXPECT_FALSE(Step(a.game, id, 1));
  EXPECT_EQ(Balls(a), 0u);
  spawner->Update(kDt);
  EXPECT_EQ(Balls(a), 1u);
}

TEST_F(GameBall, FastFallsAreClampedAtTheNextStep) {
  // A hit from above drives the ball down at 0.3; its next step clamps that to 0.22 before it moves,
  // then adds the gravity of a speed below 0.25.
  TestBall* ball = Ball(10, 5);
  ball->NoClip(0);
  ball->SetVelocity(0, 0.24f);
  ball->OnEvent(EV_HIT_DODGEBALL, 2);
  f32 vx, vy, x0, y0, x, y;
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vy, 0.3f);
  ball->GetPosition(&x0, &y0);
  ball->Physics(kDt);
  ball->GetPosition(&x, &y);
  ball->GetVelocity(&vx, &vy);
  EXPECT_NEAR(y - y0, 0.22f, 1e-5f);
  EXPECT_NEAR(vy, 0.2234f, 1e-6f);
  delete ball;
}

TEST_F(GameBall, LavaTurnsTheBounceOfItsStep) {
  // A floor of lava (block 22) under columns 5 to 15 and a lava wall at column 20.
  std::string text = "mode ball\nlegend L 22\ngrid\n";
  for (u32 r = 0; r < 20; ++r) {
    std::string row(40, '.');
    if (r == 0 || r == 19) row = std::string(40, '#');
    row[0] = row[39] = '#';
    if (r == 19) for (u32 c = 5; c <= 15; ++c) row[c] = 'L';
    if (r >= 5 && r < 19) row[20] = 'L';
    text += row + "\n";
  }
  Machine lava;
  lava.Make(0, true, false, text);
  struct Case {
    f32 x, y, vx, vy;
    bool vertical;  // the floor, or the wall
    f32 expect;     // the new speed on that axis
  };
  const Case cases[] = {{10, 18.95f, 0, 0.1f, true, -0.15f},    // -1.4 x 0.1 = -0.14, raised to size 0.15
                        {10, 18.95f, 0, 0.2f, true, -0.2f},     // -0.28 cut to -0.2
                        {19.75f, 10, 0.08f, 0, false, -0.1f}};  // -1.4 x 0.08 = -0.112 cut to -0.1
  for (const Case& c : cases) {
    auto* ball = new TestBall(lava.game->Context(), c.x, c.y);
    ball->NoClip(0);
    ball->Place(c.x, c.y);
    ball->SetVelocity(c.vx, c.vy);
    ball->Physics(kDt);
    f32 vx, vy;
    ball->GetVelocity(&vx, &vy);
    // The vertical speed gets the step's gravity after its bounce.
    EXPECT_NEAR(c.vertical ? vy - 0.0034f : vx, c.expect, 1e-5f) << c.x << " " << c.vy;
    delete ball;
  }
}

TEST_F(GameBall, ABallWhoseCarrierIsGoneIsSetFree) {
  TestBall* ball = Ball(10, 18);
  TestPlayer* p = Carrier(ball, 10.5f, 18.0f, true);
  ball->Update(kDt);
  ASSERT_TRUE(ball->Has(GameBallNode::kCarried));
  delete p;  // the carrier leaves the game
  ball->Update(kDt);
  EXPECT_FALSE(ball->Has(GameBallNode::kCarried));
  EXPECT_EQ(ball->Carrier(), GameBallNode::kNoCarrier);
  EXPECT_FLOAT_EQ(ball->CatchDelay(), 0.4f);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(ball->GetBounds(&x0, &x1, &y0, &y1, true), 1u);  // a body again
  for (u32 i = 0; i < 25; ++i) ball->Update(kDt);
  TestPlayer* other = a.Player(1, 12, 18, true);
  EXPECT_EQ(ball->OnEvent(EV_BALL_PICKUP, EventParam(other)), 0);  // and anyone may take it
  EXPECT_EQ(ball->Carrier(), other->NetId());
  delete ball;
}

TEST_F(GameBall, StrikesPushesAndKnocks) {
  TestBall* ball = Ball(10, 10);
  TestPlayer* p = a.Player(0, 9.5f, 10.2f, true);  // box about 9.2 .. 9.8 wide, 9.25 .. 10.2 tall
  f32 vx, vy;
  ball->Place(10.2f, 10.0f);
  EXPECT_EQ(ball->OnEvent(EV_MELEE_2, EventParam(p)), 0);
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, 0.13f);
  EXPECT_FLOAT_EQ(vy, -0.15f);
  ball->Place(8.8f, 10.0f);
  EXPECT_EQ(ball->OnEvent(EV_MELEE_4, EventParam(p)), 0);
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, -0.14f);
  EXPECT_FLOAT_EQ(vy, 0.24f);
  ball->Place(10.2f, 5.0f);  // far above the box: left alone
  ball->SetVelocity(0.01f, 0.01f);
  EXPECT_EQ(ball->OnEvent(EV_MELEE_1, EventParam(p)), 0);
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, 0.01f);
  ball->SetVelocity(0.01f, 0);
  ball->PushLeft();
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, -0.05f);
  ball->SetVelocity(-0.2f, 0);
  ball->PushRight();
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, 0.2f);
  ball->SetVelocity(0.01f, 0);
  ball->KnockLeft();
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, -0.03f);
  EXPECT_FLOAT_EQ(vy, -0.18f);
  // A weapon's hit from the right turns a rightward ball back at half speed.
  ball->SetVelocity(0.1f, 0.1f);
  g_BallUnreachable = 1;
  EXPECT_EQ(ball->OnEvent(EV_HIT_FRISBEE, 4 | 1), 0);
  ball->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, -0.05f);
  EXPECT_FLOAT_EQ(vy, -0.05f);
  EXPECT_EQ(g_BallUnreachable, 0);
  delete ball;
}

TEST_F(GameBall, CopiesFollowReplayTheGoalOnceAndTimeOut) {
  TestBall* ball = Ball(10, 18);
  auto* copy = dynamic_cast<GameBallNode*>(b.Deliver(NextRecord(a, ball)));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  // A copy takes no pick-up decision, and no goal.
  EXPECT_EQ(copy->OnEvent(EV_GOAL, 0), 0);
  EXPECT_FALSE(copy->Has(GameBallNode::kGone));
  for (u32 i = 0; i < 30; ++i) ball->Update(kDt);
  ASSERT_EQ(ball->OnEvent(EV_GOAL, 0), 0);
  b.Deliver(NextRecord(a, ball));
  EXPECT_TRUE(copy->Has(GameBallNode::kGone));
  EXPECT_NE(copy->Flags() & GameBallNode::kScoringMask, 0);
  const u32 id = copy->NetId();
  EXPECT_TRUE(Step(b.game, id, 149));
  EXPECT_FALSE(Step(b.game, id, 1));
  delete ball;
}

// Dropped from two rows above the goal on the pillar, a free ball goes in and scores for the goal's
// team, whether or not a player ever carried it; a carried ball, and one thrown a moment ago (its
// catch delay still above 0.35 s), are refused; once the delay is down to 0.35 s it scores.
TEST_F(GameBall, AFreeBallFallingIntoItsGoalScoresAndACarriedOrJustThrownOneIsRefused) {
  // Drops the ball from two rows above the goal; the lowest its bottom came.
  auto dropOntoTheGoal = [&](TestBall* ball) {
    ball->Place(30.5f, 13.0f);
    ball->SetVelocity(0, 0);
    ball->NoClip(0);
    f32 lowest = 0;
    for (u32 i = 0; i < 120 && !ball->Has(GameBallNode::kGone); ++i) {
      ball->Update(kDt);
      f32 x = 0, y = 0;
      ball->GetPosition(&x, &y);
      lowest = std::max(lowest, y);
    }
    return lowest;
  };
  TestBall* fresh = Ball(30.5f, 13.0f);
  EXPECT_GT(dropOntoTheGoal(fresh), 15.5f) << "into the goal";
  EXPECT_TRUE(fresh->Has(GameBallNode::kGone));
  EXPECT_EQ((fresh->Flags() & GameBallNode::kScoringMask) >> 4, 1) << "team 0's goal";
  EXPECT_EQ(a.game->GetTeamScores()[0], 7);
  EXPECT_EQ(a.game->GetTeamScores()[1], 0);
  delete fresh;

  TestBall* held = Ball(10, 18);
  TestPlayer* p = Carrier(held, 10.5f, 18.0f, true);
  EXPECT_EQ(held->OnEvent(EV_GOAL, 0), 1) << "carried";
  held->OnEvent(EV_BALL_LOOSE, EventParam(p));
  ASSERT_GT(held->CatchDelay(), 0.35f);
  EXPECT_EQ(held->OnEvent(EV_GOAL, 0), 1) << "just thrown";
  EXPECT_EQ(held->Flags() & GameBallNode::kScoringMask, 0);
  EXPECT_EQ(a.game->GetTeamScores()[0], 7);
  for (u32 i = 0; i < 4; ++i) held->Update(kDt);  // the catch delay comes down to 0.35 s
  EXPECT_GT(dropOntoTheGoal(held), 15.5f) << "into the goal";
  EXPECT_EQ(a.game->GetTeamScores()[0], 14);
  delete held;
  delete p;
}

}  // namespace
