// The program's allocator: one heap per registered thread slot, with memory tags for statistics.
#pragma once
#include "Core/Types.h"

void SetThreadSlot(u32 slot, u64 threadId);
u64 CurrentThreadId();
void* MemAlloc(u32 size);
void MemFree(void* pointer);
void PushMemTag(u32 tag, u32 flag = 0);
void PopMemTag(u32 flag = 0);
