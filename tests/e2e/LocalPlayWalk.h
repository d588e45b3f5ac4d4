// What the whole-program tests of a game on one machine share: the keys they press, where the
// players of the controller slots stand, steering them, and the walk through the front end into the
// player set-up and on into an arena game.
#pragma once
#include <SDL.h>

#include <cstdio>
#include <functional>

#include "Core/Platform/PlatformInputMgr.h"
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
#include "ProgramDriver.h"

namespace localplay {

inline constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN, kLeft = SDL_SCANCODE_LEFT, kUp = SDL_SCANCODE_UP,
                       kRight = SDL_SCANCODE_RIGHT, kDown = SDL_SCANCODE_DOWN, kControl = SDL_SCANCODE_LCTRL;

inline LocalGameNode* Game() {
  auto* session = FindNode<LocalSessionNode>();
  return session ? dynamic_cast<LocalGameNode*>(session->GetGameNode()) : nullptr;
}

inline void Note(const char* what) { ProgramDriver::Note(what); }

// Where the player of a controller slot stands (tiles); false when the slot has no player.
inline bool PlayerX(u32 slot, f32* x) {
  LocalGameNode* game = Game();
  LivePlayerNode* player = game ? game->GetPlayerNode(slot) : nullptr;
  if (!player) return false;
  f32 y = 0;
  player->GetPosition(x, &y);
  return true;
}

// Holds the arrow towards x (tiles) and lets go once the keyboard's player is within the tolerance.
inline bool SteerTo(ProgramDriver& r, f32 target, f32 tolerance = 0.25f) {
  f32 x = 0;
  if (!PlayerX(g_InputMgr->GetKeyboardSlot(), &x)) return false;
  const bool left = x > target + tolerance, right = x < target - tolerance;
  r.Hold(kLeft, left);
  r.Hold(kRight, right);
  return !left && !right;
}

// The same with a pad's d-pad for the pad's player.
inline bool SteerPadTo(ProgramDriver& r, u32 pad, f32 target, f32 tolerance = 0.25f) {
  f32 x = 0;
  if (!PlayerX(pad, &x)) return false;
  const bool left = x > target + tolerance, right = x < target - tolerance;
  r.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, left);
  r.PadButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, right);
  return !left && !right;
}

// The run's own line every two seconds: the level, its state and clock, and where the first player is.
inline void Watch(u32 frame) {
  if (frame % 120 != 0) return;
  LocalGameNode* game = Game();
  MapNode* map = game ? game->GetMap() : nullptr;
  LivePlayerNode* player = game ? game->GetPlayerNode(0) : nullptr;
  f32 x = 0, y = 0;
  if (player) player->GetPosition(&x, &y);
  std::fprintf(stderr, "frame %u: level %d state %u clock %.2f end %.2f player %.2f %.2f state %u\n", frame,
               map && map->IsLoaded() ? map->GetLevelId() : -99, game ? u32(game->GetLevelState()) : 99u,
               game ? double(game->GetLevelClock()) : 0.0, game ? double(game->GetLevelEndTime()) : 0.0, double(x),
               double(y), player ? player->GetState() : 0u);
}

// The front end up to the player set-up's ready countdown; the choices after the main menu differ.
// Answers true while it still has something to do.
inline bool ThroughMenus(ProgramDriver& r, const std::function<bool(ProgramDriver&)>& choices) {
  if (Game()) return false;
  if (auto* title = FindNode<TitleMenuNode>()) {
    if (title->GetTitleState() == TitleMenuNode::kTitlePressStart) r.Keys({kEnter}, 60);
    return true;
  }
  if (auto* menu = ReadyMenu<PrimaryMenuNode>()) {
    if (menu->GetState() == PrimaryMenuNode::kStateList) r.Keys({kEnter}, 40);
    return true;
  }
  if (auto* menu = ReadyMenu<PlayerMenuNode>()) {
    if (menu->GetState() == PlayerMenuNode::kStateChoosing) {
      Note("player set-up");
      r.Keys({kEnter, kEnter, kEnter, kEnter}, 15);
    }
    return true;
  }
  return choices(r) || true;
}

// The arena's choices after the main menu: the arena (down from the story), the style (the key
// given, or the one the menu starts on when it is SDL_SCANCODE_UNKNOWN), the first mode.
inline bool ThroughMenusToArena(ProgramDriver& r, SDL_Scancode style) {
  return ThroughMenus(r, [style](ProgramDriver& r) {
    if (ReadyMenu<CampaignArenaMenuNode>())
      r.Keys({kUp, kDown, kEnter}, 30);
    else if (ReadyMenu<CoopVersusMenuNode>() && style != SDL_SCANCODE_UNKNOWN)
      r.Keys({style, kEnter}, 30);
    else if (ReadyMenu<CoopVersusMenuNode>() || ReadyMenu<ModeMenuNode>())
      r.Keys({kEnter}, 30);
    else
      return false;
    r.Wait(120);
    return true;
  });
}

}  // namespace localplay
