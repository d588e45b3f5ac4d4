// Saving and loading through the editor's pause menu and the player's playlist files: a level saved
// into a new playlist and loaded back, a damaged playlist among good ones in both flows, the
// overwrite questions, names the save refuses, a level the check refuses, and the skip from the only
// damaged playlist of the load flow.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using namespace editortest;
using PM = EditorPauseMenuNode;

namespace {

class SaveLoadTest : public EditorTest {
 protected:
  std::vector<u8> MapBytes() const {
    const u8* data = nullptr;
    u32 size = 0;
    EXPECT_EQ(Map()->GetMapData(&data, &size), 0u);
    return std::vector<u8>(data, data + size);
  }
  void Choose(i32 entry) {
    SelectEntry(entry);
    PauseTap(kRawA);
  }
  // A click in the middle of an area, once the menu reads input.
  void ClickIn(const FloatRect& area) {
    PauseReady();
    Step();
    Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  }
  // The store's index of a listed playlist.
  i32 IndexOf(const char* name) const { return Pause()->GetStore()->FindPlaylist(loadertest::Wide(name).c_str()); }
};

}  // namespace

TEST_F(SaveLoadTest, ALevelSavedIntoANewPlaylistLoadsBack) {
  StartOnLevel(GoodLevel('#'));
  g_EditorLevelDirty = 1;
  const std::vector<u8> edited = MapBytes();
  OpenPause();
  Choose(PM::kSaveLevel);
  // No playlist yet: the new playlist's name comes first, then the level's.
  ASSERT_TRUE(PauseUntil(PM::kPlaylistNameEntry));
  TypeAndEnter(u"Mine");
  ASSERT_TRUE(PauseUntil(PM::kLevelNameEntry));
  ASSERT_NE(ReadStored("mine"), nullptr) << "the empty playlist is written before the level is named";
  EXPECT_EQ(ReadStored("mine")->m_LevelCount, 0);
  TypeAndEnter(u"Caverns");
  ASSERT_TRUE(PauseUntil(PM::kSaved));
  EXPECT_EQ(g_EditorLevelDirty, 0);
  auto stored = ReadStored("mine");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Name16(stored->m_Name), u"Mine");
  ASSERT_EQ(stored->m_LevelCount, 1);
  EXPECT_EQ(Name16(stored->m_LevelNames[0]), u"Caverns");
  EXPECT_EQ(StoredLevel(*stored, 0), edited);
  PauseTap(kRawA);
  ASSERT_EQ(Pause()->GetState(), PM::kMain);

  // A new empty level of another size replaces it, then the saved one is loaded back.
  Choose(PM::kResetLevel);
  auto* size = Find<EditorParamMenuNode>();
  ASSERT_NE(size, nullptr);
  for (int i = 0; i < 40 && size->GetInputDelay() > 0; ++i) Step();
  Tap(0, kRawA);
  EXPECT_EQ(Pause()->GetState(), PM::kMain);
  EXPECT_NE(MapBytes(), edited);
  Choose(PM::kLoadLevel);
  ASSERT_TRUE(PauseUntil(PM::kPlaylistList));
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kLoadChooser));
  EXPECT_EQ(Pause()->GetLevelCount(), 1u);
  PauseTap(kRawDpadDown);
  EXPECT_EQ(Pause()->GetSelection(), 2);
  PauseTap(kRawA);
  EXPECT_EQ(Pause()->GetState(), PM::kIdle);
  // The game takes input again once the unpause cooldown has run.
  Step(GameNode::kUnpauseInputCooldown);
  EXPECT_FALSE(Game()->IsGameplayBlocked());
  EXPECT_EQ(MapBytes(), edited);
  EXPECT_EQ(Name16(Map()->GetLevelName()), u"Caverns");
}

TEST_F(SaveLoadTest, ADamagedPlaylistAmongGoodOnesIsSkippedInBothFlows) {
  StorePlaylist("Alpha", {{"A1", GoodLevel()}});
  loadertest::WriteCloudFile("broken", std::vector<u8>(300, 0x5A));
  StorePlaylist("Gamma", {{"G1", GoodLevel()}, {"G2", GoodLevel('#')}});
  StartOnLevel(GoodLevel('#'));

  // Loading: the damaged one is listed under its own name and tells so; accept skips onwards.
  OpenPause();
  Choose(PM::kLoadLevel);
  ASSERT_TRUE(PauseUntil(PM::kPlaylistList));
  ASSERT_EQ(IndexOf("CorruptPlaylist"), 1);
  PauseTap(kRawDpadDown);
  ASSERT_EQ(Pause()->GetStore()->GetSelection(), 1);
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kDamagedPlaylist));
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kLoadChooser));
  EXPECT_EQ(Pause()->GetStore()->GetSelection(), 2);
  EXPECT_EQ(Pause()->GetLevelCount(), 2u);
  PauseTap(kRawB);
  EXPECT_EQ(Pause()->GetState(), PM::kPlaylistList) << "back in the chooser goes back to the list";
  PauseTap(kRawB);
  ASSERT_EQ(Pause()->GetState(), PM::kMain);

  // Saving, starting on the damaged playlist: accept skips to the next one, whose free slot takes
  // the level; the damaged file and the other playlist are left as they were.
  g_EditorLevelDirty = 1;
  const std::vector<u8> before = loadertest::Bytes(*ReadStored("alpha"));
  Choose(PM::kSaveLevel);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  ASSERT_EQ(Pause()->GetStore()->GetSelection(), 0);
  PauseTap(kRawDpadRight);  // the playlist bar is selected: right steps to the next playlist
  ASSERT_TRUE(PauseUntil(PM::kDamagedPlaylist));
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  ASSERT_EQ(Pause()->GetStore()->GetSelection(), 2);
  ClickIn(PM::SlotArea(2));
  ASSERT_TRUE(PauseUntil(PM::kLevelNameEntry));
  TypeAndEnter(u"G3");
  ASSERT_TRUE(PauseUntil(PM::kSaved));
  auto gamma = ReadStored("gamma");
  ASSERT_EQ(gamma->m_LevelCount, 3);
  EXPECT_EQ(Name16(gamma->m_LevelNames[2]), u"G3");
  EXPECT_EQ(StoredLevel(*gamma, 2), MapBytes());
  EXPECT_EQ(loadertest::Bytes(*ReadStored("alpha")), before);
  std::ifstream broken(CloudFolder() / "broken", std::ios::binary | std::ios::ate);
  EXPECT_EQ(broken.tellg(), std::streamoff(300));
}

TEST_F(SaveLoadTest, TheOnlyDamagedPlaylistOfTheLoadFlowLeadsBackToTheMenu) {
  loadertest::WriteCloudFile("broken", std::vector<u8>(300, 0x5A));
  StartOnLevel(GoodLevel());
  OpenPause();
  Choose(PM::kLoadLevel);
  ASSERT_TRUE(PauseUntil(PM::kPlaylistList));
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kDamagedPlaylist));
  // Stepping on finds the same playlist again: loading has nothing to name or write.
  PauseTap(kRawA);
  EXPECT_EQ(Pause()->GetState(), PM::kMain);
  EXPECT_EQ(g_KeyboardHelper, nullptr);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(CloudFolder())) files.push_back(e.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"broken"});

  // The save flow from the same playlist goes on into a new playlist, as it should.
  g_EditorLevelDirty = 1;
  Choose(PM::kSaveLevel);
  ASSERT_TRUE(PauseUntil(PM::kDamagedPlaylist));
  PauseTap(kRawA);
  EXPECT_EQ(Pause()->GetState(), PM::kPlaylistNameEntry);
}

TEST_F(SaveLoadTest, UsedSlotsAndNamesAskBeforeTheyAreOverwritten) {
  StorePlaylist("Set", {{"Hill", GoodLevel()}, {"Cave", GoodLevel('#')}});
  StartOnLevel(GoodLevel('*'));
  g_EditorLevelDirty = 1;
  OpenPause();
  Choose(PM::kSaveLevel);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  // A used slot: "No" (the first choice shown) changes nothing; "Yes" overwrites under its old name.
  ClickIn(PM::SlotArea(0));
  ASSERT_EQ(Pause()->GetState(), PM::kAskOverwriteSlot);
  EXPECT_EQ(Pause()->GetSelection(), 1);
  PauseTap(kRawA);
  EXPECT_EQ(Pause()->GetState(), PM::kMain);
  EXPECT_EQ(StoredLevel(*ReadStored("set"), 0), GoodLevel());
  Choose(PM::kSaveLevel);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  ClickIn(PM::SlotArea(0));
  PauseTap(kRawDpadUp);
  EXPECT_EQ(Pause()->GetSelection(), 0);
  PauseTap(kRawA);
  ASSERT_TRUE(PauseUntil(PM::kSaved));
  auto set = ReadStored("set");
  EXPECT_EQ(set->m_LevelCount, 2) << "an overwrite does not add a level";
  EXPECT_EQ(Name16(set->m_LevelNames[0]), u"Hill");
  EXPECT_EQ(StoredLevel(*set, 0), MapBytes());
  PauseTap(kRawA);

  // A new level named like an existing one, but for letter case, asks about that level.
  g_EditorLevelDirty = 1;
  Choose(PM::kSaveLevel);
  ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
  ClickIn(PM::SlotArea(2));
  ASSERT_TRUE(PauseUntil(PM::kLevelNameEntry));
  TypeAndEnter(u"CAVE");
  Step();
  ASSERT_EQ(Pause()->GetState(), PM::kAskOverwriteName);
  EXPECT_EQ(Pause()->GetSlotIndex(), 1u);
  ClickIn(PM::kYesArea);
  ASSERT_TRUE(PauseUntil(PM::kSaved));
  set = ReadStored("set");
  EXPECT_EQ(set->m_LevelCount, 2);
  EXPECT_EQ(Name16(set->m_LevelNames[1]), u"Cave") << "the overwritten level keeps its old name";
  EXPECT_EQ(StoredLevel(*set, 1), MapBytes());
}

TEST_F(SaveLoadTest, RefusedLevelsAndNamesAreNeverWritten) {
  StorePlaylist("Set", {{"Hill", GoodLevel()}});
  // An adventure level without a start: the check refuses it with its lines.
  StartOnLevel(Level("mode story", {"##########", "#..*.*.*E#", "##########"}));
  g_EditorLevelDirty = 1;
  OpenPause();
  Choose(PM::kSaveLevel);
  EXPECT_EQ(Pause()->GetState(), PM::kRefused);
  EXPECT_EQ(Pause()->GetProblemCode(), 1u);
  PauseTap(kRawA);
  EXPECT_EQ(Pause()->GetState(), PM::kMain);
  EXPECT_EQ(g_EditorLevelDirty, 1);

  ASSERT_TRUE(Game()->LoadEditorLevel(0, GoodLevel().data(), u32(GoodLevel().size()), u"Good"));
  g_EditorLevelDirty = 1;
  const auto before = loadertest::Bytes(*ReadStored("set"));
  struct Case {
    std::u16string name;
    u32 notice;
  };
  const Case playlists[] = {{u"", PM::kEmptyPlaylistName}, {u"   ", PM::kBlankPlaylistName},
                            {u"SET", PM::kPlaylistExists}, {u"S:e/t", PM::kLevelNameEntry}};
  for (const Case& c : playlists) {
    if (Pause()->GetState() != PM::kMain) PauseTap(kRawB);
    ASSERT_EQ(Pause()->GetState(), PM::kMain);
    Choose(PM::kSaveLevel);
    ASSERT_TRUE(PauseUntil(PM::kSaveChooser));
    ClickIn(PM::kCreatePlaylistArea);
    ASSERT_TRUE(PauseUntil(PM::kPlaylistNameEntry));
    TypeAndEnter(c.name);
    Step();
    if (c.notice == PM::kLevelNameEntry) {
      // "S:e/t" is stored as "s_e_t": a new playlist.
      ASSERT_TRUE(PauseUntil(PM::kLevelNameEntry));
      g_KeyboardHelper->OnKeyDown(kVkEscape);
      Step();
      EXPECT_EQ(Pause()->GetState(), PM::kMain);
      EXPECT_NE(ReadStored("s_e_t"), nullptr);
      continue;
    }
    EXPECT_EQ(Pause()->GetState(), c.notice) << Name16(c.name.c_str()).size();
    if (c.notice == PM::kBlankPlaylistName) {
      // Accept there asks for the name again.
      PauseTap(kRawA);
      EXPECT_EQ(Pause()->GetState(), PM::kPlaylistNameEntry);
      g_KeyboardHelper->OnKeyDown(kVkEscape);
      Step();
    }
  }
  EXPECT_EQ(loadertest::Bytes(*ReadStored("set")), before);
}
