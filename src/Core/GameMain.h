// The program's entry, start-up in its fixed order, the main loop and the shutdown.
#pragma once
#include "Core/Clock.h"
#include "Core/Types.h"

// The whole program: returns the process's exit code.
int GameMain(int argc, char** argv);
// Creates every global service in order; 0 on success, 1 at the first failure.
u32 InitGame();
void Shutdown();

// Seconds since start-up began; load times are logged with it.
extern Stopwatch* ProgramClock;
