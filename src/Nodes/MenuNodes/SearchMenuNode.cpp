/*
 * Drives a lobby search from the first query to an online lobby, or back out to another menu.
 * Update polls the PlatformSearch and lets the current m_State react, while Render picks its
 * picture from that same state. A finished search leads either to the list, where JoinChosen
 * starts a session, or to TryNextResult, which forms a retry loop with UpdateJoining and
 * UpdateJoinFailed. The destructor deletes whatever m_Setup still points to, so code that hands
 * the record on must clear the pointer. Leaving means unbinding input, opening the next menu and
 * deleting this, after which no member may be touched.
 */
#include "Nodes/MenuNodes/SearchMenuNode.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/FlashFontMgr.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformSearch.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/GameNodes/TriggerMgrNode.h"
#include "Nodes/MenuNodes/LiveLobbyMenuNode.h"
#include "Nodes/MenuNodes/LiveMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuLobbyPieces.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuSliderPieces.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"

namespace {

// Slots of the menus' keyboard binding set that the help page shows beside its labels.
constexpr u32 kKeySlotUp = 1, kKeySlotDown = 3, kKeySlotAccept = 17, kKeySlotBack = 19, kKeySlotX = 21,
              kKeySlotY = 23;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kHostColour = 0x22829FFFu;
constexpr u32 kDetailColour = 0x403020FFu;
constexpr u32 kStateColour = 0x606060FFu;
constexpr i32 kCentred = 2, kRightAligned = 0, kLeftAligned = 1;
// Joining waits on this record: UpdateJoining does not open the lobby menu and UpdateList ignores
// an accept until it is loaded.
constexpr u32 kLastAssetRecord = 275;
constexpr f32 kSearchingDepth = -972000.0f;
// Comparisons of the search filters.
constexpr u32 kEqual = 0, kAtLeast = 2, kNotEqual = 3;
// Filter keys.
constexpr u32 kKeyOpenSlots = 0, kKeyGameType = 1, kKeyStyle = 2;

f32 TextScaleX() { return LanguageWidthScale[LanguageIndex]; }
f32 TextScaleY() { return LanguageHeightScale[LanguageIndex]; }
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }

// The name of a game type in the list (string table A), 0 for none.
i32 GameTypeText(u32 type) {
  // Indexed directly by game type, so type 2 gives text 176. A type of 10 or more gives 0, which
  // DrawList takes as no label.
  static constexpr i32 kNames[10] = {175, 185, 176, 177, 182, 181, 180, 179, 178, 183};
  return type < 10 ? kNames[type] : 0;
}

// Copies at most units - 1 characters and fills the rest with zeros, so the target is terminated
// and keeps nothing of a longer earlier name. With units 8, a five-letter name is followed by
// three zeros; a ten-letter one is cut to seven.
void CopyText(char16_t* to, const char16_t* from, u32 units) {
  u32 i = 0;
  for (; i + 1 < units && from[i]; ++i) to[i] = from[i];
  for (; i < units; ++i) to[i] = 0;
}
}  // namespace

// Mouse areas from the top row down. Row r stands for result m_ListTop + r, so the same area means
// another lobby once the list has scrolled.
const FloatRect SearchMenuNode::kRowAreas[kRows] = {
    {-0.59f, 0.59f, 0.67f, 0.52f},   {-0.59f, 0.59f, 0.5f, 0.35f},    {-0.59f, 0.59f, 0.33f, 0.18f},
    {-0.59f, 0.59f, 0.16f, 0.01f},   {-0.59f, 0.59f, -0.01f, -0.16f}, {-0.59f, 0.59f, -0.18f, -0.32f},
    {-0.59f, 0.59f, -0.34f, -0.49f},
};
const FloatRect SearchMenuNode::kHelpButtonArea{-0.45f, -0.36f, -0.76f, -0.88f};

// Entries past the returned count are left unset, so the count must go to the search together with
// the array.
u32 SearchMenuNode::FiltersFor(const GameSetup& s, u32 localPlayers, SearchFilter out[3]) {
  const i32 players = i32(localPlayers);
  switch (s.m_GameType) {
    // A quick match leaves the game type open and asks only for enough room and a style other than
    // Insane.
    case kGameTypeQuickMatch:
      out[0] = {kKeyOpenSlots, players, kAtLeast};
      out[1] = {kKeyStyle, i32(kGameStyleInsane), kNotEqual};
      return 2;
    // The story search does not filter on room. The style is sent as 1 for Insane and 0 for
    // anything else.
    case kGameTypeMainStory:
      out[0] = {kKeyGameType, 0, kEqual};
      out[1] = {kKeyStyle, s.m_GameStyle == kGameStyleInsane ? 1 : 0, kEqual};
      return 2;
    // These types use all three entries. A community set-up with two local players and m_IsStory
    // unset asks for its own type, at least 2 open slots and style 2.
    case kGameTypeFeatured:
    case kGameTypeCommunity:
      out[0] = {kKeyGameType, i32(s.m_GameType), kEqual};
      out[1] = {kKeyOpenSlots, players, kAtLeast};
      out[2] = {kKeyStyle, s.m_IsStory ? i32(s.m_GameStyle) : 2, kEqual};
      return 3;
    default:
      out[0] = {kKeyOpenSlots, players, kAtLeast};
      out[1] = {kKeyGameType, i32(s.m_GameType), kEqual};
      return 2;
  }
}

SearchMenuNode::SearchMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_TriggerMgrNode) g_TriggerMgrNode->LoadScript(nullptr);
  if (g_AssetFactory) {
    m_UGCPiece = g_AssetFactory->GetMenuUGCPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
  }
  if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(0);
  if (m_Setup) {
    // Has to be counted before StartSearch below, which builds the open-slot filter from it;
    // TryNextResult compares it with each lobby's room again.
    m_LocalPlayers = m_Setup->CountLocalPlayers();
    m_Setup->m_HubIndex = 0;
    m_QuickMatch = m_Setup->m_GameType == kGameTypeQuickMatch ? 1 : 0;
  }
  // A quick match goes from searching straight to joining and cannot reach the list, so it needs
  // neither the list piece nor the curtain call.
  if (!m_QuickMatch) {
    m_Selection = 0;
    CurtainMgrNode::Open();
    if (m_UGCPiece) {
      m_UGCPiece->SetLayoutFrame(0);
      m_UGCPiece->SetState(1);
      m_UGCPiece->SetUGCFeedListFrame(0);
    }
  }
  StartSearch();
  EnableInput();
}

// The pieces came from the factory's getters and are not deleted here. Input is not unbound here
// either, so DisableInput has to run before the delete.
SearchMenuNode::~SearchMenuNode() {
  delete m_Search;
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_Setup;
}

void SearchMenuNode::EnableInput() {
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  if (!m_InputBound) {
    BindButtons(owner);
    BindDirections(owner);
    if (g_InputMgr) {
      // The second binding is not attempted if the first fails. Either way the input counts as
      // bound, so DisableInput will clear both.
      if (g_InputMgr->AddManipulator(owner, kRawY, kActionHostProfile, 1.0f) != 0 ||
          g_InputMgr->AddManipulator(owner, kRawX, kActionCreatorProfile, 1.0f) != 0)
        LogError("No memory to bind the search's profile buttons\n");
    }
    m_InputBound = true;
  }
  // Restarted on every call, even when the buttons are already bound, so JoinChosen's failure
  // paths also bring back the short pause before input counts.
  m_InputDelay = kMenuInputDelay;
}

void SearchMenuNode::DisableInput() {
  if (!m_InputBound) return;
  // The owner is read from the record, so this must run before m_Setup is handed on; with a null
  // record the unbinding would go to player 0 instead.
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  UnbindButtons(owner);
  UnbindDirections(owner);
  if (g_InputMgr) {
    g_InputMgr->ClearManipulator(owner, kRawY, kActionHostProfile, 1.0f);
    g_InputMgr->ClearManipulator(owner, kRawX, kActionCreatorProfile, 1.0f);
  }
  m_InputBound = false;
}

void SearchMenuNode::StartSearch() {
  // The search object is created once and reused by a later call; the destructor deletes it.
  if (!m_Search) {
    PushMemTag(MemTag::PlatformSearch);
    m_Search = new PlatformSearch();
    PopMemTag();
  }
  if (m_Search && m_Setup) {
    SearchFilter filters[3];
    const u32 n = FiltersFor(*m_Setup, m_LocalPlayers, filters);
    m_Search->StartSearch(n, filters);
  }
  m_State = kStateSearching;
  m_Selection = 0;
}

void SearchMenuNode::BackToPlayerMenu() {
  PlayUiSound(kUiSoundBack);
  if (m_Search) m_Search->Clear();
  DisableInput();
  PushMemTag(MemTag::PlayerMenuNode);
  BaseMenuNode* next = m_Setup ? new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0,
                                                    m_Setup->m_OwnerPlayer, 0)
                               : nullptr;
  PopMemTag();
  // The player menu received the record, so the pointer is cleared before the delete below.
  // Without a record there is no player menu to build and the primary menu opens instead.
  if (next) m_Setup = nullptr;
  else OpenPrimaryMenu(m_RenderContext);
  delete this;
}

int SearchMenuNode::Update(f32 dt) {
  u32 accepting = 0;
  // Checked before anything else, so a pending lobby join ends this menu in whatever state it is.
  // The record is still held at that point and goes with the menu.
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&accepting)) {
    u8 flags[4];
    // Marks the players already present plus the slot that accepted: with players 0 and 1 present
    // and slot 2 accepting, the flags are 1, 1, 1, 0.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == accepting) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  // Past this test m_Setup is not null and its owner is a valid slot. The state methods called
  // below rely on that and use m_Setup without checking it.
  if (!m_Setup || !g_PlatformDashboard || m_Setup->m_OwnerPlayer < 0 ||
      !g_PlatformDashboard->IsValidPlayerSlot(u32(m_Setup->m_OwnerPlayer))) {
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  NoOpUpdate();
  if (m_Search) m_Search->Update();
  if (m_UGCPiece) m_UGCPiece->Update(dt);
  if (m_SearchingPiece) m_SearchingPiece->Update(dt);

  const i32 owner = m_Setup->m_OwnerPlayer;
  // Search and join progress runs before the overlay and delay tests further down, so it carries
  // on while an overlay is showing.
  switch (m_State) {
    case kStateSearching: UpdateSearching(); break;
    case kStateJoining:
      if (UpdateJoining()) return 0;  // the lobby menu took over
      // The state is tested again because UpdateJoining may just have changed it. A cancel is only
      // noted: UpdateJoinFailed acts on it, so a join that still succeeds opens the lobby
      // regardless.
      if (m_State == kStateJoining && (WasPressed(kMenuBack, owner) || WasRightClicked())) m_CancelRequested = 1;
      return 0;
    case kStateJoinFailed:
      UpdateJoinFailed();
      return 0;
    default: break;
  }
  // UpdateSearching may have moved on to joining or join-failed in this same call; those states do
  // not use the input handling below.
  if (m_State != kStateSearching && m_State != kStateList && m_State != kStateNoGames &&
      m_State != kStateSearchFailed && m_State != kStateNoSuitableGame && m_State != kStateHelp)
    return 0;

  // Counted down before the test, so a delay of 3 blocks two updates and lets the third one
  // through.
  if (m_InputDelay > 0) --m_InputDelay;
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay > 0) return 0;
  switch (m_State) {
    case kStateSearching:
      if (WasPressed(kMenuBack, owner) || WasClickedIn(kBackPromptArea) || WasRightClicked()) BackToPlayerMenu();
      break;
    case kStateList: UpdateList(); break;
    case kStateNoGames:
    case kStateSearchFailed:
    case kStateNoSuitableGame:
      if (WasPressed(kMenuBack, owner) || WasPressed(kMenuAccept, owner) || WasClickedIn(kAcceptPromptArea))
        BackToPlayerMenu();
      break;
    case kStateHelp:
      if (m_ButtonsPiece) m_ButtonsPiece->Update(dt);
      if (WasPressed(kMenuBack, owner) || WasPressed(kMenuAccept, owner) || WasPressed(kMenuExtra, owner) ||
          WasRightClicked())
        m_State = kStateList;
      break;
    default: break;
  }
  return 0;
}

void SearchMenuNode::UpdateSearching() {
  if (!m_Search) return;
  if (m_Search->GetState() == PlatformSearch::kFailed) {
    m_State = kStateSearchFailed;
    return;
  }
  if (m_Search->GetState() != PlatformSearch::kComplete) return;
  m_ResultCount = m_Search->GetResultCount();
  // Sized to the result count and cleared here, since TryNextResult indexes it with every result
  // number.
  m_Tried.assign(m_ResultCount, 0);
  if (m_ResultCount == 0) {
    m_State = kStateNoGames;
  } else if (m_QuickMatch || m_Setup->m_PlayerMatch == 0) {
    TryNextResult();
  } else {
    m_State = kStateList;
    m_ListTop = 0;
    m_Selection = 0;
    // The bottom index is inclusive: 3 results give 2, and 20 results give 6, the last of the
    // seven rows.
    m_ListBottom = m_ResultCount < kRows ? i32(m_ResultCount) - 1 : i32(kRows) - 1;
    if (m_UGCPiece) m_UGCPiece->SetUGCFeedListFrame(0);
  }
}

void SearchMenuNode::CopyResult(const LobbySearchResult& r, GameSetup* into) const {
  into->m_MaxPlayers = r.maxPlayers;
  into->m_NumTeams = r.numTeams;
  into->m_GameType = r.gamePlayMode;
  into->m_GameStyle = r.coopVersus;
  CopyText(into->m_PlaylistName, r.playlistName, GameSetup::kPlaylistNameLength);
  CopyText(into->m_PlaylistAuthor, r.authorName, GameSetup::kAuthorNameLength);
}

// Sorts the untried results into three groups. Waiting ones stay untried for a later call,
// complete ones with room become the candidate, and the rest, including null results, are marked
// and not looked at again. With 0 and 2 joinable and 1 waiting, 2 is joined first; if that fails,
// 0 or a by then completed 1 follows.
void SearchMenuNode::TryNextResult() {
  bool pending = false;
  i32 candidate = -1;
  for (u32 i = 0; i < m_ResultCount; ++i) {
    if (m_Tried[i]) continue;
    const LobbySearchResult* r = m_Search ? m_Search->GetResult(i) : nullptr;
    if (r && r->state == PlatformSearch::kResultWaiting) {
      pending = true;
    } else if (r && r->state == PlatformSearch::kResultComplete && r->openSlots >= m_LocalPlayers) {
      candidate = i32(i);  // the last one in list order
    } else {
      m_Tried[i] = 1;
    }
  }
  if (candidate < 0) {
    // With results still waiting, the join-failed state serves as a polling loop: UpdateJoinFailed
    // calls back here on later updates until a result can be joined or none is pending.
    m_State = pending ? kStateJoinFailed : kStateNoSuitableGame;
    return;
  }
  const LobbySearchResult& r = *m_Search->GetResult(u32(candidate));
  CopyResult(r, m_Setup);
  m_Setup->m_HubIndex = 0;
  // The session gets a copy because this menu needs its own record for the next attempt if the
  // join fails.
  GameSetup* copy = new GameSetup;
  if (!copy) {
    m_State = kStateNoSuitableGame;
    return;
  }
  *copy = *m_Setup;
  PushMemTag(MemTag::LiveSessionNode);
  m_Session = new LiveSessionNode(m_RenderContext, nullptr, copy);
  PopMemTag();
  // Marked before the outcome is known, so a failed join moves on to another lobby instead of
  // repeating this one.
  m_Tried[u32(candidate)] = 1;
  if (!m_Session) {
    // No session exists to take the copy, so it has to be freed here.
    delete copy;
    m_State = kStateNoSuitableGame;
    return;
  }
  if (::UpdateList) ::UpdateList->Insert(m_Session, LiveSessionNode::kUpdatePriority);
  m_Session->JoinSession(r.lobbyId);
  m_State = kStateJoining;
}

bool SearchMenuNode::UpdateJoining() {
  if (!m_Session) {
    m_State = kStateJoinFailed;
    return false;
  }
  if (m_Session->IsEnding()) {
    // The session ended before the join finished; its node goes by itself.
    m_Session = nullptr;
    m_State = kStateJoinFailed;
    return false;
  }
  const u32 owner = u32(m_Setup->m_OwnerPlayer);
  // A maximum of at least 1 player is the sign that the join went through. If only the assets are
  // missing, the state stays at joining and the test is repeated on the next update.
  if (m_Session->GetMaxPlayers() >= 1 && (!g_AssetFactory || g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord))) {
    DisableInput();
    PushMemTag(MemTag::LiveLobbyMenuNode);
    // The lobby menu works with the session's own record; the one held here is deleted with this
    // menu.
    new LiveLobbyMenuNode(m_RenderContext, m_Session, m_Session->GetGameSetup());
    PopMemTag();
    delete this;
    return true;
  }
  if (m_Session->TakeJoinFailed(owner)) {
    m_Session->GetJoinFailReason(owner);
    // The session is told to end and the pointer is dropped without a delete. UpdateJoinFailed
    // then waits until no live session is active.
    m_Session->EndSession(1);
    m_Session = nullptr;
    m_State = kStateJoinFailed;
  }
  return false;
}

void SearchMenuNode::UpdateJoinFailed() {
  const i32 owner = m_Setup->m_OwnerPlayer;
  // The press is latched, so a cancel made while the old session is still closing is not lost when
  // the method returns early below.
  if (WasPressed(kMenuBack, owner) || WasRightClicked()) m_CancelRequested = 1;
  if (LiveSessionNode::IsLiveSessionActive()) return;
  if (!m_CancelRequested) {
    TryNextResult();
    return;
  }
  DisableInput();
  PushMemTag(MemTag::LiveMenuNode);
  BaseMenuNode* next = new LiveMenuNode(m_RenderContext, m_Setup);
  PopMemTag();
  if (next) m_Setup = nullptr;
  else OpenPrimaryMenu(m_RenderContext);
  delete this;
}

// Moves inside the window first and scrolls by one row only from its last line. With 10 results,
// window 0 to 6 and selection 6, the window becomes 1 to 7, the selection 7, and the highlight
// stays on row 6. At the last result nothing moves; there is no wrap-around.
void SearchMenuNode::MoveDown() {
  if (m_Selection == m_ListBottom) {
    if (m_ListBottom >= i32(m_ResultCount) - 1) return;
    ++m_ListTop;
    ++m_ListBottom;
  }
  ++m_Selection;
  if (m_UGCPiece) m_UGCPiece->SetUGCFeedListFrame(u32(m_Selection - m_ListTop));
}

// Mirror of MoveDown: with window 3 to 9 and selection 3, the window becomes 2 to 8, the selection
// 2, and the highlight stays on row 0.
void SearchMenuNode::MoveUp() {
  if (m_Selection == m_ListTop) {
    if (m_ListTop <= 0) return;
    --m_ListTop;
    --m_ListBottom;
  }
  --m_Selection;
  if (m_UGCPiece) m_UGCPiece->SetUGCFeedListFrame(u32(m_Selection - m_ListTop));
}

void SearchMenuNode::UpdateList() {
  const i32 owner = m_Setup->m_OwnerPlayer;
  bool accept = false;
  // Hovering a row selects its result, but the list's highlight stays where the keys left it.
  if (WasMouseMoved()) {
    for (u32 r = 0; r < kRows; ++r)
      if (IsMouseOver(kRowAreas[r]) && m_ListTop + i32(r) <= m_ListBottom) {
        m_Selection = m_ListTop + i32(r);
        break;
      }
  }
  if (WasLeftClicked()) {
    // The bound on m_ListBottom keeps clicks on unused rows from selecting: with three results,
    // rows 3 to 6 are ignored.
    for (u32 r = 0; r < kRows; ++r)
      if (WasClickedIn(kRowAreas[r]) && m_ListTop + i32(r) <= m_ListBottom) {
        m_Selection = m_ListTop + i32(r);
        accept = true;
        break;
      }
  }
  // One action is taken per update, in this order. Help and the direction keys therefore win over
  // a row click made in the same update, though the click has already moved the selection.
  if (WasPressed(kMenuExtra, owner) || WasClickedIn(kHelpButtonArea)) {
    m_State = kStateHelp;
  } else if (WasPressed(kMenuDown, owner)) {
    PlayUiSound(kUiSoundMove);
    MoveDown();
  } else if (WasPressed(kMenuUp, owner)) {
    PlayUiSound(kUiSoundMove);
    MoveUp();
  } else if (accept || WasPressed(kMenuAccept, owner)) {
    if (g_AssetFactory && !g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord)) return;
    PlayUiSound(kUiSoundSelect);
    JoinChosen();
    // JoinChosen may have deleted this menu, so nothing may follow the call.
    return;
  } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
    BackToPlayerMenu();
    return;
  }
}

// Unlike the automatic join, this does not wait for the outcome. The session takes the record
// itself rather than a copy, and the lobby menu opens at once.
void SearchMenuNode::JoinChosen() {
  const LobbySearchResult* r = m_Search ? m_Search->GetResult(u32(m_Selection)) : nullptr;
  // Done while m_Setup is still held, because the owner to unbind comes from it. The two failure
  // exits bind the input again.
  DisableInput();
  if (!r) {
    EnableInput();
    return;
  }
  CopyResult(*r, m_Setup);
  PushMemTag(MemTag::LiveSessionNode);
  LiveSessionNode* session = new LiveSessionNode(m_RenderContext, nullptr, m_Setup);
  PopMemTag();
  if (!session) {
    EnableInput();
    return;
  }
  m_Setup = nullptr;  // the session's now
  if (::UpdateList) ::UpdateList->Insert(session, LiveSessionNode::kUpdatePriority);
  // The lobby id is read from the search, which the delete below destroys, so this call has to
  // come first.
  session->JoinSession(m_Search->GetResultLobbyId(u32(m_Selection)));
  PushMemTag(MemTag::LiveLobbyMenuNode);
  new LiveLobbyMenuNode(m_RenderContext, session, session->GetGameSetup());
  PopMemTag();
  delete this;
}

// ---- drawing ----

void SearchMenuNode::DrawList() {
  if (m_UGCPiece) m_UGCPiece->Draw();
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
  const bool community = m_Setup && m_Setup->m_GameType == kGameTypeCommunity;
  // The three headings stand at the same x positions as the host, playlist and author columns
  // drawn below.
  if (community) {
    DrawFlashTextFitted(36, 1.0f, 1.2f, 0.5f, -0.65f, 0.68f, kMenuDepth);
    DrawFlashTextFitted(37, 1.0f, 1.2f, 0.5f, 0.0f, 0.68f, kMenuDepth);
    DrawFlashTextFitted(38, 1.0f, 1.2f, 0.5f, 0.65f, 0.68f, kMenuDepth);
  }
  if (!g_ScreenFontMgr || !m_Search) return;
  const f32 sx = 1.2f * TextScaleX(), sy = 1.2f * TextScaleY();
  f32 y = 0.57f;
  for (i32 i = m_ListTop; i <= m_ListBottom; ++i) {
    const LobbySearchResult* r = m_Search->GetResult(u32(i));
    if (!r) {
      y -= 0.169f;
      continue;
    }
    if (community) {
      g_ScreenFontMgr->DrawFontTextFit(-0.65f, y, sx, sy, 0, kHostColour, r->hostName, kCentred, kMenuDepth, 0.55f);
      g_ScreenFontMgr->DrawFontTextFit(0.0f, y, sx, sy, 0, kDetailColour, r->playlistName, kCentred, kMenuDepth, 0.55f);
      g_ScreenFontMgr->DrawFontTextFit(0.65f, y, sx, sy, 0, kDetailColour, r->authorName, kCentred, kMenuDepth, 0.55f);
    } else {
      // Host and game type meet around the centre: the host name ends at -0.04 and the type begins
      // at 0.04.
      g_ScreenFontMgr->DrawFontTextFit(-0.04f, y, sx, sy, 0, kHostColour, r->hostName, kRightAligned, kMenuDepth, 0.9f);
      if (const i32 name = GameTypeText(r->gamePlayMode))
        g_ScreenFontMgr->DrawFontTextFit(0.04f, y, sx, sy, 0, kDetailColour, TextA(name), kLeftAligned, kMenuDepth, 0.9f);
    }
    const i32 stateText = r->state == PlatformSearch::kResultWaiting ? 260 : r->state == PlatformSearch::kResultComplete ? 256 : 254;
    g_ScreenFontMgr->DrawFontText(0.0f, y - 0.035f, 0.8f * TextScaleX(), 0.65f * TextScaleY(), 0, kStateColour,
                                  TextA(stateText), kCentred, kMenuDepth);
    y -= 0.134f;
  }
}

int SearchMenuNode::Render(int, f32) {
  // The whole menu is hidden while a message overlay is up; Update ignores most input for the same
  // time.
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    // Failed attempts share the picture of the search, so a run of retries looks like one
    // continuous search to the player.
    case kStateSearching:
    case kStateJoining:
    case kStateJoinFailed:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextCancel, -1, kMenuDepth);
      if (g_ScreenFontMgr)
        g_ScreenFontMgr->DrawFontText(0.0f, 0.2f, 1.5f * TextScaleX(), 1.5f * TextScaleY(), 0, kWhite, TextA(206),
                                      kCentred, kMenuDepth);
      if (m_SearchingPiece) m_SearchingPiece->Draw(kSearchingDepth);
      break;
    case kStateList: DrawList(); break;
    case kStateNoGames:
    case kStateNoSuitableGame:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuPopupDepth);
      if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, 52, 1112, 0.0f);
      break;
    case kStateSearchFailed:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuPopupDepth);
      if (m_ErrorPiece) m_ErrorPiece->DrawMessage(0, 208, 0.0f);
      break;
    case kStateHelp: {
      if (m_UGCPiece) m_UGCPiece->Draw();
      const bool community = m_Setup && m_Setup->m_GameType == kGameTypeCommunity;
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(community ? 20 : 19, kMenuDepth);
      if (!g_ScreenFontMgr) break;
      const f32 sx = TextScaleX(), sy = 1.2f * TextScaleY();
      // Each label with the key bound to its button when the keyboard's prompts are shown: the
      // accept, Y, back and X keys beside the left column, up and down beside the list's line.
      auto line = [&](f32 x, f32 y, i32 id, u32 key) {
        g_ScreenFontMgr->DrawFontText(x, y, sx, sy, 0, kWhite, TextA(id), kLeftAligned, kMenuDepth);
        if (key && g_KeyboardPrompts) DrawKeyPrompt(0, key, x - 0.1f, y, kMenuDepth, false, nullptr, 1.0f);
      };
      line(-0.75f, 0.48f, 1121, kKeySlotAccept);
      line(-0.75f, 0.205f, 705, kKeySlotY);
      // Key 0 draws the label alone, since this line belongs to two keys, which are drawn
      // separately just below.
      line(0.23f, 0.46f, 708, 0);
      if (g_KeyboardPrompts) {
        DrawKeyPrompt(0, kKeySlotUp, 0.08f, 0.52f, kMenuDepth, false, nullptr, 1.0f);
        DrawKeyPrompt(0, kKeySlotDown, 0.08f, 0.4f, kMenuDepth, false, nullptr, 1.0f);
      }
      line(-0.75f, community ? -0.3f : -0.07f, kTextCancel, kKeySlotBack);
      if (community) line(0.23f, 0.205f, 706, kKeySlotX);
      break;
    }
    default: break;
  }
  return 0;
}
