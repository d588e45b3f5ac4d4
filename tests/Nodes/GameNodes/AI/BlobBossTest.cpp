// The blob boss: its meter on the HUD every frame, the damage of bullets, missiles, fire and
// electric tiles with the hurt pause each starts, the death after 250 points, the players it strikes
// within reach, the chase toward the nearest player, and its copies: the damage and the hurt its
// records carry, the players of their own machine they strike, and their end with the owner's.
#include <cmath>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/BlobBossNode.h"

namespace {
using namespace creaturetest;
using B = BlobBossNode;

std::vector<std::string> Hall() {
  std::vector<std::string> rows(12, "#" + std::string(22, '.') + "#");
  rows.front() = rows.back() = std::string(24, '#');
  return rows;
}

class BlobBoss : public CreatureTest {
 protected:
  B* Spawn(Machine& m, i32 column, i32 row) {
    auto* b = dynamic_cast<B*>(m.game->SpawnLevelObject(kBlobBossNodeType, f32(column), f32(row), 0));
    EXPECT_NE(b, nullptr);
    return b;
  }
};

TEST_F(BlobBoss, HitsHurtItAndTwentyFiveKillIt) {
  Machine m;
  m.Make(0, true, false, Level(Hall()));
  B* boss = Spawn(m, 11, 5);
  boss->Update(1.0f / 60);
  EXPECT_EQ(m.game->GetBossBarCount(), 1u);
  boss->OnEvent(EV_BULLET_HIT, 0);
  EXPECT_EQ(boss->Damage(), 10u);
  EXPECT_EQ(boss->Phase(), B::kHurt);
  EXPECT_EQ(boss->HurtCountdown(), 50u);
  for (int i = 0; i < 20; ++i) boss->Update(1.0f / 60);
  // A hit while hurt restarts the countdown from the new hit; an electric tile counts one.
  boss->OnEvent(EV_TILE_50, 0);
  EXPECT_EQ(boss->Damage(), 11u);
  EXPECT_EQ(boss->HurtCountdown(), 5u);
  for (int i = 0; i < 23; ++i) boss->OnEvent(i % 2 ? EV_MISSILE_HIT : EV_HIT_FIRE, 0);
  EXPECT_EQ(boss->Damage(), 241u);
  boss->OnEvent(EV_BULLET_HIT, 0);
  boss->OnEvent(EV_BULLET_HIT, 0);
  EXPECT_EQ(boss->Damage(), 250u);  // no further damage counted
  boss->Update(1.0f / 60);
  EXPECT_EQ(boss->Phase(), B::kDying);
  const u32 id = boss->NetId();
  EXPECT_TRUE(Step(m.game, id, 11));
  EXPECT_FALSE(Step(m.game, id, 1));
}

TEST_F(BlobBoss, StrikesPlayersWithinReachButNotWhileHurt) {
  struct Case {
    f32 distance;
    bool hurt;
    bool struck;
  };
  const Case cases[] = {{1.4f, false, true}, {1.42f, false, false}, {1.0f, true, false}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Level(Hall()));
    B* boss = Spawn(m, 11, 5);
    boss->SetPhase(B::kChoose);
    if (c.hurt) boss->OnEvent(EV_BULLET_HIT, 0);
    TestPlayer* p = m.Player(0, 11.5f + c.distance, 5.5f);
    f32 vx0, vy0;
    p->GetVelocity(&vx0, &vy0);
    boss->Update(1.0f / 60);
    f32 vx, vy;
    p->GetVelocity(&vx, &vy);
    EXPECT_EQ(vx != vx0, c.struck) << c.distance;
  }
}

TEST_F(BlobBoss, ChasesTheNearestPlayerAndItsCopyFollows) {
  Machine a, b;
  a.Make(0, true, true, Level(Hall()));
  b.Make(1, false, true, Level(Hall()));
  b.game->SetRecordSender(0, true);
  B* boss = Spawn(a, 4, 5);
  TestPlayer* p = a.Player(0, 17.5f, 6.0f);
  a.Player(1, 21.0f, 10.0f);  // farther away
  boss->Update(1.0f / 60);
  boss->Update(1.0f / 60);
  EXPECT_EQ(boss->Phase(), B::kFloat);
  EXPECT_EQ(boss->Target(), p->NetId());
  EXPECT_EQ(boss->Face(), 0u);
  f32 best = 1e9f;
  for (int i = 0; i < 600; ++i) {
    boss->Update(1.0f / 60);
    f32 x, y;
    boss->GetPosition(&x, &y);
    best = std::min(best, std::hypot(x - 17.5f, y - 5.5f));
  }
  EXPECT_LT(best, 1.5f);
  auto* copy = dynamic_cast<B*>(b.Deliver(NextRecord(a, boss, 200)));
  ASSERT_NE(copy, nullptr);
  BlobBossRecord r = As<BlobBossRecord>(NextRecord(a, boss, 200));
  r.m_PhaseFace = B::kDying;
  b.game->SetRecordSender(2, false);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  EXPECT_NE(copy->Phase(), B::kDying);
  b.game->SetRecordSender(0, true);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  EXPECT_EQ(copy->Phase(), B::kDying);
  const u32 id = copy->NetId();
  EXPECT_TRUE(Step(b.game, id, 29));
  EXPECT_FALSE(Step(b.game, id, 1));
}

// Online: a copy shows the owner's damage on its machine's meter, rests while the record says hurt,
// strikes its own machine's players otherwise, and goes 30 updates after the record of the death.
TEST_F(BlobBoss, ItsCopyCarriesTheFightToTheOtherMachine) {
  Machine a, b;
  a.Make(0, true, true, Level(Hall()));
  b.Make(1, false, true, Level(Hall()));
  b.game->SetRecordSender(0, true);
  B* boss = Spawn(a, 11, 5);
  a.Player(0, 3.5f, 11.0f);  // the owner's machine's player, far away
  auto* copy = dynamic_cast<B*>(b.Deliver(NextRecord(a, boss)));
  ASSERT_NE(copy, nullptr);
  for (int i = 0; i < 3; ++i) boss->OnEvent(EV_BULLET_HIT, 0);
  b.Deliver(NextRecord(a, boss));
  EXPECT_EQ(copy->Damage(), 30u);
  EXPECT_EQ(copy->Phase(), B::kHurt);
  copy->Update(1.0f / 60);
  EXPECT_EQ(b.game->GetBossBarCount(), 1u);
  // A player of the client's beside the copy: not struck while it is hurt, struck once it is not.
  f32 cx = 0, cy = 0;
  copy->GetPosition(&cx, &cy);
  TestPlayer* mine = b.Player(0, cx + 1.0f, cy + 0.5f);
  auto struck = [&] {
    mine->MakeReady();
    f32 vx0, vy0, vx, vy;
    mine->GetVelocity(&vx0, &vy0);
    copy->Update(1.0f / 60);
    mine->GetVelocity(&vx, &vy);
    return vx != vx0;
  };
  EXPECT_FALSE(struck());
  for (int i = 0; i < 200 && boss->Phase() == B::kHurt; ++i) boss->Update(1.0f / 60);
  ASSERT_NE(boss->Phase(), B::kHurt);
  b.Deliver(NextRecord(a, boss));
  ASSERT_NE(copy->Phase(), B::kHurt);
  copy->GetPosition(&cx, &cy);
  mine->Place(cx + 1.0f, cy + 0.5f);
  EXPECT_TRUE(struck());
  // Beaten on the owner's machine, it is gone on both.
  for (int i = 0; i < 25; ++i) boss->OnEvent(EV_MISSILE_HIT, 0);
  boss->Update(1.0f / 60);
  ASSERT_EQ(boss->Phase(), B::kDying);
  b.Deliver(NextRecord(a, boss));
  EXPECT_EQ(copy->Phase(), B::kDying);
  EXPECT_EQ(copy->Damage(), 250u);
  const u32 id = copy->NetId();
  EXPECT_TRUE(Step(b.game, id, 29));
  EXPECT_FALSE(Step(b.game, id, 1));
}

}  // namespace
