// The window procedure: the actions of the game's one window, from messages the platform layer
// translates out of its event queue (so the actions are the same whatever delivered them).
#pragma once
#include "Core/Types.h"

enum class WindowMessageType : u8 {
  None,
  MouseMove,
  LeftButtonDown,
  RightButtonDown,
  LeftButtonUp,
  RightButtonUp,
  KeyDown,
  KeyUp,
  Char,
  SysKeyDown,
  SysKeyUp,
  Command,
  Activate,
  Size,
  Close,
  Quit,
};

struct WindowMessage {
  WindowMessageType type = WindowMessageType::None;
  i32 x = 0, y = 0;        // mouse position in window pixels; for Size the new width and height
  u32 key = 0;             // virtual key code for key messages
  u32 character = 0;       // character code for Char
  u32 command = 0;         // command id for Command
  u32 activeState = 0;     // 0 inactive, 1 active, 2 click-active
  i32 exitCode = 0;        // for Quit
};

inline constexpr u32 kCommandAbout = 104;
inline constexpr u32 kCommandExit = 105;

void MainWndProc(const WindowMessage& message);
// Posts the quit message: the main loop takes it next and ends.
void PostQuitMessage(i32 exitCode);
