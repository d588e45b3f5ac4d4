// The whole program as a player meets it, on this build's data set, in a child process with the
// real clock, drawn on the display it is given (run under Xvfb, so that the drawing is Mesa's
// llvmpipe as on a machine without a graphics card). It reports, in seconds from the exec of the
// child:
// - "first frame": the first frame the frame loop draws (targets: at most 1 s);
// - "assets loaded": every asset record loaded (target: at most 0.3 s after the load pass starts;
//   "load pass" is the pass itself);
// - "title": the title's press-start prompt showing;
// and then, in the idle main menu, "menu cpu %" (the process's CPU time over 5 s of wall time, all
// its threads, the renderer's among them: target at most 60 %); from the last choice of a couch
// arena match (the press that readies the players) to the first frame of its level playing behind
// the curtain, "level s", which holds the player setup's countdown and fade; from the player setup
// handing over to the game to that frame, "level load s" (target: at most 0.5 s); from the choice
// to the curtain open on the level, "level open s"; the CPU in that level idle for 5 s, "level cpu %"
// (target: at most 60 %); and its resident memory, "level MB" (target: at most 150 MB). The log
// has the steps of the level's start; CAPERWICK_WHOLE_PROGRAM_LOG=FILE keeps the log. Of both idle
// windows it also prints the frames a second and the retained tiles (and their pixels) each frame
// drew again, and the start's steps up to the title's press prompt (every log line and the title's
// states, with their times since the exec). Without a display it skips.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "ProgramProbe.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Platform/GLRenderDevice.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"

namespace fs = std::filesystem;

namespace {

using probe::CpuSeconds;
using probe::Find;
using probe::Game;
using probe::Ready;
using probe::ResidentMB;

constexpr u32 kEnter = 0x0D, kUp = 0x26, kDown = 0x28;
// The idle windows: 5 s, or CAPERWICK_WHOLE_PROGRAM_IDLE seconds (to look at or profile a phase).
double CpuWindow() {
  const char* text = std::getenv("CAPERWICK_WHOLE_PROGRAM_IDLE");
  const double seconds = text ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 5.0;
}

using Clock = std::chrono::steady_clock;

// Seconds since the exec of this process, from the kernel's start time (in clock ticks).
double SinceExec() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // Fields after the name: state is field 3; starttime is field 22.
  const char* p = text.c_str() + close + 2;
  for (int field = 3; field < 22 && *p; ++field) p = std::strchr(p, ' ') ? std::strchr(p, ' ') + 1 : "";
  const double start = std::strtod(p, nullptr) / double(sysconf(_SC_CLK_TCK));
  std::ifstream up("/proc/uptime");
  double uptime = 0;
  up >> uptime;
  return uptime - start;
}

struct Results {
  double firstFrame = -1, assetsLoaded = -1, title = -1, menuCpu = -1, level = -1, levelLoad = -1, levelOpen = -1,
         levelCpu = -1, levelMB = -1;
  // Of the idle windows: frames a second, and the retained tiles each frame drew again (of all).
  double menuFps = -1, menuTiles = -1, levelFps = -1, levelTiles = -1, frameTiles = -1;
  double menuPixels = -1, levelPixels = -1;  // pixels in the rectangles drawn again, a frame
};

// The tiles the last retained frame drew again, and all of them; 0 and 0 without retained frames.
struct FrameTiles {
  u32 drawn = 0, all = 0, pixels = 0;
};
FrameTiles LastFrameTiles() {
  auto* device = MainRenderer ? dynamic_cast<GLRenderDevice*>(MainRenderer->Device()) : nullptr;
  if (!device || !device->RetainedFrames()) return {};
  return {device->LastFrameTilesDrawn(), device->FrameTileCount(), device->LastFramePixelsDrawn()};
}

// The start's steps: every log line until the title's press prompt, and the title's own states as the
// frames see them, each with its time since the exec. The child prints them at its end.
struct StartStep {
  double at;
  std::string what;
};
std::mutex g_StepsLock;
std::vector<StartStep> g_Steps;
bool g_StepsOpen = true;

void AddStep(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_StepsLock);
  if (g_StepsOpen) g_Steps.push_back({SinceExec(), what});
}

struct Drive {
  enum Phase { kStart, kToMenu, kMenuIdle, kToLevel, kLevelLoading, kLevelIdle, kDone };
  Phase phase = kStart;
  u64 lastFrames = 0;
  std::deque<std::pair<u32, u32>> queue;  // key, frames to wait after it
  u32 pressed = 0, wait = 0;
  Results results;
  Clock::time_point deadline, windowStart, choice;
  double windowCpu = 0;
  u64 windowFrames = 0, windowTiles = 0, windowPixels = 0;
  bool lastChoiceQueued = false;
  bool sawPlayers = false;
  double handOver = -1;  // seconds after the choice the player setup handed over to the game
  int loadStep = -1;
  int titleState = -1;

  void Keys(std::initializer_list<u32> keys, u32 gap) {
    for (u32 key : keys) queue.emplace_back(key, gap);
  }
  bool Busy() const { return !queue.empty() || pressed != 0 || wait != 0; }
  void StartWindow() {
    windowStart = Clock::now();
    windowCpu = CpuSeconds();
    windowFrames = 0;
    windowTiles = 0;
    windowPixels = 0;
  }
  // Frames a second and tiles drawn a frame over the window so far.
  void WindowRates(double* fps, double* tiles, double* pixels) const {
    const double wall = std::chrono::duration<double>(Clock::now() - windowStart).count();
    *fps = wall > 0 ? double(windowFrames) / wall : 0;
    *tiles = windowFrames ? double(windowTiles) / double(windowFrames) : 0;
    *pixels = windowFrames ? double(windowPixels) / double(windowFrames) : 0;
  }
  // The CPU share of the window so far, or -1 while it is shorter than kCpuWindow.
  double WindowCpu() const {
    const double wall = std::chrono::duration<double>(Clock::now() - windowStart).count();
    return wall < CpuWindow() ? -1 : 100.0 * (CpuSeconds() - windowCpu) / wall;
  }
};

bool Observe(void* context) {
  Drive& d = *static_cast<Drive*>(context);
  if (Clock::now() > d.deadline) return false;
  if (FramesRun() == d.lastFrames) return true;
  d.lastFrames = FramesRun();
  if (d.phase == Drive::kMenuIdle || d.phase == Drive::kLevelIdle) {
    const FrameTiles tiles = LastFrameTiles();
    ++d.windowFrames;
    d.windowTiles += tiles.drawn;
    d.windowPixels += tiles.pixels;
    d.results.frameTiles = tiles.all;
  }
  if (d.results.firstFrame < 0) {
    d.results.firstFrame = SinceExec();
    AddStep("(the first frame drawn)");
  }
  if (d.results.assetsLoaded < 0 && g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) {
    d.results.assetsLoaded = SinceExec();
    AddStep("(every asset loaded)");
  }
  if (auto* title = Find<TitleMenuNode>(); title && int(title->GetTitleState()) != d.titleState) {
    d.titleState = int(title->GetTitleState());
    AddStep("(the title's state " + std::to_string(d.titleState) + ")");
  }
  if (!g_InputMgr) return true;
  if (d.lastFrames == 1) g_InputMgr->Activate();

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
    if (d.queue.empty() && d.lastChoiceQueued) {
      d.choice = Clock::now();
      d.lastChoiceQueued = false;
      d.phase = Drive::kLevelLoading;
      d.wait = 0;  // the choice's frames count from here
    }
    return true;
  }

  switch (d.phase) {
    case Drive::kStart:
    case Drive::kToMenu:
      if (auto* title = Find<TitleMenuNode>()) {
        if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) {
          if (d.results.title < 0) {
            d.results.title = SinceExec();
            std::lock_guard<std::mutex> lock(g_StepsLock);
            g_StepsOpen = false;
          }
          d.Keys({kEnter}, 60);
        }
      } else if (Ready<PrimaryMenuNode>() && Ready<PrimaryMenuNode>()->GetState() == PrimaryMenuNode::kStateList) {
        d.phase = Drive::kMenuIdle;
        d.StartWindow();
      }
      return true;
    case Drive::kMenuIdle:
      if ((d.results.menuCpu = d.WindowCpu()) >= 0) {
        d.WindowRates(&d.results.menuFps, &d.results.menuTiles, &d.results.menuPixels);
        d.phase = Drive::kToLevel;
        d.Keys({kEnter}, 40);
      }
      return true;
    case Drive::kToLevel:
    case Drive::kLevelLoading: {
      // Every choice is timed as if it were the last; the level's first frame ends the timing.
      if (auto* menu = Ready<PlayerMenuNode>()) {
        if (menu->GetState() == PlayerMenuNode::kStateChoosing) {
          d.Keys({kEnter, kEnter, kEnter, kEnter}, 15);
          d.lastChoiceQueued = true;  // the last press readies the players: the level's choice
        }
        return true;
      }
      if (Ready<CampaignArenaMenuNode>()) {
        d.Keys({kUp, kDown, kEnter}, 30);
        d.lastChoiceQueued = true;
        return true;
      }
      if (Ready<CoopVersusMenuNode>() || Ready<ModeMenuNode>()) {
        d.Keys({kEnter}, 30);
        d.lastChoiceQueued = true;
        return true;
      }
      if (d.phase != Drive::kLevelLoading) return true;
      LocalGameNode* game = Game();
      MapNode* map = game ? game->GetMap() : nullptr;
      {
        // The steps of the level's start, in the log: the game made, its map loaded, playing.
        PlayerMenuNode* players = Find<PlayerMenuNode>();
        const int step = (!game ? 0 : !map || !map->IsLoaded() ? 1 : game->GetLevelState() != kLevelPlaying ? 2 : 3) +
                         10 * (players ? 1 + int(players->GetState()) : 0) + 1000 * CurtainMgrNode::IsOpen();
        if (step != d.loadStep) {
          std::fprintf(stderr, "whole program: level step %d at %.3f s after the choice, frame %llu\n", step,
                       std::chrono::duration<double>(Clock::now() - d.choice).count(),
                       static_cast<unsigned long long>(FramesRun()));
          d.loadStep = step;
        }
      }
      const double since = std::chrono::duration<double>(Clock::now() - d.choice).count();
      if (Find<PlayerMenuNode>()) d.sawPlayers = true;
      else if (d.sawPlayers && d.handOver < 0) d.handOver = since;
      const bool playing = map && map->IsLoaded() && game->GetLevelState() == kLevelPlaying;
      if (playing && d.results.level < 0) {
        d.results.level = since;
        d.results.levelLoad = d.handOver >= 0 ? since - d.handOver : -1;
      }
      if (playing && CurtainMgrNode::IsOpen()) {
        d.results.levelOpen = since;
        d.phase = Drive::kLevelIdle;
        d.StartWindow();
      }
      return true;
    }
    case Drive::kLevelIdle:
      if ((d.results.levelCpu = d.WindowCpu()) >= 0) {
        d.WindowRates(&d.results.levelFps, &d.results.levelTiles, &d.results.levelPixels);
        d.results.levelMB = ResidentMB();
        d.phase = Drive::kDone;
        return false;
      }
      return true;
    case Drive::kDone: return false;
  }
  return true;
}

void BM_WholeProgram(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under Xvfb (xvfb-run -s '-screen 0 1280x720x24')");
    return;
  }
  for (auto _ : state) {
    const fs::path home = fs::temp_directory_path() / ("caperwick-bench-whole-" + std::to_string(getpid()));
    Results r;
    if (!RunChildProgram(home, "CAPERWICK_WHOLE_PROGRAM_FD", "BM_WholeProgramChild", &r) || r.levelMB < 0) {
      PrintChildLogTail(home);
      state.SkipWithError("the program did not reach the level");
      fs::remove_all(home);
      return;
    }
    // CAPERWICK_WHOLE_PROGRAM_LOG names a file that keeps the program's log of the run.
    KeepChildLog(home, "CAPERWICK_WHOLE_PROGRAM_LOG");
    {
      // The start's steps the child logged, up to the title's press prompt.
      std::ifstream in(home / "log.txt");
      for (std::string line; std::getline(in, line);)
        if (line.rfind("start step", 0) == 0) std::printf("%s\n", line.c_str());
    }
    fs::remove_all(home);
    state.counters["first frame"] = r.firstFrame;
    state.counters["assets loaded"] = r.assetsLoaded;
    state.counters["title"] = r.title;
    state.counters["menu cpu %"] = r.menuCpu;
    state.counters["level s"] = r.level;
    state.counters["level load s"] = r.levelLoad;
    state.counters["level open s"] = r.levelOpen;
    state.counters["level cpu %"] = r.levelCpu;
    state.counters["level MB"] = r.levelMB;
    state.counters["menu fps"] = r.menuFps;
    state.counters["menu tiles"] = r.menuTiles;
    state.counters["level fps"] = r.levelFps;
    state.counters["level tiles"] = r.levelTiles;
    std::printf("idle frames: menu %.1f a second, %.1f of %.0f tiles (%.0f pixels) drawn a frame; level %.1f a second, "
                "%.1f tiles (%.0f pixels)\n",
                r.menuFps, r.menuTiles, r.frameTiles, r.menuPixels, r.levelFps, r.levelTiles, r.levelPixels);
    // The targets, each with what was measured against it.
    const struct {
      const char* what;
      double value, target;
    } targets[] = {{"first frame s", r.firstFrame, 1.0}, {"menu cpu %", r.menuCpu, 60}, {"level load s", r.levelLoad, 0.5},
                   {"level cpu %", r.levelCpu, 60}, {"level MB", r.levelMB, 150}};
    for (const auto& t : targets)
      std::printf("%-14s %8.2f  target <= %6.2f  %s\n", t.what, t.value, t.target, t.value <= t.target ? "met" : "MISSED");
  }
}
BENCHMARK(BM_WholeProgram)->Iterations(1)->Unit(benchmark::kSecond);

// The child's side: the program itself, driven through its frame observer; the figures go back
// through the pipe its parent named. Run by BM_WholeProgram only.
void BM_WholeProgramChild(benchmark::State& state) {
  const char* fdText = std::getenv("CAPERWICK_WHOLE_PROGRAM_FD");
  for (auto _ : state) {
    if (!fdText) {
      state.SkipWithError("only BM_WholeProgram runs this");
      return;
    }
    Drive d;
    d.deadline = Clock::now() + std::chrono::seconds(120);
    AddStep("(the benchmark's child started)");
    SetLogSink([](const std::string& line) { AddStep(line.substr(0, line.find('\n'))); });
    char name[] = "caperwick";
    char* argv[] = {name, nullptr};
    GameMain(1, argv, Observe, &d);
    SetLogSink({});
    for (const StartStep& step : g_Steps) std::fprintf(stderr, "start step %7.3f s %s\n", step.at, step.what.c_str());
    std::fprintf(stderr, "whole program: ended in phase %d after %llu frames\n", int(d.phase),
                 static_cast<unsigned long long>(FramesRun()));
    const int fd = std::atoi(fdText);
    if (write(fd, &d.results, sizeof d.results) != ssize_t(sizeof d.results)) std::fprintf(stderr, "no results\n");
    close(fd);
    std::fflush(stderr);
    _exit(0);
  }
}
BENCHMARK(BM_WholeProgramChild)->Iterations(1);

}  // namespace
