// The platform user-services object: the quit request of the main loop, which controller slot is
// the primary (profile-owning) player and the names the slots go by, the user's 30 achievements
// (kept in the profile folder and stored once per frame in which any changed), the overlay pages and
// invitations, friendship (there is no friends list: nobody is a friend), and a pending request to
// join a lobby (from the command line's lobby option).
#pragma once
#include "Core/Types.h"

class PlatformDashboard {
 public:
  PlatformDashboard();
  ~PlatformDashboard();
  int Update(f32 dt);
  void RequestQuit() { m_QuitRequested = 1; }
  bool IsQuitRequested() const { return m_QuitRequested != 0; }

  // The overlay pages have no in-game overlay here: a page opens outside the game (if at all), so
  // the overlay is never reported active.
  bool IsOverlayActive() const { return m_OverlayActive; }
  // Whether the platform shows pages of its own over the game (achievements, profiles, invitations);
  // it has none here, so the menus show the game's own achievements page instead.
  bool HasOverlayPages() const { return false; }
  void ShowAchievementsOverlay(u32 slot);

  bool IsValidPlayerSlot(u32 slot) const { return slot < 4; }
  bool IsGuestSlot(u32 slot) const { return slot != m_PrimarySlot; }
  u32 GetPrimaryPlayer() const { return m_PrimarySlot; }
  // Stores the slot and tells the save-data manager.
  void SetPrimaryPlayer(u32 slot);

  // The name a controller slot goes by, into out (capacity units, terminated): the persona name on
  // the primary slot, "Prisoner n" (slot + 1) on the other pads, "Bad Guy n" (slot - 3) from slot 4.
  void GetPlayerDisplayName(u32 slot, char16_t* out, u32 capacity) const;
  // The same for a given primary slot (where no dashboard exists the primary slot is 0).
  static void DisplayNameFor(u32 slot, u32 primarySlot, char16_t* out, u32 capacity);
  // Nobody is a friend: the stand-in has no friends list.
  bool IsFriend(u64 userId) const { return false; }
  // There is no overlay: an invitation is the lobby's id, which the log shows with the command line
  // that joins it; a player's profile has no page to open.
  void ShowInviteOverlay(u64 lobbyId);
  void ShowUserProfileOverlay(u32 slot, u64 userId);

  // A request to join a lobby: the lobby to join, marked pending (0 changes nothing).
  void OnGameLobbyJoinRequested(u64 lobbyId);
  // The command line's lobby option: the same request.
  void SetPendingLobby(u64 lobbyId);
  u64 GetPendingLobby() const { return m_PendingLobby; }
  // The pending flag; the primary slot is written to *primarySlot when given.
  bool HasPendingLobbyJoin(u32* primarySlot) const;
  void ClearPendingLobbyJoin(u32 slot);
  // Keeps the first four flags given until the invitation is cleared.
  void SetJoinPlayerFlags(const u8 flags[4]);
  const u8* GetJoinPlayerFlags() const { return m_JoinFlags; }

  // Marks that an achievement or statistic changed, so the next Update stores them.
  void MarkStatsChanged() { m_StatsChanged = true; }

  // The local user's id (the key of the save file derives from it).
  u64 GetUserId() const { return m_UserId; }

  // Achievements 0..29. SetAchievement marks one achieved (the slot is not used); the next Update
  // stores every change of the frame with one StoreStats. GetAchievement is false for an index
  // out of range.
  static constexpr u32 kAchievementCount = 30;
  static const char* GetAchievementName(u32 index);
  void SetAchievement(u32 slot, u32 index);
  bool GetAchievement(u32 index) const;
  // Called by the progress code at fixed moments (ids 1, 2 and 4); does nothing.
  void AwardHook(u32 slot, u32 id);
  // Writes the achievements set since the last store to the profile folder; false on failure.
  [[nodiscard]] bool StoreStats();
  // How many stores ran (for tests of the one-store-per-frame rule).
  u32 GetStoreCount() const { return m_StoreCount; }

 private:
  bool m_OverlayActive = false;
  u8 m_QuitRequested = 0;
  bool m_StatsChanged = false;
  u64 m_UserId = 0;
  u32 m_StoreCount = 0;
  bool m_Achieved[kAchievementCount] = {};
  bool m_AchievedStored[kAchievementCount] = {};
  u32 m_PrimarySlot = 0;
  u64 m_PendingLobby = 0;
  bool m_JoinPending = false;
  bool m_JoinFlagsSet = false;
  u8 m_JoinFlags[4] = {};
};

extern PlatformDashboard* g_PlatformDashboard;
