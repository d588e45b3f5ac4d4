// The real program started headless over a data folder whose shader set is incomplete: the shader's
// fatal box says what failed, no general start-up box follows it, and the program exits with 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
// Runs the program to its end (killing it after the time-out); its standard error goes to `log`.
int RunProgram(const fs::path& home, const fs::path& data, const fs::path& log, double seconds) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("CAPERWICK_HOME", home.c_str(), 1);
    setenv("CAPERWICK_DATA", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    execl(CAPERWICK_EXE, CAPERWICK_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(Startup, MissingShaderShowsOnlyItsOwnBoxAndFails) {
  struct Case {
    const char* removed;
    const char* box;
  };
  const Case cases[] = {
      {"FlashSprite_v3.xvu", "Failed to load FlashSprite shader\n"},
      {"ColoredVertex1Light_v3.xpu", "Failed to load ColoredVertex shader\n"},
      {"ScreenFontImmed3Lights_v3.xpu", "Failed to load ScreenFontImmed shader\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    ScopedTempHome home;
    fs::path data = home.Path() / "GameData";
    fs::create_directories(data);
    fs::copy(DataDir() / "Shaders", data / "Shaders", fs::copy_options::recursive);
    fs::remove(data / "Shaders" / c.removed);
    fs::path log = home.Path() / "stderr.txt";
    EXPECT_EQ(RunProgram(home.Path(), data, log, 60), 1);
    std::string text = ReadAll(log);
    EXPECT_NE(text.find(std::string("Fatal Error: ") + c.box), std::string::npos) << text;
    // A shader is not memory: the general box's guess would mislead.
    EXPECT_EQ(text.find("Caperwick failed to initialize"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Failed to load shader file: Shaders\\") + c.removed), std::string::npos);
  }
}
