#include "Core/Platform/FrameCull.h"

#include <algorithm>
#include <cmath>

namespace {
// Alpha at most this of 255 is discarded by every pixel program (the alpha test, GREATER 6).
constexpr u8 kDiscardedAlpha = 6;
// A tile is split into 8 x 8 cells for what opaque draws cover of it.
constexpr u32 kCellsPerSide = 8;
constexpr u64 kAllCells = ~0ull;
// Depths closer than this are not told apart: an occluder must be nearer by at least this much.
constexpr f32 kDepthMargin = 1e-6f;
}  // namespace

std::shared_ptr<const TexelCover> TexelCover::FromPixels(const u8* bgra, u32 width, u32 height) {
  auto cover = std::make_shared<TexelCover>();
  cover->m_Width = width;
  cover->m_Height = height;
  cover->m_CellsX = (width + kCell - 1) / kCell;
  cover->m_CellsY = (height + kCell - 1) / kCell;
  cover->m_Cells.assign(size_t(cover->m_CellsX) * cover->m_CellsY, kEmpty | kOpaque);
  for (u32 y = 0; y < height; ++y) {
    u8* cells = cover->m_Cells.data() + size_t(y / kCell) * cover->m_CellsX;
    const u8* row = bgra + size_t(y) * width * 4;
    for (u32 x = 0; x < width; ++x) {
      const u8 a = row[size_t(x) * 4 + 3];
      u8& cell = cells[x / kCell];
      if (a > kDiscardedAlpha) cell &= u8(~kEmpty);
      if (a != 255) cell &= u8(~kOpaque);
    }
  }
  return cover;
}

bool TexelCover::All(u8 flag, i32 x0, i32 y0, i32 x1, i32 y1) const {
  if (m_Width == 0 || m_Height == 0) return false;
  x0 = std::clamp(x0, 0, i32(m_Width) - 1), x1 = std::clamp(x1, 0, i32(m_Width) - 1);
  y0 = std::clamp(y0, 0, i32(m_Height) - 1), y1 = std::clamp(y1, 0, i32(m_Height) - 1);
  if (x1 < x0 || y1 < y0) return true;
  for (i32 cy = y0 / i32(kCell); cy <= y1 / i32(kCell); ++cy)
    for (i32 cx = x0 / i32(kCell); cx <= x1 / i32(kCell); ++cx)
      if (!(m_Cells[size_t(cy) * m_CellsX + size_t(cx)] & flag)) return false;
  return true;
}

void FrameCull::Begin(u32 width, u32 height, u32 tileSize, f32 clearDepth) {
  m_Width = width;
  m_Height = height;
  m_TileSize = std::max<u32>(kCellsPerSide, tileSize / kCellsPerSide * kCellsPerSide);
  m_TilesX = (width + m_TileSize - 1) / m_TileSize;
  m_TilesY = (height + m_TileSize - 1) / m_TileSize;
  m_ClearDepth = clearDepth;
  m_Draws.clear();
  m_Ranges.clear();
  m_NeedOffset.clear();
  m_Need.clear();
  m_Solved = false;
  m_TilesTouched = m_TilesLeftOut = 0;
}

u32 FrameCull::Add(Draw draw) {
  m_Draws.push_back(std::move(draw));
  m_Solved = false;
  return u32(m_Draws.size() - 1);
}

FrameCull::TileRange FrameCull::RangeOf(const f32 box[4]) const {
  TileRange r;
  if (box[2] <= box[0] || box[3] <= box[1]) return r;
  const f32 t = f32(m_TileSize);
  r.x0 = std::max(0, i32(box[0] / t));
  r.y0 = std::max(0, i32(box[1] / t));
  r.x1 = std::min(i32(m_TilesX) - 1, i32((box[2] - 1) / t));
  r.y1 = std::min(i32(m_TilesY) - 1, i32((box[3] - 1) / t));
  return r;
}

void FrameCull::TileRect(i32 x, i32 y, f64 rect[4]) const {
  rect[0] = f64(x) * m_TileSize;
  rect[1] = f64(y) * m_TileSize;
  rect[2] = std::min(rect[0] + m_TileSize, f64(m_Width));
  rect[3] = std::min(rect[1] + m_TileSize, f64(m_Height));
}

bool FrameCull::Footprint(const Draw& draw, const Quad& q, const f64 rect[4], i32 texels[4]) const {
  if (!draw.texture || !q.rect) return false;
  f64 uMin = 1e30, uMax = -1e30, vMin = 1e30, vMax = -1e30;
  for (const f64 x : {rect[0], rect[2]})
    for (const f64 y : {rect[1], rect[3]}) {
      const f64 u = q.u[0] + q.u[1] * x + q.u[2] * y, v = q.v[0] + q.v[1] * x + q.v[2] * y;
      uMin = std::min(uMin, u), uMax = std::max(uMax, u), vMin = std::min(vMin, v), vMax = std::max(vMax, v);
    }
  const f64 w = draw.texture->Width(), h = draw.texture->Height();
  if (!std::isfinite(uMin * w) || !std::isfinite(uMax * w) || !std::isfinite(vMin * h) || !std::isfinite(vMax * h) ||
      std::abs(uMin * w) > 1e7 || std::abs(uMax * w) > 1e7 || std::abs(vMin * h) > 1e7 || std::abs(vMax * h) > 1e7)
    return false;
  // Linear filtering reads the texels either side of u w - 0.5; one more each side for the
  // rasteriser's rounding of the coordinates it interpolates.
  texels[0] = i32(std::floor(uMin * w - 0.5)) - 1;
  texels[1] = i32(std::floor(vMin * h - 0.5)) - 1;
  texels[2] = i32(std::floor(uMax * w - 0.5)) + 2;
  texels[3] = i32(std::floor(vMax * h - 0.5)) + 2;
  return true;
}

bool FrameCull::EmptyIn(const Draw& draw, const Quad& q, i32 x, i32 y) const {
  if (q.alpha == Alpha::kEmpty) return true;
  if (!q.rect) return false;
  f64 tile[4];
  TileRect(x, y, tile);
  // The pixels of the tile whose centres may fall in the quad.
  const f64 rect[4] = {std::max(tile[0], q.x0 - 1), std::max(tile[1], q.y0 - 1), std::min(tile[2], q.x1 + 1),
                       std::min(tile[3], q.y1 + 1)};
  if (rect[2] <= rect[0] || rect[3] <= rect[1]) return true;
  // A texture times a tint of alpha at most 1 keeps nearly transparent texels under the alpha test.
  if (q.alpha != Alpha::kTexture || !(draw.tintAlpha <= 1)) return false;
  i32 texels[4];
  return Footprint(draw, q, rect, texels) &&
         draw.texture->All(TexelCover::kEmpty, texels[0], texels[1], texels[2], texels[3]);
}

u64 FrameCull::OpaqueCells(const Draw& draw, const Quad& q, i32 x, i32 y) const {
  if (!q.rect || !(q.zMin >= 0) || !(q.zMax <= 1)) return 0;
  if (q.alpha != Alpha::kOpaque && !(q.alpha == Alpha::kTexture && draw.tintAlpha == 1)) return 0;
  f64 tile[4];
  TileRect(x, y, tile);
  // Whole cells a pixel inside the quad's edges.
  const f64 cell = f64(m_TileSize) / kCellsPerSide;
  const i32 cx0 = i32(std::ceil((std::max(tile[0], q.x0 + 1) - tile[0]) / cell));
  const i32 cy0 = i32(std::ceil((std::max(tile[1], q.y0 + 1) - tile[1]) / cell));
  const i32 cx1 = i32(std::floor((std::min(tile[0] + m_TileSize, q.x1 - 1) - tile[0]) / cell)) - 1;
  const i32 cy1 = i32(std::floor((std::min(tile[1] + m_TileSize, q.y1 - 1) - tile[1]) / cell)) - 1;
  if (cx1 < cx0 || cy1 < cy0) return 0;
  if (q.alpha == Alpha::kTexture) {
    const f64 rect[4] = {tile[0] + cx0 * cell, tile[1] + cy0 * cell, tile[0] + (cx1 + 1) * cell,
                         tile[1] + (cy1 + 1) * cell};
    i32 texels[4];
    if (!Footprint(draw, q, rect, texels) ||
        !draw.texture->All(TexelCover::kOpaque, texels[0], texels[1], texels[2], texels[3]))
      return 0;
  }
  u64 cells = 0;
  for (i32 cy = cy0; cy <= cy1; ++cy)
    for (i32 cx = cx0; cx <= cx1; ++cx) cells |= 1ull << (cy * i32(kCellsPerSide) + cx);
  return cells;
}

void FrameCull::Solve() {
  const size_t tiles = size_t(m_TilesX) * m_TilesY;
  m_Ranges.assign(m_Draws.size(), TileRange{});
  m_NeedOffset.assign(m_Draws.size(), 0);
  m_Need.clear();
  m_TilesTouched = m_TilesLeftOut = 0;
  // Front to back in drawing order: the nearest depth written so far in each tile, and what each
  // opaque quad covers of the tiles where it is nearer than all of that (it then passes the depth
  // test there, and leaves its own colour and depth whatever was drawn before it).
  std::vector<f32> nearest(tiles, m_ClearDepth);
  std::vector<Occluder> occluders;
  for (u32 d = 0; d < m_Draws.size(); ++d) {
    const Draw& draw = m_Draws[d];
    if (!draw.known) {
      m_Ranges[d] = AllTiles();
      std::fill(nearest.begin(), nearest.end(), -1e30f);
      continue;
    }
    TileRange all{i32(m_TilesX), i32(m_TilesY), -1, -1};
    for (const Quad& q : draw.quads) {
      const TileRange r = RangeOf(q.box);
      if (r.x1 < r.x0 || r.y1 < r.y0) continue;
      all.x0 = std::min(all.x0, r.x0), all.y0 = std::min(all.y0, r.y0);
      all.x1 = std::max(all.x1, r.x1), all.y1 = std::max(all.y1, r.y1);
      for (i32 y = r.y0; y <= r.y1; ++y)
        for (i32 x = r.x0; x <= r.x1; ++x) {
          const size_t t = size_t(y) * m_TilesX + size_t(x);
          if (draw.depthWrites && q.zMax + kDepthMargin <= nearest[t])
            if (const u64 cells = OpaqueCells(draw, q, x, y)) occluders.push_back({d, u32(t), cells});
          if (draw.depthWrites) nearest[t] = std::min(nearest[t], q.zMin);
        }
    }
    m_Ranges[d] = all;
  }
  // Back to front: a draw is needed in a tile that the opaque draws after it do not cover whole, and
  // where one of its quads may keep a pixel.
  std::vector<u64> covered(tiles, 0);
  // Cells past the frame's edge need no covering.
  for (u32 y = 0; y < m_TilesY; ++y)
    for (u32 x = 0; x < m_TilesX; ++x) {
      f64 rect[4];
      TileRect(i32(x), i32(y), rect);
      const f64 cell = f64(m_TileSize) / kCellsPerSide;
      for (u32 cy = 0; cy < kCellsPerSide; ++cy)
        for (u32 cx = 0; cx < kCellsPerSide; ++cx)
          if (rect[0] + cx * cell >= rect[2] || rect[1] + cy * cell >= rect[3])
            covered[size_t(y) * m_TilesX + x] |= 1ull << (cy * kCellsPerSide + cx);
    }
  size_t size = 0;
  for (u32 d = 0; d < m_Draws.size(); ++d) {
    m_NeedOffset[d] = u32(size);
    const TileRange& r = m_Ranges[d];
    if (r.x1 >= r.x0 && r.y1 >= r.y0) size += size_t(r.x1 - r.x0 + 1) * size_t(r.y1 - r.y0 + 1);
  }
  m_Need.assign(size, 0);
  size_t next = occluders.size();
  for (u32 d = u32(m_Draws.size()); d-- > 0;) {
    const Draw& draw = m_Draws[d];
    const TileRange& r = m_Ranges[d];
    if (r.x1 >= r.x0 && r.y1 >= r.y0) {
      const i32 width = r.x1 - r.x0 + 1;
      u8* need = m_Need.data() + m_NeedOffset[d];
      if (!draw.known) {
        std::fill(need, need + size_t(width) * size_t(r.y1 - r.y0 + 1), u8(1));
      } else {
        for (const Quad& q : draw.quads) {
          const TileRange qr = RangeOf(q.box);
          for (i32 y = qr.y0; y <= qr.y1; ++y)
            for (i32 x = qr.x0; x <= qr.x1; ++x) {
              u8& n = need[size_t(y - r.y0) * size_t(width) + size_t(x - r.x0)];
              if (!n && !EmptyIn(draw, q, x, y)) n = 1;
            }
        }
      }
      for (i32 y = r.y0; y <= r.y1; ++y)
        for (i32 x = r.x0; x <= r.x1; ++x) {
          u8& n = need[size_t(y - r.y0) * size_t(width) + size_t(x - r.x0)];
          if (covered[size_t(y) * m_TilesX + size_t(x)] == kAllCells) n = 0;
          ++m_TilesTouched;
          if (!n) ++m_TilesLeftOut;
        }
    }
    while (next > 0 && occluders[next - 1].draw == d) {
      --next;
      covered[occluders[next].tile] |= occluders[next].cells;
    }
  }
  m_Solved = true;
}

bool FrameCull::Needed(u32 index, i32 x, i32 y) const {
  if (!m_Solved || index >= m_Draws.size()) return true;
  const TileRange& r = m_Ranges[index];
  if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) return false;
  return m_Need[m_NeedOffset[index] + size_t(y - r.y0) * size_t(r.x1 - r.x0 + 1) + size_t(x - r.x0)] != 0;
}
