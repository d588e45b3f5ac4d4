// The eleven movies (the attract movie, the story's nine and the trailer), as short VP8 and Vorbis
// clips in WebM under each movie's base name in Video/ (the
// game names them "menudemo.bk2" and so on; the player finds "menudemo.webm"). Each is two seconds
// of a colour of its own with a white square crossing it and a bar that fills as it plays, over two
// tones of its own. Encoded in parallel; the bytes depend only on the movie.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "Core/Platform/VideoMovieWriter.h"
#include "Datagen.h"

namespace {

struct MovieSpec {
  const char* name;
  u8 r, g, b;     // the background
  f64 low, high;  // the two tones (Hz)
};

const MovieSpec kMovies[] = {
    {"menudemo", 40, 90, 170, 220.0, 330.0},         {"intro_0A", 170, 60, 40, 196.0, 294.0},
    {"chapter_01", 60, 150, 70, 262.0, 392.0},       {"chapter_02", 150, 130, 40, 247.0, 370.0},
    {"chapter_03", 120, 50, 150, 233.0, 349.0},      {"chapter_04", 40, 140, 140, 208.0, 311.0},
    {"chapter_05", 160, 80, 110, 277.0, 415.0},      {"chapter_06", 90, 90, 90, 185.0, 277.0},
    {"chapter_07", 140, 110, 70, 294.0, 440.0},      {"ending_sequence", 30, 30, 60, 175.0, 262.0},
    {"trailer", 200, 160, 60, 311.0, 466.0},
};

constexpr u32 kWidth = 1280, kHeight = 720, kRate = 15, kFrames = 30, kSoundRate = 22050;

void Paint(const MovieSpec& m, u32 index, u8* rgba) {
  const u32 square = 160;
  const u32 left = (kWidth - square) * index / (kFrames - 1);
  const u32 top = (kHeight - square) / 2;
  const u32 barTop = kHeight - 60, barRight = kWidth * (index + 1) / kFrames;
  for (u32 y = 0; y < kHeight; ++y) {
    u8* row = rgba + size_t(y) * kWidth * 4;
    for (u32 x = 0; x < kWidth; ++x) {
      u8 r = m.r, g = m.g, b = m.b;
      if (x >= left && x < left + square && y >= top && y < top + square) r = g = b = 235;
      else if (y >= barTop && y < barTop + 20 && x < barRight) r = g = b = 16;
      row[4 * x] = r;
      row[4 * x + 1] = g;
      row[4 * x + 2] = b;
      row[4 * x + 3] = 255;
    }
  }
}

std::vector<i16> Sound(const MovieSpec& m) {
  const u32 frames = kSoundRate * kFrames / kRate;
  std::vector<i16> pcm(size_t(frames) * 2);
  for (u32 i = 0; i < frames; ++i) {
    f64 t = f64(i) / kSoundRate;
    f64 f = t < 1.0 ? m.low : m.high;  // one tone for each second
    f64 fade = std::min({1.0, t * 20, (f64(frames) / kSoundRate - t) * 20});
    i16 v = i16(std::lround(9000 * fade * std::sin(2 * M_PI * f * t)));
    pcm[2 * i] = v;
    pcm[2 * i + 1] = v;
  }
  return pcm;
}

bool MakeMovie(const datagen::Context& ctx, const MovieSpec& m) {
  MovieWriteParams params;
  params.width = kWidth;
  params.height = kHeight;
  params.framesPerSecond = kRate;
  params.frameCount = kFrames;
  params.sampleRate = kSoundRate;
  params.channels = 2;
  params.videoBitRate = 600000;
  const std::filesystem::path final = ctx.out / "Video" / (std::string(m.name) + ".webm");
  std::filesystem::path part = final;
  part += ".part";
  bool ok = WriteMovieFile(part, params, [&](u32 index, u8* rgba) { Paint(m, index, rgba); }, Sound(m));
  std::string bytes;
  ok = ok && datagen::ReadFile(part, &bytes) && datagen::WriteFile(final, bytes);
  std::error_code ec;
  std::filesystem::remove(part, ec);
  if (!ok) std::fprintf(stderr, "datagen: could not write the movie %s\n", m.name);
  return ok;
}

}  // namespace

DATAGEN_STEP(Movies, 41) {
  std::error_code ec;
  std::filesystem::create_directories(ctx.out / "Video", ec);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (size_t w = 0; w < std::size(kMovies); ++w)
    threads.emplace_back([&] {
      for (size_t i; (i = next++) < std::size(kMovies) && !failed;)
        if (!MakeMovie(ctx, kMovies[i])) failed = true;
    });
  for (std::thread& t : threads) t.join();
  return !failed;
}
