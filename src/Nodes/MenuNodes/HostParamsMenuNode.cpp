/*
 * Lets the host pick a lobby type on the blueprint board and carries the set-up record to the next
 * menu. Update runs a small state machine: the board rises, a type is chosen or the private-only
 * notice is answered, then either the board goes down towards an earlier menu or the curtain
 * closes before the player set-up. Accept and Back only start those transitions; the menu change
 * waits until the animation or fade has finished. The record belongs to this menu until HandOn
 * passes it to a successor, and the destructor frees it otherwise.
 */
#include "Nodes/MenuNodes/HostParamsMenuNode.h"

#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MainMenuPiece.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kCentred = 2;
// The lobby types' names (string table A), by type 0 private, 1 friends only, 2 public.
constexpr i32 kTypeText[3] = {1123, 1124, 1122};
constexpr i32 kPrivateOnlyLines[2] = {50, 51};
}  // namespace

// Entry i goes with kTypes[i] in UpdateChoosing, so both must keep the same order. It is the
// reverse of kTypeText, which is indexed by the type's value.
const FloatRect HostParamsMenuNode::kTypeAreas[3] = {
    {-0.4f, 0.25f, 0.54f, 0.11f},    // public
    {-0.36f, 0.25f, 0.09f, -0.34f},  // friends only
    {-0.34f, 0.25f, -0.36f, -0.81f}, // private
};

HostParamsMenuNode::HostParamsMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  CurtainMgrNode::Open();
  EnableInput();
  if (g_AssetFactory) {
    m_Board = g_AssetFactory->GetMenuBlueprintPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
  }
  // Only a community game with a published id of 0 counts; such a set-up starts and stays private,
  // since kStatePrivateOnly never changes the type.
  const bool neverUploaded = m_Setup && m_Setup->m_GameType == kGameTypeCommunity && m_Setup->m_PublishedFileId == 0;
  if (m_Setup) m_Setup->m_LobbyType = neverUploaded ? kLobbyPrivate : kLobbyPublic;
  if (m_Board) m_Board->ShowHostParamUp(1);
  m_State = neverUploaded ? kStatePrivateOnly : kStateOpening;
  if (m_Board && m_Setup) m_Board->SetRightHandAction(m_Setup->m_LobbyType);
}

HostParamsMenuNode::~HostParamsMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Null after a successful HandOn; on the other ways out the record is freed here.
  delete m_Setup;
}

// The flag keeps repeated calls from binding twice, but each call restarts the input delay.
void HostParamsMenuNode::EnableInput() {
  if (!m_InputBound) {
    BindButtons(-1);
    BindDirections(-1);
    m_InputBound = true;
  }
  m_InputDelay = kMenuInputDelay;
}

void HostParamsMenuNode::DisableInput() {
  if (!m_InputBound) return;
  UnbindButtons(-1);
  UnbindDirections(-1);
  m_InputBound = false;
}

// Clearing m_Setup keeps the destructor from freeing a record the next menu now uses. Without a
// next menu the pointer stays and the record is freed with this one. The object is gone on return,
// so callers may touch no member afterwards.
void HostParamsMenuNode::HandOn(BaseMenuNode* next) {
  if (!next) OpenPrimaryMenu(m_RenderContext);
  else m_Setup = nullptr;
  delete this;
}

// Only starts the fade; Update makes the player menu once the curtain has closed.
void HostParamsMenuNode::Accept(bool withSound) {
  if (withSound) PlayUiSound(kUiSoundSelect);
  m_State = kStateAccepted;
  CurtainMgrNode::FadeToBlack();
}

void HostParamsMenuNode::Back() {
  PlayUiSound(kUiSoundBack);
  m_State = kStateGoingBack;
  if (m_Board) m_Board->StartHostParamDown();
}

int HostParamsMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Board) m_Board->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  // Restarting the delay for as long as the message is up means the menu waits the full delay
  // again after it closes, so a press meant for the message is not taken as a choice.
  if (IsMessageOverlayActive()) {
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  u32 accepting = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&accepting)) {
    u8 flags[4];
    // Marks the players already present plus the one accepting the invitation: with players 0 and
    // 2 present and slot 1 accepting, the flags are 1, 1, 1, 0.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == accepting) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    PlayUiSound(kUiSoundBack);
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  // Holds back input and state changes alike; the board's animation has already been advanced
  // above.
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;
  if (!m_Setup) {
    HandOn(nullptr);
    return 0;
  }
  const i32 owner = m_Setup->m_OwnerPlayer;
  switch (m_State) {
    case kStateOpening:
      // Without a board there is no animation to wait for, so choosing starts at once.
      if (!m_Board || m_Board->IsHostParamUpDone()) m_State = kStateChoosing;
      break;
    case kStateChoosing: UpdateChoosing(); break;
    case kStatePrivateOnly:
      if (WasPressed(kMenuAccept, owner)) Accept(false);
      else if (WasPressed(kMenuBack, owner) || WasRightClicked()) Back();
      break;
    case kStateGoingBack:
      if (!m_Board || m_Board->IsHostParamDownDone()) {
        DisableInput();
        // Arena games go back to the mode board, a community story to the community browser it was
        // chosen in, other stories to the difficulty.
        BaseMenuNode* next;
        if (!m_Setup->m_IsStory) {
          PushMemTag(MemTag::ModeMenuNode);
          next = new ModeMenuNode(m_RenderContext, m_Setup);
          PopMemTag();
        } else if (m_Setup->m_GameType == kGameTypeCommunity) {
          PushMemTag(MemTag::UGCMenuNode);
          next = new UGCMenuNode(m_RenderContext, m_Setup);
          PopMemTag();
        } else {
          PushMemTag(MemTag::DifficultyMenuNode);
          next = new DifficultyMenuNode(m_RenderContext, m_Setup);
          PopMemTag();
        }
        // Deletes this menu; nothing but the break and the return may follow.
        HandOn(next);
      }
      break;
    case kStateAccepted:
      if (CurtainMgrNode::IsClosed()) {
        DisableInput();
        PushMemTag(MemTag::PlayerMenuNode);
        BaseMenuNode* next = new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, owner, 0);
        PopMemTag();
        HandOn(next);
      }
      break;
    default: break;
  }
  return 0;
}

// Mouse movement, clicks and keys are read in that order, and keys count only when no click has
// accepted or gone back. The type on entry is kept so that the sound and the board's hand react
// once to the net change.
void HostParamsMenuNode::UpdateChoosing() {
  const i32 owner = m_Setup->m_OwnerPlayer;
  const u32 before = m_Setup->m_LobbyType;
  static constexpr u32 kTypes[3] = {kLobbyPublic, kLobbyFriendsOnly, kLobbyPrivate};
  bool accept = false, back = false;
  // Hovering counts only in a frame where the mouse moved; otherwise a resting pointer would undo
  // each key step.
  if (WasMouseMoved()) {
    for (u32 i = 0; i < 3; ++i)
      if (IsMouseOver(kTypeAreas[i])) {
        m_Setup->m_LobbyType = kTypes[i];
        break;
      }
  }
  if (WasLeftClicked()) {
    bool hit = false;
    // A click on a type both selects and accepts it, and the prompt areas are tried only when no
    // type was hit.
    for (u32 i = 0; i < 3 && !hit; ++i)
      if (WasClickedIn(kTypeAreas[i])) {
        m_Setup->m_LobbyType = kTypes[i];
        accept = hit = true;
      }
    if (!hit && WasClickedIn(kAcceptPromptArea)) accept = hit = true;
    if (!hit && WasClickedIn(kBackPromptArea)) back = true;
  }
  if (!accept && !back) {
    // The remainder keeps the value in 0 to 2 before the step. Up from public gives (2 + 1) % 3 =
    // 0, private; down from private gives (0 + 2) % 3 = 2, public.
    if (WasPressed(kMenuUp, owner)) m_Setup->m_LobbyType = StepUp(m_Setup->m_LobbyType % 3);
    else if (WasPressed(kMenuDown, owner)) m_Setup->m_LobbyType = StepDown(m_Setup->m_LobbyType % 3);
    else if (WasPressed(kMenuAccept, owner)) accept = true;
    else if (WasPressed(kMenuBack, owner) || WasRightClicked()) back = true;
  }
  // Comes before Accept, so clicking a type that was not selected plays the move sound and then
  // the select sound.
  if (m_Setup->m_LobbyType != before) {
    PlayUiSound(kUiSoundMove);
    if (m_Board) m_Board->SetRightHandAction(m_Setup->m_LobbyType);
  }
  if (accept) Accept(true);
  else if (back) Back();
}

int HostParamsMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_Board) m_Board->Draw();
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextReady, kMenuDepth);
  // The name is drawn only while a choice is open, so it is absent while the board rises or goes
  // down.
  if (m_State == kStateChoosing && m_Setup && g_ScreenFontMgr) {
    const char16_t* text = g_StringTableA ? g_StringTableA->GetString(u32(kTypeText[m_Setup->m_LobbyType % 3])) : u"";
    g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.63f, 1.875f * LanguageWidthScale[LanguageIndex],
                                     2.5f * LanguageHeightScale[LanguageIndex], 0, kWhite, text, kCentred, kMenuDepth,
                                     0.65f);
  }
  if (m_State == kStatePrivateOnly && m_ErrorPiece)
    m_ErrorPiece->DrawMessage2(0, kPrivateOnlyLines[0], kPrivateOnlyLines[1], 0.0f);
  return 0;
}
