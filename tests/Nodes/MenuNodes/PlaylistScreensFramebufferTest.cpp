// The playlist manager's edit screen, the community playhouse's feed list and the own playlists'
// open playlist drawn by OpenGL from the generated data and read back: the names and texts land in
// their rows, each level's door icon beside its name. The editor's load menu's level list too.
// CAPERWICK_KEEP_FRAMES=1 keeps the pictures in the test's temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Core/FrameTick.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "LoaderTestSupport.h"
#include "MenusTestSupport.h"
#include "Nodes/CameraNode.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/GameNodes/CurtainMgrNode.h"
#include "Nodes/EditorNodes/EditorLoadMenuNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/UGCMenuNode.h"
#include "Nodes/MenuNodes/UserLevelsMenuNode.h"
#include "Nodes/PriorityList.h"
#include "Nodes/ServiceNodes.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/KeyPrompts.h"

using namespace loadertest;

namespace {

constexpr u32 kWidth = 1280, kHeight = 720;
u32 Px(f32 x) { return u32(f32(kWidth) / 2 + x * f32(kHeight) / 2); }
u32 Py(f32 y) { return u32(f32(kHeight) / 2 - y * f32(kHeight) / 2); }
// Near-white pixels (text) inside a rectangle of menu coordinates (x -1..1 over the 16:9 view's
// middle, as the menus place their texts).
u32 White(const Image& frame, f32 x0, f32 y0, f32 x1, f32 y1) {
  u32 n = 0;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      n += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  return n;
}

// A level row's door icon (brown) drawn at iconX for a name written at height y: it ends left of
// the name's first letter and is lower than a row of the list, so it covers no name.
void ExpectIconBesideName(const Image& frame, f32 iconX, f32 y, const char* screen) {
  u32 iconRight = 0, iconTop = kHeight, iconBottom = 0, nameLeft = kWidth;
  for (u32 py = Py(y + 0.15f); py < Py(y - 0.1f); ++py)
    for (u32 px = Px(iconX - 0.1f); px < Px(iconX + 0.3f); ++px) {
      const u8* p = frame.At(px, py);
      const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
      const bool brown = p[0] > 100 && p[0] > p[1] + 30 && p[1] > p[2] + 20;
      const bool nameBand = px > Px(iconX + 0.005f) && py > Py(y + 0.09f) && py < Py(y - 0.02f);
      if (white && nameBand) nameLeft = std::min(nameLeft, px);
      if (!brown) continue;
      iconRight = std::max(iconRight, px);
      // The next row's icon starts about 0.035 below this row's line.
      if (px < Px(iconX + 0.05f) && py < Py(y - 0.03f)) {
        iconTop = std::min(iconTop, py);
        iconBottom = std::max(iconBottom, py);
      }
    }
  ASSERT_GT(iconRight, 0u) << screen << ": no icon";
  ASSERT_LT(nameLeft, kWidth) << screen << ": no name";
  EXPECT_LT(iconRight, nameLeft) << screen << ": the icon reaches into the name";
  EXPECT_LT(f32(iconBottom - iconTop), 0.1f * f32(kHeight) / 2) << screen << ": the icon is taller than a row";
}

class PlaylistScreensFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Services.UseOwnLists();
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
    m_Factory = std::make_unique<AssetFactory>(m_Renderer, true);
    m_Factory->Resume();
    m_Services.Set(g_AssetFactory, m_Factory.get());
    ASSERT_TRUE(m_Factory->RequestLoad());
    ASSERT_TRUE(WaitForAssetPass(*m_Factory, [this] { m_Renderer->FlushQueuedWork(); }));
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Dashboard = std::make_unique<PlatformDashboard>();
    std::string folder;
    ASSERT_TRUE(PlatformServices::Startup(&folder)) << folder;
    auto* workshop = new UGCMgrNode();
    UpdateList->Insert(workshop, kWorkshopUpdatePriority);
  }
  void TearDown() override {
    m_Services.DeleteListedNodes();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
    m_Services.Restore();
    m_Dashboard.reset();
    m_Input.reset();
    m_Factory.reset();
    m_Fonts.reset();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }
  // Frames of the services and updates, without drawing.
  void Run(u32 frames) {
    for (u32 i = 0; i < frames; ++i) {
      m_Input->BeginFrame();
      RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
    }
  }
  Image Draw(BaseMenuNode* menu, const char* name) {
    m_Fonts->Update(0);
    EXPECT_TRUE(m_Renderer->StartFrame());
    menu->Render(0, 0);
    m_Fonts->Render();
    Image frame = m_Gl.EndFrameAndRead();
    if (::testing::Test::HasFailure() || std::getenv("CAPERWICK_KEEP_FRAMES")) {
      EXPECT_TRUE(WritePng(std::filesystem::path(::testing::TempDir()) / (std::string(name) + ".png"), frame));
    }
    return frame;
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  std::unique_ptr<AssetFactory> m_Factory;
  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<PlatformDashboard> m_Dashboard;
};

TEST_F(PlaylistScreensFramebufferTest, NamesAndLevelsAreDrawnInTheirRows) {
  auto record = MakeRecord("Drawn Playlist", 7);
  WriteCloudFile("drawn_playlist", Bytes(*record));

  // The playlist manager's edit screen: the name on top, seven level rows in two columns.
  auto* manager = new PlaylistMenuNode(m_Renderer, NewGameSetup(0), nullptr, 0);
  Run(3);
  ASSERT_EQ(manager->GetState(), PlaylistMenuNode::kList);
  const Image list = Draw(manager, "playlist_list");
  EXPECT_GT(White(list, -0.3f, 0.45f, 0.3f, 0.55f), 50u) << "the name in the first row";
  Run(14);
  m_Input->BeginFrame();
  m_Input->FeedRawInput(0, kRawA, 1.0f);
  RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
  Run(10);
  ASSERT_EQ(manager->GetState(), PlaylistMenuNode::kEdit);
  const Image edit = Draw(manager, "playlist_edit");
  EXPECT_GT(White(edit, -0.4f, 0.33f, 0.4f, 0.42f), 50u) << "the playlist's name";
  EXPECT_GT(White(edit, -0.8f, 0.22f, -0.4f, 0.31f), 20u) << "level 1";
  EXPECT_GT(White(edit, 0.2f, 0.22f, 0.6f, 0.31f), 20u) << "level 2";
  EXPECT_GT(White(edit, -0.8f, -0.1f, -0.4f, -0.01f), 20u) << "level 7 alone in the fourth row";
  EXPECT_LT(White(edit, 0.25f, -0.1f, 0.6f, -0.01f), 20u) << "nothing beside level 7";
  ExpectIconBesideName(edit, -0.83f, 0.265f, "playlist manager");

  // Its help overlay with the keyboard's prompts: the up and down keys above and below the
  // name-and-list line, the left and right keys either side of the line that switches playlists.
  const bool prompts = g_KeyboardPrompts;
  g_KeyboardPrompts = true;
  SetDefaultKeyBindings(0);
  m_Input->BeginFrame();
  const FloatRect& helpArea = PlaylistMenuNode::kHelpButtonArea;
  m_Input->MouseMove((helpArea.left + helpArea.right) / 2, (helpArea.top + helpArea.bottom) / 2);
  m_Input->LeftButtonDown((helpArea.left + helpArea.right) / 2, (helpArea.top + helpArea.bottom) / 2);
  m_Input->LeftButtonUp();
  RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
  Run(3);
  ASSERT_EQ(manager->GetState(), PlaylistMenuNode::kHelpEdit);
  const Image help = Draw(manager, "playlist_edit_help");
  g_KeyboardPrompts = prompts;
  struct KeyAt {
    const char* name;
    f32 x, y;
  };
  for (const KeyAt& k : {KeyAt{"up", -0.05f, 0.50f}, KeyAt{"down", -0.05f, 0.38f}, KeyAt{"left", -0.19f, 0.13f},
                         KeyAt{"right", 0.09f, 0.13f}})
    EXPECT_GT(White(help, k.x - 0.05f, k.y - 0.03f, k.x + 0.05f, k.y + 0.07f), 15u) << "the " << k.name << " key";
  delete manager;

  // The playhouse's feed list: author and title of each entry.
  LocalWorkshop catalogue;
  ASSERT_TRUE(catalogue.Open(LocalWorkshop::DefaultFolder()));
  for (const char* title : {"First Arena", "Second Arena"}) {
    const std::vector<u8> bytes = Bytes(*MakeRecord(title, 5));
    const std::vector<u8> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    const u64 file = catalogue.ShareFile(9, bytes.data(), u32(bytes.size()));
    const u64 preview = catalogue.ShareFile(9, jpeg.data(), u32(jpeg.size()));
    ASSERT_NE(catalogue.Publish(9, "Builder", file, preview, title, "", {"Arena"}), 0u);
  }
  GameSetup* setup = NewGameSetup(0);
  setup->m_GameType = kGameTypeCommunity;
  auto* browser = new UGCMenuNode(m_Renderer, setup);
  Run(14);
  m_Input->BeginFrame();
  m_Input->FeedRawInput(0, kRawA, 1.0f);
  RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
  for (int i = 0; i < 60 && browser->GetState() != UGCMenuNode::kFeedList; ++i) Run(1);
  ASSERT_EQ(browser->GetState(), UGCMenuNode::kFeedList);
  const Image feed = Draw(browser, "playhouse_feed");
  // Authors in blue above titles in brown, one entry per row.
  auto near = [&](f32 x0, f32 y0, f32 x1, f32 y1, u8 r, u8 g, u8 b) {
    u32 n = 0;
    for (u32 y = Py(y1); y < Py(y0); ++y)
      for (u32 x = Px(x0); x < Px(x1); ++x) {
        const u8* p = feed.At(x, y);
        n += std::abs(p[0] - r) < 24 && std::abs(p[1] - g) < 24 && std::abs(p[2] - b) < 24;
      }
    return n;
  };
  EXPECT_GT(near(-0.9f, 0.55f, -0.4f, 0.63f, 0x22, 0x82, 0x9F), 20u) << "the first author";
  EXPECT_GT(near(-0.9f, 0.46f, -0.4f, 0.55f, 0x40, 0x30, 0x20), 20u) << "the first title";
  EXPECT_GT(near(-0.9f, 0.30f, -0.4f, 0.39f, 0x40, 0x30, 0x20), 20u) << "the second title";
  delete browser;

  // The own playlists' open playlist.
  GameSetup* own = NewGameSetup(0);
  own->m_GameType = kGameTypeCommunity;
  auto* mine = new UserLevelsMenuNode(m_Renderer, own);
  Run(14);
  m_Input->BeginFrame();
  m_Input->FeedRawInput(0, kRawA, 1.0f);
  RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
  Run(12);
  ASSERT_EQ(mine->GetState(), UserLevelsMenuNode::kOpenPlaylist);
  const Image open = Draw(mine, "own_open");
  EXPECT_GT(White(open, -0.4f, 0.33f, 0.4f, 0.42f), 50u) << "the playlist's name";
  EXPECT_GT(White(open, -0.9f, 0.22f, -0.5f, 0.31f), 20u) << "level 1";
  ExpectIconBesideName(open, -0.92f, 0.265f, "own playlists");
  delete mine;

  // The editor's load menu: the same playlist's levels.
  auto* load = new EditorLoadMenuNode(m_Renderer, NewGameSetup(0));
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kList; ++i) Run(1);
  ASSERT_EQ(load->GetState(), EditorLoadMenuNode::kList);
  Run(14);
  m_Input->BeginFrame();
  m_Input->FeedRawInput(0, kRawA, 1.0f);
  RunFrame(1.0f / 60, kFrameServices | kFrameUpdates);
  for (int i = 0; i < 60 && load->GetState() != EditorLoadMenuNode::kLevelsBar; ++i) Run(1);
  ASSERT_EQ(load->GetState(), EditorLoadMenuNode::kLevelsBar);
  const Image levels = Draw(load, "editor_load");
  EXPECT_GT(White(levels, -0.9f, 0.22f, -0.5f, 0.31f), 20u) << "level 1";
  ExpectIconBesideName(levels, -0.92f, 0.265f, "editor load menu");
  ExpectIconBesideName(levels, 0.11f, 0.265f, "editor load menu, second column");
  delete load;
}

}  // namespace
