/*
 * Stores and reads leaderboard entries through the database functions of the caperwick schema.
 * Each operation uses the PgSession it is given, so it belongs inside a job on the connection's
 * worker. FindOrCreateBoard turns a name into the id that SetEntry and ReadPage take. ReadPage
 * works out which ranks to show and fetches them through ReadRange or ReadAround, which share
 * ReadRows. Details go out as binary bytes but come back as hex text, so reading them takes
 * FromHex and then UnpackDetails.
 */
#include "Core/Platform/Services/PgLeaderboard.h"

#include <algorithm>
#include <cstring>

#include "Core/Platform/Services/PgConnection.h"

namespace {

// Detail words travel as little-endian 32-bit words.
std::string PackDetails(const u32* details, u32 count) {
  // The lowest byte goes first whatever the machine's own order: 0x01020304 is stored as 04 03 02
  // 01.
  std::string bytes(count * 4u, '\0');
  for (u32 i = 0; i < count; ++i)
    for (u32 b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<char>(static_cast<u8>(details[i] >> (8 * b)));
  return bytes;
}

// A stored value that is not whole words, or more words than a row keeps, reads as no details.
u32 UnpackDetails(const std::string& bytes, u32* out) {
  // The upper bound also protects out, which must have room for kMaxDetails words.
  if (bytes.empty() || bytes.size() % 4 != 0 || bytes.size() > LeaderboardStore::kMaxDetails * 4) return 0;
  const auto* p = reinterpret_cast<const u8*>(bytes.data());
  const u32 count = static_cast<u32>(bytes.size() / 4);
  for (u32 i = 0; i < count; ++i)
    out[i] = u32(p[i * 4]) | u32(p[i * 4 + 1]) << 8 | u32(p[i * 4 + 2]) << 16 | u32(p[i * 4 + 3]) << 24;
  return count;
}

// The bytea text form the server sends: "\x" and two hex digits a byte; anything else reads as none.
std::string FromHex(const std::string& text) {
  if (text.size() < 2 || text[0] != '\\' || text[1] != 'x' || text.size() % 2 != 0) return {};
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve((text.size() - 2) / 2);
  for (size_t i = 2; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    // One bad digit discards the whole value, so ReadRows keeps the row but gives it no details.
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return out;
}

// The rows of an answer of lb_range or lb_around, ranked from `first` on.
bool ReadRows(const PgRows& answer, i32 first, std::vector<LeaderboardRow>* rows) {
  if (answer.columns != 4) return false;
  // Ranks are counted here, not read: with first 11 the rows get 11, 12 and so on, so the answer
  // must come in rank order without gaps.
  i32 rank = first;
  for (u32 r = 0; r < answer.rows && rows->size() < PlatformLeaderboard::kMaxEntries; ++r) {
    LeaderboardRow row;
    row.userId = answer.Id(r, 0);
    row.personaName = answer.Text(r, 1).substr(0, LeaderboardStore::kMaxNameLength);
    row.score = static_cast<i32>(answer.Int(r, 2));
    row.detailCount = UnpackDetails(FromHex(answer.Text(r, 3)), row.details);
    row.globalRank = rank++;
    rows->push_back(std::move(row));
  }
  return true;
}

bool ReadRange(PgSession& session, u64 board, i32 first, i32 last, std::vector<LeaderboardRow>* rows) {
  rows->clear();
  first = std::max(first, 1);
  // An empty range is a success with no rows and costs no call; false is left for a failed call or
  // an answer of the wrong shape.
  if (last < first) return true;
  PgRows answer;
  return session.Call("SELECT * FROM caperwick.lb_range($1, $2, $3)",
                      {PgValue::Id(board), PgValue::Int(first), PgValue::Int(last)}, &answer) &&
         ReadRows(answer, first, rows);
}

// Ranks top .. bottom read from the user's own place (rank), without counting from the top.
bool ReadAround(PgSession& session, u64 board, u64 userId, i32 rank, i32 top, i32 bottom,
                std::vector<LeaderboardRow>* rows) {
  rows->clear();
  if (bottom < top) return true;
  PgRows answer;
  return session.Call("SELECT * FROM caperwick.lb_around($1, $2, $3, $4, $5)",
                      {PgValue::Id(board), PgValue::Id(userId), PgValue::Int(rank), PgValue::Int(top),
                       PgValue::Int(bottom)},
                      &answer) &&
         ReadRows(answer, top, rows);
}

}  // namespace

namespace PgLeaderboard {

u64 FindOrCreateBoard(PgSession& session, const std::string& name) {
  // 0 stands for no board, and SetEntry refuses it.
  if (name.empty() || name.size() > LeaderboardStore::kMaxNameLength) return 0;
  PgRows answer;
  if (!session.Call("SELECT caperwick.lb_board($1)", {PgValue::Text(name)}, &answer) || answer.rows != 1) return 0;
  return answer.Id(0, 0);
}

bool SetEntry(PgSession& session, u64 board, u64 userId, const std::string& personaName, i32 score,
              const u32* details, u32 detailCount) {
  if (board == 0) return false;
  detailCount = std::min(detailCount, LeaderboardStore::kMaxDetails);
  // Null details are stored as none, whatever detailCount says.
  const std::string packed = PackDetails(details, details ? detailCount : 0);
  PgRows answer;
  return session.Call("SELECT caperwick.lb_set($1, $2, $3, $4, $5)",
                      {PgValue::Id(board), PgValue::Id(userId),
                       PgValue::Text(personaName.substr(0, LeaderboardStore::kMaxNameLength)), PgValue::Int(score),
                       PgValue::Bytes(packed.data(), packed.size())},
                      &answer) &&
         answer.rows == 1 && answer.Bool(0, 0);
}

// For a global request first and last are ranks; around the user they are offsets from the user's
// own rank, and for other types they are not used. rows and total are reset first, so a failure
// does not show an old page.
bool ReadPage(PgSession& session, u64 board, u32 requestType, i32 first, i32 last, u64 userId,
              std::vector<LeaderboardRow>* rows, i32* total) {
  rows->clear();
  *total = 0;
  if (requestType == PlatformLeaderboard::kRequestGlobal) {
    PgRows count;
    if (!session.Call("SELECT caperwick.lb_count($1)", {PgValue::Id(board)}, &count) || count.rows != 1) return false;
    *total = static_cast<i32>(count.Int(0, 0));
    return ReadRange(session, board, std::max(first, 1), last, rows);
  }
  PgRows place;
  if (!session.Call("SELECT * FROM caperwick.lb_rank($1, $2)", {PgValue::Id(board), PgValue::Id(userId)}, &place) ||
      place.rows != 1 || place.columns != 2)
    return false;
  const i32 rank = static_cast<i32>(place.Int(0, 0));
  *total = static_cast<i32>(place.Int(0, 1));
  // A user without a rank gets a successful, empty page, with the board's total already filled in.
  if (rank <= 0) return true;
  if (requestType != PlatformLeaderboard::kRequestAroundUser) {
    // There is no friends list: the friends' board holds the player's own entry alone.
    return ReadAround(session, board, userId, rank, rank, rank, rows);
  }
  const i32 size = last - first + 1;
  // Near either end the window shifts instead of shrinking. With offsets -4 to 5 (size 10) and 50
  // entries, rank 2 gives 1 to 10. Rank 49 starts at 45, bottom is cut to 50, and top moves back
  // to 41. A board of 3 entries gives 1 to 3.
  i32 top = std::max(rank + first, 1);
  const i32 bottom = std::min(top + size - 1, *total);
  top = std::max(1, bottom - size + 1);
  return ReadAround(session, board, userId, rank, top, bottom, rows);
}

}  // namespace PgLeaderboard
