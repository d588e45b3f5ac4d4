// The couch game's level flow on a stepped clock: how an arena level ends (every player at the
// exit, the clock running out, the pause menu's quit, the last level of the playlist, the third level
// of a match, each team's round of a challenge level) and which states and level follow, with no
// curtains or menus to wait for; that a death ends no arena level; how the lobby's votes choose the
// next level; and the name a reconnected player's record gets.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/Random.h"
#include "Nodes/GameNodes/AI/BotFixture.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"
#include "Pieces/AssetFactory.h"
#include "TestEnv.h"

namespace {

class FlowGame : public LocalGameNode {
 public:
  using LocalGameNode::LocalGameNode;
};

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

// How the test ends the level that is being played.
enum class End { Exit, Time, Quit };

class LevelFlowTest : public bottest::BotWorld {
 protected:
  void SetUp() override {
    BotWorld::SetUp();
    delete m_Game;
    m_Game = nullptr;
    // The arena lobby, which the flow loads from the asset set.
    m_Data.emplace(DataDir());
    ASSERT_TRUE(AssetFactory::LoadArenaLobbyMap(m_Factory.get(), "Playlists\\Lobby\\ArenaLobby"));
  }
  void TearDown() override {
    delete m_Flow;
    m_Flow = nullptr;
    BotWorld::TearDown();
    m_Data.reset();
  }
  FlowGame* Start(const std::vector<std::string>& levels, u32 gameType, u8 playerMatch = 1, bool two = false,
                  u32 style = kGameStyleVersus) {
    delete m_Flow;
    m_Session.SetSessionOver(0);
    m_Setup = GameSetup{};
    m_Setup.m_GameType = gameType;
    m_Setup.m_GameStyle = style;
    m_Setup.m_PlayerMatch = playerMatch;
    m_Setup.m_Players[0].m_Present = 1;
    if (two) {
      m_Setup.m_Players[1].m_Present = 1;
      m_Setup.m_Players[1].m_Team = 1;
    }
    m_Flow = new FlowGame(nullptr, &m_Session, &m_Setup, PlaylistOf(levels));
    m_Flow->Random().Seed(20261219);
    m_Flow->SetLevelIndex(0);
    return m_Flow;
  }
  // The game's frame and its map's (the map runs the level's end events, the gem fight of gold).
  void Step(u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      m_Flow->Update(playertest::kStep);
      if (MapNode* map = m_Flow->GetMap()) map->Update(playertest::kStep);
    }
  }
  // Steps (at least once) until the level state is the given one; the states passed through are
  // kept, after the one the walk starts from.
  bool StepUntil(u8 state, u32 limit = 600) {
    Note();
    for (u32 i = 0; i < limit; ++i) {
      Step(1);
      Note();
      if (m_Flow->GetLevelState() == state) return true;
    }
    return false;
  }
  // Steps to the level's play and past its count-in.
  bool Play() {
    if (!StepUntil(kLevelPlaying)) return false;
    for (u32 i = 0; i < 600 && m_Flow->GetLevelClock() <= 0; ++i) Step(1);
    return m_Flow->GetLevelClock() > 0 && m_Flow->GetLevelState() == kLevelPlaying;
  }
  void Note() {
    const u8 state = m_Flow->GetLevelState();
    if (m_Seen.empty() || m_Seen.back() != state) m_Seen.push_back(state);
  }
  std::string Seen() const {
    std::string out;
    for (u8 s : m_Seen) out += std::to_string(s) + " ";
    return out;
  }
  void EndLevel(End how) {
    switch (how) {
      case End::Exit: m_Flow->SetPlayersLevelId(); break;
      case End::Time:
        // A minute to play, all but the last half second of it gone.
        m_Flow->SetLevelClock(59.5f);
        m_Flow->SetLevelEndTime(60.0f);
        break;
      case End::Quit: m_Flow->RequestLevelQuit(); break;
    }
  }

  std::optional<ScopedDataFolder> m_Data;
  FlowGame* m_Flow = nullptr;
  std::vector<u8> m_Seen;
};

TEST_F(LevelFlowTest, HowALevelEndsChoosesTheNextStateAndLevel) {
  struct Case {
    const char* what;
    u32 gameType;
    std::vector<std::string> levels;
    u8 playerMatch;
    i8 from;
    End end;
    std::vector<u8> states;  // from the end of play to the next level's play (or where it stops)
    i8 next;
  };
  const std::string arena = bottest::ArenaLevel("gold");
  const Case cases[] = {
      {"arena, the clock runs out", kGameTypeGrabGold, {arena, arena, arena}, 1, 0, End::Time,
       {kLevelPlaying, kLevelEndNext, kLevelResultsNext, kLevelStart, kLevelPlaying}, 1},
      {"arena, all at the exit", kGameTypeGrabGold, {arena, arena, arena}, 1, 0, End::Exit,
       {kLevelPlaying, kLevelEndNext, kLevelResultsNext, kLevelStart, kLevelPlaying}, 1},
      {"arena, the last level leads to the lobby", kGameTypeGrabGold, {arena, arena}, 1, 1, End::Exit,
       {kLevelPlaying, kLevelEndToLobby, kLevelResultsToLobby, kLevelStart}, GameNode::kLobbyLevel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Seen.clear();
    FlowGame* game = Start(c.levels, c.gameType, c.playerMatch);
    game->SetLevelIndex(c.from);
    ASSERT_TRUE(Play());
    ASSERT_TRUE(game->GetMap() && game->GetMap()->IsLoaded());
    ASSERT_EQ(game->GetMap()->GetLevelId(), c.from);
    m_Seen.clear();
    EndLevel(c.end);
    // As many states as the case expects, or the walk stops where it is.
    Note();
    for (u32 i = 0; i < 600 && m_Seen.size() < c.states.size(); ++i) {
      Step(1);
      Note();
    }
    EXPECT_EQ(m_Seen, c.states) << Seen();
    EXPECT_EQ(game->GetLevelIndex(), c.next);
  }
}

TEST_F(LevelFlowTest, QuittingALevelFromThePauseMenuLeadsToTheLobby) {
  const std::string arena = bottest::ArenaLevel("gold");
  FlowGame* game = Start({arena, arena, arena}, kGameTypeGrabGold);
  ASSERT_TRUE(Play());
  m_Seen.clear();
  EndLevel(End::Quit);
  EXPECT_TRUE(game->IsLevelAbandoned());
  StepUntil(kLevelStart, 600);
  EXPECT_EQ(game->GetLevelIndex(), GameNode::kLobbyLevel) << Seen();
  EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelStart})) << "no score screen after a quit: " << Seen();
}

TEST_F(LevelFlowTest, AMatchOfThreeLevelsEndsOnTheFinalScore) {
  const std::string arena = bottest::ArenaLevel("gold");
  FlowGame* game = Start({arena, arena, arena, arena}, kGameTypeGrabGold, 0);
  for (i8 level = 0; level < 2; ++level) {
    ASSERT_TRUE(Play()) << Seen();
    ASSERT_EQ(game->GetMap()->GetLevelId(), level);
    EndLevel(End::Exit);
    ASSERT_TRUE(StepUntil(kLevelEndNext)) << Seen();
    ASSERT_TRUE(StepUntil(kLevelStart)) << Seen();
  }
  ASSERT_TRUE(Play());
  m_Seen.clear();
  EndLevel(End::Exit);
  ASSERT_TRUE(StepUntil(kLevelFinalScore)) << Seen();
  EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelEndMatch, kLevelResultsMatch, kLevelFinalScore}));
}

// A challenge level with two teams is played in two rounds, one a team: the clock running out or a
// team giving up in the pause menu ends its round and the other team plays the same level; the level
// ends after the second round.
TEST_F(LevelFlowTest, AChallengeLevelEndsAfterEveryTeamsRound) {
  const std::string challenge = "mode challenge\ngrid\n##########\n#1......2#\n##########\n";
  for (End first : {End::Time, End::Quit}) {
    SCOPED_TRACE(first == End::Time ? "the first round's clock runs out" : "the first team gives up");
    FlowGame* game = Start({challenge, challenge, challenge}, kGameTypeChallenge, 1, true);
    ASSERT_TRUE(StepUntil(kLevelPlaying));
    Step(400);  // the first round's count-in and a few seconds of play
    ASSERT_EQ(game->GetLevelState(), kLevelPlaying);
    ASSERT_GT(game->GetLevelClock(), 0.0f);
    const u32 firstTeam = game->GetChallengeTeam();
    m_Seen.clear();
    if (first == End::Time)
      game->SetLevelClock(game->GetLevelEndTime() - 0.1f);
    else
      EndLevel(End::Quit);
    Step(900);
    Note();
    EXPECT_EQ(m_Seen, std::vector<u8>{kLevelPlaying}) << Seen();
    EXPECT_EQ(game->GetLevelIndex(), 0);
    EXPECT_NE(game->GetChallengeTeam(), firstTeam) << "the other team's round";
    // The second round's clock runs out: the level is over.
    ASSERT_GT(game->GetLevelClock(), 0.0f);
    game->SetLevelClock(game->GetLevelEndTime() - 0.1f);
    ASSERT_TRUE(StepUntil(kLevelEndNext, 900)) << Seen();
    ASSERT_TRUE(StepUntil(kLevelPlaying, 900)) << Seen();
    EXPECT_EQ(m_Seen, (std::vector<u8>{kLevelPlaying, kLevelEndNext, kLevelResultsNext, kLevelStart, kLevelPlaying}))
        << Seen();
    EXPECT_EQ(game->GetLevelIndex(), 1);
  }
}

// A death ends no arena level: the player comes back into play and the level goes on until its
// clock runs out, then leads to the next level as ever.
TEST_F(LevelFlowTest, ADeathEndsNoArenaLevel) {
  struct Case {
    const char* what;
    u32 gameType;
    const char* mode;
    u32 style;
  };
  const Case cases[] = {
      {"gold, versus", kGameTypeGrabGold, "gold", kGameStyleVersus},
      {"muckle, co-operative", kGameTypeMuckle, "muckle", kGameStyleRegular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string arena = bottest::ArenaLevel(c.mode);
    FlowGame* game = Start({arena, arena, arena}, c.gameType, 1, false, c.style);
    ASSERT_TRUE(Play()) << Seen();
    LivePlayerNode* player = game->GetPlayerNode(0);
    ASSERT_NE(player, nullptr);
    for (u32 i = 0; i < 600 && (player->IsOutOfPlay() || player->IsDown()); ++i) Step(1);
    m_Seen.clear();
    // A grenade's blast at its feet.
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    player->HitByBlast(x, y - 0.5f, 0xFFFFFFFFu, 1, 1);
    ASSERT_TRUE(player->IsDown()) << "killed";
    Note();
    for (u32 i = 0; i < 900; ++i) {
      Step(1);
      Note();
    }
    EXPECT_EQ(m_Seen, std::vector<u8>{kLevelPlaying}) << Seen();
    EXPECT_EQ(game->GetMap()->GetLevelId(), 0);
    EXPECT_FALSE(player->IsOutOfPlay()) << "back in play";
    EXPECT_EQ(player->GetLevelReentry(), 1u) << "no campaign death";
    EndLevel(End::Time);
    ASSERT_TRUE(StepUntil(kLevelEndNext)) << Seen();
    ASSERT_TRUE(StepUntil(kLevelPlaying)) << Seen();
    EXPECT_EQ(game->GetLevelIndex(), 1);
  }
}

// The lobby counts the players' votes once every player has gone through a door: the level with the
// most votes is played, a tie is drawn between the levels that tie, a vote to leave ends the session,
// and a lobby nobody voted in starts its short countdown again.
TEST_F(LevelFlowTest, TheLobbysVotesChooseTheNextLevel) {
  struct Case {
    const char* what;
    std::vector<i8> votes;  // one a player; -1: no vote
    std::set<i32> next;     // the level played next (any of them, by the draw)
    u8 state;               // where the flow goes
  };
  const Case cases[] = {
      {"one vote", {2}, {2}, kLevelPlaying},
      {"the same vote twice", {1, 1}, {1}, kLevelPlaying},
      {"a tie", {0, 2}, {0, 2}, kLevelPlaying},
      {"a vote to leave", {2, -2}, {-2}, kLevelSessionEnd},  // the vote is the level index
      {"no votes", {-1, -1}, {GameNode::kLobbyLevel}, kLevelPlaying},
  };
  const std::string arena = bottest::ArenaLevel("gold");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<i32> seen;
    for (u32 seed = 1; seed <= (c.next.size() > 1 ? 8u : 1u); ++seed) {
      FlowGame* game = Start({arena, arena, arena}, kGameTypeGrabGold, 1, c.votes.size() > 1);
      game->SetLevelIndex(GameNode::kLobbyLevel);
      ASSERT_TRUE(StepUntil(kLevelPlaying));
      Step(120);
      ASSERT_EQ(game->GetMap()->GetLevelId(), GameNode::kLobbyLevel);
      SharedRandom.Seed(seed);
      m_Seen.clear();
      for (u32 slot = 0; slot < c.votes.size(); ++slot) {
        LivePlayerNode* player = game->GetPlayerNode(slot);
        ASSERT_NE(player, nullptr);
        if (c.votes[slot] == -1)
          game->SetPlayerProgress(player->Id(), GameNode::kLobbyLevel, -1, 0);
        else
          game->SetPlayerProgress(player->Id(), GameNode::kLobbyLevel, c.votes[slot], 1);
      }
      if (c.state == kLevelPlaying && c.next.count(GameNode::kLobbyLevel)) {
        // Nobody voted: the lobby stays, its players' levels forgotten, its countdown short.
        Note();
        Step(10);
        Note();
        EXPECT_EQ(m_Seen, std::vector<u8>{kLevelPlaying}) << Seen();
        EXPECT_EQ(game->GetMap()->GetLevelId(), GameNode::kLobbyLevel);
        EXPECT_EQ(game->GetLevelPlayerRecords()[0].m_Level, -1);
        EXPECT_LE(game->GetTimeRemaining(), 0.5f);
        seen.insert(game->GetLevelIndex());
        continue;
      }
      if (c.state == kLevelSessionEnd) {
        ASSERT_TRUE(StepUntil(kLevelSessionEnd)) << Seen();
        Step(20);
        EXPECT_TRUE(m_Session.IsSessionOver());
        seen.insert(game->GetLevelIndex());
        continue;
      }
      ASSERT_TRUE(StepUntil(kLevelStartClearMarks, 900)) << Seen();
      ASSERT_TRUE(StepUntil(kLevelPlaying)) << Seen();
      seen.insert(game->GetLevelIndex());
      EXPECT_EQ(game->GetMap()->GetLevelId(), game->GetLevelIndex()) << "the chosen level is loaded";
      EXPECT_EQ(game->GetLevelPlayerRecords()[0].m_Mark, -1) << "the votes are cleared";
    }
    EXPECT_EQ(seen, c.next);
  }
}

TEST_F(LevelFlowTest, AReconnectedPlayersRecordTakesTheNameOfItsSlot) {
  // Slot 3's player is made first: its record is the table's first, which is not slot 0's.
  MakeGameFresh();
  Room(12, 6);
  m_Setup.m_Players[3].m_Present = 1;
  m_Setup.m_Players[1].m_Present = 1;
  auto* third = new LivePlayerNode(m_Game->Context(), 3);
  auto* first = new LivePlayerNode(m_Game->Context(), 1);
  ASSERT_EQ(&m_Game->GetLevelPlayerRecords()[0], m_Game->FindPlayerRecord(third->NetId()));
  ASSERT_EQ(m_Game->SetPlayerConnected(3, true), 0u);
  ASSERT_EQ(m_Game->SetPlayerConnected(1, true), 0u);
  const std::u16string three(m_Game->FindPlayerRecord(third->NetId())->m_Name);
  const std::u16string one(m_Game->FindPlayerRecord(first->NetId())->m_Name);
  EXPECT_EQ(three, SlotDisplayName(3).substr(0, LevelPlayerRecord::kNameLength - 1));
  EXPECT_EQ(one, SlotDisplayName(1).substr(0, LevelPlayerRecord::kNameLength - 1));
  EXPECT_NE(three, one);
  delete first;
  delete third;
}

}  // namespace
