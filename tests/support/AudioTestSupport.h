// Shared by the audio tests: a data folder of made-up sound files, the loopback output, and the
// measures (level, pitch) used to check what the engine rendered.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/AudioWmaCodec.h"
#include "Core/Platform/PlatformAudio.h"
#include "Core/ProtectedFile.h"
#include "Core/Settings.h"
#include "TestEnv.h"

namespace audiotest {

constexpr u32 kRate = 22050;

inline std::vector<i16> Tone(f64 hz, f64 seconds, f64 amplitude, u32 channels = 1, f64 rightHz = 0) {
  u32 frames = u32(seconds * kRate);
  std::vector<i16> pcm(size_t(frames) * channels);
  for (u32 i = 0; i < frames; ++i)
    for (u32 c = 0; c < channels; ++c) {
      f64 f = (c == 1 && rightHz > 0) ? rightHz : hz;
      pcm[size_t(i) * channels + c] = i16(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * f * i / kRate)));
    }
  return pcm;
}

inline std::vector<u8> XwmaOf(const std::vector<i16>& pcm, u32 channels = 1) {
  std::vector<u8> file;
  EXPECT_TRUE(WriteXwmaFile(pcm.data(), u32(pcm.size() / channels), {kRate, u16(channels), 32000u * channels}, &file));
  return file;
}

inline std::vector<u8> Protect(const std::vector<u8>& body, const char* name) {
  u8 key[kProtectedKeySize];
  BuildProtectedFileKey(name, ProtectedSoundKeyStart(), key);
  return WriteProtectedFile(body.data(), u32(body.size()), u32(body.size()), key);
}

// A data folder of its own for the test's lifetime (CAPERWICK_DATA), with a Sounds folder.
class TempData {
 public:
  TempData() {
    m_Path = m_Home.Path() / "GameData";
    std::filesystem::create_directories(m_Path / "Sounds");
    if (const char* prev = std::getenv("CAPERWICK_DATA")) m_Previous = prev;
    setenv("CAPERWICK_DATA", m_Path.c_str(), 1);
  }
  ~TempData() {
    if (m_Previous.empty()) unsetenv("CAPERWICK_DATA");
    else setenv("CAPERWICK_DATA", m_Previous.c_str(), 1);
  }
  void Write(const std::string& relative, const std::vector<u8>& bytes) const {
    std::filesystem::path p = m_Path / relative;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // an empty file is written too
    std::fclose(f);
  }
  void WriteSound(const std::string& name, const std::vector<u8>& bytes) const { Write("Sounds/" + name + ".wma", bytes); }
  const std::filesystem::path& Path() const { return m_Path; }

 private:
  ScopedTempHome m_Home;
  std::filesystem::path m_Path;
  std::string m_Previous;
};

// Every engine made while this lives renders only through RenderLoopback, at the sounds' own rate
// (so nothing is resampled and the samples come out as they went in, times the volume).
class LoopbackOutput {
 public:
  LoopbackOutput() {
    m_Previous = GetAudioOutputOptions();
    SetAudioOutputOptions({true, kRate});
  }
  ~LoopbackOutput() { SetAudioOutputOptions(m_Previous); }

 private:
  AudioOutputOptions m_Previous;
};

// Rendered stereo frames and measures over them.
struct Rendered {
  std::vector<f32> samples;  // interleaved left, right

  size_t Frames() const { return samples.size() / 2; }
  f64 Rms(u32 channel, size_t from = 0, size_t to = ~size_t(0)) const {
    if (to > Frames()) to = Frames();
    f64 sum = 0;
    for (size_t i = from; i < to; ++i) sum += f64(samples[2 * i + channel]) * samples[2 * i + channel];
    return to > from ? std::sqrt(sum / f64(to - from)) : 0;
  }
  f64 Peak(u32 channel, size_t from = 0, size_t to = ~size_t(0)) const {
    if (to > Frames()) to = Frames();
    f64 peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, f64(std::fabs(samples[2 * i + channel])));
    return peak;
  }
  // The frequency from the rising zero crossings between from and to.
  f64 Pitch(u32 channel, size_t from = 0, size_t to = ~size_t(0)) const {
    if (to > Frames()) to = Frames();
    i64 first = -1, last = -1;
    u32 crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
      if (samples[2 * (i - 1) + channel] < 0 && samples[2 * i + channel] >= 0) {
        if (first < 0) first = i64(i);
        last = i64(i);
        ++crossings;
      }
    }
    return crossings > 1 ? f64(crossings - 1) * kRate / f64(last - first) : 0;
  }
};

inline Rendered Render(PlatformAudio* audio, f64 seconds) {
  Rendered r;
  u32 frames = u32(seconds * audio->OutputSampleRate());
  r.samples.resize(size_t(frames) * 2);
  EXPECT_TRUE(audio->RenderLoopback(r.samples.data(), frames));
  return r;
}

// Waits until the condition holds; the worker runs on its own clock.
inline bool WaitFor(const std::function<bool()>& condition) {
  while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

// The main thread's heap, the loopback output and a data folder: what every engine test needs.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }
  TempData data;
  LoopbackOutput output;
};

}  // namespace audiotest
