// The built-in arena playlists played for their mode: in every King of the Hill level of both King
// playlists a computer player brought in at its team's start makes for the crown blocks and stands on
// one within a frame limit (game frames on a seeded clock); and every arena playlist has looks of its
// own, not one look per mode repeated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Core/ProtectedFile.h"
#include "Nodes/GameNodes/AI/BotFixture.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapText.h"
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

class ArenaPlay : public BotWorld {};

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

}  // namespace
