// Wall huggers: the fall and the landing, the crawl over a step (up, along, down its far face), the
// trigger by characters with the thrower's first second spared, the fuse, the events that set it
// off, the blast, the tar, and the copies that explode on their own machines.
#include <cmath>

#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/WallHuggerNode.h"

namespace {
using namespace mechtest;

// Drops wall huggers into small rooms and checks their mode, position, sounds and effects as they
// fall, crawl, warn and explode. Most tests call Update on the node directly, which leaves it in
// place for inspection and for the test to delete. Where its end matters they go through Step with
// its id, because the node is removed there and the pointer must not be used afterwards. The
// surface modes come before kWarning and kExploding in value, so comparing with kWarning tells
// whether a hugger has been set off.
class WallHuggerTest : public MechanismTest {
 protected:
  WallHuggerNode* Drop(Machine& m, u32 thrower, f32 x, f32 y, bool right) {
    auto* h = dynamic_cast<WallHuggerNode*>(m.game->SpawnThrownObject(kWallHuggerNodeType, m.Throw(thrower, x, y, right)));
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed spawn is only
    // recorded here.
    EXPECT_NE(h, nullptr);
    return h;
  }
  // Steps until the mode changes (at most n frames): the new mode, or the old one.
  static u32 UntilModeChanges(WallHuggerNode* h, u32 n = 300) {
    const u32 mode = h->GetMode();
    for (u32 i = 0; i < n && h->GetMode() == mode; ++i) h->Update(1.0f / 60);
    return h->GetMode();
  }
};

TEST_F(WallHuggerTest, FallsThenCrawlsTowardItsFacing) {
  Machine m;
  m.Make(0, true, false, Room(30, 12));
  WallHuggerNode* h = Drop(m, mechanism::kNoId, 10.5f, 3.0f, false);
  // The speed gains 0.03 a frame and is held at 0.15 from the fourth frame on.
  const f32 falls[] = {0.06f, 0.09f, 0.12f, 0.15f, 0.15f, 0.15f};
  for (f32 vy : falls) {
    h->Update(1.0f / 60);
    f32 vx, v;
    h->GetVelocity(&vx, &v);
    EXPECT_NEAR(v, vy, 1e-5f);
  }
  // After those six frames about 7.3 cells remain to the floor at y = 11. At 0.15 a frame that is
  // some 49 frames, within the 60 allowed.
  for (int i = 0; i < 60 && h->IsFalling(); ++i) h->Update(1.0f / 60);
  ASSERT_FALSE(h->IsFalling());
  f32 x0, y0, x1, y1, vx, vy;
  h->GetPosition(&x0, &y0);
  EXPECT_NEAR(y0, 11.0f, 0.01f);
  for (int i = 0; i < 10; ++i) h->Update(1.0f / 60);
  h->GetPosition(&x1, &y1);
  h->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, -0.04f);
  // Ten frames at 0.04 to the left make 0.4; the tolerance is a little more than one frame's
  // travel.
  EXPECT_NEAR(x1 - x0, -0.4f, 0.05f);
  EXPECT_EQ(h->GetMode(), u32(WallHuggerNode::kFloor));
  EXPECT_EQ(h->Colour(), projectile::kNoPlayerColour) << "no thrower";
  // The drop sound belongs to a throw by a character; the test with a real thrower expects it
  // once.
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundDrop), 0u);
  delete h;
}

TEST_F(WallHuggerTest, CrawlsOverAStep) {
  Machine m;
  m.Make(0, true, false,
         "mode story\ngrid\n"
         "##############################\n"
         "#............................#\n"
         "#............................#\n"
         "#............................#\n"
         "#..............#.............#\n"
         "##############################\n");
  WallHuggerNode* h = Drop(m, mechanism::kNoId, 12.5f, 4.9f, true);
  // The starting mode is recorded first. Falling does not have a mode of its own, so the drop and
  // the first stretch of floor share one entry.
  std::vector<u32> modes = {h->GetMode()};
  // Waiting for a sixth mode lets the hugger crawl on beyond the step, so x is not read right at
  // the step's foot.
  for (int i = 0; i < 1200 && modes.size() < 6; ++i) {
    h->Update(1.0f / 60);
    if (h->GetMode() != modes.back()) modes.push_back(h->GetMode());
    if (h->GetMode() >= WallHuggerNode::kWarning) break;
  }
  // Up the step's left face, along its top, down its right face and on along the floor.
  const std::vector<u32> want = {0, 1, 0, 3, 0};
  ASSERT_GE(modes.size(), want.size());
  // Only the first five modes are compared, since what follows depends on how the loop ended. 0
  // stands for both the floor and the step's top, 1 for the climb and 3 for the descent.
  EXPECT_EQ(std::vector<u32>(modes.begin(), modes.begin() + 5), want);
  f32 x, y;
  h->GetPosition(&x, &y);
  EXPECT_GT(x, 16.0f);
  EXPECT_TRUE(h->IsFacingRight());
  delete h;
}

TEST_F(WallHuggerTest, SetOffByCharactersButNotByItsThrowerAtFirst) {
  Machine m;
  m.Make(0, true, false, Room(30, 12));
  TestPlayer* thrower = m.Player(0, 10.0f, 11.0f);
  WallHuggerNode* h = Drop(m, thrower->Id(), 10.5f, 10.9f, true);
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundDrop), 1u);
  EXPECT_EQ(h->ThrowerTeam(), 0);
  EXPECT_EQ(h->Colour(), m.game->GetTeamColor(0));
  // The thrower keeps next to it: spared for the first second.
  u32 frames = 0;
  while (h->GetMode() < WallHuggerNode::kWarning && frames < 120) {
    f32 x, y;
    h->GetPosition(&x, &y);
    // The hugger crawls on, so the thrower is moved with it before every update and stays half a
    // cell behind. Left standing, the thrower could be out of reach by the time the second is
    // over.
    thrower->Place(x - 0.5f, 11.0f);
    h->Update(1.0f / 60);
    ++frames;
  }
  // 60 frames are spared and the next one triggers; the tolerance of one covers rounding in the
  // summed time.
  EXPECT_NEAR(f32(frames), 61.0f, 1.0f);
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundInflate), 1u);
  f32 vx, vy;
  h->GetVelocity(&vx, &vy);
  EXPECT_EQ(vx, 0.0f);
  delete h;

  // Another character sets it off at once; one further than a cell away does not.
  TestPlayer* other = m.Player(1, 5.0f, 11.0f, true, 1);
  h = Drop(m, thrower->Id(), 20.5f, 10.9f, true);
  thrower->Place(3.0f, 11.0f);
  // After five frames the hugger is at about 20.7 at most, which leaves some 1.6 cells to this
  // character.
  other->Place(22.3f, 11.0f);
  for (int i = 0; i < 5; ++i) h->Update(1.0f / 60);
  EXPECT_LT(h->GetMode(), u32(WallHuggerNode::kWarning));
  f32 hx, hy;
  h->GetPosition(&hx, &hy);
  other->Place(hx + 0.7f + 0.3f, 11.0f);
  h->Update(1.0f / 60);
  // The hugger is only six frames old here, so the spared first second covers its thrower and
  // nobody else.
  EXPECT_GE(h->GetMode(), u32(WallHuggerNode::kWarning));
  delete h;
  delete other;
  delete thrower;
}

TEST_F(WallHuggerTest, WhatSetsItOffAndWhatItIgnores) {
  Machine m;
  m.Make(0, true, false, Room(30, 12));
  struct Case {
    int id;
    bool warns;
    int answer;
  };
  // Each event is checked for two separate things, the warning and the returned answer. Only the
  // two pickup events answer 1, and neither of them sets the hugger off.
  const Case cases[] = {{EV_TILE_50, true, 0},      {EV_MELEE_1, true, 0},       {EV_MELEE_4, false, 0},
                        {EV_HIT_DART, true, 0},     {EV_HIT_ACID, false, 0},     {EV_ROCK_CRUSH, true, 0},
                        {EV_KNOCK, true, 0},        {EV_BULLET_HIT, false, 0},   {EV_MISSILE_HIT, false, 0},
                        {EV_PICKUP_GEM, false, 1},  {EV_PICKUP_6, false, 1},     {EV_HORSE_CRUSH, true, 0}};
  for (const Case& c : cases) {
    WallHuggerNode* h = Drop(m, mechanism::kNoId, 10.5f, 10.9f, true);
    // From 10.9 it lands within these frames, so the events reach a crawling hugger. The room has
    // no characters, so nothing else can start the warning.
    for (int i = 0; i < 5; ++i) h->Update(1.0f / 60);
    EXPECT_EQ(h->OnEvent(c.id, 0), c.answer) << c.id;
    EXPECT_EQ(h->GetMode() >= WallHuggerNode::kWarning, c.warns) << c.id;
    delete h;
  }
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundInflate), 0u) << "an event's warning plays no sound here";
}

TEST_F(WallHuggerTest, ExplodesAfter14SecondsUnapproached) {
  Machine m;
  m.Make(0, true, false, Room(30, 12));
  WallHuggerNode* h = Drop(m, mechanism::kNoId, 4.5f, 10.9f, true);
  const u32 id = h->NetId();
  u32 frames = 0;
  // 14 s are 840 frames, or up to 33.6 cells of crawling, more than the room's width. The surface
  // mode may change on the way, so the loop waits for kWarning and not for just any change.
  while (h->GetMode() < WallHuggerNode::kWarning && frames < 2000) {
    h->Update(1.0f / 60);
    ++frames;
  }
  EXPECT_NEAR(f32(frames) / 60, 14.0f, 0.05f);
  ASSERT_TRUE(Step(m.game, id, 2));  // the warning is done, then the blast
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundExplode), 1u);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(h->GetBounds(&x0, &x1, &y0, &y1, true), 0u) << "nothing collides with the explosion";
  // The node is gone after this step, so there is no delete, and only the sound count is read
  // afterwards.
  EXPECT_FALSE(Step(m.game, id, 1)) << "gone once the explosion has played";
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundExplode), 1u);
}

TEST_F(WallHuggerTest, TheBlastReachesRobotsWithinTwoCells) {
  for (const f32 away : {1.5f, 2.5f}) {
    Machine m;
    m.Make(0, true, false, Room(30, 12));
    auto* robot = dynamic_cast<MissileRobotNode*>(m.game->SpawnLevelObject(kMissileRobotNodeType, 10, 10, 0));
    ASSERT_NE(robot, nullptr);
    robot->Update(1.0f / 60);
    // The robot's position is read after its first update, so the distance is measured from where
    // it really stands.
    f32 rx, ry;
    robot->GetPosition(&rx, &ry);
    WallHuggerNode* h = Drop(m, mechanism::kNoId, rx + away, ry - 0.1f, true);
    // Crawling right takes the hugger away from the robot by 0.12 at most, so 1.5 and 2.5 stay on
    // their own sides of the two-cell limit.
    for (int i = 0; i < 3; ++i) h->Update(1.0f / 60);
    h->OnEvent(EV_KNOCK, 0);
    const u32 id = h->NetId();
    // The three frames cover the warning, the blast and the hugger's removal, so h is not deleted
    // here.
    Step(m.game, id, 3);
    EXPECT_EQ(robot->GetMode() == MissileRobotNode::kStunned, away < 2.0f) << away;
    delete robot;
  }
}

TEST_F(WallHuggerTest, LeavesTarOnStickyGround) {
  std::string level = Room(30, 6);
  // The last wall-newline-wall sequence joins the bottom two rows. Three characters on is the
  // floor's second cell, so its 28 inner cells become sticky and both corners stay solid.
  level.replace(level.rfind("#\n#") + 3, 28, std::string(28, 'T'));
  Machine m;
  m.Make(0, true, false, level);
  WallHuggerNode* h = Drop(m, mechanism::kNoId, 10.5f, 4.9f, true);
  for (int i = 0; i < 120; ++i) h->Update(1.0f / 60);
  const u32 drops = Effects(mechanism::Effect::TarTrail);
  // Drops come at varying intervals, so two seconds of crawling are checked against a range.
  EXPECT_GE(drops, 5u);
  EXPECT_LE(drops, 11u);
  delete h;
}

TEST_F(WallHuggerTest, CopiesFollowAndExplodeOnTheirOwnMachine) {
  Machine a, b;
  a.Make(0, true, true, Room(30, 12));
  b.Make(1, false, true, Room(30, 12));
  g_NetSendFrame = 1;
  WallHuggerNode* h = Drop(a, mechanism::kNoId, 10.5f, 10.9f, true);
  const u32 id = h->NetId();
  size_t delivered = 0;
  auto deliver = [&]() {
    // The delivered count persists between calls, so each sent record reaches the other machine
    // once and in order.
    const auto sent = a.session.SentBy(id);
    for (; delivered < sent.size(); ++delivered) b.Deliver(sent[delivered]);
  };
  Step(a.game, id, 6);
  deliver();
  auto* copy = dynamic_cast<WallHuggerNode*>(b.game->FindObjectById(id));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  // The owner's records as they change (an explosion without animation is over in a frame, faster
  // than the send pace).
  u8 sequence = copy->Record().m_Header.m_Sequence;
  auto handOver = [&]() {
    WallHuggerRecord r = h->Record();
    // The number is raised before use, so each handed-over record is newer than the last one the
    // copy took and does not count as stale.
    r.m_Header.m_Sequence = ++sequence;
    b.Deliver(Bytes(r));
  };
  // Called directly, this plays the inflate sound, unlike a warning started by an event.
  h->StartWarning();
  handOver();
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundInflate), 2u) << "the owner's and the copy's";
  h->Update(1.0f / 60);
  handOver();
  EXPECT_GE(copy->GetMode(), u32(WallHuggerNode::kExploding));
  // Taken after the owner's blast. The owner is not updated again, so a further explosion sound
  // can only come from the copy.
  const u32 blasts = Sounds(WallHuggerNode::kSoundExplode);
  // The copy blasts once on its own machine, then lingers 20 frames.
  EXPECT_TRUE(Step(b.game, id, 20));
  EXPECT_EQ(Sounds(WallHuggerNode::kSoundExplode), blasts + 1);
  EXPECT_FALSE(Step(b.game, id, 2));
}

}  // namespace
