/*
 * Turns a set-up record for a Workshop item into a running session. A featured game first takes
 * its item id from the feature server and asks the Workshop manager for the details; other types
 * go straight to loading. Loading finds the item's record in the manager, copies it into a new
 * PlatformContent store and closes the curtain, after which a local or hosted session takes over
 * the store and the set-up. The constructor picks the first state and Update makes the later
 * moves. Failures show a notice, and a press there leads through kLeaving back to the player
 * set-up.
 */
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"

#include <new>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"

namespace {

constexpr f32 kSearchingDepth = -972000.0f;

bool IsLiveSessionActive() { return LiveSessionNode::IsLiveSessionActive(); }

// Copies at most size - 1 units and terminates.
void CopyUnits(char16_t* out, u32 size, const char16_t* in) {
  // With size 4 and "abcdef" the first loop copies "abc" and the second writes the zero at index
  // 3. The second loop clears the whole rest of the buffer, so nothing of a longer old name
  // remains. A null input gives an empty string.
  u32 i = 0;
  for (; in && i + 1 < size && in[i]; ++i) out[i] = in[i];
  for (; i < size; ++i) out[i] = 0;
}

}  // namespace

LoadUGCMenuNode::LoadUGCMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_TriggerMgrNode) g_TriggerMgrNode->LoadScript(nullptr);
  if (g_AssetFactory) {
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
  }
  if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(1);
  EnableInput();
  // The lists are joined and the input is bound by now, so each early return below leaves a menu
  // that can show its notice or go on loading.
  if (!m_Setup) {
    LogError("LoadUGCMenuNode: no set-up record\n");
    m_State = kNoticeServiceFailed;
    return;
  }
  if (m_Setup->m_GameType != kGameTypeFeatured) {
    // A community item: the Workshop manager holds its details and file already.
    m_State = kLoading;
    return;
  }
  if (!g_PlatformFeatureServer || !g_PlatformFeatureServer->IsReady()) {
    m_State = kNoticeService;
    return;
  }
  ChooseFeaturedEntry();
  // The id was stored by ChooseFeaturedEntry just before, so the two calls must keep this order.
  m_State = RequestWorkshopDetails(m_Setup->m_PublishedFileId) ? kFetching : kNoticeServiceFailed;
}

// Needs a set-up and a feature server that is ready; the constructor checks both before the call.
void LoadUGCMenuNode::ChooseFeaturedEntry() {
  const PlatformFeatureServer& server = *g_PlatformFeatureServer;
  u64 id;
  const char16_t* title;
  const char16_t* text;
  if (m_Setup->m_IsStory) {
    // The solo playlist is for exactly one local player in a local game. Two players on one
    // machine, or a story game in any online mode, get the co-op one.
    if (m_Setup->m_OnlineMode == kOnlineModeLocal && m_Setup->CountLocalPlayers() == 1) {
      id = server.GetSoloPlaylistId(), title = server.GetSoloTitle(), text = server.GetSoloText();
    } else {
      id = server.GetCoopPlaylistId(), title = server.GetCoopTitle(), text = server.GetCoopText();
    }
  } else {
    id = server.GetArenaPlaylistId(), title = server.GetArenaTitle(), text = server.GetArenaText();
  }
  m_Setup->m_PublishedFileId = id;
  // These texts stand in the record only until the details arrive; CopyWorkshopEntry then
  // overwrites both.
  CopyUnits(m_Setup->m_PlaylistName, GameSetup::kPlaylistNameLength, text);
  CopyUnits(m_Setup->m_PlaylistAuthor, GameSetup::kAuthorNameLength, title);
}

LoadUGCMenuNode::~LoadUGCMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Content;
  delete m_Setup;
}

void LoadUGCMenuNode::EnableInput() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  BindButtons(owner);
  BindDirections(owner);
  m_InputDelay = kMenuInputDelay;
}

// Reads the owner from m_Setup, so it has to come before the record is handed over; otherwise
// player 0 would be unbound.
void LoadUGCMenuNode::DisableInput() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  UnbindButtons(owner);
  UnbindDirections(owner);
}

// The notices replace the searching display, and a wait no longer than kSearchingDelay does not
// show it at all.
bool LoadUGCMenuNode::IsSearchingShown() const {
  return m_State != kNoticeService && m_State != kNoticeServiceFailed && m_Elapsed > kSearchingDelay;
}

int LoadUGCMenuNode::Update(f32 dt) {
  NoOpUpdate();
  // Counts on through all the states, so the delay of the searching display covers fetching and
  // loading together.
  m_Elapsed += dt;
  if (m_SearchingPiece) m_SearchingPiece->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  switch (m_State) {
    case kLoading: UpdateLoadingState(); break;
    case kFetching: UpdateFetchingState(dt); break;
    case kNoticeService:
    case kNoticeServiceFailed: UpdateNotice(); break;
    case kStarting: UpdateStartingState(); break;
    case kLeaving:
      // Success deletes the menu, and nothing after this call reads a member in that case. On
      // failure the notice that was left comes back and can be tried again.
      if (!ReturnToPlayerMenu()) {
        PlayUiSound(kUiSoundCannot);
        m_State = m_NoticeState;
      }
      break;
    default: break;
  }
  return 0;
}

void LoadUGCMenuNode::UpdateLoadingState() {
  // Loading waits while an overlay is up, so the fade and the start do not run behind it.
  if (IsPlatformOverlayActive() || IsMessageOverlayActive()) return;
  const i32 entry = FindWorkshopEntry(m_Setup->m_PublishedFileId);
  // The -1 for an unknown item is tested before the cast, since as a u32 it would be a huge index.
  const u8* record = entry >= 0 ? WorkshopEntryRecord(u32(entry)) : nullptr;
  if (!record) {
    m_State = kNoticeServiceFailed;
    return;
  }
  PushMemTag(MemTag::PlatformContent);
  m_Content = new (std::nothrow) PlatformContent(this);
  PopMemTag();
  if (!m_Content) {
    m_State = kNoticeServiceFailed;
    return;
  }
  // The manager hands out only records that passed its checks (version, level count and sizes).
  m_Content->CopyRecord(m_Setup->m_OwnerPlayer, record);
  if (g_PlatformUGCMgr) g_PlatformUGCMgr->MarkPlayed(m_Setup->m_PublishedFileId);
  // From here the menu only waits for the curtain; OnStartFailed binds the input again if no
  // session comes about.
  DisableInput();
  m_State = kStarting;
  CurtainMgrNode::FadeToBlack();
}

void LoadUGCMenuNode::UpdateFetchingState(f32 dt) {
  // The waiting animation runs at twice its speed while the item is fetched.
  if (m_SearchingPiece) m_SearchingPiece->Update(dt);
  switch (WorkshopState()) {
    case 2: return;  // busy
    case 1: m_State = kNoticeServiceFailed; return;
    default:
      if (WorkshopEntryCount() > 0) {
        // One item was asked for, so entry 0 is taken. Its id goes into the set-up, and
        // UpdateLoadingState looks the record up by that id on the next Update.
        CopyWorkshopEntry(0);
        m_State = kLoading;
      } else {
        m_State = kNoticeService;
      }
      return;
  }
}

void LoadUGCMenuNode::UpdateNotice() {
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay != 0) return;
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  if (!WasPressed(kMenuAccept, owner) && !WasPressed(kMenuBack, owner) && !WasRightClicked()) return;
  // The press only changes the state, and the next Update does the leaving. The notice is
  // remembered so that a failed return can show the same one again.
  m_NoticeState = m_State;
  m_State = kLeaving;
}

void LoadUGCMenuNode::UpdateStartingState() {
  // Called again on each Update until the curtain is closed, the asset record is loaded and, for
  // an online game, no live session is active any more.
  if (!CurtainMgrNode::IsClosed()) return;
  if (g_AssetFactory && !g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord)) return;
  if (m_Setup->m_OnlineMode == kOnlineModeLocal) {
    // On failure the menu must survive to show the notice, so this return passes over the delete.
    if (!StartLocalSession()) return OnStartFailed();
  } else {
    if (IsLiveSessionActive()) return;
    if (!StartLiveSession()) return OnStartFailed();
  }
  delete this;
}

void LoadUGCMenuNode::OnStartFailed() {
  LogError("LoadUGCMenuNode: the session could not be started\n");
  CurtainMgrNode::Open();
  EnableInput();
  m_State = kNoticeServiceFailed;
}

// A manager that is already busy is working on another request and is not disturbed. After the
// call, busy is the sign that this request was taken up; any other state counts as a failure, and
// the constructor then shows a notice.
bool LoadUGCMenuNode::RequestWorkshopDetails(u64 publishedId) {
  if (!g_PlatformUGCMgr || g_PlatformUGCMgr->GetState() == PlatformUGCMgr::kBusy) return false;
  g_PlatformUGCMgr->RequestDetails(publishedId);
  return g_PlatformUGCMgr->GetState() == PlatformUGCMgr::kBusy;
}
u32 LoadUGCMenuNode::WorkshopState() const {
  // Without a manager the state reads as failed, not busy, so nobody waits for an answer that
  // cannot come.
  return g_PlatformUGCMgr ? g_PlatformUGCMgr->GetState() : u32(PlatformUGCMgr::kFailed);
}
u32 LoadUGCMenuNode::WorkshopEntryCount() const { return g_PlatformUGCMgr ? g_PlatformUGCMgr->GetEntryCount() : 0; }
i32 LoadUGCMenuNode::FindWorkshopEntry(u64 publishedId) const {
  // An id of 0 means no item and is never looked up.
  return g_PlatformUGCMgr && publishedId != 0 ? g_PlatformUGCMgr->FindEntry(publishedId) : -1;
}
void LoadUGCMenuNode::CopyWorkshopEntry(u32 index) {
  if (!g_PlatformUGCMgr || !m_Setup) return;
  m_Setup->m_PublishedFileId = g_PlatformUGCMgr->GetEntryPublishedFileId(index);
  m_Setup->m_AuthorUserId = g_PlatformUGCMgr->GetEntryAuthorId(index);
  CopyUnits(m_Setup->m_PlaylistName, GameSetup::kPlaylistNameLength, g_PlatformUGCMgr->GetEntryTitle(index));
  CopyUnits(m_Setup->m_PlaylistAuthor, GameSetup::kAuthorNameLength, g_PlatformUGCMgr->GetEntryAuthorName(index));
}
// Null for an entry whose download is damaged, so that it never reaches a game.
const u8* LoadUGCMenuNode::WorkshopEntryRecord(u32 index) const {
  return g_PlatformUGCMgr ? g_PlatformUGCMgr->GetEntryRecord(index) : nullptr;
}

// Back to the player set-up with the same record: slots reset to the owner, the curtain faded in.
bool LoadUGCMenuNode::ReturnToPlayerMenu() {
  // Without a record there is nothing to hand on; the false makes Update play the "cannot" sound
  // and restore the notice.
  if (!m_Setup) return false;
  DisableInput();
  PushMemTag(MemTag::PlayerMenuNode);
  BaseMenuNode* next = new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, u32(m_Setup->m_OwnerPlayer), 0);
  PopMemTag();
  if (!next) {
    EnableInput();
    return false;
  }
  m_Setup = nullptr;  // the set-up menu owns it now
  delete this;
  return true;
}

// The couch session takes the store and the record; it makes the local game.
bool LoadUGCMenuNode::StartLocalSession() {
  // On false both pointers stay set, so this menu still owns the store and the record and can go
  // back with them.
  if (!LocalSessionNode::Start(m_RenderContext, m_Content, m_Setup)) return false;
  m_Content = nullptr;
  m_Setup = nullptr;
  return true;
}

// The hosted session (in the update list) with the playlist and the record, then its lobby menu; the
// session owns both from then on.
bool LoadUGCMenuNode::StartLiveSession() {
  PushMemTag(MemTag::LiveSessionNode);
  LiveSessionNode* session = new LiveSessionNode(m_RenderContext, m_Content, m_Setup);
  PopMemTag();
  if (!session) return false;
  // Both pointers are cleared before the caller deletes this menu, which would otherwise free what
  // the session now holds. The lobby menu therefore gets the record from the session.
  m_Content = nullptr;
  m_Setup = nullptr;
  if (::UpdateList) ::UpdateList->Insert(session, LiveSessionNode::kUpdatePriority);
  session->HostSession();
  PushMemTag(MemTag::LiveLobbyMenuNode);
  new LiveLobbyMenuNode(m_RenderContext, session, session->GetGameSetup());
  PopMemTag();
  return true;
}

int LoadUGCMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  // Both notice states show the same two lines; the difference between them matters only for the
  // state that kLeaving restores.
  if (m_State == kNoticeService || m_State == kNoticeServiceFailed) {
    if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuPopupDepth);
    if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, kTextServiceUnavailable1, kTextServiceUnavailable2, 0.0f);
    return 0;
  }
  if (m_SearchingPiece && m_Elapsed > kSearchingDelay) m_SearchingPiece->Draw(kSearchingDepth);
  return 0;
}
