// The screens that lead into the editor: the main menu's Level Editor, the entry menu's three
// entries and its way back, the level-size menu's limits and held repeats, the load menu from the
// player's playlists into an editor game on the chosen level, and its notices about damaged and
// vanished playlists.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "Nodes/EditorNodes/EditorLoadMenuNode.h"
#include "Nodes/MenuNodes/EditorMenuEntry.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"

using namespace editortest;

// Both meters run linearly over the allowed sizes, 15 to 40 wide and 10 to 30 high, so the limits
// give exactly 0 and 1.
TEST(EditorSizeMeters, RunFromTheSmallestToTheLargestLevel) {
  struct Case {
    u32 width, height;
    f32 w, h;
  };
  // The middle case: (30 - 15) / 25 = 0.6 for the width and (20 - 10) / 20 = 0.5 for the height.
  const Case cases[] = {{15, 10, 0.0f, 0.0f}, {40, 30, 1.0f, 1.0f}, {30, 20, 0.6f, 0.5f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(EditorParamMenuNode::LevelWidthFraction(c.width), c.w);
    EXPECT_FLOAT_EQ(EditorParamMenuNode::LevelHeightFraction(c.height), c.h);
  }
}

namespace {

class EditorMenusTest : public EditorTest {
 protected:
  // The base fixture comes first, since the curtain is opened in what it sets up. A fatal failure
  // here keeps the test body from running.
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(OpenCurtain());
  }
  // Looks before each step, so a menu that is already there costs no frame, and once more after
  // the last step. Gives null when the frames run out, which callers have to assert on before
  // using the result.
  template <class Menu>
  Menu* StepUntilMenu(u32 frames = 600) {
    for (u32 i = 0; i < frames; ++i) {
      if (Menu* menu = Find<Menu>()) return menu;
      Step();
    }
    return Find<Menu>();
  }
  // Steps until the menu's input delay has run out, so that the next press counts. It gives up
  // quietly after 60 frames; a menu still waiting then shows up as a failed check later in the
  // test.
  void Ready(BaseMenuNode* menu) {
    for (int i = 0; i < 60 && menu->GetInputDelay() > 0; ++i) Step();
  }
  // Goes straight to the entry menu without the main menu, so the game type has to be set by hand
  // before opening. The menu returned already takes input.
  EditorModeMenuNode* OpenEntryMenu() {
    GameSetup* setup = NewGameSetup(0);
    setup->m_GameType = kGameTypeLevelEditor;  // as the main menu makes it
    auto* menu = static_cast<EditorModeMenuNode*>(OpenEditorModeMenu(nullptr, setup));
    Ready(menu);
    return menu;
  }
};

}  // namespace

TEST_F(EditorMenusTest, LevelEditorInTheMainMenuOpensTheEditorsEntryMenu) {
  auto* primary = static_cast<PrimaryMenuNode*>(OpenPrimaryMenu(nullptr));
  // Twice the input delay, so the click can't fall into the time when the menu ignores input.
  Step(2 * kMenuInputDelay);
  Click(0.36f, -0.16f);  // Level Editor
  auto* entry = StepUntilMenu<EditorModeMenuNode>();
  ASSERT_NE(entry, nullptr);
  // The old menu's pointer is only looked up in the list here, not followed, since the node may be
  // gone by now.
  EXPECT_FALSE(InUpdateList(primary));
  EXPECT_EQ(entry->GetSetup()->m_GameType, u32(kGameTypeLevelEditor));
  EXPECT_EQ(entry->GetSelection(), EditorModeMenuNode::kCreateLevel);
  // Back closes the curtain and returns to the main menu.
  Ready(entry);
  Tap(0, kRawB);
  // Read right after the tap, while the node still exists; by the time the main menu is found, no
  // entry menu is left.
  EXPECT_EQ(entry->GetState(), EditorModeMenuNode::kClosing);
  ASSERT_NE(StepUntilMenu<PrimaryMenuNode>(), nullptr);
  EXPECT_EQ(Find<EditorModeMenuNode>(), nullptr);
}

TEST_F(EditorMenusTest, CreateNewLevelStartsAnEditorGameOfTheChosenSize) {
  EditorModeMenuNode* entry = OpenEntryMenu();
  Tap(0, kRawDpadLeft);
  EXPECT_EQ(entry->GetSelection(), 0) << "no wrap";
  Tap(0, kRawA);
  auto* size = StepUntilMenu<EditorParamMenuNode>();
  ASSERT_NE(size, nullptr);
  EXPECT_FALSE(InUpdateList(entry));
  Ready(size);
  // Held left from 30 takes the width down: one at once, one 24 frames later, then one every 10.
  Step();
  // This and the next four holds are one unbroken press: frame 1 moves, frames 2 to 24 don't,
  // frame 25 moves, and frame 35 moves again. A step without the direction between them would
  // start the count over.
  Hold({{0, kRawDpadLeft}}, 1);
  EXPECT_EQ(size->GetSetup()->m_EditorWidth, 29u);
  Hold({{0, kRawDpadLeft}}, 23);
  EXPECT_EQ(size->GetSetup()->m_EditorWidth, 29u);
  Hold({{0, kRawDpadLeft}}, 1);
  EXPECT_EQ(size->GetSetup()->m_EditorWidth, 28u);
  Hold({{0, kRawDpadLeft}}, 10);
  EXPECT_EQ(size->GetSetup()->m_EditorWidth, 27u);
  // 200 frames are enough for 20 repeats, but only 12 are needed from 27 to 15, so the rest push
  // against the limit.
  Hold({{0, kRawDpadLeft}}, 200);
  EXPECT_EQ(size->GetSetup()->m_EditorWidth, 15u) << "the smallest width stays";
  // Down to the height; the mouse's arrow makes it larger.
  Tap(0, kRawDpadDown);
  EXPECT_EQ(size->GetRow(), 1u);
  Ready(size);
  Click(0.48f, -0.1f);
  EXPECT_EQ(size->GetSetup()->m_EditorHeight, 21u);
  Tap(0, kRawA);
  // Checked without further steps: the game has to be there by the end of the tap.
  ASSERT_NE(Game(), nullptr);
  EXPECT_FALSE(InUpdateList(size));
  EXPECT_EQ(Map()->GetWidth(), 15u);
  EXPECT_EQ(Map()->GetHeight(), 21u);
  EXPECT_TRUE(Game()->IsEditorTest());
}

TEST_F(EditorMenusTest, TheSizeMenusBackDropsThePanelToTheEntryMenu) {
  OpenEntryMenu();
  // No move before it, so this accepts the first entry, the new level.
  Tap(0, kRawA);
  auto* size = StepUntilMenu<EditorParamMenuNode>();
  ASSERT_NE(size, nullptr);
  Ready(size);
  Tap(0, kRawB);
  EXPECT_EQ(size->GetState(), EditorParamMenuNode::kDropping);
  auto* entry = StepUntilMenu<EditorModeMenuNode>();
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(InUpdateList(size));
  EXPECT_EQ(entry->GetSetup()->m_GameType, u32(kGameTypeLevelEditor)) << "the same record came back";
}

TEST_F(EditorMenusTest, PlaylistEditorOpensTheManagerWhichComesBack) {
  StorePlaylist("Mine", {{"L1", GoodLevel()}});
  EditorModeMenuNode* entry = OpenEntryMenu();
  // Two moves lead from the first entry to the third, with the input delay waited out between them
  // so that the second press isn't lost.
  Tap(0, kRawDpadRight);
  Ready(entry);
  Tap(0, kRawDpadRight);
  ASSERT_EQ(entry->GetSelection(), EditorModeMenuNode::kPlaylistEditor);
  Ready(entry);
  Tap(0, kRawA);
  auto* manager = StepUntilMenu<PlaylistMenuNode>();
  ASSERT_NE(manager, nullptr);
  for (int i = 0; i < 120 && manager->GetState() != PlaylistMenuNode::kList; ++i) Step();
  Ready(manager);
  Tap(0, kRawB);
  ASSERT_NE(StepUntilMenu<EditorModeMenuNode>(), nullptr);
  EXPECT_FALSE(InUpdateList(manager));
}

TEST_F(EditorMenusTest, LoadLevelStartsTheEditorOnTheChosenLevel) {
  // Filled differently from the first level, so that comparing the bytes tells which of the two
  // was loaded.
  const std::vector<u8> second = GoodLevel('#');
  StorePlaylist("Mine", {{"L1", GoodLevel()}, {"L2", second}});
  EditorModeMenuNode* entry = OpenEntryMenu();
  Tap(0, kRawDpadRight);
  Ready(entry);
  Tap(0, kRawA);
  auto* load = StepUntilMenu<EditorLoadMenuNode>();
  ASSERT_NE(load, nullptr);
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kList; ++i) Step();
  ASSERT_EQ(load->GetState(), EditorLoadMenuNode::kList);
  Ready(load);
  // The first accept only picks the playlist and loads it; its levels can be chosen once the bar
  // is up.
  Tap(0, kRawA);
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kLevelsBar; ++i) Step();
  ASSERT_EQ(load->GetState(), EditorLoadMenuNode::kLevelsBar);
  EXPECT_EQ(load->GetLevelCount(), 2u);
  Ready(load);
  Tap(0, kRawDpadDown);
  Ready(load);
  Tap(0, kRawDpadRight);
  // Selection 3 is the second level, which the setup below holds as the zero-based index 1.
  EXPECT_EQ(load->GetSelection(), 3);
  Ready(load);
  Tap(0, kRawA);
  ASSERT_NE(Game(), nullptr);
  EXPECT_FALSE(InUpdateList(load));
  const u8* data = nullptr;
  u32 bytes = 0;
  // Returns 0 on success and fills in the pointer and size, which are then compared byte for byte
  // with the stored level.
  ASSERT_EQ(Map()->GetMapData(&data, &bytes), 0u);
  EXPECT_EQ(std::vector<u8>(data, data + bytes), second);
  EXPECT_EQ(Name16(Map()->GetLevelName()), u"L2");
  EXPECT_EQ(Session()->GetGameSetup()->m_EditorLevel, 1);
  ASSERT_NE(Game()->GetPlaylist(), nullptr) << "the game has the menu's store";
  EXPECT_EQ(Pause()->GetStore(), Game()->GetPlaylist());
}

TEST_F(EditorMenusTest, AnOnlyDamagedPlaylistIsLeftNotReloadedForEver) {
  // 300 equal bytes make no playlist, yet the file is still listed; the damage only comes out when
  // it is loaded.
  loadertest::WriteCloudFile("broken", std::vector<u8>(300, 0x5A));
  EditorModeMenuNode* entry = OpenEntryMenu();
  Tap(0, kRawDpadRight);
  Ready(entry);
  Tap(0, kRawA);
  auto* load = StepUntilMenu<EditorLoadMenuNode>();
  ASSERT_NE(load, nullptr);
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kList; ++i) Step();
  Ready(load);
  Tap(0, kRawA);
  for (int i = 0; i < 10 && load->GetState() != EditorLoadMenuNode::kDamaged; ++i) Step();
  ASSERT_EQ(load->GetState(), EditorLoadMenuNode::kDamaged);
  Ready(load);
  // There is no neighbour to skip to: accept leaves like back.
  Tap(0, kRawA);
  EXPECT_EQ(load->GetState(), EditorLoadMenuNode::kLeaving);
  ASSERT_NE(StepUntilMenu<EditorModeMenuNode>(), nullptr);
}

TEST_F(EditorMenusTest, APlaylistThatVanishedShowsTheDamagedNoticeAndSkips) {
  // Two playlists, so that the notice has a neighbour to skip to, unlike in the test above.
  StorePlaylist("Alpha", {{"A1", GoodLevel()}});
  StorePlaylist("Beta", {{"B1", GoodLevel()}});
  EditorModeMenuNode* entry = OpenEntryMenu();
  Tap(0, kRawDpadRight);
  Ready(entry);
  Tap(0, kRawA);
  auto* load = StepUntilMenu<EditorLoadMenuNode>();
  ASSERT_NE(load, nullptr);
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kList; ++i) Step();
  Ready(load);
  // The listed file is gone when the load comes: the load fails and says so, never waits on.
  std::filesystem::remove(CloudFolder() / "alpha");
  Tap(0, kRawA);
  // The short limit is part of the test: a load that kept waiting for the missing file would fail
  // the check below.
  for (int i = 0; i < 10 && load->GetState() != EditorLoadMenuNode::kDamaged; ++i) Step();
  ASSERT_EQ(load->GetState(), EditorLoadMenuNode::kDamaged);
  Ready(load);
  Tap(0, kRawA);
  // The skip loads the neighbour by itself: the levels bar comes up without a second accept on the
  // list.
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kLevelsBar; ++i) Step();
  EXPECT_EQ(load->GetState(), EditorLoadMenuNode::kLevelsBar);
  EXPECT_EQ(Name16(load->GetStore()->GetSelectedPlaylistName()), u"Beta");
}
