// The map's render on the generated art, read back from the framebuffer: every block kind in its
// cell with its style and tint, the depth order of blocks, objects, the overlay and the foreground,
// water runs with what swims in them, the tints of a level fading in, and what is not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Nodes/GameNodes/MapDrawFixture.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Online/SaveDataManager.h"

using namespace mapdraw;

namespace {

// No pattern (id 22 has none), no backdrop and no foreground: an empty cell shows the plain
// gradient, the same all along a row.
const std::string kPlain = "pattern 22\nbackdrop 0\nforeground 44\n";

class MapRenderTest : public MapDrawTest {
 protected:
  // The mean difference of a cell from the empty cell at the start of its row (column 1).
  int FromBackground(const Image& frame, i32 column, i32 row) const {
    return Distance(Mean(frame, column, row), Mean(frame, 1, row));
  }
};

TEST_F(MapRenderTest, EveryBlockKindDrawsInItsOwnCell) {
  struct Kind {
    const char* what;
    u8 block;
  };
  // Kinds whose art stays inside their cell, each with an empty cell on both sides, in two rows.
  const Kind kinds[] = {{"plain block 7", 7},  {"plain block 8", 8}, {"water", 11},       {"tar", 13},
                        {"conveyor left", 16}, {"conveyor right", 17}, {"cloud", 20},    {"ice", 21},
                        {"lava", 22},          {"fan", 39},          {"laser", 35},       {"crumbling", 71},
                        {"riddle", 76},        {"shuffle", 88},      {"gem", 129},        {"yarn", 130},
                        {"strawberry", 131},   {"power-up", 138},    {"hat", 136},        {"key", 137},
                        {"crown block", 202},  {"team start", 192},  {"pressure plate", 33}};
  constexpr u32 kPerRow = 12;
  std::string header = "mode story\ncolours 1 2 3 4\n" + kPlain;
  std::string rows[2] = {"#.", "#."};
  char legend = 'a';
  for (u32 i = 0; i < std::size(kinds); ++i) {
    header += std::string("legend ") + legend + " " + std::to_string(kinds[i].block) + "\n";
    rows[i / kPerRow] += legend++;
    rows[i / kPerRow] += ".";
  }
  rows[1].resize(rows[0].size(), '.');
  for (std::string& row : rows) row += "#";
  const std::string wall(rows[0].size(), '#'), air = "#" + std::string(rows[0].size() - 2, '.') + "#";
  ASSERT_EQ(Build(header, {wall, air, rows[0], air, rows[1], air, wall}), 0u);
  Look(0, 0, 1.5f);
  const Image frame = Frame("kinds");
  auto cellOf = [](u32 i, i32* column, i32* row) {
    *column = 2 + 2 * i32(i % kPerRow);
    *row = 2 + 2 * i32(i / kPerRow);
  };
  for (u32 i = 0; i < std::size(kinds); ++i) {
    i32 column, row;
    cellOf(i, &column, &row);
    EXPECT_GT(FromBackground(frame, column, row), 40) << kinds[i].what << " draws in its cell";
    // A running fan's air reaches into the next cell, and a cloud's puffs reach into the cells on
    // both sides (where a row of clouds joins into one).
    const bool cloudNext = i + 1 < std::size(kinds) && i % kPerRow != kPerRow - 1 && kinds[i + 1].block == 20;
    if (kinds[i].block != 39 && kinds[i].block != 20 && !cloudNext) {
      EXPECT_LT(FromBackground(frame, column + 1, row), 12) << kinds[i].what << " stays out of the next cell";
    }
  }
  // No two kinds look alike: a good part of their cells differs plainly (7 and 8 differ by their
  // colours, tested below; the two conveyors are one block whose chevrons point either way).
  for (u32 i = 0; i < std::size(kinds); ++i)
    for (u32 k = i + 1; k < std::size(kinds); ++k) {
      if (kinds[i].block == 7 || (kinds[i].block == 16 && kinds[k].block == 17)) continue;
      i32 c0, r0, c1, r1;
      cellOf(i, &c0, &r0);
      cellOf(k, &c1, &r1);
      int differing = 0;
      for (f32 fy = 0.05f; fy < 1; fy += 0.1f)
        for (f32 fx = 0.05f; fx < 1; fx += 0.1f)
          differing += Distance(At(frame, f32(c0) + fx, f32(r0) + fy), At(frame, f32(c1) + fx, f32(r1) + fy)) > 40;
      if (differing < 15) ADD_FAILURE() << kinds[i].what << " and " << kinds[k].what << " look alike (" << differing << ")";
    }
}

TEST_F(MapRenderTest, TheStylePicksTheCubesPatternAndThePaletteTintsIt) {
  // Each style's material has colours of its own, which the palette colour multiplies: under
  // colour index 0 (palette 15, a green) and 1 (palette 0, a blue) a block shows its colours under
  // the near white palette 25 scaled channel by channel.
  const std::vector<std::string> rows = {"#######", "#.#.%.#", "#######"};
  const Rgb kGreen{97, 157, 55}, kBlue{46, 46, 213};
  constexpr int kWhite = 233;
  std::vector<Image> styles;
  for (u32 style : {0u, 3u, 5u}) {
    SCOPED_TRACE("style " + std::to_string(style));
    ASSERT_EQ(Build("mode story\ncolours 25 25 3 4\nstyle " + std::to_string(style) + "\n" + kPlain, rows), 0u);
    Look(0, 0, 4);
    const Rgb own = Mean(Frame("style-" + std::to_string(style) + "-white"), 2, 1);
    ASSERT_EQ(Build("mode story\ncolours 15 0 3 4\nstyle " + std::to_string(style) + "\n" + kPlain, rows), 0u);
    Look(0, 0, 4);
    styles.push_back(Frame("style-" + std::to_string(style)));
    auto scaled = [&](Rgb tint) {
      return Rgb{own.r * tint.r / kWhite, own.g * tint.g / kWhite, own.b * tint.b / kWhite};
    };
    EXPECT_LT(Distance(Mean(styles.back(), 2, 1), scaled(kGreen)), 24) << Mean(styles.back(), 2, 1) << " " << own;
    EXPECT_LT(Distance(Mean(styles.back(), 4, 1), scaled(kBlue)), 24) << Mean(styles.back(), 4, 1) << " " << own;
  }
  // Each style has a pattern of its own: the same cell differs pixel by pixel between styles.
  auto differing = [&](const Image& a, const Image& b) {
    int n = 0;
    for (f32 fy = 0.025f; fy < 1; fy += 0.05f)
      for (f32 fx = 0.025f; fx < 1; fx += 0.05f) n += Distance(At(a, 2 + fx, 1 + fy), At(b, 2 + fx, 1 + fy)) > 30;
    return n;
  };
  EXPECT_GT(differing(styles[0], styles[1]), 30);
  EXPECT_GT(differing(styles[0], styles[2]), 30);
  EXPECT_GT(differing(styles[1], styles[2]), 30);
}

TEST_F(MapRenderTest, ABlocksTopAndItsRightFaceShowOnlyOnItsOpenSides) {
  // Two rows of two blocks on a floor: the top rises from the upper row into the open cells above
  // it, the outline of the right face shows on the right column only, and inside the wall the
  // blocks join without either: each shows the same body.
  ASSERT_EQ(Build("mode story\ncolours 25 25 3 4\n" + kPlain,
                  {"#######", "#.....#", "#.##..#", "#.##..#", "#######"}),
            0u);
  Look(0, 0, 4);
  const Image frame = Frame("open-sides");
  // The share of samples of a part of two cells that differ plainly (a pixel's rounding moves a
  // sharp edge of the texture by one pixel between two cells).
  auto differing = [&](i32 c0, i32 r0, i32 c1, i32 r1, f32 x0, f32 x1, f32 y0, f32 y1) {
    int n = 0, total = 0;
    for (f32 fy = y0; fy < y1; fy += 0.04f)
      for (f32 fx = x0; fx < x1; fx += 0.04f, ++total)
        n += Distance(At(frame, f32(c0) + fx, f32(r0) + fy), At(frame, f32(c1) + fx, f32(r1) + fy)) > 80;
    return f32(n) / f32(total);
  };
  // Above the blocks the top shows in the bottom of the open cell; above the open floor nothing.
  EXPECT_GT(differing(2, 1, 4, 1, 0.1f, 0.9f, 0.86f, 0.99f), 0.5f) << "the top of an open block";
  EXPECT_EQ(differing(2, 1, 1, 1, 0.1f, 0.9f, 0.02f, 0.5f), 0.0f) << "the top stays low";
  // The wall's cells look alike: no top inside the wall, no outline between the columns.
  EXPECT_LT(differing(2, 2, 2, 3, 0.02f, 0.98f, 0.02f, 0.98f), 0.05f) << "the lower row's top under the upper row";
  EXPECT_LT(differing(2, 2, 3, 2, 0.02f, 0.9f, 0.02f, 0.98f), 0.05f) << "the columns' bodies";
  // The right face's outline: dark along the right column's right edge, not along the left one's.
  int dark = 0, darkInside = 0;
  for (f32 fy = 0.1f; fy < 0.9f; fy += 0.1f) {
    const Rgb edge = At(frame, 3.985f, 2 + fy), inside = At(frame, 2.985f, 2 + fy);
    dark += edge.r + edge.g + edge.b < 150;
    darkInside += inside.r + inside.g + inside.b < 150;
  }
  EXPECT_GE(dark, 7) << "the open right face is outlined";
  EXPECT_EQ(darkInside, 0) << "no outline between two blocks";
}

TEST_F(MapRenderTest, ObjectsDrawBetweenTheBlocksUnderTheOverlayAndTheForeground) {
  // Foreground 0 is the stage set, whose curtain hangs over the top row.
  ASSERT_EQ(Build("mode story\ncolours 0 0 3 4\npattern 22\nbackdrop 0\nforeground 0\n",
                  {"############", "#..........#", "#....#.#...#", "#....-.....#", "############"}),
            0u);
  // A red object over three cells of row 2 (its own cell holds a block, the one right of it is
  // open, the next holds a block again), drawn just in front of its own cell's block; a green one
  // in the top row, and one on the empty cell under the cloud.
  const f32 depth = m_Map->GetDepthAt(5, 2) - 100;
  auto* red = new Marker(m_Game, 5, 2, 0x0000FFFFu, 3, depth);
  auto* green = new Marker(m_Game, 8, 0, 0x00FF00FFu, 1, m_Map->GetDepthAt(8, 0) - 100);
  auto* underCloud = new Marker(m_Game, 5, 3, 0x0000FFFFu, 1, m_Map->GetDepthAt(5, 3) - 100);
  const Image frame = Frame("depth-order");
  auto reddish = [](Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; };
  EXPECT_TRUE(reddish(Mean(frame, 5, 2))) << "the object covers its own cell's block: " << Mean(frame, 5, 2);
  EXPECT_TRUE(reddish(Mean(frame, 6, 2))) << Mean(frame, 6, 2);
  EXPECT_FALSE(reddish(Mean(frame, 7, 2))) << "the block nearer the viewer covers the object: " << Mean(frame, 7, 2);
  const Rgb cloud = At(frame, 5.5f, 3.5f);
  EXPECT_GT(cloud.b, 180) << "the overlay's cloud covers the object under it: " << cloud;
  EXPECT_FALSE(reddish(cloud)) << cloud;
  const Rgb curtain = Mean(frame, 8, 0);
  EXPECT_LT(curtain.g, 90) << "the foreground covers everything: " << curtain;
  // Each object was drawn once, for pass 2, with its entry's depth.
  ASSERT_EQ(red->m_Draws.size(), 1u);
  EXPECT_EQ(red->m_Draws[0].pass, 2);
  EXPECT_EQ(red->m_Draws[0].depth, depth);
  EXPECT_EQ(green->m_Draws.size(), 1u);
  EXPECT_EQ(underCloud->m_Draws.size(), 1u);
}

TEST_F(MapRenderTest, WaterRunsDrawSwimmersBetweenBodyAndSurface) {
  // Seventeen water cells in a row: the k-th shows water instance (q + k) mod 15, so the run starts
  // over at its sixteenth cell. The pale style of ice lets the swimmer (a tinted cube) show its red.
  ASSERT_EQ(Build("mode story\nstyle 3\ncolours 1 2 3 4\n" + kPlain,
                  {"####################", "#..................#", "#.WWWWWWWWWWWWWWWWW#", "####################"}),
            0u);
  // A swimmer whose part in the water is red and who shows nothing above it.
  auto* swimmer = new Marker(m_Game, 4, 2, 0x0000FFFFu, 1, m_Map->GetDepthAt(4, 2), 1u << 3);
  const Image frame = Frame("water-run");
  // The water between its surface and the top of the floor under the pool, which rises into the
  // water's lower part.
  auto cell = [&](i32 column) {
    std::vector<Rgb> pixels;
    for (f32 fy = 0.25f; fy < 0.56f; fy += 0.1f)
      for (f32 fx = 0.05f; fx < 1; fx += 0.1f) pixels.push_back(At(frame, f32(column) + fx, 2 + fy));
    return pixels;
  };
  auto upper = [&](i32 column) {
    int r0 = 0, g0 = 0, b0 = 0, n = 0;
    for (const Rgb& c : cell(column)) r0 += c.r, g0 += c.g, b0 += c.b, ++n;
    return Rgb{r0 / n, g0 / n, b0 / n};
  };
  EXPECT_EQ(cell(2), cell(17)) << "the sixteenth cell shows the first cell's instance";
  EXPECT_NE(cell(2), cell(3)) << "neighbours show different instances";
  // The swimmer: its part in the water behind the surface, then its part at the surface in front
  // of it, at the run's last cell's depth stepped back by its place in the run.
  ASSERT_EQ(swimmer->m_Draws.size(), 2u);
  EXPECT_EQ(swimmer->m_Draws[0].pass, 3);
  EXPECT_EQ(swimmer->m_Draws[0].depth, m_Map->GetDepthAt(4, 2) + 8192.0f);
  EXPECT_EQ(swimmer->m_Draws[1].pass, 2);
  EXPECT_FLOAT_EQ(swimmer->m_Draws[1].depth, m_Map->GetDepthAt(18, 2) - 10.0f * 2 - 1638.4f);
  // The swimmer shows through the water in front of it: redder than the water beside it, bluer
  // than it is.
  const Rgb seen = upper(4), water = upper(6);
  EXPECT_GT(seen.r, water.r + 30) << seen << " " << water;
  EXPECT_GT(seen.b, 40) << "the water covers the swimmer: " << seen;
}

TEST_F(MapRenderTest, ALevelFadesInWhileItsClockIsBelowMinusOne) {
  ASSERT_EQ(Build("mode story\ncolours 25 25 3 4\n" + kPlain, {"#####", "#.#.#", "#####"}), 0u);
  struct Case {
    f32 clock;
    u32 factor, grey;
  };
  // The factor is trunc((clock + 2) * 256), at least 25; the grey level c = factor * 255 >> 8.
  const Case cases[] = {{0, 256, 255}, {-1.0f, 256, 255}, {-1.5f, 128, 127}, {-1.9f, 25, 24}, {-5, 25, 24}};
  Image bright, dim;
  for (const Case& c : cases) {
    m_Game->SetLevelClock(c.clock);
    const Image frame = Frame("fade", 0);
    EXPECT_EQ(m_Map->GetTintFactor(), c.factor) << c.clock;
    EXPECT_EQ(m_Map->GetTintValue(), (c.grey << 24) | (c.grey << 16) | (c.grey << 8) | 0xFFu) << c.clock;
    if (c.clock == 0) bright = frame;
    if (c.clock == -1.5f) dim = frame;
  }
  // The plain block in the light grey palette colour 25 is half as bright at half the factor.
  const Rgb full = Mean(bright, 2, 1), half = Mean(dim, 2, 1);
  EXPECT_NEAR(half.r * 2, full.r, 12) << full << " " << half;
  // Objects darken their own colours the same way; alpha stays. Colours are in the renderer's
  // layout (alpha, red, green, blue from the low byte up).
  m_Game->SetLevelClock(-1.5f);
  m_Map->UpdateTints();
  EXPECT_EQ(m_Map->ScaleColor(0x40FF80FFu), 0x207F40FFu);
  EXPECT_EQ(m_Map->ScaleColor(0x00000010u), 0x00000010u);
  // And so do the players: their colours go through the map's tint.
  struct FadingPlayer : LivePlayerNode {
    using LivePlayerNode::LivePlayerNode;
    using LivePlayerNode::MapScaleColor;
  };
  m_Setup.m_Players[0].m_Present = 1;
  FadingPlayer player(m_Game->Context(), 0);
  EXPECT_EQ(player.MapScaleColor(0x40FF80FFu), 0x207F40FFu);
  m_Game->SetLevelClock(0);
  m_Map->UpdateTints();
  EXPECT_EQ(player.MapScaleColor(0x40FF80FFu), 0x40FF80FFu);
}

TEST_F(MapRenderTest, TheHomeHubsGalleryShowsTheHeadsAPlayerOwnsAndQuestionMarksForTheRest) {
  // The story hub's first area (backdrop 18) with one player whose profile owns the heads its test
  // case gives: the gallery's first four rows are the 32 first faces of family 0.
  std::string error;
  ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
  auto save = std::make_unique<SaveDataManager>();
  std::ifstream in(DataFolder() / "Levels/Hub/Home", std::ios::binary);
  const std::vector<u8> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(level.size(), size_t(kMapHeaderSize));
  ASSERT_EQ(level[kMapBackdropByte], 18);
  m_Setup.m_Players[0].m_Present = 1;
  m_Setup.m_GameType = kGameTypeMainStory;
  ASSERT_EQ(m_Map->SetMapData(level.data(), u32(level.size()), 1, false, nullptr), 0u);
  auto player = std::make_unique<LivePlayerNode>(m_Game->Context(), 0);
  ASSERT_EQ(m_Game->GetPlayerByIndex(0), player.get());
  // The gallery stands at the middle of the level: rows of 8 heads 0.05 apart from x = -0.504,
  // rows 0.06 apart from y = 0.1 (world units).
  Look(m_Map->WorldToMapX(-0.65f), m_Map->WorldToMapY(0.25f), 3.0f);
  auto picture = [&](u64 owned, const char* name) {
    save->GetRecordForTest().headMask[0] = owned;
    return Frame(name, 0);
  };
  // A head drawn at a point shows a little above it (its place on the idle puppet), and so do the
  // question marks beside it. How much two pictures differ there, pixel by pixel.
  auto difference = [&](const Image& one, const Image& other, u32 bit) {
    const f32 x = -0.504f + 0.05f * f32(bit % 8), y = 0.1f - 0.06f * f32(bit / 8) + 0.04f;
    int sum = 0, n = 0;
    for (f32 dy = -0.014f; dy <= 0.0141f; dy += 0.0025f)
      for (f32 dx = -0.014f; dx <= 0.0141f; dx += 0.0025f, ++n) {
        const f32 column = m_Map->WorldToMapX(x + dx), row = m_Map->WorldToMapY(y + dy);
        sum += Distance(At(one, column, row), At(other, column, row));
      }
    return sum / n;
  };
  const Image none = picture(0, "gallery-none");
  const Image all = picture(0xFFFFFFFFull, "gallery-all");
  const u64 some = 0x00000000F0F0A5C3ull;
  const Image mixed = picture(some, "gallery-some");
  for (u32 bit = 0; bit < 32; ++bit) {
    SCOPED_TRACE(bit);
    // An owned head is not the question mark, and each place shows what its bit says.
    EXPECT_GT(difference(none, all, bit), 40);
    const bool owned = (some >> bit) & 1;
    EXPECT_LT(difference(mixed, owned ? all : none, bit), 8);
  }
  // Away from the gallery nothing changes with the heads owned.
  EXPECT_EQ(Mean(none, 1, 1), Mean(all, 1, 1));
  player.reset();
  save.reset();
  PlatformServices::Shutdown();
}

TEST_F(MapRenderTest, WhatIsNotDrawn) {
  // Before a level is built nothing of the map is drawn.
  EXPECT_TRUE(r->StartFrame());
  EXPECT_EQ(m_Map->Render(0, 0), 0);
  const Image unbuilt = s_Gl->EndFrameAndRead();
  ASSERT_EQ(unbuilt.width, kWidth);
  const u8* centre = unbuilt.At(kWidth / 2, kHeight / 2);
  EXPECT_EQ((Rgb{centre[0], centre[1], centre[2]}), (Rgb{0, 0, 0}));

  // An object off the view (widened by its margin) is skipped; one on an empty cell is drawn.
  ASSERT_EQ(Build("mode story\ncolours 1 2 3 4\n" + kPlain,
                  {"########################################", "#......................................#",
                   "########################################"}),
            0u);
  Look(0, 0, 2);  // columns 0 to 19
  auto* inView = new Marker(m_Game, 3, 1, 0x0000FFFFu);
  auto* offView = new Marker(m_Game, 30, 1, 0x0000FFFFu);
  Frame("objects");
  EXPECT_EQ(inView->m_Draws.size(), 1u);
  EXPECT_TRUE(offView->m_Draws.empty());

  // Nor is anything drawn for a pass other than 0.
  inView->m_Draws.clear();
  m_Game->Update(1.0f / 60);
  EXPECT_TRUE(r->StartFrame());
  EXPECT_EQ(m_Map->Render(1, 0), 0);
  EXPECT_EQ(m_Map->Render(2, 0), 0);
  const Image other = s_Gl->EndFrameAndRead();
  EXPECT_TRUE(inView->m_Draws.empty());
  centre = other.At(kWidth / 2, kHeight / 2);
  EXPECT_EQ((Rgb{centre[0], centre[1], centre[2]}), (Rgb{0, 0, 0}));
}

}  // namespace
