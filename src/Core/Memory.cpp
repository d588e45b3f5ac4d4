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

// Every block starts with this header. While the block is in use, the fourth field holds its tag
// (1..106); while it is free, the last three fields are its links in the pairing heap of its size
// class, so a free payload is never written. Which blocks are in use is told by the index's bits,
// not by the header. A header starts on a 32-byte boundary, so it never straddles a cache line.
struct HeapArena::Block {
  Block* prev;  // the physically preceding block, null for the first
  Block* next;  // the physically following block, null for the last
  i32 size;     // payload bytes after the header
  u32 tag;      // in use: its tag. Free: the block above it in its class's heap (its parent when it
                // is the first child, else its left sibling), kNil for the class's lowest
  u32 child;    // free: its first child in the heap, kNil for none
  u32 sibling;  // free: its right sibling in the heap, kNil for none
};

namespace {
constexpr u32 kHeader = HeapArena::kHeaderSize;
constexpr u32 kMinFreePayload = 32;  // a split leaves at least this much in the new free block
constexpr u32 kReleaseBlockBytes = 64u << 10;  // a freed block of this size gives its pages back
constexpr u32 kUnitShift = 5;        // 32-byte units
constexpr u32 kNil = ~0u;            // no block, in the heap links and the class minima
constexpr u32 kLastClass = HeapArena::kClassCount - 1;  // the class of every block of 255 units or more
constexpr u32 kClassGroupShift = 4;  // 16 classes per group of the minima
constexpr u32 kChunkShift = 6;       // 64 units (2 KB) per chunk of the large index
constexpr u32 kFanout = 16;          // nodes of the level below per large-index node: one cache line
// Free blocks of at least this many bytes (255 units) are also in the large index, which finds
// the requests that the last class cannot tell apart.
constexpr u32 kLargeMin = kLastClass << kUnitShift;

inline bool IsTag(u32 v) { return v >= 1 && v < kMemTagCount; }
inline bool TestBit(const u64* bits, u32 unit) { return (bits[unit >> 6] >> (unit & 63)) & 1; }
inline void SetBit(u64* bits, u32 unit) { bits[unit >> 6] |= u64(1) << (unit & 63); }
inline void ClearBit(u64* bits, u32 unit) { bits[unit >> 6] &= ~(u64(1) << (unit & 63)); }
// A free block's size class: its payload in whole units, the last class for 255 units or more.
// A request of n units (n < 255) fits every block of class n and above, and no other.
inline u32 ClassOf(u32 size) {
  const u32 units = size >> kUnitShift;
  return units < kLastClass ? units : kLastClass;
}
inline u32 Min(u32 a, u32 b) { return a < b ? a : b; }

// A group is the 16 maxima of one large-index node's children, on one cache line. The sizes are
// below 2^31, so they compare the same as signed numbers, which lets SSE2 take four at a time.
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
#else
inline u32 GroupMax(const u32* group) {
  u32 m = 0;
  for (u32 k = 0; k < kFanout; ++k) m = group[k] > m ? group[k] : m;
  return m;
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
  // The index comes from the system allocator, once, like the arena itself, zeroed by the system:
  // its pages stay untouched until blocks are made where they count.
  m_UsedBits = static_cast<u64*>(std::calloc(m_Chunks, sizeof(u64)));
  m_FreeBits = static_cast<u64*>(std::calloc(m_Chunks, sizeof(u64)));
  m_Max = static_cast<u32*>(std::aligned_alloc(64, (size_t(m_MaxEntries) * sizeof(u32) + 63) / 64 * 64));
  if (m_Max) std::memset(m_Max, 0, size_t(m_MaxEntries) * sizeof(u32));
  m_IndexClear = true;
  return m_UsedBits && m_FreeBits && m_Max;
}

void HeapArena::ClearClasses() {
  for (u32 c = 0; c < kClassCount; ++c) m_ClassLowest[c] = m_ClassSuffix[c] = kNil;
  for (u32 g = 0; g <= kClassGroups; ++g) m_GroupSuffix[g] = kNil;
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
  std::free(m_Max);
  m_UsedBits = nullptr;
  m_FreeBits = nullptr;
  m_Max = nullptr;
  m_Chunks = m_Levels = m_MaxEntries = 0;
  m_FreeCount = 0;
  ClearClasses();  // a request on an arena without memory finds nothing
}

// ---- the size classes: a pairing heap of free blocks per class, ordered by address ----
//
// The first fit of a request of n units (n < 255) is the lowest-addressed free block of size
// class n or above: a lower free block of those classes would hold it too, and a block of a lower
// class would not. So each class keeps its free blocks in a heap whose top is its lowest block,
// and the lowest over the classes from n up is read from two small tables of minima: per class,
// the lowest top over it and the classes above it in its group of 16, and per group, the lowest
// over it and the groups above. A request reads two entries; a class whose top changes counts
// the tables again below it, stopping at the first entry that stays as it was.

// A class's top changed: its suffix minima, and those of its group and the groups below, follow.
void HeapArena::ClassTopChanged(u32 c) {
  // The last class is read on its own by every request: it holds the block at the arena's end,
  // whose top changes with most requests that find no hole.
  if (c == kLastClass) return;
  u32 k = c;
  u32 running = (c & (kClassGroup - 1)) == kClassGroup - 1 ? kNil : m_ClassSuffix[c + 1];
  for (;;) {
    const u32 v = Min(m_ClassLowest[k], running);
    if (v == m_ClassSuffix[k]) return;  // everything below is counted from this entry
    m_ClassSuffix[k] = v;
    running = v;
    if ((k & (kClassGroup - 1)) == 0) break;
    --k;
  }
  for (u32 g = c >> kClassGroupShift;; --g) {
    const u32 v = Min(m_ClassSuffix[g << kClassGroupShift], m_GroupSuffix[g + 1]);
    if (v == m_GroupSuffix[g]) return;
    m_GroupSuffix[g] = v;
    if (g == 0) return;
  }
}

// Two heaps' tops (their own up and sibling links left to the caller): the higher becomes the
// lower one's first child. Returns the lower.
inline u32 HeapArena::Meld(u32 a, u32 b) {
  if (b < a) {
    const u32 t = a;
    a = b;
    b = t;
  }
  Block* const top = BlockAt(a);
  Block* const under = BlockAt(b);
  const u32 first = top->child;
  under->sibling = first;
  if (first != kNil) BlockAt(first)->tag = b;
  under->tag = a;
  top->child = b;
  return a;
}

// The children of a block taken out of its heap, from `first` along the sibling links, made one
// heap: melded in pairs from the left, then the pairs from the right into one. Returns its top,
// whose up and sibling links are the caller's to set.
u32 HeapArena::MeldChildren(u32 first) {
  u32 pairs = kNil;  // the melded pairs, the last one first, chained through their sibling links
  u32 a = first;
  while (a != kNil) {
    Block* const blockA = BlockAt(a);
    const u32 b = blockA->sibling;
    if (b == kNil) {
      blockA->sibling = pairs;
      pairs = a;
      break;
    }
    const u32 next = BlockAt(b)->sibling;
    const u32 m = Meld(a, b);
    BlockAt(m)->sibling = pairs;
    pairs = m;
    a = next;
  }
  u32 top = pairs;
  u32 rest = BlockAt(top)->sibling;
  while (rest != kNil) {
    const u32 next = BlockAt(rest)->sibling;
    top = Meld(top, rest);
    rest = next;
  }
  return top;
}

// A free block joins its class's heap.
inline void HeapArena::HeapInsert(u32 c, u32 unit) {
  Block* const b = BlockAt(unit);
  b->sibling = kNil;
  const u32 top = m_ClassLowest[c];
  if (top == kNil || unit < top) {
    // The class's new lowest block, with the old top (if any) as its only child.
    b->tag = kNil;
    b->child = top;
    if (top != kNil) BlockAt(top)->tag = unit;
    m_ClassLowest[c] = unit;
    ClassTopChanged(c);
    return;
  }
  Block* const t = BlockAt(top);
  const u32 first = t->child;
  b->child = kNil;
  b->sibling = first;
  if (first != kNil) BlockAt(first)->tag = unit;
  b->tag = top;
  t->child = unit;
}

// A free block leaves its class's heap (taken, or merged into a neighbour).
inline void HeapArena::HeapRemove(u32 c, u32 unit) {
  Block* const b = BlockAt(unit);
  const u32 up = b->tag;
  if (up == kNil) {
    u32 top = b->child;
    if (top != kNil) {
      top = MeldChildren(top);
      Block* const t = BlockAt(top);
      t->tag = kNil;
      t->sibling = kNil;
    }
    m_ClassLowest[c] = top;
    ClassTopChanged(c);
    return;
  }
  Block* const above = BlockAt(up);
  const u32 sibling = b->sibling;
  if (above->child == unit) above->child = sibling;
  else above->sibling = sibling;
  if (sibling != kNil) BlockAt(sibling)->tag = up;
  if (b->child != kNil) {
    // The block's children, made one heap, go under the class's top, which stays.
    const u32 sub = MeldChildren(b->child);
    const u32 top = m_ClassLowest[c];
    Block* const t = BlockAt(top);
    Block* const s = BlockAt(sub);
    const u32 first = t->child;
    s->sibling = first;
    if (first != kNil) BlockAt(first)->tag = sub;
    s->tag = top;
    t->child = sub;
  }
}

// `to` takes the heap place of `from`, a block of the same class just below it with no free block
// in between: it is above every block `from` was above and below every block `from` was below.
inline void HeapArena::HeapReplace(u32 c, u32 from, u32 to) {
  const Block* const f = BlockAt(from);
  Block* const t = BlockAt(to);
  const u32 up = f->tag, child = f->child, sibling = f->sibling;
  t->tag = up;
  t->child = child;
  t->sibling = sibling;
  if (child != kNil) BlockAt(child)->tag = to;
  if (sibling != kNil) BlockAt(sibling)->tag = to;
  if (up == kNil) {
    m_ClassLowest[c] = to;
    ClassTopChanged(c);
  } else {
    Block* const above = BlockAt(up);
    if (above->child == from) above->child = to;
    else above->sibling = to;
  }
}

// The first fit of a request of `units` (1..254): the lowest free block of its class or above.
inline u32 HeapArena::LowestFrom(u32 units) const {
  return Min(Min(m_ClassSuffix[units], m_GroupSuffix[(units >> kClassGroupShift) + 1]), m_ClassLowest[kLastClass]);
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

// A free block joins the index: its start bit, its class's heap, and the large index when it is large.
inline void HeapArena::InsertFree(Block* b) {
  const u32 size = u32(b->size);
  const u32 unit = UnitOf(b);
  SetBit(m_FreeBits, unit);
  HeapInsert(ClassOf(size), unit);
  if (size >= kLargeMin) Raise(unit >> kChunkShift, size);
}

void HeapArena::Reset() {
  for (TagStats& s : m_Stats) s = TagStats{};
  m_CurrentTag = 1;
  m_FreeCount = 0;
  ClearClasses();
  // An index just made is clear already; clearing it again would make all its pages resident.
  if (!m_IndexClear) {
    if (m_UsedBits) std::memset(m_UsedBits, 0, sizeof(u64) * m_Chunks);
    if (m_FreeBits) std::memset(m_FreeBits, 0, sizeof(u64) * m_Chunks);
    if (m_Max) std::memset(m_Max, 0, sizeof(u32) * m_MaxEntries);
  }
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return;  // no usable memory
  m_IndexClear = false;
  ARENA_UNPOISON(m_Base, m_Size);
  Block* b = reinterpret_cast<Block*>(m_Base);
  b->prev = b->next = nullptr;
  b->size = i32(m_Size - kHeader);
  m_FreeCount = 1;
  InsertFree(b);
  ARENA_POISON(m_Base + kHeader, m_Size - kHeader);
}

bool HeapArena::Contains(const void* pointer) const {
  // base < pointer < end as one unsigned comparison (no arena: size 0, nothing inside).
  return uintptr_t(static_cast<const u8*>(pointer) - m_Base) - 1 < uintptr_t(m_Size) - 1 && m_Base;
}

// The common case of a request: 1 to 8,128 bytes (254 units), found from the class minima alone.
// Everything else is AllocSlow's. An arena without memory has no class with a block.
[[gnu::always_inline]] inline void* HeapArena::AllocInline(u32 size) {
  if (size - 1 < kLargeMin - kAlignment) {
    const u32 units = (size + kAlignment - 1) >> kUnitShift;
    const u32 unit = LowestFrom(units);
    if (unit == kNil) return nullptr;
    return Take(BlockAt(unit), unit, units << kUnitShift);
  }
  return AllocSlow(size);
}

// Takes the free block found for `need` bytes out of the index, splits off what is left past
// `need` when that makes a block of its own, and hands the block out.
[[gnu::always_inline]] inline void* HeapArena::Take(Block* b, u32 unit, u32 need) {
  const u32 size = u32(b->size);
  const u32 c = ClassOf(size);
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
    b->size = i32(need);
    b->next = nb;
    SetBit(m_FreeBits, restUnit);
    // A rest of the taken block's class takes its place in the heap: no free block of the class
    // lies between them.
    const u32 restClass = ClassOf(restSize);
    if (restClass == c) {
      HeapReplace(c, unit, restUnit);
    } else {
      HeapRemove(c, unit);
      HeapInsert(restClass, restUnit);
    }
    if (restSize >= kLargeMin) Raise(restUnit >> kChunkShift, restSize);
  } else {
    HeapRemove(c, unit);
    --m_FreeCount;
  }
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
  if (need < kLargeMin) {
    const u32 unit = LowestFrom(need >> kUnitShift);
    if (unit != kNil) b = BlockAt(unit);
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
  TagStats& s = m_Stats[tag];
  s.count -= 1;
  s.bytes -= size;
  if (merge) {
    FreeMerge(b, size, beforeFree, afterFree);
    return;
  }
  ++m_FreeCount;
  ARENA_POISON(p, size);
  InsertFree(b);
}

void HeapArena::Free(void* pointer) { FreeInline(pointer); }

// A freed block (already uncounted) with a free neighbour, or large enough to give its pages back.
// A free block in front takes this one in and keeps its place; one behind is taken in and leaves
// the index.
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
    ++m_FreeCount;
    ARENA_POISON(p, size);
  }
  Block* link = after;
  if (afterFree) {
    link = after->next;
    const u32 afterSize = u32(after->size);
    mergedSize += kHeader + afterSize;
    const u32 afterUnit = UnitOf(after);
    --m_FreeCount;
    ClearBit(m_FreeBits, afterUnit);
    HeapRemove(ClassOf(afterSize), afterUnit);
    ARENA_POISON(after, kHeader);
  }
  if (beforeFree) {
    // The block in front keeps its place in its class's heap unless it grew out of its class.
    const u32 unit = UnitOf(merged);
    const u32 oldClass = ClassOf(u32(merged->size)), newClass = ClassOf(mergedSize);
    if (oldClass != newClass) {
      HeapRemove(oldClass, unit);
      HeapInsert(newClass, unit);
    }
    merged->size = i32(mergedSize);
    merged->next = link;
    if (link) link->prev = merged;
    if (mergedSize >= kLargeMin) Raise(unit >> kChunkShift, mergedSize);
  } else {
    if (link != after) {
      // Only a merge changes links; without one the follower's header is not touched at all.
      merged->size = i32(mergedSize);
      merged->next = link;
      if (link) link->prev = merged;
    }
    InsertFree(merged);
  }
  if (size >= kReleaseBlockBytes) ReleasePages(Bytes(merged) + kHeader, mergedSize, Bytes(b), kHeader + size);
}

u32 HeapArena::FreeBlockCount() const { return m_FreeCount; }

bool HeapArena::IsFreeBlock(const Block* b) const { return !TestBit(m_UsedBits, UnitOf(b)); }

u32 HeapArena::LargestFreeBlock() const {
  if (!m_Ready || !m_Base || m_Size < kHeader + kMinFreePayload) return 0;
  u32 largest = 0;
  for (const Block* b = reinterpret_cast<const Block*>(m_Base); b; b = b->next)
    if (IsFreeBlock(b) && u32(b->size) > largest) largest = u32(b->size);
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
  if (!m_Base || m_Size < kHeader + kMinFreePayload) {
    for (u32 c = 0; c < kClassCount; ++c)
      if (m_ClassLowest[c] != kNil) return false;
    return FreeBlockCount() == 0;
  }
  std::vector<u64> freeBits(m_Chunks, 0), used(m_Chunks, 0);
  std::vector<u32> maxima(m_MaxEntries, 0);
  TagStats live[kMemTagCount] = {};
  Block* prev = nullptr;
  bool prevFree = false;
  u8* at = m_Base;
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next) {
    if (Bytes(b) != at || b->prev != prev || b->size < 0) return false;
    at += kHeader + u32(b->size);
    if (at > m_End) return false;
    u32 unit = UnitOf(b), chunk = unit >> kChunkShift;
    const bool isFree = IsFreeBlock(b);
    if (isFree) {
      if (prevFree) return false;  // two free neighbours
      if (u32(b->size) < kMinFreePayload) return false;
      SetBit(freeBits.data(), unit);
      if (u32(b->size) >= kLargeMin && u32(b->size) > maxima[chunk]) maxima[chunk] = u32(b->size);
    } else if (IsTag(b->tag)) {
      SetBit(used.data(), unit);
      live[b->tag].count += 1;
      live[b->tag].bytes += u32(b->size);
    } else {
      return false;
    }
    prev = b;
    prevFree = isFree;
  }
  if (at != m_End) return false;
  u32 freeBlocks = 0;
  for (u64 word : freeBits) freeBlocks += u32(__builtin_popcountll(word));
  if (freeBlocks != m_FreeCount) return false;
  for (u32 t = 0; t < kMemTagCount; ++t)
    if (live[t].count != m_Stats[t].count || live[t].bytes != m_Stats[t].bytes) return false;
  for (u32 c = 0; c < m_Chunks; ++c)
    if (used[c] != m_UsedBits[c] || freeBits[c] != m_FreeBits[c]) return false;
  // The large index's entries are bounds: a chunk's at least its largest free block of 255 units
  // or more, a group's entry at least the largest entry of its group.
  for (u32 c = 0; c < m_Chunks; ++c)
    if (m_Max[c] < maxima[c]) return false;
  for (u32 level = 1; level < m_Levels; ++level)
    for (u32 k = 0; k < m_LevelCount[level - 1]; ++k)
      if (m_Max[m_LevelStart[level - 1] + k] > m_Max[m_LevelStart[level] + k / kFanout]) return false;
  // Every free block is in the heap of its class exactly once, below its parent's address, with
  // links that lead back: a first child's up link names its parent, a later child's its left
  // sibling; every top is its class's lowest, and the minima are counted from the tops.
  const auto isFreeUnit = [&](u32 u) {
    return size_t(u) < size_t(m_Chunks) * 64 && TestBit(freeBits.data(), u);
  };
  std::vector<u64> seen(m_Chunks, 0);
  std::vector<u32> stack;
  u32 inHeaps = 0;
  for (u32 c = 0; c < kClassCount; ++c) {
    const u32 top = m_ClassLowest[c];
    if (top == kNil) continue;
    if (c == 0 || !isFreeUnit(top) || BlockAt(top)->tag != kNil || BlockAt(top)->sibling != kNil) return false;
    stack.assign(1, top);
    while (!stack.empty()) {
      const u32 u = stack.back();
      stack.pop_back();
      if (TestBit(seen.data(), u)) return false;
      SetBit(seen.data(), u);
      ++inHeaps;
      const Block* node = BlockAt(u);
      if (ClassOf(u32(node->size)) != c) return false;
      u32 upLink = u;
      for (u32 ch = node->child; ch != kNil; ch = BlockAt(ch)->sibling) {
        if (!isFreeUnit(ch) || ch <= u || BlockAt(ch)->tag != upLink || inHeaps + stack.size() > freeBlocks)
          return false;
        stack.push_back(ch);
        upLink = ch;
      }
    }
  }
  if (inHeaps != freeBlocks) return false;
  u32 suffix = kNil;
  for (u32 c = kClassCount; c-- > 0;) {
    if ((c & (kClassGroup - 1)) == kClassGroup - 1) suffix = kNil;
    if (c != kLastClass) suffix = Min(suffix, m_ClassLowest[c]);
    if (m_ClassSuffix[c] != suffix) return false;
  }
  if (m_GroupSuffix[kClassGroups] != kNil) return false;
  for (u32 g = kClassGroups; g-- > 0;)
    if (m_GroupSuffix[g] != Min(m_ClassSuffix[g << kClassGroupShift], m_GroupSuffix[g + 1])) return false;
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
