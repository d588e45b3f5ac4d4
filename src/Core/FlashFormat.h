// The stored layout of animation files (.baf) and of the settings-text pack (txtfiles.pak): record
// sizes, field offsets and units, declared once for the reader (FlashObject, TextFilePack) and the
// data generator's writer, plus the small bounds-checked byte access both of them use.
//
// An animation file is a u32 little-endian inflated size N followed by a zlib stream of N bytes.
// Inside the inflated data every offset counts from its first byte and every integer is
// little-endian. The text pack is big-endian throughout.
#pragma once
#include <cstring>

#include "Core/Types.h"

namespace FlashFormat {

// 10240 file units make one world unit; file y grows downward, world y upward.
constexpr f32 kUnitsPerWorldUnit = 10240.0f;

// The .baf file: inflated size, then the zlib stream.
constexpr u32 kFilePrefixSize = 4;

// Header at offset 0 of the inflated data.
constexpr u32 kHeaderSize = 40;
constexpr u32 kHeaderImageCount = 0;    // u16
constexpr u32 kHeaderClipCount = 2;     // u16
constexpr u32 kHeaderNameCount = 4;     // u16
constexpr u32 kHeaderReserved = 6;      // u16
constexpr u32 kHeaderImageOffset = 8;   // u32
constexpr u32 kHeaderClipOffset = 12;   // u32
constexpr u32 kHeaderNameOffset = 16;   // u32
constexpr u32 kHeaderFrameXMin = 20;    // i32, file units
constexpr u32 kHeaderFrameXMax = 24;    // i32
constexpr u32 kHeaderFrameYMin = 28;    // i32
constexpr u32 kHeaderFrameYMax = 32;    // i32
constexpr u32 kHeaderFrameRate = 36;    // f32, frames per second

// Image record.
constexpr u32 kImageSize = 56;
constexpr u32 kImageKind = 0;        // u32: kImageKindPixels, kImageKindFile, kImageKindPacked, else no texture
constexpr u32 kImageId = 4;          // u16 character id
constexpr u32 kImageXMin = 8;        // i32, file units
constexpr u32 kImageXMax = 12;       // i32
constexpr u32 kImageYMin = 16;       // i32
constexpr u32 kImageYMax = 20;       // i32
constexpr u32 kImageWidth = 32;      // u32 pixels
constexpr u32 kImageHeight = 36;     // u32 pixels
constexpr u32 kImageFileSize = 40;   // u32 byte size of a held image file or of packed pixels
constexpr u32 kImageDataOffset = 44; // u32 offset of the pixels, the held file or the packed pixels
constexpr u32 kImageKindPixels = 1;  // width x height x 4 bytes B, G, R, A, top row first, premultiplied
constexpr u32 kImageKindFile = 3;    // an image file (PNG) held in memory
// The pixels of kind 1 as one zlib stream of kImageFileSize bytes: what the renderer keeps of a
// texture it makes on demand, so loading copies it as it is and only a bind unpacks it.
constexpr u32 kImageKindPacked = 4;
constexpr u32 kBytesPerPixel = 4;
// A zlib stream unpacks to at most about this many times its size, so a packed image that claims
// more pixels than that is damaged.
constexpr u64 kMaxPackRatio = 1032;

// Clip record.
constexpr u32 kClipSize = 12;
constexpr u32 kClipId = 0;           // u16
constexpr u32 kClipFrameCount = 2;   // u16
constexpr u32 kClipLayer = 4;        // u16: 0 ordinary, kAttachLayer an attachment clip
constexpr u32 kClipTrackCount = 6;   // u16
constexpr u32 kClipTrackOffset = 8;  // u32
constexpr u32 kAttachLayer = 4;

// Track record.
constexpr u32 kTrackSize = 8;
constexpr u32 kTrackReserved = 0;    // u16, stored, not interpreted
constexpr u32 kTrackKeyCount = 2;    // u16
constexpr u32 kTrackKeyOffset = 4;   // u32

// Keyframe record; keys of a track are stored in ascending start frame.
constexpr u32 kKeySize = 36;
constexpr u32 kKeyStartFrame = 0;    // u16
constexpr u32 kKeyCharacter = 2;     // u16: 0 nothing, a clip id or an image id
constexpr u32 kKeyPlacement = 4;     // u8: kPlaceInherit, kPlaceMatrix, kPlaceTranslate
constexpr u32 kKeyColour = 8;        // u32 renderer colour layout; kInheritColour = the parent's
constexpr u32 kKeyA = 12;            // f32 matrix terms and translation, file units, file y down
constexpr u32 kKeyB = 16;
constexpr u32 kKeyTx = 20;
constexpr u32 kKeyC = 24;
constexpr u32 kKeyD = 28;
constexpr u32 kKeyTy = 32;
constexpr u8 kPlaceInherit = 0;
constexpr u8 kPlaceMatrix = 1;
constexpr u8 kPlaceTranslate = 2;
constexpr u32 kInheritColour = 0xFFFFFFFFu;

// Clip name entry.
constexpr u32 kNameEntrySize = 68;
constexpr u32 kNameClipId = 0;       // i32
constexpr u32 kNameText = 4;         // char[64], NUL-terminated ASCII
constexpr u32 kNameLength = 64;

// The settings-text pack, big-endian.
constexpr u32 kPackHeaderSize = 4;   // u32 entry count
constexpr u32 kPackEntrySize = 72;
constexpr u32 kPackEntryOffset = 0;  // u32 offset of the text from the start of the pack
constexpr u32 kPackEntrySizeField = 4;  // u32 byte size of the text
constexpr u32 kPackEntryName = 8;    // char[64], NUL-terminated, upper case
constexpr u32 kPackNameLength = 64;
constexpr const char* kPackFileName = "txtfiles.pak";
// Settings-text names: the asset name with this suffix (upper-cased in the pack).
constexpr const char* kSettingsSuffix = ".txt";
constexpr const char* kAnimFolder = "AnimFiles/";
constexpr const char* kAnimSuffix = ".baf";

// Settings-text words.
constexpr u32 kSettingsMaxName = 99;  // longer names are cut and their rest read as the next word

// Range check of [offset, offset + count * size) inside `total` bytes, in 64-bit arithmetic so
// that no product or sum of 32-bit fields can wrap.
inline bool InRange(u64 total, u64 offset, u64 count, u64 size) {
  return offset <= total && count * size <= total - offset;
}

[[nodiscard]] inline u16 ReadU16(const u8* p) { return u16(p[0] | (p[1] << 8)); }
[[nodiscard]] inline u32 ReadU32(const u8* p) {
  return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}
[[nodiscard]] inline i32 ReadI32(const u8* p) { return i32(ReadU32(p)); }
[[nodiscard]] inline f32 ReadF32(const u8* p) {
  u32 bits = ReadU32(p);
  f32 f;
  std::memcpy(&f, &bits, 4);
  return f;
}
[[nodiscard]] inline u32 ReadU32BE(const u8* p) {
  return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

inline void WriteU16(u8* p, u16 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
}
inline void WriteU32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}
inline void WriteI32(u8* p, i32 v) { WriteU32(p, u32(v)); }
inline void WriteF32(u8* p, f32 f) {
  u32 bits;
  std::memcpy(&bits, &f, 4);
  WriteU32(p, bits);
}
inline void WriteU32BE(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (24 - 8 * i));
}

}  // namespace FlashFormat
