// The audio node over the loopback output: which variant a seeded generator picks, the narrator's
// gates, applause, music switching with its two volumes, and the positional volume rule.
#include "AudioTestSupport.h"

#include "Core/FrameTick.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/PriorityList.h"
#include "Online/SaveDataManager.h"
#include "ServiceScope.h"

using namespace audiotest;

namespace {

// Row 9 has six variants; each gets its own pitch so the rendered sound tells which one played.
constexpr f64 kCrayonHz[6] = {245, 350, 441, 551.25, 630, 735};

class AudioNodeTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    for (int i = 0; i < 6; ++i) data.WriteSound("sfx_crayon0" + std::to_string(i + 1), XwmaOf(Tone(kCrayonHz[i], 0.2, 0.5)));
    data.WriteSound("sfx_ui_select_item", XwmaOf(Tone(441, 0.3, 0.5)));
    for (int i = 1; i <= 12; ++i) {
      char name[32];
      std::snprintf(name, sizeof(name), "applause_%02d", i);
      data.WriteSound(name, XwmaOf(Tone(300 + 20 * i, 0.1, 0.3)));
    }
    WriteProtected("mainmenu_1", XwmaOf(Tone(441, 0.5, 0.5, 2, 882), 2));
    WriteProtected("sfx_rain_indoors", XwmaOf(Tone(315, 0.5, 0.5)));
    for (const char* quip : {"quipA", "quipB", "quipC", "quipANY_01", "secret_song_01"}) WriteProtected(quip, XwmaOf(Tone(500, 0.1, 0.5)));
    node = new AudioNode();
    ASSERT_TRUE(node);
    m_Services.UseOwnLists();
    UpdateList->Insert(node, 1);
    node->LoadSfx();  // reports every file this folder lacks
    g_LastQuipName[0] = g_PrevQuipName[0] = 0;
  }
  void TearDown() override {
    m_Services.DeleteListedNodes();
    m_Services.Restore();
  }

  void WriteProtected(const char* name, const std::vector<u8>& xwma) { data.WriteSound(name, Protect(xwma, name)); }
  PlatformAudio* Engine() { return node->GetXAudio2(); }
  // Frames of 0.05 s of the program, the node in its update list.
  void Step(f32 seconds) {
    for (f32 t = 0; t < seconds; t += 0.05f) RunFrame(0.05f);
  }
  // Lets the quip that plays finish: render past its end, wait for the worker, then one update.
  void FinishQuip() {
    Render(Engine(), 0.2);
    WaitFor([&] {
      for (i32 s = 0; s < PlatformAudio::kAsyncSlotCount; ++s)
        if (Engine()->GetAsyncState(s) != PlatformAudio::kAsyncFree) return false;
      return true;
    });
    node->Update(0.0f);
  }
  bool WaitPlaying(i32 slot) {
    return WaitFor([&] { return Engine()->GetAsyncState(slot) == PlatformAudio::kAsyncPlaying; });
  }

  ServiceScope m_Services;
  AudioNode* node = nullptr;
};

TEST_F(AudioNodeTest, TableHoldsEveryVariant) {
  const SoundTableRow* table = GetSoundTable();
  u32 total = 0;
  for (i32 id = 0; id < kSoundIdCount; ++id) {
    EXPECT_GE(table[id].variantCount, 1u) << id;
    total += table[id].variantCount;
  }
  EXPECT_EQ(total, 315u);
  EXPECT_STREQ(table[0].fileNames[0], "boot_quorlak_logo");
  EXPECT_EQ(table[9].variantCount, 6u);
  EXPECT_STREQ(table[9].fileNames[5], "sfx_crayon06");
  EXPECT_EQ(table[64].variantCount, 7u);
  EXPECT_STREQ(table[64].fileNames[3], "sfx_getcoin05");
  EXPECT_STREQ(table[54].fileNames[1], "player_clunk_hit_01");  // listed twice: drawn twice as often
  EXPECT_STREQ(table[98].fileNames[4], "npc_catATTACK_05");
  EXPECT_STREQ(table[178].fileNames[2], "wep_bubblegun_fire_02");
  EXPECT_EQ(table[184].variantCount, 12u);
  EXPECT_STREQ(table[184].fileNames[11], "applause_12");
  EXPECT_STREQ(table[185].fileNames[0], "playhouse_escape");
  // Loaded once per row and variant, into records of their own; files not there are -1.
  EXPECT_GE(table[9].recordIndex[0], 0);
  EXPECT_NE(table[9].recordIndex[0], table[9].recordIndex[1]);
  EXPECT_EQ(table[0].recordIndex[0], -1);
}

TEST_F(AudioNodeTest, SeededGeneratorChoosesTheVariantThatPlays) {
  node->Random().Seed(20240611);
  MersenneTwister expected(20240611);
  for (int play = 0; play < 8; ++play) {
    u32 variant = expected.NextU32() % 6;
    i32 voice = node->PlaySfx(9, 1.0f);
    ASSERT_GE(voice, 0);
    Rendered r = Render(Engine(), 0.25);
    EXPECT_NEAR(r.Pitch(0, 100, 4000), kCrayonHz[variant], 4.0) << "play " << play;
    node->Update(1 / 60.f);
  }
  // One variant only: no number is drawn.
  MersenneTwister before = node->Random();
  EXPECT_GE(node->PlaySfx(1, 1.0f), 0);
  EXPECT_EQ(node->Random().NextU32(), before.NextU32());
}

TEST_F(AudioNodeTest, SoundIdsOutsideTheTableAndMissingFilesPlayNothing) {
  EXPECT_EQ(node->PlaySfx(186, 1.0f), -1);
  EXPECT_EQ(node->PlaySfx(-1, 1.0f), -1);
  EXPECT_EQ(node->PlaySfx(0, 1.0f), -1);  // its file is not in this data folder
  // The sfx volume multiplies the play's own volume.
  node->SetSfxVolume(0.5f);
  ASSERT_GE(PlaySfxIfEnabled(1), 0);
  i32 voice = node->PlaySfx(1, 0.5f);
  ASSERT_GE(voice, 0);
  Rendered r = Render(Engine(), 0.1);
  EXPECT_NEAR(r.Rms(0, 200), (0.25 + 0.125) / std::sqrt(2.0), 0.01);
  EXPECT_EQ(node->SetSfxVoiceVolume(voice, 0.0f), voice);
  node->StopSfx(voice);
}

TEST_F(AudioNodeTest, RemarksKeepTheirGapChanceAndNoRepeat) {
  EXPECT_EQ(node->PlayNamedQuip("quipA", 0), -1);  // no 6 s since the last line yet
  Step(6.0f);
  node->SetQuipChance(100);
  i32 slot = node->PlayNamedQuip("quipA", 0);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(node->GetQuipCount(), 1);
  EXPECT_EQ(node->PlayNamedQuip("quipB", 3), -1);  // one line at a time
  ASSERT_TRUE(WaitPlaying(slot));
  FinishQuip();
  EXPECT_EQ(node->GetQuipCount(), 0);

  struct Step_ {
    const char* name;
    bool plays;
  };
  // Each step waits out the gap first: only the last two names are refused.
  const Step_ steps[] = {{"quipA", false}, {"quipB", true}, {"quipA", false}, {"quipC", true}, {"quipB", false},
                         {"quipA", true}};
  for (const Step_& s : steps) {
    Step(6.1f);
    i32 got = node->PlayNamedQuip(s.name, 0);
    EXPECT_EQ(got >= 0, s.plays) << s.name;
    if (got >= 0) {
      ASSERT_TRUE(WaitPlaying(got));
      FinishQuip();
    }
  }
}

TEST_F(AudioNodeTest, ChanceRollIsZeroToHundredInclusive) {
  // A seed whose first roll is 0 plays at chance 0; one whose roll is 100 is refused at 99.
  u32 zeroSeed = 1, fullSeed = 1;
  while (MersenneTwister(zeroSeed).NextU32() % 101 != 0) ++zeroSeed;
  while (MersenneTwister(fullSeed).NextU32() % 101 != 100) ++fullSeed;
  Step(6.0f);
  node->SetQuipChance(0);
  node->Random().Seed(zeroSeed);
  i32 slot = node->PlayNamedQuip("quipA", 0);
  EXPECT_GE(slot, 0);
  ASSERT_TRUE(WaitPlaying(slot));
  FinishQuip();
  Step(6.0f);
  node->SetQuipChance(99);
  node->Random().Seed(fullSeed);
  EXPECT_EQ(node->PlayNamedQuip("quipB", 0), -1);
  node->SetQuipChance(100);
  node->Random().Seed(fullSeed);
  EXPECT_GE(node->PlayNamedQuip("quipB", 0), 0);
}

TEST_F(AudioNodeTest, MenuLinesWaitOneSecondAndNothingSpeaksOverTheSecretSong) {
  EXPECT_EQ(node->PlayNamedQuip("quipA", 2), -1);
  Step(1.0f);
  i32 slot = node->PlayNamedQuip("quipA", 2);
  ASSERT_GE(slot, 0);
  ASSERT_TRUE(WaitPlaying(slot));
  FinishQuip();
  // Level intro lines (mode 3) have no gap; the same name again is fine outside mode 0.
  slot = node->PlayNamedQuip("quipA", 3);
  ASSERT_GE(slot, 0);
  ASSERT_TRUE(WaitPlaying(slot));
  node->StopQuip();
  EXPECT_EQ(node->GetQuipCount(), 0);
  WaitFor([&] { return Engine()->GetAsyncState(slot) == PlatformAudio::kAsyncFree; });

  node->PlayMusic(kMusicSecretSong);
  Step(7.0f);
  for (i32 mode : {0, 1, 2, 3}) EXPECT_EQ(node->PlayNamedQuip("quipC", mode), -1) << mode;
  node->SetVoiceVolume(0.0f);
  node->PlayMusic(kMusicMainMenu);
  EXPECT_EQ(node->PlayNamedQuip("quipC", 3), -1);
}

TEST_F(AudioNodeTest, RandomQuipIsARemarkOfTheNarratorsOwn) {
  EXPECT_EQ(node->PlayRandomQuip(), -1);  // its gap has not passed
  Step(6.0f);
  node->SetQuipChance(100);
  node->Random().Seed(7);
  MersenneTwister expected(7);
  u32 index = expected.NextU32() % kNarratorRemarkCount;
  EXPECT_GE(node->PlayRandomQuip(), 0);
  EXPECT_STREQ(g_LastQuipName, NarratorRemark(i32(index)));
  EXPECT_EQ(node->PlayRandomQuip(), -1);  // one line at a time
  FinishQuip();
  EXPECT_EQ(node->PlayRandomQuip(), -1);  // and 6 s after it ended
}

TEST_F(AudioNodeTest, ApplauseWaitsSixSecondsAndRollsItsChance) {
  EXPECT_EQ(node->PlayApplause(), -1);
  Step(6.0f);
  node->SetApplauseChance(100);
  i32 voice = node->PlayApplause();
  EXPECT_GE(voice, 0);
  EXPECT_EQ(node->PlayApplause(), -1);  // the timer starts again
  Step(6.0f);
  u32 fullSeed = 1;
  while (MersenneTwister(fullSeed).NextU32() % 101 != 100) ++fullSeed;
  node->SetApplauseChance(99);
  node->Random().Seed(fullSeed);
  EXPECT_EQ(node->PlayApplause(), -1);
}

TEST_F(AudioNodeTest, MusicSwitchesLoopsAndFollowsItsVolume) {
  node->PlayMusic(kMusicMainMenu);
  EXPECT_EQ(node->GetMusicId(), kMusicMainMenu);
  // Every slot still free but the track's: the same id again starts nothing.
  node->PlayMusic(kMusicMainMenu);
  ASSERT_TRUE(WaitPlaying(0));
  EXPECT_EQ(Engine()->GetAsyncState(1), PlatformAudio::kAsyncFree);
  Rendered r = Render(Engine(), 0.3);
  // Stereo track at the music volume 0.65: 441 Hz left, 882 Hz right.
  EXPECT_NEAR(r.Pitch(0, 100), 441.0, 3.0);
  EXPECT_NEAR(r.Pitch(1, 100), 882.0, 6.0);
  EXPECT_NEAR(r.Rms(0, 100), 0.65 * 0.5 / std::sqrt(2.0), 0.01);
  node->SetSfxVolume(0.2f);  // not the music's volume
  node->SetMusicVolume(0.3f);
  Render(Engine(), 0.1);
  EXPECT_NEAR(Render(Engine(), 0.1).Rms(0), 0.3 * 0.5 / std::sqrt(2.0), 0.01);

  // Ambience plays at the sfx volume and follows it, not the music volume.
  node->PlayMusic(13);
  i32 ambience = -1;
  ASSERT_TRUE(WaitFor([&] {
    for (i32 s = 0; s < PlatformAudio::kAsyncSlotCount; ++s)
      if (Engine()->GetAsyncState(s) == PlatformAudio::kAsyncPlaying) return (ambience = s) >= 0;
    return false;
  }));
  Rendered rain = Render(Engine(), 0.2);
  EXPECT_NEAR(rain.Pitch(0, 100), 315.0, 2.0);
  EXPECT_NEAR(rain.Rms(0, 100), 0.2 * 0.5 / std::sqrt(2.0), 0.01);
  node->SetMusicVolume(1.0f);
  Render(Engine(), 0.1);
  EXPECT_NEAR(Render(Engine(), 0.1).Rms(0), 0.2 * 0.5 / std::sqrt(2.0), 0.01);
  node->SetSfxVolume(0.8f);
  Render(Engine(), 0.1);
  EXPECT_NEAR(Render(Engine(), 0.1).Rms(0), 0.8 * 0.5 / std::sqrt(2.0), 0.02);

  // A bad id is logged and recorded, and starts nothing; asking for it again does nothing at all.
  {
    LogCapture log;
    node->PlayMusic(31);
    EXPECT_TRUE(log.Contains("Invalid music id 31 passed to PlayMusic"));
    EXPECT_EQ(node->GetMusicId(), 31);
  }
  {
    LogCapture log;
    node->PlayMusic(31);
    EXPECT_TRUE(log.Lines().empty());
  }
  node->StopMusic();
  EXPECT_EQ(node->GetMusicId(), -1);
  EXPECT_TRUE(WaitFor([&] { return Engine()->GetAsyncState(ambience) == PlatformAudio::kAsyncFree; }));
}

TEST_F(AudioNodeTest, PositionalVolumeFallsOffBetweenPointEightAndOnePointTwo) {
  CameraNode view(nullptr);
  view.SetViewRect(-2, 2, 1, -1);  // half sizes 2 and 1: squared half diagonal 5
  struct Case {
    f32 x, y, volume;
  };
  const Case cases[] = {
      {0, 0, 1.0f},                       // the centre
      {2, 1, 0.5f},                       // a corner: d = 1
      {2, 0, 1.0f},                       // d = 0.8 is not below 0.8: (1.2 - 0.8) / 0.4
      {std::sqrt(5.5f), 0, 0.25f},        // d = 1.1
      {std::sqrt(6.0f), 0, 0.0f},         // d = 1.2 is not above 1.2
      {3, 0, 0.0f},                       // beyond
      {1, 0.5f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(PositionalVolume(c.x, c.y, &view), c.volume, 1e-4) << c.x << "," << c.y;
  CameraNode empty(nullptr);
  EXPECT_EQ(PositionalVolume(0, 0, &empty), 0.0f);

  // Map cells: a 48 by 24 map puts cell (24, 12) at the world origin.
  MapNode map(ObjectContext{});
  EXPECT_EQ(PlayPositionalSfx(24, 12, 1, nullptr, &map, false), -1);
  EXPECT_EQ(PlayPositionalSfx(24, 12, 1, &view, nullptr, false), -1);
  EXPECT_EQ(PlayPositionalSfx(24 + 40, 12, 1, &view, &map, false), -1);  // far off: silent
  i32 voice = PlayPositionalSfx(24, 12, 1, &view, &map, true);
  ASSERT_GE(voice, 0);
  EXPECT_EQ(UpdatePositionalSfx(24 + 16.6667f, 12 - 10, voice, &view, &map), voice);  // (2, 1): half volume
  Render(Engine(), 0.1);
  EXPECT_NEAR(Render(Engine(), 0.1).Rms(0), 0.5 * 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_EQ(UpdatePositionalSfx(24 + 40, 12, voice, &view, &map), -1);
  EXPECT_EQ(Engine()->GetVoiceState(voice), PlatformAudio::kVoiceStopped);
  EXPECT_EQ(UpdatePositionalSfx(24, 12, -1, &view, &map), -1);
}

TEST_F(AudioNodeTest, SavedSettingsReachTheNodeAndTheGlobals) {
  node->SetMusicVolume(0.1f);
  node->SetQuipChance(5);
  g_ChatVolume = 0.0f;
  ApplyAudioSettings();  // no save data yet: nothing changes
  EXPECT_FLOAT_EQ(node->GetMusicVolume(), 0.1f);
  SaveDataManager save;  // a fresh record's settings
  ApplyAudioSettings();
  EXPECT_FLOAT_EQ(node->GetMusicVolume(), 0.65f);
  EXPECT_FLOAT_EQ(node->GetSfxVolume(), 1.0f);
  EXPECT_FLOAT_EQ(node->GetVoiceVolume(), 1.0f);
  EXPECT_EQ(node->GetQuipChance(), 60);
  EXPECT_EQ(node->GetApplauseChance(), 60);
  EXPECT_EQ(node->GetIdleQuipChance(), 60);
  EXPECT_FLOAT_EQ(g_ChatVolume, 1.0f);
  EXPECT_FALSE(g_SubtitlesEnabled);
  EXPECT_TRUE(node->IsSoundEnabled());
  EXPECT_EQ(node->Update(0.0f), 0);
}

TEST(AudioNodeWithoutSound, EveryOperationFailsOrDoesNothing) {
  SetThreadSlot(0, CurrentThreadId());
  AudioOutputOptions previous = GetAudioOutputOptions();
  SetAudioOutputOptions({true, 0});  // an output that cannot open
  LogCapture log;
  AudioNode* node = new AudioNode();
  SetAudioOutputOptions(previous);
  ASSERT_TRUE(node);
  EXPECT_EQ(g_AudioNode, node);
  EXPECT_FALSE(node->IsSoundEnabled());
  EXPECT_EQ(node->GetXAudio2(), nullptr);
  node->LoadSfx();
  EXPECT_EQ(GetSoundTable()[1].recordIndex[0], -1);
  EXPECT_EQ(node->PlaySfx(1, 1.0f), -1);
  EXPECT_EQ(PlaySfxIfEnabled(1), -1);
  EXPECT_EQ(node->PlayApplause(), -1);
  node->PlayMusic(1);
  EXPECT_EQ(node->PlayNamedQuip("quipA", 3), -1);
  node->StopQuip();
  node->StopMusic();
  delete node;
  EXPECT_EQ(g_AudioNode, nullptr);
  EXPECT_EQ(PlaySfxIfEnabled(1), -1);
  EXPECT_EQ(PlayNamedQuip("quipA", 3), -1);
}

}  // namespace
