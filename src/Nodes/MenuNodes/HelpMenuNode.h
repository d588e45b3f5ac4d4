// The "Help & Options" screen: a list of eight entries opened from the main menu and the pause
// menus, with its own pages (settings, voice chat, controls with key rebinding, cinema, credits)
// and three child menus that give control back through EnableInput. It always has a parent menu,
// which waits with its input disabled and takes control back when this menu closes.
#pragma once
#include "Core/Math.h"
#include "Core/Platform/Services/PlatformVoice.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class ColorSliderPiece;
class GameNode;
class MenuButtonsPiece;
class MenuCinemaPiece;
class MenuErrorPiece;
class MenuHelpOptionsPiece;
class MenuSliderPiece;
class PlatformVideo;
class SessionNode;
struct GameSetup;
class SubTitlesNode;
class TextSliderPiece;

// The voice chat page shows the first three talkers of the voice service's table
// (g_VoiceTalkerSlots); a slot not in use is shown as "Remote Player n" and cannot be muted.
inline constexpr u32 kVoiceTalkerSlots = 3;

class HelpMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateMain = 0,
    kStateHowToPlay = 1,
    kStateControls = 2,
    kStateSettings = 3,
    kStatePlayerSetup = 5,
    kStateVoiceChat = 6,
    kStateCredits = 7,
    kStatePlayerStats = 8,
    kStateCinemaNotice = 9,
    kStateCinema = 10,
    kStateMovie = 11,
    kStatePauseKeyNotice = 15,
  };
  enum Entry : i32 {
    kEntryHowToPlay = 0,
    kEntryControls = 1,
    kEntrySettings = 2,
    kEntryPlayerSetup = 3,
    kEntryVoiceChat = 4,
    kEntryCinema = 5,
    kEntryPlayerStats = 6,
    kEntryCredits = 7,
  };
  // Settings rows.
  enum SettingsRow : i32 {
    kRowFaces = 0,
    kRowWindow = 1,
    kRowMusic = 2,
    kRowSfx = 3,
    kRowQuips = 4,
    kRowNarrator = 5,
    kRowCrowd = 6,
    kRowColor = 7,
    kRowSubtitles = 8,
  };
  // Kinds of Controls page: pad pictures 1 and 2, game keys 4, editor keys 5.
  static constexpr i32 kPadPage1 = 1, kPadPage2 = 2, kKeysPage = 4, kEditorKeysPage = 5;
  // The page frame of the help piece under the settings and voice chat pages' rows and the credits
  // (a board of its own: no controls page uses it).
  static constexpr u32 kRowsPage = 3;
  static constexpr u32 kEntryCount = 8;
  static constexpr u32 kCinemaEntries = 10;
  static constexpr u32 kCreditsLines = 59;
  static constexpr i32 kCreditsMusic = 4;
  static constexpr i32 kTitleMusic = 1;

  // flag is passed by every opener as 0 and not used.
  HelpMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parent, GameNode* gameNode, SessionNode* session,
               u32 ownerController, u32 flag = 0);
  ~HelpMenuNode() override;
  HelpMenuNode(const HelpMenuNode&) = delete;
  HelpMenuNode& operator=(const HelpMenuNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // Binds the buttons and directions of the owner, returns to the main list with entry 0 and sets
  // the input delay. A child menu calls it when it closes.
  void EnableInput() override;
  void DisableInput() override;

  // Moves of the main list, the cinema list, the voice chat page and the key-binding cells (action
  // 3 down, 4 up, 5 right, 6 left); a move not in the table gives back `from`.
  static i32 MainMove(i32 from, u32 action);
  static i32 CinemaMove(i32 from, u32 action);
  static i32 VoiceChatMove(i32 from, u32 action, const bool inUse[kVoiceTalkerSlots]);
  static i32 CellMove(i32 page, i32 cell, u32 action);
  // The cinema entries a save record unlocks: bit 0 always, bit i + 1 for story flag i.
  static u32 MovieUnlockMaskFor(u32 storyFlags) { return (storyFlags << 1) | 1u; }
  // The credits text, line by line (an empty line is a gap), and each line's y scale per unit of
  // the language's (headings larger than names, a name's licence smaller).
  static const char16_t* CreditsLine(u32 line);
  static f32 CreditsLineScale(u32 line);
  // How far a credits line stands below the first: each line 1.2 of its own line height (screen
  // font 0 at its scale) below the one before.
  static f32 CreditsOffset(u32 line);
  // The y of a credits line after t seconds of the roll: the roll rises 0.1 a second, each line
  // entering at y -0.6 and leaving at 0.6.
  static f32 CreditsLineY(f32 t, u32 line);
  // Seconds after which the roll starts again from its first line: its last line has just left.
  static f32 CreditsLength();

  u32 GetOwnerController() const { return m_OwnerController; }
  BaseMenuNode* GetParent() const { return m_Parent; }
  f32 GetCreditsTime() const { return m_CreditsTime; }
  u32 GetMovieUnlockMask() const { return m_MovieUnlockMask; }
  PlatformVideo* GetMovie() const { return m_Movie; }
  SubTitlesNode* GetMovieSubtitles() const { return m_MovieSubtitles; }
  i32 GetSavedMusicId() const { return m_SavedMusicId; }
  i32 GetControlsPage() const { return m_ControlsPage; }
  bool IsWaitingForKey() const { return m_WaitingForKey != 0; }
  i32 GetTargetCell() const { return m_TargetCell; }
  i32 GetCurrentCell() const { return m_CurrentCell; }

 private:
  void CloseMenu();
  void BackToMain();
  void ShowMainFrames();
  void StepMain();
  void AcceptEntry();

  // Child menus. Each disables this menu's input, enters its waiting state and makes the child,
  // which gives control back through EnableInput; false when no child could be made (the choice is
  // refused and the menu stays on its list).
  [[nodiscard]] bool OpenHowToPlay();
  [[nodiscard]] bool OpenPlayerSetup();
  [[nodiscard]] bool OpenPlayerStats();

  // Settings and voice chat pages.
  void CreateSliders();
  void FreeSliders();
  void EnterSettings();
  void EnterVoiceChat();
  void StepSettings(f32 dt);
  void StepVoiceChat(f32 dt);
  void ShowSettingsRow(i32 row, bool selected);
  void ShowVoiceChatRow(i32 row, bool selected);
  void DrawSettings();
  void DrawVoiceChat();

  // Controls page.
  void EnterControls();
  void StepControls();
  void LeaveControls();
  void StepPauseKeyNotice();
  void ShowCells(i32 cell, bool waiting);
  void DrawControls();
  void DrawPauseKeyNotice();

  // Cinema and credits.
  void EnterCinema();
  void StepCinema(f32 dt);
  void StepMovie(f32 dt);
  void EndMovie();
  void StepCinemaNotice();
  void EnterCredits();
  void StepCredits(f32 dt);
  void DrawCinema();
  void DrawCredits();
  void DrawCinemaNotice();

  void DrawHeader(u32 headerId);
  void DrawPrompts(i32 left, i32 right, f32 depth);

  u32 m_OwnerController;
  BaseMenuNode* m_Parent;
  GameNode* m_GameNode;
  SessionNode* m_Session;
  // The record made for a Player Setup visit outside a game: the player set-up only borrows it, so
  // this menu frees it when control comes back (or when it goes).
  GameSetup* m_OwnSetup = nullptr;
  f32 m_CreditsTime = 0;
  MenuSliderPiece* m_SfxSlider = nullptr;
  MenuSliderPiece* m_MusicSlider = nullptr;
  MenuSliderPiece* m_QuipsSlider = nullptr;
  ColorSliderPiece* m_ColorSlider = nullptr;
  TextSliderPiece* m_NarratorRow = nullptr;
  TextSliderPiece* m_CrowdRow = nullptr;
  TextSliderPiece* m_SubtitlesRow = nullptr;
  TextSliderPiece* m_FacesRow = nullptr;
  TextSliderPiece* m_WindowRow = nullptr;
  TextSliderPiece* m_ChatModeRow = nullptr;
  MenuSliderPiece* m_ChatVolumeSlider = nullptr;
  TextSliderPiece* m_TalkerRows[kVoiceTalkerSlots] = {};
  PlatformVideo* m_Movie = nullptr;
  SubTitlesNode* m_MovieSubtitles = nullptr;
  u32 m_MovieUnlockMask = 0;
  i32 m_SavedMusicId = 1;
  i32 m_ControlsPage = kKeysPage;
  u32 m_WaitingForKey = 0;
  i32 m_TargetCell = 0;
  i32 m_CurrentCell = 0;
  MenuHelpOptionsPiece* m_HelpPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuCinemaPiece* m_CinemaPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
};
