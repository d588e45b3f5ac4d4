/*
 * Runs the screen that chooses between two kinds of story playlist and passes the set-up record on
 * to the next menu. Update drives a state machine: the opening state waits for the board's
 * animation, the choosing state reads input, and the two closing states wait for the board again
 * before the next node is made. Accept and Back therefore only start the closing animation and set
 * the state; the hand-over happens in a later Update. Without a board the animation waits pass at
 * once.
 */
#include "Nodes/MenuNodes/StoryMenuNode.h"

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/CampaignArenaMenuNode.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuBlueprintPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"

// Index 0 is the upper area and index 1 the lower one, the same order as the Choice values. The
// strip between 0.03 and -0.06 belongs to neither.
const FloatRect StoryMenuNode::kChoiceAreas[2] = {
    {-0.25f, 0.4f, 0.53f, 0.03f},
    {-0.25f, 0.4f, -0.06f, -0.65f},
};

StoryMenuNode::StoryMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : SetupChoiceMenuNode(renderContext, setup, setup ? setup->m_OwnerPlayer : 0) {
  // An id left from an earlier pick must not travel on with the new choice.
  if (m_Setup) m_Setup->m_PublishedFileId = 0;
  if (g_AssetFactory) m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
  if (m_Board) m_Board->StartStoryUp();
  m_Selection = kChoiceFeatured;
  m_State = kStateOpening;
  CurtainMgrNode::Open();
  EnableInput();
}

bool StoryMenuNode::AreFeaturedPlaylistsKnown() {
  return g_PlatformFeatureServer && g_PlatformFeatureServer->IsReady();
}

void StoryMenuNode::ShowPage(i32 choice) {
  if (!m_Board) return;
  if (choice == kChoiceCommunity)
    m_Board->ShowStoryPage2();
  else
    m_Board->ShowStoryPage();
}

int StoryMenuNode::Update(f32 dt) {
  if (!RunUpdateHead(dt)) return 0;
  switch (m_State) {
    case kStateOpening:
      if (!m_Board || m_Board->IsStoryUpDone()) {
        // A set-up that already carries the community type reopens on that page. With another type
        // the featured page is selected and its type is written at once.
        if (m_Setup && m_Setup->m_GameType == kGameTypeCommunity) {
          m_Selection = kChoiceCommunity;
        } else {
          if (m_Setup) m_Setup->m_GameType = kGameTypeFeatured;
          m_Selection = kChoiceFeatured;
        }
        ShowPage(m_Selection);
        m_State = kStateChoosing;
      }
      break;
    case kStateChoosing: UpdateChoosing(); break;
    case kStateChosen:
      if (!m_Board || m_Board->IsStoryDownDone()) {
        // Moving between the pages changes m_Selection alone, so the final game type is settled
        // here, just before the difficulty menu receives the record.
        if (m_Setup) m_Setup->m_GameType = m_Selection == kChoiceCommunity ? kGameTypeCommunity : kGameTypeFeatured;
        PushMemTag(MemTag::DifficultyMenuNode);
        BaseMenuNode* next = new DifficultyMenuNode(m_RenderContext, m_Setup);
        PopMemTag();
        FinishHandOn(next);
      }
      break;
    case kStateLeaving:
      if (!m_Board || m_Board->IsStoryDownDone()) {
        PushMemTag(MemTag::CampaignArenaMenuNode);
        BaseMenuNode* next = new CampaignArenaMenuNode(m_RenderContext, m_Setup);
        PopMemTag();
        FinishHandOn(next);
      }
      break;
    case kStateNotice: UpdateNotice(); break;
    default: break;
  }
  return 0;
}

void StoryMenuNode::UpdateChoosing() {
  const i32 c = m_Controller;
  // Taken before any input is read, so the comparison below notices a change whichever device made
  // it. Pressing down while the community page is already selected gives no sound and no redraw.
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // The mouse first, then the first pad press.
  const MouseChoice mouse = ReadMouseChoice(kChoiceAreas, 2, true);
  if (mouse == kMouseAccept) {
    accept = true;
  } else if (mouse == kMouseBack) {
    back = true;
  } else if (WasPressed(kMenuAccept, c)) {
    accept = true;
  } else if (WasPressed(kMenuBack, c) || WasRightClicked()) {
    back = true;
  } else if (WasPressed(kMenuDown, c)) {
    m_Selection = kChoiceCommunity;
  } else if (WasPressed(kMenuUp, c)) {
    m_Selection = kChoiceFeatured;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    ShowPage(m_Selection);
  }
  if (accept)
    Accept();
  else if (back)
    Back();
}

void StoryMenuNode::Accept() {
  // Only the featured choice depends on the feature server; the community choice goes straight on.
  if (m_Selection == kChoiceFeatured && !AreFeaturedPlaylistsKnown()) {
    // Which playlists are featured is not known yet: a notice, and the menu stays.
    PlayUiSound(kUiSoundCannot);
    m_State = kStateNotice;
    m_InputDelay = kNoticeInputDelay;
    return;
  }
  PlayUiSound(kUiSoundSelect);
  // Input is unbound before the board closes, so that no second choice can be made during the
  // animation.
  DisableInput();
  if (m_Board) m_Board->StartStoryDown();
  m_State = kStateChosen;
}

void StoryMenuNode::Back() {
  PlayUiSound(kUiSoundBack);
  DisableInput();
  if (m_Board) m_Board->StartStoryDown();
  m_State = kStateLeaving;
}

// Accept, back and a right click all do the same here: they close the notice and return to the
// featured page.
void StoryMenuNode::UpdateNotice() {
  if (WasPressed(kMenuAccept, m_Controller) || WasPressed(kMenuBack, m_Controller) || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    m_State = kStateChoosing;
    m_Selection = kChoiceFeatured;
    ShowPage(m_Selection);
    m_InputDelay = kNoticeInputDelay;
  }
}

int StoryMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  // The two closing states show no prompts, since their input is already disabled.
  const bool prompts = m_State == kStateOpening || m_State == kStateChoosing || m_State == kStateNotice;
  DrawBoardAndPrompts(prompts, kTextBack, kTextContinue);
  if (m_State == kStateNotice && m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, kNoticeLine1, kNoticeLine2, 0.0f);
  return 0;
}
