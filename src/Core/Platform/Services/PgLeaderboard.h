// The leaderboards kept in the shared services' database: the boards, the ranks and the page
// around a player, shared by every machine on the server. Each score is kept by its board's rule
// (the latest, or the best on a board marked so) in one statement, so two machines writing at
// once both keep theirs. The calls run on the connection's worker (PlatformLeaderboard queues
// them there and takes their answers on a later frame).
#pragma once
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Types.h"

class PgSession;

namespace PgLeaderboard {

// The board's id, made when it is new; 0 for an unusable name or when the server cannot be reached.
u64 FindOrCreateBoard(PgSession& session, const std::string& name);
// Keeps the user's score by the board's rule; false when the board does not exist or the call failed.
bool SetEntry(PgSession& session, u64 board, u64 userId, const std::string& personaName, i32 score,
              const u32* details, u32 detailCount);
// The rows of a download as PlatformLeaderboard asks them (the request type with its range, first
// .. last inclusive; around the user, the window keeps its size near either end of the board), and
// the board's entry count; false when the call failed.
bool ReadPage(PgSession& session, u64 board, u32 requestType, i32 first, i32 last, u64 userId,
              std::vector<LeaderboardRow>* rows, i32* total);

}  // namespace PgLeaderboard
