#include "Core/Platform/Services/PlatformLeaderboard.h"

PlatformLeaderboard* g_PlatformLeaderboard = nullptr;

PlatformLeaderboard::PlatformLeaderboard() = default;
PlatformLeaderboard::~PlatformLeaderboard() = default;

// No board requests exist yet, so a step has nothing to do.
int PlatformLeaderboard::Update(f32) { return 0; }
