#include "Core/StringUtil.h"

#include <chrono>

u32 WideToNarrow(char* destination, const char16_t* source, u32 limit) {
  if (limit == 0 || !destination) return 0;
  u32 n = 0;
  if (source)
    for (; n + 1 < limit && source[n]; ++n) destination[n] = char(source[n] & 0xFF);
  destination[n] = 0;
  return n;
}

u32 NarrowToWide(char16_t* destination, const char* source, u32 limit) {
  if (limit == 0 || !destination) return 0;
  u32 n = 0;
  if (source)
    for (; n + 1 < limit && source[n]; ++n) destination[n] = char16_t(i16(i8(source[n])));
  destination[n] = 0;
  return n;
}

bool IsSpace(u8 c) { return c == 9 || c == 10 || c == 13 || c == 32; }

u32 GetSystemTimeLow() {
  // 100-nanosecond units since 1601-01-01; the Unix epoch lies 11644473600 seconds later.
  using namespace std::chrono;
  i64 ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return u32(u64(ticks + 116444736000000000LL));
}

i32 RoundToInt(f32 x) {
  // Out of the i32 range (and NaN) the conversion would be undefined: clamp instead.
  if (!(x == x)) return 0;
  if (x >= 2147483647.0f) return 2147483647;
  if (x <= -2147483648.0f) return i32(-2147483647 - 1);
  i32 n = i32(x);  // toward zero
  if (x >= 0) return (x - f32(n) >= 0.5f) ? n + 1 : n;
  return (x - f32(n) <= -0.5f) ? n - 1 : n;
}
