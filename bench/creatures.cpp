// The busiest creature level: saw blades on floor and ceiling tracks, ducklings, monsters, cat
// bombers and AI fighters made by the level's spawners, with four players, each stepping one frame
// (decisions, path searches, sweeps against the grid and the other objects, the sends of a
// networked game). The target is under 0.5 ms a frame.
#include <benchmark/benchmark.h>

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

}  // namespace
