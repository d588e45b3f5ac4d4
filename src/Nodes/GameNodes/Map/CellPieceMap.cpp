/*
 * Keeps cell and pointer pairs sorted by cell in one growing array. Find, Insert and Remove all
 * start from LowerBound, which gives the cell's place or the place where it would go, so each
 * compares the cell there before using the pair.
 */
#include "Nodes/GameNodes/Map/CellPieceMap.h"

#include <cstring>

#include "Core/Memory.h"

// With cells 3, 7 and 9 stored, 7 gives 1, 8 gives 2, and 10 gives 3, which equals m_Count and
// must not be read.
u32 CellPieceMap::LowerBound(u32 cell) const {
  if (m_Count < kLinearLimit) {
    u32 i = 0;
    while (i < m_Count && m_Pairs[i].cell < cell) ++i;
    return i;
  }
  u32 lo = 0, hi = m_Count;
  while (lo < hi) {
    const u32 mid = lo + (hi - lo) / 2;
    if (m_Pairs[mid].cell < cell)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void* CellPieceMap::Find(u32 cell) const {
  const u32 i = LowerBound(cell);
  return (i < m_Count && m_Pairs[i].cell == cell) ? m_Pairs[i].pointer : nullptr;
}

bool CellPieceMap::Insert(u32 cell, void* pointer) {
  const u32 at = LowerBound(cell);
  if (at < m_Count && m_Pairs[at].cell == cell) {
    // The old pointer is neither freed nor returned, so a caller that still needs it must fetch it
    // with Find first.
    m_Pairs[at].pointer = pointer;
    return true;
  }
  if (m_Count == m_Capacity) {
    const u32 capacity = m_Capacity + kGrowth;
    auto* grown = static_cast<Pair*>(MemAlloc(capacity * sizeof(Pair)));
    if (!grown) return false;
    if (m_Count) std::memcpy(grown, m_Pairs, m_Count * sizeof(Pair));
    if (m_Pairs) MemFree(m_Pairs);
    m_Pairs = grown;
    m_Capacity = capacity;
  }
  std::memmove(m_Pairs + at + 1, m_Pairs + at, (m_Count - at) * sizeof(Pair));
  m_Pairs[at] = Pair{cell, pointer};
  ++m_Count;
  return true;
}

void* CellPieceMap::Remove(u32 cell) {
  const u32 at = LowerBound(cell);
  if (at >= m_Count || m_Pairs[at].cell != cell) return nullptr;
  void* pointer = m_Pairs[at].pointer;
  std::memmove(m_Pairs + at, m_Pairs + at + 1, (m_Count - at - 1) * sizeof(Pair));
  --m_Count;
  return pointer;
}

void CellPieceMap::Clear() {
  if (m_Pairs) MemFree(m_Pairs);
  m_Pairs = nullptr;
  m_Count = 0;
  m_Capacity = 0;
}
