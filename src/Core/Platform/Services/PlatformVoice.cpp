/*
 * Turns microphone samples into voice messages and received messages into sound. Going out, Update
 * drains the capture device through PushCaptured, EncodePending packs whole frames into m_Pending,
 * and SendPending hands the message to the sink once for each eligible talker. Coming in,
 * OnVoiceData finds the sender's Talker, decodes with that talker's own decoder and queues one
 * buffer on its source, which a later Update or DropRemoteUser frees. g_VoiceTalkerSlots and
 * m_Talkers run in parallel: one index stands for the same talker in both. Samples are accepted
 * only between StartRecording and StopRecording.
 */
#include "Core/Platform/Services/PlatformVoice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <opus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Core/Log.h"
#include "Core/PacketReader.h"
#include "Core/Platform/PlatformInputMgr.h"

VoiceTalkerSlot g_VoiceTalkerSlots[kVoiceTalkerCount];
u32 g_VoicePushToTalk = 0;

namespace {
// A captured frame whose loudest sample stays under this is silence and is not sent.
constexpr i32 kSilencePeak = 400;
// Bytes of one encoded frame, both the encoder's output limit and the receiver's bound, so the two
// agree. With its length a frame takes at most 402 bytes and fits an empty message.
constexpr u32 kMaxOpusFrame = 400;

// Resamples 16 kHz to the playback rate by linear interpolation, carrying the position over calls.
u32 Resample(const i16* in, u32 count, f64* phase, i16* out, u32 capacity) {
  // Input samples advanced per output sample: 16000 / 11000, about 1.4545, so a frame of 320
  // samples yields about 220.
  const f64 step = f64(PlatformVoice::kCaptureRate) / f64(PlatformVoice::kPlaybackRate);
  u32 n = 0;
  f64 pos = *phase;
  while (pos < f64(count) && n < capacity) {
    const u32 i = u32(pos);
    const f64 t = pos - f64(i);
    // The sample after the last one is not known yet, so the last one is held there instead of
    // being interpolated.
    const f64 a = in[i], b = i + 1 < count ? in[i + 1] : in[i];
    out[n++] = i16(a + (b - a) * t);
    pos += step;
  }
  *phase = pos - f64(count);
  if (*phase < 0) *phase = 0;
  return n;
}

// Decodes a voice message's frames into PCM of the playback rate; false when a frame is damaged.
bool DecodeMessage(OpusDecoder* decoder, f64* phase, const u8* data, u32 length, std::vector<i16>* out) {
  PacketReader r(data, length);
  u32 at = 0;
  // Six frames are 1,920 samples or 120 ms, the longest audio a single Opus packet can carry;
  // resampling to the lower rate makes fewer, so both arrays suffice.
  i16 pcm[PlatformVoice::kFrameSamples * 6];
  i16 resampled[PlatformVoice::kFrameSamples * 6];
  while (at < length) {
    const u32 n = r.U16(at);
    // The length is part of the message itself: it must be readable, nonzero, within the frame
    // bound and covered by the bytes that remain before the decoder reads them.
    if (!r.Ok() || n == 0 || n > kMaxOpusFrame || !r.Has(at + 2, n)) return false;
    const int samples = opus_decode(decoder, data + at + 2, opus_int32(n), pcm, int(std::size(pcm)), 0);
    if (samples <= 0) return false;
    const u32 made = Resample(pcm, u32(samples), phase, resampled, u32(std::size(resampled)));
    out->insert(out->end(), resampled, resampled + made);
    at += 2 + n;
  }
  return true;
}
}  // namespace

// What playing one remote talker needs. The decoder and the resampling position carry state from
// frame to frame, so talkers cannot share them. Deleting the struct does not release its OpenAL
// and Opus objects; DropRemoteUser does that first.
struct PlatformVoice::Talker {
  ALuint source = 0;
  OpusDecoder* decoder = nullptr;
  f64 phase = 0;
  std::vector<ALuint> queued;
};

// Readiness is decided here once; a context made current later does not turn the service on.
PlatformVoice::PlatformVoice(VoiceSink* sink) : m_Sink(sink) {
  for (VoiceTalkerSlot& t : g_VoiceTalkerSlots) t = VoiceTalkerSlot{};
  if (g_InputMgr && g_InputMgr->AddManipulator(-1, kPushToTalkRaw, kPushToTalkAction, 1.0f) != 0)
    LogError("No memory to bind the push-to-talk key\n");
  m_Ready = alcGetCurrentContext() != nullptr;
  if (!m_Ready) LogDebug("PlatformVoice has no sound output; voice chat is off\n");
}

// Talkers are dropped one after the other, each waiting up to kDropWaitMs, so four talkers still
// speaking can hold the caller for about a second.
PlatformVoice::~PlatformVoice() {
  for (u32 i = 0; i < kVoiceTalkerCount; ++i)
    if (g_VoiceTalkerSlots[i].inUse) DropRemoteUser(g_VoiceTalkerSlots[i].userId);
  for (u32 i = 0; i < kVoiceTalkerCount; ++i) {
    g_VoiceTalkerSlots[i] = VoiceTalkerSlot{};
    delete m_Talkers[i];
    m_Talkers[i] = nullptr;
  }
  CloseCapture();
  if (m_Encoder) opus_encoder_destroy(static_cast<OpusEncoder*>(m_Encoder));
  if (g_InputMgr) g_InputMgr->ClearManipulator(-1, kPushToTalkRaw, kPushToTalkAction, 1.0f);
}

void PlatformVoice::OpenCapture() {
  if (m_Capture) return;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      LogDebug("PlatformVoice: no audio capture (%s)\n", SDL_GetError());
      return;
    }
    // Remembered so that CloseCapture shuts SDL's audio down only when it was started here.
    m_AudioSubsystem = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = int(kCaptureRate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = u16(kFrameSamples);
  // No format changes are allowed, so SDL converts to the format asked for. With no callback set,
  // samples gather in SDL's queue until Update takes them.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (device == 0) {
    LogDebug("PlatformVoice: no capture device; voice is not recorded\n");
    return;
  }
  m_Capture = device;
  SDL_PauseAudioDevice(device, 0);
}

void PlatformVoice::CloseCapture() {
  if (m_Capture) SDL_CloseAudioDevice(m_Capture);
  m_Capture = 0;
  if (m_AudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_AudioSubsystem = false;
}

void PlatformVoice::StartRecording(u32 channel) {
  if (!m_Ready) return;
  m_Channel = channel;
  m_Recording = true;
  m_CapturedCount = 0;
  m_PendingBytes = 0;
  if (!m_Encoder) {
    int error = 0;
    m_Encoder = opus_encoder_create(opus_int32(kCaptureRate), 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) m_Encoder = nullptr;
  }
  OpenCapture();
}

void PlatformVoice::StopRecording() {
  if (!m_Ready) return;
  m_Recording = false;
  CloseCapture();
  m_CapturedCount = 0;
  m_PendingBytes = 0;
}

// Samples beyond the one second that m_Captured holds are dropped: with 15,900 waiting, only 100
// of 4,000 new ones are kept.
void PlatformVoice::PushCaptured(const i16* samples, u32 count) {
  if (!m_Recording) return;
  const u32 room = u32(std::size(m_Captured)) - m_CapturedCount;
  const u32 n = std::min(room, count);
  std::memcpy(m_Captured + m_CapturedCount, samples, n * sizeof(i16));
  m_CapturedCount += n;
}

// Takes whole frames off the front and keeps the remainder: 4,000 samples give 12 frames (3,840
// samples) and the last 160 wait for the next update.
void PlatformVoice::EncodePending() {
  u32 used = 0;
  while (m_Encoder && m_CapturedCount - used >= kFrameSamples) {
    const i16* frame = m_Captured + used;
    used += kFrameSamples;
    i32 peak = 0;
    for (u32 i = 0; i < kFrameSamples; ++i) peak = std::max(peak, std::abs(i32(frame[i])));
    if (peak < kSilencePeak) continue;
    u8 packet[kMaxOpusFrame];
    const opus_int32 n = opus_encode(static_cast<OpusEncoder*>(m_Encoder), frame, int(kFrameSamples), packet,
                                     opus_int32(sizeof packet));
    if (n <= 0) continue;
    // A message is closed when the next frame would not fit: with 900 bytes pending, a 130-byte
    // frame would make 1,032, so the 900 go first. SendPending empties the message whether or not
    // it sends it, so the frame then starts a new one.
    if (m_PendingBytes + 2 + u32(n) > kMaxVoiceBytes) SendPending();
    // The length is written low byte first: 300 becomes 0x2C, 0x01.
    m_Pending[m_PendingBytes] = u8(n);
    m_Pending[m_PendingBytes + 1] = u8(n >> 8);
    std::memcpy(m_Pending + m_PendingBytes + 2, packet, size_t(n));
    m_PendingBytes += 2 + u32(n);
  }
  std::memmove(m_Captured, m_Captured + used, (m_CapturedCount - used) * sizeof(i16));
  m_CapturedCount -= used;
}

void PlatformVoice::SendPending() {
  if (m_PendingBytes == 0) return;
  const u32 length = m_PendingBytes;
  m_PendingBytes = 0;
  if (g_VoicePushToTalk) {
    // Speech captured while the action is up is thrown away, so none of it goes out later.
    bool down = false;
    if (!g_InputMgr || g_InputMgr->IsActionDown(kPushToTalkAction, -1, &down) != kQueryAnswered || !down) return;
  }
  for (const VoiceTalkerSlot& t : g_VoiceTalkerSlots) {
    // Muting works both ways: OnVoiceData drops what a muted talker sends, and nothing is sent to
    // that talker here.
    if (!t.inUse || t.muted) continue;
    if (m_ChannelOnly && t.channel != m_Channel) continue;
    if (m_Sink) m_Sink->SendVoiceData(length, m_Pending, t.userId);
  }
  ++m_MessagesSent;
}

void PlatformVoice::Update(f32) {
  if (!m_Ready) return;
  m_Log.Flush();
  if (m_Recording) {
    if (m_Capture) {
      i16 buffer[kCaptureRate / 4];
      u32 got;
      while ((got = SDL_DequeueAudio(m_Capture, buffer, sizeof buffer)) > 0) PushCaptured(buffer, got / sizeof(i16));
    }
    EncodePending();
    SendPending();
  }
  // Buffers that have played are freed.
  for (Talker* t : m_Talkers) {
    if (!t || !t->source) continue;
    ALint processed = 0;
    alGetSourcei(t->source, AL_BUFFERS_PROCESSED, &processed);
    // A buffer cannot be deleted while it is queued on a source, so each is unqueued first; its
    // name also leaves the queued list so that DropRemoteUser does not delete it again.
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(t->source, 1, &b);
      alDeleteBuffers(1, &b);
      t->queued.erase(std::remove(t->queued.begin(), t->queued.end(), b), t->queued.end());
    }
  }
}

PlatformVoice::Talker* PlatformVoice::FindTalker(u64 userId, bool needUnmuted) {
  for (u32 i = 0; i < kVoiceTalkerCount; ++i) {
    const VoiceTalkerSlot& s = g_VoiceTalkerSlots[i];
    if (s.inUse && s.userId == userId && (!needUnmuted || !s.muted)) return m_Talkers[i];
  }
  return nullptr;
}

void PlatformVoice::AddRemoteTalker(u64 userId, u32 channel, const char16_t* name) {
  if (!m_Ready) return;
  i32 free = -1;
  for (u32 i = 0; i < kVoiceTalkerCount; ++i) {
    if (g_VoiceTalkerSlots[i].inUse && g_VoiceTalkerSlots[i].userId == userId) {
      m_Log.Debug("Tried to add remote player to voice chat, but he's already in the list of remote talkers!\n");
      return;
    }
    if (free < 0 && !g_VoiceTalkerSlots[i].inUse) free = i32(i);
  }
  if (free < 0) {
    m_Log.Debug("Tried to add remote player to voice chat, but no more talker slots available\n");
    return;
  }
  auto* t = new Talker();
  int error = 0;
  t->decoder = opus_decoder_create(opus_int32(kCaptureRate), 1, &error);
  alGenSources(1, &t->source);
  // A failure releases whatever was made while the slot table is still untouched, so the voice
  // chat page does not list a talker that cannot play.
  if (error != OPUS_OK || !t->decoder || alGetError() != AL_NO_ERROR || !t->source) {
    m_Log.Debug("Adding remote talker failed to create a source voice\n");
    if (t->decoder) opus_decoder_destroy(t->decoder);
    if (t->source) alDeleteSources(1, &t->source);
    delete t;
    return;
  }
  VoiceTalkerSlot& s = g_VoiceTalkerSlots[free];
  s = VoiceTalkerSlot{};
  // At most 32 units are copied; the slot was just zeroed, so the name stays terminated.
  for (u32 i = 0; name && i + 1 < std::size(s.name) && name[i]; ++i) s.name[i] = name[i];
  s.userId = userId;
  s.channel = channel;
  s.inUse = 1;
  delete m_Talkers[free];
  m_Talkers[free] = t;
}

void PlatformVoice::DropRemoteUser(u64 userId) {
  i32 slot = -1;
  for (u32 i = 0; i < kVoiceTalkerCount; ++i)
    if (g_VoiceTalkerSlots[i].inUse && g_VoiceTalkerSlots[i].userId == userId) slot = i32(i);
  if (slot < 0) {
    m_Log.Debug("DropRemoteUser failed to find talker to drop.\n");
    return;
  }
  g_VoiceTalkerSlots[slot].inUse = 0;
  g_VoiceTalkerSlots[slot].muted = 0;
  Talker* t = m_Talkers[slot];
  m_Talkers[slot] = nullptr;
  if (!t) return;
  // The speech already queued may finish, but a stalled output never holds the caller for long.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDropWaitMs);
  while (t->source && std::chrono::steady_clock::now() < end) {
    ALint queued = 0, processed = 0, state = 0;
    alGetSourcei(t->source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(t->source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(t->source, AL_SOURCE_STATE, &state);
    // Done when the queued buffers have played, or when the source is not playing, since waiting
    // would then achieve nothing.
    if (queued <= processed || state != AL_PLAYING) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (t->source) {
    alSourceStop(t->source);
    // Order matters: stopping the source and clearing its queue detaches the buffers, and OpenAL
    // refuses to delete a buffer that is still attached.
    alSourcei(t->source, AL_BUFFER, 0);
    alDeleteSources(1, &t->source);
  }
  if (!t->queued.empty()) alDeleteBuffers(ALsizei(t->queued.size()), t->queued.data());
  if (t->decoder) opus_decoder_destroy(t->decoder);
  delete t;
}

void PlatformVoice::SetTalkerChannel(u64 userId, u32 channel) {
  for (VoiceTalkerSlot& s : g_VoiceTalkerSlots)
    if (s.inUse && s.userId == userId) s.channel = channel;
}

u32 PlatformVoice::OnVoiceData(u32 length, const u8* data, u64 sender) {
  if (!m_Ready) return 1;
  Talker* t = FindTalker(sender, true);
  if (!t) {
    m_Log.Debug("Received voice data but failed to match to remote talker (or talker was muted)\n");
    return 1;
  }
  if (!t->source || !t->decoder) {
    m_Log.Debug("Received voice data but no voice context!\n");
    return 1;
  }
  std::vector<i16> pcm;
  // The length bound comes before decoding. One bad frame drops the entire message, including the
  // frames decoded ahead of it.
  if (length > kMaxVoiceBytes || !DecodeMessage(t->decoder, &t->phase, data, length, &pcm) || pcm.empty()) {
    m_Log.Debug("Decompress voice failed with res %d\n", 1);
    return 1;
  }
  // At most 11,000 samples of a message are played. Five frames, for comparison, become about
  // 1,100 samples or 100 ms.
  if (pcm.size() * sizeof(i16) > kPlaybackBufferBytes) pcm.resize(kPlaybackBufferBytes / sizeof(i16));
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(i16)), ALsizei(kPlaybackRate));
  alSourceQueueBuffers(t->source, 1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    m_Log.Debug("SubmitSourceBuffer for remote talker failed\n");
    return 1;
  }
  t->queued.push_back(buffer);
  ALint state = 0;
  alGetSourcei(t->source, AL_SOURCE_STATE, &state);
  // A source stops by itself once its queue runs dry, so speech after a pause has to start it
  // again.
  if (state != AL_PLAYING) alSourcePlay(t->source);
  m_SamplesQueued += u32(pcm.size());
  return 0;
}

u32 PlatformVoice::DecodeForTest(const u8* data, u32 length, i16* out, u32 capacity) {
  int error = 0;
  OpusDecoder* d = opus_decoder_create(opus_int32(kCaptureRate), 1, &error);
  if (error != OPUS_OK || !d) return 0;
  std::vector<i16> pcm;
  f64 phase = 0;
  const bool ok = DecodeMessage(d, &phase, data, length, &pcm);
  opus_decoder_destroy(d);
  if (!ok) return 0;
  const u32 n = std::min<u32>(capacity, u32(pcm.size()));
  std::copy(pcm.begin(), pcm.begin() + n, out);
  return n;
}
