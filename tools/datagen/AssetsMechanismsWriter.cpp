// The looks of the level mechanisms and their shots (the rules in data/assets/README.md), each laid
// out for the point its object draws it at:
//
// - The turret draws at its cell's top-left corner and covers the cell: a housing with a barrel to
//   each side whose muzzle flashes in the frames after its shots (25 left, 75 right of 102).
// - Bullets and missiles draw at their centre: a dark ball; a rocket whose nose points toward -x
//   (its placement turns it along its course); both burst when they stop and end blank.
// - The missile robot, the wall hugger, the bird and the door guards draw at their feet (the middle
//   of their bottom edge) and rise from there, facing +x (the game mirrors them to face -x).
// - The laser's spark draws at a corner of the beam's last cell: on its bottom edge for a beam going
//   down, on its right edge for a sideways one, on its top edge for one going up.
// - The jet flame burns under the launcher's platform, whose top is 0.78 rows below its drawing point.
// - The boat and the rolling rock's cart draw at the top-left corner of a cell like a block: the
//   boat's hull in two layers round its riders, the cart on wheels that turn as it goes.
// The wall hugger's body is near white: the game tints it in its thrower's team colour.
#include <cairo.h>

#include <cmath>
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
using look::kWorldPixelsPerUnit;
using look::kWorldDrawScale;
constexpr u32 kMetal = 0xB8C2D6, kMetalDark = 0x6E7891, kMetalDeep = 0x454C63, kBody = 0xF7F3EA;

AnimClipSpec* Clip(AnimAssetSpec* d, const std::string& name) {
  AnimClipSpec* clip = Find(d, name);
  if (!clip) {
    look::Add(d, name);
    clip = Find(d, name);
  }
  return clip;
}

// One picture per frame over (w, h), centred (x, y) from the drawing point (y up); a frame without a
// picture repeats the one before it.
void Frames(AnimAssetSpec* d, const std::string& clip, f32 x, f32 y, f32 w, f32 h, std::vector<ClipArt> frames) {
  AnimClipSpec* c = Clip(d, clip);
  c->frames = std::max<u16>(c->frames, u16(frames.size()));
  look::FramePictures(d, clip, x, y, w, h, std::move(frames));
}

void Line(Canvas& c, f32 x0, f32 y0, f32 x1, f32 y1, u32 rgb, f32 lines, f32 alpha = 1) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  c.Stroke(rgb, lines, alpha);
  cairo_new_path(cr);
}

void Dot(Canvas& c, f32 x, f32 y, f32 r, u32 rgb, f32 alpha = 1) {
  c.Ellipse(x, y, 2 * r, 2 * r);
  c.Fill(rgb, alpha);
  cairo_new_path(c.Cr());
}

// A burst of the given size at its step (0 just lit .. 1 gone): a star of fire over a smoke ring.
ClipArt Burst(f32 size, f32 step) {
  return [=](Canvas& c) {
    const f32 grow = 0.35f + 0.65f * std::sqrt(step);
    const f32 fade = 1.0f - step * step;
    cairo_t* cr = c.Cr();
    // Smoke spreading, a ring of fire's rays and a white-hot middle that dies away.
    for (int k = 0; k < 5; ++k) {
      const f32 a = f32(k) * 1.2566f + 0.4f;
      c.Ellipse(std::cos(a) * size * 0.22f * grow, std::sin(a) * size * 0.22f * grow, size * 0.34f * grow, size * 0.34f * grow);
      c.Fill(0x6A6478, 0.45f * fade);
      cairo_new_path(cr);
    }
    for (int k = 0; k < 8; ++k) {
      const f32 a = f32(k) * 0.785f, r0 = size * 0.1f * grow, r1 = size * 0.48f * grow;
      c.Polygon({{std::cos(a - 0.18f) * r0, std::sin(a - 0.18f) * r0}, {std::cos(a) * r1, std::sin(a) * r1},
                 {std::cos(a + 0.18f) * r0, std::sin(a + 0.18f) * r0}});
      c.Fill(art::Mix(art::kAmber, art::kLava, step), fade);
      cairo_new_path(cr);
    }
    c.Ellipse(0, 0, size * 0.36f * grow, size * 0.36f * grow);
    c.Fill(0xFFF4C8, fade);
    cairo_new_path(cr);
  };
}
ClipArt Nothing() {
  return [](Canvas&) {};
}

// ---- the turret ----

ClipArt Turret(int flash) {  // flash: 0 none, -1 the left muzzle, 1 the right one
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    for (f32 s : {-1.0f, 1.0f}) {
      // The barrels at the height the bullets leave at, 0.2 rows below the cell's top.
      c.RoundRect(s * w * 0.34f, h * 0.3f, w * 0.34f, h * 0.18f, h * 0.04f);
      c.FillVertical(kMetal, kMetalDark);
      c.Stroke(art::kInk, 1);
      cairo_new_path(c.Cr());
      c.RoundRect(s * w * 0.5f, h * 0.3f, w * 0.06f, h * 0.24f, h * 0.02f);
      c.FillAndStroke(kMetalDeep);
    }
    c.RoundRect(0, -h * 0.05f, w * 0.56f, h * 0.8f, h * 0.16f);
    c.FillVertical(art::Lighter(art::kCoral, 0.1f), art::Darker(art::kCoral, 0.3f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    c.Ellipse(0, h * 0.06f, w * 0.2f, w * 0.2f);
    c.FillAndStroke(0x2A2438);
    c.Ellipse(-w * 0.02f, h * 0.09f, w * 0.06f, w * 0.06f);
    c.Fill(0xFFFFFF, 0.8f);
    cairo_new_path(c.Cr());
    for (f32 dx : {-0.18f, 0.0f, 0.18f}) {
      c.Ellipse(dx * w, -h * 0.32f, w * 0.05f, w * 0.05f);
      c.Fill(art::kInk, 0.7f);
      cairo_new_path(c.Cr());
    }
    if (flash != 0) c.DrawSign(Sign::Star, f32(flash) * w * 0.56f, h * 0.3f, h * 0.5f, art::kAmber);
  };
}

void DescribeTurret(AnimAssetSpec* d) {
  std::vector<ClipArt> frames(102);
  frames[0] = Turret(0);
  for (u32 f = 25; f < 29; ++f) frames[f] = Turret(-1);
  frames[29] = Turret(0);
  for (u32 f = 75; f < 79; ++f) frames[f] = Turret(1);
  frames[79] = Turret(0);
  // Drawn a little wider than its cell so the muzzles reach past its sides. The loop is its clock.
  Frames(d, "kMainClip", kCellW / 2, -kCellH / 2, kCellW * 1.3f, kCellH, frames);
  AnimClipSpec* clip = Find(d, "kMainClip");
  clip->playing = clip->loop = true;
}

// ---- bullets and missiles ----

void DescribeBullet(AnimAssetSpec* d) {
  std::vector<ClipArt> frames;
  frames.push_back([](Canvas& c) {
    const f32 r = kCellH * 0.16f;
    c.Ellipse(0, 0, 2 * r, 2 * r);
    c.FillAndStroke(0x2A2438);
    c.Ellipse(-r * 0.3f, r * 0.3f, r * 0.7f, r * 0.7f);
    c.Fill(0xFFFFFF, 0.7f);
    cairo_new_path(c.Cr());
  });
  for (u32 k = 1; k <= 10; ++k) frames.push_back(Burst(kCellH * 0.9f, f32(k) / 10.0f));
  frames.push_back(Nothing());
  Frames(d, "kMainAnimClip", 0, 0, kCellH * 1.0f, kCellH * 1.0f, frames);
}

void DescribeMissile(AnimAssetSpec* d) {
  std::vector<ClipArt> frames;
  frames.push_back([](Canvas& c) {
    const f32 l = kCellW * 0.6f, t = kCellH * 0.24f;
    // Fins at the tail (+x), the nose toward -x.
    for (f32 s : {-1.0f, 1.0f}) {
      c.Polygon({{l * 0.2f, s * t * 0.3f}, {l * 0.5f, s * t * 0.95f}, {l * 0.5f, s * t * 0.2f}});
      c.FillAndStroke(art::kCoral);
    }
    c.Polygon({{-l * 0.5f, 0}, {-l * 0.28f, t * 0.42f}, {l * 0.42f, t * 0.42f}, {l * 0.42f, -t * 0.42f},
               {-l * 0.28f, -t * 0.42f}});
    c.FillVertical(kMetal, kMetalDark);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    Line(c, -l * 0.12f, t * 0.42f, -l * 0.12f, -t * 0.42f, art::kCoral, 1.4f);
  });
  for (u32 k = 1; k <= 10; ++k) frames.push_back(Burst(kCellH * 1.2f, f32(k) / 10.0f));
  frames.push_back(Nothing());
  Frames(d, "kMainClip", 0, 0, kCellH * 1.3f, kCellH * 1.3f, frames);
}

// ---- the missile robot ----

ClipArt Robot(int pose) {  // 0 patrol, 1 firing, 2 stunned
  return [=](Canvas& c) {
    const f32 w = kCellW * 0.6f, h = kCellH * 1.75f;
    const f32 slump = pose == 2 ? h * 0.08f : 0;
    // Treads at the feet.
    c.RoundRect(0, -h * 0.42f, w * 1.05f, h * 0.14f, h * 0.06f);
    c.FillAndStroke(kMetalDeep);
    for (f32 dx : {-0.3f, 0.0f, 0.3f}) {
      c.Ellipse(dx * w, -h * 0.42f, h * 0.08f, h * 0.08f);
      c.Fill(kMetalDark);
      cairo_new_path(c.Cr());
    }
    // The body and its head.
    c.RoundRect(0, -h * 0.12f - slump, w * 0.9f, h * 0.46f, w * 0.18f);
    c.FillVertical(kMetal, kMetalDark);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    c.RoundRect(0, h * 0.25f - slump * 1.5f, w * 0.8f, h * 0.3f, w * 0.2f);
    c.FillVertical(art::Lighter(kMetal, 0.2f), kMetal);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    // The launcher on its back, raised while it fires.
    const f32 tube = pose == 1 ? h * 0.36f : h * 0.1f;
    c.RoundRect(-w * 0.35f, tube, w * 0.36f, h * 0.12f, h * 0.04f);
    c.FillAndStroke(art::kCoral);
    if (pose == 1) c.DrawSign(Sign::Star, w * 0.45f, tube, h * 0.12f, art::kAmber);
    if (pose == 2) {
      for (f32 dx : {-0.35f, 0.1f, 0.5f}) c.DrawSign(Sign::Star, dx * w, h * 0.5f, h * 0.09f, art::kAmber);
      Line(c, 0, h * 0.22f - slump * 1.5f, w * 0.3f, h * 0.22f - slump * 1.5f, art::kInk, 1.2f);
    }
  };
}

ClipArt RobotEye(bool alarmed) {
  return [=](Canvas& c) {
    const f32 r = kCellH * 0.09f;
    c.RoundRect(0, 0, r * 3.2f, r * 1.6f, r * 0.7f);
    c.FillAndStroke(0x1A2043);
    c.Ellipse(r * 0.6f, 0, r * 1.1f, r * 1.1f);
    c.Fill(alarmed ? art::kCoral : art::kLeaf);
    cairo_new_path(c.Cr());
  };
}

void DescribeMissileRobot(AnimAssetSpec* d) {
  const f32 w = kCellW * 1.1f, h = kCellH * 2.1f;
  Frames(d, "kMainClip", 0, kCellH * 0.875f, w, h, {Robot(0), Robot(1), Robot(2)});
  // The eye looks ahead (+x) from the head, amber-red while it warns.
  Frames(d, "kEyeStatesClip", 0, 0, kCellH * 0.4f, kCellH * 0.25f, {RobotEye(false), RobotEye(true)});
  look::ShowOn(d, "kEyeStatesClip", "kMainClip", {0}, kCellW * 0.08f, kCellH * 0.42f);
}

// ---- the laser's spark ----

ClipArt Spark(f32 angle) {
  return [=](Canvas& c) {
    const f32 s = kCellH * 0.5f;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_rotate(cr, angle);
    for (int k = 0; k < 5; ++k) {
      const f32 a = -0.9f + 0.45f * f32(k);
      Line(c, 0, 0, -s * std::cos(a), s * std::sin(a), art::kAmber, 1.2f);
    }
    cairo_restore(cr);
    c.Ellipse(0, 0, s * 0.5f, s * 0.5f);
    c.Fill(0xFFF4C8, 0.95f);
    cairo_new_path(cr);
    c.Ellipse(0, 0, s * 0.9f, s * 0.9f);
    c.Fill(art::kLava, 0.35f);
    cairo_new_path(cr);
  };
}

void DescribeLaserHit(AnimAssetSpec* d) {
  // Each frame's spark sits where its beam ends, as the clip's frames say: 0 down, 1 sideways, 2 up.
  AnimClipSpec* clip = Clip(d, "kMainClip");
  clip->frames = std::max<u16>(clip->frames, 3);
  look::FramePictures(d, "kMainClip", kCellW / 2, 0, 2 * kCellW, 2 * kCellH,
                      {[=](Canvas& c) {
                         cairo_translate(c.Cr(), 0, -kCellH);
                         Spark(-1.5708f)(c);
                       },
                       [=](Canvas& c) {
                         cairo_translate(c.Cr(), kCellW / 2, -kCellH / 2);
                         Spark(0)(c);
                       },
                       [=](Canvas& c) { Spark(1.5708f)(c); }});
}

// ---- the jet's flame ----

ClipArt Flame(u32 frame) {
  return [=](Canvas& c) {
    const f32 w = kCellW * 0.5f, h = kCellH * 0.7f;
    const f32 flicker = 0.85f + 0.15f * std::sin(f32(frame) * 1.7f);
    c.Polygon({{-w * 0.45f, h * 0.5f}, {w * 0.45f, h * 0.5f}, {0, h * 0.5f - h * flicker}});
    c.FillVertical(art::kAmber, art::kLava, 0.9f);
    cairo_new_path(c.Cr());
    c.Polygon({{-w * 0.22f, h * 0.5f}, {w * 0.22f, h * 0.5f}, {0, h * 0.5f - h * 0.55f * flicker}});
    c.Fill(0xFFF4C8, 0.9f);
    cairo_new_path(c.Cr());
  };
}

void DescribeJetFlame(AnimAssetSpec* d) {
  std::vector<ClipArt> frames;
  for (u32 f = 0; f < 8; ++f) frames.push_back(Flame(f));
  // Under the platform (the jet top), whose bottom is 1.08 rows below the drawing point.
  Frames(d, "kFlameClip", kCellW / 2, -kCellH * 1.08f - kCellH * 0.35f, kCellW * 0.6f, kCellH * 0.8f, frames);
}

// ---- the wall hugger ----

// The crawling bomb on the surface of its mode (0 floor, 1 a wall ahead, 2 a ceiling, 3 a wall
// ahead going down), puffed up while it warns.
ClipArt Hugger(u32 surface, bool puffed) {
  return [=](Canvas& c) {
    const f32 w = kCellW * 0.9f, h = kCellH * 0.95f;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    // Its feet are on the surface: the floor below, a wall to the +x side, the ceiling above.
    const f32 angles[4] = {0, 1.5708f, 3.14159f, 1.5708f};
    cairo_rotate(cr, angles[surface & 3]);
    const f32 s = puffed ? 1.2f : 1.0f;
    const f32 bw = w * 0.8f * s, bh = h * 0.6f * s;
    for (f32 dx : {-0.28f, 0.28f}) {
      c.Ellipse(dx * w, -h * 0.4f, w * 0.22f, h * 0.12f);
      c.FillAndStroke(art::Darker(kBody, 0.25f));
    }
    c.Ellipse(0, -h * 0.5f + bh * 0.5f + h * 0.05f, bw, bh);
    c.FillVertical(kBody, art::Darker(kBody, 0.2f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    const f32 ey = -h * 0.5f + bh * 0.75f + h * 0.05f;
    for (f32 dx : {0.12f, 0.3f}) {
      c.Ellipse(dx * w, ey, w * 0.16f, w * 0.16f);
      c.FillAndStroke(0xFFFFFF);
      c.Ellipse(dx * w + w * 0.03f, ey, w * 0.07f, w * 0.07f);
      c.Fill(art::kInk);
      cairo_new_path(cr);
    }
    // The fuse on its back, lit while it warns.
    Line(c, -bw * 0.3f, ey, -bw * 0.45f, ey + h * 0.22f, art::kInk, 1);
    if (puffed) c.DrawSign(Sign::Star, -bw * 0.45f, ey + h * 0.22f, h * 0.25f, art::kAmber);
    cairo_restore(cr);
  };
}

void DescribeWallHugger(AnimAssetSpec* d) {
  std::vector<ClipArt> frames;
  for (u32 m = 0; m < 4; ++m) frames.push_back(Hugger(m, false));
  for (u32 m = 0; m < 4; ++m) frames.push_back(Hugger(m, true));
  for (u32 m = 0; m < 4; ++m) frames.push_back(Burst(kCellH * 1.8f, 0.3f));
  Frames(d, "kOrientClip", 0, kCellH * 0.475f, kCellW * 1.8f, kCellH * 1.8f, frames);
}

// ---- the wonder wozzle ----

ClipArt Bird(u32 motion) {  // 0 stand, 1 walk, 2 run, 3 fly
  return [=](Canvas& c) {
    const f32 s = kCellH * 0.4f;
    cairo_t* cr = c.Cr();
    const f32 lean = motion == 2 ? 0.25f : 0;
    const f32 up = motion == 3 ? s * 0.15f : 0;
    // Legs (tucked in flight).
    if (motion != 3) {
      const f32 stride = motion == 0 ? 0.08f : 0.2f;
      Line(c, -s * stride, -s * 0.5f, -s * 0.05f, -s * 0.15f, art::kAmber, 1);
      Line(c, s * stride, -s * 0.5f, s * 0.05f, -s * 0.15f, art::kAmber, 1);
    }
    cairo_save(cr);
    cairo_translate(cr, 0, up);
    cairo_rotate(cr, -lean);
    c.Ellipse(0, s * 0.05f, s * 0.8f, s * 0.55f);
    c.FillVertical(art::kSky, art::Darker(art::kSky, 0.25f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.Ellipse(s * 0.32f, s * 0.3f, s * 0.38f, s * 0.36f);
    c.FillAndStroke(art::Lighter(art::kSky, 0.15f));
    c.Polygon({{s * 0.48f, s * 0.33f}, {s * 0.7f, s * 0.27f}, {s * 0.48f, s * 0.22f}});
    c.FillAndStroke(art::kAmber);
    c.Ellipse(s * 0.38f, s * 0.34f, s * 0.08f, s * 0.08f);
    c.Fill(art::kInk);
    cairo_new_path(cr);
    // The wing: folded, or raised in flight.
    if (motion == 3) c.Polygon({{-s * 0.1f, s * 0.1f}, {-s * 0.45f, s * 0.55f}, {s * 0.1f, s * 0.2f}});
    else c.Polygon({{-s * 0.2f, s * 0.12f}, {-s * 0.42f, -s * 0.02f}, {s * 0.1f, 0}});
    c.FillAndStroke(art::Darker(art::kSky, 0.15f));
    c.Polygon({{-s * 0.38f, s * 0.05f}, {-s * 0.58f, s * 0.12f}, {-s * 0.4f, -s * 0.05f}});
    c.FillAndStroke(art::kPlum);
    cairo_restore(cr);
  };
}

void DescribeWonderWozzle(AnimAssetSpec* d) {
  Frames(d, "kMainClip", 0, kCellH * 0.2f, kCellW * 0.6f, kCellH * 0.6f, {Bird(0), Bird(1), Bird(2), Bird(3)});
}

// ---- the store door guard ----

// The guard's picture's middle over its drawing point (its feet).
constexpr f32 kGuardPictureY = kCellH * 1.4f;

ClipArt Guard(bool bubble) {
  return [=](Canvas& c) {
    const f32 w = kCellW * 0.8f, h = kCellH * 2.0f;
    cairo_t* cr = c.Cr();
    // The figure, its feet at the bottom of the picture's lower part.
    const f32 base = -kGuardPictureY;
    c.RoundRect(0, base + h * 0.32f, w * 0.62f, h * 0.5f, w * 0.16f);
    c.FillVertical(art::kDusk, art::Darker(art::kDusk, 0.3f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    for (f32 dx : {-0.14f, 0.14f}) {
      c.RoundRect(dx * w, base + h * 0.05f, w * 0.18f, h * 0.12f, w * 0.04f);
      c.FillAndStroke(0x2A2438);
    }
    c.Ellipse(0, base + h * 0.68f, w * 0.46f, w * 0.46f);
    c.FillAndStroke(art::kCream);
    c.RoundRect(0, base + h * 0.8f, w * 0.56f, h * 0.08f, w * 0.04f);
    c.FillAndStroke(art::kDusk);
    c.Ellipse(w * 0.08f, base + h * 0.69f, w * 0.06f, w * 0.06f);
    c.Fill(art::kInk);
    cairo_new_path(cr);
    c.DrawSign(Sign::Gem, 0, base + h * 0.36f, w * 0.22f, art::kAmber);
    if (bubble) {
      // The speech bubble: the game writes its two lines in it, 0.22 wide, their baselines 2.25 and
      // 2.75 rows up and 0.15 cells to the guard's +x side once mirrored; the dark inside leaves a
      // margin of about a cell's quarter round them.
      const f32 bx = -kCellW * 0.15f, by = base + kCellH * 2.6f;
      c.Polygon({{kCellW * 0.05f, by - kCellH * 0.55f}, {kCellW * 0.35f, by - kCellH * 0.55f},
                 {kCellW * 0.32f, base + h * 0.86f}});
      c.FillAndStroke(0xFFFFFF);
      c.RoundRect(bx, by, kCellW * 2.6f, kCellH * 1.35f, kCellH * 0.33f);
      c.FillAndStroke(0xFFFFFF);
      c.RoundRect(bx, by, kCellW * 2.45f, kCellH * 1.2f, kCellH * 0.28f);
      c.Fill(art::kDusk);
      cairo_new_path(cr);
    }
  };
}

void DescribeStoreDoorGuard(AnimAssetSpec* d) {
  // The picture's lower part holds the figure (its feet at the drawing point), the upper the bubble.
  Frames(d, "kMainClip", 0, kGuardPictureY, kCellW * 3.0f, kCellH * 4.4f, {Guard(false), Guard(true), Guard(false)});
}


// ---- the boat and the rock's cart ----

// The boat, drawn at half a cell left of its middle and a row up from its keel (its picture is
// that cell, right of and below the drawing point): its back (the stern and the inside, behind the
// riders) in the in-and-out-of-water clip, its front (the hull's near side, over the riders' legs)
// on the layer drawn after them, and the point the seats are measured from (an attachment clip:
// a rider's feet stand 0.062 under it, on the boat's floor).
constexpr f32 kBoatFloorY = -kCellH * 0.78f, kSeatRise = 0.062f;

void Hull(Canvas& c, bool front) {
  const f32 w = kCellW, h = kCellH, cx = w / 2;
  cairo_t* cr = c.Cr();
  const f32 rim = -h * 0.5f, keel = -h * 0.98f, bow = w * 0.62f;
  auto hull = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - bow, rim + h * 0.06f);
    cairo_line_to(cr, cx + bow, rim + h * 0.08f);
    cairo_curve_to(cr, cx + bow * 0.85f, rim - h * 0.3f, cx + bow * 0.5f, keel, cx, keel);
    cairo_curve_to(cr, cx - bow * 0.5f, keel, cx - bow * 0.85f, rim - h * 0.3f, cx - bow, rim + h * 0.06f);
    cairo_close_path(cr);
  };
  if (!front) {
    // The inside: dark boards and the stern's seat.
    hull();
    c.Fill(0x5A3A24);
    cairo_new_path(cr);
    c.RoundRect(cx, rim - h * 0.04f, w * 0.7f, h * 0.08f, h * 0.02f);
    c.FillAndStroke(0x8A5A36, art::kInk, 0.6f);
    return;
  }
  // The hull's near side: planks, a rim and a painted stripe.
  cairo_save(cr);
  hull();
  cairo_clip_preserve(cr);
  c.FillVertical(0xC88A52, 0x8A5630);
  cairo_new_path(cr);
  for (int k = 1; k < 4; ++k) Line(c, cx - bow, rim - h * 0.12f * f32(k), cx + bow, rim - h * 0.12f * f32(k) + h * 0.01f, 0x6A4024, 0.7f);
  cairo_new_path(cr);
  cairo_rectangle(cr, cx - bow, rim - h * 0.1f, 2 * bow, h * 0.06f);
  c.Fill(0xF4E8CC);
  cairo_new_path(cr);
  cairo_restore(cr);
  hull();
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  Line(c, cx - bow, rim + h * 0.06f, cx + bow, rim + h * 0.08f, art::kInk, 1.8f);
  Line(c, cx - bow, rim + h * 0.06f, cx + bow, rim + h * 0.08f, 0xE0A86E, 0.8f);
}

void DescribeBoat(AnimAssetSpec* d) {
  const f32 w = kCellW * 1.6f, h = kCellH * 1.2f, x = kCellW / 2, y = -kCellH * 0.7f;
  auto at = [=](ClipArt art) {
    return [art, x, y](Canvas& c) {
      cairo_save(c.Cr());
      cairo_translate(c.Cr(), -x, -y);
      art(c);
      cairo_restore(c.Cr());
    };
  };
  Frames(d, "kInOutWaterClip", x, y, w, h,
         {at([](Canvas& c) { Hull(c, false); }), at([](Canvas& c) { Hull(c, false); })});
  const std::string front = look::Part(d, "kHullFrontClip", "", {}, x, y, w, h, at([](Canvas& c) { Hull(c, true); }));
  Find(d, front)->layer = 5;
  look::Add(d, "kSeatsClip");
  AnimClipSpec* seats = Find(d, "kSeatsClip");
  seats->layer = 4;
  seats->offsetX = kCellW / 2;
  seats->offsetY = kBoatFloorY + kSeatRise;
}

// The rolling rock's cart, drawn at its top-left corner like a block (its cell right of and below
// the point): a mine cart with a boulder in it on two wheels, whose spokes turn with the cart's move
// clip (the cart sets its frame from how far it has gone: a wheel's turn in 21 steps).
ClipArt Cart(f32 turn) {
  return [turn](Canvas& c) {
    const f32 w = kCellW, h = kCellH, cx = w / 2;
    cairo_t* cr = c.Cr();
    // The boulder.
    c.Polygon({{cx - w * 0.34f, -h * 0.36f}, {cx - w * 0.3f, -h * 0.12f}, {cx - w * 0.1f, -h * 0.02f}, {cx + w * 0.16f, -h * 0.04f},
               {cx + w * 0.34f, -h * 0.2f}, {cx + w * 0.36f, -h * 0.4f}});
    c.FillVertical(0xB8AEA4, 0x7A7068);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    Line(c, cx - w * 0.05f, -h * 0.1f, cx + w * 0.05f, -h * 0.26f, 0x5E5650, 0.7f);
    c.Ellipse(cx - w * 0.14f, -h * 0.12f, w * 0.12f, h * 0.06f);
    c.Fill(0xFFFFFF, 0.35f);
    cairo_new_path(cr);
    // The tub.
    c.Polygon({{cx - w * 0.46f, -h * 0.32f}, {cx + w * 0.46f, -h * 0.32f}, {cx + w * 0.38f, -h * 0.74f}, {cx - w * 0.38f, -h * 0.74f}});
    c.FillVertical(kMetal, kMetalDark);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    Line(c, cx - w * 0.44f, -h * 0.4f, cx + w * 0.44f, -h * 0.4f, kMetalDeep, 0.8f);
    for (f32 sx : {-0.28f, 0.0f, 0.28f}) Dot(c, cx + sx * w, -h * 0.55f, c.Line() * 0.8f, kMetalDeep);
    // The wheels.
    for (f32 sx : {-0.26f, 0.26f}) {
      const f32 wx = cx + sx * w, wy = -h * 0.82f, r = h * 0.16f;
      c.Ellipse(wx, wy, 2 * r, 2 * r);
      c.FillAndStroke(0x3A3F58, art::kInk, 1);
      for (int k = 0; k < 3; ++k) {
        const f32 a = turn + f32(k) * 1.0472f;
        Line(c, wx - std::cos(a) * r * 0.8f, wy - std::sin(a) * r * 0.8f, wx + std::cos(a) * r * 0.8f, wy + std::sin(a) * r * 0.8f,
             kMetal, 0.7f);
      }
      Dot(c, wx, wy, c.Line() * 0.9f, kMetal);
    }
  };
}

void DescribeRockCart(AnimAssetSpec* d) {
  const u16 n = std::max<u16>(Clip(d, "kCartMoveClip")->frames, 1);
  std::vector<ClipArt> frames;
  for (u16 f = 0; f < n; ++f) {
    const f32 turn = -6.2832f * f32(f) / f32(n);
    frames.push_back([turn](Canvas& c) {
      cairo_save(c.Cr());
      cairo_translate(c.Cr(), -kCellW / 2, kCellH / 2);
      Cart(turn)(c);
      cairo_restore(c.Cr());
    });
  }
  Frames(d, "kCartMoveClip", kCellW / 2, -kCellH / 2, kCellW * 1.1f, kCellH * 1.1f, frames);
}
}  // namespace

bool DescribeMechanismAsset(AnimAssetSpec* d) {
  const std::string& n = d->name;
  if (n == "Turret") DescribeTurret(d);
  else if (n == "Bullet") DescribeBullet(d);
  else if (n == "Missile") DescribeMissile(d);
  else if (n == "Missile_Robot") DescribeMissileRobot(d);
  else if (n == "laserbeam_hit") DescribeLaserHit(d);
  else if (n == "JetFlame") DescribeJetFlame(d);
  else if (n == "WallHugger") DescribeWallHugger(d);
  else if (n == "wonderwozzle") DescribeWonderWozzle(d);
  else if (n == "giftshopdoor_guard") DescribeStoreDoorGuard(d);
  else if (n == "boat") DescribeBoat(d);
  else if (n == "RollingRock") DescribeRockCart(d);
  else if (!DescribeModeObjectAsset(d)) return false;
  d->pixelsPerUnit = kWorldPixelsPerUnit;
  d->drawScale = kWorldDrawScale;
  return true;
}

}  // namespace datagen
