// A node that only counts what it is asked to do: a neighbour in a list whose order a test checks,
// or a probe of which nodes a walk reached.
#pragma once
#include "Nodes/ObjectNode.h"

class CountingNode : public ObjectNode {
 public:
  int Update(f32) override {
    ++updates;
    return 0;
  }
  int Render(int, f32) override {
    ++renders;
    return 0;
  }
  int OnEvent(int, u64) override {
    ++events;
    return 0;
  }
  u32 updates = 0;
  u32 renders = 0;
  u32 events = 0;
};
