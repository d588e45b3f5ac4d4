// The scoring calls of the arena modes' objects that the game node does not keep itself: the spike
// traps' captures and the announcer's line on a score.
#pragma once
#include "Core/Types.h"

class GameNode;

namespace modescore {

// Every claimed spike trap turns neutral again; on the host its holder's record and its team each
// gain a point, unless the trap holds no holder id.
void ScoreSpikeCaptures(GameNode* game);
// One of the announcer's 22 score lines, at random.
void PlayArenaScoreQuip(GameNode* game);

}  // namespace modescore
