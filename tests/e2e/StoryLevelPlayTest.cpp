// Every level of every built-in story, co-op and challenge playlist played to its end the way a
// person plays it: the level built by the game with its creatures and mechanisms running and the
// generated art loaded, a player at the start, and the autopilot pressing the pad's keys (it takes
// the gem holders, which open the exit, then the exit) on a seeded game clock until the player
// stands in the open exit, within a frame limit (game frames, never wall time). A level that holds a
// creature, a laser or a pit nobody gets past, or an exit behind it, stops the player here; a timed
// challenge level must be finished within its own time. The boss halls have no exit: the autopilot
// keeps away from the blob boss and leads it through the hall's fire until it is beaten, which ends
// the hall; standing where the exit used to be ends nothing. STORY_TRACE=N prints the play of level N of
// each playlist, STORY_DUMP=1 the grid of a level not finished, with the player's cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Nodes/GameNodes/AI/BlobBossNode.h"
#include "Core/ProtectedFile.h"
#include "Core/Random.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Player/PlayerDriveFixture.h"
#include "Online/PlaylistRecord.h"
#include "ParTime.h"
#include "Pieces/Player/PlayerState.h"

namespace {

// Game frames a level is given: three minutes of play at sixty frames a second.
constexpr u32 kFrameLimit = 180 * 60;
// The level's clock runs on while the player goes through the exit and the curtain closes, before
// the results are taken: a par must leave these frames to spare after the autopilot's last step.
constexpr u32 kExitFrames = 180;
// The rule adds 15 s to every level time, so no par is under 900 frames however short the level;
// a par is loose when it is more than twice the autopilot's frames beyond those 15 s and the second
// the level time is rounded up to.
constexpr u32 kParFloorFrames = 15 * 60 + 60;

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

// The hall's boss has been beaten: gone, or in its dying phase.
bool BossDying(GameNode* game) {
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kBlobBossNodeType) == 0)
    if (auto* boss = dynamic_cast<BlobBossNode*>(object); boss && boss->Phase() != BlobBossNode::kDying) return false;
  return true;
}

bool Tracing(u32 level) {
  const char* t = std::getenv("STORY_TRACE");
  return t && u32(std::atoi(t)) == level;
}

class StoryLevelPlayWorld : public leveltest::LevelArtTest {
 protected:
  void SetUp() override {
    LevelArtTest::SetUp();
    m_Input = std::make_unique<playertest::ScriptedInput>();
  }
  void TearDown() override {
    LevelArtTest::TearDown();
    m_Input.reset();
  }

  // Plays one level's bytes; empty when the player went through the open exit, else where it was.
  std::string Play(const PlaylistLevelRecord& entry, i16 level, u32* frames) {
    return Play(entry.m_Data, entry.m_Size, level, frames);
  }
  std::string Play(const u8* data, u32 size, i16 level, u32* frames) {
    for (GameSetupPlayer& p : m_Setup.m_Players) p = GameSetupPlayer{};
    MakeGame();
    // Both of the game's random streams start from the level's own seed, so that a level plays the
    // same whatever levels were played before it.
    m_Game->Random().Seed(20270101u + u32(level));
    SharedRandom.Seed(20270101u + u32(level));
    if (m_Map->SetMapData(data, size, level, false, nullptr) != 0) return "the map does not load it";
    if (m_Map->SpawnObjects() != 0) return "no objects spawned";
    m_Setup.m_Players[0].m_Present = 1;
    auto* player = new LivePlayerNode(m_Game->Context(), 0);
    player->SetToTeamStart();
    if (m_Map->GetGameMode() == kGameModeChallenge) {
      // A challenge starts its players out of play until the round's count-in has run; the player
      // here starts at once.
      player->SetState(PS_IdleStand);
      player->SetOutOfPlay(0);
    }
    // The hall's boss, when there is one.
    u32 bossId = 0;
    {
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      if (m_Game->NextObject(&cursor, &object, kBlobBossNodeType) == 0) bossId = object->NetId();
    }
    if (level < 0 && bossId == 0) return "a boss hall without its boss";
    Autopilot pilot;
    std::set<u32> held[4];
    f32 x = 0, y = 0;
    std::string deaths;
    bool wasOut = true;
    m_Falls = 0;
    for (*frames = 0; *frames < kFrameLimit; ++*frames) {
      // A boss hall is left only past its boss: it is fought, not walked through.
      const PilotKeys keys = level < 0 ? pilot.FightBoss(m_Game, player) : pilot.PlayToExit(m_Game, player);
      held[0].clear();
      if (keys.left) held[0].insert(playertest::kPadLeft);
      if (keys.right) held[0].insert(playertest::kPadRight);
      if (keys.jump) held[0].insert(playertest::kPadJump);
      if (keys.grab) held[0].insert(playertest::kPadGrab);
      if (keys.interact) held[0].insert(playertest::kPadInteract);
      if (keys.weapon) held[0].insert(playertest::kPadWeapon);
      m_Input->Feed(held);
      m_Game->Update(1.0f / 60);
      player->GetPosition(&x, &y);
      const u32 state = player->GetState();
      m_MapFrames = m_Map->GetFrameCounter();
      if (state == PS_LevelEnd || state == PS_GoldenExit || state == PS_BlankLevelEnd)
        return level < 0 ? "the player left the boss hall by an exit" : "";
      // A boss beaten ends its hall for every player in it.
      if (level < 0 && player->GetFinishedLevel() == level) {
        m_BossBeaten = m_Game->FindObjectById(bossId) == nullptr || BossDying(m_Game);
        if (!m_BossBeaten) return "the boss hall ended with its boss alive";
        if (!m_Game->IsLevelComplete()) return "the boss is beaten but the hall goes on";
        return "";
      }
      const bool out = player->IsOutOfPlayState();
      if (out && !wasOut) ++m_Falls;
      if (out && !wasOut)
        deaths += " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "/" + std::to_string(player->GetKillCause());
      wasOut = out;
      if (Tracing(level) && *frames % 60 == 0)
        std::printf("  %u: %.2f %.2f state %u aim %s keys %d%d%d plans %u nodes %u/%u\n", *frames, double(x), double(y), state,
                    pilot.Aim().c_str(), int(keys.left), int(keys.right), int(keys.jump), pilot.Plans(), pilot.m_CurNode, pilot.m_NodeCount);
    }
    char text[160];
    std::snprintf(text, sizeof text, "after %u frames the player is at %.1f, %.1f aiming at %s", *frames, double(x),
                  double(y), pilot.Aim().c_str());
    std::string report = std::string(text) + "; out of play at" + (deaths.empty() ? " none" : deaths);
    f32 ex = 0, ey = 0;
    if (m_Map->GetExitPosition(&ex, &ey)) report += "; the exit holds block " + std::to_string(m_Map->GetBlock(i32(ex), i32(ey)));
    report += "; around it";
    for (i32 r = i32(y) - 2; r <= i32(y) + 1; ++r) {
      report += " |";
      for (i32 c = i32(x) - 2; c <= i32(x) + 2; ++c) report += std::to_string(m_Map->GetBlock(c, r)) + ",";
    }
    report += "; state " + std::to_string(player->GetState()) + (player->CanBeHit() ? " hittable" : " not hittable") +
              " finished " + std::to_string(player->GetFinishedLevel());
    if (std::getenv("STORY_DUMP")) {
      std::string grid = MapDataToText(data, size);
      const size_t start = grid.find("grid\n") + 5;
      const size_t row = size_t(y - 0.3f), column = size_t(x), width = m_Map->GetWidth() + 1;
      if (start + row * width + column < grid.size()) grid[start + row * width + column] = '@';
      report += "\n" + grid;
    }
    return report;
  }

  std::unique_ptr<playertest::ScriptedInput> m_Input;
  bool m_BossBeaten = false;
  u32 m_MapFrames = 0;  // the level's own clock when the play ended
  u32 m_Falls = 0;      // the times the player was put out of play (killed) during it
};

class StoryLevelPlay : public StoryLevelPlayWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoryLevelPlay, EveryLevelIsPlayedThroughItsOpenExit) {
  const std::unique_ptr<PlaylistRecord> playlist = LoadPlaylist(GetParam());
  ASSERT_NE(playlist, nullptr);
  u32 storyLevels = 0, parsMet = 0;
  for (u32 i = 0; i < playlist->m_LevelCount; ++i) {
    u32 frames = 0;
    const std::string fault = Play(playlist->m_Levels[i], i16(i), &frames);
    EXPECT_TRUE(fault.empty()) << GetParam() << " level " << i << ": " << fault;
    if (playlist->m_Levels[i].m_Data[kMapGameModeByte] == kGameModeChallenge) {
      const u32 seconds = playlist->m_Levels[i].m_Data[kMapLevelTimeByte];
      EXPECT_LE(frames, seconds * 60) << GetParam() << " level " << i << " takes longer than its " << seconds << " s";
    }
    // A story level's par: never beyond twice the autopilot's play, and met by it on most levels
    // (the autopilot waits out a loose gem it cannot reach and replans after a fall, so on a few
    // levels it is slower than a good player by far more than the par's margin).
    const PlaylistLevelRecord& entry = playlist->m_Levels[i];
    const u32 par = (u32(entry.m_Data[kMapLevelTimeByte]) + 15) * 60;
    if (entry.m_Data[kMapGameModeByte] == kGameModeStory && fault.empty()) {
      ++storyLevels;
      if (par >= m_MapFrames + kExitFrames) ++parsMet;
      else std::printf("%s level %u: the par of %u frames is missed by the autopilot's %u (out of play %u times)\n", GetParam(), i, par, m_MapFrames, m_Falls);
      EXPECT_LE(par, 2 * frames + kParFloorFrames) << GetParam() << " level " << i << ": the par of " << par
                                                   << " frames is loose for the autopilot's " << frames;
    }
    std::printf("%s level %u: %s in %u frames (route %u, par %u)\n", GetParam(), i, fault.empty() ? "finished" : "stuck",
                frames, datagen::RouteFrames(entry.m_Data, entry.m_Size), par);
  }
  // The hand-made first chapter's pars are all met; of a generated chapter's, half at least: the
  // autopilot is thrown back to a checkpoint many times in the later chapters' levels, which a
  // good player is not, and a par it met everywhere would be loose for that player.
  std::printf("%s: pars met by the autopilot on %u of %u story levels\n", GetParam(), parsMet, storyLevels);
  if (std::string(GetParam()) == "Campaign1") EXPECT_EQ(parsMet, storyLevels) << "pars met";
  else EXPECT_GE(parsMet * 2, storyLevels) << "pars met: " << parsMet << " of " << storyLevels;
}

// The boss halls, fought: the autopilot keeps away from the blob boss (which knocks whoever it
// reaches about) and leads it through the lasers' beams, the turrets' shots and the missiles, and the
// hall ends only when the boss is beaten, within the frame limit.
TEST_F(StoryLevelPlayWorld, TheBossHallsEndOnlyWhenTheirBossIsBeaten) {
  for (const char* hall : {"Playlists/BossHalls/BossHall", "Playlists/BossHalls/VaultBossHall"}) {
    SCOPED_TRACE(hall);
    std::ifstream in(DataDir() / hall, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    u32 frames = 0;
    m_BossBeaten = false;
    const std::string fault = Play(bytes.data(), u32(bytes.size()), -5, &frames);
    EXPECT_TRUE(fault.empty()) << fault;
    EXPECT_TRUE(m_BossBeaten);
    std::printf("%s: %s in %u frames\n", hall, fault.empty() ? "boss beaten" : "not beaten", frames);
  }
}

// Where the halls' exit used to stand, high in the middle (the block of column 14, row 3, which a
// player stood on to leave), is open air over the perch now: the hall has no exit, and a player put
// there again and again, falling through that cell to the perch, ends nothing while the boss lives.
TEST_F(StoryLevelPlayWorld, StandingWhereTheExitWasDoesNotEndABossHall) {
  for (const char* hall : {"Playlists/BossHalls/BossHall", "Playlists/BossHalls/VaultBossHall"}) {
    SCOPED_TRACE(hall);
    std::ifstream in(DataDir() / hall, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    for (GameSetupPlayer& p : m_Setup.m_Players) p = GameSetupPlayer{};
    MakeGame();
    ASSERT_EQ(m_Map->SetMapData(bytes.data(), u32(bytes.size()), -5, false, nullptr), 0u);
    ASSERT_EQ(m_Map->SpawnObjects(), 0u);
    f32 ex = 0, ey = 0;
    EXPECT_FALSE(m_Map->GetExitPosition(&ex, &ey)) << "an exit block at " << ex << ", " << ey;
    m_Setup.m_Players[0].m_Present = 1;
    auto* player = new LivePlayerNode(m_Game->Context(), 0);
    player->SetState(PS_IdleStand);
    player->SetOutOfPlay(0);
    constexpr i32 kOldExitColumn = 14, kOldExitRow = 3;
    EXPECT_EQ(m_Map->GetBlock(kOldExitColumn, kOldExitRow), 0u);
    std::set<u32> held[4];
    for (u32 frame = 0; frame < 600; ++frame) {
      // Put back where a player stood on the exit, its feet on the old exit's cell, whatever the
      // boss has done to it.
      if (frame % 30 == 0) player->SetPositionIfLocal(f32(kOldExitColumn) + 0.5f, f32(kOldExitRow) - 0.002f);
      m_Input->Feed(held);
      m_Game->Update(1.0f / 60);
      ASSERT_NE(player->GetFinishedLevel(), -5) << "the hall ended for the player after " << frame << " frames";
      ASSERT_FALSE(m_Game->IsLevelComplete()) << "after " << frame << " frames";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, StoryLevelPlay,
                         ::testing::Values("Campaign1", "Campaign2", "Campaign3", "Campaign4", "Campaign5",
                                           "Campaign6", "Campaign7", "Campaign8", "CampaignCoOp1", "CampaignCoOp2",
                                           "CampaignCoOp3", "CampaignCoOp4", "CampaignCoOp5", "CampaignCoOp6",
                                           "CampaignCoOp7", "CampaignCoOp8", "ChallengeSolo", "ChallengeCoop"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
