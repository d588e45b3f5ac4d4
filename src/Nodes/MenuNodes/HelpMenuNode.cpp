// The help menu's object, frame step, main list, child menus, closing and common drawing. The
// pages live in HelpMenuSettings.cpp, HelpMenuControls.cpp and HelpMenuCinema.cpp.
#include "Nodes/MenuNodes/HelpMenuNode.h"

#include "Core/FlashFontMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuShared.h"
#include "Nodes/MenuNodes/HowToPlayMenuNode.h"
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/SubTitlesNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuCinemaPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"

using namespace helpmenu;

namespace {
// Runs the help menu as a state machine: Update makes the frame's checks and calls the Step method
// for m_State, and Render draws the page for the same state. The main list is the hub, from which
// AcceptEntry enters a page or creates a child menu; pages return through BackToMain and children
// through EnableInput. While a child is open this node stays in the update and render lists but
// does nothing. CloseMenu deletes the node, so its callers must return without touching a member.
constexpr u32 kHeaderHelpOptions = 74;

struct MainEntry {
  i32 textId;
  FloatRect area;
};
// The row number is the value of m_Selection that AcceptEntry switches on, and kMainMoves uses it
// too. The areas form one row of two entries and two rows of three.
const MainEntry kMainEntries[HelpMenuNode::kEntryCount] = {
    {22, {-0.25f, -0.01f, 0.33f, 0.07f}},   {23, {0.03f, 0.24f, 0.33f, 0.07f}},
    {28, {-0.35f, -0.14f, 0.04f, -0.2f}},   {26, {-0.1f, 0.1f, 0.04f, -0.2f}},
    {1133, {0.14f, 0.35f, 0.04f, -0.2f}},   {864, {-0.35f, -0.14f, -0.26f, -0.5f}},
    {25, {-0.1f, 0.1f, -0.26f, -0.5f}},     {27, {0.14f, 0.35f, -0.26f, -0.5f}},
};

// down, up, right, left per entry; -1 leaves the selection.
constexpr i32 kMainMoves[HelpMenuNode::kEntryCount][4] = {
    {2, -1, 1, -1}, {3, -1, -1, 0}, {5, 0, 3, -1}, {6, 0, 4, 2},
    {7, 1, -1, 3},  {-1, 2, 6, -1}, {-1, 3, 7, 5}, {-1, 4, -1, 6},
};
}  // namespace

// Looks up the neighbour in kMainMoves and relies on consecutive action numbers starting at
// kMenuDown. From entry 2, down gives 5; from entry 1, right reads -1 and the selection stays.
i32 HelpMenuNode::MainMove(i32 from, u32 action) {
  if (from < 0 || from >= i32(kEntryCount) || action < kMenuDown || action > kMenuLeft) return from;
  const i32 to = kMainMoves[from][action - kMenuDown];
  return to < 0 ? from : to;
}

// The node enters itself in the update and render lists and is later deleted by CloseMenu, so it
// must be created with new.
HelpMenuNode::HelpMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parent, GameNode* gameNode,
                           SessionNode* session, u32 ownerController, u32)
    : BaseMenuNode(renderContext),
      m_OwnerController(ownerController),
      m_Parent(parent),
      m_GameNode(gameNode),
      m_Session(session) {
  m_Movie = nullptr;
  m_MovieSubtitles = nullptr;
  m_CreditsTime = 0;
  m_SavedMusicId = 1;
  CreateSliders();
  // The pieces are borrowed from the factory and the destructor does not free them. Without a
  // factory none is fetched here, which is why they are tested before use.
  if (g_AssetFactory) {
    m_HelpPiece = g_AssetFactory->GetMenuHelpOptionsPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_CinemaPiece = g_AssetFactory->GetMenuCinemaPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
  }
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // Has to follow the fetching of the pieces, because it shows the main frames through
  // m_HelpPiece.
  EnableInput();
}

// Can run in any state, since Update may close the menu while a movie's objects are still held.
// The parent, game and session are not deleted here.
HelpMenuNode::~HelpMenuNode() {
  delete m_OwnSetup;
  FreeSliders();
  if (m_Movie) {
    m_Movie->Close();
    delete m_Movie;
    m_Movie = nullptr;
  }
  delete m_MovieSubtitles;
  m_MovieSubtitles = nullptr;
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

// Runs at construction, when a child hands back and when opening a child fails; each time the menu
// lands on the first entry of the main list.
void HelpMenuNode::EnableInput() {
  // A child handing back is done with the record it borrowed.
  delete m_OwnSetup;
  // Cleared so that the next call or the destructor does not free the record twice.
  m_OwnSetup = nullptr;
  BindButtons(i32(m_OwnerController));
  BindDirections(i32(m_OwnerController));
  m_State = kStateMain;
  m_Selection = 0;
  ShowMainFrames();
  m_InputDelay = kMenuInputDelay;
}

void HelpMenuNode::DisableInput() {
  UnbindButtons(i32(m_OwnerController));
  UnbindDirections(i32(m_OwnerController));
}

// Reads m_Selection, so callers set it first.
void HelpMenuNode::ShowMainFrames() {
  if (!m_HelpPiece) return;
  m_HelpPiece->ShowMain(0);
  m_HelpPiece->ShowMainMenu(u32(m_Selection));
}

// Unlike EnableInput, this binds nothing, because the pages run on the bindings the main list
// already has.
void HelpMenuNode::BackToMain() {
  m_State = kStateMain;
  m_Selection = 0;
  ShowMainFrames();
  m_InputDelay = kMenuInputDelay;
}

// Releases this menu's input before the parent takes its own, as both may use the same buttons.
// The deletion comes last, and the destructor then removes the node from the lists.
void HelpMenuNode::CloseMenu() {
  DisableInput();
  BaseMenuNode* parent = m_Parent;
  if (parent) parent->EnableInput();
  delete this;
}

// The reasons to close are checked before the input delay, the overlays and the countdown, so a
// lobby join or an ended session closes the menu even while input is held back.
int HelpMenuNode::Update(f32 dt) {
  // A child menu runs and draws itself; it hands control back through EnableInput.
  if (m_State == kStateHowToPlay || m_State == kStatePlayerSetup || m_State == kStatePlayerStats) return 0;

  u32 primarySlot = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&primarySlot)) {
    if (m_Session) {
      const GameSetup* setup = m_Session->GetGameSetup();
      u8 flags[4] = {};
      // Marks the slots already present in the session and the one that is joining: with nobody
      // present and slot 2 joining, the flags become 0, 0, 1, 0.
      for (u32 i = 0; i < 4; ++i) flags[i] = ((setup && setup->m_Players[i].m_Present) || i == primarySlot) ? 1 : 0;
      g_PlatformDashboard->SetJoinPlayerFlags(flags);
    }
    CloseMenu();
    return 0;
  }
  // An offline session closes the menu only once it is over; an online one does so as soon as it
  // is ending.
  if (m_Session && (m_Session->IsSessionOver() || (m_Session->IsOnline() && m_Session->IsEnding()))) {
    CloseMenu();
    return 0;
  }

  NoOpUpdate();
  if (m_HelpPiece) m_HelpPiece->Update(dt);
  // Counted before the returns below, so the delay also runs out under an overlay. A delay of 3
  // skips two frames, and the third reads input again.
  if (m_InputDelay > 0) --m_InputDelay;

  if (g_ErrorMenuNode && g_ErrorMenuNode->IsServiceNoticeShown()) {
    PlayUiSound(kUiSoundBack);
    CloseMenu();
    return 0;
  }
  // Skipping the Step methods also halts what they advance: the credits' time and the movie stand
  // still until input is read again.
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay > 0) return 0;
  if (m_GameNode && m_GameNode->GetCountdown() != 2) return 0;

  switch (m_State) {
    case kStateMain: StepMain(); break;
    case kStateControls: StepControls(); break;
    case kStateSettings: StepSettings(dt); break;
    case kStateVoiceChat: StepVoiceChat(dt); break;
    case kStateCredits: StepCredits(dt); break;
    case kStateCinemaNotice: StepCinemaNotice(); break;
    case kStateCinema: StepCinema(dt); break;
    case kStateMovie: StepMovie(dt); break;
    case kStatePauseKeyNotice: StepPauseKeyNotice(); break;
    default: break;
  }
  return 0;
}

// Reads one key, then hover, then a click, so the mouse has the last word on the selection.
// Clicking another entry both moves to it and accepts it in the same frame.
void HelpMenuNode::StepMain() {
  const i32 owner = i32(m_OwnerController);
  const i32 before = m_Selection;
  bool accept = false, back = false;
  if (WasPressed(kMenuDown, owner)) {
    m_Selection = MainMove(m_Selection, kMenuDown);
  } else if (WasPressed(kMenuUp, owner)) {
    m_Selection = MainMove(m_Selection, kMenuUp);
  } else if (WasPressed(kMenuRight, owner)) {
    m_Selection = MainMove(m_Selection, kMenuRight);
  } else if (WasPressed(kMenuLeft, owner)) {
    m_Selection = MainMove(m_Selection, kMenuLeft);
  } else if (WasPressed(kMenuAccept, owner)) {
    accept = true;
  } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
    back = true;
  }
  if (WasMouseMoved()) {
    for (u32 i = 0; i < kEntryCount; ++i)
      if (IsMouseOver(kMainEntries[i].area)) {
        m_Selection = i32(i);
        break;
      }
  }
  if (WasLeftClicked()) {
    bool onEntry = false;
    for (u32 i = 0; i < kEntryCount && !onEntry; ++i)
      if (WasClickedIn(kMainEntries[i].area)) {
        m_Selection = i32(i);
        accept = onEntry = true;
      }
    // The prompts count only when the click hit no entry, so one click cannot choose an entry and
    // go back.
    if (!onEntry) {
      if (WasClickedIn(kBackPromptArea)) back = true;
      if (WasClickedIn(kAcceptPromptArea)) accept = true;
    }
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_HelpPiece) m_HelpPiece->ShowMainMenu(u32(m_Selection));
    m_InputDelay = kMenuInputDelay;
  }
  if (accept) {
    AcceptEntry();
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    // Must stay the last statement to run, because the object no longer exists afterwards.
    CloseMenu();
  }
}

// Opening a child can fail, so the sound waits for the result; the pages cannot refuse and play
// theirs first.
void HelpMenuNode::AcceptEntry() {
  switch (m_Selection) {
    case kEntryHowToPlay:
    case kEntryPlayerSetup:
    case kEntryPlayerStats: {
      const bool opened = m_Selection == kEntryHowToPlay    ? OpenHowToPlay()
                          : m_Selection == kEntryPlayerSetup ? OpenPlayerSetup()
                                                             : OpenPlayerStats();
      PlayUiSound(opened ? kUiSoundSelect : kUiSoundCannot);
      break;
    }
    case kEntryControls:
      PlayUiSound(kUiSoundSelect);
      EnterControls();
      break;
    case kEntrySettings:
      PlayUiSound(kUiSoundSelect);
      EnterSettings();
      break;
    case kEntryVoiceChat:
      PlayUiSound(kUiSoundSelect);
      EnterVoiceChat();
      break;
    case kEntryCinema:
      PlayUiSound(kUiSoundSelect);
      EnterCinema();
      break;
    case kEntryCredits:
      PlayUiSound(kUiSoundSelect);
      EnterCredits();
      break;
    default: break;
  }
}

// Gives up the input before creating the child, which may bind the same buttons in its
// constructor, as this class does. If no child results, EnableInput takes the input back.
bool HelpMenuNode::OpenHowToPlay() {
  // The how-to-play pages from their topic list, with this menu as their parent.
  DisableInput();
  m_State = kStateHowToPlay;
  PushMemTag(MemTag::HowToPlayMenuNode);
  BaseMenuNode* child = new HowToPlayMenuNode(m_RenderContext, this, m_Session, i32(m_OwnerController), 0);
  PopMemTag();
  if (child) return true;
  m_State = kStateMain;
  EnableInput();
  return false;
}

bool HelpMenuNode::OpenPlayerSetup() {
  // In a game the session's record, with the slots that have a player marked joined; otherwise a
  // fresh record for the owner. The player set-up edits the owner's look and hands control back.
  GameSetup* setup = m_Session ? m_Session->GetGameSetup() : nullptr;
  if (m_GameNode && setup) {
    // Only sets marks: a slot without a player node keeps the value it had.
    for (u32 slot = 0; slot < 4; ++slot)
      if (m_GameNode->GetPlayerNode(slot)) setup->m_Players[slot].m_Present = 1;
  } else {
    // A record made here belongs to this menu and is freed in EnableInput once the player set-up
    // hands back, while the session's record is only borrowed.
    delete m_OwnSetup;
    m_OwnSetup = NewGameSetup(m_OwnerController);
    setup = m_OwnSetup;
  }
  // Tested before the input is given up, so failing here leaves nothing to undo.
  if (!setup) return false;
  DisableInput();
  m_State = kStatePlayerSetup;
  setup->m_OwnerPlayer = i32(m_OwnerController);
  // Every bit except the owner's: controller 1 gives 0xFFFFFFFD.
  const u32 others = ~(1u << m_OwnerController);
  PushMemTag(MemTag::PlayerMenuNode);
  BaseMenuNode* child = new PlayerMenuNode(m_RenderContext, setup, this, m_GameNode, 0, others, m_OwnerController, 0);
  PopMemTag();
  if (child) return true;
  m_State = kStateMain;
  EnableInput();
  return false;
}

// Follows the same steps as OpenHowToPlay: release the input, set the state, create the child, and
// undo both if there is none.
bool HelpMenuNode::OpenPlayerStats() {
  // The leaderboard menu in its player-statistics form, with this menu as its parent.
  DisableInput();
  m_State = kStatePlayerStats;
  PushMemTag(MemTag::LeaderboardMenuNode);
  BaseMenuNode* child = new LeaderboardMenuNode(m_RenderContext, this, m_Session, m_OwnerController, 1);
  PopMemTag();
  if (child) return true;
  m_State = kStateMain;
  EnableInput();
  return false;
}

// Draws by state alone and changes nothing. Under a message overlay nothing is drawn, though
// Update still counts the delay and checks for closing.
int HelpMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    case kStateMain:
      DrawHeader(kHeaderHelpOptions);
      if (m_HelpPiece) m_HelpPiece->Draw();
      // The range test guards the table lookup; the chosen entry's name is drawn large above the
      // entries.
      if (m_Selection >= 0 && m_Selection < i32(kEntryCount))
        DrawText(0.0f, 0.4f, 1.875f * Lx(), 2.2f * Ly(), kWhite, TextA(kMainEntries[m_Selection].textId), kAlignCentre,
                 kMenuDepth);
      DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
      break;
    case kStateControls: DrawControls(); break;
    case kStateSettings: DrawSettings(); break;
    case kStateVoiceChat: DrawVoiceChat(); break;
    case kStateCredits: DrawCredits(); break;
    case kStateCinemaNotice: DrawCinemaNotice(); break;
    case kStateCinema: DrawCinema(); break;
    case kStateMovie:
      if (m_Movie) m_Movie->Render();
      break;
    case kStatePauseKeyNotice: DrawPauseKeyNotice(); break;
    default: break;  // a child menu draws itself
  }
  return 0;
}

void HelpMenuNode::DrawHeader(u32 headerId) { DrawFlashTextFitted(headerId, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth); }

// Hands the ids on unchecked, including the -1 that DrawCredits gives for the right side.
void HelpMenuNode::DrawPrompts(i32 left, i32 right, f32 depth) {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(left, right, depth);
}
