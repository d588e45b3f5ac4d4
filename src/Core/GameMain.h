// The program's entry, start-up in its fixed order, the main loop and the shutdown.
#pragma once
#include "Core/Clock.h"
#include "Core/Types.h"

// The whole program: returns the process's exit code.
int GameMain(int argc, char** argv);
// Called after every frame of the main loop; false ends the loop as a close of the window would.
// Tests drive the running program through it (scripted input, checks of what is drawn).
using FrameObserver = bool (*)(void* context);
// GameMain with an observer of the frames (null: none).
int GameMain(int argc, char** argv, FrameObserver observer, void* context);
// Creates every global service in order; 0 on success, 1 at the first failure.
[[nodiscard]] u32 InitGame();
void Shutdown();

// Seconds since start-up began; load times are logged with it.
extern Stopwatch* ProgramClock;
