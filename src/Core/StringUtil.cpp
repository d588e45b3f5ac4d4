/*
 * Converts text between 8-bit, UTF-16 and UTF-8 forms, and supplies a clock value and a rounding
 * helper. The two UTF conversions replace malformed input with U+FFFD and carry on, while the
 * narrow and wide copies work unit by unit without decoding.
 */
#include "Core/StringUtil.h"

#include <chrono>

#include "Core/Clock.h"

u32 WideToNarrow(char* destination, const char16_t* source, u32 limit) {
  if (limit == 0 || !destination) return 0;
  u32 n = 0;
  // The bound n + 1 keeps room for the NUL: a limit of 4 copies at most 3 characters.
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
  if (u32 pinned = 0; PinnedSystemTime(&pinned)) return pinned;
  // 100-nanosecond units since 1601-01-01; the Unix epoch lies 11644473600 seconds later.
  using namespace std::chrono;
  i64 ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  // The cast keeps the low 32 bits, which wrap about every 429 seconds.
  return u32(u64(ticks + 116444736000000000LL));
}

i32 RoundToInt(f32 x) {
  // Out of the i32 range (and NaN) the conversion would be undefined: clamp instead.
  if (!(x == x)) return 0;
  // As a float this constant is 2^31; the next float below it, 2147483520, still fits.
  if (x >= 2147483647.0f) return 2147483647;
  if (x <= -2147483648.0f) return i32(-2147483647 - 1);
  i32 n = i32(x);  // toward zero
  // Compares the remainder instead of adding 0.5, as 0.49999997 + 0.5 would round up to 1 in
  // float.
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
    // U+20AC becomes E2 82 AC.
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
    // Reading text[1] stays inside the text, since the current unit is not the NUL. D83D DE00
    // gives 0x1F600.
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

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const u8 c = u8(text[i]);
    // The count of continuation bytes the lead byte announces; 4 marks a byte that cannot lead.
    const u32 extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    u32 cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    // Refuses a sequence cut off by the end of the text before its bytes are read.
    bool ok = extra < 4 && i + extra < text.size() + (extra ? 0 : 1);
    for (u32 k = 1; ok && k <= extra; ++k) {
      const u8 next = u8(text[i + k]);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    static constexpr u32 kLowest[4] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and values past U+10FFFF.
    if (ok && extra > 0) ok = cp >= kLowest[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      out.push_back(u'\uFFFD');
      ++i;
      while (i < text.size() && (u8(text[i]) & 0xC0) == 0x80) ++i;  // the rest of the broken sequence
      continue;
    }
    if (cp >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += extra + 1;
  }
  return out;
}
