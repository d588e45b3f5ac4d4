// Thousands of boxes of random sizes dropped into random levels, moved one axis at a time through
// the two sweeps with gravity, jumps and random walking: no box may ever end up overlapping a cell
// that stops bodies from every side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Nodes/GameNodes/MapFixture.h"

using namespace maptest;

namespace {

// Blocks that stop a body from every side, and blocks a body may be partly or wholly inside
// (water, launchers, decorations, pickups). One-way platforms stay out: landing on one lifts a body
// by up to 0.1, which in a gap lower than the body pushes its top into the ceiling.
constexpr u8 kStopping[] = {7, 8, 9, 10, 13, 16, 17, 21, 22, 24, 35, 36, 37, 38, 47, 53, 63, 67, 88, 89, 187, 192, 193};
constexpr u8 kPassable[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 14, 121, 129};

bool IsStopping(u8 id) { return std::find(std::begin(kStopping), std::end(kStopping), id) != std::end(kStopping); }

struct Box {
  f32 x0, x1, y0, y1;
  f32 vx, vy;
};

class MapDropTest : public MapFixture {
 protected:
  // A level with a border of plain blocks and a random inside.
  void MakeLevel(std::mt19937& rng) {
    const u32 width = 8 + rng() % 33, height = 6 + rng() % 25;
    std::vector<u8> data(kMapHeaderSize + width * height, 0);
    data[kMapWidthByte] = u8(width);
    data[kMapHeightByte] = u8(height);
    const u32 density = 10 + rng() % 30;  // per cent of stopping cells
    for (u32 r = 0; r < height; ++r) {
      for (u32 c = 0; c < width; ++c) {
        u8& cell = data[kMapHeaderSize + r * width + c];
        if (r == 0 || c == 0 || r == height - 1 || c == width - 1) cell = u8(7 + rng() % 2);
        else if (rng() % 100 < density) cell = kStopping[rng() % std::size(kStopping)];
        else cell = kPassable[rng() % std::size(kPassable)];
      }
    }
    ASSERT_EQ(m_Map->SetMapData(data.data(), u32(data.size()), 2, false, nullptr), 0u);
  }

  // Whether the box's inside overlaps a stopping cell.
  bool Overlaps(const Box& b) const {
    constexpr f32 kSlack = 0.001f;
    const i32 c0 = i32(std::floor(b.x0 + kSlack)), c1 = i32(std::floor(b.x1 - kSlack));
    const i32 r0 = i32(std::floor(b.y0 + kSlack)), r1 = i32(std::floor(b.y1 - kSlack));
    for (i32 r = r0; r <= r1; ++r)
      for (i32 c = c0; c <= c1; ++c)
        if (IsStopping(At(c, r))) return true;
    return false;
  }
  // Any cell the box touches at all is not one a body may overlap.
  bool TouchesAnything(const Box& b) const {
    for (i32 r = i32(std::floor(b.y0)); r <= i32(std::floor(b.y1)); ++r)
      for (i32 c = i32(std::floor(b.x0)); c <= i32(std::floor(b.x1)); ++c)
        if (At(c, r) != 0) return true;
    return false;
  }
  // A box in open cells of the level, or false when twenty tries find none.
  bool PlaceBox(std::mt19937& rng, Box* box) {
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    const f32 width = 0.3f + 0.65f * unit(rng), height = 0.3f + 1.6f * unit(rng);
    for (int attempt = 0; attempt < 20; ++attempt) {
      const f32 x = 1.05f + (f32(m_Map->GetWidth()) - 2.1f - width) * unit(rng);
      const f32 y = 1.05f + (f32(m_Map->GetHeight()) - 2.1f - height) * unit(rng);
      *box = Box{x, x + width, y, y + height, 0, 0};
      if (x > 1.0f && y > 1.0f && !TouchesAnything(*box)) return true;
    }
    return false;
  }

  // One step: the vertical move, then the horizontal one, each through its sweep.
  u32 Step(Box& b, std::mt19937& rng) {
    constexpr u32 kMask = kSweepStopAtSolids | kSweepLandOnOneWay;
    u32 contacts = 0;
    const f32 height = b.y1 - b.y0, width = b.x1 - b.x0;
    b.vy = std::min(b.vy + 0.05f, 0.45f);
    if (b.vy > 0) {
      f32 edge = b.y1 + b.vy;
      if (m_Map->SweepVertical(b.x0, b.x1, b.y1, &edge, 1, nullptr, kMask, -1)) {
        ++contacts;
        b.vy = 0;
        if (rng() % 16 == 0) b.vy = -0.4f;  // a jump from where it landed
      }
      b.y1 = edge;
      b.y0 = edge - height;
    } else if (b.vy < 0) {
      f32 edge = b.y0 + b.vy;
      if (m_Map->SweepVertical(b.x0, b.x1, b.y0, &edge, 0, nullptr, kMask, -1)) {
        ++contacts;
        b.vy = 0;
      }
      b.y0 = edge;
      b.y1 = edge + height;
    }
    if (rng() % 8 == 0) b.vx = (f32(rng() % 1000) / 1000.0f - 0.5f) * 0.9f;
    if (b.vx > 0) {
      f32 edge = b.x1 + b.vx;
      if (m_Map->SweepHorizontal(b.y0, b.y1, b.x1, &edge, 1, nullptr, kMask, -1)) ++contacts, b.vx = -b.vx;
      b.x1 = edge;
      b.x0 = edge - width;
    } else if (b.vx < 0) {
      f32 edge = b.x0 + b.vx;
      if (m_Map->SweepHorizontal(b.y0, b.y1, b.x0, &edge, 0, nullptr, kMask, -1)) ++contacts, b.vx = -b.vx;
      b.x0 = edge;
      b.x1 = edge + width;
    }
    return contacts;
  }
};

}  // namespace

TEST_F(MapDropTest, NoBoxEverEndsInsideASolidCell) {
  std::mt19937 rng(20240611u);
  constexpr u32 kLevels = 40, kBoxesPerLevel = 100, kSteps = 150;
  u32 boxes = 0, contacts = 0;
  for (u32 level = 0; level < kLevels; ++level) {
    MakeLevel(rng);
    for (u32 n = 0; n < kBoxesPerLevel; ++n) {
      Box box{};
      if (!PlaceBox(rng, &box)) continue;
      ++boxes;
      for (u32 step = 0; step < kSteps; ++step) {
        const Box before = box;
        contacts += Step(box, rng);
        ASSERT_FALSE(Overlaps(box)) << "level " << level << " box " << n << " step " << step << ": from ("
                                    << before.x0 << ".." << before.x1 << ", " << before.y0 << ".." << before.y1
                                    << ") to (" << box.x0 << ".." << box.x1 << ", " << box.y0 << ".." << box.y1 << ")";
      }
    }
  }
  // The run must have moved enough boxes into enough walls to mean something.
  EXPECT_GT(boxes, 3000u);
  EXPECT_GT(contacts, 100000u);
}
