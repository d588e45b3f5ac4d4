// Jet launchers: the rest without riders, the bump, the fuel of 300 frames and its return near rest,
// what stops a rise, the rider seats, the fall hit and its replay, and the copies' jitter buffer.
#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"

namespace {
using namespace mechtest;

class JetLaunchTest : public MechanismTest {
 protected:
  JetLaunchNode* Launcher(Machine& m, f32 x, f32 y, i32 switchNumber) {
    auto* jet = dynamic_cast<JetLaunchNode*>(m.game->SpawnLevelObject(kJetLaunchNodeType, x, y, switchNumber));
    EXPECT_NE(jet, nullptr);
    return jet;
  }
  static void Frames(GameObjNode* o, u32 n) {
    for (u32 i = 0; i < n; ++i) o->Update(1.0f / 60);
  }
};

TEST_F(JetLaunchTest, WithoutRidersItRestsAndABumpLiftsIt40Frames) {
  Machine m;
  m.Make(0, true, false, Room(20, 30));
  JetLaunchNode* jet = Launcher(m, 10, 25, -1);
  EXPECT_FLOAT_EQ(jet->Height(), 25.2f);
  EXPECT_FLOAT_EQ(jet->RestHeight(), 25.25f);
  Frames(jet, 30);
  EXPECT_FLOAT_EQ(jet->Height(), 25.25f) << "falls back to its rest height";
  EXPECT_FALSE(jet->IsThrusting());
  EXPECT_EQ(jet->OnEvent(EV_BUMPED_BELOW, 0), 0);
  Frames(jet, 40);
  EXPECT_NEAR(jet->Height(), 25.25f - 40 * 0.04f, 1e-3f);
  Frames(jet, 200);
  EXPECT_FLOAT_EQ(jet->Height(), 25.25f);
  // Bullets and missiles stop at it; other events pass.
  EXPECT_EQ(jet->OnEvent(EV_BULLET_HIT, 0), 0);
  EXPECT_EQ(jet->OnEvent(EV_MISSILE_HIT, 0), 0);
  EXPECT_EQ(jet->OnEvent(EV_HIT_DART, 0), 1);
  delete jet;
}

TEST_F(JetLaunchTest, ASwitchedLauncherFliesAt300FramesOfFuel) {
  Machine m;
  m.Make(0, true, false, Room(20, 30));
  JetLaunchNode* jet = Launcher(m, 10, 27, 0);
  m.map->SetTeamTriggerPressed(0, true);
  u32 thrust = 0;
  for (u32 f = 0; f < 400; ++f) {
    jet->Update(1.0f / 60);
    if (!jet->IsThrusting()) break;
    ++thrust;
  }
  // Seven frames take it 0.3 below rest, where the flight clock starts; the frame the clock reaches
  // 300 no longer thrusts.
  EXPECT_EQ(thrust, 7u + 299u);
  EXPECT_EQ(Sounds(JetLaunchNode::kSoundStart), 1u);
  EXPECT_EQ(Sounds(JetLaunchNode::kSoundSputter), 1u);
  EXPECT_GE(Sounds(JetLaunchNode::kSoundRising), 6u);
  EXPECT_GE(Effects(mechanism::Effect::JetThruster), 20u);
  // Out of fuel it falls; the fuel comes back within 0.3 of rest, and it flies again.
  Frames(jet, 12);
  EXPECT_TRUE(jet->IsOutOfFuel());
  u32 back = 0;
  while (!jet->IsThrusting() && back < 1000) jet->Update(1.0f / 60), ++back;
  EXPECT_TRUE(jet->IsThrusting());
  EXPECT_GE(jet->Height(), jet->RestHeight() - 0.3f - 0.05f);
  delete jet;
}

TEST_F(JetLaunchTest, WhatStopsARise) {
  struct Case {
    const char* what;
    u8 type;
    bool stops;
  };
  const Case cases[] = {{"rock", kRollingRockNodeType, true},
                        {"floater", kSideFloaterNodeType, true},
                        {"creature", kAIMonsterNodeType, true},
                        {"a player is a rider, not a ceiling", kLivePlayerNodeType, false},
                        {"a thrown dart", kDartNodeType, false}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Room(20, 30));
    JetLaunchNode* jet = Launcher(m, 10, 27, 0);
    m.map->SetTeamTriggerPressed(0, true);
    Post above(m.game, c.type, 10.2f, 10.8f, 22.0f, 25.0f, 1);
    Frames(jet, 120);
    const f32 top = jet->Height() - 0.22f;
    if (c.stops) EXPECT_NEAR(top, 25.0f, 0.05f) << c.what;
    else EXPECT_LT(top, 24.0f) << c.what;
    delete jet;
  }
  // A block overhead.
  Machine m;
  m.Make(0, true, false, Room(20, 30));
  m.map->SetBlock(10, 24, 7);
  JetLaunchNode* jet = Launcher(m, 10, 27, 0);
  m.map->SetTeamTriggerPressed(0, true);
  Frames(jet, 120);
  EXPECT_NEAR(jet->Height() - 0.22f, 25.0f, 0.05f);
  delete jet;
}

TEST_F(JetLaunchTest, SeatsTwoRidersAndDropsOnesThatNoLongerRide) {
  Machine m;
  m.Make(0, true, false, Room(20, 30));
  JetLaunchNode* jet = Launcher(m, 10, 27, -1);
  TestPlayer* p[3];
  for (u32 i = 0; i < 3; ++i) p[i] = m.Player(i, 10.5f, 27.0f);
  f32 seat = 0;
  EXPECT_TRUE(jet->AddRider(p[0]->Id(), &seat));
  EXPECT_FLOAT_EQ(seat, jet->Height() - 0.22f);
  EXPECT_TRUE(jet->AddRider(p[1]->Id(), &seat));
  EXPECT_FALSE(jet->AddRider(p[2]->Id(), &seat)) << "a third is refused";
  EXPECT_TRUE(jet->AddRider(p[0]->Id(), &seat)) << "a seated rider again";
  jet->ForgetRider(p[0]->Id());
  EXPECT_TRUE(jet->AddRider(p[2]->Id(), &seat));
  EXPECT_EQ(jet->Record().m_Riders[0], p[2]->Id());
  EXPECT_EQ(jet->Record().m_Riders[1], p[1]->Id());
  // Riders drive it; at the 1.5 s check, players that are not riding it lose their seats, and it
  // falls back. A rider that is gone loses its seat at once.
  Frames(jet, 20);
  EXPECT_TRUE(jet->IsThrusting());
  delete p[1];
  jet->Update(1.0f / 60);
  EXPECT_EQ(jet->Record().m_Riders[1], mechanism::kNoId);
  Frames(jet, 80);
  EXPECT_EQ(jet->Record().m_Riders[0], mechanism::kNoId);
  EXPECT_FALSE(jet->IsThrusting());

  // A copy takes no new rider.
  Machine b;
  b.Make(1, false, true, Room(20, 30));
  JetLaunchRecord r = jet->Record();
  r.m_Header.m_Sequence = 1;
  r.m_Riders[0] = 0x500;
  auto* copy = dynamic_cast<JetLaunchNode*>(b.Deliver(Bytes(r)));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->AddRider(0x600, &seat));
  EXPECT_TRUE(copy->AddRider(0x500, &seat));
  EXPECT_EQ(copy->OnEvent(EV_BUMPED_BELOW, 0), 1);
  delete jet;
  delete p[0];
  delete p[2];
}

TEST_F(JetLaunchTest, AFallHitIsSentAndReplayedOnPlayersBelow) {
  Machine a, b;
  a.Make(0, true, true, Room(20, 30));
  b.Make(1, false, true, Room(20, 30));
  JetLaunchNode* jet = Launcher(a, 10, 27, -1);
  const u32 id = jet->NetId();
  jet->OnEvent(EV_BUMPED_BELOW, 0);
  Frames(jet, 40);
  Post below(a.game, kAIFighterNodeType, 10.1f, 10.9f, 25.8f, 27.0f, 1, 1);
  u32 frames = 0;
  while (!(jet->Record().m_Flags & JetLaunchNode::kFallHit) && frames < 100) jet->Update(1.0f / 60), ++frames;
  ASSERT_TRUE(jet->Record().m_Flags & JetLaunchNode::kFallHit);
  EXPECT_EQ(below.Count(EV_JET_HIT), 1u);
  // The hit bounces it up again for 40 frames.
  const f32 h = jet->Height();
  Frames(jet, 5);
  EXPECT_LT(jet->Height(), h);
  // The copy's players near its top take the hit again.
  JetLaunchRecord r = jet->Record();
  r.m_Flags |= JetLaunchNode::kFallHit;
  r.m_Header.m_Sequence = 1;
  r.m_SendGap = 1;
  b.Deliver(Bytes(r));
  Post player(b.game, kLivePlayerNodeType, 10.0f, 10.6f, r.m_Y + 0.1f, r.m_Y + 1.0f, 1);
  Post aside(b.game, kLivePlayerNodeType, 12.0f, 12.6f, r.m_Y, r.m_Y + 1.0f, 1);
  r.m_Header.m_Sequence = 2;
  b.Deliver(Bytes(r));
  EXPECT_EQ(player.Count(EV_JET_HIT), 1u);
  EXPECT_EQ(aside.Count(EV_JET_HIT), 0u);
  EXPECT_NE(b.game->FindObjectById(id), nullptr);
  delete jet;
}

TEST_F(JetLaunchTest, TheCopysJitterBuffer) {
  Machine b;
  b.Make(1, false, true, Room(20, 30));
  JetLaunchRecord r;
  r.m_Header.Set(24, 0, kJetLaunchNodeType);
  r.m_NetId = MakeNetObjectId(40, 0);
  r.m_Column = 10;
  r.m_Y = 20.0f;
  r.m_SendGap = 2;
  auto* copy = dynamic_cast<JetLaunchNode*>(b.Deliver(Bytes(r)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->WriteIndex(), 9u);
  EXPECT_EQ(copy->ReadIndex(), 4u);
  // Records every two frames: the heights between them are filled in one a frame.
  for (u32 i = 1; i <= 10; ++i) {
    r.m_Header.m_Sequence = u8(i);
    r.m_Y = 20.0f - 0.08f * f32(i);
    b.Deliver(Bytes(r));
    copy->Update(1.0f / 60);
    copy->Update(1.0f / 60);
  }
  const f32 newest = r.m_Y;
  // Records stop: it ends up on the newest height and holds there.
  for (int i = 0; i < 40; ++i) copy->Update(1.0f / 60);
  EXPECT_FLOAT_EQ(copy->Height(), newest);
  EXPECT_LE(copy->Current(), 1u);

  // A flood of records of eight frames each: the read side sits on the oldest entry and skips one
  // ahead after more than 10 frames there.
  u32 seq = 10;
  u32 reads[13];
  for (u32 i = 0; i < 13; ++i) {
    r.m_Header.m_Sequence = u8(++seq);
    r.m_SendGap = 8;
    r.m_Y -= 0.3f;
    b.Deliver(Bytes(r));
    copy->Update(1.0f / 60);
    if (i > 0) { EXPECT_EQ(copy->Current(), 8u) << i; }
    reads[i] = copy->ReadIndex();
  }
  EXPECT_GT(reads[12] - reads[0], 12u) << "the skips on top of one a frame";
}

}  // namespace
