// The hit reactions by cause and state: fire, frisbees and darts, blasts, force balls, ice, dodgeballs,
// acid, slide attacks, being landed on and being launched. Each answer is the one the caller acts on;
// only the local player changes.
#include <vector>

#include "PlayerFixture.h"

namespace {
using namespace playertest;

// One player standing in a 20 by 10 room serves the single-player cases. Rows run one after
// another on the same player, so a test calls Ready before each row and only then sets what the
// row asks for.
class PlayerHits : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    Room(20, 10);
    p = Player(0);
  }
  // Ready, standing at (10, 8) facing as asked, holding nothing.
  void Ready(bool right = true) {
    // y grows downward: with the feet at 8 the waist is at 7.5, the height at which the hits below
    // are aimed unless a row tests the height itself.
    p->MakeReady();
    p->Place(10, 8);
    p->Face(right);
    p->SetHold(0);
    p->m_AirTime = 0;
    p->m_VelX = p->m_VelY = 0;
    // A burning player takes no second fire, so a burn left by an earlier row would turn the next
    // expected catch into a refusal.
    p->SetStatusEffect(0, 0);
    p->m_StunTimer = 0;
    p->SetWeaponNibble(0);
    // The force ball table sets this flag in one row; left on, it would cut the push of the
    // following rows from 1.1 to 0.25.
    p->m_StateMsg.m_Air &= u8(~psm::kFlung);
    p->m_StateMsg.m_Finish &= u8(~psm::kPushed);
  }
  TestPlayer* p = nullptr;
};

// These tests set the animation frame, which decides the outcome in some attack states. There is
// no SetUp here, so each test builds its own room and players.
class PlayerPuppetHits : public PuppetWorld {};

}  // namespace

// Answer 0 leaves the player as it was and 1 is a hit. Answer 2 comes from the wall stance facing
// the source with weapon 7; with another weapon the same stance still shields but answers 0.
TEST_F(PlayerHits, FrisbeesAndDartsByStanceAndHeight) {
  struct Case {
    const char* what;
    // A hold of 1 covers the left side and 2 the right, whichever way the player faces. Carrying
    // and punching cover the side faced instead.
    u32 state, hold, weapon, air;
    bool right, fromRight;
    f32 y;
    u32 answer, after;
  };
  const Case cases[] = {
      {"standing, hit from the left", PS_IdleStand, 0, 0, 0, true, false, 7.5f, 1, PS_Clunk},
      {"in the air", PS_Jump, 0, 0, 1, true, false, 7.5f, 1, PS_KnockedOut},
      {"exactly at the reference height", PS_IdleStand, 0, 0, 0, true, false, 7.7f, 0, PS_IdleStand},
      {"a block held on the left side", PS_IdleStand, 1, 0, 0, true, false, 7.5f, 0, PS_IdleStand},
      {"a block held on the right side", PS_IdleStand, 2, 0, 0, true, false, 7.5f, 1, PS_Clunk},
      {"carrying, facing the source", PS_Carry, 0, 0, 0, false, false, 7.5f, 0, PS_Carry},
      {"wall stance with the fan", PS_FanBlow, 0, 7, 0, true, true, 7.5f, 2, PS_FanBlow},
      {"wall stance without it", PS_FanBlow, 0, 3, 0, true, true, 7.5f, 0, PS_FanBlow},
      {"wall stance, hit from behind", PS_FanBlow, 0, 7, 0, true, false, 7.5f, 1, PS_Clunk},
      {"punching toward it", PS_Karate, 0, 0, 0, false, false, 7.5f, 0, PS_Karate},
      {"punching away from it", PS_Karate, 0, 0, 0, true, false, 7.5f, 1, PS_Clunk},
  };
  for (const Case& c : cases) {
    Ready(c.right);
    p->ForceState(c.state);
    p->SetHold(c.hold);
    p->SetWeaponNibble(c.weapon);
    p->m_AirTime = c.air;
    // The last argument is the side the projectile comes from, 1 for the right. In the first row
    // the player faces right and is hit from the left, so it must end facing left.
    EXPECT_EQ(p->HitByFrisbeeOrDart(0, c.y, c.fromRight ? 1 : 0), c.answer) << c.what;
    EXPECT_EQ(p->GetState(), c.after) << c.what;
    if (c.answer == 1) {
      EXPECT_FLOAT_EQ(p->m_KnockY, 20) << c.what;
      EXPECT_EQ(p->IsFacingRight(), c.fromRight) << c.what << ": it faces the source";
    }
  }
  // The cooldown shuts every projectile out, and a copy answers without changing.
  Ready();
  // m_KnockY is the cooldown a hit sets to 20. Any remainder blocks the next one: 3 is enough to
  // refuse a shot that hits in the first row.
  p->m_KnockY = 3;
  EXPECT_EQ(p->HitByFrisbeeOrDart(0, 7.5f, 0), 0u);
}

// The blast is level with the waist, so the distance is dx alone. The inner circle ends between
// 1.4 and 1.5 and the outer ring between 1.5 and 2.3.
TEST_F(PlayerHits, BlastsByDistanceKindAndStance) {
  struct Case {
    const char* what;
    f32 dx;  // the player's x minus the blast's, at waist height
    // Signed, because the duckling passes -1. The kind picks the kill cause, and for -1 also
    // another death state, PS_Dieing instead of PS_HeadBounce.
    i32 kind;
    u8 lethal;
    u32 state, weapon;
    // An answer of 0 does not mean untouched: in the outer ring the player starts to slide and the
    // answer is still 0.
    u32 answer, after, cause;
  };
  const Case cases[] = {
      {"1.4 away: the inner circle kills", 1.4f, 1, 1, PS_IdleStand, 0, 1, PS_HeadBounce, kKilledGrenade},
      {"frisbee burst", 1.0f, 0, 1, PS_IdleStand, 0, 1, PS_HeadBounce, kKilledFrisbee},
      {"paper airplane", 1.0f, 10, 1, PS_IdleStand, 0, 1, PS_HeadBounce, kKilledPaperAirplane},
      {"wall hugger", 1.0f, 11, 1, PS_IdleStand, 0, 1, PS_HeadBounce, kKilledWallHugger},
      {"the duckling", 1.0f, -1, 1, PS_IdleStand, 0, 1, PS_Dieing, kKilledByCreature},
      {"not lethal: a slide", 1.0f, 1, 0, PS_IdleStand, 0, 1, PS_Slide, 0},
      {"1.5 away: the outer ring slides", 1.5f, 1, 1, PS_IdleStand, 0, 0, PS_Slide, 0},
      {"2.3 away: nothing", 2.3f, 1, 1, PS_IdleStand, 0, 0, PS_IdleStand, 0},
      // Facing left toward a blast on the left (dx > 0): the stance shields, but not the fan from a
      // grenade in the inner circle.
      {"wall stance facing it", 1.0f, 0, 1, PS_WallPush, 7, 0, PS_WallPush, 0},
      {"wall stance, a grenade", 1.0f, 1, 1, PS_WallPush, 7, 1, PS_HeadBounce, kKilledGrenade},
      {"wall stance, outer ring", 1.5f, 1, 1, PS_WallPush, 7, 0, PS_WallPush, 0},
  };
  for (const Case& c : cases) {
    // The blast lies at 10 - dx, to the left, so facing left makes every row face it; the wall
    // stance rows depend on that.
    Ready(false);
    p->ForceState(c.state);
    p->SetWeaponNibble(c.weapon);
    EXPECT_EQ(p->HitByBlast(10 - c.dx, 7.5f, 0x4500, c.kind, c.lethal), c.answer) << c.what;
    EXPECT_EQ(p->GetState(), c.after) << c.what;
    if (c.after != PS_IdleStand && c.after != PS_WallPush) {
      EXPECT_EQ(p->GetAttacker(), 0x4500u) << c.what;
    }
    if (c.after == PS_Slide) {
      EXPECT_EQ(p->m_StateWork[0], 1u) << c.what << ": pushed from the left";
      EXPECT_FALSE(p->IsFacingRight());
      EXPECT_FLOAT_EQ(p->m_HitTimer, 120);
    }
    // The cause is compared for deaths only; the 0 in the other rows is never checked.
    if (c.after == PS_HeadBounce || c.after == PS_Dieing) {
      EXPECT_EQ(p->GetKillCause(), c.cause) << c.what;
    }
  }
}

// The sideways push is 1.1 at any distance within reach, and a ball straight below counts as
// coming from the right. The vertical push is 0.4 * dy / d2, with dy the waist minus the ball's y:
// for a ball at 9.0, 0.4 * -1.5 / 2.25 = -0.2667.
TEST_F(PlayerHits, AForceBallPushesAndAFlungPlayerLess) {
  struct Case {
    f32 fx, fy;
    bool flung;
    bool hit;
    f32 vx, vy;
  };
  const Case cases[] = {
      {8, 7.5f, false, true, 1.1f, 0},            // 2 to the left at the waist: pushed right, vy kept
      {8, 7.5f, true, true, 0.25f, 0},            // flung: 0.25
      {12, 7.5f, false, true, -1.1f, 0},          // from the right
      {10, 8.5f, false, true, -1.1f, -0.4f},      // from below: dy = -1, d2 = 1, vy = -0.4
      {10, 9.0f, false, true, -1.1f, -0.26666f},  // dy = -1.5, d2 = 2.25
      {10 - 2.83f, 7.5f, false, false, 0, 0},     // d2 just over 8
  };
  for (const Case& c : cases) {
    // Ready zeroes both velocities, so the values compared below are the push alone.
    Ready();
    if (c.flung) p->m_StateMsg.m_Air |= psm::kFlung;
    EXPECT_EQ(p->HitByForceball(c.fx, c.fy, 0x11, 0), c.hit) << c.fx << " " << c.fy;
    EXPECT_EQ(p->GetState(), c.hit ? u32(PS_Slide) : u32(PS_IdleStand));
    EXPECT_NEAR(p->m_VelX, c.vx, 1e-5) << c.fx << " " << c.fy;
    EXPECT_NEAR(p->m_VelY, c.vy, 1e-4) << c.fx << " " << c.fy;
  }
}

TEST_F(PlayerHits, FireSetsTheBurnAndThawsTheFrozen) {
  Ready();
  // Catching fire records the attacker and the kill cause at once, while the player is still
  // standing; the burn runs on m_StunTimer.
  EXPECT_TRUE(p->TakeHit(0x22, 1, 8));
  EXPECT_TRUE(p->IsBurning());
  EXPECT_FLOAT_EQ(p->m_StunTimer, 100);
  EXPECT_EQ(p->GetKillCause(), u32(kKilledBurned));
  EXPECT_EQ(p->GetAttacker(), 0x22u);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));  // not killed now
  EXPECT_FALSE(p->TakeHit(0x22, 1, 8));         // no second fire
  // The ice puts the fire out.
  EXPECT_EQ(p->HitByIceball(8), 1u);
  EXPECT_FALSE(p->IsBurning());
  EXPECT_FLOAT_EQ(p->m_StunTimer, 0);
  EXPECT_EQ(p->GetState(), u32(PS_IceBlock));
  // Fire melts the ice: standing on the ground, or falling in the air; the answer is false.
  p->m_KnockY = 0;
  // False here does not mean that nothing happened: the fire is spent on the ice, so the player
  // thaws without starting to burn.
  EXPECT_FALSE(p->TakeHit(0x22, 1, 8));
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_FALSE(p->IsBurning());
  p->ForceState(PS_IceBounce);
  p->SetGround(false);
  EXPECT_FALSE(p->TakeHit(0x22, 1, 8));
  EXPECT_EQ(p->GetState(), u32(PS_Jump));

  // Hold 3 shields the side the player faces: fire from the right is stopped when facing right and
  // catches when facing left. The wall stance works the same way, here with no weapon set.
  struct Case {
    u32 state, hold;
    bool right;
    u32 direction;
    bool caught;
  };
  // Direction 4 pushes the player left: the fire came from its right.
  const Case cases[] = {{PS_IdleStand, 0, true, 4, true},  {PS_WallPush, 0, true, 4, false},
                        {PS_WallPush, 0, false, 4, true},  {PS_IdleStand, 1, true, 8, false},
                        {PS_IdleStand, 2, true, 4, false}, {PS_IdleStand, 3, true, 4, false},
                        {PS_IdleStand, 3, false, 4, true}, {PS_WaitingToSpawn, 0, true, 4, false}};
  for (const Case& c : cases) {
    Ready(c.right);
    p->ForceState(c.state);
    p->SetHold(c.hold);
    EXPECT_EQ(p->TakeHit(1, 0, c.direction), c.caught) << c.state << " hold " << c.hold;
  }
}

// The wall stance facing right stops directions 1 and 4, while facing left lets 4 through.
// Drowning, being down and a running m_KnockY cooldown each refuse the ice too.
TEST_F(PlayerHits, IceByStanceAndGuard) {
  struct Case {
    u32 state;
    bool right, down;
    f32 cooldown;
    u32 direction, answer;
  };
  const Case cases[] = {{PS_IdleStand, true, false, 0, 4, 1}, {PS_Drowning, true, false, 0, 4, 0},
                        {PS_WallPush, true, false, 0, 1, 0},  {PS_WallPush, true, false, 0, 4, 0},
                        {PS_WallPush, false, false, 0, 4, 1}, {PS_IdleStand, true, true, 0, 4, 0},
                        {PS_IdleStand, true, false, 5, 4, 0}};
  for (const Case& c : cases) {
    Ready(c.right);
    p->ForceState(c.state);
    p->SetDownBit(c.down);
    p->m_KnockY = c.cooldown;
    EXPECT_EQ(p->HitByIceball(c.direction), c.answer) << c.state << " " << c.direction;
    if (c.answer) {
      EXPECT_EQ(p->GetState(), u32(PS_IceBlock));
    }
  }
}

// The answers are 0 for a miss, 1 for a kill, 2 for acid met by the fan and 3 for a bounce.
TEST_F(PlayerHits, AcidBouncesFromBelowAndKillsAtTheWaist) {
  Ready();
  EXPECT_EQ(p->HitByAcid(8, 10, 8.2f, 0x33), 3u);  // 0.2 below the feet: bounced on
  EXPECT_FLOAT_EQ(p->m_VelY, -0.18f);
  // m_AirTime is the jump phase; the bounce leaves it at 1, the same value as after a first jump.
  EXPECT_EQ(p->m_AirTime, 1u);
  Ready();
  // The acid is at waist height, so d2 is the sideways distance squared: 0.8 away gives 0.64 and
  // kills, 0.9 gives 0.81 and misses.
  EXPECT_EQ(p->HitByAcid(8, 10.8f, 7.5f, 0x33), 1u);  // d2 = 0.64
  EXPECT_EQ(p->GetState(), u32(PS_SkullBounce));
  EXPECT_EQ(p->GetKillCause(), u32(kKilledAcid));
  EXPECT_TRUE(p->IsDown());
  Ready();
  EXPECT_EQ(p->HitByAcid(8, 10.9f, 7.5f, 0x33), 0u);  // d2 = 0.81
  Ready(true);
  p->ForceState(PS_FanBlow);
  p->SetWeaponNibble(7);
  // At 0.5 away d2 is 0.25, well within the killing range, so only the stance with the fan saves
  // the player.
  EXPECT_EQ(p->HitByAcid(4, 10.5f, 7.5f, 0x33), 2u);  // from the right, facing it with the fan
}

// Here 0 means the knock took effect, 1 that it was blocked or out of reach, and 2 that the player
// was punching toward the slider. A slider 0.7 lower does not reach.
TEST_F(PlayerHits, ASlideAttackKnocksBackOrIsBlocked) {
  TestPlayer* slider = Player(1);
  slider->MakeReady();
  slider->Place(9, 8);
  slider->Face(true);
  struct Case {
    u32 state, hold;
    bool right;
    f32 sliderY;
    u32 answer, after;
  };
  const Case cases[] = {
      {PS_IdleStand, 0, true, 8, 0, PS_KnockedBack},   {PS_Karate, 0, false, 8, 2, PS_Karate},
      {PS_Karate, 0, true, 8, 0, PS_KnockedBack},      {PS_IdleStand, 1, true, 8, 1, PS_IdleStand},
      {PS_IdleStand, 3, false, 8, 1, PS_IdleStand},    {PS_IdleStand, 0, true, 8.7f, 1, PS_IdleStand},
      {PS_KnockedBack, 0, true, 8, 0, PS_KnockedBack},
  };
  for (const Case& c : cases) {
    Ready(c.right);
    p->ForceState(c.state);
    p->SetHold(c.hold);
    slider->Place(9, c.sliderY);
    EXPECT_EQ(p->EnterKnockedBack(slider), c.answer) << c.state;
    EXPECT_EQ(p->GetState(), c.after) << c.state;
    // The row already in PS_KnockedBack passes through these checks as well: Ready zeroed its
    // velocity, so a second slide pushes it anew.
    if (c.answer == 0) {
      EXPECT_FLOAT_EQ(p->m_VelX, 0.07f);  // pushed away from the slider on its left
      // Each row that gets here faced right before the hit, so this checks that the knock does not
      // turn the player.
      EXPECT_TRUE(p->IsFacingRight());
      EXPECT_EQ(p->GetAttacker(), slider->Id());
      EXPECT_FLOAT_EQ(p->m_HitTimer, 160);
    }
  }
}

// Answer 3 leaves the player alone: in story mode, for a teammate, or when the feet are too close
// in height. An opponent's landing stuns in colour mode and kills in soul mode.
TEST_F(PlayerHits, BeingLandedOnByGameModeAndTeam) {
  TestPlayer* mover = Player(1, 1);
  struct Case {
    const char* mode;
    u32 moverTeam;
    f32 moverY;
    u32 answer, after;
    bool moverGets76;
  };
  const Case cases[] = {
      {"colour", 1, 7.0f, 2, PS_Clunk, false},    {"soul", 1, 7.0f, 0, PS_Dieing, false},
      {"story", 0, 7.5f, 3, PS_IdleStand, true},  // feet only 0.5 below the mover's
      {"story", 0, 7.0f, 3, PS_IdleStand, false}, {"colour", 0, 7.0f, 3, PS_IdleStand, false},  // a teammate
  };
  for (const Case& c : cases) {
    // The mode is given to Room, so each row gets a fresh game. Both player pointers belong to the
    // old one and must be fetched again before Ready uses p.
    delete m_Game;
    m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
    Room(20, 10, c.mode);
    p = Player(0, 0);
    mover = Player(1, c.moverTeam);
    Ready();
    mover->MakeReady();
    mover->Place(10, c.moverY);
    EXPECT_EQ(p->OnStompedBy(mover), c.answer) << c.mode << " " << c.moverY;
    EXPECT_EQ(p->GetState(), c.after) << c.mode;
    EXPECT_EQ(mover->m_EventFlag, c.moverGets76 ? 1 : 0) << c.mode << " " << c.moverY;
  }
}

TEST_F(PlayerHits, LaunchedLikeAProjectile) {
  TestPlayer* attacker = Player(1);
  attacker->MakeReady();
  // The player faces right and the attacker left. The launch goes left, so the player's own facing
  // does not decide it.
  attacker->Face(false);
  Ready();
  ASSERT_TRUE(p->EnterProjectileGuy(attacker));
  EXPECT_EQ(p->GetState(), u32(PS_ProjectileGuy));
  EXPECT_FLOAT_EQ(p->m_VelX, -0.1f);
  EXPECT_FLOAT_EQ(p->m_VelY, -0.3f);
  EXPECT_FLOAT_EQ(p->m_KnockX, 20);
  EXPECT_FLOAT_EQ(p->m_HitTimer, 120);
  EXPECT_FLOAT_EQ(p->m_JumpWork.bounceTimer, 16);
  EXPECT_EQ(p->m_AirTime, 1u);
  // A player who is down and dying cannot be launched; the two conditions are tested together, not
  // apart.
  p->SetDownBit(true);
  p->ForceState(PS_Dieing);
  EXPECT_FALSE(p->EnterProjectileGuy(attacker));
}

// Answer 0 means the ball was struck and the player keeps its attack; 1 means the player was hit
// and stunned. The flying smash works at frame 10 but no longer at 16, and each attack sends the
// ball its own event.
TEST_F(PlayerPuppetHits, ADodgeballIsStruckBackByAFlyingSmashFromTheFrontOnly) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  struct Case {
    u32 state, frame;
    bool ballInFront;
    u32 answer, after;
    int ballEvent;
  };
  const Case cases[] = {
      {PS_FlyingSmash, 10, true, 0, PS_FlyingSmash, EV_MELEE_4},
      {PS_FlyingSmash, 10, false, 1, PS_StunMove, -1},
      {PS_FlyingSmash, 16, true, 1, PS_StunMove, -1},
      {PS_UpperCut, 9, true, 0, PS_UpperCut, EV_MELEE_2},
      {PS_UpAttack, 0, true, 0, PS_UpAttack, EV_MELEE_5},
      {PS_IdleStand, 0, true, 1, PS_StunMove, -1},
  };
  for (const Case& c : cases) {
    p->MakeReady();
    p->Place(10, 8);
    p->Face(true);
    // The state comes before the frame, since the frame counts within that state's clip.
    p->SetState(c.state);
    p->SetFrame(c.frame);
    const f32 bx = c.ballInFront ? 10.5f : 9.5f;
    Thing ball(m_Game, kDodgeballNodeType, bx - 0.1f, bx + 0.1f, 7.4f, 7.6f);
    // The player faces right, so a ball in front comes from the right and the side argument is 1.
    EXPECT_EQ(p->HitByDodgeball(&ball, c.ballInFront ? 1 : 0), c.answer) << c.state << " frame " << c.frame;
    EXPECT_EQ(p->GetState(), c.after) << c.state;
    if (c.ballEvent >= 0)
      EXPECT_EQ(ball.m_Events, std::vector<int>{c.ballEvent});
    else
      EXPECT_TRUE(ball.m_Events.empty());
  }
}

// The limit is strict: frame 5 launches the mover with answer 1, while frame 4 gives 2, the answer
// of an ordinary landing by an opponent in colour mode.
TEST_F(PlayerPuppetHits, AnUpAttackPastFrameFourLaunchesTheMover) {
  Room(20, 10, "colour");
  TestPlayer* p = Player(0, 0);
  TestPlayer* mover = Player(1, 1);
  p->MakeReady();
  mover->MakeReady();
  p->SetState(PS_UpAttack);
  p->SetFrame(5);
  EXPECT_EQ(p->OnStompedBy(mover), 1u);
  p->SetFrame(4);
  EXPECT_EQ(p->OnStompedBy(mover), 2u);
}
