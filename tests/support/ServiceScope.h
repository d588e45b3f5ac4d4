// The global services of a test, set for the scope's lifetime: the main thread's heap slot, update
// and render lists of the scope's own, the program's clock, and any global the test points at its own
// objects (the input manager, the asset factory, the renderer, the message overlay, a flag...). When
// the scope ends, or at Restore, every global it set is back as it was, also when an ASSERT left the
// test early.
//
//   class WorldTest : public ::testing::Test {
//     ServiceScope m_Services;                     // first member: the heap slot is set before the rest
//     std::unique_ptr<AssetFactory> m_Factory;
//     void SetUp() override {
//       m_Services.UseOwnLists();                  // empty UpdateList and RenderList
//       m_Services.UseClock(&m_Clock);             // a SteppedClock member: time moves when told
//       m_Factory = std::make_unique<AssetFactory>(nullptr);
//       m_Services.Set(g_AssetFactory, m_Factory.get());
//     }
//     void TearDown() override {
//       m_Services.DeleteListedNodes();
//       m_Services.Restore();                      // no global points at the objects that go next
//       m_Factory.reset();
//     }
//   };
//   ... RunFrame(1.0f / 60);                       // one frame of the program over those lists
//
// Inside a test, declare the scope after the object it points a global at, so it restores first:
//   ErrorMenuNode overlay(nullptr);
//   ServiceScope services;
//   services.Set(g_ErrorMenuNode, &overlay);
#pragma once
#include <functional>
#include <type_traits>
#include <vector>

#include "Core/Clock.h"
#include "Core/Memory.h"
#include "Nodes/ObjectNode.h"
#include "Nodes/PriorityList.h"

class ServiceScope {
 public:
  ServiceScope() { SetThreadSlot(0, CurrentThreadId()); }
  ~ServiceScope() { Restore(); }
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;

  // Sets a global until the scope ends.
  template <class T>
  void Set(T& global, std::type_identity_t<T> value) {
    Keep(global);
    global = value;
  }
  // Takes note of a global as it is now, to put it back when the scope ends (for globals that the
  // code under test sets itself).
  template <class T>
  void Keep(T& global) {
    m_Restores.push_back([&global, saved = global] { global = saved; });
  }
  // The program's clock (GetClock) until the scope ends; the caller keeps the clock.
  void UseClock(IClock* clock) {
    m_Restores.push_back([previous = &GetClock()] { SetClock(previous); });
    SetClock(clock);
  }
  // Empty update and render lists of the scope's own become UpdateList and RenderList.
  void UseOwnLists() {
    Set(UpdateList, &m_Updates);
    Set(RenderList, &m_Renders);
  }
  // Deletes every node of UpdateList and RenderList, each once, the update list's first.
  void DeleteListedNodes() {
    for (;;) {
      ObjectNode* node = UpdateList ? UpdateList->Begin() : nullptr;
      if (!node && RenderList) node = RenderList->Begin();
      if (!node) return;
      if (UpdateList) UpdateList->Remove(node);
      if (RenderList) RenderList->Remove(node);
      delete node;
    }
  }
  // Puts every global the scope set back, the latest change first (the scope's end does it too).
  void Restore() {
    while (!m_Restores.empty()) {
      m_Restores.back()();
      m_Restores.pop_back();
    }
  }

 private:
  std::vector<std::function<void()>> m_Restores;
  NodeList m_Updates;
  NodeList m_Renders;
};
