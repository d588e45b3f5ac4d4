// The flying gem and the gold coins: their flight, bounce and rest, the pick-up age, conveyors, the
// homing coin and its safe, and their copies on another machine.
#include <cmath>

#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

// A player as the game's sweeps see it: type 2, answering the offers, keeping the events it got.
class Catcher : public GameObjNode {
 public:
  u8 GetType() override { return kLivePlayerNodeType; }
  u32* GetNetId(u32* out) override {
    *out = 0x4242;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = *x1 = *y0 = *y1 = -100;
    return 0;
  }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int id, u64 param) override {
    m_Events.push_back({id, param});
    return 0;
  }
  struct Event {
    int id;
    u64 param;
  };
  std::vector<Event> m_Events;
};

// A box with a network id that the game knows: the safe a coin flies to.
class Box : public GameObjNode {
 public:
  Box(GameNode* game, f32 x, f32 y) : m_Game(game), m_X(x), m_Y(y), m_Id(game->NewLocalObjectId()) {
    EXPECT_EQ(game->RegisterObject(this, 2, 1), 0u);
  }
  ~Box() override { m_Game->UnregisterObject(this); }
  u8 GetType() override { return kGoldSafeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_X - 0.5f, *x1 = m_X + 0.5f, *y0 = m_Y - 0.5f, *y1 = m_Y + 0.5f;
    return 0;
  }
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 0; }
  GameNode* m_Game;
  f32 m_X, m_Y;
  u32 m_Id;
};

class GoldAndGem : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    a.Make(0, true, true, Room(40, 20));
    b.Make(1, false, true, Room(40, 20));
  }
  // Steps the owner with send frames on until its next record goes out; that record.
  std::vector<u8> NextRecord(Machine& m, GameObjNode* object) {
    const u32 id = object->NetId();
    const size_t before = m.session.SentBy(id).size();
    m_Services.Set(g_NetSendFrame, u8(1));
    for (u32 frame = 0; frame < 70 && m.session.SentBy(id).size() == before; ++frame) object->Update(kDt);
    m_Services.Set(g_NetSendFrame, u8(0));
    const auto sent = m.session.SentBy(id);
    return sent.size() > before ? sent.back() : std::vector<u8>();
  }
  static f32 X(GameObjNode* o) {
    f32 x0, x1, y0, y1;
    o->GetBounds(&x0, &x1, &y0, &y1, true);
    return (x0 + x1) / 2;
  }
  static f32 Y(GameObjNode* o) {
    f32 x0, x1, y0, y1;
    o->GetBounds(&x0, &x1, &y0, &y1, true);
    return (y0 + y1) / 2;
  }
  Machine a, b;
};

// ---- the flying gem ----

TEST_F(GoldAndGem, GemPopsUpRisesAndFalls) {
  auto* gem = new FlyingGemNode(a.game->Context(), 10, 12);
  ASSERT_TRUE(gem->IsRegistered());
  EXPECT_EQ(Sounds(65), 1u);
  f32 x, y, vx, vy;
  gem->GetPosition(&x, &y);
  gem->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(y, 11.2f);
  EXPECT_FLOAT_EQ(vy, -0.14f);
  EXPECT_LE(std::fabs(vx), 0.2f);
  f32 top = y;
  u32 rising = 0;
  for (u32 i = 0; i < 30; ++i) {
    gem->Update(kDt);
    f32 nx, ny;
    gem->GetPosition(&nx, &ny);
    if (ny < top) {
      top = ny;
      ++rising;
    }
  }
  EXPECT_EQ(rising, 23u);
  EXPECT_NEAR(11.2f - top, 1.564f, 1e-3f);
  delete gem;
}

TEST_F(GoldAndGem, GemFallsAtMostAbout0204AndBouncesAQuarterBackThenRests) {
  // Dropped high in the room: 34 frames of gravity from rest, then the floor (row 19).
  auto* gem = new FlyingGemNode(a.game->Context(), 10, 4);
  f32 vx, vy, peak = 0;
  u32 bounces = 0;
  f32 before = 0;
  for (u32 i = 0; i < 400; ++i) {
    gem->GetVelocity(&vx, &before);
    gem->Update(kDt);
    gem->GetVelocity(&vx, &vy);
    if (vy > peak) peak = vy;
    if (before > 0 && vy < 0) {
      ++bounces;
      if (bounces == 1) { EXPECT_NEAR(vy, -0.25f * peak, 1e-4f); }
    }
  }
  // Gravity adds 0.006 while the fall is slower than 0.2: from -0.14 the last step reaches 0.202.
  EXPECT_NEAR(peak, 0.202f, 1e-4f);
  EXPECT_GE(bounces, 1u);
  gem->GetVelocity(&vx, &vy);
  EXPECT_EQ(vy, 0.0f);  // a landing at 0.08 or less leaves it resting
  EXPECT_EQ(vx, 0.0f);  // each landing halves vx
  f32 x, y;
  gem->GetPosition(&x, &y);
  EXPECT_NEAR(y + 0.49f, 19.0f, 0.01f);  // on the floor
  delete gem;
}

// A gem thrown at a set speed.
class ThrownGem : public FlyingGemNode {
 public:
  using FlyingGemNode::FlyingGemNode;
  void SetVelocity(f32 vx, f32 vy) {
    m_VX = vx;
    m_VY = vy;
  }
};

TEST_F(GoldAndGem, GemMeetingAWallWhileRisingTurnsBackAtAQuarterAndStopsRising) {
  // The room's right wall is column 39: the gem's right edge 0.05 before it.
  auto* gem = new ThrownGem(a.game->Context(), 38.65f, 10.8f);
  gem->SetVelocity(0.1f, -0.1f);
  gem->Update(kDt);
  f32 vx, vy;
  gem->GetVelocity(&vx, &vy);
  EXPECT_NEAR(vx, -0.25f * 0.098f, 1e-5f);
  EXPECT_NEAR(vy, 0.006f, 1e-6f);  // stopped, then one step of gravity
  delete gem;
}

TEST_F(GoldAndGem, GemOnAConveyorSettlesAtItsSpeed) {
  auto* gem = new FlyingGemNode(a.game->Context(), 10, 19.31f);
  for (u32 i = 0; i < 150; ++i) gem->Update(kDt);  // come to rest on the floor
  f32 vx, vy, x0, x, y;
  gem->GetVelocity(&vx, &vy);
  ASSERT_EQ(vy, 0.0f);
  for (u32 i = 0; i < 60; ++i) {
    EXPECT_EQ(gem->OnEvent(EV_CONVEYOR, 8), 0);
    EXPECT_EQ(gem->OnEvent(EV_CONVEYOR, 8), 0);  // one push per frame, however often it is told
    gem->GetPosition(&x0, &y);
    gem->Update(kDt);
  }
  // Each step: (v + 0.03) * 0.98 moves the gem, then the landing of the step halves v.
  gem->GetPosition(&x, &y);
  EXPECT_NEAR(x - x0, 0.0576f, 1e-3f);
  gem->GetVelocity(&vx, &vy);
  EXPECT_NEAR(vx, 0.0288f, 1e-3f);
  EXPECT_EQ(gem->OnEvent(EV_CONVEYOR, 2), 0);  // other directions push nothing
  delete gem;
}

TEST_F(GoldAndGem, GemIsCaughtOnlyOnceOlderThanAThirdOfASecondAndOnlyOnTheHost) {
  auto* gem = new FlyingGemNode(a.game->Context(), 10, 19);
  for (u32 i = 0; i < 15; ++i) gem->Update(kDt);  // 0.25 s
  Catcher player;
  auto touch = [&](Machine& m) {
    f32 y = Y(gem);
    m.game->SweepObjectsVertical(X(gem) - 0.2f, X(gem) + 0.2f, y - 1, &y, true, &player, 3);
  };
  touch(a);
  EXPECT_TRUE(player.m_Events.empty());
  EXPECT_FALSE(gem->IsGone());
  for (u32 i = 0; i < 6; ++i) gem->Update(kDt);  // 0.35 s
  touch(a);
  ASSERT_EQ(player.m_Events.size(), 2u);
  EXPECT_EQ(player.m_Events[0].id, EV_OFFER_GEM);
  EXPECT_EQ(player.m_Events[1].id, EV_PICKUP_GEM);
  EXPECT_EQ(player.m_Events[1].param, 3u);
  EXPECT_TRUE(gem->IsGone());
  EXPECT_EQ(Sounds(64), 1u);
  // Gone: a second catch and a copy's events do nothing.
  EXPECT_EQ(gem->OnEvent(EV_SIDE_PUSH, EventParam(&player)), 1);
  EXPECT_EQ(Sounds(64), 1u);
  delete gem;
}

TEST_F(GoldAndGem, GemCopyFollowsRecordsReplaysTheCatchOnceAndTimesOut) {
  auto* gem = new FlyingGemNode(a.game->Context(), 10, 19);
  auto first = NextRecord(a, gem);
  ASSERT_EQ(first.size(), 16u);
  auto* copy = dynamic_cast<FlyingGemNode*>(b.Deliver(first));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  EXPECT_EQ(Sounds(65), 2u);  // on both machines
  // A record 0.1 to the right: the copy jumps there, stays a frame, moves half as far once more.
  FlyingGemStateMsg r = copy->Record();
  const f32 x0 = projectile::UnpackCoord(r.m_X);
  r.m_X = projectile::PackCoord(x0 + 0.1f);
  ++r.m_Header.m_Sequence;
  copy->ProcessMsg(reinterpret_cast<const u8*>(&r), sizeof r);
  f32 x, y;
  copy->GetPosition(&x, &y);
  EXPECT_NEAR(x, x0 + 0.1f, 0.005f);
  copy->Update(kDt);
  copy->GetPosition(&x, &y);
  EXPECT_NEAR(x, x0 + 0.1f, 0.005f);
  copy->Update(kDt);
  copy->GetPosition(&x, &y);
  EXPECT_NEAR(x, x0 + 0.15f, 0.005f);
  copy->Update(kDt);
  copy->GetPosition(&x, &y);
  EXPECT_NEAR(x, x0 + 0.15f, 0.005f);
  // Events do not move a copy.
  EXPECT_EQ(copy->OnEvent(EV_WATER, 0), 1);
  EXPECT_FALSE(copy->IsGone());

  // The catch, replayed once however many records carry it.
  for (u32 i = 0; i < 20; ++i) gem->Update(kDt);
  Catcher player;
  gem->OnEvent(EV_LANDED_ON, EventParam(&player));
  const u32 soundsBefore = Sounds(64);
  for (u32 n = 0; n < 3; ++n) b.Deliver(NextRecord(a, gem));
  EXPECT_TRUE(copy->IsGone());
  EXPECT_EQ(Sounds(64), soundsBefore + 1);

  // The owner lingers 80 frames after the catch; the copy 100 after its last record.
  const u32 id = gem->NetId();
  EXPECT_FALSE(Step(a.game, id, 80));
  EXPECT_TRUE(Step(b.game, id, 99));
  EXPECT_FALSE(Step(b.game, id, 1));
}

TEST_F(GoldAndGem, GemInWaterIsLostWithASplashOnBothMachines) {
  auto* gem = new FlyingGemNode(a.game->Context(), 10, 19);
  auto* copy = dynamic_cast<FlyingGemNode*>(b.Deliver(NextRecord(a, gem)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(gem->OnEvent(EV_WATER, 0), 0);
  EXPECT_TRUE(gem->IsGone());
  EXPECT_EQ(CountCues(projectile::Cue::WaterSplash), 0u);  // the gem makes its splash node itself
  b.Deliver(NextRecord(a, gem));
  EXPECT_TRUE(copy->IsGone());
  EXPECT_EQ(Sounds(64), 0u);  // lost, not caught
  delete gem;
}

// ---- gold coins ----

TEST_F(GoldAndGem, CoinThrowsByOrigin) {
  Box safe(a.game, 30, 10);
  TestPlayer* p = a.Player(0, 5, 18, true, 1);
  struct Case {
    u32 direction, target, credit;
    f32 vxLo, vxHi, vyLo, vyHi;
    bool homing;
  };
  const u32 none = GoldCoinNode::kNone;
  const Case cases[] = {
      {4, safe.m_Id, p->NetId(), -0.12f, -0.03f, -0.15f, -0.05f, true},  // handed in
      {8, none, none, 0.04f, 0.09f, -0.11f, -0.07f, false},              // spat by the floater
      {4, none, none, -0.09f, -0.04f, -0.11f, -0.07f, false},
      {8, none, p->NetId(), -0.13f, 0.13f, -0.2f, -0.1f, false},         // spilled: either way
  };
  for (const Case& c : cases) {
    for (u32 n = 0; n < 10; ++n) {
      auto* coin = new GoldCoinNode(a.game->Context(), 10, 10, c.direction, c.target, c.credit);
      f32 vx, vy;
      coin->GetVelocity(&vx, &vy);
      EXPECT_GE(vx, c.vxLo);
      EXPECT_LE(vx, c.vxHi);
      if (c.target == none && c.credit != none) { EXPECT_GE(std::fabs(vx), 0.08f); }
      EXPECT_GE(vy, c.vyLo);
      EXPECT_LE(vy, c.vyHi);
      EXPECT_EQ(coin->Has(GoldCoinNode::kHoming), c.homing);
      if (c.homing) { EXPECT_EQ(coin->Record().m_Team, 1); }
      delete coin;
    }
  }
}

TEST_F(GoldAndGem, CoinIsCollectableAfterAThirdOfASecondAndNeverWhileHoming) {
  Box safe(a.game, 30, 10);
  auto* loose = new GoldCoinNode(a.game->Context(), 10, 10, 8, GoldCoinNode::kNone, GoldCoinNode::kNone);
  auto* homing = new GoldCoinNode(a.game->Context(), 10, 10, 8, safe.m_Id, 0x100);
  for (u32 i = 0; i < 17; ++i) {
    loose->Update(kDt);
    homing->Update(kDt);
  }
  EXPECT_FALSE(loose->IsCollectable());  // 0.283 s
  for (u32 i = 0; i < 2; ++i) {
    loose->Update(kDt);
    homing->Update(kDt);
  }
  EXPECT_TRUE(loose->IsCollectable());
  EXPECT_FALSE(homing->IsCollectable());
  // A homing coin is no body for the sweeps; nor is a copy.
  f32 x0, x1, y0, y1;
  EXPECT_EQ(loose->GetBounds(&x0, &x1, &y0, &y1, true), 1u);
  EXPECT_EQ(homing->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  delete loose;
  delete homing;
}

// A coin thrown at a set speed.
class ThrownCoin : public GoldCoinNode {
 public:
  using GoldCoinNode::GoldCoinNode;
  void SetVelocity(f32 vx, f32 vy) {
    m_VX = vx;
    m_VY = vy;
  }
};

TEST_F(GoldAndGem, CoinReboundsAreCutAndSlowOnesComeToRest) {
  struct Case {
    f32 fall;     // vy as the step starts; gravity adds 0.006 while below 0.2
    f32 rebound;  // vy after the floor
  };
  for (const Case c : {Case{1.0f, -0.8f}, {0.9f, -0.765f}, {0.05f, -0.85f * 0.056f}, {0.015f, 0.0f}}) {
    // The coin's bottom 0.01 above the floor (row 19).
    auto* coin = new ThrownCoin(a.game->Context(), 10, 18.69f, 8, GoldCoinNode::kNone, GoldCoinNode::kNone);
    coin->SetVelocity(0, c.fall);
    EXPECT_TRUE(coin->Move(kDt)) << c.fall;
    f32 vx, vy;
    coin->GetVelocity(&vx, &vy);
    EXPECT_NEAR(vy, c.rebound, 1e-5f) << c.fall;
    EXPECT_NEAR(Y(coin), 18.7f, 0.01f);
    delete coin;
  }
}

TEST_F(GoldAndGem, CoinOnAConveyorGainsAtMostOnePushPerStep) {
  auto* coin = new GoldCoinNode(a.game->Context(), 10, 10, 8, GoldCoinNode::kNone, GoldCoinNode::kNone);
  for (u32 i = 0; i < 3; ++i) coin->OnEvent(EV_CONVEYOR, 8);
  EXPECT_FLOAT_EQ(coin->ConveyorPush(), 0.03f);
  coin->OnEvent(EV_ON_PLATFORM, 4);
  coin->OnEvent(EV_ON_PLATFORM, 4);
  coin->OnEvent(EV_ON_PLATFORM, 4);
  EXPECT_FLOAT_EQ(coin->ConveyorPush(), -0.03f);
  coin->OnEvent(EV_CONVEYOR, 2);
  EXPECT_FLOAT_EQ(coin->ConveyorPush(), -0.03f);
  coin->Update(kDt);
  EXPECT_FLOAT_EQ(coin->ConveyorPush(), 0.0f);  // used up by the step
  delete coin;
}

TEST_F(GoldAndGem, HomingCoinScoresOnlyOnceOlderThanFourTenthsAndOnce) {
  TestPlayer* p = a.Player(0, 5, 18, true, 1);
  Box safe(a.game, 10.2f, 10.1f);  // right on top of the coin
  auto* coin = new GoldCoinNode(a.game->Context(), 10, 10, 8, safe.m_Id, p->NetId());
  const u32 id = coin->NetId();
  auto points = [&] { return a.game->GetTeamScores()[0] + a.game->GetTeamScores()[1]; };
  const u32 before = points();
  for (u32 i = 0; i < 23; ++i) coin->Update(kDt);  // 0.383 s: there, but too young
  EXPECT_FALSE(coin->Has(GoldCoinNode::kCollected));
  EXPECT_EQ(points(), before);
  coin->Update(kDt);
  coin->Update(kDt);
  EXPECT_TRUE(coin->Has(GoldCoinNode::kCollected));
  EXPECT_EQ(points(), before + 1);
  EXPECT_FALSE(Step(a.game, id, 80));
  EXPECT_EQ(points(), before + 1);
}

TEST_F(GoldAndGem, HomingCoinWhoseSafeHasGoneIsCollectedWithoutAPoint) {
  TestPlayer* p = a.Player(0, 5, 18, true, 1);
  auto* safe = new Box(a.game, 30, 10);
  auto* coin = new GoldCoinNode(a.game->Context(), 10, 10, 8, safe->m_Id, p->NetId());
  delete safe;
  const u32 before = a.game->GetTeamScores()[0] + a.game->GetTeamScores()[1];
  coin->Update(kDt);
  EXPECT_TRUE(coin->Has(GoldCoinNode::kCollected));
  EXPECT_EQ(a.game->GetTeamScores()[0] + a.game->GetTeamScores()[1], before);
  delete coin;
}

TEST_F(GoldAndGem, CoinCopyReplaysThePickUpOnce) {
  auto* coin = new GoldCoinNode(a.game->Context(), 10, 18, 8, GoldCoinNode::kNone, GoldCoinNode::kNone);
  auto* copy = dynamic_cast<GoldCoinNode*>(b.Deliver(NextRecord(a, coin)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Sounds(65), 2u);
  EXPECT_EQ(copy->OnEvent(EV_SIDE_PUSH, 0), 0);  // not the copy's to decide
  EXPECT_FALSE(copy->Has(GoldCoinNode::kCollected));
  coin->OnEvent(EV_SIDE_PUSH, 0);
  EXPECT_EQ(Sounds(64), 1u);
  for (u32 n = 0; n < 3; ++n) b.Deliver(NextRecord(a, coin));
  EXPECT_TRUE(copy->Has(GoldCoinNode::kCollected));
  EXPECT_EQ(Sounds(64), 2u);
  // A stale record is dropped.
  GoldCoinStateMsg stale = copy->Record();
  stale.m_Header.m_Sequence = u8(stale.m_Header.m_Sequence - 1);
  stale.m_X = projectile::PackCoord(1);
  copy->ProcessMsg(reinterpret_cast<const u8*>(&stale), sizeof stale);
  EXPECT_GT(X(copy), 5.0f);
  delete coin;
}

}  // namespace
