// A running arena game: the cost of one game frame with four computer players on the generated
// arena level (target: under 0.5 ms), and of one path search of the kind the bots ask for. Then two
// busy levels with four computer players each, a frame of the whole game each (same target): the
// ball-mode arena with its ball, a story level of turrets, missile robots, lasers and thirty gold
// coins bouncing about, and the busiest creature level with every creature and the blob boss.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/MapText.h"
#include "Nodes/GameNodes/Objects/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/TurretNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "CreatureLevel.h"

namespace {

class BenchSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return false; }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override { return i32(localIndex & 1); }
};

std::vector<u8> ArenaLevel() {
  std::ifstream in(std::string(CAPERWICK_BENCH_DATA) + "/Levels/Tests/Arena", std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ArenaGame {
  BenchSession session;
  GameSetup setup;
  PlatformInputMgr input;
  GameNode* game = nullptr;
  MapNode* map = nullptr;
  std::vector<BadGuyNode*> bots;

  bool Build(u32 botCount) {
    std::vector<u8> level = ArenaLevel();
    if (level.empty()) return false;
    game = new GameNode(nullptr, &session, &setup);
    game->Random().Seed(20261219);
    map = new MapNode(game->Context());
    game->SetMap(map);
    if (map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr) != 0) return false;
    for (u32 i = 0; i < botCount; ++i) {
      auto* bot = dynamic_cast<BadGuyNode*>(game->AddBotPlayer());
      if (!bot) return false;
      bot->SetToTeamStart();
      bot->SetOutOfPlay(0);
      bots.push_back(bot);
    }
    return true;
  }
  void Frame() {
    input.BeginFrame();
    game->Update(1.0f / 60);
  }
  ~ArenaGame() { delete game; }
};

void BM_GameFrameFourBots(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  ArenaGame arena;
  if (!arena.Build(4)) {
    state.SkipWithError("the arena level or its bots could not be made");
    return;
  }
  for (u32 i = 0; i < 600; ++i) arena.Frame();  // past the spawn-in, into play
  u32 requests = 0;
  for (BadGuyNode* bot : arena.bots) requests -= bot->m_PathRequests;
  for (auto _ : state) arena.Frame();
  for (BadGuyNode* bot : arena.bots) requests += bot->m_PathRequests;
  state.counters["path requests per frame"] = f64(requests) / f64(state.iterations());
  state.counters["objects"] = benchmark::Counter(f64(arena.game->RegisteredCount()));
}
BENCHMARK(BM_GameFrameFourBots)->Unit(benchmark::kMicrosecond);

// One search from the arena's floor up onto the far platform with the walker's words the bots pass
// on the ground, at the node limits a bot uses as its failures grow.
void BM_BotFindPath(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  ArenaGame arena;
  if (!arena.Build(0)) {
    state.SkipWithError("the arena level could not be made");
    return;
  }
  MapNode* map = arena.map;
  PathNode nodes[PathFollower::kMaxNodes];
  u32 found = 0;
  for (auto _ : state) {
    found = map->FindPath(5, 6, u32(state.range(0)), nodes, 0, nullptr, 15, 3, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0);
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = f64(found);
}
BENCHMARK(BM_BotFindPath)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// ---- busy levels ----

std::vector<u8> StoredLevel(const char* path) {
  std::ifstream in(std::string(CAPERWICK_BENCH_DATA) + "/" + path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// t turret, r missile robot, > v < lasers; four starts.
const char* kBusyStory =
    "mode story\n"
    "legend t 143\n"
    "legend r 151\n"
    "legend > 35\n"
    "legend v 36\n"
    "legend < 37\n"
    "grid\n"
    "########################################\n"
    "#.....v...........v............v.......#\n"
    "#......................................#\n"
    "#..t.........t..........t.........t....#\n"
    "#......................................#\n"
    "#.r..S.............r.........S.....r...#\n"
    "#######....#######.....#######....######\n"
    "#......................................#\n"
    "#>.....................................#\n"
    "#...t..........t...........t.......t...#\n"
    "#......................................#\n"
    "#..r...S...........r..............S..r.#\n"
    "######..########......########...#######\n"
    "#.....................................<#\n"
    "#......................................#\n"
    "#....t........t.........t.........t....#\n"
    "#......................................#\n"
    "#........r.....................r.......#\n"
    "########################################\n";

// A game of four computer players on a level; false when the level or a bot could not be made.
struct BusyGame {
  BenchSession session;
  GameSetup setup;
  PlatformInputMgr input;
  GameNode* game = nullptr;
  MapNode* map = nullptr;
  u32 clock = 0;

  bool Build(const std::vector<u8>& level) {
    if (level.empty()) return false;
    game = new GameNode(nullptr, &session, &setup);
    game->Random().Seed(20261219);
    map = new MapNode(game->Context());
    game->SetMap(map);
    if (map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr) != 0) return false;
    map->SpawnObjects();
    for (u32 i = 0; i < 4; ++i) {
      auto* bot = dynamic_cast<BadGuyNode*>(game->AddBotPlayer());
      if (!bot) return false;
      bot->SetToTeamStart();
      bot->SetOutOfPlay(0);
    }
    return true;
  }
  u32 Count(u32 type) const {
    u32 cursor = 0, n = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, i32(type)) == 0) ++n;
    return n;
  }
  // Tops the level up to `coins` loose coins, thrown from the ceiling's row to either side.
  void RefillCoins(u32 coins) {
    for (u32 i = Count(kGoldCoinNodeType); i < coins; ++i) {
      PushMemTag(MemTag::GoldCoinNode);
      new GoldCoinNode(game->Context(), 2.5f + f32((i * 7) % 35), 2.5f + f32(i % 3) * 6, (i & 1) ? 4 : 8,
                       GoldCoinNode::kNone, GoldCoinNode::kNone);
      PopMemTag();
    }
  }
  void Frame() {
    // Without their animation the turrets keep frame 0; their firing clip is played here.
    u32 cursor = 0, n = 0;
    GameObjNode* turret = nullptr;
    while (game->NextObject(&cursor, &turret, kTurretNodeType) == 0)
      static_cast<TurretNode*>(turret)->ShotStep((clock + 13 * n++) % TurretNode::kLoopFrames);
    ++clock;
    input.BeginFrame();
    game->Update(1.0f / 60);
    map->ClearPieceList();
  }
  ~BusyGame() { delete game; }
};

void RunBusy(benchmark::State& state, BusyGame& busy, u32 coins) {
  busy.RefillCoins(coins);
  for (u32 i = 0; i < 600; ++i) {  // past the spawn-in, into play
    busy.Frame();
    if (coins && i % 60 == 0) busy.RefillCoins(coins);
  }
  u32 frame = 0;
  for (auto _ : state) {
    busy.Frame();
    if (coins && ++frame % 60 == 0) {
      state.PauseTiming();
      busy.RefillCoins(coins);
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = benchmark::Counter(f64(busy.game->RegisteredCount()));
}

void BM_GameFrameBallArena(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  BusyGame busy;
  if (!busy.Build(StoredLevel("Levels/Tests/Ball"))) {
    state.SkipWithError("the ball arena or its bots could not be made");
    return;
  }
  RunBusy(state, busy, 0);
  state.counters["balls"] = benchmark::Counter(f64(busy.Count(kGameBallNodeType)));
}
BENCHMARK(BM_GameFrameBallArena)->Unit(benchmark::kMicrosecond);

void BM_GameFrameBusyStory(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  MapTextLevel level;
  std::string error;
  BusyGame busy;
  if (!CompileMapText(kBusyStory, &level, &error) || !busy.Build(level.m_MapData)) {
    state.SkipWithError(("the story level or its bots could not be made: " + error).c_str());
    return;
  }
  RunBusy(state, busy, 30);
}
BENCHMARK(BM_GameFrameBusyStory)->Unit(benchmark::kMicrosecond);

void BM_GameFrameCreatureLevel(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  MapTextLevel level;
  std::string error;
  BusyGame busy;
  if (!CompileMapText(kCreatureLevel, &level, &error) || !busy.Build(level.m_MapData)) {
    state.SkipWithError(("the creature level or its bots could not be made: " + error).c_str());
    return;
  }
  RunBusy(state, busy, 0);
}
BENCHMARK(BM_GameFrameCreatureLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
