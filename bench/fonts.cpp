// Text layout cost: one frame's batched menu text (measuring, alignment and quads into the vertex
// buffer) with the generated interface and title fonts, over the recording device so that only the
// fonts' own work is timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Core/FlashFontMgr.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformFlashFont.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/PlatformScreenFont.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Core/ScreenFontMgr.h"

namespace {

struct Fonts {
  std::unique_ptr<PlatformRenderer> renderer;
  std::unique_ptr<ScreenFontMgr> screen;
  std::unique_ptr<FlashFontMgr> title;
  RecordingRenderDevice* device = nullptr;
  bool ok = false;

  Fonts() {
    SetThreadSlot(0, CurrentThreadId());
    renderer = std::make_unique<PlatformRenderer>();
    auto recording = std::make_unique<RecordingRenderDevice>();
    device = recording.get();
    if (renderer->InitWithDevice(std::move(recording), false) != 0) return;
    screen.reset(new ScreenFontMgr(renderer.get()));
    title.reset(new FlashFontMgr(renderer.get()));
    ok = screen->CreateFont(0, "VoskStrings_EFIGSP", 4096, 512, 48) == 0 &&
         title->CreateFont(0, "CWKFont3_48", 300, 0) == 0;
  }
  ~Fonts() {
    screen.reset();
    title.reset();
  }
  // The recording device keeps a line per buffer upload; dropped now and then so it stays small.
  void Trim(u64 iteration) {
    if ((iteration & 1023) == 0) device->ClearCalls();
  }
};

// A menu's worth of text: 16 centred items of about 20 characters (about 300 glyphs), one frame.
void BM_MenuFrameOfScreenText(benchmark::State& state) {
  Fonts fonts;
  if (!fonts.ok) {
    state.SkipWithError("the generated fonts did not load");
    return;
  }
  const char16_t* items[4] = {u"Local Game", u"Online Play: 4 players", u"Leaderboards and Stats", u"Options\nand Help"};
  u64 n = 0;
  for (auto _ : state) {
    fonts.Trim(++n);
    fonts.screen->Update(0.016f);
    for (int i = 0; i < 16; ++i)
      fonts.screen->DrawFontTextFit(0, 0.8f - 0.1f * i, 1.2f, 1.2f, 0, 0xFFFFFFFFu, items[i & 3], 2, -960000, 1.5f);
    benchmark::DoNotOptimize(fonts.screen->GetFont(0)->GetVertexCount());
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_MenuFrameOfScreenText);

// One fitted screen title with the vector font.
void BM_FittedTitle(benchmark::State& state) {
  Fonts fonts;
  if (!fonts.ok) {
    state.SkipWithError("the generated fonts did not load");
    return;
  }
  u64 n = 0;
  for (auto _ : state) {
    fonts.Trim(++n);
    fonts.title->Update(0.016f);
    const f32 scale = fonts.title->GetTextExtent(0, u"Voice Chat Settings", 2.0f, 2.2f, false);
    fonts.title->DrawFontText(0, 0.65f, scale, 2.0f, 0, 0xFFFFFFFFu, u"Voice Chat Settings", 2, -960000);
    benchmark::DoNotOptimize(fonts.title->GetFont(0)->GetVertexCount());
  }
}
BENCHMARK(BM_FittedTitle);

}  // namespace
