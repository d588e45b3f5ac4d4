// Turrets and their bullets: the shot frames and the held-frame latch, the flight and its stops,
// the records and copies (one record behind, the hit and the explosion replayed once, the speed of a
// copy), the stale-record rule, refused records and serial exhaustion.
#include <cmath>

#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/TurretNode.h"

namespace {
using namespace mechtest;

class TurretTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    m_A.Make(0, true, true, Room(30, 12));
  }
  TurretNode* Turret(f32 x = 10, f32 y = 5) {
    auto* t = dynamic_cast<TurretNode*>(m_A.game->SpawnLevelObject(kTurretNodeType, x, y, 0));
    EXPECT_NE(t, nullptr);
    return t;
  }
  std::vector<BulletNode*> Bullets(GameNode* game) {
    std::vector<BulletNode*> out;
    for (GameObjNode* o : All(game, kBulletNodeType)) out.push_back(static_cast<BulletNode*>(o));
    return out;
  }
  Machine m_A;
};

TEST_F(TurretTest, ShotFramesAndTheHeldFrameLatch) {
  TurretNode* t = Turret();
  // The clip's frame over successive game frames, and which frames fire (0 none, 1 left, 2 right).
  const u32 frames[] = {24, 25, 25, 25, 26, 75, 75, 76, 25};
  const int fired[] = {0, 1, 0, 1, 0, 2, 0, 0, 1};
  u32 shots = 0;
  for (u32 i = 0; i < 9; ++i) {
    const u32 before = u32(Bullets(m_A.game).size());
    t->ShotStep(frames[i]);
    const auto bullets = Bullets(m_A.game);
    ASSERT_EQ(bullets.size(), before + (fired[i] ? 1 : 0)) << "frame " << i;
    EXPECT_EQ(t->Record().m_Frame & 0x7F, frames[i]);
    if (!fired[i]) continue;
    ++shots;
    BulletNode* b = bullets.back();
    f32 x, y, dx, dy, speed;
    b->GetPosition(&x, &y);
    b->GetVelocity(&dx, &dy, &speed);
    EXPECT_FLOAT_EQ(x, fired[i] == 1 ? 9.8f : 11.2f);
    EXPECT_FLOAT_EQ(y, 5.2f);
    EXPECT_FLOAT_EQ(dx, fired[i] == 1 ? -1.0f : 1.0f);
    EXPECT_FLOAT_EQ(dy, -0.2f);
    EXPECT_FLOAT_EQ(speed, 0.05f);
    EXPECT_TRUE(t->Record().m_Frame & TurretNode::kFired);
  }
  EXPECT_EQ(Sounds(TurretNode::kSoundShot), shots);
  delete t;
}

TEST_F(TurretTest, SendsOnceAfterCreationAndAfterEachShot) {
  TurretNode* t = Turret();
  const u32 id = t->NetId();
  t->Update(1.0f / 60);  // not a send frame: nothing yet
  EXPECT_TRUE(m_A.session.SentBy(id).empty());
  g_NetSendFrame = 1;
  for (int i = 0; i < 5; ++i) t->Update(1.0f / 60);
  ASSERT_EQ(m_A.session.SentBy(id).size(), 1u);
  t->ShotStep(75);
  t->Update(1.0f / 60);
  const auto sent = m_A.session.SentBy(id);
  ASSERT_EQ(sent.size(), 2u);
  const auto r = As<TurretRecord>(sent[1]);
  EXPECT_EQ(r.m_Header.Length(), 12u);
  EXPECT_EQ(r.m_Header.m_Type, kTurretNodeType);
  EXPECT_EQ(r.m_Column, 10);
  EXPECT_EQ(r.m_Row, 5);
  EXPECT_TRUE(r.m_Frame & TurretNode::kFired);
  EXPECT_FALSE(t->Record().m_Frame & TurretNode::kFired) << "cleared once sent";

  // Another machine's copy plays the shot from the record and follows the frame.
  Machine b;
  b.Make(1, false, true, Room(30, 12));
  auto* copy = dynamic_cast<TurretNode*>(b.Deliver(sent[0]));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  const u32 before = Sounds(TurretNode::kSoundShot);
  b.Deliver(sent[1]);
  EXPECT_EQ(Sounds(TurretNode::kSoundShot), before + 1);
  EXPECT_EQ(copy->Record().m_Frame, r.m_Frame);
  delete t;
}

TEST_F(TurretTest, BulletFlightRisesThenFalls) {
  Machine open;
  open.Make(0, true, false, OpenLevel(40, 30));
  PushMemTag(MemTag::BulletNode);
  auto* b = new BulletNode(open.game->Context());
  PopMemTag();
  b->SetPosition(5.0f, 15.0f);
  b->SetVelocity(1.0f, -0.2f, 0.05f);
  const u32 id = b->NetId();
  f32 top = 15.0f;
  u32 topFrame = 0;
  for (u32 f = 1; f <= 40; ++f) {
    ASSERT_TRUE(Step(open.game, id, 1));
    f32 x, y;
    b->GetPosition(&x, &y);
    EXPECT_NEAR(x, 5.0f + 0.05f * f32(f), 1e-4f);
    if (y < top) top = y, topFrame = f;
  }
  EXPECT_EQ(topFrame, 20u);
  EXPECT_NEAR(top, 15.0f - 0.105f, 1e-4f);
  // A puff on the first frame, then at most one every six frames.
  EXPECT_GE(Effects(mechanism::Effect::BulletTrail), 3u);
  EXPECT_LE(Effects(mechanism::Effect::BulletTrail), 8u);
  EXPECT_FALSE(b->IsStopped());
  delete b;
}

TEST_F(TurretTest, BulletStopsAtAWallAndGoes80FramesLater) {
  TurretNode* t = Turret(25, 5);
  t->ShotStep(75);  // to the right, toward the wall in column 29
  BulletNode* b = Bullets(m_A.game).at(0);
  const u32 id = b->NetId();
  u32 frames = 0;
  while (!b->IsStopped() && frames < 200) {
    ASSERT_TRUE(Step(m_A.game, id, 1));
    ++frames;
  }
  ASSERT_TRUE(b->IsStopped());
  f32 x, y;
  b->GetPosition(&x, &y);
  EXPECT_LE(x, 29.0f);
  EXPECT_GT(x, 28.8f);
  EXPECT_EQ(Sounds(BulletNode::kSoundExplode), 1u);
  // Frozen, nothing counts.
  g_GameFrozen = 1;
  EXPECT_TRUE(Step(m_A.game, id, 200));
  g_GameFrozen = 0;
  EXPECT_TRUE(Step(m_A.game, id, 79));
  EXPECT_FALSE(Step(m_A.game, id, 1));
  delete t;
}

TEST_F(TurretTest, BulletPassesWhatRefusesTheHitAndStopsAtWhatTakesIt) {
  // Two solid posts in the bullet's way: the first refuses, the second takes the hit.
  Post refuses(m_A.game, kAIFighterNodeType, 12.0f, 12.5f, 4.0f, 6.0f, 1, 1);
  Post takes(m_A.game, kJetLaunchNodeType, 14.0f, 14.5f, 4.0f, 6.0f, 1, 0);
  TurretNode* t = Turret();
  t->ShotStep(75);
  BulletNode* b = Bullets(m_A.game).at(0);
  const u32 id = b->NetId();
  for (u32 i = 0; i < 200 && !b->IsStopped(); ++i) ASSERT_TRUE(Step(m_A.game, id, 1));
  ASSERT_TRUE(b->IsStopped());
  EXPECT_GE(refuses.Count(EV_BULLET_HIT), 1u);  // asked on every frame it passes
  EXPECT_EQ(takes.Count(EV_BULLET_HIT), 1u);
  EXPECT_EQ(b->Record().m_HitId, takes.m_Id);
  f32 x, y;
  b->GetPosition(&x, &y);
  EXPECT_LT(x, 14.0f);
  EXPECT_GT(x, 13.7f);
  delete t;
}

TEST_F(TurretTest, BulletHittingAPlayerFromAboveEndsFurtherAlong) {
  // A bullet dropping onto a player's head: it stops there and is drawn 2 x sx further on.
  TestPlayer* p = m_A.Player(0, 12.0f, 10.0f);
  PushMemTag(MemTag::BulletNode);
  auto* b = new BulletNode(m_A.game->Context());
  PopMemTag();
  b->SetPosition(12.0f, 8.95f);
  b->SetVelocity(1.0f, 4.0f, 0.05f);  // 0.05 sideways and 0.2 down a frame
  ASSERT_TRUE(b->Move(1.0f));
  f32 x, y;
  b->GetPosition(&x, &y);
  EXPECT_NEAR(x, 12.15f, 1e-4f);
  EXPECT_FLOAT_EQ(y, 8.95f);
  EXPECT_EQ(b->Record().m_HitId, p->Id());
  delete b;
  delete p;
}

TEST_F(TurretTest, BulletInWaterSplashesWithoutTheExplosion) {
  TurretNode* t = Turret(25, 5);
  t->ShotStep(75);
  BulletNode* b = Bullets(m_A.game).at(0);
  b->OnEvent(EV_WATER, 0);
  for (u32 i = 0; i < 200 && !b->IsStopped(); ++i) b->Update(1.0f / 60);
  ASSERT_TRUE(b->IsStopped());
  EXPECT_EQ(Sounds(BulletNode::kSoundExplode), 0u);
  EXPECT_EQ(CountCues(projectile::Cue::WaterSplash), 1u);
  EXPECT_EQ(b->Render(0, 0), 0);
  delete t;
}

TEST_F(TurretTest, BulletCopyFollowsOneRecordBehindAndReplaysOnce) {
  Machine b;
  b.Make(1, false, true, Room(30, 12));
  Post target(b.game, kJetLaunchNodeType, 0, 1, 0, 1, 1, 0);
  const u32 id = MakeNetObjectId(77, 0);
  auto record = [&](f32 x, f32 y, u8 flags, u8 seq, u32 hit) {
    BulletRecord r;
    r.m_Header.Set(20, 0, kBulletNodeType);
    r.m_Header.m_Sequence = seq;
    r.m_NetId = id;
    r.m_X = mechanism::PackCoord(x);
    r.m_Y = mechanism::PackCoord(y);
    r.m_HitId = hit;
    r.m_Flags = flags;
    return Bytes(r);
  };
  auto* copy = dynamic_cast<BulletNode*>(b.Deliver(record(5.0f, 5.0f, 0, 1, mechanism::kNoId)));
  ASSERT_NE(copy, nullptr);
  b.Deliver(record(5.1f, 4.98f, 0, 2, mechanism::kNoId));
  f32 x, y;
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, mechanism::UnpackCoord(mechanism::PackCoord(5.0f)));
  b.Deliver(record(5.2f, 4.96f, 0, 3, mechanism::kNoId));
  copy->GetPosition(&x, &y);
  EXPECT_NEAR(x, 5.1f, 0.01f);
  // The copy's course: 0.05 a frame sideways, read by the look-ahead and the path planner.
  f32 ox, oy;
  u32 side = 0;
  EXPECT_TRUE(copy->PredictHit(x + 0.05f * 26, y - 0.01f * 26 + 0.01f * 26, 0.2f, &ox, &oy, &side));
  EXPECT_EQ(side, 8u);
  PathAvoidCell cells[8];
  const u32 n = copy->CellsOnPath(cells, 8);
  ASSERT_GE(n, 2u);
  EXPECT_EQ(cells[0].column, 5);
  EXPECT_EQ(cells[n - 1].column, 6);
  EXPECT_EQ(cells[0].mark, mechanism::kShotCellFlags);

  // Stopped with a hit, twice: one explosion and one replayed hit.
  b.Deliver(record(5.3f, 4.95f, BulletNode::kStopped, 4, target.m_Id));
  b.Deliver(record(5.3f, 4.95f, BulletNode::kStopped, 5, target.m_Id));
  EXPECT_EQ(Sounds(BulletNode::kSoundExplode), 1u);
  EXPECT_EQ(target.Count(EV_BULLET_HIT), 1u);
  // Without records it goes 100 frames after the last one.
  EXPECT_TRUE(Step(b.game, id, 99));
  EXPECT_FALSE(Step(b.game, id, 1));
}

TEST_F(TurretTest, StaleShortAndForeignRecords) {
  Machine b;
  b.Make(1, false, true, Room(30, 12));
  TurretRecord r;
  r.m_Header.Set(12, 0, kTurretNodeType);
  r.m_NetId = MakeNetObjectId(90, 0);
  r.m_Header.m_Sequence = 250;
  auto* copy = dynamic_cast<TurretNode*>(b.Deliver(Bytes(r)));
  ASSERT_NE(copy, nullptr);
  // 3 after 250 wraps and is taken; 5 after 240 is stale.
  r.m_Frame = 3;
  r.m_Header.m_Sequence = 3;
  b.Deliver(Bytes(r));
  EXPECT_EQ(copy->Record().m_Frame, 3);
  r.m_Header.m_Sequence = 240;
  r.m_Frame = 4;
  b.Deliver(Bytes(r));
  EXPECT_EQ(copy->Record().m_Frame, 4);
  r.m_Header.m_Sequence = 5;
  r.m_Frame = 5;
  b.Deliver(Bytes(r));
  EXPECT_EQ(copy->Record().m_Frame, 4) << "5 after 240 is stale";

  // Short records and records of another kind make no copy.
  for (u32 type : {u32(kTurretNodeType), u32(kBulletNodeType)}) {
    std::vector<u8> bytes(type == kTurretNodeType ? 12 : 20, 0);
    NetMsgHeader head;
    head.Set(u32(bytes.size()), 0, u8(type));
    std::memcpy(bytes.data(), &head, 4);
    const u32 rid = MakeNetObjectId(100 + type, 0);
    std::memcpy(bytes.data() + 4, &rid, 4);
    std::vector<u8> shortBytes(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(b.game->CreateNetObject(shortBytes.data(), u32(shortBytes.size())), nullptr) << type;
    head.Set(u32(bytes.size()) - 1, 0, u8(type));
    std::memcpy(bytes.data(), &head, 4);
    EXPECT_EQ(b.game->CreateNetObject(bytes.data(), u32(bytes.size())), nullptr) << type;
    head.Set(u32(bytes.size()), 1, u8(type));
    std::memcpy(bytes.data(), &head, 4);
    EXPECT_EQ(b.game->CreateNetObject(bytes.data(), u32(bytes.size())), nullptr) << type;
  }
  delete copy;
}

TEST_F(TurretTest, NoSerialLeft) {
  TurretNode* t = Turret();
  UseUpSerials(m_A.game);
  EXPECT_EQ(m_A.game->SpawnLevelObject(kTurretNodeType, 3, 3, 0), nullptr);
  // The shot still sets its bit and plays; no bullet is made.
  t->ShotStep(25);
  EXPECT_TRUE(Bullets(m_A.game).empty());
  EXPECT_TRUE(t->Record().m_Frame & TurretNode::kFired);
  EXPECT_EQ(Sounds(TurretNode::kSoundShot), 1u);
  delete t;
}

}  // namespace
