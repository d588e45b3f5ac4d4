// A running arena game: the cost of one game frame with four computer players on the generated
// arena level (target: under 0.5 ms), and of one path search of the kind the bots ask for.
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
#include "Nodes/GameNodes/SessionNode.h"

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

}  // namespace
