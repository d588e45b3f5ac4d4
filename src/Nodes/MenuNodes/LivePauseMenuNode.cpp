/*
 * Runs the in-game menu of an online session, from the hidden state in which it waits for a press
 * to the screen that follows the game. Update first checks whether session and game still exist,
 * then handles invitations, pending joins and a session that is ending, and only then gives the
 * frame to the current state. UpdateHidden, Open or a notice brings the menu up, Accept and
 * UpdateQuestion act on the choices, and HandOverTo creates the next screen and deletes this node.
 * The session can vanish between frames, so methods fetch it through Live() and test the result.
 */
#include "Nodes/MenuNodes/LivePauseMenuNode.h"

#include <cstring>

#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/HostCancelledMenuNode.h"
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kBlack = 0x000000FFu;
constexpr i32 kAlignCentre = 2;
// Text has a lower depth value than the boxes it is written on, -960000 against -946000 and
// -945000.
constexpr f32 kTextDepth = -960000.0f;
constexpr f32 kPieceDepth = -946000.0f;
constexpr f32 kPopupDepth = -945000.0f;
constexpr f32 kSearchingDepth = -972000.0f;
constexpr f32 kNoticePromptDepth = -990000.0f;
constexpr i32 kPromptBack = 244, kPromptSelect = 242, kPromptReady = 243, kPromptContinue = 240;
// Seconds into the prisoner notice: its text appears after 0.4, and an accept press can end it
// early after 1.5.
constexpr f32 kNoticeTextDelay = 0.4f;
constexpr f32 kNoticeDismissAfter = 1.5f;
constexpr f32 kLeaveTextDelay = 0.75f;
constexpr u32 kCinematicSkipFrames = 300;
constexpr i32 kGameTypeStory = 0;
constexpr u32 kJoinNoticeNotSignedIn = 4, kJoinNoticeNoConnection = 2;

// Caption row for each menu entry, indexed by m_Selection. Rows 19, 18 and 17 for entries 7 to 9
// and row 21 for entry 0 are used again as button captions in the question boxes.
constexpr i32 kCaptions[10] = {21, 26, 25, 3, 4, 5, 239, 19, 18, 17};

// Question buttons: the left one is selection 1 (the cancel choice), the right one selection 0.
const FloatRect kCancelButton{-0.27f, 0.0f, 0.1f, -0.18f};
const FloatRect kActionButton{0.06f, 0.33f, 0.1f, -0.18f};

// Gives an empty string when the table is missing, so callers have a pointer they can pass on.
const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }

void DrawLine(f32 x, f32 y, f32 sx, f32 sy, u32 colour, const char16_t* text) {
  if (!g_ScreenFontMgr || !text) return;
  g_ScreenFontMgr->DrawFontText(x, y, sx * LanguageWidthScale[LanguageIndex], sy * LanguageHeightScale[LanguageIndex], 0,
                                colour, text, kAlignCentre, kTextDepth);
}
void DrawId(f32 y, i32 id, f32 sx = 1.5f, f32 sy = 2.0f) { DrawLine(0, y, sx, sy, kWhite, TextA(u32(id))); }
// The titles of the menu and of its questions (rows of the first string table): what the menu is or
// what the question asks, in the amber of the highlight above the white lines.
constexpr i32 kTextPausedTitle = 1367, kTextExitGameTitle = 1369, kTextExitLevelTitle = 1370, kTextResetTitle = 1371,
              kTextGiveUpTitle = 1372;
constexpr u32 kTitleColour = 0x3CB7F6FFu;  // blue, green, red, alpha
constexpr f32 kTitleY = 0.548f, kQuestionTitleY = 0.585f;
void DrawTitle(f32 y, i32 id, f32 sx = 1.5f, f32 sy = 2.0f) { DrawLine(0, y, sx, sy, kTitleColour, TextA(u32(id))); }

// These helpers ask the factory on each call and keep nothing. They give null when there is no
// factory, so each use tests the pointer.
MainMenuPiece* Page() { return g_AssetFactory ? g_AssetFactory->GetMainMenuPiece() : nullptr; }
MenuConfirmPiece* Confirm() { return g_AssetFactory ? g_AssetFactory->GetMenuConfirmPiece() : nullptr; }
MenuButtonsPiece* Buttons() { return g_AssetFactory ? g_AssetFactory->GetMenuButtonsPiece() : nullptr; }
MenuErrorPiece* ErrorBox() { return g_AssetFactory ? g_AssetFactory->GetMenuErrorPiece() : nullptr; }
MenuSearchingPiece* Searching() { return g_AssetFactory ? g_AssetFactory->GetMenuSearchingPiece() : nullptr; }
SignInMenuPiece* SignIn() { return g_AssetFactory ? g_AssetFactory->GetSignInMenuPiece() : nullptr; }
GiftShopPopupPiece* Popup() { return g_AssetFactory ? g_AssetFactory->GetGiftShopPopupPiece() : nullptr; }

// Menu input (0) while the menu shows, game input (1) while it is hidden.
void SetInputMode(u32 mode) {
  if (g_InputMgr) g_InputMgr->SetInputMode(mode);
}

bool IsValidSlot(i32 controller) {
  // The negative test comes first because the cast would turn -1 into a huge slot. Without a
  // dashboard, slots 0 to 3 count as valid.
  return controller >= 0 && (g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(u32(controller)) : controller < 4);
}

// The capacity includes the terminator, so 16 keeps at most 15 characters and cuts the rest. A
// null source gives an empty name. The terminator is written in any case, so capacity must be at
// least 1.
void CopyName(char16_t* out, const char16_t* in, u32 capacity) {
  u32 i = 0;
  for (; in && i + 1 < capacity && in[i]; ++i) out[i] = in[i];
  out[i] = 0;
}

}  // namespace

// Indexed by menu entry, in rows of three, four and three. The tables in NextEntry follow the same
// layout and have to change with it.
const FloatRect LivePauseMenuNode::kEntryAreas[10] = {
    {-0.33f, -0.12f, 0.31f, 0.08f},  {-0.08f, 0.13f, 0.31f, 0.09f},  {0.17f, 0.38f, 0.31f, 0.09f},
    {-0.33f, -0.18f, 0.0f, -0.16f},  {-0.16f, 0.0f, 0.0f, -0.16f},   {0.06f, 0.21f, 0.0f, -0.16f},
    {0.23f, 0.38f, -0.01f, -0.16f},  {-0.34f, -0.12f, -0.24f, -0.46f}, {-0.1f, 0.12f, -0.24f, -0.46f},
    {0.15f, 0.36f, -0.23f, -0.47f},
};
// The same rectangle as entry 8 above: without the two level entries, exit game takes the middle
// place of the bottom row.
const FloatRect LivePauseMenuNode::kEightEntryExitArea{-0.1f, 0.12f, -0.24f, -0.46f};

LivePauseMenuNode::LivePauseMenuNode(PlatformRenderer* renderContext, SessionNode* session, GameNode* game,
                                     PlatformContent* playlist, i32 ownerController)
    : BaseMenuNode(renderContext), m_Session(session), m_Game(game), m_Playlist(playlist), m_OwnerController(ownerController) {
  m_State = kStateNew;
  m_IsHost = session && session->IsHost() ? 1 : 0;
  const GameSetup* setup = session ? session->GetGameSetup() : nullptr;
  m_IsHostStory = (m_IsHost && setup && setup->m_GameType == u32(kGameTypeStory)) ? 1 : 0;
  // Copied now because HandOverTo passes these values to the next screen, possibly after the
  // session and its set-up record have gone.
  if (setup) {
    m_PublishedFileId = setup->m_PublishedFileId;
    m_AuthorId = setup->m_AuthorUserId;
    CopyName(m_PlaylistName, setup->m_PlaylistName, 16);
    CopyName(m_AuthorName, setup->m_PlaylistAuthor, 33);
  }
  if (LiveSessionNode* live = Live()) {
    // A negative owner is looked up as controller 0. If no entry is found, the team stays -1.
    const i32 entry = live->FindLocalPlayerIndex(u32(ownerController < 0 ? 0 : ownerController));
    m_OwnerTeam = entry >= 0 ? live->GetEntryTeam(u32(entry)) : -1;
  }
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (MainMenuPiece* page = Page()) page->ShowMain(m_IsHostStory ? 4 : 3);
}

LivePauseMenuNode::~LivePauseMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // The accept button is bound by Hide. HandOverTo unbinds it itself and leaves the state at
  // kStateNew, so it is not unbound a second time here.
  if (m_State == kStateHidden) UnbindAccept(-1);
}

// m_Session may point to a node that is already gone, so test this result before using either
// pointer. Null means that the session no longer exists.
LiveSessionNode* LivePauseMenuNode::Live() const {
  // The session node deletes itself once it has wound down.
  return LiveSessionNode::FindLive(m_Session);
}

bool LivePauseMenuNode::IsHostSession() const { return m_IsHost != 0; }

// ---- showing and hiding -------------------------------------------------------------------------

void LivePauseMenuNode::Hide() {
  // Does not tell the game that the menu has closed; the callers do that where it is needed.
  // Accept is bound here, so a path from the hidden state to the menu or a question has to unbind
  // it first.
  SetInputMode(1);
  BindAccept(-1);
  m_State = kStateHidden;
  m_InputDelay = kMenuInputDelay;
}

void LivePauseMenuNode::EnableInput() {
  SetInputMode(0);
  // Binds m_Controller, so callers set that before they call EnableInput. The menu reopens on
  // entry 0, whatever was selected last.
  BindMenuInput();
  m_State = kStateMenu;
  m_InputDelay = kMenuInputDelay;
  m_Selection = 0;
  Highlight();
}

void LivePauseMenuNode::DisableInput() {
  if (!m_InputBound) return;
  // Unbinds the controller that was bound, not m_Controller: UpdateHidden and RaiseJoinNotice
  // store the new controller before they come here.
  UnbindButtons(m_BoundController);
  UnbindDirections(m_BoundController);
  m_InputBound = 0;
}

void LivePauseMenuNode::BindMenuInput() {
  // Releases the old binding first, so that a change of controller does not leave two of them
  // bound.
  if (m_InputBound) DisableInput();
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  m_BoundController = m_Controller;
  m_InputBound = 1;
}

void LivePauseMenuNode::Highlight() {
  if (MainMenuPiece* page = Page()) page->ShowOnlineMenu(u32(m_Selection));
}

void LivePauseMenuNode::Open(u32 controller) {
  // Only a hidden menu can be opened; a call during a question, a notice or a child screen is
  // ignored, so it cannot replace what the player is answering.
  if (m_State != kStateHidden) return;
  UnbindAccept(-1);
  if (m_Game) m_Game->SetMenuOpen(true, true);
  m_Controller = i32(controller);
  EnableInput();
}

void LivePauseMenuNode::Close() {
  // Closes the main page only. Questions, notices and child screens stay until they are answered
  // or finish.
  if (m_State == kStateMenu) BackToGame();
}

void LivePauseMenuNode::BackToGame() {
  if (m_Game) m_Game->SetMenuOpen(false, true);
  DisableInput();
  Hide();
}

void LivePauseMenuNode::AskExitDoor(i32 controller) {
  if (m_State == kStateHidden) UnbindAccept(-1);
  SetInputMode(0);
  m_Controller = controller;
  BindMenuInput();
  m_State = kStateExitDoor;
  // 1 is the cancel choice, so a hasty accept leaves the player in the level. UpdateQuestion
  // handles the answer and then lifts the pause.
  m_Selection = 1;
  if (MenuConfirmPiece* box = Confirm()) box->ShowExitGameConfirm(1);
}

void LivePauseMenuNode::ShowPrisonerNotice() {
  if (m_State != kStateHidden) return;
  // Accept stays bound from the hidden state throughout the notice, which is why the notice later
  // returns to kStateHidden without calling Hide.
  m_State = kStateNoticeIn;
  if (GiftShopPopupPiece* popup = Popup()) popup->SetState(0);
  m_NoticeTimer = 0;
}

void LivePauseMenuNode::ShowJoinNotice(u32 code) {
  SetInputMode(0);
  BindMenuInput();
  m_State = kStateJoinNotice;
  m_NoticeCode = code;
}

void LivePauseMenuNode::RaiseJoinNotice(u32 controller, u32 code) {
  if (m_State == kStateHidden) UnbindAccept(-1);
  if (m_Game) m_Game->SetMenuOpen(true, true);
  m_Controller = i32(controller);
  DisableInput();
  ShowJoinNotice(code);
  // The name is kept in a member because Render needs it on later frames, as the first line for
  // codes 4 and 5.
  if (g_PlatformDashboard)
    g_PlatformDashboard->GetPlayerDisplayName(controller, m_NoticeName, kNoticeNameLength);
  else
    PlatformDashboard::DisplayNameFor(controller, 0, m_NoticeName, kNoticeNameLength);
  m_InputDelay = kMenuInputDelay;
  // Both records of the attempt are cleared. Left standing, the invitation would be found again on
  // the next frame and raise the same notice once more.
  if (controller < 4) m_PendingAdd[controller] = 0;
  if (g_PlatformDashboard) g_PlatformDashboard->ClearPendingLobbyJoin(controller);
}

void LivePauseMenuNode::EndOnlineGame() {
  if (LiveSessionNode* live = Live()) {
    // A host ends the session through the game. A guest uploads scores first and then ends its own
    // session, passing on only the reasons 6 and 7: reason 3 is sent as 0, reason 7 as 7.
    if (IsHostSession()) {
      if (m_Game) m_Game->EndSession();
    } else {
      const u32 reason = m_Game ? m_Game->GetEndReason() : 0;
      if (m_Game) m_Game->UploadLevelScores(1);
      live->EndSession(reason == 6 || reason == 7 ? reason : 0);
    }
  }
  // Set even when the session has already gone; the leaving branch of Update then hands over on
  // its next run.
  m_State = kStateLeaving;
  m_LeaveTimer = 0;
}

// Used when the player leaves or the session is over: only reasons 6 and 7 bring up the notice
// screen. An ending noted by NoteSessionEnd goes by the wider list in IsNoticeReason.
void LivePauseMenuNode::HandOver() { HandOverTo(m_EndReason == 6 || m_EndReason == 7); }

bool LivePauseMenuNode::IsNoticeReason(i32 r) { return r == 1 || r == 3 || r == 5 || r == 6 || r == 7; }

// Records an ending once and returns true only on that call. A nonzero m_EndWaitFrames both marks
// it as seen and starts the wait in Update. The reason is copied because the session node may be
// gone when the next screen is chosen.
bool LivePauseMenuNode::NoteSessionEnd(LiveSessionNode* live) {
  if (m_EndWaitFrames != 0 || !live || !live->IsEnding()) return false;
  m_EndWaitFrames = 1;
  m_EndReason = i32(live->GetEndReason());
  return true;
}

void LivePauseMenuNode::HandOverTo(bool endedNotice) {
  DisableInput();
  if (m_State == kStateHidden) UnbindAccept(-1);
  // Leaving the hidden state here keeps the destructor from unbinding accept again.
  m_State = kStateNew;
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // The playlist goes on to the next screen only when this menu can take it from a game that still
  // exists; otherwise the game keeps it and frees it with itself.
  PlatformContent* playlist = nullptr;
  LiveSessionNode* live = Live();
  // m_Game is only compared until the session confirms that it is still the current game; it is
  // not dereferenced before that.
  if (live && live->GetGameNode() && live->GetGameNode() == m_Game) playlist = m_Game->TakePlaylist();
  PushMemTag(MemTag::ScoreboardMenuNode);
  BaseMenuNode* next = nullptr;
  if (endedNotice)
    next = new HostCancelledMenuNode(m_RenderContext, m_EndReason, playlist, m_PublishedFileId, m_AuthorId, m_PlaylistName,
                                     m_AuthorName, m_OwnerController, m_OwnerTeam);
  else
    next = new ThankYouMenuNode(m_RenderContext, m_IsHost != 0, playlist, true, m_PublishedFileId, m_AuthorId,
                                m_PlaylistName, m_AuthorName, m_OwnerController, nullptr);
  PopMemTag();
  // No screen has taken the playlist in this case, so it is deleted here, and the main menu opens
  // so that the player is not left without a screen.
  if (!next) {
    LogError("LivePauseMenuNode: the screen after the game could not be made; the main menu opens\n");
    delete playlist;
    OpenPrimaryMenu(m_RenderContext);
  }
  // Nothing of the game stays behind the screens that follow it.
  if (live) live->EndGame();
  delete this;
}

// ---- the frame ----------------------------------------------------------------------------------

int LivePauseMenuNode::Update(f32 dt) {
  // Checked before the other session tests because the session's disappearance is the expected
  // outcome here. HandOver then runs as soon as the node is gone, has wound down or the time is
  // up.
  if (m_State == kStateLeaving) {
    // Until the session has shut down (its leave tasks have run), at most five seconds.
    LiveSessionNode* leaving = Live();
    if (leaving && !leaving->IsWoundDown() && m_LeaveTimer <= kLeaveWaitSeconds) {
      m_LeaveTimer += dt;
      if (MenuSearchingPiece* searching = Searching()) searching->Update(dt);
    } else {
      HandOver();
    }
    return 0;
  }
  // The child screen is in charge. Nothing below runs, not even the session checks, until the
  // state is set back, as EnableInput does.
  if (m_State == kStateChild || m_State == kStateLeaderboard) return 0;
  LiveSessionNode* live = Live();
  // The session node has gone (its game with it): the screen the session's end asks for, if this
  // menu saw it begin.
  if (!live) {
    // A wait count of 0 means no ending was noted, so m_EndReason says nothing about it and the
    // ordinary closing screen is shown.
    HandOverTo(m_EndWaitFrames > 0 && IsNoticeReason(m_EndReason));
    return 0;
  }
  if (!m_Game || live->GetGameNode() != m_Game) {
    NoteSessionEnd(live);
    return 0;
  }
  // Nothing reacts before the level's count-in has ended or in the store's player set-up; a session
  // that ends meanwhile is noted, and its screen follows when the count-in ends or the node goes.
  if (m_Game->GetCountdown() != 2) {
    NoteSessionEnd(live);
    return 0;
  }
  if (m_Session->IsSessionOver()) {
    HandOver();
    return 0;
  }
  NoOpUpdate();
  if (SignInMenuPiece* sign = SignIn()) sign->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;

  u32 inviteSlot = 0;
  // An invitation to the current lobby adds a local player. One to another lobby goes through
  // m_InviteState: 0 asks whether to leave, 1 waits for the answer, and 2 means the player agreed
  // and the session is ended.
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&inviteSlot)) {
    if (g_PlatformDashboard->GetPendingLobby() == live->GetLobbyId()) {
      if (!g_PlatformDashboard->IsValidPlayerSlot(inviteSlot)) {
        RaiseJoinNotice(inviteSlot, kJoinNoticeNotSignedIn);
      } else if (live->AddLocalPlayer(inviteSlot) == 0) {
        if (inviteSlot < 4) m_PendingAdd[inviteSlot] = 1;
        g_PlatformDashboard->ClearPendingLobbyJoin(inviteSlot);
      } else {
        RaiseJoinNotice(inviteSlot, kJoinNoticeNoConnection);
      }
    } else if (m_InviteState == 2) {
      u8 flags[4] = {};
      // With slots 0 and 1 in the game and slot 3 invited, the flags become 1, 1, 0, 1. The
      // pending join itself is not cleared here, unlike when the player declines.
      for (u32 i = 0; i < 4; ++i) flags[i] = (live->IsLocalSlotJoined(i) || i == inviteSlot) ? 1 : 0;
      g_PlatformDashboard->SetJoinPlayerFlags(flags);
      EndOnlineGame();
      return 0;
    } else if (m_InviteState == 0) {
      m_InviteState = 1;
      m_Controller = i32(inviteSlot);
      if (m_State == kStateHidden) {
        UnbindAccept(-1);
        m_Game->SetMenuOpen(true, true);
        DisableInput();
        EnableInput();
      }
      // Selection and state are set after EnableInput, which resets them to entry 0 and
      // kStateMenu. In the other order the question would be lost.
      m_Selection = 1;
      if (MenuConfirmPiece* box = Confirm()) box->ShowExitGameConfirm(1);
      m_State = kStateExitGame;
      m_InputDelay = kMenuInputDelay;
    }
  }

  for (u32 i = 0; i < 4; ++i) {
    if (!m_PendingAdd[i]) continue;
    // RaiseJoinNotice also clears the pending mark, so a failed attempt is reported once.
    if (live->IsLocalSlotJoined(i)) m_PendingAdd[i] = 0;
    else if (live->TakeJoinFailed(i)) RaiseJoinNotice(i, live->GetJoinFailReason(i));
  }

  // After an ending is noted, the menu waits until the count reaches kEndWaitFrames and takes no
  // input meanwhile. The checks above still run, so the hand-over can come sooner if the session
  // node goes or reports that it is over.
  if (m_EndWaitFrames == 0) {
    if (NoteSessionEnd(live)) return 0;
  } else if (m_EndWaitFrames < kEndWaitFrames) {
    ++m_EndWaitFrames;
    return 0;
  } else {
    HandOverTo(IsNoticeReason(m_EndReason));
    return 0;
  }

  // The message overlay reads the input while it shows; the press that closes it is not this menu's.
  if (IsMessageOverlayActive()) {
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  // The input delay holds back the whole switch, including the notice animations and the first
  // Hide.
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;
  switch (m_State) {
    // The node starts in this state and first hides, with accept bound, once the level is running
    // and nothing above has claimed the frame.
    case kStateNew: Hide(); break;
    case kStateHidden: UpdateHidden(); break;
    case kStateMenu: UpdateMenu(dt); break;
    case kStateJoinNotice:
      if (WasPressed(kMenuAccept, m_Controller) || WasPressed(kMenuBack, m_Controller) ||
          (WasLeftClicked() && (WasClickedIn(kAcceptPromptArea) || WasClickedIn(kBackPromptArea)))) {
        PlayUiSound(kUiSoundSelect);
        BackToGame();
      }
      break;
    case kStateExitDoor: case kStateExitGame: case kStateResetLevel: case kStateExitLevel: case kStateAlone:
      UpdateQuestion();
      break;
    // A pass-through state: UpdateQuestion sets it, and the session is ended on the next frame
    // that gets this far.
    case kStateEndGame: EndOnlineGame(); break;
    case kStateSignInAchievements: case kStateSignInLeaderboards: case kStateSignInStats: UpdateSignIn(); break;
    case kStateNoticeIn: {
      m_NoticeTimer += dt;
      GiftShopPopupPiece* popup = Popup();
      if (popup) popup->Update(dt);
      // A press at 1.2 seconds is ignored, one at 1.6 ends the notice. A missing popup counts as
      // finished; otherwise the notice would never end and the pause would not be lifted.
      if (!popup || popup->IsTutorialOnDone() || (m_NoticeTimer > kNoticeDismissAfter && WasPressed(kMenuAccept, -1))) {
        if (popup) popup->SetMainFrameTo1();
        m_State = kStateNoticeOut;
      }
      break;
    }
    case kStateNoticeOut: {
      GiftShopPopupPiece* popup = Popup();
      if (popup) popup->Update(dt);
      if (!popup || popup->IsTutorialOffDone()) {
        // Set directly instead of through Hide, because accept is still bound from before the
        // notice and would be bound a second time.
        m_State = kStateHidden;
        m_InputDelay = kMenuInputDelay;
        m_Game->SetPaused(false, true);
      }
      break;
    }
    default: break;
  }
  return 0;
}

void LivePauseMenuNode::UpdateHidden() {
  LiveSessionNode* live = Live();
  if (!live) return;
  // Lets the question be asked again after company has come and gone. A host who chose to stay is
  // not asked on each following frame, only once another remote player has joined and left.
  if (live->CountRemotePlayers() > 0) m_AloneAsked = 0;
  if (!m_AloneAsked && live->CountRemotePlayers() == 0 && IsHostSession()) {
    m_Game->SetMenuOpen(true, true);
    UnbindAccept(-1);
    m_Controller = m_OwnerController;
    SetInputMode(0);
    BindMenuInput();
    m_InputDelay = kMenuInputDelay;
    m_State = kStateAlone;
    m_Selection = 1;
    if (MenuConfirmPiece* box = Confirm()) box->ShowExitGameConfirm(1);
    m_AloneAsked = 1;
    return;
  }
  // The state is part of the loop condition because a failed join raises a notice inside the loop.
  // Presses from the remaining slots must not replace it.
  for (u32 i = 0; i < 4 && m_State == kStateHidden; ++i) {
    if (!WasPressed(kMenuAccept, i32(i))) continue;
    // A press made while the curtain closes or stays closed over the next room's load belongs to
    // the screen before it and is dropped: neither the menu nor a join's notice opens over the room
    // on a press made before the player could see it. Once the curtain draws back, presses count.
    if (CurtainMgrNode::IsClosing() || CurtainMgrNode::IsClosed()) continue;
    if (live->IsLocalSlotJoined(i)) {
      if (m_Game->IsGameplayBlocked()) continue;
      // In a cinematic level a press does not open the menu. For the host it can act on the intro
      // instead: kind 1 reacts at once, kinds 2 and 3 only past 300 frames, so a press at frame
      // 300 does nothing and one at 301 counts.
      if (m_Game->IsCinematicLevel()) {
        if (IsHostSession()) {
          MapNode* map = m_Game->GetMap();
          const u32 kind = map ? map->GetIntroKind() : 0;
          if (kind == 1 || ((kind == 2 || kind == 3) && map && map->GetFrameCounter() > kCinematicSkipFrames))
            m_Game->ResetPlayerProgress();
        }
        continue;
      }
      PlayUiSound(kUiSoundSelect);
      UnbindAccept(-1);
      m_Game->SetMenuOpen(true, true);
      m_Controller = i32(i);
      DisableInput();
      EnableInput();
      return;
    }
    // A press from a slot that is not in the game is a request to join it. Slots that are not
    // valid are passed over without a sound.
    if (!IsValidSlot(i32(i))) continue;
    PlayUiSound(kUiSoundSelect);
    if (live->AddLocalPlayer(i) == 0)
      m_PendingAdd[i] = 1;
    else
      RaiseJoinNotice(i, kJoinNoticeNoConnection);
  }
}

// Each table maps the current entry to its neighbour; at an edge the entry maps to itself, so
// nothing wraps round. Down from 5 gives 8 with ten entries and 9 with eight, where 7 and 8 do not
// exist and no table leads to them. Up from 8 gives 4, so down and up again need not return to the
// start. A selection outside 0 to 9 falls back to entry 0.
i32 LivePauseMenuNode::NextEntry(bool ten, u32 action, i32 s) {
  static const i32 kDownTen[10] = {3, 4, 5, 7, 8, 8, 9, 7, 8, 9};
  static const i32 kDownEight[10] = {3, 4, 5, 9, 9, 9, 9, 9, 9, 9};
  static const i32 kUpTen[10] = {0, 1, 2, 0, 1, 1, 2, 3, 4, 5};
  static const i32 kUpEight[10] = {0, 1, 2, 0, 1, 1, 2, 4, 4, 4};
  static const i32 kRightTen[10] = {1, 2, 2, 4, 5, 6, 6, 8, 9, 9};
  static const i32 kRightEight[10] = {1, 2, 2, 4, 5, 6, 6, 9, 9, 9};
  static const i32 kLeftTen[10] = {0, 0, 1, 3, 3, 4, 5, 7, 7, 8};
  static const i32 kLeftEight[10] = {0, 0, 1, 3, 3, 4, 5, 9, 9, 9};
  if (s < 0 || s > 9) return 0;
  switch (action) {
    case kMenuDown: return (ten ? kDownTen : kDownEight)[s];
    case kMenuUp: return (ten ? kUpTen : kUpEight)[s];
    case kMenuRight: return (ten ? kRightTen : kRightEight)[s];
    case kMenuLeft: return (ten ? kLeftTen : kLeftEight)[s];
    default: return s;
  }
}

// Null means that the entry is not on the screen, and the mouse loops skip it. This keeps the
// pointer from selecting a level entry in the eight-entry menu.
const FloatRect* LivePauseMenuNode::AreaOf(i32 entry) const {
  if (entry < 0 || entry > 9) return nullptr;
  if (!m_IsHostStory) {
    if (entry == kResetLevel || entry == kExitLevel) return nullptr;
    if (entry == kExitGame) return &kEightEntryExitArea;
  }
  return &kEntryAreas[entry];
}

void LivePauseMenuNode::UpdateMenu(f32 dt) {
  // Render makes the same test, so the menu takes no input on a frame in which it would not be
  // drawn.
  if (!m_Game->IsGameplayBlocked()) return;
  m_Game->RequestHudRefresh();
  const i32 before = m_Selection;
  bool accept = false, back = false;
  if (WasPressed(kMenuAccept, m_Controller)) {
    accept = true;
  } else if (WasPressed(kMenuBack, m_Controller)) {
    back = true;
  } else {
    static const u32 kOrder[4] = {kMenuDown, kMenuUp, kMenuRight, kMenuLeft};
    // The first pressed direction wins and ends the loop, so there is at most one key move per
    // frame; holding down and right together moves down.
    for (u32 action : kOrder)
      if (WasPressed(action, m_Controller)) {
        m_Selection = NextEntry(m_IsHostStory != 0, action, m_Selection);
        break;
      }
  }
  if (WasMouseMoved())
    for (i32 e = 0; e < 10; ++e)
      if (const FloatRect* area = AreaOf(e); area && IsMouseOver(*area)) {
        m_Selection = e;
        break;
      }
  if (WasLeftClicked())
    for (i32 e = 0; e < 10; ++e)
      if (const FloatRect* area = AreaOf(e); area && WasClickedIn(*area)) {
        m_Selection = e;
        accept = true;
        break;
      }
  // Compared after both keys and mouse have been read, so the highlight and the sound follow the
  // final selection and come once.
  if (m_Selection != before) {
    Highlight();
    PlayUiSound(kUiSoundMove);
  }
  if (accept) {
    Accept();
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    BackToGame();
  }
  if (MainMenuPiece* page = Page()) page->Update(dt);
}

void LivePauseMenuNode::ShowQuestion(u32 state) {
  PlayUiSound(kUiSoundBack);
  m_State = state;
  // Starts on cancel, and the delay below keeps the press that opened the question from answering
  // it too.
  m_Selection = 1;
  if (MenuConfirmPiece* box = Confirm()) box->ShowExitGameConfirm(1);
  m_InputDelay = kMenuInputDelay;
}

void LivePauseMenuNode::Accept() {
  // m_Selection is about to serve as the choice between two buttons, so the menu entry is kept in
  // m_SignInReturn for the way back.
  auto signIn = [&](u32 state, u32 returnEntry) {
    PlayUiSound(kUiSoundCannot);
    m_State = state;
    m_SignInReturn = returnEntry;
    m_Selection = 0;
    if (SignInMenuPiece* sign = SignIn()) {
      sign->ShowMain(1);
      sign->ShowSignIn2(0);
    }
    m_InputDelay = kMenuInputDelay;
  };
  LiveSessionNode* live = Live();
  switch (m_Selection) {
    case kResume:
      PlayUiSound(kUiSoundSelect);
      BackToGame();
      return;
    case kPlayerSetup: {
      PlayUiSound(kUiSoundSelect);
      // The child screens follow one pattern: release the input, enter a child state so that
      // Update stands still, then create the screen. If none was made, EnableInput brings this
      // menu back; without that it would stay in the child state with no input.
      DisableInput();
      m_State = kStateChild;
      PushMemTag(MemTag::PlayerMenuNode);
      BaseMenuNode* child = new PlayerMenuNode(m_RenderContext, m_Session->GetGameSetup(), this, m_Game, 0, 0,
                                               u32(m_Controller < 0 ? 0 : m_Controller), 0);
      PopMemTag();
      if (!child) EnableInput();
      return;
    }
    case kPlayerStats: case kLeaderboards: {
      // Both entries open the same screen, and the last argument tells them apart. They need a
      // valid slot, so an invalid controller is sent to the sign-in page first.
      const bool stats = m_Selection == kPlayerStats;
      if (!IsValidSlot(m_Controller)) {
        signIn(stats ? kStateSignInStats : kStateSignInLeaderboards, u32(m_Selection));
        return;
      }
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateLeaderboard;
      PushMemTag(MemTag::LeaderboardMenuNode);
      BaseMenuNode* child = new LeaderboardMenuNode(m_RenderContext, this, m_Session, u32(m_Controller), stats ? 1 : 0);
      PopMemTag();
      if (!child) EnableInput();
      return;
    }
    case kAchievements:
      if (!IsValidSlot(m_Controller)) {
        signIn(kStateSignInAchievements, kAchievements);
        return;
      }
      // Input has not been released before this call. With an overlay the menu stays as it is and
      // only waits out the delay; with a page it steps aside as for the other children.
      switch (AchievementsMenuNode::ShowFromMenu(this, m_Session, m_Controller)) {
        case AchievementsMenuNode::Shown::Overlay: m_InputDelay = kMenuInputDelay; break;
        case AchievementsMenuNode::Shown::Page: m_State = kStateChild; break;
        case AchievementsMenuNode::Shown::Failed: EnableInput(); break;
      }
      return;
    case kHelp: {
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateChild;
      PushMemTag(MemTag::HelpMenuNode);
      BaseMenuNode* child = new HelpMenuNode(m_RenderContext, this, m_Game, m_Session, u32(m_Controller < 0 ? 0 : m_Controller), 0);
      PopMemTag();
      if (!child) EnableInput();
      return;
    }
    case kFriends:
      if (live) {
        PlayUiSound(kUiSoundSelect);
        ShowInvite(live->GetLobbyId());
      }
      return;
    // NextEntry and AreaOf already keep these two entries out of the eight-entry menu; the test
    // here holds for a selection that arrives another way.
    case kResetLevel: if (m_IsHostStory) ShowQuestion(kStateResetLevel); return;
    case kExitLevel: if (m_IsHostStory) ShowQuestion(kStateExitLevel); return;
    case kExitGame: ShowQuestion(kStateExitGame); return;
    default: return;
  }
}

// Serves the five question states, where selection 0 acts and 1 cancels. The first part reads the
// input for all of them, and the rest carries out the answer by state. Back has the same effect as
// accepting cancel, whichever button is highlighted.
void LivePauseMenuNode::UpdateQuestion() {
  const i32 before = m_Selection;
  bool accept = WasPressed(kMenuAccept, m_Controller);
  // The question to a host left alone has no way back: it must be answered with one of its two
  // buttons, so back presses and right clicks are ignored.
  bool back = m_State != kStateAlone && (WasPressed(kMenuBack, m_Controller) || WasRightClicked());
  // 1 - m_Selection swaps 0 and 1. Left and right share one test, so pressing both in a frame
  // still swaps once.
  if (WasPressed(kMenuRight, m_Controller) || WasPressed(kMenuLeft, m_Controller)) m_Selection = 1 - m_Selection;
  if (WasMouseMoved()) {
    if (IsMouseOver(kCancelButton)) m_Selection = 1;
    else if (IsMouseOver(kActionButton)) m_Selection = 0;
  }
  if (WasLeftClicked()) {
    if (WasClickedIn(kCancelButton)) m_Selection = 1, accept = true;
    else if (WasClickedIn(kActionButton)) m_Selection = 0, accept = true;
    else if (WasClickedIn(kAcceptPromptArea)) accept = true;
    else if (m_State != kStateAlone && WasClickedIn(kBackPromptArea)) back = true;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (MenuConfirmPiece* box = Confirm()) box->ShowExitGameConfirm(u32(m_Selection));
  }
  if (!accept && !back) {
    // No frame time is passed to this method, so the box advances by a fixed sixtieth of a second
    // per call.
    if (MenuConfirmPiece* box = Confirm()) box->Update(1.0f / 60.0f);
    return;
  }
  if (m_State == kStateExitDoor) {
    PlayUiSound(accept ? kUiSoundSelect : kUiSoundBack);
    DisableInput();
    // Only accept on the action button sends the player out. Both answers then lift the pause and
    // hide the menu, without going through BackToGame.
    if (accept && m_Selection == 0) m_Game->SendPlayerToExit(u32(m_Controller < 0 ? 0 : m_Controller));
    m_Selection = 0;
    Highlight();
    m_Game->SetPaused(false, true);
    Hide();
    return;
  }
  if (m_State == kStateAlone) {
    if (m_Selection == 0) {
      PlayUiSound(kUiSoundSelect);
      m_State = kStateEndGame;
      // Clears the reason so that HandOver picks the ordinary closing screen and not the notice.
      m_EndReason = 0;
    } else {
      PlayUiSound(kUiSoundBack);
      BackToGame();
    }
    return;
  }
  if (accept && m_Selection == 0) {
    PlayUiSound(kUiSoundSelect);
    if (m_State == kStateExitGame) {
      // When an invitation raised the question, the state stays as it is. The next Update finds
      // the invitation with m_InviteState at 2, sets the join flags and ends the session there;
      // going through kStateEndGame would skip the flags.
      if (m_InviteState == 1) m_InviteState = 2;
      else m_State = kStateEndGame;
      m_EndReason = 0;
      return;
    }
    if (m_State == kStateResetLevel) m_Game->RequestLevelRestart();
    else m_Game->RequestLevelQuit();
    BackToGame();
    return;
  }
  PlayUiSound(kUiSoundBack);
  m_State = kStateMenu;
  m_Selection = 0;
  Highlight();
  // Declining has to clear the pending join as well as the state; with the state alone back at 0,
  // Update would ask the same question again on the next frame.
  if (m_InviteState == 1) {
    u32 slot = 0;
    if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&slot)) g_PlatformDashboard->ClearPendingLobbyJoin(slot);
    m_InviteState = 0;
  }
}

void LivePauseMenuNode::UpdateSignIn() {
  auto back = [&]() {
    m_State = kStateMenu;
    // Brings back the entry that led here, so the player returns to leaderboards, for instance,
    // and not to the top of the menu.
    m_Selection = i32(m_SignInReturn);
    Highlight();
    m_InputDelay = kMenuInputDelay;
  };
  if (WasPressed(kMenuDown, m_Controller) || WasPressed(kMenuRight, m_Controller) ||
      WasPressed(kMenuUp, m_Controller) || WasPressed(kMenuLeft, m_Controller)) {
    m_Selection = 1 - m_Selection;
    PlayUiSound(kUiSoundMove);
    if (SignInMenuPiece* sign = SignIn()) sign->ShowSignIn2(u32(m_Selection));
  } else if (WasPressed(kMenuAccept, m_Controller)) {
    if (m_Selection == 1) PlayUiSound(kUiSoundBack);
    back();
  } else if (WasPressed(kMenuBack, m_Controller)) {
    PlayUiSound(kUiSoundBack);
    back();
  }
}

// ---- drawing ------------------------------------------------------------------------------------

int LivePauseMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  MenuButtonsPiece* bar = Buttons();
  // States without a case, such as hidden or child, draw nothing.
  switch (m_State) {
    case kStateMenu: {
      if (!m_Game || !m_Game->IsGameplayBlocked()) return 0;
      if (bar) bar->DrawPrompts(kPromptBack, kPromptSelect, kTextDepth);
      if (MainMenuPiece* page = Page()) page->Draw();
      DrawTitle(kTitleY, kTextPausedTitle, 1.25f, 1.6f);
      // The range test keeps the index inside kCaptions; a selection outside 0 to 9 shows the
      // first caption.
      DrawLine(0, 0.4f, 1.875f, 2.5f, kWhite, TextA(u32(kCaptions[m_Selection < 0 || m_Selection > 9 ? 0 : m_Selection])));
      if (const char16_t* name = m_Game->GetLevelDisplayName()) DrawLine(0, 0.7f, 1.5f, 1.5f, kWhite, name);
      return 0;
    }
    case kStateJoinNotice: {
      if (bar) bar->DrawPrompts(-1, kPromptContinue, kNoticePromptDepth);
      MenuErrorPiece* box = ErrorBox();
      if (!box) return 0;
      // Codes 4 and 5 begin with the stored player name, the others use table rows alone. A code
      // without a case of its own gets rows 280 and 281.
      switch (m_NoticeCode) {
        case 1: box->DrawTwoLines(0, TextA(282), TextA(283), 0); break;
        case 2: box->DrawTwoLines(0, TextA(849), TextA(850), 0); break;
        case 3: box->DrawThreeLines(0, TextA(286), TextA(287), TextA(288), 0); break;
        case 4: box->DrawTwoLines(0, m_NoticeName, TextA(296), 0); break;
        case 5: box->DrawTwoLines(0, m_NoticeName, TextA(297), 0); break;
        case 6: box->DrawThreeLines(0, TextA(293), TextA(294), TextA(295), 0); break;
        case 7: box->DrawThreeLines(0, TextA(289), TextA(290), TextA(291), 0); break;
        case 8: box->DrawThreeLines(0, TextA(1261), TextA(1262), TextA(1263), 0); break;
        default: box->DrawTwoLines(0, TextA(280), TextA(281), 0); break;
      }
      return 0;
    }
    case kStateExitDoor: case kStateExitGame: case kStateResetLevel: case kStateExitLevel: {
      if (bar) bar->DrawPrompts(kPromptBack, kPromptReady, kTextDepth);
      if (MenuConfirmPiece* box = Confirm()) box->Draw(kPieceDepth);
      i32 line1 = 91, line2 = 92, caption = 17, title = kTextExitGameTitle;
      if ((m_State == kStateExitDoor || m_State == kStateExitGame) && m_Game && m_Game->IsCommunityStory())
        line1 = 93, line2 = 94;
      if (m_State == kStateResetLevel) line1 = 97, line2 = 98, caption = 19, title = kTextResetTitle;
      if (m_State == kStateExitLevel) {
        const bool challenge = m_Game && m_Game->GetMap() && m_Game->GetMap()->GetGameMode() == kGameModeChallenge;
        line1 = challenge ? 590 : 95, line2 = challenge ? 591 : 96, caption = challenge ? 589 : 18;
        title = challenge ? kTextGiveUpTitle : kTextExitLevelTitle;
      }
      DrawTitle(kQuestionTitleY, title);
      DrawId(0.45f, line1);
      DrawId(0.33f, line2);
      // Names the highlighted button: on cancel it is row 21, the caption of the resume entry,
      // otherwise the caption of the action.
      DrawId(0.15f, m_Selection == 1 ? 21 : caption);
      return 0;
    }
    case kStateAlone:
      // The first prompt is -1 here because UpdateQuestion accepts no back in this state.
      if (bar) bar->DrawPrompts(-1, kPromptReady, kTextDepth);
      if (MenuConfirmPiece* box = Confirm()) box->Draw(kPieceDepth);
      DrawId(0.69f, 603);
      DrawId(0.57f, 604);
      DrawId(0.45f, 605);
      DrawId(0.33f, 606);
      DrawId(0.15f, m_Selection == 0 ? 17 : 21);
      return 0;
    case kStateSignInAchievements: case kStateSignInLeaderboards: case kStateSignInStats: {
      if (bar) bar->DrawPrompts(kPromptBack, kPromptSelect, kTextDepth);
      if (SignInMenuPiece* sign = SignIn()) sign->Draw(kPieceDepth);
      static const i32 kLines[3][3] = {{60, 61, 43}, {62, 63, 42}, {64, 65, 42}};
      const i32* t = kLines[m_State - kStateSignInAchievements];
      DrawId(0.45f, t[0]);
      DrawId(0.33f, t[1]);
      DrawId(0.09f, m_Selection == 0 ? t[2] : 39);
      return 0;
    }
    case kStateLeaving:
      // A session that shuts down within 0.75 seconds shows no waiting text, which would only
      // flash up.
      if (m_LeaveTimer > kLeaveTextDelay) {
        DrawId(0.2f, 614);
        if (MenuSearchingPiece* searching = Searching()) {
          searching->SetMainFrame(1);
          searching->Draw(kSearchingDepth);
        }
      }
      return 0;
    case kStateNoticeIn: case kStateNoticeOut: {
      if (GiftShopPopupPiece* popup = Popup()) popup->Draw(kPopupDepth);
      // The popup is drawn in both states, but its text only while it comes in and after the first
      // 0.4 seconds, so the words are gone once the popup starts to leave.
      if (m_State == kStateNoticeIn && m_NoticeTimer > kNoticeTextDelay && g_ScreenFontMgr) {
        struct Line {
          i32 id;
          f32 y, scale, width;
        };
        static const Line kPrisoner[4] = {{1024, 0.7f, 2.0f, 1.3f}, {1025, 0.45f, 1.25f, 1.1f},
                                          {1026, -0.4f, 1.25f, 1.0f}, {1027, -0.52f, 1.25f, 0.9f}};
        const f32 sx = LanguageWidthScale[LanguageIndex], sy = LanguageHeightScale[LanguageIndex];
        for (const Line& line : kPrisoner) {
          const char16_t* text = TextA(u32(line.id));
          // The fitted width scale already contains sx, so the height divides it out and applies
          // sy. With sx 0.8, sy 0.9 and a line scale of 2.0 the wanted width scale is 1.6; if the
          // fit gives 1.2, the height scale becomes 1.2 * 0.9 / 0.8 = 1.35, and the letters keep
          // their proportions.
          const f32 scale = g_ScreenFontMgr->GetFitScale(0, text, line.scale * sx, line.width, false);
          g_ScreenFontMgr->DrawFontText(0.3f, line.y, scale, scale * sy / sx, 0, kBlack, text, kAlignCentre, kTextDepth);
        }
      }
      return 0;
    }
    default: return 0;
  }
}
