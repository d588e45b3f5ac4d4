// The leaderboard page, the statistics screen and the achievements page drawn by OpenGL from the
// generated data into a frame and read back: the page's rows of text, the total line, the
// statistics rows over the card, and each achievement's medal and state.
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
#include "Nodes/MenuNodes/AchievementsMenuNode.h"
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
    ASSERT_TRUE(WaitForAssetPass(*m_Factory)) << "the assets never loaded";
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

namespace {
// Pixels near a colour (0xRRGGBB) inside a view rectangle.
u32 OfColour(const Image& frame, u32 rgb, f32 x0, f32 y0, f32 x1, f32 y1) {
  const i32 r = i32(rgb >> 16 & 0xFF), g = i32(rgb >> 8 & 0xFF), b = i32(rgb & 0xFF);
  u32 n = 0;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      n += std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    }
  return n;
}
}  // namespace

// The achievements page: each row's medal in its colour and "Unlocked" in green for a held one,
// greyed with "Locked" for the others; the list scrolls to the last achievement and no further, and
// back returns to the menu that opened it.
TEST_F(LeaderFramebufferTest, TheAchievementsPageListsHeldAndUnheldOnes) {
  m_Dashboard->SetAchievement(0, 0);  // Cast Member, an amber star
  m_Dashboard->SetAchievement(0, 2);  // Virtuoso
  m_Dashboard->SetAchievement(0, 29);
  EXPECT_EQ(AchievementsMenuNode::CountHeld(), 3u);
  EXPECT_EQ(AchievementsMenuNode::MedalFrame(0), 1u);
  EXPECT_EQ(AchievementsMenuNode::MedalFrame(1), 32u) << "not held: the greyed medal";
  struct Parent : NoParent {
    void EnableInput() override { ++enabled; }
    int enabled = 0;
  } parent;
  auto* page = new AchievementsMenuNode(m_Renderer, &parent, nullptr, 0);
  Step(14);
  const Image frame = Frame(page);
  Keep(frame, "Achievements");
  constexpr u32 kGreen = 0x5CBB63, kGrey = 0x8A90AC;
  for (u32 row = 0; row < 3; ++row) {
    const bool held = row != 1;
    const f32 y = 0.36f - 0.19f * f32(row);
    // The name in cream when held, dimmed when not; the description under it.
    EXPECT_EQ(OfColour(frame, 0xF4E8CC, -1.2f, y, 0.2f, y + 0.08f) > 40, held) << "the name of row " << row;
    EXPECT_GT(OfColour(frame, 0x9AA0BC, -1.2f, y - 0.09f, 0.2f, y + 0.08f), 40u) << "the text of row " << row;
    const u32 green = OfColour(frame, kGreen, 0.7f, y - 0.05f, 1.22f, y + 0.05f);
    const u32 grey = OfColour(frame, kGrey, 0.7f, y - 0.05f, 1.22f, y + 0.05f);
    EXPECT_EQ(green > 30, held) << "row " << row << " says Unlocked";
    EXPECT_EQ(grey > 30, !held) << "row " << row << " says Locked";
  }
  EXPECT_GT(OfColour(frame, 0xF6B73C, -1.5f, 0.26f, -1.26f, 0.46f), 30u) << "the first medal's amber rim";
  EXPECT_EQ(OfColour(frame, 0xF6B73C, -1.5f, 0.26f - 0.19f, -1.26f, 0.46f - 0.19f), 0u) << "the greyed medal";
  for (int i = 0; i < 30; ++i) {
    Step(1, [&] { m_Input->FeedRawInput(0, kRawDpadDown, 1.0f); });
    Step(13);
  }
  EXPECT_EQ(page->GetFirstRow(), AchievementsMenuNode::kLastFirstRow);
  Step(1, [&] { m_Input->FeedRawInput(0, kRawB, 1.0f); });
  EXPECT_EQ(parent.enabled, 1);
}
