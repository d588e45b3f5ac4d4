#include "Core/Platform/PlatformThreads.h"

#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void PlatformSemaphore::Create(i32 maximumCount) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Count = 0;
  m_Maximum = maximumCount > 0 ? maximumCount : 1;
}

bool PlatformSemaphore::Release(i32 count) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Maximum <= 0 || count <= 0 || count > m_Maximum - m_Count) return false;
    m_Count += count;
  }
  m_Changed.notify_all();
  return true;
}

u32 PlatformSemaphore::Wait(bool infinite, u32 timeoutMs) {
  std::unique_lock<std::mutex> lock(m_Lock);
  if (m_Maximum <= 0) return kWaitFailed;
  if (infinite) {
    m_Changed.wait(lock, [this] { return m_Count > 0; });
  } else if (!m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_Count > 0; })) {
    return kWaitTimedOut;
  }
  --m_Count;
  return kWaitTaken;
}

// What the thread and its object share: the start gate and the priority to apply. Shared, so that a
// thread whose object went first still finds them.
struct PlatformThread::Shared {
  std::mutex lock;
  std::condition_variable changed;
  bool resumed = false;
  bool hasPriority = false;
  i32 priority = 0;
  pid_t tid = 0;  // the kernel's id of the thread once it runs
};

namespace {
// Windows priorities become nice values (lower is more urgent); raising needs rights, and a refusal
// leaves the thread at its current level.
void ApplyPriority(pid_t tid, i32 priority) {
  int nice = 0;
  if (priority <= kThreadPriorityIdle) nice = 19;
  else if (priority >= 15) nice = -20;
  else nice = -priority * 5;
  if (nice < -20) nice = -20;
  if (nice > 19) nice = 19;
  setpriority(PRIO_PROCESS, id_t(tid), nice);
}
}  // namespace

PlatformThread::~PlatformThread() {
  if (m_Thread.joinable()) {
    // Like closing a handle: the thread runs on. A thread never resumed is released so it can end.
    if (m_Shared) {
      std::lock_guard<std::mutex> lock(m_Shared->lock);
      m_Shared->resumed = true;
    }
    if (m_Shared) m_Shared->changed.notify_all();
    m_Thread.detach();
  }
}

bool PlatformThread::Create(PlatformThreadProc proc, void* argument) {
  if (m_Thread.joinable() || !proc) return false;
  auto shared = std::make_shared<Shared>();
  try {
    m_Thread = std::thread([shared, proc, argument] {
      {
        std::unique_lock<std::mutex> lock(shared->lock);
        shared->tid = pid_t(::syscall(SYS_gettid));
        shared->changed.notify_all();
        shared->changed.wait(lock, [&] { return shared->resumed; });
        if (shared->hasPriority) ApplyPriority(shared->tid, shared->priority);
      }
      proc(argument);
    });
  } catch (...) {
    return false;  // the system refused a thread
  }
  m_Shared = shared;
  return true;
}

void PlatformThread::SetPriority(i32 priority) {
  if (!m_Shared) return;
  std::unique_lock<std::mutex> lock(m_Shared->lock);
  m_Shared->priority = priority;
  m_Shared->hasPriority = true;
  // A thread that has passed its gate gets it now; one that has not yet applies it as it passes.
  if (m_Shared->resumed && m_Shared->tid != 0) ApplyPriority(m_Shared->tid, priority);
}

void PlatformThread::Resume() {
  if (!m_Shared) return;
  {
    std::lock_guard<std::mutex> lock(m_Shared->lock);
    m_Shared->resumed = true;
  }
  m_Shared->changed.notify_all();
}

void PlatformThread::Join() {
  if (!m_Thread.joinable()) return;
  Resume();
  m_Thread.join();
  m_Shared.reset();
}
