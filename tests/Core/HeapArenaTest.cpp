// The heap itself on small arenas laid in a test buffer: finding a block by its size, splitting,
// coalescing, statistics, refusals and exhaustion, checked against a plain list model of the same
// rules.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Core/Memory.h"

namespace {
constexpr u32 kArena = 2048;

struct TestArena {
  alignas(32) u8 buffer[kArena + 64];
  HeapArena arena{kArena, buffer, 32};
  i64 Offset(const void* p) const { return p ? static_cast<const u8*>(p) - arena.Base() : -1; }
};

// One step of a sequence: allocate `size` under `name` and expect the payload at `offset` (-1: null),
// or free `name`.
struct Step {
  char op;  // 'A' or 'F'
  const char* name;
  u32 size;
  i64 offset;
};

struct Sequence {
  const char* what;
  std::vector<Step> steps;
  u32 freeBlocks;    // afterwards
  u32 largestFree;   // afterwards
};

class HeapSequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(HeapSequenceTest, AddressesAndFreeBlocks) {
  const Sequence& seq = GetParam();
  auto t = std::make_unique<TestArena>();
  std::map<std::string, void*> blocks;
  for (const Step& s : seq.steps) {
    if (s.op == 'A') {
      void* p = t->arena.Alloc(s.size);
      EXPECT_EQ(t->Offset(p), s.offset) << seq.what << ": alloc " << s.name;
      blocks[s.name] = p;
    } else {
      t->arena.Free(blocks[s.name]);
    }
    ASSERT_TRUE(t->arena.CheckHeap()) << seq.what << " after " << s.op << " " << s.name;
  }
  EXPECT_EQ(t->arena.FreeBlockCount(), seq.freeBlocks) << seq.what;
  EXPECT_EQ(t->arena.LargestFreeBlock(), seq.largestFree) << seq.what;
}

// Offsets are of payloads (header + 32); a block takes 32 + its rounded size.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HeapSequenceTest,
    ::testing::Values(
        Sequence{"two one-byte blocks lie 64 apart", {{'A', "a", 1, 32}, {'A', "b", 1, 96}}, 1, kArena - 32 - 128},
        Sequence{"size 0 is a 32-byte block", {{'A', "a", 0, 32}, {'A', "b", 0, 96}}, 1, kArena - 32 - 128},
        Sequence{"freeing B then A merges them; C then merges all",
                 {{'A', "a", 100, 32}, {'A', "b", 100, 192}, {'A', "c", 100, 352},
                  {'F', "b", 0, 0}, {'F', "a", 0, 0},
                  {'A', "ab", 288, 32},  // exactly the merged A+B block
                  {'F', "ab", 0, 0}, {'F', "c", 0, 0}},
                 1, kArena - 32},
        Sequence{"a hole of the size asked for is taken again, the newest first",
                 {{'A', "a", 64, 32}, {'A', "b", 64, 128}, {'A', "c", 64, 224}, {'A', "d", 64, 320},
                  {'F', "a", 0, 0}, {'F', "c", 0, 0},
                  {'A', "x", 64, 224}, {'A', "y", 64, 32}},
                 1, kArena - 32 - 4 * 96},
        Sequence{"the smallest hole that holds the size is split before a larger one",
                 {{'A', "a", 256, 32}, {'A', "b", 32, 320}, {'A', "c", 96, 384}, {'A', "d", 32, 512},
                  {'F', "a", 0, 0}, {'F', "c", 0, 0},
                  {'A', "x", 32, 384}, {'A', "y", 32, 448}, {'A', "z", 32, 32}},
                 2, kArena - 576},
        Sequence{"a hole too small is skipped",
                 {{'A', "a", 32, 32}, {'A', "b", 64, 96}, {'A', "c", 128, 192}, {'A', "d", 64, 352},
                  {'F', "a", 0, 0}, {'F', "c", 0, 0},
                  {'A', "x", 100, 192}},
                 2, kArena - 32 - 416},
        Sequence{"a free neighbour on both sides merges three into one",
                 {{'A', "a", 64, 32}, {'A', "b", 64, 128}, {'A', "c", 64, 224}, {'A', "d", 64, 320},
                  {'F', "a", 0, 0}, {'F', "c", 0, 0}, {'F', "b", 0, 0},
                  {'A', "abc", 64 * 3 + 64, 32}},
                 1, kArena - 32 - 384},
        Sequence{"the whole arena, then nothing",
                 {{'A', "all", kArena - 32, 32}, {'A', "none", 1, -1}}, 0, 0},
        Sequence{"a size beyond the arena is refused",
                 {{'A', "big", kArena - 31, -1}, {'A', "after", 1, 32}}, 1, kArena - 32 - 64},
        Sequence{"sizes that would wrap when rounded are refused",
                 {{'A', "max", 0xFFFFFFFFu, -1}, {'A', "wrap", 0xFFFFFFE1u, -1},
                  {'A', "signed", 0x80000000u, -1}, {'A', "ok", 1, 32}},
                 1, kArena - 32 - 64}));

TEST(HeapArenaTest, ASplitRestUnder32BytesIsHandedOutWholeAndCountedWhole) {
  auto t = std::make_unique<TestArena>();
  HeapArena& a = t->arena;
  void* hole = a.Alloc(96);  // offset 32, 96 bytes
  void* fence = a.Alloc(32);
  a.Free(hole);
  void* p = a.Alloc(64);  // 96 - 64 leaves 32: less than a header and 32 bytes, so all 96 go
  EXPECT_EQ(p, hole);
  EXPECT_EQ(a.BlockSize(p), 96u);
  EXPECT_EQ(a.Stats(1).bytes, 96u + 32u);
  void* q = a.Alloc(1);
  EXPECT_GT(t->Offset(q), t->Offset(fence));  // nothing was left in the hole
  a.Free(p);
  EXPECT_EQ(a.Stats(1).count, 2u);
  EXPECT_EQ(a.Stats(1).bytes, 32u + 32u);
  EXPECT_TRUE(a.CheckHeap());
}

TEST(HeapArenaTest, PayloadsAreAlignedEvenInAnUnalignedBuffer) {
  std::vector<u8> raw(kArena + 64);
  HeapArena a(kArena, raw.data() + 3, 32);
  ASSERT_TRUE(a.IsReady());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a.Base()) % 32, 0u);
  for (u32 size : {1u, 7u, 31u, 32u, 33u, 100u}) {
    void* p = a.Alloc(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u) << size;
  }
  EXPECT_FALSE(HeapArena().Init(kArena, raw.data(), 16)) << "only 32-byte alignment is supported";
}

TEST(HeapArenaTest, FreeIgnoresWhatIsNotABlockInUse) {
  auto t = std::make_unique<TestArena>();
  HeapArena& a = t->arena;
  u8* p = static_cast<u8*>(a.Alloc(200));
  void* q = a.Alloc(64);
  a.Free(q);  // leaves a free block after p
  const HeapArena::TagStats before = a.Stats(1);
  int outside = 0;
  a.Free(nullptr);
  a.Free(&outside);
  a.Free(p + 8);        // inside a payload, not aligned
  a.Free(p + 64);       // inside a payload, aligned, no header there
  a.Free(const_cast<u8*>(a.Base()));  // the first header itself
  EXPECT_EQ(a.Stats(1).count, before.count);
  EXPECT_EQ(a.Stats(1).bytes, before.bytes);
  EXPECT_TRUE(a.CheckHeap());
  a.Free(p);
  a.Free(p);  // a second free of a block that is already free changes nothing
  EXPECT_EQ(a.Stats(1).count, 0u);
  EXPECT_EQ(a.FreeBlockCount(), 1u);
  EXPECT_TRUE(a.CheckHeap());
}

TEST(HeapArenaTest, ResetAndReinitGiveOneFreeBlockAndClearStatistics) {
  auto t = std::make_unique<TestArena>();
  HeapArena& a = t->arena;
  for (int i = 0; i < 10; ++i) ASSERT_NE(a.Alloc(40), nullptr);
  a.Reset();
  EXPECT_EQ(a.Stats(1).count, 0u);
  EXPECT_EQ(a.FreeBlockCount(), 1u);
  EXPECT_EQ(a.LargestFreeBlock(), kArena - 32);
  EXPECT_EQ(a.CurrentTag(), 1u);

  HeapArena own;
  EXPECT_FALSE(own.IsReady());
  EXPECT_EQ(own.Alloc(1), nullptr);
  ASSERT_TRUE(own.Init(4096, nullptr, 32));  // from the system
  EXPECT_NE(own.Alloc(4096 - 32), nullptr);
  ASSERT_TRUE(own.Init(0, nullptr, 32));  // an arena with no usable memory
  EXPECT_TRUE(own.IsReady());
  EXPECT_EQ(own.Alloc(0), nullptr);
}

// The heap's rules written the plain way: an address-ordered list of blocks, and beside it the free
// blocks of up to 2 KB in a list per size, newest last. A request takes the newest block of the
// smallest size list that holds it, else the lowest-addressed larger free block that fits.
class ListModel {
 public:
  explicit ListModel(u32 size) {
    m_Blocks.push_back({0, size - 32, true});
    Listed(m_Blocks[0]);
  }
  i64 Alloc(u32 size) {
    if (size > m_Size() - 32) return -1;
    u32 need = ((size ? size : 1) + 31) & ~31u;
    i64 at = -1;
    if (need <= kSmallMax)
      for (u32 bin = need / 32 - 1; bin < m_Bins.size() && at < 0; ++bin)
        if (!m_Bins[bin].empty()) at = m_Bins[bin].back();
    if (at < 0)
      for (const Blk& b : m_Blocks)
        if (b.free && b.size > kSmallMax && b.size >= need) {
          at = b.at;
          break;
        }
    if (at < 0) return -1;
    size_t i = IndexAt(at);
    Unlisted(m_Blocks[i]);
    Blk& b = m_Blocks[i];
    b.free = false;
    if (b.size - need >= 64) {
      Blk rest{b.at + 32 + need, b.size - need - 32, true};
      b.size = need;
      m_Blocks.insert(m_Blocks.begin() + i + 1, rest);
      Listed(m_Blocks[i + 1]);
    }
    return m_Blocks[i].at + 32;
  }
  void Free(i64 offset) {
    for (size_t i = 0; i < m_Blocks.size(); ++i) {
      if (m_Blocks[i].at + 32 != offset) continue;
      m_Blocks[i].free = true;
      if (i + 1 < m_Blocks.size() && m_Blocks[i + 1].free) {
        Unlisted(m_Blocks[i + 1]);
        m_Blocks[i].size += 32 + m_Blocks[i + 1].size;
        m_Blocks.erase(m_Blocks.begin() + i + 1);
      }
      if (i > 0 && m_Blocks[i - 1].free) {
        Unlisted(m_Blocks[i - 1]);
        m_Blocks[i - 1].size += 32 + m_Blocks[i].size;
        m_Blocks.erase(m_Blocks.begin() + i);
        --i;
      }
      Listed(m_Blocks[i]);
      return;
    }
  }
  u32 FreeCount() const {
    u32 n = 0;
    for (const Blk& b : m_Blocks) n += b.free;
    return n;
  }

 private:
  static constexpr u32 kSmallMax = 2048;
  struct Blk {
    i64 at;
    u32 size;
    bool free;
  };
  void Listed(const Blk& b) {
    if (b.size <= kSmallMax) m_Bins[b.size / 32 - 1].push_back(b.at);
  }
  void Unlisted(const Blk& b) {
    if (b.size > kSmallMax) return;
    std::vector<i64>& bin = m_Bins[b.size / 32 - 1];
    bin.erase(std::find(bin.begin(), bin.end(), b.at));
  }
  size_t IndexAt(i64 at) const {
    for (size_t i = 0; i < m_Blocks.size(); ++i)
      if (m_Blocks[i].at == at) return i;
    return 0;
  }
  u32 m_Size() const {
    const Blk& last = m_Blocks.back();
    return u32(last.at + 32 + last.size);
  }
  std::vector<Blk> m_Blocks;
  std::vector<std::vector<i64>> m_Bins = std::vector<std::vector<i64>>(kSmallMax / 32);
};

// Random mixes on a small arena and on one large enough for a three-level index, with sizes from
// a few bytes to 64 KB.
TEST(HeapArenaTest, RandomMixesMatchThePlainListModel) {
  const struct {
    u32 arena;
    u32 bigSize;
    int steps;
  } runs[] = {{256 * 1024, 8192, 20000}, {8 * 1024 * 1024, 65536, 12000}};
  for (const auto& run : runs) {
    std::vector<u8> raw(run.arena + 64);
    HeapArena a(run.arena, raw.data(), 32);
    ListModel model(run.arena);
    std::mt19937 rng(12345);
    std::vector<void*> live;
    for (int step = 0; step < run.steps; ++step) {
      bool alloc = live.empty() || rng() % 100 < 55;
      if (alloc) {
        u32 size = (rng() % 8 == 0) ? rng() % run.bigSize : rng() % 300;
        void* p = a.Alloc(size);
        i64 expect = model.Alloc(size);
        ASSERT_EQ(p ? static_cast<u8*>(p) - a.Base() : -1, expect) << "step " << step << " size " << size;
        if (p) live.push_back(p);
      } else {
        size_t i = rng() % live.size();
        model.Free(static_cast<u8*>(live[i]) - a.Base());
        a.Free(live[i]);
        live[i] = live.back();
        live.pop_back();
      }
      if (step % 1000 == 0) {
        ASSERT_TRUE(a.CheckHeap()) << "step " << step;
        ASSERT_EQ(a.FreeBlockCount(), model.FreeCount()) << "step " << step;
      }
    }
    u64 bytes = 0;
    for (void* p : live) bytes += a.BlockSize(p);
    EXPECT_EQ(a.Stats(1).count, live.size());
    EXPECT_EQ(a.Stats(1).bytes, bytes);
    for (void* p : live) a.Free(p);
    EXPECT_TRUE(a.CheckHeap());
    EXPECT_EQ(a.FreeBlockCount(), 1u);
    EXPECT_EQ(a.LargestFreeBlock(), run.arena - 32);
  }
}
}  // namespace

namespace {
// Resident pages of [begin, begin + size) by the kernel's page table.
u32 ResidentPages(const u8* begin, size_t size) {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t start = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + size + page - 1) & ~(page - 1);
  std::vector<unsigned char> pages((end - start) / page);
  if (mincore(reinterpret_cast<void*>(start), end - start, pages.data()) != 0) return ~0u;
  u32 n = 0;
  for (unsigned char p : pages) n += p & 1;
  return n;
}
}  // namespace

TEST(HeapArenaTest, FreedLargeBlocksGiveTheirPagesBackAndSmallOnesKeepThem) {
  constexpr u32 kSize = 8u << 20;
  void* memory = mmap(nullptr, kSize + 64, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  {
    HeapArena arena(kSize, memory, 32);
    ASSERT_TRUE(arena.IsReady());
    const u32 page = u32(sysconf(_SC_PAGESIZE));
    const u32 atStart = ResidentPages(arena.Base(), kSize);
    EXPECT_LE(atStart, 2u);  // only the first block's header was written

    // Small blocks below a large one, each written whole, and one more above.
    void* small = arena.Alloc(1000);
    void* large = arena.Alloc(2u << 20);
    void* above = arena.Alloc(100);
    ASSERT_TRUE(small && large && above);
    std::memset(small, 1, 1000);
    std::memset(large, 2, 2u << 20);
    std::memset(above, 3, 100);
    const u32 written = ResidentPages(arena.Base(), kSize);
    EXPECT_GE(written, (2u << 20) / page);

    // Freeing the large block gives back its pages, but not those its neighbours share.
    arena.Free(large);
    const u32 afterFree = ResidentPages(arena.Base(), kSize);
    EXPECT_LE(afterFree, atStart + 3);
    EXPECT_EQ(static_cast<u8*>(small)[999], 1);
    EXPECT_EQ(static_cast<u8*>(above)[99], 3);
    EXPECT_TRUE(arena.CheckHeap());

    // A small free gives nothing back; the heap is as usable as before.
    arena.Free(small);
    EXPECT_EQ(ResidentPages(arena.Base(), kSize), afterFree);
    void* again = arena.Alloc(3u << 20);
    ASSERT_NE(again, nullptr);
    std::memset(again, 4, 3u << 20);
    EXPECT_EQ(static_cast<u8*>(above)[0], 3);
    arena.Free(again);
    arena.Free(above);
    EXPECT_TRUE(arena.CheckHeap());
    EXPECT_EQ(arena.FreeBlockCount(), 1u);
    EXPECT_LE(ResidentPages(arena.Base(), kSize), atStart + 3);
  }
  munmap(memory, kSize + 64);
}
