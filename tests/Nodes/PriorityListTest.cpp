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
// the walk must then yield exactly `rest`. A walk of its own position sees removals as the shared walk
// does, also when they are made from inside a nested walk of the same list.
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
  for (bool own : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(own ? "own walk, removals from a nested walk" : "shared walk");
      PriorityList list;
      list.Insert(&A, 1);
      list.Insert(&B, 2);
      list.Insert(&C, 3);
      std::vector<void*> rest;
      bool reached = false;
      auto visit = [&](void* i) {
        if (reached) rest.push_back(i);
        if (i == c.at && !reached) {
          reached = true;
          if (!own) {
            for (void* r : c.remove) list.Remove(r);
            return;
          }
          PriorityList::Walk inner(list);
          for (void* j = inner.Begin(); j; j = inner.Next())
            if (j == c.at)
              for (void* r : c.remove) list.Remove(r);
        }
      };
      if (own) {
        PriorityList::Walk walk(list);
        for (void* i = walk.Begin(); i; i = walk.Next()) visit(i);
      } else {
        for (void* i = list.Begin(nullptr); i; i = list.Next()) visit(i);
      }
      EXPECT_TRUE(reached) << c.name;
      EXPECT_EQ(rest, c.rest) << c.name;
    }
  }
}

TEST(PriorityList, InsertDuringWalkVisitsOnlyLaterPositions) {
  for (bool own : {false, true}) {
    TypedPriorityList<int> list;
    list.Insert(&A, 1);
    list.Insert(&B, 5);
    std::vector<void*> seen;
    auto visit = [&](int* i) {
      seen.push_back(i);
      if (i == &B) {
        list.Insert(&C, 0);  // before the cursor: not visited now
        list.Insert(&D, 9);  // after it: visited in the same walk
      }
    };
    if (own) {
      for (int* i : list) visit(i);
    } else {
      for (int* i = list.Begin(); i; i = list.Next()) visit(i);
    }
    EXPECT_EQ(seen, (std::vector<void*>{&A, &B, &D})) << (own ? "own walk" : "shared walk");
  }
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

  // A full inner walk during the first visit leaves the outer walk at the end: it saw 1 of 3.
  outer.clear();
  u32 inner = 0;
  for (void* i = list.Begin(nullptr); i; i = list.Next()) {
    outer.push_back(i);
    if (i == &A)
      for (void* j = list.Begin(nullptr); j; j = list.Next()) ++inner;
  }
  EXPECT_EQ(inner, 3u);
  EXPECT_EQ(outer, (std::vector<void*>{&A}));
}

TEST(PriorityList, WalksOfTheirOwnPositionNest) {
  TypedPriorityList<int> list;
  list.Insert(&A, 1);
  list.Insert(&B, 2);
  list.Insert(&C, 3);
  const std::vector<void*> all{&A, &B, &C};
  std::vector<void*> outer;
  for (int* i : list) {
    outer.push_back(i);
    // Inside every visit: a nested walk of its own position and a shared Begin/Next walk, both full.
    std::vector<void*> inner, shared;
    for (int* j : list) inner.push_back(j);
    for (int* j = list.Begin(); j; j = list.Next()) shared.push_back(j);
    EXPECT_EQ(inner, all);
    EXPECT_EQ(shared, all);
  }
  EXPECT_EQ(outer, all);
}

TEST(PriorityList, AWalkEndsWhenItsListIsEmptiedOrGone) {
  PriorityList list;
  list.Insert(&A, 1);
  list.Insert(&B, 2);
  PriorityList::Walk walk(list);
  EXPECT_EQ(walk.Begin(), &A);
  list.FreeEntries();
  EXPECT_EQ(walk.Next(), nullptr);

  // The walk outlives its list: it ends, and its own end touches nothing of the list.
  auto* gone = new PriorityList();
  gone->Insert(&A, 1);
  gone->Insert(&B, 2);
  PriorityList::Walk orphan(*gone);
  EXPECT_EQ(orphan.Begin(), &A);
  delete gone;
  EXPECT_EQ(orphan.Next(), nullptr);
  EXPECT_EQ(orphan.Begin(), nullptr);
}
