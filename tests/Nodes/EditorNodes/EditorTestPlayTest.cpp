// Test play from the editor's pause menu and back: the level is played as built for play, and the
// edit, the cursors, brushes, mirror modes and view come back as they were; the export for test
// play never lands in a playlist the lists have loaded meanwhile; the playlist the lists start on
// outlives test play.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

using namespace editortest;
using PM = EditorPauseMenuNode;

namespace {

class TestPlayTest : public EditorTest {
 protected:
  std::vector<u8> MapBytes() const {
    const u8* data = nullptr;
    u32 size = 0;
    EXPECT_EQ(Map()->GetMapData(&data, &size), 0u);
    return std::vector<u8>(data, data + size);
  }
  void TestLevel() {
    OpenPause();
    SelectEntry(PM::kTestLevel);
    PauseTap(kRawA);
    ASSERT_TRUE(Game()->IsTestPlaying());
  }
  void BackToEditing() {
    Step(12);  // the game reads input again after its unpause
    Tap(0, kRawStart);
    ASSERT_FALSE(Game()->IsTestPlaying());
    ASSERT_NE(Editor(), nullptr);
    ASSERT_NE(Pause(), nullptr);
  }
};

// A level with what play changes: fans (stored off while edited), an exit that play turns into the
// first exit block, a riddle block and a gem spot.
std::vector<u8> Workshop() {
  return Level("mode story\nlegend f 39\nlegend e 6\nlegend r 76\n",
               {"####################", "#..................#", "#.f..r.....Y.......#", "#.S.*.*.*.......e..#",
                "####################"});
}

}  // namespace

TEST_F(TestPlayTest, TestPlayAndBackKeepsTheEdit) {
  StartOnLevel(Workshop(), 2);
  ASSERT_NE(Game()->GetEditorCamera(), nullptr);
  EXPECT_EQ(Map()->GetDrawCamera(), Game()->GetEditorCamera()) << "the level is drawn through the editor's view";
  Settle();
  MoveTo(0, 12, 1);
  Tap(0, kRawA);  // a block of the player's own on top
  MoveTo(1, 4, 1);
  EditorNode::SetMirrorMode(1, 2);
  g_EditorBrush[1] = 20;
  Step(2);
  OpenPause();
  Step(2);  // the previews go back out of the map
  const std::vector<u8> edited = MapBytes();
  const i32 cursor[2][2] = {{CellX(0), CellY(0)}, {CellX(1), CellY(1)}};
  PauseTap(kRawB);

  TestLevel();
  const FloatRect view = g_EditorViewRect;
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(Pause(), nullptr);
  EXPECT_FALSE(Game()->IsEditorTest());
  EXPECT_EQ(Name16(Map()->GetLevelName()), u"Test");
  // Built for play: the fan runs, the exit is the first exit block, the gem spot has gone.
  EXPECT_EQ(Map()->GetBlock(2, 2), 40);
  EXPECT_EQ(Map()->GetBlock(16, 3), 3);
  EXPECT_EQ(Map()->GetBlock(11, 2), 0);
  u32 cursorAt = 0;
  GameObjNode* object = nullptr;
  u32 players = 0;
  while (Game()->NextObject(&cursorAt, &object, kLivePlayerNodeType) == 0) ++players;
  EXPECT_EQ(players, 2u) << "the joined players play";
  ASSERT_NE(Game()->GetCameraView(), nullptr);
  EXPECT_EQ(Map()->GetDrawCamera(), Game()->GetCameraView()) << "and the level is drawn through the game's camera";
  EXPECT_EQ(Game()->GetTestLevel().m_Size, edited.size());

  Step(30);
  BackToEditing();
  EXPECT_TRUE(Game()->IsEditorTest());
  EXPECT_EQ(Map()->GetDrawCamera(), Game()->GetEditorCamera());
  EXPECT_EQ(MapBytes(), edited);
  for (u32 p = 0; p < 2; ++p) {
    EXPECT_EQ(CellX(p), cursor[p][0]);
    EXPECT_EQ(CellY(p), cursor[p][1]);
  }
  EXPECT_EQ(g_EditorBrush[1], 20);
  EXPECT_EQ(EditorNode::GetMirrorMode(1), 2u);
  // The view is back where it was (the camera has eased for one update since).
  EXPECT_NEAR(g_EditorViewRect.left, view.left, 0.02f);
  EXPECT_NEAR(g_EditorViewRect.top, view.top, 0.02f);
  players = 0;
  cursorAt = 0;
  while (Game()->NextObject(&cursorAt, &object, kLivePlayerNodeType) == 0) ++players;
  EXPECT_EQ(players, 0u);
  // Editing goes on where it was.
  Settle();
  MoveTo(0, 13, 1);
  Tap(0, kRawA);
  EXPECT_NE(Map()->GetBlock(13, 1), 0);
}

TEST_F(TestPlayTest, TestPlayNeverWritesIntoAnotherPlaylistsLevel) {
  StorePlaylist("Alpha", {{"A1", GoodLevel()}, {"A2", GoodLevel('#')}});
  StorePlaylist("Beta", {{"B1", GoodLevel('%')}, {"B2", GoodLevel('T')}});
  // The editor game is started on Alpha's second level, as the load menu starts it.
  auto* store = new PlatformContent();
  ASSERT_EQ(loadertest::LoadByName(*store, 2, "Alpha"), PlatformContent::kLoadWithLevels);
  StartEditor(Setup(1), store, 1);
  ASSERT_EQ(Game()->GetStore(), store);
  Settle();
  MoveTo(0, 5, 1);
  Tap(0, kRawA);
  g_EditorLevelDirty = 1;

  // The save lists are the game's store: stepping there loads Beta into it; the save is abandoned.
  OpenPause();
  SelectEntry(PM::kSaveLevel);
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  PauseTap(kRawDpadRight);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  ASSERT_EQ(Name16(store->GetSelectedPlaylistName()), u"Beta");
  PauseTap(kRawB);
  ASSERT_EQ(Pause()->GetState(), PM::kMain);
  const std::vector<u8> beta0(store->GetLevelData(0), store->GetLevelData(0) + store->GetLevelDataSize(0));
  const std::vector<u8> beta1(store->GetLevelData(1), store->GetLevelData(1) + store->GetLevelDataSize(1));

  SelectEntry(PM::kTestLevel);
  PauseTap(kRawA);
  ASSERT_TRUE(Game()->IsTestPlaying());
  BackToEditing();
  // Beta's levels, in the store and in the file, are Beta's own.
  EXPECT_EQ(std::vector<u8>(store->GetLevelData(0), store->GetLevelData(0) + store->GetLevelDataSize(0)), beta0);
  EXPECT_EQ(std::vector<u8>(store->GetLevelData(1), store->GetLevelData(1) + store->GetLevelDataSize(1)), beta1);
  EXPECT_EQ(StoredLevel(*ReadStored("beta"), 1), GoodLevel('T'));
  EXPECT_EQ(StoredLevel(*ReadStored("alpha"), 1), GoodLevel('#'));
  EXPECT_NE(Map()->GetBlock(5, 1), 0) << "the edit itself came back";
  EXPECT_EQ(g_EditorLevelDirty, 1) << "test play saves nothing";
}

TEST_F(TestPlayTest, TheListsStartOnThePlaylistLastUsedAcrossTestPlay) {
  StorePlaylist("Alpha", {{"A1", GoodLevel()}});
  StorePlaylist("Beta", {{"B1", GoodLevel()}});
  StartOnLevel(GoodLevel('#'));
  g_EditorLevelDirty = 1;
  OpenPause();
  SelectEntry(PM::kSaveLevel);
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  PauseTap(kRawDpadRight);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  PauseTap(kRawDpadDown);
  PauseTap(kRawDpadDown);
  ASSERT_EQ(Pause()->GetSelection(), 3) << "the free slot after B1";
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kLevelNameEntry));
  TypeAndEnter(u"B2");
  ASSERT_TRUE(PauseUntil(PM::kSaved));
  EXPECT_EQ(Pause()->GetRememberedIndex(), 1u);
  PauseTap(kRawA);
  SelectEntry(PM::kTestLevel);
  PauseTap(kRawA);
  BackToEditing();
  EXPECT_EQ(Pause()->GetRememberedIndex(), 1u);
  EXPECT_EQ(g_EditorLevelDirty, 0);
}
