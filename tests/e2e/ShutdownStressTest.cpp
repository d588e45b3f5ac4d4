// Starts the real program again and again on one player's folder and closes it by SIGINT at random
// moments of its start, its load and its first frames (some runs killed by SIGKILL instead, as a
// player's crash would, so that the next start follows a kill): every close must end the program
// with status 0 after "Shutting down", never with a signal. The moments are counted in the lines the
// program logs, not in seconds, so a slow machine meets the same moments.
//
// CAPERWICK_SHUTDOWN_ROUNDS sets the number of closes (a few in the normal run; some hundreds by
// hand, best with the sanitizer build). A run that ends on a signal leaves its log, and its core
// file where the system writes one, in the test's working folder as shutdown-<round>.log and
// shutdown-<round>.core.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t CountLines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// One run of the program; its standard error goes to `log`, and a core file (if the system writes
// one) to `folder`, its working folder.
class ProgramRun {
 public:
  ProgramRun(const fs::path& home, const fs::path& folder, const fs::path& log) : m_Log(log) {
    m_Pid = fork();
    if (m_Pid == 0) {
      setenv("CAPERWICK_HOME", home.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      if (!std::freopen(log.c_str(), "w", stderr)) _exit(126);
      if (chdir(folder.c_str()) != 0) _exit(125);
      rlimit core{RLIM_INFINITY, RLIM_INFINITY};
      setrlimit(RLIMIT_CORE, &core);
      execl(GameExe(), GameExe(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ProgramRun() {
    if (!m_Done) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, &m_Status, 0);
    }
  }
  // Waits until the log holds `lines` lines, or `text`; false when the program ended first. A
  // program that hangs is reported by the test's time-out.
  bool WaitForLines(size_t lines, const char* text = nullptr) {
    for (;;) {
      const std::string log = Log();
      if (CountLines(log) >= lines || (text && log.find(text) != std::string::npos)) return true;
      if (Ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool Ended() {
    if (!m_Done && waitpid(m_Pid, &m_Status, WNOHANG) == m_Pid) m_Done = true;
    return m_Done;
  }
  // Sends the signal and waits for the end; the wait status.
  int Stop(int sig) {
    if (!m_Done) {
      kill(m_Pid, sig);
      waitpid(m_Pid, &m_Status, 0);
      m_Done = true;
    }
    return m_Status;
  }
  std::string Log() const { return ReadAll(m_Log); }
  pid_t Pid() const { return m_Pid; }

 private:
  fs::path m_Log;
  pid_t m_Pid = -1;
  bool m_Done = false;
  int m_Status = 0;
};

u32 Rounds() {
  const char* text = std::getenv("CAPERWICK_SHUTDOWN_ROUNDS");
  const long n = text ? std::strtol(text, nullptr, 10) : 0;
  return n > 0 ? u32(n) : 6;
}

}  // namespace

TEST(ShutdownStress, EveryCloseEndsCleanlyWhateverTheMoment) {
  ScopedTempHome root;
  const fs::path home = root.Path() / "home";
  const fs::path folder = root.Path() / "cwd";
  fs::create_directories(folder);

  // A first run that loads everything tells how many lines a start logs, and where the close
  // signal's handlers are in place (the services' start follows the window system's).
  size_t handlersAt = 0, loadedAt = 0;
  {
    ProgramRun run(home, folder, root.Path() / "first.log");
    ASSERT_TRUE(run.WaitForLines(~size_t(0), "All Assets loaded")) << run.Log();
    const std::string text = run.Log();
    handlersAt = CountLines(text.substr(0, text.find("Services checks done"))) + 1;
    loadedAt = CountLines(text);
    const int status = run.Stop(SIGINT);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << run.Log();
  }
  ASSERT_LT(handlersAt, loadedAt);

  std::mt19937 random(std::random_device{}());
  const u32 rounds = Rounds();
  u32 kills = 0, closes = 0;
  for (u32 round = 0; round < rounds; ++round) {
    // A moment between the handlers and a while past the load: beyond the last line, a number of
    // milliseconds of the title's frames (up to 1.5 s).
    const size_t moment = std::uniform_int_distribution<size_t>(handlersAt, loadedAt + 1500)(random);
    // Every fourth run is killed, so that the next one starts after a kill.
    const bool killed = std::uniform_int_distribution<int>(0, 3)(random) == 0;
    // A log of its own: the moment is counted in this run's lines alone.
    const fs::path log = root.Path() / ("run-" + std::to_string(round) + ".log");
    ProgramRun run(home, folder, log);
    const bool reached = run.WaitForLines(std::min(moment, loadedAt));
    if (reached && moment > loadedAt) std::this_thread::sleep_for(std::chrono::milliseconds(moment - loadedAt));
    if (!reached && !run.Ended()) {
      ADD_FAILURE() << "round " << round << ": the program logged nothing for two minutes\n" << run.Log();
      break;
    }
    const int status = run.Stop(killed ? SIGKILL : SIGINT);
    if (killed) {
      ++kills;
      fs::remove(log);
      continue;
    }
    ++closes;
    const std::string text = run.Log();
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0 && text.find("Shutting down") != std::string::npos;
    if (clean) {
      fs::remove(log);
      continue;
    }
    // Kept for a person to look at: the log and the core file.
    const fs::path kept = fs::current_path() / ("shutdown-" + std::to_string(round));
    fs::copy_file(log, kept.string() + ".log", fs::copy_options::overwrite_existing);
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind("core", 0) == 0)
        fs::rename(e.path(), kept.string() + ".core");
    ADD_FAILURE() << "round " << round << " (closed at line " << moment << " of " << loadedAt << "): "
                  << (WIFSIGNALED(status) ? "ended on signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status)))
                  << "; log and core kept at " << kept << "\n"
                  << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    break;
  }
  std::cout << closes << " closes by SIGINT, " << kills << " kills\n";
}
