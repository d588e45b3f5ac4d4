// Writer of the game's fonts: the two kinds of metrics file (Fonts/<name>.abc, layouts in
// Core/Platform/FontFormat.h, shared with the game's readers), the screen fonts' glyph atlases
// (Fonts/<name>.tga) and the vector fonts' one-image animation files (AnimFiles/<name>.baf), with
// the glyphs rendered from TrueType fonts through FreeType.
//
// Screen font glyphs are white with straight alpha (the coverage); each cell is the glyph's bitmap
// with one clear column either side, one line height tall, so the quad shows exactly the cell.
// Vector font glyphs are white with a dark outline, premultiplied, each cell the glyph's ink box;
// the quad adds 3 clear columns either side and 2 clear rows above and below.
//
// Small fonts for tests can be written from hand-made records:
//
//     datagen::ScreenFontMetrics m;
//     m.lineHeight = 40;
//     m.glyphs = {{.code = 'A', .x0 = 0, .y0 = 1, .x1 = 20, .y1 = 41, .offset = 2, .width = 20, .advance = 22}};
//     std::vector<u8> abc = datagen::BuildScreenFontMetrics(m);
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Types.h"

namespace datagen {

// ---- Metrics files from records ----

struct ScreenGlyphSpec {
  u16 code = 0;
  u16 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  i16 offset = 0, width = 0, advance = 0;
};
struct ScreenFontMetrics {
  f32 lineHeight = 0;
  u32 designSize = 0;
  u32 baseline = 0;
  std::vector<ScreenGlyphSpec> glyphs;  // record i + 1 is glyphs[i]; record 0 is left empty
};
// The .abc bytes: the map runs to the highest code and gives each code its record's index.
std::vector<u8> BuildScreenFontMetrics(const ScreenFontMetrics& metrics);

struct FlashGlyphSpec {
  u16 code = 0;
  u16 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct FlashFontMetrics {
  i32 lineHeight = 0;  // positive; stored negated
  u32 designSize = 0;
  u32 textureWidth = 0, textureHeight = 0;
  std::vector<FlashGlyphSpec> glyphs;  // record i + 1 is glyphs[i]; record 0 is left empty
};
std::vector<u8> BuildFlashFontMetrics(const FlashFontMetrics& metrics);

// ---- Textures ----

// A run-length encoded 32-bit TGA (rows from the top, 8 alpha bits) of B, G, R, A pixels.
std::vector<u8> EncodeTga(u32 width, u32 height, const std::vector<u8>& bgra);
// The .baf bytes of an animation file holding one image (raw premultiplied B, G, R, A pixels)
// shown by its root clip. False when the image does not fit the format.
bool BuildFontAnimFile(u32 width, u32 height, const std::vector<u8>& premultipliedBgra, std::vector<u8>* baf);

// ---- Rendering through FreeType ----

struct FontFace {
  std::string path;
  u32 index = 0;       // face in a collection file
  f32 embolden = 0;    // pixels of extra stroke weight (for a face without a bold style)
};

struct FontRenderSpec {
  std::vector<FontFace> faces;  // the first face that has a character draws it; metrics from faces[0]
  u32 pixelSize = 48;
  std::vector<u32> codes;       // characters to include (above 0xFFFF and control characters are left out)
  u32 outline = 2;              // vector fonts: outline width in pixels
  // Screen fonts: the line height in design pixels (0: the faces' own at pixelSize). The glyphs are
  // drawn at renderSize (0: pixelSize) and their metrics scaled to that line height, so a font can
  // be small in the layouts and still sharp on screen.
  f32 lineHeight = 0;
  u32 renderSize = 0;
  // The glyphs' shapes and advances narrowed to this share of their width (1: as the faces draw
  // them), for fonts that the game draws wider than tall.
  f32 stretchX = 1;
  // Screen fonts: the code at which a hollow box is drawn, the mark the game shows for characters
  // the font lacks (0: none). The faces' own glyph at that code, if any, is not used.
  u32 missingMark = 0;
};

struct RenderedScreenFont {
  ScreenFontMetrics metrics;
  u32 width = 0, height = 0;
  std::vector<u8> bgra;        // straight alpha
  std::vector<u32> missing;    // asked-for characters no face has
};
struct RenderedFlashFont {
  FlashFontMetrics metrics;
  u32 width = 0, height = 0;
  std::vector<u8> bgra;        // premultiplied
  std::vector<u32> missing;
};

// False with a message when a face cannot be read or the glyphs do not fit a 4096-pixel atlas.
bool RenderScreenFont(const FontRenderSpec& desc, RenderedScreenFont* out, std::string* error);
bool RenderFlashFont(const FontRenderSpec& desc, RenderedFlashFont* out, std::string* error);

// Fonts/<name>.abc and Fonts/<name>.tga.
bool WriteScreenFont(const std::filesystem::path& gameData, const std::string& name, const RenderedScreenFont& font);
// Fonts/<name>.abc and AnimFiles/<name>.baf.
bool WriteFlashFont(const std::filesystem::path& gameData, const std::string& name, const RenderedFlashFont& font);

// The Latin characters every font holds: printable ASCII, Latin-1 and the other printable
// characters of the Windows Western code page (curly quotes, dashes, the euro sign, ...).
std::vector<u32> LatinCharacters();

}  // namespace datagen
