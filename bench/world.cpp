// The game world's hot paths: looking up the object of an incoming record by id, translating a
// full-size level of the current and of the newest older version, building the largest generated
// level, and one map frame with every block machine running.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchData.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "StandInObjNode.h"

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

// ---- the level: building the largest generated level, and one map frame with every machine ----

namespace {

// The largest level file the data set holds (the lobbies, store and halls under Playlists, the rest
// under Levels).
std::vector<u8> LargestGeneratedLevel(std::string* name) {
  namespace fs = std::filesystem;
  std::vector<u8> best;
  for (const char* folder : {"Levels", "Playlists/Lobby", "Playlists/BossHalls"}) {
    const fs::path root = BenchDataFolder() / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.size() > best.size() && MapDataStoredSize(bytes.data(), u32(bytes.size())) == bytes.size()) {
        best = std::move(bytes);
        *name = entry.path().string();
      }
    }
  }
  return best;
}

void BM_BuildLargestLevel(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  std::string name;
  const std::vector<u8> file = LargestGeneratedLevel(&name);
  if (file.empty()) {
    state.SkipWithError("no generated level found");
    return;
  }
  auto* game = new GameNode(nullptr, nullptr, nullptr);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  for (auto _ : state) {
    // Load (a copy of the stored bytes, as the game takes them from its file), translate and build,
    // then spawn.
    std::vector<u8> data(file);
    benchmark::DoNotOptimize(map->SetMapData(data.data(), u32(data.size()), 0, false, nullptr));
    map->SpawnObjects();
    state.PauseTiming();
    game->DeleteLevelObjects();
    state.ResumeTiming();
  }
  state.SetLabel(name.substr(name.rfind('/') + 1) + " " + std::to_string(map->GetWidth()) + "x" +
                 std::to_string(map->GetHeight()));
  delete game;
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMicrosecond);

// A full-size colour-mode level with every kind of block machine: crumbling rows, facing plates,
// shuffle blocks, power-ups, trigger buttons and blocks, catapults, riddle blocks, crown blocks,
// fans and yellow gem spots, on the frame of a running level.
void BM_MapFrameAllMachines(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  const u32 width = kMapMaxWidth, height = kMapMaxHeight;
  std::vector<u8> level(kMapHeaderSize + width * height, 0);
  level[kMapWidthByte] = u8(width);
  level[kMapHeightByte] = u8(height);
  level[kMapGameModeByte] = kGameModeColour;
  auto put = [&](u32 c, u32 r, u8 id) { level[kMapHeaderSize + r * width + c] = id; };
  for (u32 r = 0; r < height; ++r)
    for (u32 c = 0; c < width; ++c)
      if (r == 0 || c == 0 || r == height - 1 || c == width - 1 || r % 5 == 4) put(c, r, 7);
  for (u32 c = 2; c < 38; ++c) put(c, 3, 71);                    // a row of crumbling blocks
  put(2, 8, 33);                                                 // facing plates
  put(37, 8, 34);
  for (u32 c = 5; c < 12; c += 2) put(c, 13, 88);                // shuffle blocks
  for (u32 c = 14; c < 30; c += 2) put(c, 12, 138);              // power-ups
  put(3, 18, 196);                                               // a trigger button and its blocks
  for (u32 c = 10; c < 20; ++c) put(c, 17, 198);
  for (u32 c = 22; c < 34; c += 2) put(c, 18, 100);              // catapults
  for (u32 c = 5; c < 35; ++c) put(c, 22, u8(77 + c % 3));       // riddle blocks
  for (u32 c = 5; c < 35; c += 3) put(c, 23, 202);               // crown blocks
  for (u32 c = 8; c < 16; ++c) put(c, 27, 39);                   // fans
  for (u32 c = 20; c < 36; ++c) put(c, 27, 132);                 // yellow gem spots
  put(1, 1, 1);

  auto* game = new GameNode(nullptr, nullptr, nullptr);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  if (map->SetMapData(level.data(), u32(level.size()), 0, false, nullptr) != 0)
    state.SkipWithError("the level does not load");
  game->SetLevelClock(1.0f);
  auto* painter = new LivePlayerNode(game->Context(), 0);
  painter->SetPositionIfLocal(5.5f, 22.9f);  // on a crown block
  for (u32 i = 0; i < MapNode::kMaxPowerUps; ++i) map->StartPowerUpRespawn(14 + 2 * i, 12);
  map->SetTriggerBlock(0, 18 * width + 3);
  u32 frame = 0;
  for (auto _ : state) {
    // Keep every machine going: the crumbling row touched again, both plates held, paint laid down,
    // the button pressed, bodies on the catapults and riddle blocks turned.
    if (frame % 270 == 0) map->ApplyFootprint(painter, 2.0f, 3.0f, 3, 4, 0);
    map->PressPlate(8 * width + 2);
    map->PressPlate(8 * width + 37);
    if (frame % 50 == 0) map->ApplyFootprint(painter, 1.0f, 38.0f, 24 - frame / 50 % 2 * 20, 0, i32(frame / 50 % 2));
    if (frame % 40 == 0) map->SetTriggerBlock(0, 18 * width + 3);
    for (u32 c = 22; c < 34; c += 2) map->CatapultContact(f32(c) + 0.5f, 18.97f, painter);
    if (frame % 6 == 0) map->TurnRiddleBlock(map->FindRiddleBlock(22 * width + 5 + frame / 6 % 30));
    map->Update(1.0f / 60);
    ++frame;
  }
  delete game;
}
BENCHMARK(BM_MapFrameAllMachines)->Unit(benchmark::kMicrosecond);

}  // namespace
