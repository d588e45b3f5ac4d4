// Shared by the network tests: endpoints on 127.0.0.1 only, on a port range of this test process's
// own (so that test programs running at once never hear each other), the network's clock stepped by
// the test, and a loop that services endpoints frame by frame until a condition holds.
#pragma once
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "Core/Clock.h"
#include "Core/Platform/Services/PlatformPeerNet.h"

// A port range no other test process of this machine uses at the same time (a new one per call, so
// that the tests of one program do not hear each other either).
inline u16 TestPortBase() {
  static u32 next = [] {
    std::random_device rd;
    return 20000u + (u32(::getpid()) * 97u + rd()) % 2000u * 16u;
  }();
  const u32 base = next;
  next += 16;
  if (next > 60000) next = 20000;
  return u16(base);
}

// Loopback only: lobby ids name 127.0.0.1, the search is broadcast to 127.255.255.255 and ENet's
// peer time-out is short.
inline PeerNetConfig TestNetConfig(u16 portBase) {
  PeerNetConfig c;
  c.portBase = portBase;
  c.portCount = 8;
  c.advertisedAddress = 0x7F000001u;
  c.broadcastTargets = {{0x7FFFFFFFu, 0}};
  c.searchAddresses.clear();
  c.peerTimeoutMs = 600;
  c.searchTimeMs = 250;
  return c;
}

// The program's clock for a network test (the endpoints and ENet's timers read it): it stands still
// until the test advances it, so a test steps its endpoints a frame at a time and counts its limits
// in frames, and a busy machine stretches the frames and the network's time-outs alike.
class TestNetClock {
 public:
  static constexpr u64 kFrameMs = 16;
  TestNetClock() : m_Previous(&GetClock()) { SetClock(&m_Clock); }
  ~TestNetClock() { SetClock(m_Previous); }
  TestNetClock(const TestNetClock&) = delete;
  TestNetClock& operator=(const TestNetClock&) = delete;
  u64 NowMs() const { return PlatformPeerNet::NowMs(); }
  void Advance(u64 ms = kFrameMs) { m_Clock.Advance(f64(ms) / 1000.0); }
  // For a test that plays with another program, whose network runs on real time: the program's
  // clock is the real one again, and Advance changes nothing.
  void FollowSteadyClock() {
    SetClock(m_Previous);
    m_Steady = true;
  }
  bool IsSteady() const { return m_Steady; }

 private:
  SteppedClock m_Clock;
  IClock* m_Previous;
  bool m_Steady = false;
};

// Runs step (which services the endpoints), each time followed by a frame of the clock, until done()
// or `frames` frames have run; returns done(). The short pause lets the system hand over the
// datagrams sent meanwhile; on the steady clock each frame takes its time.
inline bool RunFrames(TestNetClock& clock, const std::function<void()>& step, const std::function<bool()>& done,
                      u32 frames = 2000, u64 frameMs = TestNetClock::kFrameMs) {
  for (u32 i = 0; !done(); ++i) {
    if (i >= frames) return false;
    step();
    clock.Advance(frameMs);
    if (clock.IsSteady()) std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
    else std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return true;
}
