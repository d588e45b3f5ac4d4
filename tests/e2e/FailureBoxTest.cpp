// The start-up failure box of the real program: what it says of an unusable player's folder
// (headless, where its text goes to standard error), and, over a virtual X display, that the process
// drawing it ends with the program and with the signals that end the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr uid_t kNobody = 65534;

// The program started with its standard error in a file; `environment` is set after the headless
// defaults, and with `asNobody` a program started by root runs as the unprivileged user. A
// `pendingSignal` is there, blocked, as the program starts: it comes the moment the program takes it.
class Program {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  Program(const fs::path& home, const fs::path& log, const Environment& environment = {}, bool asNobody = false,
          int pendingSignal = 0)
      : m_Log(log) {
    m_Pid = fork();
    if (m_Pid == 0) {
      setenv("CAPERWICK_HOME", home.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
      if (asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(125);
      if (pendingSignal) {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, pendingSignal);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        raise(pendingSignal);
      }
      execl(CAPERWICK_EXE, CAPERWICK_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Program() {
    if (!m_Done) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, &m_Status, 0);
    }
  }
  pid_t Pid() const { return m_Pid; }
  std::string Log() const { return ReadAll(m_Log); }
  // The exit code once the program ends by itself (-1 on a signal, or after the time-out).
  int WaitForExit(double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_Done && std::chrono::steady_clock::now() < end) {
      if (waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid) m_Done = true;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_Done && WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
  }
  void Kill() {
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, &m_Status, 0);
    m_Done = true;
  }

 private:
  fs::path m_Log;
  pid_t m_Pid = -1;
  bool m_Done = false;
  int m_Status = 0;
};

// The box a start-up failure shows, as the headless program leaves it on standard error.
std::string BoxOf(const std::string& log) {
  const size_t at = log.find("Fatal Error: Caperwick could not use");
  return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

}  // namespace

// A player's folder that cannot be used names the path at fault and what is wrong with it, and the
// start fails with status 1, its user id left as it was.
TEST(FailureBox, AnUnusablePlayersFolderSaysWhichPathAndWhy) {
  struct Case {
    const char* what;
    std::function<fs::path(const fs::path& root)> make;  // makes the player's folder, returns it
    std::string cause;                                     // {} stands for the player's folder
    bool asNobody = false;
  };
  const Case cases[] = {
      {"the folder is a file",
       [](const fs::path& root) {
         std::ofstream(root / "home") << "x";
         return root / "home";
       },
       "{} is a file, not a folder"},
      {"its cloud folder is a file",
       [](const fs::path& root) {
         fs::create_directories(root / "home");
         std::ofstream(root / "home" / "cloud") << "x";
         return root / "home";
       },
       "{}/cloud is a file, not a folder"},
      {"read-only",
       [](const fs::path& root) {
         fs::create_directories(root / "home" / "cloud");
         fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
         fs::permissions(root / "home", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return root / "home";
       },
       "{} cannot be written in (Permission denied)", true},
      {"its user id is half an id",
       [](const fs::path& root) {
         fs::create_directories(root / "home");
         std::ofstream(root / "home" / "user_id") << "0123abcd\n";
         return root / "home";
       },
       "the user id in {}/user_id is damaged (it holds 9 bytes, not an id of 16 hexadecimal digits)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome root;
    const fs::path home = c.make(root.Path());
    const std::string userId = ReadAll(home / "user_id");
    Program p(home, root.Path() / "stderr.log", {}, c.asNobody);
    EXPECT_EQ(p.WaitForExit(), 1) << p.Log();
    if (c.asNobody) fs::permissions(home, fs::perms::owner_all, fs::perm_options::add);
    std::string cause = c.cause;
    cause.replace(cause.find("{}"), 2, home.string());
    EXPECT_EQ(BoxOf(p.Log()), "Fatal Error: Caperwick could not use the player's folder " + home.string() + ": " + cause + ".")
        << p.Log();
    EXPECT_EQ(p.Log().find("InitGame started"), std::string::npos);
    EXPECT_EQ(ReadAll(home / "user_id"), userId) << "the user id is left as it was";
    EXPECT_FALSE(fs::exists(home / "cloud" / "CaperwickConfig"));
  }
}

namespace {

// A virtual X display for the test's lifetime (none when Xvfb is not installed).
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int ready[2];
    if (pipe(ready) != 0) return;
    m_Pid = fork();
    if (m_Pid == 0) {
      close(ready[0]);
      // Xvfb picks a free display and writes its number to the pipe once it takes connections.
      const std::string fd = std::to_string(ready[1]);
      if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) m_Display = ":" + number;
  }
  ~VirtualDisplay() {
    if (m_Pid > 0) {
      kill(m_Pid, SIGTERM);
      waitpid(m_Pid, nullptr, 0);
    }
  }
  const std::string& Name() const { return m_Display; }

 private:
  pid_t m_Pid = -1;
  std::string m_Display;
};

// The ids of a process's children.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::istringstream in(ReadAll(task.path() / "children"));
    for (pid_t child; in >> child;) children.push_back(child);
  }
  return children;
}

// Whether a process catches SIGINT or SIGTERM (its "SigCgt" mask).
bool CatchesCloseSignals(pid_t pid) {
  const std::string status = ReadAll("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("SigCgt:");
  if (at == std::string::npos || status.find("State:\tZ") != std::string::npos) return true;
  const unsigned long long caught = std::stoull(status.substr(at + 7), nullptr, 16);
  return (caught >> (SIGINT - 1) & 1) || (caught >> (SIGTERM - 1) & 1);
}

// Waits until the program has logged its box and has the child that draws it, and the child has
// taken the close signals back from the program's handlers (so it is ready); -1 when none comes.
// (The window system's start may run a short-lived helper of its own before.)
pid_t WaitForBox(Program& program, double seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::vector<pid_t> children = ChildrenOf(program.Pid());
    if (children.size() == 1 && program.Log().find("DEBUG: Fatal Error: ") != std::string::npos &&
        !CatchesCloseSignals(children.front()))
      return children.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Reaps a process of which this test is the subreaper; false when it is still there after the wait.
bool Reaped(pid_t pid, int* status, double seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, status, 0);
  return false;
}

class ShownBox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (m_Display.Name().empty()) GTEST_SKIP() << "no virtual X display (Xvfb) here";
    // Processes the program leaves behind become this test's, so it can see whether they end.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::ofstream(m_Root.Path() / "home") << "a file where the player's folder should be";
  }
  void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }
  std::unique_ptr<Program> Start(int pendingSignal = 0) {
    return std::make_unique<Program>(m_Root.Path() / "home", m_Root.Path() / "stderr.log",
                                     Program::Environment{{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", m_Display.Name()}},
                                     false, pendingSignal);
  }

  VirtualDisplay m_Display;
  ScopedTempHome m_Root;
};

}  // namespace

// A program killed while its box is up takes the box with it: no box outlives its program.
TEST_F(ShownBox, EndsWhenTheProgramIsKilled) {
  auto program = Start();
  const pid_t box = WaitForBox(*program);
  ASSERT_GT(box, 0) << program->Log();
  program->Kill();
  int status = 0;
  EXPECT_TRUE(Reaped(box, &status)) << "the box stayed after its program was killed";
}

// SIGINT or SIGTERM to the program ends its box and the program (with the start's failure status);
// either signal to the box's process ends the box, and the program goes on to its end.
TEST_F(ShownBox, EndsWithTheSignalsThatEndTheProgram) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT to the program" : "SIGTERM to the program");
    auto program = Start();
    ASSERT_GT(WaitForBox(*program), 0) << program->Log();
    kill(program->Pid(), sig);
    EXPECT_EQ(program->WaitForExit(), 1) << program->Log();
    EXPECT_NE(program->Log().find("The box \"Fatal Error\" was closed: the program was told to close"), std::string::npos)
        << program->Log();
    // Its text is not lost.
    EXPECT_NE(program->Log().find("Fatal Error: Caperwick could not use the player's folder"), std::string::npos);
  }
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT to the box" : "SIGTERM to the box");
    auto program = Start();
    const pid_t box = WaitForBox(*program);
    ASSERT_GT(box, 0) << program->Log();
    kill(box, sig);
    EXPECT_EQ(program->WaitForExit(), 1) << program->Log();
  }
}

// A close that came before the box (here one already there as the program starts) shows no box: the
// program was told to close and does not wait for an answer. It ends with the start's failure status,
// and the box's text is not lost.
TEST_F(ShownBox, IsNotShownAfterACloseSignalledWhileStarting) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    auto program = Start(sig);
    EXPECT_EQ(program->WaitForExit(), 1) << program->Log();
    EXPECT_NE(program->Log().find("The box \"Fatal Error\" was closed: the program was told to close"), std::string::npos)
        << program->Log();
    EXPECT_NE(program->Log().find("Fatal Error: Caperwick could not use the player's folder"), std::string::npos);
  }
}
