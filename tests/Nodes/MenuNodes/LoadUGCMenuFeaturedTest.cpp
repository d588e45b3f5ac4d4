// The Workshop loader's choice among the featured playlists, with the configuration downloaded for
// real from a local server.
#include <gtest/gtest.h>

#include <string>

#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"
#include "FrontEndTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/LoadUGCMenuNode.h"
#include "WebTestSupport.h"

namespace {

// Downloads the feature configuration over loopback before each test, so the loader finds a
// feature server that is ready.
class FeaturedLoadTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ASSERT_TRUE(m_Server.IsListening());
    // The host setting and the answer must both be in place before RequestConfig, which fetches
    // from that host.
    WriteSettings(m_Home.Path(), "web_service_host = " + m_Server.Host() + "\n");
    m_Server.Serve("/FeatureConfig.php", 200, BuildFeatureAnswer(SampleFeatureConfig(1)));
    m_Services.Set(g_PlatformFeatureServer, &m_Features);
    ASSERT_TRUE(m_Features.RequestConfig());
    // Waits for the request to end either way. A failed download leaves kStateRequested too, and
    // is then caught by the IsReady check.
    ASSERT_TRUE(RunFramesUntil([&] { return m_Features.GetState() != PlatformFeatureServer::kStateRequested; }));
    ASSERT_TRUE(m_Features.IsReady());
  }
  void TearDown() override {
    // HTTP stops first, while the server and the feature object still exist, and the callbacks
    // left over run before the services shut down. The settings are reloaded last, so this test's
    // host does not stay in force.
    PlatformHttp::Shutdown();
    PlatformServices::RunCallbacks();
    FrontEndTest::TearDown();
    PlatformServices::Shutdown();
    ReloadSettings();
  }

  LocalHttpServer m_Server;
  PlatformFeatureServer m_Features;
};

// Solo needs a story, a local game and a single player; a second player or hosting online turns it
// into coop. Without a story the arena playlist is taken, even for one local player.
TEST_F(FeaturedLoadTest, StoryForOneLocalPlayerIsSoloElseCoop) {
  struct Case {
    u8 story;
    u32 online;
    u32 localPlayers;
    u64 id;
    std::u16string name;
  } cases[] = {
      {1, kOnlineModeLocal, 1, m_Features.GetSoloPlaylistId(), u"Solo text"},
      {1, kOnlineModeLocal, 2, m_Features.GetCoopPlaylistId(), u"Coop text"},
      {1, kOnlineModeHost, 1, m_Features.GetCoopPlaylistId(), u"Coop text"},
      {0, kOnlineModeLocal, 1, m_Features.GetArenaPlaylistId(), u"Arena text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "story " << int(c.story) << " online " << c.online << " players "
                                    << c.localPlayers);
    GameSetup* setup = NewGameSetup(0);
    ASSERT_NE(setup, nullptr);
    setup->m_GameType = kGameTypeFeatured;
    setup->m_IsStory = c.story;
    setup->m_OnlineMode = c.online;
    // Fills the slots from the front: a count of 2 marks slots 0 and 1 present and clears the
    // rest.
    for (u32 i = 0; i < GameSetup::kLocalSlots; ++i) setup->m_Players[i].m_Present = i < c.localPlayers;
    auto* menu = new LoadUGCMenuNode(nullptr, setup);
    // No frame has run yet, so the constructor has already written the chosen id, name and author
    // into the set-up.
    EXPECT_EQ(setup->m_PublishedFileId, c.id);
    EXPECT_EQ(std::u16string(setup->m_PlaylistName), c.name);
    EXPECT_EQ(setup->m_PlaylistAuthor[0], c.name[0]);  // from the entry's title
    // The Workshop manager cannot fetch items in this build: the service notice follows.
    EXPECT_EQ(menu->GetState(), u32(LoadUGCMenuNode::kNoticeServiceFailed));
    delete menu;
  }
}

}  // namespace
