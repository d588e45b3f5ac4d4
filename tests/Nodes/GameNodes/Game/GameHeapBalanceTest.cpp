// Levels played on the stepped clock and then deleted, level after level: the game node, its map,
// camera, players and everything they spawned give back every block of every thread heap they took
// (per tag, blocks and bytes).
//
// What is played is what a game is built of here: a game node over a generated level with its
// players. The story level runs with one player, the arena with four; further cases (a story level
// through the local game's own flow, an arena match through it, the editor's test play) go into the
// table as those parts arrive.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "Core/Paths.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "HeapBalance.h"
#include "Nodes/GameNodes/LevelFixture.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Map/MapData.h"

namespace {
using leveltest::LevelArtTest;
using leveltest::LevelSession;

// Every pad a standard pad, its raw inputs fed by the test each frame.
class PadInput : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
};

struct LevelCase {
  const char* path;  // in the data folder
  u32 players;
};
}  // namespace

class GameHeapBalanceTest : public LevelArtTest {
 protected:
  void SetUp() override {
    LevelArtTest::SetUp();
    // The fixture's own game is not part of the count.
    delete m_Game;
    m_Game = nullptr;
    m_Input = std::make_unique<PadInput>();
    m_PrevInput = g_InputMgr;
    g_InputMgr = m_Input.get();
  }
  void TearDown() override {
    g_InputMgr = m_PrevInput;
    m_Input.reset();
    LevelArtTest::TearDown();
  }

  // One level: built, its objects spawned, the players placed at its starts, `frames` frames of
  // scripted pads (walking, jumping, attacking, changing every second), then everything deleted.
  void Play(const LevelCase& level, u32 frames) {
    std::ifstream in(DataFolder() / level.path, std::ios::binary);
    const std::vector<u8> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(data.size(), size_t(kMapHeaderSize)) << level.path;
    GameSetup setup;
    setup.m_GameType = data[kMapGameModeByte] == kGameModeStory ? kGameTypeMainStory : kGameTypeColorWorld;
    for (u32 slot = 0; slot < level.players; ++slot) setup.m_Players[slot].m_Present = 1;
    LevelSession session;
    auto* game = new GameNode(nullptr, &session, &setup);
    ASSERT_NE(game, nullptr);
    game->Random().Seed(7);
    auto* camera = new GameCameraNode(nullptr, &session, game);
    game->SetCameraView(camera);
    auto* map = new MapNode(game->Context());
    game->SetMap(map);
    ASSERT_EQ(map->SetMapData(data.data(), u32(data.size()), 1, false, nullptr), 0u) << level.path;
    map->SpawnObjects();
    std::vector<LivePlayerNode*> players;
    for (u32 slot = 0; slot < level.players; ++slot) {
      auto* player = new LivePlayerNode(game->Context(), slot);
      ASSERT_NE(player, nullptr);
      players.push_back(player);
      f32 x = 2, y = 2;
      map->PickStarts(&x, &y, -1, i32(slot));
      player->SetOutOfPlay(0);
      player->SetPositionIfLocal(x, y);
      camera->AddTarget(player);
    }
    static constexpr u32 kMoves[][2] = {{kRawDpadRight, 0},     {kRawDpadRight, kRawA}, {kRawX, 0},
                                        {kRawDpadLeft, kRawA}, {kRawDpadLeft, kRawB},  {kRawY, kRawDpadDown}};
    for (u32 frame = 0; frame < frames; ++frame) {
      m_Input->BeginFrame();
      for (u32 slot = 0; slot < level.players; ++slot) {
        const u32* move = kMoves[(frame / 60 + slot) % std::size(kMoves)];
        for (u32 raw = kFirstPadRawInput; raw <= kLastPadRawInput; ++raw)
          m_Input->FeedRawInput(slot, raw, raw == move[0] || raw == move[1] ? 1.0f : 0.0f);
      }
      game->Update(1.0f / 60);
    }
    m_BlocksInPlay = ThreadArena(0)->Stats(u32(MemTag::Default)).count;
    // The players leave the camera, the camera leaves the game (it is not the game node's to delete).
    for (LivePlayerNode* player : players) delete player;
    game->SetCameraView(nullptr);
    delete camera;
    delete game;
  }

  u32 m_BlocksInPlay = 0;  // the main heap's live blocks at the end of the last level's play
  std::unique_ptr<PadInput> m_Input;
  PlatformInputMgr* m_PrevInput = nullptr;
};

TEST_F(GameHeapBalanceTest, EveryLevelGivesBackWhatItTook) {
  const LevelCase levels[] = {
      {"Levels/Samples/FirstSteps", 1}, {"Levels/Tests/Arena", 4},    {"Levels/Tests/Small", 2},
      {"Levels/Hub/Home", 1},           {"Levels/Hub/FirstHub", 4},  {"Levels/Hub/FifthHub", 2},
  };
  const HeapSnapshot before = HeapSnapshot::Take();
  for (u32 round = 0; round < 2; ++round)
    for (const LevelCase& level : levels) {
      SCOPED_TRACE(level.path);
      Play(level, 600);
      if (HasFatalFailure()) return;
      EXPECT_GT(m_BlocksInPlay, before.stats[0][u32(MemTag::Default)].count + 20) << "the level made nothing";
      const std::string change = HeapSnapshot::Difference(before, HeapSnapshot::Take());
      ASSERT_TRUE(change.empty()) << "round " << round << ":\n" << change;
    }
}
