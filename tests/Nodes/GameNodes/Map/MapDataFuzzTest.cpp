// A bounded fuzz run of the map data readers: valid levels of every version are mutated at random
// (fixed seed) and fed to the translator and the peeks in buffers of their exact size, so a read past
// the data is caught by the address sanitizer build. CAPERWICK_FUZZ_SECONDS runs it longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define CAPERWICK_SANITIZER_REPORTS 1
#endif
#include <cstdlib>
#include <random>
#include <vector>

#include "Core/Log.h"
#include "Nodes/GameNodes/MapDataWriter.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

std::vector<std::vector<u8>> Seeds() {
  std::vector<std::vector<u8>> seeds;
  std::mt19937 rng(7);
  for (u32 version = 0; version <= kNewestMapVersion; ++version) {
    for (u32 size : {1u, 6u, 40u}) {
      u32 w = size, h = size == 40 ? 30 : size;
      std::vector<u8> grid(w * h);
      for (u8& b : grid) b = u8(rng() % 240);
      seeds.push_back(WriteMapData(version, WantedHeader(), w, h, grid));
    }
  }
  return seeds;
}

void Mutate(std::vector<u8>& data, std::mt19937& rng) {
  const int steps = 1 + int(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 8) {
      case 0:  // flip a bit
        if (!data.empty()) data[rng() % data.size()] ^= u8(1u << (rng() % 8));
        break;
      case 1:  // any value in a header byte
        if (!data.empty()) data[rng() % std::min<size_t>(data.size(), 32)] = u8(rng());
        break;
      case 2:  // cut the end
        if (!data.empty()) data.resize(rng() % data.size());
        break;
      case 3:  // grow the end
        data.resize(data.size() + rng() % 64, u8(rng()));
        break;
      case 4:  // another version
        if (!data.empty()) data[0] = u8(rng() % 24);
        break;
      case 5:  // an extreme size
        if (data.size() > 2) data[1 + rng() % 2] = u8(rng() % 3 == 0 ? 0 : (rng() % 2 ? 255 : 41 + rng() % 10));
        break;
      case 6:  // any value in a grid byte
        if (!data.empty()) data[rng() % data.size()] = u8(rng());
        break;
      default:  // drop a byte from the middle
        if (!data.empty()) data.erase(data.begin() + long(rng() % data.size()));
        break;
    }
  }
}

void Check(const std::vector<u8>& input, bool community) {
  // Peeks: in an exact-size copy.
  {
    std::vector<u8> exact(input);
    int w, h;
    MapNode::GetMapDataDimensions(exact.data(), u32(exact.size()), &w, &h);
    int mode = MapNode::GetMapDataGameMode(exact.data(), u32(exact.size()));
    ASSERT_GE(mode, 0);
    ASSERT_LE(mode, 255);
    (void)MapDataStoredSize(exact.data(), u32(exact.size()));
  }
  // Into another buffer.
  std::vector<u8> source(input);
  std::vector<u8> out(kMapMaxDataSize);
  const bool ok = MapNode::TranslateMapData(source.data(), u32(source.size()), out.data(), u32(out.size()), community);
  if (ok) {
    const u32 w = out[kMapWidthByte], h = out[kMapHeightByte];
    ASSERT_EQ(out[kMapVersionByte], 0);
    ASSERT_GE(w, 1u);
    ASSERT_LE(w, kMapMaxWidth);
    ASSERT_GE(h, 1u);
    ASSERT_LE(h, kMapMaxHeight);
    ASSERT_EQ(out[kMapFlagsByte] & 0xF0, 0);
    if (input[0] != 0) {
      ASSERT_EQ(out[kMapFlagsByte], 0);
      for (u32 i = 0; i < w * h; ++i) ASSERT_LT(out[kMapHeaderSize + i], kBlockIdCount);
    }
    // A translated level is a fixed point: the limits hold and the swaps are done.
    std::vector<u8> once(out.begin(), out.begin() + kMapHeaderSize + w * h);
    std::vector<u8> twice(kMapMaxDataSize);
    ASSERT_TRUE(MapNode::TranslateMapData(once.data(), u32(once.size()), twice.data(), u32(twice.size()), community));
    ASSERT_TRUE(std::equal(once.begin(), once.end(), twice.begin()));
  }
  // In place, in a buffer of exactly the input's size.
  std::vector<u8> buffer(input);
  bool inPlace = MapNode::TranslateMapData(buffer.data(), u32(buffer.size()), buffer.data(), u32(buffer.size()), community);
  if (!input.empty() && input[0] == 0) { ASSERT_EQ(inPlace, ok); }
}

// The bad-block lines of damaged levels would flood the output: standard error goes to /dev/null
// while the run lasts, and the sanitizers report to the real one.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    m_Saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
#ifdef CAPERWICK_SANITIZER_REPORTS
    if (m_Saved >= 0) __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(m_Saved)));
#endif
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (m_Saved >= 0) {
      dup2(m_Saved, 2);
#ifdef CAPERWICK_SANITIZER_REPORTS
      __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t(2)));
#endif
      close(m_Saved);
    }
  }

 private:
  int m_Saved = -1;
};

}  // namespace

TEST(MapDataFuzz, MutatedLevelsAreReadSafely) {
  double seconds = 2.0;
  if (const char* env = std::getenv("CAPERWICK_FUZZ_SECONDS")) seconds = std::atof(env);
  const u32 seed = 20240611;
  std::mt19937 rng(seed);
  const std::vector<std::vector<u8>> seeds = Seeds();
  u64 runs = 0;
  {
    QuietStderr quiet;
    const auto start = std::chrono::steady_clock::now();
    while (!HasFatalFailure() && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
      for (int batch = 0; batch < 64 && !HasFatalFailure(); ++batch, ++runs) {
        std::vector<u8> data = seeds[rng() % seeds.size()];
        Mutate(data, rng);
        Check(data, (rng() & 1) != 0);
      }
    }
  }
  if (HasFatalFailure()) FAIL() << "seed " << seed << ", input " << runs;
  std::printf("map data fuzz: %llu inputs in %.1f s (seed %u)\n", static_cast<unsigned long long>(runs), seconds, seed);
  EXPECT_GT(runs, 0u);
}
