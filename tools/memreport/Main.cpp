// memreport: starts the program without a display on the generated data (a fresh player's folder, a
// stepped clock), and reports its resident memory and what it is made of: in the main menu, then in
// a busy level (an arena level with four players walking, jumping and attacking for a minute of game
// time, the main menu's movie closed as when a game is chosen from the menu), in the main menu at once after it and again once the level's images have gone unbound for
// the renderer's idle time (ten seconds), and with --minutes N after N minutes of scripted play (a
// level a minute, each ended, the main menu in between), the growth since the end of the first level.
//
//   memreport [--minutes N] [--width W --height H] [--malloc-info DIR] [--trim-first 1] [--pause S]
//
// For tracing where the pages go: --malloc-info writes the system allocator's own account of its
// arenas (malloc_info's XML) and the process's mappings (/proc/self/smaps) into DIR at each report;
// --trim-first 1 also gives each figure after the allocator's free pages were given back (and what
// that took); --pause S waits S seconds after the main menu's last report that follows the first
// level, for a heap profiler to be stopped there.
//
// The data folder is CAPERWICK_DATA, else this build's GameData. Exit code 0 when every phase ran.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformAudio.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"

namespace fs = std::filesystem;

namespace {

constexpr f64 kMB = 1024.0 * 1024.0;
constexpr u32 kFramesPerMinute = 60 * 60;

// ---- what the resident memory is made of ----

struct Usage {
  u64 resident = 0;
  u64 arenaTouched[kThreadSlotCount] = {};  // resident pages of each thread heap
  u64 arenas = 0;
  u64 anonymous = 0;   // anonymous mappings and the brk heap, thread heaps included
  u64 stacks = 0;
  u64 glCode = 0;      // the GL driver's libraries (code and their data)
  u64 otherFiles = 0;  // the program's and the other libraries' files
  u64 llvm = 0;        // of glCode: the compiler library the software driver compiles shaders with
  u64 glPrivate = 0, otherPrivate = 0;  // of either: pages the loader wrote (relocations, data)
  u32 libraries = 0;                    // files mapped
  u64 mallocInUse = 0, mallocFree = 0;
  PlatformRenderer::TextureMemory textures;
  PlatformRenderer::OnDemandMemory onDemand;
  SoundBufferMemory sounds;
};

// Resident bytes of [begin, end) by the kernel's page table.
u64 ResidentBytes(const u8* begin, u64 size) {
  if (!begin || size == 0) return 0;
  const u64 page = u64(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + size + page - 1) & ~(page - 1);
  std::vector<unsigned char> pages((end - start) / page);
  if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0) return 0;
  u64 n = 0;
  for (unsigned char p : pages) n += p & 1;
  return n * page;
}

bool IsGraphicsLibrary(const std::string& path) {
  for (const char* part : {"/dri/", "libLLVM", "libgallium", "libGLX", "libEGL", "libGL.", "libGLdispatch", "libglapi"})
    if (path.find(part) != std::string::npos) return true;
  return false;
}

Usage Measure() {
  Usage u;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) u.resident = std::stoull(line.substr(6)) * 1024;
  std::ifstream maps("/proc/self/smaps");
  std::string path, lastFile;
  for (std::string line; std::getline(maps, line);) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16 &&
        line.find(':') != 0) {
      // "start-end perms offset dev inode [path]"
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode;
      fields >> range >> perms >> offset >> dev >> inode;
      // An anonymous mapping has no path: getline then leaves the string as it was, which would
      // count the mapping with the file before it.
      path.clear();
      std::getline(fields >> std::ws, path);
      continue;
    }
    const bool file = !path.empty() && path[0] == '/';
    if (file && line.rfind("Private_Dirty:", 0) == 0) {
      const u64 bytes = std::stoull(line.substr(14)) * 1024;
      (IsGraphicsLibrary(path) ? u.glPrivate : u.otherPrivate) += bytes;
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const u64 bytes = std::stoull(line.substr(4)) * 1024;
    if (path.empty() || path == "[heap]" || path.rfind("[anon", 0) == 0) u.anonymous += bytes;
    else if (path.rfind("[stack", 0) == 0) u.stacks += bytes;
    else if (path[0] == '[') u.otherFiles += bytes;
    else if (IsGraphicsLibrary(path)) u.glCode += bytes;
    else u.otherFiles += bytes;
    if (file && path.find("libLLVM") != std::string::npos) u.llvm += bytes;
    if (file && path != lastFile) ++u.libraries;
    if (file) lastFile = path;
  }
  for (u32 slot = 0; slot < kThreadSlotCount; ++slot) {
    const HeapArena* arena = ThreadArena(slot);
    u.arenaTouched[slot] = arena->IsReady() ? ResidentBytes(arena->Base(), arena->Size()) : 0;
    u.arenas += u.arenaTouched[slot];
  }
  // The thread heaps are blocks of the system allocator too (each whole, touched or not): they are
  // counted on their own.
  u64 arenaBlocks = 0;
  for (u32 slot = 0; slot < kThreadSlotCount; ++slot)
    if (ThreadArena(slot)->IsReady()) arenaBlocks += ThreadArenaSize(slot);
  const struct mallinfo2 info = mallinfo2();
  const u64 inUse = info.uordblks + info.hblkhd;
  u.mallocInUse = inUse > arenaBlocks ? inUse - arenaBlocks : 0;
  u.mallocFree = info.fordblks;
  u.textures = PlatformRenderer::LiveTextures();
  u.onDemand = PlatformRenderer::OnDemandTextures();
  u.sounds = LiveSoundBuffers();
  return u;
}

std::string g_DumpFolder;  // --malloc-info
u32 g_DumpCount = 0;

void DumpAllocatorState() {
  if (g_DumpFolder.empty()) return;
  const std::string stem = g_DumpFolder + "/" + std::to_string(++g_DumpCount);
  if (FILE* out = std::fopen((stem + "-malloc.xml").c_str(), "w")) {
    malloc_info(0, out);
    std::fclose(out);
  }
  std::ifstream maps("/proc/self/smaps");
  std::ofstream copy(stem + "-smaps.txt");
  copy << maps.rdbuf();
}

bool g_TrimFirst = false;  // --trim-first
u32 g_PauseSeconds = 0;    // --pause

void Report(const char* where, const Usage& u) {
  DumpAllocatorState();
  if (g_TrimFirst) {
    const auto start = std::chrono::steady_clock::now();
    malloc_trim(0);
    const f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
    const Usage trimmed = Measure();
    std::printf("%s, the allocator's free pages given back first (%.2f ms): resident %.1f MB\n", where, ms,
                trimmed.resident / kMB);
  }
  std::printf("%s: resident %.1f MB\n", where, u.resident / kMB);
  std::printf("  thread heaps' touched pages   %7.1f MB (main %.1f of %.0f, loader %.1f of %.0f, audio %.1f of %.0f)\n",
              u.arenas / kMB, u.arenaTouched[0] / kMB, ThreadArenaSize(0) / kMB, u.arenaTouched[1] / kMB,
              ThreadArenaSize(1) / kMB, u.arenaTouched[2] / kMB, ThreadArenaSize(2) / kMB);
  std::printf("  system allocator (heaps aside) %6.1f MB in use, %.1f MB free in its pools\n", u.mallocInUse / kMB,
              u.mallocFree / kMB);
  std::printf("    textures held by the driver %7.1f MB (%u textures)\n", u.textures.bytes / kMB, u.textures.count);
  std::printf(
      "      of them made on demand    %7.1f MB (%u of %u images of the animations; their pixels kept\n"
      "                                          compressed: %.1f MB)\n",
      u.onDemand.residentBytes / kMB, u.onDemand.resident, u.onDemand.count, u.onDemand.packedBytes / kMB);
  std::printf("    decoded sound effects       %7.1f MB (%u buffers in the sound library)\n", u.sounds.bytes / kMB,
              u.sounds.count);
  std::printf("  anonymous memory, heaps aside %7.1f MB (the system allocator's touched pages, the GL driver's and\n"
              "                                          the libraries' own mappings)\n",
              (u.anonymous > u.arenas ? u.anonymous - u.arenas : 0) / kMB);
  std::printf("  GL driver's libraries         %7.1f MB (the shader compiler's %.1f; written by the loader %.1f)\n",
              u.glCode / kMB, u.llvm / kMB, u.glPrivate / kMB);
  std::printf("  program and other libraries   %7.1f MB (%u files mapped in all; written by the loader %.1f)\n",
              u.otherFiles / kMB, u.libraries, u.otherPrivate / kMB);
  std::printf("  stacks                        %7.1f MB\n", u.stacks / kMB);
  std::fflush(stdout);
}

// ---- the scripted run ----

enum class Phase { kTitle, kMenu, kMenuSettle, kLevel, kMenuAfter, kBetweenLevels, kDone };

struct Run {
  SteppedClock* clock = nullptr;
  Phase phase = Phase::kTitle;
  u32 lastFrames = 0;
  u32 frames = 0;       // frames of the current phase
  u32 heldKey = 0;
  u32 minutes = 0;      // of the soak after the busy level
  u32 levelsPlayed = 0;
  GameNode* game = nullptr;
  GameCameraNode* camera = nullptr;
  std::vector<LivePlayerNode*> players;
  std::vector<u8> level;
  Usage afterFirstLevel;
  bool failed = false;
  std::chrono::steady_clock::time_point deadline;
};

const char* const kLevels[] = {"Levels/Tests/Arena", "Levels/Samples/FirstSteps", "Levels/Hub/FirstHub",
                               "Levels/Tests/Small", "Levels/Hub/Home"};

template <class T>
T* FindNode() {
  if (!RenderList) return nullptr;
  for (void* item = RenderList->Begin(nullptr); item; item = RenderList->Next())
    if (auto* node = dynamic_cast<T*>(static_cast<ObjectNode*>(item))) return node;
  return nullptr;
}

bool StartLevel(Run& r, const char* path, u32 players) {
  std::ifstream in(DataFolder() / path, std::ios::binary);
  r.level.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (r.level.size() < kMapHeaderSize) return false;
  GameSetup setup;
  setup.m_GameType = r.level[kMapGameModeByte] == kGameModeStory ? kGameTypeMainStory : kGameTypeColorWorld;
  for (u32 slot = 0; slot < players; ++slot) setup.m_Players[slot].m_Present = 1;
  r.game = new GameNode(MainRenderer, nullptr, &setup);
  if (!r.game) return false;
  r.camera = new GameCameraNode(MainRenderer, nullptr, r.game);
  r.game->SetCameraView(r.camera);
  auto* map = new MapNode(r.game->Context());
  r.game->SetMap(map);
  if (map->SetMapData(r.level.data(), u32(r.level.size()), 1, false, nullptr) != 0) return false;
  map->SpawnObjects();
  for (u32 slot = 0; slot < players; ++slot) {
    auto* player = new LivePlayerNode(r.game->Context(), slot);
    if (!player) return false;
    r.players.push_back(player);
    f32 x = 2, y = 2;
    map->PickStarts(&x, &y, -1, i32(slot));
    player->SetOutOfPlay(0);
    player->SetPositionIfLocal(x, y);
    r.camera->AddTarget(player);
  }
  if (PrimaryMenuNode* menu = FindNode<PrimaryMenuNode>()) menu->DisableInput();
  // The main menu's movie ends when a game is chosen from it, and plays again when the menu is back.
  if (g_MenuDemoNode) g_MenuDemoNode->CloseMovie();
  return true;
}

void EndLevel(Run& r) {
  if (!r.game) return;
  // The players leave the camera, the camera leaves the game (it is not the game node's to delete).
  for (LivePlayerNode* player : r.players) delete player;
  r.players.clear();
  r.game->SetCameraView(nullptr);
  delete r.camera;
  delete r.game;
  r.camera = nullptr;
  r.game = nullptr;
  if (PrimaryMenuNode* menu = FindNode<PrimaryMenuNode>()) menu->EnableInput();
  if (g_MenuDemoNode) g_MenuDemoNode->OpenMovie();
}

// The keyboard's player: right or left for a second at a time, a jump or an attack now and then.
void PlayKeys(Run& r) {
  static constexpr u32 kKeys[] = {0x27, 0x20, 0x27, 'X', 0x25, 0x20, 0x25, 'Z'};
  if (r.frames % 20 != 0) return;
  r.heldKey = kKeys[(r.frames / 20) % std::size(kKeys)];
  g_InputMgr->KeyDown(r.heldKey);
}

bool Observe(void* context) {
  Run& r = *static_cast<Run*>(context);
  if (std::chrono::steady_clock::now() > r.deadline) {
    std::fprintf(stderr, "memreport: out of time\n");
    r.failed = true;
    return false;
  }
  if (FramesRun() == r.lastFrames) {
    r.clock->Advance(0.001);
    return true;
  }
  r.lastFrames = u32(FramesRun());
  if (!g_InputMgr || !MainRenderer) return true;
  if (r.lastFrames == 1) g_InputMgr->Activate();
  if (r.heldKey) {
    g_InputMgr->KeyUp(r.heldKey);
    r.heldKey = 0;
  }
  ++r.frames;
  switch (r.phase) {
    case Phase::kTitle: {
      // The loader runs on real time: each frame gives it some until every asset is in.
      const bool loaded = g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1);
      if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      auto* title = FindNode<TitleMenuNode>();
      if (loaded && title && title->GetTitleState() == TitleMenuNode::kTitlePressStart && r.frames > 60) {
        g_InputMgr->KeyDown(0x0D);
        r.heldKey = 0x0D;
        r.phase = Phase::kMenu;
        r.frames = 0;
      }
      return true;
    }
    case Phase::kMenu: {
      auto* menu = FindNode<PrimaryMenuNode>();
      if (menu && menu->GetState() == PrimaryMenuNode::kStateList && menu->GetInputDelay() == 0 &&
          CurtainMgrNode::IsOpen()) {
        r.phase = Phase::kMenuSettle;
        r.frames = 0;
      } else if (r.frames > 1800) {
        std::fprintf(stderr, "memreport: the main menu never came\n");
        r.failed = true;
        return false;
      }
      return true;
    }
    case Phase::kMenuSettle:
      if (r.frames < 120) return true;
      Report("main menu", Measure());
      if (!StartLevel(r, kLevels[0], 4)) {
        std::fprintf(stderr, "memreport: the busy level could not be built\n");
        r.failed = true;
        return false;
      }
      r.phase = Phase::kLevel;
      r.frames = 0;
      return true;
    case Phase::kLevel:
      PlayKeys(r);
      if (r.frames < kFramesPerMinute) return true;
      ++r.levelsPlayed;
      if (r.levelsPlayed == 1) Report("busy level (arena, four players, a minute of play)", Measure());
      EndLevel(r);
      if (r.levelsPlayed > 1) {
        std::printf("  after level %u: resident %.1f MB\n", r.levelsPlayed, Measure().resident / kMB);
        std::fflush(stdout);
      }
      if (r.levelsPlayed == 1) {
        Report("main menu after the first level", Measure());
        // The menu stays up while the level's images go unbound for the renderer's idle time.
        r.phase = Phase::kMenuAfter;
        r.frames = 0;
        return true;
      }
      [[fallthrough]];
    case Phase::kMenuAfter:
      if (r.phase == Phase::kMenuAfter) {
        if (r.frames < PlatformRenderer::kDefaultIdleFrames + PlatformRenderer::kBusyFrames + 2) return true;
        r.afterFirstLevel = Measure();
        Report("main menu ten seconds after the first level", r.afterFirstLevel);
        // A profiler attached from outside takes its picture of the heap here.
        if (g_PauseSeconds) std::this_thread::sleep_for(std::chrono::seconds(g_PauseSeconds));
      }
      if (r.levelsPlayed > r.minutes) {
        if (r.minutes > 0) {
          const Usage end = Measure();
          Report("main menu at the end", end);
          std::printf("after %u more minutes of play: %+.1f MB resident since the end of the first level\n",
                      r.minutes, (f64(end.resident) - f64(r.afterFirstLevel.resident)) / kMB);
        }
        r.phase = Phase::kDone;
        return false;
      }
      r.phase = Phase::kBetweenLevels;
      r.frames = 0;
      return true;
    case Phase::kBetweenLevels:
      if (r.frames < 120) return true;
      if (!StartLevel(r, kLevels[r.levelsPlayed % std::size(kLevels)], 1 + r.levelsPlayed % 4)) {
        std::fprintf(stderr, "memreport: level %u could not be built\n", r.levelsPlayed);
        r.failed = true;
        return false;
      }
      r.phase = Phase::kLevel;
      r.frames = 0;
      return true;
    case Phase::kDone:
      return false;
  }
  return false;
}

int PrintUsage(const char* problem) {
  std::fprintf(stderr, "memreport: %s\nusage: memreport [--minutes N] [--width W --height H] [--malloc-info DIR] [--trim-first 1] [--pause S]\n", problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  u32 minutes = 0;
  std::string width = "1280", height = "720";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return PrintUsage("a value is missing");
    if (a == "--minutes") minutes = u32(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--width") width = argv[++i];
    else if (a == "--height") height = argv[++i];
    else if (a == "--malloc-info") g_DumpFolder = argv[++i];
    else if (a == "--trim-first") g_TrimFirst = argv[++i][0] == '1';
    else if (a == "--pause") g_PauseSeconds = u32(std::strtoul(argv[++i], nullptr, 10));
    else return PrintUsage("unknown option");
  }
  char pattern[] = "/tmp/caperwick-memreport-XXXXXX";
  if (!mkdtemp(pattern)) return PrintUsage("no temporary folder");
  const fs::path home = pattern;
  setenv("CAPERWICK_HOME", home.c_str(), 1);
  if (!std::getenv("CAPERWICK_DATA")) setenv("CAPERWICK_DATA", CAPERWICK_BUILD_DATA, 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);

  static SteppedClock clock;
  SetClock(&clock);
  Run r;
  r.clock = &clock;
  r.minutes = minutes;
  r.deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10 + 2 * minutes);
  char name[] = "caperwick";
  std::string w = "-width", h = "-height";
  char* args[] = {name, w.data(), width.data(), h.data(), height.data(), nullptr};
  GameMain(5, args, Observe, &r);
  EndLevel(r);
  std::error_code ec;
  fs::remove_all(home, ec);
  return r.failed || r.phase != Phase::kDone ? 1 : 0;
}
