// The real program, started headless on the generated data: the title menu's request loads every
// record in index order, with no missing file or clip name, and the program shuts down cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Pieces/AssetRegistry.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(ProgramLoad, LoadsEveryRecordInOrderAndShutsDown) {
  ScopedTempHome home;
  // The other programs the suite starts at the same time hold the game's own UDP ports; this one
  // gets a range of its own, so that a taken port is not the error line the test looks for.
  fs::create_directories(home.Path() / "config");
  std::ofstream(home.Path() / "config" / "settings.conf")
      << "net_port = " << 30000 + (getpid() % 2000) * 8 << "\nnet_port_count = 8\n";
  fs::path log = home.Path() / "stderr.txt";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
    execl(GameExe(), GameExe(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  bool loaded = false;
  int status = 0;
  bool ended = false;
  // Until the program has loaded every asset or has ended: only what it does ends the wait.
  for (;;) {
    if (ReadAll(log).find("All Assets loaded at ") != std::string::npos) {
      loaded = true;
      break;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  std::string text = ReadAll(log);
  ASSERT_TRUE(loaded) << text;
  EXPECT_TRUE(WIFEXITED(status)) << text;
  EXPECT_NE(text.find("Shutting down"), std::string::npos) << text;

  size_t previous = text.find("Starting load of Asset in AssetFactory");
  ASSERT_NE(previous, std::string::npos);
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 r = 0; r < count; ++r) {
    std::string line = "DEBUG: Asset " + std::to_string(records[r].index) + " " + records[r].name + " loaded\n";
    size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_GT(at, previous) << line;
    previous = at;
  }
  // No error line of the program's own log (a sanitizer's report at exit is not one).
  EXPECT_NE(text.rfind("ERROR: ", 0), 0u) << text;
  EXPECT_EQ(text.find("\nERROR: "), std::string::npos) << text;
}
