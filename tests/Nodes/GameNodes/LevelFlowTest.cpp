// The couch game's level flow on a stepped clock: how an arena level ends (every player at the
// exit, the clock running out, the pause menu's quit, the last level of the playlist, the third level
// of a match, each team's round of a challenge level) and which states and level follow, with no
// curtains or menus to wait for; and the name a reconnected player's record gets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Nodes/GameNodes/AI/BotFixture.h"
#include "Nodes/GameNodes/LocalGameNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"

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
  }
  void TearDown() override {
    delete m_Flow;
    m_Flow = nullptr;
    BotWorld::TearDown();
  }
  FlowGame* Start(const std::vector<std::string>& levels, u32 gameType, u8 playerMatch = 1, bool two = false) {
    delete m_Flow;
    m_Setup = GameSetup{};
    m_Setup.m_GameType = gameType;
    m_Setup.m_GameStyle = kGameStyleVersus;  // no computer players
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
