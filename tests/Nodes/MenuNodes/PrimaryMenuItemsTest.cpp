// The main menu with the profile and its item service running: once the service has answered, Local
// Game goes on without the item-server question; while the service cannot answer, the question
// comes first.
#include <gtest/gtest.h>

#include <fstream>

#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "FrontEndTestSupport.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Online/SaveDataManager.h"

namespace {

using PM = PrimaryMenuNode;

class PrimaryMenuItemsTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
  }
  void TearDown() override {
    FrontEndTest::TearDown();
    m_Save.reset();
    PlatformServices::Shutdown();
  }
  // The profile and its node in the frame, as the start-up makes them.
  void StartProfile() {
    m_Save = std::make_unique<SaveDataManager>();
    UpdateList->Insert(new SaveGameNode(), kSaveDataUpdatePriority);
  }
  PM* MenuReadForInput() {
    EXPECT_TRUE(OpenCurtain());
    auto* menu = static_cast<PM*>(OpenPrimaryMenu(nullptr));
    Step(2 * kMenuInputDelay - 2);
    return menu;
  }

  std::unique_ptr<SaveDataManager> m_Save;
};

}  // namespace

TEST_F(PrimaryMenuItemsTest, LocalGameGoesOnOnceTheItemServiceHasAnswered) {
  StartProfile();
  PM* menu = MenuReadForInput();
  ASSERT_TRUE(m_Save->IsInventoryLoaded()) << "the in-process service answers within a few frames";
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), PM::kStateLocalChosen);
}

TEST_F(PrimaryMenuItemsTest, TheQuestionComesWhenTheServiceCannotAnswer) {
  // A damaged store: the service refuses every request, so the inventory never loads.
  { std::ofstream(m_Home.Path() / PlatformItemServer::kStoreFileName) << "{ damaged"; }
  StartProfile();
  PM* menu = MenuReadForInput();
  EXPECT_FALSE(m_Save->IsInventoryLoaded());
  Press(0, kRawA);
  EXPECT_EQ(menu->GetState(), PM::kStateLocalQuestion);
}
