// Two to four online game instances in one program on 127.0.0.1, each with its own endpoint,
// online session node and game node, stepped frame by frame: the host starts the game for every
// member, each machine's players appear on the others, the host's level, scores and results reach
// the clients equal (in arena and story levels), a member who joins a level under way catches up
// and plays on, joiners are placed on their team's start once the host's level has reached them,
// and a member who leaves mid-level is dropped while the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LiveGameTestSupport.h"
#include "TestEnv.h"

namespace {

// The scripted match of `clients` + 1 machines: every player scores on the host in each of three
// rounds (machine k's player k + 1 points for its team and 2k + 1 MVP points), the host ends the
// level, and every machine's results must equal the host's.
void ExpectSameResults(std::vector<Machine>& machines, const std::vector<u32>& players);

void PlayScriptedMatch(LiveGameMatch* test, std::vector<Machine>& machines) {
  LiveGameNode* host = machines[0].Game();
  ASSERT_TRUE(host->IsHost());
  std::vector<u32> players;
  for (Machine& m : machines) {
    ASSERT_NE(m.Game()->GetPlayerNode(0), nullptr);
    players.push_back(m.Game()->GetPlayerNode(0)->NetId());
  }
  for (size_t k = 1; k < machines.size(); ++k) {
    ASSERT_FALSE(machines[k].Game()->IsHost());
    EXPECT_NE(NetObjectPeer(players[k]), NetObjectPeer(players[0]));
    EXPECT_EQ(std::memcmp(host->GetMap()->GetMapDataBytes() + kMapHeaderSize,
                          machines[k].Game()->GetMap()->GetMapDataBytes() + kMapHeaderSize,
                          host->GetMap()->GetWidth() * host->GetMap()->GetHeight()),
              0)
        << "machine " << k << "'s map";
  }
  auto everyoneKnowsEveryone = [&] {
    for (Machine& m : machines)
      for (u32 id : players)
        if (!LiveGameMatch::Record(m.Game(), id)) return false;
    return true;
  };
  ASSERT_TRUE(test->Run(everyoneKnowsEveryone));
  for (u32 round = 0; round < 3; ++round) {
    for (size_t k = 0; k < players.size(); ++k) {
      host->AddPlayerPoints(players[k], u32(2 * k + 1));
      host->AddTeamScore(players[k], u32(k + 1));
    }
    test->Frames(40);
  }
  auto scoresAgree = [&] {
    for (Machine& m : machines)
      if (m.Game()->GetTeamScores()[0] != host->GetTeamScores()[0] ||
          m.Game()->GetTeamScores()[1] != host->GetTeamScores()[1])
        return false;
    return true;
  };
  ASSERT_TRUE(test->Run(scoresAgree)) << test->Describe();
  host->EndLevelSoon();
  ASSERT_TRUE(test->Run([&] {
    for (Machine& m : machines)
      if (!m.Game()->AreResultsApplied()) return false;
    return true;
  }, 8000)) << test->Describe();

  ExpectSameResults(machines, players);
  EXPECT_GT(LiveGameMatch::Record(host, players.back())->m_MvpPoints, LiveGameMatch::Record(host, players[0])->m_MvpPoints);
}

// Every client's level results equal the host's: each player's record and the result bytes.
void ExpectSameResults(std::vector<Machine>& machines, const std::vector<u32>& players) {
  LiveGameNode* host = machines[0].Game();
  for (size_t k = 1; k < machines.size(); ++k) {
    LiveGameNode* client = machines[k].Game();
    for (u32 id : players) {
      const LevelPlayerRecord* a = LiveGameMatch::Record(host, id);
      const LevelPlayerRecord* b = LiveGameMatch::Record(client, id);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->m_Team, b->m_Team) << "machine " << k << " player " << std::hex << id;
      EXPECT_EQ(a->m_TeamPoints, b->m_TeamPoints) << "machine " << k << " player " << std::hex << id;
      EXPECT_EQ(a->m_MvpPoints, b->m_MvpPoints) << "machine " << k << " player " << std::hex << id;
      EXPECT_EQ(a->m_RoundScore, b->m_RoundScore) << "machine " << k << " player " << std::hex << id;
      EXPECT_EQ(a->m_Wins, b->m_Wins) << "machine " << k << " player " << std::hex << id;
      EXPECT_EQ(a->m_LevelAward, b->m_LevelAward) << "machine " << k << " player " << std::hex << id;
    }
    EXPECT_EQ(host->GetResultByte(), client->GetResultByte()) << "machine " << k;
    EXPECT_EQ(host->GetStoryResultByte(), client->GetStoryResultByte()) << "machine " << k;
    EXPECT_EQ(host->GetMatchWins(0), client->GetMatchWins(0)) << "machine " << k;
    EXPECT_EQ(host->GetMatchWins(1), client->GetMatchWins(1)) << "machine " << k;
  }
}

TEST_F(LiveGameMatch, TwoMachinesPlayAnArenaLevelToItsResultsAndAgree) {
  StartMatch(1);
  if (HasFatalFailure()) return;
  PlayScriptedMatch(this, m_Machines);
}

TEST_F(LiveGameMatch, FourMachinesPlayAnArenaLevelToItsResultsAndAgree) {
  StartMatch(3);
  if (HasFatalFailure()) return;
  PlayScriptedMatch(this, m_Machines);
}

// A story level of a two-level story playlist: both players reach its end (each machine's own player,
// as the exit does), the host ends the level when the last record says so, both machines show the
// same results, and when the score screen is done the client's map follows the host to the next
// level.
TEST_F(LiveGameMatch, TwoMachinesPlayAStoryLevelToItsEndAndAgree) {
  m_GameType = kGameTypeFeatured;
  m_Story = true;
  StartMatch(1);
  if (HasFatalFailure()) return;
  LiveGameNode* host = m_Machines[0].Game();
  LiveGameNode* client = m_Machines[1].Game();
  ASSERT_TRUE(host->IsStoryGame());
  ASSERT_TRUE(client->IsStoryGame()) << "the client's set-up comes from the host's lobby";
  const std::vector<u32> players = {host->GetPlayerNode(0)->NetId(), client->GetPlayerNode(0)->NetId()};
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines)
      for (u32 id : players)
        if (!Record(m.Game(), id)) return false;
    return true;
  }));
  // The host's player gets some points while playing; they must reach the client's results too.
  host->AddPlayerPoints(players[0], 4);
  host->AddPlayerPoints(players[1], 9);
  // Let the count-in end, so that the level is being played.
  ASSERT_TRUE(Run([&] { return host->GetLevelClock() >= 0 && client->GetLevelClock() >= 0; })) << Describe();

  host->GetPlayerNode(0)->FinishLevel();
  Frames(60);
  EXPECT_EQ(host->GetLevelState(), kLevelPlaying) << "one player still plays: the level goes on";
  client->GetPlayerNode(0)->FinishLevel();
  ASSERT_TRUE(Run([&] { return host->AreResultsApplied() && client->AreResultsApplied(); }, 8000)) << Describe();
  EXPECT_EQ(host->GetLevelState(), kLevelResultsNext);
  EXPECT_EQ(client->GetLevelState(), kLevelResultsNext);
  EXPECT_EQ(client->GetLevelIndex(), 1) << "the host chose the next level";
  ExpectSameResults(m_Machines, players);
  for (u32 id : players) EXPECT_EQ(Record(client, id)->m_Level, 0) << std::hex << id << " finished level 0";
  EXPECT_GT(Record(client, players[1])->m_MvpPoints, Record(client, players[0])->m_MvpPoints);

  m_Menus.m_Release = true;
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines) {
      MapNode* map = m.Game()->GetMap();
      if (!map->IsLoaded() || map->GetLevelId() != 1 || m.Game()->GetLevelState() != kLevelPlaying) return false;
    }
    return CountPlayers(host) == 2 && CountPlayers(client) == 2;
  }, 8000)) << "both machines play the second level; " << Describe();
}

// A machine that joins while a level is being played: the host takes it in, its game starts on its
// own, it is sent the map, the game state and the level's information at once and builds the others'
// players from their records; then it plays on with the others to the same results.
TEST_F(LiveGameMatch, AClientWhoJoinsALevelUnderWayCatchesUpAndPlaysOn) {
  StartMatch(1);
  if (HasFatalFailure()) return;
  LiveGameNode* host = m_Machines[0].Game();
  std::vector<u32> players = {host->GetPlayerNode(0)->NetId(), m_Machines[1].Game()->GetPlayerNode(0)->NetId()};
  host->AddTeamScore(players[0], 2);
  host->AddTeamScore(players[1], 5);
  ASSERT_TRUE(Run([&] { return host->GetLevelClock() > 1.0f; })) << Describe();
  const f32 clockBefore = host->GetLevelClock();

  // What the member already playing sees meanwhile: its level must not start over.
  LiveGameNode* first = m_Machines[1].Game();
  f32 firstLowestClock = first->GetLevelClock();
  auto watchFirst = [&] { firstLowestClock = std::min(firstLowestClock, first->GetLevelClock()); };

  LiveGameNode* game = JoinUnderWay(0x4000, watchFirst);
  ASSERT_NE(game, nullptr) << "the host takes a member in mid-game and its game follows; " << Describe();
  EXPECT_GT(game->GetLevelClock(), clockBefore - 0.5f) << "the level goes on where it was, it does not start again";
  ExpectSameScoresAndMap();
  ASSERT_TRUE(Run([&] {
    watchFirst();
    for (Machine& m : m_Machines)
      if (CountPlayers(m.Game()) != 3) return false;
    return true;
  })) << "every machine sees all three players; " << Describe();
  EXPECT_GT(firstLowestClock, 0.5f) << "the host's resend for the new member sent nobody back to the count-in";
  EXPECT_FALSE(first->IsGameplayBlocked());
  ASSERT_NE(game->GetPlayerNode(0), nullptr);
  players.push_back(game->GetPlayerNode(0)->NetId());
  EXPECT_EQ(NetObjectPeer(players[2]), m_Machines[2].node->GetLocalPeerIndex());

  // The late member scores like the others and the level ends with the same results everywhere.
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines)
      for (u32 id : players)
        if (!Record(m.Game(), id)) return false;
    return true;
  }));
  host->AddPlayerPoints(players[2], 7);
  host->AddTeamScore(players[2], 1);
  host->EndLevelSoon();
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines)
      if (!m.Game()->AreResultsApplied()) return false;
    return true;
  }, 8000)) << Describe();
  ExpectSameResults(m_Machines, players);
  EXPECT_EQ(Record(game, players[2])->m_MvpPoints, Record(host, players[2])->m_MvpPoints);
  EXPECT_GT(Record(game, players[2])->m_MvpPoints, 0u);
}

// A joining machine's game starts before the host's level has reached its map: its player waits for
// that level and is then placed on its team's start, so no joiner ever searches an empty map for a
// safe cell (and says it found none), neither at the match's start nor when joining mid-level.
TEST_F(LiveGameMatch, JoinersEnterOnTheirTeamsStartWithoutSearchingAnEmptyMap) {
  LogCapture log;
  StartMatch(1);
  if (HasFatalFailure()) return;
  LiveGameNode* late = JoinUnderWay(0x4000);
  ASSERT_NE(late, nullptr) << Describe();
  ASSERT_TRUE(Run([&] { return late->GetPlayerNode(0) && late->GetPlayerNode(0)->CanBeHit(); })) << Describe();
  for (const std::string& line : log.Lines())
    EXPECT_EQ(line.find("SetToRandomMapSafe"), std::string::npos) << line;
  for (LiveGameNode* game : {m_Machines[1].Game(), late}) {
    LivePlayerNode* player = game->GetPlayerNode(0);
    ASSERT_NE(player, nullptr);
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    // The level's two starts are at columns 1 and 8; an idle player stays over the one it got.
    EXPECT_TRUE(x == 1.5f || x == 8.5f) << "x " << x << " y " << y;
  }
}

// A machine that takes the place of one that left, within the same level: the host's count of
// remote machines does not rise above the level's highest, so the game's records are not all sent
// again at once; the newcomer still catches up from the whole map (which the map sends whenever the
// count rises) and the regular game state, and plays with the others.
TEST_F(LiveGameMatch, AMachineTakingALeaversPlaceCatchesUpFromTheRegularSends) {
  StartMatch(2);
  if (HasFatalFailure()) return;
  LiveGameNode* host = m_Machines[0].Game();
  m_Machines[2].net->Vanish();
  m_Machines[2].gone = true;
  delete m_Machines[2].node;
  m_Machines[2].node = nullptr;
  ASSERT_TRUE(Run([&] { return m_Machines[0].node->CountRemotePlayers() == 1 && CountPlayers(host) == 2; }, 8000));
  host->AddTeamScore(host->GetPlayerNode(0)->NetId(), 4);
  Frames(10);
  EXPECT_FALSE(host->IsForceSendPending());

  LiveGameNode* game = JoinUnderWay(0x5000);
  ASSERT_NE(game, nullptr) << Describe();
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines)
      if (m.Game() && CountPlayers(m.Game()) != 3) return false;
    return true;
  })) << "every machine sees the three players; " << Describe();
  ExpectSameScoresAndMap();
}

TEST_F(LiveGameMatch, AMemberWhoLeavesMidLevelIsDroppedAndTheGameGoesOn) {
  StartMatch(2);
  if (HasFatalFailure()) return;
  LiveGameNode* host = m_Machines[0].Game();
  // The second client's program ends without a word: the others time it out.
  Machine& leaver = m_Machines[2];
  const u32 leaverPlayer = leaver.Game()->GetPlayerNode(0)->NetId();
  leaver.net->Vanish();
  leaver.gone = true;
  delete leaver.node;  // its game node goes with it
  leaver.node = nullptr;
  ASSERT_TRUE(Run([&] {
    return m_Machines[0].node->CountRemotePlayers() == 1 && m_Machines[1].node->CountRemotePlayers() == 1 &&
           CountPlayers(m_Machines[0].Game()) == 2 && CountPlayers(m_Machines[1].Game()) == 2;
  }, 8000)) << "the leaver's player is gone from the others";
  EXPECT_EQ(host->FindObjectById(leaverPlayer), nullptr);
  // The game goes on: the host's scores still reach the remaining client.
  const u32 hostPlayer = host->GetPlayerNode(0)->NetId();
  host->AddTeamScore(hostPlayer, 3);
  LiveGameNode* client = m_Machines[1].Game();
  ASSERT_TRUE(Run([&] { return client->GetTeamScores()[0] == host->GetTeamScores()[0] &&
                               client->GetTeamScores()[1] == host->GetTeamScores()[1]; }));
  EXPECT_FALSE(m_Machines[0].node->IsEnding());
  EXPECT_FALSE(m_Machines[1].node->IsEnding());
}

}  // namespace

namespace {

// A long run for a soak (run with --gtest_also_run_disabled_tests): four machines, ten minutes of
// game time with 5 % of the datagrams lost, the host scoring now and then and the level flow going
// on through its levels and results; nothing may crash and the scores must agree at the end.
class LiveGameSoak : public LiveGameMatch {
 protected:
  void SetUp() override {
    LiveGameMatch::SetUp();
    m_Menus.m_Release = true;
  }
};

TEST_F(LiveGameSoak, DISABLED_FourMachinesTenMinutesWithLoss) {
  StartMatch(3);
  if (HasFatalFailure()) return;
  // The session is made; the game is played with 5 % of the datagrams lost.
  for (Machine& m : m_Machines) m.net->SetTestLossPercent(5);
  LiveGameNode* host = m_Machines[0].Game();
  const u32 frames = 60 * 60 * 10;
  for (u32 f = 0; f < frames; ++f) {
    if (f % 600 == 0 && host->GetLevelState() == kLevelPlaying)
      if (LivePlayerNode* player = host->GetPlayerNode(0)) host->AddTeamScore(player->NetId(), 1);
    Frames(1);
    StartClientsWhenRunning();
    for (Machine& m : m_Machines) ASSERT_NE(m.Game(), nullptr) << "frame " << f << " " << Describe();
  }
  ASSERT_TRUE(Run([&] {
    for (Machine& m : m_Machines)
      if (m.Game()->GetTeamScores()[0] != host->GetTeamScores()[0] ||
          m.Game()->GetTeamScores()[1] != host->GetTeamScores()[1])
        return false;
    return true;
  })) << Describe();
  for (Machine& m : m_Machines) EXPECT_EQ(m.node->CountRemotePlayers(), 3u);
  // What each machine sent to each other machine, per second of game time.
  const f64 seconds = frames / 60.0;
  for (size_t k = 0; k < m_Machines.size(); ++k) {
    const GamePacketBatch& batch = m_Machines[k].node->GetBatch();
    std::printf("machine %zu: %.0f bytes/s and %.1f packets/s to each peer\n", k, f64(batch.GetBytesSent()) / seconds,
                f64(batch.GetPacketsSent()) / seconds);
  }
}

}  // namespace
