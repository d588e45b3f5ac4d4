// The help menu's Controls page: a labelled pad picture for game pads, or for the keyboard a grid
// of the game's (or, in an editor test game, the editor's) key bindings whose cells the player
// rebinds by selecting one and pressing a key, with a way back to the default keys.
#include "Core/FlashFontMgr.h"
#include "Core/StringIds.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuShared.h"
#include "Pieces/KeyPrompts.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"

using namespace helpmenu;

namespace {
// Shows the controls and lets the player change key bindings on one of two grids, picked by
// m_ControlsPage. A cell number is both a slot of the binding set and the value stored in the
// grid; FindCell turns it into a row and column for moves and clicks. EnterControls picks the page
// from the owner's controller, StepControls moves between cells or waits for a key, and
// LeaveControls stores the bindings. If no pause key is bound, LeaveControls shows a notice
// instead, which leads back to the page.
constexpr u32 kHeaderControls = 75;
constexpr i32 kRows = 5, kCols = 8;
// Both grids contain these two slots, so a player can reach them on either page to satisfy the
// check in LeaveControls.
constexpr u32 kPauseSlot = 28, kPauseAltSlot = 29;
constexpr i32 kTextResetDefault = 1155;
constexpr i32 kTextNoPause1 = 1174, kTextNoPause2 = 1175;
const FloatRect kResetArea{0.04f, 0.19f, -0.42f, -0.58f};

// Slots of the two grids by row and column; 0 is an empty cell.
constexpr i32 kGameGrid[kRows][kCols] = {
    {1, 2, 9, 10, 17, 18, 34, 35},   {3, 4, 11, 12, 19, 20, 36, 37}, {5, 6, 13, 14, 21, 22, 30, 31},
    {7, 8, 15, 16, 23, 24, 32, 33},  {0, 0, 25, 26, 28, 29, 0, 0},
};
// A slot can stand elsewhere than in the game grid: 34 is in column 6 there and in column 2 here,
// counting from 0. A cell number must therefore be looked up with its own page.
constexpr i32 kEditorGrid[kRows][kCols] = {
    {1, 2, 34, 35, 17, 18, 23, 24},  {3, 4, 36, 37, 19, 20, 21, 22}, {5, 6, 30, 31, 13, 14, 28, 29},
    {7, 8, 32, 33, 15, 16, 25, 26},  {0, 0, 0, 0, 0, 0, 0, 0},
};
// Labels by row and action group; 0 is none.
constexpr i32 kGameLabels[kRows][4] = {
    {1143, kTextPressToTalk, 1151, 1156}, {1144, 1147, 1152, 1157}, {1145, 1149, 1153, 1158}, {1146, 1150, 1154, 1159},
    {0, 1148, 1160, 0},
};
constexpr i32 kEditorLabels[kRows][4] = {
    {1143, 1162, 1166, 1171}, {1144, 1163, 1167, 1170}, {1145, 1164, 1168, 1172}, {1146, 1165, 1169, 1173},
    {0, 0, 0, 0},
};
// The cells' mouse areas by grid position.
const FloatRect kCellAreas[kRows][kCols] = {
    {{-0.7f, -0.62f, 0.56f, 0.44f}, {-0.59f, -0.5f, 0.56f, 0.44f}, {-0.23f, -0.15f, 0.56f, 0.44f},
     {-0.12f, -0.03f, 0.56f, 0.44f}, {0.24f, 0.33f, 0.56f, 0.44f}, {0.36f, 0.44f, 0.56f, 0.44f},
     {0.71f, 0.8f, 0.56f, 0.44f}, {0.82f, 0.92f, 0.56f, 0.44f}},
    {{-0.7f, -0.62f, 0.38f, 0.27f}, {-0.59f, -0.5f, 0.38f, 0.27f}, {-0.23f, -0.15f, 0.38f, 0.27f},
     {-0.12f, -0.03f, 0.38f, 0.27f}, {0.24f, 0.33f, 0.36f, 0.27f}, {0.36f, 0.44f, 0.38f, 0.27f},
     {0.71f, 0.8f, 0.36f, 0.27f}, {0.82f, 0.92f, 0.36f, 0.27f}},
    {{-0.7f, -0.62f, 0.21f, 0.09f}, {-0.59f, -0.5f, 0.21f, 0.09f}, {-0.23f, -0.15f, 0.21f, 0.09f},
     {-0.12f, -0.03f, 0.21f, 0.09f}, {0.24f, 0.33f, 0.21f, 0.09f}, {0.36f, 0.44f, 0.21f, 0.09f},
     {0.71f, 0.8f, 0.21f, 0.07f}, {0.82f, 0.92f, 0.21f, 0.09f}},
    {{-0.7f, -0.62f, 0.04f, -0.08f}, {-0.59f, -0.5f, 0.04f, -0.08f}, {-0.23f, -0.15f, 0.04f, -0.08f},
     {-0.12f, -0.03f, 0.04f, -0.08f}, {0.24f, 0.33f, 0.04f, -0.08f}, {0.36f, 0.44f, 0.04f, -0.08f},
     {0.71f, 0.8f, 0.04f, -0.08f}, {0.82f, 0.92f, 0.04f, -0.08f}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {-0.23f, -0.15f, -0.14f, -0.25f}, {-0.12f, -0.03f, -0.13f, -0.24f},
     {0.24f, 0.32f, -0.14f, -0.24f}, {0.36f, 0.45f, -0.14f, -0.25f}, {0, 0, 0, 0}, {0, 0, 0, 0}},
};
// The order in which a click tests the cells.
constexpr i32 kGameClickOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 25, 26,
                                   17, 18, 19, 20, 21, 22, 23, 24, 34, 35, 36, 37, 30, 31, 32, 33, 28, 29};
// Has to list every filled cell of its grid, since a slot left out could be reached by key but not
// by click.
constexpr i32 kEditorClickOrder[] = {1,  2,  3,  4,  5,  6,  7,  8,  34, 35, 36, 37, 30, 31, 32, 33,
                                     17, 18, 19, 20, 13, 14, 15, 16, 21, 22, 23, 24, 28, 29, 25, 26};

// Label group g belongs to key columns 2g and 2g + 1: group 1 at -0.44 stands beside the keys at
// -0.335 and -0.13.
constexpr f32 kLabelX[4] = {-1.27f, -0.44f, 0.4f, 1.24f};
constexpr f32 kLabelY[kRows] = {0.45f, 0.27f, 0.1f, -0.07f, -0.24f};
constexpr f32 kKeyX[kCols] = {-1.175f, -0.97f, -0.335f, -0.13f, 0.51f, 0.715f, 1.34f, 1.545f};
constexpr f32 kKeyY[kRows] = {0.47f, 0.3f, 0.12f, -0.05f, -0.22f};

// The pad page's labels: game text, editor test text, y, colour.
struct PadLabel {
  i32 game, editor;
  f32 y;
  u32 colour;
};
const PadLabel kPadLabels[10] = {
    {1147, 857, 0.51f, 0xFFFFFFFFu}, {624, 857, 0.34f, 0xd0d0d0ffu},  {625, 859, 0.09f, 0xFFFFFFFFu},
    {1135, 858, 0.51f, 0xFFFFFFFFu}, {626, 858, 0.34f, 0xFFFFFFFFu},  {627, 860, 0.14f, 0x0063b5ffu},
    {628, 862, 0.04f, 0x0000b5ffu},  {629, 863, -0.065f, 0x00b517ffu}, {631, 861, -0.18f, 0xb51700ffu},
    {630, 1102, -0.35f, 0x000000ffu},
};

// Returns the array by reference, so callers keep its dimensions. Any page but the editor's gives
// the game grid, so callers check IsBindingPage first where that matters.
const i32 (&Grid(i32 page))[kRows][kCols] {
  return page == HelpMenuNode::kEditorKeysPage ? kEditorGrid : kGameGrid;
}
// The rows the column's cells use on the page (row 5 only for columns 3..6 of the game grid).
i32 ColumnRows(i32 page, i32 col) {
  // CellMove uses this as its modulus, so that moving up or down wraps before the empty cells of
  // the last row. Columns count from 0 here, and the editor grid has four usable rows throughout.
  return page == HelpMenuNode::kKeysPage && col >= 2 && col <= 5 ? kRows : kRows - 1;
}
// Rejects 0 before searching, because 0 marks empty cells and would match the first of them. On
// failure row and col are left as they were. Slot 28 on the game page gives row 4, column 4.
bool FindCell(i32 page, i32 cell, i32* row, i32* col) {
  if (cell <= 0) return false;
  const auto& grid = Grid(page);
  for (i32 r = 0; r < kRows; ++r)
    for (i32 c = 0; c < kCols; ++c)
      if (grid[r][c] == cell) {
        *row = r;
        *col = c;
        return true;
      }
  return false;
}
u32 BindingSet(i32 page) { return page == HelpMenuNode::kEditorKeysPage ? kKeyBindingsEditor : kKeyBindingsPlay; }
bool IsBindingPage(i32 page) { return page == HelpMenuNode::kKeysPage || page == HelpMenuNode::kEditorKeysPage; }
}  // namespace

// Computes the next cell without changing any state. When no cell is selected yet, the action
// picks a starting one: 1 at the top left for down and right, 7 at the foot of the first column
// for up, and for left 35 at the top right of the game grid or 1 on the editor's.
i32 HelpMenuNode::CellMove(i32 page, i32 cell, u32 action) {
  if (!IsBindingPage(page)) return cell;
  i32 row = 0, col = 0;
  if (!FindCell(page, cell, &row, &col)) {
    switch (action) {
      case kMenuDown:
      case kMenuRight: return 1;
      case kMenuUp: return 7;
      case kMenuLeft: return page == kKeysPage ? 35 : 1;
      default: return cell;
    }
  }
  const auto& grid = Grid(page);
  if (action == kMenuRight || action == kMenuLeft) {
    const i32 dir = action == kMenuRight ? 1 : -1;
    // Adding kCols keeps the index from going negative: left from column 0 gives (0 - 1 + 8) % 8 =
    // 7. Empty cells are passed over, so right from slot 29 in the game's last row skips columns
    // 6, 7, 0 and 1 and lands on 25.
    for (i32 c = (col + dir + kCols) % kCols; c != col; c = (c + dir + kCols) % kCols)
      if (grid[row][c] != 0) return grid[row][c];
    return cell;
  }
  if (action == kMenuDown || action == kMenuUp) {
    const i32 rows = ColumnRows(page, col);
    const i32 dir = action == kMenuDown ? 1 : -1;
    // Down from slot 7 gives (3 + 1 + 4) % 4 = 0 and so slot 1, while down from 15 in the game
    // grid, a column with five rows, goes on to 25.
    return grid[(row + dir + rows) % rows][col];
  }
  return cell;
}

void HelpMenuNode::ShowCells(i32 cell, bool waiting) {
  if (!m_HelpPiece) return;
  if (m_ControlsPage == kEditorKeysPage) m_HelpPiece->ShowEditorBindings(u32(cell), waiting ? 1 : 0);
  else m_HelpPiece->ShowKeyboardBindings(u32(cell), waiting ? 1 : 0);
}

void HelpMenuNode::EnterControls() {
  m_State = kStateControls;
  m_WaitingForKey = 0;
  // Without an input manager the type matches no case below, so the page stays as it was.
  const u32 type = g_InputMgr ? u32(g_InputMgr->GetControllerType(m_OwnerController)) : u32(kControllerNone);
  switch (type) {
    case kControllerXInput:
    case kControllerLogitech: m_ControlsPage = kPadPage1; break;
    case kControllerMotioninJoy: m_ControlsPage = kPadPage2; break;
    case kControllerKeyboard:
      // Only a test game uses the editor's keys; outside a game the play bindings are shown.
      m_ControlsPage = m_GameNode && m_GameNode->IsEditorTest() ? kEditorKeysPage : kKeysPage;
      break;
    default: break;  // another kind of controller keeps the page shown last
  }
  if (m_HelpPiece) m_HelpPiece->ShowMain(u32(m_ControlsPage));
  if (IsBindingPage(m_ControlsPage)) {
    // 0 means that no cell is selected, so accept does nothing until a direction or a click picks
    // one.
    m_TargetCell = m_CurrentCell = 0;
    ShowCells(0, false);
  }
  m_Selection = 0;
}

// m_TargetCell is where the input leads and m_CurrentCell what the page shows; a difference at the
// end causes one update of the piece. Leaving is handled last, since LeaveControls changes the
// state.
void HelpMenuNode::StepControls() {
  const i32 owner = i32(m_OwnerController);
  if (!IsBindingPage(m_ControlsPage)) {
    if (WasPressed(kMenuAccept, owner) || WasPressed(kMenuBack, owner) || WasRightClicked()) LeaveControls();
    return;
  }
  const u32 set = BindingSet(m_ControlsPage);
  // While waiting, no menu input is read, not even back: each frame only offers the pressed key to
  // BindPressedKey, and the wait ends once that reports success.
  if (m_WaitingForKey) {
    if (g_InputMgr && g_InputMgr->BindPressedKey(set, u32(m_TargetCell))) {
      m_WaitingForKey = 0;
      ShowCells(m_TargetCell, false);
    }
    return;
  }
  bool start = false, leave = false, reset = false;
  // With no cell selected, accept falls through to the other tests instead of binding slot 0.
  if (WasPressed(kMenuAccept, owner) && m_TargetCell != 0) {
    start = true;
  } else if (WasPressed(kMenuBack, owner)) {
    leave = true;
  } else if (WasPressed(kMenuDown, owner)) {
    m_TargetCell = CellMove(m_ControlsPage, m_CurrentCell, kMenuDown);
  } else if (WasPressed(kMenuUp, owner)) {
    m_TargetCell = CellMove(m_ControlsPage, m_CurrentCell, kMenuUp);
  } else if (WasPressed(kMenuRight, owner)) {
    m_TargetCell = CellMove(m_ControlsPage, m_CurrentCell, kMenuRight);
  } else if (WasPressed(kMenuLeft, owner)) {
    m_TargetCell = CellMove(m_ControlsPage, m_CurrentCell, kMenuLeft);
  } else if (WasLeftClicked()) {
    const i32* order = m_ControlsPage == kKeysPage ? kGameClickOrder : kEditorClickOrder;
    const u32 count = m_ControlsPage == kKeysPage ? std::size(kGameClickOrder) : std::size(kEditorClickOrder);
    bool hit = false;
    for (u32 i = 0; i < count && !hit; ++i) {
      i32 row = 0, col = 0;
      if (!FindCell(m_ControlsPage, order[i], &row, &col) || !WasClickedIn(kCellAreas[row][col])) continue;
      hit = true;
      // The first click on a cell selects it; a click on the selected cell starts the rebinding,
      // as accept does.
      if (order[i] != m_TargetCell) m_TargetCell = order[i];
      else start = true;
    }
    if (!hit && WasClickedIn(kResetArea)) reset = true;
  }
  if (m_TargetCell != m_CurrentCell) {
    m_CurrentCell = m_TargetCell;
    ShowCells(m_CurrentCell, false);
  } else if (start) {
    ShowCells(m_TargetCell, true);
    m_WaitingForKey = 1;
    // Keeps the first frames of the wait from reading input, so that the press which started it is
    // less likely to become the new binding.
    m_InputDelay = kMenuInputDelay;
  } else if (reset) {
    SetDefaultKeyBindings(set);
  }
  if (leave) LeaveControls();
}

// Refuses to leave while both pause slots hold 0, and stores nothing in that case. The pad pages
// skip this check and store no bindings.
void HelpMenuNode::LeaveControls() {
  if (IsBindingPage(m_ControlsPage)) {
    const u32 set = BindingSet(m_ControlsPage);
    // A set without any pause key cannot be carried out of the page.
    if (g_InputMgr && g_InputMgr->GetKeyBinding(set, kPauseSlot) == 0 &&
        g_InputMgr->GetKeyBinding(set, kPauseAltSlot) == 0) {
      m_State = kStatePauseKeyNotice;
      PlayUiSound(kUiSoundCannot);
      m_InputDelay = kMenuInputDelay;
      return;
    }
  }
  PlayUiSound(kUiSoundBack);
  BackToMain();
  // BackToMain leaves m_ControlsPage alone, so it still tells here which of the two sets to store.
  if (m_ControlsPage == kKeysPage) ProfileStoreKeyBindings(m_OwnerController, false);
  else if (m_ControlsPage == kEditorKeysPage) ProfileStoreKeyBindings(m_OwnerController, true);
}

// Sets the state directly instead of calling EnterControls, which would clear the selected cell.
// The player returns to the same grid and can bind a pause key or ask for the defaults.
void HelpMenuNode::StepPauseKeyNotice() {
  const i32 owner = i32(m_OwnerController);
  if (WasPressed(kMenuAccept, owner) || WasPressed(kMenuBack, owner) || WasClickedIn(kAcceptPromptArea) ||
      WasClickedIn(kBackPromptArea) || WasRightClicked()) {
    m_State = kStateControls;
    m_WaitingForKey = 0;
    PlayUiSound(kUiSoundBack);
    m_InputDelay = kMenuInputDelay;
  }
}

// The grid tables drive the drawing: a 0 in either the labels or the slots leaves that place
// empty, so the two page layouts share one loop.
void HelpMenuNode::DrawControls() {
  DrawHeader(kHeaderControls);
  if (m_HelpPiece) m_HelpPiece->Draw();
  const f32 lx = Lx(), ly = Ly();
  if (IsBindingPage(m_ControlsPage)) {
    const bool editor = m_ControlsPage == kEditorKeysPage;
    const auto& labels = editor ? kEditorLabels : kGameLabels;
    const auto& grid = Grid(m_ControlsPage);
    const u32 set = BindingSet(m_ControlsPage);
    for (i32 r = 0; r < kRows; ++r) {
      for (i32 g = 0; g < 4; ++g)
        if (labels[r][g] != 0)
          DrawTextFit(kLabelX[g], kLabelY[r], lx, 1.5f * ly, kWhite, TextA(labels[r][g]), kAlignEnd, kMenuDepth, 0.4f);
      for (i32 c = 0; c < kCols; ++c)
        if (grid[r][c] != 0) DrawKeyPrompt(set, u32(grid[r][c]), kKeyX[c], kKeyY[r], kMenuDepth, false, nullptr, 1.0f);
    }
    DrawTextFit(0.0f, -0.58f, 1.5f * lx, 2.25f * ly, kWhite, TextA(kTextResetDefault), kAlignEnd, kMenuDepth, 0.56f);
    return;
  }
  const bool editorTest = m_GameNode && m_GameNode->IsEditorTest();
  for (u32 i = 0; i < 10; ++i) {
    const PadLabel& label = kPadLabels[i];
    // The side follows from the index alone, so the first three rows of kPadLabels must remain the
    // left-hand labels.
    const bool left = i < 3;
    DrawTextFit(left ? -0.92f : 0.85f, label.y, lx, ly, label.colour, TextA(editorTest ? label.editor : label.game),
                left ? kAlignStart : kAlignEnd, kMenuDepth, 0.5f);
  }
}

// Render calls this in place of DrawControls, so the key grid is not drawn behind the notice.
void HelpMenuNode::DrawPauseKeyNotice() {
  DrawPrompts(kTextBack, -1, kMenuPopupDepth);
  if (m_ErrorPiece) m_ErrorPiece->DrawMessage2(0, kTextNoPause1, kTextNoPause2, 0.0f);
}
