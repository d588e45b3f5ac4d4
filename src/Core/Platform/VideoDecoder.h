// One open movie over FFmpeg: demuxes and decodes the picture frame by frame into Y, Cr, Cb (and A)
// planes, keeps the movie's clock on the program's clock (wait, skip), loops from the last frame to
// the first, and plays its sound track through the audio engine as it decodes.
//
// Frames count from 1: after opening, the current frame is 1 and nothing is decoded yet.
#pragma once
#include <filesystem>
#include <string>

#include "Core/Types.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
class PlatformAudio;
class AudioStreamVoice;
class PcmConverter;

// The newest decoded picture: plane 0 Y, 1 Cr, 2 Cb, 3 A (null without an alpha plane).
struct MoviePlanes {
  const u8* data[4] = {};
  u32 pitch[4] = {};
  u32 width[4] = {};
  u32 height[4] = {};
};

class MovieDecoder {
 public:
  // Flag bit: the picture is full-range (JFIF) YUV rather than BT.601 limited range.
  static constexpr u32 kFullRangeFlag = 0x10;

  // Null when the file is missing or holds no picture FFmpeg can decode, with the reason in *why
  // when it is given. audio may be null (silent).
  [[nodiscard]] static MovieDecoder* Open(const std::filesystem::path& path, PlatformAudio* audio,
                                          std::string* why = nullptr);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  u32 Width() const { return m_Width; }
  u32 Height() const { return m_Height; }
  u32 FrameCount() const { return m_FrameCount; }
  u32 CurrentFrame() const { return m_Current; }
  u32 FrameRate() const { return m_FrameRate; }
  u32 Flags() const { return m_Flags; }
  bool HasAlpha() const { return m_HasAlpha; }

  // True while it is not yet time for the current frame.
  bool Wait() const;
  // True when the frame after the current one is due already (playback is late).
  bool ShouldSkip() const;
  // Decodes the current frame into the planes (once; again on the same frame does nothing).
  bool DoFrame();
  // Moves to the next frame; from the last frame back to the first, with the clock running on.
  void NextFrame();
  const MoviePlanes& Planes() const { return m_Planes; }
  bool HasPicture() const { return m_Planes.data[0] != nullptr; }
  // Counts the pictures decoded, so a caller can tell a new one from the one it has.
  u32 PictureSerial() const { return m_PictureSerial; }
  // The gain of the movie's sound, 0 to 1 (1 until set), kept for a sound that starts later.
  void SetVolume(f32 volume);
  f32 Volume() const { return m_Volume; }

 private:
  MovieDecoder() = default;
  // False with the reason in *why.
  [[nodiscard]] bool OpenFile(const std::filesystem::path& path, std::string* why);
  u32 CountVideoPackets();
  bool Rewind();
  [[nodiscard]] bool DecodeNextPicture();
  void DecodeAudioPacket(AVPacket* packet);
  bool TakePicture(AVFrame* frame);
  f64 DueTime(u32 frame) const;

  AVFormatContext* m_Format = nullptr;
  AVCodecContext* m_Video = nullptr;
  AVCodecContext* m_Audio = nullptr;
  int m_VideoStream = -1;
  int m_AudioStream = -1;
  AVPacket* m_Packet = nullptr;
  AVFrame* m_Frame = nullptr;
  AVFrame* m_Picture = nullptr;  // the newest picture, in YUV 4:2:0 (with alpha when present)
  SwsContext* m_Convert = nullptr;
  bool m_VideoDrained = false;

  PlatformAudio* m_Engine = nullptr;
  AudioStreamVoice* m_Sound = nullptr;
  PcmConverter* m_SoundConverter = nullptr;
  f32 m_Volume = 1.0f;

  u32 m_Width = 0, m_Height = 0;
  u32 m_FrameCount = 0;
  u32 m_Current = 1;
  u32 m_Decoded = 0;  // frames decoded since the start (or the last loop)
  u32 m_FrameRate = 30;
  u32 m_Flags = 0;
  bool m_HasAlpha = false;
  bool m_StreamFullRange = false;
  u32 m_PictureSerial = 0;
  f64 m_StartTime = 0;  // when frame 1 of the present pass is due
  MoviePlanes m_Planes;
};
