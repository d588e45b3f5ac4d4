#include "Core/FrameTick.h"

#include <algorithm>

#include "Core/Clock.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

f32 FramePeriod = 1.0f / 64.0f;
u8 GameRunning = 0;

namespace {
u8 g_FirstTick = 1;
u8 g_TickInProgress = 0;
Stopwatch* g_FrameWatch = nullptr;
f32 g_LastStep = 0;
u64 g_Frames = 0;
// A tick that is not due sleeps only while more than this remains, then spins to start on time.
constexpr f32 kSleepThreshold = 0.003f;
constexpr u32 kSleepMs = 2;
bool g_Stepping = false;
SteppedClock g_FrameClock;
}  // namespace

void StepFrames() {
  g_Stepping = true;
  SetClock(&g_FrameClock);
}

bool IsSteppingFrames() { return g_Stepping; }

void ResetFrameTick() {
  delete g_FrameWatch;
  g_FrameWatch = nullptr;
  g_FirstTick = 1;
  g_TickInProgress = 0;
  g_LastStep = 0;
  g_Frames = 0;
}

f32 LastFrameStep() { return g_LastStep; }
u64 FramesRun() { return g_Frames; }

void FrameTick() {
  if (!GameRunning || g_TickInProgress) return;
  g_TickInProgress = 1;

  if (!g_FrameWatch) g_FrameWatch = new Stopwatch();
  if (g_FirstTick) {
    g_FrameWatch->Start();
    g_FirstTick = 0;
  }

  // Stepping, the frame is due as soon as the last one ended: its period passes on the clock now.
  if (g_Stepping) g_FrameClock.Advance(FramePeriod);
  f32 elapsed = g_Stepping ? FramePeriod : f32(g_FrameWatch->Elapsed());
  if (elapsed < FramePeriod) {
    if (FramePeriod - elapsed > kSleepThreshold) GetClock().SleepMs(kSleepMs);
    g_TickInProgress = 0;
    return;
  }

  // Time beyond the period is not carried into the next frame.
  g_FrameWatch->Restart();
  f32 dt = std::min(std::max(elapsed, kMinFrameStep), kMaxFrameStep);
  g_LastStep = dt;
  ++g_Frames;

  RunFrame(dt);

  g_TickInProgress = 0;
}

void RunFrame(f32 dt, u32 parts) {
  if (parts & kFrameServices) {
    PlatformHttp::Poll();
    PlatformServices::RunCallbacks();
    // The network: what arrived is read and the lobby and search answers are delivered.
    if (g_PlatformPeerNet) {
      g_PlatformPeerNet->Service();
      g_PlatformPeerNet->RunCallbacks();
    }
  }
  if (parts & kFrameUpdates) {
    if (UpdateList)
      for (ObjectNode* node : *UpdateList) node->Update(dt);
    if (g_InputMgr) g_InputMgr->EndFrame();
  }
  // Without a device to draw with (StartFrame false) neither the render walk nor EndFrame runs.
  if ((parts & kFrameRender) && MainRenderer && MainRenderer->StartFrame()) {
    if (RenderList)
      for (ObjectNode* node : *RenderList) node->Render(0, 0.0f);
    MainRenderer->EndFrame();
  }
}
