// The xWMA writer and reader together: a written file decodes back to the signal it was made from,
// and damaged files (truncated, lying sizes, short tables) are refused without reading past the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/Platform/AudioWaveFile.h"
#include "Core/Platform/AudioWmaCodec.h"

namespace {

std::vector<i16> Sine(u32 frames, u32 channels, u32 rate, const std::vector<f64>& hz, f64 amplitude) {
  std::vector<i16> pcm(size_t(frames) * channels);
  for (u32 i = 0; i < frames; ++i)
    for (u32 c = 0; c < channels; ++c)
      pcm[size_t(i) * channels + c] = i16(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz[c] * i / rate)));
  return pcm;
}

// Signal-to-noise ratio in dB of b against a, over the frames both hold.
f64 Snr(const std::vector<i16>& a, const std::vector<i16>& b) {
  f64 signal = 0, noise = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    signal += f64(a[i]) * a[i];
    noise += (f64(a[i]) - b[i]) * (f64(a[i]) - b[i]);
  }
  return 10 * std::log10(signal / (noise + 1e-9));
}

void PutLe32(std::vector<u8>& f, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) f[at + i] = u8(v >> (8 * i));
}

// Offset of a chunk's header in a file the writer made (the chunks follow "RIFF size XWMA").
size_t ChunkAt(const std::vector<u8>& f, const char* id) {
  size_t pos = 12;
  while (pos + 8 <= f.size()) {
    if (std::memcmp(&f[pos], id, 4) == 0) return pos;
    u32 size = u32(f[pos + 4]) | u32(f[pos + 5]) << 8 | u32(f[pos + 6]) << 16 | u32(f[pos + 7]) << 24;
    pos += 8 + size;
  }
  return 0;
}

std::vector<u8> ChunkBytes(const std::vector<u8>& f, const char* id) {
  size_t at = ChunkAt(f, id);
  u32 size = u32(f[at + 4]) | u32(f[at + 5]) << 8 | u32(f[at + 6]) << 16 | u32(f[at + 7]) << 24;
  return std::vector<u8>(f.begin() + at + 8, f.begin() + at + 8 + size);
}

// A RIFF "XWMA" file of the given chunks, each with its true size.
std::vector<u8> BuildRiff(const std::vector<std::pair<const char*, std::vector<u8>>>& chunks) {
  std::vector<u8> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'X', 'W', 'M', 'A'};
  for (const auto& [id, bytes] : chunks) {
    f.insert(f.end(), id, id + 4);
    size_t at = f.size();
    f.resize(at + 4);
    PutLe32(f, at, u32(bytes.size()));
    f.insert(f.end(), bytes.begin(), bytes.end());
  }
  PutLe32(f, 4, u32(f.size() - 8));
  return f;
}

// Reads a sound the way the engine's loaders do; the first failing result, or 0 with the PCM.
HResult ReadAll(const std::vector<u8>& file, std::vector<i16>* pcm) {
  WaveFile reader;
  const u8* bytes = file.data();
  u64 size = file.size();
  HResult hr = reader.Open(bytes, size);
  if (hr) return hr;
  u8 format[40];
  if ((hr = reader.GetFormat(format, nullptr, bytes, size))) return hr;
  u32 packets = 0, tableBytes = 0;
  if ((hr = reader.GetPacketTableSize(&packets, &tableBytes, bytes, size))) return hr;
  std::vector<u32> table(tableBytes / 4 + 1);
  if ((hr = reader.GetPacketTable(table.data(), bytes, size))) return hr;
  std::vector<u8> data(reader.GetSampleDataSize());
  u64 read = 0;
  if ((hr = reader.ReadSampleData(0, data.data(), data.size(), &read, bytes, size))) return hr;
  if (!DecodeWmaSound(format, data.data(), packets, table.data(), pcm)) return kResultFail;
  return kResultOk;
}

class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal = Sine(5000, 1, 22050, {441.0}, 0.5);
    ASSERT_TRUE(WriteXwmaFile(signal.data(), 5000, {22050, 1, 32000}, &file));
  }
  std::vector<i16> signal;
  std::vector<u8> file;
};

TEST_F(SoundFileTest, WrittenFileDecodesToTheSignalSampleForSample) {
  std::vector<i16> pcm;
  ASSERT_EQ(ReadAll(file, &pcm), kResultOk);
  EXPECT_EQ(pcm.size(), signal.size());
  EXPECT_GT(Snr(signal, pcm), 30.0);

  // Stereo keeps its channels apart: a different tone on each side.
  std::vector<i16> stereo = Sine(4000, 2, 22050, {441.0, 882.0}, 0.4);
  std::vector<u8> stereoFile;
  ASSERT_TRUE(WriteXwmaFile(stereo.data(), 4000, {22050, 2, 64000}, &stereoFile));
  ASSERT_EQ(ReadAll(stereoFile, &pcm), kResultOk);
  ASSERT_EQ(pcm.size(), stereo.size());
  EXPECT_GT(Snr(stereo, pcm), 25.0);
}

TEST_F(SoundFileTest, WriterLaysOutTheXwmaChunks) {
  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(file.data() + 8, "XWMA", 4), 0);
  WaveFile reader;
  ASSERT_EQ(reader.Open(file.data(), file.size()), kResultOk);
  u8 format[40], extended[52];
  ASSERT_EQ(reader.GetFormat(format, extended, file.data(), file.size()), kResultOk);
  WaveFormatView f = ReadWaveFormat(format);
  EXPECT_EQ(f.formatTag, kWaveFormatWmaudio2);
  EXPECT_EQ(f.channels, 1);
  EXPECT_EQ(f.samplesPerSec, 22050u);
  EXPECT_GT(f.blockAlign, 0);
  // The extended copy holds the WAVEFORMATEX only.
  EXPECT_EQ(std::memcmp(extended, format, 18), 0);
  for (int i = 18; i < 52; ++i) EXPECT_EQ(extended[i], 0) << i;
  u32 packets = 0, tableBytes = 0;
  ASSERT_EQ(reader.GetPacketTableSize(&packets, &tableBytes, file.data(), file.size()), kResultOk);
  EXPECT_EQ(packets, reader.GetSampleDataSize() / f.blockAlign);
  EXPECT_EQ(tableBytes, packets * 4);
  std::vector<u32> table(packets);
  ASSERT_EQ(reader.GetPacketTable(table.data(), file.data(), file.size()), kResultOk);
  EXPECT_EQ(table.back(), 5000u * 2);
  for (u32 i = 1; i < packets; ++i) EXPECT_LE(table[i - 1], table[i]);
}

TEST_F(SoundFileTest, EveryTruncationIsRefusedWithoutOverRead) {
  // Each cut is copied into a buffer of exactly its size, so a read past it shows under the sanitizer.
  for (size_t cut = 0; cut < file.size(); cut += (cut < 120 ? 1 : 97)) {
    std::vector<u8> part(file.begin(), file.begin() + cut);
    std::vector<i16> pcm;
    EXPECT_NE(ReadAll(part, &pcm), kResultOk) << "cut at " << cut;
  }
}

TEST_F(SoundFileTest, LyingSizesAndShortTablesFail) {
  size_t fmt = ChunkAt(file, "fmt ");
  size_t dpds = ChunkAt(file, "dpds");
  size_t data = ChunkAt(file, "data");
  ASSERT_TRUE(fmt && dpds && data);

  struct Case {
    const char* what;
    size_t at;
    u32 value;
    HResult expected;
  };
  const Case cases[] = {
      {"RIFF size past the end", 4, u32(file.size()), kResultFail},
      {"fmt size past the end", fmt + 4, 0x7FFFFFF0u, kResultFail},
      // 0xFFFFFFF8 + 8 wraps to 0 in 32 bits: a walk that does not widen loops on this chunk forever.
      {"chunk size that wraps the walk", fmt + 4, 0xFFFFFFF8u, kResultFail},
      {"data size past the end", data + 4, u32(file.size()), kResultFail},
      {"form type neither WAVE nor XWMA", 8, 0x45564157u + 1, kResultNotFound},
      {"unknown format tag", fmt + 8, 0x0055, kResultNotSupported},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = file;
    if (c.expected == kResultNotSupported) {
      bad[c.at] = u8(c.value);
      bad[c.at + 1] = u8(c.value >> 8);
    } else {
      PutLe32(bad, c.at, c.value);
    }
    std::vector<i16> pcm;
    EXPECT_EQ(ReadAll(bad, &pcm), c.expected) << c.what;
  }

  // Rebuilt files whose chunks are well formed but whose contents do not add up.
  std::vector<u8> fmtBytes = ChunkBytes(file, "fmt ");
  std::vector<u8> table = ChunkBytes(file, "dpds");
  std::vector<u8> samples = ChunkBytes(file, "data");
  std::vector<u8> shortTable(table.begin(), table.end() - 4);
  std::vector<u8> shortFmt(fmtBytes.begin(), fmtBytes.begin() + 12);
  std::vector<u8> zeroAlign = fmtBytes;
  zeroAlign[12] = zeroAlign[13] = 0;
  struct Rebuilt {
    const char* what;
    std::vector<u8> bytes;
    HResult expected;
  };
  const Rebuilt rebuilt[] = {
      {"the whole file rebuilt", BuildRiff({{"fmt ", fmtBytes}, {"dpds", table}, {"data", samples}}), kResultOk},
      {"a table one packet short", BuildRiff({{"fmt ", fmtBytes}, {"dpds", shortTable}, {"data", samples}}),
       kResultInvalidData},
      {"no table", BuildRiff({{"fmt ", fmtBytes}, {"data", samples}}), kResultInvalidHandle},
      {"a block alignment of 0", BuildRiff({{"fmt ", zeroAlign}, {"dpds", table}, {"data", samples}}),
       kResultInvalidData},
      {"a format of 12 bytes", BuildRiff({{"fmt ", shortFmt}, {"dpds", table}, {"data", samples}}),
       kResultInvalidData},
      {"no data", BuildRiff({{"fmt ", fmtBytes}, {"dpds", table}}), kResultFail},
  };
  for (const Rebuilt& r : rebuilt) {
    std::vector<i16> pcm;
    EXPECT_EQ(ReadAll(r.bytes, &pcm), r.expected) << r.what;
  }
}

TEST(WaveFileTest, ChunkReadsStayInsideTheChunkAndTheFile) {
  // RIFF(4 + 12) "WAVE" 'abcd'(4) 1 2 3 4 : a chunk reader of 'abcd' at every offset and count.
  std::vector<u8> f = {'R', 'I', 'F', 'F', 16, 0, 0, 0, 'W', 'A', 'V', 'E', 'a', 'b', 'c', 'd', 4, 0, 0, 0, 1, 2, 3, 4};
  RiffChunk riff{MakeFourCC('R', 'I', 'F', 'F')};
  ASSERT_EQ(riff.Find(f.data(), f.size()), kResultOk);
  RiffChunk c{MakeFourCC('a', 'b', 'c', 'd'), &riff};
  ASSERT_EQ(c.Find(f.data(), f.size()), kResultOk);
  EXPECT_EQ(c.dataOffset, 20u);
  u8 out[8] = {};
  EXPECT_EQ(c.ReadData(1, out, 3, f.data(), f.size()), kResultOk);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[2], 4);
  EXPECT_EQ(c.ReadData(2, out, 3, f.data(), f.size()), kResultFail);
  EXPECT_EQ(c.ReadData(~u64(0), out, 2, f.data(), f.size()), kResultFail);
  RiffChunk missing{MakeFourCC('z', 'z', 'z', 'z'), &riff};
  EXPECT_EQ(missing.Find(f.data(), f.size()), kResultFail);
  EXPECT_FALSE(missing.IsValid());
}

}  // namespace
