// A newcomer's first way through the story: a fresh player's folder, the real program on a stepped
// clock in a small window, the keyboard only. The title, the main menu's Local Game, the story and
// the player set-up; the count-in and the movie skipped with a press; then the hub's rooms door by
// door on the way a player sees (the door that leads on towards the first chapter, walked to with
// the map's own path search and opened with the interact key), the chapter's title card, its lobby
// and the lobby's first door, until the chapter's first level is being played. The run must get
// there within a limit of game time, must not enter a room twice, and with CAPERWICK_TEST_FRAMES
// set to a folder writes a picture at every door it opens (named after the room and the door) and
// one of the first level.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/MenuNodes/TitleMenuNode.h"
#include "ProgramDriver.h"

namespace {

LocalGameNode* Game() {
  auto* session = FindNode<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

void Note(const std::string& what) { ProgramDriver::Note(what); }

void Apply(ProgramDriver& r, const PilotKeys& k) {
  r.Hold(SDL_SCANCODE_LEFT, k.left);
  r.Hold(SDL_SCANCODE_RIGHT, k.right);
  r.Hold(SDL_SCANCODE_SPACE, k.jump);
  r.Hold(SDL_SCANCODE_W, k.grab);
  r.Hold(SDL_SCANCODE_LCTRL, k.interact);
}

// The door of each hub room that leads on towards the first chapter (-1: a room without one).
constexpr i32 kWayOn[14] = {0, 0, -1, -1, -1, -1, -1, 0, 1, 1, 3, -1, -1, -1};

// The cell of the door block inside a hub-door row's zone of the room, or false.
bool DoorCell(const MapNode* map, i32 level, i32 door, i32* column, i32* row) {
  for (const HubDoor& d : kHubDoors) {
    if (d.hub != 0 || d.level != level || d.door != door) continue;
    for (i32 r = 0; r < i32(map->GetHeight()); ++r)
      for (i32 c = 0; c < i32(map->GetWidth()); ++c)
        if (map->GetBlock(c, r) == 120 && d.x0 < f32(c) + 0.5f && f32(c) + 0.5f < d.x1 && d.y0 < f32(r) + 0.95f &&
            f32(r) + 0.95f < d.y1) {
          *column = c;
          *row = r;
          return true;
        }
  }
  return false;
}

// 90 seconds of game time at the game's 60 frames a second.
constexpr u32 kNewcomerFrames = 5400;

}  // namespace

TEST(NewcomerHub, AFreshSaveReachesTheFirstChaptersFirstLevelByTheHubsShortWayWithin90Seconds) {
  struct Seen {
    Autopilot pilot;
    std::string where;
    u32 atDoor = 0;          // frames standing in the door
    bool card = false, lobby = false, reached = false;
    u32 levelFrames = 0;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        if (!Game()) {
          if (auto* title = FindNode<TitleMenuNode>()) {
            if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({SDL_SCANCODE_RETURN}, 20);
          } else if (auto* menu = ReadyMenu<PrimaryMenuNode>()) {
            if (menu->GetState() == PrimaryMenuNode::kStateList) r.Keys({SDL_SCANCODE_RETURN}, 20);
          } else if (auto* players = ReadyMenu<PlayerMenuNode>()) {
            if (players->GetState() == PlayerMenuNode::kStateChoosing)
              r.Keys({SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN}, 10);
          } else if (ReadyMenu<CampaignArenaMenuNode>() || ReadyMenu<DifficultyMenuNode>()) {
            r.Keys({SDL_SCANCODE_RETURN}, 20);
          }
          return true;
        }
        LocalGameNode* game = Game();
        MapNode* map = game->GetMap();
        LivePlayerNode* player = game->GetPlayerNode(0);
        if (FindNode<CampaignMenuNode>() && !seen->card) {
          seen->card = true;
          Note("chapter title card at frame " + std::to_string(r.Frames()));
        }
        if (!map || !map->IsLoaded() || !player || game->GetLevelState() != kLevelPlaying || !CurtainMgrNode::IsOpen() ||
            game->IsGameplayBlocked()) {
          // The notice the first game shows over the level is read and accepted.
          auto* pause = FindNode<LocalPauseMenuNode>();
          r.LetGoAll();
          if (pause && pause->GetState() == LocalPauseMenuNode::kStateNoticeIn) r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        const bool hub = game->IsHubPlaylist();
        const i32 level = map->GetLevelId();
        const std::string where = (hub ? "hub " : "chapter ") + std::to_string(level);
        if (seen->where != where) {
          seen->where = where;
          seen->pilot.Restart();
          seen->atDoor = 0;
          r.LetGoAll();
          Note(where + " at frame " + std::to_string(r.Frames()));
        }
        if (hub) {
          // The count-in and the movie: a press skips them.
          if (level == 6 || level == 11) {
            r.Keys({SDL_SCANCODE_RETURN}, 30);
            return true;
          }
          const i32 door = level >= 0 && level < 14 ? kWayOn[level] : -1;
          i32 column = 0, row = 0;
          if (door < 0 || !DoorCell(map, level, door, &column, &row)) {
            Note("no way on from hub room " + std::to_string(level));
            return false;
          }
          bool arrived = false;
          Apply(r, seen->pilot.WalkTo(game, player, column, row, &arrived));
          if (!arrived) {
            seen->atDoor = 0;
            return true;
          }
          ++seen->atDoor;
          if (seen->atDoor == 1) r.Shot("hub-" + std::to_string(level) + "-door-" + std::to_string(door));
          if (seen->atDoor % 40 == 2) r.Keys({SDL_SCANCODE_LCTRL}, 20);
          return true;
        }
        if (level == GameNode::kLobbyLevel) {
          if (!seen->lobby) {
            seen->lobby = true;
            r.Shot("lobby");
          }
          const u32 cell = map->GetDoorCell(0), width = map->GetWidth();
          bool arrived = false;
          Apply(r, seen->pilot.WalkTo(game, player, i32(cell % width), i32(cell / width), &arrived));
          if (arrived && ++seen->atDoor % 40 == 1) r.Keys({SDL_SCANCODE_LCTRL}, 20);
          if (!arrived) seen->atDoor = 0;
          return true;
        }
        if (level == 0) {
          if (!seen->reached) {
            seen->reached = true;
            Note("first level at frame " + std::to_string(r.Frames()));
          }
          // A picture once the level's opening has settled, then the run ends.
          if (++seen->levelFrames == 60) r.Shot("chapter-1-level-0");
          return seen->levelFrames < 62;
        }
        Note("off the way in " + where);
        return false;
      },
      {.frameLimit = kNewcomerFrames + 200, .args = {"-width", "640", "-height", "360", "-windowed"}});
  // The plan runs in the program's process: what it reached is read from the log.
  std::vector<i32> rooms;
  i32 reachedFrame = -1;
  for (size_t at = log.find("reached: "); at != std::string::npos; at = log.find("reached: ", at + 1)) {
    int room = 0, frame = 0;
    if (std::sscanf(log.c_str() + at, "reached: hub %d at frame %d", &room, &frame) == 2) rooms.push_back(room);
    if (std::sscanf(log.c_str() + at, "reached: first level at frame %d", &frame) == 1) reachedFrame = frame;
  }
  ASSERT_GE(reachedFrame, 0) << LogTail(log, 6000);
  EXPECT_LT(reachedFrame, i32(kNewcomerFrames)) << LogTail(log, 6000);
  // The rooms of the way, each entered once: the count-in, the movie, outside the playhouse, its two
  // rooms and the loft over the first, the jail cell and the first hall.
  const std::vector<i32> way = {6, 11, 7, 8, 9, 10, 0, 1};
  EXPECT_EQ(rooms, way) << LogTail(log, 6000);
  EXPECT_NE(log.find("reached: chapter title card"), std::string::npos) << LogTail(log, 6000);
  EXPECT_NE(log.find("reached: chapter -3"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: no way on"), std::string::npos) << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: off the way"), std::string::npos) << LogTail(log, 6000);
}
