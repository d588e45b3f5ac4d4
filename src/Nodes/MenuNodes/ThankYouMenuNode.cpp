/*
 * Holds three short screens between play and menus. ThankYouMenuNode opens the played item's page,
 * waits for the curtain and then chooses the next screen in Leave; one of the choices is
 * BeatCampaignMenuNode, which plays the ending movie until it ends or is skipped and then opens
 * the main menu. Both delete themselves when they hand over, so nothing may touch their members
 * afterwards. CampaignMenuNode does not delete itself here: its user asks PollTitleCard when the
 * level behind the card may start. All three enter the update and render lists in the constructor
 * and leave them in the destructor.
 */
#include "Nodes/MenuNodes/ThankYouMenuNode.h"

#include <cinttypes>
#include <cstdio>

#include "Core/CameraView.h"
#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/PlatformWebPage.h"
#include "Core/Settings.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/SubTitlesNode.h"
#include "Online/PlatformContent.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuPanelPieces.h"

namespace {

constexpr u32 kActionShowProfile = 65;
constexpr i32 kMenuMusic = 1;
constexpr i32 kChapterCardSound = 13;
constexpr u32 kEndingSubtitles = 12;

void BindProfile(i32 controller) {
  if (g_InputMgr) (void)g_InputMgr->AddManipulator(controller, kRawY, kActionShowProfile, 1.0f);
}
void UnbindProfile(i32 controller) {
  if (g_InputMgr) g_InputMgr->ClearManipulator(controller, kRawY, kActionShowProfile, 1.0f);
}

}  // namespace

// ---- thank-you screen ---------------------------------------------------------------------------

ThankYouMenuNode::ThankYouMenuNode(PlatformRenderer* renderContext, bool statisticFlag, PlatformContent* content,
                                   bool online, u64 publishedFileId, u64 authorId, const char16_t* playlistName,
                                   const char16_t* authorName, i32 controller, GameSetup* nextSetup)
    : BaseMenuNode(renderContext),
      m_Content(content),
      m_Controller(controller),
      m_PublishedFileId(publishedFileId),
      m_StatisticFlag(statisticFlag ? 1 : 0),
      m_NextSetup(nextSetup) {
  (void)authorId, (void)playlistName, (void)authorName;
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  m_InputDelay = kMenuInputDelay;
  m_State = kStateWaiting;
  // An id of 0 means that no Workshop playlist was played, so there is no page to open and nothing
  // to mark.
  if (m_PublishedFileId != 0) {
    // The statistic counts only online games played with a known controller; a negative index must
    // not reach the u32 cast.
    if (statisticFlag && online && g_SaveDataManager && m_Controller >= 0)
      g_SaveDataManager->IncrementStat(kStatPlayedWorkshop, u32(m_Controller));
    const std::string site = GetSettingWebAddress(kSettingCommunitySite, false, false);
    // With no site address m_ItemPage keeps its empty string, which is how GetItemPage tells that
    // no page was opened.
    if (!site.empty()) {
      std::snprintf(m_ItemPage, sizeof(m_ItemPage), "%s/sharedfiles/filedetails/?id=%" PRId64, site.c_str(),
                    i64(m_PublishedFileId));
      OpenWebPage(m_ItemPage);
    }
    if (g_PlatformUGCMgr) g_PlatformUGCMgr->MarkPlayed(m_PublishedFileId);
  }
  EnableInput();
}

// Owns the playlist store and the next set-up. Leave clears m_NextSetup once the mode menu has it,
// so the record is freed here only when it was not handed over.
ThankYouMenuNode::~ThankYouMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  if (m_Content) m_Content->FreeLists();
  delete m_Content;
  m_Content = nullptr;
  delete m_NextSetup;
  m_NextSetup = nullptr;
}

void ThankYouMenuNode::EnableInput() {
  // The kStateOpened step waits for this flag before it moves on. The constructor sets it through
  // EnableInput, so that step normally passes on its first frame.
  m_InputEnabled = 1;
  BindButtons(m_Controller);
  BindDirections(m_Controller);
  BindProfile(m_Controller);
}

void ThankYouMenuNode::DisableInput() {
  UnbindButtons(m_Controller);
  UnbindDirections(m_Controller);
  UnbindProfile(m_Controller);
}

int ThankYouMenuNode::Update(f32 dt) {
  NoOpUpdate();
  (void)dt;
  if (m_InputDelay > 0) --m_InputDelay;
  // Returning here also stops m_FrameCounter, so the wait resumes where it was once the overlay
  // has closed.
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay > 0) return 0;
  switch (m_State) {
    case kStateWaiting:
      // The count is raised before the test, so with kWaitFrames at 30 the curtain opens on the
      // 31st counted frame.
      if (++m_FrameCounter > kWaitFrames) {
        CurtainMgrNode::Open();
        m_State = kStateOpened;
      }
      break;
    case kStateOpened:
      if (m_InputEnabled) {
        DisableInput();
        m_State = kStateLeaving;
      }
      break;
    case kStateLeaving: Leave(); break;
    default: break;
  }
  return 0;
}

// Picks the next screen in a fixed order: a waiting set-up wins over the ending movie, and the
// main menu is the fallback for both. Each path deletes this node, so Update must do nothing with
// members after the call.
void ThankYouMenuNode::Leave() {
  PlatformRenderer* context = m_RenderContext;
  if (m_NextSetup) {
    PlayMusic(kMenuMusic);
    CurtainMgrNode::Open();
    m_NextSetup->m_NumTeams = 2;
    PushMemTag(MemTag::ModeMenuNode);
    BaseMenuNode* next = new ModeMenuNode(context, m_NextSetup);
    PopMemTag();
    if (next) {
      // Must happen before the delete below, or the destructor would free the record the mode menu
      // is using.
      m_NextSetup = nullptr;  // the mode menu owns it now
      delete this;
      return;
    }
    LogError("ThankYouMenuNode: the mode menu could not be made; the main menu opens\n");
  } else if (g_ClosingCinematicPlayed) {
    PushMemTag(MemTag::Default);
    BaseMenuNode* next = new BeatCampaignMenuNode(context);
    PopMemTag();
    if (next) {
      delete this;
      return;
    }
  }
  // Also reached when a node above could not be made; the destructor then frees a set-up that is
  // still held.
  OpenPrimaryMenu(context);
  delete this;
}

// ---- ending movie -------------------------------------------------------------------------------

BeatCampaignMenuNode::BeatCampaignMenuNode(PlatformRenderer* renderContext) : BaseMenuNode(renderContext) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AudioNode) {
    // The music stops before the movie is opened on the same audio node.
    g_AudioNode->StopMusic();
    g_AudioNode->PlatformHook();
  }
  PushMemTag(MemTag::Default);
  m_Video = new PlatformVideo();
  if (m_Video) m_Video->Open(renderContext, g_AudioNode, "ending_sequence.bk2", false);
  m_Subtitles = new SubTitlesNode(kEndingSubtitles);
  PopMemTag();
  m_InputDelay = kMenuInputDelay;
  BindButtons(-1);
  BindDirections(-1);
  // Counted down in Update; until it reaches 0 a button still held from the last scene cannot skip
  // the movie.
  m_InputDelay = kSkipDelay;
}

BeatCampaignMenuNode::~BeatCampaignMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Finish has already cleared both pointers on the normal way out; this covers a node deleted
  // from elsewhere while the movie is open.
  if (m_Video) {
    m_Video->Close();
    delete m_Video;
    m_Video = nullptr;
  }
  delete m_Subtitles;
  m_Subtitles = nullptr;
}

void BeatCampaignMenuNode::EnableInput() {
  BindButtons(-1);
  BindDirections(-1);
}

void BeatCampaignMenuNode::DisableInput() {
  UnbindButtons(-1);
  UnbindDirections(-1);
}

int BeatCampaignMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Video) m_Video->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  // A missing movie or one that has stopped playing falls through to Finish without any button.
  if (m_Video && m_Video->IsPlaying()) {
    // A held accept or back skips the movie once its first frames have played.
    bool held = false;
    if (m_InputDelay == 0 && g_InputMgr) {
      bool down = false;
      // The value counts only when the query was answered. It is reset before the second query, so
      // an accept result cannot pass for a back press.
      if (g_InputMgr->IsActionDown(kMenuAccept, -1, &down) == kQueryAnswered && down) held = true;
      down = false;
      if (g_InputMgr->IsActionDown(kMenuBack, -1, &down) == kQueryAnswered && down) held = true;
    }
    if (!held) return 0;
  }
  Finish();
  return 0;
}

// Frees the movie and subtitles before the main menu is made, and clears the pointers so that the
// destructor does not free them again. The node is gone when this returns.
void BeatCampaignMenuNode::Finish() {
  if (m_Video) {
    m_Video->Close();
    delete m_Video;
    m_Video = nullptr;
  }
  if (g_AudioNode) g_AudioNode->PlatformHook();
  delete m_Subtitles;
  m_Subtitles = nullptr;
  DisableInput();
  OpenPrimaryMenu(m_RenderContext);
  delete this;
}

int BeatCampaignMenuNode::Render(int, f32) {
  if (m_Video) m_Video->Render();
  return 0;
}

// ---- chapter title card -------------------------------------------------------------------------

CampaignMenuNode::CampaignMenuNode(PlatformRenderer* renderContext, u32 chapter, i32 controller)
    : BaseMenuNode(renderContext), m_Controller(controller), m_Chapter(chapter) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) m_Card = g_AssetFactory->CreateCampaignMenuPiece();
  if (m_Card) m_Card->SlideIn(chapter);
  PlayUiSound(kChapterCardSound);
  // Controller -1 binds nothing here, and Update skips its query as well, so such a card plays to
  // its end.
  if (m_Controller >= 0) BindAccept(m_Controller);
}

CampaignMenuNode::~CampaignMenuNode() {
  if (m_Controller >= 0) UnbindAccept(m_Controller);
  delete m_Card;
  m_Card = nullptr;
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

void CampaignMenuNode::EnableInput() {
  if (m_Controller >= 0) BindAccept(m_Controller);
}

void CampaignMenuNode::DisableInput() {
  if (m_Controller >= 0) UnbindAccept(m_Controller);
}

// Without a card there is nothing to wait for, so the node counts as finished.
bool CampaignMenuNode::IsFinished() { return !m_Card || m_Card->IsSlideInDone(); }

int CampaignMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_Card) m_Card->Update(dt);
  if (m_Controller >= 0 && g_InputMgr) {
    bool down = false;
    // The request is latched: a short press between two calls of PollTitleCard is not lost, and
    // the flag is not cleared again.
    if (g_InputMgr->IsActionDown(kMenuAccept, m_Controller, &down) == kQueryAnswered && down) m_SkipRequested = 1;
  }
  return 0;
}

bool CampaignMenuNode::PollTitleCard() {
  // With 41 frames left the card still holds the level back; with 40 the answer is true. A missing
  // card never holds it back.
  if (!m_Card || m_Card->GetSlideInFramesLeft() < kStartFramesLeft + 1) return true;
  if (m_SkipRequested) {
    // Jumps to the point where the level may start, so the last 40 frames still play and the card
    // does not vanish abruptly.
    m_Card->SkipSlideIn(kStartFramesLeft);
    return true;
  }
  return false;
}

int CampaignMenuNode::Render(int, f32) {
  if (!m_Card) return 0;
  Matrix world;
  world.SetScaling(1.5f, 1.5f, 1.0f);
  m_Card->Draw(world, g_ScreenCamera, false, kDepth, 0xFFFFFFFFu, 0, 0);
  return 0;
}
