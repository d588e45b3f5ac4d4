// The rolling rock: the throw and its push counter, the catapult drive, conveyors, settling in water,
// the animation frame, carrying, and the copy that crushes what it falls on.
#include <cmath>

#include "Nodes/GameNodes/Objects/Mechanisms/RollingRockNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

// A body under the rock that keeps the events it gets.
class Body : public GameObjNode {
 public:
  Body(GameNode* game, f32 x0, f32 x1, f32 y0, f32 y1)
      : m_Game(game), m_Id(game->NewLocalObjectId()), m_X0(x0), m_X1(x1), m_Y0(y0), m_Y1(y1) {
    EXPECT_EQ(game->RegisterObject(this, 2, 1), 0u);
  }
  ~Body() override { m_Game->UnregisterObject(this); }
  u8 GetType() override { return kAIFighterNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_X0, *x1 = m_X1, *y0 = m_Y0, *y1 = m_Y1;
    return 1;
  }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int id, u64) override {
    m_Events.push_back(id);
    return 0;
  }
  GameNode* m_Game;
  u32 m_Id;
  f32 m_X0, m_X1, m_Y0, m_Y1;
  std::vector<int> m_Events;
};

class Rock : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m.Make(0, true, false, Room(40, 12));
  }
  // A rock resting on the floor (row 11) at column + 0.5.
  RollingRockNode* MakeRock(f32 column) {
    auto* rock = new RollingRockNode(m.game->Context(), column, 10);
    EXPECT_TRUE(rock->IsRegistered());
    for (u32 i = 0; i < 3; ++i) rock->Update(kDt);
    return rock;
  }
  Machine m;
};

TEST_F(Rock, AThrowRollsWhileItsCounterRunsThenStops) {
  RollingRockNode* rock = MakeRock(5);
  TestPlayer* p = m.Player(0, 10.5f, 10.99f, true);
  EXPECT_EQ(rock->OnEvent(EV_ROCK_31, EventParam(p)), 1);  // not carried: refused
  ASSERT_EQ(rock->OnEvent(EV_ROCK_GRAB, EventParam(p)), 0);
  EXPECT_EQ(Sounds(68), 1u);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(rock->GetBounds(&x0, &x1, &y0, &y1, true), 0u);  // carried: no body
  TestPlayer* other = m.Player(1, 12.5f, 10.99f, true);
  EXPECT_EQ(rock->OnEvent(EV_ROCK_GRAB, EventParam(other)), 1);
  ASSERT_EQ(rock->OnEvent(EV_ROCK_31, EventParam(p)), 0);
  EXPECT_EQ(Sounds(70), 1u);
  f32 x, y;
  rock->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 10.9f);
  EXPECT_FLOAT_EQ(y, 10.59f);
  EXPECT_FLOAT_EQ(rock->DriveX(), 1.0f);
  EXPECT_FLOAT_EQ(rock->VY(), 0.15f);
  EXPECT_FLOAT_EQ(rock->PushCounter(), 40.0f);
  // While the counter runs each step moves 0.06 (drive 2), then the decay brings the drive back to 1.
  for (u32 i = 0; i < 40; ++i) {
    f32 bx, by;
    rock->GetPosition(&bx, &by);
    rock->Update(kDt);
    rock->GetPosition(&x, &y);
    EXPECT_NEAR(x - bx, 0.06f, 1e-4f) << i;
    EXPECT_FLOAT_EQ(rock->DriveX(), 1.0f);
  }
  f32 bx, by;
  rock->GetPosition(&bx, &by);
  rock->Update(kDt);
  rock->GetPosition(&x, &y);
  EXPECT_NEAR(x - bx, 0.03f, 1e-4f);
  EXPECT_FLOAT_EQ(rock->DriveX(), 0.0f);
  // The thrower's pushes are ignored for 20 frames after the throw; by now they count again.
  EXPECT_EQ(rock->OnEvent(EV_PUSHED_BY_PLAYER, EventParam(p)), 1);
  EXPECT_FLOAT_EQ(rock->DriveX(), 1.0f);  // p stands left of the rock
  delete rock;
}

TEST_F(Rock, TheThrowerCannotPushItsRockRightAfterTheThrow) {
  RollingRockNode* rock = MakeRock(5);
  TestPlayer* p = m.Player(0, 10.5f, 10.99f, false);
  rock->OnEvent(EV_ROCK_GRAB, EventParam(p));
  rock->OnEvent(EV_ROCK_30, EventParam(p));
  EXPECT_EQ(Sounds(69), 1u);
  const f32 before = rock->DriveX();
  rock->OnEvent(EV_PUSHED_BY_PLAYER, EventParam(p));
  EXPECT_FLOAT_EQ(rock->DriveX(), before);
  TestPlayer* other = m.Player(1, 3.5f, 10.99f, true);
  rock->OnEvent(EV_PUSHED_BY_PLAYER, EventParam(other));
  EXPECT_FLOAT_EQ(rock->DriveX(), before + 1);
  delete rock;
}

TEST_F(Rock, ACatapultLaunchDrivesItUntilAWall) {
  RollingRockNode* rock = MakeRock(33);  // the right wall is column 39
  EXPECT_EQ(rock->OnEvent(EV_CATAPULT, 1), 0);
  EXPECT_FLOAT_EQ(rock->DriveX(), 3.0f);
  EXPECT_FLOAT_EQ(rock->CatapultDrive(), 85.0f);
  f32 bx, by, x, y;
  rock->GetPosition(&bx, &by);
  rock->Physics(kDt);
  rock->GetPosition(&x, &y);
  EXPECT_NEAR(x - bx, 0.1665f, 1e-4f);  // 0.03 x (3 + 0.03 x 85)
  EXPECT_FLOAT_EQ(rock->DriveX(), 3.0f);
  EXPECT_FLOAT_EQ(rock->CatapultDrive(), 84.0f);
  u32 steps = 1;
  for (; steps < 400 && rock->CatapultDrive() != 0; ++steps) rock->Physics(kDt);
  EXPECT_EQ(rock->CatapultDrive(), 0.0f);
  EXPECT_LT(steps, 80u);  // ended by the wall before it ran down
  rock->GetPosition(&x, &y);
  EXPECT_NEAR(x, 38.6f, 0.05f);
  delete rock;
}

TEST_F(Rock, AConveyorPushesUpTo097AndReportsItsPush) {
  RollingRockNode* rock = MakeRock(5);
  int event = 0;
  u32 direction = 0;
  EXPECT_FALSE(rock->GetConveyorPush(&event, &direction));
  rock->OnEvent(EV_CONVEYOR, 8);
  EXPECT_FLOAT_EQ(rock->DriveX(), 0.97f);
  rock->OnEvent(EV_CONVEYOR, 8);
  EXPECT_FLOAT_EQ(rock->DriveX(), 0.97f);  // no more push, the bit stays
  ASSERT_TRUE(rock->GetConveyorPush(&event, &direction));
  EXPECT_EQ(event, EV_CONVEYOR);
  EXPECT_EQ(direction, 8u);
  rock->OnEvent(EV_ON_PLATFORM, 4);
  EXPECT_FALSE(rock->GetConveyorPush(&event, &direction));  // both ways at once: no push
  delete rock;
}

TEST_F(Rock, InWaterItSettlesAtEightTenthsOfItsCell) {
  auto* rock = new RollingRockNode(m.game->Context(), 7, 6.5f);  // y 7.5
  rock->OnEvent(EV_WATER, 0);
  f32 x, y;
  for (u32 i = 0; i < 5; ++i) rock->Update(kDt);
  rock->GetPosition(&x, &y);
  EXPECT_LT(y, 7.8f);
  rock->Update(kDt);
  rock->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(y, 7.8f);
  for (u32 i = 0; i < 10; ++i) rock->Update(kDt);
  rock->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(y, 7.8f);
  delete rock;
}

TEST_F(Rock, ACopyCrushesWhatItsRecordMovesItOnto) {
  Machine a, b;
  a.Make(0, true, true, Room(40, 12));
  b.Make(1, false, true, Room(40, 12));
  auto* rock = new RollingRockNode(a.game->Context(), 10, 5);
  auto record = [&](f32 y, u8 seq) {
    RockStateMsg r = rock->Record();
    r.m_X = projectile::PackCoord(10.5f);
    r.m_Y = projectile::PackCoord(y);
    r.m_Header.m_Sequence = seq;
    return std::vector<u8>(reinterpret_cast<u8*>(&r), reinterpret_cast<u8*>(&r) + sizeof r);
  };
  auto* copy = dynamic_cast<RollingRockNode*>(b.Deliver(record(6.0f, 1)));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsFalling());
  Body under(b.game, 10.2f, 10.8f, 6.15f, 7.0f);
  b.Deliver(record(6.1f, 2));
  EXPECT_TRUE(copy->IsFalling());
  EXPECT_NEAR(copy->VY(), -0.1f, 0.005f);  // positions travel in 1/256 cells
  copy->Update(kDt);
  ASSERT_EQ(under.m_Events.size(), 1u);
  EXPECT_EQ(under.m_Events[0], EV_ROCK_CRUSH);
  // A record that does not move it down crushes nothing.
  b.Deliver(record(6.1f, 3));
  EXPECT_FALSE(copy->IsFalling());
  copy->Update(kDt);
  EXPECT_EQ(under.m_Events.size(), 1u);
  delete rock;
}

}  // namespace
