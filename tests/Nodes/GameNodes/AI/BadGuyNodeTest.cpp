// The computer player: its pad driving the real body, the goal it chooses in a table of situations,
// the King roles, threats and their escapes, the pad's lock-outs, the jump and teleport answers, the
// knock-out mark, and the mounted bot's bounded retries for the stable.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "BotFixture.h"

namespace bottest {
namespace {

using playertest::TestPlayer;

class BadGuyTest : public BotWorld {
 protected:
  // A human of slot 0 standing on a floor.
  TestPlayer* Human(u32 team, f32 x, i32 floorRow) { return Standing(0, x, floorRow, team); }
};

TEST_F(BadGuyTest, ThePadWalksTheBodyToAnEnemyAcrossTheLevel) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 3.5f, 11);
  Human(0, 24.5f, 11);
  const f32 start = bot->X();
  Frames(300);
  EXPECT_GT(bot->X(), start + 12.0f);
  EXPECT_GT(bot->m_PathRequests, 0u);
}

TEST_F(BadGuyTest, ChoosesItsGoalBySituation) {
  struct Situation {
    const char* what;
    const char* mode;
    std::function<void(OpenBot&)> arrange;
    std::set<u32> goals;  // the goals that may follow
  };
  const std::vector<Situation> table = {
      {"muckle: an enemy in reach in front is fought", "muckle",
       [this](OpenBot& b) { Human(0, b.X() + 0.8f, 11); }, {kGoalFight}},
      {"muckle: an enemy out of reach is walked to", "muckle",
       [this](OpenBot& b) { Human(0, b.X() + 7.0f, 11); }, {kGoalFollow}},
      {"muckle: an enemy exactly in line gives no fight", "muckle",
       [this](OpenBot& b) { Human(0, b.X(), 11); }, {kGoalFollow, kGoalChoose}},
      {"muckle: nobody there, nothing chosen", "muckle", [](OpenBot&) {}, {kGoalChoose}},
      {"gold: a full purse goes to the safe", "gold",
       [this](OpenBot& b) {
         b.m_GoldMsg.m_Gold = 10;
         SeedForNext(0, 11);
       },
       {kGoalSafe}},
      {"king: on a crown block the bot holds it", "king",
       [](OpenBot& b) { b.Place(14.5f, 10.998f); }, {kGoalChoose}},
      {"king: off the crown it goes for the crown or a fight", "king", [](OpenBot&) {},
       {kGoalClassBlock, kGoalApproach}},
      {"horse: mounted without a horse it jumps off", "horse",
       [](OpenBot& b) { b.SetMountedBit(true); }, {kGoalChoose}},
      {"a beam cell at the bot is escaped first", "muckle",
       [this](OpenBot& b) {
         m_Game->GetMap()->SetBlock(i32(b.X()), i32(b.Y() - 0.3f), 207);
         Human(0, b.X() + 0.8f, 11);
       },
       {kGoalEscape, kGoalChoose}},
  };
  for (const Situation& s : table) {
    SCOPED_TRACE(s.what);
    MakeGameFresh();
    Level(ArenaLevel(s.mode));
    OpenBot* bot = Bot(1, 5.5f, 11);
    bot->Face(true);
    s.arrange(*bot);
    bot->ChooseGoal();
    EXPECT_TRUE(s.goals.count(bot->m_Goal)) << "goal " << bot->m_Goal;
    const std::string what = s.what;
    if (what.find("crown block the bot") != std::string::npos) {
      EXPECT_EQ(bot->m_OnClassBlock, 1);
    }
    if (what.find("jumps off") != std::string::npos) {
      EXPECT_EQ(bot->m_Latch[BadGuyNode::kA], 1);
    }
    if (what.find("beam") != std::string::npos) {
      EXPECT_EQ(bot->m_Threat, u32(kThreatNone));
      EXPECT_TRUE(bot->m_Goal == kGoalEscape || bot->m_Latch[BadGuyNode::kA]);
    }
    if (bot->m_Goal == kGoalFight) {
      EXPECT_EQ(bot->m_TargetPlayer, m_Game->GetPlayerNode(0)->Id());
    }
  }
}

TEST_F(BadGuyTest, TwoBotsInAColourGameTakeDifferentRoles) {
  Level(ArenaLevel("colour"));
  OpenBot* a = Bot(1, 5.5f, 11);
  OpenBot* b = Bot(1, 8.5f, 11);
  BadGuyNode::ResetRoleTable();
  const u32 first = a->GetKingRole();
  const u32 second = b->GetKingRole();
  EXPECT_NE(first, second);
  EXPECT_TRUE(first == kRoleHold || first == kRoleHunt);
  EXPECT_EQ(a->GetKingRole(), first);  // kept while the other holds the other role
  // The holder holds ground with the map's goal search; the hunter draws from its table.
  a->ChooseGoal();
  if (first == kRoleHold)
    EXPECT_TRUE(a->m_Goal == kGoalHoldGround);
  else
    EXPECT_TRUE(a->m_Goal == kGoalChase || a->m_Goal == kGoalApproach || a->m_Goal == kGoalAttack ||
                a->m_Goal == kGoalThrow);
}

TEST_F(BadGuyTest, AProjectileIsDodgedByItsSideAndItsHeight) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 10.5f, 11);
  struct Case {
    const char* what;
    f32 hitX, hitY;
    u32 direction;
    u32 latch;  // the latch the escape sets when it finds no path (or its only answer)
  };
  const Case cases[] = {
      {"falling from above onto the bot's head: duck", 10.5f, 10.0f, 2, BadGuyNode::kDown},
      {"falling to below the bot's feet: jump", 10.5f, 11.5f, 2, BadGuyNode::kA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bot->ClearPadLatches();
    bot->m_PrevA = 0;
    bot->m_Threat = kThreatProjectile;
    bot->m_ThreatX = c.hitX, bot->m_ThreatY = c.hitY, bot->m_ThreatDirection = c.direction;
    EXPECT_TRUE(bot->EscapeThreat());
    EXPECT_EQ(bot->m_Latch[c.latch], 1);
    EXPECT_EQ(bot->m_Threat, u32(kThreatNone));
  }
  // From the left, travelling right: the bot runs away to the right.
  bot->m_Threat = kThreatProjectile;
  bot->m_ThreatX = 9.0f, bot->m_ThreatY = 10.9f, bot->m_ThreatDirection = 8;
  EXPECT_TRUE(bot->EscapeThreat());
  EXPECT_EQ(bot->m_Goal, u32(kGoalEscape));
  ASSERT_GT(bot->m_NodeCount, 0u);
  EXPECT_GT(bot->m_Path[bot->m_NodeCount - 1].column, 10);
}

// A saw blade's box (its flag byte says hanging, not running) beside or across the bot.
class SawBody : public playertest::Thing {
 public:
  using Thing::Thing;
};

TEST_F(BadGuyTest, AHangingSawIsAThreatBesideTheBotButNotAcrossIt) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 10.5f, 11);
  struct Case {
    const char* what;
    f32 x0, x1;
    u32 threat;
  };
  const Case cases[] = {
      {"on the right, coming", 10.8f, 11.3f, kThreatHangingSawRight},
      {"on the left, coming", 9.7f, 10.2f, kThreatHangingSawLeft},
      {"straddling the bot", 10.2f, 10.8f, kThreatNone},
      {"out of the box", 12.0f, 12.5f, kThreatNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* saw = new SawBody(m_Game, kAISawbladeNodeType, c.x0, c.x1, 10.0f, 10.8f);
    bot->CheckIncomingProjectiles();
    EXPECT_EQ(bot->m_Threat, c.threat);
    delete saw;
  }
}

TEST_F(BadGuyTest, ABotOnASpecialLevelStopsOnceItIsIn) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 10.5f, 11);
  // The same map now holds the lobby.
  MapTextLevel lobby;
  std::string error;
  ASSERT_TRUE(CompileMapText(ArenaLevel("muckle"), &lobby, &error)) << error;
  ASSERT_EQ(bot->GetMap()->SetMapData(lobby.m_MapData.data(), u32(lobby.m_MapData.size()), GameNode::kLobbyLevel, false,
                                      nullptr),
            0u);
  bot->Place(10.5f, 5.0f);  // in the air
  bot->SetGround(false);
  bot->m_Goal = kGoalFight;
  bot->Update(playertest::kStep);  // the first frame there: the mind starts afresh, the body runs
  EXPECT_EQ(bot->m_Goal, u32(kGoalChoose));
  EXPECT_EQ(bot->GetFinishedLevel(), i32(GameNode::kLobbyLevel));
  const f32 y = bot->Y();
  for (u32 i = 0; i < 5; ++i) bot->Update(playertest::kStep);
  EXPECT_EQ(bot->Y(), y);
}

TEST_F(BadGuyTest, APressTheOtherWayWithinFiveFramesIsDropped) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 12.5f, 11);
  TestPlayer* enemy = Human(0, 9.5f, 11);
  bot->m_Goal = kGoalMoveApproach;
  bot->m_MoveTimer = 100;
  bot->m_TargetPlayer = enemy->Id();
  Frames(1);
  EXPECT_TRUE(bot->m_Pad.buttons & kPadDpadLeft);
  enemy->Place(bot->X() + 3.0f, enemy->m_CurY);
  std::vector<bool> right;
  for (u32 i = 0; i < 7; ++i) {
    bot->m_Goal = kGoalMoveApproach;
    Frames(1);
    right.push_back((bot->m_Pad.buttons & kPadDpadRight) != 0);
  }
  EXPECT_EQ(right, (std::vector<bool>{false, false, false, false, false, true, true}));
}

TEST_F(BadGuyTest, JumpsWaitForTheMiddleOfTheCellAndNeverLandOnALauncher) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 5.7f, 11);
  struct Case {
    const char* what;
    f32 x;
    u32 steer;
    i32 column, row;
    u8 jumps;
  };
  const Case cases[] = {
      {"left and jump, still right of the middle", 5.7f, 5, 4, 9, 0},
      {"left and jump, past the middle", 5.4f, 5, 4, 9, 1},
      {"right and jump, short of the middle", 5.4f, 9, 6, 9, 0},
      {"right and jump, past the middle", 5.6f, 9, 6, 9, 1},
      {"onto a cell above a jet launcher", 5.5f, 1, 7, 9, 0},
  };
  m_Game->GetMap()->SetBlock(7, 10, 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bot->ClearPadLatches();
    bot->m_PrevA = 0;
    bot->Place(c.x, 10.998f);
    bot->m_AirTime = 0;
    bot->RequestJump(c.column, c.row, c.steer);
    EXPECT_EQ(bot->m_Latch[BadGuyNode::kA], c.jumps);
  }
}

TEST_F(BadGuyTest, TakesATeleporterOnlyWhenItsPathLeadsIntoIt) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 5.5f, 11);
  bot->m_Path[0] = PathNode{5, 4, 0, 0};
  bot->m_Path[1] = PathNode{5, 6, kPathTeleportDown, 0};
  bot->m_NodeCount = 2;
  bot->m_CurNode = 1;
  struct Case {
    const char* what;
    u32 goal;
    u32 column, row;
    int event;
    bool take;
  };
  const Case cases[] = {
      {"path leads down into the tile", kGoalFollow, 5, 5, EV_TELEPORT_DOWN, true},
      {"path only passes a tile it entered from elsewhere", kGoalFollow, 5, 5, EV_TELEPORT_UP, true},
      {"not following a path", kGoalFight, 5, 5, EV_TELEPORT_DOWN, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bot->m_Goal = c.goal;
    EXPECT_EQ(bot->AllowTeleport(c.column, c.row, c.event), c.take);
  }
  bot->m_Goal = kGoalFollow;
  bot->m_Path[1].flags = 0;  // walking over it
  EXPECT_FALSE(bot->AllowTeleport(5, 5, EV_TELEPORT_DOWN));
}

TEST_F(BadGuyTest, AKnockedOutBotMarksItsCellOnceAndRunsNoGoals) {
  Level(ArenaLevel("muckle"));
  OpenBot* bot = Bot(1, 5.5f, 11);
  bot->m_WasActive = 1;
  bot->m_Goal = kGoalFight;
  for (u32 i = 0; i < 3; ++i) {
    bot->ForceState(PS_KnockedOut);
    bot->Update(playertest::kStep);
  }
  ASSERT_EQ(bot->m_AvoidCount, 1u);
  EXPECT_EQ(bot->m_Avoid[0].column, 5);
  EXPECT_EQ(bot->m_Avoid[0].row, 10);
  EXPECT_EQ(bot->m_Avoid[0].weight, 1u);
  EXPECT_EQ(bot->m_Goal, u32(kGoalChoose));
}

// A mounted bot whose stable cannot be reached used to plan again every frame for ever: the retry
// test read the follower's failure count, which ageing sets back to 0 above 4.
TEST_F(BadGuyTest, AMountedBotGivesUpAnUnreachableStableAfterItsRetries) {
  Level(
      "mode horse\nlegend H 195\ngrid\n"
      "############\n"
      "#..........#\n"
      "#......###.#\n"
      "#......#.#.#\n"
      "#.S....#.#.#\n"
      "########H###\n");
  OpenBot* bot = Bot(1, 2.5f, 5);
  ASSERT_EQ(bot->GetTeam(), 1u);
  bot->SetMountedBit(true);
  bot->m_Goal = kGoalStable;
  u32 framesInGoal = 0;
  for (u32 i = 0; i < 300; ++i) {
    bot->ClearPadLatches();
    if (bot->m_Goal == kGoalStable) ++framesInGoal;
    bot->RunGoal();
  }
  EXPECT_EQ(framesInGoal, BadGuyNode::kStableRetries);
  EXPECT_NE(bot->m_Goal, u32(kGoalStable));
  EXPECT_LE(bot->m_PathRequests, BadGuyNode::kStableRetries);
  EXPECT_EQ(bot->m_Latch[BadGuyNode::kA], 1);  // it gets off instead
  // Off the horse, the next ride may try the stable again.
  bot->SetMountedBit(false);
  bot->ChooseGoal();
  EXPECT_EQ(bot->m_StableFailures, 0u);
}

TEST_F(BadGuyTest, TheGameMakesBotsAsBotNodesAndFreesTheirSlots) {
  Level(ArenaLevel("muckle"));
  LivePlayerNode* bot = m_Game->AddBotPlayer();
  ASSERT_NE(bot, nullptr);
  EXPECT_NE(dynamic_cast<BadGuyNode*>(bot), nullptr);
  const u32 slot = bot->ControllerSlot();
  EXPECT_EQ(m_Setup.m_Players[slot].m_Present, 1);
  // Brought back for the level: its mind starts afresh and its section mark says it is not parked.
  auto* mind = static_cast<BadGuyNode*>(bot);
  mind->m_Goal = kGoalFight;
  m_Game->RespawnBot(bot);
  EXPECT_EQ(mind->m_Goal, u32(kGoalChoose));
  EXPECT_EQ(bot->GetFinishedLevel(), -1);
  delete bot;
  EXPECT_EQ(m_Setup.m_Players[slot].m_Present, 0);
}

}  // namespace
}  // namespace bottest
