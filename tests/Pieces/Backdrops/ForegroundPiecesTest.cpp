// Foregrounds drawn as parallax layers: where each layer stands against the camera and at which depth.
#include <map>

#include "PieceViewTestSupport.h"
#include "Pieces/Backdrops/ForegroundPieces.h"

namespace {
class ForegroundTest : public PieceViewTest {
 protected:
  // Draws with the camera centred on (cx, cy) and returns, per layer depth, the translation of the
  // layer's first quad.
  std::map<int, std::pair<f32, f32>> DrawnLayers(ForegroundPiece& piece, bool six, f32 cx, f32 cy, f32 x, f32 y) {
    SetView(cx - 2, cx + 2, cy + 1, cy - 1);
    m_Device->Forget();
    const int result =
        six ? piece.DrawLayers6(m_Camera.get(), x, y, -870000) : piece.DrawLayers4(m_Camera.get(), x, y, -870000);
    EXPECT_EQ(result, 0);
    std::map<int, std::pair<f32, f32>> layers;
    for (const auto& draw : m_Device->draws) {
      const int depth = int(std::lround(draw.depth));
      if ((depth + 870000) % 2000 == 0 && !layers.count(depth))
        layers[depth] = {draw.world.m[3][0], draw.world.m[3][1]};
    }
    return layers;
  }
};
}  // namespace

TEST_F(ForegroundTest, LayersSlideAgainstTheCamera) {
  ForegroundLobbyPiece lobby;
  LoadGenerated(lobby, "lobby_fg");
  struct Case {
    bool six;
    const f32 (*factors)[2];
    u32 layers;
  };
  for (const Case& c :
       {Case{false, ForegroundPiece::LayerFactors4, 4}, Case{true, ForegroundPiece::LayerFactors6, 6}}) {
    SCOPED_TRACE(c.layers);
    auto still = DrawnLayers(lobby, c.six, 0, 0, 1.5f, -0.5f);
    auto moved = DrawnLayers(lobby, c.six, 10, 5, 1.5f, -0.5f);
    auto placed = DrawnLayers(lobby, c.six, 0, 0, 0, 0);
    ASSERT_EQ(still.size(), c.layers);
    ASSERT_EQ(moved.size(), c.layers);
    for (u32 i = 0; i < c.layers; ++i) {
      const int depth = -870000 - 2000 * int(i);
      ASSERT_TRUE(still.count(depth)) << "layer " << i;
      // Centred camera: every layer at (x, y) from where it stands at the origin.
      EXPECT_NEAR(still[depth].first - placed[depth].first, 1.5f, 1e-4f);
      EXPECT_NEAR(still[depth].second - placed[depth].second, -0.5f, 1e-4f);
      // Camera at (10, 5): each layer moves by its fraction of the camera's centre.
      EXPECT_NEAR(moved[depth].first - still[depth].first, c.factors[i][0] * 10, 1e-4f) << "layer " << i;
      EXPECT_NEAR(moved[depth].second - still[depth].second, c.factors[i][1] * 5, 1e-4f) << "layer " << i;
    }
  }
  // The numbers of the four-layer table: layer 0 at (x - 0.5, y - 0.05), layer 3 at (x - 3, y - 0.2).
  auto still = DrawnLayers(lobby, false, 0, 0, 0, 0);
  auto moved = DrawnLayers(lobby, false, 10, 5, 0, 0);
  EXPECT_NEAR(moved[-870000].first - still[-870000].first, -0.5f, 1e-4f);
  EXPECT_NEAR(moved[-870000].second - still[-870000].second, -0.05f, 1e-4f);
  EXPECT_NEAR(moved[-876000].first - still[-876000].first, -3.0f, 1e-4f);
  EXPECT_NEAR(moved[-876000].second - still[-876000].second, -0.2f, 1e-4f);
}

TEST_F(ForegroundTest, MissingTracksDrawNothingAndNoAnimationDrawsNothing) {
  // An asset with a single track under its root: only layer 0 has anything to draw.
  ForegroundPiece single;
  LoadGenerated(single, "Cube");
  auto layers = DrawnLayers(single, true, 0, 0, 0, 0);
  EXPECT_EQ(layers.size(), 1u);
  EXPECT_TRUE(layers.count(-870000));

  ForegroundPiece none;
  m_Device->Forget();
  EXPECT_EQ(none.DrawLayers4(m_Camera.get(), 0, 0, -870000), 0);
  EXPECT_EQ(none.DrawLayers6(m_Camera.get(), 0, 0, -870000), 0);
  ForegroundStagePiece failed;
  EXPECT_EQ(failed.Load(m_Renderer.get(), "NoSuchForeground"), 1);
  EXPECT_EQ(failed.DrawLayers6(m_Camera.get(), 0, 0, -870000), 0);
  EXPECT_TRUE(m_Device->draws.empty());
}
