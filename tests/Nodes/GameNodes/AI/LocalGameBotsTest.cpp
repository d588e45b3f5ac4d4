// Computer players in the couch game: how many a level gets from its game mode, the joined players
// and the set-up's style; a local arena match with one human whose computer player comes in, plays
// on the stepped clock and scores; the count kept as the playlist moves from level to level, with no
// computer players on story and challenge levels; the pause menu's rebalance after players joined
// and left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "BotFixture.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"

namespace bottest {
namespace {

// The local game with its current level index the test's to set.
class CouchGame : public LocalGameNode {
 public:
  using LocalGameNode::LocalGameNode;
  void Play(i8 level) {
    m_LevelIndex = level;
    LoadCurrentLevel();
  }
};

// A playlist store of levels written in the level text.
PlatformContent* PlaylistOf(const std::vector<std::string>& levels) {
  auto* content = new PlatformContent();
  PlaylistRecord* record = content->FindRecord();
  EXPECT_NE(record, nullptr);
  if (!record) return content;
  record->m_LevelCount = u8(levels.size());
  for (u32 i = 0; i < levels.size(); ++i) {
    MapTextLevel level;
    std::string error;
    EXPECT_TRUE(CompileMapText(levels[i], &level, &error)) << error;
    PlaylistLevelRecord& entry = record->m_Levels[i];
    entry.m_Size = u32(level.m_MapData.size());
    std::memcpy(entry.m_Data, level.m_MapData.data(), level.m_MapData.size());
    record->m_LevelNames[i][0] = char16_t(u'A' + i);
  }
  return content;
}

// The couch session's answers: each slot's team is the set-up's.
class CouchSession : public playertest::PlayerSession {
 public:
  explicit CouchSession(const GameSetup* setup) : m_Setup(setup) {}
  i32 GetPlayerTeam(i32, u32 localIndex) override {
    return localIndex < GameSetup::kPlayerSlots ? i32(m_Setup->m_Players[localIndex].m_Team) : -1;
  }
  const GameSetup* m_Setup;
};

class CouchBots : public BotWorld {
 protected:
  void SetUp() override {
    BotWorld::SetUp();
    // The couch game replaces the plain one the world made.
    delete m_Game;
    m_Game = nullptr;
  }
  void TearDown() override {
    delete m_Couch;
    m_Couch = nullptr;
    BotWorld::TearDown();
  }
  // A fresh couch game of the arena type over the levels, with the joined slots.
  CouchGame* Start(const std::vector<std::string>& levels, std::initializer_list<u32> joined,
                   u32 style = kGameStyleRegular, u32 gameType = kGameTypeColorWorld) {
    delete m_Couch;
    m_Setup = GameSetup{};
    m_Setup.m_GameType = gameType;
    m_Setup.m_GameStyle = style;
    for (u32 slot : joined) m_Setup.m_Players[slot].m_Present = 1;
    m_Couch = new CouchGame(nullptr, &m_CouchSession, &m_Setup, PlaylistOf(levels));
    m_Couch->Random().Seed(20261219);
    return m_Couch;
  }
  std::vector<BadGuyNode*> Bots() const {
    std::vector<BadGuyNode*> bots;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Couch->NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
      if (auto* bot = dynamic_cast<BadGuyNode*>(object)) bots.push_back(bot);
    return bots;
  }
  // The computer players that play the current level (not parked in it).
  u32 BotsInPlay() const {
    const i32 level = m_Couch->GetMap() ? m_Couch->GetMap()->GetLevelId() : -1;
    u32 n = 0;
    for (BadGuyNode* bot : Bots()) n += bot->GetFinishedLevel() != level ? 1 : 0;
    return n;
  }
  void Step(u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      m_Input->Feed(m_Held);
      m_Couch->Update(playertest::kStep);
    }
  }

  CouchSession m_CouchSession{&m_Setup};
  CouchGame* m_Couch = nullptr;
};

std::string StoryLevel() { return "mode story\ngrid\n##########\n#S......E#\n##########\n"; }
std::string ChallengeLevel() { return "mode challenge\ngrid\n##########\n#S......E#\n##########\n"; }

TEST_F(CouchBots, TheLevelsGameModeTheJoinedPlayersAndTheStyleSetHowManyComputerPlayersCome) {
  struct Case {
    const char* what;
    std::string level;
    std::initializer_list<u32> joined;
    u32 style;
    u32 bots;
  };
  const Case cases[] = {
      {"gold, co-op, three players", ArenaLevel("gold"), {0, 1, 2}, kGameStyleRegular, 3},
      {"gold, versus, three players", ArenaLevel("gold"), {0, 1, 2}, kGameStyleVersus, 0},
      {"gold, versus, one player", ArenaLevel("gold"), {1}, kGameStyleVersus, 1},
      {"ball, co-op, two players", ArenaLevel("ball"), {0, 3}, kGameStyleRegular, 2},
      {"horse, co-op, one player", ArenaLevel("horse"), {0}, kGameStyleRegular, 1},
      {"story level", StoryLevel(), {0}, kGameStyleRegular, 0},
      {"challenge level", ChallengeLevel(), {0, 1}, kGameStyleRegular, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start({c.level}, c.joined, c.style)->Play(0);
    ASSERT_TRUE(m_Couch->GetMap() && m_Couch->GetMap()->IsLoaded());
    EXPECT_EQ(m_Couch->CountComputerPlayers(), c.bots);
    const std::vector<BadGuyNode*> bots = Bots();
    ASSERT_EQ(bots.size(), c.bots);
    // Each in a computer slot of its own, after the humans' four.
    for (BadGuyNode* bot : bots) {
      EXPECT_GE(bot->ControllerSlot(), 4u);
      EXPECT_EQ(m_Setup.m_Players[bot->ControllerSlot()].m_Present, 1);
    }
    EXPECT_EQ(m_Couch->CountHumanPlayers(), c.joined.size());
  }
}

TEST_F(CouchBots, OneHumanPlaysAnArenaMatchAgainstAComputerPlayerThatMovesAndScores) {
  // What the computer player has to show for its minute: points in a muckle round; painted blocks in
  // a colour round, whose points come only when the paint is taken off again (how much it paints by
  // then hangs on where it starts); nothing in a gold round, which may take longer.
  enum Shows { kPoints, kPaint, kNothing };
  struct Mode {
    const char* mode;
    Shows shows;
  };
  for (const Mode& m : {Mode{"muckle", kPoints}, Mode{"colour", kPaint}, Mode{"gold", kNothing}}) {
    SCOPED_TRACE(m.mode);
    Start({ArenaLevel(m.mode)}, {0})->Play(0);
    // The level load seeds the game's generator from the system time; the round is played seeded.
    m_Couch->Random().Seed(20261219);
    std::vector<BadGuyNode*> bots = Bots();
    ASSERT_EQ(bots.size(), 1u);
    BadGuyNode* bot = bots[0];
    const u32 firstId = bot->Id();
    u32 botId = firstId, pathRequests = 0, botRequests = 0;
    f32 lastX = 0, y = 0, travelled = 0;
    bot->GetPosition(&lastX, &y);
    bool hittable = false;
    // A minute of the round; the human stands idle. A computer player that goes out of play comes
    // back as a node of its own: the one in play is followed, found by its id (a node made again
    // can take the old one's memory), and the old one is never read again.
    for (u32 frame = 0; frame < 60 * 60; ++frame) {
      Step(1);
      bots = Bots();
      if (bots.empty()) {
        bot = nullptr;
        continue;
      }
      if (!bot || bots[0] != bot || bots[0]->Id() != botId) {
        pathRequests += botRequests;
        bot = bots[0];
        botId = bot->Id();
        bot->GetPosition(&lastX, &y);
      }
      f32 x = 0;
      bot->GetPosition(&x, &y);
      travelled += std::fabs(x - lastX);
      lastX = x;
      hittable = hittable || bot->CanBeHit();
      botRequests = bot->m_PathRequests;
    }
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(hittable);
    EXPECT_GT(travelled, 10.0f);
    EXPECT_GT(pathRequests + botRequests, 0u);
    const LevelPlayerRecord* record = m_Couch->FindPlayerRecord(botId);
    if (!record) record = m_Couch->FindPlayerRecord(firstId);
    ASSERT_NE(record, nullptr);
    if (m.shows == kPoints) { EXPECT_GT(record->m_TeamPoints + record->m_MvpPoints, 0u); }
    if (m.shows == kPaint) {
      // The human stands idle: every painted block is the computer player's.
      MapNode* map = m_Couch->GetMap();
      EXPECT_GT(map->GetPaintedCount() + record->m_TeamPoints, 0u);
    }
    // The human and the computer player are on the two sides.
    LivePlayerNode* human = m_Couch->GetPlayerNode(0);
    ASSERT_NE(human, nullptr);
    EXPECT_NE(human->GetTeam(), bot->GetTeam());
  }
}

TEST_F(CouchBots, FromLevelToLevelEachGetsTheCountItsModeAsksForAndStoryLevelsNone) {
  Start({ArenaLevel("gold"), ArenaLevel("muckle"), StoryLevel(), ArenaLevel("colour"), ChallengeLevel()}, {0});
  struct Visit {
    i8 level;
    u32 inPlay;
  };
  // A level's computer players go with it and the next level makes its own: never more than the
  // count, and on an arena level the one made comes in and plays.
  for (const Visit& v : {Visit{0, 1}, Visit{1, 1}, Visit{2, 0}, Visit{3, 1},
                         Visit{4, 0}, Visit{0, 1}}) {
    SCOPED_TRACE(int(v.level));
    m_Couch->Play(v.level);
    bool hittable = false;
    for (u32 frame = 0; frame < 240; ++frame) {
      Step(1);
      for (BadGuyNode* bot : Bots()) hittable = hittable || bot->CanBeHit();
    }
    EXPECT_LE(Bots().size(), 1u);
    EXPECT_EQ(BotsInPlay(), v.inPlay);
    EXPECT_EQ(hittable, v.inPlay > 0);
  }
}

TEST_F(CouchBots, AfterASecondPlayerJoinsAVersusMatchTheRebalanceTakesTheComputerPlayerOut) {
  Start({ArenaLevel("muckle")}, {0}, kGameStyleVersus)->Play(0);
  Step(120);
  ASSERT_EQ(BotsInPlay(), 1u);
  m_Setup.m_Players[1].m_Present = 1;
  m_Couch->AddPlayer(1);
  m_Couch->RebalanceBots();
  Step(180);
  EXPECT_EQ(BotsInPlay(), 0u);
  // The second player leaves again: the parked computer player comes back rather than a new one.
  m_Setup.m_Players[1].m_Present = 0;
  m_Couch->RebalanceBots();
  Step(60);
  EXPECT_EQ(Bots().size(), 1u);
  EXPECT_EQ(BotsInPlay(), 1u);
}

}  // namespace
}  // namespace bottest
