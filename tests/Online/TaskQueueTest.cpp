// The task queue: appending, pushing at the front with what falls off the end, popping, and the
// overflow message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Memory.h"
#include "Online/TaskQueue.h"
#include "TestEnv.h"

namespace {

const bool kMainThreadRegistered = (SetThreadSlot(0, CurrentThreadId()), true);

class TaskQueueTest : public ::testing::Test {
 protected:
  // Adds a task whose first parameter is its type times 10.
  static u32 Add(TaskQueue& q, u32 type, bool front) {
    return q.AddTask(type, type * 10, 0, 0, 0, 0, 0, 0, 0, front ? 1 : 0);
  }
  static std::vector<u32> Types(const TaskQueue& q) {
    std::vector<u32> out;
    for (u32 i = 0; i < q.Capacity(); ++i) {
      out.push_back(q.Tasks()[i].type);
      if (q.Tasks()[i].type != 0) { EXPECT_EQ(q.Tasks()[i].params[0], q.Tasks()[i].type * 10u) << i; }
    }
    return out;
  }
  // Overflow messages logged since the last Forget.
  int Overflows() const {
    int n = 0;
    const std::vector<std::string> lines = m_Log->Lines();
    for (size_t i = m_Seen; i < lines.size(); ++i)
      if (lines[i].find("TaskQueue::AddTask overflowed! Dropped a task!") != std::string::npos) ++n;
    return n;
  }
  void Forget() { m_Seen = m_Log->Lines().size(); }

  std::unique_ptr<LogCapture> m_Log = std::make_unique<LogCapture>();
  size_t m_Seen = 0;
};

constexpr u32 A = 1, B = 2, C = 3, D = 4;

}  // namespace

TEST_F(TaskQueueTest, ParametersArriveAsFourWordsLowFirst) {
  TaskQueue q(4);
  ASSERT_EQ(q.Capacity(), 4u);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(q.Tasks()[i].type, 0u);
  // An index of -1 passed sign-extended becomes all ones in both words.
  const u64 pointer = 0x1122334455667788ull;
  EXPECT_EQ(q.AddTask(7, 0xFFFFFFFFu, 0xFFFFFFFFu, TaskQueue::Low(pointer), TaskQueue::High(pointer), 5, 0, 0, 6, 0),
            0u);
  const Task& t = q.Tasks()[0];
  EXPECT_EQ(t.type, 7u);
  EXPECT_EQ(t.params[0], ~0ull);
  EXPECT_EQ(t.params[1], pointer);
  EXPECT_EQ(t.params[2], 5ull);
  EXPECT_EQ(t.params[3], 6ull << 32);
}

TEST_F(TaskQueueTest, AddsAtTheBackAndPushesAtTheFront) {
  struct Case {
    const char* name;
    std::vector<std::pair<u32, bool>> adds;  // type, front
    std::vector<u32> results;
    std::vector<u32> after;
    int overflows;
  };
  const Case cases[] = {
      {"back adds fill in order", {{A, false}, {B, false}, {C, false}}, {0, 0, 0}, {A, B, C}, 0},
      {"back add to a full queue is dropped",
       {{A, false}, {B, false}, {C, false}, {D, false}},
       {0, 0, 0, 1},
       {A, B, C},
       1},
      {"front add to a full queue loses the last",
       {{A, false}, {B, false}, {C, false}, {D, true}},
       {0, 0, 0, 1},
       {D, A, B},
       1},
      {"front add with room keeps every task", {{A, false}, {D, true}}, {0, 0}, {D, A, 0}, 0},
      {"front add to an empty queue", {{D, true}}, {0}, {D, 0, 0}, 0},
      {"front adds stack in reverse", {{A, true}, {B, true}, {C, true}}, {0, 0, 0}, {C, B, A}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget();
    TaskQueue q(3);
    for (size_t i = 0; i < c.adds.size(); ++i) EXPECT_EQ(Add(q, c.adds[i].first, c.adds[i].second), c.results[i]) << i;
    EXPECT_EQ(Types(q), c.after);
    EXPECT_EQ(Overflows(), c.overflows);
  }
}

TEST_F(TaskQueueTest, PopFrontMovesTheRestForwardAndClearsTheLast) {
  TaskQueue q(3);
  Add(q, A, false);
  Add(q, B, false);
  Add(q, C, false);
  Task* last = q.PopFront();
  EXPECT_EQ(last, &q.Tasks()[2]);
  EXPECT_EQ(last->type, 0u);
  EXPECT_EQ(last->params[0], 0u);
  EXPECT_EQ(Types(q), (std::vector<u32>{B, C, 0}));
  // A freed record at the back takes the next append.
  Add(q, D, false);
  EXPECT_EQ(Types(q), (std::vector<u32>{B, C, D}));
  q.PopFront();
  q.PopFront();
  q.PopFront();
  EXPECT_EQ(Types(q), (std::vector<u32>{0, 0, 0}));
  // Popping an empty queue keeps it empty and still hands back the last record.
  EXPECT_EQ(q.PopFront(), &q.Tasks()[2]);
  EXPECT_EQ(Types(q), (std::vector<u32>{0, 0, 0}));

  q.AddTask(A, 1, 2, 3, 4, 5, 6, 7, 8, 0);
  q.Clear();
  EXPECT_EQ(q.Tasks()[0].type, 0u);
  EXPECT_EQ(q.Tasks()[0].params[3], 0u);
  EXPECT_EQ(Overflows(), 0);
}

TEST_F(TaskQueueTest, TinyQueues) {
  // One record: a front push onto a held task drops the held one; popping clears it.
  TaskQueue one(1);
  EXPECT_EQ(Add(one, A, false), 0u);
  EXPECT_EQ(Add(one, B, false), 1u);
  EXPECT_EQ(Add(one, D, true), 1u);
  EXPECT_EQ(Types(one), (std::vector<u32>{D}));
  EXPECT_EQ(one.PopFront(), &one.Tasks()[0]);
  EXPECT_EQ(Types(one), (std::vector<u32>{0}));
  EXPECT_EQ(Overflows(), 2);

  // No records at all: every add is dropped and logged, nothing is written, pop has nothing.
  Forget();
  TaskQueue none(0);
  EXPECT_EQ(none.Tasks(), nullptr);
  EXPECT_EQ(Add(none, A, false), 1u);
  EXPECT_EQ(Add(none, A, true), 1u);
  EXPECT_EQ(none.PopFront(), nullptr);
  EXPECT_EQ(Overflows(), 2);
}
