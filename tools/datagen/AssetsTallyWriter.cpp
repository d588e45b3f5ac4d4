// The looks of the chapter tally's stage, drawn through the screen camera at scale 2 (so the whole
// 16:9 view is 1.78 x 1.0 of these assets' units, y up, the view's centre at the origin):
//
// - The stage (Confetti): a night-blue theatre behind a spotlight, a plank floor whose middle the
//   figures stand on (0.175 below the centre), footlights at its front edge and the dark pit below;
//   confetti in the festival colours falls over it all the time.
// - The top (Confetti_Top), drawn over everything: the red valance along the top of the view and
//   the audience's heads along its bottom. Its hands clip rests with no hands up in frame 0 and,
//   after a while, raises the audience's hands, which then clap on their own.
// - The star and the cloud (confetti_stars, confetti_clouds): a gold star, or a grey rain cloud, on
//   a string from the flies; its down clip is empty in frame 0 and lets it fall from over the view
//   to hang over its player with a little bounce.
// - The roses (FX_rosethrows), drawn at the feet of the best player: thrown one after another from
//   the audience in arcs, they land on the planks around the feet and stay there.
#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Pieces/AssetRegistry.h"

namespace datagen {
namespace {

using art::Canvas;
using look::Find;
using look::Hash01;
using look::InView;

constexpr f32 kPi = 3.14159265f;
constexpr f32 kViewW = 16.0f / 9.0f, kViewH = 1.0f;  // the view at scale 2
constexpr f32 kFeetY = -0.175f;                      // where the figures stand (y -0.35 of the view)
constexpr f32 kFloorBack = -0.11f, kFloorFront = -0.30f;
constexpr u32 kPlank = 0xC08A55, kPlankDark = 0x8A5A3C;
constexpr u32 kCurtainRed = 0xB8333A, kGold = 0xF2C23A;

void DrawnAtScale2(AnimAssetSpec* desc, f32 w, f32 h) {
  look::DrawnAt(desc, 2);
  desc->width = w, desc->height = h;
}

void SetRgb(cairo_t* cr, u32 c, f32 alpha = 1) {
  cairo_set_source_rgba(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, alpha);
}

// ---- The stage ----

void DrawStage(Canvas& c) {
  cairo_t* cr = c.Cr();
  const f32 w = kViewW, h = kViewH;
  c.Backdrop(art::kNight, art::Mix(art::kDusk, art::kPlum, 0.35f));
  // Rays behind the stage from the middle of the floor, alternately a little lighter.
  for (int i = 0; i < 18; ++i) {
    const f32 a0 = f32(i) * kPi / 18, a1 = a0 + kPi / 36;
    c.Polygon({{0, kFloorBack}, {2 * std::cos(a0), kFloorBack + 2 * std::sin(a0)},
               {2 * std::cos(a1), kFloorBack + 2 * std::sin(a1)}});
    c.Fill(art::kSky, 0.07f);
    cairo_new_path(cr);
  }
  // A row of lamps around an arch over the back of the stage.
  for (int i = 0; i <= 16; ++i) {
    const f32 a = f32(i) * kPi / 16;
    const f32 x = 0.62f * std::cos(a), y = kFloorBack + 0.5f * std::sin(a);
    c.Ellipse(x, y, 0.026f, 0.026f);
    c.Fill(art::kAmber, 0.25f);
    c.Ellipse(x, y, 0.013f, 0.013f);
    c.FillAndStroke(art::Lighter(art::kAmber, 0.4f), art::kInk, 0.6f);
  }
  // The spotlight from above onto the floor.
  cairo_pattern_t* beam = cairo_pattern_create_linear(0, h / 2, 0, kFeetY);
  cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.97, 0.85, 0.02);
  cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.95, 0.8, 0.16);
  cairo_new_path(cr);
  cairo_move_to(cr, -0.12, h / 2);
  cairo_line_to(cr, 0.12, h / 2);
  cairo_line_to(cr, 0.62, kFeetY);
  cairo_line_to(cr, -0.62, kFeetY);
  cairo_close_path(cr);
  cairo_set_source(cr, beam);
  cairo_fill(cr);
  cairo_pattern_destroy(beam);
  // The floor: planks running towards the back, narrower there.
  const f32 backHalf = w * 0.42f, frontHalf = w * 0.5f + 0.02f;
  c.Polygon({{-backHalf, kFloorBack}, {backHalf, kFloorBack}, {frontHalf, kFloorFront}, {-frontHalf, kFloorFront}});
  c.FillVertical(art::Darker(kPlank, 0.25f), kPlank);
  c.Stroke(art::kInk, 1);
  for (int i = -9; i <= 9; ++i) {
    const f32 t = f32(i) / 9.5f;
    cairo_new_path(cr);
    cairo_move_to(cr, t * backHalf, kFloorBack);
    cairo_line_to(cr, t * frontHalf, kFloorFront);
    c.Stroke(kPlankDark, 0.6f, 0.8f);
  }
  cairo_new_path(cr);
  // The pool of the spotlight on the planks.
  c.Ellipse(0, kFeetY, 1.3f, 0.09f);
  c.Fill(0xFFF4D8, 0.22f);
  c.Ellipse(0, kFeetY, 0.8f, 0.055f);
  c.Fill(0xFFF4D8, 0.18f);
  // The front edge and the footlights along it.
  c.RoundRect(0, kFloorFront - 0.025f, w + 0.04f, 0.05f, 0.0f);
  c.FillVertical(art::kEarth, art::Darker(art::kEarth, 0.4f));
  c.Stroke(art::kInk, 1);
  for (int i = 0; i < 13; ++i) {
    const f32 x = -w / 2 + w * (f32(i) + 0.5f) / 13;
    c.Ellipse(x, kFloorFront - 0.012f, 0.05f, 0.03f);
    c.Fill(art::kAmber, 0.3f);
    c.Ellipse(x, kFloorFront - 0.016f, 0.028f, 0.016f);
    c.FillAndStroke(art::Lighter(art::kAmber, 0.5f), art::kInk, 0.6f);
  }
  // The pit in front of the stage, where the audience sits.
  c.RoundRect(0, (kFloorFront - 0.05f - h / 2) / 2, w + 0.04f, kFloorFront - 0.05f + h / 2, 0);
  c.FillVertical(art::Mix(art::kNight, art::kInk, 0.4f), art::kInk);
  cairo_new_path(cr);
  // The stage's own side drapes.
  for (f32 side : {-1.0f, 1.0f}) {
    const f32 x0 = side * w / 2, x1 = side * (w / 2 - 0.085f);
    cairo_new_path(cr);
    cairo_move_to(cr, x0, h / 2);
    cairo_line_to(cr, x1, h / 2);
    cairo_curve_to(cr, x1 - side * 0.02f, 0.1, x1 + side * 0.02f, -0.05, x1 + side * 0.01f, kFloorFront);
    cairo_line_to(cr, x0, kFloorFront);
    cairo_close_path(cr);
    c.FillAndStroke(art::Darker(art::kPlum, 0.25f));
    for (int k = 1; k < 3; ++k) {
      const f32 x = x0 + (x1 - x0) * f32(k) / 3;
      cairo_new_path(cr);
      cairo_move_to(cr, x, h / 2);
      cairo_line_to(cr, x, kFloorFront);
      c.Stroke(art::kInk, 0.7f, 0.5f);
    }
    cairo_new_path(cr);
  }
}

constexpr u16 kConfettiFrames = 240;
constexpr u32 kConfettiBits = 40;

void DescribeStage(AnimAssetSpec* desc) {
  DrawnAtScale2(desc, kViewW, kViewH);
  AnimClipSpec* scenery = Find(desc, "kSceneryClip");
  if (!scenery) return;
  scenery->frames = kConfettiFrames;
  scenery->playing = scenery->loop = true;
  look::Picture(desc, "kSceneryClip", 0, 0, kViewW, kViewH, DrawStage);
  const u32 colours[] = {art::kCoral, art::kAmber, art::kLeaf, art::kSky, art::kPlum, art::kTeal, art::kCream};
  for (u32 i = 0; i < kConfettiBits; ++i) {
    const u32 colour = colours[i % 7];
    const f32 angle = Hash01(i, 1) * kPi;
    const f32 size = 0.016f + 0.008f * Hash01(i, 2);
    const std::string name = "kConfettiBit" + std::to_string(i + 1) + "Clip";
    look::Part(desc, name, "kSceneryClip", look::Frames(0, kConfettiFrames), 0, 0, size * 1.6f, size * 1.6f,
               [colour, angle, size](Canvas& c) {
                 cairo_t* cr = c.Cr();
                 cairo_save(cr);
                 cairo_rotate(cr, angle);
                 c.RoundRect(0, 0, size, size * 0.5f, size * 0.1f);
                 c.FillAndStroke(colour, art::kInk, 0.5f);
                 cairo_restore(cr);
               });
    // Each bit falls the height of the view (once or twice a loop) with a sway, from a place and a
    // moment of its own; it wraps round above the view.
    AnimClipSpec* bit = Find(desc, name);
    const f32 x0 = -kViewW / 2 + kViewW * (f32(i) + Hash01(i, 3)) / f32(kConfettiBits);
    const f32 phase = Hash01(i, 4), sway = 0.015f + 0.02f * Hash01(i, 5);
    const f32 laps = i % 3 == 0 ? 2.0f : 1.0f;
    for (u16 f = 0; f < kConfettiFrames; ++f) {
      f32 t = std::fmod(laps * f32(f) / kConfettiFrames + phase, 1.0f);
      const f32 y = kViewH / 2 + 0.04f - t * (kViewH + 0.08f);
      const f32 x = x0 + sway * std::sin(2 * kPi * (3 * f32(f) / kConfettiFrames + phase));
      bit->shownAt.emplace_back(x, y);
    }
  }
}

// ---- The top: the valance and the audience ----

constexpr u32 kAudience = 15;
constexpr f32 kHeadsY = -0.45f;  // the middle of the audience's heads
constexpr u16 kHandsFrames = 120, kHandsUpFrom = 60, kHandsRise = 8, kClapFrames = 6;

f32 SeatX(u32 i) { return -kViewW / 2 + kViewW * (f32(i) + 0.5f) / f32(kAudience) + 0.02f * (Hash01(i, 7) - 0.5f); }

void DrawValance(Canvas& c) {
  cairo_t* cr = c.Cr();
  const f32 w = kViewW, top = kViewH / 2, bottom = top - 0.075f;
  const int swags = 7;
  cairo_new_path(cr);
  cairo_move_to(cr, -w / 2 - 0.02f, top + 0.02f);
  cairo_line_to(cr, w / 2 + 0.02f, top + 0.02f);
  cairo_line_to(cr, w / 2 + 0.02f, bottom);
  for (int i = swags - 1; i >= 0; --i) {
    const f32 x0 = -w / 2 + w * f32(i + 1) / swags, x1 = -w / 2 + w * f32(i) / swags;
    cairo_curve_to(cr, x0 - (x0 - x1) * 0.25f, bottom - 0.04f, x1 + (x0 - x1) * 0.25f, bottom - 0.04f, x1, bottom);
  }
  cairo_line_to(cr, -w / 2 - 0.02f, top + 0.02f);
  cairo_close_path(cr);
  cairo_pattern_t* fold = cairo_pattern_create_linear(0, top, 0, bottom - 0.04f);
  cairo_pattern_add_color_stop_rgb(fold, 0, 0.45, 0.1, 0.14);
  cairo_pattern_add_color_stop_rgb(fold, 1, ((kCurtainRed >> 16) & 255) / 255.0, ((kCurtainRed >> 8) & 255) / 255.0,
                                   (kCurtainRed & 255) / 255.0);
  cairo_set_source(cr, fold);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fold);
  c.Stroke(art::kInk, 1);
  // The gold fringe along each swag.
  for (int i = 0; i < swags; ++i) {
    const f32 x0 = -w / 2 + w * f32(i) / swags, x1 = -w / 2 + w * f32(i + 1) / swags;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, bottom);
    cairo_curve_to(cr, x0 + (x1 - x0) * 0.25f, bottom - 0.04f, x1 - (x1 - x0) * 0.25f, bottom - 0.04f, x1, bottom);
    cairo_set_line_width(cr, c.Line() * 2.6f);
    SetRgb(cr, art::kInk);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, c.Line() * 1.4f);
    SetRgb(cr, kGold);
    cairo_stroke(cr);
    c.DrawSign(art::Sign::Star, (x0 + x1) / 2, bottom - 0.045f, 0.022f, kGold);
  }
  cairo_new_path(cr);
}

void DrawAudience(Canvas& c) {
  cairo_t* cr = c.Cr();
  const u32 tones[] = {0x2B2648, 0x332C55, 0x28304F, 0x3A2E4E};
  for (u32 i = 0; i < kAudience; ++i) {
    const f32 x = SeatX(i), lift = 0.012f * Hash01(i, 8), size = 0.085f + 0.015f * Hash01(i, 9);
    const u32 tone = tones[i % 4];
    // Shoulders, then the back of the head, with a little hair of its own.
    c.RoundRect(x, kHeadsY - 0.065f + lift, size * 1.5f, 0.08f, 0.03f);
    c.FillAndStroke(tone);
    c.Ellipse(x, kHeadsY + lift, size, size * 1.05f);
    c.FillAndStroke(art::Lighter(tone, 0.06f));
    cairo_new_path(cr);
    switch (i % 3) {
      case 0:  // a tuft
        cairo_move_to(cr, x - 0.01f, kHeadsY + lift + size * 0.5f);
        cairo_line_to(cr, x + 0.005f, kHeadsY + lift + size * 0.62f);
        cairo_line_to(cr, x + 0.012f, kHeadsY + lift + size * 0.5f);
        c.Stroke(art::kInk, 1);
        break;
      case 1:  // a bun
        c.Ellipse(x, kHeadsY + lift + size * 0.52f, size * 0.35f, size * 0.25f);
        c.FillAndStroke(art::Lighter(tone, 0.1f));
        break;
      default: break;
    }
    cairo_new_path(cr);
  }
}

// The raised hands of the whole audience in one clap frame: each member claps in a phase of its own.
void DrawHands(Canvas& c, u32 frame) {
  cairo_t* cr = c.Cr();
  const u32 skins[] = {0xF2C9A0, 0xD9A273, 0xA8734A, 0x7A4E30, 0xF6D8BC};
  for (u32 i = 0; i < kAudience; ++i) {
    const u32 k = (frame + i * 2) % kClapFrames;
    const f32 apart = 0.012f + 0.02f * (0.5f + 0.5f * std::cos(2 * kPi * f32(k) / kClapFrames));
    const f32 x = SeatX(i), y = kHeadsY + 0.1f + 0.01f * Hash01(i, 10);
    const u32 skin = skins[i % 5];
    for (f32 side : {-1.0f, 1.0f}) {
      const f32 hx = x + side * apart / 2;
      // The forearm from behind the head, then the palm.
      cairo_new_path(cr);
      cairo_move_to(cr, x + side * 0.035f, y - 0.07f);
      cairo_line_to(cr, hx + side * 0.006f, y - 0.01f);
      cairo_set_line_width(cr, 0.014f + c.Line() * 2);
      SetRgb(cr, art::kInk);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, 0.014f);
      SetRgb(cr, skin);
      cairo_stroke(cr);
      c.Ellipse(hx + side * 0.004f, y + 0.004f, 0.016f, 0.026f);
      c.FillAndStroke(skin);
    }
    // The clap itself: a few short lines round the palms when they meet.
    if (k == kClapFrames / 2) {
      for (int r = 0; r < 3; ++r) {
        const f32 a = kPi / 2 + (f32(r) - 1) * 0.7f;
        cairo_new_path(cr);
        cairo_move_to(cr, x + 0.024f * std::cos(a), y + 0.01f + 0.024f * std::sin(a));
        cairo_line_to(cr, x + 0.038f * std::cos(a), y + 0.01f + 0.038f * std::sin(a));
        c.Stroke(art::kCream, 1.2f);
      }
    }
  }
  cairo_new_path(cr);
}

void DescribeTop(AnimAssetSpec* desc) {
  DrawnAtScale2(desc, kViewW, kViewH);
  AnimClipSpec* hands = Find(desc, "kHandsClip");
  if (!hands) return;
  // The hands first, so the heads drawn after them cover the arms.
  hands->bare = true;
  hands->playing = true;  // from frame 0, where the piece sets it back, once
  hands->loop = false;
  hands->frames = std::max<u16>(hands->frames, kHandsFrames);
  const u16 frames = hands->frames;
  std::vector<ClipArt> claps;
  const f32 clapY = kHeadsY + 0.08f;
  for (u32 f = 0; f < kClapFrames; ++f) claps.push_back(InView(0, clapY, [f](Canvas& c) { DrawHands(c, f); }));
  look::Add(desc, "kClapClip");
  look::FramePictures(desc, "kClapClip", 0, clapY, kViewW, 0.2f, claps);
  AnimClipSpec* clap = Find(desc, "kClapClip");
  clap->frames = kClapFrames;
  clap->playing = clap->loop = true;
  clap->parent = "kHandsClip";
  clap->shownIn = look::Frames(kHandsUpFrom, frames);
  for (u16 f = kHandsUpFrom; f < frames; ++f) {
    const f32 t = std::min(1.0f, f32(f - kHandsUpFrom + 1) / kHandsRise);
    clap->shownAt.emplace_back(0, clapY - 0.09f * (1 - t));
  }
  look::Part(desc, "kAudienceClip", "", {}, 0, -kViewH / 2 + 0.09f, kViewW, 0.18f,
             InView(0, -kViewH / 2 + 0.09f, DrawAudience));
  look::Part(desc, "kValanceClip", "", {}, 0, kViewH / 2 - 0.06f, kViewW, 0.12f,
             InView(0, kViewH / 2 - 0.06f, DrawValance));
}

// ---- The star and the cloud on their strings ----

constexpr f32 kHangY = 0.2f;  // where the star or cloud comes to hang, over its player's head
constexpr u16 kDropFrames = 30;

// From over the view, falling faster and faster, a bounce, and at rest from frame 24.
f32 DropY(u16 f) {
  const f32 start = 0.62f;
  if (f <= 14) {
    const f32 t = f32(f) / 14;
    return start + (kHangY - start) * t * t;
  }
  const f32 bounce[] = {0.03f, 0.045f, 0.05f, 0.045f, 0.03f, 0.015f, 0.005f, 0.0f, -0.005f, 0.0f};
  const u16 k = u16(f - 15);
  return kHangY + (k < 10 ? bounce[k] : 0.0f);
}

void DescribeDrop(AnimAssetSpec* desc, const std::string& downClip, bool star) {
  DrawnAtScale2(desc, 0.3f, 0.8f);
  AnimClipSpec* down = Find(desc, downClip);
  if (!down) return;
  down->bare = true;
  down->frames = std::max<u16>(down->frames, kDropFrames);
  const u16 frames = down->frames;
  const f32 string = 0.7f;
  const std::string part = star ? "kStarShapeClip" : "kCloudShapeClip";
  const f32 size = star ? 0.1f : 0.13f;
  // The picture reaches from just under the shape to the string's top; its middle is `lift` over
  // the shape's.
  const f32 pictureH = string + 0.8f * size, lift = (string - 0.8f * size) / 2;
  look::Part(desc, part, downClip, look::Frames(1, frames), 0, 0, size * 1.5f, pictureH,
             [star, size, string, lift](Canvas& c) {
               cairo_t* cr = c.Cr();
               const f32 cy = -lift;  // the shape's middle, the string going up from it
               cairo_new_path(cr);
               cairo_move_to(cr, 0, cy);
               cairo_line_to(cr, 0, string / 2 + size);
               c.Stroke(art::Mix(art::kCream, art::kSlate, 0.3f), 0.7f);
               cairo_new_path(cr);
               if (star) {
                 c.Ellipse(0, cy, size * 1.35f, size * 1.35f);
                 c.Fill(art::kAmber, 0.22f);
                 c.DrawSign(art::Sign::Star, 0, cy, size, kGold);
                 c.Ellipse(-size * 0.12f, cy + size * 0.12f, size * 0.14f, size * 0.09f);
                 c.Fill(0xFFFFFF, 0.7f);
               } else {
                 for (int i = 0; i < 4; ++i) {
                   const f32 dx = -0.33f + 0.22f * f32(i);
                   cairo_new_path(cr);
                   cairo_move_to(cr, dx * size, cy - size * 0.32f);
                   cairo_line_to(cr, (dx - 0.06f) * size, cy - size * 0.55f);
                   c.Stroke(art::kWater, 1.4f);
                 }
                 cairo_new_path(cr);
                 const f32 puffs[][3] = {{-0.3f, -0.05f, 0.36f}, {0.0f, 0.08f, 0.46f}, {0.3f, -0.03f, 0.38f},
                                         {0.0f, -0.12f, 0.42f}};
                 for (const auto& p : puffs) {
                   c.Ellipse(p[0] * size, cy + p[1] * size, p[2] * size * 1.3f, p[2] * size);
                   c.FillAndStroke(0x9AA0B4);
                 }
                 // The puffs' inner outlines hidden under one more fill.
                 c.Ellipse(0, cy - 0.03f * size, 0.7f * size, 0.3f * size);
                 c.Fill(0x9AA0B4);
                 c.Ellipse(-0.1f * size, cy + 0.12f * size, 0.3f * size, 0.12f * size);
                 c.Fill(0xC4C8D6, 0.8f);
               }
             });
  AnimClipSpec* shape = Find(desc, part);
  for (u16 f = 1; f < frames; ++f) shape->shownAt.emplace_back(0, DropY(f) + lift);
}

// ---- The roses ----

constexpr u32 kRoses = 7;
constexpr u16 kRoseFlight = 16;

void DrawRose(Canvas& c, f32 angle) {
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_rotate(cr, angle);
  cairo_scale(cr, 1.25, 1.25);
  cairo_translate(cr, -0.012, 0);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 0.034f, 0);
  cairo_set_line_width(cr, 0.005f + c.Line() * 2);
  SetRgb(cr, art::kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 0.005f);
  SetRgb(cr, art::kLeaf);
  cairo_stroke(cr);
  c.Ellipse(0.02f, 0.007f, 0.012f, 0.007f);
  c.FillAndStroke(art::kLeaf, art::kInk, 0.7f);
  c.Ellipse(0, 0, 0.022f, 0.02f);
  c.FillAndStroke(art::kCoral);
  cairo_new_path(cr);
  cairo_arc(cr, 0.001, 0, 0.005, 0, 1.6 * kPi);
  c.Stroke(art::Darker(art::kCoral, 0.4f), 0.8f);
  cairo_restore(cr);
  cairo_new_path(cr);
}

void DescribeRoses(AnimAssetSpec* desc) {
  DrawnAtScale2(desc, 1.0f, 0.8f);
  AnimClipSpec* main = Find(desc, "kMainAnimClip");
  if (!main) return;
  main->bare = true;
  const u16 frames = std::max<u16>(main->frames, u16(1 + 3 * kRoses + kRoseFlight + 2));
  main->frames = frames;
  for (u32 i = 0; i < kRoses; ++i) {
    const f32 angle = (Hash01(i, 11) - 0.5f) * 2.4f + (i % 2 ? kPi : 0);
    const std::string name = "kRose" + std::to_string(i + 1) + "Clip";
    const u16 from = u16(1 + 3 * i);
    look::Part(desc, name, "kMainAnimClip", look::Frames(from, frames), 0, 0, 0.1f, 0.1f,
               [angle](Canvas& c) { DrawRose(c, angle); });
    // From the audience below the stage's front, in an arc, to the planks round the feet (which are
    // 0.04 over this asset's origin), alternately from the left and the right.
    AnimClipSpec* rose = Find(desc, name);
    const f32 side = i % 2 ? 1.0f : -1.0f;
    const f32 x0 = side * (0.15f + 0.25f * Hash01(i, 12)), y0 = -0.33f;
    const f32 x1 = side * (0.025f + 0.09f * Hash01(i, 13)), y1 = 0.018f - 0.03f * Hash01(i, 14);
    const f32 peak = 0.2f + 0.08f * Hash01(i, 15);
    for (u16 f = from; f < frames; ++f) {
      const f32 t = std::min(1.0f, f32(f - from) / kRoseFlight);
      const f32 x = x0 + (x1 - x0) * t;
      const f32 y = y0 + (y1 - y0) * t + 4 * peak * t * (1 - t);
      rose->shownAt.emplace_back(x, y);
    }
  }
}

}  // namespace

bool DescribeTallyAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const std::string name = info.name;
  if (name == "ConfettiPiece") {
    DescribeStage(desc);
  } else if (name == "ConfettiTopPiece") {
    DescribeTop(desc);
  } else if (name == "ConfettiStarPiece") {
    DescribeDrop(desc, "kStarDownClip", true);
  } else if (name == "ConfettiCloudPiece") {
    DescribeDrop(desc, "kCloudDownClip", false);
  } else if (name == "RoseThrowFXPiece") {
    DescribeRoses(desc);
  } else {
    return false;
  }
  return true;
}

}  // namespace datagen
