// The pause menu of a level-editor game. It is there for the whole of editing, hidden most of the
// time: idle it watches start and back of the four controllers (start of a player opens it and
// pauses the game, start of a controller not in the game adds an editor player, back opens the
// editor's tips). Open, it offers resume, test play, load, a new level of a chosen size, the playlist
// manager, save, leaving and help; whatever would lose unsaved changes asks first. The main menu and
// its questions are in EditorPauseMenuNode.cpp, the playlist lists and choosers of loading and saving
// in EditorPauseLists.cpp, naming and writing the level in EditorPauseSave.cpp, the screens in
// EditorPauseScreens.cpp.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"
#include "Nodes/MenuNodes/HowToPlayMenuNode.h"

class DoorPiece;
class GameNode;
class KeyboardHelper;
class LocalSessionNode;
class MapNode;
class MenuButtonsPiece;
class MenuConfirmPiece;
class MenuEditorPausePiece;
class MenuErrorPiece;
class MenuPlaylistPiece;
class PlatformContent;
struct GameSetup;

// Incremented by every editor pause menu; the idle tip shows only while it is below 4, and opening
// the tips from the editor sets it to 4. It lasts for the run of the program.
extern u32 g_EditorTipCount;

class EditorPauseMenuNode : public BaseMenuNode, public ResettableMenu {
 public:
  enum State : u32 {
    kIdle = 0,
    kMain = 1,
    kListing = 2,
    kLoadingPlaylist = 3,
    kWalkingLevels = 4,
    kPlaylistNameEntry = 5,
    kCreate = 7,
    kCreateRecord = 8,
    kWriteNewPlaylist = 9,
    kLevelNameEntry = 10,
    kStoreLevel = 11,
    kCopyLevel = 13,
    kWritePlaylist = 14,
    kAskLeave = 15,
    kAskOverwriteSlot = 16,
    kAskOverwriteName = 17,
    kAskReset = 18,
    kAskLoad = 19,
    kPlaylistList = 20,
    kSaveChooser = 21,
    kLoadChooser = 22,
    kSaved = 23,
    kRefused = 24,
    kNoPlaylists = 25,
    kEmptyPlaylist = 26,
    kDamagedPlaylist = 27,
    kNewPlaylistFailed = 28,
    kLevelWriteFailed = 29,
    kEmptyPlaylistName = 31,
    kPlaylistExists = 32,
    kEmptyLevelName = 33,
    kBlankPlaylistName = 34,
    kBlankLevelName = 35,
    kHelpOptionsOpen = 41,
    kLevelSizeOpen = 43,
    kPlaylistManagerOpen = 44,
    kTipsOpen = 45,
    kHelpPlaylistList = 46,
    kHelpLoadBar = 47,
    kHelpLoadLevel = 48,
    kHelpSaveBar = 49,
    kHelpSaveSlot = 50,
  };
  // What the lists are for.
  enum Purpose : u32 { kPurposeNone = 0, kPurposeLoad = 1, kPurposeSave = 2 };
  // Main menu entries (there are no entries 7 and 8).
  enum Entry : i32 {
    kResume = 0,
    kTestLevel = 1,
    kLoadLevel = 2,
    kResetLevel = 3,
    kPlaylistManager = 4,
    kSaveLevel = 5,
    kExitEditor = 6,
    kHelpOptions = 9,
  };
  // The unsaved-changes questions' choices.
  enum : i32 { kChoiceSave = 0, kChoiceDiscard = 1, kChoiceCancel = 2 };
  static constexpr u32 kActionBackTips = 52;
  static constexpr u32 kActionPageBack = 58;
  static constexpr u32 kActionPageForward = 59;
  static constexpr u32 kNameLength = 16;  // 15 characters and the terminator
  static constexpr u32 kListRows = 10;
  static constexpr f32 kTipSeconds = 5.0f;

  // Joins the lists, takes its pieces, goes idle with its start and back keys bound; without the
  // game's store it makes its own. levelIndex is the playlist the lists start on (-1 for the first).
  EditorPauseMenuNode(PlatformRenderer* renderContext, LocalSessionNode* session, GameNode* game, MapNode* map,
                      PlatformContent* store, i32 levelIndex, i32 controller);
  ~EditorPauseMenuNode() override;
  EditorPauseMenuNode(const EditorPauseMenuNode&) = delete;
  EditorPauseMenuNode& operator=(const EditorPauseMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // Opens the main menu for the menu's controller (also how a child menu hands control back).
  void EnableInput() override;
  void DisableInput() override;

  // Idle again: start and back of every controller bound, the editor's keys.
  void Reset() override;
  void UnbindStartKeys();
  // The level-size menu's answer: a new empty map of the record's size; nothing unsaved is left.
  void ApplyNewLevelSize(const GameSetup* setup);
  // Ends the editor game (which deletes this menu) and opens the main menu.
  void ExitEditor();
  // Back to the main menu, or to the leaving question while a lobby invitation is taken.
  void ReturnToMenu();
  // Checks the level and, when it passes, lists the playlists to save it into.
  void BeginSave();

  // What the game node and the tests read.
  i32 GetController() const { return m_Controller; }
  u32 GetRememberedIndex() const { return m_RememberedIndex; }
  u32 GetPurpose() const { return m_Purpose; }
  u32 GetSlotIndex() const { return m_SlotIndex; }
  u32 GetProblemCode() const { return m_ProblemCode; }
  u32 GetLevelCount() const { return m_LevelCount; }
  u32 GetListTop() const { return m_ListTop; }
  PlatformContent* GetStore() const { return m_Store; }
  KeyboardHelper* GetTextEntry() const { return m_TextEntry; }
  const char16_t* GetNameBuffer() const { return m_Name; }
  bool IsInvitationTaken() const { return m_InvitationTaken != 0; }
  // The playlist fits the adventure template: no levels, or modes 0 for levels 0..8, 7 for 9..13 and
  // 0 or 7 for level 14.
  bool MatchesAdventureTemplate() const;

  // Mouse areas.
  static const FloatRect kEntryAreas[10];  // by entry; entries 7 and 8 are empty
  static const FloatRect kChoiceAreas[3];
  static const FloatRect kYesArea, kNoArea;
  static const FloatRect kListRowAreas[kListRows];
  static const FloatRect kHelpButtonArea, kCreatePlaylistArea, kPlaylistBarArea, kPreviousArrowArea, kNextArrowArea;
  // Level slot i of the choosers (0..14).
  static FloatRect SlotArea(u32 slot);

 private:
  // EditorPauseMenuNode.cpp
  void UpdateIdle();
  void UpdateMain();
  void UpdateQuestion();
  void AcceptEntry();
  void OpenSizeMenu();
  bool HandleInvitation();
  void ShowChoice(i32 choice);
  bool Pressed(u32 action) const;
  bool Held(u32 action) const;

  // EditorPauseLists.cpp
  void StartLoadFlow();
  void StartListing(u32 purpose);
  void UpdateListing();
  void UpdateLoadingPlaylist();
  void UpdateWalkingLevels();
  void UpdatePlaylistList();
  void UpdateSaveChooser();
  void UpdateLoadChooser();
  void UpdateListNotice();
  void UpdateHelp();
  void StepPlaylist(bool forward, u32 purpose);
  void UpdateListWindow();
  void EnterChooser();

  // EditorPauseSave.cpp
  void BeginNameEntry(u32 state);
  void UpdateNameEntry(f32 dt);
  void JudgePlaylistName();
  void JudgeLevelName();
  void UpdateCreate();
  void UpdateStoreLevel();
  void UpdateOverwrite();
  void UpdateSaveNotice();

  // EditorPauseScreens.cpp
  void DrawIdleTip() const;
  void DrawMain() const;
  void DrawQuestion() const;
  void DrawOverwrite() const;
  void DrawLists() const;
  void DrawChooser() const;
  void DrawNotice() const;
  void DrawHelp() const;
  void DrawLevelRows(bool placeholders) const;

  LocalSessionNode* m_Session;
  GameNode* m_Game;
  i32 m_Controller;
  u64 m_UserId = 0;
  KeyboardHelper* m_TextEntry = nullptr;
  char16_t m_Name[kNameLength] = {};
  u32 m_Purpose = kPurposeNone;
  PlatformContent* m_Store = nullptr;
  u8 m_OwnsStore = 0;
  u32 m_SlotIndex = 0;
  u32 m_ProblemCode = 0;
  MapNode* m_Map;
  u32 m_RememberedIndex = 0;
  u8 m_InvitationTaken = 0;
  u8 m_SwitchForward = 1;
  DoorPiece* m_DoorPiece = nullptr;
  u32 m_LevelCount = 0;
  u32 m_ListTop = 0;
  f32 m_TipTimer = 0;
  MenuPlaylistPiece* m_PlaylistPiece = nullptr;
  MenuEditorPausePiece* m_PausePiece = nullptr;
  MenuConfirmPiece* m_ConfirmPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  u8 m_StartKeysBound = 0;
  u8 m_MenuKeysBound = 0;
};
