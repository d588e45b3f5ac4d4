// Starts the real executable headless, lets it run frames, quits it by signal and checks what it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Program {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  // The program's standard error goes to a file in the test's temporary folder; `environment` is
  // set after the usual headless variables, so it may replace them (an empty value unsets one). A
  // `pendingSignal` is there, blocked, as the program starts: it comes the moment the program
  // takes it.
  Program(const fs::path& home, std::vector<std::string> args, const fs::path& log, const Environment& environment = {},
          int pendingSignal = 0)
      : m_Log(log) {
    m_Pid = fork();
    if (m_Pid == 0) {
      setenv("CAPERWICK_HOME", home.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      for (const auto& [name, value] : environment) {
        if (value.empty()) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
      }
      FILE* log = std::freopen(m_Log.c_str(), "w", stderr);
      (void)log;
      if (pendingSignal) {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, pendingSignal);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        raise(pendingSignal);
      }
      std::vector<char*> argv;
      std::string exe = GameExe();
      argv.push_back(exe.data());
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
  }
  // Waits until the log holds the text; false when the program ended first.
  bool WaitForLog(const std::string& text) {
    for (;;) {
      if (Log().find(text) != std::string::npos) return true;
      int status;
      if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        m_Done = true;
        m_Status = status;
        return Log().find(text) != std::string::npos;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // Sends the signal (unless it has ended already) and returns the exit code, or -1.
  int Stop(int sig) {
    if (!m_Done) {
      kill(m_Pid, sig);
      waitpid(m_Pid, &m_Status, 0);
      m_Done = true;
    }
    return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
  }
  // Waits for the program to end by itself; the exit code, or -1 when a signal ended it.
  int WaitForExit() {
    if (!m_Done) {
      waitpid(m_Pid, &m_Status, 0);
      m_Done = true;
    }
    return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
  }
  std::string Log() const { return ReadAll(m_Log); }
  pid_t Pid() const { return m_Pid; }
  ~Program() {
    if (!m_Done) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, &m_Status, 0);
    }
  }

 private:
  fs::path m_Log;
  pid_t m_Pid = -1;
  bool m_Done = false;
  int m_Status = 0;
};

std::string WithNul(std::string s) {
  s.push_back('\0');
  return s;
}
}  // namespace

TEST(Program, FullScreenOptionsAreSavedAtStartAndAtExit) {
  ScopedTempHome home;
  fs::path config = home.Path() / "cloud" / "CaperwickConfig";
  Program p(home.Path(), {"-width", "800", "-height", "600", "-fullscreen"}, home.Path() / "stderr.log");
  ASSERT_TRUE(p.WaitForLog("InitGame started")) << p.Log();
  // Written at start, because the command line changed the display settings.
  EXPECT_EQ(ReadAll(config), WithNul("-width 800 -height 600 -fullscreen"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(p.Stop(SIGTERM), 0) << p.Log();
  EXPECT_EQ(ReadAll(config), WithNul("-width 800 -height 600 -fullscreen"));
  EXPECT_NE(p.Log().find("Shutting down"), std::string::npos);
}

TEST(Program, LobbyOptionAloneWritesNothingAtStart) {
  ScopedTempHome home;
  fs::path config = home.Path() / "cloud" / "CaperwickConfig";
  Program p(home.Path(), {"+connect_lobby", "12345"}, home.Path() / "stderr.log");
  ASSERT_TRUE(p.WaitForLog("InitGame started")) << p.Log();
  EXPECT_FALSE(fs::exists(config));
  EXPECT_EQ(p.Stop(SIGINT), 0) << p.Log();
  // At exit the window's size and state are saved; the lobby never is.
  EXPECT_EQ(ReadAll(config), WithNul("-width 1280 -height 720 -windowed"));
}

TEST(Program, StoredConfigurationIsUsedAndZeroSizesNeverStick) {
  ScopedTempHome home;
  fs::create_directories(home.Path() / "cloud");
  {
    std::ofstream(home.Path() / "cloud" / "CaperwickConfig", std::ios::binary) << WithNul("-width 1024 -height 576 -windowed");
  }
  Program p(home.Path(), {"-width", "-height", "600"}, home.Path() / "stderr.log");
  ASSERT_TRUE(p.WaitForLog("InitGame started")) << p.Log();
  EXPECT_NE(p.Log().find("Got a config file"), std::string::npos);
  EXPECT_EQ(p.Stop(SIGTERM), 0);
  EXPECT_EQ(ReadAll(home.Path() / "cloud" / "CaperwickConfig"), WithNul("-width 1024 -height 600 -windowed"));
}

// A size that is no plain decimal number is ignored, never saved, and the log says so.
TEST(Program, ASizeThatIsNoPlainNumberIsNeitherAppliedNorSaved) {
  ScopedTempHome home;
  Program p(home.Path(), {"-width", "0x900", "-height", "600", "+connect_lobby", "garbage"}, home.Path() / "stderr.log");
  ASSERT_TRUE(p.WaitForLog("InitGame started")) << p.Log();
  EXPECT_EQ(ReadAll(home.Path() / "cloud" / "CaperwickConfig"), WithNul("-width 1280 -height 600 -windowed"));
  EXPECT_NE(p.Log().find("The option -width takes a plain number from 1 to 16384; \"0x900\" is not one, so it is ignored"),
            std::string::npos);
  EXPECT_NE(p.Log().find("\"garbage\" is no lobby id, so no lobby is joined"), std::string::npos);
  EXPECT_EQ(p.Stop(SIGTERM), 0) << p.Log();
  EXPECT_EQ(ReadAll(home.Path() / "cloud" / "CaperwickConfig"), WithNul("-width 1280 -height 600 -windowed"));
}

TEST(Program, UnusablePlayersFolderShowsTheFatalBox) {
  ScopedTempHome home;
  fs::path notAFolder = home.Path() / "file";
  std::ofstream(notAFolder) << "x";
  Program p(notAFolder, {}, home.Path() / "stderr.log");
  EXPECT_EQ(p.WaitForExit(), 1) << p.Log();
  EXPECT_NE(p.Log().find("Fatal Error"), std::string::npos);
  EXPECT_NE(p.Log().find(notAFolder.string()), std::string::npos);
}

// A stored size the window system refuses used to stop every later start; it is dropped instead.
TEST(Program, AStoredSizeNoWindowCanHaveIsDropped) {
  ScopedTempHome home;
  fs::path config = home.Path() / "cloud" / "CaperwickConfig";
  fs::create_directories(config.parent_path());
  std::ofstream(config, std::ios::binary) << WithNul("-width 16385 -height 600 -windowed");
  Program p(home.Path(), {}, home.Path() / "stderr.log");
  ASSERT_TRUE(p.WaitForLog("InitGame started")) << p.Log();
  EXPECT_EQ(p.Stop(SIGTERM), 0) << p.Log();
  EXPECT_EQ(ReadAll(config), WithNul("-width 1280 -height 600 -windowed"));
}

// One player's folder serves one running instance: a second says so in its box and ends with a
// failure status, and the first goes on undisturbed.
TEST(Program, ASecondInstanceOnOneFolderStopsWithABox) {
  ScopedTempHome home;
  fs::path config = home.Path() / "cloud" / "CaperwickConfig";
  Program first(home.Path(), {"-width", "800", "-height", "600"}, home.Path() / "first.log");
  ASSERT_TRUE(first.WaitForLog("InitGame started")) << first.Log();
  Program second(home.Path(), {"-width", "640", "-height", "480"}, home.Path() / "second.log");
  EXPECT_EQ(second.WaitForExit(), 1) << second.Log();
  const std::string box = "Fatal Error: Caperwick is already running with the player's folder " + home.Path().string();
  EXPECT_NE(second.Log().find(box), std::string::npos) << second.Log();
  EXPECT_EQ(second.Log().find("InitGame started"), std::string::npos);
  // The second wrote nothing: the first's line stands.
  EXPECT_EQ(ReadAll(config), WithNul("-width 800 -height 600 -windowed"));
  EXPECT_EQ(first.Stop(SIGTERM), 0) << first.Log();
  EXPECT_EQ(ReadAll(config), WithNul("-width 800 -height 600 -windowed"));

  // Once the first has ended, the folder is free again.
  Program third(home.Path(), {}, home.Path() / "third.log");
  ASSERT_TRUE(third.WaitForLog("InitGame started")) << third.Log();
  EXPECT_EQ(third.Stop(SIGTERM), 0);
}

// A user id that cannot be stored makes the player's folder unusable: the start-up failure box, and
// no game that would save under an id the next start does not know.
TEST(Program, AUserIdThatCannotBeStoredShowsTheFatalBox) {
  ScopedTempHome home;
  fs::create_directories(home.Path() / "user_id" / "x");
  Program p(home.Path(), {}, home.Path() / "stderr.log");
  EXPECT_EQ(p.WaitForExit(), 1) << p.Log();
  EXPECT_NE(p.Log().find("Fatal Error: Caperwick could not use the player's folder " + home.Path().string()),
            std::string::npos)
      << p.Log();
  EXPECT_EQ(p.Log().find("InitGame started"), std::string::npos);
}

TEST(Program, FailedStartsSayWhyAndExitWithStatusOne) {
  struct Case {
    const char* what;
    Program::Environment environment;
    const char* line;
  };
  const Case cases[] = {
      {"no video", {{"SDL_VIDEODRIVER", "no-such-driver"}}, "SDL could not start its video"},
      {"no window", {{"SDL_VIDEODRIVER", "dummy"}}, "The window could not be created"},
      // The software renderer offers only OpenGL 3.0: the renderer, InitGame's first service, fails.
      {"no renderer", {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}, "Fatal Error: Caperwick failed to initialize."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome home;
    Program p(home.Path(), {}, home.Path() / "stderr.log", c.environment);
    EXPECT_EQ(p.WaitForExit(), 1) << p.Log();
    EXPECT_NE(p.Log().find(c.line), std::string::npos) << p.Log();
  }
}

// Whether the program (the process once it runs the executable, not the fork of the test before)
// has its own handler for SIGINT and SIGTERM (its "SigCgt" mask); true for one that has ended, which
// has nothing more to wait for.
bool CatchesCloseSignals(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  if (fs::read_symlink(proc + "/exe", ec) != fs::path(GameExe()) && !ec) return false;
  const std::string status = ReadAll(proc + "/status");
  const size_t at = status.find("SigCgt:");
  if (at == std::string::npos || status.find("State:\tZ") != std::string::npos) return true;
  const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
  return (caught >> (SIGINT - 1) & 1) && (caught >> (SIGTERM - 1) & 1);
}

// A close signalled while the program starts (before its window system is up, even before it has
// run a line of its own) takes the normal way out, as a close of the window does: "Shutting down",
// the window's settings saved, status 0. It used to end the program by the signal.
TEST(Program, ACloseSignalledWhileStartingShutsDownTheNormalWay) {
  for (bool pending : {true, false}) {
    for (int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(sig == SIGINT ? "SIGINT" : "SIGTERM") +
                   (pending ? ", there as the program starts" : ", as soon as the program catches it"));
      ScopedTempHome home;
      Program p(home.Path(), {}, home.Path() / "stderr.log", {}, pending ? sig : 0);
      if (!pending) {
        // Sent the moment the program has its handlers, while it starts.
        while (!CatchesCloseSignals(p.Pid())) std::this_thread::yield();
        kill(p.Pid(), sig);
      }
      EXPECT_EQ(p.WaitForExit(), 0) << p.Log();
      EXPECT_NE(p.Log().find("Shutting down"), std::string::npos) << p.Log();
      EXPECT_EQ(ReadAll(home.Path() / "cloud" / "CaperwickConfig"), WithNul("-width 1280 -height 720 -windowed"));
    }
  }
}

// With no variable that names the player's folder or the settings' folder, the start fails with the
// box, naming why; the folders are never put under the shared temporary folder (where they went).
TEST(Program, NoFolderNamedForThePlayersFilesShowsTheFatalBox) {
  struct Case {
    const char* what;
    Program::Environment environment;
    std::string line;
  };
  ScopedTempHome root;
  const fs::path data = root.Path() / "data";
  const Case cases[] = {
      {"nothing names the player's folder",
       {{"CAPERWICK_HOME", ""}, {"HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}},
       "Fatal Error: Caperwick could not use the player's folder $XDG_DATA_HOME/caperwick: none of CAPERWICK_HOME, "
       "XDG_DATA_HOME and HOME is set, so the player's folder has no place.\n"},
      {"nothing names the settings' folder",
       {{"CAPERWICK_HOME", ""}, {"HOME", ""}, {"XDG_DATA_HOME", data.string()}, {"XDG_CONFIG_HOME", ""}},
       "Fatal Error: Caperwick could not use the player's folder " + (data / "caperwick").string() +
           ": none of CAPERWICK_HOME, XDG_CONFIG_HOME and HOME is set, so the settings' folder has no place.\n"},
  };
  const fs::path shared = "/tmp/.local/share/caperwick";
  const fs::path sharedSettings = "/tmp/.config/caperwick";
  const bool sharedBefore = fs::exists(shared), sharedSettingsBefore = fs::exists(sharedSettings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p(root.Path() / "unused", {}, root.Path() / "stderr.log", c.environment);
    EXPECT_EQ(p.WaitForExit(), 1) << p.Log();
    EXPECT_NE(p.Log().find(c.line), std::string::npos) << p.Log();
    EXPECT_EQ(p.Log().find("InitGame started"), std::string::npos);
    EXPECT_TRUE(sharedBefore || !fs::exists(shared));
    EXPECT_TRUE(sharedSettingsBefore || !fs::exists(sharedSettings));
  }
  EXPECT_FALSE(fs::exists(data / "caperwick")) << "a start that fails makes no folder";
}
