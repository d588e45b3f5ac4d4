// A local player driven by its pad: which action a frame's input picks, the grab of a block and a
// climb, the throw of each kind of weapon with its release frame, and the wall stance of the fan.
#include <cmath>
#include <vector>

#include "Nodes/GameNodes/Objects/Mechanisms/WallHuggerNode.h"
#include "PlayerDriveFixture.h"

namespace {
using namespace playertest;

class PlayerControl : public DriveWorld {
 protected:
  // The projectiles of a type the game holds.
  std::vector<GameObjNode*> Thrown(u8 type) {
    std::vector<GameObjNode*> out;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, type) == 0) out.push_back(object);
    return out;
  }
  // Where a projectile starts: the bottom centre of its box, in map cells.
  static f32 StartX(GameObjNode* o) {
    f32 x0, x1, y0, y1;
    o->GetBounds(&x0, &x1, &y0, &y1, true);
    return (x0 + x1) / 2;
  }
  static f32 StartY(GameObjNode* o) {
    f32 x0, x1, y0, y1;
    o->GetBounds(&x0, &x1, &y0, &y1, true);
    return y1;
  }
  // Frames until the state is the one given (at most n); true when it came.
  bool Until(TestPlayer* p, u32 state, u32 n = 200) {
    for (u32 i = 0; i < n && p->GetState() != state; ++i) Frames(1);
    return p->GetState() == state;
  }
  MapNode* Open() {
    return Level(
        "grid\n"
        "##############################\n"
        "#............................#\n"
        "#............................#\n"
        "#............................#\n"
        "#............................#\n"
        "#............................#\n"
        "##############################\n");
  }
};

}  // namespace

TEST_F(PlayerControl, WhatOneFramesInputPicks) {
  Open();
  struct Case {
    const char* what;
    u32 state;      // the state the player is in
    bool ground;    // standing (else high in the air)
    std::vector<u32> held;
    u32 after;      // 0xFF: either jump state
    f32 cooldown;   // the slide attack's
  };
  const Case cases[] = {
      {"jump and attack in one frame jump", PS_IdleStand, true, {kPadJump, kPadAttack}, 0xFF, 0},
      {"attack while walking slides", PS_Walk, true, {kPadAttack}, PS_Slider, 0},
      {"not while the slide cools down, nor a shove instead", PS_Walk, true, {kPadAttack}, PS_IdleStand, 12},
      {"attack standing shoves", PS_IdleStand, true, {kPadAttack}, PS_Shove, 0},
      {"attack with down trip-kicks", PS_IdleStand, true, {kPadAttack, kPadDown}, PS_TripKick, 0},
      {"attack with up strikes upward", PS_IdleStand, true, {kPadAttack, kPadUp}, PS_UpAttack, 0},
      {"attack in the air with down smashes", PS_Jump, false, {kPadAttack, kPadDown}, PS_FlyingSmash, 0},
      {"attack pushing a block does nothing", PS_Push, true, {kPadAttack}, PS_IdleStand, 0},
      {"down ducks", PS_IdleStand, true, {kPadDown}, PS_Duck, 0},
      {"the help button calls", PS_IdleStand, true, {kPadHelp}, PS_SOS, 0},
  };
  for (const Case& c : cases) {
    TestPlayer* p = Standing(0, 10.5f, 6);
    if (!c.ground) p->Place(10.5f, 3.0f);
    p->SetState(c.state);
    p->m_AirTime = c.ground ? 0 : 1;
    p->SetGround(c.ground);
    p->m_Step.slideAttackCooldown = c.cooldown;
    m_Held[0] = std::set<u32>(c.held.begin(), c.held.end());
    Frames(1);
    Release(0);
    if (c.after == 0xFF)
      EXPECT_TRUE(p->GetState() == PS_Jump || p->GetState() == PS_Jump2) << c.what << ": " << p->GetState();
    else
      EXPECT_EQ(p->GetState(), c.after) << c.what;
    if (c.after == PS_Slider) { EXPECT_EQ(p->m_Step.slideAttackCooldown, 60.0f) << c.what; }
    delete p;
  }
}

TEST_F(PlayerControl, BothSidesHeldFacePlusX) {
  Open();
  TestPlayer* p = Standing(0, 10.5f, 6);
  p->Face(false);
  Hold(0, {kPadLeft, kPadRight});
  Frames(1);
  EXPECT_TRUE(p->IsFacingRight());
  EXPECT_TRUE(p->IsWalkInput());
}

TEST_F(PlayerControl, GivingUpNeedsTheLevelsFirstNinetyFramesGone) {
  MapNode* map = Open();
  TestPlayer* p = Standing(0, 10.5f, 6);
  Hold(0, {kPadInteract});
  while (map->GetFrameCounter() < 89) {
    Frames(1);
    ASSERT_NE(p->GetState(), u32(PS_Suicide)) << map->GetFrameCounter();
  }
  Frames(2);
  EXPECT_EQ(p->GetState(), u32(PS_Suicide));
  // Let go before the clip's frame 40: called off, and the protection is gone.
  Release(0);
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_FALSE(p->IsDown());
}

TEST_F(PlayerControl, WithTheTimeRunOutTheBodyStillMovesButTakesNoInput) {
  Open();
  // On a client the clock runs past the end until the host's level end arrives; the host's own
  // clock stops there.
  m_Session.m_Host = false;
  m_Game->SetClockRunning(true);
  m_Game->SetLevelEndTime(10);
  m_Game->SetLevelClock(11);
  TestPlayer* p = Standing(0, 10.5f, 6);
  p->m_VelX = 0.3f;
  p->m_StateMsg.m_Finish |= psm::kPushed;  // sliding: the speed only decays
  Hold(0, {kPadJump, kPadLeft});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_GT(p->m_CurX, 10.7f);
}

TEST_F(PlayerControl, GrabbingABlockPullsAndPushesIt) {
  Level(
      "legend b 9\n"
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#..........b.................#\n"
      "##############################\n");
  // The block is at column 11, row 5; the player 0.07 above its row's floor takes it at once.
  TestPlayer* p = Standing(0, 10.5f, 6);
  p->Face(true);
  p->Place(10.5f, 5.92f);
  Hold(0, {kPadGrab});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleGrab));
  EXPECT_EQ(p->GetHoldKind(), 2u);
  EXPECT_EQ(m_Game->GetMap()->GetBlock(11, 5), 0);
  // Walking away from it pulls, toward it pushes; the held block halves the walk.
  Hold(0, {kPadGrab, kPadLeft});
  Frames(3);
  EXPECT_EQ(p->GetState(), u32(PS_Pull));
  EXPECT_FALSE(p->IsFacingRight()) << "walking away from the block";
  Frames(20);
  EXPECT_NEAR(p->m_VelX, -0.052f / (1 - 0.125f) * 0.5f, 0.004f);
  // Standing still with it the player turns to the block again.
  Hold(0, {kPadGrab});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleGrab));
  EXPECT_TRUE(p->IsFacingRight());
  Hold(0, {kPadGrab, kPadRight});
  Frames(3);
  EXPECT_EQ(p->GetState(), u32(PS_Push));
  // Let go: the host puts the block back beside the player.
  const f32 x = p->m_CurX;
  Release(0);
  Frames(1);
  EXPECT_EQ(p->GetHoldKind(), 0u);
  EXPECT_EQ(m_Game->GetMap()->GetBlock(i32(x + 0.8f), 5), 9);
}

TEST_F(PlayerControl, AClimbUpAClimbableWallAndLettingGo) {
  Level(
      "legend r 59\n"
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#.........r..................#\n"
      "#.........r..................#\n"
      "#.........r..................#\n"
      "#.........r..................#\n"
      "##############################\n");
  // Climbable on its -x face: column 10, rows 4..7; the player at its foot facing it.
  TestPlayer* p = Standing(0, 9.7f, 8);
  p->Face(true);
  Hold(0, {kPadGrab, kPadUp});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_ClimbAnim2));
  EXPECT_NEAR(p->m_CurX, 9.6f, 1e-4f) << "snapped to the wall";
  const f32 y0 = p->m_CurY;
  Frames(10);
  EXPECT_NEAR(y0 - p->m_CurY, 10 * 0.03f, 0.01f) << "0.03 a frame up";
  // Resting: the frame's gravity is cancelled exactly.
  Hold(0, {kPadGrab});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_ClimbStop2));
  const f32 rest = p->m_CurY;
  Frames(10);
  EXPECT_NEAR(p->m_CurY, rest, 1e-4f);
  // Letting go falls to the floor in state 0's rules.
  Release(0);
  Frames(1);
  EXPECT_FALSE(p->GetState() >= PS_ClimbAnim && p->GetState() <= PS_ClimbStop6);
  Frames(60);
  EXPECT_TRUE(p->IsOnGround());
  EXPECT_NEAR(p->m_CurY, 7.998f, 1e-4f);
}

TEST_F(PlayerControl, EachWeaponReleasesItsProjectileAtItsFrame) {
  Open();
  struct Case {
    u32 weapon;
    u8 type;
    u32 state;
    u32 count;
    f32 dx, dy;
  };
  const Case cases[] = {
      {0, kFrisbeeNodeType, PS_FrisbeeToss, 1, 0.7f, -0.52f},
      {1, kGrenadeNodeType, PS_FrisbeeToss, 1, 0.7f, -0.52f},
      {2, kBoomerangNodeType, PS_FrisbeeToss, 1, 0.7f, -0.3f},
      {4, kFireballNodeType, PS_FireToss, 1, 0.5f, 0},
      {5, kIceballNodeType, PS_IceGun, 2, 0.5f, -0.5f},
      {8, kDartNodeType, PS_Dart, 1, 1.0f, -0.45f},
      {9, kForceballNodeType, PS_ForceBall, 1, 0.5f, -0.2f},
      {11, kWallHuggerNodeType, PS_FrisbeeToss, 1, 0.7f, -0.05f},
      {12, kAcidBubbleNodeType, PS_Dart, 1, 0.85f, -0.3f},
  };
  for (const Case& c : cases) {
    TestPlayer* p = Standing(0, 10.5f, 6);
    p->Face(true);
    p->SetWeaponNibble(c.weapon);
    Tap(0, {kPadWeapon});
    EXPECT_EQ(p->GetState(), c.state) << c.weapon;
    // Each projectile's position in the frame it appeared (a real one has made at most one step of
    // its flight by then).
    std::vector<std::pair<GameObjNode*, std::pair<f32, f32>>> seen;
    u32 frames = 0;
    while (p->GetState() == c.state && frames < 100) {
      Frames(1);
      ++frames;
      for (GameObjNode* thrown : Thrown(c.type)) {
        bool known = false;
        for (const auto& s : seen) known = known || s.first == thrown;
        if (!known) seen.push_back({thrown, {StartX(thrown), StartY(thrown)}});
      }
    }
    ASSERT_EQ(u32(seen.size()), c.count) << c.weapon;
    for (const auto& [thrown, at] : seen) {
      const f32 step = 0.5f;
      EXPECT_NEAR(at.first, 10.5f + c.dx, step) << c.weapon;
      EXPECT_NEAR(at.second, 5.998f + c.dy, step) << c.weapon;
      if (auto* hugger = dynamic_cast<WallHuggerNode*>(thrown)) {
        EXPECT_EQ(hugger->ThrowerId(), p->Id());
        EXPECT_TRUE(hugger->IsFacingRight());
      }
    }
    for (GameObjNode* thrown : Thrown(c.type)) delete thrown;
    // The cooldown keeps a second throw from starting at once.
    EXPECT_GT(p->m_WallWork[0], 0.0f);
    Tap(0, {kPadWeapon});
    EXPECT_NE(p->GetState(), c.state) << c.weapon;
    delete p;
  }
}

TEST_F(PlayerControl, TheFrameOfEachRelease) {
  Open();
  // The frisbee at clip frame 7; the ice balls at 10 and 16.
  for (const u32 weapon : {0u, 5u}) {
    TestPlayer* p = Standing(0, 10.5f, 6);
    p->SetWeaponNibble(weapon);
    Tap(0, {kPadWeapon});
    std::vector<u32> frames;
    u32 before = 0;
    const u8 type = weapon == 0 ? kFrisbeeNodeType : kIceballNodeType;
    for (u32 i = 0; i < 100 && frames.size() < (weapon == 0 ? 1u : 2u); ++i) {
      const u32 frame = p->Frame();
      Frames(1);
      if (Thrown(type).size() > before) {
        frames.push_back(p->Frame() >= frame ? p->Frame() : frame);
        before = u32(Thrown(type).size());
      }
    }
    if (weapon == 0) {
      ASSERT_EQ(frames.size(), 1u);
      EXPECT_EQ(frames[0], 7u);
    } else {
      ASSERT_EQ(frames.size(), 2u);
      EXPECT_EQ(frames[0], 10u);
      EXPECT_EQ(frames[1], 16u);
    }
    for (GameObjNode* t : Thrown(type)) delete t;
    delete p;
  }
}

TEST_F(PlayerControl, AForceBallAgainstAWallStartsJustInFront) {
  Level(
      "grid\n"
      "##############################\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#............................#\n"
      "#...........#................#\n"
      "##############################\n");
  TestPlayer* p = Standing(0, 11.55f, 6);  // 0.05 from the wall at column 12
  p->Face(true);
  p->SetWeaponNibble(9);
  Tap(0, {kPadWeapon});
  for (u32 i = 0; i < 60 && Thrown(kForceballNodeType).empty(); ++i) Frames(1);
  ASSERT_EQ(Thrown(kForceballNodeType).size(), 1u);
  // A step of its flight at most away from the point just in front of the player.
  EXPECT_NEAR(StartX(Thrown(kForceballNodeType)[0]), 11.55f + 0.2f, 0.5f);
}

TEST_F(PlayerControl, APaperAirplaneInFlightIsRecalledNotThrownAgain) {
  Open();
  TestPlayer* p = Standing(0, 10.5f, 6);
  p->SetWeaponNibble(10);
  Tap(0, {kPadWeapon});
  EXPECT_EQ(p->m_WeaponFlags[0], 1);
  Until(p, PS_IdleStand);
  p->m_WallWork[0] = 0;
  Tap(0, {kPadWeapon});
  EXPECT_EQ(p->m_WeaponFlags[0], 0) << "the press recalled it";
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
}

TEST_F(PlayerControl, TheFansWallStanceAndItsLimits) {
  Open();
  TestPlayer* p = Standing(0, 10.5f, 6);
  p->Face(true);
  p->SetWeaponNibble(kWeaponBlower);
  Hold(0, {kPadWeapon});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_WallPlace));
  ASSERT_TRUE(Until(p, PS_FanBlow, 60));
  // Walking with the tool: forward pushes, backward pulls while still facing +x.
  Hold(0, {kPadWeapon, kPadLeft});
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_WallPull));
  const f32 x = p->m_CurX;
  Frames(3);
  EXPECT_LT(p->m_CurX, x);
  EXPECT_TRUE(p->IsFacingRight());
  // The stance ends after 60 frames however long the weapon is held; the weapon waits 60 frames.
  Hold(0, {kPadWeapon});
  ASSERT_TRUE(Until(p, PS_IdleStand, 80));
  EXPECT_NEAR(p->m_WallWork[0], 60.0f, 1.0f);
  // A new stance waits out its 0.3 s; released early it ends with a 20-frame wait.
  Release(0);
  Frames(40);
  p->m_WallWork[0] = 0;
  Hold(0, {kPadWeapon});
  Frames(5);
  ASSERT_TRUE(p->IsInWallStance() || p->GetState() == PS_WallPlace);
  Release(0);
  Frames(1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_NEAR(p->m_WallWork[0], 20.0f, 1.0f);
}
