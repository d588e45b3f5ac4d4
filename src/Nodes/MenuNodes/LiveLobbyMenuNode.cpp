// The online lobby's construction, input and states; its drawing is LiveLobbyMenuDraw.cpp.
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/RichPresenceNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"
#include "Pieces/Menus/MenuLobbyPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuSliderPieces.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {
constexpr f32 kSettleSeconds = 0.3f;
constexpr f32 kClientLateSeconds = 1.0f;
constexpr u32 kLobbyPose = 7;
constexpr u32 kLobbyPoseFrame = 2;
constexpr u32 kCustomFace = 5;
constexpr f32 kStickThreshold = 0.85f;
// Screen order of the rows, left to right.
constexpr i32 kScreenOrder[4] = {1, 0, 2, 3};

// The -1 stands where a controller number would go. A nonzero result is logged and nothing more,
// so the remaining bindings are still made after one fails.
void Bind(u32 raw, u32 action, f32 scale) {
  if (g_InputMgr && g_InputMgr->AddManipulator(-1, raw, action, scale) != 0)
    LogError("No memory to bind input %u to action %u\n", raw, action);
}
// Takes the same raw input, action and scale that Bind was given, so a changed binding in
// EnableInput needs the same change in DisableInput.
void Unbind(u32 raw, u32 action, f32 scale) {
  if (g_InputMgr) g_InputMgr->ClearManipulator(-1, raw, action, scale);
}
}  // namespace

const FloatRect LiveLobbyMenuNode::kHelpButtonArea{-0.45f, -0.36f, -0.76f, -0.88f};
// Hovering or clicking here picks selection 0, which resumes the lobby; kLeaveSecondArea picks
// selection 1, which leaves it.
const FloatRect LiveLobbyMenuNode::kLeaveFirstArea{-0.27f, 0.0f, 0.1f, -0.17f};
const FloatRect LiveLobbyMenuNode::kLeaveSecondArea{0.06f, 0.33f, 0.11f, -0.19f};
// Indexed by row, not by entry. The hover and click tests look at a row's area only while that row
// holds an entry, so an empty panel does not react.
const FloatRect LiveLobbyMenuNode::kRowNameAreas[4] = {
    {-0.29f, -0.02f, -0.41f, -0.46f},
    {-0.36f, -0.1f, -0.48f, -0.52f},
    {0.02f, 0.28f, -0.42f, -0.46f},
    {0.1f, 0.35f, -0.48f, -0.52f},
};

// The story test comes first, so a story gets layout 0 even with one player per team. Otherwise
// m_MaxPlayers of 1 gives 1, and 2 gives 2.
u32 LiveLobbyMenuNode::PanelLayout(const GameSetup& setup) {
  if (setup.m_IsStory) return 0;
  return setup.m_MaxPlayers == 1 ? 1 : 2;
}

LiveLobbyMenuNode::LiveLobbyMenuNode(PlatformRenderer* renderContext, LiveSessionNode* session, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup), m_Session(session) {
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // Pieces obtained with a Get call are borrowed and the destructor leaves them alone. Those
  // obtained with a Create call, here the player figures and the two lobby pieces, belong to this
  // menu and are deleted there.
  if (g_AssetFactory) {
    m_ConfirmPiece = g_AssetFactory->GetMenuConfirmPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  }
  if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(1);
  // Read once; the later states branch on this stored answer instead of asking the session again.
  m_IsHost = m_Session && m_Session->IsHost() ? 1 : 0;
  m_Selection = -1;
  CurtainMgrNode::Open();
  if (g_RichPresence && m_Setup) {
    if (m_Setup->m_PlayerMatch) g_RichPresence->SetLobbyA(m_Setup->m_GameType);
    else g_RichPresence->SetLobbyB(m_Setup->m_GameType);
  }
  for (u32 slot = 0; slot < 4; ++slot) {
    m_LocalJoined[slot] = m_Setup && m_Setup->m_Players[slot].m_Present ? 1 : 0;
    if (m_LocalJoined[slot] && g_RichPresence) g_RichPresence->SetPlayerActive(slot);
  }
  // Each row keeps its figure for the life of the menu, while entries move in and out of the row.
  // Without an asset factory the figure stays null, so users of row.player test it first.
  for (Row& row : m_Rows) {
    row.player = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
    if (row.player) {
      row.player->SetPlayerState(kLobbyPose);
      row.player->SetCurrentClipFrame(kLobbyPoseFrame);
    }
  }
  m_Age = 0;
  // The lobby opens only after UpdateWaiting has seen the session report its player limit, because
  // the set-up may not match the session's game yet.
  m_State = kStateWaiting;
  EnableInput();
  if (m_ConfirmPiece) {
    m_ConfirmPiece->SetMainFrame(2);
    m_ConfirmPiece->ShowExitGameConfirm(1);
  }
  if (g_AssetFactory) {
    m_LobbyPiece = g_AssetFactory->CreateMenuMultiplayerLobbyPiece();
    m_Foreground = g_AssetFactory->CreateMenuMultiplayerLobbyFGPiece();
  }
  ApplyPanelLayout();
}

void LiveLobbyMenuNode::ApplyPanelLayout() {
  if (!m_LobbyPiece || !m_Setup) return;
  const u32 layout = PanelLayout(*m_Setup);
  // m_PanelLayout starts at ~0, a value PanelLayout never returns, so the first call with a piece
  // and a set-up always reaches SetSlots. Later calls cost nothing until the layout changes, which
  // lets Update call this every frame.
  if (layout == m_PanelLayout) return;
  m_LobbyPiece->SetSlots(layout);
  m_PanelLayout = layout;
}

LiveLobbyMenuNode::~LiveLobbyMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  for (Row& row : m_Rows) delete row.player;
  delete m_Foreground;
  delete m_LobbyPiece;
}

void LiveLobbyMenuNode::EnableInput() {
  // The flag keeps a second call from adding the same bindings twice. The input delay below is
  // re-armed even when the bindings already exist.
  if (!m_InputBound) {
    BindButtons(-1);
    BindDirections(-1);
    Bind(kRawRightTrigger, kActionNextColour, 1.0f);
    Bind(kRawLeftTrigger, kActionPrevColour, 1.0f);
    // Both stick directions share one at-least threshold, so the leftward reading has its sign
    // turned by the scale: -0.9 becomes 0.9, which passes 0.85.
    Bind(kRawRightStickLeft, kActionCursorLeft, -1.0f);
    Bind(kRawRightStickRight, kActionCursorRight, 1.0f);
    if (g_InputMgr) {
      g_InputMgr->SetActionThreshold(-1, kActionCursorLeft, kStickThreshold, kThresholdAtLeast);
      g_InputMgr->SetActionThreshold(-1, kActionCursorRight, kStickThreshold, kThresholdAtLeast);
    }
    Bind(kRawX, kActionKick, 1.0f);
    Bind(kRawY, kActionInviteOrProfile, 1.0f);
    m_InputBound = true;
  }
  m_InputDelay = kMenuInputDelay;
}

void LiveLobbyMenuNode::DisableInput() {
  // Returns early if nothing is bound, so Leave and Start may call this whatever the input state.
  if (!m_InputBound) return;
  UnbindButtons(-1);
  UnbindDirections(-1);
  Unbind(kRawRightTrigger, kActionNextColour, 1.0f);
  Unbind(kRawLeftTrigger, kActionPrevColour, 1.0f);
  Unbind(kRawRightStickLeft, kActionCursorLeft, -1.0f);
  Unbind(kRawRightStickRight, kActionCursorRight, 1.0f);
  Unbind(kRawX, kActionKick, 1.0f);
  Unbind(kRawY, kActionInviteOrProfile, 1.0f);
  m_InputBound = false;
}

// Input is held back for two separate reasons: the platform's overlay is up, or the frame
// countdown that Update runs down has not reached zero.
bool LiveLobbyMenuNode::InputHeldBack() const { return IsPlatformOverlayActive() || m_InputDelay > 0; }

// Deletes the menu, so a caller must return without touching a member. The session is only let go
// of, not ended: states that want it ended call EndSession before coming here. This class's
// destructor does not unbind the input, hence DisableInput first.
void LiveLobbyMenuNode::Leave() {
  DisableInput();
  m_Session = nullptr;
  OpenPrimaryMenu(m_RenderContext);
  delete this;
}

// Called once the curtain is closed, by the host and by clients alike. The session pointer is
// moved to a local and the member cleared before the game is started. Like Leave, it deletes the
// menu, so callers return at once.
void LiveLobbyMenuNode::Start() {
  DisableInput();
  LiveSessionNode* session = m_Session;
  m_Session = nullptr;
  if (session && !session->StartGame()) {
    // The game could not be made: the session ends and the players return to the menus.
    session->EndSession(2);
    OpenPrimaryMenu(m_RenderContext);
  }
  delete this;
}

void LiveLobbyMenuNode::BroadcastTick() {
  // The test is "greater than", so with kBroadcastFrames at 32 the counter is sent and reset on
  // the 33rd call. BroadcastNow sets the counter to 32, which makes the very next tick send.
  if (++m_BroadcastCounter > kBroadcastFrames) {
    if (m_Session) m_Session->BroadcastLobbyState();
    m_BroadcastCounter = 0;
  }
}

// Acts on every joined local player at once, because a team request and its cancelling apply to
// this machine's players as a group.
void LiveLobbyMenuNode::SetAllLocalButtonStates(u32 state) {
  if (!m_Session) return;
  for (u32 slot = 0; slot < 4; ++slot)
    if (m_LocalJoined[slot]) m_Session->SetLocalLobbyButtonState(slot, state);
}

void LiveLobbyMenuNode::StoreNoticeName(u32 slot) {
  // The static lookup stands in when there is no dashboard object. The 33 passed is the full
  // length of m_NoticeName.
  if (g_PlatformDashboard) g_PlatformDashboard->GetPlayerDisplayName(slot, m_NoticeName, 33);
  else PlatformDashboard::DisplayNameFor(slot, 0, m_NoticeName, 33);
}

u32 LiveLobbyMenuNode::EntryCount() const {
  if (!m_Setup) return 0;
  // Two players on each of two teams give 4, and four on each of two give 8, cut to 4 because
  // there are four rows. Without a set-up the count is 0, so the loops over entries do nothing.
  const u32 n = m_Setup->m_MaxPlayers * m_Setup->m_NumTeams;
  return n < 4 ? n : 4;
}

i32 LiveLobbyMenuNode::RowOfEntry(i32 entry) const {
  // Empty rows hold -1, so asking for entry -1 finds the first empty row rather than failing. A
  // cursor move made while no entry is selected therefore starts from that row.
  for (i32 r = 0; r < 4; ++r)
    if (m_Rows[r].entry == entry) return r;
  return -1;
}

i32 LiveLobbyMenuNode::CursorRowLeft(i32 fromRow) const {
  // Finds the row's place on screen, then walks left past empty rows. From row 2, at place 2, it
  // tries row 0 and then row 1.
  i32 at = 0;
  while (at < 4 && kScreenOrder[at] != fromRow) ++at;
  for (i32 i = at - 1; i >= 0; --i)
    if (m_Rows[kScreenOrder[i]].entry >= 0) return kScreenOrder[i];
  return fromRow;
}

i32 LiveLobbyMenuNode::CursorRowRight(i32 fromRow) const {
  // The mirror of CursorRowLeft: from row 1, at place 0, it tries rows 0, 2 and 3 in that order.
  i32 at = 0;
  while (at < 4 && kScreenOrder[at] != fromRow) ++at;
  for (i32 i = at + 1; i < 4; ++i)
    if (m_Rows[kScreenOrder[i]].entry >= 0) return kScreenOrder[i];
  return fromRow;
}

// ---- the frame ----

int LiveLobbyMenuNode::Update(f32 dt) {
  NoOpUpdate();
  // These pieces advance in every state. The confirm piece is left out because it advances only
  // while one of the two leave questions is open.
  if (m_LobbyPiece) m_LobbyPiece->Update(dt);
  if (m_Foreground) m_Foreground->Update(dt);
  if (m_ButtonsPiece) m_ButtonsPiece->Update(dt);
  if (m_SearchingPiece) m_SearchingPiece->Update(dt);
  m_Age += dt;
  // A joiner's set-up takes the host's game (a story or not, its players per team) from the host's
  // approval, which may come after the lobby was entered and the waiting check had set a layout.
  // The set-up is the session's: it is read only while the lobby's session is there and not ending
  // (once the game starts or the session ends the set-up may be gone).
  const bool inLobby = m_State == kStateWaiting || m_State == kStateClientSettling || m_State == kStateLobby ||
                       m_State == kStateHelp;
  if (inLobby && m_Session && !m_Session->IsEnding()) ApplyPanelLayout();
  for (Row& row : m_Rows)
    if (row.player) row.player->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;

  // The switch below has no case for kStateLeavingForOtherLobby; HandleInvitation does that
  // state's work. When it returns true this object is already deleted, so Update must return
  // without reading a member.
  if (m_State == kStateLobby || m_State == kStateHelp || m_State == kStateLeavingForOtherLobby) {
    if (HandleInvitation()) return 0;  // the menu has left
  }

  if (IsMessageOverlayActive()) {
    // The frame on which the overlay finds the lobby's input live only arms the delay and, for a
    // service notice, changes the state. The state switch is skipped so that no press is read on
    // that frame. A menu already leaving keeps its state.
    if (!InputHeldBack()) {
      m_InputDelay = kMenuInputDelay;
      if (g_ErrorMenuNode && g_ErrorMenuNode->IsServiceNoticeShown() && m_State != kStateLeaving)
        m_State = kStateServiceNotice;
      return 0;
    }
    // The overlay reads the input while it shows: the lobby stays held back until it has closed, so
    // the press that closes it is not the lobby's.
    m_InputDelay = kMenuInputDelay;
  }
  // Taken after the overlay check above may have re-armed the delay, so the cases below see the
  // hold it caused.
  const bool held = InputHeldBack();

  switch (m_State) {
    case kStateWaiting: UpdateWaiting(); break;
    case kStateClientSettling:
      // The order matters: an ending session wins over a running one, and both win over the
      // countdown. UpdateWaiting sets the countdown to 20, so with neither event the lobby opens
      // on the 20th frame spent here.
      if (m_Session && m_Session->IsEnding()) {
        m_EndReason = i32(m_Session->GetEndReason());
        m_State = kStateEnded;
      } else if (m_Session && m_Session->IsSessionRunning()) {
        m_State = kStateClientStarting;
        CurtainMgrNode::CloseFast();
      } else {
        if (m_ClientWait > 0) --m_ClientWait;
        if (m_ClientWait == 0) m_State = kStateLobby;
      }
      break;
    case kStateLobby: UpdateLobby(); break;
    case kStateHelp: UpdateHelp(); break;
    case kStateLeaveDialog:
    case kStateOtherLobbyDialog:
      // The question may be answered inside this call, so the state is tested again before the
      // piece is advanced and the lobby state sent. Broadcasting goes on while the question is
      // open.
      if (!held) UpdateLeaveDialog();
      if (m_State == kStateLeaveDialog || m_State == kStateOtherLobbyDialog) {
        if (m_ConfirmPiece) m_ConfirmPiece->Update(dt);
        BroadcastTick();
      }
      break;
    case kStateEnded:
      if (held) break;
      // A host whose session ended with reason 0 goes on without a press. Everybody else has to
      // accept the notice first.
      if ((m_IsHost && m_EndReason == 0) || WasPressed(kMenuAccept, -1) || WasClickedIn(kAcceptPromptArea)) {
        PlayUiSound(kUiSoundBack);
        m_Session = nullptr;
        m_State = kStateLeaving;
      }
      break;
    case kStateLeaving: Leave(); return 0;
    case kStateKicked:
      // UpdateJoinFailures has already taken this machine's players out of the session, so
      // accepting the notice only has to leave the menu.
      if (!held && (WasPressed(kMenuAccept, -1) || WasClickedIn(kAcceptPromptArea))) {
        PlayUiSound(kUiSoundBack);
        Leave();
        return 0;
      }
      break;
    case kStateKickDialog:
      if (!held) UpdateKickDialog();
      if (m_State == kStateKickDialog) BroadcastTick();
      break;
    case kStateJoinFailed:
      // An ended session replaces the failure notice, since there is no lobby left to go back to.
      if (m_Session && m_Session->IsEnding()) {
        m_EndReason = i32(m_Session->GetEndReason());
        m_State = kStateEnded;
        break;
      }
      if (!held && (WasPressed(kMenuAccept, -1) || WasClickedIn(kAcceptPromptArea))) {
        PlayUiSound(kUiSoundSelect);
        // Accepting the notice returns to the lobby if a local player is still joined, as when a
        // second player was refused. If the failure took the last one, the session is ended and
        // the menu leaves.
        bool anyJoined = false;
        for (u8 j : m_LocalJoined) anyJoined = anyJoined || j;
        if (anyJoined) {
          m_State = kStateLobby;
        } else {
          if (m_Session) m_Session->EndSession(0);
          m_Session = nullptr;
          m_State = kStateLeaving;
          break;
        }
      }
      BroadcastTick();
      break;
    case kStateHostStarting:
      // The switch to the game waits for the curtain to close, and the lobby state keeps going out
      // until then. Start deletes the menu, hence the immediate return.
      if (CurtainMgrNode::IsClosed()) {
        Start();
        return 0;
      }
      BroadcastTick();
      break;
    case kStateClientStarting:
      if (m_Session && m_Session->IsEnding()) {
        m_EndReason = i32(m_Session->GetEndReason());
        m_State = kStateEnded;
        break;
      }
      // A client waits for two independent things, its own curtain and the session's report that
      // the game has started, and they may come in either order.
      if (CurtainMgrNode::IsClosed() && m_Session && m_Session->IsGameStarted()) {
        Start();
        return 0;
      }
      BroadcastTick();
      break;
    case kStateServiceNotice:
      // The session is ended only after the overlay has been closed.
      if (!IsMessageOverlayActive()) {
        if (m_Session) m_Session->EndSession(4);
        m_State = kStateLeaving;
      }
      break;
    default: break;
  }
  return 0;
}

bool LiveLobbyMenuNode::HandleInvitation() {
  u32 slot = 0;
  if (!g_PlatformDashboard || !g_PlatformDashboard->HasPendingLobbyJoin(&slot)) return false;
  // Reached on a frame after the question was answered with leaving. The pending join is not
  // cleared here, because the menu that opens next still has to act on it.
  if (m_State == kStateLeavingForOtherLobby) {
    // The main menu joins the other lobby with the players who are here and the one who accepted.
    u8 flags[4];
    // With local slots 0 and 1 joined and slot 2 accepting, the flags become 1, 1, 1, 0. They are
    // read from the session, so this must come before EndSession.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Session && m_Session->IsLocalSlotJoined(i)) || i == slot) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    if (m_Session) m_Session->EndSession(0);
    Leave();
    return true;
  }
  if (m_Session && g_PlatformDashboard->GetPendingLobby() == m_Session->GetLobbyId()) {
    // An invitation to this very lobby: one more local player joins it.
    if (m_Setup && m_Setup->m_IsStory) {
      // A story takes no extra local player, so the invitation ends in the same notice kind, 0, as
      // a refused player.
      m_NoticeKind = 0;
      m_NoticeSlot = i32(slot);
      m_State = kStateJoinFailed;
    } else if (!g_PlatformDashboard->IsValidPlayerSlot(slot)) {
      m_NoticeKind = kNoticeNotSignedIn;
      m_NoticeSlot = i32(slot);
      StoreNoticeName(slot);
      m_State = kStateJoinFailed;
    } else if (m_Session->AddLocalPlayer(slot) == 0) {
      m_LocalJoined[slot] = 1;
      m_InputDelay = kMenuInputDelay;
      PlayUiSound(kUiSoundSelect);
      if (g_RichPresence) g_RichPresence->SetPlayerActive(slot);
    } else {
      m_LocalJoined[slot] = 0;
      StoreNoticeName(slot);
      m_NoticeSlot = i32(slot);
      m_NoticeKind = 0;
      m_State = kStateJoinFailed;
    }
    // Cleared whatever the outcome was; a join left pending would be handled again on the next
    // frame. The menu still exists here, so the result is false.
    g_PlatformDashboard->ClearPendingLobbyJoin(slot);
    return false;
  }
  // An invitation to another lobby: asked first.
  SetAllLocalButtonStates(kNotReady);
  // The join stays pending while the question is open. Update does not call HandleInvitation in
  // that state, so the question is not asked again each frame. Declining clears the join, and
  // accepting leads back to the top of this method.
  m_ConfirmSlot = i32(slot);
  m_State = kStateOtherLobbyDialog;
  m_Selection = 0;
  ShowLeaveChoice();
  PlayUiSound(kUiSoundBack);
  return false;
}

void LiveLobbyMenuNode::UpdateWaiting() {
  if (m_Age >= kSettleSeconds && m_Age <= kClientLateSeconds) return;
  if (!m_Session) {
    m_State = kStateLeaving;
    return;
  }
  if (m_Session->IsEnding()) {
    m_EndReason = i32(m_Session->GetEndReason());
    m_State = kStateEnded;
    return;
  }
  UpdateJoinFailures();
  // The call above may have moved to a failure or kick notice, which the transitions below would
  // overwrite.
  if (m_State != kStateWaiting) return;
  // Until the session reports a limit above 0 the menu goes on waiting. The session's numbers are
  // copied into the set-up before ApplyPanelLayout, which chooses the layout from m_MaxPlayers.
  if (m_Session->GetMaxPlayers() > 0) {
    if (m_Setup) {
      m_Setup->m_MaxPlayers = u32(m_Session->GetMaxPlayers());
      m_Setup->m_NumTeams = u32(m_Session->GetNumTeams());
      ApplyPanelLayout();
    }
    if (m_Session->IsSessionRunning()) {
      m_State = kStateClientStarting;
      CurtainMgrNode::CloseFast();
    } else if (m_IsHost) {
      m_State = kStateLobby;
    } else {
      m_State = kStateClientSettling;
      m_ClientWait = kClientWaitFrames;
    }
  }
}

void LiveLobbyMenuNode::UpdateHelp() {
  if (!m_Session) {
    m_State = kStateLeaving;
    return;
  }
  if (m_Session->IsEnding()) {
    m_EndReason = i32(m_Session->GetEndReason());
    m_State = kStateEnded;
    return;
  }
  // Only clients follow a running session from here. UpdateStartRule is not called on this page,
  // so a host reading the help does not start the game, even with everyone ready.
  if (!m_IsHost && m_Session->IsSessionRunning()) {
    m_State = kStateClientStarting;
    CurtainMgrNode::CloseFast();
    return;
  }
  UpdateJoinFailures();
  // A failure or kick found just above keeps its state; without this test a press could turn it
  // back into the lobby.
  if (m_State != kStateHelp) return;
  BroadcastTick();
  if (WasPressed(kMenuBack, -1) || WasPressed(kMenuAccept, -1) || WasPressed(kMenuExtra, -1) || WasRightClicked())
    m_State = kStateLobby;
}

void LiveLobbyMenuNode::UpdateJoinFailures() {
  if (!m_Session) return;
  // Each slot takes at most one of three outcomes: failed join, kick or lost sign-in. If several
  // slots fail in one pass, the notice keeps the last one's reason and name. A kick ends the pass
  // and replaces a failure found earlier in it.
  for (u32 slot = 0; slot < 4; ++slot) {
    if (m_Session->TakeJoinFailed(slot)) {
      m_NoticeKind = i32(m_Session->GetJoinFailReason(slot));
      m_State = kStateJoinFailed;
      m_NoticeSlot = i32(slot);
      m_LocalJoined[slot] = 0;
      if (g_RichPresence) g_RichPresence->ClearPlayerActive(slot);
      StoreNoticeName(slot);
    } else if (m_Session->IsConsoleDropped(slot)) {
      // This machine's players were kicked: all of them leave.
      StoreNoticeName(slot);
      m_State = kStateKicked;
      for (u32 s = 0; s < 4; ++s) {
        if (!m_LocalJoined[s]) continue;
        m_LocalJoined[s] = 0;
        if (g_RichPresence) g_RichPresence->ClearPlayerActive(s);
        m_Session->RemoveLocalPlayer(s);
      }
      return;
    } else if (m_LocalJoined[slot] && !(g_PlatformDashboard && g_PlatformDashboard->IsValidPlayerSlot(slot))) {
      // The slot no longer has a valid player, and it is dropped without a notice. A missing
      // dashboard counts the same way. If it was the last local player, UpdateLobby ends the
      // session on its next run.
      m_LocalJoined[slot] = 0;
      if (g_RichPresence) g_RichPresence->ClearPlayerActive(slot);
    }
  }
}

void LiveLobbyMenuNode::UpdateLobby() {
  if (!m_Session) {
    m_State = kStateLeaving;
    return;
  }
  bool anyJoined = false;
  for (u8 j : m_LocalJoined) anyJoined = anyJoined || j;
  // A lobby without a local player has nobody to answer it, so the session is ended and the menu
  // leaves.
  if (!anyJoined) {
    m_Session->EndSession(4);
    m_InputDelay = kMenuInputDelay;
    m_State = kStateLeaving;
    return;
  }
  if (m_PendingTeam >= 0) {
    // A team request is finished only when the session reports every joined local player on the
    // wanted team. With team 1 wanted and the players on 1 and 0 it stays open, and the host asks
    // again each frame. A client's request travels in its button states instead.
    bool all = true;
    for (u32 slot = 0; slot < 4; ++slot)
      if (m_LocalJoined[slot] && m_Session->GetPlayerTeam(m_Session->GetLocalPeerIndex(), slot) != m_PendingTeam)
        all = false;
    if (all) m_PendingTeam = -1;
    else if (m_IsHost) m_Session->RequestTeam(u32(m_PendingTeam));
  }
  const bool held = InputHeldBack();
  // Cleared each frame, set by any slot in UpdateLobbySlots and acted on after that loop, so the
  // remaining slots are still handled in the frame that asks for help.
  m_HelpRequested = false;
  if (!held) UpdateLobbySlots();
  if (m_State == kStateKickDialog) return;  // the slots' loop ended there
  if (!held && m_PendingTeam < 0 && m_State == kStateLobby) {
    if (m_HelpRequested || WasClickedIn(kHelpButtonArea)) {
      m_State = kStateHelp;
    } else {
      // Hovering moves the cursor only when the mouse has moved; otherwise a resting pointer would
      // undo every cursor move made with a controller.
      if (WasMouseMoved()) {
        for (u32 r = 0; r < 4; ++r)
          if (m_Rows[r].entry >= 0 && IsMouseOver(kRowNameAreas[r])) {
            m_CursorEntry = m_Rows[r].entry;
            break;
          }
      }
      for (u32 r = 0; r < 4; ++r)
        if (m_Rows[r].entry >= 0 && WasClickedIn(kRowNameAreas[r])) {
          m_CursorEntry = m_Rows[r].entry;
          ShowUserProfile(0, m_Session->GetEntryUserId(u32(m_CursorEntry)));
          break;
        }
    }
  }
  // The leave questions are exempt because UpdateLeaveDialog checks for an ending session itself
  // on the next frame.
  if (m_Session->IsEnding() && m_State != kStateLeaveDialog && m_State != kStateOtherLobbyDialog &&
      m_State != kStateLeavingForOtherLobby) {
    m_EndReason = i32(m_Session->GetEndReason());
    m_State = kStateEnded;
    return;
  }
  UpdateJoinFailures();
  if (m_State == kStateKicked) return;
  // The slots or the failure check may have opened a question or a notice this frame, and the game
  // must not start from under it.
  if (m_State == kStateLobby) UpdateStartRule();
  BroadcastTick();
  UpdateRows();
}

void LiveLobbyMenuNode::UpdateLobbySlots() {
  const bool story = m_Setup && m_Setup->m_IsStory;
  const u8 peer = m_Session->GetLocalPeerIndex();
  // The loop also ends as soon as a slot changes the state, so later controllers cannot act on a
  // lobby that has given way to a question or notice.
  for (u32 slot = 0; slot < 4 && m_State == kStateLobby; ++slot) {
    const i32 c = i32(slot);
    if (!m_LocalJoined[slot]) {
      if (!WasPressed(kMenuAccept, c)) continue;
      // At most two local players may join by pressing accept: with two joined, a third press is
      // ignored without a notice. A story takes none this way.
      u32 joined = 0;
      for (u8 j : m_LocalJoined) joined += j;
      if (joined >= 2 || story) continue;
      if (!g_PlatformDashboard || !g_PlatformDashboard->IsValidPlayerSlot(slot)) continue;
      if (m_Session->AddLocalPlayer(slot) == 0) {
        m_LocalJoined[slot] = 1;
        m_InputDelay = kMenuInputDelay;
        PlayUiSound(kUiSoundSelect);
        if (g_RichPresence) g_RichPresence->SetPlayerActive(slot);
      } else {
        // A refused player: the notice says there is no room.
        m_LocalJoined[slot] = 0;
        StoreNoticeName(slot);
        m_NoticeSlot = c;
        m_NoticeKind = 0;
        m_State = kStateJoinFailed;
      }
      continue;
    }
    const u32 buttons = m_Session->GetLocalLobbyButtonState(slot);
    const i32 team = m_Session->GetPlayerTeam(peer, slot);
    // Team changes.
    if (m_PendingTeam < 0 && !story && buttons == kNotReady) {
      if (m_Setup && team >= 0) m_Setup->m_Players[slot].m_Team = u8(team);
      // Team 0's panels are on the left of the screen and team 1's on the right, so only a press
      // towards the other side asks for a change.
      i32 wanted = -1;
      if (team == 0 && WasPressed(kMenuRight, c)) wanted = 1;
      else if (team == 1 && WasPressed(kMenuLeft, c)) wanted = 0;
      if (wanted >= 0) {
        m_PendingTeam = wanted;
        SetAllLocalButtonStates(wanted == 1 ? kAskTeam1 : kAskTeam0);
        PlayUiSound(kUiSoundMove);
        // The host can ask the session directly. A client has only marked its players' button
        // states, so it makes the next tick send them.
        if (m_IsHost) m_Session->RequestTeam(u32(wanted));
        else BroadcastNow();
        continue;
      }
    } else if ((m_PendingTeam == 0 && WasPressed(kMenuRight, c)) || (m_PendingTeam == 1 && WasPressed(kMenuLeft, c))) {
      // Pressing back towards the side the players came from withdraws the request. While team 1
      // is wanted, that is a press to the left.
      PlayUiSound(kUiSoundBack);
      m_PendingTeam = -1;
      SetAllLocalButtonStates(kNotReady);
      BroadcastNow();
      continue;
    }
    // While a team change is open, readiness, leaving, kicking and the cursor are all out of
    // reach; only the withdrawal above is read.
    if (m_PendingTeam >= 0) continue;
    if (WasPressed(kMenuAccept, c)) {
      if (buttons == kNotReady || buttons == kReady) {
        m_Session->SetLocalLobbyButtonState(slot, buttons == kNotReady ? kReady : kNotReady);
      } else {
        // The button state is still one of the two team requests although none is pending, so
        // accept resets all local players instead of toggling ready.
        SetAllLocalButtonStates(kNotReady);
        m_PendingTeam = -1;
      }
      PlayUiSound(kUiSoundSelect);
      BroadcastNow();
    } else if (WasPressed(kMenuBack, c) || WasRightClicked()) {
      // The start rule needs every joined player ready, so withdrawing readiness keeps the game
      // from starting while the question is open.
      SetAllLocalButtonStates(kNotReady);
      m_ConfirmSlot = c;
      m_State = kStateLeaveDialog;
      m_Selection = 0;
      ShowLeaveChoice();
      PlayUiSound(kUiSoundBack);
    } else if (m_IsHost && m_Setup && c == m_Setup->m_OwnerPlayer && WasPressed(kActionKick, c)) {
      // The dialog opens only for an entry other than the owner's own and only if its name can be
      // read. The entry and its user id are kept together, so that UpdateKickDialog can tell
      // whether the same user still holds the entry.
      if (m_CursorEntry >= 0 && m_CursorEntry != m_Session->FindLocalPlayerIndex(slot) &&
          m_Session->GetEntryName(u32(m_CursorEntry), m_KickName, 33)) {
        m_KickEntry = m_CursorEntry;
        m_KickUserId = m_Session->GetEntryUserId(u32(m_CursorEntry));
        m_State = kStateKickDialog;
        m_Selection = 0;
        m_KickController = c;
        return;
      }
    } else if (WasPressed(kActionInviteOrProfile, c)) {
      if (m_CursorEntry >= 0) {
        // One button serves two purposes: on an entry of this machine it opens the invitation for
        // this lobby, on any other entry that user's profile.
        if (m_Session->IsLocalEntry(u32(m_CursorEntry)))
          ShowInvite(m_Session->GetLobbyId());
        else
          ShowUserProfile(slot, m_Session->GetEntryUserId(u32(m_CursorEntry)));
      }
    } else if (WasPressed(kActionCursorLeft, c) || WasPressed(kActionCursorRight, c)) {
      const i32 row = RowOfEntry(m_CursorEntry);
      if (row >= 0) {
        const i32 to = WasPressed(kActionCursorLeft, c) ? CursorRowLeft(row) : CursorRowRight(row);
        m_CursorEntry = m_Rows[to].entry;
      }
    } else if (WasPressed(kMenuExtra, c)) {
      m_HelpRequested = true;
    } else if (buttons == kNotReady && team >= 0 &&
               (WasPressed(kActionNextColour, c) || WasPressed(kActionPrevColour, c))) {
      if (WasPressed(kActionNextColour, c)) m_Session->NextTeamColour(u32(team), kColourCount);
      else m_Session->PrevTeamColour(u32(team), kColourCount);
      PlayUiSound(kUiSoundMove);
      BroadcastNow();
    }
  }
}

void LiveLobbyMenuNode::UpdateStartRule() {
  if (!m_IsHost) {
    // Clients do not judge readiness themselves; they follow once the session is running.
    if (m_Session->IsSessionRunning()) {
      m_State = kStateClientStarting;
      CurtainMgrNode::CloseFast();
    }
    return;
  }
  const u32 entries = EntryCount();
  u32 joined = 0, ready = 0;
  bool teamReady[2] = {false, false};
  // Counts the joined and ready players and notes which teams have a ready player. A ready player
  // on neither team 0 nor 1 adds to the ready count but to no team.
  for (u32 e = 0; e < entries; ++e) {
    if (!m_Session->IsEntryInSession(e)) continue;
    ++joined;
    if (m_Session->GetEntryLobbyButtonState(e) == kReady) {
      ++ready;
      const i32 team = m_Session->GetEntryTeam(e);
      if (team == 0 || team == 1) teamReady[team] = true;
    }
  }
  u32 teams = u32(teamReady[0]) + u32(teamReady[1]);
  // A challenge with more than one player per team needs a full lobby. With two per team, 3 joined
  // of 4 sets teams to 0, which blocks the start below unless the game is a story.
  if (m_Setup && m_Setup->m_GameType == kGameTypeChallenge && m_Setup->m_MaxPlayers > 1 && joined < entries) teams = 0;
  const bool story = m_Setup && m_Setup->m_IsStory;
  // Three joined and ready on teams 0, 0 and 1 start the game; all three on team 0 do not, except
  // in a story, which needs no opposing team. One player alone never starts it.
  if (joined > 1 && ready == joined && (teams == 2 || story)) {
    m_State = kStateHostStarting;
    CurtainMgrNode::CloseFast();
  }
}

void LiveLobbyMenuNode::UpdateRows() {
  const u32 entries = EntryCount();
  for (u32 e = 0; e < entries; ++e) {
    const i32 entry = i32(e);
    const bool joined = m_Session->IsEntryInSession(e);
    const i32 team = m_Session->GetEntryTeam(e);
    // An entry counts as present only if it is joined and its row belongs to its current team.
    // Changing team therefore closes the old panel in the same way as leaving the session.
    bool present = joined;
    bool shown = false;
    for (const Row& row : m_Rows)
      if (row.entry == entry) {
        shown = true;
        present = present && row.team == team;
      }
    // The cursor settles on the first present entry when it has none, and lets go of an entry that
    // has left the session.
    if (present && m_CursorEntry < 0) m_CursorEntry = entry;
    if (!joined && m_CursorEntry == entry) m_CursorEntry = -1;
    for (i32 r = 0; r < 4; ++r) {
      Row& row = m_Rows[r];
      if (row.entry != entry) continue;
      // The row stays taken until the figure reports that its popup is down, so the old name and
      // figure remain through the closing animation. Without a figure the row is freed at once.
      const bool up = row.player ? row.player->UpdateConnectPopup(present, m_Session->GetEntryLobbyButtonState(e)) : present;
      if (!up) row.entry = -1;
      if (m_LobbyPiece) m_LobbyPiece->AnimateSlot(r, present ? 1 : 0, 0);
    }
    if (!joined || (shown && present)) continue;
    if (shown) continue;  // still leaving its old row
    m_AnyRowShown = 1;
    // Team 1 uses rows 2 and 3, and any other team value rows 0 and 1. The entry takes the first
    // free one; if both are taken it is tried again next frame. An entry changing team gets its
    // new row the frame after its old one was freed, since shown was worked out before that.
    const i32 first = team == 1 ? 2 : 0;
    for (i32 r = first; r < first + 2; ++r) {
      Row& row = m_Rows[r];
      if (row.entry >= 0) continue;
      row.entry = entry;
      row.team = team;
      m_Session->GetEntryName(e, row.name, 33);
      LogDebugW(u"Adding player %ls\n", row.name);
      u8 family = 0, index = 0;
      if (row.player && m_Session->GetEntryHead(e, &family, &index)) {
        // Another machine's custom face is looked up in a slot of its own, offset by the entry:
        // entry 2 uses kRemoteFaceSlot + 2. Local custom faces and ordinary heads use the index
        // the session gives.
        if (family == kCustomFace && !m_Session->IsLocalEntry(e)) row.player->SetHead(kCustomFace, PlayerPiece::kRemoteFaceSlot + e);
        else row.player->SetHead(family, index);
      }
      break;
    }
  }
}

// The leave question's buttons: "Resume Game" (selection 0) on the left, which the question's clip
// shows as its answer 1, and the door (selection 1) on the right, its answer 0.
void LiveLobbyMenuNode::ShowLeaveChoice() {
  if (m_ConfirmPiece) m_ConfirmPiece->ShowExitGameConfirm(m_Selection == 1 ? 0u : 1u);
}

void LiveLobbyMenuNode::UpdateLeaveDialog() {
  if (m_Session && m_Session->IsEnding()) {
    m_EndReason = i32(m_Session->GetEndReason());
    m_State = kStateEnded;
    return;
  }
  // Of the controllers, only the one that opened the question can answer it, though the mouse may
  // answer as well.
  const i32 c = m_ConfirmSlot;
  const i32 before = m_Selection;
  bool confirm = false, cancel = false;
  if (WasPressed(kMenuAccept, c)) confirm = true;
  else if (WasPressed(kMenuBack, c) || WasRightClicked()) cancel = true;
  else if (WasPressed(kMenuRight, c) || WasPressed(kMenuLeft, c)) m_Selection = 1 - m_Selection;
  if (WasMouseMoved()) {
    if (IsMouseOver(kLeaveFirstArea)) m_Selection = 0;
    if (IsMouseOver(kLeaveSecondArea)) m_Selection = 1;
  }
  // A click on an answer both selects and confirms it, whatever was selected before. A click on
  // the accept prompt confirms the current selection.
  if (WasClickedIn(kLeaveFirstArea)) {
    m_Selection = 0;
    confirm = true;
  } else if (WasClickedIn(kLeaveSecondArea)) {
    m_Selection = 1;
    confirm = true;
  } else if (WasClickedIn(kAcceptPromptArea)) {
    confirm = true;
  } else if (WasClickedIn(kBackPromptArea)) {
    cancel = true;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundSelect);
    ShowLeaveChoice();
  }
  if (confirm && m_Selection == 1) {
    if (m_State == kStateOtherLobbyDialog) {
      // Only the state changes here. The join is still pending, so HandleInvitation picks it up on
      // the next frame and does the leaving.
      m_State = kStateLeavingForOtherLobby;
    } else {
      PlayUiSound(kUiSoundBack);
      const u32 slot = u32(m_ConfirmSlot);
      if (slot < 4) {
        m_LocalJoined[slot] = 0;
        if (g_RichPresence) g_RichPresence->ClearPlayerActive(slot);
        if (m_Session) m_Session->RemoveLocalPlayer(slot);
      }
      m_State = kStateLeaving;
    }
  } else if (confirm || cancel) {
    // Confirming selection 0 and cancelling both return to the lobby and differ only in the sound.
    PlayUiSound(confirm ? kUiSoundSelect : kUiSoundBack);
    // Without this the declined invitation would still be pending, and HandleInvitation would ask
    // again on the next lobby frame.
    if (m_State == kStateOtherLobbyDialog && g_PlatformDashboard) g_PlatformDashboard->ClearPendingLobbyJoin(u32(m_ConfirmSlot));
    m_Selection = 0;
    m_State = kStateLobby;
  }
}

void LiveLobbyMenuNode::UpdateKickDialog() {
  const i32 c = m_KickController;
  if (WasPressed(kMenuAccept, c) || WasClickedIn(kAcceptPromptArea)) {
    // Only the player the dialog was opened for, and only while that entry still holds that user.
    if (m_Session && m_KickEntry >= 0 && m_Session->IsEntryInSession(u32(m_KickEntry)) &&
        m_Session->GetEntryUserId(u32(m_KickEntry)) == m_KickUserId) {
      // A player of this machine is removed alone, by its local index. For any other entry the
      // whole console is dropped, and its menu then takes all of its players out in
      // UpdateJoinFailures.
      if (m_Session->IsLocalEntry(u32(m_KickEntry)))
        m_Session->RemoveLocalPlayer(u32(m_Session->GetEntryLocalIndex(u32(m_KickEntry))));
      else
        m_Session->DropConsole(u32(m_KickEntry));
    }
    // The dialog closes even when the entry has changed hands and nobody was kicked. Clearing the
    // entry keeps an old target from being used again.
    m_KickEntry = -1;
    m_State = kStateLobby;
  } else if (WasPressed(kMenuBack, c) || WasClickedIn(kBackPromptArea) || WasRightClicked()) {
    m_KickEntry = -1;
    m_State = kStateLobby;
  }
}
