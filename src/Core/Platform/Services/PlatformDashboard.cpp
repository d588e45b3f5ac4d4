/*
 * Keeps one user's achievements and holds the primary slot, the slots' display names and a pending
 * lobby join. Achieved names are loaded from an SQLite file at construction; SetAchievement only
 * marks memory, and the next Update writes what is new through StoreStats in one transaction. Two
 * arrays drive this: m_Achieved is what has been set, m_AchievedStored what the file is known to
 * hold. A join request waits behind its own flag until ClearPendingLobbyJoin.
 */
#include "Core/Platform/Services/PlatformDashboard.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/StringTable.h"
#include "Core/StringUtil.h"
#include "Online/SaveDataManager.h"

// Set by the constructor and cleared by the destructor, so it is null while no dashboard exists.
PlatformDashboard* g_PlatformDashboard = nullptr;

namespace {

// The names the achievements are registered under, by index.
constexpr const char* kAchievementNames[PlatformDashboard::kAchievementCount] = {
    "ACH01_CAST_MEMBER",       "ACH02_SEASONED_PERFORMER", "ACH03_VIRTUOSO",
    "ACH04_SOLO_STAR",         "ACH05_COOP_STAR",          "ACH06_INSANE_SOLO_STAR",
    "ACH07_INSANE_COOP_STAR",  "ACH08_CROWD_PLEASER",      "ACH09_SECRET_HAT_HUNTER",
    "ACH10_HATS_OFF",          "ACH11_THE_PROFESSIONAL",   "ACH12_ALL_AROUND_JOE",
    "ACH13_SECRET_FINDER",     "ACH14_NAIL_FILE_CAKE",     "ACH15_BLACK_MARKETEER",
    "ACH16_JAIL_BREAKER",      "ACH17_SOCIAL_BUTTERFLY",   "ACH18_FREEDOM_HERO",
    "ACH19_ARMED_AND_DANGEROUS", "ACH20_FIRST_TIME_TRADER", "ACH21_GLOBAL_TRADER",
    "ACH22_TRAITOR",           "ACH23_DEADLY_PERFORMER",   "ACH24_CHICKEN_TOUCHER",
    "ACH25_MELEE_MASTER",      "ACH26_WEAPONS_MASTER",     "ACH27_CONSOLATION_PRIZE",
    "ACH28_PRISON_FOOD",       "ACH29_PLAYHOUSE_CRITIC",   "ACH30_PLAYHOUSE_MANAGER",
};

// The user's achievements live in the profile folder, one row per achieved name and user.
constexpr const char* kStatsFileName = "userstats.db";

// Opens (with create, making) the store; without create, a missing store gives null quietly.
sqlite3* OpenStats(bool create) {
  // The caller owns the returned handle and must close it; the failure paths below close it
  // themselves and return null.
  const std::filesystem::path file = HomeFolder() / kStatsFileName;
  std::error_code ec;
  if (!create && !std::filesystem::is_regular_file(file, ec)) return nullptr;
  if (create) std::filesystem::create_directories(HomeFolder(), ec);
  const std::string path = file.string();
  sqlite3* db = nullptr;
  // SQLite can hand back a handle even when opening fails, so the message is read from it and it
  // still has to be closed. Closing a null handle does nothing.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    LogError("Could not open the achievements store %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
    sqlite3_close(db);
    return nullptr;
  }
  // When another connection holds the file's lock, calls wait up to 1000 ms before they fail as
  // busy.
  sqlite3_busy_timeout(db, 1000);
  char* message = nullptr;
  // The primary key allows one row per user and name. StoreStats relies on it: its INSERT OR
  // IGNORE leaves an existing row, and so the first unlock time, as it is.
  if (sqlite3_exec(db,
                   "CREATE TABLE IF NOT EXISTS achievements (user_id INTEGER NOT NULL, name TEXT NOT NULL, "
                   "unlock_time INTEGER NOT NULL, PRIMARY KEY (user_id, name))",
                   nullptr, nullptr, &message) != SQLITE_OK) {
    LogError("Could not prepare the achievements store %s: %s\n", path.c_str(), message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

PlatformDashboard::PlatformDashboard() {
  g_PlatformDashboard = this;
  m_UserId = PlatformServices::GetUserId();
  // The achieved flags as stored for this user.
  sqlite3* db = OpenStats(false);
  // With no file yet, or one that cannot be opened, all flags stay false. Loading never creates
  // the store; StoreStats does, once there is something to write.
  if (!db) return;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM achievements WHERE user_id = ?1", -1, &query, nullptr) == SQLITE_OK) {
    // SQLite integers are signed, so an id of 2^63 or more is kept as a negative number.
    // StoreStats casts the same way, which is what makes the rows match.
    sqlite3_bind_int64(query, 1, static_cast<sqlite3_int64>(m_UserId));
    while (sqlite3_step(query) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(query, 0);
      if (!name) continue;
      // Rows are matched by name, not by index, so changing a text in kAchievementNames would
      // orphan the rows stored under it; unknown names are ignored. Both flags are set so that a
      // loaded achievement is not written again.
      for (u32 i = 0; i < kAchievementCount; ++i)
        if (std::string(reinterpret_cast<const char*>(name)) == kAchievementNames[i]) m_Achieved[i] = m_AchievedStored[i] = true;
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
}

PlatformDashboard::~PlatformDashboard() {
  // A dashboard made later may have taken the pointer over, and it must keep it.
  if (g_PlatformDashboard == this) g_PlatformDashboard = nullptr;
}

int PlatformDashboard::Update(f32) {
  // Everything set since the last update goes out with one store.
  if (m_StatsChanged) {
    // A store that fails logs and keeps its achievements pending, so the next store writes them.
    (void)StoreStats();
    m_StatsChanged = false;
  }
  return 0;
}

const char* PlatformDashboard::GetAchievementName(u32 index) {
  return index < kAchievementCount ? kAchievementNames[index] : nullptr;
}

void PlatformDashboard::SetAchievement(u32, u32 index) {
  if (index >= kAchievementCount) return;
  m_Achieved[index] = true;
  // Raised even when the achievement was already set; StoreStats then finds nothing pending and
  // leaves the file alone.
  m_StatsChanged = true;
}

bool PlatformDashboard::GetAchievement(u32 index) const { return index < kAchievementCount && m_Achieved[index]; }

void PlatformDashboard::AwardHook(u32, u32) {}

bool PlatformDashboard::StoreStats() {
  // Counted before the pending test, so calls that have nothing to write count too.
  ++m_StoreCount;
  bool pending = false;
  for (u32 i = 0; i < kAchievementCount; ++i) pending |= m_Achieved[i] && !m_AchievedStored[i];
  if (!pending) return true;
  sqlite3* db = OpenStats(true);
  if (!db) return false;
  // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here and not
  // halfway through the inserts.
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db,
                                "INSERT OR IGNORE INTO achievements (user_id, name, unlock_time) VALUES (?1, ?2, ?3)",
                                -1, &insert, nullptr) == SQLITE_OK;
  for (u32 i = 0; ok && i < kAchievementCount; ++i) {
    if (!m_Achieved[i] || m_AchievedStored[i]) continue;
    sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(m_UserId));
    // SQLITE_STATIC tells SQLite not to copy the text, which works because the names are constants
    // that outlive the statement.
    sqlite3_bind_text(insert, 2, kAchievementNames[i], -1, SQLITE_STATIC);
    // This is the time of the store, not of the SetAchievement call.
    sqlite3_bind_int64(insert, 3, static_cast<sqlite3_int64>(std::time(nullptr)));
    ok = sqlite3_step(insert) == SQLITE_DONE;
    // A statement that has been stepped must be reset before the next name can be bound to it.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  // Flags become stored only after the commit has succeeded. After a failure none of them changes,
  // so a later StoreStats tries the same set again.
  if (ok) {
    for (u32 i = 0; i < kAchievementCount; ++i) m_AchievedStored[i] = m_AchievedStored[i] || m_Achieved[i];
  } else {
    // The error text is read before the rollback, whose own result would replace it. If BEGIN was
    // what failed, the rollback only returns an error, which is ignored.
    LogError("Could not store the achievements in %s: %s\n", (HomeFolder() / kStatsFileName).string().c_str(),
             sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  return ok;
}

void PlatformDashboard::ShowAchievementsOverlay(u32 slot) {
  // There is no overlay to open; the achievements are shown by the game's own screens.
  LogDebug("Achievements overlay asked for by slot %u\n", slot);
}

void PlatformDashboard::SetPrimaryPlayer(u32 slot) {
  m_PrimarySlot = slot;
  // Without a save-data manager the slot is still kept here.
  if (g_SaveDataManager) g_SaveDataManager->SetPrimaryPlayer(slot);
}

void PlatformDashboard::OnGameLobbyJoinRequested(u64 lobbyId) {
  if (lobbyId == 0) return;
  // A second request replaces the lobby of the first.
  m_PendingLobby = lobbyId;
  m_JoinPending = true;
}

void PlatformDashboard::SetPendingLobby(u64 lobbyId) { OnGameLobbyJoinRequested(lobbyId); }

void PlatformDashboard::GetPlayerDisplayName(u32 slot, char16_t* out, u32 capacity) const {
  DisplayNameFor(slot, m_PrimarySlot, out, capacity);
}

// With primary slot 0, slot 2 takes word 58 and the number 2 + 1 = 3, while slot 5 takes word 59
// and 5 - 3 = 2. The primary slot gets the persona name with no number, whichever slot it is.
void PlatformDashboard::DisplayNameFor(u32 slot, u32 primarySlot, char16_t* out, u32 capacity) {
  if (!out || capacity == 0) return;
  std::u16string name;
  if (slot == primarySlot) {
    name = Utf8ToUtf16(PlatformServices::GetPersonaName());
  } else {
    // "Prisoner" and "Bad Guy" of string table A.
    const u32 word = slot >= 4 ? 59 : 58;
    const char16_t* text = g_StringTableA ? g_StringTableA->GetString(word) : nullptr;
    // If the table or the string is missing, the name is only the space and the number.
    name = text ? text : u"";
    char number[16];
    std::snprintf(number, sizeof number, " %u", slot >= 4 ? slot - 3 : slot + 1);
    for (const char* p = number; *p; ++p) name.push_back(char16_t(*p));
  }
  // One unit is kept for the terminator: a name of ten units with capacity 8 is cut to seven, and
  // to six if the seventh is the first half of a surrogate pair. Capacity 1 gives an empty string.
  u32 n = 0;
  for (; n + 1 < capacity && n < name.size(); ++n) out[n] = name[n];
  if (n > 0 && n < name.size() && out[n - 1] >= 0xD800 && out[n - 1] <= 0xDBFF) --n;  // never half a pair
  out[n] = 0;
}

void PlatformDashboard::ShowInviteOverlay(u64 lobbyId) {
  LogDebug("Invite others to lobby %llu: they start the game with +connect_lobby %llu\n",
           static_cast<unsigned long long>(lobbyId), static_cast<unsigned long long>(lobbyId));
}

void PlatformDashboard::ShowUserProfileOverlay(u32, u64 userId) {
  LogDebug("Profile of user %016llx asked for; there is no profile page\n", static_cast<unsigned long long>(userId));
}

bool PlatformDashboard::HasPendingLobbyJoin(u32* primarySlot) const {
  // The slot is written even when no join is pending.
  if (primarySlot) *primarySlot = m_PrimarySlot;
  return m_JoinPending;
}

void PlatformDashboard::ClearPendingLobbyJoin(u32) {
  // The lobby id is left in m_PendingLobby, so GetPendingLobby alone does not tell whether a join
  // is waiting; HasPendingLobbyJoin does.
  m_JoinPending = false;
  m_JoinFlagsSet = false;
  for (u8& f : m_JoinFlags) f = 0;
}

void PlatformDashboard::SetJoinPlayerFlags(const u8 flags[4]) {
  if (m_JoinFlagsSet) return;
  // The 4 in the signature is not enforced by the language, so the caller must pass at least four
  // readable bytes.
  for (int i = 0; i < 4; ++i) m_JoinFlags[i] = flags[i];
  m_JoinFlagsSet = true;
}
