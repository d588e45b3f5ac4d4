// The voice chat of an online session: this machine's microphone captured through SDL, cut into
// 20 ms Opus frames, and sent (several frames to one voice message of at most 1,024 bytes) to each
// remote talker; the frames that arrive are decoded, resampled to 11,000 samples per second mono and
// played through one OpenAL source (a queue of buffers) per remote talker.
//
// Without an OpenAL context the service is off: every operation returns at once. Without a capture
// device nothing is recorded, and frames from others still play.
#pragma once
#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "Core/Types.h"

// The program-wide talker table the voice chat page lists (it sets the muted flags) and the
// press-to-talk setting; cleared at program start and whenever a voice service is made.
inline constexpr u32 kVoiceTalkerCount = 4;
struct VoiceTalkerSlot {
  u8 inUse = 0;
  u8 muted = 0;
  char16_t name[33] = {};
  u64 userId = 0;
  u32 channel = 0;
};
extern VoiceTalkerSlot g_VoiceTalkerSlots[kVoiceTalkerCount];
// Voice is sent only while the press-to-talk action is held (0 or 1). Set by the voice chat page and
// by an online session when it starts.
extern u32 g_VoicePushToTalk;

// Where a voice frame goes: the session's SendVoiceData (0 sent, 1 no such player).
class VoiceSink {
 public:
  virtual ~VoiceSink() = default;
  virtual u32 SendVoiceData(u32 length, const u8* data, u64 userId) = 0;
};

class PlatformVoice {
 public:
  static constexpr u32 kPushToTalkAction = 89;
  static constexpr u32 kPushToTalkRaw = 11;
  static constexpr u32 kCaptureRate = 16000;  // an Opus rate; the capture device is opened at it
  static constexpr u32 kFrameSamples = 320;   // 20 ms
  static constexpr u32 kPlaybackRate = 11000;
  static constexpr u32 kMaxVoiceBytes = 1024;
  static constexpr u32 kPlaybackBufferBytes = 22000;  // one second at the playback rate
  static constexpr u32 kDropWaitMs = 250;             // the longest DropRemoteUser waits for a talker

  // Clears the talker table and binds the press-to-talk action; the service is ready when an OpenAL
  // context is current.
  explicit PlatformVoice(VoiceSink* sink);
  // Drops every talker, stops recording and unbinds the action.
  ~PlatformVoice();
  PlatformVoice(const PlatformVoice&) = delete;
  PlatformVoice& operator=(const PlatformVoice&) = delete;

  bool IsReady() const { return m_Ready; }
  bool IsRecording() const { return m_Recording; }
  bool HasCaptureDevice() const { return m_Capture != 0; }

  // Captures, encodes and sends what was said since the last update; frees played buffers.
  void Update(f32 seconds);
  void StartRecording(u32 channel);
  void StopRecording();

  void AddRemoteTalker(u64 userId, u32 channel, const char16_t* name);
  // Waits (at most kDropWaitMs) for the talker's queued speech to end, then drops the talker.
  void DropRemoteUser(u64 userId);
  void SetTalkerChannel(u64 userId, u32 channel);
  void SetOwnChannel(u32 channel) { m_Channel = channel; }
  void SetChannelOnly(u8 flag) { m_ChannelOnly = flag; }
  u32 GetOwnChannel() const { return m_Channel; }

  // A voice message's frames from the sender: 0 queued for playing, 1 dropped.
  u32 OnVoiceData(u32 length, const u8* data, u64 sender);

  // Samples of the capture rate as the microphone gave them (the SDL capture feeds this; a test may
  // feed it directly).
  void PushCaptured(const i16* samples, u32 count);

  // Decodes a voice message's frames (fresh decoder state) into PCM of the playback rate; the
  // number of samples written, 0 when the message is damaged.
  static u32 DecodeForTest(const u8* data, u32 length, i16* out, u32 capacity);

  // Counters for tests.
  u32 GetMessagesSent() const { return m_MessagesSent; }
  u32 GetSamplesQueued() const { return m_SamplesQueued; }

 private:
  struct Talker;
  Talker* FindTalker(u64 userId, bool needUnmuted);
  void EncodePending();
  void SendPending();
  void OpenCapture();
  void CloseCapture();

  VoiceSink* m_Sink;
  bool m_Ready = false;
  u32 m_Channel = 0;
  bool m_Recording = false;
  u8 m_ChannelOnly = 0;
  u32 m_Capture = 0;           // the SDL capture device, 0 none
  bool m_AudioSubsystem = false;
  void* m_Encoder = nullptr;   // OpusEncoder
  i16 m_Captured[kCaptureRate];  // up to one second waiting to be encoded
  u32 m_CapturedCount = 0;
  u8 m_Pending[kMaxVoiceBytes];  // the voice message being filled: {u16 length, Opus frame}...
  u32 m_PendingBytes = 0;
  Talker* m_Talkers[kVoiceTalkerCount] = {};
  u32 m_MessagesSent = 0;
  u32 m_SamplesQueued = 0;
  NetLogLimiter m_Log;  // what other machines' talkers and frames make this one log, counted
};
