// The real program started with "+connect_lobby ID" joins that lobby after start-up: a session of
// this test hosts on 127.0.0.1, the program (a process of its own, with its own player's folder and
// network settings) goes from the title through the main menu into the lobby, and the host sees it
// join, then ends the session.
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

#include "LiveSessionTestSupport.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ConnectLobbyProgramTest : public LiveSessionTest {
 protected:
  void TearDown() override {
    if (m_Pid > 0) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
    LiveSessionTest::TearDown();
  }
  // Starts the program with its own home (settings for loopback play on this test's ports).
  void Start(const std::vector<std::string>& args) {
    const fs::path config = m_ChildHome.Path() / "config";
    fs::create_directories(config);
    std::ofstream settings(config / "settings.conf");
    settings << "persona_name = Joiner\n"
             << "net_port = " << m_Config.portBase << "\n"
             << "net_port_count = " << m_Config.portCount << "\n"
             << "net_address = 127.0.0.1\n"
             << "net_search_broadcast = 127.255.255.255\n"
             << "net_peer_timeout_ms = 1000\n";
    settings.close();
    m_Log = m_ChildHome.Path() / "stderr.log";
    m_Pid = fork();
    if (m_Pid == 0) {
      setenv("CAPERWICK_HOME", m_ChildHome.Path().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      FILE* log = std::freopen(m_Log.c_str(), "w", stderr);
      (void)log;
      std::vector<char*> argv;
      std::string exe = GameExe();
      argv.push_back(exe.data());
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(127);
    }
  }
  bool LogHas(const std::string& text) const { return ReadAll(m_Log).find(text) != std::string::npos; }

  ScopedTempHome m_ChildHome;
  fs::path m_Log;
  pid_t m_Pid = -1;
};

TEST_F(ConnectLobbyProgramTest, TheProgramJoinsTheLobbyNamedOnItsCommandLine) {
  // The program runs on real time: so does this side.
  m_Clock.FollowSteadyClock();
  m_FrameMs = 5;
  SessionInstance* host = Add(0x1000, u"Host");
  Host(host, ArenaSetup(3));
  const u64 lobby = host->session->GetLobbyId();
  Start({"+connect_lobby", std::to_string(lobby)});
  // Title, main menu (once every asset has loaded), the join: well within a minute.
  ASSERT_TRUE(Until([&] { return InSession(host) == 2; }, 18000)) << ReadAll(m_Log);
  const PlayerInfoRecord& joiner = host->session->GetEntry(1);
  EXPECT_EQ(std::u16string(joiner.name), u"Joiner");
  EXPECT_EQ(joiner.consoleId, 1);
  EXPECT_TRUE(LogHas("Received a Join approved for Joiner"));
  // The host ends the session: the program shows the notice, and still quits cleanly.
  host->session->StartGame();
  host->session->EndLiveSession(1);
  ASSERT_TRUE(Until([&] { return LogHas("EndLiveSession() called reason 1"); }, 4000)) << ReadAll(m_Log);
  kill(m_Pid, SIGTERM);
  int status = 0;
  waitpid(m_Pid, &status, 0);
  m_Pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(m_Log);
}

}  // namespace
