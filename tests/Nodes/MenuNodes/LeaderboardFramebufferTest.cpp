// The leaderboard page and the statistics screen drawn by OpenGL from the generated data into a frame
// and read back: the page's rows of text, the total line, and the statistics rows over the card.
// CAPERWICK_KEEP_FRAMES=1 keeps the frames as PNG files in the test's temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Core/FrameTick.h"
#include "Core/Language.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/MenuNodes/LeaderboardMenuNode.h"
#include "Nodes/MenuNodes/StatsMenuNode.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {
constexpr u32 kWidth = 1280, kHeight = 720;

u32 Px(f32 x) { return u32(f32(kWidth) / 2 + x * f32(kHeight) / 2); }
u32 Py(f32 y) { return u32(f32(kHeight) / 2 - y * f32(kHeight) / 2); }

// Near-white pixels (text) inside a view rectangle.
u32 White(const Image& frame, f32 x0, f32 y0, f32 x1, f32 y1) {
  u32 n = 0;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      n += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  return n;
}
// Green pixels (the statistics' text) inside a view rectangle.
u32 Green(const Image& frame, f32 x0, f32 y0, f32 x1, f32 y1) {
  u32 n = 0;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      n += p[1] > 120 && p[1] > p[0] + 12 && p[1] > p[2] + 12;  // green the brightest, from pale to full
    }
  return n;
}

class LeaderFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer);
    m_Camera->Update(0);
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
    m_Fonts = std::make_unique<ScreenFontMgr>(m_Renderer);
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(LanguageIndex, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    }
    m_Services.Set(g_ScreenFontMgr, m_Fonts.get());
    m_Services.UseOwnLists();
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_Factory = std::make_unique<AssetFactory>(m_Renderer);
    m_Services.Set(g_AssetFactory, m_Factory.get());
    ASSERT_TRUE(m_Factory->RequestLoad());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!m_Factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the assets never loaded";
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_TitlePiece.reset(m_Factory->CreatePlayerPiece());
    m_Services.Set(g_TitlePlayerPiece, m_TitlePiece.get());
    m_Service = std::make_unique<PlatformLeaderboard>();
    m_Services.Set(g_PlatformLeaderboard, m_Service.get());
    m_Save = std::make_unique<SaveDataManager>();
  }
  void TearDown() override {
    m_Services.DeleteListedNodes();
    m_Services.Restore();
    m_Save.reset();
    m_Service.reset();
    m_TitlePiece.reset();
    m_Factory->Shutdown();
    m_Factory.reset();
    m_Dashboard.reset();
    m_Input.reset();
    m_Fonts.reset();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  // Frames of the program without their drawing (Frame draws one menu and reads it back).
  void Step(u32 frames, const std::function<void()>& feed = nullptr) {
    for (u32 i = 0; i < frames; ++i) {
      m_Input->BeginFrame();
      if (feed) feed();
      RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
    }
  }
  Image Frame(BaseMenuNode* menu) {
    m_Fonts->Update(0);
    EXPECT_TRUE(m_Renderer->StartFrame());
    menu->Render(0, 0);
    m_Fonts->Render();
    return m_Gl.EndFrameAndRead();
  }
  void Keep(const Image& frame, const std::string& name) {
    if (::testing::Test::HasFailure() || std::getenv("CAPERWICK_KEEP_FRAMES")) {
      EXPECT_TRUE(WritePng(std::filesystem::path(::testing::TempDir()) / (name + ".png"), frame));
    }
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<AssetFactory> m_Factory;
  std::unique_ptr<PlayerPiece> m_TitlePiece;
  std::unique_ptr<PlatformLeaderboard> m_Service;
  std::unique_ptr<SaveDataManager> m_Save;
};

class NoParent : public BaseMenuNode {
 public:
  NoParent() : BaseMenuNode(nullptr) {}
  int Render(int, f32) override { return 0; }
  void EnableInput() override {}
  void DisableInput() override {}
};
}  // namespace

TEST_F(LeaderFramebufferTest, APageShowsItsRowsAndTheTotal) {
  {
    LeaderboardStore store(LeaderboardStore::DefaultPath());
    const u64 board = store.FindOrCreateBoard("Global Ranking");
    for (u32 i = 0; i < 4; ++i) {
      const u32 details[1] = {i};
      ASSERT_TRUE(store.SetEntry(board, 50 + i, "Player" + std::to_string(i), 900 - 10 * i, details, 1));
    }
  }
  NoParent parent;
  auto* menu = new LeaderboardMenuNode(m_Renderer, &parent, nullptr, 0, 0);
  const Image list = Frame(menu);
  EXPECT_GT(White(list, -0.3f, -0.55f, 0.3f, 0.4f), 500u) << "the nine board names";
  Keep(list, "LeaderboardList");
  // The global ranking, its Friends page (the player has no score), then Overall.
  auto press = [&](u32 raw) {
    Step(1, [&] { m_Input->FeedRawInput(0, raw, 1.0f); });
    Step(14);
  };
  Step(14);
  press(kRawA);
  ASSERT_EQ(menu->GetState(), LeaderboardMenuNode::kStatePage);
  const Image empty = Frame(menu);
  Keep(empty, "LeaderboardFriendsEmpty");
  press(kRawA);
  press(kRawA);
  ASSERT_EQ(menu->GetFilter(), LeaderboardMenuNode::kFilterOverall);
  const Image page = Frame(menu);
  Keep(page, "LeaderboardPage");
  // Rows 0..3 hold text from the rank column to the gems; rows 4..9 are empty.
  for (u32 r = 0; r < 4; ++r) {
    const f32 y = 0.25f - 0.0845f * f32(r);
    EXPECT_GT(White(page, -0.92f, y - 0.03f, -0.75f, y + 0.05f), 10u) << "rank of row " << r;
    EXPECT_GT(White(page, 0.6f, y - 0.03f, 0.8f, y + 0.05f), 10u) << "gems of row " << r;
  }
  const f32 y6 = 0.25f - 0.0845f * 6;
  EXPECT_EQ(White(page, -0.92f, y6 - 0.03f, -0.75f, y6 + 0.05f), 0u);
  EXPECT_GT(White(page, -0.6f, -0.66f, 0.6f, -0.56f), 50u) << "the total line";
}

TEST_F(LeaderFramebufferTest, TheStatisticsRowsStandOverTheCard) {
  NoParent parent;
  auto* stats = new StatsMenuNode(m_Renderer, &parent, nullptr, nullptr, 0);
  for (int i = 0; i < 300 && stats->GetState() != StatsMenuNode::kStateIdle; ++i) Step(1);
  ASSERT_EQ(stats->GetState(), StatsMenuNode::kStateIdle);
  const Image frame = Frame(stats);
  Keep(frame, "Statistics");
  // The eight rows' labels in green, the prompts in white along the bottom.
  EXPECT_GT(Green(frame, -0.45f, 0.32f - 0.106f * 7 - 0.04f, 0.8f, 0.36f), 500u);
  EXPECT_GT(White(frame, -0.96f, -0.92f, -0.6f, -0.8f), 10u) << "Back";
}
