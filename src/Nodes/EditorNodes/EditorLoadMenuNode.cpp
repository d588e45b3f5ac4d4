/*
 * Lets the player choose a playlist and then one of its levels, and starts an editor game on it.
 * Update is a state machine: the listing and loading states poll the store and return before any
 * input is read. After them come lobby joins, a lost owner and the way out, and only with no
 * overlay and m_InputDelay at 0 does the current screen's handler run. The store keeps the chosen
 * playlist, while m_Selection keeps the focus among the levels. The node owns the record and the
 * store until a successor takes them, and it deletes itself, so callers must return at once after
 * such a step.
 */
#include "Nodes/EditorNodes/EditorLoadMenuNode.h"

#include <algorithm>
#include <string>

#include "Core/FlashFontMgr.h"
#include "Core/InputMgr.h"
#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringIds.h"
#include "Core/StringTable.h"
#include "Nodes/CameraNode.h"
#include "Nodes/EditorNodes/EditorEntryMenus.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/KeyPrompts.h"
#include "Nodes/MenuNodes/EditorMenuEntry.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Nodes/MenuNodes/LevelIconPlacement.h"
#include "Pieces/World/DoorPieces.h"

namespace {
constexpr u32 kListUserOnly = 2;
constexpr u32 kViewLevels = 1;
constexpr u32 kViewList = 3;
constexpr u32 kPanelDrop = 5;
// The delays count Update calls. They also run down while a playlist loads, since m_InputDelay is
// lowered before the loading states return.
constexpr u32 kSwitchDelay = 30;
constexpr u32 kLevelMoveDelay = 6;
constexpr u32 kPageSteps = 10;
constexpr u32 kHeaderPlaylists = 62;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr f32 kPieceDepth = -950000.0f;
constexpr i32 kAlignLeft = 1;
constexpr i32 kAlignCentre = 2;
constexpr i32 kAlignOnColon = 3;
constexpr u32 kLookError = 0;
// The last asset record; UpdateLevels starts no editor game before it is loaded.
constexpr u32 kLastAssetRecord = AssetFactory::kRecordCount - 1;

// Top and bottom of the seven rows of level slots, two slots to a row. The fifteenth slot has its
// own area in SlotArea.
constexpr f32 kSlotRows[7][2] = {{0.35f, 0.28f},  {0.25f, 0.17f},  {0.14f, 0.07f},  {0.04f, -0.04f},
                                 {-0.07f, -0.13f}, {-0.17f, -0.25f}, {-0.28f, -0.35f}};

f32 Sx() { return LanguageWidthScale[LanguageIndex]; }
f32 Sy() { return LanguageHeightScale[LanguageIndex]; }
// Without a string table the result is an empty text and not null, because the empty-playlist
// notice builds a std::u16string from it.
const char16_t* TextA(i32 id) { return g_StringTableA ? g_StringTableA->GetString(u32(id)) : u""; }
void Text(f32 x, f32 y, f32 sx, f32 sy, const char16_t* text, i32 alignment, f32 width) {
  if (g_ScreenFontMgr && text)
    g_ScreenFontMgr->DrawFontTextFit(x, y, sx * Sx(), sy * Sy(), 0, kWhite, text, alignment, kMenuDepth, width);
}
void Key(u32 slot, f32 x, f32 y) {
  if (g_KeyboardPrompts) DrawKeyPrompt(0, slot, x, y, kMenuDepth, false, nullptr, 1.0f);
}
}  // namespace

// Each area reads left, right, top, bottom with y growing upwards, so the top is the larger
// number. The rows are about 0.107 apart, the step at which Render draws the names, and the two
// must change together.
const FloatRect EditorLoadMenuNode::kListRowAreas[kListRows] = {
    {-0.27f, 0.28f, 0.6f, 0.51f},    {-0.27f, 0.28f, 0.49f, 0.4f},    {-0.27f, 0.28f, 0.38f, 0.3f},
    {-0.27f, 0.28f, 0.27f, 0.19f},   {-0.27f, 0.28f, 0.16f, 0.09f},   {-0.27f, 0.28f, 0.06f, -0.02f},
    {-0.27f, 0.28f, -0.05f, -0.13f}, {-0.27f, 0.28f, -0.16f, -0.24f}, {-0.27f, 0.28f, -0.27f, -0.34f},
    {-0.27f, 0.28f, -0.37f, -0.45f},
};
const FloatRect EditorLoadMenuNode::kHelpButtonArea{-0.45f, -0.36f, -0.76f, -0.88f};
const FloatRect EditorLoadMenuNode::kPreviousArrowArea{-0.46f, -0.41f, 0.52f, 0.42f};
const FloatRect EditorLoadMenuNode::kNextArrowArea{0.38f, 0.45f, 0.52f, 0.42f};
// This area also covers both arrows, so a click on an arrow counts as one on the bar too.
// UpdateLevels therefore tests the arrows after it has settled the focus.
const FloatRect EditorLoadMenuNode::kPlaylistBarArea{-0.46f, 0.45f, 0.52f, 0.44f};

// Even slots lie in the left column and odd ones in the right, with slot / 2 as the row. Slot 5 is
// odd and in row 2, so it spans x 0.02 to 0.56 and y 0.14 to 0.07. Slot 14 sits alone in the
// middle below them.
FloatRect EditorLoadMenuNode::SlotArea(u32 slot) {
  if (slot == 14) return FloatRect(-0.27f, 0.28f, -0.39f, -0.46f);
  if (slot > 14) return FloatRect();
  const bool left = slot % 2 == 0;
  return FloatRect(left ? -0.55f : 0.02f, left ? -0.01f : 0.56f, kSlotRows[slot / 2][0], kSlotRows[slot / 2][1]);
}

EditorLoadMenuNode::EditorLoadMenuNode(PlatformRenderer* renderContext, GameSetup* setup)
    : BaseMenuNode(renderContext), m_Setup(setup) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  // The pieces from the Get calls belong to the factory and are only used here; the door piece is
  // made for this menu and deleted with it.
  if (const AssetFactory* f = g_AssetFactory) {
    m_PlaylistPiece = f->GetMenuPlaylistPiece();
    m_ButtonsPiece = f->GetMenuButtonsPiece();
    m_ErrorPiece = f->GetMenuErrorPiece();
    m_PanelPiece = f->GetMenuUGCPiece();
    m_DoorPiece = f->CreateDoorPiece();
  }
  m_Selection = 1;
  EnableInput();
  PushMemTag(MemTag::PlatformContent);
  m_Store = new (std::nothrow) PlatformContent(this);
  PopMemTag();
  if (m_DoorPiece) m_DoorPiece->SetMainFrameTo4();
  m_State = kListing;
  if (m_Store) {
    // This only starts the listing; the kListing state polls for its end on each Update.
    m_Store->StartListing(Owner(), kListUserOnly);
  } else {
    LogError("EditorLoadMenuNode: no playlist store\n");
    m_State = kDamaged;
  }
  if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
}

EditorLoadMenuNode::~EditorLoadMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // DisableInput finds the controller through m_Setup, so it must run before the record is deleted
  // or handed on. The paths that hand the record on have already called it, and the flag then
  // keeps this from running twice.
  if (m_InputBound) DisableInput();
  delete m_DoorPiece;
  // Both the store and the record are null here once an editor game has taken them.
  if (m_Store) m_Store->FreeLists();
  delete m_Store;
  delete m_Setup;
}

// Without a record the menu listens to controller 0.
i32 EditorLoadMenuNode::Owner() const { return m_Setup ? m_Setup->m_OwnerPlayer : 0; }

// The bindings are made once, but the input delay restarts on every call, so a press still held
// from the screen before is not taken at once.
void EditorLoadMenuNode::EnableInput() {
  if (!m_InputBound) {
    const i32 c = Owner();
    BindButtons(c);
    BindDirections(c);
    if (g_InputMgr) {
      if (g_InputMgr->AddManipulator(c, kRawLeftTrigger, kActionPageBack, 1.0f) != 0 ||
          g_InputMgr->AddManipulator(c, kRawRightTrigger, kActionPageForward, 1.0f) != 0)
        LogError("No memory to bind the load menu's page keys\n");
    }
    m_InputBound = 1;
  }
  m_InputDelay = kMenuInputDelay;
}

void EditorLoadMenuNode::DisableInput() {
  if (!m_InputBound) return;
  const i32 c = Owner();
  UnbindButtons(c);
  UnbindDirections(c);
  if (g_InputMgr) {
    g_InputMgr->ClearManipulator(c, kRawLeftTrigger, kActionPageBack, 1.0f);
    g_InputMgr->ClearManipulator(c, kRawRightTrigger, kActionPageForward, 1.0f);
  }
  m_InputBound = 0;
}

bool EditorLoadMenuNode::Pressed(u32 action) const { return WasPressed(action, Owner()); }

// True for as long as the button is down, where Pressed is used for single presses. Callers set
// m_InputDelay after acting on it, and that sets the pace of the repeats.
bool EditorLoadMenuNode::Held(u32 action) const {
  bool held = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, Owner(), &held) == kQueryAnswered && held;
}

// Deletes this node, so the caller must return without touching a member. The keys are released
// before the primary menu opens and binds its own.
void EditorLoadMenuNode::BackToPrimaryMenu() {
  DisableInput();
  OpenPrimaryMenu(m_RenderContext);
  delete this;
}

// Keeps the selection near the middle of the visible rows. With ten rows and 25 playlists,
// selection 3 gives -2 and so top 0, selection 12 gives top 7 and highlighted row 5, and selection
// 22 is less than 5 from the end, so the top stops at 15 and row 7 is highlighted.
void EditorLoadMenuNode::UpdateListWindow() {
  const u32 count = m_Store->GetPlaylistCount();
  const i32 selection = m_Store->GetSelection();
  m_ListTop = 0;
  if (count > kListRows) {
    const i32 top = selection - 5;
    m_ListTop = top < 1 ? 0u : u32(top);
    if (i32(count) - selection < 5) m_ListTop = count - kListRows;
  }
  if (m_PlaylistPiece) m_PlaylistPiece->SetShortList(u32(selection) - m_ListTop);
}

// Loads the neighbouring playlist without going back to the list. The direction is remembered, so
// that accepting the damaged notice skips on the same way.
void EditorLoadMenuNode::StepPlaylist(bool forward, u32 delay) {
  PlayUiSound(kUiSoundMove);
  if (forward) m_Store->SelectNext(true);
  else m_Store->SelectPrevious(true);
  m_Store->ResetPlaylist(Owner());
  m_State = kLoading;
  m_SwitchForward = forward ? 1 : 0;
  m_InputDelay = delay;
}

// The store still has the list, so nothing is loaded again. The window is worked out anew because
// StepPlaylist may have moved the selection meanwhile.
void EditorLoadMenuNode::BackToList() {
  m_State = kList;
  if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
  UpdateListWindow();
  m_InputDelay = kMenuInputDelay;
}

// Only starts the way out; Update changes menus once the panel has dropped.
void EditorLoadMenuNode::Leave() {
  PlayUiSound(kUiSoundBack);
  if (m_PanelPiece) m_PanelPiece->SetState(kPanelDrop);
  m_State = kLeaving;
}

// Item 1 is the playlist bar and items from 2 on are levels, so level 0 is item 2. The state is
// set together with the item, which keeps the two in agreement.
void EditorLoadMenuNode::SelectLevelItem(i32 item) {
  m_Selection = item;
  m_State = item == 1 ? kLevelsBar : kLevelsLevel;
  if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(u32(item));
  PlayUiSound(kUiSoundMove);
  m_InputDelay = kLevelMoveDelay;
}

int EditorLoadMenuNode::Update(f32 dt) {
  NoOpUpdate();
  // The pieces are updated before any early return, so their animations run on in the loading
  // states and under overlays.
  if (m_PlaylistPiece) m_PlaylistPiece->Update(dt);
  if (m_PanelPiece) m_PanelPiece->Update(dt);
  if (m_InputDelay > 0) --m_InputDelay;

  switch (m_State) {
    case kListing:
      switch (m_Store->UpdateListing()) {
        case PlatformContent::kListDone:
          m_State = kList;
          if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
          m_ListTop = 0;
          m_Store->SetSelection(0);
          UpdateListWindow();
          break;
        case PlatformContent::kListBadState:
          m_Store->SetSelection(0);
          m_State = kDamaged;
          break;
        case PlatformContent::kListNoUserFile:
          m_Store->SetSelection(0);
          m_State = kNoPlaylists;
          break;
        default: break;
      }
      return 0;
    case kLoading:
      switch (m_Store->UpdateLoad()) {
        case PlatformContent::kLoadWithLevels:
          // During the walk m_LevelCount is the index of the level being fetched, and at its end
          // the number of levels. With three levels it goes 0, 1, 2, and at 3 the level screen
          // opens.
          m_LevelCount = 0;
          m_Store->StartLoad(Owner(), 0);
          m_State = kWalkingLevels;
          break;
        case PlatformContent::kLoadNoLevels:
          m_Selection = 0;
          m_State = kEmpty;
          break;
        default:
          // A failed load, and the store finding no playlist of the player's to load, are both the
          // damaged notice, from which the player may skip or leave.
          m_Selection = 0;
          m_State = kDamaged;
          break;
      }
      return 0;
    case kWalkingLevels:
      // There is no waiting here: any status but 1 counts as a damaged level.
      if (m_Store->GetLoadStatus() != 1) {
        m_State = kLevelDamaged;
        return 0;
      }
      if (++m_LevelCount < m_Store->GetLevelCount()) {
        m_Store->StartLoad(Owner(), m_LevelCount);
        return 0;
      }
      m_Selection = 0;
      m_State = kLevelsBar;
      if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewLevels);
      return 0;
    default: break;
  }

  u32 joinController = 0;
  if (g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&joinController)) {
    u8 flags[4] = {};
    // Marks the players already in the record and the controller that asks to join. It has to be
    // done before BackToPrimaryMenu, which deletes the record along with this node.
    for (u32 i = 0; i < 4; ++i) flags[i] = ((m_Setup && m_Setup->m_Players[i].m_Present) || i == joinController) ? 1 : 0;
    g_PlatformDashboard->SetJoinPlayerFlags(flags);
    BackToPrimaryMenu();
    return 0;
  }
  // Without a dashboard only the range 0 to 3 can be checked.
  if (!(g_PlatformDashboard ? g_PlatformDashboard->IsValidPlayerSlot(u32(Owner())) : (Owner() >= 0 && Owner() < 4))) {
    BackToPrimaryMenu();
    return 0;
  }

  // Handled before the overlays and the delay, so neither holds up the way out. Without a panel
  // there is nothing to wait for.
  if (m_State == kLeaving) {
    if (m_PanelPiece && !m_PanelPiece->IsEditorDropDone()) return 0;
    DisableInput();
    // On failure the record is still this menu's and the state stays kLeaving, so the next Update
    // tries again.
    if (!OpenEditorModeMenu(m_RenderContext, m_Setup)) {
      EnableInput();
      return 0;
    }
    // The entry menu owns the record now; clearing the pointer keeps the destructor from deleting
    // it.
    m_Setup = nullptr;
    delete this;
    return 0;
  }
  if (IsPlatformOverlayActive()) return 0;
  if (IsMessageOverlayActive()) {
    // The delay restarts for as long as a message is up, so the press that closes it does not also
    // act on this menu.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  if (m_InputDelay > 0) return 0;

  switch (m_State) {
    case kList: UpdateListScreen(); break;
    case kLevelsBar:
    case kLevelsLevel: UpdateLevels(); break;
    case kDamaged:
    case kNoPlaylists:
    case kEmpty:
    case kLevelDamaged: UpdateNotice(); break;
    case kHelpList:
    case kHelpBar:
    case kHelpLevel:
      if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
      // Any of these inputs closes the help, and each help state leads back to the one screen it
      // is opened from.
      if (Pressed(kMenuBack) || Pressed(kMenuAccept) || Pressed(kMenuExtra) || WasRightClicked())
        m_State = m_State == kHelpList ? kList : m_State == kHelpBar ? kLevelsBar : kLevelsLevel;
      break;
    default: break;
  }
  return 0;
}

void EditorLoadMenuNode::UpdateListScreen() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  const u32 count = m_Store->GetPlaylistCount();
  if (WasMouseMoved()) {
    // Hovering selects silently.
    for (u32 r = 0; r < kListRows; ++r) {
      if (!IsMouseOver(kListRowAreas[r]) || m_ListTop + r >= count) continue;
      if (i32(m_ListTop + r) != m_Store->GetSelection()) {
        m_Store->SetSelection(i32(m_ListTop + r));
        // The row is set directly and the window stays where it is. UpdateListWindow would centre
        // the selection and scroll the list away under the pointer.
        if (m_PlaylistPiece) m_PlaylistPiece->SetShortList(r);
      }
    }
  }
  bool accept = false, help = false;
  if (WasLeftClicked()) {
    // Only whether a row was hit counts here; the playlist that loads is the store's selection,
    // which hovering has set above.
    for (u32 r = 0; r < kListRows; ++r)
      if (WasClickedIn(kListRowAreas[r])) accept = true;
    if (WasClickedIn(kHelpButtonArea)) help = true;
  }
  if (!accept && Pressed(kMenuAccept)) accept = true;
  if (accept && count > 0) {
    PlayUiSound(kUiSoundSelect);
    m_Store->ResetPlaylist(Owner());
    m_State = kLoading;
    return;
  }
  // The store decides how far a step can go, so the old selection is kept and compared: an
  // unchanged one gets the refusal sound and no new window.
  const i32 before = m_Store->GetSelection();
  bool moved = true;
  if (Held(kMenuDown)) m_Store->SelectNext(true);
  else if (Held(kMenuUp)) m_Store->SelectPrevious(true);
  else if (Held(kActionPageForward)) m_Store->SelectForward(kPageSteps);
  else if (Held(kActionPageBack)) m_Store->SelectBack(kPageSteps);
  else moved = false;
  if (moved) {
    if (m_Store->GetSelection() == before) {
      PlayUiSound(kUiSoundCannot);
    } else {
      PlayUiSound(kUiSoundMove);
      UpdateListWindow();
    }
    // Set even after a refused step, or a held key would repeat its sound on every Update.
    m_InputDelay = kMenuInputDelay;
    return;
  }
  if (Pressed(kMenuBack) || WasRightClicked()) Leave();
  else if (help || Pressed(kMenuExtra)) m_State = kHelpList;
}

void EditorLoadMenuNode::UpdateLevels() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  // Items run from 1, the bar, to n + 1, the last level: three levels give items 2 to 4. Even
  // items are in the left column and odd ones in the right.
  const i32 n = i32(m_LevelCount);
  const i32 last = n + 1;
  if (m_State == kLevelsBar) {
    if (WasMouseMoved()) {
      for (i32 s = 0; s < n && s < 15; ++s) {
        if (!IsMouseOver(SlotArea(u32(s)))) continue;
        SelectLevelItem(s + 2);
        return;
      }
    }
    // Going down to item 2 needs no check, as a playlist without levels shows the empty notice and
    // does not get here.
    if (Pressed(kMenuBack) || WasRightClicked()) BackToList();
    else if (Pressed(kMenuDown)) SelectLevelItem(2);
    else if (Pressed(kMenuUp)) {
      PlayUiSound(kUiSoundCannot);
      m_InputDelay = kMenuInputDelay;
    } else if (Held(kMenuRight) || WasClickedIn(kNextArrowArea)) StepPlaylist(true, kSwitchDelay);
    else if (Held(kMenuLeft) || WasClickedIn(kPreviousArrowArea)) StepPlaylist(false, kSwitchDelay);
    else if (Pressed(kMenuExtra) || WasClickedIn(kHelpButtonArea)) m_State = kHelpBar;
    return;
  }

  // A level has the focus.
  i32 k = m_Selection;
  // Keys and mouse first change only the copy k, and it is applied once further down, so one
  // Update makes at most one move and one sound. The mouse comes later and wins over the keys.
  bool accept = false, help = false;
  if (Pressed(kMenuDown)) {
    // Down keeps the column if it can and otherwise takes the next item. With three levels, item 3
    // cannot go to 5 and moves to 4, the single level in the second row.
    if (k + 2 <= last) k += 2;
    else if (k + 1 <= last) k += 1;
  } else if (Pressed(kMenuUp)) {
    // Both items of the first row lead to the bar: 2 and 3 would become 0 and 1, which are below
    // 2.
    k = k - 2 < 2 ? 1 : k - 2;
  } else if (Pressed(kMenuRight)) {
    if (k % 2 == 0 && k + 1 <= last) ++k;
  } else if (Pressed(kMenuLeft)) {
    if (k % 2 == 1 && k >= 3) --k;
  } else if (Pressed(kMenuExtra)) {
    help = true;
  }
  if (WasMouseMoved()) {
    if (IsMouseOver(kPlaylistBarArea)) k = 1;
    for (i32 s = 0; s < n && s < 15; ++s)
      if (IsMouseOver(SlotArea(u32(s)))) k = s + 2;
  }
  if (WasLeftClicked()) {
    if (IsMouseOver(kPlaylistBarArea)) k = 1;
    for (i32 s = 0; s < n && s < 15; ++s)
      if (WasClickedIn(SlotArea(u32(s)))) k = s + 2, accept = true;
    if (WasClickedIn(kHelpButtonArea)) help = true;
  }
  if (k != m_Selection) SelectLevelItem(k);
  if (WasClickedIn(kPreviousArrowArea) || WasClickedIn(kNextArrowArea)) {
    // The focus moves to the bar first, because the playlist on show is about to change and its
    // levels with it.
    m_Selection = 1;
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(1);
    StepPlaylist(WasClickedIn(kNextArrowArea), 0);
    return;
  }
  // The state is tested again because SelectLevelItem may just have moved the focus to the bar,
  // where there is no level to start.
  if (m_State == kLevelsLevel && (accept || Pressed(kMenuAccept))) {
    // While assets are still loading the press is dropped, and the player can simply press again.
    if (!g_AssetFactory || !g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord)) return;
    // Turns the item back into a level index counted from 0: item 4 is level 2.
    if (m_Setup) m_Setup->m_EditorLevel = m_Selection - 2;
    PlayUiSound(kUiSoundSelect);
    // The keys are released while the record is still here to name the controller. If the session
    // fails, they are bound again and the menu goes on with its record and store.
    DisableInput();
    if (!StartEditorSession(m_RenderContext, m_Setup, m_Store)) {
      EnableInput();
      return;
    }
    // The editor game has the record and the store now.
    m_Setup = nullptr;
    m_Store = nullptr;
    delete this;
    return;
  }
  if (Pressed(kMenuBack) || WasRightClicked()) BackToList();
  else if (help) m_State = kHelpLevel;
}

// Serves all four notices. Accept skips to the neighbouring playlist in the direction last taken
// and loads it, back leaves the menu, and accept wins when both arrive together.
void EditorLoadMenuNode::UpdateNotice() {
  const bool accept = Pressed(kMenuAccept) || WasClickedIn(kAcceptPromptArea);
  const bool back = !accept && (Pressed(kMenuBack) || WasClickedIn(kBackPromptArea) || WasRightClicked());
  if (back) {
    Leave();
    return;
  }
  if (!accept) return;
  // Skipping to a neighbour needs one: with a single playlist (or none listed) it would load the same
  // playlist again, or nothing, for ever.
  if (m_State == kNoPlaylists || m_Store->GetPlaylistCount() <= 1) {
    Leave();
    return;
  }
  PlayUiSound(kUiSoundBack);
  if (m_SwitchForward) m_Store->SelectNext(true);
  else m_Store->SelectPrevious(true);
  m_Store->ResetPlaylist(Owner());
  m_State = kLoading;
  m_Selection = 0;
}

int EditorLoadMenuNode::Render(int, f32) {
  if (IsMessageOverlayActive()) return 0;
  if (m_PanelPiece) m_PanelPiece->Draw();
  switch (m_State) {
    case kListing:
    case kLoading:
    case kWalkingLevels:
      DrawFlashTextFitted(kHeaderPlaylists, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
      Text(0.0f, 0.2f, 1.5f, 1.5f, TextA(111), kAlignCentre, 1.8f);
      break;
    case kList:
      DrawFlashTextFitted(kHeaderPlaylists, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
      if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
      if (g_ScreenFontMgr) {
        for (u32 r = 0; r < kListRows; ++r) {
          // The first missing name ends the list, which covers lists shorter than the window.
          const char16_t* name = m_Store->GetPlaylistName(i32(m_ListTop + r));
          if (!name) break;
          // Only the horizontal scale is fitted to the width of 0.85, so all names keep the same
          // height.
          const f32 sx = g_ScreenFontMgr->GetFitScale(0, name, 1.4f * Sx(), 0.85f, true);
          g_ScreenFontMgr->DrawFontText(0.0f, 0.5f - 0.107f * f32(r), sx, 1.4f * Sy(), 0, kWhite, name, kAlignCentre,
                                        kMenuDepth);
        }
      }
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
      break;
    case kLevelsBar:
    case kLevelsLevel: {
      DrawFlashTextFitted(kHeaderPlaylists, 2.0f, 2.0f, 2.2f, 0.0f, 0.65f, kMenuDepth);
      if (m_PlaylistPiece) m_PlaylistPiece->Draw(kPieceDepth);
      if (const char16_t* name = m_Store->GetSelectedPlaylistName(); name && name[0])
        Text(0.0f, 0.375f, 2.0f, 2.0f, name, kAlignCentre, 1.2f);
      // The places follow the same layout as SlotArea, which the mouse uses. Slot 5 is drawn in
      // the right column at y 0.265 - 2 * 0.107 = 0.051, and slot 14 near the middle in the eighth
      // row.
      for (u32 i = 0; i < m_LevelCount && i < 15; ++i) {
        const f32 y = 0.265f - f32(i / 2) * 0.107f;
        const f32 iconX = i == 14 ? -0.41f : (i % 2 == 0 ? -0.92f : 0.11f);
        const f32 textX = i == 14 ? -0.36f : (i % 2 == 0 ? -0.87f : 0.16f);
        if (m_DoorPiece) {
          const int mode = MapNode::GetMapDataGameMode(m_Store->GetLevelData(i), m_Store->GetLevelDataSize(i));
          // A mode outside 0 to 8 is shown with the icon of mode 0. The one door piece serves
          // every level, so it must be set and drawn before the next level changes it.
          m_DoorPiece->ShowGemStrawberry(u32(mode >= 0 && mode <= 8 ? mode : 0), 1);
          m_DoorPiece->Draw(LevelIconPlacement(iconX, y), g_ScreenCamera, false, kMenuDepth, kWhite, 0, 0);
        }
        Text(textX, y, 1.3f, 1.3f, m_Store->GetLevelName(i), kAlignLeft, 0.8f);
      }
      if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(3, kMenuDepth);
      break;
    }
    case kDamaged:
    case kNoPlaylists:
    case kEmpty:
    case kLevelDamaged:
      if (m_ButtonsPiece) m_ButtonsPiece->DrawPrompts(kTextBack, kTextContinue, kMenuPopupDepth);
      if (!m_ErrorPiece) break;
      if (m_State == kDamaged) m_ErrorPiece->DrawMessage2(kLookError, 114, 115, 0.0f);
      else if (m_State == kNoPlaylists) m_ErrorPiece->DrawMessage(kLookError, 158, 0.0f);
      else if (m_State == kLevelDamaged) m_ErrorPiece->DrawMessage2(kLookError, 161, 162, 0.0f);
      else {
        m_ErrorPiece->DrawMessage2(kLookError, 159, 160, 0.0f);
        // The text is placed by its colon, so the label ends and the playlist's name begins at the
        // same spot whatever their lengths.
        std::u16string text = std::u16string(TextA(217)) + u":  ";
        if (const char16_t* name = m_Store->GetSelectedPlaylistName()) text += name;
        if (g_ScreenFontMgr)
          g_ScreenFontMgr->DrawFontText(0.0f, 0.6f, 1.5f * Sx(), 2.0f * Sy(), 0, kWhite, text.c_str(), kAlignOnColon,
                                        kMenuDepth);
      }
      break;
    case kHelpList:
    case kHelpBar:
    case kHelpLevel: DrawHelp(); break;
    default: break;
  }
  return 0;
}

void EditorLoadMenuNode::DrawHelp() const {
  struct HelpLine {
    i32 id;
    f32 x, y;
    u32 key;
  };
  static const HelpLine kList[] = {{kTextCancel, -0.75f, 0.21f, 25}, {708, 0.25f, 0.45f, 1}, {210, -0.75f, 0.51f, 28}};
  static const HelpLine kBar[] = {{708, 0.25f, 0.46f, 7}, {709, 0.25f, 0.11f, 1}, {kTextCancel, -0.75f, 0.51f, 25}};
  static const HelpLine kLevel[] = {{41, -0.75f, 0.51f, 28}, {kTextCancel, -0.75f, 0.21f, 25}, {709, 0.25f, 0.45f, 1}};
  // Each help state has its own table. All of them must keep three lines, the count the loop below
  // relies on.
  const HelpLine* lines = m_State == kHelpList ? kList : m_State == kHelpBar ? kBar : kLevel;
  if (m_ButtonsPiece) m_ButtonsPiece->DrawBar(m_State == kHelpList ? 9 : m_State == kHelpBar ? 10 : 11, kMenuDepth);
  for (u32 i = 0; i < 3; ++i) {
    Text(lines[i].x, lines[i].y, 1.0f, 1.2f, TextA(lines[i].id), kAlignLeft, 0.7f);
    // The key symbol stands 0.1 to the left of its text, and a key of 0 would leave the line
    // without one.
    if (lines[i].key) Key(lines[i].key, lines[i].x - 0.1f, lines[i].y);
  }
}
