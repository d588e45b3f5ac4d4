// The gem cat: its record's own layout and the copy that shows the gem until it is released, the
// flight that comes before a fight, the gem it drops where the map has room (asked again every frame
// until it has), the strikes it does not take, and where it differs from the fighter it is built
// like: its sounds, its trip, its combat, its zap and spin endings, its path step in the busy states
// and its idle mark.
#include <algorithm>
#include <map>
#include <type_traits>

#include "CreatureFixture.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"

namespace {
using namespace creaturetest;
using G = GemCatNode;
namespace fs = fighter;

std::vector<std::string> Floor() {
  std::vector<std::string> rows(8, "#" + std::string(22, '.') + "#");
  rows.front() = rows.back() = std::string(24, '#');
  return rows;
}

class GemCat : public CreatureTest {
 protected:
  G* Spawn(Machine& m, i32 column, i32 row, i32 kind = 1) {
    auto* cat = dynamic_cast<G*>(m.game->SpawnLevelObject(kGemCatNodeType, f32(column), f32(row), kind));
    EXPECT_NE(cat, nullptr);
    return cat;
  }
  // A cat or a fighter, to hold the two side by side: fn gets the one spawned (as a GemCatNode* or
  // an AIFighterNode*; the two share no base class).
  template <class Fn>
  static void WithBody(Machine& m, bool cat, i32 column, i32 row, Fn fn) {
    GameObjNode* object =
        m.game->SpawnLevelObject(cat ? kGemCatNodeType : kAIFighterNodeType, f32(column), f32(row), cat ? 1 : -1);
    EXPECT_TRUE(WithFighterBody(object, [&](auto& body) { fn(&body); })) << "cat " << cat;
  }
  // The sounds heard from now on while f runs.
  template <class F>
  std::vector<i32> Heard(F f) {
    const size_t before = SoundList().size();
    f();
    const std::vector<i32> all = SoundList();
    return std::vector<i32>(all.begin() + i64(before), all.end());
  }
};

TEST_F(GemCat, ItsRecordCarriesFaceFacingFlagsAndGemAndTheCopyShowsThem) {
  Machine a, b;
  a.Make(0, true, true, Level(Floor()));
  b.Make(1, false, true, Level(Floor()));
  b.game->SetRecordSender(0, true);
  G* cat = Spawn(a, 5, 6, 1);
  cat->Face(true);
  cat->OnEvent(EV_BURN, creature::kNoId);
  const std::vector<u8> record = NextRecord(a, cat);
  ASSERT_EQ(record.size(), 16u);
  const FighterStateMsg r = As<FighterStateMsg>(record);
  EXPECT_EQ(r.m_Head.m_Header.m_Type, kGemCatNodeType);
  EXPECT_EQ(r.m_Flags & G::kWireFaceMask, cat->HeadFace());
  EXPECT_TRUE(r.m_Flags & G::kWireFacingRight);
  EXPECT_TRUE(r.m_Reserved[0] & G::kWireBurning);
  EXPECT_FALSE(r.m_Reserved[0] & G::kWireGemReleased);
  EXPECT_EQ(r.m_Reserved[1], 1u);
  auto* copy = dynamic_cast<G*>(b.Deliver(record));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GemKind(), 1u);
  EXPECT_EQ(copy->HeadFace(), cat->HeadFace());
  EXPECT_TRUE(copy->GetFacingFlag());
  EXPECT_TRUE(copy->Flags() & fs::kBurning);
  EXPECT_FALSE(copy->IsGemReleased());
  FighterStateMsg next = r;
  next.m_Head.m_Header.m_Sequence = u8(r.m_Head.m_Header.m_Sequence + 1);
  next.m_Reserved[0] |= G::kWireGemReleased;
  copy->ProcessMsg(Bytes(next).data(), sizeof next);
  EXPECT_TRUE(copy->IsGemReleased());
}

TEST_F(GemCat, FleesThreeTimesBeforeItTurnsOnAPlayerNearBy) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  G* cat = Spawn(m, 10, 6);
  m.Player(0, 11.5f, 7.0f);
  cat->Update(1.0f / 60);
  for (u32 n = 1; n <= 3; ++n) {
    cat->FindTarget();
    EXPECT_EQ(cat->FleeCount(), n);
    EXPECT_EQ(cat->CombatTime(), 0.0f);
  }
  cat->FindTarget();
  EXPECT_EQ(cat->FleeCount(), 0u);
  // The player is within 1.2 of its goal beside him: combat.
  EXPECT_GT(cat->CombatTime(), 0.0f);
}

TEST_F(GemCat, ADefeatedCatDropsItsGemWhereTheMapHasRoomAskingEveryFrame) {
  Machine m;
  // Walled in: its cell, the one above and both sides are blocks (the body stands in a slot).
  m.Make(0, true, false, Level({"##########", "#........#", "####.#####", "###...####", "##########"}));
  G* cat = Spawn(m, 4, 2);
  cat->Place(4.5f, 4.0f);
  cat->SetState(fs::kSmashDead);
  // Row 3 has room at column 4: the gem goes there.
  cat->Update(1.0f / 60);
  EXPECT_TRUE(cat->IsGemReleased());
  EXPECT_EQ(m.map->GetBlock(4, 3), 131);

  Machine full;
  full.Make(0, true, false, Level({"##########", "#........#", "##########", "##########", "##########"}));
  G* stuck = Spawn(full, 4, 1);
  stuck->Place(4.5f, 4.0f);
  stuck->SetState(fs::kSmashDead);
  for (int i = 0; i < 30; ++i) stuck->Update(1.0f / 60);
  EXPECT_FALSE(stuck->IsGemReleased());
  full.map->SetBlock(4, 3, 0);
  stuck->Update(1.0f / 60);
  EXPECT_TRUE(stuck->IsGemReleased());
}

TEST_F(GemCat, PlayersStrikesDoNotReachItButMeleeDoes) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  G* cat = Spawn(m, 5, 6);
  TestPlayer* p = m.Player(0, 4.5f, 7.0f);
  EXPECT_EQ(cat->OnEvent(EV_PLAYER_STRIKE_A, EventParam(p)), 0);
  EXPECT_EQ(cat->GetState(), fs::kIdle);
  EXPECT_EQ(cat->OnEvent(EV_MELEE_1, EventParam(p)), 0);
  EXPECT_EQ(cat->GetState(), fs::kCrazySpin);
  EXPECT_EQ(cat->HitCount(), 1u);
}

// Built like the fighter, the cat is none: nothing that looks for a fighter finds it, and a player's
// blast (which only fighters take) leaves it as it was.
TEST_F(GemCat, IsNoFighter) {
  static_assert(!std::is_base_of_v<AIFighterNode, GemCatNode> && !std::is_base_of_v<GemCatNode, AIFighterNode>);
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  G* cat = Spawn(m, 5, 6);
  cat->Update(1.0f / 60);
  EXPECT_EQ(dynamic_cast<AIFighterNode*>(static_cast<GameObjNode*>(cat)), nullptr);
  TestPlayer* p = m.Player(0, 4.5f, 7.0f);
  struct Blaster : LivePlayerNode {
    using LivePlayerNode::CharacterPlayerBlast;
  };
  Blaster::CharacterPlayerBlast(cat, 4.8f, 6.8f, p->NetId());
  EXPECT_EQ(cat->GetState(), fs::kIdle);
  EXPECT_EQ(cat->HitCount(), 0u);
}

// The sounds of the hits it takes and of the states its copies enter, beside the fighter's.
TEST_F(GemCat, ItsSoundsDifferFromTheFightersWhereItsOwnAre) {
  struct Hit {
    int event;
    std::vector<i32> fighter, cat;
  };
  const Hit hits[] = {{EV_MELEE_1, {99}, {43}}, {EV_MELEE_2, {99}, {}}, {EV_MELEE_5, {99}, {}},
                      {EV_MELEE_3, {99}, {43}}, {EV_MELEE_4, {99}, {43}}};
  for (const Hit& h : hits) {
    for (bool cat : {false, true}) {
      Machine m;
      m.Make(0, true, false, Level(Floor()));
      WithBody(m, cat, 5, 6, [&](auto* body) {
        TestPlayer* p = m.Player(0, 4.5f, 7.0f);
        const auto heard = Heard([&] { EXPECT_EQ(body->OnEvent(h.event, EventParam(p)), 0); });
        EXPECT_EQ(heard, cat ? h.cat : h.fighter) << h.event << " cat " << cat;
      });
    }
  }
  // A side hit that stuns: 44 for the cat, 103 for the fighter.
  for (bool cat : {false, true}) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    WithBody(m, cat, 5, 6, [&](auto* body) {
      const auto heard = Heard([&] { EXPECT_EQ(body->OnSideHit(8, EV_HIT_BOOMERANG, creature::kNoId), 1u); });
      EXPECT_EQ(heard, std::vector<i32>{cat ? 44 : 103});
    });
  }
  // A copy entering a state.
  struct Entered {
    u32 state;
    i32 fighter, cat;  // -1 for none
  };
  const Entered entered[] = {{fs::kZapped, 104, 76},   {fs::kCrazySpin, 99, 43}, {fs::kRagDoll, 99, -1},
                             {fs::kTripped2, 99, 43},  {fs::kStunMove, 103, 44}, {fs::kSlide, 98, 47},
                             {fs::kKarate, 100, -1},   {fs::kUppercut, 101, -1}, {fs::kFlyingSmash, -1, -1},
                             {fs::kCrushed, 57, 57},   {fs::kIceBlock, 41, 41}};
  for (bool cat : {false, true}) {
    Machine a, b;
    a.Make(0, true, true, Level(Floor()));
    b.Make(1, false, true, Level(Floor()));
    b.game->SetRecordSender(0, true);
    WithBody(a, cat, 5, 6, [&](auto* owner) {
      auto* copy = dynamic_cast<std::remove_pointer_t<decltype(owner)>*>(b.Deliver(NextRecord(a, owner)));
      ASSERT_NE(copy, nullptr);
      FighterStateMsg r = As<FighterStateMsg>(NextRecord(a, owner));
      u8 seq = r.m_Head.m_Header.m_Sequence;
      for (const Entered& e : entered) {
        r.m_Head.m_Header.m_Sequence = ++seq;
        r.m_State = u8(e.state);
        r.m_Flags = cat ? G::kWireStateChanged : fs::kStateChanged;
        const auto heard = Heard([&] { copy->ProcessMsg(Bytes(r).data(), sizeof r); });
        const i32 want = cat ? e.cat : e.fighter;
        EXPECT_EQ(heard, want < 0 ? std::vector<i32>{} : std::vector<i32>{want}) << e.state << " cat " << cat;
      }
    });
  }
}

// Tripped, it faces against its attacker and slides the way the attacker faces; only a player or
// another character trips it.
TEST_F(GemCat, ATripPushesItTheWayTheAttackerFaces) {
  Machine m;
  m.Make(0, true, false, Level(Floor()));
  G* cat = Spawn(m, 5, 6);
  cat->Update(1.0f / 60);
  EXPECT_EQ(cat->OnEvent(EV_MELEE_3, EventParam(cat)), 0) << "another character";
  Machine n;
  n.Make(0, true, false, Level(Floor()));
  cat = Spawn(n, 5, 6);
  cat->Update(1.0f / 60);
  EXPECT_EQ(cat->OnEvent(EV_MELEE_3, EventParam(n.map)), 1) << "an object that is no character";
  EXPECT_EQ(cat->HitCount(), 0u);
  TestPlayer* p = n.Player(0, 4.5f, 7.0f, true);
  EXPECT_EQ(cat->OnEvent(EV_MELEE_3, EventParam(p)), 0);
  EXPECT_EQ(cat->GetState(), fs::kTripped2);
  EXPECT_FALSE(cat->GetFacingFlag());
  f32 vx, vy;
  cat->GetVelocity(&vx, &vy);
  EXPECT_FLOAT_EQ(vx, 0.15f);
  EXPECT_EQ(cat->HitCount(), 1u);
}

// In combat its attacks are silent but the slide (47), where the fighter's chop, uppercut and
// slide are heard; above its target it only waits, where a fighter takes the other side.
TEST_F(GemCat, ItsCombatIsQuietButForTheSlideAndItWaitsAboveItsTarget) {
  for (bool cat : {false, true}) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    std::map<u32, std::vector<i32>> sounds;
    WithBody(m, cat, 5, 6, [&](auto* body) {
      TestPlayer* p = m.Player(0, 4.7f, 7.0f);
      for (int i = 0; i < 80; ++i) {
        body->SetState(fs::kIdle);
        body->Place(5.5f, 7.0f);
        body->Face(false);
        body->SetAttackCooldown(0);
        body->SetCombat(p->NetId(), 1, 40);
        const auto heard = Heard([&] { body->Decide(); });
        sounds[body->GetState()] = heard;
      }
    });
    ASSERT_TRUE(sounds.count(fs::kKarate) && sounds.count(fs::kUppercut) && sounds.count(fs::kSlide)) << cat;
    EXPECT_EQ(sounds[fs::kKarate], cat ? std::vector<i32>{} : std::vector<i32>{100});
    EXPECT_EQ(sounds[fs::kUppercut], cat ? std::vector<i32>{} : std::vector<i32>{101});
    EXPECT_EQ(sounds[fs::kSlide], std::vector<i32>{cat ? 47 : 98});
  }
  for (bool cat : {false, true}) {
    Machine m;
    std::vector<std::string> rows = Floor();
    rows[6][6] = '#';
    m.Make(0, true, false, Level(rows));
    WithBody(m, cat, 6, 5, [&](auto* body) {
      for (int i = 0; i < 10; ++i) body->Update(1.0f / 60);
      ASSERT_TRUE(body->OnGround());
      TestPlayer* p = m.Player(0, 5.7f, 7.0f);
      body->Place(6.5f, 6.0f);
      body->SetCombat(p->NetId(), 1, 40);
      body->Decide();
      EXPECT_EQ(body->GetTargetSide(p->NetId()), cat ? 1u : 2u) << cat;
    });
  }
}

// Electrocuted, the cat ends on the ground like a spike death (the fighter stays zapped); a crazy
// spin that ends in the air leaves it falling (the fighter smashed).
TEST_F(GemCat, ItsZapAndItsSpinInTheAirEndTheirOwnWay) {
  for (bool cat : {false, true}) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    WithBody(m, cat, 5, 6, [&](auto* body) {
      for (int i = 0; i < 5; ++i) body->Update(1.0f / 60);
      body->SetState(fs::kZapped);
      for (u32 i = 0; i < AIFighterNode::kStandInClipFrames + 2; ++i) body->Update(1.0f / 60);
      EXPECT_EQ(body->GetState(), cat ? fs::kSmashDead : fs::kZapped) << cat;
    });
  }
  for (bool cat : {false, true}) {
    Machine m;
    std::vector<std::string> rows(14, "#" + std::string(22, '.') + "#");
    rows.front() = rows.back() = std::string(24, '#');
    m.Make(0, true, false, Level(rows));
    WithBody(m, cat, 5, 1, [&](auto* body) {
      body->SetVelocity(0, -0.1f);
      body->SetState(fs::kCrazySpin);
      for (u32 i = 0; i < AIFighterNode::kStandInClipFrames + 1 && body->GetState() == fs::kCrazySpin; ++i)
        body->Update(1.0f / 60);
      ASSERT_FALSE(body->OnGround());
      EXPECT_EQ(body->GetState(), cat ? fs::kJump : fs::kSmashed) << cat;
    });
  }
}

// Its path step goes on in the busy states (a fighter's waits), and its idle mark is -1, which never
// counts down (the fighter's 100).
TEST_F(GemCat, ItFollowsItsPathWhileBusyAndItsIdleMarkNeverCountsDown) {
  for (bool cat : {false, true}) {
    Machine m;
    m.Make(0, true, false, Level(Floor()));
    WithBody(m, cat, 5, 6, [&](auto* body) {
      for (int i = 0; i < 5; ++i) body->Update(1.0f / 60);
      body->RequestPath(5, 6, 48, 12, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      ASSERT_GT(body->m_NodeCount, 0u);
      body->SetState(fs::kClunked);
      body->Update(1.0f / 60);
      EXPECT_EQ(body->m_FramesOnNode, cat ? 1u : 0u) << cat;
      body->SetState(fs::kIdle);
      body->ResetTarget();
      EXPECT_EQ(body->RepathDelay(), cat ? -1.0f : 100.0f);
      if (!cat) return;  // (an idle fighter's search may pause it for 24 frames)
      for (int i = 0; i < 100; ++i) body->Update(1.0f / 60);
      EXPECT_EQ(body->RepathDelay(), -1.0f);
    });
  }
}

}  // namespace
