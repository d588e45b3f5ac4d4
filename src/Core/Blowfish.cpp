/*
 * Runs a 16-round Feistel cipher over buffers and builds its key schedule with the cipher itself.
 * SetKey mixes the key into m_P, then replaces m_P and m_S with successive outputs of
 * EncryptBlock, which reads those same tables. Encrypt and Decrypt rebuild the whole schedule on
 * each call, so an object holds only the key set last.
 */
#include "Core/Blowfish.h"

#include <cstring>

#include "Core/BlowfishTables.h"

namespace {
inline u32 ReadLE(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
inline void WriteLE(u8* p, u32 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
  p[2] = u8(v >> 16);
  p[3] = u8(v >> 24);
}
constexpr u32 kMaxKeyBytes = 72;
}  // namespace

u32 Blowfish::F(u32 x) const {
  return ((m_S[0][x >> 24] + m_S[1][(x >> 16) & 0xFF]) ^ m_S[2][(x >> 8) & 0xFF]) + m_S[3][x & 0xFF];
}

bool Blowfish::SetKey(const u8* key, u32 length) {
  std::memcpy(m_P, kBlowfishInitialP, sizeof m_P);
  std::memcpy(m_S, kBlowfishInitialS, sizeof m_S);
  if (length > kMaxKeyBytes) length = kMaxKeyBytes;
  // A null or empty key skips the mixing, which also keeps the modulo below from dividing by zero.
  if (key && length > 0) {
    u32 j = 0;
    for (u32 i = 0; i < 18; ++i) {
      u32 word = 0;
      for (int k = 0; k < 4; ++k) {
        word = (word << 8) | key[j];  // big-endian, the key repeated cyclically
        j = (j + 1) % length;
      }
      m_P[i] ^= word;
    }
  }
  // The pair carries over from step to step, and each encryption already uses the entries just
  // written, so the order of these loops is fixed.
  u32 l = 0, r = 0;
  for (u32 i = 0; i < 18; i += 2) {
    EncryptBlock(&l, &r);
    m_P[i] = l;
    m_P[i + 1] = r;
  }
  for (u32 s = 0; s < 4; ++s)
    for (u32 i = 0; i < 256; i += 2) {
      EncryptBlock(&l, &r);
      m_S[s][i] = l;
      m_S[s][i + 1] = r;
    }
  m_Keyed = true;
  return true;
}

void Blowfish::EncryptBlock(u32* left, u32* right) const {
  u32 l = *left, r = *right;
  for (int i = 0; i < 16; ++i) {
    l ^= m_P[i];
    r ^= F(l);
    u32 t = l;
    l = r;
    r = t;
  }
  // Undoes the last round's swap, so DecryptBlock can run the same steps with m_P taken from 17
  // down to 0.
  u32 t = l;
  l = r;
  r = t;
  r ^= m_P[16];
  l ^= m_P[17];
  *left = l;
  *right = r;
}

void Blowfish::DecryptBlock(u32* left, u32* right) const {
  u32 l = *left, r = *right;
  for (int i = 17; i > 1; --i) {
    l ^= m_P[i];
    r ^= F(l);
    u32 t = l;
    l = r;
    r = t;
  }
  u32 t = l;
  l = r;
  r = t;
  r ^= m_P[1];
  l ^= m_P[0];
  *left = l;
  *right = r;
}

bool Blowfish::Encrypt(const u8* key, u32 keyLength, const u8* input, u8* output, u32 length) {
  SetKey(key, keyLength);
  // With a null buffer the new key is still set.
  if (!input || !output) return true;
  for (u32 at = 0; at + 8 <= length; at += 8) {
    // The game's block order: two little-endian words, bytes 0..3 the left half.
    u32 l = ReadLE(input + at), r = ReadLE(input + at + 4);
    EncryptBlock(&l, &r);
    WriteLE(output + at, l);
    WriteLE(output + at + 4, r);
  }
  return true;
}

bool Blowfish::Decrypt(const u8* key, u32 keyLength, u8* output, const u8* input, u32 length) {
  SetKey(key, keyLength);
  if (!input || !output) return true;
  for (u32 at = 0; at + 8 <= length; at += 8) {
    u32 l = ReadLE(input + at), r = ReadLE(input + at + 4);
    DecryptBlock(&l, &r);
    WriteLE(output + at, l);
    WriteLE(output + at + 4, r);
  }
  return true;
}
