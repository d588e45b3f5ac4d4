// Editing sessions driven through the pads: four players with their own cursors, previews, palettes
// and erasing on one level; the camera following them; players joining and leaving; and the node's
// life without any of its pieces.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "Nodes/GameNodes/GameCameraNode.h"

using namespace editortest;

namespace {

bool IsBrushBlock(u8 block, u8 brush) { return block == brush || block == brush + 1; }

}  // namespace

TEST_F(EditorTest, FourPlayersEditOneLevelTogether) {
  StartEditor(Setup(4));
  MapNode* map = Map();
  EditorNode* editor = Editor();
  for (u32 p = 0; p < 4; ++p) {
    EXPECT_TRUE(editor->IsActive(p));
    EXPECT_EQ(CellX(p), 15);
    EXPECT_EQ(CellY(p), 10);
  }
  Settle();

  // Everyone walks off the centre at once, each its own way (from the corner of the centre cell).
  Hold({{0, kRawDpadRight}, {1, kRawDpadLeft}, {2, kRawDpadUp}, {3, kRawDpadDown}}, 25);
  Hold({{0, kRawDpadRight}, {3, kRawDpadDown}}, 10);
  EXPECT_EQ(CellX(0), 18);
  EXPECT_EQ(CellX(1), 12);
  EXPECT_EQ(CellY(2), 7);
  EXPECT_EQ(CellY(3), 13);
  // Resting cursors show their brush in the map; the level itself is unchanged.
  Step();
  for (u32 p = 0; p < 4; ++p) EXPECT_TRUE(IsBrushBlock(map->GetBlock(CellX(p), CellY(p)), 7)) << p;
  EXPECT_EQ(g_EditorLevelDirty, 0);

  // Players 0 and 1 place together.
  Tap(0, kRawA);
  Tap(1, kRawA);
  EXPECT_EQ(g_EditorLevelDirty, 1);

  // Player 2 holds the palette open; player 3's palette button meanwhile does nothing.
  Step(1, [&](u32) { m_Input->FeedRawInput(2, kRawRightShoulder, 1.0f); });
  EXPECT_EQ(editor->GetMode(2), u32(kEditorModePalette));
  Hold({{2, kRawRightShoulder}, {3, kRawRightShoulder}});
  EXPECT_EQ(editor->GetMode(3), u32(kEditorModeCursor));
  // ... but player 3 still moves.
  Hold({{2, kRawRightShoulder}, {3, kRawDpadRight}}, 10);
  EXPECT_EQ(CellX(3), 16);
  // Down the first page to the clouds (block 20), then let go: the brush is picked.
  Hold({{2, kRawRightShoulder}}, 10);
  Hold({{2, kRawRightShoulder}, {2, kRawDpadDown}}, 6);
  EXPECT_EQ(editor->GetMenuRow(2), 1u);
  EXPECT_EQ(g_EditorBrush[2], 20);
  Step();
  EXPECT_EQ(editor->GetMode(2), u32(kEditorModeCursor));
  EXPECT_FALSE(editor->IsMenuOpen());
  Settle();
  Tap(2, kRawA);
  EXPECT_EQ(map->GetBlock(15, 7), 20);

  // Player 0 erases what it placed.
  Hold({{0, kRawB}}, 2);
  EXPECT_EQ(map->GetBlock(18, 10), 0);
  EXPECT_EQ(g_EditorBrush[0], 0) << "an erasing player's brush is empty";
  Hold({{0, kRawDpadUp}}, 10);
  EXPECT_EQ(g_EditorBrush[0], 7) << "the brush comes back when the cursor leaves the cell";

  // The pause menu holds the game: every preview goes back out of the map.
  OpenPause();
  Step(2);
  EXPECT_TRUE(IsBrushBlock(map->GetBlock(12, 10), 7)) << "player 1's placed block stays";
  EXPECT_EQ(map->GetBlock(16, 13), 0) << "player 3 placed nothing";
  EXPECT_EQ(map->GetBlock(18, 9), 0) << "player 0's preview is gone";
  EXPECT_EQ(map->GetBlock(15, 7), 20);
  // Back to editing.
  PauseTap(kRawB);
  EXPECT_EQ(Pause()->GetState(), EditorPauseMenuNode::kIdle);
  // The game takes input again once the unpause cooldown has run.
  Step(GameNode::kUnpauseInputCooldown);
  EXPECT_FALSE(Game()->IsGameplayBlocked());
}

TEST_F(EditorTest, TwoPreviewsOnOneCellNeverStayInTheMap) {
  StartEditor(Setup(2));
  MapNode* map = Map();
  Settle();
  // Player 1 takes the clouds, then both stand on the same cell previewing different blocks.
  Hold({{1, kRawRightShoulder}}, 1);
  Hold({{1, kRawRightShoulder}}, 10);
  Hold({{1, kRawRightShoulder}, {1, kRawDpadDown}}, 6);
  Step();
  Settle();
  ASSERT_EQ(g_EditorBrush[1], 20);
  Step(3);
  EXPECT_TRUE(map->GetBlock(15, 10) == 20 || IsBrushBlock(map->GetBlock(15, 10), 7));
  // Player 1 walks away: the cell shows player 0's preview, never player 1's left behind.
  MoveTo(1, 17, 10);
  EXPECT_TRUE(IsBrushBlock(map->GetBlock(15, 10), 7));
  // Player 0 walks away too: the cell is empty as it always was.
  MoveTo(0, 13, 10);
  EXPECT_EQ(map->GetBlock(15, 10), 0);
  EXPECT_EQ(map->GetBlock(17, 10), 20);
  // A placement on a cell another player previews on is not undone by that player's restore.
  MoveTo(0, 17, 10);
  ASSERT_EQ(CellX(0), CellX(1));
  Tap(0, kRawA);
  MoveTo(1, 17, 8);
  MoveTo(0, 17, 12);
  EXPECT_TRUE(IsBrushBlock(map->GetBlock(17, 10), 7)) << "player 0's block stayed";
}

TEST_F(EditorTest, TheCameraFollowsTheCursorsAndNeverShrinksByItself) {
  StartEditor(Setup(2, 40, 30));
  Settle();
  const FloatRect start = g_EditorViewRect;
  ASSERT_TRUE(start.valid);
  // One player goes to the far left, the other to the far right: the view widens to take both.
  Hold({{0, kRawDpadLeft}, {1, kRawDpadRight}}, 200);
  const FloatRect spread = g_EditorViewRect;
  EXPECT_LT(spread.left, start.left);
  EXPECT_GT(spread.right, start.right);
  // Both come back to the middle: the view stays as wide as it grew.
  Hold({{0, kRawDpadRight}, {1, kRawDpadLeft}}, 200);
  EXPECT_LE(g_EditorViewRect.left, spread.left + 1e-4f);
  EXPECT_GE(g_EditorViewRect.right, spread.right - 1e-4f);
}

TEST_F(EditorTest, APlayerWhoJoinsWaitsAndOneWhoLeavesIsUnbound) {
  StartEditor(Setup(1));
  EditorNode* editor = Editor();
  Settle();
  EXPECT_FALSE(editor->IsActive(1));
  // Start on a pad that is not in the game adds an editor player, which then waits 30 updates.
  Tap(1, kRawStart);
  EXPECT_EQ(Session()->GetSlotState(1), u32(kLocalSlotJoined));
  EXPECT_EQ(Pause()->GetState(), EditorPauseMenuNode::kIdle) << "the menu does not open for a newcomer";
  Step();
  EXPECT_TRUE(editor->IsActive(1));
  EXPECT_GE(editor->GetInputDelay(1), 28u);
  Hold({{1, kRawDpadRight}}, 20);
  EXPECT_EQ(CellX(1), 15) << "not while it waits";
  Settle();
  Hold({{1, kRawDpadRight}}, 15);
  EXPECT_EQ(CellX(1), 16);
  // Its slot freed, the player no longer edits; its cursor stays for a return.
  Session()->RemoveLocalPlayer(1);
  Step();
  EXPECT_FALSE(editor->IsActive(1));
  Hold({{1, kRawDpadRight}}, 10);
  EXPECT_EQ(CellX(1), 16);
}

TEST_F(EditorTest, TheEditorWorksWithoutAnyOfItsPieces) {
  // Made while no asset can be had, the node has none of its pieces: it edits and draws all the same.
  AssetFactory* factory = g_AssetFactory;
  g_AssetFactory = nullptr;
  StartEditor(Setup(1));
  g_AssetFactory = factory;
  EditorNode* editor = Editor();
  Settle();
  Hold({{0, kRawRightShoulder}}, 1);
  Hold({{0, kRawRightShoulder}}, 12);
  editor->Render(0, 0);
  Step();
  Hold({{0, kRawLeftShoulder}}, 1);
  Hold({{0, kRawLeftShoulder}}, 12);
  editor->Render(0, 0);
  Step();
  Settle();
  Tap(0, kRawA);
  editor->Render(0, 0);
  EXPECT_TRUE(IsBrushBlock(Map()->GetBlock(15, 10), 7));
}
