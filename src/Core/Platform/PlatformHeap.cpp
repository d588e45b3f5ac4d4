#include "Core/Platform/PlatformHeap.h"

#include <malloc.h>

#include <chrono>

namespace {
constexpr int kSystemBlockBytes = 128 * 1024;
HeapTrimStats g_Trims;  // the main thread's
}  // namespace

void ConfigureSystemAllocator() {
  // Setting either limit turns off the allocator's raising of both: a big block freed once (a
  // picture, a render target, a driver's scene) would otherwise make every later block of its size
  // come from the heap, where its pages stay resident after it is freed.
  mallopt(M_MMAP_THRESHOLD, kSystemBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kSystemBlockBytes);
}

f64 GiveBackFreePages() {
  const auto start = std::chrono::steady_clock::now();
  malloc_trim(0);
  return std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void TrimHeapIfDue(u64 frame) {
  // Free chunks in the middle of the heap keep their pages until they are given back: what a level's
  // start, a screen left behind or a busy moment freed goes back within seconds. Not more often: the
  // GL driver frees and allocates its vertex stores again within every frame, and each return gives
  // those pages back too, to be touched again (a return costs 0.2 ms in the menu, 3-5 ms in a busy
  // level).
  if (frame % kFramesPerHeapTrim != 0) return;
  const f64 ms = GiveBackFreePages();
  ++g_Trims.count;
  g_Trims.lastMs = ms;
  if (ms > g_Trims.longestMs) g_Trims.longestMs = ms;
}

HeapTrimStats HeapTrims() { return g_Trims; }
