// Shared by the tests of the map's drawing: the whole generated asset set loaded once per suite on
// an OpenGL renderer (offscreen), a game node with its camera and map, levels written in the
// readable level text, a marker object that hands the map a piece-list entry and draws a flat
// colour where it is asked, and read-back of what a frame showed at a cell.
//
// The window is 640 x 360 and the camera's view 4.8 world units wide, so a cell (0.12 x 0.10) is
// exactly 16 x 12 pixels. CAPERWICK_KEEP_FRAMES set keeps every frame a test looked at as a PNG in
// the test's temporary folder (a failing test keeps its frames anyway).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "LevelFixture.h"
#include "Nodes/CameraNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "Pieces/World/CubePieces.h"
#include "TestEnv.h"

namespace mapdraw {

constexpr u32 kWidth = 640, kHeight = 360;
constexpr f32 kViewWidth = 4.8f, kViewHeight = kViewWidth * 9 / 16;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// An object of the level that asks to be drawn at a cell and draws the shared cube, tinted with its
// colour, over (cells wide x 1) from the cell's corner at the depth the map hands it, for the passes
// of its mask (bit n: pass n); it keeps every pass and depth it was asked to draw with.
class Marker : public GameObjNode {
 public:
  Marker(GameNode* game, i32 column, i32 row, u32 colour, f32 cellsWide = 1, f32 depth = 0,
         u32 passes = (1u << 2) | (1u << 3))
      : m_Game(game), m_Colour(colour), m_Wide(cellsWide), m_Passes(passes) {
    m_Entry.column = column;
    m_Entry.row = row;
    m_Entry.depth = depth;
    m_Entry.thisPiece = this;
    m_Id = game->NewLocalObjectId();
    (void)game->RegisterObject(this, 10, GameNode::kNoRenderPriority);
  }
  ~Marker() override {
    m_Game->UnregisterObject(this);
    m_Game->FreeNetSerial(u16(NetObjectSerial(m_Id)));
  }
  int Update(f32) override {
    if (MapNode* map = m_Game->GetMap()) map->InsertRenderPiece(&m_Entry);
    return 0;
  }
  int Render(int pass, f32 depth) override {
    m_Draws.push_back({pass, depth});
    if (pass < 0 || pass > 31 || !((m_Passes >> pass) & 1)) return 0;
    MapNode* map = m_Game->GetMap();
    CubePiece* cube = g_AssetFactory ? g_AssetFactory->GetCubePiece() : nullptr;
    if (!map || !cube) return 0;
    Matrix m;
    m.SetScaling(m_Wide, 1, 1);
    map->MapToWorld(f32(m_Entry.column), f32(m_Entry.row), &m.m[3][0], &m.m[3][1]);
    cube->Draw(m, m_Game->GetCameraView(), false, depth, m_Colour, 0, 0);
    return 0;
  }
  int OnEvent(int id, u64) override {
    if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
    return 0;
  }
  u8 GetType() override { return kRollingRockNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Id;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  u32 GetBounds(f32*, f32*, f32*, f32*, bool) override { return 0; }

  struct Draw {
    int pass;
    f32 depth;
  };
  std::vector<Draw> m_Draws;

 private:
  GameNode* m_Game;
  u32 m_Colour;
  f32 m_Wide;
  u32 m_Passes;
  MapPieceEntry m_Entry;
  u32 m_Id = 0;
};

class MapDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetThreadSlot(0, CurrentThreadId());
    s_Data = new ScopedDataFolder(DataDir());
    s_Gl = new OffscreenRenderer();
    if (!s_Gl->Start(kWidth, kHeight)) return;
    CreateBackgroundBuffers(s_Gl->Renderer());
    s_Factory = new AssetFactory(s_Gl->Renderer());
    s_Factory->RequestLoad();
    WaitForAssetPass(*s_Factory, [] { s_Gl->Renderer()->FlushQueuedWork(); });
  }
  static void TearDownTestSuite() {
    if (s_Factory) {
      s_Factory->Shutdown();
      delete s_Factory;
    }
    s_Factory = nullptr;
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    ReleaseBackgroundBuffers();
    delete s_Gl;
    s_Gl = nullptr;
    delete s_Data;
    s_Data = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_Factory && s_Factory->IsAssetLoaded(0, AssetFactory::kRecordCount - 1)) << s_Gl->Error();
    r = s_Gl->Renderer();
    m_PrevFactory = g_AssetFactory;
    g_AssetFactory = s_Factory;
    m_PrevMain = MainRenderer;
    MainRenderer = r;
    MakeGame();
  }
  void TearDown() override {
    KeepFrames();
    DeleteGame();
    g_AssetFactory = m_PrevFactory;
    MainRenderer = m_PrevMain;
  }

  // The camera is not the game node's to delete; it leaves the game's lists first.
  void DeleteGame() {
    if (!m_Game) return;
    GameCameraNode* camera = m_Game->GetCameraView();
    m_Game->SetCameraView(nullptr);
    delete camera;
    delete m_Game;
    m_Game = nullptr;
  }
  void MakeGame(PlaylistRecord* playlist = nullptr) {
    DeleteGame();
    m_Game = new GameNode(r, &m_Session, &m_Setup, playlist ? leveltest::ContentOf(playlist) : nullptr);
    m_Game->Random().Seed(12345);
    m_Game->SetCameraView(new GameCameraNode(r, &m_Session, m_Game));
    m_Map = new MapNode(m_Game->Context());
    m_Game->SetMap(m_Map);
  }
  // Builds the level and shows it with the view's left edge on column 0 and its top on row
  // topRow; the cells are then exactly 16 x 12 pixels.
  u32 Build(const std::string& header, const std::vector<std::string>& rows, i16 levelId = 1, f32 topRow = 0) {
    m_Level = leveltest::CompileLevel(header, rows);
    const u32 result = m_Map->SetMapData(m_Level.data(), u32(m_Level.size()), levelId, false, nullptr);
    if (result == 0) {
      m_Map->SpawnObjects();
      Look(0, topRow);
    }
    return result;
  }
  // zoom above 1 shows fewer cells, each larger.
  void Look(f32 leftColumn, f32 topRow, f32 zoom = 1) {
    GameCameraNode* camera = m_Game->GetCameraView();
    camera->SetLimits(0, 0, 0, 0, false);
    const f32 left = m_Map->MapToWorldX(leftColumn), top = m_Map->MapToWorldY(topRow);
    camera->SetViewRect(left, left + kViewWidth / zoom, top, top - kViewHeight / zoom);
    camera->UpdateTransform();
  }
  // One frame as the game runs it: the objects' update (which fills the piece list), then the
  // game node's render walk, without the game's light (so a colour reads the same across the
  // view).
  // One step of the game and its picture; a step of 0 leaves the level clock where it is.
  Image Frame(const std::string& name, f32 dt = 1.0f / 60) {
    m_Game->Update(dt);
    EXPECT_TRUE(r->StartFrame());
    r->SetShader(kShaderFlashSprite);
    for (ObjectNode* node : m_Game->ObjectRenderList()) node->Render(0, 0);
    Image frame = s_Gl->EndFrameAndRead();
    m_Frames.emplace_back(name, frame);
    return frame;
  }
  void KeepFrames() {
    if (!::testing::Test::HasFailure() && !std::getenv("CAPERWICK_KEEP_FRAMES")) return;
    for (const auto& [name, frame] : m_Frames) {
      const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / (name + ".png");
      if (WritePng(file, frame))
        std::printf("kept %s\n", file.c_str());
      else
        std::printf("could not keep %s\n", file.c_str());
    }
  }
  // The pixel at a point in map units (a column and a row, both may be fractional).
  Rgb At(const Image& frame, f32 column, f32 row) const {
    const f32* view = m_Game->GetCameraView()->GetViewRect();
    const f32 x = m_Map->MapToWorldX(column), y = m_Map->MapToWorldY(row);
    const f32 scale = f32(frame.width) / (view[1] - view[0]);
    const int px = int((x - view[0]) * scale), py = int((view[2] - y) * scale);
    if (px < 0 || py < 0 || u32(px) >= frame.width || u32(py) >= frame.height) return {-1, -1, -1};
    const u8* p = frame.At(u32(px), u32(py));
    return {p[0], p[1], p[2]};
  }
  // The mean colour of a cell's middle (its outer quarter on every side left out).
  Rgb Mean(const Image& frame, i32 column, i32 row) const {
    int r0 = 0, g0 = 0, b0 = 0, n = 0;
    for (f32 fy = 0.3f; fy < 0.72f; fy += 0.1f)
      for (f32 fx = 0.3f; fx < 0.72f; fx += 0.1f) {
        const Rgb c = At(frame, f32(column) + fx, f32(row) + fy);
        r0 += c.r, g0 += c.g, b0 += c.b, ++n;
      }
    return {r0 / n, g0 / n, b0 / n};
  }
  static inline OffscreenRenderer* s_Gl = nullptr;
  static inline AssetFactory* s_Factory = nullptr;
  static inline ScopedDataFolder* s_Data = nullptr;
  PlatformRenderer* r = nullptr;
  AssetFactory* m_PrevFactory = nullptr;
  PlatformRenderer* m_PrevMain = nullptr;
  ScopedTempHome m_Home;
  leveltest::LevelSession m_Session;
  GameSetup m_Setup;
  GameNode* m_Game = nullptr;
  MapNode* m_Map = nullptr;
  std::vector<u8> m_Level;
  std::vector<std::pair<std::string, Image>> m_Frames;
};

}  // namespace mapdraw
