// Four players on the generated arena level, each driven by its pad through the input manager and
// its own bindings: one frame's Update of all four (the state machine, the movement through the
// grid and against each other, the probes and the helpers), target under 20 us. The pads run,
// turn, jump and attack on a fixed script, so the players meet, land on each other and collide.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchData.h"
#include "Core/InputMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

class BenchSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return false; }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override { return i32(localIndex & 1); }
};

// Every pad slot is a standard pad whose inputs the script sets each frame.
class ScriptedPads : public PlatformInputMgr {
 public:
  ControllerType GetControllerType(u32 slot) override { return slot < 4 ? kControllerXInput : kControllerNone; }
  void Feed(u32 frame) {
    BeginFrame();
    for (u32 slot = 0; slot < 4; ++slot) {
      const u32 phase = (frame / (31 + 7 * slot)) % 4;
      const bool right = (phase + slot) % 2 == 0;
      for (u32 raw = kFirstPadRawInput; raw <= kLastPadRawInput; ++raw) {
        f32 value = 0;
        if (raw == kRawDpadRight) value = right ? 1.0f : 0.0f;
        if (raw == kRawDpadLeft) value = right ? 0.0f : 1.0f;
        if (raw == kRawA) value = (frame + 11 * slot) % 45 < 12 ? 1.0f : 0.0f;
        if (raw == kRawX) value = (frame + 17 * slot) % 90 == 0 ? 1.0f : 0.0f;
        FeedRawInput(slot, raw, value);
      }
    }
  }
};

std::vector<u8> ArenaLevel() {
  std::ifstream in(BenchDataFolder().string() + "/Levels/Tests/Arena", std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_FourPlayersUpdate(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  // The players' generated puppet, whose clips the states step and wait for; nothing is drawn.
  PlatformRenderer renderer;
  if (renderer.InitWithDevice(std::make_unique<RecordingRenderDevice>(), false) != 0) {
    state.SkipWithError("no renderer");
    return;
  }
  auto factory = std::make_unique<AssetFactory>(&renderer, true);
  factory->Resume();
  auto* puppet = new PlayerPiece();
  if (puppet->Load(&renderer, "LittleGuyAnims") != 0) {
    state.SkipWithError("the player's puppet did not load");
    delete puppet;
    return;
  }
  constexpr u32 kPuppetRecord = 3;
  factory->StoreTemplate(kPuppetRecord, puppet);
  AssetFactory* previousFactory = g_AssetFactory;
  g_AssetFactory = factory.get();

  ScriptedPads pads;
  BenchSession session;
  GameSetup setup;
  for (u32 slot = 0; slot < 4; ++slot) setup.m_Players[slot].m_Present = 1;
  auto* game = new GameNode(nullptr, &session, &setup);
  game->Random().Seed(20261219);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  const std::vector<u8> level = ArenaLevel();
  std::vector<LivePlayerNode*> players;
  if (level.empty() || map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr) != 0) {
    state.SkipWithError("the arena level did not build");
  } else {
    for (u32 slot = 0; slot < 4; ++slot) {
      auto* player = new LivePlayerNode(game->Context(), slot);
      player->SetToTeamStart();
      player->SetOutOfPlay(0);
      players.push_back(player);
    }
    const u8 previousSendFrame = g_NetSendFrame;
    u32 frame = 0;
    const auto step = [&] {
      g_NetSendFrame = u8(frame & 1);
      for (LivePlayerNode* player : players) player->Update(1.0f / 60);
    };
    // Past the spawn-in, into play; the measured frames then run on from there.
    for (; frame < 300; ++frame) {
      pads.Feed(frame);
      step();
    }
    // How often a player's x and its y changed from one measured frame to the next.
    u64 moving = 0, rising = 0;
    std::vector<f32> lastX(players.size()), lastY(players.size());
    for (size_t i = 0; i < players.size(); ++i) players[i]->GetPosition(&lastX[i], &lastY[i]);
    for (auto _ : state) {
      state.PauseTiming();
      pads.Feed(frame);
      state.ResumeTiming();
      step();
      ++frame;
      state.PauseTiming();
      for (size_t i = 0; i < players.size(); ++i) {
        f32 x, y;
        players[i]->GetPosition(&x, &y);
        moving += x != lastX[i];
        rising += y != lastY[i];
        lastX[i] = x, lastY[i] = y;
      }
      state.ResumeTiming();
    }
    g_NetSendFrame = previousSendFrame;
    const f64 samples = f64(state.iterations()) * f64(players.size());
    state.counters["x changed"] = benchmark::Counter(samples > 0 ? f64(moving) / samples : 0);
    state.counters["y changed"] = benchmark::Counter(samples > 0 ? f64(rising) / samples : 0);
  }
  for (LivePlayerNode* player : players) delete player;
  delete game;
  g_AssetFactory = previousFactory;
  factory->StoreTemplate(kPuppetRecord, nullptr);
  delete puppet;
  factory.reset();
  FlashObject::ReleaseSharedQuad();
}
BENCHMARK(BM_FourPlayersUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
