// The flights stepped frame by frame on small levels: the boomerang's timetable and catch, the force
// ball's range, the grenade's timing, the fire ball's and ice ball's lives, the paper airplane's
// glide along its drawn profile, the frisbee's arming and burst, the dodgeball's bounces, the acid
// bubble's drift and the dart's stick.
#include <cmath>

#include "Core/Math.h"
#include "Nodes/GameNodes/Objects/Weapons/AcidBubbleNode.h"
#include "Nodes/GameNodes/Objects/Weapons/BoomerangNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DartNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FireballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FrisbeeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/GrenadeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/PaperAirplaneNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;
using projectile::Cue;

// Throws objects into small levels, steps the game frame by frame and compares position, flags,
// sounds and effects with worked-out values. The tests spawn through SpawnThrownObject and pass
// the object's NetId to Step, which answers true while the object still exists and false once it
// is gone. A lifetime is therefore pinned by two calls: a true one covering every frame but the
// last, then a false one for a single frame. The node pointer must not be used after that false
// answer. y grows downward, so a rise is the starting y minus the current one.
class Trajectory : public ProjectileTest {
 protected:
  // Googletest builds a new fixture for each test, so no level or object carries over. Make has to
  // run before m.game is used.
  Machine m;
};

TEST_F(Trajectory, BoomerangTimetableOutAndBackToItsThrower) {
  m.Make(0, true, false, OpenLevel());
  const f32 x0 = 10, y0 = 20;
  // No player is created in this test, so nobody can catch the boomerang and the whole timetable
  // can be observed.
  auto* b = static_cast<BoomerangNode*>(m.game->SpawnThrownObject(kBoomerangNodeType, m.Throw(0xABCD00, x0, y0, true)));
  ASSERT_NE(b, nullptr);
  const u32 id = b->NetId();
  f32 x = 0, y = 0;
  ASSERT_TRUE(Step(m.game, id, 89));
  b->GetPosition(&x, &y);
  EXPECT_NEAR(x - x0, 6.45f, 0.01f) << "out after 89 calls";
  // Step counts are relative to the previous call, so the differences keep the running totals
  // readable: 89, then 32 more to 121, 58 more to 179 and one more to 180.
  ASSERT_TRUE(Step(m.game, id, 121 - 89));
  b->GetPosition(&x, &y);
  EXPECT_NEAR(y0 - y, 3.32f, 0.01f) << "risen about 3.3 cells after 121 calls";
  // It passes its starting column again on its 180th call, a little higher than it started.
  ASSERT_TRUE(Step(m.game, id, 179 - 121));
  b->GetPosition(&x, &y);
  EXPECT_GT(x, x0);
  ASSERT_TRUE(Step(m.game, id, 1));
  b->GetPosition(&x, &y);
  EXPECT_LE(x, x0);
  EXPECT_NEAR(y0 - y, 0.17f, 0.01f);
  EXPECT_EQ(Sounds(145), 1u) << "the throw sound";
}

TEST_F(Trajectory, BoomerangIsCaughtOnItsWayBackButNotInItsFirstEightCalls) {
  m.Make(0, true, false, OpenLevel());
  TestPlayer* thrower = m.Player(0, 10, 20);
  // The thrower's real id is passed here, and the start lies only 0.7 across and 0.3 up from the
  // thrower, so the two overlap at once.
  auto* b = static_cast<BoomerangNode*>(
      m.game->SpawnThrownObject(kBoomerangNodeType, m.Throw(thrower->Id(), 10.7f, 19.7f, true)));
  ASSERT_NE(b, nullptr);
  const u32 id = b->NetId();
  // Overlapping its thrower from the start, it flies on for the first eight calls.
  ASSERT_TRUE(Step(m.game, id, 8));
  EXPECT_FALSE(b->Record().m_Flags & BoomerangNode::kFinished);
  // Back at the thrower around its 180th call: caught, with the vacuum's sound, then gone 16 frames
  // later.
  u32 calls = 8;
  // The cap of 250 calls ends the loop if no catch ever happens; the bounds after it then fail
  // instead of the test hanging.
  while (calls < 250 && !(b->Record().m_Flags & BoomerangNode::kFinished)) {
    ASSERT_TRUE(Step(m.game, id, 1));
    ++calls;
  }
  EXPECT_GT(calls, 150u);
  EXPECT_LT(calls, 200u);
  // Both bits are compared together because kFinished alone would not show that the flight ended
  // in a catch.
  EXPECT_EQ(b->Record().m_Flags & (BoomerangNode::kFinished | BoomerangNode::kCaught),
            BoomerangNode::kFinished | BoomerangNode::kCaught);
  EXPECT_EQ(Sounds(projectile::kSoundVacuumSuck), 1u);
  // 15 frames still there and gone on the next one make the 16.
  EXPECT_TRUE(Step(m.game, id, 15));
  EXPECT_FALSE(Step(m.game, id, 1));
}

TEST_F(Trajectory, ForceBallThrownByHandBurstsAfter59StepsOfFlight) {
  m.Make(0, true, false, OpenLevel());
  auto* f = static_cast<ForceballNode*>(m.game->SpawnThrownObject(kForceballNodeType, m.Throw(0x100, 10, 20, true)));
  ASSERT_NE(f, nullptr);
  const u32 id = f->NetId();
  // 59 steps at 0.08 a step give the 4.72 cells checked below; the 60th step is the burst.
  ASSERT_TRUE(Step(m.game, id, 59));
  EXPECT_FALSE(f->Record().m_Flags & ForceballNode::kSpent);
  f32 x = 0, y = 0;
  f->GetPosition(&x, &y);
  EXPECT_NEAR(x - 10, 4.72f, 0.001f);
  EXPECT_NEAR(20 - y, 3.42f, 0.01f) << "about 3.4 cells higher";
  ASSERT_TRUE(Step(m.game, id, 1));
  EXPECT_EQ(f->Record().m_Flags & (ForceballNode::kSpent | ForceballNode::kBurstOwn),
            ForceballNode::kSpent | ForceballNode::kBurstOwn);
  EXPECT_EQ(Sounds(168), 1u);
  f32 x2 = 0, y2 = 0;
  f->GetPosition(&x2, &y2);
  // Exact equality is intended: the x read after step 59 must be left untouched, while one more
  // step of flight would have added 0.08.
  EXPECT_EQ(x2, x) << "the burst frame does not move";
  // Without art the burst has played at once: 40 frames later it is gone.
  EXPECT_TRUE(Step(m.game, id, 39));
  EXPECT_FALSE(Step(m.game, id, 1));
}

TEST_F(Trajectory, DroppedForceBallFallsAndSlows) {
  m.Make(0, true, false, OpenLevel());
  GameNode::ThrowArgs a = m.Throw(0x100, 10, 5, false);
  // The dropped flag selects a different motion from the hand throw: sideways speed decays and
  // downward speed grows.
  a.dropped = true;
  auto* f = static_cast<ForceballNode*>(m.game->SpawnThrownObject(kForceballNodeType, a));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(Step(m.game, f->NetId(), 10));
  f32 vx = 0, vy = 0;
  f->GetVelocity(&vx, &vy);
  // Facing left makes the speed negative. It keeps 98 percent each frame, so after ten frames it
  // is about -0.08 * 0.817 = -0.065.
  EXPECT_NEAR(vx, -0.08f * std::pow(0.98f, 10.0f), 1e-5f);
  // Falling starts at 0.04 and gains 0.004 a frame, which makes 0.08 after ten frames.
  EXPECT_NEAR(vy, 0.04f + 10 * 0.004f, 1e-5f);
}

TEST_F(Trajectory, GrenadeInOpenSpaceExplodesOnIts220thFrame) {
  m.Make(0, true, false, OpenLevel());
  auto* g = static_cast<GrenadeNode*>(m.game->SpawnThrownObject(kGrenadeNodeType, m.Throw(0x100, 5, 3, true)));
  ASSERT_NE(g, nullptr);
  const u32 id = g->NetId();
  // Stopping one frame short and then stepping once pins the explosion to exactly frame 220, not
  // merely to some frame before it.
  ASSERT_TRUE(Step(m.game, id, 219));
  EXPECT_FALSE(g->Record().m_Flags & GrenadeNode::kExploded);
  ASSERT_TRUE(Step(m.game, id, 1));
  EXPECT_TRUE(g->Record().m_Flags & GrenadeNode::kExploded);
  EXPECT_EQ(Sounds(164), 1u);
  // Lowered to 80 and counted down.
  EXPECT_TRUE(Step(m.game, id, 79));
  EXPECT_FALSE(Step(m.game, id, 1));
}

TEST_F(Trajectory, GrenadeComesToRestOnAFloorAndExplodesThere) {
  // The room is 8 rows high, so its floor is row 7 and an object at rest has y = 7.
  m.Make(0, true, false, Room(20, 8));
  auto* g = static_cast<GrenadeNode*>(m.game->SpawnThrownObject(kGrenadeNodeType, m.Throw(0x100, 5, 5, true)));
  ASSERT_NE(g, nullptr);
  u32 frames = 0;
  // The cap equals the open-space fuse of 220 frames. Ending below 219 therefore shows that coming
  // to rest set the grenade off, not the fuse.
  while (frames < 220 && !(g->Record().m_Flags & GrenadeNode::kExploded)) {
    ASSERT_TRUE(Step(m.game, g->NetId(), 1));
    ++frames;
  }
  EXPECT_LT(frames, 219u) << "at rest long before its time";
  f32 x = 0, y = 0;
  g->GetPosition(&x, &y);
  EXPECT_NEAR(y, 7.0f, 0.01f) << "on the floor";
  EXPECT_GE(Sounds(163), 1u) << "bounces";
}

TEST_F(Trajectory, FireballFliesFiftyNineStepsAndFizzles) {
  m.Make(0, true, false, OpenLevel());
  auto* f = static_cast<FireballNode*>(m.game->SpawnThrownObject(kFireballNodeType, m.Throw(0x100, 10, 20, false)));
  ASSERT_NE(f, nullptr);
  const u32 id = f->NetId();
  ASSERT_TRUE(Step(m.game, id, 59));
  f32 x = 0, y = 0;
  f->GetPosition(&x, &y);
  // Thrown to the left, it covers 0.12 a step: 59 * 0.12 = 7.08.
  EXPECT_NEAR(10 - x, 7.08f, 0.001f);
  EXPECT_EQ(y, 20.0f) << "never rises or falls";
  EXPECT_EQ(Sounds(156), 0u);
  ASSERT_TRUE(Step(m.game, id, 1));
  EXPECT_TRUE(f->Record().m_Flags & FireballNode::kSpent);
  EXPECT_EQ(Sounds(156), 1u);
  // A flame at most every third frame, at least every fifth.
  const u32 flames = CountCues(Cue::FireTrail);
  // The gaps between flames vary, so only bounds can be checked. Integer division gives at least
  // 59 / 5 = 11 and at most 60 / 3 + 1 = 21, the extra one allowing for a flame at the very start.
  EXPECT_GE(flames, 59u / 5);
  EXPECT_LE(flames, 60u / 3 + 1);
}

// While the game is frozen the ball hangs where it is and its flame trail goes on at its pace.
TEST_F(Trajectory, AFrozenGameKeepsTheFireballsTrailButNotItsFlight) {
  m.Make(0, true, false, OpenLevel());
  auto* f = static_cast<FireballNode*>(m.game->SpawnThrownObject(kFireballNodeType, m.Throw(0x100, 10, 20, false)));
  ASSERT_NE(f, nullptr);
  const u32 id = f->NetId();
  ASSERT_TRUE(Step(m.game, id, 5));
  f32 x0 = 0, y0 = 0;
  f->GetPosition(&x0, &y0);
  // Flames from the five moving frames are subtracted later, so that only those lit during the
  // freeze are counted.
  const u32 before = CountCues(Cue::FireTrail);
  m_Services.Set(g_GameFrozen, u8(1));
  // 5 + 60 frames is more than the 60-step life, so the clear kSpent flag below shows that the
  // life stands still along with the movement.
  ASSERT_TRUE(Step(m.game, id, 60));
  m_Services.Set(g_GameFrozen, u8(0));
  f32 x = 0, y = 0;
  f->GetPosition(&x, &y);
  EXPECT_EQ(x, x0);
  EXPECT_FALSE(f->Record().m_Flags & FireballNode::kSpent);
  const u32 flames = CountCues(Cue::FireTrail) - before;
  EXPECT_GE(flames, 60u / 5);
  EXPECT_LE(flames, 60u / 3 + 1);
}

TEST_F(Trajectory, IceBallCrumblesAfter100FramesAndGoes60Later) {
  m.Make(0, true, false, OpenLevel());
  auto* ice = static_cast<IceballNode*>(m.game->SpawnThrownObject(kIceballNodeType, m.Throw(0x100, 10, 10, true)));
  ASSERT_NE(ice, nullptr);
  f32 vx = 0, vy = 0;
  ice->GetVelocity(&vx, &vy);
  // The starting speed is checked as a range, not as one value: 0.04 to 0.12 sideways and 0.09 to
  // 0.15 upward.
  EXPECT_GE(vx, 0.04f);
  EXPECT_LE(vx, 0.12f);
  EXPECT_GE(vy, -0.15f);
  EXPECT_LE(vy, -0.09f);
  const u32 id = ice->NetId();
  // The frames add up as 100 intact, 1 in which it crumbles, 58 more still present and 1 in which
  // it goes: 160.
  ASSERT_TRUE(Step(m.game, id, 100));
  EXPECT_FALSE(ice->Record().m_Flags & IceballNode::kSpent);
  ASSERT_TRUE(Step(m.game, id, 1));
  EXPECT_TRUE(ice->Record().m_Flags & IceballNode::kSpent);
  EXPECT_EQ(Sounds(165), 1u);
  EXPECT_TRUE(Step(m.game, id, 58));
  EXPECT_FALSE(Step(m.game, id, 1)) << "160 frames after the throw";
}

TEST_F(Trajectory, PaperAirplaneGlidesAlongItsOwnDrawnProfile) {
  // The seed must match the one given to draws below. The comparison also relies on the plane's
  // draws being the first the game takes from its generator.
  m.Make(0, true, false, OpenLevel(), 777);
  // The profile's draws, in order: the slope, then one jitter per point from the fourth on.
  MersenneTwister draws;
  draws.Seed(777);
  const f32 base[16] = {0, 0, -0.5f, -0.9f, -1.1f, -0.8f, -0.6f, -0.2f, 0.05f, 0.1f, 0, -0.1f, 0.2f, 0.4f, 0.2f, 0.5f};
  const f32 slope = draws.RandomFloat(-0.5f, 0.5f);
  f32 profile[16];
  // Points 0 to 2 stay fixed, and the slope's share grows with the index. With a slope of 0.2,
  // point 5 is -0.8 + 3 * 0.2 = -0.2 plus its jitter. Each point draws exactly once, so a changed
  // order or an added draw in the node shifts all later points.
  for (u32 i = 0; i < 16; ++i) profile[i] = base[i] + (i > 2 ? draws.RandomFloat(-0.5f, 0.5f) + f32(i - 2) * slope : 0);

  GameNode::ThrowArgs a = m.Throw(0x100, 5, 15, true, 1);
  auto* p = static_cast<PaperAirplaneNode*>(m.game->SpawnThrownObject(kPaperAirplaneNodeType, a));
  ASSERT_NE(p, nullptr);
  for (u32 i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(p->ProfilePoint(i), profile[i]) << "point " << i;
  // The whole part of t picks the segment and the fraction is the place within it. One point
  // before and two after are read, so t must stay from 1 to below 14; the loop below reaches about
  // 9 at frame 300.
  const auto curve = [&](f32 t) {
    const u32 i = u32(t);
    return CatmullRom(profile[i - 1], profile[i], profile[i + 1], profile[i + 2], t - f32(i));
  };
  // Each frame's height change follows the curve, so the height is the curve's rise since t = 1;
  // the plane moves 0.07 a frame, whatever dt.
  for (u32 frame = 1; frame <= 300; ++frame) {
    ASSERT_TRUE(Step(m.game, p->NetId(), 1));
    f32 x = 0, y = 0;
    p->GetPosition(&x, &y);
    // The curve parameter advances 1.6 a second at 60 frames a second. Frame 150 gives t = 1 + 1.6
    // * 2.5 = 5, which is point 5 of the profile.
    const f32 t = 1.0f + 1.6f * f32(frame) / 60.0f;
    if (frame % 50 == 0) {
      EXPECT_NEAR(x, 5 + 0.07f * f32(frame), 1e-3f) << frame;
      // Summed frame changes drift slightly from the closed form, hence the tolerance. A negative
      // curve value means the plane is above its starting height.
      EXPECT_NEAR(y, 15 + curve(t) - curve(1.0f), 2e-3f) << frame;
    }
  }
  // A second plane thrown the same way draws its own slope and jitter.
  auto* q = static_cast<PaperAirplaneNode*>(m.game->SpawnThrownObject(kPaperAirplaneNodeType, a));
  ASSERT_NE(q, nullptr);
  bool differs = false;
  // The comparison starts at point 3 because the first three points are the same for every plane.
  for (u32 i = 3; i < 16; ++i) differs = differs || q->ProfilePoint(i) != p->ProfilePoint(i);
  EXPECT_TRUE(differs);
}

TEST_F(Trajectory, PaperAirplaneTurnsAroundOnceAtAWallAndDives) {
  m.Make(0, true, false, Room(12, 30));
  auto* p = static_cast<PaperAirplaneNode*>(
      m.game->SpawnThrownObject(kPaperAirplaneNodeType, m.Throw(0x100, 8, 15, true)));
  ASSERT_NE(p, nullptr);
  u32 frames = 0;
  // The wall is column 11, about 3 cells ahead. At 0.07 a frame that takes some 43 frames at most,
  // well within the cap.
  while (frames < 100 && !(p->Record().m_Flags & PaperAirplaneNode::kCrumpled)) {
    ASSERT_TRUE(Step(m.game, p->NetId(), 1));
    ++frames;
  }
  EXPECT_TRUE(p->Record().m_Flags & PaperAirplaneNode::kCrumpled);
  EXPECT_FALSE(p->Record().m_Flags & PaperAirplaneNode::kFacingRight) << "turned around";
  EXPECT_EQ(Sounds(173), 1u);
  f32 vx = 0, vy = 0;
  p->GetVelocity(&vx, &vy);
  // Half of the 0.07 glide speed, with the sign reversed by the turn.
  EXPECT_NEAR(vx, -0.035f, 1e-4f) << "back at half speed";
  // Then it dives (0.0025 a frame up to 0.12) and lands.
  while (frames < 600 && !(p->Record().m_Flags & PaperAirplaneNode::kLanded)) {
    ASSERT_TRUE(Step(m.game, p->NetId(), 1));
    ++frames;
  }
  f32 x = 0, y = 0;
  p->GetPosition(&x, &y);
  EXPECT_TRUE(p->Record().m_Flags & PaperAirplaneNode::kLanded);
  EXPECT_NEAR(y, 29.0f, 0.01f);
  EXPECT_EQ(Sounds(173), 1u) << "crumpled once";
}

TEST_F(Trajectory, FrisbeeArmsOnTheFloorAndBurstsOn121stFrame) {
  m.Make(0, true, false, Room(30, 8));
  // The floor is at y = 7, so a throw from 6.8 touches down almost immediately.
  auto* f = static_cast<FrisbeeNode*>(m.game->SpawnThrownObject(kFrisbeeNodeType, m.Throw(0x100, 4, 6.8f, true)));
  ASSERT_NE(f, nullptr);
  const u32 id = f->NetId();
  u32 frames = 0;
  while (frames < 100 && !(f->Record().m_Flags & FrisbeeNode::kArmed)) {
    ASSERT_TRUE(Step(m.game, id, 1));
    ++frames;
  }
  ASSERT_TRUE(f->Record().m_Flags & FrisbeeNode::kArmed);
  EXPECT_EQ(Sounds(159), 1u);
  EXPECT_EQ(Sounds(161), 1u);
  // The count starts after the arming frame: 120 armed frames without a burst, then the burst on
  // the next.
  ASSERT_TRUE(Step(m.game, id, 120));
  EXPECT_FALSE(f->Record().m_Flags & FrisbeeNode::kDone);
  ASSERT_TRUE(Step(m.game, id, 1));
  EXPECT_TRUE(f->Record().m_Flags & FrisbeeNode::kDone);
  EXPECT_FALSE(f->Record().m_Flags & FrisbeeNode::kArmed) << "the burst clears the arming";
  EXPECT_EQ(Sounds(160), 1u);
  EXPECT_TRUE(Step(m.game, id, 78));
  EXPECT_FALSE(Step(m.game, id, 1)) << "79 frames after the burst";
}

TEST_F(Trajectory, DodgeballBouncesUntilItsSixteenthBounceOrStillness) {
  m.Make(0, true, false, Room(40, 30));
  auto* d = static_cast<DodgeballNode*>(m.game->SpawnThrownObject(kDodgeballNodeType, m.Throw(0x100, 3, 10, true)));
  ASSERT_NE(d, nullptr);
  u32 frames = 0;
  while (frames < 2000 && !(d->Record().m_Flags & DodgeballNode::kPopped)) {
    ASSERT_TRUE(Step(m.game, d->NetId(), 1));
    ++frames;
  }
  ASSERT_TRUE(d->Record().m_Flags & DodgeballNode::kPopped);
  // It pops on a contact: with sixteen bounces behind it at the latest.
  EXPECT_LE(d->Bounces(), DodgeballNode::kMaxBounces);
  // The contact that pops the ball plays sound 153 instead of the bounce sound, so the bounce
  // sounds match the counter exactly.
  EXPECT_EQ(Sounds(152), d->Bounces());
  EXPECT_EQ(Sounds(153), 1u);
  EXPECT_EQ(d->Counter(), DodgeballNode::kPopCounter);
  // The pop counter is checked first, then the 40 frames the popped ball stays: 39 present, gone
  // on the next.
  EXPECT_TRUE(Step(m.game, d->NetId(), 39));
  EXPECT_FALSE(Step(m.game, d->NetId(), 1));
}

TEST_F(Trajectory, AcidBubbleDriftsUpwardForFiveSecondsAndEachWallSlowsItsDrift) {
  // Only columns 1 to 4 are open, which makes the bubble meet a side wall within its five seconds.
  m.Make(0, true, false, Room(6, 30));
  auto* a = static_cast<AcidBubbleNode*>(m.game->SpawnThrownObject(kAcidBubbleNodeType, m.Throw(0x100, 3, 28, true)));
  ASSERT_NE(a, nullptr);
  u32 frames = 0;
  f32 lastScale = 1;
  // 299 frames at 60 a second stop just short of the 5 s limit, so the bubble must still be whole
  // after the loop.
  while (frames < 299) {
    ASSERT_TRUE(Step(m.game, a->NetId(), 1));
    ++frames;
    f32 dvx = 0, dvy = 0;
    a->GetDrift(&dvx, &dvy);
    EXPECT_LT(dvy, 0) << "the drift is upward";
    // The sideways limit is divided by the scale: 0.055 before the first wall, 0.0275 after one,
    // about 0.018 after two. The small addend absorbs rounding.
    EXPECT_LE(std::fabs(dvx), 0.055f / a->DriftScale() + 1e-6f);
    if (a->DriftScale() != lastScale) {
      // The scale may rise by one at a time only, so a single contact must not count twice.
      EXPECT_EQ(a->DriftScale(), lastScale + 1);
      EXPECT_EQ(dvx > 0, a->IsFacingRight()) << "the drift turns back with the bubble";
      lastScale = a->DriftScale();
    }
  }
  EXPECT_GE(lastScale, 2.0f) << "a narrow room: it met a wall";
  f32 x = 0, y = 0;
  a->GetPosition(&x, &y);
  EXPECT_LT(y, 28.0f);
  EXPECT_FALSE(a->Record().m_Flags & AcidBubbleNode::kPopped);
  // Two frames are taken, to 301, so that rounding in the summed time cannot leave it just below 5
  // s.
  ASSERT_TRUE(Step(m.game, a->NetId(), 2));
  EXPECT_TRUE(a->Record().m_Flags & AcidBubbleNode::kPopped) << "past 5 s";
  EXPECT_EQ(Sounds(180), 1u);
  // Without art the pop has played at once; 0.3 s later the bubble is gone.
  EXPECT_TRUE(Step(m.game, a->NetId(), 16));
  // 0.3 s is 18 frames: still there after 16, gone by 19, with room for rounding on both sides.
  EXPECT_FALSE(Step(m.game, a->NetId(), 3));
}

TEST_F(Trajectory, DartSticksTipFirstAwayFromTheRowEdgesAndFallsOutAfterTwelveSeconds) {
  struct Case {
    const char* what;
    f32 y;
    bool sticks;
  };
  // Thrown 0.4 before the wall, it meets it on its third step, about 0.1 higher than it started.
  const Case cases[] = {{"half way up its row", 5.6f, true}, {"close to the row's top", 5.15f, false}};
  for (const Case& c : cases) {
    Machine room;
    room.Make(0, true, false, Room(12, 10));
    // The cue list belongs to the fixture, not to the room, so the first case's sound would
    // otherwise be counted again in the second.
    m_Cues.clear();
    auto* d = static_cast<DartNode*>(room.game->SpawnThrownObject(kDartNodeType, room.Throw(0x100, 10.6f, c.y, true)));
    ASSERT_NE(d, nullptr);
    const u32 id = d->NetId();
    u32 frames = 0;
    while (frames < 30 && !(d->Record().m_Flags & (DartNode::kStuck | DartNode::kFellOff))) {
      ASSERT_TRUE(Step(room.game, id, 1)) << c.what;
      ++frames;
    }
    EXPECT_EQ((d->Record().m_Flags & DartNode::kStuck) != 0, c.sticks) << c.what;
    EXPECT_EQ((d->Record().m_Flags & DartNode::kFellOff) != 0, !c.sticks) << c.what;
    EXPECT_EQ(Sounds(149), 1u) << c.what;
    // A dart that did not stick has already fallen off, so the twelve-second wait does not apply
    // to it.
    if (!c.sticks) continue;
    f32 x = 0, y = 0;
    d->GetPosition(&x, &y);
    EXPECT_NEAR(x, 11.0f, 0.02f) << "its tip at the wall";
    // 12 s in the wall, then out backward.
    ASSERT_TRUE(Step(room.game, id, 12 * 60));
    EXPECT_TRUE(d->Record().m_Flags & DartNode::kStuck);
    ASSERT_TRUE(Step(room.game, id, 1));
    EXPECT_TRUE(d->Record().m_Flags & DartNode::kFellOff);
    f32 vx = 0, vy = 0;
    d->GetVelocity(&vx, &vy);
    // It was thrown to the right, so a negative speed means it leaves the wall backward.
    EXPECT_LT(vx, 0);
  }
}

}  // namespace
