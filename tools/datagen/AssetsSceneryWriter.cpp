// The scenery behind and around a level (the rules in data/assets/README.md):
//
// - A background pattern is layered scenery in the parallax its piece gives it: five layers, the
//   first two following the camera most (far away), the last fixed in the level just behind the
//   blocks. Far layers are haze and the sky's own colour (the second layer is tinted with the
//   gradient's average), near ones hills, trees and props of their own colours. Each pattern is a
//   place of its own (a meadow with windmills, a seaside, a starry night, round woods, an orchard,
//   a reef, space, candy hills, haunted crags, a papered wall), drawn as a band along the bottom of
//   each layer and small motifs in its sky, so a layer costs the screen only what it shows.
// - A backdrop is the place of a hub, the lobby, the store or a hall, from one cell in from the
//   level's bottom-left corner; its main clip's frames hang a banner with an emblem of their own.
// - A foreground stands at the level's edges only: grass, bushes and posts below the floor, or the
//   stage set's curtain, pillars, floor and crowd.
#include <cairo.h>

#include <algorithm>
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
using art::Sign;
using look::Find;

// The cell's width sets how wide the stage's pillar may be in DescribeForegroundEdges, where one
// line's width is taken off so that the stroked outline stays inside a single column.
constexpr f32 kCellW = 0.12f, kCellH = 0.10f;
constexpr u32 kGold = 0xF2C13B;
constexpr f32 kTau = 6.2831853f;

// `lines` is a width counted in the canvas's own line unit, not in world units; a caller with a
// world width divides it by c.Line() first, as Palm does for its trunk. The path is emptied before
// and after, because Fill and Stroke are used one after the other on one path in this file, so a
// path left behind would be drawn again by the next call.
void Line(Canvas& c, f32 x0, f32 y0, f32 x1, f32 y1, u32 rgb, f32 lines, f32 alpha = 1) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  c.Stroke(rgb, lines, alpha);
  cairo_new_path(cr);
}

// `r` is a radius while Ellipse takes the full width and height, hence the doubling: a dot of r =
// 0.05 is 0.1 across. The path is emptied at the end so that a following arc or stroke does not
// pick up the circle.
void Dot(Canvas& c, f32 x, f32 y, f32 r, u32 rgb, f32 alpha = 1) {
  c.Ellipse(x, y, 2 * r, 2 * r);
  c.Fill(rgb, alpha);
  cairo_new_path(c.Cr());
}

// The 32-bit FNV-1a hash of the record's name. It seeds everything that looks random here, so a
// piece gets the same picture on each run and two names get different ones. The bytes are read as
// unsigned char so that a character above 127 hashes alike whether or not plain char is signed,
// and the multiplication is meant to wrap at 32 bits. Changing it reshuffles the trees, clouds and
// stars of every pattern.
u32 SceneryHash(const std::string& name) {
  u32 h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  return h;
}

// A fixed number for a pair of seed and index, with no state kept between calls, so the order of
// calls does not matter. Callers treat it as a fraction from 0 to 1. Two values that should be
// independent need a different seed or index: the same pair gives the same number again, which is
// why the code below asks with seed + 1 or k + 80 for a second value.
f32 Rand(u32 seed, u32 i) { return look::Hash01(seed, i); }

// ---- the background patterns' places ----

enum class Place { Meadow, Seaside, Night, RoundWoods, Orchard, Clouds, Reef, Space, Candy, Haunted, Wallpaper };

// The first match wins and the search is case-sensitive, so a name holding both "Crosses" and
// "Stars" becomes the meadow. A name that matches nothing falls through to the papered wall, which
// DescribePattern draws in a way of its own, so a new pattern needs its word added here to get
// layers.
Place PlaceOf(const std::string& record) {
  if (record.find("Crosses") != std::string::npos) return Place::Meadow;
  if (record.find("Curves") != std::string::npos) return Place::Seaside;
  if (record.find("Stars") != std::string::npos) return Place::Night;
  if (record.find("Circles") != std::string::npos) return Place::RoundWoods;
  if (record.find("Fruits") != std::string::npos) return Place::Orchard;
  if (record.find("Plain") != std::string::npos) return Place::Clouds;
  if (record.find("FishDaisy") != std::string::npos) return Place::Reef;
  if (record.find("Planets") != std::string::npos) return Place::Space;
  if (record.find("BonesIceCream") != std::string::npos) return Place::Candy;
  if (record.find("SpikeSkull") != std::string::npos) return Place::Haunted;
  return Place::Wallpaper;
}

// A layer's picture spans kPatternLayerWidth x kPatternLayerHeight about its centre; the level's
// floor lies about this high in it (the levels' floors are three to six rows up from their bottom,
// drawn 1.8 world units under the layer's centre at 1.5 times its size).
constexpr f32 kLayerW = kPatternLayerWidth, kLayerH = kPatternLayerHeight;
constexpr f32 kLayerBottom = -kLayerH / 2;
constexpr f32 kFloorY = -1.0f;  // the lowest floors: the props of the layer fixed in the level stand here
// The bands start at the level's bottom edge.
constexpr f32 kBandBottom = -1.2f;

// A profile over the layer's width: the height at x.
using Profile = std::function<f32(f32)>;

// Rolling ground: `base` plus a few waves of the given amplitude, seeded.
Profile Rolling(f32 base, f32 amp, f32 waves, u32 seed) {
  // Three phases drawn from the seed shift the waves, so two seeds give different hills of the
  // same character. They are captured by value below, which lets the profile outlive this call:
  // layers keep it inside their band and call it much later, when the picture is drawn.
  const f32 p0 = Rand(seed, 1) * kTau, p1 = Rand(seed, 2) * kTau, p2 = Rand(seed, 3) * kTau;
  return [=](f32 x) {
    // Across the layer u runs over one full turn, so `waves` is the number of the largest waves
    // from the left edge to the right one.
    const f32 u = x / kLayerW * kTau;
    // The three weights add up to 1, so the height cannot leave base - amp to base + amp. The
    // layers rely on this when they state their `top`: with base -0.74 and amp 0.12 the ground
    // stays at or below -0.62, under the top of -0.55 that MeadowLayer gives. The factors 2.3 and
    // 5.1 keep the smaller waves from lining up with the large one, so the ridge does not look
    // regular.
    return base + amp * (0.55f * std::sin(u * waves + p0) + 0.3f * std::sin(u * waves * 2.3f + p1) +
                         0.15f * std::sin(u * waves * 5.1f + p2));
  };
}

// Jagged peaks: straight slopes between seeded summits and saddles.
Profile Peaks(f32 base, f32 amp, int count, u32 seed) {
  // Corner points run from one step left of the layer to one step right of it, so both edges of
  // the picture fall on a slope between two points. With count = 6 there are 12 steps over the
  // width and 15 points, i from -1 to 13.
  std::vector<std::pair<f32, f32>> points;
  for (int i = -1; i <= 2 * count + 1; ++i) {
    // The jitter moves a point by at most 0.15 of a step, so neighbours stay at least 0.7 of a
    // step apart and the list remains sorted by x, which the search below needs. The offsets 9, 40
    // and 70 make the indices non-negative for i = -1 and keep the three uses of Rand on different
    // numbers for the counts used here.
    const f32 x = -kLayerW / 2 + kLayerW * (f32(i) + 0.3f * (Rand(seed, u32(i + 9)) - 0.5f)) / f32(2 * count);
    // Odd points are summits at 55 to 100 percent of amp, even ones saddles at up to 10 percent.
    // For i = -1 the remainder is -1, which is still true, so the point outside the left edge
    // counts as a summit. The highest possible summit is base + amp, the value FarLayer gives as
    // the layer's top.
    const f32 y = base + (i % 2 ? amp * (0.55f + 0.45f * Rand(seed, u32(i + 40))) : amp * 0.1f * Rand(seed, u32(i + 70)));
    points.emplace_back(x, y);
  }
  // The points are copied into the profile, since the local list is gone when a band is drawn. The
  // search stops at the first point not left of x and blends along the segment that ends there;
  // past the last point the height stays that of the last one.
  return [points](f32 x) {
    for (size_t i = 1; i < points.size(); ++i)
      if (x <= points[i].first) {
        const auto& a = points[i - 1];
        const auto& b = points[i];
        // The lower bound on the divisor keeps the division finite if two points ever share an x.
        const f32 t = (x - a.first) / std::max(b.first - a.first, 1e-4f);
        return a.second + (b.second - a.second) * t;
      }
    return points.back().second;
  };
}

// The area under a profile down to the layer's bottom, as the current path.
void ProfilePath(Canvas& c, const Profile& top, f32 x0 = -kLayerW / 2, f32 x1 = kLayerW / 2) {
  // Starts at the lower left, follows the profile in 160 steps and closes along kBandBottom, which
  // gives a shape that can be filled or used as a clip. The old path is dropped first, and the new
  // one is left current for the caller, who must fill or clip it and then empty it.
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x0, kBandBottom);
  const int n = 160;
  for (int i = 0; i <= n; ++i) {
    const f32 x = x0 + (x1 - x0) * f32(i) / n;
    cairo_line_to(cr, x, top(x));
  }
  cairo_line_to(cr, x1, kBandBottom);
  cairo_close_path(cr);
}

// The profile's upper edge alone, as the current path.
void EdgePath(Canvas& c, const Profile& top) {
  // Samples the profile at the same 161 places as ProfilePath does over the full width, so a
  // stroke along this path lies exactly on the edge of the filled ground. If one of the two step
  // counts changes, the other must change with it, or the line drifts off the slopes.
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  const int n = 160;
  for (int i = 0; i <= n; ++i) {
    const f32 x = -kLayerW / 2 + kLayerW * f32(i) / n;
    (i ? cairo_line_to : cairo_move_to)(cr, x, top(x));
  }
}

// The ridge line follows the upper edge alone: stroking the filled shape instead would also draw
// lines down the sides and along the bottom of the picture. With the default ridgeAlpha of 0 no
// line is drawn and `ridge` has no effect.
void Ground(Canvas& c, const Profile& top, u32 rgb, f32 alpha, u32 ridge = 0, f32 ridgeAlpha = 0) {
  ProfilePath(c, top);
  c.Fill(rgb, alpha);
  cairo_new_path(c.Cr());
  if (ridgeAlpha > 0) {
    EdgePath(c, top);
    c.Stroke(ridge, 1.0f, ridgeAlpha);
    cairo_new_path(c.Cr());
  }
}

// The summits of a profile above `line` whitened, as snow.
void SnowCaps(Canvas& c, const Profile& top, f32 line, f32 alpha) {
  // The white area is a plain shape from a wavy line up to the layer's top; clipping to the
  // ground's own shape is what turns it into caps on the summits. The save and restore around it
  // matter, because a cairo clip can only be narrowed, and without the restore everything drawn
  // later would stay cut to the mountains.
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  ProfilePath(c, top);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -kLayerW / 2, line);
  for (int i = 0; i <= 80; ++i) {
    const f32 x = -kLayerW / 2 + kLayerW * f32(i) / 80;
    // The lower edge of the snow dips by up to 0.03 below `line` in scallops. In the meadow the
    // summits lie between about -0.39 and -0.20 and the line at -0.36, so the taller peaks get a
    // cap and the lowest hardly any.
    cairo_line_to(cr, x, line - 0.03f * std::fabs(std::sin(x * 23.0f)));
  }
  cairo_line_to(cr, kLayerW / 2, kLayerH / 2);
  cairo_line_to(cr, -kLayerW / 2, kLayerH / 2);
  cairo_close_path(cr);
  c.Fill(0xFFFFFF, alpha);
  cairo_new_path(cr);
  cairo_restore(cr);
}

// ---- props ----

void Cloud(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  // The puffs are drawn opaque into a group, and the group is painted once with `alpha`. Painting
  // each puff see-through on its own would show darker lenses wherever two overlap. The puffs
  // reach about 0.55 of `s` to each side, which fits the pictures DescribePattern makes, 0.7 of
  // the size to each side of the middle.
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  const f32 puffs[5][3] = {{-0.32f, -0.02f, 0.36f}, {-0.1f, 0.12f, 0.46f}, {0.16f, 0.08f, 0.4f}, {0.36f, -0.04f, 0.3f},
                           {0.0f, -0.08f, 0.5f}};
  for (const auto& p : puffs) {
    c.Ellipse(x + p[0] * s, y + p[1] * s, p[2] * s * 1.25f, p[2] * s);
    c.Fill(rgb);
    cairo_new_path(cr);
  }
  c.RoundRect(x, y - s * 0.12f, s * 0.95f, s * 0.2f, s * 0.1f);
  c.Fill(rgb);
  cairo_new_path(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// Eight corners 45 degrees apart, starting straight up, alternate between a radius of 0.5 s and
// one of 0.16 s, which makes a star of four long points: up, left, down and right.
void Star(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  std::vector<std::pair<f32, f32>> p;
  for (int k = 0; k < 8; ++k) {
    const f32 a = 1.5708f + f32(k) * 0.785398f, r = (k % 2 ? 0.16f : 0.5f) * s;
    p.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
  }
  c.Polygon(p);
  c.Fill(rgb, alpha);
  cairo_new_path(c.Cr());
}

// Two curves that meet in the body at (x, y), with the wing tips a little above it. The path is
// open and gets a stroke without a fill.
void Bird(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x - s / 2, y + s * 0.1f);
  cairo_curve_to(cr, x - s * 0.3f, y + s * 0.3f, x - s * 0.1f, y + s * 0.2f, x, y);
  cairo_curve_to(cr, x + s * 0.1f, y + s * 0.2f, x + s * 0.3f, y + s * 0.3f, x + s / 2, y + s * 0.1f);
  c.Stroke(rgb, 1.4f, alpha);
  cairo_new_path(cr);
}

// A round tree: a trunk and a crown of three puffs, lighter at the top.
void RoundTree(Canvas& c, f32 x, f32 base, f32 s, u32 leaf, u32 trunk, f32 alpha, bool outline) {
  // The crown's top puff is centred at 1.02 s and is 0.53 s high, so the tree ends near 1.29 s,
  // taller than the `s` it is given. Callers that draw it as a prop shrink it, for instance to
  // 0.75 of the prop's size, because a prop's picture ends at 1.2 times its size above the foot.
  // The group makes the tree fade as one shape, so the trunk does not show through the leaves at a
  // low alpha.
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  c.RoundRect(x, base + s * 0.35f, s * 0.14f, s * 0.7f, s * 0.04f);
  c.Fill(trunk);
  if (outline) c.Stroke(art::kInk, 0.8f);
  cairo_new_path(cr);
  const f32 puffs[3][3] = {{-0.2f, 0.78f, 0.5f}, {0.2f, 0.8f, 0.5f}, {0.0f, 1.02f, 0.58f}};
  for (const auto& p : puffs) {
    c.Ellipse(x + p[0] * s, base + p[1] * s, p[2] * s, p[2] * s * 0.92f);
    c.FillVertical(art::Lighter(leaf, 0.25f), art::Darker(leaf, 0.2f));
    if (outline) c.Stroke(art::kInk, 0.8f);
    cairo_new_path(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// A pine: three stacked triangles on a short trunk.
void Pine(Canvas& c, f32 x, f32 base, f32 s, u32 leaf, u32 trunk, f32 alpha, bool outline, bool snow = false) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  c.RoundRect(x, base + s * 0.1f, s * 0.1f, s * 0.22f, 0);
  c.Fill(trunk);
  cairo_new_path(cr);
  // The tiers start at 0.18, 0.44 and 0.70 s and are 0.42 s high, so each covers the tip of the
  // one below and the tree ends at 1.12 s. They must be drawn from the bottom up for that overlap
  // to look right.
  for (int k = 0; k < 3; ++k) {
    const f32 y0 = base + s * (0.18f + 0.26f * f32(k)), half = s * (0.34f - 0.08f * f32(k));
    c.Polygon({{x - half, y0}, {x, y0 + s * 0.42f}, {x + half, y0}});
    c.FillVertical(art::Lighter(leaf, 0.15f), art::Darker(leaf, 0.2f));
    if (outline) c.Stroke(art::kInk, 0.8f);
    cairo_new_path(cr);
    // The cap begins two thirds up the tier, where the triangle is a third as wide as at its foot;
    // the factor 0.35 is just over that third, so the snow covers the tip from edge to edge.
    if (snow) {
      c.Polygon({{x - half * 0.35f, y0 + s * 0.28f}, {x, y0 + s * 0.42f}, {x + half * 0.35f, y0 + s * 0.28f}});
      c.Fill(0xFFFFFF, 0.9f);
      cairo_new_path(cr);
    }
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// A windmill: a tapering tower with a cap and four sails in a cross.
void Windmill(Canvas& c, f32 x, f32 base, f32 s, f32 turn) {
  // The sails turn about a hub at 0.66 s and reach 0.6 s out, so at some angles a corner comes up
  // to about 1.27 s. MeadowLayer passes 0.9 of the prop's size, which brings that to 1.14 and
  // keeps the sails inside the picture.
  cairo_t* cr = c.Cr();
  c.Polygon({{x - s * 0.18f, base}, {x - s * 0.11f, base + s * 0.7f}, {x + s * 0.11f, base + s * 0.7f}, {x + s * 0.18f, base}});
  c.FillVertical(0xF2E6D0, 0xC9B89A);
  c.Stroke(art::kInk, 0.8f);
  cairo_new_path(cr);
  c.Polygon({{x - s * 0.14f, base + s * 0.7f}, {x, base + s * 0.86f}, {x + s * 0.14f, base + s * 0.7f}});
  c.FillAndStroke(0xC9573F, art::kInk, 0.8f);
  c.RoundRect(x, base + s * 0.18f, s * 0.09f, s * 0.16f, s * 0.04f);
  c.FillAndStroke(0x7A5236, art::kInk, 0.6f);
  const f32 hx = x, hy = base + s * 0.66f;
  for (int k = 0; k < 4; ++k) {
    // `turn` is the angle of the first sail in radians; the others follow a quarter turn apart.
    const f32 a = turn + f32(k) * 1.5708f, ca = std::cos(a), sa = std::sin(a);
    const f32 len = s * 0.6f, wide = s * 0.1f;
    // Turns a point given along the arm (u) and across it (v) into the picture, about the hub. The
    // cloth uses v from 0 to `wide`, on one side of the arm, so all four sails trail the same way
    // round like a pinwheel.
    auto at = [&](f32 u, f32 v) { return std::make_pair(hx + ca * u - sa * v, hy + sa * u + ca * v); };
    c.Polygon({at(s * 0.06f, 0), at(len, 0), at(len, wide), at(s * 0.16f, wide)});
    c.FillAndStroke(0xFFF8EC, art::kInk, 0.6f);
    Line(c, hx, hy, at(len, 0).first, at(len, 0).second, 0x8A6A4A, 0.7f);
  }
  Dot(c, hx, hy, s * 0.04f, art::kInk);
}

void Fence(Canvas& c, f32 x0, f32 x1, f32 base, f32 h, u32 wood) {
  for (f32 x = x0; x <= x1; x += h * 0.7f) {
    c.Polygon({{x - h * 0.08f, base}, {x - h * 0.08f, base + h * 0.85f}, {x, base + h}, {x + h * 0.08f, base + h * 0.85f},
               {x + h * 0.08f, base}});
    c.FillAndStroke(wood, art::kInk, 0.6f);
  }
  for (f32 y : {base + h * 0.3f, base + h * 0.65f}) {
    c.RoundRect((x0 + x1) / 2, y, x1 - x0 + h * 0.3f, h * 0.1f, h * 0.03f);
    c.FillAndStroke(wood, art::kInk, 0.6f);
  }
}

void Bush(Canvas& c, f32 x, f32 base, f32 s, u32 leaf, bool flowers, u32 seed) {
  // The leaves are filled first and the ink is added afterwards, along the upper rims alone, so
  // the puffs merge into one bush instead of showing four full outlines. `seed` matters only when
  // flowers are asked for; callers without flowers pass 0.
  cairo_t* cr = c.Cr();
  const f32 puffs[4][3] = {{-0.3f, 0.22f, 0.5f}, {0.28f, 0.2f, 0.48f}, {0.0f, 0.38f, 0.6f}, {0.0f, 0.15f, 0.9f}};
  cairo_push_group(cr);
  for (const auto& p : puffs) {
    c.Ellipse(x + p[0] * s, base + p[1] * s, p[2] * s, p[2] * s * 0.8f);
    c.FillVertical(art::Lighter(leaf, 0.2f), art::Darker(leaf, 0.25f));
    cairo_new_path(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  for (const auto& p : puffs) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x + p[0] * s, base + p[1] * s);
    // The circle is squashed to the puff's ellipse while the path is built, and the restore comes
    // before the stroke. A cairo path keeps its shape across a restore, so the line is drawn with
    // an even width; stroked under the scale it would be thinner along the top than at the sides.
    cairo_scale(cr, p[2] * s / 2, p[2] * s * 0.4f);
    // From 0.35 to 2.8 radians, about 20 to 160 degrees: the upper part of the rim, since y points
    // up here.
    cairo_arc(cr, 0, 0, 1, 0.35, 2.8);
    cairo_restore(cr);
    c.Stroke(art::kInk, 0.8f);
  }
  cairo_new_path(cr);
  if (flowers)
    for (int i = 0; i < 4; ++i) {
      const u32 colours[3] = {0xFFFFFF, 0xFFD84A, 0xFF7AA8};
      // Flowers are spread over 0.8 s across and between 0.2 and 0.5 s above the ground, from two
      // seeds so that x and height do not follow each other.
      Dot(c, x + (Rand(seed, u32(i)) - 0.5f) * s * 0.8f, base + s * (0.2f + 0.3f * Rand(seed + 1, u32(i))), s * 0.05f,
          colours[i % 3]);
    }
}

void Palm(Canvas& c, f32 x, f32 base, f32 s, u32 leaf, u32 trunk) {
  cairo_t* cr = c.Cr();
  // A curved trunk, fronds from its top.
  cairo_new_path(cr);
  cairo_move_to(cr, x, base);
  cairo_curve_to(cr, x + s * 0.05f, base + s * 0.4f, x + s * 0.15f, base + s * 0.7f, x + s * 0.2f, base + s * 0.85f);
  // The trunk is stroked twice: first in ink two lines wider, then in its own colour, which leaves
  // a rim of one line on both sides. Dividing by c.Line() turns the trunk's world width of 0.08 s
  // into the line count Stroke expects.
  c.Stroke(art::kInk, s * 0.08f / c.Line() + 2);
  c.Stroke(trunk, s * 0.08f / c.Line());
  cairo_new_path(cr);
  const f32 tx = x + s * 0.2f, ty = base + s * 0.85f;
  for (int k = 0; k < 6; ++k) {
    // Six fronds fan out from about 11 to 169 degrees, with alternate lengths of 0.42 and 0.50 s.
    // Their tips are flattened and pulled down by a quarter of the length while the middles bulge
    // upwards, which makes them droop. The highest corner lies at about 1.19 s, just inside the
    // 1.2 a prop's picture allows, so longer or steeper fronds would be cut off.
    const f32 a = 0.2f + f32(k) * 0.55f, len = s * (0.42f + 0.08f * f32(k % 2));
    const f32 ex = tx + std::cos(a) * len, ey = ty + std::sin(a) * len * 0.55f - len * 0.25f;
    const f32 mx = tx + std::cos(a) * len * 0.5f, my = ty + std::sin(a) * len * 0.5f + len * 0.1f;
    c.Polygon({{tx, ty}, {mx, my + s * 0.05f}, {ex, ey}, {mx, my - s * 0.03f}});
    c.FillAndStroke(leaf, art::kInk, 0.7f);
  }
  Dot(c, tx - s * 0.03f, ty - s * 0.04f, s * 0.04f, 0x7A4E2C);
  Dot(c, tx + s * 0.04f, ty - s * 0.05f, s * 0.04f, 0x7A4E2C);
}

// The tower is one silhouette faded through a group. The lamp is painted after the group so that
// it keeps its own brightness of 0.9 and does not fade with the tower.
void Lighthouse(Canvas& c, f32 x, f32 base, f32 s, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  c.Polygon({{x - s * 0.12f, base}, {x - s * 0.07f, base + s * 0.75f}, {x + s * 0.07f, base + s * 0.75f}, {x + s * 0.12f, base}});
  c.Fill(rgb);
  cairo_new_path(cr);
  c.RoundRect(x, base + s * 0.82f, s * 0.16f, s * 0.14f, s * 0.02f);
  c.Fill(rgb);
  cairo_new_path(cr);
  c.Polygon({{x - s * 0.1f, base + s * 0.89f}, {x, base + s}, {x + s * 0.1f, base + s * 0.89f}});
  c.Fill(rgb);
  cairo_new_path(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
  Dot(c, x, base + s * 0.82f, s * 0.05f, 0xFFF2A0, 0.9f);
}

// Fruit hangs 0.75 to 1.10 s above the ground and up to 0.35 s to either side, within the crown
// that RoundTree draws for the same `s`; a change of the crown's puffs there needs these ranges
// looked at too.
void FruitTree(Canvas& c, f32 x, f32 base, f32 s, u32 fruit, u32 seed) {
  RoundTree(c, x, base, s, 0x5AA34A, 0x7A5236, 1.0f, true);
  for (int k = 0; k < 6; ++k) {
    const f32 fx = x + (Rand(seed, u32(k)) - 0.5f) * s * 0.7f, fy = base + s * (0.75f + 0.35f * Rand(seed + 1, u32(k)));
    c.Ellipse(fx, fy, s * 0.1f, s * 0.1f);
    c.FillAndStroke(fruit, art::kInk, 0.5f);
  }
}

void Lollipop(Canvas& c, f32 x, f32 base, f32 s, u32 rgb) {
  cairo_t* cr = c.Cr();
  c.RoundRect(x, base + s * 0.35f, s * 0.05f, s * 0.7f, s * 0.02f);
  c.FillAndStroke(0xFFF6EA, art::kInk, 0.6f);
  c.Ellipse(x, base + s * 0.8f, s * 0.42f, s * 0.42f);
  c.FillAndStroke(rgb, art::kInk, 0.8f);
  cairo_new_path(cr);
  for (int k = 0; k < 3; ++k) {
    cairo_new_path(cr);
    // The swirl is three arcs of radius 0.05, 0.105 and 0.16 s inside a candy of radius 0.21 s,
    // each turned one radian further and a little over half a circle long. The path is emptied
    // before each one, since cairo_arc would otherwise join the arcs with a straight line.
    cairo_arc(cr, x, base + s * 0.8f, s * (0.05f + 0.055f * f32(k)), f32(k), f32(k) + 3.6f);
    c.Stroke(0xFFFFFF, 1.0f, 0.9f);
  }
  cairo_new_path(cr);
}

// The cone stands on its tip at `base` and widens up to 0.5 s. The scoops are drawn from the
// bottom up so that the second sits on the first, and the cherry on top ends at exactly 1.0 s.
void ConeTree(Canvas& c, f32 x, f32 base, f32 s, u32 scoop) {
  c.Polygon({{x - s * 0.16f, base + s * 0.5f}, {x, base}, {x + s * 0.16f, base + s * 0.5f}});
  c.FillVertical(0xE8B46A, 0xC48A44);
  c.Stroke(art::kInk, 0.7f);
  cairo_new_path(c.Cr());
  for (int k = -1; k <= 1; ++k) Line(c, x + f32(k) * s * 0.07f - s * 0.05f, base + s * 0.45f, x + f32(k) * s * 0.04f + s * 0.02f, base + s * 0.12f, 0xA86E34, 0.5f);
  for (int k = 0; k < 2; ++k) {
    c.Ellipse(x, base + s * (0.58f + 0.2f * f32(k)), s * (0.38f - 0.06f * f32(k)), s * 0.26f);
    c.FillVertical(art::Lighter(k ? art::Mix(scoop, 0xFFFFFF, 0.3f) : scoop, 0.25f), art::Darker(scoop, 0.1f));
    c.Stroke(art::kInk, 0.7f);
    cairo_new_path(c.Cr());
  }
  Dot(c, x, base + s * 0.94f, s * 0.06f, art::kCoral);
}

void BoneBiscuit(Canvas& c, f32 x, f32 base, f32 s) {
  const f32 y = base + s * 0.3f;
  c.RoundRect(x, y, s * 0.6f, s * 0.14f, s * 0.05f);
  c.FillAndStroke(0xF4E2C0, art::kInk, 0.6f);
  // The two signs place a knob at each of the bar's four corners.
  for (f32 sx : {-1.0f, 1.0f})
    for (f32 sy : {-1.0f, 1.0f}) {
      c.Ellipse(x + sx * s * 0.3f, y + sy * s * 0.07f, s * 0.16f, s * 0.16f);
      c.FillAndStroke(0xF4E2C0, art::kInk, 0.6f);
    }
}

void Kelp(Canvas& c, f32 x, f32 base, f32 s, u32 rgb, f32 alpha, f32 sway) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  cairo_new_path(cr);
  const int n = 20;
  for (int i = 0; i <= n; ++i) {
    // The sway is multiplied by t, so the root stays fixed at `base` and the tip moves most.
    const f32 t = f32(i) / n;
    (i ? cairo_line_to : cairo_move_to)(cr, x + s * 0.08f * std::sin(t * 7 + sway) * t, base + s * t);
  }
  // This width goes straight to cairo and is in the drawing's units, unlike the widths passed to
  // Canvas::Stroke, which count lines.
  cairo_set_line_width(cr, s * 0.05f);
  art::Canvas* cc = &c;
  (void)cc;
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  cairo_stroke(cr);
  for (int k = 1; k < 6; ++k) {
    // The stem's formula again: the leaves stay on the stem only as long as both places compute
    // the same curve. They sit on alternate sides, 0.06 s out.
    const f32 t = f32(k) / 6, px = x + s * 0.08f * std::sin(t * 7 + sway) * t, py = base + s * t;
    c.Ellipse(px + (k % 2 ? 1 : -1) * s * 0.06f, py, s * 0.12f, s * 0.05f);
    c.Fill(rgb);
    cairo_new_path(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

void Coral(Canvas& c, f32 x, f32 base, f32 s, u32 rgb) {
  cairo_t* cr = c.Cr();
  const f32 branches[5][4] = {{0, 0, 0, 0.6f}, {0, 0.25f, -0.25f, 0.55f}, {0, 0.3f, 0.22f, 0.7f}, {-0.25f, 0.55f, -0.32f, 0.8f},
                              {0.22f, 0.7f, 0.3f, 0.9f}};
  // All the branches are drawn in ink first and then all of them again in colour, 1.4 lines
  // narrower. Doing both for one branch at a time would leave ink lines across the joints, where
  // here the coral reads as one body with an outline around it.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& b : branches) {
      cairo_new_path(cr);
      cairo_move_to(cr, x + b[0] * s, base + b[1] * s);
      cairo_line_to(cr, x + b[2] * s, base + b[3] * s);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      if (pass == 0) c.Stroke(art::kInk, s * 0.13f / c.Line() + 1.4f);
      else c.Stroke(rgb, s * 0.13f / c.Line());
    }
  cairo_new_path(cr);
}

void Anemone(Canvas& c, f32 x, f32 base, f32 s, u32 petal) {
  // The petals go round a centre at 0.4 s in steps of 45 degrees, and the amber middle is drawn
  // after them to cover where they meet.
  for (int k = 0; k < 8; ++k) {
    const f32 a = f32(k) * 0.785f;
    c.Ellipse(x + std::cos(a) * s * 0.22f, base + s * 0.4f + std::sin(a) * s * 0.22f, s * 0.24f, s * 0.24f);
    c.FillAndStroke(petal, art::kInk, 0.6f);
  }
  c.Ellipse(x, base + s * 0.4f, s * 0.24f, s * 0.24f);
  c.FillAndStroke(art::kAmber, art::kInk, 0.6f);
  Line(c, x, base, x, base + s * 0.2f, 0x3E8F3C, 1.4f);
}

// The fish swims to the left: tail on the right, eye on the left. Body and tail go through one
// group so that their overlap does not darken at a low alpha; the eye follows outside the group
// and gets the same alpha by itself.
void Fish(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  c.Ellipse(x, y, s * 0.7f, s * 0.4f);
  c.Fill(rgb);
  cairo_new_path(cr);
  c.Polygon({{x + s * 0.28f, y}, {x + s * 0.55f, y + s * 0.2f}, {x + s * 0.55f, y - s * 0.2f}});
  c.Fill(rgb);
  cairo_new_path(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
  Dot(c, x - s * 0.18f, y + s * 0.04f, s * 0.05f, art::kInk, alpha);
}

// Fill and stroke share one path: the inside gets a quarter of the alpha, so that a bubble is
// mostly its rim. The colour is fixed to white, which is why BubbleMotif can ignore the colour it
// is handed.
void Bubble(Canvas& c, f32 x, f32 y, f32 s, f32 alpha) {
  c.Ellipse(x, y, s, s);
  c.Fill(0xFFFFFF, alpha * 0.25f);
  c.Stroke(0xFFFFFF, 1.0f, alpha);
  cairo_new_path(c.Cr());
  Dot(c, x - s * 0.2f, y + s * 0.2f, s * 0.1f, 0xFFFFFF, alpha);
}

void Planet(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, bool ring, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  c.Ellipse(x, y, s * 0.6f, s * 0.6f);
  c.FillVertical(art::Lighter(rgb, 0.3f), art::Darker(rgb, 0.3f));
  cairo_new_path(cr);
  // Bands across it.
  cairo_save(cr);
  // The disc is set as the clip, so the bands can be plain bars wider than the planet and still
  // end at its edge. The clip is lifted by the restore before the ring is drawn, as the ring
  // reaches 0.48 s from the middle and the disc only 0.3 s.
  c.Ellipse(x, y, s * 0.6f, s * 0.6f);
  cairo_clip(cr);
  for (int k = -1; k <= 1; ++k) {
    c.RoundRect(x, y + f32(k) * s * 0.14f, s * 0.7f, s * 0.05f, 0);
    c.Fill(art::Darker(rgb, 0.2f), 0.6f);
    cairo_new_path(cr);
  }
  cairo_restore(cr);
  if (ring) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The ring is a circle squashed to 0.28 of its height. As in Bush, the scale is undone before
    // the stroke to keep the line evenly wide.
    cairo_scale(cr, 1, 0.28);
    cairo_arc(cr, 0, 0, s * 0.48f, 0, kTau);
    cairo_restore(cr);
    c.Stroke(art::Lighter(rgb, 0.5f), s * 0.04f / c.Line());
    cairo_new_path(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

void Moon(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  c.Ellipse(x, y, s, s);
  c.Fill(rgb);
  cairo_new_path(cr);
  // The clear operator erases a second, shifted disc from the first and leaves a crescent. It must
  // happen inside the group: there it removes pixels of the moon alone, while on the canvas itself
  // it would punch a hole in the sky already drawn.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  c.Ellipse(x + s * 0.28f, y + s * 0.12f, s * 0.85f, s * 0.85f);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

void Spire(Canvas& c, f32 x, f32 base, f32 s, u32 rgb) {
  c.Polygon({{x - s * 0.2f, base}, {x - s * 0.08f, base + s * 0.6f}, {x + s * 0.02f, base + s}, {x + s * 0.1f, base + s * 0.55f},
             {x + s * 0.22f, base}});
  c.FillVertical(art::Lighter(rgb, 0.2f), art::Darker(rgb, 0.25f));
  c.Stroke(art::kInk, 0.8f);
  cairo_new_path(c.Cr());
}

void Antenna(Canvas& c, f32 x, f32 base, f32 s) {
  // The mast is an ink line of 1.6 under a grey one of 0.8, which leaves a dark rim of 0.4 lines
  // on both sides.
  Line(c, x, base, x, base + s * 0.8f, art::kInk, 1.6f);
  Line(c, x, base, x, base + s * 0.8f, 0xB8C2D6, 0.8f);
  c.Ellipse(x, base + s * 0.86f, s * 0.3f, s * 0.12f);
  c.FillAndStroke(0xB8C2D6, art::kInk, 0.7f);
  Dot(c, x, base + s * 0.98f, s * 0.05f, art::kCoral);
  for (f32 sx : {-1.0f, 1.0f}) Line(c, x, base + s * 0.2f, x + sx * s * 0.2f, base, art::kInk, 1.2f);
}

void DeadTree(Canvas& c, f32 x, f32 base, f32 s, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_push_group(cr);
  // Each row is a branch from one point to another, in fractions of `s` from the foot. The first
  // row is the trunk, which the loop below strokes more than twice as thick as the rest. The group
  // gives the whole tree one flat tone, where separate strokes would show darker joints.
  const f32 branches[7][4] = {{0, 0, 0.02f, 0.7f},      {0.02f, 0.4f, -0.25f, 0.65f}, {0.02f, 0.5f, 0.28f, 0.8f},
                              {-0.25f, 0.65f, -0.3f, 0.85f}, {0.28f, 0.8f, 0.38f, 0.78f}, {0.02f, 0.7f, -0.06f, 0.95f},
                              {-0.12f, 0.55f, -0.18f, 0.5f}};
  for (int k = 0; k < 7; ++k) {
    const auto& b = branches[k];
    cairo_new_path(cr);
    cairo_move_to(cr, x + b[0] * s, base + b[1] * s);
    cairo_line_to(cr, x + b[2] * s, base + b[3] * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    c.Stroke(rgb, (k == 0 ? s * 0.09f : s * 0.04f) / c.Line());
  }
  cairo_new_path(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

void Tombstone(Canvas& c, f32 x, f32 base, f32 s) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.25f, base);
  cairo_line_to(cr, x - s * 0.25f, base + s * 0.55f);
  cairo_arc(cr, x, base + s * 0.55f, s * 0.25f, 0, M_PI);
  cairo_line_to(cr, x + s * 0.25f, base);
  cairo_arc_negative(cr, x, base + s * 0.55f, s * 0.25f, 0, M_PI);
  cairo_new_path(cr);
  // The slab's middle is at 0.4 s and its height 0.8 s, so it stands on `base`. A corner radius of
  // 0.22 s on a half width of 0.25 s is what makes the head look round.
  c.RoundRect(x, base + s * 0.4f, s * 0.5f, s * 0.8f, s * 0.22f);
  c.FillVertical(0x9A94AC, 0x5E5874);
  c.Stroke(art::kInk, 0.8f);
  cairo_new_path(cr);
  Line(c, x, base + s * 0.35f, x, base + s * 0.62f, 0x47425A, 1.0f);
  Line(c, x - s * 0.1f, base + s * 0.52f, x + s * 0.1f, base + s * 0.52f, 0x47425A, 1.0f);
}

void SkullRock(Canvas& c, f32 x, f32 base, f32 s) {
  c.Ellipse(x, base + s * 0.45f, s * 0.7f, s * 0.62f);
  c.FillVertical(0xCFC8DC, 0x8A8298);
  c.Stroke(art::kInk, 0.8f);
  cairo_new_path(c.Cr());
  c.RoundRect(x, base + s * 0.12f, s * 0.36f, s * 0.24f, s * 0.06f);
  c.FillAndStroke(0xB5AEC4, art::kInk, 0.7f);
  for (f32 sx : {-1.0f, 1.0f}) {
    c.Ellipse(x + sx * s * 0.14f, base + s * 0.5f, s * 0.16f, s * 0.18f);
    c.Fill(art::kInk);
    cairo_new_path(c.Cr());
  }
}

void Bat(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  c.Polygon({{x, y + s * 0.05f}, {x - s * 0.2f, y + s * 0.2f}, {x - s * 0.5f, y + s * 0.15f}, {x - s * 0.38f, y},
             {x - s * 0.25f, y + s * 0.05f}, {x - s * 0.1f, y - s * 0.08f}, {x, y - s * 0.02f}, {x + s * 0.1f, y - s * 0.08f},
             {x + s * 0.25f, y + s * 0.05f}, {x + s * 0.38f, y}, {x + s * 0.5f, y + s * 0.15f}, {x + s * 0.2f, y + s * 0.2f}});
  c.Fill(rgb, alpha);
  cairo_new_path(c.Cr());
}

// The cap is the upper half of a circle, as y points up, closed by a straight line for its
// underside. It is drawn after the stem so that it covers the stem's upper end.
void Mushroom(Canvas& c, f32 x, f32 base, f32 s, u32 cap) {
  c.RoundRect(x, base + s * 0.22f, s * 0.2f, s * 0.44f, s * 0.06f);
  c.FillAndStroke(0xF4ECDC, art::kInk, 0.6f);
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_arc(cr, x, base + s * 0.42f, s * 0.36f, 0, M_PI);
  cairo_close_path(cr);
  c.FillVertical(art::Lighter(cap, 0.2f), art::Darker(cap, 0.15f));
  c.Stroke(art::kInk, 0.7f);
  cairo_new_path(cr);
  for (const auto& d : std::vector<std::pair<f32, f32>>{{-0.15f, 0.55f}, {0.12f, 0.62f}, {0.0f, 0.7f}})
    Dot(c, x + d.first * s, base + d.second * s, s * 0.05f, 0xFFFFFF);
}

void Cottage(Canvas& c, f32 x, f32 base, f32 s) {
  c.RoundRect(x, base + s * 0.25f, s * 0.62f, s * 0.5f, s * 0.02f);
  c.FillVertical(0xF6EAD2, 0xD8C4A0);
  c.Stroke(art::kInk, 0.8f);
  cairo_new_path(c.Cr());
  c.Polygon({{x - s * 0.4f, base + s * 0.48f}, {x, base + s * 0.85f}, {x + s * 0.4f, base + s * 0.48f}});
  c.FillAndStroke(0xC9573F, art::kInk, 0.8f);
  c.RoundRect(x - s * 0.14f, base + s * 0.14f, s * 0.12f, s * 0.28f, s * 0.02f);
  c.FillAndStroke(0x8A5A3C, art::kInk, 0.6f);
  c.RoundRect(x + s * 0.14f, base + s * 0.3f, s * 0.14f, s * 0.12f, s * 0.02f);
  c.FillAndStroke(0xFFE9A0, art::kInk, 0.6f);
}

// ---- each place, layer by layer ----

// The colours of the layers that are not tinted; the second layer's near white takes the tint.
constexpr u32 kHaze = 0xFFFFFF, kShade = art::kNight;

// One small picture in a layer, placed by its middle in layer units. `draw` receives the place and
// the size as arguments and stores neither: the pattern and the backdrops draw it at (0, 0) in a
// picture of its own, and PaintPlace draws it at the origin of a shifted canvas.
struct Motif {
  f32 x, y, size;
  std::function<void(Canvas&, f32, f32, f32)> draw;  // at (x, y), `size` across
};

// The recipe of one parallax layer. It holds functions and no pixels; DescribePattern, FlatScenery
// and PaintPlace each turn the same recipe into pictures in their own way. An empty `band` means a
// layer without ground, and callers test for that before using `top` or `pixelsPerUnit`. Functions
// stored here must own what they use, because they run after the layer builder has returned.
struct Layer {
  f32 top = 0;                        // the band's highest point
  std::function<void(Canvas&)> band;  // the ground along the bottom, drawn in layer units
  f32 pixelsPerUnit = 128;            // the band's (smooth shapes: the far ones soft)
  std::vector<Motif> sky;             // motifs in the sky, the first one at PatternMotifPoint
  std::vector<Motif> props;           // trees, houses and the like standing on the band
  f32 propPixels = 480;               // the props' resolution
  u32 ground = 0;                     // the near layer's ground colour
};

// The first motif of a layer (at PatternMotifPoint, in the layer's colour): a cloud for most places.
Motif MarkedCloud(u32 layer, bool tinted, f32 size) {
  // Place, colour and alpha come from the three functions at the end of the file that are visible
  // outside it, so code elsewhere can know where this motif is and how it looks. Do not replace
  // them with values of the layer's own.
  f32 x = 0, y = 0;
  PatternMotifPoint(layer, &x, &y);
  const u32 rgb = PatternLayerColour(layer, tinted);
  const f32 alpha = PatternLayerAlpha(layer);
  return {x, y, size, [rgb, alpha](Canvas& c, f32 mx, f32 my, f32 s) { Cloud(c, mx, my, s, rgb, alpha); }};
}
Motif MarkedStar(u32 layer, f32 size) {
  f32 x = 0, y = 0;
  PatternMotifPoint(layer, &x, &y);
  const u32 rgb = PatternLayerColour(layer, false);
  const f32 alpha = PatternLayerAlpha(layer);
  return {x, y, size, [rgb, alpha](Canvas& c, f32 mx, f32 my, f32 s) {
            // The dot's radius of 0.2 s is larger than the star's inner corners at 0.16 s, so it
            // fills out the middle of the thin star.
            Dot(c, mx, my, s * 0.2f, rgb, alpha);
            Star(c, mx, my, s, rgb, alpha);
          }};
}

// True when a motif of size s at (x, y) keeps clear of the first motif of every layer.
bool ClearOfMarks(f32 x, f32 y, f32 s) {
  // Both distances must be small for a clash, so a motif may stand beside or above a mark. For s =
  // 0.2 the forbidden box reaches 0.36 to each side and 0.25 up and down: a cloud at (-0.6, 0.4)
  // is refused because of the mark at (-0.72, 0.32). The marks of all five layers are tested,
  // since the layers lie over one another on the screen.
  for (u32 l = 0; l < 5; ++l) {
    f32 mx = 0, my = 0;
    PatternMotifPoint(l, &mx, &my);
    if (std::fabs(x - mx) < s * 0.8f + 0.2f && std::fabs(y - my) < s * 0.5f + 0.15f) return false;
  }
  return true;
}

// The marked cloud comes first, because the first motif of a layer is the one at
// PatternMotifPoint. `count` is the number of tries: a cloud too near a mark is dropped and not
// moved, so the layer may end up with fewer. The random numbers hang on i, so dropping one cloud
// leaves the others where they were.
std::vector<Motif> Clouds(u32 layer, bool tinted, u32 seed, int count, f32 size, f32 y0, f32 y1, u32 rgb, f32 alpha) {
  std::vector<Motif> out = {MarkedCloud(layer, tinted, size)};
  for (int i = 0; i < count; ++i) {
    // Each cloud has its own equal share of the width and is moved by up to 0.15 within it, which
    // spreads the clouds better than free random places would.
    const f32 x = -kLayerW / 2 + kLayerW * (f32(i) + 0.5f) / f32(count) + (Rand(seed, u32(i)) - 0.5f) * 0.3f;
    const f32 y = y0 + (y1 - y0) * Rand(seed + 1, u32(i));
    const f32 s = size * (0.7f + 0.6f * Rand(seed + 2, u32(i)));
    if (!ClearOfMarks(x, y, s)) continue;
    out.push_back({x, y, s, [rgb, alpha](Canvas& c, f32 mx, f32 my, f32 ms) { Cloud(c, mx, my, ms, rgb, alpha); }});
  }
  return out;
}

// Works like Clouds, but x is free over the whole width, so stars may gather in clumps as in a
// real sky. About a quarter of them are drawn with four points and the rest as plain dots.
std::vector<Motif> Stars(u32 layer, u32 seed, int count, f32 y0, f32 y1, f32 size, f32 alpha) {
  std::vector<Motif> out = {MarkedStar(layer, size * 1.6f)};
  for (int i = 0; i < count; ++i) {
    const f32 x = -kLayerW / 2 + kLayerW * Rand(seed, u32(i)), y = y0 + (y1 - y0) * Rand(seed + 1, u32(i));
    const f32 s = size * (0.5f + Rand(seed + 2, u32(i)));
    // A third of the size is passed, since most stars are small dots; the fixed margins of 0.2 and
    // 0.15 in ClearOfMarks still keep them away from the marks.
    if (!ClearOfMarks(x, y, s * 0.3f)) continue;
    const bool bright = Rand(seed + 3, u32(i)) > 0.75f;
    out.push_back({x, y, s, [bright, alpha](Canvas& c, f32 mx, f32 my, f32 ms) {
                     if (bright) Star(c, mx, my, ms, 0xFFFFFF, alpha);
                     else Dot(c, mx, my, ms * 0.18f, 0xFFFFFF, alpha);
                   }});
  }
  return out;
}

// A prop standing at x on a profile, `size` tall (the picture is square about its middle).
Motif Prop(f32 x, f32 base, f32 size, std::function<void(Canvas&, f32, f32, f32)> draw) {
  // A motif is stored by its middle while the props draw from their foot, so half the size is
  // added here and taken off again when drawing. With base -0.95 and size 0.2 the motif sits at
  // -0.85, and `draw` gets its foot back at -0.95; in a picture of its own the foot is at -0.1.
  return {x, base + size / 2, size, [draw](Canvas& c, f32 mx, f32 my, f32 s) { draw(c, mx, my - s / 2, s); }};
}

// ---- the layers every place is made of ----

// The far layer: haze peaks or hills, snow on the peaks, and its sky.
Layer FarLayer(u32 seed, bool peaks, f32 base, f32 amp, bool snow, std::vector<Motif> sky) {
  // Both shapes peak at base + amp: Peaks has its highest possible summit there, and Rolling is
  // given half the amplitude around a middle raised by the same half. That is why one `top` serves
  // for either.
  Layer l;
  l.top = base + amp;
  l.pixelsPerUnit = 96;
  l.band = [=](Canvas& c) {
    const Profile p = peaks ? Peaks(base, amp, 6, seed) : Rolling(base + amp * 0.5f, amp * 0.5f, 2, seed);
    Ground(c, p, kHaze, 0.22f);
    if (snow) SnowCaps(c, p, base + amp * 0.6f, 0.4f);
  };
  l.sky = std::move(sky);
  return l;
}

// The tinted layer: ground in the gradient's own colour, its edge lit.
Layer TintedLayer(u32 seed, const Profile& p, f32 top, std::vector<Motif> sky) {
  // The band is near white because a tint is laid over this layer: the pattern's gradient in a
  // level, or the `hills` colour in FlatScenery and PaintPlace. The same grey is returned by
  // PatternLayerColour for the tinted layer, so the marked cloud matches the hills; change both
  // together.
  Layer l;
  l.top = top;
  l.band = [=](Canvas& c) { Ground(c, p, 0xF0F0F0, 0.92f, 0xFFFFFF, 0.5f); };
  l.sky = std::move(sky);
  (void)seed;
  return l;
}

using PropArt = std::function<void(Canvas&, f32, f32, f32)>;  // at (x, base), `size` tall

// Props along a profile: `count` of them spread over the layer, sizes between s0 and s1.
void Spread(Layer& l, u32 seed, const Profile& p, int count, f32 s0, f32 s1, const PropArt& art, f32 sink = 0.01f) {
  // Splits the width into `count` slots and puts a prop between 20 and 80 percent of its slot, so
  // neighbours keep at least 0.4 of a slot between their middles. The foot follows the profile and
  // is lowered by `sink`, which hides the gap that a flat foot would show on a slope. Props are
  // appended, so a layer can call this more than once, with another seed for each kind.
  for (int k = 0; k < count; ++k) {
    const f32 x = -kLayerW / 2 + kLayerW * (f32(k) + 0.2f + 0.6f * Rand(seed, u32(k + 50))) / f32(count);
    const f32 s = s0 + (s1 - s0) * Rand(seed, u32(k + 80));
    l.props.push_back(Prop(x, p(x) - sink, s, art));
  }
}

// The shaded layer: ground and silhouettes in the night's colour, see-through.
Layer ShadeLayer(u32 seed, const Profile& p, f32 top, std::vector<Motif> sky) {
  // This sets the ground and a coarser resolution for the props, but it does not shade the props.
  // Callers wrap their drawings in Shaded, or pass the shade's colour to a prop that has an alpha
  // of its own, as the lighthouse and the dead trees do.
  Layer l;
  l.top = top;
  l.band = [=](Canvas& c) { Ground(c, p, kShade, 0.3f); };
  l.sky = std::move(sky);
  l.propPixels = 256;
  (void)seed;
  return l;
}

PropArt Shaded(PropArt art, f32 alpha = 0.34f) {
  // Turns a full-colour drawing into a flat silhouette. The colours the drawing used are lost, so
  // callers pass 0 for them, but its shape and soft edges remain. The drawing has to be opaque
  // inside the group and is faded once at the end, or its inner overlaps would show through.
  return [art, alpha](Canvas& c, f32 x, f32 base, f32 s) {
    cairo_t* cr = c.Cr();
    cairo_push_group(cr);
    art(c, x, base, s);
    // Every drawn pixel takes the shade's colour.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgb(cr, ((kShade >> 16) & 255) / 255.0, ((kShade >> 8) & 255) / 255.0, (kShade & 255) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  };
}

// Props a little veiled by the air between them and the level.
PropArt Misted(PropArt art, f32 mist) {
  return [art, mist](Canvas& c, f32 x, f32 base, f32 s) {
    cairo_t* cr = c.Cr();
    cairo_push_group(cr);
    art(c, x, base, s);
    // With this operator the veil lands only where the prop has already drawn something, so no
    // pale box appears around it. A mist of 0.22 replaces 22 percent of the prop's colour with a
    // light blue, and its coverage stays as it was.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0.85, 0.9, 1.0, mist);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  };
}

// The near layer: ground of its own colour (veiled a little) and props.
Layer NearLayer(const Profile& p, f32 top, u32 ground, std::vector<Motif> sky) {
  // The band is drawn in the ground colour mixed with a quarter of pale blue, while `ground` keeps
  // the colour unmixed. DescribePattern reads that field from the fourth layer to colour the strip
  // under the fifth layer's props.
  Layer l;
  l.top = top;
  l.pixelsPerUnit = 160;
  l.band = [=](Canvas& c) {
    Ground(c, p, art::Mix(ground, 0xD8E4FF, 0.25f), 0.9f, art::kInk, 0.35f);
  };
  l.sky = std::move(sky);
  l.ground = ground;
  return l;
}

// The general form of MarkedCloud: any drawing can be the layer's first motif, and it receives the
// layer's colour and alpha as its last two arguments. `tinted` changes the colour of the second
// layer alone.
Motif Marked(u32 layer, f32 size, std::function<void(Canvas&, f32, f32, f32, u32, f32)> draw, bool tinted = false) {
  f32 x = 0, y = 0;
  PatternMotifPoint(layer, &x, &y);
  const u32 rgb = PatternLayerColour(layer, tinted);
  const f32 alpha = PatternLayerAlpha(layer);
  return {x, y, size, [=](Canvas& c, f32 mx, f32 my, f32 s) { draw(c, mx, my, s, rgb, alpha); }};
}

// Sky motifs scattered between heights y0 and y1, clear of every layer's first motif.
std::vector<Motif> Scatter(u32 seed, int count, f32 s0, f32 s1, f32 y0, f32 y1,
                           std::function<void(Canvas&, f32, f32, f32)> draw) {
  // Tries that fall too near a mark are left out, so the result can hold fewer than `count`. It
  // adds no marked motif of its own, which is why the callers join it behind one.
  std::vector<Motif> out;
  for (int i = 0; i < count; ++i) {
    const f32 x = -kLayerW / 2 + kLayerW * Rand(seed, u32(i)), y = y0 + (y1 - y0) * Rand(seed + 1, u32(i));
    const f32 s = s0 + (s1 - s0) * Rand(seed + 2, u32(i));
    if (ClearOfMarks(x, y, s)) out.push_back({x, y, s, draw});
  }
  return out;
}

// The order matters: `a` should begin with the marked motif, so that it stays the first of the
// joined list.
std::vector<Motif> Join(std::vector<Motif> a, const std::vector<Motif>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void BubbleMotif(Canvas& c, f32 x, f32 y, f32 s, u32, f32 alpha) { Bubble(c, x, y, s, alpha); }
// Where alpha is below 1 the dot and the star add up in the middle, which gives the star a
// brighter core.
void StarMotif(Canvas& c, f32 x, f32 y, f32 s, u32 rgb, f32 alpha) {
  Dot(c, x, y, s * 0.12f, rgb, alpha);
  Star(c, x, y, s, rgb, alpha);
}

// ---- the places ----

Layer MeadowLayer(u32 i, u32 seed) {
  // Layers run from 0, the farthest, to 4, the one fixed in the level. The bands' `top` values lie
  // at or above the highest point their profile can reach, because DescribePattern cuts the
  // picture a little above `top`. The fifth layer is also used by itself: the open backdrops take
  // its bushes and fences.
  Layer l;
  switch (i) {
    case 0: {  // far snowy mountains in the haze
      l.top = -0.2f;
      l.band = [=](Canvas& c) {
        const Profile p = Peaks(-0.62f, 0.42f, 6, seed);
        Ground(c, p, kHaze, 0.22f);
        SnowCaps(c, p, -0.36f, 0.4f);
      };
      l.pixelsPerUnit = 96;
      l.sky = Clouds(0, false, seed, 5, 0.2f, 0.0f, 1.0f, kHaze, 0.45f);
      break;
    }
    case 1:  // rolling hills in the sky's colour
      l.top = -0.55f;
      l.band = [=](Canvas& c) { Ground(c, Rolling(-0.74f, 0.12f, 3, seed + 1), 0xF0F0F0, 0.92f, 0xFFFFFF, 0.5f); };
      l.sky = {MarkedCloud(1, true, 0.16f)};
      break;
    case 2: {  // nearer hills in shade, with trees and a windmill
      const Profile p = Rolling(-0.86f, 0.07f, 5, seed + 2);
      l.top = -0.72f;
      l.band = [=](Canvas& c) { Ground(c, p, kShade, 0.3f); };
      l.sky = Clouds(2, false, seed + 5, 3, 0.14f, 0.1f, 0.8f, kHaze, 0.55f);
      for (int k = 0; k < 18; ++k) {
        // The crown passes 1.29 times the height it is given, so the drawing below uses 0.85 of
        // the prop's size to stay within its picture.
        const f32 x = -kLayerW / 2 + kLayerW * (f32(k) + Rand(seed, u32(k + 50))) / 18, s = 0.05f + 0.03f * Rand(seed, u32(k + 80));
        l.props.push_back(Prop(x, p(x) - 0.01f, s * 1.2f, [](Canvas& c, f32 mx, f32 by, f32 ms) {
          RoundTree(c, mx, by, ms * 0.85f, kShade, kShade, 0.32f, false);
        }));
      }
      for (f32 x : {-1.6f, -0.2f, 1.1f})
        l.props.push_back(Prop(x, p(x) - 0.01f, 0.2f, [](Canvas& c, f32 mx, f32 by, f32 ms) {
          // The windmill is drawn in full colour and faded as a whole. The group is needed because
          // Windmill takes no alpha, and because its tower would otherwise shine through the
          // sails.
          cairo_push_group(c.Cr());
          Windmill(c, mx, by, ms * 0.9f, 0.4f);
          cairo_pop_group_to_source(c.Cr());
          cairo_paint_with_alpha(c.Cr(), 0.55f);
        }));
      l.propPixels = 320;
      break;
    }
    case 3: {  // the near fields: windmills and trees
      const Profile p = Rolling(-0.95f, 0.03f, 4, seed + 3);
      l.top = -0.9f;
      l.pixelsPerUnit = 160;
      l.band = [=](Canvas& c) { Ground(c, p, 0x7CC06A, 0.8f, art::kInk, 0.35f); };
      l.sky = {MarkedCloud(3, false, 0.1f)};
      // (Only what rises well over the floors stands here: the windmills' sails would stick out of
      // the ground without their towers.)
      l.props.push_back(Prop(0.1f, p(0.1f) - 0.01f, 0.16f, Misted([](Canvas& c, f32 mx, f32 by, f32 ms) { Cottage(c, mx, by, ms); }, 0.22f)));
      // Nine trees half a unit apart, moved by up to 0.12, from -2.05 to about 2.07.
      for (int k = 0; k < 9; ++k) {
        const f32 x = -2.05f + 0.5f * f32(k) + 0.12f * Rand(seed, u32(k + 20)), s = 0.15f + 0.06f * Rand(seed, u32(k + 30));
        l.props.push_back(Prop(x, p(x) - 0.01f, s * 1.1f, Misted([](Canvas& c, f32 mx, f32 by, f32 ms) {
          RoundTree(c, mx, by, ms * 0.75f, 0x4E9A4A, 0x7A5236, 1.0f, true);
        }, 0.22f)));
      }
      break;
    }
    default: {  // bushes, flowers and a fence just behind the blocks
      l.top = 0;
      l.sky = {MarkedCloud(4, false, 0.08f)};
      for (int k = 0; k < 14; ++k) {
        const f32 x = -2.1f + 0.31f * f32(k) + 0.08f * Rand(seed, u32(k + 60)), base = kFloorY - 0.01f;
        // Every fourth prop from the second on is a piece of fence, which makes four fences (k =
        // 1, 5, 9 and 13) and ten bushes.
        if (k % 4 == 1) {
          l.props.push_back(Prop(x, base, 0.09f, [](Canvas& c, f32 mx, f32 by, f32 ms) {
            Fence(c, mx - ms * 0.4f, mx + ms * 0.4f, by, ms * 0.8f, 0xD9B07A);
          }));
        } else {
          const f32 s = 0.07f + 0.03f * Rand(seed, u32(k + 70));
          // A seed for each bush, copied into its drawing, so that the flowers differ from bush to
          // bush.
          const u32 flowerSeed = seed + u32(k);
          l.props.push_back(Prop(x, base, s, [flowerSeed](Canvas& c, f32 mx, f32 by, f32 ms) {
            Bush(c, mx, by, ms * 0.95f, 0x5FAE4E, true, flowerSeed);
          }));
        }
      }
      l.propPixels = 720;
      break;
    }
  }
  return l;
}

Layer SeasideLayer(u32 i, u32 seed) {
  switch (i) {
    case 0: {
      Layer l;
      l.top = -0.5f;
      l.pixelsPerUnit = 96;
      l.band = [=](Canvas& c) {
        // The sea to the horizon, with the curls of its waves.
        cairo_t* cr = c.Cr();
        cairo_new_path(cr);
        // The sea fills from the band's bottom up to a level horizon at -0.6, a little under the
        // stated top.
        cairo_rectangle(cr, -kLayerW / 2, kBandBottom, kLayerW, -0.6f - kBandBottom);
        c.Fill(kHaze, 0.2f);
        cairo_new_path(cr);
        for (int r = 0; r < 4; ++r)
          for (int k = 0; k < 14; ++k) {
            // Odd rows are shifted by half a wave so that the curls do not stand in columns. The
            // index k + r * 20 keeps the numbers of the rows apart, as a row has 14 waves.
            const f32 x = -kLayerW / 2 + kLayerW * (f32(k) + 0.5f * f32(r % 2) + 0.3f * Rand(seed, u32(k + r * 20))) / 14;
            // Rows further down are nearer to the viewer, so their curls grow from 0.08 to 0.17
            // wide.
            const f32 y = -0.66f - 0.08f * f32(r), w = 0.08f + 0.03f * f32(r);
            cairo_new_path(cr);
            cairo_arc(cr, x, y, w / 2, 0.3, 2.8);
            c.Stroke(0xFFFFFF, 1.0f, 0.35f);
          }
        cairo_new_path(cr);
      };
      l.sky = Join(Clouds(0, false, seed, 5, 0.2f, 0.0f, 1.0f, kHaze, 0.45f),
                   Scatter(seed + 7, 6, 0.03f, 0.05f, -0.3f, 0.3f, [](Canvas& c, f32 x, f32 y, f32 s) { Bird(c, x, y, s, art::kNight, 0.5f); }));
      return l;
    }
    case 1: {
      const Profile p = Rolling(-0.72f, 0.1f, 2, seed);
      return TintedLayer(seed, p, -0.55f, {MarkedCloud(1, true, 0.16f)});
    }
    case 2: {
      // Two bell-shaped islands on a flat line: one 0.14 high at x = 0.9 and a narrower one 0.1
      // high at x = -1.2. The lighthouse below stands on the first, where the profile is about
      // -0.71; move one and the other must follow. The layer's top of -0.68 leaves room above it.
      const Profile p = [](f32 x) { return -0.85f + 0.14f * std::exp(-(x - 0.9f) * (x - 0.9f) * 3) + 0.1f * std::exp(-(x + 1.2f) * (x + 1.2f) * 6); };
      Layer l = ShadeLayer(seed, p, -0.68f, Clouds(2, false, seed + 5, 3, 0.14f, 0.1f, 0.8f, kHaze, 0.55f));
      // The lighthouse fades itself and is not wrapped in Shaded, which would paint its lamp in
      // the shade's colour too.
      l.props.push_back(Prop(0.9f, p(0.9f) - 0.01f, 0.2f, [](Canvas& c, f32 x, f32 b, f32 s) { Lighthouse(c, x, b, s, kShade, 0.4f); }));
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.95f, 0.04f, 3, seed);
      Layer l = NearLayer(p, -0.9f, 0xF0DCA0, {MarkedCloud(3, false, 0.1f)});
      Spread(l, seed, p, 7, 0.22f, 0.3f, Misted([](Canvas& c, f32 x, f32 b, f32 s) { Palm(c, x, b, s, 0x4FAE48, 0xB07A45); }, 0.25f));
      return l;
    }
    default: {
      Layer l;
      l.sky = {MarkedCloud(4, false, 0.08f)};
      // A level profile, so that Spread can be used where there are no hills: the feet end up at
      // -1.01.
      const Profile flat = [](f32) { return kFloorY; };
      Spread(l, seed, flat, 12, 0.05f, 0.08f, [](Canvas& c, f32 x, f32 b, f32 s) {
        for (int k = -2; k <= 2; ++k) {
          c.Polygon({{x + f32(k) * s * 0.12f - s * 0.04f, b}, {x + f32(k) * s * 0.2f, b + s * (0.7f - 0.1f * std::fabs(f32(k)))},
                     {x + f32(k) * s * 0.12f + s * 0.04f, b}});
          c.FillAndStroke(0x9AC05A, art::kInk, 0.6f);
        }
      });
      // A seed of its own keeps the stones from lining up with the tufts of grass above.
      Spread(l, seed + 3, flat, 6, 0.04f, 0.05f, [](Canvas& c, f32 x, f32 b, f32 s) {
        c.Ellipse(x, b + s * 0.3f, s * 0.9f, s * 0.6f);
        c.FillVertical(0xB8B0A8, 0x7A7268);
        c.Stroke(art::kInk, 0.7f);
        cairo_new_path(c.Cr());
      });
      l.propPixels = 720;
      return l;
    }
  }
}

Layer NightLayer(u32 i, u32 seed) {
  switch (i) {
    case 0: {
      std::vector<Motif> sky = Stars(0, seed, 70, -0.3f, 1.25f, 0.035f, 0.8f);
      // Added after the stars, so it is drawn over them. Its place is chosen by hand and does not
      // pass through ClearOfMarks.
      sky.push_back({1.55f, 0.95f, 0.22f, [](Canvas& c, f32 x, f32 y, f32 s) { Moon(c, x, y, s, 0xFFF4D0, 0.9f); }});
      return FarLayer(seed, true, -0.62f, 0.36f, true, sky);
    }
    case 1: return TintedLayer(seed, Peaks(-0.78f, 0.22f, 7, seed), -0.55f, {Marked(1, 0.05f, StarMotif, true)});
    case 2: {
      const Profile p = Rolling(-0.86f, 0.05f, 4, seed);
      Layer l = ShadeLayer(seed, p, -0.7f, {Marked(2, 0.05f, StarMotif)});
      // The pines' colours are given as black because Shaded replaces them.
      Spread(l, seed, p, 40, 0.07f, 0.12f, Shaded([](Canvas& c, f32 x, f32 b, f32 s) { Pine(c, x, b, s, 0x000000, 0x000000, 1, false); }, 0.45f));
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.96f, 0.03f, 3, seed);
      Layer l = NearLayer(p, -0.9f, 0x3E6A5A, {Marked(3, 0.04f, StarMotif)});
      Spread(l, seed, p, 11, 0.2f, 0.3f, Misted([](Canvas& c, f32 x, f32 b, f32 s) { Pine(c, x, b, s, 0x3A7A5A, 0x5A3A2A, 1, true, true); }, 0.2f));
      return l;
    }
    default: {
      Layer l;
      l.sky = Join({Marked(4, 0.03f, StarMotif)}, Scatter(seed + 9, 14, 0.012f, 0.02f, -0.85f, -0.4f, [](Canvas& c, f32 x, f32 y, f32 s) {
                     Dot(c, x, y, s * 1.6f, 0xFFE98A, 0.35f);
                     Dot(c, x, y, s * 0.6f, 0xFFF8C8, 1.0f);
                   }));
      const Profile flat = [](f32) { return kFloorY; };
      Spread(l, seed, flat, 9, 0.06f, 0.09f, [](Canvas& c, f32 x, f32 b, f32 s) { Bush(c, x, b, s, 0x2F6A4E, false, 0); });
      l.propPixels = 720;
      return l;
    }
  }
}

Layer RoundWoodsLayer(u32 i, u32 seed) {
  switch (i) {
    case 0:
      return FarLayer(seed, false, -0.6f, 0.3f, false,
                      Join({Marked(0, 0.12f, BubbleMotif)},
                           Scatter(seed + 1, 10, 0.06f, 0.16f, 0.0f, 1.2f, [](Canvas& c, f32 x, f32 y, f32 s) { Bubble(c, x, y, s, 0.4f); })));
    case 1: return TintedLayer(seed, Rolling(-0.74f, 0.12f, 4, seed), -0.55f, {MarkedCloud(1, true, 0.14f)});
    case 2: {
      const Profile p = Rolling(-0.86f, 0.06f, 5, seed);
      Layer l = ShadeLayer(seed, p, -0.7f, {Marked(2, 0.1f, BubbleMotif)});
      Spread(l, seed, p, 16, 0.1f, 0.16f, Shaded([](Canvas& c, f32 x, f32 b, f32 s) {
               c.RoundRect(x, b + s * 0.3f, s * 0.06f, s * 0.6f, 0);
               c.Fill(0);
               cairo_new_path(c.Cr());
               c.Ellipse(x, b + s * 0.72f, s * 0.5f, s * 0.5f);
               c.Fill(0);
               cairo_new_path(c.Cr());
             }));
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.95f, 0.03f, 3, seed);
      Layer l = NearLayer(p, -0.9f, 0x6AB06A, {MarkedCloud(3, false, 0.1f)});
      Spread(l, seed, p, 9, 0.2f, 0.3f, Misted([](Canvas& c, f32 x, f32 b, f32 s) {
               c.RoundRect(x, b + s * 0.3f, s * 0.1f, s * 0.6f, s * 0.03f);
               c.FillAndStroke(0x8A5A3C, art::kInk, 0.7f);
               c.Ellipse(x, b + s * 0.72f, s * 0.56f, s * 0.56f);
               c.FillVertical(0x7ED08A, 0x3E9A6A);
               c.Stroke(art::kInk, 0.8f);
               cairo_new_path(c.Cr());
               c.Ellipse(x, b + s * 0.72f, s * 0.34f, s * 0.34f);
               c.Stroke(0xFFFFFF, 0.8f, 0.35f);
               cairo_new_path(c.Cr());
             }, 0.25f));
      return l;
    }
    default: {
      Layer l;
      l.sky = {Marked(4, 0.06f, BubbleMotif)};
      const Profile flat = [](f32) { return kFloorY; };
      const u32 caps[3] = {0xE2574C, 0xF2A23C, 0xB07AE8};
      for (int k = 0; k < 12; ++k) {
        const f32 x = -2.1f + 0.36f * f32(k) + 0.1f * Rand(seed, u32(k)), s = 0.05f + 0.03f * Rand(seed + 1, u32(k));
        const u32 cap = caps[k % 3];
        // Odd props are mushrooms and even ones bushes. The cap's colour goes by k % 3, and over
        // the odd numbers that still comes round to all three colours.
        if (k % 2) l.props.push_back(Prop(x, kFloorY - 0.005f, s, [cap](Canvas& c, f32 px, f32 b, f32 ps) { Mushroom(c, px, b, ps, cap); }));
        else l.props.push_back(Prop(x, kFloorY - 0.01f, s * 1.4f, [](Canvas& c, f32 px, f32 b, f32 ps) { Bush(c, px, b, ps, 0x5FAE6E, false, 0); }));
      }
      (void)flat;
      l.propPixels = 720;
      return l;
    }
  }
}

Layer OrchardLayer(u32 i, u32 seed) {
  switch (i) {
    case 0: {
      std::vector<Motif> sky = Clouds(0, false, seed, 5, 0.2f, 0.1f, 1.0f, kHaze, 0.45f);
      // The sun is a faint disc under a smaller, brighter one, which reads as a glow. Its outer
      // radius is half the size, well inside the picture.
      sky.push_back({-0.2f, 0.95f, 0.36f, [](Canvas& c, f32 x, f32 y, f32 s) {
                       Dot(c, x, y, s * 0.5f, 0xFFF2C0, 0.25f);
                       Dot(c, x, y, s * 0.3f, 0xFFF6D8, 0.8f);
                     }});
      return FarLayer(seed, false, -0.62f, 0.26f, false, sky);
    }
    case 1: {
      const Profile p = Rolling(-0.74f, 0.1f, 3, seed);
      Layer l = TintedLayer(seed, p, -0.58f, {MarkedCloud(1, true, 0.15f)});
      // Rows of the fields: lighter stripes across the hills.
      auto band = l.band;
      // The new band calls the copy of the old one taken above. Calling l.band from here would
      // mean the function calling itself, since this assignment replaces it.
      l.band = [=](Canvas& c) {
        band(c);
        cairo_save(c.Cr());
        // The stripes run parallel to the ridge and are clipped to the hill, so their width cannot
        // spill over its edge.
        ProfilePath(c, p);
        cairo_clip(c.Cr());
        for (int k = 0; k < 6; ++k) {
          cairo_new_path(c.Cr());
          const f32 y = -0.78f - 0.05f * f32(k);
          // The line for k lies 0.04 + 0.05 k below the ridge, so the six stripes run from 0.04 to
          // 0.29 under it.
          EdgePath(c, [&](f32 x) { return p(x) - 0.04f - (p(x) + 0.78f) * 0.0f + (y + 0.78f); });
          c.Stroke(0xFFFFFF, 1.2f, 0.3f);
        }
        cairo_restore(c.Cr());
        cairo_new_path(c.Cr());
      };
      return l;
    }
    case 2: {
      const Profile p = Rolling(-0.86f, 0.05f, 4, seed);
      Layer l = ShadeLayer(seed, p, -0.72f, Clouds(2, false, seed + 5, 3, 0.14f, 0.1f, 0.8f, kHaze, 0.55f));
      Spread(l, seed, p, 30, 0.05f, 0.08f, Shaded([](Canvas& c, f32 x, f32 b, f32 s) { RoundTree(c, x, b, s * 0.8f, 0, 0, 1, false); }));
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.95f, 0.03f, 4, seed);
      Layer l = NearLayer(p, -0.88f, 0x9ACD5A, {MarkedCloud(3, false, 0.1f)});
      const u32 fruits[3] = {0xE2574C, 0xF2A23C, 0xF2D04B};
      for (int k = 0; k < 9; ++k) {
        const f32 x = -2.05f + 0.5f * f32(k) + 0.12f * Rand(seed, u32(k)), s = 0.2f + 0.06f * Rand(seed + 1, u32(k));
        // Both values are copied into the drawing, so that each tree keeps its own kind of fruit
        // and its own arrangement.
        const u32 fruit = fruits[k % 3], fruitSeed = seed + u32(k);
        l.props.push_back(Prop(x, p(x) - 0.01f, s, Misted([=](Canvas& c, f32 px, f32 b, f32 ps) { FruitTree(c, px, b, ps * 0.75f, fruit, fruitSeed); }, 0.22f)));
      }
      return l;
    }
    default: {
      Layer l;
      l.sky = {MarkedCloud(4, false, 0.08f)};
      for (int k = 0; k < 8; ++k) {
        const f32 x = -2.0f + 0.56f * f32(k) + 0.1f * Rand(seed, u32(k));
        if (k % 2) l.props.push_back(Prop(x, kFloorY - 0.01f, 0.09f, [](Canvas& c, f32 px, f32 b, f32 s) { Fence(c, px - s * 0.5f, px + s * 0.5f, b, s * 0.8f, 0xD9B07A); }));
        else l.props.push_back(Prop(x, kFloorY - 0.01f, 0.08f, [k](Canvas& c, f32 px, f32 b, f32 s) { Bush(c, px, b, s, 0x5FAE4E, true, u32(k)); }));
      }
      l.propPixels = 720;
      return l;
    }
  }
}

Layer CloudsLayer(u32 i, u32 seed) {
  // Drawn all at once at the far layer's rate, none tinted: a far range in the haze, paler hills,
  // shaded hills with woods, big clouds and birds.
  switch (i) {
    case 0: return FarLayer(seed, true, -0.62f, 0.4f, true, Clouds(0, false, seed, 4, 0.24f, 0.1f, 1.1f, kHaze, 0.4f));
    case 1: {
      Layer l;
      l.top = -0.58f;
      l.band = [=](Canvas& c) { Ground(c, Rolling(-0.72f, 0.12f, 3, seed), kHaze, 0.3f, kHaze, 0.4f); };
      l.sky = {MarkedCloud(1, false, 0.16f)};
      return l;
    }
    case 2: {
      const Profile p = Rolling(-0.84f, 0.07f, 4, seed);
      Layer l = ShadeLayer(seed, p, -0.7f, Clouds(2, false, seed + 3, 5, 0.2f, -0.3f, 0.9f, kHaze, 0.7f));
      Spread(l, seed, p, 24, 0.05f, 0.09f, Shaded([](Canvas& c, f32 x, f32 b, f32 s) { RoundTree(c, x, b, s * 0.8f, 0, 0, 1, false); }));
      return l;
    }
    case 3: {
      // A layer of sky alone: with no band it has no ground, and `ground` stays 0. The fifth layer
      // has no props either, so DescribePattern adds no strip of ground for this place.
      Layer l;
      l.sky = Join({MarkedCloud(3, false, 0.2f)}, Scatter(seed, 8, 0.03f, 0.05f, -0.4f, 0.6f, [](Canvas& c, f32 x, f32 y, f32 s) { Bird(c, x, y, s, art::kNight, 0.5f); }));
      return l;
    }
    default: {
      Layer l;
      l.sky = {MarkedCloud(4, false, 0.12f)};
      return l;
    }
  }
}

Layer ReefLayer(u32 i, u32 seed) {
  switch (i) {
    case 0: {
      Layer l = FarLayer(seed, false, -0.66f, 0.24f, false, Join({Marked(0, 0.08f, BubbleMotif)}, Scatter(seed + 2, 14, 0.025f, 0.06f, -0.5f, 1.2f, [](Canvas& c, f32 x, f32 y, f32 s) { Bubble(c, x, y, s, 0.45f); })));
      // Light coming down through the water.
      l.props.push_back({0, 0.4f, 1.6f, [seed](Canvas& c, f32 x, f32 y, f32 s) {
                           for (int k = 0; k < 6; ++k) {
                             const f32 rx = x - s * 0.6f + s * 0.24f * f32(k) + 0.05f * Rand(seed, u32(k));
                             c.Polygon({{rx, y + s * 0.5f}, {rx + s * 0.05f, y + s * 0.5f}, {rx - s * 0.1f, y - s * 0.5f}, {rx - s * 0.2f, y - s * 0.5f}});
                             c.Fill(0xFFFFFF, 0.08f);
                             cairo_new_path(c.Cr());
                           }
                         }});
      // The shafts of light are one large, smooth prop, 1.6 in size in a picture of 2.24 units. At
      // 48 pixels a unit that is about 108 pixels across, against more than a thousand at the
      // default of 480. The value holds for the whole layer, so a detailed prop added here would
      // come out blurred.
      l.propPixels = 48;
      return l;
    }
    case 1: return TintedLayer(seed, Rolling(-0.76f, 0.1f, 5, seed), -0.6f, {Marked(1, 0.08f, BubbleMotif, true)});
    case 2: {
      const Profile p = Rolling(-0.88f, 0.04f, 4, seed);
      Layer l = ShadeLayer(seed, p, -0.72f, Join({Marked(2, 0.07f, BubbleMotif)}, Scatter(seed + 3, 5, 0.05f, 0.08f, -0.5f, 0.5f, [](Canvas& c, f32 x, f32 y, f32 s) { Fish(c, x, y, s, kShade, 0.35f); })));
      Spread(l, seed, p, 26, 0.12f, 0.24f, [seed](Canvas& c, f32 x, f32 b, f32 s) { Kelp(c, x, b, s, kShade, 0.35f, Rand(seed, u32(x * 100 + 50)) * 6); });
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.95f, 0.03f, 3, seed);
      Layer l = NearLayer(p, -0.9f, 0xE8D29A, Join({Marked(3, 0.06f, BubbleMotif)}, Scatter(seed + 4, 6, 0.05f, 0.07f, -0.75f, 0.2f, [](Canvas& c, f32 x, f32 y, f32 s) {
                                                   Fish(c, x, y, s, 0xF2A23C, 0.9f);
                                                 })));
      const u32 corals[3] = {0xF27A9A, 0xF2A23C, 0xB07AE8};
      for (int k = 0; k < 10; ++k) {
        // Size and place use different seeds, so larger corals do not gather on one side.
        const f32 x = -2.05f + 0.45f * f32(k) + 0.1f * Rand(seed, u32(k)), s = 0.12f + 0.06f * Rand(seed + 1, u32(k));
        const u32 coral = corals[k % 3];
        l.props.push_back(Prop(x, p(x) - 0.01f, s, Misted([coral](Canvas& c, f32 px, f32 b, f32 ps) { Coral(c, px, b, ps, coral); }, 0.2f)));
      }
      return l;
    }
    default: {
      Layer l;
      l.sky = Join({Marked(4, 0.05f, BubbleMotif)}, Scatter(seed + 5, 10, 0.015f, 0.03f, -0.85f, -0.2f, [](Canvas& c, f32 x, f32 y, f32 s) { Bubble(c, x, y, s, 0.7f); }));
      const u32 petals[3] = {0xFFFFFF, 0xFF9AC0, 0xFFE066};
      for (int k = 0; k < 12; ++k) {
        const f32 x = -2.1f + 0.36f * f32(k) + 0.1f * Rand(seed, u32(k)), s = 0.04f + 0.02f * Rand(seed + 1, u32(k));
        const u32 petal = petals[k % 3];
        l.props.push_back(Prop(x, kFloorY - 0.005f, s, [petal](Canvas& c, f32 px, f32 b, f32 ps) { Anemone(c, px, b, ps, petal); }));
      }
      l.propPixels = 720;
      return l;
    }
  }
}

Layer SpaceLayer(u32 i, u32 seed) {
  switch (i) {
    case 0: {
      std::vector<Motif> sky = Stars(0, seed, 90, -0.6f, 1.25f, 0.03f, 0.85f);
      sky.push_back({1.3f, 0.85f, 0.4f, [](Canvas& c, f32 x, f32 y, f32 s) { Planet(c, x, y, s, 0xE8A06A, true, 0.9f); }});
      sky.push_back({-0.3f, 1.0f, 0.16f, [](Canvas& c, f32 x, f32 y, f32 s) { Planet(c, x, y, s, 0x7AB8F0, false, 0.85f); }});
      // Space has no far mountains: the farthest layer is stars and two planets, and without a
      // band no ground picture is made for it.
      Layer l;
      l.sky = sky;
      return l;
    }
    case 1: return TintedLayer(seed, Peaks(-0.8f, 0.16f, 8, seed), -0.6f, {Marked(1, 0.05f, StarMotif, true)});
    case 2: {
      const Profile p = Rolling(-0.87f, 0.05f, 6, seed);
      Layer l = ShadeLayer(seed, p, -0.7f, {Marked(2, 0.05f, StarMotif)});
      Spread(l, seed, p, 12, 0.08f, 0.16f, Shaded([](Canvas& c, f32 x, f32 b, f32 s) { Spire(c, x, b, s, 0); }, 0.4f));
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.95f, 0.02f, 5, seed);
      Layer l = NearLayer(p, -0.9f, 0x9A92C0, {Marked(3, 0.04f, StarMotif)});
      Spread(l, seed, p, 8, 0.12f, 0.22f, Misted([](Canvas& c, f32 x, f32 b, f32 s) { Spire(c, x, b, s, 0x8A82B0); }, 0.2f));
      l.props.push_back(Prop(0.35f, p(0.35f) - 0.01f, 0.22f, Misted([](Canvas& c, f32 x, f32 b, f32 s) { Antenna(c, x, b, s); }, 0.15f)));
      return l;
    }
    default: {
      Layer l;
      l.sky = {Marked(4, 0.03f, StarMotif)};
      for (int k = 0; k < 12; ++k) {
        const f32 x = -2.1f + 0.36f * f32(k) + 0.1f * Rand(seed, u32(k)), s = 0.04f + 0.03f * Rand(seed + 1, u32(k));
        l.props.push_back(Prop(x, kFloorY - 0.005f, s, [k](Canvas& c, f32 px, f32 b, f32 ps) {
          const u32 rgb = k % 2 ? 0xB896F0 : 0x7FE0F4;
          for (int j = -1; j <= 1; ++j) {
            // Each crystal is built upright at the origin, then leaned and moved by the canvas:
            // the middle one stands straight at 0.95 of the size, the outer two lean outwards at
            // 0.6. The save and restore keep the turn of one crystal from adding to the next.
            cairo_save(c.Cr());
            cairo_translate(c.Cr(), px + f32(j) * ps * 0.2f, b);
            cairo_rotate(c.Cr(), -f32(j) * 0.4f);
            const f32 len = ps * (j ? 0.6f : 0.95f), half = ps * 0.1f;
            c.Polygon({{-half, 0}, {-half, len * 0.75f}, {0, len}, {half, len * 0.75f}, {half, 0}});
            c.FillVertical(art::Lighter(rgb, 0.3f), art::Darker(rgb, 0.2f));
            c.Stroke(art::kInk, 0.7f);
            cairo_new_path(c.Cr());
            cairo_restore(c.Cr());
          }
        }));
      }
      l.propPixels = 720;
      return l;
    }
  }
}

Layer CandyLayer(u32 i, u32 seed) {
  switch (i) {
    case 0: return FarLayer(seed, false, -0.64f, 0.26f, false, Clouds(0, false, seed, 5, 0.2f, 0.0f, 1.0f, 0xFFE4F0, 0.5f));
    case 1: return TintedLayer(seed, Rolling(-0.74f, 0.12f, 4, seed), -0.56f, {MarkedCloud(1, true, 0.15f)});
    case 2: {
      const Profile p = Rolling(-0.86f, 0.05f, 5, seed);
      Layer l = ShadeLayer(seed, p, -0.7f, Clouds(2, false, seed + 5, 3, 0.14f, 0.1f, 0.8f, 0xFFE4F0, 0.55f));
      // The candy's colour is 0 because Shaded paints it over; what remains is the lollipop's
      // outline as a silhouette.
      Spread(l, seed, p, 16, 0.08f, 0.14f, Shaded([](Canvas& c, f32 x, f32 b, f32 s) { Lollipop(c, x, b, s, 0); }));
      return l;
    }
    case 3: {
      const Profile p = Rolling(-0.95f, 0.03f, 4, seed);
      Layer l = NearLayer(p, -0.9f, 0xF6B8D2, {MarkedCloud(3, false, 0.1f)});
      const u32 scoops[3] = {0xF7F0E0, 0xF2A0C0, 0xA8E0C0};
      for (int k = 0; k < 9; ++k) {
        const f32 x = -2.05f + 0.5f * f32(k) + 0.12f * Rand(seed, u32(k)), s = 0.18f + 0.06f * Rand(seed + 1, u32(k));
        const u32 scoop = scoops[k % 3];
        l.props.push_back(Prop(x, p(x) - 0.01f, s, Misted([scoop](Canvas& c, f32 px, f32 b, f32 ps) { ConeTree(c, px, b, ps, scoop); }, 0.2f)));
      }
      return l;
    }
    default: {
      Layer l;
      l.sky = {MarkedCloud(4, false, 0.08f)};
      const u32 pops[3] = {0xE2574C, 0x6FD0F0, 0xF2D04B};
      for (int k = 0; k < 12; ++k) {
        const f32 x = -2.1f + 0.36f * f32(k) + 0.1f * Rand(seed, u32(k));
        const u32 pop = pops[k % 3];
        if (k % 2) l.props.push_back(Prop(x, kFloorY - 0.005f, 0.08f, [](Canvas& c, f32 px, f32 b, f32 s) { BoneBiscuit(c, px, b, s); }));
        else l.props.push_back(Prop(x, kFloorY - 0.005f, 0.09f, [pop](Canvas& c, f32 px, f32 b, f32 s) { Lollipop(c, px, b, s, pop); }));
      }
      l.propPixels = 720;
      return l;
    }
  }
}

Layer HauntedLayer(u32 i, u32 seed) {
  // Four layers, none tinted.
  switch (i) {
    case 0: {
      std::vector<Motif> sky = {MarkedCloud(0, false, 0.2f)};
      sky.push_back({1.4f, 0.9f, 0.3f, [](Canvas& c, f32 x, f32 y, f32 s) {
                       Dot(c, x, y, s * 0.7f, 0xFFF4D0, 0.2f);
                       Dot(c, x, y, s * 0.45f, 0xFFF4D0, 0.9f);
                     }});
      sky = Join(sky, Scatter(seed + 1, 7, 0.04f, 0.07f, -0.2f, 0.9f, [](Canvas& c, f32 x, f32 y, f32 s) { Bat(c, x, y, s, art::kNight, 0.6f); }));
      return FarLayer(seed, true, -0.7f, 0.5f, false, sky);
    }
    case 1: {
      const Profile p = Peaks(-0.8f, 0.3f, 9, seed);
      // The second layer is shade here, where most places have a tinted one, because this pattern
      // tints none of its layers.
      Layer l = ShadeLayer(seed, p, -0.5f, {MarkedCloud(1, false, 0.14f)});
      return l;
    }
    case 2: {
      const Profile p = Rolling(-0.88f, 0.05f, 5, seed);
      Layer l = ShadeLayer(seed, p, -0.72f, {MarkedCloud(2, false, 0.1f)});
      // Replaces the band that ShadeLayer has just set, to get a darker ground (0.5 where the
      // others have 0.3); it must therefore come after that call.
      l.band = [=](Canvas& c) { Ground(c, p, kShade, 0.5f); };
      Spread(l, seed, p, 10, 0.12f, 0.2f, [](Canvas& c, f32 x, f32 b, f32 s) { DeadTree(c, x, b, s, kShade, 0.55f); });
      return l;
    }
    default: {
      const Profile p = Rolling(-0.95f, 0.03f, 4, seed);
      Layer l = NearLayer(p, -0.9f, 0x4A4460, {MarkedCloud(3, false, 0.08f)});
      for (int k = 0; k < 11; ++k) {
        const f32 x = -2.05f + 0.4f * f32(k) + 0.1f * Rand(seed, u32(k)), s = 0.06f + 0.03f * Rand(seed + 1, u32(k));
        // Every third prop is a skull-shaped rock, a little larger than the tombstones: four of
        // the eleven.
        if (k % 3 == 0) l.props.push_back(Prop(x, p(x) - 0.005f, s * 1.3f, Misted([](Canvas& c, f32 px, f32 b, f32 ps) { SkullRock(c, px, b, ps); }, 0.15f)));
        else l.props.push_back(Prop(x, p(x) - 0.005f, s, Misted([](Canvas& c, f32 px, f32 b, f32 ps) { Tombstone(c, px, b, ps); }, 0.15f)));
      }
      return l;
    }
  }
}

// The one way from a place and a layer number to its recipe. The haunted place has four layers, so
// a fifth is answered with an empty one, which draws nothing; FlatScenery and PaintPlace ask for
// five whatever the place. Places not listed use the meadow. The papered wall does not come this
// far from DescribePattern, which handles it first.
Layer LayerOf(Place place, u32 i, u32 seed) {
  switch (place) {
    case Place::Seaside: return SeasideLayer(i, seed);
    case Place::Night: return NightLayer(i, seed);
    case Place::RoundWoods: return RoundWoodsLayer(i, seed);
    case Place::Orchard: return OrchardLayer(i, seed);
    case Place::Clouds: return CloudsLayer(i, seed);
    case Place::Reef: return ReefLayer(i, seed);
    case Place::Space: return SpaceLayer(i, seed);
    case Place::Candy: return CandyLayer(i, seed);
    case Place::Haunted: return i < 4 ? HauntedLayer(i, seed) : Layer{};
    default: return MeadowLayer(i, seed);
  }
}

// A papered wall, fixed in the level and drawn at its own size over the whole level (it has no
// gradient behind it): striped paper with a pattern of small flowers, framed pictures and windows,
// and panelling below a rail.
void Wallpaper(Canvas& c, f32 w, f32 h) {
  // Widths are fractions of `w`, but heights are fixed distances from the bottom edge, so the
  // panelling, the windows and the pictures keep their height above the floor whatever size the
  // wall has. Interior uses this with the store's size.
  cairo_t* cr = c.Cr();
  const f32 x0 = -w / 2, y0 = -h / 2;
  c.Backdrop(0xE9D9B8, 0xD8C39C);
  for (int k = 0; k < 60; ++k) {
    const f32 x = x0 + w * f32(k) / 60;
    // Every other one of the 60 strips is left as the paper's ground, which gives 30 stripes.
    if (k % 2) continue;
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y0, w / 60, h);
    c.Fill(0xC9B48E, 0.45f);
  }
  cairo_new_path(cr);
  for (int r = 0; r < 26; ++r)
    for (int k = 0; k < 30; ++k) {
      // Odd rows are shifted by half a step, so the flowers stand in a staggered pattern. Rows are
      // 0.12 apart and start just above the rail, which hides the lower edge of the paper.
      const f32 x = x0 + w * (f32(k) + 0.5f * f32(r % 2) + 0.25f) / 30, y = y0 + 0.45f + 0.12f * f32(r);
      for (int p = 0; p < 4; ++p) Dot(c, x + 0.012f * std::cos(f32(p) * 1.57f), y + 0.012f * std::sin(f32(p) * 1.57f), 0.008f, 0xB0586A, 0.5f);
      Dot(c, x, y, 0.006f, 0xF2C13B, 0.7f);
    }
  // The panelling and its rail.
  const f32 rail = y0 + 0.42f;
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, w, rail - y0);
  c.FillVertical(0x9A6A44, 0x6E4A30);
  cairo_new_path(cr);
  for (int k = 0; k < 26; ++k) {
    // The panels reach from 0.09 to 0.35 above the bottom and so stay under the rail at 0.42.
    c.RoundRect(x0 + w * (f32(k) + 0.5f) / 26, y0 + 0.22f, w / 26 * 0.8f, 0.26f, 0.02f);
    c.FillVertical(0xA8784E, 0x835A3A);
    c.Stroke(0x4A2E1C, 0.8f);
    cairo_new_path(cr);
  }
  c.RoundRect(0, rail, w, 0.04f, 0.01f);
  c.FillAndStroke(0xB8885A, art::kInk, 1);
  // Windows with the sky in them and framed pictures between them.
  for (int k = 0; k < 5; ++k) {
    const f32 x = x0 + w * (f32(k) + 0.5f) / 5, y = y0 + 1.25f;
    // Windows at the even places and pictures at the odd ones: three windows and two pictures.
    if (k % 2 == 0) {
      c.RoundRect(x, y, 0.5f, 0.62f, 0.03f);
      c.FillVertical(0x9CC8F0, 0xDCEEFF);
      c.Stroke(art::kInk, 1.2f);
      cairo_new_path(cr);
      Line(c, x, y - 0.31f, x, y + 0.31f, 0xF4E8CC, 2.4f);
      Line(c, x - 0.25f, y, x + 0.25f, y, 0xF4E8CC, 2.4f);
      c.RoundRect(x, y, 0.56f, 0.68f, 0.04f);
      // Two strokes on one path: the cream frame first, then a thin ink line along its middle.
      c.Stroke(0xF4E8CC, 2.0f);
      c.Stroke(art::kInk, 0.6f);
      cairo_new_path(cr);
      for (f32 sx : {-1.0f, 1.0f}) {
        c.Polygon({{x + sx * 0.3f, y + 0.38f}, {x + sx * 0.42f, y + 0.38f}, {x + sx * 0.38f, y - 0.36f}, {x + sx * 0.3f, y - 0.36f}});
        c.FillAndStroke(0xB0415A, art::kInk, 0.8f);
      }
    } else {
      c.RoundRect(x, y + 0.05f, 0.34f, 0.42f, 0.02f);
      c.FillAndStroke(0xF2C13B, art::kInk, 1.2f);
      c.RoundRect(x, y + 0.05f, 0.26f, 0.34f, 0.01f);
      c.FillVertical(0x6FA8C8, 0x4E8A5A);
      cairo_new_path(cr);
      Cloud(c, x - 0.04f, y + 0.14f, 0.08f, 0xFFFFFF, 0.9f);
      c.Ellipse(x + 0.05f, y - 0.04f, 0.16f, 0.08f);
      c.Fill(0x3E7A44);
      cairo_new_path(cr);
    }
  }
}

// The parallax layers of a pattern (the root clip's tracks, far to near): each layer's band along
// its bottom as one picture and its sky motifs as small pictures of their own.
void DescribePattern(const AssetRecordInfo& info, AnimAssetSpec* d) {
  // The names are kept, not pointers: parts are added to the asset while the loop below runs, and
  // a pointer into the clip list might not survive that. For the same reason clips are looked up
  // again with Find after a part is added. Clips without a parent count as layers, in the order
  // they have in the asset, which has to be far to near.
  std::vector<std::string> layers;
  for (auto& clip : d->clips)
    if (clip.parent.empty()) layers.push_back(clip.name);
  // The layers are drawn at 1.5 times their size through a level's camera.
  d->drawScale = 1.5f * look::kWorldDrawScale;
  const Place place = PlaceOf(info.name);
  const u32 seed = SceneryHash(info.name);
  if (place == Place::Wallpaper) {
    // Drawn whole at its own size, fixed in the level, from 1.45 under its middle to the level's top.
    d->drawScale = look::kWorldDrawScale;
    // The root clips show nothing themselves; the wall hangs on the first one as a part. At least
    // one root clip must exist for this.
    for (const std::string& layer : layers) Find(d, layer)->bare = true;
    constexpr f32 kW = 5.2f, kH = 3.4f;
    // The picture is centred at 0.1 and is 3.4 high, so it covers heights from -1.6 to 1.8.
    look::Part(d, layers[0] + "Wall", layers[0], {}, 0, kH / 2 - 1.6f, kW, kH, [](Canvas& c) { Wallpaper(c, kW, kH); });
    Find(d, layers[0] + "Wall")->pixelsPerUnit = 200;
    return;
  }
  // The layer fixed in the level stands its props on ground of the near layer's colour, a little
  // darker, along the lowest floors (mostly behind the level's own).
  const u32 nearGround = LayerOf(place, 3, seed + 3 * 977).ground;
  // Each layer gets its own seed, 977 apart, so that layers of one place do not repeat one
  // another's random places. FlatScenery and PaintPlace use the same step, and the ground colour
  // above is read from the fourth layer with that layer's own seed.
  for (size_t i = 0; i < layers.size(); ++i) {
    Find(d, layers[i])->bare = true;
    Layer l = LayerOf(place, u32(i), seed + u32(i) * 977);
    // The fifth layer has no ground of its own. It gets a strip only if it has props to stand on
    // it and the fourth layer named a ground colour; the meadow's fourth layer leaves that at 0,
    // so the meadow gets none, nor does the haunted place, whose fifth layer is empty.
    if (i == 4 && !l.band && !l.props.empty() && nearGround) {
      const Profile p = Rolling(kFloorY, 0.012f, 5, seed + 41);
      const u32 g = art::Darker(nearGround, 0.12f);
      // The strip swings by 0.012 around the floor, so it stays under this top.
      l.top = kFloorY + 0.02f;
      l.pixelsPerUnit = 160;
      l.band = [p, g](Canvas& c) { Ground(c, p, g, 1.0f, art::kInk, 0.5f); };
    }
    if (l.band) {
      // The picture covers no more than the band needs: from -1.2 to 0.12 above its top, where the
      // margin leaves room for the ridge line. With a top of -0.55 that is -1.2 to -0.43, a height
      // of 0.77 centred at -0.815. InView shifts the canvas by that centre, so the band can go on
      // drawing in layer units. A top given too low would cut off the hills.
      const f32 y0 = kBandBottom, y1 = std::min(l.top + 0.12f, kLayerH / 2), cy = (y0 + y1) / 2;
      const std::string part = layers[i] + "Band";
      look::Part(d, part, layers[i], {}, 0, cy, kLayerW, y1 - y0, look::InView(0, cy, l.band));
      Find(d, part)->pixelsPerUnit = l.pixelsPerUnit;
    }
    auto add = [&](const std::vector<Motif>& motifs, const char* kind, f32 pixels) {
      for (size_t k = 0; k < motifs.size(); ++k) {
        const Motif& m = motifs[k];
        const std::string part = layers[i] + kind + std::to_string(k);
        // Drawing and size are copied out, because the motif belongs to the local layer, which is
        // gone when the picture is drawn.
        const auto draw = m.draw;
        const f32 size = m.size;
        // The picture is 1.4 times the motif's size, which leaves a margin of 0.2 on all sides for
        // outlines and for shapes that reach past their nominal size.
        look::Part(d, part, layers[i], {}, m.x, m.y, size * 1.4f, size * 1.4f,
                   [draw, size](Canvas& c) { draw(c, 0, 0, size); });
        Find(d, part)->pixelsPerUnit = pixels;
      }
    };
    // The order of adding is the order from back to front: the band, then the sky's motifs, then
    // the props on the ground.
    add(l.sky, "Sky", 200);
    add(l.props, "Prop", l.propPixels);
  }
}

// A backdrop: the whole place behind a level, from its origin (one cell in from the level's
// bottom-left corner) to the right and up over the largest level: sky, far hills and the place's
// own props. Its main clip's frames, where a piece sets one, show the place's banner with an emblem
// of their own.
// The scenery of a place laid flat into a backdrop: the pattern's five layers at the place the
// pattern draws them when the camera looks at a level's middle (levels of forty columns: their
// middle 2.28 right of the backdrop's origin), all at once. The tinted layer takes the colour of
// the backdrop's own sky, as the pattern's takes the gradient's.
void FlatScenery(AnimAssetSpec* d, const std::string& parent, Place place, u32 seed, u32 hills) {
  // From layer units to backdrop units: multiply by 1.5, then shift. The floor line at -1.0 lands
  // at 0.2 above the backdrop's origin and the band's bottom at -0.1. PaintPlace repeats these
  // numbers, and the open backdrops use the same scale and middle, so they have to change
  // together.
  constexpr f32 kScale = 1.5f, kMiddleX = 2.28f, kLift = 1.7f;
  for (u32 i = 0; i < 5; ++i) {
    const Layer l = LayerOf(place, i, seed + i * 977);
    const std::string layer = parent + "Layer" + std::to_string(i);
    // The picture's size is given in backdrop units while the drawing works in layer units, so the
    // canvas is scaled up around it.
    auto scaled = [](std::function<void(Canvas&)> art) {
      return [art](Canvas& c) {
        cairo_save(c.Cr());
        cairo_scale(c.Cr(), kScale, kScale);
        art(c);
        cairo_restore(c.Cr());
      };
    };
    if (l.band) {
      const f32 y0 = kBandBottom, y1 = std::min(l.top + 0.12f, kLayerH / 2), cy = (y0 + y1) / 2;
      auto band = l.band;
      std::function<void(Canvas&)> art = look::InView(0, cy, band);
      if (i == 1) {
        // The lambda holds a copy of the old function, so assigning it back to `art` does not make
        // it call itself. The group is recoloured where it has been drawn, lit edge included, and
        // keeps its coverage of 0.92. The motifs of this layer are not recoloured and stay near
        // white.
        art = [art, hills](Canvas& c) {
          cairo_t* cr = c.Cr();
          cairo_push_group(cr);
          art(c);
          cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
          cairo_set_source_rgb(cr, ((hills >> 16) & 255) / 255.0, ((hills >> 8) & 255) / 255.0, (hills & 255) / 255.0);
          cairo_paint(cr);
          cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
          cairo_pop_group_to_source(cr);
          cairo_paint(cr);
        };
      }
      const std::string part = layer + "Band";
      look::Part(d, part, parent, {}, kMiddleX, kLift + kScale * cy, kScale * kLayerW, kScale * (y1 - y0), scaled(art));
      // A picture 1.5 times as large at a resolution 1.5 times lower has as many pixels as the
      // pattern's own: 128 a unit becomes about 85.
      Find(d, part)->pixelsPerUnit = l.pixelsPerUnit / kScale;
    }
    auto add = [&](const std::vector<Motif>& motifs, const char* kind, f32 pixels) {
      for (size_t k = 0; k < motifs.size(); ++k) {
        const Motif& m = motifs[k];
        const auto draw = m.draw;
        const f32 size = m.size;
        const std::string part = layer + kind + std::to_string(k);
        look::Part(d, part, parent, {}, kMiddleX + kScale * m.x, kLift + kScale * m.y, kScale * size * 1.4f,
                   kScale * size * 1.4f, scaled([draw, size](Canvas& c) { draw(c, 0, 0, size); }));
        Find(d, part)->pixelsPerUnit = pixels / kScale;
      }
    };
    add(l.sky, "Sky", 200);
    add(l.props, "Prop", l.propPixels);
  }
}

// A place painted whole into one picture (a stage's painted flat): its sky from `top` to `bottom`
// and its five layers laid flat as FlatScenery lays them, in backdrop units; the tinted layer in
// `hills`.
void PaintPlace(Canvas& c, Place place, u32 seed, u32 top, u32 bottom, u32 hills) {
  // The counterpart of FlatScenery for a single picture: the layers are painted over one another
  // on one canvas, where FlatScenery makes a part of each. The canvas must already have the
  // backdrop's origin as its own, which the caller arranges with InView.
  cairo_t* cr = c.Cr();
  c.Backdrop(top, bottom);
  constexpr f32 kScale = 1.5f, kMiddleX = 2.28f, kLift = 1.7f;
  for (u32 i = 0; i < 5; ++i) {
    const Layer l = LayerOf(place, i, seed + i * 977);
    // Puts the canvas origin at a point given in layer units and scales it. The drawing runs at
    // once, so the callers may capture by reference, unlike the functions handed to look::Part.
    auto inLayer = [&](f32 x, f32 y, const std::function<void()>& draw) {
      cairo_save(cr);
      cairo_translate(cr, kMiddleX + kScale * x, kLift + kScale * y);
      cairo_scale(cr, kScale, kScale);
      draw();
      cairo_restore(cr);
    };
    if (l.band) {
      // The group keeps the recolouring of the second layer to that layer's band; without it the
      // colour would cover the sky and the layers already painted.
      cairo_push_group(cr);
      inLayer(0, 0, [&] { l.band(c); });
      if (i == 1) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgb(cr, ((hills >> 16) & 255) / 255.0, ((hills >> 8) & 255) / 255.0, (hills & 255) / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      }
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
    }
    for (const auto* motifs : {&l.sky, &l.props})
      for (const Motif& m : *motifs) inLayer(m.x, m.y, [&] { m.draw(c, 0, 0, m.size); });
  }
}

// A theatre with a marquee, the place's landmark: drawn at its foot, `s` tall.
void Playhouse(Canvas& c, f32 x, f32 base, f32 s) {
  // Drawn from back to front: the wall, the gable, five columns, then the door over the middle
  // column and the marquee over the upper ends of the columns, with eight bulbs along it.
  cairo_t* cr = c.Cr();
  c.RoundRect(x, base + s * 0.35f, s * 1.3f, s * 0.7f, s * 0.03f);
  c.FillVertical(0xF2DCC0, 0xC8A888);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  c.Polygon({{x - s * 0.72f, base + s * 0.68f}, {x, base + s}, {x + s * 0.72f, base + s * 0.68f}});
  c.FillAndStroke(0xB0415A, art::kInk, 1);
  for (int k = -2; k <= 2; ++k) {
    c.RoundRect(x + f32(k) * s * 0.26f, base + s * 0.3f, s * 0.08f, s * 0.56f, s * 0.02f);
    c.FillAndStroke(0xFFF6EA, art::kInk, 0.6f);
  }
  c.RoundRect(x, base + s * 0.18f, s * 0.3f, s * 0.36f, s * 0.1f);
  c.FillAndStroke(0x5A2A3A, art::kInk, 0.8f);
  c.RoundRect(x, base + s * 0.74f, s * 0.7f, s * 0.12f, s * 0.03f);
  c.FillAndStroke(art::kAmber, art::kInk, 0.8f);
  for (int k = 0; k < 8; ++k) Dot(c, x - s * 0.3f + s * 0.6f * f32(k) / 7, base + s * 0.74f, s * 0.012f, 0xFFFFFF);
}

// A wall inside: stones for the cell, panels and shelves of goods for the store, columns and
// torches for the halls; all over the backdrop's area from `bottom`.
void Interior(Canvas& c, f32 w, f32 h, f32 ground, int kind) {
  // The origin is the middle of the picture, and `ground` is the height of the floor measured from
  // there. The kinds are 0 for the cell, 1 for the store and any other value for the halls.
  // Windows, shelves and torches are placed from `ground`, so they keep their height above the
  // floor when the wall's height changes.
  cairo_t* cr = c.Cr();
  if (kind == 0) {  // the cell: stone courses and a barred window
    c.Backdrop(0x5A5670, 0x34304A);
    for (int r = 0; r < 24; ++r)
      for (int k = 0; k < 30; ++k) {
        // Courses on odd rows are shifted by half a stone. Thirty stones a row at a fourteenth of
        // the width are more than fit; the surplus falls beyond the right edge.
        const f32 bw = w / 14, bh = h / 24, x = -w / 2 + bw * (f32(k) + 0.5f * f32(r % 2)), y = -h / 2 + bh * (f32(r) + 0.5f);
        c.RoundRect(x, y, bw * 0.94f, bh * 0.88f, bh * 0.15f);
        // The seed is fixed, so the stones are the same in every cell; r * 30 + k gives each stone
        // its own shade.
        c.Fill(art::Mix(0x6A6680, 0x4A4660, Rand(17, u32(r * 30 + k))), 0.9f);
        cairo_new_path(cr);
      }
    for (f32 x : {-w * 0.25f, w * 0.2f}) {
      c.RoundRect(x, ground + 1.2f, 0.5f, 0.45f, 0.06f);
      c.FillVertical(0x2A3A6A, 0x5A7ABA);
      c.Stroke(art::kInk, 1.2f);
      cairo_new_path(cr);
      for (int k = -2; k <= 2; ++k) Line(c, x + f32(k) * 0.08f, ground + 0.98f, x + f32(k) * 0.08f, ground + 1.42f, art::kInk, 2.2f);
      Dot(c, x + 0.12f, ground + 1.3f, 0.05f, 0xFFF4D0, 0.8f);
    }
    return;
  }
  if (kind == 1) {  // the store: papered walls, shelves of goods, lamps
    Wallpaper(c, w, h);
    for (int s = 0; s < 2; ++s) {
      const f32 y = ground + 0.7f + 0.45f * f32(s);
      c.RoundRect(0, y, w * 0.6f, 0.05f, 0.01f);
      c.FillAndStroke(0x8A5A36, art::kInk, 1);
      for (int k = 0; k < 12; ++k) {
        const f32 x = -w * 0.28f + w * 0.56f * (f32(k) + 0.5f) / 12;
        const u32 goods[4] = {0x4FB4FF, 0xF06AB0, 0xFFD83A, 0x9A6CE8};
        // Every third item is a jar and the others are balls. The offsets 0.08 and 0.06 put the
        // underside of either at 0.025 above the shelf's middle, which is its upper face. The
        // colours shift by one from shelf to shelf.
        if (k % 3 == 1) {
          c.RoundRect(x, y + 0.08f, 0.07f, 0.11f, 0.02f);
          c.FillAndStroke(0xE8F4FF, art::kInk, 0.8f);
          Dot(c, x, y + 0.07f, 0.022f, goods[(k + s) % 4]);
        } else {
          c.Ellipse(x, y + 0.06f, 0.07f, 0.07f);
          c.FillAndStroke(goods[(k + s) % 4], art::kInk, 0.8f);
        }
      }
    }
    return;
  }
  // The halls: night-blue stone, columns with torches, banners between them.
  c.Backdrop(art::kDusk, art::kNight);
  const f32 tall = h;
  for (int i = 0; i < 9; ++i) {
    const f32 x = -w / 2 + w * (f32(i) + 0.5f) / 9;
    // The columns are as tall as the picture and start 0.2 below the floor, so no foot shows.
    c.RoundRect(x, ground + tall / 2 - 0.2f, 0.22f, tall, 0.02f);
    c.FillVertical(art::Mix(art::kSlate, art::kDusk, 0.3f), art::Darker(art::kDusk, 0.3f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    Dot(c, x, ground + 1.0f, 0.14f, art::kAmber, 0.25f);
    c.Polygon({{x - 0.04f, ground + 0.9f}, {x + 0.04f, ground + 0.9f}, {x + 0.025f, ground + 0.82f}, {x - 0.025f, ground + 0.82f}});
    c.FillAndStroke(0x6A4A34, art::kInk, 0.8f);
    c.Polygon({{x - 0.03f, ground + 0.92f}, {x, ground + 1.05f}, {x + 0.03f, ground + 0.92f}});
    c.Fill(0xFFB040);
    cairo_new_path(cr);
    // Half a column's spacing to the right of the odd columns puts the four banners midway between
    // two columns.
    if (i % 2) {
      const f32 bx = x + w / 18;
      c.Polygon({{bx - 0.12f, ground + 1.7f}, {bx + 0.12f, ground + 1.7f}, {bx + 0.12f, ground + 1.2f}, {bx, ground + 1.1f}, {bx - 0.12f, ground + 1.2f}});
      c.FillVertical(0xB0415A, 0x6A2236);
      c.Stroke(art::kInk, 1);
      cairo_new_path(cr);
    }
  }
}

// A backdrop: the whole place behind a level, from its origin (one cell in from the level's
// bottom-left corner) to the right and up over the largest level. The hubs and the playhouse
// outside are a place's scenery under their own sky; the cell, the store and the halls walls
// inside. The levels that draw their background behind the backdrop (the lobby, the main entry
// and the halls of the bosses) get only what stands on the ground. Its main clip's frames, where a
// piece sets one, show the place's banner with an emblem of their own.
void DescribeBackdropPlace(AnimAssetSpec* d) {
  // The order of the tests below decides the look: walls inside first, then the stage, then the
  // open levels, then scenery under a sky. BossHall_bg is both a hall and open, so it gets the
  // wall, but at the open height.
  const std::string name = d->name;
  const u32 h0 = SceneryHash(name);
  const bool hall = name.find("BossHall") != std::string::npos;
  // The bosses' stage hangs a painted flat of a place of its own in each of its main frames.
  const bool stage = name == "Boss1A_bg";
  const bool cell = name.find("Jail") != std::string::npos || name.find("cell") != std::string::npos;
  const bool store = name.find("store") != std::string::npos;
  const bool open = name == "lobby_bg" || name == "mainentry_bg" || name == "BossHall_bg" || name == "Boss1A_bg";
  const f32 w = kBackdropWidth, h = open ? kBackdropOpenHeight : kBackdropHeight;
  // The picture starts 0.3 left of the origin and 0.35 below it, so no gap shows at the level's
  // lower left corner.
  const f32 cx = w / 2 - 0.3f, cy = h / 2 - 0.35f;  // the picture's centre from the origin
  const f32 ground = 0.0f;                          // the level's floor, at the origin's height
  look::Add(d, "kPlaceClip");
  d->drawScale = 1.5f * look::kWorldDrawScale;
  if (hall || cell || store) {
    // Inside: one picture of the wall (the halls' columns stand from the ground alone when open).
    const int kind = cell ? 0 : store ? 1 : 2;
    look::Part(d, "kPlaceClipWall", "kPlaceClip", {}, cx, cy, w, h,
               look::InView(cx, cy, [=](Canvas& c) {
                 cairo_save(c.Cr());
                 // Interior draws from the middle of the picture, while InView has moved the
                 // origin to the backdrop's; this shift undoes that. The floor, at height 0 of the
                 // backdrop, is then -cy from the middle, which is 0.35 above the picture's lower
                 // edge.
                 cairo_translate(c.Cr(), cx, cy);
                 Interior(c, w, h, ground - cy, kind);
                 cairo_restore(c.Cr());
               }));
    Find(d, "kPlaceClipWall")->pixelsPerUnit = 200;
  } else if (stage) {
    // (The flats are the main clip's, below.)
  } else if (open) {
    // What stands on the ground: bushes, flowers and fences along the bottom.
    const Layer l = MeadowLayer(4, h0);
    for (size_t k = 0; k < l.props.size(); ++k) {
      const Motif& m = l.props[k];
      const auto draw = m.draw;
      const f32 size = m.size * 1.5f;
      const std::string part = "kPlaceClipProp" + std::to_string(k);
      look::Part(d, part, "kPlaceClip", {}, 2.28f + 1.5f * m.x, 0.06f + size / 2, size * 1.4f, size * 1.4f,
                 [draw, size](Canvas& c) {
                   cairo_save(c.Cr());
                   cairo_scale(c.Cr(), 1.5, 1.5);
                   draw(c, 0, 0, size / 1.5f);
                   cairo_restore(c.Cr());
                 });
      Find(d, part)->pixelsPerUnit = 480;
    }
  } else {
    // Outside: a sky of the place's own and its scenery.
    struct Look {
      Place place;
      u32 top, bottom;
    };
    // The look used when no name below matches. The hubs and the breezeway are matched by their
    // whole name, the playhouse by a part of it.
    Look lk = {Place::Meadow, 0x4A78D8, 0xBFE0FF};
    if (name == "hub2_bg") lk = {Place::Seaside, 0x2E6FC0, 0xA8E8F0};
    else if (name == "hub3_bg") lk = {Place::RoundWoods, 0x2E7A6A, 0xC8F0C0};
    else if (name == "hub4_bg") lk = {Place::Night, 0x141840, 0x3A4A8A};
    else if (name == "hub5_bg") lk = {Place::Orchard, 0xE0764A, 0xFFE0A0};
    else if (name == "breezeway_bg") lk = {Place::Clouds, 0x5A8AE0, 0xE0EEFF};
    else if (name.find("playhouse") != std::string::npos) lk = {Place::Meadow, 0x5A7ED8, 0xF0C8A0};
    look::Part(d, "kPlaceClipSky", "kPlaceClip", {}, cx, cy, w, h, [=](Canvas& c) { c.Backdrop(lk.top, lk.bottom); });
    // A plain gradient needs few pixels, and this picture is the largest of the backdrop.
    Find(d, "kPlaceClipSky")->pixelsPerUnit = 24;
    // The hills' colour comes from both ends of the sky and is a little darker, so that the tinted
    // layer belongs to this sky and still stands out from it.
    FlatScenery(d, "kPlaceClip", lk.place, h0, art::Darker(art::Mix(lk.top, lk.bottom, 0.6f), 0.1f));
    if (name.find("playhouse") != std::string::npos) {
      look::Part(d, "kPlaceClipPlayhouse", "kPlaceClip", {}, 3.4f, 0.45f, 1.3f, 1.3f,
                 [](Canvas& c) { Playhouse(c, 0, -0.6f, 1.1f); });
      Find(d, "kPlaceClipPlayhouse")->pixelsPerUnit = 300;
    }
  }
  // kPlaceClip is the parent of the parts and shows no picture itself.
  Find(d, "kPlaceClip")->bare = true;
  (void)ground;
  // First, under the backdrop's own clips.
  AnimClipSpec keep = *Find(d, "kPlaceClip");
  // The clip is copied before it is erased, as the pointer from Find is no good afterwards. The
  // position is found as the distance from the start of the list. This comes after the parts have
  // been added, which refer to their parent by name and so do not mind that it moves.
  d->clips.erase(d->clips.begin() + (Find(d, "kPlaceClip") - d->clips.data()));
  d->clips.insert(d->clips.begin(), keep);
  if (AnimClipSpec* main = Find(d, "kMainClip")) {
    // A frame count of 0 is treated as 1. A main clip with a single frame gets neither banners nor
    // flats, as there is nothing to tell apart.
    const u16 n = std::max<u16>(main->frames, 1);
    if (n > 1) {
      static const Sign kEmblems[] = {Sign::Star,  Sign::Heart, Sign::Crown, Sign::Gem,   Sign::Key,
                                      Sign::Flag,  Sign::Note,  Sign::Globe, Sign::Clock, Sign::Trophy,
                                      Sign::Sword, Sign::Shield, Sign::Book, Sign::Bubble, Sign::Person, Sign::Skull};
      std::vector<ClipArt> frames;
      for (u16 f = 0; f < n; ++f)
        frames.push_back([f](Canvas& c) {
          const f32 bw = c.Width(), bh = c.Height();
          Line(c, -bw * 0.42f, bh * 0.45f, -bw * 0.42f, -bh * 0.5f, art::kInk, 1.2f);
          c.Polygon({{-bw * 0.4f, bh * 0.42f}, {bw * 0.42f, bh * 0.42f}, {bw * 0.42f, -bh * 0.1f}, {0, -bh * 0.3f},
                     {-bw * 0.4f, -bh * 0.1f}});
          c.FillVertical(art::Lighter(art::kPlum, 0.2f), art::Darker(art::kPlum, 0.2f));
          c.Stroke(art::kInk, 1);
          cairo_new_path(c.Cr());
          // There are 16 emblems, so frame 16 shows the star of frame 0 again. Sizes in this
          // drawing are fractions of the canvas, so the banner follows the picture size given
          // below.
          c.DrawSign(kEmblems[f % (sizeof kEmblems / sizeof kEmblems[0])], 0, bh * 0.08f, bh * 0.45f, art::kCream);
        });
      look::FramePictures(d, "kMainClip", kBackdropBannerX, kBackdropBannerY, 0.32f, 0.4f, frames);
      Find(d, "kMainClip")->pixelsPerUnit = 256;
      if (stage) {
        // A painted flat per frame, under the banner's height: a place and a sky of its own.
        struct Flat {
          Place place;
          u32 top, bottom;
        };
        static const Flat kFlats[10] = {{Place::Meadow, 0x4A78D8, 0xBFE0FF},   {Place::Seaside, 0x2E6FC0, 0xA8E8F0},
                                        {Place::Night, 0x141840, 0x3A4A8A},    {Place::RoundWoods, 0x2E7A6A, 0xC8F0C0},
                                        {Place::Orchard, 0xE0764A, 0xFFE0A0},  {Place::Clouds, 0x5A8AE0, 0xE0EEFF},
                                        {Place::Reef, 0x1A5A8A, 0x5AC8D8},     {Place::Space, 0x0E0E2A, 0x3A2A6A},
                                        {Place::Candy, 0xE88AC0, 0xFFE0F0},    {Place::Haunted, 0x2A1A3A, 0x8A3A4A}};
        constexpr f32 kFlatTop = 0.95f, kFlatBottom = -0.35f;
        // The flat covers heights from -0.35 to 0.95: centred at 0.3 and 1.3 high.
        const f32 fy = (kFlatTop + kFlatBottom) / 2, fh = kFlatTop - kFlatBottom;
        // The main clip's own pictures (the banners) would be drawn under the flats: each frame's
        // banner becomes a part drawn after that frame's flat.
        std::vector<ClipArt> banners = Find(d, "kMainClip")->frameArt;
        // The pictures were copied just above, so they can be taken off the main clip, which from
        // here on only carries the parts.
        Find(d, "kMainClip")->frameArt.clear();
        Find(d, "kMainClip")->bare = true;
        for (u16 f = 0; f < n; ++f) {
          // After ten frames the places come round again, but the seed goes by the frame itself,
          // so frame 10 is a meadow with its trees in other places than frame 0.
          const Flat flat = kFlats[f % 10];
          const u32 seed = h0 + u32(f) * 131;
          const std::string part = "kStageFlat" + std::to_string(f);
          // Parts are placed relative to their parent, and the main clip hangs at the banner's
          // point, so that point is subtracted to get the flat back to its place in the backdrop.
          // The {f} shows the part in that one frame.
          look::Part(d, part, "kMainClip", {f}, cx - kBackdropBannerX, fy - kBackdropBannerY, w, fh,
                     look::InView(cx, fy, [flat, seed](Canvas& c) {
                       PaintPlace(c, flat.place, seed, flat.top, flat.bottom,
                                  art::Darker(art::Mix(flat.top, flat.bottom, 0.6f), 0.1f));
                     }));
          Find(d, part)->pixelsPerUnit = 128;
          const std::string bannerPart = "kStageBanner" + std::to_string(f);
          // If there were fewer banners than frames, the last one would be used for the rest.
          look::Part(d, bannerPart, "kMainClip", {f}, 0, 0, 0.32f, 0.4f, banners[f < banners.size() ? f : banners.size() - 1]);
          Find(d, bannerPart)->pixelsPerUnit = 256;
        }
      }
    }
  }
}

// What a foreground shows, by its place in the level (see MapNode's overlay).
enum class FrontKind { BottomBand, TopCurtain, Pillar, StageFloor, Crowd };

// The stage's four pieces are matched by their whole name. Any other record that starts with
// "Foreground" gets the band of grass, bushes and posts, so a new foreground works without an
// entry here.
FrontKind FrontKindOf(const std::string& record) {
  if (record == "ForegroundTopCurtainPiece") return FrontKind::TopCurtain;
  if (record == "ForegroundPillarPiece") return FrontKind::Pillar;
  if (record == "ForegroundStagePiece") return FrontKind::StageFloor;
  if (record == "ForegroundCrowdPiece") return FrontKind::Crowd;
  return FrontKind::BottomBand;
}

// A foreground stands in front of the level at its edges only, never over the middle where the
// players are: grass, bushes and posts along the bottom below the floor, or the stage's curtain,
// pillars, floor and crowd around the level. Six (or four) tracks of the root, one per parallax
// layer.
void DescribeForegroundEdges(const AssetRecordInfo& info, AnimAssetSpec* d) {
  std::vector<std::string> layers;
  for (auto& clip : d->clips)
    if (clip.parent.empty()) layers.push_back(clip.name);
  const FrontKind kind = FrontKindOf(info.name);
  const f32 span = 6.0f;  // wider than the widest level, with room for the parallax
  for (size_t i = 0; i < layers.size(); ++i) {
    const u32 seed = SceneryHash(info.name) + u32(i) * 131;
    // The defaults suit the wide bands: 6.0 across and centred at 2.4, they reach from -0.6 to
    // 5.4. The pillar replaces all four values.
    f32 x = span / 2 - 0.6f, y = 0, w = span, h = 0.3f;
    ClipArt art;
    switch (kind) {
      case FrontKind::TopCurtain:
        // Leaving the switch here keeps `art` empty, and the test after the switch then skips the
        // layer, so the curtain is drawn once and the other tracks stay as they are. The pillar
        // and the stage floor do the same.
        if (i != 0) break;
        // Over the level's top row (the border) and a little below it.
        h = 0.28f, y = 0.0f;
        art = [=](Canvas& c) {
          const f32 cw = c.Width(), chh = c.Height();
          cairo_t* cr = c.Cr();
          cairo_new_path(cr);
          cairo_move_to(cr, -cw / 2, chh / 2);
          cairo_line_to(cr, cw / 2, chh / 2);
          // The path goes back from right to left to close the shape. The sine is 0 at even k and
          // 1 at odd k, so the hem jumps between 0.36 and 0.48 of the height below the middle and
          // gives 30 points.
          for (int k = 60; k >= 0; --k) {
            const f32 px = -cw / 2 + cw * f32(k) / 60;
            cairo_line_to(cr, px, -chh * 0.36f - chh * 0.12f * std::fabs(std::sin(f32(k) * 1.5708f)));
          }
          cairo_close_path(cr);
          c.FillVertical(0xC8323C, 0x7A1420);
          c.Stroke(art::kInk, 1);
          cairo_new_path(cr);
          Line(c, -cw / 2, chh * 0.3f, cw / 2, chh * 0.3f, kGold, 1.6f);
        };
        break;
      case FrontKind::Pillar:
        if (i != 0) break;
        // Over the level's border column only: the right pillar stands left of its origin, the
        // left one is its mirror.
        w = 0.14f, h = 3.4f, x = -0.06f, y = -1.7f;
        art = [=](Canvas& c) {
          // One line narrower than a cell, so that the outline, half of which lies outside the
          // shape, stays within the column.
          const f32 pw = kCellW - c.Line(), ph = c.Height();
          c.RoundRect(0, 0, pw, ph, 0.01f);
          c.FillVertical(0xE8DCC8, 0xB8A888);
          c.Stroke(art::kInk, 1);
          cairo_new_path(c.Cr());
          for (int k = -1; k <= 1; ++k) Line(c, f32(k) * pw * 0.25f, ph / 2, f32(k) * pw * 0.25f, -ph / 2, 0x9A8A6A, 0.7f);
        };
        break;
      case FrontKind::StageFloor:
        if (i != 0) break;
        h = 0.2f, y = -0.1f;
        art = [=](Canvas& c) {
          const f32 cw = c.Width(), chh = c.Height();
          c.RoundRect(0, 0, cw, chh, 0.01f);
          c.FillVertical(0x9A6A44, 0x5A3A24);
          c.Stroke(art::kInk, 1);
          cairo_new_path(c.Cr());
          for (int k = 0; k < 40; ++k) Line(c, -cw / 2 + cw * f32(k) / 40, chh / 2, -cw / 2 + cw * f32(k) / 40, -chh / 2, 0x4A2E1C, 0.6f);
        };
        break;
      case FrontKind::Crowd:
        // Each layer of the crowd stands 0.05 lower than the one before, and its tone moves from
        // night towards dusk, so the rows can be told apart.
        h = 0.3f, y = -0.12f - 0.05f * f32(i);
        art = [=](Canvas& c) {
          const f32 cw = c.Width(), chh = c.Height();
          const u32 tone = art::Mix(art::kNight, art::kDusk, f32(i) / 4);
          for (int k = 0; k < 34; ++k) {
            // The multiplication wraps at 32 bits and scatters neighbouring k over the whole
            // range. Bits from the 8th up move the figure sideways by at most 0.03, and bits from
            // the 16th up set the height of its head.
            const u32 r = seed + u32(k) * 2654435761u;
            const f32 px = -cw / 2 + cw * (f32(k) + 0.5f) / 34 + (f32((r >> 8) % 100) / 100 - 0.5f) * 0.06f;
            const f32 top = chh * (0.1f + 0.2f * f32((r >> 16) % 100) / 100);
            c.Ellipse(px, top, 0.09f, 0.1f);
            c.Fill(tone);
            cairo_new_path(c.Cr());
            c.RoundRect(px, top - 0.12f, 0.14f, 0.18f, 0.05f);
            c.Fill(tone);
            cairo_new_path(c.Cr());
          }
        };
        break;
      case FrontKind::BottomBand:
        h = 0.34f, y = -0.2f - 0.02f * f32(i % 2);
        art = [=](Canvas& c) {
          const f32 cw = c.Width(), chh = c.Height();
          // The layers take turns: a tuft of grass at each of the 40 places, a bush at every
          // second one, a post at every fifth. With six tracks each kind appears twice, and a new
          // seed for each track keeps the two from matching.
          const u32 kindOfLayer = u32(i % 3);
          for (int k = 0; k < 40; ++k) {
            const u32 r = seed + u32(k) * 2654435761u;
            const f32 px = -cw / 2 + cw * (f32(k) + 0.5f) / 40 + (f32((r >> 8) % 100) / 100 - 0.5f) * 0.08f;
            const f32 base = -chh / 2;
            if (kindOfLayer == 0) {
              c.Polygon({{px - 0.04f, base}, {px - 0.01f, base + chh * 0.5f}, {px + 0.01f, base + chh * 0.2f},
                         {px + 0.03f, base + chh * 0.55f}, {px + 0.05f, base}});
              c.FillAndStroke(art::Darker(art::kGrass, 0.1f), art::kInk, 0.8f);
            } else if (kindOfLayer == 1 && k % 2 == 0) {
              c.Ellipse(px, base + chh * 0.2f, 0.16f, chh * 0.5f);
              c.FillAndStroke(art::Darker(art::kGrass, 0.3f), art::kInk, 0.8f);
            } else if (kindOfLayer == 2 && k % 5 == 0) {
              c.RoundRect(px, base + chh * 0.3f, 0.035f, chh * 0.6f, 0.006f);
              c.FillAndStroke(art::kEarth, art::kInk, 0.8f);
            }
          }
        };
        break;
    }
    if (!art) continue;
    // The picture goes on the root clip itself, where the patterns hang parts under bare clips: a
    // foreground has one picture a layer.
    look::Picture(d, layers[i], x, y, w, h, art);
    Find(d, layers[i])->pixelsPerUnit = 160;
  }
}


}  // namespace

// The tint changes the colour for layer 1 alone; for any other layer `tinted` has no effect.
u32 PatternLayerColour(u32 layer, bool tinted) { return tinted && layer == 1 ? 0xF0F0F0 : 0xFFFFFF; }

// One alpha for the marked motif of each layer. A layer number above 4 is treated as 4, so the
// lookup stays inside the table.
f32 PatternLayerAlpha(u32 layer) {
  static const f32 kAlpha[5] = {0.45f, 0.9f, 0.55f, 0.8f, 0.9f};
  return kAlpha[layer < 5 ? layer : 4];
}

// Where the first motif of each layer stands, in layer units from its centre. ClearOfMarks keeps
// the scattered motifs away from these points, so moving one also changes which clouds, stars and
// bubbles are left out. As with the alpha, numbers above 4 use the last entry.
void PatternMotifPoint(u32 layer, f32* x, f32* y) {
  static const f32 kPoints[5][2] = {{-1.55f, 0.62f}, {-0.72f, 0.32f}, {0.38f, 0.72f}, {1.22f, 0.24f}, {1.72f, 0.86f}};
  *x = kPoints[layer < 5 ? layer : 4][0];
  *y = kPoints[layer < 5 ? layer : 4][1];
}

// Returns true when the asset belongs to the scenery, even if nothing was drawn for it:
// BackgroundNonePiece is claimed and left as it is. Background and backdrop are told by their
// kind, a foreground by how its name begins. False leaves `desc` untouched for another writer to
// try.
bool DescribeSceneryAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  if (info.kind == AssetKind::Background) {
    if (std::string(info.name) != "BackgroundNonePiece") DescribePattern(info, desc);
    return true;
  }
  if (info.kind == AssetKind::Backdrop) {
    DescribeBackdropPlace(desc);
    return true;
  }
  // rfind with position 0 can match at the very start only, so this tests the beginning of the
  // name without searching the rest.
  if (std::string(info.name).rfind("Foreground", 0) == 0) {
    DescribeForegroundEdges(info, desc);
    return true;
  }
  return false;
}

}  // namespace datagen
