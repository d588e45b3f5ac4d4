#include "Core/Platform/Services/PlatformDashboard.h"

#include "Core/Log.h"
#include "Online/SaveDataManager.h"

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

void PlatformDashboard::ShowAchievementsOverlay(u32 slot) {
  // There is no overlay to open; the achievements are shown by the game's own screens.
  LogDebug("Achievements overlay asked for by slot %u\n", slot);
}

void PlatformDashboard::SetPrimaryPlayer(u32 slot) {
  m_PrimarySlot = slot;
  if (g_SaveDataManager) g_SaveDataManager->SetPrimaryPlayer(slot);
}

void PlatformDashboard::SetPendingLobby(u64 lobbyId) {
  if (lobbyId == 0) return;
  m_PendingLobby = lobbyId;
  m_JoinPending = true;
}

bool PlatformDashboard::HasPendingLobbyJoin(u32* primarySlot) const {
  if (primarySlot) *primarySlot = m_PrimarySlot;
  return m_JoinPending;
}

void PlatformDashboard::ClearPendingLobbyJoin(u32) {
  m_JoinPending = false;
  m_JoinFlagsSet = false;
  for (u8& f : m_JoinFlags) f = 0;
}

void PlatformDashboard::SetJoinPlayerFlags(const u8 flags[4]) {
  if (m_JoinFlagsSet) return;
  for (int i = 0; i < 4; ++i) m_JoinFlags[i] = flags[i];
  m_JoinFlagsSet = true;
}

const char* PlatformDashboard::GetAchievementName(u32) { return ""; }
void PlatformDashboard::SetAchievement(u32, u32) { m_StatsChanged = true; }
bool PlatformDashboard::GetAchievement(u32) const { return false; }
void PlatformDashboard::AwardHook(u32, u32) {}
bool PlatformDashboard::StoreStats() { return true; }
