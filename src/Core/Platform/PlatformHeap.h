// The system allocator's settings for this program and the regular return of its free pages, so that
// what the GL driver and the libraries allocate and free each frame does not stay resident.
#pragma once
#include "Core/Types.h"

// Once at start-up, before the first big allocation: blocks of 128 KB and more come straight from the
// system and go back to it when freed, and a free top of the heap above 128 KB is given back, where
// the allocator's own rule would raise both limits to the largest block ever freed.
void ConfigureSystemAllocator();

// Gives the allocator's free pages back to the system; returns the milliseconds it took.
f64 GiveBackFreePages();

// The returns so far, for the memory report.
struct HeapTrimStats {
  u32 count = 0;
  f64 lastMs = 0, longestMs = 0;
};
HeapTrimStats HeapTrims();

// Called once a frame: every kFramesPerHeapTrim frames (16 s) the free pages go back.
constexpr u32 kFramesPerHeapTrim = 1024;
void TrimHeapIfDue(u64 frame);
