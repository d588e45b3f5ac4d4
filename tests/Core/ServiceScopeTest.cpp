// The tests' scope of global services: what it sets comes back when it ends, however it ends, and
// the nodes left in its lists go once each.
#include <gtest/gtest.h>

#include "Core/Clock.h"
#include "Core/Platform/PlatformRenderer.h"
#include "CountingNode.h"
#include "ServiceScope.h"

namespace {

u32 g_Flag = 7;

TEST(ServiceScope, PutsBackWhatItSetAlsoWhenTheTestLeavesEarly) {
  PlatformRenderer* const before = MainRenderer;
  PlatformRenderer renderer;
  SteppedClock clock;
  auto leaveEarly = [&] {
    ServiceScope services;
    services.Set(MainRenderer, &renderer);
    services.Set(g_Flag, 1);
    services.Set(g_Flag, 2);  // a second change of the same global
    services.Keep(UpdateList);
    services.UseClock(&clock);
    UpdateList = nullptr;  // changed by hand after Keep
    clock.Advance(5);
    EXPECT_EQ(GetClock().Now(), clock.Now());
    if (g_Flag == 2) return;  // as an ASSERT that failed returns
    ADD_FAILURE() << "not reached";
  };
  NodeList* const lists = UpdateList;
  leaveEarly();
  EXPECT_EQ(MainRenderer, before);
  EXPECT_EQ(g_Flag, 7u);
  EXPECT_EQ(UpdateList, lists);
  EXPECT_NE(&GetClock(), &clock);

  ServiceScope services;
  services.Set(g_Flag, 3);
  services.Restore();
  EXPECT_EQ(g_Flag, 7u);
  services.Restore();  // nothing left to put back
  EXPECT_EQ(g_Flag, 7u);
}

TEST(ServiceScope, OwnListsAndTheNodesLeftInThemGoOnceEach) {
  NodeList* const outerUpdates = UpdateList;
  NodeList* const outerRenders = RenderList;
  static u32 s_Deleted;
  s_Deleted = 0;
  // A node that takes another one with it, as a menu takes its child.
  class Parent : public CountingNode {
   public:
    explicit Parent(CountingNode* child) : m_Child(child) {}
    ~Parent() override {
      ++s_Deleted;
      if (UpdateList) UpdateList->Remove(m_Child);
      if (RenderList) RenderList->Remove(m_Child);
      delete m_Child;
    }
    CountingNode* m_Child;
  };
  class Counted : public CountingNode {
   public:
    ~Counted() override { ++s_Deleted; }
  };
  {
    ServiceScope services;
    services.UseOwnLists();
    ASSERT_NE(UpdateList, outerUpdates);
    EXPECT_EQ(UpdateList->Count() + RenderList->Count(), 0u);
    auto* child = new Counted();
    auto* both = new Counted();
    UpdateList->Insert(new Parent(child), 1);
    UpdateList->Insert(both, 2);
    UpdateList->Insert(child, 3);
    RenderList->Insert(both, 1);
    RenderList->Insert(child, 2);
    RenderList->Insert(new Counted(), 3);
    services.DeleteListedNodes();
    EXPECT_EQ(s_Deleted, 4u);
    EXPECT_EQ(UpdateList->Count() + RenderList->Count(), 0u);
  }
  EXPECT_EQ(UpdateList, outerUpdates);
  EXPECT_EQ(RenderList, outerRenders);
}

}  // namespace
