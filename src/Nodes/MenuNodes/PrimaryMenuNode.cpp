/*
 * Runs the main menu as a state machine. The constructor puts the menu into the update and render
 * lists, after which Update advances m_State and Render draws whatever that state calls for.
 * UpdateList gathers choices from the mouse and four pads, and Choose turns one into a question, a
 * child page over this menu, or a fade to black. After a fade, UpdateChosen creates the next
 * screen and deletes this menu. m_Selection is shared: it holds the highlighted entry in the list
 * and the highlighted answer in a question, so BackToList must reset it.
 */
#include "Nodes/MenuNodes/PrimaryMenuNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Language.h"
#include "Core/LaunchConfig.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"
#include "Nodes/MenuNodes/EditorMenuEntry.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/NewsServerNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/RichPresenceNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuHowToPlayPiece.h"

namespace {
bool IsLiveSessionActive() { return LiveSessionNode::IsLiveSessionActive(); }

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kCentred = 2;
constexpr u32 kMenuMusic = 1;
constexpr u32 kLastAssetRecord = 275;

// The entries' mouse areas, in the order a click or a hover tests them.
struct EntryArea {
  i32 entry;
  // The first two numbers span x and the last two span y. The areas do not overlap, so their order
  // does not affect the result.
  FloatRect area;
};
const EntryArea kEntryAreas[] = {
    {PrimaryMenuNode::kLocalGame, {-0.43f, -0.2f, 0.0f, -0.33f}},
    {PrimaryMenuNode::kOnlinePlay, {-0.08f, 0.14f, 0.0f, -0.33f}},
    {PrimaryMenuNode::kLevelEditor, {0.25f, 0.47f, 0.0f, -0.33f}},
    {PrimaryMenuNode::kLeaderboards, {-0.59f, -0.38f, -0.68f, -0.85f}},
    {PrimaryMenuNode::kAchievements, {-0.2f, -0.05f, -0.68f, -0.85f}},
    {PrimaryMenuNode::kExitGame, {0.41f, 0.56f, -0.68f, -0.85f}},
    {PrimaryMenuNode::kHelpOptions, {0.11f, 0.26f, -0.68f, -0.85f}},
};
// The questions' answers where the question board draws their buttons.
const FloatRect kExitResumeArea = MenuConfirmPiece::kLeft.Rect();
const FloatRect kExitConfirmArea = MenuConfirmPiece::kRight.Rect();
const FloatRect kItemCancelArea = MenuConfirmPiece::kYesNoLeft.Rect();
const FloatRect kItemContinueArea = MenuConfirmPiece::kYesNoRight.Rect();

// Text ids of the questions and notices.
constexpr i32 kItemQuestionLines[] = {1249, 1250, 1251};
constexpr i32 kExitQuestionLines[] = {169, 170};
constexpr i32 kTextContinueOffline = 88, kTextResume = 21, kTextExitGame = 17;
constexpr i32 kTextDownloadingNews = 1131;
constexpr i32 kTextServiceNotAvailable1 = 144, kTextServiceNotAvailable2 = 145;
constexpr i32 kTextBuiltOn = 1271;
constexpr i32 kSessionNoticeLines[] = {1247, 1248};

// The news ticker's window and pace.
constexpr f32 kTickerLeft = -0.91f;
constexpr f32 kTickerWidth = 1.83f;
constexpr f32 kTickerY = -0.57f;
// Distance per unit of m_TickerTime: a character needs 18.3 units to cross the 1.83-wide window.
constexpr f32 kTickerSpeed = 0.1f;
constexpr u32 kTickerBufferSize = 1024;

const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }
f32 TextScaleX() { return LanguageWidthScale[LanguageIndex]; }
f32 TextScaleY() { return LanguageHeightScale[LanguageIndex]; }

// The width of one unit of text with screen font 0 at the language's scales; false when the font
// cannot measure.
bool MeasureUnits(const char16_t* text, u32 count, f32* width) {
  *width = 0;
  if (!g_ScreenFontMgr || !g_ScreenFontMgr->GetFont(0)) return false;
  char16_t piece[kTickerBufferSize];
  // Leaves room for the terminator; a longer text is measured by its first 1023 characters.
  count = std::min<u32>(count, kTickerBufferSize - 1);
  for (u32 i = 0; i < count; ++i) piece[i] = text[i];
  piece[count] = 0;
  f32 h = 0;
  // The font manager reports success as 0.
  return g_ScreenFontMgr->GetTextExtent(0, piece, width, &h, TextScaleX(), TextScaleY(), true) == 0;
}
}  // namespace

// The new menu enters both lists itself, so whoever creates it need not keep the pointer. The
// pieces come from the asset factory and are not released by this class; each may be null and is
// tested before use.
PrimaryMenuNode::PrimaryMenuNode(PlatformRenderer* renderContext) : BaseMenuNode(renderContext) {
  // Remembers whether a configuration was asked for, so that Update posts its notices once when it
  // arrives.
  m_ConfigRequested = (g_PlatformFeatureServer && g_PlatformFeatureServer->RequestConfig()) ? 1 : 0;
  if (g_TriggerMgrNode) g_TriggerMgrNode->LoadScript(nullptr);
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  m_Selection = kLocalGame;
  m_Owner = 0;
  PlayMusic(kMenuMusic);
  m_Cooldown = kMenuInputDelay;
  if (g_MenuDemoNode) g_MenuDemoNode->OpenMovie();
  EnableInput();
  if (g_ErrorMenuNode) g_ErrorMenuNode->Unsuppress();
  // With the curtain still closed the menu starts opening it and takes no choice until it is open.
  if (!CurtainMgrNode::IsOpen()) {
    m_State = kStateCurtainOpening;
    CurtainMgrNode::Open();
  } else {
    m_State = kStateList;
  }
  if (g_RichPresence) g_RichPresence->SetInMenus();
  if (g_AssetFactory) {
    m_MainPiece = g_AssetFactory->GetMainMenuPiece();
    m_ForegroundPiece = g_AssetFactory->GetMainMenuFGPiece();
    m_ConfirmPiece = g_AssetFactory->GetMenuConfirmPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
  }
  if (m_MainPiece) {
    m_MainPiece->ShowMain(0);
    m_MainPiece->ShowMainMenu(u32(m_Selection));
    m_MainPiece->SetLockC5Frame(0);
  }
}

// The lists hold plain pointers, and this menu often deletes itself, so it must be taken out of
// both here.
PrimaryMenuNode::~PrimaryMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

// Also the way back from a child page: the child calls it on its parent.
void PrimaryMenuNode::EnableInput() {
  BindButtons(-1);
  BindDirections(-1);
  m_InputDelay = kMenuInputDelay;
  // Update returns early in these three states, so without the reset the menu would stay dead
  // after a child page closes.
  if (m_State == kStateLeaderboards || m_State == kStateHelp || m_State == kStateAchievements) m_State = kStateList;
}

void PrimaryMenuNode::DisableInput() {
  UnbindButtons(-1);
  UnbindDirections(-1);
}

void PrimaryMenuNode::SetMenuPromptStyle(u32 controllerType) {
  // The keyboard flag and the pad icons of the prompt templates (the button bar, the how-to-play
  // pages and the other prompt pieces that have loaded).
  SetPromptStyle(controllerType);
  if (!g_AssetFactory) return;
  if (MenuButtonsPiece* p = g_AssetFactory->GetMenuButtonsPiece()) p->SetPadIcons(controllerType);
  if (MenuHowToPlayPiece* p = g_AssetFactory->GetMenuHowToPlayPiece()) p->SetPadIcons(controllerType);
}

// Sets the primary player and the prompt style together, so that the button pictures match the pad
// that made the choice.
void PrimaryMenuNode::MakePrimary(u32 pad) {
  if (g_PlatformDashboard) g_PlatformDashboard->SetPrimaryPlayer(pad);
  if (g_InputMgr) SetMenuPromptStyle(g_InputMgr->GetControllerType(pad));
}

// Entries 1 to 3 form the upper row and 4 to 7 the lower one. Down from 2 gives 5; an entry
// already in the lower row stays where it is.
i32 PrimaryMenuNode::MoveDown(i32 e) { return (e >= 1 && e <= 3) ? e + 3 : e; }
i32 PrimaryMenuNode::MoveUp(i32 e) {
  if (e >= 4 && e <= 6) return e - 3;
  // Entry 7 has nothing directly above it and goes to 3. Down from 3 then leads to 6, so the way
  // back differs.
  return e == 7 ? 3 : e;
}
// Moves stop at the ends of a row, so 3 and 7 have no right neighbour and selection does not wrap.
i32 PrimaryMenuNode::MoveRight(i32 e) { return (e == 1 || e == 2 || (e >= 4 && e <= 6)) ? e + 1 : e; }
i32 PrimaryMenuNode::MoveLeft(i32 e) { return (e == 2 || e == 3 || (e >= 5 && e <= 7)) ? e - 1 : e; }

u32 PrimaryMenuNode::EntryTextId(i32 entry) {
  switch (entry) {
    case kLocalGame: return 1;
    case kOnlinePlay: return 2;
    case kLevelEditor: return 211;
    case kLeaderboards: return 3;
    case kAchievements: return 4;
    case kHelpOptions: return 5;
    case kExitGame: return 7;
    default: return 0;
  }
}

bool PrimaryMenuNode::IsEntryAvailable(i32 entry) {
  return entry >= kLocalGame && entry <= kExitGame;
}

// The order of the checks matters: lost pads come first, then the child-page exit, the timers, an
// invitation, the overlays and the input delay, and last the current state's own handler. Several
// paths delete this menu, so nothing after the switch may touch a member.
int PrimaryMenuNode::Update(f32 dt) {
  // The pad of the profile's player (or of the choice under way) unplugged: the message overlay asks
  // for it back, also while a child page lies over this menu.
  const u32 unplugged = m_PadWatch.TakeUnplugged();
  // The mask has one bit per pad, so pad 2 is tested with 4. The primary player's pad is looked at
  // before the owner's, and only one message is shown.
  if (unplugged && g_ErrorMenuNode) {
    const u32 primary = g_PlatformDashboard ? g_PlatformDashboard->GetPrimaryPlayer() : 0;
    for (u32 pad : {primary, m_Owner})
      if (pad < kPhysicalControllers && (unplugged & (1u << pad))) {
        g_ErrorMenuNode->ShowControllerLost(pad);
        break;
      }
  }
  // A child page has control now. Returning here also stops the main piece and the ticker, which
  // continue from the same place afterwards.
  if (m_State == kStateLeaderboards || m_State == kStateHelp || m_State == kStateAchievements) return 0;
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;
  if (m_MainPiece) m_MainPiece->Update(dt);
  m_TickerTime += dt;

  if (m_ConfigRequested) {
    if (const FeatureConfig* config = (g_PlatformFeatureServer ? g_PlatformFeatureServer->GetConfig() : nullptr)) {
      PostPendingNotices(config);
      m_ConfigRequested = 0;
    }
  }

  // An invitation takes priority over whatever the menu is doing, but waits until the asset record
  // kLastAssetRecord is loaded and no platform overlay is open.
  u32 invitedPad = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&invitedPad) && g_AssetFactory &&
      g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord) && !IsPlatformOverlayActive()) {
    m_State = kStateJoiningLobby;
    // An earlier session has not ended yet: the state stays as it is and the join is tried again
    // on the next update.
    if (IsLiveSessionActive()) return 0;
    // On success the session and its lobby menu already exist, so this menu can go. On failure
    // JoinInvitedLobby has cleared the invitation, so the list comes back without another attempt.
    if (JoinInvitedLobby(invitedPad)) {
      MakePrimary(invitedPad);
      if (g_MenuDemoNode) g_MenuDemoNode->CloseMovie();
      delete this;
      return 0;
    }
    BackToList();
    return 0;
  }

  if (IsPlatformOverlayActive()) return 0;
  // The delay is set again for as long as the message is up, so the press that closes it is not
  // also taken as a menu choice.
  if (IsMessageOverlayActive()) {
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  // The two counters run one after the other: m_Cooldown starts counting down only once
  // m_InputDelay has reached 0.
  if (m_InputDelay != 0) return 0;
  if (m_Cooldown > 0) --m_Cooldown;

  switch (m_State) {
    case kStateList: UpdateList(); break;
    case kStateLocalQuestion:
    case kStateOnlineQuestion: UpdateItemQuestion(); break;
    case kStateOnlineChosen:
    case kStateLocalChosen:
    case kStateEditorChosen: UpdateChosen(); break;
    case kStateCurtainOpening:
      if (CurtainMgrNode::IsOpen()) m_State = kStateList;
      break;
    case kStateExitQuestion: UpdateExitQuestion(dt); break;
    case kStateExiting:
      // The time runs only in this state, which UpdateExitQuestion enters with the timer at 0; at
      // 1.5 the quit is requested and the menu goes.
      m_ExitTimer += dt;
      if (m_ExitTimer >= 1.5f) {
        DisableInput();
        if (g_PlatformDashboard) g_PlatformDashboard->RequestQuit();
        delete this;
      }
      break;
    case kStateSessionNotice:
      // Any of the four pads may close the notice, not just the one that chose the entry. Choose
      // sets a cooldown of 30, so the notice stays for at least that many updates.
      if (m_Cooldown == 0) {
        bool pressed = WasRightClicked();
        for (i32 pad = 0; pad < 4 && !pressed; ++pad)
          pressed = WasPressed(kMenuAccept, pad) || WasPressed(kMenuBack, pad);
        if (pressed) BackToList();
      }
      break;
    default: break;
  }
  return 0;
}

void PrimaryMenuNode::UpdateList() {
  // Choices are collected first (the entry chosen and the pad that chose it), then acted on.
  i32 chosen[8] = {};
  bool anyChoice = false;
  const u32 keyboardPad = g_InputMgr ? g_InputMgr->GetKeyboardSlot() : 0;
  if (WasLeftClicked()) {
    for (const EntryArea& e : kEntryAreas) {
      if (WasClickedIn(e.area)) {
        // Stored as pad + 1, so that 0 can mean "not chosen": pad 0 is kept as 1, and the 1 is
        // taken off again before Choose.
        chosen[e.entry] = i32(keyboardPad) + 1;
        anyChoice = true;
        break;
      }
    }
  }
  // Hover counts only when the mouse has moved; otherwise a resting pointer would keep undoing the
  // pads' moves.
  if (WasMouseMoved()) {
    for (const EntryArea& e : kEntryAreas) {
      if (IsMouseOver(e.area)) {
        if (e.entry != m_Selection) {
          m_Selection = e.entry;
          PlayUiSound(kUiSoundMove);
          if (m_MainPiece) m_MainPiece->ShowMainMenu(u32(m_Selection));
        }
        break;
      }
    }
  }
  for (i32 pad = 0; pad < 4 && m_State == kStateList; ++pad) {
    // The first pad that moves or accepts sets the cooldown, so the pads after it are skipped in
    // this update and two players cannot move the selection at once.
    if (m_Cooldown != 0) continue;
    const i32 before = m_Selection;
    if (WasPressed(kMenuDown, pad)) m_Selection = MoveDown(m_Selection);
    if (WasPressed(kMenuUp, pad)) m_Selection = MoveUp(m_Selection);
    if (WasPressed(kMenuRight, pad)) m_Selection = MoveRight(m_Selection);
    if (WasPressed(kMenuLeft, pad)) m_Selection = MoveLeft(m_Selection);
    // A direction that changed the selection wins over an accept from the same pad in this update,
    // so an entry just reached is not chosen by accident.
    if (m_Selection != before) {
      PlayUiSound(kUiSoundMove);
      if (m_MainPiece) m_MainPiece->ShowMainMenu(u32(m_Selection));
      m_Cooldown = kMenuInputDelay;
    } else if (WasPressed(kMenuAccept, pad)) {
      chosen[m_Selection] = pad + 1;
      anyChoice = true;
      m_Cooldown = kMenuInputDelay;
    }
  }
  if (!anyChoice) return;
  // When several entries were chosen in one update, the first in this order is the one acted on: a
  // pad choosing the local game beats a click on the help entry.
  static constexpr i32 kActOrder[] = {kLocalGame, kOnlinePlay, kLevelEditor, kLeaderboards,
                                      kAchievements, kHelpOptions, kExitGame};
  for (i32 entry : kActOrder) {
    if (chosen[entry]) {
      Choose(entry, u32(chosen[entry] - 1));
      return;
    }
  }
}

// Acts on one entry for the pad that chose it. Entries that replace this menu fade to black and
// leave the rest to UpdateChosen; pages that lie over it open at once. Local and online play ask a
// question first when the inventory is not loaded.
void PrimaryMenuNode::Choose(i32 entry, u32 pad) {
  if (!IsEntryAvailable(entry)) {
    // Not an entry of the menu: the choice is refused.
    PlayUiSound(kUiSoundCannot);
    return;
  }
  // False without a save manager too, which then leads to the question.
  const bool inventory = g_SaveDataManager && g_SaveDataManager->IsInventoryLoaded();
  switch (entry) {
    case kLocalGame:
      m_Owner = pad;
      if (inventory) {
        PlayUiSound(kUiSoundSelect);
        DisableInput();
        m_State = kStateLocalChosen;
        CurtainMgrNode::FadeToBlack();
      } else {
        m_State = kStateLocalQuestion;
        // From here on m_Selection is an answer: 1 continues and 0 cancels. The box is set to the
        // same value so that picture and text agree.
        m_Selection = 1;
        if (m_ConfirmPiece) {
          m_ConfirmPiece->SetMainFrame(6);
          m_ConfirmPiece->ShowYesNo(1);
        }
      }
      break;
    case kOnlinePlay:
      m_Owner = pad;
      // A session that is still active rules out online play, so only a notice is shown.
      if (IsLiveSessionActive()) {
        m_State = kStateSessionNotice;
        m_Cooldown = 30;
      } else if (inventory) {
        PlayUiSound(kUiSoundSelect);
        DisableInput();
        m_State = kStateOnlineChosen;
        CurtainMgrNode::FadeToBlack();
      } else {
        m_State = kStateOnlineQuestion;
        m_Selection = 1;
        if (m_ConfirmPiece) {
          m_ConfirmPiece->SetMainFrame(6);
          m_ConfirmPiece->ShowYesNo(1);
        }
      }
      break;
    case kLevelEditor:
      m_Owner = pad;
      DisableInput();
      m_State = kStateEditorChosen;
      CurtainMgrNode::FadeToBlack();
      break;
    case kLeaderboards:
      MakePrimary(pad);
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateLeaderboards;
      // If the child could not be made, nothing would ever hand control back, so EnableInput
      // restores the list here.
      if (!OpenChildMenu(entry, pad)) EnableInput();
      break;
    case kAchievements:
      PlayUiSound(kUiSoundSelect);
      // With platform pages available the state stays kStateList and input stays bound; Update
      // pauses by itself while the overlay is open.
      if (g_PlatformDashboard && g_PlatformDashboard->HasOverlayPages()) {
        g_PlatformDashboard->ShowAchievementsOverlay(pad);
        break;
      }
      // No overlay page: the game's own achievements page, over this menu.
      MakePrimary(pad);
      DisableInput();
      m_State = kStateAchievements;
      if (!OpenChildMenu(entry, pad)) EnableInput();
      break;
    case kHelpOptions:
      MakePrimary(pad);
      PlayUiSound(kUiSoundSelect);
      DisableInput();
      m_State = kStateHelp;
      if (!OpenChildMenu(entry, pad)) EnableInput();
      break;
    case kExitGame:
      m_Owner = pad;
      MakePrimary(pad);
      PlayUiSound(kUiSoundSelect);
      m_State = kStateExitQuestion;
      // Answer 1 is "resume", so an immediate second accept does not quit the game.
      m_Selection = 1;
      if (m_ConfirmPiece) {
        m_ConfirmPiece->SetMainFrame(2);
        m_ConfirmPiece->ShowExitGameConfirm(1);
      }
      break;
    default: break;
  }
}

// The one way back from questions, the notice and a failed join. It selects the first entry
// because m_Selection may hold an answer number instead of an entry.
void PrimaryMenuNode::BackToList() {
  m_State = kStateList;
  m_Selection = kLocalGame;
  PlayUiSound(kUiSoundBack);
  if (m_MainPiece) {
    m_MainPiece->ShowMain(0);
    m_MainPiece->ShowMainMenu(u32(m_Selection));
  }
  m_Cooldown = kMenuInputDelay;
}

// Serves both the local and the online question, listening to the pad that chose the entry.
void PrimaryMenuNode::UpdateItemQuestion() {
  if (m_Cooldown != 0) return;
  const i32 owner = i32(m_Owner);
  const i32 before = m_Selection;
  bool confirm = false, cancel = false;
  if (WasPressed(kMenuRight, owner) || WasPressed(kMenuLeft, owner)) {
    // With two answers either direction switches to the other one: 1 - 1 = 0, 1 - 0 = 1.
    m_Selection = 1 - m_Selection;
  } else if (WasPressed(kMenuAccept, owner)) {
    (m_Selection == 1 ? confirm : cancel) = true;
  } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
    cancel = true;
  }
  if (WasMouseMoved()) {
    if (IsMouseOver(kItemCancelArea)) m_Selection = 0;
    if (IsMouseOver(kItemContinueArea)) m_Selection = 1;
  }
  if (WasClickedIn(kAcceptPromptArea) || WasClickedIn(kItemContinueArea)) confirm = true;
  if (WasClickedIn(kBackPromptArea) || WasClickedIn(kItemCancelArea)) cancel = true;
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ConfirmPiece) m_ConfirmPiece->ShowYesNo(m_Selection == 1 ? 1 : 0);
    m_Cooldown = kMenuInputDelay;
  }
  // Cancel is tested first and wins if both arrive in one update.
  if (cancel) {
    BackToList();
  } else if (confirm) {
    m_Cooldown = kMenuInputDelay;
    PlayUiSound(kUiSoundSelect);
    DisableInput();
    CurtainMgrNode::FadeToBlack();
    // The question's own state decides which way to go on, so m_State must not be changed before
    // this line.
    m_State = m_State == kStateLocalQuestion ? kStateLocalChosen : kStateOnlineChosen;
  }
}

// The left button is "resume" with value 1 and the right one "exit" with value 0. Unlike the item
// question, a direction moves only towards its own side, so pressing left on the left button
// changes nothing.
void PrimaryMenuNode::UpdateExitQuestion(f32) {
  if (m_Cooldown != 0) return;
  const i32 owner = i32(m_Owner);
  const i32 before = m_Selection;
  bool confirm = false, cancel = false;
  if (WasPressed(kMenuAccept, owner)) {
    confirm = true;
  } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
    cancel = true;
  } else if (WasPressed(kMenuLeft, owner) && m_Selection == 0) {
    m_Selection = 1;
  } else if (WasPressed(kMenuRight, owner) && m_Selection == 1) {
    m_Selection = 0;
  }
  if (WasMouseMoved()) {
    if (IsMouseOver(kExitResumeArea)) m_Selection = 1;
    if (IsMouseOver(kExitConfirmArea)) m_Selection = 0;
  }
  if (WasClickedIn(kExitResumeArea)) {
    m_Selection = 1;
    confirm = true;
  } else if (WasClickedIn(kExitConfirmArea)) {
    m_Selection = 0;
    confirm = true;
  }
  if (WasClickedIn(kAcceptPromptArea)) confirm = true;
  if (WasClickedIn(kBackPromptArea)) cancel = true;
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ConfirmPiece) m_ConfirmPiece->ShowExitGameConfirm(m_Selection == 1 ? 1 : 0);
    m_Cooldown = kMenuInputDelay;
  }
  // Confirming "resume" is the same as cancelling.
  if (cancel || (confirm && m_Selection == 1)) {
    BackToList();
  } else if (confirm) {
    // Unsaved data is written before the exit state begins, since that state only waits and then
    // requests the quit.
    if (g_SaveDataManager) g_SaveDataManager->SaveAllIfDirty();
    m_ExitTimer = 0;
    m_State = kStateExiting;
  }
}

// Called on each update until the curtain is closed, so that the change of menus happens out of
// sight.
void PrimaryMenuNode::UpdateChosen() {
  if (!CurtainMgrNode::IsClosed()) return;
  MakePrimary(m_Owner);
  if (g_MenuDemoNode) g_MenuDemoNode->CloseMovie();
  // Suppressed for online play only; the next main menu lifts it again in its constructor.
  if (m_State == kStateOnlineChosen && g_ErrorMenuNode) g_ErrorMenuNode->Suppress();
  if ((m_State == kStateOnlineChosen || m_State == kStateLocalChosen) && g_AudioNode && g_SaveDataManager)
    g_AudioNode->SetVoiceVolume(g_SaveDataManager->GetQuipsVolume(m_Owner));
  // The set-up record and the next screen; when that screen cannot be made, a new main menu takes
  // this one's place so that the player is never left without a menu.
  if (!OpenSetupMenu()) OpenPrimaryMenu(m_RenderContext);
  // Must come last, because both calls above still read m_State, m_Owner or the render context.
  delete this;
}

bool PrimaryMenuNode::OpenChildMenu(i32 entry, u32 pad) {
  // The child runs with this menu as its parent and hands control back through EnableInput.
  BaseMenuNode* child = nullptr;
  if (entry == kHelpOptions) {
    PushMemTag(MemTag::HelpMenuNode);
    child = new HelpMenuNode(m_RenderContext, this, nullptr, nullptr, pad, 0);
    PopMemTag();
  }
  if (entry == kLeaderboards) {
    PushMemTag(MemTag::LeaderboardMenuNode);
    child = new LeaderboardMenuNode(m_RenderContext, this, nullptr, pad, 0);
    PopMemTag();
  }
  if (entry == kAchievements) {
    // The achievements page is counted under the leaderboard's memory tag.
    PushMemTag(MemTag::LeaderboardMenuNode);
    child = new AchievementsMenuNode(m_RenderContext, this, nullptr, i32(pad));
    PopMemTag();
  }
  return child != nullptr;
}

// Returns true only when the next screen exists. The set-up record then belongs to that screen; in
// the failing cases it is deleted here, so the caller has nothing to release.
bool PrimaryMenuNode::OpenSetupMenu() {
  // A fresh set-up record for the owner, handed to the next screen.
  if (m_State == kStateEditorChosen) return OpenEditorMenu();
  if (m_State != kStateLocalChosen && m_State != kStateOnlineChosen) return false;
  GameSetup* setup = NewGameSetup(m_Owner);
  if (!setup) return false;
  BaseMenuNode* next = nullptr;
  if (m_State == kStateOnlineChosen) {
    setup->m_OnlineMode = kOnlineModeJoin;
    PushMemTag(MemTag::LiveMenuNode);
    next = new LiveMenuNode(m_RenderContext, setup);
    PopMemTag();
  } else {
    setup->m_OnlineMode = kOnlineModeLocal;
    PushMemTag(MemTag::CampaignArenaMenuNode);
    next = new CampaignArenaMenuNode(m_RenderContext, setup);
    PopMemTag();
  }
  if (next) return true;
  delete setup;
  return false;
}

// Follows the same ownership rule as OpenSetupMenu, with the record marked for the level editor.
bool PrimaryMenuNode::OpenEditorMenu() {
  GameSetup* setup = NewGameSetup(m_Owner);
  if (!setup) return false;
  setup->m_GameType = kGameTypeLevelEditor;
  if (OpenEditorModeMenu(m_RenderContext, setup)) return true;
  delete setup;
  return false;
}

// Builds a set-up record, a session and the lobby menu for an invitation. Each failure clears the
// pending join if there is a dashboard, so that Update does not try it again. Until the session is
// created the record is deleted here; afterwards it is left to the session.
bool PrimaryMenuNode::JoinInvitedLobby(u32 pad) {
  GameSetup* setup = NewGameSetup(pad);
  if (!setup || !g_PlatformDashboard) {
    // The record may be null here, which delete accepts.
    delete setup;
    if (g_PlatformDashboard) g_PlatformDashboard->ClearPendingLobbyJoin(pad);
    return false;
  }
  // The players who come along: those the invitation's menus recorded, and the invited pad.
  const u8* flags = g_PlatformDashboard->GetJoinPlayerFlags();
  i32 slots[4] = {-1, -1, -1, -1};
  u32 count = 0;
  for (u32 i = 0; i < 4; ++i) {
    // Without flags only the invited pad comes along. With flags {1, 0, 0, 0} and pad 2, players 0
    // and 2 are marked present and slots becomes {0, 2, -1, -1}.
    if (!(flags && flags[i]) && i != pad) continue;
    setup->m_Players[i].m_Present = 1;
    if (g_SaveDataManager) setup->m_Players[i].m_Colour = i8(g_SaveDataManager->GetPreferredTeamColor(i));
    slots[count++] = i32(i);
  }
  setup->m_OnlineMode = kOnlineModeJoin;
  // Input goes off before the session is made, so the two failures below have to turn it on again.
  DisableInput();
  PushMemTag(MemTag::LiveSessionNode);
  LiveSessionNode* session = new LiveSessionNode(m_RenderContext, nullptr, setup);
  PopMemTag();
  if (!session) {
    delete setup;
    g_PlatformDashboard->ClearPendingLobbyJoin(pad);
    EnableInput();
    return false;
  }
  if (::UpdateList) ::UpdateList->Insert(session, LiveSessionNode::kUpdatePriority);
  // A result other than 0 is a failure; the session is then ended through EndSession and not
  // deleted here.
  if (session->JoinPendingLobby(pad, slots) != 0) {
    LogDebug("The invited lobby could not be joined\n");
    session->EndSession(2);
    g_PlatformDashboard->ClearPendingLobbyJoin(pad);
    EnableInput();
    return false;
  }
  PushMemTag(MemTag::LiveLobbyMenuNode);
  // The lobby menu takes the set-up record from the session rather than the local pointer.
  new LiveLobbyMenuNode(m_RenderContext, session, session->GetGameSetup());
  PopMemTag();
  // Cleared after success as well, or the next main menu would find the same invitation waiting.
  g_PlatformDashboard->ClearPendingLobbyJoin(pad);
  return true;
}

// Fills buffer with the part of the endlessly repeated text that is visible at this scroll and
// returns how far right of the window's left edge it starts. Only whole characters can be dropped,
// so the returned offset makes up the difference and keeps the motion smooth. No text, or a font
// that cannot measure, gives an empty buffer and 0.
f32 PrimaryMenuNode::BuildTickerText(f32 scroll, f32 width, const char16_t* text, char16_t* buffer, u32 capacity) {
  if (capacity == 0) return 0;
  buffer[0] = 0;
  if (!text || !text[0]) return 0;
  // The repeating text: the text and three blanks.
  std::u16string unit = text;
  unit += u"   ";
  const u32 n = u32(unit.size());
  f32 period = 0;
  if (!MeasureUnits(unit.c_str(), n, &period) || period <= 0) return 0;
  const f32 turns = scroll / period;
  // The scroll within one repetition. With ten characters of 0.02 each the period is 0.2; a scroll
  // of 0.45 is 2.25 turns, so skip is 0.05. Three characters (0.06) are then dropped and excess is
  // 0.01.
  const f32 skip = (turns - std::floor(turns)) * period;
  // Take characters from the start until the taken part is at least skip wide.
  u32 start = 0;
  f32 taken = 0;
  while (taken < skip && start < n) {
    ++start;
    if (!MeasureUnits(unit.c_str(), start, &taken)) return 0;
  }
  const f32 excess = taken - skip;
  // Then the characters that follow, continuing round the repeating text, until the window is full.
  u32 count = 0;
  f32 filled = 0;
  std::u16string shown;
  // The index wraps round, so a short text repeats until the window is full. The second condition
  // keeps one place for the terminator.
  while (filled + excess < width && count + 1 < capacity) {
    shown.push_back(unit[(start + count) % n]);
    ++count;
    if (!MeasureUnits(shown.c_str(), count, &filled)) break;
  }
  for (u32 i = 0; i < count; ++i) buffer[i] = shown[i];
  buffer[count] = 0;
  return excess;
}

const char16_t* PrimaryMenuNode::TickerText() {
  if (const char16_t* news = g_NewsServerNode ? g_NewsServerNode->GetNewsText() : nullptr) return news;
  // No news is coming (no web service, or it failed): the service's "not available" lines, as one.
  if (!g_NewsServerNode || g_NewsServerNode->IsNewsUnavailable()) {
    // Static because the caller gets a pointer into it; it is built anew on each call and so
    // follows the current string table.
    static std::u16string unavailable;
    unavailable = std::u16string(TextA(kTextServiceNotAvailable1)) + TextA(kTextServiceNotAvailable2);
    return unavailable.c_str();
  }
  return TextA(kTextDownloadingNews);
}

void PrimaryMenuNode::DrawTicker() {
  if (!g_ScreenFontMgr) return;
  const char16_t* news = TickerText();
  char16_t buffer[kTickerBufferSize];
  const f32 excess = BuildTickerText(m_TickerTime * kTickerSpeed, kTickerWidth, news, buffer, kTickerBufferSize);
  // The offset is added to the left edge: it shrinks as the text scrolls and jumps back up when
  // another character is dropped.
  g_ScreenFontMgr->DrawFontText(excess + kTickerLeft, kTickerY, TextScaleX(), TextScaleY(), 0, kWhite, buffer, 1,
                                kMenuDepth);
}

void PrimaryMenuNode::DrawList() {
  if (m_MainPiece) m_MainPiece->Draw();
  if (g_ScreenFontMgr) {
    g_ScreenFontMgr->DrawFontText(0.0f, 0.08f, 1.875f * TextScaleX(), 2.5f * TextScaleY(), 0, kWhite,
                                  TextA(i32(EntryTextId(m_Selection))), kCentred, kMenuDepth);
  }
  DrawTicker();
  if (m_ForegroundPiece) MainMenuPiece::DrawForeground(m_ForegroundPiece);
  if (g_ScreenFontMgr) {
    const std::u16string stamp = BuildStamp();
    g_ScreenFontMgr->DrawFontText(0.0f, -0.94f, TextScaleX(), TextScaleY(), 0, kWhite, stamp.c_str(), kCentred,
                                  kMenuDepth);
  }
}

std::u16string PrimaryMenuNode::BuildStamp() {
  // The start-up's build date ("Built  Mmm dd yyyy  hh:mm:ss") as a date every language reads
  // (yyyy-mm-dd hh:mm), in the language's own wording.
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char month[4] = {};
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char date[32] = {};
  // A blank in the format matches any run of blanks, so the double ones in the date do no harm.
  // All six fields must be read, otherwise the stamp stays empty.
  if (std::sscanf(BuildDate, "Built %3s %d %d %d:%d:%d", month, &day, &year, &hour, &minute, &second) == 6) {
    int m = 0;
    while (m < 12 && std::strcmp(month, kMonths[m]) != 0) ++m;
    // The month's place in the table gives its number: "Mar" has index 2 and prints as 03. The
    // seconds are read but not shown.
    if (m < 12) std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", year, m + 1, day, hour, minute);
  }
  if (!date[0]) return u"";
  std::u16string wide;
  for (const char* c = date; *c; ++c) wide.push_back(char16_t(u8(*c)));
  const char16_t* format = TextA(kTextBuiltOn);
  std::u16string out;
  for (const char16_t* f = format; *f; ++f) {
    // Puts the date in place of "%ls" by hand, so the translated text is never used as a real
    // format string. The tests run left to right and stop at the terminator, so a "%" at the very
    // end is copied as it is.
    if (f[0] == u'%' && f[1] == u'l' && f[2] == u's') {
      out += wide;
      f += 2;
    } else {
      out.push_back(*f);
    }
  }
  return out;
}

f32 PrimaryMenuNode::QuestionLineY(f32 top, u32 line) {
  const f32 sy = kQuestionScaleY * TextScaleY();
  const f32 measured = g_ScreenFontMgr ? g_ScreenFontMgr->GetLineHeight(0, sy) : 0.0f;
  const f32 height = measured > 0 ? measured : 0.055f * sy;
  return top - kQuestionLinePitch * height * f32(line);
}

// count must not be larger than the number of ids in the array; each id gets one centred line.
void PrimaryMenuNode::DrawQuestionLines(const i32 ids[], f32 top, u32 count) {
  if (!g_ScreenFontMgr) return;
  for (u32 i = 0; i < count; ++i) {
    g_ScreenFontMgr->DrawFontTextFit(0.0f, QuestionLineY(top, i), kQuestionScaleX * TextScaleX(),
                                     kQuestionScaleY * TextScaleY(), 0, kWhite, TextA(ids[i]), kCentred, kMenuDepth,
                                     kQuestionWidth);
  }
}

// The list stays on screen in the chosen states, while the curtain closes over it. States without
// a case, such as joining a lobby or exiting, draw nothing.
int PrimaryMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    case kStateList:
    case kStateOnlineChosen:
    case kStateLocalChosen:
    case kStateEditorChosen:
    case kStateCurtainOpening: DrawList(); break;
    case kStateLocalQuestion:
    case kStateOnlineQuestion: {
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
      if (m_ConfirmPiece) m_ConfirmPiece->Draw(kMenuQuestionDepth);
      DrawQuestionLines(kItemQuestionLines, kItemQuestionTop, 3);
      // Names the highlighted answer only; the one-element array lets the same drawing routine
      // serve for it.
      const i32 answer[] = {m_Selection == 1 ? kTextContinueOffline : kTextCancel};
      DrawQuestionLines(answer, kAnswerY, 1);
      break;
    }
    case kStateExitQuestion: {
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
      if (m_ConfirmPiece) m_ConfirmPiece->Draw(kMenuQuestionDepth);
      DrawQuestionLines(kExitQuestionLines, kExitQuestionTop, 2);
      const i32 answer[] = {m_Selection == 1 ? kTextResume : kTextExitGame};
      DrawQuestionLines(answer, kAnswerY, 1);
      break;
    }
    case kStateSessionNotice:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuPopupDepth);
      if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, kSessionNoticeLines[0], kSessionNoticeLines[1], 0.0f);
      break;
    default: break;
  }
  return 0;
}

// The menu registers itself while it is constructed, so the result is needed only to learn whether
// it was made.
BaseMenuNode* OpenPrimaryMenu(PlatformRenderer* renderContext) {
  PushMemTag(MemTag::PrimaryMenuNode);
  BaseMenuNode* menu = new PrimaryMenuNode(renderContext);
  PopMemTag();
  if (!menu) LogError("No memory for the main menu\n");
  return menu;
}
