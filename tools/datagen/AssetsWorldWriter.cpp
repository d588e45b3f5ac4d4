// The looks of the pieces a level's grid is drawn with (the rules in data/assets/README.md). The map
// places every block piece at its cell's top-left corner, so a block's picture covers the cell
// (0.12 wide, 0.10 high) to the right of and below the piece's origin; figures that stand on a cell
// (exits, doors, checkpoint flags) rise from its bottom edge.
//
// - Ground blocks (the cube in each of the twelve styles, the crate, jet pads, fans, bridges) are
//   drawn in light greys: the map tints them with the level's block colours, so the tint shows.
// - Hazards (lava, tar, spikes, lasers), water and ice keep their own colours and shapes, so no
//   tint or style makes one look like another or like ground.
// - Pickups float in the middle of their cell; signs stand on posts.
// Clips whose frame the pieces set as a state show one picture per frame; clips that only time a
// piece stay bare. Nothing is labelled.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "ArtKit.h"
#include "ArtMaterials.h"
#include "AssetsLook.h"
#include "AssetsScene.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/World/DoorPieces.h"

namespace datagen {
namespace {

using art::Canvas;
using art::Sign;
using look::Find;

constexpr f32 kCellW = 0.12f, kCellH = 0.10f;
constexpr f32 kCellX = kCellW / 2, kCellY = -kCellH / 2;  // the cell's centre from the piece's origin
using look::kWorldDrawScale;
using look::kWorldPixelsPerUnit;

// Light greys for the tinted pieces.
constexpr u32 kTintHigh = 0xFFFFFF, kTintLight = 0xEDEDED, kTintMid = 0xC8C8C8, kTintLow = 0xA4A4A4,
              kTintDeep = 0x7E7E7E;
constexpr u32 kSteel = 0xB8C2D6, kSteelDark = 0x6E7891, kGold = 0xF2C13B, kGoldDark = 0xB8861E;

ClipArt Blank() {
  return [](Canvas&) {};
}

// ---- the clip helpers ----

AnimClipSpec* Clip(AnimAssetSpec* d, const std::string& name) {
  AnimClipSpec* clip = Find(d, name);
  if (!clip) {
    look::Add(d, name);
    clip = Find(d, name);
  }
  return clip;
}

// The clip shows `art` over (w, h) centred (dx, dy) from the cell's centre.
void OnCell(AnimAssetSpec* d, const std::string& clip, f32 w, f32 h, ClipArt art, f32 dx = 0, f32 dy = 0) {
  Clip(d, clip);
  look::Picture(d, clip, kCellX + dx, kCellY + dy, w, h, std::move(art));
}

// One picture per frame, each over (w, h) at the same place; the clip keeps at least that many
// frames (the frames past the pictures show the last one).
void OnCellFrames(AnimAssetSpec* d, const std::string& clip, f32 w, f32 h, std::vector<ClipArt> frames, f32 dx = 0,
                  f32 dy = 0) {
  AnimClipSpec* c = Clip(d, clip);
  c->frames = std::max<u16>(c->frames, u16(frames.size()));
  look::FramePictures(d, clip, kCellX + dx, kCellY + dy, w, h, std::move(frames));
}

// A painter that draws about the cell's centre on a picture whose middle is (dx, dy) from it.
ClipArt InCellFrame(ClipArt art, f32 dx, f32 dy) {
  return [art, dx, dy](Canvas& c) {
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), -dx, -dy);
    art(c);
    cairo_restore(c.Cr());
  };
}

void Loop(AnimAssetSpec* d, const std::string& clip, u16 frames) {
  if (AnimClipSpec* c = Find(d, clip)) {
    c->frames = frames;
    c->playing = true;
    c->loop = true;
  }
}

// ---- shapes ----

void Path(Canvas& c, const std::vector<std::pair<f32, f32>>& points) { c.Polygon(points); }

// The body of a ground block filling the cell: rounded, lighter at the top, with the ink outline.
void Slab(Canvas& c, f32 w, f32 h, u32 top = kTintHigh, u32 bottom = kTintMid) {
  const f32 inset = c.Line() * 0.5f;
  c.RoundRect(0, 0, w - 2 * inset, h - 2 * inset, std::min(w, h) * 0.12f);
  c.FillVertical(top, bottom);
  c.Stroke(art::kInk, 1);
  cairo_new_path(c.Cr());
}

// A thin light line just under the block's top edge: the surface a player stands on.
void TopLight(Canvas& c, f32 w, f32 h) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, -w / 2 + w * 0.12f, h / 2 - c.Line() * 2.2f);
  cairo_line_to(cr, w / 2 - w * 0.12f, h / 2 - c.Line() * 2.2f);
  c.Stroke(0xFFFFFF, 1.2f, 0.9f);
  cairo_new_path(cr);
}

void Line(Canvas& c, f32 x0, f32 y0, f32 x1, f32 y1, u32 rgb, f32 lines, f32 alpha = 1) {
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  c.Stroke(rgb, lines, alpha);
  cairo_new_path(cr);
}

void Dot(Canvas& c, f32 x, f32 y, f32 r, u32 fill, f32 alpha = 1) {
  c.Ellipse(x, y, 2 * r, 2 * r);
  c.Fill(fill, alpha);
  cairo_new_path(c.Cr());
}

// ---- the cube's twelve styles ----

// A block's picture covers its cell and a little more than a line's width beyond its left and bottom edges (the bleed:
// the same material as the block beside it, so two blocks join without a seam), and rises above the
// cell with the material's top. The map draws the cells of a row left to right and the rows bottom
// up, and a cell further right or higher up is nearer: the block to the right covers the outline
// along this block's right edge with its bleed, and the block above covers the top, so the top
// shows only on an open top and the right face's outline only on an open right side.
constexpr f32 kCubeBleed = 1.7f * art::kLinePixels / art::ScreenPixels(kWorldDrawScale);
constexpr f32 kCubeRise = kCellH * 0.42f;
constexpr f32 kCubeW = kCellW + kCubeBleed, kCubeH = kCellH + kCubeBleed + kCubeRise;
constexpr f32 kCubeDx = -kCubeBleed / 2, kCubeDy = (kCubeRise - kCubeBleed) / 2;

// The styles' materials, in style order (the levels name a style by its number).
constexpr art::Ground kStyleGround[12] = {
    art::Ground::Meadow, art::Ground::Stone,   art::Ground::Wood,    art::Ground::Snow,
    art::Ground::Volcanic, art::Ground::Metal, art::Ground::Sand,    art::Ground::Castle,
    art::Ground::Candy,  art::Ground::Crystal, art::Ground::Tech,    art::Ground::Jungle};

// The block of a style.
ClipArt CubeStyle(u32 style) {
  return [=](Canvas& c) {
    cairo_translate(c.Cr(), -kCubeDx, -kCubeDy);  // the cell's centre
    const art::Ground g = kStyleGround[style % 12];
    art::GroundBody(c, g, kCellW, kCellH, kCubeBleed);
    art::GroundRightFace(c, g, kCellW, kCellH, kCubeBleed);
    art::GroundTop(c, g, kCellW, kCellH, kCubeBleed, kCubeRise);
  };
}

void DescribeCube(AnimAssetSpec* d) {
  std::vector<ClipArt> styles;
  for (u32 s = 0; s < 12; ++s) styles.push_back(CubeStyle(s));
  OnCellFrames(d, "kCubeTypeClip", kCubeW, kCubeH, styles, kCubeDx, kCubeDy);
}

// ---- crates, pads and plates (tinted) ----

ClipArt Crate() {
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    Slab(c, w, h, kTintLight, kTintMid);
    c.RoundRect(0, 0, w * 0.8f, h * 0.76f, 0.004f);
    c.Stroke(kTintDeep, 0.8f);
    cairo_new_path(c.Cr());
    Line(c, -w * 0.4f, -h * 0.38f, w * 0.4f, h * 0.38f, kTintDeep, 1.2f);
    Line(c, -w * 0.4f, h * 0.38f, w * 0.4f, -h * 0.38f, kTintDeep, 1.2f);
    TopLight(c, w, h);
  };
}

// A launch pad: a block with vents and an up arrow.
ClipArt JetPad() {
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    Slab(c, w, h, kTintHigh, kTintLow);
    for (int k = -1; k <= 1; ++k) {
      c.RoundRect(f32(k) * w * 0.28f, h * 0.3f, w * 0.16f, h * 0.14f, h * 0.05f);
      c.FillAndStroke(kTintDeep, art::kInk, 0.6f);
    }
    Path(c, {{0, h * 0.12f}, {w * 0.16f, -h * 0.1f}, {w * 0.06f, -h * 0.1f}, {w * 0.06f, -h * 0.34f},
             {-w * 0.06f, -h * 0.34f}, {-w * 0.06f, -h * 0.1f}, {-w * 0.16f, -h * 0.1f}});
    c.FillAndStroke(0xFFFFFF, art::kInk, 0.7f);
  };
}

ClipArt JetNozzle() {
  return [](Canvas& c) {
    const f32 w = kCellW;
    c.RoundRect(0, 0, w * 0.5f, c.Height() * 0.7f, 0.006f);
    c.FillAndStroke(kTintMid);
  };
}

ClipArt Floater() {
  return [](Canvas& c) {
    const f32 w = kCellW * 1.0f, h = kCellH * 0.45f;
    c.RoundRect(0, 0, w * 0.96f, h, h * 0.4f);
    c.FillVertical(kTintHigh, kTintLow);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    for (f32 s : {-1.0f, 1.0f}) {
      Path(c, {{s * w * 0.42f, 0}, {s * w * 0.3f, h * 0.3f}, {s * w * 0.3f, -h * 0.3f}});
      c.FillAndStroke(kTintDeep, art::kInk, 0.6f);
    }
  };
}

// A pressure plate on the floor of its cell, pointing the way its bridge grows (1 right, 0 left,
// 2 the bridge's own hologram block).
ClipArt Plate(int kind) {
  return [kind](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    if (kind == 2) {
      c.RoundRect(0, h * 0.28f, w * 0.98f, h * 0.3f, h * 0.08f);
      c.Fill(0x7FE8FF, 0.55f);
      c.Stroke(0xC8F6FF, 0.8f);
      cairo_new_path(cr);
      for (int k = 0; k < 4; ++k) Line(c, -w * 0.38f + w * 0.25f * f32(k), h * 0.2f, -w * 0.3f + w * 0.25f * f32(k),
                                       h * 0.36f, 0xFFFFFF, 0.6f, 0.8f);
      return;
    }
    c.RoundRect(0, -h * 0.4f, w * 0.9f, h * 0.16f, h * 0.04f);
    c.FillAndStroke(kSteelDark);
    c.RoundRect(0, -h * 0.28f, w * 0.7f, h * 0.12f, h * 0.04f);
    c.FillAndStroke(art::kAmber);
    const f32 s = kind == 1 ? 1.0f : -1.0f;
    Path(c, {{s * w * 0.2f, -h * 0.05f}, {-s * w * 0.05f, h * 0.1f}, {-s * w * 0.05f, -h * 0.2f}});
    c.FillAndStroke(art::kAmber, art::kInk, 0.7f);
  };
}

// ---- water, lava, tar, ice ----

// Water is drawn in two parts: its deep back behind whatever swims in it, and in front of the
// swimmers (layer 5) a see-through veil with the bright line of its surface. Both are near white so
// that the level's water colour tints them.
// The surfaces of liquids slosh in standing waves whose nodes are the cell's edges, so a cell's
// surface meets its neighbour's whatever frame either shows: u runs 0..1 across the cell.
f32 Slosh(f32 x, f32 phase, f32 amp) {
  const f32 u = (x + kCellW / 2) / kCellW;
  return amp * (std::sin(12.566f * u) * std::cos(phase) + 0.6f * std::sin(18.85f * u) * std::sin(phase));
}

f32 WaveY(f32 x, f32 phase) { return kCellH * 0.36f + Slosh(x, phase, kCellH * 0.045f); }

void WaterShape(Canvas& c, f32 phase) {
  const f32 w = kCellW, h = kCellH;
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, -w / 2, -h / 2);
  for (int i = 0; i <= 24; ++i) {
    const f32 x = -w / 2 + w * f32(i) / 24;
    cairo_line_to(cr, x, WaveY(x, phase));
  }
  cairo_line_to(cr, w / 2, -h / 2);
  cairo_close_path(cr);
}

ClipArt WaterBody(u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const f32 phase = 6.2832f * f32(frame) / f32(frames);
    WaterShape(c, phase);
    c.FillVertical(0xB8C8E8, 0x50608C, 0.9f);
    cairo_new_path(c.Cr());
    // Light ripples deep in the water.
    for (int k = 0; k < 2; ++k) {
      const f32 y = -h * 0.1f - h * 0.22f * f32(k), x = w * 0.25f * std::sin(phase + f32(k) * 2.1f);
      Line(c, x - w * 0.12f, y, x + w * 0.12f, y, 0xFFFFFF, 0.7f, 0.3f);
    }
  };
}

ClipArt WaterSurface(u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW;
    const f32 phase = 6.2832f * f32(frame) / f32(frames);
    cairo_t* cr = c.Cr();
    WaterShape(c, phase);
    c.FillVertical(0xF0F8FF, 0xA8C0E8, 0.45f);
    cairo_new_path(cr);
    for (int i = 0; i <= 24; ++i) {
      const f32 x = -w / 2 + w * f32(i) / 24;
      (i ? cairo_line_to : cairo_move_to)(cr, x, WaveY(x, phase));
    }
    c.Stroke(art::kInk, 2.4f, 0.55f);
    c.Stroke(0xFFFFFF, 1.4f, 1.0f);
    cairo_new_path(cr);
    // A glint riding the wave.
    const f32 gx = -w / 2 + w * std::fmod(f32(frame) / f32(frames) * 2.0f, 1.0f);
    Dot(c, gx, WaveY(gx, phase) + c.Line() * 0.3f, c.Line() * 1.2f, 0xFFFFFF, 0.9f);
  };
}

ClipArt WaterFloor() {
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    c.RoundRect(0, -h * 0.44f, w, h * 0.12f, h * 0.04f);
    c.Fill(kTintLight, 0.8f);
    cairo_new_path(c.Cr());
  };
}

// Lava: a molten pool filling its cell to a surface that sloshes just over the cell's top, bright at
// the top and deep red below, crusts and bright veins stirring in it, bubbles rising and bursting
// into sparks, and a glow of heat over it. Like the blocks it bleeds past its left and bottom edges
// and what rises over the cell is covered by lava above, so a pit of lava is one pool.
constexpr f32 kLiquidBleed = 1.7f * art::kLinePixels / art::ScreenPixels(kWorldDrawScale);
constexpr f32 kLavaRise = kCellH * 0.5f;

f32 LavaY(f32 x, f32 phase) { return kCellH * 0.52f + Slosh(x, phase, kCellH * 0.05f); }

ClipArt Lava(u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH, b = kLiquidBleed;
    const f32 t = f32(frame) / f32(frames), phase = 6.2832f * t;
    cairo_t* cr = c.Cr();
    auto surface = [&](bool close) {
      cairo_new_path(cr);
      cairo_move_to(cr, -w / 2 - b, LavaY(-w / 2, phase));
      for (int i = 0; i <= 32; ++i) {
        const f32 x = -w / 2 + w * f32(i) / 32;
        cairo_line_to(cr, x, LavaY(x, phase));
      }
      if (!close) return;
      cairo_line_to(cr, w / 2, -h / 2 - b);
      cairo_line_to(cr, -w / 2 - b, -h / 2 - b);
      cairo_close_path(cr);
    };
    // The heat over the pool.
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, h * 0.5f, 0, h * 0.5f + kLavaRise);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.55, 0.15, 0.4 + 0.1 * std::sin(phase * 2));
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.55, 0.15, 0.0);
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2 - b, h * 0.45f, w + b, kLavaRise);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The body one colour (a pool two cells deep has no band between them), bright only in what
    // rises over the cell.
    surface(true);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, h * 0.57f, 0, h * 0.42f);
    cairo_pattern_add_color_stop_rgb(body, 0, 1.0, 0.88, 0.4);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.93, 0.4, 0.13);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    cairo_save(cr);
    cairo_clip(cr);
    // Crusts drifting in place and bright veins between them.
    for (int k = 0; k < 3; ++k) {
      const f32 x = -w * 0.28f + w * 0.28f * f32(k) + w * 0.04f * std::sin(phase + f32(k) * 2.0f);
      const f32 y = h * 0.05f - h * 0.14f * f32(k % 2);
      c.Ellipse(x, y, w * 0.2f, h * 0.12f);
      c.Fill(0x8A2A14, 0.55f);
      cairo_new_path(cr);
      Line(c, x - w * 0.12f, y + h * 0.09f, x + w * 0.1f, y + h * 0.07f, 0xFFF0A0, 0.7f, 0.8f);
    }
    // Bubbles rising to the surface.
    for (int k = 0; k < 2; ++k) {
      const f32 bt = std::fmod(t * 2 + f32(k) * 0.5f, 1.0f);
      const f32 x = -w * 0.2f + w * 0.4f * f32(k), y = -h * 0.4f + h * 0.85f * bt, r = w * (0.04f + 0.04f * bt);
      c.Ellipse(x, y, 2 * r, 2 * r);
      c.Fill(0xFFE08A, 0.9f);
      c.Stroke(0xC8401E, 0.6f);
      cairo_new_path(cr);
    }
    cairo_restore(cr);
    // The surface: a dark edge and a bright line under it.
    surface(false);
    c.Stroke(0x5A1408, 1.1f);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, -c.Line() * 1.2f);
    surface(false);
    c.Stroke(0xFFF4B0, 0.8f, 0.9f);
    cairo_restore(cr);
    cairo_new_path(cr);
    // A burst at the surface and its sparks, once a loop.
    const f32 pop = std::fmod(t * 2 + 0.85f, 1.0f);
    if (pop < 0.3f) {
      const f32 px = w * 0.2f, py = LavaY(px, phase), k = pop / 0.3f;
      for (int i = 0; i < 4; ++i) {
        const f32 a = 0.6f + 0.65f * f32(i);
        Dot(c, px + std::cos(a) * w * 0.18f * k, py + std::sin(a) * h * 0.35f * k, c.Line() * (1.0f - 0.5f * k), 0xFFD060, 1 - k);
      }
    }
    // Embers rising in the heat.
    for (int i = 0; i < 2; ++i) {
      const f32 et = std::fmod(t + f32(i) * 0.5f, 1.0f);
      Dot(c, -w * 0.25f + w * 0.5f * f32(i) + w * 0.05f * std::sin(et * 9), h * 0.6f + kLavaRise * 0.7f * et, c.Line() * 0.6f,
          0xFFB040, 1 - et);
    }
  };
}

// Tar: a sticky black pool filling its cell, glossy under a slow surface just over the cell's top, a
// bubble swelling and bursting now and then. Bleeds like the blocks; tar above covers the surface.
constexpr f32 kTarRise = kCellH * 0.2f;
f32 TarY(f32 x, f32 phase) { return kCellH * 0.52f + Slosh(x, phase, kCellH * 0.018f); }

ClipArt Tar(u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH, b = kLiquidBleed;
    const f32 t = f32(frame) / f32(frames), phase = 6.2832f * t;
    cairo_t* cr = c.Cr();
    auto surface = [&](bool close) {
      cairo_new_path(cr);
      cairo_move_to(cr, -w / 2 - b, TarY(-w / 2, phase));
      for (int i = 0; i <= 32; ++i) {
        const f32 x = -w / 2 + w * f32(i) / 32;
        cairo_line_to(cr, x, TarY(x, phase));
      }
      if (!close) return;
      cairo_line_to(cr, w / 2, -h / 2 - b);
      cairo_line_to(cr, -w / 2 - b, -h / 2 - b);
      cairo_close_path(cr);
    };
    surface(true);
    c.FillVertical(0x3A2E4C, 0x100C16);
    cairo_save(cr);
    cairo_clip(cr);
    // Slow swirls in the goo and the gloss under its surface.
    for (int k = 0; k < 2; ++k) {
      cairo_new_path(cr);
      const f32 y = -h * 0.05f - h * 0.2f * f32(k);
      for (int i = 0; i <= 16; ++i) {
        const f32 x = -w / 2 + w * f32(i) / 16;
        (i ? cairo_line_to : cairo_move_to)(cr, x, y + h * 0.05f * std::sin(x / w * 6.2832f + phase + f32(k)));
      }
      c.Stroke(0x56466E, 0.8f, 0.6f);
    }
    cairo_new_path(cr);
    c.Ellipse(-w * 0.15f, h * 0.38f, w * 0.5f, h * 0.1f);
    c.Fill(0xFFFFFF, 0.22f);
    cairo_new_path(cr);
    cairo_restore(cr);
    // A bubble swelling on the surface and bursting.
    const f32 bt = std::fmod(t + 0.3f, 1.0f);
    if (bt < 0.8f) {
      const f32 r = w * 0.1f * std::sqrt(bt / 0.8f), bx = w * 0.18f;
      cairo_new_path(cr);
      cairo_arc(cr, bx, TarY(bx, phase), r, 0, 3.1416);
      cairo_close_path(cr);
      c.FillVertical(0x4A3C60, 0x1A1424);
      c.Stroke(art::kInk, 0.8f);
      cairo_new_path(cr);
      Dot(c, bx - r * 0.35f, TarY(bx, phase) + r * 0.5f, r * 0.2f, 0xFFFFFF, 0.6f);
    } else {
      const f32 k = (bt - 0.8f) / 0.2f;
      for (int i = 0; i < 3; ++i)
        Dot(c, w * 0.18f + (f32(i) - 1) * w * 0.12f * k, TarY(w * 0.18f, phase) + h * 0.12f * k * (i == 1 ? 1.4f : 1.0f),
            c.Line() * 0.9f, 0x2A2238, 1 - k);
    }
    surface(false);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
  };
}

// Ice: a block of clear ice, facets catching the light and a shine sweeping across now and then,
// its top a bright glassy lip. Like the ground's blocks it bleeds past its left and bottom edges,
// its top stands above the cell and its right face is outlined inside it, so a run of ice is one
// slab (the block beside or above covers what would show between them).
ClipArt Ice(u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH, b = kCubeBleed;
    cairo_t* cr = c.Cr();
    cairo_translate(cr, -kCubeDx, -kCubeDy);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2 - b, -h / 2 - b, w + 2 * b, h + 2 * b);
    cairo_clip(cr);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, h / 2, 0, -h / 2);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.88, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.55, 0.83, 0.94);
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);
    // Facets, and their copies one cell on so they cross the edges.
    for (f32 dx : {-w, 0.0f, w}) {
      c.Polygon({{-w * 0.5f + dx, h * 0.5f}, {-w * 0.05f + dx, h * 0.5f}, {-w * 0.3f + dx, -h * 0.05f}});
      c.Fill(0xFFFFFF, 0.35f);
      cairo_new_path(cr);
      c.Polygon({{w * 0.1f + dx, -h * 0.5f}, {w * 0.45f + dx, -h * 0.5f}, {w * 0.3f + dx, h * 0.1f}});
      c.Fill(0x4FA8D0, 0.25f);
      cairo_new_path(cr);
      Line(c, -w * 0.3f + dx, -h * 0.05f, w * 0.3f + dx, h * 0.1f, 0x7CC4E4, 0.6f, 0.8f);
      Line(c, w * 0.3f + dx, h * 0.1f, w * 0.5f + dx, h * 0.3f, 0x7CC4E4, 0.6f, 0.8f);
    }
    // A shine sweeping across now and then.
    const f32 t = f32(frame) / f32(frames);
    if (t < 0.3f) {
      const f32 x = -w * 0.8f + w * 1.6f * (t / 0.3f);
      c.Polygon({{x, h / 2}, {x + w * 0.14f, h / 2}, {x - w * 0.06f, -h / 2}, {x - w * 0.2f, -h / 2}});
      c.Fill(0xFFFFFF, 0.7f);
      cairo_new_path(cr);
    }
    cairo_restore(cr);
    // The right face's outline and the glassy lip on the top.
    const f32 l = c.Line();
    Line(c, w / 2 - l / 2, -h / 2 - b, w / 2 - l / 2, h / 2, 0x2E6A8A, 1);
    const f32 lip = h / 2 + h * 0.1f;
    c.Polygon({{-w / 2 - b, h / 2 - l / 2}, {-w / 2 - b, lip}, {w / 2 - l / 2, lip}, {w / 2 - l / 2, h / 2 - l / 2}});
    c.FillVertical(0xFFFFFF, 0xB8E8FA);
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2 - b, lip);
    cairo_line_to(cr, w / 2 - l / 2, lip);
    cairo_line_to(cr, w / 2 - l / 2, h / 2);
    c.Stroke(0x2E6A8A, 1);
    cairo_new_path(cr);
  };
}

// ---- conveyors and fans ----

// A conveyor: a steel block whose top is a dark belt; the belt's chevrons move the way it carries.
ClipArt ConveyorHousing() {
  // A steel housing that joins the next one without a seam (it bleeds past its left and bottom
  // edges like the blocks, and its right face's outline lies inside the next one's bleed), a dark
  // belt along its top and its rollers below.
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH, b = kCubeBleed, l = c.Line();
    cairo_t* cr = c.Cr();
    cairo_translate(cr, b / 2, b / 2);  // the cell's centre
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2 - b, -h / 2 - b, w + b, h + b);
    c.FillVertical(kSteel, kSteelDark);
    cairo_new_path(cr);
    // Bolts along the bottom, their copies one cell on.
    for (f32 x : {-w * 0.25f, w * 0.25f}) Dot(c, x, -h * 0.36f, l * 0.8f, 0x4A5068);
    // The belt: a dark band with its top edge lit, and the rollers under it.
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2 - b, h * 0.08f, w + b, h * 0.42f - l * 0.5f);
    c.Fill(0x343A4E);
    cairo_new_path(cr);
    Line(c, -w / 2 - b, h * 0.08f, w / 2, h * 0.08f, art::kInk, 0.8f);
    Line(c, -w / 2 - b, h / 2 - l * 0.5f, w / 2, h / 2 - l * 0.5f, art::kInk, 1);
    Line(c, -w / 2 - b, h / 2 - l * 1.4f, w / 2, h / 2 - l * 1.4f, 0x7A8298, 0.6f);
    for (f32 x : {-w * 0.25f, w * 0.25f}) {
      c.Ellipse(x, -h * 0.12f, h * 0.3f, h * 0.3f);
      c.FillAndStroke(0x4A5068, art::kInk, 0.6f);
      Dot(c, x, -h * 0.12f, l * 1.1f, kSteel);
    }
    Line(c, w / 2 - l / 2, -h / 2 - b, w / 2 - l / 2, h / 2, art::kInk, 1);
  };
}

// The belt's chevrons in the direction (+1 right, -1 left), moved along by the frame.
ClipArt ConveyorBelt(f32 dir, u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    const f32 shift = dir * w * 0.5f * f32(frame) / f32(frames);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2, h * 0.12f, w, h * 0.32f);
    cairo_clip(cr);
    for (int k = -2; k <= 2; ++k) {
      const f32 x = f32(k) * w * 0.5f + shift;
      Path(c, {{x, h * 0.42f}, {x + dir * w * 0.12f, h * 0.28f}, {x, h * 0.14f}, {x - dir * w * 0.08f, h * 0.14f},
               {x + dir * w * 0.04f, h * 0.28f}, {x - dir * w * 0.08f, h * 0.42f}});
      c.Fill(art::kAmber);
      cairo_new_path(cr);
    }
    cairo_restore(cr);
  };
}

// A fan's housing, its grille facing the way it blows: 0 right, 1 up, 2 down, 3 left.
ClipArt FanHousing(int facing) {
  return [facing](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    Slab(c, w, h, kTintLight, kTintLow);
    const f32 dx = facing == 0 ? 1.0f : facing == 3 ? -1.0f : 0.0f;
    const f32 dy = facing == 1 ? 1.0f : facing == 2 ? -1.0f : 0.0f;
    c.Ellipse(0, 0, h * 0.78f, h * 0.78f);
    c.FillAndStroke(kTintDeep);
    for (int k = 0; k < 4; ++k) {
      const f32 a = f32(k) * 1.5708f + 0.4f;
      Path(c, {{0, 0}, {h * 0.34f * std::cos(a), h * 0.34f * std::sin(a)},
               {h * 0.34f * std::cos(a + 0.7f), h * 0.34f * std::sin(a + 0.7f)}});
      c.FillAndStroke(kTintHigh, art::kInk, 0.5f);
    }
    // The notch on the blowing side.
    Path(c, {{dx * w * 0.5f + dy * w * 0.12f, dy * h * 0.5f + dx * h * 0.12f},
             {dx * w * 0.36f, dy * h * 0.36f},
             {dx * w * 0.5f - dy * w * 0.12f, dy * h * 0.5f - dx * h * 0.12f}});
    c.FillAndStroke(art::kAmber, art::kInk, 0.7f);
    cairo_new_path(cr);
  };
}

// The air a running fan pushes, out of the side it faces into the next cell.
ClipArt FanWind(int facing) {
  return [facing](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const f32 dx = facing == 0 ? 1.0f : facing == 3 ? -1.0f : 0.0f;
    const f32 dy = facing == 1 ? 1.0f : facing == 2 ? -1.0f : 0.0f;
    for (int k = -1; k <= 1; ++k) {
      const f32 ox = dx * w * 0.75f + dy * f32(k) * w * 0.25f, oy = dy * h * 0.75f + dx * f32(k) * h * 0.25f;
      Line(c, ox - dx * w * 0.18f, oy - dy * h * 0.18f, ox + dx * w * 0.18f, oy + dy * h * 0.18f, 0xFFFFFF, 1.0f, 0.8f);
    }
  };
}

void DescribeFan(AnimAssetSpec* d) {
  const f32 area = kCellW * 2.6f;
  OnCellFrames(d, "kMainClip", kCellW, kCellH, {FanHousing(0), FanHousing(1), FanHousing(2), FanHousing(3)});
  // Each direction's on/off clip shows on the main clip's frame of that direction: still, or the
  // air it pushes.
  const char* onOff[4] = {"kOnOffClip", "kTopOnOffClip", "kBottomOnOffClip", "kLeftOnOffClip"};
  for (int f = 0; f < 4; ++f) {
    OnCellFrames(d, onOff[f], area, area, {Blank(), FanWind(f)});
    look::ShowOn(d, onOff[f], "kMainClip", {u16(f)}, 0, 0);
  }
}

// ---- spikes and lasers ----

// Spikes sticking out of their block's side: 0 up, 1 right, 2 down, 3 left.
ClipArt Spikes(int side) {
  return [side](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    cairo_rotate(cr, -1.5708 * side);
    const f32 span = (side % 2) ? h : w;
    // Four steel teeth, each lit on its left flank, their points darkened.
    for (int k = 0; k < 4; ++k) {
      const f32 x0 = -span / 2 + span * f32(k) / 4, x1 = x0 + span / 4, xm = (x0 + x1) / 2;
      c.Polygon({{x0, -h * 0.12f}, {xm, h * 0.44f}, {x1, -h * 0.12f}});
      c.FillVertical(0xF4F8FF, 0x8A94B0);
      c.Stroke(art::kInk, 1);
      cairo_new_path(cr);
      c.Polygon({{x0 + span * 0.03f, -h * 0.1f}, {xm, h * 0.38f}, {xm, -h * 0.1f}});
      c.Fill(0xFFFFFF, 0.55f);
      cairo_new_path(cr);
      c.Polygon({{xm - span * 0.025f, h * 0.3f}, {xm, h * 0.44f}, {xm + span * 0.025f, h * 0.3f}});
      c.Fill(0xC83A4A, 0.9f);
      cairo_new_path(cr);
    }
    // The base plate, striped in warning colours.
    c.RoundRect(0, -h * 0.2f, span, h * 0.18f, h * 0.04f);
    c.Fill(0x3A3F58);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    for (int k = -3; k < 6; ++k) {
      const f32 x = -span / 2 + span * 0.16f * f32(k);
      c.Polygon({{x, -h * 0.29f}, {x + span * 0.08f, -h * 0.29f}, {x + span * 0.14f, -h * 0.11f}, {x + span * 0.06f, -h * 0.11f}});
      c.Fill(art::kAmber);
      cairo_new_path(cr);
    }
    cairo_restore(cr);
    c.RoundRect(0, -h * 0.2f, span, h * 0.18f, h * 0.04f);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    cairo_restore(cr);
  };
}

// The emitter of a laser, its lens facing 0 right, 1 down, 2 left, 3 up.
ClipArt LaserEmitter(int facing) {
  return [facing](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    c.RoundRect(0, 0, w - c.Line(), h - c.Line(), h * 0.12f);
    c.FillVertical(0x5A6078, 0x2A2E40);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    const f32 dx = facing == 0 ? 1.0f : facing == 2 ? -1.0f : 0.0f;
    const f32 dy = facing == 3 ? 1.0f : facing == 1 ? -1.0f : 0.0f;
    c.Ellipse(dx * w * 0.3f, dy * h * 0.3f, h * 0.36f, h * 0.36f);
    c.FillAndStroke(0xFF4A6A);
    Dot(c, dx * w * 0.3f, dy * h * 0.3f, h * 0.07f, 0xFFE0E8);
    // Warning stripes.
    for (int k = -1; k <= 1; ++k) Dot(c, -dx * w * 0.2f + dy * f32(k) * w * 0.2f, -dy * h * 0.2f + dx * f32(k) * h * 0.2f,
                                      h * 0.05f, art::kAmber);
  };
}

// A laser's beam across its cell: a red glow, a pink core and a white-hot line in it.
ClipArt LaserBeam(bool horizontal, u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const f32 pulse = 0.85f + 0.15f * std::sin(6.2832f * f32(frame) / f32(frames));
    const f32 along = horizontal ? w : h, across = h * 0.34f * pulse;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    if (!horizontal) cairo_rotate(cr, 1.5708);
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, -across, 0, across);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.2, 0.35, 0.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 1.0, 0.2, 0.35, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.2, 0.35, 0.0);
    cairo_new_path(cr);
    cairo_rectangle(cr, -along * 0.51f, -across, along * 1.02f, 2 * across);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_new_path(cr);
    cairo_rectangle(cr, -along * 0.51f, -across * 0.28f, along * 1.02f, across * 0.56f);
    c.Fill(0xFF7A9A, 0.95f);
    cairo_new_path(cr);
    cairo_rectangle(cr, -along * 0.51f, -across * 0.09f, along * 1.02f, across * 0.18f);
    c.Fill(0xFFFFFF);
    cairo_new_path(cr);
    cairo_restore(cr);
  };
}

// Sparks running along a beam (frame f of n; the map starts each cell at its own phase).
ClipArt BeamSparks(bool horizontal, u32 f, u32 n) {
  return [=](Canvas& c) {
    const f32 along = horizontal ? kCellW : kCellH;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    if (!horizontal) cairo_rotate(cr, 1.5708);
    for (int k = 0; k < 2; ++k) {
      const f32 t = std::fmod(f32(f) / f32(n) + 0.5f * f32(k), 1.0f);
      const f32 x = -along / 2 + along * t, y = kCellH * 0.06f * std::sin(t * 12.566f + f32(k) * 2);
      Dot(c, x, y, c.Line() * 1.1f, 0xFFFFFF, 0.95f);
      Dot(c, x, y, c.Line() * 2.2f, 0xFFC8D8, 0.4f);
    }
    cairo_restore(cr);
  };
}

// ---- teleporters, monkey bars, shuffles, riddles, crumbling blocks ----

// A portal on the side it sends players out of: 0 up, 1 right, 2 down, 3 left.
ClipArt Portal(int side) {
  return [side](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const f32 dx = side == 1 ? 1.0f : side == 3 ? -1.0f : 0.0f;
    const f32 dy = side == 0 ? 1.0f : side == 2 ? -1.0f : 0.0f;
    // Centred on the block's face, so half of it stands out of the block.
    const f32 cx = dx * w * 0.5f, cy = dy * h * 0.5f;
    const f32 pw = dx != 0 ? w * 0.42f : w * 0.9f, ph = dy != 0 ? h * 0.5f : h * 0.9f;
    c.Ellipse(cx, cy, pw, ph);
    c.FillAndStroke(art::kPlum);
    c.Ellipse(cx, cy, pw * 0.66f, ph * 0.66f);
    c.Fill(0xC89CFF);
    cairo_new_path(c.Cr());
    c.Ellipse(cx, cy, pw * 0.3f, ph * 0.3f);
    c.Fill(0xFFFFFF);
    cairo_new_path(c.Cr());
  };
}

// Rungs on one side of a block: 0 along its underside, 1 on its right face, 2 along its top, 3 on
// its left face.
ClipArt Rungs(int side) {
  return [side](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const bool vertical = side == 1 || side == 3;
    const f32 s = (side == 0 || side == 3) ? -1.0f : 1.0f;
    const f32 pole = vertical ? s * w * 0.58f : s * h * 0.58f;
    if (vertical) {
      Line(c, pole, h * 0.48f, pole, -h * 0.48f, kTintHigh, 2.4f);
      for (int k = 0; k < 3; ++k) Line(c, pole - s * w * 0.1f, h * 0.33f - h * 0.33f * f32(k), pole, h * 0.33f - h * 0.33f * f32(k), kTintHigh, 1.6f);
    } else {
      Line(c, -w * 0.48f, pole, w * 0.48f, pole, kTintHigh, 2.4f);
      for (int k = 0; k < 4; ++k) Line(c, -w * 0.36f + w * 0.24f * f32(k), pole - s * h * 0.1f, -w * 0.36f + w * 0.24f * f32(k), pole, kTintHigh, 1.6f);
    }
  };
}

ClipArt ShuffleBlock(int kind) {
  return [kind](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    Slab(c, w, h, kTintHigh, kTintLow);
    // Arrows both ways: it slides.
    for (f32 s : {-1.0f, 1.0f}) {
      Path(c, {{s * w * 0.38f, 0}, {s * w * 0.18f, h * 0.22f}, {s * w * 0.18f, -h * 0.22f}});
      c.FillAndStroke(kind == 0 ? kTintDeep : art::kAmber, art::kInk, 0.6f);
    }
    Line(c, -w * 0.12f, 0, w * 0.12f, 0, kTintDeep, 1.4f);
  };
}

ClipArt RiddleFace(u32 face, bool solved) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    Slab(c, w, h, solved ? 0xD8FFD8 : 0xFFF0C8, solved ? 0x7CC07C : 0xD0A040);
    const Sign signs[4] = {Sign::Star, Sign::Heart, Sign::Gem, Sign::Crown};
    c.DrawSign(signs[face % 4], 0, 0, h * 0.7f, solved ? art::kLeaf : art::kPlum);
  };
}

ClipArt Crumbling(int state) {
  return [state](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    if (state == 1) return;  // gone
    Slab(c, w, h, 0xE8D2B0, 0xB08A60);
    Line(c, -w * 0.3f, h * 0.5f, -w * 0.05f, 0, 0x6A4A30, 0.9f);
    Line(c, -w * 0.05f, 0, -w * 0.2f, -h * 0.5f, 0x6A4A30, 0.9f);
    Line(c, w * 0.35f, h * 0.1f, w * 0.1f, -h * 0.2f, 0x6A4A30, 0.8f);
    TopLight(c, w, h);
  };
}

// ---- exits, starts, doors, checkpoints ----

// The exit is a capsule pad a player lands on (its cell is solid): a plinth filling the cell with
// a round pad on its top and three lamps on its front, one lit for each gem holder filled. Frames
// 0 to 2 show it closed with 0 to 2 lamps lit, 3 open: the pad glows and a column of light rises
// over it, where a player who stands on the pad is inside it (the column's rings and arrows run
// down it in a loop of their own, shown only on the open frame); 4 and 5 are the editor's marks of
// a plain block's exit and of the secret exit. Pictures are about the cell's centre.
constexpr f32 kExitBeamHeight = kCellH * 1.9f;

void ExitPlinth(Canvas& c, int lit, bool open) {
  const f32 w = kCellW, h = kCellH;
  cairo_t* cr = c.Cr();
  // The plinth, wider at its foot, in dark metal with a bright rim.
  c.Polygon({{-w * 0.5f, -h * 0.5f}, {-w * 0.44f, h * 0.3f}, {w * 0.44f, h * 0.3f}, {w * 0.5f, -h * 0.5f}});
  c.FillVertical(0x5A6380, 0x2C3148);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  Line(c, -w * 0.42f, h * 0.22f, w * 0.42f, h * 0.22f, 0x8E98B8, 0.8f, 0.9f);
  // The lamps.
  for (int k = 0; k < 3; ++k) {
    const f32 x = -w * 0.22f + w * 0.22f * f32(k), y = -h * 0.12f;
    const bool on = open || k < lit;
    if (on) Dot(c, x, y, h * 0.13f, art::kLeaf, 0.35f);
    c.Ellipse(x, y, h * 0.16f, h * 0.16f);
    c.FillAndStroke(on ? 0xA8F0A0 : 0x3A3F58, art::kInk, 0.7f);
  }
  // The pad on the top: a ring with its glass disc.
  c.Ellipse(0, h * 0.34f, w * 0.98f, h * 0.34f);
  c.FillVertical(0xC9D2EA, 0x7E89AA);
  c.Stroke(art::kInk, 1);
  cairo_new_path(cr);
  c.Ellipse(0, h * 0.36f, w * 0.72f, h * 0.22f);
  if (open) c.FillVertical(0xFFFFFF, 0x8CF0FF);
  else c.FillVertical(0x5A6A8A, 0x323A56);
  c.Stroke(art::kInk, 0.8f);
  cairo_new_path(cr);
  if (!open) {
    // Shut: a glass dome over the pad with a lock on it.
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, h * 0.36f);
    cairo_scale(cr, w * 0.4f, h * 0.95f);
    cairo_arc(cr, 0, 0, 1, 0, 3.14159);
    cairo_restore(cr);
    cairo_close_path(cr);
    c.Fill(0xDCEEFF, 0.28f);
    c.Stroke(art::kInk, 0.9f);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, h * 0.36f);
    cairo_scale(cr, w * 0.3f, h * 0.78f);
    cairo_arc(cr, 0, 0, 1, 1.9, 2.7);
    cairo_restore(cr);
    c.Stroke(0xFFFFFF, 1.2f, 0.8f);
    cairo_new_path(cr);
    c.DrawSign(Sign::Lock, 0, h * 0.78f, h * 0.42f, art::kAmber);
  } else {
    // Open: the dome's halves folded down beside the pad.
    for (f32 sx : {-1.0f, 1.0f}) {
      c.Polygon({{sx * w * 0.42f, h * 0.36f}, {sx * w * 0.6f, h * 0.55f}, {sx * w * 0.66f, h * 0.4f}, {sx * w * 0.5f, h * 0.3f}});
      c.Fill(0xDCEEFF, 0.45f);
      c.Stroke(art::kInk, 0.8f);
      cairo_new_path(cr);
    }
  }
}

ClipArt Exit(int state) {
  return [state](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    if (state >= 4) {
      // The editor's marks over a block: a flag on a post, or a question mark.
      c.RoundRect(0, h * 0.9f, w * 0.8f, h * 0.7f, h * 0.16f);
      c.FillAndStroke(state == 5 ? art::kPlum : art::kLeaf);
      c.DrawSign(state == 5 ? Sign::Question : Sign::Flag, 0, h * 0.9f, h * 0.5f, art::kCream);
      return;
    }
    const bool open = state == 3;
    if (open) {
      // The light over the pad, brightest at the pad.
      cairo_pattern_t* glow = cairo_pattern_create_linear(0, h * 0.35f, 0, h * 0.35f + kExitBeamHeight);
      cairo_pattern_add_color_stop_rgba(glow, 0, 0.6, 1.0, 1.0, 0.55);
      cairo_pattern_add_color_stop_rgba(glow, 1, 0.6, 1.0, 1.0, 0.0);
      cairo_new_path(cr);
      cairo_move_to(cr, -w * 0.36f, h * 0.36f);
      cairo_line_to(cr, -w * 0.42f, h * 0.36f + kExitBeamHeight);
      cairo_line_to(cr, w * 0.42f, h * 0.36f + kExitBeamHeight);
      cairo_line_to(cr, w * 0.36f, h * 0.36f);
      cairo_close_path(cr);
      cairo_set_source(cr, glow);
      cairo_fill(cr);
      cairo_pattern_destroy(glow);
    }
    ExitPlinth(c, state, open);
  };
}

// The open exit's rings and arrows running down the column of light, frame f of n.
ClipArt ExitBeam(u32 f, u32 n) {
  return [=](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const f32 t = f32(f) / f32(n);
    for (int k = 0; k < 3; ++k) {
      const f32 u = std::fmod(t + f32(k) / 3.0f, 1.0f);  // 0 at the top, 1 at the pad
      const f32 y = h * 0.36f + kExitBeamHeight * (1 - u), a = std::sin(u * 3.1416f);
      c.Ellipse(0, y, w * (0.5f + 0.25f * u), h * 0.12f);
      c.Stroke(0xFFFFFF, 1.2f, 0.8f * a);
      cairo_new_path(c.Cr());
    }
    // Arrows pointing down into the pad.
    const f32 bob = h * 0.12f * std::sin(t * 6.2832f);
    for (int k = 0; k < 2; ++k) {
      const f32 y = h * 1.05f + h * 0.42f * f32(k) + bob;
      c.Polygon({{-w * 0.22f, y + h * 0.16f}, {0, y - h * 0.08f}, {w * 0.22f, y + h * 0.16f}, {w * 0.12f, y + h * 0.16f},
                 {0, y + h * 0.03f}, {-w * 0.12f, y + h * 0.16f}});
      c.FillAndStroke(0xFFFFFF, art::kInk, 0.8f);
    }
  };
}

// The start block: a solid block the players appear on (they stand on its top): a stone plinth
// with a glowing pad on its top and the pad's light rising over it. Pictures are about the
// cell's centre.
ClipArt Start() {
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    // The light over the pad, fading upwards.
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, h * 0.4f, 0, h * 1.0f);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0xF6 / 255.0, 0xB7 / 255.0, 0x3C / 255.0, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0xF6 / 255.0, 0xB7 / 255.0, 0x3C / 255.0, 0.0);
    cairo_new_path(cr);
    cairo_move_to(cr, -w * 0.4f, h * 0.42f);
    cairo_line_to(cr, -w * 0.3f, h * 1.0f);
    cairo_line_to(cr, w * 0.3f, h * 1.0f);
    cairo_line_to(cr, w * 0.4f, h * 0.42f);
    cairo_close_path(cr);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // The plinth.
    c.Polygon({{-w * 0.5f, -h * 0.5f}, {-w * 0.44f, h * 0.32f}, {w * 0.44f, h * 0.32f}, {w * 0.5f, -h * 0.5f}});
    c.FillVertical(0xE6DCC8, 0xA99E88);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    Line(c, -w * 0.44f, -h * 0.18f, w * 0.46f, -h * 0.18f, 0x8A806C, 0.8f);
    c.DrawSign(Sign::ArrowUp, 0, h * 0.02f, h * 0.32f, art::kAmber);
    // The pad along its top.
    c.Ellipse(0, h * 0.36f, w * 0.96f, h * 0.3f);
    c.FillVertical(0xFFF0C0, art::kAmber);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.Ellipse(0, h * 0.38f, w * 0.6f, h * 0.14f);
    c.Fill(0xFFFFFF, 0.7f);
    cairo_new_path(cr);
  };
}

// A door of the level: a wooden door in a frame, standing on the cell's bottom edge.
ClipArt WoodDoor(u32 panel, bool open, bool locked) {
  return [=](Canvas& c) {
    const f32 dw = kCellW * 1.4f, dh = kCellH * 2.0f;
    const f32 by = -c.Height() / 2 + c.Line();
    cairo_t* cr = c.Cr();
    c.RoundRect(0, by + dh / 2, dw, dh, dw * 0.1f);
    c.FillAndStroke(0x6A4A34);
    if (open) {
      c.RoundRect(0, by + dh * 0.46f, dw * 0.78f, dh * 0.86f, dw * 0.06f);
      c.FillVertical(0xFFF0B0, art::kAmber);
      c.Stroke(art::kInk, 0.8f);
      cairo_new_path(cr);
      return;
    }
    c.RoundRect(0, by + dh * 0.46f, dw * 0.78f, dh * 0.86f, dw * 0.06f);
    c.FillVertical(art::Lighter(panel, 0.15f), art::Darker(panel, 0.15f));
    c.Stroke(art::kInk, 0.8f);
    cairo_new_path(cr);
    for (int k = 0; k < 2; ++k) {
      c.RoundRect(0, by + dh * (0.3f + 0.34f * f32(k)), dw * 0.5f, dh * 0.24f, dw * 0.04f);
      c.Stroke(art::Darker(panel, 0.35f), 0.8f);
      cairo_new_path(cr);
    }
    Dot(c, dw * 0.26f, by + dh * 0.45f, c.Line() * 1.6f, kGold);
    if (locked) c.DrawSign(Sign::Lock, 0, by + dh * 0.48f, dw * 0.5f, kGold);
  };
}

void DescribeDoor(AnimAssetSpec* d) {
  const f32 aw = kCellW * 1.6f, ah = kCellH * 2.4f;
  const f32 dy = ah / 2 - kCellH / 2;
  const u32 panel = 0xB07848;
  // The main clip's frames: open, opening, closed, locked, and shut again.
  OnCellFrames(d, "kMainClip", aw, ah,
               {WoodDoor(panel, true, false), WoodDoor(panel, true, false), WoodDoor(panel, false, false),
                WoodDoor(panel, false, true), WoodDoor(panel, false, false)},
               0, dy);
}

ClipArt CheckpointFlag(bool active, f32 rise) {
  return [=](Canvas& c) {
    const f32 w = kCellW;
    const f32 by = -c.Height() / 2 + kCellH;  // the top of the checkpoint's cube
    const f32 pole = kCellH * 2.2f;
    Line(c, -w * 0.3f, by, -w * 0.3f, by + pole, art::kInk, 2.6f);
    Line(c, -w * 0.3f, by, -w * 0.3f, by + pole, kTintHigh, 1.2f);
    Dot(c, -w * 0.3f, by + pole, c.Line() * 2.0f, art::kAmber);
    const f32 fy = by + pole * (0.35f + 0.6f * rise);
    Path(c, {{-w * 0.3f, fy}, {w * 0.4f, fy - kCellH * 0.28f}, {-w * 0.3f, fy - kCellH * 0.56f}});
    c.FillAndStroke(active ? 0xFFFFFF : kTintMid, art::kInk, 0.9f);
    if (active) c.DrawSign(Sign::Check, 0, fy - kCellH * 0.28f, kCellH * 0.4f, art::kLeaf);
  };
}

// The checkpoint's display on its cube: frame 0 none, 1 one row for a team's time, 2 two rows.
ClipArt CheckpointScreen(int rows) {
  return [rows](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    if (rows == 0) return;
    c.RoundRect(0, rows == 1 ? h * 0.05f : -h * 0.15f, w * 0.86f, rows == 1 ? h * 0.4f : h * 0.8f, h * 0.08f);
    c.FillAndStroke(art::kNight);
  };
}

// ---- pickups ----

// A soft glow of a colour behind a pickup, brighter in its middle.
void Glow(Canvas& c, f32 r, u32 rgb, f32 alpha) {
  cairo_t* cr = c.Cr();
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
  const f64 red = ((rgb >> 16) & 255) / 255.0, green = ((rgb >> 8) & 255) / 255.0, blue = (rgb & 255) / 255.0;
  cairo_pattern_add_color_stop_rgba(p, 0, red, green, blue, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, red, green, blue, 0);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, 0, 6.2832);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// The pickups in their cell's middle, on a glow of their colour: 0 the gem, 1 the yarn, 2 the
// strawberry, 3 the yellow gem, 4 the second yarn.
ClipArt GemArt(u32 kind) {
  return [kind](Canvas& c) {
    const f32 s = kCellH * 0.86f;
    cairo_t* cr = c.Cr();
    const u32 glows[5] = {0x8FD8FF, 0xFF9AD0, 0xFF8A7A, 0xFFE070, 0xC8A0FF};
    Glow(c, s * 0.62f, glows[kind % 5], 0.55f);
    switch (kind) {
      case 0:
      case 3: {  // a cut gem: a crown of facets over a pointed pavilion
        const u32 body = kind == 0 ? 0x4FB4FF : 0xFFD83A, dark = kind == 0 ? 0x1E58B0 : 0xB8800E;
        const u32 light = art::Lighter(body, 0.55f);
        const f32 top = s * 0.36f, girdle = s * 0.1f, bottom = -s * 0.44f, half = s * 0.46f, table = s * 0.22f;
        // The pavilion's facets, light to dark.
        c.Polygon({{-half, girdle}, {half, girdle}, {0, bottom}});
        c.FillVertical(body, dark);
        cairo_new_path(cr);
        c.Polygon({{-half * 0.35f, girdle}, {half * 0.35f, girdle}, {0, bottom}});
        c.Fill(art::Lighter(body, 0.2f), 0.8f);
        cairo_new_path(cr);
        // The crown: the table and its side facets.
        c.Polygon({{-half, girdle}, {-table, top}, {table, top}, {half, girdle}});
        c.FillVertical(light, body);
        cairo_new_path(cr);
        c.Polygon({{-table, top}, {table, top}, {table * 0.6f, girdle}, {-table * 0.6f, girdle}});
        c.Fill(0xFFFFFF, 0.45f);
        cairo_new_path(cr);
        // The outline and the facet lines.
        c.Polygon({{-half, girdle}, {-table, top}, {table, top}, {half, girdle}, {0, bottom}});
        c.Stroke(art::kInk, 1);
        cairo_new_path(cr);
        Line(c, -half, girdle, half, girdle, art::kInk, 0.6f);
        Line(c, -table * 0.6f, girdle, 0, bottom, art::kInk, 0.45f, 0.7f);
        Line(c, table * 0.6f, girdle, 0, bottom, art::kInk, 0.45f, 0.7f);
        Line(c, -table, top, -table * 0.6f, girdle, art::kInk, 0.45f, 0.7f);
        Line(c, table, top, table * 0.6f, girdle, art::kInk, 0.45f, 0.7f);
        // Light caught on the crown.
        c.Polygon({{-table * 0.9f, top - s * 0.03f}, {-table * 0.2f, top - s * 0.03f}, {-half * 0.55f, girdle + s * 0.03f}});
        c.Fill(0xFFFFFF, 0.9f);
        cairo_new_path(cr);
        break;
      }
      case 1:
      case 4: {  // a ball of yarn: wound threads and a loose end
        const u32 body = kind == 1 ? 0xF06AB0 : 0x9A6CE8;
        const f32 r = s * 0.42f;
        c.Ellipse(0, 0, 2 * r, 2 * r);
        c.FillVertical(art::Lighter(body, 0.25f), art::Darker(body, 0.2f));
        cairo_new_path(cr);
        cairo_save(cr);
        c.Ellipse(0, 0, 2 * r, 2 * r);
        cairo_clip(cr);
        for (int k = -3; k <= 3; ++k) {
          cairo_new_path(cr);
          cairo_arc(cr, r * 1.1f, f32(k) * r * 0.28f, r * 1.3f, 2.2, 4.1);
          c.Stroke(art::Darker(body, 0.3f), 0.55f);
        }
        for (int k = -2; k <= 2; ++k) {
          cairo_new_path(cr);
          cairo_arc(cr, f32(k) * r * 0.3f, -r * 1.2f, r * 1.15f, 1.0, 2.1);
          c.Stroke(art::Lighter(body, 0.35f), 0.5f);
        }
        cairo_restore(cr);
        cairo_new_path(cr);
        c.Ellipse(0, 0, 2 * r, 2 * r);
        c.Stroke(art::kInk, 1);
        cairo_new_path(cr);
        cairo_move_to(cr, r * 0.7f, -r * 0.7f);
        cairo_curve_to(cr, r * 1.1f, -r * 0.9f, r * 1.0f, -r * 0.3f, r * 1.25f, -r * 0.5f);
        c.Stroke(art::kInk, 1.6f);
        c.Stroke(body, 0.8f);
        cairo_new_path(cr);
        c.Ellipse(-r * 0.35f, r * 0.4f, r * 0.5f, r * 0.3f);
        c.Fill(0xFFFFFF, 0.45f);
        cairo_new_path(cr);
        break;
      }
      default: {  // a strawberry
        c.Polygon({{-s * 0.36f, s * 0.18f}, {-s * 0.2f, -s * 0.32f}, {0, -s * 0.45f}, {s * 0.2f, -s * 0.32f}, {s * 0.36f, s * 0.18f},
                   {s * 0.2f, s * 0.32f}, {-s * 0.2f, s * 0.32f}});
        c.FillVertical(0xFF6A5A, 0xC01E2A);
        cairo_new_path(cr);
        c.Ellipse(0, -s * 0.02f, s * 0.72f, s * 0.68f);
        c.FillVertical(0xFF6A5A, 0xC8202A);
        c.Stroke(art::kInk, 1);
        cairo_new_path(cr);
        for (const auto& p : std::vector<std::pair<f32, f32>>{{-0.16f, 0.05f}, {0.14f, 0.02f}, {0, -0.18f}, {-0.12f, -0.26f},
                                                              {0.14f, -0.22f}, {0.0f, 0.12f}})
          Dot(c, p.first * s, p.second * s, c.Line() * 0.9f, 0xFFF0A0);
        c.Polygon({{-s * 0.28f, s * 0.26f}, {-s * 0.08f, s * 0.4f}, {0, s * 0.5f}, {s * 0.08f, s * 0.4f}, {s * 0.28f, s * 0.26f},
                   {0, s * 0.2f}});
        c.FillAndStroke(art::kLeaf, art::kInk, 0.7f);
        c.Ellipse(-s * 0.14f, s * 0.12f, s * 0.16f, s * 0.1f);
        c.Fill(0xFFFFFF, 0.5f);
        cairo_new_path(cr);
        break;
      }
    }
  };
}

// The pickups' twinkle (frame f of n; the map starts each cell at its own frame): a four-pointed
// star flashing at the pickup's upper left and a smaller one at its lower right.
ClipArt Glint(u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 t = f32(frame) / f32(frames);
    auto twinkle = [&](f32 x, f32 y, f32 size) {
      if (size <= 0) return;
      c.Polygon({{x, y + size}, {x + size * 0.18f, y + size * 0.18f}, {x + size, y}, {x + size * 0.18f, y - size * 0.18f},
                 {x, y - size}, {x - size * 0.18f, y - size * 0.18f}, {x - size, y}, {x - size * 0.18f, y + size * 0.18f}});
      c.Fill(0xFFFFFF, 0.95f);
      cairo_new_path(c.Cr());
      Dot(c, x, y, size * 0.3f, 0xFFFFFF);
    };
    if (t < 0.25f) twinkle(-kCellW * 0.16f, kCellH * 0.2f, kCellH * 0.22f * std::sin(t / 0.25f * 3.1416f));
    if (t > 0.45f && t < 0.65f) twinkle(kCellW * 0.18f, -kCellH * 0.12f, kCellH * 0.14f * std::sin((t - 0.45f) / 0.2f * 3.1416f));
  };
}

// A power-up in a glossy bubble: 0 wings, 1 golden wings, 2 a whirly propeller.
void Wings(Canvas& c, f32 s, u32 feather) {
  for (f32 sx : {-1.0f, 1.0f})
    for (int k = 2; k >= 0; --k) {
      const f32 len = s * (0.34f - 0.06f * f32(k));
      c.Ellipse(sx * (s * 0.08f + len * 0.45f), s * 0.06f - s * 0.08f * f32(k), len, s * 0.16f);
      c.FillAndStroke(k == 0 ? feather : art::Mix(feather, art::kSky, 0.15f * f32(k)), art::kInk, 0.7f);
    }
}

ClipArt PowerUp(u32 kind) {
  return [kind](Canvas& c) {
    const f32 s = kCellH * 0.92f;
    cairo_t* cr = c.Cr();
    Glow(c, s * 0.6f, kind == 1 ? 0xFFE070 : kind == 2 ? 0x9AF0B0 : 0xCFE8FF, 0.5f);
    c.Ellipse(0, 0, s, s);
    c.Fill(0xFFFFFF, 0.22f);
    cairo_new_path(cr);
    if (kind == 2) {
      // A propeller on a cap.
      c.Ellipse(0, -s * 0.12f, s * 0.44f, s * 0.3f);
      c.FillAndStroke(art::kCoral, art::kInk, 0.8f);
      Line(c, 0, s * 0.02f, 0, s * 0.16f, art::kInk, 1.0f);
      for (f32 sx : {-1.0f, 1.0f}) {
        c.Ellipse(sx * s * 0.15f, s * 0.18f, s * 0.3f, s * 0.09f);
        c.FillAndStroke(art::kLeaf, art::kInk, 0.7f);
      }
      Dot(c, 0, s * 0.18f, c.Line() * 1.2f, art::kAmber);
    } else {
      Wings(c, s, kind == 1 ? 0xFFE28A : 0xFFFFFF);
    }
    c.Ellipse(0, 0, s, s);
    c.Stroke(0xFFFFFF, 1.2f, 0.95f);
    cairo_new_path(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, s * 0.38f, 2.0, 2.9);
    c.Stroke(0xFFFFFF, 1.4f, 0.9f);
    cairo_new_path(cr);
  };
}

ClipArt TopHat() {
  return [](Canvas& c) {
    const f32 s = kCellH;
    c.RoundRect(0, -s * 0.28f, s * 0.9f, s * 0.12f, s * 0.05f);
    c.FillAndStroke(0x2A2838);
    c.RoundRect(0, s * 0.05f, s * 0.56f, s * 0.6f, s * 0.06f);
    c.FillAndStroke(0x2A2838);
    c.RoundRect(0, -s * 0.14f, s * 0.56f, s * 0.1f, 0);
    c.Fill(art::kCoral);
    cairo_new_path(c.Cr());
  };
}

// ---- signs and decorations ----

// A board on a post, standing on its cell's bottom edge, showing a sign.
ClipArt Signboard(Sign sign, u32 colour, f32 rotate = 0) {
  return [=](Canvas& c) {
    const f32 bw = kCellW * 1.7f, bh = kCellH * 1.5f;
    const f32 by = -c.Height() / 2 + c.Line();
    Line(c, 0, by, 0, by + kCellH * 1.6f, 0x6A4A34, 2.0f);
    const f32 cy = by + kCellH * 1.5f;
    c.RoundRect(0, cy, bw, bh, bh * 0.16f);
    c.FillVertical(art::kCream, 0xE0CFA8);
    c.Stroke(art::kInk, 1);
    cairo_new_path(c.Cr());
    cairo_save(c.Cr());
    cairo_translate(c.Cr(), 0, cy);
    cairo_rotate(c.Cr(), rotate);
    c.DrawSign(sign, 0, 0, bh * 0.7f, colour);
    cairo_restore(c.Cr());
  };
}

ClipArt GrassTuft(u32 kind) {
  return [kind](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    const f32 by = -h / 2;
    const u32 blades = 3 + kind % 3;
    for (u32 k = 0; k < blades; ++k) {
      const f32 x = -w * 0.4f + w * 0.8f * (f32(k) + 0.5f) / f32(blades);
      const f32 tall = h * (0.35f + 0.18f * f32((k * 7 + kind * 3) % 4) / 3);
      const f32 lean = w * 0.06f * (f32((k + kind) % 3) - 1);
      Path(c, {{x - w * 0.06f, by}, {x + lean, by + tall}, {x + w * 0.06f, by}});
      c.FillVertical(kTintHigh, kTintMid);
      c.Stroke(art::kInk, 0.7f);
      cairo_new_path(c.Cr());
    }
    if (kind >= 6) {  // a flower
      Dot(c, w * 0.15f, by + h * 0.55f, h * 0.1f, art::kAmber);
    }
  };
}

// A cloud platform: puffs whose tops are the cell's top (where players stand), overlapping the
// next cells' puffs. The back (drawn among the blocks) is the puffs' ink silhouette a line larger,
// the front (drawn over the level, after every back) their white fill: the fronts cover the inner
// edges of all the backs, so a row of clouds is one cloud bank with its outline only around it.
void CloudPuffs(Canvas& c, f32 bob, f32 grow) {
  const f32 w = kCellW, h = kCellH;
  const f32 puffs[3][3] = {{-0.42f, 0.18f, 0.3f}, {0.0f, 0.2f, 0.3f}, {0.42f, 0.18f, 0.3f}};
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  for (int k = 0; k < 3; ++k) {
    const f32 r = puffs[k][2] * h + grow;
    cairo_new_sub_path(cr);
    cairo_arc(cr, puffs[k][0] * w, puffs[k][1] * h + bob, r, 0, 6.2832);
  }
  // Rounder puffs under them.
  for (f32 x : {-0.22f, 0.22f}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x * w, -h * 0.04f + bob, h * 0.2f + grow, 0, 6.2832);
  }
  for (f32 x : {-0.62f, 0.62f}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x * w, h * 0.02f + bob, h * 0.2f + grow, 0, 6.2832);
  }
}

ClipArt CloudPart(bool front, u32 frame, u32 frames) {
  return [=](Canvas& c) {
    const f32 h = kCellH;
    const f32 bob = h * 0.02f * std::sin(6.2832f * f32(frame) / f32(frames));
    cairo_t* cr = c.Cr();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (!front) {
      CloudPuffs(c, bob, c.Line());
      c.Fill(art::kInk);
      cairo_new_path(cr);
      return;
    }
    CloudPuffs(c, bob, 0);
    c.FillVertical(0xFFFFFF, 0xC8D8F0);
    cairo_new_path(cr);
    // A light on the tops of the puffs.
    for (int k = -1; k <= 1; ++k) {
      cairo_new_path(cr);
      cairo_arc(cr, f32(k) * 0.42f * kCellW, h * 0.19f + bob, h * 0.22f, 1.9, 2.8);
      c.Stroke(0xFFFFFF, 1.2f, 0.9f);
    }
    cairo_new_path(cr);
  };
}

ClipArt Lamp(bool lit) {
  return [lit](Canvas& c) {
    const f32 h = kCellH;
    if (lit) {
      c.Ellipse(0, 0, h * 1.2f, h * 1.2f);
      c.Fill(0xFFE8A0, 0.35f);
      cairo_new_path(c.Cr());
    }
    c.Ellipse(0, 0, h * 0.4f, h * 0.4f);
    c.FillAndStroke(lit ? 0xFFF2C0 : 0xB0A890);
  };
}

// The crown block of the king mode: a gold block with a crown on its face, bright with rays when a
// team holds it (frame 1), when its sparkle turns round it.
ClipArt KingBlock(bool lit) {
  return [lit](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    if (lit) Glow(c, h * 0.9f, 0xFFE070, 0.6f);
    c.RoundRect(0, 0, w - c.Line(), h - c.Line(), h * 0.12f);
    c.FillVertical(lit ? 0xFFF2B0 : 0xFFE08A, kGoldDark);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.RoundRect(0, 0, w * 0.8f, h * 0.74f, h * 0.08f);
    c.Stroke(0xFFF6D0, 0.8f, 0.9f);
    cairo_new_path(cr);
    if (lit)
      for (int k = 0; k < 8; ++k) {
        const f32 a = f32(k) * 0.785f;
        Line(c, std::cos(a) * h * 0.32f, std::sin(a) * h * 0.32f, std::cos(a) * h * 0.46f, std::sin(a) * h * 0.46f, 0xFFFFFF,
             1.0f, 0.8f);
      }
    c.DrawSign(Sign::Crown, 0, 0, h * 0.66f, lit ? 0xFFFFFF : kGold);
  };
}

// Stars twinkling round a held crown block, frame f of n.
ClipArt KingSparkle(u32 f, u32 n) {
  return [=](Canvas& c) {
    const f32 h = kCellH;
    for (int k = 0; k < 3; ++k) {
      const f32 t = std::fmod(f32(f) / f32(n) + f32(k) / 3, 1.0f), a = f32(k) * 2.1f + t * 1.5f;
      const f32 size = h * 0.22f * std::sin(t * 3.1416f);
      if (size > 1e-3f) c.DrawSign(Sign::Star, std::cos(a) * h * 0.55f, std::sin(a) * h * 0.5f, size, 0xFFFFFF);
    }
  };
}

ClipArt ReleaseButton(bool up) {
  return [up](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    c.RoundRect(0, h * 0.5f + (up ? h * 0.08f : h * 0.02f), w * 0.6f, up ? h * 0.16f : h * 0.06f, h * 0.05f);
    c.FillAndStroke(art::kCoral);
  };
}

ClipArt CageBars() {
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    for (int k = 0; k < 4; ++k) Line(c, -w * 0.36f + w * 0.24f * f32(k), -h * 0.45f, -w * 0.36f + w * 0.24f * f32(k), h * 0.45f, kSteelDark, 1.4f);
    c.RoundRect(0, 0, w * 0.9f, h * 0.9f, h * 0.05f);
    c.Stroke(kSteelDark, 1.2f);
    cairo_new_path(c.Cr());
  };
}

// A goal of the ball mode, in the team's colour (its light parts take the tint): a hoop whose
// back (the board and the net, drawn among the blocks) and front (the rim, over the level) frame
// the open side a ball goes in through. Type 0 opens upwards; types 1 and 2 open to the left and
// to the right, their hoop turned on its side.
ClipArt Net(bool front, u32 type) {
  return [front, type](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    if (type == 1) cairo_rotate(cr, 1.5708);
    if (type == 2) cairo_rotate(cr, -1.5708);
    const f32 span = type == 0 ? w : h;
    if (front) {
      // The rim across the open side.
      c.Ellipse(0, h * 0.36f, span * 1.04f, h * 0.22f);
      c.Stroke(art::kInk, 2.6f);
      c.Stroke(kTintHigh, 1.3f);
      cairo_new_path(cr);
      cairo_restore(cr);
      return;
    }
    // The board behind, and the net hanging from the rim.
    c.RoundRect(0, h * 0.2f, span * 1.1f, h * 0.7f, h * 0.1f);
    c.FillVertical(kTintHigh, kTintMid);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.RoundRect(0, h * 0.12f, span * 0.5f, h * 0.3f, h * 0.04f);
    c.Stroke(art::kCoral, 1.0f);
    cairo_new_path(cr);
    for (int k = 0; k < 5; ++k) {
      const f32 x0 = -span * 0.5f + span * 0.25f * f32(k), x1 = -span * 0.32f + span * 0.16f * f32(k);
      Line(c, x0, h * 0.34f, x1, -h * 0.45f, 0xFFFFFF, 1.0f);
    }
    for (f32 y : {h * 0.05f, -h * 0.22f}) Line(c, -span * 0.45f, y, span * 0.45f, y, 0xFFFFFF, 0.9f);
    c.Ellipse(0, h * 0.36f, span, h * 0.2f);
    c.Stroke(art::kInk, 1.6f);
    c.Stroke(kTintLow, 0.8f);
    cairo_new_path(cr);
    cairo_restore(cr);
  };
}

// The stable of a team in the horse mode, in the team's colour: a barn with a peaked roof, its
// doorway dark with hay inside and a star over it (drawn among the blocks), and in front of the
// level a gate of rails the horse goes through.
ClipArt Stable(bool front) {
  return [front](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    if (front) {
      for (f32 sx : {-1.0f, 1.0f}) {
        c.RoundRect(sx * w * 0.44f, -h * 0.2f, w * 0.1f, h * 0.62f, w * 0.02f);
        c.FillAndStroke(kTintHigh);
      }
      for (f32 y : {-h * 0.05f, -h * 0.3f}) {
        c.RoundRect(0, y, w * 0.96f, h * 0.09f, h * 0.03f);
        c.FillAndStroke(kTintHigh);
      }
      Line(c, -w * 0.4f, -h * 0.3f, w * 0.4f, -h * 0.05f, art::kInk, 1.4f);
      Line(c, -w * 0.4f, -h * 0.3f, w * 0.4f, -h * 0.05f, kTintLight, 0.7f);
      return;
    }
    // Walls and a roof overhanging them.
    c.RoundRect(0, -h * 0.12f, w * 0.9f, h * 0.76f, h * 0.04f);
    c.FillVertical(kTintLight, kTintLow);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    for (int k = -2; k <= 2; ++k) Line(c, f32(k) * w * 0.18f, h * 0.26f, f32(k) * w * 0.18f, -h * 0.5f, kTintDeep, 0.5f, 0.7f);
    c.Polygon({{-w * 0.56f, h * 0.22f}, {0, h * 0.62f}, {w * 0.56f, h * 0.22f}, {w * 0.5f, h * 0.14f}, {0, h * 0.52f},
               {-w * 0.5f, h * 0.14f}});
    c.FillVertical(kTintHigh, kTintMid);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    // The doorway, hay in it, and the star.
    cairo_new_path(cr);
    cairo_move_to(cr, -w * 0.26f, -h * 0.5f);
    cairo_line_to(cr, -w * 0.26f, -h * 0.02f);
    cairo_arc_negative(cr, 0, -h * 0.02f, w * 0.26f, 3.1416, 0);
    cairo_line_to(cr, w * 0.26f, -h * 0.5f);
    cairo_close_path(cr);
    c.Fill(0x3A2A24);
    c.Stroke(art::kInk, 0.9f);
    cairo_new_path(cr);
    for (int k = 0; k < 4; ++k) Line(c, -w * 0.2f + w * 0.13f * f32(k), -h * 0.48f, -w * 0.16f + w * 0.12f * f32(k), -h * 0.32f, 0xF2D27A, 0.9f);
    c.DrawSign(Sign::Star, 0, h * 0.32f, h * 0.2f, 0xFFFFFF);
  };
}

// The ball spawner: a pedestal (in the level's tint) holding a cup with the ball's outline in it and
// arrows that rise from it, where each new ball appears.
ClipArt Spawner() {
  return [](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    c.RoundRect(0, -h * 0.38f, w * 0.86f, h * 0.2f, h * 0.06f);
    c.FillVertical(kTintHigh, kTintLow);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.RoundRect(0, -h * 0.22f, w * 0.22f, h * 0.18f, h * 0.03f);
    c.FillAndStroke(kTintMid);
    // The cup and the ball's outline waiting in it.
    c.Polygon({{-w * 0.34f, h * 0.02f}, {w * 0.34f, h * 0.02f}, {w * 0.2f, -h * 0.14f}, {-w * 0.2f, -h * 0.14f}});
    c.FillAndStroke(kTintLight);
    c.Ellipse(0, h * 0.2f, h * 0.5f, h * 0.5f);
    c.Fill(0xFFFFFF, 0.35f);
    c.Stroke(art::kInk, 1.0f, 0.8f);
    cairo_new_path(cr);
    for (f32 y : {h * 0.28f, h * 0.4f}) {
      cairo_move_to(cr, -w * 0.08f, y - h * 0.05f);
      cairo_line_to(cr, 0, y);
      cairo_line_to(cr, w * 0.08f, y - h * 0.05f);
      c.Stroke(0xFFFFFF, 1.2f, 0.9f);
      cairo_new_path(cr);
    }
  };
}



// ---- gem holders, gates and doors of the hubs, the store and the lobby ----

// A gem holder's front, drawn over the level's cube and what the holder holds: a gold socket ring
// with four rivets and a glint on its glass, its middle open.
ClipArt HolderFront() {
  return [](Canvas& c) {
    cairo_t* cr = c.Cr();
    const f32 r = kCellH * 0.33f;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 6.2832);
    cairo_arc_negative(cr, 0, 0, r * 0.66f, 6.2832, 0);
    cairo_close_path(cr);
    c.FillVertical(0xFFE28A, kGoldDark);
    cairo_new_path(cr);
    for (f32 rr : {r, r * 0.66f}) {
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, rr, 0, 6.2832);
      c.Stroke(art::kInk, 1);
    }
    cairo_new_path(cr);
    for (int k = 0; k < 4; ++k) {
      const f32 a = 0.785f + 1.5708f * f32(k);
      Dot(c, r * 0.83f * std::cos(a), r * 0.83f * std::sin(a), c.Line() * 0.9f, kGoldDark);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 0.5f, 1.9, 2.9);
    c.Stroke(0xFFFFFF, 1.0f, 0.8f);
    cairo_new_path(cr);
  };
}

// A big door standing on its cell's bottom edge: the boss's iron door, the steel door out of a hall,
// the store's doors.
ClipArt BigDoor(u32 body, u32 trim, Sign emblem, bool open, f32 cellsWide, f32 cellsHigh) {
  return [=](Canvas& c) {
    const f32 dw = kCellW * cellsWide, dh = kCellH * cellsHigh;
    const f32 by = -c.Height() / 2 + c.Line();
    cairo_t* cr = c.Cr();
    c.RoundRect(0, by + dh / 2, dw, dh, dw * 0.08f);
    c.FillVertical(art::Lighter(trim, 0.15f), art::Darker(trim, 0.2f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.RoundRect(0, by + dh * 0.45f, dw * 0.8f, dh * 0.84f, dw * 0.05f);
    if (open) {
      c.FillVertical(0xFFF0B0, art::kAmber);
    } else {
      c.FillVertical(art::Lighter(body, 0.1f), art::Darker(body, 0.25f));
    }
    c.Stroke(art::kInk, 0.8f);
    cairo_new_path(cr);
    if (!open) {
      for (int k = 0; k < 3; ++k) {
        const f32 y = by + dh * (0.18f + 0.27f * f32(k));
        Line(c, -dw * 0.38f, y, dw * 0.38f, y, art::Darker(body, 0.4f), 1.0f);
      }
      c.DrawSign(emblem, 0, by + dh * 0.55f, dw * 0.42f, art::kCream);
    }
  };
}

// The story hub's doors, each showing where it leads. A chapter's door is painted in its chapter's
// colour with the chapter's number on it and a lamp over the lintel, lit on the chapter to play next;
// the way to another hall is a steel door with an arrow and small plaques of the chapters that hall
// holds; the jail cell's door has a barred window and the playhouse's doors a little house.
constexpr u32 kChapterDoorColours[SteelDoorPiece::kChapters] = {0x5CBB63, 0x4A8FE7, 0xF29A3B, 0x8E5CC7,
                                                                0xE2574C, 0x37B2A8, 0xE06FAE, 0xE8C23A};
// The chapters each hall of the hub holds (hall 0 is the first hub area).
constexpr u32 kHallFirstChapter[SteelDoorPiece::kHalls] = {0, 2, 4, 6, 7};
constexpr u32 kHallChapterCount[SteelDoorPiece::kHalls] = {2, 2, 2, 1, 1};

ClipArt HubDoor(u32 look) {
  return [look](Canvas& c) {
    constexpr f32 dw = kCellW * 1.6f, dh = kCellH * 3.0f;
    const f32 by = -c.Height() / 2 + c.Line();
    cairo_t* cr = c.Cr();
    const bool chapter = look >= SteelDoorPiece::kLookChapter && look < SteelDoorPiece::kLookHome;
    const bool lit = look >= SteelDoorPiece::kLookNextChapter && look < SteelDoorPiece::kLookHome;
    const u32 index = chapter ? (look - SteelDoorPiece::kLookChapter) % SteelDoorPiece::kChapters : 0;
    u32 body = kSteel, trim = kSteelDark;
    if (chapter) body = kChapterDoorColours[index], trim = art::Darker(body, 0.45f);
    else if (look == SteelDoorPiece::kLookHome) body = 0x5A5E6E, trim = 0x34364A;
    else if (look == SteelDoorPiece::kLookPlayhouse) body = 0xC0603E, trim = 0x7A3A26;
    else body = 0x8A94AA, trim = 0x5A6478;
    // The frame and the door leaf.
    c.RoundRect(0, by + dh / 2, dw, dh, dw * 0.08f);
    c.FillVertical(art::Lighter(trim, 0.15f), art::Darker(trim, 0.2f));
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    c.RoundRect(0, by + dh * 0.45f, dw * 0.8f, dh * 0.84f, dw * 0.05f);
    c.FillVertical(art::Lighter(body, 0.12f), art::Darker(body, 0.25f));
    c.Stroke(art::kInk, 0.8f);
    cairo_new_path(cr);
    Dot(c, dw * 0.28f, by + dh * 0.42f, c.Line() * 1.6f, kGold);
    if (chapter) {
      // The chapter's number on a round plate, and the lamp over the door.
      // High on the leaf, clear of the prompt shown over the door's middle.
      c.Ellipse(0, by + dh * 0.74f, dw * 0.56f, dw * 0.56f);
      c.FillAndStroke(art::kCream, art::kInk, 0.8f);
      c.Text(std::to_string(index + 1), 0, by + dh * 0.74f, dh * 0.18f, art::Darker(body, 0.35f));
      for (int k = 0; k < 2; ++k) Line(c, -dw * 0.3f, by + dh * (0.14f + 0.1f * f32(k)), dw * 0.3f,
                                       by + dh * (0.14f + 0.1f * f32(k)), art::Darker(body, 0.4f), 1.0f);
      const f32 ly = by + dh + kCellH * 0.32f, lr = kCellW * 0.17f;
      Line(c, 0, by + dh, 0, ly - lr, art::kInk, 1.2f);
      if (lit) {
        for (int k = 3; k >= 1; --k) {
          c.Ellipse(0, ly, lr * (1.0f + 0.9f * f32(k)), lr * (1.0f + 0.9f * f32(k)));
          c.Fill(0xFFE28A, 0.16f);
          cairo_new_path(cr);
        }
      }
      c.Ellipse(0, ly, lr * 2, lr * 2);
      if (lit) c.FillVertical(0xFFF6C8, art::kAmber);
      else c.FillVertical(0x8A8FA4, 0x4A4E62);
      c.Stroke(art::kInk, 0.8f);
      cairo_new_path(cr);
      return;
    }
    if (look == SteelDoorPiece::kLookHome) {
      // A barred window high in the cell's door.
      c.RoundRect(0, by + dh * 0.74f, dw * 0.5f, dh * 0.2f, dw * 0.04f);
      c.FillAndStroke(0x1E2032, art::kInk, 0.8f);
      for (int k = -1; k <= 1; ++k)
        Line(c, dw * 0.12f * f32(k), by + dh * 0.65f, dw * 0.12f * f32(k), by + dh * 0.83f, kSteel, 1.4f);
      Line(c, -dw * 0.3f, by + dh * 0.24f, dw * 0.3f, by + dh * 0.24f, art::Darker(body, 0.4f), 1.0f);
      return;
    }
    if (look == SteelDoorPiece::kLookPlayhouse) {
      // A little house: a roof over a square with a window.
      const f32 hx = 0, hy = by + dh * 0.7f, hs = dw * 0.42f;
      c.Polygon({{hx - hs * 0.65f, hy + hs * 0.1f}, {hx, hy + hs * 0.62f}, {hx + hs * 0.65f, hy + hs * 0.1f}});
      c.FillAndStroke(art::kCoral, art::kInk, 0.8f);
      c.RoundRect(hx, hy - hs * 0.22f, hs * 0.9f, hs * 0.66f, hs * 0.04f);
      c.FillAndStroke(art::kCream, art::kInk, 0.8f);
      c.RoundRect(hx, hy - hs * 0.3f, hs * 0.28f, hs * 0.5f, hs * 0.04f);
      c.FillAndStroke(0x7A3A26, art::kInk, 0.6f);
      return;
    }
    if (look >= SteelDoorPiece::kLookHallRight && look < SteelDoorPiece::kLookCount) {
      // The way to another hall: an arrow, and below it a plaque per chapter that hall holds.
      const bool right = look < SteelDoorPiece::kLookHallLeft;
      const u32 hall = (look - SteelDoorPiece::kLookHallRight) % SteelDoorPiece::kHalls;
      c.DrawSign(right ? Sign::ArrowRight : Sign::ArrowLeft, 0, by + dh * 0.76f, dw * 0.42f, art::kCream);
      const u32 count = kHallChapterCount[hall];
      const f32 pw = dw * 0.3f, gap = dw * 0.04f;
      for (u32 k = 0; k < count; ++k) {
        const u32 ch = kHallFirstChapter[hall] + k;
        const f32 px = (f32(k) - f32(count - 1) / 2) * (pw + gap);
        // Below the prompt shown over the door's middle.
        c.RoundRect(px, by + dh * 0.2f, pw, pw * 1.1f, pw * 0.15f);
        c.FillAndStroke(kChapterDoorColours[ch], art::kInk, 0.7f);
        c.Text(std::to_string(ch + 1), px, by + dh * 0.2f, pw * 0.62f, art::kCream, art::Align::Centre, 0.6f);
      }
      return;
    }
    // The plain steel door of the halls.
    for (int k = 0; k < 3; ++k) {
      const f32 y = by + dh * (0.18f + 0.27f * f32(k));
      Line(c, -dw * 0.38f, y, dw * 0.38f, y, art::Darker(body, 0.4f), 1.0f);
    }
    c.DrawSign(Sign::ArrowRight, 0, by + dh * 0.55f, dw * 0.42f, art::kCream);
  };
}

ClipArt Gate(bool closed) {
  return [closed](Canvas& c) {
    const f32 dw = kCellW * 1.8f, dh = kCellH * 3.0f;
    const f32 by = -c.Height() / 2 + c.Line();
    cairo_t* cr = c.Cr();
    for (f32 sx : {-1.0f, 1.0f}) {
      c.RoundRect(sx * dw * 0.46f, by + dh / 2, dw * 0.1f, dh, 0.004f);
      c.FillAndStroke(kSteelDark);
    }
    Line(c, -dw * 0.46f, by + dh, dw * 0.46f, by + dh, kSteelDark, 2.2f);
    if (!closed) return;
    for (int k = 0; k < 5; ++k) {
      const f32 x = -dw * 0.34f + dw * 0.17f * f32(k);
      Line(c, x, by, x, by + dh * 0.96f, art::kInk, 2.4f);
      Line(c, x, by, x, by + dh * 0.96f, kSteel, 1.2f);
      c.Polygon({{x - dw * 0.03f, by + dh * 0.96f}, {x, by + dh * 1.04f}, {x + dw * 0.03f, by + dh * 0.96f}});
      c.FillAndStroke(kSteel, art::kInk, 0.6f);
    }
    Line(c, -dw * 0.42f, by + dh * 0.5f, dw * 0.42f, by + dh * 0.5f, kSteelDark, 1.6f);
    cairo_new_path(cr);
  };
}

constexpr f32 kDoorBoardX = 0.074f, kDoorBoardY = 0.27f;  // the board's picture, from the door cell's corner

// The board over a lobby door: a dark frame for the door's level picture and a strip for its name
// (the sign writes the name; the map draws the picture in the frame).
ClipArt DoorBoard() {
  return [](Canvas& c) {
    cairo_t* cr = c.Cr();
    // In the piece's units: the door cell's corner is the origin, the board above it.
    cairo_translate(cr, -kDoorBoardX, -kDoorBoardY);
    c.RoundRect(kDoorBoardX, kDoorBoardY, 0.3f, 0.32f, 0.03f);
    c.FillVertical(art::kDusk, art::kNight);
    c.Stroke(art::kInk, 1.2f);
    c.Stroke(kGold, 0.6f);
    cairo_new_path(cr);
    c.RoundRect(kDoorBoardX, 0.147f, 0.28f, 0.06f, 0.02f);
    c.Fill(art::kInk, 0.6f);
    cairo_new_path(cr);
  };
}

ClipArt Stall(bool back) {
  return [back](Canvas& c) {
    const f32 w = kCellW * 3, h = kCellH * 3;
    const f32 by = -c.Height() / 2 + c.Line();
    cairo_t* cr = c.Cr();
    if (back) {
      c.RoundRect(0, by + h * 0.45f, w, h * 0.9f, 0.02f);
      c.FillVertical(0xC8A070, 0x8A6440);
      c.Stroke(art::kInk, 1);
      cairo_new_path(cr);
      return;
    }
    c.RoundRect(0, by + h * 0.18f, w * 1.04f, h * 0.36f, 0.02f);
    c.FillVertical(0xE8C890, 0xA87C50);
    c.Stroke(art::kInk, 1);
    cairo_new_path(cr);
    for (int k = 0; k < 8; ++k) {
      c.RoundRect(-w / 2 + w * (f32(k) + 0.5f) / 8, by + h * 0.95f, w / 8, h * 0.1f, 0);
      c.Fill(k % 2 ? art::kCream : art::kCoral);
      cairo_new_path(cr);
    }
  };
}

// The trading post's screen: an arrow on each side, lit in the side's state.
ClipArt TradeArrow(bool left, u32 state) {
  return [=](Canvas& c) {
    const f32 s = kCellH * 0.6f;
    const u32 colours[5] = {art::kSlate, art::kLeaf, art::kSky, art::kAmber, art::kPlum};
    const f32 x = left ? -kCellW * 0.5f : kCellW * 0.5f, d = left ? 1.0f : -1.0f;
    c.Polygon({{x + d * s * 0.5f, 0}, {x - d * s * 0.3f, s * 0.4f}, {x - d * s * 0.3f, -s * 0.4f}});
    c.FillAndStroke(colours[state % 5], art::kInk, 0.8f);
  };
}

ClipArt Screen() {
  return [](Canvas& c) {
    c.RoundRect(0, 0, kCellW * 1.9f, kCellH * 1.1f, 0.02f);
    c.FillAndStroke(art::kNight);
  };
}

ClipArt Catapult(u32 state) {
  return [state](Canvas& c) {
    const f32 w = kCellW, h = kCellH;
    cairo_t* cr = c.Cr();
    Slab(c, w, h, 0xD8B890, 0x9A7450);
    const f32 a = state == 2 ? 1.1f : state == 1 ? 0.25f : 0.05f;  // the arm's lift
    cairo_save(cr);
    cairo_translate(cr, -w * 0.35f, h * 0.5f);
    cairo_rotate(cr, a);
    c.RoundRect(w * 0.4f, 0, w * 0.85f, h * 0.12f, h * 0.05f);
    c.FillAndStroke(0x8A5A3C);
    c.Ellipse(w * 0.8f, h * 0.1f, w * 0.3f, h * 0.22f);
    c.FillAndStroke(0x6A4A34);
    cairo_restore(cr);
  };
}

ClipArt NoSign() {
  return [](Canvas& c) {
    const f32 s = kCellH * 0.9f;
    cairo_t* cr = c.Cr();
    c.Ellipse(0, 0, s, s);
    c.Stroke(art::kCoral, 2.2f);
    cairo_new_path(cr);
    Line(c, -s * 0.32f, -s * 0.32f, s * 0.32f, s * 0.32f, art::kCoral, 2.2f);
  };
}

// ---- the dispatch ----

using look::SetWorld;

// The burst where a pickup was taken (FX_GemFlash, at the pickup's cell; it plays kGemFxClip once
// and ends with it): a flash of the pickup's colour (kGemYarn1Clip and kGemYarn2Clip, whose frame
// is the pickup: 0 the gem, 1 and 4 the yarns, 2 the strawberry, 3 the yellow gem) in the first
// frames, then a ring of white sparkles spreading and fading; the last frame shows nothing.
void DescribeGemBurst(AnimAssetSpec* d) {
  AnimClipSpec* fx = Find(d, "kGemFxClip");
  if (!fx) return;
  const u16 frames = std::max<u16>(fx->frames, 4);
  std::vector<ClipArt> ring;
  for (u16 f = 0; f < frames; ++f)
    ring.push_back([f, frames](Canvas& c) {
      if (f + 1 >= frames) return;
      const f32 t = f32(f) / f32(frames - 1);
      const f32 r = kCellH * (0.25f + 0.55f * t), s = kCellH * 0.22f * (1 - t * 0.7f);
      for (int k = 0; k < 8; ++k) {
        const f32 a = f32(k) * 3.1416f / 4 + t * 0.6f;
        c.DrawSign(Sign::Star, r * std::cos(a), r * std::sin(a), (k % 2 ? 0.7f : 1.0f) * s + 1e-4f, 0xFFFFFF);
      }
    });
  OnCellFrames(d, "kGemFxClip", kCellW * 2.2f, kCellH * 2.2f, ring);
  const u32 colours[5] = {0x4FB4FF, 0xE85CA8, 0xFF5A4E, 0xFFD83A, 0x9A6CE8};
  // The flash: a soft disc and rays of the pickup's colour, one picture per pickup.
  for (const char* name : {"kGemYarn1Clip", "kGemYarn2Clip"}) {
    AnimClipSpec* clip = Find(d, name);
    if (!clip) continue;
    const bool rays = std::string(name) == "kGemYarn1Clip";
    std::vector<ClipArt> kinds;
    for (u16 k = 0; k < clip->frames; ++k) {
      const u32 colour = colours[k % 5];
      kinds.push_back([colour, rays](Canvas& c) {
        if (rays) {
          for (int i = 0; i < 6; ++i) {
            const f32 a = f32(i) * 3.1416f / 3;
            const f32 x = std::cos(a), y = std::sin(a), px = -y, py = x, w = kCellH * 0.08f;
            c.Polygon({{x * kCellH * 0.18f + px * w, y * kCellH * 0.18f + py * w},
                       {x * kCellH * 0.55f, y * kCellH * 0.55f},
                       {x * kCellH * 0.18f - px * w, y * kCellH * 0.18f - py * w}});
            c.Fill(art::Lighter(colour, 0.3f), 0.85f);
          }
        } else {
          c.Ellipse(0, 0, kCellH * 0.7f, kCellH * 0.7f);
          c.Fill(art::Lighter(colour, 0.5f), 0.55f);
          c.Ellipse(0, 0, kCellH * 0.36f, kCellH * 0.36f);
          c.Fill(0xFFFFFF, 0.8f);
        }
      });
    }
    OnCellFrames(d, name, kCellW * 1.3f, kCellH * 1.3f, kinds);
    clip = Find(d, name);
    clip->parent = "kGemFxClip";  // at the burst's centre, in its first half
    clip->offsetX = clip->offsetY = 0;
    clip->shownIn.clear();
    for (u16 f = 0; f < frames / 2; ++f) clip->shownIn.push_back(f);
  }
}

// ---- thrown weapons ----
// A thrown weapon is drawn at its own position, its picture about its origin, half a cell across.

// The weapon's picture on a part of the main clip in the frames that show it flying or lying.
void WeaponPart(AnimAssetSpec* d, const std::string& name, std::vector<u16> mainFrames, f32 size, ClipArt art) {
  AnimClipSpec* main = Find(d, "kMainClip");
  if (!main) return;
  main->bare = true;
  look::Part(d, name, "kMainClip", std::move(mainFrames), 0, 0, size, size, std::move(art));
}

// A clip that ends the weapon (a miss, a fall, a burst): in each frame the picture of `draw` at the
// time t from 0 to 1, nothing in the last frame.
void EndingClip(AnimAssetSpec* d, const std::string& clip, u16 mainFrame, f32 size,
                std::function<void(Canvas&, f32)> draw) {
  AnimClipSpec* c = Find(d, clip);
  if (!c) return;
  const u16 n = std::max<u16>(c->frames, 2);
  std::vector<ClipArt> frames;
  for (u16 f = 0; f < n; ++f)
    frames.push_back([=](Canvas& cv) {
      if (f + 1 < n) draw(cv, f32(f) / f32(n - 1));
    });
  look::FramePictures(d, clip, 0, 0, size, size, frames);
  look::ShowOn(d, clip, "kMainClip", {mainFrame});
}

void Burst(Canvas& c, f32 t, u32 colour) {
  const f32 r = kCellH * (0.1f + 0.35f * t);
  for (int k = 0; k < 8; ++k) {
    const f32 a = f32(k) * 3.1416f / 4;
    c.DrawSign(Sign::Star, r * std::cos(a), r * std::sin(a), kCellH * 0.18f * (1 - t) + 1e-4f, colour);
  }
}

void Disc(Canvas& c, bool flash) {
  c.Ellipse(0, 0, kCellW * 0.5f, kCellH * 0.22f);
  c.FillVertical(flash ? 0xFF8A7A : 0xFFE07A, flash ? art::kCoral : art::kAmber);
  c.Stroke(art::kInk, 1);
  cairo_new_path(c.Cr());
  c.Ellipse(0, kCellH * 0.02f, kCellW * 0.25f, kCellH * 0.08f);
  c.Stroke(art::kInk, 0.6f, 0.6f);
  cairo_new_path(c.Cr());
}

void Boomerang(Canvas& c, f32 angle) {
  cairo_save(c.Cr());
  cairo_rotate(c.Cr(), angle);
  const f32 s = kCellH * 0.5f;
  c.Polygon({{-s, -s * 0.3f}, {0, s * 0.45f}, {s, -s * 0.3f}, {s * 0.75f, -s * 0.5f}, {0, s * 0.05f}, {-s * 0.75f, -s * 0.5f}});
  c.FillAndStroke(0xC98A4A);
  cairo_restore(c.Cr());
}

void DartShape(Canvas& c, f32 angle) {
  cairo_save(c.Cr());
  cairo_rotate(c.Cr(), angle);
  const f32 s = kCellW * 0.3f;
  c.RoundRect(0, 0, s * 1.6f, kCellH * 0.1f, kCellH * 0.04f);
  c.FillAndStroke(kSteel);
  c.Polygon({{s * 0.8f, -kCellH * 0.07f}, {s * 1.2f, 0}, {s * 0.8f, kCellH * 0.07f}});
  c.FillAndStroke(kSteelDark);
  c.Polygon({{-s * 0.8f, 0}, {-s * 1.1f, kCellH * 0.16f}, {-s * 0.5f, 0}, {-s * 1.1f, -kCellH * 0.16f}});
  c.FillAndStroke(art::kCoral);
  cairo_restore(c.Cr());
}

void Ball(Canvas& c, f32 sx, f32 sy) {
  c.Ellipse(0, 0, kCellH * 0.5f * sx, kCellH * 0.5f * sy);
  c.FillVertical(0xF0705A, 0xB83A30);
  c.Stroke(art::kInk, 1);
  cairo_new_path(c.Cr());
  c.Ellipse(-kCellH * 0.08f * sx, kCellH * 0.1f * sy, kCellH * 0.12f * sx, kCellH * 0.08f * sy);
  c.Fill(0xFFFFFF, 0.6f);
  cairo_new_path(c.Cr());
}

// Frisbee: kMainClip 0 flying (kWobbleClip loops), 1 about to burst (kFlashingClip loops), 2 and 3
// bursting (kExplode1Clip once).
void DescribeFrisbee(AnimAssetSpec* d) {
  const f32 size = kCellW * 0.7f;
  if (AnimClipSpec* wobble = Find(d, "kWobbleClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < wobble->frames; ++f) {
      const f32 tilt = 0.15f * std::sin(f32(f) / f32(wobble->frames) * 6.2832f);
      frames.push_back([tilt](Canvas& c) {
        cairo_rotate(c.Cr(), tilt);
        Disc(c, false);
      });
    }
    look::FramePictures(d, "kWobbleClip", 0, 0, size, size, frames);
    look::ShowOn(d, "kWobbleClip", "kMainClip", {0});
  }
  if (AnimClipSpec* flashing = Find(d, "kFlashingClip")) {
    std::vector<ClipArt> frames;
    for (u16 f = 0; f < flashing->frames; ++f) frames.push_back([f](Canvas& c) { Disc(c, (f / 4) % 2 == 0); });
    look::FramePictures(d, "kFlashingClip", 0, 0, size, size, frames);
    look::ShowOn(d, "kFlashingClip", "kMainClip", {1});
  }
  EndingClip(d, "kExplode1Clip", 2, kCellW * 1.2f, [](Canvas& c, f32 t) { Burst(c, t, art::kAmber); });
  if (AnimClipSpec* e = Find(d, "kExplode1Clip")) e->shownIn = {2, 3};
  if (AnimClipSpec* main = Find(d, "kMainClip")) {
    main->bare = true;
    main->frames = std::max<u16>(main->frames, 4);
  }
}

void DescribeThrownWeapons(AnimAssetSpec* d) {
  const std::string& n = d->name;
  if (n == "Frisbee") {
    DescribeFrisbee(d);
  } else if (n == "boomerang") {
    // kMainClip 0 flying (kBoomerangFlyClip spins), 1 caught or lying, 2 gone.
    if (AnimClipSpec* fly = Find(d, "kBoomerangFlyClip")) {
      std::vector<ClipArt> frames;
      for (u16 f = 0; f < fly->frames; ++f) {
        const f32 a = f32(f) / f32(fly->frames) * 6.2832f;
        frames.push_back([a](Canvas& c) { Boomerang(c, a); });
      }
      look::FramePictures(d, "kBoomerangFlyClip", 0, 0, kCellW * 1.1f, kCellW * 1.1f, frames);
      look::ShowOn(d, "kBoomerangFlyClip", "kMainClip", {0});
    }
    WeaponPart(d, "kRestingClip", {1}, kCellW * 1.1f, [](Canvas& c) { Boomerang(c, 0); });
  } else if (n == "Dart") {
    // kMainClip 0 and 1 flying, 2 falling (kDartFallClip), 3 missed (kDartMissClip).
    WeaponPart(d, "kFlyingClip", {0, 1}, kCellW * 0.8f, [](Canvas& c) { DartShape(c, 0); });
    EndingClip(d, "kDartFallClip", 2, kCellW * 1.2f, [](Canvas& c, f32 t) {
      cairo_translate(c.Cr(), 0, -kCellH * 0.3f * t);
      DartShape(c, -1.2f * t);
    });
    EndingClip(d, "kDartMissClip", 3, kCellW * 1.2f, [](Canvas& c, f32 t) {
      cairo_translate(c.Cr(), 0, -kCellH * 0.2f * t * t);
      DartShape(c, 2.5f * t);
    });
  } else if (n == "dodgeball") {
    // kMainClip 0 flying, 1 bouncing (kBounceClip squashes it), 2 gone (kShrinkClip shrinks it).
    WeaponPart(d, "kFlyingClip", {0}, kCellW * 0.6f, [](Canvas& c) { Ball(c, 1, 1); });
    if (AnimClipSpec* bounce = Find(d, "kBounceClip")) {
      std::vector<ClipArt> frames;
      for (u16 f = 0; f < bounce->frames; ++f) {
        const f32 q = std::sin(f32(f) / f32(std::max<u16>(bounce->frames - 1, 1)) * 3.1416f) * 0.25f;
        frames.push_back([q](Canvas& c) { Ball(c, 1 + q, 1 - q); });
      }
      look::FramePictures(d, "kBounceClip", 0, 0, kCellW * 0.7f, kCellW * 0.7f, frames);
      look::ShowOn(d, "kBounceClip", "kMainClip", {1});
    }
    EndingClip(d, "kShrinkClip", 2, kCellW * 0.6f, [](Canvas& c, f32 t) { Ball(c, 1 - t * 0.9f, 1 - t * 0.9f); });
  } else {
    return;
  }
  SetWorld(d);
}

bool Describe(AnimAssetSpec* d) {
  const std::string& n = d->name;
  const f32 cw = kCellW, ch = kCellH;
  if (n == "Cube") {
    DescribeCube(d);
  } else if (n == "MoveableCube") {
    OnCell(d, "kLookClip", cw, ch, Crate());
  } else if (n == "KingCube") {
    OnCellFrames(d, "kMainClip", cw * 1.8f, ch * 1.8f, {KingBlock(false), KingBlock(true)});
    std::vector<ClipArt> sparkle;
    const u16 frames = std::max<u16>(Clip(d, "kSparkleClip")->frames, 1);
    for (u16 f = 0; f < frames; ++f) sparkle.push_back(KingSparkle(f, frames));
    OnCellFrames(d, "kSparkleClip", cw * 1.8f, ch * 1.8f, sparkle);
    look::ShowOn(d, "kSparkleClip", "kMainClip", {1}, 0, 0);
  } else if (n == "WaterCube") {
    constexpr u32 kFrames = 24;
    std::vector<ClipArt> body, surface;
    for (u32 f = 0; f < kFrames; ++f) body.push_back(WaterBody(f, kFrames)), surface.push_back(WaterSurface(f, kFrames));
    OnCellFrames(d, "kMainClip", cw, ch, body);
    OnCellFrames(d, "kPostRenderClip", cw, ch * 1.2f, surface);
    Loop(d, "kMainClip", kFrames);
    Loop(d, "kPostRenderClip", kFrames);
    Find(d, "kPostRenderClip")->layer = 5;
  } else if (n == "WaterBase") {
    OnCell(d, "kLookClip", cw, ch, WaterFloor());
  } else if (n == "LavaBlock" || n == "TarCube") {
    // Long enough for every variant the map starts at (up to frame 39) to be a frame of its own.
    constexpr u32 kFrames = 48;
    const bool lava = n == "LavaBlock";
    const char* clip = lava ? "kHeatClip" : "kTarBlockClip";
    std::vector<ClipArt> frames;
    const f32 rise = lava ? kLavaRise : kTarRise;
    const f32 pw = cw + kLiquidBleed, ph = ch + kLiquidBleed + rise;
    const f32 dx = -kLiquidBleed / 2, dy = (rise - kLiquidBleed) / 2;
    for (u32 f = 0; f < kFrames; ++f) frames.push_back(InCellFrame(lava ? Lava(f, kFrames) : Tar(f, kFrames), dx, dy));
    OnCellFrames(d, clip, pw, ph, frames, dx, dy);
    Loop(d, clip, kFrames);
  } else if (n == "IceCube") {
    // Up to frame 74 is a variant's start.
    constexpr u32 kFrames = 80;
    std::vector<ClipArt> frames;
    for (u32 f = 0; f < kFrames; ++f) frames.push_back(Ice(f, kFrames));
    OnCellFrames(d, "kIceAnimClip", kCubeW, kCubeH, frames, kCubeDx, kCubeDy);
    Loop(d, "kIceAnimClip", kFrames);
  } else if (n == "conveyer_block") {
    constexpr u32 kFrames = 24;
    OnCellFrames(d, "kMainClip", cw + kCubeBleed, ch + kCubeBleed, {ConveyorHousing(), ConveyorHousing()}, -kCubeBleed / 2,
                 -kCubeBleed / 2);
    std::vector<ClipArt> right, left;
    for (u32 f = 0; f < kFrames; ++f) right.push_back(ConveyorBelt(1, f, kFrames)), left.push_back(ConveyorBelt(-1, f, kFrames));
    OnCellFrames(d, "kRightLoopClip", cw, ch, right);
    OnCellFrames(d, "kLeftLoopClip", cw, ch, left);
    Loop(d, "kRightLoopClip", kFrames);
    Loop(d, "kLeftLoopClip", kFrames);
    // At the cell's centre, which the housing's picture is a bleed's half from.
    look::ShowOn(d, "kRightLoopClip", "kMainClip", {0}, kCubeBleed / 2, kCubeBleed / 2);
    look::ShowOn(d, "kLeftLoopClip", "kMainClip", {1}, kCubeBleed / 2, kCubeBleed / 2);
  } else if (n == "FanBlock") {
    DescribeFan(d);
  } else if (n == "Spiketrap") {
    const f32 a = cw * 2.0f;
    OnCellFrames(d, "kMainClip", a, a, {Spikes(0), Spikes(1), Spikes(2), Spikes(3)});
    // The spikes stand out of the block's face: centre each picture on that face.
    Find(d, "kMainClip")->frameArt = {
        [](Canvas& c) { cairo_translate(c.Cr(), 0, kCellH * 0.5f); Spikes(0)(c); },
        [](Canvas& c) { cairo_translate(c.Cr(), kCellW * 0.5f, 0); Spikes(1)(c); },
        [](Canvas& c) { cairo_translate(c.Cr(), 0, -kCellH * 0.5f); Spikes(2)(c); },
        [](Canvas& c) { cairo_translate(c.Cr(), -kCellW * 0.5f, 0); Spikes(3)(c); }};
  } else if (n == "LaserBlock") {
    OnCellFrames(d, "kDirClip", cw, ch, {LaserEmitter(0), LaserEmitter(1), LaserEmitter(2), LaserEmitter(3)});
  } else if (n == "LaserBeam") {
    OnCellFrames(d, "kHorzClip", cw, ch, {LaserBeam(false, 0, 4), LaserBeam(true, 0, 4)});
    // Sparks along the beam: the loop clip's along a beam across, the helper clip's along one down.
    for (const auto& [clip, horizontal] : std::vector<std::pair<const char*, bool>>{{"kLaserLoopClip", true},
                                                                                   {"kBeamHelperClip", false}}) {
      const u16 frames = std::max<u16>(Clip(d, clip)->frames, 1);
      std::vector<ClipArt> sparks;
      for (u16 f = 0; f < frames; ++f) sparks.push_back(BeamSparks(horizontal, f, frames));
      OnCellFrames(d, clip, cw, ch, sparks);
      look::ShowOn(d, clip, "kHorzClip", {u16(horizontal ? 1 : 0)}, 0, 0);
    }
  } else if (n == "TeleportBlock") {
    OnCellFrames(d, "kMainClip", cw * 1.6f, ch * 1.6f, {Portal(0), Portal(1), Portal(2), Portal(3)});
  } else if (n == "Monkeybars") {
    const f32 a = cw * 1.4f;
    OnCellFrames(d, "kMainClip", a, a, {Rungs(0), Rungs(1), Rungs(2), Rungs(3)});
  } else if (n == "ShuffleBlock") {
    OnCellFrames(d, "kMainClip", cw, ch, {ShuffleBlock(0), ShuffleBlock(1), ShuffleBlock(2)});
  } else if (n == "RiddleBlock") {
    std::vector<ClipArt> faces;
    for (u32 f = 0; f < 8; ++f) faces.push_back(RiddleFace(f % 4, f >= 4));
    OnCellFrames(d, "kFaceClip", cw, ch, faces);
  } else if (n == "ExplodingBlock") {
    OnCellFrames(d, "kMainClip", cw, ch, {Crumbling(0), Crumbling(1), Crumbling(2)});
  } else if (n == "End") {
    // About the cell's centre, from its bottom to the top of the column of light.
    const f32 aw = cw * 1.1f, ah = ch * 0.5f + ch * 0.45f + kExitBeamHeight;
    const f32 dy = ah / 2 - ch * 0.5f;
    std::vector<ClipArt> states;
    for (int st = 0; st < 6; ++st) states.push_back(InCellFrame(Exit(st), 0, dy));
    OnCellFrames(d, "kExitStatusClip", aw, ah, states, 0, dy);
    constexpr u16 kBeamFrames = 30;
    std::vector<ClipArt> beam;
    for (u16 f = 0; f < kBeamFrames; ++f) beam.push_back(InCellFrame(ExitBeam(f, kBeamFrames), 0, dy));
    look::Add(d, "kOpenBeamClip");
    look::FramePictures(d, "kOpenBeamClip", 0, 0, aw, ah, beam);
    AnimClipSpec* clip = Find(d, "kOpenBeamClip");
    clip->frames = kBeamFrames;
    clip->playing = clip->loop = true;
    look::ShowOn(d, "kOpenBeamClip", "kExitStatusClip", {3}, 0, 0);
  } else if (n == "Start") {
    OnCell(d, "kLookClip", cw * 1.1f, ch * 2.0f, InCellFrame(Start(), 0, ch * 0.5f), 0, ch * 0.5f);
  } else if (n == "Door") {
    DescribeDoor(d);
  } else if (n == "checkpoint_cube") {
    const f32 aw = cw * 1.4f, ah = ch * 3.4f;
    OnCellFrames(d, "kMainClip", aw, ah, {CheckpointFlag(false, 0), CheckpointFlag(true, 1)}, 0, ah / 2 - ch / 2);
  } else if (n == "CheckPoint_Screens") {
    OnCellFrames(d, "kMainClip", cw, ch, {CheckpointScreen(0), CheckpointScreen(1), CheckpointScreen(2)});
  } else if (n == "Gems") {
    OnCellFrames(d, "kGemTypeClip", cw * 1.2f, ch * 1.2f, {GemArt(0), GemArt(1), GemArt(2), GemArt(3), GemArt(4)});
    constexpr u32 kFrames = 36;
    std::vector<ClipArt> glints;
    for (u32 f = 0; f < kFrames; ++f) glints.push_back(Glint(f, kFrames));
    OnCellFrames(d, "kGem1Clip", cw, ch, glints);
    Loop(d, "kGem1Clip", kFrames);
    Find(d, "kGem1Clip")->playing = false;
  } else if (n == "WingPowerUp") {
    OnCellFrames(d, "kPowerupsClip", cw * 1.2f, ch * 1.2f, {PowerUp(0), PowerUp(1), PowerUp(2)});
  } else if (n == "Pickup_Hat") {
    OnCellFrames(d, "kMainClip", cw, ch, {TopHat(), Blank()});
  } else if (n == "Pickup_Key") {
    OnCellFrames(d, "kMainClip", cw, ch, {[](Canvas& c) { c.DrawSign(Sign::Key, 0, 0, kCellH * 0.8f, kGold); }, Blank()});
  } else if (n == "Bridge") {
    OnCellFrames(d, "kMainClip", cw, ch, {Plate(1), Plate(0), Plate(2)});
  } else if (n == "JetBack") {
    OnCell(d, "kLookClip", cw, ch, JetPad());
  } else if (n == "JetTop") {
    // The launcher's platform, drawn 0.78 rows above its top surface (the editor draws it 0.77 rows
    // up from its cell's corner): its top is where riders stand.
    OnCell(d, "kLookClip", cw, ch * 0.3f, JetNozzle(), 0, -ch * 0.43f);
  } else if (n == "MovingPlatform") {
    OnCell(d, "kMainClip", cw, ch * 0.5f, Floater(), 0, ch * 0.25f);
  } else if (n == "cloudback" || n == "CloudBlock") {
    constexpr u32 kFrames = 18;
    const bool front = n == "CloudBlock";
    std::vector<ClipArt> frames;
    for (u32 f = 0; f < kFrames; ++f) frames.push_back(CloudPart(front, f, kFrames));
    const char* clip = front ? "kCloudClip" : "kMainClip";
    OnCellFrames(d, clip, cw * 1.7f, ch * 1.2f, frames);
    Loop(d, clip, kFrames);
  } else if (n == "Grass") {
    std::vector<ClipArt> kinds;
    for (u32 k = 0; k < 8; ++k) kinds.push_back(GrassTuft(k));
    OnCellFrames(d, "kGrassClip", cw, ch, kinds);
  } else if (n == "ArrowSign") {
    const f32 aw = cw * 2.0f, ah = ch * 3.2f;
    OnCellFrames(d, "kArrowDirClip", aw, ah,
                 {Signboard(Sign::ArrowRight, art::kCoral), Signboard(Sign::ArrowLeft, art::kCoral),
                  Signboard(Sign::ArrowUp, art::kCoral), Signboard(Sign::ArrowDown, art::kCoral)},
                 0, ah / 2 - ch / 2);
  } else if (n == "TutorialSigns") {
    const f32 aw = cw * 2.0f, ah = ch * 3.2f;
    const Sign signs[12] = {Sign::Hand,  Sign::ArrowUp, Sign::Person,    Sign::People, Sign::Gem,   Sign::Key,
                            Sign::Heart, Sign::Play,    Sign::Question, Sign::Star,   Sign::Crown, Sign::ArrowRight};
    std::vector<ClipArt> boards;
    for (u32 k = 0; k < 12; ++k) boards.push_back(Signboard(signs[k], k % 2 ? art::kTeal : art::kPlum));
    OnCellFrames(d, "kMainClip", aw, ah, boards, 0, ah / 2 - ch / 2);
  } else if (n == "decor_lamp") {
    std::vector<ClipArt> flicker;
    for (u32 f = 0; f < 24; ++f) flicker.push_back(Lamp(f % 7 != 3 && f % 11 != 5));
    OnCellFrames(d, "kLightFlickerClip", cw * 1.2f, cw * 1.2f, flicker);
    Loop(d, "kLightFlickerClip", 24);
    Find(d, "kLightFlickerClip")->playing = false;
  } else if (n == "JailBreak_ReleaseCube") {
    OnCellFrames(d, "kButtonClip", cw, ch * 1.4f, {ReleaseButton(false), ReleaseButton(true)}, 0, ch * 0.2f);
  } else if (n == "JailBreak_TriggerBlock") {
    OnCell(d, "kLookClip", cw, ch, CageBars());
  } else if (n == "netblock2") {
    OnCellFrames(d, "kNetTypeClip", cw * 1.3f, ch * 1.3f, {Net(false, 0), Net(false, 1), Net(false, 2)});
  } else if (n == "netblock") {
    OnCellFrames(d, "kNetTypeClip", cw * 1.3f, ch * 1.3f, {Net(true, 0), Net(true, 1), Net(true, 2)});
  } else if (n == "HorseStableBlock") {
    OnCell(d, "kLookClip", cw * 1.2f, ch * 1.3f, InCellFrame(Stable(false), 0, ch * 0.1f), 0, ch * 0.1f);
  } else if (n == "HorseStableFront") {
    OnCell(d, "kLookClip", cw, ch, Stable(true));
  } else if (n == "SecretPathFront") {
    // The holder's block is the level's cube (the piece draws it from the cube's own asset); this
    // asset is only the ring drawn over it, the same for every style.
    std::vector<ClipArt> fronts;
    for (u32 st = 0; st < 12; ++st) fronts.push_back(HolderFront());
    OnCellFrames(d, "kFrontCubeTypeClip", cw, ch, fronts);
  } else if (n == "door_BossDoor") {
    const f32 aw = cw * 2.4f, ah = ch * 3.4f;
    for (const char* clip : {"kOpenCloseClip"})
      OnCellFrames(d, clip, aw, ah,
                   {BigDoor(0x4A4E62, 0x2E3040, Sign::Skull, false, 2.2f, 3.2f),
                    BigDoor(0x4A4E62, 0x2E3040, Sign::Skull, true, 2.2f, 3.2f)},
                   cw * 0.5f, ah / 2 - ch / 2);
  } else if (n == "door_steel") {
    // Room over the lintel for a chapter door's lamp.
    const f32 aw = cw * 1.8f, ah = ch * 3.8f;
    std::vector<ClipArt> looks;
    for (u32 look = 0; look < SteelDoorPiece::kLookCount; ++look) looks.push_back(HubDoor(look));
    OnCellFrames(d, "kLookClip", aw, ah, looks, 0, ah / 2 - ch / 2);
  } else if (n == "giftshopdoor") {
    const f32 aw = cw * 1.8f, ah = ch * 3.2f;
    OnCellFrames(d, "kMainClip", aw, ah,
                 {BigDoor(0xB05A4A, 0x7A3A30, Sign::Gem, true, 1.6f, 3.0f),
                  BigDoor(0xB05A4A, 0x7A3A30, Sign::Gem, false, 1.6f, 3.0f)},
                 0, ah / 2 - ch / 2);
  } else if (n == "giftshopdoor2") {
    const f32 aw = cw * 2.2f, ah = ch * 3.6f;
    OnCell(d, "kLookClip", aw, ah, BigDoor(0x6A3A30, 0x4A2A24, Sign::None, true, 2.0f, 3.4f), 0, ah / 2 - ch / 2);
  } else if (n == "StoreExit") {
    const f32 aw = cw * 1.8f, ah = ch * 3.2f;
    OnCell(d, "kLookClip", aw, ah, BigDoor(0x5CBB63, 0x3A7A40, Sign::ArrowLeft, false, 1.6f, 3.0f), 0, ah / 2 - ch / 2);
  } else if (n == "Hub_Gates") {
    const f32 aw = cw * 2.0f, ah = ch * 3.4f;
    OnCellFrames(d, "kMainClip", aw, ah, {Gate(false), Gate(true)}, 0, ah / 2 - ch / 2);
  } else if (n == "DoorSign") {
    OnCell(d, "kLookClip", 0.5f, 0.6f, DoorBoard(), kDoorBoardX - kCellX, kDoorBoardY - kCellY);
  } else if (n == "TradingPost" || n == "TradingPost2") {
    const f32 aw = cw * 3.4f, ah = ch * 3.4f;
    OnCell(d, "kLookClip", aw, ah, Stall(n == "TradingPost2"), 0, ah / 2 - ch / 2);
  } else if (n == "tradingpost_tvs") {
    OnCell(d, "kLookClip", cw * 2.2f, ch * 1.4f, Screen(), 0, ch * 2.0f);
    for (bool left : {true, false}) {
      std::vector<ClipArt> states;
      for (u32 st = 0; st < 5; ++st) states.push_back(TradeArrow(left, st));
      OnCellFrames(d, left ? "kLeftArrowClip" : "kRightArrowClip", cw * 2.2f, ch * 1.4f, states, 0, ch * 2.0f);
    }
  } else if (n == "Catapult1") {
    OnCellFrames(d, "kStatesClip", cw * 1.6f, ch * 2.0f, {Catapult(0), Catapult(1), Catapult(2)}, 0, ch * 0.3f);
  } else if (n == "no_sign") {
    OnCell(d, "kLookClip", cw, ch, NoSign(), -kCellX, -kCellY);
  } else if (n == "DuckStop") {
    const f32 aw = cw * 2.0f, ah = ch * 3.2f;
    OnCellFrames(d, "kMainClip", aw, ah, {Signboard(Sign::Minus, art::kCoral), Signboard(Sign::Cross, art::kCoral)}, 0,
                 ah / 2 - ch / 2);
  } else if (n == "CampaignTrigger") {
    OnCell(d, "kLookClip", cw, ch, [](Canvas& c) {
      c.RoundRect(0, 0, kCellW * 0.9f, kCellH * 0.9f, kCellH * 0.1f);
      c.Fill(art::kPlum, 0.4f);
      c.Stroke(art::kPlum, 1.2f);
      cairo_new_path(c.Cr());
      c.DrawSign(Sign::Film, 0, 0, kCellH * 0.6f, art::kCream);
    });
  } else if (n == "ballspawner") {
    OnCell(d, "kLookClip", cw, ch, Spawner());
  } else if (n == "FX_GemFlash") {
    DescribeGemBurst(d);
  } else if (n == "Frisbee" || n == "boomerang" || n == "Dart" || n == "dodgeball") {
    DescribeThrownWeapons(d);
  } else {
    return DescribeMechanismAsset(d);
  }
  SetWorld(d);
  return true;
}

}  // namespace

bool DescribeWorldAsset(const AssetRecordInfo& info, AnimAssetSpec* desc) {
  if (DescribeSceneryAsset(info, desc)) return true;
  return Describe(desc);
}

}  // namespace datagen
