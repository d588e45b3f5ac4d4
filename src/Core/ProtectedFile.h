// The layout of the game's protected files (enciphered music, ambience and narrator sounds, and the
// built-in playlists), shared by the readers and by the data generator's writer.
//
// The whole file is enciphered with Blowfish (16-byte key, game byte order, see Blowfish.h). After
// deciphering:
//   offset 0, 4 bytes:  u32 little-endian, the body's length (sound files; playlists ignore it)
//   offset 4, 20 bytes: SHA-1 of every byte from offset 24 to the end of the file
//   offset 24:          the body, then filler up to a multiple of 8 bytes
#pragma once
#include <vector>

#include "Core/Types.h"

constexpr u32 kProtectedLengthOffset = 0;
constexpr u32 kProtectedDigestOffset = 4;
constexpr u32 kProtectedHeaderSize = 24;
constexpr u32 kProtectedKeySize = 16;

// Builds a file's key from its name: the part after the last '\' or '/', letters a to z upper-cased,
// folded from startValue (value = value * (c >> (i mod 4)) + c over the signed bytes c at positions
// i, in 32-bit arithmetic), then four outputs of a MersenneTwister seeded with the value as the
// little-endian words of the key.
void BuildProtectedFileKey(const char* name, u32 startValue, u8* key);
// The start values of the sound and playlist keys (settings, with the built-in values as defaults).
u32 ProtectedSoundKeyStart();
u32 ProtectedPlaylistKeyStart();

// A deciphered protected file. The buffer is a block of the reading thread's arena.
struct ProtectedFileData {
  u8* buffer = nullptr;     // the whole deciphered file (null when it could not be allocated)
  u32 fileSize = 0;
  u32 declaredLength = 0;   // the u32 at offset 0
  bool digestMatches = false;

  const u8* Body() const { return buffer ? buffer + kProtectedHeaderSize : nullptr; }
  // The bytes after the header that the file really holds.
  u32 BodyAvailable() const { return buffer && fileSize > kProtectedHeaderSize ? fileSize - kProtectedHeaderSize : 0; }
  // The declared length, cut to what the file holds (a damaged length never reaches past the end).
  u32 BodyLength() const { return declaredLength < BodyAvailable() ? declaredLength : BodyAvailable(); }
};

// Deciphers a protected file's bytes into a new arena block and checks the digest: each differing
// digest byte logs checksumMessage with LogError, and the reader goes on with the body all the same.
// False when the file is shorter than the header or the buffer cannot be allocated (nothing held).
[[nodiscard]] bool DecipherProtectedFile(const u8* file, u32 fileSize, const u8* key, const char* checksumMessage,
                                         ProtectedFileData* out);
// Reads the data folder's file `name` (PlatformFileIO) and deciphers it as above.
[[nodiscard]] bool ReadProtectedFile(const char* name, const u8* key, const char* checksumMessage,
                                     ProtectedFileData* out);
// Frees the buffer (on the thread that read it) and empties the record.
void ReleaseProtectedFile(ProtectedFileData* data);

// The writer: header (length field and digest), body and zero filler up to a multiple of 8, all
// enciphered with the key. The data generator's side; it uses the system allocator.
[[nodiscard]] std::vector<u8> WriteProtectedFile(const u8* body, u32 bodyLength, u32 lengthField, const u8* key);
