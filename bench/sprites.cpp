// Sprites per frame: textured quads drawn one draw call each, the way animations draw, at 1280 x 720
// through the OpenGL renderer (Mesa's llvmpipe when run headless), with the frame finished before the
// clock stops. SpritesIn64th is how many such sprites fit in one 1/64 s frame at that load.
// DrawCallCpu is the time the renderer's own code spends per sprite (depth, tint, texture and the draw
// with its matrix) over a device that does nothing, i.e. apart from the driver.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/RenderDevice.h"

namespace {
// Sprite i draws buffer i % 64, so neighbouring sprites do not share a buffer although all 64 hold
// the same quad.
constexpr u32 kBuffers = 64;
constexpr u32 kTextures = 8;

// Holds plain pointers that belong to the renderer and has no destructor, so ReleaseScene has to
// run while that renderer is still alive. Both lists are filled to kBuffers and kTextures entries,
// which the modulo indexing in DrawSprites relies on.
struct Scene {
  std::vector<PlatformVertexBuffer*> buffers;
  std::vector<PlatformTexture*> textures;
  std::vector<Matrix> placements;
};

// Quads of 64 x 64 pixels (0.18 view units) in sprite layout, textures of 64 x 64 with alpha edges.
Scene MakeScene(PlatformRenderer* r, u32 sprites) {
  Scene s;
  const f32 h = 0.09f;
  // Two triangles of three vertices, each x, y, z, u, v. Five floats make the 20-byte stride and
  // six vertices the 120 bytes copied into each buffer. v runs from 1 at the bottom edge to 0 at
  // the top.
  const f32 quad[6][5] = {{-h, -h, 0, 0, 1}, {-h, h, 0, 0, 0}, {h, h, 0, 1, 0},
                          {h, h, 0, 1, 0},   {h, -h, 0, 1, 1}, {-h, -h, 0, 0, 1}};
  for (u32 i = 0; i < kBuffers; ++i) {
    PlatformVertexBuffer* b = r->CreateVertexBuffer(6, 20);
    void* data = nullptr;
    if (b && r->LockVertexBuffer(b, &data)) {
      std::memcpy(data, quad, sizeof(quad));
      r->UnlockVertexBuffer(b);
    }
    s.buffers.push_back(b);
  }
  std::vector<u32> pixels(64 * 64);
  for (u32 t = 0; t < kTextures; ++t) {
    for (u32 y = 0; y < 64; ++y)
      for (u32 x = 0; x < 64; ++x) {
        // A border four texels wide (0 to 3 and 60 to 63) is fully transparent and the rest
        // opaque. The colour parts stay within a byte: t * 30 reaches 210 for the last texture and
        // x * 4 reaches 236 at x = 59.
        bool edge = x < 4 || y < 4 || x > 59 || y > 59;
        pixels[y * 64 + x] = edge ? 0 : 0xFF000000u | (t * 30u << 16) | (x * 4u << 8) | (y * 4u);
      }
    s.textures.push_back(r->CreateTexture(64, 64, pixels.data()));
  }
  // A fixed seed gives each run the same placements, so timings can be compared between runs.
  std::srand(7);
  for (u32 i = 0; i < sprites; ++i) {
    Matrix m;
    // x falls between -1.7 and 1.699 and y between -0.95 and 0.949, in steps of a thousandth.
    m.SetTranslation((std::rand() % 3400 - 1700) / 1000.0f, (std::rand() % 1900 - 950) / 1000.0f, 0);
    s.placements.push_back(m);
  }
  return s;
}

void DrawSprites(PlatformRenderer* r, const Scene& s) {
  r->SetShader(kShaderFlashSprite);
  r->SetProjectionMatrix(r->GetScreenMatrix());
  // Each sprite lies 20 nearer than the one before. With 3000 sprites the last is drawn at 440020;
  // whole numbers of this size are exact in an f32, so no two sprites share a depth.
  f32 depth = 500000;
  for (size_t i = 0; i < s.placements.size(); ++i) {
    r->SetDepth(depth);
    depth -= 20;
    // The tint never changes, but it is set for each sprite so that its cost counts in the time
    // per sprite.
    r->SetColorMultiplier(0xFFFFFFFF);
    r->SetTexture(s.textures[(i / 16) % kTextures]);  // runs of 16 sprites share a texture
    r->DrawTriangles(s.buffers[i % kBuffers], 2, &s.placements[i]);
  }
}

// The scene keeps its old pointers afterwards and must not be drawn again.
void ReleaseScene(PlatformRenderer* r, Scene& s) {
  for (auto* b : s.buffers) r->ReleaseVertexBuffer(b);
  for (auto* t : s.textures) r->ReleaseTexture(t);
}

// The scene is built and released outside the timed loop. A frame that cannot start leaves the
// loop by break, not return, so that the release still happens.
void SpritesPerFrame(benchmark::State& state) {
  OffscreenRenderer gl;
  if (!gl.Start(1280, 720)) {
    state.SkipWithError(gl.Error().c_str());
    return;
  }
  PlatformRenderer* r = gl.Renderer();
  Scene scene = MakeScene(r, u32(state.range(0)));
  f64 seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!r->StartFrame()) {
      state.SkipWithError("no frame to draw in");
      break;
    }
    DrawSprites(r, scene);
    r->EndFrame();
    // OpenGL may queue the draws; without this wait the clock could stop before they were
    // rendered.
    r->WaitForDevice();
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
  }
  // How many sprites one 1/64 s frame holds at this load's cost per frame.
  const f64 frame = seconds / f64(state.iterations());
  // For example, 1000 sprites in 1/128 s give 1000 / (64 / 128) = 2000. The fixed cost of a frame
  // is spread over its sprites too, so small loads give a lower figure than large ones.
  state.counters["SpritesIn64th"] = f64(state.range(0)) / (64.0 * frame);
  ReleaseScene(r, scene);
}
// Wall time is used because llvmpipe rasterizes on threads of its own, which the main thread's CPU
// time would miss.
BENCHMARK(SpritesPerFrame)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Arg(2000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A device that accepts everything and does nothing.
class NullRenderDevice : public RenderDevice {
 public:
  bool GetDesktopMode(DisplayModeInfo* m) override {
    *m = {1280, 720, 1, 60};
    return true;
  }
  u32 GetModeCount() override { return 0; }
  bool GetMode(u32, DisplayModeInfo*) override { return false; }
  bool GetCurrentMode(DisplayModeInfo* m) override { return GetDesktopMode(m); }
  void GetWindowRect(i32 rect[4]) override { rect[0] = rect[1] = 0, rect[2] = 1280, rect[3] = 720; }
  void SetWindowRect(const i32*) override {}
  void GetClientSize(i32* w, i32* h) override { *w = 1280, *h = 720; }
  bool IsMinimized() override { return false; }
  u32 PixelShaderVersion() override { return 0x300; }
  u32 VertexShaderVersion() override { return 0x300; }
  DeviceStatus TestCooperativeLevel() override { return DeviceStatus::Ok; }
  bool Reset(bool) override { return true; }
  void Clear(u32, f32) override {}
  bool BeginScene() override { return true; }
  bool EndScene() override { return true; }
  bool Present() override { return true; }
  void SetDefaultStates() override {}
  void SetCullNone() override {}
  void SetBlendSourceAlpha(bool) override {}
  void SetDepthEnabled(bool) override {}
  // The source is ignored. The vector owns the shaders through unique_ptr, so a returned pointer
  // stays valid when the vector grows, until the device is destroyed.
  DeviceShader* CreateShader(bool vertex, const std::string& name, const std::string&, std::string*) override {
    m_Shaders.push_back(std::make_unique<DeviceShader>());
    m_Shaders.back()->vertex = vertex;
    m_Shaders.back()->name = name;
    return m_Shaders.back().get();
  }
  bool PreparePair(DeviceShader*, DeviceShader*, std::string*) override { return true; }
  void ReleasePair(DeviceShader*, DeviceShader*) override {}
  DeviceDeclaration* CreateDeclaration(VertexLayout) override { return &m_Declaration; }
  void BindShaders(DeviceShader*, DeviceShader*, DeviceDeclaration*) override {}
  // A register is four floats, 16 bytes: first = 4 and n = 2 write floats 16 to 23. The caller has
  // to keep first + n within the 16 registers of m_Registers.
  void SetVertexConstants(u32 first, const f32* v, u32 n) override { std::memcpy(&m_Registers[first * 4], v, n * 16); }
  void SetPixelConstants(u32 first, const f32* v, u32 n) override { std::memcpy(&m_Registers[first * 4], v, n * 16); }
  bool CreateTexture(DeviceTexture* t, const void*) override {
    t->name = 1;
    return true;
  }
  bool CreateRenderTarget(DeviceTexture*) override { return false; }
  void DestroyTexture(DeviceTexture*) override {}
  bool UploadBuffer(PlatformVertexBuffer* b, const void*, u32) override {
    b->name = 1;
    return true;
  }
  void DestroyBuffer(PlatformVertexBuffer*) override {}
  void BindTexture(DeviceTexture*) override {}
  void BindStream(PlatformVertexBuffer*, u32) override {}
  bool DrawTriangleList(u32 triangles) override {
    benchmark::DoNotOptimize(triangles);
    return true;
  }
  bool SetRenderTarget(DeviceTexture*) override { return false; }
  bool ReadPixels(DeviceTexture*, Image*) override { return false; }

 private:
  std::vector<std::unique_ptr<DeviceShader>> m_Shaders;
  DeviceDeclaration m_Declaration;
  // Vertex and pixel constants share this space and overwrite each other, which does not matter
  // because the device never reads them back.
  f32 m_Registers[64] = {};
};

void DrawCallCpu(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  PlatformRenderer r;
  // Both calls return 0 on success, and the shader is loaded only once the device has been
  // accepted. The renderer takes ownership of the device.
  if (r.InitWithDevice(std::make_unique<NullRenderDevice>(), false) != 0 || r.LoadShader(kShaderFlashSprite) != 0) {
    state.SkipWithError("the renderer did not start over the null device (is the data set built?)");
    return;
  }
  const u32 sprites = 1000;
  Scene scene = MakeScene(&r, sprites);
  for (auto _ : state) {
    // The start of the frame is timed as well, its cost shared among the 1000 sprites.
    if (!r.StartFrame()) {
      state.SkipWithError("no frame to draw in");
      break;
    }
    DrawSprites(&r, scene);
  }
  state.SetItemsProcessed(state.iterations() * sprites);
  // kIsRate divides the sprites drawn by the elapsed CPU time and kInvert turns that into seconds
  // per sprite: 100 iterations in 0.02 s are 5,000,000 sprites a second, shown as 200 ns.
  state.counters["PerDraw"] = benchmark::Counter(f64(state.iterations()) * sprites,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ReleaseScene(&r, scene);
}
BENCHMARK(DrawCallCpu)->Unit(benchmark::kMicrosecond);
}  // namespace
