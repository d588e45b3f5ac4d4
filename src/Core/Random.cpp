/*
 * Implements the MT19937 generator: Seed fills the state, Regenerate replaces all of it at once,
 * and NextU32 hands out one scrambled word per call until the state is used up. The float and
 * integer conversions all draw through NextU32, so each draw moves the same sequence on.
 */
#include "Core/Random.h"

#include "Core/StringUtil.h"

namespace {
constexpr u32 kN = MersenneTwister::kStateSize;
constexpr u32 kM = 397;
constexpr u32 kMatrixA = 0x9908B0DFu;
constexpr u32 kUpperMask = 0x80000000u;
constexpr u32 kLowerMask = 0x7FFFFFFFu;
constexpr u32 kMag01[2] = {0, kMatrixA};
}  // namespace

MersenneTwister SharedRandom;

MersenneTwister::MersenneTwister() { Seed(GetSystemTimeLow()); }

void MersenneTwister::Seed(u32 seed) {
  m_State[0] = seed;
  for (u32 i = 1; i < kN; ++i) m_State[i] = 1812433253u * (m_State[i - 1] ^ (m_State[i - 1] >> 30)) + i;
  m_Index = kN;
}

void MersenneTwister::Regenerate() {
  u32 i = 0;
  // Works in place: words i + 1 and i + kM still hold old values here, while the second loop reads
  // words already replaced, so the order matters.
  for (; i < kN - kM; ++i) {
    u32 y = (m_State[i] & kUpperMask) | (m_State[i + 1] & kLowerMask);
    m_State[i] = m_State[i + kM] ^ (y >> 1) ^ kMag01[y & 1];
  }
  for (; i < kN - 1; ++i) {  // the offset 397 - 624 = -227 wraps to the front
    u32 y = (m_State[i] & kUpperMask) | (m_State[i + 1] & kLowerMask);
    m_State[i] = m_State[i + kM - kN] ^ (y >> 1) ^ kMag01[y & 1];
  }
  u32 y = (m_State[kN - 1] & kUpperMask) | (m_State[0] & kLowerMask);
  m_State[kN - 1] = m_State[kM - 1] ^ (y >> 1) ^ kMag01[y & 1];
  m_Index = 0;
}

u32 MersenneTwister::NextU32() {
  if (m_Index >= kN) Regenerate();
  u32 y = m_State[m_Index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

f32 MersenneTwister::NextFloat01() { return f32(f64(NextU32()) / 4294967295.0); }

f32 MersenneTwister::RandomFloat(f32 a, f32 b) {
  if (a == b) return a;
  f64 r = f64(NextU32()) / 4294967295.0;
  return f32(a + (b - a) * r);
}

i32 MersenneTwister::RandomInt(u32 a, u32 b) {
  if (a == b) return i32(a);
  u32 span = b - a + 1;  // 0 only for the whole 32-bit range, outside the contract
  u32 r = NextU32();
  // RandomInt(3, 7) has span 5; a draw of 12 gives 3 + 2 = 5. Unsigned wrapping makes negative
  // bounds work too.
  return i32(a + (span ? r % span : r));
}
