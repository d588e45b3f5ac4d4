// MT19937 against the reference sequence, and its conversions.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "Core/Random.h"

namespace {
TEST(RandomTest, ReferenceSequence) {
  MersenneTwister mt(5489);
  EXPECT_EQ(mt.NextU32(), 3499211612u);
  // The standard library's generator is the same published algorithm: compare long runs.
  for (u32 seed : {5489u, 0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    MersenneTwister ours(seed);
    std::mt19937 ref(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.NextU32(), ref()) << "seed " << seed << " output " << i;
  }
  MersenneTwister tenThousand(5489);
  // The loop takes 9,999 outputs, so the check reads the 10,000th, the one the C++ standard fixes
  // for mt19937 with its default seed 5489.
  for (int i = 1; i < 10000; ++i) tenThousand.NextU32();
  EXPECT_EQ(tenThousand.NextU32(), 4123659995u);
}

TEST(RandomTest, SeedRestartsTheSequence) {
  MersenneTwister mt(77);
  u32 first = mt.NextU32();
  for (int i = 0; i < 1000; ++i) mt.NextU32();
  mt.Seed(77);
  EXPECT_EQ(mt.NextU32(), first);
}

TEST(RandomTest, EqualEndsDrawNothing) {
  MersenneTwister a(9), b(9);
  EXPECT_EQ(a.RandomInt(3, 3), 3);
  EXPECT_EQ(a.RandomFloat(2, 2), 2.0f);
  // Both generators start from seed 9. Had either call with equal ends used up an output, a would
  // be ahead of b here.
  EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(RandomTest, ConversionsFollowTheRawOutput) {
  MersenneTwister mt(4242);
  std::mt19937 ref(4242);
  for (int i = 0; i < 1000; ++i) {
    u32 r = ref();
    // The divisor is 2^32 - 1, so the largest raw output gives exactly 1.0 and both ends of the
    // range can occur.
    ASSERT_EQ(mt.NextFloat01(), f32(double(r) / 4294967295.0));
    r = ref();
    // The ends may come in falling order: a raw 0 gives 5, the largest raw value gives -3.
    ASSERT_EQ(mt.RandomFloat(5, -3), f32(5 + (-3 - 5) * (double(r) / 4294967295.0)));
    r = ref();
    // The 11 is 20 - 10 + 1, as both ends count. ref advances once per conversion, so a conversion
    // that drew twice would put the two out of step.
    ASSERT_EQ(mt.RandomInt(10, 20), i32(10 + r % 11));
  }
}

TEST(RandomTest, RandomIntCoversAnInclusiveRange) {
  MersenneTwister mt(1);
  std::set<i32> seen;
  for (int i = 0; i < 2000; ++i) {
    i32 v = mt.RandomInt(0, 8);
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 8);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 9u);
  for (int i = 0; i < 1000; ++i) {
    f32 f = mt.NextFloat01();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
}
}  // namespace
