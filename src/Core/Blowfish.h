// The Blowfish block cipher (16 rounds, the standard pi-digit tables) in ECB mode, with the game's
// byte order: an 8-byte block is two little-endian words, bytes 0..3 the left half.
#pragma once
#include "Core/Types.h"

class Blowfish {
 public:
  Blowfish() {}

  // The standard key schedule; key bytes are used cyclically, at most the first 72 count. An empty
  // key leaves the initial tables as they are. Always true.
  bool SetKey(const u8* key, u32 length);
  void EncryptBlock(u32* left, u32* right) const;
  void DecryptBlock(u32* left, u32* right) const;
  // SetKey, then each whole 8-byte block of input enciphered into the same place of output; the
  // last length mod 8 bytes are neither transformed nor copied. input and output may be the same.
  bool Encrypt(const u8* key, u32 keyLength, const u8* input, u8* output, u32 length);
  // The same deciphering. Note that output comes before input here.
  bool Decrypt(const u8* key, u32 keyLength, u8* output, const u8* input, u32 length);

  bool IsKeyed() const { return m_Keyed; }

 private:
  u32 F(u32 x) const;

  bool m_Keyed = false;
  u32 m_P[18];
  u32 m_S[4][256];
};
