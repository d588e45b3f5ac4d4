// The cat bomber: the hatch over a player diagonally below it, the force ball it drops and its
// reload by damage, knocks by players facing it, the hit cooldown, the stunned saucer's recovery
// and protection, smoke by damage, the explosion and removal on every machine, and its record.
#include <cmath>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"

namespace {
using namespace creaturetest;
using C = CatBomberNode;

// An open room whose cell (10, 7) is a block: the goal beside the player below is closed, so the
// saucer stays where it is while it watches.
std::string HoverLevel() {
  std::vector<std::string> rows;
  for (int r = 0; r < 14; ++r) {
    std::string row(24, '.');
    row.front() = row.back() = '#';
    if (r == 0 || r == 13) row = std::string(24, '#');
    rows.push_back(row);
  }
  rows[7][10] = '#';
  return Level(rows);
}

class CatBomber : public CreatureTest {
 protected:
  C* Spawn(Machine& m, f32 x, f32 y) {
    auto* bomber = new C(m.game->Context(), x, y);
    EXPECT_TRUE(bomber->IsRegistered());
    return bomber;
  }
  static std::vector<ForceballNode*> Balls(Machine& m) {
    std::vector<ForceballNode*> out;
    u32 cursor = 0;
    GameObjNode* o = nullptr;
    while (m.game->NextObject(&cursor, &o, kForceballNodeType) == 0) out.push_back(dynamic_cast<ForceballNode*>(o));
    return out;
  }
};

TEST_F(CatBomber, OpensTheHatchOverAPlayerBelowAndDropsThenReloadsByDamage) {
  for (u32 damage : {0u, 12u}) {
    m_Seen.clear();
    Machine m;
    m.Make(0, true, false, HoverLevel());
    C* bomber = Spawn(m, 10.0f, 5.0f);
    bomber->SetDamage(damage);
    // 50 degrees below to the right, 4 rows down.
    const f32 dx = 4.0f / std::tan(50.0f * 3.14159265f / 180.0f);
    m.Player(0, 10.0f + dx, 9.0f);
    bomber->Update(1.0f / 60);
    EXPECT_TRUE(bomber->IsHatchOpen(true));
    EXPECT_FALSE(bomber->IsHatchOpen(false));
    EXPECT_EQ(SoundCount(C::kSoundHatch), 1u);
    // Without an animation the hatch is half through at once: the ball drops on the next update.
    bomber->Update(1.0f / 60);
    const auto balls = Balls(m);
    ASSERT_EQ(balls.size(), 1u);
    f32 bx, by;
    balls[0]->GetPosition(&bx, &by);
    EXPECT_NEAR(bx, 10.9f, 1e-4f);
    EXPECT_NEAR(by, 5.6f, 1e-4f);
    EXPECT_EQ(balls[0]->GetThrowerId(), bomber->NetId());
    EXPECT_FALSE(bomber->IsHatchOpen(true));
    const u32 reload = bomber->ReloadInterval();
    EXPECT_EQ(reload, damage == 0 ? 90u : 35u);
    for (u32 i = 0; i < reload; ++i) {
      bomber->Update(1.0f / 60);
      ASSERT_FALSE(bomber->IsHatchOpen(true)) << i;
    }
    bomber->Update(1.0f / 60);
    EXPECT_TRUE(bomber->IsHatchOpen(true)) << damage;
    for (ForceballNode* b : Balls(m)) delete b;
  }
}

TEST_F(CatBomber, FliesToAPointBesideAndAboveTheNearestPlayer) {
  Machine m;
  m.Make(0, true, false, projtest::Room(30, 16));
  C* bomber = Spawn(m, 4.0f, 3.0f);
  TestPlayer* near = m.Player(0, 20.0f, 14.0f);
  m.Player(1, 27.0f, 14.0f);
  bomber->Update(1.0f / 60);
  EXPECT_EQ(bomber->GetState(), C::kFly);
  EXPECT_EQ(bomber->Target(), near->NetId());
  EXPECT_FALSE(bomber->IsWandering());
  // The goal is 3 columns on its side of the player and 2 rows above (the player's row limited to
  // 3/4 of the map's height): (17, 10). The saucer swings about its path but closes in.
  f32 best = 1e9f;
  for (int i = 0; i < 5000; ++i) {
    bomber->Update(1.0f / 60);
    f32 x, y;
    bomber->GetPosition(&x, &y);
    best = std::min(best, std::hypot(x - 17.5f, y - 10.5f));
  }
  EXPECT_LT(best, 8.0f);
}

// Choosing, it marks its record changed once it has a goal cell, even when the flood to that cell
// finds no way: its records keep going out at the fastest pace while it waits.
TEST_F(CatBomber, AGoalCellFoundMarksTheRecordChangedWhenTheFloodFails) {
  Machine m;
  m.Make(0, true, false, HoverLevel());
  C* bomber = Spawn(m, 10.0f, 5.0f);
  m.Player(0, 13.5f, 9.0f);  // its goal cell is the closed (10, 7)
  for (int i = 0; i < 100; ++i) {
    bomber->Update(1.0f / 60);
    ASSERT_EQ(bomber->GetState(), C::kChoose) << i;
    ASSERT_LE(bomber->FramesSinceChange(), 1u) << i;
  }
}

TEST_F(CatBomber, OnlyAPlayerFacingItKnocksItAndHitsCoolDown) {
  Machine m;
  m.Make(0, true, false, HoverLevel());
  C* bomber = Spawn(m, 10.0f, 5.0f);
  TestPlayer* p = m.Player(0, 9.0f, 5.5f, false);  // left of it, facing away
  EXPECT_EQ(bomber->OnEvent(EV_MELEE_1, EventParam(p)), 1);
  EXPECT_EQ(bomber->Damage(), 0u);
  // Non-players and other events do not knock it.
  EXPECT_EQ(bomber->OnEvent(EV_MELEE_1, EventParam(bomber)), 1);
  EXPECT_EQ(bomber->OnEvent(EV_MELEE_5, EventParam(p)), 1);
  p->Face(true);
  EXPECT_EQ(bomber->OnEvent(EV_MELEE_1, EventParam(p)), 0);
  EXPECT_EQ(bomber->GetState(), C::kKnocked);
  EXPECT_EQ(bomber->Damage(), 1u);
  // Falling: more hits knock it again but the first 16 updates count no damage.
  for (int i = 0; i < 15; ++i) bomber->Update(1.0f / 60);
  bomber->OnEvent(EV_KNOCK, EventParam(p));
  EXPECT_EQ(bomber->Damage(), 1u);
  bomber->Update(1.0f / 60);
  bomber->OnEvent(EV_KNOCK, EventParam(p));
  EXPECT_EQ(bomber->Damage(), 2u);
}

TEST_F(CatBomber, StunnedSaucerTakesHitsRecoversAfter2Point5SecondsThenRefusesHitsForASecond) {
  Machine m;
  m.Make(0, true, false, HoverLevel());
  C* bomber = Spawn(m, 5.0f, 11.0f);  // just over the floor
  TestPlayer* p = m.Player(0, 4.0f, 12.0f, true);
  ASSERT_EQ(bomber->OnEvent(EV_MELEE_2, EventParam(p)), 0);
  for (int i = 0; i < 60 && bomber->GetState() == C::kKnocked; ++i) bomber->Update(1.0f / 60);
  ASSERT_EQ(bomber->GetState(), C::kStunned);
  // One damage per hit once the cooldown has run out.
  for (int hit = 0; hit < 2; ++hit) {
    for (int i = 0; i < 16; ++i) bomber->Update(1.0f / 60);
    bomber->OnEvent(EV_MELEE_3, EventParam(p));
  }
  EXPECT_EQ(bomber->Damage(), 3u);
  int frames = 0;
  while (bomber->GetState() == C::kStunned && frames < 400) {
    bomber->Update(1.0f / 60);
    ++frames;
  }
  EXPECT_EQ(bomber->GetState(), C::kWander);
  EXPECT_NEAR(frames + 32, 150, 2);  // 2.5 s on the ground
  EXPECT_TRUE(bomber->IsRecovering());
  EXPECT_EQ(bomber->OnEvent(EV_MELEE_1, EventParam(p)), 1);
  for (int i = 0; i < 61; ++i) bomber->Update(1.0f / 60);
  EXPECT_FALSE(bomber->IsRecovering());
}

TEST_F(CatBomber, MoreThanThreeDamageSinceTheKnockEndsTheStunAtOnce) {
  Machine m;
  m.Make(0, true, false, HoverLevel());
  C* bomber = Spawn(m, 5.0f, 11.0f);
  TestPlayer* p = m.Player(0, 4.0f, 12.0f, true);
  ASSERT_EQ(bomber->OnEvent(EV_MELEE_2, EventParam(p)), 0);  // damage 1, counted from 0
  for (int i = 0; i < 60 && bomber->GetState() == C::kKnocked; ++i) bomber->Update(1.0f / 60);
  ASSERT_EQ(bomber->GetState(), C::kStunned);
  for (int hit = 0; hit < 3; ++hit) {
    for (int i = 0; i < 16; ++i) bomber->Update(1.0f / 60);
    ASSERT_EQ(bomber->GetState(), C::kStunned);
    bomber->OnEvent(EV_MELEE_2, EventParam(p));
  }
  EXPECT_EQ(bomber->Damage(), 4u);
  bomber->Update(1.0f / 60);
  EXPECT_EQ(bomber->GetState(), C::kWander);
}

TEST_F(CatBomber, DamageLevelsSetSpeedReloadAndSmoke) {
  struct Case {
    u32 damage;
    f32 top, accel;
    u32 reload;
  };
  const Case cases[] = {{0, 0.13f, 0.002f, 90}, {2, 0.13f, 0.002f, 90}, {3, 0.15f, 0.003f, 70},
                        {7, 0.17f, 0.0035f, 50}, {11, 0.17f, 0.0035f, 50}, {12, 0.19f, 0.004f, 35}};
  Machine m;
  m.Make(0, true, false, HoverLevel());
  C* bomber = Spawn(m, 5.0f, 3.0f);
  for (const Case& c : cases) {
    bomber->SetDamage(c.damage);
    EXPECT_FLOAT_EQ(bomber->TopSpeed(), c.top) << c.damage;
    EXPECT_FLOAT_EQ(bomber->Acceleration(), c.accel) << c.damage;
    EXPECT_EQ(bomber->ReloadInterval(), c.reload) << c.damage;
  }
  // A flying saucer smokes from damage 7, on every machine: a copy told it flies at damage 7 puffs
  // first after 16 updates, then every 8 to 16; at 12 every 4 to 12; below 7 never.
  for (u32 damage : {6u, 7u, 12u}) {
    Machine b;
    b.Make(1, false, true, HoverLevel());
    b.game->SetRecordSender(0, true);
    CatBomberRecord r;
    r.m_Head.m_Header.Set(16, 0, kCatBomberNodeType);
    r.m_Head.m_NetId = 0x700;
    r.m_X = creature::PackCoord(5.0f);
    r.m_Y = creature::PackCoord(3.0f);
    r.m_Flags = C::kFly;
    r.m_Damage = u8(damage == 12 ? 11 : damage);
    auto* copy = dynamic_cast<C*>(b.Deliver(Bytes(r)));
    ASSERT_NE(copy, nullptr);
    if (damage == 12) {
      r.m_Head.m_Header.m_Sequence = 1;
      r.m_Damage = 12;
      copy->ProcessMsg(Bytes(r).data(), sizeof r);
    }
    m_Seen.clear();
    std::vector<u32> puffs;
    for (u32 frame = 1; frame <= 200; ++frame) {
      const u32 before = Count(creature::Cue::Smoke);
      copy->Update(1.0f / 60);
      if (Count(creature::Cue::Smoke) > before) puffs.push_back(frame);
    }
    if (damage == 6) {
      EXPECT_TRUE(puffs.empty());
      continue;
    }
    ASSERT_GE(puffs.size(), 3u) << damage;
    EXPECT_EQ(puffs[0], 17u) << damage;
    const u32 lo = damage == 7 ? 9 : 5, hi = damage == 7 ? 17 : 13;
    for (size_t i = 1; i < puffs.size(); ++i) {
      EXPECT_GE(puffs[i] - puffs[i - 1], lo) << damage;
      EXPECT_LE(puffs[i] - puffs[i - 1], hi) << damage;
    }
  }
}

TEST_F(CatBomber, ExplodesAt15AndIsRemoved120UpdatesLaterOnEveryMachine) {
  Machine a, b;
  a.Make(0, true, true, HoverLevel());
  b.Make(1, false, true, HoverLevel());
  b.game->SetRecordSender(0, true);
  C* bomber = Spawn(a, 5.0f, 3.0f);
  auto* copy = dynamic_cast<C*>(b.Deliver(NextRecord(a, bomber)));
  ASSERT_NE(copy, nullptr);
  bomber->SetDamage(14);
  bomber->AddDamage(5);
  EXPECT_EQ(bomber->Damage(), 15u);
  EXPECT_EQ(bomber->GetState(), C::kExploding);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(bomber->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  const std::vector<u8> exploded = NextRecord(a, bomber);
  ASSERT_EQ(As<CatBomberRecord>(exploded).m_Flags & C::kStateMask, u32(C::kExploded));
  // A record from a machine that does not own the saucer changes nothing.
  b.game->SetRecordSender(2, false);
  copy->ProcessMsg(exploded.data(), u32(exploded.size()));
  EXPECT_EQ(copy->GetState(), C::kChoose);
  b.game->SetRecordSender(0, true);
  copy->ProcessMsg(exploded.data(), u32(exploded.size()));
  EXPECT_EQ(copy->GetState(), C::kExploded);
  EXPECT_EQ(copy->Damage(), 15u);
  EXPECT_FLOAT_EQ(copy->TopSpeed(), 0.19f);
  const u32 id = bomber->NetId();
  EXPECT_TRUE(Step(b.game, id, 119));
  EXPECT_FALSE(Step(b.game, id, 1));
  // The owner counts from the update its explosion ended.
  u32 frames = 0;
  while (Step(a.game, id, 1)) ++frames;
  EXPECT_LE(frames, 120u);
  EXPECT_GE(frames, 100u);
}

}  // namespace
