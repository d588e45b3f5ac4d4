// The launch configuration: window size, full screen and a lobby to join, stored as one command-line
// text in the cloud file "CaperwickConfig" and overridden by the real command line.
#pragma once
#include <string>

#include "Core/Types.h"

struct LaunchConfig {
  static u64 lobbyId;
  static u32 width;
  static u32 height;
  static u8 fullscreen;
  static u8 noAudio;

  [[nodiscard]] static bool Load();
  static void ParseText(const char* text);
  // True when a display option (width, height, fullscreen, windowed) was found.
  [[nodiscard]] static bool ParseCommandLine(const char16_t* text);
  [[nodiscard]] static bool Save();
  // Back to the defaults (1280 by 720, windowed, no lobby); for tests and tools.
  static void Reset();
};

// The largest width or height the window system makes a window of. A size option is applied only
// when it is a plain decimal number (digits alone, after the option's name or a blank and ending at
// a blank or the end of the text: not "0x900", "1e3" or "+5") from 1 to this; anything else is
// ignored with a log line. -framerate and +connect_lobby take plain numbers too.
inline constexpr u32 kMaxWindowSide = 16384;
bool IsWindowSide(u64 value);

// Reads an unsigned decimal number with the command line's rules; returns where reading stopped.
[[nodiscard]] const char16_t* ParseUInt64(const char16_t* text, u64* value);

extern char BuildDate[64];
void BuildDateString();

// The name of the cloud file that holds the configuration.
inline constexpr const char* kLaunchConfigFile = "CaperwickConfig";
