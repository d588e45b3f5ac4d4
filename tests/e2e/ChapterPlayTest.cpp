// The first chapter of the story played by the keyboard on the real program, on a stepped clock in
// a small window: the main menu, Local Game, the story, the player set-up, the hub's rooms to the
// chapter, its title card, its lobby, and the levels behind the lobby's doors in their order, each
// played to its exit by the autopilot, which presses the keys a person would press, and each level's
// score screen. After the second act the autopilot climbs the lobby's stair of ledges to the upper
// floor one ledge at a time for the third act's door and then the boss door; the boss hall leads
// into the chapter's last two levels and the chapter score screen, whose tally ends the run. Keys
// reach the program as the window's own key events. The child program writes what it reached and
// how long each level took (in seconds of game time) to its log; the test reads the log. With
// CAPERWICK_TEST_FRAMES set to a folder the run also writes a picture of the title card, the first
// game's notice, each level as it is played, each score screen and each state of the chapter score
// screen there, and the run's log.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/SequenceScoreMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

template <class T>
T* Find() {
  for (NodeList* list : {RenderList, UpdateList}) {
    if (!list) continue;
    for (ObjectNode* item : *list)
      if (auto* node = dynamic_cast<T*>(item)) return node;
  }
  return nullptr;
}

// A menu of the class that is drawn and takes input behind an open curtain.
template <class T>
T* Ready() {
  T* menu = Find<T>();
  return menu && CurtainMgrNode::IsOpen() && menu->GetInputDelay() == 0 ? menu : nullptr;
}

LocalGameNode* Game() {
  auto* session = Find<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

void Note(const std::string& what) {
  static const auto start = std::chrono::steady_clock::now();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "reached: %s [%.0f s]\n", what.c_str(), wall);
  std::fflush(stderr);
}

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

// Keys as the window gets them: SDL key events, pumped by the program's own loop on the next frame.
void PushKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  SDL_PushEvent(&e);
}

// The run: single presses queued for the coming frames (down one frame, then a pause), keys held
// from frame to frame, and the plan that decides each frame what to do next.
struct Drive {
  SteppedClock* clock = nullptr;
  u32 frames = 0, lastFrames = 0, limit = 0;
  struct Press {
    SDL_Scancode key;
    u32 gap;
  };
  std::deque<Press> queue;
  SDL_Scancode pressed = SDL_SCANCODE_UNKNOWN;
  u32 wait = 0;
  std::vector<SDL_Scancode> held;
  std::function<bool(Drive&)> plan;  // false ends the run
  std::chrono::steady_clock::time_point deadline;
  fs::path framesFolder;
  std::string shotName;
  u32 shots = 0;

  void Keys(std::initializer_list<SDL_Scancode> keys, u32 gap = 20) {
    for (SDL_Scancode key : keys) queue.push_back({key, gap});
  }
  bool IsHeld(SDL_Scancode key) const { return std::find(held.begin(), held.end(), key) != held.end(); }
  void Hold(SDL_Scancode key, bool on) {
    if (on == IsHeld(key)) return;
    PushKey(key, on);
    if (on) held.push_back(key);
    else held.erase(std::find(held.begin(), held.end(), key));
  }
  void LetGoAll() {
    while (!held.empty()) Hold(held.back(), false);
  }
  // The autopilot's keys for the next frame: arrows, space to jump, W to grab, control to interact.
  void Apply(const PilotKeys& k) {
    Hold(SDL_SCANCODE_LEFT, k.left);
    Hold(SDL_SCANCODE_RIGHT, k.right);
    Hold(SDL_SCANCODE_SPACE, k.jump);
    Hold(SDL_SCANCODE_W, k.grab);
    Hold(SDL_SCANCODE_LCTRL, k.interact);
  }
  // Holds the arrow towards column x and lets go once the player is within the tolerance.
  bool SteerTo(LivePlayerNode* player, f32 target, f32 tolerance = 0.25f) {
    if (!player) return false;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    const bool left = x > target + tolerance, right = x < target - tolerance;
    Hold(SDL_SCANCODE_LEFT, left);
    Hold(SDL_SCANCODE_RIGHT, right);
    return !left && !right;
  }
  // A picture of the next frame, when the run keeps pictures.
  void Shot(const std::string& name) {
    if (framesFolder.empty() || !MainRenderer) return;
    MainRenderer->SetFrameCapture(true);
    shotName = name;
  }
  void TakeShot() {
    if (shotName.empty() || !MainRenderer) return;
    if (const Image* frame = MainRenderer->GetCapturedFrame()) {
      char number[8];
      std::snprintf(number, sizeof number, "%02u-", ++shots);
      if (!WritePng(framesFolder / (number + shotName + ".png"), *frame)) Note("no picture of " + shotName);
    }
    MainRenderer->SetFrameCapture(false);
    shotName.clear();
  }
};

bool Step(void* context) {
  Drive& r = *static_cast<Drive*>(context);
  if (FramesRun() == r.lastFrames) {
    r.clock->Advance(0.001);
    return std::chrono::steady_clock::now() < r.deadline;
  }
  r.lastFrames = u32(FramesRun());
  ++r.frames;
  r.TakeShot();
  if (!g_InputMgr) return true;
  if (r.frames == 1) g_InputMgr->Activate();
  if (r.pressed != SDL_SCANCODE_UNKNOWN) {
    PushKey(r.pressed, false);
    r.pressed = SDL_SCANCODE_UNKNOWN;
  }
  if (r.wait > 0) {
    --r.wait;
  } else if (!r.queue.empty()) {
    r.pressed = r.queue.front().key;
    r.wait = r.queue.front().gap;
    r.queue.pop_front();
    PushKey(r.pressed, true);
  } else if (!r.plan(r)) {
    return false;
  }
  return r.frames < r.limit && std::chrono::steady_clock::now() < r.deadline;
}

int RunChild(const fs::path& home, std::function<bool(Drive&)> plan, u32 limit, SteppedClock* clock) {
  setenv("CAPERWICK_HOME", home.c_str(), 1);
  setenv("CAPERWICK_DATA", DataDir().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  SetClock(clock);
  Drive r;
  r.clock = clock;
  r.limit = limit;
  r.plan = std::move(plan);
  r.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(280);
  if (const char* folder = std::getenv("CAPERWICK_TEST_FRAMES")) {
    r.framesFolder = folder;
    std::error_code ec;
    fs::create_directories(r.framesFolder, ec);
  }
  char name[] = "caperwick", w[] = "-width", wv[] = "640", h[] = "-height", hv[] = "360", win[] = "-windowed";
  char* argv[] = {name, w, wv, h, hv, win, nullptr};
  GameMain(6, argv, Step, &r);
  std::fprintf(stderr, "frames: %u\n", r.frames);
  return 0;
}

std::string Tail(const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); }

// Runs the plan in a child program and answers its log.
std::string RunProgram(std::function<bool(Drive&)> plan, u32 limit, SteppedClock* clock) {
  ScopedTempHome home;
  // A run that keeps its pictures keeps its log beside them.
  const char* folder = std::getenv("CAPERWICK_TEST_FRAMES");
  const fs::path log = folder ? fs::path(folder) / "log.txt" : home.Path() / "stderr.txt";
  if (folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    _exit(RunChild(home.Path() / "profile", std::move(plan), limit, clock));
  }
  EXPECT_GT(pid, 0);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program died\n" << Tail(text);
  return text;
}

// The levels of the chapter as the lobby's doors lead through them: door 0 opens the first act
// (levels 0, 1, 2 in a row), door 3 the second, door 6 the third, and the boss door (9) the boss hall,
// which runs on into levels 9 and 10 and then the chapter's end.
const i32 kLobbyDoors[] = {0, 3, 6, 9};
constexpr i32 kBossHall = -5;
// The lobby's floors (the rows the body stands in on the lower floor and the row of blocks of the
// upper one) and the cells stood in on the way up each stair of ledges at the walls, left and right:
// three ledges, then the end of the upper floor.
constexpr i32 kLobbyLowerFloorRow = 17, kLobbyUpperFloorRow = 10;
const i32 kLobbyStair[2][4][2] = {{{4, 15}, {2, 13}, {5, 11}, {6, 9}}, {{34, 15}, {36, 13}, {33, 11}, {32, 9}}};
constexpr f64 kLevelGameSeconds = 180;  // a level not finished in this much game time fails the run

}  // namespace

TEST(ChapterPlay, TheFirstChapterIsPlayedByKeyboardFromTheMainMenuToItsChapterScoreScreen) {
  struct Seen {
    SteppedClock* clock = nullptr;
    Autopilot pilot;
    std::string where;       // the room or level last seen playing
    i32 level = -99;         // the level being played, -99 while none
    f64 levelStart = 0;      // game time it began
    f64 lobbyStart = 0;      // game time the room (the lobby, a hub room) was entered
    bool levelDone = false;  // its exit was reached
    u32 levelFrames = 0;     // frames of play in it
    u32 lobbyFrames = 0;     // frames at the lobby door with the interact key pressed
    bool card = false, notice = false, finalScore = false, tallied = false, stuck = false, thirdActLobby = false;
    u32 stairStep = 0;       // the ledges of the lobby's stair climbed so far
    i32 scoreShown = -99;  // the level whose score screen was last seen
    u32 scoreFrames = 0;   // frames it has been shown
    u32 cardFrames = 0;    // frames the title card has been shown
    std::vector<i32> finished;
  };
  static SteppedClock clock;
  auto seen = std::make_shared<Seen>();
  seen->clock = &clock;
  const std::string log = RunProgram(
      [seen](Drive& r) {
        // The front end: the title, the main menu's Local Game, the story and its regular
        // difficulty, the player set-up's ready.
        if (!Game()) {
          if (auto* title = Find<TitleMenuNode>()) {
            if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({SDL_SCANCODE_RETURN}, 60);
          } else if (auto* menu = Ready<PrimaryMenuNode>()) {
            if (menu->GetState() == PrimaryMenuNode::kStateList) r.Keys({SDL_SCANCODE_RETURN}, 40);
          } else if (auto* players = Ready<PlayerMenuNode>()) {
            if (players->GetState() == PlayerMenuNode::kStateChoosing) {
              Note("player set-up");
              r.Keys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN}, 15);
            }
          } else if (Ready<CampaignArenaMenuNode>() || Ready<DifficultyMenuNode>()) {
            r.Keys({SDL_SCANCODE_RETURN}, 120);
          }
          return true;
        }
        LocalGameNode* game = Game();
        MapNode* map = game->GetMap();
        LivePlayerNode* player = game->GetPlayerNode(0);
        const f64 now = seen->clock->Now();

        // The chapter's title card, once.
        if (Find<CampaignMenuNode>()) {
          if (!seen->card) Note("chapter title card");
          seen->card = true;
          if (++seen->cardFrames == 8) r.Shot("title-card");
        }
        // The end of the chapter: the tally of the chapter score screen.
        if (auto* score = Find<SequenceScoreMenuNode>()) {
          r.LetGoAll();
          if (!seen->finalScore && score->GetScreenState() >= 1) {
            seen->finalScore = true;
            std::string rows;
            for (u32 i = 0; i < score->GetRowCount(); ++i)
              rows += " " + Narrow(score->GetRow(i).name) + "=" + std::to_string(score->GetRow(i).points);
            Note("chapter score (rows " + std::to_string(score->GetRowCount()) + ", points" + rows + ")");
          }
          static u32 shotStates = 0, stateFrames = 0;
          static u32 lastState = 99;
          if (score->GetScreenState() != lastState) stateFrames = 0;
          lastState = score->GetScreenState();
          if (++stateFrames == 40 && r.shotName.empty() && !(shotStates & (1u << lastState))) {
            shotStates |= 1u << lastState;
            r.Shot("chapter-score-" + std::to_string(lastState));
          }
          // The star drops late in the tally's last state.
          if (lastState == 5 && stateFrames == 330 && r.shotName.empty()) r.Shot("chapter-score-5-star");
          if (score->IsTallyDone() && !seen->tallied) {
            seen->tallied = true;
            Note("chapter score tallied");
          }
          // The chapter's closing cinematic and movie: a press skips them once they may be skipped.
          if (seen->tallied && r.frames % 120 == 0) r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        // A level's score screen: noted once, then accepted.
        if (auto* score = Find<LevelScoreMenuNode>()) {
          r.LetGoAll();
          ++seen->scoreFrames;
          if (seen->scoreShown != seen->level) {
            seen->scoreShown = seen->level;
            seen->scoreFrames = 0;
          }
          if (seen->scoreFrames == 140) {
            // A story sheet counts the level's gems in its steps and stamps the time bonus when the
            // level was played under par; the rows' times and gems are the arena's and challenge's.
            const LevelScoreMenuNode::Row& row = score->GetRow(0);
            char text[160];
            std::snprintf(text, sizeof text, "score screen of level %d (sequence %u, rows %u, gems %u, under par %d, grade %u, finished %u)",
                          int(seen->level), u32(score->GetSequence()), score->GetRowCount(), score->GetStepCount(),
                          int(score->IsUnderParTime()), score->GetGrade(), u32(row.finished));
            Note(text);
            // The sheet counts at least the three gems that opened the exit.
            if (score->GetStepCount() < 3) Note("a story sheet short of its gems");
            r.Shot("score-level-" + std::to_string(seen->level));
            return true;
          }
          if (seen->scoreFrames > 150 && score->GetInputDelay() == 0) r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        if (!map || !map->IsLoaded() || !player || game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen() ||
            game->IsGameplayBlocked()) {
          // The notice the first game shows over the level: read, and dismissed with accept.
          auto* pause = Find<LocalPauseMenuNode>();
          if (pause && pause->GetState() == LocalPauseMenuNode::kStateNoticeIn) {
            if (!seen->notice) {
              seen->notice = true;
              Note("first-game notice");
              r.Shot("notice");
            }
            r.LetGoAll();
            r.Keys({SDL_SCANCODE_RETURN}, 90);
            return true;
          }
          if (r.frames % 1200 == 0)
            std::fprintf(stderr, "  frame %u: waiting, level state %u paused %d blocked %d curtain open %d map %d\n", r.frames,
                         u32(game->GetLevelState()), int(game->IsPaused()), int(game->IsGameplayBlocked()),
                         int(CurtainMgrNode::IsOpen()), map && map->IsLoaded() ? map->GetLevelId() : -99);

          // Between levels: a level whose end has begun has been finished.
          if (seen->level != -99 && !seen->levelDone && game->GetLevelState() != kLevelPlaying) {
            seen->levelDone = true;
            char text[96];
            std::snprintf(text, sizeof text, "level %d finished in %.1f s of game time", int(seen->level),
                          now - seen->levelStart);
            Note(text);
            seen->finished.push_back(seen->level);
          }
          r.LetGoAll();
          return true;
        }
        const bool hub = game->IsHubPlaylist();
        const i32 level = map->GetLevelId();
        char where[48];
        std::snprintf(where, sizeof where, "%s %d", hub ? "hub" : "chapter", int(level));
        if (seen->where != where) {
          seen->where = where;
          seen->pilot.Restart();
          r.LetGoAll();
          Note(where);
          if (!hub && (level >= 0 || level == kBossHall)) {
            seen->level = level;
            seen->levelStart = now;
            seen->levelDone = false;
            seen->levelFrames = 0;
            const char16_t* name = level >= 0 ? game->GetPlaylistLevelName(level) : u"Boss Hall";
            Note("playing level " + std::to_string(level) + " (" + Narrow(name) + ")");
          } else {
            seen->level = -99;
            seen->lobbyStart = now;
          }
        }
        if (hub && seen->tallied) {
          Note("back in the hub after the chapter");
          return false;
        }
        if (hub) {
          // The count-in and the movie: a press skips them. Then the hub's rooms door by door.
          if (level == 6 || level == 11) {
            r.Keys({SDL_SCANCODE_RETURN}, 90);
            return true;
          }
          const f32 hubDoor[] = {13.5f, 12.5f, -1, -1, -1, -1, -1, 38.5f, 27.5f, 2.5f, 8.5f};
          if (level >= 0 && level < 11 && hubDoor[level] >= 0 && r.SteerTo(player, hubDoor[level]))
            r.Keys({SDL_SCANCODE_LCTRL}, 90);
          return true;
        }
        if (level == GameNode::kLobbyLevel) {
          // The next door in the lobby's order; stand in it and press interact.
          if (r.frames % 240 == 0) {
            f32 x = 0, y = 0;
            player->GetPosition(&x, &y);
            std::fprintf(stderr, "  lobby at %.2f %.2f aiming at %s (plans %u)\n", double(x), double(y),
                         seen->pilot.Aim().c_str(), seen->pilot.Plans());
          }
          if (now - seen->lobbyStart > kLevelGameSeconds) {
            Note("stuck in the lobby aiming at " + seen->pilot.Aim());
            return false;
          }
          // The first door of the order whose level (the boss hall for the boss door) is not done.
          u32 door = 9;
          for (i32 d : kLobbyDoors) {
            const i32 first = d == 9 ? kBossHall : d;
            if (std::find(seen->finished.begin(), seen->finished.end(), first) == seen->finished.end()) {
              door = u32(d);
              break;
            }
          }
          const u32 cell = map->GetDoorCell(door), width = map->GetWidth();
          i32 doorColumn = i32(cell % width), doorRow = i32(cell / width);
          if (door == 6 && !seen->thirdActLobby) {
            seen->thirdActLobby = true;
            Note("lobby after the second act");
          }
          // A door of the upper floor from the lower one: up the nearer stair of ledges at the walls
          // one ledge at a time (each a short search of its own), then along the upper floor.
          f32 x = 0, y = 0;
          player->GetPosition(&x, &y);
          const i32 row = i32(y - 0.3f);
          if (row >= kLobbyLowerFloorRow) seen->stairStep = 0;  // on the lower floor: from the first ledge
          if (doorRow < kLobbyUpperFloorRow && row > kLobbyUpperFloorRow && seen->stairStep < 4) {
            const u32 side = doorColumn < i32(width) / 2 ? 0 : 1;
            bool arrived = false;
            const i32* stand = kLobbyStair[side][seen->stairStep];
            r.Apply(seen->pilot.WalkTo(game, player, stand[0], stand[1], &arrived));
            if (arrived) {
              ++seen->stairStep;
              seen->pilot.Restart();
            }
            return true;
          }
          bool arrived = false;
          r.Apply(seen->pilot.WalkTo(game, player, doorColumn, doorRow, &arrived));
          if (arrived && ++seen->lobbyFrames % 120 == 1) {
            Note("at lobby door " + std::to_string(door));
            r.Keys({SDL_SCANCODE_LCTRL}, 30);
          }
          if (!arrived) seen->lobbyFrames = 0;
          return true;
        }
        // A level of the chapter (or the boss hall): the autopilot plays it to its exit.
        if (++seen->levelFrames == 150) r.Shot("level-" + std::to_string(level));
        r.Apply(seen->pilot.PlayToExit(game, player));
        if (r.frames % 240 == 0) {
          f32 x = 0, y = 0;
          player->GetPosition(&x, &y);
          std::fprintf(stderr, "  level %d at %.2f %.2f aiming at %s (plans %u)\n", int(level), double(x), double(y),
                       seen->pilot.Aim().c_str(), seen->pilot.Plans());
        }
        if (now - seen->levelStart > kLevelGameSeconds) {
          Note("stuck in level " + std::to_string(level) + " aiming at " + seen->pilot.Aim());
          seen->stuck = true;
          return false;
        }
        return true;
      },
      90000, &clock);
  for (const char* step : {"reached: player set-up", "reached: chapter title card", "reached: chapter -3",
                           "reached: lobby after the second act", "reached: at lobby door 6", "reached: at lobby door 9",
                           "reached: level -5 finished", "reached: chapter score (rows 1,", "reached: chapter score tallied",
                           "reached: back in the hub after the chapter"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << Tail(log);
  // The levels of the three acts, each played to its exit and shown on its score screen; then the
  // boss hall's two levels, which end in the chapter score screen.
  for (int level : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    for (const std::string& step : {"reached: level " + std::to_string(level) + " finished",
                                    "reached: score screen of level " + std::to_string(level) + " "})
      EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << Tail(log);
  }
  for (int level : {9, 10})
    EXPECT_NE(log.find("reached: level " + std::to_string(level) + " finished"), std::string::npos) << level << "\n" << Tail(log);
  EXPECT_EQ(log.find("reached: stuck"), std::string::npos) << Tail(log);
  EXPECT_EQ(log.find("a story sheet short of its gems"), std::string::npos) << Tail(log);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << Tail(log);
}
