// A small scene drawn through the OpenGL renderer on the generated data and read back: a level
// background (gradient and parallax scenery), the lobby backdrop and a player puppet going through
// its states. Each check looks at the pixels where the pieces' rules put them: the puppet's states
// differ in pose, the same state always looks the same, the backdrop's banner follows its frame,
// and the wings show only when a wing rule shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetsScene.h"
#include "Core/FlashFormat.h"
#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/Backdrops/BackdropPieces.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"
#include "TestEnv.h"

namespace {

constexpr u32 kWidth = 640, kHeight = 360;
constexpr f32 kCentreX = 0, kCentreY = 1, kViewWidth = 8, kViewHeight = kViewWidth * 9 / 16;
constexpr u32 kPair = 20;
constexpr u32 kLevelWidth = 100, kLevelHeight = 70;  // gradient over [-6, 6] x [-3.5, 3.5]
constexpr f32 kPuppetX = -2, kPuppetY = -0.3f, kPuppetScale = 6;
constexpr f32 kLobbyX = 2.4f, kLobbyY = -0.2f;

struct Rgb {
  int r, g, b;
};

Rgb FromRgb(u32 rgb) { return {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb & 255)}; }

Rgb Mix(Rgb a, Rgb b, f32 t) {
  return {int(std::lround(a.r + (b.r - a.r) * t)), int(std::lround(a.g + (b.g - a.g) * t)),
          int(std::lround(a.b + (b.b - a.b) * t))};
}

std::string Show(Rgb c) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

class SceneFramebuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    r = m_Gl.Renderer();
    CreateBackgroundBuffers(r);
    SetBackground(0, kLevelWidth, kLevelHeight, kPair, false);
    m_Camera = std::make_unique<CameraNode>(r);
    m_Camera->SetViewRect(kCentreX - kViewWidth / 2, kCentreX + kViewWidth / 2, kCentreY + kViewHeight / 2,
                          kCentreY - kViewHeight / 2);
    m_Background = std::make_unique<BackgroundCrossesPiece>();
    m_Lobby = std::make_unique<BackdropLobbyPiece>();
    m_PuppetTemplate = std::make_unique<PlayerPiece>();
    ASSERT_EQ(m_Background->Load(r, "Bkgrd_Crosses"), 0);
    ASSERT_EQ(m_Lobby->Load(r, "lobby_bg"), 0);
    ASSERT_EQ(m_PuppetTemplate->Load(r, "LittleGuyAnims"), 0);
    m_Puppet = std::make_unique<PlayerPiece>(*m_PuppetTemplate);
  }
  void TearDown() override {
    // Every piece goes before the renderer; a copy before its template.
    m_Puppet.reset();
    m_PuppetTemplate.reset();
    m_Lobby.reset();
    m_Background.reset();
    ReleaseBackgroundBuffers();
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }

  // The scene, as the game's nodes draw it: background at its depth with the pair's tint, the
  // backdrop in front of it, the puppet in front of everything.
  Image DrawScene(bool puppet = true) {
    EXPECT_TRUE(r->StartFrame());
    m_Background->Draw(m_Camera.get(), 0, 965000, GetBackgroundAverageColour());
    m_Lobby->DrawAt(kLobbyX, kLobbyY, m_Camera.get(), false, 950000, 0xFFFFFFFF, 0, 0);
    Matrix world;
    world.SetScaling(kPuppetScale, kPuppetScale, 1);
    world.m[3][0] = kPuppetX;
    world.m[3][1] = kPuppetY;
    if (puppet) m_Puppet->Draw(world, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0);
    return m_Gl.EndFrameAndRead();
  }
  // The colour of the picture at a world point.
  Rgb ColourAt(const Image& image, f32 x, f32 y) const {
    const f32 left = kCentreX - kViewWidth / 2, top = kCentreY + kViewHeight / 2;
    const u8* p = image.At(u32((x - left) / kViewWidth * kWidth), u32((top - y) / kViewHeight * kHeight));
    return {p[0], p[1], p[2]};
  }

  // True when most pixels of a small square around the world point are within a few levels of the
  // colour (labels and frame markers may cross the point).
  ::testing::AssertionResult Shows(const Image& image, f32 x, f32 y, Rgb want, int tolerance = 4) {
    const f32 left = kCentreX - kViewWidth / 2, top = kCentreY + kViewHeight / 2;
    const int px = int((x - left) / kViewWidth * kWidth), py = int((top - y) / kViewHeight * kHeight);
    int near = 0, total = 0;
    Rgb centre{-1, -1, -1};
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int qx = px + dx, qy = py + dy;
        if (qx < 0 || qy < 0 || qx >= int(image.width) || qy >= int(image.height)) continue;
        const u8* p = image.At(u32(qx), u32(qy));
        if (dx == 0 && dy == 0) centre = {p[0], p[1], p[2]};
        ++total;
        near += std::abs(p[0] - want.r) <= tolerance && std::abs(p[1] - want.g) <= tolerance &&
                std::abs(p[2] - want.b) <= tolerance;
      }
    if (total > 0 && near * 2 > total) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") pixel " << px << ", " << py << " is "
                                         << Show(centre) << ", expected " << Show(want) << " (" << near << " of "
                                         << total << " near)";
  }

  // The gradient's colour at a world height: linear from the bottom colour to the top colour.
  static Rgb GradientAt(f32 y) {
    const BackgroundColourPair& pair = kBackgroundColourPairs[kPair];
    const f32 hh = kLevelHeight * kBackgroundHalfHeightPerRow;
    return Mix(FromRgb(pair.bottom & 0xFFFFFF), FromRgb(pair.top & 0xFFFFFF), (y + hh) / (2 * hh));
  }

  // Where a pattern layer's marked motif sits: the picture's place scaled by 1.5, moved by the
  // layer's parallax, plus the motif's point inside the picture.
  void LayerPoint(u32 layer, f32* x, f32* y) {
    FlashObject* anim = m_Background->GetAnim();
    const FlashKey& key = anim->GetTrack(0, i32(layer))->keys[0];
    f32 mx = 0, my = 0;
    datagen::PatternMotifPoint(layer, &mx, &my);
    *x = 1.5f * (key.placement.m[3][0] + mx) + kBackgroundLayerFactorX[layer] * kCentreX;
    *y = 1.5f * (key.placement.m[3][1] + my) + kBackgroundLayerFactorY[layer] * kCentreY + 1.8f;
  }

  // A point of the puppet's body, in its own units (body width and height), in world units.
  static void PuppetPoint(f32 u, f32 v, f32* x, f32* y) {
    *x = kPuppetX + kPuppetScale * u * datagen::kPuppetBodyWidth;
    *y = kPuppetY + kPuppetScale * v * datagen::kPuppetBodyHeight;
  }

  // The pixels of the puppet's box (its figure, the head and the items around it).
  std::vector<u8> PuppetBox(const Image& image) {
    f32 x0, y0, x1, y1;
    PuppetPoint(-0.7f, -0.5f, &x0, &y0);
    PuppetPoint(0.7f, 0.8f, &x1, &y1);
    const f32 left = kCentreX - kViewWidth / 2, top = kCentreY + kViewHeight / 2;
    std::vector<u8> box;
    for (int py = int((top - y1) / kViewHeight * kHeight); py < int((top - y0) / kViewHeight * kHeight); ++py)
      for (int px = int((x0 - left) / kViewWidth * kWidth); px < int((x1 - left) / kViewWidth * kWidth); ++px) {
        const u8* p = image.At(u32(px), u32(py));
        box.insert(box.end(), p, p + 3);
      }
    return box;
  }
  static size_t Differing(const std::vector<u8>& a, const std::vector<u8>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
      n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60;
    return n;
  }

  void Keep(const Image& image, const std::string& name) {
    if (!HasFailure() && !std::getenv("CAPERWICK_KEEP_PICTURES")) return;
    const std::string path = ::testing::TempDir() + "caperwick-scene-" + name + ".png";
    EXPECT_TRUE(WritePng(path, image));
    std::printf("picture kept in %s\n", path.c_str());
  }

  ScopedTempHome m_Home;
  OffscreenRenderer m_Gl;
  PlatformRenderer* r = nullptr;
  std::unique_ptr<CameraNode> m_Camera;
  std::unique_ptr<BackgroundCrossesPiece> m_Background;
  std::unique_ptr<BackdropLobbyPiece> m_Lobby;
  std::unique_ptr<PlayerPiece> m_PuppetTemplate;
  std::unique_ptr<PlayerPiece> m_Puppet;
};

}  // namespace

TEST_F(SceneFramebuffer, BackgroundBackdropAndAPuppetGoingThroughItsStates) {
  struct Step {
    u32 state;
    u8 wallFacing;
  };
  // Standing, walking, jumping, climbing, hurt and tumbling, the grenade suck both ways, the end
  // pose, and a state past the table (no clip is selected; the main clip holds its last frame).
  const Step steps[] = {{PS_IdleStand, 1},   {PS_Walk, 1},        {PS_Jump, 1},         {PS_ClimbAnim, 1},
                        {PS_Dieing, 1},      {PS_ThrownSpin, 1},  {PS_IdleStand2, 1},   {PS_GrenadeSuck, 1},
                        {PS_GrenadeSuck, 0}, {PS_YouMadeIt2, 1},  {200, 1}};
  std::vector<std::vector<u8>> boxes;
  for (const Step& step : steps) {
    SCOPED_TRACE("state " + std::to_string(step.state));
    m_Puppet->SetWallFacing(step.wallFacing);
    m_Puppet->SetPlayerState(step.state);
    m_Puppet->Update(1.0f / 30);
    Image shot = DrawScene();
    ASSERT_EQ(shot.width, kWidth);
    boxes.push_back(PuppetBox(shot));
    if (step.state == PS_IdleStand) {
      // Most of the chest between the belt and the shoulders, left of the near arm that hangs in
      // front of it, is the body's own near white (a tint shows on it).
      int light = 0, total = 0;
      for (f32 u = -0.06f; u <= 0.021f; u += 0.02f)
        for (f32 v = 0.21f; v <= 0.271f; v += 0.02f) {
          f32 x, y;
          PuppetPoint(u, v, &x, &y);
          const u8* p = shot.At(u32((x - (kCentreX - kViewWidth / 2)) / kViewWidth * kWidth),
                                u32((kCentreY + kViewHeight / 2 - y) / kViewHeight * kHeight));
          light += p[0] > 200 && p[1] > 200 && p[2] > 190;
          ++total;
        }
      EXPECT_GT(light * 2, total) << "the body is light";
    }
    Keep(shot, "state-" + std::to_string(step.state));
  }
  // Every pose of the first six differs plainly from every other one.
  for (size_t i = 0; i < 6; ++i)
    for (size_t k = i + 1; k < 6; ++k)
      EXPECT_GT(Differing(boxes[i], boxes[k]), 200u) << "states " << steps[i].state << " and " << steps[k].state;
  // The same clip in another state, and a state past the table, look the same as before.
  EXPECT_LT(Differing(boxes[0], boxes[6]), 20u) << "idle stand and idle stand 2";
  EXPECT_LT(Differing(boxes[9], boxes[10]), 20u) << "a state past the table keeps the last pose";
  EXPECT_GT(Differing(boxes[7], boxes[8]), 200u) << "both wall facings show the same grenade clip";
}

TEST_F(SceneFramebuffer, GradientAndParallaxLayersWhereTheRulesPutThem) {
  Image shot = DrawScene();
  // Bare gradient in two corners of the view, away from every piece.
  EXPECT_TRUE(Shows(shot, -3.6f, 2.9f, GradientAt(2.9f)));
  EXPECT_TRUE(Shows(shot, -3.6f, -1.0f, GradientAt(-1.0f)));
  EXPECT_TRUE(Shows(shot, -3.6f, 0.5f, GradientAt(0.5f)));
  // The motifs are see-through over the gradient, so where a layer's marked motif is the picture
  // is nearer the layer's colour than the gradient there: layer 1's near white shows the tint (the
  // pair's average), the others their own colours.
  const u32 tint = BackgroundPairAverage(kPair);  // red bits 8..15, green 16..23, blue 24..31
  const Rgb light = FromRgb(datagen::PatternLayerColour(1, true));
  const Rgb tinted{int(std::lround(light.r * ((tint >> 8) & 255) / 255.0)),
                   int(std::lround(light.g * ((tint >> 16) & 255) / 255.0)),
                   int(std::lround(light.b * (tint >> 24) / 255.0))};
  auto distance = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
  for (u32 layer : {0u, 1u, 2u, 3u, 4u}) {
    f32 x, y;
    LayerPoint(layer, &x, &y);
    const Rgb own = layer == 1 ? tinted : FromRgb(datagen::PatternLayerColour(layer, false));
    const u8* p = shot.At(u32((x - (kCentreX - kViewWidth / 2)) / kViewWidth * kWidth),
                          u32((kCentreY + kViewHeight / 2 - y) / kViewHeight * kHeight));
    const Rgb seen{p[0], p[1], p[2]};
    EXPECT_LT(distance(seen, own) + 10, distance(GradientAt(y), own))
        << "layer " << layer << ": " << Show(seen) << " over " << Show(GradientAt(y)) << " towards " << Show(own);
  }
  Keep(shot, "background");
}

TEST_F(SceneFramebuffer, BackdropMainFrameAndWingsShowOnScreen) {
  // The lobby's main clip is its banner, a picture of its own for each frame.
  FlashObject* anim = m_Lobby->GetAnim();
  const i32 main = anim->FindClip("kMainClip");
  const FlashKey* place = nullptr;
  for (u32 t = 0; t < anim->GetClipInfo(0)->trackCount; ++t)
    if (anim->GetTrack(0, i32(t))->keys[0].character == main) place = &anim->GetTrack(0, i32(t))->keys[0];
  ASSERT_NE(place, nullptr);
  ASSERT_GT(anim->GetClipFrameCount(main), 12u);
  const f32 bx = kLobbyX + place->placement.m[3][0], by = kLobbyY + place->placement.m[3][1];
  auto banner = [&](const Image& image) {
    std::vector<u8> box;
    for (f32 dy = -0.1f; dy <= 0.14f; dy += 0.02f)
      for (f32 dx = -0.1f; dx <= 0.1f; dx += 0.02f) {
        const u8* p = image.At(u32((bx + dx - (kCentreX - kViewWidth / 2)) / kViewWidth * kWidth),
                               u32((kCentreY + kViewHeight / 2 - by - dy) / kViewHeight * kHeight));
        box.insert(box.end(), p, p + 3);
      }
    return box;
  };
  m_Lobby->SetMainFrame(0);
  Image first = DrawScene();
  m_Lobby->SetMainFrame(12);
  Image last = DrawScene();
  m_Lobby->SetMainFrame(0);
  Image again = DrawScene();
  EXPECT_GT(Differing(banner(first), banner(last)), 10u) << "frames 0 and 12 show different banners";
  EXPECT_EQ(Differing(banner(first), banner(again)), 0u);

  // The wings are hidden until a wing rule shows them: behind the puppet's back, left of its chest,
  // the scenery behind the puppet shows.
  f32 wx, wy;
  PuppetPoint(-0.21f, 0.34f, &wx, &wy);
  const Rgb behind = ColourAt(DrawScene(false), wx, wy);
  EXPECT_TRUE(Shows(last, wx, wy, behind));
  m_Puppet->SetWingFlagA(1);
  Image winged = DrawScene();
  EXPECT_FALSE(Shows(winged, wx, wy, behind));
  Keep(winged, "winged");
}
