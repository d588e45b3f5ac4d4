// The playlist manager: one player picks one of their own playlists, sees its levels, moves them,
// deletes a level or the whole playlist, saves the changes, and publishes the playlist to the
// Workshop (categories from the levels' game modes, a solo-or-co-op question for story playlists, a
// description, the preview picture, the share). Every storage and Workshop step is polled once per
// frame. The state machine is in PlaylistMenuNode.cpp, the upload in PlaylistMenuUpload.cpp, the
// preview picture in PlaylistPreviewImage.cpp and the screens in PlaylistMenuScreens.cpp.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class DoorPiece;
class MenuButtonsPiece;
class MenuConfirmPiece;
class MenuErrorPiece;
class MenuPlaylistPiece;
class MenuSearchingPiece;
class MenuUGCPiece;
class PlatformContent;
class KeyboardHelper;
struct GameSetup;

class PlaylistMenuNode : public BaseMenuNode {
 public:
  enum : u32 {
    kListing = 0,
    kLoading = 1,
    kCountingLevels = 2,
    kList = 3,
    kMoving = 4,
    kEdit = 5,
    kAskDeletePlaylist = 6,
    kDeletingPlaylist = 7,
    kPlaylistDeleted = 8,
    kPlaylistNotDeleted = 9,
    kAskDeleteLevel = 10,
    kDeletingLevel = 11,
    kLevelDeleted = 12,
    kLevelNotDeleted = 13,
    kAskSoloOrCoop = 15,
    kAskUpload = 16,
    kAskSave = 17,
    kSaving = 18,
    kSaved = 19,
    kNotSaved = 20,
    kFetchingDescription = 21,
    kEnteringDescription = 22,
    kPreviewStored = 23,
    kUploading = 24,
    kUploaded = 25,
    kUploadedIdNotKept = 26,  // published, but the id could not be kept in the stored playlist
    kNoticeDamaged = 27,
    kNoticeNoPlaylists = 28,
    kNoticeNoLevels = 29,
    kNoticeLevelDamaged = 30,
    kUploadFailed = 31,
    kNeedThreeLevels = 33,
    kClosing = 34,
    kHelpList = 35,
    kHelpEdit = 36,
    kHelpMove = 37,
  };
  // The save question's answers.
  enum : i32 { kAnswerSave = 0, kAnswerDiscard = 1, kAnswerCancel = 2 };
  // What follows the save question once it is answered.
  enum class AfterSave : u8 { Leave, Upload, NextPlaylist, PreviousPlaylist };

  // Actions of the manager's own buttons (X delete, Y upload, the triggers page the list).
  static constexpr u32 kActionPageDown = 58;
  static constexpr u32 kActionPageUp = 59;
  static constexpr u32 kActionDelete = 69;
  static constexpr u32 kActionUpload = 71;
  static constexpr u32 kSwitchDelay = 30;   // frames of input delay after a switch of playlist
  static constexpr u32 kMoveRepeat = 30;    // frames a held up or down waits before the carried level moves again
  static constexpr u32 kDescriptionLength = 8000;
  static constexpr u32 kListRows = 10;

  // Takes the set-up (owned when there is no parent; with a parent it stays the parent's).
  PlaylistMenuNode(PlatformRenderer* renderContext, GameSetup* setup, BaseMenuNode* parent, u32 controller);
  ~PlaylistMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  PlatformContent* GetContent() const { return m_Content; }
  u32 GetLevelCount() const { return m_LevelCount; }
  u32 GetListTop() const { return m_ListTop; }
  bool IsModified() const { return m_Modified != 0; }
  u32 GetCategoryCount() const { return m_CategoryCount; }
  const u32* GetCategories() const { return m_Categories; }
  const char16_t* GetDescription() const { return m_Description; }
  KeyboardHelper* GetDescriptionEntry() const { return m_Entry; }
  // The item page the last successful upload asked the desktop to show ("" when none).
  const char* GetItemPageAddress() const { return m_ItemPage; }

  // The preview picture's parts, kept for tests: the last capture's canvas size and, per level
  // slot, the quad scales drawn (0 for an empty slot).
  struct PreviewLayout {
    u32 width = 0, height = 0;
    u32 levels = 0;
    f32 scaleX[15] = {}, scaleY[15] = {};
    u32 jpegSize = 0;
  };
  const PreviewLayout& GetPreviewLayout() const { return m_PreviewLayout; }

  // The mouse areas of the screens.
  static const FloatRect kListRowAreas[kListRows];
  static const FloatRect kHelpButtonArea, kActionButtonArea, kPreviousArrowArea, kNextArrowArea, kNameRowArea;
  static const FloatRect kSoloBoxArea, kCoopBoxArea, kSaveBoxArea, kDiscardBoxArea, kCancelBoxArea;
  static const FloatRect kDeleteCancelArea, kDeleteYesArea, kUploadLeftArea, kUploadRightArea;
  // The box of level k (1..15).
  static FloatRect LevelArea(u32 level);

 private:
  // Frame steps.
  void UpdateListing();
  void UpdateLoading();
  void UpdateCountingLevels();
  void UpdateListScreen();
  void UpdateEdit();
  void UpdateMove();
  void UpdateDeleteQuestion();
  void UpdateResultMessage();
  void UpdateLevelDeleteMessage();
  void UpdatePlaylistMessage();
  void UpdateSaveQuestion();
  void UpdateSaveMessage();
  void UpdateHelp();
  void UpdateClosing();

  void EnterEditState();
  void UpdateListScroll();
  void OpenSaveQuestion(AfterSave after);
  void OpenDeleteQuestion(u32 state, u32 returnState);
  void SwitchPlaylist(bool forward);
  void AfterSaveQuestion();
  void Leave(bool toMainMenu);
  bool IsHeld(u32 action) const;
  bool IsPressed(u32 action) const;

  // The upload (PlaylistMenuUpload.cpp).
  void BeginUpload();
  void UpdateSoloOrCoop();
  void UpdateUploadQuestion();
  void FetchDescription();
  void UpdateFetchingDescription();
  void BeginDescriptionEntry();
  void UpdateDescriptionEntry(f32 dt);
  void StartShare();
  void UpdateUploading();
  void UpdateUploadMessage();
  void OpenItemPage(u64 publishedId);
  // The preview picture (PlaylistPreviewImage.cpp).
  void CapturePreviewImage();

  // The screens (PlaylistMenuScreens.cpp).
  void DrawHeader(u32 id) const;
  void DrawPlaylistList() const;
  void DrawEditScreen() const;
  void DrawQuestion() const;
  void DrawMessage() const;
  void DrawHelp() const;

  PlatformContent* m_Content = nullptr;
  GameSetup* m_Setup = nullptr;
  BaseMenuNode* m_Parent = nullptr;
  u32 m_Controller = 0;
  u32 m_LevelCount = 0;
  u8 m_LastSwitchForward = 0;
  DoorPiece* m_DoorPiece = nullptr;
  u8 m_QuitRequested = 0;
  u32 m_DeleteReturnState = kEdit;  // where a cancelled delete question goes back to
  u32 m_LevelToDelete = 0;
  u32 m_ListTop = 0;
  u8 m_Modified = 0;
  AfterSave m_AfterSave = AfterSave::Leave;
  bool m_UploadAfterLoad = false;  // the stored playlist is being reloaded for an upload
  u32 m_HoldFrames[4] = {};        // down, up, right, left
  u64 m_PublishedFileId = 0;
  char m_WorkshopFileName[16] = {};
  char m_Title[64] = {};  // UTF-8
  char m_PreviewFileName[30] = {};
  char16_t m_Description[kDescriptionLength] = {};
  u32 m_CategoryCount = 0;
  u32 m_Categories[4] = {};
  KeyboardHelper* m_Entry = nullptr;
  char m_ItemPage[200] = {};
  PreviewLayout m_PreviewLayout;

  MenuPlaylistPiece* m_PlaylistPiece = nullptr;
  MenuConfirmPiece* m_ConfirmPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
  MenuUGCPiece* m_UGCPiece = nullptr;
};
