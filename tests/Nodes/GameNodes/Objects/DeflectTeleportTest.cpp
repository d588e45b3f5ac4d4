// The rules every projectile shares: deflection by other weapons, the force ball's push, the
// computer players' look-ahead, and the teleporters' entry window and exits, on the owner and as a
// copy sees them.
#include <cmath>

#include "Nodes/GameNodes/Objects/Weapons/BoomerangNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DartNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FrisbeeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/GrenadeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;
using projectile::Cue;

// Rows grow downward, so a negative vy is upward, and each axis is handled by itself: with 8 | 1
// the speeds (-0.2, 0.2) both oppose their side bits and become (0.1, -0.1). The last two cases
// reach the caps: 0.45 * 1.25 = 0.5625 is cut to 0.5, and 0.28 * 1.25 = 0.35 is cut to 0.3.
TEST(Deflect, EachSideBitTurnsTheSpeedAgainstItBackAndSpeedsUpOneAlongIt) {
  struct Case {
    u32 side;
    f32 vx, vy, outX, outY;
  };
  const Case cases[] = {
      {8, -0.2f, 0, 0.1f, 0},         // against a leftward speed: back at half speed
      {8, 0.2f, 0, 0.25f, 0},         // along a rightward one: 1.25 times
      {4, 0.2f, 0.1f, -0.1f, 0.1f},   // the other axis is left alone
      {2, 0, -0.2f, 0, 0.1f},         // downward against an upward speed
      {1, 0, 0.2f, 0, -0.1f},         // upward against a falling speed
      {8 | 1, -0.2f, 0.2f, 0.1f, -0.1f},
      {8, 0.45f, 0, 0.5f, 0},         // capped at 0.5 across
      {2, 0, 0.28f, 0, 0.3f},         // and 0.3 up and down
  };
  for (const Case& c : cases) {
    f32 vx = c.vx, vy = c.vy;
    projectile::Deflect(c.side, &vx, &vy);
    EXPECT_FLOAT_EQ(vx, c.outX) << "side " << c.side << " vx " << c.vx;
    EXPECT_FLOAT_EQ(vy, c.outY) << "side " << c.side << " vy " << c.vy;
  }
}

// The strength falls with the squared distance d2 as (8 - d2) / 8, so it reaches zero at the
// square root of 8, about 2.83 cells. The offset 2.9 gives 8.41 and is refused, with the speed
// left as it was.
TEST(Families, ForcePushReachesTheSquareRootOfEightAndIsStrongestAtTheCentre) {
  f32 vx = 0, vy = 0;
  EXPECT_FALSE(projectile::ForcePushSpeeds(2.9f, 0, 0, 0, 0, 0.4f, &vx, &vy)) << "8.41 is out of reach";
  EXPECT_EQ(vx, 0);
  // Close to the centre: 0.4 per cell of offset, away from it.
  EXPECT_TRUE(projectile::ForcePushSpeeds(0.1f, -0.2f, 0, 0, 0.2f, 0.4f, &vx, &vy));
  // The 0.2 passed before the strength lifts the pushed point to y = -0.2, level with the field's
  // centre. Only the x offset of 0.1 is left, so d2 is 0.01 and vy stays 0.
  EXPECT_NEAR(vx, -0.1f * 0.4f * (8 - 0.01f) / 8, 1e-6f);
  EXPECT_NEAR(vy, 0, 1e-6f);
  // Cleared so that the push of the case before cannot show in the next result. That one has d2 =
  // 1 + 1 = 2, which gives 0.4 * 6 / 8 = 0.3 away from the centre, and the final true keeps it off
  // the y axis.
  vx = vy = 0;
  EXPECT_TRUE(projectile::ForcePushSpeeds(1, 1, 0, 0, 0, 0.4f, &vx, &vy, true));
  EXPECT_NEAR(vx, -1 * 0.4f * 6 / 8, 1e-6f);
  EXPECT_EQ(vy, 0) << "a push along x only";
}

// The cases sit just inside and just outside each edge. From x = 20 the window runs from 10.8 to
// 20.2, so 10.9 is in while 10.7 and 20.3 are out; the 0.2 behind the dart still counts.
TEST(Families, DartWindowReachesAheadByItsSpeed) {
  f32 ox = 0, oy = 0;
  u32 side = 0;
  // Toward smaller x at 0.1 with reach 1.5: strictly between x - 9.2 and x + 0.2.
  EXPECT_TRUE(projectile::PredictWindow(20, 10, -0.1f, 0.3f, 0.8f, false, 10.9f, 10.5f, 1.5f, &ox, &oy, &side));
  EXPECT_EQ(side, 4u);
  EXPECT_FALSE(projectile::PredictWindow(20, 10, -0.1f, 0.3f, 0.8f, false, 10.7f, 10.5f, 1.5f, &ox, &oy, &side));
  EXPECT_FALSE(projectile::PredictWindow(20, 10, -0.1f, 0.3f, 0.8f, false, 20.3f, 10.5f, 1.5f, &ox, &oy, &side));
  EXPECT_FALSE(projectile::PredictWindow(20, 10, -0.1f, 0.3f, 0.8f, false, 15, 10.9f, 1.5f, &ox, &oy, &side))
      << "below its band";
  // Moving toward larger x mirrors the window to 19.8 to 29.2: 29.1 is in, 19.7 is out, and the
  // reported side changes from 4 to 8.
  EXPECT_TRUE(projectile::PredictWindow(20, 10, 0.1f, 0.3f, 0.8f, true, 29.1f, 9.8f, 1.5f, &ox, &oy, &side));
  EXPECT_EQ(side, 8u);
  EXPECT_FALSE(projectile::PredictWindow(20, 10, 0.1f, 0.3f, 0.8f, true, 19.7f, 9.8f, 1.5f, &ox, &oy, &side));
}

// The machine stays unmade until a test calls Make, because the tests need different levels.
class Shared : public ProjectileTest {
 protected:
  Machine m;
};

TEST_F(Shared, ADeflectedBoomerangNoLongerTurnsBack) {
  m.Make(0, true, false, OpenLevel());
  auto* b = static_cast<BoomerangNode*>(m.game->SpawnThrownObject(kBoomerangNodeType, m.Throw(0x100, 10, 20, true)));
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(Step(m.game, b->NetId(), 60));
  EXPECT_EQ(b->OnEvent(EV_HIT_FRISBEE, projectile::kSideRight), 0);
  EXPECT_TRUE(b->IsDeflected());
  f32 vx = 0, vy = 0;
  b->GetVelocity(&vx, &vy);
  // Steering would change vx during these frames, so an equal vx rules it out. Gravity alone adds
  // 60 * 0.004 = 0.24 to vy.
  ASSERT_TRUE(Step(m.game, b->NetId(), 60));
  f32 vx2 = 0, vy2 = 0;
  b->GetVelocity(&vx2, &vy2);
  EXPECT_FLOAT_EQ(vx2, vx) << "no steering";
  EXPECT_NEAR(vy2, vy + 60 * 0.004f, 1e-4f) << "only gravity";
}

TEST_F(Shared, AWeaponArmsAFrisbeeOnceAndAnArmedOneDoesNotTeleport) {
  m.Make(0, true, false, OpenLevel());
  auto* f = static_cast<FrisbeeNode*>(m.game->SpawnThrownObject(kFrisbeeNodeType, m.Throw(0x100, 10, 20, true)));
  ASSERT_NE(f, nullptr);
  f->OnEvent(EV_HIT_DODGEBALL, projectile::kSideLeft);
  EXPECT_TRUE(f->Record().m_Flags & FrisbeeNode::kArmed);
  // The first hit has already turned the frisbee toward smaller x, so this one, from the same
  // side, pushes along its flight and vx must stay negative.
  f->OnEvent(EV_HIT_DART, projectile::kSideLeft);
  EXPECT_EQ(Sounds(161), 1u) << "no second alarm";
  f32 vx = 0, vy = 0;
  f->GetVelocity(&vx, &vy);
  EXPECT_LT(vx, 0) << "still deflected";
}

TEST_F(Shared, IceBallIsDeflectedOnEveryMachineSpentOrNot) {
  m.Make(0, true, false, OpenLevel());
  auto* ice = static_cast<IceballNode*>(m.game->SpawnThrownObject(kIceballNodeType, m.Throw(0x100, 10, 20, false)));
  ASSERT_NE(ice, nullptr);
  f32 vx = 0, vy = 0;
  ice->GetVelocity(&vx, &vy);
  ice->OnEvent(EV_HIT_BOOMERANG, projectile::kSideRight);
  f32 vx2 = 0, vy2 = 0;
  ice->GetVelocity(&vx2, &vy2);
  EXPECT_FLOAT_EQ(vx2, -0.5f * vx) << "a leftward ball back at half speed";
  // The same side bit now meets a ball flying rightward, so it takes the other branch of the rule.
  // Without the cap the speed ends at 0.5 * 1.25 = 0.625 of the thrown one.
  ice->OnEvent(EV_HIT_BOOMERANG, projectile::kSideRight);
  ice->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, std::fmin(1.25f * vx2, 0.5f)) << "now rightward: faster";
}

TEST_F(Shared, ForceBallBurstPushesProjectilesButNotOtherForceBalls) {
  m.Make(0, true, false, OpenLevel());
  auto* b = static_cast<BoomerangNode*>(m.game->SpawnThrownObject(kBoomerangNodeType, m.Throw(0x100, 10, 20, true)));
  auto* far = static_cast<DodgeballNode*>(m.game->SpawnThrownObject(kDodgeballNodeType, m.Throw(0x101, 14, 20, true)));
  auto* other = static_cast<ForceballNode*>(m.game->SpawnThrownObject(kForceballNodeType, m.Throw(0x102, 11, 20, true)));
  auto* burst = static_cast<ForceballNode*>(m.game->SpawnThrownObject(kForceballNodeType, m.Throw(0x103, 10.5f, 20.25f, true)));
  ASSERT_TRUE(b && far && other && burst);
  // Read before the burst, because the field adds its push to the speed an object already has.
  f32 bvx = 0, bvy = 0, fvx = 0, fvy = 0, ovx = 0, ovy = 0;
  b->GetVelocity(&bvx, &bvy);
  far->GetVelocity(&fvx, &fvy);
  other->GetVelocity(&ovx, &ovy);
  // The field's centre is 0.25 above the burst's feet: (10.5, 20); the boomerang's centre is 0.2
  // above its own: (10, 19.8).
  burst->ApplyField();
  f32 vx = 0, vy = 0;
  b->GetVelocity(&vx, &vy);
  // Traced: d2 = 0.25 + 0.04 = 0.29, so k = 7.71 * 0.125 * 0.4 = 0.3855. The boomerang gains about
  // -0.193 in vx and -0.077 in vy, left and up, away from the centre.
  const f32 dx = 0.5f, dy = 0.2f, k = (8 - (dx * dx + dy * dy)) * 0.125f * 0.4f;
  EXPECT_NEAR(vx, bvx - dx * k, 1e-5f);
  EXPECT_NEAR(vy, bvy - dy * k, 1e-5f);
  // Its x offset from the field's centre is 3.5, and 12.25 is already more than 8.
  far->GetVelocity(&vx, &vy);
  EXPECT_EQ(vx, fvx) << "4 cells away: out of reach";
  // This ball is only 0.5 from the centre along x, well within reach, so its unchanged speed comes
  // from its type and not from the distance.
  other->GetVelocity(&vx, &vy);
  EXPECT_EQ(vx, ovx) << "force balls are not pushed";
}

// Two teleporters: the frisbee flies into the side of the first (entered moving toward larger x)
// and leaves the second through its side facing larger x.
const char* kTeleportLevel =
    "mode story\n"
    "legend c 67\n"
    "legend b 69\n"
    "grid\n"
    "####################\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#............b.....#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#.........c........#\n"
    "#..................#\n"
    "####################\n";

// The entry teleporter is in row 8, so a throw from y = 9.0 arrives at 8.42 and enters, while one
// from 8.75 arrives at 8.17, too near the top of the face.
TEST_F(Shared, TeleportEntryWindowAndExitPlacement) {
  // Thrown from x = 8, the frisbee meets the teleporter's face on its 17th frame, 0.58 higher.
  struct Case {
    const char* what;
    f32 y;
    bool teleports;
  };
  const Case cases[] = {{"0.42 down its face", 9.0f, true}, {"0.17 down its face", 8.75f, false}};
  for (const Case& c : cases) {
    Machine level;
    level.Make(0, true, true, kTeleportLevel);
    // The cue list belongs to the fixture and outlives the level of one case. Without this the two
    // cues of the first case would break the second one's count of zero.
    m_Cues.clear();
    TestPlayer* thrower = level.Player(0, 17, 9, false, 0);
    auto* f = static_cast<FrisbeeNode*>(
        level.game->SpawnThrownObject(kFrisbeeNodeType, level.Throw(thrower->Id(), 8, c.y, true, 0)));
    ASSERT_NE(f, nullptr);
    // One frame at a time, with a check after each, so that f is not read below once the frisbee
    // is gone.
    for (u32 frame = 0; frame < 17; ++frame) ASSERT_TRUE(Step(level.game, f->NetId(), 1));
    f32 x = 0, y = 0, vx = 0, vy = 0;
    f->GetPosition(&x, &y);
    f->GetVelocity(&vx, &vy);
    EXPECT_EQ((f->Record().m_Flags & FrisbeeNode::kTeleported) != 0, c.teleports) << c.what;
    if (!c.teleports) {
      EXPECT_EQ(CountCues(Cue::Teleport), 0u) << c.what;
      EXPECT_TRUE(f->Record().m_Flags & FrisbeeNode::kArmed) << "an ordinary wall for it";
      continue;
    }
    // The exit teleporter is in column 13, row 4: its right face is at x = 14, the frisbee is set
    // 0.4 beyond it, and 4.5 is the middle of the row.
    EXPECT_FLOAT_EQ(x, 14.4f) << "beside the exit side";
    EXPECT_FLOAT_EQ(y, 4.5f);
    EXPECT_FLOAT_EQ(vx, 0.07f);
    EXPECT_LE(vy, 0.002f);
    EXPECT_GE(vy, -0.07f);
    EXPECT_EQ(CountCues(Cue::Teleport), 2u) << "at both ends";
    EXPECT_FALSE(f->Record().m_Flags & FrisbeeNode::kArmed) << "a teleport does not arm it";
    // The bit goes out with the next record and is cleared after it.
    m_Services.Set(g_NetSendFrame, u8(1));
    const size_t before = level.session.m_Sent.size();
    // Stops at the first step that sends something, so the last record sent is the one that must
    // carry the bit. The frisbee's own record has dropped it by then, so later records do not
    // announce the same teleport again.
    for (u32 frame = 0; frame < 3 && level.session.m_Sent.size() == before; ++frame)
      ASSERT_TRUE(Step(level.game, f->NetId(), 1));
    ASSERT_GT(level.session.m_Sent.size(), before);
    EXPECT_TRUE(ToRecord(level.session.m_Sent.back()).m_Flags & FrisbeeNode::kTeleported);
    EXPECT_FALSE(f->Record().m_Flags & FrisbeeNode::kTeleported);
    // Put back for the next pass of the loop, which shares these services.
    m_Services.Set(g_NetSendFrame, u8(0));
  }
}

TEST_F(Shared, ACopyToldOfATeleportStopsAndShowsBothEnds) {
  m.Make(1, false, true, kTeleportLevel);
  const u32 id = MakeNetObjectId(9, 0);
  GameObjNode* copy = m.Deliver(ToBytes(MakeRecord(kDodgeballNodeType, id, 9.9f, 8.5f, 0x100, 0, 1)));
  ASSERT_NE(copy, nullptr);
  auto* ball = static_cast<DodgeballNode*>(copy);
  // The same id brings this record to the existing copy, now with the teleport bit and the place
  // beside the exit.
  m.Deliver(ToBytes(MakeRecord(kDodgeballNodeType, id, 14.4f, 4.5f, 0x100, DodgeballNode::kTeleported, 2)));
  // Starting from 1 makes sure that the zeros below were written by GetVelocity.
  f32 vx = 1, vy = 1;
  ball->GetVelocity(&vx, &vy);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  EXPECT_EQ(CountCues(Cue::Teleport), 2u);
  // It does not glide between the two ends.
  f32 x0 = 0, y0 = 0;
  // Taken after the teleport record; two updates must then leave the copy exactly where it is.
  ball->GetPosition(&x0, &y0);
  ball->Update(1.0f / 60);
  ball->Update(1.0f / 60);
  f32 x = 0, y = 0;
  ball->GetPosition(&x, &y);
  EXPECT_EQ(x, x0);
  EXPECT_EQ(y, y0);
}

TEST_F(Shared, WaterSinksAFrisbeeWithoutABurst) {
  m.Make(0, true, false,
         "mode story\ngrid\n"
         "##############################\n"
         "#............................#\n"
         "#............................#\n"
         "#............................#\n"
         "#WWWWWWWWWWWWWWWWWWWWWWWWWWWW#\n"
         "##############################\n");
  TestPlayer* thrower = m.Player(0, 2, 4, true, 0);
  auto* f = static_cast<FrisbeeNode*>(m.game->SpawnThrownObject(kFrisbeeNodeType, m.Throw(thrower->Id(), 3, 3.8f, true)));
  ASSERT_NE(f, nullptr);
  u32 frames = 0;
  // The limit of 100 keeps a frisbee that never finishes from looping forever; the check of both
  // bits below then fails. Asking for kInWater too tells an end in water from any other end.
  while (frames < 100 && !(f->Record().m_Flags & FrisbeeNode::kDone)) {
    ASSERT_TRUE(Step(m.game, f->NetId(), 1));
    ++frames;
  }
  EXPECT_EQ(f->Record().m_Flags & (FrisbeeNode::kDone | FrisbeeNode::kInWater), FrisbeeNode::kDone | FrisbeeNode::kInWater);
  EXPECT_EQ(CountCues(Cue::WaterSplash), 1u);
  EXPECT_EQ(Sounds(160), 0u) << "no burst";
  // Never armed: the rest of its 200 frames.
  EXPECT_TRUE(Step(m.game, f->NetId(), 199));
  EXPECT_FALSE(Step(m.game, f->NetId(), 1));
}

}  // namespace
