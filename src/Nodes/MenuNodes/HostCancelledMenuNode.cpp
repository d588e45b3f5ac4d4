/*
 * Tells the player why an online game ended, then passes the finished game's playlist details on
 * to the thank-you screen. The constructor joins the update and render lists and binds input; from
 * then on Update waits for a dismissal or a pending lobby join, while Render looks up the two
 * lines through LinesFor. Both ways out run through Leave, which makes the next screen, moves the
 * playlist store to it and deletes this menu.
 */
#include "Nodes/MenuNodes/HostCancelledMenuNode.h"

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/StringIds.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "Nodes/MenuNodes/ThankYouMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace {
constexpr u32 kTitleMusic = 1;
}  // namespace

HostCancelledMenuNode::HostCancelledMenuNode(PlatformRenderer* renderContext, i32 endReason, PlatformContent* playlist,
                                             u64 publishedFileId, u64 authorUserId, const char16_t playlistName[16],
                                             const char16_t authorName[33], i32 ownerController, i32 localTeam)
    : BaseMenuNode(renderContext),
      m_EndReason(endReason),
      m_Playlist(playlist),
      m_PublishedFileId(publishedFileId),
      m_AuthorUserId(authorUserId),
      m_Owner(ownerController),
      m_LocalTeam(localTeam) {
  // Stops one short of the array, so the zero from the member initialiser still ends the text: a
  // name of 20 characters keeps its first 15. A null name stays empty.
  for (u32 i = 0; playlistName && i + 1 < 16 && playlistName[i]; ++i) m_PlaylistName[i] = playlistName[i];
  for (u32 i = 0; authorName && i + 1 < 33 && authorName[i]; ++i) m_AuthorName[i] = authorName[i];
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  m_Selection = 0;
  PlayMusic(kTitleMusic);
  if (g_MenuDemoNode) g_MenuDemoNode->OpenMovie();
  if (g_AssetFactory) {
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
  }
  EnableInput();
}

HostCancelledMenuNode::~HostCancelledMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Null once Leave has handed the store on, and then this does nothing.
  delete m_Playlist;
}

void HostCancelledMenuNode::EnableInput() {
  if (!m_InputBound) BindButtons(-1);
  m_InputBound = true;
  m_InputDelay = kMenuInputDelay;
}

void HostCancelledMenuNode::DisableInput() {
  if (m_InputBound) UnbindButtons(-1);
  m_InputBound = false;
}

// Reasons 6 and 7 mirror each other by team: reason 6 with team 0 and reason 7 with team 1 both
// give 1049 and 1050, while reason 7 with team 0 gives 1051 and 1052.
void HostCancelledMenuNode::LinesFor(i32 reason, i32 team, i32* line1, i32* line2) {
  if (reason == 3 || reason == 4) {
    *line1 = 101, *line2 = 102;
  } else if (reason == 5) {
    *line1 = 215, *line2 = 216;
  } else if ((reason == 6 && team == 0) || (reason == 7 && team != 0)) {
    *line1 = 1049, *line2 = 1050;
  } else if (reason == 6 || reason == 7) {
    *line1 = 1051, *line2 = 1052;
  } else {
    *line1 = 103, *line2 = 104;
  }
}

void HostCancelledMenuNode::Leave() {
  DisableInput();
  PushMemTag(MemTag::ScoreboardMenuNode);
  BaseMenuNode* next = new ThankYouMenuNode(m_RenderContext, false, m_Playlist, true, m_PublishedFileId, m_AuthorUserId,
                                            m_PlaylistName, m_AuthorName, m_Owner, nullptr);
  PopMemTag();
  if (next) {
    m_Playlist = nullptr;  // the thank-you screen owns it now
  } else {
    // m_Playlist is left set on this path, so the destructor frees the store.
    LogError("HostCancelledMenuNode: the thank-you screen could not be made; the main menu opens\n");
    OpenPrimaryMenu(m_RenderContext);
  }
  delete this;
}

int HostCancelledMenuNode::Update(f32) {
  // A pending join skips the notice without waiting for the delay or a button. Leave deletes this
  // object, so Update must return at once.
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(nullptr)) {
    Leave();
    return 0;
  }
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;
  if (!IsPlatformOverlayActive() && !IsMessageOverlayActive() && m_InputDelay == 0) {
    const bool dismissed = WasPressed(kMenuBack, -1) || WasPressed(kMenuAccept, -1) ||
                           WasClickedIn(kAcceptPromptArea) || WasRightClicked();
    if (dismissed) {
      PlayUiSound(kUiSoundSelect);
      Leave();
      return 0;
    }
  }
  if (CurtainMgrNode::IsClosing()) CurtainMgrNode::Open();
  return 0;
}

int HostCancelledMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuDepth);
  i32 a = 0, b = 0;
  LinesFor(m_EndReason, m_LocalTeam, &a, &b);
  if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, a, b, 0.0f);
  return 0;
}
