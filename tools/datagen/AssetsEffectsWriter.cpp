// The looks of the short effects drawn about the players in a level: the auras of their status
// effects (Auras). Drawn at the world's scale (a cell is 0.12 x 0.10), each effect about the point
// the game places it at.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "AssetsEffects.h"
#include "AssetsLook.h"
#include "Pieces/AssetRegistry.h"

namespace datagen {
namespace {

using art::Canvas;
using art::Sign;
using look::Find;

using look::kWorldPixelsPerUnit;
using look::kWorldDrawScale;
constexpr f32 kPi = 3.14159265f;

// A small fixed scatter: the same piece always gets the same particles.
f32 Scatter(u32 seed, u32 k) {
  u32 h = seed * 2654435761u + k * 40503u + 12345u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return f32(h & 0xFFFF) / 65535.0f;
}

// Draws `fn` at an opacity: the group is painted once, so overlapping parts do not darken.
void Faded(Canvas& c, f32 alpha, const std::function<void()>& fn) {
  if (alpha <= 0.01f) return;
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  fn();
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, std::min(alpha, 1.0f));
}

// A four-pointed twinkle of radius r.
void Twinkle(Canvas& c, f32 x, f32 y, f32 r, u32 colour) {
  const f32 w = r * 0.28f;
  c.Polygon({{x, y + r}, {x + w, y + w}, {x + r, y}, {x + w, y - w}, {x, y - r}, {x - w, y - w}, {x - r, y}, {x - w, y + w}});
  c.FillAndStroke(colour, art::kInk, 0.6f);
}

// A flame tongue standing on (x, y), h tall and w wide, leaning by `lean` at its tip.
void FlamePath(Canvas& c, f32 x, f32 y, f32 w, f32 h, f32 lean) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x + lean, y + h);
  cairo_curve_to(cr, x + w * 0.2f + lean * 0.5f, y + h * 0.6f, x + w * 0.6f, y + h * 0.35f, x + w * 0.5f, y + h * 0.15f);
  cairo_curve_to(cr, x + w * 0.45f, y - h * 0.02f, x - w * 0.45f, y - h * 0.02f, x - w * 0.5f, y + h * 0.15f);
  cairo_curve_to(cr, x - w * 0.6f, y + h * 0.35f, x - w * 0.2f + lean * 0.5f, y + h * 0.6f, x + lean, y + h);
  cairo_close_path(cr);
}

void Flame(Canvas& c, f32 x, f32 y, f32 w, f32 h, f32 lean) {
  FlamePath(c, x, y, w, h, lean);
  c.FillVertical(0xFFD23A, art::kLava);
  c.Stroke(art::kInk, 0.7f);
  cairo_new_path(c.Cr());
  FlamePath(c, x, y + h * 0.02f, w * 0.5f, h * 0.55f, lean * 0.5f);
  c.Fill(0xFFF4B0, 0.9f);
  cairo_new_path(c.Cr());
}

// ---- Auras ----
// An aura is one short burst about a player: the game makes a new one every few frames while the
// status lasts, each at a random point about the player's middle, so a burst holds only a few
// particles and fades by itself. kMainClip's frame is the kind (1 to 12); each kind's clip plays
// once and the aura ends with it, its last frame empty. The colour the game gives (white, or the
// team's for the target) tints the pictures, so those that take a team colour are drawn light.

constexpr f32 kAuraW = 0.22f, kAuraH = 0.24f;
constexpr f32 kAuraY = 0.05f;  // the burst's centre above the point the game gives

using AuraFrame = std::function<void(Canvas&, f32 t)>;  // t runs 0..1 over the frames shown

// One picture per frame of a clip over (w, h) at (x, y) of its parent, from a function of t (0..1
// over the frames); the last frame of a clip that ends an effect shows nothing.
void Animate(AnimAssetSpec* d, const std::string& clip, f32 x, f32 y, f32 w, f32 h, bool emptyLast,
             std::function<void(Canvas&, f32)> draw) {
  AnimClipSpec* c = Find(d, clip);
  if (!c) return;
  const u16 n = std::max<u16>(c->frames, 2);
  c->frames = n;
  std::vector<ClipArt> frames;
  for (u16 f = 0; f < n; ++f)
    frames.push_back([f, n, emptyLast, draw](Canvas& cv) {
      if (emptyLast && f + 1 >= n) return;
      draw(cv, f32(f) / f32(n - 1));
    });
  look::FramePictures(d, clip, x, y, w, h, frames);
}

void AuraClip(AnimAssetSpec* d, const std::string& clip, u16 mainFrame, AuraFrame draw) {
  if (!Find(d, clip)) return;
  Animate(d, clip, 0, kAuraY, kAuraW, kAuraH, true, draw);
  look::ShowOn(d, clip, "kMainClip", {mainFrame}, 0, kAuraY);
}

// Rises by up to `rise` over the burst, quickly in and slowly out.
f32 FadeInOut(f32 t) { return t < 0.15f ? t / 0.15f : std::max(0.0f, 1 - (t - 0.15f) / 0.85f); }

// Twinkles popping at scattered points: grow, then shrink away, each a little later than the one
// before; `spin` turns them, `rise` lifts them.
AuraFrame Twinkles(u32 seed, int count, f32 size, std::vector<u32> colours, f32 rise, bool dust) {
  return [=](Canvas& c, f32 t) {
    for (int k = 0; k < count; ++k) {
      const f32 start = f32(k) / f32(count) * 0.35f;
      const f32 u = (t - start) / 0.65f;
      if (u < 0 || u > 1) continue;
      const f32 x = (Scatter(seed, u32(k) * 2) - 0.5f) * kAuraW * 0.7f;
      const f32 y = (Scatter(seed, u32(k) * 2 + 1) - 0.5f) * kAuraH * 0.6f + rise * u;
      const f32 r = size * std::sin(u * kPi) * (0.7f + 0.3f * Scatter(seed, u32(k) + 40));
      const u32 colour = colours[u32(k) % colours.size()];
      if (r < 0.002f) continue;
      if (dust) {
        c.Ellipse(x, y, r * 0.9f, r * 0.9f);
        c.Fill(colour, 0.35f);
      }
      Twinkle(c, x, y, r, colour);
    }
  };
}

void DescribeAuras(AnimAssetSpec* d) {
  if (!Find(d, "kMainClip")) return;
  d->pixelsPerUnit = kWorldPixelsPerUnit * 0.75f;
  d->drawScale = kWorldDrawScale;
  d->width = kAuraW, d->height = kAuraH;

  // 1 fire: a glow with embers rising from the player, and one flame tongue of a kind picked at
  // random (kFireTypesClip, its frame chosen when the aura starts) climbing and shrinking with it.
  AuraClip(d, "kFireBurningClip", 1, [](Canvas& c, f32 t) {
    const f32 a = FadeInOut(t);
    Faded(c, 0.3f * a, [&] {
      c.Ellipse(0, -0.01f, 0.11f, 0.08f);
      c.Fill(0xFFB347);
      c.Ellipse(0, -0.015f, 0.06f, 0.045f);
      c.Fill(0xFFE08A);
    });
    Faded(c, a, [&] {
      for (int k = 0; k < 3; ++k) {
        const f32 x = (Scatter(7, u32(k)) - 0.5f) * 0.1f + 0.01f * std::sin(t * 9 + f32(k));
        const f32 y = -0.03f + t * (0.08f + 0.03f * f32(k));
        c.Ellipse(x, y, 0.011f, 0.011f);
        c.FillAndStroke(k % 2 ? 0xFFD23A : art::kLava, art::kInk, 0.5f);
      }
    });
  });
  if (AnimClipSpec* types = Find(d, "kFireTypesClip")) {
    const u16 n = std::max<u16>(types->frames, 1);
    std::vector<ClipArt> kinds;
    for (u16 k = 0; k < n; ++k)
      kinds.push_back([k](Canvas& c) {
        switch (k % 4) {
          case 0: Flame(c, 0, -0.035f, 0.05f, 0.075f, 0.006f); break;
          case 1:  // a pair of tongues
            Flame(c, -0.012f, -0.035f, 0.04f, 0.065f, -0.006f);
            Flame(c, 0.014f, -0.035f, 0.035f, 0.052f, 0.008f);
            break;
          case 2:  // three small ones
            for (int i = 0; i < 3; ++i) Flame(c, -0.02f + 0.02f * f32(i), -0.035f, 0.026f, i == 1 ? 0.06f : 0.045f, 0.004f * f32(i - 1));
            break;
          default:  // one tall curl
            Flame(c, 0, -0.035f, 0.042f, 0.085f, -0.012f);
            break;
        }
      });
    look::FramePictures(d, "kFireTypesClip", 0, 0, 0.09f, 0.1f, kinds);
    // Shown by the burning clip in its frames but the last, climbing as it runs.
    AnimClipSpec* burn = Find(d, "kFireBurningClip");
    types = Find(d, "kFireTypesClip");
    if (burn && types) {
      const u16 frames = burn->frames;
      types->parent = "kFireBurningClip";
      types->shownIn.clear();
      types->shownAt.clear();
      for (u16 f = 0; f + 1 < frames; ++f) {
        // The flame shrinks by climbing out of the glow: only its position can move, so it rises
        // and the glow fades under it.
        if (f32(f) / f32(frames - 1) > 0.7f) break;
        types->shownIn.push_back(f);
        types->shownAt.emplace_back(0.0f, 0.06f * f32(f) / f32(frames - 1));
      }
      types->offsetX = 0, types->offsetY = 0;
    }
  }

  // 2 sparkle: white and amber twinkles.
  AuraClip(d, "kSparkleClip", 2, Twinkles(21, 4, 0.022f, {0xFFFFFF, art::kAmber}, 0.02f, false));

  // 3 teleport trail: the outline of a figure left behind, thinning into rising streaks.
  AuraClip(d, "kTeleportTrailClip", 3, [](Canvas& c, f32 t) {
    const f32 a = 1 - t;
    Faded(c, 0.6f * a, [&] {
      c.RoundRect(0, -0.005f, 0.07f * (1 - 0.5f * t), 0.1f + 0.04f * t, 0.03f);
      c.FillVertical(art::Lighter(art::kTeal, 0.5f), art::kTeal, 0.7f);
      c.Stroke(art::kTeal, 1);
      cairo_new_path(c.Cr());
    });
    Faded(c, a, [&] {
      for (int k = 0; k < 4; ++k) {
        const f32 x = -0.03f + 0.02f * f32(k);
        const f32 y = -0.02f + t * 0.07f + 0.015f * Scatter(3, u32(k));
        c.RoundRect(x, y, 0.006f, 0.035f + 0.02f * Scatter(4, u32(k)), 0.003f);
        c.Fill(k % 2 ? 0xFFFFFF : art::Lighter(art::kSky, 0.4f), 0.9f);
        cairo_new_path(c.Cr());
      }
    });
  });

  // 4 aroma: wavy green wisps curling up off the player.
  AuraClip(d, "kAromaClip", 4, [](Canvas& c, f32 t) {
    cairo_t* cr = c.Cr();
    Faded(c, FadeInOut(t) * 0.9f, [&] {
      for (int k = 0; k < 2; ++k) {
        const f32 x0 = k ? 0.025f : -0.025f, y0 = -0.03f + t * 0.05f;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        for (int i = 1; i <= 12; ++i) {
          const f32 s = f32(i) / 12;
          cairo_line_to(cr, x0 + 0.012f * std::sin(s * 2 * kPi + t * 6 + f32(k) * 2), y0 + s * 0.07f);
        }
        c.Stroke(art::kInk, 2.2f, 0.8f);
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        for (int i = 1; i <= 12; ++i) {
          const f32 s = f32(i) / 12;
          cairo_line_to(cr, x0 + 0.012f * std::sin(s * 2 * kPi + t * 6 + f32(k) * 2), y0 + s * 0.07f);
        }
        c.Stroke(0x9BD65A, 1.2f);
        cairo_new_path(cr);
        c.Ellipse(x0 + 0.01f, y0 + 0.08f, 0.016f, 0.013f);
        c.FillAndStroke(0xB9E27A, art::kInk, 0.6f);
      }
    });
  });

  // 5 target: sights closing on the player, drawn light so the team colour tints them.
  AuraClip(d, "kTargetClip", 5, [](Canvas& c, f32 t) {
    const f32 r = 0.085f - 0.04f * std::min(1.0f, t * 1.6f);
    Faded(c, FadeInOut(t), [&] {
      cairo_t* cr = c.Cr();
      c.Ellipse(0, 0, r * 2, r * 2);
      c.Stroke(art::kInk, 2.6f);
      cairo_new_path(cr);
      c.Ellipse(0, 0, r * 2, r * 2);
      c.Stroke(0xF4F0F0, 1.4f);
      cairo_new_path(cr);
      for (int k = 0; k < 4; ++k) {
        const f32 a = f32(k) * kPi / 2 + t * 1.2f, ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, ca * r * 0.6f, sa * r * 0.6f);
        cairo_line_to(cr, ca * r * 1.25f, sa * r * 1.25f);
      }
      c.Stroke(art::kInk, 2.6f);
      for (int k = 0; k < 4; ++k) {
        const f32 a = f32(k) * kPi / 2 + t * 1.2f, ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, ca * r * 0.6f, sa * r * 0.6f);
        cairo_line_to(cr, ca * r * 1.25f, sa * r * 1.25f);
      }
      c.Stroke(0xF4F0F0, 1.4f);
      cairo_new_path(cr);
    });
  });

  // 6 all gems: the five pickups' colours circling the player and rising.
  AuraClip(d, "kAllGemsClip", 6, [](Canvas& c, f32 t) {
    const u32 colours[5] = {0x4FB4FF, 0xE85CA8, 0xFF5A4E, 0xFFD83A, 0x9A6CE8};
    Faded(c, FadeInOut(t), [&] {
      for (int k = 0; k < 5; ++k) {
        const f32 a = f32(k) * 2 * kPi / 5 + t * 3.5f;
        const f32 x = 0.07f * std::cos(a), y = 0.025f * std::sin(a) + t * 0.04f - 0.01f;
        c.DrawSign(Sign::Gem, x, y, 0.024f * (0.8f + 0.2f * std::sin(a)), colours[k]);
      }
    });
  });

  // 7 flower: petals drifting up and turning.
  AuraClip(d, "kFlowerAuraClip", 7, [](Canvas& c, f32 t) {
    cairo_t* cr = c.Cr();
    Faded(c, FadeInOut(t), [&] {
      for (int k = 0; k < 3; ++k) {
        const f32 x = (Scatter(17, u32(k)) - 0.5f) * 0.12f + 0.012f * std::sin(t * 7 + f32(k));
        const f32 y = -0.04f + 0.03f * f32(k) + t * 0.06f;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, t * 4 + f32(k));
        for (int p = 0; p < 5; ++p) {
          const f32 a = f32(p) * 2 * kPi / 5;
          c.Ellipse(0.007f * std::cos(a), 0.007f * std::sin(a), 0.009f, 0.009f);
          c.FillAndStroke(k == 1 ? 0xF6A6C8 : 0xFFFFFF, art::kInk, 0.5f);
        }
        c.Ellipse(0, 0, 0.006f, 0.006f);
        c.FillAndStroke(art::kAmber, art::kInk, 0.5f);
        cairo_restore(cr);
      }
    });
  });

  // 8 hat: little hats hopping off the player's head.
  AuraClip(d, "kHatAuraClip", 8, [](Canvas& c, f32 t) {
    cairo_t* cr = c.Cr();
    Faded(c, FadeInOut(t), [&] {
      for (int k = 0; k < 2; ++k) {
        const f32 dir = k ? 1.0f : -1.0f;
        const f32 x = dir * (0.015f + 0.05f * t), y = 0.04f + 0.05f * std::sin(t * kPi);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, -dir * t * 1.5f);
        c.RoundRect(0, 0.008f, 0.018f, 0.02f, 0.003f);
        c.FillAndStroke(k ? art::kPlum : art::kCoral, art::kInk, 0.6f);
        c.RoundRect(0, -0.002f, 0.032f, 0.006f, 0.003f);
        c.FillAndStroke(k ? art::kPlum : art::kCoral, art::kInk, 0.6f);
        cairo_new_path(cr);
        cairo_restore(cr);
      }
    });
  });

  // 9 to 11: more sparkles: pale blue stars spiralling up, amber dust settling, and the golden
  // stars of a gem on its way to the goal.
  AuraClip(d, "kSparkle2Clip", 9, [](Canvas& c, f32 t) {
    Faded(c, FadeInOut(t), [&] {
      for (int k = 0; k < 3; ++k) {
        const f32 a = f32(k) * 2 * kPi / 3 + t * 5;
        const f32 r = 0.06f * (1 - 0.4f * t);
        c.DrawSign(Sign::Star, r * std::cos(a), r * std::sin(a) * 0.6f + t * 0.05f, 0.02f, 0xCFE6FF);
      }
    });
  });
  AuraClip(d, "kSparkle3Clip", 10, Twinkles(33, 4, 0.016f, {art::kAmber, 0xFFE9A8}, -0.04f, true));
  AuraClip(d, "kSparkle4Clip", 11, Twinkles(45, 3, 0.026f, {0xFFD83A, 0xFFFFFF, 0xFFF0A0}, 0.03f, true));

  // 12 king: a crown glinting over the player's head.
  AuraClip(d, "kKingClip", 12, [](Canvas& c, f32 t) {
    Faded(c, FadeInOut(t), [&] {
      const f32 y = 0.07f + 0.012f * std::sin(t * kPi * 2);
      c.DrawSign(Sign::Crown, 0, y, 0.045f, 0xFFD23A);
      const f32 g = std::sin(t * kPi);
      Twinkle(c, 0.028f, y + 0.022f, 0.012f * g + 0.001f, 0xFFFFFF);
      Twinkle(c, -0.03f, y - 0.005f, 0.009f * (1 - g) + 0.001f, 0xFFFFFF);
    });
  });
}


// ---- Pickup and game effects ----
// The grid's cell is 0.12 x 0.10, its centre at (kCellX, kCellY) from a piece placed at the cell.

constexpr f32 kCellW = 0.12f, kCellH = 0.10f;
constexpr f32 kCellX = kCellW / 2, kCellY = -kCellH / 2;

using look::SetWorld;


// The sparkles of a pick-up at its cell (Sparkle): kMainClip 0 plays kSparkleClip, a ring of
// twinkles spreading from the pickup; 1 plays kAllGemsClip, the bigger burst of the last gem, with
// the five pickups' colours.
void DescribeSparkle(AnimAssetSpec* d) {
  SetWorld(d);
  if (AnimClipSpec* main = Find(d, "kMainClip")) {
    main->bare = true;
    main->frames = std::max<u16>(main->frames, 2);
  }
  Animate(d, "kSparkleClip", kCellX, kCellY, kCellH * 2.4f, kCellH * 2.4f, true, [](Canvas& c, f32 t) {
    for (int k = 0; k < 6; ++k) {
      const f32 a = f32(k) * kPi / 3 + 0.3f + t * 0.8f, r = kCellH * (0.2f + 0.75f * t);
      Twinkle(c, r * std::cos(a), r * std::sin(a), kCellH * 0.16f * std::sin(kPi * std::min(1.0f, t * 1.2f)) + 0.001f,
              k % 2 ? 0xFFFFFF : 0xFFE9A8);
    }
  });
  Animate(d, "kAllGemsClip", kCellX, kCellY, kCellH * 4, kCellH * 4, true, [](Canvas& c, f32 t) {
    const u32 colours[5] = {0x4FB4FF, 0xE85CA8, 0xFF5A4E, 0xFFD83A, 0x9A6CE8};
    Faded(c, 1 - t * t, [&] {
      c.Ellipse(0, 0, kCellH * (0.4f + 1.2f * t), kCellH * (0.4f + 1.2f * t));
      c.Stroke(0xFFFFFF, 2.0f, 0.8f);
      cairo_new_path(c.Cr());
      for (int k = 0; k < 10; ++k) {
        const f32 a = f32(k) * kPi / 5 + t, r = kCellH * (0.3f + 1.4f * t);
        if (k % 2)
          Twinkle(c, r * std::cos(a), r * std::sin(a), kCellH * 0.14f, 0xFFFFFF);
        else
          c.DrawSign(Sign::Gem, r * std::cos(a), r * std::sin(a), kCellH * 0.3f, colours[(k / 2) % 5]);
      }
    });
  });
  look::ShowOn(d, "kSparkleClip", "kMainClip", {0}, kCellX, kCellY);
  look::ShowOn(d, "kAllGemsClip", "kMainClip", {1}, kCellX, kCellY);
}

// The score popup that floats up from a player (FX_PlusOne, in the team's colour, drawn light):
// kMainClip's frame is the amount (1, 2, 3, 4, 5, 6, 10, 20, 25, 30), kPlusMinusClip's the sign
// (0 plus, 1 minus), left of it.
void DescribePlusOne(AnimAssetSpec* d) {
  SetWorld(d);
  static const u32 kAmounts[] = {1, 2, 3, 4, 5, 6, 10, 20, 25, 30};
  const f32 h = kCellH * 0.8f;
  if (AnimClipSpec* main = Find(d, "kMainClip")) {
    main->frames = std::max<u16>(main->frames, 10);
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < main->frames; ++f) {
      const u32 v = kAmounts[std::min<u16>(f, 9)];
      frames.push_back([v, h](Canvas& c) { c.Text(std::to_string(v), -kCellW * 0.45f, 0, h, 0xFFFFFF, art::Align::Left, 1.4f); });
    }
    look::FramePictures(d, "kMainClip", kCellW * 0.2f, 0, kCellW * 2.2f, kCellH * 1.6f, frames);
  }
  if (AnimClipSpec* sign = Find(d, "kPlusMinusClip")) {
    sign->frames = std::max<u16>(sign->frames, 2);
    look::FramePictures(d, "kPlusMinusClip", -kCellW * 0.42f, 0, kCellW * 0.6f, kCellH * 0.8f,
                        look::PerFrame(sign->frames, [h](Canvas& c, u16 f) {
                          c.RoundRect(0, 0, h * 0.55f, h * 0.16f, h * 0.05f);
                          c.FillAndStroke(0xFFFFFF);
                          if (f == 0) {
                            c.RoundRect(0, 0, h * 0.16f, h * 0.55f, h * 0.05f);
                            c.FillAndStroke(0xFFFFFF);
                            c.RoundRect(0, 0, h * 0.5f, h * 0.11f, h * 0.04f);
                            c.Fill(0xFFFFFF);
                            cairo_new_path(c.Cr());
                          }
                        }));
  }
}

// Stars circling the head of a player who was bumped (FX_Stars): kStarClip plays once and ends the
// effect; kMainClip's frame (one less than the game's number) is how many stars circle, 1 to 3 and
// more.
void DescribeHitHead(AnimAssetSpec* d) {
  SetWorld(d);
  AnimClipSpec* main = Find(d, "kMainClip");
  AnimClipSpec* star = Find(d, "kStarClip");
  if (!main || !star) return;
  main->bare = true;
  const u16 kinds = std::max<u16>(main->frames, 1);
  Animate(d, "kStarClip", 0, 0, kCellW * 2, kCellH * 1.6f, true, [](Canvas& c, f32 t) {
    Faded(c, t < 0.8f ? 1.0f : (1 - t) / 0.2f, [&] {
      for (int k = 0; k < 3; ++k) {
        const f32 a = f32(k) * 2 * kPi / 3 + t * 2 * kPi * 1.5f;
        c.DrawSign(Sign::Star, kCellW * 0.45f * std::cos(a), kCellH * 0.18f * std::sin(a), kCellH * (0.3f + 0.06f * std::sin(a)),
                   k == 0 ? 0xFFE07A : 0xFFFFFF);
      }
    });
  });
  std::vector<u16> all;
  for (u16 f = 0; f < kinds; ++f) all.push_back(f);
  look::ShowOn(d, "kStarClip", "kMainClip", all, 0, kCellH * 0.5f);
}

// A teleporter's flash at its cell (TeleportFX): kMainClip's frame is the side it sends to (0 up,
// 1 toward +x, 2 down, 3 toward -x); kTeleportClip, played once, is a ring of light bursting with
// streaks thrown to that side.
void DescribeTeleportFX(AnimAssetSpec* d) {
  SetWorld(d);
  AnimClipSpec* main = Find(d, "kMainClip");
  if (!main || !Find(d, "kTeleportClip")) return;
  main->bare = true;
  main->frames = std::max<u16>(main->frames, 4);
  Animate(d, "kTeleportClip", 0, 0, kCellW * 2.6f, kCellH * 2.6f, true, [](Canvas& c, f32 t) {
    Faded(c, 1 - t, [&] {
      const f32 r = kCellH * (0.3f + 0.8f * t);
      c.Ellipse(0, 0, r * 2, r * 2);
      c.Stroke(art::kInk, 2.4f, 0.6f);
      cairo_new_path(c.Cr());
      c.Ellipse(0, 0, r * 2, r * 2);
      c.Stroke(art::Lighter(art::kTeal, 0.5f), 1.4f);
      cairo_new_path(c.Cr());
      c.Ellipse(0, 0, kCellH * 0.5f * (1 - t), kCellH * 0.5f * (1 - t));
      c.Fill(0xFFFFFF, 0.8f);
      cairo_new_path(c.Cr());
      for (int k = 0; k < 6; ++k) Twinkle(c, r * std::cos(f32(k) * kPi / 3), r * std::sin(f32(k) * kPi / 3), kCellH * 0.1f, 0xFFFFFF);
    });
  });
  AnimClipSpec* flash = Find(d, "kTeleportClip");
  flash->parent = "kMainClip";
  flash->shownIn = {0, 1, 2, 3};
  const f32 s = kCellH * 0.3f;
  flash->shownAt = {{kCellX, kCellY + s}, {kCellX + s, kCellY}, {kCellX, kCellY - s}, {kCellX - s, kCellY}};
  flash->offsetX = flash->offsetY = 0;
}

// A lobby door unlocking at its cell (FX_doorlock): its padlock springs open, jumps and fades, with
// a few sparkles; the last frame shows nothing.
void DescribeUnlockDoor(AnimAssetSpec* d) {
  SetWorld(d);
  Animate(d, "kUnlockClip", kCellX, kCellY, kCellW * 2.4f, kCellH * 3, true, [](Canvas& c, f32 t) {
    cairo_t* cr = c.Cr();
    const f32 open = std::min(1.0f, t * 3), lift = t > 0.35f ? (t - 0.35f) * kCellH * 1.2f : 0;
    Faded(c, t < 0.6f ? 1.0f : (1 - t) / 0.4f, [&] {
      const f32 y = lift, s = kCellH * 0.7f;
      cairo_new_path(cr);
      cairo_arc(cr, -s * 0.2f * open, y + s * 0.25f + s * 0.25f * open, s * 0.28f, kPi, 2 * kPi);
      c.Stroke(art::kInk, 3.4f);
      cairo_new_path(cr);
      cairo_arc(cr, -s * 0.2f * open, y + s * 0.25f + s * 0.25f * open, s * 0.28f, kPi, 2 * kPi);
      c.Stroke(0xB8BDC8, 1.8f);
      cairo_new_path(cr);
      c.RoundRect(0, y, s * 0.8f, s * 0.6f, s * 0.1f);
      c.FillVertical(0xFFD86A, 0xE0A526);
      c.Stroke(art::kInk, 1);
      cairo_new_path(cr);
      c.Ellipse(0, y + s * 0.02f, s * 0.12f, s * 0.14f);
      c.Fill(art::kInk);
      cairo_new_path(cr);
      for (int k = 0; k < 4; ++k) {
        const f32 a = f32(k) * kPi / 2 + 0.6f, r = kCellH * (0.45f + 0.5f * t);
        Twinkle(c, r * std::cos(a), y + r * std::sin(a), kCellH * 0.12f * std::sin(kPi * t) + 0.001f, 0xFFFFFF);
      }
    });
  });
}

// A gem thrown toward a store spot (FX_GemThrown, mirrored when the thrower faces -x): the gem
// flies forward and down in an arc, spinning, and is gone in the last frame.
void DescribeGemThrow(AnimAssetSpec* d) {
  SetWorld(d);
  Animate(d, "kGemThrownClip", kCellW * 1.2f, kCellH * 0.5f, kCellW * 3, kCellH * 3, true, [](Canvas& c, f32 t) {
    const f32 x = -kCellW * 1.2f + kCellW * 2.2f * t, y = -kCellH * 0.5f + kCellH * (1.2f * t - 1.6f * t * t) + kCellH * 0.3f;
    cairo_t* cr = c.Cr();
    for (int k = 1; k <= 3; ++k) {  // a short trail
      const f32 tt = std::max(0.0f, t - 0.05f * f32(k));
      const f32 tx = -kCellW * 1.2f + kCellW * 2.2f * tt, ty = -kCellH * 0.5f + kCellH * (1.2f * tt - 1.6f * tt * tt) + kCellH * 0.3f;
      c.Ellipse(tx, ty, kCellH * 0.12f, kCellH * 0.12f);
      c.Fill(0xFFFFFF, 0.5f - 0.12f * f32(k));
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -t * 6);
    c.DrawSign(Sign::Gem, 0, 0, kCellH * 0.45f, 0x4FB4FF);
    cairo_restore(cr);
  });
}

// A coin of the gold game (GoldCoin): kMainCoin 0 a coin turning slowly on its edge, 1 and 2 its
// two landings (kCoinLandingClip, kCoinLanding2Clip: a bounce with a squash and a glint).
void Coin(Canvas& c, f32 x, f32 y, f32 w, f32 h) {
  c.Ellipse(x, y, w, h);
  c.FillVertical(0xFFE07A, 0xE0A526);
  c.Stroke(art::kInk, 1);
  cairo_new_path(c.Cr());
  if (w > h * 0.35f) {
    c.Ellipse(x, y, w * 0.6f, h * 0.6f);
    c.Stroke(0xB07A10, 0.8f);
    cairo_new_path(c.Cr());
  }
}

void DescribeGoldCoin(AnimAssetSpec* d) {
  SetWorld(d);
  AnimClipSpec* main = Find(d, "kMainCoin");
  if (!main) return;
  main->bare = true;
  main->frames = std::max<u16>(main->frames, 3);
  const f32 s = kCellH * 0.55f;
  const std::string idle = look::Add(d, "kCoinTurnClip");
  if (AnimClipSpec* turn = Find(d, idle)) {
    turn->frames = 24;
    turn->playing = turn->loop = true;
  }
  Animate(d, idle, 0, 0, kCellW, kCellH, false, [s](Canvas& c, f32 t) {
    const f32 face = std::fabs(std::cos(t * kPi));
    Coin(c, 0, 0, s * (0.25f + 0.75f * face), s);
    // A glint crosses the face as it turns to the light, and a star winks off its rim.
    if (face > 0.6f) {
      Faded(c, (face - 0.6f) / 0.4f * 0.8f, [&] {
        cairo_save(c.Cr());
        c.Ellipse(0, 0, s * face * 0.95f, s * 0.95f);
        cairo_clip(c.Cr());
        cairo_new_path(c.Cr());
        const f32 x = s * (std::sin(t * kPi * 2) * 0.4f);
        c.Polygon({{x - s * 0.3f, -s * 0.6f}, {x - s * 0.1f, -s * 0.6f}, {x + s * 0.3f, s * 0.6f}, {x + s * 0.1f, s * 0.6f}});
        c.Fill(0xFFFFFF, 0.8f);
        cairo_restore(c.Cr());
        cairo_new_path(c.Cr());
      });
    }
    const f32 wink = std::sin(std::fmod(t * 2, 1.0f) * kPi);
    if (wink > 0.3f) Twinkle(c, s * 0.42f, s * 0.4f, s * 0.32f * wink, 0xFFFFFF);
  });
  look::ShowOn(d, idle, "kMainCoin", {0}, 0, s * 0.5f);
  for (int k = 0; k < 2; ++k) {
    const char* name = k ? "kCoinLanding2Clip" : "kCoinLandingClip";
    Animate(d, name, 0, 0, kCellW * 1.4f, kCellH * 1.6f, false, [s, k](Canvas& c, f32 t) {
      const f32 bounce = std::fabs(std::sin(t * kPi * (k ? 3.0f : 2.0f))) * (1 - t) * kCellH * 0.4f;
      const f32 squash = t < 0.12f ? 1 - 0.3f * std::sin(t / 0.12f * kPi) : 1;
      Coin(c, 0, bounce - s * (1 - squash) * 0.5f, s * (2 - squash), s * squash);
      if (t > 0.5f) Twinkle(c, s * 0.35f, bounce + s * 0.3f, s * 0.3f * std::sin((t - 0.5f) * 2 * kPi) + 0.001f, 0xFFFFFF);
    });
    look::ShowOn(d, name, "kMainCoin", {u16(k + 1)}, 0, s * 0.5f);
  }
}

// The team start marker of an arena level (TeamBlock, a grid piece at its cell): a pad with a
// pennant; kTeamClip's frame is the team, in the players' colours.
void DescribeTeamStart(AnimAssetSpec* d) {
  SetWorld(d);
  AnimClipSpec* team = Find(d, "kTeamClip");
  if (!team) return;
  const u16 n = std::max<u16>(team->frames, 4);
  team->frames = n;
  look::FramePictures(d, "kTeamClip", kCellX, kCellY, kCellW, kCellH * 2, look::PerFrame(n, [](Canvas& c, u16 f) {
    const u32 colour = art::kPlayerColours[f % 4];
    c.RoundRect(0, -kCellH * 0.4f, kCellW * 0.9f, kCellH * 0.18f, kCellH * 0.06f);
    c.FillAndStroke(art::Mix(colour, 0xFFFFFF, 0.3f));
    c.RoundRect(-kCellW * 0.28f, -kCellH * 0.05f, kCellW * 0.05f, kCellH * 0.6f, kCellW * 0.02f);
    c.FillAndStroke(art::kSlate);
    c.Polygon({{-kCellW * 0.26f, kCellH * 0.22f}, {kCellW * 0.28f, kCellH * 0.1f}, {-kCellW * 0.26f, -kCellH * 0.02f}});
    c.FillAndStroke(colour);
  }));
}

// ---- The bursts the game spawns about players, creatures and shots ----
// Each is one clip that plays once about the point it is spawned at (a player's point is its feet)
// and ends empty; those drawn light take the colour the game gives them (a team's, the map's tint).

// Drops thrown up and out from (0, y0) by a splash, falling back: `count` of them, each its own arc.
void Droplets(Canvas& c, f32 t, u32 seed, int count, f32 y0, f32 spread, f32 rise, f32 size, u32 colour, u32 shine) {
  for (int k = 0; k < count; ++k) {
    const f32 dir = (Scatter(seed, u32(k)) - 0.5f) * 2;
    const f32 speed = 0.6f + 0.4f * Scatter(seed, u32(k) + 20);
    const f32 x = dir * spread * t * speed, y = y0 + rise * speed * (1.4f * t - 1.6f * t * t);
    const f32 r = size * (0.6f + 0.4f * Scatter(seed, u32(k) + 40)) * (1 - 0.5f * t);
    // A drop: round below, pointed the way it flies.
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -dir * 0.6f);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, r * 1.6f);
    cairo_curve_to(cr, r * 0.9f, r * 0.2f, r * 0.9f, -r, 0, -r);
    cairo_curve_to(cr, -r * 0.9f, -r, -r * 0.9f, r * 0.2f, 0, r * 1.6f);
    c.FillAndStroke(colour, art::kInk, 0.6f);
    c.Ellipse(-r * 0.3f, 0, r * 0.35f, r * 0.45f);
    c.Fill(shine, 0.9f);
    cairo_new_path(cr);
    cairo_restore(cr);
  }
}

// A soft puff of `r` at (x, y): a light body, a darker lower edge and an outline.
void Puff(Canvas& c, f32 x, f32 y, f32 r, u32 colour, f32 alpha) {
  Faded(c, alpha, [&] {
    for (int k = 0; k < 4; ++k) {
      const f32 a = f32(k) * kPi / 2 + 0.4f;
      c.Ellipse(x + r * 0.45f * std::cos(a), y + r * 0.35f * std::sin(a), r * 1.1f, r);
      c.FillVertical(art::Lighter(colour, 0.35f), colour);
      c.Stroke(art::Darker(colour, 0.45f), 0.7f);
      cairo_new_path(c.Cr());
    }
  });
}

void DescribeBursts(AnimAssetSpec* d, const std::string& n) {
  SetWorld(d);
  const f32 body = kCellH * 0.5f;  // a player's middle over its point
  if (n == "SmackFXPiece") {
    // A hit: a jagged white star with an amber heart bursting out, lines flying off it.
    Animate(d, "kArrayClip", 0, 0, kCellW * 2.4f, kCellH * 2.6f, true, [](Canvas& c, f32 t) {
      const f32 grow = std::min(1.0f, t * 3), r = kCellH * (0.45f + 0.35f * grow);
      Faded(c, t < 0.6f ? 1.0f : (1 - t) / 0.4f, [&] {
        std::vector<std::pair<f32, f32>> star;
        for (int k = 0; k < 16; ++k) {
          const f32 a = f32(k) * kPi / 8 + 0.2f, rr = k % 2 ? r * 0.5f : r * (0.9f + 0.2f * Scatter(5, u32(k)));
          star.emplace_back(rr * std::cos(a), rr * std::sin(a));
        }
        c.Polygon(star);
        c.FillAndStroke(0xFFFFFF, art::kInk, 1.2f);
        c.Ellipse(0, 0, r * 0.7f, r * 0.7f);
        c.Fill(art::kAmber);
        cairo_new_path(c.Cr());
        for (int k = 0; k < 6; ++k) {
          const f32 a = f32(k) * kPi / 3, r0 = r * (1.0f + 0.3f * t), r1 = r0 + kCellH * 0.25f;
          cairo_move_to(c.Cr(), r0 * std::cos(a), r0 * std::sin(a));
          cairo_line_to(c.Cr(), r1 * std::cos(a), r1 * std::sin(a));
        }
        c.Stroke(art::kInk, 1.6f);
      });
    });
  } else if (n == "ZapFXPiece") {
    // A zap: forked bolts of pale blue light branching out from the point as the glow grows.
    Animate(d, "kZapGrowClip", 0, 0, kCellW * 3, kCellH * 3, true, [](Canvas& c, f32 t) {
      const f32 r = kCellH * (0.4f + 0.9f * std::min(1.0f, t * 1.5f));
      Faded(c, (1 - t) * 0.5f, [&] {
        c.Ellipse(0, 0, r * 1.6f, r * 1.6f);
        c.Fill(0xBFE8FF);
      });
      Faded(c, t < 0.7f ? 1.0f : (1 - t) / 0.3f, [&] {
        cairo_t* cr = c.Cr();
        for (int k = 0; k < 5; ++k) {
          const f32 a = f32(k) * 2 * kPi / 5 + t * 2 + Scatter(9, u32(k));
          cairo_new_path(cr);
          cairo_move_to(cr, 0, 0);
          for (int j = 1; j <= 4; ++j) {
            const f32 rr = r * f32(j) / 4, off = (Scatter(11, u32(k * 7 + j) + u32(t * 8)) - 0.5f) * 0.8f;
            cairo_line_to(cr, rr * std::cos(a + off), rr * std::sin(a + off));
          }
          c.Stroke(art::kInk, 2.4f, 0.7f);
          cairo_new_path(cr);
          cairo_move_to(cr, 0, 0);
          for (int j = 1; j <= 4; ++j) {
            const f32 rr = r * f32(j) / 4, off = (Scatter(11, u32(k * 7 + j) + u32(t * 8)) - 0.5f) * 0.8f;
            cairo_line_to(cr, rr * std::cos(a + off), rr * std::sin(a + off));
          }
          c.Stroke(0xE8F8FF, 1.2f);
        }
        cairo_new_path(cr);
      });
    });
  } else if (n == "IceBreakPiece") {
    // The ice round a player shatters: pale shards fly out from its middle, spinning, and fall.
    Animate(d, "kIceBreakClip", 0, body, kCellW * 3, kCellH * 3, true, [](Canvas& c, f32 t) {
      Faded(c, t < 0.7f ? 1.0f : (1 - t) / 0.3f, [&] {
        cairo_t* cr = c.Cr();
        for (int k = 0; k < 9; ++k) {
          const f32 a = f32(k) * 2 * kPi / 9 + Scatter(3, u32(k));
          const f32 v = kCellH * (0.8f + 0.6f * Scatter(4, u32(k)));
          const f32 x = std::cos(a) * v * t, y = std::sin(a) * v * t - kCellH * 1.2f * t * t;
          const f32 s = kCellH * (0.12f + 0.1f * Scatter(6, u32(k)));
          cairo_save(cr);
          cairo_translate(cr, x, y);
          cairo_rotate(cr, a + t * 6 * (k % 2 ? 1 : -1));
          c.Polygon({{0, s * 1.4f}, {s * 0.7f, -s * 0.6f}, {-s * 0.8f, -s * 0.4f}});
          c.FillVertical(0xF4FCFF, 0xA8DDF0);
          c.Stroke(art::kInk, 0.7f);
          cairo_new_path(cr);
          cairo_restore(cr);
        }
      });
    });
  } else if (n == "HorseCaptureFXPiece") {
    // A stable takes a horse: a ring of light in the team's colour and stars going up (drawn light).
    Animate(d, "kHorseCaptureClip", 0, 0, kCellW * 4, kCellH * 4, true, [](Canvas& c, f32 t) {
      Faded(c, 1 - t * t, [&] {
        const f32 r = kCellH * (0.4f + 1.2f * t);
        c.Ellipse(0, 0, r * 2, r * 1.4f);
        c.Stroke(art::kInk, 3.0f, 0.5f);
        c.Ellipse(0, 0, r * 2, r * 1.4f);
        c.Stroke(0xFFFFFF, 1.8f);
        cairo_new_path(c.Cr());
        for (int k = 0; k < 6; ++k) {
          const f32 x = (f32(k) - 2.5f) * kCellW * 0.3f, y = kCellH * (0.2f + 1.4f * t) * (0.7f + 0.3f * Scatter(8, u32(k)));
          c.DrawSign(Sign::Star, x, y, kCellH * 0.3f * (1 - 0.5f * t), 0xFFFFFF);
        }
      });
    });
  } else if (n == "ColorpuffFXPiece") {
    // A block painted: a puff of paint from the side it was painted from (kMainClip's frame: the
    // cell's top, right, bottom, left), drawn light for the team's colour, with a few splashes.
    AnimClipSpec* main = Find(d, "kMainClip");
    if (main) main->bare = true;
    Animate(d, "kColorPuffClip", 0, 0, kCellW * 2, kCellH * 2, true, [](Canvas& c, f32 t) {
      const f32 r = kCellH * (0.25f + 0.35f * t);
      Puff(c, 0, 0, r, 0xF4F0F4, 1 - t);
      Droplets(c, t, 13, 5, 0, kCellW * 0.8f, kCellH * 0.8f, kCellH * 0.09f, 0xFFFFFF, 0xFFFFFF);
    });
    if (main && Find(d, "kColorPuffClip")) {
      AnimClipSpec* puff = Find(d, "kColorPuffClip");
      puff->parent = "kMainClip";
      puff->shownIn = {0, 1, 2, 3};
      // Frame 0 the top, 1 the left, 2 the right, 3 the bottom of the cell (from its corner).
      puff->shownAt = {{kCellX, 0}, {0, kCellY}, {kCellW, kCellY}, {kCellX, -kCellH}};
      puff->offsetX = puff->offsetY = 0;
    }
  } else if (n == "BulletTrailPiece" || n == "MissileTrailPiece" || n == "JetSmokePiece") {
    // Smoke left behind a shot or a jet: a puff that swells and fades, pink behind a bullet, with a
    // flame's glow in it behind a missile, grey and rising from a jet launcher.
    const char* clip = n == "BulletTrailPiece" ? "kPinkTrailClip" : n == "MissileTrailPiece" ? "kThrustFXClip" : "kSmokeClip";
    const u32 colour = n == "BulletTrailPiece" ? 0xF2B8D0 : n == "MissileTrailPiece" ? 0xD8D8E0 : 0xB8BCC8;
    const bool flame = n == "MissileTrailPiece", rising = n == "JetSmokePiece";
    Animate(d, clip, 0, 0, kCellW * 2, kCellH * 2.4f, true, [=](Canvas& c, f32 t) {
      const f32 r = kCellH * (0.18f + 0.32f * t), y = rising ? kCellH * 0.6f * t : 0;
      if (flame && t < 0.5f) {
        Faded(c, 1 - t * 2, [&] {
          c.Ellipse(0, y, r * 1.5f, r * 1.5f);
          c.FillVertical(0xFFE08A, art::kLava);
        });
      }
      Puff(c, 0, y, r, colour, 1 - t);
    });
  } else if (n == "FireTrailPiece") {
    // Embers behind a fireball: a small flame shrinking away, sparks drifting from it.
    Animate(d, "kFireTrailClip", 0, 0, kCellW * 1.6f, kCellH * 1.8f, true, [](Canvas& c, f32 t) {
      Faded(c, 1 - t, [&] {
        Flame(c, 0, -kCellH * 0.2f, kCellH * 0.4f * (1 - 0.6f * t), kCellH * 0.55f * (1 - 0.5f * t), 0.004f);
        for (int k = 0; k < 3; ++k)
          Twinkle(c, (Scatter(2, u32(k)) - 0.5f) * kCellW * 0.8f, kCellH * (0.1f + 0.5f * t) * f32(k + 1) / 2,
                  kCellH * 0.08f, k % 2 ? 0xFFD23A : art::kLava);
      });
    });
  } else if (n == "TarTrailPiece" || n == "WaterSplashPiece" || n == "AcidBubbleFXPiece") {
    // Splashes: glossy black tar spattering from a player's feet, a crown of water drops and a ring
    // on the surface, green acid drops and bubbles.
    const bool tar = n == "TarTrailPiece", water = n == "WaterSplashPiece";
    const u32 colour = tar ? 0x2A2630 : water ? 0x6FB8F0 : 0x8FD85A;
    const u32 shine = tar ? 0x9A96A8 : 0xFFFFFF;
    Animate(d, "kSplashClip", 0, 0, kCellW * 3, kCellH * 3, true, [=](Canvas& c, f32 t) {
      Faded(c, t < 0.7f ? 1.0f : (1 - t) / 0.3f, [&] {
        if (water) {
          const f32 r = kCellW * (0.3f + 0.9f * t);
          c.Ellipse(0, 0, r * 2, r * 0.4f);
          c.Stroke(0xFFFFFF, 1.4f, 0.8f);
          cairo_new_path(c.Cr());
        }
        Droplets(c, t, tar ? 31 : water ? 37 : 41, water ? 10 : 7, 0, kCellW * (water ? 1.2f : 0.9f),
                 kCellH * (water ? 1.8f : 1.1f), kCellH * (tar ? 0.16f : 0.14f), colour, shine);
        if (!tar && !water)
          for (int k = 0; k < 3; ++k) {
            const f32 x = (Scatter(43, u32(k)) - 0.5f) * kCellW, y = kCellH * 1.2f * t * (0.6f + 0.4f * f32(k) / 2);
            c.Ellipse(x, y, kCellH * 0.16f, kCellH * 0.16f);
            c.FillAndStroke(0xC8F0A0, art::kInk, 0.6f);
          }
      });
    });
  } else if (n == "LavaTrailPiece") {
    // A player scorched by lava: ash rising in a dark puff, embers glowing in it.
    Animate(d, "kAshAnimClip", 0, 0, kCellW * 2, kCellH * 2.6f, true, [](Canvas& c, f32 t) {
      const f32 y = kCellH * 0.9f * t;
      Puff(c, 0, y, kCellH * (0.2f + 0.25f * t), 0x5A5462, 1 - t);
      Faded(c, 1 - t, [&] {
        for (int k = 0; k < 4; ++k)
          Twinkle(c, (Scatter(7, u32(k)) - 0.5f) * kCellW, y + kCellH * 0.3f * (Scatter(8, u32(k)) - 0.5f),
                  kCellH * 0.07f, k % 2 ? 0xFFD23A : art::kLava);
      });
    });
  } else if (n == "GoldTrailPiece") {
    // Gold dust falling behind a player carrying gold: glittering flecks, tumbling down.
    Animate(d, "kGoldFallClip", 0, body, kCellW * 1.6f, kCellH * 2.4f, true, [](Canvas& c, f32 t) {
      Faded(c, 1 - t * t, [&] {
        for (int k = 0; k < 4; ++k) {
          const f32 x = (Scatter(17, u32(k)) - 0.5f) * kCellW * 0.8f + 0.01f * std::sin(t * 9 + f32(k));
          const f32 y = -kCellH * 0.9f * t * (0.6f + 0.4f * Scatter(18, u32(k)));
          if (k % 2) Twinkle(c, x, y, kCellH * 0.13f, 0xFFF0A0);
          else {
            c.Ellipse(x, y, kCellH * 0.17f, kCellH * 0.17f * std::fabs(std::cos(t * 8 + f32(k))) + 0.002f);
            c.FillAndStroke(0xFFD23A, art::kInk, 0.6f);
          }
        }
      });
    });
  } else if (n == "SoulSparklePiece") {
    // A soul carried: a pale wisp rising from the player with sparkles round it.
    Animate(d, "kCloudRiseClip", 0, body, kCellW * 1.8f, kCellH * 3, true, [](Canvas& c, f32 t) {
      const f32 y = kCellH * 1.2f * t;
      Faded(c, FadeInOut(t) * 0.75f, [&] {
        c.Ellipse(0.01f * std::sin(t * 7), y, kCellH * 0.36f, kCellH * 0.46f);
        c.FillVertical(0xFFFFFF, 0xC9B8F0);
      });
      Faded(c, FadeInOut(t), [&] {
        for (int k = 0; k < 3; ++k) {
          const f32 a = t * 5 + f32(k) * 2.1f;
          Twinkle(c, kCellH * 0.3f * std::cos(a), y + kCellH * 0.2f * std::sin(a), kCellH * 0.08f, 0xFFFFFF);
        }
      });
    });
  } else if (n == "FeatherPiece" || n == "DuckFeatherPiece") {
    // Feathers drifting down from a flapping player (white) or a duck's wings (yellow), swaying.
    const bool duck = n == "DuckFeatherPiece";
    const char* clip = duck ? "kDuckFeatherClip" : "kFeatherClip";
    const u32 colour = duck ? 0xFFE36A : 0xFFFFFF;
    Animate(d, clip, 0, body, kCellW * 2, kCellH * 2.6f, true, [=](Canvas& c, f32 t) {
      Faded(c, t < 0.7f ? 1.0f : (1 - t) / 0.3f, [&] {
        cairo_t* cr = c.Cr();
        for (int k = 0; k < (duck ? 3 : 2); ++k) {
          const f32 sway = std::sin(t * 6 + f32(k) * 2.5f);
          const f32 x = (f32(k) - 0.5f) * kCellW * 0.5f + sway * kCellW * 0.25f, y = -kCellH * 0.9f * t + kCellH * 0.2f * f32(k);
          cairo_save(cr);
          cairo_translate(cr, x, y);
          cairo_rotate(cr, 0.9f * sway);
          const f32 l = kCellH * 0.32f;
          cairo_new_path(cr);
          cairo_move_to(cr, 0, l);
          cairo_curve_to(cr, l * 0.45f, l * 0.5f, l * 0.4f, -l * 0.4f, 0, -l);
          cairo_curve_to(cr, -l * 0.4f, -l * 0.4f, -l * 0.45f, l * 0.5f, 0, l);
          c.FillAndStroke(colour, art::kInk, 0.6f);
          cairo_move_to(cr, 0, l * 1.15f);
          cairo_line_to(cr, 0, -l * 0.8f);
          c.Stroke(art::Darker(colour, 0.3f), 0.5f);
          cairo_restore(cr);
        }
      });
    });
  } else if (n == "ShrapnelFXPiece") {
    // The bits a burst throws (one picture per frame, the game picks a range by what burst): a
    // figure's bits (0 to 4: a hand, a shoe, a limb, a belt, a button), cloth scraps (5 to 9), a
    // monster's tufts, horns and teeth (10 to 15), bolts and cogs (16 to 20) and acid blobs (21 to
    // 24); all light, taking the colour the game gives.
    AnimClipSpec* main = Find(d, "kMainClip");
    if (!main) return;
    main->frames = std::max<u16>(main->frames, 25);
    const f32 s = kCellH * 0.16f;
    look::FramePictures(d, "kMainClip", 0, 0, kCellW * 0.6f, kCellH * 0.6f, look::PerFrame(main->frames, [s](Canvas& c, u16 f) {
      cairo_t* cr = c.Cr();
      const u32 light = 0xF7F3EA;
      switch (f) {
        case 0: c.Ellipse(0, 0, s * 1.2f, s * 1.2f); c.FillAndStroke(0xFFFFFF); break;
        case 1: c.RoundRect(0, 0, s * 1.8f, s * 1.1f, s * 0.5f); c.FillAndStroke(0x3A3350); break;
        case 2: c.RoundRect(0, 0, s * 0.6f, s * 1.8f, s * 0.3f); c.FillAndStroke(light); break;
        case 3: c.RoundRect(0, 0, s * 1.8f, s * 0.5f, s * 0.1f); c.FillAndStroke(0xB8B0A0); break;
        case 4: c.Ellipse(0, 0, s * 0.8f, s * 0.8f); c.FillAndStroke(0xE8D8A0); break;
        default:
          if (f < 10) {  // a torn scrap
            c.Polygon({{-s, -s * 0.6f}, {s * 0.9f, -s * 0.8f}, {s * 0.6f, s * 0.2f}, {s, s * 0.8f}, {-s * 0.4f, s * 0.7f}});
            c.FillAndStroke(light);
          } else if (f < 16) {
            if (f % 3 == 0) c.Polygon({{-s * 0.5f, -s * 0.6f}, {s * 0.5f, -s * 0.6f}, {0, s * 1.1f}});  // a horn or tooth
            else {
              std::vector<std::pair<f32, f32>> tuft;
              for (int k = 0; k < 10; ++k) {
                const f32 a = f32(k) * kPi / 5, r = s * (k % 2 ? 1.0f : 0.7f);
                tuft.emplace_back(r * std::cos(a), r * std::sin(a));
              }
              c.Polygon(tuft);
            }
            c.FillAndStroke(f % 3 == 0 ? 0xFFFFFF : light);
          } else if (f < 21) {  // a bolt or a cog
            if (f % 2) {
              c.RoundRect(0, 0, s * 0.5f, s * 1.6f, s * 0.1f);
              c.FillAndStroke(0xD8DCE4);
              c.RoundRect(0, s * 0.7f, s * 1.0f, s * 0.4f, s * 0.1f);
              c.FillAndStroke(0xD8DCE4);
            } else {
              std::vector<std::pair<f32, f32>> cog;
              for (int k = 0; k < 16; ++k) {
                const f32 a = f32(k) * kPi / 8, r = s * (k % 4 < 2 ? 1.0f : 0.75f);
                cog.emplace_back(r * std::cos(a), r * std::sin(a));
              }
              c.Polygon(cog);
              c.FillAndStroke(0xD8DCE4);
              c.Ellipse(0, 0, s * 0.5f, s * 0.5f);
              c.FillAndStroke(0x8A90A0);
            }
          } else {  // an acid blob
            c.Ellipse(0, 0, s * (1.2f + 0.1f * f32(f % 3)), s * (1.0f + 0.1f * f32(f % 2)));
            c.FillAndStroke(light);
            c.Ellipse(-s * 0.2f, s * 0.2f, s * 0.35f, s * 0.3f);
            c.Fill(0xFFFFFF);
          }
          break;
      }
      cairo_new_path(cr);
    }));
  }
}

}  // namespace

bool DescribeEffectAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  const std::string n = info.name;
  if (n == "AurasPiece") DescribeAuras(desc);
  else if (n == "SparklePiece") DescribeSparkle(desc);
  else if (n == "PlusOneFXPiece") DescribePlusOne(desc);
  else if (n == "HitHeadFXPiece") DescribeHitHead(desc);
  else if (n == "TeleportFXPiece") DescribeTeleportFX(desc);
  else if (n == "UnlockDoorFXPiece") DescribeUnlockDoor(desc);
  else if (n == "GemThrowFXPiece") DescribeGemThrow(desc);
  else if (n == "GoldCoinPiece") DescribeGoldCoin(desc);
  else if (n == "TeamStartPiece") DescribeTeamStart(desc);
  else if (n == "SmackFXPiece" || n == "ZapFXPiece" || n == "IceBreakPiece" || n == "HorseCaptureFXPiece" ||
           n == "ColorpuffFXPiece" || n == "BulletTrailPiece" || n == "MissileTrailPiece" || n == "JetSmokePiece" ||
           n == "FireTrailPiece" || n == "TarTrailPiece" || n == "WaterSplashPiece" || n == "AcidBubbleFXPiece" ||
           n == "LavaTrailPiece" || n == "GoldTrailPiece" || n == "SoulSparklePiece" || n == "FeatherPiece" ||
           n == "DuckFeatherPiece" || n == "ShrapnelFXPiece")
    DescribeBursts(desc, n);
  else return false;
  return true;
}

}  // namespace datagen
