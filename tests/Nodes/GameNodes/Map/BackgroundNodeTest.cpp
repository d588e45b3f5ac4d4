// The background node: which shared pattern each background id takes, the level background it sets
// on the way, drawing at the map's bottom edge with the background's tint, and a node with nothing
// set (or nothing loaded) drawing nothing.
#include <memory>
#include <string>

#include "CurtainTestSupport.h"
#include "Nodes/GameNodes/Map/BackgroundNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/Backdrops/BackgroundPieces.h"

namespace {

// Checks the background node from outside, through the shared pieces it picks and the draws it
// records. The fixture stores one generated piece per pattern and keeps the pointers, so a test
// can tell by identity which piece a node took. A test makes a node, calls SetBackground, then
// reads the node back or draws it and inspects the recorded draws. The level gradient is read
// through a free function instead of the node, since SetBackground changes state outside it.
class BackgroundNodeTest : public CurtainTestBase {
 protected:
  // The base runs first because the pieces, map and camera below need what it sets up, the
  // renderer among them.
  void SetUp() override {
    CurtainTestBase::SetUp();
    m_Crosses = StoreGenerated<BackgroundCrossesPiece>(50, "Bkgrd_Crosses");
    m_Stars = StoreGenerated<BackgroundStarsPiece>(51, "Bkgrd_Stars");
    m_Curves = StoreGenerated<BackgroundCurvesPiece>(57, "Bkgrd_Curves");
    m_Skull = StoreGenerated<BackgroundSpikeSkullPiece>(60, "Bkgrd_SpikeSkull");
    m_Circles = StoreGenerated<BackgroundCirclesPiece>(82, "Bkgrd_Circles");
    m_Planets = StoreGenerated<BackgroundPlanetsPiece>(87, "Bkgrd_Planets");
    m_Bones = StoreGenerated<BackgroundBonesIceCreamPiece>(92, "Bkgrd_BoneIceCream");
    m_Wallpaper = StoreGenerated<BackgroundWallpaperPiece>(99, "Bkgrd_Wallpaper");
    m_Fish = StoreGenerated<BackgroundFishDaisyPiece>(100, "Bkgrd_FishDaisy");
    m_Fruits = StoreGenerated<BackgroundFruitsPiece>(115, "Bkgrd_Fruit");
    m_Plain = StoreGenerated<BackgroundPlainPiece>(154, "Bkgrd_Plain");
    m_None = StoreGenerated<BackgroundNonePiece>(275, "Bkgrd_None");
    m_Map = std::make_unique<MapNode>(ObjectContext{m_Renderer.get(), nullptr, nullptr, nullptr, nullptr});
    m_View = std::make_unique<CameraNode>(m_Renderer.get());
    // The view spans y 0.4 down to -1.4, so both bottom edges used by the drawing test, -0.8 and
    // -1.2, lie inside it.
    m_View->SetViewRect(-1.6f, 1.6f, 0.4f, -1.4f);
    m_View->Update(0);
  }
  // The camera and map were built on the base's renderer, so they go before the base is torn down.
  void TearDown() override {
    m_View.reset();
    m_Map.reset();
    CurtainTestBase::TearDown();
  }
  // The node gets plain pointers to the fixture's camera and map, so it must not outlive the test
  // body. It starts without a background.
  std::unique_ptr<BackgroundNode> MakeNode() {
    return std::make_unique<BackgroundNode>(m_Renderer.get(), nullptr, m_View.get(), nullptr, m_Map.get());
  }

  BackgroundPiece *m_Crosses = nullptr, *m_Stars = nullptr, *m_Curves = nullptr, *m_Skull = nullptr,
                  *m_Circles = nullptr, *m_Planets = nullptr, *m_Bones = nullptr, *m_Wallpaper = nullptr,
                  *m_Fish = nullptr, *m_Fruits = nullptr, *m_Plain = nullptr, *m_None = nullptr;
  std::unique_ptr<MapNode> m_Map;
  std::unique_ptr<CameraNode> m_View;
};

}  // namespace

TEST_F(BackgroundNodeTest, EachIdTakesItsSharedPattern) {
  struct Case {
    u32 id;
    BackgroundPiece* piece;
  };
  const Case cases[] = {
      {0, m_Crosses}, {1, m_Curves}, {2, m_Stars},  {3, m_Circles},       {4, m_Fruits}, {5, m_Plain}, {6, m_Fish},
      {7, m_Planets}, {8, m_Bones},  {17, m_Skull}, {21, m_Wallpaper},    {22, m_None},  // a valid id without a
                                                                                         // pattern: the empty backdrop
      {9, m_None},    {18, m_None},  {23, m_None},  {0xFFFFFFFF, m_None},
  };
  auto node = MakeNode();
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    // A piece that failed to store would be null and could match a node that found nothing.
    ASSERT_NE(c.piece, nullptr);
    EXPECT_EQ(node->SetBackground(c.id, 30, 20, 3, 0), 0u);
    EXPECT_EQ(node->GetBackdropPiece(), c.piece);
    // The id is kept as given, even 0xFFFFFFFF, which falls back to the empty backdrop.
    EXPECT_EQ(node->GetBackgroundId(), c.id);
    EXPECT_EQ(node->GetMapWidth(), 30.0f);
    EXPECT_EQ(node->GetMapHeight(), 20.0f);
  }
}

// The gradient comes from the fourth argument, not from the id: the invalid id 19 still sets pair
// 12, and a second call replaces it with pair 23.
TEST_F(BackgroundNodeTest, SettingTheBackgroundSetsTheLevelsGradientAndTint) {
  auto node = MakeNode();
  {
    LogCapture log;
    node->SetBackground(19, 30, 20, 12, 0);
    EXPECT_TRUE(log.Contains("Setting to an invalid background 19"));
  }
  EXPECT_EQ(GetBackgroundAverageColour(), BackgroundPairAverage(12));
  node->SetBackground(2, 30, 20, 23, 0);
  EXPECT_EQ(GetBackgroundAverageColour(), BackgroundPairAverage(23));
}

TEST_F(BackgroundNodeTest, DrawsThePatternAtTheMapsBottomEdgeWithTheTint) {
  struct Case {
    u32 id;
    u32 width, height;
    bool patterned;  // the plain and the empty backdrop are a gradient over the whole level
  };
  // The placeholder map is 48 x 24: its bottom row edge (row 24) lies at y -1.2, row 20 at -0.8.
  const Case cases[] = {{2, 48, 24, true}, {17, 40, 20, true}, {5, 30, 24, false}, {22, 48, 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    auto node = MakeNode();
    node->SetBackground(c.id, c.width, c.height, 7, 0);
    Forget();
    EXPECT_EQ(node->Draw(m_View.get()), 0u);
    const std::vector<DrawRecorder::Draw> drawn = Draws();
    // Two empty recordings would compare equal, so the node must have drawn something first.
    ASSERT_FALSE(drawn.empty());

    Forget();
    // The expected base comes from the height passed to SetBackground, not the map's own: id 17
    // with height 20 sits at y -0.8 although the map has 24 rows.
    node->GetBackdropPiece()->Draw(m_View.get(), m_Map->MapToWorldY(f32(c.height)), BackgroundNode::kDepth,
                                   BackgroundPairAverage(7));
    EXPECT_TRUE(SameDraws(drawn, Draws()));
    // The same pattern drawn at another base would differ: the map's edge is what places it.
    if (!c.patterned) continue;
    Forget();
    // 0.37 is neither of the bottom edges in the cases.
    node->GetBackdropPiece()->Draw(m_View.get(), 0.37f, BackgroundNode::kDepth, BackgroundPairAverage(7));
    EXPECT_FALSE(SameDraws(drawn, Draws()));
  }
}

TEST_F(BackgroundNodeTest, NothingIsDrawnUntilABackgroundWithASizeIsSet) {
  auto node = MakeNode();
  EXPECT_EQ(node->GetBackdropPiece(), nullptr);
  Forget();
  EXPECT_EQ(node->Draw(m_View.get()), 0u);
  EXPECT_EQ(node->Update(1.0f / 60), 0);
  node->SetFrame(3);  // no piece: nothing to set
  EXPECT_TRUE(Draws().empty());

  // A zero width or height draws nothing either.
  node->SetBackground(2, 0, 20, 0, 0);
  EXPECT_EQ(node->Draw(m_View.get()), 0u);
  node->SetBackground(2, 30, 0, 0, 0);
  EXPECT_EQ(node->Draw(m_View.get()), 0u);
  // Nothing has been forgotten since before the first draw, so this covers both zero sizes.
  EXPECT_TRUE(Draws().empty());

  // The render list's walk draws nothing: the map draws the background.
  node->SetBackground(2, 30, 20, 0, 0);
  EXPECT_EQ(node->Render(0, 0), 1);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(BackgroundNodeTest, BeforeThePatternsHaveLoadedOnlyTheGradientIsSet) {
  ServiceScope services;
  // The factory is cleared before SetBackground, which would otherwise find the stars piece for id
  // 2. The piece then stays null instead of becoming the empty backdrop.
  services.Set(g_AssetFactory, nullptr);
  auto node = MakeNode();
  EXPECT_EQ(node->SetBackground(2, 30, 20, 5, 0), 0u);
  EXPECT_EQ(node->GetBackdropPiece(), nullptr);
  EXPECT_EQ(GetBackgroundAverageColour(), BackgroundPairAverage(5));
  Forget();
  EXPECT_EQ(node->Draw(m_View.get()), 0u);
  EXPECT_EQ(node->Update(1.0f / 60), 0);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(BackgroundNodeTest, SetFrameShowsThatFrameOfThePatternsMainClip) {
  auto node = MakeNode();
  node->SetBackground(21, 30, 20, 0, 0);
  FlashObject* anim = node->GetBackdropPiece()->GetAnim();
  const i32 main = anim->FindClip("kMainClip");
  // Frames count from 0, so choosing frame 1 takes a clip of at least two.
  if (main < 0 || anim->GetClipFrameCount(main) < 2) GTEST_SKIP() << "the wallpaper has no frames to choose";
  node->SetFrame(1);
  EXPECT_EQ(anim->GetClipFrame(main), 1u);
  // Going back to 0 shows that the frame is set outright, not just advanced.
  node->SetFrame(0);
  EXPECT_EQ(anim->GetClipFrame(main), 0u);
}
