/*
 * Runs the difficulty screen as a small state machine that Update steps once per call. It waits
 * for the curtain and the board, reads the choice, then lets the board go down before it hands the
 * set-up record to the next menu or goes back to the previous one. The choice lives both in
 * m_Selection and in the record's m_GameStyle, and SetStyle writes the two together. The node
 * holds the record until a next menu has been made; a refused hand-on starts the opening again
 * with the same selection.
 */
#include "Nodes/MenuNodes/DifficultyMenuNode.h"

#include "Core/Memory.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/StoryMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"

const FloatRect DifficultyMenuNode::kChoiceAreas[2] = {
    {-0.15f, 0.04f, 0.53f, 0.21f},
    {-0.12f, 0.05f, -0.03f, -0.4f},
};

DifficultyMenuNode::DifficultyMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : SetupChoiceMenuNode(renderContext, setup, setup ? setup->m_OwnerPlayer : 0) {
  // This must come before the style is read below: a versus record then counts as Regular, so the
  // lights, m_Selection and the record all agree.
  if (m_Setup && m_Setup->m_GameStyle == kGameStyleVersus) m_Setup->m_GameStyle = kGameStyleRegular;
  const bool insane = m_Setup && m_Setup->m_GameStyle == kGameStyleInsane;
  if (m_Board) {
    m_Board->StartDifficultyUp();
    if (insane)
      m_Board->ShowInsaneLights();
    else
      m_Board->ShowNormalLights();
  }
  if (m_Setup)
    for (GameSetupPlayer& slot : m_Setup->m_Players) slot.m_Team = 0;
  m_Selection = insane ? kChoiceInsane : kChoiceRegular;
  m_State = kStateOpening;
  CurtainMgrNode::Open();
  EnableInput();
}

// Keeps the record and the highlighted choice in step. A style other than kGameStyleInsane
// highlights Regular, and without a record only the highlight changes.
void DifficultyMenuNode::SetStyle(u32 style) {
  if (m_Setup) m_Setup->m_GameStyle = style;
  m_Selection = style == kGameStyleInsane ? kChoiceInsane : kChoiceRegular;
}

DifficultyMenuNode::NextScreenId DifficultyMenuNode::NextScreen() const {
  if (!m_Setup) return kNextPlayerMenu;
  // Community playlists are browsed first unless the host's playlist is being joined; a host sets
  // the lobby up first; everyone else sets up the players.
  if (m_Setup->m_GameType == kGameTypeCommunity)
    return m_Setup->m_OnlineMode == kOnlineModeJoin ? kNextPlayerMenu : kNextUGCMenu;
  // The game type was tested first, so a hosted community game has already gone to the playlist
  // browser and only a host of another type gets here with kNextHostParams.
  return m_Setup->m_OnlineMode == kOnlineModeHost ? kNextHostParams : kNextPlayerMenu;
}

// The curtain has to be opened again because accepting may have faded it to black, and
// kStateOpening does not end until it is open. m_Selection is kept, so the lights match the choice
// that was refused.
void DifficultyMenuNode::Reopen() {
  CurtainMgrNode::Open();
  if (m_Board) {
    m_Board->StartDifficultyUp();
    if (m_Selection == kChoiceInsane)
      m_Board->ShowInsaneLights();
    else
      m_Board->ShowNormalLights();
  }
  m_State = kStateOpening;
}

int DifficultyMenuNode::Update(f32 dt) {
  if (!RunUpdateHead(dt)) return 0;
  switch (m_State) {
    case kStateOpening:
      // Choices are not read until both animations are over; without a board the curtain alone
      // decides.
      if (CurtainMgrNode::IsOpen() && (!m_Board || m_Board->IsDifficultyUpDone())) {
        if (m_Board) {
          if (m_Selection == kChoiceInsane)
            m_Board->ShowBounceAt3();
          else
            m_Board->ShowBounceAt2();
        }
        m_State = kStateChoosing;
      }
      break;
    case kStateChoosing: UpdateChoosing(); break;
    case kStateChosen: UpdateChosen(); break;
    case kStateLeaving:
      if (!m_Board || m_Board->IsDifficultyDownDone()) {
        BaseMenuNode* next;
        // Going back depends on the game type. A missing record takes the same way as the main
        // story.
        if (m_Setup && m_Setup->m_GameType != kGameTypeMainStory) {
          PushMemTag(MemTag::CampaignArenaMenuNode);
          next = new StoryMenuNode(m_RenderContext, m_Setup);
        } else {
          PushMemTag(MemTag::CampaignArenaMenuNode);
          next = new CampaignArenaMenuNode(m_RenderContext, m_Setup);
        }
        PopMemTag();
        FinishHandOn(next);
      }
      break;
    default: break;
  }
  return 0;
}

void DifficultyMenuNode::UpdateChoosing() {
  const i32 c = m_Controller;
  // Taken before any input is read, so the comparison below notices a change whichever input made
  // it. Pressing down while Insane is already selected changes nothing and plays no move sound.
  const i32 before = m_Selection;
  bool accept = false, back = false;
  const MouseChoice mouse = ReadMouseChoice(kChoiceAreas, 2, true);
  if (mouse == kMouseAccept) {
    accept = true;
  } else if (mouse == kMouseBack) {
    back = true;
  } else if (WasPressed(kMenuDown, c)) {
    m_Selection = kChoiceInsane;
  } else if (WasPressed(kMenuUp, c)) {
    m_Selection = kChoiceRegular;
  } else if (WasPressed(kMenuAccept, c)) {
    accept = true;
  } else if (WasPressed(kMenuBack, c) || WasRightClicked()) {
    back = true;
  }
  // Handled before accept, so a frame that both changes the selection and accepts has stored the
  // new style by the time the screen closes.
  if (m_Selection != before) {
    SetStyle(m_Selection == kChoiceInsane ? kGameStyleInsane : kGameStyleRegular);
    PlayUiSound(kUiSoundMove);
    if (m_Board) {
      if (m_Selection == kChoiceInsane) {
        m_Board->ShowInsaneLights();
        m_Board->ShowBounceAt3();
      } else {
        m_Board->ShowNormalLights();
        m_Board->ShowBounceAt2();
      }
    }
  }
  if (accept) {
    PlayUiSound(kUiSoundSelect);
    DisableInput();
    if (m_Board) m_Board->StartDifficultyDown();
    m_State = kStateChosen;
    // The player set-up (after a local or joined story) starts on a black screen.
    if (NextScreen() == kNextPlayerMenu) CurtainMgrNode::FadeToBlack();
  } else if (back) {
    // Leaving drops an Insane choice from the record. SetStyle also resets m_Selection, so the
    // test has to come before it.
    if (m_Selection == kChoiceInsane) {
      SetStyle(kGameStyleRegular);
      if (m_Board) m_Board->ShowNormalLights();
    }
    PlayUiSound(kUiSoundBack);
    DisableInput();
    m_State = kStateLeaving;
    if (m_Board) m_Board->StartDifficultyDown();
  }
}

// Called on each Update while in kStateChosen, and returns early until the board is down. The
// record is checked before NextScreen, whose answer for a null record would lead to
// OpenPlayerMenu, which reads the record.
void DifficultyMenuNode::UpdateChosen() {
  if (m_Board && !m_Board->IsDifficultyDownDone()) return;
  if (!m_Setup) {
    ReturnToPrimaryMenu();
    return;
  }
  bool handedOn;
  switch (NextScreen()) {
    case kNextUGCMenu: handedOn = OpenUGCMenu(); break;
    case kNextHostParams: handedOn = OpenHostParamsMenu(); break;
    default:
      // The fade was started when the choice was accepted; until it has closed, each call leaves
      // here and the next Update tries again.
      if (!CurtainMgrNode::IsClosed()) return;
      handedOn = OpenPlayerMenu();
      break;
  }
  if (handedOn) {
    // The next menu owns the record now, so this node lets go of it before it is destroyed. No
    // member may be touched after the delete; Update just returns 0.
    m_Setup = nullptr;
    delete this;
    return;
  }
  RefuseHandOn();
  Reopen();
}

int DifficultyMenuNode::Render(int, f32) {
  DrawBoardAndPrompts(true, kTextBack, kTextContinue);
  return 0;
}

bool DifficultyMenuNode::OpenHostParamsMenu() {
  PushMemTag(MemTag::HostParamsMenuNode);
  // The next menu gets the same record pointer, not a copy. This node clears its own pointer only
  // after UpdateChosen has seen success.
  BaseMenuNode* next = new HostParamsMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next != nullptr;
}

bool DifficultyMenuNode::OpenPlayerMenu() {
  PushMemTag(MemTag::PlayerMenuNode);
  BaseMenuNode* next = new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, m_Setup->m_OwnerPlayer, 0);
  PopMemTag();
  return next != nullptr;
}

bool DifficultyMenuNode::OpenUGCMenu() {
  PushMemTag(MemTag::UGCMenuNode);
  BaseMenuNode* next = new UGCMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next != nullptr;
}
