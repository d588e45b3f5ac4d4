// The interface of every node: one step per frame, drawing, and events from other nodes.
#pragma once
#include "Core/Types.h"

class ObjectNode {
 public:
  virtual ~ObjectNode() = default;
  virtual int Update(f32 dt) = 0;
  virtual int Render(int pass, f32 value) = 0;
  virtual int OnEvent(int id, u64 param) = 0;

  // Nodes live in the allocator of the thread that makes them.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;
};
