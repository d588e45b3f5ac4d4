// The voice chat over a loopback sound output: speech is cut into Opus frames and sent to each
// talker (silence is not), press-to-talk throws speech away while the action is up, team-only mode
// sends to the own team, a fifth talker and a muted talker's frames are refused, frames that arrive
// play at 11,000 samples per second, and dropping a talker whose speech never plays out returns
// after a bounded wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/PlatformAudio.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformVoice.h"
#include "TestEnv.h"

namespace {

struct Frame {
  std::vector<u8> data;
  u64 to;
};
struct CaptureSink : VoiceSink {
  std::vector<Frame> frames;
  u32 SendVoiceData(u32 length, const u8* data, u64 userId) override {
    frames.push_back({std::vector<u8>(data, data + length), userId});
    return 0;
  }
};

// Speech: a tone at the capture rate (a second of it is 16,000 samples).
std::vector<i16> Tone(u32 samples, f32 amplitude = 8000.0f) {
  std::vector<i16> out(samples);
  for (u32 i = 0; i < samples; ++i) out[i] = i16(amplitude * std::sin(f32(i) * 440.0f * 6.2831853f / 16000.0f));
  return out;
}

class VoiceChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    m_Previous = GetAudioOutputOptions();
    SetAudioOutputOptions({true, 44100});
    m_Audio = std::make_unique<PlatformAudio>();
    ASSERT_TRUE(m_Audio->IsInitialised());
    m_Voice = std::make_unique<PlatformVoice>(&m_Sink);
    ASSERT_TRUE(m_Voice->IsReady());
    g_VoicePushToTalk = 0;
  }
  void TearDown() override {
    m_Voice.reset();
    m_Audio.reset();
    SetAudioOutputOptions(m_Previous);
    g_VoicePushToTalk = 0;
  }
  // Records `samples` of the tone and runs one update.
  void Speak(u32 samples, f32 amplitude = 8000.0f) {
    const std::vector<i16> tone = Tone(samples, amplitude);
    m_Voice->PushCaptured(tone.data(), u32(tone.size()));
    m_Voice->Update(1.0f / 64.0f);
  }
  u32 FramesTo(u64 user) const {
    u32 n = 0;
    for (const Frame& f : m_Sink.frames) n += f.to == user;
    return n;
  }

  AudioOutputOptions m_Previous;
  std::unique_ptr<PlatformAudio> m_Audio;
  CaptureSink m_Sink;
  std::unique_ptr<PlatformVoice> m_Voice;
};

TEST_F(VoiceChatTest, SpeechGoesToEveryTalkerAsOpusFramesThatDecodeAt11000PerSecond) {
  m_Voice->AddRemoteTalker(0xA, 0, u"A");
  m_Voice->AddRemoteTalker(0xB, 1, u"B");
  m_Voice->StartRecording(0);
  Speak(1600);  // 100 ms: five 20 ms frames
  ASSERT_EQ(m_Sink.frames.size(), 2u);
  EXPECT_EQ(FramesTo(0xA), 1u);
  EXPECT_EQ(FramesTo(0xB), 1u);
  const std::vector<u8>& message = m_Sink.frames[0].data;
  EXPECT_LE(message.size(), PlatformVoice::kMaxVoiceBytes);
  std::vector<i16> pcm(22000);
  const u32 n = PlatformVoice::DecodeForTest(message.data(), u32(message.size()), pcm.data(), u32(pcm.size()));
  EXPECT_NEAR(f64(n), 1600.0 * 11000.0 / 16000.0, 2.0);
  i32 peak = 0;
  for (u32 i = 0; i < n; ++i) peak = std::max(peak, std::abs(i32(pcm[i])));
  EXPECT_GT(peak, 2000) << "the tone survives the codec";
  // A damaged message decodes to nothing.
  std::vector<u8> damaged = message;
  damaged[0] = 0xFF;
  damaged[1] = 0x7F;
  EXPECT_EQ(PlatformVoice::DecodeForTest(damaged.data(), u32(damaged.size()), pcm.data(), u32(pcm.size())), 0u);

  // Silence is not sent; nothing is sent while not recording.
  m_Sink.frames.clear();
  Speak(1600, 0.0f);
  EXPECT_TRUE(m_Sink.frames.empty());
  m_Voice->StopRecording();
  Speak(1600);
  EXPECT_TRUE(m_Sink.frames.empty());
}

TEST_F(VoiceChatTest, TeamOnlyModeSendsToTheOwnTeamAndMutedTalkersGetNothing) {
  m_Voice->AddRemoteTalker(0xA, 0, u"A");
  m_Voice->AddRemoteTalker(0xB, 1, u"B");
  m_Voice->AddRemoteTalker(0xC, 0, u"C");
  m_Voice->StartRecording(0);
  m_Voice->SetChannelOnly(1);
  Speak(640);
  EXPECT_EQ(FramesTo(0xA), 1u);
  EXPECT_EQ(FramesTo(0xB), 0u);
  EXPECT_EQ(FramesTo(0xC), 1u);
  m_Sink.frames.clear();
  m_Voice->SetChannelOnly(0);
  g_VoiceTalkerSlots[2].muted = 1;  // C, muted on the voice chat page
  Speak(640);
  EXPECT_EQ(FramesTo(0xB), 1u);
  EXPECT_EQ(FramesTo(0xC), 0u);
}

TEST_F(VoiceChatTest, PressToTalkThrowsSpeechAwayWhileTheActionIsUp) {
  PlatformInputMgr input;
  PlatformVoice voice(&m_Sink);  // binds the action on this input manager
  voice.AddRemoteTalker(0xA, 0, u"A");
  voice.StartRecording(0);
  g_VoicePushToTalk = 1;
  const std::vector<i16> tone = Tone(640);
  auto frame = [&](bool held) {
    input.BeginFrame();
    if (held) input.FeedRawInput(0, PlatformVoice::kPushToTalkRaw, 1.0f);
    voice.PushCaptured(tone.data(), u32(tone.size()));
    voice.Update(1.0f / 64.0f);
    input.EndFrame();
  };
  frame(false);
  EXPECT_TRUE(m_Sink.frames.empty());
  frame(true);
  EXPECT_EQ(m_Sink.frames.size(), 1u) << "only what was said while held, none of the earlier speech";
  std::vector<i16> pcm(22000);
  EXPECT_NEAR(f64(PlatformVoice::DecodeForTest(m_Sink.frames[0].data.data(), u32(m_Sink.frames[0].data.size()),
                                               pcm.data(), u32(pcm.size()))),
              440.0, 2.0);
}

TEST_F(VoiceChatTest, FramesFromATalkerPlayAndOthersAreRefused) {
  LogCapture log;
  for (u64 id = 1; id <= 5; ++id) m_Voice->AddRemoteTalker(id, 0, u"T");
  EXPECT_TRUE(log.Contains("no more talker slots available"));
  m_Voice->AddRemoteTalker(1, 0, u"T");
  EXPECT_TRUE(log.Contains("already in the list of remote talkers"));
  m_Voice->StartRecording(0);
  Speak(1600);
  ASSERT_FALSE(m_Sink.frames.empty());
  const std::vector<u8> message = m_Sink.frames[0].data;
  EXPECT_EQ(m_Voice->OnVoiceData(u32(message.size()), message.data(), 1), 0u);
  EXPECT_GT(m_Voice->GetSamplesQueued(), 1000u);
  std::vector<f32> mixed(2 * 2048);
  ASSERT_TRUE(m_Audio->RenderLoopback(mixed.data(), 2048));
  f32 loudest = 0;
  for (f32 v : mixed) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.01f) << "the talker's frames reach the output";
  // A stranger, a muted talker and a damaged message are dropped.
  EXPECT_EQ(m_Voice->OnVoiceData(u32(message.size()), message.data(), 99), 1u);
  g_VoiceTalkerSlots[1].muted = 1;
  EXPECT_EQ(m_Voice->OnVoiceData(u32(message.size()), message.data(), 2), 1u);
  EXPECT_TRUE(log.Contains("failed to match to remote talker"));
  const u8 cut[5] = {9, 0, 1, 2, 3};  // a frame that claims more bytes than the message has
  EXPECT_EQ(m_Voice->OnVoiceData(sizeof cut, cut, 3), 1u);
}

TEST_F(VoiceChatTest, DroppingATalkerWaitsABoundedTimeForItsSpeech) {
  // The loopback output mixes only when asked, so queued speech never plays out by itself: the
  // drop must not wait for it without limit.
  m_Voice->AddRemoteTalker(7, 0, u"T");
  m_Voice->StartRecording(0);
  Speak(16000);
  ASSERT_FALSE(m_Sink.frames.empty());
  for (const Frame& f : m_Sink.frames)
    if (f.to == 7) m_Voice->OnVoiceData(u32(f.data.size()), f.data.data(), 7);
  const auto start = std::chrono::steady_clock::now();
  m_Voice->DropRemoteUser(7);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(2 * PlatformVoice::kDropWaitMs));
  EXPECT_EQ(g_VoiceTalkerSlots[0].inUse, 0);
  // The slot is free for the next talker.
  m_Voice->AddRemoteTalker(8, 0, u"U");
  EXPECT_EQ(g_VoiceTalkerSlots[0].userId, 8u);
}

}  // namespace
