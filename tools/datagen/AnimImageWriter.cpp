// Pictures of generated animation assets: solid shapes with a readable label (FreeType, DejaVu Sans),
// as premultiplied B, G, R, A pixels, and their PNG form for images held as files.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "AnimWriter.h"

namespace datagen {

namespace {

constexpr const char* kLabelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Labels in the CJK scripts (the title's press prompt in each language) take the glyphs the Latin
// font lacks from the font the CJK screen fonts are made from.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Face fallback = nullptr;
  bool tried = false;
};

std::mutex g_FontLock;

Font g_Font;

// Loaded once; a missing font leaves the pictures without labels (and says so once). Callers hold
// g_FontLock.
FT_Face LabelFace() {
  if (!g_Font.tried) {
    g_Font.tried = true;
    if (FT_Init_FreeType(&g_Font.library) != 0 || FT_New_Face(g_Font.library, kLabelFont, 0, &g_Font.face) != 0) {
      std::fprintf(stderr, "datagen: cannot load %s; animation labels are left out\n", kLabelFont);
      g_Font.face = nullptr;
    } else if (FT_New_Face(g_Font.library, kFallbackFont, 0, &g_Font.fallback) != 0) {
      g_Font.fallback = nullptr;
    }
  }
  return g_Font.face;
}

// The face that has the character: the label font, else the fallback when it has it.
FT_Face FaceFor(FT_Face face, u32 cp) {
  if (FT_Get_Char_Index(face, cp) != 0 || !g_Font.fallback) return face;
  return FT_Get_Char_Index(g_Font.fallback, cp) != 0 ? g_Font.fallback : face;
}

void SetLabelSize(FT_Face face, u32 size) {
  FT_Set_Pixel_Sizes(face, 0, size);
  if (g_Font.fallback) FT_Set_Pixel_Sizes(g_Font.fallback, 0, size);
}

std::vector<u32> DecodeUtf8(const std::string& s) {
  std::vector<u32> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = u8(s[i]);
    u32 cp = c;
    size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    if (i + extra >= s.size() + (extra ? 0 : 1)) break;
    for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (u8(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::vector<std::vector<u32>> SplitLines(const std::string& label) {
  std::vector<std::vector<u32>> lines(1);
  for (u32 cp : DecodeUtf8(label)) {
    if (cp == '\n') lines.emplace_back();
    else lines.back().push_back(cp);
  }
  return lines;
}

i32 LineAdvance(FT_Face face, const std::vector<u32>& line) {
  i32 width = 0;
  for (u32 cp : line) {
    FT_Face f = FaceFor(face, cp);
    if (FT_Load_Char(f, cp, FT_LOAD_DEFAULT) == 0) width += i32(f->glyph->advance.x >> 6);
  }
  return width;
}

// Coverage 0..1 of the shape at pixel (x, y), 4 x 4 samples.
f32 ShapeCoverage(AnimShape shape, u32 w, u32 h, u32 x, u32 y, f32 border) {
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      f32 px = (f32(x) + (f32(sx) + 0.5f) / 4) / f32(w) * 2 - 1;  // -1..1
      f32 py = (f32(y) + (f32(sy) + 0.5f) / 4) / f32(h) * 2 - 1;
      bool in = false;
      switch (shape) {
        case AnimShape::Rect: in = true; break;
        case AnimShape::Ellipse: in = px * px + py * py <= 1; break;
        case AnimShape::Diamond: in = std::fabs(px) + std::fabs(py) <= 1; break;
        case AnimShape::Frame: {
          f32 bx = border * 2 / f32(w), by = border * 2 / f32(h);
          in = std::fabs(px) > 1 - bx * 2 || std::fabs(py) > 1 - by * 2;
          break;
        }
      }
      inside += in;
    }
  return f32(inside) / 16;
}

}  // namespace

std::vector<u8> DrawLabelImage(u32 w, u32 h, AnimShape shape, u32 rgb, const std::string& label) {
  std::vector<f32> r(size_t(w) * h), g(r.size()), b(r.size()), a(r.size());
  const f32 cr = f32((rgb >> 16) & 255) / 255, cg = f32((rgb >> 8) & 255) / 255, cb = f32(rgb & 255) / 255;
  const f32 border = std::max(1.0f, f32(std::min(w, h)) / 24);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      f32 cov = ShapeCoverage(shape, w, h, x, y, border);
      // A darker edge keeps overlapping shapes apart.
      bool edge = shape == AnimShape::Rect && (f32(x) < border || f32(y) < border || f32(w - 1 - x) < border ||
                                               f32(h - 1 - y) < border);
      f32 k = edge ? 0.6f : 1.0f;
      size_t i = size_t(y) * w + x;
      r[i] = cr * k * cov, g[i] = cg * k * cov, b[i] = cb * k * cov, a[i] = cov;
    }

  auto lines = SplitLines(label);
  bool anyText = false;
  for (const auto& l : lines) anyText |= !l.empty();
  if (anyText) {
    std::lock_guard<std::mutex> lock(g_FontLock);
    if (FT_Face face = LabelFace()) {
      const f32 luminance = 0.299f * cr + 0.587f * cg + 0.114f * cb;
      const f32 ink = luminance > 0.55f ? 0.0f : 1.0f;
      // The largest size at which every line fits inside the picture with a margin.
      u32 size = std::min<u32>(64, u32(f32(h) * 0.8f / f32(lines.size())));
      for (; size > 6; --size) {
        SetLabelSize(face, size);
        i32 widest = 0;
        for (const auto& l : lines) widest = std::max(widest, LineAdvance(face, l));
        if (f32(widest) <= f32(w) * 0.9f) break;
      }
      size = std::max<u32>(size, 6);
      SetLabelSize(face, size);
      const i32 lineHeight = i32(face->size->metrics.height >> 6);
      const i32 ascender = i32(face->size->metrics.ascender >> 6);
      i32 baseline = (i32(h) - lineHeight * i32(lines.size())) / 2 + ascender;
      for (const auto& line : lines) {
        i32 pen = (i32(w) - LineAdvance(face, line)) / 2;
        for (u32 cp : line) {
          FT_Face f = FaceFor(face, cp);
          if (FT_Load_Char(f, cp, FT_LOAD_RENDER) != 0) continue;
          const FT_GlyphSlot glyph = f->glyph;
          const FT_Bitmap& bm = glyph->bitmap;
          for (u32 gy = 0; gy < bm.rows; ++gy)
            for (u32 gx = 0; gx < bm.width; ++gx) {
              i32 x = pen + glyph->bitmap_left + i32(gx), y = baseline - glyph->bitmap_top + i32(gy);
              if (x < 0 || y < 0 || x >= i32(w) || y >= i32(h)) continue;
              f32 t = f32(bm.buffer[gy * u32(std::abs(bm.pitch)) + gx]) / 255;
              size_t i = size_t(y) * w + size_t(x);
              r[i] = ink * t + r[i] * (1 - t);
              g[i] = ink * t + g[i] * (1 - t);
              b[i] = ink * t + b[i] * (1 - t);
              a[i] = t + a[i] * (1 - t);
            }
          pen += i32(glyph->advance.x >> 6);
        }
        baseline += lineHeight;
      }
    }
  }

  std::vector<u8> pixels(size_t(w) * h * 4);
  auto to8 = [](f32 f) { return u8(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  for (size_t i = 0; i < r.size(); ++i) {
    pixels[i * 4 + 0] = to8(b[i]);
    pixels[i * 4 + 1] = to8(g[i]);
    pixels[i * 4 + 2] = to8(r[i]);
    pixels[i * 4 + 3] = to8(a[i]);
  }
  return pixels;
}

std::vector<u8> EncodePng(u32 width, u32 height, const std::vector<u8>& pixels) {
  if (pixels.size() != size_t(width) * height * 4) return {};
  // The values stay premultiplied: the texture loader copies them as they are, and the sprite shader
  // expects premultiplied texels from every image of an animation.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<u8> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace datagen
