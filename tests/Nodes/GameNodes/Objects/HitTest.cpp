// What each projectile does to the players and walls it meets: the players' own reactions decide,
// and the projectile records the hit, plays its cues, ends, waits or flies on as its rules say.
#include <cmath>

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

// GoogleTest builds a new fixture for each test, so no projectile, cue count or player state
// carries over between tests. Some tests call HitObject or TouchObject directly to choose the side
// of the strike; others step the game and let the flight itself find the contact.
class Hits : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m.Make(0, true, false, OpenLevel());
    // The thrower stands far off, of team 0; the targets are of team 1.
    thrower = m.Player(0, 3, 25, true, 0);
  }
  // The cast is unchecked, so T has to be the class that the type constant creates. A failed spawn
  // stays null through the cast, which is why callers assert on the result before using it.
  template <class T>
  T* Throw(u32 type, f32 x, f32 y, bool right) {
    return static_cast<T*>(m.game->SpawnThrownObject(type, m.Throw(thrower->Id(), x, y, right, 0)));
  }
  Machine m;
  TestPlayer* thrower = nullptr;
};

TEST_F(Hits, BoomerangStunsACharacterButNeverTheSameOneTwiceInARow) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  TestPlayer* b = m.Player(2, 24, 20, false, 1);
  auto* boomerang = Throw<BoomerangNode>(kBoomerangNodeType, 19, 19.6f, true);
  ASSERT_NE(boomerang, nullptr);
  // The direct call leaves flight out of it: the side bits and the target's state decide the
  // outcome.
  boomerang->HitObject(a, projectile::kSideRight);
  EXPECT_EQ(a->GetState(), u32(PS_StunMove));
  EXPECT_EQ(boomerang->Record().m_OtherId, a->Id());
  EXPECT_TRUE(boomerang->Record().m_Flags & BoomerangNode::kHitSomeone);
  EXPECT_FALSE(boomerang->Record().m_Flags & BoomerangNode::kHitLeftward);
  EXPECT_EQ(Sounds(146), 1u);
  EXPECT_EQ(CountCues(Cue::Smack), 1u);
  // Ready again, the same character is passed over; another one is struck, from the other side.
  a->MakeReady();
  // MakeReady has ended the stun, so finding the idle state afterwards shows that this contact was
  // passed over, not that the first stun is still running. The record still names a as the last
  // one struck.
  boomerang->HitObject(a, projectile::kSideRight);
  EXPECT_EQ(a->GetState(), u32(PS_IdleStand));
  boomerang->HitObject(b, projectile::kSideLeft);
  EXPECT_EQ(b->GetState(), u32(PS_StunMove));
  EXPECT_EQ(boomerang->Record().m_OtherId, b->Id());
  EXPECT_TRUE(boomerang->Record().m_Flags & BoomerangNode::kHitLeftward);
  // The count runs over the whole test: one smack for a, one for b, and none for the contact that
  // was passed over.
  EXPECT_EQ(CountCues(Cue::Smack), 2u);
  EXPECT_FALSE(boomerang->Record().m_Flags & BoomerangNode::kFinished) << "a hit does not end the flight";
}

TEST_F(Hits, BoomerangFlyingIntoAPlayerStopsThereAndRebounds) {
  TestPlayer* a = m.Player(1, 21, 20, false, 1);
  auto* boomerang = Throw<BoomerangNode>(kBoomerangNodeType, 20, 19.6f, true);
  ASSERT_NE(boomerang, nullptr);
  u32 frames = 0;
  // The limit of 10 steps keeps a boomerang that misses from looping forever; the state check
  // after the loop then fails. The front starts at 20.3 and has 0.4 to cover to reach the player's
  // side at 20.7.
  while (frames < 10 && a->GetState() != PS_StunMove) {
    boomerang->Update(1.0f / 60);
    ++frames;
  }
  EXPECT_EQ(a->GetState(), u32(PS_StunMove));
  f32 x = 0, y = 0, vx = 0, vy = 0;
  boomerang->GetPosition(&x, &y);
  boomerang->GetVelocity(&vx, &vy);
  // The player's centre is at 21 and his side 0.3 before it, at 20.7. With the boomerang's own
  // half width of 0.3, its centre has to stop at 20.4.
  EXPECT_NEAR(x + 0.3f, 20.7f, 1e-3f) << "its front at the player's side";
  EXPECT_LT(vx, 0);
  EXPECT_TRUE(boomerang->IsDeflected()) << "no more steering";
}

TEST_F(Hits, FrisbeeClunksOnlyFromTheSide) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  auto* frisbee = Throw<FrisbeeNode>(kFrisbeeNodeType, 19, 19.5f, true);
  ASSERT_NE(frisbee, nullptr);
  // The sides are bits and can be combined. The sideways bit is enough for a clunk even with the
  // downward bit set, while the downward bit alone, tried next, is not.
  frisbee->HitObject(a, projectile::kSideDown | projectile::kSideRight);
  EXPECT_EQ(a->GetState(), u32(PS_Clunk)) << "a sideways strike with some fall in it";
  a->MakeReady();
  frisbee->HitObject(a, projectile::kSideDown);
  EXPECT_EQ(a->GetState(), u32(PS_IdleStand)) << "from above: no clunk";
  // One sound for two strikes: the one from above is silent as well as harmless.
  EXPECT_EQ(Sounds(159), 1u);
  EXPECT_EQ(frisbee->Record().m_OtherId, a->Id());
}

TEST_F(Hits, FireballBurnsAPlayerAndGoesOutOnAGuardingOne) {
  struct Case {
    const char* what;
    bool guarding;
    bool burns;
    i32 sound;
  };
  const Case cases[] = {{"standing", false, true, 157}, {"in the wall stance toward it", true, false, 156}};
  for (const Case& c : cases) {
    // Both cases share one fixture, so the cues of the first have to go before the second counts
    // its own.
    m_Cues.clear();
    TestPlayer* a = m.Player(1, 20, 20, false, 1);
    if (c.guarding) a->ForceState(PS_FanBlow);
    auto* fire = Throw<FireballNode>(kFireballNodeType, 18.5f, 20, true);
    ASSERT_NE(fire, nullptr);
    const u32 id = fire->NetId();
    ASSERT_TRUE(Step(m.game, id, 20));
    EXPECT_TRUE(fire->Record().m_Flags & FireballNode::kSpent) << c.what;
    EXPECT_TRUE(fire->Record().m_Flags & FireballNode::kImpact) << c.what;
    // The comparison with zero turns the masked flag into a bool that can be compared with the
    // expected one.
    EXPECT_EQ((fire->Record().m_Flags & FireballNode::kBurned) != 0, c.burns) << c.what;
    EXPECT_EQ(a->IsBurning(), c.burns) << c.what;
    EXPECT_EQ(Sounds(c.sound), 1u) << c.what;
    // The next case puts a new player in the same slot at the same spot, so this case's ball and
    // player have to be gone by then.
    delete fire;
    delete a;
  }
}

TEST_F(Hits, IceBallFreezesAndIsSpentEvenWhenTheFreezeFails) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  auto* ice = Throw<IceballNode>(kIceballNodeType, 19, 19.5f, true);
  ASSERT_NE(ice, nullptr);
  // The result is true here and also for the second ball, which freezes nobody, so it can't be
  // read as "frozen"; kFroze tells the two apart.
  EXPECT_TRUE(ice->HitObject(a, projectile::kSideRight));
  EXPECT_EQ(a->GetState(), u32(PS_IceBlock));
  EXPECT_TRUE(ice->Record().m_Flags & IceballNode::kFroze);
  EXPECT_EQ(ice->Record().m_OtherId, a->Id());
  // A second ball on the frozen player (its hit guard running) is spent without a freeze.
  auto* second = Throw<IceballNode>(kIceballNodeType, 19, 19.5f, true);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->HitObject(a, projectile::kSideRight));
  EXPECT_TRUE(second->Record().m_Flags & IceballNode::kSpent);
  EXPECT_FALSE(second->Record().m_Flags & IceballNode::kFroze);
  // Each ball plays the sound once, whether or not its freeze succeeds.
  EXPECT_EQ(Sounds(165), 2u);
}

TEST_F(Hits, GrenadeWaitsAgainstACharacterThatCannotBeHitAndExplodesOnOneThatCan) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  // The down bit is what makes the character impossible to hit; clearing it later is the only
  // change made before the grenade goes off.
  a->SetDownBit(true);
  auto* grenade = Throw<GrenadeNode>(kGrenadeNodeType, 19.46f, 19.9f, true);
  ASSERT_NE(grenade, nullptr);
  f32 x0 = 0, y0 = 0;
  grenade->GetPosition(&x0, &y0);
  ASSERT_TRUE(Step(m.game, grenade->NetId(), 5));
  f32 x = 0, y = 0;
  grenade->GetPosition(&x, &y);
  // The comparison is exact on purpose: after five steps even a slight drift or the start of a
  // fall would show.
  EXPECT_EQ(x, x0) << "held where it is";
  EXPECT_EQ(y, y0);
  EXPECT_FALSE(grenade->Record().m_Flags & GrenadeNode::kExploded);
  // Up again: the grenade explodes on him and the blast kills him.
  a->SetDownBit(false);
  ASSERT_TRUE(Step(m.game, grenade->NetId(), 1));
  EXPECT_TRUE(grenade->Record().m_Flags & GrenadeNode::kExploded);
  EXPECT_EQ(Sounds(164), 1u);
  // The bit was cleared just before the step, so being down now is the work of the blast and not
  // left over from the setup.
  EXPECT_TRUE(a->IsDown());
  EXPECT_EQ(a->GetKillCause(), u32(kKilledGrenade));
}

TEST_F(Hits, ForceBallHeldByAnUnaffectedPlayerAndBurstingOnOneThatIsNot) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  a->SetDownBit(true);
  auto* ball = Throw<ForceballNode>(kForceballNodeType, 19.4f, 19.8f, true);
  ASSERT_NE(ball, nullptr);
  ASSERT_TRUE(Step(m.game, ball->NetId(), 5));
  // Five steps against a player with the down bit set leave the ball unspent, so it can still
  // burst in the single step after the bit is cleared.
  EXPECT_FALSE(ball->Record().m_Flags & ForceballNode::kSpent);
  a->SetDownBit(false);
  ASSERT_TRUE(Step(m.game, ball->NetId(), 1));
  // Masking first and then comparing requires both flags to be set, while other flags in the
  // record may have any value.
  EXPECT_EQ(ball->Record().m_Flags & (ForceballNode::kSpent | ForceballNode::kBurstOwn),
            ForceballNode::kSpent | ForceballNode::kBurstOwn);
  EXPECT_EQ(a->GetState(), u32(PS_Slide)) << "pushed away by the field";
  EXPECT_EQ(Sounds(168), 1u);
}

TEST_F(Hits, DartStrikingTipFirstStunsAndBouncesBackWithTheMissClip) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  auto* dart = Throw<DartNode>(kDartNodeType, 19.5f, 19.4f, true);
  ASSERT_NE(dart, nullptr);
  ASSERT_TRUE(Step(m.game, dart->NetId(), 2));
  EXPECT_EQ(a->GetState(), u32(PS_Clunk));
  // kStruckLeft is in the mask but not in the expected value, so this also checks that a dart
  // flying right does not record a leftward strike.
  EXPECT_EQ(dart->Record().m_Flags & (DartNode::kStruck | DartNode::kDeflected | DartNode::kStruckLeft),
            DartNode::kStruck | DartNode::kDeflected);
  f32 vx = 0, vy = 0;
  dart->GetVelocity(&vx, &vy);
  // The dart arrives at 0.175 and leaves at -0.3 * 0.175 = -0.0525, the same factor it has against
  // a wall in WallsReboundEachClassByItsOwnFactor.
  EXPECT_NEAR(vx, -0.3f * 0.175f, 1e-4f) << "back at 0.3 of its speed";
  EXPECT_EQ(Sounds(149), 1u);
  EXPECT_EQ(Sounds(151), 1u);
}

TEST_F(Hits, AcidKillsThePlayerItDriftsThroughAndPopsUnderOneLandingOnIt) {
  TestPlayer* a = m.Player(1, 20, 20, false, 1);
  auto* bubble = Throw<AcidBubbleNode>(kAcidBubbleNodeType, 20, 20, true);
  ASSERT_NE(bubble, nullptr);
  // TouchObject returns whether the contact ends the bubble: false here, although the player dies,
  // and true below, where it pops.
  EXPECT_FALSE(bubble->TouchObject(a, projectile::kSideRight)) << "it floats on";
  EXPECT_TRUE(a->IsDown());
  EXPECT_EQ(a->GetKillCause(), u32(kKilledAcid));
  EXPECT_FALSE(bubble->Record().m_Flags & AcidBubbleNode::kPopped);
  // Rows grow downward, so y = 19 puts this player one cell above the bubble, coming down on it.
  TestPlayer* b = m.Player(2, 20, 19.0f, false, 1);
  EXPECT_TRUE(bubble->TouchObject(b, projectile::kSideUp));
  EXPECT_FALSE(b->IsDown());
  EXPECT_TRUE(bubble->Record().m_Flags & AcidBubbleNode::kPopped);
  EXPECT_EQ(Sounds(180), 1u);
}

TEST_F(Hits, DodgeballStunsAndPopsWhileMovingAndSparesTheThrowersTeam) {
  // Both within reach of the ball, which stuns only a foe of its thrower.
  TestPlayer* foe = m.Player(1, 20, 20, false, 1);
  // With players 0.3 to each side of their centre, the foe ends at 20.3 and the mate begins at
  // 20.9. The ball at 20.6 lies midway, 0.3 from both.
  TestPlayer* mate = m.Player(2, 21.2f, 20, false, 0);
  auto* ball = Throw<DodgeballNode>(kDodgeballNodeType, 20.6f, 19.5f, true);
  ASSERT_NE(ball, nullptr);
  // The teammate has to come first: striking the foe pops the ball, and a popped ball sparing him
  // would prove nothing about teams.
  ball->HitObject(mate, projectile::kSideRight);
  EXPECT_EQ(mate->GetState(), u32(PS_IdleStand));
  EXPECT_FALSE(ball->Record().m_Flags & DodgeballNode::kPopped);
  ball->HitObject(foe, projectile::kSideLeft);
  EXPECT_EQ(foe->GetState(), u32(PS_StunMove));
  EXPECT_EQ(ball->Record().m_Flags & (DodgeballNode::kPopped | DodgeballNode::kHitSomeone | DodgeballNode::kHitLeftward),
            DodgeballNode::kPopped | DodgeballNode::kHitSomeone | DodgeballNode::kHitLeftward);
  EXPECT_EQ(Sounds(154), 1u);
  // Sound 153 goes with the pop: the next test hears it from a ball that pops without striking
  // anyone.
  EXPECT_EQ(Sounds(153), 1u);
}

TEST_F(Hits, ANewDodgeballOfTheSameThrowerPopsTheOldOne) {
  auto* first = Throw<DodgeballNode>(kDodgeballNodeType, 10, 10, true);
  // This ball carries a thrower id other than that of the fixture's thrower, so it shows that the
  // pop is limited to one thrower's balls.
  auto* other = static_cast<DodgeballNode*>(m.game->SpawnThrownObject(kDodgeballNodeType, m.Throw(0x5500, 12, 10, true)));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  // No step runs between this throw and the checks, so the old ball pops during the spawn itself.
  auto* second = Throw<DodgeballNode>(kDodgeballNodeType, 14, 10, true);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->Record().m_Flags & DodgeballNode::kPopped);
  EXPECT_FALSE(other->Record().m_Flags & DodgeballNode::kPopped) << "another thrower's ball";
  EXPECT_FALSE(second->Record().m_Flags & DodgeballNode::kPopped);
  EXPECT_EQ(Sounds(153), 1u);
}

// The first wall each class meets: the rebound of its horizontal speed.
TEST_F(Hits, WallsReboundEachClassByItsOwnFactor) {
  struct Case {
    const char* what;
    u32 type;
    f32 factor;
  };
  const Case cases[] = {
      {"boomerang", kBoomerangNodeType, -0.8f}, {"frisbee", kFrisbeeNodeType, -0.5f},
      {"dodgeball", kDodgeballNodeType, -0.9f}, {"grenade", kGrenadeNodeType, -0.5f},
      {"force ball", kForceballNodeType, -0.5f}, {"ice ball", kIceballNodeType, -0.75f},
      {"dart", kDartNodeType, -0.3f},         {"paper airplane", kPaperAirplaneNodeType, -0.5f},
  };
  for (const Case& c : cases) {
    // Each class gets a room of its own, so nothing thrown in an earlier case can get in its way.
    Machine room;
    room.Make(0, true, false, Room(16, 16));
    TestPlayer* p = room.Player(0, 3, 14, true, 0);
    GameObjNode* object = room.game->SpawnThrownObject(c.type, room.Throw(p->Id(), 14.7f, 8.5f, true, 0));
    ASSERT_NE(object, nullptr) << c.what;
    f32 before = 0, after = 0;
    // The velocity is read before each update, so before ends as the last speed toward the wall
    // and after as the first one away from it. The result of the 20th update is never read: the
    // turn has to come within 19. Without a turn, after stays 0 and the comparison fails.
    for (u32 frame = 0; frame < 20; ++frame) {
      f32 vx = 0, vy = 0, x = 0, y = 0;
      projectile::ObjectPosition(object, &x, &y);
      // GetVelocity is called through the concrete class. The default branch casts to
      // PaperAirplaneNode, so a class added to the table needs its own case here or it would be
      // cast to the wrong type.
      switch (c.type) {
        case kBoomerangNodeType: static_cast<BoomerangNode*>(object)->GetVelocity(&vx, &vy); break;
        case kFrisbeeNodeType: static_cast<FrisbeeNode*>(object)->GetVelocity(&vx, &vy); break;
        case kDodgeballNodeType: static_cast<DodgeballNode*>(object)->GetVelocity(&vx, &vy); break;
        case kGrenadeNodeType: static_cast<GrenadeNode*>(object)->GetVelocity(&vx, &vy); break;
        case kForceballNodeType: static_cast<ForceballNode*>(object)->GetVelocity(&vx, &vy); break;
        case kIceballNodeType: static_cast<IceballNode*>(object)->GetVelocity(&vx, &vy); break;
        case kDartNodeType: static_cast<DartNode*>(object)->GetVelocity(&vx, &vy); break;
        default: static_cast<PaperAirplaneNode*>(object)->GetVelocity(&vx, &vy); break;
      }
      if (vx < 0) {
        after = vx;
        break;
      }
      before = vx;
      object->Update(1.0f / 60);
    }
    // Speeds the step changes besides the wall: the dodgeball's drag, the dart's landing and the
    // force ball's fall.
    f32 expected = before * c.factor;
    // Drag acts in the same step as the rebound: a ball arriving at speed 1 leaves at -0.9 *
    // 0.9985 = -0.89865. The changes to the dart and the force ball are not corrected and have to
    // fit in the tolerance of 2e-3.
    if (c.type == kDodgeballNodeType) expected *= 0.9985f;
    EXPECT_NEAR(after, expected, 2e-3f) << c.what;
  }
}

TEST_F(Hits, FireballGoesOutAgainstAWall) {
  Machine room;
  room.Make(0, true, false, Room(16, 16));
  // The room has no players, so only the wall can put the fire out.
  auto* fire = static_cast<FireballNode*>(room.game->SpawnThrownObject(kFireballNodeType, room.Throw(0x100, 14.7f, 8.5f, true)));
  ASSERT_NE(fire, nullptr);
  ASSERT_TRUE(Step(room.game, fire->NetId(), 2));
  EXPECT_EQ(fire->Record().m_Flags & (FireballNode::kSpent | FireballNode::kImpact), FireballNode::kSpent | FireballNode::kImpact);
  // This is the same sound a guarding player draws from the fireball; the one that burns its
  // target plays 157.
  EXPECT_EQ(Sounds(156), 1u);
}

}  // namespace
