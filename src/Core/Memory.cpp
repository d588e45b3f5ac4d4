#include "Core/Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <sys/syscall.h>

#include "Core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Every block starts with this header. The fourth field holds the block's tag (1..106) while the
// block is in use and 0 while it is free; a free block's links in the free tree live in the first
// 32 bytes of its own payload (every free payload has at least 32 bytes), so the header keeps room
// for 64-bit pointers and stays 32 bytes.
struct HeapArena::Block {
  Block* prev;  // the physically preceding block, null for the first
  Block* next;  // the physically following block, null for the last
  i32 size;     // payload bytes after the header
  u32 tag;      // tag of a block in use; 0 for a free block
  u64 unused;
};

// The free blocks form a treap ordered by address (in-order = address order, so the leftmost node is
// the spec'd "free head"), each node knowing the largest free block in its subtree.
struct HeapArena::FreeNode {
  Block* left;
  Block* right;
  Block* parent;
  u32 maxSize;   // largest payload in this subtree
  u32 priority;  // treap priority (max-heap)
};

namespace {
constexpr u32 kHeader = HeapArena::kHeaderSize;
constexpr u32 kMinFreePayload = 32;

inline bool IsTag(u32 v) { return v >= 1 && v < kMemTagCount; }
inline u8* Bytes(void* p) { return static_cast<u8*>(p); }
}  // namespace

HeapArena::FreeNode* HeapArena::Node(Block* b) {
  static_assert(sizeof(Block) == kHeaderSize);
  static_assert(sizeof(FreeNode) <= kMinFreePayload); return reinterpret_cast<FreeNode*>(Bytes(b) + kHeader); }
u32 HeapArena::MaxOf(Block* b) { return b ? Node(b)->maxSize : 0; }

void HeapArena::Pull(Block* b) {
  FreeNode* n = Node(b);
  u32 m = u32(b->size);
  u32 l = MaxOf(n->left), r = MaxOf(n->right);
  if (l > m) m = l;
  if (r > m) m = r;
  n->maxSize = m;
}

// Recomputes the subtree maxima from b to the root. Unless allTheWay, it stops at the first node
// whose maximum did not change (nothing above it can change either).
void HeapArena::FixUpward(Block* b, bool allTheWay) {
  while (b) {
    u32 before = Node(b)->maxSize;
    Pull(b);
    if (!allTheWay && Node(b)->maxSize == before) return;
    b = Node(b)->parent;
  }
}

// Lifts `child` above its parent, keeping the in-order (address) sequence.
void HeapArena::Rotate(Block* child) {
  FreeNode* c = Node(child);
  Block* parent = c->parent;
  FreeNode* p = Node(parent);
  Block* grand = p->parent;
  if (p->left == child) {
    p->left = c->right;
    if (c->right) Node(c->right)->parent = parent;
    c->right = parent;
  } else {
    p->right = c->left;
    if (c->left) Node(c->left)->parent = parent;
    c->left = parent;
  }
  p->parent = child;
  c->parent = grand;
  if (!grand) m_FreeRoot = child;
  else if (Node(grand)->left == parent) Node(grand)->left = child;
  else Node(grand)->right = child;
  Pull(parent);
  Pull(child);
}

u32 HeapArena::NextPriority() {
  // xorshift32: deterministic, so a given sequence of calls lays out the same tree every run.
  u32 x = m_PrioritySeed;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  m_PrioritySeed = x;
  return x;
}

void HeapArena::TreeInsert(Block* b) {
  FreeNode* n = Node(b);
  n->left = n->right = nullptr;
  n->maxSize = u32(b->size);
  n->priority = NextPriority();
  if (!m_FreeRoot) {
    n->parent = nullptr;
    m_FreeRoot = b;
    return;
  }
  Block* cur = m_FreeRoot;
  for (;;) {
    FreeNode* c = Node(cur);
    if (c->maxSize < u32(b->size)) c->maxSize = u32(b->size);
    Block*& link = (b < cur) ? c->left : c->right;
    if (!link) {
      link = b;
      n->parent = cur;
      break;
    }
    cur = link;
  }
  while (n->parent && Node(n->parent)->priority < n->priority) Rotate(b);
}

void HeapArena::TreeRemove(Block* b) {
  FreeNode* n = Node(b);
  // Rotate b down below its higher-priority child until it has at most one child.
  while (n->left && n->right) {
    Block* up = Node(n->left)->priority > Node(n->right)->priority ? n->left : n->right;
    Rotate(up);
  }
  Block* child = n->left ? n->left : n->right;
  Block* parent = n->parent;
  if (child) Node(child)->parent = parent;
  if (!parent) m_FreeRoot = child;
  else if (Node(parent)->left == b) Node(parent)->left = child;
  else Node(parent)->right = child;
  FixUpward(parent, true);
}

// `replacement` takes the tree place of `old`; it must lie between old's neighbours in address order.
void HeapArena::TreeReplace(Block* old, Block* replacement) {
  FreeNode* o = Node(old);
  FreeNode* r = Node(replacement);
  *r = *o;
  if (r->left) Node(r->left)->parent = replacement;
  if (r->right) Node(r->right)->parent = replacement;
  if (!r->parent) m_FreeRoot = replacement;
  else if (Node(r->parent)->left == old) Node(r->parent)->left = replacement;
  else Node(r->parent)->right = replacement;
}

// The lowest-addressed free block with at least `need` payload bytes.
HeapArena::Block* HeapArena::FindFirstFit(u32 need) const {
  Block* b = m_FreeRoot;
  if (!b || Node(b)->maxSize < need) return nullptr;
  for (;;) {
    FreeNode* n = Node(b);
    if (n->left && Node(n->left)->maxSize >= need) {
      b = n->left;
    } else if (u32(b->size) >= need) {
      return b;
    } else {
      b = n->right;  // the maximum says it is there
    }
  }
}

HeapArena::HeapArena(u32 size, void* buffer, u32 alignment) {
  if (size != 0 || buffer) Init(size, buffer, alignment);
}

HeapArena::~HeapArena() {
  ReleaseSystemBlock();
  m_Ready = 0;
  m_Base = m_End = nullptr;
  m_FreeRoot = nullptr;
  m_Size = 0;
}

void HeapArena::ReleaseSystemBlock() {
  if (m_SystemBlock) {
    ARENA_UNPOISON(m_Base, m_Size);
    std::free(m_SystemBlock);
    m_SystemBlock = nullptr;
  }
}

bool HeapArena::Init(u32 size, void* buffer, u32 alignment) {
  ReleaseSystemBlock();
  m_Ready = 0;
  m_Base = m_End = nullptr;
  m_FreeRoot = nullptr;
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
  m_Ready = 1;
  Reset();
  return true;
}

void HeapArena::Reset() {
  for (TagStats& s : m_Stats) s = TagStats{};
  m_CurrentTag = 1;
  m_FreeRoot = nullptr;
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return;  // no usable memory
  ARENA_UNPOISON(m_Base, m_Size);
  Block* b = reinterpret_cast<Block*>(m_Base);
  b->prev = b->next = nullptr;
  b->size = i32(m_Size - kHeader);
  b->tag = 0;
  b->unused = 0;
  TreeInsert(b);
  ARENA_POISON(Bytes(b) + 2 * kHeader, m_Size - 2 * kHeader);
}

bool HeapArena::Contains(const void* pointer) const {
  const u8* p = static_cast<const u8*>(pointer);
  return m_Base && p > m_Base && p < m_End;
}

void* HeapArena::Alloc(u32 size) {
  // Checked before rounding: a size near 2^32 must not wrap to a small block.
  if (!m_Ready || m_Size < kHeader + kMinFreePayload || size > m_Size - kHeader) return nullptr;
  u32 need = size ? size : 1;
  need = (need + kAlignment - 1) & ~(kAlignment - 1);
  Block* b = FindFirstFit(need);
  if (!b) return nullptr;
  u32 rest = u32(b->size) - need;  // >= 0
  if (rest >= kHeader + kMinFreePayload) {
    // Split: the rest becomes a free block right after the taken payload, in the taken block's place
    // in the free tree.
    Block* nb = reinterpret_cast<Block*>(Bytes(b) + kHeader + need);
    ARENA_UNPOISON(nb, 2 * kHeader);
    nb->prev = b;
    nb->next = b->next;
    if (b->next) b->next->prev = nb;
    nb->size = i32(rest - kHeader);
    nb->tag = 0;
    nb->unused = 0;
    TreeReplace(b, nb);
    b->size = i32(need);
    b->next = nb;
    FixUpward(nb, false);
  } else {
    TreeRemove(b);  // handed out whole
  }
  ARENA_UNPOISON(Bytes(b) + kHeader, u32(b->size));
  b->tag = m_CurrentTag;
  m_Stats[m_CurrentTag].count += 1;
  m_Stats[m_CurrentTag].bytes += u32(b->size);
  return Bytes(b) + kHeader;
}

void HeapArena::Free(void* pointer) {
  if (!Contains(pointer)) return;
  u8* p = Bytes(pointer);
  if ((p - m_Base) % kAlignment != 0) return;
  Block* b = reinterpret_cast<Block*>(p - kHeader);
  if (!IsTag(b->tag)) return;
  // A pointer into the middle of a payload cannot pass for a block: its neighbours must point at it.
  auto inside = [this](const Block* n) { return Bytes(const_cast<Block*>(n)) >= m_Base && Bytes(const_cast<Block*>(n)) < m_End; };
  if (b->prev ? (!inside(b->prev) || b->prev->next != b) : Bytes(b) != m_Base) return;
  if (b->next && (!inside(b->next) || b->next->prev != b)) return;

  TagStats& s = m_Stats[b->tag];
  s.count -= 1;
  s.bytes -= u32(b->size);
  b->tag = 0;

  Block* merged;
  if (b->prev && b->prev->tag == 0) {
    // Into the free block before it, which keeps its place in the tree.
    merged = b->prev;
    merged->size += i32(kHeader) + b->size;
    merged->next = b->next;
    if (b->next) b->next->prev = merged;
    ARENA_POISON(b, kHeader + u32(b->size));
    FixUpward(merged, false);
  } else {
    merged = b;
    TreeInsert(b);
    ARENA_POISON(Bytes(b) + 2 * kHeader, u32(b->size) - kHeader);
  }
  Block* f = merged->next;
  if (f && f->tag == 0) {
    TreeRemove(f);
    merged->size += i32(kHeader) + f->size;
    merged->next = f->next;
    if (f->next) f->next->prev = merged;
    ARENA_POISON(f, 2 * kHeader);
    FixUpward(merged, false);
  }
}

u32 HeapArena::FreeBlockCount() const {
  u32 n = 0;
  if (!m_Base || !m_FreeRoot) return 0;
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next)
    if (b->tag == 0) ++n;
  return n;
}

u32 HeapArena::LargestFreeBlock() const { return MaxOf(m_FreeRoot); }

u32 HeapArena::BlockSize(const void* pointer) const {
  if (!Contains(pointer)) return 0;
  const u8* p = static_cast<const u8*>(pointer);
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next)
    if (Bytes(b) + kHeader == p) return u32(b->size);
  return 0;
}

bool HeapArena::CheckTree(Block* b, Block* parent, const u8* low, const u8* high, u32* count) const {
  if (!b) return true;
  FreeNode* n = Node(b);
  const u8* at = Bytes(b);
  if (b->tag != 0 || n->parent != parent || at < low || at >= high) return false;
  if (parent && Node(parent)->priority < n->priority) return false;
  u32 m = u32(b->size);
  if (MaxOf(n->left) > m) m = MaxOf(n->left);
  if (MaxOf(n->right) > m) m = MaxOf(n->right);
  if (n->maxSize != m) return false;
  ++*count;
  return CheckTree(n->left, b, low, at, count) && CheckTree(n->right, b, at + 1, high, count);
}

bool HeapArena::CheckHeap() const {
  if (!m_Ready) return true;
  if (!m_Base || m_Size < kHeader + kMinFreePayload) return m_FreeRoot == nullptr;
  u32 freeBlocks = 0;
  TagStats live[kMemTagCount] = {};
  Block* prev = nullptr;
  u8* at = m_Base;
  for (Block* b = reinterpret_cast<Block*>(m_Base); b; b = b->next) {
    if (Bytes(b) != at || b->prev != prev || b->size < 0) return false;
    at += kHeader + u32(b->size);
    if (at > m_End) return false;
    if (b->tag == 0) {
      if (prev && prev->tag == 0) return false;  // two free neighbours
      if (u32(b->size) < kMinFreePayload) return false;
      ++freeBlocks;
    } else if (IsTag(b->tag)) {
      live[b->tag].count += 1;
      live[b->tag].bytes += u32(b->size);
    } else {
      return false;
    }
    prev = b;
  }
  if (at != m_End) return false;
  for (u32 t = 0; t < kMemTagCount; ++t)
    if (live[t].count != m_Stats[t].count || live[t].bytes != m_Stats[t].bytes) return false;
  u32 inTree = 0;
  if (!CheckTree(m_FreeRoot, nullptr, m_Base, m_End, &inTree)) return false;
  return inTree == freeBlocks;
}

// ---------------------------------------------------------------------------------------------------
// The thread slots and their arenas.

namespace {
constexpr u32 kArenaSizes[kThreadSlotCount] = {33554432u, 100663296u, 6291456u, 4096u, 4096u, 0, 0, 0};

std::atomic<u64> g_SlotThreads[kThreadSlotCount] = {kNoThread, kNoThread, kNoThread, kNoThread,
                                                    kNoThread, kNoThread, kNoThread, kNoThread};
HeapArena g_Arenas[kThreadSlotCount];

thread_local u64 t_ThreadId = 0;

// The calling thread's arena with its memory, or null (no slot, or the system refused the memory;
// a refused arena is tried again on the next call).
HeapArena* ReadyArena() {
  i32 slot = CurrentThreadSlot();
  if (slot < 0) return nullptr;
  HeapArena& arena = g_Arenas[slot];
  if (!arena.IsReady() && !arena.Init(kArenaSizes[slot], nullptr, HeapArena::kAlignment)) return nullptr;
  return &arena;
}
}  // namespace

u64 CurrentThreadId() {
  // The kernel's thread id: unique among the live threads, read once per thread.
  if (t_ThreadId == 0) t_ThreadId = u64(::syscall(SYS_gettid));
  return t_ThreadId;
}

void SetThreadSlot(u32 slot, u64 threadId) {
  if (slot < kThreadSlotCount) g_SlotThreads[slot].store(threadId, std::memory_order_release);
}

i32 CurrentThreadSlot() {
  u64 id = CurrentThreadId();
  for (u32 i = 0; i < kThreadSlotCount; ++i)
    if (g_SlotThreads[i].load(std::memory_order_acquire) == id) return i32(i);
  return -1;
}

HeapArena* ThreadArena(u32 slot) { return slot < kThreadSlotCount ? &g_Arenas[slot] : nullptr; }
u32 ThreadArenaSize(u32 slot) { return slot < kThreadSlotCount ? kArenaSizes[slot] : 0; }

void* MemAlloc(u32 size) {
  HeapArena* arena = ReadyArena();
  return arena ? arena->Alloc(size) : nullptr;
}

void MemFree(void* pointer) {
  if (!pointer) return;
  i32 slot = CurrentThreadSlot();
  if (slot >= 0) g_Arenas[slot].Free(pointer);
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
