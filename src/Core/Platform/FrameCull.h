// Which tiles of a retained frame each gathered draw still has to be drawn in, so that a pixel is
// shaded once where it can be: a draw is left out of a tile where none of its pixels there would be
// kept by the alpha test (its texels or vertex colours nearly transparent), or where a later opaque
// draw that passes the depth test over everything before it covers the whole tile. Leaving a draw out
// of such a tile gives the tile the same colour and depth, so the picture is the one all draws give.
// Plain arithmetic over what the device knows of each draw; the render device feeds it.
#pragma once
#include <memory>
#include <vector>

#include "Core/Types.h"

// What a texture's texels are, in cells of kCell x kCell texels: all nearly transparent (alpha at most
// 6 of 255, what every pixel program discards) or all opaque (alpha 255).
class TexelCover {
 public:
  static constexpr u32 kCell = 8;
  static constexpr u8 kEmpty = 1, kOpaque = 2;
  // From width x height texels of 4 bytes (blue, green, red, alpha), rows from the top.
  static std::shared_ptr<const TexelCover> FromPixels(const u8* bgra, u32 width, u32 height);
  // True when every texel of the rectangle (inclusive; clamped to the texture, as its sampler
  // clamps) has the flag.
  bool All(u8 flag, i32 x0, i32 y0, i32 x1, i32 y1) const;
  u32 Width() const { return m_Width; }
  u32 Height() const { return m_Height; }

 private:
  u32 m_Width = 0, m_Height = 0, m_CellsX = 0, m_CellsY = 0;
  std::vector<u8> m_Cells;
};

class FrameCull {
 public:
  // The alpha of a quad's pixels: from its texture times the tint's alpha, all nearly transparent,
  // all opaque, or not known (then it is drawn wherever it reaches and hides nothing).
  enum class Alpha : u8 { kTexture, kEmpty, kOpaque, kUnknown };
  struct Quad {
    f32 box[4] = {};  // the pixels it may touch: x0, y0, x1, y1 from the bottom left, past the last
    // An axis-aligned rectangle exactly (both triangles of it), with texture coordinates that are an
    // affine function of the pixel position: u = u[0] + u[1] x + u[2] y, and v likewise.
    bool rect = false;
    f64 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    f64 u[3] = {}, v[3] = {};
    f32 zMin = 0, zMax = 0;  // window depth, 0 near to 1 far
    Alpha alpha = Alpha::kUnknown;
  };
  struct Draw {
    bool known = false;        // its quads are known; otherwise it touches every tile, at any depth
    bool depthWrites = false;  // depth test and writes on
    f32 tintAlpha = 1;         // what texture alpha is multiplied by (Alpha::kTexture)
    std::shared_ptr<const TexelCover> texture;
    std::vector<Quad> quads;
  };

  // A new frame of width x height pixels in tiles of tileSize, every pixel cleared to clearDepth.
  void Begin(u32 width, u32 height, u32 tileSize, f32 clearDepth);
  // A draw in drawing order; its index.
  u32 Add(Draw draw);
  // Works out every draw's tiles; after it, Needed answers.
  void Solve();
  // Whether draw `index` must be drawn in tile (x, y); true for anything not worked out.
  bool Needed(u32 index, i32 x, i32 y) const;
  u32 DrawCount() const { return u32(m_Draws.size()); }
  // Of the last Solve: the tiles the draws touch, and of them those they are left out of.
  u32 TilesTouched() const { return m_TilesTouched; }
  u32 TilesLeftOut() const { return m_TilesLeftOut; }

 private:
  struct TileRange {
    i32 x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  };
  struct Occluder {
    u32 draw;
    u32 tile;
    u64 cells;  // 4 x 4-pixel cells of the tile it covers opaquely
  };
  TileRange RangeOf(const f32 box[4]) const;
  TileRange AllTiles() const { return {0, 0, i32(m_TilesX) - 1, i32(m_TilesY) - 1}; }
  void TileRect(i32 x, i32 y, f64 rect[4]) const;
  // The texels the quad samples for the pixels of rect (x0, y0, x1, y1) with the sampler's reach.
  bool Footprint(const Draw& draw, const Quad& quad, const f64 rect[4], i32 texels[4]) const;
  bool EmptyIn(const Draw& draw, const Quad& quad, i32 x, i32 y) const;
  u64 OpaqueCells(const Draw& draw, const Quad& quad, i32 x, i32 y) const;

  u32 m_Width = 0, m_Height = 0, m_TileSize = 32, m_TilesX = 0, m_TilesY = 0;
  f32 m_ClearDepth = 1;
  std::vector<Draw> m_Draws;
  std::vector<TileRange> m_Ranges;      // per draw: its tiles
  std::vector<u32> m_NeedOffset;        // per draw: where its tiles start in m_Need
  std::vector<u8> m_Need;               // per draw, per tile of its range, row by row
  bool m_Solved = false;
  u32 m_TilesTouched = 0, m_TilesLeftOut = 0;
};
