// Test play from the editor's pause menu and back through the local pause menu's editor entry: the
// level is played as built for play on the local game with its pause menu, and the edit, the
// cursors, brushes, mirror modes and view come back as they were; the export for test play never
// lands in a playlist the lists have loaded meanwhile; the playlist the lists start on outlives test
// play; only the owner's editor entry leads back.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/Player/PlayerState.h"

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
    ASSERT_TRUE(IsTestPlaying());
  }
  // The pause menu of test play opened by the pad, past its input delay.
  void OpenPlayPause(u32 pad) {
    ASSERT_NE(PlayPause(), nullptr);
    for (int i = 0; i < 120 && PlayPause()->GetState() != LocalPauseMenuNode::kStateMenu; ++i) Tap(pad, kRawStart);
    ASSERT_EQ(PlayPause()->GetState(), u32(LocalPauseMenuNode::kStateMenu));
    for (int i = 0; i < 60 && PlayPause()->GetInputDelay() > 0; ++i) Step();
  }
  void PlayPauseTap(u32 pad, u32 raw) {
    for (int i = 0; i < 60 && PlayPause() && PlayPause()->GetInputDelay() > 0; ++i) Step();
    Tap(pad, raw);
  }
  // The owner's "Level Editor" entry, two rows down on the test-play page.
  void BackToEditing() {
    Step(12);  // the game reads input again after its unpause
    OpenPlayPause(0);
    EXPECT_TRUE(PlayPause()->IsEditorTestMenu());
    PlayPauseTap(0, kRawDpadDown);
    PlayPauseTap(0, kRawDpadDown);
    ASSERT_EQ(PlayPause()->GetSelection(), LocalPauseMenuNode::kTestEditor);
    PlayPauseTap(0, kRawA);
    ASSERT_FALSE(IsTestPlaying());
    ASSERT_NE(Editor(), nullptr);
    ASSERT_NE(Pause(), nullptr);
    EXPECT_EQ(PlayPause(), nullptr) << "the local pause menu goes with test play";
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
  ASSERT_EQ(Game()->GetPlaylist(), store);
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
  ASSERT_TRUE(IsTestPlaying());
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

TEST_F(TestPlayTest, OnlyTheOwnersEditorEntryLeadsBackAndTheExitDoesToo) {
  StartOnLevel(GoodLevel(), 2);
  TestLevel();
  Step(12);
  // Pad 1's pause menu: down stays in the middle row, and a click on the editor entry does nothing.
  OpenPlayPause(1);
  PlayPauseTap(1, kRawDpadDown);
  PlayPauseTap(1, kRawDpadDown);
  EXPECT_EQ(PlayPause()->GetSelection(), LocalPauseMenuNode::kTestAchievements);
  const FloatRect& editorEntry = LocalPauseMenuNode::kTestEntryAreas[LocalPauseMenuNode::kTestEditor];
  for (int i = 0; i < 60 && PlayPause()->GetInputDelay() > 0; ++i) Step();
  Click((editorEntry.left + editorEntry.right) / 2, (editorEntry.top + editorEntry.bottom) / 2);
  Step(2);
  ASSERT_TRUE(IsTestPlaying()) << "another player's editor entry is locked";
  PlayPauseTap(1, kRawB);
  ASSERT_EQ(PlayPause()->GetState(), u32(LocalPauseMenuNode::kStateHidden));

  // The owner's player walking into the exit ends test play as well, once the level's objects have
  // stepped (the player's own update asks for it).
  Step(12);
  ASSERT_NE(Game()->GetPlayerNode(0), nullptr);
  // Once the player stands in the level, the exit takes it (as the map tells a player on an exit).
  for (int i = 0; i < 300 && Game()->GetPlayerNode(0)->GetState() != u32(PS_IdleStand); ++i) Step();
  ASSERT_EQ(Game()->GetPlayerNode(0)->OnEvent(EV_EXIT_TILE, 6), 1);
  ASSERT_EQ(Game()->GetPlayerNode(0)->GetState(), u32(PS_LevelEnd));
  for (int i = 0; i < 600 && IsTestPlaying(); ++i) Step();
  ASSERT_FALSE(IsTestPlaying());
  EXPECT_NE(Editor(), nullptr);
  EXPECT_NE(Pause(), nullptr);
  EXPECT_EQ(PlayPause(), nullptr);
  EXPECT_EQ(Game()->GetPlayerNode(0), nullptr) << "the players went with test play";
}
