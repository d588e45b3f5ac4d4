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
void SetClock(IClock* clock) { g_Clock = clock ? clock : &g_RealClock; }

void Stopwatch::Start() {
  if (!m_Stopped) return;
  m_Start = GetClock().Now();
  m_Held = 0;
  m_Stopped = false;
}

void Stopwatch::Restart() {
  m_Start = GetClock().Now();
  m_Held = 0;
}

f64 Stopwatch::Elapsed() const { return m_Stopped ? m_Held : GetClock().Now() - m_Start; }
