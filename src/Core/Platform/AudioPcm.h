// Turns decoded audio frames of any sample format into the 16-bit interleaved PCM the engine plays
// (libswresample), keeping the channel count and sample rate. Shared by the sound decoder and movies.
#pragma once
#include <vector>

#include "Core/Types.h"

struct AVFrame;
struct SwrContext;

// FFmpeg's own messages below errors (codec banners, notes) are not shown; called before using it.
void QuietFFmpegLogging();

class PcmConverter {
 public:
  PcmConverter() = default;
  ~PcmConverter();
  PcmConverter(const PcmConverter&) = delete;
  PcmConverter& operator=(const PcmConverter&) = delete;

  // Appends the frame's samples to pcm as interleaved i16 with the frame's own channel count
  // (1 or 2 are kept; more are mixed down to 2). False when the frame cannot be converted.
  [[nodiscard]] bool Append(const AVFrame* frame, std::vector<i16>* pcm);
  // Channels of the PCM written (after the first frame).
  u32 OutputChannels() const { return m_OutChannels; }

 private:
  SwrContext* m_Swr = nullptr;
  int m_InFormat = -1;
  u32 m_InChannels = 0;
  u32 m_InRate = 0;
  u32 m_OutChannels = 0;
};
