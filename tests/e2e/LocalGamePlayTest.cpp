// The real program played on one machine with the keyboard on a stepped clock: from the main menu
// through the choices and the player set-up into a game, a level played to its end with scripted
// keys, its score screen, and on; the pause menu's choices in a running level. Each run is a child
// process that writes what it reached to its log; the test reads the log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 kEnter = 0x0D, kEscape = 0x1B, kSpace = 0x20, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
              kControl = 0x11;

template <class T>
T* Find() {
  for (NodeList* list : {RenderList, UpdateList}) {
    if (!list) continue;
    for (ObjectNode* item : *list)
      if (auto* node = dynamic_cast<T*>(item)) return node;
  }
  return nullptr;
}

LocalGameNode* Game() {
  auto* session = Find<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

// A menu of the class that is drawn and takes input behind an open curtain.
template <class T>
T* Ready() {
  T* menu = Find<T>();
  return menu && CurtainMgrNode::IsOpen() && menu->GetInputDelay() == 0 ? menu : nullptr;
}

// The run: keys queued for the coming frames (each pressed for one frame, then a pause), keys held
// until let go, and the plan that decides each frame what to do next.
struct Drive {
  SteppedClock* clock = nullptr;
  u32 frames = 0, lastFrames = 0, limit = 0;
  std::deque<std::pair<u32, u32>> queue;  // key, frames to wait after it
  u32 pressed = 0, wait = 0;
  u32 heldLeft = 0, heldRight = 0;
  std::function<bool(Drive&)> plan;  // false ends the run
  std::chrono::steady_clock::time_point deadline;

  void Keys(std::initializer_list<u32> keys, u32 gap = 20) {
    for (u32 key : keys) queue.emplace_back(key, gap);
  }
  bool Busy() const { return !queue.empty() || pressed != 0 || wait != 0; }
  // Holds the arrow towards x (tiles) and lets go once the player is within the tolerance.
  bool SteerTo(f32 target, f32 tolerance = 0.25f) {
    LocalGameNode* game = Game();
    LivePlayerNode* player = game ? game->GetPlayerNode(0) : nullptr;
    if (!player) return false;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    const bool left = x > target + tolerance, right = x < target - tolerance;
    Hold(kLeft, left, &heldLeft);
    Hold(kRight, right, &heldRight);
    return !left && !right;
  }
  void Hold(u32 key, bool on, u32* held) {
    if (on && !*held) g_InputMgr->KeyDown(key);
    if (!on && *held) g_InputMgr->KeyUp(key);
    *held = on ? key : 0;
  }
};

void Note(const char* what) {
  std::fprintf(stderr, "reached: %s\n", what);
  std::fflush(stderr);
}

bool Step(void* context) {
  Drive& r = *static_cast<Drive*>(context);
  if (FramesRun() == r.lastFrames) {
    r.clock->Advance(0.001);
    return std::chrono::steady_clock::now() < r.deadline;
  }
  r.lastFrames = u32(FramesRun());
  ++r.frames;
  if (!g_InputMgr) return true;
  if (r.frames == 1) g_InputMgr->Activate();
  if (r.frames % 120 == 0) {
    LocalGameNode* game = Game();
    MapNode* map = game ? game->GetMap() : nullptr;
    LivePlayerNode* player = game ? game->GetPlayerNode(0) : nullptr;
    f32 x = 0, y = 0;
    if (player) player->GetPosition(&x, &y);
    std::fprintf(stderr, "frame %u: level %d state %u clock %.2f end %.2f player %.2f %.2f state %u\n", r.frames,
                 map && map->IsLoaded() ? map->GetLevelId() : -99, game ? u32(game->GetLevelState()) : 99u,
                 game ? double(game->GetLevelClock()) : 0.0, game ? double(game->GetLevelEndTime()) : 0.0, double(x),
                 double(y), player ? player->GetState() : 0u);
  }
  if (r.pressed) {
    g_InputMgr->KeyUp(r.pressed);
    r.pressed = 0;
  }
  if (r.wait > 0) {
    --r.wait;
  } else if (!r.queue.empty()) {
    r.pressed = r.queue.front().first;
    r.wait = r.queue.front().second;
    r.queue.pop_front();
    g_InputMgr->KeyDown(r.pressed);
  } else if (!r.plan(r)) {
    return false;
  }
  return r.frames < r.limit && std::chrono::steady_clock::now() < r.deadline;
}

// The front end up to the player set-up's ready countdown; the choices after the main menu differ.
// Answers true while it still has something to do.
bool ThroughMenus(Drive& r, const std::function<bool(Drive&)>& choices) {
  if (Game()) return false;
  if (auto* title = Find<TitleMenuNode>()) {
    if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({kEnter}, 60);
    return true;
  }
  if (auto* menu = Ready<PrimaryMenuNode>()) {
    if (menu->GetState() == PrimaryMenuNode::kStateList) r.Keys({kEnter}, 40);
    return true;
  }
  if (auto* menu = Ready<PlayerMenuNode>()) {
    if (menu->GetState() == PlayerMenuNode::kStateChoosing) {
      Note("player set-up");
      r.Keys({kEnter, kEnter, kEnter, kEnter}, 15);
    }
    return true;
  }
  return choices(r) || true;
}

int RunChild(const fs::path& home, std::function<bool(Drive&)> plan, u32 limit) {
  setenv("CAPERWICK_HOME", home.c_str(), 1);
  setenv("CAPERWICK_DATA", DataDir().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  static SteppedClock clock;
  SetClock(&clock);
  Drive r;
  r.clock = &clock;
  r.limit = limit;
  r.plan = std::move(plan);
  r.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(270);
  char name[] = "caperwick";
  char* argv[] = {name, nullptr};
  GameMain(1, argv, Step, &r);
  std::fprintf(stderr, "frames: %u\n", r.frames);
  return 0;
}

// Runs the plan in a child program and answers its log.
std::string RunProgram(std::function<bool(Drive&)> plan, u32 limit) {
  ScopedTempHome home;
  const fs::path log = home.Path() / "stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    _exit(RunChild(home.Path() / "profile", std::move(plan), limit));
  }
  EXPECT_GT(pid, 0);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program died\n"
                                                             << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
  return text;
}

std::string Tail(const std::string& text) { return text.substr(text.size() > 4000 ? text.size() - 4000 : 0); }

}  // namespace

// Local Game, the arena, co-op, the first mode and one player: the arena lobby and the walk to the
// first level's door; in the level the pause menu opens and resumes, then resets the level, whose
// clock starts again; the level played until its time is up, the score screen (a row for the player
// and one for the computer player that filled the free slot), back to the lobby, and the pause
// menu's exit question ends the game through the thank-you screen to the main menu.
TEST(LocalGamePlay, AnArenaMatchRunsToItsResultAndThePauseMenuResumesResetsAndQuits) {
  struct Seen {
    u32 phase = 0;
    bool level = false, score = false;
    f32 clockBeforeReset = 0;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = RunProgram(
      [seen](Drive& r) {
        auto* pause = Find<LocalPauseMenuNode>();
        if (seen->phase == 9) {
          if (Game()) {
            if (Find<ThankYouMenuNode>()) r.Keys({kEnter}, 60);
            return true;
          }
          if (Ready<PrimaryMenuNode>()) {
            Note("main menu again");
            return false;
          }
          if (Find<ThankYouMenuNode>()) r.Keys({kEnter}, 60);
          return true;
        }
        if (ThroughMenus(r, [](Drive& r) {
              // Story or arena: the arena (down from the story); co-op; the first mode.
              if (Ready<CampaignArenaMenuNode>())
                r.Keys({kUp, kDown, kEnter}, 30);
              else if (Ready<CoopVersusMenuNode>() || Ready<ModeMenuNode>())
                r.Keys({kEnter}, 30);
              else
                return false;
              r.wait = 120;
              return true;
            }))
          return true;
        LocalGameNode* game = Game();
        if (!game || !pause) return true;
        MapNode* map = game->GetMap();
        const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
        if (auto* score = Find<LevelScoreMenuNode>()) {
          if (!seen->score) {
            seen->score = true;
            std::fprintf(stderr, "reached: score screen (sequence %u, rows %u)\n", u32(score->GetSequence()),
                         score->GetRowCount());
          }
          if (score->GetInputDelay() == 0) r.Keys({kEnter}, 30);
          return true;
        }
        const bool playing = game->GetLevelState() == kLevelPlaying && CurtainMgrNode::IsOpen();
        if (level == GameNode::kLobbyLevel && playing && pause->GetState() == LocalPauseMenuNode::kStateHidden) {
          if (seen->score) {
            Note("back in the lobby");
            // Exit Game is the last of the nine entries: down, down, right, right; its question's yes is
            // on the right.
            r.Keys({kEnter}, 60);
            r.Keys({kDown, kDown, kRight, kRight, kEnter}, 30);
            r.Keys({kRight, kEnter}, 60);
            seen->phase = 9;
            return true;
          }
          // The first door of the lower floor: column 8.
          if (r.SteerTo(8.5f)) r.Keys({kControl}, 60);
          return true;
        }
        if (level < 0 || !playing) return true;
        if (!seen->level) Note("arena level");
        seen->level = true;
        r.Hold(kLeft, false, &r.heldLeft);
        r.Hold(kRight, false, &r.heldRight);
        const f32 clock = game->GetLevelClock();
        switch (seen->phase) {
          case 0:  // pause once the clock runs
            if (clock > 0.5f) {
              r.Keys({kEnter}, 60);
              seen->phase = 1;
            }
            return true;
          case 1:  // the menu is up and the game paused: resume
            if (pause->GetState() == LocalPauseMenuNode::kStateMenu && pause->GetInputDelay() == 0 && game->IsPaused()) {
              Note("paused");
              r.Keys({kEnter}, 60);
              seen->phase = 2;
            }
            return true;
          case 2:  // hidden again and running: a few seconds on, reset the level
            if (pause->GetState() == LocalPauseMenuNode::kStateHidden && !game->IsPaused() && clock > 3) {
              Note("resumed");
              seen->clockBeforeReset = clock;
              r.Keys({kEnter}, 60);
              r.Keys({kDown, kDown, kEnter}, 30);
              r.Keys({kRight, kEnter}, 60);
              seen->phase = 3;
            }
            return true;
          case 3:  // the level has started again
            if (clock < seen->clockBeforeReset - 1 && clock > 0) {
              Note("reset");
              seen->phase = 4;
            }
            return true;
          default:
            // Each round's clock is moved on to its last seconds once it runs; the rounds end by
            // themselves when their time is up.
            if (clock > 2 && game->GetTimeRemaining() > 5) game->SetLevelClock(game->GetLevelEndTime() - 4);
            return true;
        }
      },
      30000);
  for (const char* step : {"reached: player set-up", "reached: arena level", "reached: paused", "reached: resumed",
                           "reached: reset", "reached: score screen (sequence 2, rows 2)", "reached: back in the lobby",
                           "reached: main menu again"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << Tail(log);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << Tail(log);
}

// Local Game, the story, the regular difficulty and one player: the count-in and the opening movie
// skipped, the hub's rooms walked through door by door to the first chapter, its lobby, its first
// level played to its exit, the score screen, back in the lobby and through the next door into the
// chapter's second level.
TEST(LocalGamePlay, TheStoryLeadsFromTheMainMenuThroughTheHubIntoTheFirstChapterAndItsLevels) {
  struct Seen {
    std::string last;
    bool score = false;
    u32 levelsStarted = 0;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = RunProgram(
      [seen](Drive& r) {
        if (ThroughMenus(r, [](Drive& r) {
              // The story and its regular difficulty are the first choices.
              if (!Ready<CampaignArenaMenuNode>() && !Ready<DifficultyMenuNode>()) return false;
              r.Keys({kEnter}, 120);
              return true;
            }))
          return true;
        LocalGameNode* game = Game();
        if (!game) return true;
        MapNode* map = game->GetMap();
        if (auto* score = Find<LevelScoreMenuNode>()) {
          if (!seen->score) {
            std::fprintf(stderr, "reached: score screen (sequence %u, rows %u)\n", u32(score->GetSequence()),
                         score->GetRowCount());
            seen->score = true;
          }
          r.Hold(kRight, false, &r.heldRight);
          if (score->GetInputDelay() == 0) r.Keys({kEnter}, 30);
          return true;
        }
        if (!map || !map->IsLoaded() || game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen()) return true;
        const bool hub = game->IsHubPlaylist();
        const i32 level = map->GetLevelId();
        char where[48];
        std::snprintf(where, sizeof where, "%s %d", hub ? "hub" : "chapter", int(level));
        if (seen->last != where) {
          seen->last = where;
          std::fprintf(stderr, "reached: %s\n", where);
          if (!hub && level >= 0) ++seen->levelsStarted;
          if (seen->levelsStarted == 2) return false;
        }
        // The count-in and the movie: a press skips them.
        if (hub && (level == 6 || level == 11)) {
          r.Keys({kEnter}, 90);
          return true;
        }
        // The hub rooms' doors on the way to the first chapter, by level.
        const f32 hubDoor[] = {13.5f, 12.5f, -1, -1, -1, -1, -1, 38.5f, 27.5f, 2.5f, 8.5f};
        f32 target = -1;
        if (hub && level >= 0 && level < 11) target = hubDoor[level];
        // The chapter's lobby: the first door, then the second.
        if (!hub && level == GameNode::kLobbyLevel) target = seen->score ? 11.5f : 8.5f;
        if (target >= 0) {
          if (r.SteerTo(target)) r.Keys({kControl}, 90);
          return true;
        }
        // A chapter level: on to the exit on the right.
        if (!hub && level >= 0) r.Hold(kRight, true, &r.heldRight);
        return true;
      },
      40000);
  for (const char* step : {"reached: player set-up", "reached: hub 7", "reached: hub 8", "reached: hub 9",
                           "reached: hub 10", "reached: hub 0", "reached: hub 1", "reached: chapter -3",
                           "reached: chapter 0", "reached: score screen (sequence 0, rows 1)", "reached: chapter 1"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << Tail(log);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << Tail(log);
}
