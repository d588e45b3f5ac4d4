// Thrown weapons in an arena: 64 live projectiles of every kind stepping one frame (their flight,
// sweeps against the grid and the other objects, fans, hit dispatch, the send of a networked game)
// among four players in a gold-mode level with platforms, a fan, water and teleporters.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"

namespace {

// A networked game's session that drops what it is given: the objects send as online.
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

const char* kArena =
    "mode gold\n"
    "legend a 63\n"
    "legend b 69\n"
    "grid\n"
    "########################################\n"
    "#......................................#\n"
    "#......................................#\n"
    "#....####..........b..........####.....#\n"
    "#......................................#\n"
    "#......................................#\n"
    "#..........######........######........#\n"
    "#......................................#\n"
    "#.S....................................#\n"
    "#######......######....######.....######\n"
    "#......................................#\n"
    "#..........F...........................#\n"
    "#......................................#\n"
    "#....####..........a..........####.....#\n"
    "#......................................#\n"
    "#.S..................................S.#\n"
    "#######....######WWWW######......#######\n"
    "#......................................#\n"
    "#......................................#\n"
    "#..........######........######........#\n"
    "#......................................#\n"
    "#.S....................................#\n"
    "########################################\n";

constexpr u32 kProjectiles = 64;
constexpr u32 kTypes[] = {kFrisbeeNodeType, kGrenadeNodeType,   kBoomerangNodeType,  kDodgeballNodeType,
                          kFireballNodeType, kIceballNodeType,  kForceballNodeType,  kAcidBubbleNodeType,
                          kDartNodeType,     kPaperAirplaneNodeType};

void BM_ProjectilesFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  DropSession session;
  GameSetup setup;
  auto* game = new GameNode(nullptr, &session, &setup);
  game->Random().Seed(1);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  MapTextLevel level;
  std::string error;
  if (!CompileMapText(kArena, &level, &error) ||
      map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr) != 0) {
    state.SkipWithError(("the arena did not build: " + error).c_str());
    delete game;
    return;
  }
  std::vector<u32> players;
  for (u32 slot = 0; slot < 4; ++slot) {
    setup.m_Players[slot].m_Present = 1;
    setup.m_Players[slot].m_Team = u8(slot & 1);
    auto* player = new LivePlayerNode(game->Context(), slot);
    player->SetState(PS_IdleStand);
    player->SetOutOfPlay(0);
    player->SetPositionIfLocal(6.0f + 9.0f * f32(slot), slot < 2 ? 8.9f : 19.9f);
    players.push_back(player->Id());
  }
  const u8 previousSendFrame = g_NetSendFrame;

  std::vector<u32> ids;
  u32 made = 0;
  // A fresh set of 64, spread over the arena's open rows, every kind thrown by a player.
  const auto respawn = [&] {
    for (u32 id : ids)
      if (GameObjNode* object = game->FindObjectById(id)) object->OnEvent(EV_DELETE, 0);
    ids.clear();
    for (u32 i = 0; i < kProjectiles; ++i) {
      GameNode::ThrowArgs a;
      a.throwerId = players[i % players.size()];
      a.team = i32(i % 2);
      a.x = 2.5f + f32((i * 7) % 35);
      a.y = (i % 4 == 0) ? 2.5f : (i % 4 == 1) ? 8.0f : (i % 4 == 2) ? 14.5f : 19.5f;
      a.facingRight = (i & 1) != 0;
      a.dropped = (i % 5) == 0;
      if (GameObjNode* object = game->SpawnThrownObject(kTypes[(i + made) % std::size(kTypes)], a))
        ids.push_back(object->NetId());
    }
    ++made;
  };
  respawn();
  u32 frame = 0;
  u64 stepped = 0;
  std::unordered_set<ObjectNode*> timed;
  for (auto _ : state) {
    g_NetSendFrame = u8(frame & 1);
    for (u32 id : ids) {
      if (GameObjNode* object = game->FindObjectById(id)) {
        object->Update(1.0f / 60);
        ++stepped;
      }
    }
    // The rest of the game's frame (outside the measure): the players and the effects the
    // projectiles made step as well, so that the effects end as they do in a game instead of
    // piling up in the lists every projectile is registered in and swept against.
    state.PauseTiming();
    timed.clear();
    for (u32 id : ids)
      if (GameObjNode* object = game->FindObjectById(id)) timed.insert(object);
    for (ObjectNode* node : game->ObjectUpdateList())
      if (!timed.count(node)) node->Update(1.0f / 60);
    state.ResumeTiming();
    // Every 40 frames (outside the measure) the set is made again, so that most of it is in flight.
    if (++frame % 40 == 0) {
      state.PauseTiming();
      respawn();
      state.ResumeTiming();
    }
  }
  g_NetSendFrame = previousSendFrame;
  state.counters["live"] = benchmark::Counter(f64(stepped) / f64(frame ? frame : 1));
  state.counters["nodes"] = benchmark::Counter(f64(game->ObjectUpdateList().Count()));  // at the end
  delete game;
}
BENCHMARK(BM_ProjectilesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
