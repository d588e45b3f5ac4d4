// The thread heap (MemAlloc/MemFree on the main thread's 32 MB arena) against the system malloc/free
// on a game-like pattern: a working set of small blocks of mixed sizes, churned in mixed order by
// freeing a random live block and allocating a new one in its place. Both run the same pre-drawn
// sequence. BM_Ratio reports the time per free+alloc of each and "ratio" = heap / malloc (the target
// is at most 1.2); BM_RatioConstructed does the same when each new block is written whole, as a
// constructor would, and read before it is freed.
//
// Like with like: both allocators get the same pre-drawn sizes and replacement order, the same
// calls (the heap through MemAlloc/MemFree, so its thread-slot lookup is paid as the game pays it),
// and only the churn is timed, after the same fill. Before timing, each runs the whole pattern
// once untimed, so both start warm (the heap's pages touched, malloc's free lists and pages in
// place), and the two take turns going first, so neither always inherits a warmer cache. The time
// is the thread's CPU time, not the wall clock: on a busy machine the wall clock also counts the
// time the thread waited for a core, which lands on whichever allocator happened to run then.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Core/Memory.h"

namespace {
constexpr size_t kOps = 1 << 16;

struct Pattern {
  std::vector<u32> sizes;  // size of the block allocated at each step
  std::vector<u32> slots;  // which live block is replaced at each step
};

// Small blocks of mixed sizes, like the game's nodes, pieces and small records, with a few buffers.
u32 DrawSize(std::mt19937& rng) {
  u32 r = rng() % 100;
  if (r < 70) return 16 + rng() % 112;   // 16..127
  if (r < 95) return 128 + rng() % 384;  // 128..511
  return 512 + rng() % 1536;             // 512..2047
}

const Pattern& GetPattern(size_t workingSet) {
  static std::vector<std::pair<size_t, Pattern>> cache;
  for (auto& [n, p] : cache)
    if (n == workingSet) return p;
  std::mt19937 rng(1234 + u32(workingSet));
  Pattern p;
  for (size_t i = 0; i < workingSet + kOps; ++i) {
    p.sizes.push_back(DrawSize(rng));
    p.slots.push_back(u32(rng() % workingSet));
  }
  cache.emplace_back(workingSet, std::move(p));
  return cache.back().second;
}

struct ArenaAlloc {
  static void* Alloc(u32 n) { return MemAlloc(n); }
  static void Free(void* p) { MemFree(p); }
};
struct SystemAlloc {
  static void* Alloc(u32 n) { return std::malloc(n); }
  static void Free(void* p) { std::free(p); }
};

size_t g_Refused = 0;  // allocations that found no room (must stay 0 for a fair comparison)

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Fills the working set, then runs the churn; returns the churn's CPU time in seconds.
template <typename A, bool kConstruct>
double Run(size_t workingSet, std::vector<void*>& live, std::vector<u32>& sizes) {
  const Pattern& p = GetPattern(workingSet);
  live.assign(workingSet, nullptr);
  sizes.assign(workingSet, 0);
  for (size_t i = 0; i < workingSet; ++i) {
    live[i] = A::Alloc(p.sizes[i]);
    sizes[i] = p.sizes[i];
    if (kConstruct && live[i]) std::memset(live[i], int(i), sizes[i]);
  }
  u64 sum = 0;
  const double start = ThreadSeconds();
  for (size_t i = 0; i < kOps; ++i) {
    u32 s = p.slots[workingSet + i];
    void*& slot = live[s];
    if (kConstruct && slot) sum += static_cast<const u8*>(slot)[sizes[s] - 1];
    A::Free(slot);
    slot = A::Alloc(p.sizes[workingSet + i]);
    sizes[s] = p.sizes[workingSet + i];
    if (kConstruct && slot) std::memset(slot, int(i), sizes[s]);
    benchmark::DoNotOptimize(slot);
  }
  const double seconds = ThreadSeconds() - start;
  benchmark::DoNotOptimize(sum);
  for (void*& b : live) {
    g_Refused += b == nullptr;
    A::Free(b);
    b = nullptr;
  }
  return seconds;
}

void Register() { SetThreadSlot(0, CurrentThreadId()); }

template <typename A>
void BM_Churn(benchmark::State& state) {
  Register();
  size_t n = size_t(state.range(0));
  std::vector<void*> live;
  std::vector<u32> sizes;
  for (auto _ : state) state.SetIterationTime(Run<A, false>(n, live, sizes));
  state.SetItemsProcessed(i64(state.iterations()) * i64(kOps));
}

template <bool kConstruct>
void BM_RatioOf(benchmark::State& state) {
  Register();
  size_t n = size_t(state.range(0));
  std::vector<void*> live;
  std::vector<u32> sizes;
  double arena = 0, system = 0;
  Run<ArenaAlloc, kConstruct>(n, live, sizes);  // warm-up, untimed
  Run<SystemAlloc, kConstruct>(n, live, sizes);
  bool arenaFirst = true;
  for (auto _ : state) {
    if (arenaFirst) {
      arena += Run<ArenaAlloc, kConstruct>(n, live, sizes);
      system += Run<SystemAlloc, kConstruct>(n, live, sizes);
    } else {
      system += Run<SystemAlloc, kConstruct>(n, live, sizes);
      arena += Run<ArenaAlloc, kConstruct>(n, live, sizes);
    }
    arenaFirst = !arenaFirst;
  }
  double ops = double(state.iterations()) * double(kOps);
  state.counters["arena_ns"] = arena / ops * 1e9;
  state.counters["malloc_ns"] = system / ops * 1e9;
  state.counters["ratio"] = arena / system;
  state.counters["refused"] = double(g_Refused);
}

void BM_Ratio(benchmark::State& state) { BM_RatioOf<false>(state); }
void BM_RatioConstructed(benchmark::State& state) { BM_RatioOf<true>(state); }
}  // namespace

BENCHMARK(BM_Churn<ArenaAlloc>)->Arg(300)->Arg(1000)->Arg(4000)->UseManualTime();
BENCHMARK(BM_Churn<SystemAlloc>)->Arg(300)->Arg(1000)->Arg(4000)->UseManualTime();
BENCHMARK(BM_Ratio)->Arg(300)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_RatioConstructed)->Arg(300)->Arg(1000)->Arg(4000)->Arg(16000);
