// SHA-1 digest (FIPS 180-1), with the reset / input / result interface of the reference code.
#pragma once
#include "Core/Types.h"

class SHA1 {
 public:
  static constexpr u32 kDigestSize = 20;

  SHA1() { Reset(); }
  // The standard initial hash words, length 0, both flags cleared.
  void Reset();
  // Appends bytes; 0 on success. A length of 0 does nothing (0). Null bytes with a length, a context
  // whose Result was taken (which then becomes corrupted) or a corrupted context give 1.
  [[nodiscard]] i32 Input(const void* bytes, u32 length);
  // Writes the 20-byte digest (big-endian words); 0. 1 for a null output or a corrupted context.
  // A second Result writes the same digest again.
  [[nodiscard]] i32 Result(u8* digest);

  bool IsCorrupted() const { return m_Corrupted; }

 private:
  void ProcessBlock();
  void Pad();

  u32 m_Hash[5];
  u32 m_LengthLow = 0;   // message length in bits
  u32 m_LengthHigh = 0;
  u32 m_Index = 0;       // fill of m_Block
  u8 m_Block[64];
  bool m_Computed = false;
  bool m_Corrupted = false;
};

// One-call digest of a buffer; all zero for null bytes with a length (and nothing for a null digest).
void Sha1Digest(const void* bytes, u32 length, u8* digest);
