/*
 * Lets the player pick main story, arena or other stories and writes the pick into the set-up
 * record before handing that record to the next menu. Update steps through the states: wait for
 * the curtain, read input, act on the choice one Update later, or wait for the curtain to close on
 * the way back. Online play branches off to its own menus through OpenLiveMenu and OpenModeMenu.
 * Both delete this menu when they succeed, so their callers must return without touching a member.
 */
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"

#include "Core/Memory.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/StoryMenuNode.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"

namespace {
constexpr u32 kTextOtherStoriesCard = 1364;  // "Other Stories"
}  // namespace

// Indexed by Choice, so the order must follow that enum.
const FloatRect CampaignArenaMenuNode::kChoiceAreas[3] = {
    {0.0f, 0.3f, 0.66f, 0.27f},
    {0.16f, 0.43f, 0.0f, -0.48f},
    {-0.38f, -0.14f, -0.36f, -0.8f},
};

// The record's owner drives the menu; without a record, controller 0 does.
CampaignArenaMenuNode::CampaignArenaMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : SetupChoiceMenuNode(renderContext, setup, setup ? setup->m_OwnerPlayer : 0) {
  if (m_Setup) {
    m_Setup->m_GameType = kGameTypeMainStory;
    m_Setup->m_IsStory = 1;
  }
  m_Selection = kChoiceMainStory;
  Highlight(m_Selection);
  // If the curtain is already open, choices are read from the first Update; otherwise
  // kStateCurtain holds them back until it has opened.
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

// The moves follow the layout of the cards: main story on top, arena at the lower right, other
// stories at the lower left. Down from main story therefore goes to arena, and left from either of
// the other two goes to other stories.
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
  // Comparing with the selection at entry means a press that moves nothing, such as up on main
  // story, makes no sound.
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
    // A refused online hand-on leaves m_State at kStateChoosing, since the return skips the change
    // to kStateLeaving below.
    if (m_Setup && m_Setup->m_OnlineMode != kOnlineModeLocal) {
      // Online play goes back to the online menu at once, without a curtain.
      if (!OpenLiveMenu()) RefuseHandOn();
      return;
    }
    m_State = kStateLeaving;
    CurtainMgrNode::FadeToBlack();
  }
}

// Every branch writes the same four fields, so nothing from an earlier refused choice survives a
// new one.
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
      // CoopVersusMenuNode starts its selection from this style, so a local arena game opens on
      // Versus. Online play skips that menu and keeps versus with two teams.
      m_Setup->m_GameStyle = kGameStyleVersus;
      if (m_Setup->m_OnlineMode != kOnlineModeLocal) {
        if (!OpenModeMenu()) {
          RefuseHandOn();
          // This menu still exists and still holds the record here, so the player can choose
          // again.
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
    // Main story also serves as the fallback, so next is assigned whatever the selection holds.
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
  // The board writes the story's and the arena's words; the other stories' card is the menu's.
  if (m_State == kStateChoosing) DrawCardLabel(kChoiceAreas[kChoiceOtherStories], kTextOtherStoriesCard);
  return 0;
}

// The new menu is made before anything is given up: on false this menu and its record are
// unchanged, and on true the object is gone. A missing record also answers false.
bool CampaignArenaMenuNode::OpenLiveMenu() {
  PushMemTag(MemTag::LiveMenuNode);
  BaseMenuNode* next = m_Setup ? new LiveMenuNode(m_RenderContext, m_Setup) : nullptr;
  PopMemTag();
  if (!next) return false;
  m_Setup = nullptr;  // the online menu owns the record now
  delete this;
  return true;
}

// Follows the same contract as OpenLiveMenu: after true, no member may be used.
bool CampaignArenaMenuNode::OpenModeMenu() {
  PushMemTag(MemTag::ModeMenuNode);
  BaseMenuNode* next = m_Setup ? new ModeMenuNode(m_RenderContext, m_Setup) : nullptr;
  PopMemTag();
  if (!next) return false;
  m_Setup = nullptr;  // the mode menu owns the record now
  delete this;
  return true;
}
