// Where a player is placed: the safe-cell search over its offsets on small levels with blocked cells,
// what counts as danger near a spot, teammates' trails, the reset every placement ends with, the
// hub's side entrances, out of play, the deaths the game orders and the deaths of campaign play.
#include <string>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "PlayerFixture.h"

namespace {
using namespace playertest;

constexpr f32 kFrame = 1.0f / 60;

class PlayerRespawn : public PlayerWorld {
 protected:
  // A 12 x 8 room: floor row 7 and row 6 as given; rows 1..5 open, or solid with a low ceiling (then
  // only row 6 can hold a player).
  MapNode* Room12(const std::string& row6 = "#..........#", const std::string& row7 = "############",
                  bool lowCeiling = false) {
    const std::string middle = lowCeiling ? "############\n" : "#..........#\n";
    std::string text = "grid\n############\n";
    for (int r = 1; r <= 5; ++r) text += middle;
    return Level(text + row6 + "\n" + row7 + "\n");
  }
};

}  // namespace

TEST_F(PlayerRespawn, TheSafeCellSearchTakesTheTargetCandidateOrTheNearestToTheCentre) {
  struct Case {
    const char* what;
    std::string row6, row7;
    bool lowCeiling;
    f32 otherX;  // the other local human, standing on the floor (y = 7)
    bool otherHittable;
    u32 draw;         // the game's next Rand() % 20; the target is draw / 2 with one other human
    i32 column, row;  // the cell taken
  };
  const Case cases[] = {
      // Target 0: the first acceptable offset. (6, 6) is the other player's own spot (danger).
      {"first offset", "#..........#", "############", false, 6.5f, true, 0, 5, 6},
      {"(-1, 0) blocked", "#....#.....#", "############", false, 6.5f, true, 0, 7, 6},
      {"(1, 0) over lava", "#....#.....#", "#######L####", false, 6.5f, true, 0, 4, 6},
      {"(-2, 0) over spikes", "#....#.....#", "####^##L####", false, 6.5f, true, 0, 8, 6},
      // (2, 0) over a crumbling block is refused; the next acceptable offset is (-1, -1), on top of
      // the block in (5, 6).
      {"(2, 0) over a crumbling block", "#....#.....#", "####^##LM###", false, 6.5f, true, 0, 5, 5},
      // Target 9 with 9 candidates: none is numbered 9, the one nearest the box's exact centre (x 6.5)
      // wins over the first found.
      {"nearest to the centre", "#..........#", "############", true, 6.5f, true, 18, 7, 6},
      // Equal scores either side of a blocked centre (x 6.0): the first found stays.
      {"equal scores", "#.....#....#", "############", true, 6.0f, false, 18, 5, 6},
      // Target 4 among the same 9: the fifth candidate of the order, (3, 6).
      {"the fifth candidate", "#..........#", "############", true, 6.5f, true, 8, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    delete m_Game;
    m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
    Room12(c.row6, c.row7, c.lowCeiling);
    TestPlayer* p = Player(0);
    TestPlayer* other = Player(1);
    other->Place(c.otherX, 7.0f);
    if (c.otherHittable) other->MakeReady();
    SeedForNext(c.draw, 20);
    const bool placed = p->SetToRandomMapSafe(false, 1);
    EXPECT_TRUE(placed);
    EXPECT_FLOAT_EQ(p->m_CurX, f32(c.column) + 0.5f);
    EXPECT_FLOAT_EQ(p->m_CurY, f32(c.row) + 0.8f);
  }
}

TEST_F(PlayerRespawn, AThreeWideMapHasOnlyColumnOneAndAFullOneFallsBackToTheMiddle) {
  Level("grid\n###\n#.#\n#.#\n#.#\n#.#\n###\n");
  TestPlayer* p = Player(0);
  TestPlayer* other = Player(1);
  other->Place(1.5f, 5.0f);
  SeedForNext(0, 20);
  EXPECT_TRUE(p->SetToRandomMapSafe(false, 1));
  EXPECT_FLOAT_EQ(p->m_CurX, 1.5f);
  EXPECT_FLOAT_EQ(p->m_CurY, 4.8f);
  // The other player now stands on the only cell: no candidate is left.
  other->MakeReady();
  LogCapture log;
  EXPECT_FALSE(p->SetToRandomMapSafe(false, 1));
  EXPECT_TRUE(log.Contains("Failed to find an okay start in SetToRandomMapSafe, setting to middle of map!"));
  EXPECT_FLOAT_EQ(p->m_CurX, 1.5f);  // (3 >> 1) + 0.5
  EXPECT_FLOAT_EQ(p->m_CurY, 2.9f);  // (6 >> 1) - 0.1
}

TEST_F(PlayerRespawn, WhatIsDangerNearASpot) {
  Room12();
  TestPlayer* p = Player(0);
  struct Case {
    u8 type;
    f32 x0, x1, y0, y1;
    bool danger;
  };
  // The spot (5, 5): the body spans x 4.7..5.3 and y 4.05..5.
  const Case cases[] = {
      {kAIFighterNodeType, 5.2f, 6, 4, 5, true},
      {kAIFighterNodeType, 5.3f, 6, 4, 5, false},
      {kBoatNodeType, 4, 4.71f, 4.5f, 5, true},
      {kBlobBossNodeType, 9, 10, 4, 5, true},
      {kBlobBossNodeType, 9.9f, 11, 4, 5, false},
      {kCatBomberNodeType, 2, 3, -1.2f, 0.1f, true},
      {kCatBomberNodeType, 2, 3, -1.2f, 0, false},
      {kAIMonsterNodeType, 7, 8, 4, 5, true},
      {kAIMonsterNodeType, 7.4f, 8, 4, 5, false},
      {kAISawbladeNodeType, 6.7f, 7, 4, 5, true},
      {kAISawbladeNodeType, 6.9f, 7, 4, 5, false},
      {kHorseNodeType, 5, 6, 3, 3.9f, true},  // its bottom lowered by 0.25 reaches the body
      {kHorseNodeType, 5, 6, 3, 3.75f, false},
      {kBulletNodeType, 4, 6, 4, 5, false},
      {kLaserNodeType, 4, 6, 4, 5, false},
  };
  for (const Case& c : cases) {
    auto* thing = new Thing(m_Game, c.type, c.x0, c.x1, c.y0, c.y1);
    EXPECT_EQ(p->IsNearDanger(5, 5), c.danger) << int(c.type) << " " << c.x0;
    delete thing;
  }
  // Players count only while they can be hit.
  TestPlayer* other = Player(1);
  other->Place(5.5f, 5);
  EXPECT_FALSE(p->IsNearDanger(5, 5));
  other->MakeReady();
  EXPECT_TRUE(p->IsNearDanger(5, 5));
}

TEST_F(PlayerRespawn, ATeammatesTrailNewestFirstAndNeverInDanger) {
  Room12();
  TestPlayer* p = Player(0);
  EXPECT_FALSE(p->SetToTeammateTrail());  // alone
  TestPlayer* mate = Player(1);
  const f32 trail[3][2] = {{3.5f, 6.9f}, {8.5f, 6.9f}, {10.5f, 6.9f}};
  for (u32 i = 0; i < 3; ++i) mate->m_Trail[i][0] = trail[i][0], mate->m_Trail[i][1] = trail[i][1];
  TestPlayer* guard = Player(2);
  guard->MakeReady();
  guard->Place(3.5f, 6.9f);  // stands on the newest point
  EXPECT_TRUE(p->SetToTeammateTrail());
  EXPECT_FLOAT_EQ(p->m_CurX, 8.5f);
  EXPECT_FLOAT_EQ(p->m_CurY, 6.9f);
}

TEST_F(PlayerRespawn, WithoutAMapThePlayerGoesToTwoTwo) {
  LogCapture log;
  TestPlayer* p = Player(0);
  EXPECT_TRUE(log.Contains("Tried to set to start, but didn't have a map yet! This is a problem!!!"));
  EXPECT_FLOAT_EQ(p->m_CurX, 2);
  EXPECT_FLOAT_EQ(p->m_CurY, 2);
  EXPECT_TRUE(p->IsDown());
  EXPECT_FLOAT_EQ(p->m_Trail[2][0], 2);
  EXPECT_FALSE(p->SetToStart());
}

TEST_F(PlayerRespawn, TheResetAfterAPlacementClearsWhatARespawnClears) {
  Level("grid\n##########\n#........#\n#........#\n#.S......#\n##########\n");
  TestPlayer* p = Player(0);
  // Standing on the start block (block 1) the player climbs out of its cage; elsewhere it zaps in.
  p->Place(2.5f, 2.998f);
  p->ResetForRespawn();
  EXPECT_EQ(p->GetState(), u32(PS_CageClimb));
  p->Place(5.5f, 3.998f);
  p->ResetForRespawn();
  EXPECT_EQ(p->GetState(), u32(PS_ZapIn));

  PlayerStateMsg& s = p->m_StateMsg;
  s.m_Look = 0x3F;
  s.m_Air = s.m_Life = s.m_Slot = s.m_Effects = s.m_Door = s.m_Finish = s.m_Status = 0xFF;
  p->m_GoldMsg.m_Gold = 9;
  p->m_StateMsg.m_Attacker = 5;
  p->m_VelX = 1;
  p->ForceState(PS_IdleStand);
  p->ResetForRespawn();
  EXPECT_EQ(s.m_Look, 0xBF);    // facing right
  EXPECT_EQ(s.m_Air, 0x0F);     // only the send gap stays
  EXPECT_EQ(s.m_Finish, 0x5F);  // off the horse, not pushed
  EXPECT_EQ(s.m_Slot, 0x1F);    // the controller slot stays
  EXPECT_EQ(s.m_Life, 0xA0);    // out of play and the weapon-swap prompt stay; kill cause and teleport go
  EXPECT_EQ(s.m_Status, 0x60);  // no trade, no special exit, no status effect; the state changed
  EXPECT_EQ(s.m_Effects, 0x3F);
  EXPECT_EQ(s.m_Door, 0x3F);
  EXPECT_EQ(p->m_GoldMsg.m_Gold, 0);
  EXPECT_EQ(p->GetAttacker(), LivePlayerNode::kNoId);
  EXPECT_FLOAT_EQ(p->m_VelX, 0);
}

TEST_F(PlayerRespawn, TheHubsSideEntrancesByTheLevelThePlayerComesFrom) {
  m_Setup.m_GameType = kGameTypeMainStory;
  m_Setup.m_IsStory = 1;
  struct Case {
    i16 level;
    i32 from;
    u32 state;  // 0: nothing chosen
    bool right;
  };
  const Case cases[] = {
      {1, 0, PS_WalkIn, true},   {1, 2, PS_WalkIn, false},    {3, 4, PS_WalkIn, false},     {5, 4, PS_WalkIn, true},
      {5, 6, 0, false},          {7, 8, PS_WalkIn, false},    {8, 7, PS_WalkIn, true},      {9, 10, PS_WalkIn, true},
      {10, 9, PS_WalkIn, false}, {12, 3, PS_YouMadeIt, true}, {2, -3, PS_WallIdleIn, true}, {6, -3, 0, false},
      {0, 1, 0, false},          {11, 10, 0, false},
  };
  for (const Case& c : cases) {
    delete m_Game;
    m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
    m_Game->SetHubPlaylist(true);
    Level("grid\n##########\n#........#\n#........#\n##########\n", c.level);
    TestPlayer* p = Player(0);
    p->MakeReady();
    p->Face(!c.right);
    p->m_LastLevelId = u32(c.from);
    EXPECT_EQ(p->ChooseHubEntry(), c.state != 0) << c.level << " from " << c.from;
    if (c.state) {
      EXPECT_EQ(p->GetState(), c.state) << c.level << " from " << c.from;
      if (c.state != PS_YouMadeIt) {
        EXPECT_EQ(p->IsFacingRight(), c.right) << c.level << " from " << c.from;
      }
    }
  }
  // Not a hub playlist: nothing; in the lobby at its first entry a story game walks in from the wall.
  delete m_Game;
  m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
  Level("grid\n##########\n#........#\n#........#\n##########\n", 1);
  TestPlayer* p = Player(0);
  p->m_LastLevelId = 0;
  EXPECT_FALSE(p->ChooseHubEntry());
  delete m_Game;
  m_Game = new TestGame(nullptr, &m_Session, &m_Setup);
  m_Game->SetEntryStart(0);
  Level("grid\n##########\n#........#\n#........#\n##########\n", GameNode::kLobbyLevel);
  p = Player(0);
  EXPECT_TRUE(p->ChooseHubEntry());
  EXPECT_EQ(p->GetState(), u32(PS_WallIdleIn));
}

TEST_F(PlayerRespawn, OutOfPlayAndTheCamera) {
  auto* camera = new GameCameraNode(nullptr, nullptr, m_Game);
  m_Game->SetCameraView(camera);
  Room12();
  TestPlayer* human = Player(0);
  TestPlayer* bot = Player(4);
  EXPECT_EQ(camera->TargetCount(), 1u);  // the human follows itself
  human->SetOutOfPlay(1);
  EXPECT_TRUE(human->IsOutOfPlay());
  EXPECT_EQ(camera->TargetCount(), 0u);
  human->SetOutOfPlay(0);
  EXPECT_EQ(camera->TargetCount(), 1u);
  // A bot: only the bit.
  const PlayerStateMsg before = bot->m_StateMsg;
  bot->SetOutOfPlay(1);
  EXPECT_EQ(bot->m_StateMsg.m_Life, before.m_Life | psm::kOutOfPlay);
  EXPECT_EQ(bot->m_StateMsg.m_Door, before.m_Door);
  EXPECT_EQ(camera->TargetCount(), 1u);
}

TEST_F(PlayerRespawn, DeathsTheGameOrdersAndTheLevelsBookKeeping) {
  Room12();
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->KillIfHittable();
  EXPECT_EQ(p->GetState(), u32(PS_Suicide));
  EXPECT_TRUE(p->IsDown());

  TestPlayer* q = Player(1);
  q->MakeReady();
  q->ForceDeath();
  EXPECT_EQ(q->m_StateMsg.m_Door & 0x3F, 0x3E);  // door -2 with the down bit
  EXPECT_EQ(q->GetDoorCode(), -2);
  EXPECT_EQ(q->GetState(), u32(PS_Suicide));
  // The forced death is undone by the next placement.
  q->ResetForRespawn();
  EXPECT_EQ(q->GetDoorCode(), -1);
  EXPECT_EQ(q->GetFinishedLevel(), -1);

  // Finishing the level: the level is noted, the player leaves play and is no longer collidable.
  TestPlayer* r = Player(2);
  r->MakeReady();
  r->FinishLevel();
  EXPECT_EQ(r->GetFinishedLevel(), 2);
  EXPECT_TRUE(r->IsOutOfPlay());
  EXPECT_FALSE(r->CanBeHit());
  EXPECT_EQ(r->GetInventoryBits() & 1, 1);
  // A new section: the level is noted once, and levels 0..14 count as visited.
  TestPlayer* s = Player(3);
  s->MakeReady();
  s->OnSectionChanged();
  EXPECT_EQ(s->GetFinishedLevel(), 2);
  EXPECT_TRUE(s->HasVisitedSection(2));
  EXPECT_FALSE(s->HasVisitedSection(3));
}

TEST_F(PlayerRespawn, TheStartIndexByOrderOfRegistrationOrByHost) {
  Room12();
  TestPlayer* a = Player(0);
  TestPlayer* b = Player(1);
  TestPlayer* c = Player(4);
  EXPECT_EQ(a->GetStartIndex(), 0u);
  EXPECT_EQ(b->GetStartIndex(), 1u);
  EXPECT_EQ(c->GetStartIndex(), 2u);
  m_Game->SetSolo(true);
  EXPECT_EQ(c->GetStartIndex(), 0u);
  m_Game->SetSolo(false);
  m_Session.m_Online = true;
  EXPECT_EQ(c->GetStartIndex(), 0u);  // this machine's player on the host
  m_Session.m_Host = false;
  EXPECT_EQ(c->GetStartIndex(), 1u);
}

TEST_F(PlayerRespawn, ACampaignDeathIsTheCampaignsAndTheLastOneEndsTheLevel) {
  // Two humans and a bot on an insane story level. A death the game holds respawns as elsewhere;
  // otherwise a dead player stays out of play where it fell, and once no human is left playing the
  // level ends soon and, nobody having finished it, is played again. The bot keeps nothing going.
  m_Setup.m_IsStory = 1;
  m_Setup.m_GameStyle = kGameStyleInsane;
  Room(12, 8);
  ASSERT_TRUE(m_Game->IsCampaignPlay());
  TestPlayer* p = Player(0);
  TestPlayer* q = Player(1);
  TestPlayer* bot = Player(4);
  for (TestPlayer* t : {p, q, bot}) t->MakeReady();
  auto dieAndEnd = [](TestPlayer* t) {
    t->m_StateMsg.m_Life = u8((t->m_StateMsg.m_Life & ~psm::kKillCauseMask) | kKilledBullet);
    t->Die();
    ASSERT_EQ(t->GetState(), u32(PS_HeadBounce));
    t->UpdateDeath(kFrame);  // without a puppet the clip has ended at once
  };

  m_Game->SetCampaignDeathsHeld(true);
  dieAndEnd(p);
  EXPECT_FALSE(p->IsOutOfPlay()) << "held: respawned";
  EXPECT_NE(p->GetState(), u32(PS_HeadBounce));
  EXPECT_EQ(p->GetLevelReentry(), 1u);
  m_Game->SetCampaignDeathsHeld(false);

  dieAndEnd(p);
  EXPECT_TRUE(p->IsOutOfPlay());
  EXPECT_EQ(p->GetState(), u32(PS_HeadBounce)) << "no respawn";
  EXPECT_EQ(p->GetLevelReentry(), 0u);
  EXPECT_FALSE(m_Game->IsClockRunning()) << "q still plays";
  p->UpdateDeath(kFrame);
  EXPECT_EQ(p->GetState(), u32(PS_HeadBounce)) << "still out";

  dieAndEnd(q);
  EXPECT_TRUE(q->IsOutOfPlay());
  EXPECT_TRUE(m_Game->IsClockRunning()) << "nobody left: the level ends soon";
  EXPECT_FLOAT_EQ(m_Game->GetLevelEndTime(), 0.2f);
  EXPECT_FALSE(m_Game->GetPresentationFlags() & kPresentReplay);
  for (int i = 0; i < 15; ++i) m_Game->TickLevelClock(kFrame);
  EXPECT_TRUE(m_Game->GetPresentationFlags() & kPresentReplay) << "played again";
  EXPECT_FALSE(m_Game->IsClockRunning());
}
