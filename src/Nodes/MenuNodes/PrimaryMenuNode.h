// The main menu: seven entries in two rows (Local Game, Online Play, Level Editor; Leaderboards,
// Achievements, Help & Options, Exit Game) driven by any pad, the keyboard or the mouse, with the
// exit question, the item-server question, a news ticker and the build date.
#pragma once
#include <string>

#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class MainMenuPiece;
class MainMenuFGPiece;
class MenuConfirmPiece;
class MenuButtonsPiece;
class MenuErrorPiece;

class PrimaryMenuNode : public BaseMenuNode {
 public:
  // Entries (the selection in state 0).
  enum Entry : i32 {
    kLocalGame = 1,
    kOnlinePlay = 2,
    kLevelEditor = 3,
    kLeaderboards = 4,
    kAchievements = 5,
    kHelpOptions = 6,
    kExitGame = 7,
  };
  enum State : u32 {
    kStateList = 0,
    kStateLocalQuestion = 1,
    kStateOnlineQuestion = 2,
    kStateLeaderboards = 7,
    kStateHelp = 8,
    kStateAchievements = 13,
    kStateOnlineChosen = 9,
    kStateLocalChosen = 10,
    kStateEditorChosen = 11,
    kStateCurtainOpening = 12,
    kStateExitQuestion = 24,
    kStateExiting = 25,
    kStateJoiningLobby = 26,
    kStateSessionNotice = 27,
  };

  explicit PrimaryMenuNode(PlatformRenderer* renderContext);
  ~PrimaryMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // The keyboard prompts flag and the pads' icons of the prompt pieces, for the choosing pad.
  static void SetMenuPromptStyle(u32 controllerType);
  // False when an invited lobby cannot be joined (the pending invitation is then cleared).
  [[nodiscard]] bool JoinInvitedLobby(u32 pad);

  // One move of the highlight on the two rows; other moves keep the entry.
  static i32 MoveDown(i32 entry);
  static i32 MoveUp(i32 entry);
  static i32 MoveRight(i32 entry);
  static i32 MoveLeft(i32 entry);
  // The text id of an entry's name (0 for no entry).
  static u32 EntryTextId(i32 entry);
  // Whether the screen an entry leads to exists; the other entries refuse with the "cannot" sound.
  static bool IsEntryAvailable(i32 entry);

  // Fills buffer (capacity units, terminated) with the part of the repeating text that shows in
  // a window of `width` after scrolling by `scroll`; returns the excess width to draw it at.
  static f32 BuildTickerText(f32 scroll, f32 width, const char16_t* text, char16_t* buffer, u32 capacity);

  // The questions' lines: scale (x, y) times the language's text scales, fitted to a width, each
  // line kQuestionLinePitch of the font's line height below the one before.
  static constexpr f32 kQuestionScaleX = 1.5f, kQuestionScaleY = 2.0f, kQuestionWidth = 1.9f;
  static constexpr f32 kQuestionLinePitch = 1.25f;
  // Where the questions' first lines and their answers' labels stand in their dialogs (the answer
  // just above its buttons).
  static constexpr f32 kItemQuestionTop = 0.68f, kExitQuestionTop = 0.58f, kAnswerY = 0.2f;
  // The height of line `line` of a question whose first line stands at `top`, with screen font 0.
  static f32 QuestionLineY(f32 top, u32 line);

  u32 GetOwner() const { return m_Owner; }
  u32 GetCooldown() const { return m_Cooldown; }
  // The ticker's text this frame: the news, the service's "not available" lines when no news is
  // coming, else the "downloading" line.
  static const char16_t* TickerText();
  // The build date as the language words it, with a date every language reads.
  static std::u16string BuildStamp();

 private:
  void UpdateList();
  void UpdateItemQuestion();
  void UpdateExitQuestion(f32 dt);
  void UpdateChosen();
  void BackToList();
  void MakePrimary(u32 pad);
  void Choose(i32 entry, u32 pad);
  // The child screen of an entry (leaderboards, achievements, help and options) with this menu as
  // its parent; false when it could not be made.
  [[nodiscard]] bool OpenChildMenu(i32 entry, u32 pad);
  // The set-up record and the screen the chosen state leads to; false when it could not be made.
  [[nodiscard]] bool OpenSetupMenu();
  [[nodiscard]] bool OpenEditorMenu();
  void DrawList();
  void DrawTicker();
  void DrawQuestionLines(const i32 ids[], f32 top, u32 count);

  u32 m_Owner = 0;
  u32 m_Cooldown = 0;
  PadUnplugWatch m_PadWatch;
  u8 m_ConfigRequested = 0;
  f32 m_TickerTime = 0;
  f32 m_ExitTimer = 0;
  MainMenuPiece* m_MainPiece = nullptr;
  MainMenuFGPiece* m_ForegroundPiece = nullptr;
  MenuConfirmPiece* m_ConfirmPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
};
