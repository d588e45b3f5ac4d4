/*
 * Reads and writes the enciphered file format. A reader first derives the 16-byte key from the
 * file's name and a start value, then ReadProtectedFile loads the raw bytes and hands them to
 * DecipherProtectedFile, which fills a ProtectedFileData that the caller must give back to
 * ReleaseProtectedFile. WriteProtectedFile runs the same steps in reverse, so header layout,
 * digest range and padding have to stay in step between the two.
 */
#include "Core/ProtectedFile.h"

#include <cstring>

#include "Core/Blowfish.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Random.h"
#include "Core/Settings.h"
#include "Core/Sha1.h"

void BuildProtectedFileKey(const char* name, u32 startValue, u8* key) {
  const char* base = name ? name : "";
  for (const char* p = base; *p; ++p)
    if (*p == '\\' || *p == '/') base = p + 1;
  u32 value = startValue;
  for (u32 i = 0; base[i]; ++i) {
    char ch = base[i];
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    i32 c = i8(ch);          // as a signed byte
    i32 shifted = c >> (i % 4);  // arithmetic shift
    // Wraps modulo 2^32. For "ab" from start value 1: 'A' gives 1 * 65 + 65 = 130, then 'B' gives
    // 130 * (66 >> 1) + 66 = 4356.
    value = value * u32(shifted) + u32(c);
  }
  MersenneTwister twister(value);
  for (u32 w = 0; w < 4; ++w) {
    u32 word = twister.NextU32();
    key[w * 4 + 0] = u8(word);
    key[w * 4 + 1] = u8(word >> 8);
    key[w * 4 + 2] = u8(word >> 16);
    key[w * 4 + 3] = u8(word >> 24);
  }
}

u32 ProtectedSoundKeyStart() { return u32(GetSettingU64(kSettingSoundKeyStart)); }
u32 ProtectedPlaylistKeyStart() { return u32(GetSettingU64(kSettingPlaylistKeyStart)); }

bool DecipherProtectedFile(const u8* file, u32 fileSize, const u8* key, const char* checksumMessage,
                           ProtectedFileData* out) {
  if (!out) return false;
  *out = ProtectedFileData{};
  if (!file || fileSize < kProtectedHeaderSize) return false;
  u8* buffer = static_cast<u8*>(MemAlloc(fileSize));
  if (!buffer) return false;
  // The filler of a well-made file makes its length a multiple of 8; any tail of a damaged file is
  // kept as it came rather than left undefined.
  std::memcpy(buffer + (fileSize & ~7u), file + (fileSize & ~7u), fileSize & 7u);
  Blowfish cipher;
  cipher.Decrypt(key, kProtectedKeySize, buffer, file, fileSize);
  u8 digest[SHA1::kDigestSize];
  // The digest covers the filler as well as the body, so it does not depend on the declared
  // length.
  Sha1Digest(buffer + kProtectedHeaderSize, fileSize - kProtectedHeaderSize, digest);
  bool matches = true;
  for (u32 i = 0; i < SHA1::kDigestSize; ++i) {
    if (digest[i] != buffer[kProtectedDigestOffset + i]) {
      matches = false;
      if (checksumMessage) LogError("%s", checksumMessage);
    }
  }
  out->buffer = buffer;
  out->fileSize = fileSize;
  out->declaredLength = u32(buffer[0]) | u32(buffer[1]) << 8 | u32(buffer[2]) << 16 | u32(buffer[3]) << 24;
  // A mismatch is only recorded; the return value stays true, so a caller that cares must test
  // digestMatches.
  out->digestMatches = matches;
  return true;
}

bool ReadProtectedFile(const char* name, const u8* key, const char* checksumMessage, ProtectedFileData* out) {
  if (!out) return false;
  *out = ProtectedFileData{};
  void* file = nullptr;
  u32 size = 0;
  if (PlatformFileIO::ReadWholeFileA(name, &file, &size, static_cast<u32>(MemTag::Default)) != 0) return false;
  bool ok = DecipherProtectedFile(static_cast<const u8*>(file), size, key, checksumMessage, out);
  // The deciphered copy has its own buffer, so the raw file is freed on success and failure alike.
  PlatformFileIO::FreeFileData(file);
  return ok;
}

void ReleaseProtectedFile(ProtectedFileData* data) {
  if (!data) return;
  if (data->buffer) MemFree(data->buffer);
  *data = ProtectedFileData{};
}

std::vector<u8> WriteProtectedFile(const u8* body, u32 bodyLength, u32 lengthField, const u8* key) {
  u32 plain = kProtectedHeaderSize + bodyLength;
  // Rounds up to whole 8-byte cipher blocks: a 10-byte body gives 34 bytes, padded to 40.
  u32 padded = (plain + 7u) & ~7u;
  std::vector<u8> bytes(padded, 0);
  bytes[0] = u8(lengthField);
  bytes[1] = u8(lengthField >> 8);
  bytes[2] = u8(lengthField >> 16);
  bytes[3] = u8(lengthField >> 24);
  if (body && bodyLength) std::memcpy(bytes.data() + kProtectedHeaderSize, body, bodyLength);
  // Must come after the body is in place and before enciphering, since the reader hashes
  // deciphered bytes.
  Sha1Digest(bytes.data() + kProtectedHeaderSize, padded - kProtectedHeaderSize, bytes.data() + kProtectedDigestOffset);
  Blowfish cipher;
  cipher.Encrypt(key, kProtectedKeySize, bytes.data(), bytes.data(), padded);
  return bytes;
}
