// The frame loop's heartbeat: pacing, one frame's update walk, input end of frame and render walk.
#pragma once
#include "Core/Types.h"

extern f32 FramePeriod;               // 1/64 s, or 1/N from the command line's framerate option
inline constexpr f32 kMinFrameStep = 1.0f / 60.0f;
inline constexpr f32 kMaxFrameStep = 0.05f;
extern u8 GameRunning;                // no tick runs until start-up has finished

void FrameTick();

// The parts of one frame, in the order they run; FrameTick runs all of them.
enum FramePart : u32 {
  kFrameServices = 1u << 0,  // the HTTP poll, then the online services' callbacks
  kFrameUpdates = 1u << 1,   // the update walk, then the input manager's end of frame
  kFrameRender = 1u << 2,    // the render walk, between the renderer's start and end of frame
  kWholeFrame = kFrameServices | kFrameUpdates | kFrameRender,
};
// One frame that advances the game by dt, without pacing. Tests drive their frames through it.
void RunFrame(f32 dt, u32 parts = kWholeFrame);
// Forgets the frame stopwatch so the next tick is a first tick again (tests).
void ResetFrameTick();
// The stepped-frame mode of the whole-program tests: every tick runs the next frame at once, and
// the program's clock (GetClock) moves by exactly one frame period a frame, so a run's frames and
// their steps depend only on its input, never on how busy the machine is.
void StepFrames();
bool IsSteppingFrames();
// The dt of the last frame that ran, and how many frames have run.
f32 LastFrameStep();
u64 FramesRun();
