/*
 * Keeps ranked score boards in a local SQLite file or, when a shared database connection exists,
 * in that database instead. Requests do not answer in place: a step that finds the board is
 * posted, its result posts the step that reads or writes, and that one stores the outcome. Both
 * backends end in the same completion methods, so state changes are written once. Uploads wait in
 * a task queue that Update drives one record at a time, with the front task's type telling which
 * step it has reached. Downloads and uploads report through the same m_State, so the latest of
 * them to change it is the one seen.
 */
#include "Core/Platform/Services/PlatformLeaderboard.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PgConnection.h"
#include "Core/Platform/Services/PgLeaderboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Online/TaskQueue.h"

PlatformLeaderboard* g_PlatformLeaderboard = nullptr;

// The count is checked against the u32 limit divided by the record size, so the multiplication
// below cannot wrap into a block that is too small. Zeroed records start with a null boardName,
// and UploadNext fails a batch when it reaches such a record.
LeaderboardUpload* AllocLeaderboardUploads(u32 count) {
  if (count == 0 || count > 0xFFFFFFFFu / sizeof(LeaderboardUpload)) return nullptr;
  const u32 bytes = count * static_cast<u32>(sizeof(LeaderboardUpload));
  auto* records = static_cast<LeaderboardUpload*>(MemAlloc(bytes));
  if (records) std::memset(records, 0, bytes);
  return records;
}

// Null is accepted, so cleanup paths can pass on whatever pointer a task held.
void FreeLeaderboardUploads(LeaderboardUpload* records) {
  if (records) MemFree(records);
}

// ---- The store ----

namespace {
// How long a statement waits for another connection's lock before it fails as busy. The local
// store's reads and writes run inside the callback step, so a longer wait would hold that step up.
constexpr int kBusyTimeoutMs = 100;
constexpr const char* kFileName = "leaderboards.db";

// The primary key over board and user allows one entry per user on a board, and the conflict
// clause in SetEntry depends on it. Every statement is a no-op when its object exists, so the
// schema can run at each open.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS boards(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS entries(board INTEGER NOT NULL, user INTEGER NOT NULL, persona TEXT NOT NULL,"
    " score INTEGER NOT NULL, details BLOB, seq INTEGER NOT NULL, PRIMARY KEY(board, user));"
    "CREATE INDEX IF NOT EXISTS entries_rank ON entries(board, score DESC, seq);"
    // A new score's place is one past the newest: this index finds it without a walk of every entry.
    "CREATE INDEX IF NOT EXISTS entries_seq ON entries(seq);";

// Each score is its own transaction; with a write-ahead log a commit appends to the log and the file
// is synced at its checkpoints, so a batch of uploads does not wait for the disk once per board. A
// crash can lose the newest scores, never the file.
constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";

// Higher scores rank first; among equal scores the one that reached the score first. Both reads
// walk the board's rank index, so neither sorts the whole board.
constexpr const char* kRankedPage =
    "SELECT user, persona, score, details FROM entries WHERE board = ?1 ORDER BY score DESC, seq ASC"
    " LIMIT ?3 OFFSET ?2";
constexpr const char* kEntryPlace = "SELECT score, seq FROM entries WHERE board = ?1 AND user = ?2";
// Counts the entries ahead of a given score and seq. It must keep the same order as kRankedPage,
// or RankOf and ReadRange would disagree. With score/seq pairs 50/3, 50/7 and 40/1, the entry 50/7
// has one ahead of it and so ranks second.
constexpr const char* kBetterCount =
    "SELECT COUNT(*) FROM entries WHERE board = ?1 AND (score > ?2 OR (score = ?2 AND seq < ?3))";

// A prepared statement that finalizes itself.
class Statement {
 public:
  // A null database leaves the statement empty without a log line. Callers therefore test only the
  // statement, and that covers a store that did not open as well as a failed prepare.
  Statement(sqlite3* db, const std::string& sql) {
    if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &m_Stmt, nullptr) != SQLITE_OK) {
      LogError("Leaderboards: cannot prepare a statement: %s\n", sqlite3_errmsg(db));
      m_Stmt = nullptr;
    }
  }
  // Finalizing a null statement does nothing, so an empty one needs no check.
  ~Statement() { sqlite3_finalize(m_Stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return m_Stmt != nullptr; }
  sqlite3_stmt* get() const { return m_Stmt; }

 private:
  sqlite3_stmt* m_Stmt = nullptr;
};

// SQLite integers are signed 64-bit, so ids with the top bit set are stored as negative numbers
// and come back unchanged: 0xFFFFFFFFFFFFFFFF is stored as -1.
i64 AsStored(u64 v) { return static_cast<i64>(v); }
u64 FromStored(i64 v) { return static_cast<u64>(v); }

// Detail words are kept as little-endian 32-bit words.
std::vector<u8> PackDetails(const u32* details, u32 count) {
  // Shifting out the bytes makes the stored form the same on any machine: 0x01020304 becomes 04 03
  // 02 01. With a count of 0 the pointer is not read, so it may then be null.
  std::vector<u8> bytes(count * 4u);
  for (u32 i = 0; i < count; ++i)
    for (u32 b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<u8>(details[i] >> (8 * b));
  return bytes;
}

// Reads the stored words: a blob that is not whole words or holds more than the most a row keeps
// reads as no details.
u32 UnpackDetails(const void* blob, int size, u32* out) {
  // The upper limit bounds the write, so out must have room for kMaxDetails words. A blob of 8
  // bytes gives two words, one of 6 bytes gives none.
  if (!blob || size <= 0 || size % 4 != 0 || size > static_cast<int>(LeaderboardStore::kMaxDetails * 4)) return 0;
  const u8* p = static_cast<const u8*>(blob);
  const u32 count = static_cast<u32>(size) / 4;
  for (u32 i = 0; i < count; ++i)
    out[i] = u32(p[i * 4]) | u32(p[i * 4 + 1]) << 8 | u32(p[i * 4 + 2]) << 16 | u32(p[i * 4 + 3]) << 24;
  return count;
}
}  // namespace

// m_Db is set only as the last step, once the tables exist. Every earlier failure closes the
// handle and returns, and the other methods then fail because they find no database.
LeaderboardStore::LeaderboardStore(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // The error code overload does not throw. A folder that could not be made shows up as a failure
  // to open the file just below.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    LogError("Leaderboards: cannot open %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
    // SQLite can hand back a handle even when opening fails. It carries the error text and must
    // still be closed; closing null does nothing.
    sqlite3_close(db);
    return;
  }
  // Set before the journal and schema statements, so that those also wait for a lock held by
  // another connection.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  char* error = nullptr;
  // Without the log (a file system that cannot share memory maps) the file keeps its rollback
  // journal: slower, as safe.
  if (sqlite3_exec(db, kJournal, nullptr, nullptr, &error) != SQLITE_OK) {
    LogDebug("Leaderboards: %s keeps its rollback journal: %s\n", path.c_str(), error ? error : "unknown error");
    sqlite3_free(error);
    error = nullptr;
  }
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    LogError("Leaderboards: cannot prepare %s: %s\n", path.c_str(), error ? error : "unknown error");
    sqlite3_free(error);
    sqlite3_close(db);
    return;
  }
  m_Db = db;
}

// SQLite refuses to close a connection that has unfinalized statements. Each method keeps its
// statements as locals, so none is left by now.
LeaderboardStore::~LeaderboardStore() { sqlite3_close(m_Db); }

std::string LeaderboardStore::DefaultPath() { return (HomeFolder() / kFileName).string(); }

// Returns the board's id, or 0 on failure, which no new board can have because SQLite numbers rows
// from 1. The insert is ignored when the name exists, so the select that follows finds the row
// whether it was just made, was already there or was added by another connection in between.
u64 LeaderboardStore::FindOrCreateBoard(const char* name) {
  if (!m_Db || !name) return 0;
  const size_t length = std::strlen(name);
  if (length == 0 || length > kMaxNameLength) return 0;
  {
    Statement insert(m_Db, "INSERT OR IGNORE INTO boards(name) VALUES (?1)");
    if (!insert) return 0;
    sqlite3_bind_text(insert.get(), 1, name, static_cast<int>(length), SQLITE_TRANSIENT);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
      LogError("Leaderboards: cannot make board \"%s\": %s\n", name, sqlite3_errmsg(m_Db));
      return 0;
    }
  }
  Statement select(m_Db, "SELECT id FROM boards WHERE name = ?1");
  if (!select) return 0;
  sqlite3_bind_text(select.get(), 1, name, static_cast<int>(length), SQLITE_TRANSIENT);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return 0;
  return FromStored(sqlite3_column_int64(select.get(), 0));
}

// Writes the user's one entry on the board, replacing an older score even when the new one is
// lower. The new seq is one past the highest over all boards: with 9 the highest, a changed score
// gets 10 and goes behind its equals. The update's expressions see the old row, so the CASE
// compares the old score with the new one although score is assigned in the same statement.
bool LeaderboardStore::SetEntry(u64 board, u64 userId, const std::string& personaName, i32 score, const u32* details,
                                u32 detailCount) {
  if (!m_Db || board == 0) return false;
  detailCount = std::min(detailCount, kMaxDetails);
  // Null details count as none. An empty blob may be bound as NULL, and UnpackDetails reads both
  // forms as no words.
  const std::vector<u8> blob = PackDetails(details, details ? detailCount : 0);
  const std::string persona = personaName.substr(0, kMaxNameLength);
  // A changed score takes a new place among equal scores; the same score keeps the old one.
  Statement upsert(m_Db,
                   "INSERT INTO entries(board, user, persona, score, details, seq)"
                   " SELECT ?1, ?2, ?3, ?4, ?5, COALESCE(MAX(seq), 0) + 1 FROM entries"
                   " WHERE EXISTS (SELECT 1 FROM boards WHERE id = ?1)"
                   " ON CONFLICT(board, user) DO UPDATE SET persona = excluded.persona, details = excluded.details,"
                   " seq = CASE WHEN score = excluded.score THEN seq ELSE excluded.seq END, score = excluded.score");
  if (!upsert) return false;
  sqlite3_bind_int64(upsert.get(), 1, AsStored(board));
  sqlite3_bind_int64(upsert.get(), 2, AsStored(userId));
  sqlite3_bind_text(upsert.get(), 3, persona.c_str(), static_cast<int>(persona.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert.get(), 4, score);
  sqlite3_bind_blob(upsert.get(), 5, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
    LogError("Leaderboards: cannot store a score: %s\n", sqlite3_errmsg(m_Db));
    return false;
  }
  // An update that writes the same values still counts as a change, so sending an unchanged score
  // again reports success.
  return sqlite3_changes(m_Db) > 0;
}

// Returns -1 on failure, which keeps it apart from the 0 of an empty board.
i32 LeaderboardStore::CountEntries(u64 board) {
  Statement count(m_Db, "SELECT COUNT(*) FROM entries WHERE board = ?1");
  if (!count) return -1;
  sqlite3_bind_int64(count.get(), 1, AsStored(board));
  if (sqlite3_step(count.get()) != SQLITE_ROW) return -1;
  return static_cast<i32>(sqlite3_column_int64(count.get(), 0));
}

// Ranks start at 1 and both ends are included: 11 to 20 becomes offset 10 and limit 10. An empty
// range succeeds with no rows as long as the store is open.
bool LeaderboardStore::ReadRange(u64 board, i32 first, i32 last, std::vector<LeaderboardRow>* rows) {
  rows->clear();
  first = std::max(first, 1);
  if (last < first) return m_Db != nullptr;
  Statement select(m_Db, kRankedPage);
  if (!select) return false;
  sqlite3_bind_int64(select.get(), 1, AsStored(board));
  sqlite3_bind_int64(select.get(), 2, i64(first) - 1);
  sqlite3_bind_int64(select.get(), 3, i64(last) - i64(first) + 1);
  int rc;
  i32 rank = first;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    LeaderboardRow row;
    row.userId = FromStored(sqlite3_column_int64(select.get(), 0));
    const unsigned char* persona = sqlite3_column_text(select.get(), 1);
    if (persona) {
      // The length is asked for after the text, because fetching the text may convert the value
      // and change its byte count.
      const size_t bytes = static_cast<size_t>(sqlite3_column_bytes(select.get(), 1));
      row.personaName.assign(reinterpret_cast<const char*>(persona), std::min<size_t>(bytes, kMaxNameLength));
    }
    row.score = sqlite3_column_int(select.get(), 2);
    row.detailCount = UnpackDetails(sqlite3_column_blob(select.get(), 3), sqlite3_column_bytes(select.get(), 3),
                                    row.details);
    // No rank is stored. Rows arrive in ranking order, so the rank is the first one asked for plus
    // the row's position.
    row.globalRank = rank++;
    rows->push_back(std::move(row));
  }
  // Rows read before an error are dropped, so a caller does not take part of a page for the whole.
  if (rc != SQLITE_DONE) {
    LogError("Leaderboards: cannot read a board: %s\n", sqlite3_errmsg(m_Db));
    rows->clear();
    return false;
  }
  return true;
}

// Returns the rank counted from 1, 0 when the user has no entry on the board, and -1 on failure.
// Callers must keep the last two apart, since having no entry is not an error.
i32 LeaderboardStore::RankOf(u64 board, u64 userId) {
  Statement place(m_Db, kEntryPlace);
  if (!place) return -1;
  sqlite3_bind_int64(place.get(), 1, AsStored(board));
  sqlite3_bind_int64(place.get(), 2, AsStored(userId));
  const int rc = sqlite3_step(place.get());
  if (rc == SQLITE_DONE) return 0;
  if (rc != SQLITE_ROW) return -1;
  const i64 score = sqlite3_column_int64(place.get(), 0);
  const i64 seq = sqlite3_column_int64(place.get(), 1);
  // The first statement is still open here, which keeps its read transaction alive. The count
  // therefore sees the same data the score and seq came from.
  Statement better(m_Db, kBetterCount);
  if (!better) return -1;
  sqlite3_bind_int64(better.get(), 1, AsStored(board));
  sqlite3_bind_int64(better.get(), 2, score);
  sqlite3_bind_int64(better.get(), 3, seq);
  if (sqlite3_step(better.get()) != SQLITE_ROW) return -1;
  return static_cast<i32>(sqlite3_column_int64(better.get(), 0)) + 1;
}

// ---- The service ----

// The pending call results. Each request gets a fresh call id; its result runs on a later frame and
// only while its id is still the pending one of its slot (a newer request replaces it, and the
// service's end drops them all).
struct PlatformLeaderboard::Calls {
  // Cleared by the service's destructor; posted work checks it before it touches the service.
  PlatformLeaderboard* owner = nullptr;
  // Starts at 1 because 0 in a slot means that no call is pending. Finds and transfers have
  // separate slots for downloads and uploads, so a new download does not cancel an upload.
  u64 nextCall = 1;
  u64 findForDownload = 0;
  u64 download = 0;
  u64 findForUpload = 0;
  u64 upload = 0;
  std::unique_ptr<LeaderboardStore> store;
  // The shared services' database, when the boards live there (the store is then not used).
  std::shared_ptr<PgConnection> shared;
};

namespace {
// Posts work for the next callback step and returns its call id; the work runs only while the call is
// still pending in its slot.
template <typename Calls>
u64 Post(const std::shared_ptr<Calls>& calls, u64 Calls::*slot, std::function<void(Calls&)> work) {
  const u64 call = calls->nextCall++;
  (*calls).*slot = call;
  // A weak pointer, so work still waiting does not keep the calls and their open database alive
  // after the service is gone.
  std::weak_ptr<Calls> weak = calls;
  PlatformServices::PostCallback([weak, slot, call, work = std::move(work)]() {
    std::shared_ptr<Calls> c = weak.lock();
    // Two requests in a row might get ids 1 and 2; the slot then holds 2 and the work of call 1 is
    // dropped here. The slot is cleared before the work runs, so a call that the work itself posts
    // into it stays pending.
    if (!c || !c->owner || (*c).*slot != call) return;
    (*c).*slot = 0;
    work(*c);
  });
  return call;
}

// The same for the shared database: the query runs on its worker, and the answer is delivered at
// the next callback step after it, while the call is still pending in its slot.
template <typename Calls, typename R>
void PostShared(const std::shared_ptr<Calls>& calls, u64 Calls::*slot, std::function<R(PgSession&)> query,
                std::function<void(Calls&, R&)> deliver) {
  const u64 call = calls->nextCall++;
  (*calls).*slot = call;
  std::weak_ptr<Calls> weak = calls;
  calls->shared->Submit([weak, slot, call, query = std::move(query), deliver = std::move(deliver)](PgSession& s) {
    // Runs on the connection's worker, so a query must use only what it captured by value and
    // leave the service alone. A replaced call's query still runs, and a score it writes stays
    // written; only its answer is dropped.
    R result = query(s);
    // Mutable, so that deliver gets the result as a non-const reference and can move out of it, as
    // the download does with its rows.
    PlatformServices::PostCallback([weak, slot, call, deliver, result = std::move(result)]() mutable {
      std::shared_ptr<Calls> c = weak.lock();
      if (!c || !c->owner || (*c).*slot != call) return;
      (*c).*slot = 0;
      deliver(*c, result);
    });
  });
}

// A board of 0 with reached set means the database was connected but gave no board; reached unset
// means the connection was gone. Both end the request as failed.
struct FoundBoard {
  u64 board = 0;
  bool reached = false;
};
struct DownloadedPage {
  std::vector<LeaderboardRow> rows;
  i32 total = 0;
  bool ok = false;
};
struct UploadedScore {
  bool kept = false;
  bool reached = false;
};
}  // namespace

// The backend is chosen once, here. While a shared connection is held, CanRequest stops at it and
// the local file is not opened.
PlatformLeaderboard::PlatformLeaderboard() : m_Calls(std::make_shared<Calls>()) {
  m_Calls->owner = this;
  m_Calls->shared = PgConnection::Shared();
  m_Queue = new TaskQueue(kQueueSize);
}

PlatformLeaderboard::~PlatformLeaderboard() {
  // Cleared before the reference is dropped, so a callback that still holds the calls finds no
  // owner and gives up.
  m_Calls->owner = nullptr;
  m_Calls.reset();
  if (m_Queue) {
    // Batches still queued give their records back.
    for (u32 i = 0; i < m_Queue->Capacity(); ++i) {
      // Type 0 marks an empty slot, whose parameters are not read. In a used one, params[1] holds
      // the records pointer that the task owns.
      const Task& t = m_Queue->Tasks()[i];
      if (t.type != 0) FreeLeaderboardUploads(reinterpret_cast<LeaderboardUpload*>(t.params[1]));
    }
    delete m_Queue;
  }
}

// Must come before any local work is posted: it opens the store on first use, and the posted work
// uses the store pointer without checking it.
bool PlatformLeaderboard::CanRequest() { return m_Calls->shared || Store(); }

// Opens the store once. One that failed to open is kept and gives null from then on, so the open
// is not tried again during the service's life.
LeaderboardStore* PlatformLeaderboard::Store() {
  if (!m_Calls->store) m_Calls->store = std::make_unique<LeaderboardStore>(LeaderboardStore::DefaultPath());
  return m_Calls->store->IsOpen() ? m_Calls->store.get() : nullptr;
}

// Returns 0 when the request has started and 1 when it cannot; the outcome comes later through
// m_State. For kRequestAroundUser the passed start is ignored and replaced by an offset from the
// user's own rank, so a count of 10 starts five places above the user.
u32 PlatformLeaderboard::DownloadScores(const char* boardName, u32 requestType, i32 rangeStart, u32 count) {
  m_RequestType = requestType;
  const i32 span = static_cast<i32>(std::min<u32>(count, kMaxEntries));
  if (requestType == kRequestAroundUser) rangeStart = count < 2 ? 0 : -static_cast<i32>(std::min<u32>(count / 2, 1u << 30));
  m_RangeStart = rangeStart;
  m_RangeEnd = rangeStart + span;
  // A download still on its way is replaced: neither its find nor its entries are shown any more.
  m_Calls->download = 0;
  // Copied because the work runs after this call returns, when the caller's text may be gone.
  const std::string name = boardName ? boardName : "";
  if (!boardName || !CanRequest()) {
    // Cancels an earlier request's find as well, which would otherwise go on and overwrite the
    // failed state.
    m_Calls->findForDownload = 0;
    m_State = kStateFailed;
    return 1;
  }
  if (m_Calls->shared) {
    PostShared<Calls, FoundBoard>(
        m_Calls, &Calls::findForDownload,
        [name](PgSession& s) {
          // The connection is checked after the query, so one lost during it is reported as a
          // failure to reach the database.
          const u64 board = PgLeaderboard::FindOrCreateBoard(s, name);
          return FoundBoard{board, s.IsConnected()};
        },
        [](Calls& c, FoundBoard& found) { c.owner->OnDownloadFound(found.board, !found.reached); });
    m_State = kStateBusy;
    m_EntryCount = 0;
    return 0;
  }
  Post<Calls>(m_Calls, &Calls::findForDownload, [name](Calls& c) {
    const u64 board = c.store->FindOrCreateBoard(name.c_str());
    c.owner->OnDownloadFound(board, false);
  });
  m_State = kStateBusy;
  // Hides the previous entries while busy. The user id and detail getters check only this count
  // and not the state.
  m_EntryCount = 0;
  return 0;
}

void PlatformLeaderboard::OnDownloadFound(u64 board, bool ioFailure) {
  if (ioFailure || board == 0) {
    m_State = kStateFailed;
    return;
  }
  m_Board = board;
  // The request is copied into locals because the shared query runs on a worker and must not read
  // members that a new request may change.
  const u32 type = m_RequestType;
  const i32 first = m_RangeStart, last = m_RangeEnd;
  const u64 user = PlatformServices::GetUserId();
  if (m_Calls->shared) {
    PostShared<Calls, DownloadedPage>(
        m_Calls, &Calls::download,
        [board, type, first, last, user](PgSession& s) {
          DownloadedPage page;
          page.ok = PgLeaderboard::ReadPage(s, board, type, first, last, user, &page.rows, &page.total);
          return page;
        },
        [](Calls& c, DownloadedPage& page) { c.owner->OnDownloaded(std::move(page.rows), page.total, !page.ok); });
    return;
  }
  Post<Calls>(m_Calls, &Calls::download, [board, type, first, last, user](Calls& c) {
    LeaderboardStore& store = *c.store;
    std::vector<LeaderboardRow> rows;
    bool ok = true;
    const i32 total = store.CountEntries(board);
    if (total < 0) ok = false;
    if (ok && type == kRequestGlobal) {
      ok = store.ReadRange(board, std::max(first, 1), last, &rows);
    } else if (ok) {
      // A user without an entry has rank 0 and matches neither branch below. The download then
      // succeeds with no rows, while a negative rank fails it.
      const i32 rank = store.RankOf(board, user);
      if (rank < 0) {
        ok = false;
      } else if (rank > 0 && type == kRequestAroundUser) {
        // The window keeps its size near either end of the board.
        const i32 size = last - first + 1;
        // Offsets -2 to 2 make a window of five. On a board of 10, rank 1 gives top 1 and bottom
        // 5. Rank 10 gives top 8 and a bottom cut from 12 to 10, after which top moves back to 6
        // so that five rows remain.
        i32 top = std::max(rank + first, 1);
        const i32 bottom = std::min(top + size - 1, total);
        top = std::max(1, bottom - size + 1);
        ok = store.ReadRange(board, top, bottom, &rows);
      } else if (rank > 0) {
        // There is no friends list: the friends' board holds the player's own entry alone.
        ok = store.ReadRange(board, rank, rank, &rows);
      }
    }
    c.owner->OnDownloaded(std::move(rows), total, !ok);
  });
}

// Copies the page into the fixed arrays the getters read, dropping rows beyond kMaxEntries. The
// total is kept apart from the entry count because it covers the whole board.
void PlatformLeaderboard::OnDownloaded(std::vector<LeaderboardRow> rows, i32 total, bool ioFailure) {
  if (ioFailure) {
    m_State = kStateFailed;
    return;
  }
  const u64 self = PlatformServices::GetUserId();
  const std::string selfName = PlatformServices::GetPersonaName();
  m_EntryCount = static_cast<u32>(std::min<size_t>(rows.size(), kMaxEntries));
  for (u32 i = 0; i < m_EntryCount; ++i) {
    const LeaderboardRow& row = rows[i];
    m_Entries[i] = {row.userId, row.globalRank, row.score, static_cast<i32>(row.detailCount), 0};
    // Cleared in full, so a row with fewer words does not show those of an earlier download.
    std::memset(m_Details[i], 0, sizeof m_Details[i]);
    std::copy_n(row.details, std::min(row.detailCount, kMaxDetails), m_Details[i]);
    // The player's own name is the current one; other players' names are those their scores came with.
    const std::string& name = row.userId == self ? selfName : row.personaName;
    const size_t n = std::min<size_t>(name.size(), LeaderboardStore::kMaxNameLength);
    std::memcpy(m_Names[i], name.data(), n);
    m_Names[i][n] = 0;
  }
  m_State = kStateReady;
  m_TotalEntries = static_cast<u32>(std::max(total, 0));
}

// Takes ownership of the records whatever the result: a full queue frees them here, so the caller
// must not. AddTask takes 32-bit halves that pair up into the task's 64-bit params: the count, the
// pointer, then the index, which starts at 0.
u32 PlatformLeaderboard::QueueUploads(u32 count, LeaderboardUpload* records) {
  const u64 p = reinterpret_cast<u64>(records);
  if (m_Queue->AddTask(kUploadWaiting, count, 0, TaskQueue::Low(p), TaskQueue::High(p), 0, 0, 0, 0, 0) != 0) {
    FreeLeaderboardUploads(records);
    return 1;
  }
  return 0;
}

// Starts work only when the front task is waiting. One that is finding or sending is moved on by
// its callback, so a single record is under way at a time.
int PlatformLeaderboard::Update(f32) {
  const Task* front = m_Queue->Tasks();
  if (front && front->type == kUploadWaiting) UploadNext();
  return 0;
}

// Drops the front batch with its unsent records; scores it has already stored stay. The pointer is
// read before the pop, since the task is gone after it.
void PlatformLeaderboard::FailUpload() {
  Task* task = m_Queue->Tasks();
  LeaderboardUpload* records = task ? reinterpret_cast<LeaderboardUpload*>(task->params[1]) : nullptr;
  m_Queue->PopFront();
  FreeLeaderboardUploads(records);
  m_State = kStateFailed;
}

void PlatformLeaderboard::UploadNext() {
  Task* task = m_Queue->Tasks();
  const u64 count = task->params[0];
  auto* records = reinterpret_cast<LeaderboardUpload*>(task->params[1]);
  const u64 index = task->params[2];
  if (!records) {
    m_Queue->PopFront();
    return;
  }
  // Reached by a batch queued with a count of 0: it is freed without changing m_State.
  if (index >= count) {
    m_Queue->PopFront();
    FreeLeaderboardUploads(records);
    return;
  }
  const LeaderboardUpload& record = records[index];
  if (!record.boardName || !CanRequest()) {
    FailUpload();
    return;
  }
  const std::string name = record.boardName;
  if (m_Calls->shared) {
    PostShared<Calls, FoundBoard>(
        m_Calls, &Calls::findForUpload,
        [name](PgSession& s) {
          const u64 board = PgLeaderboard::FindOrCreateBoard(s, name);
          return FoundBoard{board, s.IsConnected()};
        },
        [](Calls& c, FoundBoard& found) { c.owner->OnUploadFound(found.board, !found.reached); });
    task->type = kUploadFinding;
    return;
  }
  Post<Calls>(m_Calls, &Calls::findForUpload, [name](Calls& c) {
    c.owner->OnUploadFound(c.store->FindOrCreateBoard(name.c_str()), false);
  });
  // Setting the type after the post works because posted work runs at a later callback step. Were
  // it run at once, OnUploadFound would still see kUploadWaiting and fail the batch.
  task->type = kUploadFinding;
}

void PlatformLeaderboard::OnUploadFound(u64 board, bool ioFailure) {
  Task* task = m_Queue->Tasks();
  if (!task || task->type != kUploadFinding || ioFailure || board == 0) {
    if (task && task->type != 0) FailUpload();
    else m_State = kStateFailed;
    return;
  }
  m_UploadBoard = board;
  const auto* records = reinterpret_cast<const LeaderboardUpload*>(task->params[1]);
  const LeaderboardUpload& record = records[task->params[2]];
  const i32 score = record.score;
  const u32 detailCount = std::min(record.detailCount, kMaxDetails);
  // Copied so that the write does not depend on the batch's memory, which can be freed before a
  // worker gets to it.
  std::vector<u32> details(record.details, record.details + detailCount);
  const u64 user = PlatformServices::GetUserId();
  const std::string persona = PlatformServices::GetPersonaName();
  if (m_Calls->shared) {
    PostShared<Calls, UploadedScore>(
        m_Calls, &Calls::upload,
        [board, user, persona, score, details](PgSession& s) {
          UploadedScore done;
          done.kept = PgLeaderboard::SetEntry(s, board, user, persona, score, details.data(),
                                              static_cast<u32>(details.size()));
          done.reached = s.IsConnected();
          return done;
        },
        [](Calls& c, UploadedScore& done) { c.owner->OnUploaded(done.kept, !done.reached); });
    task->type = kUploadSending;
    return;
  }
  Post<Calls>(m_Calls, &Calls::upload, [board, user, persona, score, details](Calls& c) {
    const bool ok = c.store->SetEntry(board, user, persona, score, details.data(), static_cast<u32>(details.size()));
    c.owner->OnUploaded(ok, false);
  });
  task->type = kUploadSending;
}

// Ends one record. A failure frees the whole batch, and m_State becomes ready only after its last
// record: in a batch of three, index 2 gives next 3 and finishes.
void PlatformLeaderboard::OnUploaded(bool success, bool ioFailure) {
  Task* task = m_Queue->Tasks();
  if (!task || task->type != kUploadSending) return;
  const u64 count = task->params[0];
  auto* records = reinterpret_cast<LeaderboardUpload*>(task->params[1]);
  const u64 next = task->params[2] + 1;
  // Popped before the batch is added again, which frees the slot that the new task can take.
  m_Queue->PopFront();
  if (!success || ioFailure) {
    FreeLeaderboardUploads(records);
    m_State = kStateFailed;
    return;
  }
  // The rest of the batch goes to the back of the queue with the same records pointer, so batches
  // take turns: A with two records and B with one run as A0, B0, A1.
  if (next < count) {
    const u64 p = reinterpret_cast<u64>(records);
    if (m_Queue->AddTask(kUploadWaiting, TaskQueue::Low(count), TaskQueue::High(count), TaskQueue::Low(p),
                         TaskQueue::High(p), TaskQueue::Low(next), TaskQueue::High(next), 0, 0, 0) != 0) {
      FreeLeaderboardUploads(records);
      m_State = kStateFailed;
    }
    return;
  }
  FreeLeaderboardUploads(records);
  m_State = kStateReady;
}

// Returns 0 on success and 1 when no result is ready or the index is out of range. Each output may
// be null. The name points into the service's own array, so it is valid only until a later
// download overwrites it.
u32 PlatformLeaderboard::GetEntry(u32 index, const char** personaName, i32* rank, i32* score) const {
  if (m_State != kStateReady || index >= m_EntryCount) return 1;
  if (personaName) *personaName = m_Names[index];
  if (rank) *rank = m_Entries[index].globalRank;
  if (score) *score = m_Entries[index].score;
  return 0;
}

u64 PlatformLeaderboard::GetEntryUserId(u32 index) const {
  return index < m_EntryCount ? m_Entries[index].userId : 0;
}

// The word is checked against kMaxDetails and not the row's own count; words past that count read
// as 0 because OnDownloaded clears them.
u32 PlatformLeaderboard::GetEntryDetail(u32 index, u32 word) const {
  return (index < m_EntryCount && word < kMaxDetails) ? m_Details[index][word] : 0;
}

// Joins two words into one value: low 1 and high 2 give 0x0000000200000001. The high word is
// widened first, since shifting a 32-bit value by 32 is undefined. A word out of range adds 0.
u64 PlatformLeaderboard::GetEntryDetail64(u32 index, u32 lowWord, u32 highWord) const {
  return u64(GetEntryDetail(index, lowWord)) | u64(GetEntryDetail(index, highWord)) << 32;
}
