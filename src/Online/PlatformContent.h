// The playlist store that a session is given: besides its playlist it holds an override text (byte
// count and bytes) that the asset factory applies for the length of a game. Empty unless set.
#pragma once
#include "Core/Types.h"

class PlatformContent {
 public:
  PlatformContent() = default;
  ~PlatformContent();
  PlatformContent(const PlatformContent&) = delete;
  PlatformContent& operator=(const PlatformContent&) = delete;

  const u8* GetOverrideText() const { return m_OverrideText; }
  u32 GetOverrideSize() const { return m_OverrideSize; }
  // Keeps a copy of the text (on the calling thread's heap); false when there is no memory.
  bool SetOverrideText(const u8* bytes, u32 size);

 private:
  u32 m_OverrideSize = 0;
  u8* m_OverrideText = nullptr;
};
