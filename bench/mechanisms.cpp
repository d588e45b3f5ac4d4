// A busy story level's mechanisms stepping one frame: turrets with their bullets, missile robots
// with their homing missiles, lasers writing their beams into the grid with their hit markers, jet
// launchers, side floaters, a bird and store door guards, among four players, in a networked game
// that sends their records. The target is well under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Objects/Mechanisms/TurretNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"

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

// t turret, r missile robot, > < ^ v lasers, J jet launcher, f side floater, b bird, D store door.
const char* kStory =
    "mode story\n"
    "legend t 143\n"
    "legend r 151\n"
    "legend > 35\n"
    "legend v 36\n"
    "legend < 37\n"
    "legend ^ 38\n"
    "legend f 18\n"
    "legend b 152\n"
    "legend D 113\n"
    "grid\n"
    "########################################\n"
    "#.....v...........v............v.......#\n"
    "#......................................#\n"
    "#..t.........t..........t.........t....#\n"
    "#......................................#\n"
    "#.r......f.........r.........f.....r...#\n"
    "#######....#######.....#######....######\n"
    "#......................................#\n"
    "#>.....................................#\n"
    "#...t..........t...........t.......t...#\n"
    "#......................................#\n"
    "#..r.......b.......r..........f......r.#\n"
    "######..########......########...#######\n"
    "#.....................................<#\n"
    "#......................................#\n"
    "#....t........t.........t.........t....#\n"
    "#......................................#\n"
    "#..J.....r.....D.......r......J....S...#\n"
    "########################################\n";

void BM_StoryMechanismsFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  DropSession session;
  GameSetup setup;
  auto* game = new GameNode(nullptr, &session, &setup);
  game->Random().Seed(1);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  MapTextLevel level;
  std::string error;
  if (!CompileMapText(kStory, &level, &error) ||
      map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr) != 0) {
    state.SkipWithError(("the level did not build: " + error).c_str());
    delete game;
    return;
  }
  map->SpawnObjects();
  const f32 starts[4][2] = {{6.5f, 5.99f}, {20.5f, 11.99f}, {12.5f, 17.99f}, {33.5f, 17.99f}};
  for (u32 slot = 0; slot < 4; ++slot) {
    setup.m_Players[slot].m_Present = 1;
    setup.m_Players[slot].m_Team = u8(slot & 1);
    auto* player = new LivePlayerNode(game->Context(), slot);
    player->SetState(PS_IdleStand);
    player->SetOutOfPlay(0);
    player->SetPositionIfLocal(starts[slot][0], starts[slot][1]);
  }
  const u8 previousSendFrame = g_NetSendFrame;
  // Two seconds first, so that lasers fire, shots fly and robots have found their players.
  std::vector<u32> ids;
  std::vector<ObjectNode*> effects;
  u32 clock = 0;
  const auto stepAll = [&] {
    // Without their animation the turrets keep frame 0; their firing clip is played here.
    u32 cursor = 0, n = 0;
    GameObjNode* turret = nullptr;
    while (game->NextObject(&cursor, &turret, kTurretNodeType) == 0)
      static_cast<TurretNode*>(turret)->ShotStep((clock + 13 * n++) % TurretNode::kLoopFrames);
    ++clock;
    ids.clear();
    cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0)
      if (object->GetType() != kLivePlayerNodeType) ids.push_back(object->NetId());
    for (u32 id : ids)
      if (GameObjNode* o = game->FindObjectById(id)) o->Update(1.0f / 60);
    // The effects the mechanisms start (sparks, hit markers, smoke) step as the game's own frame
    // steps them, so that they run out and leave the lists as they do in play.
    effects.clear();
    for (ObjectNode* node : game->ObjectUpdateList())
      if (!dynamic_cast<GameObjNode*>(node)) effects.push_back(node);
    for (ObjectNode* node : effects)
      if (game->ObjectUpdateList().Contains(node)) node->Update(1.0f / 60);
    map->ClearPieceList();
  };
  for (u32 f = 0; f < 240; ++f) {
    g_NetSendFrame = u8(f & 1);
    stepAll();
  }
  u32 frame = 0;
  u64 live = 0;
  for (auto _ : state) {
    g_NetSendFrame = u8(frame & 1);
    stepAll();
    live += ids.size();
    ++frame;
  }
  g_NetSendFrame = previousSendFrame;
  state.counters["objects"] = benchmark::Counter(f64(live) / f64(frame ? frame : 1));
  state.counters["bytes/frame"] = benchmark::Counter(f64(session.m_Bytes) / f64(frame + 240));
  delete game;
}
BENCHMARK(BM_StoryMechanismsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
