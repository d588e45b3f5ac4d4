/*
 * Gives a family of set-up menus their common life cycle: joining the update and render lists,
 * binding one controller, reading the mouse and drawing the board. A derived menu's update is
 * meant to start with the shared head, which counts down the input delay, watches for lobby
 * invitations and a lost online owner, and tells the caller whether input may be read. Several
 * ways out delete the menu itself, so nothing of it may be touched afterwards. The set-up record
 * belongs to whoever holds it last: a menu that passes it on must clear its pointer before it is
 * deleted.
 */
#include "Nodes/MenuNodes/SetupChoiceMenuNode.h"

#include "Core/Language.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"

SetupChoiceMenuNode::SetupChoiceMenuNode(PlatformRenderer* renderContext, GameSetup* setup, i32 controller)
    : BaseMenuNode(renderContext), m_Setup(setup), m_Controller(controller) {
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // Both pieces are borrowed from the factory and the destructor does not delete them. Without a
  // factory they stay null, which is why each use checks them.
  if (g_AssetFactory) {
    m_Board = g_AssetFactory->GetMenuBlueprintPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  }
}

SetupChoiceMenuNode::~SetupChoiceMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Frees the record only when this menu still holds it; the hand-on paths set the pointer to null
  // first, and deleting null does nothing.
  delete m_Setup;
}

void SetupChoiceMenuNode::EnableInput() {
  if (!m_InputBound) {
    BindButtons(m_Controller);
    BindDirections(m_Controller);
    m_InputBound = true;
  }
  // The delay restarts even when the bindings were already in place.
  m_InputDelay = kMenuInputDelay;
}

void SetupChoiceMenuNode::DisableInput() {
  if (!m_InputBound) return;
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  m_InputBound = false;
}

bool SetupChoiceMenuNode::RunUpdateHead(f32 dt) {
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;

  u32 primary = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&primary)) {
    // The invited lobby is joined by the main menu with the players who are here now.
    u8 flags[4];
    // A missing set-up record leaves just the invited player flagged. With players 0 and 2 present
    // and primary 1 the flags are 1, 1, 1, 0.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == primary) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    // Unbinding comes before the parent's EnableInput, so that a parent on the same controller
    // does not lose its new bindings to this menu's removal.
    DisableInput();
    if (BaseMenuNode* parent = ParentMenu()) {
      parent->EnableInput();
      m_Setup = nullptr;  // the parent keeps it
      delete this;
    } else {
      ReturnToPrimaryMenu();
    }
    return false;
  }

  // An online set-up needs a dashboard, an owner index that is not negative and a valid slot for
  // that owner; if one of them is lacking, the menu closes.
  if (m_Setup && m_Setup->m_OnlineMode != kOnlineModeLocal &&
      !(g_PlatformDashboard && m_Setup->m_OwnerPlayer >= 0 &&
        g_PlatformDashboard->IsValidPlayerSlot(u32(m_Setup->m_OwnerPlayer)))) {
    DisableInput();
    if (BaseMenuNode* parent = ParentMenu()) {
      // A record that belongs to the parent is never freed here.
      parent->EnableInput();
      m_Setup = nullptr;
      delete this;
    } else {
      ReturnToPrimaryMenu();
    }
    return false;
  }

  // The board advances before the overlay and delay checks, so its animation keeps running while
  // input is held back.
  if (m_Board) m_Board->Update(dt);
  if (IsPlatformOverlayActive()) return false;
  if (IsMessageOverlayActive() || m_InputDelay != 0) return false;
  return true;
}

void SetupChoiceMenuNode::ReturnToPrimaryMenu() {
  DisableInput();
  OpenPrimaryMenu(m_RenderContext);
  delete this;
}

void SetupChoiceMenuNode::FinishHandOn(BaseMenuNode* next) {
  if (!next) {
    ReturnToPrimaryMenu();
    return;
  }
  m_Setup = nullptr;
  delete this;
}

void SetupChoiceMenuNode::RefuseHandOn() {
  PlayUiSound(kUiSoundCannot);
  EnableInput();
}

// Where areas overlap, the lowest index wins.
i32 SetupChoiceMenuNode::HoveredChoice(const FloatRect* areas, i32 count) {
  for (i32 i = 0; i < count; ++i)
    if (IsMouseOver(areas[i])) return i;
  return -1;
}

i32 SetupChoiceMenuNode::ClickedChoice(const FloatRect* areas, i32 count) {
  for (i32 i = 0; i < count; ++i)
    if (WasClickedIn(areas[i])) return i;
  return -1;
}

// Hovering is applied first and a click on a choice overrides it. A click on the accept prompt
// leaves the selection as it is, so it accepts the choice selected last.
SetupChoiceMenuNode::MouseChoice SetupChoiceMenuNode::ReadMouseChoice(const FloatRect* areas, i32 count,
                                                                     bool backPrompt) {
  const i32 hovered = HoveredChoice(areas, count);
  if (hovered >= 0) m_Selection = hovered;
  const i32 clicked = ClickedChoice(areas, count);
  if (clicked >= 0) {
    m_Selection = clicked;
    return kMouseAccept;
  }
  if (WasClickedIn(kAcceptPromptArea)) return kMouseAccept;
  if (backPrompt && WasClickedIn(kBackPromptArea)) return kMouseBack;
  return kMouseNone;
}

void SetupChoiceMenuNode::DrawBoardAndPrompts(bool prompts, i32 leftId, i32 rightId) {
  if (IsMessageOverlayActive()) return;
  if (m_Board) m_Board->Draw();
  if (prompts && m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(leftId, rightId, kMenuDepth);
}

void SetupChoiceMenuNode::DrawCardLabel(const FloatRect& area, u32 textId) {
  if (IsMessageOverlayActive() || !g_ScreenFontMgr || !g_StringTableA) return;
  // The board's card words: ink, level with the words the board writes on its other cards, a fifth
  // of the card's height over its bottom. A mouse area's x runs -1..1 across the view, which is
  // 16/9 as wide; a text's y is a little under its middle.
  constexpr u32 kInk = 0x2A1417FFu;  // blue, green, red, alpha
  constexpr f32 kViewAspect = 16.0f / 9.0f, kScale = 2.2f, kBaseline = 0.04f;
  const u32 language = LanguageIndex < kLanguageCount ? LanguageIndex : 0;
  // For an area from -0.5 to 0.1 across and -0.4 to 0.2 up, x is -0.2 * 16/9 = -0.356, h is 0.6
  // and y is -0.4 + 0.12 - 0.04 = -0.32.
  const f32 x = (area.left + area.right) / 2 * kViewAspect, h = area.top - area.bottom;
  const f32 y = area.bottom + h * 0.2f - kBaseline;
  g_ScreenFontMgr->DrawFontTextFit(x, y, kScale * LanguageWidthScale[language], kScale * LanguageHeightScale[language], 0,
                                   kInk, g_StringTableA->GetString(textId), 2, kMenuDepth - 2000.0f,
                                   (area.right - area.left) * kViewAspect * 0.82f);
}
