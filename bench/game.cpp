// What a running game costs on the generated arena level and on busier ones; the target of every
// frame benchmark here is under 0.5 ms.
// - BM_GameFrameFourBots: the update of a plain game node with four computer players on the arena
//   level, nothing drawn.
// - BM_BotFindPath: one path search of the kind the bots ask for, at two node limits.
// - BM_LocalGameFrameFourPlayers: one whole frame of a couch arena match on the arena level, built the
//   way the front end starts one (curtains closed, a local session making its local game from a
//   playlist of the level and the arena set-up, the level flow loading the level and its objects and
//   making the players), past the spawn-in. Each frame is the program's: the update walk (screen
//   camera, input manager, session, game node with its map, players, the level's objects and HUD,
//   curtains), the input's end of frame, and the render walk of the frame's list through the
//   renderer into the recording device, with the generated assets loaded. Four players: four humans
//   in versus (the first on the keyboard, the others on pads, all running and jumping), or two humans
//   in co-op and the two computer players the game adds for them. Counters: the registered objects,
//   the players, the computer players, and the draw calls and all calls the device recorded in a
//   frame; "update us" and "render us" split the frame's time.
// - BM_GameFrameBallArena, BM_GameFrameBusyStory, BM_GameFrameCreatureLevel: busy levels with four
//   computer players each, the update of the whole game, nothing drawn: the ball-mode arena with its
//   ball, a story level of turrets, missile robots, lasers and thirty gold coins bouncing about, and
//   the busiest creature level with every creature and the blob boss.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchData.h"
#include "Core/CameraView.h"
#include "Core/FrameTick.h"
#include "Core/InputMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Core/Platform/ShaderIds.h"
#include "Nodes/CameraNode.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/AI/BadGuyNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Map/MapText.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/TurretNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/InputMgrNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Online/PlaylistRecord.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "CreatureLevel.h"

namespace {

class BenchSession : public SessionNode {
 public:
  u8 GetLocalPeerIndex() override { return 0; }
  bool IsHost() override { return true; }
  bool IsOnline() override { return false; }
  i32 GetPlayerTeam(i32 peer, u32 localIndex) override { return i32(localIndex & 1); }
};

std::vector<u8> ArenaLevel() {
  std::ifstream in(BenchDataFolder().string() + "/Levels/Tests/Arena", std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ArenaGame {
  BenchSession session;
  GameSetup setup;
  PlatformInputMgr input;
  GameNode* game = nullptr;
  MapNode* map = nullptr;
  std::vector<BadGuyNode*> bots;

  bool Build(u32 botCount) {
    std::vector<u8> level = ArenaLevel();
    if (level.empty()) return false;
    game = new GameNode(nullptr, &session, &setup);
    game->Random().Seed(20261219);
    map = new MapNode(game->Context());
    game->SetMap(map);
    if (map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr) != 0) return false;
    for (u32 i = 0; i < botCount; ++i) {
      auto* bot = dynamic_cast<BadGuyNode*>(game->AddBotPlayer());
      if (!bot) return false;
      bot->SetToTeamStart();
      bot->SetOutOfPlay(0);
      bots.push_back(bot);
    }
    return true;
  }
  void Frame() {
    input.BeginFrame();
    game->Update(1.0f / 60);
  }
  ~ArenaGame() { delete game; }
};

void BM_GameFrameFourBots(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  ArenaGame arena;
  if (!arena.Build(4)) {
    state.SkipWithError("the arena level or its bots could not be made");
    return;
  }
  for (u32 i = 0; i < 600; ++i) arena.Frame();  // past the spawn-in, into play
  u32 requests = 0;
  for (BadGuyNode* bot : arena.bots) requests -= bot->m_PathRequests;
  for (auto _ : state) arena.Frame();
  for (BadGuyNode* bot : arena.bots) requests += bot->m_PathRequests;
  state.counters["path requests per frame"] = f64(requests) / f64(state.iterations());
  state.counters["objects"] = benchmark::Counter(f64(arena.game->RegisteredCount()));
}
BENCHMARK(BM_GameFrameFourBots)->Unit(benchmark::kMicrosecond);

// One search from the arena's floor up onto the far platform with the walker's words the bots pass
// on the ground, at the node limits a bot uses as its failures grow.
void BM_BotFindPath(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  ArenaGame arena;
  if (!arena.Build(0)) {
    state.SkipWithError("the arena level could not be made");
    return;
  }
  MapNode* map = arena.map;
  PathNode nodes[PathFollower::kMaxNodes];
  u32 found = 0;
  for (auto _ : state) {
    found = map->FindPath(5, 6, u32(state.range(0)), nodes, 0, nullptr, 15, 3, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0);
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["nodes"] = f64(found);
}
BENCHMARK(BM_BotFindPath)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// ---- a couch arena match, drawn ----

constexpr u32 kKeyLeft = 0x25, kKeyRight = 0x27, kKeySpace = 0x20;

// The pads of the humans after the first, fed after the input manager has read its devices the way
// a controller's state reaches it: each runs to one side and back and jumps now and then, out of step
// with the others.
class PadDriver : public ObjectNode {
 public:
  explicit PadDriver(u32 slots) : m_Slots(slots) {}
  int Update(f32) override {
    ++m_Frame;
    for (u32 slot = 1; slot < m_Slots; ++slot) {
      const u32 t = m_Frame + slot * 37;
      PadState pad{};
      pad.packetNumber = m_Frame;
      pad.buttons = (t / (70 + 10 * slot)) % 2 ? kPadDpadLeft : kPadDpadRight;
      if (t % 50 < 8) pad.buttons = u16(pad.buttons | kPadA);
      if (g_InputMgr) g_InputMgr->FeedPadState(slot, &pad);
    }
    return 0;
  }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 0; }

 private:
  u32 m_Slots;
  u32 m_Frame = 0;
};

// The frame as the program runs it, on a renderer over the recording device with the generated
// assets: the frame's two lists, the screen camera and the input manager in the update list, and a
// local session started with a playlist of the arena level and a set-up of the arena choice.
struct CouchArena {
  NodeList* savedUpdate = nullptr;
  NodeList* savedRender = nullptr;
  PlatformRenderer* savedMain = nullptr;
  std::unique_ptr<PlatformRenderer> renderer;
  RecordingRenderDevice* device = nullptr;
  ScreenCameraNode* screen = nullptr;
  InputMgrNode* input = nullptr;
  PadDriver* pads = nullptr;
  AssetFactory* factory = nullptr;
  LocalSessionNode* session = nullptr;
  LocalGameNode* game = nullptr;
  u32 frame = 0;
  u32 heldKey = 0;
  std::chrono::steady_clock::duration updateTime{}, renderTime{};
  std::string error;

  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  bool Build(u32 humans, bool coop) {
    savedUpdate = UpdateList;
    savedRender = RenderList;
    savedMain = MainRenderer;
    UpdateList = new NodeList();
    RenderList = new NodeList();

    auto recording = std::make_unique<RecordingRenderDevice>();
    device = recording.get();
    renderer = std::make_unique<PlatformRenderer>();
    if (renderer->InitWithDevice(std::move(recording), false) != 0) return Fail("the renderer did not start");
    MainRenderer = renderer.get();
    renderer->SetClearColor(0, 0, 0);
    for (u32 id : {kShaderFlashSprite, kShaderColoredVertex, kShaderPreMultDiffuseTextured, kShaderNoPreDiffuseTexture,
                   kShaderScreenFont, kShaderScreenFontImmed})
      if (renderer->LoadShader(id) != 0) return Fail("shader " + std::to_string(id) + " did not load");

    screen = new ScreenCameraNode(renderer.get());
    g_ScreenCamera = screen;
    UpdateList->Insert(screen, kScreenCameraUpdatePriority);
    input = new InputMgrNode();
    if (!g_InputMgr) return Fail("no input manager");
    UpdateList->Insert(input, kInputUpdatePriority);
    pads = new PadDriver(humans);
    UpdateList->Insert(pads, kInputUpdatePriority);
    SetDefaultKeyBindings(kKeyBindingsMenus);
    SetDefaultKeyBindings(kKeyBindingsPlay);
    g_InputMgr->Activate();

    CreateBackgroundBuffers(renderer.get());
    factory = new AssetFactory(renderer.get());
    factory->RequestLoad();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1) && std::chrono::steady_clock::now() < end) {
      renderer->FlushQueuedWork();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    renderer->FlushQueuedWork();
    if (!factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) return Fail("the assets did not load");
    g_AssetFactory = factory;
    // The curtains, closed the way the front end closes them before it starts the session.
    if (!CreateCurtainMgrNode(renderer.get())) return Fail("no curtain manager");
    CurtainMgrNode::FadeToBlack();
    for (u32 i = 0; i < 600 && !CurtainMgrNode::IsClosed(); ++i) Frame();
    if (!CurtainMgrNode::IsClosed()) return Fail("the curtains did not close");

    // The playlist: the arena level alone.
    const std::vector<u8> level = ArenaLevel();
    if (level.empty() || level.size() > kPlaylistLevelDataSize) return Fail("no generated arena level");
    auto* content = new PlatformContent();
    PlaylistRecord* record = content->FindRecord();
    if (!record) {
      delete content;
      return Fail("no playlist record");
    }
    record->m_LevelCount = 1;
    record->m_Levels[0].m_Size = u32(level.size());
    std::memcpy(record->m_Levels[0].m_Data, level.data(), level.size());
    for (u32 i = 0; i < 5; ++i) record->m_LevelNames[0][i] = char16_t(u"Arena"[i]);

    // The arena choice of the front end, versus or co-op, with the joined pads; in versus the
    // players split into two teams.
    auto* setup = new GameSetup();
    setup->m_GameType = kGameTypeKingOfTheHill;
    setup->m_IsStory = 0;
    setup->m_NumTeams = 2;
    setup->m_OnlineMode = kOnlineModeLocal;
    setup->m_GameStyle = coop ? kGameStyleRegular : kGameStyleVersus;
    for (u32 slot = 0; slot < humans; ++slot) {
      setup->m_Players[slot].m_Present = 1;
      setup->m_Players[slot].m_Team = coop ? 0 : u8(slot & 1);
    }
    session = LocalSessionNode::Start(renderer.get(), content, setup);
    if (!session) {
      delete content;
      delete setup;
      return Fail("the local session could not be started");
    }
    game = dynamic_cast<LocalGameNode*>(session->GetGameNode());
    if (!game) return Fail("the session made no local game");
    // The level the players chose: the playlist's first, loaded by the level flow's start.
    game->SetLevelIndex(0);
    for (u32 i = 0; i < 600; ++i) Frame();  // past the spawn-in, into play
    if (!game->GetMap() || !game->GetMap()->IsLoaded() || game->GetLevelState() != kLevelPlaying)
      return Fail("the arena level is not being played (level state " + std::to_string(game->GetLevelState()) +
                  ", map " + (game->GetMap() ? (game->GetMap()->IsLoaded() ? "loaded" : "not loaded") : "none") + ")");
    return true;
  }

  // The first player runs to one side and back and jumps now and then.
  void Keys() {
    const u32 want = (frame / 90) % 2 ? kKeyLeft : kKeyRight;
    if (want != heldKey) {
      if (heldKey) g_InputMgr->KeyUp(heldKey);
      g_InputMgr->KeyDown(want);
      heldKey = want;
    }
    if (frame % 45 == 0) g_InputMgr->KeyDown(kKeySpace);
    if (frame % 45 == 8) g_InputMgr->KeyUp(kKeySpace);
    ++frame;
  }

  // One frame of the program's loop: the update walk (the input manager's frame first) and the
  // input's end of frame, then the render walk between the renderer's start and end of frame. The
  // device's record of the frame is dropped as it ends. The two halves' times are added up.
  void Frame() {
    if (game) Keys();
    const auto start = std::chrono::steady_clock::now();
    RunFrame(kMinFrameStep, kFrameUpdates);
    const auto updated = std::chrono::steady_clock::now();
    RunFrame(kMinFrameStep, kFrameRender);
    device->ClearCalls();
    const auto drawn = std::chrono::steady_clock::now();
    updateTime += updated - start;
    renderTime += drawn - updated;
  }

  u32 Players() const {
    u32 n = 0, cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) ++n;
    return n;
  }

  ~CouchArena() {
    delete session;  // with its game, the game's map, players and objects, and the set-up
    delete g_CurtainMgrNode;
    if (UpdateList) UpdateList->Remove(pads);
    delete pads;
    if (UpdateList) UpdateList->Remove(input);
    delete input;
    if (UpdateList) UpdateList->Remove(screen);
    if (g_ScreenCamera == screen) g_ScreenCamera = nullptr;
    delete screen;
    g_AssetFactory = nullptr;
    if (factory) {
      factory->Shutdown();
      if (renderer) renderer->FlushQueuedWork();
      delete factory;
    }
    FlashObject::ReleaseSharedQuad();
    ReleaseBackgroundBuffers();
    CloseTextFilePack();
    if (MainRenderer == renderer.get()) MainRenderer = savedMain;
    renderer.reset();
    delete UpdateList;
    delete RenderList;
    UpdateList = savedUpdate;
    RenderList = savedRender;
  }
};

// Args: the humans joined, and 1 for co-op (the game adds a computer player per human) or 0 for
// versus (none).
void BM_LocalGameFrameFourPlayers(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  CouchArena arena;
  if (!arena.Build(u32(state.range(0)), state.range(1) != 0)) {
    state.SkipWithError(arena.error.c_str());
    return;
  }
  u32 frames = 0;
  arena.updateTime = arena.renderTime = {};
  for (auto _ : state) {
    arena.Frame();
    // The round's clock is held back so that the level never ends under the benchmark.
    if (++frames % 60 == 0 && arena.game->GetLevelClock() > 40.0f) {
      state.PauseTiming();
      arena.game->SetLevelClock(20.0f);
      state.ResumeTiming();
    }
  }
  const f64 n = f64(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["update us"] = std::chrono::duration<f64, std::micro>(arena.updateTime).count() / n;
  state.counters["render us"] = std::chrono::duration<f64, std::micro>(arena.renderTime).count() / n;
  // One more frame, its device calls counted.
  arena.Keys();
  RunFrame(kMinFrameStep, kFrameUpdates | kFrameRender);
  state.counters["draw calls"] = f64(arena.device->Count("Draw"));
  state.counters["device calls"] = f64(arena.device->calls.size());
  state.counters["objects"] = f64(arena.game->RegisteredCount());
  state.counters["players"] = f64(arena.Players());
  state.counters["bots"] = f64(arena.game->CountComputerPlayers());
  arena.device->ClearCalls();
}
BENCHMARK(BM_LocalGameFrameFourPlayers)
    ->ArgNames({"humans", "coop"})
    ->Args({4, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);

// ---- busy levels ----

std::vector<u8> StoredLevel(const char* path) {
  std::ifstream in(BenchDataFolder().string() + "/" + path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// t turret, r missile robot, > v < lasers; four starts.
const char* kBusyStory =
    "mode story\n"
    "legend t 143\n"
    "legend r 151\n"
    "legend > 35\n"
    "legend v 36\n"
    "legend < 37\n"
    "grid\n"
    "########################################\n"
    "#.....v...........v............v.......#\n"
    "#......................................#\n"
    "#..t.........t..........t.........t....#\n"
    "#......................................#\n"
    "#.r..S.............r.........S.....r...#\n"
    "#######....#######.....#######....######\n"
    "#......................................#\n"
    "#>.....................................#\n"
    "#...t..........t...........t.......t...#\n"
    "#......................................#\n"
    "#..r...S...........r..............S..r.#\n"
    "######..########......########...#######\n"
    "#.....................................<#\n"
    "#......................................#\n"
    "#....t........t.........t.........t....#\n"
    "#......................................#\n"
    "#........r.....................r.......#\n"
    "########################################\n";

// A game of four computer players on a level; false when the level or a bot could not be made.
struct BusyGame {
  BenchSession session;
  GameSetup setup;
  PlatformInputMgr input;
  GameNode* game = nullptr;
  MapNode* map = nullptr;
  u32 clock = 0;

  bool Build(const std::vector<u8>& level) {
    if (level.empty()) return false;
    game = new GameNode(nullptr, &session, &setup);
    game->Random().Seed(20261219);
    map = new MapNode(game->Context());
    game->SetMap(map);
    if (map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr) != 0) return false;
    map->SpawnObjects();
    for (u32 i = 0; i < 4; ++i) {
      auto* bot = dynamic_cast<BadGuyNode*>(game->AddBotPlayer());
      if (!bot) return false;
      bot->SetToTeamStart();
      bot->SetOutOfPlay(0);
    }
    return true;
  }
  u32 Count(u32 type) const {
    u32 cursor = 0, n = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, i32(type)) == 0) ++n;
    return n;
  }
  // Tops the level up to `coins` loose coins, thrown from the ceiling's row to either side.
  void RefillCoins(u32 coins) {
    for (u32 i = Count(kGoldCoinNodeType); i < coins; ++i) {
      PushMemTag(MemTag::GoldCoinNode);
      new GoldCoinNode(game->Context(), 2.5f + f32((i * 7) % 35), 2.5f + f32(i % 3) * 6, (i & 1) ? 4 : 8,
                       GoldCoinNode::kNone, GoldCoinNode::kNone);
      PopMemTag();
    }
  }
  void Frame() {
    // Without their animation the turrets keep frame 0; their firing clip is played here.
    u32 cursor = 0, n = 0;
    GameObjNode* turret = nullptr;
    while (game->NextObject(&cursor, &turret, kTurretNodeType) == 0)
      static_cast<TurretNode*>(turret)->ShotStep((clock + 13 * n++) % TurretNode::kLoopFrames);
    ++clock;
    input.BeginFrame();
    game->Update(1.0f / 60);
    map->ClearPieceList();
  }
  ~BusyGame() { delete game; }
};

void RunBusy(benchmark::State& state, BusyGame& busy, u32 coins) {
  busy.RefillCoins(coins);
  for (u32 i = 0; i < 600; ++i) {  // past the spawn-in, into play
    busy.Frame();
    if (coins && i % 60 == 0) busy.RefillCoins(coins);
  }
  u32 frame = 0;
  for (auto _ : state) {
    busy.Frame();
    if (coins && ++frame % 60 == 0) {
      state.PauseTiming();
      busy.RefillCoins(coins);
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = benchmark::Counter(f64(busy.game->RegisteredCount()));
}

void BM_GameFrameBallArena(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  BusyGame busy;
  if (!busy.Build(StoredLevel("Levels/Tests/Ball"))) {
    state.SkipWithError("the ball arena or its bots could not be made");
    return;
  }
  RunBusy(state, busy, 0);
  state.counters["balls"] = benchmark::Counter(f64(busy.Count(kGameBallNodeType)));
}
BENCHMARK(BM_GameFrameBallArena)->Unit(benchmark::kMicrosecond);

void BM_GameFrameBusyStory(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  MapTextLevel level;
  std::string error;
  BusyGame busy;
  if (!CompileMapText(kBusyStory, &level, &error) || !busy.Build(level.m_MapData)) {
    state.SkipWithError(("the story level or its bots could not be made: " + error).c_str());
    return;
  }
  RunBusy(state, busy, 30);
}
BENCHMARK(BM_GameFrameBusyStory)->Unit(benchmark::kMicrosecond);

void BM_GameFrameCreatureLevel(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  MapTextLevel level;
  std::string error;
  BusyGame busy;
  if (!CompileMapText(kCreatureLevel, &level, &error) || !busy.Build(level.m_MapData)) {
    state.SkipWithError(("the creature level or its bots could not be made: " + error).c_str());
    return;
  }
  RunBusy(state, busy, 0);
}
BENCHMARK(BM_GameFrameCreatureLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
