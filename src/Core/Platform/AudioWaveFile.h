// The sound file reader: finds the RIFF chunks of an xWMA (or WAVE) file held in memory and copies out
// its format, its sample data and its 'dpds' packet table. Every size and offset is checked against the
// bytes it is given, in 64-bit arithmetic, so a truncated or lying file fails instead of over-reading.
#pragma once
#include "Core/Types.h"

// Results in the Windows HRESULT numbering the log messages print (0 is success).
using HResult = u32;
inline constexpr HResult kResultOk = 0;
inline constexpr HResult kResultFail = 0x80004005;           // a chunk is missing or passes the end
inline constexpr HResult kResultNotFound = 0x80070002;       // the form is neither WAVE nor XWMA
inline constexpr HResult kResultInvalidHandle = 0x80070006;  // no 'dpds' chunk
inline constexpr HResult kResultInvalidData = 0x8007000D;    // a format or table that does not add up
inline constexpr HResult kResultNotSupported = 0x80070032;   // a format tag the reader does not know
inline constexpr HResult kResultInvalidArg = 0x80070057;

constexpr u32 MakeFourCC(char a, char b, char c, char d) {
  return u32(u8(a)) | (u32(u8(b)) << 8) | (u32(u8(c)) << 16) | (u32(u8(d)) << 24);
}

inline constexpr u16 kWaveFormatPcm = 0x0001;
inline constexpr u16 kWaveFormatWmaudio2 = 0x0161;
inline constexpr u16 kWaveFormatWmaudio3 = 0x0162;
inline constexpr u16 kWaveFormatXma2 = 0x0166;
inline constexpr u16 kWaveFormatExtensible = 0xFFFE;

// The fields of a WAVEFORMATEX (18 bytes, little-endian) as they lie at the start of a format area.
struct WaveFormatView {
  u16 formatTag;
  u16 channels;
  u32 samplesPerSec;
  u32 avgBytesPerSec;
  u16 blockAlign;
  u16 bitsPerSample;
  u16 cbSize;
};
[[nodiscard]] WaveFormatView ReadWaveFormat(const u8* format);

// One chunk descriptor: found by its FourCC, inside a parent (the RIFF chunk) or at the file's start.
struct RiffChunk {
  u32 fourCC = 0;
  const RiffChunk* parent = nullptr;
  u32 dataOffset = 0;
  u32 dataSize = 0;
  u32 flags = 0;  // bit 0: found

  bool IsValid() const { return (flags & 1) != 0; }
  [[nodiscard]] HResult Find(const u8* file, u64 size);
  // Copies count bytes from the chunk's data at offset; kResultFail when that passes the chunk or the file.
  [[nodiscard]] HResult ReadData(u64 offset, void* destination, u64 count, const u8* file, u64 size) const;
};

class WaveFile {
 public:
  WaveFile();
  // Copies keep their children pointing at their own RIFF descriptor.
  WaveFile(const WaveFile& other);
  WaveFile& operator=(const WaveFile& other);

  // Finds RIFF, 'fmt ', 'data' and (optionally) 'dpds', and checks the form type.
  [[nodiscard]] HResult Open(const u8* file, u64 size);
  // format: 40 bytes, min('fmt ' size, 40) copied and the rest zeroed. extended (52 bytes, optional):
  // the first 16 bytes and cbSize for PCM and WMA, the whole 52 bytes for XMA2.
  HResult GetFormat(u8* format, u8* extended, const u8* file, u64 size) const;
  [[nodiscard]] HResult ReadSampleData(u64 offset, void* destination, u64 count, u64* read, const u8* file,
                                       u64 size) const;
  // packetCount: 'data' size / the format's block alignment; tableBytes: the 'dpds' size, which must
  // hold at least one u32 per packet.
  HResult GetPacketTableSize(u32* packetCount, u32* tableBytes, const u8* file, u64 size) const;
  HResult GetPacketTable(void* destination, const u8* file, u64 size) const;

  u32 GetSampleDataSize() const { return m_DataChunk.dataSize; }

 private:
  void LinkChildren();

  RiffChunk m_RiffChunk;
  RiffChunk m_FmtChunk;
  RiffChunk m_DataChunk;
  RiffChunk m_DpdsChunk;
};
