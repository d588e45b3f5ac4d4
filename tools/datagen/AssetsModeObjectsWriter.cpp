// The looks of the arena modes' own objects, each laid out for the point its object draws it at (the
// middle of its bottom edge, y up from there):
//
// - The gold floater: a round plum creature with gold spots, fins to float on and short tassels
//   below, 1.7 rows tall. Its action clip shows its four moods: floating, puffing up, spitting (the
//   mouth open 0.6 rows above the bottom, where the coins come out) and recovering.
// - The gold safe: a steel strongbox with a gold dial and a coin slot, carried by two small wings
//   that beat while it drifts (its scenery loop), 0.9 rows tall.
// - The horse of the horse mode: a near-white horse (the game tints it in its home team's colour)
//   with a dark mane, tail and hooves, standing, galloping, kicking and rearing.
// - The game ball: an orange ball with dark seams that turn with its rotation clip; it shrinks away
//   in its shrink clip and flashes in its score clip (each shown in the main clip's frame of it).
#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "AssetsLook.h"
#include "AssetsScene.h"

namespace datagen {
namespace {

using art::Canvas;
using art::Sign;
using look::Find;

constexpr f32 kCellW = 0.12f, kCellH = 0.10f;
constexpr f32 kPi = 3.14159265f;
constexpr u32 kGold = 0xF2C23A, kGoldDeep = 0xB07A1E;
constexpr u32 kSteel = 0x8E98B0, kSteelDark = 0x4E5670;
constexpr u32 kBall = 0xE8782E, kSeam = 0x3A2418;

AnimClipSpec* Clip(AnimAssetSpec* d, const std::string& name) {
  AnimClipSpec* clip = Find(d, name);
  if (!clip) {
    look::Add(d, name);
    clip = Find(d, name);
  }
  return clip;
}

// One picture per frame over (w, h), centred (x, y) from the parent's origin (y up).
void Frames(AnimAssetSpec* d, const std::string& clip, f32 x, f32 y, f32 w, f32 h, std::vector<ClipArt> frames) {
  AnimClipSpec* c = Clip(d, clip);
  c->frames = std::max<u16>(c->frames, u16(frames.size()));
  look::FramePictures(d, clip, x, y, w, h, std::move(frames));
}

void Dot(Canvas& c, f32 x, f32 y, f32 r, u32 rgb, f32 alpha = 1) {
  c.Ellipse(x, y, 2 * r, 2 * r);
  c.Fill(rgb, alpha);
  cairo_new_path(c.Cr());
}

void Curve(Canvas& c, f32 x0, f32 y0, f32 cx, f32 cy, f32 x1, f32 y1, u32 rgb, f32 lines) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_curve_to(cr, cx, cy, cx, cy, x1, y1);
  c.Stroke(rgb, lines);
  cairo_new_path(cr);
}

// ---- the gold floater ----

// mood: 0 floating, 1 puffing up, 2 spitting, 3 recovering. The picture's centre is 0.9 rows above
// the bottom; the mouth sits 0.6 rows above it.
ClipArt Floater(u32 mood) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    const f32 puff = mood == 1 ? 1.12f : (mood == 2 ? 1.05f : 1.0f);
    const f32 bodyY = h * 0.15f, bodyW = w * 0.78f * puff, bodyH = h * 1.25f * puff;
    // Tassels under the body, swaying a little with the mood.
    for (int k = -1; k <= 1; ++k) {
      const f32 x = f32(k) * w * 0.2f, sway = (mood == 3 ? -1.0f : 1.0f) * w * 0.05f;
      Curve(c, x, bodyY - bodyH * 0.42f, x + sway, -h * 0.6f, x - sway * 0.5f, -h * 0.86f, art::Darker(art::kPlum, 0.3f),
            2.2f);
      c.Ellipse(x - sway * 0.5f, -h * 0.86f, w * 0.08f, w * 0.08f);
      c.FillAndStroke(kGold, art::kInk, 0.8f);
    }
    // Side fins it floats on.
    for (f32 s : {-1.0f, 1.0f}) {
      c.Polygon({{s * bodyW * 0.42f, bodyY + h * 0.2f}, {s * w * 0.55f, bodyY + h * 0.45f}, {s * w * 0.52f, bodyY},
                 {s * bodyW * 0.44f, bodyY - h * 0.15f}});
      c.FillAndStroke(art::Lighter(art::kPlum, 0.25f));
    }
    // The body: a round plum belly with a cream front and gold spots.
    c.Ellipse(0, bodyY, bodyW, bodyH);
    c.FillVertical(art::Lighter(art::kPlum, 0.2f), art::Darker(art::kPlum, 0.35f));
    c.Stroke(art::kInk, 1.2f);
    cairo_new_path(cr);
    c.Ellipse(0, bodyY - bodyH * 0.12f, bodyW * 0.62f, bodyH * 0.55f);
    c.Fill(art::Mix(art::kPlum, art::kCream, 0.55f));
    cairo_new_path(cr);
    const std::pair<f32, f32> spots[] = {{-0.4f, 0.1f}, {0.38f, 0.2f}, {-0.3f, -0.45f}, {0.32f, -0.4f}, {0.0f, 0.84f}};
    for (auto [sx, sy] : spots) {
      c.Ellipse(sx * bodyW, bodyY + sy * bodyH * 0.5f, w * 0.09f, w * 0.09f);
      c.FillAndStroke(kGold, kGoldDeep, 0.6f);
    }
    // Eyes.
    const f32 eyeY = h * 0.38f;
    for (f32 s : {-1.0f, 1.0f}) {
      const f32 ex = s * w * 0.13f;
      if (mood == 1 || mood == 3) {
        // Squeezed shut with the effort, or half closed while it recovers.
        Curve(c, ex - w * 0.07f, eyeY, ex, eyeY + (mood == 1 ? -h * 0.06f : h * 0.05f), ex + w * 0.07f, eyeY,
              art::kInk, 1.4f);
        continue;
      }
      c.Ellipse(ex, eyeY, w * 0.16f, h * 0.24f);
      c.FillAndStroke(0xFFFFFF, art::kInk, 0.8f);
      c.Ellipse(ex + w * 0.02f, eyeY - h * 0.02f, w * 0.07f, h * 0.11f);
      c.Fill(art::kInk);
      cairo_new_path(cr);
    }
    // The mouth, 0.6 rows above the bottom (0.3 below the picture's centre).
    const f32 mouthY = -h * 0.3f;
    switch (mood) {
      case 0: Curve(c, -w * 0.12f, mouthY + h * 0.04f, 0, mouthY - h * 0.06f, w * 0.12f, mouthY + h * 0.04f, art::kInk, 1.4f); break;
      case 1:
        // Cheeks full of gold.
        for (f32 s : {-1.0f, 1.0f}) {
          c.Ellipse(s * w * 0.24f, mouthY + h * 0.04f, w * 0.16f, h * 0.16f);
          c.Fill(art::kCoral, 0.5f);
          cairo_new_path(cr);
        }
        Curve(c, -w * 0.06f, mouthY, 0, mouthY - h * 0.02f, w * 0.06f, mouthY, art::kInk, 1.4f);
        break;
      case 2:
        c.Ellipse(0, mouthY, w * 0.3f, h * 0.24f);
        c.FillAndStroke(0x3A1630);
        c.Ellipse(0, mouthY - h * 0.02f, w * 0.14f, w * 0.14f);
        c.FillAndStroke(kGold, kGoldDeep, 0.7f);
        break;
      default:
        c.Ellipse(0, mouthY, w * 0.1f, h * 0.1f);
        c.FillAndStroke(0x3A1630);
        break;
    }
    // A glint on the body.
    c.Ellipse(-bodyW * 0.22f, bodyY + bodyH * 0.3f, bodyW * 0.16f, bodyH * 0.1f);
    c.Fill(0xFFFFFF, 0.45f);
    cairo_new_path(cr);
  };
}

void DescribeGoldFloater(AnimAssetSpec* d) {
  Frames(d, "kGoldActions", 0, kCellH * 0.9f, kCellW * 1.2f, kCellH * 1.9f, {Floater(0), Floater(1), Floater(2), Floater(3)});
}

// ---- the gold safe ----

// beat: 0..1 over one beat of the wings. The picture's centre is 0.45 rows above the bottom.
ClipArt Safe(f32 beat) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    const f32 lift = std::sin(beat * 2 * kPi);
    // Wings behind the box: three rounded feathers each, beating up and down.
    for (f32 s : {-1.0f, 1.0f}) {
      cairo_save(cr);
      cairo_translate(cr, s * w * 0.34f, h * 0.12f);
      cairo_rotate(cr, -s * (0.35f + 0.35f * lift));
      for (int k = 2; k >= 0; --k) {
        const f32 len = w * (0.36f - 0.07f * f32(k)), y = -h * 0.09f * f32(k);
        c.Ellipse(s * len * 0.5f, y, len, h * 0.16f);
        c.FillAndStroke(k == 0 ? 0xFFFFFF : art::Mix(0xFFFFFF, art::kSky, 0.2f * f32(k)), art::kInk, 0.8f);
      }
      cairo_restore(cr);
      cairo_new_path(cr);
    }
    // The box with its gold trim and a coin slot on top.
    c.RoundRect(0, -h * 0.02f, w * 0.78f, h * 0.86f, h * 0.1f);
    c.FillVertical(art::Lighter(kSteel, 0.15f), kSteelDark);
    c.Stroke(art::kInk, 1.2f);
    cairo_new_path(cr);
    c.RoundRect(0, -h * 0.04f, w * 0.62f, h * 0.6f, h * 0.06f);
    c.Stroke(kGold, 1.2f);
    cairo_new_path(cr);
    c.RoundRect(0, h * 0.33f, w * 0.3f, h * 0.06f, h * 0.02f);
    c.Fill(art::kInk);
    cairo_new_path(cr);
    // The dial and the handle.
    c.Ellipse(-w * 0.06f, -h * 0.04f, h * 0.36f, h * 0.36f);
    c.FillAndStroke(kGold, kGoldDeep, 1.0f);
    c.Ellipse(-w * 0.06f, -h * 0.04f, h * 0.14f, h * 0.14f);
    c.FillAndStroke(kGoldDeep, art::kInk, 0.6f);
    for (int k = 0; k < 8; ++k) {
      const f32 a = f32(k) * kPi / 4;
      cairo_new_path(cr);
      cairo_move_to(cr, -w * 0.06f + std::cos(a) * h * 0.12f, -h * 0.04f + std::sin(a) * h * 0.12f);
      cairo_line_to(cr, -w * 0.06f + std::cos(a) * h * 0.17f, -h * 0.04f + std::sin(a) * h * 0.17f);
      c.Stroke(art::kInk, 0.6f);
    }
    cairo_new_path(cr);
    c.RoundRect(w * 0.2f, -h * 0.04f, w * 0.05f, h * 0.24f, w * 0.02f);
    c.FillAndStroke(kGold, art::kInk, 0.7f);
    // Feet.
    for (f32 s : {-1.0f, 1.0f}) {
      c.RoundRect(s * w * 0.28f, -h * 0.44f, w * 0.12f, h * 0.06f, h * 0.02f);
      c.FillAndStroke(kSteelDark);
    }
  };
}

void DescribeGoldSafe(AnimAssetSpec* d) {
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < 48; ++f) frames.push_back(Safe(f32(f % 24) / 24.0f));
  Frames(d, "kSceneryClip", 0, kCellH * 0.45f, kCellW * 1.8f, kCellH * 1.2f, frames);
  AnimClipSpec* clip = Find(d, "kSceneryClip");
  clip->playing = clip->loop = true;
}

// ---- the game ball ----

constexpr f32 kBallRadius = kCellH * 0.29f;

// The ball turned by `angle` (radians), scaled by `scale` about its centre.
ClipArt Ball(f32 angle, f32 scale = 1.0f) {
  return [=](Canvas& c) {
    const f32 r = kBallRadius * scale;
    if (r <= 0) return;
    cairo_t* cr = c.Cr();
    c.Ellipse(0, 0, 2 * r, 2 * r);
    c.FillVertical(art::Lighter(kBall, 0.2f), art::Darker(kBall, 0.25f));
    c.Stroke(art::kInk, 1.0f * scale + 0.2f);
    cairo_new_path(cr);
    // The seams: one across and two curved ones, turning with the ball.
    cairo_save(cr);
    c.Ellipse(0, 0, 2 * r, 2 * r);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rotate(cr, -angle);
    const f32 line = 0.9f * scale + 0.1f;
    Curve(c, -r, 0, 0, 0, r, 0, kSeam, line);
    Curve(c, 0, -r, 0, 0, 0, r, kSeam, line);
    Curve(c, -r * 0.7f, -r * 0.75f, -r * 0.2f, 0, -r * 0.7f, r * 0.75f, kSeam, line);
    Curve(c, r * 0.7f, -r * 0.75f, r * 0.2f, 0, r * 0.7f, r * 0.75f, kSeam, line);
    cairo_restore(cr);
    cairo_new_path(cr);
    c.Ellipse(-r * 0.35f, r * 0.4f, r * 0.5f, r * 0.3f);
    c.Fill(0xFFFFFF, 0.4f);
    cairo_new_path(cr);
  };
}

// The flash of a goal: a star burst growing and fading around the ball.
ClipArt Score(f32 step) {
  return [=](Canvas& c) {
    const f32 fade = 1.0f - step;
    c.DrawSign(Sign::Star, 0, 0, kBallRadius * (2.2f + 2.5f * step), art::Mix(art::kAmber, 0xFFFFFF, step * 0.6f));
    c.Ellipse(0, 0, kBallRadius * 2.6f * (1 + step), kBallRadius * 2.6f * (1 + step));
    c.Stroke(0xFFF4C8, 1.4f, fade);
    cairo_new_path(c.Cr());
    Ball(0, 1.0f - 0.3f * step)(c);
  };
}

void DescribeGameBall(AnimAssetSpec* d) {
  const f32 side = kBallRadius * 2.4f;
  std::vector<ClipArt> turns;
  const u16 count = std::max<u16>(Clip(d, "kBallRotateClip")->frames, 1);
  for (u16 f = 0; f < count; ++f) turns.push_back(Ball(2 * kPi * f32(f) / f32(count)));
  Frames(d, "kBallRotateClip", 0, kBallRadius * 1.15f, side, side, turns);
  look::ShowOn(d, "kBallRotateClip", "kMainClip", {0, 1}, 0, kBallRadius * 1.15f);

  std::vector<ClipArt> shrink;
  const u16 shrinkFrames = std::max<u16>(Clip(d, "kShrinkClip")->frames, 1);
  for (u16 f = 0; f < shrinkFrames; ++f) shrink.push_back(Ball(0, 1.0f - f32(f + 1) / f32(shrinkFrames)));
  Frames(d, "kShrinkClip", 0, kBallRadius * 1.15f, side, side, shrink);
  look::ShowOn(d, "kShrinkClip", "kMainClip", {2, 3}, 0, kBallRadius * 1.15f);

  std::vector<ClipArt> score;
  const u16 scoreFrames = std::max<u16>(Clip(d, "kScoreClip")->frames, 1);
  for (u16 f = 0; f < scoreFrames; ++f) score.push_back(Score(f32(f) / f32(scoreFrames)));
  Frames(d, "kScoreClip", 0, kBallRadius * 1.15f, side * 3.5f, side * 3.5f, score);
  look::ShowOn(d, "kScoreClip", "kMainClip", {4}, 0, kBallRadius * 1.15f);
}


// ---- the horse ----

// A pose of the horse: the legs' swings (radians from straight down; front pair, back pair, each
// near and far), how far its body rises and leans, its head's lift and the tail's swing.
struct Gait {
  f32 frontNear, frontFar, backNear, backFar;
  f32 rise, lean, head, tail;
  f32 frontBend = 0.3f, backBend = 0.3f;  // how far the lower legs fold back
};

// The horse of the horse mode, drawn at half a cell behind its middle and a row over its hooves
// (its picture that cell and a little beyond), facing +x; the game mirrors it and tints it with
// its home team's colour, so its coat is near white and its mane, tail and hooves darker.
void Horse(Canvas& c, const Gait& g) {
  const f32 w = kCellW, h = kCellH;
  cairo_t* cr = c.Cr();
  const u32 coat = 0xF4F1EA, shade = 0xC8C2B8, mane = 0x6A5A52, hoof = 0x3A3240;
  const f32 cx = w * 0.5f, hipY = -h * 0.42f + g.rise;
  cairo_save(cr);
  cairo_translate(cr, cx, hipY);
  cairo_rotate(cr, g.lean);
  // A leg from its shoulder (or hip) at (x, 0), swung by a, the lower part folded by b.
  auto leg = [&](f32 x, f32 a, f32 b, bool near) {
    const f32 upper = h * 0.26f, lower = h * 0.26f;
    const f32 kx = x + std::sin(a) * upper, ky = -std::cos(a) * upper;
    const f32 fx = kx + std::sin(a - b) * lower, fy = ky - std::cos(a - b) * lower;
    const u32 fill = near ? coat : shade;
    cairo_new_path(cr);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, kx, ky);
    cairo_line_to(cr, fx, fy);
    c.Stroke(art::kInk, 3.4f);
    c.Stroke(fill, 2.0f);
    cairo_new_path(cr);
    c.Ellipse(fx, fy - h * 0.01f, w * 0.08f, h * 0.06f);
    c.FillAndStroke(hoof, art::kInk, 0.7f);
  };
  leg(w * 0.28f, g.frontFar, g.frontBend, false);
  leg(-w * 0.26f, g.backFar, -g.backBend, false);
  // The tail.
  cairo_new_path(cr);
  cairo_move_to(cr, -w * 0.4f, h * 0.16f);
  cairo_curve_to(cr, -w * 0.6f, h * 0.2f + g.tail * h, -w * 0.62f, -h * 0.05f + g.tail * h, -w * 0.55f, -h * 0.2f + g.tail * h * 0.5f);
  c.Stroke(art::kInk, 4.2f);
  c.Stroke(mane, 2.6f);
  cairo_new_path(cr);
  // The body and the neck.
  c.Ellipse(0, h * 0.12f, w * 0.92f, h * 0.4f);
  c.FillVertical(coat, shade);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  // The neck and the head, lifted about the shoulder; the mane along the neck.
  cairo_save(cr);
  cairo_translate(cr, w * 0.34f, h * 0.24f);
  cairo_rotate(cr, g.head);
  c.Polygon({{-w * 0.1f, h * 0.04f}, {w * 0.12f, h * 0.42f}, {w * 0.26f, h * 0.36f}, {w * 0.1f, -h * 0.06f}});
  c.FillVertical(coat, shade);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, w * 0.3f, h * 0.32f);
  cairo_rotate(cr, -0.55f);
  c.Ellipse(0, 0, w * 0.38f, h * 0.17f);
  c.FillVertical(coat, shade);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  Dot(c, w * 0.15f, -h * 0.01f, c.Line() * 0.6f, 0x8A8078);
  cairo_restore(cr);
  Dot(c, w * 0.27f, h * 0.38f, c.Line() * 1.0f, art::kInk);
  c.Polygon({{w * 0.12f, h * 0.42f}, {w * 0.15f, h * 0.54f}, {w * 0.2f, h * 0.42f}});
  c.FillAndStroke(coat, art::kInk, 0.7f);
  for (int k = 0; k < 5; ++k) {
    const f32 t = f32(k) / 4;
    c.Ellipse(-w * 0.08f + w * 0.2f * t, h * 0.08f + h * 0.34f * t, w * 0.09f, h * 0.1f);
    c.FillAndStroke(mane, art::kInk, 0.6f);
  }
  cairo_restore(cr);
  // A saddle cloth, in the tint.
  c.RoundRect(-w * 0.05f, h * 0.26f, w * 0.3f, h * 0.12f, h * 0.04f);
  c.FillAndStroke(0xFFFFFF, art::kInk, 0.7f);
  leg(w * 0.3f, g.frontNear, g.frontBend, true);
  leg(-w * 0.24f, g.backNear, -g.backBend, true);
  cairo_restore(cr);
}

void DescribeHorse(AnimAssetSpec* d) {
  // The picture about the horse's middle: its hooves at the cell's bottom, half a cell in.
  const f32 x = kCellW * 0.5f, y = -kCellH * 0.5f, w = kCellW * 1.9f, h = kCellH * 1.9f;
  auto pictures = [&](const std::string& clip, std::function<Gait(f32)> pose) {
    AnimClipSpec* cl = Clip(d, clip);
    const u16 n = std::max<u16>(cl->frames, 1);
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < n; ++f) {
      const Gait g = pose(f32(f) / f32(n));
      frames.push_back([g, x, y](Canvas& c) {
        cairo_save(c.Cr());
        cairo_translate(c.Cr(), -x, -y);
        Horse(c, g);
        cairo_restore(c.Cr());
      });
    }
    Frames(d, clip, 0, 0, w, h, frames);
    look::ShowOn(d, clip, "kAnimClip", {}, x, y);
  };
  const f32 tau = 6.2832f;
  pictures("kIdleClip", [=](f32 t) {
    const f32 b = std::sin(t * tau);
    return Gait{0.02f, -0.02f, -0.02f, 0.03f, h * 0.0f + kCellH * 0.008f * b, 0, 0.05f * b, 0.15f * std::sin(t * tau * 2)};
  });
  pictures("kRunClip", [=](f32 t) {
    const f32 a = t * tau;
    return Gait{0.7f * std::sin(a), 0.7f * std::sin(a + 0.6f), -0.7f * std::sin(a + 0.3f), -0.7f * std::sin(a + 0.9f),
                kCellH * 0.05f * std::fabs(std::sin(a)), -0.06f * std::cos(a), 0.12f * std::sin(a), -0.3f,
                0.2f + 0.5f * std::max(0.0f, std::sin(a)), 0.2f + 0.5f * std::max(0.0f, -std::sin(a))};
  });
  pictures("kHorseKickClip", [=](f32 t) {
    const f32 k = std::sin(std::min(t * 1.6f, 1.0f) * 3.1416f);
    return Gait{0.1f, -0.05f, -1.2f * k, -1.0f * k, kCellH * 0.03f * k, 0.25f * k, -0.35f * k, 0.4f * k, 0.2f, 0.1f};
  });
  pictures("kHorseRearClip", [=](f32 t) {
    const f32 k = std::sin(std::min(t * 1.4f, 1.0f) * 3.1416f);
    return Gait{0.9f * k, 1.2f * k, 0.1f * k, -0.1f * k, kCellH * 0.05f * k, -0.5f * k, 0.3f * k, -0.3f * k, 1.0f * k, 0.2f};
  });
  // The action clip shows one of the four actions per frame.
  AnimClipSpec* main = Clip(d, "kAnimClip");
  main->bare = true;
  main->frames = std::max<u16>(main->frames, 4);
  const char* actions[4] = {"kIdleClip", "kRunClip", "kHorseKickClip", "kHorseRearClip"};
  for (u16 a = 0; a < 4; ++a) {
    AnimClipSpec* clip = Find(d, actions[a]);
    clip->shownIn = {a};
    clip->playing = true;
    clip->loop = a < 2;
  }
}
}  // namespace

bool DescribeModeObjectAsset(AnimAssetSpec* d) {
  const std::string& n = d->name;
  if (n == "GoldFloaterAnims") DescribeGoldFloater(d);
  else if (n == "GoldSafe") DescribeGoldSafe(d);
  else if (n == "GameBall") DescribeGameBall(d);
  else if (n == "HorseBlock") DescribeHorse(d);
  else return false;
  return true;
}

}  // namespace datagen
