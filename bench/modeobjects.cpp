// The objects of a busy ball-mode arena stepping one frame: four players' ball with its spawner, two
// horses, a boat, eight spike traps, thirty gold coins bouncing and homing, ten souls and the effects
// they leave (puffs, sparkles, score pop-ups), in a networked game that sends every record.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/PriorityList.h"

namespace {

// Stands in for the network. It reports an online host at peer index 0, so the objects go through
// their sending code, but SendMsg only touches the buffer it is given and passes nothing on.
class DropSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return true; }
  u32 SendMsg(u8* record, u32 length) override {
    // The byte at offset 3 is the record's sequence number. It advances in the caller's own
    // buffer, even for a length of 0, which is then reported as a failure with 1.
    ++record[3];
    return length ? 0 : 1;
  }
};

// Each legend line ties a letter to a number before the grid uses it; S has no legend line. The 18
// rows are all 40 characters wide, so an edit should replace characters rather than add or drop
// them.
const char* kArena =
    "mode ball\n"
    "legend g 188\n"
    "legend G 189\n"
    "legend s 187\n"
    "legend h 194\n"
    "legend H 195\n"
    "legend p 47\n"
    "legend b 144\n"
    "grid\n"
    "########################################\n"
    "#......................................#\n"
    "#g..................s.................G#\n"
    "#......................................#\n"
    "#....####..........pp.........####.....#\n"
    "#......................................#\n"
    "#..........######........######........#\n"
    "#......................................#\n"
    "#.S....................................#\n"
    "#######......######pp..######.....######\n"
    "#......................................#\n"
    "#......................................#\n"
    "#....####.....................####.....#\n"
    "#.S.............b....................S.#\n"
    "#######....######pppp######......#######\n"
    "#......................................#\n"
    "#.S....................................#\n"
    "####h##############################H####\n";

void BM_ModeObjectsFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  DropSession session;
  GameSetup setup;
  auto* game = new GameNode(nullptr, &session, &setup);
  game->Random().Seed(1);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  MapTextLevel level;
  std::string error;
  // The order matters: SetMapData runs only on a level that compiled. The two report differently,
  // CompileMapText with false and SetMapData with a non-zero value.
  if (!CompileMapText(kArena, &level, &error) ||
      map->SetMapData(level.m_MapData.data(), u32(level.m_MapData.size()), 1, false, nullptr) != 0) {
    state.SkipWithError(("the arena did not build: " + error).c_str());
    delete game;
    return;
  }
  std::vector<LivePlayerNode*> players;
  for (u32 slot = 0; slot < 4; ++slot) {
    // The slot's setup entry is filled before its player is constructed. Teams alternate: slots 0
    // and 2 get team 0, slots 1 and 3 team 1.
    setup.m_Players[slot].m_Present = 1;
    setup.m_Players[slot].m_Team = u8(slot & 1);
    auto* player = new LivePlayerNode(game->Context(), slot);
    player->SetState(PS_IdleStand);
    player->SetOutOfPlay(0);
    player->SetPositionIfLocal(6.0f + 9.0f * f32(slot), slot < 2 ? 8.9f : 16.9f);
    players.push_back(player);
  }
  map->SpawnObjects();
  const u8 previousSendFrame = g_NetSendFrame;
  const ObjectContext c = game->Context();
  // The coins and souls are made again now and then (outside the measure), as a game keeps making
  // them.
  const auto refill = [&] {
    // Counts the coins and souls still alive, so that the loops below only top them up to 30 and
    // 10 however many have gone since the last call.
    u32 cursor = 0, coins = 0, souls = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      coins += object->GetType() == kGoldCoinNodeType;
      souls += object->GetType() == kSoulNodeType;
    }
    // Starting at the live count keeps the total at 30. With 27 left, i runs 27, 28, 29: x is 30,
    // 31, 32 and y is 2.5, 8.5, 14.5. Coin 27 gets kNone as its last argument, 28 and 29 the net
    // ids of players 0 and 1.
    for (u32 i = coins; i < 30; ++i)
      new GoldCoinNode(c, 3.0f + f32(i % 34), 2.5f + f32(i % 3) * 6, (i & 1) ? 4 : 8, GoldCoinNode::kNone,
                       i % 3 ? players[i % 4]->NetId() : GoldCoinNode::kNone);
    for (u32 i = souls; i < 10; ++i) new SoulNode(c, players[i % 4], 5.0f + f32(i * 3), 12.0f);
    // Effects are not counted first: each refill adds 16 more, whatever is left of the earlier
    // ones.
    for (u32 i = 0; i < 8; ++i) {
      MakeEffect<SmackFXNode>(MemTag::SmackFXNode, c, 4.0f + f32(i * 4), 6.0f);
      MakeEffect<PlusOneFXNode>(MemTag::Default, c, 4.0f + f32(i * 4), 7.0f, 0xFF0000FFu, 2);
    }
  };
  refill();
  u32 frame = 0;
  for (auto _ : state) {
    // Alternates 0 and 1, so the average covers frames with either value of this global.
    g_NetSendFrame = u8(frame & 1);
    PriorityList::Walk walk(game->ObjectUpdateList());
    for (void* node = walk.Begin(); node; node = walk.Next()) {
      // The walk hands out untyped pointers, so this cast relies on the update list holding
      // nothing but ObjectNode pointers.
      auto* object = static_cast<ObjectNode*>(node);
      bool player = false;
      // Players are found by pointer and skipped, which keeps their own update out of the figure
      // while they remain in the game for the objects to meet.
      for (LivePlayerNode* p : players) player = player || object == p;
      if (!player) object->Update(1.0f / 60);
    }
    // The counter goes up before the test, so refills follow frames 60, 120 and so on, never the
    // first.
    if (++frame % 60 == 0) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
  }
  g_NetSendFrame = previousSendFrame;
  // Has to be read before the game is deleted on the next line.
  state.counters["objects"] = benchmark::Counter(f64(game->RegisteredCount()));
  delete game;
}
BENCHMARK(BM_ModeObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
