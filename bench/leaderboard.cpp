// The board file's ranked reads: a page of 100 entries from the top, the player's rank and the page
// around the player, on boards of 1,000 and 20,000 entries. Ranks are not stored: the reads walk the
// board's rank index, so a page deep in the board costs the skip to it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformLeaderboard.h"

namespace {
struct Board {
  std::filesystem::path folder;
  std::unique_ptr<LeaderboardStore> store;
  u64 board = 0;
};

// The board of that many entries, made once; null when it could not be filled.
Board* MakeBoard(i64 entries) {
  static std::vector<std::pair<i64, Board>> boards;
  for (auto& b : boards)
    if (b.first == entries) return &b.second;
  Board b;
  b.folder = std::filesystem::temp_directory_path() / ("caperwick-bench-lb-" + std::to_string(entries));
  std::filesystem::remove_all(b.folder);
  std::filesystem::create_directories(b.folder);
  b.store = std::make_unique<LeaderboardStore>((b.folder / "leaderboards.db").string());
  b.board = b.store->FindOrCreateBoard("Global Ranking");
  for (i64 i = 0; i < entries; ++i) {
    const u32 details[3] = {u32(i), 1, 2};
    if (!b.store->SetEntry(b.board, 1000 + u64(i), "P" + std::to_string(i), i32((i * 7919) % 100000), details, 3))
      return nullptr;
  }
  boards.emplace_back(entries, std::move(b));
  return &boards.back().second;
}

void BM_TopPage(benchmark::State& state) {
  Board* b = MakeBoard(state.range(0));
  if (!b) {
    state.SkipWithError("the board could not be filled");
    return;
  }
  std::vector<LeaderboardRow> rows;
  for (auto _ : state) {
    if (!b->store->ReadRange(b->board, 1, 101, &rows)) {
      state.SkipWithError("the board could not be read");
      break;
    }
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_TopPage)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_PageAroundAPlayer(benchmark::State& state) {
  Board* b = MakeBoard(state.range(0));
  if (!b) {
    state.SkipWithError("the board could not be filled");
    return;
  }
  std::vector<LeaderboardRow> rows;
  const u64 user = 1000 + u64(state.range(0) / 2);
  for (auto _ : state) {
    const i32 rank = b->store->RankOf(b->board, user);
    if (!b->store->ReadRange(b->board, rank - 50, rank + 50, &rows)) {
      state.SkipWithError("the board could not be read");
      break;
    }
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_PageAroundAPlayer)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);
}  // namespace
