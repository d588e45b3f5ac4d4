// Which tiles a retained frame's draws are left out of: only where a later opaque quad surely wins
// the depth test and covers the whole tile, or where the draw's own texels are all transparent.
#include <gtest/gtest.h>

#include "Core/Platform/FrameCull.h"

namespace {
constexpr u32 kTile = 32;

// A screen-aligned quad over pixels [x0, x1] x [y0, y1] at a depth, its texture stretched over it.
FrameCull::Quad Rect(f64 x0, f64 y0, f64 x1, f64 y1, f32 z, FrameCull::Alpha alpha) {
  FrameCull::Quad q;
  q.box[0] = f32(x0 - 2), q.box[1] = f32(y0 - 2), q.box[2] = f32(x1 + 2), q.box[3] = f32(y1 + 2);
  q.rect = true;
  q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
  q.u[1] = 1 / (x1 - x0), q.u[0] = -x0 * q.u[1];
  q.v[2] = -1 / (y1 - y0), q.v[0] = y1 / (y1 - y0);  // rows from the top
  q.zMin = q.zMax = z;
  q.alpha = alpha;
  return q;
}

FrameCull::Draw One(FrameCull::Quad q, std::shared_ptr<const TexelCover> texture = nullptr, f32 tint = 1) {
  FrameCull::Draw d;
  d.known = true;
  d.depthWrites = true;
  d.tintAlpha = tint;
  d.texture = std::move(texture);
  d.quads.push_back(q);
  return d;
}

std::shared_ptr<const TexelCover> Solid(u8 alpha, u32 size = 16) {
  std::vector<u8> pixels(size_t(size) * size * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = alpha;
  return TexelCover::FromPixels(pixels.data(), size, size);
}
}  // namespace

TEST(TexelCover, CellsKnowTransparentAndOpaqueTexelsWithTheSamplersClamp) {
  // 16 x 16: the left half transparent, the right half opaque, one faint texel (alpha 6) on the left
  // and one half texel on the right.
  std::vector<u8> pixels(16 * 16 * 4, 0);
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 8; x < 16; ++x) pixels[(y * 16 + x) * 4 + 3] = 255;
  pixels[(3 * 16 + 2) * 4 + 3] = 6;
  pixels[(12 * 16 + 13) * 4 + 3] = 200;
  auto cover = TexelCover::FromPixels(pixels.data(), 16, 16);
  EXPECT_TRUE(cover->All(TexelCover::kEmpty, 0, 0, 7, 15)) << "alpha 6 is discarded";
  EXPECT_FALSE(cover->All(TexelCover::kEmpty, 0, 0, 8, 15));
  EXPECT_TRUE(cover->All(TexelCover::kOpaque, 8, 0, 15, 7));
  EXPECT_FALSE(cover->All(TexelCover::kOpaque, 8, 8, 15, 15)) << "the half texel";
  EXPECT_TRUE(cover->All(TexelCover::kEmpty, -40, -40, 3, 3)) << "clamped to the edge";
  EXPECT_FALSE(cover->All(TexelCover::kOpaque, 12, 10, 40, 40)) << "clamped, and a cell is as good as its worst texel";
}

TEST(FrameCull, AnOpaqueQuadInFrontHidesWhatIsBehindItOnlyWhereItSurelyCoversAndWins) {
  using A = FrameCull::Alpha;
  // A 128 x 96 frame (4 x 3 tiles); a full-frame quad behind, then an occluder.
  struct Case {
    const char* what;
    FrameCull::Quad occluder;
    f32 tint;
    bool culled;  // the back quad is left out of tile (1, 1)
  };
  const Case cases[] = {
      {"opaque, nearer, over tiles 0..2 x 0..2", Rect(0, 0, 96, 96, 0.2f, A::kOpaque), 1, true},
      {"the same depth loses nothing but wins nothing sure", Rect(0, 0, 96, 96, 0.5f, A::kOpaque), 1, false},
      {"behind the back quad it fails the depth test", Rect(0, 0, 96, 96, 0.8f, A::kOpaque), 1, false},
      {"its edge inside the tile", Rect(0, 0, 96, 60, 0.2f, A::kOpaque), 1, false},
      {"an opaque texture", Rect(0, 0, 96, 96, 0.2f, A::kTexture), 1, true},
      {"an opaque texture tinted half transparent", Rect(0, 0, 96, 96, 0.2f, A::kTexture), 0.5f, false},
      {"alpha not known", Rect(0, 0, 96, 96, 0.2f, A::kUnknown), 1, false},
      {"outside the depth range it is clipped away", Rect(0, 0, 96, 96, -0.5f, A::kOpaque), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameCull cull;
    cull.Begin(128, 96, kTile, 1.0f);
    const u32 back = cull.Add(One(Rect(0, 0, 128, 96, 0.5f, A::kTexture), Solid(128)));
    cull.Add(One(c.occluder, Solid(255), c.tint));
    cull.Solve();
    EXPECT_EQ(!cull.Needed(back, 1, 1), c.culled);
    EXPECT_TRUE(cull.Needed(back, 3, 1)) << "a tile the occluder does not reach";
  }
  // A quad that is no rectangle (turned) hides nothing; neither does anything before an unknown draw.
  FrameCull cull;
  cull.Begin(128, 96, kTile, 1.0f);
  const u32 back = cull.Add(One(Rect(0, 0, 128, 96, 0.5f, A::kTexture), Solid(128)));
  FrameCull::Quad turned = Rect(0, 0, 96, 96, 0.2f, A::kOpaque);
  turned.rect = false;
  cull.Add(One(turned));
  cull.Solve();
  EXPECT_TRUE(cull.Needed(back, 1, 1));
  cull.Begin(128, 96, kTile, 1.0f);
  const u32 first = cull.Add(One(Rect(0, 0, 128, 96, 0.5f, A::kTexture), Solid(128)));
  cull.Add(FrameCull::Draw{});  // placed where the device cannot tell, at any depth
  cull.Add(One(Rect(0, 0, 96, 96, 0.2f, A::kOpaque)));
  cull.Solve();
  EXPECT_TRUE(cull.Needed(first, 1, 1)) << "the unknown draw may have written a nearer depth";
}

TEST(FrameCull, QuadsSideBySideCoverATileTogetherAndTheFramesEdgeNeedsNoCover) {
  using A = FrameCull::Alpha;
  // 100 x 70: the last column of tiles is 4 pixels wide, the last row 6 high.
  FrameCull cull;
  cull.Begin(100, 70, kTile, 1.0f);
  const u32 back = cull.Add(One(Rect(0, 0, 100, 70, 0.9f, A::kOpaque)));
  // Two halves of tile (1, 0), meeting at x = 48, each reaching past the tile's other sides (the
  // second nearer than the first, so that it surely wins where they meet).
  cull.Add(One(Rect(20, -10, 48, 40, 0.3f, A::kOpaque)));
  cull.Add(One(Rect(48, -10, 80, 40, 0.2f, A::kOpaque)));
  // Over the corner tile (3, 2), which the frame cuts to 4 x 6 pixels, and past the frame.
  cull.Add(One(Rect(90, 60, 140, 110, 0.3f, A::kOpaque)));
  cull.Solve();
  EXPECT_TRUE(cull.Needed(back, 1, 0)) << "a pixel column either side of the seam is not surely covered";
  EXPECT_FALSE(cull.Needed(back, 3, 2)) << "the tile's pixels past the frame need nothing";
  EXPECT_TRUE(cull.Needed(back, 2, 2));
  // Overlapping halves cover it.
  cull.Begin(100, 70, kTile, 1.0f);
  const u32 again = cull.Add(One(Rect(0, 0, 100, 70, 0.9f, A::kOpaque)));
  cull.Add(One(Rect(20, -10, 50, 40, 0.3f, A::kOpaque)));
  cull.Add(One(Rect(46, -10, 80, 40, 0.2f, A::kOpaque)));
  cull.Solve();
  EXPECT_FALSE(cull.Needed(again, 1, 0));
  EXPECT_GT(cull.TilesLeftOut(), 0u);
}

TEST(FrameCull, TransparentTexelsLeaveTheirDrawOutUnlessTheTintCouldLiftThem) {
  using A = FrameCull::Alpha;
  // A 64 x 64 texture over a 128 x 128 frame, transparent but for texels 40..47 of rows 0..7 (the
  // top of the picture: pixels 80..95 across, 112..127 up).
  std::vector<u8> pixels(64 * 64 * 4, 0);
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 40; x < 48; ++x) pixels[(y * 64 + x) * 4 + 3] = 255;
  auto texture = TexelCover::FromPixels(pixels.data(), 64, 64);
  struct Case {
    f32 tint;
    bool emptyLeftOut;
  };
  for (const Case c : {Case{1, true}, Case{0.25f, true}, Case{2, false}}) {
    SCOPED_TRACE(c.tint);
    FrameCull cull;
    cull.Begin(128, 128, kTile, 1.0f);
    const u32 layer = cull.Add(One(Rect(0, 0, 128, 128, 0.5f, A::kTexture), texture, c.tint));
    cull.Solve();
    EXPECT_TRUE(cull.Needed(layer, 2, 3)) << "the tile with the texels";
    EXPECT_TRUE(cull.Needed(layer, 3, 3)) << "its neighbour, which filtering reaches";
    EXPECT_EQ(!cull.Needed(layer, 0, 0), c.emptyLeftOut);
    EXPECT_EQ(!cull.Needed(layer, 1, 3), c.emptyLeftOut);
  }
  // A vertex-coloured quad of alpha at most 6 is discarded everywhere; past its own rectangle a quad
  // draws nothing.
  FrameCull cull;
  cull.Begin(128, 128, kTile, 1.0f);
  const u32 faint = cull.Add(One(Rect(0, 0, 128, 128, 0.5f, A::kEmpty)));
  FrameCull::Draw two = One(Rect(0, 0, 30, 30, 0.5f, A::kUnknown));
  two.quads.push_back(Rect(100, 100, 128, 128, 0.5f, A::kUnknown));
  const u32 pair = cull.Add(two);
  cull.Solve();
  EXPECT_FALSE(cull.Needed(faint, 1, 1));
  EXPECT_TRUE(cull.Needed(pair, 0, 0));
  EXPECT_TRUE(cull.Needed(pair, 3, 3));
  EXPECT_FALSE(cull.Needed(pair, 1, 1)) << "between its two quads";
}
