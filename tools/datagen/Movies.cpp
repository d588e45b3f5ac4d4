// The eleven movies (the attract movie, the story's nine and the trailer), as short VP8 and Vorbis
// clips in WebM under each movie's base name in Video/ (the game names them "menudemo.bk2" and so
// on; the player finds "menudemo.webm"). Each is a little scene of its own drawn with the art kit:
// a sky, hills, the playhouse, lanterns and the puppet figures, everything moving in whole cycles
// of the movie's length, so the last frame leads into the first and a looping movie never jumps.
// The sound is a soft chord of its own, also in whole cycles, well below the menu music. Encoded in
// parallel; the bytes depend only on the movie.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <tuple>

#include <cairo.h>

#include "ArtKit.h"
#include "Core/Platform/VideoMovieWriter.h"
#include "Datagen.h"

namespace {

using art::Canvas;

struct MovieSpec {
  const char* name;
  u32 skyTop, skyBottom;  // the sky (the attract movie's top is a light enough blue to read as blue)
  u32 hills;               // the far hills; the near ones are darker
  bool night;              // a moon and stars, or a sun
  u32 figures;             // puppets crossing in front
  f64 root;                // the chord's root (Hz)
};

const MovieSpec kMovies[] = {
    {"menudemo", 0x3B62B8, 0xE89A6A, 0x3D5C8C, true, 3, 196.0},
    {"intro_0A", 0x2E4A8E, 0xD9866A, 0x6A4A7A, true, 1, 174.6},
    {"chapter_01", 0x4F86C6, 0xF3D7A0, 0x4F8A5A, false, 1, 220.0},
    {"chapter_02", 0x6A8FC2, 0xF2C27A, 0x8A7A3E, false, 2, 196.0},
    {"chapter_03", 0x3A3A7A, 0xC97A9A, 0x5A3F7A, true, 2, 185.0},
    {"chapter_04", 0x3E7AAE, 0xA8DCC8, 0x2F7A70, false, 3, 207.7},
    {"chapter_05", 0x5A3A6E, 0xE88A6A, 0x7A3A4E, true, 2, 164.8},
    {"chapter_06", 0x5E6A82, 0xC8C8C0, 0x4A5058, false, 1, 155.6},
    {"chapter_07", 0x7A5A3E, 0xF0B060, 0x6A4A2A, false, 3, 233.1},
    {"ending_sequence", 0x1E2454, 0xF2B46A, 0x34406A, true, 4, 196.0},
    {"trailer", 0x4A7AD0, 0xF6D08A, 0x5A8A4A, false, 4, 220.0},
};

constexpr u32 kWidth = 1280, kHeight = 720, kRate = 15, kFrames = 30, kSoundRate = 22050;
constexpr f64 kTwoPi = 6.283185307179586;

// The world is 16 x 9 units, origin at the centre, y up; t runs 0..1 over the movie.
void Hill(Canvas& c, f32 baseY, f32 amplitude, f32 waves, f32 shift, u32 colour) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, -8.2, -4.6);
  for (int i = 0; i <= 80; ++i) {
    const f64 x = -8.2 + 16.4 * i / 80.0;
    const f64 y = baseY + amplitude * std::sin((x + shift) / 16.0 * kTwoPi * waves) +
                  amplitude * 0.4 * std::sin((x * 2.3 + shift) / 16.0 * kTwoPi * waves);
    cairo_line_to(cr, x, y);
  }
  cairo_line_to(cr, 8.2, -4.6);
  cairo_close_path(cr);
  c.Fill(colour);
  c.Stroke(art::kInk, 1, 0.6f);
  cairo_new_path(cr);
}

void Paint(const MovieSpec& m, u32 index, u8* rgba) {
  const f64 t = f64(index) / kFrames;  // 0..1, the loop's phase
  Canvas c(kWidth, kHeight, 16, 9, 80);
  c.Backdrop(m.skyTop, m.skyBottom);
  cairo_t* cr = c.Cr();
  // Stars that twinkle (one or two whole cycles per loop) and the moon, or the sun with its rays.
  if (m.night) {
    for (int i = 0; i < 40; ++i) {
      const f32 x = -7.8f + f32((i * 37) % 156) / 10.0f, y = 1.0f + f32((i * 53) % 33) / 10.0f;
      const f32 glow = 0.45f + 0.4f * f32(std::sin(kTwoPi * (t * (1 + i % 2) + i * 0.13)));
      c.Ellipse(x, y, 0.07f, 0.07f);
      c.Fill(0xFFF6D8, glow);
      cairo_new_path(cr);
    }
    for (int ring = 3; ring >= 1; --ring) {
      c.Ellipse(5.2f, 3.0f, 1.3f + 0.35f * f32(ring), 1.3f + 0.35f * f32(ring));
      c.Fill(0xFFF3CC, 0.06f);
      cairo_new_path(cr);
    }
    c.Ellipse(5.2f, 3.0f, 1.3f, 1.3f);
    c.FillAndStroke(0xFFF3CC);
    for (auto [x, y, d] : {std::tuple{4.95f, 3.2f, 0.3f}, std::tuple{5.45f, 2.75f, 0.22f}, std::tuple{5.35f, 3.3f, 0.14f}}) {
      c.Ellipse(x, y, d, d);
      c.Fill(0xE8D9A8);
      cairo_new_path(cr);
    }
  } else {
    cairo_save(cr);
    cairo_translate(cr, -5.0, 2.8);
    cairo_rotate(cr, t * kTwoPi / 6);  // a sixth of a turn per loop: the rays look the same again
    for (int i = 0; i < 6; ++i) {
      cairo_rotate(cr, kTwoPi / 6);
      c.Polygon({{0.0f, 0.9f}, {0.25f, 1.6f}, {-0.25f, 1.6f}});
      c.Fill(0xFFE08A, 0.8f);
    }
    cairo_restore(cr);
    c.Ellipse(-5.0f, 2.8f, 1.5f, 1.5f);
    c.FillAndStroke(0xFFD45A);
  }
  // Two rows of hills; the far row breathes a little (a whole cycle per loop).
  const f32 sway = f32(0.15 * std::sin(kTwoPi * t));
  Hill(c, -0.6f, 0.6f, 2, sway, m.hills);
  // The playhouse: a tent with a flag that waves.
  {
    const u32 canvasColour = art::Mix(art::kCoral, 0xFFFFFF, 0.1f);
    c.Polygon({{-1.6f, -1.2f}, {0.0f, 1.4f}, {1.6f, -1.2f}});
    c.FillAndStroke(canvasColour);
    for (int i = 0; i < 3; ++i) {
      const f32 x = -1.1f + 0.8f * f32(i);
      c.Polygon({{x, -1.2f}, {x * 0.35f + 0.0f, 1.25f}, {x + 0.35f, -1.2f}});
      c.Fill(art::kCream, 0.85f);
    }
    c.RoundRect(0, -0.7f, 0.8f, 1.0f, 0.35f);
    c.FillAndStroke(art::kInk);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 1.4);
    cairo_line_to(cr, 0, 2.2);
    c.Stroke(art::kInk, 1.5f);
    cairo_new_path(cr);
    std::vector<std::pair<f32, f32>> flag;
    for (int i = 0; i <= 8; ++i) flag.emplace_back(0.08f * f32(i), 2.2f - 0.05f * f32(i) + 0.06f * f32(std::sin(kTwoPi * (t * 2 - i / 8.0))));
    for (int i = 8; i >= 0; --i) flag.emplace_back(0.08f * f32(i), 1.85f - 0.03f * f32(i) + 0.06f * f32(std::sin(kTwoPi * (t * 2 - i / 8.0))));
    c.Polygon(flag);
    c.FillAndStroke(art::kAmber);
  }
  Hill(c, -2.4f, 0.35f, 3, -sway, art::Darker(m.hills, 0.35f));
  // Lanterns on a string, swinging.
  {
    cairo_new_path(cr);
    cairo_move_to(cr, -8.2, 3.6);
    cairo_curve_to(cr, -4, 2.6, 4, 2.6, 8.2, 3.6);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    const u32 colours[] = {art::kAmber, art::kCoral, art::kLeaf, art::kSky, art::kPlum};
    for (int i = 0; i < 9; ++i) {
      const f32 x = -6.4f + 1.6f * f32(i);
      const f32 y = 3.6f - 1.0f * (1 - (x / 8.2f) * (x / 8.2f)) * 0.75f - 0.35f;
      const f32 swing = 0.1f * f32(std::sin(kTwoPi * (t + i * 0.11)));
      c.Ellipse(x + swing, y, 0.36f, 0.46f);
      c.FillAndStroke(colours[i % 5]);
      c.Ellipse(x + swing, y, 0.2f, 0.26f);
      c.Fill(0xFFF6D8, 0.6f);
      cairo_new_path(cr);
    }
  }
  // The puppets walk across, each crossing the whole width once per loop (they leave on the right
  // as they come in on the left), a step cycle of a whole number per loop.
  for (u32 k = 0; k < m.figures; ++k) {
    const f64 phase = std::fmod(t + f64(k) / std::max<u32>(m.figures, 1), 1.0);
    const f32 x = f32(-9.0 + 18.0 * phase), y = -3.85f;
    const f32 step = f32(std::sin(kTwoPi * (t * 4 + k * 0.25)));
    const u32 body = art::kPlayerColours[k % 4];
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 0.55, 0.55);
    auto limb = [&](f32 x0, f32 y0, f32 angle, f32 length) {
      cairo_new_path(cr);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x0 + std::sin(angle) * length, y0 - std::cos(angle) * length);
      cairo_set_line_width(cr, 0.2);
      cairo_set_source_rgb(cr, 0x17 / 255.0, 0x14 / 255.0, 0x2A / 255.0);
      cairo_stroke(cr);
    };
    limb(-0.12f, -0.05f, 0.5f * step, 0.6f);
    limb(0.12f, -0.05f, -0.5f * step, 0.6f);
    c.RoundRect(0, 0.35f, 0.7f, 0.8f, 0.3f);
    c.FillAndStroke(body);
    c.Ellipse(0.05f, 1.15f + 0.04f * std::fabs(step), 0.95f, 0.95f);
    c.FillAndStroke(art::kCream);
    for (f32 dx : {-0.13f, 0.22f}) {
      c.Ellipse(dx, 1.2f, 0.1f, 0.16f);
      c.Fill(art::kInk);
      cairo_new_path(cr);
    }
    cairo_restore(cr);
  }
  // Premultiplied B, G, R, A (opaque) to R, G, B, A.
  const std::vector<u8> pixels = c.Pixels();
  for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
    rgba[4 * i] = pixels[4 * i + 2];
    rgba[4 * i + 1] = pixels[4 * i + 1];
    rgba[4 * i + 2] = pixels[4 * i];
    rgba[4 * i + 3] = 255;
  }
}

// A soft major chord whose voices swell and fade in whole cycles of the movie, with a little
// shimmer; every frequency is a whole number of cycles per movie, so the loop has no seam. Its
// peak is a twelfth of full scale: well under the menu music (which peaks at 0.4 and plays at 0.65).
constexpr f64 kPeak = 0.08;

std::vector<i16> Sound(const MovieSpec& m) {
  const u32 frames = kSoundRate * kFrames / kRate;
  const f64 seconds = f64(frames) / kSoundRate;
  auto whole = [&](f64 f) { return std::round(f * seconds) / seconds; };
  const f64 voices[] = {whole(m.root), whole(m.root * 1.25), whole(m.root * 1.5), whole(m.root * 2.0)};
  std::vector<i16> pcm(size_t(frames) * 2);
  for (u32 i = 0; i < frames; ++i) {
    const f64 t = f64(i) / kSoundRate, phase = t / seconds;
    f64 left = 0, right = 0;
    for (int v = 0; v < 4; ++v) {
      const f64 swell = 0.6 + 0.4 * std::sin(kTwoPi * (phase + v * 0.25));
      const f64 s = std::sin(kTwoPi * voices[v] * t) + 0.15 * std::sin(2 * kTwoPi * voices[v] * t);
      left += s * swell * (v % 2 ? 0.7 : 1.0);
      right += s * swell * (v % 2 ? 1.0 : 0.7);
    }
    pcm[2 * i] = i16(std::lround(left / 4.6 * kPeak * 32767));
    pcm[2 * i + 1] = i16(std::lround(right / 4.6 * kPeak * 32767));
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
  // Plenty of bits: no frame of the loop drifts from the one before it.
  params.videoBitRate = 4000000;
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
