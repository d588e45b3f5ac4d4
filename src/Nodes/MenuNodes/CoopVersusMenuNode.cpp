/*
 * Asks for co-op or versus and keeps the answer in the record's m_GameStyle. The board's hand
 * animation paces the states: it rises before choices are read and must finish lowering before a
 * choice or a step back takes effect; without a board those waits are skipped. Whether m_Parent is
 * set decides where the menu leads, who owns the record and what going back does. The hand-on
 * helpers here only make the next menu, leaving UpdateChosen to let go of the record and delete
 * this one.
 */
#include "Nodes/MenuNodes/CoopVersusMenuNode.h"

#include "Core/Memory.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"

namespace {
constexpr u32 kTextCoopCard = 1365, kTextVersusCard = 1366;  // "Co-op", "Versus"
}  // namespace

const FloatRect CoopVersusMenuNode::kChoiceAreas[2] = {
    {-0.5f, 0.3f, 0.54f, -0.05f},
    {-0.5f, 0.3f, -0.13f, -0.65f},
};

CoopVersusMenuNode::CoopVersusMenuNode(PlatformRenderer* renderContext, GameSetup* setup, BaseMenuNode* parent,
                                       GameNode* game, i32 controller, u32 extra)
    : SetupChoiceMenuNode(renderContext, setup, controller), m_Game(game), m_Parent(parent), m_Extra(extra) {
  if (m_Board) m_Board->StartHandBothUp();
  // The selection follows the style already in the record; a missing record gives co-op.
  m_Selection = m_Setup && m_Setup->m_GameStyle == kGameStyleVersus ? kChoiceVersus : kChoiceCoop;
  m_State = kStateOpening;
  EnableInput();
  CurtainMgrNode::Open();
}

void CoopVersusMenuNode::DividePlayers(GameSetup* setup) {
  if (!setup) return;
  GameSetupPlayer* players = setup->m_Players;
  // Any style other than versus is treated as co-op. Empty slots keep their team value.
  if (setup->m_GameStyle != kGameStyleVersus) {
    for (u32 i = 0; i < GameSetup::kLocalSlots; ++i)
      if (players[i].m_Present) players[i].m_Team = 0;
    return;
  }
  u32 joined = 0;
  bool teamUsed[2] = {false, false};
  for (u32 i = 0; i < GameSetup::kLocalSlots; ++i) {
    if (!players[i].m_Present) continue;
    ++joined;
    // Any team other than 0 counts as the second team.
    teamUsed[players[i].m_Team ? 1 : 0] = true;
  }
  // A lone player keeps the team they have, as there is nobody to deal against.
  if (joined < 2 || (teamUsed[0] && teamUsed[1])) return;
  u8 team = 0;
  for (u32 i = 0; i < GameSetup::kLocalSlots; ++i) {
    if (!players[i].m_Present) continue;
    players[i].m_Team = team;
    // The team flips only after a joined player, so empty slots take no turn. With slots 0, 2 and
    // 3 joined and all in team 1, they become 0, 1 and 0.
    team ^= 1;
  }
}

void CoopVersusMenuNode::Highlight() {
  if (!m_Board) return;
  if (m_Selection == kChoiceVersus) {
    m_Board->ShowBounceAt5();
  } else {
    m_Board->ShowNormalLights();
    m_Board->ShowBounceAt4();
  }
}

int CoopVersusMenuNode::Update(f32 dt) {
  if (!RunUpdateHead(dt)) return 0;
  switch (m_State) {
    case kStateOpening:
      if (!m_Board || m_Board->IsHandBothUpDone()) {
        if (m_Board) {
          // The selection is checked again because a refused hand-on also comes back through this
          // state with the player's choice kept.
          if (m_Selection == kChoiceVersus)
            m_Board->ShowBounceAt5();
          else
            m_Board->ShowBounceAt4();
        }
        m_State = kStateChoosing;
      }
      break;
    case kStateChoosing: UpdateChoosing(); break;
    case kStateChosen: UpdateChosen(); break;
    case kStateLeaving: UpdateLeaving(); break;
    default: break;
  }
  return 0;
}

// The mouse is read before the pad, so a click on a choice or prompt wins over a button pressed in
// the same frame.
void CoopVersusMenuNode::UpdateChoosing() {
  const i32 c = m_Controller;
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // The back prompt shows only in the chain.
  const MouseChoice mouse = ReadMouseChoice(kChoiceAreas, 2, !m_Parent);
  if (mouse == kMouseAccept) {
    accept = true;
  } else if (mouse == kMouseBack) {
    back = true;
  } else if (WasPressed(kMenuDown, c)) {
    m_Selection = kChoiceVersus;
  } else if (WasPressed(kMenuUp, c)) {
    m_Selection = kChoiceCoop;
  } else if (WasPressed(kMenuBack, c) || WasRightClicked()) {
    back = true;
  } else if (WasPressed(kMenuAccept, c)) {
    accept = true;
  }
  if (m_Selection != before) {
    if (m_Setup) m_Setup->m_GameStyle = m_Selection == kChoiceVersus ? kGameStyleVersus : kGameStyleRegular;
    PlayUiSound(kUiSoundMove);
    Highlight();
  }
  // The choice's sound plays once the board has closed.
  if (back) {
    m_State = kStateLeaving;
    if (m_Board) m_Board->StartHandBothDown();
  } else if (accept) {
    // Accepting without having moved skips the write above, so the style is stored here as well.
    if (m_Setup) m_Setup->m_GameStyle = m_Selection == kChoiceVersus ? kGameStyleVersus : kGameStyleRegular;
    m_State = kStateChosen;
    if (m_Board) m_Board->StartHandBothDown();
  }
}

void CoopVersusMenuNode::UpdateChosen() {
  // Returns on each Update until the board is down; the steps below, including the single
  // DisableInput, wait for that.
  if (m_Board && !m_Board->IsHandBothDownDone()) return;
  PlayUiSound(kUiSoundSelect);
  DisableInput();
  if (!m_Setup) {
    if (m_Parent) {
      m_Parent->EnableInput();
      delete this;
    } else {
      ReturnToPrimaryMenu();
    }
    return;
  }
  if (m_Setup->m_GameStyle != kGameStyleVersus) m_Setup->m_GameStyle = kGameStyleRegular;
  bool handedOn;
  if (m_Parent) {
    // Teams are dealt only when joining a running game; the chain goes on to the mode menu without
    // touching them.
    DividePlayers(m_Setup);
    handedOn = OpenPlayerMenu();
  } else {
    handedOn = OpenModeMenu();
  }
  if (handedOn) {
    // The record now belongs to the mode menu, or still to the parent, so this menu must let go of
    // it before it is deleted.
    m_Setup = nullptr;
    delete this;
    return;
  }
  RefuseHandOn();
  // After a refusal the board was left lowered, so it is raised again and kStateOpening leads back
  // to choosing.
  if (m_Board) m_Board->StartHandBothUp();
  m_State = kStateOpening;
}

void CoopVersusMenuNode::UpdateLeaving() {
  if (m_Board && !m_Board->IsHandBothDownDone()) return;
  PlayUiSound(kUiSoundBack);
  DisableInput();
  if (m_Parent) {
    // The parent gets its input back before the delete, since m_Parent cannot be read afterwards.
    m_Parent->EnableInput();
    m_Setup = nullptr;  // the parent still owns it
    delete this;
    return;
  }
  PushMemTag(MemTag::CampaignArenaMenuNode);
  // The earlier menu takes the record back, and its constructor resets the game type to main
  // story.
  BaseMenuNode* next = new CampaignArenaMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  FinishHandOn(next);
}

int CoopVersusMenuNode::Render(int, f32) {
  // With a parent the back label is -1, in step with UpdateChoosing, which turns the mouse's back
  // prompt off in the same case.
  DrawBoardAndPrompts(true, m_Parent ? -1 : kTextBack, kTextContinue);
  if (m_State == kStateChoosing) {
    DrawCardLabel(kChoiceAreas[kChoiceCoop], kTextCoopCard);
    DrawCardLabel(kChoiceAreas[kChoiceVersus], kTextVersusCard);
  }
  return 0;
}

bool CoopVersusMenuNode::OpenModeMenu() {
  PushMemTag(MemTag::ModeMenuNode);
  BaseMenuNode* next = new ModeMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  return next != nullptr;
}

// The newcomer's set-up over the running game: it shares the parent's record and returns to the
// parent when it closes.
bool CoopVersusMenuNode::OpenPlayerMenu() {
  PushMemTag(MemTag::PlayerMenuNode);
  // The new menu is given m_Parent rather than this menu, which is deleted as soon as the hand-on
  // succeeds.
  BaseMenuNode* next = new PlayerMenuNode(m_RenderContext, m_Setup, m_Parent, m_Game, 1, m_Extra, u32(m_Controller), 0);
  PopMemTag();
  return next != nullptr;
}
