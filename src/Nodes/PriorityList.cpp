/*
 * Doubly linked list of items sorted by priority, built so that items can be removed, even the one
 * being visited, while the list is walked. A walk position is a pair: the cursor is the entry last
 * returned, and the pending entry is where to resume once the cursor's entry has been removed. The
 * list holds one such pair and each Walk holds another, chained from the list so that Remove and
 * FreeEntries can correct every position before memory goes.
 */
#include "Nodes/PriorityList.h"

#include "Core/Memory.h"

NodeList* UpdateList = nullptr;
NodeList* RenderList = nullptr;

PriorityList::~PriorityList() {
  FreeEntries();
  // Walks may outlive the list. With a null list their destructor skips unlinking, and Begin and
  // Next return null.
  for (Walk* walk = m_Walks; walk; walk = walk->m_Outer) walk->m_List = nullptr;
}

// Must run while the removed entry's next pointer is still readable, so before MemFree. The second
// test covers a resume entry that is itself removed before the walk gets to it.
void PriorityList::StepOff(const Entry* removed, Entry*& cursor, Entry*& pendingNext) {
  if (removed == cursor) {
    cursor = nullptr;
    pendingNext = removed->next;
  }
  if (removed == pendingNext) pendingNext = removed->next;
}

i32 PriorityList::Insert(void* item, i32 priority) {
  if (Contains(item)) return -1;
  Entry* entry = static_cast<Entry*>(MemAlloc(sizeof(Entry)));
  if (!entry) return -1;
  entry->item = item;
  entry->priority = priority;
  entry->next = entry->prev = nullptr;

  if (!m_Head || priority < m_Head->priority) {
    entry->next = m_Head;
    if (m_Head) m_Head->prev = entry;
    m_Head = entry;
    return 0;
  }
  i32 count = 1;
  Entry* last = m_Head;
  // Using <= puts a new item behind its equals: inserting 5 into 1, 5, 5, 9 passes three entries
  // and returns 3.
  while (last->next && last->next->priority <= priority) {
    last = last->next;
    ++count;
  }
  entry->prev = last;
  entry->next = last->next;
  if (last->next) last->next->prev = entry;
  last->next = entry;
  return count;
}

void PriorityList::Remove(void* item) {
  Entry* entry = m_Head;
  while (entry && entry->item != item) entry = entry->next;
  if (!entry) return;

  if (entry->prev) entry->prev->next = entry->next;
  else m_Head = entry->next;
  if (entry->next) entry->next->prev = entry->prev;

  StepOff(entry, m_Cursor, m_PendingNext);
  for (Walk* walk = m_Walks; walk; walk = walk->m_Outer) StepOff(entry, walk->m_Cursor, walk->m_PendingNext);
  MemFree(entry);
}

void* PriorityList::Begin(void* item) {
  m_PendingNext = nullptr;
  m_Cursor = m_Head;
  if (item) {
    while (m_Cursor && m_Cursor->item != item) m_Cursor = m_Cursor->next;
  }
  return m_Cursor ? m_Cursor->item : nullptr;
}

void* PriorityList::Next() {
  // Inserted followers are found because next is read now, not when the cursor's item was
  // returned.
  if (m_Cursor) {
    m_Cursor = m_Cursor->next;
    m_PendingNext = nullptr;
    return m_Cursor ? m_Cursor->item : nullptr;
  }
  if (m_PendingNext) {
    m_Cursor = m_PendingNext;
    m_PendingNext = nullptr;
    return m_Cursor->item;
  }
  return nullptr;
}

void PriorityList::FreeEntries() {
  while (m_Head) {
    Entry* next = m_Head->next;
    MemFree(m_Head);
    m_Head = next;
  }
  m_Cursor = m_PendingNext = nullptr;
  for (Walk* walk = m_Walks; walk; walk = walk->m_Outer) walk->m_Cursor = walk->m_PendingNext = nullptr;
}

bool PriorityList::Contains(const void* item) const {
  for (Entry* e = m_Head; e; e = e->next)
    if (e->item == item) return true;
  return false;
}

u32 PriorityList::Count() const {
  u32 n = 0;
  for (Entry* e = m_Head; e; e = e->next) ++n;
  return n;
}

PriorityList::Walk::Walk(PriorityList& list) : m_List(&list), m_Outer(list.m_Walks) { list.m_Walks = this; }

PriorityList::Walk::~Walk() {
  if (!m_List) return;
  // Walks end in the reverse order of their start, but any order is handled.
  Walk** link = &m_List->m_Walks;
  while (*link && *link != this) link = &(*link)->m_Outer;
  if (*link) *link = m_Outer;
}

void* PriorityList::Walk::Begin() {
  m_PendingNext = nullptr;
  m_Cursor = m_List ? m_List->m_Head : nullptr;
  return m_Cursor ? m_Cursor->item : nullptr;
}

void* PriorityList::Walk::Next() {
  if (m_Cursor) {
    m_Cursor = m_Cursor->next;
    m_PendingNext = nullptr;
    return m_Cursor ? m_Cursor->item : nullptr;
  }
  if (m_PendingNext) {
    m_Cursor = m_PendingNext;
    m_PendingNext = nullptr;
    return m_Cursor->item;
  }
  return nullptr;
}
