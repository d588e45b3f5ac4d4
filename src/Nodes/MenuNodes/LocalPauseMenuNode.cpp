/*
 * Runs the pause menu of a local session as a state machine: a state field decides which input is
 * read, which page is drawn and which pads are bound. While hidden it listens for the accept
 * button of all pads, and a press either opens the menu for that pad, offers a drop-in or skips a
 * cinematic. Entries then lead to yes/no questions, to a sign-in page or to child menus, which
 * take over until EnableInput gives control back. Bindings must be released with the same
 * controller value they were made with, so each change of state unbinds first. Ending the session
 * or entering the editor deletes the menu, so no member may be touched afterwards.
 */
#include "Nodes/MenuNodes/LocalPauseMenuNode.h"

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
#include "Nodes/GameNodes/Game/LocalGameNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"

// The set-up's game style from before a drop-in. UpdateHidden stores it when it sets a join flag,
// and EnableInput writes it back if that flag is still set.
u32 PendingJoinSavedStyle = 0;

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kBlack = 0x000000FFu;  // renderer layout: alpha in the low byte
constexpr u32 kEntryColour = 0xA8B4D8FFu;  // the names of the entries not highlighted
constexpr f32 kEntryTextRaise = 0.04f;     // an entry's name over the lower edge of its button
constexpr f32 kViewAspect = 16.0f / 9.0f;  // view x of a mouse area's x
constexpr i32 kAlignCentre = 2;
constexpr f32 kTextDepth = -960000.0f;
constexpr f32 kPieceDepth = -946000.0f;
constexpr f32 kPopupDepth = -945000.0f;
constexpr i32 kPromptBack = 244;
constexpr i32 kPromptSelect = 242;
// Both notice times are compared with the summed dt: the text appears after 0.4, and accept can
// close the notice after 1.5.
constexpr f32 kNoticeTextDelay = 0.4f;
constexpr f32 kNoticeDismissAfter = 1.5f;
// Intro kinds 2 and 3 can be skipped once the map's frame counter has passed this value; kind 1
// needs no wait.
constexpr u32 kCinematicSkipFrames = 300;

// Captions of the nine entries and of the five test-play entries.
constexpr i32 kCaptions[9] = {21, 26, 25, 3, 4, 5, 19, 18, 17};
// Indexed by the entry numbers of the test-play menu, in the same order as kTestEntryAreas.
constexpr i32 kTestCaptions[5] = {21, 3, 4, 5, 211};
// These two replace the caption of the exit-level entry: the first in a lobby outside a story, the
// second on a challenge map.
constexpr i32 kCaptionChangeMode = 588;
constexpr i32 kCaptionGiveUp = 589;

// Lines of the questions, by state: line 1, line 2, action caption.
// The titles of the menu and of its questions (rows of the first string table), in the amber of
// the highlight above the white lines.
constexpr i32 kTextPausedTitle = 1367, kTextExitGameTitle = 1369, kTextExitLevelTitle = 1370, kTextResetTitle = 1371,
              kTextGiveUpTitle = 1372, kTextChangeModeTitle = 1373;
constexpr u32 kTitleColour = 0x3CB7F6FFu;  // blue, green, red, alpha
constexpr f32 kTitleY = 0.548f, kQuestionTitleY = 0.585f;

// String ids for one question. The caption belongs to answer 1 on the yes/no board but to row 0 on
// the sign-in page, so the two draw paths in Render test the selection the opposite way round.
struct QuestionText {
  i32 line1, line2, caption;
};

// Without a string table this yields an empty string rather than null, so callers can hand the
// result straight to the font manager.
const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }

// Applies the current language's scales itself, so callers pass unscaled sizes. A negative id,
// such as the -1 from CaptionOf, draws nothing.
void DrawFitted(f32 x, f32 y, f32 sx, f32 sy, u32 colour, i32 id, f32 width) {
  if (!g_ScreenFontMgr || id < 0) return;
  g_ScreenFontMgr->DrawFontTextFit(x, y, sx * LanguageWidthScale[LanguageIndex], sy * LanguageHeightScale[LanguageIndex],
                                   0, colour, TextA(u32(id)), kAlignCentre, kTextDepth, width);
}

// These getters can return null, so callers test the result at each use. The menu's states still
// advance when a piece is absent.
MainMenuPiece* Page() { return g_AssetFactory ? g_AssetFactory->GetMainMenuPiece() : nullptr; }
MenuConfirmPiece* Confirm() { return g_AssetFactory ? g_AssetFactory->GetMenuConfirmPiece() : nullptr; }
MenuButtonsPiece* Buttons() { return g_AssetFactory ? g_AssetFactory->GetMenuButtonsPiece() : nullptr; }
SignInMenuPiece* SignIn() { return g_AssetFactory ? g_AssetFactory->GetSignInMenuPiece() : nullptr; }
GiftShopPopupPiece* Popup() { return g_AssetFactory ? g_AssetFactory->GetGiftShopPopupPiece() : nullptr; }

void SetInputMode(u32 mode) {
  if (g_InputMgr) g_InputMgr->SetInputMode(mode);
}

// The sign test comes first because the controller can be -1, which would turn into a huge slot
// number in the cast. Without a dashboard, slots 0 to 3 count as valid.
bool IsValidSlot(i32 controller) {
  return controller >= 0 && (g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(u32(controller)) : controller < 4);
}

}  // namespace

// Three rows of three in entry order, so entry = row * 3 + column. NextEntry relies on the same
// layout, and Render centres the names on these areas.
const FloatRect LocalPauseMenuNode::kEntryAreas[9] = {
    {-0.33f, -0.12f, 0.31f, 0.08f},  {-0.09f, 0.13f, 0.31f, 0.08f},  {0.14f, 0.36f, 0.31f, 0.08f},
    {-0.24f, -0.08f, 0.0f, -0.17f},  {-0.06f, 0.09f, 0.0f, -0.17f},  {0.11f, 0.27f, 0.0f, -0.17f},
    {-0.33f, -0.12f, -0.23f, -0.47f}, {-0.09f, 0.13f, -0.23f, -0.47f}, {0.14f, 0.36f, -0.23f, -0.47f},
};
// Entry 0 spans the top, 1 to 3 share the middle row and 4 lies below them; the tables in
// NextEntry follow this shape.
const FloatRect LocalPauseMenuNode::kTestEntryAreas[5] = {
    {-0.21f, 0.25f, 0.31f, 0.0f},    {-0.23f, -0.08f, -0.08f, -0.23f}, {-0.06f, 0.09f, -0.08f, -0.23f},
    {0.11f, 0.27f, -0.08f, -0.23f},  {-0.09f, 0.11f, -0.35f, -0.58f},
};
// Area 0 on the left is the declining answer and area 1 on the right the confirming one, matching
// m_Selection in UpdateQuestion.
const FloatRect LocalPauseMenuNode::kQuestionAreas[2] = {{-0.27f, 0.0f, 0.11f, -0.18f}, {0.06f, 0.33f, 0.11f, -0.18f}};

// Starts in the hidden state without binding anything; the accept binding for all pads and input
// mode 1 come with Hide().
LocalPauseMenuNode::LocalPauseMenuNode(PlatformRenderer* renderContext, SessionNode* session, GameNode* game,
                                       i32 ownerController, u8 isEditorTest)
    : BaseMenuNode(renderContext),
      m_Session(session),
      m_Game(game),
      m_OwnerController(ownerController),
      m_IsEditorTest(isEditorTest) {
  // A flag left from an earlier menu would make the first EnableInput write an outdated game style
  // into the set-up.
  std::memset(PendingLocalJoins, 0, sizeof(PendingLocalJoins));
  m_State = kStateHidden;
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  m_Selection = 0;
  if (MainMenuPiece* page = Page()) {
    page->ShowMain(m_IsEditorTest ? 1 : 2);
    page->ShowPauseMenu2(0);
    page->SetLockC5Frame(m_IsEditorTest);
  }
}

LocalPauseMenuNode::~LocalPauseMenuNode() {
  // EndForThankYou has already taken the menu out of both lists when it leads here, so Remove then
  // runs a second time for the same node.
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // The accept binding for all pads exists just in the hidden state; each way out of that state
  // releases it first, so it is released here for that state alone.
  if (m_State == kStateHidden) UnbindAccept(-1);
  SetInputMode(0);
}

// ---- showing and hiding -------------------------------------------------------------------------

void LocalPauseMenuNode::Hide() {
  // Controller -1 stands for all pads: any player may open the menu, and UpdateHidden then finds
  // out which one pressed.
  BindAccept(-1);
  m_InputDelay = kMenuInputDelay;
  m_State = kStateHidden;
  SetInputMode(1);
}

// The two menus have separate highlight frames, and m_Selection counts in the numbering of
// whichever menu is shown.
void LocalPauseMenuNode::Highlight() {
  MainMenuPiece* page = Page();
  if (!page) return;
  if (m_IsEditorTest)
    page->ShowPauseMenu1(u32(m_Selection));
  else
    page->ShowPauseMenu2(u32(m_Selection));
}

// Brings the menu to its first entry with input bound to m_Controller, so that field must be set
// before the call. It serves first opening as well as recovery after a child menu could not be
// made.
void LocalPauseMenuNode::EnableInput() {
  for (u32 c = 0; c < 4; ++c) {
    if (!PendingLocalJoins[c]) continue;
    // A join flag still set when the menu takes input again means the style saved before the
    // drop-in goes back into the set-up.
    if (m_Session && m_Session->GetGameSetup()) m_Session->GetGameSetup()->m_GameStyle = PendingJoinSavedStyle;
    PendingLocalJoins[c] = 0;
  }
  SetInputMode(0);
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  m_State = kStateMenu;
  m_InputDelay = kMenuInputDelay;
  m_Selection = 0;
  Highlight();
}

// Releases the bindings of the current m_Controller, so it has to run before that field changes.
// The waiting state it leaves is neither drawn nor updated; the caller sets the state that
// follows.
void LocalPauseMenuNode::DisableInput() {
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  m_State = kStateWaiting;
}

// Does nothing unless the menu is hidden. Pausing the game is left to the caller, unlike the path
// through UpdateHidden.
void LocalPauseMenuNode::Open(u32 controller) {
  if (m_State != kStateHidden) return;
  m_Controller = i32(controller);
  UnbindAccept(-1);
  m_State = kStateWaiting;
  EnableInput();
}

// Acts on the plain menu alone; an open question, notice or child menu stays as it is.
void LocalPauseMenuNode::Close() {
  if (m_State == kStateMenu) Resume();
}

void LocalPauseMenuNode::Resume() {
  DisableInput();
  Hide();
  // The player set-up page edits the game's set-up while the game is paused, so the changes are
  // applied before play goes on.
  if (auto* local = dynamic_cast<LocalGameNode*>(m_Game)) local->ApplyPlayerSetup();
  if (m_Game) m_Game->SetPaused(false, true);
}

// Asks about leaving from within the level, without the menu behind it. Outside a story,
// m_KeepSetup is set so that EndForThankYou later passes on a copy of the set-up. Both answers,
// and back, end in DismissExitConfirm, which resumes the game.
void LocalPauseMenuNode::AskExitDoor(i32 controller) {
  // In the hidden state the accept button is bound for all pads; that must go before the buttons
  // of a single controller are bound.
  if (m_State == kStateHidden) UnbindAccept(-1);
  SetInputMode(0);
  const bool story = m_Game && m_Game->GetSetup() && m_Game->GetSetup()->m_IsStory;
  m_KeepSetup = story ? 0 : 1;
  m_State = story ? kStateExitDoorStory : kStateExitDoor;
  m_Controller = controller;
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  m_Selection = 0;
  m_InputDelay = kMenuInputDelay;
  PlayUiSound(kUiSoundSelect);
  if (MenuConfirmPiece* box = Confirm()) {
    box->SetMainFrame(2);
    box->ShowExitGameConfirm(1);
  }
}

void LocalPauseMenuNode::ShowPrisonerNotice() {
  if (m_State != kStateHidden) return;
  UnbindAccept(-1);
  // Bound for all pads so that any player can close the notice; DismissNotice has to unbind with
  // the same -1.
  BindButtons(-1);
  m_State = kStateNoticeIn;
  if (GiftShopPopupPiece* popup = Popup()) popup->SetState(0);
  m_NoticeTimer = 0;
}

// Returns straight to the hidden state and the running game. Unlike Resume it applies no player
// set-up, since the player page cannot be reached from this question.
void LocalPauseMenuNode::DismissExitConfirm() {
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  BindAccept(-1);
  m_InputDelay = kMenuInputDelay;
  m_State = kStateHidden;
  SetInputMode(1);
  if (m_Game) m_Game->SetPaused(false, true);
}

void LocalPauseMenuNode::DismissNotice() {
  UnbindButtons(-1);
  BindAccept(-1);
  m_InputDelay = kMenuInputDelay;
  m_State = kStateHidden;
  SetInputMode(1);
  if (m_Game) m_Game->SetPaused(false, true);
}

// Called after input was already released for a child that does not exist. Without EnableInput the
// menu would stay in a state that reads no input, with the game paused.
void LocalPauseMenuNode::ChildFailed() {
  LogError("LocalPauseMenuNode: the menu could not be opened; the pause menu stays\n");
  PlayUiSound(kUiSoundCannot);
  EnableInput();
}

// ---- the frame ----------------------------------------------------------------------------------

int LocalPauseMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (MainMenuPiece* page = Page()) page->Update(dt);
  if (MenuConfirmPiece* box = Confirm()) box->Update(dt);
  if (SignInMenuPiece* sign = SignIn()) sign->Update(dt);
  // Another menu has control in these states, so input, invitations and the input delay all stand
  // still here, while the pieces above keep animating.
  if (m_State == kStateChild || m_State == kStateLeaderboard || m_State == kStateDropIn || m_State == kStateLeaving)
    return 0;

  u32 inviteSlot = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&inviteSlot)) {
    // m_InviteState is 0 when nothing has been asked, 1 while the question is open and 2 once it
    // was accepted. UpdateQuestion sets 2, and the departure happens here on a later update.
    if (m_InviteState == 2) {
      u8 flags[4] = {};
      const GameSetup* setup = m_Session ? m_Session->GetGameSetup() : nullptr;
      // Players already present join along with the invited slot: with players in slots 0 and 2
      // and an invitation for slot 1, the flags are 1, 1, 1, 0.
      for (u32 i = 0; i < 4; ++i) flags[i] = ((setup && setup->m_Players[i].m_Present) || i == inviteSlot) ? 1 : 0;
      g_PlatformDashboard->SetJoinPlayerFlags(flags);
      // A hidden menu holds the accept binding of all pads, while an open one holds the buttons
      // and directions of one controller, so each needs its own release.
      if (m_State == kStateHidden) {
        UnbindAccept(-1);
        m_State = kStateWaiting;
      } else {
        DisableInput();
      }
      m_State = kStateLeaving;
      PlatformRenderer* context = m_RenderContext;
      // The main menu is opened while this object still exists; after EndGame no member can be
      // read, hence the immediate return.
      OpenPrimaryMenu(context);
      if (auto* local = dynamic_cast<LocalSessionNode*>(m_Session)) local->EndGame();  // deletes this menu
      return 0;
    }
    // During another question, the sign-in page or a notice the invitation stays pending and is
    // asked once the menu is hidden or back on its entries.
    if (m_InviteState == 0 && (m_State == kStateHidden || m_State == kStateMenu)) {
      if (m_State == kStateHidden) {
        if (m_Game) m_Game->SetPaused(true, true);
        UnbindAccept(-1);
        m_State = kStateWaiting;
        EnableInput();
      }
      // Must follow EnableInput, which binds the buttons the question needs but sets the state to
      // the plain menu.
      m_State = kStateInvite;
      m_Selection = 0;
      if (MenuConfirmPiece* box = Confirm()) {
        box->SetMainFrame(2);
        box->ShowExitGameConfirm(1);
      }
      m_InviteState = 1;
    }
  }

  // The delay counts updates, not time, and drops before the test: a value of 3 skips two updates
  // and lets the third through. It also runs down while an overlay is up.
  if (m_InputDelay > 0) --m_InputDelay;
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay > 0) return 0;

  switch (m_State) {
    case kStateHidden: UpdateHidden(); break;
    case kStateMenu: UpdateMenu(); break;
    case kStateExitGame: case kStateExitLevel: case kStateChangeMode: case kStateReset: case kStateInvite:
    case kStateExitDoorStory: case kStateExitDoor:
      UpdateQuestion();
      break;
    case kStateSignInAchievements: case kStateSignInLeaderboards: case kStateSignInStats: UpdateSignIn(); break;
    case kStateNoticeIn: {
      m_NoticeTimer += dt;
      GiftShopPopupPiece* popup = Popup();
      if (popup) popup->Update(dt);
      // Without a popup piece no animation could ever report its end, so a missing piece moves the
      // notice on at once instead of leaving the game paused.
      if (!popup || popup->IsTutorialOnDone() || (m_NoticeTimer > kNoticeDismissAfter && WasPressed(kMenuAccept, -1))) {
        if (popup) popup->SetMainFrameTo1();
        m_State = kStateNoticeOut;
      }
      break;
    }
    case kStateNoticeOut: {
      GiftShopPopupPiece* popup = Popup();
      if (popup) popup->Update(dt);
      if (!popup || popup->IsTutorialOffDone()) DismissNotice();
      break;
    }
    default: break;
  }
  return 0;
}

// Hands the end of the session over to the thank-you screen. Everything that screen needs is
// gathered first, because EndGame at the bottom deletes this menu.
void LocalPauseMenuNode::EndForThankYou() {
  UnbindAccept(-1);
  // Any state but hidden will do here: the destructor would otherwise release the accept binding a
  // second time.
  m_State = kStateWaiting;
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  GameSetup* session = m_Session ? m_Session->GetGameSetup() : nullptr;
  GameSetup* copy = nullptr;
  // The screen gets its own copy of the set-up when the players chose to change mode. Its owner is
  // the pad that used the menu, or the session's owner if m_Controller is -1, and its Workshop id
  // is cleared.
  if (m_KeepSetup && session) {
    PushMemTag(MemTag::ScoreboardMenuNode);
    copy = new GameSetup();
    PopMemTag();
    if (copy) {
      copy->Init(0);
      *copy = *session;
      copy->m_OwnerPlayer = m_Controller >= 0 ? m_Controller : m_OwnerController;
      copy->m_PublishedFileId = 0;
    }
  }
  // The playlist leaves the game here and passes to the new screen; if that cannot be made, it is
  // this function's to free.
  PlatformContent* content = m_Game ? m_Game->TakePlaylist() : nullptr;
  PushMemTag(MemTag::ScoreboardMenuNode);
  // The Workshop id is read from the session's set-up, since the copy's own id was just set to 0.
  BaseMenuNode* next = new ThankYouMenuNode(m_RenderContext, true, content, false,
                                            session ? session->m_PublishedFileId : 0,
                                            session ? session->m_AuthorUserId : 0,
                                            session ? session->m_PlaylistName : nullptr,
                                            session ? session->m_PlaylistAuthor : nullptr, m_OwnerController, copy);
  PopMemTag();
  if (!next) {
    // Without the thank-you screen nothing would lead back to the menus: the main menu opens here.
    LogError("LocalPauseMenuNode: the thank-you screen could not be made; the main menu opens\n");
    delete copy;
    if (content) content->FreeLists();
    delete content;
    CurtainMgrNode::Open();
    OpenPrimaryMenu(m_RenderContext);
  }
  if (auto* local = dynamic_cast<LocalSessionNode*>(m_Session)) local->EndGame();  // deletes this menu
}

// A finished session takes precedence over all input. Otherwise the pads are read one by one: an
// empty slot asks for a drop-in, an occupied one skips a cinematic or opens the menu.
void LocalPauseMenuNode::UpdateHidden() {
  if (m_Session && m_Session->IsSessionOver()) {
    EndForThankYou();
    return;
  }
  if (!m_Game) return;
  const GameSetup* setup = m_Game->GetSetup();
  for (u32 i = 0; i < 4; ++i) {
    if (!WasPressed(kMenuAccept, i32(i))) continue;
    auto* local = dynamic_cast<LocalSessionNode*>(m_Session);
    // A local session knows its slots' states; for other sessions a slot is empty when the set-up
    // has no present player in it.
    const bool empty = local ? local->GetSlotState(i) == kLocalSlotEmpty : !(setup && setup->m_Players[i].m_Present);
    if (empty) {
      // Joining needs an open curtain, a level clock that is not negative, and a running level
      // that is neither blocked nor abandoned; stories and challenge games take no drop-ins.
      const bool allowed = CurtainMgrNode::IsOpen() && m_Game->GetLevelClock() >= 0 && !m_Game->IsGameplayBlocked() &&
                           !m_Game->IsLevelAbandoned() && setup && !setup->m_IsStory &&
                           setup->m_GameType != kGameTypeChallenge;
      if (allowed) {
        PlayUiSound(kUiSoundSelect);
        // One join is pending at a time, so flags of other pads are cleared before this one is
        // set.
        std::memset(PendingLocalJoins, 0, sizeof(PendingLocalJoins));
        PendingLocalJoins[i] = 1;
        // Saved before the child menu receives the set-up, so that EnableInput can restore the
        // value from before the join.
        PendingJoinSavedStyle = setup->m_GameStyle;
        if (m_IsEditorTest) {
          m_Controller = m_OwnerController;
          if (MainMenuPiece* page = Page()) page->SetLockC5Frame(1);
        } else {
          // On return from the drop-in menu, -1 lets all pads work the pause menu; in a test play
          // it belongs to the owner instead.
          m_Controller = -1;
        }
        m_Game->SetPaused(true, true);
        UnbindAccept(-1);
        m_State = kStateDropIn;
        PushMemTag(MemTag::CoopVersusMenuNode);
        // The mask has all bits set but the joining pad's: for pad 2 it is 0xFFFFFFFB.
        BaseMenuNode* child = new CoopVersusMenuNode(m_RenderContext, m_Game->GetSetup(), this, m_Game, i32(i),
                                                     0xFFFFFFFFu & ~(1u << i));
        PopMemTag();
        if (!child) ChildFailed();
        m_InputDelay = kMenuInputDelay;
        return;
      }
    } else if (!m_Game->IsGameplayBlocked()) {
      PlayUiSound(kUiSoundSelect);
      if (m_Game->IsCinematicLevel()) {
        MapNode* map = m_Game->GetMap();
        const u32 kind = map ? map->GetIntroKind() : 0;
        // Kind 1 can be skipped at once, kinds 2 and 3 from frame 301 on; for other kinds the
        // press has no effect beyond the sound and the delay.
        if (kind == 1 || ((kind == 2 || kind == 3) && map && map->GetFrameCounter() > kCinematicSkipFrames))
          m_Game->ResetPlayerProgress();
      } else if (!CurtainMgrNode::IsClosing() && !CurtainMgrNode::IsClosed()) {
        m_Controller = i32(i);
        if (m_IsEditorTest)
          if (MainMenuPiece* page = Page()) page->SetLockC5Frame(i32(i) == m_OwnerController ? 1 : 0);
        m_Game->SetPaused(true, true);
        UnbindAccept(-1);
        m_State = kStateWaiting;
        EnableInput();
        return;
      }
    }
    // Reached by presses that opened nothing, such as a refused join or a cinematic skip, so that
    // a held or repeated press is not taken again immediately.
    m_InputDelay = kMenuInputDelay;
  }
}

// Gives the entry a direction leads to, or the same entry at an edge. In the nine-entry grid, down
// from 4 gives 7 and down from 7 stays at 7. An index out of range falls back to 0.
i32 LocalPauseMenuNode::NextEntry(bool testPlay, u32 action, i32 s, bool owner) {
  if (!testPlay) {
    if (s < 0 || s > 8) return 0;
    const i32 row = s / 3, column = s % 3;
    switch (action) {
      case kMenuDown: return row < 2 ? s + 3 : s;
      case kMenuUp: return row > 0 ? s - 3 : s;
      case kMenuRight: return column < 2 ? s + 1 : s;
      case kMenuLeft: return column > 0 ? s - 1 : s;
      default: return s;
    }
  }
  // From the middle row the owner gets down to the editor entry 4, while other pads stay where
  // they are, because Accept opens the editor for the owner alone.
  static const i32 kDownOwner[5] = {2, 4, 4, 4, 4};
  static const i32 kDownOther[5] = {2, 1, 2, 3, 2};
  static const i32 kUp[5] = {0, 0, 0, 0, 2};
  static const i32 kRight[5] = {0, 2, 3, 3, 4};
  static const i32 kLeft[5] = {0, 0, 1, 2, 2};
  if (s < 0 || s > 4) return 0;
  switch (action) {
    case kMenuDown: return owner ? kDownOwner[s] : kDownOther[s];
    case kMenuUp: return kUp[s];
    case kMenuRight: return kRight[s];
    case kMenuLeft: return kLeft[s];
    default: return s;
  }
}

// In a story's lobby this is false, so the exit entry keeps its ordinary caption and question
// there.
bool LocalPauseMenuNode::IsInLobbyOutsideStory() const {
  return m_Game && m_Game->IsInLobbyLevel() && !(m_Game->GetSetup() && m_Game->GetSetup()->m_IsStory);
}

// Returns -1 for an index outside the menu, which DrawFitted skips. The lobby test comes before
// the challenge test, so it wins when both hold.
i32 LocalPauseMenuNode::CaptionOf(i32 entry) const {
  if (m_IsEditorTest) return entry >= 0 && entry < 5 ? kTestCaptions[entry] : -1;
  if (entry < 0 || entry > 8) return -1;
  if (entry == kExitLevel) {
    if (IsInLobbyOutsideStory()) return kCaptionChangeMode;
    if (m_Game && m_Game->GetMap() && m_Game->GetMap()->GetGameMode() == kGameModeChallenge) return kCaptionGiveUp;
  }
  return kCaptions[entry];
}

void LocalPauseMenuNode::UpdateMenu() {
  if (m_Game) m_Game->RequestHudRefresh();
  const i32 before = m_Selection;
  const bool owner = m_Controller == m_OwnerController;
  // One direction is taken per update, the first in this order: with down and right pressed
  // together, the selection moves down.
  static const u32 kDirectionsOrder[4] = {kMenuDown, kMenuUp, kMenuRight, kMenuLeft};
  for (u32 action : kDirectionsOrder) {
    if (!WasPressed(action, m_Controller)) continue;
    m_Selection = NextEntry(m_IsEditorTest != 0, action, m_Selection, owner);
    m_InputDelay = kMenuInputDelay;
    break;
  }
  const FloatRect* areas = m_IsEditorTest ? kTestEntryAreas : kEntryAreas;
  const u32 count = m_IsEditorTest ? 5 : 9;
  bool accept = false, back = false;
  // The pointer selects just when it has moved; otherwise one resting on an entry would undo each
  // step made with the pad.
  if (WasMouseMoved())
    for (u32 e = 0; e < count; ++e)
      if (IsMouseOver(areas[e])) {
        m_Selection = i32(e);
        break;
      }
  // A click on an entry both selects and accepts it. The prompt areas are tried when no entry was
  // hit.
  if (WasLeftClicked()) {
    bool hit = false;
    for (u32 e = 0; e < count && !hit; ++e)
      if (WasClickedIn(areas[e])) {
        m_Selection = i32(e);
        accept = hit = true;
      }
    if (!hit) {
      if (WasClickedIn(kAcceptPromptArea)) accept = true;
      else if (WasClickedIn(kBackPromptArea)) back = true;
    }
  }
  if (WasPressed(kMenuAccept, m_Controller)) accept = true;
  if (WasPressed(kMenuBack, m_Controller) || WasRightClicked()) back = true;
  // Pad and mouse may both have changed the selection by now; comparing with the starting value
  // gives one sound and one redraw at most.
  if (m_Selection != before) {
    Highlight();
    PlayUiSound(kUiSoundMove);
  }
  if (accept) {
    // Set before Accept, because entering the editor there deletes this menu. Accept also wins
    // when back was pressed in the same update.
    m_InputDelay = kMenuInputDelay;
    Accept();
  } else if (back) {
    m_InputDelay = kMenuInputDelay;
    PlayUiSound(kUiSoundSelect);
    Resume();
  }
}

// Opens with the declining answer selected, which is frame 1 on the board. The bindings of the
// menu stay in place and serve the question too.
void LocalPauseMenuNode::ShowQuestion(u32 state) {
  PlayUiSound(kUiSoundSelect);
  m_State = state;
  m_Selection = 0;
  MenuConfirmPiece* box = Confirm();
  if (!box) return;
  if (state == kStateReset) {
    box->SetMainFrame(0);
    box->ShowResetConfirm(1);
  } else if (state == kStateExitLevel) {
    box->SetMainFrame(1);
    box->ShowExitLevelConfirm(1);
  } else {
    box->SetMainFrame(2);
    box->ShowExitGameConfirm(1);
  }
}

void LocalPauseMenuNode::Accept() {
  const i32 entry = m_Selection;
  // Maps the shorter test-play menu onto the actions of the full one. The editor entry has no
  // counterpart, becomes -1 and is handled after the switch.
  const i32 action = m_IsEditorTest ? (entry == kTestResume         ? kResume
                                       : entry == kTestLeaderboards ? kLeaderboards
                                       : entry == kTestAchievements ? kAchievements
                                       : entry == kTestHelp         ? kHelp
                                                                    : -1)
                                    : entry;
  // Used when the controller has no valid player slot. It stores the entry in the numbering of the
  // menu shown, so that ReturnFromSignIn can highlight it again.
  auto enterSignIn = [&](u32 state, u32 returnEntry) {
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
  switch (action) {
    case kResume:
      PlayUiSound(kUiSoundSelect);
      Resume();
      return;
    case kPlayerSetup: {
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateChild;
      // Pad 1 gives 0xFFFFFFFD. With no particular pad the mask is 0, which also avoids a shift by
      // a negative amount.
      const u32 mask = m_Controller < 0 ? 0 : (0xFFFFFFFFu & ~(1u << u32(m_Controller)));
      PushMemTag(MemTag::PlayerMenuNode);
      BaseMenuNode* child = m_Game ? new PlayerMenuNode(m_RenderContext, m_Game->GetSetup(), this, m_Game, 0, mask,
                                                        u32(m_Controller < 0 ? m_OwnerController : m_Controller), 0)
                                   : nullptr;
      PopMemTag();
      if (!child) ChildFailed();
      return;
    }
    case kPlayerStats: case kLeaderboards: {
      const bool stats = action == kPlayerStats;
      if (!IsValidSlot(m_Controller)) {
        // The test-play menu has no stats entry, so just the leaderboards need a return entry for
        // each menu.
        enterSignIn(stats ? kStateSignInStats : kStateSignInLeaderboards,
                    stats ? u32(kPlayerStats) : (m_IsEditorTest ? u32(kTestLeaderboards) : u32(kLeaderboards)));
        return;
      }
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateLeaderboard;
      PushMemTag(MemTag::LeaderboardMenuNode);
      BaseMenuNode* child = new LeaderboardMenuNode(m_RenderContext, this, m_Session, u32(m_Controller), stats ? 1 : 0);
      PopMemTag();
      m_InputDelay = kMenuInputDelay;
      if (!child) ChildFailed();
      return;
    }
    case kAchievements:
      if (!IsValidSlot(m_Controller)) {
        enterSignIn(kStateSignInAchievements, m_IsEditorTest ? u32(kTestAchievements) : u32(kAchievements));
        return;
      }
      // An overlay leaves this menu on its entries, whereas a page takes over as a child and has
      // to put the menu into the child state.
      switch (AchievementsMenuNode::ShowFromMenu(this, m_Session, m_Controller)) {
        case AchievementsMenuNode::Shown::Overlay: m_InputDelay = kMenuInputDelay; break;
        case AchievementsMenuNode::Shown::Page: m_State = kStateChild; break;
        case AchievementsMenuNode::Shown::Failed: ChildFailed(); break;
      }
      return;
    case kHelp: {
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateChild;
      PushMemTag(MemTag::HelpMenuNode);
      BaseMenuNode* child = new HelpMenuNode(m_RenderContext, this, m_Game, m_Session,
                                             u32(m_Controller < 0 ? m_OwnerController : m_Controller), 0);
      PopMemTag();
      if (!child) ChildFailed();
      return;
    }
    case kResetLevel: ShowQuestion(kStateReset); return;
    case kExitLevel: ShowQuestion(IsInLobbyOutsideStory() ? kStateChangeMode : kStateExitLevel); return;
    case kExitGame: ShowQuestion(kStateExitGame); return;
    default: break;
  }
  // The level editor entry: only its owner, and not in the lobby.
  if (m_IsEditorTest && entry == kTestEditor && m_Controller == m_OwnerController && m_Game &&
      !m_Game->IsInLobbyLevel()) {
    PlayUiSound(kUiSoundSelect);
    DisableInput();
    // Input is released and the game unpaused while the menu still exists; the next call destroys
    // it.
    m_Game->SetPaused(false, true);
    m_Game->EnterEditMode(true);  // deletes this menu
  }
}

// Handles the yes/no questions: selection 0 on the left declines, 1 on the right confirms. What a
// confirmation does, and where declining leads, depends on m_State.
void LocalPauseMenuNode::UpdateQuestion() {
  const i32 before = m_Selection;
  bool accept = false, back = false;
  if (WasPressed(kMenuRight, m_Controller)) m_Selection = 1;
  else if (WasPressed(kMenuLeft, m_Controller)) m_Selection = 0;
  if (WasMouseMoved()) {
    if (IsMouseOver(kQuestionAreas[1])) m_Selection = 1;
    else if (IsMouseOver(kQuestionAreas[0])) m_Selection = 0;
  }
  if (WasLeftClicked()) {
    if (WasClickedIn(kQuestionAreas[1])) m_Selection = 1, accept = true;
    else if (WasClickedIn(kQuestionAreas[0])) m_Selection = 0, accept = true;
    else if (WasClickedIn(kAcceptPromptArea)) accept = true;
    else if (WasClickedIn(kBackPromptArea)) back = true;
  }
  if (WasPressed(kMenuAccept, m_Controller)) accept = true;
  if (WasPressed(kMenuBack, m_Controller) || WasRightClicked()) back = true;
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
    if (MenuConfirmPiece* box = Confirm()) {
      // The board's frames run opposite to the selection: 0 shows frame 1 and 1 shows frame 0.
      const u32 frame = u32(1 - m_Selection);
      if (m_State == kStateExitLevel) box->ShowExitLevelConfirm(frame);
      else if (m_State == kStateReset) box->ShowResetConfirm(frame);
      else box->ShowExitGameConfirm(frame);
    }
  }
  auto backToMenu = [&]() {
    m_State = kStateMenu;
    m_Selection = 0;
    Highlight();
    m_InputDelay = kMenuInputDelay;
  };
  // The pending join must be cleared along with m_InviteState; with the state at 0 and the join
  // still pending, Update would ask the same question again.
  auto clearInvite = [&]() {
    u32 slot = 0;
    if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&slot)) g_PlatformDashboard->ClearPendingLobbyJoin(slot);
    m_InviteState = 0;
  };
  if (accept) {
    // Accepting waits for an open curtain and leaves the question as it is; back works regardless.
    if (!CurtainMgrNode::IsOpen()) return;
    if (m_Selection == 1) {
      PlayUiSound(kUiSoundSelect);
      switch (m_State) {
        case kStateInvite:
          // Marks the invitation as accepted and keeps the question's state; Update sees the 2 and
          // leaves the session.
          m_InviteState = 2;
          m_InputDelay = kMenuInputDelay;
          return;
        case kStateExitDoorStory: case kStateExitDoor:
          if (m_Game) m_Game->SendPlayerToExit(u32(m_Controller < 0 ? 0 : m_Controller));
          DismissExitConfirm();
          m_InputDelay = kMenuInputDelay;
          return;
        case kStateExitLevel: if (m_Game) m_Game->RequestLevelQuit(); break;
        case kStateChangeMode:
          if (m_Game) m_Game->EndSession();
          // Read by EndForThankYou, which then gives the next screen a copy of the set-up to go on
          // with.
          m_KeepSetup = 1;
          break;
        case kStateReset: if (m_Game) m_Game->RequestLevelRestart(); break;
        case kStateExitGame: if (m_Game) m_Game->EndSession(); break;
        default: break;
      }
      // The quit, restart or end has been asked of the game by now, so the menu hides and unpauses
      // to let play continue. Hide comes second because DisableInput sets the waiting state.
      DisableInput();
      Hide();
      if (m_Game) m_Game->SetPaused(false, true);
      m_InputDelay = kMenuInputDelay;
      return;
    }
    PlayUiSound(kUiSoundBack);
    // The exit door question was not opened from the menu's entries, so declining goes back to the
    // game rather than to the menu.
    if (m_State == kStateExitDoorStory || m_State == kStateExitDoor) {
      DismissExitConfirm();
      return;
    }
    if (m_State == kStateInvite) clearInvite();
    backToMenu();
    return;
  }
  if (back) {
    PlayUiSound(kUiSoundBack);
    if (m_State == kStateExitDoorStory || m_State == kStateExitDoor) {
      DismissExitConfirm();
      return;
    }
    if (m_State == kStateInvite) clearInvite();
    backToMenu();
  }
}

void LocalPauseMenuNode::ReturnFromSignIn() {
  m_State = kStateMenu;
  m_Selection = i32(m_SignInReturn);
  Highlight();
  m_InputDelay = kMenuInputDelay;
}

// A move between the two rows falls through to the sound and highlight at the end; the other
// branches return before that. An invalid slot is possible here, so m_Controller may be -1.
void LocalPauseMenuNode::UpdateSignIn() {
  if (m_Selection == 0 && WasPressed(kMenuDown, m_Controller)) {
    m_Selection = 1;
  } else if (m_Selection == 1 && WasPressed(kMenuUp, m_Controller)) {
    m_Selection = 0;
  } else if (WasPressed(kMenuAccept, m_Controller)) {
    if (m_Selection == 1) PlayUiSound(kUiSoundBack);
    ReturnFromSignIn();
    return;
  } else if (WasPressed(kMenuBack, m_Controller) || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    ReturnFromSignIn();
    return;
  } else {
    return;
  }
  PlayUiSound(kUiSoundMove);
  if (SignInMenuPiece* sign = SignIn()) sign->ShowSignIn2(u32(m_Selection));
  m_InputDelay = kMenuInputDelay;
}

// ---- drawing ------------------------------------------------------------------------------------

int LocalPauseMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  // Nothing is drawn while the menu is hidden, between states or replaced by another menu.
  switch (m_State) {
    case kStateWaiting: case kStateHidden: case kStateChild: case kStateLeaderboard: case kStateDropIn:
    case kStateLeaving:
      return 0;
    default: break;
  }
  const f32 sx = LanguageWidthScale[LanguageIndex], sy = LanguageHeightScale[LanguageIndex];
  if (m_State == kStateMenu) {
    if (MenuButtonsPiece* bar = Buttons()) bar->DrawPrompts(kPromptBack, kPromptSelect, kTextDepth);
    if (MainMenuPiece* page = Page()) page->Draw();
    // The menu's title over the caption of the highlighted entry.
    DrawFitted(0, kTitleY, 1.25f, 1.6f, kTitleColour, kTextPausedTitle, 1.6f);
    DrawFitted(0, 0.4f, 1.875f, 2.5f, kWhite, CaptionOf(m_Selection), 2.4f);
    // Every entry's name in the lower part of its button on the page, the highlighted one brighter,
    // so that the page shows what each direction reaches. The buttons stand on the mouse areas,
    // whose x runs -1..1 across the view: in view units that is 16/9 as wide.
    const bool test = m_IsEditorTest != 0;
    const u32 count = test ? 5 : 9;
    for (u32 i = 0; i < count; ++i) {
      const FloatRect& area = test ? kTestEntryAreas[i] : kEntryAreas[i];
      const u32 colour = i32(i) == m_Selection ? kWhite : kEntryColour;
      // Entry 0 runs from -0.33 to -0.12, so its name is centred at -0.225 * 16/9 = -0.4 and may
      // be 0.21 * 16/9 * 0.85, about 0.32, wide.
      DrawFitted((area.left + area.right) * 0.5f * kViewAspect, area.bottom + kEntryTextRaise, 0.7f, 0.875f, colour,
                 CaptionOf(i32(i)), (area.right - area.left) * kViewAspect * 0.85f);
    }
    if (m_Game && g_ScreenFontMgr)
      if (const char16_t* name = m_Game->GetLevelDisplayName())
        g_ScreenFontMgr->DrawFontText(0, 0.7f, 1.5f * sx, 1.5f * sy, 0, kWhite, name, kAlignCentre, kTextDepth);
    return 0;
  }
  if (m_State == kStateNoticeIn || m_State == kStateNoticeOut) {
    GiftShopPopupPiece* popup = Popup();
    if (popup) popup->Draw(kPopupDepth);
    // The text waits for the popup to come in and vanishes as soon as the closing state begins.
    if (m_State == kStateNoticeIn && m_NoticeTimer > kNoticeTextDelay && g_ScreenFontMgr) {
      struct Line {
        i32 id;
        f32 x, y, scale, width;
      };
      static const Line kLines[4] = {{1024, 0.3f, 0.7f, 2.0f, 1.3f},
                                     {1025, 0.3f, 0.45f, 1.25f, 1.1f},
                                     {1026, 0.4f, -0.4f, 1.25f, 1.0f},
                                     {1027, 0.4f, -0.52f, 1.25f, 0.9f}};
      for (const Line& line : kLines) {
        const char16_t* text = TextA(u32(line.id));
        // The fit yields a width scale; multiplying by sy / sx gives the height the language's own
        // proportion.
        const f32 scale = g_ScreenFontMgr->GetFitScale(0, text, line.scale * sx, line.width, false);
        g_ScreenFontMgr->DrawFontText(line.x, line.y, scale, scale * sy / sx, 0, kBlack, text, kAlignCentre, kTextDepth);
      }
    }
    return 0;
  }
  if (MenuButtonsPiece* bar = Buttons()) bar->DrawPrompts(kPromptBack, kPromptSelect, kTextDepth);
  // The range test and the table index below need the three sign-in states to be consecutive, in
  // the order achievements, leaderboards, stats.
  if (m_State >= kStateSignInAchievements && m_State <= kStateSignInStats) {
    if (SignInMenuPiece* sign = SignIn()) sign->Draw(kPieceDepth);
    static const QuestionText kSignIn[3] = {{60, 61, 43}, {62, 63, 42}, {64, 65, 42}};
    const QuestionText& t = kSignIn[m_State - kStateSignInAchievements];
    DrawFitted(0, 0.45f, 1.5f, 2.0f, kWhite, t.line1, 1.8f);
    DrawFitted(0, 0.33f, 1.5f, 2.0f, kWhite, t.line2, 1.8f);
    DrawFitted(0, 0.09f, 1.5f, 2.0f, kWhite, m_Selection == 0 ? t.caption : 39, 1.8f);
    return 0;
  }
  if (MenuConfirmPiece* box = Confirm()) box->Draw(kPieceDepth);
  QuestionText t{91, 92, 17};
  // The title says what the board asks; the caption over the answers names the highlighted one.
  i32 title = kTextExitGameTitle;
  // Community stories have their own two question lines; the action caption stays the same.
  const bool community = m_Game && m_Game->IsCommunityStory();
  switch (m_State) {
    case kStateExitGame: case kStateInvite: case kStateExitDoorStory:
      t = community ? QuestionText{93, 94, 17} : QuestionText{91, 92, 17};
      break;
    case kStateExitLevel:
      if (m_Game && m_Game->GetMap() && m_Game->GetMap()->GetGameMode() == kGameModeChallenge) {
        t = {590, 591, 589};
        title = kTextGiveUpTitle;
      } else {
        t = {95, 96, 18};
        title = kTextExitLevelTitle;
      }
      break;
    // Leaving by the door outside a story asks the same as changing mode, as both keep the set-up;
    // the door in a story shares the exit-game text above.
    case kStateChangeMode: case kStateExitDoor:
      t = {592, 593, 588};
      title = kTextChangeModeTitle;
      break;
    case kStateReset:
      t = {97, 98, 19};
      title = kTextResetTitle;
      break;
    default: break;
  }
  DrawFitted(0, kQuestionTitleY, 1.5f, 2.0f, kTitleColour, title, 1.8f);
  DrawFitted(0, 0.45f, 1.5f, 2.0f, kWhite, t.line1, 1.8f);
  DrawFitted(0, 0.33f, 1.5f, 2.0f, kWhite, t.line2, 1.8f);
  // The declining answer uses caption 21, the same string as the resume entry.
  DrawFitted(0, 0.15f, 1.5f, 2.0f, kWhite, m_Selection == 0 ? 21 : t.caption, 1.8f);
  return 0;
}
