// The looks of the level's creatures, each drawn at the size and place the game draws it: the map's
// cells are 0.12 x 0.10 world units and each creature's origin is the point its class draws it at
// (the feet of the duckling, the monster and the fighter, the bottom of a saw blade, the middle of
// the flying saucer). Pictures face toward larger x; the game mirrors them.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

#include "ArtKit.h"
#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/Creatures/AISpammerPiece.h"

namespace datagen {
namespace {

using art::Canvas;
using look::Find;

constexpr f32 kCellW = 0.12f, kCellH = 0.10f;
// Outlines are thin: the figures are a cell or two tall on the screen.
constexpr f32 kLine = 0.3f;
// The creatures are small: their pictures get a finer resolution than the asset's default.
constexpr f32 kPixelsPerUnit = 1600;

// ---- the saw blade ----

ClipArt SawBlade(bool hanging) {
  return [hanging](Canvas& c) {
    const f32 r = kCellH * 0.3f;
    // The blade fills the saw's box: its middle 0.35 cells above the track standing, 0.275 hanging.
    const f32 cy = hanging ? kCellH * 0.275f : kCellH * 0.35f;
    cairo_t* cr = c.Cr();
    // The mount: a bracket down to the track, or an arm up to the ceiling track.
    if (hanging) c.RoundRect(0, (cy + kCellH * 0.98f) / 2, r * 0.35f, kCellH * 0.98f - cy, r * 0.1f);
    else c.RoundRect(0, kCellH * 0.05f, r * 1.4f, kCellH * 0.1f, r * 0.15f);
    c.FillAndStroke(art::kSlate, art::kInk, kLine);
    // Teeth round the rim.
    std::vector<std::pair<f32, f32>> teeth;
    for (int k = 0; k < 32; ++k) {
      const f32 a = f32(k) * 3.14159265f / 16;
      const f32 rr = k % 2 ? r * 1.22f : r * 0.98f;
      teeth.emplace_back(rr * std::cos(a), cy + rr * std::sin(a));
    }
    c.Polygon(teeth);
    c.FillAndStroke(0xC9CFDA, art::kInk, kLine);
    c.Ellipse(0, cy, r * 1.7f, r * 1.7f);
    c.FillVertical(0xE9EDF4, 0x9AA3B5);
    c.Stroke(art::kInk, kLine * 0.7f);
    c.Ellipse(0, cy, r * 0.5f, r * 0.5f);
    c.FillAndStroke(art::kCoral, art::kInk, kLine);
    cairo_new_path(cr);
  };
}

// ---- the duckling ----

// The duckling; `step` (0..1 of a waddle, below 0 standing) lifts the feet in turn and rocks and
// bobs the body.
void DuckBody(Canvas& c, u32 state, f32 step = -1) {
  const f32 w = kCellW * 0.8f, h = kCellH * 0.85f;
  const f32 phase = step < 0 ? 0 : std::sin(step * 2 * 3.14159265f);
  // Feet (one raised while stomping, each in turn while waddling).
  const f32 lift = state == 12 ? h * 0.25f : state == 13 ? h * 0.12f : h * 0.1f * std::max(0.0f, phase);
  const f32 backLift = h * 0.1f * std::max(0.0f, -phase);
  c.Ellipse(-w * 0.15f, h * 0.04f + backLift, w * 0.22f, h * 0.08f);
  c.FillAndStroke(art::kAmber, art::kInk, kLine);
  c.Ellipse(w * 0.2f, h * 0.04f + lift, w * 0.22f, h * 0.08f);
  c.FillAndStroke(art::kAmber, art::kInk, kLine);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_translate(cr, 0, h * (0.04f * std::fabs(phase)));
  cairo_rotate(cr, 0.08f * phase);
  // Body and wing.
  c.Ellipse(-w * 0.05f, h * 0.35f, w * 0.8f, h * 0.55f);
  c.FillVertical(0xFFE36A, 0xF2C23A);
  c.Stroke(art::kInk, kLine * 0.8f);
  c.Ellipse(-w * 0.15f, h * 0.35f, w * 0.35f, h * 0.25f);
  c.FillAndStroke(0xF7CF4A, art::kInk, kLine * 0.6f);
  // Head.
  const f32 hx = w * 0.2f, hy = h * 0.72f;
  c.Ellipse(hx, hy, w * 0.45f, h * 0.42f);
  c.FillVertical(0xFFE878, 0xF4C940);
  c.Stroke(art::kInk, kLine * 0.8f);
  // Beak: wide open while biting.
  const f32 open = state == 10 ? h * 0.12f : state == 11 ? h * 0.05f : h * 0.015f;
  c.Polygon({{hx + w * 0.15f, hy + open * 0.3f}, {hx + w * 0.42f, hy + open}, {hx + w * 0.15f, hy + h * 0.05f}});
  c.FillAndStroke(0xF08A2E, art::kInk, kLine * 0.6f);
  c.Polygon({{hx + w * 0.15f, hy - open * 0.5f}, {hx + w * 0.4f, hy - open}, {hx + w * 0.15f, hy - h * 0.06f}});
  c.FillAndStroke(0xE07424, art::kInk, kLine * 0.6f);
  // Eye.
  c.Ellipse(hx + w * 0.05f, hy + h * 0.08f, w * 0.14f, h * 0.14f);
  c.FillAndStroke(0xFFFFFF, art::kInk, kLine * 0.5f);
  c.Ellipse(hx + w * 0.08f, hy + h * 0.08f, w * 0.06f, h * 0.07f);
  c.Fill(art::kInk);
  if (state == 11) {
    // A puff behind it.
    for (int k = 0; k < 3; ++k) {
      c.Ellipse(-w * 0.5f - w * 0.1f * f32(k), h * 0.3f + h * 0.08f * f32(k), w * 0.18f, h * 0.16f);
      c.FillAndStroke(0xC8E6A0, art::kInk, kLine * 0.4f);
    }
  }
  cairo_restore(cr);
}

// The walking states on their surfaces: the duckling's feet on the floor (0), on the wall ahead
// (1, walking up it), on the ceiling (2) and on the wall behind (3, walking down it), turned about
// the middle of its square box (the game mirrors the picture for a duckling facing -x).
void OnSurface(Canvas& c, u32 state) {
  cairo_t* cr = c.Cr();
  const f32 pivot = kCellH * 0.475f;
  cairo_translate(cr, 0, pivot);
  // (The last transform is the first applied.) Down the wall: turned as up it, then upside down.
  if (state == 3 || state == 2) cairo_scale(cr, 1, -1);             // upside down
  if (state == 1 || state == 3) cairo_rotate(cr, 3.14159265f / 2);  // feet toward +x, walking up
  cairo_translate(cr, 0, -pivot);
}

void Egg(Canvas& c, u32 state) {
  const f32 w = kCellW * 0.55f, h = kCellH * 0.7f;
  const f32 tilt = state == 8 ? -0.3f : state == 9 ? 0.3f : 0;
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_translate(cr, 0, h * 0.5f);
  cairo_rotate(cr, tilt);
  c.Ellipse(0, 0, w, h);
  c.FillVertical(0xFBF6EA, 0xE3D8C0);
  c.Stroke(art::kInk, kLine * 0.8f);
  for (auto [sx, sy] : {std::pair{-0.2f, 0.15f}, {0.15f, -0.1f}, {0.05f, 0.3f}}) {
    c.Ellipse(w * sx, h * sy, w * 0.16f, h * 0.1f);
    c.Fill(0x9CC7E8);
  }
  if (state == 6) {
    // The crack of hatching.
    c.Polygon({{-w * 0.45f, h * 0.05f}, {-w * 0.2f, h * 0.15f}, {0, -h * 0.02f}, {w * 0.2f, h * 0.15f},
               {w * 0.45f, h * 0.02f}, {w * 0.45f, h * 0.06f}, {w * 0.2f, h * 0.19f}, {0, h * 0.02f},
               {-w * 0.2f, h * 0.19f}, {-w * 0.45f, h * 0.09f}});
    c.Fill(art::kInk);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
}

void Burst(Canvas& c) {
  const f32 r = kCellH * 0.6f;
  std::vector<std::pair<f32, f32>> star;
  for (int k = 0; k < 24; ++k) {
    const f32 a = f32(k) * 3.14159265f / 12;
    const f32 rr = k % 2 ? r : r * 0.55f;
    star.emplace_back(rr * std::cos(a), kCellH * 0.5f + rr * std::sin(a));
  }
  c.Polygon(star);
  c.FillAndStroke(art::kLava, art::kInk, kLine);
  c.Ellipse(0, kCellH * 0.5f, r * 0.8f, r * 0.8f);
  c.Fill(0xFFE36A);
}

ClipArt Duckling(u32 state) {
  return [state](Canvas& c) {
    if (state == 5 || state == 6 || state == 8 || state == 9) Egg(c, state);
    else if (state == 7) Burst(c);
    else if (state > 3) DuckBody(c, state);
    // The walking states waddle on clips of their own.
  };
}

// The nest the duckling sits in before it hatches: a low bowl of twigs on the floor of its cell,
// its bottom on the floor line, the egg standing in its hollow.
void DuckNest(Canvas& c) {
  const f32 w = kCellW * 0.95f, h = kCellH * 0.26f;
  c.Polygon({{-w / 2, h}, {-w * 0.42f, h * 0.35f}, {-w * 0.25f, 0}, {w * 0.25f, 0}, {w * 0.42f, h * 0.35f}, {w / 2, h},
             {w * 0.3f, h * 0.8f}, {-w * 0.3f, h * 0.8f}});
  c.FillVertical(0xB98A4E, 0x7A5430);
  c.Stroke(art::kInk, kLine * 0.8f);
  // Twigs across the bowl.
  cairo_t* cr = c.Cr();
  for (auto [x0, y0, x1, y1] : {std::tuple{-0.4f, 0.75f, 0.1f, 0.3f}, {-0.1f, 0.2f, 0.38f, 0.7f},
                                {-0.3f, 0.45f, 0.3f, 0.5f}, {0.05f, 0.85f, 0.45f, 0.35f}}) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * x0, h * y0);
    cairo_line_to(cr, w * x1, h * y1);
    cairo_set_line_width(cr, c.Px(2));
    cairo_set_source_rgb(cr, 0x5A / 255.0, 0x3A / 255.0, 0x20 / 255.0);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

// A waddle of the walking state: eight pictures looping on a clip the state shows.
void DuckWaddles(AnimAssetSpec* desc, f32 y, f32 w, f32 h) {
  for (u16 state = 0; state < 4; ++state) {
    const std::string name = look::Part(desc, "kDuckWaddle" + std::to_string(state) + "Clip", "kOrientClip", {state}, 0,
                                        y, w, h, nullptr);
    AnimClipSpec* clip = Find(desc, name);
    clip->frames = 8;
    clip->playing = clip->loop = true;
    clip->pixelsPerUnit = kPixelsPerUnit;
    look::FramePictures(desc, name, 0, y, w, h, look::PerFrame(8, [state, y](Canvas& c, u16 f) {
      cairo_save(c.Cr());
      cairo_translate(c.Cr(), 0, -y);
      OnSurface(c, state);
      DuckBody(c, state, f32(f) / 8);
      cairo_restore(c.Cr());
    }));
  }
}

// ---- the monster ----

// The monster in a state; t (0..1 of its loop, below 0 still) runs its legs and bobs it (running),
// heaves it with its tongue out (panting) or swells it as it breathes in its sleep.
ClipArt Monster(u32 state, f32 t = -1) {
  return [state, t](Canvas& c) {
    const bool asleep = state == 1 || state == 11;
    const bool eating = state == 8 || state == 9 || state == 10;
    const f32 phase = t < 0 ? 0 : std::sin(t * 2 * 3.14159265f);
    const f32 breath = asleep ? 1 + 0.04f * phase : state == 12 ? 1 + 0.05f * phase : 1;
    const f32 w = kCellW * 1.5f, h = (asleep ? kCellH * 0.95f : kCellH * 1.3f) * breath;
    const u32 fur = 0x8E5CC7;
    cairo_t* cr = c.Cr();
    // Legs: running, the front and back in turn step and lift.
    for (int leg = 0; leg < 2; ++leg) {
      const f32 lx = leg ? 0.25f : -0.3f;
      const f32 run = state == 0 ? (leg ? phase : -phase) : 0;
      c.RoundRect(w * lx + w * 0.08f * run, h * 0.08f + h * 0.06f * std::max(0.0f, run), w * 0.18f, h * 0.18f, w * 0.04f);
      c.FillAndStroke(art::Darker(fur, 0.25f), art::kInk, kLine);
    }
    cairo_save(cr);
    if (state == 0) {  // bouncing along, leaning into the run
      cairo_translate(cr, 0, h * 0.05f * std::fabs(phase));
      cairo_rotate(cr, -0.06f);
    }
    // Body with a shaggy edge.
    std::vector<std::pair<f32, f32>> body;
    for (int k = 0; k < 28; ++k) {
      const f32 a = f32(k) * 3.14159265f / 14;
      const f32 rr = k % 2 ? 1.0f : 0.9f;
      body.emplace_back(w * 0.48f * rr * std::cos(a), h * 0.5f + h * 0.42f * rr * std::sin(a));
    }
    c.Polygon(body);
    c.FillVertical(art::Lighter(fur, 0.15f), art::Darker(fur, 0.15f));
    c.Stroke(art::kInk, kLine * 0.9f);
    // Horns.
    for (f32 hx : {-0.18f, 0.2f}) {
      c.Polygon({{w * hx - w * 0.06f, h * 0.86f}, {w * hx + w * 0.02f, h * 1.02f}, {w * hx + w * 0.06f, h * 0.84f}});
      c.FillAndStroke(art::kCream, art::kInk, kLine);
    }
    // Mouth, wide with teeth when eating.
    const f32 my = h * 0.38f, mh = eating ? h * 0.3f : h * 0.1f;
    c.RoundRect(w * 0.15f, my, w * 0.5f, mh, mh * 0.4f);
    c.FillAndStroke(0x5A1E2E, art::kInk, kLine);
    std::vector<std::pair<f32, f32>> teeth;
    for (int k = 0; k <= 6; ++k) {
      const f32 x = w * (-0.1f + 0.5f * f32(k) / 6);
      teeth.emplace_back(x, my + mh * 0.5f);
      if (k < 6) teeth.emplace_back(x + w * 0.04f, my + mh * 0.5f - h * 0.06f);
    }
    teeth.emplace_back(w * 0.4f, my + mh * 0.5f + h * 0.01f);
    teeth.emplace_back(-w * 0.1f, my + mh * 0.5f + h * 0.01f);
    c.Polygon(teeth);
    c.Fill(0xFFFFFF);
    // Eyes: shut lines asleep, big and round awake.
    for (f32 ex : {0.05f, 0.28f}) {
      if (asleep) {
        c.RoundRect(w * ex, h * 0.66f, w * 0.12f, h * 0.03f, h * 0.01f);
        c.Fill(art::kInk);
      } else {
        c.Ellipse(w * ex, h * 0.68f, w * 0.14f, h * 0.16f);
        c.FillAndStroke(0xFFF4B0, art::kInk, kLine * 0.6f);
        c.Ellipse(w * ex + w * 0.03f, h * 0.67f, w * 0.05f, h * 0.07f);
        c.Fill(art::kInk);
      }
    }
    if (state == 12) {  // panting: the tongue out and bobbing
      c.RoundRect(w * 0.3f, my - h * 0.1f - h * 0.03f * std::fabs(phase), w * 0.12f, h * 0.16f, w * 0.05f);
      c.FillAndStroke(0xE86F8A, art::kInk, kLine * 0.8f);
    }
    if (asleep && t >= 0) {  // the sleeper's Z rising and fading
      const f32 rise = std::fmod(t + 0.5f, 1.0f);
      c.Text("z", w * 0.42f + w * 0.08f * rise, h * (1.0f + 0.35f * rise), h * (0.12f + 0.08f * rise), art::kCream,
             art::Align::Centre, 0.4f);
    }
    cairo_restore(cr);
    cairo_new_path(c.Cr());
  };
}

// ---- the cat in its saucer ----

// The cat bomber (catUFO): kMainClip 0 and 1 the saucer (1 while the cat is knocked dizzy), 2 its
// explosion (kUFOExplosionClip, played once). The cat in the glass dome (kCatFaceClip: 0 grinning,
// 1 dizzy); kDamageStatesClip's frame is how battered the saucer is (0 whole, 1 dented, 2 cracked
// and smoking, 3 sparking); each hatch under the rim (kLeftStatesClip, kRightStatesClip: 0 shut,
// 1 its drop) swings open as a bomb falls out of it in its clip's first half and shuts again.
constexpr f32 kUfoW = kCellW * 1.3f, kUfoH = kCellH * 1.4f;
constexpr f32 kHatchX = 0.28f, kHatchY = -0.3f;

// The inside of the dome, behind the cat.
void SaucerBack(Canvas& c) {
  const f32 w = kUfoW, h = kUfoH;
  c.Ellipse(0, h * 0.12f, w * 0.55f, h * 0.6f);
  c.FillVertical(0x9CCBE6, 0x5C86B8);
  cairo_new_path(c.Cr());
}

// The glass over the cat, the rim with its lights, the dome's shine.
void SaucerFront(Canvas& c) {
  const f32 w = kUfoW, h = kUfoH;
  c.Ellipse(0, h * 0.12f, w * 0.55f, h * 0.6f);
  c.Fill(0xBFE3F5, 0.22f);
  c.Stroke(art::kInk, kLine * 0.7f);
  cairo_new_path(c.Cr());
  c.Ellipse(0, -h * 0.12f, w, h * 0.32f);
  c.FillVertical(0xD7DCE6, 0x7D8699);
  c.Stroke(art::kInk, kLine * 0.9f);
  cairo_new_path(c.Cr());
  for (int k = -2; k <= 2; ++k) {
    c.Ellipse(w * 0.18f * f32(k), -h * 0.12f, w * 0.07f, h * 0.07f);
    c.FillAndStroke(k % 2 ? art::kAmber : art::kLeaf, art::kInk, kLine * 0.5f);
  }
  c.Ellipse(-w * 0.12f, h * 0.3f, w * 0.12f, h * 0.16f);
  c.Fill(0xFFFFFF, 0.6f);
  cairo_new_path(c.Cr());
}

// A small five-pointed star, bright with a thin outline.
void SaucerStar(Canvas& c, f32 x, f32 y, f32 r) {
  std::vector<std::pair<f32, f32>> star;
  for (int k = 0; k < 10; ++k) {
    const f32 a = 1.5708f + f32(k) * 3.14159265f / 5, rr = k % 2 ? r * 0.45f : r;
    star.emplace_back(x + rr * std::cos(a), y + rr * std::sin(a));
  }
  c.Polygon(star);
  c.FillAndStroke(0xFFD84A, art::kInk, kLine * 0.4f);
}

void SaucerCat(Canvas& c, bool dizzy) {
  const f32 w = kUfoW, h = kUfoH, cy = h * 0.12f;
  cairo_t* cr = c.Cr();
  for (f32 ex : {-0.12f, 0.12f}) {
    c.Polygon({{w * ex - w * 0.06f, cy + h * 0.08f}, {w * ex, cy + h * 0.2f}, {w * ex + w * 0.06f, cy + h * 0.08f}});
    c.FillAndStroke(0xF2A65A, art::kInk, kLine);
  }
  c.Ellipse(0, cy, w * 0.34f, h * 0.26f);
  c.FillAndStroke(0xF2A65A, art::kInk, kLine);
  for (f32 ex : {-0.07f, 0.07f}) {
    if (dizzy) {
      cairo_new_path(cr);
      cairo_arc(cr, w * ex, cy + h * 0.02f, w * 0.025f, 0, 5.5);
      c.Stroke(art::kInk, 0.6f);
    } else {
      c.Ellipse(w * ex, cy + h * 0.02f, w * 0.06f, h * 0.07f);
      c.Fill(art::kInk);
    }
  }
  cairo_new_path(cr);
  c.Polygon({{-w * 0.02f, cy - h * 0.04f}, {w * 0.02f, cy - h * 0.04f}, {0, cy - h * 0.07f}});
  c.Fill(art::kCoral);
  cairo_new_path(cr);
  // A grin, or a wobbly line; whiskers either way.
  cairo_move_to(cr, -w * 0.06f, cy - h * 0.08f);
  if (dizzy) cairo_curve_to(cr, -w * 0.02f, cy - h * 0.06f, w * 0.02f, cy - h * 0.1f, w * 0.06f, cy - h * 0.08f);
  else cairo_curve_to(cr, -w * 0.03f, cy - h * 0.12f, w * 0.03f, cy - h * 0.12f, w * 0.06f, cy - h * 0.08f);
  c.Stroke(art::kInk, 0.6f);
  for (f32 side : {-1.0f, 1.0f}) {
    cairo_move_to(cr, side * w * 0.08f, cy - h * 0.05f);
    cairo_line_to(cr, side * w * 0.17f, cy - h * 0.03f);
    c.Stroke(art::kInk, 0.4f);
  }
  cairo_new_path(cr);
  if (dizzy)  // stars going round over its ears
    for (int k = 0; k < 3; ++k) SaucerStar(c, w * (-0.13f + 0.13f * f32(k)), cy + h * (0.22f + 0.04f * f32(k % 2)), w * 0.05f);
}

void SaucerDamage(Canvas& c, u16 level) {
  const f32 w = kUfoW, h = kUfoH;
  cairo_t* cr = c.Cr();
  if (level >= 1) {  // dents in the rim
    for (f32 dx : {-0.3f, 0.36f}) {
      c.Ellipse(w * dx, -h * 0.16f, w * 0.1f, h * 0.06f);
      c.Fill(0x5A6276, 0.7f);
      cairo_new_path(cr);
    }
  }
  if (level >= 2) {  // a crack across the dome, and smoke from the rim
    cairo_move_to(cr, -w * 0.05f, h * 0.38f);
    cairo_line_to(cr, w * 0.02f, h * 0.26f);
    cairo_line_to(cr, -w * 0.03f, h * 0.18f);
    cairo_line_to(cr, w * 0.06f, h * 0.08f);
    c.Stroke(0xFFFFFF, 0.8f);
    for (int k = 0; k < 3; ++k) {
      c.Ellipse(w * (0.38f + 0.05f * f32(k)), h * (0.0f + 0.12f * f32(k)), w * (0.1f + 0.03f * f32(k)), h * (0.1f + 0.03f * f32(k)));
      c.Fill(0x6A6E7A, 0.6f - 0.15f * f32(k));
      cairo_new_path(cr);
    }
  }
  if (level >= 3)  // sparks crackling off the rim
    for (f32 dx : {-0.42f, 0.12f}) {
      const f32 x = w * dx, y = -h * 0.2f;
      for (int k = 0; k < 4; ++k) {
        const f32 a = 0.4f + f32(k) * 1.7f, r0 = w * 0.02f, r1 = w * (0.07f + 0.02f * f32(k % 2));
        cairo_move_to(cr, x + r0 * std::cos(a), y + r0 * std::sin(a));
        cairo_line_to(cr, x + (r0 + r1) * 0.5f * std::cos(a + 0.3f), y + (r0 + r1) * 0.5f * std::sin(a + 0.3f));
        cairo_line_to(cr, x + r1 * std::cos(a), y + r1 * std::sin(a));
      }
      c.Stroke(0xFFE36A, kLine * 0.8f);
      cairo_new_path(cr);
      c.Ellipse(x, y, w * 0.035f, w * 0.035f);
      c.Fill(0xFFF6C8);
      cairo_new_path(cr);
    }
}

void SaucerHatch(Canvas& c, f32 open, f32 drop) {
  const f32 w = kUfoW, h = kUfoH;
  cairo_t* cr = c.Cr();
  // The hatch door swings down from its inner hinge.
  cairo_save(cr);
  cairo_translate(cr, -w * 0.08f, 0);
  cairo_rotate(cr, -open * 1.3f);
  c.RoundRect(w * 0.08f, 0, w * 0.16f, h * 0.07f, h * 0.02f);
  c.FillAndStroke(art::kSlate, art::kInk, kLine);
  cairo_restore(cr);
  cairo_new_path(cr);
  if (drop >= 0) {  // the bomb: a round black bomb with a lit fuse
    const f32 y = -h * 0.05f - drop * h * 0.8f;
    c.Ellipse(0, y, w * 0.13f, w * 0.13f);
    c.FillAndStroke(0x2A2438, art::kInk, kLine);
    cairo_move_to(cr, 0, y + w * 0.065f);
    cairo_line_to(cr, w * 0.02f, y + w * 0.1f);
    c.Stroke(0xC9A070, 0.8f);
    art::Glint(c, w * 0.02f, y + w * 0.11f, w * 0.04f, 0xFFD23A);
  }
}

void DescribeCatUFO(AnimAssetSpec* desc) {
  AnimClipSpec* main = Find(desc, "kMainClip");
  if (!main) return;
  main->frames = std::max<u16>(main->frames, 3);
  main->bare = true;
  const f32 pw = kCellW * 1.5f, ph = kCellH * 1.8f;
  auto part = [&](const std::string& name, std::vector<u16> frames, ClipArt art) {
    look::Part(desc, name, "kMainClip", frames, 0, 0, pw, ph, std::move(art));
    Find(desc, name)->pixelsPerUnit = kPixelsPerUnit;
  };
  // Drawn back to front: the dome's inside, the cat, the glass and the rim, the damage, the hatches.
  part("kSaucerClip", {0, 1}, [](Canvas& c) { SaucerBack(c); });
  if (Find(desc, "kCatFaceClip")) {
    AnimClipSpec* cat = Find(desc, "kCatFaceClip");
    cat->frames = std::max<u16>(cat->frames, 2);
    look::FramePictures(desc, "kCatFaceClip", 0, 0, pw, ph, look::PerFrame(cat->frames, [](Canvas& c, u16 f) { SaucerCat(c, f == 1); }));
    look::ShowOn(desc, "kCatFaceClip", "kMainClip", {0, 1});
    Find(desc, "kCatFaceClip")->pixelsPerUnit = kPixelsPerUnit;
    look::Raise(desc, "kCatFaceClip");
  }
  part("kSaucerFrontClip", {0, 1}, [](Canvas& c) { SaucerFront(c); });
  if (Find(desc, "kDamageStatesClip")) {
    AnimClipSpec* damage = Find(desc, "kDamageStatesClip");
    damage->frames = std::max<u16>(damage->frames, 4);
    look::FramePictures(desc, "kDamageStatesClip", 0, 0, pw, ph,
                        look::PerFrame(damage->frames, [](Canvas& c, u16 f) { SaucerDamage(c, f); }));
    look::ShowOn(desc, "kDamageStatesClip", "kMainClip", {0, 1});
    Find(desc, "kDamageStatesClip")->pixelsPerUnit = kPixelsPerUnit;
    look::Raise(desc, "kDamageStatesClip");
  }
  for (int side = 0; side < 2; ++side) {
    const char* states = side ? "kRightStatesClip" : "kLeftStatesClip";
    const char* drop = side ? "kRightClip" : "kLeftClip";
    if (!Find(desc, states) || !Find(desc, drop)) continue;
    const f32 hx = (side ? kHatchX : -kHatchX) * kUfoW, hy = kHatchY * kUfoH;
    AnimClipSpec* st = Find(desc, states);
    st->frames = std::max<u16>(st->frames, 2);
    st->bare = true;
    look::ShowOn(desc, states, "kMainClip", {0, 1}, hx, hy);
    look::Part(desc, std::string(states) + "Shut", states, {0}, 0, 0, kCellW * 0.5f, kCellH * 0.6f,
               [](Canvas& c) { SaucerHatch(c, 0, -1); });
    const u16 n = std::max<u16>(Find(desc, drop)->frames, 2);
    look::FramePictures(desc, drop, 0, 0, kCellW * 0.5f, kCellH * 2.2f, look::PerFrame(n, [n](Canvas& c, u16 f) {
      const f32 t = f32(f) / f32(n - 1);
      const f32 open = t < 0.5f ? std::min(1.0f, t * 4) : std::max(0.0f, 1 - (t - 0.5f) * 3);
      SaucerHatch(c, open, t > 0.1f && t < 0.5f ? (t - 0.1f) / 0.4f : -1);
    }));
    look::ShowOn(desc, drop, states, {1});
    Find(desc, drop)->pixelsPerUnit = kPixelsPerUnit;
    Find(desc, std::string(states) + "Shut")->pixelsPerUnit = kPixelsPerUnit;
    for (const std::string& clip : {std::string(states), std::string(states) + "Shut", std::string(drop)}) look::Raise(desc, clip);
  }
  if (AnimClipSpec* boom = Find(desc, "kUFOExplosionClip")) {
    const u16 n = std::max<u16>(boom->frames, 2);
    look::FramePictures(desc, "kUFOExplosionClip", 0, 0, kCellW * 3, kCellH * 3, look::PerFrame(n, [n](Canvas& c, u16 f) {
      if (f + 1 >= n) return;
      const f32 t = f32(f) / f32(n - 1), r = kCellH * (0.4f + 1.0f * t);
      cairo_push_group(c.Cr());
      std::vector<std::pair<f32, f32>> star;
      for (int k = 0; k < 20; ++k) {
        const f32 a = f32(k) * 3.14159265f / 10, rr = k % 2 ? r * 0.6f : r;
        star.emplace_back(rr * std::cos(a), rr * std::sin(a));
      }
      c.Polygon(star);
      c.FillAndStroke(art::kLava, art::kInk, kLine);
      c.Ellipse(0, 0, r * 1.1f, r * 1.1f);
      c.Fill(0xFFE36A);
      for (int k = 0; k < 6; ++k) {  // bits of the saucer flying off
        const f32 a = f32(k) * 1.05f + 0.3f, d = r * 1.2f;
        c.RoundRect(d * std::cos(a), d * std::sin(a) - t * t * kCellH, kCellW * 0.14f, kCellH * 0.07f, kCellH * 0.02f);
        c.FillAndStroke(0xB8BFCC, art::kInk, kLine);
      }
      cairo_pop_group_to_source(c.Cr());
      cairo_paint_with_alpha(c.Cr(), t < 0.6f ? 1.0 : (1 - t) / 0.4f);
    }));
    look::ShowOn(desc, "kUFOExplosionClip", "kMainClip", {2});
    Find(desc, "kUFOExplosionClip")->pixelsPerUnit = kPixelsPerUnit;
    look::Raise(desc, "kUFOExplosionClip");
  }
}

// ---- the fighter and the PDA guy ----
// Both act out the player's states (AI_newspammer: kMainClip's frame is the state) in the puppet's
// poses, as a salesman in a slate suit with a coral tie, a small head of his own with slicked hair,
// a headset and a frown, holding his PDA while he walks and stands.

FigureCostume Salesman() {
  FigureCostume look;
  look.body = 0x56689A, look.shade = 0x3E4C78, look.shoes = 0x1E1A2C, look.hands = 0xF0C49A;
  look.scale = 1.05f;
  look.torso = [](Canvas& c, f32 w, f32 h) {
    // The shirt's V and the tie.
    c.Polygon({{-w * 0.22f, h * 1.02f}, {w * 0.22f, h * 1.02f}, {0, h * 0.45f}});
    c.FillAndStroke(0xF4F0E8, art::kInk, 0.6f);
    c.Polygon({{-w * 0.07f, h * 0.98f}, {w * 0.07f, h * 0.98f}, {w * 0.09f, h * 0.4f}, {0, h * 0.3f}, {-w * 0.09f, h * 0.4f}});
    c.FillAndStroke(art::kCoral, art::kInk, 0.6f);
  };
  look.head = [](Canvas& c, f32 x, f32 y, f32 tilt, bool hurt) {
    constexpr f32 r = 0.021f;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_translate(cr, x, y - 0.008f);
    cairo_rotate(cr, tilt);
    c.Ellipse(0, 0, r * 2, r * 2.1f);
    c.FillVertical(0xF6D2AE, 0xE7B286);
    c.Stroke(art::kInk, 1);
    // The hair, combed back over the top.
    c.Polygon({{-r * 1.02f, r * 0.15f}, {-r * 0.8f, r * 0.85f}, {0, r * 1.12f}, {r * 0.75f, r * 0.9f}, {r * 0.95f, r * 0.45f},
               {r * 0.3f, r * 0.62f}, {-r * 0.4f, r * 0.45f}});
    c.FillAndStroke(0x3A2A22, art::kInk, 0.7f);
    // The headset: a band over the ear and a microphone on a stalk.
    c.Ellipse(-r * 0.55f, -r * 0.05f, r * 0.45f, r * 0.6f);
    c.FillAndStroke(0x2A2438, art::kInk, 0.6f);
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.4f, -r * 0.25f);
    cairo_line_to(cr, r * 0.55f, -r * 0.7f);
    c.Stroke(art::kInk, 1.1f);
    c.Ellipse(r * 0.6f, -r * 0.7f, r * 0.28f, r * 0.28f);
    c.Fill(art::kInk);
    // Eyes and brows: a frown, or crosses when hurt.
    for (f32 ex : {r * 0.28f, r * 0.72f}) {
      if (hurt) {
        cairo_new_path(cr);
        cairo_move_to(cr, ex - r * 0.13f, r * 0.13f);
        cairo_line_to(cr, ex + r * 0.13f, -r * 0.13f);
        cairo_move_to(cr, ex - r * 0.13f, -r * 0.13f);
        cairo_line_to(cr, ex + r * 0.13f, r * 0.13f);
        c.Stroke(art::kInk, 0.9f);
      } else {
        c.Ellipse(ex, 0, r * 0.2f, r * 0.26f);
        c.Fill(art::kInk);
        cairo_new_path(cr);
        cairo_move_to(cr, ex - r * 0.18f, r * 0.33f);
        cairo_line_to(cr, ex + r * 0.16f, r * 0.24f);
        c.Stroke(art::kInk, 0.8f);
      }
    }
    cairo_new_path(cr);
    c.RoundRect(r * 0.5f, -r * 0.5f, r * 0.4f, r * 0.08f, r * 0.04f);
    c.Fill(0x7A2E2E);
    cairo_new_path(cr);
    cairo_restore(cr);
  };
  return look;
}

// The pictures are drawn about the creature's origin; a picture's canvas is centred on its offset.
ClipArt About(f32 y, ClipArt art) {
  return [y, art](Canvas& c) {
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), 0, -y);
    art(c);
    cairo_restore(c.Cr());
  };
}


// ---- the toast, its toaster and the blob ----
// (the toast's pictures follow its states, the toaster's its two main frames, the blob's its body,
// spinning body and trail frames)

ClipArt Toast(u32 state, f32 t = -1) {
  return [state, t](Canvas& c) {
    if (state == 0) return;  // inside the toaster
    const f32 phase = t < 0 ? 0 : std::sin(t * 2 * 3.14159265f);
    const f32 w = kCellW * 0.75f, h = kCellH * 0.85f;
    const bool burnt = state == 8;
    const bool apart = state == 12;
    const f32 sink = state == 14 ? h * 0.4f : 0;
    const u32 crust = burnt ? 0x4A3222 : 0xC98A4B, crumb = burnt ? 0x6B4A33 : 0xF3D8A4;
    if (apart) {
      for (int k = 0; k < 6; ++k) {
        c.RoundRect(w * (-0.35f + 0.14f * f32(k)), h * (0.1f + 0.12f * f32(k % 3)), w * 0.18f, h * 0.14f, w * 0.03f);
        c.FillAndStroke(k % 2 ? crust : crumb, art::kInk, kLine);
      }
      return;
    }
    // Legs (stepping in turn while it runs or climbs), then the slice: a rounded top over a square
    // bottom, bobbing with the steps.
    for (int leg = 0; leg < 2; ++leg) {
      const f32 lx = leg ? 0.2f : -0.2f, step = leg ? phase : -phase;
      c.RoundRect(w * lx + w * 0.06f * step, h * 0.08f - sink + h * 0.06f * std::max(0.0f, step), w * 0.1f, h * 0.16f,
                  w * 0.03f);
      c.FillAndStroke(art::kInk, art::kInk, kLine);
    }
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), 0, h * 0.04f * std::fabs(phase));
    c.RoundRect(0, h * 0.5f - sink, w, h * 0.75f, w * 0.2f);
    c.FillAndStroke(crust, art::kInk, kLine);
    c.RoundRect(0, h * 0.5f - sink, w * 0.78f, h * 0.6f, w * 0.15f);
    c.Fill(crumb);
    // Face.
    for (f32 ex : {0.05f, 0.25f}) {
      c.Ellipse(w * ex, h * 0.6f - sink, w * 0.12f, h * 0.14f);
      c.Fill(art::kInk);
    }
    const f32 mouth = state == 5 || state == 9 ? h * 0.1f : h * 0.03f;
    c.RoundRect(w * 0.15f, h * 0.4f - sink, w * 0.25f, mouth, mouth * 0.4f);
    c.Fill(0x7A2E2E);
    cairo_new_path(c.Cr());
    cairo_restore(c.Cr());
  };
}

ClipArt Toaster(bool popping) {
  return [popping](Canvas& c) {
    const f32 w = kCellW * 0.9f, h = kCellH * 0.65f;
    if (popping) {
      c.RoundRect(0, h * 1.0f, w * 0.45f, h * 0.5f, w * 0.08f);
      c.FillAndStroke(0xC98A4B, art::kInk, kLine);
    }
    c.RoundRect(0, h * 0.5f, w, h, w * 0.18f);
    c.FillVertical(0xE9EDF4, 0x8D96A8);
    c.Stroke(art::kInk, kLine);
    c.RoundRect(0, h * 0.95f, w * 0.55f, h * 0.08f, h * 0.03f);
    c.Fill(art::kInk);
    c.RoundRect(w * 0.42f, h * 0.45f, w * 0.1f, h * 0.25f, w * 0.03f);
    c.FillAndStroke(art::kCoral, art::kInk, kLine);
    cairo_new_path(c.Cr());
  };
}

// The blob boss: kMainClip 0 its body, 1 the body spinning (swirled), 2 one small blob of its trail.
// On the body kFaceStates shows its face: frame 0 the face that looks where kFaceBob's frame says
// (0 ahead, 1 to 8 round from up-right clockwise to up), frame 1 the face of a hit (shut eyes, a
// wail).
constexpr u32 kGoo = 0x6ACB5A;
constexpr f32 kBlobR = kCellH * 0.45f;

// The blob's body, its centre on the origin: `phase` moves its wobble, `sx` and `sy` stretch it
// (squashed flat when beaten), `lines` is its outline's weight; drips hang from its lower edge
// unless it lies flattened in its puddle.
void BlobBody(Canvas& c, f32 phase, bool swirl, f32 lines, f32 sx = 1, f32 sy = 1) {
  const f32 r = kBlobR;
  std::vector<std::pair<f32, f32>> body;
  for (int k = 0; k < 36; ++k) {
    const f32 a = f32(k) * 3.14159265f / 18;
    const f32 wob = 1.0f + 0.06f * std::sin(a * 5 + phase);
    // A flattened blob bulges at its sides and sits flat on the floor.
    const f32 y = r * wob * std::sin(a) * sy;
    body.emplace_back(r * 1.1f * wob * std::cos(a) * sx, sy < 1 && y < 0 ? y * 0.8f : y);
  }
  c.Polygon(body);
  c.FillVertical(art::Lighter(kGoo, 0.25f), art::Darker(kGoo, 0.2f));
  c.Stroke(art::kInk, lines);
  cairo_new_path(c.Cr());
  // The shine of goo.
  c.Ellipse(-r * 0.45f * sx, r * 0.5f * sy, r * 0.45f * sx, r * 0.25f * sy);
  c.Fill(0xFFFFFF, 0.55f);
  cairo_new_path(c.Cr());
  if (sy >= 1)
    for (f32 dx : {-0.5f, 0.15f, 0.6f}) {
      c.Ellipse(r * dx, -r * 0.92f, r * 0.16f, r * 0.3f);
      c.FillAndStroke(art::Darker(kGoo, 0.15f), art::kInk, lines * 0.6f);
    }
  if (swirl) {  // spinning: swirl lines round it
    cairo_t* cr = c.Cr();
    for (int k = 0; k < 3; ++k) {
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, r * (0.45f + 0.2f * f32(k)), 0.4 + k * 2.1, 1.9 + k * 2.1);
      c.Stroke(art::Lighter(kGoo, 0.5f), lines * 4);
    }
    cairo_new_path(cr);
  }
}

ClipArt Blob(u32 frame) {
  return [frame](Canvas& c) {
    if (frame == 2) {
      c.Ellipse(0, 0, kCellW * 0.22f, kCellH * 0.22f);
      c.FillAndStroke(kGoo, art::kInk, kLine);
      c.Ellipse(-kCellW * 0.03f, kCellH * 0.03f, kCellW * 0.06f, kCellH * 0.05f);
      c.Fill(0xFFFFFF, 0.7f);
      return;
    }
    BlobBody(c, f32(frame), frame == 1, kLine);
  };
}

enum class BlobMood { kAngry, kHurt, kBeaten };

// A face of the blob looking toward (dx, dy) (a unit direction, or none): angry, hurt, or beaten
// (spinning spiral eyes, a slack mouth with its tongue out, set low on a flattened body).
void BlobFace(Canvas& c, f32 dx, f32 dy, BlobMood mood, f32 lines = kLine) {
  const f32 r = kBlobR;
  cairo_t* cr = c.Cr();
  if (mood == BlobMood::kBeaten) {
    for (f32 ex : {-0.3f, 0.3f}) {
      const f32 x = r * ex, y = r * 0.12f;
      c.Ellipse(x, y, r * 0.4f, r * 0.4f);
      c.FillAndStroke(0xFFFFFF, art::kInk, lines);
      cairo_new_path(cr);
      // A spiral, turning the other way in the other eye.
      const f32 turn = ex < 0 ? 1.0f : -1.0f;
      for (int k = 0; k <= 24; ++k) {
        const f32 a = turn * (f32(k) * 0.5f + dx), rr = r * 0.16f * f32(k) / 24;
        if (k == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
      }
      c.Stroke(art::kInk, lines * 2.5f);
      cairo_new_path(cr);
    }
    c.Ellipse(0, -r * 0.28f, r * 0.5f, r * 0.2f);
    c.FillAndStroke(0x2E6B2A, art::kInk, lines);
    c.Ellipse(r * 0.1f, -r * 0.4f, r * 0.2f, r * 0.22f);
    c.FillAndStroke(0xF28CA0, art::kInk, lines * 0.8f);
    cairo_new_path(cr);
    return;
  }
  const bool hurt = mood == BlobMood::kHurt;
  const f32 fx = dx * r * 0.25f, fy = dy * r * 0.2f;
  for (f32 ex : {-0.3f, 0.3f}) {
    const f32 x = fx + r * ex, y = fy + r * 0.2f;
    if (hurt) {
      cairo_new_path(cr);
      cairo_move_to(cr, x - r * 0.16f, y + r * 0.08f);
      cairo_line_to(cr, x, y - r * 0.04f);
      cairo_line_to(cr, x + r * 0.16f, y + r * 0.08f);
      c.Stroke(art::kInk, lines * 4);
      continue;
    }
    c.Ellipse(x, y, r * 0.4f, r * 0.46f);
    c.FillAndStroke(0xFFFFFF, art::kInk, lines);
    c.Ellipse(x + dx * r * 0.1f, y + dy * r * 0.12f, r * 0.2f, r * 0.24f);
    c.Fill(art::kInk);
    // An angry brow over each eye.
    cairo_new_path(cr);
    const f32 out = ex < 0 ? -1.0f : 1.0f;  // high at the outer end, low over the nose
    cairo_move_to(cr, x + out * r * 0.2f, y + r * 0.36f);
    cairo_line_to(cr, x - out * r * 0.16f, y + r * 0.22f);
    c.Stroke(art::kInk, lines * 4);
  }
  cairo_new_path(cr);
  if (hurt) {  // a wailing mouth
    c.Ellipse(fx, fy - r * 0.35f, r * 0.35f, r * 0.3f);
    c.FillAndStroke(0x2E6B2A, art::kInk, lines);
  } else {  // a toothy grin
    c.RoundRect(fx, fy - r * 0.38f, r * 0.75f, r * 0.18f, r * 0.08f);
    c.FillAndStroke(0x2E6B2A, art::kInk, lines);
    for (int k = -2; k <= 2; ++k) {
      c.Polygon({{fx + r * 0.13f * f32(k) - r * 0.05f, fy - r * 0.29f}, {fx + r * 0.13f * f32(k) + r * 0.05f, fy - r * 0.29f},
                 {fx + r * 0.13f * f32(k), fy - r * 0.39f}});
      c.Fill(0xFFFFFF);
    }
  }
  cairo_new_path(cr);
}

void DescribeBlob(AnimAssetSpec* desc) {
  AnimClipSpec* states = Find(desc, "kFaceStates");
  AnimClipSpec* bob = Find(desc, "kFaceBob");
  if (!states || !bob) return;
  states->frames = std::max<u16>(states->frames, 2);
  states->bare = true;
  look::ShowOn(desc, "kFaceStates", "kMainClip", {0});
  const u16 faces = std::max<u16>(bob->frames, 9);
  bob->frames = faces;
  // The directions of frames 1 to 8, from up-right round clockwise to up (y up).
  const f32 kAngles[9] = {0, 45, 0, -45, -90, -135, 180, 135, 90};
  look::FramePictures(desc, "kFaceBob", 0, 0, kCellW * 1.2f, kCellH * 1.1f, look::PerFrame(faces, [kAngles](Canvas& c, u16 f) {
    if (f == 0 || f > 8) return BlobFace(c, 0, 0, BlobMood::kAngry);
    const f32 a = kAngles[f] * 3.14159265f / 180;
    BlobFace(c, std::cos(a), std::sin(a), BlobMood::kAngry);
  }));
  look::ShowOn(desc, "kFaceBob", "kFaceStates", {0});
  Find(desc, "kFaceBob")->pixelsPerUnit = kPixelsPerUnit;
  look::Part(desc, "kHurtFaceClip", "kFaceStates", {1}, 0, 0, kCellW * 1.2f, kCellH * 1.1f,
             [](Canvas& c) { BlobFace(c, 0, 0, BlobMood::kHurt); });
  Find(desc, "kHurtFaceClip")->pixelsPerUnit = kPixelsPerUnit;
}

// A look part on the root, drawn over every frame, first under the class's own clips.
void Look(AnimAssetSpec* desc, f32 x, f32 y, f32 w, f32 h, ClipArt art) {
  look::Add(desc, "kLookClip");
  look::Picture(desc, "kLookClip", x, y, w, h, About(y, std::move(art)));
  Find(desc, "kLookClip")->pixelsPerUnit = kPixelsPerUnit;
  AnimClipSpec keep = *Find(desc, "kLookClip");
  desc->clips.erase(desc->clips.begin() + (Find(desc, "kLookClip") - desc->clips.data()));
  desc->clips.insert(desc->clips.begin(), keep);
}

// One picture per frame of a state clip; its pictures show the state the class selects.
void StateFrames(AnimAssetSpec* desc, const char* clip, f32 y, f32 w, f32 h, const std::function<ClipArt(u32)>& state) {
  AnimClipSpec* main = Find(desc, clip);
  if (!main) return;
  std::vector<ClipArt> frames;
  for (u32 s = 0; s < main->frames; ++s) frames.push_back(About(y, state(s)));
  look::FramePictures(desc, clip, 0, y, w, h, frames);
  Find(desc, clip)->pixelsPerUnit = kPixelsPerUnit;
}

// The states of a state clip that move: each shows a looping clip of its own, `frames` pictures
// of the creature at its phase (the state's own frame is then drawn empty by its state picture).
void StateLoops(AnimAssetSpec* desc, const char* clip, const std::vector<u16>& moving, u16 frames, f32 y, f32 w, f32 h,
                const std::function<ClipArt(u32, f32)>& state) {
  for (u16 s : moving) {
    const std::string name = look::Part(desc, std::string(clip) + "Loop" + std::to_string(s), clip, {s}, 0, y, w, h, nullptr);
    AnimClipSpec* loop = Find(desc, name);
    loop->frames = frames;
    loop->playing = loop->loop = true;
    loop->pixelsPerUnit = kPixelsPerUnit;
    look::FramePictures(desc, name, 0, y, w, h, look::PerFrame(frames, [=](Canvas& c, u16 f) {
      About(y, state(s, f32(f) / f32(frames)))(c);
    }));
  }
}

}  // namespace

void DrawBeatenBlob(Canvas& c, f32 size, f32 lines, f32 squash, f32 phase) {
  cairo_t* cr = c.Cr();
  const f32 r = kBlobR, l = lines / size;
  const f32 sx = 1 + 0.45f * squash, sy = 1 - 0.45f * squash;
  cairo_save(cr);
  cairo_scale(cr, size, size);
  // The puddle it has spread, with splashes of goo about it.
  c.Ellipse(0, r * 0.05f, r * 2.9f * sx, r * 0.45f);
  c.FillAndStroke(art::Darker(kGoo, 0.1f), art::kInk, l);
  for (int k = 0; k < 4; ++k) {
    const f32 side = k % 2 ? 1.0f : -1.0f, d = r * (1.7f + 0.35f * f32(k / 2)) * sx;
    c.Ellipse(side * d, r * (0.02f + 0.05f * f32(k / 2)), r * 0.28f, r * 0.12f);
    c.FillAndStroke(kGoo, art::kInk, l * 0.8f);
  }
  cairo_translate(cr, 0, r * sy * 0.8f);
  BlobBody(c, phase, false, l, sx, sy);
  BlobFace(c, phase, 0, BlobMood::kBeaten, l);
  cairo_restore(cr);
  cairo_new_path(cr);
}

f32 BeatenBlobHeight(f32 size, f32 squash) {
  const f32 sy = 1 - 0.45f * squash;
  // The body's top over its flat underside, with the wobble's most.
  return size * kBlobR * sy * (0.8f + 1.06f);
}

bool DescribeCreatureAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const std::string name = info.file;
  if (name == "AI_sawblade") {
    // Frame 0 stands on a floor track, frame 1 hangs from a ceiling track.
    AnimClipSpec* main = Find(desc, "kMainClip");
    if (main && main->frames >= 2) {
      look::FramePictures(desc, "kMainClip", 0, kCellH * 0.4f, kCellW, kCellH * 1.3f,
                          {About(kCellH * 0.4f, SawBlade(false)), About(kCellH * 0.4f, SawBlade(true))});
      Find(desc, "kMainClip")->pixelsPerUnit = kPixelsPerUnit;
    } else {
      Look(desc, 0, kCellH * 0.4f, kCellW, kCellH * 1.3f, SawBlade(false));
    }
    return true;
  }
  if (name == "AI_Duckling") {
    StateFrames(desc, "kOrientClip", kCellH * 0.5f, kCellW * 1.2f, kCellH * 1.2f, &Duckling);
    DuckWaddles(desc, kCellH * 0.5f, kCellW * 1.3f, kCellH * 1.3f);
    return true;
  }
  if (name == "DuckNest") {
    Look(desc, 0, kCellH * 0.15f, kCellW * 1.1f, kCellH * 0.4f, &DuckNest);
    return true;
  }
  if (name == "AI_Monster") {
    StateFrames(desc, "kMainClip", kCellH * 0.7f, kCellW * 1.8f, kCellH * 1.45f,
                [](u32 s) { return s == 0 || s == 1 || s == 12 ? ClipArt([](Canvas&) {}) : Monster(s); });
    // Running, asleep and panting move on loops of their own.
    StateLoops(desc, "kMainClip", {0, 1, 12}, 8, kCellH * 0.75f, kCellW * 1.9f, kCellH * 1.7f,
               [](u32 s, f32 t) { return Monster(s, t); });
    return true;
  }
  if (name == "catUFO") {
    DescribeCatUFO(desc);
    return true;
  }
  if (name == "AI_sandwich") {
    StateFrames(desc, "kMainClip", kCellH * 0.5f, kCellW, kCellH * 1.1f,
                [](u32 s) { return s == 2 || s == 10 || s == 11 ? ClipArt([](Canvas&) {}) : Toast(s); });
    // Running and climbing step on loops of their own.
    StateLoops(desc, "kMainClip", {2, 10, 11}, 8, kCellH * 0.5f, kCellW * 1.1f, kCellH * 1.2f,
               [](u32 s, f32 t) { return Toast(s, t); });
    return true;
  }
  if (name == "Toaster") {
    AnimClipSpec* main = Find(desc, "kMainClip");
    if (main && main->frames >= 2) {
      look::FramePictures(desc, "kMainClip", 0, kCellH * 0.5f, kCellW, kCellH,
                          {About(kCellH * 0.5f, Toaster(false)), About(kCellH * 0.5f, Toaster(true))});
      Find(desc, "kMainClip")->pixelsPerUnit = kPixelsPerUnit;
    }
    return true;
  }
  if (name == "blobparts") {
    StateFrames(desc, "kMainClip", 0, kCellW * 1.2f, kCellH * 1.3f, &Blob);
    DescribeBlob(desc);
    return true;
  }
  if (name == "AI_newspammer") {
    DescribeActingFigure(desc, Salesman(), [](u32 state) { return AISpammerPiece::StateClipName(state); });
    return true;
  }
  return false;
}

}  // namespace datagen
