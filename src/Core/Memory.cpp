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
// block is in use and 0 while it is free. A small free block's links in its size list are units
// (32-bit), so they share the last field and the header stays 32 bytes; a free payload is never
// written. A header starts on a 32-byte boundary, so it never straddles a cache line.
struct HeapArena::Block {
  Block* prev;  // the physically preceding block, null for the first
  Block* next;  // the physically following block, null for the last
  i32 size;     // payload bytes after the header
  u32 tag;      // tag of a block in use; 0 for a free block
  u64 unused;   // a small free block's list links (next unit + 1, previous unit + 1 << 32); else 0
};

namespace {
constexpr u32 kHeader = HeapArena::kHeaderSize;
constexpr u32 kMinFreePayload = 32;  // a split leaves at least this much in the new free block
constexpr u32 kReleaseBlockBytes = 64u << 10;  // a freed block of this size gives its pages back
constexpr u32 kUnitShift = 5;        // 32-byte units
constexpr u32 kChunkShift = 6;       // 64 units (2 KB) per chunk
constexpr u32 kFanout = 16;          // nodes of the level below per index node: one cache line

inline bool IsTag(u32 v) { return v >= 1 && v < kMemTagCount; }
inline bool TestBit(const u64* bits, u32 unit) { return (bits[unit >> 6] >> (unit & 63)) & 1; }
inline void SetBit(u64* bits, u32 unit) { bits[unit >> 6] |= u64(1) << (unit & 63); }
inline void ClearBit(u64* bits, u32 unit) { bits[unit >> 6] &= ~(u64(1) << (unit & 63)); }

// A group is the 16 maxima of one index node's children, on one cache line. The sizes are below
// 2^31, so they compare the same as signed numbers, which lets SSE2 take four at a time.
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
  // The index comes from the system allocator, once, like the arena itself.
  m_UsedBits = static_cast<u64*>(std::calloc(m_Chunks, sizeof(u64)));
  m_LargeBits = static_cast<u64*>(std::calloc(m_Chunks, sizeof(u64)));
  m_MaxEntries = total;
  // Groups on cache lines: one group is one 64-byte line.
  m_Max = static_cast<u32*>(std::aligned_alloc(64, (size_t(total) * sizeof(u32) + 63) / 64 * 64));
  if (m_Max) std::memset(m_Max, 0, size_t(total) * sizeof(u32));
  return m_UsedBits && m_LargeBits && m_Max;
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
  std::free(m_LargeBits);
  std::free(m_Max);
  m_UsedBits = nullptr;
  m_LargeBits = nullptr;
  m_Max = nullptr;
  m_Chunks = m_Levels = m_MaxEntries = 0;
}

// A free block got larger (or newly free): raise the maxima from its chunk up, as far as needed.
inline void HeapArena::Raise(u32 chunk, u32 size) {
  u32 index = chunk;
  for (u32 level = 0; level < m_Levels; ++level) {
    u32& slot = m_Max[m_LevelStart[level] + index];
    if (slot >= size) return;
    slot = size;
    index /= kFanout;
  }
}

// A chunk's largest free block may have gone: recount the chunk from its large free blocks' headers,
// then each node above from its children, until a node keeps its value.
void HeapArena::RecomputeChunk(u32 chunk) {
  u32 m = 0;
  for (u64 bits = m_LargeBits[chunk]; bits; bits &= bits - 1) {
    u32 unit = (chunk << kChunkShift) + u32(__builtin_ctzll(bits));
    u32 size = u32(BlockAt(unit)->size);
    if (size > m) m = size;
  }
  Lower(chunk, m);
}

// Sets a chunk's maximum to `m` (at most its old value, or any value for a raise) and carries the
// change up the levels.
void HeapArena::Lower(u32 chunk, u32 m) {
  u32 old = m_Max[chunk];
  if (old == m) return;
  if (m > old) return Raise(chunk, m);
  m_Max[chunk] = m;
  u32 index = chunk;
  for (u32 level = 1; level < m_Levels; ++level) {
    index /= kFanout;
    u32& slot = m_Max[m_LevelStart[level] + index];
    // A node whose maximum came from another child keeps it.
    if (slot > old) return;
    u32 v = GroupMax(m_Max + m_LevelStart[level - 1] + index * kFanout);
    if (slot == v) return;
    old = slot;
    slot = v;
  }
}

// The lowest-addressed large free block with at least `need` payload bytes: down the index to the
// first chunk that holds one, then through that chunk's large free blocks in address order.
inline HeapArena::Block* HeapArena::FindFirstFit(u32 need) const {
  // First fits lie low: start at the lowest level whose first node (the lowest addresses) holds
  // one. Each level's first node covers the first 16 of the level below, so a miss moves up one.
  u32 level = 0;
  while (m_Max[m_LevelStart[level]] < need)
    if (++level == m_Levels) return nullptr;
  u32 index = 0;
  for (; level > 0; --level) {
    // The maxima are exact, so one child of the node qualifies: take the first.
    index = index * kFanout + GroupFirstFit(m_Max + m_LevelStart[level - 1] + index * kFanout, need);
  }
  for (u64 bits = m_LargeBits[index]; bits; bits &= bits - 1) {
    Block* b = BlockAt((index << kChunkShift) + u32(__builtin_ctzll(bits)));
    if (u32(b->size) >= need) return b;
  }
  return nullptr;  // not reached while the index is consistent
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

// ---- the bins: a list per payload size of the small free blocks ----

inline u32 HeapArena::BinOf(u32 size) { return (size >> kUnitShift) - 1; }

inline void HeapArena::BinPush(Block* b) {
  const u32 bin = BinOf(u32(b->size));
  const u32 unit = UnitOf(b);
  const u32 head = m_BinHead[bin];
  // The links are units + 1, so that 0 ends a list: next in the low half, previous in the high one.
  // Without a branch on whether the list was empty (which is as likely as not): the old first
  // block's previous link, or a scratch word when there was none, and the list's bit set either way.
  b->unused = head;
  const uintptr_t first = uintptr_t(m_Base) + (uintptr_t(head - 1) << kUnitShift) + offsetof(Block, unused);
  const uintptr_t keep = uintptr_t(0) - uintptr_t(head != 0);  // all ones when there is a first block
  u64* link = reinterpret_cast<u64*>((first & keep) | (uintptr_t(&m_LinkScratch) & ~keep));
  *link = (*link & 0xFFFFFFFFu) | (u64(unit + 1) << 32);
  m_BinBits |= u64(1) << bin;
  m_BinHead[bin] = unit + 1;
}

// A list's first block is the one its head names; its own previous link is left as it was (a pop
// does not touch the next block's header), so only a block further down has a previous link that
// counts.
inline void HeapArena::BinRemove(Block* b) {
  const u32 bin = BinOf(u32(b->size));
  const u32 next = u32(b->unused), prev = u32(b->unused >> 32);
  if (m_BinHead[bin] == UnitOf(b) + 1) {
    m_BinHead[bin] = next;
    m_BinBits &= ~(u64(next == 0) << bin);
  } else {
    Block* p = BlockAt(prev - 1);
    p->unused = (p->unused & ~u64(0xFFFFFFFFu)) | next;
    if (next) {
      Block* n = BlockAt(next - 1);
      n->unused = (n->unused & 0xFFFFFFFFu) | (u64(prev) << 32);
    }
  }
  b->unused = 0;
}

// A free block joins what finds it: its size's bin, or the index of the large ones.
inline void HeapArena::InsertFree(Block* b) {
  const u32 size = u32(b->size);
  if (size <= kSmallMax) {
    BinPush(b);
  } else {
    b->unused = 0;
    const u32 unit = UnitOf(b);
    SetBit(m_LargeBits, unit);
    Raise(unit >> kChunkShift, size);
  }
}

// A free block leaves what finds it (it is being taken or merged into a neighbour).
inline void HeapArena::RemoveFree(Block* b) {
  const u32 size = u32(b->size);
  if (size <= kSmallMax) {
    BinRemove(b);
  } else {
    const u32 unit = UnitOf(b), chunk = unit >> kChunkShift;
    ClearBit(m_LargeBits, unit);
    if (size >= m_Max[chunk]) RecomputeChunk(chunk);
  }
}

void HeapArena::Reset() {
  for (TagStats& s : m_Stats) s = TagStats{};
  m_CurrentTag = 1;
  m_FreeCount = 0;
  if (m_UsedBits) std::memset(m_UsedBits, 0, sizeof(u64) * m_Chunks);
  if (m_LargeBits) std::memset(m_LargeBits, 0, sizeof(u64) * m_Chunks);
  if (m_Max) std::memset(m_Max, 0, sizeof(u32) * m_MaxEntries);
  std::memset(m_BinHead, 0, sizeof m_BinHead);
  m_BinBits = 0;
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return;  // no usable memory
  ARENA_UNPOISON(m_Base, m_Size);
  Block* b = reinterpret_cast<Block*>(m_Base);
  b->prev = b->next = nullptr;
  b->size = i32(m_Size - kHeader);
  b->tag = 0;
  b->unused = 0;
  m_FreeCount = 1;
  InsertFree(b);
  ARENA_POISON(m_Base + kHeader, m_Size - kHeader);
}

bool HeapArena::Contains(const void* pointer) const {
  // base < pointer < end as one unsigned comparison (no arena: size 0, nothing inside).
  return uintptr_t(static_cast<const u8*>(pointer) - m_Base) - 1 < uintptr_t(m_Size) - 1 && m_Base;
}

// The common case of a request: a block of up to 2 KB waits in a size list at or above the size
// asked for (which also means the arena is ready and the size fits it): the newest block of the
// smallest such list is taken, and split when what is left over makes a block. Everything else is
// AllocSlow's.
inline void* HeapArena::AllocInline(u32 size) {
  if (size - 1 < kSmallMax) {
    const u32 bin = (size - 1) >> kUnitShift;
    if (const u64 bins = m_BinBits & (~u64(0) << bin)) {
      const u32 list = u32(__builtin_ctzll(bins));
      const u32 head = m_BinHead[list];
      Block* b = BlockAt(head - 1);
      const u32 next = u32(b->unused);
      m_BinHead[list] = next;
      m_BinBits &= ~(u64(next == 0) << list);
      // A list's blocks are all (list + 1) x 32 bytes: two lists up leaves a header and 32 bytes.
      if (list >= bin + 2) Split(b, (bin + 1) << kUnitShift);
      return TakeWhole(b, head - 1);
    }
  }
  return AllocSlow(size);
}

// The rest of a block past `need` payload bytes becomes a free block right after the taken payload.
inline void HeapArena::Split(Block* b, u32 need) {
  const u32 rest = u32(b->size) - need;
  Block* nb = reinterpret_cast<Block*>(Bytes(b) + kHeader + need);
  ARENA_UNPOISON(nb, kHeader);
  Block* after = b->next;
  nb->prev = b;
  nb->next = after;
  if (after) after->prev = nb;
  nb->size = i32(rest - kHeader);
  nb->tag = 0;
  b->size = i32(need);
  b->next = nb;
  ++m_FreeCount;
  InsertFree(nb);
}

// Marks a block that has left its list as in use and counts it.
inline void* HeapArena::TakeWhole(Block* b, u32 unit) {
  b->unused = 0;
  --m_FreeCount;
  SetBit(m_UsedBits, unit);
  const u32 tag = m_CurrentTag;
  b->tag = tag;
  ARENA_UNPOISON(Bytes(b) + kHeader, u32(b->size));
  TagStats& s = m_Stats[tag];
  s.count += 1;
  s.bytes += u32(b->size);
  return Bytes(b) + kHeader;
}

void* HeapArena::Alloc(u32 size) { return AllocInline(size); }

void* HeapArena::AllocSlow(u32 size) {
  // Checked before rounding: a size near 2^32 must not wrap to a small block.
  if (!m_Ready || m_Size < kHeader + kMinFreePayload || size > m_Size - kHeader) return nullptr;
  u32 need = size ? size : 1;
  need = (need + kAlignment - 1) & ~(kAlignment - 1);
  Block* b = nullptr;
  if (need <= kSmallMax) {
    // The smallest list that holds the size, the newest block in it.
    const u64 bins = m_BinBits & (~u64(0) << BinOf(need));
    if (bins) {
      b = BlockAt(m_BinHead[__builtin_ctzll(bins)] - 1);
      BinRemove(b);
    }
  }
  if (!b) {
    b = FindFirstFit(need);
    if (!b) return nullptr;
    RemoveFree(b);
  }
  if (u32(b->size) - need >= kHeader + kMinFreePayload) Split(b, need);
  return TakeWhole(b, UnitOf(b));
}

// The checks and the common case of a free: a block whose neighbours are both in use joins its list
// (or the index) as it is. A merge is FreeMerge's.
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
  TagStats& s = m_Stats[tag];
  s.count -= 1;
  s.bytes -= size;
  b->tag = 0;
  if (merge) {
    FreeMerge(b, size, beforeFree, afterFree);
    return;
  }
  ++m_FreeCount;
  ARENA_POISON(p, size);
  InsertFree(b);
}

void HeapArena::Free(void* pointer) { FreeInline(pointer); }

// A freed block (already uncounted, its tag cleared) with a free neighbour, or large enough to give
// its pages back.
void HeapArena::FreeMerge(Block* b, u32 size, bool beforeFree, bool afterFree) {
  u8* p = Bytes(b) + kHeader;
  Block* before = b->prev;
  Block* after = b->next;

  Block* merged = b;
  u32 mergedSize = size;
  // A large free neighbour in front only grows: it keeps its place in the index, raised below.
  bool stays = false;
  if (beforeFree) {
    merged = before;
    mergedSize = u32(before->size) + kHeader + size;
    if (u32(before->size) > kSmallMax) stays = true;
    else BinRemove(before);
    ARENA_POISON(b, kHeader + size);
  } else {
    ++m_FreeCount;
    ARENA_POISON(p, size);
  }
  Block* link = after;
  if (afterFree) {
    link = after->next;
    mergedSize += kHeader + u32(after->size);
    const u32 afterUnit = UnitOf(after);
    --m_FreeCount;
    if (u32(after->size) <= kSmallMax) {
      BinRemove(after);
    } else {
      // Taken out of the index; when it was its chunk's largest that chunk is counted again, unless
      // the merged block, larger still, is raised in that same chunk below.
      const u32 afterChunk = afterUnit >> kChunkShift;
      ClearBit(m_LargeBits, afterUnit);
      if (u32(after->size) >= m_Max[afterChunk] && (!stays || afterChunk != (UnitOf(merged) >> kChunkShift)))
        RecomputeChunk(afterChunk);
    }
    ARENA_POISON(after, kHeader);
  }
  if (merged != b || link != after) {
    // Only a merge changes links; without one the follower's header is not touched at all.
    merged->size = i32(mergedSize);
    merged->next = link;
    if (link) link->prev = merged;
  }
  if (stays) Raise(UnitOf(merged) >> kChunkShift, mergedSize);
  else InsertFree(merged);
  if (size >= kReleaseBlockBytes) ReleasePages(Bytes(merged) + kHeader, mergedSize, Bytes(b), kHeader + size);
}

u32 HeapArena::FreeBlockCount() const { return m_FreeCount; }

u32 HeapArena::LargestFreeBlock() const {
  u32 largest = m_Levels ? m_Max[m_LevelStart[m_Levels - 1]] : 0;
  if (largest == 0 && m_BinBits) {
    for (u32 at = m_BinHead[63 - __builtin_clzll(m_BinBits)]; at; at = u32(BlockAt(at - 1)->unused))
      if (u32(BlockAt(at - 1)->size) > largest) largest = u32(BlockAt(at - 1)->size);
  }
  return largest;
}

u32 HeapArena::BlockSize(const void* pointer) const {
  if (!Contains(pointer)) return 0;
  const u8* p = static_cast<const u8*>(pointer);
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next)
    if (Bytes(b) + kHeader == p) return u32(b->size);
  return 0;
}

bool HeapArena::CheckHeap() const {
  if (!m_Ready) return true;
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return FreeBlockCount() == 0;
  std::vector<u64> bits(m_Chunks, 0), used(m_Chunks, 0), large(m_Chunks, 0);
  std::vector<u32> maxima(m_MaxEntries, 0);
  TagStats live[kMemTagCount] = {};
  u32 smallFree = 0;
  Block* prev = nullptr;
  u8* at = m_Base;
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next) {
    if (Bytes(b) != at || b->prev != prev || b->size < 0) return false;
    at += kHeader + u32(b->size);
    if (at > m_End) return false;
    u32 unit = UnitOf(b), chunk = unit >> kChunkShift;
    if (b->tag == 0) {
      if (prev && prev->tag == 0) return false;  // two free neighbours
      if (u32(b->size) < kMinFreePayload) return false;
      SetBit(bits.data(), unit);
      if (u32(b->size) > kSmallMax) {
        SetBit(large.data(), unit);
        if (u32(b->size) > maxima[chunk]) maxima[chunk] = u32(b->size);
      } else {
        ++smallFree;
      }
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
  for (u64 word : bits) freeBlocks += u32(__builtin_popcountll(word));
  if (freeBlocks != m_FreeCount) return false;
  for (u32 t = 0; t < kMemTagCount; ++t)
    if (live[t].count != m_Stats[t].count || live[t].bytes != m_Stats[t].bytes) return false;
  for (u32 c = 0; c < m_Chunks; ++c)
    if (used[c] != m_UsedBits[c] || large[c] != m_LargeBits[c]) return false;
  for (u32 level = 1; level < m_Levels; ++level)
    for (u32 k = 0; k < m_LevelCount[level - 1]; ++k) {
      u32& up = maxima[m_LevelStart[level] + k / kFanout];
      u32 v = maxima[m_LevelStart[level - 1] + k];
      if (v > up) up = v;
    }
  for (size_t i = 0; i < maxima.size(); ++i)
    if (maxima[i] != m_Max[i]) return false;
  // Every small free block is in its size's bin once, the links run both ways, and a bin's bit says
  // whether it holds any.
  u32 binned = 0;
  for (u32 bin = 0; bin < kBinCount; ++bin) {
    if (((m_BinBits >> bin) & 1) != (m_BinHead[bin] != 0)) return false;
    u32 prevAt = 0;
    for (u32 at = m_BinHead[bin]; at; at = u32(BlockAt(at - 1)->unused)) {
      if (at - 1 >= (m_Chunks << kChunkShift) || !TestBit(bits.data(), at - 1)) return false;
      const Block* b = BlockAt(at - 1);
      if (b->tag != 0 || u32(b->size) > kSmallMax || BinOf(u32(b->size)) != bin) return false;
      if (prevAt && u32(b->unused >> 32) != prevAt) return false;  // the first one's is not kept
      prevAt = at;
      if (++binned > smallFree) return false;
    }
  }
  return binned == smallFree;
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

void* MemAlloc(u32 size) {
  HeapArena* arena = ReadyArena();
  return arena ? arena->AllocInline(size) : nullptr;
}

void MemFree(void* pointer) {
  if (!pointer) return;
  // An arena without its memory contains nothing, so a free there is ignored like any other.
  if (HeapArena* arena = CachedArena()) arena->FreeInline(pointer);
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
