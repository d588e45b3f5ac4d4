// What a player carries and spills: gold by the state it enters, souls and its own soul, the flying
// gem, the gold it hands into a safe, and the blocks, rocks and balls it picks up and puts down.
#include <algorithm>
#include <vector>

#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"
#include "StandInObjNode.h"
#include "PlayerFixture.h"

namespace {
using namespace playertest;

// The fixture's helpers read results from the game's own object list: each walk gathers matching
// pointers into a vector, and nothing is deleted until its walk has ended, so no object goes away
// under a running cursor.
class PlayerCarry : public PlayerWorld {
 protected:
  std::vector<StandInObjNode*> Made(u8 type) {
    std::vector<StandInObjNode*> found;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, type) == 0)
      if (auto* standIn = dynamic_cast<StandInObjNode*>(object)) found.push_back(standIn);
    return found;
  }
  void DeleteMade(u8 type) {
    for (StandInObjNode* object : Made(type)) delete object;
  }
  std::vector<GoldCoinNode*> Coins() {
    std::vector<GoldCoinNode*> found;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, kGoldCoinNodeType) == 0)
      if (auto* coin = dynamic_cast<GoldCoinNode*>(object)) found.push_back(coin);
    return found;
  }
  std::vector<SoulNode*> Souls() {
    std::vector<SoulNode*> found;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, kSoulNodeType) == 0)
      if (auto* soul = dynamic_cast<SoulNode*>(object)) found.push_back(soul);
    return found;
  }
  void DeleteCoins() {
    for (GoldCoinNode* coin : Coins()) delete coin;
  }
};

}  // namespace

// Each case sets the gold, enters one state through SetState, then checks the coins found in the
// level, the gold kept and the send delay.
TEST_F(PlayerCarry, GoldSpillsByTheStateEnteredOnTheHostOnly) {
  Room(20, 10, "gold");
  TestPlayer* p = Player(0);
  struct Case {
    bool host;
    u32 gold, state;
    bool right;
    u32 spilled, kept;
    i32 side;  // +1 all coins at x + 0.25 with direction 8, -1 all at x - 0.25 with 4, 0 either
  };
  // With 5 gold a slide spills 3 and keeps 2, while with 2 gold it spills both. A death with 40
  // makes 25 coins and still leaves 0, so 15 vanish. On a client nothing spills and the count
  // stays as it was.
  const Case cases[] = {
      // A death spills every coin up to 25, and the rest is lost with it.
      {true, 40, PS_Dieing, true, 25, 0, 0},     {true, 3, PS_SpikeDeath, false, 3, 0, 0},
      {true, 2, PS_Slide, true, 2, 0, 1},        {true, 5, PS_Slide, true, 3, 2, 1},
      {true, 5, PS_Clunk, false, 3, 2, -1},      {true, 5, PS_CrazySpin, true, 3, 2, -1},
      {true, 5, PS_KnockedBack, false, 3, 2, 1}, {true, 5, PS_Walk, true, 0, 5, 0},
      {true, 5, PS_Suicide, true, 5, 0, 0},      {true, 5, PS_DoorWalk, true, 5, 0, 0},
      {false, 40, PS_Dieing, true, 0, 40, 0},    {false, 5, PS_Slide, true, 0, 5, 0},
  };
  for (const Case& c : cases) {
    m_Session.m_Host = c.host;
    // Coins of the previous case would otherwise be counted in this one.
    DeleteCoins();
    p->MakeReady();
    p->Place(10.5f, 8.5f);
    p->Face(c.right);
    p->m_GoldMsg.m_Gold = u16(c.gold);
    // Zeroed first, so that a delay of 3 afterwards can only come from the spill in SetState.
    p->m_GoldSendDelay = 0;
    p->SetState(c.state);
    const auto coins = Coins();
    EXPECT_EQ(coins.size(), c.spilled) << c.state << " with " << c.gold;
    EXPECT_EQ(p->GetGold(), c.kept) << c.state << " with " << c.gold;
    EXPECT_EQ(p->m_GoldSendDelay, c.spilled ? 3u : 0u);
    // Spilled coins fly to no safe and name the player who lost them.
    for (GoldCoinNode* coin : coins) {
      f32 x = 0, y = 0;
      coin->GetPosition(&x, &y);
      EXPECT_FLOAT_EQ(y, 7.9f);
      // Exact comparison works here because 10.5 plus or minus 0.25 has an exact binary form.
      ASSERT_TRUE(x == 10.75f || x == 10.25f) << x;
      if (c.side) {
        EXPECT_FLOAT_EQ(x, c.side > 0 ? 10.75f : 10.25f) << c.state;
      }
      EXPECT_FALSE(coin->Has(GoldCoinNode::kHoming));
      EXPECT_EQ(coin->CreditId(), GoldCoinNode::kNone);
    }
  }
}

TEST_F(PlayerCarry, SoulsAndTheOwnSoulGoOnDeathsButNotOnTheSuicide) {
  Room(20, 10, "soul");
  TestPlayer* p = Player(0);
  TestPlayer* victim = Player(1);
  // Two souls carried: soul objects whose owner is the victim.
  auto* soulA = new SoulNode(m_Game->Context(), victim, 3, 3);
  auto* soulB = new SoulNode(m_Game->Context(), victim, 4, 3);
  struct Case {
    bool host;
    u32 state;
    // The head clunk drops one of the two carried souls and keeps the player's own. A client's
    // death clears the own-soul flag, yet makes no soul and leaves the carried list at 2.
    u32 ownSouls, carriedSouls;  // souls made for the player and for the victim
    bool keepsOwn;
    u32 carriedLeft;
  };
  const Case cases[] = {
      {true, PS_Dieing, 1, 2, false, 0},     {true, PS_Suicide, 0, 0, true, 2},  {true, PS_DoorWalk, 1, 2, false, 0},
      {true, PS_HeadClunked, 0, 1, true, 1}, {false, PS_Dieing, 0, 0, false, 2},
  };
  for (const Case& c : cases) {
    m_Session.m_Host = c.host;
    // Both prepared souls belong to the victim and would pass for dropped ones, so the souls
    // present before the state change are remembered and skipped below.
    std::vector<SoulNode*> before = Souls();
    p->MakeReady();
    p->Place(10.5f, 8.5f);
    p->m_HasOwnSoul = 1;
    // The list is filled again for each case, since an earlier state may have emptied it.
    p->m_SoulsMsg.m_Count = 2;
    p->m_SoulsMsg.m_Entries[0] = {soulA->NetId(), 0};
    p->m_SoulsMsg.m_Entries[1] = {soulB->NetId(), 0};
    p->SetState(c.state);
    u32 own = 0, carried = 0;
    for (SoulNode* soul : Souls()) {
      if (std::find(before.begin(), before.end(), soul) != before.end()) continue;
      EXPECT_FLOAT_EQ(soul->Record().m_X, 10.5f);
      if (soul->OwnerId() == p->Id()) ++own;
      if (soul->OwnerId() == victim->Id()) ++carried;
      // Deleting inside the loop is fine because it runs over a finished vector, not over the
      // game's list.
      delete soul;
    }
    EXPECT_EQ(own, c.ownSouls) << c.state;
    EXPECT_EQ(carried, c.carriedSouls) << c.state;
    EXPECT_EQ(p->HasOwnSoul(), c.keepsOwn) << c.state;
    EXPECT_EQ(p->GetCarriedCount(), c.carriedLeft) << c.state;
  }
}

TEST_F(PlayerCarry, TheCarriedSoulsList) {
  Room(20, 10, "soul");
  TestPlayer* p = Player(0);
  // Four ids fill the list, which is why the fifth add returns 4 and is not stored.
  for (u32 id = 1; id <= 4; ++id) p->AddCarriedSoul(id, 0);
  EXPECT_EQ(p->GetCarriedCount(), 4u);
  EXPECT_EQ(p->AddCarriedSoul(5, 0), 4u);  // full: nothing changes
  EXPECT_FALSE(p->IsCarrying(5));
  EXPECT_TRUE(p->IsCarrying(3));
  // The id -1 asks whether anything is carried at all; it turns false once the list is empty.
  EXPECT_TRUE(p->IsCarrying(-1));
  // Removal closes the gap: 1, 2, 3, 4 becomes 1, 3, 4, so entry 1 now holds id 3.
  p->RemoveCarriedSoul(2);
  EXPECT_EQ(p->GetCarriedCount(), 3u);
  EXPECT_EQ(p->m_SoulsMsg.m_Entries[1].m_SoulId, 3u);
  p->ReleaseCarriedSouls(5);  // more than are carried: nothing
  EXPECT_EQ(p->GetCarriedCount(), 3u);
  // Release takes from the front: of 1, 3, 4 the first two go and 4 moves to entry 0.
  p->ReleaseCarriedSouls(2);
  EXPECT_EQ(p->GetCarriedCount(), 1u);
  EXPECT_EQ(p->m_SoulsMsg.m_Entries[0].m_SoulId, 4u);
  p->ResetSouls();
  EXPECT_EQ(p->GetCarriedCount(), 0u);
  EXPECT_FALSE(p->IsCarrying(-1));
  EXPECT_TRUE(p->HasOwnSoul());
}

TEST_F(PlayerCarry, TheFlyingGemDropsOnDeathsAndStaysThroughTheDoorWalk) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  struct Case {
    bool host;
    u32 state;
    bool gemMade, keepsGem;
  };
  // Unlike gold and souls, the gem is not dropped by the door walk. A client's death clears the
  // gem bit without making an object, as only the host makes one.
  const Case cases[] = {{true, PS_Dieing, true, false},
                        {true, PS_Suicide, true, false},
                        {true, PS_DoorWalk, false, true},
                        {true, PS_Walk, false, true},
                        {false, PS_Dieing, false, false}};
  for (const Case& c : cases) {
    m_Session.m_Host = c.host;
    p->MakeReady();
    p->Place(10.5f, 8.5f);
    p->m_StateMsg.m_Back |= psm::kFlyingGem;
    p->SetState(c.state);
    u32 cursor = 0, gems = 0;
    GameObjNode* gem = nullptr;
    while (m_Game->NextObject(&cursor, &gem, kFlyingGemNodeType) == 0) {
      ++gems;
      f32 gx = 0, gy = 0;
      static_cast<FlyingGemNode*>(gem)->GetPosition(&gx, &gy);
      EXPECT_FLOAT_EQ(gx, 10.5f);
      delete gem;
      // The object the cursor had reached is gone, so the walk starts over; it ends because each
      // gem found is deleted.
      cursor = 0;
    }
    EXPECT_EQ(gems, c.gemMade ? 1u : 0u) << c.state;
    EXPECT_EQ((p->m_StateMsg.m_Back & psm::kFlyingGem) != 0, c.keepsGem) << c.state;
  }
}

TEST_F(PlayerCarry, GoldGoesIntoASafeOneCoinAtATime) {
  Room(20, 10, "gold");
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->Place(10, 8);
  p->m_GoldMsg.m_Gold = 300;
  // One below the limit of 255, so the first coin reaches it and the later ones show that it does
  // not wrap to 0.
  p->m_GoldMsg.m_HandedIn = 254;
  const f32 dt = 1.25f;
  // Out of reach (more than 3.3 away) the timer stays full.
  p->GiveGold(14, 8, dt, 0x777);
  EXPECT_EQ(p->GetGold(), 300u);
  // In reach: the timer runs down first, then a coin goes every 1.25 s.
  p->GiveGold(13.25f, 8, dt, 0x777);
  EXPECT_EQ(p->GetGold(), 300u);
  p->GiveGold(13.25f, 8, dt, 0x777);
  EXPECT_EQ(p->GetGold(), 299u);
  ASSERT_EQ(Coins().size(), 1u);
  EXPECT_TRUE(Coins()[0]->Has(GoldCoinNode::kHoming));
  EXPECT_EQ(Coins()[0]->CreditId(), p->NetId());
  // With this step each coin takes two calls, one to run the timer down and one to give, so four
  // calls move two coins: 299 to 297.
  for (int i = 0; i < 4; ++i) p->GiveGold(12, 8, dt, 0x777);
  EXPECT_EQ(p->GetGold(), 297u);
  EXPECT_EQ(p->m_GoldMsg.m_HandedIn, 255);  // stops there
}

TEST_F(PlayerCarry, WeightBlocksArePickedUpAndPutDownOnTheFirstClearCell) {
  Level(
      "legend a 10\n"
      "grid\n"
      "##########\n"
      "#........#\n"
      "#........#\n"
      "#..a.....#\n"
      "##########\n");
  MapNode* map = m_Game->GetMap();
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->Place(2.5f, 3.998f);
  p->Face(true);
  u32 cell = 0;
  ASSERT_TRUE(p->FindWeightBlockInFront(&cell));
  EXPECT_EQ(cell, map->CellIndex(3, 3));
  // The pickup is refused while the down bit is set, even with a valid cell.
  p->SetDownBit(true);
  EXPECT_FALSE(p->TryPickUpBlock(cell));
  p->SetDownBit(false);
  ASSERT_TRUE(p->TryPickUpBlock(cell));
  // The block leaves the map while it is held; PutDownBlock later writes the same type, 10, into
  // the new cell.
  EXPECT_EQ(map->GetBlock(3, 3), 0);
  EXPECT_EQ(p->GetHoldKind(), 2u);
  EXPECT_TRUE(p->m_HeldMsg.m_Hold & PlayerHeldMsg::kSecondBlock);
  // Put down from x 5.5: the point (6.3, 3.498) is cell (6, 3).
  p->Place(5.5f, 3.998f);
  p->PutDownBlock();
  EXPECT_EQ(map->GetBlock(6, 3), 10);
  EXPECT_EQ(p->GetHoldKind(), 0u);
}

TEST_F(PlayerCarry, RocksAndTheBallInReach) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->Place(10, 8);
  p->Face(true);
  // The probe point is 0.75 in front at waist height: (10.75, 7.5).
  Thing rock(m_Game, kRollingRockNodeType, 10.5f, 11.5f, 7.0f, 8.0f);
  GameObjNode* found = nullptr;
  ASSERT_TRUE(p->FindRockInFront(&found));
  EXPECT_EQ(found, &rock);
  // A nonzero answer to the grab event means the rock refuses, and the player's hands stay empty.
  rock.m_Answer = 1;
  EXPECT_FALSE(p->TryGrabRock(&rock));
  rock.m_Answer = 0;
  ASSERT_TRUE(p->TryGrabRock(&rock));
  EXPECT_EQ(p->GetHoldKind(), 3u);
  EXPECT_EQ(p->GetHeldId(), rock.m_Id);
  // One event from the refused try and one from the accepted one.
  EXPECT_EQ(rock.Count(EV_ROCK_GRAB), 2u);
  EXPECT_FALSE(p->TryGrabRock(&rock));  // something is held already
  // Facing left moves the probe point to 9.25, outside the rock's box, which starts at 10.5.
  p->Face(false);
  EXPECT_FALSE(p->FindRockInFront(&found));

  // The hands must be empty again before the ball can be picked up.
  p->ReleaseHeldObject(EV_BALL_LOOSE);
  Thing ball(m_Game, kGameBallNodeType, 10.5f, 10.7f, 7.5f, 7.7f);
  // The player was not turned back, so the ball is found on its right although it was last set to
  // face left.
  ASSERT_TRUE(p->FindBallInReach(&found));
  EXPECT_EQ(found, &ball);
  ASSERT_TRUE(p->TryPickUpBall(&ball));
  EXPECT_EQ(p->GetHoldKind(), 4u);
  ball.m_Box[0] = 10.62f;  // the reach ends 0.62 from the player, strictly
  p->ReleaseHeldObject(EV_BALL_LOOSE);
  EXPECT_FALSE(p->FindBallInReach(&found));
}
