/*
 * Turns painted RGBA frames and 16-bit samples into one encoded, muxed file. The video encoder,
 * the optional audio encoder and the muxer are opened first, because the header needs the
 * parameters of both streams. Each pass of the frame loop then paints and encodes one picture and
 * adds the sound that falls inside that picture's time, so the two streams grow side by side.
 * After the last frame both encoders are flushed, the trailer is written, and everything is
 * released on one shared path whether or not a step failed.
 */
#include "Core/Platform/VideoMovieWriter.h"

#include <algorithm>
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/AudioPcm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// Owns the codec context only. The stream belongs to the format context and goes with
// avformat_free_context, so it must not be freed here.
struct Encoder {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  ~Encoder() { avcodec_free_context(&codec); }
};

// Sends one frame (null: the end) and writes every packet that comes out.
bool Drain(AVFormatContext* format, Encoder& e, AVFrame* frame, AVPacket* packet) {
  // Every successful call reads the encoder empty before it returns, so the next frame is not
  // refused for want of room.
  if (avcodec_send_frame(e.codec, frame) < 0) return false;
  int rc;
  while ((rc = avcodec_receive_packet(e.codec, packet)) == 0) {
    // The muxer may pick its own time base when the header is written. WebM counts milliseconds,
    // so at 15 frames per second frame 3 becomes 200.
    av_packet_rescale_ts(packet, e.codec->time_base, e.stream->time_base);
    packet->stream_index = e.stream->index;
    // The write takes over the packet's reference and leaves it blank, ready for the next receive.
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
  return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF;
}

bool OpenVideo(AVFormatContext* format, const MovieWriteParams& p, Encoder* e) {
  const AVCodec* codec = avcodec_find_encoder_by_name(p.theora ? "libtheora" : "libvpx");
  if (!codec) return false;
  e->codec = avcodec_alloc_context3(codec);
  e->stream = avformat_new_stream(format, nullptr);
  if (!e->codec || !e->stream) return false;
  AVCodecContext* c = e->codec;
  c->width = int(p.width);
  c->height = int(p.height);
  // One tick is one frame, so a frame's index serves as its timestamp.
  c->time_base = AVRational{1, int(p.framesPerSecond)};
  c->framerate = AVRational{int(p.framesPerSecond), 1};
  c->pix_fmt = p.alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
  c->color_range = p.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  c->colorspace = AVCOL_SPC_BT470BG;
  c->bit_rate = p.videoBitRate;
  c->gop_size = int(p.framesPerSecond);
  // A single thread keeps the output from depending on how the work is split.
  c->thread_count = 1;
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (!p.theora) {
    // One packet per frame and no look-ahead: quick, and every packet is a shown frame.
    av_opt_set(c->priv_data, "deadline", "realtime", 0);
    av_opt_set_int(c->priv_data, "cpu-used", -8, 0);
    av_opt_set_int(c->priv_data, "auto-alt-ref", 0, 0);
    av_opt_set_int(c->priv_data, "lag-in-frames", 0, 0);
  }
  if (avcodec_open2(c, codec, nullptr) < 0) return false;
  e->stream->time_base = c->time_base;
  e->stream->avg_frame_rate = c->framerate;
  return avcodec_parameters_from_context(e->stream->codecpar, c) >= 0;
}

bool OpenAudio(AVFormatContext* format, const MovieWriteParams& p, Encoder* e) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
  if (!codec) return false;
  e->codec = avcodec_alloc_context3(codec);
  e->stream = avformat_new_stream(format, nullptr);
  if (!e->codec || !e->stream) return false;
  AVCodecContext* c = e->codec;
  c->sample_rate = int(p.sampleRate);
  av_channel_layout_default(&c->ch_layout, int(p.channels));
  // Planar floats: each channel has its own buffer, which the sample loop in WriteMovieFile fills
  // separately.
  c->sample_fmt = AV_SAMPLE_FMT_FLTP;
  c->bit_rate = 48000;
  c->time_base = AVRational{1, int(p.sampleRate)};
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0) return false;
  e->stream->time_base = c->time_base;
  return avcodec_parameters_from_context(e->stream->codecpar, c) >= 0;
}

}  // namespace

bool WriteMovieFile(const std::filesystem::path& path, const MovieWriteParams& p, const MoviePainter& paint,
                    const std::vector<i16>& sound) {
  if (p.width == 0 || p.height == 0 || p.framesPerSecond == 0 || p.frameCount == 0 || (p.alpha && p.theora) ||
      p.channels < 1 || p.channels > 2)
    return false;
  QuietFFmpegLogging();
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, p.theora ? "ogg" : "webm", path.c_str()) < 0 || !format)
    return false;
  format->flags |= AVFMT_FLAG_BITEXACT;

  Encoder video, audio;
  const bool withSound = !sound.empty();
  AVFrame* frame = av_frame_alloc();
  AVFrame* audioFrame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* scale = nullptr;
  bool ok = frame && audioFrame && packet && OpenVideo(format, p, &video) && (!withSound || OpenAudio(format, p, &audio));
  if (ok) {
    scale = sws_getContext(int(p.width), int(p.height), AV_PIX_FMT_RGBA, int(p.width), int(p.height), video.codec->pix_fmt,
                           SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    ok = scale != nullptr;
  }
  if (ok) {
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    // The RGBA source is full range; only the destination range follows the parameter, matching
    // the codec's color_range.
    sws_setColorspaceDetails(scale, coefficients, 1, coefficients, p.fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
    ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  }
  // Kept apart from ok, since a later failure must still write the trailer once a header exists.
  bool headerWritten = ok && avformat_write_header(format, nullptr) >= 0;
  ok = headerWritten;

  std::vector<u8> rgba(size_t(p.width) * p.height * 4);
  const u64 soundFrames = withSound ? sound.size() / p.channels : 0;
  u64 soundDone = 0;
  for (u32 i = 0; ok && i < p.frameCount; ++i) {
    paint(i, rgba.data());
    frame->format = video.codec->pix_fmt;
    frame->width = video.codec->width;
    frame->height = video.codec->height;
    frame->color_range = video.codec->color_range;
    // The encoder may still hold the last picture's buffer, so each frame gets a new one and drops
    // its own reference after sending.
    ok = av_frame_get_buffer(frame, 0) >= 0;
    if (!ok) break;
    const u8* source[1] = {rgba.data()};
    int sourceStride[1] = {int(p.width * 4)};
    sws_scale(scale, source, sourceStride, 0, int(p.height), frame->data, frame->linesize);
    frame->pts = i;
    ok = Drain(format, video, frame, packet);
    av_frame_unref(frame);

    // The sound up to the end of this frame's time, in the encoder's frame size.
    const u64 until = withSound ? std::min<u64>(soundFrames, u64(i + 1) * p.sampleRate / p.framesPerSecond) : 0;
    const int chunk = audio.codec ? (audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024) : 0;
    // Sends whole chunks only while they fit. At 22050 Hz and 15 frames per second, until is 1470
    // after frame 0; a chunk of 1024 goes once, as 2048 would pass it. The last frame sends
    // whatever sound is left, even beyond the picture's end.
    while (ok && withSound && (soundDone + u64(chunk) <= until || (i + 1 == p.frameCount && soundDone < soundFrames))) {
      audioFrame->nb_samples = chunk;
      audioFrame->format = audio.codec->sample_fmt;
      audioFrame->sample_rate = audio.codec->sample_rate;
      av_channel_layout_copy(&audioFrame->ch_layout, &audio.codec->ch_layout);
      ok = av_frame_get_buffer(audioFrame, 0) >= 0;
      if (!ok) break;
      for (u32 c = 0; c < p.channels; ++c) {
        float* out = reinterpret_cast<float*>(audioFrame->data[c]);
        for (int s = 0; s < chunk; ++s) {
          u64 at = soundDone + u64(s);
          // Past the end of the sound the chunk is padded with silence; a sample of -32768 maps to
          // -1.0.
          out[s] = at < soundFrames ? sound[at * p.channels + c] / 32768.0f : 0.0f;
        }
      }
      audioFrame->pts = i64(soundDone);
      soundDone += u64(chunk);
      ok = Drain(format, audio, audioFrame, packet);
      av_frame_unref(audioFrame);
    }
  }
  if (ok) ok = Drain(format, video, nullptr, packet);
  if (ok && withSound) ok = Drain(format, audio, nullptr, packet);
  // The trailer needs the file open, so it comes before the close.
  if (headerWritten && av_write_trailer(format) < 0) ok = false;
  if (format->pb) avio_closep(&format->pb);
  sws_freeContext(scale);
  av_frame_free(&frame);
  av_frame_free(&audioFrame);
  av_packet_free(&packet);
  avformat_free_context(format);
  if (!ok) LogError("Could not write the movie %s\n", path.c_str());
  return ok;
}
