// The playlist lists of the editor's pause menu: listing the player's own playlists, loading one and
// walking its levels, the 10-row list of the load flow, the save chooser (the playlist's 15 slots and
// "Create New Playlist") and the load chooser (its levels), stepping from playlist to playlist, and
// the notices about missing, empty and damaged playlists.
#include <algorithm>

#include "Nodes/EditorNodes/EditorNode.h"
#include "Nodes/EditorNodes/EditorPauseMenuNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Online/PlatformContent.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"

namespace {
// Runs the playlist part of the pause menu as a state machine: the update methods poll the store
// or read input, and m_State names the screen that follows. StartListing leads through
// UpdateListing to the list when loading, or straight to the playlist when saving;
// UpdateLoadingPlaylist and UpdateWalkingLevels then read it level by level, and EnterChooser
// opens the chooser that fits m_Purpose. m_Purpose therefore has to be right before a load starts.
// m_Selection is 0 for the create button, 1 for the playlist bar and slot + 2 for a level, while
// the chosen playlist is held by the store.
constexpr u32 kListUserOnly = 2;
constexpr u32 kViewChooser = 1;
constexpr u32 kViewSave = 2;
constexpr u32 kViewList = 3;
// Longer than the delay after an ordinary move in the load chooser, as a step to another playlist
// starts a whole load.
constexpr u32 kSwitchDelay = 30;
constexpr u32 kChooserMoveDelay = 6;
constexpr u32 kPageSteps = 10;
constexpr u32 kConfirmYesNo = 4;

// Level-slot rows (top, bottom).
constexpr f32 kSlotRows[7][2] = {{0.35f, 0.28f},  {0.25f, 0.17f},  {0.14f, 0.07f},  {0.04f, -0.04f},
                                 {-0.07f, -0.13f}, {-0.17f, -0.25f}, {-0.28f, -0.35f}};
}  // namespace

const FloatRect EditorPauseMenuNode::kListRowAreas[kListRows] = {
    {-0.27f, 0.28f, 0.6f, 0.51f},    {-0.27f, 0.28f, 0.49f, 0.4f},    {-0.27f, 0.28f, 0.38f, 0.3f},
    {-0.27f, 0.28f, 0.28f, 0.19f},   {-0.27f, 0.28f, 0.17f, 0.08f},   {-0.27f, 0.28f, 0.06f, -0.02f},
    {-0.27f, 0.28f, -0.04f, -0.13f}, {-0.27f, 0.28f, -0.15f, -0.24f}, {-0.27f, 0.28f, -0.25f, -0.34f},
    {-0.27f, 0.28f, -0.36f, -0.45f},
};
const FloatRect EditorPauseMenuNode::kHelpButtonArea{-0.45f, -0.36f, -0.76f, -0.88f};
const FloatRect EditorPauseMenuNode::kCreatePlaylistArea{-0.39f, 0.36f, 0.68f, 0.54f};
const FloatRect EditorPauseMenuNode::kPlaylistBarArea{-0.46f, 0.45f, 0.52f, 0.44f};
const FloatRect EditorPauseMenuNode::kPreviousArrowArea{-0.46f, -0.41f, 0.52f, 0.42f};
const FloatRect EditorPauseMenuNode::kNextArrowArea{0.38f, 0.45f, 0.52f, 0.42f};

// Screen area of a level slot: two columns of seven rows, with slot 14 on its own below them. Slot
// 5 is row 2, right column: x from 0.02 to 0.56, y from 0.14 down to 0.07. Slot 14 is handled
// before the table is read, since 14 / 2 = 7 lies past its last row.
FloatRect EditorPauseMenuNode::SlotArea(u32 slot) {
  if (slot == 14) return FloatRect(-0.27f, 0.28f, -0.39f, -0.46f);
  if (slot > 14) return FloatRect();
  const u32 row = slot / 2;
  const bool left = slot % 2 == 0;
  return FloatRect(left ? -0.55f : 0.02f, left ? -0.01f : 0.56f, kSlotRows[row][0], kSlotRows[row][1]);
}

// Levels 0 to 8 have to be story levels, 9 to 13 challenges, and 14 may be either. Only levels
// that exist are tested, so a short playlist can match and one without levels does; a missing
// store does not.
bool EditorPauseMenuNode::MatchesAdventureTemplate() const {
  if (!m_Store) return false;
  const u32 n = m_Store->GetLevelCount();
  for (u32 i = 0; i < n; ++i) {
    const int mode = MapNode::GetMapDataGameMode(m_Store->GetLevelData(i), m_Store->GetLevelDataSize(i));
    if (i <= 8 && mode != kGameModeStory) return false;
    if (i >= 9 && i <= 13 && mode != kGameModeChallenge) return false;
    if (i == 14 && mode != kGameModeStory && mode != kGameModeChallenge) return false;
  }
  return true;
}

// ---- listing and loading ----

void EditorPauseMenuNode::StartListing(u32 purpose) {
  m_Purpose = purpose;
  // The updates of listing, loading and the choosers use m_Store without a test, so a missing
  // store has to be turned away here. The notice it leads to copes without one.
  if (!m_Store) {
    m_State = kDamagedPlaylist;
    return;
  }
  m_State = kListing;
  m_Store->StartListing(m_Controller, kListUserOnly);
}

void EditorPauseMenuNode::StartLoadFlow() { StartListing(kPurposeLoad); }

// Polls the store; a result not named here leaves the state alone, so the next update asks again.
void EditorPauseMenuNode::UpdateListing() {
  switch (m_Store->UpdateListing()) {
    case PlatformContent::kListDone: {
      m_Store->SetSelection(i32(m_RememberedIndex));
      if (m_RememberedIndex >= m_Store->GetPlaylistCount()) m_RememberedIndex = 0;
      if (m_Purpose == kPurposeLoad) {
        m_State = kPlaylistList;
        if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
        UpdateListWindow();
      } else {
        // Saving skips the list and opens the selected playlist directly; the bar in the save
        // chooser is there to step to others.
        m_State = kLoadingPlaylist;
        m_Store->ResetPlaylist(m_Controller);
      }
      break;
    }
    case PlatformContent::kListBadState:
      m_Store->SetSelection(0);
      m_RememberedIndex = 0;
      m_State = kDamagedPlaylist;
      break;
    case PlatformContent::kListNoUserFile:
      m_Store->SetSelection(0);
      m_RememberedIndex = 0;
      // Having no playlists is no dead end for saving: it goes on to name a new one. Loading can
      // only show the notice.
      if (m_Purpose == kPurposeSave) BeginNameEntry(kPlaylistNameEntry);
      else m_State = kNoPlaylists;
      break;
    default: break;
  }
}

void EditorPauseMenuNode::UpdateLoadingPlaylist() {
  switch (m_Store->UpdateLoad()) {
    case PlatformContent::kLoadWithLevels:
      m_State = kWalkingLevels;
      // From here m_LevelCount counts the levels read so far, and it doubles as the index of the
      // next one to request.
      m_LevelCount = 0;
      m_Store->StartLoad(m_Controller, 0);
      break;
    case PlatformContent::kLoadNoLevels:
      m_Selection = 0;
      m_InputDelay = kMenuInputDelay;
      // An empty playlist can still be saved into, so the save chooser opens with the bar selected
      // and slot 0 as the free slot. For loading it is a notice.
      if (m_Purpose == kPurposeSave) {
        m_State = kSaveChooser;
        m_LevelCount = 0;
        m_Selection = 1;
        if (m_PlaylistPiece) {
          m_PlaylistPiece->SetChoice(kViewSave);
          m_PlaylistPiece->SetPlaylistChoice(1);
        }
      } else {
        m_State = kEmptyPlaylist;
      }
      break;
    case 3:  // no user playlist listed
      m_State = kNoPlaylists;
      m_Selection = 0;
      break;
    default:  // failed
      m_State = kDamagedPlaylist;
      m_Selection = 0;
      break;
  }
}

// Both choosers open on the playlist bar, entry 1, so left and right step through playlists
// straight away.
void EditorPauseMenuNode::EnterChooser() {
  m_Selection = 1;
  if (m_Purpose == kPurposeSave) {
    m_State = kSaveChooser;
    if (m_PlaylistPiece) {
      m_PlaylistPiece->SetChoice(kViewSave);
      m_PlaylistPiece->SetPlaylistChoice(1);
    }
  } else {
    m_State = kLoadChooser;
    if (m_PlaylistPiece) {
      m_PlaylistPiece->SetChoice(kViewChooser);
      m_PlaylistPiece->SetPlaylistChoiceFrame(1);
    }
  }
}

void EditorPauseMenuNode::UpdateWalkingLevels() {
  // There is no waiting state here: a status other than 1 counts as a failed level, and one
  // failure gives up the whole playlist.
  if (m_Store->GetLoadStatus() != 1) {
    m_State = kDamagedPlaylist;
    return;
  }
  // With three levels, the first two calls request levels 1 and 2, and the third leaves
  // m_LevelCount at 3 and opens the chooser.
  ++m_LevelCount;
  if (m_LevelCount < m_Store->GetLevelCount()) {
    m_Store->StartLoad(m_Controller, m_LevelCount);
    return;
  }
  EnterChooser();
}

// Chooses which ten playlists are shown, keeping the selection in the sixth row where it can. With
// 25 playlists, selection 12 gives top 7; selection 3 would give -2 and stays at 0; selection 22
// is near the end and gives 15, the last full window. Call it whenever the store's selection has
// changed while the list is shown.
void EditorPauseMenuNode::UpdateListWindow() {
  const u32 count = m_Store ? m_Store->GetPlaylistCount() : 0;
  const i32 selection = m_Store ? m_Store->GetSelection() : 0;
  m_ListTop = 0;
  if (count > kListRows) {
    const i32 top = selection - 5;
    if (top > 0) m_ListTop = u32(top);
    if (i32(count) - selection < 5) m_ListTop = count - kListRows;
  }
  if (m_PlaylistPiece) m_PlaylistPiece->SetShortList(u32(selection) - m_ListTop);
}

// The new playlist is selected before ResetPlaylist is called, and the load then runs through the
// same states as the first one.
void EditorPauseMenuNode::StepPlaylist(bool forward, u32 purpose) {
  PlayUiSound(kUiSoundMove);
  if (forward) m_Store->SelectNext(true);
  else m_Store->SelectPrevious(true);
  m_Store->ResetPlaylist(m_Controller);
  m_State = kLoadingPlaylist;
  m_Purpose = purpose;
  // Kept for UpdateListNotice: if the playlist reached is empty or damaged, accepting the notice
  // goes on in the same direction.
  m_SwitchForward = forward ? 1 : 0;
  m_InputDelay = kSwitchDelay;
}

// ---- the playlist list ----

void EditorPauseMenuNode::UpdatePlaylistList() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  const i32 count = i32(m_Store->GetPlaylistCount());
  const i32 before = m_Store->GetSelection();
  i32 selection = before;
  bool accept = false, back = false, help = false;
  // Single steps wrap and page steps stop at the ends: with 12 playlists, down from 11 gives 0,
  // while a page back from 3 gives 0 and not 5. With none, a page forward gives -1, which the
  // range test below rejects.
  if (Held(kMenuDown)) selection = count > 0 ? (selection + 1) % count : 0;
  else if (Held(kMenuUp)) selection = count > 0 ? (selection + count - 1) % count : 0;
  else if (Held(kActionPageBack)) selection = std::max(0, selection - i32(kPageSteps));
  else if (Held(kActionPageForward)) selection = std::min(count - 1, selection + i32(kPageSteps));
  else if (Pressed(kMenuAccept)) accept = true;
  else if (Pressed(kMenuBack) || WasRightClicked()) back = true;
  else if (Pressed(kMenuExtra)) help = true;
  if (WasMouseMoved()) {
    // A row below the last playlist can produce an index past the end here; the range test before
    // SetSelection drops it.
    for (u32 r = 0; r < kListRows; ++r)
      if (IsMouseOver(kListRowAreas[r])) selection = i32(m_ListTop + r);
  }
  if (WasLeftClicked()) {
    for (u32 r = 0; r < kListRows; ++r) {
      if (!WasClickedIn(kListRowAreas[r]) || i32(m_ListTop + r) >= count) continue;
      selection = i32(m_ListTop + r);
      accept = true;
    }
    if (WasClickedIn(kHelpButtonArea)) help = true;
  }
  // Comes before the accept branch, so a clicked row is already the store's selection when
  // ResetPlaylist is called.
  if (selection != before && selection >= 0 && selection < count) {
    m_Store->SetSelection(selection);
    PlayUiSound(kUiSoundMove);
    UpdateListWindow();
    m_InputDelay = kMenuInputDelay;
  }
  if (accept && count > 0) {
    PlayUiSound(kUiSoundSelect);
    m_Store->ResetPlaylist(m_Controller);
    m_State = kLoadingPlaylist;
  } else if (back) {
    m_InputDelay = kMenuInputDelay;
    ReturnToMenu();
  } else if (help) {
    m_State = kHelpPlaylistList;
  }
}

// ---- the choosers ----

void EditorPauseMenuNode::UpdateSaveChooser() {
  const u32 n = m_LevelCount;
  // Entry number of the last slot on offer. With 3 levels that is 5, the free slot after entries 2
  // to 4; with all 15 used there is no free slot and it is 16, slot 14.
  const i32 last = n <= 14 ? i32(n) + 2 : i32(n) + 1;
  const i32 before = m_Selection;
  i32& k = m_Selection;
  bool accept = false, back = false, help = false, next = false, previous = false;
  if (Pressed(kMenuAccept)) accept = true;
  else if (Pressed(kMenuBack) || WasRightClicked()) back = true;
  else if (Pressed(kMenuDown)) {
    // The create button and the bar are single rows; below them the slots lie in pairs, so down
    // adds 2. If that passes the end it adds 1, as from entry 4 to 5 when 5 is the last.
    if (k == 0 || k == 1) ++k;
    else if (k + 2 <= last) k += 2;
    else if (k + 1 <= last) k += 1;
  } else if (Pressed(kMenuUp)) {
    if (k >= 1 && k <= 3) --k;
    else if (k >= 4) k -= 2;
  } else if (Pressed(kMenuRight)) {
    // Even entries are the left column. On the bar, left and right change the playlist instead.
    if (k == 1) next = true;
    else if (k >= 2 && k % 2 == 0 && k + 1 <= last) ++k;
  } else if (Pressed(kMenuLeft)) {
    if (k == 1) previous = true;
    else if (k >= 3 && k % 2 == 1) --k;
  } else if (Pressed(kMenuExtra)) {
    help = true;
  }
  if (WasMouseMoved()) {
    if (IsMouseOver(kCreatePlaylistArea)) k = 0;
    else if (IsMouseOver(kPlaylistBarArea)) k = 1;
    // s <= n takes in the free slot after the last level, and the second test stops at the 15
    // slots there are.
    for (u32 s = 0; s <= n && s < 15; ++s)
      if (IsMouseOver(SlotArea(s))) k = i32(s) + 2;
  }
  if (WasLeftClicked()) {
    // The arrows overlap the ends of the bar, so they have to be tested before it, or a click on
    // one would merely select the bar.
    if (WasClickedIn(kCreatePlaylistArea)) k = 0, accept = true;
    else if (WasClickedIn(kPreviousArrowArea)) previous = true;
    else if (WasClickedIn(kNextArrowArea)) next = true;
    else if (WasClickedIn(kPlaylistBarArea)) k = 1;
    for (u32 s = 0; s <= n && s < 15; ++s)
      if (WasClickedIn(SlotArea(s))) k = i32(s) + 2, accept = true;
    if (WasClickedIn(kHelpButtonArea)) help = true;
  }
  if (k != before) {
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoice(u32(k));
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  }
  if (accept && k == 0) {
    BeginNameEntry(kPlaylistNameEntry);
    PlayUiSound(kUiSoundSelect);
    m_InputDelay = kMenuInputDelay;
  } else if (accept && k == 1) {
    // The playlist bar itself takes no accept.
  } else if (accept && k == last && n < 15) {
    // The free slot, whose index equals the level count. Nothing is there to overwrite, so it goes
    // straight to naming the level.
    m_SlotIndex = u32(k - 2);
    BeginNameEntry(kLevelNameEntry);
  } else if (accept && k >= 2) {
    // k refers to m_Selection itself, so the slot has to be worked out before m_Selection is
    // reused for the question's answer.
    m_SlotIndex = u32(k - 2);
    m_State = kAskOverwriteSlot;
    m_Selection = 1;
    if (m_ConfirmPiece) {
      m_ConfirmPiece->SetMainFrame(kConfirmYesNo);
      m_ConfirmPiece->ShowOverwrite(1);
    }
  } else if (back) {
    m_InputDelay = kMenuInputDelay;
    ReturnToMenu();
  } else if (previous || next) {
    StepPlaylist(next, kPurposeSave);
  } else if (help) {
    m_State = k <= 1 ? kHelpSaveBar : kHelpSaveSlot;
  }
}

// Differs from the save chooser in having neither create button nor free slot: entry 1 is the bar
// and the levels run from 2 to n + 1.
void EditorPauseMenuNode::UpdateLoadChooser() {
  const u32 n = m_LevelCount;
  const i32 last = i32(n) + 1;
  const i32 before = m_Selection;
  i32& k = m_Selection;
  bool accept = false, back = false, help = false, next = false, previous = false;
  // The bar takes no accept, and this test also keeps k - 2 below from going under zero.
  if (Pressed(kMenuAccept)) accept = k >= 2;
  else if (Pressed(kMenuBack) || WasRightClicked()) back = true;
  else if (Pressed(kMenuDown)) {
    if (k == 1) k = 2;
    else if (k + 2 <= last) k += 2;
    else if (k + 1 <= last) k += 1;
  } else if (Pressed(kMenuUp)) {
    // Both slots of the top row lead to the bar: entries 2 and 3 give 0 and 1, which are below 2
    // and become 1.
    if (k >= 2) k = k - 2 < 2 ? 1 : k - 2;
  } else if (Pressed(kMenuRight)) {
    if (k == 1) next = true;
    else if (k % 2 == 0 && k + 1 <= last) ++k;
  } else if (Pressed(kMenuLeft)) {
    if (k == 1) previous = true;
    else if (k >= 3 && k % 2 == 1) --k;
  } else if (Pressed(kMenuExtra)) {
    help = true;
  }
  if (WasMouseMoved()) {
    if (IsMouseOver(kPlaylistBarArea)) k = 1;
    for (u32 s = 0; s < n && s < 15; ++s)
      if (IsMouseOver(SlotArea(s))) k = i32(s) + 2;
  }
  if (WasLeftClicked()) {
    if (WasClickedIn(kPreviousArrowArea)) previous = true;
    else if (WasClickedIn(kNextArrowArea)) next = true;
    else if (WasClickedIn(kPlaylistBarArea)) k = 1;
    for (u32 s = 0; s < n && s < 15; ++s)
      if (WasClickedIn(SlotArea(s))) k = i32(s) + 2, accept = true;
    if (WasClickedIn(kHelpButtonArea)) help = true;
  }
  if (k != before) {
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(u32(k));
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kChooserMoveDelay;
  }
  if (next || previous) {
    StepPlaylist(next, kPurposeLoad);
  } else if (accept) {
    PlayUiSound(kUiSoundSelect);
    // UpdateListing selects this playlist again the next time the playlists are listed. It is
    // stored before the load, so it is kept even if the level fails.
    m_RememberedIndex = u32(m_Store->GetSelection());
    const u32 level = u32(k - 2);
    const u8* data = m_Store->GetLevelData(level);
    if (!m_Game || !m_Game->LoadEditorLevel(level, data, m_Store->GetLevelDataSize(level), m_Store->GetLevelName(level))) {
      PlayUiSound(kUiSoundCannot);
      m_State = kDamagedPlaylist;
      return;
    }
    // Cleared after the load has succeeded, so a failed load leaves the mark for unsaved changes
    // as it was.
    g_EditorLevelDirty = 0;
    DisableInput();
    Reset();
    m_Game->SetPaused(false, true);
  } else if (back) {
    PlayUiSound(kUiSoundBack);
    // Back leads to the list and not to the menu. The bar may have moved the store's selection
    // meanwhile, so the window is worked out again.
    m_State = kPlaylistList;
    if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
    UpdateListWindow();
    m_InputDelay = kMenuInputDelay;
  } else if (help) {
    m_State = k == 1 ? kHelpLoadBar : kHelpLoadLevel;
  }
}

// ---- notices and help ----

void EditorPauseMenuNode::UpdateListNotice() {
  // Accept wins if both come in the same update. It means going on to the next playlist, while
  // back leaves for the menu.
  const bool accept = Pressed(kMenuAccept) || WasClickedIn(kAcceptPromptArea);
  const bool back = !accept && (Pressed(kMenuBack) || WasClickedIn(kBackPromptArea) || WasRightClicked());
  if (!accept && !back) return;
  if (m_State == kNoPlaylists || back) {
    ReturnToMenu();
    return;
  }
  PlayUiSound(kUiSoundBack);
  // A missing store counts as no playlists and returns here, so the code below can use m_Store.
  const u32 count = m_Store ? m_Store->GetPlaylistCount() : 0;
  if (count == 0) {
    ReturnToMenu();
    return;
  }
  // An unchanged selection after the step shows that there was no other playlist to go to.
  // Otherwise the load restarts with m_Purpose untouched, so it ends in the right chooser.
  const i32 before = m_Store->GetSelection();
  if (m_SwitchForward) m_Store->SelectNext(true);
  else m_Store->SelectPrevious(true);
  if (m_Store->GetSelection() != before) {
    m_Store->ResetPlaylist(m_Controller);
    m_State = kLoadingPlaylist;
    return;
  }
  // The only playlist there is. Saving goes on into a new playlist; loading has nothing to load, so
  // it goes back to the menu rather than into a name entry that would write a playlist.
  if (m_Purpose == kPurposeSave) {
    BeginNameEntry(kPlaylistNameEntry);
    PlayUiSound(kUiSoundSelect);
    m_InputDelay = kMenuInputDelay;
  } else {
    ReturnToMenu();
  }
}

void EditorPauseMenuNode::UpdateHelp() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  // The button that opens help closes it as well. m_Selection is not touched, so the screen
  // returns with the same entry chosen.
  if (!(Pressed(kMenuBack) || Pressed(kMenuAccept) || Pressed(kMenuExtra) || WasRightClicked())) return;
  switch (m_State) {
    case kHelpPlaylistList: m_State = kPlaylistList; break;
    case kHelpLoadBar:
    case kHelpLoadLevel: m_State = kLoadChooser; break;
    // Covers both help pages of the save chooser; a help state added for another screen needs its
    // own case, or it would end up here.
    default: m_State = kSaveChooser; break;
  }
}
