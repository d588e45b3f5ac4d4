// The monster: waking and stirring, the chase and the bite (eaten, then not the same victim for 3.6
// seconds), the bite of another machine's player answered by that machine's copy, the gap and step
// planners' jumps and brakes, lava, the saw blade that kills it, and its record.
#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"

namespace {
using namespace creaturetest;
using M = AIMonsterNode;

// Runs AIMonsterNode in small text levels, one sixtieth of a second at a time, and reads back its
// state, velocity, sounds and records. Each test builds its own Machine, so nothing carries over
// from one level to another. Where two machines take part, a owns the monster and b holds a copy:
// bytes from NextRecord go through Deliver, which yields the copy, and later records go straight
// to ProcessMsg. SetRecordSender decides whom a record seems to come from, so it has to be called
// before the record is handed over.
class Monster : public CreatureTest {
 protected:
  M* Spawn(Machine& m, i32 column, i32 row) {
    auto* monster = dynamic_cast<M*>(m.game->SpawnLevelObject(kAIMonsterNodeType, f32(column), f32(row), 0));
    EXPECT_NE(monster, nullptr);
    return monster;
  }
  // Tests the state before each update, so a state already held costs no frame and the monster is
  // left on the very frame it entered the state. The last check covers the final update.
  static bool StepUntil(M* monster, u32 state, u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      if (monster->GetState() == state) return true;
      monster->Update(1.0f / 60);
    }
    return monster->GetState() == state;
  }
};

TEST_F(Monster, SleepsUntilAPlayerComesNearAndWakesWhenItFalls) {
  Machine m;
  m.Make(0, true, false, projtest::Room(20, 6));
  M* monster = Spawn(m, 4, 4);
  TestPlayer* p = m.Player(0, 11.0f, 5.0f);  // 6.5 columns away: it stirs but sleeps
  for (int i = 0; i < 40; ++i) monster->Update(1.0f / 60);
  EXPECT_EQ(monster->GetState(), M::kAsleep);
  EXPECT_TRUE(monster->Record().m_Flags & M::kSleepFrame);
  // The monster stands in the middle of column 4, at 4.5, so 11.0 - 4.5 = 6.5 and 9.8 - 4.5 = 5.3.
  // The waking distance lies between the two.
  p->Place(9.8f, 5.0f);  // 5.3 columns away
  monster->Update(1.0f / 60);
  EXPECT_EQ(monster->GetState(), M::kAwaken);
  EXPECT_EQ(SoundCount(M::kSoundWake), 1u);

  // Asleep over a drop with nobody about: three frames of falling wake it.
  Machine air;
  air.Make(0, true, false, projtest::OpenLevel(20, 20));
  M* faller = Spawn(air, 4, 2);
  // The state is read before each update: it still sleeps after three updates and is awake after
  // the fourth.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(faller->GetState(), M::kAsleep) << i;
    faller->Update(1.0f / 60);
  }
  EXPECT_EQ(faller->GetState(), M::kAwaken);
}

TEST_F(Monster, ChasesAndEatsAPlayerThenLeavesThatVictimAloneFor3Point6Seconds) {
  Machine m;
  m.Make(0, true, false, projtest::Room(20, 6));
  M* monster = Spawn(m, 4, 4);
  TestPlayer* p = m.Player(0, 8.0f, 5.0f);
  ASSERT_TRUE(StepUntil(monster, M::kEat, 600));
  EXPECT_EQ(monster->Target(), p->NetId());
  EXPECT_EQ(monster->BiteResult(), M::kBiteEaten);
  EXPECT_EQ(SoundCount(M::kSoundBite), 1u);
  ASSERT_TRUE(StepUntil(monster, M::kEat2, 60));
  // Exact equality holds only because StepUntil stops on the frame that enters kEat2, before the
  // timer has run down at all.
  EXPECT_FLOAT_EQ(monster->StunTimer(), M::kStunSeconds);
  ASSERT_TRUE(StepUntil(monster, M::kRun, 60));
  // The eaten player, back in play beside it, is no target while the stun timer runs.
  auto revive = [&] {
    p->MakeReady();
    p->m_StateMsg.m_Slot &= u8(~psm::kEaten);
    f32 x, y;
    monster->GetPosition(&x, &y);
    p->Place(x + 2.0f, 5.0f);
  };
  revive();
  // Shows that the player itself could be bitten again, so the refusal on the next line comes from
  // the stun timer and not from the player's state.
  ASSERT_TRUE(p->CanBeHit());
  EXPECT_FALSE(monster->PickTarget());
  // 220 frames are about 3.67 seconds, just past the 3.6 (216 frames). The player is then put
  // beside the monster again, as the monster may have moved meanwhile.
  for (int i = 0; i < 220; ++i) monster->Update(1.0f / 60);
  revive();
  EXPECT_TRUE(monster->PickTarget());
}

TEST_F(Monster, BiteOfAnotherMachinesPlayerIsAnsweredByThatMachinesCopy) {
  for (bool refused : {false, true}) {
    Machine a, b;
    a.Make(0, true, true, projtest::Room(20, 6));
    b.Make(1, false, true, projtest::Room(20, 6));
    M* monster = Spawn(a, 4, 4);
    TestPlayer* victim = b.Player(0, 7.0f, 5.0f);
    b.game->SetRecordSender(1, false);
    TestPlayer* onA = a.CopyOf(victim);
    // The monster on a hunts a's copy of the player, so that copy needs its own ready state and
    // place; the victim on b is placed separately below.
    onA->MakeReady();
    onA->Place(7.0f, 5.0f);
    ASSERT_TRUE(StepUntil(monster, M::kEat, 600));
    // The owner cannot resolve a bite of another machine's player.
    EXPECT_EQ(monster->BiteResult(), 0u);
    const std::vector<u8> record = NextRecord(a, monster);
    ASSERT_EQ(record.size(), 28u);

    b.game->SetRecordSender(0, true);
    victim->Place(7.0f, 5.0f);
    // The down bit is set only on the victim's own machine, which is the one that decides the
    // bite.
    if (refused) victim->SetDownBit(true);
    auto* copy = dynamic_cast<M*>(b.Deliver(record));
    ASSERT_NE(copy, nullptr);
    MonsterRecord r = As<MonsterRecord>(record);
    // Each resend gets the next sequence number, wrapping at 255, so it cannot be dropped as a
    // repeat. That there is one answer must then come from the bite being resolved once.
    r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
    copy->ProcessMsg(Bytes(r).data(), sizeof r);
    // The same record again does not bite twice.
    r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
    copy->ProcessMsg(Bytes(r).data(), sizeof r);
    EXPECT_EQ(copy->BiteResult(), refused ? M::kBiteRefused : M::kBiteEaten);
    copy->Update(1.0f / 60);
    const auto answers = b.session.SentBy(monster->NetId());
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 16u);
    MonsterAnswerRecord answer = As<MonsterAnswerRecord>(answers[0]);
    EXPECT_EQ(answer.m_Head.m_Header.Kind(), 1u);
    // The target is compared with the id of a's copy: the same net id names the player on both
    // machines.
    EXPECT_EQ(answer.m_Target, onA->NetId());

    // An answer about another target is not taken; the right one is, from a machine that is not
    // the owner.
    a.game->SetRecordSender(1, false);
    MonsterAnswerRecord wrong = answer;
    wrong.m_Target = 0x12345;
    monster->ProcessMsg(Bytes(wrong).data(), sizeof wrong);
    EXPECT_EQ(monster->BiteResult(), 0u);
    // The wrong answer went out under the original number, so the right one takes the next and
    // cannot pass for a repeat.
    answer.m_Head.m_Header.m_Sequence = u8(answer.m_Head.m_Header.m_Sequence + 1);
    monster->ProcessMsg(Bytes(answer).data(), sizeof answer);
    EXPECT_EQ(monster->BiteResult(), refused ? M::kBiteRefused : M::kBiteEaten);
    // Stops at the first state after kEat; running on could step past the state checked below.
    for (int i = 0; i < 60 && monster->GetState() == M::kEat; ++i) monster->Update(1.0f / 60);
    // A refused bite leaves it panting, not eating on.
    EXPECT_EQ(monster->GetState(), refused ? M::kPant : M::kEat2);
  }
}

TEST_F(Monster, PlannersJumpGapsAndStepsAndBrakeAtEdgesTheyDoNotTake) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    f32 x;
    // y grows downwards, so a negative vy is a jump. From the starting 0.04 and 0.05, a jump gives
    // vx 0.08 and a vy that is stronger for the higher step, while the brake gives 0.04 * 0.4 =
    // 0.016 and leaves vy alone.
    f32 vx, vy;  // after one planner frame
    bool jumps;
  };
  const Case cases[] = {
      {"one-cell gap, ground beyond",
       {"##########", "#........#", "#........#", "#........#", "#........#", "#####.####", "#........#",
        "#........#", "##########"},
       4.9f, 0.08f, -0.04f, true},
      {"three-cell gap, nothing below",
       {"##########", "#........#", "#........#", "#........#", "#........#", "#####...##", "#........#",
        "#........#", "##########"},
       4.9f, 0.04f * 0.4f, 0.05f, false},
      {"one-block step",
       {"##########", "#........#", "#........#", "#........#", "#....###.#", "##########", "#........#",
        "#........#", "##########"},
       4.25f, 0.08f, -0.155f, true},
      {"two-block step",
       {"##########", "#........#", "#........#", "#....###.#", "#....###.#", "##########", "#........#",
        "#........#", "##########"},
       4.25f, 0.08f, -0.19f, true},
  };
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Level(c.rows));
    M* monster = Spawn(m, 4, 4);
    monster->Place(c.x, 5.0f);
    monster->Face(true);
    monster->SetState(M::kRun);
    monster->SetVelocity(0.04f, 0.05f);
    monster->SetGroundFrames(3);
    // Move is called by itself, after state, facing, velocity and ground frames are set by hand,
    // so the result is one frame of planning from known values.
    monster->Move(1.0f / 60, true);
    f32 vx, vy;
    monster->GetVelocity(&vx, &vy);
    EXPECT_NEAR(vx, c.vx, 1e-4f) << c.name;
    EXPECT_NEAR(vy, c.vy, 1e-4f) << c.name;
    EXPECT_EQ(monster->GetState() == M::kJump, c.jumps) << c.name;
  }
}

TEST_F(Monster, ASawBladeKillsItAndLavaMakesItBounceBurning) {
  Machine m;
  m.Make(0, true, false, projtest::Room(20, 6));
  M* monster = Spawn(m, 4, 4);
  auto* saw = new AISawbladeNode(m.game->Context(), 6, 4, 1);
  monster->OnEvent(EV_SAW, EventParam(saw));
  EXPECT_TRUE(monster->IsDead());
  EXPECT_EQ(Count(creature::Cue::SawShrapnel, 2), 1u);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(monster->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  // The owner sends its death and goes 120 frames later.
  const u32 id = monster->NetId();
  // Looks the monster up by id, since the pointer is no longer valid once the node has gone:
  // present after 119 frames, gone after one more.
  EXPECT_TRUE(Step(m.game, id, 119));
  EXPECT_FALSE(Step(m.game, id, 1));

  Machine lava;
  lava.Make(0, true, false, Level({"##########", "#........#", "#........#", "#........#", "#........#", "LLLLLLLLLL"}));
  M* hot = Spawn(lava, 4, 4);
  hot->SetState(M::kRun);
  hot->Face(true);
  hot->Move(1.0f / 60, false);
  f32 vx, vy;
  hot->GetVelocity(&vx, &vy);
  EXPECT_TRUE(hot->IsBurning());
  EXPECT_EQ(hot->GetState(), M::kJump);
  // Lava throws it upwards harder than the two-block step does, 0.27 against 0.19.
  EXPECT_FLOAT_EQ(vy, -0.27f);
  EXPECT_GE(vx, 0.05f);
  EXPECT_EQ(SoundCount(M::kSoundBurn), 1u);
}

TEST_F(Monster, CopyTakesOwnerRecordsOnlyAndReplaysDeathAndWake) {
  Machine a, b;
  a.Make(0, true, true, projtest::Room(20, 6));
  b.Make(1, false, true, projtest::Room(20, 6));
  b.game->SetRecordSender(0, true);
  M* monster = Spawn(a, 4, 4);
  auto* copy = dynamic_cast<M*>(b.Deliver(NextRecord(a, monster)));
  ASSERT_NE(copy, nullptr);
  monster->OnEvent(EV_HIT_DART, 4);
  EXPECT_EQ(monster->GetState(), M::kAwaken);
  const std::vector<u8> woke = NextRecord(a, monster);
  b.game->SetRecordSender(2, false);
  copy->ProcessMsg(woke.data(), u32(woke.size()));
  // A record from machine 2, which is not the owner, must leave no trace: the same bytes, sequence
  // number included, are accepted below once the sender is machine 0.
  EXPECT_EQ(copy->GetState(), M::kAsleep);
  b.game->SetRecordSender(0, true);
  copy->ProcessMsg(woke.data(), u32(woke.size()));
  EXPECT_EQ(copy->GetState(), M::kAwaken);
  MonsterRecord r = As<MonsterRecord>(woke);
  r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
  // The death is written into the record by hand, so the copy dies from the flag alone and then
  // stays as long as the owner's monster would.
  r.m_Flags |= M::kDead;
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  EXPECT_TRUE(copy->IsDead());
  const u32 id = copy->NetId();
  EXPECT_TRUE(Step(b.game, id, 119));
  EXPECT_FALSE(Step(b.game, id, 1));
}

}  // namespace
