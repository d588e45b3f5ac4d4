// The cost of a level's scenery and a player per frame (the background with its five parallax layers,
// a backdrop and a puppet changing state, advanced and drawn through the renderer over a device that
// does nothing), and of reading a full folder of face pictures at load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Core/Memory.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/Backdrops/BackdropHubPieces.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "Pieces/Player/PlayerPiece.h"

namespace {

// Empties the calls a draw makes on the device, so that the timings show the renderer's and the
// pieces' work. Whatever is not overridden here still runs the base class's version.
class NullDevice : public RecordingRenderDevice {
 public:
  void SetVertexConstants(u32, const f32*, u32) override {}
  void SetPixelConstants(u32, const f32*, u32) override {}
  void BindTexture(DeviceTexture*) override {}
  void BindStream(PlatformVertexBuffer*, u32) override {}
  // Draws and texture creation claim success, so the callers carry on as they would with a working
  // device.
  bool DrawTriangleList(u32) override { return true; }
  bool CreateTexture(DeviceTexture* texture, const void*) override { return true; }
  void DestroyTexture(DeviceTexture*) override {}
};

// Returns null if the device, either shader or the frame fails to start. The frame is opened once,
// here, and the benchmarks do all their drawing inside it.
std::unique_ptr<PlatformRenderer> MakeRenderer() {
  auto renderer = std::make_unique<PlatformRenderer>();
  if (renderer->InitWithDevice(std::make_unique<NullDevice>(), false) != 0 || renderer->LoadShader(5) != 0 ||
      renderer->LoadShader(7) != 0 || !renderer->StartFrame())
    return nullptr;
  return renderer;
}

void BM_SceneFrame(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  auto renderer = MakeRenderer();
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  CreateBackgroundBuffers(renderer.get());
  SetBackground(0, 200, 80, 3, false);
  {
    // The pieces live in an inner scope so that they are destroyed before the shared buffers and
    // the shared quad are released below.
    BackgroundCrossesPiece background;
    BackdropHub1Piece hub;
    PlayerPiece tmpl;
    if (background.Load(renderer.get(), "Bkgrd_Crosses") || hub.Load(renderer.get(), "hub1_bg") ||
        tmpl.Load(renderer.get(), "LittleGuyAnims")) {
      state.SkipWithError("the generated data is missing");
      return;
    }
    // The loaded template stays untouched; the state changes are made on this copy.
    PlayerPiece puppet(tmpl);
    CameraNode camera(renderer.get());
    camera.SetViewRect(-4, 4, 3.25f, -1.25f);
    u32 step = 0;
    for (auto _ : state) {
      // A new state on each frame, wrapping after PS_Count, puts the cost of switching into every
      // iteration instead of timing one settled clip.
      puppet.SetPlayerState(step++ % PS_Count);
      background.Update(1.0f / 60);
      hub.Update(1.0f / 60);
      puppet.Update(1.0f / 60);
      background.Draw(&camera, 0, 965000, GetBackgroundAverageColour());
      hub.DrawAt(1, 0, &camera, false, 950000, 0xFFFFFFFF, 0, 0);
      puppet.DrawAt(-1, 0, &camera, false, 0, 0xFFFFFFFF, 0, 0);
    }
  }
  ReleaseBackgroundBuffers();
  FlashObject::ReleaseSharedQuad();
}
BENCHMARK(BM_SceneFrame);

void BM_LoadSixtyFaces(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "caperwick-bench-faces";
  std::filesystem::create_directories(folder);
  Image face;
  face.width = face.height = 128;
  face.pixels.resize(128 * 128 * 4);
  // A row is 128 * 4 = 512 bytes, and 512 * 7 is a multiple of 256, so i * 7 alone would repeat
  // the same row. Adding i / 512 shifts each row by one: row 0 starts with 0, row 1 with 1.
  for (size_t i = 0; i < face.pixels.size(); ++i) face.pixels[i] = u8(i * 7 + i / 512);
  for (int i = 0; i < 60; ++i)
    if (!WritePng(folder / ("face" + std::to_string(i) + ".png"), face)) {
      state.SkipWithError("the face pictures could not be written");
      return;
    }
  auto renderer = MakeRenderer();
  if (!renderer) {
    state.SkipWithError("no renderer");
    return;
  }
  {
    PlayerPiece tmpl;
    if (tmpl.Load(renderer.get(), "LittleGuyAnims")) {
      state.SkipWithError("the generated data is missing");
      return;
    }
    // Every iteration reads the whole folder again into the same template.
    for (auto _ : state) tmpl.LoadUserFaces(folder);
    // The rate is faces over measured time: 10 iterations in 2 seconds would show 300.
    state.counters["faces/s"] = benchmark::Counter(f64(state.iterations()) * 60, benchmark::Counter::kIsRate);
  }
  // A static call, since the faces outlast the template that loaded them; the renderer is still
  // alive at this point.
  PlayerPiece::ReleaseUserFaces();
  FlashObject::ReleaseSharedQuad();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadSixtyFaces);

}  // namespace
