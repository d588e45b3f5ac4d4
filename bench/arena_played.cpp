// A real arena level played, as a player meets it: the whole program in a child process, drawn on the
// display it is given (run under Xvfb, so that the drawing is Mesa's llvmpipe), at the window's size
// (1280 x 720 unless CAPERWICK_ARENA_WIDTH and CAPERWICK_ARENA_HEIGHT name another), driven by the
// keyboard through the front end (Local Game, one player, the arena, versus, the first mode), through
// the arena lobby's first door and into the match, where the computer player fills the free slot.
// There the keyboard's player runs, jumps and attacks for a minute of game time: 3,600 frames.
//
// The program runs in its stepped-frame mode: every frame does the whole of a real frame's work (the
// update walk, the frame drawn and presented) and the clock moves one frame period a frame, so the
// minute is the same minute on every run however busy the machine is. What a frame costs is the
// process's CPU time over those frames, every thread counted (the rasteriser's among them); "core %"
// is that CPU time per second of game time, the share of one core the level takes at 60 frames a
// second (target: at most 60 %). The round's clock is held back so that the match never ends
// under it. It also reports the frames' draw calls and triangles, the retained tiles drawn again,
// and the resident memory at the end. Without a display it skips.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProgram.h"
#include "ProgramProbe.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/InputMgr.h"
#include "Core/Platform/GLRenderDevice.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

namespace fs = std::filesystem;

namespace {

using probe::CpuSeconds;
using probe::Find;
using probe::Game;
using probe::Ready;
using probe::ResidentMB;

constexpr u32 kEnter = 0x0D, kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27, kSpace = 0x20, kControl = 0x11;
using Clock = std::chrono::steady_clock;
constexpr u32 kPlayFrames = 3600;
constexpr f64 kFrameRate = 60;

struct Results {
  double cpuSeconds = -1, wallSeconds = -1;
  u32 frames = 0, players = 0, bots = 0, level = 0;
  double drawCalls = 0, triangles = 0, tiles = 0, allTiles = 0;
  double drawTiles = 0, tilesLeftOut = 0;  // the tiles the draws touched, and those a draw was left out of
  double residentMB = -1;
};

struct Drive {
  enum Phase { kMenus, kLobby, kToLevel, kPlaying, kDone };
  Phase phase = kMenus;
  u64 lastFrames = 0;
  std::deque<std::pair<u32, u32>> queue;  // key, frames to wait after it
  u32 pressed = 0, wait = 0;
  u32 held[2] = {0, 0};  // arrows held while steering or playing
  u32 played = 0;
  double cpu0 = 0;
  Clock::time_point wall0;
  Results results;
  Clock::time_point deadline;

  void Keys(std::initializer_list<u32> keys, u32 gap) {
    for (u32 key : keys) queue.emplace_back(key, gap);
  }
  void Hold(u32 key, bool on) {
    u32& slot = key == kLeft ? held[0] : held[1];
    if (on && !slot) g_InputMgr->KeyDown(key);
    if (!on && slot) g_InputMgr->KeyUp(key);
    slot = on ? key : 0;
  }
};

// Holds the arrow towards x (tiles); true once the keyboard's player stands within a quarter tile.
bool SteerTo(Drive& d, LocalGameNode* game, f32 target) {
  LivePlayerNode* player = game->GetPlayerNode(g_InputMgr->GetKeyboardSlot());
  if (!player) return false;
  f32 x = 0, y = 0;
  player->GetPosition(&x, &y);
  const bool left = x > target + 0.25f, right = x < target - 0.25f;
  d.Hold(kLeft, left);
  d.Hold(kRight, right);
  return !left && !right;
}

// The keyboard's player in the match: a second one way and a second back, a jump every 3/4 s and an
// attack now and then.
void PlayKeys(Drive& d) {
  const u32 f = d.played;
  d.Hold(kLeft, (f / 60) % 2 == 1);
  d.Hold(kRight, (f / 60) % 2 == 0);
  if (f % 45 == 0) d.Keys({kSpace}, 0);
  else if (f % 45 == 20) d.Keys({'X'}, 0);
}

bool Observe(void* context) {
  Drive& d = *static_cast<Drive*>(context);
  if (Clock::now() > d.deadline) return false;
  if (FramesRun() == d.lastFrames) return true;
  d.lastFrames = FramesRun();
  if (!g_InputMgr) return true;
  if (d.lastFrames == 1) g_InputMgr->Activate();

  LocalGameNode* game = Game();
  MapNode* map = game ? game->GetMap() : nullptr;
  const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
  const bool playing = game && map && map->IsLoaded() && game->GetLevelState() == kLevelPlaying && CurtainMgrNode::IsOpen();

  if (d.phase == Drive::kPlaying) {
    if (!playing || level == GameNode::kLobbyLevel) {
      std::fprintf(stderr, "arena played: the match stopped after %u frames\n", d.played);
      return false;
    }
    if (auto* device = MainRenderer ? dynamic_cast<GLRenderDevice*>(MainRenderer->Device()) : nullptr;
        device && device->RetainedFrames()) {
      d.results.tiles += device->LastFrameTilesDrawn();
      d.results.allTiles = device->FrameTileCount();
      d.results.drawTiles += device->LastFrameDrawTiles();
      d.results.tilesLeftOut += device->LastFrameTilesLeftOut();
    }
    d.results.drawCalls += MainRenderer->GetFrameDrawCalls();
    d.results.triangles += MainRenderer->GetFrameTriangles();
    // The round never ends under the benchmark.
    if (game->GetTimeRemaining() < 10) game->SetLevelClock(5.0f);
    if (++d.played == kPlayFrames) {
      d.results.cpuSeconds = CpuSeconds() - d.cpu0;
      d.results.wallSeconds = std::chrono::duration<double>(Clock::now() - d.wall0).count();
      d.results.frames = d.played;
      d.results.residentMB = ResidentMB();
      d.results.level = u32(level);
      for (u32 slot = 0; slot < GameNode::kPlayerSlots; ++slot)
        if (LivePlayerNode* p = game->GetPlayerNode(slot)) {
          ++d.results.players;
          d.results.bots += p->IsBot();
        }
      d.phase = Drive::kDone;
      return false;
    }
  }

  // A key is held for one frame, then the run waits the frames asked for.
  if (d.pressed) {
    g_InputMgr->KeyUp(d.pressed);
    d.pressed = 0;
  }
  if (d.wait > 0) {
    --d.wait;
    return true;
  }
  if (!d.queue.empty()) {
    d.pressed = d.queue.front().first;
    d.wait = d.queue.front().second;
    d.queue.pop_front();
    g_InputMgr->KeyDown(d.pressed);
    return true;
  }

  switch (d.phase) {
    case Drive::kMenus:
      if (game) {
        d.phase = Drive::kLobby;
      } else if (auto* title = Find<TitleMenuNode>()) {
        if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) d.Keys({kEnter}, 60);
      } else if (auto* menu = Ready<PrimaryMenuNode>()) {
        if (menu->GetState() == PrimaryMenuNode::kStateList) d.Keys({kEnter}, 40);
      } else if (auto* players = Ready<PlayerMenuNode>()) {
        if (players->GetState() == PlayerMenuNode::kStateChoosing) d.Keys({kEnter, kEnter, kEnter, kEnter}, 15);
      } else if (Ready<CampaignArenaMenuNode>()) {
        d.Keys({kUp, kDown, kEnter}, 30);
        d.wait = 120;
      } else if (Ready<CoopVersusMenuNode>() || Ready<ModeMenuNode>()) {
        d.Keys({kEnter}, 30);
        d.wait = 120;
      }
      return true;
    case Drive::kLobby:
      // The first door of the lobby's lower floor: column 8.
      if (level == GameNode::kLobbyLevel && playing && SteerTo(d, game, 8.5f)) {
        d.Keys({kControl}, 60);
        d.phase = Drive::kToLevel;
      }
      return true;
    case Drive::kToLevel:
      if (playing && level >= 0) {
        d.Hold(kLeft, false);
        d.Hold(kRight, false);
        d.phase = Drive::kPlaying;
        d.cpu0 = CpuSeconds();
        d.wall0 = Clock::now();
      } else if (playing && level == GameNode::kLobbyLevel) {
        d.phase = Drive::kLobby;  // the door was missed: steer again
      }
      return true;
    case Drive::kPlaying:
      PlayKeys(d);
      return true;
    case Drive::kDone: return false;
  }
  return true;
}

void BM_ArenaPlayed(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under Xvfb (xvfb-run -a -s '-screen 0 1280x720x24')");
    return;
  }
  for (auto _ : state) {
    const fs::path home = fs::temp_directory_path() / ("caperwick-bench-arena-" + std::to_string(getpid()));
    Results r;
    if (!RunChildProgram(home, "CAPERWICK_ARENA_FD", "BM_ArenaPlayedChild", &r) || r.frames != kPlayFrames) {
      PrintChildLogTail(home);
      state.SkipWithError("the program did not play the arena level for a minute");
      fs::remove_all(home);
      return;
    }
    KeepChildLog(home, "CAPERWICK_ARENA_LOG");
    fs::remove_all(home);
    const double gameSeconds = r.frames / kFrameRate;
    const double core = 100.0 * r.cpuSeconds / gameSeconds;
    state.counters["core %"] = core;
    state.counters["cpu ms/frame"] = 1000.0 * r.cpuSeconds / r.frames;
    state.counters["frames/s"] = r.frames / r.wallSeconds;
    state.counters["players"] = r.players;
    state.counters["bots"] = r.bots;
    state.counters["draw calls"] = r.drawCalls / r.frames;
    state.counters["triangles"] = r.triangles / r.frames;
    state.counters["MB"] = r.residentMB;
    std::printf("arena level %u, %u players (%u computer), %u frames: %.2f CPU s over %.0f s of game time "
                "(%.1f s wall); %.0f draw calls and %.0f triangles a frame; %.1f of %.0f retained tiles drawn a "
                "frame; %.1f MB resident\n",
                r.level, r.players, r.bots, r.frames, r.cpuSeconds, gameSeconds, r.wallSeconds, r.drawCalls / r.frames,
                r.triangles / r.frames, r.tiles / r.frames, r.allTiles, r.residentMB);
    if (r.drawTiles > 0)
      std::printf("the draws touched %.0f tiles a frame (%.1f screens), and were left out of %.0f of them (%.1f %%) "
                  "where nothing of them would show\n",
                  r.drawTiles / r.frames, r.drawTiles / r.frames / std::max(1.0, r.allTiles), r.tilesLeftOut / r.frames,
                  100.0 * r.tilesLeftOut / r.drawTiles);
    std::printf("%-14s %8.2f  target <= %6.2f  %s\n", "core %", core, 60.0, core <= 60 ? "met" : "MISSED");
  }
}
BENCHMARK(BM_ArenaPlayed)->Iterations(1)->Unit(benchmark::kSecond);

// The child's side: the program itself in its stepped-frame mode, driven through its frame observer;
// the figures go back through the pipe its parent named. Run by BM_ArenaPlayed only.
void BM_ArenaPlayedChild(benchmark::State& state) {
  const char* fdText = std::getenv("CAPERWICK_ARENA_FD");
  for (auto _ : state) {
    if (!fdText) {
      state.SkipWithError("only BM_ArenaPlayed runs this");
      return;
    }
    Drive d;
    d.deadline = Clock::now() + std::chrono::seconds(600);
    const char* width = std::getenv("CAPERWICK_ARENA_WIDTH");
    const char* height = std::getenv("CAPERWICK_ARENA_HEIGHT");
    std::string args[] = {"caperwick", "-testframes", "1", "-width", width ? width : "1280", "-height",
                          height ? height : "720"};
    char* argv[8] = {};
    for (int i = 0; i < 7; ++i) argv[i] = args[i].data();
    GameMain(7, argv, Observe, &d);
    std::fprintf(stderr, "arena played: ended in phase %d after %llu frames\n", int(d.phase),
                 static_cast<unsigned long long>(FramesRun()));
    const int fd = std::atoi(fdText);
    if (write(fd, &d.results, sizeof d.results) != ssize_t(sizeof d.results)) std::fprintf(stderr, "no results\n");
    close(fd);
    std::fflush(stderr);
    _exit(0);
  }
}
BENCHMARK(BM_ArenaPlayedChild)->Iterations(1);

}  // namespace
