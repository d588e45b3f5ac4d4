/*
 * Runs the playlist screen as a state machine that Update advances and Render draws. Listing leads
 * to the list; choosing an entry loads its playlist and then its levels one at a time, after which
 * the open playlist can be switched, started or closed. Failures lead to notices. m_State picks
 * both the input handler and the drawing, and m_Content holds the selection the screens share. The
 * node deletes itself when it hands over to another menu, so no member may be touched after a
 * handler that can do this.
 */
#include "Nodes/MenuNodes/UserLevelsMenuNode.h"

#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/LevelIconPlacement.h"
#include "Nodes/MenuNodes/HostParamsMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/World/DoorPieces.h"

namespace {
constexpr u32 kListUserOnly = 2;
constexpr u32 kViewOpen = 0;
constexpr u32 kViewList = 3;
constexpr u32 kActionPageDown = 58;
constexpr u32 kActionPageUp = 59;
constexpr u32 kActionProfile = 65;
// Counted in updates, not seconds: m_InputDelay drops by one per Update, whatever dt is.
constexpr u32 kSwitchDelay = 30;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr f32 kPieceDepth = -955000.0f;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr i32 kAlignOnColon = 3;
constexpr u32 kHeader = 2;

f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
// Without a string table the result is still a valid pointer, which Render needs when it builds a
// std::u16string from it.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }
void Text(f32 x, f32 y, f32 sx, f32 sy, const char16_t* text, i32 alignment, f32 width) {
  if (g_ScreenFontMgr && text) g_ScreenFontMgr->DrawFontTextFit(x, y, sx, sy, 0, kWhite, text, alignment, kMenuDepth, width);
}
void Key(u32 slot, f32 x, f32 y) {
  if (g_KeyboardPrompts) DrawKeyPrompt(0, slot, x, y, kMenuDepth, false, nullptr, 1.0f);
}
}  // namespace

// The last two values fall by about 0.107 per row, the step Render uses between names, so the
// areas and the text have to be changed together.
const FloatRect UserLevelsMenuNode::kRowAreas[kRows] = {
    {-0.27f, 0.28f, 0.6f, 0.51f},    {-0.27f, 0.28f, 0.49f, 0.4f},    {-0.27f, 0.28f, 0.38f, 0.3f},
    {-0.27f, 0.28f, 0.27f, 0.19f},   {-0.27f, 0.28f, 0.16f, 0.09f},   {-0.27f, 0.28f, 0.06f, -0.02f},
    {-0.27f, 0.28f, -0.05f, -0.13f}, {-0.27f, 0.28f, -0.16f, -0.24f}, {-0.27f, 0.28f, -0.27f, -0.34f},
    {-0.27f, 0.28f, -0.37f, -0.45f},
};
const FloatRect UserLevelsMenuNode::kLegendArea{-0.45f, -0.36f, -0.76f, -0.88f};
const FloatRect UserLevelsMenuNode::kPreviousArea{-0.46f, -0.41f, 0.52f, 0.42f};
const FloatRect UserLevelsMenuNode::kNextArea{0.38f, 0.45f, 0.52f, 0.42f};
const FloatRect UserLevelsMenuNode::kPlaylistArea{-0.39f, 0.37f, 0.53f, -0.39f};

UserLevelsMenuNode::UserLevelsMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) {
    m_PlaylistPiece = g_AssetFactory->GetMenuPlaylistPiece();
    m_UGCPiece = g_AssetFactory->GetMenuUGCPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_LevelIconPiece = g_AssetFactory->CreateDoorPiece();
  }
  if (m_UGCPiece) {
    m_UGCPiece->SetState(1);
    m_UGCPiece->SetLayoutFrame(1);
  }
  m_Selection = 0;
  EnableInput();
  PushMemTag(MemTag::PlatformContent);
  m_Content = new (std::nothrow) PlatformContent(this);
  PopMemTag();
  // Listing needs m_Content, so a failed allocation starts in the damaged notice instead. The list
  // and loading states are reached only with content present and use it without a test.
  if (m_Content) m_Content->StartListing(Owner(), kListUserOnly);
  m_State = m_Content ? kListing : kNoticeDamaged;
  if (m_LevelIconPiece) m_LevelIconPiece->SetMainFrameTo4();
  m_LoadedLevels = 0;
  if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
  if (m_Setup) {
    // A zero id makes StartGame fill in the owner's display name as the author.
    m_Setup->m_PublishedFileId = 0;
    m_Setup->m_AuthorUserId = 0;
  }
}

UserLevelsMenuNode::~UserLevelsMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // This piece came from a Create call and belongs to the node; the four pieces fetched with Get
  // calls are not deleted here.
  delete m_LevelIconPiece;
  if (m_Content) m_Content->FreeLists();
  delete m_Content;
  // Null once another menu has taken the record over; otherwise it is freed here.
  delete m_Setup;
}

// Falls back to player 0 without a set-up record. DisableInput therefore has to run before m_Setup
// is handed over and cleared, or it would unbind player 0 instead of the owner.
i32 UserLevelsMenuNode::Owner() const { return m_Setup ? m_Setup->m_OwnerPlayer : 0; }

// A trigger or Y binding that cannot be added is only logged, and the menu goes on without it. The
// delay is restarted as well, which holds back input just after the menu opens.
void UserLevelsMenuNode::EnableInput() {
  const i32 owner = Owner();
  BindButtons(owner);
  BindDirections(owner);
  m_InputDelay = kMenuInputDelay;
  if (g_InputMgr) {
    if (g_InputMgr->AddManipulator(owner, kRawLeftTrigger, kActionPageUp, 1.0f) != 0) LogError("No memory to bind a menu input\n");
    if (g_InputMgr->AddManipulator(owner, kRawRightTrigger, kActionPageDown, 1.0f) != 0) LogError("No memory to bind a menu input\n");
    if (g_InputMgr->AddManipulator(owner, kRawY, kActionProfile, 1.0f) != 0) LogError("No memory to bind a menu input\n");
  }
}

// Repeats the arguments of EnableInput, so a change to one needs the same change in the other. The
// destructor does not call this; the paths that leave the menu do.
void UserLevelsMenuNode::DisableInput() {
  const i32 owner = Owner();
  UnbindButtons(owner);
  UnbindDirections(owner);
  if (g_InputMgr) {
    g_InputMgr->ClearManipulator(owner, kRawLeftTrigger, kActionPageUp, 1.0f);
    g_InputMgr->ClearManipulator(owner, kRawRightTrigger, kActionPageDown, 1.0f);
    g_InputMgr->ClearManipulator(owner, kRawY, kActionProfile, 1.0f);
  }
}

bool UserLevelsMenuNode::IsPressed(u32 action) const { return WasPressed(action, Owner()); }
bool UserLevelsMenuNode::IsHeld(u32 action) const {
  bool held = false;
  // A query that was not answered counts as not held.
  return g_InputMgr && g_InputMgr->IsActionDown(action, Owner(), &held) == kQueryAnswered && held;
}

int UserLevelsMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_PlaylistPiece) m_PlaylistPiece->Update(dt);
  if (m_UGCPiece) m_UGCPiece->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;
  // The states in this switch return before the lobby, overlay and delay checks below. An
  // invitation therefore waits until loading has ended, while m_InputDelay keeps running down.
  switch (m_State) {
    case kListing:
      switch (m_Content->UpdateListing()) {
        case PlatformContent::kListDone:
          m_State = kList;
          if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
          m_TopRow = 0;
          m_Content->SetSelection(0);
          UpdateListWindow();
          break;
        case PlatformContent::kListBadState: m_State = kNoticeDamaged; break;
        case PlatformContent::kListNoUserFile: m_State = kNoticeNoPlaylists; break;
        default: break;
      }
      return 0;
    case kLoading:
      switch (m_Content->UpdateLoad()) {
        case PlatformContent::kLoadWithLevels:
          m_LoadedLevels = 0;
          // Only level 0 is requested here; kSteppingLevels requests each later one after the
          // level before it has succeeded.
          m_Content->StartLoad(Owner(), 0);
          m_State = kSteppingLevels;
          break;
        case PlatformContent::kLoadNoLevels: m_State = kNoticeNoLevels; break;
        default: m_State = kNoticeDamaged; break;
      }
      return 0;
    case kSteppingLevels:
      if (m_Content->GetLoadStatus() != 1) {
        m_State = kNoticeLevelDamaged;
        return 0;
      }
      // Counts the level just finished, which is also the index of the next. With 3 levels, the
      // count goes to 1 and level 1 is requested, then to 2 and level 2 is requested, then to 3
      // and the playlist opens. One failed level ends the whole load with a notice.
      ++m_LoadedLevels;
      if (m_LoadedLevels < m_Content->GetLevelCount()) {
        m_Content->StartLoad(Owner(), m_LoadedLevels);
      } else {
        m_State = kOpenPlaylist;
        if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewOpen);
      }
      return 0;
    case kStarting:
      // Both the closed curtain and the last asset record are awaited; without an asset factory
      // the curtain alone decides. If the new menu cannot be allocated, the state stays kStarting
      // and the next update tries again.
      if (CurtainMgrNode::IsClosed() && (!g_AssetFactory || g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord))) {
        PushMemTag(MemTag::PlayerMenuNode);
        BaseMenuNode* next = new PlayerMenuNode(m_RenderContext, m_Setup, nullptr, nullptr, 1, 0, u32(Owner()), 0);
        PopMemTag();
        if (next) {
          // The new menu has the record now; clearing the pointer keeps the destructor from
          // deleting it.
          m_Setup = nullptr;
          delete this;
        }
      }
      return 0;
    default: break;
  }

  u32 invited = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&invited)) {
    u8 flags[4];
    // Flags the players already present plus the invited one: with players 0 and 2 present and 1
    // invited, the flags are 1, 1, 1, 0. m_Setup is not handed over on this path, so the
    // destructor frees it.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == invited) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  // Outside the main story the owner's slot must stay valid, or the menu closes. A missing
  // dashboard counts as an invalid slot.
  if (m_Setup && m_Setup->m_GameType != kGameTypeMainStory &&
      !(g_PlatformDashboard && Owner() >= 0 && g_PlatformDashboard->IsValidPlayerSlot(u32(Owner())))) {
    DisableInput();
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return 0;
  }
  if (IsMessageOverlayActive()) {
    // Refilled on each update while the overlay shows, so the countdown starts only after it has
    // closed and a press that closed it does not act here at once.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  if (IsPlatformOverlayActive() || m_InputDelay > 0) return 0;

  switch (m_State) {
    case kList: UpdateListScreen(); break;
    case kOpenPlaylist: UpdateOpenPlaylist(); break;
    case kNoticeDamaged:
    case kNoticeNoPlaylists:
    case kNoticeNoLevels:
    case kNoticeLevelDamaged: UpdateNotice(); break;
    case kLeaving:
      // Waits for the drop that BackToBrowser started, which the piece's Update call above moves
      // on. Without the piece the browser is made at once.
      if (!m_UGCPiece || m_UGCPiece->IsMenuDropDone()) {
        DisableInput();
        PushMemTag(MemTag::UGCMenuNode);
        BaseMenuNode* next = new UGCMenuNode(m_RenderContext, m_Setup);
        PopMemTag();
        if (next) {
          m_Setup = nullptr;
          delete this;
        }
      }
      break;
    case kLegendList:
    case kLegendPlaylist:
      // There are two legend states so that closing the legend can return to the screen it was
      // opened from.
      if (IsPressed(kMenuAccept) || IsPressed(kMenuBack) || IsPressed(kMenuExtra) || WasRightClicked())
        m_State = m_State == kLegendList ? kList : kOpenPlaylist;
      break;
    default: break;
  }
  return 0;
}

// Keeps the selection at the sixth visible row, except near the ends of the list. With 25
// playlists, selection 3 gives top row 0, selection 12 gives 7, and selection 21 gives 15, so the
// last window shows 15 to 24 with no blank rows. The piece is given the row inside the window, for
// selection 21 that is 6.
void UserLevelsMenuNode::UpdateListWindow() {
  const i32 count = i32(m_Content->GetPlaylistCount()), s = m_Content->GetSelection();
  if (count <= i32(kRows)) m_TopRow = 0;
  else if (s - 5 <= 0) m_TopRow = 0;
  else if (count - s < 5) m_TopRow = count - i32(kRows);
  else m_TopRow = s - 5;
  if (m_PlaylistPiece) m_PlaylistPiece->SetShortList(u32(s - m_TopRow));
}

// Only prepares the load; the next Update calls UpdateLoad and chooses the following state from
// its result.
void UserLevelsMenuNode::LoadSelected() {
  m_Content->ResetPlaylist(Owner());
  m_State = kLoading;
}

void UserLevelsMenuNode::BackToBrowser() {
  PlayUiSound(kUiSoundBack);
  if (m_UGCPiece) m_UGCPiece->SetState(2);
  m_State = kLeaving;
}

void UserLevelsMenuNode::UpdateListScreen() {
  const i32 count = i32(m_Content->GetPlaylistCount());
  const i32 before = m_Content->GetSelection();
  bool accept = false, back = false, legend = false;
  // One chain, so a single key action counts per update, and accept wins over back and movement.
  if (IsPressed(kMenuAccept)) accept = true;
  else if (IsPressed(kMenuBack) || WasRightClicked()) back = true;
  else if (IsHeld(kMenuDown)) m_Content->SelectNext(true);
  else if (IsHeld(kMenuUp)) m_Content->SelectPrevious(true);
  else if (IsHeld(kActionPageDown)) m_Content->SelectForward(10);
  else if (IsHeld(kActionPageUp)) m_Content->SelectBack(10);
  else if (IsPressed(kMenuExtra)) legend = true;
  // Hovering is applied after the keys, so a pointer resting on a row overrides a key movement.
  // The window is moved only after both loops, which keeps m_TopRow fixed while rows are matched.
  for (u32 r = 0; r < kRows; ++r)
    if (m_TopRow + i32(r) < count && IsMouseOver(kRowAreas[r])) m_Content->SetSelection(m_TopRow + i32(r));
  if (WasLeftClicked()) {
    for (u32 r = 0; r < kRows; ++r)
      if (m_TopRow + i32(r) < count && WasClickedIn(kRowAreas[r])) m_Content->SetSelection(m_TopRow + i32(r)), accept = true;
    if (WasClickedIn(kLegendArea)) legend = true;
  }
  // Comparing with the starting selection gives one sound and one delay however the change came
  // about. The delay also sets the pace at which a held key, or a pointer resting on a lower row,
  // scrolls the list.
  if (m_Content->GetSelection() != before) {
    PlayUiSound(kUiSoundMove);
    UpdateListWindow();
    m_InputDelay = kMenuInputDelay;
  }
  // With an empty list there is nothing to load, so accept does nothing.
  if (accept && count > 0) {
    PlayUiSound(kUiSoundSelect);
    LoadSelected();
  } else if (back) {
    BackToBrowser();
  } else if (legend) {
    m_State = kLegendList;
  }
}

void UserLevelsMenuNode::UpdateOpenPlaylist() {
  const bool click = WasLeftClicked();
  // Switching loads the neighbouring playlist directly, without passing through the list. The
  // delay of 30 also runs down during loading, so a held direction switches at most once in 30
  // updates.
  if (IsHeld(kMenuRight) || (click && WasClickedIn(kNextArea))) {
    m_Content->SelectNext(true);
    m_Content->ResetPlaylist(Owner());
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kSwitchDelay;
    m_State = kLoading;
  } else if (IsHeld(kMenuLeft) || (click && WasClickedIn(kPreviousArea))) {
    m_Content->SelectPrevious(true);
    m_Content->ResetPlaylist(Owner());
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kSwitchDelay;
    m_State = kLoading;
  } else if (IsPressed(kMenuAccept) || (click && WasClickedIn(kPlaylistArea))) {
    // May delete this node when hosting, so nothing that uses a member may follow it in this
    // function.
    StartGame();
  } else if (IsPressed(kMenuBack) || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    m_State = kList;
    if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
    // The selection may have moved while playlists were switched here, so the window is placed
    // again.
    UpdateListWindow();
    m_InputDelay = kMenuInputDelay;
  } else if (IsPressed(kMenuExtra) || (click && WasClickedIn(kLegendArea))) {
    m_State = kLegendPlaylist;
  }
}

void UserLevelsMenuNode::StartGame() {
  PlayUiSound(kUiSoundSelect);
  const char16_t* name = m_Content->GetSelectedPlaylistName();
  u32 i = 0;
  // Copies at most kPlaylistNameLength - 1 units and zeroes the rest, so the name is always
  // terminated and nothing of an earlier, longer name remains. A null name gives an all-zero
  // field.
  for (; name && i + 1 < GameSetup::kPlaylistNameLength && name[i]; ++i) m_Setup->m_PlaylistName[i] = name[i];
  for (; i < GameSetup::kPlaylistNameLength; ++i) m_Setup->m_PlaylistName[i] = 0;
  if (m_Setup->m_PublishedFileId == 0) {
    const std::u16string author = SlotDisplayName(u32(Owner()));
    u32 k = 0;
    for (; k + 1 < GameSetup::kAuthorNameLength && k < author.size(); ++k) m_Setup->m_PlaylistAuthor[k] = author[k];
    for (; k < GameSetup::kAuthorNameLength; ++k) m_Setup->m_PlaylistAuthor[k] = 0;
  }
  DisableInput();
  if (m_Setup->m_OnlineMode == kOnlineModeHost) {
    // A host chooses the lobby type at once; the playlist is loaded by its name once the players
    // are set up.
    PushMemTag(MemTag::HostParamsMenuNode);
    BaseMenuNode* next = new HostParamsMenuNode(m_RenderContext, m_Setup);
    PopMemTag();
    if (!next) {
      // The state is still kOpenPlaylist, so with its input bound again the player can retry.
      EnableInput();
      return;
    }
    m_Setup = nullptr;
    delete this;
    return;
  }
  // Input is already unbound; kStarting makes the player menu once the curtain has closed.
  CurtainMgrNode::FadeToBlack();
  m_State = kStarting;
}

void UserLevelsMenuNode::UpdateNotice() {
  const bool click = WasLeftClicked();
  const bool accept = IsPressed(kMenuAccept) || (click && WasClickedIn(kAcceptPromptArea));
  // Accept is ruled out first, so a press of both counts as accept.
  const bool back = !accept && (IsPressed(kMenuBack) || (click && WasClickedIn(kBackPromptArea)) || WasRightClicked());
  if (m_State == kNoticeNoPlaylists) {
    if (accept || back) BackToBrowser();
    return;
  }
  // Accept skips to another playlist only when there is more than one; with a single one it leaves
  // like back. The m_Content test matters because the damaged notice also appears when its
  // allocation failed.
  if (accept && m_Content && m_Content->GetPlaylistCount() > 1) {
    m_Content->SelectNext(true);
    m_Content->ResetPlaylist(Owner());
    PlayUiSound(kUiSoundBack);
    m_State = kLoading;
  } else if (accept || back) {
    BackToBrowser();
  }
}

int UserLevelsMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_UGCPiece) m_UGCPiece->Draw();
  const f32 sx = Sx(), sy = Sy();
  auto header = [] { DrawFlashTextFitted(kHeader, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth); };
  switch (m_State) {
    case kListing:
    case kLoading:
    case kSteppingLevels:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextSelect, kMenuDepth);
      header();
      Text(0.0f, 0.1f, 1.2f * sx, 1.5f * sy, TextA(111), kAlignCentre, 4.0f);
      break;
    case kList:
      header();
      if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
      for (u32 r = 0; r < kRows && g_ScreenFontMgr; ++r) {
        // Rows are filled from m_TopRow on, and the first null name ends the list.
        const char16_t* name = m_Content->GetPlaylistName(m_TopRow + i32(r));
        if (!name) break;
        Text(0.0f, 0.5f - 0.107f * f32(r), 1.4f * sx, 1.4f * sy, name, kAlignCentre, 0.85f);
      }
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
      break;
    case kOpenPlaylist: {
      header();
      if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
      const char16_t* name = m_Content->GetSelectedPlaylistName();
      if (name && name[0]) Text(0.0f, 0.375f, 2.0f * sx, 2.0f * sy, name, kAlignCentre, 1.2f);
      for (u32 i = 0; i < m_LoadedLevels && i < 15; ++i) {
        const char16_t* level = m_Content->GetLevelName(i);
        if (!level) continue;
        const f32 y = 0.265f - 0.107f * f32(i / 2);
        const bool last = i == 14, left = (i % 2) == 0;
        const f32 iconX = last ? -0.41f : (left ? -0.92f : 0.11f);
        const f32 nameX = last ? -0.36f : (left ? -0.87f : 0.16f);
        if (m_LevelIconPiece) {
          const int mode = MapNode::GetMapDataGameMode(m_Content->GetLevelData(i), m_Content->GetLevelDataSize(i));
          // A mode outside 0 to 8, such as a negative result, is shown with icon 0.
          m_LevelIconPiece->ShowGemStrawberry(u32(mode >= 0 && mode <= 8 ? mode : 0), 1);
          m_LevelIconPiece->Draw(LevelIconPlacement(iconX, y), g_ScreenCamera, false, kMenuDepth, kWhite, 0, 0);
        }
        Text(nameX, y, 1.3f * sx, 1.3f * sy, level, kAlignLeft, 0.8f);
      }
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
      break;
    }
    case kNoticeDamaged:
    case kNoticeNoPlaylists:
    case kNoticeNoLevels:
    case kNoticeLevelDamaged: {
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextContinue, kMenuPopupDepth);
      if (!m_ErrorPiece) break;
      if (m_State == kNoticeNoPlaylists) m_ErrorPiece->DrawMessage(0, 158, 0.0f);
      else if (m_State == kNoticeDamaged) m_ErrorPiece->DrawMessage2(0, 114, 115, 0.0f);
      else if (m_State == kNoticeNoLevels) m_ErrorPiece->DrawMessage2(0, 159, 160, 0.0f);
      else m_ErrorPiece->DrawMessage2(0, 161, 162, 0.0f);
      if (m_State == kNoticeNoLevels && g_ScreenFontMgr) {
        const char16_t* name = m_Content ? m_Content->GetSelectedPlaylistName() : nullptr;
        std::u16string line = std::u16string(TextA(217)) + u":  " + (name ? name : u"");
        // Caps the joined label and name at 127 units, cutting the end of a long name.
        if (line.size() > 127) line.resize(127);
        g_ScreenFontMgr->DrawFontText(0.0f, 0.6f, 1.5f * sx, 2.0f * sy, 0, kWhite, line.c_str(), kAlignOnColon,
                                      kMenuDepth);
      }
      break;
    }
    case kLegendList:
      Text(-0.75f, 0.21f, sx, 1.2f * sy, TextA(kTextCancel), kAlignLeft, 0.7f);
      Text(0.25f, 0.45f, sx, 1.2f * sy, TextA(708), kAlignLeft, 0.7f);
      Text(-0.75f, 0.51f, sx, 1.2f * sy, TextA(210), kAlignLeft, 0.7f);
      Key(25, -0.85f, 0.21f);
      Key(1, 0.07f, 0.53f);
      Key(3, 0.07f, 0.4f);
      Key(28, -0.85f, 0.51f);
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(9, kMenuDepth);
      break;
    case kLegendPlaylist:
      Text(-0.75f, 0.2f, sx, 1.2f * sy, TextA(kTextCancel), kAlignLeft, 4.0f);
      Text(0.25f, 0.46f, sx, 1.2f * sy, TextA(708), kAlignLeft, 4.0f);
      Text(-0.75f, 0.51f, sx, 1.2f * sy, TextA(839), kAlignLeft, 4.0f);
      Key(25, -0.85f, 0.2f);
      // Placed relative to the text at x = 0.25, which puts the two keys at -0.09 and 0.085.
      Key(7, 0.25f - 0.34f, 0.46f);
      Key(5, 0.25f - 0.165f, 0.46f);
      Key(28, -0.85f, 0.51f);
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(8, kMenuDepth);
      break;
    // kStarting and kLeaving end here, leaving just the piece drawn before the switch on screen.
    default: break;
  }
  return 0;
}
