// The shared services on a database server, two machines at a time (two connections with their own
// service objects): the game role's rights, a playlist uploaded on one machine found, downloaded
// and played on the other, an item changed only by its owner, scores written at once by both kept
// and ranked by the board's rule, the choice of the back end by the setting, a public lobby listed
// through the server and joined directly, its entry dropping out once it stops refreshing, and a
// server stopped mid-game leaving every service answering "not available" until it is back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PgConnection.h"
#include "Core/Platform/Services/PgLeaderboard.h"
#include "Core/Platform/Services/PgLobbyDirectory.h"
#include "Core/Platform/Services/PgWorkshop.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformSearch.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Settings.h"
#include "Core/StringUtil.h"
#include "LoaderTestSupport.h"
#include "NetTestSupport.h"
#include "PgTestServer.h"

using namespace loadertest;

namespace {

const std::vector<u8> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 0xFF, 0xD9};

// Runs a job on the connection's worker and waits for it.
template <typename F>
void OnWorker(PgConnection& connection, F f) {
  connection.Submit([&f](PgSession& s) { f(s); });
  connection.WaitIdle();
}

bool CallWorks(PgConnection& connection, const char* statement, std::vector<PgValue> params = {},
               PgRows* rows = nullptr) {
  bool ok = false;
  OnWorker(connection, [&](PgSession& s) { ok = s.Call(statement, params, rows); });
  return ok;
}

// The settings file of the player's folder, readable by its owner alone unless `shared`.
void WriteSettings(const std::string& text, bool shared = false) {
  std::filesystem::create_directories(ConfigFolder());
  const std::filesystem::path path = ConfigFolder() / kSettingsFileName;
  std::ofstream(path) << text;
  std::filesystem::permissions(path, shared ? std::filesystem::perms(0644) : std::filesystem::perms(0600));
  ReloadSettings();
}

class SharedServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    REQUIRE_PG_SERVER();
    ServicesTest::SetUp();
    m_A = PgTestServer::Get().Connect();
    m_B = PgTestServer::Get().Connect();
  }
  void TearDown() override {
    PlatformServices::RunCallbacks();
    if (PgTestServer::Get().IsUp()) ServicesTest::TearDown();
  }
  // One frame: both machines' workers finish what they were given, then the callbacks run.
  void Frame() {
    m_A->WaitIdle();
    m_B->WaitIdle();
    PlatformServices::RunCallbacks();
  }

  std::shared_ptr<PgConnection> m_A, m_B;
};

// ---- the game role ----

TEST_F(SharedServicesTest, TheGameRoleMayOnlyRunTheServiceFunctions) {
  PgRows rows;
  ASSERT_TRUE(CallWorks(*m_A, "SELECT caperwick.lb_board($1)", {PgValue::Text("rights")}, &rows));
  EXPECT_NE(rows.Id(0, 0), 0u);
  EXPECT_TRUE(m_A->IsAvailable());
  // No table, sequence or helper function is reachable, and nothing can be made.
  for (const char* statement :
       {"SELECT * FROM caperwick.entries", "SELECT * FROM caperwick.files", "UPDATE caperwick.items SET owner = 1",
        "DELETE FROM caperwick.lobbies", "SELECT nextval('caperwick.entry_seq')", "SELECT caperwick.now_seconds()",
        "CREATE TABLE caperwick.mine(x int)", "CREATE TABLE public.mine(x int)",
        "CREATE FUNCTION caperwick.mine() RETURNS int LANGUAGE sql AS 'SELECT 1'"}) {
    SCOPED_TRACE(statement);
    EXPECT_FALSE(CallWorks(*m_A, statement));
  }
  // A text that looks like SQL is only a value.
  ASSERT_TRUE(CallWorks(*m_A, "SELECT caperwick.lb_board($1)", {PgValue::Text("x'); DROP TABLE caperwick.boards; --")},
                        &rows));
  std::string count;
  ASSERT_TRUE(PgTestServer::Get().Admin("SELECT count(*) FROM caperwick.boards WHERE name LIKE 'x''); DROP%'", &count));
  EXPECT_EQ(count, "1");

  // A wrong password is refused: the connection is not available and every call fails at once.
  PgConnection wrong(PgTestServer::Get().GameOptions("not-the-password"));
  EXPECT_FALSE(CallWorks(wrong, "SELECT caperwick.lb_board($1)", {PgValue::Text("rights")}));
  EXPECT_FALSE(wrong.IsAvailable());
}

TEST_F(SharedServicesTest, TheLoggedTargetNamesTheServerButNeverThePassword) {
  PgConnection::Options o;
  o.target = "host=127.0.0.1 port=1 dbname=games user=player password=hunter2";
  o.password = "hunter3";
  o.retryMs = 60000;
  o.connectTimeoutSeconds = 1;
  // Nothing listens on port 1: the refused attempt is logged, the password is not.
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& line) { lines.push_back(line); });
  {
    PgConnection connection(o);
    EXPECT_EQ(connection.DescribeTarget(), "player@127.0.0.1:1/games");
    connection.WaitIdle();
    EXPECT_FALSE(connection.IsAvailable());
  }
  SetLogSink({});
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
  }
}

// ---- the Workshop ----

TEST_F(SharedServicesTest, AnUploadOnOneMachineIsFoundDownloadedAndPlayedOnTheOther) {
  PgWorkshop workshopA(m_A), workshopB(m_B);
  PlatformUGCMgr uploader(&workshopA, &workshopA), browser(&workshopB, &workshopB);
  auto settle = [&](PlatformUGCMgr& m) {
    for (int i = 0; i < 400 && m.GetState() == PlatformUGCMgr::kBusy; ++i) {
      Frame();
      m.Update(1.0f / 60);
    }
    return m.GetState();
  };

  // The uploader shares a playlist of four levels from its cloud files.
  auto record = MakeRecord("Shared Tales", 4);
  WriteCloudFile("shared_tales", Bytes(*record));
  WriteCloudFile("shared_tales_Preview.jpg", kJpeg);
  PlatformContent store;
  ASSERT_EQ(LoadByName(store, 2, "Shared Tales"), PlatformContent::kLoadWithLevels);
  const char* tags[] = {"Arena", "SharedTest"};
  uploader.ShareFiles(&store, "shared_tales", "Shared Tales", "shared_tales_Preview.jpg", u"Four levels.", tags, 2);
  ASSERT_EQ(settle(uploader), PlatformUGCMgr::kIdle);
  const u64 id = store.GetPublishedFileId();
  ASSERT_GT(id, 1u);

  // The other machine finds it at once by its tag, with its details and its file.
  const char* want[] = {"SharedTest"};
  browser.EnumerateWorkshop(10, want, 1, kWorkshopMostRecent);
  ASSERT_EQ(settle(browser), PlatformUGCMgr::kIdle);
  ASSERT_EQ(browser.GetEntryCount(), 1u);
  EXPECT_EQ(browser.GetEntryPublishedFileId(0), id);
  EXPECT_EQ(browser.GetEntryAuthorId(0), PlatformServices::GetUserId());
  EXPECT_EQ(Utf16ToUtf8(browser.GetEntryTitle(0)), "Shared Tales");
  EXPECT_EQ(browser.GetEntryLevelCount(0), 4u);
  EXPECT_FALSE(browser.IsEntryDamaged(0));
  // The owner's name arrives on a later ask.
  for (int i = 0; i <= PlatformUGCMgr::kNameRetryFrames + 1; ++i) {
    Frame();
    browser.Update(1.0f / 60);
  }
  EXPECT_EQ(Utf16ToUtf8(browser.GetEntryAuthorName(0)), PlatformServices::GetPersonaName());

  // It plays: the record loads as a playlist with the uploader's levels.
  PlatformContent play;
  ASSERT_TRUE(play.CopyRecord(0, browser.GetEntryRecord(0)));
  EXPECT_EQ(play.GetLevelCount(), 4u);
  EXPECT_EQ(std::memcmp(play.GetLevelData(3), store.GetLevelData(3), 64), 0);
  play.StartLoad(0, 3);
  EXPECT_EQ(play.GetLoadStatus(), 1);
  browser.MarkPlayed(id);
  Frame();
  browser.EnumerateByUserAction(10);
  ASSERT_EQ(settle(browser), PlatformUGCMgr::kIdle);
  ASSERT_EQ(browser.GetEntryCount(), 1u);
  EXPECT_EQ(browser.GetEntryPublishedFileId(0), id);
  // The uploader follows its own item.
  uploader.EnumerateSubscribed(10);
  ASSERT_EQ(settle(uploader), PlatformUGCMgr::kIdle);
  EXPECT_EQ(uploader.FindEntry(id), 0);
}

TEST_F(SharedServicesTest, OnlyTheOwnersIdChangesAnItemAndBadTextsNeverLeave) {
  PgWorkshop a(m_A), b(m_B);
  const u64 owner = 0xA11CE, other = 0xB0B;
  u64 file = 0, preview = 0, id = 0, stranger = 0;
  a.RequestShareFile(owner, {1, 2, 3}, [&](u64 h) { file = h; });
  a.RequestShareFile(owner, kJpeg, [&](u64 h) { preview = h; });
  b.RequestShareFile(other, {9}, [&](u64 h) { stranger = h; });
  Frame();
  ASSERT_TRUE(file && preview && stranger);
  // Another user's file cannot be published under this owner.
  u64 refused = 1;
  a.RequestPublish(owner, "Alice", stranger, preview, "T", "D", {"Arena"}, [&](u64 i) { refused = i; });
  a.RequestPublish(owner, "Alice", file, preview, "Title", "Text", {"Arena", "Owned"}, [&](u64 i) { id = i; });
  Frame();
  EXPECT_EQ(refused, 0u);
  ASSERT_GT(id, 1u);

  struct Case {
    const char* what;
    u64 user;
    WorkshopUpdate update;
    bool kept;
  };
  WorkshopUpdate describe;
  describe.setDescription = true;
  describe.description = "changed";
  WorkshopUpdate strangerFile;
  strangerFile.fileHandle = stranger;
  WorkshopUpdate badTag;
  badTag.setTags = true;
  badTag.tags = {"no spaces"};
  WorkshopUpdate badText;
  badText.setDescription = true;
  badText.description = std::string("\xC0\x80", 2);  // an overlong NUL is no UTF-8
  const Case cases[] = {{"another user's id", other, describe, false},
                        {"the owner with another user's file", owner, strangerFile, false},
                        {"a tag with a space", owner, badTag, false},
                        {"a text that is no UTF-8", owner, badText, false},
                        {"the owner", owner, describe, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool answer = !c.kept;
    b.RequestUpdate(c.user, id, c.update, [&](bool ok) { answer = ok; });
    Frame();
    EXPECT_EQ(answer, c.kept);
  }
  bool ok = false;
  WorkshopItemDetails details;
  b.GetDetails(id, [&](bool done, const WorkshopItemDetails& d) { ok = done, details = d; });
  Frame();
  ASSERT_TRUE(ok);
  EXPECT_EQ(details.description, "changed");
  EXPECT_EQ(details.tags, "Arena,Owned");
  EXPECT_EQ(details.ownerId, owner);

  // A new file replaces the old one, which is gone from the server.
  u64 second = 0;
  a.RequestShareFile(owner, {4, 5}, [&](u64 h) { second = h; });
  Frame();
  WorkshopUpdate replace;
  replace.fileHandle = second;
  bool replaced = false;
  a.RequestUpdate(owner, id, replace, [&](bool r) { replaced = r; });
  Frame();
  EXPECT_TRUE(replaced);
  bool oldFound = true, newFound = false;
  std::vector<u8> bytes;
  b.Download(file, 100, [&](bool r, const std::vector<u8>&) { oldFound = r; });
  b.Download(second, 1, [&](bool r, const std::vector<u8>& d) { newFound = r, bytes = d; });
  Frame();
  EXPECT_FALSE(oldFound);
  EXPECT_TRUE(newFound);
  EXPECT_EQ(bytes, std::vector<u8>({4})) << "a download stops at the bytes asked for";

  // A title too long is refused before it is sent; the votes order the ranked list.
  u64 tooLong = 1;
  a.RequestPublish(owner, "Alice", second, preview, std::string(129, 'x'), "", {}, [&](u64 i) { tooLong = i; });
  bool voted = false;
  b.RequestVote(id, other, true, [&](bool v) { voted = v; });
  Frame();
  EXPECT_EQ(tooLong, 0u);
  EXPECT_TRUE(voted);
  std::vector<u64> ranked;
  b.EnumerateWorkshop(kWorkshopRankedByVote, {"Owned"}, 0, 10, [&](bool r, const std::vector<u64>& ids) {
    ok = r, ranked = ids;
  });
  Frame();
  ASSERT_TRUE(ok);
  EXPECT_EQ(ranked, std::vector<u64>({id}));
}

// ---- the leaderboards ----

TEST_F(SharedServicesTest, ScoresWrittenAtOnceByTwoMachinesAllStandByTheBoardsRule) {
  struct Case {
    const char* board;
    bool keepBest;
    i32 expectA, expectB;  // user A writes 1..200 upwards, user B 400..201 downwards
  };
  const Case cases[] = {{"race_latest", false, 200, 201}, {"race_best", true, 200, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    u64 board = 0;
    OnWorker(*m_A, [&](PgSession& s) { board = PgLeaderboard::FindOrCreateBoard(s, c.board); });
    ASSERT_NE(board, 0u);
    if (c.keepBest) {
      ASSERT_TRUE(PgTestServer::Get().Admin(std::string("UPDATE caperwick.boards SET keep_best = true WHERE name = '") +
                                            c.board + "'"));
    }
    // Both machines write at once, each on its own worker thread, 200 scores each.
    std::atomic<u32> keptA{0}, keptB{0};
    std::thread writerA([&] {
      OnWorker(*m_A, [&](PgSession& s) {
        for (i32 i = 1; i <= 200; ++i) {
          const u32 details[2] = {u32(i), 1};
          keptA += PgLeaderboard::SetEntry(s, board, 0xA, "Ann", i, details, 2);
        }
      });
    });
    std::thread writerB([&] {
      OnWorker(*m_B, [&](PgSession& s) {
        for (i32 i = 400; i > 200; --i) keptB += PgLeaderboard::SetEntry(s, board, 0xB, "Ben", i, nullptr, 0);
      });
    });
    writerA.join();
    writerB.join();
    EXPECT_EQ(keptA.load(), 200u);
    EXPECT_EQ(keptB.load(), 200u);
    std::vector<LeaderboardRow> rows;
    i32 total = 0;
    bool read = false;
    OnWorker(*m_B, [&](PgSession& s) {
      read = PgLeaderboard::ReadPage(s, board, PlatformLeaderboard::kRequestGlobal, 1, 10, 0, &rows, &total);
    });
    ASSERT_TRUE(read);
    ASSERT_EQ(total, 2);
    ASSERT_EQ(rows.size(), 2u);
    const LeaderboardRow& first = rows[0].userId == 0xA ? rows[0] : rows[1];
    const LeaderboardRow& second = rows[0].userId == 0xA ? rows[1] : rows[0];
    EXPECT_EQ(first.score, c.expectA);
    EXPECT_EQ(second.score, c.expectB);
    EXPECT_EQ(rows[0].globalRank, 1);
    EXPECT_EQ(rows[1].globalRank, 2);
    EXPECT_GE(rows[0].score, rows[1].score);
    EXPECT_EQ(first.detailCount, 2u);
    EXPECT_EQ(first.details[0], u32(c.expectA));
  }
}

TEST_F(SharedServicesTest, RanksStayExactAsScoresMoveAcrossTheBoardsSpans) {
  // Scores far apart (negative ones too, and the ends of the range), then moved up and down past
  // other players': every rank is one more than the count of higher scores, and the page around a
  // player holds the neighbours by score.
  std::map<u64, i32> scores;
  for (u32 i = 0; i < 40; ++i) scores[100 + i] = i32(i) * 9001 - 180000;
  scores[98] = 2147483647;
  scores[99] = -2147483647 - 1;
  const std::vector<std::pair<u64, i32>> moves = {{100, 500000}, {139, -999999}, {120, 4095}, {121, 4096},
                                                  {122, -4097}, {100, -1},      {98, 0}};
  u64 board = 0;
  OnWorker(*m_A, [&](PgSession& s) {
    board = PgLeaderboard::FindOrCreateBoard(s, "spans");
    for (const auto& [user, score] : scores) ASSERT_TRUE(PgLeaderboard::SetEntry(s, board, user, "p", score, nullptr, 0));
    for (const auto& [user, score] : moves) ASSERT_TRUE(PgLeaderboard::SetEntry(s, board, user, "p", score, nullptr, 0));
  });
  for (const auto& [user, score] : moves) scores[user] = score;
  for (const auto& [user, score] : scores) {
    SCOPED_TRACE("user " + std::to_string(user) + " score " + std::to_string(score));
    i32 expected = 1;
    for (const auto& [other, s] : scores) expected += s > score;
    std::vector<LeaderboardRow> rows;
    i32 total = 0;
    bool ok = false;
    OnWorker(*m_B, [&](PgSession& s) {
      ok = PgLeaderboard::ReadPage(s, board, PlatformLeaderboard::kRequestFriends, 0, 0, user, &rows, &total);
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(total, i32(scores.size()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].globalRank, expected);
    EXPECT_EQ(rows[0].score, score);
    OnWorker(*m_B, [&](PgSession& s) {
      ok = PgLeaderboard::ReadPage(s, board, PlatformLeaderboard::kRequestAroundUser, -2, 2, user, &rows, &total);
    });
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
      EXPECT_GT(rows[i].score, rows[i + 1].score);
      EXPECT_EQ(rows[i + 1].globalRank, rows[i].globalRank + 1);
    }
  }
}

TEST_F(SharedServicesTest, TheSettingPutsTheLeaderboardServiceOnTheServer) {
  // Another machine's scores are on the board before this machine asks.
  u64 board = 0;
  OnWorker(*m_B, [&](PgSession& s) {
    board = PgLeaderboard::FindOrCreateBoard(s, "setting_board");
    for (u32 i = 0; i < 30; ++i) PgLeaderboard::SetEntry(s, board, 5000 + i, "P" + std::to_string(i), 1000 - i * 10, nullptr, 0);
  });
  const std::string settings = "services_database = " + PgTestServer::Get().GameTarget() +
                               "\nservices_password = " + PgTestServer::kGamePassword + "\n";
  // A password in a file other users can read is not used (nor shown).
  WriteSettings(settings, true);
  EXPECT_EQ(PgConnection::FromSettings().password, "");
  WriteSettings(settings);
  EXPECT_EQ(PgConnection::FromSettings().password, PgTestServer::kGamePassword);
  std::shared_ptr<PgConnection> shared = PgConnection::Shared();
  ASSERT_NE(shared, nullptr);
  PlatformLeaderboard service;
  auto frames = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 20 && !done(); ++i) {
      shared->WaitIdle();
      PlatformServices::RunCallbacks();
      service.Update(1.0f / 60);
    }
    return service.GetState();
  };
  // This machine's upload lands between the others' (965 ranks 5th of 31).
  LeaderboardUpload* up = AllocLeaderboardUploads(1);
  ASSERT_NE(up, nullptr);
  up[0].boardName = "setting_board";
  up[0].score = 965;
  ASSERT_EQ(service.QueueUploads(1, up), 0u);
  EXPECT_EQ(frames([&] { return service.GetState() != PlatformLeaderboard::kStateIdle; }),
            PlatformLeaderboard::kStateReady);

  // The page around the player: its size kept (ranks 3 .. 8), the player in it.
  ASSERT_EQ(service.DownloadScores("setting_board", PlatformLeaderboard::kRequestAroundUser, 0, 5), 0u);
  ASSERT_EQ(frames([&] { return service.GetState() != PlatformLeaderboard::kStateBusy; }),
            PlatformLeaderboard::kStateReady);
  EXPECT_EQ(service.GetTotalEntries(), 31u);
  ASSERT_EQ(service.GetEntryCount(), 6u);
  const char* name = nullptr;
  i32 rank = 0, score = 0;
  ASSERT_EQ(service.GetEntry(2, &name, &rank, &score), 0u);
  EXPECT_EQ(service.GetEntryUserId(2), PlatformServices::GetUserId());
  EXPECT_EQ(rank, 5);
  EXPECT_EQ(score, 965);
  ASSERT_EQ(service.GetEntry(0, &name, &rank, &score), 0u);
  EXPECT_EQ(rank, 3);
  EXPECT_STREQ(name, "P2");

  // Without the setting the boards are this machine's own file again.
  WriteSettings("");
  EXPECT_EQ(PgConnection::Shared(), nullptr);
  PlatformLeaderboard local;
  ASSERT_EQ(local.DownloadScores("setting_board", PlatformLeaderboard::kRequestGlobal, 1, 10), 0u);
  for (int i = 0; i < 5; ++i) {
    PlatformServices::RunCallbacks();
    local.Update(1.0f / 60);
  }
  EXPECT_EQ(local.GetState(), PlatformLeaderboard::kStateReady);
  EXPECT_EQ(local.GetTotalEntries(), 0u) << "this machine's own file knows none of the server's scores";
}

// ---- the lobby directory ----

class SharedLobbyTest : public SharedServicesTest {
 protected:
  void SetUp() override {
    SharedServicesTest::SetUp();
    if (IsSkipped()) return;
    SetThreadSlot(0, CurrentThreadId());
    // The guest hears no broadcast: whatever it finds, it finds through the server.
    PeerNetConfig host = TestNetConfig(TestPortBase());
    host.directory = m_HostDirectory = std::make_shared<PgLobbyDirectory>(m_A);
    PeerNetConfig guest = TestNetConfig(TestPortBase());
    guest.broadcastTargets.clear();
    guest.directory = std::make_shared<PgLobbyDirectory>(m_B);
    m_Host = std::make_unique<PlatformPeerNet>(0x1111, host);
    m_Guest = std::make_unique<PlatformPeerNet>(0x2222, guest);
    m_Search = std::make_unique<PlatformSearch>(m_Guest.get());
  }
  void TearDown() override {
    m_Search.reset();
    m_Guest.reset();
    m_Host.reset();
    SharedServicesTest::TearDown();
  }
  void Step() {
    for (PlatformPeerNet* n : {m_Host.get(), m_Guest.get()}) {
      if (!n) continue;
      n->Service();
      m_A->WaitIdle();
      m_B->WaitIdle();
      n->RunCallbacks();
    }
    m_Search->Update();
  }
  u64 HostPublicLobby() {
    struct Created : PeerNetListener {
      u64 id = 0;
      void OnLobbyCreated(u32 result, u64 lobby) override { id = result == 1 ? lobby : 0; }
    } created;
    m_Host->AddListener(&created);
    m_Host->CreateLobby(PlatformPeerNet::kLobbyPublic, 4);
    EXPECT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return created.id != 0; }));
    m_Host->RemoveListener(&created);
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"HostName", "Hosty"}, {"GamePlayMode", "3"}, {"NumTeams", "2"}, {"MaxPlayers", "2"},
             {"CoopVersus", "2"}, {"OpenSlots1Team", "1"}})
      m_Host->SetLobbyData(created.id, k, v);
    // One more frame puts its entry on the server.
    Step();
    return created.id;
  }
  u32 Search() {
    m_Search->StartSearch(0, nullptr);
    EXPECT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return m_Search->GetState() == PlatformSearch::kComplete; }));
    return m_Search->GetResultCount();
  }

  TestNetClock m_Clock;
  std::shared_ptr<PgLobbyDirectory> m_HostDirectory;
  std::unique_ptr<PlatformPeerNet> m_Host, m_Guest;
  std::unique_ptr<PlatformSearch> m_Search;
};

TEST_F(SharedLobbyTest, ALobbyHostedOnOneMachineIsListedThroughTheServerAndJoinedDirectly) {
  EXPECT_EQ(Search(), 0u) << "no lobby yet";
  const u64 lobby = HostPublicLobby();
  ASSERT_NE(lobby, 0u);
  ASSERT_EQ(Search(), 1u);
  const LobbySearchResult* r = m_Search->GetResult(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->lobbyId, lobby);
  EXPECT_EQ(r->state, PlatformSearch::kResultComplete);
  EXPECT_EQ(std::u16string(r->hostName), u"Hosty");

  struct Entered : PeerNetListener {
    u64 id = 0;
    u32 response = 0;
    void OnLobbyEnter(u64 l, u32 resp) override { id = l, response = resp; }
  } entered;
  m_Guest->AddListener(&entered);
  m_Guest->JoinLobby(lobby);
  ASSERT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return entered.response != 0; }));
  m_Guest->RemoveListener(&entered);
  EXPECT_EQ(entered.response, PlatformPeerNet::kEnterSuccess);
  EXPECT_EQ(m_Guest->GetCurrentLobby(), lobby);
  EXPECT_TRUE(RunFrames(m_Clock, [&] { Step(); }, [&] { return m_Host->GetNumLobbyMembers(lobby) == 2; }));

  // The host closes its lobby: its entry is withdrawn.
  m_Guest->LeaveLobby(lobby);
  m_Host->LeaveLobby(lobby);
  Step();
  EXPECT_EQ(Search(), 0u);
}

TEST_F(SharedLobbyTest, ALobbyThatStopsRefreshingDropsOutOfTheList) {
  const u64 lobby = HostPublicLobby();
  ASSERT_EQ(Search(), 1u);
  // Two seconds of frames refresh the entry on the server.
  std::string refreshed;
  ASSERT_TRUE(PgTestServer::Get().Admin("SELECT count(*) FROM caperwick.lobbies", &refreshed));
  EXPECT_EQ(refreshed, "1");
  // The host vanishes (its program ends without a word) and its entry ages past the server's limit,
  // which a search from then on does not list.
  m_Host->Vanish();
  m_Host.reset();
  ASSERT_TRUE(PgTestServer::Get().Admin("UPDATE caperwick.lobbies SET refreshed = now() - interval '7 seconds' WHERE "
                                        "lobby_id = " + std::to_string(i64(lobby))));
  EXPECT_EQ(Search(), 0u);
}

// ---- a server that stops ----

TEST_F(SharedLobbyTest, AServerStoppedMidGameLeavesBothMachinesRunningAndEveryServiceNotAvailable) {
  PgWorkshop workshop(m_B);
  const u64 lobby = HostPublicLobby();
  ASSERT_EQ(Search(), 1u);
  // The server comes back for the tests after this one, whatever this one finds.
  struct Restart {
    ~Restart() { PgTestServer::Get().Start(); }
  } restart;
  ASSERT_TRUE(PgTestServer::Get().Stop());

  // The Workshop's queries and the publishing side fail.
  bool listed = true, shared = true;
  workshop.EnumerateWorkshop(kWorkshopMostRecent, {}, 0, 10, [&](bool ok, const std::vector<u64>&) { listed = ok; });
  workshop.RequestShareFile(1, {1}, [&](u64 h) { shared = h != 0; });
  Frame();
  EXPECT_FALSE(listed);
  EXPECT_FALSE(shared);
  // The boards answer as failed.
  bool board = true;
  OnWorker(*m_A, [&](PgSession& s) { board = PgLeaderboard::FindOrCreateBoard(s, "down") != 0; });
  EXPECT_FALSE(board);
  EXPECT_FALSE(m_A->IsAvailable());
  EXPECT_FALSE(m_B->IsAvailable());
  // The search completes with what it can reach, and the lobby itself goes on between the machines.
  EXPECT_EQ(Search(), 0u);
  EXPECT_EQ(m_Host->GetCurrentLobby(), lobby);
  for (int i = 0; i < 200; ++i) Step();  // the refreshes keep failing, the machines keep stepping
  EXPECT_EQ(m_Host->GetCurrentLobby(), lobby);

  // Back up, the services answer again.
  ASSERT_TRUE(PgTestServer::Get().Start());
  for (int i = 0; i < 200 && Search() == 0; ++i) {
  }
  EXPECT_EQ(m_Search->GetResultCount(), 1u);
  listed = false;
  workshop.EnumerateWorkshop(kWorkshopMostRecent, {}, 0, 10, [&](bool ok, const std::vector<u64>&) { listed = ok; });
  Frame();
  EXPECT_TRUE(listed);
}

}  // namespace
