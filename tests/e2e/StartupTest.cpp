// The real program started headless over a data folder whose shader set is incomplete (the shader's
// fatal box says what failed, no general start-up box follows it, and the program exits with 1), and
// over no data set at all (the box says so, and where it looked).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
// Runs the program to its end, however long a busy machine takes (ctest's time-out is the guard
// against one that never ends); its standard error goes to `log`.
int RunProgram(const fs::path& home, const fs::path& data, const fs::path& log) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("CAPERWICK_HOME", home.c_str(), 1);
    setenv("CAPERWICK_DATA", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    execl(GameExe(), GameExe(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) != pid) {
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
    EXPECT_EQ(RunProgram(home.Path(), data, log), 1);
    std::string text = ReadAll(log);
    EXPECT_NE(text.find(std::string("Fatal Error: ") + c.box), std::string::npos) << text;
    // A shader is not memory: the general box's guess would mislead.
    EXPECT_EQ(text.find("Caperwick failed to initialize"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("Failed to load shader file: Shaders\\") + c.removed), std::string::npos);
  }
}

// Without its data set the program says so, and where it looked, in its fatal box (never a shader's
// failure, which would send the player after a broken file), and exits with 1 before it touches the
// player's folder.
TEST(Startup, AMissingDataSetSaysSoAndWhereItWasLookedFor) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& root)> make;  // makes the data folder, returns it
    std::string problem;                                   // {} stands for the data folder
  };
  const Case cases[] = {
      {"missing", [](const fs::path& root) { return root / "GameData"; }, "there is no data folder {}"},
      {"empty",
       [](const fs::path& root) {
         fs::create_directories(root / "GameData");
         return root / "GameData";
       },
       "the data folder {} is empty"},
      {"a file",
       [](const fs::path& root) {
         std::ofstream(root / "GameData") << "x";
         return root / "GameData";
       },
       "{} is not a folder"},
      {"another folder",
       [](const fs::path& root) {
         fs::create_directories(root / "GameData" / "Photos");
         return root / "GameData";
       },
       "the data folder {} holds no Shaders folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome root;
    const fs::path data = c.make(root.Path());
    const fs::path home = root.Path() / "profile";
    const fs::path log = root.Path() / "stderr.txt";
    EXPECT_EQ(RunProgram(home, data, log), 1);
    const std::string text = ReadAll(log);
    std::string problem = c.problem;
    problem.replace(problem.find("{}"), 2, data.string());
    EXPECT_NE(text.find("DEBUG: Fatal Error: Caperwick's data set is missing: " + problem +
                        " (the folder CAPERWICK_DATA names).\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("shader"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(home)) << "the player's folder is not made";
  }
}
