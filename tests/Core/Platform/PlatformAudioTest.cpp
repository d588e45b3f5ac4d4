// The engine over OpenAL's loopback output: what a voice plays (pitch, level, channels), the voice
// states and their limit, the record array, and the asynchronous slots through every state.
#include "AudioTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace audiotest;

namespace {

class PlatformAudioTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    data.WriteSound("tone441", XwmaOf(Tone(441, 0.3, 0.5)));
    data.WriteSound("stereo", XwmaOf(Tone(441, 0.3, 0.4, 2, 882), 2));
    data.WriteSound("music_a", Protect(XwmaOf(Tone(551.25, 0.4, 0.5)), "music_a"));
    data.WriteSound("music_b", Protect(XwmaOf(Tone(315, 0.4, 0.5)), "music_b"));
    audio = new PlatformAudio();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio->IsInitialised());
  }
  void TearDown() override { delete audio; }

  u32 State(i32 slot) { return audio->GetAsyncState(slot); }
  bool WaitState(i32 slot, u32 state) {
    return WaitFor([&] { return State(slot) == state; });
  }

  PlatformAudio* audio = nullptr;
};

// Holds the worker at the start of a slot's load until released.
class LoadGate {
 public:
  explicit LoadGate(PlatformAudio* audio) {
    audio->SetAsyncLoadHook([this](i32) {
      std::unique_lock<std::mutex> lock(m_Lock);
      m_Entered = true;
      m_Changed.notify_all();
      m_Changed.wait(lock, [this] { return m_Open; });
    });
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Changed.wait(lock, [this] { return m_Entered; });
    return true;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Open = true;
    m_Changed.notify_all();
  }

 private:
  std::mutex m_Lock;
  std::condition_variable m_Changed;
  bool m_Entered = false;
  bool m_Open = false;
};

TEST_F(PlatformAudioTest, SoundEffectPlaysItsPitchAtItsVolumeOnBothChannels) {
  i32 record = audio->LoadSound("tone441");
  ASSERT_GE(record, 0);
  i32 voice = audio->PlaySound(record, 0.5f, false, false);
  ASSERT_GE(voice, 0);
  EXPECT_EQ(audio->GetVoiceState(voice), PlatformAudio::kVoicePlayingOnce);
  EXPECT_FALSE(audio->IsVoiceDone(voice));

  Rendered r = Render(audio, 0.2);
  // A sine of amplitude 0.5 at volume 0.5: RMS 0.25 / sqrt(2).
  EXPECT_NEAR(r.Rms(0, 500), 0.25 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(r.Rms(1, 500), r.Rms(0, 500), 1e-6);
  EXPECT_NEAR(r.Pitch(0, 500), 441.0, 2.0);

  // Past its end the voice is silent and the next upkeep frees its slot.
  Rendered tail = Render(audio, 0.2);
  EXPECT_LT(tail.Peak(0, tail.Frames() / 2), 1e-6);
  audio->UpdateVoices(1 / 60.f);
  EXPECT_EQ(audio->GetVoiceState(voice), PlatformAudio::kVoiceFree);
  EXPECT_TRUE(audio->IsVoiceDone(voice));
}

TEST_F(PlatformAudioTest, StereoFileKeepsItsChannelsAndVolumeFollowsSetVoiceVolume) {
  i32 record = audio->LoadSound("stereo");
  ASSERT_GE(record, 0);
  i32 voice = audio->PlaySound(record, 1.0f, false, false);
  Rendered r = Render(audio, 0.1);
  EXPECT_NEAR(r.Pitch(0, 200), 441.0, 3.0);
  EXPECT_NEAR(r.Pitch(1, 200), 882.0, 6.0);
  EXPECT_NEAR(r.Rms(0, 200), 0.4 / std::sqrt(2.0), 0.01);

  // A new volume is reached over one mix (OpenAL fades gain changes), then holds.
  audio->SetVoiceVolume(voice, 0.25f);
  Render(audio, 0.1);
  Rendered quieter = Render(audio, 0.05);
  EXPECT_NEAR(quieter.Rms(0), 0.1 / std::sqrt(2.0), 0.005);
}

TEST_F(PlatformAudioTest, KeptAndLoopingVoicesStayUntilStopped) {
  i32 record = audio->LoadSound("tone441");
  i32 kept = audio->PlaySound(record, 1.0f, false, true);
  i32 looped = audio->PlaySound(record, 1.0f, true, false);
  ASSERT_GE(kept, 0);
  ASSERT_GE(looped, 0);
  EXPECT_EQ(audio->GetVoiceState(kept), PlatformAudio::kVoiceKept);
  EXPECT_TRUE(audio->IsVoiceDone(kept));  // only a play-once voice counts as busy

  Rendered r = Render(audio, 1.0);  // more than three times the sound's length
  audio->UpdateVoices(1 / 60.f);
  EXPECT_EQ(audio->GetVoiceState(kept), PlatformAudio::kVoiceKept);
  EXPECT_EQ(audio->GetVoiceState(looped), PlatformAudio::kVoiceKept);
  // The kept voice has ended, the looped one still sounds: the last stretch is one tone's level.
  EXPECT_NEAR(r.Rms(0, r.Frames() - 2000), 0.5 / std::sqrt(2.0), 0.02);

  audio->StopVoice(looped);
  EXPECT_EQ(audio->GetVoiceState(looped), PlatformAudio::kVoiceStopped);
  audio->StopVoice(kept);
  audio->UpdateVoices(1 / 60.f);
  EXPECT_EQ(audio->GetVoiceState(looped), PlatformAudio::kVoiceFree);
  EXPECT_EQ(audio->GetVoiceState(kept), PlatformAudio::kVoiceFree);
  EXPECT_LT(Render(audio, 0.05).Peak(0), 1e-6);

  LogCapture log;
  audio->StopVoice(looped);  // already free
  audio->StopVoice(PlatformAudio::kVoiceCount);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("Tried to stop voice 512 but failed"));
}

TEST_F(PlatformAudioTest, VoiceTableHoldsFiveHundredTwelveVoices) {
  i32 record = audio->LoadSound("tone441");
  for (i32 i = 0; i < PlatformAudio::kVoiceCount; ++i) ASSERT_EQ(audio->PlaySound(record, 0.01f, false, false), i);
  LogCapture log;
  EXPECT_EQ(audio->PlaySound(record, 1.0f, false, false), -1);
  EXPECT_TRUE(log.Contains("PlaySoundInternal: Out of available voices."));
  // Once they have played, the slots come free again.
  Render(audio, 0.5);
  audio->UpdateVoices(1 / 60.f);
  EXPECT_EQ(audio->PlaySound(record, 1.0f, false, false), 0);
}

TEST_F(PlatformAudioTest, RecordsGrowByTwoHundredFiftySix) {
  EXPECT_EQ(audio->GetRecordCount(), 256);
  for (i32 i = 0; i < 256; ++i) ASSERT_EQ(audio->LoadSound("tone441"), i);
  EXPECT_EQ(audio->LoadSound("tone441"), 256);
  EXPECT_EQ(audio->GetRecordCount(), 512);
  // The records moved with the array still play.
  EXPECT_GE(audio->PlaySound(3, 1.0f, false, false), 0);
  EXPECT_GT(Render(audio, 0.05).Peak(0), 0.4);
  // An array that cannot grow leaves everything as it was.
  EXPECT_FALSE(audio->ReserveSounds(PlatformAudio::kMaxRecords + 1));
  EXPECT_EQ(audio->GetRecordCount(), 512);
}

TEST_F(PlatformAudioTest, BadNamesAndBadFilesLoadNothing) {
  data.WriteSound("broken", std::vector<u8>{'R', 'I', 'F', 'F', 200, 0, 0, 0, 'X', 'W', 'M', 'A'});
  data.Write("outside.wma", XwmaOf(Tone(441, 0.1, 0.5)));
  const char* refused[] = {"", "../outside", "a b", "tone441.wma", "Sounds\\tone441", "t\xC3\xA9", "tone441\n"};
  for (const char* name : refused) {
    LogCapture log;
    EXPECT_EQ(audio->LoadSound(name), -1) << name;
    EXPECT_EQ(audio->PlayAsyncSFX(name, 1.0f, false), -1) << name;
    EXPECT_TRUE(log.Contains("Refused a sound name")) << name;
  }
  std::string longest(kMaxSoundNameLength, 'a');
  std::string tooLong(kMaxSoundNameLength + 1, 'a');
  EXPECT_TRUE(IsValidSoundName(longest.c_str()));
  EXPECT_FALSE(IsValidSoundName(tooLong.c_str()));
  EXPECT_TRUE(IsValidSoundName("Mixed_Case_09"));

  LogCapture log;
  EXPECT_EQ(audio->LoadSound("missing"), -1);
  EXPECT_TRUE(log.Contains("Failed to find sound file Sounds\\missing.wma"));
  // A file that is there but holds nothing is not "not found".
  data.WriteSound("hollow", {});
  EXPECT_EQ(audio->LoadSound("hollow"), -1);
  EXPECT_TRUE(log.Contains("Sound file Sounds\\hollow.wma could not be read: empty\n"));
  EXPECT_FALSE(log.Contains("Failed to find sound file Sounds\\hollow.wma"));
  EXPECT_EQ(audio->LoadSound("broken"), -1);
  EXPECT_TRUE(log.Contains("Failed to open sound file Sounds\\broken.wma,  Open returned 0X80004005"));
  // A failed load leaves its record free for the next.
  EXPECT_EQ(audio->LoadSound("tone441"), 0);
  EXPECT_EQ(audio->PlaySound(1, 1.0f, false, false), -1);
  EXPECT_EQ(audio->PlaySound(-1, 1.0f, false, false), -1);
}

// Many sounds loaded together (decoded on several threads) get the records loading them one by one
// gives: in order, a failed one leaving its record to the next, the array grown past its size, and
// each record playing its own sound.
TEST_F(PlatformAudioTest, SoundsLoadedTogetherGetTheRecordsLoadingThemInTurnGives) {
  data.WriteSound("broken", std::vector<u8>{'R', 'I', 'F', 'F', 200, 0, 0, 0, 'X', 'W', 'M', 'A'});
  std::vector<const char*> names;
  for (i32 i = 0; i < 300; ++i) names.push_back(i % 2 ? "stereo" : "tone441");
  names[5] = "missing";
  names[6] = "broken";
  names[7] = "a b";
  std::vector<i32> indices(names.size(), -7);
  const u32 buffersBefore = LiveSoundBuffers().count;
  LogCapture log;
  audio->LoadSounds(names.data(), i32(names.size()), indices.data());
  i32 expected = 0;
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(indices[i], i >= 5 && i <= 7 ? -1 : expected++) << i << " " << names[i];
  EXPECT_EQ(audio->GetRecordCount(), 512);
  EXPECT_TRUE(log.Contains("Failed to find sound file Sounds\\missing.wma"));
  EXPECT_TRUE(log.Contains("Failed to open sound file Sounds\\broken.wma,  Open returned 0X80004005"));
  EXPECT_TRUE(log.Contains("Refused a sound name"));
  EXPECT_EQ(LiveSoundBuffers().count - buffersBefore, 297u);
  // The stereo file's record plays its two channels, the mono one's the same on both.
  const i32 stereo = indices[299], mono = indices[298];
  i32 voice = audio->PlaySound(stereo, 1.0f, false, false);
  ASSERT_GE(voice, 0);
  Rendered r = Render(audio, 0.1);
  EXPECT_NEAR(r.Pitch(0, 200), 441.0, 3.0);
  EXPECT_NEAR(r.Pitch(1, 200), 882.0, 6.0);
  audio->StopVoice(voice);
  Render(audio, 0.05);
  voice = audio->PlaySound(mono, 0.5f, false, false);
  ASSERT_GE(voice, 0);
  Rendered m = Render(audio, 0.2);
  EXPECT_NEAR(m.Rms(0, 500), 0.25 / std::sqrt(2.0), 0.01);
  EXPECT_NEAR(m.Pitch(1, 500), 441.0, 2.0);
  // None at all asks for nothing.
  audio->LoadSounds(names.data(), 0, indices.data());
  EXPECT_EQ(LiveSoundBuffers().count - buffersBefore, 297u);
}

TEST_F(PlatformAudioTest, AsyncSoundLoadsPlaysAndFreesItsSlot) {
  i32 slot = audio->PlayAsyncSFX("music_a", 0.5f, false);
  ASSERT_EQ(slot, 0);
  EXPECT_FALSE(audio->IsAsyncSFXDone(slot, "music_a"));
  EXPECT_TRUE(audio->IsAsyncSFXDone(slot, "music_b"));  // the name identifies the request
  EXPECT_TRUE(audio->IsAsyncSFXDone(-1, "music_a"));
  ASSERT_TRUE(WaitState(slot, PlatformAudio::kAsyncPlaying));

  Rendered r = Render(audio, 0.3);
  EXPECT_NEAR(r.Pitch(0, 100), 551.25, 3.0);
  EXPECT_NEAR(r.Rms(1, 100), 0.25 / std::sqrt(2.0), 0.01);
  Render(audio, 0.2);  // past its end
  EXPECT_TRUE(WaitState(slot, PlatformAudio::kAsyncFree));
  EXPECT_TRUE(audio->IsAsyncSFXDone(slot, "music_a"));
}

TEST_F(PlatformAudioTest, LoopedAsyncSoundPlaysOnUntilStopped) {
  i32 slot = audio->PlayAsyncSFX("music_b", 1.0f, true);
  ASSERT_TRUE(WaitState(slot, PlatformAudio::kAsyncPlaying));
  // Rendered a little at a time and no faster than it plays, so the worker (which tops the queue up
  // at least every 100 ms) keeps a second of sound ahead even on a busy machine: three passes.
  Rendered all;
  for (int i = 0; i < 12; ++i) {
    Rendered part = Render(audio, 0.1);
    all.samples.insert(all.samples.end(), part.samples.begin(), part.samples.end());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(State(slot), PlatformAudio::kAsyncPlaying);
  EXPECT_NEAR(all.Rms(0, all.Frames() - 4000), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_NEAR(all.Pitch(0, 100), 315.0, 2.0);

  audio->StopAsyncSFX(slot);
  EXPECT_EQ(State(slot), PlatformAudio::kAsyncStopWhilePlaying);
  EXPECT_TRUE(WaitState(slot, PlatformAudio::kAsyncFree));
  EXPECT_LT(Render(audio, 0.05).Peak(0), 1e-6);
}

TEST_F(PlatformAudioTest, StopBeforeTheWorkerLoadsFreesTheSlot) {
  LoadGate gate(audio);
  i32 first = audio->PlayAsyncSFX("music_a", 1.0f, false);
  ASSERT_TRUE(gate.WaitEntered());
  EXPECT_EQ(State(first), PlatformAudio::kAsyncLoading);
  i32 second = audio->PlayAsyncSFX("music_b", 1.0f, false);
  EXPECT_EQ(State(second), PlatformAudio::kAsyncQueued);
  audio->StopAsyncSFX(second);
  EXPECT_EQ(State(second), PlatformAudio::kAsyncFree);
  gate.Open();
  EXPECT_TRUE(WaitState(first, PlatformAudio::kAsyncPlaying));
  EXPECT_EQ(State(second), PlatformAudio::kAsyncFree);
}

TEST_F(PlatformAudioTest, StopWhileLoadingLoadsThenReleasesWithoutPlaying) {
  LoadGate gate(audio);
  i32 slot = audio->PlayAsyncSFX("music_a", 1.0f, true);
  ASSERT_TRUE(gate.WaitEntered());
  audio->StopAsyncSFX(slot);
  EXPECT_EQ(State(slot), PlatformAudio::kAsyncStopWhileLoading);
  EXPECT_FALSE(audio->IsAsyncSFXDone(slot, "music_a"));
  gate.Open();
  EXPECT_TRUE(WaitState(slot, PlatformAudio::kAsyncFree));
  EXPECT_LT(Render(audio, 0.1).Peak(0), 1e-6);
}

TEST_F(PlatformAudioTest, VolumeSetWhileLoadingIsTheVolumeItStartsAt) {
  LoadGate gate(audio);
  i32 slot = audio->PlayAsyncSFX("music_a", 1.0f, false);
  ASSERT_TRUE(gate.WaitEntered());
  audio->SetStreamVolume(slot, 0.2f);
  gate.Open();
  ASSERT_TRUE(WaitState(slot, PlatformAudio::kAsyncPlaying));
  EXPECT_NEAR(Render(audio, 0.2).Rms(0, 100), 0.1 / std::sqrt(2.0), 0.005);
  audio->SetStreamVolume(slot, 0.6f);
  Render(audio, 0.05);
  EXPECT_NEAR(Render(audio, 0.05).Rms(0), 0.3 / std::sqrt(2.0), 0.01);
}

TEST_F(PlatformAudioTest, SixteenSlotsAtMost) {
  LoadGate gate(audio);
  ASSERT_EQ(audio->PlayAsyncSFX("music_a", 1.0f, false), 0);
  ASSERT_TRUE(gate.WaitEntered());
  for (i32 i = 1; i < PlatformAudio::kAsyncSlotCount; ++i) ASSERT_EQ(audio->PlayAsyncSFX("music_b", 0.1f, false), i);
  {
    LogCapture log;
    EXPECT_EQ(audio->PlayAsyncSFX("music_b", 1.0f, false), -1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("PlayAsyncSFX failed to find an available asyncInfo"));
  }
  gate.Open();
  for (i32 i = 0; i < PlatformAudio::kAsyncSlotCount; ++i) EXPECT_TRUE(WaitState(i, PlatformAudio::kAsyncPlaying)) << i;  // the loopback output plays only when asked
}

TEST_F(PlatformAudioTest, DamagedProtectedFilesAreRefusedOnce) {
  std::vector<u8> good = Protect(XwmaOf(Tone(441, 0.2, 0.5)), "tampered");
  std::vector<u8> tampered = good;
  tampered[tampered.size() / 2] ^= 0x40;
  data.WriteSound("tampered", tampered);
  // A plain xWMA file played as a protected one deciphers to noise.
  data.WriteSound("plainfile", XwmaOf(Tone(441, 0.2, 0.5)));
  // Enciphered under another name's key.
  data.WriteSound("wrongkey", good);
  // The length field claims more body than the file holds.
  std::vector<u8> body = XwmaOf(Tone(441, 0.2, 0.5));
  u8 key[kProtectedKeySize];
  BuildProtectedFileKey("longer", ProtectedSoundKeyStart(), key);
  data.WriteSound("longer", WriteProtectedFile(body.data(), u32(body.size()), u32(body.size() + 64), key));
  data.WriteSound("tiny", std::vector<u8>(16, 0));
  data.WriteSound("hollow", {});

  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"tampered", "Encrypted Audio file fails checksum!"},
      {"plainfile", "Encrypted Audio file fails checksum!"},
      {"wrongkey", "Encrypted Audio file fails checksum!"},
      {"longer", "claims"},
      {"tiny", "AsyncLoadAndPlaySound: Failed to open sound file Sounds\\tiny.wma"},
      {"absent", "Failed to find sound file Sounds\\absent.wma"},
      {"hollow", "Sound file Sounds\\hollow.wma could not be read: empty\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    i32 slot = audio->PlayAsyncSFX(c.name, 1.0f, false);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(WaitFor([&] { return audio->IsAsyncSFXDone(slot, c.name); })) << c.name;
    EXPECT_EQ(State(slot), PlatformAudio::kAsyncFree) << c.name;
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Lines()[0];
  }
  EXPECT_LT(Render(audio, 0.1).Peak(0), 1e-6);
}

TEST_F(PlatformAudioTest, StreamVoiceHoldsAtMostTwoSecondsAheadOfPlayback) {
  AudioStreamVoice* voice = audio->CreateStreamVoice(2, kRate);
  ASSERT_NE(voice, nullptr);
  // A decoder far ahead of the device: ten seconds offered in tenths, nothing played yet.
  const u32 tenth = kRate / 10;
  std::vector<i16> pcm(size_t(tenth) * 2, 1000);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(voice->Queue(pcm.data(), tenth));
  EXPECT_EQ(voice->QueuedFrames(), AudioStreamVoice::kMaxQueuedSeconds * kRate);
  // What was held plays; once a second of it has, a second's worth more is taken.
  Rendered played = Render(audio, 1.0);
  EXPECT_GT(played.Rms(0), 0.01);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(voice->Queue(pcm.data(), tenth));
  EXPECT_LE(voice->QueuedFrames(), AudioStreamVoice::kMaxQueuedSeconds * kRate);
  EXPECT_GE(voice->QueuedFrames(), AudioStreamVoice::kMaxQueuedSeconds * kRate - tenth);
  delete voice;
}

TEST(PlatformAudioWithoutOutput, EveryOperationFailsQuietly) {
  SetThreadSlot(0, CurrentThreadId());
  // No output: a loopback request on a system that has none behaves alike; here the engine is made
  // and then used after a failed open is forced by an impossible rate.
  AudioOutputOptions previous = GetAudioOutputOptions();
  SetAudioOutputOptions({true, 0});
  LogCapture log;
  PlatformAudio* audio = new PlatformAudio();
  SetAudioOutputOptions(previous);
  ASSERT_TRUE(audio);
  EXPECT_FALSE(audio->IsInitialised());
  EXPECT_TRUE(log.Contains("XAudio2->CreateMasteringVoice failed!"));
  EXPECT_EQ(audio->LoadSound("tone441"), -1);
  EXPECT_EQ(audio->PlaySound(0, 1.0f, false, false), -1);
  EXPECT_EQ(audio->PlayAsyncSFX("music_a", 1.0f, false), -1);
  EXPECT_TRUE(audio->IsAsyncSFXDone(0, "music_a"));
  EXPECT_TRUE(audio->IsVoiceDone(0));
  EXPECT_EQ(audio->CreateStreamVoice(2, 22050), nullptr);
  delete audio;
}

}  // namespace
