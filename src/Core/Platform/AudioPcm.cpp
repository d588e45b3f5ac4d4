/*
 * Converts FFmpeg frames to interleaved 16-bit samples through one resampler context kept between
 * calls. Append builds the context for the first frame that has samples, builds it again when the
 * sample format, channel count or rate changes, and then writes onto the end of the caller's
 * vector. Input and output rates are equal, so only the format and, above two channels, the mix
 * change.
 */
#include "Core/Platform/AudioPcm.h"

#include <mutex>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

void QuietFFmpegLogging() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

PcmConverter::~PcmConverter() { swr_free(&m_Swr); }

bool PcmConverter::Append(const AVFrame* frame, std::vector<i16>* pcm) {
  if (!frame || frame->nb_samples <= 0) return true;
  u32 channels = u32(frame->ch_layout.nb_channels);
  if (channels == 0 || frame->sample_rate <= 0) return false;

  if (!m_Swr || frame->format != m_InFormat || channels != m_InChannels || u32(frame->sample_rate) != m_InRate) {
    swr_free(&m_Swr);
    m_InFormat = frame->format;
    m_InChannels = channels;
    m_InRate = u32(frame->sample_rate);
    m_OutChannels = channels > 2 ? 2 : channels;
    AVChannelLayout inLayout{};  // copying into a layout first releases what it holds
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&inLayout, int(channels));
    else av_channel_layout_copy(&inLayout, &frame->ch_layout);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, int(m_OutChannels));
    int rc = swr_alloc_set_opts2(&m_Swr, &outLayout, AV_SAMPLE_FMT_S16, frame->sample_rate, &inLayout,
                                 AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || swr_init(m_Swr) < 0) {
      // Leaves m_Swr null, so the next frame builds a context again instead of using a half-made
      // one.
      swr_free(&m_Swr);
      return false;
    }
  }

  size_t start = pcm->size();
  // Counted per channel: a stereo frame of 1024 samples grows pcm by 1056 * 2 = 2112 values, and
  // the last resize trims that to what was written.
  int capacity = frame->nb_samples + 32;
  pcm->resize(start + size_t(capacity) * m_OutChannels);
  u8* out = reinterpret_cast<u8*>(pcm->data() + start);
  int got = swr_convert(m_Swr, &out, capacity, const_cast<const u8**>(frame->extended_data), frame->nb_samples);
  if (got < 0) {
    pcm->resize(start);
    return false;
  }
  pcm->resize(start + size_t(got) * m_OutChannels);
  return true;
}
