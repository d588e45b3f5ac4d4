// The leaderboard service over the profile's board file: the ranges a download asks for, ranks and
// the 100-entry cap, results arriving on later frames, the friends' and around-the-player boards,
// failed finds, a download replaced while on its way, and uploads run one record after another
// with a failure dropping the rest of the batch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Online/TaskQueue.h"
#include "TestEnv.h"

namespace {
using PL = PlatformLeaderboard;

// Drives one service object by hand against the board file under the test's own home. Requests go
// in through the service, results come out only as frames are run, and a separate LeaderboardStore
// on the same path plants scores beforehand and checks afterwards what was really written. Set-up
// starts the platform services before the service object is made, and tear-down undoes this in
// reverse.
class LeaderboardServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Self = PlatformServices::GetUserId();
    m_Service = std::make_unique<PL>();
  }
  // The service goes first, so results still pending are delivered to nobody by the callbacks
  // step, and only then do the platform services shut down.
  void TearDown() override {
    m_Service.reset();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // One frame: the callbacks step, then the node's update.
  void Frame(u32 frames = 1) {
    // The order matters: an update that starts a find is answered by the callbacks of the next
    // frame. An upload therefore goes update, find, write, and the update of the frame that wrote
    // can start the next record.
    for (u32 i = 0; i < frames; ++i) {
      PlatformServices::RunCallbacks();
      m_Service->Update(1.0f / 60);
    }
  }
  // Frames until the service is no longer busy (at most 20).
  void Settle() {
    // Runs no frame when the service is not busy, and gives up silently after 20, so callers check
    // the state or the entries themselves.
    for (int i = 0; i < 20 && m_Service->GetState() == PL::kStateBusy; ++i) Frame();
  }

  // Scores of other players on a board, written straight into the store: user 1000 + i scores score(i).
  void Seed(const char* board, u32 count, i32 (*score)(u32)) {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    const u64 id = store.FindOrCreateBoard(board);
    ASSERT_NE(id, 0u);
    for (u32 i = 0; i < count; ++i) {
      // Detail 0 differs per player and detail 1 is fixed, so a row that is mixed up or a pair
      // read in the wrong order shows.
      const u32 details[2] = {i, 7};
      ASSERT_TRUE(store.SetEntry(id, 1000 + i, "P" + std::to_string(i), score(i), details, 2));
    }
  }
  void SeedSelf(const char* board, i32 score) {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    // The last detail has all 32 bits set to show that none are lost on the way through the file.
    // The stored name differs from the current persona name on purpose.
    const u32 details[3] = {0x0102, 11, 0xFFFFFFFFu};
    ASSERT_TRUE(store.SetEntry(store.FindOrCreateBoard(board), m_Self, "old name", score, details, 3));
  }
  // Looks through its own store, so it sees only what has reached the file. Ranks start at 1 and 0
  // means no entry. Asking about an unknown board creates it, empty.
  bool HasEntry(const char* board, u64 user) {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    return store.RankOf(store.FindOrCreateBoard(board), user) > 0;
  }

  // As a member it exists before SetUp starts the services and goes only after TearDown has shut
  // them down.
  ScopedTempHome m_Home;
  u64 m_Self = 0;
  std::unique_ptr<PL> m_Service;
};

// Strictly falling scores leave no ties, so seeded user 1000 + i has rank i + 1 as long as nobody
// else is on the board.
i32 Descending(u32 i) { return 10000 - static_cast<i32>(i); }
}  // namespace

TEST_F(LeaderboardServiceTest, RequestedRanges) {
  struct Case {
    u32 type;
    i32 start;
    u32 count;
    i32 wantStart, wantEnd;
  };
  // Around the player the start is ignored and the window is centred: a count of 10 gives -5 to 5,
  // a count of 1 gives 0 to 1. Otherwise the end is the start plus the count, with the count cut
  // to 100: 150 from rank 1 ends at 101, not 151.
  const Case cases[] = {
      {PL::kRequestAroundUser, 40, 10, -5, 5}, {PL::kRequestAroundUser, 40, 1, 0, 1},
      {PL::kRequestAroundUser, 1, 100, -50, 50}, {PL::kRequestGlobal, 1, 150, 1, 101},
      {PL::kRequestGlobal, 201, 100, 201, 301}, {PL::kRequestFriends, 1, 100, 1, 101},
  };
  for (const Case& c : cases) {
    // The range is readable straight after the call, with no frame run. Each pass also replaces
    // the download of the pass before.
    EXPECT_EQ(m_Service->DownloadScores("Global Ranking", c.type, c.start, c.count), 0u);
    EXPECT_EQ(m_Service->GetRangeStart(), c.wantStart) << c.type << " " << c.count;
    EXPECT_EQ(m_Service->GetRangeEnd(), c.wantEnd) << c.type << " " << c.count;
  }
}

TEST_F(LeaderboardServiceTest, ResultsArriveOnLaterFramesAndKeepAtMost100Entries) {
  Seed("Global Ranking", 250, Descending);
  // Both the 250 stored and the 150 asked for exceed 100, so only the cap can explain the count
  // checked below.
  ASSERT_EQ(m_Service->DownloadScores("Global Ranking", PL::kRequestGlobal, 1, 150), 0u);
  EXPECT_EQ(m_Service->GetState(), PL::kStateBusy);
  EXPECT_EQ(m_Service->GetEntryCount(), 0u);
  Frame();  // the board is found
  EXPECT_EQ(m_Service->GetState(), PL::kStateBusy);
  EXPECT_EQ(m_Service->GetTotalEntries(), 0u) << "nothing is reported before the results";
  Frame();  // the entries arrive
  ASSERT_EQ(m_Service->GetState(), PL::kStateReady);
  EXPECT_EQ(m_Service->GetEntryCount(), 100u);
  EXPECT_EQ(m_Service->GetTotalEntries(), 250u);
  for (u32 i : {0u, 57u, 99u}) {
    const char* name = nullptr;
    i32 rank = 0, score = 0;
    ASSERT_EQ(m_Service->GetEntry(i, &name, &rank, &score), 0u);
    EXPECT_EQ(rank, static_cast<i32>(i) + 1);
    EXPECT_EQ(score, Descending(i));
    EXPECT_EQ(std::string(name), "P" + std::to_string(i));
    EXPECT_EQ(m_Service->GetEntryUserId(i), 1000u + i);
    EXPECT_EQ(m_Service->GetEntryDetail(i, 0), i);
    // The first index is the low half and the second the high half: entry 57 gives 57 + 7 * 2^32 =
    // 30064771129.
    EXPECT_EQ(m_Service->GetEntryDetail64(i, 0, 1), u64(i) | u64(7) << 32);
  }
  // Past the download nothing is available.
  const char* name = nullptr;
  i32 rank = 0, score = 0;
  // Index 100 is one past the last entry kept, although the board holds 250. A return of 1 means
  // no such entry, where 0 is success.
  EXPECT_EQ(m_Service->GetEntry(100, &name, &rank, &score), 1u);
  EXPECT_EQ(m_Service->GetEntryUserId(100), 0u);
  EXPECT_EQ(m_Service->GetEntryDetail(5, 20), 0u);
}

TEST_F(LeaderboardServiceTest, GlobalPageStartsAtTheAskedRank) {
  Seed("ColorWorld Life", 250, Descending);
  ASSERT_EQ(m_Service->DownloadScores("ColorWorld Life", PL::kRequestGlobal, 201, 100), 0u);
  Settle();
  ASSERT_EQ(m_Service->GetState(), PL::kStateReady);
  // Ranks 201 to 250 are all that is left of the board, so the page is shorter than asked.
  EXPECT_EQ(m_Service->GetEntryCount(), 50u);
  i32 rank = 0;
  // Outputs that are not wanted may be null. The rank is the one on the board, not the index in
  // the page plus one.
  ASSERT_EQ(m_Service->GetEntry(0, nullptr, &rank, nullptr), 0u);
  EXPECT_EQ(rank, 201);
}

TEST_F(LeaderboardServiceTest, EqualScoresRankTheEarlierFirstAndANewScoreMoves) {
  // Works on the store directly, so every write and rank takes effect at once and no frames are
  // needed.
  LeaderboardStore store(LeaderboardStore::DefaultPath());
  const u64 board = store.FindOrCreateBoard("Muckle Life");
  ASSERT_TRUE(store.SetEntry(board, 1, "first", 50, nullptr, 0));
  ASSERT_TRUE(store.SetEntry(board, 2, "second", 50, nullptr, 0));
  ASSERT_TRUE(store.SetEntry(board, 3, "third", 10, nullptr, 0));
  EXPECT_EQ(store.RankOf(board, 1), 1);
  EXPECT_EQ(store.RankOf(board, 2), 2);
  // Force update: a lower score replaces a higher one; the same score again keeps its place.
  ASSERT_TRUE(store.SetEntry(board, 1, "first", 5, nullptr, 0));
  // The order is now user 2 with 50, user 3 with 10, user 1 with 5.
  EXPECT_EQ(store.RankOf(board, 1), 3);
  ASSERT_TRUE(store.SetEntry(board, 2, "second", 50, nullptr, 0));
  EXPECT_EQ(store.RankOf(board, 2), 1);
  // Five writes by three users leave three entries, since a user has one entry per board.
  EXPECT_EQ(store.CountEntries(board), 3);
  EXPECT_EQ(store.RankOf(board, 99), 0);
}

TEST_F(LeaderboardServiceTest, AroundThePlayerKeepsTheWindowSizeAndNeedsAnEntry) {
  Seed("Challenge Life", 30, Descending);
  ASSERT_EQ(m_Service->DownloadScores("Challenge Life", PL::kRequestAroundUser, 1, 10), 0u);
  Settle();
  ASSERT_EQ(m_Service->GetState(), PL::kStateReady);
  EXPECT_EQ(m_Service->GetEntryCount(), 0u) << "a player without a score has nothing around them";
  EXPECT_EQ(m_Service->GetTotalEntries(), 30u);

  SeedSelf("Challenge Life", 9999);  // rank 3 (after 10000 and the earlier 9999)
  ASSERT_EQ(m_Service->DownloadScores("Challenge Life", PL::kRequestAroundUser, 1, 10), 0u);
  Settle();
  // Five either side of rank 3 would be ranks -2 to 8. The window is moved to start at 1 with its
  // size kept, giving ranks 1 to 11.
  ASSERT_EQ(m_Service->GetEntryCount(), 11u);
  i32 rank = 0;
  ASSERT_EQ(m_Service->GetEntry(0, nullptr, &rank, nullptr), 0u);
  EXPECT_EQ(rank, 1);
  EXPECT_EQ(m_Service->GetEntryUserId(2), m_Self);
  const char* name = nullptr;
  ASSERT_EQ(m_Service->GetEntry(2, &name, nullptr, nullptr), 0u);
  EXPECT_EQ(std::string(name), PlatformServices::GetPersonaName()) << "the player's own name is the current one";
  EXPECT_EQ(m_Service->GetEntryDetail(2, 2), 0xFFFFFFFFu);
}

TEST_F(LeaderboardServiceTest, FriendsBoardHoldsOnlyThePlayer) {
  Seed("Global Ranking", 20, Descending);
  ASSERT_EQ(m_Service->DownloadScores("Global Ranking", PL::kRequestFriends, 1, 100), 0u);
  Settle();
  ASSERT_EQ(m_Service->GetState(), PL::kStateReady);
  EXPECT_EQ(m_Service->GetEntryCount(), 0u);
  SeedSelf("Global Ranking", 1);
  ASSERT_EQ(m_Service->DownloadScores("Global Ranking", PL::kRequestFriends, 1, 100), 0u);
  Settle();
  ASSERT_EQ(m_Service->GetEntryCount(), 1u);
  EXPECT_EQ(m_Service->GetEntryUserId(0), m_Self);
  i32 rank = 0;
  m_Service->GetEntry(0, nullptr, &rank, nullptr);
  // The rank is the one on the whole board: all 20 seeded scores, 10000 down to 9981, lie above
  // the player's 1, though the list itself has one row.
  EXPECT_EQ(rank, 21);
}

TEST_F(LeaderboardServiceTest, FailedFinds) {
  // A null name fails within the call, with a return of 1 and no frame run. An empty or
  // 129-character name is accepted with 0 and fails only once the find is answered.
  EXPECT_EQ(m_Service->DownloadScores(nullptr, PL::kRequestGlobal, 1, 100), 1u);
  EXPECT_EQ(m_Service->GetState(), PL::kStateFailed);
  for (const std::string& name : {std::string(), std::string(129, 'x')}) {
    ASSERT_EQ(m_Service->DownloadScores(name.c_str(), PL::kRequestGlobal, 1, 100), 0u);
    EXPECT_EQ(m_Service->GetState(), PL::kStateBusy);
    Settle();
    EXPECT_EQ(m_Service->GetState(), PL::kStateFailed) << name.size();
    EXPECT_EQ(m_Service->GetEntryCount(), 0u);
  }
}

TEST_F(LeaderboardServiceTest, BoardNamesAreDataNotStatements) {
  // The quote would end a text literal if the name were pasted into a statement. The other board
  // is seeded afterwards, so a lost table would show there.
  const char* odd = "x'); DROP TABLE entries; --";
  SeedSelf(odd, 42);
  Seed("Global Ranking", 3, Descending);
  ASSERT_EQ(m_Service->DownloadScores(odd, PL::kRequestGlobal, 1, 100), 0u);
  Settle();
  ASSERT_EQ(m_Service->GetEntryCount(), 1u);
  ASSERT_EQ(m_Service->DownloadScores("Global Ranking", PL::kRequestGlobal, 1, 100), 0u);
  Settle();
  EXPECT_EQ(m_Service->GetEntryCount(), 3u);
}

TEST_F(LeaderboardServiceTest, ANewDownloadReplacesOneOnItsWay) {
  Seed("GrabGold Life", 5, Descending);
  Seed("GrabGold Month", 2, Descending);
  ASSERT_EQ(m_Service->DownloadScores("GrabGold Life", PL::kRequestGlobal, 1, 100), 0u);
  Frame();  // the first board is found; its entries are on their way
  ASSERT_EQ(m_Service->DownloadScores("GrabGold Month", PL::kRequestGlobal, 1, 100), 0u);
  // This frame brings both the old board's entries and the answer to the new find. Only the find
  // may count, so the service stays busy. The boards hold 5 and 2 entries so that the final count
  // tells them apart.
  Frame();
  EXPECT_EQ(m_Service->GetState(), PL::kStateBusy) << "the first board's entries are not shown";
  Settle();
  ASSERT_EQ(m_Service->GetState(), PL::kStateReady);
  EXPECT_EQ(m_Service->GetEntryCount(), 2u);
  EXPECT_EQ(m_Service->GetTotalEntries(), 2u);
}

TEST_F(LeaderboardServiceTest, UploadsRunOneRecordAfterAnother) {
  const char* boards[3] = {"Challenge Life", "Challenge Month", "Global Ranking"};
  LeaderboardUpload* records = AllocLeaderboardUploads(3);
  ASSERT_NE(records, nullptr);
  for (u32 i = 0; i < 3; ++i) {
    records[i].boardName = boards[i];
    records[i].score = 10 * static_cast<i32>(i + 1);
    records[i].detailCount = 2;
    records[i].details[0] = 0x0203;
    records[i].details[1] = i;
  }
  // The records pass to the service here; the test does not free them.
  ASSERT_EQ(m_Service->QueueUploads(3, records), 0u);
  // The pointer to the first slot is kept to watch the task change in place. A type of 0 means the
  // slot is free.
  const Task* front = m_Service->GetQueue()->Tasks();
  EXPECT_EQ(front->type, u32(PL::kUploadWaiting));
  // Each record takes a find and an upload; only then does the next one start.
  m_Service->Update(0);
  EXPECT_EQ(front->type, u32(PL::kUploadFinding));
  // Callbacks are run without an update, so that the find and the write can be checked one at a
  // time.
  PlatformServices::RunCallbacks();
  EXPECT_EQ(front->type, u32(PL::kUploadSending));
  EXPECT_FALSE(HasEntry(boards[0], m_Self));
  PlatformServices::RunCallbacks();
  EXPECT_TRUE(HasEntry(boards[0], m_Self));
  EXPECT_FALSE(HasEntry(boards[1], m_Self));
  EXPECT_EQ(front->type, u32(PL::kUploadWaiting));
  EXPECT_EQ(front->params[2], 1u) << "the next record";
  // Two records are left at two callback steps each, so 12 frames leave room to spare.
  for (int i = 0; i < 12 && m_Service->GetState() != PL::kStateReady; ++i) Frame();
  EXPECT_EQ(m_Service->GetState(), PL::kStateReady);
  EXPECT_EQ(front->type, 0u) << "the queue is empty";
  for (const char* b : boards) EXPECT_TRUE(HasEntry(b, m_Self)) << b;

  ASSERT_EQ(m_Service->DownloadScores("Challenge Month", PL::kRequestFriends, 1, 100), 0u);
  Settle();
  ASSERT_EQ(m_Service->GetEntryCount(), 1u);
  i32 score = 0;
  m_Service->GetEntry(0, nullptr, nullptr, &score);
  // The second record carries 10 * 2 = 20 and its index 1 as second detail, so scores and details
  // stayed with their own board.
  EXPECT_EQ(score, 20);
  EXPECT_EQ(m_Service->GetEntryDetail(0, 1), 1u);
}

TEST_F(LeaderboardServiceTest, AFailedFindDropsTheRestOfTheBatch) {
  LeaderboardUpload* records = AllocLeaderboardUploads(3);
  ASSERT_NE(records, nullptr);
  records[0] = {"Muckle Life", 5, 0, {}};
  records[1] = {"", 6, 0, {}};  // a board that cannot be found
  records[2] = {"Muckle Month", 7, 0, {}};
  ASSERT_EQ(m_Service->QueueUploads(3, records), 0u);
  Frame(12);
  EXPECT_EQ(m_Service->GetState(), PL::kStateFailed);
  EXPECT_TRUE(HasEntry("Muckle Life", m_Self));
  EXPECT_FALSE(HasEntry("Muckle Month", m_Self));
  // The whole batch has left the queue, including the record that was never started.
  EXPECT_EQ(m_Service->GetQueue()->Tasks()[0].type, 0u);
}

TEST_F(LeaderboardServiceTest, AFailedWriteDropsTheRestOfTheBatchAndLaterBatchesStillRun) {
  LeaderboardUpload* first = AllocLeaderboardUploads(2);
  LeaderboardUpload* second = AllocLeaderboardUploads(1);
  ASSERT_TRUE(first && second);
  first[0] = {"BallGame Life", 1, 0, {}};
  first[1] = {"BallGame Month", 2, 0, {}};
  second[0] = {"Global Ranking", 3, 0, {}};
  // Both boards exist already, so the finds only read.
  {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    // The store is a temporary of this block, so its connection is closed before the lock is
    // taken.
    for (const char* b : {"BallGame Life", "BallGame Month", "Global Ranking"}) ASSERT_NE(store.FindOrCreateBoard(b), 0u);
  }
  ASSERT_EQ(m_Service->QueueUploads(2, first), 0u);
  ASSERT_EQ(m_Service->QueueUploads(1, second), 0u);
  // Another program holds the file locked while the first record is written.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(LeaderboardStore::DefaultPath().c_str(), &other), SQLITE_OK);
  m_Service->Update(0);
  PlatformServices::RunCallbacks();  // found
  // Taken only after the find, so that the write alone meets the lock. With a write-ahead log,
  // this transaction keeps out other writers but not readers.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  PlatformServices::RunCallbacks();  // the write fails
  // The lock must be gone before the frames below, or the second batch would fail as well.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(m_Service->GetState(), PL::kStateFailed);
  Frame(12);
  EXPECT_FALSE(HasEntry("BallGame Life", m_Self));
  EXPECT_FALSE(HasEntry("BallGame Month", m_Self));
  EXPECT_TRUE(HasEntry("Global Ranking", m_Self)) << "the next batch runs";
  // The later batch's success replaces the failed state the first one left.
  EXPECT_EQ(m_Service->GetState(), PL::kStateReady);
}

TEST_F(LeaderboardServiceTest, ServiceEndDropsPendingResultsAndQueuedRecords) {
  LeaderboardUpload* records = AllocLeaderboardUploads(2);
  ASSERT_NE(records, nullptr);
  records[0] = {"Global Ranking", 1, 0, {}};
  records[1] = {"Global Ranking", 2, 0, {}};
  ASSERT_EQ(m_Service->QueueUploads(2, records), 0u);
  m_Service->Update(0);
  ASSERT_EQ(m_Service->DownloadScores("Global Ranking", PL::kRequestGlobal, 1, 10), 0u);
  m_Service.reset();  // the records go with it; the results find no one to run for
  // Two steps are what a find and a write would take, so a record that outlived the service would
  // have reached the file by now.
  PlatformServices::RunCallbacks();
  PlatformServices::RunCallbacks();
  EXPECT_FALSE(HasEntry("Global Ranking", m_Self));
}

// A board file written before the sequence index and the write-ahead log opens, gains both, and a
// new equal score still ranks after the stored ones.
TEST_F(LeaderboardServiceTest, AnOlderBoardFileOpensAndKeepsItsOrder) {
  const std::string path = LeaderboardStore::DefaultPath();
  {
    LeaderboardStore make(path);  // makes the folder
  }
  // The store is closed by now, so its file can be removed and the old layout written in its
  // place.
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The stored sequence numbers 5 and 9 have a gap. A new entry ranks last among the equal 40s
  // only if its number is above 9; one taken from the row count, such as 3, would put it first.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE boards(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
                         "CREATE TABLE entries(board INTEGER NOT NULL, user INTEGER NOT NULL, persona TEXT NOT NULL,"
                         " score INTEGER NOT NULL, details BLOB, seq INTEGER NOT NULL, PRIMARY KEY(board, user));"
                         "CREATE INDEX entries_rank ON entries(board, score DESC, seq);"
                         "INSERT INTO boards VALUES (1, 'Old Board');"
                         "INSERT INTO entries VALUES (1, 7, 'seven', 40, NULL, 5), (1, 8, 'eight', 40, NULL, 9);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  LeaderboardStore store(path);
  ASSERT_TRUE(store.IsOpen());
  const u64 board = store.FindOrCreateBoard("Old Board");
  // The stored board is found under its old id rather than made anew.
  ASSERT_EQ(board, 1u);
  ASSERT_TRUE(store.SetEntry(board, 3, "three", 40, nullptr, 0));
  EXPECT_EQ(store.RankOf(board, 7), 1);
  EXPECT_EQ(store.RankOf(board, 8), 2);
  EXPECT_EQ(store.RankOf(board, 3), 3);

  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  // The text read above belongs to the statement, so it is compared first, and the statement must
  // be finalized before the connection can close.
  sqlite3_finalize(mode);
  sqlite3_close(db);
}
