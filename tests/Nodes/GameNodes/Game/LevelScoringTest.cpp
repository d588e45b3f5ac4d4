// A level's results in each game mode against results worked out by hand: the winning team and its
// win bonus, the best player, each player's round score and what the score screens read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"

namespace {

using leveltest::LevelTest;

class LevelScoringTest : public LevelTest {
 protected:
  // Two players, one a team: the first on team 0 with 3 MVP points and 120 team points, the second
  // on team 1 with 5 and 40; the team scores as given.
  void Play(const std::string& mode, u16 score0, u16 score1) {
    m_Setup.m_GameType = kGameTypeColorWorld;
    ASSERT_EQ(Build("mode " + mode, {"########", "#1....2#", "########"}, 0), 0u);
    m_Setup.m_Players[1].m_Team = 1;
    m_First = AddPlayer(0, 2, 2);
    m_Second = AddPlayer(1, 5, 2);
    Set(m_First, 0, 3, 120);
    Set(m_Second, 1, 5, 40);
    m_Game->GetTeamScores()[0] = score0;
    m_Game->GetTeamScores()[1] = score1;
    m_Game->ComputeLevelResults();
  }
  void Set(LivePlayerNode* player, u8 team, u32 mvp, u32 teamPoints) {
    LevelPlayerRecord* record = m_Game->FindPlayerRecord(player->NetId());
    ASSERT_NE(record, nullptr);
    record->m_Team = team;
    record->m_MvpPoints = mvp;
    record->m_TeamPoints = teamPoints;
  }
  u32 RoundScore(LivePlayerNode* player) { return m_Game->FindPlayerRecord(player->NetId())->m_RoundScore; }

  LivePlayerNode* m_First = nullptr;
  LivePlayerNode* m_Second = nullptr;
};

// Team 0 wins 7 to 2 with one player a side: the win bonus is 10 (the loser's size against the
// winner's, in tens), worth 70 to the winner's players; the second player has the most MVP points and
// gets 15 as the best player. Then each mode adds its share of the team points.
TEST_F(LevelScoringTest, EachArenaModeAddsItsShareOfTheTeamPointsToTheRoundScore) {
  struct Case {
    const char* mode;
    u32 first, second;
  };
  const Case cases[] = {
      {"colour", 3 + 70 + 120 / 10, 5 + 15 + 40 / 10},
      {"gold", 3 + 70 + 120, 5 + 15 + 40},
      {"soul", 3 + 70 + 120, 5 + 15 + 40},
      {"muckle", 3 + 70 + 120, 5 + 15 + 40},
      {"king", 3 + 70 + 120 / 5, 5 + 15 + 40 / 5},
      {"horse", 3 + 70 + 120 * 5, 5 + 15 + 40 * 5},
      {"ball", 3 + 70 + 120 * 8, 5 + 15 + 40 * 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MakeGame();
    Play(c.mode, 7, 2);
    EXPECT_EQ(m_Game->GetWinningTeam(), 0);
    EXPECT_EQ(m_Game->GetResultByte() & 0x3F, 10);
    EXPECT_EQ(m_Game->GetMatchWins(0), 1);
    EXPECT_EQ(m_Game->GetMatchWins(1), 0);
    EXPECT_EQ(m_Game->GetTeamWins(0), 3);  // the winners' gems
    EXPECT_EQ(m_Game->GetTeamWins(1), 0);
    u32 best = 0;
    m_Game->GetBestPlayerId(&best);
    EXPECT_EQ(best, m_Second->NetId());
    EXPECT_EQ(RoundScore(m_First), c.first);
    EXPECT_EQ(RoundScore(m_Second), c.second);
  }
}

// Equal team scores: nobody wins, no bonus, and the best player is still named.
TEST_F(LevelScoringTest, ADrawHasNoWinnerAndNoWinBonus) {
  Play("gold", 4, 4);
  EXPECT_EQ(m_Game->GetWinningTeam(), -1);
  EXPECT_EQ(m_Game->GetResultByte() & 0x3F, 0);
  EXPECT_EQ(m_Game->GetMatchWins(0) + m_Game->GetMatchWins(1), 0);
  EXPECT_EQ(m_Game->GetTeamWins(0) + m_Game->GetTeamWins(1), 0);
  EXPECT_EQ(RoundScore(m_First), 3u + 120u);
  EXPECT_EQ(RoundScore(m_Second), 5u + 15u + 40u);
}

// Two players' teams reversed: the larger winning team earns less bonus per player.
TEST_F(LevelScoringTest, TheWinBonusIsTheLosersSizeAgainstTheWinnersInTens) {
  m_Setup.m_GameType = kGameTypeGrabGold;
  ASSERT_EQ(Build("mode gold", {"########", "#1..2.2#", "########"}, 0), 0u);
  m_Setup.m_Players[1].m_Team = 1;
  m_Setup.m_Players[2].m_Team = 1;
  LivePlayerNode* a = AddPlayer(0, 2, 2);
  LivePlayerNode* b = AddPlayer(1, 4, 2);
  LivePlayerNode* c = AddPlayer(2, 6, 2);
  Set(a, 0, 0, 0);
  Set(b, 1, 2, 10);
  Set(c, 1, 2, 10);
  m_Game->GetTeamScores()[0] = 1;
  m_Game->GetTeamScores()[1] = 9;
  m_Game->ComputeLevelResults();
  EXPECT_EQ(m_Game->GetWinningTeam(), 1);
  EXPECT_EQ(m_Game->GetResultByte() & 0x3F, 5);  // 1 loser x 10 / 2 winners
  u32 best = 0;
  m_Game->GetBestPlayerId(&best);
  EXPECT_EQ(best, 0xFFFFFFFFu);  // two players tie on MVP points: no best player
  EXPECT_EQ(RoundScore(a), 0u);
  EXPECT_EQ(RoundScore(b), 2u + 5u * 7 + 10u);
  EXPECT_EQ(RoundScore(c), 2u + 5u * 7 + 10u);
}

// A story level played for a known time: the gems the player picked up and whether the par time was
// beaten reach the results when the player takes the exit, and the score screen built from them
// stamps exactly those gems, shows the time bonus only under par, and lists the player who finished.
TEST_F(LevelScoringTest, AStoryLevelsResultsCarryTheGemsAndTheTimeToTheScoreScreen) {
  struct Case {
    u32 frames;  // played before the exit (the par time is 30 s + 15 s of grace)
    u32 gems;
    bool underPar;
  };
  for (const Case& c : {Case{600, 2, true}, Case{45 * 60 + 30, 3, false}, Case{60, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.gems << " gems");
    m_Setup.m_GameType = kGameTypeMainStory;
    m_Setup.m_IsStory = true;
    MakeGame();
    const i16 levelId = 2;
    ASSERT_EQ(Build("mode story\ntime 30", {"########", "#1....E#", "########"}, levelId), 0u);
    LivePlayerNode* player = AddPlayer(0, 2, 2);
    Frames(c.frames);
    EXPECT_EQ(m_Map->GetFrameCounter(), c.frames);
    for (u32 g = 0; g < c.gems; ++g) EXPECT_EQ(m_Game->CollectGem(player->NetId(), 0, false), 0u);
    EXPECT_EQ(m_Game->GetTeamWins(0), c.gems);

    m_Game->SetPlayerProgress(player->NetId(), i8(levelId), 0, 1);
    EXPECT_TRUE(m_Game->IsLevelComplete());
    m_Game->ComputeLevelResults();
    EXPECT_EQ(m_Game->GetTeamWins(0), c.gems);
    EXPECT_EQ(m_Game->IsUnderParTime(0), c.underPar);
    EXPECT_FALSE(m_Game->HasLevelBonusItem(0));

    LevelScoreMenuNode screen(nullptr, m_Game, levelId);
    EXPECT_EQ(screen.GetSequence(), LevelScoreMenuNode::kStory);
    EXPECT_EQ(screen.GetStepCount(), c.gems);
    EXPECT_EQ(screen.IsUnderParTime(), c.underPar);
    EXPECT_FALSE(screen.HasBonusItem());
    EXPECT_EQ(screen.GetGrade(), m_Game->GetLevelGrade());
    ASSERT_EQ(screen.GetRowCount(), 1u);
    EXPECT_NE(screen.GetRow(0).finished, 0);
  }
}

// A goal is worth 10 after a pass and 7 otherwise to the team's score, and every present player of
// that team gets the same share of it: the points divided by their number (what the division leaves
// goes to no one). The other team's players get nothing.
TEST_F(LevelScoringTest, AGoalIsSharedEquallyAmongTheScoringTeamsPlayers) {
  struct Case {
    u32 players;  // of team 0; one more player is on team 1
    bool passed;
    u32 share;
  };
  const Case cases[] = {{1, true, 10}, {2, true, 5}, {3, true, 3}, {3, false, 2}, {4, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.players << " players, passed " << c.passed);
    // The scoring team's players, and one of the other team while a controller slot is left.
    const u32 total = c.players < 4 ? c.players + 1 : 4;
    m_Setup.m_GameType = kGameTypeBallGame;
    for (u32 slot = 0; slot < 4; ++slot) m_Setup.m_Players[slot].m_Team = slot < c.players ? 0 : 1;
    MakeGame();
    ASSERT_EQ(Build("mode ball", {"##########", "#1......2#", "##########"}, 0), 0u);
    std::vector<LivePlayerNode*> players;
    for (u32 slot = 0; slot < total; ++slot) players.push_back(AddPlayer(slot, 2.0f + f32(slot), 2));
    for (u32 slot = 0; slot < total; ++slot)
      m_Game->FindPlayerRecord(players[slot]->NetId())->m_Team = slot < c.players ? 0 : 1;
    EXPECT_EQ(m_Game->ScoreGoal(0, c.passed), 0u);
    EXPECT_EQ(m_Game->GetTeamScores()[0], c.passed ? 10 : 7);
    EXPECT_EQ(m_Game->GetTeamScores()[1], 0);
    for (u32 slot = 0; slot < total; ++slot)
      EXPECT_EQ(m_Game->FindPlayerRecord(players[slot]->NetId())->m_TeamPoints, slot < c.players ? c.share : 0u) << slot;
  }
}

// Every way points reach a team score stops at 65,535: a score near the top that gains more stays
// at the top instead of wrapping round to a few points (which would hand the level to the other
// team). The player's own record keeps counting in full.
TEST_F(LevelScoringTest, TeamScoresStopAtTheTopInsteadOfWrapping) {
  struct Case {
    const char* how;
    bool host;
    u16 before;
    u16 after;
  };
  const Case cases[] = {
      {"AddToTeamScore", true, 65530, 65535},  {"AddTeamScore", true, 65530, 65535},
      {"AddTeamScore", false, 65530, 65535},   {"AddTeamScore25", true, 65520, 65535},
      {"ScoreGoal", true, 65530, 65535},       {"ScoreGoal", true, 65535, 65535},
      {"AddToTeamScore", true, 100, 110},      {"ScoreGoal", true, 100, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.how << (c.host ? " on the host" : " on a client") << " from " << c.before);
    m_Session.m_Host = true;
    m_Setup.m_GameType = kGameTypeBallGame;
    MakeGame();
    ASSERT_EQ(Build("mode ball", {"########", "#1....2#", "########"}, 0), 0u);
    LivePlayerNode* player = AddPlayer(0, 2, 2);
    LevelPlayerRecord* record = m_Game->FindPlayerRecord(player->NetId());
    ASSERT_NE(record, nullptr);
    // The host credits the record's team, a client the player's own: the same team here.
    const u32 team = player->GetTeam();
    record->m_Team = u8(team);
    record->m_TeamPoints = 65530;
    m_Session.m_Host = c.host;
    m_Game->GetTeamScores()[team] = c.before;
    const std::string how = c.how;
    if (how == "AddToTeamScore") m_Game->AddToTeamScore(team, 10);
    if (how == "AddTeamScore") m_Game->AddTeamScore(player->NetId(), 10);
    if (how == "AddTeamScore25") m_Game->AddTeamScore25(player->NetId());
    if (how == "ScoreGoal") m_Game->ScoreGoal(team, true);
    EXPECT_EQ(m_Game->GetTeamScores()[team], c.after);
    EXPECT_EQ(m_Game->GetTeamScores()[1 - team], 0);
    if (how != "AddToTeamScore" && c.host) {
      EXPECT_GT(record->m_TeamPoints, 65535u);
    }
  }
  m_Session.m_Host = true;
}

// A challenge's team score is its players' average time in hundredths: a round longer than 655.35
// seconds shows the top score, not the time less 655.36 seconds.
TEST_F(LevelScoringTest, AChallengeTimeBeyondSixteenBitsShowsTheTopScore) {
  m_Setup.m_GameType = kGameTypeChallenge;
  MakeGame();
  ASSERT_EQ(Build("mode challenge", {"########", "#1....2#", "########"}, 0), 0u);
  m_Setup.m_Players[1].m_Team = 1;
  LivePlayerNode* first = AddPlayer(0, 2, 2);
  LivePlayerNode* second = AddPlayer(1, 5, 2);
  LevelPlayerRecord* a = m_Game->FindPlayerRecord(first->NetId());
  LevelPlayerRecord* b = m_Game->FindPlayerRecord(second->NetId());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->m_Team = 0;
  b->m_Team = 1;
  // Team 0 finished after 700 seconds, team 1 after 30; the round was 800 seconds long.
  a->m_Finished = 1;
  a->m_TeamPoints = 70000;
  b->m_Finished = 1;
  b->m_TeamPoints = 3000;
  m_Game->SetLevelEndTime(800.0f);
  m_Game->ComputeChallengeResults();
  EXPECT_EQ(m_Game->GetTeamScores()[0], 65535);
  EXPECT_EQ(m_Game->GetTeamScores()[1], 3000);
}

// A gem or the yarn collected makes every player that can be hit sparkle where it stands.
TEST_F(LevelScoringTest, CollectingAGemSparklesAtEveryPlayer) {
  m_Setup.m_GameType = kGameTypeMainStory;
  m_Setup.m_IsStory = true;
  MakeGame();
  ASSERT_EQ(Build("mode story", {"########", "#1.2..E#", "########"}, 2), 0u);
  LivePlayerNode* first = AddPlayer(0, 2, 2);
  AddPlayer(1, 4, 2);
  const auto sparkles = [this] {
    u32 n = 0;
    for (ObjectNode* node : m_Game->ObjectUpdateList()) n += dynamic_cast<SparklesFXNode*>(node) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(sparkles(), 0u);
  EXPECT_EQ(m_Game->CollectGem(first->NetId(), 0, false), 0u);
  EXPECT_EQ(sparkles(), 2u);
  EXPECT_EQ(m_Game->CollectGem(first->NetId(), 1, false), 0u);  // the yarn
  EXPECT_EQ(sparkles(), 4u);
}

// The boss's health bar is drawn on the score panel: a bar pushed while the panel is hidden opens
// it. On the host a score shown goes out with the next send frame's game state.
TEST_F(LevelScoringTest, ABossBarOpensTheScorePanelAndAScoreShownIsSentAtOnce) {
  MakeGame();
  ASSERT_EQ(Build("mode story", {"######", "#1..E#", "######"}, 2), 0u);
  m_Game->SetScorePanelTimer(0);
  m_Game->AddBossBar(40, 50);
  EXPECT_EQ(m_Game->GetScorePanelTimer(), 1u);
  EXPECT_EQ(m_Game->GetBossBarCount(), 1u);
  m_Game->SetStateResendCountdown(30);
  m_Game->AddToTeamScore(0, 1);
  EXPECT_EQ(m_Game->GetStateResendCountdown(), 0u);
}

}  // namespace
