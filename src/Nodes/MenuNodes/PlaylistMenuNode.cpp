/*
 * Runs a screen on which a player browses their own playlists, reorders or removes levels, deletes
 * a playlist or starts an upload. Update drives a state machine on m_State: background states poll
 * or run work in m_Content, the others read input and choose the next state. Opening a playlist
 * passes from the list through kLoading and kCountingLevels to the edit screen. Moves change the
 * playlist held by m_Content and set m_Modified; stepping to another playlist, uploading or
 * backing out then goes through the save question, with m_AfterSave holding what follows. Leave
 * and UpdateClosing can delete the node, so nothing may touch it after them.
 */
#include "Nodes/MenuNodes/PlaylistMenuNode.h"

#include "Core/InputMgr.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/EditorMenuEntry.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Nodes/PriorityList.h"
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuDialogPieces.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuPanelPieces.h"
#include "Pieces/Menus/MenuPlaylistPiece.h"
#include "Pieces/Menus/MenuUGCPiece.h"
#include "Pieces/World/DoorPieces.h"

namespace {
// Listing flag of the store: the player's own playlists only.
constexpr u32 kListUserOnly = 2;
// MenuPlaylistPiece views.
constexpr u32 kViewEdit = 1;
constexpr u32 kViewList = 3;
// Frames of the edit view's highlight: 1 the name row, 2..16 levels 1..15, 17..31 a carried level.
constexpr u32 kCarriedFrameOffset = 16;
// Frame of the question box.
constexpr u32 kBoxSave = 3;
constexpr u32 kBoxDelete = 5;

// AddManipulator reports failure with a nonzero result; the failure is logged and the screen goes
// on without that binding.
void Bind(i32 controller, u32 raw, u32 action) {
  if (g_InputMgr && g_InputMgr->AddManipulator(controller, raw, action, 1.0f) != 0)
    LogError("No memory to bind input %u to action %u\n", raw, action);
}
// Has to be given the same raw input, action and scale as Bind, since these are what name the
// binding to clear.
void Unbind(i32 controller, u32 raw, u32 action) {
  if (g_InputMgr) g_InputMgr->ClearManipulator(controller, raw, action, 1.0f);
}

// Level-box rows (top, bottom), from the first row down.
constexpr f32 kLevelRows[7][2] = {{0.35f, 0.28f},  {0.25f, 0.17f},  {0.14f, 0.07f},  {0.04f, -0.04f},
                                  {-0.07f, -0.13f}, {-0.17f, -0.25f}, {-0.28f, -0.35f}};
}  // namespace

// Rectangles are left, right, top, bottom, with y falling towards the lower edge of the screen.
// Area r stands for playlist m_ListTop + r, so with m_ListTop at 7 the third area is playlist 9.
const FloatRect PlaylistMenuNode::kListRowAreas[kListRows] = {
    {-0.27f, 0.28f, 0.60f, 0.51f},   {-0.27f, 0.28f, 0.49f, 0.40f},   {-0.27f, 0.28f, 0.38f, 0.30f},
    {-0.27f, 0.28f, 0.28f, 0.19f},   {-0.27f, 0.28f, 0.17f, 0.08f},   {-0.27f, 0.28f, 0.06f, -0.02f},
    {-0.27f, 0.28f, -0.04f, -0.13f}, {-0.27f, 0.28f, -0.15f, -0.24f}, {-0.27f, 0.28f, -0.25f, -0.34f},
    {-0.27f, 0.28f, -0.36f, -0.45f},
};
const FloatRect PlaylistMenuNode::kHelpButtonArea{-0.45f, -0.36f, -0.76f, -0.88f};
const FloatRect PlaylistMenuNode::kActionButtonArea{-0.15f, -0.08f, -0.72f, -0.83f};
const FloatRect PlaylistMenuNode::kPreviousArrowArea{-0.46f, -0.41f, 0.52f, 0.42f};
const FloatRect PlaylistMenuNode::kNextArrowArea{0.38f, 0.45f, 0.52f, 0.42f};
const FloatRect PlaylistMenuNode::kNameRowArea{-0.46f, 0.45f, 0.52f, 0.44f};
const FloatRect PlaylistMenuNode::kSoloBoxArea{-0.30f, -0.03f, 0.11f, -0.18f};
const FloatRect PlaylistMenuNode::kCoopBoxArea{0.03f, 0.30f, 0.11f, -0.18f};
const FloatRect PlaylistMenuNode::kSaveBoxArea{-0.29f, -0.03f, 0.11f, -0.16f};
const FloatRect PlaylistMenuNode::kDiscardBoxArea{0.04f, 0.31f, 0.11f, -0.17f};
const FloatRect PlaylistMenuNode::kCancelBoxArea{-0.13f, 0.14f, -0.22f, -0.51f};
const FloatRect PlaylistMenuNode::kDeleteCancelArea{-0.30f, -0.03f, 0.10f, -0.18f};
const FloatRect PlaylistMenuNode::kDeleteYesArea{0.03f, 0.31f, 0.10f, -0.18f};
const FloatRect PlaylistMenuNode::kUploadLeftArea{-0.29f, -0.02f, 0.10f, -0.18f};
const FloatRect PlaylistMenuNode::kUploadRightArea{0.03f, 0.30f, 0.11f, -0.17f};

FloatRect PlaylistMenuNode::LevelArea(u32 level) {
  if (level == 15) return FloatRect{-0.27f, 0.28f, -0.39f, -0.46f};
  // Has to come before the row is worked out: level 0 would wrap in the unsigned subtraction and
  // index far outside kLevelRows.
  if (level < 1 || level > 15) return FloatRect{};
  const u32 row = (level - 1) / 2;
  const bool left = (level % 2) == 1;
  return FloatRect{left ? -0.55f : 0.02f, left ? -0.01f : 0.56f, kLevelRows[row][0], kLevelRows[row][1]};
}

// Puts the node in the update and render lists, fetches its pieces, binds the controller and
// starts the listing, whose result UpdateListing polls from the next frames on. A missing factory
// or piece is tolerated, which is why the pieces are tested before use throughout.
PlaylistMenuNode::PlaylistMenuNode(PlatformRenderer* renderContext, GameSetup* setup, BaseMenuNode* parent,
                                   u32 controller)
    : BaseMenuNode(renderContext), m_Setup(setup), m_Parent(parent), m_Controller(controller) {
  if (UpdateList) UpdateList->Insert(this, kMenuUpdatePriority);
  if (RenderList) RenderList->Insert(this, kMenuRenderPriority);
  if (g_AssetFactory) {
    m_PlaylistPiece = g_AssetFactory->GetMenuPlaylistPiece();
    m_SearchingPiece = g_AssetFactory->GetMenuSearchingPiece();
    m_ConfirmPiece = g_AssetFactory->GetMenuConfirmPiece();
    m_ErrorPiece = g_AssetFactory->GetMenuErrorPiece();
    m_ButtonsPiece = g_AssetFactory->GetMenuButtonsPiece();
    // Needed just for the closing step towards the editor menu, which Leave skips when there is a
    // parent to return to.
    if (!m_Parent) m_UGCPiece = g_AssetFactory->GetMenuUGCPiece();
    m_DoorPiece = g_AssetFactory->CreateDoorPiece();
  }
  if (m_SearchingPiece) m_SearchingPiece->SetMainFrame(1);
  if (m_DoorPiece) m_DoorPiece->SetMainFrameTo4();
  EnableInput();
  PushMemTag(MemTag::PlatformContent);
  m_Content = new (std::nothrow) PlatformContent(this);
  PopMemTag();
  m_Selection = 0;
  m_State = kListing;
  if (m_Content) {
    m_Content->StartListing(i32(m_Controller), kListUserOnly);
  } else {
    LogError("PlaylistMenuNode: no playlist store\n");
    // The store can be null from here on. This state is handled by UpdatePlaylistMessage, which
    // tests m_Content before using it, so the player gets a message and can leave.
    m_State = kNoticeDamaged;
  }
  if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
  // Opened from the front end the screen arrives behind a closed curtain.
  if (!m_Parent && !CurtainMgrNode::IsOpen()) CurtainMgrNode::Open();
}

// Frees what the node owns: the door piece it had created, the store and the set-up record. The
// pieces obtained through the factory's Get calls are not deleted here.
PlaylistMenuNode::~PlaylistMenuNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // m_Description is a member of this node, so the manager has to drop its pointer to the buffer
  // before the node's memory goes.
  if (g_PlatformUGCMgr) g_PlatformUGCMgr->ForgetDescriptionBuffer(m_Description);
  delete m_DoorPiece;
  if (m_Content) m_Content->FreeLists();
  delete m_Content;
  // Whoever hands the record on or gives it back sets m_Setup to null first; otherwise it is freed
  // here.
  delete m_Setup;
  delete m_Entry;
}

void PlaylistMenuNode::EnableInput() {
  const i32 c = i32(m_Controller);
  BindButtons(c);
  BindDirections(c);
  Bind(c, kRawX, kActionDelete);
  Bind(c, kRawY, kActionUpload);
  Bind(c, kRawLeftTrigger, kActionPageUp);
  Bind(c, kRawRightTrigger, kActionPageDown);
  // Keeps the input handlers from running for the first frames, so the press that opened this
  // screen is not taken as an answer on it.
  m_InputDelay = kMenuInputDelay;
}

// Mirrors EnableInput binding for binding; one added there has to be cleared here too. It runs
// before Leave, because the parent's EnableInput may bind the same buttons again and clearing
// afterwards would undo that.
void PlaylistMenuNode::DisableInput() {
  const i32 c = i32(m_Controller);
  UnbindButtons(c);
  UnbindDirections(c);
  Unbind(c, kRawX, kActionDelete);
  Unbind(c, kRawY, kActionUpload);
  Unbind(c, kRawLeftTrigger, kActionPageUp);
  Unbind(c, kRawRightTrigger, kActionPageDown);
}

bool PlaylistMenuNode::IsPressed(u32 action) const { return WasPressed(action, i32(m_Controller)); }

// True when the input manager answered the query and reports the action down; a missing manager or
// an unanswered query counts as not held.
bool PlaylistMenuNode::IsHeld(u32 action) const {
  bool held = false;
  return g_InputMgr && g_InputMgr->IsActionDown(action, i32(m_Controller), &held) == kQueryAnswered && held;
}

// ---- the frame ----

int PlaylistMenuNode::Update(f32 dt) {
  NoOpUpdate();
  if (m_PlaylistPiece) m_PlaylistPiece->Update(dt);
  if (m_UGCPiece) m_UGCPiece->Update(dt);
  // Counts down in the background states as well, so the delay set by SwitchPlaylist runs on while
  // the next playlist loads.
  if (m_InputDelay > 0) --m_InputDelay;

  // The background states.
  switch (m_State) {
    // The background states return before the invitation, overlay and input delay checks below, so
    // a load, a save or a deletion already under way is dealt with before an invitation is acted
    // on.
    case kListing: UpdateListing(); return 0;
    case kLoading: UpdateLoading(); return 0;
    case kCountingLevels: UpdateCountingLevels(); return 0;
    case kDeletingPlaylist:
      // One call settles the deletion: there is no waiting here, and a result other than 1 counts
      // as failed.
      m_State = m_Content->UpdateDelete() == 1 ? kPlaylistDeleted : kPlaylistNotDeleted;
      return 0;
    case kDeletingLevel:
      if (m_Content->UpdateDelete() == 1) {
        m_State = kLevelDeleted;
        // The message that follows loads the playlist again from the store, so no unsaved moves
        // remain to ask about.
        m_Modified = 0;
      } else {
        m_State = kLevelNotDeleted;
      }
      return 0;
    case kSaving:
      if (m_Content->SaveMarked() == 1) {
        m_State = kSaved;
        m_Modified = 0;
      } else {
        m_State = kNotSaved;
      }
      return 0;
    case kFetchingDescription: UpdateFetchingDescription(); return 0;
    case kPreviewStored:
      if (m_SearchingPiece) m_SearchingPiece->Update(dt);
      StartShare();
      return 0;
    case kUploading:
      if (m_SearchingPiece) m_SearchingPiece->Update(dt);
      UpdateUploading();
      return 0;
    // May delete this node, so Update has to return without touching a member.
    case kClosing: UpdateClosing(); return 0;
    case kEnteringDescription:
      UpdateDescriptionEntry(dt);
      // The entry may have moved on to another state within this frame; the checks below are meant
      // for the time the text is still being entered.
      if (m_State != kEnteringDescription) return 0;
      break;
    default: break;
  }

  u32 invited = 0;
  // An accepted lobby invitation ends the screen. Without unsaved moves it leaves at once; with
  // them it asks first, and m_QuitRequested keeps the question from being opened again on later
  // frames.
  if (!m_QuitRequested && g_PlatformDashboard && g_PlatformDashboard->HasPendingLobbyJoin(&invited)) {
    if (m_Modified) {
      m_QuitRequested = 1;
      OpenSaveQuestion(AfterSave::Leave);
    } else {
      PlayUiSound(kUiSoundBack);
      DisableInput();
      Leave(true);
      return 0;
    }
  }
  if (IsPlatformOverlayActive() || m_InputDelay != 0) return 0;
  if (IsMessageOverlayActive()) {
    // Refilled on the frames the overlay is seen, so the input that closes it is not read here as
    // well.
    m_InputDelay = kMenuInputDelay;
    return 0;
  }
  // Without a valid player slot for the controller nobody can answer a question, so the screen
  // closes directly. With a parent, Leave still goes back to it in spite of the argument.
  if (!g_PlatformDashboard || !g_PlatformDashboard->IsValidPlayerSlot(m_Controller)) {
    DisableInput();
    Leave(true);
    return 0;
  }

  switch (m_State) {
    case kList: UpdateListScreen(); break;
    case kMoving: UpdateMove(); break;
    case kEdit: UpdateEdit(); break;
    case kAskDeletePlaylist:
    case kAskDeleteLevel: UpdateDeleteQuestion(); break;
    case kPlaylistDeleted:
    case kPlaylistNotDeleted:
    case kNoticeDamaged:
    case kNoticeNoPlaylists:
    case kNoticeNoLevels:
    case kNoticeLevelDamaged: UpdatePlaylistMessage(); break;
    case kLevelDeleted:
    case kLevelNotDeleted: UpdateLevelDeleteMessage(); break;
    case kAskSoloOrCoop: UpdateSoloOrCoop(); break;
    case kAskUpload: UpdateUploadQuestion(); break;
    case kAskSave: UpdateSaveQuestion(); break;
    case kSaved:
    case kNotSaved: UpdateSaveMessage(); break;
    case kUploaded:
    case kUploadedIdNotKept:
    case kUploadFailed:
    case kNeedThreeLevels: UpdateUploadMessage(); break;
    case kHelpList:
    case kHelpEdit:
    case kHelpMove: UpdateHelp(); break;
    default: break;
  }
  return 0;
}

// Polled once a frame while the store lists the playlists; a result not named here means waiting
// on. Success shows the list from its first entry, the other two end in a message.
void PlaylistMenuNode::UpdateListing() {
  switch (m_Content->UpdateListing()) {
    case PlatformContent::kListDone:
      m_State = kList;
      if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
      m_ListTop = 0;
      m_Content->SetSelection(0);
      UpdateListScroll();
      break;
    case PlatformContent::kListBadState:
      m_State = kNoticeDamaged;
      m_Selection = 0;
      break;
    case PlatformContent::kListNoUserFile:
      m_State = kNoticeNoPlaylists;
      m_Selection = 0;
      break;
    default: break;
  }
}

// Polls the load of the playlist itself. When it has levels, the first is requested and
// UpdateCountingLevels takes over. The other endings clear m_UploadAfterLoad, or a playlist opened
// later would start an upload by itself.
void PlaylistMenuNode::UpdateLoading() {
  switch (m_Content->UpdateLoad()) {
    case PlatformContent::kLoadWithLevels:
      m_LevelCount = 0;
      m_Content->StartLoad(i32(m_Controller), 0);
      m_State = kCountingLevels;
      break;
    case PlatformContent::kLoadNoLevels:
      m_UploadAfterLoad = false;
      m_State = kNoticeNoLevels;
      m_Selection = 0;
      break;
    case PlatformContent::kLoadFailed:
      m_UploadAfterLoad = false;
      m_State = kNoticeDamaged;
      m_Selection = 0;
      break;
    default: break;
  }
}

// Checks the level requested last and then requests the next, one a frame. With three levels the
// count goes 1, 2, 3, requesting index 1, then index 2, then entering the edit screen. A status
// other than 1 stops the chain with a message.
void PlaylistMenuNode::UpdateCountingLevels() {
  if (m_Content->GetLoadStatus() != 1) {
    m_UploadAfterLoad = false;
    m_State = kNoticeLevelDamaged;
    return;
  }
  ++m_LevelCount;
  if (m_LevelCount < m_Content->GetLevelCount()) {
    m_Content->StartLoad(i32(m_Controller), m_LevelCount);
    return;
  }
  EnterEditState();
  // The stored playlist was loaded again for an upload after its changes were discarded: the
  // upload goes on with what is stored.
  if (m_UploadAfterLoad) {
    m_UploadAfterLoad = false;
    BeginUpload();
  }
}

// Starts the edit screen on the name row with the hold counters cleared. m_Modified is left alone
// on purpose: after a cancelled question or a failed save the moves are still in memory and still
// have to be asked about.
void PlaylistMenuNode::EnterEditState() {
  m_HoldFrames[0] = m_HoldFrames[1] = m_HoldFrames[2] = m_HoldFrames[3] = 0;
  m_Selection = 0;
  m_State = kEdit;
  if (m_PlaylistPiece) {
    m_PlaylistPiece->SetChoice(kViewEdit);
    m_PlaylistPiece->SetPlaylistChoiceFrame(1);
  }
}

// Keeps the selection on the sixth of ten rows until an end of the list is near. With 20
// playlists, selection 12 gives top 7 and row 5; selection 17 would give top 12, but fewer than
// five entries remain, so top becomes 10 and the row 7. Ten playlists or fewer never scroll.
void PlaylistMenuNode::UpdateListScroll() {
  const i32 count = i32(m_Content->GetPlaylistCount());
  const i32 selection = m_Content->GetSelection();
  i32 top = 0;
  if (count > i32(kListRows)) {
    top = selection - 5;
    if (top <= 0) top = 0;
    if (count - selection < 5) top = count - i32(kListRows);
  }
  m_ListTop = u32(top);
  if (m_PlaylistPiece) m_PlaylistPiece->SetShortList(u32(selection - top));
}

// Gathers one keyboard or pad action a frame, lets the mouse override the selection, and then
// acts. Held directions and paging are tested before accept, so accept does nothing on a frame
// that also scrolls.
void PlaylistMenuNode::UpdateListScreen() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  const i32 count = i32(m_Content->GetPlaylistCount());
  bool open = false, back = false, help = false;
  const i32 before = m_Content->GetSelection();
  if (IsHeld(kMenuDown)) {
    m_Content->SelectNext(true);
  } else if (IsHeld(kMenuUp)) {
    m_Content->SelectPrevious(true);
  } else if (IsHeld(kActionPageDown)) {
    m_Content->SelectForward(10);
  } else if (IsHeld(kActionPageUp)) {
    m_Content->SelectBack(10);
  } else if (IsPressed(kMenuAccept)) {
    open = true;
  } else if (IsPressed(kMenuBack) || WasRightClicked()) {
    back = true;
  } else if (IsPressed(kMenuExtra)) {
    help = true;
  }
  // Starts from the selection the keys have just set; a row under the cursor replaces it.
  i32 candidate = m_Content->GetSelection();
  if (!open && !back && !help) {
    for (u32 r = 0; r < kListRows; ++r)
      if (IsMouseOver(kListRowAreas[r])) candidate = i32(m_ListTop + r);
    if (WasLeftClicked()) {
      // The test against count is needed here because open acts on the current selection: a click
      // on an empty row would otherwise open whichever playlist was selected before.
      for (u32 r = 0; r < kListRows; ++r)
        if (WasClickedIn(kListRowAreas[r]) && i32(m_ListTop + r) < count) candidate = i32(m_ListTop + r), open = true;
      if (WasClickedIn(kHelpButtonArea)) help = true;
      if (WasClickedIn(kActionButtonArea)) open = true;
    }
  }
  // Rows below a short list still have areas. With 3 playlists, hovering the eighth row gives
  // candidate 7, which is dropped here.
  if (candidate != m_Content->GetSelection() && candidate < count) m_Content->SetSelection(candidate);
  if (m_Content->GetSelection() != before) {
    PlayUiSound(kUiSoundMove);
    UpdateListScroll();
    m_InputDelay = kMenuInputDelay;
  }
  if (open && count > 0) {
    PlayUiSound(kUiSoundSelect);
    m_Content->ResetPlaylist(i32(m_Controller));
    m_State = kLoading;
  } else if (back) {
    DisableInput();
    PlayUiSound(kUiSoundBack);
    Leave(false);
  } else if (help) {
    m_State = kHelpList;
  }
}

// Steps the store's selection and loads the playlist found there, replacing the one in memory, so
// callers first have to settle unsaved moves.
void PlaylistMenuNode::SwitchPlaylist(bool forward) {
  PlayUiSound(kUiSoundMove);
  if (forward) m_Content->SelectNext(true);
  else m_Content->SelectPrevious(true);
  m_Content->ResetPlaylist(i32(m_Controller));
  m_State = kLoading;
  // Remembered so that accepting the message about an unusable playlist skips on in the same
  // direction instead of going back.
  m_LastSwitchForward = forward ? 1 : 0;
  m_InputDelay = kSwitchDelay;
}

// Selection 0 is the name row and 1 upwards are the levels in two columns, so up and down step by
// 2, left and right by 1. On the name row left and right change the playlist instead. A step onto
// a level that does not exist is refused: with 5 levels, down from 4 stays at 4.
void PlaylistMenuNode::UpdateEdit() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  const i32 before = m_Selection;
  const i32 levels = i32(m_LevelCount);
  bool select = false, next = false, previous = false, upload = false, help = false;
  if (IsHeld(kMenuAccept)) {
    select = true;
  } else if (IsPressed(kMenuDown)) {
    if (m_Selection == 0) m_Selection = levels > 0 ? 1 : 0;
    else if (m_Selection + 2 <= levels) m_Selection += 2;
  } else if (IsPressed(kMenuUp)) {
    if (m_Selection == 1 || m_Selection == 2) m_Selection = 0;
    else if (m_Selection > 2) m_Selection -= 2;
  } else if (IsHeld(kMenuRight)) {
    if (m_Selection == 0) next = true;
    else if ((m_Selection % 2) == 1 && m_Selection + 1 <= levels) m_Selection += 1;
  } else if (IsHeld(kMenuLeft)) {
    if (m_Selection == 0) previous = true;
    else if ((m_Selection % 2) == 0 && m_Selection > 1) m_Selection -= 1;
  } else if (IsPressed(kActionUpload)) {
    upload = true;
  } else if (IsPressed(kMenuExtra)) {
    help = true;
  }
  // The cursor has the last word over a direction pressed in the same frame, as long as it rests
  // on the name row or on an existing level.
  if (IsMouseOver(kNameRowArea)) m_Selection = 0;
  for (i32 k = 1; k <= levels; ++k)
    if (IsMouseOver(LevelArea(u32(k)))) m_Selection = k;
  if (WasLeftClicked()) {
    if (WasClickedIn(kPreviousArrowArea)) previous = true;
    else if (WasClickedIn(kNextArrowArea)) next = true;
    for (i32 k = 1; k <= levels; ++k)
      if (WasClickedIn(LevelArea(u32(k)))) m_Selection = k, select = true;
    if (WasClickedIn(kHelpButtonArea)) help = true;
    if (WasClickedIn(kActionButtonArea)) upload = true;
  }

  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(u32(m_Selection) + 1);
  }
  if (select && m_Selection > 0) {
    m_State = kMoving;
    // The carried look lies 16 frames after the level's own number: level 3 changes from frame 4
    // to frame 19.
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(u32(m_Selection) + kCarriedFrameOffset);
    m_HoldFrames[0] = m_HoldFrames[1] = m_HoldFrames[2] = m_HoldFrames[3] = 0;
    return;
  }
  if (next || previous) {
    // Moved levels are never dropped without the question.
    if (m_Modified) OpenSaveQuestion(next ? AfterSave::NextPlaylist : AfterSave::PreviousPlaylist);
    else SwitchPlaylist(next);
    return;
  }
  if (IsPressed(kActionDelete)) {
    if (m_Selection == 0) {
      OpenDeleteQuestion(kAskDeletePlaylist, kEdit);
    } else {
      // The store counts levels from 0, the selection from 1, so box 4 deletes index 3.
      m_LevelToDelete = u32(m_Selection - 1);
      OpenDeleteQuestion(kAskDeleteLevel, kEdit);
    }
    return;
  }
  // An upload request wins over back and help; those are read on frames without one.
  if (!upload) {
    if (IsPressed(kMenuBack) || WasRightClicked()) {
      if (!m_Modified) {
        m_State = kList;
        if (m_PlaylistPiece) m_PlaylistPiece->SetChoice(kViewList);
        UpdateListScroll();
        m_InputDelay = kMenuInputDelay;
      } else {
        OpenSaveQuestion(AfterSave::Leave);
      }
    } else if (help) {
      m_State = kHelpEdit;
    }
    return;
  }
  // An upload needs at least three levels. This is tested before the save question, so the player
  // is not asked to save for an upload that cannot start.
  if (m_LevelCount < 3) {
    m_State = kNeedThreeLevels;
    return;
  }
  PlayUiSound(kUiSoundSelect);
  if (m_Modified) OpenSaveQuestion(AfterSave::Upload);
  else BeginUpload();
}

// Handles a level that has been picked up. A step swaps it with the level at the target box and
// the selection follows it. Dropping it merely returns to the edit screen, because the swaps have
// already been made in the store's playlist.
void PlaylistMenuNode::UpdateMove() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  const i32 levels = i32(m_LevelCount);
  if (WasLeftClicked() && WasClickedIn(kNameRowArea)) {
    m_Selection = 0;
    m_State = kEdit;
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(1);
    m_InputDelay = kMenuInputDelay;
    return;
  }
  // All of these put the level down where it stands; none takes the moves back, and the delete and
  // upload buttons do not start their usual action here.
  if (IsPressed(kMenuAccept) || IsPressed(kMenuBack) || IsPressed(kActionDelete) || IsPressed(kActionUpload) ||
      WasRightClicked()) {
    m_State = kEdit;
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(u32(m_Selection) + 1);
    m_InputDelay = kMenuInputDelay;
    return;
  }
  // Swaps the carried level with the one at target and reports whether anything changed. For
  // levels A B C D, carrying A from 1 to 3 swaps indices 0 and 2 and gives C B A D. A selection of
  // 0 would wrap to a huge index in the cast and is refused by the count test.
  auto tryStep = [&](i32 target) {
    if (target < 1 || target > levels || target == m_Selection) return false;
    const u32 count = m_Content->GetLevelCount();
    if (u32(m_Selection - 1) >= count || u32(target - 1) >= count) return false;
    m_Content->SwapLevels(u32(m_Selection - 1), u32(target - 1));
    m_Selection = target;
    return true;
  };
  const i32 s = m_Selection;
  bool moved = false;
  if (IsPressed(kMenuDown)) moved = s + 2 <= levels && tryStep(s + 2);
  else if (IsPressed(kMenuUp)) moved = s > 2 && tryStep(s - 2);
  else if (IsHeld(kMenuRight)) moved = (s % 2) == 1 && s + 1 <= levels && tryStep(s + 1);
  else if (IsHeld(kMenuLeft)) moved = (s % 2) == 0 && s > 1 && tryStep(s - 1);

  // Counts the frames a vertical direction is held, and changing between down and up starts
  // afresh. Left and right need no counter, since one step reaches the other column and the next
  // is refused.
  if (IsHeld(kMenuDown)) {
    ++m_HoldFrames[0];
    m_HoldFrames[1] = m_HoldFrames[2] = m_HoldFrames[3] = 0;
  } else if (IsHeld(kMenuUp)) {
    ++m_HoldFrames[1];
    m_HoldFrames[0] = m_HoldFrames[2] = m_HoldFrames[3] = 0;
  }
  if (IsPressed(kMenuExtra) || (WasLeftClicked() && WasClickedIn(kHelpButtonArea))) {
    m_State = kHelpMove;
    return;
  }
  // A click swaps with the clicked level however far away it is, not just with a neighbour.
  if (!moved && WasLeftClicked()) {
    for (i32 k = 1; k <= levels; ++k)
      if (WasClickedIn(LevelArea(u32(k)))) {
        moved = tryStep(k);
        break;
      }
  }
  // Repeats a vertical step once the direction has been held for more than kMoveRepeat counted
  // frames. A successful step clears the counters below, so the next repeat waits as long again.
  // Frames spent in the input delay are not counted, as this method does not run then.
  if (!moved) {
    if (m_HoldFrames[0] > kMoveRepeat) moved = m_Selection + 2 <= levels && tryStep(m_Selection + 2);
    else if (m_HoldFrames[1] > kMoveRepeat) moved = m_Selection > 2 && tryStep(m_Selection - 2);
  }
  if (moved) {
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
    m_HoldFrames[0] = m_HoldFrames[1] = m_HoldFrames[2] = m_HoldFrames[3] = 0;
    m_Modified = 1;
    if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(u32(m_Selection) + kCarriedFrameOffset);
  }
}

// Starts on cancel (0), so a second accept pressed in haste deletes nothing. returnState is where
// a refusal leads.
void PlaylistMenuNode::OpenDeleteQuestion(u32 state, u32 returnState) {
  m_State = state;
  m_DeleteReturnState = returnState;
  m_Selection = 0;
  if (m_ConfirmPiece) {
    m_ConfirmPiece->SetMainFrame(kBoxDelete);
    m_ConfirmPiece->ShowTrashConfirm(0);
  }
}

void PlaylistMenuNode::UpdateDeleteQuestion() {
  const i32 before = m_Selection;
  bool answer = false, cancel = false;
  if (IsPressed(kMenuAccept)) answer = true;
  else if (IsPressed(kMenuBack) || WasRightClicked()) cancel = true;
  else if (IsPressed(kMenuRight)) m_Selection = 1;
  else if (IsPressed(kMenuLeft)) m_Selection = 0;
  if (IsMouseOver(kDeleteCancelArea)) m_Selection = 0;
  if (IsMouseOver(kDeleteYesArea)) m_Selection = 1;
  if (WasLeftClicked()) {
    if (WasClickedIn(kDeleteCancelArea)) m_Selection = 0, answer = true;
    else if (WasClickedIn(kDeleteYesArea)) m_Selection = 1, answer = true;
    else if (WasClickedIn(kAcceptPromptArea)) answer = true;
    else if (WasClickedIn(kBackPromptArea)) cancel = true;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ConfirmPiece) m_ConfirmPiece->ShowTrashConfirm(m_Selection == 1 ? 1 : 0);
  }
  // Both branches just prepare the deletion and check that the store accepted it. The call that
  // carries it out, UpdateDelete, follows from Update on a later frame.
  if (answer && m_Selection == 1) {
    if (m_State == kAskDeletePlaylist) {
      m_Content->DeleteSelected(i32(m_Controller));
      m_State = m_Content->GetState() == PlatformContent::kDeletePending ? kDeletingPlaylist : kPlaylistNotDeleted;
    } else {
      m_Content->RemoveLevel(i32(m_Controller), m_LevelToDelete);
      m_State = m_Content->GetState() == PlatformContent::kLevelRemoved ? kDeletingLevel : kLevelNotDeleted;
    }
    return;
  }
  if (answer || cancel) {
    // Back to where the question was asked: the edit screen, or the message it was opened from.
    if (m_DeleteReturnState == kEdit) EnterEditState();
    else m_State = m_DeleteReturnState, m_Selection = 0;
  }
}

// Whether or not the level was deleted, the playlist is loaded again from the store, which also
// counts its levels anew and ends on the edit screen if that succeeds.
void PlaylistMenuNode::UpdateLevelDeleteMessage() {
  const bool prompt = WasLeftClicked() && (WasClickedIn(kAcceptPromptArea) || WasClickedIn(kBackPromptArea));
  if (!(IsPressed(kMenuAccept) || IsPressed(kMenuBack) || prompt || WasRightClicked())) return;
  PlayUiSound(kUiSoundBack);
  m_Content->ResetPlaylist(i32(m_Controller));
  m_State = kLoading;
  m_Selection = 0;
  if (m_PlaylistPiece) m_PlaylistPiece->SetPlaylistChoiceFrame(1);
}

// Shared by the messages after listing, loading and deleting a playlist. Accept skips an unusable
// playlist when there are others and leaves the screen otherwise; back leaves in either case.
void PlaylistMenuNode::UpdatePlaylistMessage() {
  const bool accept = IsPressed(kMenuAccept) || (WasLeftClicked() && WasClickedIn(kAcceptPromptArea));
  const bool back = !accept && (IsPressed(kMenuBack) || (WasLeftClicked() && WasClickedIn(kBackPromptArea)) ||
                                WasRightClicked());
  const bool canDelete = m_State == kNoticeDamaged || m_State == kNoticeNoLevels;
  if (accept) {
    PlayUiSound(kUiSoundBack);
    const bool skip = m_State == kNoticeDamaged || m_State == kNoticeNoLevels || m_State == kNoticeLevelDamaged;
    if (skip && m_Content && m_Content->GetPlaylistCount() > 1) {
      if (m_LastSwitchForward) m_Content->SelectNext(true);
      else m_Content->SelectPrevious(true);
      m_Content->ResetPlaylist(i32(m_Controller));
      m_State = kLoading;
      m_Selection = 0;
    } else {
      DisableInput();
      Leave(false);
    }
    return;
  }
  if (back) {
    PlayUiSound(kUiSoundBack);
    DisableInput();
    Leave(false);
    return;
  }
  // Passes the current message as the return state, so refusing the deletion shows this message
  // again rather than an edit screen for a playlist that was not loaded.
  if (canDelete && m_Content && (IsPressed(kActionDelete) || (WasLeftClicked() && WasClickedIn(kActionButtonArea))))
    OpenDeleteQuestion(kAskDeletePlaylist, m_State);
}

// Call it while m_Modified is set; after holds what the player was about to do, which is resumed
// once the question is answered with save or discard.
void PlaylistMenuNode::OpenSaveQuestion(AfterSave after) {
  m_State = kAskSave;
  m_Selection = kAnswerSave;
  m_AfterSave = after;
  if (m_ConfirmPiece) {
    m_ConfirmPiece->SetMainFrame(kBoxSave);
    m_ConfirmPiece->ShowSaveDiscard(0);
  }
  m_InputDelay = kMenuInputDelay;
}

void PlaylistMenuNode::UpdateSaveQuestion() {
  const i32 before = m_Selection;
  i32 chosen = m_Selection;
  bool answer = false, back = false;
  if (IsPressed(kMenuAccept)) answer = true;
  else if (IsPressed(kMenuBack) || WasRightClicked()) back = true;
  else if (IsPressed(kMenuDown)) chosen = kAnswerCancel;
  else if (IsPressed(kMenuUp) && m_Selection == kAnswerCancel) chosen = kAnswerSave;
  else if (IsPressed(kMenuRight) && m_Selection == kAnswerSave) chosen = kAnswerDiscard;
  else if (IsPressed(kMenuLeft) && m_Selection == kAnswerDiscard) chosen = kAnswerSave;
  if (IsMouseOver(kSaveBoxArea)) chosen = kAnswerSave;
  if (IsMouseOver(kDiscardBoxArea)) chosen = kAnswerDiscard;
  if (IsMouseOver(kCancelBoxArea)) chosen = kAnswerCancel;
  if (WasLeftClicked()) {
    if (WasClickedIn(kSaveBoxArea)) chosen = kAnswerSave, answer = true;
    else if (WasClickedIn(kDiscardBoxArea)) chosen = kAnswerDiscard, answer = true;
    else if (WasClickedIn(kCancelBoxArea)) chosen = kAnswerCancel, answer = true;
    else if (WasClickedIn(kAcceptPromptArea)) answer = true;
    else if (WasClickedIn(kBackPromptArea)) back = true;
  }
  // While a lobby invitation waits, the question cannot be cancelled.
  if (!(m_QuitRequested && chosen == kAnswerCancel)) m_Selection = chosen;
  else if (answer && chosen == kAnswerCancel) answer = false;
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ConfirmPiece) m_ConfirmPiece->ShowSaveDiscard(u32(m_Selection));
    m_InputDelay = kMenuInputDelay;
    // A click can change the selection and answer in the same frame, so the method stops here only
    // when the selection merely moved.
    if (!answer && !back) return;
  }
  // Normally returns to editing with the moves kept and m_Modified still set. With an invitation
  // waiting it leaves at once, without saving.
  if (back) {
    m_InputDelay = kMenuInputDelay;
    if (!m_QuitRequested) {
      EnterEditState();
    } else {
      DisableInput();
      PlayUiSound(kUiSoundBack);
      Leave(true);
    }
    return;
  }
  if (!answer) return;
  m_InputDelay = kMenuInputDelay;
  switch (m_Selection) {
    case kAnswerSave:
      PlayUiSound(kUiSoundSelect);
      // Only marks the playlist; SaveMarked runs from Update in the kSaving state and decides
      // which message comes next.
      m_Content->MarkForSave();
      m_State = kSaving;
      break;
    case kAnswerDiscard:
      PlayUiSound(kUiSoundSelect);
      if (m_QuitRequested || m_AfterSave == AfterSave::Leave) {
        DisableInput();
        PlayUiSound(kUiSoundBack);
        Leave(m_QuitRequested != 0);
        break;
      }
      // The moves are dropped: what follows works on the stored playlist, never on the one in memory.
      m_Modified = 0;
      if (m_AfterSave == AfterSave::Upload) {
        // Asks UpdateCountingLevels to start the upload once the stored playlist is back in
        // memory.
        m_UploadAfterLoad = true;
        m_Content->ResetPlaylist(i32(m_Controller));
        m_State = kLoading;
      } else {
        SwitchPlaylist(m_AfterSave == AfterSave::NextPlaylist);
      }
      break;
    default:
      PlayUiSound(kUiSoundBack);
      EnterEditState();
      break;
  }
}

void PlaylistMenuNode::UpdateSaveMessage() {
  const bool prompt = WasLeftClicked() && (WasClickedIn(kAcceptPromptArea) || WasClickedIn(kBackPromptArea));
  if (!(IsPressed(kMenuAccept) || IsPressed(kMenuBack) || prompt)) return;
  AfterSaveQuestion();
}

// Continues with what the player wanted before the question. It reads the outcome from m_State, so
// that has to be still kSaved or kNotSaved when this is called.
void PlaylistMenuNode::AfterSaveQuestion() {
  const bool saved = m_State == kSaved;
  if (m_QuitRequested || m_AfterSave == AfterSave::Leave) {
    DisableInput();
    PlayUiSound(kUiSoundBack);
    Leave(m_QuitRequested != 0);
    return;
  }
  // A failed save changes nothing yet: the player is back at the playlist with the moves kept.
  if (!saved) {
    EnterEditState();
    return;
  }
  if (m_AfterSave == AfterSave::Upload) BeginUpload();
  else SwitchPlaylist(m_AfterSave == AfterSave::NextPlaylist);
}

// Returns to the screen the help was opened from by setting the state alone, so the selection, and
// a carried level, are as they were.
void PlaylistMenuNode::UpdateHelp() {
  if (m_ButtonsPiece) m_ButtonsPiece->Update(0.0f);
  if (!(IsPressed(kMenuBack) || IsPressed(kMenuAccept) || IsPressed(kMenuExtra) || WasRightClicked())) return;
  if (m_State == kHelpList) m_State = kList;
  else if (m_State == kHelpEdit) m_State = kEdit;
  else m_State = kMoving;
}

// Leaves in one of three ways: back to the parent, straight to the primary menu, or through
// kClosing, where UpdateClosing finishes. The first two delete the node, so callers must not use
// it afterwards.
void PlaylistMenuNode::Leave(bool toMainMenu) {
  if (m_Parent) {
    m_Parent->EnableInput();
    // The record stays with the parent; without this the destructor would free it under the
    // parent.
    m_Setup = nullptr;
    delete this;
    return;
  }
  if (toMainMenu || m_QuitRequested) {
    OpenPrimaryMenu(m_RenderContext);
    delete this;
    return;
  }
  if (m_UGCPiece) m_UGCPiece->SetState(5);
  m_State = kClosing;
}

// Opened from the editor's entry menu, the manager goes back to it with the record.
void PlaylistMenuNode::UpdateClosing() {
  // Waits until the piece reports its drop finished; without the piece the next menu opens at
  // once.
  if (m_UGCPiece && !m_UGCPiece->IsEditorDropDone()) return;
  if (m_Setup && OpenEditorModeMenu(m_RenderContext, m_Setup)) {
    // The editor menu has taken the record over, so the destructor must not free it. If that menu
    // could not be opened, the pointer stays set, the primary menu opens and the record is freed
    // with this node.
    m_Setup = nullptr;
  } else {
    OpenPrimaryMenu(m_RenderContext);
  }
  delete this;
}
