// Items kept in ascending priority (insertion order among equals), walkable while items are removed.
#pragma once
#include "Core/Types.h"

class PriorityList {
 public:
  PriorityList() = default;
  PriorityList(const PriorityList&) = delete;
  PriorityList& operator=(const PriorityList&) = delete;
  ~PriorityList() { FreeEntries(); }

  // The 0-based position the item took, or -1 when it is already present or no entry could be made.
  i32 Insert(void* item, i32 priority);
  void Remove(void* item);
  // Starts a walk at the first item (null) or at the given item; null when there is none.
  void* Begin(void* item = nullptr);
  void* Next();
  void FreeEntries();

  bool Contains(const void* item) const;
  u32 Count() const;

 private:
  struct Entry {
    Entry* next;
    Entry* prev;
    i32 priority;
    void* item;
  };
  Entry* m_Head = nullptr;
  Entry* m_Cursor = nullptr;
  Entry* m_PendingNext = nullptr;
};

class ObjectNode;
// The frame's two lists: nodes stepped each frame and nodes drawn each frame.
extern PriorityList* UpdateList;
extern PriorityList* RenderList;
