/*
 * Lets a player browse the online score boards: a list of nine boards, pages of ten rows under one
 * of three filters, and, in a second form, two player cards side by side. Update runs one handler
 * according to m_State. Scores are asked for through StartRequest, which moves to the waiting
 * state, and UpdateWaiting then polls the shared PlatformLeaderboard until it is ready or has
 * failed. The drawing code reads entries straight from that service by their index in the
 * downloaded block. m_Selection changes its meaning with the state: list position, row on the page
 * or entry index. ReturnToParent deletes the node, so its callers must return without touching a
 * member.
 */
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/FlashFontMgr.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Core/StringUtil.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Nodes/MenuNodes/StatsMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Player/PlayerPiece.h"
#include "Pieces/Score/ScorecardPiece.h"
#include "Pieces/World/TradingPostPieces.h"

namespace {
using LM = LeaderboardMenuNode;

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr i32 kLeft = 1;
constexpr i32 kCentred = 2;
constexpr f32 kListDepth = -950000.0f;
constexpr f32 kTextDepth = -955000.0f;
constexpr f32 kBarDepth = -960000.0f;
constexpr f32 kSearchingDepth = -972000.0f;
constexpr f32 kGridHeadDepth = -945000.0f;

// Values for the list piece's SetChoice: one while the boards are listed, the other while a page
// of scores is up. Whoever changes between the two views must set it, as BackToList and
// UpdateWaiting do.
constexpr u32 kChoiceBoards = 6;
constexpr u32 kChoicePage = 7;

// The board of each list position, its list text (table A) and its titles (table B, lifetime and
// monthly; the global ranking has only a lifetime title).
constexpr u32 kListBoards[LM::kBoardCount] = {0, 2, 1, 3, 4, 5, 8, 6, 7};
// Indexed by list position, not by board number, so an entry here must move together with its
// entry in kListBoards. Position 1, for example, shows kTextChallenge and opens board 2, whose row
// in kBoards is "Challenge Life".
constexpr i32 kListTexts[LM::kBoardCount] = {
    198, kTextChallenge, kTextColorTheWorld, kTextCaptureTheHorse, kTextGrabTheGold, kTextSoulSnatcher,
    kTextKingOfTheHill, kTextBallGame, 410};
// lifetime and monthly are the names the service knows the boards by, so they must not be
// translated or tidied up; the two title ids are what the player sees.
struct BoardInfo {
  const char* lifetime;
  const char* monthly;
  i32 lifetimeTitle;
  i32 monthlyTitle;
};
// By board number 0..8.
const BoardInfo kBoards[LM::kBoardCount] = {
    {"Global Ranking", "Global Ranking", 45, 45},       {"ColorWorld Life", "ColorWorld Month", 48, 49},
    {"Challenge Life", "Challenge Month", 46, 47},      {"CaptureHorse Life", "CaptureHorse Month", 50, 51},
    {"GrabGold Life", "GrabGold Month", 52, 53},        {"SoulSnatcher Life", "SoulSnatcher Month", 54, 55},
    {"BallGame Life", "BallGame Month", 56, 57},        {"Muckle Life", "Muckle Month", 58, 59},
    {"KingOfTheHill Life", "KingOfTheHill Month", 60, 61},
};

// Mouse areas.
const FloatRect kListAreas[LM::kBoardCount] = {
    {-0.26f, 0.28f, 0.43f, 0.34f},  {-0.26f, 0.28f, 0.32f, 0.23f}, {-0.26f, 0.28f, 0.21f, 0.12f},
    {-0.26f, 0.28f, 0.11f, 0.02f},  {-0.26f, 0.28f, 0.0f, -0.08f}, {-0.26f, 0.28f, -0.1f, -0.19f},
    {-0.26f, 0.28f, -0.21f, -0.3f}, {-0.26f, 0.28f, -0.32f, -0.4f}, {-0.26f, 0.28f, -0.42f, -0.51f},
};
// One area for each row that DrawPageRow draws, from the top down. The areas are fixed while the
// rows' positions are computed there, so a change of the row spacing has to be made in both
// places.
const FloatRect kPageRowAreas[LM::kPageRows] = {
    {-0.55f, 0.56f, 0.32f, 0.27f},   {-0.55f, 0.56f, 0.24f, 0.18f},  {-0.55f, 0.56f, 0.15f, 0.09f},
    {-0.55f, 0.56f, 0.06f, 0.01f},   {-0.55f, 0.56f, -0.01f, -0.06f}, {-0.55f, 0.56f, -0.1f, -0.15f},
    {-0.55f, 0.56f, -0.18f, -0.24f}, {-0.55f, 0.56f, -0.27f, -0.32f}, {-0.55f, 0.56f, -0.35f, -0.4f},
    {-0.55f, 0.56f, -0.43f, -0.49f},
};
const FloatRect kLegendButtonArea{-0.45f, -0.36f, -0.76f, -0.88f};

// Texts (table A unless noted).
constexpr i32 kTextGettingData = 213;
constexpr i32 kTitleLeaderboards = 3;  // table B
constexpr i32 kTextRank = 228, kTextProfile = 229, kTextGems = 218, kTextWins = 224, kTextLosses = 225,
              kTextPoints = 226, kTextTotalEntries = 230, kTextNotRanked = 632;
constexpr i32 kTextUnavailable1 = 109, kTextUnavailable2 = 110;
constexpr i32 kTextSignIn1 = 62, kTextSignIn2 = 63, kTextSignInOption = 42;
constexpr i32 kTextNoScores = 633, kTextStats = 1095, kTextPlayerProfile = 1096, kTextScroll = 1097;

// Never gives null: a missing table or text becomes an empty string, so callers can walk the
// result without a test, as the total line in DrawPage does.
const char16_t* TextA(i32 id) {
  const char16_t* text = g_StringTableA ? g_StringTableA->GetString(u32(id)) : nullptr;
  return text ? text : u"";
}
f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }

// A failed binding is only logged; the menu goes on without that button. Unbind has to be given
// the same controller, input and action to take the binding away again.
void Bind(i32 controller, u32 raw, u32 action) {
  if (g_InputMgr && g_InputMgr->AddManipulator(controller, raw, action, 1.0f) != 0)
    LogError("No memory to bind input %u to action %u\n", raw, action);
}
void Unbind(i32 controller, u32 raw, u32 action) {
  if (g_InputMgr) g_InputMgr->ClearManipulator(controller, raw, action, 1.0f);
}

// Used with the Back action, so that the right mouse button leaves a screen just as the pad's
// button or the key does.
bool RightClickedOrPressed(u32 action, i32 controller) {
  return BaseMenuNode::WasPressed(action, controller) || BaseMenuNode::WasRightClicked();
}

u64 OwnUserId() { return PlatformServices::GetUserId(); }

// head packs two numbers: bits 8 to 15 are the family and bits 0 to 7 the index within it, so
// 0x0203 draws head 3 of family 2. One shared piece draws every head, which is why the head is set
// again before each draw.
void DrawHeadAt(u32 head, f32 scale, f32 x, f32 y, f32 depth) {
  if (!g_TitlePlayerPiece) return;
  g_TitlePlayerPiece->SetHead((head >> 8) & 0xFF, head & 0xFF);
  g_TitlePlayerPiece->DrawHead(g_ScreenCamera, scale, x, y, 0, depth, kWhite);
}

void DrawText(f32 x, f32 y, f32 sx, f32 sy, const char16_t* text, i32 alignment, f32 depth, f32 width) {
  if (g_ScreenFontMgr) g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, 0, kWhite, text, alignment, depth, width);
}
void DrawText(f32 x, f32 y, f32 sx, f32 sy, const char* text, i32 alignment, f32 depth, f32 width) {
  if (g_ScreenFontMgr) g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, 0, kWhite, text, alignment, depth, width);
}
// A name into a profile's field: at most its size - 1 units, never half a pair, terminated.
template <size_t N>
void CopyName(char16_t (&to)[N], const std::u16string& name) {
  // One unit is kept back for the terminator: a field of 16 takes at most 15 units of the name.
  size_t n = std::min(name.size(), N - 1);
  // Only a name that is really cut can lose half a pair. If the last unit kept is a high
  // surrogate, its partner falls outside the field, so it is dropped too: with 20 units into a
  // field of 16 and a high surrogate at unit 14, n goes from 15 to 14.
  if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  std::copy(name.begin(), name.begin() + std::ptrdiff_t(n), to);
  to[n] = 0;
}

// Takes 64 bits so that the callers' signed ranks and unsigned counts both arrive unchanged; a u32
// above 2147483647 still prints as a positive number. The longest value has 19 digits and a sign,
// which fits the buffer.
void DrawNumber(f32 x, f32 y, f32 sx, f32 sy, i64 value, i32 alignment, f32 depth, f32 width) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  DrawText(x, y, sx, sy, text, alignment, depth, width);
}
}  // namespace

// Turns the highlighted position into a board number; a position outside the list falls back to
// board 0, the global ranking.
u32 LeaderboardMenuNode::ListBoard(u32 position) { return position < kBoardCount ? kListBoards[position] : 0; }

const char* LeaderboardMenuNode::BoardName(u32 board, u32 monthly) {
  if (board >= kBoardCount) return kBoards[0].lifetime;  // the profile view reads the global ranking
  return monthly ? kBoards[board].monthly : kBoards[board].lifetime;
}

// Form 1 opens straight into the profile view and starts its download here; other forms open the
// list of boards and ask for nothing until one is chosen. Only the list form creates m_ListPiece
// and only the profile form m_ScorecardPiece, so the shared handlers test both for null.
LeaderboardMenuNode::LeaderboardMenuNode(PlatformRenderer* renderContext, BaseMenuNode* parent, SessionNode* session,
                                         u32 controller, u32 form)
    : BaseMenuNode(renderContext), m_Parent(parent), m_Session(session), m_Controller(controller) {
  // The leading :: is needed because the class has a method named UpdateList, which would
  // otherwise hide the global list.
  if (::UpdateList) ::UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // Set before EnableInput, which looks at the state to decide whether the statistics screen is
  // being left.
  m_State = kStateList;
  EnableInput();
  if (g_AssetFactory) m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
  if (form != 1) {
    m_Selection = 0;
    if (g_AssetFactory) {
      m_ListPiece = g_AssetFactory->CreateMenuPlaylistPiece();
      m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
    }
    if (m_ListPiece) m_ListPiece->SetChoice(kChoiceBoards);
    if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(0);
    return;
  }
  // The profile view: the Friends page of the global ranking.
  m_Board = kProfileBoard;
  m_Monthly = 0;
  if (IsControllerValid())
    RequestFriends();
  else
    ShowSignIn();
  if (g_AssetFactory) m_ScorecardPiece = g_AssetFactory->CreateScorecardPiece();
  if (m_ScorecardPiece) m_ScorecardPiece->SetScroll();
}

// Deletes just the two pieces made by the factory's Create calls. The buttons and searching pieces
// come from Get calls and are shared, so they stay.
LeaderboardMenuNode::~LeaderboardMenuNode() {
  if (::UpdateList) ::UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  delete m_ScorecardPiece;
  delete m_ListPiece;
}

// Called by the constructor and again when a screen opened on top hands control back. Both ways
// the input delay starts over, so the press that led here is not taken as a choice in this menu.
void LeaderboardMenuNode::EnableInput() {
  const i32 c = i32(m_Controller);
  BindButtons(c);
  BindDirections(c);
  Bind(c, kRawLeftTrigger, kActionPageUp);
  Bind(c, kRawRightTrigger, kActionPageDown);
  Bind(c, kRawY, kActionShowProfile);
  Bind(c, kRawX, kActionDuration);
  m_InputDelay = kMenuInputDelay;
  // The state was parked in kStateStats while the statistics screen was up; this puts the profile
  // view back. Update does nothing in that state, so without this line the menu would stay frozen.
  if (m_State == kStateStats) m_State = kStatePage;
}

// The mirror of EnableInput: a binding added there must be removed here too, or it outlives the
// menu.
void LeaderboardMenuNode::DisableInput() {
  const i32 c = i32(m_Controller);
  UnbindButtons(c);
  UnbindDirections(c);
  Unbind(c, kRawLeftTrigger, kActionPageUp);
  Unbind(c, kRawRightTrigger, kActionPageDown);
  Unbind(c, kRawY, kActionShowProfile);
  Unbind(c, kRawX, kActionDuration);
}

// Without a dashboard to ask, the slots 0 to 3 count as valid.
bool LeaderboardMenuNode::IsControllerValid() const {
  return g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(m_Controller) : m_Controller < 4;
}

// Ends the node's life. The bindings are removed first, so that this menu's and the next one's
// never overlap on the same controller. After the call the object is gone, so every caller returns
// or ends at once.
void LeaderboardMenuNode::ReturnToParent() {
  DisableInput();
  if (m_Parent)
    m_Parent->EnableInput();
  else
    OpenPrimaryMenu(m_RenderContext);  // never leave the player without a menu
  delete this;
}

// Selection 0 is what makes DrawSignIn show the sign-in option instead of Cancel, so it is reset
// before the state changes.
void LeaderboardMenuNode::ShowSignIn() {
  PlayUiSound(kUiSoundCannot);
  m_Selection = 0;
  m_State = kStateSignIn;
  if (SignInMenuPiece* p = g_AssetFactory ? g_AssetFactory->GetSignInMenuPiece() : nullptr) p->ShowMain(0);
}

// The one place a download starts. It sends the current board, period and m_RangeStart, so callers
// must set those first. The outcome is a state: sign-in when the controller has no valid player,
// waiting when the service answers 0, and failed for another answer or when there is no service.
void LeaderboardMenuNode::StartRequest(u32 requestType) {
  m_InputDelay = kMenuInputDelay;
  if (!IsControllerValid()) {
    ShowSignIn();
    return;
  }
  const u32 result = g_PlatformLeaderboard
                         ? g_PlatformLeaderboard->DownloadScores(BoardName(m_Board, m_Monthly), requestType,
                                                                 m_RangeStart, kDownloadSize)
                         : 1;
  m_State = result == 0 ? kStateWaiting : kStateFailed;
}

// Leaves the range alone; Refresh sets it to rank 1 before calling here.
void LeaderboardMenuNode::RequestOverall() {
  m_Filter = kFilterOverall;
  StartRequest(PlatformLeaderboard::kRequestGlobal);
}

// Used by paging. It keeps m_Filter as it is, so a player who pages away from their own score
// still has the My Score title while the ranks come from a global request. m_FindMe is already
// clear by then, so the page does not jump back to the player's entry.
void LeaderboardMenuNode::RequestPage() { StartRequest(PlatformLeaderboard::kRequestGlobal); }

void LeaderboardMenuNode::RequestMyScore() {
  m_RangeStart = 1;
  m_FirstShown = 0;
  m_Selection = 0;
  m_Filter = kFilterMyScore;
  // Asks UpdateWaiting to look for the player's own entry once this download arrives. It holds for
  // one download only.
  m_FindMe = true;
  StartRequest(PlatformLeaderboard::kRequestAroundUser);
}

void LeaderboardMenuNode::RequestFriends() {
  m_RangeStart = 1;
  m_FirstShown = 0;
  m_Selection = 0;
  m_Filter = kFilterFriends;
  StartRequest(PlatformLeaderboard::kRequestFriends);
}

// Loads the current filter again from its start, after the filter or the period has changed. The
// Overall fields are reset before the request because StartRequest reads m_RangeStart.
void LeaderboardMenuNode::Refresh() {
  switch (m_Filter) {
    case kFilterOverall:
      m_RangeStart = 1;
      m_Selection = 0;
      m_FirstShown = 0;
      RequestOverall();
      break;
    case kFilterMyScore: RequestMyScore(); break;
    default: RequestFriends(); break;
  }
}

void LeaderboardMenuNode::BackToList() {
  m_State = kStateList;
  m_Selection = 0;
  if (m_ListPiece) m_ListPiece->SetChoice(kChoiceBoards);
}

// entry is an index into the downloaded block, not a rank or a row on the screen.
void LeaderboardMenuNode::OpenProfileOf(u32 entry) {
  if (g_PlatformLeaderboard) ShowUserProfile(m_Controller, g_PlatformLeaderboard->GetEntryUserId(entry));
}

// The rows that really hold an entry. With 25 entries and m_FirstShown at 20 it is 5. The test
// comes before the subtraction because both are unsigned, and a first row past the end would
// otherwise wrap to a huge count.
u32 LeaderboardMenuNode::PageRowCount() const {
  const u32 count = g_PlatformLeaderboard ? g_PlatformLeaderboard->GetEntryCount() : 0;
  return count > m_FirstShown ? std::min(kPageRows, count - m_FirstShown) : 0;
}

// The order of the tests matters. Animation and the session check run first, then waiting, then
// the reasons to close, then the overlays and the input delay; only what passes them all reaches a
// handler that reads input.
int LeaderboardMenuNode::Update(f32 dt) {
  if (m_State == kStateStats) return 0;
  NoOpUpdate();
  if (m_ListPiece) m_ListPiece->Update(dt);
  if (m_ButtonsPiece) m_ButtonsPiece->Update(dt);
  if (IsProfileView()) {
    if (m_ScorecardPiece) m_ScorecardPiece->Update(dt);
    m_HeadScroll += 1.5f * dt;
    // The grid in DrawCard repeats after 80 steps (5 families of 8 rows, 2 steps a row), so going
    // back to 0 there continues the movement without a visible jump.
    if (m_HeadScroll >= 80.0f) m_HeadScroll = 0;
  }
  if (m_InputDelay > 0) --m_InputDelay;
  // A session that is over, or an online one that has begun to end (its node goes soon after).
  if (m_Session && (m_Session->IsSessionOver() || (m_Session->IsOnline() && m_Session->IsEnding()))) {
    // The session pointer is dropped at once because its node may be gone by the next update. The
    // flag remembers the decision, since the close itself may have to wait for a download.
    m_CloseRequested = true;
    m_Session = nullptr;
  }
  // Waiting comes before the tests that close the menu, so a requested close, a pending lobby join
  // or a controller that became invalid is acted on only once the state is no longer waiting.
  if (m_State == kStateWaiting) {
    UpdateWaiting(dt);
    return 0;
  }
  if (m_CloseRequested || (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(nullptr))) {
    ReturnToParent();
    return 0;
  }
  if (!IsControllerValid() || (g_ErrorMenuNode && g_ErrorMenuNode->IsServiceNoticeShown())) {
    ReturnToParent();
    return 0;
  }
  // The message overlay reads the input while it shows; the press that closes it is not this menu's.
  if (IsMessageOverlayActive()) {
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  // m_InputDelay counts updates, not time; until it reaches 0 the presses are ignored.
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;
  switch (m_State) {
    case kStateList: UpdateList(); break;
    case kStatePage:
      if (IsProfileView())
        UpdateProfile();
      else
        UpdatePage();
      break;
    case kStateFailed: UpdateFailed(); break;
    case kStateLegend: UpdateLegend(); break;
    default: break;
  }
  return 0;
}

// Polls the service once per update. A missing service counts as a failed one, so the state cannot
// hang here for want of it.
void LeaderboardMenuNode::UpdateWaiting(f32 dt) {
  if (m_SearchingPiece) m_SearchingPiece->Update(dt);
  const u32 service = g_PlatformLeaderboard ? g_PlatformLeaderboard->GetState() : PlatformLeaderboard::kStateFailed;
  if (service == PlatformLeaderboard::kStateFailed) {
    m_State = kStateFailed;
    return;
  }
  if (service == PlatformLeaderboard::kStateReady) {
    m_State = kStatePage;
    // Looks for the player among the entries. Within the first ten, the row is simply highlighted;
    // further down, the page is moved to begin at the player's entry and the selection stays on
    // row 0. If the player is not found, the page stays at the top.
    if (m_Filter == kFilterMyScore && m_FindMe) {
      const u32 count = g_PlatformLeaderboard->GetEntryCount();
      const u64 self = OwnUserId();
      for (u32 i = 0; i < count; ++i) {
        if (g_PlatformLeaderboard->GetEntryUserId(i) != self) continue;
        if (i < kPageRows) {
          m_Selection = i32(i);
        } else {
          m_FirstShown = i;
          // A block fetched around the user need not begin at rank 1, so the rank of its first
          // entry becomes m_RangeStart. Paging past the block then asks for the ranks next to it:
          // with a first rank of 451, PageUp asks from 351.
          i32 rank = 0;
          g_PlatformLeaderboard->GetEntry(0, nullptr, &rank, nullptr);
          m_RangeStart = rank;
        }
        break;
      }
      // Cleared whether or not the player was found, so that later pages under the same filter are
      // shown from where the paging put them.
      m_FindMe = false;
    }
    if (IsProfileView()) {
      PrepareProfiles();
    } else if (m_ListPiece) {
      m_ListPiece->SetChoice(kChoicePage);
      m_ListPiece->SetLeaderboard2Frame(u32(m_Selection));
    }
    return;
  }
  // Back while waiting: the request goes on, its result is simply not shown.
  if (m_InputDelay > 0 || IsMessageOverlayActive()) return;
  if (RightClickedOrPressed(kMenuBack, i32(m_Controller))) {
    PlayUiSound(kUiSoundBack);
    if (IsProfileView())
      ReturnToParent();
    else
      BackToList();
  }
}

void LeaderboardMenuNode::UpdateList() {
  const i32 c = i32(m_Controller);
  const i32 before = m_Selection;
  bool accept = false, back = false;
  // Hovering counts only when the mouse has moved; a pointer resting on a row would otherwise undo
  // each step made with the pad or keys.
  if (WasMouseMoved()) {
    for (u32 i = 0; i < kBoardCount; ++i)
      if (IsMouseOver(kListAreas[i])) {
        m_Selection = i32(i);
        break;
      }
  }
  if (WasLeftClicked()) {
    // A click on a row selects and accepts in one go. Rows are tried first, then the Back prompt,
    // then the Accept prompt, and a click that decided something keeps the buttons from being read
    // in this update.
    for (u32 i = 0; i < kBoardCount && !accept; ++i)
      if (WasClickedIn(kListAreas[i])) {
        m_Selection = i32(i);
        accept = true;
      }
    if (!accept && WasClickedIn(kBackPromptArea)) back = true;
    if (!accept && !back && WasClickedIn(kAcceptPromptArea)) accept = true;
  }
  if (!accept && !back) {
    if (WasPressed(kMenuDown, c)) {
      m_Selection = m_Selection >= i32(kBoardCount) - 1 ? 0 : m_Selection + 1;
    } else if (WasPressed(kMenuUp, c)) {
      m_Selection = m_Selection <= 0 ? i32(kBoardCount) - 1 : m_Selection - 1;
    } else if (RightClickedOrPressed(kMenuBack, c)) {
      back = true;
    } else if (WasPressed(kMenuAccept, c)) {
      accept = true;
    }
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ListPiece) m_ListPiece->SetLeaderboard1Frame(u32(m_Selection));
    m_InputDelay = kMenuInputDelay;
  }
  if (accept) {
    if (!IsControllerValid()) {
      ShowSignIn();
      return;
    }
    PlayUiSound(kUiSoundSelect);
    // The board must be taken from the selection before RequestFriends, which sets m_Selection
    // back to 0. A board opens with its lifetime scores and the Friends filter.
    m_Board = ListBoard(u32(m_Selection));
    m_Monthly = 0;
    RequestFriends();
    if (m_ListPiece) m_ListPiece->SetChoice(kChoicePage);
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    ReturnToParent();
  }
}

// Handles one page of scores. The mouse is read first; the buttons form one chain, so at most one
// of those actions runs in an update.
void LeaderboardMenuNode::UpdatePage() {
  const i32 c = i32(m_Controller);
  const u32 rows = PageRowCount();
  if (WasMouseMoved()) {
    for (u32 r = 0; r < rows; ++r)
      if (IsMouseOver(kPageRowAreas[r])) {
        if (m_Selection != i32(r)) PlayUiSound(kUiSoundMove);
        m_Selection = i32(r);
        if (m_ListPiece) m_ListPiece->SetLeaderboard2Frame(r);
        break;
      }
  }
  if (WasLeftClicked()) {
    for (u32 r = 0; r < rows; ++r)
      if (WasClickedIn(kPageRowAreas[r])) {
        // Rows are counted from the top of the page, so the first shown entry is added: row 3 with
        // m_FirstShown at 20 opens entry 23.
        OpenProfileOf(m_FirstShown + r);
        break;
      }
  }
  if (RightClickedOrPressed(kMenuBack, c)) {
    PlayUiSound(kUiSoundBack);
    BackToList();
  } else if (WasPressed(kMenuAccept, c)) {
    if (!IsControllerValid()) {
      ShowSignIn();
      return;
    }
    PlayUiSound(kUiSoundSelect);
    // Accept steps through the filters in the order Overall, Friends, My Score and back to
    // Overall, and each step downloads again.
    if (m_Filter == kFilterOverall) {
      m_Filter = kFilterFriends;
    } else if (m_Filter == kFilterFriends) {
      m_Filter = kFilterMyScore;
      m_FindMe = true;
    } else {
      m_Filter = kFilterOverall;
    }
    Refresh();
  } else if (WasPressed(kMenuDown, c) || WasPressed(kMenuUp, c)) {
    // With no rows, stepping up from 0 would give -1, which the cast to u32 for the list piece
    // would turn into a huge frame number.
    if (rows == 0) return;
    m_InputDelay = kMenuInputDelay;
    const i32 before = m_Selection;
    if (WasPressed(kMenuDown, c))
      m_Selection = m_Selection + 1 >= i32(rows) ? 0 : m_Selection + 1;
    else
      m_Selection = m_Selection <= 0 ? i32(rows) - 1 : m_Selection - 1;
    if (m_Selection != before) PlayUiSound(kUiSoundMove);
    if (m_ListPiece) m_ListPiece->SetLeaderboard2Frame(u32(m_Selection));
  } else if (WasPressed(kActionPageUp, c)) {
    m_InputDelay = kMenuInputDelay;
    PageUp();
  } else if (WasPressed(kActionPageDown, c)) {
    m_InputDelay = kMenuInputDelay;
    PageDown();
  } else if (WasPressed(kActionShowProfile, c)) {
    m_InputDelay = kMenuInputDelay;
    // A short or empty page may have fewer rows than the selection, so the entry is opened only
    // when the row exists.
    if (i32(rows) > m_Selection) OpenProfileOf(m_FirstShown + u32(m_Selection));
  } else if (WasPressed(kActionDuration, c)) {
    // The global ranking has no monthly board.
    if (m_Board == 0) return;
    if (!IsControllerValid()) {
      ShowSignIn();
      return;
    }
    // BoardName picks the service's board by this flag, so it is switched before Refresh sends the
    // request.
    m_Monthly = m_Monthly ? 0 : 1;
    Refresh();
  } else if (WasPressed(kMenuExtra, c) || WasClickedIn(kLegendButtonArea)) {
    m_InputDelay = kMenuInputDelay;
    m_State = kStateLegend;
  }
}

// Moves back ten rows inside the downloaded block, stopping at its first entry: from 25 to 15,
// then 5, then 0. From the first entry it fetches the block before, placed so that the page shown
// ends just ahead of the old one. The Friends filter has a single block and stays where it is.
void LeaderboardMenuNode::PageUp() {
  if (m_FirstShown > 0) {
    m_FirstShown = m_FirstShown > kPageRows ? m_FirstShown - kPageRows : 0;
  } else if (m_Filter != kFilterFriends) {
    if (!IsControllerValid()) {
      ShowSignIn();
      return;
    }
    if (m_RangeStart < 2) {
      // Wraps to the end of the board.
      const u32 total = g_PlatformLeaderboard ? g_PlatformLeaderboard->GetTotalEntries() : 0;
      // When the whole board fits one download, it is fetched from rank 1 and shown from its last
      // ten entries: a total of 37 gives m_FirstShown 27.
      if (total <= kDownloadSize) {
        m_RangeStart = 1;
        m_FirstShown = total < 11 ? 0 : total - kPageRows;
      } else {
        // Otherwise the last hundred ranks are fetched and the last ten of them shown: a total of
        // 250 starts at rank 151, and index 90 is rank 241.
        m_RangeStart = i32(total) - 99;
        m_FirstShown = 90;
      }
    } else if (m_RangeStart <= 100) {
      // Fewer than a hundred ranks lie before this block, so it is fetched from rank 1. From a
      // start of 50 the first shown index is 39, which is rank 40, and the page ends at rank 49.
      // m_FirstShown is worked out before m_RangeStart is overwritten.
      m_FirstShown = m_RangeStart < 11 ? 0 : u32(m_RangeStart - 11);
      m_RangeStart = 1;
    } else {
      // A full block lies before this one: from 201 the start becomes 101, and index 90 shows
      // ranks 191 to 200.
      m_RangeStart -= 100;
      m_FirstShown = 90;
    }
    RequestPage();
  }
  m_Selection = 0;
  if (m_ListPiece) m_ListPiece->SetLeaderboard2Frame(0);
}

void LeaderboardMenuNode::PageDown() {
  const u32 count = g_PlatformLeaderboard ? g_PlatformLeaderboard->GetEntryCount() : 0;
  const u32 next = m_FirstShown + kPageRows;
  if (next < count) {
    // The last page is kept full by overlapping the one before: with 25 entries, going down from
    // 10 shows 15 to 24, not 20 to 24. count is above next here, and next is at least ten, so the
    // subtraction cannot wrap.
    m_FirstShown = count - next < kPageRows ? count - kPageRows : next;
  } else if (m_Filter != kFilterFriends) {
    if (!IsControllerValid()) {
      ShowSignIn();
      return;
    }
    // Past the board's last entry the pages start over at rank 1.
    const i32 total = g_PlatformLeaderboard ? i32(g_PlatformLeaderboard->GetTotalEntries()) : 0;
    // The next block follows directly on this one's start; the comparison with the total sends it
    // back to rank 1 when nothing lies beyond.
    m_RangeStart += i32(kDownloadSize);
    if (m_RangeStart > total) m_RangeStart = 1;
    m_FirstShown = 0;
    RequestPage();
  }
  m_Selection = 0;
  if (m_ListPiece) m_ListPiece->SetLeaderboard2Frame(0);
}

// Accept and Back do the same here, since the message can only be dismissed. The profile view has
// no list to go back to, so it closes the whole menu.
void LeaderboardMenuNode::UpdateFailed() {
  const i32 c = i32(m_Controller);
  if (WasPressed(kMenuBack, c) || WasPressed(kMenuAccept, c) || WasClickedIn(kAcceptPromptArea) ||
      WasClickedIn(kBackPromptArea) || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    if (IsProfileView())
      ReturnToParent();
    else
      BackToList();
  }
}

// The page's filter, range and entries are untouched while the legend is up, so closing it needs
// no new download.
void LeaderboardMenuNode::UpdateLegend() {
  const i32 c = i32(m_Controller);
  if (WasPressed(kMenuBack, c) || WasPressed(kMenuAccept, c) || WasPressed(kMenuExtra, c) || WasRightClicked()) {
    m_State = kStatePage;
    m_InputDelay = kMenuInputDelay;
  }
}

// ---- The profile view ----

void LeaderboardMenuNode::FillProfileFromEntry(LeaderboardProfile* profile, u32 entry) {
  // The profile is cleared before anything is read, so an entry that cannot be read leaves rank 0,
  // which DrawCard takes to mean no scores.
  PlatformLeaderboard* lb = g_PlatformLeaderboard;
  *profile = LeaderboardProfile{};
  const char* name = nullptr;
  i32 rank = 0, score = 0;
  if (!lb || lb->GetEntry(entry, &name, &rank, &score) != 0) return;
  // Negative ranks and scores are raised to 0 before the cast, which would otherwise make them
  // huge.
  profile->rank = u32(std::max(rank, 0));
  profile->score = u32(std::max(score, 0));
  profile->head = lb->GetEntryDetail(entry, 0);
  profile->count1 = lb->GetEntryDetail(entry, 1);
  profile->levelsCompleted = lb->GetEntryDetail(entry, 2);
  // How the global ranking's details are laid out: 0 the head, 1 and 2 two counts, 3 the indicator
  // bits, 4 to 13 the head masks and 14 to 17 the level counts.
  for (u32 i = 0; i < 4; ++i) profile->levelCounts[i] = lb->GetEntryDetail(entry, 14 + i);
  profile->indicatorMask = lb->GetEntryDetail(entry, 3);
  // Each family's 64 head bits are split over two neighbouring details: family 2 uses 8 and 9.
  for (u32 f = 0; f < 5; ++f) profile->headMask[f] = lb->GetEntryDetail64(entry, 4 + 2 * f, 5 + 2 * f);
  if (name) CopyName(profile->name, Utf8ToUtf16(name));
}

// Chooses the two cards from the fresh download: the first entry with the player's id is their
// own, and the first of the rest is the other. m_Selection takes the other's index, from which
// StepOther goes on and by which its profile is opened. With only the player's own entry,
// m_OtherValid stays false and the second card is not drawn.
void LeaderboardMenuNode::PrepareProfiles() {
  m_OwnValid = m_OtherValid = false;
  m_OwnIndex = -1;
  m_EntryCount = g_PlatformLeaderboard ? g_PlatformLeaderboard->GetEntryCount() : 0;
  const u64 self = OwnUserId();
  for (u32 i = 0; i < m_EntryCount; ++i) {
    if (g_PlatformLeaderboard->GetEntryUserId(i) == self && m_OwnIndex < 0) {
      FillProfileFromEntry(&m_OwnProfile, i);
      m_OwnValid = true;
      m_OwnIndex = i32(i);
    } else if (!m_OtherValid) {
      FillProfileFromEntry(&m_OtherProfile, i);
      m_OtherValid = true;
      m_Selection = i32(i);
    }
  }
  if (!m_OwnValid) {
    // Without a score of their own the player's card shows their name and saved head.
    m_OwnProfile = LeaderboardProfile{};
    CopyName(m_OwnProfile.name, SlotDisplayName(m_Controller));
    // Packed the way DrawHeadAt unpacks it, family above index. The rank stays 0, so the card
    // still says that there are no scores.
    if (g_SaveDataManager)
      m_OwnProfile.head = (g_SaveDataManager->GetHeadFamily(m_Controller) & 0xFF) << 8 |
                          (g_SaveDataManager->GetHeadIndex(m_Controller) & 0xFF);
    m_OwnValid = true;
  }
}

// Is there a second other player to go to? With two entries, one of them the player's own, only
// one other remains; with two and no own entry there are two others.
bool LeaderboardMenuNode::CanStepOther(u32 entryCount, i32 ownIndex) {
  return entryCount > 2 || (entryCount == 2 && ownIndex < 0);
}

// Steps by 1 or -1, wraps at both ends and passes over the player's own entry. With 3 entries and
// the own one at 0, a step right from 2 wraps to 0 and goes on to 1. One extra step is enough
// because the own entry occurs once as ownIndex, and an ownIndex of -1 never matches. An empty
// list returns the selection unchanged.
i32 LeaderboardMenuNode::NextOther(i32 selection, i32 direction, u32 entryCount, i32 ownIndex) {
  const i32 n = i32(entryCount);
  if (n <= 0) return selection;
  auto wrap = [n](i32 s) { return s >= n ? 0 : (s < 0 ? n - 1 : s); };
  i32 s = wrap(selection + direction);
  if (s == ownIndex) s = wrap(s + direction);
  return s;
}

void LeaderboardMenuNode::StepOther(i32 direction) {
  const i32 s = NextOther(m_Selection, direction, m_EntryCount, m_OwnIndex);
  m_Selection = s;
  m_InputDelay = kMenuInputDelay;
  FillProfileFromEntry(&m_OtherProfile, u32(s));
  m_OtherValid = true;
}

void LeaderboardMenuNode::UpdateProfile() {
  const i32 c = i32(m_Controller);
  if (WasPressed(kMenuBack, c) || (g_InputMgr && g_InputMgr->WasLeftClickedInRect(kBackPromptArea, true)) ||
      WasRightClicked()) {
    ReturnToParent();
    return;
  }
  if (WasPressed(kMenuAccept, c) || (g_InputMgr && g_InputMgr->WasLeftClickedInRect(kAcceptPromptArea, true))) {
    // Input is given up before the statistics screen is made, so that the two do not hold bindings
    // for the same controller together.
    DisableInput();
    // The session's game is not reachable from here, so the statistics screen gets none.
    PushMemTag(MemTag::LeaderboardMenuNode);
    StatsMenuNode* stats = new StatsMenuNode(m_RenderContext, this, nullptr, m_Session, c);
    PopMemTag();
    if (!stats) {
      // Without the statistics screen the profile stays up, with its input.
      LogError("No memory for the statistics screen\n");
      EnableInput();
      return;
    }
    // In this state Update returns at once and Render draws nothing. The node stays alive as the
    // new screen's parent, and EnableInput ends the state.
    m_State = kStateStats;
    return;
  }
  // Worked out from the counts PrepareProfiles stored, and tested for both directions, so
  // StepOther is never called when the only other player is already shown.
  const bool canStep = CanStepOther(m_EntryCount, m_OwnIndex);
  if (WasPressed(kMenuRight, c)) {
    if (canStep) StepOther(1);
  } else if (WasPressed(kMenuLeft, c)) {
    if (canStep) StepOther(-1);
  } else if (WasPressed(kActionShowProfile, c)) {
    if (m_OtherValid) OpenProfileOf(u32(m_Selection));
  }
}

// ---- Drawing ----

int LeaderboardMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  switch (m_State) {
    case kStateList: DrawList(); break;
    case kStateWaiting: DrawWaiting(); break;
    case kStatePage:
      // While the statistics screen is open over the profile view only that screen draws.
      if (IsProfileView())
        DrawProfiles();
      else
        DrawPage();
      break;
    case kStateFailed:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(-1, kTextContinue, kBarDepth);
      if (MenuErrorPiece* e = g_AssetFactory ? g_AssetFactory->GetMenuErrorPiece() : nullptr)
        e->DrawMessage2(0, kTextUnavailable1, kTextUnavailable2, 0.0f);
      break;
    case kStateSignIn: DrawSignIn(); break;
    case kStateLegend: DrawLegend(); break;
    default: break;
  }
  return 0;
}

void LeaderboardMenuNode::DrawList() {
  if (m_ListPiece) m_ListPiece->Draw(kListDepth);
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextContinue, kBarDepth);
  DrawFlashTextFitted(kTitleLeaderboards, 2.0f, 2.0f, 2.2f, 0.0f, 0.49f, kTextDepth);
  // Drawn by list position, in the same order as kListAreas: the first row is at 0.32875 and each
  // one lies 0.1075 lower.
  for (u32 i = 0; i < kBoardCount; ++i)
    DrawText(0.0f, 0.32875f - 0.1075f * f32(i), 1.4f * Sx(), 1.4f * Sy(), TextA(kListTexts[i]), kCentred, kTextDepth,
             0.9f);
}

void LeaderboardMenuNode::DrawWaiting() {
  if (m_SearchingPiece) m_SearchingPiece->Draw(kSearchingDepth);
  if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextCancel, -1, kBarDepth);
  if (g_ScreenFontMgr)
    g_ScreenFontMgr->DrawFontText(0.0f, 0.35f, 2.0f * Sx(), 3.0f * Sy(), 0, kWhite, TextA(kTextGettingData), kCentred,
                                  kTextDepth);
}

void LeaderboardMenuNode::DrawPage() {
  const BoardInfo& info = kBoards[std::min(m_Board, kBoardCount - 1)];
  const bool global = m_Board == 0;
  DrawFlashTextFitted(u32(m_Monthly && !global ? info.monthlyTitle : info.lifetimeTitle), 1.7f, 2.5f, 2.4f, 0.0f, 0.6f,
                      kTextDepth);
  // Overall / My Score / Friends, the game-mode boards' "- Player Matches" forms two ids further.
  static constexpr u32 kFilterTitles[3] = {65, 68, 71};
  // The filter's value is the index here. My Score on a game-mode board, for instance, is 68 + 2 =
  // 70.
  DrawFlashTextFitted(kFilterTitles[std::min(m_Filter, 2u)] + (global ? 0 : 2), 1.2f, 1.5f, 2.2f, 0.0f, 0.47f,
                      kTextDepth);
  const u32 count = g_PlatformLeaderboard ? g_PlatformLeaderboard->GetEntryCount() : 0;
  // An empty board shows a message chosen by the filter instead of the table. Returning here also
  // means that the code below can use g_PlatformLeaderboard without a test, since a count above 0
  // can come only from a service that exists.
  if (count == 0) {
    static constexpr i32 kEmpty[3][2] = {{268, 269}, {266, 267}, {264, 265}};
    if (MenuErrorPiece* e = g_AssetFactory ? g_AssetFactory->GetMenuErrorPiece() : nullptr)
      e->DrawMessage2(0, kEmpty[std::min(m_Filter, 2u)][0], kEmpty[std::min(m_Filter, 2u)][1], -0.2f);
    if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextContinue, kBarDepth);
    return;
  }
  if (m_ListPiece) m_ListPiece->Draw(kListDepth);
  const f32 sx = Sx(), sy = Sy();
  if (global) {
    DrawText(-0.89f, 0.33f, sx, sy, TextA(kTextRank), kLeft, kTextDepth, 0.25f);
    DrawText(-0.25f, 0.33f, sx, sy, TextA(kTextProfile), kLeft, kTextDepth, 0.6f);
    DrawText(0.7f, 0.33f, sx, sy, TextA(kTextGems), kCentred, kTextDepth, 0.3f);
  } else {
    DrawText(-0.94f, 0.33f, sx, sy, TextA(kTextRank), kLeft, kTextDepth, 0.25f);
    DrawText(-0.56f, 0.33f, sx, sy, TextA(kTextProfile), kLeft, kTextDepth, 0.6f);
    DrawText(0.25f, 0.33f, sx, sy, TextA(kTextWins), kCentred, kTextDepth, 0.2f);
    DrawText(0.55f, 0.33f, sx, sy, TextA(kTextLosses), kCentred, kTextDepth, 0.2f);
    DrawText(0.9f, 0.33f, sx, sy, TextA(kTextPoints), kCentred, kTextDepth, 0.3f);
  }
  for (u32 r = 0; r < kPageRows; ++r) DrawPageRow(r);
  // "<total> Total Leaderboard Entries"
  char16_t line[128];
  char number[24];
  const int n = std::snprintf(number, sizeof number, "%u ", g_PlatformLeaderboard->GetTotalEntries());
  u32 len = 0;
  // The number is plain ASCII, so each char widens directly to a UTF-16 unit. Both loops stop at
  // 127 units, which leaves room for the terminator in the 128.
  for (int i = 0; i < n && len < 127; ++i) line[len++] = char16_t(number[i]);
  for (const char16_t* t = TextA(kTextTotalEntries); *t && len < 127; ++t) line[len++] = *t;
  line[len] = 0;
  if (g_ScreenFontMgr) g_ScreenFontMgr->DrawFontText(0.0f, -0.61f, sx, sy, 0, kWhite, line, kCentred, kTextDepth);
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kBarDepth);
}

// Draws nothing for a row past the last entry, since GetEntry then fails; that is why DrawPage can
// ask for all ten rows on a short page.
void LeaderboardMenuNode::DrawPageRow(u32 row) {
  PlatformLeaderboard* lb = g_PlatformLeaderboard;
  const u32 entry = m_FirstShown + row;
  const char* name = nullptr;
  i32 rank = 0, score = 0;
  if (!lb || lb->GetEntry(entry, &name, &rank, &score) != 0) return;
  const bool global = m_Board == 0;
  const f32 y = 0.25f - 0.0845f * f32(row);
  const f32 sx = Sx(), sy = Sy();
  const f32 rankX = global ? -0.89f : -0.94f;
  const f32 nameX = global ? -0.4f : -0.56f;
  if (rank == 0)
    DrawText(rankX, y, sx, sy, TextA(kTextNotRanked), kLeft, kTextDepth, 0.25f);
  else
    DrawNumber(rankX, y, sx, sy, rank, kLeft, kTextDepth, 0.25f);
  DrawText(nameX, y, sx, sy, Utf8ToUtf16(name ? name : "").c_str(), kLeft, kTextDepth, 0.61f);
  // An entry with rank 0 has no result on this board: it gets the "not ranked" text and its name,
  // but no head and no figures.
  if (rank == 0) return;
  DrawHeadAt(lb->GetEntryDetail(entry, 0), 0.8f, nameX - 0.06f, y - 0.02f, kTextDepth);
  if (global) {
    DrawNumber(0.7f, y, sx, sy, score, kCentred, kTextDepth, 0.3f);
  } else {
    // On the game-mode boards details 1 and 2 stand under the Wins and Losses headings;
    // FillProfileFromEntry reads the same two as other counts for the global ranking.
    DrawNumber(0.25f, y, sx, sy, lb->GetEntryDetail(entry, 1), kCentred, kTextDepth, 0.2f);
    DrawNumber(0.55f, y, sx, sy, lb->GetEntryDetail(entry, 2), kCentred, kTextDepth, 0.2f);
    DrawNumber(0.9f, y, sx, sy, score, kCentred, kTextDepth, 0.3f);
  }
}

void LeaderboardMenuNode::DrawSignIn() {
  if (SignInMenuPiece* p = g_AssetFactory ? g_AssetFactory->GetSignInMenuPiece() : nullptr) p->Draw(kBarDepth);
  const f32 sx = 1.5f * Sx(), sy = 2.0f * Sy();
  if (!g_ScreenFontMgr) return;
  g_ScreenFontMgr->DrawFontText(0.0f, 0.45f, sx, sy, 0, kWhite, TextA(kTextSignIn1), kCentred, kTextDepth);
  g_ScreenFontMgr->DrawFontText(0.0f, 0.33f, sx, sy, 0, kWhite, TextA(kTextSignIn2), kCentred, kTextDepth);
  g_ScreenFontMgr->DrawFontText(0.0f, 0.09f, sx, sy, 0, kWhite,
                                TextA(m_Selection == 0 ? kTextSignInOption : kTextCancel), kCentred, kTextDepth);
}

void LeaderboardMenuNode::DrawLegend() {
  const bool global = m_Board == 0;
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(global ? 16 : 15, kBarDepth);
  const f32 sx = Sx(), sy = 1.2f * Sy();
  struct Line {
    i32 text;
    f32 x, y;
    u32 keySlot;
    f32 keyX, keyY;
  };
  // The global ranking leaves out the duration line, so the lines below move up one step of 0.275:
  // the profile line from -0.07 to 0.205 and Cancel from -0.345 to -0.07.
  const f32 profileY = global ? 0.205f : -0.07f;
  const Line lines[] = {
      {717, -0.75f, 0.48f, 28, -0.85f, 0.48f},
      {718, -0.75f, 0.205f, 21, -0.85f, 0.205f},
      {13, -0.75f, profileY, 23, -0.85f, profileY},
      {kTextCancel, -0.75f, profileY - 0.275f, 25, -0.85f, profileY - 0.275f},
      {721, 0.21f, 0.46f, 1, 0.07f, 0.52f},
      {719, 0.21f, 0.05f, 15, 0.07f, 0.05f},
      {720, 0.21f, -0.27f, 13, 0.07f, -0.27f},
  };
  for (const Line& l : lines) {
    if (l.text == 718 && global) continue;  // no duration on the global ranking
    DrawText(l.x, l.y, sx, sy, TextA(l.text), kLeft, kBarDepth, 0.7f);
    if (g_KeyboardPrompts) DrawKeyPrompt(0, l.keySlot, l.keyX, l.keyY, kBarDepth, false, nullptr, 1.0f);
  }
  // The line with text 721 has two keys: slot 1 at 0.52 from the table and this one at 0.4, on
  // either side of the text's 0.46.
  if (g_KeyboardPrompts) DrawKeyPrompt(0, 3, 0.07f, 0.4f, kBarDepth, false, nullptr, 1.0f);
}

// Draws one half of the comparison: card 0 on the left is the player, card 1 on the right the
// other. Both halves share the scorecard piece, which is told the card with each call.
void LeaderboardMenuNode::DrawCard(u32 card, const LeaderboardProfile& p) {
  static constexpr f32 kCardX[2] = {-0.99f, 0.32f}, kNameX[2] = {-1.07f, 0.24f}, kRankX[2] = {-0.2f, 1.1f},
                       kValueX[2] = {-0.4f, 0.9f}, kHeadX[2] = {-0.65f, 0.68f};
  const f32 sx = Sx(), sy = Sy();
  if (p.rank == 0) {
    if (m_ScorecardPiece) {
      // The marks and meters are cleared explicitly because StepOther can put a player without
      // scores on a card that has just shown one with them.
      for (u32 i = 0; i < 13; ++i) m_ScorecardPiece->SetMark(card, i, false);
      m_ScorecardPiece->SetLevelMeters(card, 0, 0);
    }
    // The grid's eight columns span 0.7 from the card's left edge, so adding 0.35 centres the text
    // on them.
    DrawText(kCardX[card] + 0.35f, 0.4f, sx, sy, TextA(kTextNoScores), kCentred, kBarDepth, 0.65f);
  } else {
    // The head grid: 8 heads a row; odd steps show five rows shifted up by the step's fraction.
    const u32 t = u32(m_HeadScroll);
    const bool shifted = (t & 1) != 0;
    const f32 fraction = shifted ? m_HeadScroll - f32(t) : 0.0f;
    const u32 rows = shifted ? 5 : 4;
    u32 family = (t / 16) % 5;
    u32 index = ((t / 2) % 8) * 8;
    TradingPostQMPiece* qm = g_AssetFactory ? g_AssetFactory->GetTradingPostQMPiece() : nullptr;
    for (u32 r = 0; r < rows; ++r) {
      for (u32 col = 0; col < 8; ++col) {
        const f32 x = kCardX[card] + 0.1f * f32(col);
        const f32 y = 0.445f + 0.11f * fraction - 0.11f * f32(r);
        // A set bit draws the head itself; a clear one draws the family's empty frame in its
        // place, so the grid keeps its shape.
        if ((p.headMask[family] >> index) & 1) {
          DrawHeadAt(family << 8 | index, 0.9f, x, y, kGridHeadDepth);
        } else if (qm) {
          qm->SetHeadFrameFrame(family);
          Matrix m;
          m.SetScaling(0.5f, 0.5f, 1.0f);
          m.m[3][0] = x;
          m.m[3][1] = y;
          qm->Draw(m, g_ScreenCamera, false, kGridHeadDepth, kWhite, 0, 0);
        }
        // A family has 64 heads. When they run out in the middle of the grid the next family
        // follows, and after the fifth the first again, which lets the scroll pass from one family
        // to the next.
        if (++index == 64) {
          index = 0;
          family = (family + 1) % 5;
        }
      }
    }
    if (m_ScorecardPiece) {
      for (u32 i = 0; i < 13; ++i) m_ScorecardPiece->SetMark(card, i, ((p.indicatorMask >> i) & 1) != 0);
      m_ScorecardPiece->SetLevelMeters(card, p.levelCounts[0] + p.levelCounts[1] + p.levelCounts[2] + p.levelCounts[3],
                                       p.levelsCompleted);
    }
    DrawNumber(kRankX[card], -0.085f, sx, sy, p.rank, kLeft, kBarDepth, 0.21f);
    DrawNumber(kValueX[card], -0.435f, sx, sy, p.count1, kLeft, kBarDepth, 0.3f);
    DrawNumber(kValueX[card], -0.305f, sx, sy, p.score, kLeft, kBarDepth, 0.3f);
  }
  DrawText(kNameX[card], -0.09f, 1.2f * sx, 1.2f * sy, p.name, kLeft, kBarDepth, 0.62f);
  // The player's own head is drawn even without scores, since PrepareProfiles takes it from the
  // saved data; the other card shows one only with a rank.
  if (card == 0 || p.rank != 0) DrawHeadAt(p.head, 1.8f, kHeadX[card], -0.68f, kBarDepth);
}

void LeaderboardMenuNode::DrawProfiles() {
  if (BasePiece* bg = g_AssetFactory ? g_AssetFactory->GetScorecardBGPiece() : nullptr)
    ScorecardPiece::DrawCardBackground(bg);
  if (m_OwnValid) DrawCard(0, m_OwnProfile);
  if (m_OtherValid) DrawCard(1, m_OtherProfile);
  if (m_ScorecardPiece) {
    m_ScorecardPiece->SetNoPlayerFrame(m_OtherValid && m_OtherProfile.rank != 0);
    m_ScorecardPiece->DrawCard();
  }
  if (!m_ButtonsPiece) return;
  const f32 sx = Sx(), sy = Sy();
  // With fewer than two entries there is nobody to compare with or step to, so the plain
  // two-button prompts replace the full bar.
  if (m_EntryCount < 2) {
    m_ButtonsPiece->DrawPrompts(kTextBack, kTextStats, kBarDepth);
    return;
  }
  // More than two entries always leave another player to step to, so the bar, its texts and its
  // keys then include the scrolling hint.
  const bool scroll = m_EntryCount > 2;
  m_ButtonsPiece->DrawBar(scroll ? 31 : 17, kBarDepth);
  DrawText(-0.96f, -0.85f, sx, sy, TextA(kTextBack), kLeft, kBarDepth, 0.3f);
  DrawText(-0.09f, -0.85f, sx, sy, TextA(kTextPlayerProfile), kLeft, kBarDepth, scroll ? 0.38f : 0.75f);
  DrawText(0.8f, -0.85f, sx, sy, TextA(kTextStats), kLeft, kBarDepth, 0.3f);
  if (scroll) DrawText(g_KeyboardPrompts ? -0.1f : -0.05f, -0.62f, sx, sy, TextA(kTextScroll), kLeft, kBarDepth, 0.4f);
  if (g_KeyboardPrompts) {
    DrawKeyPrompt(0, 19, -1.06f, -0.85f, kBarDepth, false, nullptr, 1.0f);
    DrawKeyPrompt(0, 23, -0.19f, -0.85f, kBarDepth, false, nullptr, 1.0f);
    DrawKeyPrompt(0, 17, 0.7f, -0.85f, kBarDepth, false, nullptr, 1.0f);
    if (scroll) {
      DrawKeyPrompt(0, 7, -0.37f, -0.62f, kBarDepth, false, nullptr, 1.0f);
      DrawKeyPrompt(0, 5, -0.2f, -0.62f, kBarDepth, false, nullptr, 1.0f);
    }
  }
}
