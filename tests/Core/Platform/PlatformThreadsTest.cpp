// Locks, semaphores, suspended threads and the stopwatch on a stepped clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "Core/Clock.h"
#include "Core/Platform/PlatformThreads.h"

namespace {
TEST(ThreadsTest, CriticalSectionIsReentrantAndExcludesOtherThreads) {
  static PlatformCriticalSection section;
  section.Init();
  section.Enter();
  section.Enter();  // the holder may enter again
  std::atomic<bool> got{false};
  std::thread other([&] {
    section.Enter();
    got = true;
    section.Leave();
  });
  // The sleep gives the other thread time to reach Enter. A slow start cannot make the check fail,
  // since got turns true only after both Leaves.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);
  section.Leave();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got) << "still held once";
  // Two Enters need two Leaves. Without this second one the other thread would stay in Enter and
  // the join below would never return.
  section.Leave();
  other.join();
  EXPECT_TRUE(got);
}

TEST(ThreadsTest, SemaphoreCountsUpToItsMaximum) {
  PlatformSemaphore s;
  EXPECT_FALSE(s.Release(1)) << "before Create";
  EXPECT_EQ(s.Wait(false, 0), kWaitFailed);
  s.Create(2);
  EXPECT_EQ(s.Wait(false, 10), kWaitTimedOut);
  // Create(2) set the maximum and left the count at 0, hence the timeout above. This raises the
  // count to 2. The next Release would make it 3 and is refused without changing it, so two waits
  // succeed and the third times out.
  EXPECT_TRUE(s.Release(2));
  EXPECT_FALSE(s.Release(1)) << "past the maximum";
  EXPECT_EQ(s.Wait(false, 0), kWaitTaken);
  EXPECT_EQ(s.Wait(true, 0), kWaitTaken);
  EXPECT_EQ(s.Wait(false, 0), kWaitTimedOut);
  EXPECT_FALSE(s.Release(0));
  EXPECT_FALSE(s.Release(3));
}

TEST(ThreadsTest, SemaphoreWakesAWaitingThread) {
  PlatformSemaphore s;
  s.Create(16);
  std::atomic<u32> result{1};
  // With true the timeout of 0 does not count: the wait lasts until the Release below.
  std::thread waiter([&] { result = s.Wait(true, 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(s.Release(1));
  waiter.join();
  EXPECT_EQ(result.load(), kWaitTaken);
}

u32 CountingProc(void* argument) {
  static_cast<std::atomic<int>*>(argument)->fetch_add(1);
  return 0;
}

TEST(ThreadsTest, ThreadStartsSuspendedAndRunsAfterResume) {
  std::atomic<int> runs{0};
  PlatformThread thread;
  ASSERT_TRUE(thread.Create(CountingProc, &runs));
  EXPECT_FALSE(thread.Create(CountingProc, &runs)) << "one thread per object";
  thread.SetPriority(kThreadPriorityBelowNormal);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(runs.load(), 0);
  thread.Resume();
  thread.Join();
  EXPECT_EQ(runs.load(), 1);
}

TEST(ThreadsTest, AThreadObjectMayGoBeforeItsThread) {
  std::atomic<int> runs{0};
  {
    PlatformThread thread;
    ASSERT_TRUE(thread.Create(CountingProc, &runs));
  }  // never resumed: released as the object goes, and runs once
  // With the object gone there is nothing to join, so the counter is polled for up to 200 * 5 ms,
  // about one second. runs stands outside the block because the thread still writes to it after
  // the object has gone.
  for (int i = 0; i < 200 && runs.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(runs.load(), 1);
}

class StopwatchTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock); }
  // Later tests must not read the fixture's clock, which is destroyed with the fixture.
  void TearDown() override { SetClock(nullptr); }
  SteppedClock clock;
};

TEST_F(StopwatchTest, StartElapsedRestart) {
  Stopwatch w;
  EXPECT_EQ(w.Elapsed(), 0.0);
  w.Restart();  // never started: stays stopped at 0
  clock.Advance(1.0);
  EXPECT_EQ(w.Elapsed(), 0.0);
  w.Start();
  clock.Advance(0.25);
  EXPECT_DOUBLE_EQ(w.Elapsed(), 0.25);
  w.Start();  // running: no reset
  clock.Advance(0.25);
  EXPECT_DOUBLE_EQ(w.Elapsed(), 0.5);
  w.Restart();
  clock.Advance(0.125);
  EXPECT_DOUBLE_EQ(w.Elapsed(), 0.125);
}
}  // namespace
