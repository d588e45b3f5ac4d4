// A temporary player's folder with the services running, a dashboard and a message overlay in the
// services' scope, for the save-file and profile tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Settings.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Online/PlatformSaveGame.h"
#include "Online/SaveDataManager.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace savetest {

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReloadSettings();
    m_Input = std::make_unique<PlatformInputMgr>();
    for (u32 set = 0; set < kKeyBindingSets; ++set) SetDefaultKeyBindings(set);
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    m_Dashboard = std::make_unique<PlatformDashboard>();
    NewOverlay();
  }
  // A fresh message overlay, showing nothing.
  void NewOverlay() {
    m_Services.Set(g_ErrorMenuNode, nullptr);
    delete m_Overlay;
    m_Overlay = new ErrorMenuNode(nullptr);
    ASSERT_NE(m_Overlay, nullptr);
    m_Services.Set(g_ErrorMenuNode, m_Overlay);
  }
  void TearDown() override {
    m_Services.Restore();
    delete m_Overlay;
    m_Dashboard.reset();
    m_Input.reset();
    PlatformServices::Shutdown();
  }

  std::filesystem::path SavePath() const { return CloudFolder() / kSaveFileName; }
  std::vector<u8> ReadSaveFile() const {
    std::ifstream in(SavePath(), std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteSaveFile(const std::vector<u8>& bytes) const {
    std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  u32 OverlayState() const { return m_Overlay->GetState(); }
  // Frames of the services' callback step and the manager's update (1/60 s each) until the item
  // service has answered everything asked of it (at most frames of them).
  static void Settle(SaveDataManager* m, u32 frames = 120) {
    for (u32 i = 0; i < frames; ++i) {
      PlatformServices::RunCallbacks();
      m->Update(1.0f / 60);
      if (!m->IsLoading() && !m->IsItemRequestInFlight() && m->CountQueuedItemRequests() == 0) return;
    }
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  ErrorMenuNode* m_Overlay = nullptr;
};

}  // namespace savetest
