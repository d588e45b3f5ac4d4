// The gallery's walk through the front end: what it presses, what it waits for, and where it takes
// each screen's picture.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Core/Types.h"

struct Image;

namespace gallery {

struct Action {
  enum Kind { kWait, kWaitFor, kKey, kClick, kMove, kCall, kShot };
  Kind kind = kWait;
  u32 frames = 0;                // kWait: frames to wait; kWaitFor: frames at most
  std::function<bool()> until;   // kWaitFor
  std::string name;              // kShot: the picture's name; kWaitFor: what is awaited
  u32 key = 0;                   // kKey: a virtual key, pressed for one frame
  f32 x = 0, y = 0;              // kClick, kMove: cursor coordinates (-1..1, y up)
  std::function<void()> call;    // kCall
  // kShot: draws the picture itself instead of keeping the next frame (false when it cannot).
  std::function<bool(Image*)> picture;
};

// The walk, in order; every kShot names one picture.
std::vector<Action> BuildRoute();
// The level pictures alone (of the walk's last part), taken once the assets have loaded; given
// readable level texts, the pictures of those levels instead (each whole and as it opens, in play).
std::vector<Action> BuildLevelRoute(const std::vector<std::string>& texts);

// Run in every frame before the walk's actions while set (a second player's machine, say).
extern std::function<void()> g_EachFrame;
// Lets go of what the walk made for itself (the lobby's second player) once it is over, before the
// program shuts down.
void EndRoute();

// The demangled class name of a node of the render list, whether a node of that class is in the
// render list, and the first such node (null when none).
std::string NodeName(const void* node);
bool HasNode(const char* name);
void* FindNode(const char* name);

}  // namespace gallery
