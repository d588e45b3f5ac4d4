// The first chapter of the story played by the keyboard on the real program, on a stepped clock in
// a small window: the main menu, Local Game, the story, the player set-up, the hub's rooms to the
// chapter, its title card, its lobby, and the levels behind the lobby's doors in their order, each
// played to its exit by the autopilot, which presses the keys a person would press, and each level's
// score screen. After the second act the autopilot climbs the lobby's stair of ledges to the upper
// floor one ledge at a time for the third act's door and then the boss door; in the boss hall, which
// has no exit, the autopilot fights the blob boss (it keeps away from it through the hall's fire)
// until it is beaten, and the hall leads into the chapter's last two levels and the chapter score
// screen, whose tally ends the run. Keys
// reach the program as the window's own key events. The child program writes what it reached and
// how long each level took (in seconds of game time) to its log; the test reads the log. With
// CAPERWICK_TEST_FRAMES set to a folder the run also writes a picture of the title card, the first
// game's notice, each level as it is played, each score screen and each state of the chapter score
// screen there, and the run's log.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/SequenceScoreMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "ProgramDriver.h"

namespace {

LocalGameNode* Game() {
  auto* session = FindNode<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

void Note(const std::string& what) { ProgramDriver::Note(what); }

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? char(*text) : '?';
  return out;
}

// The autopilot's keys for the next frame: arrows, space to jump, W to grab, control to interact.
void Apply(ProgramDriver& r, const PilotKeys& k) {
  r.Hold(SDL_SCANCODE_LEFT, k.left);
  r.Hold(SDL_SCANCODE_RIGHT, k.right);
  r.Hold(SDL_SCANCODE_SPACE, k.jump);
  r.Hold(SDL_SCANCODE_W, k.grab);
  r.Hold(SDL_SCANCODE_LCTRL, k.interact);
}

// Holds the arrow towards column x and lets go once the player is within the tolerance.
bool SteerTo(ProgramDriver& r, LivePlayerNode* player, f32 target, f32 tolerance = 0.25f) {
  if (!player) return false;
  f32 x = 0, y = 0;
  player->GetPosition(&x, &y);
  const bool left = x > target + tolerance, right = x < target - tolerance;
  r.Hold(SDL_SCANCODE_LEFT, left);
  r.Hold(SDL_SCANCODE_RIGHT, right);
  return !left && !right;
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
  auto seen = std::make_shared<Seen>();
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        // The front end: the title, the main menu's Local Game, the story and its regular
        // difficulty, the player set-up's ready.
        if (!Game()) {
          if (auto* title = FindNode<TitleMenuNode>()) {
            if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({SDL_SCANCODE_RETURN}, 60);
          } else if (auto* menu = ReadyMenu<PrimaryMenuNode>()) {
            if (menu->GetState() == PrimaryMenuNode::kStateList) r.Keys({SDL_SCANCODE_RETURN}, 40);
          } else if (auto* players = ReadyMenu<PlayerMenuNode>()) {
            if (players->GetState() == PlayerMenuNode::kStateChoosing) {
              Note("player set-up");
              r.Keys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN}, 15);
            }
          } else if (ReadyMenu<CampaignArenaMenuNode>() || ReadyMenu<DifficultyMenuNode>()) {
            r.Keys({SDL_SCANCODE_RETURN}, 120);
          }
          return true;
        }
        LocalGameNode* game = Game();
        MapNode* map = game->GetMap();
        LivePlayerNode* player = game->GetPlayerNode(0);
        const f64 now = ProgramDriver::GameTime();

        // The chapter's title card, once.
        if (FindNode<CampaignMenuNode>()) {
          if (!seen->card) Note("chapter title card");
          seen->card = true;
          if (++seen->cardFrames == 8) r.Shot("title-card");
        }
        // The end of the chapter: the tally of the chapter score screen.
        if (auto* score = FindNode<SequenceScoreMenuNode>()) {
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
          if (++stateFrames == 40 && !r.ShotPending() && !(shotStates & (1u << lastState))) {
            shotStates |= 1u << lastState;
            r.Shot("chapter-score-" + std::to_string(lastState));
          }
          // The star drops late in the tally's last state.
          if (lastState == 5 && stateFrames == 330 && !r.ShotPending()) r.Shot("chapter-score-5-star");
          if (score->IsTallyDone() && !seen->tallied) {
            seen->tallied = true;
            Note("chapter score tallied");
          }
          // The chapter's closing cinematic and movie: a press skips them once they may be skipped.
          if (seen->tallied && r.Frames() % 120 == 0) r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        // A level's score screen: noted once, then accepted.
        if (auto* score = FindNode<LevelScoreMenuNode>()) {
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
          auto* pause = FindNode<LocalPauseMenuNode>();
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
          if (r.Frames() % 1200 == 0)
            std::fprintf(stderr, "  frame %u: waiting, level state %u paused %d blocked %d curtain open %d map %d\n", r.Frames(),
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
          if (level >= 0 && level < 11 && hubDoor[level] >= 0 && SteerTo(r, player, hubDoor[level]))
            r.Keys({SDL_SCANCODE_LCTRL}, 90);
          return true;
        }
        if (level == GameNode::kLobbyLevel) {
          // The next door in the lobby's order; stand in it and press interact.
          if (r.Frames() % 240 == 0) {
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
            Apply(r, seen->pilot.WalkTo(game, player, stand[0], stand[1], &arrived));
            if (arrived) {
              ++seen->stairStep;
              seen->pilot.Restart();
            }
            return true;
          }
          bool arrived = false;
          Apply(r, seen->pilot.WalkTo(game, player, doorColumn, doorRow, &arrived));
          if (arrived && ++seen->lobbyFrames % 120 == 1) {
            Note("at lobby door " + std::to_string(door));
            r.Keys({SDL_SCANCODE_LCTRL}, 30);
          }
          if (!arrived) seen->lobbyFrames = 0;
          return true;
        }
        // A level of the chapter: the autopilot plays it to its exit. The boss hall: it fights the boss.
        ++seen->levelFrames;
        if (seen->levelFrames == 150) r.Shot("level-" + std::to_string(level));
        if (level == kBossHall && seen->levelFrames % 600 == 0) r.Shot("boss-fight-" + std::to_string(seen->levelFrames / 60));
        Apply(r, level == kBossHall ? seen->pilot.FightBoss(game, player) : seen->pilot.PlayToExit(game, player));
        if (r.Frames() % 240 == 0) {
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
      {.frameLimit = 90000, .args = {"-width", "640", "-height", "360", "-windowed"}});
  for (const char* step : {"reached: player set-up", "reached: chapter title card", "reached: chapter -3",
                           "reached: lobby after the second act", "reached: at lobby door 6", "reached: at lobby door 9",
                           "reached: level -5 finished", "reached: chapter score (rows 1,", "reached: chapter score tallied",
                           "reached: back in the hub after the chapter"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 6000);
  // The levels of the three acts, each played to its exit and shown on its score screen; then the
  // boss hall's two levels, which end in the chapter score screen.
  for (int level : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    for (const std::string& step : {"reached: level " + std::to_string(level) + " finished",
                                    "reached: score screen of level " + std::to_string(level) + " "})
      EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 6000);
  }
  for (int level : {9, 10})
    EXPECT_NE(log.find("reached: level " + std::to_string(level) + " finished"), std::string::npos) << level << "\n" << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: stuck"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("a story sheet short of its gems"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << LogTail(log, 6000);
}
