// The real program driven through its menus by seeded random presses, clicks and mouse moves on a
// stepped frames: every screen the front end reaches must keep running (no crash, no sanitizer
// report) until the program quits by itself or the presses run out, and then shut down cleanly.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <string>

#include "Core/FrameTick.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "ProgramDriver.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
struct Monkey {
  u32 heldKey = 0;
  std::mt19937 random;
  u32 frames = 0;
  u32 lastFrames = 0;
  u32 limit = 0;
};

// Keys of the keyboard's pad (its menu bindings: accept, back, the arrows and more), each held for
// one frame at a time.
constexpr u32 kKeys[] = {0x0D, 0x1B, 0x20, 0x25, 0x26, 0x27, 0x28, 0x08, 'X', 'Z', 'Q', 'E', 'A', 'D', 'W', 'S'};

bool Step(void* context) {
  Monkey& m = *static_cast<Monkey*>(context);
  if (FramesRun() == m.lastFrames) return true;
  m.lastFrames = u32(FramesRun());
  ++m.frames;
  // Input for the next frame: the feeds stand for the devices, read on the next update.
  if (g_InputMgr) {
    if (m.frames == 1) g_InputMgr->Activate();
    if (m.heldKey) {
      g_InputMgr->KeyUp(m.heldKey);
      m.heldKey = 0;
    }
    std::uniform_int_distribution<u32> pick(0, 99);
    const u32 roll = pick(m.random);
    if (roll < 30) {
      m.heldKey = kKeys[pick(m.random) % std::size(kKeys)];
      g_InputMgr->KeyDown(m.heldKey);
    } else if (roll < 36) {
      std::uniform_real_distribution<f32> at(-1.0f, 1.0f);
      g_InputMgr->MouseMove(at(m.random), at(m.random));
    } else if (roll < 40) {
      std::uniform_real_distribution<f32> at(-1.0f, 1.0f);
      const f32 x = at(m.random), y = at(m.random);
      g_InputMgr->LeftButtonDown(x, y);
      g_InputMgr->LeftButtonUp();
    } else if (roll < 41) {
      g_InputMgr->RightButtonDown(0.0f, 0.0f);
      g_InputMgr->RightButtonUp();
    }
  }
  return m.frames < m.limit;
}

int RunChild(u32 seed, const fs::path& home) {
  Monkey m;
  m.random.seed(seed);
  m.limit = 4000;  // about a minute of program time
  StartSteppedProgram(home, Step, &m, {.seed = seed});
  std::fprintf(stderr, "monkey frames: %u\n", m.frames);
  std::fflush(stderr);
  return 0;
}
}  // namespace

class MenuMonkey : public ::testing::TestWithParam<u32> {};

TEST_P(MenuMonkey, RandomInputNeverBreaksTheFrontEnd) {
  ScopedTempHome home;
  int status = 0;
  const std::string text =
      RunInChildProcess([&] { return RunChild(GetParam(), home.Path() / "profile"); }, home.Path() / "stderr.txt", &status);
  const std::string tail = text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the program died (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                 << ")\n" << tail;
  EXPECT_EQ(WEXITSTATUS(status), 0) << tail;
  EXPECT_NE(text.find("Shutting down"), std::string::npos) << tail;
  EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << tail;
  EXPECT_EQ(text.find("runtime error"), std::string::npos) << tail;
}

INSTANTIATE_TEST_SUITE_P(Seeds, MenuMonkey, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));
