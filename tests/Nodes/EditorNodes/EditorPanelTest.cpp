// The block palette and the level-parameter panel driven through the pads and the mouse: where the
// palette opens, the two-slot icons, the page change, a quick tap; the panel's columns, wrapping
// values, the time column's modes, and what does and does not count as a change of the level.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace editortest;

namespace {

class PanelTest : public EditorTest {
 protected:
  // A level whose cursor cell (the centre, 9, 2) holds the block given.
  void StartOnBlock(u8 block, const char* mode = "story", const char* extra = "") {
    const std::string header = std::string("mode ") + mode + "\nlegend x " + std::to_string(block) + "\n" + extra;
    StartOnLevel(Level(header, {"###################", "#.................#", "#........x........#",
                                "#.................#", "###################"}));
    Settle();
  }
  // Opens the palette (or the panel) with its button held, past the opening delay.
  void OpenHeld(u32 button) {
    Hold({{0, button}}, 1);
    Hold({{0, button}}, 10);
  }
  // Frames with the button still held and a d-pad direction.
  void HeldWith(u32 button, u32 direction, u32 frames) { Hold({{0, button}, {0, direction}}, frames); }
};

}  // namespace

TEST_F(PanelTest, APaletteOpensOnTheBlockUnderTheCursor) {
  // A down-facing laser: the palette shows the laser entry (38) and a pick without a move gives 36.
  StartOnBlock(36);
  Tap(0, kRawRightShoulder);
  EXPECT_EQ(Editor()->GetMode(0), u32(kEditorModePalette));
  EXPECT_EQ(Editor()->GetMenuColumn(0), 1u);
  EXPECT_EQ(Editor()->GetMenuRow(0), 2u);
  EXPECT_EQ(Editor()->GetPaletteHighlight(0), 36);
  Step(11);
  EXPECT_EQ(Editor()->GetMode(0), u32(kEditorModeCursor));
  EXPECT_EQ(g_EditorBrush[0], 36) << "a quick tap picks the exact block";
  // Moving away and back gives the entry's own block.
  Settle();
  OpenHeld(kRawRightShoulder);
  HeldWith(kRawRightShoulder, kRawDpadDown, 6);
  EXPECT_EQ(Editor()->GetMenuRow(0), 3u);
  EXPECT_EQ(Editor()->GetPaletteHighlight(0), 0);
  HeldWith(kRawRightShoulder, kRawDpadUp, 6);
  EXPECT_EQ(Editor()->GetMenuRow(0), 2u);
  Step();
  EXPECT_EQ(g_EditorBrush[0], 38);
}

TEST_F(PanelTest, TwoSlotIconsAreSkippedAndPagesClampTheEntry) {
  // The start (page 5, entry 5): down skips the empty slot to the checkpoint, up comes back.
  StartOnBlock(1);
  OpenHeld(kRawRightShoulder);
  ASSERT_EQ(Editor()->GetMenuColumn(0), 5u);
  ASSERT_EQ(Editor()->GetMenuRow(0), 5u);
  HeldWith(kRawRightShoulder, kRawDpadDown, 6);
  EXPECT_EQ(Editor()->GetMenuRow(0), 7u);
  EXPECT_EQ(g_EditorBrush[0], 106);
  HeldWith(kRawRightShoulder, kRawDpadUp, 5);
  EXPECT_EQ(Editor()->GetMenuRow(0), 5u);
  EXPECT_EQ(g_EditorBrush[0], 1);
  // Holding down past the last entry keeps it.
  HeldWith(kRawRightShoulder, kRawDpadDown, 60);
  EXPECT_EQ(Editor()->GetMenuRow(0), 9u);
  EXPECT_EQ(g_EditorBrush[0], 6);
  // From page 5's last row to page 4, whose last entry is 7.
  HeldWith(kRawRightShoulder, kRawDpadLeft, 6);
  EXPECT_EQ(Editor()->GetMenuColumn(0), 4u);
  EXPECT_EQ(Editor()->GetMenuRow(0), 7u);
  EXPECT_EQ(g_EditorBrush[0], 177);
  // Erase cancels: the brush from before the palette opened comes back.
  Hold({{0, kRawRightShoulder}, {0, kRawB}});
  EXPECT_EQ(Editor()->GetMode(0), u32(kEditorModeCursor));
  EXPECT_EQ(g_EditorBrush[0], 7);
}

TEST_F(PanelTest, TheMouseHoversTabsAndEntries) {
  // Pad 0 is the keyboard and mouse.
  for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
  m_Input->Update(kDt, nullptr);
  m_Input->EndFrame();
  ASSERT_EQ(m_Input->GetControllerType(0), kControllerKeyboard);
  StartOnBlock(11);
  OpenHeld(kRawRightShoulder);
  ASSERT_EQ(Editor()->GetMenuColumn(0), 1u);
  // The row-8 area of page 1, which has only 8 entries, selects the last.
  Step(1, [&](u32) {
    m_Input->FeedRawInput(0, kRawRightShoulder, 1.0f);
    m_Input->MouseMove(-0.42f, -0.62f);
  });
  EXPECT_EQ(Editor()->GetMenuRow(0), 7u);
  EXPECT_EQ(g_EditorBrush[0], 100);
  // Over the last tab.
  Step(1, [&](u32) {
    m_Input->FeedRawInput(0, kRawRightShoulder, 1.0f);
    m_Input->MouseMove(0.58f, 0.86f);
  });
  EXPECT_EQ(Editor()->GetMenuColumn(0), 6u);
}

TEST_F(PanelTest, RestingOnTheVariantColumnChangesNothing) {
  // A level whose background variant (9) is not in the column's list shows its first value; resting
  // there must not write that value into the level nor count as a change.
  StartOnBlock(7, "story", "pattern 9\n");
  ASSERT_EQ(Map()->GetBackgroundPatternId(), 9u);
  OpenHeld(kRawLeftShoulder);
  ASSERT_EQ(Editor()->GetMode(0), u32(kEditorModeParams));
  HeldWith(kRawLeftShoulder, kRawDpadRight, 70);
  ASSERT_EQ(Editor()->GetMenuColumn(0), 7u);
  Hold({{0, kRawLeftShoulder}}, 200);  // the column's rise, and long after
  EXPECT_EQ(Map()->GetBackgroundPatternId(), 9u);
  EXPECT_EQ(g_EditorLevelDirty, 0);
  // A real change is written: up from the first value wraps to the last (variant 22).
  HeldWith(kRawLeftShoulder, kRawDpadUp, 1);
  EXPECT_EQ(Editor()->GetMenuRow(0), 11u);
  EXPECT_EQ(Map()->GetBackgroundPatternId(), 22u);
  EXPECT_EQ(g_EditorLevelDirty, 1);
}

TEST_F(PanelTest, ValuesWrapAndOnlyLevelValuesCountAsChanges) {
  StartOnBlock(7, "story", "style 0\ntime 0\n");
  OpenHeld(kRawLeftShoulder);
  Hold({{0, kRawLeftShoulder}}, 200);
  // The mirror column: up from "none" wraps to "both"; the level is not changed by it.
  HeldWith(kRawLeftShoulder, kRawDpadUp, 1);
  EXPECT_EQ(EditorNode::GetMirrorMode(0), 3u);
  EXPECT_EQ(g_EditorLevelDirty, 0);
  Hold({{0, kRawLeftShoulder}}, 2);
  HeldWith(kRawLeftShoulder, kRawDpadDown, 1);
  EXPECT_EQ(EditorNode::GetMirrorMode(0), 0u) << "down from the last value wraps to the first";
  // The time column is there in a story level; down lowers the time, a second per four updates.
  HeldWith(kRawLeftShoulder, kRawDpadRight, 100);
  ASSERT_EQ(Editor()->GetMenuColumn(0), 9u);
  Hold({{0, kRawLeftShoulder}}, 200);
  HeldWith(kRawLeftShoulder, kRawDpadDown, 1);
  EXPECT_EQ(Map()->GetLevelTime(), 255u) << "below 0 wraps to 255";
  EXPECT_EQ(g_EditorLevelDirty, 1);
  HeldWith(kRawLeftShoulder, kRawDpadDown, 8);
  EXPECT_EQ(Map()->GetLevelTime(), 253u) << "a second per four updates";
  HeldWith(kRawLeftShoulder, kRawDpadUp, 3);
  EXPECT_EQ(Map()->GetLevelTime(), 254u);
  // Letting go closes the panel; it reopens on the column it closed on.
  Step(2);
  EXPECT_EQ(Editor()->GetMode(0), u32(kEditorModeCursor));
  Settle();
  OpenHeld(kRawLeftShoulder);
  EXPECT_EQ(Editor()->GetMenuColumn(0), 9u);
}

TEST_F(PanelTest, TheTimeColumnIsOnlyThereInModesWithATime) {
  StartOnBlock(7, "gold");
  OpenHeld(kRawLeftShoulder);
  HeldWith(kRawLeftShoulder, kRawDpadRight, 120);
  EXPECT_EQ(Editor()->GetMenuColumn(0), 8u);
  // Going back from the mode column and changing the mode to 0 opens the time column.
  Hold({{0, kRawLeftShoulder}}, 200);
  for (int i = 0; i < 60 && Map()->GetGameMode() != 0; ++i) HeldWith(kRawLeftShoulder, kRawDpadUp, 1);
  ASSERT_EQ(Map()->GetGameMode(), 0u);
  HeldWith(kRawLeftShoulder, kRawDpadRight, 20);
  EXPECT_EQ(Editor()->GetMenuColumn(0), 9u);
}
