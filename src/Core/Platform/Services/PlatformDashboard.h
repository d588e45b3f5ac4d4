// The platform user-services object: the quit request of the main loop and the lobby to join.
#pragma once
#include "Core/Types.h"

class PlatformDashboard {
 public:
  PlatformDashboard();
  ~PlatformDashboard();
  int Update(f32 dt);
  void RequestQuit() { m_QuitRequested = 1; }
  bool IsQuitRequested() const { return m_QuitRequested != 0; }
  // A non-zero id becomes the lobby to join, marked pending; 0 changes nothing.
  void SetPendingLobby(u64 lobbyId);
  u64 GetPendingLobby() const { return m_PendingLobby; }
  bool IsJoinPending() const { return m_JoinPending; }
  // Marks that an achievement or statistic changed, so the next Update stores them.
  void MarkStatsChanged() { m_StatsChanged = true; }

 private:
  u8 m_QuitRequested = 0;
  u64 m_PendingLobby = 0;
  bool m_JoinPending = false;
  bool m_StatsChanged = false;
};

extern PlatformDashboard* g_PlatformDashboard;
