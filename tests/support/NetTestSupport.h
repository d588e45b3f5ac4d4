// Shared by the network tests: endpoints on 127.0.0.1 only, on a port range of this test process's
// own (so that test programs running at once never hear each other), and a loop that services
// endpoints until a condition holds or a time-out passes.
#pragma once
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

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

// Runs step (which services the endpoints) until done() or the time-out; returns done().
inline bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
