// The panels of the player set-up screen: row moves, value steps and their repeat, head shapes,
// wings and the mouse areas.
#include "Pieces/Player/PlayerPiece.h"
#include "PlayerMenuTestSupport.h"

namespace {
// Returns a reference to the live record, so masks written here take effect directly. Tests set
// them before opening the screen when the repair or the first look depends on them.
SaveDataRecord& Record0() { return g_SaveDataManager->GetRecordForTest(); }
}  // namespace

TEST_F(PlayerMenuTest, DownAndUpMoveTheCursorOneRowWithinTheRows) {
  PM* menu = Open(Record());
  Tap(0, kRawDpadUp);
  EXPECT_EQ(menu->GetPanel(0).row, 0u) << "no row above the first";
  // There are four rows, 0 to 3. Three of the five presses reach the last one and the other two
  // must be absorbed without wrapping round.
  Taps(0, kRawDpadDown, 5);
  EXPECT_EQ(menu->GetPanel(0).row, 3u) << "no row below the last";
  Tap(0, kRawDpadUp);
  EXPECT_EQ(menu->GetPanel(0).row, 2u);
}

TEST_F(PlayerMenuTest, AClickTwoRowsBelowMovesOneRowPerClick) {
  PM* menu = Open(Record());
  const FloatRect row2 = PM::RowArea(4, 0, 2);
  Click(row2.left, row2.bottom);  // the area's corner counts
  // A click does not jump to its target but moves the cursor one row towards it: 0 to 1 on the
  // first click, 1 to 2 on the second.
  EXPECT_EQ(menu->GetPanel(0).row, 1u);
  Step();
  Click(row2.left, row2.bottom);
  EXPECT_EQ(menu->GetPanel(0).row, 2u);
  Step();
  Click(row2.left, row2.bottom);
  EXPECT_EQ(menu->GetPanel(0).row, 2u) << "the cursor's own row does nothing";
}

TEST_F(PlayerMenuTest, HoldingRightStepsOnThePressAndThenEvery26Frames) {
  // The low thirteen bits are set, so weapons 0 to 12 are owned and each step lands on the very
  // next number.
  Record0().weaponMask = 0x1FFF;
  g_SaveDataManager->SetWeapon1(0, 0);
  PM* menu = Open(Record());
  Taps(0, kRawDpadDown, 2);
  ASSERT_EQ(menu->GetPanel(0).row, 2u);
  SettleSlider(menu, 0);
  // The first held frame counts as the press and steps at once, from 0 to 1.
  Hold(0, kRawDpadRight, 1);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 1u);
  EXPECT_EQ(menu->GetPanel(0).slide[2], PM::kSlideFrames);
  // Frames 2 to 26 of the hold change nothing, and the slide started by the press runs out within
  // them.
  Hold(0, kRawDpadRight, 25);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 1u);
  EXPECT_EQ(menu->GetPanel(0).slide[2], 0) << "a slide lasts ten frames";
  // The 26th frame after the press gives the first repeat, 1 to 2; the next 25 + 1 frames give 2
  // to 3.
  Hold(0, kRawDpadRight, 1);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 2u);
  Hold(0, kRawDpadRight, 25);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 2u);
  Hold(0, kRawDpadRight, 1);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 3u);
  // And left steps back, sliding the other way.
  SettleSlider(menu, 0);
  Tap(0, kRawDpadLeft);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 2u);
  // The sign of the slide carries the direction, and replaced keeps the value stepped away from,
  // here 3.
  EXPECT_EQ(menu->GetPanel(0).slide[2], -PM::kSlideFrames);
  EXPECT_EQ(menu->GetPanel(0).replaced[2], 3u);
}

// A direction held since before the set-up came up (the move to the pause menu's Player Setup entry,
// a key pressed while a level loaded) is not the set-up's: it never steps the head, however long it
// is held; a press on the screen does.
TEST_F(PlayerMenuTest, ADirectionHeldSinceBeforeTheScreenNeverStepsTheHead) {
  Record0().headMask[0] = Record0().headMask[1] = 1;
  g_SaveDataManager->SetHead(0, 0, 0);
  GameSetup* setup = Record();
  Hold(0, kRawDpadRight, 3);
  // Built straight after the held frames, so there is no frame in which the button is up and the
  // hold really spans the opening.
  auto* menu = new PM(nullptr, setup, nullptr, nullptr, 1, 0, u32(setup->m_OwnerPlayer), 0);
  // Long enough for the input delay to pass and three repeats to follow, so a hold wrongly counted
  // as the screen's own would have stepped the head.
  Hold(0, kRawDpadRight, kMenuInputDelay + 3 * PM::kHoldRepeat);
  EXPECT_EQ(g_SaveDataManager->GetHeadFamily(0), 0u) << "the hold from before the screen";
  // The release matters: only after it can the same button count as a new press.
  Step();  // let go
  SettleSlider(menu, 0);
  Hold(0, kRawDpadRight, 1);
  EXPECT_EQ(g_SaveDataManager->GetHeadFamily(0), 1u) << "a press on the screen";
  // Held on from that press, it repeats as a hold does.
  Hold(0, kRawDpadRight, PM::kHoldRepeat + 1);
  EXPECT_EQ(g_SaveDataManager->GetHeadFamily(0), 2u);
}

TEST_F(PlayerMenuTest, AStepToAnUnchangedValueDoesNotSlide) {
  // Only weapon 0 and face 0 of the sphere are owned.
  Record0().weaponMask = 1;
  Record0().headMask[0] = 1;
  g_SaveDataManager->SetHead(0, 0, 0);
  g_SaveDataManager->SetWeapon2(0, 0);
  PM* menu = Open(Record());
  // The rows and the slide entries share their numbers: 0 is the head shape, 1 the face, 2 the
  // first weapon and 3 the second.
  Tap(0, kRawDpadDown);
  SettleSlider(menu, 0);
  Tap(0, kRawDpadRight);
  EXPECT_EQ(g_SaveDataManager->GetHeadIndex(0), 0u);
  EXPECT_EQ(menu->GetPanel(0).slide[1], 0);
  Taps(0, kRawDpadDown, 2);
  SettleSlider(menu, 0);
  Tap(0, kRawDpadLeft);
  EXPECT_EQ(g_SaveDataManager->GetWeapon2(0), 0u);
  EXPECT_EQ(menu->GetPanel(0).slide[3], 0);
}

TEST_F(PlayerMenuTest, HeadShapesCycleByTheHeadClipAndTheSpecialHead) {
  PM* menu = Open(Record());
  ASSERT_NE(menu->GetPanel(0).player, nullptr);
  const u32 n = menu->GetPanel(0).player->GetHeadFrameCount();
  ASSERT_EQ(n, 7u) << "sphere, triangle, block, cylinder, special, user faces, enemy";
  // Next and prev are only computed here, not applied, and both start from the shape saved at the
  // time of the call, which is why one open screen serves every case.
  struct Case {
    u64 specialMask;
    u32 shape;
    u32 next;
    u32 prev;
  } cases[] = {
      {0, 0, 1, 3}, {0, 3, 0, 2}, {1, 0, 1, 5}, {1, 3, 4, 2}, {1, 4, 5, 3}, {1, 5, 0, 4},
  };
  for (const Case& c : cases) {
    Record0().headMask[4] = c.specialMask;
    g_SaveDataManager->SetHead(0, c.shape, 0);
    EXPECT_EQ(menu->NextHeadShape(0), c.next) << "special " << c.specialMask << " shape " << c.shape;
    EXPECT_EQ(menu->PrevHeadShape(0), c.prev) << "special " << c.specialMask << " shape " << c.shape;
  }
}

TEST_F(PlayerMenuTest, TheUserFaceShapeIsSkippedWithoutPictures) {
  // A precondition: with any pictures loaded, shape 5 would be a valid stop and the test would not
  // apply.
  ASSERT_EQ(PlayerPiece::GetUserFaceCount(), 0u);
  Record0().headMask[0] = Record0().headMask[4] = 1;
  g_SaveDataManager->SetHead(0, 4, 0);
  PM* menu = Open(Record());
  ASSERT_EQ(g_SaveDataManager->GetHeadFamily(0), 4u);
  SettleSlider(menu, 0);
  // The plain cycle would go from 4 to 5. A real step looks further when there are no user faces,
  // so it goes 4, 5, 0 and ends on the sphere.
  Tap(0, kRawDpadRight);
  EXPECT_EQ(g_SaveDataManager->GetHeadFamily(0), 0u) << "past the user faces to the sphere";
  EXPECT_EQ(menu->GetPanel(0).slide[0], PM::kSlideFrames);
  SettleSlider(menu, 0);
  Tap(0, kRawDpadLeft);
  EXPECT_EQ(g_SaveDataManager->GetHeadFamily(0), 4u) << "back past the user faces";
}

TEST_F(PlayerMenuTest, AnUnownedLookIsRepairedWhenThePanelOpens) {
  Record0().headMask[2] = 1;  // only face 0 of the block
  // Face 5 of shape 2 is not owned. The repair falls back to shape 0 with face 0, not to the owned
  // face of the same shape.
  g_SaveDataManager->SetHead(0, 2, 5);
  // The face remembered for a shape that is not selected is repaired too: 63 is not in that
  // shape's mask, so it becomes 0.
  g_SaveDataManager->SetFamilyHead(0, 1, 63);
  Record0().headMask[1] = 1;
  PM* menu = Open(Record());
  EXPECT_EQ(g_SaveDataManager->GetHeadFamily(0), 0u);
  EXPECT_EQ(g_SaveDataManager->GetHeadIndex(0), 0u);
  EXPECT_EQ(g_SaveDataManager->GetFamilyHead(0, 1), 0u);
  ASSERT_NE(menu->GetPanel(0).player, nullptr);
}

TEST_F(PlayerMenuTest, ReadyOnTheLastRowAndBackUnreadiesOnIt) {
  PM* menu = Open(Record());
  // The guest keeps the countdown from starting when the owner becomes ready.
  Tap(1, kRawA);
  // Accept on rows 0 to 2 only moves down, so three presses reach row 3 and it takes a fourth to
  // become ready.
  Taps(0, kRawA, 3);
  EXPECT_EQ(menu->GetPanel(0).row, 3u);
  EXPECT_EQ(menu->GetPanel(0).ready, 0);
  Tap(0, kRawA);
  EXPECT_EQ(menu->GetPanel(0).ready, 1);
  EXPECT_EQ(menu->GetState(), PM::kStateChoosing) << "pad 1 is still choosing";
  Step();
  Taps(0, kRawDpadUp, 2);
  EXPECT_EQ(menu->GetPanel(0).row, 3u) << "a ready panel takes no row moves";
  // Pad 0 is the owner, yet this back only withdraws the ready mark; the screen stays open.
  Tap(0, kRawB);
  EXPECT_EQ(menu->GetPanel(0).ready, 0);
  EXPECT_EQ(menu->GetPanel(0).row, 3u);
  EXPECT_TRUE(Alive(menu));
}

TEST_F(PlayerMenuTest, AGuestsWingActionChangesNothing) {
  // Bits 1 and 2 are set, so the owner's presses go from 0 to 1 and then to 2.
  Record0().lookExtraMask = 0b110;
  Record0().lookExtra = 0;
  PM* menu = Open(Record());
  Tap(1, kRawA);
  Step();
  Tap(1, kRawX);
  EXPECT_EQ(g_SaveDataManager->GetLookExtra(0), 0u);
  EXPECT_EQ(g_SaveDataManager->GetLookExtra(1), 0u);
  Tap(0, kRawX);
  EXPECT_EQ(g_SaveDataManager->GetLookExtra(0), 1u);
  // The player shown on the panel follows the saved choice within the same press.
  EXPECT_EQ(menu->GetPanel(0).player->m_WingCarryMode, 1u);
  Step();
  Tap(0, kRawX);
  EXPECT_EQ(g_SaveDataManager->GetLookExtra(0), 2u);
}

TEST_F(PlayerMenuTest, HitAreasOfTheLayouts) {
  struct Case {
    u32 max, panel, row;
    // The values run left, right, top, bottom, and top is the larger one because y grows upwards:
    // the first row spans 0.27 down to 0.04.
    FloatRect area, expected;
  } cases[] = {
      {4, 0, 0, PM::RowArea(4, 0, 0), {-0.57f, -0.41f, 0.27f, 0.04f}},
      {4, 3, 3, PM::RowArea(4, 3, 3), {0.42f, 0.57f, -0.46f, -0.69f}},
      {1, 1, 1, PM::RowArea(1, 1, 1), {-0.08f, 0.08f, 0.03f, -0.21f}},
      {4, 1, 1, PM::LeftArrowArea(4, 1, 1), {-0.31f, -0.27f, -0.02f, -0.13f}},
      {2, 2, 2, PM::RightArrowArea(2, 2, 2), {0.28f, 0.32f, -0.25f, -0.38f}},
      {1, 1, 3, PM::RightArrowArea(1, 1, 3), {0.10f, 0.15f, -0.49f, -0.63f}},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.area.left, c.expected.left) << c.max << " " << c.panel << " " << c.row;
    EXPECT_FLOAT_EQ(c.area.right, c.expected.right) << c.max << " " << c.panel << " " << c.row;
    EXPECT_FLOAT_EQ(c.area.top, c.expected.top) << c.max << " " << c.panel << " " << c.row;
    EXPECT_FLOAT_EQ(c.area.bottom, c.expected.bottom) << c.max << " " << c.panel << " " << c.row;
  }
}

TEST_F(PlayerMenuTest, ClickingAnArrowStepsTheCursorsRowOnly) {
  Record0().weaponMask = 0x1FFF;
  g_SaveDataManager->SetWeapon1(0, 0);
  g_SaveDataManager->SetWeapon2(0, 0);
  PM* menu = Open(Record());
  Taps(0, kRawDpadDown, 2);
  SettleSlider(menu, 0);
  // The cursor is on row 2, so this arrow belongs to a different row. A click on it must step
  // neither that row's weapon nor the cursor's.
  const FloatRect other = PM::RightArrowArea(4, 0, 3);
  Click((other.left + other.right) / 2, (other.top + other.bottom) / 2);
  EXPECT_EQ(g_SaveDataManager->GetWeapon2(0), 0u);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 0u);
  Step();
  const FloatRect mine = PM::RightArrowArea(4, 0, 2);
  Click((mine.left + mine.right) / 2, (mine.top + mine.bottom) / 2);
  EXPECT_EQ(g_SaveDataManager->GetWeapon1(0), 1u);
  // A click on an arrow changes the value and leaves the cursor where it was.
  EXPECT_EQ(menu->GetPanel(0).row, 2u);
}
