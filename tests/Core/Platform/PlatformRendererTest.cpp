// The renderer's own rules over a recording device: layout, display modes, caches, lights, the lost
// device and the switch to full screen.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>

#include "Core/Memory.h"
#include "Core/Platform/PlatformCompression.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "RenderTestHelpers.h"
#include "TestEnv.h"

using namespace rendertest;

namespace {
// Each test gets a renderer that owns a recording device, while the fixture keeps a plain pointer
// to that device. Tests drive the renderer through r, then read the calls, registers and counts
// the device wrote down, or change the device's fields to bring on a fault. The pointer is
// borrowed: it is valid only as long as r keeps the device.
class Recorded : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderer tells threads apart by slot. The test's own thread takes slot 0, whose work
    // goes to the device directly; the loader tests put their threads in slot 1, whose work is
    // queued. This has to come before the renderer is used.
    SetThreadSlot(0, CurrentThreadId());
    auto owned = std::make_unique<RecordingRenderDevice>();
    device = owned.get();
    // Prepare runs before InitWithDevice, so window sizes set there are what the renderer starts
    // from. It may also set fullScreenAtStart, which is read only on the next line.
    Prepare(*device);
    ASSERT_EQ(r.InitWithDevice(std::move(owned), fullScreenAtStart), 0u);
  }
  // Hook for derived fixtures that need the device or the start mode changed before the renderer
  // sees them.
  virtual void Prepare(RecordingRenderDevice&) {}
  // Loads every id that the tests bind. A failing ASSERT leaves only this helper, not the calling
  // test, so a test would go on with the ids loaded so far.
  void LoadAll() {
    for (u32 id : {5u, 7u, 1u, 2u, 3u, 4u}) ASSERT_EQ(r.LoadShader(id), 0u) << id;
  }
  PlatformRenderer r;
  RecordingRenderDevice* device = nullptr;
  bool fullScreenAtStart = false;
};

// One window size with the layout expected for a 16:9 view inside it. The scales are pixels per
// view unit, which is half the view's size. In rect the first two values are offsets in pixels and
// the last two are fractions of the window. For 1024 x 768 the view is 1024 * 9 / 16 = 576 high,
// so the bars are (768 - 576) / 2 = 96 pixels and the height fraction is 576 / 768 = 0.75.
struct Layout {
  i32 w, h;
  f32 scaleX, scaleY;
  f32 rect[4];
  // Here the view itself spans 16/9 by 1, and bars add to that: at 1024 x 768 half the window is
  // 384 pixels against 288 for the view, so halfHeight is 384 / 288 = 4/3.
  f32 halfWidth, halfHeight;  // the screen matrix spans x and y of +- these
};
}  // namespace

TEST_F(Recorded, ResizeLaysOutTheViewForEveryShape) {
  const f32 T = 16.0f / 9;
  const Layout cases[] = {
      {1280, 720, 640, 360, {0, 0, 1, 1}, T, 1},
      {1920, 1080, 960, 540, {0, 0, 1, 1}, T, 1},
      {1024, 768, 512, 288, {0, 96, 1, 0.75f}, T, 4.0f / 3},
      {2560, 1080, 960, 540, {320, 0, 0.75f, 1}, 2560.0f / 1080, 1},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    r.Resize(c.w, c.h);
    u32 bw, bh;
    r.GetBackBufferSize(&bw, &bh);
    EXPECT_EQ(bw, u32(c.w));
    EXPECT_EQ(bh, u32(c.h));
    f32 rect[4];
    r.GetViewRectangle(&rect[0], &rect[1], &rect[2], &rect[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], c.rect[i], 1e-4) << i;
    // The matrix maps +-halfWidth, +-halfHeight to the window's edges.
    const Matrix& m = *r.GetScreenMatrix();
    EXPECT_NEAR(m.m[0][0] * c.halfWidth, 1.0f, 1e-5);
    EXPECT_NEAR(m.m[1][1] * c.halfHeight, 1.0f, 1e-5);
    EXPECT_NEAR(m.m[3][0], 0.0f, 1e-6);
    // The view scales, through ScreenToView of the view region's corners.
    f32 vx, vy;
    // One scale right of the centre and one above it is the view's top right corner. For 1024 x
    // 768 that is pixel (1024, 96), which has to give (1, 1). The scale is subtracted in y because
    // pixels count downwards and view units upwards. ScreenToView gives 1 at the view's edge in
    // both axes, unlike the screen matrix, whose x reaches 16/9 there.
    r.ScreenToView(i32(c.w / 2 + c.scaleX), i32(c.h / 2 - c.scaleY), &vx, &vy);
    EXPECT_NEAR(vx, 1.0f, 1e-5);
    EXPECT_NEAR(vy, 1.0f, 1e-5);
  }
}

// Points inside the bars are not clamped: at 1024 x 768 the pixel (512, 0) lies 384 pixels above
// the centre, and 384 / 288 gives a y of 1.33. Callers have to expect values beyond 1 in either
// axis.
TEST_F(Recorded, ScreenToViewTable) {
  struct Case {
    i32 w, h;  // 0: before any Resize of this test
    i32 x, y;
    f32 vx, vy;
  };
  const Case cases[] = {
      {1280, 720, 640, 360, 0, 0},  {1280, 720, 1280, 0, 1, 1},   {1280, 720, 0, 720, -1, -1},
      {1024, 768, 512, 96, 0, 1},   {1024, 768, 0, 384, -1, 0},   {1024, 768, 512, 0, 0, 384.0f / 288},
      {2560, 1080, 320, 540, -1, 0}, {2560, 1080, 0, 540, -1280.0f / 960, 0},
  };
  for (const Case& c : cases) {
    r.Resize(c.w, c.h);
    // Starting from 99, which no case expects, makes an output that was never written show up as a
    // failure.
    f32 vx = 99, vy = 99;
    r.ScreenToView(c.x, c.y, &vx, &vy);
    EXPECT_NEAR(vx, c.vx, 1e-5) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    EXPECT_NEAR(vy, c.vy, 1e-5) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
  }
}

TEST_F(Recorded, ZeroOrMinimisedSizesAreIgnored) {
  r.Resize(1024, 768);
  // The window's rectangle is made to agree with the size, and Resize is called again, so that
  // 1024 x 768 is also the windowed size that the minimised part below expects back.
  device->windowRect[2] = 1024;
  device->windowRect[3] = 768;
  r.Resize(1024, 768);
  // In each pair at least one side is zero or negative. The last good layout must stay whole, back
  // buffer size and view scales alike.
  for (auto [w, h] : {std::pair{0, 0}, {0, 600}, {800, 0}, {-5, 300}}) {
    r.Resize(w, h);
    u32 bw, bh;
    r.GetBackBufferSize(&bw, &bh);
    EXPECT_EQ(bw, 1024u);
    EXPECT_EQ(bh, 768u);
    f32 vx, vy;
    r.ScreenToView(512, 96, &vx, &vy);
    // Scales taken from a zero size would end in a division by zero. Pixel (512, 96) is the top
    // centre of the 1024 x 768 view, so y stays 1 when the old layout is still in force.
    EXPECT_FALSE(std::isnan(vx) || std::isnan(vy));
    EXPECT_NEAR(vy, 1.0f, 1e-5);
  }
  // A minimised window keeps the rectangle it returns to, whatever size it reports.
  device->minimized = true;
  device->windowRect[2] = 160;
  device->windowRect[3] = 28;
  r.Resize(160, 28);
  u32 ww, wh;
  r.GetWindowSize(&ww, &wh);
  EXPECT_EQ(ww, 1024u);
  EXPECT_EQ(wh, 768u);
}

// Seven modes go in and three come out: sizes that differ only in refresh rate count once, and the
// two sizes below 800 x 600 are left out. The order of the device's list is kept, so index 0 is
// 2560 x 1440 and index 2 is 800 x 600.
TEST(RecordedModes, DisplayModesKeepEachSizeOnceAndFindTheDesktop) {
  SetThreadSlot(0, CurrentThreadId());
  auto device = std::make_unique<RecordingRenderDevice>();
  device->modes = {{2560, 1440, 1, 144}, {2560, 1440, 1, 60}, {1920, 1080, 1, 75}, {1920, 1080, 1, 60},
                   {800, 600, 1, 60},    {640, 400, 1, 60},   {320, 240, 1, 60}};
  device->desktop = {1920, 1080, 1, 60};
  PlatformRenderer r;
  ASSERT_EQ(r.InitWithDevice(std::move(device), false), 0u);
  ASSERT_EQ(r.GetDisplayModeCount(), 3u);
  u32 w, h;
  EXPECT_TRUE(r.GetDisplayMode(0, &w, &h));
  EXPECT_EQ(w, 2560u);
  EXPECT_TRUE(r.GetDisplayMode(2, &w, &h));
  EXPECT_EQ(w, 800u);
  EXPECT_EQ(h, 600u);
  // An index past the end is refused and both outputs are set to zero, so a caller that ignores
  // the result does not read the previous mode's size.
  EXPECT_FALSE(r.GetDisplayMode(3, &w, &h));
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
  // The desktop's mode (60 Hz) came after the 75 Hz mode of its size, which is the one stored: that
  // entry is the desktop's.
  EXPECT_EQ(r.GetDisplayModeIndex(), 1u);
  r.Resize(1280, 720);
  // The scales are the current mode's size over the back buffer's: 1920 / 1280 = 1.5 across, and
  // 1080 / 720 = 1.5 down.
  EXPECT_NEAR(r.GetHorizontalScale(), 1920.0f / 1280, 1e-6);
  EXPECT_NEAR(r.GetVerticalScale(), 1080.0f / 720, 1e-6);
}

// With an empty mode list there is no entry to take a size from, so the scale stays 1 and full
// screen falls back on the desktop mode. The switch back must restore both the position and the
// size of the window.
TEST_F(Recorded, WithoutDisplayModesFullScreenUsesTheCurrentMode) {
  EXPECT_EQ(r.GetDisplayModeCount(), 0u);
  EXPECT_NEAR(r.GetHorizontalScale(), 1.0f, 1e-6);
  // The position is neither zero nor equal in x and y, so a lost or swapped coordinate would show
  // in the SetWindowRect call checked at the end.
  device->windowRect[0] = 40;
  device->windowRect[1] = 30;
  device->windowRect[2] = 800;
  device->windowRect[3] = 600;
  device->clientWidth = 800;
  device->clientHeight = 600;
  r.Resize(800, 600);
  ASSERT_TRUE(r.ToggleFullScreen());
  EXPECT_TRUE(r.IsFullScreen());
  EXPECT_TRUE(device->fullScreen);
  u32 w, h;
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 1920u);  // the desktop mode
  r.GetWindowSize(&w, &h);
  EXPECT_EQ(w, 800u);  // the windowed rectangle is what is kept
  EXPECT_EQ(h, 600u);
  ASSERT_TRUE(r.ToggleFullScreen());
  EXPECT_FALSE(r.IsFullScreen());
  EXPECT_TRUE(device->Saw("SetWindowRect 40 30 800 600"));
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 800u);
}

// The layout has to come from the size the device can really draw to, not from the size that was
// asked for. The test changes that size behind the renderer's back, once before a switch and twice
// between frames.
TEST_F(Recorded, LayoutFollowsTheDrawableSurface) {
  // Full screen asked for the 1920 x 1080 desktop, but the surface stayed 960 x 540.
  device->drawableWidth = 960;
  device->drawableHeight = 540;
  ASSERT_TRUE(r.ToggleFullScreen());
  u32 w, h;
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 960u);
  EXPECT_EQ(h, 540u);
  f32 vx, vy;
  // Laid out for the 1920 x 1080 that was asked for, x = 960 would be the centre and give 0. Only
  // a layout for the 960 pixels of the real surface gives 1.
  r.ScreenToView(960, 0, &vx, &vy);  // the surface's top right is the view's
  EXPECT_NEAR(vx, 1.0f, 1e-5);
  EXPECT_NEAR(vy, 1.0f, 1e-5);
  // The surface grows later (no size message comes in full screen): the next frame follows it,
  // letterbox included.
  device->drawableWidth = 1024;
  device->drawableHeight = 768;
  ASSERT_TRUE(r.StartFrame());
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 1024u);
  EXPECT_EQ(h, 768u);
  f32 rect[4];
  r.GetViewRectangle(&rect[0], &rect[1], &rect[2], &rect[3]);
  EXPECT_NEAR(rect[1], 96, 1e-4);  // bars above and below
  EXPECT_NEAR(rect[3], 0.75f, 1e-4);
  r.EndFrame();
  // Back in a window whose surface is not the size the window reports.
  ASSERT_TRUE(r.ToggleFullScreen());
  // 800 x 450 is again 16:9 but unlike any size set before, so only a fresh look at the surface in
  // StartFrame can produce it.
  device->drawableWidth = 800;
  device->drawableHeight = 450;
  ASSERT_TRUE(r.StartFrame());
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 800u);
  EXPECT_EQ(h, 450u);
}

TEST_F(Recorded, FailedSwitchChangesNothingAndSaysSo) {
  r.Resize(1024, 768);
  // The device refuses the reset that a switch needs. The renderer has to fall back to its
  // windowed state with the old layout, and must not count the device as lost, or the StartFrame
  // at the end would be refused.
  device->faults.resetFails = true;
  LogCapture log;
  EXPECT_FALSE(r.ToggleFullScreen());
  EXPECT_FALSE(r.IsFullScreen());
  EXPECT_FALSE(r.IsDeviceLost());
  EXPECT_TRUE(log.Contains("ToggleFullScreen Reset Failed"));
  u32 w, h;
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 1024u);
  EXPECT_TRUE(r.StartFrame());
}

TEST_F(Recorded, LostDeviceSkipsFramesUntilItCanBeReset) {
  LoadAll();
  // One status for each StartFrame below: three frames are refused, and the fourth finds the
  // device ready to be reset.
  device->statuses = {DeviceStatus::Lost, DeviceStatus::Lost, DeviceStatus::Lost, DeviceStatus::NotReset};
  LogCapture log;
  EXPECT_FALSE(r.StartFrame());  // found lost
  EXPECT_TRUE(r.IsDeviceLost());
  EXPECT_FALSE(r.StartFrame());  // still lost
  EXPECT_FALSE(r.StartFrame());
  const std::vector<std::string> lines = log.Lines();
  // Three refused frames write this line twice, so the count is neither one per loss nor one per
  // frame.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("D3D Device is lost") != std::string::npos; }),
            2);
  // While lost: nothing is drawn, bound or switched.
  EXPECT_EQ(r.SetShader(kShaderFlashSprite), 1u);
  EXPECT_FALSE(r.ToggleFullScreen());
  // A buffer can still be asked for while the device is lost, but locking it is refused, so
  // callers must check the result before they write through data.
  PlatformVertexBuffer* b = r.CreateVertexBuffer(6, 20);
  void* data = nullptr;
  EXPECT_FALSE(r.LockVertexBuffer(b, &data));
  // Cleared so that the reset and the default states seen below can only come from the next
  // StartFrame.
  device->ClearCalls();
  EXPECT_TRUE(r.StartFrame());  // not reset yet: the reset runs, then the frame
  EXPECT_TRUE(device->Saw("Reset 0"));
  EXPECT_TRUE(device->Saw("SetDefaultStates"));
  EXPECT_FALSE(r.IsDeviceLost());
  EXPECT_EQ(r.SetShader(kShaderFlashSprite), 0u);
  r.ReleaseVertexBuffer(b);
}

// A frame without a surface to draw to is treated like a lost device: StartFrame refuses and
// IsDeviceLost reports it. Nothing has to be reset by the caller, since the first StartFrame after
// the surface returns succeeds.
TEST_F(Recorded, NoDrawableStopsFramesButNotTheRest) {
  device->faults.noDrawable = true;
  EXPECT_FALSE(r.StartFrame());
  EXPECT_FALSE(r.StartFrame());
  EXPECT_TRUE(r.IsDeviceLost());
  device->faults.noDrawable = false;
  EXPECT_TRUE(r.StartFrame());
  r.EndFrame();
  EXPECT_TRUE(device->Saw("Present"));
}

// SetShader skips the device when the id is already current, so everything that changes which
// program an id stands for has to clear the current id. ApplyLights and StartFrame both do so.
TEST_F(Recorded, ShaderIdCacheAndLitVariants) {
  LoadAll();
  ASSERT_TRUE(r.StartFrame());
  device->ClearCalls();
  EXPECT_EQ(r.SetShader(kShaderFlashSprite), 0u);
  // The second call with the same id must succeed without reaching the device, which is why one
  // BindShaders is counted for two calls.
  EXPECT_EQ(r.SetShader(kShaderFlashSprite), 0u);
  EXPECT_EQ(device->Count("BindShaders"), 1u);
  EXPECT_TRUE(device->Saw("BindShaders Shaders\\FlashSprite_v3.xvu Shaders\\FlashSprite_v3.xpu Textured"));

  r.AddLight(0, 0, 1, 1, 1, 1);
  // Two lights select the pixel program with 2Lights in its name. The vertex program is the same
  // with and without lights.
  r.AddLight(0.5f, 0, 1, 1, 1, 1);
  r.ApplyLights();
  // ApplyLights leaves the current id at 0. Without that, the next SetShader with the sprite id
  // would look like a repeat and keep the unlit program bound.
  EXPECT_EQ(r.GetCurrentShader(), 0u);
  r.SetShader(kShaderFlashSprite);
  EXPECT_TRUE(device->Saw("BindShaders Shaders\\FlashSprite_v3.xvu Shaders\\FlashSprite2Lights_v3.xpu"));
  // Unlit programs stay unlit while lights are applied.
  r.SetShader(kShaderScreenFont);
  EXPECT_TRUE(device->Saw("BindShaders Shaders\\ScreenFont_v3.xvu Shaders\\ScreenFont_v3.xpu TexturedColoured"));
  r.DisableLights();
  r.ClearLights();
  device->ClearCalls();
  r.SetShader(kShaderFlashSprite);
  EXPECT_TRUE(device->Saw("BindShaders Shaders\\FlashSprite_v3.xvu Shaders\\FlashSprite_v3.xpu"));

  // Blend source per id.
  device->ClearCalls();
  // The blend source goes with the id: colours not yet multiplied by alpha are scaled by it while
  // blending, premultiplied ones are added in full. A wrong choice would darken or brighten soft
  // edges.
  r.SetShader(kShaderNoPreDiffuseTexture);
  EXPECT_TRUE(device->Saw("Blend SRCALPHA"));
  r.SetShader(kShaderPreMultDiffuseTextured);
  EXPECT_TRUE(device->Saw("Blend ONE"));
  // After StartFrame the same id binds again.
  ASSERT_TRUE(r.StartFrame());
  device->ClearCalls();
  r.SetShader(kShaderPreMultDiffuseTextured);
  EXPECT_EQ(device->Count("BindShaders"), 1u);
}

// The CreateShader counts tell how many programs an id needs. The sprite id makes 1 vertex and 4
// pixel programs, 5 in all; loading it again adds none. The next id brings the count to 7, so it
// has 2 programs and no lit variants.
TEST_F(Recorded, ShaderLoadingRefusesIdsAndReadsFilesOnce) {
  EXPECT_EQ(r.LoadShader(kShaderNone), 1u);
  EXPECT_EQ(r.LoadShader(6), 1u);
  EXPECT_EQ(r.LoadShader(8), 1u);
  EXPECT_EQ(r.LoadShader(kShaderFlashSprite), 0u);
  EXPECT_EQ(device->Count("CreateShader"), 5u);  // vertex, unlit and three lit pixel programs
  EXPECT_EQ(r.LoadShader(kShaderFlashSprite), 0u);
  EXPECT_EQ(device->Count("CreateShader"), 5u);
  EXPECT_EQ(r.LoadShader(kShaderNoPreDiffuseTexture), 0u);
  EXPECT_EQ(device->Count("CreateShader"), 7u);
  LogCapture log;
  EXPECT_EQ(r.SetShader(6), 1u);
  // This id was never loaded here. Binding it returns 1, the same answer as for id 6, which cannot
  // be loaded at all.
  EXPECT_EQ(r.SetShader(kShaderScreenFontImmed), 1u);
  EXPECT_TRUE(log.Contains("Tried to access an unitialized shader\n"));
}

TEST_F(Recorded, ShaderTheDeviceRefusesFailsTheLoad) {
  // Only one lit variant is refused, yet the whole load has to fail. If the id counted as loaded,
  // the gap would show only later, once two lights were applied.
  device->failingShaders = {"Shaders\\ColoredVertex2Lights_v3.xpu"};
  LogCapture log;
  EXPECT_EQ(r.LoadShader(kShaderColoredVertex), 1u);
  EXPECT_TRUE(log.Contains("Failed to create shader from Shaders\\ColoredVertex2Lights_v3.xpu\n"));
  EXPECT_EQ(r.SetShader(kShaderColoredVertex), 1u);
}

// SetProjectionMatrix writes four registers from 0 on. For ids 2 and 0 it must leave them alone
// and log a message instead.
TEST_F(Recorded, ProjectionOnlyForSpriteLikePrograms) {
  LoadAll();
  ASSERT_TRUE(r.StartFrame());
  Matrix m;
  for (u32 id : {2u, 0u}) {
    // A new capture for each id, so the message logged for the first cannot satisfy the check for
    // the second.
    LogCapture log;
    r.SetShader(id);
    // Binding may write constants of its own; clearing after SetShader leaves only what
    // SetProjectionMatrix does.
    device->ClearCalls();
    r.SetProjectionMatrix(&m);
    EXPECT_FALSE(device->Saw("VertexConstants"));
    EXPECT_TRUE(log.Contains("PlatformRenderer::SetProjectionMatrix called when shader was not flash sprite!\n"));
  }
  for (u32 id : {1u, 3u, 4u, 5u, 7u}) {
    r.SetShader(id);
    device->ClearCalls();
    r.SetProjectionMatrix(&m);
    EXPECT_TRUE(device->Saw("VertexConstants 0 4")) << id;
  }
}

// The lowest byte of the colour is alpha, the next goes to register component 0, then 1, and the
// top byte to component 2. Each is multiplied by alpha: 0xFF000080 has a top byte of 255 and an
// alpha of 128, so component 2 becomes 1 * 128 / 255. With alpha 0 every component is 0, whatever
// the colour.
TEST_F(Recorded, ColourMultiplierIsPremultipliedFromTheRenderersLayout) {
  struct Case {
    u32 colour;
    f32 c0[4];
  };
  const Case cases[] = {
      {0xFFFFFFFF, {1, 1, 1, 1}},
      {0x000000FF, {0, 0, 0, 1}},
      {0x0000FFFF, {1, 0, 0, 1}},
      {0x50FF50FF, {0.31373f, 1, 0.31373f, 1}},
      {0xFFFFFF00, {0, 0, 0, 0}},
      {0xFF000080, {0, 0, 128.0f / 255, 128.0f / 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.SetColorMultiplier(c.colour), 0u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(device->pixelRegisters[i], c.c0[i], 1e-4) << std::hex << c.colour;
  }
}

// SetDepth writes register 8 only when the value differs from the cached one. A new binding puts
// the cache back, so a depth has to be set again after each change of shader.
TEST_F(Recorded, DepthIsCachedUntilTheNextBinding) {
  LoadAll();
  ASSERT_TRUE(r.StartFrame());
  r.SetShader(kShaderFlashSprite);
  device->ClearCalls();
  r.SetDepth(-10000);  // equals the value the binding left in the cache
  EXPECT_FALSE(device->Saw("VertexConstants 8"));
  r.SetDepth(20);
  r.SetDepth(20);
  EXPECT_EQ(device->Count("VertexConstants 8"), 1u);
  // Registers hold four floats, so register 8 starts at index 8 * 4 = 32.
  EXPECT_FLOAT_EQ(device->vertexRegisters[32], 20.0f);
  // NaN is not equal even to itself, so the cache never matches and both calls write: 1 + 2 = 3.
  r.SetDepth(std::nanf(""));
  r.SetDepth(std::nanf(""));
  EXPECT_EQ(device->Count("VertexConstants 8"), 3u);
  r.SetShader(kShaderColoredVertex);
  r.SetDepth(20);
  EXPECT_EQ(device->Count("VertexConstants 8"), 4u);
}

// Without a desktop mode InitWithDevice returns 1. The renderer object can still be called
// afterwards: StartFrame answers false.
TEST(RecordedStart, NoDesktopModeFailsInit) {
  SetThreadSlot(0, CurrentThreadId());
  auto device = std::make_unique<RecordingRenderDevice>();
  device->desktopFails = true;
  LogCapture log;
  PlatformRenderer r;
  EXPECT_EQ(r.InitWithDevice(std::move(device), false), 1u);
  EXPECT_TRUE(log.Contains("GetAdapterDisplayMode failed\n"));
  EXPECT_FALSE(r.StartFrame());
}

// Each light fills four registers starting at 1: the inverse radius, the parameter, the position,
// and the last two arguments. The lights therefore begin at registers 1, 5 and 9. A radius of 4 is
// stored as 0.25; a radius of zero or less is stored as 1, which avoids a division by zero. A
// fourth light is refused and the count stays at three.
TEST_F(Recorded, LightsHoldThreeAndGuardTheirRadius) {
  EXPECT_EQ(r.AddLight(1, 2, 0, 0.5f, 3, 4), 0u);
  EXPECT_EQ(r.AddLight(0, 0, -2, 1, 1, 1), 0u);
  EXPECT_EQ(r.AddLight(0, 0, 4, 1, 1, 1), 0u);
  EXPECT_EQ(r.AddLight(0, 0, 4, 1, 1, 1), 1u);
  EXPECT_EQ(r.GetLightCount(), 3u);
  r.ApplyLights();
  const f32* pc = device->pixelRegisters;
  EXPECT_FLOAT_EQ(pc[4 * 1], 1.0f);  // radius 0
  EXPECT_FLOAT_EQ(pc[4 * 2], 0.5f);  // parameter
  EXPECT_FLOAT_EQ(pc[4 * 3 + 0], 1.0f);
  EXPECT_FLOAT_EQ(pc[4 * 3 + 1], 2.0f);
  EXPECT_FLOAT_EQ(pc[4 * 4 + 1], 4.0f);
  EXPECT_FLOAT_EQ(pc[4 * 5], 1.0f);   // negative radius
  EXPECT_FLOAT_EQ(pc[4 * 9], 0.25f);  // radius 4
  r.ClearLights();
  EXPECT_EQ(r.GetLightCount(), 0u);
  // A radius that is not a number is accepted like the others, and the call still reports success.
  EXPECT_EQ(r.AddLight(0, 0, std::nanf(""), 1, 1, 1), 0u);
}

// Binding a stream or texture that is already bound is skipped. This holds only while the cache
// matches the device, so a new frame and the release of a bound object both have to empty it.
TEST_F(Recorded, StreamAndTextureCaches) {
  LoadAll();
  PlatformVertexBuffer* a = r.CreateVertexBuffer(6, 20);
  PlatformVertexBuffer* b = r.CreateVertexBuffer(6, 20);
  PlatformTexture* t = SolidTexture(&r, 0xFFFFFFFF);
  ASSERT_TRUE(r.StartFrame());
  r.SetShader(kShaderFlashSprite);
  device->ClearCalls();
  EXPECT_EQ(r.DrawTriangles(a, 2, Identity()), 0u);
  EXPECT_EQ(r.DrawTriangles(a, 2, Identity()), 0u);
  EXPECT_EQ(device->Count("BindStream"), 1u);
  EXPECT_EQ(device->Count("Draw 2"), 2u);
  // A different buffer binds even though its size and stride are the same.
  EXPECT_EQ(r.DrawTriangles(b, 2, Identity()), 0u);
  EXPECT_EQ(device->Count("BindStream"), 2u);
  EXPECT_TRUE(device->Saw("VertexConstants 4 4"));  // the world matrix of id 5

  // Two objects that share one device texture bind once.
  PlatformTexture* alias = static_cast<PlatformTexture*>(MemAlloc(sizeof(PlatformTexture)));
  *alias = *t;
  // Both objects point at the same device texture after the copy, and the cache compares that
  // texture rather than the objects, so the second call binds nothing.
  r.SetTexture(t);
  r.SetTexture(alias);
  EXPECT_EQ(device->Count("BindTexture"), 1u);
  // The copy is freed as plain memory. ReleaseTexture would also give up the device texture, which
  // t still uses.
  MemFree(alias);

  // A new frame binds again.
  ASSERT_TRUE(r.StartFrame());
  r.SetShader(kShaderFlashSprite);
  device->ClearCalls();
  r.DrawTriangles(a, 2, Identity());
  r.SetTexture(t);
  EXPECT_EQ(device->Count("BindStream"), 1u);
  EXPECT_EQ(device->Count("BindTexture"), 1u);

  // Releasing what is bound leaves the caches empty, so a new object at the same place binds.
  r.ReleaseTexture(t);
  r.ReleaseVertexBuffer(a);
  // The allocator may hand the new objects the addresses just freed. A cache that still held the
  // old pointers would take them for bound and skip the bind, and the draw would use what no
  // longer exists.
  device->ClearCalls();
  PlatformTexture* t2 = SolidTexture(&r, 0xFF00FF00);
  PlatformVertexBuffer* a2 = r.CreateVertexBuffer(6, 20);
  r.SetTexture(t2);
  r.DrawTriangles(a2, 2, Identity());
  EXPECT_TRUE(device->Saw("BindTexture"));
  EXPECT_TRUE(device->Saw("BindStream"));
  r.ReleaseTexture(t2);
  r.ReleaseVertexBuffer(a2);
  r.ReleaseVertexBuffer(b);
  EXPECT_EQ(device->texturesAlive, 0u);
}

// DrawTriangles returns 1 and leaves the device alone in two cases: no shader set since
// StartFrame, and a frame that was refused.
TEST_F(Recorded, NothingIsDrawnWithoutAProgramOrWhileLost) {
  LoadAll();
  PlatformVertexBuffer* a = r.CreateVertexBuffer(6, 20);
  ASSERT_TRUE(r.StartFrame());
  EXPECT_EQ(r.DrawTriangles(a, 2, Identity()), 1u);  // id 0 after StartFrame
  r.SetShader(kShaderFlashSprite);
  // The sprite shader is set before the surface goes away, so the refusal below does not come from
  // a shader that was never chosen.
  device->faults.noDrawable = true;
  EXPECT_FALSE(r.StartFrame());
  device->ClearCalls();
  EXPECT_EQ(r.DrawTriangles(a, 2, Identity()), 1u);
  PlatformTexture* t = SolidTexture(&r, 0xFFFFFFFF);
  r.SetTexture(t);  // only the cache changes
  EXPECT_FALSE(device->Saw("Draw"));
  EXPECT_FALSE(device->Saw("BindTexture"));
  r.ReleaseTexture(t);
  r.ReleaseVertexBuffer(a);
}

TEST_F(Recorded, TexturesFromRawPixelsAndBadInput) {
  std::vector<u32> pixels(128 * 128, 0xFF123456);
  PlatformTexture* t = r.CreateTexture(128, 128, pixels.data());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 128);
  EXPECT_NE(t->texture, nullptr);
  // A size the device cannot make: the object comes back without a texture.
  PlatformTexture* none = r.CreateTexture(0, 16, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->texture, nullptr);
  EXPECT_EQ(r.CreateTextureFromMemory(nullptr, 10), nullptr);
  EXPECT_EQ(r.CreateTextureFromFile("GameData\\..\\..\\etc\\passwd"), nullptr);
  EXPECT_EQ(r.CreateVertexBuffer(0, 20), nullptr);
  // 0xFFFFFFFF vertices of 24 bytes need 103079215080 bytes, far more than 32 bits can hold. A
  // product cut to 32 bits would give a buffer smaller than its vertex count promises, so the call
  // has to return null.
  EXPECT_EQ(r.CreateVertexBuffer(0xFFFFFFFF, 24), nullptr);
  r.ReleaseTexture(t);
  // An object without a device texture is still an object that the caller owns and has to release.
  r.ReleaseTexture(none);
  EXPECT_EQ(r.ReleaseTexture(nullptr), 0u);
  EXPECT_EQ(r.ReleaseVertexBuffer(nullptr), 0u);
}

// Calls made on the slot 1 thread return objects at once but only queue their device work. The
// main thread carries it out in the same order at its next StartFrame or FlushQueuedWork, so a
// texture made and released on the loader leaves nothing behind.
TEST_F(Recorded, LoaderThreadWorkWaitsForTheMainThreadInOrder) {
  LoadAll();
  PlatformTexture* t = nullptr;
  PlatformVertexBuffer* b = nullptr;
  // Counts are compared with this starting value, so textures that exist already do not matter.
  const u32 before = device->texturesAlive;
  std::thread loader([&] {
    SetThreadSlot(1, CurrentThreadId());
    t = SolidTexture(&r, 0xFF00FF00);
    b = TexturedQuad(&r, -1, -1, 1, 1);
    PlatformTexture* gone = SolidTexture(&r, 0xFFFF0000);
    r.ReleaseTexture(gone);
  });
  // Joining first also makes t and b, which the loader thread wrote, readable here without a lock.
  loader.join();
  // Nothing reached the device from the other thread.
  EXPECT_EQ(device->texturesAlive, before);
  ASSERT_TRUE(r.StartFrame());
  // Two textures were queued, but the second was released behind its own creation, so the count
  // rises by one.
  EXPECT_EQ(device->texturesAlive, before + 1);
  r.SetShader(kShaderFlashSprite);
  r.SetTexture(t);
  EXPECT_EQ(r.DrawTriangles(b, 2, Identity()), 0u);
  // The device gives out the names, so a name other than 0 shows that the queued creation has
  // really run.
  EXPECT_NE(t->texture->name, 0u);
  EXPECT_NE(b->name, 0u);
  std::thread unloader([&] {
    SetThreadSlot(1, CurrentThreadId());
    r.ReleaseTexture(t);
    r.ReleaseVertexBuffer(b);
  });
  unloader.join();
  // Releases can be carried out without starting a frame, which is what a shutdown or a change of
  // screen needs.
  r.FlushQueuedWork();
  EXPECT_EQ(device->texturesAlive, before);
}

TEST_F(Recorded, FrameCycleDrawsTheLetterboxLastWithoutDepth) {
  LoadAll();
  ASSERT_TRUE(r.StartFrame());
  EXPECT_TRUE(device->Saw("Clear ff000000 1") || device->Saw("Clear ffffffff 1"));
  device->ClearCalls();
  r.EndFrame();
  // Only calls equal to one of these are collected, in the order they came. Other calls in between
  // are ignored, but a wanted call made twice or out of order breaks the match. DrawTriangles with
  // 2 triangles is recorded as Draw 2, so Draw 4 stands for four triangles, enough for two bars.
  const std::vector<std::string> want = {"Depth off", "Draw 4", "Depth on", "EndScene", "Present"};
  std::vector<std::string> tail;
  for (const std::string& c : device->calls)
    for (const std::string& w : want)
      if (c == w) tail.push_back(c);
  EXPECT_EQ(tail, want);
}

namespace {
// Asks for full screen from the start, with an 800 x 600 window already on the device when the
// renderer is initialised.
class RecordedFullScreenStart : public Recorded {
 protected:
  void Prepare(RecordingRenderDevice& d) override {
    fullScreenAtStart = true;
    d.windowRect[2] = 800;
    d.windowRect[3] = 600;
    d.clientWidth = 800;
    d.clientHeight = 600;
  }
};
}  // namespace

// In full screen the back buffer takes the desktop's 1920 x 1080, while GetWindowSize goes on
// giving the windowed size, the one needed for the way back.
TEST_F(RecordedFullScreenStart, KeepsTheWindowedSizeToReturnTo) {
  EXPECT_TRUE(r.IsFullScreen());
  u32 w, h;
  r.GetWindowSize(&w, &h);
  EXPECT_EQ(w, 800u);
  EXPECT_EQ(h, 600u);
  r.GetBackBufferSize(&w, &h);
  EXPECT_EQ(w, 1920u);
  EXPECT_EQ(h, 1080u);
}

namespace {
// A recording device that keeps the pixels of every texture it is asked to make, by name.
class PixelKeepingDevice : public RecordingRenderDevice {
 public:
  // Entries stay when a texture is destroyed, so a test can look at an old copy's pixels as well
  // as the current one's.
  std::map<u32, std::vector<u8>> made;
  bool CreateTexture(DeviceTexture* texture, const void* pixels) override {
    // The base class goes first: it gives the texture its name, the key used below, and a creation
    // it refuses must not be recorded.
    if (!RecordingRenderDevice::CreateTexture(texture, pixels)) return false;
    // Null pixels are recorded as zeros, so a cleared texture can be compared like any other. Each
    // pixel takes 4 bytes.
    const u8* p = static_cast<const u8*>(pixels);
    made[texture->name] = p ? std::vector<u8>(p, p + size_t(texture->width) * texture->height * 4)
                            : std::vector<u8>(size_t(texture->width) * texture->height * 4, 0);
    return true;
  }
};

// Checks textures whose pixels are kept in memory and whose device copy exists only around their
// use. The limits count frames and binds, so the tests move time forward by running whole frames.
class OnDemand : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    auto owned = std::make_unique<PixelKeepingDevice>();
    device = owned.get();
    ASSERT_EQ(r.InitWithDevice(std::move(owned), false), 0u);
  }
  // n frames, each binding the given textures.
  void Frames(u32 n, std::initializer_list<PlatformTexture*> shown = {}) {
    for (u32 i = 0; i < n; ++i) {
      ASSERT_TRUE(r.StartFrame());
      // The bind alone counts as showing a texture; no shader or draw is needed. It has to come
      // after StartFrame, which empties the texture cache.
      for (PlatformTexture* t : shown) r.SetTexture(t);
      r.EndFrame();
    }
  }
  // 16 x 16 pixels of a pattern that tells textures and their pixels apart.
  static std::vector<u8> Pattern(u32 seed) {
    std::vector<u8> pixels(16 * 16 * 4);
    // A row is 64 bytes, so i / 64 is the row number and the last term differs from row to row.
    // Without it the bytes would repeat every 256, or four rows, and rows in the wrong place could
    // go unnoticed. The seed shifts every byte by 31 a step.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = u8(i * 7 + seed * 31 + (i / 64) * (i % 5));
    return pixels;
  }
  PlatformRenderer r;
  PixelKeepingDevice* device = nullptr;
};
constexpr u64 kPatternBytes = 16 * 16 * 4;
}  // namespace

TEST_F(OnDemand, CopyIsMadeAtTheBindGivenBackWhenIdleAndMadeAgainTheSame) {
  // A budget of 1 MiB is far above the 1024 bytes used here, so only the idle limit of 100 frames
  // can take the copy away.
  r.SetOnDemandLimits(1u << 20, 100);
  const std::vector<u8> pixels = Pattern(1);
  const u32 before = device->texturesAlive;
  PlatformTexture* t = r.CreateTextureOnDemand(16, 16, pixels.data());
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->texture, nullptr);
  EXPECT_EQ(t->width, 16);
  EXPECT_EQ(device->texturesAlive, before);  // nothing on the device until it is shown
  EXPECT_EQ(r.OnDemandResidentBytes(), 0u);

  Frames(1, {t});
  ASSERT_EQ(device->texturesAlive, before + 1);
  // The first copy's name is noted, to tell later that a second copy was really made.
  const u32 first = t->texture->name;
  EXPECT_EQ(device->made[first], pixels);
  EXPECT_EQ(r.OnDemandResidentBytes(), kPatternBytes);

  // Shown now and then: kept.
  Frames(90);
  Frames(1, {t});
  // The bind just before restarted the count. A hundred unbound frames reach the limit but do not
  // pass it, so the copy is still there; it goes in the frame after.
  Frames(100);
  EXPECT_EQ(device->texturesAlive, before + 1);
  // Unbound for longer than the idle time: given back, the pixels kept.
  Frames(1);
  EXPECT_EQ(device->texturesAlive, before);
  EXPECT_EQ(r.OnDemandResidentBytes(), 0u);
  // The totals are shared by all renderers rather than kept per object, so the test asks for at
  // least one texture instead of exactly one.
  EXPECT_GE(PlatformRenderer::OnDemandTextures().count, 1u);
  EXPECT_GT(PlatformRenderer::OnDemandTextures().packedBytes, 0u);

  Frames(1, {t});
  ASSERT_EQ(device->texturesAlive, before + 1);
  EXPECT_NE(t->texture->name, first);
  EXPECT_EQ(device->made[t->texture->name], pixels);

  // Given back once more, then released: nothing left on the device, nothing destroyed twice.
  Frames(102);
  EXPECT_EQ(device->texturesAlive, before);
  device->ClearCalls();
  r.ReleaseTexture(t);
  // The copy went when the texture was idle. Releasing the object now must not destroy the same
  // device texture again.
  EXPECT_FALSE(device->Saw("DestroyTexture"));
  EXPECT_EQ(device->texturesAlive, before);
}

TEST_F(OnDemand, OverTheBudgetTheLongestUnboundGoFirstButWhatIsShownStays) {
  // Room for two copies of 1024 bytes, with an idle limit too long to matter, so only the budget
  // decides.
  r.SetOnDemandLimits(2 * kPatternBytes, 100000);
  std::vector<PlatformTexture*> t;
  // Each pattern is a temporary that is gone after this statement, so the renderer has to keep
  // pixels of its own. The check on t[0] further down relies on that.
  for (u32 i = 0; i < 4; ++i) t.push_back(r.CreateTextureOnDemand(16, 16, Pattern(i).data()));
  const u32 before = device->texturesAlive;

  // A screen that shows all four keeps all four, over the budget or not.
  Frames(PlatformRenderer::kBusyFrames + 5, {t[0], t[1], t[2], t[3]});
  EXPECT_EQ(device->texturesAlive, before + 4);

  // Then t[0] goes unshown first, t[1] a little later; t[2] and t[3] are shown on.
  Frames(10, {t[1], t[2], t[3]});
  // After this t[0] has gone kBusyFrames + 10 frames unshown and t[1] exactly kBusyFrames. A copy
  // can be taken only once it is past kBusyFrames, so t[1] stays although three copies are still
  // over the budget.
  Frames(PlatformRenderer::kBusyFrames, {t[2], t[3]});
  EXPECT_EQ(device->texturesAlive, before + 3);  // t[0] went, which brought the copies down to three
  Frames(10, {t[2], t[3]});
  EXPECT_EQ(device->texturesAlive, before + 2);
  EXPECT_EQ(r.OnDemandResidentBytes(), 2 * kPatternBytes);

  // Shown again, each is made from its own pixels; the others make room.
  Frames(1, {t[0]});
  EXPECT_EQ(device->made[t[0]->texture->name], Pattern(0));
  // With t[0] back there are three copies again. One frame more than kBusyFrames puts t[2], the
  // only one not shown, past the limit, and it makes room.
  Frames(PlatformRenderer::kBusyFrames + 1, {t[0], t[3]});
  EXPECT_EQ(device->texturesAlive, before + 2);
  EXPECT_LE(r.OnDemandResidentBytes(), 2 * kPatternBytes);
  for (PlatformTexture* texture : t) r.ReleaseTexture(texture);
  EXPECT_EQ(device->texturesAlive, before);
  EXPECT_EQ(r.OnDemandResidentBytes(), 0u);
}

TEST_F(OnDemand, MadeOnTheLoaderThreadAndFromImageFiles) {
  const std::vector<u8> pixels = Pattern(3);
  PlatformTexture* loaded = nullptr;
  PlatformTexture* cleared = nullptr;
  std::thread loader([&] {
    SetThreadSlot(1, CurrentThreadId());
    loaded = r.CreateTextureOnDemand(16, 16, pixels.data());
    cleared = r.CreateTextureOnDemand(8, 8, nullptr);
    PlatformTexture* gone = r.CreateTextureOnDemand(16, 16, pixels.data());
    r.ReleaseTexture(gone);
  });
  loader.join();
  // Taken after the join but before any main thread call, so the loader's textures still wait in
  // the queue and are not counted.
  const u32 countBefore = PlatformRenderer::OnDemandTextures().count;
  Frames(1, {loaded, cleared});
  EXPECT_EQ(PlatformRenderer::OnDemandTextures().count, countBefore + 2);  // adopted; the third came and went
  EXPECT_EQ(device->made[loaded->texture->name], pixels);
  EXPECT_EQ(device->made[cleared->texture->name], std::vector<u8>(8 * 8 * 4, 0));

  // An image file: decoded once to learn its size, made from its pixels at the bind.
  Image image;
  image.width = 2;
  image.height = 2;
  image.pixels = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 4};
  std::vector<u8> file;
  ASSERT_TRUE(EncodePng(image, &file));
  PlatformTexture* fromFile = r.CreateTextureOnDemandFromMemory(file.data(), u32(file.size()));
  ASSERT_NE(fromFile, nullptr);
  u32 w = 0, h = 0;
  EXPECT_TRUE(r.GetTextureSize(fromFile, &w, &h));
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 2u);
  // The first 8 bytes of a PNG are only its signature. No size can be read from them, and since
  // the size is needed at once, the call returns null rather than an object that fails later.
  EXPECT_EQ(r.CreateTextureOnDemandFromMemory(file.data(), 8), nullptr);
  Frames(1, {fromFile});
  EXPECT_EQ(device->made[fromFile->texture->name].size(), 16u);
  // Sizes the renderer does not make give an object without texture, as CreateTexture does.
  PlatformTexture* none = r.CreateTextureOnDemand(0, 16, nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->texture, nullptr);
  r.ReleaseTexture(fromFile);
  r.ReleaseTexture(none);
  std::thread unloader([&] {
    SetThreadSlot(1, CurrentThreadId());
    r.ReleaseTexture(loaded);
    r.ReleaseTexture(cleared);
  });
  unloader.join();
  // The loader's releases are still queued after the join; the total drops back only once they
  // have run.
  r.FlushQueuedWork();
  EXPECT_EQ(PlatformRenderer::OnDemandTextures().count, countBefore);
}

TEST_F(OnDemand, PackedPixelsAreKeptAsGivenAndUnpackedAtTheBind) {
  const std::vector<u8> pixels = Pattern(5);
  std::vector<u8> packed(PlatformCompression::CompressBound(u32(pixels.size())));
  // Goes in as the room available and comes back as the bytes written, so the vector is cut to
  // that length before it is used.
  u32 packedSize = u32(packed.size());
  ASSERT_EQ(PlatformCompression::Compress(pixels.data(), u32(pixels.size()), packed.data(), &packedSize), 0u);
  packed.resize(packedSize);
  const u64 packedBefore = PlatformRenderer::OnDemandTextures().packedBytes;
  PlatformTexture* fromLoader = nullptr;
  std::thread loader([&] {
    SetThreadSlot(1, CurrentThreadId());
    fromLoader = r.CreateTextureOnDemandPacked(16, 16, packed.data(), packedSize);
  });
  loader.join();
  PlatformTexture* t = r.CreateTextureOnDemandPacked(16, 16, packed.data(), packedSize);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->texture, nullptr);
  EXPECT_EQ(t->width, 16);
  // Each keeps the stream as given (the loader's is adopted by the main thread's call).
  EXPECT_EQ(PlatformRenderer::OnDemandTextures().packedBytes, packedBefore + 2 * packedSize);
  // Both textures are bound for the first time here, so this one frame unpacks both streams. The
  // results must be the same whichever thread handed the stream over.
  Frames(1, {t, fromLoader});
  EXPECT_EQ(device->made[t->texture->name], pixels);
  EXPECT_EQ(device->made[fromLoader->texture->name], pixels);

  // A stream that unpacks to other than the texture's pixels is found out at the bind and never
  // made; made at once, it gives no texture at all.
  PlatformTexture* wrongSize = r.CreateTextureOnDemandPacked(16, 8, packed.data(), packedSize);
  // Half a stream cannot give all the pixels. The object is handed out all the same, because the
  // stream is not unpacked before the bind.
  PlatformTexture* cut = r.CreateTextureOnDemandPacked(16, 16, packed.data(), packedSize / 2);
  const u32 alive = device->texturesAlive;
  // Two frames, so the second bind also meets a texture that failed before and must again leave
  // the device as it was.
  Frames(2, {wrongSize, cut});
  EXPECT_EQ(device->texturesAlive, alive);
  // The stream unpacks to 1024 bytes, but 16 x 8 pixels need 512. The call has to unpack at once,
  // so it can report the mismatch by returning null.
  EXPECT_EQ(r.CreateTexturePacked(16, 8, packed.data(), packedSize), nullptr);
  PlatformTexture* atOnce = r.CreateTexturePacked(16, 16, packed.data(), packedSize);
  ASSERT_NE(atOnce, nullptr);
  EXPECT_EQ(device->made[atOnce->texture->name], pixels);
  for (PlatformTexture* texture : {t, fromLoader, wrongSize, cut, atOnce}) r.ReleaseTexture(texture);
}
