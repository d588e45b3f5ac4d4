// The playlist manager driven through its inputs: the list window and held keys, the edit screen's
// moves, the save question before a switch or an upload loses moves, what a discard and a failed
// save lead to, cancelled deletes from the playlist messages, the upload's categories and
// questions, and a whole upload with its description and preview picture into the Workshop, a
// re-upload, and a published id that cannot be kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "Core/Platform/VirtualKeys.h"
#include "Core/StringUtil.h"
#include "FrontEndTestSupport.h"
#include "LoaderTestSupport.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Nodes/ServiceNodes.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"

using namespace loadertest;
namespace fs = std::filesystem;
using PM = PlaylistMenuNode;

namespace {

// A level of the map-data format: a header (version 0, size, game mode) and a floor row.
std::vector<u8> MakeLevel(u8 mode, u8 width = 30, u8 height = 20) {
  // Sixteen header bytes, then one byte per cell row by row: a 30 by 20 level takes 616 bytes,
  // with its empty cells left at zero.
  std::vector<u8> data(16 + size_t(width) * height, 0);
  data[1] = width;
  data[2] = height;
  data[3] = mode;
  // The floor is the last row, bytes 586 to 615 of a 30 by 20 level. The height test matters
  // because height - 1 would wrap round for a level without rows.
  for (u32 x = 0; height > 0 && x < width; ++x) data[16 + size_t(height - 1) * width + x] = 7;
  return data;
}

// One level to store. The size defaults match MakeLevel's, so LevelSpec{0} is a 30 by 20 level of
// mode 0.
struct LevelSpec {
  u8 mode;
  u8 width = 30, height = 20;
};

// Stores a playlist of the player's own: levels "L1".., each of the mode and size given.
void StorePlaylist(const char* name, const std::vector<LevelSpec>& levels) {
  auto record = MakeRecord(name, 0);
  record->m_LevelCount = u8(levels.size());
  for (u32 i = 0; i < levels.size(); ++i) {
    // Names count from 1 and stay with their level, so a later order such as "L2,L1,L3" shows
    // which levels changed places.
    const std::string level = "L" + std::to_string(i + 1);
    SetName(record->m_LevelNames[i], level.c_str());
    std::vector<u8> data = MakeLevel(levels[i].mode, levels[i].width, levels[i].height);
    // MakeLevel returns the bare 16-byte header for height 0, so this makes 56 bytes: a header
    // that promises no rows, followed by 40 bytes of zeros.
    if (levels[i].height == 0) data.resize(16 + 40);  // a damaged level: no rows, a few bytes
    record->m_Levels[i].m_Size = u32(data.size());
    std::memcpy(record->m_Levels[i].m_Data, data.data(), data.size());
  }
  // The file is named after the sanitized playlist name, not the name as typed: the tests below
  // read "Gems" back as "gems".
  char file[kPlaylistNameLength];
  SanitizeFileName(file, kPlaylistNameLength, Wide(name).c_str());
  WriteCloudFile(file, Bytes(*record));
}
std::vector<LevelSpec> Modes(std::initializer_list<u8> modes) {
  std::vector<LevelSpec> out;
  for (u8 m : modes) out.push_back({m});
  return out;
}

// Reads the record straight from the cloud folder, past the menu and its content, so a test sees
// what was really saved.
std::unique_ptr<PlaylistRecord> ReadStored(const char* file) {
  auto record = std::make_unique<PlaylistRecord>();
  std::ifstream in(CloudFolder() / file, std::ios::binary);
  in.read(reinterpret_cast<char*>(record.get()), sizeof(PlaylistRecord));
  return record;
}
// The level order of a stored record. It takes two characters per name, so "L10" would read as
// "L1": use it for playlists of up to nine levels. The bound of 15 keeps a wrong count inside the
// name table.
std::string LevelNames(const PlaylistRecord& record) {
  std::string out;
  for (u32 i = 0; i < record.m_LevelCount && i < 15; ++i) {
    if (i) out += ",";
    out += Utf16ToUtf8(std::u16string(record.m_LevelNames[i], record.m_LevelNames[i] + 2).c_str());
    if (out.back() == 0) out.pop_back();
  }
  return out;
}
// The order the manager holds in memory, with whole names. Where it differs from LevelNames of the
// stored record, there are unsaved moves.
std::string Names(const PlatformContent& content) {
  std::string out;
  for (u32 i = 0; i < content.GetLevelCount(); ++i) {
    if (i) out += ",";
    out += Utf16ToUtf8(content.GetLevelName(i));
  }
  return out;
}

// Runs the playlist manager on the front-end fixture with the platform services started and the
// Workshop node in the update list, so that its work moves on with each step. The tests send pad,
// mouse and keyboard input and check the state the menu reaches.
class PlaylistManagerTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    auto* workshop = new UGCMgrNode();
    ASSERT_TRUE(workshop->HasService());
    UpdateList->Insert(workshop, kWorkshopUpdatePriority);
    ASSERT_TRUE(OpenCurtain());
  }
  // The front end goes first, then the callbacks run once more while the services are still up,
  // and the shutdown comes last.
  void TearDown() override {
    FrontEndTest::TearDown();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // Deletes the menu if it is still listed. One that has left the update list by itself must not
  // be deleted a second time.
  void DropMenu() {
    if (m_Menu && InUpdateList(m_Menu)) delete m_Menu;
    m_Menu = nullptr;
  }
  // Replaces m_Menu without deleting the menu before it, so tests that loop over cases call
  // DropMenu first. The upload tests pass a renderer, the others do without.
  PM* MakeMenu(PlatformRenderer* renderer = nullptr) {
    auto* menu = new PM(renderer, NewGameSetup(0), nullptr, 0);
    m_Menu = menu;
    return menu;
  }
  // Steps until the menu is in the state (false when it leaves the lists or the frames run out).
  bool StepUntil(u32 state, u32 maxFrames = 600) {
    // The state is tested before each step, so a state already reached costs no frame. The test
    // after the loop catches a state reached by the very last step.
    for (u32 i = 0; i < maxFrames; ++i) {
      if (!InUpdateList(m_Menu)) return false;
      if (m_Menu->GetState() == state) return true;
      Step();
    }
    return InUpdateList(m_Menu) && m_Menu->GetState() == state;
  }
  // Steps until input is read in the next frame.
  void Ready() {
    // A delay of 1 runs out in the coming frame, so the loop stops there and the next press or
    // hover is the first one read. The limit of 60 ends the wait if the delay never falls.
    for (int i = 0; i < 60 && InUpdateList(m_Menu) && m_Menu->GetInputDelay() > 1; ++i) Step();
  }
  // A fresh press once the menu reads input (a frame without it first, so the press is an edge).
  void Tap(u32 raw) {
    Step();
    Ready();
    Press(0, raw);
  }
  void HoverReady(f32 x, f32 y) {
    Ready();
    Hover(x, y);
  }
  // Levels count from 1, like the menu's selection, where 0 is the name row. The pointer goes to
  // the middle of the level's area.
  void HoverLevel(u32 level) {
    const FloatRect area = PM::LevelArea(level);
    HoverReady((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  }
  void ClickLevel(u32 level) {
    const FloatRect area = PM::LevelArea(level);
    Ready();
    Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  }
  // Lists and opens the first listed playlist.
  void OpenFirst() {
    // A failed ASSERT in a helper ends the helper and not the test, which goes on with the menu in
    // whatever state it is.
    ASSERT_TRUE(StepUntil(PM::kList));
    Tap(kRawA);
    // Opening takes several frames, as the manager loads the playlist and counts its levels before
    // the edit screen appears.
    ASSERT_TRUE(StepUntil(PM::kEdit));
  }
  // Carries level 1 one place right: the playlist now has unsaved moves.
  void MoveFirstLevel() {
    HoverLevel(1);
    // The first A picks level 1 up, right swaps it with level 2 and the second A drops it:
    // "L1,L2,L3" becomes "L2,L1,L3".
    Tap(kRawA);
    ASSERT_EQ(m_Menu->GetState(), PM::kMoving);
    Tap(kRawDpadRight);
    Tap(kRawA);  // dropped
    ASSERT_EQ(m_Menu->GetState(), PM::kEdit);
    ASSERT_TRUE(m_Menu->IsModified());
    // Leaves the selection on the name row, so that a following right means the next playlist and
    // not the next level.
    HoverReady(0.0f, 0.48f);  // the name row
  }

  // Not cleared when the menu leaves the lists by itself, so check InUpdateList before using it
  // after such a step.
  PM* m_Menu = nullptr;
};

TEST_F(PlaylistManagerTest, ListWindowFollowsAHeldSelection) {
  // Twelve playlists are two more than the ten rows of the list, so the window has to scroll.
  for (int i = 0; i < 12; ++i) StorePlaylist(("P" + std::to_string(i)).c_str(), Modes({0}));
  MakeMenu();
  ASSERT_TRUE(StepUntil(PM::kList));
  PlatformContent* content = m_Menu->GetContent();
  ASSERT_EQ(content->GetPlaylistCount(), 12u);
  Ready();
  // Held down: one step every 12 frames; the list top at 4, 7 and 10 as the rule says.
  std::vector<std::pair<i32, u32>> seen;
  u32 frames = 0;
  // Steps fall on frames 1, 13, 25 and so on up to 121. That makes eleven, from playlist 0 to
  // playlist 11.
  Step(121, [&](u32) {
    m_Input->FeedRawInput(0, kRawDpadDown, 1.0f);
    ++frames;
  });
  EXPECT_EQ(content->GetSelection(), 11);
  // The window ends with the last playlist: twelve playlists less ten rows gives a top of 2.
  EXPECT_EQ(m_Menu->GetListTop(), 2u);
  // Twelve more frames are exactly one more step of the held key.
  Step(12, [&](u32) { m_Input->FeedRawInput(0, kRawDpadDown, 1.0f); });
  EXPECT_EQ(content->GetSelection(), 0) << "down at the last playlist wraps";
  for (auto [target, top] : {std::pair<i32, u32>{4, 0}, {7, 2}, {10, 2}}) {
    while (content->GetSelection() < target) Tap(kRawDpadDown);
    EXPECT_EQ(m_Menu->GetListTop(), top) << target;
  }
  // From playlist 10, ten forward would be 20. The trigger stops at the last playlist, where a
  // single step down from the last one wraps.
  Tap(kRawRightTrigger);
  EXPECT_EQ(content->GetSelection(), 11) << "ten forward stops at the last";
  // Hovering a row past the last playlist changes nothing; clicking a row opens its playlist.
  HoverReady(0.0f, PM::kListRowAreas[9].bottom + 0.01f);
  EXPECT_EQ(content->GetSelection(), 11);
  Ready();
  Click(0.0f, (PM::kListRowAreas[0].top + PM::kListRowAreas[0].bottom) / 2);
  // The list top is still 2, so the first row shows playlist 2.
  EXPECT_EQ(content->GetSelection(), 2);
  EXPECT_EQ(m_Menu->GetState(), PM::kLoading);
}

TEST_F(PlaylistManagerTest, EditScreenStepsAsItsTableSays) {
  std::vector<LevelSpec> fifteen(15, LevelSpec{0});
  StorePlaylist("Full", fifteen);
  MakeMenu();
  ASSERT_TRUE(StepUntil(PM::kList));
  Tap(kRawA);
  ASSERT_TRUE(StepUntil(PM::kCountingLevels, 5));
  // StepUntil stopped as soon as the counting state was seen, so the loop counts all the frames
  // spent in it. The limit of 50 ends a count that never finishes.
  u32 frames = 0;
  while (m_Menu->GetState() == PM::kCountingLevels && frames < 50) Step(), ++frames;
  EXPECT_EQ(frames, 15u) << "one frame per level";
  ASSERT_EQ(m_Menu->GetState(), PM::kEdit);
  EXPECT_EQ(m_Menu->GetLevelCount(), 15u);
  struct Case {
    u32 from, raw;
    i32 to;
  };
  // Two columns, odd levels left and even ones right. Up and down move by 2, so 3 goes to 5 and 13
  // to 15, but 14 stays because there is no 16. Up from the top row, 1 or 2, reaches the name row
  // at 0.
  for (const Case& c : {Case{2, kRawDpadUp, 0}, Case{1, kRawDpadUp, 0}, Case{14, kRawDpadDown, 14},
                        Case{13, kRawDpadDown, 15}, Case{15, kRawDpadUp, 13}, Case{1, kRawDpadRight, 2},
                        Case{2, kRawDpadLeft, 1}, Case{14, kRawDpadRight, 14}, Case{3, kRawDpadDown, 5}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // The hover sets the starting level, so no case depends on where the one before it ended.
    HoverLevel(c.from);
    ASSERT_EQ(m_Menu->GetSelection(), i32(c.from));
    Tap(c.raw);
    EXPECT_EQ(m_Menu->GetSelection(), c.to);
  }
  // Down from the name row goes to level 1.
  HoverReady(0.0f, 0.48f);
  Tap(kRawDpadDown);
  EXPECT_EQ(m_Menu->GetSelection(), 1);
}

TEST_F(PlaylistManagerTest, ClickingALevelWhileCarryingSwapsExactlyThoseTwo) {
  StorePlaylist("Swap", Modes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  MakeMenu();
  OpenFirst();
  HoverLevel(2);
  Tap(kRawA);
  ASSERT_EQ(m_Menu->GetState(), PM::kMoving);
  ClickLevel(9);
  EXPECT_EQ(m_Menu->GetSelection(), 9);
  // A swap leaves levels 3 to 8 where they were. Taking level 2 out and inserting it at 9 would
  // have shifted them all one place forward.
  EXPECT_EQ(Names(*m_Menu->GetContent()), "L1,L9,L3,L4,L5,L6,L7,L8,L2,L10");
  EXPECT_TRUE(m_Menu->IsModified());
  // The first B ends the carrying and keeps the swap. The second one leaves the edit screen, which
  // brings up the question.
  Tap(kRawB);
  EXPECT_EQ(m_Menu->GetState(), PM::kEdit);
  Tap(kRawB);
  EXPECT_EQ(m_Menu->GetState(), PM::kAskSave) << "back with moves asks first";
}

TEST_F(PlaylistManagerTest, SwitchingPlaylistsWithMovesAsksTheSaveQuestionFirst) {
  struct Case {
    const char* name;
    std::vector<u32> keys;  // after the question opens
    u32 state;              // where the keys lead
    // Whether another playlist ends up selected, whether the moves reached the first playlist's
    // file, and whether the menu still holds unsaved moves at the end.
    bool switched, stored, modified;
  };
  // Save is the preselected answer, right leads to Discard and down to Cancel. B counts as Cancel.
  const std::vector<Case> cases = {
      {"save", {kRawA}, PM::kSaved, true, true, false},
      {"discard", {kRawDpadRight, kRawA}, PM::kLoading, true, false, false},
      {"cancel", {kRawDpadDown, kRawA}, PM::kEdit, false, false, true},
      {"back", {kRawB}, PM::kEdit, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropMenu();
    // Each case stores its playlists afresh, because the save case rewrites one of them and the
    // end of the loop empties the folder.
    for (const char* name : {"a", "b", "c"}) StorePlaylist(name, Modes({0, 1, 2}));
    MakeMenu();
    OpenFirst();
    const i32 first = m_Menu->GetContent()->GetSelection();
    // Taken before the answer, since a switch changes the selection and the check below needs the
    // file of the playlist that was moved in.
    const std::string file = Utf16ToUtf8(m_Menu->GetContent()->GetSelectedPlaylistName());
    MoveFirstLevel();
    Tap(kRawDpadRight);  // the next playlist
    ASSERT_EQ(m_Menu->GetState(), PM::kAskSave);
    EXPECT_EQ(m_Menu->GetContent()->GetSelection(), first) << "nothing switched before the answer";
    for (u32 key : c.keys) Tap(key);
    // A successful save shows a message first, and the switch goes on once that is confirmed. The
    // other answers need no further press.
    if (c.state == PM::kSaved) {
      ASSERT_TRUE(StepUntil(PM::kSaved, 5));
      Tap(kRawA);
    }
    if (c.switched) { ASSERT_TRUE(StepUntil(PM::kEdit)); }
    EXPECT_EQ(m_Menu->GetState(), PM::kEdit);
    EXPECT_EQ(m_Menu->GetContent()->GetSelection() != first, c.switched);
    EXPECT_EQ(m_Menu->IsModified(), c.modified);
    // Looks at the playlist that was edited, even when another one is open by now.
    EXPECT_EQ(LevelNames(*ReadStored(file.c_str())), c.stored ? "L2,L1,L3" : "L1,L2,L3");
    if (!c.switched) { EXPECT_EQ(Names(*m_Menu->GetContent()), "L2,L1,L3") << "the moves are still there"; }
    for (const auto& entry : fs::directory_iterator(CloudFolder())) fs::remove(entry.path());
  }
}

TEST_F(PlaylistManagerTest, UploadAfterDiscardWorksOnTheStoredPlaylist) {
  StorePlaylist("Disc", Modes({2, 2, 2}));
  MakeMenu();
  OpenFirst();
  MoveFirstLevel();
  // Y asks for the upload, but unsaved moves bring the save question first. After the discard the
  // upload question follows without another Y.
  Tap(kRawY);
  ASSERT_EQ(m_Menu->GetState(), PM::kAskSave);
  Tap(kRawDpadRight);  // Discard Changes
  Tap(kRawA);
  ASSERT_TRUE(StepUntil(PM::kAskUpload));
  EXPECT_EQ(Names(*m_Menu->GetContent()), "L1,L2,L3") << "the stored order, not the discarded one";
  EXPECT_FALSE(m_Menu->IsModified());
  // All three levels share mode 2, which adds a second category. A playlist of mixed modes gets a
  // single one.
  ASSERT_EQ(m_Menu->GetCategoryCount(), 2u);
  EXPECT_EQ(m_Menu->GetCategories()[1], 7u);
}

TEST_F(PlaylistManagerTest, FailedSaveBeforeAnUploadGoesBackToTheEditScreen) {
  StorePlaylist("Fail", Modes({2, 2, 2}));
  MakeMenu();
  OpenFirst();
  MoveFirstLevel();
  Tap(kRawY);
  ASSERT_EQ(m_Menu->GetState(), PM::kAskSave);
  // The cloud folder goes away, so the write fails.
  const fs::path cloud = CloudFolder(), away = cloud.string() + ".away";
  // A plain file takes the folder's name, so no path inside it can be opened for writing. The
  // stream is a temporary and closes at the end of its statement.
  fs::rename(cloud, away);
  std::ofstream(cloud.string()) << "not a folder";
  Tap(kRawA);  // Save Changes
  ASSERT_TRUE(StepUntil(PM::kNotSaved, 5));
  // The file has to go before the folder can take its name back.
  fs::remove(cloud);
  fs::rename(away, cloud);
  Tap(kRawA);
  EXPECT_EQ(m_Menu->GetState(), PM::kEdit) << "no upload after a failed save";
  // The failed save keeps the moves in memory, so the player can still save them or go on editing.
  EXPECT_TRUE(m_Menu->IsModified());
  EXPECT_EQ(Names(*m_Menu->GetContent()), "L2,L1,L3");
}

TEST_F(PlaylistManagerTest, CancelledDeleteReturnsToTheMessageItCameFrom) {
  struct Case {
    const char* name;
    u32 notice;
    u32 cancel;
  };
  // Cancel is the preselected answer to the delete question, so A on its own gives it.
  for (const Case& c : {Case{"damaged, back", PM::kNoticeDamaged, kRawB},
                        Case{"damaged, answer Cancel", PM::kNoticeDamaged, kRawA},
                        Case{"no levels, back", PM::kNoticeNoLevels, kRawB}}) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(CloudFolder())) fs::remove(entry.path());
    if (c.notice == PM::kNoticeDamaged) {
      auto record = MakeRecord("Bad", 2);
      // A count of 40 is more than the 15 levels of a full playlist, which makes the record
      // damaged.
      record->m_LevelCount = 40;
      WriteCloudFile("bad", Bytes(*record));
    } else {
      StorePlaylist("Empty", {});
    }
    DropMenu();
    MakeMenu();
    ASSERT_TRUE(StepUntil(PM::kList));
    Tap(kRawA);
    // The notice appears in place of the edit screen, so the test waits for it directly and does
    // not use OpenFirst.
    ASSERT_TRUE(StepUntil(c.notice, 10));
    Tap(kRawX);
    ASSERT_EQ(m_Menu->GetState(), PM::kAskDeletePlaylist);
    Tap(c.cancel);
    EXPECT_EQ(m_Menu->GetState(), c.notice);
    EXPECT_EQ(m_Menu->GetContent()->GetPlaylistCount(), 1u) << "nothing deleted";
  }
}

TEST_F(PlaylistManagerTest, UploadCategoriesAndQuestionsFollowTheLevels) {
  // Fifteen levels of mode 0, with indices 9 to 13, that is levels 10 to 14, changed to mode 7.
  // The last level may be of either mode, as the second story case shows.
  std::vector<LevelSpec> story(15, LevelSpec{0});
  for (u32 i = 9; i < 14; ++i) story[i].mode = 7;
  struct Case {
    const char* name;
    std::vector<LevelSpec> levels;
    u32 state;
    // The category codes offered, in order. Empty for the case that is turned away before it gets
    // any.
    std::vector<u32> codes;
  };
  std::vector<LevelSpec> storyEndingInChallenge = story;
  storyEndingInChallenge[14].mode = 7;
  // The same levels without the last: one short of fifteen, the playlist no longer counts as a
  // story and gets the plain category.
  std::vector<LevelSpec> fourteen(story.begin(), story.end() - 1);
  const std::vector<Case> cases = {
      {"two levels", Modes({2, 2}), PM::kNeedThreeLevels, {}},
      {"five grab gold", Modes({2, 2, 2, 2, 2}), PM::kAskUpload, {1, 7}},
      {"mixed", Modes({0, 1, 0}), PM::kAskUpload, {1}},
      {"story", story, PM::kAskSoloOrCoop, {2}},
      {"story ending in a challenge", storyEndingInChallenge, PM::kAskSoloOrCoop, {2}},
      {"fourteen story levels", fourteen, PM::kAskUpload, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied first so that the case's own playlist is the one OpenFirst opens.
    for (const auto& entry : fs::directory_iterator(CloudFolder())) fs::remove(entry.path());
    StorePlaylist("Cat", c.levels);
    DropMenu();
    MakeMenu();
    OpenFirst();
    Tap(kRawY);
    EXPECT_EQ(m_Menu->GetState(), c.state);
    if (c.state == PM::kNeedThreeLevels) {
      Tap(kRawA);
      EXPECT_EQ(m_Menu->GetState(), PM::kEdit);
      continue;
    }
    ASSERT_EQ(m_Menu->GetCategoryCount(), c.codes.size());
    for (u32 i = 0; i < c.codes.size(); ++i) EXPECT_EQ(m_Menu->GetCategories()[i], c.codes[i]);
    // Left and right change the single category in place, from 2 to 3 and back, and A then moves
    // on to the upload question.
    if (c.state == PM::kAskSoloOrCoop) {
      Tap(kRawDpadRight);
      EXPECT_EQ(m_Menu->GetCategories()[0], 3u) << "co-op";
      Tap(kRawDpadLeft);
      EXPECT_EQ(m_Menu->GetCategories()[0], 2u) << "solo again";
      Tap(kRawA);
      EXPECT_EQ(m_Menu->GetState(), PM::kAskUpload);
    }
    EXPECT_EQ(m_Menu->GetSelection(), 1) << "Yes first";
    Tap(kRawB);
    EXPECT_EQ(m_Menu->GetState(), PM::kEdit);
  }
}

// Adds an offscreen renderer and loaded art to the manager fixture, which a whole upload needs in
// order to draw its preview picture.
class PlaylistUploadTest : public PlaylistManagerTest {
 protected:
  void SetUp() override {
    PlaylistManagerTest::SetUp();
    ASSERT_TRUE(m_Gl.Start(1280, 720)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
    // The levels' pictures are drawn with the art on the renderer: its own factory and gradients.
    CreateBackgroundBuffers(m_Renderer);
    m_DrawingFactory = std::make_unique<AssetFactory>(m_Renderer, true);
    m_DrawingFactory->Resume();
    ASSERT_TRUE(m_DrawingFactory->RequestLoad());
    ASSERT_TRUE(WaitForAssetPass(*m_DrawingFactory, [this] { m_Renderer->FlushQueuedWork(); })) << "the art never loaded";
    // The swap is the last step of the set-up, so m_PreviousFactory stays null if an earlier step
    // fails, and TearDown then leaves the global alone.
    m_PreviousFactory = g_AssetFactory;
    g_AssetFactory = m_DrawingFactory.get();
  }
  void TearDown() override {
    // The global goes back first, so it never points at a deleted factory. The menus go next, then
    // the art, the gradient buffers and the shared quad they drew with, and the renderer's context
    // last.
    if (m_PreviousFactory) g_AssetFactory = m_PreviousFactory;
    PlaylistManagerTest::TearDown();
    m_DrawingFactory.reset();
    ReleaseBackgroundBuffers();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }
  // From the edit screen to the description entry of a first upload or a re-upload.
  void AskToUpload() {
    // Expects a playlist without unsaved moves and not a story, since either would put another
    // question before this one. Yes is preselected, so A accepts.
    Tap(kRawY);
    ASSERT_EQ(m_Menu->GetState(), PM::kAskUpload);
    Tap(kRawA);
    ASSERT_TRUE(StepUntil(PM::kEnteringDescription, 30));
    ASSERT_NE(m_Menu->GetDescriptionEntry(), nullptr);
  }
  // Sends one call per code point, so an emoji arrives as a single value and not as two UTF-16
  // halves.
  void Type(const std::u32string& text) {
    for (char32_t c : text) g_KeyboardHelper->OnChar(u32(c));
  }

  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<AssetFactory> m_DrawingFactory;
  AssetFactory* m_PreviousFactory = nullptr;
};

TEST_F(PlaylistUploadTest, UploadPublishesThePlaylistWithItsDescriptionAndPreview) {
  // Levels of three shapes and a damaged one without rows, all grab gold.
  StorePlaylist("Gems", {{2, 40, 20}, {2, 15, 30}, {2, 30, 20}, {2, 30, 0}});
  MakeMenu(m_Renderer);
  OpenFirst();
  AskToUpload();
  Type(U"Hi ü 😀");
  // Return accepts the description and lets the upload start.
  g_KeyboardHelper->OnKeyDown(kVkReturn);
  ASSERT_TRUE(StepUntil(PM::kUploaded, 60));

  const PM::PreviewLayout& layout = m_Menu->GetPreviewLayout();
  EXPECT_EQ(layout.levels, 3u) << "the level without rows is left out";
  // The longer side fills the cell at 0.19 and the other follows from a 4:3 cell. A 40 by 20 level
  // has the height 0.19 * 20/40 * 4/3, about 0.127.
  EXPECT_FLOAT_EQ(layout.scaleX[0], 0.19f);
  EXPECT_NEAR(layout.scaleY[0], 0.19f * 2 / 3, 1e-5);
  // The tall level is limited by its height: 15 by 30 gives the width 0.19 * 15/30 * 3/4, about
  // 0.071.
  EXPECT_NEAR(layout.scaleX[1], 0.19f * 0.5f * 0.75f, 1e-5);
  EXPECT_FLOAT_EQ(layout.scaleY[1], 0.19f);
  // The level without rows keeps its place in the arrays, with a scale of zero.
  EXPECT_EQ(layout.scaleX[3], 0.0f);
  EXPECT_GT(layout.jpegSize, 0u);
  EXPECT_EQ(layout.width, 1280u);
  EXPECT_EQ(layout.height, 720u);
  std::vector<u8> preview(fs::file_size(CloudFolder() / "gems_Preview.jpg"));
  std::ifstream(CloudFolder() / "gems_Preview.jpg", std::ios::binary)
      .read(reinterpret_cast<char*>(preview.data()), std::streamsize(preview.size()));
  Image picture;
  ASSERT_TRUE(DecodeJpeg(preview.data(), preview.size(), &picture));
  ASSERT_EQ(picture.width, 1280u);
  // The first level's cell shows the level drawn over its gradient; the empty fourth cell stays dark.
  const u8* drawn = picture.At(160, 198);  // BGRA
  // Sums the three colour bytes, at most 765, and leaves out the fourth, alpha.
  EXPECT_GT(drawn[0] + drawn[1] + drawn[2], 120);
  const u8* empty = picture.At(1120, 630);
  EXPECT_LT(empty[0] + empty[1] + empty[2], 120);
  EXPECT_GT(empty[0] + empty[1] + empty[2], 40) << "the board is drawn behind the cells";

  // The id is written back into the playlist's own file, which lets a later upload find the item
  // it belongs to.
  const u64 id = ReadStored("gems")->m_PublishedFileId;
  ASSERT_NE(id, 0u);
  // A second catalogue on the same folder shows what was really published, independent of the
  // menu.
  LocalWorkshop catalogue;
  ASSERT_TRUE(catalogue.Open(LocalWorkshop::DefaultFolder()));
  WorkshopItemDetails details;
  ASSERT_TRUE(catalogue.QueryDetails(id, &details));
  EXPECT_EQ(details.title, "Gems");
  EXPECT_EQ(details.description, "Hi ü 😀");
  EXPECT_EQ(details.tags, "Arena,GrabGoldMaps");
  std::vector<u8> shared;
  // Reads at most 1 MiB. The shared copy must have the size of the picture the menu encoded.
  ASSERT_TRUE(catalogue.ReadSharedFile(details.previewHandle, 1u << 20, &shared));
  EXPECT_EQ(shared.size(), layout.jpegSize);

  // A re-upload starts from the item's description; cancelling it shares nothing.
  Tap(kRawA);  // leaves the manager, towards the menu it came from
  // The menu needs some frames to leave. After that m_Menu is stale until MakeMenu sets it again.
  for (int i = 0; i < 300 && InUpdateList(m_Menu); ++i) Step();
  EXPECT_FALSE(InUpdateList(m_Menu));
  MakeMenu(m_Renderer);
  OpenFirst();
  AskToUpload();
  // The manager is new, so the text can't be left over from the first upload: it comes from the
  // published item.
  EXPECT_EQ(Utf16ToUtf8(m_Menu->GetDescription()), "Hi ü 😀");
  g_KeyboardHelper->OnKeyDown(kVkEscape);
  Step();
  EXPECT_EQ(m_Menu->GetState(), PM::kEdit);
  EXPECT_EQ(m_Menu->GetDescriptionEntry(), nullptr);
  std::vector<u64> ids;
  ASSERT_TRUE(catalogue.QueryWorkshop(kWorkshopMostRecent, {}, 0, 50, &ids));
  // Still the one item of the first upload, so the cancelled entry added none.
  EXPECT_EQ(ids.size(), 1u);
}

TEST_F(PlaylistUploadTest, APublishedIdThatCannotBeKeptIsReportedAsAPartialSuccess) {
  StorePlaylist("Lost", Modes({2, 2, 2}));
  MakeMenu(m_Renderer);
  OpenFirst();
  AskToUpload();
  g_KeyboardHelper->OnKeyDown(kVkReturn);
  // Once the item is in the catalogue, the playlist's own file can no longer be written.
  LocalWorkshop catalogue;
  ASSERT_TRUE(catalogue.Open(LocalWorkshop::DefaultFolder()));
  std::vector<u64> ids;
  // Asks the catalogue after every frame, to stop right after the item is published and before its
  // id is written to the playlist's file.
  for (int i = 0; i < 60 && ids.empty(); ++i) {
    Step();
    ASSERT_TRUE(catalogue.QueryWorkshop(kWorkshopMostRecent, {}, 0, 50, &ids));
  }
  ASSERT_EQ(ids.size(), 1u);
  const fs::path cloud = CloudFolder(), away = cloud.string() + ".away";
  fs::rename(cloud, away);
  std::ofstream(cloud.string()) << "not a folder";
  // The item exists but its id could not be stored, so the menu ends in a state of its own,
  // neither a full success nor a failure.
  ASSERT_TRUE(StepUntil(PM::kUploadedIdNotKept, 30));
  fs::remove(cloud);
  fs::rename(away, cloud);
  EXPECT_TRUE(g_PlatformUGCMgr->WasPublishedIdLost());
  // The manager still knows the id from this upload, although the file does not.
  EXPECT_EQ(g_PlatformUGCMgr->GetLastPublishedId(), ids[0]);
  // The folder was moved away before the id could be written, so the restored file is the one from
  // before the upload.
  EXPECT_EQ(ReadStored("lost")->m_PublishedFileId, 0u);
}

}  // namespace
