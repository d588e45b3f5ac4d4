// The real program played on one machine with the keyboard in its stepped-frame mode: from the main menu
// through the choices and the player set-up into a game, a level played to its end with scripted
// keys, its score screen, and on; the pause menu's choices in a running level. A run may also plug in
// virtual game pads (SDL's) before the program starts, so that more players join at the set-up. Each
// run is a child process that writes what it reached to its log; the test reads the log.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LevelScoreMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "Pieces/Player/PlayerState.h"
#include "LocalPlayWalk.h"
#include "ProgramDriver.h"

using namespace localplay;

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
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        auto* pause = FindNode<LocalPauseMenuNode>();
        if (seen->phase == 9) {
          if (Game()) {
            if (FindNode<ThankYouMenuNode>()) r.Keys({kEnter}, 60);
            return true;
          }
          if (ReadyMenu<PrimaryMenuNode>()) {
            Note("main menu again");
            return false;
          }
          if (FindNode<ThankYouMenuNode>()) r.Keys({kEnter}, 60);
          return true;
        }
        // The arena, the style the menu starts on, the first mode.
        if (ThroughMenusToArena(r, SDL_SCANCODE_UNKNOWN)) return true;
        LocalGameNode* game = Game();
        if (!game || !pause) return true;
        MapNode* map = game->GetMap();
        const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
        if (auto* score = FindNode<LevelScoreMenuNode>()) {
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
          if (SteerTo(r, 8.5f)) r.Keys({kControl}, 60);
          return true;
        }
        if (level < 0 || !playing) return true;
        if (!seen->level) Note("arena level");
        seen->level = true;
        r.Hold(kLeft, false);
        r.Hold(kRight, false);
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
      {.frameLimit = 30000, .watch = Watch});
  for (const char* step : {"reached: player set-up", "reached: arena level", "reached: paused", "reached: resumed",
                           "reached: reset", "reached: score screen (sequence 2, rows 2)", "reached: back in the lobby",
                           "reached: main menu again"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 4000);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << LogTail(log, 4000);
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
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        if (ThroughMenusToArena(r, SDL_SCANCODE_UNKNOWN)) return true;
        LocalGameNode* game = Game();
        auto* pause = FindNode<LocalPauseMenuNode>();
        if (!game || !pause) return true;
        MapNode* map = game->GetMap();
        const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
        const bool playing = game->GetLevelState() == kLevelPlaying && CurtainMgrNode::IsOpen();
        if (level == GameNode::kLobbyLevel) {
          if (playing && SteerTo(r, 8.5f)) r.Keys({kControl}, 60);
          return true;
        }
        if (level < 0) return true;
        r.Hold(kLeft, false);
        r.Hold(kRight, false);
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
            if (auto* style = ReadyMenu<CoopVersusMenuNode>()) {
              if (style->GetState() != CoopVersusMenuNode::kStateChoosing) return true;
              Note("co-op or versus for the newcomer");
              r.PadButtons(0, {SDL_CONTROLLER_BUTTON_A}, 60);
              seen->phase = 2;
            } else if (pause->GetState() != LocalPauseMenuNode::kStateDropIn && !FindNode<CoopVersusMenuNode>()) {
              Note("no drop-in");
              return false;
            }
            return true;
          case 2:  // the player set-up: the newcomer moves row by row to ready
            if (auto* setUp = ReadyMenu<PlayerMenuNode>()) {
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
      {.frameLimit = 12000, .pads = 1, .watch = Watch});
  for (const char* step : {"reached: arena level", "reached: co-op or versus for the newcomer",
                           "reached: player set-up over the game", "reached: pause menu again",
                           "reached: level 0 goes on with 2 players at the controllers (teams 2:0) and 2 computer "
                           "players"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 4000);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << LogTail(log, 4000);
}

namespace {

// Four players in an arena match: pads plugged in beside the keyboard join at the set-up, and co-op
// adds a computer player for each player at the controllers (versus none).
struct FourPlayerCase {
  const char* name;
  u32 pads;    // the pads take controller slots 0.., the keyboard the slot after them
  SDL_Scancode choice;  // the key that picks the style: up for co-op, down for versus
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
  const std::string log = ProgramDriver::Run(
      [seen, c](ProgramDriver& r) {
        if (!Game()) {
          auto* menu = ReadyMenu<PlayerMenuNode>();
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
        if (ThroughMenusToArena(r, c.choice)) return true;
        LocalGameNode* game = Game();
        if (!game) return true;
        MapNode* map = game->GetMap();
        const i32 level = map && map->IsLoaded() ? map->GetLevelId() : -99;
        if (auto* score = FindNode<LevelScoreMenuNode>()) {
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
          bool there = SteerTo(r, 8.5f);
          for (u32 pad = 0; pad < c.pads; ++pad) there = SteerPadTo(r, pad, 8.5f) && there;
          if (there) {
            r.Keys({kControl}, 60);
            for (u32 pad = 0; pad < c.pads; ++pad) r.PadButtons(pad, {SDL_CONTROLLER_BUTTON_Y}, pad + 1 < c.pads ? 0 : 60);
          }
          return true;
        }
        if (level < 0) return true;
        r.Hold(kLeft, false);
        r.Hold(kRight, false);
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
      {.frameLimit = 30000, .pads = c.pads, .watch = Watch});
  for (i32 level = 0; level < 3; ++level) {
    char played[128], scored[128];
    std::snprintf(played, sizeof played,
                  "reached: arena level %d with 4 players (4 in play, %u at the controllers, teams 2:2)", int(level),
                  c.humans);
    // The first two levels' results lead on to the next level (state 8), the third's to the lobby (12).
    std::snprintf(scored, sizeof scored, "reached: score screen of level %d (sequence 2, rows 4, then state %u)",
                  int(level), level < 2 ? 8u : 12u);
    EXPECT_NE(log.find(played), std::string::npos) << played << "\n" << LogTail(log, 4000);
    EXPECT_NE(log.find(scored), std::string::npos) << scored << "\n" << LogTail(log, 4000);
  }
  EXPECT_NE(log.find("reached: back in the lobby after the match"), std::string::npos) << LogTail(log, 4000);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << LogTail(log, 4000);
}

INSTANTIATE_TEST_SUITE_P(Arena, LocalGamePlayFourPlayers,
                         ::testing::Values(FourPlayerCase{"CoopPadAndKeyboard", 1, kUp, 2},
                                           FourPlayerCase{"VersusThreePadsAndKeyboard", 3, kDown, 4}),
                         [](const ::testing::TestParamInfo<FourPlayerCase>& info) { return info.param.name; });

namespace {

// The first chapter's first level as a player walks it: three floors joined by drops, walked right,
// left and right again. On each floor (told by the rows the player's feet can be in) the arrow is
// held the floor's way; jump is pressed as the player comes to the bump or to the rim of a saw's
// trench, let go, and pressed again while still short of it, as a player tries again.
struct FirstLevelFloor {
  f32 highestFeet, lowestFeet;  // the rows the feet are in on this floor
  bool right;                   // the way it is walked
  f32 jumpFrom, jumpTo;         // where jump is pressed (tiles, in the way it is walked)
};
constexpr FirstLevelFloor kFirstLevelFloors[] = {
    {0, 11, true, 20.6f, 21.7f},       // the bump at column 22
    {11.5f, 19, false, 26.6f, 25.7f},  // the rim of the trench of columns 24 and 25
    {19.5f, 30, true, 14.4f, 15.3f},   // the rim of the trench of columns 15 and 16
};

struct FirstLevelWalk {
  u32 jumpFrames = 0;  // frames since jump was first pressed at the present obstacle

  // Holds the keys for the frame; false once the player is on none of the floors.
  bool Step(ProgramDriver& r) {
    LocalGameNode* game = Game();
    LivePlayerNode* player = game ? game->GetPlayerNode(g_InputMgr->GetKeyboardSlot()) : nullptr;
    if (!player) return false;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    for (const FirstLevelFloor& floor : kFirstLevelFloors) {
      if (y < floor.highestFeet || y > floor.lowestFeet) continue;
      r.Hold(kRight, floor.right);
      r.Hold(kLeft, !floor.right);
      const bool near = floor.right ? (x >= floor.jumpFrom && x <= floor.jumpTo) : (x <= floor.jumpFrom && x >= floor.jumpTo);
      jumpFrames = near ? (jumpFrames + 1) % 24 : 0;
      r.Hold(SDL_SCANCODE_SPACE, near && jumpFrames < 8);
      return true;
    }
    jumpFrames = 0;
    r.Hold(SDL_SCANCODE_SPACE, false);
    return false;
  }
};

}  // namespace

// Local Game, the story, the regular difficulty and one player: the count-in and the opening movie
// skipped, the hub's rooms walked through door by door to the first chapter, its lobby, its first
// level played to its exit by the keys a player presses (the arrows along its three floors and a
// jump over the bump and each saw's trench, with no life lost), the score screen, back in the lobby
// and through the next door into the chapter's second level.
TEST(LocalGamePlay, TheStoryLeadsFromTheMainMenuThroughTheHubIntoTheFirstChapterAndItsLevels) {
  struct Seen {
    std::string last;
    bool score = false;
    u32 levelsStarted = 0;
    u32 firstLevelFrames = 0;
    bool spawned = false, away = false, lostLife = false;
    FirstLevelWalk walk;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        if (ThroughMenus(r, [](ProgramDriver& r) {
              // The story and its regular difficulty are the first choices.
              if (!ReadyMenu<CampaignArenaMenuNode>() && !ReadyMenu<DifficultyMenuNode>()) return false;
              r.Keys({kEnter}, 120);
              return true;
            }))
          return true;
        LocalGameNode* game = Game();
        if (!game) return true;
        MapNode* map = game->GetMap();
        if (auto* score = FindNode<LevelScoreMenuNode>()) {
          if (!seen->score) {
            std::fprintf(stderr, "reached: score screen (sequence %u, rows %u)\n", u32(score->GetSequence()),
                         score->GetRowCount());
            std::fprintf(stderr, "first level: played in %u frames\n", seen->firstLevelFrames);
            seen->score = true;
          }
          r.Hold(kRight, false);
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
          if (SteerTo(r, target)) r.Keys({kControl}, 90);
          return true;
        }
        // The first level, walked floor by floor to the exit; the second only begun.
        if (!hub && level == 0) {
          LivePlayerNode* player = game->GetPlayerNode(g_InputMgr->GetKeyboardSlot());
          // A life lost brings the player back onto the start pad, which it climbs out of (the
          // first time at the level's start) on the left of the top floor.
          if (player) {
            f32 x = 0, y = 0;
            player->GetPosition(&x, &y);
            const bool onPad = player->GetState() == PS_CageClimb;
            seen->spawned |= onPad;
            seen->away |= seen->spawned && (x > 6 || y > 9.5f);
            if (seen->away && onPad && !seen->lostLife) {
              seen->lostLife = true;
              std::fprintf(stderr, "reached: a life lost in the first level\n");
            }
          }
          if (++seen->firstLevelFrames % 600 == 0)
            std::fprintf(stderr, "first level: %u frames played\n", seen->firstLevelFrames);
          seen->walk.Step(r);
        }
        return true;
      },
      {.frameLimit = 40000, .watch = Watch});
  for (const char* step : {"reached: player set-up", "reached: hub 7", "reached: hub 8", "reached: hub 9",
                           "reached: hub 10", "reached: hub 0", "reached: hub 1", "reached: chapter -3",
                           "reached: chapter 0", "reached: score screen (sequence 0, rows 1)", "reached: chapter 1"})
    EXPECT_NE(log.find(step), std::string::npos) << step << "\n" << LogTail(log, 4000);
  EXPECT_EQ(log.find("reached: a life lost in the first level"), std::string::npos) << LogTail(log, 4000);
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << LogTail(log, 4000);
}

