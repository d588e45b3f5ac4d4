/*
 * Locates the chunks of a RIFF file held in memory and copies parts of them out on request. Open
 * comes first: it records where each chunk's data starts and how long it is, and the other methods
 * work from those records. The object keeps no pointer to the file, so the caller passes the same
 * bytes again to each method that reads them.
 */
#include "Core/Platform/AudioWaveFile.h"

#include <cstring>

namespace {
constexpr u32 kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr u32 kFmt = MakeFourCC('f', 'm', 't', ' ');
constexpr u32 kData = MakeFourCC('d', 'a', 't', 'a');
constexpr u32 kDpds = MakeFourCC('d', 'p', 'd', 's');
constexpr u32 kWave = MakeFourCC('W', 'A', 'V', 'E');
constexpr u32 kXwma = MakeFourCC('X', 'W', 'M', 'A');

u16 Le16(const u8* p) { return u16(p[0] | (p[1] << 8)); }
u32 Le32(const u8* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

// True when [offset, offset + count) lies inside a buffer of size bytes (no wrap: all in 64 bits).
bool Inside(u64 offset, u64 count, u64 size) { return offset <= size && count <= size - offset; }
}  // namespace

// Reads 18 bytes with no size check. The 40-byte area GetFormat fills is long enough, and after a
// 16-byte 'fmt ' chunk its zeroed tail gives a cbSize of 0.
WaveFormatView ReadWaveFormat(const u8* f) {
  return {Le16(f), Le16(f + 2), Le32(f + 4), Le32(f + 8), Le16(f + 12), Le16(f + 14), Le16(f + 16)};
}

HResult RiffChunk::Find(const u8* file, u64 size) {
  // Cleared first, so a failed search on a reused descriptor doesn't leave it marked as found.
  flags &= ~1u;
  if (!file) return kResultFail;
  u64 pos = 0;
  // Children start after the form type: with RIFF at 0 its dataOffset is 8, so their search begins
  // at 12.
  if (parent) pos = u64(parent->dataOffset) + (parent->fourCC == kRiff ? 4 : 0);
  while (Inside(pos, 8, size)) {
    u32 id = Le32(file + pos);
    u64 chunkSize = Le32(file + pos + 4);
    if (id == fourCC) {
      // A chunk that claims more bytes than the file holds is damaged: nothing in it can be trusted.
      if (!Inside(pos + 8, chunkSize, size)) return kResultFail;
      dataOffset = u32(pos + 8);
      dataSize = u32(chunkSize);
      flags |= 1;
      return kResultOk;
    }
    // At least 8 is added in 64 bits, so a chunk size of 0 or 0xFFFFFFFF still moves forward and
    // the loop ends.
    pos += 8 + chunkSize;  // odd sizes are not padded in these files
  }
  return kResultFail;
}

HResult RiffChunk::ReadData(u64 offset, void* destination, u64 count, const u8* file, u64 size) const {
  if (!IsValid() || !Inside(offset, count, dataSize)) return kResultFail;
  u64 start = u64(dataOffset) + offset;
  // Checked again because the size passed now may be smaller than the one Find saw.
  if (!Inside(start, count, size)) return kResultFail;
  if (count) std::memcpy(destination, file + start, count);
  return kResultOk;
}

WaveFile::WaveFile() {
  m_RiffChunk.fourCC = kRiff;
  m_FmtChunk.fourCC = kFmt;
  m_DataChunk.fourCC = kData;
  m_DpdsChunk.fourCC = kDpds;
  LinkChildren();
}

WaveFile::WaveFile(const WaveFile& other)
    : m_RiffChunk(other.m_RiffChunk), m_FmtChunk(other.m_FmtChunk), m_DataChunk(other.m_DataChunk), m_DpdsChunk(other.m_DpdsChunk) {
  LinkChildren();
}

WaveFile& WaveFile::operator=(const WaveFile& other) {
  m_RiffChunk = other.m_RiffChunk;
  m_FmtChunk = other.m_FmtChunk;
  m_DataChunk = other.m_DataChunk;
  m_DpdsChunk = other.m_DpdsChunk;
  LinkChildren();
  return *this;
}

// The parent is an address inside this object; a plain member copy would leave the children
// pointing into the source object.
void WaveFile::LinkChildren() { m_FmtChunk.parent = m_DataChunk.parent = m_DpdsChunk.parent = &m_RiffChunk; }

HResult WaveFile::Open(const u8* file, u64 size) {
  HResult hr = m_RiffChunk.Find(file, size);
  if (hr != kResultOk) return hr;
  // RIFF has to be found before these, since their search starts from its dataOffset.
  if ((hr = m_FmtChunk.Find(file, size)) != kResultOk) return hr;
  if ((hr = m_DataChunk.Find(file, size)) != kResultOk) return hr;
  // The packet table is optional here; the loaders fail later without it. A 'dpds' chunk that
  // passes the end of the file is simply not found.
  (void)m_DpdsChunk.Find(file, size);

  u8 form[4];
  if (m_RiffChunk.ReadData(0, form, 4, file, size) != kResultOk) return kResultFail;
  u32 type = Le32(form);
  if (type != kWave && type != kXwma) return kResultNotFound;
  return kResultOk;
}

HResult WaveFile::GetFormat(u8* format, u8* extended, const u8* file, u64 size) const {
  if (!m_FmtChunk.IsValid()) return kResultFail;
  u32 chunkSize = m_FmtChunk.dataSize;
  // Fourteen bytes reach to the end of blockAlign. bitsPerSample ends at 16, hence the stricter
  // test for PCM and WMA below.
  if (chunkSize < 14) return kResultInvalidData;
  u32 copy = chunkSize < 40 ? chunkSize : 40;
  std::memset(format, 0, 40);
  if (m_FmtChunk.ReadData(0, format, copy, file, size) != kResultOk) return kResultFail;

  u16 tag = Le16(format);
  switch (tag) {
    case kWaveFormatPcm:
    case kWaveFormatWmaudio2:
    case kWaveFormatWmaudio3:
      if (chunkSize < 16) return kResultInvalidData;
      if (extended) {
        std::memset(extended, 0, 52);
        std::memcpy(extended, format, 16);
        if (chunkSize >= 18) std::memcpy(extended + 16, format + 16, 2);
      }
      return kResultOk;
    case kWaveFormatXma2:
      if (chunkSize != 52) return kResultInvalidData;
      if (!extended) return kResultInvalidArg;
      // Read from the file again, because format holds only the first 40 of the 52 bytes.
      return m_FmtChunk.ReadData(0, extended, 52, file, size);
    case kWaveFormatExtensible:
      if (chunkSize < 40) return kResultInvalidData;
      // Succeeds without writing to extended.
      return kResultOk;
    default:
      return kResultNotSupported;
  }
}

HResult WaveFile::ReadSampleData(u64 offset, void* destination, u64 count, u64* read, const u8* file, u64 size) const {
  if (read) *read = 0;
  if (!m_DataChunk.IsValid()) return kResultFail;
  // With 1000 bytes of data, asking for 300 at offset 900 gives 100. Offset 1000 succeeds with 0
  // bytes read, while 1001 fails in ReadData.
  u64 available = offset < m_DataChunk.dataSize ? m_DataChunk.dataSize - offset : 0;
  if (count > available) count = available;
  HResult hr = m_DataChunk.ReadData(offset, destination, count, file, size);
  if (hr == kResultOk && read) *read = count;
  return hr;
}

HResult WaveFile::GetPacketTableSize(u32* packetCount, u32* tableBytes, const u8* file, u64 size) const {
  if (!m_DpdsChunk.IsValid()) return kResultInvalidHandle;
  u8 align[2];
  if (m_FmtChunk.ReadData(12, align, 2, file, size) != kResultOk) return kResultInvalidData;
  u32 blockAlign = Le16(align);
  if (blockAlign == 0) return kResultInvalidData;
  // A partial last packet is not counted: 10000 bytes at an alignment of 4096 make 2 packets,
  // which need 8 table bytes.
  u64 count = m_DataChunk.dataSize / blockAlign;
  // Every packet needs its cumulative count in the table; a short table would be read past its end.
  if (u64(m_DpdsChunk.dataSize) < count * 4) return kResultInvalidData;
  *packetCount = u32(count);
  *tableBytes = m_DpdsChunk.dataSize;
  return kResultOk;
}

HResult WaveFile::GetPacketTable(void* destination, const u8* file, u64 size) const {
  if (!m_DpdsChunk.IsValid()) return kResultInvalidHandle;
  // Copies the whole chunk, so destination must hold the tableBytes that GetPacketTableSize
  // reports, which can be more than 4 per packet.
  return m_DpdsChunk.ReadData(0, destination, m_DpdsChunk.dataSize, file, size);
}
