#include "Core/Platform/Services/PlatformDashboard.h"

PlatformDashboard* g_PlatformDashboard = nullptr;

PlatformDashboard::PlatformDashboard() { g_PlatformDashboard = this; }

PlatformDashboard::~PlatformDashboard() {
  if (g_PlatformDashboard == this) g_PlatformDashboard = nullptr;
}

int PlatformDashboard::Update(f32) {
  // Statistics are stored by the statistics service as they change; here only the mark is cleared.
  m_StatsChanged = false;
  return 0;
}

void PlatformDashboard::SetPendingLobby(u64 lobbyId) {
  if (lobbyId == 0) return;
  m_PendingLobby = lobbyId;
  m_JoinPending = true;
}
