// The leaderboard service: downloads up to 100 entries of a named board for the leaderboard menus
// and uploads the player's results after a game, one board after another through a task queue.
// Boards live in the profile folder (an SQLite file) and rank the entries known to this machine, or,
// when the services_database setting names a server, in the shared services' database
// (PgLeaderboard) and rank every machine's entries; every request's result arrives on a later
// frame, inside the frame tick's callback step.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Core/Types.h"

class TaskQueue;
struct sqlite3;

// One caller-built upload record: the board's name (not owned: the caller's text must outlive the
// upload), the score and up to 20 detail words. An array of them, made with AllocLeaderboardUploads,
// belongs to the service once queued.
struct LeaderboardUpload {
  const char* boardName;
  i32 score;
  u32 detailCount;
  u32 details[20];
};

// count zeroed records from the game's allocator (null when there is no memory); FreeLeaderboardUploads
// gives them back (the service does it for a queued array).
[[nodiscard]] LeaderboardUpload* AllocLeaderboardUploads(u32 count);
void FreeLeaderboardUploads(LeaderboardUpload* records);

// One row of a board as the store keeps it and a download hands it back.
struct LeaderboardRow {
  u64 userId = 0;
  i32 globalRank = 0;
  i32 score = 0;
  u32 detailCount = 0;
  u32 details[20] = {};
  std::string personaName;
};

// The boards of this machine: one SQLite file in the profile folder. Every statement binds its
// values; board names and persona names never become SQL text. Main thread only.
class LeaderboardStore {
 public:
  static constexpr u32 kMaxNameLength = 128;
  static constexpr u32 kMaxDetails = 20;

  // Opens (making it when missing) the file; IsOpen is false when that failed.
  explicit LeaderboardStore(const std::string& path);
  ~LeaderboardStore();
  LeaderboardStore(const LeaderboardStore&) = delete;
  LeaderboardStore& operator=(const LeaderboardStore&) = delete;
  bool IsOpen() const { return m_Db != nullptr; }
  // The file in the current profile folder.
  static std::string DefaultPath();

  // The board's handle (its row id), making the board when it is new; 0 for a name that is empty or
  // longer than 128 bytes, or when the file cannot be written.
  [[nodiscard]] u64 FindOrCreateBoard(const char* name);
  // Replaces the user's entry (force update); false when the board does not exist or the write failed.
  [[nodiscard]] bool SetEntry(u64 board, u64 userId, const std::string& personaName, i32 score, const u32* details,
                              u32 detailCount);
  // The board's entry count; -1 when it cannot be read.
  i32 CountEntries(u64 board);
  // Rows ranked first..last (1-based, inclusive; higher scores first, an earlier score first among
  // equal ones); false when the board cannot be read.
  [[nodiscard]] bool ReadRange(u64 board, i32 first, i32 last, std::vector<LeaderboardRow>* rows);
  // The user's rank on the board, 0 without an entry, -1 when it cannot be read.
  i32 RankOf(u64 board, u64 userId);

 private:
  sqlite3* m_Db = nullptr;
};

class PlatformLeaderboard {
 public:
  static constexpr u32 kMaxEntries = 100;
  static constexpr u32 kMaxDetails = 20;
  static constexpr u32 kQueueSize = 16;

  enum State : u32 { kStateIdle = 0, kStateFailed = 1, kStateBusy = 2, kStateReady = 3 };
  // The download request kinds.
  enum RequestType : u32 { kRequestGlobal = 0, kRequestAroundUser = 1, kRequestFriends = 2 };
  // The upload task's steps (the task type).
  enum UploadStep : u32 { kUploadWaiting = 1, kUploadFinding = 2, kUploadSending = 3 };

  struct Entry {
    u64 userId;
    i32 globalRank;
    i32 score;
    i32 detailCount;
    u64 contentHandle;
  };

  PlatformLeaderboard();
  ~PlatformLeaderboard();
  PlatformLeaderboard(const PlatformLeaderboard&) = delete;
  PlatformLeaderboard& operator=(const PlatformLeaderboard&) = delete;

  // Starts a download: 0 started (busy), 1 failed to start (failed). Ranks rangeStart ..
  // rangeStart + min(count, 100); request type 1 centres the range on the user instead.
  [[nodiscard]] u32 DownloadScores(const char* boardName, u32 requestType, i32 rangeStart, u32 count);
  // Appends an upload task for the records (the service owns and frees them from now on); 0 queued,
  // 1 when the queue was full (the records are then freed at once).
  u32 QueueUploads(u32 count, LeaderboardUpload* records);

  u32 GetState() const { return m_State; }
  // 0 unless the state is 3.
  u32 GetEntryCount() const { return m_State == kStateReady ? m_EntryCount : 0; }
  u32 GetTotalEntries() const { return m_State == kStateReady ? m_TotalEntries : 0; }
  // 0 with the entry's persona name, rank and score; 1 when there is no such entry.
  u32 GetEntry(u32 index, const char** personaName, i32* rank, i32* score) const;
  u32 GetEntryPersonaName(u32 index, const char** personaName, i32* rank, i32* score) const {
    return GetEntry(index, personaName, rank, score);
  }
  // 0 for an index at or above the entry count (and a detail word past the 20).
  u64 GetEntryUserId(u32 index) const;
  u32 GetEntryDetail(u32 index, u32 word) const;
  // Two detail words joined, the low one first.
  u64 GetEntryDetail64(u32 index, u32 lowWord, u32 highWord) const;

  // The requested range of the last download (tests and the menus' paging).
  u32 GetRequestType() const { return m_RequestType; }
  i32 GetRangeStart() const { return m_RangeStart; }
  i32 GetRangeEnd() const { return m_RangeEnd; }
  const TaskQueue* GetQueue() const { return m_Queue; }

  // From LeaderboardNode once a frame: a waiting upload task takes its next step.
  int Update(f32 dt);

 private:
  struct Calls;
  // Whether a request can be made: the shared database is set, or the local store opened.
  bool CanRequest();
  LeaderboardStore* Store();
  void UploadNext();
  void FailUpload();
  void OnDownloadFound(u64 board, bool ioFailure);
  void OnDownloaded(std::vector<LeaderboardRow> rows, i32 total, bool ioFailure);
  void OnUploadFound(u64 board, bool ioFailure);
  void OnUploaded(bool success, bool ioFailure);

  u32 m_State = kStateIdle;
  u32 m_RequestType = kRequestGlobal;
  i32 m_RangeStart = 0;
  i32 m_RangeEnd = 0;
  u64 m_Board = 0;
  u64 m_UploadBoard = 0;
  u32 m_EntryCount = 0;
  u32 m_TotalEntries = 0;
  Entry m_Entries[kMaxEntries] = {};
  u32 m_Details[kMaxEntries][kMaxDetails] = {};
  char m_Names[kMaxEntries][LeaderboardStore::kMaxNameLength + 1] = {};
  TaskQueue* m_Queue = nullptr;
  // The four pending call results (find for download, download, find for upload, upload) and the
  // store they run against; a result whose call is no longer the pending one is dropped.
  std::shared_ptr<Calls> m_Calls;
};

// Set by LeaderboardNode for the life of the node.
extern PlatformLeaderboard* g_PlatformLeaderboard;
