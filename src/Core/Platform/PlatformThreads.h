// Thin lock and thread wrappers over the standard library: a re-entrant critical section, a counting
// semaphore with a maximum, and a thread that is created suspended and started with Resume.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Types.h"

// Re-entrant: the thread that holds it may enter again (and leaves as often as it entered).
// Init must run before the first Enter.
class PlatformCriticalSection {
 public:
  PlatformCriticalSection() {}
  void Init() { m_Ready = true; }
  void Enter() { m_Lock.lock(); }
  void Leave() { m_Lock.unlock(); }
  bool IsReady() const { return m_Ready; }

 private:
  std::recursive_mutex m_Lock;
  bool m_Ready = false;
};

// The results of PlatformSemaphore::Wait.
constexpr u32 kWaitTaken = 0;
constexpr u32 kWaitTimedOut = 258;
constexpr u32 kWaitFailed = 0xFFFFFFFFu;  // the semaphore was never created

class PlatformSemaphore {
 public:
  PlatformSemaphore() {}
  // A semaphore with count 0 and the given maximum (at least 1).
  void Create(i32 maximumCount);
  bool IsCreated() const { return m_Maximum > 0; }
  // Raises the count by `count`; false (and the count unchanged) when that would pass the maximum,
  // when count is not positive or before Create.
  bool Release(i32 count);
  // Waits until the count is above zero and takes one: without end when infinite, else at most
  // timeoutMs. kWaitTaken, kWaitTimedOut, or kWaitFailed before Create.
  u32 Wait(bool infinite, u32 timeoutMs);

 private:
  std::mutex m_Lock;
  std::condition_variable m_Changed;
  i32 m_Count = 0;
  i32 m_Maximum = 0;
};

// The thread procedure: one argument, a result that nobody reads.
using PlatformThreadProc = u32 (*)(void* argument);

// Thread priorities in the original scale: -2 lowest, -1 below normal, 0 normal, 1 above normal,
// 2 highest, 15 time critical, -15 idle. On Linux they become the thread's nice value; raising a
// priority above normal needs rights the program usually lacks, and is then left as it is.
constexpr i32 kThreadPriorityIdle = -15;
constexpr i32 kThreadPriorityLowest = -2;
constexpr i32 kThreadPriorityBelowNormal = -1;
constexpr i32 kThreadPriorityNormal = 0;
constexpr i32 kThreadPriorityAboveNormal = 1;
constexpr i32 kThreadPriorityHighest = 2;

class PlatformThread {
 public:
  PlatformThread() {}
  // A thread that stays detached if the object goes first (as a closed handle would).
  ~PlatformThread();
  PlatformThread(const PlatformThread&) = delete;
  PlatformThread& operator=(const PlatformThread&) = delete;

  // Makes the thread suspended: it runs proc(argument) once Resume is called. False when a thread
  // exists already or the system refuses one.
  [[nodiscard]] bool Create(PlatformThreadProc proc, void* argument);
  bool IsCreated() const { return m_Thread.joinable(); }
  // Applies at once when the thread runs, or as it starts.
  void SetPriority(i32 priority);
  void Resume();
  // Waits for the thread's procedure to return (a suspended thread is resumed first).
  void Join();

 private:
  struct Shared;
  std::shared_ptr<Shared> m_Shared;
  std::thread m_Thread;
};
