/*
 * Holds the clock the program currently runs on and derives two readings from it: a system time
 * pinned to a seed, and Stopwatch intervals.
 */
#include "Core/Clock.h"

#include <chrono>
#include <thread>

namespace {
class RealClock : public IClock {
 public:
  f64 Now() override {
    using namespace std::chrono;
    return duration<f64>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMs(u32 ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
RealClock g_RealClock;
IClock* g_Clock = &g_RealClock;
}  // namespace

IClock& GetClock() { return *g_Clock; }

namespace {
bool g_TimePinned = false;
u32 g_TimeSeed = 0;
f64 g_TimeBase = 0;
}  // namespace

void PinSystemTime(u32 seed) {
  g_TimePinned = true;
  g_TimeSeed = seed;
  // Read from the clock installed now, so a stepped clock has to be set before pinning.
  g_TimeBase = GetClock().Now();
}

// A 1/64 s step adds 156250 to the seed; the sum wraps at 32 bits.
bool PinnedSystemTime(u32* time) {
  if (!g_TimePinned) return false;
  *time = g_TimeSeed + u32(u64((GetClock().Now() - g_TimeBase) * 1e7));
  return true;
}
void SetClock(IClock* clock) { g_Clock = clock ? clock : &g_RealClock; }

void Stopwatch::Start() {
  if (!m_Stopped) return;
  m_Start = GetClock().Now();
  m_Held = 0;
  m_Stopped = false;
}

// Leaves m_Stopped alone, so a watch never started still reads 0.
void Stopwatch::Restart() {
  m_Start = GetClock().Now();
  m_Held = 0;
}

f64 Stopwatch::Elapsed() const { return m_Stopped ? m_Held : GetClock().Now() - m_Start; }
