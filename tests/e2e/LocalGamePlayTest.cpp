// The real program played on one machine with the keyboard on a stepped clock: from the main menu
// through the choices and the player set-up into a game, a level played to its end with scripted
// keys, its score screen, and on; the pause menu's choices in a running level. A run may also plug in
// virtual game pads (SDL's) before the program starts, so that more players join at the set-up. Each
// run is a child process that writes what it reached to its log; the test reads the log.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/GameMain.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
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
// until let go, the same for the buttons of the virtual pads, and the plan that decides each frame
// what to do next.
struct Drive {
  SteppedClock* clock = nullptr;
  u32 frames = 0, lastFrames = 0, limit = 0;
  std::deque<std::pair<u32, u32>> queue;  // key, frames to wait after it
  u32 pressed = 0, wait = 0;
  u32 heldLeft = 0, heldRight = 0;
  std::vector<SDL_Joystick*> pads;  // pad i takes controller slot i
  std::deque<std::pair<std::pair<u32, i32>, u32>> padQueue;  // (pad, button), frames to wait after it
  std::pair<u32, i32> padPressed{0, -1};
  u32 padWait = 0;
  std::function<bool(Drive&)> plan;  // false ends the run
  std::chrono::steady_clock::time_point deadline;
  fs::path framesFolder;  // pictures are kept when set
  std::string shotName;

  void Keys(std::initializer_list<u32> keys, u32 gap = 20) {
    for (u32 key : keys) queue.emplace_back(key, gap);
  }
  void PadButtons(u32 pad, std::initializer_list<i32> buttons, u32 gap = 20) {
    for (i32 button : buttons) padQueue.push_back({{pad, button}, gap});
  }
  bool Busy() const {
    return !queue.empty() || pressed != 0 || wait != 0 || !padQueue.empty() || padPressed.second >= 0 || padWait != 0;
  }
  void PadButton(u32 pad, i32 button, bool down) {
    if (pad < pads.size() && pads[pad]) SDL_JoystickSetVirtualButton(pads[pad], button, down ? 1 : 0);
  }
  // Where the player of a controller slot stands (tiles); false when the slot has no player.
  static bool PlayerX(u32 slot, f32* x) {
    LocalGameNode* game = Game();
    LivePlayerNode* player = game ? game->GetPlayerNode(slot) : nullptr;
    if (!player) return false;
    f32 y = 0;
    player->GetPosition(x, &y);
    return true;
  }
  // Holds the arrow towards x (tiles) and lets go once the keyboard's player is within the tolerance.
  bool SteerTo(f32 target, f32 tolerance = 0.25f) {
    f32 x = 0;
    if (!PlayerX(g_InputMgr->GetKeyboardSlot(), &x)) return false;
    const bool left = x > target + tolerance, right = x < target - tolerance;
    Hold(kLeft, left, &heldLeft);
    Hold(kRight, right, &heldRight);
    return !left && !right;
  }
  // The same with a pad's d-pad for the pad's player.
  bool SteerPadTo(u32 pad, f32 target, f32 tolerance = 0.25f) {
    f32 x = 0;
    if (!PlayerX(pad, &x)) return false;
    const bool left = x > target + tolerance, right = x < target - tolerance;
    PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, left);
    PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, right);
    return !left && !right;
  }
  void Hold(u32 key, bool on, u32* held) {
    if (on && !*held) g_InputMgr->KeyDown(key);
    if (!on && *held) g_InputMgr->KeyUp(key);
    *held = on ? key : 0;
  }
  // A picture of the next frame, when the run keeps pictures.
  void Shot(const std::string& name) {
    if (framesFolder.empty() || !MainRenderer) return;
    MainRenderer->SetFrameCapture(true);
    shotName = name;
  }
  void TakeShot() {
    if (shotName.empty() || !MainRenderer) return;
    if (const Image* frame = MainRenderer->GetCapturedFrame())
      if (!WritePng(framesFolder / (shotName + ".png"), *frame)) std::fprintf(stderr, "no picture of %s\n", shotName.c_str());
    MainRenderer->SetFrameCapture(false);
    shotName.clear();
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
  r.TakeShot();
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
  if (r.padPressed.second >= 0) {
    r.PadButton(r.padPressed.first, r.padPressed.second, false);
    r.padPressed.second = -1;
  }
  if (r.padWait > 0) {
    --r.padWait;
  } else if (!r.padQueue.empty()) {
    r.padPressed = r.padQueue.front().first;
    r.padWait = r.padQueue.front().second;
    r.padQueue.pop_front();
    r.PadButton(r.padPressed.first, r.padPressed.second, true);
  }
  if (r.wait > 0) {
    --r.wait;
  } else if (!r.queue.empty()) {
    r.pressed = r.queue.front().first;
    r.wait = r.queue.front().second;
    r.queue.pop_front();
    g_InputMgr->KeyDown(r.pressed);
  } else if (r.padPressed.second < 0 && r.padWait == 0 && r.padQueue.empty() && !r.plan(r)) {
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

int RunChild(const fs::path& home, std::function<bool(Drive&)> plan, u32 limit, u32 pads) {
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
  if (const char* folder = std::getenv("CAPERWICK_TEST_FRAMES")) {
    r.framesFolder = folder;
    std::error_code ec;
    fs::create_directories(r.framesFolder, ec);
  }
  // The pads are plugged in before the program starts, so that its input manager finds them and
  // gives them the first controller slots; the keyboard takes the slot after them. The run holds the
  // controller subsystem and opens each pad too (setting a virtual pad's buttons needs it open).
  if (pads > 0 && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "no game controllers: %s\n", SDL_GetError());
    return 1;
  }
  for (u32 i = 0; i < pads; ++i) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!pad) {
      std::fprintf(stderr, "no virtual pad: %s\n", SDL_GetError());
      return 1;
    }
    r.pads.push_back(pad);
  }
  char name[] = "caperwick";
  char* argv[] = {name, nullptr};
  GameMain(1, argv, Step, &r);
  std::fprintf(stderr, "frames: %u\n", r.frames);
  return 0;
}

// Runs the plan in a child program (with that many virtual pads plugged in) and answers its log.
std::string RunProgram(std::function<bool(Drive&)> plan, u32 limit, u32 pads = 0) {
  ScopedTempHome home;
  const fs::path log = home.Path() / "stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    _exit(RunChild(home.Path() / "profile", std::move(plan), limit, pads));
  }
  EXPECT_GT(pid, 0);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A run that keeps its pictures keeps its log beside them.
  if (const char* folder = std::getenv("CAPERWICK_TEST_FRAMES")) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (ch == '/') ch = '-';
    std::ofstream(fs::path(folder) / (name + ".log")) << text;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program died\n"
                                                             << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
  return text;
}

std::string Tail(const std::string& text) { return text.substr(text.size() > 4000 ? text.size() - 4000 : 0); }

}  // namespace

// Local Game, the arena, versus, the first mode and one player: the arena lobby and the walk to the
// first level's door; in the level the pause menu opens and resumes, then resets the level, whose
// clock starts again; the match's levels played until their time is up, the first score screen (a
// row for the player and one for the computer player that filled the free slot), back to the lobby,
// and the pause menu's exit question ends the game through the thank-you screen to the main menu.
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
              // Story or arena: the arena (down from the story); versus, where the style menu opens
              // after the arena; the first mode.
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

// Local Game, the arena and the first mode with the keyboard's player alone (one player is a co-op
// team, and a computer player joins the other team); in the first arena level a pad's player
// presses start: the co-op or versus choice and the player set-up open over the game for the
// newcomer, who sets up and is ready; the pause menu comes back, resumes, and the level goes on
// with both players at the controllers on one team and a computer player for each of them.
TEST(LocalGamePlay, APadsPlayerJoinsARunningArenaLevel) {
  struct Seen {
    u32 phase = 0;
    f32 clockAtJoin = 0;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = RunProgram(
      [seen](Drive& r) {
        if (ThroughMenus(r, [](Drive& r) {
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
        auto* pause = Find<LocalPauseMenuNode>();
        if (!game || !pause) return true;
        MapNode* map = game->GetMap();
        const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
        const bool playing = game->GetLevelState() == kLevelPlaying && CurtainMgrNode::IsOpen();
        if (level == GameNode::kLobbyLevel) {
          if (playing && r.SteerTo(8.5f)) r.Keys({kControl}, 60);
          return true;
        }
        if (level < 0) return true;
        r.Hold(kLeft, false, &r.heldLeft);
        r.Hold(kRight, false, &r.heldRight);
        // The level's clock is held far from its end while the newcomer sets up.
        if (game->GetTimeRemaining() < 30 && game->GetLevelClock() > 1) game->SetLevelClock(2);
        switch (seen->phase) {
          case 0:  // the level runs with the keyboard's player: the pad presses start
            if (playing && game->GetLevelClock() > 1.0f && pause->GetState() == LocalPauseMenuNode::kStateHidden) {
              if (game->GetPlayerNode(0)) {
                Note("the pad had a player already");
                return false;
              }
              Note("arena level");
              r.PadButtons(0, {SDL_CONTROLLER_BUTTON_START}, 60);
              seen->phase = 1;
            }
            return true;
          case 1:  // the style: the pad accepts the one shown
            if (auto* style = Ready<CoopVersusMenuNode>()) {
              if (style->GetState() != CoopVersusMenuNode::kStateChoosing) return true;
              Note("co-op or versus for the newcomer");
              r.PadButtons(0, {SDL_CONTROLLER_BUTTON_A}, 60);
              seen->phase = 2;
            } else if (pause->GetState() != LocalPauseMenuNode::kStateDropIn && !Find<CoopVersusMenuNode>()) {
              Note("no drop-in");
              return false;
            }
            return true;
          case 2:  // the player set-up: the newcomer moves row by row to ready
            if (auto* setUp = Ready<PlayerMenuNode>()) {
              const i32 panel = setUp->FindPanel(0);
              if (panel < 0) {
                Note("the newcomer has no panel");
                return false;
              }
              if (!setUp->GetPanel(u32(panel)).ready) {
                Note("player set-up over the game");
                r.PadButtons(0, {SDL_CONTROLLER_BUTTON_A}, 15);
              }
            } else if (pause->GetState() == LocalPauseMenuNode::kStateMenu && pause->GetInputDelay() == 0) {
              Note("pause menu again");
              r.Keys({kEnter}, 60);  // Resume Game
              seen->phase = 3;
            }
            return true;
          case 3: {  // both at the controllers play on
            if (pause->GetState() != LocalPauseMenuNode::kStateHidden || game->IsPaused()) return true;
            u32 cursor = 0, humans = 0, botsInPlay = 0, onTeam[2] = {0, 0};
            GameObjNode* object = nullptr;
            while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
              auto* player = dynamic_cast<LivePlayerNode*>(object);
              if (!player) continue;
              if (player->IsBot()) {
                // A computer player the game took out of the level counts as done with it.
                botsInPlay += player->IsOutOfPlay() || player->GetFinishedLevel() == level ? 0 : 1;
              } else if (!player->IsOutOfPlay()) {
                ++humans;
                ++onTeam[player->GetTeam() & 1];
              }
            }
            if (humans < 2 || botsInPlay < 2) return true;
            std::fprintf(stderr,
                         "reached: level %d goes on with %u players at the controllers (teams %u:%u) and %u computer "
                         "players\n",
                         int(level), humans, onTeam[0], onTeam[1], botsInPlay);
            return false;
          }
          default: return false;
        }
      },
      12000, 1);
  for (const char* step : {"reached: arena level", "reached: co-op or versus for the newcomer",
                           "reached: player set-up over the game", "reached: pause menu again",
                           "reached: level 0 goes on with 2 players at the controllers (teams 2:0) and 2 computer "
                           "players"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << Tail(log);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << Tail(log);
}

namespace {

// Four players in an arena match: pads plugged in beside the keyboard join at the set-up, and co-op
// adds a computer player for each player at the controllers (versus none).
struct FourPlayerCase {
  const char* name;
  u32 pads;    // the pads take controller slots 0.., the keyboard the slot after them
  u32 choice;  // the key that picks the style: up for co-op, down for versus
  u32 humans;  // players at the controllers
};

void PrintTo(const FourPlayerCase& c, std::ostream* out) { *out << c.name; }

class LocalGamePlayFourPlayers : public ::testing::TestWithParam<FourPlayerCase> {};

}  // namespace

// Local Game, the arena, the case's style and the first mode, with the pads' players joined at the
// set-up beside the keyboard's. Every player walks through the lobby's first door; the match's three
// levels are each played until their time is up with all four players in them, and each score screen
// has a row for every player; the third level's results end the match and lead back to the lobby.
TEST_P(LocalGamePlayFourPlayers, PlayAnArenaMatchThroughItsThreeLevelsToItsResult) {
  const FourPlayerCase c = GetParam();
  struct Seen {
    i32 level = -99;  // the arena level being played
    u32 levels = 0;   // arena levels entered
    bool counted = false;
    i32 scored = -99;  // the level whose score screen was noted
    u32 scoreShots = 0;
    u32 winsFrames = 0;  // frames of the wins tally
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = RunProgram(
      [seen, c](Drive& r) {
        if (!Game()) {
          auto* menu = Ready<PlayerMenuNode>();
          if (menu && menu->GetState() == PlayerMenuNode::kStateChoosing) {
            // The pads' players first, then the keyboard's: a press joins a controller without a
            // panel or moves its panel one row on, the last row's press marks it ready. The last to
            // be ready starts the countdown.
            for (u32 slot = 0; slot <= c.pads; ++slot) {
              const u32 controller = slot < c.pads ? slot : g_InputMgr->GetKeyboardSlot();
              const i32 panel = menu->FindPanel(controller);
              if (panel >= 0 && menu->GetPanel(u32(panel)).ready) continue;
              if (slot < c.pads)
                r.PadButtons(slot, {SDL_CONTROLLER_BUTTON_A}, 15);
              else
                r.Keys({kEnter}, 15);
              return true;
            }
            return true;
          }
        }
        if (ThroughMenus(r, [c](Drive& r) {
              // Story or arena: the arena; the style; the first mode.
              if (Ready<CampaignArenaMenuNode>())
                r.Keys({kUp, kDown, kEnter}, 30);
              else if (Ready<CoopVersusMenuNode>())
                r.Keys({c.choice, kEnter}, 30);
              else if (Ready<ModeMenuNode>())
                r.Keys({kEnter}, 30);
              else
                return false;
              r.wait = 120;
              return true;
            }))
          return true;
        LocalGameNode* game = Game();
        if (!game) return true;
        MapNode* map = game->GetMap();
        const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
        if (auto* score = Find<LevelScoreMenuNode>()) {
          if (seen->scored != seen->level) {
            seen->scored = seen->level;
            std::fprintf(stderr, "reached: score screen of level %d (sequence %u, rows %u, then state %u)\n",
                         int(seen->level), u32(score->GetSequence()), score->GetRowCount(),
                         u32(game->GetLevelState()));
            seen->scoreShots = 0;
            seen->winsFrames = 0;
          }
          // The screen runs by itself: pictures of its rows once tallied and of the teams' wins.
          const u32 state = score->GetScreenState();
          seen->winsFrames += state == 11 ? 1 : 0;
          if ((state == 8 && seen->scoreShots == 0) || (seen->winsFrames == 40 && seen->scoreShots < 2)) {
            seen->scoreShots = state == 8 ? 1 : 2;
            char name[48];
            std::snprintf(name, sizeof name, "%s-score-%d-%s", c.name, int(seen->level), state == 8 ? "rows" : "wins");
            r.Shot(name);
          }
          return true;
        }
        if (game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen()) return true;
        if (level == GameNode::kLobbyLevel) {
          if (seen->levels > 0) {
            Note("back in the lobby after the match");
            return false;
          }
          // Every player through the first door of the lower floor: column 8.
          bool there = r.SteerTo(8.5f);
          for (u32 pad = 0; pad < c.pads; ++pad) there = r.SteerPadTo(pad, 8.5f) && there;
          if (there) {
            r.Keys({kControl}, 60);
            for (u32 pad = 0; pad < c.pads; ++pad) r.PadButtons(pad, {SDL_CONTROLLER_BUTTON_Y}, pad + 1 < c.pads ? 0 : 60);
          }
          return true;
        }
        if (level < 0) return true;
        r.Hold(kLeft, false, &r.heldLeft);
        r.Hold(kRight, false, &r.heldRight);
        for (u32 pad = 0; pad < c.pads; ++pad) {
          r.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
          r.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        }
        if (seen->level != level) {
          seen->level = level;
          seen->counted = false;
          ++seen->levels;
        }
        const f32 clock = game->GetLevelClock();
        if (!seen->counted && clock > 1.5f) {
          // Everyone in the level once it runs: the players of the registry, and those in play.
          seen->counted = true;
          u32 cursor = 0, players = 0, inPlay = 0, humans = 0, onTeam[2] = {0, 0};
          GameObjNode* object = nullptr;
          while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
            auto* player = dynamic_cast<LivePlayerNode*>(object);
            if (!player) continue;
            ++players;
            inPlay += player->IsOutOfPlay() ? 0 : 1;
            humans += player->IsBot() ? 0 : 1;
            ++onTeam[player->GetTeam()];
            f32 x = 0, y = 0;
            player->GetPosition(&x, &y);
            std::fprintf(stderr, "level %d: %s of slot %u at %.2f %.2f, team %u%s\n", int(level),
                         player->IsBot() ? "computer player" : "player", player->ControllerSlot(), double(x), double(y),
                         u32(player->GetTeam()), player->IsOutOfPlay() ? ", out of play" : "");
          }
          std::fprintf(stderr,
                       "reached: arena level %d with %u players (%u in play, %u at the controllers, teams %u:%u)\n",
                       int(level), players, inPlay, humans, onTeam[0], onTeam[1]);
          char name[48];
          std::snprintf(name, sizeof name, "%s-level-%d", c.name, int(level));
          r.Shot(name);
          return true;
        }
        // Each level's clock is moved on to its last seconds once it runs; the levels end by themselves
        // when their time is up.
        if (seen->counted && clock > 2 && game->GetTimeRemaining() > 5) game->SetLevelClock(game->GetLevelEndTime() - 4);
        return true;
      },
      30000, c.pads);
  for (i32 level = 0; level < 3; ++level) {
    char played[128], scored[128];
    std::snprintf(played, sizeof played,
                  "reached: arena level %d with 4 players (4 in play, %u at the controllers, teams 2:2)", int(level),
                  c.humans);
    // The first two levels' results lead on to the next level (state 8), the third's to the lobby (12).
    std::snprintf(scored, sizeof scored, "reached: score screen of level %d (sequence 2, rows 4, then state %u)",
                  int(level), level < 2 ? 8u : 12u);
    EXPECT_NE(log.find(played), std::string::npos) << played << "\n" << Tail(log);
    EXPECT_NE(log.find(scored), std::string::npos) << scored << "\n" << Tail(log);
  }
  EXPECT_NE(log.find("reached: back in the lobby after the match"), std::string::npos) << Tail(log);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << Tail(log);
}

INSTANTIATE_TEST_SUITE_P(Arena, LocalGamePlayFourPlayers,
                         ::testing::Values(FourPlayerCase{"CoopPadAndKeyboard", 1, kUp, 2},
                                           FourPlayerCase{"VersusThreePadsAndKeyboard", 3, kDown, 4}),
                         [](const ::testing::TestParamInfo<FourPlayerCase>& info) { return info.param.name; });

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
