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
#include <cstdio>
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
      execl(GameExe(), GameExe(), static_cast<char*>(nullptr));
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
  // The exit code once the program ends by itself (-1 on a signal). However long a busy machine
  // takes: ctest's time-out is the guard against a program that never ends.
  int WaitForExit() {
    while (!m_Done) {
      if (waitpid(m_Pid, &m_Status, 0) == m_Pid) m_Done = true;
    }
    return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -1;
  }
  // True once the program has ended (it is then reaped).
  bool Ended() {
    if (!m_Done && waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid) m_Done = true;
    return m_Done;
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

// A folder of X fonts for the virtual display: SDL's X11 box asks the server for a 12-point font of
// medium weight and normal width, which a desktop's X server has, but Xvfb's built-in "fixed" is not
// (it is semicondensed). One scalable font of the system is listed as such a font; empty when the
// system has none.
std::string MakeFontFolder(const fs::path& folder) {
  std::error_code ec;
  fs::path font;
  for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // A plain sans font where there is one (its letters of ordinary widths), else any.
    if (it->path().extension() == ".ttf" && (font.empty() || it->path().filename() == "DejaVuSans.ttf")) font = it->path();
  }
  if (font.empty() || !fs::create_directories(folder, ec)) return {};
  fs::create_symlink(font, folder / "font.ttf", ec);
  if (ec) return {};
  std::ofstream(folder / "fonts.dir") << "2\nfont.ttf -misc-testsans-medium-r-normal--0-0-0-0-p-0-iso10646-1\n"
                                      << "font.ttf -misc-testsans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n";
  return folder.string() + ",built-ins";
}

// A virtual X display for the test's lifetime (none when Xvfb is not installed).
class VirtualDisplay {
 public:
  // withFonts false: the server has only its built-in fonts, with none that SDL's own box can use.
  explicit VirtualDisplay(bool withFonts = true) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    const std::string fonts = withFonts ? MakeFontFolder(m_Fonts.Path() / "fonts") : std::string("built-ins");
    int ready[2];
    if (pipe(ready) != 0) return;
    m_Pid = fork();
    if (m_Pid == 0) {
      close(ready[0]);
      // Xvfb picks a free display and writes its number to the pipe once it takes connections.
      const std::string fd = std::to_string(ready[1]);
      if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
      if (fonts.empty())
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
              static_cast<char*>(nullptr));
      else
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "640x480x24",
              "-fp", fonts.c_str(), static_cast<char*>(nullptr));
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
  ScopedTempHome m_Fonts;  // only its folder is used
  pid_t m_Pid = -1;
  std::string m_Display;
};

// The ids of a process's children.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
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

// Whether the display shows a window of the box's caption (mapped, so drawn). True without asking
// where the X tools are not installed.
bool BoxWindowShown(const std::string& display) {
  if (access("/usr/bin/xwininfo", X_OK) != 0) return true;
  const std::string command = "/usr/bin/xwininfo -display " + display + " -name 'Fatal Error' 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  std::string text;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
  pclose(out);
  return text.find("IsViewable") != std::string::npos;
}

// Waits until the program has logged its box and has the child that draws it, the child has taken
// the close signals back from the program's handlers (so it is ready), and the box's window is on
// the display; -1 when the program ends first (no box could be shown). (The window system's start
// may run a short-lived helper of its own before.) Only what the program does ends the wait, never
// a time: a busy machine may take long.
pid_t WaitForBox(Program& program, const std::string& display) {
  while (!program.Ended()) {
    std::vector<pid_t> children = ChildrenOf(program.Pid());
    if (children.size() == 1 && program.Log().find("DEBUG: Fatal Error: ") != std::string::npos &&
        !CatchesCloseSignals(children.front()) && BoxWindowShown(display))
      return children.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// Reaps a process of which this test is the subreaper, once it has ended (a box that outlives its
// program is the fault the test looks for: it never ends, and ctest's time-out reports it).
void Reap(pid_t pid, int* status) {
  while (waitpid(pid, status, WNOHANG) != pid) std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
  std::unique_ptr<Program> Start(int pendingSignal = 0) { return Start(m_Root.Path() / "home", pendingSignal); }
  std::unique_ptr<Program> Start(const fs::path& home, int pendingSignal = 0) {
    return std::make_unique<Program>(home, m_Root.Path() / "stderr.log",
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
  const pid_t box = WaitForBox(*program, m_Display.Name());
  ASSERT_GT(box, 0) << program->Log();
  program->Kill();
  int status = 0;
  Reap(box, &status);
}

// SIGINT or SIGTERM to the program ends its box and the program (with the start's failure status);
// either signal to the box's process ends the box, and the program goes on to its end.
TEST_F(ShownBox, EndsWithTheSignalsThatEndTheProgram) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT to the program" : "SIGTERM to the program");
    auto program = Start();
    ASSERT_GT(WaitForBox(*program, m_Display.Name()), 0) << program->Log();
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
    const pid_t box = WaitForBox(*program, m_Display.Name());
    ASSERT_GT(box, 0) << program->Log();
    kill(box, sig);
    EXPECT_EQ(program->WaitForExit(), 1) << program->Log();
  }
}

// A player's folder of a long path (its box names it twice) still gets its box, the path broken over
// lines: one line as long as the text would be a window wider than the X server makes (past 32767
// pixels; where the width passes 65535 it wraps round to a small one, so several lengths are tried,
// one of which is in that band for any font).
TEST_F(ShownBox, ShowsForAPlayersFolderOfALongPath) {
  for (size_t length : {1500, 2000, 2500, 3000, 3500}) {
    SCOPED_TRACE(length);
    fs::path home = m_Root.Path() / std::to_string(length);
    while (home.string().size() < length) home /= std::string(100, 'd');
    ASSERT_TRUE(fs::create_directories(home));
    home /= "home";
    std::ofstream(home) << "a file where the player's folder should be";
    auto program = Start(home);
    ASSERT_GT(WaitForBox(*program, m_Display.Name()), 0) << program->Log();
    kill(program->Pid(), SIGTERM);
    EXPECT_EQ(program->WaitForExit(), 1) << program->Log();
    EXPECT_NE(program->Log().find("The box \"Fatal Error\" was closed: the program was told to close"), std::string::npos)
        << program->Log();
    // Standard error and the log keep the text whole.
    EXPECT_NE(program->Log().find("Fatal Error: Caperwick could not use the player's folder " + home.string() + ": "),
              std::string::npos);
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

// On an X server without the font SDL's own box asks for (only the server's built-in fonts), the
// program shows a plain box of its own: it is on the display, and a close signalled while it is up
// ends it and the program with the start's failure status.
TEST(PlainBox, ShowsWhereSDLsBoxHasNoFont) {
  VirtualDisplay display(false);
  if (display.Name().empty()) GTEST_SKIP() << "no virtual X display (Xvfb) here";
  ScopedTempHome root;
  std::ofstream(root.Path() / "home") << "a file where the player's folder should be";
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGTERM");
    Program program(root.Path() / "home", root.Path() / "stderr.log",
                    Program::Environment{{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}});
    // Only what the program does ends the wait: its log says the plain box is shown, and its window
    // is on the display.
    bool shown = false;
    while (!shown && !program.Ended()) {
      shown = program.Log().find("a plain one is shown") != std::string::npos && BoxWindowShown(display.Name());
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(shown) << program.Log();
    kill(program.Pid(), sig);
    EXPECT_EQ(program.WaitForExit(), 1) << program.Log();
    EXPECT_NE(program.Log().find("The box \"Fatal Error\" was closed: the program was told to close"), std::string::npos)
        << program.Log();
    EXPECT_NE(program.Log().find("Fatal Error: Caperwick could not use the player's folder"), std::string::npos);
  }
}
