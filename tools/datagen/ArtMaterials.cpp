// The ground materials of the level's blocks (see ArtMaterials.h). A body is its material's fill
// and the features scattered on it (pebbles, stones, boards, veins...), each feature drawn at its
// place and again one cell to every side, so that what crosses an edge goes on in the next block.
// Materials made of separate pieces (stone courses, bricks, plates, panels, cobbles) show a joint
// along the cell's left and bottom edges: inside a wall that is the joint between two pieces, on
// an open left side or underside it is the block's edge.
#include "ArtMaterials.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace art {
namespace {

constexpr f32 kTau = 6.2831853f;

f32 Hash(u32 a, u32 b) {
  u32 h = a * 2654435761u ^ (b + 0x9E3779B9u) * 40503u;
  h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
  return f32(h & 0xFFFF) / 65535.0f;
}

void Source(cairo_t* cr, u32 rgb, f32 alpha = 1) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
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

// Calls draw(dx, dy) for the cell itself and its copies one cell to each side, above and below.
template <typename F>
void Tiled(f32 w, f32 h, F draw) {
  for (f32 dy : {0.0f, -h, h})
    for (f32 dx : {0.0f, -w, w}) draw(dx, dy);
}

// The colours of one material.
struct Look {
  u32 body, deep, light, feature, featureEdge;  // fill, its darker and lighter tones, features
  u32 top, topDeep, topLight;                    // what covers the top
  bool joints;                                   // seams along the left and bottom edges
};

Look LookOf(Ground g) {
  switch (g) {
    case Ground::Meadow: return {0xA9784F, 0x8A5F3E, 0xC29470, 0xC7A07A, 0x6E4A32, 0x5CBB4A, 0x3E9538, 0x96E06A, false};
    case Ground::Stone: return {0x8E8B9E, 0x6F6C82, 0xC4C1D0, 0xA9A6B8, 0x5E5B70, 0xD6D3E0, 0xA8A5B8, 0xF0EEF6, true};
    case Ground::Wood: return {0xC68F57, 0x93603A, 0xE2B27A, 0xB07A45, 0x7A4E2C, 0xE8B77E, 0xB7834C, 0xF8D6A4, true};
    case Ground::Snow: return {0xB8DCF0, 0x8DBFDF, 0xE2F3FB, 0xA4CDE8, 0x6E9CC4, 0xFFFFFF, 0xC6E0F2, 0xFFFFFF, false};
    case Ground::Volcanic: return {0x5C4A56, 0x45363F, 0x7A6672, 0xFF7A2E, 0xFFC65A, 0x3C3038, 0x2A2027, 0x5E4C56, false};
    case Ground::Metal: return {0xB2BCCC, 0x808BA0, 0xE0E6EF, 0x9AA5B8, 0x5C6680, 0xF2C94C, 0x2E2C3A, 0xFFE68A, true};
    case Ground::Sand: return {0xE2C286, 0xC9A466, 0xF2DCA8, 0xD0AE72, 0xA8844E, 0xF4E0AE, 0xD9BE82, 0xFFF2D0, false};
    case Ground::Castle: return {0x958DAB, 0x6C6586, 0xBDB6CF, 0x847C9C, 0x57506E, 0xC9C3DA, 0x9A93B2, 0xE8E4F2, true};
    case Ground::Candy: return {0xF2A2C3, 0xD97AA4, 0xFFD2E4, 0xFFF2DA, 0xC86890, 0xFFF8FC, 0xF2C8DC, 0xFFFFFF, false};
    case Ground::Crystal: return {0x6F5B96, 0x54447A, 0x8C78B4, 0xB896F0, 0x3E2F62, 0xD8C6FF, 0x9C80DC, 0xF4EEFF, false};
    case Ground::Tech: return {0x46557A, 0x323E5C, 0x5E6E96, 0x7FE0F4, 0x2A3450, 0x8FF4FF, 0x3FB8D8, 0xE0FFFF, true};
    default: return {0x8E9B7A, 0x5F6C50, 0xAEB99A, 0x9AA886, 0x55624A, 0x58B84A, 0x3A8A38, 0x8ADA62, true};
  }
}

// ---- bodies ----

void Pebbles(Canvas& c, const Look& k, f32 w, f32 h, u32 seed, int count, f32 size) {
  for (int i = 0; i < count; ++i) {
    const f32 px = (Hash(seed, u32(i)) - 0.5f) * w, py = (Hash(seed + 1, u32(i)) - 0.5f) * h;
    const f32 s = size * (0.6f + 0.6f * Hash(seed + 2, u32(i)));
    Tiled(w, h, [&](f32 dx, f32 dy) {
      c.Ellipse(px + dx, py + dy, s * 1.3f, s);
      c.Fill(k.feature);
      c.Stroke(k.featureEdge, 0.55f);
      cairo_new_path(c.Cr());
      c.Ellipse(px + dx - s * 0.2f, py + dy + s * 0.18f, s * 0.5f, s * 0.3f);
      c.Fill(0xFFFFFF, 0.35f);
      cairo_new_path(c.Cr());
    });
  }
}

void Specks(Canvas& c, f32 w, f32 h, u32 seed, int count, f32 r, u32 rgb, f32 alpha) {
  for (int i = 0; i < count; ++i) {
    const f32 px = (Hash(seed, u32(i)) - 0.5f) * w, py = (Hash(seed + 7, u32(i)) - 0.5f) * h;
    Tiled(w, h, [&](f32 dx, f32 dy) { Dot(c, px + dx, py + dy, r * (0.6f + 0.8f * Hash(seed + 3, u32(i))), rgb, alpha); });
  }
}

// A horizontal band that waves once per cell width, so it joins the next cell's.
void WavyBand(Canvas& c, f32 w, f32 y, f32 thick, f32 amp, f32 phase, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  for (f32 dy : {0.0f}) {
    cairo_new_path(cr);
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
      const f32 x = -w / 2 - w * 0.1f + w * 1.2f * f32(i) / n;
      (i ? cairo_line_to : cairo_move_to)(cr, x, y + dy + thick / 2 + amp * std::sin(kTau * x / w + phase));
    }
    for (int i = n; i >= 0; --i) {
      const f32 x = -w / 2 - w * 0.1f + w * 1.2f * f32(i) / n;
      cairo_line_to(cr, x, y + dy - thick / 2 + amp * std::sin(kTau * x / w + phase + 0.8f));
    }
    cairo_close_path(cr);
    c.Fill(rgb, alpha);
    cairo_new_path(cr);
  }
}

// A piece of masonry (a stone, a brick): bevelled, lighter at its top.
void Block(Canvas& c, f32 x0, f32 y0, f32 x1, f32 y1, u32 fill, u32 light, u32 deep, f32 gap) {
  const f32 cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, bw = x1 - x0 - gap, bh = y1 - y0 - gap;
  if (bw <= 0 || bh <= 0) return;
  c.RoundRect(cx, cy, bw, bh, std::min(bw, bh) * 0.18f);
  c.FillVertical(Mix(fill, light, 0.35f), Mix(fill, deep, 0.25f));
  cairo_new_path(c.Cr());
  Line(c, x0 + gap, y1 - gap * 1.1f, x1 - gap, y1 - gap * 1.1f, light, 0.6f, 0.8f);
  Line(c, x0 + gap, y0 + gap * 1.1f, x1 - gap, y0 + gap * 1.1f, deep, 0.6f, 0.7f);
}

void MeadowBody(Canvas& c, const Look& k, f32 w, f32 h) {
  WavyBand(c, w, h * 0.18f, h * 0.16f, h * 0.05f, 0.4f, k.deep, 0.45f);
  WavyBand(c, w, -h * 0.3f, h * 0.12f, h * 0.04f, 2.1f, k.light, 0.35f);
  Specks(c, w, h, 11, 10, c.Line() * 0.5f, k.featureEdge, 0.7f);
  Pebbles(c, k, w, h, 3, 4, w * 0.11f);
  // A root or two.
  cairo_t* cr = c.Cr();
  Tiled(w, h, [&](f32 dx, f32 dy) {
    cairo_new_path(cr);
    cairo_move_to(cr, -w * 0.35f + dx, h * 0.42f + dy);
    cairo_curve_to(cr, -w * 0.3f + dx, h * 0.25f + dy, -w * 0.15f + dx, h * 0.2f + dy, -w * 0.1f + dx, h * 0.05f + dy);
    c.Stroke(k.featureEdge, 0.5f, 0.6f);
    cairo_new_path(cr);
  });
}

void StoneBody(Canvas& c, const Look& k, f32 w, f32 h) {
  // Two courses a cell, two stones a course, the joints of one course between those of the other.
  const f32 gap = c.Line() * 0.7f;
  const f32 joints[2][2] = {{-0.5f, 0.05f}, {-0.22f, 0.3f}};
  for (int r = 0; r < 2; ++r) {
    const f32 y0 = r == 0 ? 0 : -h / 2, y1 = r == 0 ? h / 2 : 0;
    for (int s = 0; s < 2; ++s) {
      const f32 a = joints[r][s] * w, b = (s == 0 ? joints[r][1] : joints[r][0] + 1) * w;
      const u32 tone = Mix(k.body, s ? k.light : k.deep, 0.12f + 0.1f * f32(r));
      Tiled(w, h, [&](f32 dx, f32) { Block(c, a + dx, y0, b + dx, y1, tone, k.light, k.deep, gap); });
    }
  }
  Specks(c, w, h, 21, 9, c.Line() * 0.45f, k.featureEdge, 0.5f);
  // A crack in one stone.
  Line(c, w * 0.12f, h * 0.4f, w * 0.2f, h * 0.22f, k.featureEdge, 0.5f, 0.8f);
  Line(c, w * 0.2f, h * 0.22f, w * 0.16f, h * 0.1f, k.featureEdge, 0.5f, 0.8f);
}

void WoodBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  const f32 board = h / 3;
  const f32 joints[3] = {-0.5f, 0.12f, -0.2f};
  for (int r = 0; r < 3; ++r) {
    const f32 y1 = h / 2 - board * f32(r), y0 = y1 - board;
    const u32 tone = Mix(k.body, r % 2 ? k.deep : k.light, 0.12f);
    c.RoundRect(0, (y0 + y1) / 2, w * 1.4f, board, 0);
    c.FillVertical(Mix(tone, k.light, 0.2f), Mix(tone, k.deep, 0.15f));
    cairo_new_path(cr);
    // Grain: long thin waves along the board.
    for (int g = 0; g < 2; ++g) {
      cairo_new_path(cr);
      const f32 gy = y0 + board * (0.3f + 0.4f * f32(g));
      for (int i = 0; i <= 16; ++i) {
        const f32 x = -w * 0.7f + w * 1.4f * f32(i) / 16;
        (i ? cairo_line_to : cairo_move_to)(cr, x, gy + board * 0.08f * std::sin(kTau * x / w * 2 + f32(r * 2 + g)));
      }
      c.Stroke(k.deep, 0.45f, 0.5f);
    }
    cairo_new_path(cr);
    // The gap under the board, and where one board ends and the next begins: a joint and two nails.
    Line(c, -w * 0.7f, y0, w * 0.7f, y0, k.featureEdge, 0.8f);
    const f32 jx = joints[r] * w;
    Tiled(w, h, [&](f32 dx, f32) {
      Line(c, jx + dx, y0, jx + dx, y1, k.featureEdge, 0.8f);
      Dot(c, jx + dx + w * 0.07f, (y0 + y1) / 2, c.Line() * 0.7f, k.featureEdge);
      Dot(c, jx + dx - w * 0.07f, (y0 + y1) / 2, c.Line() * 0.7f, k.featureEdge);
    });
  }
  // A knot.
  Tiled(w, h, [&](f32 dx, f32 dy) {
    c.Ellipse(w * 0.28f + dx, -h * 0.02f + dy, w * 0.1f, board * 0.42f);
    c.Fill(k.deep, 0.5f);
    c.Stroke(k.featureEdge, 0.5f, 0.7f);
    cairo_new_path(cr);
  });
}

void SnowBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  // Facets of packed ice, lighter and darker, and cracks between them.
  const f32 facets[4][6] = {{-0.5f, 0.5f, -0.05f, 0.5f, -0.3f, 0.0f},
                            {0.1f, 0.1f, 0.5f, 0.35f, 0.35f, -0.2f},
                            {-0.4f, -0.1f, 0.0f, -0.5f, -0.45f, -0.5f},
                            {0.05f, 0.5f, 0.3f, 0.5f, 0.12f, 0.3f}};
  for (int i = 0; i < 4; ++i)
    Tiled(w, h, [&](f32 dx, f32 dy) {
      c.Polygon({{facets[i][0] * w + dx, facets[i][1] * h + dy},
                 {facets[i][2] * w + dx, facets[i][3] * h + dy},
                 {facets[i][4] * w + dx, facets[i][5] * h + dy}});
      c.Fill(i % 2 ? k.deep : k.light, 0.55f);
      cairo_new_path(cr);
    });
  Tiled(w, h, [&](f32 dx, f32 dy) {
    Line(c, -w * 0.3f + dx, 0.0f + dy, w * 0.1f + dx, h * 0.1f + dy, k.featureEdge, 0.45f, 0.6f);
    Line(c, w * 0.1f + dx, h * 0.1f + dy, w * 0.35f + dx, -h * 0.2f + dy, k.featureEdge, 0.45f, 0.6f);
  });
  // Glints.
  for (int i = 0; i < 3; ++i) {
    const f32 gx = (Hash(31, u32(i)) - 0.5f) * w, gy = (Hash(32, u32(i)) - 0.5f) * h;
    Tiled(w, h, [&](f32 dx, f32 dy) {
      Line(c, gx + dx - c.Line(), gy + dy, gx + dx + c.Line(), gy + dy, 0xFFFFFF, 0.5f);
      Line(c, gx + dx, gy + dy - c.Line(), gx + dx, gy + dy + c.Line(), 0xFFFFFF, 0.5f);
    });
  }
}

void VolcanicBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  Specks(c, w, h, 41, 12, c.Line() * 0.7f, k.deep, 0.8f);
  Specks(c, w, h, 43, 6, c.Line() * 0.5f, k.light, 0.8f);
  // Glowing veins: a soft glow under a bright line, crossing the cell and going on in the next.
  const f32 veins[2][8] = {{-0.5f, 0.2f, -0.2f, 0.05f, 0.1f, 0.25f, 0.5f, 0.2f},
                           {-0.1f, 0.5f, -0.05f, 0.05f, 0.25f, -0.25f, 0.2f, -0.5f}};
  for (const auto& v : veins)
    for (int pass = 0; pass < 2; ++pass)
      Tiled(w, h, [&](f32 dx, f32 dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, v[0] * w + dx, v[1] * h + dy);
        for (int i = 2; i < 8; i += 2) cairo_line_to(cr, v[i] * w + dx, v[i + 1] * h + dy);
        if (pass == 0) c.Stroke(k.feature, 2.2f, 0.35f);
        else c.Stroke(k.featureEdge, 0.7f, 1.0f);
        cairo_new_path(cr);
      });
}

void MetalBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  // One plate a cell, lighter at its top; a sheen across it; rivets in its corners.
  c.RoundRect(0, 0, w * 1.4f, h * 1.4f, 0);
  c.FillVertical(Mix(k.body, k.light, 0.3f), Mix(k.body, k.deep, 0.25f));
  cairo_new_path(cr);
  c.Polygon({{-w * 0.1f, h / 2}, {w * 0.08f, h / 2}, {-w * 0.18f, -h / 2}, {-w * 0.36f, -h / 2}});
  c.Fill(0xFFFFFF, 0.3f);
  cairo_new_path(cr);
  c.RoundRect(w * 0.02f, h * 0.02f, w * 0.78f, h * 0.7f, h * 0.06f);
  c.Stroke(k.deep, 0.6f, 0.8f);
  cairo_new_path(cr);
  for (f32 sx : {-1.0f, 1.0f})
    for (f32 sy : {-1.0f, 1.0f}) {
      const f32 x = sx * w * 0.36f + w * 0.02f, y = sy * h * 0.33f + h * 0.02f;
      Dot(c, x, y, c.Line() * 1.1f, k.featureEdge);
      Dot(c, x - c.Line() * 0.3f, y + c.Line() * 0.3f, c.Line() * 0.5f, k.light);
    }
}

void SandBody(Canvas& c, const Look& k, f32 w, f32 h) {
  WavyBand(c, w, h * 0.25f, h * 0.1f, h * 0.05f, 0.0f, k.deep, 0.5f);
  WavyBand(c, w, -h * 0.05f, h * 0.14f, h * 0.04f, 1.7f, k.light, 0.5f);
  WavyBand(c, w, -h * 0.33f, h * 0.08f, h * 0.05f, 3.3f, k.deep, 0.45f);
  Specks(c, w, h, 61, 12, c.Line() * 0.45f, k.featureEdge, 0.6f);
  // A shell.
  cairo_t* cr = c.Cr();
  Tiled(w, h, [&](f32 dx, f32 dy) {
    const f32 sx = -w * 0.22f + dx, sy = -h * 0.18f + dy, r = w * 0.07f;
    cairo_new_path(cr);
    cairo_arc(cr, sx, sy, r, 0, M_PI);
    cairo_close_path(cr);
    c.Fill(0xFFF4E4);
    c.Stroke(k.featureEdge, 0.5f);
    cairo_new_path(cr);
    for (int i = 1; i < 4; ++i) Line(c, sx, sy, sx + r * std::cos(f32(i) * 0.785f), sy + r * std::sin(f32(i) * 0.785f), k.featureEdge, 0.35f);
  });
}

void CastleBody(Canvas& c, const Look& k, f32 w, f32 h) {
  const f32 gap = c.Line() * 0.7f;
  const f32 course = h / 3;
  for (int r = 0; r < 3; ++r) {
    const f32 y1 = h / 2 - course * f32(r), y0 = y1 - course;
    const f32 off = (r % 2) ? w * 0.25f : -w * 0.5f;
    for (int b = 0; b < 2; ++b) {
      const f32 a = off + w * 0.5f * f32(b);
      const u32 tone = Mix(k.body, (r + b) % 2 ? k.deep : k.light, 0.14f);
      Tiled(w, h, [&](f32 dx, f32) { Block(c, a + dx, y0, a + w * 0.5f + dx, y1, tone, k.light, k.deep, gap); });
    }
  }
  Specks(c, w, h, 71, 6, c.Line() * 0.45f, k.featureEdge, 0.5f);
}

void CandyBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  // A layer of cream through the sponge, and sprinkles.
  WavyBand(c, w, -h * 0.12f, h * 0.16f, h * 0.025f, 0.5f, k.feature, 0.95f);
  WavyBand(c, w, h * 0.3f, h * 0.08f, h * 0.02f, 1.5f, k.light, 0.6f);
  const u32 sprinkles[5] = {0xFFFFFF, 0x6FD0F0, 0xFFE066, 0x8CE07A, 0xB07AE8};
  for (int i = 0; i < 9; ++i) {
    const f32 px = (Hash(81, u32(i)) - 0.5f) * w, py = (Hash(82, u32(i)) - 0.5f) * h;
    if (std::fabs(py + h * 0.12f) < h * 0.1f) continue;
    const f32 a = Hash(83, u32(i)) * 3.14f;
    Tiled(w, h, [&](f32 dx, f32 dy) {
      cairo_save(cr);
      cairo_translate(cr, px + dx, py + dy);
      cairo_rotate(cr, a);
      c.RoundRect(0, 0, w * 0.09f, c.Line() * 1.1f, c.Line() * 0.5f);
      c.Fill(sprinkles[i % 5]);
      cairo_new_path(cr);
      cairo_restore(cr);
    });
  }
}

void CrystalBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  Specks(c, w, h, 91, 10, c.Line() * 0.6f, k.deep, 0.8f);
  // Crystals set in the rock, pointing different ways.
  const f32 set[3][4] = {{-0.22f, 0.12f, 0.5f, 0.55f}, {0.25f, -0.2f, -0.4f, 0.45f}, {0.05f, 0.32f, 0.1f, 0.3f}};
  for (const auto& s : set)
    Tiled(w, h, [&](f32 dx, f32 dy) {
      cairo_save(cr);
      cairo_translate(cr, s[0] * w + dx, s[1] * h + dy);
      cairo_rotate(cr, s[2]);
      const f32 len = h * s[3], half = len * 0.28f;
      c.Polygon({{-half, -len / 2}, {-half, len * 0.25f}, {0, len / 2}, {half, len * 0.25f}, {half, -len / 2}});
      c.Fill(k.feature);
      c.Stroke(k.featureEdge, 0.6f);
      cairo_new_path(cr);
      c.Polygon({{-half * 0.2f, -len / 2}, {-half * 0.2f, len * 0.22f}, {0, len * 0.42f}, {half * 0.55f, len * 0.2f},
                 {half * 0.55f, -len / 2}});
      c.Fill(0xFFFFFF, 0.35f);
      cairo_new_path(cr);
      cairo_restore(cr);
    });
}

void TechBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  c.RoundRect(0, 0, w * 1.4f, h * 1.4f, 0);
  c.FillVertical(Mix(k.body, k.light, 0.25f), k.body);
  cairo_new_path(cr);
  // Traces with pads at their ends, and two lamps.
  const f32 traces[3][6] = {{-0.5f, 0.15f, -0.1f, 0.15f, 0.1f, -0.15f},
                            {0.1f, -0.15f, 0.5f, -0.15f, 0.5f, -0.15f},
                            {0.22f, 0.5f, 0.22f, 0.1f, 0.32f, 0.0f}};
  for (const auto& t : traces) {
    cairo_new_path(cr);
    cairo_move_to(cr, t[0] * w, t[1] * h);
    cairo_line_to(cr, t[2] * w, t[3] * h);
    cairo_line_to(cr, t[4] * w, t[5] * h);
    c.Stroke(k.feature, 0.7f, 0.85f);
    cairo_new_path(cr);
  }
  for (const auto& p : std::vector<std::pair<f32, f32>>{{0.1f, -0.15f}, {0.32f, 0.0f}, {-0.1f, 0.15f}}) {
    c.Ellipse(p.first * w, p.second * h, c.Line() * 2.2f, c.Line() * 2.2f);
    c.Fill(k.featureEdge);
    c.Stroke(k.feature, 0.6f);
    cairo_new_path(cr);
  }
  Dot(c, -w * 0.3f, -h * 0.3f, c.Line() * 0.9f, 0x7CFF9A);
  Dot(c, -w * 0.18f, -h * 0.3f, c.Line() * 0.9f, 0xFF7A8A);
}

void JungleBody(Canvas& c, const Look& k, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  // Cobbles set in dark mortar, moss on their tops.
  const f32 cobbles[5][4] = {{-0.27f, 0.25f, 0.44f, 0.46f},
                             {0.2f, 0.27f, 0.5f, 0.42f},
                             {-0.05f, -0.22f, 0.5f, 0.5f},
                             {0.42f, -0.2f, 0.34f, 0.44f},
                             {-0.44f, -0.22f, 0.3f, 0.46f}};
  for (int i = 0; i < 5; ++i) {
    const auto& s = cobbles[i];
    Tiled(w, h, [&](f32 dx, f32 dy) {
      const f32 x = s[0] * w + dx, y = s[1] * h + dy, cw = s[2] * w, chh = s[3] * h;
      c.Ellipse(x, y, cw, chh);
      c.FillVertical(Mix(k.body, k.light, 0.3f + 0.1f * f32(i % 2)), Mix(k.body, k.deep, 0.2f));
      c.Stroke(k.featureEdge, 0.6f);
      cairo_new_path(cr);
      c.Ellipse(x - cw * 0.12f, y + chh * 0.28f, cw * 0.62f, chh * 0.3f);
      c.Fill(k.top, 0.75f);
      cairo_new_path(cr);
    });
  }
}

// ---- tops ----

// The thickness of a top at x: thinnest at the cell's edges, where the next block's top joins on,
// with `bumps` rises across the cell.
f32 Thickness(f32 x, f32 w, f32 base, f32 amp, int bumps) {
  const f32 u = (x + w / 2) / w;
  return base + amp * std::fabs(std::sin(3.14159265f * f32(bumps) * u));
}

using Profile = std::function<f32(f32)>;

// The outline of a top's upper edge (the profile gives its height above the cell's upper edge at
// x), from the left of the cell, `bleed` before it, to its right end and down to the edge.
void TopEdgePath(Canvas& c, f32 w, f32 h, f32 bleed, const Profile& profile) {
  cairo_t* cr = c.Cr();
  const f32 y = h / 2, l = c.Line();
  cairo_new_path(cr);
  const int n = 48;
  for (int i = 0; i <= n; ++i) {
    const f32 x = -w / 2 - bleed + (w + bleed - l / 2) * f32(i) / n;
    (i ? cairo_line_to : cairo_move_to)(cr, x, y + profile(std::min(x, w / 2 - l)));
  }
  cairo_line_to(cr, w / 2 - l / 2, y);
}

// A top filled from just under the cell's upper edge to its profile, lighter towards its top, its
// upper edge and right end outlined. The right end's outline lies inside the cell, in line with the
// right face's.
void FillTop(Canvas& c, f32 w, f32 h, f32 bleed, const Look& k, const Profile& profile, f32 rise) {
  cairo_t* cr = c.Cr();
  const f32 l = c.Line();
  TopEdgePath(c, w, h, bleed, profile);
  cairo_line_to(cr, w / 2, h / 2 - l);
  cairo_line_to(cr, -w / 2 - bleed, h / 2 - l);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, h / 2 + rise * 0.8f, 0, h / 2 - l);
  auto stop = [&](f64 at, u32 rgb) {
    cairo_pattern_add_color_stop_rgb(p, at, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  };
  stop(0, k.topLight);
  stop(0.5, k.top);
  stop(1, k.topDeep);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  TopEdgePath(c, w, h, bleed, profile);
  c.Stroke(kInk, 1);
  cairo_new_path(cr);
}

// Blades of grass standing on a top, inside the cell.
void Blades(Canvas& c, f32 w, f32 h, const Look& k, u32 seed, int count, f32 base, f32 tall) {
  cairo_t* cr = c.Cr();
  for (int i = 0; i < count; ++i) {
    const f32 x = -w * 0.42f + w * 0.84f * (f32(i) + 0.5f) / f32(count) + (Hash(seed, u32(i)) - 0.5f) * w * 0.05f;
    const f32 t = tall * (0.45f + 0.55f * Hash(seed + 1, u32(i)));
    const f32 lean = (Hash(seed + 2, u32(i)) - 0.5f) * w * 0.1f;
    const f32 y = h / 2 + base * 0.5f;
    c.Polygon({{x - w * 0.026f, y}, {x + lean, y + t}, {x + w * 0.026f, y}});
    c.FillVertical(k.topLight, k.top);
    c.Stroke(kInk, 0.7f);
    cairo_new_path(cr);
  }
}

}  // namespace

void GroundBody(Canvas& c, Ground g, f32 w, f32 h, f32 bleed) {
  const Look k = LookOf(g);
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, -w / 2 - bleed, -h / 2 - bleed, w + 2 * bleed, h + 2 * bleed);
  cairo_clip(cr);
  Source(cr, k.body);
  cairo_paint(cr);
  switch (g) {
    case Ground::Meadow: MeadowBody(c, k, w, h); break;
    case Ground::Stone: StoneBody(c, k, w, h); break;
    case Ground::Wood: WoodBody(c, k, w, h); break;
    case Ground::Snow: SnowBody(c, k, w, h); break;
    case Ground::Volcanic: VolcanicBody(c, k, w, h); break;
    case Ground::Metal: MetalBody(c, k, w, h); break;
    case Ground::Sand: SandBody(c, k, w, h); break;
    case Ground::Castle: CastleBody(c, k, w, h); break;
    case Ground::Candy: CandyBody(c, k, w, h); break;
    case Ground::Crystal: CrystalBody(c, k, w, h); break;
    case Ground::Tech: TechBody(c, k, w, h); break;
    default: JungleBody(c, k, w, h); break;
  }
  if (k.joints) {
    // The joints along the left and the bottom edge (and their copies one cell on).
    Tiled(w, h, [&](f32 dx, f32 dy) {
      Line(c, -w / 2 + dx, -h * 1.5f, -w / 2 + dx, h * 1.5f, k.featureEdge, 0.9f);
      Line(c, -w * 1.5f, -h / 2 + dy, w * 1.5f, -h / 2 + dy, k.featureEdge, 0.9f);
    });
  }
  cairo_restore(cr);
  cairo_new_path(cr);
}

void GroundTop(Canvas& c, Ground g, f32 w, f32 h, f32 bleed, f32 rise) {
  const Look k = LookOf(g);
  const f32 l = c.Line();
  cairo_t* cr = c.Cr();
  switch (g) {
    case Ground::Meadow: {
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.19f, h * 0.05f, 3); };
      Blades(c, w, h, k, 5, 8, h * 0.19f, rise - h * 0.19f);
      FillTop(c, w, h, bleed, k, profile, rise);
      // Clover in the grass.
      Dot(c, w * 0.18f, h / 2 + h * 0.1f, l * 0.9f, 0xFFFFFF, 0.9f);
      Dot(c, -w * 0.25f, h / 2 + h * 0.09f, l * 0.7f, 0xFFE066, 0.9f);
      break;
    }
    case Ground::Jungle: {
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.13f, h * 0.05f, 2); };
      FillTop(c, w, h, bleed, k, profile, rise);
      // Leaves lying on the moss.
      for (int i = 0; i < 3; ++i) {
        const f32 x = -w * 0.3f + w * 0.3f * f32(i), y = h / 2 + h * 0.14f;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, (Hash(7, u32(i)) - 0.5f) * 1.8f);
        c.Ellipse(0, h * 0.07f, w * 0.11f, h * 0.24f);
        c.FillVertical(k.topLight, k.topDeep);
        c.Stroke(kInk, 0.7f);
        cairo_new_path(cr);
        Line(c, 0, -h * 0.02f, 0, h * 0.17f, k.topDeep, 0.5f);
        cairo_restore(cr);
      }
      break;
    }
    case Ground::Stone:
    case Ground::Castle: {
      // A coping of slabs, a joint where one block's slab meets the next.
      auto profile = [=](f32) { return h * 0.15f; };
      FillTop(c, w, h, bleed, k, profile, h * 0.15f);
      Line(c, -w / 2 + l * 0.5f, h / 2, -w / 2 + l * 0.5f, h / 2 + h * 0.15f, kInk, 0.7f, 0.8f);
      Line(c, -w / 2 + l, h / 2 + h * 0.15f - l * 1.2f, w / 2 - l * 1.5f, h / 2 + h * 0.15f - l * 1.2f, 0xFFFFFF, 0.6f, 0.7f);
      break;
    }
    case Ground::Wood: {
      auto profile = [=](f32) { return h * 0.13f; };
      FillTop(c, w, h, bleed, k, profile, h * 0.13f);
      Dot(c, -w * 0.35f, h / 2 + h * 0.065f, l * 0.6f, k.featureEdge);
      Dot(c, w * 0.33f, h / 2 + h * 0.065f, l * 0.6f, k.featureEdge);
      Line(c, -w / 2 + l, h / 2 + h * 0.13f - l * 1.1f, w / 2 - l * 1.5f, h / 2 + h * 0.13f - l * 1.1f, 0xFFFFFF, 0.5f, 0.6f);
      break;
    }
    case Ground::Snow: {
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.16f, h * 0.1f, 2); };
      FillTop(c, w, h, bleed, k, profile, rise);
      for (int i = 0; i < 2; ++i) Dot(c, -w * 0.2f + w * 0.35f * f32(i), h / 2 + h * 0.14f, l * 0.6f, 0xCFE8FF);
      break;
    }
    case Ground::Volcanic: {
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.1f, h * 0.05f, 4); };
      FillTop(c, w, h, bleed, k, profile, rise);
      for (int i = 0; i < 3; ++i) Dot(c, -w * 0.3f + w * 0.28f * f32(i), h / 2 + h * 0.06f, l * 0.7f, 0xFFB04A);
      break;
    }
    case Ground::Metal: {
      // A rail striped in amber and ink.
      auto profile = [=](f32) { return h * 0.14f; };
      FillTop(c, w, h, bleed, k, profile, h * 0.14f);
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_rectangle(cr, -w / 2 - bleed, h / 2, w + bleed - l, h * 0.14f - l * 0.6f);
      cairo_clip(cr);
      for (int i = -1; i < 5; ++i) {
        const f32 x = -w / 2 + w * 0.25f * f32(i);
        c.Polygon({{x, h / 2}, {x + w * 0.12f, h / 2}, {x + w * 0.2f, h / 2 + h * 0.15f}, {x + w * 0.08f, h / 2 + h * 0.15f}});
        c.Fill(k.topDeep);
        cairo_new_path(cr);
      }
      cairo_restore(cr);
      break;
    }
    case Ground::Sand: {
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.12f, h * 0.06f, 1); };
      FillTop(c, w, h, bleed, k, profile, rise);
      break;
    }
    case Ground::Candy: {
      // Frosting in round dollops with sprinkles.
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.12f, h * 0.1f, 3); };
      FillTop(c, w, h, bleed, k, profile, rise);
      const u32 sprinkles[3] = {0xFF6FA8, 0x6FD0F0, 0xFFE066};
      for (int i = 0; i < 3; ++i) {
        c.RoundRect(-w * 0.33f + w * 0.33f * f32(i), h / 2 + h * 0.12f, w * 0.07f, l, l * 0.5f);
        c.Fill(sprinkles[i]);
        cairo_new_path(cr);
      }
      break;
    }
    case Ground::Crystal: {
      auto profile = [=](f32 x) { return Thickness(x, w, h * 0.08f, h * 0.03f, 2); };
      const f32 points[3][3] = {{-0.25f, 0.3f, -0.25f}, {0.05f, 0.4f, 0.1f}, {0.3f, 0.26f, 0.3f}};
      for (const auto& p : points) {
        cairo_save(cr);
        cairo_translate(cr, p[0] * w, h / 2 + h * 0.04f);
        cairo_rotate(cr, p[2]);
        const f32 len = h * p[1], half = w * 0.05f;
        c.Polygon({{-half, 0}, {-half, len * 0.7f}, {0, len}, {half, len * 0.7f}, {half, 0}});
        c.FillVertical(k.topLight, k.topDeep);
        c.Stroke(kInk, 0.8f);
        cairo_new_path(cr);
        cairo_restore(cr);
      }
      FillTop(c, w, h, bleed, k, profile, rise);
      break;
    }
    default: {  // Tech: a glowing strip
      auto profile = [=](f32) { return h * 0.1f; };
      c.RoundRect(0, h / 2 + h * 0.13f, w, h * 0.14f, h * 0.05f);
      c.Fill(k.top, 0.3f);
      cairo_new_path(cr);
      FillTop(c, w, h, bleed, k, profile, h * 0.1f);
      break;
    }
  }
}

void GroundRightFace(Canvas& c, Ground, f32 w, f32 h, f32 bleed) {
  // The outline inside the cell, where the next block's bleed covers it in a wall.
  const f32 l = c.Line();
  Line(c, w / 2 - l / 2, -h / 2 - bleed, w / 2 - l / 2, h / 2, kInk, 1);
}

u32 GroundBodyColour(Ground g) { return LookOf(g).body; }

}  // namespace art
