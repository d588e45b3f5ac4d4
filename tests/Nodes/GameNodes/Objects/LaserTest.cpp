// Lasers and their hit markers: the beam's age table, the growth of one cell a frame and the states,
// a wall at the emitter, the cuts by a block and by an object, the switches only a downward beam
// turns, and the marker's records and copies.
#include "MechanismFixture.h"
#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Objects/Mechanisms/LaserNode.h"

namespace {
using namespace mechtest;

class LaserTest : public MechanismTest {
 protected:
  LaserNode* Laser(Machine& m, f32 x, f32 y, u32 direction) {
    auto* laser = dynamic_cast<LaserNode*>(m.game->SpawnLevelObject(kLaserNodeType, x, y, 0));
    EXPECT_NE(laser, nullptr);
    if (laser) laser->SetDirection(direction);
    return laser;
  }
  // Steps until the laser fires its first frame; false when it never does.
  static bool UntilFiring(LaserNode* laser) {
    for (u32 i = 0; i < 200 && laser->State() != LaserNode::kFiring; ++i) laser->Update(1.0f / 60);
    if (laser->State() != LaserNode::kFiring) return false;
    laser->Update(1.0f / 60);
    return true;
  }
  static std::vector<LaserHitNode*> Markers(GameNode* game) {
    std::vector<LaserHitNode*> out;
    for (GameObjNode* o : All(game, kLaserHitNodeType)) out.push_back(static_cast<LaserHitNode*>(o));
    return out;
  }
};

TEST_F(LaserTest, BeamKindsByAge) {
  struct Case {
    u32 direction;
    u8 warm;
  };
  const Case cases[] = {{4, 207}, {8, 211}, {1, 215}, {2, 219}};
  const i32 ages[] = {-1, 0, 27, 28, 34, 35, 95, 96, 97, 98, 101, 102};
  const u8 step[] = {0xFF, 0, 0, 1, 1, 2, 2, 3, 3, 0xFF, 0xFF, 0xFF};  // offset from the warm kind; 0xFF: 0
  for (const Case& c : cases) {
    for (u32 i = 0; i < 12; ++i) {
      const u8 want = step[i] == 0xFF ? 0 : u8(c.warm + step[i]);
      EXPECT_EQ(LaserNode::BeamKind(c.direction, ages[i]), want) << c.direction << " age " << ages[i];
    }
  }
  EXPECT_EQ(LaserNode::BeamKind(3, 40), 0);
}

TEST_F(LaserTest, GrowsACellAFrameAndRunsItsStates) {
  Machine m;
  m.Make(0, true, false, Room(20, 10));
  LaserNode* laser = Laser(m, 2, 5, 8);
  EXPECT_GE(laser->Wait(), 100.0f);
  EXPECT_LE(laser->Wait(), 163.0f);
  ASSERT_TRUE(UntilFiring(laser));
  EXPECT_EQ(laser->Length(), 1u);
  EXPECT_EQ(m.map->GetBlock(3, 5), 211) << "the first cell warms";
  EXPECT_EQ(Sounds(LaserNode::kSoundZap), 1u);
  for (u32 f = 2; f <= 40; ++f) {
    laser->Update(1.0f / 60);
    EXPECT_EQ(laser->Length(), std::min(f, 16u)) << f;
  }
  // Frame 40: cell d is 40 - d frames old.
  for (u32 d = 1; d <= 16; ++d) EXPECT_EQ(m.map->GetBlock(2 + i32(d), 5), LaserNode::BeamKind(8, 40 - i32(d))) << d;
  // One marker, where the beam meets the wall in column 19.
  auto markers = Markers(m.game);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_FLOAT_EQ(markers[0]->Record().m_X, 18.0f);
  EXPECT_FLOAT_EQ(markers[0]->Record().m_Y, 5.0f);
  EXPECT_EQ(markers[0]->Record().m_Direction, 8u);
  f32 hx, hy;
  EXPECT_TRUE(laser->GetHitPoint(&hx, &hy));

  // It fires until the last cell has passed age 101: 102 frames plus the length.
  u32 firing = 40;
  while (laser->State() == LaserNode::kFiring && firing < 400) laser->Update(1.0f / 60), ++firing;
  EXPECT_EQ(firing, 102u + 16u);
  EXPECT_FALSE(laser->GetHitPoint(&hx, &hy));
  for (i32 c = 3; c <= 18; ++c) EXPECT_EQ(m.map->GetBlock(c, 5), 0) << c;
  // The marker sees its laser stop and goes a frame later.
  for (LaserHitNode* marker : Markers(m.game)) marker->Update(1.0f / 60);
  ASSERT_EQ(Markers(m.game).size(), 1u);
  EXPECT_EQ(Markers(m.game)[0]->Record().m_Done, 1);
  Markers(m.game)[0]->Update(1.0f / 60);
  EXPECT_TRUE(Markers(m.game).empty());
  // Two frames of cooling, then a new wait with nothing claimed.
  laser->Update(1.0f / 60);
  laser->Update(1.0f / 60);
  EXPECT_EQ(laser->State(), LaserNode::kCooling);
  laser->Update(1.0f / 60);
  EXPECT_EQ(laser->State(), LaserNode::kWaiting);
  EXPECT_EQ(laser->Length(), 0u);
}

TEST_F(LaserTest, AWallAtTheEmitterClaimsNothing) {
  Machine m;
  m.Make(0, true, false, Room(20, 10));
  LaserNode* laser = Laser(m, 18, 5, 8);
  ASSERT_TRUE(UntilFiring(laser) || laser->State() == LaserNode::kCooling);
  EXPECT_EQ(laser->State(), LaserNode::kCooling);
  EXPECT_EQ(laser->Length(), 0u);
  EXPECT_TRUE(Markers(m.game).empty());
  for (int i = 0; i < 3; ++i) laser->Update(1.0f / 60);
  EXPECT_EQ(laser->State(), LaserNode::kWaiting);
}

TEST_F(LaserTest, ABlockAndAnObjectCutTheBeam) {
  struct Case {
    const char* what;
    bool block;  // a block put in the beam, else a floater in it
    f32 hitX;
    u8 cutCell;  // what column 10 holds after the cut
  };
  const Case cases[] = {{"block", true, 9.0f, 7}, {"floater", false, 9.2f, 0}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Room(20, 10));
    LaserNode* laser = Laser(m, 2, 5, 8);
    ASSERT_TRUE(UntilFiring(laser));
    for (int i = 0; i < 30; ++i) laser->Update(1.0f / 60);
    ASSERT_EQ(laser->Length(), 16u);
    std::unique_ptr<Post> floater;
    if (c.block) m.map->SetBlock(10, 5, 7);
    else floater = std::make_unique<Post>(m.game, kSideFloaterNodeType, 10.0f, 11.1f, 4.55f, 5.45f, 2);
    laser->Update(1.0f / 60);
    EXPECT_EQ(laser->Length(), 8u) << c.what;
    EXPECT_EQ(m.map->GetBlock(10, 5), c.cutCell) << c.what;
    for (i32 col = 11; col <= 18; ++col) EXPECT_EQ(m.map->GetBlock(col, 5), 0) << c.what << " " << col;
    EXPECT_TRUE(IsLaserBeamBlock(m.map->GetBlock(9, 5))) << c.what;
    f32 hx, hy;
    ASSERT_TRUE(laser->GetHitPoint(&hx, &hy));
    EXPECT_NEAR(hx, c.hitX, 1e-5f) << c.what;
    // While it stays, the beam is cut back every frame.
    laser->Update(1.0f / 60);
    EXPECT_EQ(laser->Length(), 8u) << c.what;
  }
}

TEST_F(LaserTest, WhatStopsABeamCell) {
  Machine m;
  m.Make(0, true, false, Room(20, 10));
  LaserNode* laser = Laser(m, 2, 5, 4);  // going left
  struct Case {
    u8 type;
    u32 kind;
    f32 x0, x1, y0, y1;
    bool stops;
    f32 f;
  };
  // Cell (10, 5). Rocks, floaters and horses by their box narrowed by 0.2 at the sides and 0.4 at the
  // top; boats and robots by their plain box, only while they collide. f puts the hit point (X + 1 -
  // f) on the box's right edge.
  const Case cases[] = {
      {kRollingRockNodeType, 1, 10.5f, 11.5f, 4.0f, 6.0f, true, -0.3f},
      {kRollingRockNodeType, 1, 10.85f, 11.5f, 4.0f, 6.0f, false, 0},
      {kHorseNodeType, 1, 9.0f, 10.9f, 5.7f, 7.0f, false, 0},
      {kBoatNodeType, 1, 9.5f, 10.5f, 4.0f, 6.0f, true, 0.5f},
      {kBoatNodeType, 0, 9.5f, 10.5f, 4.0f, 6.0f, false, 0},
      {kMissileRobotNodeType, 1, 10.7f, 11.3f, 4.2f, 6.0f, true, -0.3f},
      {kAIFighterNodeType, 1, 9.0f, 12.0f, 4.0f, 6.0f, false, 0},
  };
  for (const Case& c : cases) {
    Post post(m.game, c.type, c.x0, c.x1, c.y0, c.y1, c.kind);
    f32 f = 0;
    EXPECT_EQ(laser->IsBlocked(10, 5, &f), c.stops) << int(c.type) << " " << c.x0;
    if (c.stops) { EXPECT_NEAR(f, c.f, 1e-5f) << int(c.type); }
  }
}

// A player whose held block the test sets.
class HoldingPlayer : public TestPlayer {
 public:
  using TestPlayer::TestPlayer;
  void Hold(u32 kind) { m_HeldMsg.m_Hold = u8((m_HeldMsg.m_Hold & ~PlayerHeldMsg::kKindMask) | kind); }
};

TEST_F(LaserTest, PlayersStopTheBeamOnlyWithABlockOnTheSideItComesFrom) {
  Machine m;
  m.Make(0, true, false, Room(20, 10));
  struct Case {
    const char* what;
    u32 direction;
    u32 hold;  // 1 a block at the -x side, 2 at the +x side
    bool carrying, facingRight;
    f32 px, py;
    bool stops;
    f32 f;
  };
  // The cell is (10, 5).
  const Case cases[] = {
      {"plain player", 2, 0, false, true, 10.5f, 6.0f, false, 0},
      {"-x block, beam down", 2, 1, false, true, 11.0f, 6.0f, true, 0},
      {"-x block too far left", 2, 1, false, true, 10.5f, 6.0f, false, 0},
      {"+x block, beam up", 1, 2, false, true, 9.5f, 6.0f, true, 0},
      {"+x block, beam left", 4, 2, false, true, 9.5f, 6.0f, true, 0.5f},
      {"-x block, beam left", 4, 1, false, true, 9.5f, 6.0f, false, 0},
      {"-x block, beam right", 8, 1, false, true, 11.5f, 6.0f, true, 0.5f},
      {"carried facing +x, beam down", 2, 0, true, true, 10.0f, 6.0f, true, 0},
      {"carried facing -x, beam down", 2, 0, true, false, 11.0f, 6.0f, true, 0},
      {"carried facing +x, beam left", 4, 0, true, true, 9.5f, 6.0f, true, 0.5f},
      {"carried facing -x, beam left", 4, 0, true, false, 9.5f, 6.0f, false, 0},
      {"below the cell", 2, 1, false, true, 11.0f, 7.0f, false, 0},
      {"above the cell", 2, 1, false, true, 11.0f, 5.0f, false, 0},
  };
  for (const Case& c : cases) {
    LaserNode* laser = Laser(m, 2, 2, c.direction);
    m.setup.m_Players[0].m_Present = 1;
    auto* p = new HoldingPlayer(m.game->Context(), 0);
    p->MakeReady();
    if (c.carrying) p->ForceState(PS_Carry);
    p->Hold(c.hold);
    p->Place(c.px, c.py);
    p->Face(c.facingRight);
    f32 f = 0;
    EXPECT_EQ(laser->IsBlocked(10, 5, &f), c.stops) << c.what;
    EXPECT_NEAR(f, c.f, 1e-5f) << c.what;
    delete p;
    delete laser;
  }
}

TEST_F(LaserTest, OnlyADownwardBeamTurnsASwitch) {
  const std::string level =
      "mode story\nlegend B 196\ngrid\n"
      "############\n"
      "#..........#\n"
      "#..........#\n"
      "#..........#\n"
      "#....B....B#\n"
      "############\n";
  for (const u32 direction : {2u, 8u}) {
    Machine m;
    m.Make(0, true, false, level);
    LaserNode* laser = direction == 2 ? Laser(m, 5, 1, 2) : Laser(m, 6, 4, 8);
    ASSERT_TRUE(UntilFiring(laser));
    for (int i = 0; i < 6; ++i) laser->Update(1.0f / 60);
    const u8 hit = direction == 2 ? m.map->GetBlock(5, 4) : m.map->GetBlock(10, 4);
    EXPECT_EQ(hit, direction == 2 ? 226 : 196) << direction;
    f32 hx, hy;
    ASSERT_TRUE(laser->GetHitPoint(&hx, &hy));
    if (direction == 2) { EXPECT_FLOAT_EQ(hy, 3.0f); }
  }
}

TEST_F(LaserTest, MarkerCopiesGoWithTheDoneRecordOrAfter100Frames) {
  Machine a, b;
  a.Make(0, true, true, Room(20, 10));
  b.Make(1, false, true, Room(20, 10));
  LaserNode* laser = Laser(a, 2, 5, 8);
  ASSERT_TRUE(UntilFiring(laser));
  for (int i = 0; i < 20; ++i) laser->Update(1.0f / 60);
  ASSERT_EQ(Markers(a.game).size(), 1u);
  LaserHitNode* marker = Markers(a.game)[0];
  const u32 id = marker->NetId();
  auto sent = a.session.SentBy(id);
  ASSERT_EQ(sent.size(), 1u) << "sent at once";
  auto* copy = dynamic_cast<LaserHitNode*>(b.Deliver(sent[0]));
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->Record().m_X, 18.0f);
  // A floater moving into the beam moves the hit point: the owner sends the change.
  Post floater(a.game, kSideFloaterNodeType, 12.0f, 13.1f, 4.55f, 5.45f, 2);
  laser->Update(1.0f / 60);
  marker->Update(1.0f / 60);
  sent = a.session.SentBy(id);
  ASSERT_EQ(sent.size(), 2u);
  b.Deliver(sent[1]);
  EXPECT_NEAR(copy->Record().m_X, 11.2f, 1e-5f);
  // The laser goes: the marker sends done and the copy follows it.
  delete laser;
  marker->Update(1.0f / 60);
  sent = a.session.SentBy(id);
  ASSERT_EQ(sent.size(), 3u);
  b.Deliver(sent[2]);
  EXPECT_TRUE(Step(a.game, id, 0));
  EXPECT_FALSE(Step(a.game, id, 1));
  EXPECT_FALSE(Step(b.game, id, 1));

  // A copy that hears nothing more goes after 100 frames of its own.
  LaserHitRecord r;
  r.m_Header.Set(24, 0, kLaserHitNodeType);
  r.m_NetId = MakeNetObjectId(300, 0);
  ASSERT_NE(b.Deliver(Bytes(r)), nullptr);
  EXPECT_TRUE(Step(b.game, r.m_NetId, 101));
  EXPECT_FALSE(Step(b.game, r.m_NetId, 1));
}

}  // namespace
