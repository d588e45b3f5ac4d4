#include "Core/Memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>
#include <unistd.h>
#include <sys/mman.h>
#include <sys/syscall.h>

#include "Core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Every block starts with this header. The fourth field holds the block's tag (1..106) while the
// block is in use and 0 while it is free. A free block is found through the index beside the arena,
// not through links in the block, so a free payload is never written. A header starts on a 32-byte
// boundary, so it never straddles a cache line.
struct HeapArena::Block {
  Block* prev;  // the physically preceding block, null for the first
  Block* next;  // the physically following block, null for the last
  i32 size;     // payload bytes after the header
  u32 tag;      // tag of a block in use; 0 for a free block
  u64 unused;   // always 0
};

namespace {
constexpr u32 kHeader = HeapArena::kHeaderSize;
constexpr u32 kMinFreePayload = 32;  // a split leaves at least this much in the new free block
constexpr u32 kReleaseBlockBytes = 64u << 10;  // a freed block of this size gives its pages back
constexpr u32 kUnitShift = 5;        // 32-byte units
constexpr u32 kCellShift = 2;        // 4 units (128 bytes) per cell of the fit index
constexpr u32 kCellUnits = 1u << kCellShift;
constexpr u32 kFitGroupShift = 4;    // 16 one-byte entries per group: one SSE2 register
constexpr u32 kFitGroup = 1u << kFitGroupShift;
constexpr u32 kFitSaturated = 255;   // a fit entry of 255 stands for 255 units or more
constexpr u32 kChunkShift = 6;       // 64 units (2 KB) per chunk of the large index
constexpr u32 kFanout = 16;          // nodes of the level below per large-index node: one cache line
// Free blocks of at least this many bytes (255 units) are also in the large index, which finds
// the requests the fit index's saturated entries cannot tell apart.
constexpr u32 kLargeMin = kFitSaturated << kUnitShift;
constexpr u32 kNoCell = ~0u;

inline bool IsTag(u32 v) { return v >= 1 && v < kMemTagCount; }
inline bool TestBit(const u64* bits, u32 unit) { return (bits[unit >> 6] >> (unit & 63)) & 1; }
inline void SetBit(u64* bits, u32 unit) { bits[unit >> 6] |= u64(1) << (unit & 63); }
inline void ClearBit(u64* bits, u32 unit) { bits[unit >> 6] &= ~(u64(1) << (unit & 63)); }
// A free block's fit entry: its payload in whole units, 255 for 255 or more.
inline u8 FitValue(u32 size) {
  const u32 units = size >> kUnitShift;
  return u8(units < kFitSaturated ? units : kFitSaturated);
}

// A group is the 16 maxima of one large-index node's children, on one cache line. The sizes are
// below 2^31, so they compare the same as signed numbers, which lets SSE2 take four at a time.
// A fit group is 16 one-byte entries, compared all at once.
#if defined(__SSE2__)
inline __m128i Max32(__m128i x, __m128i y) {
  __m128i gt = _mm_cmpgt_epi32(x, y);
  return _mm_or_si128(_mm_and_si128(gt, x), _mm_andnot_si128(gt, y));
}
inline u32 GroupMax(const u32* group) {
  const __m128i* g = reinterpret_cast<const __m128i*>(group);
  __m128i m = Max32(Max32(_mm_load_si128(g), _mm_load_si128(g + 1)),
                    Max32(_mm_load_si128(g + 2), _mm_load_si128(g + 3)));
  m = Max32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = Max32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return u32(_mm_cvtsi128_si32(m));
}
// The first member that holds at least `need` (need >= 32, so need - 1 does not underflow): all 16
// compared at once, the lowest hit taken by a bit scan, no branch per member.
inline u32 GroupFirstFit(const u32* group, u32 need) {
  const __m128i* g = reinterpret_cast<const __m128i*>(group);
  __m128i limit = _mm_set1_epi32(i32(need) - 1);
  __m128i a = _mm_cmpgt_epi32(_mm_load_si128(g), limit);
  __m128i b = _mm_cmpgt_epi32(_mm_load_si128(g + 1), limit);
  __m128i c = _mm_cmpgt_epi32(_mm_load_si128(g + 2), limit);
  __m128i d = _mm_cmpgt_epi32(_mm_load_si128(g + 3), limit);
  // Narrow the 32-bit lanes to bytes (the lanes are all ones or all zeros, so saturation keeps them).
  __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  u32 mask = u32(_mm_movemask_epi8(bytes));
  return u32(__builtin_ctz(mask | 0x10000u));  // 16 only if the index were inconsistent
}
// The largest of a fit group's 16 entries.
inline u32 FitGroupMax(const u8* group) {
  __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(group));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
  return u32(_mm_cvtsi128_si32(m)) & 0xFF;
}
// The largest of a fit group's 16 entries with `value` in place of member `member`.
inline u32 FitGroupMaxWith(const u8* group, u32 member, u32 value) {
  const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i here = _mm_cmpeq_epi8(lanes, _mm_set1_epi8(char(member)));
  const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i*>(group));
  __m128i m = _mm_or_si128(_mm_andnot_si128(here, g), _mm_and_si128(here, _mm_set1_epi8(char(value))));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
  m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
  return u32(_mm_cvtsi128_si32(m)) & 0xFF;
}
// A bit for each of a fit group's entries that is at least `units` (1..254): x >= units exactly
// when max(x, units) == x, all sixteen at once.
inline u32 FitGroupHits(const u8* group, u32 units) {
  const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(group));
  return u32(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(char(units))), v)));
}
#else
inline u32 GroupMax(const u32* group) {
  u32 m = 0;
  for (u32 k = 0; k < kFanout; ++k) m = group[k] > m ? group[k] : m;
  return m;
}
inline u32 GroupFirstFit(const u32* group, u32 need) {
  for (u32 k = 0; k < kFanout; ++k)
    if (group[k] >= need) return k;
  return kFanout;
}
inline u32 FitGroupMax(const u8* group) {
  u32 m = 0;
  for (u32 k = 0; k < kFitGroup; ++k) m = group[k] > m ? group[k] : m;
  return m;
}
inline u32 FitGroupMaxWith(const u8* group, u32 member, u32 value) {
  u32 m = 0;
  for (u32 k = 0; k < kFitGroup; ++k) {
    const u32 v = k == member ? value : group[k];
    m = v > m ? v : m;
  }
  return m;
}
inline u32 FitGroupHits(const u8* group, u32 units) {
  u32 hits = 0;
  for (u32 k = 0; k < kFitGroup; ++k) hits |= u32(group[k] >= units) << k;
  return hits;
}
#endif

// The whole pages of a free payload that lie within a page of the block just freed go back to the
// system (they read as zeros when next touched), so that a large block freed (a file read whole, a
// buffer inflated into) leaves no resident pages behind: the heap's resident size follows what is
// in use, not what was once used. Free payloads hold nothing, so nothing is lost. The arena's
// memory is touched only where blocks are used.
void ReleasePages(u8* payload, u32 payloadSize, u8* freed, u32 freedSize) {
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t begin = reinterpret_cast<uintptr_t>(payload);
  uintptr_t end = begin + payloadSize;
  const uintptr_t near = reinterpret_cast<uintptr_t>(freed);
  if (near > begin + page) begin = near - page;
  if (near + freedSize + page < end) end = near + freedSize + page;
  begin = (begin + page - 1) & ~(page - 1);
  end &= ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// A cell's entry shrinks: the entry above it is counted again from its group, with the new value
// in place of the old one (so the group is read before the one-byte write to it, and the read does
// not wait for the write); the entries further up are bounds and stay as they are.
inline void FitShrink(u8* const* levels, u32 cell, u32 value) {
  u8* const leaves = levels[0];
  const u32 up = cell >> kFitGroupShift;
  const u32 v = FitGroupMaxWith(leaves + (up << kFitGroupShift), cell & (kFitGroup - 1), value);
  leaves[cell] = u8(value);
  levels[1][up] = u8(v);
}

inline u8* Bytes(void* p) { return static_cast<u8*>(p); }
inline const u8* Bytes(const void* p) { return static_cast<const u8*>(p); }
}  // namespace

// What the first block finds in front of it and the last one behind it: a block in use.
const HeapArena::Block HeapArena::kInUse = {nullptr, nullptr, 0, 1, 0};

inline u32 HeapArena::UnitOf(const Block* b) const {
  static_assert(sizeof(Block) == kHeaderSize);
  return u32((Bytes(b) - m_Base) >> kUnitShift);
}
inline HeapArena::Block* HeapArena::BlockAt(u32 unit) const {
  return reinterpret_cast<Block*>(m_Base + (size_t(unit) << kUnitShift));
}

bool HeapArena::MakeIndex() {
  u32 units = u32((u64(m_Size) + (1u << kUnitShift) - 1) >> kUnitShift);
  m_Chunks = (units + 63) >> kChunkShift;
  if (m_Chunks == 0) return true;
  u32 total = 0, count = m_Chunks;
  m_Levels = 0;
  for (;;) {
    m_LevelStart[m_Levels] = total;
    m_LevelCount[m_Levels] = count;
    // Each level is padded with zeros to whole groups, so a group is always read whole.
    total += (count + kFanout - 1) / kFanout * kFanout;
    ++m_Levels;
    if (count == 1) break;
    count = (count + kFanout - 1) / kFanout;
  }
  m_MaxEntries = total;
  // The fit index: a cell's entry, then one per group of 16 of the level below, up to one root;
  // at least three levels, so that a search always starts from a group and a raise finds the two
  // levels above the cells.
  total = 0;
  count = (units + kCellUnits - 1) >> kCellShift;
  m_FitLevels = 0;
  for (;;) {
    m_FitStart[m_FitLevels] = total;
    total += (count + kFitGroup - 1) / kFitGroup * kFitGroup;
    ++m_FitLevels;
    if (count == 1 && m_FitLevels >= 3) break;
    count = (count + kFitGroup - 1) / kFitGroup;
  }
  m_FitEntries = total;
  // The index comes from the system allocator, once, like the arena itself, zeroed by the system:
  // its pages stay untouched until blocks are made where they count.
  m_UsedBits = static_cast<u64*>(std::calloc(m_Chunks, sizeof(u64)));
  m_FreeBits = static_cast<u64*>(std::calloc(m_Chunks, sizeof(u64)));
  // Aligned to a cache line, so that no group straddles two.
  m_FitMemory = std::calloc(size_t(total) + 63, 1);
  m_Fit = m_FitMemory ? reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(m_FitMemory) + 63) & ~uintptr_t(63))
                      : nullptr;
  for (u32 level = 0; level < m_FitLevels; ++level) m_FitLevel[level] = m_Fit ? m_Fit + m_FitStart[level] : nullptr;
  m_Max = static_cast<u32*>(std::aligned_alloc(64, (size_t(m_MaxEntries) * sizeof(u32) + 63) / 64 * 64));
  if (m_Max) std::memset(m_Max, 0, size_t(m_MaxEntries) * sizeof(u32));
  m_IndexClear = true;
  return m_UsedBits && m_FreeBits && m_Fit && m_Max;
}

void HeapArena::ReleaseMemory() {
  if (m_SystemBlock) {
    ARENA_UNPOISON(m_Base, m_Size);
    std::free(m_SystemBlock);
    m_SystemBlock = nullptr;
  } else if (m_Base) {
    ARENA_UNPOISON(m_Base, m_Size);  // a caller's buffer goes back clean
  }
  std::free(m_UsedBits);
  std::free(m_FreeBits);
  std::free(m_FitMemory);
  std::free(m_Max);
  m_UsedBits = nullptr;
  m_FreeBits = nullptr;
  m_FitMemory = nullptr;
  m_Fit = nullptr;
  m_Max = nullptr;
  m_Chunks = m_Levels = m_MaxEntries = 0;
  m_FitLevels = m_FitEntries = 0;
}

// ---- the fit index: the free block's units per cell, and above them bounds on the largest ----
//
// A cell's entry is exact: the units of the free block that starts in it, or 0; so is the entry
// above a group of cells, counted again from its group whenever a cell's entry shrinks. An entry
// further up is at least the largest of its group below: it is raised at once when a block below
// it grows or appears, but not lowered when one shrinks or goes, which would walk every level on
// every request. A search that finds a group holding less than its entry promised sets the entry
// to the group's largest and goes on to the right, so such an entry is counted again only when a
// search needs it, and at most once for all the blocks taken below it since.

// A cell's entry grows (it had none, or its block grew): raise the entries above as far as needed.
// The two levels above the cells are always there, and most raises stop at them.
inline void HeapArena::FitRaise(u32 cell, u32 value) {
  u8* const* const fit = m_FitLevel;
  fit[0][cell] = u8(value);
  u8& group = fit[1][cell >> kFitGroupShift];
  if (group >= value) return;
  group = u8(value);
  u32 index = cell >> (2 * kFitGroupShift);
  u8& above = fit[2][index];
  if (above >= value) return;
  above = u8(value);
  for (u32 level = 3; level < m_FitLevels; ++level) {
    index >>= kFitGroupShift;
    u8& slot = m_FitLevel[level][index];
    if (slot >= value) return;
    slot = u8(value);
  }
}

// The lowest cell whose free block holds `units` (1..254), or kNoCell. The first fit lies low, so
// the search starts at the lowest level whose first entry (over the lowest addresses) may hold it,
// and goes down taking each time the first member of the group that may hold it. A group that
// holds none after all has its entry set to its largest, and the search goes on with the next
// member to the right of that entry, or, when there is none, one level up.
[[gnu::always_inline]] inline u32 HeapArena::FitFind(u32 units) {
  u8* const* const fit = m_FitLevel;
  const u32 top = m_FitLevels - 1;
  u32 level = 1;
  if (fit[1][0] < units) {
    level = 2;
    while (fit[level][0] < units)
      if (++level > top) return kNoCell;
  }
  u32 index = 0;  // an entry of `level` that may hold `units`
  for (;;) {
    const u8* group = fit[level - 1] + (index << kFitGroupShift);
    if (const u32 hits = FitGroupHits(group, units)) {
      index = (index << kFitGroupShift) + u32(__builtin_ctz(hits));
      if (--level == 0) return index;
      continue;
    }
    // The entry promised more than its group holds: set it right, and look to its right, climbing
    // while a whole group holds nothing.
    for (;;) {
      const u32 value = FitGroupMax(fit[level - 1] + (index << kFitGroupShift));
      if (level == top) {
        fit[level][0] = u8(value);
        return kNoCell;
      }
      const u32 member = index & (kFitGroup - 1);
      const u32 up = index >> kFitGroupShift;
      // Read before the entry is written, so the read does not wait for the write; the entry
      // itself is masked out with all below it.
      const u32 right = FitGroupHits(fit[level] + (up << kFitGroupShift), units) & ((~u32(0) << member) << 1);
      fit[level][index] = u8(value);
      if (right) {
        index = (up << kFitGroupShift) + u32(__builtin_ctz(right));
        break;
      }
      ++level;
      index = up;
    }
  }
}

// The free block that starts in a cell whose entry is set (there is one: two free blocks are never
// neighbours, and a block takes at least two units, so free blocks start at least four units apart).
inline u32 HeapArena::FreeUnitInCell(u32 cell) const {
  const u32 first = cell << kCellShift;
  const u64 bits = (m_FreeBits[first >> 6] >> (first & 63)) & ((u64(1) << kCellUnits) - 1);
  return first + u32(__builtin_ctzll(bits | (u64(1) << kCellUnits)));
}

// ---- the large index: bounds on the largest free block of 255 units or more per chunk and group ----

// A large free block got larger (or newly free): raise the maxima from its chunk up, as far as needed.
inline void HeapArena::Raise(u32 chunk, u32 size) {
  u32 index = chunk;
  for (u32 level = 0; level < m_Levels; ++level) {
    u32& slot = m_Max[m_LevelStart[level] + index];
    if (slot >= size) return;
    slot = size;
    index /= kFanout;
  }
}

// The lowest-addressed free block with at least `need` payload bytes (need >= kLargeMin). The
// entries are bounds: a block taken or merged away leaves them as they were, so the search goes
// down the first entry that may hold the request at each level, and an entry that promised more
// than its chunk or group holds is set to what it does hold on the way back, so that it is counted
// again only when a search needs it.
HeapArena::Block* HeapArena::FindFirstFitLarge(u32 need) {
  for (u32 level = 0; level < m_Levels; ++level)
    if (m_Max[m_LevelStart[level]] >= need)
      if (Block* b = FindLargeIn(level, 0, need)) return b;
  return nullptr;
}

// The first free block of at least `need` bytes under one entry whose bound holds it, or null
// with the entry set to the largest below it.
HeapArena::Block* HeapArena::FindLargeIn(u32 level, u32 index, u32 need) {
  if (level == 0) {
    u32 largest = 0;
    for (u64 bits = m_FreeBits[index]; bits; bits &= bits - 1) {
      Block* b = BlockAt((index << kChunkShift) + u32(__builtin_ctzll(bits)));
      const u32 size = u32(b->size);
      if (size >= need) return b;
      if (size >= kLargeMin && size > largest) largest = size;
    }
    m_Max[index] = largest;  // every free block of the chunk was seen: exact
    return nullptr;
  }
  u32* const group = m_Max + m_LevelStart[level - 1] + index * kFanout;
  for (u32 k = 0; k < kFanout; ++k)
    if (group[k] >= need)
      if (Block* b = FindLargeIn(level - 1, index * kFanout + k, need)) return b;
  m_Max[m_LevelStart[level] + index] = GroupMax(group);
  return nullptr;
}

HeapArena::HeapArena(u32 size, void* buffer, u32 alignment) {
  // A failed Init leaves the arena not ready, which is what its users check (IsReady).
  if (size != 0 || buffer) (void)Init(size, buffer, alignment);
}

HeapArena::~HeapArena() {
  ReleaseMemory();
  m_Ready = 0;
  m_Base = m_End = nullptr;
  m_Size = 0;
}

bool HeapArena::Init(u32 size, void* buffer, u32 alignment) {
  ReleaseMemory();
  m_Ready = 0;
  m_Base = m_End = nullptr;
  m_Size = 0;
  if (alignment != kAlignment) return false;
  void* memory = buffer;
  if (!memory) {
    // The arena itself comes from the system allocator, once.
    memory = std::malloc(size_t(size) + kAlignment - 1);
    if (!memory) return false;
    m_SystemBlock = memory;
  }
  uintptr_t start = (reinterpret_cast<uintptr_t>(memory) + kAlignment - 1) & ~uintptr_t(kAlignment - 1);
  m_Base = reinterpret_cast<u8*>(start);
  m_End = m_Base + size;
  m_Size = size;
  m_Alignment = alignment;
  if (!MakeIndex()) {
    ReleaseMemory();
    m_Base = m_End = nullptr;
    m_Size = 0;
    return false;
  }
  m_Ready = 1;
  Reset();
  return true;
}

// A free block joins the index: its start bit, its cell's entry, and the large index when it is large.
inline void HeapArena::InsertFree(Block* b) {
  const u32 size = u32(b->size);
  const u32 unit = UnitOf(b);
  SetBit(m_FreeBits, unit);
  FitRaise(unit >> kCellShift, FitValue(size));
  if (size >= kLargeMin) Raise(unit >> kChunkShift, size);
}

void HeapArena::Reset() {
  m_CurrentTag = 1;
  // An index just made is clear already; clearing it again would make all its pages resident.
  if (!m_IndexClear) {
    if (m_UsedBits) std::memset(m_UsedBits, 0, sizeof(u64) * m_Chunks);
    if (m_FreeBits) std::memset(m_FreeBits, 0, sizeof(u64) * m_Chunks);
    if (m_Fit) std::memset(m_Fit, 0, m_FitEntries);
    if (m_Max) std::memset(m_Max, 0, sizeof(u32) * m_MaxEntries);
  }
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return;  // no usable memory
  m_IndexClear = false;
  ARENA_UNPOISON(m_Base, m_Size);
  Block* b = reinterpret_cast<Block*>(m_Base);
  b->prev = b->next = nullptr;
  b->size = i32(m_Size - kHeader);
  b->tag = 0;
  b->unused = 0;
  InsertFree(b);
  ARENA_POISON(m_Base + kHeader, m_Size - kHeader);
}

bool HeapArena::Contains(const void* pointer) const {
  // base < pointer < end as one unsigned comparison (no arena: size 0, nothing inside).
  return uintptr_t(static_cast<const u8*>(pointer) - m_Base) - 1 < uintptr_t(m_Size) - 1 && m_Base;
}

// The common case of a request: up to 8,128 bytes (254 units) on an arena with an index, found
// through the fit index alone. Everything else is AllocSlow's.
[[gnu::always_inline]] inline void* HeapArena::AllocInline(u32 size) {
  if (size - 1 < kLargeMin - kAlignment && m_FitLevels) {
    const u32 units = (size + kAlignment - 1) >> kUnitShift;
    const u32 cell = FitFind(units);
    if (cell == kNoCell) return nullptr;
    const u32 unit = FreeUnitInCell(cell);
    return Take(BlockAt(unit), unit, units << kUnitShift);
  }
  return AllocSlow(size);
}

// Takes the free block found for `need` bytes out of the index, splits off what is left past
// `need` when that makes a block of its own, and hands the block out.
[[gnu::always_inline]] inline void* HeapArena::Take(Block* b, u32 unit, u32 need) {
  const u32 size = u32(b->size);
  const u32 cell = unit >> kCellShift;
  ClearBit(m_FreeBits, unit);
  if (size - need >= kHeader + kMinFreePayload) {
    // The rest becomes a free block right after the taken payload.
    const u32 restUnit = unit + 1 + (need >> kUnitShift);
    const u32 restSize = size - need - kHeader;
    Block* nb = BlockAt(restUnit);
    ARENA_UNPOISON(nb, kHeader);
    Block* after = b->next;
    nb->prev = b;
    nb->next = after;
    if (after) after->prev = nb;
    nb->size = i32(restSize);
    nb->tag = 0;
    nb->unused = 0;
    b->size = i32(need);
    b->next = nb;
    SetBit(m_FreeBits, restUnit);
    const u32 restCell = restUnit >> kCellShift;
    const u32 value = FitValue(restSize);
    // The rest is smaller than the block it came from, so a cell it shares with it only shrinks.
    // The cell shrinks before the rest's grows, so that its group is read before that write.
    if (restCell == cell) {
      FitShrink(m_FitLevel, cell, value);
    } else {
      FitShrink(m_FitLevel, cell, 0);
      FitRaise(restCell, value);
    }
    if (restSize >= kLargeMin) Raise(restUnit >> kChunkShift, restSize);
  } else {
    FitShrink(m_FitLevel, cell, 0);
  }
  SetBit(m_UsedBits, unit);
  b->tag = m_CurrentTag;
  ARENA_UNPOISON(Bytes(b) + kHeader, u32(b->size));
  return Bytes(b) + kHeader;
}

void* HeapArena::Alloc(u32 size) { return AllocInline(size); }

void* HeapArena::AllocSlow(u32 size) {
  // Checked before rounding: a size near 2^32 must not wrap to a small block.
  if (!m_Ready || m_Size < kHeader + kMinFreePayload || size > m_Size - kHeader) return nullptr;
  u32 need = size ? size : 1;
  need = (need + kAlignment - 1) & ~(kAlignment - 1);
  Block* b = nullptr;
  if (need < kLargeMin) {
    const u32 cell = FitFind(need >> kUnitShift);
    if (cell != kNoCell) b = BlockAt(FreeUnitInCell(cell));
  } else {
    b = FindFirstFitLarge(need);
  }
  if (!b) return nullptr;
  return Take(b, UnitOf(b), need);
}

// The checks and the common case of a free: a block whose neighbours are both in use joins the
// index as it is. A merge is FreeMerge's.
[[gnu::always_inline]] inline void HeapArena::FreeInline(void* pointer) {
  if (!Contains(pointer)) return;
  u8* p = Bytes(pointer);
  const uintptr_t offset = uintptr_t(p - m_Base);
  if (offset % kAlignment != 0) return;
  // Only the start of a block in use has its bit: a pointer into the middle of a payload, the
  // payload of a free block and a second free of the same block are all ignored here.
  const u32 unit = u32(offset >> kUnitShift) - 1;
  if (!TestBit(m_UsedBits, unit)) return;
  Block* b = reinterpret_cast<Block*>(p - kHeader);
  const u32 tag = b->tag;
  if (!IsTag(tag)) return;
  const u32 size = u32(b->size);
  // One branch for the three reasons to merge. Whether a neighbour is free is read from the bits of
  // the blocks in use (every block start without one is a free block's), not from its header: the
  // neighbours' headers are not touched unless they merge. A missing neighbour reads as this block,
  // still marked in use here.
  const Block* before = b->prev;
  const Block* after = b->next;
  const u32 beforeUnit = before ? UnitOf(before) : unit;
  const u32 afterUnit = after ? unit + 1 + (size >> kUnitShift) : unit;
  const bool beforeFree = !TestBit(m_UsedBits, beforeUnit), afterFree = !TestBit(m_UsedBits, afterUnit);
  const bool merge = beforeFree | afterFree | (size >= kReleaseBlockBytes);
  ClearBit(m_UsedBits, unit);
  b->tag = 0;
  if (merge) {
    FreeMerge(b, size, beforeFree, afterFree);
    return;
  }
  ARENA_POISON(p, size);
  InsertFree(b);
}

void HeapArena::Free(void* pointer) { FreeInline(pointer); }

// A freed block (already uncounted, its tag cleared) with a free neighbour, or large enough to give
// its pages back. A free block in front takes this one in and keeps its place; one behind is taken
// in and leaves the index.
void HeapArena::FreeMerge(Block* b, u32 size, bool beforeFree, bool afterFree) {
  u8* p = Bytes(b) + kHeader;
  Block* before = b->prev;
  Block* after = b->next;

  Block* merged = b;
  u32 mergedSize = size;
  if (beforeFree) {
    merged = before;
    mergedSize = u32(before->size) + kHeader + size;
    ARENA_POISON(b, kHeader + size);
  } else {
    ARENA_POISON(p, size);
  }
  Block* link = after;
  if (afterFree) {
    link = after->next;
    mergedSize += kHeader + u32(after->size);
    const u32 afterUnit = UnitOf(after);
    ClearBit(m_FreeBits, afterUnit);
    FitShrink(m_FitLevel, afterUnit >> kCellShift, 0);
    ARENA_POISON(after, kHeader);
  }
  if (merged != b || link != after) {
    // Only a merge changes links; without one the follower's header is not touched at all.
    merged->size = i32(mergedSize);
    merged->next = link;
    if (link) link->prev = merged;
  }
  if (beforeFree) {
    const u32 unit = UnitOf(merged);
    FitRaise(unit >> kCellShift, FitValue(mergedSize));
    if (mergedSize >= kLargeMin) Raise(unit >> kChunkShift, mergedSize);
  } else {
    InsertFree(merged);
  }
  if (size >= kReleaseBlockBytes) ReleasePages(Bytes(merged) + kHeader, mergedSize, Bytes(b), kHeader + size);
}

u32 HeapArena::FreeBlockCount() const {
  u32 n = 0;
  if (m_FreeBits)
    for (u32 c = 0; c < m_Chunks; ++c) n += u32(__builtin_popcountll(m_FreeBits[c]));
  return n;
}

// Counted from the index when asked, not on every request and free: the blocks in use are the
// bits of the blocks in use, and their payloads are what the tiling leaves after every header
// and the free payloads. Every block is counted under the current tag.
HeapArena::TagStats HeapArena::Stats(u32 tag) const {
  if (tag != m_CurrentTag || !m_Ready || !m_Base || !m_UsedBits || m_Size < kHeader + kMinFreePayload) return {};
  u32 used = 0, free = 0;
  u64 freeBytes = 0;
  for (u32 c = 0; c < m_Chunks; ++c) {
    used += u32(__builtin_popcountll(m_UsedBits[c]));
    for (u64 bits = m_FreeBits[c]; bits; bits &= bits - 1) {
      ++free;
      freeBytes += u32(BlockAt((c << kChunkShift) + u32(__builtin_ctzll(bits)))->size);
    }
  }
  return TagStats{used, u32(u64(m_Size) - u64(kHeader) * (used + free) - freeBytes)};
}

u32 HeapArena::LargestFreeBlock() const {
  if (!m_Ready || !m_Base || m_Size < kHeader + kMinFreePayload) return 0;
  u32 largest = 0;
  for (const Block* b = reinterpret_cast<const Block*>(m_Base); b; b = b->next)
    if (b->tag == 0 && u32(b->size) > largest) largest = u32(b->size);
  return largest;
}

u32 HeapArena::BlockSize(const void* pointer) const {
  if (!Contains(pointer) || m_Size < kHeader + kMinFreePayload) return 0;
  const u8* p = static_cast<const u8*>(pointer);
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next)
    if (Bytes(b) + kHeader == p) return u32(b->size);
  return 0;
}

bool HeapArena::CheckHeap() const {
  if (!m_Ready) return true;
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return FreeBlockCount() == 0;
  std::vector<u64> freeBits(m_Chunks, 0), used(m_Chunks, 0);
  std::vector<u32> maxima(m_MaxEntries, 0);
  std::vector<u8> fit(m_FitEntries, 0);
  TagStats live[kMemTagCount] = {};
  Block* prev = nullptr;
  u8* at = m_Base;
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next) {
    if (Bytes(b) != at || b->prev != prev || b->size < 0 || b->unused != 0) return false;
    at += kHeader + u32(b->size);
    if (at > m_End) return false;
    u32 unit = UnitOf(b), chunk = unit >> kChunkShift;
    if (b->tag == 0) {
      if (prev && prev->tag == 0) return false;  // two free neighbours
      if (u32(b->size) < kMinFreePayload) return false;
      SetBit(freeBits.data(), unit);
      if (fit[unit >> kCellShift] != 0) return false;  // a cell holds one free block at most
      fit[unit >> kCellShift] = FitValue(u32(b->size));
      if (u32(b->size) >= kLargeMin && u32(b->size) > maxima[chunk]) maxima[chunk] = u32(b->size);
    } else if (IsTag(b->tag)) {
      SetBit(used.data(), unit);
      live[b->tag].count += 1;
      live[b->tag].bytes += u32(b->size);
    } else {
      return false;
    }
    prev = b;
  }
  if (at != m_End) return false;
  u32 freeBlocks = 0;
  for (u64 word : freeBits) freeBlocks += u32(__builtin_popcountll(word));
  if (freeBlocks != FreeBlockCount()) return false;
  for (u32 t = 0; t < kMemTagCount; ++t) {
    const TagStats counted = Stats(t);
    if (live[t].count != counted.count || live[t].bytes != counted.bytes) return false;
  }
  for (u32 c = 0; c < m_Chunks; ++c)
    if (used[c] != m_UsedBits[c] || freeBits[c] != m_FreeBits[c]) return false;
  // The large index's entries are bounds: a chunk's at least its largest free block of 255 units
  // or more, a group's entry at least the largest entry of its group.
  for (u32 c = 0; c < m_Chunks; ++c)
    if (m_Max[c] < maxima[c]) return false;
  for (u32 level = 1; level < m_Levels; ++level)
    for (u32 k = 0; k < m_LevelCount[level - 1]; ++k)
      if (m_Max[m_LevelStart[level - 1] + k] > m_Max[m_LevelStart[level] + k / kFanout]) return false;
  // The cells' entries and those of their groups are exact; one further up is at least the
  // largest of its group.
  for (u32 k = 0; k < m_FitStart[1]; ++k)
    if (fit[k] != m_Fit[k]) return false;
  for (u32 k = 0; k < m_FitStart[1]; ++k)
    if (m_Fit[k] > fit[m_FitStart[1] + (k >> kFitGroupShift)]) fit[m_FitStart[1] + (k >> kFitGroupShift)] = m_Fit[k];
  for (u32 k = m_FitStart[1]; k < (m_FitLevels > 2 ? m_FitStart[2] : m_FitEntries); ++k)
    if (fit[k] != m_Fit[k]) return false;
  for (u32 level = 1; level < m_FitLevels; ++level)
    for (u32 k = m_FitStart[level - 1]; k < m_FitStart[level]; ++k)
      if (m_Fit[k] > m_Fit[m_FitStart[level] + ((k - m_FitStart[level - 1]) >> kFitGroupShift)]) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// The thread slots and their arenas.

namespace {
constexpr u32 kArenaSizes[kThreadSlotCount] = {33554432u, 100663296u, 6291456u, 4096u, 4096u, 0, 0, 0};

std::atomic<u64> g_SlotThreads[kThreadSlotCount] = {kNoThread, kNoThread, kNoThread, kNoThread,
                                                    kNoThread, kNoThread, kNoThread, kNoThread};
HeapArena g_Arenas[kThreadSlotCount];

#if defined(__SANITIZE_ADDRESS__)
// The leak check runs at exit before the arenas give their memory back (this object is destroyed
// just before them): the objects still alive in the arenas then still reach what they hold of the
// system allocator, which would otherwise read as lost. A leak inside an arena is the tag
// statistics' to show, not the leak checker's.
struct LeakCheckBeforeArenas {
  ~LeakCheckBeforeArenas() { __lsan_do_leak_check(); }
} g_LeakCheckBeforeArenas;
#endif

// Every SetThreadSlot bumps the generation; a thread keeps the slot it found with the generation
// it found it under, so the table is searched again only after a registration changed it.
std::atomic<u32> g_SlotGeneration{1};

thread_local u64 t_ThreadId = 0;
thread_local u32 t_SlotGeneration = 0;  // 0: never looked up
thread_local i32 t_Slot = -1;
thread_local HeapArena* t_Arena = nullptr;  // the arena of t_Slot; null without a slot

i32 FindSlot(u64 id) {
  for (u32 i = 0; i < kThreadSlotCount; ++i)
    if (g_SlotThreads[i].load(std::memory_order_acquire) == id) return i32(i);
  return -1;
}

inline i32 CachedSlot() {
  // The generation is read before the table: a registration that the search misses bumps it
  // afterwards, so the next call searches again.
  u32 generation = g_SlotGeneration.load(std::memory_order_acquire);
  if (generation != t_SlotGeneration) [[unlikely]] {
    t_Slot = FindSlot(CurrentThreadId());
    t_Arena = t_Slot >= 0 ? &g_Arenas[t_Slot] : nullptr;
    t_SlotGeneration = generation;
  }
  return t_Slot;
}

// The calling thread's arena, ready or not, or null when the thread has no slot.
inline HeapArena* CachedArena() {
  CachedSlot();
  return t_Arena;
}

// The calling thread's arena with its memory, or null (no slot, or the system refused the memory;
// a refused arena is tried again on the next call).
inline HeapArena* ReadyArena() {
  HeapArena* arena = CachedArena();
  if (!arena) return nullptr;
  if (!arena->IsReady()) [[unlikely]] {
    if (!arena->Init(kArenaSizes[t_Slot], nullptr, HeapArena::kAlignment)) return nullptr;
  }
  return arena;
}
}  // namespace

u64 CurrentThreadId() {
  // The kernel's thread id: unique among the live threads, read once per thread.
  if (t_ThreadId == 0) t_ThreadId = u64(::syscall(SYS_gettid));
  return t_ThreadId;
}

void SetThreadSlot(u32 slot, u64 threadId) {
  if (slot >= kThreadSlotCount) return;
  g_SlotThreads[slot].store(threadId, std::memory_order_release);
  u32 next = g_SlotGeneration.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (next == 0) g_SlotGeneration.fetch_add(1, std::memory_order_acq_rel);  // 0 means "never looked up"
}

i32 CurrentThreadSlot() { return CachedSlot(); }

HeapArena* ThreadArena(u32 slot) { return slot < kThreadSlotCount ? &g_Arenas[slot] : nullptr; }
u32 ThreadArenaSize(u32 slot) { return slot < kThreadSlotCount ? kArenaSizes[slot] : 0; }

namespace {
// The calls that cannot take the common way: the thread's slot was not looked up since the last
// registration, the thread has none, or its arena has no memory yet.
[[gnu::noinline]] void* MemAllocSlow(u32 size) {
  HeapArena* arena = ReadyArena();
  return arena ? arena->Alloc(size) : nullptr;
}
[[gnu::noinline]] void MemFreeSlow(void* pointer) {
  if (HeapArena* arena = CachedArena()) arena->Free(pointer);
}
}  // namespace

// The common way in reads the slot's arena as the thread found it and calls nothing that returns
// to it, so that the request path keeps its values in registers without saving the caller's.
void* MemAlloc(u32 size) {
  HeapArena* const arena = t_Arena;
  if (g_SlotGeneration.load(std::memory_order_acquire) != t_SlotGeneration || !arena || !arena->IsReady())
    [[unlikely]] return MemAllocSlow(size);
  return arena->AllocInline(size);
}

void MemFree(void* pointer) {
  // Null and a pointer of another arena lie outside this one. An arena without its memory contains
  // nothing, so a free there is ignored like any other.
  HeapArena* const arena = t_Arena;
  if (g_SlotGeneration.load(std::memory_order_acquire) != t_SlotGeneration) [[unlikely]] return MemFreeSlow(pointer);
  if (arena) arena->FreeInline(pointer);
}

void PushMemTag(u32 tag, u32 flag) {
  // The tag is deliberately not recorded: every block is counted under Default.
  if (flag == 0) ReadyArena();
}

void PopMemTag(u32 flag) {
  if (flag == 0 && CurrentThreadSlot() < 0) LogError("Popping a tag on an unknown thread!\n");
}

void* HeapObject::operator new(std::size_t size) noexcept {
  return size > 0xFFFFFFFFu ? nullptr : MemAlloc(u32(size));
}
void* HeapObject::operator new[](std::size_t size) noexcept {
  return size > 0xFFFFFFFFu ? nullptr : MemAlloc(u32(size));
}
void HeapObject::operator delete(void* pointer) noexcept { MemFree(pointer); }
void HeapObject::operator delete[](void* pointer) noexcept { MemFree(pointer); }
