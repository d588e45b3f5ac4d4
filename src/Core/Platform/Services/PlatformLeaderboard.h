// The leaderboard service: ranks kept for this machine; its per-frame work runs from LeaderboardNode.
#pragma once
#include "Core/Types.h"

class PlatformLeaderboard {
 public:
  PlatformLeaderboard();
  ~PlatformLeaderboard();
  // One step of the service's pending work; 0 when nothing failed.
  int Update(f32 dt);
};

// Set by LeaderboardNode for the life of the node.
extern PlatformLeaderboard* g_PlatformLeaderboard;
