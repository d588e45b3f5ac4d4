// The AI fighter: its hit reactions and their states, busy refusals, the third hit's defeat and
// the credit of the player whose hit defeats it, weapon credits, lava and fire, the side sharing
// and goal choice of its target search, path turns and jumps, the chase that ends in an attack, and
// its records: the sequence rule, the copy that lags one record, and credit records taken only from
// the owner's machine and in sequence.
#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"

namespace {
using namespace creaturetest;
using F = AIFighterNode;
namespace fs = fighter;

std::vector<std::string> Floor(u32 width = 24) {
  std::vector<std::string> rows(8, "#" + std::string(width - 2, '.') + "#");
  rows.front() = rows.back() = std::string(width, '#');
  return rows;
}

class Fighter : public CreatureTest {
 protected:
  F* Spawn(Machine& m, i32 column, i32 row) {
    auto* f = dynamic_cast<F*>(m.game->SpawnLevelObject(kAIFighterNodeType, f32(column), f32(row), -1));
    EXPECT_NE(f, nullptr);
    return f;
  }
  // Stands it on the floor (row 7's top) at x.
  static void Stand(F* f, f32 x) {
    f->Place(x, 7.0f);
    f->SetVelocity(0, 0.05f);
    f->Update(1.0f / 60);
  }
  u32 Credits(i32 causeStat) const { return Count(creature::Cue::Credit, causeStat); }
};

TEST_F(Fighter, HitsLeadToTheirStatesAndBusyStatesRefuseMost) {
  struct Case {
    int event;
    u32 state;
  };
  const Case cases[] = {{EV_MELEE_1, fs::kCrazySpin}, {EV_MELEE_2, fs::kRagDoll},     {EV_MELEE_3, fs::kTripped2},
                        {EV_MELEE_4, fs::kFlyingSmashed}, {EV_KNOCK, fs::kKnockedBack}, {EV_43, fs::kKnockedBack},
                        {EV_PLAYER_STRIKE_A, fs::kRagDoll}, {EV_PLAYER_STRIKE_B, fs::kClunked},
                        {EV_HIT_BALL, fs::kClunked},       {EV_TILE_50, fs::kZapped}};
  for (const Case& c : cases) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    F* f = Spawn(m, 5, 6);
    Stand(f, 5.5f);
    TestPlayer* p = m.Player(0, 4.5f, 7.0f, true);
    EXPECT_EQ(f->OnEvent(c.event, c.event == EV_HIT_BALL ? 8 : EventParam(p)), 0) << c.event;
    EXPECT_EQ(f->GetState(), c.state) << c.event;
    // Busy (or dead) it refuses the next knock.
    if (fs::IsBusyState(c.state) || fs::IsDeadState(c.state)) {
      EXPECT_EQ(f->OnEvent(EV_MELEE_1, EventParam(p)), 1) << c.event;
    }
  }
  // A bullet is refused while busy and alive; a dead fighter hit by one still shatters.
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  F* f = Spawn(m, 5, 6);
  Stand(f, 5.5f);
  f->SetState(fs::kClunked);
  EXPECT_EQ(f->OnEvent(EV_BULLET_HIT, 0), 1);
  f->SetState(fs::kSmashDead);
  EXPECT_EQ(f->OnEvent(EV_BULLET_HIT, 0), 0);
  EXPECT_EQ(f->GetState(), fs::kHeadBounce);
}

TEST_F(Fighter, TheThirdOrdinaryHitDefeatsItAndCreditsThePlayerWhoseHitItWas) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  F* f = Spawn(m, 5, 6);
  Stand(f, 5.5f);
  TestPlayer* a = m.Player(0, 4.5f, 7.0f, true);
  TestPlayer* b = m.Player(1, 6.5f, 7.0f, false);
  // Two hits by one player, the defeating third by another.
  for (TestPlayer* hitter : {a, a, b}) {
    for (int i = 0; i < 300 && (f->IsBusy() || f->GetState() == fs::kSmashed); ++i) f->Update(1.0f / 60);
    ASSERT_FALSE(f->IsDead());
    ASSERT_EQ(f->OnEvent(EV_MELEE_3, EventParam(hitter)), 0);
  }
  EXPECT_EQ(f->HitCount(), 3u);
  for (int i = 0; i < 100 && !f->IsDead(); ++i) f->Update(1.0f / 60);
  EXPECT_TRUE(f->IsDead());
  ASSERT_EQ(Credits(0), 1u);
  for (const SeenCue& c : m_Seen)
    if (c.cue == creature::Cue::Credit) { EXPECT_EQ(u32(c.x), b->ControllerSlot()); }
  // A later death credits nobody again.
  f->Die();
  EXPECT_EQ(Credits(0), 1u);
}

TEST_F(Fighter, WeaponDefeatsCreditTheirCauseAndLaterHitsNobody) {
  struct Case {
    const char* name;
    u32 stat;
  };
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  TestPlayer* p = m.Player(0, 3.0f, 7.0f);
  // Grenade blast (weapon 1) within reach kills: grenade kills.
  F* f = Spawn(m, 5, 6);
  Stand(f, 5.5f);
  f->ApplyBlast(5.5f, 6.5f, p->NetId(), 1, 1);
  EXPECT_EQ(f->GetState(), fs::kHeadBounce);
  EXPECT_EQ(Credits(19), 1u);
  // A blast without the kill flag only blows back.
  F* g = Spawn(m, 10, 6);
  Stand(g, 10.5f);
  g->ApplyBlast(10.0f, 6.5f, p->NetId(), 1, 0);
  EXPECT_EQ(g->GetState(), fs::kBlownBack);
  // Fire credits at once and the death that follows credits nobody more.
  F* h = Spawn(m, 15, 6);
  Stand(h, 15.5f);
  EXPECT_EQ(h->OnEvent(EV_BURN, p->NetId()), 0);
  EXPECT_EQ(Credits(17), 1u);
  EXPECT_TRUE(h->Flags() & fs::kBurning);
  for (int i = 0; i < 160; ++i) h->Update(1.0f / 60);
  EXPECT_EQ(h->GetState(), fs::kSmashDead);  // burned out on the ground after 150 frames
  EXPECT_EQ(Count(creature::Cue::Credit), 2u);
  // Acid below the feet is a springboard; at the body it dissolves and credits acid kills.
  F* k = Spawn(m, 19, 6);
  Stand(k, 19.5f);
  EXPECT_EQ(k->OnAcidBubbleTouch(19.5f, 7.3f, p->NetId()), 3u);
  EXPECT_EQ(k->OnAcidBubbleTouch(19.5f, 6.5f, p->NetId()), 1u);
  EXPECT_EQ(k->GetState(), fs::kSkullBounce);
  EXPECT_EQ(Credits(23), 1u);
}

TEST_F(Fighter, LavaBouncesItWithFewHitsAndKillsItWithThree) {
  for (u32 hits : {0u, 3u}) {
    Machine m;
    // Tall enough that the bounce does not reach the ceiling.
    std::vector<std::string> rows(12, "#" + std::string(22, '.') + "#");
    rows.front() = std::string(24, '#');
    rows.back() = std::string(24, 'L');
    m.Make(0, true, false, Level(rows));
    F* f = Spawn(m, 5, 9);
    f->SetHitCount(hits);
    for (int i = 0; i < 40 && !(f->Flags() & fs::kLavaBurn) && !f->IsDead(); ++i) f->Update(1.0f / 60);
    if (hits == 0) {
      EXPECT_TRUE(f->Flags() & fs::kLavaBurn);
      EXPECT_EQ(f->GetState(), fs::kJump);
      f32 vx, vy;
      f->GetVelocity(&vx, &vy);
      EXPECT_LT(vy, 0.0f);
      EXPECT_EQ(SoundCount(F::kSoundLava), 1u);
      // Bounced, it counts as landed once it falls again: with nobody to hunt it goes idle in the
      // air before the next frame has it falling.
      bool idleInAir = false;
      for (int i = 0; i < 40 && !idleInAir; ++i) {
        f->Update(1.0f / 60);
        f->GetVelocity(&vx, &vy);
        idleInAir = f->GetState() == fs::kIdle && !f->OnGround() && vy > 0;
      }
      EXPECT_TRUE(idleInAir);
    } else {
      EXPECT_EQ(f->GetState(), fs::kSmashDead);
    }
  }
}

TEST_F(Fighter, SidesOfATargetAreSharedAndTheGoalMovesAfterEveryThirdFailedSearch) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  TestPlayer* p = m.Player(0, 12.0f, 7.0f);
  const u32 id = p->NetId();
  F* a = Spawn(m, 2, 6);
  F* b = Spawn(m, 4, 6);
  F* c = Spawn(m, 6, 6);
  // Level with the target: from the right, unless that side is held.
  EXPECT_EQ(a->ChooseSide(id, 0.0f), 1u);
  EXPECT_EQ(a->ChooseSide(id, -1.0f), 2u);
  b->SetTargetSide(id, 1);
  EXPECT_EQ(a->ChooseSide(id, 0.0f), 2u);
  c->SetTargetSide(id, 2);
  EXPECT_EQ(a->ChooseSide(id, 0.0f), 0u);
  EXPECT_EQ(a->ChooseSide(id, -1.0f), 0u);

  // With side 2 (left of the target): the goal is left of it, but on the other side after 3 and 6
  // failed requests, and back after 4. (The first search only sees a player within 6 steps.)
  Machine n;
  n.Make(0, true, false, Level(Floor()));
  n.Player(0, 7.0f, 7.0f);
  F* f = Spawn(n, 2, 6);
  Stand(f, 2.5f);
  struct Case {
    u32 failed;
    f32 goalX;
  };
  const Case cases[] = {{0, 6.25f}, {3, 7.75f}, {4, 6.25f}, {6, 7.75f}};
  for (const Case& cs : cases) {
    f->SetFailedRequests(cs.failed);
    f->SetState(fs::kWalk);  // walking skips the search's random pause
    f->FindTarget();
    f32 gx, gy;
    f->LastGoal(&gx, &gy);
    EXPECT_FLOAT_EQ(gx, cs.goalX) << cs.failed;
  }
}

TEST_F(Fighter, TurnsWaitTwentyFramesAndJumpsFollowTheirRules) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  F* f = Spawn(m, 5, 6);
  Stand(f, 5.5f);
  f->Face(true);
  for (int i = 0; i < 25; ++i) f->Update(1.0f / 60);
  f->PressLeft();
  EXPECT_FALSE(f->GetFacingFlag());
  // Right after that turn, pressing right does nothing at all for 20 frames.
  f32 vx, vy;
  f->GetVelocity(&vx, &vy);
  f->PressRight();
  f32 vx2;
  f->GetVelocity(&vx2, &vy);
  EXPECT_FALSE(f->GetFacingFlag());
  EXPECT_FLOAT_EQ(vx2, vx);

  // On the ground a jump to the left waits while it is right of its cell's middle.
  f->Place(5.7f, 7.0f);
  f->SetVelocity(0, 0.05f);
  f->Update(1.0f / 60);
  ASSERT_TRUE(f->OnGround());
  f->RequestJump(4, 5, 5);
  f->GetVelocity(&vx, &vy);
  EXPECT_GE(vy, 0.0f);
  f->RequestJump(6, 5, 9);
  f->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vy, -0.18f);
  // A double jump, then no more.
  f->SetVelocity(0, 0.01f);
  f->RequestJump(6, 5, 1);
  f->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vy, -0.18f);
  f->SetVelocity(0, 0.01f);
  f->RequestJump(6, 5, 1);
  f->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vy, 0.01f);
}

TEST_F(Fighter, ChasesTheNearestHumanAndAttacksHim) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  F* f = Spawn(m, 3, 6);
  TestPlayer* p = m.Player(0, 8.5f, 7.0f);
  bool attacked = false;
  for (int i = 0; i < 1200 && !attacked; ++i) {
    f->Update(1.0f / 60);
    const u32 s = f->GetState();
    attacked = s == fs::kKarate || s == fs::kUppercut || s == fs::kSlide || s == fs::kGrab || s == fs::kTripKick ||
               s == fs::kFlyingSmash;
    p->MakeReady();
  }
  EXPECT_TRUE(attacked);
  f32 x, y;
  f->GetPosition(&x, &y);
  EXPECT_NEAR(x, 8.5f, 1.5f);
}

TEST_F(Fighter, RecordsFollowTheSequenceRuleAndTheCopyLagsOneRecord) {
  Machine a, b;
  a.Make(0, true, true, Level(Floor()));
  b.Make(1, false, true, Level(Floor()));
  b.game->SetRecordSender(0, true);
  F* f = Spawn(a, 5, 6);
  const std::vector<u8> first = NextRecord(a, f);
  ASSERT_EQ(first.size(), 16u);
  auto* copy = dynamic_cast<F*>(b.Deliver(first));
  ASSERT_NE(copy, nullptr);
  FighterStateMsg r = As<FighterStateMsg>(first);
  auto send = [&](u8 seq, f32 x, u8 state) {
    r.m_Head.m_Header.m_Sequence = seq;
    r.m_X = creature::PackCoord(x);
    r.m_State = state;
    r.m_Flags = fs::kStateChanged;
    copy->ProcessMsg(Bytes(r).data(), sizeof r);
  };
  // Lags one record: the position of the record before, the state of this one.
  const f32 x0 = creature::UnpackCoord(As<FighterStateMsg>(first).m_X);
  send(250, 8.0f, fs::kWalk);
  f32 x, y;
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, x0);
  EXPECT_EQ(copy->GetState(), fs::kWalk);
  send(3, 9.0f, fs::kJump);  // wraps: taken
  copy->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 8.0f);
  EXPECT_EQ(copy->GetState(), fs::kJump);
  send(3, 10.0f, fs::kIdle);  // the same number: dropped
  EXPECT_EQ(copy->GetState(), fs::kJump);
  // 9 after 245 is dropped.
  send(245, 10.0f, fs::kIdle);
  send(9, 11.0f, fs::kWalk);
  EXPECT_EQ(copy->GetState(), fs::kIdle);
}

TEST_F(Fighter, CreditRecordsCountOnlyFromTheOwnersMachineAndInSequence) {
  Machine a, b;
  a.Make(0, true, true, Level(Floor()));
  b.Make(1, false, true, Level(Floor()));
  b.game->SetRecordSender(0, true);
  F* f = Spawn(a, 5, 6);
  Stand(f, 5.5f);
  auto* copy = dynamic_cast<F*>(b.Deliver(NextRecord(a, f)));
  ASSERT_NE(copy, nullptr);
  TestPlayer* mine = b.Player(0, 3.0f, 7.0f);
  b.game->SetRecordSender(1, false);
  TestPlayer* onA = a.CopyOf(mine);
  ASSERT_NE(onA, nullptr);

  // The owner credits another machine's player through the credit record.
  f->OnEvent(EV_BURN, onA->NetId());
  ASSERT_TRUE(f->IsCreditPending());
  EXPECT_EQ(Credits(17), 0u);  // not counted on the owner's machine
  const size_t before = a.session.SentBy(f->NetId()).size();
  NextRecord(a, f);
  const auto sent = a.session.SentBy(f->NetId());
  std::vector<u8> credit;
  for (size_t i = before; i < sent.size(); ++i)
    if (As<FighterCreditMsg>(sent[i]).m_Head.m_Header.Kind() == 1) credit = sent[i];
  ASSERT_EQ(credit.size(), 16u);
  EXPECT_EQ(As<FighterCreditMsg>(credit).m_Player, onA->NetId());

  // From a machine that does not own the fighter: nothing counted.
  b.game->SetRecordSender(2, false);
  copy->ProcessMsg(credit.data(), 16);
  EXPECT_EQ(Credits(17), 0u);
  // From the owner: counted once; the same record again is not counted twice.
  b.game->SetRecordSender(0, true);
  copy->ProcessMsg(credit.data(), 16);
  EXPECT_EQ(Credits(17), 1u);
  copy->ProcessMsg(credit.data(), 16);
  EXPECT_EQ(Credits(17), 1u);
  FighterCreditMsg next = As<FighterCreditMsg>(credit);
  next.m_Head.m_Header.m_Sequence = u8(next.m_Head.m_Header.m_Sequence + 1);
  copy->ProcessMsg(Bytes(next).data(), 16);
  EXPECT_EQ(Credits(17), 2u);
}

}  // namespace
