/*
 * Takes a set-up record to a running session by way of one stored playlist. Update drives a state
 * machine: the store lists its playlists, the wanted one is found by name and loaded, its levels
 * are loaded one after another as a check, and the session then starts behind the closed curtain.
 * The menu owns the record and the store until a session takes both or the player set-up menu
 * takes the record; it clears its pointers at that moment, so the destructor frees only what is
 * still its own. A failed step leads to a notice state, which Render draws and UpdateNotice
 * leaves.
 */
#include "Nodes/MenuNodes/LoadPlaylistMenuNode.h"

#include <cstdio>

#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/LocalSessionNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace {

// String id of the label that Render puts before the playlist's name in the kNoticeNoLevels
// notice.
constexpr i32 kPlaylistText = 217;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kAlignOnColon = 3;

// Listing flags of the store: the built-in playlists, or the player's own only.
constexpr u32 kListBuiltInOnly = 1;
constexpr u32 kListUserOnly = 2;

// The challenge choice of the mode menu: 1 solo, 0 co-op.
bool IsSoloChallengeChosen() { return ChallengeSoloChoice != 0; }

bool IsLiveSessionActive() { return LiveSessionNode::IsLiveSessionActive(); }

}  // namespace

// UpdateListingState uses the result as the key for FindPlaylist, and a null ends in the damaged
// notice. A challenge goes by soloChallenge alone and ignores the style. A ball game gives
// "BallVersus" with kGameStyleVersus and "BallCoop" with any other style.
const char* BuiltInPlaylistFor(u32 gameType, u32 gameStyle, bool soloChallenge) {
  const bool versus = gameStyle == kGameStyleVersus;
  switch (gameType) {
    case kGameTypeMainStory: return "CampaignHub1";
    case kGameTypeColorWorld: return versus ? "ColorWorldVersus" : "ColorWorldCoop";
    case kGameTypeGrabGold: return versus ? "GrabGoldVersus" : "GrabGoldCoop";
    case kGameTypeSoulSnatcher: return versus ? "SoulVersus" : "SoulCoop";
    case kGameTypeBallGame: return versus ? "BallVersus" : "BallCoop";
    case kGameTypeKingOfTheHill: return versus ? "KingVersus" : "KingCoop";
    case kGameTypeMuckle: return versus ? "PushMatchVersus" : "PushMatchCoop";
    case kGameTypeCaptureTheHorse: return versus ? "HorseVersus" : "HorseCoop";
    case kGameTypeChallenge: return soloChallenge ? "ChallengeSolo" : "ChallengeCoop";
    default: return nullptr;
  }
}

LoadPlaylistMenuNode::LoadPlaylistMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  // Both lists are joined before anything can fail, so the notice of a failed set-up still gets
  // its Update and Render calls.
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // A null script for now; UpdateLoadingState passes the playlist's own once it has loaded.
  if (g_TriggerMgrNode) g_TriggerMgrNode->LoadScript(nullptr);
  if (g_AssetFactory) {
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
  }
  EnableInput();
  PushMemTag(MemTag::PlatformContent);
  // The nothrow form gives null when memory runs out, which the check below turns into a notice.
  m_Content = new (std::nothrow) PlatformContent(this);
  PopMemTag();
  m_State = kListing;
  if (!m_Setup || !m_Content) {
    LogError("LoadPlaylistMenuNode: no set-up record or no playlist store\n");
    m_State = kNoticeDamaged;
    return;
  }
  // Only a community game looks among the player's own playlists; every other type is searched for
  // among the built-in ones.
  m_Content->StartListing(m_Setup->m_OwnerPlayer,
                          m_Setup->m_GameType == kGameTypeCommunity ? kListUserOnly : kListBuiltInOnly);
}

// Deleting null does nothing, so members cleared by a hand-over are skipped here. The input
// bindings are not undone: the ways out of this menu call DisableInput before they delete it.
LoadPlaylistMenuNode::~LoadPlaylistMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Content;
  delete m_Setup;
}

void LoadPlaylistMenuNode::EnableInput() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  BindButtons(owner);
  BindDirections(owner);
  m_InputDelay = kMenuInputDelay;
}

// Must run while m_Setup is still set. The owner is read from it, and without it the unbinding
// would go to player 0 instead of the player that EnableInput bound.
void LoadPlaylistMenuNode::DisableInput() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  UnbindButtons(owner);
  UnbindDirections(owner);
}

int LoadPlaylistMenuNode::Update(f32) {
  NoOpUpdate();
  if (m_InputDelay > 0) --m_InputDelay;
  switch (m_State) {
    case kListing: UpdateListingState(); break;
    case kLoading: UpdateLoadingState(); break;
    case kCheckingLevels: UpdateCheckingState(); break;
    case kNoticeDamaged:
    case kNoticeNoPlaylists:
    case kNoticeNoLevels:
    case kNoticeUnusable: UpdateNotice(); break;
    case kStarting: UpdateStartingState(); break;
    default: break;
  }
  return 0;
}

void LoadPlaylistMenuNode::UpdateListingState() {
  // Only kListDone gets past this switch. While the store is busy the state stays kListing, and
  // the next Update asks again.
  switch (m_Content->UpdateListing()) {
    case PlatformContent::kListDone: break;
    case PlatformContent::kListBadState: m_State = kNoticeDamaged; return;
    case PlatformContent::kListNoUserFile:
    case 5: m_State = kNoticeNoPlaylists; return;
    default: return;  // busy
  }
  char16_t name[kPlaylistNameText] = {};
  if (m_Setup->m_GameType == kGameTypeCommunity) {
    for (u32 i = 0; i < kPlaylistNameLength && m_Setup->m_PlaylistName[i]; ++i) name[i] = m_Setup->m_PlaylistName[i];
  } else {
    const char* builtIn = BuiltInPlaylistFor(m_Setup->m_GameType, m_Setup->m_GameStyle, IsSoloChallengeChosen());
    if (!builtIn) {
      m_State = kNoticeDamaged;
      return;
    }
    WidenText(name, builtIn, kPlaylistNameText);
  }
  // An empty name, as from a community record without one, skips the search and counts as not
  // found.
  const i32 index = name[0] ? m_Content->FindPlaylist(name) : -1;
  if (index < 0) {
    m_State = kNoticeDamaged;
    return;
  }
  m_Content->SetSelection(index);
  m_Content->ResetPlaylist(m_Setup->m_OwnerPlayer);
  m_State = kLoading;
}

void LoadPlaylistMenuNode::UpdateLoadingState() {
  switch (m_Content->UpdateLoad()) {
    case PlatformContent::kLoadWithLevels:
      m_LevelIndex = 0;
      if (g_TriggerMgrNode) g_TriggerMgrNode->LoadScript(m_Content->GetTriggerScript());
      // The check needs one load under way before it begins: UpdateCheckingState judges the load
      // already asked for and only then asks for the next.
      m_Content->StartLoad(m_Setup->m_OwnerPlayer, 0);
      m_State = kCheckingLevels;
      break;
    case PlatformContent::kLoadFailed: m_State = kNoticeDamaged; break;
    case PlatformContent::kLoadNoLevels: m_State = kNoticeNoLevels; break;
    default: break;
  }
}

// Judges level m_LevelIndex, then moves on. With three levels, good results for 0 and 1 start the
// loads of 1 and 2; after level 2 the index becomes 3, which is no longer below the count, and the
// start begins. One bad level rejects the whole playlist.
void LoadPlaylistMenuNode::UpdateCheckingState() {
  if (m_Content->GetLoadStatus() != 1) {
    m_State = kNoticeUnusable;
    return;
  }
  ++m_LevelIndex;
  if (m_LevelIndex < m_Content->GetLevelCount()) {
    m_Content->StartLoad(m_Setup->m_OwnerPlayer, m_LevelIndex);
    return;
  }
  // Input is released before the fade, so the menu takes no more presses while it waits to start.
  // OnStartFailed undoes both steps.
  DisableInput();
  m_State = kStarting;
  CurtainMgrNode::FadeToBlack();
}

// Each plain return keeps kStarting, so the conditions are tried again on the next Update: the
// curtain must be closed and asset record kLastAssetRecord loaded.
void LoadPlaylistMenuNode::UpdateStartingState() {
  if (!CurtainMgrNode::IsClosed()) return;
  if (g_AssetFactory && !g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord)) return;
  if (m_Setup->m_OnlineMode == kOnlineModeLocal) {
    // Returning here skips the delete below, because the menu must live on to show the notice.
    if (!StartLocalSession()) return OnStartFailed();
  } else {
    // A live session that is still active has to end before a new one is hosted.
    if (IsLiveSessionActive()) return;
    if (!StartLiveSession()) return OnStartFailed();
  }
  delete this;
}

void LoadPlaylistMenuNode::OnStartFailed() {
  LogError("LoadPlaylistMenuNode: the session could not be started\n");
  CurtainMgrNode::Open();
  EnableInput();
  m_State = kNoticeDamaged;
}

void LoadPlaylistMenuNode::UpdateNotice() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  if (!WasPressed(kMenuAccept, owner) && !WasPressed(kMenuBack, owner) && !WasRightClicked()) return;
  // On success the menu is already deleted when the call returns, so no member may be touched
  // after it.
  if (!ReturnToPlayerMenu()) PlayUiSound(kUiSoundCannot);
}

// Back to the player set-up with the same record: slots reset to the owner, the curtain faded in.
bool LoadPlaylistMenuNode::ReturnToPlayerMenu() {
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
  // The destructor runs here and frees the store, which the set-up menu does not take.
  delete this;
  return true;
}

// The couch session takes the store and the record; it makes the local game.
bool LoadPlaylistMenuNode::StartLocalSession() {
  if (!LocalSessionNode::Start(m_RenderContext, m_Content, m_Setup)) return false;
  m_Content = nullptr;
  m_Setup = nullptr;
  return true;
}

// The hosted session (in the update list) with the playlist and the record, then its lobby menu; the
// session owns both from then on.
bool LoadPlaylistMenuNode::StartLiveSession() {
  PushMemTag(MemTag::LiveSessionNode);
  LiveSessionNode* session = new LiveSessionNode(m_RenderContext, m_Content, m_Setup);
  PopMemTag();
  if (!session) return false;
  // Cleared at once, since the caller deletes this menu next. From here on the record is reached
  // through the session, as the lobby menu's argument below does.
  m_Content = nullptr;
  m_Setup = nullptr;
  if (::UpdateList) ::UpdateList->Insert(session, LiveSessionNode::kUpdatePriority);
  session->HostSession();
  PushMemTag(MemTag::LiveLobbyMenuNode);
  new LiveLobbyMenuNode(m_RenderContext, session, session->GetGameSetup());
  PopMemTag();
  return true;
}

int LoadPlaylistMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  // -1 means no line; a notice that leaves line2 at -1 is drawn with the one-line DrawMessage.
  i32 line1 = -1, line2 = -1;
  switch (m_State) {
    case kNoticeDamaged: line1 = 114, line2 = 115; break;
    case kNoticeNoPlaylists: line1 = 158; break;
    case kNoticeNoLevels: line1 = 159, line2 = 160; break;
    case kNoticeUnusable: line1 = 161, line2 = 162; break;
    default: return 0;
  }
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuPopupDepth);
  if (m_ErrorPiece) {
    if (line2 < 0) m_ErrorPiece->DrawMessage(0, line1, 0.0f);
    else m_ErrorPiece->DrawMessage2(0, line1, line2, 0.0f);
  }
  if (m_State == kNoticeNoLevels && m_Content && g_ScreenFontMgr) {
    const char16_t* label = g_StringTableA ? g_StringTableA->GetString(kPlaylistText) : nullptr;
    const char16_t* name = m_Content->GetSelectedPlaylistName();
    // "%ls:  %ls", at most 128 units.
    char16_t text[128];
    u32 n = 0;
    // The test n + 1 < 128 stops at 127 units and keeps the last place for the terminator, so
    // longer text is cut. A null string adds nothing.
    auto append = [&](const char16_t* s) {
      for (; s && *s && n + 1 < 128; ++s) text[n++] = *s;
    };
    append(label);
    append(u":  ");
    append(name);
    text[n] = 0;
    g_ScreenFontMgr->DrawFontText(0.0f, 0.6f, 1.5f * LanguageWidthScale[LanguageIndex],
                                  2.0f * LanguageHeightScale[LanguageIndex], 0, kWhite, text, kAlignOnColon, kMenuDepth);
  }
  return 0;
}
