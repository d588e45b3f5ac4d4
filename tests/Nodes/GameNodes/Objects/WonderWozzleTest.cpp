// The wonder wozzle: it looks at a far player, runs from a near one and flies from a close one, takes
// off at a one-block step, keeps a wall turn for 60 frames, and sends ever more rarely while idle.
#include <cmath>

#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/WonderWozzleNode.h"

namespace {
using namespace mechtest;

class WonderWozzleTest : public MechanismTest {
 protected:
  WonderWozzleNode* Bird(Machine& m, f32 x, f32 y, bool right) {
    auto* bird = dynamic_cast<WonderWozzleNode*>(m.game->SpawnLevelObject(kWonderWozzleNodeType, x, y, 0));
    EXPECT_NE(bird, nullptr);
    if (bird) bird->SetFacing(right);
    return bird;
  }
  static void Frames(GameObjNode* o, u32 n) {
    for (u32 i = 0; i < n; ++i) o->Update(1.0f / 60);
  }
};

TEST_F(WonderWozzleTest, WhatANearbyPlayerMakesItDo) {
  struct Case {
    const char* what;
    f32 px;
    u32 motion;
    bool facingRight;
  };
  // The bird stands at x 20.5 facing left; a player on the floor to its left at px.
  const Case cases[] = {{"far: it only turns to look", 14.0f, WonderWozzleNode::kStand, false},
                        {"near: it runs away", 18.0f, WonderWozzleNode::kRun, true},
                        {"close: it flies away", 19.5f, WonderWozzleNode::kFly, true}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Room(40, 10));
    WonderWozzleNode* bird = Bird(m, 20, 8, c.px < 15 ? true : false);
    TestPlayer* p = m.Player(0, c.px, 9.0f);
    // The stand clip plays out, then it decides.
    Frames(bird, WonderWozzleNode::kClipFramesWithoutAnimation);
    EXPECT_EQ(bird->GetMotion(), c.motion) << c.what;
    EXPECT_EQ(bird->IsFacingRight(), c.facingRight) << c.what;
    if (c.motion == WonderWozzleNode::kFly) {
      f32 x0, y0, x1, y1;
      bird->GetPosition(&x0, &y0);
      Frames(bird, 5);
      bird->GetPosition(&x1, &y1);
      EXPECT_LT(y1, y0) << "up";
      EXPECT_GT(x1, x0) << "and away";
    }
    delete p;
    delete bird;
  }
}

TEST_F(WonderWozzleTest, HopsAOneBlockStepByFlying) {
  Machine m;
  m.Make(0, true, false,
         "mode story\ngrid\n"
         "##############################\n"
         "#............................#\n"
         "#............................#\n"
         "#............................#\n"
         "#..............#.............#\n"
         "##############################\n");
  WonderWozzleNode* bird = Bird(m, 12, 4, true);
  TestPlayer* p = m.Player(0, 10.0f, 5.0f);
  Frames(bird, WonderWozzleNode::kClipFramesWithoutAnimation);
  ASSERT_EQ(bird->GetMotion(), u32(WonderWozzleNode::kRun));
  u32 frames = 0;
  while (bird->GetMotion() == WonderWozzleNode::kRun && frames < 60) bird->Update(1.0f / 60), ++frames;
  EXPECT_EQ(bird->GetMotion(), u32(WonderWozzleNode::kFly));
  f32 x, y;
  bird->GetPosition(&x, &y);
  EXPECT_LT(x, 15.0f);
  EXPECT_GE(x, 14.0f);
  // It takes off: up and on toward the step.
  f32 x1, y1;
  Frames(bird, 3);
  bird->GetPosition(&x1, &y1);
  EXPECT_LT(y1, y);
  EXPECT_GT(x1, x);
  delete p;
  delete bird;
}

TEST_F(WonderWozzleTest, KeepsAWallTurnFor60Frames) {
  Machine m;
  m.Make(0, true, false, Room(20, 6));
  WonderWozzleNode* bird = Bird(m, 17, 4, true);
  TestPlayer* p = m.Player(0, 15.5f, 5.0f);
  Frames(bird, WonderWozzleNode::kClipFramesWithoutAnimation);
  ASSERT_EQ(bird->GetMotion(), u32(WonderWozzleNode::kRun));
  u32 frames = 0;
  while (bird->IsFacingRight() && frames < 100) bird->Update(1.0f / 60), ++frames;
  ASSERT_FALSE(bird->IsFacingRight()) << "turned at the wall";
  EXPECT_EQ(bird->Cooldown(), 60u);
  // The player behind it would send it back to the wall; the turn holds while the cooldown runs.
  for (u32 i = 0; i < 55; ++i) {
    bird->Update(1.0f / 60);
    ASSERT_FALSE(bird->IsFacingRight()) << i;
  }
  delete p;
  delete bird;
}

TEST_F(WonderWozzleTest, AnIdleBirdSendsEverMoreRarely) {
  Machine a, b;
  a.Make(0, true, true, Room(20, 6));
  b.Make(1, false, true, Room(20, 6));
  g_NetSendFrame = 1;
  WonderWozzleNode* bird = Bird(a, 10, 4, true);
  const u32 id = bird->NetId();
  Frames(bird, 20);
  const size_t early = a.session.SentBy(id).size();
  Frames(bird, 400);
  const size_t late = a.session.SentBy(id).size() - early;
  EXPECT_GE(early, 5u);
  EXPECT_LE(late, 12u) << "400 idle frames";
  for (const auto& r : a.session.SentBy(id)) b.Deliver(r);
  auto* copy = dynamic_cast<WonderWozzleNode*>(b.game->FindObjectById(id));
  ASSERT_NE(copy, nullptr);
  f32 ax, ay, bx, by;
  bird->GetPosition(&ax, &ay);
  copy->GetPosition(&bx, &by);
  EXPECT_NEAR(ax, bx, 1.0f / 256);
  EXPECT_NEAR(ay, by, 1.0f / 256);
  EXPECT_EQ(copy->GetMotion(), bird->GetMotion());
  delete bird;
}

}  // namespace
