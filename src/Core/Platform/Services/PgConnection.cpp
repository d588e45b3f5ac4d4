/*
 * Runs queued jobs one at a time on a worker thread that owns a libpq connection, so threads that
 * submit work do not wait for the database. Submit queues a job; Run takes it, lets
 * EnsureConnected open or reopen the link, and passes the job the session, whose Call sends a
 * statement and copies the answer. m_Lock guards the queue and the running, stop and available
 * flags, and m_LogLock guards the log limiter. The connection pointer has no lock: it belongs to
 * the worker until the destructor has joined that thread.
 */
#include "Core/Platform/Services/PgConnection.h"

#include <libpq-fe.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Settings.h"

namespace {

constexpr const char* kPasswordVariable = "CAPERWICK_SERVICES_PASSWORD";
// The most rows or bytes an answer may bring (a shared file is at most 4 MB).
constexpr size_t kMaxAnswerBytes = 8u << 20;
// How long the end waits for the requests still queued while the server answers.
constexpr int kDrainMs = 1000;

// A steady clock, so that a change of the system's time neither blocks nor hurries the next
// connection attempt.
u64 SteadyMs() {
  return static_cast<u64>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// A libpq message ends in a newline of its own and may run over several lines: one log line of it.
std::string Trimmed(const char* text) {
  // Each run of blanks becomes one space and the ends are cut: "refused\n\tretry\n" gives "refused
  // retry". Null gives an empty text.
  std::string s;
  for (const char* p = text ? text : ""; *p; ++p) {
    const bool blank = *p == '\n' || *p == '\t' || *p == '\r' || *p == ' ';
    if (!blank) s += *p;
    else if (!s.empty() && s.back() != ' ') s += ' ';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::mutex g_SharedLock;
// Weak, so that this variable does not keep the connection open: it closes when the last holder
// lets go.
std::weak_ptr<PgConnection> g_Shared;

}  // namespace

PgValue PgValue::TextArray(const std::vector<std::string>& items) {
  // Inside quotes, commas and braces are plain characters, so quotes and backslashes are what
  // needs escaping. The items a"b and c give {"a\"b","c"}; an empty list gives {}.
  std::string text = "{";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ',';
    text += '"';
    for (char c : items[i]) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  text += '}';
  return {std::move(text), false};
}

const std::optional<std::string>& PgRows::Cell(u32 row, u32 column) const {
  // Static, because the function returns a reference and needs an empty cell that outlives the
  // call.
  static const std::optional<std::string> kNone;
  if (row >= rows || column >= columns) return kNone;
  // Cells lie row after row: with 4 columns, row 1 column 2 is cell 6.
  return cells[size_t(row) * columns + column];
}

std::string PgRows::Text(u32 row, u32 column) const {
  const auto& cell = Cell(row, column);
  return cell ? *cell : std::string();
}

i64 PgRows::Int(u32 row, u32 column) const {
  const auto& cell = Cell(row, column);
  if (!cell || cell->empty()) return 0;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would spoil a
  // good number. The end check refuses trailing text such as "12x".
  errno = 0;
  const long long v = std::strtoll(cell->c_str(), &end, 10);
  if (errno != 0 || end != cell->c_str() + cell->size()) return 0;
  return static_cast<i64>(v);
}

namespace {

// A password in the settings file is used only while the file is its owner's alone (as libpq
// treats its own password file); otherwise the log says so, without the password.
bool SettingsFileIsPrivate() {
  const std::string path = (ConfigFolder() / kSettingsFileName).string();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // No group or other permission bit may be set: mode 0600 passes, 0640 does not.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
  static std::atomic<bool> said{false};
  // exchange returns the old value, so the message appears once per run even if several threads
  // arrive together.
  if (!said.exchange(true))
    LogError("Services: the setting services_password is not used: %s can be read by other users (chmod 600 it, "
             "or give the password in CAPERWICK_SERVICES_PASSWORD)\n",
             path.c_str());
  return false;
}

}  // namespace

PgConnection::Options PgConnection::FromSettings() {
  Options o;
  o.target = GetSetting(kSettingServicesDatabase);
  // The file is examined only when it holds a password, so an installation without one gets no
  // warning. A password that is refused here falls through to the environment variable.
  if (!GetSetting(kSettingServicesPassword).empty() && SettingsFileIsPrivate())
    o.password = GetSetting(kSettingServicesPassword);
  if (o.password.empty()) {
    const char* env = std::getenv(kPasswordVariable);
    if (env) o.password = env;
  }
  return o;
}

std::shared_ptr<PgConnection> PgConnection::Shared() {
  // Held from the lookup to the assignment, so that two services starting together cannot each
  // make a connection.
  std::lock_guard<std::mutex> lock(g_SharedLock);
  Options options = FromSettings();
  if (options.target.empty()) return nullptr;
  // The connection of the same target while a service still holds it.
  if (auto existing = g_Shared.lock())
    if (existing->m_Options.target == options.target && existing->m_Options.password == options.password) return existing;
  auto made = std::make_shared<PgConnection>(std::move(options));
  g_Shared = made;
  return made;
}

PgConnection::PgConnection(Options options) : m_Options(std::move(options)), m_Session(*this) {
  // Started in the body, once every member is built: m_Lock and the queue are declared after
  // m_Worker, and the new thread uses them at once.
  m_Worker = std::thread([this] { Run(); });
  // The first connection is made at once, so that the first request finds it.
  Submit([](PgSession&) {});
}

PgConnection::~PgConnection() {
  {
    // An unavailable server gets no waiting time, and the queued jobs are dropped. A job already
    // running is not interrupted, so the join below lasts until it returns. Must not run on the
    // worker itself, since a thread cannot join itself.
    std::unique_lock<std::mutex> lock(m_Lock);
    // A server that answers gets the last requests (a lobby's withdrawal at the end) for a moment.
    if (m_Available) m_Idle.wait_for(lock, std::chrono::milliseconds(kDrainMs), [&] { return m_Jobs.empty() && !m_Running; });
    m_Stop = true;
    m_Jobs.clear();
  }
  m_Wake.notify_all();
  if (m_Worker.joinable()) m_Worker.join();
  Disconnect();
}

void PgConnection::Submit(std::function<void(PgSession&)> job) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Once the end has begun, a job is dropped without notice and never runs.
    if (m_Stop) return;
    m_Jobs.push_back(std::move(job));
  }
  m_Wake.notify_one();
}

bool PgConnection::IsAvailable() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Available;
}

void PgConnection::WaitIdle() {
  std::unique_lock<std::mutex> lock(m_Lock);
  // Not for use inside a job: m_Running stays true until that job returns, so the wait would never
  // end.
  m_Idle.wait(lock, [&] { return m_Stop || (m_Jobs.empty() && !m_Running); });
}

void PgConnection::Run() {
  for (;;) {
    std::function<void(PgSession&)> job;
    {
      std::unique_lock<std::mutex> lock(m_Lock);
      // The previous job object was destroyed at the end of its loop pass, so whoever waits on
      // m_Idle finds its captures released too.
      m_Running = false;
      if (m_Jobs.empty()) m_Idle.notify_all();
      m_Wake.wait(lock, [&] { return m_Stop || !m_Jobs.empty(); });
      if (m_Stop) {
        m_Idle.notify_all();
        return;
      }
      job = std::move(m_Jobs.front());
      m_Jobs.pop_front();
      // Set under the same lock as the removal; otherwise a waiter could see an empty queue and no
      // running job while this one has yet to start.
      m_Running = true;
    }
    // The job runs even when this fails. Its calls then return false, which lets it report a
    // result instead of vanishing.
    EnsureConnected();
    job(m_Session);
    std::lock_guard<std::mutex> lock(m_LogLock);
    m_Log.Flush();
  }
}

std::string PgConnection::DescribeTarget() const {
  // Only the parts that name the server: a password written into the target is never shown.
  std::string shown;
  PQconninfoOption* options = PQconninfoParse(m_Options.target.c_str(), nullptr);
  if (!options) return "(an unreadable services_database setting)";
  const char* host = nullptr;
  const char* port = nullptr;
  const char* db = nullptr;
  const char* user = nullptr;
  // libpq ends the option array with a null keyword. A host wins over a hostaddr whichever comes
  // first.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    if (!std::strcmp(o->keyword, "host") || (!host && !std::strcmp(o->keyword, "hostaddr"))) host = o->val;
    else if (!std::strcmp(o->keyword, "port")) port = o->val;
    else if (!std::strcmp(o->keyword, "dbname")) db = o->val;
    else if (!std::strcmp(o->keyword, "user")) user = o->val;
  }
  shown = std::string(user ? user : "(default user)") + "@" + (host ? host : "(default host)") + ":" +
          (port ? port : "(default port)") + "/" + (db ? db : "(default database)");
  // The pointers above lead into this array, so the text has to be built before it is freed.
  PQconninfoFree(options);
  return shown;
}

void PgConnection::LogFailure(const char* format, const std::string& detail) {
  // The format must take exactly two strings, the target and then the detail.
  std::lock_guard<std::mutex> lock(m_LogLock);
  m_Log.Error(format, DescribeTarget().c_str(), detail.c_str());
}

void PgConnection::Disconnect() {
  if (m_Session.m_Conn) PQfinish(m_Session.m_Conn);
  m_Session.m_Conn = nullptr;
}

void PgConnection::EnsureConnected() {
  if (m_Session.m_Conn) {
    // PQstatus gives the last known state without asking the server, so a link that died quietly
    // is noticed by the next call that fails.
    if (PQstatus(m_Session.m_Conn) == CONNECTION_OK) return;
    Disconnect();
  }
  const u64 now = SteadyMs();
  // With retryMs 2000, an attempt at 10,000 blocks others until 12,000. m_Attempted lets the first
  // one through even when the steady clock itself still reads less than retryMs.
  if (m_Attempted && now - m_LastAttemptMs < m_Options.retryMs) return;
  m_Attempted = true;
  m_LastAttemptMs = now;
  // Kept in a named variable because the values array holds just a pointer to its text.
  const std::string timeout = std::to_string(m_Options.connectTimeoutSeconds);
  // The target's own text may name every setting; the time-out, the name and the password are
  // added as separate values (expand_dbname reads the target, later values win).
  std::vector<const char*> keys = {"dbname", "connect_timeout", "application_name", "keepalives",
                                   "keepalives_idle", "tcp_user_timeout"};
  std::vector<const char*> values = {m_Options.target.c_str(), timeout.c_str(), "caperwick", "1", "5", "10000"};
  if (!m_Options.password.empty()) {
    keys.push_back("password");
    values.push_back(m_Options.password.c_str());
  }
  // libpq finds the end of both arrays by the null keyword.
  keys.push_back(nullptr);
  values.push_back(nullptr);
  pg_conn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    // Trimmed copies the message, which belongs to conn, before PQfinish frees it.
    LogFailure("Services: the database %s is not available: %s\n", Trimmed(conn ? PQerrorMessage(conn) : "no memory"));
    if (conn) PQfinish(conn);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Available = false;
    return;
  }
  // A call waits for its answer at most this long.
  PGresult* set = PQexec(conn, "SET statement_timeout = 5000");
  PQclear(set);
  m_Session.m_Conn = conn;
  bool wasAvailable;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    wasAvailable = m_Available;
    m_Available = true;
  }
  if (!wasAvailable) LogDebug("Services: connected to the database %s\n", DescribeTarget().c_str());
}

bool PgSession::Call(const char* statement, const std::vector<PgValue>& params, PgRows* rows, bool binaryResult) {
  // Emptied first, so that a failed call does not leave an earlier answer in rows.
  if (rows) *rows = PgRows();
  if (!m_Conn) return false;
  std::vector<const char*> values(params.size());
  std::vector<int> lengths(params.size());
  std::vector<int> formats(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    // libpq takes a null pointer as SQL NULL. data() is never null, so an empty string arrives as
    // an empty value. Text is read up to its terminator; the length counts for binary values.
    values[i] = params[i].bytes.data();
    lengths[i] = static_cast<int>(params[i].bytes.size());
    formats[i] = params[i].binary ? 1 : 0;
  }
  PGresult* result = PQexecParams(m_Conn, statement, static_cast<int>(params.size()), nullptr, values.data(),
                                  lengths.data(), formats.data(), binaryResult ? 1 : 0);
  const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    m_Owner.LogFailure("Services: a call to the database %s failed: %s\n",
                       Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(m_Conn)));
    PQclear(result);
    // A refused statement keeps the connection. A lost one is closed here, so the job's remaining
    // calls fail at once and the next job may reconnect.
    if (PQstatus(m_Conn) != CONNECTION_OK) {
      m_Owner.Disconnect();
      std::lock_guard<std::mutex> lock(m_Owner.m_Lock);
      m_Owner.m_Available = false;
    }
    return false;
  }
  if (rows) {
    const int n = PQntuples(result), c = PQnfields(result);
    size_t bytes = 0;
    rows->rows = static_cast<u32>(n > 0 ? n : 0);
    rows->columns = static_cast<u32>(c > 0 ? c : 0);
    rows->cells.resize(size_t(rows->rows) * rows->columns);
    for (int r = 0; r < n; ++r)
      for (int k = 0; k < c; ++k) {
        // A null stays an empty optional, which Cell can tell from an empty string and Text
        // cannot.
        if (PQgetisnull(result, r, k)) continue;
        const int length = PQgetlength(result, r, k);
        bytes += static_cast<size_t>(length);
        // Counts the cell contents added up over the whole answer; going over the limit discards
        // all rows but leaves the connection usable.
        if (bytes > kMaxAnswerBytes) {
          m_Owner.LogFailure("Services: an answer of the database %s is too large%s\n", "");
          PQclear(result);
          *rows = PgRows();
          return false;
        }
        // Built with its length, since a binary cell may contain zero bytes.
        rows->cells[size_t(r) * rows->columns + k] = std::string(PQgetvalue(result, r, k), static_cast<size_t>(length));
      }
  }
  PQclear(result);
  return true;
}
