// Items kept in ascending priority (insertion order among equals), walkable while items are removed.
//
// Begin/Next share the list's one walk position: a Begin started during a walk of the same list takes
// that position over. A Walk keeps a position of its own, so walks of one list may nest; a range-for
// over a TypedPriorityList is such a walk:
//
//   for (ObjectNode* node : *UpdateList) node->Update(dt);
#pragma once
#include "Core/Types.h"

class PriorityList {
 public:
  class Walk;

  PriorityList() = default;
  PriorityList(const PriorityList&) = delete;
  PriorityList& operator=(const PriorityList&) = delete;
  ~PriorityList();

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
  // Moves a walk position off an entry that is being unlinked.
  static void StepOff(const Entry* removed, Entry*& cursor, Entry*& pendingNext);

  Entry* m_Head = nullptr;
  Entry* m_Cursor = nullptr;
  Entry* m_PendingNext = nullptr;
  Walk* m_Walks = nullptr;  // the walks with positions of their own, innermost first
};

// A walk of a list with its own position. It sees changes of the list as a Begin/Next walk does: the
// visited item removing itself goes on with its follower, removed later items are skipped, items
// inserted after the position are visited. Walks allocate nothing; they live on the stack.
class PriorityList::Walk {
 public:
  explicit Walk(PriorityList& list);
  ~Walk();
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // The first item (null for an empty list), then the next ones (null at the end).
  void* Begin();
  void* Next();

 private:
  friend class PriorityList;
  PriorityList* m_List;  // null once the list is gone
  Walk* m_Outer = nullptr;
  Entry* m_Cursor = nullptr;
  Entry* m_PendingNext = nullptr;
};

// A PriorityList whose items are all T: typed access, and range-for walks of their own position.
template <class T>
class TypedPriorityList : public PriorityList {
 public:
  i32 Insert(T* item, i32 priority) { return PriorityList::Insert(item, priority); }
  void Remove(T* item) { PriorityList::Remove(item); }
  T* Begin(T* item = nullptr) { return static_cast<T*>(PriorityList::Begin(item)); }
  T* Next() { return static_cast<T*>(PriorityList::Next()); }
  bool Contains(const T* item) const { return PriorityList::Contains(item); }

  struct End {};
  class Iterator {
   public:
    explicit Iterator(PriorityList& list) : m_Walk(list), m_Item(static_cast<T*>(m_Walk.Begin())) {}
    T* operator*() const { return m_Item; }
    Iterator& operator++() {
      m_Item = static_cast<T*>(m_Walk.Next());
      return *this;
    }
    bool operator!=(End) const { return m_Item != nullptr; }

   private:
    PriorityList::Walk m_Walk;
    T* m_Item;
  };
  Iterator begin() { return Iterator(*this); }
  End end() { return {}; }
};

class ObjectNode;
using NodeList = TypedPriorityList<ObjectNode>;
// The frame's two lists: nodes stepped each frame and nodes drawn each frame.
extern NodeList* UpdateList;
extern NodeList* RenderList;
