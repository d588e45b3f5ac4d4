// The community playhouse: the owner finds a playlist that other players published to the Workshop
// (the category feeds, the player's subscriptions, the recently played) or one of their own (the
// user playlists menu), confirms it, and the set-up record carries the item on to the player
// set-up. Opened with the published id 1 it asks for the "Random" category and picks one (the grab
// bag). Every Workshop request runs in the Workshop manager; the browser polls it and reads its entries.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class DoorPiece;
class MenuButtonsPiece;
class MenuConfirmPiece;
class MenuErrorPiece;
class MenuSearchingPiece;
class MenuUGCPiece;
struct GameSetup;

class UGCMenuNode : public BaseMenuNode {
 public:
  enum : u32 {
    kRequestingFeed = 0,
    kRequestingPlayed = 1,
    kRequestingSubscribed = 2,
    kTopMenu = 3,
    kFeedList = 5,
    kSubscribedList = 6,
    kPlayedList = 7,
    kDroppingToTop = 8,
    kLeavingBack = 9,
    kLeavingOn = 10,
    kRequestingGrabBag = 11,
    kGrabBagChosen = 12,
    kConfirm = 13,
    kLegend = 14,
    kNoticeFeedEmpty = 19,
    kNoticeService = 21,
    kNoticeNoSubscriptions = 22,
    kNoticeNoPlayed = 23,
  };
  enum : u32 { kOptionFeeds = 0, kOptionSubscriptions = 1, kOptionPlayed = 2, kOptionOwn = 3 };
  static constexpr i32 kGrabBagFeed = 24;
  static constexpr u32 kRows = 7;
  static constexpr u32 kRequestCount = 10;
  static constexpr u32 kActionProfile = 65;
  static constexpr u32 kActionRemove = 69;

  // Takes ownership of setup.
  UGCMenuNode(PlatformRenderer* renderContext, GameSetup* setup);
  ~UGCMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  GameSetup* GetSetup() const { return m_Setup; }
  i32 GetFeedCode() const { return m_FeedCode; }
  i32 GetFeedIndex() const { return m_FeedIndex; }
  i32 GetTopRow() const { return m_TopRow; }
  i32 GetBottomRow() const { return m_BottomRow; }

  // The feed codes the left and right keys step through for the set-up, and their number.
  static const i32* FeedTable(const GameSetup& setup, u32* count);
  // A feed code's category code (0 none) and enumeration type.
  static u32 FeedCategory(i32 code);
  static u32 FeedEnumeration(i32 code);

  static const FloatRect kOptionAreas[4];
  static const FloatRect kRowAreas[kRows];
  static const FloatRect kNoArea, kYesArea, kPreviousFeedArea, kNextFeedArea;

 private:
  void UpdateWaiting();
  void UpdateTopMenu();
  void UpdateListScreen();
  void UpdateConfirm(f32 dt);
  void UpdateNotice();
  void RequestFeed();
  void NextFeed();
  void PreviousFeed();
  void FilterEntries();
  void ResetList();
  void MoveDown();
  void MoveUp();
  void ShowHighlight();
  void WriteEntry(u32 index);
  void LeaveBack();
  bool IsHeld(u32 action) const;
  bool IsPressed(u32 action) const;
  void ShowAuthorProfile(u32 index) const;
  void DrawEntries() const;

  GameSetup* m_Setup = nullptr;
  i32 m_LegendReturnState = kFeedList;
  i32 m_ConfirmItem = 0;
  i32 m_ConfirmReturnState = kFeedList;
  DoorPiece* m_LevelIconPiece = nullptr;
  u32 m_DownHeldFrames = 0;
  u32 m_UpHeldFrames = 0;
  i32 m_LastFeedStep = 0;  // 0 next, 1 previous
  i32 m_FeedCode = 0;
  i32 m_FeedIndex = 0;
  i32 m_TopRow = 0;
  i32 m_BottomRow = -1;

  MenuConfirmPiece* m_ConfirmPiece = nullptr;
  MenuUGCPiece* m_UGCPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
};
