// The drawing kit of the generated art (see ArtKit.h): Cairo paths on image surfaces, texts as
// glyph outlines read with FreeType (DejaVu Sans, and the CJK font for the characters it lacks).
#include "ArtKit.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace art {
namespace {

// Draws the generated art with Cairo on an in-memory image and hands it back as raw pixel rows.
// Paint makes a Canvas, lets the painter draw on it and copies the bytes out before the canvas
// goes. Shapes work in two steps: a path method replaces Cairo's current path, then Fill or Stroke
// paints it and keeps it, so both can use one path; the compound shapes clear it when they finish.
// Text takes the same route, with glyph outlines appended to the path by FreeType callbacks. The
// fonts are shared by every canvas, loaded at the first text and guarded by g_FontLock.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kFontCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// Text sizes are capital heights, so this ratio turns a requested height into an em size. The CJK
// font goes by the same number.
constexpr f32 kCapHeight = 0.73f;  // of the em, for DejaVu Sans
// Together with kCapHeight this makes a capital 0.73 * 256 = 186.88 font pixels high, the divisor
// behind the scale k in Text and TextWidth.
constexpr int kEmPixels = 256;     // outlines are read at this size and scaled

// The FreeType library and its faces, one set for the whole process. A face that is null could not
// be loaded, and FaceFor works around it.
struct Fonts {
  FT_Library library = nullptr;
  FT_Face regular = nullptr, bold = nullptr, cjk = nullptr;
  // Set at the first attempt, whether or not it succeeds, so a missing font is reported once and
  // not again with every text.
  bool tried = false;
};
// A FreeType face holds one glyph at a time and loading the next overwrites it, so the lock has to
// cover a whole line, not just the loading of the fonts.
std::mutex g_FontLock;
Fonts g_Fonts;

// Loads the three faces once. Each may fail by itself and leave the others usable; if the library
// does not start, all stay null and texts come out empty with zero width. Callers hold g_FontLock.
void LoadFonts() {
  if (g_Fonts.tried) return;
  g_Fonts.tried = true;
  if (FT_Init_FreeType(&g_Fonts.library) != 0) return;
  auto open = [](const char* path, FT_Face* face) {
    if (FT_New_Face(g_Fonts.library, path, 0, face) != 0) {
      *face = nullptr;
      std::fprintf(stderr, "datagen: cannot load the font %s; texts drawn with it are left out\n", path);
      return;
    }
    // A width of 0 means "the same as the height", so the em is kEmPixels both ways.
    FT_Set_Pixel_Sizes(*face, 0, kEmPixels);
  };
  open(kFontRegular, &g_Fonts.regular);
  open(kFontBold, &g_Fonts.bold);
  open(kFontCjk, &g_Fonts.cjk);
}

// Picks the face for one character: the Latin face of the asked weight if it has the character,
// else the CJK face. When neither has it the Latin face comes back, so its missing-glyph shape is
// drawn. The result is null only when the Latin face is not loaded and the CJK face cannot help.
// The CJK face has no bold variant here.
FT_Face FaceFor(bool bold, u32 cp) {
  FT_Face latin = bold ? g_Fonts.bold : g_Fonts.regular;
  if (latin && FT_Get_Char_Index(latin, cp) != 0) return latin;
  if (g_Fonts.cjk && FT_Get_Char_Index(g_Fonts.cjk, cp) != 0) return g_Fonts.cjk;
  return latin;
}

// Turns UTF-8 into code points. The lead byte gives the number of following bytes, and each of
// those adds six bits: C3 A9 has extra 1, so 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
// Following bytes are not checked for their form.
std::vector<u32> Decode(const std::string& s) {
  std::vector<u32> out;
  for (size_t i = 0; i < s.size();) {
    const u8 c = u8(s[i]);
    const size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the string stops the decoding, which keeps s[i + k] inside
    // the string. With extra 0 the test is never true, as i is already below the size.
    if (i + extra >= s.size() + (extra ? 0 : 1)) break;
    u32 cp = extra ? c & (0x3F >> extra) : c;
    for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (u8(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// Glyph outlines into the Cairo path, in font pixels (y up) offset by (ox, 0), scaled by k.
struct OutlineSink {
  // The callbacks share this through FreeType's user pointer; it lives for one glyph.
  cairo_t* cr;
  // ox is added before the multiplication by k, so it has to be in the glyph's own unscaled
  // pixels.
  f64 ox, k;
  // The end of the previous segment, without ox or k. ConicTo needs it, so every callback updates
  // it.
  f64 lastX = 0, lastY = 0;
};
// Starts a contour, closing the one before it, since FreeType does not announce the end of a
// contour. At a glyph's first contour there is no current point and the close does nothing.
// Coordinates come in 1/64 pixels, hence the division. Returning 0 tells FreeType to go on.
int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->lastX = f64(to->x) / 64, s->lastY = f64(to->y) / 64;
  cairo_close_path(s->cr);
  cairo_move_to(s->cr, (s->ox + s->lastX) * s->k, s->lastY * s->k);
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->lastX = f64(to->x) / 64, s->lastY = f64(to->y) / 64;
  cairo_line_to(s->cr, (s->ox + s->lastX) * s->k, s->lastY * s->k);
  return 0;
}
// Cairo has only cubic curves, so the quadratic one is raised to an equal cubic: each control
// point lies two thirds of the way from an end point to the quadratic's control point. With x
// going from 0 to 6 and the control at 3, the cubic's controls are at 2 and 4.
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const f64 cx = f64(c->x) / 64, cy = f64(c->y) / 64, x = f64(to->x) / 64, y = f64(to->y) / 64;
  const f64 c1x = s->lastX + 2.0 / 3 * (cx - s->lastX), c1y = s->lastY + 2.0 / 3 * (cy - s->lastY);
  const f64 c2x = x + 2.0 / 3 * (cx - x), c2y = y + 2.0 / 3 * (cy - y);
  cairo_curve_to(s->cr, (s->ox + c1x) * s->k, c1y * s->k, (s->ox + c2x) * s->k, c2y * s->k, (s->ox + x) * s->k,
                 y * s->k);
  s->lastX = x, s->lastY = y;
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const f64 x = f64(to->x) / 64, y = f64(to->y) / 64;
  cairo_curve_to(s->cr, (s->ox + f64(c1->x) / 64) * s->k, f64(c1->y) / 64 * s->k, (s->ox + f64(c2->x) / 64) * s->k,
                 f64(c2->y) / 64 * s->k, (s->ox + x) * s->k, y * s->k);
  s->lastX = x, s->lastY = y;
  return 0;
}

// The advance of the line in font pixels; with a context, its outlines appended to the path
// (scaled by k, starting at x 0, baseline at y 0). Callers hold g_FontLock.
f64 LineOutline(const std::vector<u32>& line, bool bold, cairo_t* cr, f64 k) {
  // The two zeros are FreeType's shift and delta, so the callbacks get the coordinates unchanged.
  static const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  f64 pen = 0;
  for (u32 cp : line) {
    FT_Face face = FaceFor(bold, cp);
    // A character without a face or a loadable glyph is skipped and adds no width. Without hinting
    // the outline keeps its true proportions when it is scaled from kEmPixels to any size.
    if (!face || FT_Load_Char(face, cp, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
    // The CJK font's ideographs are drawn a little smaller, to sit with the Latin capitals.
    const f64 scale = face == g_Fonts.cjk ? 0.92 : 1.0;
    if (cr && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      // The sink multiplies by k * scale, so pen is divided by scale first to keep the glyph's
      // start in place: at pen 92 a CJK glyph gets ox 100, and 100 * 0.92 is 92 again.
      OutlineSink sink{cr, pen / scale, k * scale};
      // Drops the current point, so that closing in MoveTo cannot add to the previous glyph's
      // contour.
      cairo_new_sub_path(cr);
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
      cairo_close_path(cr);
    }
    // The advance shrinks with the glyph, so measuring and drawing agree on the width.
    pen += f64(face->glyph->advance.x) / 64 * scale;
  }
  return pen;
}

// One 8-bit channel of a 0xRRGGBB colour: shift 16 for red, 8 for green, 0 for blue.
u8 Channel(u32 c, int shift) { return u8((c >> shift) & 255); }

}  // namespace

// Blends each channel by itself and rounds to the nearest value: black and white at t 0.5 give
// 127.5, so 128 and 0x808080. Channels are not clamped before they are shifted into place, so t
// has to stay within 0..1.
u32 Mix(u32 a, u32 b, f32 t) {
  auto one = [&](int s) { return u32(std::lround(Channel(a, s) + (f32(Channel(b, s)) - f32(Channel(a, s))) * t)) << s; };
  return one(16) | one(8) | one(0);
}
u32 Lighter(u32 c, f32 t) { return Mix(c, 0xFFFFFF, t); }
u32 Darker(u32 c, f32 t) { return Mix(c, kInk, t); }

// Sets up the surface, the context and the transform that lets all drawing use world units. Pixel
// size and world size are separate from the screen scale, which only decides the line weight.
Canvas::Canvas(u32 pw, u32 ph, f32 w, f32 h, f32 screenPixelsPerUnit)
    : m_PW(pw), m_PH(ph), m_W(w), m_H(h), m_ScreenPx(screenPixelsPerUnit) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pw), int(ph));
  m_Surface = surface;
  m_Cr = cairo_create(surface);
  // World units, origin at the centre, y up.
  cairo_translate(m_Cr, f64(pw) / 2, f64(ph) / 2);
  // The minus turns y up. With 200 pixels over 2 units the scale is 100, so y = 1 lands at 100 -
  // 100 = row 0, the top of the image.
  cairo_scale(m_Cr, f64(pw) / f64(w), -f64(ph) / f64(h));
  cairo_set_line_join(m_Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(m_Cr, CAIRO_LINE_CAP_ROUND);
}

// The context holds its own reference to the surface, so both have to be released.
Canvas::~Canvas() {
  cairo_destroy(m_Cr);
  cairo_surface_destroy(static_cast<cairo_surface_t*>(m_Surface));
}

// Rounds buttons and rings by 22% of the shorter side, so a Ring around a Button with default
// radii follows its corners.
f32 Canvas::DefaultRadius(f32 w, f32 h) const { return std::min({w, h}) * 0.22f; }

// The path is four quarter arcs; Cairo joins each to the end of the one before with a straight
// line, which makes the sides. The radius is limited to half the shorter side: a 4 x 1 box with r
// 0.8 gets 0.5 and becomes a pill. Width and height must not be negative, as std::clamp needs an
// upper bound of at least 0.
void Canvas::RoundRect(f32 cx, f32 cy, f32 w, f32 h, f32 r) {
  r = std::clamp(r, 0.0f, std::min(w, h) / 2);
  const f64 x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
  cairo_new_path(m_Cr);
  cairo_arc(m_Cr, x1 - r, y1 - r, r, 0, M_PI / 2);
  cairo_arc(m_Cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
  cairo_arc(m_Cr, x0 + r, y0 + r, r, M_PI, 1.5 * M_PI);
  cairo_arc(m_Cr, x1 - r, y0 + r, r, 1.5 * M_PI, 2 * M_PI);
  cairo_close_path(m_Cr);
}

// Draws a unit circle under a stretched transform. The transform is restored before anything is
// painted, because Cairo applies the current one to the pen and an outline would otherwise vary in
// thickness; the path itself survives the restore.
void Canvas::Ellipse(f32 cx, f32 cy, f32 w, f32 h) {
  cairo_new_path(m_Cr);
  cairo_save(m_Cr);
  cairo_translate(m_Cr, cx, cy);
  // A scale of zero cannot be inverted and would put the Cairo context into an error state, so a
  // flat ellipse keeps a tiny size.
  cairo_scale(m_Cr, std::max(w, 1e-4f) / 2, std::max(h, 1e-4f) / 2);
  cairo_arc(m_Cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(m_Cr);
  cairo_close_path(m_Cr);
}

// Moves to the first point, draws lines to the others and closes the shape. An empty list leaves
// an empty path, which paints nothing.
void Canvas::Polygon(const std::vector<std::pair<f32, f32>>& points) {
  cairo_new_path(m_Cr);
  for (size_t i = 0; i < points.size(); ++i)
    (i ? cairo_line_to : cairo_move_to)(m_Cr, points[i].first, points[i].second);
  cairo_close_path(m_Cr);
}

// Keeps the path, so that Stroke can follow on the same shape. A caller that paints with raw Cairo
// calls next has to clear it first.
void Canvas::Fill(u32 rgb, f32 alpha) {
  cairo_set_source_rgba(m_Cr, Channel(rgb, 16) / 255.0, Channel(rgb, 8) / 255.0, Channel(rgb, 0) / 255.0, alpha);
  cairo_fill_preserve(m_Cr);
}

void Canvas::FillVertical(u32 top, u32 bottom, f32 alpha) {
  f64 x0, y0, x1, y1;
  cairo_fill_extents(m_Cr, &x0, &y0, &x1, &y1);
  // Stop 0 sits at the larger y, which is the top because y points up. The extents are those of
  // the current path, so the path must be set before the call.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, std::max(y0, y1), 0, std::min(y0, y1));
  cairo_pattern_add_color_stop_rgba(p, 0, Channel(top, 16) / 255.0, Channel(top, 8) / 255.0, Channel(top, 0) / 255.0,
                                    alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, Channel(bottom, 16) / 255.0, Channel(bottom, 8) / 255.0,
                                    Channel(bottom, 0) / 255.0, alpha);
  cairo_set_source(m_Cr, p);
  cairo_fill_preserve(m_Cr);
  // The context keeps its own reference to the pattern while it is the source, so this one can go.
  cairo_pattern_destroy(p);
}

void Canvas::Stroke(u32 rgb, f32 lines, f32 alpha) {
  cairo_set_line_width(m_Cr, Line() * lines);
  cairo_set_source_rgba(m_Cr, Channel(rgb, 16) / 255.0, Channel(rgb, 8) / 255.0, Channel(rgb, 0) / 255.0, alpha);
  cairo_stroke_preserve(m_Cr);
}

void Canvas::FillAndStroke(u32 fill, u32 outline, f32 lines) {
  Fill(fill);
  Stroke(outline, lines);
  cairo_new_path(m_Cr);
}

// Paints from back to front: shadow, body, outline, inner line. A negative radius means 12% of the
// shorter side.
void Canvas::Panel(f32 cx, f32 cy, f32 w, f32 h, u32 top, u32 bottom, f32 radius) {
  const f32 r = radius < 0 ? std::min(w, h) * 0.12f : radius;
  // The shadow is shifted 3 screen pixels to the right and 5 down.
  const f32 s = Px(5);
  RoundRect(cx + s * 0.6f, cy - s, w, h, r);
  Fill(kInk, 0.35f);
  RoundRect(cx, cy, w, h, r);
  FillVertical(top, bottom);
  Stroke(kInk, 1);
  // A thin light line just inside the outline, as on printed card.
  RoundRect(cx, cy, w - Line() * 3, h - Line() * 3, std::max(0.0f, r - Line() * 1.5f));
  // The path is inset by 1.5 lines on each side and its radius shrinks by as much, which keeps the
  // corners parallel. The outline reaches 0.5 lines inwards and this stroke starts at 1.25,
  // leaving 0.75 lines of the panel between them.
  Stroke(Lighter(top, 0.35f), 0.5f, 0.7f);
  cairo_new_path(m_Cr);
}

// Built like Panel, but with a smaller shadow, no inner line and both gradient colours derived
// from one. A negative radius takes DefaultRadius.
void Canvas::Button(f32 cx, f32 cy, f32 w, f32 h, u32 colour, f32 radius) {
  const f32 r = radius < 0 ? DefaultRadius(w, h) : radius;
  RoundRect(cx + Px(2), cy - Px(3), w, h, r);
  Fill(kInk, 0.35f);
  RoundRect(cx, cy, w, h, r);
  FillVertical(Lighter(colour, 0.18f), Darker(colour, 0.12f));
  Stroke(kInk, 1);
  cairo_new_path(m_Cr);
}

void Canvas::Ring(f32 cx, f32 cy, f32 w, f32 h, f32 radius, u32 colour) {
  // Puts the middle of the ring 2.5 lines outside the box. The ink covers 0.8 to 4.2 lines from
  // the edge and the colour 1.5 to 3.5, so 0.7 lines of ink show on either side, and the box's own
  // outline, reaching 0.5, stays clear.
  const f32 grow = Line() * 2.5f;
  const f32 r = (radius < 0 ? DefaultRadius(w, h) : radius) + grow;
  RoundRect(cx, cy, w + grow * 2, h + grow * 2, r);
  Stroke(kInk, 3.4f);
  Stroke(colour, 2);
  cairo_new_path(m_Cr);
}

void Canvas::Backdrop(u32 top, u32 bottom) {
  cairo_new_path(m_Cr);
  cairo_rectangle(m_Cr, -m_W / 2, -m_H / 2, m_W, m_H);
  FillVertical(top, bottom);
  cairo_new_path(m_Cr);
}

// Measures without a context, so no path is touched. The advance comes in font pixels and k turns
// it into world units.
f32 Canvas::TextWidth(const std::string& utf8, f32 height, bool bold) {
  std::lock_guard<std::mutex> lock(g_FontLock);
  LoadFonts();
  const f64 k = height / (kCapHeight * kEmPixels);
  return f32(LineOutline(Decode(utf8), bold, nullptr, k) * k);
}

// Measures the line, works out squeeze and left edge, then builds the outlines as one path and
// paints them. It calls LineOutline directly for the width: TextWidth would take g_FontLock a
// second time, and the mutex is not recursive.
void Canvas::Text(const std::string& utf8, f32 x, f32 y, f32 height, u32 colour, Align align, f32 outline,
                  f32 maxWidth, bool bold) {
  const std::vector<u32> line = Decode(utf8);
  if (line.empty()) return;
  std::lock_guard<std::mutex> lock(g_FontLock);
  LoadFonts();
  const f64 k = height / (kCapHeight * kEmPixels);
  const f64 width = LineOutline(line, bold, nullptr, k) * k;
  // A line of width 2 with maxWidth 1.5 gets 0.75 and is shown 1.5 wide; right-aligned at x = 1 it
  // then starts at -0.5. Shorter lines are not stretched.
  const f64 squeeze = maxWidth > 0 && width > maxWidth ? maxWidth / width : 1.0;
  const f64 shown = width * squeeze;
  const f64 left = align == Align::Left ? x : align == Align::Right ? x - shown : x - shown / 2;
  cairo_save(m_Cr);
  // The outlines have their baseline at 0, so half a capital below y puts the middle of the
  // capitals at y.
  cairo_translate(m_Cr, left, y - height / 2);
  cairo_scale(m_Cr, squeeze, 1);
  cairo_new_path(m_Cr);
  LineOutline(line, bold, m_Cr, k);
  // Restored before the stroke, so the squeeze narrows the letters but not the pen.
  cairo_restore(m_Cr);
  if (outline > 0) {
    // Twice the asked width, because the fill painted afterwards covers the inner half of the
    // stroke.
    cairo_set_line_width(m_Cr, Line() * outline * 2);
    cairo_set_source_rgb(m_Cr, Channel(kInk, 16) / 255.0, Channel(kInk, 8) / 255.0, Channel(kInk, 0) / 255.0);
    cairo_stroke_preserve(m_Cr);
  }
  // With the winding rule, outlines that overlap in the same direction stay solid instead of
  // cutting holes in each other.
  cairo_set_fill_rule(m_Cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgb(m_Cr, Channel(colour, 16) / 255.0, Channel(colour, 8) / 255.0, Channel(colour, 0) / 255.0);
  cairo_fill(m_Cr);
}

// Works in a turned and scaled copy of the coordinates, where 1 is the hand's size. Later parts
// are painted over earlier ones, which hides the outlines where they overlap. The size must not be
// zero, as it is used as a scale and a divisor.
void Canvas::PointingHand(f32 x, f32 y, f32 size, f32 dx, f32 dy) {
  // Drawn pointing down with the fingertip at the origin, then turned.
  cairo_save(m_Cr);
  cairo_translate(m_Cr, x, y);
  // The drawing points down, at -90 degrees, so adding 90 gives the turn: direction (0, -1) gives
  // 0 and (1, 0) gives a quarter turn anticlockwise.
  cairo_rotate(m_Cr, std::atan2(dy, dx) + M_PI / 2);
  cairo_scale(m_Cr, size, size);
  const u32 glove = 0xFBF4E4;
  auto shape = [&](auto&& path, u32 fill) {
    path();
    cairo_set_source_rgb(m_Cr, Channel(fill, 16) / 255.0, Channel(fill, 8) / 255.0, Channel(fill, 0) / 255.0);
    cairo_fill_preserve(m_Cr);
    // Divided by size because the scale above multiplies the pen too; the outline keeps the normal
    // line weight.
    cairo_set_line_width(m_Cr, Line() / size);
    cairo_set_source_rgb(m_Cr, Channel(kInk, 16) / 255.0, Channel(kInk, 8) / 255.0, Channel(kInk, 0) / 255.0);
    cairo_stroke(m_Cr);
  };
  // Like RoundRect but without a limit on the radius, so r may be at most half the shorter side.
  // The pointing finger, 0.16 wide with r 0.08, is right at that limit.
  auto box = [&](f64 cx, f64 cy, f64 w, f64 h, f64 r) {
    cairo_new_path(m_Cr);
    const f64 x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
    cairo_arc(m_Cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(m_Cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(m_Cr, x0 + r, y0 + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(m_Cr, x1 - r, y0 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_close_path(m_Cr);
  };
  // The cuff, the fist, three folded fingers and the pointing finger.
  shape([&] { box(0.02, 0.98, 0.46, 0.2, 0.05); }, kAmber);
  shape([&] { box(0.0, 0.62, 0.56, 0.5, 0.16); }, glove);
  for (int i = 0; i < 3; ++i) shape([&] { box(-0.2 + 0.19 * i + 0.08, 0.36, 0.17, 0.2, 0.08); }, glove);
  // Comes last so that it lies over the fist and the first folded finger.
  shape([&] { box(-0.19, 0.24, 0.16, 0.5, 0.08); }, glove);
  cairo_restore(m_Cr);
}

// Signs are drawn in a square from -1 to 1 around the centre, which P and the factor s map to
// world units; only the line weight is independent of the size. Parts are painted from back to
// front, and each has to leave the path empty for the next.
void Canvas::DrawSign(Sign sign, f32 cx, f32 cy, f32 size, u32 colour) {
  cairo_t* cr = m_Cr;
  const f32 s = size / 2;
  auto P = [&](f32 x, f32 y) { return std::pair<f32, f32>{cx + x * s, cy + y * s}; };
  auto done = [&](f32 lines = 1) {
    Fill(colour);
    Stroke(kInk, lines);
    cairo_new_path(cr);
  };
  auto strokeOnly = [&](f32 width) {
    // A thick line of the colour with the ink around it.
    cairo_set_line_width(cr, width * s + Line() * 2);
    cairo_set_source_rgb(cr, Channel(kInk, 16) / 255.0, Channel(kInk, 8) / 255.0, Channel(kInk, 0) / 255.0);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width * s);
    cairo_set_source_rgb(cr, Channel(colour, 16) / 255.0, Channel(colour, 8) / 255.0, Channel(colour, 0) / 255.0);
    cairo_stroke(cr);
  };
  // Turns a right-pointing arrow anticlockwise by the angle, so the four arrow signs share one
  // list of points.
  auto arrow = [&](f32 angle) {
    std::vector<std::pair<f32, f32>> pts = {{0.9f, 0}, {0.1f, 0.75f}, {0.1f, 0.3f}, {-0.85f, 0.3f},
                                            {-0.85f, -0.3f}, {0.1f, -0.3f}, {0.1f, -0.75f}};
    const f32 c = std::cos(angle), sn = std::sin(angle);
    std::vector<std::pair<f32, f32>> out;
    for (auto [x, y] : pts) out.push_back(P(x * c - y * sn, x * sn + y * c));
    Polygon(out);
    done();
  };
  switch (sign) {
    case Sign::None: break;
    case Sign::Star: {
      std::vector<std::pair<f32, f32>> pts;
      for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart from the top, alternate between the outer and the inner
        // radius and give five points.
        const f32 a = f32(M_PI) / 2 + f32(i) * f32(M_PI) / 5, r = i % 2 ? 0.42f : 0.95f;
        pts.push_back(P(r * std::cos(a), r * std::sin(a)));
      }
      Polygon(pts);
      done();
      break;
    }
    case Sign::Swap:
      Polygon({P(-0.9f, 0.35f), P(-0.3f, 0.85f), P(-0.3f, 0.55f), P(0.6f, 0.55f), P(0.6f, 0.15f), P(-0.3f, 0.15f),
               P(-0.3f, -0.15f)});
      done();
      Polygon({P(0.9f, -0.35f), P(0.3f, 0.15f - 0.3f), P(0.3f, -0.15f - 0.3f + 0.3f), P(-0.6f, -0.15f),
               P(-0.6f, -0.55f), P(0.3f, -0.55f), P(0.3f, -0.85f)});
      done();
      break;
    case Sign::Pencil:
      Polygon({P(-0.85f, -0.85f), P(-0.7f, -0.35f), P(0.45f, 0.8f), P(0.8f, 0.45f), P(-0.35f, -0.7f)});
      done();
      Polygon({P(0.45f, 0.8f), P(0.6f, 0.95f), P(0.95f, 0.6f), P(0.8f, 0.45f)});
      Fill(kCoral);
      Stroke(kInk);
      cairo_new_path(cr);
      break;
    case Sign::Trophy:
      Polygon({P(-0.6f, 0.85f), P(0.6f, 0.85f), P(0.5f, 0.15f), P(0.15f, -0.15f), P(0.15f, -0.5f), P(0.45f, -0.6f),
               P(0.45f, -0.85f), P(-0.45f, -0.85f), P(-0.45f, -0.6f), P(-0.15f, -0.5f), P(-0.15f, -0.15f),
               P(-0.5f, 0.15f)});
      done();
      // The handles are stroked without a fill, so what lies behind the sign shows through them.
      Ellipse(cx - 0.62f * s, cy + 0.5f * s, 0.45f * s, 0.5f * s);
      Stroke(kInk, 1);
      cairo_new_path(cr);
      Ellipse(cx + 0.62f * s, cy + 0.5f * s, 0.45f * s, 0.5f * s);
      Stroke(kInk, 1);
      cairo_new_path(cr);
      break;
    case Sign::Crown:
      Polygon({P(-0.9f, -0.6f), P(-0.9f, 0.6f), P(-0.45f, 0.1f), P(0, 0.8f), P(0.45f, 0.1f), P(0.9f, 0.6f),
               P(0.9f, -0.6f)});
      done();
      break;
    case Sign::Question:
      Text("?", cx, cy, size * 0.9f, colour, Align::Centre, 1);
      break;
    case Sign::Cross:
      // Both bars go into one path, so all the ink is painted before the colour and no ink edge
      // crosses the middle.
      cairo_new_path(cr);
      cairo_move_to(cr, cx - 0.6f * s, cy - 0.6f * s);
      cairo_line_to(cr, cx + 0.6f * s, cy + 0.6f * s);
      cairo_move_to(cr, cx - 0.6f * s, cy + 0.6f * s);
      cairo_line_to(cr, cx + 0.6f * s, cy - 0.6f * s);
      strokeOnly(0.32f);
      break;
    case Sign::Check:
      cairo_new_path(cr);
      cairo_move_to(cr, cx - 0.7f * s, cy + 0.0f * s);
      cairo_line_to(cr, cx - 0.2f * s, cy - 0.55f * s);
      cairo_line_to(cr, cx + 0.75f * s, cy + 0.6f * s);
      strokeOnly(0.3f);
      break;
    case Sign::ArrowRight: arrow(0); break;
    case Sign::ArrowUp: arrow(f32(M_PI) / 2); break;
    case Sign::ArrowLeft: arrow(f32(M_PI)); break;
    case Sign::ArrowDown: arrow(-f32(M_PI) / 2); break;
    case Sign::Play:
      Polygon({P(-0.55f, 0.8f), P(0.8f, 0), P(-0.55f, -0.8f)});
      done();
      break;
    case Sign::Pause:
      RoundRect(cx - 0.35f * s, cy, 0.4f * s, 1.5f * s, 0.08f * s);
      done();
      RoundRect(cx + 0.35f * s, cy, 0.4f * s, 1.5f * s, 0.08f * s);
      done();
      break;
    case Sign::Lock:
      cairo_new_path(cr);
      // The shackle is the upper half circle. It comes before the body, whose top edge at 0.15
      // hides the two round ends.
      cairo_arc(cr, cx, cy + 0.15f * s, 0.45f * s, 0, M_PI);
      strokeOnly(0.2f);
      RoundRect(cx, cy - 0.35f * s, 1.3f * s, 1.0f * s, 0.15f * s);
      done();
      Ellipse(cx, cy - 0.3f * s, 0.22f * s, 0.22f * s);
      Fill(kInk);
      cairo_new_path(cr);
      break;
    case Sign::Film:
      RoundRect(cx, cy, 1.8f * s, 1.3f * s, 0.15f * s);
      done();
      for (int i = 0; i < 4; ++i) {
        for (f32 row : {0.45f, -0.45f}) {
          RoundRect(cx + (-0.6f + 0.4f * f32(i)) * s, cy + row * s, 0.2f * s, 0.2f * s, 0.04f * s);
          Fill(kInk);
          cairo_new_path(cr);
        }
      }
      break;
    case Sign::Gear: {
      std::vector<std::pair<f32, f32>> pts;
      for (int i = 0; i < 32; ++i) {
        // Corners go in pairs, two at the outer radius and then two at the inner: 32 corners make
        // 8 flat teeth.
        const f32 a = f32(i) * f32(M_PI) / 16, r = (i / 2) % 2 ? 0.68f : 0.95f;
        pts.push_back(P(r * std::cos(a), r * std::sin(a)));
      }
      Polygon(pts);
      done();
      Ellipse(cx, cy, 0.6f * s, 0.6f * s);
      Fill(kInk);
      cairo_new_path(cr);
      break;
    }
    case Sign::Speaker:
      Polygon({P(-0.85f, 0.3f), P(-0.4f, 0.3f), P(0.15f, 0.8f), P(0.15f, -0.8f), P(-0.4f, -0.3f), P(-0.85f, -0.3f)});
      done();
      cairo_new_path(cr);
      cairo_arc(cr, cx + 0.2f * s, cy, 0.45f * s, -0.8, 0.8);
      strokeOnly(0.14f);
      cairo_new_path(cr);
      cairo_arc(cr, cx + 0.2f * s, cy, 0.75f * s, -0.8, 0.8);
      strokeOnly(0.14f);
      break;
    case Sign::Note:
      Ellipse(cx - 0.35f * s, cy - 0.55f * s, 0.6f * s, 0.45f * s);
      done();
      RoundRect(cx - 0.1f * s, cy + 0.15f * s, 0.14f * s, 1.4f * s, 0.02f * s);
      done();
      Polygon({P(-0.1f, 0.85f), P(0.6f, 0.55f), P(0.6f, 0.3f), P(-0.1f, 0.55f)});
      done();
      break;
    case Sign::Person:
      Ellipse(cx, cy + 0.45f * s, 0.7f * s, 0.7f * s);
      done();
      RoundRect(cx, cy - 0.5f * s, 1.3f * s, 0.8f * s, 0.35f * s);
      done();
      break;
    case Sign::People:
      for (f32 dx : {-0.45f, 0.45f}) {
        Ellipse(cx + dx * s, cy + 0.4f * s, 0.55f * s, 0.55f * s);
        done();
        RoundRect(cx + dx * s, cy - 0.45f * s, 0.9f * s, 0.7f * s, 0.3f * s);
        done();
      }
      break;
    case Sign::Sword:
      Polygon({P(-0.17f, -0.3f), P(-0.17f, 0.7f), P(0, 0.95f), P(0.17f, 0.7f), P(0.17f, -0.3f)});
      done();
      RoundRect(cx, cy - 0.35f * s, 0.9f * s, 0.16f * s, 0.06f * s);
      // The guard and the grip keep their own colours; only the blade takes the caller's.
      Fill(kAmber);
      Stroke(kInk);
      cairo_new_path(cr);
      RoundRect(cx, cy - 0.7f * s, 0.18f * s, 0.55f * s, 0.06f * s);
      Fill(kEarth);
      Stroke(kInk);
      cairo_new_path(cr);
      break;
    case Sign::Shield:
      Polygon({P(-0.75f, 0.8f), P(0.75f, 0.8f), P(0.7f, -0.1f), P(0, -0.9f), P(-0.7f, -0.1f)});
      done();
      break;
    case Sign::Book:
      Polygon({P(-0.9f, 0.7f), P(0, 0.55f), P(0.9f, 0.7f), P(0.9f, -0.7f), P(0, -0.85f), P(-0.9f, -0.7f)});
      done();
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy + 0.55f * s);
      cairo_line_to(cr, cx, cy - 0.85f * s);
      Stroke(kInk);
      cairo_new_path(cr);
      break;
    case Sign::Flag:
      RoundRect(cx - 0.6f * s, cy, 0.14f * s, 1.8f * s, 0.05f * s);
      done();
      Polygon({P(-0.55f, 0.85f), P(0.85f, 0.55f), P(-0.55f, 0.15f)});
      done();
      break;
    case Sign::Heart:
      cairo_new_path(cr);
      // Starts at the lower tip; the second curve mirrors the first back down from the notch.
      cairo_move_to(cr, cx, cy - 0.85f * s);
      cairo_curve_to(cr, cx - 1.3f * s, cy + 0.1f * s, cx - 0.5f * s, cy + 1.1f * s, cx, cy + 0.45f * s);
      cairo_curve_to(cr, cx + 0.5f * s, cy + 1.1f * s, cx + 1.3f * s, cy + 0.1f * s, cx, cy - 0.85f * s);
      cairo_close_path(cr);
      done();
      break;
    case Sign::Skull:
      Ellipse(cx, cy + 0.15f * s, 1.4f * s, 1.25f * s);
      done();
      RoundRect(cx, cy - 0.6f * s, 0.8f * s, 0.45f * s, 0.1f * s);
      done();
      for (f32 dx : {-0.3f, 0.3f}) {
        Ellipse(cx + dx * s, cy + 0.15f * s, 0.35f * s, 0.4f * s);
        Fill(kInk);
        cairo_new_path(cr);
      }
      break;
    case Sign::Gem:
      Polygon({P(-0.85f, 0.35f), P(-0.45f, 0.8f), P(0.45f, 0.8f), P(0.85f, 0.35f), P(0, -0.85f)});
      done();
      cairo_new_path(cr);
      cairo_move_to(cr, cx - 0.85f * s, cy + 0.35f * s);
      cairo_line_to(cr, cx + 0.85f * s, cy + 0.35f * s);
      cairo_move_to(cr, cx - 0.3f * s, cy + 0.35f * s);
      cairo_line_to(cr, cx, cy - 0.85f * s);
      cairo_line_to(cr, cx + 0.3f * s, cy + 0.35f * s);
      Stroke(kInk, 0.7f);
      cairo_new_path(cr);
      break;
    case Sign::Key:
      Ellipse(cx - 0.45f * s, cy + 0.3f * s, 0.8f * s, 0.8f * s);
      done();
      Polygon({P(-0.2f, 0.05f), P(0.85f, -0.7f), P(0.7f, -0.9f), P(0.5f, -0.75f), P(0.35f, -0.9f), P(0.2f, -0.7f),
               P(-0.35f, -0.2f)});
      done();
      Ellipse(cx - 0.5f * s, cy + 0.35f * s, 0.25f * s, 0.25f * s);
      Fill(kInk);
      cairo_new_path(cr);
      break;
    case Sign::Clock:
      Ellipse(cx, cy, 1.7f * s, 1.7f * s);
      done();
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy + 0.55f * s);
      cairo_line_to(cr, cx, cy);
      cairo_line_to(cr, cx + 0.4f * s, cy - 0.2f * s);
      cairo_set_line_width(cr, Line() * 1.5f);
      cairo_set_source_rgb(cr, Channel(kInk, 16) / 255.0, Channel(kInk, 8) / 255.0, Channel(kInk, 0) / 255.0);
      cairo_stroke(cr);
      break;
    case Sign::Bubble:
      RoundRect(cx, cy + 0.15f * s, 1.8f * s, 1.2f * s, 0.35f * s);
      Fill(colour);
      cairo_new_path(cr);
      // The tail's top edge at -0.4 lies inside the body, whose lower edge is at -0.45, so
      // painting the body again afterwards covers it.
      Polygon({P(-0.5f, -0.4f), P(-0.65f, -0.9f), P(0.05f, -0.4f)});
      done();
      RoundRect(cx, cy + 0.15f * s, 1.8f * s, 1.2f * s, 0.35f * s);
      done();
      break;
    case Sign::Plus:
      Polygon({P(-0.25f, 0.85f), P(0.25f, 0.85f), P(0.25f, 0.25f), P(0.85f, 0.25f), P(0.85f, -0.25f), P(0.25f, -0.25f),
               P(0.25f, -0.85f), P(-0.25f, -0.85f), P(-0.25f, -0.25f), P(-0.85f, -0.25f), P(-0.85f, 0.25f),
               P(-0.25f, 0.25f)});
      done();
      break;
    case Sign::Minus:
      RoundRect(cx, cy, 1.7f * s, 0.5f * s, 0.1f * s);
      done();
      break;
    case Sign::Door:
      RoundRect(cx, cy - 0.05f * s, 1.1f * s, 1.8f * s, 0.1f * s);
      done();
      Ellipse(cx + 0.3f * s, cy - 0.1f * s, 0.18f * s, 0.18f * s);
      Fill(kInk);
      cairo_new_path(cr);
      break;
    // The position is the fingertip, so it goes near the bottom and the hand reaches up from
    // there. The colour is not used.
    case Sign::Hand: PointingHand(cx, cy - 0.9f * s, size * 0.9f); break;
    case Sign::Controller:
      RoundRect(cx, cy, 1.9f * s, 1.1f * s, 0.5f * s);
      done();
      for (auto [x, y, c] : {std::tuple{0.45f, 0.15f, kCoral}, std::tuple{0.65f, -0.1f, kLeaf}}) {
        Ellipse(cx + x * s, cy + y * s, 0.25f * s, 0.25f * s);
        Fill(c);
        Stroke(kInk, 0.6f);
        cairo_new_path(cr);
      }
      // Two crossed bars without an outline make the direction pad.
      RoundRect(cx - 0.5f * s, cy, 0.5f * s, 0.16f * s, 0.03f * s);
      Fill(kInk);
      cairo_new_path(cr);
      RoundRect(cx - 0.5f * s, cy, 0.16f * s, 0.5f * s, 0.03f * s);
      Fill(kInk);
      cairo_new_path(cr);
      break;
    case Sign::Keyboard:
      RoundRect(cx, cy, 1.9f * s, 1.1f * s, 0.15f * s);
      done();
      for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 5; ++k) {
          RoundRect(cx + (-0.64f + 0.32f * f32(k)) * s, cy + (0.3f - 0.3f * f32(row)) * s, 0.22f * s, 0.2f * s,
                    0.04f * s);
          Fill(kInk, 0.8f);
          cairo_new_path(cr);
        }
      break;
    case Sign::Globe:
      Ellipse(cx, cy, 1.7f * s, 1.7f * s);
      done();
      Ellipse(cx, cy, 0.7f * s, 1.7f * s);
      Stroke(kInk, 0.8f);
      cairo_new_path(cr);
      cairo_move_to(cr, cx - 0.85f * s, cy);
      cairo_line_to(cr, cx + 0.85f * s, cy);
      Stroke(kInk, 0.8f);
      cairo_new_path(cr);
      break;
    case Sign::Disk:
      Polygon({P(-0.85f, 0.85f), P(0.55f, 0.85f), P(0.85f, 0.55f), P(0.85f, -0.85f), P(-0.85f, -0.85f)});
      done();
      RoundRect(cx - 0.05f * s, cy + 0.5f * s, 0.9f * s, 0.5f * s, 0.05f * s);
      Fill(kInk, 0.7f);
      cairo_new_path(cr);
      break;
    case Sign::Trash:
      Polygon({P(-0.6f, 0.5f), P(0.6f, 0.5f), P(0.5f, -0.9f), P(-0.5f, -0.9f)});
      done();
      RoundRect(cx, cy + 0.65f * s, 1.5f * s, 0.22f * s, 0.05f * s);
      done();
      break;
    case Sign::Refresh:
      cairo_new_path(cr);
      // Leaves a gap of 0.4 + 0.6 = 1 radian on the right; the arrowhead then covers the arc's
      // start.
      cairo_arc(cr, cx, cy, 0.6f * s, 0.4, 2 * M_PI - 0.6);
      strokeOnly(0.25f);
      Polygon({P(0.55f, 0.05f), P(0.95f, 0.6f), P(0.25f, 0.55f)});
      done();
      break;
  }
}

// Copies the image, so the result outlives the canvas. The flush makes sure that Cairo's pending
// drawing is in the memory before it is read.
std::vector<u8> Canvas::Pixels() {
  auto* surface = static_cast<cairo_surface_t*>(m_Surface);
  cairo_surface_flush(surface);
  const u8* data = cairo_image_surface_get_data(surface);
  // Cairo chooses the row length and may pad it, so rows are copied one by one into the tightly
  // packed result.
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<u8> out(size_t(m_PW) * m_PH * 4);
  // Cairo's ARGB32 is premultiplied and native-endian: B, G, R, A in memory on this machine.
  for (u32 y = 0; y < m_PH; ++y) std::memcpy(out.data() + size_t(y) * m_PW * 4, data + size_t(y) * stride, m_PW * 4);
  return out;
}

void Jewel(Canvas& c, f32 cx, f32 cy, f32 size, u32 colour, f32 lines) {
  const f32 s = size / 2;
  auto P = [&](f32 x, f32 y) { return std::pair<f32, f32>{cx + x * s, cy + y * s}; };
  // The crown (upper band) in two light facets, the pavilion (the point) in two darker ones.
  c.Polygon({P(-0.9f, 0.3f), P(-0.5f, 0.78f), P(0.5f, 0.78f), P(0.9f, 0.3f), P(0, -0.9f)});
  // The whole outline is filled first, so the background cannot shine through the soft edges where
  // facets meet. This colour also stays visible as the left pavilion facet, which is not drawn
  // separately.
  c.Fill(Darker(colour, 0.12f));
  c.Polygon({P(-0.5f, 0.78f), P(0.5f, 0.78f), P(0.3f, 0.3f), P(-0.3f, 0.3f)});
  c.Fill(Lighter(colour, 0.45f));
  c.Polygon({P(-0.9f, 0.3f), P(-0.5f, 0.78f), P(-0.3f, 0.3f)});
  c.Fill(Lighter(colour, 0.2f));
  c.Polygon({P(0.9f, 0.3f), P(0.5f, 0.78f), P(0.3f, 0.3f)});
  c.Fill(colour);
  c.Polygon({P(-0.3f, 0.3f), P(0.3f, 0.3f), P(0, -0.9f)});
  c.Fill(Lighter(colour, 0.1f));
  c.Polygon({P(0.3f, 0.3f), P(0.9f, 0.3f), P(0, -0.9f)});
  c.Fill(Darker(colour, 0.28f));
  cairo_t* cr = c.Cr();
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 0.9f * s, cy + 0.3f * s);
  cairo_line_to(cr, cx + 0.9f * s, cy + 0.3f * s);
  c.Stroke(Darker(colour, 0.45f), lines * 0.6f, 0.8f);
  c.Polygon({P(-0.9f, 0.3f), P(-0.5f, 0.78f), P(0.5f, 0.78f), P(0.9f, 0.3f), P(0, -0.9f)});
  // The outline follows the facets to cover their outer edges, and the glint follows the outline
  // so that nothing crosses it.
  c.Stroke(kInk, lines);
  cairo_new_path(cr);
  Glint(c, cx - 0.25f * s, cy + 0.55f * s, 0.32f * s, 0xFFFFFF, lines * 0.5f);
}

// Eight corners alternate between the tips at r and the waist at 0.26 r on both axes, which makes
// the sides curve inwards to thin points. With lines at 0 or below there is no outline.
void Glint(Canvas& c, f32 cx, f32 cy, f32 r, u32 colour, f32 lines) {
  const f32 w = r * 0.26f;
  c.Polygon({{cx, cy + r}, {cx + w, cy + w}, {cx + r, cy}, {cx + w, cy - w}, {cx, cy - r}, {cx - w, cy - w}, {cx - r, cy},
             {cx - w, cy + w}});
  if (lines > 0) c.FillAndStroke(colour, kInk, lines);
  else c.Fill(colour);
  // Needed after Fill, which keeps the path; FillAndStroke has already cleared it.
  cairo_new_path(c.Cr());
}

// A new image surface starts fully transparent, so an empty painter gives a transparent picture
// and unpainted parts stay clear.
std::vector<u8> Paint(u32 pw, u32 ph, f32 w, f32 h, f32 screenPixelsPerUnit, const Painter& painter) {
  Canvas canvas(pw, ph, w, h, screenPixelsPerUnit);
  if (painter) painter(canvas);
  return canvas.Pixels();
}

}  // namespace art
