// The toast and its toaster: the pop when the spot above is free and a human can be reached, the
// sides of a player the toasts share, the smash of two toasts in position and the lone attack, fire
// that burns a toast out and sends it back to its toaster, lava, and its record.
#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/AISandwichNode.h"

namespace {
using namespace creaturetest;
using S = AISandwichNode;

// A floor (row 6's top at 6.0) with the toaster at column 4 of row 5.
std::vector<std::string> Kitchen() {
  return {"################", "#..............#", "#..............#", "#..............#", "#..............#",
          "#..............#", "################"};
}

class Sandwich : public CreatureTest {
 protected:
  S* Spawn(Machine& m, i32 column = 4, i32 row = 5) {
    auto* s = dynamic_cast<S*>(m.game->SpawnLevelObject(kAISandwichNodeType, f32(column), f32(row), -1));
    EXPECT_NE(s, nullptr);
    return s;
  }
  // A toast standing out of its toaster at x.
  S* Out(Machine& m, f32 x) {
    S* s = Spawn(m);
    s->SetState(S::kWait);
    s->Place(x, 6.0f);
    s->Update(1.0f / 60);
    return s;
  }
};

TEST_F(Sandwich, TheToasterPopsOnlyForAReachableHumanWithTheSpotAboveFree) {
  struct Case {
    const char* name;
    u32 slot;
    f32 px, py;
    bool pops;
  };
  const Case cases[] = {{"a human near by", 0, 7.0f, 6.0f, true},
                        {"a bot near by", 5, 7.0f, 6.0f, false},
                        {"a human standing on the spot", 0, 4.5f, 5.0f, false},
                        {"a human far away", 0, 14.0f, 1.0f, false}};
  for (const Case& c : cases) {
    m_Seen.clear();
    Machine m;
    m.Make(0, true, false, Level(Kitchen()));
    S* s = Spawn(m);
    m.Player(c.slot, c.px, c.py);
    for (int i = 0; i < 5; ++i) s->Update(1.0f / 60);
    EXPECT_EQ((s->Flags() & S::kPopping) != 0 || s->GetState() == S::kSpawn, c.pops) << c.name;
    EXPECT_EQ(SoundCount(S::kSoundPop), c.pops ? 1u : 0u) << c.name;
  }
  // Without an animation the pop ends at once: the toast jumps out the next update.
  Machine m;
  m.Make(0, true, false, Level(Kitchen()));
  S* s = Spawn(m);
  m.Player(0, 7.0f, 6.0f);
  s->Update(1.0f / 60);
  s->Update(1.0f / 60);
  EXPECT_EQ(s->GetState(), S::kSpawn);
  f32 x, y;
  s->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 4.5f);
}

TEST_F(Sandwich, ToastsShareTheTwoSidesOfAPlayerAndAThirdFindsNone) {
  Machine m;
  m.Make(0, true, false, Level(Kitchen()));
  TestPlayer* p = m.Player(0, 8.0f, 6.0f);
  S* a = Out(m, 9.0f);
  S* b = Out(m, 7.0f);
  S* c = Out(m, 10.0f);
  EXPECT_EQ(a->ChooseRole(p->NetId(), 1.0f), 1u);
  a->SetTarget(p->NetId(), 1, 40);
  EXPECT_EQ(b->ChooseRole(p->NetId(), -1.0f), 2u);
  EXPECT_EQ(b->ChooseRole(p->NetId(), 1.0f), 2u);  // right of him, but that side is held
  b->SetTarget(p->NetId(), 2, 40);
  EXPECT_EQ(c->ChooseRole(p->NetId(), 2.0f), 0u);
  EXPECT_FALSE(c->ChooseTarget());
}

TEST_F(Sandwich, TwoToastsInPositionSmashTogetherAndALoneOneAttacksAfterFiveFrames) {
  Machine m;
  m.Make(0, true, false, Level(Kitchen()));
  TestPlayer* p = m.Player(0, 8.0f, 6.0f);
  S* right = Out(m, 8.8f);
  S* left = Out(m, 7.2f);
  right->SetTarget(p->NetId(), 1, 40);
  left->SetTarget(p->NetId(), 2, 40);
  bool smashed = false;
  for (int i = 0; i < 200 && !smashed; ++i) {
    right->Update(1.0f / 60);
    left->Update(1.0f / 60);
    smashed = right->GetState() == S::kSmash;
    if (smashed) { EXPECT_EQ(left->GetState(), S::kSmash); }
    if (right->TargetHold() < 5) right->SetTarget(p->NetId(), 1, 40);
    if (left->TargetHold() < 5) left->SetTarget(p->NetId(), 2, 40);
  }
  EXPECT_TRUE(smashed);

  Machine n;
  n.Make(0, true, false, Level(Kitchen()));
  TestPlayer* q = n.Player(0, 8.0f, 6.0f);
  S* lone = Out(n, 8.8f);
  lone->SetTarget(q->NetId(), 1, 40);
  int firstInPosition = -1, attackAt = -1;
  for (int i = 0; i < 200 && attackAt < 0; ++i) {
    lone->Update(1.0f / 60);
    if (lone->InPosition() && firstInPosition < 0) firstInPosition = i;
    if (lone->GetState() == S::kAttack) attackAt = i;
    if (lone->TargetHold() < 5) lone->SetTarget(q->NetId(), 1, 40);
  }
  ASSERT_GE(firstInPosition, 0);
  ASSERT_GE(attackAt, 0);
  EXPECT_NEAR(attackAt - firstInPosition, 5, 1);
}

TEST_F(Sandwich, FireBurnsItOutAndItGoesBackIntoItsToaster) {
  Machine m;
  m.Make(0, true, false, Level(Kitchen()));
  S* s = Out(m, 9.0f);
  s->OnEvent(EV_BURN, 0);
  EXPECT_TRUE(s->Flags() & S::kBurnt);
  int frames = 0;
  while (s->GetState() != S::kBurntOut && frames < 400) {
    s->Update(1.0f / 60);
    ++frames;
  }
  EXPECT_NEAR(frames, 150, 2);
  for (int i = 0; i < 60 && s->GetState() != S::kInToaster; ++i) s->Update(1.0f / 60);
  EXPECT_EQ(s->GetState(), S::kInToaster);
  EXPECT_FALSE(s->Flags() & S::kBurnt);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(s->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
}

TEST_F(Sandwich, LavaBouncesItAndCopiesFollowOnlyTheOwner) {
  Machine a, b;
  std::vector<std::string> rows = Kitchen();
  rows.back() = std::string(16, 'L');
  a.Make(0, true, true, Level(rows));
  b.Make(1, false, true, Level(rows));
  b.game->SetRecordSender(0, true);
  S* s = Out(a, 9.0f);
  f32 x, y;
  s->GetPosition(&x, &y);
  EXPECT_LT(y, 6.0f);  // bounced up off the lava
  EXPECT_TRUE(s->Flags() & S::kBurnFlash);
  EXPECT_EQ(SoundCount(S::kSoundLava), 1u);
  const std::vector<u8> record = NextRecord(a, s);
  auto* copy = dynamic_cast<S*>(b.Deliver(record));
  ASSERT_NE(copy, nullptr);
  SandwichRecord r = As<SandwichRecord>(record);
  r.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
  r.m_State = S::kSmash;
  r.m_Flags |= S::kStateChanged;
  b.game->SetRecordSender(3, false);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  EXPECT_NE(copy->GetState(), S::kSmash);
  b.game->SetRecordSender(0, true);
  copy->ProcessMsg(Bytes(r).data(), sizeof r);
  EXPECT_EQ(copy->GetState(), S::kSmash);
}

}  // namespace
