// The heap itself on small arenas laid in a test buffer: first fit in address order, splitting,
// coalescing, statistics, refusals and exhaustion, checked against a plain walk of the free list.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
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

// The sequence's name in the test's name, not its bytes (pointers that change between builds).
void PrintTo(const Sequence& s, std::ostream* out) { *out << s.what; }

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
        Sequence{"the lowest hole is taken first, not the one freed last",
                 {{'A', "a", 64, 32}, {'A', "b", 64, 128}, {'A', "c", 64, 224}, {'A', "d", 64, 320},
                  {'F', "a", 0, 0}, {'F', "c", 0, 0},
                  {'A', "x", 64, 32}, {'A', "y", 64, 224}},
                 1, kArena - 32 - 4 * 96},
        Sequence{"the lowest hole that holds the size is split though a closer fit lies above it",
                 {{'A', "a", 256, 32}, {'A', "b", 32, 320}, {'A', "c", 96, 384}, {'A', "d", 32, 512},
                  {'F', "a", 0, 0}, {'F', "c", 0, 0},
                  {'A', "x", 32, 32}, {'A', "y", 32, 96}, {'A', "z", 32, 160},
                  {'A', "w", 96, 384}},  // the 64 bytes left of the first hole are too few for it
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

// The heap's rules written the plain way: the blocks in address order, and the free list, the free
// blocks' offsets in address order. A request walks the free list from its head and takes the first
// block that holds it (sizes compared as signed numbers), splitting off what is left when that
// makes a header and 32 bytes; a free merges into a free block in front (which keeps its place in
// the list) or joins the list after the last free block below it, then takes in a free block
// behind.
class FirstFitModel {
 public:
  explicit FirstFitModel(u32 size) : m_Size(size) {
    m_Blocks[0] = {i32(size - 32), true};
    m_FreeList.push_back(0);
  }
  i64 Alloc(u32 size) {
    if (size > m_Size - 32) return -1;
    const i32 need = i32(((size ? size : 1) + 31) & ~31u);
    for (size_t k = 0; k < m_FreeList.size(); ++k) {
      const i64 at = m_FreeList[k];
      Blk& b = m_Blocks[at];
      if (b.size < need) continue;
      b.free = false;
      const i32 rest = b.size - 32 - need;
      if (rest >= 32) {
        b.size = need;
        m_Blocks[at + 32 + need] = {rest, true};
        m_FreeList[k] = at + 32 + need;  // the rest takes the block's place in the list
      } else {
        m_FreeList.erase(m_FreeList.begin() + i64(k));
      }
      return at + 32;
    }
    return -1;
  }
  void Free(i64 payload) {
    auto it = m_Blocks.find(payload - 32);
    ASSERT_TRUE(it != m_Blocks.end() && !it->second.free) << "the model frees only blocks in use";
    it->second.free = true;
    if (it != m_Blocks.begin() && std::prev(it)->second.free) {
      auto before = std::prev(it);
      before->second.size += 32 + it->second.size;
      m_Blocks.erase(it);
      it = before;
    } else {
      m_FreeList.insert(std::lower_bound(m_FreeList.begin(), m_FreeList.end(), it->first), it->first);
    }
    auto after = std::next(it);
    if (after != m_Blocks.end() && after->second.free) {
      it->second.size += 32 + after->second.size;
      m_FreeList.erase(std::find(m_FreeList.begin(), m_FreeList.end(), after->first));
      m_Blocks.erase(after);
    }
  }
  u32 FreeCount() const { return u32(m_FreeList.size()); }
  u32 LargestFree() const {
    i32 largest = 0;
    for (i64 at : m_FreeList) largest = std::max(largest, m_Blocks.at(at).size);
    return u32(largest);
  }
  i32 SizeOf(i64 payload) const { return m_Blocks.at(payload - 32).size; }

 private:
  struct Blk {
    i32 size;
    bool free;
  };
  u32 m_Size;
  std::map<i64, Blk> m_Blocks;  // by header offset
  std::vector<i64> m_FreeList;
};

// A request size for the random mixes: mostly small, many right at a multiple of 32 or one past
// it, some around where the index stops telling sizes apart (8,128 to 8,192 bytes), some large, and
// now and then one the arena cannot hold or that would wrap when rounded.
u32 DrawSize(std::mt19937& rng, u32 bigSize) {
  const u32 r = rng() % 100;
  if (r < 55) return rng() % 300;
  if (r < 75) return 32 * (1 + rng() % 70) + (rng() % 3) - 1;
  if (r < 82) return 8100 + rng() % 120;
  if (r < 98) return rng() % bigSize;
  return r == 98 ? 0xFFFFFFFFu - rng() % 64 : 0x7FFFFFF0u + rng() % 64;
}

// Long seeded mixes of requests and frees against the model, which must agree on the offset of
// every request: on a small arena, on one large enough for a four-level index, on a nearly full
// one, and on arenas of a size that is no multiple of 32 laid in buffers of every alignment.
TEST(HeapArenaTest, RandomMixesTakeTheBlocksOfAFirstFitWalk) {
  const struct {
    u32 arena;
    u32 misalign;  // of the buffer the arena is laid in
    u32 bigSize;
    int steps;
    u32 seed;
  } runs[] = {{256 * 1024, 0, 8192, 30000, 12345},
              {8 * 1024 * 1024, 0, 65536, 15000, 777},
              {24 * 1024, 0, 4096, 20000, 4242},
              {1024 * 1024 + 40, 3, 20000, 20000, 99},
              {96 * 1024 + 8, 17, 12000, 20000, 5}};
  for (const auto& run : runs) {
    SCOPED_TRACE("arena " + std::to_string(run.arena) + " seed " + std::to_string(run.seed));
    std::vector<u8> raw(run.arena + 64 + run.misalign);
    HeapArena a(run.arena, raw.data() + run.misalign, 32);
    ASSERT_TRUE(a.IsReady());
    FirstFitModel model(run.arena);
    std::mt19937 rng(run.seed);
    std::vector<void*> live;
    u32 taken = 0, refused = 0;
    for (int step = 0; step < run.steps; ++step) {
      const bool alloc = live.empty() || rng() % 100 < 55;
      if (alloc) {
        const u32 size = DrawSize(rng, run.bigSize);
        void* p = a.Alloc(size);
        const i64 expect = model.Alloc(size);
        ASSERT_EQ(p ? static_cast<u8*>(p) - a.Base() : -1, expect) << "step " << step << " size " << size;
        if (p) {
          ASSERT_EQ(a.BlockSize(p), u32(model.SizeOf(expect))) << "step " << step;
          live.push_back(p);
          ++taken;
        } else {
          ++refused;
        }
      } else {
        const size_t i = rng() % live.size();
        model.Free(static_cast<u8*>(live[i]) - a.Base());
        a.Free(live[i]);
        live[i] = live.back();
        live.pop_back();
      }
      if (step % 500 == 0) {
        ASSERT_TRUE(a.CheckHeap()) << "step " << step;
        ASSERT_EQ(a.FreeBlockCount(), model.FreeCount()) << "step " << step;
        ASSERT_EQ(a.LargestFreeBlock(), model.LargestFree()) << "step " << step;
      }
    }
    EXPECT_GT(taken, u32(run.steps) / 4);
    EXPECT_GT(refused, 0u);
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

// Requests on both sides of where the index's entries stop telling sizes apart (254 units) find
// the lowest block that holds them: a lower one too small for them is passed over, though its entry
// is as full as that of the one taken.
TEST(HeapArenaTest, LargeRequestsPassOverLowerBlocksTooSmallForThem) {
  constexpr u32 kSize = 256 * 1024;
  std::vector<u8> raw(kSize + 64);
  HeapArena a(kSize, raw.data(), 32);
  // Free holes of 8,160 (255 units), 8,192 and 9,600 bytes, in that order, with fences between.
  const u32 holes[] = {8160, 8192, 9600};
  void* hole[3];
  void* fence[3];
  for (int i = 0; i < 3; ++i) {
    hole[i] = a.Alloc(holes[i]);
    fence[i] = a.Alloc(32);
  }
  for (void* h : hole) a.Free(h);
  const struct {
    u32 size;
    int hole;  // which hole takes it, -1 for the space after the fences
  } cases[] = {{8128, 0}, {8129, 0}, {8160, 0}, {8161, 1}, {8192, 1}, {8193, 2}, {9600, 2}, {9601, -1}};
  for (const auto& c : cases) {
    void* p = a.Alloc(c.size);
    ASSERT_NE(p, nullptr) << c.size;
    if (c.hole >= 0) EXPECT_EQ(p, hole[c.hole]) << c.size;
    else EXPECT_GT(p, fence[2]) << c.size;
    EXPECT_TRUE(a.CheckHeap()) << c.size;
    a.Free(p);
  }
  for (void* f : fence) a.Free(f);
  EXPECT_EQ(a.FreeBlockCount(), 1u);
}

// Large blocks far apart (under different entries of every level of the large index) that are
// taken in part leave what they held behind them in the index; a large request passes over each
// of them that no longer holds it and takes the lowest that does, or the space after them all.
TEST(HeapArenaTest, LargeRequestsPassOverLargeBlocksTakenInPart) {
  constexpr u32 kSize = 8u << 20;
  constexpr u32 kHole = 40000;
  const u32 at[] = {0, 600u << 10, 1200u << 10, 3u << 20};  // where the holes start
  const struct {
    u32 keep;     // what the three lower holes keep of their payload after a part is taken (less
                  // than the part, so each part goes to the next hole)
    u32 request;  // then asked for
    int hole;     // the hole whose start takes it (-1: the space after the last fence)
  } cases[] = {{7968, 20000, 3},  {12000, 20000, 3},     {12000, 11968, -2}, {16000, 16000, -2},
               {7968, kHole, 3},   {7968, kHole + 1, -1}, {19936, 19936, -2}, {19936, 19937, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("keep " + std::to_string(c.keep) + " request " + std::to_string(c.request));
    std::vector<u8> raw(kSize + 64);
    HeapArena a(kSize, raw.data(), 32);
    void* hole[4];
    void* fence = nullptr;
    u32 end = 0;  // offset of the next block's header
    for (int i = 0; i < 4; ++i) {
      if (at[i] > end) ASSERT_NE(a.Alloc(at[i] - end - 32), nullptr);  // a pad up to the hole
      hole[i] = a.Alloc(kHole);
      fence = a.Alloc(32);
      ASSERT_TRUE(hole[i] && fence);
      ASSERT_EQ(static_cast<u8*>(hole[i]) - a.Base(), i64(at[i]) + 32);
      end = u32(static_cast<u8*>(fence) - a.Base()) + 32;
    }
    for (void* h : hole) a.Free(h);
    // The lowest hole that holds a part takes it, so the three lower holes are taken in turn.
    void* part[3];
    for (int i = 0; i < 3; ++i) {
      part[i] = a.Alloc(kHole - c.keep - 32);
      ASSERT_EQ(part[i], hole[i]);
    }
    ASSERT_TRUE(a.CheckHeap());
    void* p = a.Alloc(c.request);
    ASSERT_NE(p, nullptr);
    if (c.hole >= 0) {
      EXPECT_EQ(p, hole[c.hole]);
    } else if (c.hole == -2) {
      // What the lowest hole kept, right after its part.
      EXPECT_EQ(static_cast<u8*>(p), static_cast<u8*>(part[0]) + (kHole - c.keep - 32) + 32);
    } else {
      EXPECT_GT(p, fence);
    }
    EXPECT_TRUE(a.CheckHeap());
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
