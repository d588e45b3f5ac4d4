// The scoring calls of the arena modes' objects that the game node does not keep itself: a ball goal
// shared among the scoring team's players, the spike traps' captures and the announcer's line on a
// score. They act on the host only, as all scoring does.
#pragma once
#include "Core/Types.h"

class GameNode;

namespace modescore {

// Raises the team's score by 10 for a passed goal and 7 otherwise, shared equally among that team's
// player records (the remainder to the first of them).
void ScoreBallGoal(GameNode* game, u32 team, bool passed);
// Every claimed spike trap turns neutral again; on the host its holder's record and its team each
// gain a point.
void ScoreSpikeCaptures(GameNode* game);
// One of the announcer's 22 score lines, at random.
void PlayArenaScoreQuip(GameNode* game);

}  // namespace modescore
