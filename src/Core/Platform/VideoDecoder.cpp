/*
 * Plays a movie file through FFmpeg: opening picks the picture and sound streams, counts the
 * picture packets and starts the clock. Wait and ShouldSkip compare the clock with the due time of
 * the current frame and of the one after it, NextFrame moves the current frame number on, and
 * DoFrame decodes until the decoded count has caught up with it. Sound has no timing of its own
 * here: its packets are decoded and queued as they turn up between picture packets. The finished
 * picture is left as plane pointers into a frame the decoder keeps.
 */
#include "Core/Platform/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/Platform/AudioPcm.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/PlatformAudio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {
// Takes a null codec as a plain failure, so a decoder lookup can be passed in unchecked. The
// caller owns the returned context.
AVCodecContext* OpenDecoder(const AVStream* stream, const AVCodec* codec) {
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->thread_count = 1;
  if (avcodec_parameters_to_context(c, stream->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}
}  // namespace

// A movie that fails partway is deleted here, so the destructor must cope with any prefix of
// OpenFile's steps. Without an initialised engine the movie still opens, but its sound stream is
// never looked for.
MovieDecoder* MovieDecoder::Open(const std::filesystem::path& path, PlatformAudio* audio, std::string* why) {
  std::string reason;
  MovieDecoder* movie = new (std::nothrow) MovieDecoder();
  if (!movie) reason = "no memory";
  if (movie) movie->m_Engine = audio && audio->IsInitialised() ? audio : nullptr;
  if (movie && !movie->OpenFile(path, &reason)) {
    delete movie;
    movie = nullptr;
  }
  if (!movie && why) *why = reason;
  return movie;
}

bool MovieDecoder::OpenFile(const std::filesystem::path& path, std::string* why) {
  QuietFFmpegLogging();
  auto fail = [why](const char* reason) {
    *why = reason;
    return false;
  };
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return fail(PlatformFileIO::kReadNotFound);
  if (!std::filesystem::is_regular_file(path, ec)) return fail("not a regular file");
  if (std::filesystem::file_size(path, ec) == 0) return fail(PlatformFileIO::kReadEmpty);
  if (avformat_open_input(&m_Format, path.c_str(), nullptr, nullptr) < 0) return fail("not a movie file that can be read");
  if (avformat_find_stream_info(m_Format, nullptr) < 0) return fail("its streams cannot be read");

  m_VideoStream = av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m_VideoStream < 0) return fail("it holds no picture");
  AVStream* video = m_Format->streams[m_VideoStream];
  // A VP8 picture with an alpha plane keeps it only through libvpx's own decoder.
  const AVCodec* codec = nullptr;
  AVDictionaryEntry* alphaMode = av_dict_get(video->metadata, "alpha_mode", nullptr, 0);
  if (video->codecpar->codec_id == AV_CODEC_ID_VP8 && alphaMode && std::strcmp(alphaMode->value, "1") == 0) {
    // Without libvpx in the FFmpeg build this finds nothing, and the general lookup below picks
    // the decoder instead.
    codec = avcodec_find_decoder_by_name("libvpx");
    m_HasAlpha = codec != nullptr;
  }
  if (!codec) codec = avcodec_find_decoder(video->codecpar->codec_id);
  m_Video = OpenDecoder(video, codec);
  if (!m_Video) return fail("its picture cannot be decoded here");
  if (video->codecpar->width <= 0 || video->codecpar->height <= 0) return fail("its picture has no size");
  if (video->codecpar->format == AV_PIX_FMT_YUVA420P) m_HasAlpha = true;
  m_Width = u32(video->codecpar->width);
  m_Height = u32(video->codecpar->height);
  // The container's word on the range holds: VP8 pictures carry none of their own.
  m_StreamFullRange = video->codecpar->color_range == AVCOL_RANGE_JPEG;

  if (m_Engine) {
    m_AudioStream = av_find_best_stream(m_Format, AVMEDIA_TYPE_AUDIO, -1, m_VideoStream, nullptr, 0);
    if (m_AudioStream >= 0) {
      AVStream* sound = m_Format->streams[m_AudioStream];
      m_Audio = OpenDecoder(sound, avcodec_find_decoder(sound->codecpar->codec_id));
      // Sound that cannot be decoded does not fail the movie; with the index at -1 its packets are
      // passed over.
      if (!m_Audio) m_AudioStream = -1;
      else m_SoundConverter = new (std::nothrow) PcmConverter();
    }
  }

  AVRational rate = av_guess_frame_rate(m_Format, video, nullptr);
  // Pacing uses a whole number of frames a second: 30000/1001 (29.97) becomes 30. A rate below one
  // half rounds to 0 and takes the default below.
  if (rate.num > 0 && rate.den > 0) m_FrameRate = u32(std::lround(f64(rate.num) / rate.den));
  if (m_FrameRate == 0) m_FrameRate = 30;

  m_Packet = av_packet_alloc();
  m_Frame = av_frame_alloc();
  m_Picture = av_frame_alloc();
  if (!m_Packet || !m_Frame || !m_Picture) return fail("no memory");
  // Counting reads the file to its end, so the Rewind below must follow before anything is
  // decoded.
  m_FrameCount = CountVideoPackets();
  if (m_FrameCount == 0) return fail("it holds no picture frames");
  if (!Rewind()) return fail("it cannot be played from its start");
  // Taken last, so that the time spent opening and counting does not make the first frames late.
  m_StartTime = GetClock().Now();
  return true;
}

MovieDecoder::~MovieDecoder() {
  delete m_Sound;
  delete m_SoundConverter;
  sws_freeContext(m_Convert);
  av_frame_free(&m_Picture);
  av_frame_free(&m_Frame);
  av_packet_free(&m_Packet);
  avcodec_free_context(&m_Video);
  avcodec_free_context(&m_Audio);
  avformat_close_input(&m_Format);
}

// Every shown frame is one packet of the picture's stream (the generator writes no hidden frames);
// a movie that decodes to fewer frames has its count lowered when its end is met.
u32 MovieDecoder::CountVideoPackets() {
  u32 count = 0;
  while (av_read_frame(m_Format, m_Packet) >= 0) {
    if (m_Packet->stream_index == m_VideoStream) ++count;
    av_packet_unref(m_Packet);
  }
  return count;
}

bool MovieDecoder::Rewind() {
  AVStream* video = m_Format->streams[m_VideoStream];
  i64 start = video->start_time != AV_NOPTS_VALUE ? video->start_time : 0;
  if (av_seek_frame(m_Format, m_VideoStream, start, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m_Format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
    return false;
  // Flushing drops pictures held from before the seek, and lets a decoder that was drained at the
  // end accept packets again.
  avcodec_flush_buffers(m_Video);
  if (m_Audio) avcodec_flush_buffers(m_Audio);
  m_VideoDrained = false;
  m_Decoded = 0;
  return true;
}

// Frames count from 1: at 30 a second, frame 1 is due at the start time and frame 31 one second
// later.
f64 MovieDecoder::DueTime(u32 frame) const { return m_StartTime + f64(frame - 1) / m_FrameRate; }

bool MovieDecoder::Wait() const { return GetClock().Now() < DueTime(m_Current); }

// True once the following frame is due as well, so showing the current one would only add to the
// delay.
bool MovieDecoder::ShouldSkip() const { return GetClock().Now() >= DueTime(m_Current + 1); }

void MovieDecoder::NextFrame() {
  if (m_Current < m_FrameCount) {
    ++m_Current;
    return;
  }
  // From the last frame to the first: the next pass is due one movie's length after this one.
  Rewind();
  // Adding the length, rather than reading the clock, keeps the loop free of drift: 90 frames at
  // 30 a second move the start by exactly 3 seconds.
  m_StartTime += f64(m_FrameCount) / m_FrameRate;
  m_Current = 1;
  // Far behind (the owner stopped updating for a while): pick the clock up from here.
  if (GetClock().Now() > DueTime(1) + f64(m_FrameCount) / m_FrameRate) m_StartTime = GetClock().Now();
}

// Skipped frames are decoded too, since later pictures may be built from them; each one replaces
// the last, so only the current picture remains.
bool MovieDecoder::DoFrame() {
  while (m_Decoded < m_Current) {
    if (!DecodeNextPicture()) {
      // The picture ended before its packets said: the movie is as long as what decoded.
      m_FrameCount = m_Decoded > 0 ? m_Decoded : 1;
      if (m_Current > m_FrameCount) m_Current = m_FrameCount;
      return HasPicture();
    }
    ++m_Decoded;
  }
  return HasPicture();
}

// Asks the decoder for a picture first and feeds it one packet only when it wants more (EAGAIN),
// since one packet need not yield one picture at once. Once draining has begun, EAGAIN also ends
// the search.
bool MovieDecoder::DecodeNextPicture() {
  for (;;) {
    int rc = avcodec_receive_frame(m_Video, m_Frame);
    if (rc == 0) {
      bool ok = TakePicture(m_Frame);
      av_frame_unref(m_Frame);
      return ok;
    }
    if (rc != AVERROR(EAGAIN) || m_VideoDrained) return false;
    if (av_read_frame(m_Format, m_Packet) < 0) {
      avcodec_send_packet(m_Video, nullptr);  // the end: let the decoder give what it holds
      m_VideoDrained = true;
      continue;
    }
    if (m_Packet->stream_index == m_VideoStream) {
      if (avcodec_send_packet(m_Video, m_Packet) < 0) LogDebug("Movie: a picture packet did not decode\n");
    } else if (m_Packet->stream_index == m_AudioStream) {
      // Borrows m_Frame for the sound, which is free at this point because no picture was received
      // into it.
      DecodeAudioPacket(m_Packet);
    }
    av_packet_unref(m_Packet);
  }
}

void MovieDecoder::SetVolume(f32 volume) {
  // Kept even without a voice, so that one created later starts at this volume.
  m_Volume = std::clamp(volume, 0.0f, 1.0f);
  if (m_Sound) m_Sound->SetVolume(m_Volume);
}

void MovieDecoder::DecodeAudioPacket(AVPacket* packet) {
  if (!m_Audio || !m_SoundConverter || avcodec_send_packet(m_Audio, packet) < 0) return;
  std::vector<i16> pcm;
  while (avcodec_receive_frame(m_Audio, m_Frame) == 0) {
    pcm.clear();
    bool ok = m_SoundConverter->Append(m_Frame, &pcm);
    // Read before the unref, which resets the frame's fields.
    u32 rate = u32(m_Frame->sample_rate);
    av_frame_unref(m_Frame);
    u32 channels = m_SoundConverter->OutputChannels();
    if (!ok || pcm.empty() || channels == 0) continue;
    if (!m_Sound) {
      // The voice waits for the first converted sound, when the channel count and rate are known.
      m_Sound = m_Engine->CreateStreamVoice(channels, rate);
      if (m_Sound) m_Sound->SetVolume(m_Volume);
    }
    // The length is per channel: 2048 interleaved stereo values are 1024.
    if (m_Sound) m_Sound->Queue(pcm.data(), u32(pcm.size() / channels));
  }
}

bool MovieDecoder::TakePicture(AVFrame* frame) {
  // Every picture comes out in the layout chosen at the start: 4:2:0, with an alpha plane when the
  // movie has one (a picture without it then gets an opaque one).
  const AVPixelFormat format = AVPixelFormat(frame->format);
  const bool alpha = m_HasAlpha;
  const bool fits = alpha ? format == AV_PIX_FMT_YUVA420P : (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P);
  const bool direct = fits && u32(frame->width) == m_Width && u32(frame->height) == m_Height;
  av_frame_unref(m_Picture);
  if (direct) {
    // Shares the decoder's buffers instead of copying them; this reference keeps them alive after
    // the caller unrefs its frame.
    if (av_frame_ref(m_Picture, frame) < 0) return false;
  } else {
    // Any other layout or size is brought to it.
    const AVPixelFormat target = alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
    // The scaler is reused while sizes and formats stay the same and rebuilt when they change.
    m_Convert = sws_getCachedContext(m_Convert, frame->width, frame->height, format, int(m_Width), int(m_Height), target,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    m_Picture->format = target;
    m_Picture->width = int(m_Width);
    m_Picture->height = int(m_Height);
    if (!m_Convert || av_frame_get_buffer(m_Picture, 0) < 0) return false;
    sws_scale(m_Convert, frame->data, frame->linesize, 0, frame->height, m_Picture->data, m_Picture->linesize);
    m_Picture->color_range = frame->color_range;
  }
  ++m_PictureSerial;
  const bool full = m_StreamFullRange || frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P;
  m_Flags = full ? kFullRangeFlag : 0;

  // Halves round up, so an odd edge keeps its chroma sample: 853 wide gives 427.
  const u32 chromaWidth = (m_Width + 1) / 2, chromaHeight = (m_Height + 1) / 2;
  const int planeOf[4] = {0, 2, 1, 3};  // Y, Cr (V), Cb (U), A
  for (int p = 0; p < 4; ++p) {
    bool present = p < 3 || alpha;
    // These pointers last only until the next picture is taken, which releases m_Picture. Rows are
    // pitch bytes apart, which may be more than the width.
    m_Planes.data[p] = present ? m_Picture->data[planeOf[p]] : nullptr;
    m_Planes.pitch[p] = present ? u32(m_Picture->linesize[planeOf[p]]) : 0;
    m_Planes.width[p] = present ? (p == 1 || p == 2 ? chromaWidth : m_Width) : 0;
    m_Planes.height[p] = present ? (p == 1 || p == 2 ? chromaHeight : m_Height) : 0;
  }
  return true;
}
