// The leaderboards screen, opened over a parent menu. Its board list leads to pages of ten entries
// out of up to 100 downloaded at a time, with the Overall, My Score and Friends filters and, on the
// game-mode boards, lifetime and monthly scores. Its profile view (form 1) shows the player's own
// profile card beside a friend's from the global ranking and opens the statistics screen.
#pragma once
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class SessionNode;
class MenuPlaylistPiece;
class MenuButtonsPiece;
class MenuSearchingPiece;
class ScorecardPiece;

// One profile card of the profile view.
struct LeaderboardProfile {
  u32 rank = 0;
  u32 head = 0;  // family in bits 8-15, index in bits 0-7
  u32 score = 0;
  u32 count1 = 0;
  u32 levelsCompleted = 0;
  u32 levelCounts[4] = {};
  u64 indicatorMask = 0;
  u64 headMask[5] = {};
  char16_t name[33] = {};  // as written (UTF-16), at most 32 units, never half a pair
};

class LeaderboardMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateList = 0,
    kStateWaiting = 1,
    kStatePage = 2,
    kStateFailed = 3,
    kStateSignIn = 4,
    kStateStats = 5,
    kStateLegend = 7,
  };
  enum LeaderboardFilter : u32 { kFilterOverall = 0, kFilterMyScore = 1, kFilterFriends = 2 };
  static constexpr u32 kBoardCount = 9;
  static constexpr u32 kProfileBoard = 9;
  static constexpr u32 kPageRows = 10;
  static constexpr u32 kDownloadSize = 100;
  // Actions of this screen beside the menu actions.
  static constexpr u32 kActionPageDown = 58;
  static constexpr u32 kActionPageUp = 59;
  static constexpr u32 kActionDuration = 60;
  static constexpr u32 kActionShowProfile = 65;

  // form 1 opens the profile view instead of the board list.
  LeaderboardMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parent, SessionNode* session, u32 controller,
                      u32 form);
  ~LeaderboardMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // The board of a list position, and the platform's name of a board (lifetime or monthly).
  static u32 ListBoard(u32 position);
  static const char* BoardName(u32 board, u32 monthly);

  // The profile view's paging of the right card through the download, passing over the player's own
  // entry: whether it pages at all, and the entry one step (+1 right, -1 left) from the selection.
  static bool CanStepOther(u32 entryCount, i32 ownIndex);
  static i32 NextOther(i32 selection, i32 direction, u32 entryCount, i32 ownIndex);

  u32 GetBoard() const { return m_Board; }
  u32 GetMonthly() const { return m_Monthly; }
  u32 GetFilter() const { return m_Filter; }
  i32 GetRangeStart() const { return m_RangeStart; }
  u32 GetFirstShown() const { return m_FirstShown; }
  bool IsFindMe() const { return m_FindMe; }
  i32 GetOwnIndex() const { return m_OwnIndex; }
  const LeaderboardProfile* GetOwnProfile() const { return m_OwnValid ? &m_OwnProfile : nullptr; }
  const LeaderboardProfile* GetOtherProfile() const { return m_OtherValid ? &m_OtherProfile : nullptr; }
  f32 GetHeadScroll() const { return m_HeadScroll; }
  // The rows of the current page.
  u32 PageRowCount() const;

 private:
  bool IsProfileView() const { return m_Board == kProfileBoard; }
  bool IsControllerValid() const;
  void ReturnToParent();
  void ShowSignIn();
  void StartRequest(u32 requestType);
  void RequestOverall();
  void RequestPage();
  void RequestMyScore();
  void RequestFriends();
  void Refresh();
  void BackToList();
  void OpenProfileOf(u32 entry);

  void UpdateWaiting(f32 dt);
  void UpdateList();
  void UpdatePage();
  void UpdateProfile();
  void UpdateFailed();
  void UpdateLegend();
  void PageUp();
  void PageDown();
  void PrepareProfiles();
  void FillProfileFromEntry(LeaderboardProfile* profile, u32 entry);
  void StepOther(i32 direction);

  void DrawList();
  void DrawWaiting();
  void DrawPage();
  void DrawPageRow(u32 row);
  void DrawLegend();
  void DrawSignIn();
  void DrawProfiles();
  void DrawCard(u32 card, const LeaderboardProfile& profile);

  BaseMenuNode* m_Parent;
  SessionNode* m_Session;
  bool m_CloseRequested = false;
  u32 m_Board = 0;
  u32 m_Monthly = 0;
  i32 m_RangeStart = 1;
  u32 m_FirstShown = 0;
  u32 m_Controller;
  u32 m_Filter = kFilterOverall;
  bool m_FindMe = false;
  LeaderboardProfile m_OwnProfile;
  LeaderboardProfile m_OtherProfile;
  bool m_OwnValid = false;
  bool m_OtherValid = false;
  i32 m_OwnIndex = -1;
  u32 m_EntryCount = 0;
  f32 m_HeadScroll = 0;
  ScorecardPiece* m_ScorecardPiece = nullptr;
  MenuPlaylistPiece* m_ListPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
};
