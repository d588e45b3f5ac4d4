// WMA v2 (the xWMA codec) through libavcodec: a packet decoder that yields 16-bit interleaved PCM, and
// the writer that encodes PCM and lays out a whole xWMA file ('fmt ', 'dpds' and 'data' under RIFF
// "XWMA"). The writer and the reader share this file, so the codec flags they agree on live in one place.
#pragma once
#include <vector>

#include "Core/Types.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
class PcmConverter;

// The codec flags of our encoder's packets, used when a 'fmt ' chunk carries no codec data of its own.
inline constexpr u8 kDefaultWmaCodecData[10] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};

class WmaDecoder {
 public:
  WmaDecoder();
  ~WmaDecoder();
  WmaDecoder(const WmaDecoder&) = delete;
  WmaDecoder& operator=(const WmaDecoder&) = delete;

  // format: the 40-byte format area of the file. False when it is not WMA v2 or its numbers are out
  // of range (1 or 2 channels, 8 to 48 kHz, a block alignment and a byte rate above 0).
  [[nodiscard]] bool Open(const u8* format);
  // Decodes one packet of BlockAlign() bytes and appends its PCM. False on a decoder failure.
  [[nodiscard]] bool DecodePacket(const u8* packet, std::vector<i16>* pcm);
  // Forgets the decoder's history so the sound can be decoded again from its first packet.
  void Restart();

  u32 Channels() const { return m_Channels; }
  u32 SampleRate() const { return m_SampleRate; }
  u32 BlockAlign() const { return m_BlockAlign; }

 private:
  AVCodecContext* m_Codec = nullptr;
  AVPacket* m_Packet = nullptr;
  AVFrame* m_Frame = nullptr;
  PcmConverter* m_Converter = nullptr;
  u32 m_Channels = 0;
  u32 m_SampleRate = 0;
  u32 m_BlockAlign = 0;
};

// Decodes every packet of a sound and cuts the PCM to the table's last cumulative byte count.
[[nodiscard]] bool DecodeWmaSound(const u8* format, const u8* data, u32 packetCount, const u32* packetTable,
                                  std::vector<i16>* pcm);

struct XwmaEncodeParams {
  u32 sampleRate = 22050;
  u16 channels = 1;
  u32 bitRate = 32000;
};
// Encodes frames of 16-bit interleaved PCM and writes the whole xWMA file. The table's counts are the
// ones our decoder yields, and its last count is the input's length, so the file decodes to exactly
// the frames given.
[[nodiscard]] bool WriteXwmaFile(const i16* pcm, u32 frames, const XwmaEncodeParams& params, std::vector<u8>* file);
