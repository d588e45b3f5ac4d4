// The order in which a search for a free spot walks outward from a cell: 479 offsets, (0, 0) first,
// then rings 1 to 15, where an offset lies in ring |dx| + |dy|, plus one when dx is 0. Within a ring
// the offsets come by |dy| ascending (dx 0 before |dx| 1 at the ring's last |dy|), each pair of
// magnitudes as (-dx, -dy), (+dx, -dy), (-dx, +dy), (+dx, +dy) with a zero component listed once.
#pragma once
#include "Core/Types.h"

struct SpawnSearchOffset {
  i8 dx, dy;
};

constexpr u32 kSpawnSearchOrderSize = 479;

struct SpawnSearchOrderTable {
  SpawnSearchOffset entries[kSpawnSearchOrderSize];

  constexpr SpawnSearchOrderTable() : entries{} {
    u32 n = 0;
    entries[n++] = {0, 0};
    for (i32 ring = 1; ring <= 15; ++ring) {
      for (i32 ady = 0; ady < ring; ++ady) {
        // dx 0 belongs to this ring at |dy| = ring - 1, and comes before |dx| = ring - |dy|.
        if (ady == ring - 1 && ady > 0) {
          entries[n++] = {0, i8(-ady)};
          entries[n++] = {0, i8(ady)};
        }
        const i32 adx = ring - ady;
        if (ady == 0) {
          entries[n++] = {i8(-adx), 0};
          entries[n++] = {i8(adx), 0};
        } else {
          entries[n++] = {i8(-adx), i8(-ady)};
          entries[n++] = {i8(adx), i8(-ady)};
          entries[n++] = {i8(-adx), i8(ady)};
          entries[n++] = {i8(adx), i8(ady)};
        }
      }
    }
  }
};

inline constexpr SpawnSearchOrderTable kSpawnSearchOrder;

static_assert(kSpawnSearchOrder.entries[11].dx == -3 && kSpawnSearchOrder.entries[11].dy == 0);
static_assert(kSpawnSearchOrder.entries[13].dx == -2 && kSpawnSearchOrder.entries[13].dy == -1);
static_assert(kSpawnSearchOrder.entries[473].dx == 0 && kSpawnSearchOrder.entries[473].dy == -14);
static_assert(kSpawnSearchOrder.entries[478].dx == 1 && kSpawnSearchOrder.entries[478].dy == 14);
