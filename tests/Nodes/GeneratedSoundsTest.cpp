// The generated sound set: every sound effect loads, every protected track deciphers under its own
// name's key and decodes, and the menu music plays through the loopback output.
#include "AudioTestSupport.h"

#include <cstring>

#include "Core/GameMain.h"
#include "Core/Platform/AudioWaveFile.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Nodes/AudioNode.h"
#include "Online/SaveDataManager.h"

using namespace audiotest;

namespace {

class GeneratedSoundsTest : public ::testing::Test {
 protected:
  // The fixture's members, and so the temporary home, are constructed before this runs; each test
  // gets a new fixture and with it a new home.
  void SetUp() override { SetThreadSlot(0, CurrentThreadId()); }
  ScopedTempHome home;  // default settings: the key start the generator used
};

// Deciphers and decodes one protected track the way the worker does; the PCM's length in frames.
u64 DecodeProtected(const std::string& name) {
  std::string path = "Sounds\\" + name + ".wma";
  u8 key[kProtectedKeySize];
  BuildProtectedFileKey(name.c_str(), ProtectedSoundKeyStart(), key);
  ProtectedFileData plain;
  if (!ReadProtectedFile(path.c_str(), key, nullptr, &plain)) return 0;
  u64 frames = 0;
  // The declared length is checked against the bytes really present before the body is parsed, so
  // a truncated track gives 0 frames instead of a read past its end.
  if (plain.digestMatches && plain.declaredLength <= plain.BodyAvailable()) {
    const u8* body = plain.Body();
    u64 size = plain.declaredLength;
    WaveFile reader;
    u8 format[40];
    u32 packets = 0, tableBytes = 0;
    // Each step runs only if the one before it succeeded. Any failure leaves frames at 0, which
    // the caller's minimum turns into a test failure.
    if (reader.Open(body, size) == kResultOk && reader.GetFormat(format, nullptr, body, size) == kResultOk &&
        reader.GetPacketTableSize(&packets, &tableBytes, body, size) == kResultOk) {
      // The size is in bytes and the entries are u32, so 40 bytes make 10 entries.
      std::vector<u32> table(tableBytes / 4);
      std::vector<u8> data(reader.GetSampleDataSize());
      u64 read = 0;
      // Samples of all channels share this vector, hence the division below: 2000 stereo samples
      // are 1000 frames.
      std::vector<i16> pcm;
      if (reader.GetPacketTable(table.data(), body, size) == kResultOk &&
          reader.ReadSampleData(0, data.data(), data.size(), &read, body, size) == kResultOk &&
          DecodeWmaSound(format, data.data(), packets, table.data(), &pcm))
        frames = pcm.size() / ReadWaveFormat(format).channels;
    }
  }
  // The body pointer comes from plain, so the release waits until decoding is over.
  ReleaseProtectedFile(&plain);
  return frames;
}

TEST_F(GeneratedSoundsTest, EveryProtectedTrackDeciphersAndDecodes) {
  std::vector<std::string> names;
  for (i32 id = 0; id < kMusicIdCount; ++id) names.push_back(MusicTrackName(id, 0));
  // The loop above takes only variant 0 of each id, so the editor's variant 1 is added by hand.
  names.push_back(MusicTrackName(kMusicEditor, 1));
  for (i32 i = 0; i < kNarratorRemarkCount; ++i) names.push_back(NarratorRemark(i));
  for (const char* line : {"quipDEATH_13d", "BETRAY_46", "quipGEM_coupleMORE", "quipTRIG_DURINGT_06", "levelopen_soul_06",
                           "quipSCORE_Aplus_29", "quipTALLY_12", "intro_0B", "intro_0C"})
    names.push_back(line);
  // EXPECT lets the loop go on after a bad track, so one run names all that fail. Exactly 1000
  // frames is still too few.
  for (const std::string& name : names) EXPECT_GT(DecodeProtected(name), 1000u) << name;
}

TEST_F(GeneratedSoundsTest, EverySoundEffectLoadsAndTheMenuMusicPlays) {
  LoopbackOutput output;
  AudioNode* node = new AudioNode();
  ASSERT_TRUE(node);
  ASSERT_TRUE(node->IsSoundEnabled());
  {
    // The scope limits the capture to the loading; errors logged later are not checked here.
    LogCapture log;
    node->LoadSfx();
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  }
  const SoundTableRow* table = GetSoundTable();
  for (i32 id = 0; id < kSoundIdCount; ++id)
    for (u32 v = 0; v < table[id].variantCount; ++v) EXPECT_GE(table[id].recordIndex[v], 0) << table[id].fileNames[v];

  SaveDataManager save;
  ApplyAudioSettings();
  node->PlayMusic(kMusicMainMenu);
  PlatformAudio* engine = node->GetXAudio2();
  // Rendering before the track reaches the playing state could measure silence, so a timeout ends
  // the test here.
  ASSERT_TRUE(WaitFor([&] { return engine->GetAsyncState(0) == PlatformAudio::kAsyncPlaying; }));
  Rendered r = Render(engine, 0.8);
  EXPECT_GT(r.Rms(0), 0.02);
  EXPECT_GT(r.Rms(1), 0.02);
  // The menu's sounds play over it.
  EXPECT_GE(node->PlaySfx(1, 1.0f), 0);
  EXPECT_GE(node->PlaySfx(184, 1.0f), 0);
  // The node goes while the output and the save manager, both locals of this test, still exist.
  delete node;
}

}  // namespace
