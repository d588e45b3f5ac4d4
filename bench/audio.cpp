// Sound and movie costs on the generated data set:
//  LoadSfx            loading every sound effect at start-up (read, parse, decode, make the buffers);
//  DecodeMusic        decoding a whole stereo music track's WMA packets (times_realtime: how fast);
//  MixVoices/N        mixing one 1/64 s frame of output with N sound effects playing (loopback);
//  MovieFrame         one frame of the 1280 x 720 attract movie: decode, and upload plus draw offscreen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/Clock.h"
#include "Core/Memory.h"
#include "Core/Platform/AudioWaveFile.h"
#include "Core/Platform/AudioWmaCodec.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformAudio.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/ProtectedFile.h"
#include "Nodes/AudioNode.h"

namespace {

void UseGeneratedData() {
  setenv("ALSOFT_DRIVERS", "null", 0);
  SetThreadSlot(0, CurrentThreadId());
  SetAudioOutputOptions({true, 44100});
}

void LoadSfx(benchmark::State& state) {
  UseGeneratedData();
  for (auto _ : state) {
    AudioNode* node = new AudioNode();
    node->LoadSfx();
    state.PauseTiming();
    delete node;
    state.ResumeTiming();
  }
}
BENCHMARK(LoadSfx)->Unit(benchmark::kMillisecond);

void DecodeMusic(benchmark::State& state) {
  UseGeneratedData();
  u8 key[kProtectedKeySize];
  BuildProtectedFileKey("mainmenu_1", ProtectedSoundKeyStart(), key);
  ProtectedFileData plain;
  if (!ReadProtectedFile("Sounds\\mainmenu_1.wma", key, nullptr, &plain)) {
    state.SkipWithError("no generated music");
    return;
  }
  const u8* body = plain.Body();
  u64 size = plain.BodyLength();
  WaveFile reader;
  u8 format[40];
  u32 packets = 0, tableBytes = 0;
  if (reader.Open(body, size) != kResultOk) {
    ReleaseProtectedFile(&plain);
    state.SkipWithError("the generated music does not open");
    return;
  }
  reader.GetFormat(format, nullptr, body, size);
  reader.GetPacketTableSize(&packets, &tableBytes, body, size);
  std::vector<u32> table(tableBytes / 4);
  reader.GetPacketTable(table.data(), body, size);
  std::vector<u8> data(reader.GetSampleDataSize());
  u64 read = 0;
  const bool sampled = reader.ReadSampleData(0, data.data(), data.size(), &read, body, size) == kResultOk;
  ReleaseProtectedFile(&plain);
  if (!sampled || table.empty()) {
    state.SkipWithError("the generated music holds no packets");
    return;
  }
  f64 seconds = f64(table.back()) / 4 / ReadWaveFormat(format).samplesPerSec;
  std::vector<i16> pcm;
  for (auto _ : state) {
    if (!DecodeWmaSound(format, data.data(), packets, table.data(), &pcm)) {
      state.SkipWithError("the generated music does not decode");
      break;
    }
    benchmark::DoNotOptimize(pcm.data());
  }
  // Seconds of sound decoded per second of work: how many times faster than it plays.
  state.counters["times_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(DecodeMusic)->Unit(benchmark::kMicrosecond);

void MixVoices(benchmark::State& state) {
  UseGeneratedData();
  AudioNode* node = new AudioNode();
  node->LoadSfx();
  PlatformAudio* engine = node->GetXAudio2();
  for (i64 i = 0; i < state.range(0); ++i) node->PlaySfx(115, 0.1f, true);  // the fan's loop
  std::vector<f32> out(2 * 44100 / 64 + 2);
  for (auto _ : state) engine->RenderLoopback(out.data(), 44100 / 64);
  delete node;
}
BENCHMARK(MixVoices)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

void MovieFrame(benchmark::State& state) {
  UseGeneratedData();
  OffscreenRenderer gl;
  if (!gl.Start(1280, 720)) {
    state.SkipWithError("no OpenGL");
    return;
  }
  SteppedClock clock;
  SetClock(&clock);
  PlatformVideo* video = new PlatformVideo();
  video->Open(gl.Renderer(), nullptr, "menudemo.bk2", true);
  for (auto _ : state) {
    clock.Advance(1.0 / 15);
    video->Update(1 / 60.f);
    if (!gl.Renderer()->StartFrame()) {
      state.SkipWithError("no frame to draw in");
      break;
    }
    video->Render();
    gl.Renderer()->WaitForDevice();
    gl.Renderer()->EndFrame();
  }
  video->Close();
  delete video;
  SetClock(nullptr);
}
BENCHMARK(MovieFrame)->Unit(benchmark::kMillisecond);

}  // namespace
