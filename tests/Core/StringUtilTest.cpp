// The text and number helpers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Core/StringUtil.h"

namespace {
TEST(StringUtilTest, NarrowToWideSignExtendsAndCutsAtTheLimit) {
  std::string text(2000, 'q');
  char16_t wide[1000];
  // The limit counts the closing zero: 999 characters fit in 1000 places, and the last one holds
  // the terminator.
  EXPECT_EQ(NarrowToWide(wide, text.c_str(), 1000), 999u);
  EXPECT_EQ(wide[998], u'q');
  EXPECT_EQ(wide[999], 0);

  char16_t w[4];
  // The literal is split because A is a hexadecimal digit and would join the escape before it.
  // Bytes from 0x80 up are extended by their sign, so 0x80 becomes 0xFF80.
  EXPECT_EQ(NarrowToWide(w, "\x80\xFF" "A", 4), 3u);
  EXPECT_EQ(w[0], 0xFF80);
  EXPECT_EQ(w[1], 0xFFFF);
  EXPECT_EQ(w[2], u'A');
  w[0] = u'x';
  EXPECT_EQ(NarrowToWide(w, "abc", 1), 0u);
  EXPECT_EQ(w[0], 0);
}

TEST(StringUtilTest, WideToNarrowKeepsTheLowByte) {
  char n[8];
  EXPECT_EQ(WideToNarrow(n, u"A\u00e9\u4e2dz", 8), 4u);
  // U+4E2D loses its high byte and becomes 0x2D, a hyphen.
  EXPECT_EQ(std::string(n), std::string("A\xE9\x2Dz"));
  EXPECT_EQ(WideToNarrow(n, u"abcdefghij", 4), 3u);
  EXPECT_EQ(std::string(n), "abc");
  EXPECT_EQ(WideToNarrow(n, u"abc", 1), 0u);
  EXPECT_EQ(n[0], 0);
}

TEST(StringUtilTest, IsSpaceIsOnlyFourCharacters) {
  // Vertical tab (11) and form feed (12) do not count, unlike with the standard isspace.
  for (int c = 0; c < 256; ++c) EXPECT_EQ(IsSpace(u8(c)), c == 9 || c == 10 || c == 13 || c == 32) << c;
}

TEST(StringUtilTest, RoundToIntRoundsHalfAwayFromZero) {
  // Values beyond the 32-bit range end at its limits.
  const struct {
    f32 x;
    i32 expected;
  } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {2.5f, 3}, {-0.5f, -1}, {-1.2f, -1},
               {-2.5f, -3}, {-3.7f, -4}, {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

TEST(StringUtilTest, SystemTimeLowIsTheFileTimeOfNow) {
  using namespace std::chrono;
  u64 expected = u64(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100) +
                 116444736000000000ull;
  // If got is one unit behind, the difference wraps to 0xFFFFFFFF, and adding 10000000 brings it
  // back to 9999999, below the bound.
  u32 got = GetSystemTimeLow();
  // Within a second (ten million units), allowing for the wrap of the low word.
  EXPECT_LT(u32(got - u32(expected)) + 10000000u, 20000000u);
}
}  // namespace
