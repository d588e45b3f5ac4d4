// The creature levels, each stepping one frame: its creatures made by the level's spawners among
// four players (decisions, path searches and path following, sweeps against the grid and the other
// objects, the sends of a networked game). The target is under 0.5 ms a frame.
// - BM_CreatureLevelFrame: the busiest level, saw blades on floor and ceiling tracks, ducklings,
//   monsters, cat bombers, AI fighters, toasters, PDA guys, gem cats and the blob boss, the players
//   standing.
// - BM_CreatureSoak: a soak of each creature level (fighters over pits with side floaters, gem cats
//   among conveyors, toasters behind doorways, the blob boss's hall, the busiest level): the players
//   wander from cell to cell and come back from whatever struck them, for ten minutes of game time
//   per run, so that every creature keeps hunting, fleeing, pathing and fighting. "us/frame" is the
//   mean frame, "worst us" the slowest frame, "budget us" the level's target and "within" 1 while
//   the mean frame keeps to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "CreatureLevel.h"

namespace {

class DropSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return true; }
  u32 SendMsg(u8* record, u32 length) override {
    ++record[3];
    m_Bytes += length;
    return 0;
  }
  u64 m_Bytes = 0;
};

void BM_CreatureLevelFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  DropSession session;
  GameSetup setup;
  auto* game = new GameNode(nullptr, &session, &setup);
  game->Random().Seed(1);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  MapTextLevel level;
  std::string error;
  if (!CompileMapText(kCreatureLevel, &level, &error) ||
      map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr) != 0) {
    state.SkipWithError(("the level did not build: " + error).c_str());
    delete game;
    return;
  }
  map->SpawnObjects();
  for (u32 slot = 0; slot < 4; ++slot) {
    setup.m_Players[slot].m_Present = 1;
    auto* player = new LivePlayerNode(game->Context(), slot);
    player->SetState(PS_IdleStand);
    player->SetOutOfPlay(0);
    player->SetPositionIfLocal(4.0f + 10.0f * f32(slot), slot % 2 ? 13.0f : 7.0f);
  }
  const u8 previousSendFrame = g_NetSendFrame;
  u32 frame = 0;
  u64 stepped = 0;
  std::vector<GameObjNode*> objects;
  for (auto _ : state) {
    g_NetSendFrame = u8(frame & 1);
    objects.clear();
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0)
      if (object->GetType() != kMapNodeType) objects.push_back(object);
    for (u32 i = 0; i < objects.size(); ++i) {
      // An object may delete itself or another during a frame.
      if (!game->IsObjectRegistered(objects[i])) continue;
      objects[i]->Update(1.0f / 60);
      ++stepped;
    }
    map->ClearPieceList();
    ++frame;
  }
  g_NetSendFrame = previousSendFrame;
  state.counters["objects"] = benchmark::Counter(f64(stepped) / f64(frame ? frame : 1));
  delete game;
}
BENCHMARK(BM_CreatureLevelFrame)->Unit(benchmark::kMicrosecond);

// One path request as a fighter makes it: from its cell to a cell beside a player across the level,
// at most 48 nodes, a plain walker.
void BM_FighterPathRequest(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  DropSession session;
  GameSetup setup;
  auto* game = new GameNode(nullptr, &session, &setup);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  MapTextLevel level;
  std::string error;
  if (!CompileMapText(kCreatureLevel, &level, &error) ||
      map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr) != 0) {
    state.SkipWithError(("the level did not build: " + error).c_str());
    delete game;
    return;
  }
  PathNode nodes[48];
  u64 found = 0;
  for (auto _ : state) {
    found += map->FindPath(4, 12, 48, nodes, 0, nullptr, 34, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  state.counters["nodes"] = benchmark::Counter(f64(found) / f64(state.iterations()));
  delete game;
}
BENCHMARK(BM_FighterPathRequest)->Unit(benchmark::kMicrosecond);

// A player of the soak: put where the soak says, and back in play after whatever struck it.
class Walker : public LivePlayerNode {
 public:
  using LivePlayerNode::LivePlayerNode;
  void Ready(f32 x, f32 y) {
    SetState(PS_IdleStand);
    SetOutOfPlay(0);
    SetDown(false);
    SetPositionIfLocal(x, y);
  }
};

struct SoakLevel {
  const char* name;
  const char* text;
  f64 budgetUs;
};

// f fighter (145), F side floater (18), g gem cat (134), t toaster (148), b the blob boss (204).
const SoakLevel kSoakLevels[] = {
    {"fighters",
     "mode story\nlegend f 145\nlegend F 18\ngrid\n"
     "########################################\n"
     "#......................................#\n"
     "#...f.........f.........f.........f....#\n"
     "#########...F...#########...F...########\n"
     "#########WWWWWWW#########WWWWWWW########\n"
     "#......................................#\n"
     "#...f......-----.....f.......-----.....#\n"
     "#......................................#\n"
     "##########.......############.......####\n"
     "#......................................#\n"
     "#.S......f..........S.........f.....S..#\n"
     "########################################\n",
     500},
    {"gem cats",
     "mode story\nlegend g 134\nlegend G 135\ngrid\n"
     "########################################\n"
     "#......................................#\n"
     "#...g.........G..........g........G....#\n"
     "#####>>>>>>######....######<<<<<<#######\n"
     "#......................................#\n"
     "#....g.......-----.......g.............#\n"
     "#......................................#\n"
     "######.....#######....######.....#######\n"
     "#......................................#\n"
     "#.S....g...<<<<<<<.....S......>>>>>..S.#\n"
     "########################################\n",
     500},
    {"toasters",
     "mode story\nlegend t 148\ngrid\n"
     "########################################\n"
     "#.........#..........#.........#.......#\n"
     "#.........#..........#.........#.......#\n"
     "#...t.........t..........t..........t..#\n"
     "###########....##########....###########\n"
     "#.........#..........#.........#.......#\n"
     "#...t.....#....t.....#...t.....#....t..#\n"
     "#......................................#\n"
     "#.S...t...........S..........t......S..#\n"
     "########################################\n",
     500},
    {"boss hall",
     "mode story\nlegend b 204\ngrid\n"
     "########################\n"
     "#......................#\n"
     "#..........b...........#\n"
     "#......................#\n"
     "#......................#\n"
     "#..S................S..#\n"
     "#####..............##X##\n"
     "########################\n",
     500},
    {"busiest", kCreatureLevel, 500},
};

// The cells a walker may stand in: open, with ground below.
std::vector<std::pair<f32, f32>> StandingCells(MapNode* map) {
  std::vector<std::pair<f32, f32>> out;
  for (i32 row = 1; row + 1 < i32(map->GetHeight()); ++row)
    for (i32 column = 1; column + 1 < i32(map->GetWidth()); ++column)
      if (map->IsPassable(column, row, false) && !map->IsPassable(column, row + 1, false))
        out.push_back({f32(column) + 0.5f, f32(row + 1) - 0.002f});
  return out;
}

void BM_CreatureSoak(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  const SoakLevel& soak = kSoakLevels[state.range(0)];
  state.SetLabel(soak.name);
  DropSession session;
  GameSetup setup;
  auto* game = new GameNode(nullptr, &session, &setup);
  game->Random().Seed(20261219);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  MapTextLevel level;
  std::string error;
  if (!CompileMapText(soak.text, &level, &error) ||
      map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr) != 0) {
    state.SkipWithError(("the level did not build: " + error).c_str());
    delete game;
    return;
  }
  map->SpawnObjects();
  const auto cells = StandingCells(map);
  std::vector<Walker*> walkers;
  for (u32 slot = 0; slot < 4; ++slot) {
    setup.m_Players[slot].m_Present = 1;
    walkers.push_back(new Walker(game->Context(), slot));
  }
  auto place = [&](u32 step) {
    for (u32 i = 0; i < walkers.size(); ++i) {
      const auto& c = cells[(step * 7 + i * 11) % cells.size()];
      walkers[i]->Ready(c.first, c.second);
    }
  };
  place(0);
  const u8 previousSendFrame = g_NetSendFrame;
  constexpr u32 kSoakFrames = 10 * 60 * 60;
  u32 frame = 0;
  f64 totalUs = 0, worstUs = 0;
  u64 frames = 0, stepped = 0;
  std::vector<GameObjNode*> objects;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (u32 f = 0; f < kSoakFrames; ++f, ++frame) {
      const auto frameStart = std::chrono::steady_clock::now();
      g_NetSendFrame = u8(frame & 1);
      objects.clear();
      u32 cursor = 0;
      GameObjNode* object = nullptr;
      while (game->NextObject(&cursor, &object, kAnyObjectType) == 0)
        if (object->GetType() != kMapNodeType) objects.push_back(object);
      for (GameObjNode* o : objects) {
        // An object may delete itself or another during a frame.
        if (!game->IsObjectRegistered(o)) continue;
        o->Update(1.0f / 60);
        ++stepped;
      }
      map->ClearPieceList();
      if (frame % 30 == 29) place(frame / 30 + 1);
      const f64 us = std::chrono::duration<f64, std::micro>(std::chrono::steady_clock::now() - frameStart).count();
      worstUs = std::max(worstUs, us);
      totalUs += us;
      ++frames;
    }
    benchmark::DoNotOptimize(std::chrono::steady_clock::now() - start);
  }
  g_NetSendFrame = previousSendFrame;
  const f64 mean = frames ? totalUs / f64(frames) : 0;
  state.counters["us/frame"] = mean;
  state.counters["worst us"] = worstUs;
  state.counters["budget us"] = soak.budgetUs;
  state.counters["within"] = mean <= soak.budgetUs ? 1 : 0;
  state.counters["objects"] = benchmark::Counter(f64(stepped) / f64(frames ? frames : 1));
  delete game;
}
BENCHMARK(BM_CreatureSoak)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
