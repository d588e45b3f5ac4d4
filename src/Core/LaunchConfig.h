// The launch configuration: window size and full screen, stored as one command-line text in the cloud
// file "CaperwickConfig" and overridden by the real command line, and the options of one run (a lobby
// to join, the frame rate, -noaudio, -testframes), which only the real command line gives.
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
  // The stored text: only the display options count. A text that holds an option of one run is none
  // the program wrote, and is ignored whole with a line in the log.
  static void ParseText(const char* text);
  // The real command line. True when a display option (width, height, fullscreen, windowed) was found.
  [[nodiscard]] static bool ParseCommandLine(const char16_t* text);
  // Whether the real command line asks for the tests' stepped-frame mode ("-testframes SEED"), and its
  // seed; read before the start, with the rules of ParseCommandLine (which logs a refused one).
  [[nodiscard]] static bool TestFramesSeed(const char16_t* text, u32* seed);
  [[nodiscard]] static bool Save();
  // Back to the defaults (1280 by 720, windowed, no lobby); for tests and tools.
  static void Reset();
};

// The largest width or height the window system makes a window of. The command line is read word by
// word (words end at blanks), and an option counts only as its whole name, in any letter case. An
// option with a value (-width, -height, -framerate, +connect_lobby, -testframes) takes the next word
// when it is a plain decimal number (digits alone: not "0x900", "1e3" or "+5") in the option's range,
// a size from 1 to this; anything else refuses the option with a log line, and a word that is no
// number is read as the next option.
inline constexpr u32 kMaxWindowSide = 16384;
bool IsWindowSide(u64 value);

extern char BuildDate[64];
void BuildDateString();

// The name of the cloud file that holds the configuration.
inline constexpr const char* kLaunchConfigFile = "CaperwickConfig";
