// The PDA guy: its first facing, the item use that waits for its cooldown and the two ice shots,
// hits that count once per invulnerable window and the third that knocks it out and credits its
// player, the second air tool's shield, and its records: the sequence rule and credit records taken
// only from the owner's machine and in sequence.
#include <cmath>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"

namespace {
using namespace creaturetest;
using P = PDAGuyNode;

// Puts a PDAGuyNode in a closed room 24 columns by 8 rows, open from column 1 to 22 with its floor
// at row 7, and checks what it does with its item, how it answers hits and which records it
// accepts. Several tests force a state by number to reach a situation at once. The answer of
// OnClunkHit tells how a hit was taken. In the record tests a owns the node and b holds the copy,
// and the sender must be set before each ProcessMsg.
std::vector<std::string> Floor() {
  std::vector<std::string> rows(8, "#" + std::string(22, '.') + "#");
  rows.front() = rows.back() = std::string(24, '#');
  return rows;
}

class PDAGuy : public CreatureTest {
 protected:
  P* Spawn(Machine& m, i32 column, i32 row, i32 item) {
    auto* p = dynamic_cast<P*>(m.game->SpawnLevelObject(kPDAGuyNodeType, f32(column), f32(row), item));
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Walks the game's objects of one type with a cursor that starts at 0; NextObject returns 0 for
  // as long as it finds another.
  static u32 Objects(Machine& m, u8 type) {
    u32 n = 0, cursor = 0;
    GameObjNode* o = nullptr;
    while (m.game->NextObject(&cursor, &o, type) == 0) ++n;
    return n;
  }
};

TEST_F(PDAGuy, SpawnedAgainstAWallOnItsLeftItFacesRight) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  EXPECT_TRUE(Spawn(m, 1, 6, -1)->GetFacingFlag());
  EXPECT_FALSE(Spawn(m, 22, 6, -1)->GetFacingFlag());
}

TEST_F(PDAGuy, TheIceGunWaitsForItsCooldownAndFiresTwoShots) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  P* guy = Spawn(m, 11, 6, 5);
  int firstUse = -1;
  std::vector<int> shots;
  for (int i = 0; i < 300 && shots.size() < 2; ++i) {
    // Counting before and after the update ties each shot to the frame in which its iceball
    // appears.
    const u32 before = Objects(m, kIceballNodeType);
    guy->Update(1.0f / 60);
    if (firstUse < 0 && guy->GetState() == 50) firstUse = i;
    if (Objects(m, kIceballNodeType) > before) shots.push_back(i);
  }
  ASSERT_GE(firstUse, 0);
  EXPECT_GE(firstUse, 104);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[1] - shots[0], 6);  // clip frames 10 and 16
  u32 cursor = 0;
  GameObjNode* o = nullptr;
  ASSERT_EQ(m.game->NextObject(&cursor, &o, kIceballNodeType), 0u);
  f32 bx, by, x, y;
  dynamic_cast<IceballNode*>(o)->GetPosition(&bx, &by);
  guy->GetPosition(&x, &y);
  // The guy may face either way, so only the distance is checked: half a cell to the side and half
  // a cell above its position.
  EXPECT_NEAR(std::fabs(bx - x), 0.5f, 0.1f);
  EXPECT_NEAR(by, y - 0.5f, 0.1f);
}

TEST_F(PDAGuy, HitsCountOncePerInvulnerableWindowAndTheThirdKnocksItOutForItsPlayer) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  P* guy = Spawn(m, 11, 6, -1);
  TestPlayer* p = m.Player(0, 10.0f, 7.0f);
  guy->Update(1.0f / 60);
  const f32 y = 6.995f - 0.5f;
  EXPECT_EQ(guy->OnClunkHit(11.5f, y, false, p->NetId()), 1u);
  // Ten frames fall inside the invulnerable window; the 30 frames before each later hit are enough
  // to outlast it.
  for (int i = 0; i < 10; ++i) guy->Update(1.0f / 60);
  EXPECT_EQ(guy->OnClunkHit(11.5f, y, false, p->NetId()), 0u);  // still invulnerable
  EXPECT_EQ(guy->HitCount(), 1u);
  for (int n = 2; n <= 3; ++n) {
    for (int i = 0; i < 30; ++i) guy->Update(1.0f / 60);
    // The position is read again before each hit because the updates may have moved the guy.
    f32 gx, gy;
    guy->GetPosition(&gx, &gy);
    EXPECT_EQ(guy->OnClunkHit(gx, gy - 0.5f, false, p->NetId()), 1u) << n;
  }
  EXPECT_TRUE(guy->IsOutOfPlay());
  EXPECT_EQ(Count(creature::Cue::Credit, 0), 1u);
}

TEST_F(PDAGuy, TheSecondAirToolShieldsItsFront) {
  struct Case {
    i32 item;
    bool fromFront;
    u32 answer;
  };
  // Only item 7 hit from the front gives 2, the shield's answer. From behind the same item lets
  // the hit count, and item 6 does not give the shield's answer even from the front.
  const Case cases[] = {{7, true, 2}, {7, false, 1}, {6, true, 0}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    TestPlayer* p = m.Player(0, 3.0f, 7.0f);
    P* guy = Spawn(m, 11, 6, c.item);
    guy->Update(1.0f / 60);
    // Facing and state are forced after the update, so nothing can change them before the hit
    // arrives.
    guy->Face(true);
    guy->SetState(52);
    f32 x, y;
    guy->GetPosition(&x, &y);
    // From the right is its front while it faces right.
    EXPECT_EQ(guy->OnClunkHit(x, y - 0.5f, c.fromFront, p->NetId()), c.answer) << c.item << " " << c.fromFront;
  }
}

TEST_F(PDAGuy, ItsAirToolBlowsThroughTheMapWhileItBlows) {
  for (i32 item : {6, 7}) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    P* guy = Spawn(m, 11, 6, item);
    guy->Update(1.0f / 60);
    m.map->Update(1.0f / 60);
    EXPECT_EQ(m.map->GetWindSourceCount(), 0u);
    guy->SetState(53);
    // The map gathers its wind sources in its own update, so it has to run again after the state
    // changes.
    m.map->Update(1.0f / 60);
    EXPECT_EQ(m.map->GetWindSourceCount(), 1u) << item;
    f32 x, y, sx, sy;
    u32 facing;
    bool second;
    ASSERT_TRUE(guy->GetFanBlow(&sx, &sy, &facing, &second));
    guy->GetPosition(&x, &y);
    EXPECT_FLOAT_EQ(sy, y - 0.475f);
    EXPECT_EQ(second, item == 7);
  }
}

TEST_F(PDAGuy, CreditRecordsCountOnlyFromTheOwnersMachineAndInSequence) {
  Machine a, b;
  a.Make(0, true, true, Level(Floor()));
  b.Make(1, false, true, Level(Floor()));
  b.game->SetRecordSender(0, true);
  P* guy = Spawn(a, 11, 6, -1);
  auto* copy = dynamic_cast<P*>(b.Deliver(NextRecord(a, guy)));
  ASSERT_NE(copy, nullptr);
  TestPlayer* mine = b.Player(0, 3.0f, 7.0f);
  b.game->SetRecordSender(1, false);
  TestPlayer* onA = a.CopyOf(mine);
  ASSERT_NE(onA, nullptr);
  guy->OnEvent(EV_BURN, onA->NetId());
  // The burn belongs to a player of the other machine, so the owner holds the credit as pending
  // and plays no cue itself.
  ASSERT_TRUE(guy->IsCreditPending());
  EXPECT_EQ(Count(creature::Cue::Credit, 17), 0u);
  const size_t before = a.session.SentBy(guy->NetId()).size();
  // The returned record is not needed; the call makes the owner send, and the credit is then
  // picked by its kind from what was sent after the earlier count.
  NextRecord(a, guy);
  std::vector<u8> credit;
  const auto sent = a.session.SentBy(guy->NetId());
  for (size_t i = before; i < sent.size(); ++i)
    if (As<PDAGuyCreditMsg>(sent[i]).m_Head.m_Header.Kind() == 1) credit = sent[i];
  ASSERT_EQ(credit.size(), 16u);
  b.game->SetRecordSender(2, false);
  copy->ProcessMsg(credit.data(), 16);
  EXPECT_EQ(Count(creature::Cue::Credit, 17), 0u);
  b.game->SetRecordSender(0, true);
  copy->ProcessMsg(credit.data(), 16);
  // The second delivery has the same sequence number and must not credit again. The earlier
  // refusal from machine 2 did not use that number up.
  copy->ProcessMsg(credit.data(), 16);
  EXPECT_EQ(Count(creature::Cue::Credit, 17), 1u);
}

TEST_F(PDAGuy, StateRecordsFollowTheSequenceRule) {
  Machine a, b;
  a.Make(0, true, true, Level(Floor()));
  b.Make(1, false, true, Level(Floor()));
  b.game->SetRecordSender(0, true);
  P* guy = Spawn(a, 11, 6, -1);
  const std::vector<u8> first = NextRecord(a, guy);
  auto* copy = dynamic_cast<P*>(b.Deliver(first));
  ASSERT_NE(copy, nullptr);
  PDAGuyStateMsg r = As<PDAGuyStateMsg>(first);
  struct Case {
    u8 seq;
    u8 state;
    u32 expect;
  };
  // The cases run in order on one copy, each judged against the last number accepted. A higher
  // number is taken, an equal one is not, and a lower one only if the drop is big enough to be a
  // wrap: 250 to 3 drops 247 and is taken, 245 to 9 drops 236 and is refused.
  const Case cases[] = {{250, 1, 1}, {3, 5, 5}, {3, 0, 5}, {245, 0, 0}, {9, 1, 0}};
  for (const Case& c : cases) {
    r.m_Head.m_Header.m_Sequence = c.seq;
    r.m_State = c.state;
    // The flag is set in each record, so a state that is not taken over was refused for its
    // sequence number alone.
    r.m_Reserved[0] |= P::kStateChanged;
    copy->ProcessMsg(Bytes(r).data(), sizeof r);
    EXPECT_EQ(copy->GetState(), c.expect) << int(c.seq);
  }
}

}  // namespace
