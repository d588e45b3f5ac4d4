// The game world's hot paths: looking up the object of an incoming record by id, and translating a
// full-size level of the current and of the newest older version.
#include <benchmark/benchmark.h>

#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/StandInObjNode.h"

namespace {

void BM_FindObjectById(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  auto* game = new GameNode(nullptr, nullptr, nullptr);
  std::vector<u32> ids;
  for (i64 i = 0; i < state.range(0); ++i) ids.push_back((new StandInObjNode(game->Context(), 3, 0, 0))->NetId());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game->FindObjectById(ids[i]));
    i = (i + 7) % ids.size();
  }
  delete game;
}
BENCHMARK(BM_FindObjectById)->Arg(6)->Arg(64)->Arg(512);

std::vector<u8> FullLevel(u8 version) {
  const u32 gridOffset = version ? GetMapVersionLayout(version)->gridOffset : kMapHeaderSize;
  std::vector<u8> data(gridOffset + kMapMaxWidth * kMapMaxHeight, 0);
  data[0] = version;
  data[1] = kMapMaxWidth;
  data[2] = kMapMaxHeight;
  for (u32 i = 0; i < kMapMaxWidth * kMapMaxHeight; ++i) data[gridOffset + i] = u8((i * 37) % 200);
  return data;
}

void BM_TranslateMapData(benchmark::State& state) {
  std::vector<u8> source = FullLevel(u8(state.range(0)));
  std::vector<u8> out(kMapMaxDataSize);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        MapNode::TranslateMapData(source.data(), u32(source.size()), out.data(), u32(out.size()), false));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TranslateMapData)->Arg(0)->Arg(19);

}  // namespace
