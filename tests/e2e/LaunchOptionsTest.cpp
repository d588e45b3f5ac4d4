// The launch options as the network sees them. A lobby id names its host (address and port), and the
// program started with one sends to that host once it reaches the main menu; here a plain UDP socket
// of the test stands where the id points and listens. The real program runs in stepped frames, so
// what it does, and when, is counted in frames.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "NetTestSupport.h"
#include "ProgramDriver.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
// A UDP socket on 127.0.0.1 at a free port. It is made before the program's process, which inherits
// it; the program's plan only peeks, so what came stays for the test to see.
class Listener {
 public:
  Listener() {
    m_Socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000001u);
    socklen_t size = sizeof a;
    if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    m_Port = ntohs(a.sin_port);
  }
  ~Listener() {
    if (m_Socket >= 0) close(m_Socket);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  u16 Port() const { return m_Port; }
  // The id of a lobby of a host at this socket.
  u64 LobbyId() const { return PlatformPeerNet::MakeLobbyId(0x7F000001u, m_Port, 1); }
  bool Heard() const {
    char byte;
    return recv(m_Socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
  }

 private:
  int m_Socket = -1;
  u16 m_Port = 0;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Online play on 127.0.0.1, on ports of this test's own.
void WriteNetSettings(const fs::path& home) {
  fs::create_directories(home / "config");
  std::ofstream(home / "config" / "settings.conf") << "net_port = " << TestPortBase() << "\n"
                                                   << "net_port_count = 8\n"
                                                   << "net_address = 127.0.0.1\n"
                                                   << "net_search_broadcast = 127.255.255.255\n";
}

// A run that ends at the frame the listener first hears something (or at the limit), noting that
// frame (or the limit) and, on its first frame, the launch options stored by then.
std::string RunListening(const Listener& listener, ProgramOptions options) {
  return ProgramDriver::Run(
      [&](ProgramDriver& d) {
        if (d.Frames() == 1) {
          std::string stored = ReadAll(CloudFolder() / "CaperwickConfig");
          if (!stored.empty() && stored.back() == '\0') stored.pop_back();
          ProgramDriver::Note("stored at start: " + stored);
        }
        if (listener.Heard()) {
          ProgramDriver::Note("heard at frame " + std::to_string(d.Frames()));
          return false;
        }
        if (d.Frames() == options.frameLimit) ProgramDriver::Note("heard nothing through frame " + std::to_string(d.Frames()));
        return true;
      },
      options);
}

u32 HeardAtFrame(const std::string& log) {
  const std::string mark = "reached: heard at frame ";
  const size_t at = log.find(mark);
  return at == std::string::npos ? 0 : u32(std::stoul(log.substr(at + mark.size())));
}
}  // namespace

// "-width +connect_lobby ID": the width, which has no value, does not take the lobby option as its
// value (it would have stored the id's low digits as the width and joined nothing). The width is
// refused with a log line, the start stores the size it had, and the lobby is joined: its host hears
// from the program. The same lobby in the stored launch options is never joined: that line is none
// the program wrote, and it is ignored whole with a line in the log.
TEST(LaunchOptions, ALobbyIsJoinedFromTheCommandLineAloneAndAValuelessWidthTakesNoOption) {
  Listener host;
  ASSERT_NE(host.Port(), 0);
  const std::string lobby = std::to_string(host.LobbyId());
  ProgramOptions joining;
  joining.args = {"-width", "+connect_lobby", lobby};
  joining.frameLimit = 3000;  // the main menu, where the join starts, comes within a few hundred
  joining.prepare = WriteNetSettings;
  const std::string joined = RunListening(host, joining);
  const u32 heardAt = HeardAtFrame(joined);
  ASSERT_GT(heardAt, 0u) << "the lobby's host heard nothing\n" << LogTail(joined);
  RecordProperty("heard_at_frame", int(heardAt));
  EXPECT_NE(joined.find("The option -width takes a plain number from 1 to 16384; none follows it, so it is ignored"),
            std::string::npos)
      << LogTail(joined);
  EXPECT_NE(joined.find("reached: stored at start: -width 1280 -height 720 -windowed\n"), std::string::npos)
      << LogTail(joined);

  Listener stranger;
  ASSERT_NE(stranger.Port(), 0);
  ProgramOptions stored;
  // Well past the frame the command line's join was heard at.
  stored.frameLimit = 2 * heardAt + 300;
  stored.prepare = [&](const fs::path& home) {
    WriteNetSettings(home);
    fs::create_directories(home / "cloud");
    const std::string line = "-width 800 -height 600 -windowed +connect_lobby " + std::to_string(stranger.LobbyId());
    std::ofstream(home / "cloud" / "CaperwickConfig", std::ios::binary) << line << '\0';
  };
  const std::string ignored = RunListening(stranger, stored);
  EXPECT_EQ(HeardAtFrame(ignored), 0u) << LogTail(ignored);
  EXPECT_FALSE(stranger.Heard());
  EXPECT_NE(ignored.find("The stored launch options (CaperwickConfig) hold +connect_lobby, an option of one run; "
                         "they are ignored"),
            std::string::npos)
      << LogTail(ignored);
  EXPECT_NE(ignored.find("reached: heard nothing through frame " + std::to_string(stored.frameLimit)), std::string::npos)
      << LogTail(ignored);
}
