// Fonts for the game: metrics files in the readers' layout, glyph atlases rendered with FreeType,
// TGA and one-image animation files.
#include "FontsWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>

#include "AnimWriter.h"
#include "Core/FlashFormat.h"
#include "Core/Platform/FontFormat.h"

namespace datagen {

namespace {

namespace FF = FontFormat;

// Draws characters from font faces into one atlas and writes it with a metrics file that maps
// character codes to rectangles in it. Both render functions follow one path: OpenFaces loads the
// faces, UsableCodes filters the codes, FaceFor and RenderGlyph make coverage bitmaps, PackCells
// places them, then pixels and glyph records are filled in together. The write functions turn that
// result into bytes for WriteIfChanged. Cells, widths, positions and records share one index, so
// their order must not change between these steps. FreeType's handles belong to a local Library
// and end with the render call.
constexpr u32 kMaxAtlasSide = 4096;
constexpr u32 kCellGap = 1;  // clear texels between neighbouring cells, against filtering bleed

// Returns true without touching a file that already holds exactly these bytes, so its modification
// time stays as it was. A file that is missing or cannot be opened goes on to the write. The error
// from creating the folder is not looked at: opening the output then fails and the result is
// false.
bool WriteIfChanged(const std::filesystem::path& path, const std::vector<u8>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  {
    // The enclosing block closes this reading stream before the same path is opened again for
    // truncation.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<u8> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// The map: for every code 0..N the index of its record (1-based; 0 none). Codes repeat: the last wins.
template <typename Glyph>
std::vector<u16> BuildMap(const std::vector<Glyph>& glyphs) {
  // An empty list keeps the highest code at 0 and gives a map of one zero entry, so callers can
  // take size() - 1 without underflow. Glyphs 'A' and 'C' give 68 entries, with map[65] = 1,
  // map[66] = 0 and map[67] = 2.
  u32 highest = 0;
  for (const Glyph& g : glyphs) highest = std::max<u32>(highest, g.code);
  std::vector<u16> map(highest + 1, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) map[glyphs[i].code] = u16(i + 1);
  return map;
}

// Gives 1 for 0, 64 for 41 and 64 for 64. The shift would never reach a value above 2^31;
// PackCells passes at most kMaxAtlasSide.
u32 NextPowerOfTwo(u32 v) {
  u32 p = 1;
  while (p < v) p <<= 1;
  return p;
}

// ---- FreeType ----

struct Library {
  FT_Library library = nullptr;
  std::vector<FT_Face> faces;
  // Faces are closed before the library that owns them, since their handles die with it. Failed
  // set-ups are covered too: the list holds just the faces that opened, and a null library is
  // skipped. Pass this struct by pointer or reference, as a copy would release the same handles
  // again.
  ~Library() {
    for (FT_Face f : faces) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }
};

// On success lib->faces has the same length and order as desc.faces and is not empty, which the
// render functions rely on for faces[0] and for looking up a face's embolden by index. On failure
// the caller's Library releases whatever was opened so far.
bool OpenFaces(const FontRenderSpec& desc, Library* lib, std::string* error) {
  const u32 size = desc.renderSize ? desc.renderSize : desc.pixelSize;
  if (desc.faces.empty() || size == 0) {
    *error = "no face or no pixel size";
    return false;
  }
  if (FT_Init_FreeType(&lib->library) != 0) {
    *error = "FreeType cannot start";
    return false;
  }
  for (const FontFace& f : desc.faces) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib->library, f.path.c_str(), FT_Long(f.index), &face) != 0) {
      *error = "cannot read the font " + f.path;
      return false;
    }
    // Stored before the size is set, so that a face refused by the next step is still closed by
    // the destructor.
    lib->faces.push_back(face);
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
      *error = "the font " + f.path + " has no size " + std::to_string(size);
      return false;
    }
    // Matrix entries are 16.16 fixed point: a stretch of 0.8 becomes 52429, and 0x10000 leaves the
    // height alone. The transform stays on the face and applies to each later load of a glyph.
    if (desc.stretchX != 1) {
      // Outlines and advances both (FreeType transforms the advance with the outline).
      FT_Matrix narrow{FT_Fixed(std::lround(desc.stretchX * 65536.0f)), 0, 0, 0x10000};
      FT_Set_Transform(face, &narrow, nullptr);
    }
  }
  return true;
}

// The codes to render: sorted, unique, printable and inside the maps' range.
std::vector<u32> UsableCodes(const std::vector<u32>& codes) {
  // RenderScreenFont's binary search for the mark's place depends on this ascending order. The
  // upper limit is what lets the codes be cast to u16 in the records, and 0xD800..0xDFFF are
  // surrogate halves, not characters.
  std::set<u32> set;
  for (u32 c : codes)
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= FF::kMaxCode && !(c >= 0xD800 && c <= 0xDFFF))
      set.insert(c);
  return {set.begin(), set.end()};
}

// The first face that has the character, with its index in the desc; null when none has it.
FT_Face FaceFor(const Library& lib, u32 code, size_t* index) {
  // FreeType answers glyph index 0 for a character that the face lacks. When no face matches,
  // *index is left as it was, so callers start it at 0, which is a valid index because OpenFaces
  // refuses an empty list.
  for (size_t i = 0; i < lib.faces.size(); ++i)
    if (FT_Get_Char_Index(lib.faces[i], code) != 0) {
      *index = i;
      return lib.faces[i];
    }
  return nullptr;
}

// A glyph's coverage bitmap with its position: left and top from the pen on the baseline.
struct Coverage {
  i32 left = 0, top = 0;
  u32 width = 0, rows = 0;
  std::vector<u8> alpha;
  // Reads as clear outside the bitmap, so the renderers can walk a whole cell without clipping to
  // the glyph first. The sign is tested before the casts, because a negative number would turn
  // into a huge u32.
  u8 At(i32 x, i32 y) const {
    if (x < 0 || y < 0 || u32(x) >= width || u32(y) >= rows) return 0;
    return alpha[size_t(y) * width + u32(x)];
  }
};

void CopyBitmap(const FT_Bitmap& bitmap, i32 left, i32 top, Coverage* out) {
  out->left = left;
  out->top = top;
  out->width = bitmap.width;
  out->rows = bitmap.rows;
  out->alpha.assign(size_t(bitmap.width) * bitmap.rows, 0);
  for (u32 y = 0; y < bitmap.rows; ++y) {
    // Rows are pitch bytes apart, which can differ from the width because of padding; the copy in
    // alpha is tightly packed.
    const u8* row = bitmap.buffer + i64(y) * bitmap.pitch;
    for (u32 x = 0; x < bitmap.width; ++x) {
      u8 v = row[x];
      // One-bit bitmaps hold eight pixels a byte, leftmost in the high bit: x = 10 is byte 1 under
      // the mask 0x20. They are widened to 0 or 255 so that later code sees coverage alone.
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      out->alpha[size_t(y) * bitmap.width + x] = v;
    }
  }
}

// Renders a glyph (optionally as its outline stroke) into coverage; the advance in whole pixels.
bool RenderGlyph(FT_Face face, u32 code, FT_Stroker stroker, f32 embolden, Coverage* out, i32* advance) {
  // Each call loads the character afresh, so the emboldening below, which changes the outline in
  // the face's slot, never adds up between the fill and the stroke pass. The advance is in 1/64
  // pixel and adding 32 rounds it to the nearest: 672 (10.5 pixels) gives 11.
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
  *advance = i32((face->glyph->advance.x + 32) >> 6);
  if (embolden > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&face->glyph->outline, FT_Pos(embolden * 64));
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return false;
  // The final 1 lets FreeType replace the glyph with its stroked form and free the old one; on
  // failure the old one remains and has to be freed here. A glyph that is already a bitmap has no
  // outline to stroke and passes through as it is.
  if (stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Glyph_Stroke(&glyph, stroker, 1) != 0) {
    FT_Done_Glyph(glyph);
    return false;
  }
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_LIGHT, nullptr, 1) != 0) {
    FT_Done_Glyph(glyph);
    return false;
  }
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  CopyBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top, out);
  FT_Done_Glyph(glyph);
  return true;
}

// Shelf packing of cells of one height, in the given order: the smallest power-of-two atlas (no
// taller than wide) that holds them. Each cell's top-left corner comes back in x, y.
bool PackCells(const std::vector<u32>& widths, u32 cellHeight, std::vector<u32>* x, std::vector<u32>* y, u32* atlasWidth,
               u32* atlasHeight) {
  // Each size starts the layout again from an empty atlas. With widths 30, 30, 10 and a cell
  // height of 20, side 64 puts the first two at x = 0 and 31; the third would end at 72, so it
  // goes to x = 0, y = 21. The rows used are 41, and the atlas becomes 64 by 64.
  for (u32 side = 64; side <= kMaxAtlasSide; side <<= 1) {
    x->assign(widths.size(), 0);
    y->assign(widths.size(), 0);
    u32 penX = 0, penY = 0;
    bool fits = true;
    for (size_t i = 0; i < widths.size() && fits; ++i) {
      const u32 w = widths[i];
      if (w > side) fits = false;
      else if (penX + w > side) {
        penX = 0;
        penY += cellHeight + kCellGap;
      }
      (*x)[i] = penX;
      (*y)[i] = penY;
      // A cell of width 0 still gets a position and moves the pen by the gap.
      penX += w + kCellGap;
    }
    const u32 used = penY + cellHeight;
    if (fits && used <= side) {
      *atlasWidth = side;
      *atlasHeight = std::max<u32>(NextPowerOfTwo(used), 16);
      return true;
    }
  }
  return false;
}

// Rounds a 26.6 fixed-point length up to whole pixels: 64 gives 1 and 65 gives 2. Rounding up
// keeps the ascent and descent rows from cutting off a partly covered row.
i32 Ceil26(FT_Pos v) { return i32((v + 63) >> 6); }

}  // namespace

// ---- Metrics files ----

std::vector<u8> BuildScreenFontMetrics(const ScreenFontMetrics& metrics) {
  // The file stores n, the highest code, while the map itself has n + 1 entries; m counts the
  // records with the empty record 0 included. One glyph 'A' gives n = 65, 66 map entries and m =
  // 2.
  const std::vector<u16> map = BuildMap(metrics.glyphs);
  const u64 n = map.size() - 1;
  const u64 m = metrics.glyphs.size() + 1;
  std::vector<u8> out(FF::ScreenRecordsOffset(n) + m * FF::kScreenRecordSize, 0);
  u8* d = out.data();
  d[0] = 'C', d[1] = 'W', d[2] = 'S', d[3] = 'F';
  FF::WriteF32BE(d + FF::kScreenLineHeight, metrics.lineHeight);
  FF::WriteU32BE(d + FF::kScreenDesignSize, metrics.designSize);
  FF::WriteU32BE(d + FF::kScreenBaseline, metrics.baseline);
  FF::WriteU32BE(d + FF::kScreenMapSize, u32(n));
  for (u64 i = 0; i <= n; ++i) FF::WriteU16BE(d + FF::kScreenMap + 2 * i, map[i]);
  FF::WriteU32BE(d + FF::ScreenCountOffset(n), u32(m));
  for (size_t i = 0; i < metrics.glyphs.size(); ++i) {
    const ScreenGlyphSpec& g = metrics.glyphs[i];
    // Skips record 0, which stays zero from the allocation, so that the map's 1-based indices lead
    // straight to their records.
    u8* r = d + FF::ScreenRecordsOffset(n) + (i + 1) * FF::kScreenRecordSize;
    FF::WriteU16BE(r + 0, g.x0);
    FF::WriteU16BE(r + 2, g.y0);
    FF::WriteU16BE(r + 4, g.x1);
    FF::WriteU16BE(r + 6, g.y1);
    // Offsets can be negative; the cast keeps their two's complement bits, so -1 is stored as
    // 0xFFFF.
    FF::WriteU16BE(r + 8, u16(g.offset));
    FF::WriteU16BE(r + 10, u16(g.width));
    FF::WriteU16BE(r + 12, u16(g.advance));
  }
  return out;
}

std::vector<u8> BuildFlashFontMetrics(const FlashFontMetrics& metrics) {
  const std::vector<u16> map = BuildMap(metrics.glyphs);
  const u64 n = map.size() - 1;
  const u64 m = metrics.glyphs.size() + 1;
  std::vector<u8> out(FF::FlashRecordsOffset(n) + m * FF::kFlashRecordSize, 0);
  u8* d = out.data();
  d[0] = 'C', d[1] = 'W', d[2] = 'V', d[3] = 'F';
  FF::WriteU32BE(d + FF::kFlashDesignSize, metrics.designSize);
  // A line height of 40 is stored as 0xFFFFFFD8, the 32-bit pattern of -40.
  FF::WriteU32BE(d + FF::kFlashLineHeight, u32(-metrics.lineHeight));
  FF::WriteU32BE(d + FF::kFlashTextureWidth, metrics.textureWidth);
  FF::WriteU32BE(d + FF::kFlashTextureHeight, metrics.textureHeight);
  FF::WriteU16BE(d + FF::kFlashMapSize, u16(n));
  for (u64 i = 0; i <= n; ++i) FF::WriteU16BE(d + FF::kFlashMap + 2 * i, map[i]);
  FF::WriteU32BE(d + FF::FlashCountOffset(n), u32(m));
  for (size_t i = 0; i < metrics.glyphs.size(); ++i) {
    const FlashGlyphSpec& g = metrics.glyphs[i];
    u8* r = d + FF::FlashRecordsOffset(n) + (i + 1) * FF::kFlashRecordSize;
    FF::WriteU16BE(r + 0, g.x0);
    FF::WriteU16BE(r + 2, g.y0);
    FF::WriteU16BE(r + 4, g.x1);
    FF::WriteU16BE(r + 6, g.y1);
  }
  return out;
}

// ---- Textures ----

std::vector<u8> EncodeTga(u32 width, u32 height, const std::vector<u8>& bgra) {
  // The header has 16 bits for each side. An empty result stands for failure, which
  // WriteScreenFont tests before it writes anything.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || bgra.size() != size_t(width) * height * 4)
    return {};
  std::vector<u8> out(18, 0);
  out[2] = 10;  // run-length encoded true colour
  out[12] = u8(width), out[13] = u8(width >> 8);
  out[14] = u8(height), out[15] = u8(height >> 8);
  out[16] = 32;
  out[17] = 0x28;  // 8 alpha bits, rows from the top
  auto pixel = [&](u32 x, u32 y) { return &bgra[(size_t(y) * width + x) * 4]; };
  auto same = [&](u32 x, u32 y, u32 x2) { return std::equal(pixel(x, y), pixel(x, y) + 4, pixel(x2, y)); };
  // Packets stay within a row.
  for (u32 y = 0; y < height; ++y) {
    u32 x = 0;
    while (x < width) {
      // Two equal pixels are enough for a run packet, and a raw packet stops just before the next
      // equal pair. A row A B C C becomes a raw packet of two (0x01, A, B) and a run of two (0x81,
      // C). Both kinds hold at most 128 pixels, because the length less one has seven bits.
      u32 run = 1;
      while (x + run < width && run < 128 && same(x, y, x + run)) ++run;
      if (run >= 2) {
        out.push_back(u8(0x80 | (run - 1)));
        out.insert(out.end(), pixel(x, y), pixel(x, y) + 4);
        x += run;
        continue;
      }
      // A raw packet up to the next pair of equal pixels.
      u32 count = 1;
      while (x + count < width && count < 128 && !(x + count + 1 < width && same(x + count, y, x + count + 1))) ++count;
      out.push_back(u8(count - 1));
      out.insert(out.end(), pixel(x, y), pixel(x, y) + 4 * count);
      x += count;
    }
  }
  return out;
}

bool BuildFontAnimFile(u32 width, u32 height, const std::vector<u8>& premultipliedBgra, std::vector<u8>* baf) {
  constexpr i32 kUnitsPerPixel = i32(FlashFormat::kUnitsPerWorldUnit) / 512;  // 512 texels a screen unit
  AnimImageDesc image;
  image.kind = FlashFormat::kImageKindPixels;
  image.id = 1;
  image.xMin = 0;
  image.xMax = i32(width) * kUnitsPerPixel;
  image.yMin = 0;
  image.yMax = i32(height) * kUnitsPerPixel;
  image.width = width;
  image.height = height;
  image.data = premultipliedBgra;
  AnimClipDesc root;
  root.id = 0;
  root.frameCount = 1;
  AnimTrackDesc track;
  AnimKeyDesc key;
  // The key refers to the image by its id, and the clip's id 0 is the one listed with the name
  // below; these numbers have to agree for the root clip to show the image.
  key.character = image.id;
  track.keys.push_back(key);
  root.tracks.push_back(track);
  AnimFileDesc file;
  file.images.push_back(std::move(image));
  file.clips.push_back(std::move(root));
  file.names.push_back({0, "kMainClip"});
  file.frameXMax = i32(width) * kUnitsPerPixel;
  file.frameYMax = i32(height) * kUnitsPerPixel;
  std::vector<u8> inflated;
  // The caller's buffer is left unchanged when the data cannot be built.
  if (!BuildAnimData(file, &inflated)) return false;
  *baf = PackAnimFile(inflated);
  return true;
}

// ---- Rendering ----

bool RenderScreenFont(const FontRenderSpec& desc, RenderedScreenFont* out, std::string* error) {
  Library lib;
  if (!OpenFaces(desc, &lib, error)) return false;
  const FT_Size_Metrics& sm = lib.faces[0]->size->metrics;
  // FreeType's descender is negative below the baseline, hence the minus sign. The vertical size
  // comes from the first face alone, so a taller glyph from a fallback face is cut at the cell's
  // edge when it is copied.
  const i32 ascent = Ceil26(sm.ascender);
  const i32 lineHeight = std::max(1, ascent + Ceil26(-sm.descender));

  struct Cell {
    u32 code;
    Coverage coverage;
    i32 advance;
  };
  std::vector<Cell> cells;
  out->missing.clear();
  for (u32 code : UsableCodes(desc.codes)) {
    // The mark gets its own cell below, whether or not its code was asked for; drawing the face's
    // glyph too would give that code two records.
    if (code == desc.missingMark) continue;
    size_t which = 0;
    FT_Face face = FaceFor(lib, code, &which);
    Cell cell{code, {}, 0};
    if (!face || !RenderGlyph(face, code, nullptr, desc.faces[which].embolden, &cell.coverage, &cell.advance)) {
      out->missing.push_back(code);
      continue;
    }
    cells.push_back(std::move(cell));
  }
  if (desc.missingMark > 0 && desc.missingMark <= FF::kMaxCode) {
    // The mark: a hollow box as tall as a capital letter and a little narrower, its stroke a
    // twelfth of its height, with the side bearings of a letter.
    const i32 tall = std::max(4, i32(std::lround(f32(ascent) * 0.72f)));
    // For an ascent of 40 the box is 29 tall and 18 wide with a stroke of 2 and bearings of 3, so
    // the pen moves by 24. The minimums keep a box of some size in tiny fonts.
    const i32 wide = std::max(3, i32(std::lround(f32(tall) * 0.62f)));
    const i32 stroke = std::max(1, i32(std::lround(f32(tall) / 12.0f)));
    const i32 bearing = std::max(1, wide / 6);
    Cell mark{desc.missingMark, {}, wide + 2 * bearing};
    mark.coverage.left = bearing;
    mark.coverage.top = tall;
    mark.coverage.width = u32(wide);
    mark.coverage.rows = u32(tall);
    mark.coverage.alpha.assign(size_t(wide) * size_t(tall), 0);
    for (i32 y = 0; y < tall; ++y)
      for (i32 x = 0; x < wide; ++x)
        if (x < stroke || y < stroke || x >= wide - stroke || y >= tall - stroke)
          mark.coverage.alpha[size_t(y) * size_t(wide) + size_t(x)] = 255;
    // Puts the mark where its code belongs, so the cells stay in ascending order of code.
    const auto at = std::lower_bound(cells.begin(), cells.end(), mark.code,
                                     [](const Cell& c, u32 code) { return c.code < code; });
    cells.insert(at, std::move(mark));
  }

  // A glyph with ink takes its bitmap and one clear column either side; a blank one takes nothing.
  std::vector<u32> widths;
  for (const Cell& c : cells) widths.push_back(c.coverage.width ? c.coverage.width + 2 : 0);
  std::vector<u32> xs, ys;
  u32 w = 0, h = 0;
  if (!PackCells(widths, u32(lineHeight), &xs, &ys, &w, &h)) {
    *error = "the glyphs do not fit a " + std::to_string(kMaxAtlasSide) + "-pixel atlas";
    return false;
  }

  out->width = w;
  out->height = h;
  out->bgra.assign(size_t(w) * h * 4, 0);
  // White everywhere, so filtering at a glyph's edge blends towards white, not black.
  for (size_t i = 0; i < out->bgra.size(); i += 4) out->bgra[i] = out->bgra[i + 1] = out->bgra[i + 2] = 255;
  out->metrics = {};
  // Texture pixels to design pixels.
  const f32 k = desc.lineHeight > 0 ? desc.lineHeight / f32(lineHeight) : 1.0f;
  // With a wanted line height of 40 and 80 rows in the atlas, k is 0.5 and 21 texels become 11
  // design pixels, as halves round away from zero.
  auto design = [k](i32 texels) { return i16(std::lround(f32(texels) * k)); };
  out->metrics.lineHeight = f32(lineHeight) * k;
  out->metrics.designSize = desc.pixelSize;
  out->metrics.baseline = u32(std::lround(f32(ascent) * k));
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const Coverage& cov = c.coverage;
    ScreenGlyphSpec g;
    g.code = u16(c.code);
    g.x0 = u16(xs[i]);
    g.x1 = u16(xs[i] + widths[i]);
    // Only the record carries the row bias; the pixels below are drawn from the unbiased row
    // ys[i].
    g.y0 = u16(ys[i] + FF::kScreenRowBias);
    g.y1 = u16(ys[i] + FF::kScreenRowBias + u32(lineHeight));
    // The metrics in design pixels: the pen moves by rounded amounts, the quad keeps the cell's
    // width in proportion.
    const i32 left = widths[i] ? cov.left - 1 : 0;
    g.offset = design(left);
    g.width = design(i32(widths[i]));
    // The stored advance is counted from the offset, so that the two add up to the rounded pen
    // movement. With k = 0.5, a bitmap left of 3 and an advance of 21, the offset is 1 and the
    // advance 11 - 1 = 10.
    g.advance = i16(design(c.advance) - g.offset);
    out->metrics.glyphs.push_back(g);
    for (u32 row = 0; row < u32(lineHeight); ++row) {
      // Lines the bitmap up with the baseline: with an ascent of 40 and a top of 30, its first row
      // lands in cell row 10.
      const i32 sourceRow = i32(row) - (ascent - cov.top);
      for (u32 col = 0; col < cov.width; ++col) {
        const u8 a = cov.At(i32(col), sourceRow);
        if (a) out->bgra[((size_t(ys[i]) + row) * w + xs[i] + 1 + col) * 4 + 3] = a;
      }
    }
  }
  return true;
}

bool RenderFlashFont(const FontRenderSpec& desc, RenderedFlashFont* out, std::string* error) {
  Library lib;
  if (!OpenFaces(desc, &lib, error)) return false;
  FT_Stroker stroker = nullptr;
  if (desc.outline && FT_Stroker_New(lib.library, &stroker) != 0) {
    *error = "FreeType has no stroker";
    return false;
  }
  // Declared after lib, so the stroker is released before the library it came from. Without an
  // outline the pointer is null and the deleter does not run.
  std::unique_ptr<FT_StrokerRec_, void (*)(FT_Stroker)> strokerOwner(stroker, FT_Stroker_Done);
  if (stroker)
    FT_Stroker_Set(stroker, FT_Fixed(desc.outline) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);

  const FT_Size_Metrics& sm = lib.faces[0]->size->metrics;
  const i32 outline = i32(desc.outline);
  // The stroker's radius reaches this many pixels beyond the glyph's edge, so the cell needs that
  // much more room above and below. An ascender of 40, a descent of 10 and an outline of 2 give an
  // ascent of 42 and 54 inner rows.
  const i32 ascent = Ceil26(sm.ascender) + outline;
  // The cell's rows hold ascent and descent with the outline; the quad adds the margins.
  const i32 inner = std::max(1, Ceil26(sm.ascender) + Ceil26(-sm.descender) + 2 * outline);
  const i32 lineHeight = inner + 2 * i32(FF::kFlashMarginY);

  struct Cell {
    u32 code;
    Coverage fill, stroke;
    i32 inkLeft = 0, inkTop = 0;
    u32 inkWidth = 0;
  };
  std::vector<Cell> cells;
  out->missing.clear();
  for (u32 code : UsableCodes(desc.codes)) {
    size_t which = 0;
    FT_Face face = FaceFor(lib, code, &which);
    Cell cell{code, {}, {}};
    i32 advance = 0;
    const f32 embolden = desc.faces[which].embolden;
    if (!face || !RenderGlyph(face, code, nullptr, embolden, &cell.fill, &advance) ||
        (stroker && !RenderGlyph(face, code, stroker, embolden, &cell.stroke, &advance))) {
      out->missing.push_back(code);
      continue;
    }
    const Coverage* parts[2] = {&cell.fill, &cell.stroke};
    // Takes the box around both bitmaps; INT32_MAX left over means that neither has ink. A fill at
    // 3 that is 10 wide and a stroke at 1 that is 14 wide give left 1, right 15 and an ink width
    // of 14.
    i32 left = INT32_MAX, right = INT32_MIN, top = INT32_MIN;
    for (const Coverage* p : parts) {
      if (p->width == 0 || p->rows == 0) continue;
      left = std::min(left, p->left);
      right = std::max(right, p->left + i32(p->width));
      top = std::max(top, p->top);
    }
    if (left == INT32_MAX) {
      // No ink (a blank): the cell is as wide as the pen would move, less the quad's margins.
      cell.inkWidth = u32(std::max(0, advance - i32(FF::kFlashAdvancePadding)));
      cell.inkLeft = 0;
      cell.inkTop = 0;
    } else {
      cell.inkLeft = left;
      cell.inkTop = top;
      cell.inkWidth = u32(right - left);
    }
    cells.push_back(std::move(cell));
  }

  // Every cell keeps its margins clear: the quad shows 3 texels either side of it.
  std::vector<u32> widths;
  for (const Cell& c : cells) widths.push_back(c.inkWidth + 2 * FF::kFlashMarginX);
  std::vector<u32> xs, ys;
  u32 w = 0, h = 0;
  if (!PackCells(widths, u32(lineHeight), &xs, &ys, &w, &h)) {
    *error = "the glyphs do not fit a " + std::to_string(kMaxAtlasSide) + "-pixel atlas";
    return false;
  }
  out->width = w;
  out->height = h;
  out->bgra.assign(size_t(w) * h * 4, 0);
  out->metrics = {};
  out->metrics.lineHeight = lineHeight;
  out->metrics.designSize = desc.pixelSize;
  out->metrics.textureWidth = w;
  out->metrics.textureHeight = h;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    FlashGlyphSpec g;
    g.code = u16(c.code);
    // The record holds the box inside the margins, unlike a screen font's record, which spans the
    // whole cell.
    g.x0 = u16(xs[i] + FF::kFlashMarginX);
    g.x1 = u16(g.x0 + c.inkWidth);
    g.y0 = u16(ys[i] + FF::kFlashMarginY);
    g.y1 = u16(g.y0 + u32(inner));
    out->metrics.glyphs.push_back(g);
    if (c.fill.width == 0 && c.stroke.width == 0) continue;
    // The baseline sits `ascent` rows below the cell's top.
    for (i32 row = 0; row < inner; ++row) {
      // Fill and stroke have different tops, so each is addressed through the baseline. With an
      // ascent of 42, a fill top of 30 and a stroke top of 32, cell row 12 reads row 0 of the fill
      // and row 2 of the stroke.
      const i32 above = ascent - row;  // rows above the baseline, as FreeType's top counts them
      for (u32 col = 0; col < c.inkWidth; ++col) {
        const i32 x = c.inkLeft + i32(col);
        const f32 fill = f32(c.fill.At(x - c.fill.left, c.fill.top - above)) / 255.0f;
        const f32 stroke = f32(c.stroke.At(x - c.stroke.left, c.stroke.top - above)) / 255.0f;
        // Lays the fill over the stroke. A fill of 128 over a full stroke gives alpha 255 and
        // colour 128, a grey edge pixel; without a stroker the stroke reads 0 and alpha equals the
        // fill.
        const f32 alpha = fill + (1.0f - fill) * stroke;
        if (alpha <= 0) continue;
        u8* p = &out->bgra[((size_t(g.y0) + u32(row)) * w + g.x0 + col) * 4];
        // White fill over a dark outline, premultiplied.
        const u8 white = u8(std::lround(fill * 255.0f));
        p[0] = p[1] = p[2] = white;
        p[3] = u8(std::lround(alpha * 255.0f));
      }
    }
  }
  return true;
}

// The texture is encoded before either file is written, so an image that cannot be encoded leaves
// both files alone. The texture is written only after the metrics have succeeded.
bool WriteScreenFont(const std::filesystem::path& gameData, const std::string& name, const RenderedScreenFont& font) {
  const std::vector<u8> tga = EncodeTga(font.width, font.height, font.bgra);
  if (tga.empty()) return false;
  return WriteIfChanged(gameData / "Fonts" / (name + ".abc"), BuildScreenFontMetrics(font.metrics)) &&
         WriteIfChanged(gameData / "Fonts" / (name + ".tga"), tga);
}

// As for screen fonts, a failed image stops the work before the metrics file is touched.
bool WriteFlashFont(const std::filesystem::path& gameData, const std::string& name, const RenderedFlashFont& font) {
  std::vector<u8> baf;
  if (!BuildFontAnimFile(font.width, font.height, font.bgra, &baf)) return false;
  return WriteIfChanged(gameData / "Fonts" / (name + ".abc"), BuildFlashFontMetrics(font.metrics)) &&
         WriteIfChanged(gameData / "AnimFiles" / (name + ".baf"), baf);
}

std::vector<u32> LatinCharacters() {
  // The result is not sorted, because the last group follows the code page's order; UsableCodes
  // sorts it when a font is rendered.
  std::vector<u32> codes;
  for (u32 c = 0x20; c < 0x7F; ++c) codes.push_back(c);
  for (u32 c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  // The printable characters the Western code page adds in 0x80..0x9F.
  static constexpr u32 kWestern[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                     0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
  codes.insert(codes.end(), std::begin(kWestern), std::end(kWestern));
  return codes;
}

}  // namespace datagen
