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

void AppendUtf8(std::string& out, u32 c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string Utf16ToUtf8(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) {
    u32 c = *text;
    if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
      ++text;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}
