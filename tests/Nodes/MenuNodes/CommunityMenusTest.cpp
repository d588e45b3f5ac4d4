// The community playhouse and the player's own playlists menu over a Workshop catalogue in the
// test's folder: the feeds and how they step and wrap, the list window, the confirmation, the
// filters of the subscriptions and the recently played, the grab bag, and a catalogue round trip
// (published, listed, chosen, then the Workshop loader has the record ready for the game, or
// refuses a damaged download); the own playlists' list window, opening and starting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "Core/StringUtil.h"
#include "FrontEndTestSupport.h"
#include "LoaderTestSupport.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/DifficultyMenuNode.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "Nodes/MenuNodes/ModeMenuNode.h"
#include "Nodes/MenuNodes/PlayerMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/MenuNodes/UserLevelsMenuNode.h"
#include "Nodes/ServiceNodes.h"

using namespace loadertest;
using UM = UGCMenuNode;
using UL = UserLevelsMenuNode;

namespace {

const std::vector<u8> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xD9};

class CommunityTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    auto* workshop = new UGCMgrNode();
    ASSERT_TRUE(workshop->HasService());
    UpdateList->Insert(workshop, kWorkshopUpdatePriority);
    ASSERT_TRUE(m_Catalogue.Open(LocalWorkshop::DefaultFolder()));
    i64 clock = 1000;
    m_Catalogue.SetClockForTests([clock]() mutable { return clock += 10; });
    ASSERT_TRUE(OpenCurtain());
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // An item of another player (or of this one) with the tags and a playlist of `levels` levels.
  u64 Publish(const char* title, std::vector<std::string> tags, u32 levels = 3, u64 owner = 42,
              std::function<void(PlaylistRecord&)> change = nullptr) {
    auto record = MakeRecord(title, levels);
    if (change) change(*record);
    const std::vector<u8> bytes = Bytes(*record);
    const u64 file = m_Catalogue.ShareFile(owner, bytes.data(), u32(bytes.size()));
    const u64 preview = m_Catalogue.ShareFile(owner, kJpeg.data(), u32(kJpeg.size()));
    const u64 id = m_Catalogue.Publish(owner, "Builder", file, preview, title, "", tags);
    EXPECT_NE(id, 0u);
    return id;
  }
  GameSetup* MakeSetup(u8 story = 0, u32 online = kOnlineModeLocal, u64 publishedId = 0) {
    GameSetup* setup = NewGameSetup(0);
    setup->m_GameType = kGameTypeCommunity;
    setup->m_IsStory = story;
    setup->m_OnlineMode = online;
    setup->m_PublishedFileId = publishedId;
    return setup;
  }
  template <class T>
  T* Find() const {
    for (ObjectNode* item : *UpdateList)
      if (auto* node = dynamic_cast<T*>(item)) return node;
    return nullptr;
  }
  bool StepUntil(const std::function<bool()>& done, u32 frames = 600) {
    for (u32 i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  bool StepUntilState(BaseMenuNode* menu, u32 state, u32 frames = 600) {
    return StepUntil([&] { return !InUpdateList(menu) || menu->GetState() == state; }, frames) && InUpdateList(menu) &&
           menu->GetState() == state;
  }
  // A fresh press once the menu reads input (a frame without it first, so the press is an edge).
  void Tap(BaseMenuNode* menu, u32 raw) {
    Step();
    for (int i = 0; i < 60 && InUpdateList(menu) && menu->GetInputDelay() > 1; ++i) Step();
    Press(0, raw);
  }
  // From the top menu into an option's list.
  void Choose(UM* menu, u32 option) {
    ASSERT_TRUE(StepUntilState(menu, UM::kTopMenu));
    while (menu->GetSelection() < i32(option)) Tap(menu, kRawDpadRight);
    Tap(menu, kRawA);
  }

  LocalWorkshop m_Catalogue;
};

TEST_F(CommunityTest, PublishedPlaylistIsChosenAndReadyForTheGame) {
  const u64 id = Publish("Arena One", {"Arena", "GrabGoldMaps"}, 4);
  Publish("Story", {"SoloStory"}, 15);
  auto* menu = new UM(nullptr, MakeSetup());
  Choose(menu, UM::kOptionFeeds);
  ASSERT_TRUE(StepUntilState(menu, UM::kFeedList));
  EXPECT_EQ(menu->GetFeedCode(), 0);
  ASSERT_EQ(g_PlatformUGCMgr->GetEntryCount(), 1u) << "the story playlist is not in the arena feed";
  EXPECT_EQ(menu->GetBottomRow(), 0);
  Tap(menu, kRawA);
  ASSERT_EQ(menu->GetState(), UM::kConfirm);
  EXPECT_EQ(menu->GetSelection(), 1) << "yes first";
  GameSetup* setup = menu->GetSetup();
  Tap(menu, kRawA);
  EXPECT_EQ(menu->GetState(), UM::kLeavingOn);
  EXPECT_EQ(setup->m_PublishedFileId, id);
  EXPECT_EQ(setup->m_AuthorUserId, 42u);
  EXPECT_EQ(Utf16ToUtf8(setup->m_PlaylistName), "Arena One");
  EXPECT_EQ(Utf16ToUtf8(setup->m_PlaylistAuthor), "Builder");
  ASSERT_TRUE(StepUntil([&] { return Find<PlayerMenuNode>() != nullptr; }));
  EXPECT_FALSE(InUpdateList(menu));
  PlayerMenuNode* players = Find<PlayerMenuNode>();
  EXPECT_EQ(players->GetSetup(), setup);
  delete players;

  // The loader the player set-up hands to finds the entry and has the playlist ready to start.
  ASSERT_TRUE(OpenCurtain());
  GameSetup* again = MakeSetup(0, kOnlineModeLocal, id);
  auto* loader = new LoadUGCMenuNode(nullptr, again);
  ASSERT_TRUE(StepUntilState(loader, LoadUGCMenuNode::kStarting, 10));
  ASSERT_NE(loader->GetContent(), nullptr);
  EXPECT_EQ(loader->GetContent()->GetLevelCount(), 4u);
  EXPECT_EQ(Utf16ToUtf8(loader->GetContent()->GetRecord().m_Name), "Arena One");
  delete loader;
  // It was marked as played: the recently played list has it.
  Step();
  std::vector<u64> played;
  ASSERT_TRUE(m_Catalogue.QueryPlayed(PlatformServices::GetUserId(), 0, 10, &played));
  EXPECT_EQ(played, std::vector<u64>{id});
}

TEST_F(CommunityTest, DamagedDownloadsAreListedWithoutLevelsAndNeverReachAGame) {
  const u64 id = Publish("Broken", {"Arena"}, 3, 42, [](PlaylistRecord& r) { r.m_LevelCount = 16; });
  auto* menu = new UM(nullptr, MakeSetup());
  Choose(menu, UM::kOptionFeeds);
  ASSERT_TRUE(StepUntilState(menu, UM::kFeedList));
  ASSERT_EQ(g_PlatformUGCMgr->GetEntryCount(), 1u);
  EXPECT_EQ(g_PlatformUGCMgr->GetEntryLevelCount(0), 0u);
  menu->Render(0, 0);  // draws no icon of a level it does not have
  delete menu;
  auto* loader = new LoadUGCMenuNode(nullptr, MakeSetup(0, kOnlineModeLocal, id));
  EXPECT_TRUE(StepUntilState(loader, LoadUGCMenuNode::kNoticeServiceFailed, 10));
  EXPECT_EQ(loader->GetContent(), nullptr);
  delete loader;
}

TEST_F(CommunityTest, FeedsStepAndWrapThroughTheSetUpsTable) {
  struct Case {
    u8 story;
    u32 online;
    u32 length;
  };
  for (const Case& c : {Case{0, kOnlineModeLocal, 8}, Case{1, kOnlineModeLocal, 16}, Case{1, kOnlineModeHost, 8}}) {
    SCOPED_TRACE(c.length);
    auto* menu = new UM(nullptr, MakeSetup(c.story, c.online));
    u32 count = 0;
    const i32* table = UM::FeedTable(*menu->GetSetup(), &count);
    ASSERT_EQ(count, c.length);
    Choose(menu, UM::kOptionFeeds);
    // Every feed is empty: "Continue" on the notice moves on to the next feed.
    for (u32 i = 0; i < c.length; ++i) {
      ASSERT_TRUE(StepUntilState(menu, UM::kNoticeFeedEmpty));
      EXPECT_EQ(menu->GetFeedCode(), table[i]);
      Tap(menu, kRawA);
    }
    ASSERT_TRUE(StepUntilState(menu, UM::kNoticeFeedEmpty));
    EXPECT_EQ(menu->GetFeedIndex(), 0) << "wrapped to the first feed";
    // "Cancel" goes back to the top menu.
    Tap(menu, kRawB);
    EXPECT_TRUE(StepUntilState(menu, UM::kTopMenu));
    delete menu;
  }
  // Left in a feed list wraps to the table's last feed.
  Publish("A", {"Arena"});
  auto* menu = new UM(nullptr, MakeSetup());
  Choose(menu, UM::kOptionFeeds);
  ASSERT_TRUE(StepUntilState(menu, UM::kFeedList));
  Tap(menu, kRawDpadLeft);
  EXPECT_EQ(menu->GetFeedCode(), 21);
  EXPECT_EQ(menu->GetFeedIndex(), 7);
  delete menu;
}

TEST_F(CommunityTest, ListWindowAndConfirmation) {
  for (int i = 0; i < 10; ++i) Publish(("P" + std::to_string(i)).c_str(), {"Arena"});
  auto* menu = new UM(nullptr, MakeSetup());
  Choose(menu, UM::kOptionFeeds);
  ASSERT_TRUE(StepUntilState(menu, UM::kFeedList));
  ASSERT_EQ(g_PlatformUGCMgr->GetEntryCount(), 10u);
  EXPECT_EQ(menu->GetBottomRow(), 6);
  for (int i = 0; i < 12; ++i) Tap(menu, kRawDpadDown);
  EXPECT_EQ(menu->GetSelection(), 9) << "the last entry is the last reachable";
  EXPECT_EQ(menu->GetTopRow(), 3);
  EXPECT_EQ(menu->GetBottomRow(), 9);
  // Confirmation: no, accepted, returns to the same entry.
  Tap(menu, kRawA);
  ASSERT_EQ(menu->GetState(), UM::kConfirm);
  Tap(menu, kRawDpadLeft);
  EXPECT_EQ(menu->GetSelection(), 0);
  Tap(menu, kRawA);
  EXPECT_EQ(menu->GetState(), UM::kFeedList);
  EXPECT_EQ(menu->GetSelection(), 9);
  // The mouse over a row selects its entry; a click there asks to confirm it.
  Hover(0.0f, (UM::kRowAreas[2].top + UM::kRowAreas[2].bottom) / 2);
  EXPECT_EQ(menu->GetSelection(), 5);
  delete menu;
}

TEST_F(CommunityTest, SubscriptionsAndRecentlyPlayedKeepWhatSuitsTheSetUp) {
  const u64 user = PlatformServices::GetUserId();
  const u64 arena = Publish("Arena", {"Arena"});
  const u64 solo = Publish("Solo", {"SoloStory"}, 15);
  const u64 coop = Publish("Coop", {"CoopStory"}, 15);
  for (u64 id : {arena, solo, coop}) ASSERT_TRUE(m_Catalogue.Subscribe(id, user));
  struct Case {
    u8 story;
    u32 online;
    std::vector<std::string> titles;
  };
  for (const Case& c : {Case{0, kOnlineModeLocal, {"Arena"}}, Case{1, kOnlineModeLocal, {"Solo", "Coop"}},
                        Case{1, kOnlineModeHost, {"Coop"}}}) {
    SCOPED_TRACE(c.titles.size());
    auto* menu = new UM(nullptr, MakeSetup(c.story, c.online));
    Choose(menu, UM::kOptionSubscriptions);
    ASSERT_TRUE(StepUntilState(menu, UM::kSubscribedList));
    std::vector<std::string> titles;
    for (u32 i = 0; i < g_PlatformUGCMgr->GetEntryCount(); ++i) titles.push_back(Utf16ToUtf8(g_PlatformUGCMgr->GetEntryTitle(i)));
    std::sort(titles.begin(), titles.end());
    std::vector<std::string> want = c.titles;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(titles, want);
    delete menu;
  }
  // Nothing played yet: the recently played notice, and back to the top menu.
  auto* menu = new UM(nullptr, MakeSetup());
  Choose(menu, UM::kOptionPlayed);
  ASSERT_TRUE(StepUntilState(menu, UM::kNoticeNoPlayed));
  Tap(menu, kRawA);
  EXPECT_TRUE(StepUntilState(menu, UM::kTopMenu));
  delete menu;
}

TEST_F(CommunityTest, GrabBagPicksARandomPlaylistOrSaysTheServiceFailed) {
  // Nothing in the "Random" category.
  auto* menu = new UM(nullptr, MakeSetup(0, kOnlineModeLocal, 1));
  EXPECT_EQ(menu->GetState(), UM::kRequestingGrabBag);
  EXPECT_EQ(menu->GetSetup()->m_PublishedFileId, 0u);
  ASSERT_TRUE(StepUntilState(menu, UM::kNoticeService));
  delete menu;
  const u64 id = Publish("Lucky", {"Random"});
  menu = new UM(nullptr, MakeSetup(0, kOnlineModeLocal, 1));
  GameSetup* setup = menu->GetSetup();
  ASSERT_TRUE(StepUntilState(menu, UM::kGrabBagChosen));
  EXPECT_EQ(setup->m_PublishedFileId, id);
  ASSERT_TRUE(StepUntil([&] { return Find<PlayerMenuNode>() != nullptr; }));
  delete Find<PlayerMenuNode>();
}

TEST_F(CommunityTest, BackFromTheTopMenuGoesToTheModeOrDifficultyMenu) {
  auto* arena = new UM(nullptr, MakeSetup(0));
  ASSERT_TRUE(StepUntilState(arena, UM::kTopMenu));
  Tap(arena, kRawB);
  ASSERT_TRUE(StepUntil([&] { return Find<ModeMenuNode>() != nullptr; }));
  delete Find<ModeMenuNode>();
  ASSERT_TRUE(OpenCurtain());
  auto* story = new UM(nullptr, MakeSetup(1));
  ASSERT_TRUE(StepUntilState(story, UM::kTopMenu));
  Tap(story, kRawB);
  ASSERT_TRUE(StepUntil([&] { return Find<DifficultyMenuNode>() != nullptr; }));
  delete Find<DifficultyMenuNode>();
}

TEST_F(CommunityTest, OwnPlaylistsListOpenAndStart) {
  // None: the notice, and back to the playhouse.
  auto* browser = new UM(nullptr, MakeSetup());
  Choose(browser, UM::kOptionOwn);
  UL* menu = Find<UL>();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(InUpdateList(browser));
  ASSERT_TRUE(StepUntilState(menu, UL::kNoticeNoPlaylists));
  Tap(menu, kRawA);
  ASSERT_TRUE(StepUntil([&] { return Find<UM>() != nullptr; }));
  delete Find<UM>();

  for (int i = 0; i < 25; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "Own%02d", i);
    WriteCloudFile(std::string("own") + (name + 3), Bytes(*MakeRecord(name, 2 + i % 3)));
  }
  menu = new UL(nullptr, MakeSetup());
  ASSERT_TRUE(StepUntilState(menu, UL::kList));
  PlatformContent* content = menu->GetContent();
  ASSERT_EQ(content->GetPlaylistCount(), 25u);
  EXPECT_EQ(content->GetBuiltInCount(), 0u) << "only the player's own";
  struct Step_ {
    u32 raw;
    i32 selection, top;
  };
  for (const Step_& s : {Step_{kRawRightTrigger, 10, 5}, Step_{kRawDpadDown, 11, 6}, Step_{kRawDpadDown, 12, 7},
                         Step_{kRawRightTrigger, 22, 15}, Step_{kRawRightTrigger, 24, 15}, Step_{kRawDpadDown, 0, 0}}) {
    Tap(menu, s.raw);
    EXPECT_EQ(content->GetSelection(), s.selection);
    EXPECT_EQ(menu->GetTopRow(), s.top) << s.selection;
  }
  // Open it: one frame per level, then its levels are shown; right loads the next one.
  Tap(menu, kRawA);
  ASSERT_TRUE(StepUntilState(menu, UL::kOpenPlaylist));
  EXPECT_EQ(menu->GetLoadedLevels(), content->GetLevelCount());
  Tap(menu, kRawDpadRight);
  EXPECT_EQ(content->GetSelection(), 1);
  EXPECT_EQ(menu->GetInputDelay(), 30u);
  ASSERT_TRUE(StepUntilState(menu, UL::kOpenPlaylist));
  const std::string chosen = Utf16ToUtf8(content->GetSelectedPlaylistName());
  GameSetup* setup = menu->GetSetup();
  Tap(menu, kRawA);
  EXPECT_EQ(menu->GetState(), UL::kStarting);
  EXPECT_EQ(Utf16ToUtf8(setup->m_PlaylistName), chosen);
  EXPECT_EQ(setup->m_PublishedFileId, 0u);
  EXPECT_FALSE(Utf16ToUtf8(setup->m_PlaylistAuthor).empty());
  ASSERT_TRUE(StepUntil([&] { return Find<PlayerMenuNode>() != nullptr; }));
  delete Find<PlayerMenuNode>();
}

}  // namespace
