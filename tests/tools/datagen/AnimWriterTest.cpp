// The generator's one-call asset writer: a table row becomes an animation file whose clips, frame
// counts and settings read back as described, the same bytes every time; and the generated data set
// holds the assets described under data/anims.
#include "AnimTestSupport.h"
#include "Core/FlashFormat.h"

namespace {

datagen::AnimAssetSpec Door() {
  datagen::AnimAssetSpec door;
  door.name = "Door";
  door.pixelsPerUnit = 64;
  door.clips = {{.name = "kMainClip", .frames = 1, .playing = true, .loop = true},
                {.name = "kDoorOpeningClip", .frames = 12, .playing = true, .colour = 0x3070C0},
                {.name = "kLockStatesClip", .frames = 4, .frameLabels = {"open", "1", "2", "3"}, .parent = "kMainClip"},
                {.name = "kEmptyClip", .frames = 0}};
  return door;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(AnimDataTest, AnAssetFromATableRowReadsBackAsDescribed) {
  datagen::TextPackWriter pack;
  ASSERT_TRUE(datagen::WriteAnimAsset(m_DataDir, Door(), &pack));
  EXPECT_EQ(pack.Count(), 1u);
  const std::string baf = ReadAll(m_DataDir / "AnimFiles/Door.baf");
  EXPECT_EQ(ReadAll(m_DataDir / "AnimFiles/Door.txt"),
            "kMainClip on loop\r\nkDoorOpeningClip on once\r\nkLockStatesClip off once\r\nkEmptyClip off once\r\n");

  // The same row gives the same bytes.
  std::filesystem::remove(m_DataDir / "AnimFiles/Door.baf");
  ASSERT_TRUE(datagen::WriteAnimAsset(m_DataDir, Door(), nullptr));
  EXPECT_EQ(ReadAll(m_DataDir / "AnimFiles/Door.baf"), baf);

  FlashObject anim(nullptr, 5, 0);
  ASSERT_TRUE(anim.Load("Door"));
  struct Want {
    const char* name;
    u32 frames;
    bool playing, loop;
  } wants[] = {{"kMainClip", 1, true, true},
               {"kDoorOpeningClip", 12, true, false},
               {"kLockStatesClip", 4, false, false},
               {"kEmptyClip", 0, false, false}};
  for (const Want& w : wants) {
    const i32 id = anim.FindClip(w.name);
    ASSERT_TRUE(anim.IsValidClip(id)) << w.name;
    EXPECT_EQ(anim.GetClipFrameCount(id), w.frames) << w.name;
    EXPECT_EQ(anim.IsClipPlaying(id), w.playing) << w.name;
    EXPECT_EQ(anim.IsClipLooping(id), w.loop) << w.name;
  }
  // One image per frame label, each frame of the state clip showing its own.
  const i32 states = anim.FindClip("kLockStatesClip");
  const FlashTrack* faces = anim.GetTrack(states, 0);
  for (u32 f = 1; f < 4; ++f)
    EXPECT_NE(FlashObject::FindKeyframe(faces, f)->character, FlashObject::FindKeyframe(faces, f - 1)->character);
  // Nested: the state clip is shown by kMainClip, not by the root; the root shows the three others.
  EXPECT_EQ(anim.GetClipInfo(0)->trackCount, 3u);
  const i32 main = anim.FindClip("kMainClip");
  const FlashKey* nested = FlashObject::FindKeyframe(anim.GetTrack(main, 1), 0);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->character, states);
  // The opening clip plays its 12 frames once and stops on the last.
  const i32 opening = anim.FindClip("kDoorOpeningClip");
  for (int i = 0; i < 30; ++i) anim.Advance(1.0f / 30);
  EXPECT_TRUE(anim.IsClipAtLastFrame(opening));
}

TEST(AnimGenerator, DescriptionsInJsonAreCheckedAndTheDataSetHoldsThem) {
  datagen::AnimAssetSpec desc;
  std::string error;
  struct Case {
    const char* json;
    const char* error;  // a part of the message; null: valid
  } cases[] = {
      {R"({"name": "A", "clips": [{"name": "kMainClip", "frames": 3, "playing": true}]})", nullptr},
      {R"({"clips": []})", "name"},
      {R"({"name": "A"})", "clips"},
      {R"({"name": "A", "clips": [{"frames": 2}]})", "name"},
      {R"({"name": "A", "clips": [{"name": "k", "frames": 70000}]})", "frames"},
      {R"({"name": "A", "clips": [{"name": "k", "colour": "red"}]})", "colour"},
      {R"({"name": "A", "clips": [{"name": "k", "shape": "star"}]})", "shape"},
      {R"({"name": "A", "clips": [{"name": "k", "offset": [1]}]})", "offset"},
      {R"({"name": "A", "frameRate": 0, "clips": []})", "positive"},
      {R"({"name": "A", "clips": [{"name": "k", "playing": "yes"}]})", nullptr},  // not a flag: stopped
      {"not json", "JSON"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_EQ(datagen::ParseAnimAssetJson(c.json, &desc, &error), c.error == nullptr) << c.json;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
    }
  }

  // The build's data set: every description of data/anims written, and its text in the pack.
  std::string text;
  {
    std::ifstream in(SourceDir() / "data/anims/AnimDemo.json");
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ASSERT_TRUE(datagen::ParseAnimAssetJson(text, &desc, &error)) << error;
  datagen::AnimFileDesc file;
  std::vector<datagen::ClipSetting> settings;
  ASSERT_TRUE(datagen::BuildAnimAsset(desc, &file, &settings));
  std::vector<u8> inflated;
  ASSERT_TRUE(datagen::BuildAnimData(file, &inflated));
  const std::vector<u8> expect = datagen::PackAnimFile(inflated);
  const std::string generated = ReadAll(DataDir() / "AnimFiles/AnimDemo.baf");
  EXPECT_EQ(generated, std::string(expect.begin(), expect.end()));

  SetThreadSlot(0, CurrentThreadId());
  TextFilePack pack;
  ASSERT_EQ(pack.Open(FlashFormat::kPackFileName), 0u);
  const char* data = nullptr;
  u32 size = 0;
  ASSERT_EQ(pack.Find("AnimDemo.txt", &data, &size), 0u);
  EXPECT_EQ(std::string(data, size), datagen::BuildSettingsText(settings));
}
