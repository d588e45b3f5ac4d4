// The shared services' answers on a local database server holding 100,000 entries of each kind:
// a leaderboard page (the top and the page around a player in the middle of the board) and the
// Workshop catalogue's queries (most recent with a tag, ranked by votes, trending, an item's
// details). Each iteration is one request from the game's side: handed to the connection's
// worker, called with bound parameters, answered and copied out. The target is under 5 ms each.
// Without the server binaries every benchmark is skipped with a message.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/Platform/Services/PgConnection.h"
#include "Core/Platform/Services/PgLeaderboard.h"
#include "PgTestServer.h"

namespace {

constexpr u32 kEntries = 100000;

// The server with its data, made once for every benchmark.
struct Fixture {
  std::shared_ptr<PgConnection> connection;
  u64 board = 0;
  u64 middleUser = 0;
  std::string problem;

  Fixture() {
    PgTestServer& server = PgTestServer::Get();
    if (!server.IsUp()) {
      problem = server.Problem();
      return;
    }
    connection = server.Connect();
    connection->Submit([this](PgSession& s) { board = PgLeaderboard::FindOrCreateBoard(s, "bench_board"); });
    connection->WaitIdle();
    const std::string b = std::to_string(board);
    // Scores spread with ties; every user id is 1000 + n. Items carry one of four tags (and every
    // tenth "Arena"), ages a second apart; every seventh item has a vote, of the last 30 days.
    const bool filled =
        board != 0 &&
        // One statement of 100,000 rows skips the trigger that keeps the count and the score spans,
        // and sets them after.
        server.Admin("SET session_replication_role = replica; INSERT INTO caperwick.entries(board, user_id, persona, "
                     "score, details, seq) SELECT " + b + ", 1000 + n, 'P' || n, (n * 7919) % 50000, "
                     "'\\x01000000'::bytea, n FROM generate_series(1, " + std::to_string(kEntries) +
                     ") n ON CONFLICT DO NOTHING; UPDATE caperwick.boards SET entry_count = (SELECT count(*) FROM "
                     "caperwick.entries WHERE board = " + b + ") WHERE id = " + b +
                     "; INSERT INTO caperwick.board_buckets SELECT board, score >> 12, count(*) FROM caperwick.entries "
                     "WHERE board = " + b + " GROUP BY 1, 2 ON CONFLICT DO NOTHING") &&
        server.Admin("INSERT INTO caperwick.items(id, owner, title, description, tags, file, preview, created, updated, "
                     "votes_net) SELECT 1000000 + n, n % 977, 'Item ' || n, 'Text', ARRAY[(ARRAY['Solo','Coop','Race',"
                     "'Hunt'])[1 + n % 4]] || CASE WHEN n % 10 = 0 THEN ARRAY['Arena'] ELSE ARRAY[]::text[] END, n, n, "
                     "1700000000 + n, 1700000000 + n, (n * 31) % 200 FROM generate_series(1, " +
                     std::to_string(kEntries) + ") n ON CONFLICT DO NOTHING") &&
        server.Admin("INSERT INTO caperwick.votes(item, user_id, up, time) SELECT 1000000 + n, 7, n % 3 <> 0, "
                     "extract(epoch FROM now())::bigint - n * 26 FROM generate_series(1, " + std::to_string(kEntries) +
                     ", 7) n ON CONFLICT DO NOTHING") &&
        server.Admin("VACUUM ANALYZE caperwick.entries") && server.Admin("VACUUM ANALYZE caperwick.items") &&
        server.Admin("VACUUM ANALYZE caperwick.votes");
    if (!filled) problem = "the benchmark's data could not be written";
    // The user with the median score.
    std::string user;
    if (filled && server.Admin("SELECT user_id FROM caperwick.entries WHERE board = " + b +
                                   " ORDER BY score DESC, seq OFFSET " + std::to_string(kEntries / 2) + " LIMIT 1",
                               &user))
      middleUser = std::stoull(user);
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

// One request on the worker, waited for.
template <typename F>
void Request(PgConnection& connection, F&& f) {
  connection.Submit([&f](PgSession& s) { f(s); });
  connection.WaitIdle();
}

void BoardPage(benchmark::State& state, u32 type) {
  Fixture& d = Data();
  if (!d.problem.empty()) {
    state.SkipWithError(("skipped: " + d.problem).c_str());
    return;
  }
  std::vector<LeaderboardRow> rows;
  i32 total = 0;
  for (auto _ : state) {
    bool ok = false;
    Request(*d.connection, [&](PgSession& s) {
      ok = type == PlatformLeaderboard::kRequestGlobal
               ? PgLeaderboard::ReadPage(s, d.board, type, 1, 10, 0, &rows, &total)
               : PgLeaderboard::ReadPage(s, d.board, type, -5, 5, d.middleUser, &rows, &total);
    });
    if (!ok || rows.size() < 10 || total != i32(kEntries)) {
      state.SkipWithError("the page was not read");
      return;
    }
  }
}

void BM_BoardTopPage(benchmark::State& state) { BoardPage(state, PlatformLeaderboard::kRequestGlobal); }
void BM_BoardPageAroundPlayer(benchmark::State& state) { BoardPage(state, PlatformLeaderboard::kRequestAroundUser); }

void Catalogue(benchmark::State& state, const char* statement, std::vector<PgValue> params, u32 wantRows) {
  Fixture& d = Data();
  if (!d.problem.empty()) {
    state.SkipWithError(("skipped: " + d.problem).c_str());
    return;
  }
  PgRows rows;
  for (auto _ : state) {
    bool ok = false;
    Request(*d.connection, [&](PgSession& s) { ok = s.Call(statement, params, &rows); });
    if (!ok || rows.rows < wantRows) {
      state.SkipWithError("the query was not answered");
      return;
    }
  }
}

void BM_CatalogueMostRecentTagged(benchmark::State& state) {
  Catalogue(state, "SELECT * FROM caperwick.ws_query($1, $2, $3, $4)",
            {PgValue::Int(1), PgValue::TextArray({"Arena"}), PgValue::Int(0), PgValue::Int(50)}, 50);
}
void BM_CatalogueRankedByVote(benchmark::State& state) {
  Catalogue(state, "SELECT * FROM caperwick.ws_query($1, $2, $3, $4)",
            {PgValue::Int(0), PgValue::TextArray({}), PgValue::Int(0), PgValue::Int(50)}, 50);
}
void BM_CatalogueTrending(benchmark::State& state) {
  Catalogue(state, "SELECT * FROM caperwick.ws_query($1, $2, $3, $4)",
            {PgValue::Int(2), PgValue::TextArray({"Solo"}), PgValue::Int(0), PgValue::Int(50)}, 50);
}
void BM_CatalogueDetails(benchmark::State& state) {
  Catalogue(state, "SELECT * FROM caperwick.ws_details($1)", {PgValue::Int(1050000)}, 1);
}

}  // namespace

BENCHMARK(BM_BoardTopPage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardPageAroundPlayer)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueMostRecentTagged)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueRankedByVote)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueTrending)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueDetails)->UseRealTime()->Unit(benchmark::kMillisecond);
