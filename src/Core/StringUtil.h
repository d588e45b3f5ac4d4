// Small text and number helpers: unit-by-unit narrowing and widening, the program's idea of white
// space, the clock value used as a seed, and rounding half away from zero.
#pragma once
#include <string>

#include "Core/Types.h"

// Copies the low byte of each unit until the source's NUL or limit - 1 characters, then writes a
// NUL; returns the number copied. limit is the destination's size in characters (0 writes nothing).
u32 WideToNarrow(char* destination, const char16_t* source, u32 limit);
// The reverse: each byte becomes one unit as a signed 8-bit value (0x80..0xFF -> 0xFF80..0xFFFF).
u32 NarrowToWide(char16_t* destination, const char* source, u32 limit);
// Tab, line feed, carriage return and space only.
bool IsSpace(u8 c);
// The low 32 bits of the current time counted in 100-nanosecond units since 1601-01-01 (UTC).
u32 GetSystemTimeLow();
// Rounds half away from zero: 2.5 -> 3, -2.5 -> -3, -1.2 -> -1.
i32 RoundToInt(f32 x);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, u32 codePoint);
// UTF-16 to UTF-8 (paths and file names); an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text);
// UTF-8 (the players' names) to UTF-16, each character as written (pairs above U+FFFF); a malformed
// sequence becomes one U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
