/*
 * Converts between WMA v2 packets and 16-bit interleaved PCM through libavcodec. On the read path,
 * DecodeWmaSound opens a WmaDecoder on the format area, feeds it fixed-size packets in order and
 * trims the result to the length in the packet table. On the write path, WriteXwmaFile encodes the
 * samples, then runs its own packets back through a WmaDecoder to learn what the table must say,
 * and lays out the chunks last. Packets depend on the codec state left by earlier ones, so a
 * decoder must be opened first and then fed from the first packet on.
 */
#include "Core/Platform/AudioWmaCodec.h"

#include <algorithm>
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/AudioPcm.h"
#include "Core/Platform/AudioWaveFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

namespace {
// Low byte first: 0x1234 is stored as 0x34, 0x12.
void PutLe16(std::vector<u8>* out, u32 v) {
  out->push_back(u8(v));
  out->push_back(u8(v >> 8));
}
void PutLe32(std::vector<u8>* out, u32 v) {
  for (int i = 0; i < 4; ++i) out->push_back(u8(v >> (8 * i)));
}
void PutFourCC(std::vector<u8>* out, const char* id) { out->insert(out->end(), id, id + 4); }
}  // namespace

WmaDecoder::WmaDecoder() = default;

// The FFmpeg free calls accept null pointers, so this also cleans up after an Open that stopped
// halfway. Freeing the context frees its extradata too.
WmaDecoder::~WmaDecoder() {
  avcodec_free_context(&m_Codec);
  av_packet_free(&m_Packet);
  av_frame_free(&m_Frame);
  delete m_Converter;
}

bool WmaDecoder::Open(const u8* format) {
  WaveFormatView f = ReadWaveFormat(format);
  if (f.formatTag != kWaveFormatWmaudio2) return false;
  if (f.channels < 1 || f.channels > 2 || f.samplesPerSec < 8000 || f.samplesPerSec > 48000 || f.blockAlign == 0 ||
      f.avgBytesPerSec == 0)
    return false;

  QuietFFmpegLogging();
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_WMAV2);
  if (!codec) return false;
  m_Codec = avcodec_alloc_context3(codec);
  m_Packet = av_packet_alloc();
  m_Frame = av_frame_alloc();
  m_Converter = new PcmConverter();
  if (!m_Codec || !m_Packet || !m_Frame) return false;

  m_Codec->sample_rate = int(f.samplesPerSec);
  av_channel_layout_default(&m_Codec->ch_layout, f.channels);
  m_Codec->bit_rate = i64(f.avgBytesPerSec) * 8;
  m_Codec->block_align = f.blockAlign;
  // The codec data follows cbSize when the file carries it (it fits the 40-byte area); else the flags
  // our own encoder uses.
  const u8* codecData = kDefaultWmaCodecData;
  u32 codecSize = sizeof(kDefaultWmaCodecData);
  // WAVEFORMATEX takes 18 of the 40 bytes, which leaves at most 22 for codec data. A size outside
  // 6 to 22 selects the defaults, so the copy below stays inside the format area.
  if (f.cbSize >= 6 && f.cbSize <= 40 - 18) {
    codecData = format + 18;
    codecSize = f.cbSize;
  }
  // The context takes ownership, so this must come from FFmpeg's allocator. The zeroed padding is
  // there because its bit readers may read past the end of the data.
  m_Codec->extradata = static_cast<u8*>(av_mallocz(codecSize + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!m_Codec->extradata) return false;
  std::memcpy(m_Codec->extradata, codecData, codecSize);
  m_Codec->extradata_size = int(codecSize);
  if (avcodec_open2(m_Codec, codec, nullptr) < 0) return false;
  if (av_new_packet(m_Packet, int(f.blockAlign)) < 0) return false;

  // Set only once everything has succeeded, so the getters still return 0 after a failed first
  // Open.
  m_Channels = f.channels;
  m_SampleRate = f.samplesPerSec;
  m_BlockAlign = f.blockAlign;
  return true;
}

bool WmaDecoder::DecodePacket(const u8* packet, std::vector<i16>* pcm) {
  // A failed Open can leave a context that was allocated but never opened.
  if (!m_Codec || !avcodec_is_open(m_Codec)) return false;
  // The packet buffer keeps its size and padding; only the bytes change.
  std::memcpy(m_Packet->data, packet, m_BlockAlign);
  m_Packet->size = int(m_BlockAlign);
  int rc = avcodec_send_packet(m_Codec, m_Packet);
  if (rc < 0 && rc != AVERROR(EAGAIN)) return false;
  // One packet may yield no frame or several, so the decoder is drained until it asks for more
  // input, which EAGAIN reports.
  while ((rc = avcodec_receive_frame(m_Codec, m_Frame)) == 0) {
    bool ok = m_Converter->Append(m_Frame, pcm) && m_Converter->OutputChannels() == m_Channels;
    av_frame_unref(m_Frame);
    if (!ok) return false;
  }
  return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

void WmaDecoder::Restart() {
  if (m_Codec && avcodec_is_open(m_Codec)) avcodec_flush_buffers(m_Codec);
}

// When a packet fails, pcm keeps what was decoded before it.
bool DecodeWmaSound(const u8* format, const u8* data, u32 packetCount, const u32* packetTable, std::vector<i16>* pcm) {
  pcm->clear();
  WmaDecoder decoder;
  if (!decoder.Open(format)) return false;
  // Without packets there is no last table entry to read; the sound is simply empty.
  if (packetCount == 0) return true;
  u64 wanted = u64(packetTable[packetCount - 1]) / 2;  // samples, all channels together
  // Keeps whole frames only: a stereo table ending at 14 bytes gives 7 samples, cut to 6.
  wanted -= wanted % decoder.Channels();
  // The packet count bounds the reservation, so a huge table entry alone cannot demand huge
  // memory. For 10 mono packets it is at most 40960 samples.
  pcm->reserve(size_t(std::min<u64>(wanted, u64(packetCount) * 4096 * decoder.Channels())));
  for (u32 i = 0; i < packetCount && pcm->size() < wanted; ++i) {
    if (!decoder.DecodePacket(data + u64(i) * decoder.BlockAlign(), pcm)) return false;
  }
  if (pcm->size() > wanted) pcm->resize(size_t(wanted));
  return true;
}

bool WriteXwmaFile(const i16* pcm, u32 frames, const XwmaEncodeParams& params, std::vector<u8>* file) {
  file->clear();
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (!codec || params.channels < 1 || params.channels > 2) return false;
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::vector<u8> data;
  u32 packetCount = 0;
  bool ok = enc && frame && packet;
  if (ok) {
    enc->sample_rate = int(params.sampleRate);
    av_channel_layout_default(&enc->ch_layout, params.channels);
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc->bit_rate = params.bitRate;
    ok = avcodec_open2(enc, codec, nullptr) >= 0 && enc->frame_size > 0 && enc->block_align > 0;
  }

  // The decoder gives nothing for the first frame it is handed and stops one frame short, so the
  // signal is sent one frame late and followed by two frames of silence.
  const u32 frameLen = ok ? u32(enc->frame_size) : 0;
  // With a frame size of 2048 and 5000 input frames this is 2048 + 5000 + 4096 = 11144, sent as
  // six full codec frames with zeros after the signal.
  const u64 total = u64(frameLen) + frames + 2 * u64(frameLen);
  for (u64 pos = 0; ok && pos < total; pos += frameLen) {
    frame->nb_samples = int(frameLen);
    frame->format = enc->sample_fmt;
    frame->sample_rate = enc->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
    // The unref after each send drops the buffer and resets the fields, so both are set up again
    // on every pass.
    if (av_frame_get_buffer(frame, 0) < 0) {
      ok = false;
      break;
    }
    for (u32 ch = 0; ch < params.channels; ++ch) {
      float* out = reinterpret_cast<float*>(frame->data[ch]);
      for (u32 i = 0; i < frameLen; ++i) {
        u64 at = pos + i;
        float v = 0;
        // The first test keeps the unsigned subtraction from wrapping. Dividing by 32768 maps
        // samples to -1 up to just below 1.
        if (at >= frameLen && at - frameLen < frames) v = pcm[(at - frameLen) * params.channels + ch] / 32768.0f;
        out[i] = v;
      }
    }
    frame->pts = i64(pos);
    ok = avcodec_send_frame(enc, frame) >= 0;
    av_frame_unref(frame);
    while (ok && avcodec_receive_packet(enc, packet) == 0) {
      ok = packet->size == enc->block_align;
      data.insert(data.end(), packet->data, packet->data + packet->size);
      ++packetCount;
      av_packet_unref(packet);
    }
  }
  if (ok) {
    // A null frame tells the encoder that the input has ended, so it hands out the packets it
    // still holds.
    avcodec_send_frame(enc, nullptr);
    while (avcodec_receive_packet(enc, packet) == 0) {
      ok = ok && packet->size == enc->block_align;
      data.insert(data.end(), packet->data, packet->data + packet->size);
      ++packetCount;
      av_packet_unref(packet);
    }
  }

  // The 'fmt ' chunk: WAVEFORMATEX followed by the encoder's codec data.
  std::vector<u8> fmt;
  if (ok) {
    u32 codecSize = u32(enc->extradata_size);
    // The same limits as in WmaDecoder::Open, so the reader accepts whatever size is written here.
    if (codecSize < 6 || codecSize > 22) codecSize = 0;
    PutLe16(&fmt, kWaveFormatWmaudio2);
    PutLe16(&fmt, params.channels);
    PutLe32(&fmt, params.sampleRate);
    PutLe32(&fmt, u32(enc->bit_rate / 8));
    PutLe16(&fmt, u32(enc->block_align));
    PutLe16(&fmt, 16);
    PutLe16(&fmt, codecSize);
    if (codecSize) fmt.insert(fmt.end(), enc->extradata, enc->extradata + codecSize);
    else fmt.insert(fmt.end(), kDefaultWmaCodecData, kDefaultWmaCodecData + sizeof(kDefaultWmaCodecData));
    // Byte 16 is the low byte of cbSize, written as 0 above; it becomes 10 to match the default
    // data just appended.
    if (!codecSize) fmt[16] = sizeof(kDefaultWmaCodecData);
  }
  // Freed before the check so that failures release them too; fmt and data already hold copies.
  avcodec_free_context(&enc);
  av_frame_free(&frame);
  av_packet_free(&packet);
  if (!ok) return false;

  // The packet table: what our decoder yields after each packet, capped at the signal's length.
  std::vector<u32> table;
  {
    u8 format[40] = {};
    std::memcpy(format, fmt.data(), std::min<size_t>(fmt.size(), 40));
    WmaDecoder decoder;
    if (!decoder.Open(format)) return false;
    std::vector<i16> decoded;
    const u64 signalBytes = u64(frames) * params.channels * 2;
    for (u32 i = 0; i < packetCount; ++i) {
      if (!decoder.DecodePacket(data.data() + u64(i) * decoder.BlockAlign(), &decoded)) return false;
      // Entries are running byte totals. If a 3000-frame mono signal decodes to 0, 2048 and 4096
      // samples, they are 0, 4096 and 6000.
      table.push_back(u32(std::min<u64>(u64(decoded.size()) * 2, signalBytes)));
    }
    if (packetCount && table.back() < signalBytes) {
      LogError("xWMA writer: the packets decode to %u bytes, short of %llu\n", table.back(),
               static_cast<unsigned long long>(signalBytes));
      return false;
    }
  }

  PutFourCC(file, "RIFF");
  PutLe32(file, 0);  // set below
  PutFourCC(file, "XWMA");
  PutFourCC(file, "fmt ");
  PutLe32(file, u32(fmt.size()));
  file->insert(file->end(), fmt.begin(), fmt.end());
  PutFourCC(file, "dpds");
  PutLe32(file, u32(table.size() * 4));
  for (u32 v : table) PutLe32(file, v);
  PutFourCC(file, "data");
  PutLe32(file, u32(data.size()));
  file->insert(file->end(), data.begin(), data.end());
  // RIFF counts neither its own tag nor this size field, hence the 8 bytes less; it can only be
  // filled in once all chunks are written.
  u32 riffSize = u32(file->size() - 8);
  for (int i = 0; i < 4; ++i) (*file)[4 + i] = u8(riffSize >> (8 * i));
  return true;
}
