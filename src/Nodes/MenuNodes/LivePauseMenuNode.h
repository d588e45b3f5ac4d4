// The in-game menu of an online game. It lives from the start of the online game until the session
// ends, mostly hidden, and takes over the screen for the pause menu (which only blocks the local
// players: an online game never stops), a second local player joining, the join notices, the
// exit-door question and the prisoner notice, the host's question when everybody else has left, an
// invitation to another lobby, and the wait for the session to shut down; then it hands over to
// the session-ended notice or the thank-you screen and deletes itself.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

class GameNode;
class LiveSessionNode;
class PlatformContent;
class SessionNode;

class LivePauseMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateNew = 0,
    kStateHidden = 1,
    kStateMenu = 2,
    kStateJoinNotice = 3,
    kStateExitDoor = 4,
    kStateExitGame = 5,
    kStateEndGame = 6,
    kStateAlone = 7,
    kStateResetLevel = 8,
    kStateExitLevel = 9,
    kStateChild = 11,
    kStateLeaderboard = 12,
    kStateSignInAchievements = 13,
    kStateSignInLeaderboards = 14,
    kStateSignInStats = 15,
    kStateLeaving = 16,
    kStateNoticeIn = 17,
    kStateNoticeOut = 18,
  };
  enum Entry : i32 {
    kResume = 0, kPlayerSetup = 1, kPlayerStats = 2, kLeaderboards = 3, kAchievements = 4, kHelp = 5,
    kFriends = 6, kResetLevel = 7, kExitLevel = 8, kExitGame = 9,
  };
  // The entries' mouse areas on the ten-entry page (the host's story game); the eight-entry page
  // leaves out reset and exit level and has exit game in the middle of its bottom row.
  static const FloatRect kEntryAreas[10];
  static const FloatRect kEightEntryExitArea;
  static constexpr u32 kEndWaitFrames = 60;
  static constexpr f32 kLeaveWaitSeconds = 5.0f;
  static constexpr u32 kNoticeNameLength = 33;

  LivePauseMenuNode(PlatformRenderer* renderContext, SessionNode* session, GameNode* game, PlatformContent* playlist,
                    i32 ownerController);
  ~LivePauseMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  void Hide();
  void Open(u32 controller);
  void Close();
  void AskExitDoor(i32 controller);
  void ShowPrisonerNotice();
  void ShowJoinNotice(u32 code);
  // Ends this machine's part: the host ends the session for all, a client leaves it.
  void EndOnlineGame();
  // Leaves both lists and opens the session-ended notice (end reasons 6 and 7) or the thank-you
  // screen, ends the online game (its session node keeps it until then); then deletes itself.
  void HandOver();
  // The same with the screen chosen by the caller: the session-ended notice or the thank-you screen.
  void HandOverTo(bool endedNotice);
  // The end reasons for which the session's own end shows the session-ended notice (1, 3, 5, 6, 7).
  static bool IsNoticeReason(i32 endReason);

  // The direction tables (new selection by the current one) of the ten- and eight-entry pages.
  static i32 NextEntry(bool tenEntries, u32 action, i32 selection);

  i32 GetController() const { return m_Controller; }
  bool IsTenEntryPage() const { return m_IsHostStory != 0; }
  u32 GetNoticeCode() const { return m_NoticeCode; }
  u32 GetInviteState() const { return m_InviteState; }
  bool IsAddPending(u32 controller) const { return controller < 4 && m_PendingAdd[controller] != 0; }
  i32 GetEndReason() const { return m_EndReason; }

 private:
  // The buttons and directions of m_Controller, once (DisableInput takes them back).
  void BindMenuInput();
  void UpdateHidden();
  void UpdateMenu(f32 dt);
  void UpdateQuestion();
  void UpdateSignIn();
  void Accept();
  void Highlight();
  void ShowQuestion(u32 state);
  // A join notice for a controller's player: the menu opens on it.
  void RaiseJoinNotice(u32 controller, u32 code);
  void BackToGame();
  // Takes the end reason when the session has begun to end (the 60-frame wait then counts).
  bool NoteSessionEnd(LiveSessionNode* live);
  bool IsHostSession() const;
  LiveSessionNode* Live() const;
  u32 EntryCount() const { return m_IsHostStory ? 10 : 8; }
  const FloatRect* AreaOf(i32 entry) const;

  SessionNode* m_Session;
  GameNode* m_Game;
  PlatformContent* m_Playlist;
  i32 m_Controller = -1;
  u8 m_PendingAdd[4] = {};
  char16_t m_NoticeName[kNoticeNameLength] = {};
  u32 m_EndWaitFrames = 0;
  i32 m_EndReason = 0;
  u32 m_NoticeCode = 0;
  i32 m_OwnerController;
  u8 m_AloneAsked = 0;
  u8 m_IsHostStory = 0;
  f32 m_NoticeTimer = 0;
  f32 m_LeaveTimer = 0;
  u8 m_IsHost = 0;
  u64 m_PublishedFileId = 0;
  u64 m_AuthorId = 0;
  char16_t m_PlaylistName[16] = {};
  char16_t m_AuthorName[33] = {};
  i32 m_OwnerTeam = -1;
  u32 m_InviteState = 0;
  u32 m_SignInReturn = 0;
  u8 m_InputBound = 0;
  i32 m_BoundController = -1;
};
