// A throwaway services database for the tests of one test program: a PostgreSQL server made with
// initdb in a temporary folder, listening only on a unix socket inside it, with the schema of
// data/services/schema.sql applied. Run as root (as CI runs), the server runs as "nobody". Made
// at its first use, stopped and removed at the program's end. Without the server binaries the
// tests skip with a message.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Platform/Services/PgConnection.h"

class PgTestServer {
 public:
  static constexpr const char* kGamePassword = "game-test-password";

  static PgTestServer& Get() {
    static PgTestServer server;
    return server;
  }

  // Empty when the server runs; otherwise why it does not.
  const std::string& Problem() const { return m_Problem; }
  bool IsUp() const { return m_Problem.empty(); }

  // The game's target (the role that may only run the service functions) and its options.
  std::string GameTarget() const {
    return "host=" + m_Folder.string() + " port=" + std::to_string(kPort) + " dbname=caperwick user=caperwick_game";
  }
  PgConnection::Options GameOptions(const std::string& password = kGamePassword) const {
    PgConnection::Options o;
    o.target = GameTarget();
    o.password = password;
    o.connectTimeoutSeconds = 2;
    o.retryMs = 0;  // tests stop and start the server: every request tries again
    return o;
  }
  std::shared_ptr<PgConnection> Connect() const { return std::make_shared<PgConnection>(GameOptions()); }

  // Runs one statement as the superuser (psql); false when it failed.
  bool Admin(const std::string& sql, std::string* output = nullptr) const {
    return Run({Bin("psql"), "-X", "-q", "-tA", "-v", "ON_ERROR_STOP=1", "-h", m_Folder.string(), "-p",
                std::to_string(kPort), "-U", "postgres", "-d", "caperwick", "-c", sql},
               output);
  }

  bool Stop() { return Run({Bin("pg_ctl"), "-D", (m_Folder / "data").string(), "-m", "fast", "-w", "-s", "stop"}); }
  bool Start() {
    return Run({Bin("pg_ctl"), "-D", (m_Folder / "data").string(), "-w", "-s", "-l", (m_Folder / "server.log").string(),
                "-o", "-c listen_addresses= -k " + m_Folder.string() + " -p " + std::to_string(kPort) +
                          " -c fsync=off -c synchronous_commit=off -c full_page_writes=off",
                "start"});
  }

  ~PgTestServer() {
    if (m_Started) Stop();
    std::error_code ec;
    if (!m_Folder.empty()) std::filesystem::remove_all(m_Folder, ec);
  }

 private:
  static constexpr int kPort = 5432;

  PgTestServer() {
    for (const char* dir : {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin"})
      if (::access((std::string(dir) + "/initdb").c_str(), X_OK) == 0) {
        m_Bin = dir;
        break;
      }
    if (m_Bin.empty()) {
      m_Problem = "no PostgreSQL server binaries (scripts/setup.sh installs postgresql)";
      return;
    }
    // The socket's path must stay short: a folder right in /tmp.
    char pattern[] = "/tmp/cwpg-XXXXXX";
    if (!::mkdtemp(pattern)) {
      m_Problem = "cannot make a temporary folder";
      return;
    }
    m_Folder = pattern;
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody) {
        m_Problem = "running as root without a user nobody to run the server as";
        return;
      }
      m_Uid = nobody->pw_uid;
      m_Gid = nobody->pw_gid;
      m_Drop = true;
      if (::chown(m_Folder.c_str(), m_Uid, m_Gid) != 0) {
        m_Problem = "cannot give the temporary folder to nobody";
        return;
      }
    }
    const std::string data = (m_Folder / "data").string();
    if (!Run({Bin("initdb"), "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync",
              "--no-instructions"},
             nullptr, true)) {
      m_Problem = "initdb failed (see " + (m_Folder / "initdb.log").string() + ")";
      return;
    }
    // The superuser is trusted on the socket; every other role gives its password.
    {
      const std::string hba = data + "/pg_hba.conf";
      FILE* f = std::fopen(hba.c_str(), "w");
      if (!f) {
        m_Problem = "cannot write pg_hba.conf";
        return;
      }
      std::fputs("local all postgres trust\nlocal all all scram-sha-256\n", f);
      std::fclose(f);
    }
    if (!Start()) {
      m_Problem = "the server did not start (see " + (m_Folder / "server.log").string() + ")";
      return;
    }
    m_Started = true;
    const std::string schema = std::string(CAPERWICK_SOURCE_DIR) + "/data/services/schema.sql";
    if (!Run({Bin("psql"), "-X", "-q", "-h", m_Folder.string(), "-p", std::to_string(kPort), "-U", "postgres", "-d",
              "postgres", "-c", "CREATE DATABASE caperwick"}) ||
        !Run({Bin("psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", m_Folder.string(), "-p", std::to_string(kPort),
              "-U", "postgres", "-d", "caperwick", "-f", schema}) ||
        !Admin(std::string("ALTER ROLE caperwick_game PASSWORD '") + kGamePassword + "'")) {
      m_Problem = "the schema could not be applied";
      return;
    }
  }

  std::string Bin(const char* name) const { return m_Bin + "/" + name; }

  // Runs the program (as nobody when the tests run as root, for the server's own programs);
  // its output goes to a log in the folder, or into `output`.
  bool Run(const std::vector<std::string>& argv, std::string* output = nullptr, bool initLog = false) const {
    const std::string log = (m_Folder / (initLog ? "initdb.log" : "commands.log")).string();
    const std::string out = (m_Folder / "output.txt").string();
    // Everything the child needs is made before the fork (other threads may hold the allocator).
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const bool server = argv[0].find("/initdb") != std::string::npos || argv[0].find("/pg_ctl") != std::string::npos;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      const int outFd = output ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600) : logFd;
      if (logFd >= 0) ::dup2(logFd, 2);
      if (outFd >= 0) ::dup2(outFd, 1);
      if (m_Drop && server) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(m_Gid) != 0 || ::setuid(m_Uid) != 0) ::_exit(126);
      }
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    if (output) {
      output->clear();
      if (FILE* f = std::fopen(out.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) output->append(buffer, n);
        std::fclose(f);
      }
      while (!output->empty() && (output->back() == '\n' || output->back() == ' ')) output->pop_back();
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string m_Bin;
  std::filesystem::path m_Folder;
  std::string m_Problem;
  bool m_Started = false;
  bool m_Drop = false;
  uid_t m_Uid = 0;
  gid_t m_Gid = 0;
};

// Skips the test unless the shared server runs.
#define REQUIRE_PG_SERVER()                                                          \
  do {                                                                               \
    if (!PgTestServer::Get().IsUp()) GTEST_SKIP() << PgTestServer::Get().Problem(); \
  } while (0)
