// The built-in arena playlists played for their mode: in every King of the Hill level of both King
// playlists a computer player brought in at its team's start makes for the crown blocks and stands on
// one within a frame limit (game frames on a seeded clock); every arena playlist has looks of its
// own, not one look per mode repeated, and no two arena levels share a layout or a name; and in the
// ball levels a goal is a ball a player brought or shot in: balls left alone score nothing, a ball
// carried and shot into its team's goal scores, computer players score in every ball level, and
// nothing hangs over a basket.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/ProtectedFile.h"
#include "Nodes/GameNodes/AI/BotFixture.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Online/PlaylistRecord.h"
#include "TestEnv.h"

namespace {

using namespace bottest;

// Game frames a computer player is given to reach a crown: half a minute.
constexpr u32 kCrownFrames = 30 * 60;

std::unique_ptr<PlaylistRecord> LoadPlaylist(const char* name) {
  char path[64];
  std::snprintf(path, sizeof path, kBuiltInPlaylistFormat, kBuiltInPlaylistFolder, name);
  u8 key[kProtectedKeySize];
  BuildPlaylistKey(name, key);
  ProtectedFileData file;
  if (!ReadProtectedFile(path, key, kPlaylistChecksumMessage, &file)) return nullptr;
  std::unique_ptr<PlaylistRecord> record;
  if (file.digestMatches && file.BodyAvailable() >= kPlaylistRecordSize) {
    record = std::make_unique<PlaylistRecord>();
    std::memcpy(record.get(), file.Body(), kPlaylistRecordSize);
  }
  ReleaseProtectedFile(&file);
  return record;
}

class ArenaPlay : public BotWorld {
 protected:
  // Loads every level of both ball playlists into a fresh game in turn (its random draws seeded with
  // seed + the level's index when seed is not 0) and runs `play` on it.
  void ForEachBallLevel(u32 seed, const std::function<void(u32 index)>& play) {
    for (const char* name : {"BallVersus", "BallCoop"}) {
      const std::unique_ptr<PlaylistRecord> playlist = LoadPlaylist(name);
      ASSERT_NE(playlist, nullptr) << name;
      for (u32 i = 0; i < playlist->m_LevelCount; ++i) {
        SCOPED_TRACE(std::string(name) + " level " + std::to_string(i));
        const PlaylistLevelRecord& entry = playlist->m_Levels[i];
        MakeGameFresh();
        if (seed != 0) m_Game->Random().Seed(seed + i);
        Level(MapDataToText(entry.m_Data, entry.m_Size));
        play(i);
      }
    }
  }
};

TEST_F(ArenaPlay, AComputerPlayerReachesTheCrownsOfEveryKingLevel) {
  ScopedDataFolder data(DataDir());
  for (const char* name : {"KingVersus", "KingCoop"}) {
    const std::unique_ptr<PlaylistRecord> playlist = LoadPlaylist(name);
    ASSERT_NE(playlist, nullptr) << name;
    for (u32 i = 0; i < playlist->m_LevelCount; ++i) {
      SCOPED_TRACE(std::string(name) + " level " + std::to_string(i));
      const PlaylistLevelRecord& entry = playlist->m_Levels[i];
      MakeGameFresh();
      m_Game->Random().Seed(20270202u + i);
      Level(MapDataToText(entry.m_Data, entry.m_Size));
      m_Session.m_Teams[4] = 0;
      auto* bot = dynamic_cast<BadGuyNode*>(m_Game->AddBotPlayer());
      ASSERT_NE(bot, nullptr);
      bot->SetToTeamStart();
      u32 frames = 0;
      while (frames < kCrownFrames && !bot->StandsOnClassBlock()) {
        Frames(1);
        ++frames;
      }
      EXPECT_TRUE(bot->StandsOnClassBlock()) << "after " << frames << " frames the computer player is at " << bot->X()
                                             << ", " << bot->Y();
    }
  }
}

// Each arena playlist's levels share a look (block style and stage) that no other playlist has.
TEST_F(ArenaPlay, EveryArenaPlaylistHasALookOfItsOwn) {
  ScopedDataFolder data(DataDir());
  std::map<std::string, std::string> owner;
  for (const char* name : {"BallCoop", "BallVersus", "ColorWorldCoop", "ColorWorldVersus", "GrabGoldCoop",
                           "GrabGoldVersus", "HorseCoop", "HorseVersus", "KingCoop", "KingVersus", "PushMatchCoop",
                           "PushMatchVersus", "SoulCoop", "SoulVersus"}) {
    const std::unique_ptr<PlaylistRecord> playlist = LoadPlaylist(name);
    ASSERT_NE(playlist, nullptr) << name;
    std::set<std::string> looks;
    for (u32 i = 0; i < playlist->m_LevelCount; ++i) {
      const u8* d = playlist->m_Levels[i].m_Data;
      looks.insert(std::to_string(d[kMapStyleByte]) + "/" + std::to_string(d[kMapBackdropByte]) + "/" +
                   std::to_string(d[kMapForegroundByte]));
    }
    EXPECT_EQ(looks.size(), 1u) << name << ": its levels share one look";
    for (const std::string& look : looks) {
      EXPECT_TRUE(owner.emplace(look, name).second) << name << " has the look of " << owner[look];
    }
  }
}

// The layout of a stored level: its size and its grid, with the two plain block kinds read as one
// (they differ only in colour).
std::string Layout(const PlaylistLevelRecord& entry) {
  std::string layout(reinterpret_cast<const char*>(entry.m_Data), std::min<size_t>(entry.m_Size, 3));
  for (u32 b = kMapHeaderSize; b < entry.m_Size; ++b) layout += char(entry.m_Data[b] == 8 ? 7 : entry.m_Data[b]);
  return layout;
}

std::string Name(const char16_t* text) {
  std::string name;
  for (u32 i = 0; i < kPlaylistNameLength && text[i]; ++i) name += char(text[i]);
  return name;
}

// No two levels of the arena playlists have the same layout (the same blocks in the same cells) or
// the same name.
TEST_F(ArenaPlay, EveryArenaLevelHasALayoutAndANameOfItsOwn) {
  ScopedDataFolder data(DataDir());
  std::map<std::string, std::string> layouts, names;
  u32 levels = 0;
  for (const char* name : {"BallCoop", "BallVersus", "ColorWorldCoop", "ColorWorldVersus", "GrabGoldCoop",
                           "GrabGoldVersus", "HorseCoop", "HorseVersus", "KingCoop", "KingVersus", "PushMatchCoop",
                           "PushMatchVersus", "SoulCoop", "SoulVersus"}) {
    const std::unique_ptr<PlaylistRecord> playlist = LoadPlaylist(name);
    ASSERT_NE(playlist, nullptr) << name;
    for (u32 i = 0; i < playlist->m_LevelCount; ++i, ++levels) {
      const std::string where = std::string(name) + " level " + std::to_string(i);
      const std::string levelName = Name(playlist->m_LevelNames[i]);
      EXPECT_FALSE(levelName.empty()) << where;
      EXPECT_TRUE(layouts.emplace(Layout(playlist->m_Levels[i]), where).second)
          << where << " has the layout of " << layouts[Layout(playlist->m_Levels[i])];
      EXPECT_TRUE(names.emplace(levelName, where).second) << where << " has the name of " << names[levelName];
    }
  }
  EXPECT_EQ(levels, 84u);
  EXPECT_EQ(layouts.size(), levels);
}

// The goal cells (blocks 188 and 189) of the level on the map.
std::vector<std::pair<i32, i32>> GoalCells(MapNode* map) {
  std::vector<std::pair<i32, i32>> cells;
  for (i32 r = 0; r < i32(map->GetHeight()); ++r)
    for (i32 c = 0; c < i32(map->GetWidth()); ++c)
      if (map->GetBlock(c, r) == 188 || map->GetBlock(c, r) == 189) cells.emplace_back(c, r);
  return cells;
}

GameBallNode* TheBall(GameNode* game) {
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  return game->NextObject(&cursor, &object, kGameBallNodeType) == 0 ? dynamic_cast<GameBallNode*>(object) : nullptr;
}

// Every built-in ball level played for its two minutes with a player of each team standing idle on
// its start: the spawner's balls drop, bounce and roll about on their own, come to rest and shrink
// away, and the spawner makes the next; none of them finds its way into a goal, so neither team
// scores.
TEST_F(ArenaPlay, IdlePlayersLeaveTheScoresOfEveryBallLevelAtNothing) {
  ScopedDataFolder data(DataDir());
  ForEachBallLevel(20270301u, [&](u32) {
    m_Game->GetMap()->SpawnObjects();
    ASSERT_EQ(GoalCells(m_Game->GetMap()).size(), 2u);
    for (u32 team = 0; team < 2; ++team) Player(team, team)->SetToTeamStart();
    std::set<u32> balls;
    for (u32 frame = 0; frame < 120 * 60; ++frame) {
      Frames(1);
      if (GameBallNode* ball = TheBall(m_Game)) balls.insert(ball->NetId());
    }
    EXPECT_GT(balls.size(), 1u) << "a ball came to rest and the spawner made the next";
    EXPECT_EQ(m_Game->GetTeamScores()[0], 0);
    EXPECT_EQ(m_Game->GetTeamScores()[1], 0);
  });
}

// Every level of each ball playlist with one computer player of each team brought in at its start:
// within two minutes of game frames on a seeded clock the players fetch the spawner's ball from
// between the baskets and shoot or carry it into one, and a goal is scored.
TEST_F(ArenaPlay, ComputerPlayersScoreInEveryBallLevel) {
  ScopedDataFolder data(DataDir());
  ForEachBallLevel(20270401u, [&](u32) {
    m_Game->GetMap()->SpawnObjects();
    for (u32 team = 0; team < 2; ++team) {
      m_Session.m_Teams[4 + team] = i32(team);
      auto* bot = dynamic_cast<BadGuyNode*>(m_Game->AddBotPlayer());
      ASSERT_NE(bot, nullptr);
      bot->SetToTeamStart();
    }
    u32 frames = 0;
    for (; frames < 120 * 60 && m_Game->GetTeamScores()[0] + m_Game->GetTeamScores()[1] == 0; ++frames) Frames(1);
    EXPECT_EQ(m_Game->GetTeamScores()[0] + m_Game->GetTeamScores()[1], 7) << "no goal in " << frames << " frames";
  });
}

// In every ball level each basket has open air above it up to the roof, over its own column and the
// columns beside it: no platform, cloud or block hangs over a net, so a shot drops in from above.
TEST_F(ArenaPlay, NothingHangsOverABasket) {
  ScopedDataFolder data(DataDir());
  ForEachBallLevel(0, [&](u32) {
    MapNode* map = m_Game->GetMap();
    const std::vector<std::pair<i32, i32>> goals = GoalCells(map);
    ASSERT_EQ(goals.size(), 2u);
    for (const auto& [c, r] : goals)
      for (i32 above = r - 1; above > 0; --above)
        for (i32 dc = -1; dc <= 1; ++dc)
          EXPECT_EQ(map->GetBlock(c + dc, above), 0) << "block " << int(map->GetBlock(c + dc, above)) << " at column "
                                                     << c + dc << " row " << above << " over the basket at column " << c
                                                     << " row " << r;
  });
}

// In every ball level the computer players' search finds a spot to shoot at each team's basket
// from; in the versus playlist's first level a player of team 0 standing on such a spot catches the
// ball and shoots: the ball flies into its team's goal (block 188, on the far side) and the team
// scores 7, the other team nothing.
TEST_F(ArenaPlay, ABallCarriedAndShotIntoItsTeamsGoalScoresSeven) {
  ScopedDataFolder data(DataDir());
  ForEachBallLevel(0, [&](u32) {
    for (u32 team = 0; team < 2; ++team) {
      // Each search makes a few random draws; a computer player searches again and again.
      i32 c = -1, r = -1;
      bool found = false;
      for (u32 search = 0; search < 50 && !found; ++search) found = m_Game->GetMap()->PickGoalShot(team, &c, &r);
      EXPECT_TRUE(found) << "team " << team;
    }
  });
  const std::unique_ptr<PlaylistRecord> playlist = LoadPlaylist("BallVersus");
  ASSERT_NE(playlist, nullptr);
  const PlaylistLevelRecord& entry = playlist->m_Levels[0];
  MakeGameFresh();
  Level(MapDataToText(entry.m_Data, entry.m_Size));
  MapNode* map = m_Game->GetMap();
  i32 gc = -1;
  for (const auto& [c, r] : GoalCells(map))
    if (map->GetBlock(c, r) == 188) gc = c;
  ASSERT_GE(gc, 0);
  i32 sc = -1, sr = -1;
  bool found = false;
  for (u32 search = 0; search < 50 && !found; ++search) found = map->PickGoalShot(0, &sc, &sr);
  ASSERT_TRUE(found);
  // The player stands on the spot facing the basket; the ball is dropped into its hands.
  playertest::TestPlayer* p = Standing(0, f32(sc) + 0.5f, sr + 1, 0);
  p->Face(sc < gc);
  auto* ball = new GameBallNode(m_Game->Context(), f32(sc) + 0.5f, f32(sr) - 1.5f);
  ASSERT_TRUE(ball->IsRegistered());
  map->SpawnObjects();  // the spawner waits while this ball is in play
  u32 frames = 0;
  while (p->GetHoldKind() != 4 && frames++ < 120) Frames(1);
  ASSERT_EQ(p->GetHoldKind(), 4u) << "the player caught the ball";
  Frames(10);
  ASSERT_EQ(p->GetHoldKind(), 4u);
  EXPECT_EQ(m_Game->GetTeamScores()[0], 0) << "no goal while it is held";
  Tap(0, {playertest::kPadAttack});
  for (frames = 0; frames < 300 && m_Game->GetTeamScores()[0] == 0; ++frames) Frames(1);
  EXPECT_EQ(m_Game->GetTeamScores()[0], 7);
  EXPECT_EQ(m_Game->GetTeamScores()[1], 0);
}

// Four computer players, two a team, in every ball level for two minutes of game frames: none of
// them waits for ever on a counter smash it cannot begin (one of them standing on another's head
// once held all four in place to the end), and goals are scored in every level.
TEST_F(ArenaPlay, FourComputerPlayersKeepPlayingEveryBallLevel) {
  ScopedDataFolder data(DataDir());
  ForEachBallLevel(20270501u, [&](u32) {
    m_Game->GetMap()->SpawnObjects();
    std::vector<BadGuyNode*> bots;
    for (u32 k = 0; k < 4; ++k) {
      m_Session.m_Teams[4 + k] = i32(k & 1);
      auto* bot = dynamic_cast<BadGuyNode*>(m_Game->AddBotPlayer());
      ASSERT_NE(bot, nullptr);
      bot->SetToTeamStart();
      bots.push_back(bot);
    }
    std::vector<u32> smashing(bots.size(), 0);
    u32 longest = 0;
    for (u32 frame = 0; frame < 120 * 60; ++frame) {
      Frames(1);
      for (size_t k = 0; k < bots.size(); ++k) {
        smashing[k] = bots[k]->m_Goal == kGoalCounterSmash ? smashing[k] + 1 : 0;
        longest = std::max(longest, smashing[k]);
      }
    }
    // Its wait to begin, then the Part's 24 frames of the smash itself.
    EXPECT_LE(longest, BadGuyNode::kCounterSmashWaitLimit + 25) << "frames one computer player spent on one counter smash";
    EXPECT_GT(m_Game->GetTeamScores()[0] + m_Game->GetTeamScores()[1], 0);
  });
}

}  // namespace
