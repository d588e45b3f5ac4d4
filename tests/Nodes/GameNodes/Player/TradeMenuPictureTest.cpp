// The trade menu as the player sees it, read back from the framebuffer: a player walks into a
// trading post of the store, opens the menu, and the menu's television panel grows to the middle of
// the screen with its grid of cells, the player's own items drawn as themselves and the rest as
// question marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Core/Language.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/MapDrawFixture.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/TradingPost.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

using namespace mapdraw;

namespace {

// A game that keeps the four trade slots, as a couch or online game does.
class SlotGame : public GameNode {
 public:
  using GameNode::GameNode;
  bool ClaimTradeSlot(u32 slot, u32 id) override {
    if (slot >= 4 || m_Owners[slot] != 0xFFFFFFFFu) return false;
    m_Owners[slot] = id;
    return true;
  }
  u32 GetTradeSlotState(u32 slot, u32 id) override { return slot < 4 && m_Owners[slot] == id ? 1 : 2; }
  void ReleaseTradeSlot(u32 slot, u32 id) override {
    if (slot < 4 && m_Owners[slot] == id) m_Owners[slot] = 0xFFFFFFFFu;
  }
  u32* GetTradeSlotOwner(u32* out, u32 slot) override {
    *out = slot < 4 ? m_Owners[slot] : 0xFFFFFFFFu;
    return out;
  }
  u32 m_Owners[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

class TradeMenuPictureTest : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Dashboard = std::make_unique<PlatformDashboard>();
    m_Save = std::make_unique<SaveDataManager>();
    m_Screen = std::make_unique<ScreenCameraNode>(r);
    m_Screen->Update(0);
    m_PrevScreen = g_ScreenCamera;
    g_ScreenCamera = m_Screen.get();
    ASSERT_EQ(CreateStringTables(LanguageIndex), 0u);
    m_Fonts = std::make_unique<ScreenFontMgr>(r);
    for (i32 id = 0; id < 2; ++id) {
      const ScreenFontChoice c = ScreenFontForLanguage(LanguageIndex, id);
      ASSERT_EQ(m_Fonts->CreateFont(id, c.name, c.vertexCapacity, c.immediateCapacity, c.pixelSize), 0u);
    }
    m_PrevFonts = g_ScreenFontMgr;
    g_ScreenFontMgr = m_Fonts.get();
    m_Heads.reset(s_Factory->CreatePlayerPiece());
    m_PrevHeads = g_TitlePlayerPiece;
    g_TitlePlayerPiece = m_Heads.get();

    // The store with its posts, in a game that keeps the trade slots; one player of this machine.
    DeleteGame();
    m_Setup.m_Players[0].m_Present = 1;
    m_Game = new SlotGame(r, &m_Session, &m_Setup);
    m_Game->SetCameraView(new GameCameraNode(r, &m_Session, m_Game));
    m_Map = new MapNode(m_Game->Context());
    m_Game->SetMap(m_Map);
    m_Map->LoadLobbyLevel(-4, 0);
    ASSERT_TRUE(m_Map->IsLoaded());
    m_Player = new LivePlayerNode(m_Game->Context(), 0);
    m_Player->SetOutOfPlay(0);
    m_Player->SetPositionIfLocal(30.5f, 16.7f);
    // The camera looks at the post from its left: the post's column 30 is at the right of the view.
    Look(24, 12);
  }
  void TearDown() override {
    g_TradeMenuState = 0;
    g_TradeMenuOwner = 0xFFFFFFFFu;
    g_TradeMenuSlide = 0;
    delete m_Player;
    m_Player = nullptr;
    g_TitlePlayerPiece = m_PrevHeads;
    m_Heads.reset();
    g_ScreenFontMgr = m_PrevFonts;
    m_Fonts.reset();
    g_ScreenCamera = m_PrevScreen;
    m_Screen.reset();
    m_Save.reset();
    m_Dashboard.reset();
    MapDrawTest::TearDown();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }
  // A frame of the game drawn with the screen's texts (a step of 0 moves nothing).
  Image Picture(const std::string& name, f32 dt = 1.0f / 60) {
    m_Game->Update(dt);
    m_Fonts->Update(0);
    EXPECT_TRUE(r->StartFrame());
    r->SetShader(kShaderFlashSprite);
    for (ObjectNode* node : m_Game->ObjectRenderList()) node->Render(0, 0);
    m_Fonts->Render();
    Image frame = s_Gl->EndFrameAndRead();
    m_Frames.emplace_back(name, frame);
    return frame;
  }
  // The mean colour of a square of the screen camera's units (x -16/9..16/9, y -1..1) around a point.
  static Rgb ScreenMean(const Image& frame, f32 x, f32 y, f32 half) {
    auto px = [&](f32 sx) { return int((sx + 16.0f / 9) / (32.0f / 9) * f32(frame.width)); };
    auto py = [&](f32 sy) { return int((1 - sy) / 2 * f32(frame.height)); };
    int r0 = 0, g0 = 0, b0 = 0, n = 0;
    for (int yy = py(y + half); yy <= py(y - half); ++yy)
      for (int xx = px(x - half); xx <= px(x + half); ++xx) {
        if (xx < 0 || yy < 0 || u32(xx) >= frame.width || u32(yy) >= frame.height) continue;
        const u8* p = frame.At(u32(xx), u32(yy));
        r0 += p[0], g0 += p[1], b0 += p[2], ++n;
      }
    return n ? Rgb{r0 / n, g0 / n, b0 / n} : Rgb{-1, -1, -1};
  }

  std::unique_ptr<PlatformDashboard> m_Dashboard;
  std::unique_ptr<SaveDataManager> m_Save;
  std::unique_ptr<ScreenCameraNode> m_Screen;
  CameraView* m_PrevScreen = nullptr;
  std::unique_ptr<ScreenFontMgr> m_Fonts;
  ScreenFontMgr* m_PrevFonts = nullptr;
  std::unique_ptr<PlayerPiece> m_Heads;
  PlayerPiece* m_PrevHeads = nullptr;
  LivePlayerNode* m_Player = nullptr;
};

}  // namespace

TEST_F(TradeMenuPictureTest, TheMenuOpenAtAPostShowsItsPanelAndItsCells) {
  // What the profile holds: faces 0, 2, 3 and 6 of family 0, two of each other family, weapons 0
  // and 1, 30 gems and 4 yarn; the player wears no face of its own.
  SaveDataRecord& record = m_Save->GetRecordForTest();
  record.headMask[0] = 0x4D;
  for (u32 f = 1; f < 5; ++f) record.headMask[f] = 0x3;
  record.weaponMask = 0x3;
  record.gemsHeld = 30;
  record.yarnHeld = 4;
  m_Player->SetHead(0, 0);
  PlayerTradingPost* post = m_Player->GetTradingPost();
  ASSERT_NE(post, nullptr);
  ASSERT_TRUE(post->EnterTradingPost(0));
  for (u32 i = 0; i < 120 && post->GetTradeState() != kTradeChoosing; ++i) Picture("walk");
  ASSERT_EQ(post->GetTradeState(), kTradeChoosing);
  post->OpenTradeMenu();
  for (u32 i = 0; i < 40 && g_TradeMenuSlide < 1.0f; ++i) Picture("menu-opening");
  ASSERT_GE(g_TradeMenuSlide, 1.0f);
  const Image open = Picture("menu-open");
  // The same moment without the menu.
  const u32 state = g_TradeMenuState;
  g_TradeMenuState = 0;
  const Image level = Picture("menu-hidden", 0);
  g_TradeMenuState = state;

  // The cells, 9 across and 7 down; the window shows the middle 7 by 5, each cell's picture a
  // little above its point.
  const std::vector<TradeMenuCell> cells = post->LayoutTradeMenu(0, 0);
  ASSERT_EQ(cells.size(), 63u);
  constexpr f32 kLift = 0.16f;
  std::vector<const TradeMenuCell*> shown, inner;
  for (u32 k = 0; k < cells.size(); ++k) {
    const u32 row = k / 9, column = k % 9;
    if (row >= 1 && row <= 5 && column >= 1 && column <= 7) shown.push_back(&cells[k]);
    if (row >= 1 && row <= 4 && column >= 1 && column <= 6) inner.push_back(&cells[k]);
  }
  // The panel: between the cells (below and right of each inner one) its dark glass, the same
  // everywhere, where the level was.
  auto gap = [&](const Image& frame, const TradeMenuCell* cell) {
    return ScreenMean(frame, cell->x + 0.12f, cell->y + kLift - 0.1225f, 0.015f);
  };
  const Rgb glass = gap(open, inner[0]);
  EXPECT_LT(glass.r + glass.g + glass.b, 200) << glass;
  u32 coveredLevel = 0;
  for (const TradeMenuCell* cell : inner) {
    EXPECT_LT(Distance(gap(open, cell), glass), 30) << "band " << cell->band << " item " << cell->item;
    if (Distance(gap(level, cell), glass) > 40) ++coveredLevel;
  }
  EXPECT_GT(coveredLevel, inner.size() / 2) << "the panel stands where the level was";
  // Every cell in the window shows its item or a question mark on the glass; question marks look
  // alike within a band, and a head the player owns is drawn as a head.
  for (const TradeMenuCell* cell : shown)
    EXPECT_GT(Distance(ScreenMean(open, cell->x, cell->y + kLift, 0.03f), glass), 60)
        << "band " << cell->band << " item " << cell->item;
  const TradeMenuCell* own = nullptr;
  const TradeMenuCell* unknown = nullptr;
  for (size_t k = 1; k < shown.size(); ++k) {
    const TradeMenuCell& a = *shown[k - 1];
    const TradeMenuCell& b = *shown[k];
    if (a.band == b.band && !a.available && !b.available && !a.selected && !b.selected) {
      EXPECT_LT(Distance(ScreenMean(open, a.x, a.y + kLift, 0.05f), ScreenMean(open, b.x, b.y + kLift, 0.05f)), 30)
          << "question marks of band " << a.band;
    }
  }
  for (const TradeMenuCell* cell : shown) {
    if (cell->category != 0 || cell->selected) continue;
    if (cell->available && !own) own = cell;
    if (!cell->available && !unknown) unknown = cell;
  }
  ASSERT_NE(own, nullptr) << "the profile's faces of family 0 are in the window";
  ASSERT_NE(unknown, nullptr);
  EXPECT_GT(Distance(ScreenMean(open, own->x, own->y + kLift, 0.05f), ScreenMean(open, unknown->x, unknown->y + kLift, 0.05f)),
            40);
}
