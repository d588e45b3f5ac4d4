// A small map from a cell index to a pointer the map owns (a piece or a record), kept sorted by cell
// so that a cell's entry is found by a scan while the map is small and by binary search once it
// holds eight or more. The pair array comes from the program's allocator and grows 32 pairs at a
// time; Clear frees it but not what the pointers point to.
#pragma once
#include "Core/Types.h"

class CellPieceMap {
 public:
  static constexpr u32 kGrowth = 32;
  static constexpr u32 kLinearLimit = 8;

  struct Pair {
    u32 cell;
    void* pointer;
  };

  CellPieceMap() = default;
  ~CellPieceMap() { Clear(); }
  CellPieceMap(const CellPieceMap&) = delete;
  CellPieceMap& operator=(const CellPieceMap&) = delete;

  // The pointer of the cell, or null.
  void* Find(u32 cell) const;
  // Inserts in cell order; a cell already present gets the new pointer. False when the array cannot
  // grow (nothing changes then).
  bool Insert(u32 cell, void* pointer);
  // Removes the cell's pair (closing the gap) and returns its pointer, null when the cell has none.
  void* Remove(u32 cell);
  // Frees the pair array; count, array and capacity become 0.
  void Clear();

  u32 Count() const { return m_Count; }
  const Pair& At(u32 i) const { return m_Pairs[i]; }

 private:
  // Position of the first pair whose cell is not below the given one.
  u32 LowerBound(u32 cell) const;

  u32 m_Count = 0;
  Pair* m_Pairs = nullptr;
  u32 m_Capacity = 0;
};
