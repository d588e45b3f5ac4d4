// The horse: mounting, the steal points of riding the other team's horse, the capture on a stable of
// the rider's team, the return home, conveyor pushes and copies.
#include <string>

#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

// A 30 x 12 room; the floor (row 11) holds team 0's stable at column 5 and team 1's at column 20.
std::string StableRoom(const std::string& mode) {
  std::string text = "mode " + mode + "\nlegend h 194\nlegend H 195\ngrid\n";
  for (u32 r = 0; r < 12; ++r) {
    std::string row(30, '.');
    if (r == 0 || r == 11) row = std::string(30, '#');
    row[0] = row[29] = '#';
    if (r == 11) row[5] = 'h', row[20] = 'H';
    text += row + "\n";
  }
  return text;
}

class Horse : public ProjectileTest {
 protected:
  // The horse of team 0's stable, standing on it (cell (5, 10)).
  HorseNode* HomeHorse(Machine& m, f32 column = 5) {
    auto* horse = new HorseNode(m.game->Context(), column, 10);
    EXPECT_TRUE(horse->IsRegistered());
    horse->SetHomeTeam(0);
    return horse;
  }
  // A player of a team mounted on the horse.
  TestPlayer* Mount(Machine& m, HorseNode* horse, u32 slot, u32 team) {
    f32 x, y;
    horse->GetPosition(&x, &y);
    TestPlayer* p = m.Player(slot, x, y + 0.375f - 0.75f, true, team);
    EXPECT_EQ(horse->OnEvent(EV_46, EventParam(p)), 0);
    EXPECT_EQ(horse->RiderId(), p->NetId());
    EXPECT_TRUE(p->IsOnHorse());
    return p;
  }
  u32 Points(Machine& m) { return m.game->GetTeamScores()[0] + m.game->GetTeamScores()[1]; }
};

// A player that comes to stand on a horse's back mounts it through the horse: the horse takes the
// player as its rider, has no body while ridden, and a second player on the same back stays on foot.
TEST_F(Horse, APlayerStandingOnAHorseBecomesItsRider) {
  Machine m;
  m.Make(0, true, false, StableRoom("story"));
  HorseNode* horse = HomeHorse(m, 12);
  f32 x, y;
  horse->GetPosition(&x, &y);
  const f32 back = y - 0.375f;  // the top of the horse's box
  TestPlayer* first = m.Player(0, x + 0.3f, back - 0.1f);
  TestPlayer* second = m.Player(1, x - 0.3f, back - 0.1f);
  first->UpdateObjectInteractions(kDt);
  EXPECT_TRUE(first->IsOnHorse());
  EXPECT_EQ(horse->RiderId(), first->NetId());
  EXPECT_EQ(horse->State(), HorseNode::kRidden);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(horse->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  second->UpdateObjectInteractions(kDt);
  EXPECT_FALSE(second->IsOnHorse());
  EXPECT_EQ(horse->RiderId(), first->NetId());
  // Ridden, it no longer wanders on its own: it stays in the ridden state step after step.
  for (u32 i = 0; i < 300; ++i) horse->Update(kDt);
  EXPECT_EQ(horse->State(), HorseNode::kRidden);
  // Getting off frees it for the next player.
  first->DismountHorse(true);
  EXPECT_FALSE(horse->HasRider());
  second->UpdateObjectInteractions(kDt);
  EXPECT_TRUE(second->IsOnHorse());
  EXPECT_EQ(horse->RiderId(), second->NetId());
  delete horse;
}

TEST_F(Horse, RidingTheOtherTeamsHorseScoresAt120StepsThenEvery110) {
  struct Case {
    const char* mode;
    u32 riderTeam;
    u32 points;  // after 400 steps
  };
  // 120, 230, 340: three points in 400 steps; none for the home team or in the story and challenge.
  for (const Case c : {Case{"horse", 1, 3}, {"gold", 1, 3}, {"horse", 0, 0}, {"story", 1, 0}, {"challenge", 1, 0}}) {
    Machine m;
    m.Make(0, true, false, StableRoom(c.mode));
    HorseNode* horse = HomeHorse(m, 12);
    Mount(m, horse, 0, c.riderTeam);
    const u32 before = Points(m);
    u32 firstAt = 0;
    for (u32 i = 1; i <= 400; ++i) {
      horse->Update(kDt);
      if (!firstAt && Points(m) > before) firstAt = i;
    }
    EXPECT_EQ(Points(m) - before, c.points) << c.mode << " " << c.riderTeam;
    if (c.points) { EXPECT_EQ(firstAt, 120u) << c.mode; }
    delete horse;
  }
}

TEST_F(Horse, ACaptureNeedsTheRidersOwnStableWithinATenthOfItsTop) {
  struct Case {
    f32 column;  // where the ridden horse stands
    f32 lift;    // how far above the stable's top its bottom is
    u32 riderTeam;
    bool captured;
  };
  // Standing on a block, the map's sweeps leave a body a hair above its top.
  const Case cases[] = {{20, 0.002f, 1, true},    // team 1's stable, team 1 rider, horse of team 0
                        {20, 0.09f, 1, true},
                        {20, 0.15f, 1, false},    // too high
                        {5, 0.002f, 1, false},    // the horse's home stable
                        {12, 0.002f, 1, false}};  // no stable
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, StableRoom("horse"));
    HorseNode* horse = HomeHorse(m, 12);
    TestPlayer* p = Mount(m, horse, 0, c.riderTeam);
    // SetPosition takes the rider's corner (x - 0.5, bottom - 1): the horse's bottom at 11 - lift.
    horse->SetPosition(c.column, 10.0f - c.lift);
    const u32 before = Points(m);
    // The rider's riding state puts the horse under it before every step; here the test does.
    horse->Update(kDt);
    EXPECT_EQ(horse->State() == HorseNode::kCaptured, c.captured) << c.column << " " << c.lift;
    if (c.captured) {
      EXPECT_EQ(Points(m) - before, 25u);
      EXPECT_FALSE(horse->HasRider());
      EXPECT_FALSE(p->IsOnHorse());
      EXPECT_FALSE(horse->IsRideable());
    }
    delete horse;
  }
}

TEST_F(Horse, ACapturedHorseReturnsToTheFirstFreeCellAboveItsStable) {
  Machine m;
  m.Make(0, true, false, StableRoom("horse"));
  HorseNode* horse = HomeHorse(m, 12);
  Mount(m, horse, 0, 1);
  horse->SetPosition(20, 9.998f);  // on team 1's stable
  horse->Update(kDt);
  ASSERT_EQ(horse->State(), HorseNode::kCaptured);
  for (u32 i = 0; i < 30; ++i) horse->Update(kDt);
  EXPECT_EQ(horse->State(), HorseNode::kCaptured);
  horse->Update(kDt);
  // Into returning, and home at the next step: the cell above team 0's stable, (5, 10).
  horse->Update(kDt);
  EXPECT_EQ(horse->State(), HorseNode::kStanding);
  f32 x, y;
  horse->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 5.5f);
  EXPECT_FLOAT_EQ(y + 0.375f, 11.0f);
  delete horse;
}

TEST_F(Horse, AConveyorPushesAStandingHorseOnceAStep) {
  Machine m;
  m.Make(0, true, false, StableRoom("story"));
  HorseNode* horse = HomeHorse(m, 12);
  for (u32 i = 0; i < 5; ++i) horse->Update(kDt);  // settle on the floor
  f32 x0, y0, x, y;
  horse->GetPosition(&x0, &y0);
  for (u32 n = 0; n < 3; ++n) horse->OnEvent(EV_CONVEYOR, 8);
  horse->Move();
  horse->GetPosition(&x, &y);
  EXPECT_NEAR(x - x0, 0.03f, 1e-5f);
  delete horse;
}

TEST_F(Horse, ARiderThatIsGoneFreesTheHorse) {
  Machine m;
  m.Make(0, true, false, StableRoom("horse"));
  HorseNode* horse = HomeHorse(m, 12);
  TestPlayer* p = Mount(m, horse, 0, 1);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(horse->GetBounds(&x0, &x1, &y0, &y1, true), 0u);  // ridden: no body
  delete p;
  horse->Update(kDt);
  EXPECT_FALSE(horse->HasRider());
  EXPECT_EQ(horse->State(), HorseNode::kStanding);
  EXPECT_EQ(horse->GetBounds(&x0, &x1, &y0, &y1, true), 1u);
  delete horse;
}

TEST_F(Horse, CopiesFollowTheRiderAndShowTheCapture) {
  Machine a, b;
  a.Make(0, true, true, StableRoom("horse"));
  b.Make(1, false, true, StableRoom("horse"));
  HorseNode* horse = HomeHorse(a, 12);
  m_Services.Set(g_NetSendFrame, u8(1));
  horse->Update(kDt);
  horse->Update(kDt);
  m_Services.Set(g_NetSendFrame, u8(0));
  auto sent = a.session.SentBy(horse->NetId());
  ASSERT_FALSE(sent.empty());
  auto* copy = dynamic_cast<HorseNode*>(b.Deliver(sent.back()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->HomeTeam(), 0u);
  EXPECT_EQ(copy->OnEvent(EV_46, 0), 1);  // nobody mounts a copy
  // A stale record is dropped.
  HorseStateMsg stale = copy->Record();
  stale.m_State = HorseNode::kCaptured;  // the same sequence number again
  copy->ProcessMsg(reinterpret_cast<const u8*>(&stale), sizeof stale);
  EXPECT_EQ(copy->State(), HorseNode::kStanding);
  delete horse;
}

}  // namespace
