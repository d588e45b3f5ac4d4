#include "Online/PlatformContent.h"

#include <cstring>

#include "Core/Memory.h"

PlatformContent::~PlatformContent() {
  if (m_OverrideText) MemFree(m_OverrideText);
}

bool PlatformContent::SetOverrideText(const u8* bytes, u32 size) {
  u8* copy = nullptr;
  if (bytes && size > 0) {
    copy = static_cast<u8*>(MemAlloc(size));
    if (!copy) return false;
    std::memcpy(copy, bytes, size);
  }
  if (m_OverrideText) MemFree(m_OverrideText);
  m_OverrideText = copy;
  m_OverrideSize = copy ? size : 0;
  return true;
}
