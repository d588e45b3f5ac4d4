#include "Core/Platform/PlatformHeap.h"

#include <malloc.h>

namespace {
constexpr int kSystemBlockBytes = 128 * 1024;
}  // namespace

void ConfigureSystemAllocator() {
  // Setting either limit turns off the allocator's raising of both: a big block freed once (a
  // picture, a render target, a driver's scene) would otherwise make every later block of its size
  // come from the heap, where its pages stay resident after it is freed. The free chunks in the
  // middle of the heap are not given back on a timer: a return (malloc_trim) holds the allocator's
  // lock for 3-5 ms in a busy level, over 20 ms on a loaded machine, and the GL driver touches most
  // of those pages again within a frame.
  mallopt(M_MMAP_THRESHOLD, kSystemBlockBytes);
  mallopt(M_TRIM_THRESHOLD, kSystemBlockBytes);
}
