// The saw blade: its runs and turns along a track, the waits where the track ends, the track
// blocks it switches, projectile hits, the cells it closes to the path search, and its record: the
// copy it makes, stale and foreign records, and the cut of another machine's player that travels
// to that machine.
#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"

namespace {
using namespace creaturetest;

constexpr i32 kFloorMount = 149;

// A two-cell floor corridor (columns 5 and 6 of row 4) between walls.
const std::vector<std::string> kCorridor = {
    "##########",
    "#........#",
    "#........#",
    "#........#",
    "#...#..#.#",
    "##########",
};

class Sawblade : public CreatureTest {
 protected:
  AISawbladeNode* Spawn(Machine& m, i32 column, i32 row, i32 variant = kFloorMount) {
    auto* saw = dynamic_cast<AISawbladeNode*>(m.game->SpawnLevelObject(kAISawbladeNodeType, f32(column), f32(row), variant));
    EXPECT_NE(saw, nullptr);
    return saw;
  }
  static f32 X(AISawbladeNode* saw) {
    f32 x, y;
    saw->GetPosition(&x, &y);
    return x;
  }
};

TEST_F(Sawblade, RunsBetweenWallsWaitingAtEachTurnAndQuickTurnsSoundShort) {
  Machine m;
  m.Make(0, true, false, Level(kCorridor));
  AISawbladeNode* saw = Spawn(m, 5, 4);
  EXPECT_FLOAT_EQ(X(saw), 5.5f);
  EXPECT_TRUE(saw->Has(AISawbladeNode::kFloorMounted));
  // It waits 30 frames before it first moves.
  Step(m.game, saw->NetId(), 29);
  EXPECT_FLOAT_EQ(X(saw), 5.5f);
  f32 lo = 99, hi = -99;
  for (int i = 0; i < 240; ++i) {
    Step(m.game, saw->NetId(), 1);
    lo = std::min(lo, X(saw));
    hi = std::max(hi, X(saw));
  }
  // The walls stop its edges (x +- 0.35) at columns 5 and 7.
  EXPECT_NEAR(lo, 5.35f, 0.01f);
  EXPECT_NEAR(hi, 6.65f, 0.01f);
  const std::vector<i32> sounds = SoundList();
  ASSERT_GE(sounds.size(), 3u);
  // The first turn comes long after the spawn; the next ones follow within 65 frames.
  EXPECT_EQ(sounds[0], AISawbladeNode::kSoundTurn);
  EXPECT_EQ(sounds[1], AISawbladeNode::kSoundQuickTurn);
  EXPECT_EQ(sounds[2], AISawbladeNode::kSoundQuickTurn);
}

TEST_F(Sawblade, WithoutTrackOnEitherSideItWaitsForever) {
  Machine m;
  m.Make(0, true, false, Level({"#########", "#.......#", "#.......#", "#...#...#", "#.......#", "#########"}));
  AISawbladeNode* saw = Spawn(m, 4, 2);
  for (int i = 0; i < 300; ++i) {
    Step(m.game, saw->NetId(), 1);
    ASSERT_FALSE(saw->Has(AISawbladeNode::kMoving)) << i;
    ASSERT_GT(saw->WaitTimer(), 0.0f);
  }
  EXPECT_FLOAT_EQ(X(saw), 4.5f);
  EXPECT_EQ(SoundCount(AISawbladeNode::kSoundTurn) + SoundCount(AISawbladeNode::kSoundQuickTurn), 0u);
}

TEST_F(Sawblade, HangingSawRunsUnderItsCeilingTrack) {
  // The top border is the ceiling track of row 1, whose open cells are columns 3 to 6.
  Machine m;
  m.Make(0, true, false, Level({"#########", "###....##", "#.......#", "#.......#", "#.......#", "#########"}));
  AISawbladeNode* saw = Spawn(m, 4, 1, 150);
  EXPECT_FALSE(saw->Has(AISawbladeNode::kFloorMounted));
  f32 lo = 99, hi = -99;
  for (int i = 0; i < 400; ++i) {
    Step(m.game, saw->NetId(), 1);
    lo = std::min(lo, X(saw));
    hi = std::max(hi, X(saw));
  }
  // The open cells of row 1 are columns 3 to 6: the blocks at 2 and 7 stop it.
  EXPECT_NEAR(lo, 3.35f, 0.01f);
  EXPECT_NEAR(hi, 6.65f, 0.01f);
}

TEST_F(Sawblade, PassingOverASwitchPressesItAndProjectilesTurnItButFireDoesNot) {
  Machine m;
  m.Make(0, true, false,
         Level({"##########", "#........#", "#........#", "#........#", "#...#..#.#", "#####bb###"}, "legend b 196\n"));
  AISawbladeNode* saw = Spawn(m, 5, 4);
  Step(m.game, saw->NetId(), 120);
  EXPECT_EQ(m.map->GetBlock(5, 5), 226);

  struct Case {
    int event;
    bool turns;
  };
  const Case cases[] = {{EV_HIT_FRISBEE, true}, {EV_HIT_GRENADE, true}, {EV_HIT_BOOMERANG, true},
                        {EV_HIT_DODGEBALL, true}, {EV_HIT_FIRE, false},   {EV_HIT_ICEBALL, true},
                        {EV_HIT_BALL, true},     {EV_HIT_DART, true},    {EV_HIT_ACID, false},
                        {EV_HIT_PAPERPLANE, true}};
  for (const Case& c : cases) {
    const bool right = saw->Has(AISawbladeNode::kMovingRight);
    saw->OnEvent(c.event, 0);
    EXPECT_EQ(saw->Has(AISawbladeNode::kMovingRight), right != c.turns) << c.event;
    if (c.turns) {
      EXPECT_FALSE(saw->Has(AISawbladeNode::kMoving)) << c.event;
      EXPECT_FLOAT_EQ(saw->WaitTimer(), 30.0f) << c.event;
    }
  }
  // The saw's own cut and the pick-up offers are refused.
  EXPECT_EQ(saw->OnEvent(EV_SAW, 0), 1);
  EXPECT_EQ(saw->OnEvent(EV_PICKUP_GEM, 0), 1);
}

TEST_F(Sawblade, CellsOnPathCloseItsCellAndTheCellsAhead) {
  Machine m;
  m.Make(0, true, false, Level({"##########", "#........#", "#........#", "#........#", "#........#", "##########"}));
  AISawbladeNode* saw = Spawn(m, 4, 4);
  PathAvoidCell cells[4] = {};
  // Waiting: its cell and the next one.
  ASSERT_EQ(saw->CellsOnPath(cells, 4), 2u);
  const i32 d = saw->Has(AISawbladeNode::kMovingRight) ? 1 : -1;
  EXPECT_EQ(cells[0].column, 4);
  EXPECT_EQ(cells[0].row, 4);
  EXPECT_EQ(cells[1].column, 4 + d);
  EXPECT_EQ(cells[1].mark, kPathMarkClosed);
  EXPECT_EQ(saw->CellsOnPath(cells, 1), 1u);
  Step(m.game, saw->NetId(), 31);
  ASSERT_TRUE(saw->Has(AISawbladeNode::kMoving));
  // Moving: a second cell beyond.
  ASSERT_EQ(saw->CellsOnPath(cells, 4), 3u);
  EXPECT_EQ(cells[2].column, 4 + 2 * d);
}

TEST_F(Sawblade, CopyFollowsOwnerRecordsAndRefusesStaleAndForeignOnes) {
  Machine a, b;
  a.Make(0, true, true, Level(kCorridor));
  b.Make(1, false, true, Level(kCorridor));
  AISawbladeNode* saw = Spawn(a, 5, 4);
  b.game->SetRecordSender(0, true);
  const std::vector<u8> first = NextRecord(a, saw);
  ASSERT_EQ(first.size(), 16u);
  auto* copy = dynamic_cast<AISawbladeNode*>(b.Deliver(first));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  EXPECT_EQ(copy->NetId(), saw->NetId());
  EXPECT_EQ(copy->Flags(), As<SawbladeRecord>(first).m_Flags);

  // A newer record moves it; the same record again, or one from a machine that does not own the
  // saw, changes nothing.
  SawbladeRecord r = As<SawbladeRecord>(first);
  r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
  r.m_X = creature::PackCoord(6.25f);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  f32 x, y;
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 6.25f);
  r.m_X = creature::PackCoord(5.0f);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 6.25f);
  r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
  b.game->SetRecordSender(2, false);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 6.25f);
  // Short records and records of another kind make no copy.
  b.game->SetRecordSender(0, true);
  SawbladeRecord other = As<SawbladeRecord>(first);
  other.m_Head.m_NetId += 0x100;
  EXPECT_EQ(b.game->CreateNetObject(Bytes(other).data(), 12), nullptr);
  other.m_Head.m_Header.Set(16, 1, kAISawbladeNodeType);
  EXPECT_EQ(b.game->CreateNetObject(Bytes(other).data(), 16), nullptr);
}

TEST_F(Sawblade, CutOfAnotherMachinesPlayerIsAppliedOnThatMachine) {
  const std::vector<std::string> room = {"##########", "#........#", "#........#", "#........#", "#........#",
                                         "##########"};
  Machine a, b;
  a.Make(0, true, true, Level(room));
  b.Make(1, false, true, Level(room));
  AISawbladeNode* saw = Spawn(a, 4, 4);
  const bool right = saw->Has(AISawbladeNode::kMovingRight);
  const f32 px = right ? 6.0f : 3.0f;
  TestPlayer* victim = b.Player(0, px, 4.98f);
  b.game->SetRecordSender(1, false);
  TestPlayer* onA = a.CopyOf(victim);
  ASSERT_NE(onA, nullptr);
  onA->MakeReady();
  onA->Place(px, 4.98f);
  // The owner's saw runs into the copy: the copy is not cut on the owner's machine, and the record
  // says so.
  std::vector<u8> hitRecord;
  for (int i = 0; i < 100 && hitRecord.empty(); ++i) {
    const std::vector<u8> r = NextRecord(a, saw);
    if (As<SawbladeRecord>(r).m_Flags & AISawbladeNode::kHitRemote) hitRecord = r;
  }
  ASSERT_FALSE(hitRecord.empty());
  EXPECT_FALSE(onA->IsDown());
  // The bit goes out once.
  EXPECT_FALSE(saw->Has(AISawbladeNode::kHitRemote));

  // On the player's machine, a record with the bit and no motion cuts the local player that
  // overlaps the saw, and only that one.
  struct Case {
    f32 playerX;
    bool bit;
    bool cut;
  };
  const Case cases[] = {{px, true, true}, {px, false, false}, {right ? 8.0f : 1.5f, true, false}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(1, false, true, Level(room));
    m.game->SetRecordSender(0, true);
    TestPlayer* local = m.Player(0, c.playerX, 4.98f);
    SawbladeRecord r = As<SawbladeRecord>(hitRecord);
    r.m_Flags = (r.m_Flags & ~(AISawbladeNode::kMoving | AISawbladeNode::kHitRemote)) |
                (c.bit ? AISawbladeNode::kHitRemote : 0);
    ASSERT_NE(m.Deliver(Bytes(r)), nullptr);  // the copy is made from its first record
    r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
    m.Deliver(Bytes(r));
    EXPECT_EQ(local->IsDown(), c.cut) << c.playerX << " " << c.bit;
  }
}

}  // namespace
