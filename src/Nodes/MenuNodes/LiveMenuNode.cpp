/*
 * Shows a board with three ways into an online match and turns the accepted one into settings in a
 * GameSetup record. Update is a small state machine: while choosing it polls keys and mouse, then
 * it waits for the board's leaving animation, fills in the record and creates the next menu. The
 * record has one owner at a time, so HandOn clears m_Setup before this menu goes. GoBack and
 * HandOn both end in delete this, and Update touches no member after calling them.
 */
#include "Nodes/MenuNodes/LiveMenuNode.h"

#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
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
// The captions of the three choices (string table A).
constexpr i32 kChoiceText[3] = {45, 47, 46};
}  // namespace

// Indexed by Choice, which lets UpdateChoosing store its loop index straight into m_Selection.
// Keep the order in step with the enum and with kChoiceText.
const FloatRect LiveMenuNode::kChoiceAreas[3] = {
    {-0.33f, 0.3f, 0.53f, 0.13f},
    {-0.3f, -0.04f, 0.02f, -0.31f},
    {0.03f, 0.3f, 0.05f, -0.27f},
};

LiveMenuNode::LiveMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  // The pieces are borrowed from the factory and the destructor leaves them alone. Without a
  // factory both stay null, and Update then treats the missing board as one whose animation has
  // finished.
  if (g_AssetFactory) {
    m_Board = g_AssetFactory->GetMenuBlueprintPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  }
  m_Selection = kChoiceQuickMatch;
  if (m_Board) {
    m_Board->StartLiveUp();
    m_Board->ShowRightHand(0);
  }
  if (!CurtainMgrNode::IsOpen()) CurtainMgrNode::Open();
  m_State = kStateChoosing;
  EnableInput();
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
}

LiveMenuNode::~LiveMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Null once HandOn has passed the record on, and the delete then does nothing; otherwise the
  // record is freed here.
  delete m_Setup;
}

void LiveMenuNode::EnableInput() {
  if (!m_InputBound) {
    BindButtons(-1);
    BindDirections(-1);
    m_InputBound = true;
  }
  // Restarted even when the buttons are already bound. Update reads no choice until this has run
  // down, so a press made as the menu appears does not count as an answer.
  m_InputDelay = kMenuInputDelay;
}

void LiveMenuNode::DisableInput() {
  if (!m_InputBound) return;
  UnbindButtons(-1);
  UnbindDirections(-1);
  m_InputBound = false;
}

void LiveMenuNode::GoBack() {
  PlayUiSound(kUiSoundBack);
  DisableInput();
  OpenPrimaryMenu(m_RenderContext);
  delete this;
}

void LiveMenuNode::HandOn(BaseMenuNode* next) {
  // With no next menu m_Setup stays set, so the destructor frees the record instead of leaking it.
  if (!next) {
    OpenPrimaryMenu(m_RenderContext);
  } else {
    m_Setup = nullptr;  // the next menu owns the record now
  }
  delete this;
}

int LiveMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Board) m_Board->Update(dt);
  // Counts frames, not seconds, and keeps counting while an overlay is up.
  if (m_InputDelay > 0) --m_InputDelay;

  u32 accepting = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&accepting)) {
    // The main menu joins the invited lobby with the players who are here and the one who accepted.
    u8 flags[4];
    // With players 0 and 2 present and player 1 accepting, the flags become 1, 1, 1, 0. Without a
    // record only the accepting player is flagged.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == accepting) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    GoBack();
    return 0;
  }
  // The sign of m_OwnerPlayer is tested before the cast, since -1 would turn into a huge slot
  // number. Past this point m_Setup is not null, which UpdateChoosing and the cases below rely on.
  if (!m_Setup || !g_PlatformDashboard || m_Setup->m_OwnerPlayer < 0 ||
      !g_PlatformDashboard->IsValidPlayerSlot(u32(m_Setup->m_OwnerPlayer))) {
    GoBack();
    return 0;
  }
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;
  if (IsMessageOverlayActive()) {
    // Overwriting the state drops a choice that was already accepted, so its hand-off does not
    // resume after the overlay. The delay is set on entry only; renewing it each time would add
    // nothing but waiting.
    if (m_State != kStateInterrupted) {
      m_State = kStateInterrupted;
      m_InputDelay = kMenuInputDelay;
    }
    return 0;
  }
  if (m_State == kStateInterrupted) {
    GoBack();
    return 0;
  }

  switch (m_State) {
    case kStateChoosing: UpdateChoosing(); break;
    case kStateQuickMatch:
      // Both the board and the curtain must have finished, as this choice started a fade as well.
      // The player match below starts none and waits for the board alone.
      if ((!m_Board || m_Board->IsLiveDownDone()) && CurtainMgrNode::IsClosed()) {
        DisableInput();
        m_Setup->m_GameStyle = kGameStyleVersus;
        m_Setup->m_IsStory = 0;
        m_Setup->m_PlayerMatch = 1;
        m_Setup->m_GameType = kGameTypeQuickMatch;
        m_Setup->m_OnlineMode = kOnlineModeJoin;
        PushMemTag(MemTag::PlayerMenuNode);
        BaseMenuNode* next =
            new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, m_Setup->m_OwnerPlayer, 0);
        PopMemTag();
        HandOn(next);
      }
      break;
    case kStatePlayerMatch:
      if (!m_Board || m_Board->IsLiveDownDone()) {
        DisableInput();
        m_Setup->m_GameStyle = kGameStyleVersus;
        m_Setup->m_PlayerMatch = 1;
        m_Setup->m_GameType = kGameTypeMainStory;
        // m_Selection still holds the accepted choice, because UpdateChoosing no longer runs in
        // this state: 2 gives host, 1 gives join.
        m_Setup->m_OnlineMode = m_Selection == kChoiceHostMatch ? kOnlineModeHost : kOnlineModeJoin;
        PushMemTag(MemTag::CampaignArenaMenuNode);
        BaseMenuNode* next = new CampaignArenaMenuNode(m_RenderContext, m_Setup);
        PopMemTag();
        HandOn(next);
      }
      break;
    case kStateGoingBack:
      if (!m_Board || m_Board->IsLiveDownDone()) GoBack();
      break;
    default: break;
  }
  return 0;
}

void LiveMenuNode::UpdateChoosing() {
  const i32 owner = m_Setup->m_OwnerPlayer;
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // Hovering counts only when the mouse has moved; otherwise a resting pointer would undo each key
  // move on the next frame.
  if (WasMouseMoved()) {
    for (i32 i = 0; i < 3; ++i)
      if (IsMouseOver(kChoiceAreas[i])) {
        m_Selection = i;
        break;
      }
  }
  if (WasLeftClicked()) {
    bool hit = false;
    for (i32 i = 0; i < 3 && !hit; ++i)
      if (WasClickedIn(kChoiceAreas[i])) {
        m_Selection = i;
        accept = hit = true;
      }
    if (!hit && WasClickedIn(kBackPromptArea)) back = hit = true;
    if (!hit && WasClickedIn(kAcceptPromptArea)) accept = true;
  }
  // One key move per frame.
  bool moved = false;
  // Quick match lies above the other two, which sit side by side. Down leads to the find choice,
  // so going up from host (2 to 0) and down again ends on 1, not 2.
  if (m_Selection == kChoiceQuickMatch && WasPressed(kMenuDown, owner)) {
    m_Selection = kChoiceFindMatch;
    moved = true;
  } else if (m_Selection != kChoiceQuickMatch && WasPressed(kMenuUp, owner)) {
    m_Selection = kChoiceQuickMatch;
    moved = true;
  } else if (m_Selection == kChoiceFindMatch && WasPressed(kMenuRight, owner)) {
    m_Selection = kChoiceHostMatch;
    moved = true;
  } else if (m_Selection == kChoiceHostMatch && WasPressed(kMenuLeft, owner)) {
    m_Selection = kChoiceFindMatch;
    moved = true;
  }
  if (moved) {
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  }
  if (m_Selection != before && m_Board) m_Board->ShowRightHand(u32(m_Selection));
  if (accept || WasPressed(kMenuAccept, owner)) {
    if (m_Selection == kChoiceQuickMatch) {
      m_State = kStateQuickMatch;
      CurtainMgrNode::FadeToBlack();
    } else {
      m_State = kStatePlayerMatch;
    }
    PlayUiSound(kUiSoundSelect);
    if (m_Board) m_Board->StartLiveDown();
  } else if (back || WasPressed(kMenuBack, owner)) {
    // No sound here: GoBack plays it once the board has left.
    m_State = kStateGoingBack;
    if (m_Board) m_Board->StartLiveDown();
  }
}

int LiveMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_Board) m_Board->Draw();
  if (m_State != kStateChoosing) return 0;
  // The range test protects the index into kChoiceText; selection 1, for example, draws row 47.
  if (g_ScreenFontMgr && m_Selection >= 0 && m_Selection < 3) {
    const char16_t* text = g_StringTableA ? g_StringTableA->GetString(u32(kChoiceText[m_Selection])) : u"";
    g_ScreenFontMgr->DrawFontTextFit(0.0f, 0.63f, 1.875f * LanguageWidthScale[LanguageIndex],
                                     2.5f * LanguageHeightScale[LanguageIndex], 0, kWhite, text, kCentred, kMenuDepth,
                                     1.25f);
  }
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextReady, kMenuDepth);
  return 0;
}
