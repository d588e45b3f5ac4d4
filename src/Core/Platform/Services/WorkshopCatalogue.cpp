/*
 * Keeps Workshop items in a folder as a SQLite index plus one file per shared blob. A publisher
 * first gets handles from ShareFile, then Publish or CommitUpdate ties them to an item after
 * checking their owner; a reader lists ids, takes an item's handles from QueryDetails and passes
 * one to ReadSharedFile. Open has to succeed first, since m_Db stays null otherwise and requests
 * fail. The callback forms at the end do the same work inside the call and post only the result.
 * Several program instances may share the index, so publishing and updating each run in a
 * Transaction.
 */
#include "Core/Platform/Services/WorkshopCatalogue.h"

#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;  // other players' instances may write the shared index
constexpr const char* kIndexName = "index.db";
constexpr const char* kFilesFolder = "files";
constexpr SettingText kSettingWorkshopFolder{"workshop_folder", ""};
// Votes that count towards the trending order: those of the last seven days.
constexpr i64 kTrendingSeconds = 7 * 24 * 60 * 60;

// Run on each Open, so it has to leave existing tables alone. The two-column keys allow one vote,
// subscription or played mark per user and item, which the OR REPLACE and OR IGNORE inserts rely
// on. Times are whole seconds; seq orders rows that share one.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS files(handle INTEGER PRIMARY KEY, owner INTEGER NOT NULL, size INTEGER NOT NULL,"
    " created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS items(id INTEGER PRIMARY KEY, owner INTEGER NOT NULL, title TEXT NOT NULL,"
    " description TEXT NOT NULL, file INTEGER NOT NULL, preview INTEGER NOT NULL, created INTEGER NOT NULL,"
    " updated INTEGER NOT NULL, seq INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tags(item INTEGER NOT NULL, tag TEXT NOT NULL, PRIMARY KEY(item, tag));"
    "CREATE TABLE IF NOT EXISTS votes(item INTEGER NOT NULL, user INTEGER NOT NULL, up INTEGER NOT NULL,"
    " time INTEGER NOT NULL, PRIMARY KEY(item, user));"
    "CREATE TABLE IF NOT EXISTS subscriptions(item INTEGER NOT NULL, user INTEGER NOT NULL, time INTEGER NOT NULL,"
    " seq INTEGER NOT NULL, PRIMARY KEY(item, user));"
    "CREATE TABLE IF NOT EXISTS played(item INTEGER NOT NULL, user INTEGER NOT NULL, time INTEGER NOT NULL,"
    " seq INTEGER NOT NULL, PRIMARY KEY(item, user));"
    "CREATE TABLE IF NOT EXISTS owners(user INTEGER PRIMARY KEY, name TEXT NOT NULL);";

// A prepared statement that finalizes itself.
class Statement {
 public:
  // A failed prepare leaves the statement null. SQLite's bind calls then only return an error, and
  // Run and Row give false, so a caller may bind first and check the result of running.
  Statement(sqlite3* db, const std::string& sql) : m_Db(db) {
    if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &m_Stmt, nullptr) != SQLITE_OK) {
      LogError("Workshop: cannot prepare a statement: %s\n", sqlite3_errmsg(db));
      m_Stmt = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(m_Stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return m_Stmt != nullptr; }
  sqlite3_stmt* get() const { return m_Stmt; }

  // SQLite integers are signed, so only the bits are kept: an id with the top bit set is stored as
  // a negative number, and Column casts it back to the same value.
  void Bind(int i, u64 v) { sqlite3_bind_int64(m_Stmt, i, static_cast<i64>(v)); }
  void BindSigned(int i, i64 v) { sqlite3_bind_int64(m_Stmt, i, v); }
  // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not live until the statement
  // runs.
  void Bind(int i, const std::string& v) {
    sqlite3_bind_text(m_Stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // Runs a statement that returns no rows.
  bool Run() {
    // True says that the statement ran to its end, not that it changed a row; where that matters
    // the caller asks sqlite3_changes.
    if (!m_Stmt) return false;
    const int rc = sqlite3_step(m_Stmt);
    if (rc != SQLITE_DONE) LogError("Workshop: a write of the index failed: %s\n", sqlite3_errmsg(m_Db));
    return rc == SQLITE_DONE;
  }
  bool Row() { return m_Stmt && sqlite3_step(m_Stmt) == SQLITE_ROW; }
  u64 Column(int i) const { return static_cast<u64>(sqlite3_column_int64(m_Stmt, i)); }
  i64 ColumnSigned(int i) const { return sqlite3_column_int64(m_Stmt, i); }
  std::string Text(int i) const {
    // The text is fetched before its size, so that the size is that of the UTF-8 form. A NULL
    // column, such as the tag list of an untagged item, reads as an empty string.
    const unsigned char* t = sqlite3_column_text(m_Stmt, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(m_Stmt, i)))
             : std::string();
  }

 private:
  sqlite3* m_Db;
  sqlite3_stmt* m_Stmt = nullptr;
};

// BEGIN IMMEDIATE .. COMMIT, rolled back unless committed.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at the start, so what is checked inside cannot be changed by
  // another instance before the commit. The transaction tests false when the lock is not obtained
  // within the busy timeout.
  explicit Transaction(sqlite3* db) : m_Db(db) {
    m_Open = db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // An early return between the start and Commit undoes the writes made so far.
  ~Transaction() {
    if (m_Open) sqlite3_exec(m_Db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  explicit operator bool() const { return m_Open; }
  bool Commit() {
    if (!m_Open) return false;
    m_Open = false;
    return sqlite3_exec(m_Db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  }

 private:
  sqlite3* m_Db;
  bool m_Open = false;
};

}  // namespace

// Accepts well-formed UTF-8 of at most limit bytes without zero bytes; an empty text passes. For
// example C3 A9 starts with cp = 3 and one extra byte, gives (3 << 6) | 0x29 = 0xE9, and is
// accepted since that is not below 0x80.
bool IsStorableWorkshopText(const std::string& text, size_t limit) {
  if (text.size() > limit) return false;
  size_t i = 0;
  while (i < text.size()) {
    const u8 c = static_cast<u8>(text[i]);
    size_t extra = 0;
    u32 cp = 0;
    if (c == 0) return false;
    if (c < 0x80) extra = 0, cp = c;
    else if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return false;
    // The character would run past the end: a three-byte lead at index 2 of a 3-byte text has 2 +
    // 2 >= 3 and is refused before its absent bytes are read.
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const u8 d = static_cast<u8>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static const u32 kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

namespace {

bool IsStorableText(const std::string& text, size_t limit) { return IsStorableWorkshopText(text, limit); }

bool AreValidTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags)
    if (!IsValidWorkshopTag(tag)) return false;
  return true;
}

// Runs a query whose rows are ids.
bool CollectIds(Statement& query, std::vector<u64>* ids) {
  if (!query) return false;
  ids->clear();
  while (query.Row()) ids->push_back(query.Column(0));
  return true;
}

}  // namespace

// Letters, digits and underscores only. No tag can hold a comma, so the comma-joined list from
// QueryDetails splits back into the same tags.
bool IsValidWorkshopTag(const std::string& tag) {
  if (tag.empty() || tag.size() > LocalWorkshop::kMaxTagBytes) return false;
  for (char c : tag)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

LocalWorkshop::~LocalWorkshop() { sqlite3_close(m_Db); }

fs::path LocalWorkshop::DefaultFolder() {
  const std::string folder = GetSetting(kSettingWorkshopFolder);
  // A relative folder would be another one for each folder the program is started from.
  if (!folder.empty() && fs::path(folder).is_absolute()) return fs::path(folder);
  if (!folder.empty())
    ReportSetting(kSettingWorkshopFolder.key, "is not an absolute path; the folder workshop in the player's folder is used");
  return HomeFolder() / "workshop";
}

// Closes the former index first and sets m_Db only once everything has worked, so after a failure
// the object is closed rather than still on the old folder.
bool LocalWorkshop::Open(const fs::path& folder) {
  sqlite3_close(m_Db);
  m_Db = nullptr;
  m_Folder = folder;
  std::error_code ec;
  fs::create_directories(folder / kFilesFolder, ec);
  // create_directories returns false for a folder that is already there, so its result is no test;
  // what counts is whether the folder exists now.
  if (!fs::is_directory(folder / kFilesFolder, ec)) {
    LogError("Workshop: cannot use the content folder %s%s\n", folder.string().c_str(),
             folder == fs::path(GetSetting(kSettingWorkshopFolder)) ? " (the setting workshop_folder)" : "");
    return false;
  }
  const std::string path = (folder / kIndexName).string();
  sqlite3* db = nullptr;
  // SQLite may hand out a handle even when opening fails, to carry the error text; that handle has
  // to be closed too.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    LogError("Workshop: cannot open %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  char* error = nullptr;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
    LogError("Workshop: cannot prepare %s: %s\n", path.c_str(), error ? error : "unknown error");
    sqlite3_free(error);
    sqlite3_close(db);
    return false;
  }
  m_Db = db;
  return true;
}

i64 LocalWorkshop::Now() const { return m_Clock ? m_Clock() : static_cast<i64>(std::time(nullptr)); }

// Ids are random 63-bit values, so that items of catalogues kept apart (other machines' folders) do
// not share ids; 0 and 1 are never given (0 means none, 1 asks the browser for a random pick).
u64 LocalWorkshop::NewId(const char* table, const char* column) {
  static std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    // The shift clears the top bit, so the id is not negative as a SQLite integer.
    const u64 id = generator() >> 1;
    if (id < 2) continue;
    // Table and column names cannot be bound as parameters and are joined into the text, so they
    // must stay literals, as both callers pass.
    Statement query(m_Db, std::string("SELECT 1 FROM ") + table + " WHERE " + column + " = ?1");
    if (!query) return 0;
    query.Bind(1, id);
    if (!query.Row()) return id;
  }
  return 0;
}

// Sixteen hex digits padded with zeros: handle 255 is the file 00000000000000ff.
fs::path LocalWorkshop::SharedFilePath(u64 handle) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016" PRIx64, handle);
  return m_Folder / kFilesFolder / name;
}

// Publish and CommitUpdate ask this for each new handle, so an item cannot be pointed at a file
// that somebody else shared.
bool LocalWorkshop::IsSharedFileOf(u64 handle, u64 owner) {
  Statement query(m_Db, "SELECT 1 FROM files WHERE handle = ?1 AND owner = ?2");
  if (!query) return false;
  query.Bind(1, handle);
  query.Bind(2, owner);
  return query.Row();
}

// Gives 0 on failure. Empty data is refused, as ReadSharedFile takes a size of 0 for unusable.
u64 LocalWorkshop::ShareFile(u64 owner, const void* data, u32 size) {
  if (!m_Db || !data || size == 0 || size > kMaxSharedFileSize) return 0;
  const u64 handle = NewId("files", "handle");
  if (handle == 0) return 0;
  // The file first: an index row never names a file that is not there.
  if (!WriteFileAtomic(SharedFilePath(handle), data, size)) {
    LogError("Workshop: cannot write a shared file in %s\n", m_Folder.string().c_str());
    return 0;
  }
  Statement insert(m_Db, "INSERT INTO files(handle, owner, size, created) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, handle);
  insert.Bind(2, owner);
  insert.Bind(3, u64(size));
  insert.BindSigned(4, Now());
  if (!insert.Run()) {
    std::error_code ec;
    fs::remove(SharedFilePath(handle), ec);
    return 0;
  }
  return handle;
}

// The reverse order of ShareFile: the row goes first, so that a lookup by this handle fails before
// the file disappears.
void LocalWorkshop::RemoveSharedFile(u64 handle) {
  Statement remove(m_Db, "DELETE FROM files WHERE handle = ?1");
  remove.Bind(1, handle);
  remove.Run();
  std::error_code ec;
  fs::remove(SharedFilePath(handle), ec);
}

// Works in several statements, so it must run inside the caller's Transaction; a failure half-way
// is then rolled back with the rest. A tag given twice is stored once.
bool LocalWorkshop::ReplaceTags(u64 publishedId, const std::vector<std::string>& tags) {
  Statement clear(m_Db, "DELETE FROM tags WHERE item = ?1");
  clear.Bind(1, publishedId);
  if (!clear.Run()) return false;
  for (const std::string& tag : tags) {
    Statement insert(m_Db, "INSERT OR IGNORE INTO tags(item, tag) VALUES (?1, ?2)");
    insert.Bind(1, publishedId);
    insert.Bind(2, tag);
    if (!insert.Run()) return false;
  }
  return true;
}

u64 LocalWorkshop::Publish(u64 owner, const std::string& ownerName, u64 fileHandle, u64 previewHandle,
                           const std::string& title, const std::string& description,
                           const std::vector<std::string>& tags) {
  if (!m_Db || !IsStorableText(title, kMaxTitleBytes) || !IsStorableText(description, kMaxDescriptionBytes) ||
      !AreValidTags(tags)) {
    LogError("Workshop: an item with an unusable title, description or tag was not published\n");
    return 0;
  }
  Transaction transaction(m_Db);
  // Both handles must have been shared by the publishing owner. From here on, returning 0 before
  // the commit rolls everything back.
  if (!transaction || !IsSharedFileOf(fileHandle, owner) || !IsSharedFileOf(previewHandle, owner)) return 0;
  const u64 id = NewId("items", "id");
  if (id == 0) return 0;
  const i64 now = Now();
  // created and updated both take ?7. seq is one more than the largest so far, starting at 1 in an
  // empty table; the write lock keeps two instances from choosing the same one.
  Statement insert(m_Db,
                   "INSERT INTO items(id, owner, title, description, file, preview, created, updated, seq)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, (SELECT IFNULL(MAX(seq), 0) + 1 FROM items))");
  insert.Bind(1, id);
  insert.Bind(2, owner);
  insert.Bind(3, title);
  insert.Bind(4, description);
  insert.Bind(5, fileHandle);
  insert.Bind(6, previewHandle);
  insert.BindSigned(7, now);
  if (!insert.Run() || !ReplaceTags(id, tags)) return 0;
  // A missing or unusable name does not stop the publishing; the name stored earlier, if there is
  // one, then stays.
  if (!ownerName.empty() && IsStorableText(ownerName, kMaxTitleBytes)) {
    Statement name(m_Db, "INSERT OR REPLACE INTO owners(user, name) VALUES (?1, ?2)");
    name.Bind(1, owner);
    name.Bind(2, ownerName);
    if (!name.Run()) return 0;
  }
  return transaction.Commit() ? id : 0;
}

// Changes only what the update names: a handle of 0 keeps the present file, and setDescription and
// setTags guard the other two. The updated time is set even when nothing else changes. With file
// 10 and preview 11, an update that brings file handle 12 stores 12 and 11 and leaves 10 to be
// removed.
bool LocalWorkshop::CommitUpdate(u64 owner, u64 publishedId, const Update& update) {
  if (!m_Db) return false;
  if ((update.setDescription && !IsStorableText(update.description, kMaxDescriptionBytes)) ||
      (update.setTags && !AreValidTags(update.tags)))
    return false;
  std::vector<u64> replaced;
  {
    Transaction transaction(m_Db);
    if (!transaction) return false;
    Statement item(m_Db, "SELECT file, preview FROM items WHERE id = ?1 AND owner = ?2");
    item.Bind(1, publishedId);
    item.Bind(2, owner);
    if (!item.Row()) return false;
    const u64 oldFile = item.Column(0), oldPreview = item.Column(1);
    u64 file = oldFile, preview = oldPreview;
    if (update.fileHandle) {
      if (!IsSharedFileOf(update.fileHandle, owner)) return false;
      file = update.fileHandle;
    }
    if (update.previewHandle) {
      if (!IsSharedFileOf(update.previewHandle, owner)) return false;
      preview = update.previewHandle;
    }
    Statement change(m_Db,
                     "UPDATE items SET file = ?2, preview = ?3, updated = ?4,"
                     " description = CASE WHEN ?5 THEN ?6 ELSE description END WHERE id = ?1");
    change.Bind(1, publishedId);
    change.Bind(2, file);
    change.Bind(3, preview);
    change.BindSigned(4, Now());
    change.BindSigned(5, update.setDescription ? 1 : 0);
    change.Bind(6, update.description);
    if (!change.Run()) return false;
    if (update.setTags && !ReplaceTags(publishedId, update.tags)) return false;
    if (!transaction.Commit()) return false;
    if (file != oldFile) replaced.push_back(oldFile);
    if (preview != oldPreview) replaced.push_back(oldPreview);
  }
  // Only after the commit: had the update been rolled back, the item would still name the old
  // files. A reader holding an old handle has to ask for the details again.
  for (u64 handle : replaced) RemoveSharedFile(handle);
  return true;
}

// The row comes from a SELECT that yields nothing for an unknown item, so no change means no such
// item. Playing again replaces the row with a new time and seq, which moves the item to the front
// of QueryPlayed.
bool LocalWorkshop::SetPlayed(u64 publishedId, u64 user) {
  Statement mark(m_Db,
                 "INSERT OR REPLACE INTO played(item, user, time, seq) SELECT ?1, ?2, ?3,"
                 " (SELECT IFNULL(MAX(seq), 0) + 1 FROM played) WHERE EXISTS (SELECT 1 FROM items WHERE id = ?1)");
  if (!mark) return false;
  mark.Bind(1, publishedId);
  mark.Bind(2, user);
  mark.BindSigned(3, Now());
  return mark.Run() && sqlite3_changes(m_Db) > 0;
}

// OR IGNORE keeps the first row, so subscribing again neither moves the item in the list nor
// counts as a failure, although no row changes.
bool LocalWorkshop::Subscribe(u64 publishedId, u64 user) {
  Statement mark(m_Db,
                 "INSERT OR IGNORE INTO subscriptions(item, user, time, seq) SELECT ?1, ?2, ?3,"
                 " (SELECT IFNULL(MAX(seq), 0) + 1 FROM subscriptions) WHERE EXISTS (SELECT 1 FROM items WHERE id = ?1)");
  if (!mark) return false;
  mark.Bind(1, publishedId);
  mark.Bind(2, user);
  mark.BindSigned(3, Now());
  return mark.Run();
}

// One vote per user and item: a second one replaces the first, direction and time, so a renewed up
// vote counts as recent in the trending order.
bool LocalWorkshop::Vote(u64 publishedId, u64 user, bool up) {
  Statement vote(m_Db,
                 "INSERT OR REPLACE INTO votes(item, user, up, time) SELECT ?1, ?2, ?3, ?4"
                 " WHERE EXISTS (SELECT 1 FROM items WHERE id = ?1)");
  if (!vote) return false;
  vote.Bind(1, publishedId);
  vote.Bind(2, user);
  vote.BindSigned(3, up ? 1 : 0);
  vote.BindSigned(4, Now());
  return vote.Run() && sqlite3_changes(m_Db) > 0;
}

bool LocalWorkshop::SetOwnerName(u64 user, const std::string& name) {
  if (name.empty() || !IsStorableText(name, kMaxTitleBytes)) return false;
  Statement set(m_Db, "INSERT OR REPLACE INTO owners(user, name) VALUES (?1, ?2)");
  if (!set) return false;
  set.Bind(1, user);
  set.Bind(2, name);
  return set.Run();
}

bool LocalWorkshop::QueryWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                                  std::vector<u64>* ids) {
  // The tag limit protects the parameter numbers used below: ?1 is the offset, ?2 the limit, ?3
  // the number of tags, ?4 onward the tags and ?8 the trending time. The SQL text and the binds
  // must keep to the same numbers.
  if (!m_Db || !ids || tags.size() > kMaxQueryTags) return false;
  ids->clear();
  if (count > kMaxListResults) count = kMaxListResults;
  // There are no friends or followed users here: those lists are empty.
  if (enumeration >= kWorkshopFavoritesOfFriends) return true;
  std::string sql = "SELECT id FROM items i";
  // An item must carry every tag asked for; the tags are bound, never written into the text.
  if (!tags.empty()) {
    // Counts how many of the wanted tags the item has. For two tags it reads IN (?4, ?5) with ?3 =
    // 2; an item with just one of them counts 1 and is left out. The (item, tag) key keeps a tag
    // from counting twice.
    sql += " WHERE (SELECT COUNT(*) FROM tags t WHERE t.item = i.id AND t.tag IN (";
    for (size_t k = 0; k < tags.size(); ++k) sql += k ? ", ?" + std::to_string(k + 4) : "?" + std::to_string(k + 4);
    sql += ")) = ?3";
  } else {
    sql += " WHERE ?3 = 0";
  }
  switch (enumeration) {
    case kWorkshopRankedByVote:
      // Up votes minus down votes: 5 up and 2 down rank as 3, and no votes rank as 0, ahead of a
      // negative sum.
      sql += " ORDER BY (SELECT IFNULL(SUM(CASE WHEN up THEN 1 ELSE -1 END), 0) FROM votes v WHERE v.item = i.id) DESC,"
             " created DESC, seq DESC";
      break;
    case kWorkshopTrending:
      sql += " ORDER BY (SELECT COUNT(*) FROM votes v WHERE v.item = i.id AND v.up AND v.time >= ?8) DESC,"
             " created DESC, seq DESC";
      break;
    default: sql += " ORDER BY created DESC, seq DESC"; break;
  }
  sql += " LIMIT ?2 OFFSET ?1";
  Statement query(m_Db, sql);
  if (!query) return false;
  query.Bind(1, u64(start));
  query.Bind(2, u64(count));
  query.Bind(3, u64(tags.size()));
  for (size_t k = 0; k < tags.size(); ++k) query.Bind(int(k + 4), tags[k]);
  // The trending clock is parameter 8, after the four tag parameters.
  if (enumeration == kWorkshopTrending) query.BindSigned(8, Now() - kTrendingSeconds);
  return CollectIds(query, ids);
}

// Latest played first. The join leaves out marks whose item is not in the index.
bool LocalWorkshop::QueryPlayed(u64 user, u32 start, u32 count, std::vector<u64>* ids) {
  if (!m_Db || !ids) return false;
  Statement query(m_Db,
                  "SELECT p.item FROM played p JOIN items i ON i.id = p.item WHERE p.user = ?1"
                  " ORDER BY p.time DESC, p.seq DESC LIMIT ?3 OFFSET ?2");
  query.Bind(1, user);
  query.Bind(2, u64(start));
  query.Bind(3, u64(count > kMaxListResults ? kMaxListResults : count));
  return CollectIds(query, ids);
}

bool LocalWorkshop::QuerySubscribed(u64 user, u32 start, u32 count, std::vector<u64>* ids) {
  if (!m_Db || !ids) return false;
  Statement query(m_Db,
                  "SELECT s.item FROM subscriptions s JOIN items i ON i.id = s.item WHERE s.user = ?1"
                  " ORDER BY s.time DESC, s.seq DESC LIMIT ?3 OFFSET ?2");
  query.Bind(1, user);
  query.Bind(2, u64(start));
  query.Bind(3, u64(count > kMaxListResults ? kMaxListResults : count));
  return CollectIds(query, ids);
}

bool LocalWorkshop::QueryDetails(u64 publishedId, WorkshopItemDetails* details) {
  if (!m_Db || !details) return false;
  // Tags come out in rowid order, the order in which ReplaceTags inserted them. The details are
  // written only once the row is found.
  Statement query(m_Db,
                  "SELECT id, owner, title, description, file, preview, created, updated,"
                  " (SELECT group_concat(tag, ',') FROM (SELECT tag FROM tags WHERE item = ?1 ORDER BY rowid))"
                  " FROM items WHERE id = ?1");
  if (!query) return false;
  query.Bind(1, publishedId);
  if (!query.Row()) return false;
  details->publishedId = query.Column(0);
  details->ownerId = query.Column(1);
  details->title = query.Text(2);
  details->description = query.Text(3);
  details->fileHandle = query.Column(4);
  details->previewHandle = query.Column(5);
  details->created = query.ColumnSigned(6);
  details->updated = query.ColumnSigned(7);
  details->tags = query.Text(8);
  return true;
}

bool LocalWorkshop::ReadSharedFile(u64 handle, u32 maxBytes, std::vector<u8>* data) {
  if (!m_Db || !data) return false;
  Statement query(m_Db, "SELECT size FROM files WHERE handle = ?1");
  if (!query) return false;
  query.Bind(1, handle);
  if (!query.Row()) return false;
  const u64 size = query.Column(0);
  // The size comes from an index that other instances write, so it is bounded before it decides an
  // allocation.
  if (size == 0 || size > kMaxSharedFileSize) return false;
  std::ifstream in(SharedFilePath(handle), std::ios::binary);
  if (!in) return false;
  // A smaller maxBytes gives just the start of the file: 5,000 bytes with a limit of 4,096 read
  // 4,096 and succeed.
  const u32 want = static_cast<u32>(size < maxBytes ? size : maxBytes);
  data->assign(want, 0);
  in.read(reinterpret_cast<char*>(data->data()), want);
  if (static_cast<u64>(in.gcount()) != want) {
    data->clear();
    return false;
  }
  return true;
}

bool LocalWorkshop::LookupOwnerName(u64 user, std::string* name) {
  Statement query(m_Db, "SELECT name FROM owners WHERE user = ?1");
  if (!query || !name) return false;
  query.Bind(1, user);
  if (!query.Row()) return false;
  *name = query.Text(0);
  return !name->empty();
}

// ---- the callback forms ----

bool LocalWorkshop::EnumerateWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                                      ListDone done) {
  // False means that nothing was started and done will not be called. Once true is returned, a
  // failed query still reaches done, with ok false.
  if (!m_Db || !done) return false;
  std::vector<u64> ids;
  const bool ok = QueryWorkshop(enumeration, tags, start, count, &ids);
  // The query has already run; only its result waits. The lambda owns the ids and holds no pointer
  // to the catalogue.
  PlatformServices::PostCallback([done = std::move(done), ok, ids = std::move(ids)] { done(ok, ids); });
  return true;
}

bool LocalWorkshop::EnumeratePlayed(u64 user, u32 start, ListDone done) {
  if (!m_Db || !done) return false;
  std::vector<u64> ids;
  const bool ok = QueryPlayed(user, start, kMaxListResults, &ids);
  PlatformServices::PostCallback([done = std::move(done), ok, ids = std::move(ids)] { done(ok, ids); });
  return true;
}

bool LocalWorkshop::EnumerateSubscribed(u64 user, u32 start, ListDone done) {
  if (!m_Db || !done) return false;
  std::vector<u64> ids;
  const bool ok = QuerySubscribed(user, start, kMaxListResults, &ids);
  PlatformServices::PostCallback([done = std::move(done), ok, ids = std::move(ids)] { done(ok, ids); });
  return true;
}

bool LocalWorkshop::GetDetails(u64 publishedId, DetailsDone done) {
  if (!m_Db || !done) return false;
  WorkshopItemDetails details;
  const bool ok = QueryDetails(publishedId, &details);
  PlatformServices::PostCallback([done = std::move(done), ok, details = std::move(details)] { done(ok, details); });
  return true;
}

bool LocalWorkshop::Download(u64 handle, u32 maxBytes, DownloadDone done) {
  if (!m_Db || !done) return false;
  std::vector<u8> data;
  const bool ok = ReadSharedFile(handle, maxBytes, &data);
  PlatformServices::PostCallback([done = std::move(done), ok, data = std::move(data)] { done(ok, data); });
  return true;
}

// ---- the publishing side's callback forms ----

void LocalWorkshop::RequestShareFile(u64 owner, std::vector<u8> bytes, IdDone done) {
  // Checked before the cast to u32, which would turn a size of 4,294,967,306 into 10. Unlike the
  // query forms, this one returns nothing: a failure, a closed catalogue included, arrives as a
  // handle of 0.
  const u64 handle = bytes.size() > kMaxSharedFileSize ? 0 : ShareFile(owner, bytes.data(), static_cast<u32>(bytes.size()));
  PlatformServices::PostCallback([done = std::move(done), handle] { if (done) done(handle); });
}

void LocalWorkshop::RequestPublish(u64 owner, std::string ownerName, u64 fileHandle, u64 previewHandle,
                                   std::string title, std::string description, std::vector<std::string> tags,
                                   IdDone done) {
  const u64 id = Publish(owner, ownerName, fileHandle, previewHandle, title, description, tags);
  PlatformServices::PostCallback([done = std::move(done), id] { if (done) done(id); });
}

void LocalWorkshop::RequestUpdate(u64 owner, u64 publishedId, WorkshopUpdate update, Done done) {
  const bool ok = CommitUpdate(owner, publishedId, update);
  PlatformServices::PostCallback([done = std::move(done), ok] { if (done) done(ok); });
}

void LocalWorkshop::RequestSubscribe(u64 publishedId, u64 user, Done done) {
  const bool ok = Subscribe(publishedId, user);
  PlatformServices::PostCallback([done = std::move(done), ok] { if (done) done(ok); });
}

void LocalWorkshop::RequestSetPlayed(u64 publishedId, u64 user, Done done) {
  const bool ok = SetPlayed(publishedId, user);
  PlatformServices::PostCallback([done = std::move(done), ok] { if (done) done(ok); });
}
