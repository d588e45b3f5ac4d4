/*
 * Runs the board on which the owner picks a game mode, then passes the set-up record on to the
 * screen that the choice calls for. Update is a state machine: a choice in UpdateBoard or
 * UpdateChallenge starts an animation, sometimes a curtain fade, and sets a state that waits for
 * it to finish. HandOn then builds the next menu and deletes this node. The GameSetup record
 * belongs to this node until that moment, and the choice travels in it, except for solo or co-op
 * challenge, which sits in the global SoloChallengeFlag. Selection lives twice, in m_Selection and
 * in the blueprint piece, and the two must be kept in step.
 */
#include "Nodes/MenuNodes/ModeMenuNode.h"

#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"

// 1 for a solo challenge, 0 for co-op. It is a global, so the choice outlives this node; the
// constructor and backing out of the challenge sheet both put it back to 0.
u8 SoloChallengeFlag = 0;

// Each area reads left, right, top, bottom with y growing upwards: the first one spans x -0.45 to
// -0.24 and y 0.47 down to 0.12. The areas do not overlap, so the searches in UpdateBoard can stop
// at the first hit. The feature entry is two columns wide, -0.23 to 0.2, which leaves three
// entries in the bottom row.
const ModeMenuNode::ModeArea ModeMenuNode::kModeAreas[11] = {
    {kModeSoulSnatcher, {-0.45f, -0.24f, 0.47f, 0.12f}},
    {kModeMuckle, {-0.23f, -0.01f, 0.47f, 0.12f}},
    {kModeChallenge, {0.0f, 0.2f, 0.47f, 0.12f}},
    {kModeKingOfTheHill, {0.21f, 0.43f, 0.47f, 0.12f}},
    {kModeColorWorld, {-0.45f, -0.24f, 0.1f, -0.27f}},
    {kModeGrabGold, {-0.23f, -0.01f, 0.1f, -0.27f}},
    {kModeBallGame, {0.0f, 0.2f, 0.1f, -0.27f}},
    {kModeCaptureTheHorse, {0.21f, 0.43f, 0.1f, -0.27f}},
    {kModeGrabBag, {-0.45f, -0.24f, -0.28f, -0.65f}},
    {kModeFeature, {-0.23f, 0.2f, -0.28f, -0.65f}},
    {kModeCommunity, {0.21f, 0.43f, -0.28f, -0.65f}},
};
// The two halves of the challenge sheet. Between y -0.02 and -0.06 lies a gap that belongs to
// neither, where the pointer leaves the choice as it is.
const FloatRect ModeMenuNode::kSoloArea{-0.47f, 0.52f, 0.55f, -0.02f};
const FloatRect ModeMenuNode::kCoopArea{-0.47f, 0.52f, -0.06f, -0.7f};

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
// Counted in updates. Set to 10 during one update, the delay reaches 0 in the tenth update after
// it, which already takes input again, so nine updates are skipped.
constexpr u32 kNoticeInputDelay = 10;
// The sheet the challenge question is drawn on (the host-parameter sheet's plain page).
constexpr u32 kChallengeSheetPage = 0;

// Text ids (string table A; B for the headers).
constexpr u32 kHeaderModeSelect = 1, kHeaderChallenge = 44;
constexpr i32 kTextSolo = 1017, kTextSoloLine1 = 1018, kTextSoloLine2 = 1019;
constexpr i32 kTextCoop = 1020, kTextCoopLine1 = 1021, kTextCoopLine2 = 1022;

const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }
f32 TextScaleX() { return LanguageWidthScale[LanguageIndex]; }
f32 TextScaleY() { return LanguageHeightScale[LanguageIndex]; }

// A missing server counts as not ready, the same as one in a state other than kStateReady.
bool IsFeatureConfigReady() {
  return g_PlatformFeatureServer && g_PlatformFeatureServer->GetState() == PlatformFeatureServer::kStateReady;
}
}  // namespace

ModeMenuNode::ModeMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  // Clears the id that AcceptMode sets to 1 for the grab bag, so a record that comes back to this
  // menu does not carry an earlier choice.
  if (m_Setup) m_Setup->m_PublishedFileId = 0;
  SoloChallengeFlag = 0;
  CurtainMgrNode::Open();
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) {
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_BlueprintPiece = g_AssetFactory->GetMenuBlueprintPiece();
    m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
  }
  if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(1);
  // The board takes no input until the curtain is open and the hand animation started below has
  // finished.
  m_State = kStateOpening;
  m_Selection = kModeKingOfTheHill;
  if (m_BlueprintPiece) {
    m_BlueprintPiece->StartHandModeUp();
    m_BlueprintPiece->SetModePageFrame(m_Setup ? m_Setup->m_PlayerMatch : 1);
    m_BlueprintPiece->SetModeSelection(kModeKingOfTheHill);
  }
  EnableInput();
}

ModeMenuNode::~ModeMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Null after a successful HandOn, because the next menu has the record by then; on other ways
  // out it is freed here.
  delete m_Setup;
}

// Binding also restarts the input delay, so presses in the first frames after it are ignored.
void ModeMenuNode::EnableInput() {
  BindButtons(Owner());
  BindDirections(Owner());
  m_InputDelay = kMenuInputDelay;
}

// Needs m_Setup still in place: without it Owner() answers 0, and the bindings of another
// controller could be the ones removed.
void ModeMenuNode::DisableInput() {
  UnbindButtons(Owner());
  UnbindDirections(Owner());
}

i32 ModeMenuNode::Owner() const { return m_Setup ? m_Setup->m_OwnerPlayer : 0; }
// True for a host and for a joining player alike. A true result also proves that m_Setup is not
// null, which BackFromBoard relies on.
bool ModeMenuNode::IsOnline() const { return m_Setup && m_Setup->m_OnlineMode != kOnlineModeLocal; }
bool ModeMenuNode::IsHostingPlayerMatch() const {
  return m_Setup && m_Setup->m_OnlineMode == kOnlineModeHost && m_Setup->m_PlayerMatch == 1;
}

// Titles and descriptions are separate tables because their ids do not run in parallel:
// kModeColorWorld has 176 and 188, kModeGrabGold 177 and 191. A new mode needs a case in both, or
// it falls back to id 0.
u32 ModeMenuNode::ModeTitleId(i32 mode) {
  switch (mode) {
    case kModeFeature: return 185;
    case kModeColorWorld: return 176;
    case kModeGrabGold: return 177;
    case kModeSoulSnatcher: return 182;
    case kModeBallGame: return 181;
    case kModeKingOfTheHill: return 180;
    case kModeMuckle: return 179;
    case kModeCaptureTheHorse: return 178;
    case kModeChallenge: return 183;
    case kModeCommunity: return 834;
    case kModeGrabBag: return 186;
    default: return 0;
  }
}

u32 ModeMenuNode::ModeDescriptionId(i32 mode) {
  switch (mode) {
    case kModeFeature: return 0;  // a blank line
    case kModeColorWorld: return 188;
    case kModeGrabGold: return 191;
    case kModeSoulSnatcher: return 192;
    case kModeBallGame: return 193;
    case kModeKingOfTheHill: return 189;
    case kModeMuckle: return 194;
    case kModeCaptureTheHorse: return 190;
    case kModeChallenge: return 195;
    case kModeCommunity: return 187;
    case kModeGrabBag: return 197;
    default: return 0;
  }
}

// Moves only the drawn selection. Callers set m_Selection themselves, and the direction keys do
// not come through here, since the piece has then already moved.
void ModeMenuNode::PointAt(i32 mode) {
  if (m_BlueprintPiece) m_BlueprintPiece->SetModeSelection(mode);
}

int ModeMenuNode::Update(f32 dt) {
  NoOpUpdate();
  // Counts down before the states run, and also while an animation plays, so a delay may be used
  // up before the board is ready.
  if (m_InputDelay > 0) --m_InputDelay;
  if (m_BlueprintPiece) m_BlueprintPiece->Update(dt);

  u32 primary = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&primary)) {
    // The invited lobby is joined from the main menu, with the pads that are in this set-up.
    u8 flags[4] = {};
    // With players in slots 0 and 2 and primary 1 the flags become 1, 1, 1, 0: the accepting
    // controller is included even if it has no player in the set-up.
    for (u32 i = 0; i < 4; ++i) flags[i] = u8((m_Setup && m_Setup->m_Players[i].m_Present) || i == primary);
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    // The record is not handed on here, so the destructor frees it. No member may be touched after
    // this line.
    delete this;
    return 0;
  }
  if (IsMessageOverlayActive()) {
    // Set again on each frame of the overlay, so the full delay starts only once it has closed.
    // The return also holds the state machine, while the blueprint has already had its step above.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }

  // Gates only the three states that read input; the waiting states go on regardless.
  const bool inputReady = m_InputDelay == 0 && !IsPlatformOverlayActive();
  MenuBlueprintPiece* bp = m_BlueprintPiece;
  switch (m_State) {
    case kStateOpening:
      // A missing blueprint piece counts as a finished animation, here and in the states below, so
      // the menu cannot get stuck waiting for it.
      if (CurtainMgrNode::IsOpen() && (!bp || bp->IsHandModeUpDone())) m_State = kStateBoard;
      break;
    case kStateBoard:
      if (inputReady) UpdateBoard();
      break;
    case kStateServiceNotice:
      if (inputReady) UpdateNotice();
      break;
    case kStateToChallenge:
      // The hand must be down before the sheet comes up. The sheet's highlight is set only when it
      // has arrived, one state later.
      if (!bp || bp->IsHandModeDownDone()) {
        if (bp) bp->ShowHostParamUp(kChallengeSheetPage);
        m_State = kStateChallengeUp;
      }
      break;
    case kStateChallengeUp:
      if (!bp || bp->IsHostParamUpDone()) {
        if (bp) bp->SetRightHandActionsFrame(SoloChallengeFlag != 0);
        m_State = kStateChallenge;
      }
      break;
    case kStateChallenge:
      if (inputReady) UpdateChallenge();
      break;
    case kStateChallengeDown:
      if (!bp || bp->IsHostParamDownDone()) {
        if (bp) bp->StartHandModeUp();
        // Coming back from the challenge sheet starts at the default mode again, not at the
        // challenge entry.
        m_Selection = kModeKingOfTheHill;
        PointAt(m_Selection);
        m_State = kStateHandUp;
      }
      break;
    case kStateHandUp:
      // No wait for the curtain as in kStateOpening, because the way to the challenge sheet and
      // back never closes it.
      if (!bp || bp->IsHandModeUpDone()) m_State = kStateBoard;
      break;
    case kStateToCommunity:
      // AcceptMode started both the hand animation and the fade, and both must be over. HandOn may
      // delete this node, so nothing after the switch may use a member.
      if ((!bp || bp->IsHandModeDownDone()) && CurtainMgrNode::IsClosed()) HandOn(&ModeMenuNode::OpenUGCMenu);
      break;
    case kStateToCampaignArena:
      // This way back and the next two leave the curtain open, so the hand animation is the only
      // thing to wait for.
      if (!bp || bp->IsHandModeDownDone()) HandOn(&ModeMenuNode::OpenCampaignArenaMenu);
      break;
    case kStateToLive:
      if (!bp || bp->IsHandModeDownDone()) HandOn(&ModeMenuNode::OpenLiveMenu);
      break;
    case kStateToCoopVersus:
      if (!bp || bp->IsHandModeDownDone()) HandOn(&ModeMenuNode::OpenCoopVersusMenu);
      break;
    case kStateToHostParams:
      if (!bp || bp->IsHandModeDownDone()) HandOn(&ModeMenuNode::OpenHostParamsMenu);
      break;
    case kStateChallengeToHost:
      if (!bp || bp->IsHostParamDownDone()) HandOn(&ModeMenuNode::OpenHostParamsMenu);
      break;
    case kStateToPlayers:
      // Reached from the board and from the challenge sheet, with a different piece of the
      // blueprint going down each time. The closed curtain hides either, so it alone is waited
      // for.
      if (CurtainMgrNode::IsClosed()) HandOn(&ModeMenuNode::OpenPlayerMenu);
      break;
    default: break;
  }
  return 0;
}

// The mouse goes first and the keys are read only if it decided nothing. Accept and back end in
// AcceptMode or BackFromBoard, which choose the next state.
void ModeMenuNode::UpdateBoard() {
  // Hover: the pointer over a mode selects it (no sound).
  if (WasMouseMoved()) {
    for (const ModeArea& m : kModeAreas) {
      if (IsMouseOver(m.area)) {
        if (m.mode != m_Selection) {
          m_Selection = m.mode;
          PointAt(m_Selection);
        }
        break;
      }
    }
  }
  bool accept = false, back = false;
  if (WasLeftClicked()) {
    for (const ModeArea& m : kModeAreas) {
      // One click both selects and accepts, so a mode need not be hovered first. The prompt areas
      // count only when no mode was hit.
      if (WasClickedIn(m.area)) {
        if (m.mode != m_Selection) {
          m_Selection = m.mode;
          PointAt(m_Selection);
        }
        accept = true;
        break;
      }
    }
    if (!accept) {
      if (WasClickedIn(kAcceptPromptArea))
        accept = true;
      else if (WasClickedIn(kBackPromptArea))
        back = true;
    }
  }
  if (!accept && !back) {
    // One key acts: a move of the hand on the grid, else accept, else back.
    const i32 owner = Owner();
    // Holds the piece's method for the pressed direction. The piece works out the neighbour on the
    // grid and answers with the new mode.
    u32 (MenuBlueprintPiece::*move)() = nullptr;
    if (WasPressed(kMenuDown, owner))
      move = &MenuBlueprintPiece::SelectMode1;
    else if (WasPressed(kMenuUp, owner))
      move = &MenuBlueprintPiece::SelectMode3;
    else if (WasPressed(kMenuRight, owner))
      move = &MenuBlueprintPiece::SelectMode2;
    else if (WasPressed(kMenuLeft, owner))
      move = &MenuBlueprintPiece::SelectMode4;
    if (move) {
      if (m_BlueprintPiece) {
        const u32 mode = (m_BlueprintPiece->*move)();
        // 0 means the piece has no new mode to report, so the selection stays.
        if (mode != 0) m_Selection = i32(mode);
      }
      PlayUiSound(kUiSoundMove);
      m_InputDelay = kMenuInputDelay;
      // A move uses up the frame: an accept or back pressed in the same update is not looked at.
      return;
    }
    if (WasPressed(kMenuAccept, owner))
      accept = true;
    else if (WasPressed(kMenuBack, owner) || WasRightClicked())
      back = true;
  }
  if (accept)
    AcceptMode();
  else if (back)
    BackFromBoard();
}

// Writes the choice into the record, starts the animation and picks the state that waits for it.
// The ways that fade the curtain to black are those to the player set-up and the community
// browser.
void ModeMenuNode::AcceptMode() {
  PlayUiSound(kUiSoundSelect);
  if (!m_Setup) return;
  MenuBlueprintPiece* bp = m_BlueprintPiece;
  switch (m_Selection) {
    case kModeFeature:
      // The featured playlists come from the downloaded feature configuration.
      if (!IsFeatureConfigReady()) {
        // The hand stays up and the record is untouched, so UpdateNotice can go straight back to
        // the board.
        m_State = kStateServiceNotice;
      } else {
        m_Setup->m_GameType = kGameTypeFeatured;
        if (bp) bp->StartHandModeDown();
        // Any host goes to the host parameters here, whatever m_PlayerMatch holds; the ordinary
        // modes below ask IsHostingPlayerMatch, which also wants it to be 1.
        if (m_Setup->m_OnlineMode == kOnlineModeHost) {
          m_State = kStateToHostParams;
        } else {
          m_State = kStateToPlayers;
          CurtainMgrNode::FadeToBlack();
        }
      }
      // Mainly for the notice: without the delay the press that raised it could dismiss it at
      // once.
      m_InputDelay = kNoticeInputDelay;
      break;
    case kModeColorWorld:
    case kModeGrabGold:
    case kModeSoulSnatcher:
    case kModeBallGame:
    case kModeKingOfTheHill:
    case kModeMuckle:
    case kModeCaptureTheHorse:
      // The mode number is stored as the game type unchanged, so the mode and game type values of
      // these entries have to stay equal.
      m_Setup->m_GameType = u32(m_Selection);
      if (bp) bp->StartHandModeDown();
      if (IsHostingPlayerMatch()) {
        m_State = kStateToHostParams;
      } else {
        m_State = kStateToPlayers;
        CurtainMgrNode::FadeToBlack();
      }
      break;
    case kModeChallenge:
      m_Setup->m_GameType = kGameTypeChallenge;
      if (bp) bp->StartHandModeDown();
      // The sheet opens with solo marked; kStateChallengeUp passes the flag on to the blueprint
      // once the sheet is up.
      SoloChallengeFlag = 1;
      m_State = kStateToChallenge;
      break;
    case kModeCommunity:
    case kModeGrabBag:
      m_Setup->m_GameType = u32(m_Selection);
      if (bp) bp->StartHandModeDown();
      CurtainMgrNode::FadeToBlack();
      if (m_Setup->m_OnlineMode == kOnlineModeJoin) {
        // A joining player looks for a lobby of that kind; the game type stays 10 or 13.
        m_State = kStateToPlayers;
      } else {
        m_State = kStateToCommunity;
        if (m_Selection == kModeGrabBag) {
          // The community browser fetches the grab bag for published file id 1.
          m_Setup->m_PublishedFileId = 1;
          // Replaces the type written above, so the browser sees a community game and only the
          // file id tells the grab bag apart.
          m_Setup->m_GameType = kGameTypeCommunity;
        }
      }
      break;
    default: break;
  }
}

// Returns to the screen that fits the record: the co-op/versus choice for a local game, the
// story/arena choice for a player match, the online hub for other online games.
void ModeMenuNode::BackFromBoard() {
  PlayUiSound(kUiSoundBack);
  if (m_BlueprintPiece) m_BlueprintPiece->StartHandModeDown();
  if (!IsOnline())
    m_State = kStateToCoopVersus;
  else if (m_Setup->m_PlayerMatch == 1)
    m_State = kStateToCampaignArena;
  else
    m_State = kStateToLive;
}

// Accept and back do the same here, since the notice leads nowhere but to the board.
void ModeMenuNode::UpdateNotice() {
  const i32 owner = Owner();
  bool leave = false;
  if (WasLeftClicked()) leave = WasClickedIn(kAcceptPromptArea) || WasClickedIn(kBackPromptArea);
  if (!leave) leave = WasPressed(kMenuAccept, owner) || WasPressed(kMenuBack, owner) || WasRightClicked();
  if (!leave) return;
  PlayUiSound(kUiSoundBack);
  // Keeps the press that closes the notice from also acting on the board behind it.
  m_InputDelay = kNoticeInputDelay;
  m_State = kStateBoard;
}

void ModeMenuNode::UpdateChallenge() {
  // Hover, keys and click may each change the flag in one update; comparing with the start gives
  // one sound and one redraw at most. If solo is marked, the pointer moves onto co-op and up is
  // pressed too, the flag goes 1, 0, 1 and nothing is heard.
  const u8 before = SoloChallengeFlag;
  const i32 owner = Owner();
  if (WasMouseMoved()) {
    if (IsMouseOver(kSoloArea))
      SoloChallengeFlag = 1;
    else if (IsMouseOver(kCoopArea))
      SoloChallengeFlag = 0;
  }
  if (WasPressed(kMenuDown, owner))
    SoloChallengeFlag = 0;
  else if (WasPressed(kMenuUp, owner))
    SoloChallengeFlag = 1;

  bool accept = false, back = false;
  if (WasLeftClicked()) {
    if (WasClickedIn(kSoloArea)) {
      SoloChallengeFlag = 1;
      accept = true;
    } else if (WasClickedIn(kCoopArea)) {
      SoloChallengeFlag = 0;
      accept = true;
    } else if (WasClickedIn(kAcceptPromptArea)) {
      accept = true;
    } else if (WasClickedIn(kBackPromptArea)) {
      back = true;
    }
  }
  if (!accept && !back) {
    if (WasPressed(kMenuAccept, owner))
      accept = true;
    else if (WasPressed(kMenuBack, owner) || WasRightClicked())
      back = true;
  }

  if (SoloChallengeFlag != before) {
    PlayUiSound(kUiSoundMove);
    if (m_BlueprintPiece) m_BlueprintPiece->SetRightHandActionsFrame(SoloChallengeFlag != 0);
  }
  if (accept) {
    PlayUiSound(kUiSoundSelect);
    if (m_Setup) m_Setup->m_GameType = kGameTypeChallenge;
    if (m_BlueprintPiece) m_BlueprintPiece->StartHostParamDown();
    // A hosted player match sees the sheet go down before the host parameters open; other games
    // fade to black and go to the player set-up.
    if (IsHostingPlayerMatch()) {
      m_State = kStateChallengeToHost;
    } else {
      m_State = kStateToPlayers;
      CurtainMgrNode::FadeToBlack();
    }
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    m_State = kStateChallengeDown;
    if (m_BlueprintPiece) m_BlueprintPiece->StartHostParamDown();
    // Cleared after the highlight was handled above, so the sheet goes down looking unchanged
    // while a mode picked next does not inherit the solo choice.
    SoloChallengeFlag = 0;
  }
}

// Input is released before the next menu is built, so this node cannot take away bindings the new
// one makes. The record is let go only after the opener succeeds, because the openers read it and
// a refusal must leave it here.
void ModeMenuNode::HandOn(BaseMenuNode* (ModeMenuNode::*open)()) {
  DisableInput();
  if ((this->*open)()) {
    m_Setup = nullptr;  // the next menu owns the record now
    delete this;
    return;
  }
  EnableInput();
  RefuseHandOn();
}

void ModeMenuNode::RefuseHandOn() {
  // The next screen is not there: the choice is refused and the board comes back up with the
  // record as it was written.
  PlayUiSound(kUiSoundCannot);
  CurtainMgrNode::Open();
  if (m_BlueprintPiece) m_BlueprintPiece->StartHandModeUp();
  PointAt(m_Selection);
  // kStateOpening and not kStateHandUp, since the refused choice may have closed the curtain and
  // the board has to wait until it is open again.
  m_State = kStateOpening;
}

// The player set-up (no parent, no game, team change on, slot mask 0, the owner, not in a game).
BaseMenuNode* ModeMenuNode::OpenPlayerMenu() {
  // The tag has to be popped on each way out, so no return may come between push and pop in these
  // openers.
  PushMemTag(MemTag::PlayerMenuNode);
  BaseMenuNode* next = new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, m_Setup->m_OwnerPlayer, 0);
  PopMemTag();
  return next;
}
// The host's choice of lobby.
BaseMenuNode* ModeMenuNode::OpenHostParamsMenu() {
  PushMemTag(MemTag::HostParamsMenuNode);
  BaseMenuNode* next = new HostParamsMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next;
}
// Serves the community and the grab bag entries alike; the published file id in the record makes
// the difference.
BaseMenuNode* ModeMenuNode::OpenUGCMenu() {
  PushMemTag(MemTag::UGCMenuNode);
  BaseMenuNode* next = new UGCMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next;
}
// Back to the co-op/versus choice (no parent, no game, the owner, no slots handed on).
BaseMenuNode* ModeMenuNode::OpenCoopVersusMenu() {
  PushMemTag(MemTag::CoopVersusMenuNode);
  BaseMenuNode* next = new CoopVersusMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, m_Setup->m_OwnerPlayer, 0);
  PopMemTag();
  return next;
}
// Back to the story/arena choice.
BaseMenuNode* ModeMenuNode::OpenCampaignArenaMenu() {
  PushMemTag(MemTag::CampaignArenaMenuNode);
  BaseMenuNode* next = new CampaignArenaMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next;
}
// Back to the online hub.
BaseMenuNode* ModeMenuNode::OpenLiveMenu() {
  PushMemTag(MemTag::LiveMenuNode);
  BaseMenuNode* next = new LiveMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next;
}

// The blueprint is drawn in each state and the texts over it only in the three resting ones, so no
// text hangs in the air while the hand or the sheet moves.
int ModeMenuNode::Render(int, f32) {
  if (m_BlueprintPiece) m_BlueprintPiece->Draw();
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    case kStateServiceNotice:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextContinue, kMenuDepth);
      if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, kTextServiceUnavailable1, kTextServiceUnavailable2, 0.0f);
      break;
    case kStateBoard:
      if (m_Setup && m_Setup->m_GameType != kGameTypeMainStory) DrawBoardTexts();
      break;
    case kStateChallenge: DrawChallengeTexts(); break;
    default: break;
  }
  return 0;
}

void ModeMenuNode::DrawBoardTexts() {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  DrawFlashTextFitted(kHeaderModeSelect, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
  // The prompts and the header above do not need this font manager and show without it.
  if (!g_ScreenFontMgr) return;
  const f32 sx = TextScaleX(), sy = TextScaleY();
  // Title and description are looked up from m_Selection on each draw, so they follow hover and
  // keys at once. With language scales of 0.9 the title is drawn at 1.08 and the description at
  // 0.9.
  g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.58f, 1.2f * sx, 1.2f * sy, 0, kWhite, TextA(ModeTitleId(m_Selection)),
                                   kAlignCentre, kMenuDepth, 1.5f);
  g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.5f, sx, sy, 0, kWhite, TextA(ModeDescriptionId(m_Selection)), kAlignCentre,
                                   kMenuDepth, 1.5f);
}

void ModeMenuNode::DrawChallengeTexts() {
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
  DrawFlashTextFitted(kHeaderChallenge, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
  if (!g_ScreenFontMgr) return;
  struct Line {
    i32 id;
    f32 x, y, scale;
  };
  // These positions belong to the click areas: the solo lines at y 0.3 to 0.08 lie inside
  // kSoloArea, the co-op lines at -0.3 to -0.52 inside kCoopArea. Move a block and its area
  // together.
  static constexpr Line kLines[] = {
      {kTextSolo, -0.37f, 0.3f, 1.6f},       {kTextSoloLine1, -0.37f, 0.18f, 1.3f},
      {kTextSoloLine2, -0.37f, 0.08f, 1.3f}, {kTextCoop, -0.3f, -0.3f, 1.6f},
      {kTextCoopLine1, -0.3f, -0.42f, 1.3f}, {kTextCoopLine2, -0.3f, -0.52f, 1.3f},
  };
  const f32 sx = TextScaleX(), sy = TextScaleY();
  for (const Line& l : kLines)
    g_ScreenFontMgr->DrawFontTextFit(l.x, l.y, l.scale * sx, l.scale * sy, 0, kWhite, TextA(u32(l.id)), kAlignLeft,
                                     kMenuDepth, 0.95f);
}
