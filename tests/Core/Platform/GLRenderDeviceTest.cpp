// Draws through the OpenGL renderer into Mesa's software rasteriser and checks the pixels read back.
#include <gtest/gtest.h>

#include <thread>

#include "Core/Memory.h"
#include "Core/Platform/GLRenderDevice.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformLogo.h"
#include "RenderTestHelpers.h"
#include "TestEnv.h"

using namespace rendertest;

namespace {
constexpr u32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class Framebuffer : public ::testing::Test {
 protected:
  bool Open(u32 w, u32 h) {
    if (!gl.Start(w, h)) {
      ADD_FAILURE() << gl.Error();
      return false;
    }
    r = gl.Renderer();
    return true;
  }
  void TearDown() override {
    for (PlatformTexture* t : textures) r->ReleaseTexture(t);
    for (PlatformVertexBuffer* b : buffers) r->ReleaseVertexBuffer(b);
  }
  PlatformTexture* Texture(u32 argb, u32 w = 4, u32 h = 4) {
    textures.push_back(SolidTexture(r, argb, w, h));
    return textures.back();
  }
  PlatformVertexBuffer* Quad(f32 x0, f32 y0, f32 x1, f32 y1) {
    buffers.push_back(TexturedQuad(r, x0, y0, x1, y1));
    return buffers.back();
  }
  // One FlashSprite quad over the whole view, through the screen matrix.
  void Sprite(PlatformTexture* t, f32 depth, u32 tint = 0xFFFFFFFF) {
    if (!fullView) fullView = Quad(-16.0f / 9, -1, 16.0f / 9, 1);
    ASSERT_EQ(r->SetShader(kShaderFlashSprite), 0u);
    r->SetProjectionMatrix(r->GetScreenMatrix());
    r->SetDepth(depth);
    r->SetColorMultiplier(tint);
    r->SetTexture(t);
    ASSERT_EQ(r->DrawTriangles(fullView, 2, Identity()), 0u);
  }
  // Keeps a picture of a failing case for a person to look at.
  void Keep(const Image& image, const std::string& name) {
    if (HasFailure()) {
      std::string path = ::testing::TempDir() + "caperwick-" + name + ".png";
      EXPECT_TRUE(WritePng(path, image));
      std::printf("picture kept in %s\n", path.c_str());
    }
  }
  OffscreenRenderer gl;
  PlatformRenderer* r = nullptr;
  PlatformVertexBuffer* fullView = nullptr;
  std::vector<PlatformTexture*> textures;
  std::vector<PlatformVertexBuffer*> buffers;
};
}  // namespace

TEST_F(Framebuffer, LetterboxBarsForTallAndWideWindows) {
  struct Case {
    u32 w, h;
    // Two pixels on the bars and two inside the view, as (x, y).
    u32 bar[2][2], inside[2][2];
  };
  // 400 x 300: the view is 400 x 225 with bars of 37.5 rows above and below.
  // 640 x 180: the view is 320 x 180 with bars of 160 columns left and right.
  const Case cases[] = {
      {400, 300, {{200, 30}, {200, 268}}, {{200, 42}, {200, 258}}},
      {640, 180, {{150, 90}, {490, 90}}, {{170, 90}, {470, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    ASSERT_TRUE(Open(c.w, c.h));
    r->SetClearColor(128, 128, 128);
    Image frame = gl.RenderEmptyFrame();
    ASSERT_EQ(frame.width, c.w);
    for (auto& p : c.bar) EXPECT_TRUE(Near(frame, p[0], p[1], {0, 0, 0}));
    for (auto& p : c.inside) EXPECT_TRUE(Near(frame, p[0], p[1], {128, 128, 128}));
    Keep(frame, "letterbox");
    gl.Stop();
  }
}

TEST_F(Framebuffer, PictureFillsTheSurfaceFullScreenReallyGave) {
  // The offscreen driver's surface keeps the size it was made with when the window goes full
  // screen (like a window that cannot grow): the whole view must still land on it.
  ASSERT_TRUE(Open(480, 270));
  ASSERT_TRUE(r->ToggleFullScreen());
  ASSERT_TRUE(r->StartFrame());
  u32 w = 0, h = 0;
  r->GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 480u);
  EXPECT_EQ(h, 270u);
  Sprite(Texture(kWhite), 100);
  Image frame = gl.EndFrameAndRead();
  ASSERT_EQ(frame.width, 480u);
  ASSERT_EQ(frame.height, 270u);
  // All four corners of the view are on the surface.
  for (auto [x, y] : {std::pair{2u, 2u}, {477u, 2u}, {2u, 267u}, {477u, 267u}, {240u, 135u}})
    EXPECT_TRUE(Near(frame, x, y, {255, 255, 255})) << x << ", " << y;
  Keep(frame, "fullscreen-surface");
  EXPECT_TRUE(r->ToggleFullScreen());
}

TEST_F(Framebuffer, NearerDepthWinsWhateverTheOrder) {
  ASSERT_TRUE(Open(320, 180));
  PlatformTexture* red = Texture(kRed);
  PlatformTexture* blue = Texture(kBlue);
  ASSERT_TRUE(r->StartFrame());
  Sprite(red, 100);
  Sprite(blue, 200);  // behind: hidden
  Image first;
  ASSERT_TRUE(r->ReadBackBuffer(&first));
  Sprite(blue, -100);  // in front
  Image second = gl.EndFrameAndRead();
  EXPECT_TRUE(Near(first, 160, 90, {255, 0, 0}));
  EXPECT_TRUE(Near(second, 160, 90, {0, 0, 255}));
  Keep(second, "depth");
}

TEST_F(Framebuffer, BlendingIsPremultipliedAndAlphaTestDiscards) {
  ASSERT_TRUE(Open(320, 180));
  ASSERT_TRUE(r->StartFrame());
  Sprite(Texture(kBlue), 500);
  // Premultiplied half-transparent red over blue: (128, 0, 0) + (0, 0, 255) x (1 - 128/255).
  Sprite(Texture(0x80800000), 400);
  Image blended;
  ASSERT_TRUE(r->ReadBackBuffer(&blended));
  EXPECT_TRUE(Near(blended, 160, 90, {128, 0, 127}));

  // Alpha 6 fails the test: nothing drawn and no depth written, so green behind it still shows.
  Sprite(Texture(0x06060606), -200);
  Sprite(Texture(kGreen), 300);
  Image discarded;
  ASSERT_TRUE(r->ReadBackBuffer(&discarded));
  EXPECT_TRUE(Near(discarded, 160, 90, {0, 255, 0}));
  // Alpha 7 passes: it is drawn and its depth hides what is drawn behind it afterwards.
  Sprite(Texture(0x07070707), -300);
  Sprite(Texture(kRed), 250);
  Image kept = gl.EndFrameAndRead();
  EXPECT_TRUE(Near(kept, 160, 90, {7, 255, 7}));
  Keep(kept, "blend");
}

TEST_F(Framebuffer, TextureRowsRunTopToBottomAndTintMultiplies) {
  ASSERT_TRUE(Open(320, 180));
  const u32 rows[2] = {kRed, kGreen};  // one column: red on top, green below
  PlatformTexture* striped = r->CreateTexture(1, 2, rows);
  textures.push_back(striped);
  ASSERT_NE(striped, nullptr);
  EXPECT_EQ(striped->width, 1);
  EXPECT_EQ(striped->height, 2);
  ASSERT_TRUE(r->StartFrame());
  Sprite(striped, 0);
  Image image;
  ASSERT_TRUE(r->ReadBackBuffer(&image));
  EXPECT_TRUE(Near(image, 160, 45, {255, 0, 0}));
  EXPECT_TRUE(Near(image, 160, 135, {0, 255, 0}));

  struct TintCase {
    u32 tint;  // the renderer's layout: 0xBBGGRRAA
    Rgb want;
  };
  const TintCase tints[] = {
      {0xFFFFFFFF, {255, 255, 255}},  // neutral
      {0x0000FFFF, {255, 0, 0}},      // opaque red
      {0x50FF50FF, {80, 255, 80}},    // light green
      {0xFF000080, {0, 0, 128}},      // blue at half alpha, over black
  };
  for (const TintCase& t : tints) {
    SCOPED_TRACE(t.tint);
    ASSERT_TRUE(r->StartFrame());
    Sprite(Texture(kWhite), 0, t.tint);
    Image tinted = gl.EndFrameAndRead();
    EXPECT_TRUE(Near(tinted, 160, 90, t.want));
  }
}

TEST_F(Framebuffer, MakingATextureMidFrameKeepsTheBoundOne) {
  ASSERT_TRUE(Open(320, 180));
  PlatformTexture* red = Texture(kRed);
  ASSERT_TRUE(r->StartFrame());
  Sprite(red, 10);
  Texture(kBlue);  // made while red is bound
  Sprite(red, 0);  // the cache says red is bound: no new binding
  Image image = gl.EndFrameAndRead();
  EXPECT_TRUE(Near(image, 160, 90, {255, 0, 0}));
}

TEST_F(Framebuffer, TextureMadeOnDemandDrawsTheSameEachTimeItIsMade) {
  ASSERT_TRUE(Open(320, 180));
  r->SetOnDemandLimits(0, PlatformRenderer::kBusyFrames);
  const u32 rows[2] = {kRed, kGreen};
  PlatformTexture* striped = r->CreateTextureOnDemand(1, 2, rows);
  ASSERT_NE(striped, nullptr);
  textures.push_back(striped);
  PlatformTexture* blue = Texture(kBlue);
  PlatformVertexBuffer* left = Quad(-16.0f / 9, -1, 0, 1);
  PlatformVertexBuffer* right = Quad(0, -1, 16.0f / 9, 1);
  auto draw = [&] {
    // In one batch: the blue half is gathered when the striped texture is made at its bind.
    r->BeginSpriteBatch();
    EXPECT_EQ(r->SetShader(kShaderFlashSprite), 0u);
    r->SetProjectionMatrix(r->GetScreenMatrix());
    r->SetDepth(0);
    r->SetColorMultiplier(0xFFFFFFFF);
    r->SetTexture(blue);
    EXPECT_EQ(r->DrawTriangles(left, 2, Identity()), 0u);
    r->SetTexture(striped);
    EXPECT_EQ(r->DrawTriangles(right, 2, Identity()), 0u);
    r->EndSpriteBatch();
  };
  auto frame = [&] {
    EXPECT_TRUE(r->StartFrame());
    draw();
    return gl.EndFrameAndRead();
  };
  const Image first = frame();
  EXPECT_TRUE(Near(first, 80, 90, {0, 0, 255}));
  EXPECT_TRUE(Near(first, 240, 45, {255, 0, 0}));
  EXPECT_TRUE(Near(first, 240, 135, {0, 255, 0}));
  const u64 made = r->OnDemandResidentBytes();
  EXPECT_EQ(made, 8u);
  // Unshown past the idle time (and over a budget of nothing): the device's copy goes.
  for (u32 i = 0; i <= PlatformRenderer::kBusyFrames + 1; ++i) {
    ASSERT_TRUE(r->StartFrame());
    r->EndFrame();
  }
  EXPECT_EQ(r->OnDemandResidentBytes(), 0u);
  const Image again = frame();
  EXPECT_EQ(again.pixels, first.pixels);
  Image pixels;
  ASSERT_TRUE(r->ReadTexture(striped, &pixels));
  ASSERT_EQ(pixels.pixels.size(), 8u);
  EXPECT_EQ(pixels.pixels[0], 255);  // red, read back as RGBA
  EXPECT_EQ(pixels.pixels[5], 255);  // green
  Keep(again, "on-demand");
}

TEST_F(Framebuffer, WhiteOrGreyImagesKeptAsAlphaOnlyDrawAndReadBackAsTheirPixels) {
  ASSERT_TRUE(Open(320, 180));
  struct Case {
    const char* what;
    u32 texels[2];     // 0xAARRGGBB, left and right
    u32 reference[2];  // the same but for one level of blue, which keeps all four channels
    u64 bytes;         // what the device keeps
  };
  const Case cases[] = {
      {"white with alpha", {0x40FFFFFF, 0xC0FFFFFF}, {0x40FFFFFE, 0xC0FFFFFE}, 2},
      {"premultiplied grey", {0x40404040, 0xC0C0C0C0}, {0x4040403F, 0xC0C0C0BF}, 2},
      {"coloured", {0x40FF0000, 0xC000FF00}, {0x40FF0000, 0xC000FF00}, 8},
  };
  PlatformTexture* backdrop = Texture(0xFF203040);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlatformRenderer::TextureMemory before = PlatformRenderer::LiveTextures();
    PlatformTexture* kept = r->CreateTexture(2, 1, c.texels);
    textures.push_back(kept);
    EXPECT_EQ(PlatformRenderer::LiveTextures().bytes - before.bytes, c.bytes);
    PlatformTexture* reference = r->CreateTexture(2, 1, c.reference);
    textures.push_back(reference);
    Image drawn[2];
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(r->StartFrame());
      Sprite(backdrop, 100);
      Sprite(i == 0 ? kept : reference, 0);
      drawn[i] = gl.EndFrameAndRead();
    }
    for (u32 x : {40u, 280u}) {
      const Rgb want = PixelAt(drawn[1], x, 90);
      EXPECT_TRUE(Near(drawn[0], x, 90, want)) << x;
    }
    Image read;
    ASSERT_TRUE(r->ReadTexture(kept, &read));
    ASSERT_EQ(read.pixels.size(), 8u);
    for (int t = 0; t < 2; ++t) {
      const u32 v = c.texels[t];
      const u8 want[4] = {u8(v >> 16), u8(v >> 8), u8(v), u8(v >> 24)};  // RGBA
      for (int k = 0; k < 4; ++k) EXPECT_EQ(read.pixels[t * 4 + k], want[k]) << t << " " << k;
    }
    Keep(drawn[0], "alpha-only");
  }
}

TEST_F(Framebuffer, LightsShapeTheLitProgram) {
  ASSERT_TRUE(Open(320, 180));
  PlatformTexture* white = Texture(kWhite);
  ASSERT_TRUE(r->StartFrame());
  // One light at the centre of the screen, radius 1 (half the screen's width), full strength.
  ASSERT_EQ(r->AddLight(0, 0, 1.0f, 1.0f, 1.0f, 1.0f), 0u);
  r->ApplyLights();
  Sprite(white, 0);
  Image lit;
  ASSERT_TRUE(r->ReadBackBuffer(&lit));
  EXPECT_TRUE(Near(lit, 160, 90, {255, 255, 255}, 6));
  EXPECT_TRUE(Near(lit, 240, 90, {128, 128, 128}, 6));  // halfway to the radius
  EXPECT_TRUE(Near(lit, 2, 2, {0, 0, 0}));              // beyond it
  r->DisableLights();
  r->ClearLights();
  Sprite(white, -10);
  Image unlit = gl.EndFrameAndRead();
  EXPECT_TRUE(Near(unlit, 2, 2, {255, 255, 255}));
  Keep(lit, "lights");
}

// The lit variants are linked for a level (nested levels count) and given back at the frame's start
// after the last one; a lit draw gives the same picture whether its program was linked for the level,
// at its bind, or again after being given back, also when it was bound at the release.
TEST_F(Framebuffer, LitProgramsAreLinkedForALevelAndGivenBackAfterIt) {
  ASSERT_TRUE(Open(320, 180));
  auto* device = dynamic_cast<GLRenderDevice*>(r->Device());
  ASSERT_NE(device, nullptr);
  PlatformTexture* white = Texture(kWhite);
  // Three families drawn with lights, each with a program for 1, 2 and 3 lights.
  constexpr u32 kLitPrograms = 9;
  auto litFrame = [&](u32 lights) {
    EXPECT_TRUE(r->StartFrame());
    for (u32 i = 0; i < lights; ++i) EXPECT_EQ(r->AddLight(-0.5f + 0.5f * f32(i), 0, 0.6f, 1.0f, 1.0f, 1.0f), 0u);
    r->ApplyLights();
    Sprite(white, 0);
    r->DisableLights();
    r->ClearLights();
    return gl.EndFrameAndRead();
  };
  EXPECT_FALSE(r->LitShadersLinked());
  const u32 unlit = device->LinkedProgramCount();
  // With none prepared, a lit draw links its own program at the bind.
  const Image atBind = litFrame(2);
  EXPECT_EQ(device->LinkedProgramCount(), unlit + 1);
  EXPECT_TRUE(Near(atBind, 80, 90, {255, 255, 255}, 6));
  EXPECT_TRUE(Near(atBind, 2, 2, {0, 0, 0}));

  r->PrepareLitShaders();
  r->PrepareLitShaders();  // a second level while the first is still there
  EXPECT_TRUE(r->LitShadersLinked());
  EXPECT_EQ(device->LinkedProgramCount(), unlit + kLitPrograms);
  EXPECT_EQ(litFrame(2).pixels, atBind.pixels);
  for (u32 lights : {1u, 3u}) EXPECT_FALSE(litFrame(lights).pixels.empty());
  EXPECT_EQ(device->LinkedProgramCount(), unlit + kLitPrograms);  // nothing linked in play

  r->ReleaseLitShaders();
  (void)gl.RenderEmptyFrame();
  EXPECT_EQ(device->LinkedProgramCount(), unlit + kLitPrograms);  // the other level still holds them
  // The last release leaves the lit program bound; it goes at the next frame's start.
  ASSERT_TRUE(r->StartFrame());
  ASSERT_EQ(r->AddLight(0, 0, 0.6f, 1.0f, 1.0f, 1.0f), 0u);
  r->ApplyLights();
  Sprite(white, 0);
  r->ReleaseLitShaders();
  EXPECT_EQ(device->LinkedProgramCount(), unlit + kLitPrograms);
  r->DisableLights();
  r->ClearLights();
  (void)gl.EndFrameAndRead();
  (void)gl.RenderEmptyFrame();
  EXPECT_FALSE(r->LitShadersLinked());
  EXPECT_EQ(device->LinkedProgramCount(), unlit);
  r->ReleaseLitShaders();  // one release too many changes nothing
  EXPECT_EQ(litFrame(2).pixels, atBind.pixels);
  EXPECT_EQ(device->LinkedProgramCount(), unlit + 1);
  Keep(atBind, "lit-programs");
}

TEST_F(Framebuffer, RenderTargetReadsBackTopFirstAndDrawsOnScreen) {
  ASSERT_TRUE(Open(320, 180));
  Matrix unit;
  unit.SetOrthoOffCenter(1, -1, -1, 1, -1000000, 1000000);
  PlatformVertexBuffer* top = ColouredQuad(r, -1, 0, 1, 1, kRed);
  PlatformVertexBuffer* bottom = ColouredQuad(r, -1, -1, 1, 0, kGreen);
  buffers.push_back(top);
  buffers.push_back(bottom);

  ASSERT_TRUE(r->StartFrame());
  PlatformTexture* target = r->BeginRenderToTexture(64, 32);
  ASSERT_NE(target, nullptr);
  textures.push_back(target);
  ASSERT_EQ(r->SetShader(kShaderColoredVertex), 0u);
  r->SetProjectionMatrix(&unit);
  r->SetDepth(0);
  EXPECT_EQ(r->DrawTriangles(top, 2, Identity()), 0u);
  EXPECT_EQ(r->DrawTriangles(bottom, 2, Identity()), 0u);
  r->EndRenderToTexture();

  Image picture;
  ASSERT_TRUE(r->ReadTexture(target, &picture));
  ASSERT_EQ(picture.width, 64u);
  EXPECT_TRUE(Near(picture, 32, 4, {255, 0, 0}));
  EXPECT_TRUE(Near(picture, 32, 28, {0, 255, 0}));

  Sprite(target, 0);
  Image screen = gl.EndFrameAndRead();
  EXPECT_TRUE(Near(screen, 160, 20, {255, 0, 0}));
  EXPECT_TRUE(Near(screen, 160, 160, {0, 255, 0}));
  Keep(screen, "target");
}

TEST_F(Framebuffer, TextureFromPngInMemoryKeepsItsColours) {
  ASSERT_TRUE(Open(320, 180));
  Image rgba{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};  // red, then blue
  std::vector<u8> png;
  ASSERT_TRUE(EncodePng(rgba, &png));
  PlatformTexture* t = r->CreateTextureFromMemory(png.data(), u32(png.size()));
  ASSERT_NE(t, nullptr);
  textures.push_back(t);
  EXPECT_EQ(t->width, 0);  // the loader leaves the size to the caller
  u32 w = 0, h = 0;
  ASSERT_TRUE(r->GetTextureSize(t, &w, &h));
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 1u);
  ASSERT_TRUE(r->StartFrame());
  Sprite(t, 0);
  Image image = gl.EndFrameAndRead();
  // Texel centres at a quarter and three quarters of the width.
  EXPECT_TRUE(Near(image, 80, 90, {255, 0, 0}));
  EXPECT_TRUE(Near(image, 240, 90, {0, 0, 255}));
  EXPECT_EQ(r->CreateTextureFromMemory("not an image", 12), nullptr);
}

TEST_F(Framebuffer, LogoShowsItsImageAcrossTheView) {
  ScopedTempHome home;
  ASSERT_TRUE(Open(320, 180));
  // Quadrants: blue, white on top; red, green below (BGRA bytes).
  Image bgra{2, 2, {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255}};
  std::vector<u8> tga;
  ASSERT_TRUE(EncodeTga(bgra, &tga));
  std::filesystem::path file = home.Path() / "logo.tga";
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(tga.data(), 1, tga.size(), out);
    std::fclose(out);
  }
  PlatformLogo before;
  EXPECT_EQ(before.Draw(), 0u);

  PlatformLogo logo;
  const std::string narrow = file.string();
  std::u16string path(narrow.begin(), narrow.end());
  EXPECT_EQ(logo.Load(r, path.c_str(), 1.0f, 1.0f), &logo);
  ASSERT_TRUE(logo.IsLoaded());
  ASSERT_TRUE(r->StartFrame());
  EXPECT_EQ(logo.Draw(), 0u);
  Image image = gl.EndFrameAndRead();
  // The quad spans -1..1 view units: 90 pixels either side of the centre in a 320 x 180 window.
  EXPECT_TRUE(Near(image, 115, 45, {0, 0, 255}));
  EXPECT_TRUE(Near(image, 205, 45, {255, 255, 255}));
  EXPECT_TRUE(Near(image, 115, 135, {255, 0, 0}));
  EXPECT_TRUE(Near(image, 205, 135, {0, 255, 0}));
  EXPECT_TRUE(Near(image, 20, 90, {0, 0, 0}));
  logo.Release();
  EXPECT_FALSE(logo.IsLoaded());
  Keep(image, "logo");

  LogCapture log;
  PlatformLogo missing;
  missing.Load(r, u"no-such-logo.tga", 1, 1);
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_TRUE(log.Contains("Failed to load PlatformLogo\t"));
}

TEST_F(Framebuffer, TitleSplashLoadsFromTheDataFolder) {
  ASSERT_TRUE(Open(320, 180));
  PlatformLogo logo;
  logo.Load(r, u"GameData\\BootUp\\ESRB_720p.tga", 2.0f, 1.0f);
  ASSERT_TRUE(logo.IsLoaded());
  ASSERT_TRUE(r->StartFrame());
  logo.Draw();
  Image image = gl.EndFrameAndRead();
  // Pixel (160, 96) shows the picture at (641, 386): the emblem's amber disc under the playhouse.
  EXPECT_TRUE(Near(image, 160, 96, {0xF6, 0xB7, 0x3C}, 3));
  logo.Release();
  Keep(image, "splash");
}

TEST_F(Framebuffer, ObjectsMadeOnAnotherThreadAreUsableOnceMade) {
  ASSERT_TRUE(Open(320, 180));
  PlatformTexture* made = nullptr;
  PlatformVertexBuffer* quad = nullptr;
  PlatformTexture* dropped = nullptr;
  std::thread loader([&] {
    SetThreadSlot(1, CurrentThreadId());
    made = SolidTexture(r, kGreen);
    quad = TexturedQuad(r, -16.0f / 9, -1, 16.0f / 9, 1);
    dropped = SolidTexture(r, kRed);
    r->ReleaseTexture(dropped);
  });
  loader.join();
  ASSERT_NE(made, nullptr);
  ASSERT_NE(quad, nullptr);
  textures.push_back(made);
  buffers.push_back(quad);
  ASSERT_TRUE(r->StartFrame());
  ASSERT_EQ(r->SetShader(kShaderFlashSprite), 0u);
  r->SetProjectionMatrix(r->GetScreenMatrix());
  r->SetDepth(0);
  r->SetColorMultiplier(0xFFFFFFFF);
  r->SetTexture(made);
  ASSERT_EQ(r->DrawTriangles(quad, 2, Identity()), 0u);
  Image image = gl.EndFrameAndRead();
  EXPECT_TRUE(Near(image, 160, 90, {0, 255, 0}));
}

TEST_F(Framebuffer, ScreenshotWritesAPngThatReadsBack) {
  ScopedTempHome home;
  ASSERT_TRUE(Open(64, 36));
  r->SetClearColor(10, 20, 30);
  Image frame = gl.RenderEmptyFrame();
  std::filesystem::path file = home.Path() / "shot.png";
  ASSERT_TRUE(WritePng(file, frame));
  std::string bytes;
  {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) bytes.append(buffer, n);
    std::fclose(in);
  }
  Image back;
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), &back));
  SwapRedBlue(&back);
  EXPECT_EQ(back.width, 64u);
  EXPECT_TRUE(Near(back, 32, 18, {10, 20, 30}));
}

// A retained frame draws again only the tiles whose drawing changed: every picture is the one the
// same drawing gives into a fresh retained picture (all of it drawn), a frame that changes nothing
// draws no tile, and a small move draws few.
TEST_F(Framebuffer, RetainedFramesDrawOnlyWhatChangedAndGiveTheWholeFramesPicture) {
  ASSERT_TRUE(Open(320, 180));
  auto* device = dynamic_cast<GLRenderDevice*>(r->Device());
  ASSERT_NE(device, nullptr);
  r->SetRetainedFrames(true);
  // The retained picture in the window's back buffer where it keeps it, and in a target of its own.
  bool driverKeeps = false;  // the window's back buffer really keeps its picture across a present
  for (const bool windowKept : {true, false}) {
    SCOPED_TRACE(windowKept ? "in the window" : "in a target of its own");
    device->SetBackBufferKeptForTests(windowKept);
    if (windowKept) driverKeeps = device->BackBufferKept();
    PlatformTexture* sky = Texture(kBlue);
    PlatformTexture* half = Texture(0x80800000);
    PlatformTexture* green = Texture(kGreen);
    // Made with retained frames on, so that the device knows where each draws.
    PlatformVertexBuffer* back = Quad(-16.0f / 9, -1, 16.0f / 9, 1);
    std::vector<PlatformVertexBuffer*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(Quad(-1.0f + 0.05f * i, -0.5f, -0.6f + 0.05f * i, 0.1f));
    PlatformVertexBuffer* bar = Quad(0.4f, -0.9f, 1.5f, -0.7f);
    const auto draw = [&](PlatformVertexBuffer* box, bool withBar) {
      ASSERT_TRUE(r->StartFrame());
      ASSERT_EQ(r->SetShader(kShaderFlashSprite), 0u);
      r->SetProjectionMatrix(r->GetScreenMatrix());
      r->SetColorMultiplier(0xFFFFFFFF);
      r->SetDepth(500);
      r->SetTexture(sky);
      ASSERT_EQ(r->DrawTriangles(back, 2, Identity()), 0u);
      r->SetDepth(400);
      r->SetTexture(half);
      ASSERT_EQ(r->DrawTriangles(box, 2, Identity()), 0u);
      if (withBar) {
        r->SetTexture(green);
        ASSERT_EQ(r->DrawTriangles(bar, 2, Identity()), 0u);
      }
    };
    struct Step {
      int box;
      bool bar;
    };
    const Step steps[] = {{0, false}, {0, false}, {1, false}, {1, true}, {2, true}, {2, true}, {3, false}};
    std::vector<Image> kept;
    u32 all = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(i);
      draw(boxes[steps[i].box], steps[i].bar);
      kept.push_back(gl.EndFrameAndRead());
      if (!windowKept && driverKeeps) {
        // The window got the retained picture as it is (read after the present where that is kept).
        Image window;
        ASSERT_TRUE(device->ReadWindowPixels(&window));
        EXPECT_TRUE(window.pixels == kept.back().pixels) << "the window's picture differs from the retained one";
      }
      const u32 drawn = device->LastFrameTilesDrawn();
      const bool same = i > 0 && steps[i].box == steps[i - 1].box && steps[i].bar == steps[i - 1].bar;
      if (i == 0) all = drawn;
      else if (same) EXPECT_EQ(drawn, 0u) << "an unchanged frame draws nothing";
      else EXPECT_LT(drawn, all / 2) << "a small change draws few tiles";
    }
    EXPECT_EQ(all, device->FrameTileCount());
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(i);
      // The same drawing into a fresh retained picture: every tile drawn.
      r->SetRetainedFrames(false);
      r->SetRetainedFrames(true);
      draw(boxes[steps[i].box], steps[i].bar);
      const Image whole = gl.EndFrameAndRead();
      EXPECT_EQ(device->LastFrameTilesDrawn(), all);
      ASSERT_EQ(kept[i].pixels.size(), whole.pixels.size());
      EXPECT_TRUE(kept[i].pixels == whole.pixels);
      EXPECT_TRUE(Near(kept[i], 20, 20, {0, 0, 255}));
      Keep(kept[i], "retained");
    }
    for (PlatformTexture* t : textures) r->ReleaseTexture(t);
    for (PlatformVertexBuffer* b : buffers) r->ReleaseVertexBuffer(b);
    textures.clear();
    buffers.clear();
  }
  r->SetRetainedFrames(false);
}

// A frame's draws are left out of the tiles where nothing of them would show: under opaque blocks
// that pass the depth test over them, and where a layer's texels are transparent. The scene has
// what that can get wrong: a half-transparent block, blocks side by side that cover a tile only
// together, a block half off the view's edge, an opaque block drawn after the rest but behind them
// (it fails the depth test, so it hides nothing), a block tinted half transparent, and a block that
// moves from frame to frame. Every frame must read back as it does drawn without retained frames.
TEST_F(Framebuffer, CulledRetainedFramesGiveThePictureOfEveryDrawDrawn) {
  ASSERT_TRUE(Open(320, 180));
  auto* device = dynamic_cast<GLRenderDevice*>(r->Device());
  ASSERT_NE(device, nullptr);
  r->SetRetainedFrames(true);
  // A pattern: transparent but for opaque, half-transparent and faint dots in its left half.
  std::vector<u32> dots(64 * 64, 0);
  for (u32 y = 2; y < 64; y += 9)
    for (u32 x = 3; x < 32; x += 7) dots[y * 64 + x] = (x + y) % 3 == 0 ? 0xFFFFFF00 : (x + y) % 3 == 1 ? 0x80402000 : 0x05050505;
  textures.push_back(r->CreateTexture(64, 64, dots.data()));
  PlatformTexture* pattern = textures.back();
  PlatformTexture* stone = Texture(0xFF806040);
  PlatformTexture* glass = Texture(0x80008000);
  PlatformVertexBuffer* sky = ColouredQuad(r, -16.0f / 9, -1, 16.0f / 9, 1, 0xFF2040C0);
  buffers.push_back(sky);
  PlatformVertexBuffer* view = Quad(-16.0f / 9, -1, 16.0f / 9, 1);
  std::vector<PlatformVertexBuffer*> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back(Quad(-1.5f + 0.3f * i, -0.9f, -1.2f + 0.3f * i, -0.3f));  // side by side
  PlatformVertexBuffer* edge = Quad(1.5f, 0.2f, 2.2f, 0.9f);      // past the right edge
  PlatformVertexBuffer* pane = Quad(-0.2f, -0.2f, 0.6f, 0.6f);    // half transparent
  PlatformVertexBuffer* behind = Quad(0.8f, -0.9f, 1.6f, 0.1f);   // opaque, drawn last, far away
  PlatformVertexBuffer* faded = Quad(-1.7f, 0.3f, -1.0f, 0.95f);  // opaque texture, tint alpha one half
  std::vector<PlatformVertexBuffer*> moving;
  for (int i = 0; i < 4; ++i) moving.push_back(Quad(-0.9f + 0.37f * i, 0.1f + 0.05f * i, -0.3f + 0.37f * i, 0.8f));
  const Matrix* screen = r->GetScreenMatrix();
  const auto draw = [&](int step) {
    ASSERT_TRUE(r->StartFrame());
    ASSERT_EQ(r->SetShader(kShaderColoredVertex), 0u);
    r->SetProjectionMatrix(screen);
    r->SetDepth(900);
    ASSERT_EQ(r->DrawTriangles(sky, 2, Identity()), 0u);
    ASSERT_EQ(r->SetShader(kShaderFlashSprite), 0u);
    r->SetProjectionMatrix(screen);
    r->SetColorMultiplier(0xFFFFFFFF);
    r->SetDepth(800);
    r->SetTexture(pattern);
    ASSERT_EQ(r->DrawTriangles(view, 2, Identity()), 0u);
    r->SetDepth(500);
    r->SetTexture(stone);
    for (PlatformVertexBuffer* b : blocks) ASSERT_EQ(r->DrawTriangles(b, 2, Identity()), 0u);
    ASSERT_EQ(r->DrawTriangles(edge, 2, Identity()), 0u);
    ASSERT_EQ(r->DrawTriangles(moving[size_t(step) % moving.size()], 2, Identity()), 0u);
    r->SetColorMultiplier(0xFFFFFF80);
    ASSERT_EQ(r->DrawTriangles(faded, 2, Identity()), 0u);
    r->SetColorMultiplier(0xFFFFFFFF);
    r->SetDepth(400);
    r->SetTexture(glass);
    ASSERT_EQ(r->DrawTriangles(pane, 2, Identity()), 0u);
    // The pattern again in front of the blocks, then a block behind everything.
    r->SetDepth(300);
    r->SetTexture(pattern);
    ASSERT_EQ(r->DrawTriangles(view, 2, Identity()), 0u);
    r->SetDepth(950);
    r->SetTexture(stone);
    ASSERT_EQ(r->DrawTriangles(behind, 2, Identity()), 0u);
  };
  std::vector<Image> retained;
  for (int step = 0; step < 6; ++step) {
    draw(step);
    retained.push_back(gl.EndFrameAndRead());
    if (step == 0) {
      EXPECT_GT(device->LastFrameTilesLeftOut(), device->LastFrameDrawTiles() / 4)
          << "the blocks and the pattern's transparent tiles leave much out";
    }
  }
  r->SetRetainedFrames(false);
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    draw(step);
    const Image whole = gl.EndFrameAndRead();
    ASSERT_EQ(whole.pixels.size(), retained[size_t(step)].pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < whole.pixels.size(); ++i) differ += whole.pixels[i] != retained[size_t(step)].pixels[i];
    EXPECT_EQ(differ, 0u) << "bytes that differ from the frame drawn whole";
    Keep(retained[size_t(step)], "culled");
    Keep(whole, "whole");
  }
  // The blocks cover the sky, the pane shows it through, the block behind shows nothing.
  const Image& first = retained[0];
  EXPECT_TRUE(Near(first, 20, 150, {0x60, 0x40, 0x80}, 255)) << "a block's pixel";
}
