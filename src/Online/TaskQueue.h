// A small fixed-capacity work list for services that run a multi-step operation one step per
// frame: the owner adds tasks (a type and four 64-bit parameters), looks at the front record every
// frame, dispatches on its type and pops it when the step is done. The queue knows nothing about
// what a task means.
#pragma once
#include "Core/Memory.h"
#include "Core/Types.h"

// One task record; type 0 marks a free record, so a free front record means the queue is empty.
struct Task {
  u32 type;
  u64 params[4];
};

class TaskQueue : public HeapObject {
 public:
  // Allocates count records from the calling thread's arena, all free. When the arena cannot give
  // them the queue has no records and drops every task.
  explicit TaskQueue(u32 count);
  ~TaskQueue();
  TaskQueue(const TaskQueue&) = delete;
  TaskQueue& operator=(const TaskQueue&) = delete;

  // p0..p7 are the four parameters as eight 32-bit words, low word first. Appends at the first
  // free record, or with front set puts the task first and moves the others back by one. Returns 0
  // when nothing was lost, 1 when a task was dropped (the new one when appending to a full queue,
  // the formerly last one when pushing at the front of a full queue); a drop is logged.
  u32 AddTask(u32 type, u32 p0, u32 p1, u32 p2, u32 p3, u32 p4, u32 p5, u32 p6, u32 p7, u8 front);
  // Removes the front record: every record moves one place towards the front and the last one is
  // cleared and returned (null when the queue has no records).
  Task* PopFront();
  // Frees every record.
  void Clear();

  // The records; record 0 is the front, read directly by the owner (null when there are none).
  Task* Tasks() { return m_Tasks; }
  const Task* Tasks() const { return m_Tasks; }
  u32 Capacity() const { return m_Count; }

  // The low and high 32-bit words of a 64-bit parameter, for AddTask.
  static u32 Low(u64 v) { return static_cast<u32>(v); }
  static u32 High(u64 v) { return static_cast<u32>(v >> 32); }

 private:
  Task* m_Tasks = nullptr;
  u32 m_Count = 0;
};
