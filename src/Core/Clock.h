// Time for the whole program: a replaceable clock (tests step it) and the Stopwatch built on it.
#pragma once
#include "Core/Types.h"

// The source of "now" and of short sleeps. The default reads the monotonic clock.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual f64 Now() = 0;           // seconds since an arbitrary start
  virtual void SleepMs(u32 ms) = 0;
};

IClock& GetClock();
// Installs a clock for the whole program (null restores the real one). The caller keeps ownership.
void SetClock(IClock* clock);

// A clock that only moves when told to; sleeping advances it by the sleep's length.
class SteppedClock : public IClock {
 public:
  f64 Now() override { return m_Now; }
  void SleepMs(u32 ms) override { m_Now += ms / 1000.0; m_Slept += ms; }
  void Advance(f64 seconds) { m_Now += seconds; }
  u64 SleptMs() const { return m_Slept; }

 private:
  f64 m_Now = 1000.0;
  u64 m_Slept = 0;
};

// The system time the program seeds its random numbers from (GetSystemTimeLow). Pinned, it reads as
// `seed` plus the clock's time since the pinning, so a run on a stepped clock seeds the same numbers
// every time (the tests' stepped-frame mode).
void PinSystemTime(u32 seed);
// The pinned time in 100-nanosecond units; false when the time is not pinned.
bool PinnedSystemTime(u32* time);

class Stopwatch {
 public:
  Stopwatch() = default;
  void Start();
  void Restart();
  f64 Elapsed() const;
  bool IsStopped() const { return m_Stopped; }

 private:
  f64 m_Start = 0;
  f64 m_Held = 0;
  bool m_Stopped = true;
};
