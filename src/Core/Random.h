// The program's random numbers: MT19937 (32-bit) with three conversions, and SharedRandom, the
// program-wide instance used on the main thread.
#pragma once
#include "Core/Types.h"

class MersenneTwister {
 public:
  static constexpr u32 kStateSize = 624;

  // Seeded from the clock (GetSystemTimeLow).
  MersenneTwister();
  explicit MersenneTwister(u32 seed) { Seed(seed); }

  // The reference initialisation; the next NextU32 regenerates the whole state first.
  void Seed(u32 seed);
  // The reference output: seed 5489 gives 3499211612 first.
  u32 NextU32();
  // NextU32 / 4294967295.0, so 0 and 1 are both possible.
  f32 NextFloat01();
  // a when a equals b (nothing drawn); else a + (b - a) * NextU32 / 4294967295.0. a may exceed b.
  f32 RandomFloat(f32 a, f32 b);
  // a when a equals b (nothing drawn); else a + NextU32 mod (b - a + 1), both ends inclusive.
  // Needs a <= b and fewer than 2^32 values in the range.
  i32 RandomInt(u32 a, u32 b);

 private:
  void Regenerate();

  u32 m_State[kStateSize];
  u32 m_Index = kStateSize;
};

extern MersenneTwister SharedRandom;
