// The lobby search of a joining player: a search with filters from the set-up record, then either a
// list of the lobbies found to pick from (player matches) or, for a quick match, joining the found
// lobbies one after another until one takes the players. Joining creates the online session and the
// online lobby menu.
#pragma once
#include <vector>

#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

struct GameSetup;
struct LobbySearchResult;
struct SearchFilter;
class LiveSessionNode;
class MenuButtonsPiece;
class MenuErrorPiece;
class MenuSearchingPiece;
class MenuUGCPiece;
class PlatformSearch;

class SearchMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateSearching = 0,
    kStateList = 1,
    kStateNoGames = 2,
    kStateSearchFailed = 3,
    kStateJoining = 4,
    kStateJoinFailed = 5,
    kStateNoSuitableGame = 6,
    kStateHelp = 8,
  };
  static constexpr u32 kRows = 7;
  static constexpr u32 kActionHostProfile = 65;
  static constexpr u32 kActionCreatorProfile = 66;
  static const FloatRect kRowAreas[kRows];
  static const FloatRect kHelpButtonArea;

  // Takes ownership of the set-up record and starts the search.
  SearchMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~SearchMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // The filters of a set-up record's search (at most 3); their count.
  static u32 FiltersFor(const GameSetup& setup, u32 localPlayers, SearchFilter out[3]);

  PlatformSearch* GetSearch() const { return m_Search; }
  u32 GetResultCount() const { return m_ResultCount; }
  i32 GetListTop() const { return m_ListTop; }
  i32 GetListBottom() const { return m_ListBottom; }
  bool IsTried(u32 index) const { return index < m_Tried.size() && m_Tried[index]; }
  GameSetup* GetSetup() const { return m_Setup; }

 private:
  void StartSearch();
  void UpdateSearching();
  // True when the join went through and this menu is deleted.
  bool UpdateJoining();
  void UpdateJoinFailed();
  void UpdateList();
  // Back to the player set-up with the record (the search is cancelled). The caller returns at once.
  void BackToPlayerMenu();
  void MoveDown();
  void MoveUp();
  // The result's settings into the set-up record.
  void CopyResult(const LobbySearchResult& result, GameSetup* into) const;
  // Joins the chosen result: the session node and the lobby menu take the record; this menu goes.
  void JoinChosen();
  // The next untried result that can take the players, or the notices when none can.
  void TryNextResult();
  void DrawList();

  GameSetup* m_Setup;
  u32 m_ResultCount = 0;
  u32 m_QuickMatch = 0;
  u32 m_LocalPlayers = 0;
  PlatformSearch* m_Search = nullptr;
  i32 m_ListTop = 0;
  i32 m_ListBottom = 0;
  LiveSessionNode* m_Session = nullptr;
  u8 m_CancelRequested = 0;
  // Per result: tried, or found unusable, by the automatic join (as many as there are results).
  std::vector<u8> m_Tried;
  MenuUGCPiece* m_UGCPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
  bool m_InputBound = false;
};
