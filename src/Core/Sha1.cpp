/*
 * Computes a SHA-1 digest of a message that may arrive in pieces. Input gathers bytes into a
 * 64-byte block, and ProcessBlock mixes each full block into the five hash words. Result pads the
 * message once and writes the words out; after it, Reset must come before new input.
 */
#include "Core/Sha1.h"

#include <cstring>

namespace {
// n must lie from 1 to 31, because a shift by 32 is undefined.
inline u32 Rol(u32 x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

void SHA1::Reset() {
  m_Hash[0] = 0x67452301u;
  m_Hash[1] = 0xEFCDAB89u;
  m_Hash[2] = 0x98BADCFEu;
  m_Hash[3] = 0x10325476u;
  m_Hash[4] = 0xC3D2E1F0u;
  m_LengthLow = m_LengthHigh = 0;
  m_Index = 0;
  std::memset(m_Block, 0, sizeof m_Block);
  m_Computed = false;
  m_Corrupted = false;
}

i32 SHA1::Input(const void* bytes, u32 length) {
  if (length == 0) return 0;
  if (!bytes) return 1;
  // The padding is already mixed into the hash, so no more bytes can follow.
  if (m_Computed) {
    m_Corrupted = true;
    return 1;
  }
  if (m_Corrupted) return 1;
  const u8* p = static_cast<const u8*>(bytes);
  while (length-- && !m_Corrupted) {
    m_Block[m_Index++] = *p++;
    m_LengthLow += 8;
    // The low word wraps to exactly 0 after 2^32 bits (512 MiB), as it grows in steps of 8.
    if (m_LengthLow == 0) {
      ++m_LengthHigh;
      if (m_LengthHigh == 0) m_Corrupted = true;  // more than 2^64 - 1 bits
    }
    if (m_Index == 64) ProcessBlock();
  }
  return m_Corrupted ? 1 : 0;
}

void SHA1::ProcessBlock() {
  static constexpr u32 K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
  u32 w[80];
  for (int t = 0; t < 16; ++t)
    w[t] = u32(m_Block[t * 4]) << 24 | u32(m_Block[t * 4 + 1]) << 16 | u32(m_Block[t * 4 + 2]) << 8 | m_Block[t * 4 + 3];
  for (int t = 16; t < 80; ++t) w[t] = Rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  u32 a = m_Hash[0], b = m_Hash[1], c = m_Hash[2], d = m_Hash[3], e = m_Hash[4];
  for (int t = 0; t < 80; ++t) {
    u32 f;
    if (t < 20) f = (b & c) | (~b & d);
    else if (t < 40) f = b ^ c ^ d;
    else if (t < 60) f = (b & c) | (b & d) | (c & d);
    else f = b ^ c ^ d;
    u32 temp = Rol(a, 5) + f + e + w[t] + K[t / 20];
    e = d;
    d = c;
    c = Rol(b, 30);
    b = a;
    a = temp;
  }
  m_Hash[0] += a;
  m_Hash[1] += b;
  m_Hash[2] += c;
  m_Hash[3] += d;
  m_Hash[4] += e;
  // Pad relies on this reset to fill its second block from the start.
  m_Index = 0;
}

void SHA1::Pad() {
  // 0x80, zeros, and the 64-bit big-endian bit length in the last 8 bytes of a block.
  m_Block[m_Index++] = 0x80;
  // The length needs bytes 56 to 63. A 55-byte tail leaves the index at 56 and fits; a 56-byte
  // tail leaves 57, so a further block carries the length.
  if (m_Index > 56) {
    while (m_Index < 64) m_Block[m_Index++] = 0;
    ProcessBlock();
  }
  while (m_Index < 56) m_Block[m_Index++] = 0;
  for (int i = 0; i < 4; ++i) m_Block[56 + i] = u8(m_LengthHigh >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) m_Block[60 + i] = u8(m_LengthLow >> (24 - 8 * i));
  ProcessBlock();
}

i32 SHA1::Result(u8* digest) {
  if (!digest || m_Corrupted) return 1;
  if (!m_Computed) {
    Pad();
    std::memset(m_Block, 0, sizeof m_Block);  // the message is no longer kept
    m_LengthLow = m_LengthHigh = 0;
    m_Computed = true;
  }
  // Byte 5 comes from word 1, shifted right by 16.
  for (u32 i = 0; i < kDigestSize; ++i) digest[i] = u8(m_Hash[i / 4] >> (24 - 8 * (i % 4)));
  return 0;
}

void Sha1Digest(const void* bytes, u32 length, u8* digest) {
  SHA1 sha;
  const bool ok = sha.Input(bytes, length) == 0 && sha.Result(digest) == 0;
  // A refused input leaves no digest to write: zeros rather than whatever the buffer held.
  if (!ok && digest) std::memset(digest, 0, SHA1::kDigestSize);
}
