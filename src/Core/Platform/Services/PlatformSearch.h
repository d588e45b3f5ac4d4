// The lobby search of the search menu: asks the network endpoint for lobbies whose numeric lobby data
// pass the menu's filters (at most 30), reads each lobby's data into a fixed-size result record, and
// waits for lobby data that has not arrived yet. There is no friends list here, so the friends'
// lobbies that come first in the results are always none.
//
// Lobby data is decimal text from other machines: a lobby whose player count, team count, game type
// or style is out of range is marked unusable (state 0) and never reaches the tables the menus index.
#pragma once
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Types.h"

// One found lobby, 200 bytes in the layout the menus read.
struct LobbySearchResult {
  u32 state = 0;  // 0 unusable, 3 waiting for lobby data, 4 complete
  u64 lobbyId = 0;
  char16_t hostName[33] = {};
  u32 gamePlayMode = 0;
  u32 maxPlayers = 0;
  u32 numTeams = 0;
  u32 coopVersus = 0;
  u32 openSlots = 0;
  char16_t authorName[33] = {};
  char16_t playlistName[16] = {};
};

// A filter as the menu passes it: key 0 "OpenSlots1Team", 1 "GamePlayMode", 2 "CoopVersus"; the
// comparison is the endpoint's (0 equal, 2 at least, 3 not equal, ...).
struct SearchFilter {
  u32 key;
  i32 value;
  u32 comparison;
};

class PlatformSearch : public PeerNetListener, public HeapObject {
 public:
  enum State : u32 { kIdle = 0, kSearching = 1, kListReceived = 2, kComplete = 3, kFailed = 4 };
  enum ResultState : u32 { kResultUnusable = 0, kResultWaiting = 3, kResultComplete = 4 };
  static constexpr u32 kMaxSearched = 30;

  // Listens to the endpoint (the program's own when null).
  explicit PlatformSearch(PlatformPeerNet* net = nullptr);
  ~PlatformSearch() override;
  PlatformSearch(const PlatformSearch&) = delete;
  PlatformSearch& operator=(const PlatformSearch&) = delete;

  void StartSearch(u32 filterCount, const SearchFilter* filters);
  // Completes the search once no result still waits for its data; 0.
  u32 Update();
  u32 GetState() const { return m_State; }
  u32 GetResultCount() const { return u32(m_Friends.size() + m_Searched.size()); }
  // Null unless the search is complete and the index is in range.
  const LobbySearchResult* GetResult(u32 index) const;
  u64 GetResultLobbyId(u32 index) const;
  // Cancels the request and frees the results.
  void Clear();

  // Reads a lobby's data into the record; the record's state: complete, waiting (a value is missing)
  // or unusable (a value is out of range).
  u32 ReadLobbyData(LobbySearchResult* record) const;
  bool PassesFilters(const LobbySearchResult& record) const;

  void OnLobbyMatchList(u32 count, bool ioFailure) override;
  void OnLobbyDataUpdate(u64 lobbyId, bool success) override;

 private:
  PlatformPeerNet* m_Net;
  u32 m_State = kIdle;
  std::vector<LobbySearchResult> m_Friends;
  std::vector<LobbySearchResult> m_Searched;
  std::vector<SearchFilter> m_Filters;
};
