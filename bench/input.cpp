// One frame of the input manager: the live step with every player's bindings and a held key, and the
// action queries a frame of play makes.
#include <benchmark/benchmark.h>

#include "Core/InputActions.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"

namespace {
// The player character's bindings of one slot, as a local player binds them.
bool BindPlayer(PlatformInputMgr& m, i32 slot) {
  const struct {
    u32 raw, action;
    f32 scale;
  } rows[] = {{kRawLeftStickLeft, ACT_LEFT, -1}, {kRawDpadLeft, ACT_LEFT, 1},      {kRawLeftStickRight, ACT_RIGHT, 1},
              {kRawDpadRight, ACT_RIGHT, 1},     {kRawDpadDown, ACT_DOWN, 1},      {kRawLeftStickDown, ACT_DOWN, -1},
              {kRawDpadUp, ACT_UP, 1},           {kRawLeftStickUp, ACT_UP, 1},     {kRawA, ACT_JUMP, 1},
              {kRawLeftShoulder, ACT_PLAYER_LB, 1}, {kRawRightTrigger, ACT_PLAYER_RT, 1},
              {kRawLeftTrigger, ACT_PLAYER_LT, 1},  {kRawBack, ACT_PLAYER_BACK, 1}, {kRawX, ACT_PLAYER_X, 1},
              {kRawY, ACT_PLAYER_Y, 1},          {kRawB, ACT_PLAYER_B, 1},         {kRawLeftTrigger, ACT_TRADE, 1},
              {kRawRightTrigger, ACT_TRADE, 1},  {kRawRightStickRight, ACT_LOOK_RIGHT, 1},
              {kRawRightStickLeft, ACT_LOOK_LEFT, 1}, {kRawRightStickUp, ACT_LOOK_UP, 1},
              {kRawRightStickDown, ACT_LOOK_DOWN, -1}, {kRawRightStickClick, ACT_LOOK_CLICK, 1}};
  for (const auto& r : rows)
    if (m.AddManipulator(slot, r.raw, r.action, r.scale) != 0) return false;
  return true;
}

void BM_InputFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  PlatformInputMgr m;
  for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
  m.SetInputMode(kInputModePlay);
  for (i32 slot = 0; slot < 4; ++slot)
    if (!BindPlayer(m, slot)) {
      state.SkipWithError("no memory for the bindings");
      return;
    }
  m.KeyDown(0x20);
  for (auto _ : state) {
    m.Update(1.0f / 60, nullptr);
    bool out = false;
    for (i32 slot = 0; slot < 4; ++slot) {
      m.IsActionDown(ACT_LEFT, slot, &out);
      m.WasActionPressed(ACT_JUMP, slot, &out);
    }
    m.EndFrame();
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_InputFrame);
}  // namespace
