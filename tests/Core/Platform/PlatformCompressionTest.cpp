// One-call zlib compression and inflation, and the ways inflation must fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Platform/PlatformCompression.h"

namespace {
// Compresses a fixed byte pattern with PlatformCompression and inflates it again, then repeats
// both calls with bad sizes or bytes. The size argument works both ways: it goes in as the room in
// the output buffer and comes back as the bytes written. The pattern repeats every 13 bytes within
// a run of 100, so it is sure to shrink, and it peaks at 12 + 49 = 61, so no value wraps.
std::vector<u8> Sample() {
  std::vector<u8> s;
  for (int i = 0; i < 5000; ++i) s.push_back(u8((i * 7) % 13 + (i / 100)));
  return s;
}

TEST(CompressionTest, RoundTrip) {
  std::vector<u8> src = Sample();
  std::vector<u8> packed(PlatformCompression::CompressBound(u32(src.size())));
  // Must hold the full capacity before the call; afterwards it is the real length, which
  // Uncompress needs.
  u32 packedSize = u32(packed.size());
  ASSERT_EQ(PlatformCompression::Compress(src.data(), u32(src.size()), packed.data(), &packedSize), 0u);
  EXPECT_LT(packedSize, src.size());
  std::vector<u8> out(src.size());
  u32 outSize = u32(out.size());
  ASSERT_EQ(PlatformCompression::Uncompress(packed.data(), packedSize, out.data(), &outSize), 0u);
  EXPECT_EQ(outSize, src.size());
  EXPECT_EQ(out, src);
}

TEST(CompressionTest, FailuresReportOne) {
  std::vector<u8> src = Sample();
  std::vector<u8> packed(PlatformCompression::CompressBound(u32(src.size())));
  u32 packedSize = u32(packed.size());
  ASSERT_EQ(PlatformCompression::Compress(src.data(), u32(src.size()), packed.data(), &packedSize), 0u);

  std::vector<u8> out(src.size() + 16);
  u32 room = u32(src.size()) - 1;  // one byte too small
  EXPECT_EQ(PlatformCompression::Uncompress(packed.data(), packedSize, out.data(), &room), 1u);
  room = u32(out.size());
  // A zlib stream ends in a four-byte checksum, so cutting five bytes also removes the last byte
  // of compressed data.
  EXPECT_EQ(PlatformCompression::Uncompress(packed.data(), packedSize - 5, out.data(), &room), 1u) << "truncated";
  std::vector<u8> damaged(packed.begin(), packed.begin() + packedSize);
  damaged[0] ^= 0xFF;  // no zlib header
  EXPECT_EQ(PlatformCompression::Uncompress(damaged.data(), packedSize, out.data(), &room), 1u);
  // room was last set before the truncated call, so this covers both failures since then.
  EXPECT_EQ(room, out.size()) << "length left as it was";

  u32 tiny = 4;  // too little room to compress into
  EXPECT_EQ(PlatformCompression::Compress(src.data(), u32(src.size()), packed.data(), &tiny), 1u);
  EXPECT_EQ(tiny, 4u);
}
}  // namespace
