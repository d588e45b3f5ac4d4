/*
 * Runs an editor session's pause menu as a state machine that Update steps once per call. Idle, it
 * watches all four controllers through the start bindings; opening the menu trades those for menu
 * bindings on one controller and pauses the game. Accepted entries resume, start test play, open a
 * child menu or begin the load and save flows, and a dirty level puts a save, discard or cancel
 * question in front of the destructive ones. m_State, m_Selection and m_InputDelay are shared by
 * nearly every step. Leaving or testing the level deletes the menu, so those calls must come last
 * on their path.
 */
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"

#include "Core/InputActions.h"
#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/EditorNodes/EditorEntryMenus.h"
#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/HowToPlayMenuNode.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/World/DoorPieces.h"

u32 g_EditorTipCount = 0;

namespace {
constexpr u32 kConfirmThreeChoices = 3;
constexpr u32 kFirstEditorPage = HowToPlayMenuNode::kFirstEditorPage;

void SetInputMode(u32 mode) {
  if (g_InputMgr) g_InputMgr->SetInputMode(mode);
}

// The main menu's moves by entry: down, up, right, left (-1 no move).
struct Moves {
  i32 down, up, right, left;
};
// Follows the layout in kEntryAreas: two wide entries on top, four in the middle row, two below.
// Entries 6 and 9 sit under 3 and 4, so the outer entries 2 and 5 also move down to 6 and 9. From
// 2, right gives 3, down gives 6, and up from 6 returns to 3, not 2.
Moves MovesOf(i32 entry) {
  switch (entry) {
    case 0: return {2, -1, 1, -1};
    case 1: return {4, -1, -1, 0};
    case 2: return {6, 0, 3, -1};
    case 3: return {6, 0, 4, 2};
    case 4: return {9, 1, 5, 3};
    case 5: return {9, 1, -1, 4};
    case 6: return {-1, 3, 9, -1};
    case 9: return {-1, 4, -1, 6};
    default: return {-1, -1, -1, -1};
  }
}
}  // namespace

// Indexed by entry number, so the order must match the Entry enum. Each area reads left, right,
// top, bottom, with y growing upwards: entry 0 spans x -0.46 to -0.01 and y 0.28 down to 0.06. The
// two blank ones keep 9 at its own index, and the loops skip them by their valid flag.
const FloatRect EditorPauseMenuNode::kEntryAreas[10] = {
    {-0.46f, -0.01f, 0.28f, 0.06f},  {0.01f, 0.46f, 0.28f, 0.06f},   {-0.46f, -0.25f, 0.02f, -0.21f},
    {-0.22f, -0.01f, 0.02f, -0.21f}, {0.01f, 0.23f, 0.02f, -0.21f},  {0.25f, 0.46f, 0.02f, -0.21f},
    {-0.22f, -0.01f, -0.25f, -0.48f}, {},                              {},
    {0.01f, 0.23f, -0.25f, -0.48f},
};
// Indexed by choice: save on the left, discard on the right, cancel centred below them.
// UpdateQuestion's button moves assume this same arrangement.
const FloatRect EditorPauseMenuNode::kChoiceAreas[3] = {
    {-0.29f, -0.03f, 0.11f, -0.17f}, {0.04f, 0.31f, 0.11f, -0.17f}, {-0.13f, 0.14f, -0.22f, -0.51f}};
const FloatRect EditorPauseMenuNode::kYesArea{-0.13f, 0.14f, 0.12f, -0.16f};
const FloatRect EditorPauseMenuNode::kNoArea{-0.13f, 0.14f, -0.22f, -0.51f};

EditorPauseMenuNode::EditorPauseMenuNode(PlatformRenderer* renderContext, LocalSessionNode* session, GameNode* game,
                                         MapNode* map, PlatformContent* store, i32 levelIndex, i32 controller)
    : BaseMenuNode(renderContext), m_Session(session), m_Game(game), m_Controller(controller), m_Store(store),
      m_Map(map) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // Without a factory the pieces stay null, which is why each use of a piece in the menu tests the
  // pointer first. These pieces are borrowed and are not deleted by the destructor, unlike the
  // door piece created further down.
  if (const AssetFactory* f = g_AssetFactory) {
    m_PlaylistPiece = f->GetMenuPlaylistPiece();
    m_PausePiece = f->GetMenuEditorPausePiece();
    m_ConfirmPiece = f->GetMenuConfirmPiece();
    m_ButtonsPiece = f->GetMenuButtonsPiece();
    m_ErrorPiece = f->GetMenuErrorPiece();
  }
  Reset();
  m_Selection = kResume;
  if (m_PausePiece) m_PausePiece->ShowEditorPauseMenu(0);
  // The index is unsigned, so any negative levelIndex becomes 0 here instead of wrapping to a huge
  // value.
  m_RememberedIndex = levelIndex < 0 ? 0u : u32(levelIndex);
  // A store passed in still belongs to the caller. m_OwnsStore marks one made here, so that the
  // destructor frees that one alone. If the allocation fails, the menu carries on with a null
  // store.
  if (!m_Store) {
    PushMemTag(MemTag::PlatformContent);
    m_Store = new (std::nothrow) PlatformContent(this);
    PopMemTag();
    m_OwnsStore = 1;
    if (!m_Store) LogError("EditorPauseMenuNode: no playlist store; loading and saving are refused\n");
  }
  m_TextEntry = new KeyboardHelper(renderContext);
  if (m_ConfirmPiece) {
    m_ConfirmPiece->SetMainFrame(kConfirmThreeChoices);
    m_ConfirmPiece->ShowSaveDiscard(0);
  }
  if (g_AssetFactory) m_DoorPiece = g_AssetFactory->CreateDoorPiece();
  if (m_DoorPiece) m_DoorPiece->SetMainFrameTo4();
  // The count goes up once per menu built, so with the limit of 4 the fourth menu of a run already
  // reaches it, even if the tips were never opened.
  ++g_EditorTipCount;
}

EditorPauseMenuNode::~EditorPauseMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Both releases check their own bound flag, so they do nothing when ExitEditor or the test-play
  // entry has already let the keys go.
  UnbindStartKeys();
  if (m_MenuKeysBound) DisableInput();
  delete m_DoorPiece;
  delete m_TextEntry;
  if (m_OwnsStore && m_Store) {
    m_Store->FreeLists();
    delete m_Store;
  }
}

// ---- input ----

void EditorPauseMenuNode::Reset() {
  if (!m_StartKeysBound && g_InputMgr) {
    if (g_InputMgr->AddManipulator(kAnyController, kRawStart, kMenuAccept, 1.0f) != 0 ||
        g_InputMgr->AddManipulator(kAnyController, kRawBack, kActionBackTips, 1.0f) != 0)
      LogError("No memory to bind the pause menu's start and back\n");
    m_StartKeysBound = 1;
  }
  m_InputDelay = kMenuInputDelay;
  // This has to read m_State before the next line overwrites it. Only the tips are unpaused here;
  // the other ways back to idle call SetPaused themselves.
  if (m_State == kTipsOpen && m_Game) m_Game->SetPaused(false, true);
  m_State = kIdle;
  SetInputMode(kInputModeEditor);
}

void EditorPauseMenuNode::UnbindStartKeys() {
  if (!m_StartKeysBound || !g_InputMgr) return;
  g_InputMgr->ClearManipulator(kAnyController, kRawStart, kMenuAccept, 1.0f);
  g_InputMgr->ClearManipulator(kAnyController, kRawBack, kActionBackTips, 1.0f);
  m_StartKeysBound = 0;
}

// Keys are bound just once, but state, selection and delay are set on each call. A child menu
// handing control back therefore lands on the main menu with resume selected, whichever entry
// opened it. m_Controller must be set beforehand, because the bindings are made for it.
void EditorPauseMenuNode::EnableInput() {
  SetInputMode(kInputModeMenus);
  if (!m_MenuKeysBound) {
    BindButtons(m_Controller);
    BindDirections(m_Controller);
    if (g_InputMgr) {
      if (g_InputMgr->AddManipulator(m_Controller, kRawLeftTrigger, kActionPageForward, 1.0f) != 0 ||
          g_InputMgr->AddManipulator(m_Controller, kRawRightTrigger, kActionPageBack, 1.0f) != 0)
        LogError("No memory to bind the pause menu's page keys\n");
    }
    m_MenuKeysBound = 1;
  }
  m_State = kMain;
  m_Selection = kResume;
  if (m_PausePiece) m_PausePiece->ShowEditorPauseMenu(0);
  m_InputDelay = kMenuInputDelay;
}

// Releases the keys and nothing more: the state and the input mode stay as they were, so each
// caller goes on to Reset, to a new state or to leaving.
void EditorPauseMenuNode::DisableInput() {
  if (!m_MenuKeysBound) return;
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  if (g_InputMgr) {
    g_InputMgr->ClearManipulator(m_Controller, kRawLeftTrigger, kActionPageForward, 1.0f);
    g_InputMgr->ClearManipulator(m_Controller, kRawRightTrigger, kActionPageBack, 1.0f);
  }
  m_MenuKeysBound = 0;
}

bool EditorPauseMenuNode::Pressed(u32 action) const { return WasPressed(action, m_Controller); }

bool EditorPauseMenuNode::Held(u32 action) const {
  bool held = false;
  // Counts as held only if the query was answered and reported the action down; with no input
  // manager the result is false.
  return g_InputMgr && g_InputMgr->IsActionDown(action, m_Controller, &held) == kQueryAnswered && held;
}

// ---- operations the game and the child menus call ----

void EditorPauseMenuNode::ApplyNewLevelSize(const GameSetup* setup) {
  g_EditorLevelDirty = 0;
  if (m_Game) m_Game->ResetEditorMap(setup);
}

void EditorPauseMenuNode::ExitEditor() {
  DisableInput();
  UnbindStartKeys();
  // Ending the game deletes this menu: nothing of it is touched afterwards.
  PlatformRenderer* renderContext = m_RenderContext;
  LocalSessionNode* session = m_Session;
  // The render context and session were copied to locals above because members can't be read once
  // this call returns. Callers must likewise return without using the menu again.
  if (session) session->EndGame();
  OpenPrimaryMenu(renderContext);
}

void EditorPauseMenuNode::ReturnToMenu() {
  PlayUiSound(kUiSoundBack);
  // Zero is both kResume and kChoiceSave, so the one value suits either screen chosen below.
  m_Selection = 0;
  if (!m_InvitationTaken) {
    m_State = kMain;
    if (m_PausePiece) m_PausePiece->ShowEditorPauseMenu(0);
    return;
  }
  m_State = kAskLeave;
  ShowChoice(kChoiceSave);
}

void EditorPauseMenuNode::ShowChoice(i32 choice) {
  if (!m_ConfirmPiece) return;
  // The frame is chosen again on every call, so the result doesn't depend on what the shared
  // confirm piece showed last.
  m_ConfirmPiece->SetMainFrame(kConfirmThreeChoices);
  m_ConfirmPiece->ShowSaveDiscard(u32(choice));
}

// ---- the frame ----

int EditorPauseMenuNode::Update(f32 dt) {
  // While the tips are open, even the tip timer and the pieces stand still; Reset is what ends
  // this state.
  if (m_State == kTipsOpen) return 0;
  m_TipTimer += dt;
  NoOpUpdate();
  if (m_PausePiece) m_PausePiece->Update(dt);
  if (m_ConfirmPiece) m_ConfirmPiece->Update(dt);
  // Counts Update calls, not seconds. It is set again after most actions, so that one press isn't
  // taken twice by successive screens.
  if (m_InputDelay > 0) --m_InputDelay;

  // The storage steps run whatever the input does; some give way to the new state's step at once.
  switch (m_State) {
    case kListing: UpdateListing(); break;
    case kLoadingPlaylist: UpdateLoadingPlaylist(); break;
    case kWalkingLevels: UpdateWalkingLevels(); break;
    case kPlaylistNameEntry:
    case kLevelNameEntry: UpdateNameEntry(dt); break;
    case kCreate:
    case kCreateRecord:
    case kWriteNewPlaylist: UpdateCreate(); break;
    case kStoreLevel:
    case kCopyLevel:
    case kWritePlaylist: UpdateStoreLevel(); break;
    default: break;
  }
  // Tests m_State afresh, since the step above may have changed it. If storage work is still going
  // on, input is ignored; if it has just finished, the new state can take input in this same call.
  switch (m_State) {
    case kListing:
    case kLoadingPlaylist:
    case kWalkingLevels:
    case kPlaylistNameEntry:
    case kLevelNameEntry:
    case kCreate:
    case kCreateRecord:
    case kWriteNewPlaylist:
    case kStoreLevel:
    case kCopyLevel:
    case kWritePlaylist: return 0;
    default: break;
  }

  if (IsPlatformOverlayActive()) return 0;
  if (IsMessageOverlayActive()) {
    // Restarting the delay for as long as the message is up keeps the press that closes it from
    // also working the menu.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  if (m_InputDelay > 0) return 0;
  // A child menu has control in these states. Returning before HandleInvitation also means an
  // invitation waits until the child hands control back.
  if (m_State == kHelpOptionsOpen || m_State == kLevelSizeOpen || m_State == kPlaylistManagerOpen) return 0;
  // True means the invitation was taken in this call, and the menu may already be deleted, so
  // nothing may follow but the return.
  if (HandleInvitation()) return 0;

  // A different user on the menu's controller starts the lists on the first playlist.
  if (m_Controller != -1 && g_PlatformDashboard) {
    const u64 user = g_PlatformDashboard->GetUserId();
    if (user != m_UserId) {
      m_RememberedIndex = 0;
      m_UserId = user;
    }
  }

  switch (m_State) {
    case kIdle: UpdateIdle(); break;
    case kMain: UpdateMain(); break;
    case kAskLeave:
    case kAskReset:
    case kAskLoad: UpdateQuestion(); break;
    case kPlaylistList: UpdatePlaylistList(); break;
    case kSaveChooser: UpdateSaveChooser(); break;
    case kLoadChooser: UpdateLoadChooser(); break;
    case kNoPlaylists:
    case kEmptyPlaylist:
    case kDamagedPlaylist: UpdateListNotice(); break;
    case kHelpPlaylistList:
    case kHelpLoadBar:
    case kHelpLoadLevel:
    case kHelpSaveBar:
    case kHelpSaveSlot: UpdateHelp(); break;
    case kAskOverwriteSlot:
    case kAskOverwriteName: UpdateOverwrite(); break;
    case kSaved:
    case kRefused:
    case kNewPlaylistFailed:
    case kLevelWriteFailed:
    case kEmptyPlaylistName:
    case kPlaylistExists:
    case kEmptyLevelName:
    case kBlankPlaylistName:
    case kBlankLevelName: UpdateSaveNotice(); break;
    default: break;
  }
  return 0;
}

bool EditorPauseMenuNode::HandleInvitation() {
  u32 joinController = 0;
  if (m_InvitationTaken || !g_PlatformDashboard || !g_PlatformDashboard->HasPendingLobbyJoin(&joinController))
    return false;
  u8 flags[4] = {};
  const GameSetup* setup = m_Session ? m_Session->GetGameSetup() : nullptr;
  // Marks the players already present plus the one joining. With player 0 present and controller 2
  // invited, the flags become 1, 0, 1, 0.
  for (u32 i = 0; i < 4; ++i) flags[i] = ((setup && setup->m_Players[i].m_Present) || i == joinController) ? 1 : 0;
  g_PlatformDashboard->SetJoinPlayerFlags(flags);
  // Stops the same pending join from being handled again on the next call while the question is
  // open. Cancelling the question clears it.
  m_InvitationTaken = 1;
  if (!g_EditorLevelDirty) {
    ExitEditor();
    return true;
  }
  // An idle menu has no menu keys bound, so the question couldn't be answered without this. The
  // controller is set before EnableInput binds for it, and the state is set to kAskLeave
  // afterwards because EnableInput leaves it at kMain.
  if (m_State == kIdle) {
    UnbindStartKeys();
    m_Controller = i32(joinController);
    EnableInput();
  }
  m_Controller = i32(joinController);
  if (m_Game) m_Game->SetPaused(true, true);
  m_State = kAskLeave;
  m_Selection = kChoiceSave;
  ShowChoice(kChoiceSave);
  m_InputDelay = kMenuInputDelay;
  return true;
}

void EditorPauseMenuNode::UpdateIdle() {
  if (m_InvitationTaken) {
    ExitEditor();
    return;
  }
  for (u32 c = 0; c < 4; ++c) {
    // While idle, start is bound to kMenuAccept on every controller, so this test reads the start
    // button. The lowest-numbered player pressing it gets the menu, as the return ends the loop.
    if (WasPressed(kMenuAccept, i32(c))) {
      if (m_Session && m_Session->GetSlotState(c) == kLocalSlotEmpty) {
        // A controller not in the game joins it as another editor player.
        PlayUiSound(kUiSoundSelect);
        m_Session->AddLocalPlayer(c);
        if (g_RichPresence) g_RichPresence->SetPlayerActive(c);
        // The press is used up by joining: it doesn't open the menu, and the loop goes on to the
        // next controller.
        continue;
      }
      m_Controller = i32(c);
      // If m_Controller was -1 until now, Update has not yet compared users. Without this the next
      // comparison would see a change from 0 and throw away the starting playlist index.
      if (g_PlatformDashboard) m_UserId = g_PlatformDashboard->GetUserId();
      UnbindStartKeys();
      EnableInput();
      if (m_Game) m_Game->SetPaused(true, true);
      m_InputDelay = kMenuInputDelay;
      PlayUiSound(kUiSoundSelect);
      return;
    }
    if (WasPressed(kActionBackTips, i32(c))) {
      UnbindStartKeys();
      if (m_Game) m_Game->SetPaused(true, true);
      // Set before the child is made, because Reset unpauses the game only when it finds this
      // state.
      m_State = kTipsOpen;
      g_EditorTipCount = 4;
      SetInputMode(kInputModeMenus);
      PushMemTag(MemTag::HowToPlayMenuNode);
      BaseMenuNode* tips = new HowToPlayMenuNode(m_RenderContext, this, nullptr, i32(c), kFirstEditorPage);
      PopMemTag();
      if (!tips) Reset();
      return;
    }
  }
}

void EditorPauseMenuNode::UpdateMain() {
  if (m_InvitationTaken) {
    ExitEditor();
    return;
  }
  const i32 before = m_Selection;
  bool accept = false, back = false;
  const Moves moves = MovesOf(m_Selection);
  // One button counts per call, and accept wins over back and the moves. A direction whose target
  // is -1 leaves the selection alone.
  if (Pressed(kMenuAccept)) accept = true;
  else if (Pressed(kMenuBack) || WasRightClicked()) back = true;
  else if (Pressed(kMenuDown) && moves.down >= 0) m_Selection = moves.down;
  else if (Pressed(kMenuUp) && moves.up >= 0) m_Selection = moves.up;
  else if (Pressed(kMenuRight) && moves.right >= 0) m_Selection = moves.right;
  else if (Pressed(kMenuLeft) && moves.left >= 0) m_Selection = moves.left;
  // Hovering counts only when the mouse has moved, so a resting pointer doesn't pull the selection
  // back from a button move.
  if (WasMouseMoved()) {
    for (i32 e = 0; e < 10; ++e)
      if (kEntryAreas[e].valid && IsMouseOver(kEntryAreas[e])) m_Selection = e;
  }
  if (WasLeftClicked()) {
    bool inEntry = false;
    // A click selects and accepts in one go. The prompt areas are tried only when no entry was
    // hit.
    for (i32 e = 0; e < 10 && !inEntry; ++e) {
      if (!kEntryAreas[e].valid || !WasClickedIn(kEntryAreas[e])) continue;
      m_Selection = e;
      accept = inEntry = true;
    }
    if (!inEntry && WasClickedIn(kAcceptPromptArea)) accept = true;
    else if (!inEntry && WasClickedIn(kBackPromptArea)) back = true;
  }
  if (m_Selection != before) {
    if (m_PausePiece) m_PausePiece->ShowEditorPauseMenu(u32(m_Selection));
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  }
  if (accept) {
    // The delay is set before AcceptEntry because that call can delete this menu, after which no
    // member may be written.
    m_InputDelay = kMenuInputDelay;
    AcceptEntry();
  } else if (back) {
    PlayUiSound(kUiSoundSelect);
    DisableInput();
    // Reset leaves the game paused when coming from the main menu, hence the separate SetPaused
    // call below. The resume entry goes through the same steps.
    Reset();
    if (m_Game) m_Game->SetPaused(false, true);
    m_InputDelay = kMenuInputDelay;
  }
}

// Reached from a clean level directly or from the question's discard. The dirty flag is left
// alone, so backing out of the size menu still counts the old changes as unsaved;
// ApplyNewLevelSize clears it.
void EditorPauseMenuNode::OpenSizeMenu() {
  PlayUiSound(kUiSoundSelect);
  DisableInput();
  m_State = kLevelSizeOpen;
  GameSetup* setup = m_Session ? m_Session->GetGameSetup() : nullptr;
  PushMemTag(MemTag::EditorParamMenuNode);
  BaseMenuNode* child = new EditorParamMenuNode(m_RenderContext, setup, this, m_Controller);
  PopMemTag();
  if (!child) EnableInput();
}

void EditorPauseMenuNode::AcceptEntry() {
  switch (m_Selection) {
    case kResume:
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      Reset();
      if (m_Game) m_Game->SetPaused(false, true);
      break;
    case kTestLevel:
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      UnbindStartKeys();
      if (m_Game) {
        m_Game->SetPaused(false, true);
        // Starts test play and deletes this menu: nothing of it is touched afterwards.
        m_Game->LoadCurrentLevel();
      }
      return;
    case kLoadLevel:
      if (g_EditorLevelDirty) {
        m_State = kAskLoad;
        m_Selection = kChoiceSave;
        ShowChoice(kChoiceSave);
      } else {
        StartLoadFlow();
      }
      break;
    case kResetLevel:
      if (g_EditorLevelDirty) {
        m_State = kAskReset;
        m_Selection = kChoiceSave;
        ShowChoice(kChoiceSave);
      } else {
        OpenSizeMenu();
      }
      break;
    case kPlaylistManager: {
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      // After a visit to the manager the lists start on the first playlist again.
      m_RememberedIndex = 0;
      m_State = kPlaylistManagerOpen;
      GameSetup* setup = m_Session ? m_Session->GetGameSetup() : nullptr;
      PushMemTag(MemTag::PlaylistMenuNode);
      BaseMenuNode* child = new PlaylistMenuNode(m_RenderContext, setup, this, u32(m_Controller));
      PopMemTag();
      if (!child) EnableInput();
      break;
    }
    case kSaveLevel: BeginSave(); break;
    case kExitEditor:
      PlayUiSound(kUiSoundSelect);
      if (g_EditorLevelDirty) {
        m_State = kAskLeave;
        m_Selection = kChoiceSave;
        ShowChoice(kChoiceSave);
      } else {
        ExitEditor();
      }
      break;
    case kHelpOptions: {
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kHelpOptionsOpen;
      PushMemTag(MemTag::HelpMenuNode);
      BaseMenuNode* child = new HelpMenuNode(m_RenderContext, this, m_Game, m_Session, u32(m_Controller), 0);
      PopMemTag();
      if (!child) EnableInput();
      break;
    }
    default: break;
  }
}

void EditorPauseMenuNode::UpdateQuestion() {
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // Down from save or discard goes to cancel, and up from cancel goes to save, even if discard was
  // selected before.
  if (Pressed(kMenuDown) && (m_Selection == 0 || m_Selection == 1)) m_Selection = kChoiceCancel;
  else if (Pressed(kMenuUp) && m_Selection == kChoiceCancel) m_Selection = kChoiceSave;
  else if (Pressed(kMenuRight) && m_Selection == kChoiceSave) m_Selection = kChoiceDiscard;
  else if (Pressed(kMenuLeft) && m_Selection == kChoiceDiscard) m_Selection = kChoiceSave;
  else if (Pressed(kMenuAccept)) accept = true;
  else if (Pressed(kMenuBack) || WasRightClicked()) back = true;
  if (WasMouseMoved()) {
    for (i32 c = 0; c < 3; ++c)
      if (IsMouseOver(kChoiceAreas[c])) m_Selection = c;
  }
  if (WasLeftClicked()) {
    bool inChoice = false;
    for (i32 c = 0; c < 3 && !inChoice; ++c) {
      if (!WasClickedIn(kChoiceAreas[c])) continue;
      m_Selection = c;
      accept = inChoice = true;
    }
    if (!inChoice && WasClickedIn(kAcceptPromptArea)) accept = true;
    else if (!inChoice && WasClickedIn(kBackPromptArea)) back = true;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    ShowChoice(m_Selection);
    m_InputDelay = kMenuInputDelay;
  }
  if (!accept && !back) return;
  m_InputDelay = kMenuInputDelay;
  // Back means cancel whatever is highlighted: with discard selected, back still keeps the
  // changes.
  const i32 choice = back ? kChoiceCancel : m_Selection;
  if (choice == kChoiceSave) {
    BeginSave();
    return;
  }
  if (choice == kChoiceCancel) {
    // Cancelling turns the invitation down. Both the pending join and the flag must go before
    // ReturnToMenu: with the flag still set it would ask the leaving question again, and with the
    // join still pending HandleInvitation would take it up once more.
    if (m_State == kAskLeave && m_InvitationTaken) {
      if (g_PlatformDashboard) g_PlatformDashboard->ClearPendingLobbyJoin(u32(m_Controller));
      m_InvitationTaken = 0;
    }
    ReturnToMenu();
    return;
  }
  // Discard: only leaving forgets the changes here; a new or loaded level clears the flag once it
  // actually replaces the map.
  if (m_State == kAskLeave) {
    PlayUiSound(kUiSoundSelect);
    // The flag is global and outlives this menu, so it is cleared before the exit.
    g_EditorLevelDirty = 0;
    ExitEditor();
  } else if (m_State == kAskReset) {
    OpenSizeMenu();
  } else {
    StartLoadFlow();
  }
}
