// The system allocator's settings for this program, so that what the GL driver and the libraries
// allocate and free does not stay resident after it is freed.
#pragma once

// Once at start-up, before the first big allocation: blocks of 128 KB and more come straight from the
// system and go back to it when freed, and a free top of the heap above 128 KB is given back, where
// the allocator's own rule would raise both limits to the largest block ever freed.
void ConfigureSystemAllocator();
