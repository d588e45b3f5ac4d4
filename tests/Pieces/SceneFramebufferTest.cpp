// A small scene drawn through the OpenGL renderer on the generated data and read back: a level
// background (gradient and parallax pattern), the lobby backdrop and a player puppet going through
// its states. Each check looks at the pixels where the pieces' rules put them.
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
constexpr f32 kPuppetX = -2, kPuppetY = -0.3f, kPuppetScale = 4;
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
  Image DrawScene() {
    EXPECT_TRUE(r->StartFrame());
    m_Background->Draw(m_Camera.get(), 0, 965000, GetBackgroundAverageColour());
    m_Lobby->DrawAt(kLobbyX, kLobbyY, m_Camera.get(), false, 950000, 0xFFFFFFFF, 0, 0);
    Matrix world;
    world.SetScaling(kPuppetScale, kPuppetScale, 1);
    world.m[3][0] = kPuppetX;
    world.m[3][1] = kPuppetY;
    m_Puppet->Draw(world, m_Camera.get(), false, 0, 0xFFFFFFFF, 0, 0);
    return m_Gl.EndFrameAndRead();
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

  // Where a pattern layer's picture sits: its offset scaled by 1.5 and moved by its parallax; the
  // point returned is a quarter of the picture's height above its centre (clear of the label).
  void LayerPoint(u32 layer, f32* x, f32* y) {
    FlashObject* anim = m_Background->GetAnim();
    const FlashKey& key = anim->GetTrack(0, i32(layer))->keys[0];
    const f32 h = ImageHeight(anim, key.character);
    *x = 1.5f * key.placement.m[3][0] + kBackgroundLayerFactorX[layer] * kCentreX;
    *y = 1.5f * key.placement.m[3][1] + kBackgroundLayerFactorY[layer] * kCentreY + 1.8f + 1.5f * h / 4;
  }
  static f32 ImageHeight(FlashObject* anim, u32 clip) {
    const FlashKey* face = FlashObject::FindKeyframe(anim->GetTrack(i32(clip), 0), 0);
    for (u32 i = 0; face && i < anim->GetImageCount(); ++i)
      if (anim->GetImage(i)->id == face->character)
        return f32(anim->GetImage(i)->yMax - anim->GetImage(i)->yMin) / FlashFormat::kUnitsPerWorldUnit;
    return 0;
  }

  // A point of the puppet's body, in its own units (body width and height), in world units.
  static void PuppetPoint(f32 u, f32 v, f32* x, f32* y) {
    *x = kPuppetX + kPuppetScale * u * datagen::kPuppetBodyWidth;
    *y = kPuppetY + kPuppetScale * v * datagen::kPuppetBodyHeight;
  }

  // The colour the generator gave the action clip a state shows (the order of first use).
  static Rgb ActionColour(u32 state) {
    std::vector<std::string> actions;
    for (u32 s = 0; s < PS_Count; ++s) {
      const std::string clip = s == PS_GrenadeSuck ? "kGrenadeSuckAnglesClip" : PlayerPiece::kStateClipNames[s];
      bool seen = false;
      for (const auto& a : actions) seen |= a == clip;
      if (!seen) actions.push_back(clip);
    }
    const std::string wanted = state == PS_GrenadeSuck ? "kGrenadeSuckAnglesClip" : PlayerPiece::kStateClipNames[state];
    for (u32 i = 0; i < actions.size(); ++i)
      if (actions[i] == wanted) return FromRgb(datagen::PuppetActionColour(i));
    return {-1, -1, -1};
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
  // Body point clear of the idle pose's parts, the stars, the pop-up and the grenade clips.
  f32 bodyX, bodyY;
  PuppetPoint(-0.38f, 0.38f, &bodyX, &bodyY);
  struct Step {
    u32 state;
    u8 wallFacing;
    u32 shows;  // the state whose clip is on screen
  };
  const Step steps[] = {{PS_IdleStand, 1, PS_IdleStand},
                        {PS_Walk, 1, PS_Walk},
                        {PS_Dieing, 1, PS_Dieing},
                        {PS_IdleStand2, 1, PS_IdleStand},
                        {PS_HeadClunked, 1, PS_HeadClunked},
                        {PS_ConnectStates, 1, PS_ConnectStates},
                        {PS_GrenadeSuck, 1, PS_GrenadeSuck},
                        {PS_GrenadeSuck, 0, PS_GrenadeSuck},
                        {PS_YouMadeIt2, 1, PS_YouMadeIt2},
                        // From past the table: no clip is selected, the main clip holds its last frame.
                        {200, 1, PS_YouMadeIt2}};
  Rgb suckColour[2] = {{-1, -1, -1}, {-1, -1, -1}};
  for (const Step& step : steps) {
    SCOPED_TRACE("state " + std::to_string(step.state));
    m_Puppet->SetWallFacing(step.wallFacing);
    m_Puppet->SetPlayerState(step.state);
    m_Puppet->Update(1.0f / 30);
    Image shot = DrawScene();
    ASSERT_EQ(shot.width, kWidth);
    EXPECT_TRUE(Shows(shot, bodyX, bodyY, ActionColour(step.shows))) << "the state's action clip";
    if (step.state == PS_GrenadeSuck) {
      // The grenade clip sits in the lower right of its angle clip; facing picks which one.
      f32 x, y;
      PuppetPoint(0.38f, -0.4f, &x, &y);
      const u8* p = shot.At(u32((x - (kCentreX - kViewWidth / 2)) / kViewWidth * kWidth),
                            u32((kCentreY + kViewHeight / 2 - y) / kViewHeight * kHeight));
      suckColour[step.wallFacing] = {p[0], p[1], p[2]};
    }
    Keep(shot, "state-" + std::to_string(step.state));
  }
  EXPECT_NE(Show(suckColour[0]), Show(suckColour[1])) << "both wall facings show the same grenade clip";
}

TEST_F(SceneFramebuffer, GradientAndParallaxLayersWhereTheRulesPutThem) {
  Image shot = DrawScene();
  // Bare gradient in two corners of the view, away from every piece.
  EXPECT_TRUE(Shows(shot, -3.6f, 2.9f, GradientAt(2.9f)));
  EXPECT_TRUE(Shows(shot, -3.6f, -1.0f, GradientAt(-1.0f)));
  EXPECT_TRUE(Shows(shot, 3.6f, 2.0f, GradientAt(2.0f)));
  // Layer 1 shows the tint (the pair's average) over its near-white picture; layer 3 its own colour.
  const u32 tint = BackgroundPairAverage(kPair);  // red bits 8..15, green 16..23, blue 24..31
  const Rgb light = FromRgb(datagen::PatternLayerColour(1, true));
  const Rgb tinted{int(std::lround(light.r * ((tint >> 8) & 255) / 255.0)),
                   int(std::lround(light.g * ((tint >> 16) & 255) / 255.0)),
                   int(std::lround(light.b * (tint >> 24) / 255.0))};
  f32 x, y;
  LayerPoint(1, &x, &y);
  EXPECT_TRUE(Shows(shot, x, y, tinted)) << "layer 1";
  for (u32 layer : {0u, 2u, 3u, 4u}) {
    LayerPoint(layer, &x, &y);
    EXPECT_TRUE(Shows(shot, x, y, FromRgb(datagen::PatternLayerColour(layer, false)))) << "layer " << layer;
  }
  Keep(shot, "background");
}

TEST_F(SceneFramebuffer, BackdropMainFrameAndWingsShowOnScreen) {
  // The lobby's main clip marks its frame with a marker stepping along its bottom edge.
  FlashObject* anim = m_Lobby->GetAnim();
  const i32 main = anim->FindClip("kMainClip");
  const FlashKey* place = nullptr;
  for (u32 t = 0; t < anim->GetClipInfo(0)->trackCount; ++t)
    if (anim->GetTrack(0, i32(t))->keys[0].character == main) place = &anim->GetTrack(0, i32(t))->keys[0];
  ASSERT_NE(place, nullptr);
  auto markerAt = [&](u32 frame, f32* x, f32* y) {
    const FlashKey* marker = FlashObject::FindKeyframe(anim->GetTrack(main, 1), frame);
    *x = kLobbyX + place->placement.m[3][0] + marker->placement.m[3][0];
    *y = kLobbyY + place->placement.m[3][1] + marker->placement.m[3][1];
  };
  const Rgb markerColour = FromRgb(0x303030);
  f32 x0, y0, x12, y12;
  markerAt(0, &x0, &y0);
  markerAt(12, &x12, &y12);
  m_Lobby->SetMainFrame(0);
  Image first = DrawScene();
  EXPECT_TRUE(Shows(first, x0, y0, markerColour));
  EXPECT_FALSE(Shows(first, x12, y12, markerColour));
  m_Lobby->SetMainFrame(12);
  Image last = DrawScene();
  EXPECT_TRUE(Shows(last, x12, y12, markerColour));
  EXPECT_FALSE(Shows(last, x0, y0, markerColour));

  // The wings are hidden until a wing rule shows them.
  f32 wx, wy;
  PuppetPoint(-0.7f, 0.25f, &wx, &wy);
  EXPECT_TRUE(Shows(last, wx, wy, GradientAt(wy)));
  m_Puppet->SetWingFlagA(1);
  Image winged = DrawScene();
  EXPECT_FALSE(Shows(winged, wx, wy, GradientAt(wy)));
  Keep(winged, "winged");
}
