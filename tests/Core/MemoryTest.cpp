// The per-thread heaps: registration, refusal of threads without a slot, frees from the wrong
// thread, the fixed arena sizes and the memory-tag calls.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "Core/Memory.h"
#include "TestEnv.h"

namespace {
// Exercises the heaps that give each registered thread its own arena. SetThreadSlot ties a thread
// id to a slot, and MemAlloc, MemFree and the tag calls then work on the arena of the caller's
// slot. The fixture puts the test's own thread in slot 0, and helper threads start without a slot
// or register for another one. Arenas outlive a single test, so a test must free what it
// allocates, and several compare the counts with ones taken beforehand.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }
};

// Joining before returning keeps locals captured by reference alive and makes the thread's effects
// visible to the checks that follow.
template <typename F>
void OnThread(F f) {
  std::thread t(f);
  t.join();
}

struct Counted : HeapObject {
  Counted() { ++constructed; }
  static inline int constructed = 0;
  u8 payload[40];
};

TEST_F(MemoryTest, RegisteredThreadAllocatesAlignedBlocksFromItsArena) {
  EXPECT_EQ(CurrentThreadSlot(), 0);
  HeapArena* arena = ThreadArena(0);
  // A request for 0 bytes still gets a block of its own where the arena has memory.
  void* a = MemAlloc(0);
  void* b = MemAlloc(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(arena->Size(), 33554432u);
  EXPECT_TRUE(arena->Contains(a));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 32, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 32, 0u);
  MemFree(b);
  MemFree(a);
  EXPECT_TRUE(arena->CheckHeap());
}

TEST_F(MemoryTest, ArenaSizesPerSlot) {
  const u32 expected[8] = {33554432u, 100663296u, 6291456u, 4096u, 4096u, 0, 0, 0};
  for (u32 s = 0; s < 8; ++s) EXPECT_EQ(ThreadArenaSize(s), expected[s]) << s;
  // Slots run from 0 to 7. Slots 5 to 7 exist with size 0, while slot 8 has no arena at all.
  EXPECT_EQ(ThreadArena(8), nullptr);
}

TEST_F(MemoryTest, ThreadWithoutASlotIsRefusedEverywhere) {
  void* mine = MemAlloc(64);
  ASSERT_NE(mine, nullptr);
  const HeapArena::TagStats before = ThreadArena(0)->Stats(1);
  LogCapture log;
  int constructedBefore = Counted::constructed;
  OnThread([&] {
    EXPECT_EQ(CurrentThreadSlot(), -1);
    EXPECT_EQ(MemAlloc(16), nullptr);
    MemFree(mine);  // nothing happens
    // A new expression skips the constructor on a null result only if operator new is declared
    // non-throwing, so this also guards that declaration.
    Counted* c = new Counted();
    EXPECT_EQ(c, nullptr);  // and no constructor ran
    delete c;
    PushMemTag(MemTag::MapNode);
    PopMemTag();
    PopMemTag(1);  // a non-zero flag does nothing, not even the message
  });
  EXPECT_EQ(Counted::constructed, constructedBefore);
  EXPECT_EQ(ThreadArena(0)->Stats(1).count, before.count);
  int messages = 0;
  for (const std::string& line : log.Lines()) messages += line == "ERROR: Popping a tag on an unknown thread!\n";
  // Only the plain PopMemTag call logs this message; the push before it and the flagged pop do
  // not.
  EXPECT_EQ(messages, 1);
  MemFree(mine);
}

TEST_F(MemoryTest, ABlockFreedByAnotherThreadStaysInUse) {
  void* mine = MemAlloc(100);
  ASSERT_NE(mine, nullptr);
  const HeapArena::TagStats before = ThreadArena(0)->Stats(1);
  void* theirs = nullptr;
  OnThread([&] {
    SetThreadSlot(3, CurrentThreadId());
    MemFree(mine);  // lies outside slot 3's arena: ignored
    theirs = MemAlloc(32);
  });
  ASSERT_NE(theirs, nullptr);
  EXPECT_TRUE(ThreadArena(3)->Contains(theirs));
  EXPECT_EQ(ThreadArena(0)->Stats(1).count, before.count);
  // The 100 bytes requested are rounded up to the next multiple of 32, which is 128.
  EXPECT_EQ(ThreadArena(0)->BlockSize(mine), 128u);
  MemFree(theirs);  // and the other way round
  EXPECT_EQ(ThreadArena(3)->Stats(1).count, 1u);
  // The right to free goes with the slot, not with the thread that allocated: a new thread
  // registered for slot 3 can release the block.
  OnThread([&] {
    SetThreadSlot(3, CurrentThreadId());
    MemFree(theirs);
  });
  EXPECT_EQ(ThreadArena(3)->Stats(1).count, 0u);
  MemFree(mine);
}

TEST_F(MemoryTest, SmallArenaIsExhaustedAndEmptySlotsHaveNoMemory) {
  OnThread([] {
    SetThreadSlot(4, CurrentThreadId());
    // 4065 bytes round up to 4096, which leaves no room for the 32-byte header. The next request,
    // 4064 bytes, fills the arena exactly.
    EXPECT_EQ(MemAlloc(4096 - 31), nullptr);
    void* all = MemAlloc(4096 - 32);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(MemAlloc(1), nullptr);
    MemFree(all);
    std::vector<void*> blocks;
    while (void* p = MemAlloc(32)) blocks.push_back(p);
    // Each 32-byte payload takes 64 bytes with its header, so 64 blocks fit.
    EXPECT_EQ(blocks.size(), 4096u / 64);
    for (void* p : blocks) MemFree(p);
    // One free block spanning the arena shows that the freed neighbours were merged again.
    EXPECT_EQ(ThreadArena(4)->LargestFreeBlock(), 4096u - 32);
  });
  OnThread([] {
    SetThreadSlot(6, CurrentThreadId());
    PushMemTag(MemTag::Default);
    EXPECT_EQ(MemAlloc(0), nullptr);
    EXPECT_EQ(MemAlloc(1), nullptr);
  });
}

TEST_F(MemoryTest, PushMemTagMakesTheArenaButRecordsNoTag) {
  OnThread([] {
    SetThreadSlot(2, CurrentThreadId());
    HeapArena* arena = ThreadArena(2);
    PushMemTag(u32(MemTag::AudioMgr), 1);  // a non-zero flag does nothing
    // This holds only while nothing earlier in the process has used slot 2, since the arena is set
    // up on first use.
    EXPECT_FALSE(arena->IsReady());
    PushMemTag(MemTag::AudioMgr);
    EXPECT_TRUE(arena->IsReady());
    EXPECT_EQ(arena->Size(), 6291456u);
    void* p = MemAlloc(10);
    PopMemTag();
    EXPECT_EQ(arena->CurrentTag(), 1u);
    EXPECT_EQ(arena->Stats(1).count, 1u);
    EXPECT_EQ(arena->Stats(u32(MemTag::AudioMgr)).count, 0u);
    MemFree(p);
  });
}

TEST_F(MemoryTest, ASlotTakenOverByAnotherThreadIsLostAtOnce) {
  // Each thread remembers the slot it found; a later registration must still be seen.
  std::promise<void> registered, takenOver;
  std::future<void> takenOverSeen = takenOver.get_future();
  // The starting values are ones the calls should not return: -2 is neither a slot nor the -1 for
  // none, and the pointer is not null.
  i32 before = -2, after = -2;
  void* refused = &before;
  std::thread t([&] {
    SetThreadSlot(3, CurrentThreadId());
    before = CurrentThreadSlot();
    registered.set_value();
    // The thread waits here so that its second lookup surely comes after the slot was given away.
    takenOverSeen.wait();
    after = CurrentThreadSlot();
    refused = MemAlloc(16);
  });
  registered.get_future().wait();
  SetThreadSlot(3, CurrentThreadId() + 1000000);  // another thread's id
  takenOver.set_value();
  t.join();
  EXPECT_EQ(before, 3);
  EXPECT_EQ(after, -1);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(CurrentThreadSlot(), 0);
}

TEST_F(MemoryTest, AForgedHeaderInsideAPayloadIsNotFreed) {
  // A payload holding bytes that look like a block in use: links to real neighbours, a tag.
  u8* p = static_cast<u8*>(MemAlloc(256));
  void* q = MemAlloc(64);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  struct Forged {
    void* prev;
    void* next;
    i32 size;
    u32 tag;
    u64 unused;
  } forged{p - 32, static_cast<u8*>(q) - 32, 96, 1, 0};
  // The 32 forged bytes sit just where the header of a block at p + 128 would be, so the links and
  // the tag alone cannot expose the fake.
  std::memcpy(p + 96, &forged, sizeof forged);
  const HeapArena::TagStats before = ThreadArena(0)->Stats(1);
  MemFree(p + 128);
  EXPECT_EQ(ThreadArena(0)->Stats(1).count, before.count);
  EXPECT_EQ(ThreadArena(0)->Stats(1).bytes, before.bytes);
  EXPECT_TRUE(ThreadArena(0)->CheckHeap());
  MemFree(q);
  MemFree(p);
  EXPECT_TRUE(ThreadArena(0)->CheckHeap());
}

TEST_F(MemoryTest, ManySmallObjectsFitTheMainArena) {
  // The working set a test or a busy level reaches: a hundred thousand node-sized objects.
  std::vector<Counted*> objects;
  // A 40-byte payload rounds to 64 and takes 96 with its header, so the objects need about 9.6
  // million of the arena's 33,554,432 bytes.
  for (int i = 0; i < 100000; ++i) {
    Counted* c = new Counted();
    ASSERT_NE(c, nullptr) << i;
    objects.push_back(c);
  }
  for (Counted* c : objects) delete c;
  EXPECT_TRUE(ThreadArena(0)->CheckHeap());
}
}  // namespace
