// The in-game menu of a game on one machine. It lives beside the local game for as long as the game
// runs, mostly hidden and watching the start buttons, and takes over the screen for the pause menu
// (resume, player set-up, stats, leaderboards, achievements, help, reset level, exit level or change
// arena mode, exit game), a player dropping into the game, the exit-door question, an accepted lobby
// invitation, the one-time prisoner notice, skipping a cinematic level and the hand-over to the
// thank-you screen once the session has ended.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;
class SessionNode;

class LocalPauseMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateWaiting = 0,
    kStateHidden = 1,
    kStateMenu = 2,
    kStateExitGame = 3,
    kStateExitLevel = 4,
    kStateChangeMode = 5,
    kStateReset = 6,
    kStateInvite = 7,
    kStateChild = 8,
    kStateLeaderboard = 9,
    kStateDropIn = 10,
    kStateSignInAchievements = 11,
    kStateSignInLeaderboards = 12,
    kStateSignInStats = 13,
    kStateLeaving = 14,
    kStateExitDoorStory = 15,
    kStateExitDoor = 16,
    kStateNoticeIn = 17,
    kStateNoticeOut = 18,
  };
  // Entries of the nine-entry page (an ordinary game) and of the five-entry page (editor test play).
  enum Entry : i32 {
    kResume = 0, kPlayerSetup = 1, kPlayerStats = 2, kLeaderboards = 3, kAchievements = 4, kHelp = 5,
    kResetLevel = 6, kExitLevel = 7, kExitGame = 8,
  };
  enum TestEntry : i32 { kTestResume = 0, kTestLeaderboards = 1, kTestAchievements = 2, kTestHelp = 3, kTestEditor = 4 };

  static const FloatRect kEntryAreas[9];
  static const FloatRect kTestEntryAreas[5];
  static const FloatRect kQuestionAreas[2];

  LocalPauseMenuNode(PlatformRenderer* renderContext, SessionNode* session, GameNode* game, i32 ownerController,
                     u8 isEditorTest);
  ~LocalPauseMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // The way back from every child menu: the pause menu shows again.
  void EnableInput() override;
  void DisableInput() override;

  // Hidden: the start buttons of every controller are watched and the game runs.
  void Hide();
  // The game's pause for a player: the menu for that controller.
  void Open(u32 controller);
  // The menu closes as a resume would, when it is shown.
  void Close();
  void AskExitDoor(i32 controller);
  void ShowPrisonerNotice();
  void DismissExitConfirm();
  void DismissNotice();

  // The direction tables (new selection by the current one).
  static i32 NextEntry(bool testPlay, u32 action, i32 selection, bool owner);
  // The caption of an entry of the page shown.
  i32 CaptionOf(i32 entry) const;

  i32 GetController() const { return m_Controller; }
  bool IsEditorTestMenu() const { return m_IsEditorTest != 0; }
  u8 GetKeepSetup() const { return m_KeepSetup; }
  u32 GetInviteState() const { return m_InviteState; }

 private:
  void UpdateHidden();
  void UpdateMenu();
  void UpdateQuestion();
  void UpdateSignIn();
  void Accept();
  void Resume();
  void Highlight();
  void ShowQuestion(u32 state);
  void ReturnFromSignIn();
  // A child menu could not be made: the menu takes its input back.
  void ChildFailed();
  void EndForThankYou();
  bool IsInLobbyOutsideStory() const;

  SessionNode* m_Session;
  GameNode* m_Game;
  i32 m_Controller = -1;
  i32 m_OwnerController;
  u8 m_IsEditorTest;
  f32 m_NoticeTimer = 0;
  u8 m_KeepSetup = 0;
  u32 m_InviteState = 0;
  u32 m_SignInReturn = 0;
};

// One flag per controller whose player is dropping into a running local game (at most one is set),
// and the set-up's style when that drop-in began.
extern u8 PendingLocalJoins[4];
extern u32 PendingJoinSavedStyle;
