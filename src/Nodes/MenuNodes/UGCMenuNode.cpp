/*
 * Lets the owner pick a Workshop playlist from feeds, subscriptions or played items and writes the
 * pick into the set-up record. A choice starts an enumeration in g_PlatformUGCMgr and enters a
 * requesting state; UpdateWaiting polls the manager until a list or a notice can be shown. The
 * entries stay in the manager, and this node keeps only indices into them, which a new enumeration
 * makes stale. Leaving for most screens starts a curtain fade first, and Update makes the next
 * node once the curtain is closed. The set-up belongs to this node until the next one takes it.
 */
#include "Nodes/MenuNodes/UGCMenuNode.h"

#include <cstdio>
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Random.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/PlaylistTags.h"
#include "Nodes/MenuNodes/UserLevelsMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Nodes/MenuNodes/LevelIconPlacement.h"
#include "Pieces/World/DoorPieces.h"

namespace {
constexpr u32 kWhite = 0xFFFFFFFFu;
// The renderer's colour layout (0xBBGGRRAA): a dark brown (red 0x40, green 0x30, blue 0x20) for the
// titles and texts, a sea blue (red 0x22, green 0x82, blue 0x9f) for the authors.
constexpr u32 kBrown = 0x203040FFu;
constexpr u32 kBlue = 0x9F8222FFu;
constexpr f32 kUGCDepth = -945000.0f;
constexpr f32 kBusyDepth = -972000.0f;
constexpr f32 kBoxDepth = -950000.0f;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr u32 kHoldRepeat = 12;  // frames a held direction waits before the list moves again
constexpr u32 kBoxYesNo = 6;

// One feed: its header (table B, -1 none), its category code and its enumeration type.
struct Feed {
  i32 header;
  u32 category;
  u32 enumeration;
};
// The row number is the feed code held in m_FeedCode and listed in the tables below. Code 3, for
// example, has header 13, category 19 and enumeration 1. The tables store these positions, so a
// row inserted in the middle would shift them.
constexpr Feed kFeeds[25] = {
    {7, 1, 1},   {8, 1, 0},   {18, 1, 2},  {13, 19, 1}, {14, 2, 1},  {16, 2, 0},  {19, 2, 2},
    {89, 20, 1}, {15, 3, 1},  {17, 3, 0},  {20, 3, 2},  {90, 21, 1}, {21, 1, 3},  {22, 2, 3},
    {23, 3, 3},  {24, 1, 4},  {25, 2, 4},  {26, 3, 4},  {27, 1, 5},  {28, 2, 5},  {29, 3, 5},
    {30, 1, 6},  {31, 2, 6},  {32, 3, 6},  {-1, 14, 0},
};
// The order is the order in which left and right step through the feeds, and the first code is the
// one a new menu starts on: 0 for arena, 4 for local story and 8 for online story.
constexpr i32 kArenaFeeds[] = {0, 1, 2, 3, 12, 15, 18, 21};
constexpr i32 kLocalStoryFeeds[] = {4, 8, 5, 9, 6, 10, 7, 11, 13, 14, 16, 17, 19, 20, 22, 23};
// Leaves out the local feeds with categories 2 and 20, which FilterEntries treats as solo and
// drops from online lists too.
constexpr i32 kOnlineStoryFeeds[] = {8, 9, 10, 11, 14, 17, 20, 23};

f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
// Empty text instead of null when there is no table, so a caller can join the result into a longer
// string.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }
void Text(f32 x, f32 y, f32 sx, f32 sy, u32 colour, const char16_t* text, i32 alignment, f32 width) {
  // Null text is skipped, so callers can pass an entry's name or title without testing it.
  if (g_ScreenFontMgr && text) g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, 0, colour, text, alignment, kMenuDepth, width);
}
void Key(u32 slot, f32 x, f32 y) {
  if (g_KeyboardPrompts) DrawKeyPrompt(0, slot, x, y, kMenuDepth, false, nullptr, 1.0f);
}
// Copies at most size - 1 units and fills the rest with zeros, so the result is terminated and
// nothing of an older, longer name remains. With size 8 a text of ten units keeps seven; null
// input clears the field.
void CopyUnits(char16_t* out, u32 size, const char16_t* in) {
  u32 i = 0;
  for (; in && i + 1 < size && in[i]; ++i) out[i] = in[i];
  for (; i < size; ++i) out[i] = 0;
}
bool HasAnyCode(const u32* codes, std::initializer_list<u32> wanted) {
  // Looks at four codes whatever count the manager gave, so codes must point at four or more; null
  // means no match.
  for (u32 i = 0; codes && i < 4; ++i)
    for (u32 w : wanted)
      if (codes[i] == w) return true;
  return false;
}
}  // namespace

const FloatRect UGCMenuNode::kOptionAreas[4] = {
    {-0.56f, -0.29f, 0.56f, 0.15f}, {-0.26f, 0.0f, 0.56f, 0.15f}, {0.02f, 0.28f, 0.56f, 0.15f}, {0.3f, 0.56f, 0.56f, 0.15f}};
const FloatRect UGCMenuNode::kRowAreas[kRows] = {
    {-0.57f, 0.57f, 0.66f, 0.54f},  {-0.57f, 0.57f, 0.49f, 0.36f},   {-0.57f, 0.57f, 0.31f, 0.2f},
    {-0.57f, 0.57f, 0.15f, 0.02f},  {-0.57f, 0.57f, -0.01f, -0.13f}, {-0.57f, 0.57f, -0.19f, -0.3f},
    {-0.57f, 0.57f, -0.35f, -0.48f},
};
// No lies on the left and Yes on the right, which is why left selects 0 and right selects 1 in
// UpdateConfirm.
const FloatRect UGCMenuNode::kNoArea{-0.29f, -0.02f, 0.1f, -0.17f};
const FloatRect UGCMenuNode::kYesArea{0.04f, 0.3f, 0.1f, -0.17f};
const FloatRect UGCMenuNode::kPreviousFeedArea{-0.79f, -0.67f, 0.96f, 0.7f};
const FloatRect UGCMenuNode::kNextFeedArea{0.66f, 0.77f, 0.94f, 0.71f};

// Picks the feed list by story or arena and, for a story, by local or online play. The count is
// never 0, so NextFeed and PreviousFeed can use it as a divisor.
const i32* UGCMenuNode::FeedTable(const GameSetup& setup, u32* count) {
  if (!setup.m_IsStory) {
    *count = u32(std::size(kArenaFeeds));
    return kArenaFeeds;
  }
  if (setup.m_OnlineMode == kOnlineModeLocal) {
    *count = u32(std::size(kLocalStoryFeeds));
    return kLocalStoryFeeds;
  }
  *count = u32(std::size(kOnlineStoryFeeds));
  return kOnlineStoryFeeds;
}
// Codes outside 0 to 24 give category 0, which RequestFeed takes as no tag filter.
u32 UGCMenuNode::FeedCategory(i32 code) { return code >= 0 && code <= 24 ? kFeeds[code].category : 0; }
u32 UGCMenuNode::FeedEnumeration(i32 code) { return code >= 0 && code <= 24 ? kFeeds[code].enumeration : 1; }

UGCMenuNode::UGCMenuNode(PlatformRenderer* renderContext, GameSetup* setup) : BaseMenuNode(renderContext), m_Setup(setup) {
  CurtainMgrNode::Open();
  m_FeedIndex = 0;
  u32 count = 0;
  m_FeedCode = m_Setup ? FeedTable(*m_Setup, &count)[0] : 0;
  if (g_AssetFactory) {
    m_ConfirmPiece = g_AssetFactory->GetMenuConfirmPiece();
    m_UGCPiece = g_AssetFactory->GetMenuUGCPiece();
    m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_LevelIconPiece = g_AssetFactory->CreateDoorPiece();
  }
  // The id 1 is used as a marker that asks for a random playlist. The top menu is then left out:
  // the feed is requested at once and UpdateWaiting picks an entry from it.
  if (m_Setup && m_Setup->m_PublishedFileId == 1) {
    m_FeedCode = kGrabBagFeed;
    RequestFeed();
    m_State = kRequestingGrabBag;
  } else {
    m_State = kTopMenu;
  }
  // Clears the marker or an older id after the test above; WriteEntry later stores the id of the
  // chosen entry.
  if (m_Setup) m_Setup->m_PublishedFileId = 0;
  m_Selection = 0;
  if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(0);
  if (m_UGCPiece) {
    m_UGCPiece->SetState(0);
    m_UGCPiece->SetUgcMenuFrame(0);
    m_UGCPiece->SetFeedArrowsFrame(0);
  }
  if (m_LevelIconPiece) m_LevelIconPiece->SetMainFrameTo4();
  EnableInput();
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
}

UGCMenuNode::~UGCMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // The icon piece came from a Create call and is owned here. The pieces from the Get calls are
  // not deleted by this node.
  delete m_LevelIconPiece;
  // Null after a hand-over, because each path that passes the record on clears the pointer first.
  delete m_Setup;
}

void UGCMenuNode::EnableInput() {
  // Holds the error menu back while this menu takes input. DisableInput lifts that again, so the
  // two calls must stay paired.
  if (g_ErrorMenuNode) g_ErrorMenuNode->Suppress();
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  BindButtons(owner);
  BindDirections(owner);
  if (g_InputMgr) {
    if (g_InputMgr->AddManipulator(owner, kRawY, kActionProfile, 1.0f) != 0) LogError("No memory to bind a menu input\n");
    if (g_InputMgr->AddManipulator(owner, kRawX, kActionRemove, 1.0f) != 0) LogError("No memory to bind a menu input\n");
  }
  m_InputDelay = kMenuInputDelay;
}

void UGCMenuNode::DisableInput() {
  if (g_ErrorMenuNode) g_ErrorMenuNode->Unsuppress();
  // The owner is read from the set-up, so this must run before the record is given away; otherwise
  // player 0 would be unbound instead.
  const i32 owner = m_Setup ? m_Setup->m_OwnerPlayer : 0;
  UnbindButtons(owner);
  UnbindDirections(owner);
  if (g_InputMgr) {
    g_InputMgr->ClearManipulator(owner, kRawY, kActionProfile, 1.0f);
    g_InputMgr->ClearManipulator(owner, kRawX, kActionRemove, 1.0f);
  }
}

bool UGCMenuNode::IsPressed(u32 action) const { return WasPressed(action, m_Setup ? m_Setup->m_OwnerPlayer : 0); }
bool UGCMenuNode::IsHeld(u32 action) const {
  bool held = false;
  // The held flag counts only when the input manager answered the query.
  return g_InputMgr && g_InputMgr->IsActionDown(action, m_Setup ? m_Setup->m_OwnerPlayer : 0, &held) == kQueryAnswered &&
         held;
}

// ---- the frame ----

int UGCMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_UGCPiece) m_UGCPiece->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  if (m_ButtonsPiece) m_ButtonsPiece->Update(dt);
  if (!m_Setup) return 0;
  // The requesting states come before the overlay and delay tests, so an enumeration is followed
  // to its end while an overlay is open. Player input is not read in them.
  if (m_State == kRequestingFeed || m_State == kRequestingPlayed || m_State == kRequestingSubscribed ||
      m_State == kRequestingGrabBag) {
    if (m_SearchingPiece) m_SearchingPiece->Update(dt);
    UpdateWaiting();
    return 0;
  }
  if (IsPlatformOverlayActive() || IsMessageOverlayActive() || m_InputDelay > 0) {
    // Restarted on each frame of the overlay, so the press that closes it does not also act on
    // this menu.
    if (IsMessageOverlayActive()) m_InputDelay = kMenuInputDelay;
    return 0;
  }
  u32 invited = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&invited)) {
    u8 flags[4];
    // Marks the players already present plus the invited one. With player 0 present and slot 2
    // invited the flags are 1, 0, 1, 0.
    for (u32 i = 0; i < 4; ++i) flags[i] = (m_Setup->m_Players[i].m_Present || i == invited) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  // The menu belongs to one player; when that player's slot is no longer valid it gives up and
  // returns to the main menu. The negative test comes first because the slot is cast to unsigned.
  if (!g_PlatformDashboard || m_Setup->m_OwnerPlayer < 0 ||
      !g_PlatformDashboard->IsValidPlayerSlot(u32(m_Setup->m_OwnerPlayer))) {
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  switch (m_State) {
    case kTopMenu: UpdateTopMenu(); break;
    case kFeedList:
    case kSubscribedList:
    case kPlayedList: UpdateListScreen(); break;
    case kDroppingToTop:
      // The top menu is set up only after the list has finished dropping, so that the two layouts
      // do not mix; without a piece there is no wait.
      if (!m_UGCPiece || m_UGCPiece->IsMenuDropDone()) {
        m_Selection = 0;
        if (m_UGCPiece) {
          m_UGCPiece->SetState(0);
          m_UGCPiece->SetUgcMenuFrame(0);
        }
        m_State = kTopMenu;
      }
      break;
    case kLeavingBack:
      // LeaveBack has started the fade. Until the curtain is closed this state does nothing, so
      // the change of screens stays hidden.
      if (CurtainMgrNode::IsClosed()) {
        BaseMenuNode* next = nullptr;
        if (m_Setup->m_IsStory) {
          PushMemTag(MemTag::DifficultyMenuNode);
          next = new DifficultyMenuNode(m_RenderContext, m_Setup);
        } else {
          PushMemTag(MemTag::ModeMenuNode);
          next = new ModeMenuNode(m_RenderContext, m_Setup);
        }
        PopMemTag();
        if (next) {
          // Must come before the delete, since the destructor would free the record the new node
          // now uses.
          m_Setup = nullptr;
          delete this;
        }
      }
      break;
    case kLeavingOn:
    case kGrabBagChosen:
      // Both the confirmed entry and the random one arrive here after WriteEntry has filled the
      // set-up and started the fade.
      if (CurtainMgrNode::IsClosed()) {
        DisableInput();
        // A host chooses the lobby type next; everybody else sets up the players.
        BaseMenuNode* next;
        if (m_Setup->m_OnlineMode == kOnlineModeHost) {
          PushMemTag(MemTag::HostParamsMenuNode);
          next = new HostParamsMenuNode(m_RenderContext, m_Setup);
        } else {
          PushMemTag(MemTag::PlayerMenuNode);
          next = new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, u32(m_Setup->m_OwnerPlayer), 0);
        }
        PopMemTag();
        if (next) {
          m_Setup = nullptr;
          delete this;
        }
      }
      break;
    case kConfirm: UpdateConfirm(dt); break;
    case kLegend:
      if (m_ButtonsPiece) m_ButtonsPiece->Update(dt);
      if (IsPressed(kMenuAccept) || IsPressed(kMenuBack) || IsPressed(kMenuExtra) || WasRightClicked())
        m_State = u32(m_LegendReturnState);
      break;
    case kNoticeFeedEmpty:
    case kNoticeService:
    case kNoticeNoSubscriptions:
    case kNoticeNoPlayed: UpdateNotice(); break;
    default: break;
  }
  return 0;
}

void UGCMenuNode::UpdateWaiting() {
  // Without a manager the state counts as failed, so the player gets the service notice and does
  // not wait forever.
  const u32 state = g_PlatformUGCMgr ? g_PlatformUGCMgr->GetState() : u32(PlatformUGCMgr::kFailed);
  if (state == PlatformUGCMgr::kBusy) return;
  if (state == PlatformUGCMgr::kFailed) {
    m_State = kNoticeService;
    return;
  }
  // The manager cannot be null here: that case was turned into kFailed and has returned above.
  const u32 count = g_PlatformUGCMgr->GetEntryCount();
  switch (m_State) {
    case kRequestingFeed:
      if (count == 0) {
        m_State = kNoticeFeedEmpty;
      } else {
        ResetList();
        if (m_UGCPiece) m_UGCPiece->SetFeedArrowsFrame(1);
        m_State = kFeedList;
      }
      break;
    case kRequestingPlayed:
    case kRequestingSubscribed: {
      // Subscriptions and played items come for every kind of game, so unsuitable ones are removed
      // first. The count must be read again afterwards, because the value taken above is from
      // before the filter.
      FilterEntries();
      const bool played = m_State == kRequestingPlayed;
      if (g_PlatformUGCMgr->GetEntryCount() > 0) {
        ResetList();
        m_State = played ? kPlayedList : kSubscribedList;
      } else {
        m_State = played ? kNoticeNoPlayed : kNoticeNoSubscriptions;
      }
      break;
    }
    case kRequestingGrabBag:
      if (count == 0) {
        m_State = kNoticeService;
      } else {
        // At least one entry exists here, so count - 1 cannot wrap below zero.
        WriteEntry(u32(SharedRandom.RandomInt(0, count - 1)));
        m_State = kGrabBagChosen;
      }
      break;
    default: break;
  }
}

void UGCMenuNode::UpdateTopMenu() {
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // A direction press takes precedence over hovering; otherwise a resting mouse would pull the
  // selection back in the same frame.
  if (IsPressed(kMenuRight)) {
    if (m_Selection < 3) ++m_Selection;
  } else if (IsPressed(kMenuLeft)) {
    if (m_Selection > 0) --m_Selection;
  } else {
    for (u32 i = 0; i < 4; ++i)
      if (IsMouseOver(kOptionAreas[i])) m_Selection = i32(i);
  }
  if (IsPressed(kMenuAccept)) accept = true;
  if (IsPressed(kMenuBack) || WasRightClicked()) back = true;
  if (WasLeftClicked()) {
    for (u32 i = 0; i < 4; ++i)
      if (WasClickedIn(kOptionAreas[i])) m_Selection = i32(i), accept = true;
    if (WasClickedIn(kBackPromptArea)) back = true;
    if (WasClickedIn(kAcceptPromptArea)) accept = true;
  }
  // A change of selection uses up the frame. A click on an option that was not yet selected only
  // moves to it, and another accept is needed to open it.
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_UGCPiece) m_UGCPiece->SetUgcMenuFrame(u32(m_Selection));
    m_InputDelay = kMenuInputDelay;
    return;
  }
  if (accept) {
    PlayUiSound(kUiSoundSelect);
    if (m_Selection == kOptionOwn) {
      // The own-levels screen takes over at once, without a curtain. Input is released while the
      // set-up is still held, and bound again if the new node could not be made.
      DisableInput();
      PushMemTag(MemTag::UserLevelsMenuNode);
      BaseMenuNode* next = new UserLevelsMenuNode(m_RenderContext, m_Setup);
      PopMemTag();
      if (next) {
        m_Setup = nullptr;
        delete this;
      } else {
        EnableInput();
      }
      return;
    }
    if (m_Selection == kOptionFeeds) {
      RequestFeed();
      // 0 means a step forward, so that an empty first feed is followed by the next one.
      m_LastFeedStep = 0;
      m_State = kRequestingFeed;
    } else if (m_Selection == kOptionSubscriptions) {
      if (g_PlatformUGCMgr) g_PlatformUGCMgr->EnumerateSubscribed(kRequestCount);
      m_State = kRequestingSubscribed;
    } else {
      if (g_PlatformUGCMgr) g_PlatformUGCMgr->EnumerateByUserAction(kRequestCount);
      m_State = kRequestingPlayed;
    }
    // The index changes its meaning from here on: it no longer names a top-menu option but an
    // entry of the list.
    m_Selection = 0;
    if (m_UGCPiece) {
      m_UGCPiece->SetLayoutFrame(0);
      m_UGCPiece->SetState(1);
      m_UGCPiece->SetUGCFeedListFrame(0);
    }
    return;
  }
  if (back) LeaveBack();
}

void UGCMenuNode::LeaveBack() {
  DisableInput();
  m_State = kLeavingBack;
  CurtainMgrNode::FadeToBlack();
}

void UGCMenuNode::UpdateListScreen() {
  bool accept = false, left = false, right = false;
  for (u32 r = 0; r < kRows; ++r) {
    const i32 entry = m_TopRow + i32(r);
    // Rows beyond the last entry do not react to the mouse. With three entries m_BottomRow is 2,
    // so rows 3 to 6 are ignored.
    if (entry <= m_BottomRow && IsMouseOver(kRowAreas[r])) {
      m_Selection = entry;
      ShowHighlight();
    }
  }
  if (WasLeftClicked()) {
    for (u32 r = 0; r < kRows; ++r) {
      const i32 entry = m_TopRow + i32(r);
      if (entry <= m_BottomRow && WasClickedIn(kRowAreas[r])) {
        m_Selection = entry;
        ShowHighlight();
        accept = true;
      }
    }
    if (WasClickedIn(kPreviousFeedArea)) left = true;
    if (WasClickedIn(kNextFeedArea)) right = true;
  }
  const bool downHeld = IsHeld(kMenuDown), upHeld = IsHeld(kMenuUp);
  // Counts only frames that reach this method, and holding one direction clears the count of the
  // other. The list repeats when the count passes 12, so on the 13th frame; the input delay set
  // after each move comes on top.
  if (downHeld) ++m_DownHeldFrames, m_UpHeldFrames = 0;
  else if (upHeld) ++m_UpHeldFrames, m_DownHeldFrames = 0;
  else m_DownHeldFrames = m_UpHeldFrames = 0;
  if (IsPressed(kMenuAccept)) accept = true;
  if (accept && m_Selection <= m_BottomRow) {
    // The confirm box reuses m_Selection for its Yes and No, so the list entry and the list's
    // state are kept aside to be restored on cancel.
    m_ConfirmItem = m_Selection;
    m_ConfirmReturnState = i32(m_State);
    m_State = kConfirm;
    if (m_ConfirmPiece) {
      m_ConfirmPiece->SetMainFrame(kBoxYesNo);
      m_ConfirmPiece->ShowYesNo(1);
    }
    if (m_UGCPiece) {
      m_UGCPiece->SetLayoutFrame(1);
      m_UGCPiece->SetFeedArrowsFrame(0);
    }
    // The box opens on Yes, matching ShowYesNo(1) above.
    m_Selection = 1;
  } else if (IsPressed(kActionProfile)) {
    ShowAuthorProfile(u32(m_Selection));
  } else if (IsPressed(kMenuDown) || m_DownHeldFrames > kHoldRepeat) {
    MoveDown();
    m_InputDelay = kMenuInputDelay;
    m_DownHeldFrames = 0;
  } else if (IsPressed(kMenuUp) || m_UpHeldFrames > kHoldRepeat) {
    MoveUp();
    m_InputDelay = kMenuInputDelay;
    m_UpHeldFrames = 0;
  } else if (IsPressed(kMenuBack) || WasRightClicked()) {
    m_State = kDroppingToTop;
    if (m_UGCPiece) {
      m_UGCPiece->SetState(2);
      m_UGCPiece->SetFeedArrowsFrame(0);
    }
  } else if (IsPressed(kMenuExtra)) {
    // Remembered because three lists share the legend; it decides both where the legend returns to
    // and which keys it explains.
    m_LegendReturnState = i32(m_State);
    m_State = kLegend;
  } else if (IsPressed(kMenuRight) || right) {
    // Only the feed list has neighbours to step to; subscriptions and played items ignore left and
    // right.
    if (m_State == kFeedList) NextFeed();
  } else if (IsPressed(kMenuLeft) || left) {
    if (m_State == kFeedList) PreviousFeed();
  }
}

// Runs the Yes/No box over a list, with m_Selection 1 for Yes and 0 for No. Yes wins when both are
// asked for in one frame, and accept wins over cancel. Moving to the other answer uses up the
// frame, so a click on Yes while No is selected first moves there.
void UGCMenuNode::UpdateConfirm(f32 dt) {
  const bool hoverYes = IsMouseOver(kYesArea), hoverNo = IsMouseOver(kNoArea);
  const bool clickYes = WasLeftClicked() && WasClickedIn(kYesArea), clickNo = WasLeftClicked() && WasClickedIn(kNoArea);
  const bool toYes = hoverYes || clickYes || IsPressed(kMenuRight);
  const bool toNo = !toYes && (hoverNo || clickNo || IsPressed(kMenuLeft));
  const bool accept = clickYes || IsPressed(kMenuAccept);
  const bool cancel = !accept && (clickNo || IsPressed(kMenuBack) || WasRightClicked());
  if (toYes && m_Selection == 0) {
    m_Selection = 1;
    if (m_ConfirmPiece) m_ConfirmPiece->ShowYesNo(1);
    m_InputDelay = kMenuInputDelay;
  } else if (toNo && m_Selection == 1) {
    m_Selection = 0;
    if (m_ConfirmPiece) m_ConfirmPiece->ShowYesNo(0);
    m_InputDelay = kMenuInputDelay;
  } else if (cancel || (accept && m_Selection == 0)) {
    m_State = u32(m_ConfirmReturnState);
    m_Selection = m_ConfirmItem;
    if (m_UGCPiece) {
      m_UGCPiece->SetLayoutFrame(0);
      // The arrows come back only for the feed list, the one that can change feeds.
      if (m_State == kFeedList) m_UGCPiece->SetFeedArrowsFrame(1);
    }
  } else if (accept && m_Selection == 1) {
    m_State = kLeavingOn;
    // Uses m_ConfirmItem, because m_Selection holds the answer 1 here and not the entry.
    WriteEntry(u32(m_ConfirmItem));
  } else if (IsPressed(kActionProfile)) {
    ShowAuthorProfile(u32(m_ConfirmItem));
  }
  if (m_ConfirmPiece) m_ConfirmPiece->Update(dt);
}

void UGCMenuNode::UpdateNotice() {
  const bool accept = IsPressed(kMenuAccept) || (WasLeftClicked() && WasClickedIn(kAcceptPromptArea));
  const bool back = !accept && (IsPressed(kMenuBack) || WasRightClicked());
  auto dropToTop = [this] {
    m_State = kDroppingToTop;
    if (m_UGCPiece) {
      m_UGCPiece->SetState(2);
      m_UGCPiece->SetFeedArrowsFrame(0);
    }
  };
  if (m_State == kNoticeFeedEmpty) {
    if (!accept && !back) return;
    // The random pick was started without the top menu, so there is no list to drop away; the menu
    // leaves altogether.
    if (m_FeedCode == kGrabBagFeed) return LeaveBack();
    if (back) return dropToTop();
    // Goes on in the direction last taken. After a step left onto an empty feed, continuing moves
    // further left instead of back to the feed just left.
    if (m_LastFeedStep == 0) NextFeed();
    else PreviousFeed();
    m_State = kRequestingFeed;
    m_InputDelay = kMenuInputDelay;
    return;
  }
  if (accept || back) dropToTop();
}

// ---- feeds and lists ----

void UGCMenuNode::RequestFeed() {
  if (!g_PlatformUGCMgr) return;
  const u32 category = FeedCategory(m_FeedCode);
  // Category 0 gives no tags, and the manager is then asked with a null list and a count of 0.
  const PlaylistTagList* tags = category ? PlaylistCategoryNames(&category, 1) : nullptr;
  g_PlatformUGCMgr->EnumerateWorkshop(kRequestCount, tags ? tags->strings : nullptr, tags ? u32(tags->count) : 0,
                                      FeedEnumeration(m_FeedCode));
}

void UGCMenuNode::NextFeed() {
  u32 count = 0;
  const i32* table = FeedTable(*m_Setup, &count);
  // Wraps at the end: of the eight arena feeds, index 7 is followed by index 0.
  m_FeedIndex = (m_FeedIndex + 1) % i32(count);
  m_FeedCode = table[m_FeedIndex];
  RequestFeed();
  m_State = kRequestingFeed;
  m_LastFeedStep = 0;
  m_InputDelay = kMenuInputDelay;
}

void UGCMenuNode::PreviousFeed() {
  u32 count = 0;
  const i32* table = FeedTable(*m_Setup, &count);
  // The count is added first because % keeps the sign of a negative value in C++. From index 0 of
  // eight feeds the result is (0 + 8 - 1) % 8 = 7.
  m_FeedIndex = (m_FeedIndex + i32(count) - 1) % i32(count);
  m_FeedCode = table[m_FeedIndex];
  RequestFeed();
  m_State = kRequestingFeed;
  // 1 means a step backward; UpdateNotice reads it to pass over an empty feed in the same
  // direction.
  m_LastFeedStep = 1;
  m_InputDelay = kMenuInputDelay;
}

void UGCMenuNode::FilterEntries() {
  if (!g_PlatformUGCMgr) return;
  const bool story = m_Setup->m_IsStory != 0, local = m_Setup->m_OnlineMode == kOnlineModeLocal;
  for (u32 i = 0; i < g_PlatformUGCMgr->GetEntryCount();) {
    u32 count = 0;
    const u32* codes = g_PlatformUGCMgr->GetEntryCategories(i, &count);
    const bool solo = HasAnyCode(codes, {2, 17, 20}), coop = HasAnyCode(codes, {3, 18, 21});
    // A story game keeps co-op entries, and solo ones only when played locally; an arena game
    // keeps entries with neither kind of code. An entry with codes 2 and 3 therefore stays in an
    // online story, while one with code 2 alone is removed.
    const bool stays = story ? (coop || (solo && local)) : (!solo && !coop);
    // The index moves on only when the entry stays. After a removal the next entry takes the same
    // index, and stepping on would leave it untested.
    if (stays) ++i;
    else g_PlatformUGCMgr->RemoveEntry(i);
  }
}

void UGCMenuNode::ShowHighlight() {
  // The highlight counts rows on the screen, not entries: selection 9 with m_TopRow 5 lights row
  // 4.
  if (m_UGCPiece) m_UGCPiece->SetUGCFeedListFrame(u32(m_Selection - m_TopRow));
}

void UGCMenuNode::ResetList() {
  m_TopRow = 0;
  m_Selection = 0;
  m_BottomRow = i32(kRows) - 1;
  m_DownHeldFrames = m_UpHeldFrames = 0;
  const i32 count = g_PlatformUGCMgr ? i32(g_PlatformUGCMgr->GetEntryCount()) : 0;
  // Fewer entries than rows shorten the window: three entries give a bottom row of 2. Both callers
  // make sure that there is at least one entry, so it does not become -1 there.
  if (m_BottomRow >= count) m_BottomRow = count - 1;
  ShowHighlight();
}

void UGCMenuNode::MoveDown() {
  const i32 count = g_PlatformUGCMgr ? i32(g_PlatformUGCMgr->GetEntryCount()) : 0;
  // Moves inside the window first. At its lower edge all three indices move together, so the
  // highlight stays in place while the list scrolls: with entries 0 to 6 of ten shown, the next
  // step shows 1 to 7 and selects 7. At the last entry nothing changes.
  if (m_Selection < m_BottomRow) {
    ++m_Selection;
  } else if (m_BottomRow < count - 1) {
    ++m_TopRow, ++m_Selection, ++m_BottomRow;
  }
  ShowHighlight();
}

void UGCMenuNode::MoveUp() {
  if (m_Selection > m_TopRow) {
    --m_Selection;
  } else if (m_TopRow >= 1) {
    --m_TopRow, --m_Selection, --m_BottomRow;
  }
  ShowHighlight();
}

// Copies what later screens need out of the manager's entry into the set-up, then starts the fade.
// The caller sets the leaving state, and Update waits there for the closed curtain. The index must
// be one of the manager's current entries.
void UGCMenuNode::WriteEntry(u32 index) {
  if (g_PlatformUGCMgr) {
    m_Setup->m_PublishedFileId = g_PlatformUGCMgr->GetEntryPublishedFileId(index);
    m_Setup->m_AuthorUserId = g_PlatformUGCMgr->GetEntryAuthorId(index);
    CopyUnits(m_Setup->m_PlaylistName, GameSetup::kPlaylistNameLength, g_PlatformUGCMgr->GetEntryTitle(index));
    CopyUnits(m_Setup->m_PlaylistAuthor, GameSetup::kAuthorNameLength, g_PlatformUGCMgr->GetEntryAuthorName(index));
  }
  CurtainMgrNode::FadeToBlack();
}

// There is no profile page of another player to show here.
void UGCMenuNode::ShowAuthorProfile(u32 index) const {
  LogDebug("UGCMenuNode: profile of user %llx asked for (no profile page here)\n",
           static_cast<unsigned long long>(g_PlatformUGCMgr ? g_PlatformUGCMgr->GetEntryAuthorId(index) : 0));
}

// ---- drawing ----

int UGCMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  // A random pick shows no menu of its own, so its two states leave the panel out and at most the
  // searching animation is seen.
  if (m_UGCPiece && m_State != kRequestingGrabBag && m_State != kGrabBagChosen) m_UGCPiece->Draw();
  const f32 sx = Sx(), sy = Sy();
  auto header = [](i32 id, f32 width) {
    // A negative id stands for no header, as in the last row of kFeeds.
    if (id >= 0) DrawFlashTextFitted(u32(id), 2.0f, 2.0f, width, 0.0f, 0.65f, kMenuDepth);
  };
  const i32 feedHeader = m_FeedCode >= 0 && m_FeedCode <= 24 ? kFeeds[m_FeedCode].header : -1;
  switch (m_State) {
    case kRequestingFeed:
    case kRequestingPlayed:
    case kRequestingSubscribed:
    case kRequestingGrabBag:
      if (m_SearchingPiece) m_SearchingPiece->Draw(kBusyDepth);
      break;
    case kTopMenu:
    case kLeavingBack: {
      header(80, 2.2f);
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
      static const i32 kDescriptions[4] = {431, 1125, 1126, 434};
      // The mask keeps the index within the four descriptions whatever value m_Selection has.
      Text(0.0f, -0.22f, 1.5f * sx, 2.0f * sy, kBrown, TextA(kDescriptions[m_Selection & 3]), kAlignCentre, 1.6f);
      break;
    }
    case kFeedList:
    case kSubscribedList:
    case kPlayedList:
      if (m_State == kFeedList) header(feedHeader, 2.0f);
      else header(m_State == kSubscribedList ? 94 : 95, 2.2f);
      DrawEntries();
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
      break;
    case kConfirm: {
      header(42, 2.2f);
      if (m_ConfirmPiece) m_ConfirmPiece->Draw(kBoxDepth);
      Text(0.0f, 0.5f, 1.5f * sx, 1.5f * sy, kWhite, TextA(586), kAlignCentre, 1.8f);
      if (g_PlatformUGCMgr) {
        const char16_t* title = g_PlatformUGCMgr->GetEntryTitle(u32(m_ConfirmItem));
        const char16_t* author = g_PlatformUGCMgr->GetEntryAuthorName(u32(m_ConfirmItem));
        // Joins title, string 725 and author with spaces into one line; null names become empty
        // text. The line is cut to 199 units below.
        std::u16string line = std::u16string(title ? title : u"") + u" " + TextA(725) + u" " + (author ? author : u"");
        if (line.size() > 199) line.resize(199);
        Text(0.0f, 0.35f, 1.5f * sx, 1.5f * sy, kWhite, line.c_str(), kAlignCentre, 1.8f);
      }
      // The line under the names follows the marked answer, string 587 for Yes and the cancel text
      // for No.
      Text(0.0f, 0.2f, 1.5f * sx, 1.5f * sy, kWhite, TextA(m_Selection == 1 ? 587 : kTextCancel), kAlignCentre, 4.0f);
      break;
    }
    case kLegend: {
      // Chosen by the list the legend was opened from, because each list offers different actions.
      const u32 bar = m_LegendReturnState == kFeedList ? 6 : m_LegendReturnState == kSubscribedList ? 20 : 7;
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(bar, kMenuDepth);
      auto line = [&](i32 id, f32 x, f32 y, u32 key) {
        Text(x, y, sx, 1.2f * sy, kWhite, TextA(id), kAlignLeft, 0.7f);
        // Key 0 means text without a key picture; such lines get their own pair of keys from
        // separate calls.
        if (key) Key(key, -0.85f, y);
      };
      if (m_LegendReturnState == kFeedList) {
        line(707, 0.23f, 0.12f, 0);
        Key(7, 0.23f - 0.315f, 0.12f);
        Key(5, 0.23f - 0.145f, 0.12f);
        line(kTextCancel, -0.75f, -0.07f, 19);
      } else if (m_LegendReturnState == kSubscribedList) {
        line(1246, -0.75f, -0.07f, 21);
        line(kTextCancel, -0.75f, -0.35f, 19);
      } else {
        line(kTextCancel, -0.75f, -0.07f, 19);
      }
      line(436, -0.75f, 0.48f, 17);
      line(706, -0.75f, 0.205f, 23);
      line(708, 0.23f, 0.46f, 0);
      Key(1, 0.08f, 0.52f);
      Key(3, 0.08f, 0.4f);
      break;
    }
    case kNoticeFeedEmpty:
      header(feedHeader, 2.0f);
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextCancel, kTextContinue, kMenuPopupDepth);
      if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, 152, 153, 0.0f);
      break;
    case kNoticeService:
    case kNoticeNoSubscriptions:
    case kNoticeNoPlayed: {
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kMenuPopupDepth);
      // Each notice uses two consecutive strings, so only the first id is chosen: 1127 brings 1128
      // with it, for example.
      const i32 first = m_State == kNoticeService ? 144 : m_State == kNoticeNoSubscriptions ? 1127 : 1129;
      if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, first, first + 1, 0.0f);
      break;
    }
    default: break;
  }
  return 0;
}

void UGCMenuNode::DrawEntries() const {
  if (!g_PlatformUGCMgr || !g_ScreenFontMgr) return;
  const f32 sx = Sx(), sy = Sy();
  for (i32 e = m_TopRow, row = 0; e <= m_BottomRow; ++e, ++row) {
    // Rows are 0.165 apart: row 0 stands at 0.59 and row 6 at -0.40, with the title 0.08 below the
    // author.
    const f32 y = 0.59f - 0.165f * f32(row);
    Text(-0.9f, y, 0.8f * sx, 0.8f * sy, kBlue, g_PlatformUGCMgr->GetEntryAuthorName(u32(e)), kAlignLeft, 0.6f);
    Text(-0.9f, y - 0.08f, 1.1f * sx, 1.1f * sy, kBrown, g_PlatformUGCMgr->GetEntryTitle(u32(e)), kAlignLeft, 0.6f);
    if (!m_LevelIconPiece) continue;
    const u32 levels = g_PlatformUGCMgr->GetEntryLevelCount(u32(e));
    for (u32 j = 0; j < levels; ++j) {
      // A level without data (a damaged download) has no icon.
      const u8* data = g_PlatformUGCMgr->GetEntryLevelData(u32(e), j);
      if (!data) continue;
      int mode = MapNode::GetMapDataGameMode(data, g_PlatformUGCMgr->GetEntryLevelDataSize(u32(e), j));
      // A mode outside 0 to 8 falls back to 0, so that the icon piece is never asked for a frame
      // beyond the known modes.
      if (mode < 0 || mode >= 9) mode = 0;
      // One piece draws every icon, so its frame must be set again before each draw.
      m_LevelIconPiece->ShowGemStrawberry(u32(mode), 1);
      // Icons are 0.08 apart, and the second line starts further right: icon 0 is at -0.15, icon 7
      // at 0.41, and icon 8 begins the lower line at -0.11.
      const f32 x = j < 8 ? 0.08f * f32(j) - 0.15f : 0.08f * f32(j - 8) - 0.11f;
      // The first eight icons stand beside the author's name, the rest beside the title.
      const f32 lineY = j < 8 ? y : y - 0.08f;
      m_LevelIconPiece->Draw(LevelIconPlacement(x, lineY), g_ScreenCamera, false, kMenuDepth, kWhite, 0, 0);
    }
  }
}
