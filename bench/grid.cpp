// Moving through the grid: one sweep pair (vertical, then horizontal) for a player-sized box, and
// one goal search across an open full-size level, across a switchback maze (also right after a
// block of the grid was written) and towards a goal that cannot be reached (the search then visits
// everything it can).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"

namespace {

struct Level {
  GameNode* game = nullptr;
  MapNode* map = nullptr;

  explicit Level(const std::vector<std::string>& rows) {
    SetThreadSlot(0, CurrentThreadId());
    game = new GameNode(nullptr, nullptr, nullptr);
    map = new MapNode(game->Context());
    game->SetMap(map);
    std::string text = "grid\n";
    for (const std::string& row : rows) text += row + "\n";
    MapTextLevel level;
    std::string error;
    if (!CompileMapText(text, &level, &error) ||
        map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 2, false, nullptr) != 0)
      map = nullptr;
  }
  ~Level() { delete game; }
};

std::vector<std::string> OpenLevel() {
  std::vector<std::string> rows(30, "#" + std::string(38, '.') + "#");
  rows.front() = rows.back() = std::string(40, '#');
  return rows;
}

// Floors every five rows with the way down at alternating ends.
std::vector<std::string> MazeLevel() {
  std::vector<std::string> rows = OpenLevel();
  for (u32 r = 5, k = 0; r < 29; r += 5, ++k) {
    rows[r] = std::string(40, '#');
    if (k % 2 == 0) rows[r][37] = rows[r][38] = '.';
    else rows[r][1] = rows[r][2] = '.';
  }
  return rows;
}

void BM_SweepPair(benchmark::State& state) {
  Level level(OpenLevel());
  if (!level.map) return state.SkipWithError("level did not load");
  // A 0.6 x 1.9 body standing on the floor, pressed down by gravity, then walking into the right wall.
  constexpr f32 x0 = 37.2f, x1 = 37.8f, y1 = 28.998f;
  constexpr u32 mask = kSweepStopAtSolids | kSweepCollectPickups | kSweepLandOnOneWay;
  for (auto _ : state) {
    f32 y = y1 + 0.05f;
    benchmark::DoNotOptimize(level.map->SweepVertical(x0, x1, y1, &y, 1, nullptr, mask, -1));
    f32 x = x1 + 0.25f;
    benchmark::DoNotOptimize(level.map->SweepHorizontal(y - 1.9f, y, x1, &x, 1, nullptr, mask, -1));
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_SweepPair);

void RunFindPath(benchmark::State& state, const std::vector<std::string>& rows, i32 sc, i32 sr, i32 gc, i32 gr,
                 u32 maxDepth) {
  Level level(rows);
  if (!level.map) return state.SkipWithError("level did not load");
  std::vector<PathNode> out(maxDepth);
  u32 length = 0;
  for (auto _ : state) {
    length = level.map->FindPath(sc, sr, maxDepth, out.data(), 0, nullptr, gc, gr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    benchmark::DoNotOptimize(length);
  }
  state.counters["length"] = f64(length);
}

void BM_FindPathOpen(benchmark::State& state) { RunFindPath(state, OpenLevel(), 1, 28, 38, 28, 64); }
BENCHMARK(BM_FindPathOpen)->Unit(benchmark::kMicrosecond);

void BM_FindPathMaze(benchmark::State& state) { RunFindPath(state, MazeLevel(), 2, 4, 2, 28, 256); }
BENCHMARK(BM_FindPathMaze)->Unit(benchmark::kMicrosecond);

void BM_FindPathUnreachable(benchmark::State& state) { RunFindPath(state, OpenLevel(), 1, 28, 20, 2, 256); }
BENCHMARK(BM_FindPathUnreachable)->Unit(benchmark::kMicrosecond);

// The maze search when a block of the grid was written since the last search (a corner of the
// border swaps between two plain blocks): the searches then work out again what they read of
// every cell, which an unchanged grid lets them keep.
void BM_FindPathMazeAfterABlockWrite(benchmark::State& state) {
  Level level(MazeLevel());
  if (!level.map) return state.SkipWithError("level did not load");
  std::vector<PathNode> out(256);
  u32 length = 0;
  u8 block = 8;
  for (auto _ : state) {
    level.map->SetBlock(0, 0, block);
    block = block == 8 ? 7 : 8;
    length = level.map->FindPath(2, 4, 256, out.data(), 0, nullptr, 2, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    benchmark::DoNotOptimize(length);
  }
  state.counters["length"] = f64(length);
}
BENCHMARK(BM_FindPathMazeAfterABlockWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
