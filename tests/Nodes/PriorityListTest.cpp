#include <gtest/gtest.h>

#include <vector>

#include "Core/Memory.h"
#include "Nodes/PriorityList.h"

namespace {
// The lists' entries come from the main thread's heap: the test thread registers before any test.
const bool kMainThreadRegistered = (SetThreadSlot(0, CurrentThreadId()), true);
int A, B, C, D;

std::vector<void*> Walk(PriorityList& list) {
  std::vector<void*> seen;
  for (void* i = list.Begin(nullptr); i; i = list.Next()) seen.push_back(i);
  return seen;
}
}  // namespace

TEST(PriorityList, InsertOrdersByPriorityThenInsertion) {
  PriorityList list;
  EXPECT_EQ(list.Insert(&A, 5), 0);
  EXPECT_EQ(list.Insert(&B, 5), 1);
  EXPECT_EQ(list.Insert(&C, 3), 0);
  EXPECT_EQ(list.Insert(&D, 5), 3);
  EXPECT_EQ(Walk(list), (std::vector<void*>{&C, &A, &B, &D}));
  EXPECT_EQ(list.Insert(&A, 1), -1);
  EXPECT_EQ(list.Count(), 4u);
}

// Each case: the list A, B, C (priorities 1, 2, 3); while visiting `at`, remove the items in `remove`;
// the walk must then yield exactly `rest`.
TEST(PriorityList, RemovalDuringWalk) {
  struct Case {
    const char* name;
    void* at;
    std::vector<void*> remove;
    std::vector<void*> rest;
  };
  const Case cases[] = {
      {"visited removes itself", &B, {&B}, {&C}},
      {"later item removed", &A, {&C}, {&B}},
      {"self then later", &B, {&B, &C}, {}},
      {"last removes itself", &C, {&C}, {}},
      {"first removes itself", &A, {&A}, {&B, &C}},
      {"earlier item removed", &B, {&A}, {&C}},
  };
  for (const Case& c : cases) {
    PriorityList list;
    list.Insert(&A, 1);
    list.Insert(&B, 2);
    list.Insert(&C, 3);
    std::vector<void*> rest;
    bool reached = false;
    for (void* i = list.Begin(nullptr); i; i = list.Next()) {
      if (reached) rest.push_back(i);
      if (i == c.at && !reached) {
        reached = true;
        for (void* r : c.remove) list.Remove(r);
      }
    }
    EXPECT_TRUE(reached) << c.name;
    EXPECT_EQ(rest, c.rest) << c.name;
  }
}

TEST(PriorityList, InsertDuringWalkVisitsOnlyLaterPositions) {
  PriorityList list;
  list.Insert(&A, 1);
  list.Insert(&B, 5);
  std::vector<void*> seen;
  for (void* i = list.Begin(nullptr); i; i = list.Next()) {
    seen.push_back(i);
    if (i == &B) {
      list.Insert(&C, 0);  // before the cursor: not visited now
      list.Insert(&D, 9);  // after it: visited in the same walk
    }
  }
  EXPECT_EQ(seen, (std::vector<void*>{&A, &B, &D}));
}

TEST(PriorityList, BeginEdgeCases) {
  PriorityList list;
  EXPECT_EQ(list.Begin(nullptr), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  list.Insert(&A, 1);
  list.Insert(&B, 2);
  EXPECT_EQ(list.Begin(&C), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Begin(&B), &B);
  EXPECT_EQ(list.Next(), nullptr);
  list.Remove(&C);  // absent: no error
  EXPECT_EQ(list.Count(), 2u);
}

TEST(PriorityList, NestedWalkTakesThePositionOver) {
  PriorityList list;
  list.Insert(&A, 1);
  list.Insert(&B, 2);
  list.Insert(&C, 3);
  std::vector<void*> outer;
  for (void* i = list.Begin(nullptr); i; i = list.Next()) {
    outer.push_back(i);
    if (i == &A) {
      EXPECT_EQ(list.Begin(&B), &B);  // the inner walk stops at B; the outer goes on from there
    }
  }
  EXPECT_EQ(outer, (std::vector<void*>{&A, &C}));
}
