#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"
#include "ServiceScope.h"

namespace {
// Time moves only when the test says; sleeps are counted but take no time, so every dt is exact.
class ManualClock : public IClock {
 public:
  f64 Now() override { return now; }
  void SleepMs(u32 ms) override { slept += ms; }
  void Advance(f64 s) { now += s; }
  u64 SleptMs() const { return slept; }
  f64 now = 50.0;
  u64 slept = 0;
};

class RecordingNode : public ObjectNode {
 public:
  int Update(f32 dt) override {
    steps.push_back(dt);
    return 0;
  }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 0; }
  std::vector<f32> steps;
};

class FrameTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Services.UseClock(&clock);
    ResetFrameTick();
    m_Services.Set(FramePeriod, 1.0f / 64.0f);
    m_Services.Set(UpdateList, &updates);
    updates.Insert(&node, 5);
    m_Services.Set(GameRunning, 1);
  }
  void TearDown() override {
    updates.Remove(&node);
    ResetFrameTick();
    m_Services.Restore();
  }
  ServiceScope m_Services;
  ManualClock clock;
  NodeList updates;
  RecordingNode node;
};
}  // namespace

TEST_F(FrameTickTest, FirstTickOnlyStartsTheStopwatch) {
  FrameTick();
  EXPECT_TRUE(node.steps.empty());
  clock.Advance(1.0 / 64.0);
  FrameTick();
  ASSERT_EQ(node.steps.size(), 1u);
}

TEST_F(FrameTickTest, StepIsRaisedToOneSixtiethAndCappedAtAFiftieth) {
  struct Case {
    f64 wait;
    f32 dt;
  };
  const Case cases[] = {
      {1.0 / 64.0, 1.0f / 60.0f},  // on time: raised, not 1/64
      {0.020, 0.020f},
      {0.200, 0.05f},  // a late frame advances by at most 0.05
      {0.050, 0.05f},
  };
  FrameTick();
  for (const Case& c : cases) {
    clock.Advance(c.wait);
    FrameTick();
    ASSERT_FALSE(node.steps.empty());
    EXPECT_FLOAT_EQ(node.steps.back(), c.dt) << "after waiting " << c.wait;
  }
  EXPECT_EQ(node.steps.size(), 4u);
}

TEST_F(FrameTickTest, NotDueSleepsOnlyWhileMoreThanThreeMillisecondsRemain) {
  FrameTick();  // the first tick: 15.6 ms remain, so it sleeps 2 ms
  EXPECT_EQ(clock.SleptMs(), 2u);
  clock.Advance(0.010);
  FrameTick();  // 5.6 ms remain: sleeps again
  EXPECT_EQ(clock.SleptMs(), 4u);
  EXPECT_TRUE(node.steps.empty());
  clock.Advance(1.0 / 64.0 - 0.010 - 0.0025);  // 2.5 ms remain: spins without sleeping
  FrameTick();
  EXPECT_EQ(clock.SleptMs(), 4u);
  EXPECT_TRUE(node.steps.empty());
  clock.Advance(0.0025);
  FrameTick();
  EXPECT_EQ(node.steps.size(), 1u);
}

TEST_F(FrameTickTest, TimeBeyondThePeriodIsNotCarried) {
  FrameTick();
  clock.Advance(0.030);
  FrameTick();
  clock.Advance(0.010);  // counted from the last frame's start, not from its due time
  FrameTick();
  EXPECT_EQ(node.steps.size(), 1u);
}

TEST_F(FrameTickTest, FramerateSixtyGivesOneSixtieth) {
  FramePeriod = 1.0f / 60.0f;
  FrameTick();
  clock.Advance(1.0 / 64.0);
  FrameTick();
  EXPECT_TRUE(node.steps.empty());
  clock.Advance(1.0 / 60.0 - 1.0 / 64.0 + 1e-6);
  FrameTick();
  ASSERT_EQ(node.steps.size(), 1u);
  EXPECT_NEAR(node.steps[0], 1.0f / 60.0f, 2e-6);
}

TEST_F(FrameTickTest, NothingRunsBeforeStartUpHasFinished) {
  GameRunning = 0;
  FrameTick();
  clock.Advance(1.0);
  FrameTick();
  EXPECT_TRUE(node.steps.empty());
  EXPECT_EQ(clock.SleptMs(), 0u);
}

TEST_F(FrameTickTest, RunFrameRunsTheServicesBeforeTheUpdatesAndOnlyThePartsAskedFor) {
  std::vector<std::string> order;
  PlatformServices::PostCallback([&] { order.push_back("callback"); });
  RunFrame(0.02f, kFrameUpdates);
  EXPECT_TRUE(order.empty()) << "the services' answers are held";
  ASSERT_EQ(node.steps.size(), 1u);
  EXPECT_FLOAT_EQ(node.steps[0], 0.02f);

  PlatformServices::PostCallback([&] { order.push_back(node.steps.size() == 1 ? "callback" : "late"); });
  RunFrame(0.03f);
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "callback"}));
  EXPECT_EQ(node.steps.size(), 2u);
  RunFrame(0.03f, kFrameServices);
  EXPECT_EQ(node.steps.size(), 2u);
}

// A node that searches the update list during its update, once by a walk of its own position and
// once by the list's shared Begin/Next: the frame's walk goes on to every node after it.
TEST_F(FrameTickTest, ANodeThatWalksTheUpdateListLeavesTheFrameWalkAlone) {
  class SearchingNode : public RecordingNode {
   public:
    int Update(f32 dt) override {
      for (ObjectNode* n : *UpdateList) seen += n != nullptr;
      for (ObjectNode* n = UpdateList->Begin(); n; n = UpdateList->Next()) seen += n != nullptr;
      return RecordingNode::Update(dt);
    }
    u32 seen = 0;
  };
  SearchingNode searching;
  RecordingNode later;
  updates.Insert(&searching, 1);
  updates.Insert(&later, 9);
  RunFrame(1.0f / 60);
  EXPECT_EQ(searching.seen, 6u);
  EXPECT_EQ(searching.steps.size(), 1u);
  EXPECT_EQ(node.steps.size(), 1u);
  EXPECT_EQ(later.steps.size(), 1u);
  updates.Remove(&searching);
  updates.Remove(&later);
}
