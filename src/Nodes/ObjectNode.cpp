#include "Nodes/ObjectNode.h"

#include <new>

#include "Core/Memory.h"

void* ObjectNode::operator new(size_t size) noexcept {
  // Nodes are made where failure is tested (a null result), never with an exception.
  return MemAlloc(static_cast<u32>(size));
}

void ObjectNode::operator delete(void* pointer) noexcept { MemFree(pointer); }
