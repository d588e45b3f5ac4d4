// The duckling: eggs landing, rolling and hatching, the walk around floors, walls and ceilings, the
// look that starts a bite or a stomp, swallowing and farting out a player (only one met from the
// front), the explosion that blasts only once, the events it answers, and its record and copy.
#include <algorithm>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AIDucklingNode.h"
#include "Pieces/Player/PlayerState.h"

namespace {
using namespace creaturetest;
using D = AIDucklingNode;

const std::vector<std::string> kRoom = {
    "############",
    "#..........#",
    "#..........#",
    "#..........#",
    "#..........#",
    "############",
};

class Duckling : public CreatureTest {
 protected:
  D* Spawn(Machine& m, i32 column, i32 row, u32 launch = 0, u32 facing = 0) {
    auto* d = new D(m.game->Context(), column, row, launch, facing);
    EXPECT_TRUE(d->IsRegistered());
    return d;
  }
  // Steps until the state shows (true) or the frames run out.
  bool StepUntil(Machine& m, D* d, u32 state, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      if (d->GetState() == state) return true;
      d->Update(1.0f / 60);
    }
    return d->GetState() == state;
  }
};

TEST_F(Duckling, DroppedEggLandsHatchesOnceWithItsSoundAndWalks) {
  Machine m;
  m.Make(0, true, false, Level(kRoom));
  D* d = Spawn(m, 5, 1, 0, 1);
  EXPECT_EQ(d->GetState(), D::kEgg);
  ASSERT_TRUE(StepUntil(m, d, D::kHatch, 120));
  f32 x, y;
  d->GetPosition(&x, &y);
  EXPECT_NEAR(y, 5.0f, 0.01f);  // on the floor
  ASSERT_TRUE(StepUntil(m, d, D::kWalkFloor, 60));
  EXPECT_EQ(SoundCount(D::kSoundHatch), 1u);
  for (int i = 0; i < 20; ++i) d->Update(1.0f / 60);
  f32 vx, vy;
  d->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, D::kWalkSpeed);  // facing right
}

TEST_F(Duckling, ThrownEggThatNeverLandsHatchesAfter100Frames) {
  Machine m;
  m.Make(0, true, false, projtest::OpenLevel(40, 30));
  D* d = Spawn(m, 20, 0, 8);
  for (u32 i = 0; i < 99; ++i) {
    d->Update(1.0f / 60);
    ASSERT_NE(d->GetState(), D::kHatch) << i;
  }
  d->Update(1.0f / 60);
  EXPECT_EQ(d->GetState(), D::kHatch);
  EXPECT_TRUE(d->IsInAir());
}

TEST_F(Duckling, WalksAroundTheInsideOfARoomThroughEveryWalkState) {
  Machine m;
  m.Make(0, true, false, Level(kRoom));
  D* d = Spawn(m, 8, 3, 0, 1);
  std::vector<u32> seen;
  for (int i = 0; i < 3000; ++i) {
    d->Update(1.0f / 60);
    const u32 s = d->GetState();
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  }
  // Egg, hatch, then floor, up the right wall, along the ceiling, down the left wall and so on.
  ASSERT_GE(seen.size(), 7u);
  EXPECT_EQ(seen[0], D::kEgg);
  EXPECT_EQ(seen[1], D::kHatch);
  const std::vector<u32> lap = {D::kWalkFloor, D::kWalkUpWall, D::kWalkCeiling, D::kWalkDownWall, D::kWalkFloor};
  EXPECT_TRUE(std::equal(lap.begin(), lap.end(), seen.begin() + 2)) << ::testing::PrintToString(seen);
  f32 x, y;
  d->GetPosition(&x, &y);
  EXPECT_GE(x, 1.0f);
  EXPECT_LE(x, 11.0f);
  EXPECT_GE(y, 1.0f);
  EXPECT_LE(y, 5.05f);
}

TEST_F(Duckling, LookingBitesAPlayerInFrontAndFartsHimOutButNotOneFromBehind) {
  for (bool fromFront : {true, false}) {
    Machine m;
    m.Make(0, true, false, Level(kRoom));
    D* d = Spawn(m, 5, 4);
    d->Place(5.5f, 5.0f);
    TestPlayer* p = m.Player(0, 7.0f, 5.0f);
    d->SetState(D::kLook);
    // The player within 2 columns to its right: it turns to face him and bites.
    d->Update(1.0f / 60);
    d->Update(1.0f / 60);
    ASSERT_EQ(d->GetState(), D::kJaw);
    EXPECT_TRUE(d->IsFacingRight());
    // Moving toward smaller x is coming at its mouth from the right; toward larger x from behind.
    const bool caught = d->TryCatchPlayer(p, !fromFront);
    EXPECT_EQ(caught, fromFront);
    if (!fromFront) {
      EXPECT_EQ(d->CaughtId(), creature::kNoId);
      continue;
    }
    EXPECT_EQ(d->GetState(), D::kFart);
    EXPECT_EQ(d->CaughtId(), p->NetId());
    EXPECT_EQ(p->GetState(), u32(PS_InDuck));
    EXPECT_EQ(SoundCount(D::kSoundSwallow), 1u);
    ASSERT_TRUE(StepUntil(m, d, D::kLook, 60));
    EXPECT_EQ(d->CaughtId(), creature::kNoId);
    EXPECT_EQ(p->GetState(), u32(PS_FlyingFart));
    f32 px, py;
    p->GetPosition(&px, &py);
    EXPECT_NEAR(px, 5.1f, 0.01f);  // out of its back
  }
}

TEST_F(Duckling, OnlyItsFirstExplosionBlasts) {
  Machine m;
  m.Make(0, true, false, Level(kRoom));
  D* d = Spawn(m, 5, 4);
  for (int round = 0; round < 2; ++round) {
    TestPlayer* p = m.Player(u32(round), 6.0f, 5.0f);
    d->Place(5.5f, 5.0f);
    d->SetState(D::kExplode);
    EXPECT_TRUE(StepUntil(m, d, D::kHatch, 60));
    EXPECT_EQ(p->IsDown(), round == 0) << round;
    // Back at its spawn point.
    f32 x, y;
    d->GetPosition(&x, &y);
    EXPECT_FLOAT_EQ(x, 5.5f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    EXPECT_FALSE(d->IsBlastPending());
    delete p;
  }
}

TEST_F(Duckling, WalkingOntoItsBlocksStartsALookOrAnExplosion) {
  // Blocks under its feet, or the open marker blocks 155 and 156 in its own cell.
  struct Case {
    const char* legend;
    bool inOwnCell;
    u32 state;
  };
  const Case cases[] = {{"legend b 33\n", false, D::kLook},
                        {"legend b 196\n", false, D::kLook},
                        {"legend b 155\n", true, D::kLook},
                        {"legend b 156\n", true, D::kExplode}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false,
           Level({"############", "#..........#", "#..........#", "#..........#",
                  c.inOwnCell ? "#......b...#" : "#..........#", c.inOwnCell ? "############" : "#######b####"},
                 c.legend));
    // An egg on the ground waits for a touch; this one drops and hatches.
    D* d = Spawn(m, 4, 1, 0, 1);
    EXPECT_TRUE(StepUntil(m, d, c.state, 400)) << c.legend;
    f32 x, y;
    d->GetPosition(&x, &y);
    EXPECT_NEAR(x, 7.5f, 0.08f) << c.legend;
  }
}

TEST_F(Duckling, EventsHatchEggsRollThemAndTurnTheWalker) {
  Machine m;
  m.Make(0, true, false, Level(kRoom));
  D* d = Spawn(m, 5, 4);
  // Eggs: a push rolls it, a touch hatches it.
  d->SetState(D::kEgg);
  d->OnEvent(EV_43, 0);
  EXPECT_EQ(d->GetState(), D::kEggRollRight);
  d->OnEvent(EV_44, 0);
  EXPECT_EQ(d->GetState(), D::kEggRollLeft);
  d->OnEvent(EV_40, 0);
  EXPECT_EQ(d->GetState(), D::kHatch);
  // Hatching refuses a knock.
  EXPECT_EQ(d->OnEvent(EV_KNOCK, 0), 1);
  // A knock turns a walker away from the source.
  TestPlayer* p = m.Player(0, 3.0f, 5.0f);
  d->Place(5.5f, 5.0f);
  d->SetState(D::kLook);
  d->OnEvent(EV_MELEE_1, EventParam(p));
  EXPECT_EQ(d->GetState(), D::kWalkFloor);
  EXPECT_TRUE(d->IsFacingRight());
  // A weapon hit from the right side turns a floor walker to face left.
  d->OnEvent(EV_HIT_DART, 8);
  EXPECT_FALSE(d->IsFacingRight());
  // A grab sets its foot up.
  d->OnEvent(EV_38, 0);
  EXPECT_TRUE(d->IsFootUp());
  EXPECT_EQ(d->GetKickDirection(), 1u);
  EXPECT_EQ(d->OnEvent(EV_PICKUP_GEM, 0), 1);
}

TEST_F(Duckling, CopySwallowsAndLetsOutItsOwnPlayerAndPlaysTheStateSounds) {
  Machine a, b;
  a.Make(0, true, true, Level(kRoom));
  b.Make(1, false, true, Level(kRoom));
  b.game->SetRecordSender(0, true);
  D* d = Spawn(a, 5, 4);
  const std::vector<u8> first = NextRecord(a, d);
  ASSERT_EQ(first.size(), 20u);
  auto* copy = dynamic_cast<D*>(b.Deliver(first));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetState(), D::kEgg);
  TestPlayer* local = b.Player(0, 6.0f, 5.0f);
  local->MakeReady();

  DucklingRecord r = As<DucklingRecord>(first);
  auto send = [&](u32 state, u32 caught) {
    r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
    r.m_Flags = (r.m_Flags & ~D::kStateMask) | (state << D::kStateShift);
    r.m_Caught = caught;
    copy->ProcessMsg(Bytes(r).data(), sizeof r);
  };
  send(D::kFart, local->NetId());
  EXPECT_EQ(local->GetState(), u32(PS_InDuck));
  EXPECT_EQ(SoundCount(D::kSoundSwallow), 1u);
  send(D::kFart, creature::kNoId);
  EXPECT_EQ(local->GetState(), u32(PS_FlyingFart));
  send(D::kHatch, creature::kNoId);
  send(D::kWalkFloor, creature::kNoId);
  send(D::kHatch, creature::kNoId);
  EXPECT_EQ(SoundCount(D::kSoundHatch), 1u);  // only at the first hatch
  // A record from a machine that does not own the duckling is not taken.
  b.game->SetRecordSender(3, false);
  send(D::kExplode, creature::kNoId);
  EXPECT_EQ(copy->GetState(), D::kHatch);
}

}  // namespace
