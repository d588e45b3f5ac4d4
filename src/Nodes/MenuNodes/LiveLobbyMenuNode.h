// The lobby of an online game: up to four players in four panels (two per team), each local player
// marking itself ready, asking for the other team and stepping its team's colour; the host's owner
// may kick a player; the invite dialog, a player's profile, the question before leaving; notices of
// a failed join, of the session's end and of a kick. When every player is ready the host starts the
// game for everybody, and the clients follow.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Nodes/MenuNodes/BaseMenuNode.h"

struct GameSetup;
class LiveSessionNode;
class MenuButtonsPiece;
class MenuConfirmPiece;
class MenuErrorPiece;
class MenuMultiplayerLobbyFGPiece;
class MenuMultiplayerLobbyPiece;
class MenuSearchingPiece;
class PlayerPiece;

class LiveLobbyMenuNode : public BaseMenuNode {
 public:
  enum State : u32 {
    kStateLobby = 0,
    kStateHelp = 1,
    kStateLeaveDialog = 2,
    kStateEnded = 3,
    kStateLeaving = 4,
    kStateKicked = 5,
    kStateKickDialog = 7,
    kStateJoinFailed = 8,
    kStateWaiting = 9,
    kStateHostStarting = 10,
    kStateClientStarting = 11,
    kStateClientSettling = 12,
    kStateServiceNotice = 13,
    kStateOtherLobbyDialog = 14,
    kStateLeavingForOtherLobby = 15,
  };
  // Lobby button states of a player.
  enum : u32 { kNotReady = 0, kReady = 1, kAskTeam0 = 2, kAskTeam1 = 3 };
  // The menu's own notice kind: the accepting controller is no player slot.
  static constexpr i32 kNoticeNotSignedIn = 4;
  // Actions beyond the menu framework's.
  enum : u32 {
    kActionNextColour = 9,
    kActionPrevColour = 10,
    kActionCursorRight = 63,
    kActionCursorLeft = 64,
    kActionInviteOrProfile = 65,
    kActionKick = 67,
  };
  static constexpr u32 kBroadcastFrames = 32;
  static constexpr u32 kClientWaitFrames = 20;
  static constexpr u32 kColourCount = 9;

  struct Row {
    i32 entry = -1;
    i32 team = 0;
    char16_t name[33] = {};
    PlayerPiece* player = nullptr;  // owned
  };

  // Where each row's player figure stands (the point under its feet) and where its name is
  // written (view units); rows 0 and 1 are team 0's, 2 and 3 team 1's.
  struct RowPlace {
    f32 pieceX, pieceY, nameX, nameY;
  };
  static constexpr RowPlace kRowPlaces[4] = {
      {-0.39f, -0.27f, -0.28f, -0.48f},
      {-0.6f, -0.31f, -0.41f, -0.545f},
      {0.39f, -0.27f, 0.28f, -0.48f},
      {0.6f, -0.31f, 0.41f, -0.545f},
  };
  // The line of the game's title under the panels.
  static constexpr f32 kTitleY = -0.7f;
  // The help page: the lines of its left column (the host's four, a client's first three), of its
  // right column, and the x of the left column's keys and of the right column's two keys.
  static constexpr f32 kHelpLeftX = -0.75f, kHelpRightX = 0.23f;
  static constexpr f32 kHelpLeftY[4] = {0.48f, 0.21f, -0.06f, -0.33f};
  static constexpr f32 kHelpRightY[3] = {0.465f, 0.12f, -0.22f};
  static constexpr f32 kHelpLeftKeyX = -0.85f, kHelpRightKeyX[2] = {-0.09f, 0.08f};

  static const FloatRect kHelpButtonArea;
  static const FloatRect kLeaveFirstArea;
  static const FloatRect kLeaveSecondArea;
  static const FloatRect kRowNameAreas[4];

  // Neither the session nor the set-up record is taken over (the session owns the record).
  LiveLobbyMenuNode(PlatformRenderer* renderContext, LiveSessionNode* session, GameSetup* setup);
  ~LiveLobbyMenuNode() override;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  void EnableInput() override;
  void DisableInput() override;

  // The panel layout of the lobby piece: 0 for a story, 1 for one player per team, else 2.
  static u32 PanelLayout(const GameSetup& setup);
  // The layout the lobby piece shows (~0 before it has one), and the piece.
  u32 GetPanelLayout() const { return m_PanelLayout; }
  const MenuMultiplayerLobbyPiece* GetLobbyPiece() const { return m_LobbyPiece; }
  // The row the cursor moves to from a row (row order on screen 1, 0, 2, 3), or the row itself when
  // no filled row lies that way.
  i32 CursorRowLeft(i32 fromRow) const;
  i32 CursorRowRight(i32 fromRow) const;

  LiveSessionNode* GetSession() const { return m_Session; }
  i32 GetCursorEntry() const { return m_CursorEntry; }
  i32 GetPendingTeam() const { return m_PendingTeam; }
  i32 GetNoticeKind() const { return m_NoticeKind; }
  i32 GetEndReason() const { return m_EndReason; }
  bool IsLocalJoined(u32 slot) const { return slot < 4 && m_LocalJoined[slot]; }
  const Row& GetRow(u32 row) const { return m_Rows[row < 4 ? row : 0]; }
  const char16_t* GetKickName() const { return m_KickName; }

 private:
  bool InputHeldBack() const;
  void Leave();
  void Start();
  void BroadcastTick();
  void BroadcastNow() { m_BroadcastCounter = kBroadcastFrames; }
  void SetAllLocalButtonStates(u32 state);
  void StoreNoticeName(u32 slot);
  // True when the menu left (it is deleted).
  bool HandleInvitation();
  bool HandleEndingAndFailures();
  void UpdateWaiting();
  // Gives the lobby piece the layout of the set-up when it shows another one.
  void ApplyPanelLayout();
  void UpdateLobby();
  void UpdateLobbySlots();
  void UpdateHelp();
  void UpdateLeaveDialog();
  void ShowLeaveChoice();
  void UpdateKickDialog();
  void UpdateJoinFailures();
  void UpdateStartRule();
  void UpdateRows();
  i32 RowOfEntry(i32 entry) const;
  // Entries 0 .. players per team x teams - 1, at most the four entries.
  u32 EntryCount() const;

  void DrawLobby(bool help);
  void DrawHelp();
  void DrawNotice();

  GameSetup* m_Setup;
  LiveSessionNode* m_Session;
  MenuMultiplayerLobbyFGPiece* m_Foreground = nullptr;
  MenuMultiplayerLobbyPiece* m_LobbyPiece = nullptr;
  u32 m_PanelLayout = ~0u;
  MenuConfirmPiece* m_ConfirmPiece = nullptr;
  MenuSearchingPiece* m_SearchingPiece = nullptr;
  MenuButtonsPiece* m_ButtonsPiece = nullptr;
  MenuErrorPiece* m_ErrorPiece = nullptr;
  u8 m_LocalJoined[4] = {};
  u8 m_IsHost = 0;
  i32 m_NoticeSlot = 0;
  char16_t m_NoticeName[33] = {};
  i32 m_ConfirmSlot = 0;
  i32 m_PendingTeam = -1;
  u32 m_BroadcastCounter = 0;
  i32 m_CursorEntry = -1;
  char16_t m_KickName[33] = {};
  i32 m_KickController = 0;
  // The entry and the user the kick dialog was opened for: only that player is kicked.
  i32 m_KickEntry = -1;
  u64 m_KickUserId = 0;
  f32 m_Age = 0;
  i32 m_NoticeKind = 0;
  u32 m_ClientWait = 0;
  u8 m_AnyRowShown = 0;
  i32 m_EndReason = 0;
  Row m_Rows[4];
  bool m_HelpRequested = false;
  bool m_InputBound = false;
};
