#include "Nodes/PriorityList.h"

#include "Core/Memory.h"

PriorityList* UpdateList = nullptr;
PriorityList* RenderList = nullptr;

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

  if (entry == m_Cursor) {
    m_Cursor = nullptr;
    m_PendingNext = entry->next;
  }
  if (entry == m_PendingNext) m_PendingNext = entry->next;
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
