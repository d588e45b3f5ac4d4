// Seeded random mutations of animation files, settings texts and text packs: every damaged input
// either loads or is refused, never read out of bounds (run under the sanitizer build), and whatever
// loads can be advanced, queried and drawn. CAPERWICK_FUZZ_ITERATIONS raises the count for longer runs.
#include <cstdlib>
#include <random>

#include "AnimTestSupport.h"
#include "Core/FlashFormat.h"

using namespace animtest;
namespace F = FlashFormat;

namespace {

u32 Iterations(u32 fallback) {
  const char* v = std::getenv("CAPERWICK_FUZZ_ITERATIONS");
  return v && *v ? u32(std::strtoul(v, nullptr, 10)) : fallback;
}

// A small asset laid out by the writer (nested clips, per-frame images, markers), in tiny pixels.
std::vector<u8> SeedAsset() {
  datagen::AnimAssetSpec desc;
  desc.name = "Fuzz";
  desc.pixelsPerUnit = 16;
  desc.clips = {{.name = "kMainClip", .frames = 3, .playing = true, .loop = true},
                {.name = "kInnerClip", .frames = 20, .playing = true, .parent = "kMainClip", .offsetX = 0.2f},
                {.name = "kLangClip", .frames = 4, .frameLabels = {"a", "b", "c", "d"}, .parent = "kInnerClip"},
                {.name = "kRiderClip", .frames = 2, .layer = 4}};
  datagen::AnimFileDesc file;
  std::vector<datagen::ClipSetting> settings;
  EXPECT_TRUE(datagen::BuildAnimAsset(desc, &file, &settings));
  // A track with many keys, so that the halving search is walked too.
  datagen::AnimTrackDesc many;
  for (u16 k = 0; k < 40; ++k) many.keys.push_back(Key(u16(k * 3), u16(k % 5)));
  file.clips[2].tracks.push_back(many);
  return Inflated(file);
}

void Mutate(std::mt19937& rng, std::vector<u8>& bytes) {
  const u32 edits = 1 + rng() % 8;
  for (u32 e = 0; e < edits && !bytes.empty(); ++e) {
    // Most edits land in the header and the records, where the offsets and counts are.
    const size_t span = std::min<size_t>(bytes.size(), rng() % 4 ? 2048 : bytes.size());
    const size_t at = rng() % span;
    switch (rng() % 6) {
      case 0: bytes[at] ^= u8(1u << (rng() % 8)); break;
      case 1: bytes[at] = u8(rng()); break;
      case 2:
        if (at + 2 <= bytes.size()) F::WriteU16(bytes.data() + at, u16(rng() % 3 == 0 ? 0xFFFF : rng()));
        break;
      case 3:
        if (at + 4 <= bytes.size()) {
          const u32 values[] = {0, 1, u32(bytes.size()), u32(bytes.size()) - 1, 0x7FFFFFFF, 0xFFFFFFFF, u32(rng())};
          F::WriteU32(bytes.data() + at, values[rng() % 7]);
        }
        break;
      case 4: bytes.resize(at); break;
      case 5: bytes.insert(bytes.begin() + long(at), bytes.begin(), bytes.begin() + long(std::min<size_t>(at, 64))); break;
    }
  }
}

// Exercises everything the main thread does with a loaded animation.
void Play(std::mt19937& rng, FlashObject& anim) {
  FlashObject clone(anim);
  for (int step = 0; step < 4; ++step) {
    const i32 id = i32(rng() % (anim.GetClipCount() + 2)) - 1;
    clone.SetClipPlaying(id, rng() % 2, rng() % 2);
    clone.SetClipFrame(id, rng() % 64);
    clone.SetClipVisible(id, rng() % 4 != 0);
    clone.GetTrackImage(id, i32(rng() % 4), rng() % 64);
    clone.Advance(f32(rng() % 1000) / 100.0f);
    clone.ShowOnlyTrack(i32(rng() % 3), i32(rng() % 3));
    clone.Draw(Matrix(), Matrix(), rng() % 2, 1000, u32(rng()), rng() % 2, rng() % 6, rng() % 3);
    clone.ShowAllTracks();
  }
}

// Draws go to a renderer over a recording device, so the whole walk runs.
using AnimFuzzTest = RecordedDrawTest;

}  // namespace

TEST_F(AnimFuzzTest, MutatedInflatedDataLoadsOrIsRefused) {
  std::mt19937 rng(20240611);
  const std::vector<u8> seed = SeedAsset();
  const std::string text = "kMainClip on loop kInnerClip once looping kLangClip on";
  u32 loaded = 0;
  u64 drawn = 0;
  const u32 n = Iterations(3000);
  for (u32 i = 0; i < n; ++i) {
    std::vector<u8> bytes = seed;
    Mutate(rng, bytes);
    FlashObject anim(m_Renderer.get(), 5, 0);
    if (anim.Parse(bytes.data(), u32(bytes.size()), text.data(), u32(text.size()))) {
      ++loaded;
      Play(rng, anim);
    } else {
      EXPECT_FALSE(anim.IsLoaded());
    }
    drawn += m_Device->Count("Draw");
    m_Device->ClearCalls();
  }
  // The mutations must leave enough files whole to reach the player, and damage enough to be refused.
  EXPECT_GT(loaded, n / 20);
  EXPECT_LT(loaded, n);
  EXPECT_GT(drawn, loaded);
}

TEST_F(AnimFuzzTest, MutatedFilesAndTextsLoadOrAreRefused) {
  std::mt19937 rng(7);
  const std::vector<u8> baf = datagen::PackAnimFile(SeedAsset());
  datagen::TextPackWriter writer;
  writer.Add("FUZZ.TXT", "kMainClip on loop");
  writer.Add("OTHER.TXT", "kInnerClip on once");
  const std::vector<u8> pack = writer.Build();
  const u32 n = Iterations(3000) / 10;
  for (u32 i = 0; i < n; ++i) {
    // The whole file, prefix and compressed stream included.
    std::vector<u8> file = baf;
    if (rng() % 2) Mutate(rng, file);
    else F::WriteU32(file.data(), u32(rng() % 200000));
    WriteBytes("AnimFiles/Fuzz.baf", file);

    // A random settings text of words, spaces and stray bytes.
    std::string text;
    const char* words[] = {"kMainClip", "kInnerClip", "on", "off", "once", "loop", "looping", "o", "", "kLangClip"};
    for (u32 w = rng() % 12; w > 0; --w) {
      text += words[rng() % 10];
      text += " \t\r\n\0x"[rng() % 6];
    }
    WriteText("AnimFiles/Fuzz.txt", text);

    std::vector<u8> p = pack;
    Mutate(rng, p);
    WriteBytes("txtfiles.pak", p);
    if (rng() % 2) OpenTextFilePack();

    FlashObject anim(m_Renderer.get(), 5, 0);
    if (anim.Load("Fuzz")) Play(rng, anim);
    CloseTextFilePack();
    m_Device->ClearCalls();
  }
}
