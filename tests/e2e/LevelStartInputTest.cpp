// Presses made while a level loads belong to the screen before it: the real program on a stepped
// clock, a fresh player's folder and the keyboard only, through the front end into the hub's rooms.
// Outside the playhouse the player walks into its door; Escape is pressed while the next room loads
// behind the closed curtain, and once that room is up no pause menu may open on that old press. A
// press of Escape made in the room itself then opens the pause menu, as it must. (Once the curtain
// draws back the room's play runs, and a press from then on opens the menu.)
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Autopilot.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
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

// The hub room outside the playhouse, its door into the playhouse, and the room behind it.
constexpr i32 kOutside = 7, kInside = 8;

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

}  // namespace

TEST(LevelStartInput, AnEscapePressedWhileTheNextRoomLoadsOpensNoPauseMenuOnceItIsUp) {
  struct Seen {
    Autopilot pilot;
    i32 room = -99;
    u32 atDoor = 0;
    bool leaving = false;      // the door into the playhouse has been opened
    bool pressedClosed = false;  // the press made while it loads
    u32 loadFrames = 0;        // frames since the door opened
    u32 upFrames = 0;          // frames the room behind has been up and playing
    bool pressedInRoom = false;
  };
  auto seen = std::make_shared<Seen>();
  const std::string log = ProgramDriver::Run(
      [seen](ProgramDriver& r) {
        LocalGameNode* game = Game();
        if (!game) {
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
        MapNode* map = game->GetMap();
        LivePlayerNode* player = game->GetPlayerNode(0);
        auto* pause = FindNode<LocalPauseMenuNode>();
        const bool up = map && map->IsLoaded() && player && game->GetLevelState() == kLevelPlaying &&
                        CurtainMgrNode::IsOpen() && !game->IsGameplayBlocked();
        if (seen->leaving) {
          // The load of the room behind the door: Escape is pressed once while the curtain is closed on it.
          ++seen->loadFrames;
          const bool inside = map && map->IsLoaded() && map->GetLevelId() == kInside;
          if (pause && pause->GetState() == LocalPauseMenuNode::kStateMenu) {
            Note(std::string("pause menu open ") + (seen->pressedInRoom ? "after the press in the room" : "on an old press") +
                 " at frame " + std::to_string(seen->loadFrames));
            return false;
          }
          if (inside && CurtainMgrNode::IsClosed() && !seen->pressedClosed) {
            seen->pressedClosed = true;
            Note("escape pressed while the room loads behind the curtain");
            r.Keys({SDL_SCANCODE_ESCAPE}, 1);
            return true;
          }
          if (!up || !inside) return seen->loadFrames < 2000;
          ++seen->upFrames;
          if (seen->upFrames == 90 && !seen->pressedInRoom) {
            seen->pressedInRoom = true;
            Note("room up without a pause menu; escape pressed in it");
            r.Keys({SDL_SCANCODE_ESCAPE}, 1);
          }
          return seen->upFrames < 200;
        }
        if (!up) {
          r.LetGoAll();
          if (pause && pause->GetState() == LocalPauseMenuNode::kStateNoticeIn) r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        const i32 level = map->GetLevelId();
        if (seen->room != level) {
          seen->room = level;
          seen->pilot.Restart();
          seen->atDoor = 0;
          r.LetGoAll();
        }
        if (level == 6 || level == 11) {
          r.Keys({SDL_SCANCODE_RETURN}, 30);
          return true;
        }
        if (level != kOutside) {
          Note("off the way in hub room " + std::to_string(level));
          return false;
        }
        i32 column = 0, row = 0;
        if (!DoorCell(map, level, 0, &column, &row)) {
          Note("no door out of the room");
          return false;
        }
        bool arrived = false;
        Apply(r, seen->pilot.WalkTo(game, player, column, row, &arrived));
        if (!arrived) return true;
        if (++seen->atDoor == 2) {
          r.LetGoAll();
          r.Keys({SDL_SCANCODE_LCTRL}, 1);
          seen->leaving = true;
        }
        return true;
      },
      {.frameLimit = 6000, .args = {"-width", "640", "-height", "360", "-windowed"}});
  EXPECT_NE(log.find("reached: escape pressed while the room loads behind the curtain"), std::string::npos)
      << LogTail(log, 6000);
  EXPECT_EQ(log.find("reached: pause menu open on an old press"), std::string::npos) << LogTail(log, 6000);
  EXPECT_NE(log.find("reached: room up without a pause menu"), std::string::npos) << LogTail(log, 6000);
  EXPECT_NE(log.find("reached: pause menu open after the press in the room"), std::string::npos) << LogTail(log, 6000);
}
