// Snapshots of the thread heaps' tag statistics (live blocks and bytes of every tag in every slot)
// and what changed between two of them, for tests that check that a round trip gives back every
// block it took.
#pragma once
#include <string>

#include "Core/Memory.h"

struct HeapSnapshot {
  HeapArena::TagStats stats[kThreadSlotCount][kMemTagCount] = {};

  static HeapSnapshot Take() {
    HeapSnapshot s;
    for (u32 slot = 0; slot < kThreadSlotCount; ++slot)
      for (u32 tag = 0; tag < kMemTagCount; ++tag) s.stats[slot][tag] = ThreadArena(slot)->Stats(tag);
    return s;
  }
  // Empty when both hold the same counts; otherwise one line per slot and tag that differs.
  static std::string Difference(const HeapSnapshot& before, const HeapSnapshot& after) {
    std::string text;
    for (u32 slot = 0; slot < kThreadSlotCount; ++slot)
      for (u32 tag = 0; tag < kMemTagCount; ++tag) {
        const HeapArena::TagStats& a = before.stats[slot][tag];
        const HeapArena::TagStats& b = after.stats[slot][tag];
        if (a.count == b.count && a.bytes == b.bytes) continue;
        text += "slot " + std::to_string(slot) + " tag " + std::to_string(tag) + ": " + std::to_string(a.count) +
                " blocks / " + std::to_string(a.bytes) + " bytes, now " + std::to_string(b.count) + " / " +
                std::to_string(b.bytes) + "\n";
      }
    return text;
  }
};
