// The boat: boarding answers and seats, sinking on the third rider and resurfacing, riders who leave
// the game while seated, speed decay, the teleporter band and the copy that runs a record behind.
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

class Boat : public ProjectileTest {
 protected:
  void SetUp() override {
    ProjectileTest::SetUp();
    m.Make(0, true, false, Room(30, 12));
  }
  // A boat standing on the floor (row 11) with its centre at column + 0.5.
  BoatNode* MakeBoat(f32 column = 10, bool water = false) {
    auto* boat = new BoatNode(m.game->Context(), column, 10);
    EXPECT_TRUE(boat->IsRegistered());
    if (water) boat->OnEvent(EV_WATER, 0);
    return boat;
  }
  Machine m;
};

TEST_F(Boat, BoardingAnswersAndSeats) {
  BoatNode* boat = MakeBoat(10, false);
  TestPlayer* left = m.Player(0, 10.2f, 10.5f);
  TestPlayer* right = m.Player(1, 10.8f, 10.5f);
  TestPlayer* third = m.Player(2, 10.5f, 10.5f);
  TestPlayer* fourth = m.Player(3, 10.5f, 10.5f);
  EXPECT_EQ(boat->AddRider(right, false), BoatNode::kSeated);
  EXPECT_EQ(boat->FindSeat(right), 1);  // right of the centre: seat 1 first
  EXPECT_EQ(boat->AddRider(right, false), BoatNode::kAlreadySeated);
  EXPECT_EQ(boat->AddRider(left, false), BoatNode::kSeated);
  EXPECT_EQ(boat->FindSeat(left), 0);
  EXPECT_EQ(boat->AddRider(third, false), BoatNode::kSeated);  // on land the third only sits
  EXPECT_EQ(boat->FindSeat(third), 2);
  EXPECT_EQ(boat->Phase(), 0u);
  EXPECT_EQ(boat->AddRider(fourth, false), BoatNode::kNotSeated);  // no seat left
  EXPECT_EQ(boat->AddRider(fourth, true), BoatNode::kNotSeated);   // mounted, on land: nothing
  EXPECT_EQ(boat->Phase(), 0u);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(boat->GetBounds(&x0, &x1, &y0, &y1, true), 3u);
  EXPECT_FLOAT_EQ(y0, 10.0f);  // riders raise the top to y - 1
  f32 sx, sy;
  u32 seat;
  EXPECT_EQ(boat->GetSeatPosition(right, &sx, &sy, &seat), 0u);
  EXPECT_FLOAT_EQ(sx, 11.0f);
  EXPECT_EQ(seat, 1u);
  EXPECT_EQ(boat->GetSeatPosition(fourth, &sx, &sy, &seat), 1u);
  delete boat;
}

TEST_F(Boat, AShovingRiderThrowsTheNewcomerOff) {
  struct Case {
    bool riderFacingRight;
    f32 newcomerX;
    u32 answer;
  };
  // The shoving rider in seat 0 (it came from the left).
  for (const Case c : {Case{true, 10.2f, BoatNode::kThrownRight}, {false, 10.2f, BoatNode::kThrownLeft},
                       {false, 10.8f, BoatNode::kSeated}}) {
    BoatNode* boat = MakeBoat();
    TestPlayer* rider = m.Player(0, 10.2f, 10.5f, c.riderFacingRight);
    ASSERT_EQ(boat->AddRider(rider, false), BoatNode::kSeated);
    rider->ForceState(PS_Shove);
    TestPlayer* newcomer = m.Player(1, c.newcomerX, 10.5f);
    EXPECT_EQ(boat->AddRider(newcomer, false), c.answer) << c.riderFacingRight << " " << c.newcomerX;
    delete boat;
    delete newcomer;
    delete rider;
  }
}

TEST_F(Boat, AThirdRiderInWaterSinksTheBoatWhichComesBack) {
  BoatNode* boat = MakeBoat(10, true);
  TestPlayer* a = m.Player(0, 10.2f, 10.5f);
  TestPlayer* b = m.Player(1, 10.8f, 10.5f);
  TestPlayer* c = m.Player(2, 10.5f, 10.5f);
  ASSERT_EQ(boat->AddRider(a, false), BoatNode::kSeated);
  ASSERT_EQ(boat->AddRider(b, false), BoatNode::kSeated);
  EXPECT_EQ(boat->Phase(), 0u);
  EXPECT_EQ(boat->AddRider(c, false), BoatNode::kSeated);
  EXPECT_EQ(boat->Phase(), 1u);
  EXPECT_EQ(boat->Record().m_Sinker, c->NetId());
  f32 x0, x1, y0, y1;
  EXPECT_EQ(boat->GetBounds(&x0, &x1, &y0, &y1, true), 0u);  // no body while sinking
  EXPECT_EQ(boat->RemoveRider(a), 1u);                          // seats are frozen
  EXPECT_EQ(boat->FindSeat(a), 0);
  EXPECT_EQ(boat->AddRider(m.Player(3, 10.5f, 10.5f), false), BoatNode::kNotSeated);
  for (u32 i = 0; i < 30; ++i) boat->Update(kDt);
  EXPECT_EQ(boat->Phase(), BoatNode::kUnder);
  EXPECT_FALSE(boat->HasRiders());  // let go at phase 31
  EXPECT_EQ(boat->FindSeat(a), -1);
  // 300 frames after the sinking began it floats again.
  u32 steps = 30;
  while (boat->Phase() != 0 && steps < 400) {
    boat->Update(kDt);
    ++steps;
  }
  EXPECT_EQ(steps, 301u);
  EXPECT_EQ(boat->GetBounds(&x0, &x1, &y0, &y1, true), 3u);
  delete boat;
}

TEST_F(Boat, AMountedPlayerLandingInWaterSinksIt) {
  BoatNode* boat = MakeBoat(10, true);
  TestPlayer* p = m.Player(0, 10.5f, 10.5f);
  EXPECT_EQ(boat->AddRider(p, true), BoatNode::kNotSeated);
  EXPECT_EQ(boat->Phase(), 1u);
  EXPECT_EQ(boat->Record().m_Sinker, p->NetId());
  delete boat;
}

TEST_F(Boat, ARiderDeletedWhileSeatedIsNotTouchedAgain) {
  // The boat sinks with its riders frozen in their seats; one of them leaves the game meanwhile.
  BoatNode* boat = MakeBoat(10, true);
  TestPlayer* a = m.Player(0, 10.2f, 10.5f);
  TestPlayer* b = m.Player(1, 10.8f, 10.5f);
  TestPlayer* c = m.Player(2, 10.5f, 10.5f);
  boat->AddRider(a, false);
  boat->AddRider(b, false);
  boat->AddRider(c, false);
  ASSERT_EQ(boat->Phase(), 1u);
  const u32 goneId = b->NetId();
  delete b;  // a raw seat pointer would dangle here and be used at phase 31
  for (u32 i = 0; i < 30; ++i) boat->Update(kDt);
  EXPECT_FALSE(boat->HasRiders());
  for (u32 s = 0; s < BoatNode::kSeats; ++s) EXPECT_NE(boat->SeatId(s), goneId);
  // Afloat again: the others are seated again and one of them leaves; its seat is freed.
  while (boat->Phase() != 0) boat->Update(kDt);
  ASSERT_EQ(boat->AddRider(a, false), BoatNode::kSeated);
  const u32 seatA = u32(boat->FindSeat(a));
  delete a;
  boat->Update(kDt);
  EXPECT_EQ(boat->SeatId(seatA), BoatNode::kNone);
  delete boat;
}

TEST_F(Boat, AGoneBoatLeavesNoLinkInItsRiders) {
  BoatNode* boat = MakeBoat();
  TestPlayer* p = m.Player(0, 10.2f, 10.5f);
  ASSERT_EQ(boat->AddRider(p, false), BoatNode::kSeated);
  EXPECT_EQ(p->BoatLink(), boat);
  delete boat;
  EXPECT_EQ(p->BoatLink(), nullptr);
  for (u32 i = 0; i < 20; ++i) p->Update(kDt);  // its steps reach no boat
}

TEST_F(Boat, AnObjectDeletedAfterItsStepLeavesNoEntryInTheMapsPieceList) {
  // The boat, the horse, the spike trap and the jet smoke hand the map an entry every step; one
  // deleted before the map draws must take it out again.
  BoatNode* boat = MakeBoat();
  TestPlayer* p = m.Player(0, 3.5f, 10.5f);
  boat->Update(kDt);
  p->Update(kDt);
  bool listed = false;
  for (const MapPieceEntry* e = m.map->GetPieceList(); e; e = e->next) listed = listed || e->thisPiece == boat;
  ASSERT_TRUE(listed);
  delete boat;
  u32 entries = 0;
  for (const MapPieceEntry* e = m.map->GetPieceList(); e; e = e->next) {
    EXPECT_NE(e->thisPiece, static_cast<ObjectNode*>(boat));
    ++entries;
  }
  EXPECT_GE(entries, 1u);  // the player's entry stays
}

TEST_F(Boat, SpeedDecaysByOneOrSlidesAndNeverTurnsBack) {
  BoatNode* boat = MakeBoat(10);
  for (u32 i = 0; i < 5; ++i) boat->Update(kDt);  // settled on the floor
  boat->ApplyPush(3, 0);
  EXPECT_FLOAT_EQ(boat->Speed(), 3.0f);
  for (f32 expect : {2.0f, 1.0f, 0.0f, 0.0f}) {
    boat->Update(kDt);
    EXPECT_FLOAT_EQ(boat->Speed(), expect);
  }
  boat->ApplyPush(3, 0);
  for (u32 i = 0; i < 5; ++i) {
    boat->OnEvent(EV_TILE_21, 0);
    const f32 before = boat->Speed();
    boat->Update(kDt);
    EXPECT_NEAR(boat->Speed(), before * 0.93f, 1e-5f);
    EXPECT_GT(boat->Speed(), 0.0f);
  }
  delete boat;
}

TEST_F(Boat, ACopyRunsOneRecordBehind) {
  Machine a, b;
  a.Make(0, true, true, Room(30, 12));
  b.Make(1, false, true, Room(30, 12));
  auto* boat = new BoatNode(a.game->Context(), 9.5f, 10);
  auto record = [&](f32 x, u8 seq) {
    BoatStateMsg r = boat->Record();
    r.m_X = projectile::PackCoord(x);
    r.m_Header.m_Sequence = seq;
    return std::vector<u8>(reinterpret_cast<u8*>(&r), reinterpret_cast<u8*>(&r) + sizeof r);
  };
  auto* copy = dynamic_cast<BoatNode*>(b.Deliver(record(10, 1)));
  ASSERT_NE(copy, nullptr);
  f32 x, y;
  b.Deliver(record(11, 2));
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 10.0f);
  b.Deliver(record(12, 3));
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 11.0f);
  b.Deliver(record(20, 3));  // stale: dropped
  b.Deliver(record(13, 4));
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 12.0f);
  delete boat;
}

}  // namespace
