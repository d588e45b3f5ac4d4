// The Controls page: the cell moves of both grids, choosing the page by controller, rebinding a
// cell with a pressed key (one key never drives two actions of a set), restoring the defaults of
// the shown set only, the pause-key notice, and storing the bindings on leaving.
#include <gtest/gtest.h>

#include "Core/Platform/VirtualKeys.h"
#include "HelpMenuTestSupport.h"

namespace {
using HM = HelpMenuNode;

class HelpControlsTest : public HelpMenuTest {
 protected:
  HM* OpenControls(GameNode* game = nullptr) {
    HM* menu = Open(game);
    ClickEntry(HM::kEntryControls);
    EXPECT_EQ(menu->GetState(), HM::kStateControls);
    Settle();
    return menu;
  }
  // Centres of the cells' mouse areas by row and column (0-based).
  static void CellCentre(i32 row, i32 col, f32* x, f32* y) {
    static const f32 kX[8] = {-0.66f, -0.545f, -0.19f, -0.075f, 0.285f, 0.4f, 0.755f, 0.87f};
    static const f32 kY[5] = {0.5f, 0.32f, 0.15f, -0.02f, -0.19f};
    *x = kX[col];
    *y = kY[row];
  }
  void ClickCell(i32 row, i32 col) {
    f32 x = 0, y = 0;
    CellCentre(row, col, &x, &y);
    Click(x, y);
  }
  u32 Key(u32 set, u32 slot) const { return m_Input->GetKeyBinding(set, slot); }
  // Holds the key for one frame, then releases it.
  void PressKey(u32 key) {
    m_Input->KeyDown(key);
    Step();
    m_Input->KeyUp(key);
    Step();
  }
};
}  // namespace

TEST(HelpCellMoves, WrapAlongRowsAndColumnsOfEachGrid) {
  struct Case {
    i32 page, cell;
    u32 action;
    i32 to;
  };
  const Case cases[] = {
      {HM::kKeysPage, 35, kMenuRight, 1},       {HM::kKeysPage, 1, kMenuLeft, 35},
      {HM::kKeysPage, 15, kMenuDown, 25},       {HM::kKeysPage, 25, kMenuDown, 9},
      {HM::kKeysPage, 9, kMenuUp, 25},          {HM::kKeysPage, 7, kMenuDown, 1},
      {HM::kKeysPage, 1, kMenuUp, 7},           {HM::kKeysPage, 29, kMenuRight, 25},
      {HM::kKeysPage, 25, kMenuLeft, 29},       {HM::kKeysPage, 26, kMenuRight, 28},
      {HM::kKeysPage, 0, kMenuDown, 1},         {HM::kKeysPage, 0, kMenuUp, 7},
      {HM::kKeysPage, 0, kMenuRight, 1},        {HM::kKeysPage, 0, kMenuLeft, 35},
      {HM::kEditorKeysPage, 23, kMenuDown, 21}, {HM::kEditorKeysPage, 25, kMenuDown, 23},
      {HM::kEditorKeysPage, 35, kMenuRight, 17}, {HM::kEditorKeysPage, 26, kMenuRight, 7},
      {HM::kEditorKeysPage, 0, kMenuLeft, 1},   {HM::kEditorKeysPage, 0, kMenuUp, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HM::CellMove(c.page, c.cell, c.action), c.to) << c.page << " " << c.cell << " " << c.action;
}

TEST_F(HelpControlsTest, TheKeyboardShowsTheGameGridWithNothingSelected) {
  ASSERT_EQ(m_Input->GetControllerType(0), kControllerKeyboard);
  HM* menu = OpenControls();
  EXPECT_EQ(menu->GetControlsPage(), HM::kKeysPage);
  EXPECT_EQ(menu->GetTargetCell(), 0);
  EXPECT_EQ(menu->GetCurrentCell(), 0);
  Press(0, kRawA);  // accept with nothing selected does nothing
  EXPECT_FALSE(menu->IsWaitingForKey());
  Press(0, kRawDpadLeft);
  EXPECT_EQ(menu->GetCurrentCell(), 35);
  EXPECT_EQ(menu->GetInputDelay(), 0u);  // a move sets no delay
  Press(0, kRawDpadRight);
  EXPECT_EQ(menu->GetCurrentCell(), 1);
}

TEST_F(HelpControlsTest, InAnEditorTestGameTheEditorGridIsShown) {
  CountdownGame game;
  game.editorTest = true;
  HM* menu = OpenControls(&game);
  EXPECT_EQ(menu->GetControlsPage(), HM::kEditorKeysPage);
  Press(0, kRawDpadLeft);
  EXPECT_EQ(menu->GetCurrentCell(), 1);
}

TEST_F(HelpControlsTest, ClickingACellTwiceRebindsItAndTheOldCellOfTheKeyIsCleared) {
  HM* menu = OpenControls();
  ASSERT_EQ(Key(kKeyBindingsPlay, 17), u32(kVkSpace));
  ClickCell(0, 5);  // Jump's alternate cell
  EXPECT_EQ(menu->GetCurrentCell(), 18);
  EXPECT_FALSE(menu->IsWaitingForKey());
  ClickCell(0, 5);
  EXPECT_TRUE(menu->IsWaitingForKey());
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  Settle();
  PressKey(kVkSpace);
  EXPECT_FALSE(menu->IsWaitingForKey());
  EXPECT_EQ(Key(kKeyBindingsPlay, 18), u32(kVkSpace));
  EXPECT_EQ(Key(kKeyBindingsPlay, 17), 0u);
  EXPECT_EQ(Key(kKeyBindingsEditor, 25), u32(kVkSpace));  // other sets keep theirs

  // Leaving stores the set in the save record.
  Settle();
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
  EXPECT_EQ(m_Save->GetRecord().keys1[18], u32(kVkSpace));
  EXPECT_EQ(m_Save->GetRecord().keys1[17], 0u);
}

TEST_F(HelpControlsTest, AcceptOnASelectedCellWaitsForAKey) {
  HM* menu = OpenControls();
  Press(0, kRawDpadDown);  // slot 1
  Press(0, kRawA);
  ASSERT_TRUE(menu->IsWaitingForKey());
  Settle();
  Step(5);  // nothing held: still waiting
  EXPECT_TRUE(menu->IsWaitingForKey());
  PressKey('Z');
  EXPECT_EQ(Key(kKeyBindingsPlay, 1), u32('Z'));
}

TEST_F(HelpControlsTest, WithoutAPauseKeyThePageCannotBeLeft) {
  HM* menu = OpenControls();
  RightClick();  // the right button does not leave a binding page
  EXPECT_EQ(menu->GetState(), HM::kStateControls);
  m_Input->SetKeyBinding(kKeyBindingsPlay, 28, 0);
  m_Input->SetKeyBinding(kKeyBindingsPlay, 29, 0);
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStatePauseKeyNotice);
  EXPECT_EQ(menu->GetInputDelay(), kMenuInputDelay);
  Settle();
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStateControls);
  EXPECT_FALSE(menu->IsWaitingForKey());
  Settle();
  Press(0, kRawB);  // still no pause key
  EXPECT_EQ(menu->GetState(), HM::kStatePauseKeyNotice);
  Settle();
  Click(0.5f, -0.8f);  // the accept prompt closes the notice
  ASSERT_EQ(menu->GetState(), HM::kStateControls);
  Settle();
  Click(0.1f, -0.5f);  // Reset to Default
  EXPECT_EQ(Key(kKeyBindingsPlay, 28), u32(kVkEscape));
  Press(0, kRawB);
  EXPECT_EQ(menu->GetState(), HM::kStateMain);
}

TEST_F(HelpControlsTest, ResetToDefaultRestoresOnlyTheSetShown) {
  OpenControls();
  m_Input->SetKeyBinding(kKeyBindingsPlay, 19, 'X');
  m_Input->SetKeyBinding(kKeyBindingsEditor, 19, 'X');
  Click(0.1f, -0.5f);
  EXPECT_EQ(Key(kKeyBindingsPlay, 19), u32('A'));
  EXPECT_EQ(Key(kKeyBindingsEditor, 19), u32('X'));
}
