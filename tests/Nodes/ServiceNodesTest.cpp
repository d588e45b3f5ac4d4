// The service nodes: each owns its service for its lifetime; the rich-presence countdown.
#include <gtest/gtest.h>

#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Nodes/RichPresenceNode.h"
#include "Nodes/ServiceNodes.h"
#include "Online/SaveDataManager.h"

// Checks that service nodes publish their service in a global pointer on construction and clear it
// on deletion, and that their calls return 0 throughout. The save-game node differs: the manager
// is made apart from it and sets and clears its own global. A separate test without this fixture
// steps the rich-presence countdown by hand.
class ServiceNodeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }
};

TEST_F(ServiceNodeTest, EachNodeOwnsItsServiceWhileItLives) {
  auto* dashboard = new DashboardNode();
  ASSERT_NE(dashboard, nullptr);
  EXPECT_TRUE(dashboard->HasService());
  // An assertion rather than an expectation, so a service that was not created ends the test
  // before the node is used further.
  ASSERT_NE(g_PlatformDashboard, nullptr);
  EXPECT_EQ(dashboard->Update(0.016f), 0);
  EXPECT_EQ(dashboard->Render(0, 0), 0);
  EXPECT_EQ(dashboard->OnEvent(1, 2), 0);
  delete dashboard;
  EXPECT_EQ(g_PlatformDashboard, nullptr);

  auto* leaderboards = new LeaderboardNode();
  ASSERT_NE(g_PlatformLeaderboard, nullptr);
  EXPECT_EQ(leaderboards->Update(0.016f), 0);
  delete leaderboards;
  EXPECT_EQ(g_PlatformLeaderboard, nullptr);

  auto* workshop = new UGCMgrNode();
  ASSERT_NE(g_PlatformUGCMgr, nullptr);
  EXPECT_EQ(workshop->Update(0.016f), 0);
  delete workshop;
  EXPECT_EQ(g_PlatformUGCMgr, nullptr);
}

TEST_F(ServiceNodeTest, NodesWithoutTheirServiceForwardNothing) {
  SaveGameNode saves;
  ASSERT_EQ(g_SaveDataManager, nullptr);
  EXPECT_EQ(saves.Update(0.016f), 0);
  {
    // The manager's scope sits inside the node's lifetime, so the same node is updated first
    // without a manager and then with one.
    SaveDataManager manager;
    EXPECT_EQ(g_SaveDataManager, &manager);
    EXPECT_EQ(saves.Update(0.016f), 0);
    EXPECT_FLOAT_EQ(manager.GetMusicVolume(0), 0.65f);
    EXPECT_FLOAT_EQ(manager.GetSfxVolume(0), 1.0f);
    EXPECT_EQ(manager.GetQuipChance(0), 60);
    EXPECT_FALSE(manager.GetFlagBit2(0));
  }
  EXPECT_EQ(g_SaveDataManager, nullptr);
}

TEST(RichPresence, CountdownSettlesAndChangesRearmItOnlyOnceRunOut) {
  RichPresenceNode presence;
  EXPECT_EQ(presence.GetCountdown(), 900);
  // The countdown drops by one per Update, not by the time passed in: 900 - 450 calls leaves 450.
  for (int i = 0; i < 450; ++i) presence.Update(0.016f);
  presence.SetLocalGame(7);  // a change while it runs does not restart it
  EXPECT_EQ(presence.GetCountdown(), 450);
  EXPECT_EQ(presence.GetMode(), u32(RichPresenceNode::kLocalGame));
  EXPECT_EQ(presence.GetParam(), 7u);
  for (int i = 0; i < 450; ++i) presence.Update(0.016f);
  EXPECT_EQ(presence.GetCountdown(), 0);
  presence.Update(0.016f);
  EXPECT_EQ(presence.GetCountdown(), 0);  // stays at 0

  // Tried while the countdown is 0, since a running one would not be rearmed anyway and would hide
  // a wrong arming.
  presence.SetPlayerActive(4);  // no such slot: not even armed
  EXPECT_EQ(presence.GetCountdown(), 0);
  presence.SetInMenus();  // keeps the parameter
  // Rearming from 0 gives 10 updates, not the 900 of a new node.
  EXPECT_EQ(presence.GetCountdown(), 10);
  EXPECT_EQ(presence.GetMode(), u32(RichPresenceNode::kInMenus));
  EXPECT_EQ(presence.GetParam(), 7u);
  presence.SetPlayerActive(2);
  EXPECT_TRUE(presence.IsPlayerActive(2));
  presence.ClearPlayerActive(2);
  EXPECT_FALSE(presence.IsPlayerActive(2));
  presence.SetLevelFlag();
  EXPECT_TRUE(presence.GetLevelFlag());
}
