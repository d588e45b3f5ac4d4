// The animation player's own cost: building the tables of a loaded file, advancing every clip of a
// large asset, and walking it to draw (through the renderer over a device that does nothing, so only
// the walk and the renderer's bookkeeping are timed).
#include <benchmark/benchmark.h>

#include <memory>

#include "AnimWriter.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Pieces/FlashObject.h"

namespace {

// A device that keeps nothing: the recording device's answers without its call log.
class NullDevice : public RecordingRenderDevice {
 public:
  void SetVertexConstants(u32, const f32*, u32) override {}
  void SetPixelConstants(u32, const f32*, u32) override {}
  void BindTexture(DeviceTexture*) override {}
  void BindStream(PlatformVertexBuffer*, u32) override {}
  bool DrawTriangleList(u32) override { return true; }
};

// Like the player's asset: 140 clips of 30 frames, each with its label and frame marker, all playing;
// every fifth clip nests two more.
std::vector<u8> LargeAsset() {
  datagen::AnimAssetSpec desc;
  desc.name = "Large";
  desc.pixelsPerUnit = 16;
  for (int i = 0; i < 140; ++i) {
    datagen::AnimClipSpec clip;
    clip.name = "kClip" + std::to_string(i);
    clip.frames = 30;
    clip.playing = clip.loop = true;
    if (i % 5 != 0) clip.parent = "kClip" + std::to_string(i - i % 5);
    desc.clips.push_back(clip);
  }
  datagen::AnimFileDesc file;
  std::vector<datagen::ClipSetting> settings;
  datagen::BuildAnimAsset(desc, &file, &settings);
  std::vector<u8> data;
  datagen::BuildAnimData(file, &data);
  return data;
}

const std::string& LargeSettings() {
  static const std::string text = [] {
    std::vector<datagen::ClipSetting> s;
    for (int i = 0; i < 140; ++i) s.push_back({"kClip" + std::to_string(i), true, true});
    return datagen::BuildSettingsText(s);
  }();
  return text;
}

void BM_ParseLargeAsset(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  const std::vector<u8> data = LargeAsset();
  for (auto _ : state) {
    FlashObject anim(nullptr, 5, 0);
    benchmark::DoNotOptimize(anim.Parse(data.data(), u32(data.size()), LargeSettings().data(), u32(LargeSettings().size())));
  }
  state.SetBytesProcessed(i64(state.iterations()) * i64(data.size()));
}
BENCHMARK(BM_ParseLargeAsset);

void BM_AdvanceLargeAsset(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  const std::vector<u8> data = LargeAsset();
  FlashObject anim(nullptr, 5, 0);
  if (!anim.Parse(data.data(), u32(data.size()), LargeSettings().data(), u32(LargeSettings().size())))
    state.SkipWithError("the large asset does not parse");
  for (auto _ : state) anim.Advance(1.0f / 60);
}
BENCHMARK(BM_AdvanceLargeAsset);

void BM_DrawLargeAsset(benchmark::State& state) {
  SetThreadSlot(0, CurrentThreadId());
  auto renderer = std::make_unique<PlatformRenderer>();
  if (renderer->InitWithDevice(std::make_unique<NullDevice>(), false) != 0 || renderer->LoadShader(5) != 0) {
    state.SkipWithError("no renderer");
    return;
  }
  if (!renderer->StartFrame()) {
    state.SkipWithError("no frame to draw in");
    return;
  }
  const std::vector<u8> data = LargeAsset();
  {
    FlashObject anim(renderer.get(), 5, 0);
    if (!anim.Parse(data.data(), u32(data.size()), nullptr, 0)) state.SkipWithError("the large asset does not parse");
    Matrix world, projection;
    u64 quads = 0;
    for (auto _ : state) {
      anim.Draw(world, projection, false, 1000, 0xFFFFFFFF, 1, 0, 1);
      quads += 280;  // a label and a marker per clip
    }
    state.counters["quads/s"] = benchmark::Counter(f64(quads), benchmark::Counter::kIsRate);
  }
  FlashObject::ReleaseSharedQuad();
}
BENCHMARK(BM_DrawLargeAsset);

}  // namespace
