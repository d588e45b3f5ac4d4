// The link to the shared services' database (PostgreSQL over libpq): one connection and the worker
// thread that owns it. The services hand it jobs; a job runs on the worker and calls the database's
// service functions with bound parameters, then posts its result to the main thread. The worker
// (never the frame) connects, with a short connect time-out, and after a lost or refused connection
// tries again no more often than every couple of seconds; until then every call answers "not
// available" at once.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "Core/Types.h"

struct pg_conn;

// One bound parameter: text (the server converts it to the function's type) or binary bytes (bytea).
struct PgValue {
  std::string bytes;
  bool binary = false;

  static PgValue Int(i64 v) { return {std::to_string(v), false}; }
  static PgValue Id(u64 v) { return Int(static_cast<i64>(v)); }
  static PgValue Bool(bool v) { return {v ? "t" : "f", false}; }
  static PgValue Text(std::string v) { return {std::move(v), false}; }
  static PgValue Bytes(const void* data, size_t size) {
    return {std::string(static_cast<const char*>(data), size), true};
  }
  // An array of texts (each element quoted, so that no element changes the array's shape).
  static PgValue TextArray(const std::vector<std::string>& items);
};

// The rows of a call's answer, copied out of the library's result. A null cell reads as empty.
struct PgRows {
  u32 rows = 0;
  u32 columns = 0;
  std::vector<std::optional<std::string>> cells;

  const std::optional<std::string>& Cell(u32 row, u32 column) const;
  std::string Text(u32 row, u32 column) const;
  // A number cell; 0 when null or not a whole number.
  i64 Int(u32 row, u32 column) const;
  u64 Id(u32 row, u32 column) const { return static_cast<u64>(Int(row, column)); }
  bool Bool(u32 row, u32 column) const { return Text(row, column) == "t"; }
};

// What the worker's jobs use: calls on the connection, made only on the worker thread.
class PgSession {
 public:
  // Runs the statement (its values only as parameters $1..$n) and copies its rows; false when the
  // connection is not there or the statement failed (a line in the log, counted). With
  // binaryResult every column comes back as raw bytes (a bytea's bytes).
  bool Call(const char* statement, const std::vector<PgValue>& params, PgRows* rows, bool binaryResult = false);
  bool IsConnected() const { return m_Conn != nullptr; }

 private:
  friend class PgConnection;
  explicit PgSession(class PgConnection& owner) : m_Owner(owner) {}
  class PgConnection& m_Owner;
  pg_conn* m_Conn = nullptr;
};

class PgConnection {
 public:
  struct Options {
    // A libpq connection text ("host=.. port=.. dbname=.. user=..") or URI.
    std::string target;
    // The password (empty: libpq's own PGPASSWORD or password file).
    std::string password;
    u32 connectTimeoutSeconds = 3;
    u32 retryMs = 2000;
  };

  // From the settings: services_database (empty: no shared services) and services_password (used
  // only while the settings file can be read by its owner alone), else the environment's
  // CAPERWICK_SERVICES_PASSWORD.
  static Options FromSettings();
  // The program's own connection, made at its first use when services_database is set; null
  // without the setting. Every service of the program shares it while one holds it (a changed
  // setting makes a new one for the services made from then on).
  static std::shared_ptr<PgConnection> Shared();

  explicit PgConnection(Options options);
  // Runs the jobs still queued while the server answers (for a second at most), drops the rest and
  // closes the connection.
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Queues the job for the worker.
  void Submit(std::function<void(PgSession&)> job);
  // Whether the last attempt to reach the server worked.
  bool IsAvailable() const;
  // The target as logged: host, port, database and user, never the password.
  std::string DescribeTarget() const;
  // Tests and benchmarks: waits until the worker has run every job queued so far.
  void WaitIdle();

 private:
  friend class PgSession;
  void Run();
  void EnsureConnected();
  void Disconnect();
  void LogFailure(const char* format, const std::string& detail);

  Options m_Options;
  PgSession m_Session;
  std::thread m_Worker;
  mutable std::mutex m_Lock;
  std::condition_variable m_Wake;
  std::condition_variable m_Idle;
  std::deque<std::function<void(PgSession&)>> m_Jobs;
  bool m_Running = false;  // a job is being run
  bool m_Stop = false;
  bool m_Available = false;
  u64 m_LastAttemptMs = 0;
  bool m_Attempted = false;
  std::mutex m_LogLock;
  NetLogLimiter m_Log;
};
