#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/StoryMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/MenuMainPieces.h"
#include "Pieces/MenuPromptPieces.h"

// ---- What the four choice menus share ----

SetupChoiceMenuNode::SetupChoiceMenuNode(PlatformRenderer* renderContext, GameSetup* setup, i32 controller)
    : BaseMenuNode(renderContext), m_Setup(setup), m_Controller(controller) {
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) {
    m_Board = g_AssetFactory->GetMenuBlueprintPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  }
}

SetupChoiceMenuNode::~SetupChoiceMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Setup;
}

void SetupChoiceMenuNode::EnableInput() {
  if (!m_InputBound) {
    BindButtons(m_Controller);
    BindDirections(m_Controller);
    m_InputBound = true;
  }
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
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == primary) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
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

// ---- Main story, arena or other stories ----

const FloatRect CampaignArenaMenuNode::kChoiceAreas[3] = {
    {0.0f, 0.3f, 0.66f, 0.27f},
    {0.16f, 0.43f, 0.0f, -0.48f},
    {-0.38f, -0.14f, -0.36f, -0.8f},
};

CampaignArenaMenuNode::CampaignArenaMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : SetupChoiceMenuNode(renderContext, setup, setup ? setup->m_OwnerPlayer : 0) {
  if (m_Setup) {
    m_Setup->m_GameType = kGameTypeMainStory;
    m_Setup->m_IsStory = 1;
  }
  m_Selection = kChoiceMainStory;
  Highlight(m_Selection);
  if (CurtainMgrNode::IsOpen()) {
    m_State = kStateChoosing;
  } else {
    CurtainMgrNode::Open();
    m_State = kStateCurtain;
  }
  EnableInput();
}

void CampaignArenaMenuNode::Highlight(i32 choice) {
  if (!m_Board) return;
  if (choice == kChoiceMainStory) m_Board->ShowDifficultyUp();
  if (choice == kChoiceArena) m_Board->ShowDifficultyDown();
  if (choice == kChoiceOtherStories) m_Board->ShowDifficultyDown2();
}

int CampaignArenaMenuNode::Update(f32 dt) {
  if (!RunUpdateHead(dt)) return 0;
  switch (m_State) {
    case kStateCurtain:
      if (CurtainMgrNode::IsOpen()) m_State = kStateChoosing;
      break;
    case kStateChoosing: UpdateChoosing(); break;
    case kStateChosen: UpdateChosen(); break;
    case kStateLeaving:
      if (CurtainMgrNode::IsClosed()) ReturnToPrimaryMenu();
      break;
    default: break;
  }
  return 0;
}

void CampaignArenaMenuNode::UpdateChoosing() {
  const i32 c = m_Controller;
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // The first pad press counts, in this order; a move that the layout does not allow does nothing.
  if (WasPressed(kMenuDown, c)) {
    if (m_Selection == kChoiceMainStory) m_Selection = kChoiceArena;
  } else if (WasPressed(kMenuUp, c)) {
    if (m_Selection != kChoiceMainStory) m_Selection = kChoiceMainStory;
  } else if (WasPressed(kMenuRight, c)) {
    if (m_Selection == kChoiceOtherStories) m_Selection = kChoiceArena;
  } else if (WasPressed(kMenuLeft, c)) {
    if (m_Selection != kChoiceOtherStories) m_Selection = kChoiceOtherStories;
  } else if (WasPressed(kMenuAccept, c)) {
    accept = true;
  } else if (WasPressed(kMenuBack, c)) {
    back = true;
  } else if (WasRightClicked()) {
    back = true;
  } else {
    const MouseChoice mouse = ReadMouseChoice(kChoiceAreas, 3, true);
    accept = mouse == kMouseAccept;
    back = mouse == kMouseBack;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    Highlight(m_Selection);
  }
  if (accept) {
    PlayUiSound(kUiSoundSelect);
    DisableInput();
    m_State = kStateChosen;
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    DisableInput();
    if (m_Setup && m_Setup->m_OnlineMode != kOnlineModeLocal) {
      // Online play goes back to the online menu at once, without a curtain.
      if (!OpenLiveMenu()) RefuseHandOn();
      return;
    }
    m_State = kStateLeaving;
    CurtainMgrNode::FadeToBlack();
  }
}

void CampaignArenaMenuNode::UpdateChosen() {
  if (!m_Setup) {
    ReturnToPrimaryMenu();
    return;
  }
  BaseMenuNode* next = nullptr;
  switch (m_Selection) {
    case kChoiceArena:
      m_Setup->m_GameType = kGameTypeKingOfTheHill;
      m_Setup->m_IsStory = 0;
      m_Setup->m_NumTeams = 2;
      m_Setup->m_GameStyle = kGameStyleVersus;
      if (m_Setup->m_OnlineMode != kOnlineModeLocal) {
        if (!OpenModeMenu()) {
          RefuseHandOn();
          m_State = kStateChoosing;
        }
        return;
      }
      PushMemTag(MemTag::CoopVersusMenuNode);
      next = new CoopVersusMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, m_Setup->m_OwnerPlayer, 0);
      PopMemTag();
      break;
    case kChoiceOtherStories:
      m_Setup->m_GameType = kGameTypeFeatured;
      m_Setup->m_IsStory = 1;
      m_Setup->m_NumTeams = 1;
      m_Setup->m_GameStyle = kGameStyleRegular;
      PushMemTag(MemTag::CampaignArenaMenuNode);
      next = new StoryMenuNode(m_RenderContext, m_Setup);
      PopMemTag();
      break;
    default:
      m_Setup->m_GameType = kGameTypeMainStory;
      m_Setup->m_IsStory = 1;
      m_Setup->m_NumTeams = 1;
      m_Setup->m_GameStyle = kGameStyleRegular;
      PushMemTag(MemTag::DifficultyMenuNode);
      next = new DifficultyMenuNode(m_RenderContext, m_Setup);
      PopMemTag();
      break;
  }
  FinishHandOn(next);
}

int CampaignArenaMenuNode::Render(int, f32) {
  DrawBoardAndPrompts(true, kTextBack, kTextContinue);
  return 0;
}

bool CampaignArenaMenuNode::OpenLiveMenu() {
  PushMemTag(MemTag::LiveMenuNode);
  BaseMenuNode* next = m_Setup ? new LiveMenuNode(m_RenderContext, m_Setup) : nullptr;
  PopMemTag();
  if (!next) return false;
  m_Setup = nullptr;  // the online menu owns the record now
  delete this;
  return true;
}

bool CampaignArenaMenuNode::OpenModeMenu() {
  PushMemTag(MemTag::ModeMenuNode);
  BaseMenuNode* next = m_Setup ? new ModeMenuNode(m_RenderContext, m_Setup) : nullptr;
  PopMemTag();
  if (!next) return false;
  m_Setup = nullptr;  // the mode menu owns the record now
  delete this;
  return true;
}
