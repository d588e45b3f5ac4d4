// Interim allocator: registers slots and hands out 32-byte aligned blocks from the system heap.
#include "Core/Memory.h"

#include <cstdlib>
#include <functional>
#include <thread>

namespace {
u64 g_Slots[8];
}

u64 CurrentThreadId() { return std::hash<std::thread::id>{}(std::this_thread::get_id()) | 1u; }

void SetThreadSlot(u32 slot, u64 threadId) {
  if (slot < 8) g_Slots[slot] = threadId;
}

void* MemAlloc(u32 size) {
  size_t need = size ? size : 1;
  need = (need + 31) & ~size_t(31);
  return std::aligned_alloc(32, need);
}

void MemFree(void* pointer) { std::free(pointer); }
void PushMemTag(u32, u32) {}
void PopMemTag(u32) {}
