// The drawing kit of the generated art: the data set's one palette and line weight, and a canvas
// (Cairo on premultiplied B, G, R, A pixels, the layout of the animation images) with the shapes,
// texts and signs every asset is drawn from. See data/assets/README.md for the rules of the style.
//
// A canvas covers an image of the asset's world units, origin at the image's centre, y up. Every
// size is in those units; the line weight is given in screen pixels and turned into units through
// the scale the asset is drawn at (`screenPixelsPerUnit`), so an outline is equally thick on every
// asset of a screen. Drawing is deterministic: the same calls give the same bytes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Core/Types.h"

typedef struct _cairo cairo_t;

namespace art {

// ---- The palette (0xRRGGBB) ----
inline constexpr u32 kInk = 0x17142A;        // every outline, text outlines, shadows
inline constexpr u32 kNight = 0x1A2043;      // the deepest background
inline constexpr u32 kDusk = 0x2A3670;       // panels and boards
inline constexpr u32 kDuskLight = 0x40519A;  // panel tops, idle buttons
inline constexpr u32 kSky = 0x6C8EE6;        // light accents on dark panels
inline constexpr u32 kCream = 0xF4E8CC;      // paper, the signs on dark buttons
inline constexpr u32 kAmber = 0xF6B73C;      // the selection: highlights, the pointing hand
inline constexpr u32 kCoral = 0xE2574C;      // back, exit, danger
inline constexpr u32 kLeaf = 0x5CBB63;       // go, continue, ready
inline constexpr u32 kTeal = 0x37B2A8;       // settings, help
inline constexpr u32 kPlum = 0x8E5CC7;       // stories, movies
inline constexpr u32 kSlate = 0x6A7291;      // locked and unavailable things
inline constexpr u32 kEarth = 0x8A5A3C;      // ground
inline constexpr u32 kGrass = 0x4FA84F;      // the top of ground
inline constexpr u32 kWater = 0x3A8FD8;      // water
inline constexpr u32 kLava = 0xF0662E;       // hazards
// The four players, in player order.
inline constexpr u32 kPlayerColours[4] = {0xE2574C, 0x4A8FE7, 0x5CBB63, 0xF2D04B};

// ---- The line weight ----
// Every outline is this many pixels of a 1280 x 720 screen; a highlight ring is twice as thick.
inline constexpr f32 kLinePixels = 3.0f;
// Screen pixels per world unit of an asset drawn at `scale` through the screen camera (whose view
// is 2 units high on 720 pixels).
inline constexpr f32 ScreenPixels(f32 scale) { return 360.0f * scale; }

u32 Mix(u32 a, u32 b, f32 t);  // t 0 gives a, 1 gives b
u32 Lighter(u32 c, f32 t);     // towards white
u32 Darker(u32 c, f32 t);      // towards the ink

enum class Align { Left, Centre, Right };
enum class Sign {
  None, Star, Swap, Pencil, Trophy, Crown, Question, Cross, Check, ArrowLeft, ArrowRight, ArrowUp, ArrowDown,
  Play, Lock, Film, Gear, Speaker, Note, Person, People, Sword, Shield, Book, Flag, Heart, Skull, Gem, Key,
  Clock, Bubble, Plus, Minus, Door, Hand, Controller, Keyboard, Globe, Disk, Trash, Pause, Refresh
};

class Canvas {
 public:
  // An image of pixel size (pw, ph) over (w, h) world units, drawn at `screenPixelsPerUnit`.
  Canvas(u32 pw, u32 ph, f32 w, f32 h, f32 screenPixelsPerUnit);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  f32 Width() const { return m_W; }
  f32 Height() const { return m_H; }
  // One outline in world units, and a size of n screen pixels.
  f32 Line() const { return kLinePixels / m_ScreenPx; }
  f32 Px(f32 n) const { return n / m_ScreenPx; }
  cairo_t* Cr() { return m_Cr; }

  // Paths (replace the current path).
  void RoundRect(f32 cx, f32 cy, f32 w, f32 h, f32 r);
  void Ellipse(f32 cx, f32 cy, f32 w, f32 h);
  void Polygon(const std::vector<std::pair<f32, f32>>& points);
  // Paint the current path.
  void Fill(u32 rgb, f32 alpha = 1);
  void FillVertical(u32 top, u32 bottom, f32 alpha = 1);  // a gradient over the path's height
  void Stroke(u32 rgb = kInk, f32 lines = 1, f32 alpha = 1);
  void FillAndStroke(u32 fill, u32 outline = kInk, f32 lines = 1);

  // The shapes of the style.
  // A panel: a rounded box with a soft shadow, a gradient from `top` to `bottom` and the outline.
  void Panel(f32 cx, f32 cy, f32 w, f32 h, u32 top, u32 bottom, f32 radius = -1);
  // A button: a rounded box in one colour, lighter at its top, with the outline.
  void Button(f32 cx, f32 cy, f32 w, f32 h, u32 colour, f32 radius = -1);
  // A highlight ring just outside a box of (w, h): amber, two lines thick, with an ink edge.
  void Ring(f32 cx, f32 cy, f32 w, f32 h, f32 radius = -1, u32 colour = kAmber);
  // A sign (icon) centred at (cx, cy), `size` across, in a colour with the ink outline.
  void DrawSign(Sign sign, f32 cx, f32 cy, f32 size, u32 colour = kCream);
  // The pointing hand, its fingertip at (x, y), pointing in direction (dx, dy) (a unit vector).
  void PointingHand(f32 x, f32 y, f32 size, f32 dx = 0, f32 dy = -1);
  // Text: one line, its middle at y, `height` the size of a capital letter; an ink outline of
  // `outline` lines when above 0. Fitted into maxWidth when that is above 0 (squeezed in x).
  void Text(const std::string& utf8, f32 x, f32 y, f32 height, u32 colour, Align align = Align::Centre,
            f32 outline = 0, f32 maxWidth = 0, bool bold = true);
  // The width Text would give the line at that height (before fitting).
  f32 TextWidth(const std::string& utf8, f32 height, bool bold = true);
  // The whole image filled with a vertical gradient.
  void Backdrop(u32 top, u32 bottom);

  // The pixels, premultiplied B, G, R, A, top row first (the layout of animation images).
  std::vector<u8> Pixels();

 private:
  f32 DefaultRadius(f32 w, f32 h) const;
  u32 m_PW, m_PH;
  f32 m_W, m_H, m_ScreenPx;
  void* m_Surface = nullptr;
  cairo_t* m_Cr = nullptr;
};

// ---- Materials of the figures and pickups ----
// A cut jewel `size` across centred at (cx, cy): a light table facet over darker pavilion facets in
// its colour, a thin ink outline of `lines` and a glint, so that the colour reads even when small.
void Jewel(Canvas& c, f32 cx, f32 cy, f32 size, u32 colour, f32 lines = 0.7f);
// A four-pointed glint of radius r (the shine on pickups and the sparkles of effects).
void Glint(Canvas& c, f32 cx, f32 cy, f32 r, u32 colour = 0xFFFFFF, f32 lines = 0.5f);

// Draws a picture of pixel size (pw, ph) over (w, h) world units with the painter.
using Painter = std::function<void(Canvas&)>;
std::vector<u8> Paint(u32 pw, u32 ph, f32 w, f32 h, f32 screenPixelsPerUnit, const Painter& painter);

}  // namespace art
