// The gem cat: its record's own layout and the copy that shows the gem until it is released, the
// flight that comes before a fight, the gem it drops where the map has room (asked again every frame
// until it has), and the strikes it does not take.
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

}  // namespace
