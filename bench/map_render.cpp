// One frame of a level as the game draws it at 1280 x 720 through the OpenGL renderer (Mesa's
// llvmpipe when run headless), with the frame finished before the clock stops: the busiest generated
// level (the most drawn cells) with four players in it, built through the game node and its map,
// every layer (background, backdrop, blocks and the objects between them, overlay, foreground).
// "start" is the view the game opens the level with, "whole" the whole level fitted into the view
// (every cell drawn). DrawCalls and Triangles are what the device was given in one frame; the
// target is well under 8 ms, so that the frame of 1/64 s keeps room for the game. "cpu ms/frame" is
// the process's CPU per frame, the rasteriser's threads included. A run in which the renderer
// refused any drawing (logged a draw without its program) fails.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchData.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// The process's CPU seconds, all threads (the software rasteriser's among them).
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Counts the renderer's refusals logged while it lives (a draw with no program, a matrix for the
// wrong one): a frame that refuses part of its drawing measures less than the game draws, so a run
// with any fails.
class RefusedDrawing {
 public:
  RefusedDrawing() {
    SetLogSink([this](const std::string& line) {
      if (line.find("uninitialized shader") != std::string::npos ||
          line.find("unitialized shader") != std::string::npos ||
          line.find("shader was not flash sprite") != std::string::npos)
        ++m_Count;
    });
  }
  ~RefusedDrawing() { SetLogSink({}); }
  void Check(benchmark::State& state) const {
    if (m_Count.load() > 0) state.SkipWithError(("refused drawing: " + std::to_string(m_Count.load()) + " lines").c_str());
  }

 private:
  std::atomic<u32> m_Count{0};
};

namespace fs = std::filesystem;

// The stored level with the most cells the map draws.
std::vector<u8> BusiestGeneratedLevel(std::string* name) {
  std::vector<u8> best;
  u32 bestCells = 0;
  for (const char* folder : {"Levels", "Playlists/Lobby", "Playlists/BossHalls"}) {
    const fs::path root = BenchDataFolder() / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.size() < kMapHeaderSize || MapDataStoredSize(bytes.data(), u32(bytes.size())) != bytes.size()) continue;
      u32 cells = 0;
      for (size_t i = kMapHeaderSize; i < bytes.size(); ++i) cells += bytes[i] != 0;
      if (cells > bestCells) {
        bestCells = cells;
        best = std::move(bytes);
        *name = entry.path().filename().string();
      }
    }
  }
  return best;
}

// A player as the level shows one: the puppet drawn standing on its cell, among the blocks.
class Figure : public GameObjNode {
 public:
  Figure(GameNode* game, f32 x, f32 y) : m_Game(game), m_X(x), m_Y(y) {
    m_Id = game->NewLocalObjectId();
    (void)game->RegisterObject(this, 10, GameNode::kNoRenderPriority);
    m_Entry.thisPiece = this;
    if (const PlayerPiece* t = g_AssetFactory ? g_AssetFactory->GetPlayerPiece() : nullptr) m_Piece = new PlayerPiece(*t);
  }
  ~Figure() override {
    delete m_Piece;
    m_Game->UnregisterObject(this);
    m_Game->FreeNetSerial(u16(NetObjectSerial(m_Id)));
  }
  int Update(f32 dt) override {
    MapNode* map = m_Game->GetMap();
    if (!map) return 0;
    if (m_Piece) m_Piece->Update(dt);
    m_Entry.column = i32(m_X);
    m_Entry.row = i32(m_Y - 0.01f);
    m_Entry.depth = map->GetDepthAt(m_X, m_Y - 0.5f);
    map->InsertRenderPiece(&m_Entry);
    return 0;
  }
  int Render(int pass, f32 depth) override {
    MapNode* map = m_Game->GetMap();
    if (pass != 2 || !m_Piece || !map) return 0;
    m_Piece->DrawAt(map->MapToWorldX(m_X), map->MapToWorldY(m_Y), m_Game->GetCameraView(), false, depth,
                    0xFFFFFFFFu, 0, 0);
    return 0;
  }
  int OnEvent(int, u64) override { return 1; }
  u8 GetType() override { return kLivePlayerNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32*, f32*, f32*, f32*, bool) override { return 0; }

 private:
  GameNode* m_Game;
  f32 m_X, m_Y;
  u32 m_Id = 0;
  MapPieceEntry m_Entry;
  PlayerPiece* m_Piece = nullptr;
};

void MapRenderFrame(benchmark::State& state, bool whole) {
  SetThreadSlot(0, CurrentThreadId());
  OffscreenRenderer gl;
  if (!gl.Start(1280, 720)) {
    state.SkipWithError(gl.Error().c_str());
    return;
  }
  PlatformRenderer* r = gl.Renderer();
  CreateBackgroundBuffers(r);
  auto* factory = new AssetFactory(r);
  factory->RequestLoad();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  while (!factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1) && std::chrono::steady_clock::now() < end) {
    r->FlushQueuedWork();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r->FlushQueuedWork();
  g_AssetFactory = factory;

  std::string name;
  const std::vector<u8> level = BusiestGeneratedLevel(&name);
  GameSetup setup;
  for (u32 slot = 0; slot < 4; ++slot) setup.m_Players[slot].m_Present = 1;
  auto* game = new GameNode(r, nullptr, &setup);
  auto* camera = new GameCameraNode(r, nullptr, game);
  game->SetCameraView(camera);
  auto* map = new MapNode(game->Context());
  game->SetMap(map);
  if (level.empty() || map->SetMapData(level.data(), u32(level.size()), 0, false, nullptr) != 0) {
    state.SkipWithError("no generated level to draw");
  } else {
    map->SpawnObjects();
    // Four players across the view the level opens with, standing on the row of its start.
    f32 sx = 0, sy = 0;
    map->GetStartPosition(&sx, &sy);
    for (u32 i = 0; i < 4; ++i) new Figure(game, sx + 1.5f * f32(i), sy);
    if (whole) {
      FloatRect bounds;
      map->GetBoundsRect(&bounds, true);
      bounds.FitToAspect(CameraNode::kScreenRatio);
      camera->SetLimits(0, 0, 0, 0, false);
      camera->SetViewRect(bounds.left, bounds.right, bounds.top, bounds.bottom);
    }
    camera->UpdateTransform();
    u32 calls = 0, triangles = 0;
    RefusedDrawing refused;
    const double cpu0 = CpuSeconds();
    for (auto _ : state) {
      game->Update(1.0f / 64);
      if (!r->StartFrame()) break;
      game->Render(0, 0);
      calls = r->GetFrameDrawCalls();
      triangles = r->GetFrameTriangles();
      r->EndFrame();
      r->WaitForDevice();
    }
    state.counters["cpu ms/frame"] = (CpuSeconds() - cpu0) * 1000 / double(state.iterations());
    refused.Check(state);
    i32 c0, c1, r0, r1;
    map->GetVisibleRange(&c0, &c1, &r0, &r1);
    state.counters["DrawCalls"] = f64(calls);
    state.counters["Triangles"] = f64(triangles);
    state.counters["Cells"] = f64((c1 - c0 + 1) * (r1 - r0 + 1));
    state.SetLabel(name + " " + std::to_string(map->GetWidth()) + "x" + std::to_string(map->GetHeight()));
  }
  game->SetCameraView(nullptr);
  delete camera;
  delete game;
  g_AssetFactory = nullptr;
  factory->Shutdown();
  r->FlushQueuedWork();
  delete factory;
  FlashObject::ReleaseSharedQuad();
  ReleaseBackgroundBuffers();
  CloseTextFilePack();
}

// The floor under both: a frame that clears, draws the letterbox and presents, nothing else.
void BM_EmptyFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  OffscreenRenderer gl;
  if (!gl.Start(1280, 720)) {
    state.SkipWithError(gl.Error().c_str());
    return;
  }
  PlatformRenderer* r = gl.Renderer();
  RefusedDrawing refused;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    if (!r->StartFrame()) break;
    r->EndFrame();
    r->WaitForDevice();
  }
  state.counters["cpu ms/frame"] = (CpuSeconds() - cpu0) * 1000 / double(state.iterations());
  refused.Check(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapRenderStart(benchmark::State& state) { MapRenderFrame(state, false); }
void BM_MapRenderWhole(benchmark::State& state) { MapRenderFrame(state, true); }
BENCHMARK(BM_MapRenderStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapRenderWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
