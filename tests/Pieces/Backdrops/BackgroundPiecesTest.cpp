// The level background: colour pairs, dimming and the dark background, the tint, the valid ids, and
// where each background class draws its gradient and its parallax layers for a camera.
#include <algorithm>
#include <cmath>
#include <string>

#include "SceneTestSupport.h"

using scenetest::CameraAt;

namespace {

constexpr f32 kDepth = 965000;

// The pattern's root-track offsets, read from the loaded animation (the generator lays them out).
// Where the first picture of a layer sits: the layer's key on the root clip, plus, for a layer made
// of parts, its first part's key.
void LayerOffset(const BackgroundPiece& piece, u32 layer, f32* x, f32* y) {
  const FlashObject* anim = piece.GetAnim();
  const FlashTrack* track = anim->GetTrack(0, i32(layer));
  ASSERT_NE(track, nullptr);
  ASSERT_GT(track->keyCount, 0);
  *x = track->keys[0].placement.m[3][0];
  *y = track->keys[0].placement.m[3][1];
  const i32 clip = i32(track->keys[0].character);
  if (!anim->IsValidClip(clip)) return;
  const FlashTrack* part = anim->GetTrack(clip, 0);
  if (part && part->keyCount > 0 && anim->IsValidClip(i32(part->keys[0].character))) {
    *x += part->keys[0].placement.m[3][0];
    *y += part->keys[0].placement.m[3][1];
  }
}

struct Placement {
  f32 x, y;
};

}  // namespace

TEST(BackgroundColours, GradientQuadsFromThePairs) {
  struct Case {
    u32 pair;
    bool dim, dark;
    u32 top, bottom;
  };
  const Case cases[] = {
      {0, false, false, 0xFF7E7E01, 0xFFFAF950},
      {0, true, false, 0xFF3F3F00, 0xFF7D7C28},  // red, green and blue halved, alpha kept
      {12, false, false, 0xFF431212, 0xFFC62424},
      {23, false, false, 0xFF181654, 0xFF4A86FF},
      {23, true, false, 0xFF0C0B2A, 0xFF25437F},
      {5, false, true, 0xFF000035, 0xFF000035},    // the dark background ignores the pair
      {24, false, false, 0xFF7E7E01, 0xFFFAF950},  // past the table: pair 0, nothing read beyond it
      {0xFFFFFFFF, false, false, 0xFF7E7E01, 0xFFFAF950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pair " + std::to_string(c.pair) + (c.dim ? " dim" : "") + (c.dark ? " dark" : ""));
    BackgroundVertex v[6];
    BuildGradientQuad(6, 2.5f, c.pair, c.dim, c.dark, v);
    // Two triangles over [-6, 6] x [-2.5, 2.5]; y grows upward, so the top edge has the top colour.
    const f32 xs[6] = {-6, -6, 6, 6, 6, -6}, ys[6] = {-2.5f, 2.5f, 2.5f, 2.5f, -2.5f, -2.5f};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(v[i].x, xs[i]);
      EXPECT_EQ(v[i].y, ys[i]);
      EXPECT_EQ(v[i].z, 0);
      EXPECT_EQ(v[i].colour, ys[i] > 0 ? c.top : c.bottom) << "vertex " << i;
    }
  }
}

TEST(BackgroundColours, TheSurroundContinuesTheSkyAboveAndTheGroundBelowFarPastTheLevel) {
  // Pair 12: top 0xFF431212, bottom 0xFFC62424; the ground is the bottom colour at a quarter.
  BackgroundVertex v[18];
  BuildSurroundBands(2.5f, 12, false, false, v);
  f32 left = 0, right = 0, top = 0, bottom = 0;
  for (const BackgroundVertex& p : v) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::max(top, p.y), bottom = std::min(bottom, p.y);
    EXPECT_EQ(p.z, 0);
  }
  // Above the level the sky's top colour, from the level's top edge up.
  for (int i = 0; i < 6; ++i) {
    EXPECT_GE(v[i].y, 2.5f) << i;
    EXPECT_EQ(v[i].colour, 0xFF431212u) << i;
  }
  // Far past any view on every side.
  EXPECT_LE(left, -100.0f);
  EXPECT_GE(right, 100.0f);
  EXPECT_GE(top, 100.0f);
  EXPECT_LE(bottom, -100.0f);
  // The band across the level is the gradient: the top colour on its upper edge, the bottom colour
  // on its lower one, as the level's own quad has.
  for (int i = 6; i < 12; ++i) EXPECT_EQ(v[i].colour, v[i].y > 0 ? 0xFF431212u : 0xFFC62424u) << i;
  for (int i = 12; i < 18; ++i) {
    EXPECT_LE(v[i].y, -2.5f) << i;
    EXPECT_EQ(v[i].colour, 0xFF310909u) << i;
  }
  // The dark background's surround is dark too.
  BuildSurroundBands(2.5f, 12, false, true, v);
  for (const BackgroundVertex& p : v) EXPECT_NE(p.colour, 0xFF431212u);
}

TEST(BackgroundColours, AverageIsTheTintInTheRenderersLayout) {
  // Per byte (top + bottom) >> 1, bytes reversed so alpha lands in the low byte.
  EXPECT_EQ(BackgroundPairAverage(0), 0x28BBBCFFu);   // A FF, R BC, G BB, B 28
  EXPECT_EQ(BackgroundPairAverage(12), 0x1B1B84FFu);  // R (43 + C6) / 2 = 84, G and B (12 + 24) / 2 = 1B
  EXPECT_EQ(BackgroundPairAverage(23), 0xA94E31FFu);  // R 31, G 4E, B A9
  EXPECT_EQ(BackgroundPairAverage(99), BackgroundPairAverage(0));
}

TEST(BackgroundColours, ValidIds) {
  for (u32 id = 0; id < 30; ++id) {
    const bool valid = id <= 8 || id == 17 || id == 21 || id == 22;
    EXPECT_EQ(IsValidBackgroundId(id), valid) << "id " << id;
  }
  EXPECT_FALSE(IsValidBackgroundId(0xFFFFFFFF));
}

TEST_F(SceneTest, SetBackgroundLogsAnInvalidIdAndKeepsThePairsTint) {
  {
    LogCapture log;
    SetBackground(18, 100, 40, 0, false);
    EXPECT_TRUE(log.Contains("ERROR: Setting to an invalid background 18\n"));
    // Id 18 is dark at both edges, but the tint is still the pair's average.
    EXPECT_EQ(GetBackgroundAverageColour(), 0x28BBBCFFu);
  }
  {
    LogCapture log;
    SetBackground(22, 100, 40, 12, true);
    EXPECT_FALSE(log.Contains("invalid background"));
    EXPECT_EQ(GetBackgroundAverageColour(), 0x1B1B84FFu);  // never dimmed
  }
}

TEST_F(SceneTest, PatternLayersFollowTheCameraByTheirFactors) {
  BackgroundCrossesPiece piece;
  ASSERT_EQ(piece.Load(m_Renderer.get(), "Bkgrd_Crosses"), 0);
  SetBackground(0, 100, 40, 0, false);
  auto camera = CameraAt(m_Renderer.get(), 10, 4, 18);
  // Worked out from the factors: x {0.8, 0.8, 0.5, 0.2, 0} and y {0.3, 0.3, 0.1, 0, 0} of the centre
  // (10, 4), lifted by 1.8.
  const Placement expected[5] = {{8, 3}, {8, 3}, {5, 2.2f}, {2, 1.8f}, {0, 1.8f}};
  for (f32 yOffset : {0.0f, 0.5f}) {
    SCOPED_TRACE("yOffset " + std::to_string(yOffset));
    m_Device->Forget();
    EXPECT_EQ(piece.Draw(camera.get(), yOffset, kDepth, GetBackgroundAverageColour()), 0);
    // The gradient first, behind the pattern, through the identity.
    auto gradient = DrawsAt(kDepth + 5000);
    ASSERT_EQ(gradient.size(), 1u);
    EXPECT_EQ(gradient[0].world.m[3][0], 0);
    EXPECT_EQ(gradient[0].world.m[0][0], 1);
    for (u32 i = 0; i < 5; ++i) {
      SCOPED_TRACE("layer " + std::to_string(i));
      auto draws = DrawsAt(kDepth - 2000 * f32(i));  // the layer's own picture comes first
      ASSERT_FALSE(draws.empty());
      f32 ox, oy;
      LayerOffset(piece, i, &ox, &oy);
      // Scale 1.5 applies to the layer's own offset too.
      EXPECT_NEAR(draws[0].world.m[3][0], 1.5f * ox + expected[i].x, 1e-4f);
      EXPECT_NEAR(draws[0].world.m[3][1], 1.5f * oy + expected[i].y + yOffset, 1e-4f);
      // Layer 1 is tinted with the pair's average (red BC, green BB, blue 28), the rest not.
      const f32 tint[3] = {i == 1 ? 0xBC / 255.0f : 1, i == 1 ? 0xBB / 255.0f : 1, i == 1 ? 0x28 / 255.0f : 1};
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(draws[0].tint[c], tint[c], 1e-4f);
    }
  }
}

TEST_F(SceneTest, SkullPlainWallpaperAndNoneDrawTheirOwnWay) {
  SetBackground(17, 100, 40, 3, false);
  auto camera = CameraAt(m_Renderer.get(), 10, 4, 18);
  const u32 tint = GetBackgroundAverageColour();

  BackgroundSpikeSkullPiece skull;
  ASSERT_EQ(skull.Load(m_Renderer.get(), "Bkgrd_SpikeSkull"), 0);
  m_Device->Forget();
  skull.Draw(camera.get(), 0, kDepth, tint);
  EXPECT_EQ(DrawsAt(kDepth + 5000).size(), 1u);
  const Placement skulls[4] = {{8, 3}, {7, 3}, {6, 2.2f}, {5, 1.8f}};  // x factors 0.8, 0.7, 0.6, 0.5
  for (u32 i = 0; i < 4; ++i) {
    SCOPED_TRACE("skull layer " + std::to_string(i));
    auto draws = DrawsAt(kDepth - 2000 * f32(i));
    ASSERT_FALSE(draws.empty());
    f32 ox, oy;
    LayerOffset(skull, i, &ox, &oy);
    EXPECT_NEAR(draws[0].world.m[3][0], 1.5f * ox + skulls[i].x, 1e-4f);
    EXPECT_NEAR(draws[0].world.m[3][1], 1.5f * oy + skulls[i].y, 1e-4f);
    EXPECT_EQ(draws[0].tint[0], 1.0f);  // no skull layer is tinted
  }
  EXPECT_TRUE(DrawsAt(kDepth - 8000).empty());  // four layers only

  BackgroundPlainPiece plain;
  ASSERT_EQ(plain.Load(m_Renderer.get(), "Bkgrd_Plain"), 0);
  m_Device->Forget();
  plain.Draw(camera.get(), 0.25f, kDepth, tint);
  EXPECT_EQ(DrawsAt(kDepth + 5000).size(), 1u);
  auto whole = DrawsAt(kDepth);
  ASSERT_FALSE(whole.empty());
  f32 ox, oy;
  LayerOffset(plain, 0, &ox, &oy);
  EXPECT_NEAR(whole[0].world.m[3][0], 1.5f * ox + 8, 1e-4f);
  EXPECT_NEAR(whole[0].world.m[3][1], 1.5f * oy + 3.25f, 1e-4f);

  BackgroundWallpaperPiece wallpaper;
  ASSERT_EQ(wallpaper.Load(m_Renderer.get(), "Bkgrd_Wallpaper"), 0);
  m_Device->Forget();
  wallpaper.Draw(camera.get(), 0.25f, kDepth, tint);
  EXPECT_TRUE(DrawsAt(kDepth + 5000).empty());  // no gradient
  whole = DrawsAt(kDepth);
  ASSERT_FALSE(whole.empty());
  LayerOffset(wallpaper, 0, &ox, &oy);
  EXPECT_NEAR(whole[0].world.m[3][0], ox, 1e-4f);  // fixed in the level, scale 1
  EXPECT_NEAR(whole[0].world.m[3][1], oy + 1.7f, 1e-4f);

  BackgroundNonePiece none;
  ASSERT_EQ(none.Load(m_Renderer.get(), "Bkgrd_None"), 0);
  m_Device->Forget();
  none.Draw(camera.get(), 0, kDepth, tint);
  EXPECT_EQ(m_Device->draws.size(), 2u);  // the gradient alone, over the surround behind it
  EXPECT_EQ(DrawsAt(kDepth + 5000).size(), 1u);
  EXPECT_EQ(DrawsAt(kDepth + 5000 + kBackgroundSurroundDepthOffset).size(), 1u);
}

TEST_F(SceneTest, BackgroundsWithoutAnimationDrawOnlyTheirGradient) {
  auto camera = CameraAt(m_Renderer.get(), 0, 0, 4);
  BackgroundStarsPiece stars;
  EXPECT_EQ(stars.Load(m_Renderer.get(), "NoSuchBackground"), 1);
  BackgroundWallpaperPiece wallpaper;
  EXPECT_EQ(wallpaper.Load(m_Renderer.get(), "NoSuchBackground"), 1);
  m_Device->Forget();
  EXPECT_EQ(stars.Draw(camera.get(), 0, kDepth, 0xFFFFFFFF), 0);
  EXPECT_EQ(wallpaper.Draw(camera.get(), 0, kDepth, 0xFFFFFFFF), 0);
  // The stars' gradient over its surround; the wallpaper draws no gradient.
  EXPECT_EQ(m_Device->draws.size(), 2u);
  EXPECT_EQ(DrawsAt(kDepth + 5000).size(), 1u);

  // Without buffers (their creation failed) nothing is drawn and nothing breaks.
  ReleaseBackgroundBuffers();
  SetBackground(0, 10, 10, 0, false);
  SetBackgroundOverlay(1, 1, 0, false);
  m_Device->Forget();
  stars.Draw(camera.get(), 0, kDepth, 0xFFFFFFFF);
  DrawBackgroundOverlay(camera.get(), kDepth, Matrix());
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(SceneTest, TheOverlayQuadDrawsWithItsOwnWorldMatrix) {
  SetBackgroundOverlay(2, 2, 7, false);
  auto camera = CameraAt(m_Renderer.get(), 0, 0, 4);
  Matrix world;
  world.SetTranslation(1.5f, -0.5f, 0);
  m_Device->Forget();
  DrawBackgroundOverlay(camera.get(), kDepth, world);
  auto draws = DrawsAt(kDepth);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].world.m[3][0], 1.5f);
  EXPECT_EQ(draws[0].world.m[3][1], -0.5f);
}
