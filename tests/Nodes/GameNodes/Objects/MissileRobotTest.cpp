// Missile robots and their missiles: the patrol's turns, the scan, warning and launch, the stun
// rules, the slow ground, the robot's records; the missile's homing, its stops, its shooting down
// and its copies (with the speed they fly).
#include <cmath>

#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"

namespace {
using namespace mechtest;

// Robots are spawned the way a level does it and then stepped by hand at 1/60 s, so the tests can
// name the exact update on which a mode or facing changes.
class MissileRobotTest : public MechanismTest {
 protected:
  MissileRobotNode* Robot(Machine& m, f32 column, f32 row, bool right) {
    auto* robot = dynamic_cast<MissileRobotNode*>(m.game->SpawnLevelObject(kMissileRobotNodeType, column, row, 0));
    EXPECT_NE(robot, nullptr);
    // The facing is set after the spawn, so no test depends on the one the robot starts with.
    if (robot) robot->SetFacing(right);
    return robot;
  }
  static void Frames(GameObjNode* o, u32 n) {
    for (u32 i = 0; i < n; ++i) o->Update(1.0f / 60);
  }
  static std::vector<MissileNode*> Missiles(GameNode* game) {
    std::vector<MissileNode*> out;
    // The static cast holds because All returns objects of the missile type alone.
    for (GameObjNode* o : All(game, kMissileNodeType)) out.push_back(static_cast<MissileNode*>(o));
    return out;
  }
};

// The turn waits for the patrol timer: 30 updates keep the facing, the 31st changes it and sets
// the timer back to zero, so another turn needs a new wait.
TEST_F(MissileRobotTest, TurnsOnlyAfter30FramesOfPatrol) {
  Machine m;
  m.Make(0, true, false, Room(30, 10));
  // Against the wall at once: it asks to turn every frame, and turns at the 31st.
  MissileRobotNode* robot = Robot(m, 27, 8, true);
  f32 x, y;
  for (u32 f = 1; f <= 30; ++f) {
    robot->Update(1.0f / 60);
    ASSERT_TRUE(robot->IsFacingRight()) << f;
  }
  robot->GetPosition(&x, &y);
  // The room has 10 rows and its floor is row 9, so a robot standing on it has y 9.
  EXPECT_NEAR(y, 9.0f, 0.01f) << "on the floor";
  EXPECT_LT(x, 28.71f);
  robot->Update(1.0f / 60);
  EXPECT_FALSE(robot->IsFacingRight());
  EXPECT_EQ(robot->PatrolTimer(), 0.0f);

  // In the open, a hit from behind counts only for the decision right after it.
  MissileRobotNode* open = Robot(m, 12, 8, true);
  Frames(open, 10);
  // Sent on frame 10, when the timer still forbids a turn. The next decision uses up the hit, so
  // passing frame 30 later does not bring the turn.
  open->OnEvent(EV_HIT_FRISBEE, projectile::kSideRight);
  Frames(open, 40);
  EXPECT_TRUE(open->IsFacingRight()) << "forgotten before 30 frames";
  // By now 50 frames have passed without a turn, so the timer allows one and the hit takes effect
  // on the very next update.
  open->OnEvent(EV_HIT_DART, projectile::kSideRight);
  open->Update(1.0f / 60);
  EXPECT_FALSE(open->IsFacingRight()) << "turned toward the thrower";
  open->OnEvent(EV_HIT_DART, projectile::kSideRight);  // facing left: a hit from its front
  // Forty frames take the timer past 30 again, so a hit wrongly kept as one from behind would have
  // shown as a turn.
  Frames(open, 40);
  EXPECT_FALSE(open->IsFacingRight());
  delete robot;
  delete open;
}

// Runs the same walk on a plain floor and on tar. The last line break between two border cells
// lies just before the floor row; three characters on is the first cell inside the left border,
// and replacing 28 of the 30 cells leaves both corners as they were.
TEST_F(MissileRobotTest, WalksHalfSpeedOnTar) {
  f32 moved[2];
  for (int i = 0; i < 2; ++i) {
    std::string level = Room(30, 6);
    // The floor (row 5) of tar in the second run.
    if (i == 1) level.replace(level.rfind("#\n#") + 3, 28, std::string(28, 'T'));
    Machine m;
    m.Make(0, true, false, level);
    MissileRobotNode* robot = Robot(m, 10, 4, true);
    // Three frames pass before the first reading, so the start is left out of the measured
    // distance. Over the next ten, 0.4 cells means 0.04 a frame, and 0.02 on tar.
    Frames(robot, 3);
    f32 x0, y0, x1, y1;
    robot->GetPosition(&x0, &y0);
    Frames(robot, 10);
    robot->GetPosition(&x1, &y1);
    moved[i] = x1 - x0;
    delete robot;
  }
  EXPECT_NEAR(moved[0], 0.4f, 1e-3f);
  EXPECT_NEAR(moved[1], 0.2f, 1e-3f);
}

// Follows one attack update by update: the 31st leaves patrol, the warning lasts 40 more and ends
// on the 41st, the first firing update launches, and the one after returns to patrol.
TEST_F(MissileRobotTest, FindsAPlayerBehindWarnsAndLaunches) {
  Machine m;
  m.Make(0, true, false, Room(30, 10));
  MissileRobotNode* robot = Robot(m, 10, 8, true);
  // The robot starts at column 10 facing right, so a player at 7.5 is behind it: the scan has to
  // look both ways.
  TestPlayer* p = m.Player(0, 7.5f, 9.0f);
  u32 frames = 0;
  while (robot->GetMode() == MissileRobotNode::kPatrol && frames < 100) robot->Update(1.0f / 60), ++frames;
  EXPECT_EQ(frames, 31u);
  ASSERT_EQ(robot->GetMode(), u32(MissileRobotNode::kWarning));
  Frames(robot, 40);
  EXPECT_EQ(robot->GetMode(), u32(MissileRobotNode::kWarning));
  robot->Update(1.0f / 60);
  ASSERT_EQ(robot->GetMode(), u32(MissileRobotNode::kFiring));
  robot->Update(1.0f / 60);
  auto missiles = Missiles(m.game);
  ASSERT_EQ(missiles.size(), 1u);
  EXPECT_EQ(Sounds(MissileRobotNode::kSoundFire), 1u);
  f32 rx, ry, mx, my, dx, dy;
  robot->GetPosition(&rx, &ry);
  missiles[0]->GetPosition(&mx, &my);
  missiles[0]->GetDirection(&dx, &dy);
  EXPECT_FLOAT_EQ(mx, rx + 0.6f) << "out of the facing side";
  EXPECT_FLOAT_EQ(my, ry - 0.8f);
  // The launch direction is (1, -0.2) brought to length 1: the squares add up to 1.04, which gives
  // about (0.981, -0.196), a slight climb, as y grows downward.
  EXPECT_NEAR(dx, 1.0f / std::sqrt(1.04f), 1e-5f);
  EXPECT_NEAR(dy, -0.2f / std::sqrt(1.04f), 1e-5f);
  robot->Update(1.0f / 60);
  EXPECT_EQ(robot->GetMode(), u32(MissileRobotNode::kPatrol));
  EXPECT_EQ(robot->ScanTimer(), 1.0f);
  // The missile homes: it turns back toward the player behind the robot.
  MissileNode* missile = missiles[0];
  const u32 id = missile->NetId();
  // Step turns false once the game no longer holds the id. The missile may end within these 60
  // frames, so its pointer is read below only if a step of zero frames still finds it.
  for (int i = 0; i < 60 && Step(m.game, id, 1); ++i) {
  }
  if (Step(m.game, id, 0)) {
    missile->GetDirection(&dx, &dy);
    // It left with dx at about 0.981; falling below 0.9 shows the homing has begun to bend it
    // back.
    EXPECT_LT(dx, 0.9f);
  }
  delete robot;
  delete p;
}

TEST_F(MissileRobotTest, WhatStunsIt) {
  struct Case {
    const char* what;
    std::vector<int> hits;  // event ids; -1 a blast 1 cell away, -2 one 2.1 cells away
    bool stunned;
  };
  const Case cases[] = {
      {"two missiles", {EV_MISSILE_HIT, EV_MISSILE_HIT}, true},
      {"missile and melee", {EV_MISSILE_HIT, EV_MELEE_2}, true},
      {"two melee", {EV_MELEE_1, EV_MELEE_4}, true},
      {"one melee", {EV_MELEE_3}, false},
      {"acid", {EV_HIT_ACID}, true},
      {"close blast", {-1}, true},
      {"far blast", {-2}, false},
      {"a bullet", {EV_BULLET_HIT, EV_BULLET_HIT}, false},
  };
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Room(30, 10));
    MissileRobotNode* robot = Robot(m, 10, 8, true);
    robot->Update(1.0f / 60);
    f32 x, y;
    robot->GetPosition(&x, &y);
    // The sound count belongs to the fixture and runs on through all the cases, so each case
    // compares it with its own starting value.
    const u32 before = Sounds(MissileRobotNode::kSoundPowerDown);
    for (int id : c.hits) {
      // The robot's y is at its feet, so the blast distances are taken from a point half a cell
      // higher. The limit lies somewhere between the 1 cell that stuns and the 2.1 cells that do
      // not.
      if (id == -1) robot->ApplyBlast(x + 1.0f, y - 0.5f);
      else if (id == -2) robot->ApplyBlast(x, y - 0.5f - 2.1f);
      else EXPECT_EQ(robot->OnEvent(id, 0), 0) << c.what;
    }
    EXPECT_EQ(robot->GetMode() == MissileRobotNode::kStunned, c.stunned) << c.what;
    // The power-down sound comes once for a stun, also when two hits were needed to cause it.
    EXPECT_EQ(Sounds(MissileRobotNode::kSoundPowerDown) - before, c.stunned ? 1u : 0u) << c.what;
    if (c.stunned) {
      robot->Update(1.0f / 60);  // the stun clip has no frames here: it ends at once
      EXPECT_EQ(robot->GetMode(), u32(MissileRobotNode::kPatrol)) << c.what;
      // The count is cleared when the stun ends; a hit left over would let a single melee blow
      // stun the robot again.
      EXPECT_EQ(robot->HitCount(), 0u) << c.what;
    }
    delete robot;
  }
}

// Two melee hits stun a patrolling robot at once. During firing they are only counted, so the
// launch still happens and the stun follows when the clip is over.
TEST_F(MissileRobotTest, HitsWhileFiringStunWhenTheClipEnds) {
  Machine m;
  m.Make(0, true, false, Room(30, 10));
  MissileRobotNode* robot = Robot(m, 10, 8, true);
  TestPlayer* p = m.Player(0, 14.5f, 9.0f);
  for (int i = 0; i < 200 && robot->GetMode() != MissileRobotNode::kFiring; ++i) robot->Update(1.0f / 60);
  ASSERT_EQ(robot->GetMode(), u32(MissileRobotNode::kFiring));
  robot->OnEvent(EV_MELEE_1, 0);
  robot->OnEvent(EV_MELEE_1, 0);
  EXPECT_EQ(robot->GetMode(), u32(MissileRobotNode::kFiring));
  robot->Update(1.0f / 60);  // launches
  robot->Update(1.0f / 60);  // the clip ends
  EXPECT_EQ(robot->GetMode(), u32(MissileRobotNode::kStunned));
  delete robot;
  delete p;
}

// The robot's real records build the copy and move it; after that, records changed by hand lead it
// through a stun and a launch without the owner taking part.
TEST_F(MissileRobotTest, ACopyFollowsTheRobotsRecords) {
  Machine a, b;
  a.Make(0, true, true, Room(30, 10));
  b.Make(1, false, true, Room(30, 10));
  g_NetSendFrame = 1;
  MissileRobotNode* robot = Robot(a, 10, 8, true);
  const u32 id = robot->NetId();
  Frames(robot, 6);
  const auto sent = a.session.SentBy(id);
  // At least two are needed: the first makes the copy, and the later ones test that an existing
  // copy takes over new values.
  ASSERT_GE(sent.size(), 2u);
  for (const auto& r : sent) b.Deliver(r);
  auto* copy = dynamic_cast<MissileRobotNode*>(b.game->FindObjectById(id));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  const auto last = As<MissileRobotRecord>(sent.back());
  EXPECT_EQ(copy->Record().m_State, last.m_State);
  f32 ax, ay, bx, by;
  robot->GetPosition(&ax, &ay);
  copy->GetPosition(&bx, &by);
  EXPECT_NEAR(ax, bx, 1.0f / 256);
  // A record that starts the stun and one that shows a launch: each sound once on the copy.
  auto next = last;
  next.m_Header.m_Sequence = u8(last.m_Header.m_Sequence + 1);
  // Replaces the mode bits alone and keeps the other bits of the state as the robot sent them.
  next.m_State = u8((next.m_State & ~MissileRobotNode::kModeMask) | MissileRobotNode::kStunned);
  b.Deliver(Bytes(next));
  next.m_Header.m_Sequence++;
  // A second record with the same mode must stay silent: the sound belongs to the change into the
  // stun, not to each record that reports it.
  b.Deliver(Bytes(next));
  EXPECT_EQ(Sounds(MissileRobotNode::kSoundPowerDown), 1u);
  EXPECT_EQ(copy->GetMode(), u32(MissileRobotNode::kStunned));
  next.m_Header.m_Sequence++;
  // The whole state byte is set here, which ends the stun and shows the launch in a single record.
  next.m_State = u8(MissileRobotNode::kFiring | MissileRobotNode::kLaunched);
  b.Deliver(Bytes(next));
  EXPECT_EQ(Sounds(MissileRobotNode::kSoundFire), 1u);
  // Hits on a copy only sound; the owner decides the stun.
  const u32 hits = copy->HitCount();
  copy->OnEvent(EV_MELEE_1, 0);
  EXPECT_EQ(copy->HitCount(), hits);
  delete robot;
}

// Adds nothing to the robot fixture; it gives the missile tests their own suite name. Tests belong
// to the class they name, so the robot tests are not run a second time.
class MissileTest : public MissileRobotTest {};

// Launched to the right from x 20, the missile covers about 0.069 cells a frame sideways and needs
// some 130 frames to the wall, well within the limit of 400. It climbs less than 2 cells on the
// way, so it meets the wall before the ceiling.
TEST_F(MissileTest, StopsAtAWallAndGoes80FramesLater) {
  Machine m;
  m.Make(0, true, false, Room(30, 10));
  PushMemTag(MemTag::BulletNode);
  auto* missile = new MissileNode(m.game->Context(), 20.0f, 5.0f, false);
  PopMemTag();
  EXPECT_FLOAT_EQ(missile->Speed(), 0.07f);
  const u32 id = missile->NetId();
  // Each step also asserts that the game still holds the missile, so IsStopped is never asked of
  // one that has been removed.
  for (int i = 0; i < 400 && !missile->IsStopped(); ++i) ASSERT_TRUE(Step(m.game, id, 1));
  ASSERT_TRUE(missile->IsStopped());
  f32 x, y;
  missile->GetPosition(&x, &y);
  EXPECT_GT(x, 28.0f);
  // The wall is column 29 and the missile reaches 0.3 to each side of its centre, so its front
  // edge may touch x 29 but not pass it.
  EXPECT_LE(x + 0.3f, 29.0f);
  EXPECT_EQ(Sounds(MissileNode::kSoundExplode), 1u);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(missile->GetBounds(&x0, &x1, &y0, &y1, true), 0u) << "no longer a flying projectile";
  // The stopped missile stays for 79 more frames and is gone on the 80th.
  EXPECT_TRUE(Step(m.game, id, 79));
  EXPECT_FALSE(Step(m.game, id, 1));
}

TEST_F(MissileTest, HomesOnTheNearestReachablePlayerAndKeepsItsLastTurn) {
  Machine m;
  m.Make(0, true, false, OpenLevel(40, 30));
  // Flying right, a player straight below: the re-aim on frame 11 bends it down.
  PushMemTag(MemTag::BulletNode);
  auto* missile = new MissileNode(m.game->Context(), 10.0f, 10.0f, false);
  PopMemTag();
  TestPlayer* near = m.Player(0, 12.0f, 16.0f);
  TestPlayer* far = m.Player(1, 30.0f, 16.0f);
  // Steer is called directly instead of Update: it turns the missile without moving it, so the aim
  // below can be worked out from the start point (10, 10).
  for (int i = 0; i < 10; ++i) missile->Steer(1.0f / 60);
  f32 dx, dy;
  missile->GetDirection(&dx, &dy);
  EXPECT_NEAR(dy, -0.2f / std::sqrt(1.04f), 1e-5f) << "no turn before the first re-aim";
  missile->Steer(1.0f / 60);
  f32 ndx, ndy;
  missile->GetDirection(&ndx, &ndy);
  // Toward (12, 15.5), 6 cells away: the aim's planar part has length d / sqrt(d * d + 1).
  const f32 ax = 2.0f, ay = 5.5f, d = std::sqrt(ax * ax + ay * ay), n = std::sqrt(d * d + 1);
  // One turn step covers 5% of the way to the aim. Here d is about 5.85 and n 5.94, so the aim is
  // (0.337, 0.926); dx goes from 0.981 to about 0.948 and dy from -0.196 to about -0.140.
  EXPECT_NEAR(ndx, dx + (ax / n - dx) * 0.05f, 1e-5f);
  EXPECT_NEAR(ndy, dy + (ay / n - dy) * 0.05f, 1e-5f);
  // Nobody left to aim at: the last turn step keeps being applied.
  delete near;
  // Both players have to go, or the far one would become the next target and the turn would no
  // longer be the remembered one.
  delete far;
  f32 before = ndy;
  for (int i = 0; i < 30; ++i) missile->Steer(1.0f / 60);
  missile->GetDirection(&dx, &dy);
  // Larger y is further down: the missile keeps bending the way it last turned.
  EXPECT_GT(dy, before);
  delete missile;
}

// The owner alone decides that the missile is shot down. The copy gets the same event first and
// must fly on, then stops when the owner's later records reach it.
TEST_F(MissileTest, ShotDownOnItsOwnerAndCopiesLearnItFromTheRecord) {
  Machine a, b;
  a.Make(0, true, true, OpenLevel(40, 30));
  b.Make(1, false, true, OpenLevel(40, 30));
  g_NetSendFrame = 1;
  PushMemTag(MemTag::BulletNode);
  auto* missile = new MissileNode(a.game->Context(), 10.0f, 10.0f, true);
  PopMemTag();
  const u32 id = missile->NetId();
  Step(a.game, id, 4);
  for (const auto& r : a.session.SentBy(id)) b.Deliver(r);
  auto* copy = dynamic_cast<MissileNode*>(b.game->FindObjectById(id));
  ASSERT_NE(copy, nullptr);
  // The copy's speed and direction: it answers the look-ahead along its course (it reads a speed
  // that the record does not carry).
  EXPECT_FLOAT_EQ(copy->Speed(), MissileNode::kSpeed);
  f32 cx, cy, ox, oy;
  u32 side = 0;
  copy->GetPosition(&cx, &cy);
  // The point asked about lies 21 frames ahead on the leftward course: 0.07 * 21 is 1.47 cells,
  // split along (-1, -0.2) / sqrt(1.04) into about -1.44 and -0.29. The 0.014 is 0.07 * 0.2.
  EXPECT_TRUE(copy->PredictHit(cx - 0.07f * 21 / std::sqrt(1.04f), cy - 0.014f * 21 / std::sqrt(1.04f), 0.3f, &ox, &oy,
                               &side));
  EXPECT_EQ(side, 4u);
  PathAvoidCell cells[6];
  EXPECT_GE(copy->CellsOnPath(cells, 6), 2u);
  EXPECT_EQ(copy->OnEvent(EV_HIT_BOOMERANG, 8), 0);
  EXPECT_FALSE(copy->IsStopped()) << "only the owner is shot down";
  EXPECT_EQ(missile->OnEvent(EV_HIT_BOOMERANG, 8), 0);
  EXPECT_TRUE(missile->IsStopped());
  // Both machines add to the same sound count, so a total of 1 also shows that the hit on the copy
  // made no explosion sound.
  EXPECT_EQ(Sounds(MissileNode::kSoundExplode), 1u);
  Step(a.game, id, 2);
  // SentBy returns all records since the missile was made, so the copy gets the early ones again
  // before those that show the stop. They must not disturb it or add a second explosion.
  for (const auto& r : a.session.SentBy(id)) b.Deliver(r);
  EXPECT_TRUE(copy->IsStopped());
  EXPECT_EQ(Sounds(MissileNode::kSoundExplode), 2u) << "once on the copy";
}

}  // namespace
