/*
 * Keeps tasks in a fixed array whose record 0 is the front. Additions and pops move records in
 * place, so used records stay together ahead of the free ones and no head index is needed. If the
 * constructor gets no memory, m_Count stays 0 and the methods find nothing to work on.
 */
#include "Online/TaskQueue.h"

#include <cstring>

#include "Core/Log.h"

namespace {
void LogOverflow() { LogError("TaskQueue::AddTask overflowed! Dropped a task!\n"); }
}  // namespace

TaskQueue::TaskQueue(u32 count) {
  if (count == 0) return;
  // Dividing the limit keeps the byte count from wrapping in 32 bits; a count too large skips the
  // allocation and ends in the no-memory branch.
  if (count <= 0xFFFFFFFFu / sizeof(Task))
    m_Tasks = static_cast<Task*>(MemAlloc(count * static_cast<u32>(sizeof(Task))));
  if (!m_Tasks) {
    LogError("TaskQueue: no memory for %u tasks\n", count);
    return;
  }
  m_Count = count;
  Clear();
}

TaskQueue::~TaskQueue() {
  if (m_Tasks) MemFree(m_Tasks);
}

u32 TaskQueue::AddTask(u32 type, u32 p0, u32 p1, u32 p2, u32 p3, u32 p4, u32 p5, u32 p6, u32 p7, u8 front) {
  if (m_Count == 0) {
    LogOverflow();
    return 1;
  }
  // With p0 = 5 and p1 = 1 the first parameter becomes 0x100000005.
  Task task{type, {u64(p0) | u64(p1) << 32, u64(p2) | u64(p3) << 32, u64(p4) | u64(p5) << 32, u64(p6) | u64(p7) << 32}};
  if (!front) {
    for (u32 i = 0; i < m_Count; ++i) {
      if (m_Tasks[i].type == 0) {
        m_Tasks[i] = task;
        return 0;
      }
    }
    LogOverflow();
    return 1;
  }
  // Put the new task first and carry each displaced record one place back until a free one
  // absorbs it; what is carried past the end is lost.
  Task carried = m_Tasks[0];
  m_Tasks[0] = task;
  for (u32 i = 1; i < m_Count; ++i) {
    if (carried.type == 0) return 0;
    Task next = m_Tasks[i];
    m_Tasks[i] = carried;
    carried = next;
  }
  if (carried.type != 0) {
    LogOverflow();
    return 1;
  }
  return 0;
}

Task* TaskQueue::PopFront() {
  if (m_Count == 0) return nullptr;
  // Records A, B, C become B, C, free.
  for (u32 i = 1; i < m_Count; ++i) m_Tasks[i - 1] = m_Tasks[i];
  Task* last = &m_Tasks[m_Count - 1];
  *last = Task{};
  return last;
}

void TaskQueue::Clear() {
  for (u32 i = 0; i < m_Count; ++i) m_Tasks[i] = Task{};
}
