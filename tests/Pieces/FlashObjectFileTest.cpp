// Animation files and settings texts written by the generator's writer and read back by FlashObject.
#include <zlib.h>

#include <cstring>

#include "AnimTestSupport.h"
#include "Core/FlashFormat.h"

using namespace animtest;
namespace F = FlashFormat;

namespace {

// Clips 0, 3 and 7 (so entries 1, 2, 4, 5 and 6 are gaps), named, with one image.
datagen::AnimFileDesc GappedFile() {
  datagen::AnimFileDesc d;
  d.frameXMin = 0, d.frameXMax = 20480, d.frameYMin = 0, d.frameYMax = 10240;
  d.frameRate = 24;
  datagen::AnimKeyDesc rootKey = Key(0, 3, 0, 15360, 7680);
  datagen::AnimKeyDesc inner = Key(0, 9, 0, 1024, 2048);
  inner.a = 2, inner.b = 0.5f, inner.c = 0.25f, inner.d = 3;
  inner.colour = 0x80FFFFFF;
  d.clips = {Clip(0, 1, {Track({rootKey}), Track({Key(0, 7, 1)})}), Clip(3, 10, {Track({inner})}), Clip(7, 4)};
  d.images = {ImageRecord(9, -1024, 1024, -512, 512)};
  d.names = {{3, "kThreeClip"}, {7, "kSevenClip"}, {0, "kRootClip"}};
  return d;
}

std::string SettingsOf(const datagen::AnimFileDesc& d, const std::string& text, const char* clip, bool* loop) {
  FlashObject anim(nullptr, 5, 0);
  auto bytes = Inflated(d);
  EXPECT_TRUE(anim.Parse(bytes.data(), u32(bytes.size()), text.data(), u32(text.size())));
  i32 id = anim.FindClip(clip);
  *loop = anim.IsClipLooping(id);
  return anim.IsClipPlaying(id) ? "playing" : "stopped";
}

}  // namespace

TEST_F(AnimDataTest, RecordsRoundTripWithSignFlipsAndRootCentring) {
  WriteAnim("Gapped", GappedFile());
  FlashObject anim(nullptr, 5, 0);
  ASSERT_TRUE(anim.Load("Gapped"));
  EXPECT_TRUE(anim.IsLoaded());
  EXPECT_FLOAT_EQ(anim.GetFrameRate(), 24);
  EXPECT_FLOAT_EQ(anim.GetFrameRect()[1], 20480);
  EXPECT_FLOAT_EQ(anim.GetFrameRect()[3], 10240);

  // The table is sized by the highest id; only ids with a record are valid (0 always is).
  ASSERT_EQ(anim.GetClipCount(), 8u);
  for (i32 id = 0; id < 8; ++id) EXPECT_EQ(anim.IsValidClip(id), id == 0 || id == 3 || id == 7) << id;
  EXPECT_FALSE(anim.IsValidClip(-1));
  EXPECT_FALSE(anim.IsValidClip(8));
  EXPECT_EQ(anim.GetClipFrameCount(3), 10u);
  EXPECT_EQ(anim.FindClip("kSevenClip"), 7);
  EXPECT_EQ(anim.FindClip("kRootClip"), 0);
  EXPECT_EQ(anim.FindClip("kSeven"), -1);

  // Root keys are centred on the frame rectangle and placed by translation only.
  const FlashKey* root = FlashObject::FindKeyframe(anim.GetTrack(0, 0), 0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->placementKind, 2);
  EXPECT_FLOAT_EQ(root->placement.m[3][0], 0.5f);    // (15360 - 10240) / 10240
  EXPECT_FLOAT_EQ(root->placement.m[3][1], -0.25f);  // -(7680 - 5120) / 10240
  EXPECT_EQ(FlashObject::FindKeyframe(anim.GetTrack(0, 1), 0)->placementKind, 1);

  // Other keys keep their kind; y and the off-diagonal terms change sign.
  const FlashKey* inner = FlashObject::FindKeyframe(anim.GetTrack(3, 0), 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->placementKind, 0);
  EXPECT_EQ(inner->character, 9);
  EXPECT_EQ(inner->colour, 0x80FFFFFFu);
  EXPECT_FLOAT_EQ(inner->placement.m[0][0], 2);
  EXPECT_FLOAT_EQ(inner->placement.m[0][1], -0.5f);
  EXPECT_FLOAT_EQ(inner->placement.m[1][0], -0.25f);
  EXPECT_FLOAT_EQ(inner->placement.m[1][1], 3);
  EXPECT_FLOAT_EQ(inner->placement.m[3][0], 0.1f);
  EXPECT_FLOAT_EQ(inner->placement.m[3][1], -0.2f);

  ASSERT_EQ(anim.GetImageCount(), 1u);
  EXPECT_EQ(anim.GetImage(0)->id, 9u);
  EXPECT_EQ(anim.GetImage(0)->yMin, -512);
  EXPECT_EQ(anim.GetImage(0)->texture, nullptr);  // no renderer, no texture

  // No settings text anywhere: every clip stopped and not looping.
  EXPECT_FALSE(anim.IsClipPlaying(3));
  EXPECT_FALSE(anim.IsClipLooping(3));
}

TEST_F(AnimDataTest, SettingsWordsFollowThePrefixRules) {
  // A play word beginning with "on" plays (so "once" plays too); a loop word beginning with "loop" loops.
  struct Case {
    const char* play;
    const char* loop;
    const char* expect;
    bool loops;
  } cases[] = {
      {"on", "loop", "playing", true},        {"only", "looping", "playing", true},
      {"onward", "noloop", "playing", false}, {"off", "loop", "stopped", true},
      {"once", "once", "playing", false},     {"ON", "LOOP", "stopped", false},
      {"o", "loo", "stopped", false},
  };
  for (const Case& c : cases) {
    bool loop = false;
    std::string text = std::string("kThreeClip ") + c.play + "\t" + c.loop + "\r\n";
    EXPECT_EQ(SettingsOf(GappedFile(), text, "kThreeClip", &loop), c.expect) << text;
    EXPECT_EQ(loop, c.loops) << text;
  }
}

TEST_F(AnimDataTest, SettingsTextEdgeCases) {
  bool loop = false;
  // The last record may end at the end of the text; a record for an unknown clip changes nothing.
  EXPECT_EQ(SettingsOf(GappedFile(), "  kNoSuchClip on loop\n\nkSevenClip on loop", "kSevenClip", &loop), "playing");
  EXPECT_TRUE(loop);
  // A trailing name without words stops the clip.
  EXPECT_EQ(SettingsOf(GappedFile(), "kSevenClip on loop kSevenClip", "kSevenClip", &loop), "stopped");

  // A 120-character name: its first 99 characters are looked up and the other 21 are the play word, so
  // the record after it is read as its own record.
  std::string text = std::string(99, 'n') + "on" + std::string(19, 'x') + " loop kSevenClip on loop";
  ASSERT_EQ(text.find(' '), 120u);
  EXPECT_EQ(SettingsOf(GappedFile(), text, "kSevenClip", &loop), "playing");
  EXPECT_TRUE(loop);
}

TEST_F(AnimDataTest, SettingsTextComesFromThePackWhileItIsOpen) {
  WriteAnim("hub1_bg", GappedFile());
  WriteText("AnimFiles/hub1_bg.txt", "kThreeClip on loop\n");  // the loose file

  {  // No pack: the loose file.
    FlashObject anim(nullptr, 5, 0);
    ASSERT_TRUE(anim.Load("hub1_bg"));
    EXPECT_TRUE(anim.IsClipPlaying(3));
    EXPECT_TRUE(anim.IsClipLooping(3));
  }

  datagen::TextPackWriter pack;
  ASSERT_TRUE(pack.Add("hub1_bg.txt", "kSevenClip on once\n"));
  ASSERT_TRUE(pack.Add("other.txt", "kThreeClip on loop\n"));
  auto bytes = pack.Build();
  // Stored upper case: the lookup upper-cases the requested name.
  ASSERT_EQ(std::memcmp(bytes.data() + F::kPackHeaderSize + F::kPackEntryName, "HUB1_BG.TXT", 12), 0);
  WriteBytes("txtfiles.pak", bytes);
  OpenTextFilePack();
  ASSERT_NE(g_TextFilePack, nullptr);
  {
    FlashObject anim(nullptr, 5, 0);
    ASSERT_TRUE(anim.Load("hub1_bg"));
    EXPECT_TRUE(anim.IsClipPlaying(7));
    EXPECT_FALSE(anim.IsClipPlaying(3));  // the loose text was not read
  }
  {
    // Missing from the open pack: not looked for as a loose file, every clip stopped.
    WriteAnim("lonely", GappedFile());
    WriteText("AnimFiles/lonely.txt", "kThreeClip on loop\n");
    FlashObject anim(nullptr, 5, 0);
    ASSERT_TRUE(anim.Load("lonely"));
    EXPECT_FALSE(anim.IsClipPlaying(3));
  }
  CloseTextFilePack();
  EXPECT_EQ(g_TextFilePack, nullptr);
}

// A settings text that does not read as settings (damaged, or another file's) says so in one line
// naming it, loose or in the pack; one that reads logs nothing.
TEST_F(AnimDataTest, DamagedSettingsTextsSayWhichFile) {
  WriteAnim("hub1_bg", GappedFile());
  struct Case {
    const char* what;
    std::string text;
    const char* line;  // null: nothing logged
  };
  std::string flipped = "kThreeClip on loop\nkSevenClip off once\n";
  flipped[3] ^= 0x80;
  const Case cases[] = {
      {"good", "kThreeClip on loop\nkSevenClip off once\n", nullptr},
      {"garbage", "the quick brown fox jumps over",
       "2 of its 2 records name no clip of the animation (the first: the)"},
      {"a flipped bit", flipped, "it holds bytes that are no text; 1 of its 2 records name no clip"},
      {"unknown words", "kThreeClip yes loop\n", "1 records are not \"on\" or \"off\" then \"loop\" or \"once\" "
                                               "(the first: \"yes loop\" after kThreeClip)"},
  };
  for (bool packed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (packed ? " in the pack" : " loose"));
      if (packed) {
        datagen::TextPackWriter pack;
        ASSERT_TRUE(pack.Add("hub1_bg.txt", c.text));
        WriteBytes("txtfiles.pak", pack.Build());
        OpenTextFilePack();
        ASSERT_NE(g_TextFilePack, nullptr);
      } else {
        WriteText("AnimFiles/hub1_bg.txt", c.text);
      }
      LogCapture log;
      FlashObject anim(nullptr, 5, 0);
      ASSERT_TRUE(anim.Load("hub1_bg"));
      CloseTextFilePack();
      if (!c.line) {
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        continue;
      }
      const std::string file = packed ? "The clip settings hub1_bg.txt in the text pack of AnimFiles\\hub1_bg.baf are damaged: "
                                       : "The clip settings AnimFiles\\hub1_bg.txt of AnimFiles\\hub1_bg.baf are damaged: ";
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Lines()[0].find(file), std::string::npos) << log.Lines()[0];
      EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
    }
  }
  // An animation the open pack holds no settings for says so (a damaged entry name is one way).
  datagen::TextPackWriter pack;
  ASSERT_TRUE(pack.Add("hub1_bh.txt", "kThreeClip on loop\n"));
  std::vector<u8> bytes = pack.Build();
  bytes[F::kPackHeaderSize + F::kPackEntryName + 3] ^= 0x20;  // "HUB1_BH" -> "HUB\x11..." is no name
  WriteBytes("txtfiles.pak", bytes);
  LogCapture log;
  OpenTextFilePack();
  ASSERT_NE(g_TextFilePack, nullptr);
  EXPECT_TRUE(log.Contains("Text pack txtfiles.pak: 1 of its 1 entries have names that are not upper-case text and "
                           "are never found (the first: entry 0)"));
  FlashObject anim(nullptr, 5, 0);
  ASSERT_TRUE(anim.Load("hub1_bg"));
  EXPECT_TRUE(log.Contains("The text pack holds no clip settings for hub1_bg; its clips start stopped"));
}

TEST_F(AnimDataTest, PackLookupIsUpperCaseAndBoundedTo64Bytes) {
  // Two entries written by hand: a lower-case name, and a 64-byte name with no NUL after it.
  std::vector<u8> pack(F::kPackHeaderSize + 2 * F::kPackEntrySize);
  F::WriteU32BE(pack.data(), 2);
  const std::string a = "lower", b = "LONG";
  const u32 textsAt = u32(pack.size());
  pack.insert(pack.end(), a.begin(), a.end());
  pack.insert(pack.end(), b.begin(), b.end());
  u8* e0 = pack.data() + F::kPackHeaderSize;
  u8* e1 = e0 + F::kPackEntrySize;
  std::memcpy(e0 + F::kPackEntryName, "hub1_bg.txt", 11);
  std::memset(e1 + F::kPackEntryName, 'A', F::kPackNameLength);
  F::WriteU32BE(e0 + F::kPackEntryOffset, textsAt);
  F::WriteU32BE(e0 + F::kPackEntrySizeField, u32(a.size()));
  F::WriteU32BE(e1 + F::kPackEntryOffset, textsAt + u32(a.size()));
  F::WriteU32BE(e1 + F::kPackEntrySizeField, u32(b.size()));
  WriteBytes("texts.pak", pack);

  TextFilePack p;
  ASSERT_EQ(p.Open("texts.pak"), 0u);
  const char* data = nullptr;
  u32 size = 0;
  EXPECT_EQ(p.Find("hub1_bg.txt", &data, &size), 1u);  // an entry stored in lower case never matches
  EXPECT_EQ(p.Find(std::string(64, 'a').c_str(), &data, &size), 0u);
  EXPECT_EQ(std::string(data, size), "LONG");
  EXPECT_EQ(p.Find((std::string(64, 'a') + ".txt").c_str(), &data, &size), 0u);  // only 64 characters count
  EXPECT_EQ(p.Find(std::string(63, 'a').c_str(), &data, &size), 1u);
}

TEST_F(AnimDataTest, MalformedPacksAreRefused) {
  LogCapture log;
  auto pack = [] {
    datagen::TextPackWriter w;
    w.Add("A.TXT", "kMainClip on loop");
    return w.Build();
  };
  std::vector<u8> tooShort = {0, 0};
  std::vector<u8> countTooBig = pack();
  F::WriteU32BE(countTooBig.data(), 2);
  std::vector<u8> textOutside = pack();
  F::WriteU32BE(textOutside.data() + F::kPackHeaderSize + F::kPackEntrySizeField, 1000);
  std::vector<u8> offsetOutside = pack();
  F::WriteU32BE(offsetOutside.data() + F::kPackHeaderSize + F::kPackEntryOffset, 0xFFFFFFF0u);
  for (const auto& bytes : {tooShort, countTooBig, textOutside, offsetOutside}) {
    WriteBytes("txtfiles.pak", bytes);
    TextFilePack p;
    EXPECT_NE(p.Open("txtfiles.pak"), 0u);
    EXPECT_FALSE(p.IsOpen());
    OpenTextFilePack();
    EXPECT_EQ(g_TextFilePack, nullptr);  // the loader goes on without it
  }
  EXPECT_TRUE(log.Contains("Malformed text pack txtfiles.pak"));
  TextFilePack missing;
  EXPECT_NE(missing.Open("nothing.pak"), 0u);
}

TEST_F(AnimDataTest, PacksThatCannotBeReadSayWhy) {
  // A pack may be absent (the loose texts serve); one that is there but cannot be read is an error.
  std::filesystem::create_directories(m_DataDir / "folder.pak");
  WriteBytes("empty.pak", {});
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"empty.pak", "ERROR: Text pack empty.pak could not be read: empty\n"},
      {"folder.pak", "ERROR: Text pack folder.pak could not be read: not a regular file\n"},
      {"nothing.pak", "DEBUG: Text pack nothing.pak not found\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    TextFilePack p;
    EXPECT_NE(p.Open(c.name), 0u) << c.name;
    EXPECT_TRUE(log.Contains(c.line)) << c.name;
  }
}

TEST_F(AnimDataTest, DamagedFilesFailToLoadWithTheirLogLine) {
  auto inflated = Inflated(GappedFile());
  auto good = datagen::PackAnimFile(inflated);
  auto withSize = [&](u32 n) {
    auto b = good;
    F::WriteU32(b.data(), n);
    return b;
  };
  auto truncated = good;
  truncated.resize(good.size() / 2);
  auto corrupt = good;
  for (size_t i = 6; i < corrupt.size(); i += 3) corrupt[i] ^= 0x5A;
  // Inflated data whose image table lies past its end, and one with no frame rate.
  auto badOffset = inflated;
  F::WriteU32(badOffset.data() + F::kHeaderImageOffset, u32(inflated.size()) - 10);
  auto noRate = inflated;
  F::WriteF32(noRate.data() + F::kHeaderFrameRate, 0);
  auto shortHeader = std::vector<u8>(inflated.begin(), inflated.begin() + 30);

  struct Case {
    const char* what;
    std::vector<u8> bytes;
    const char* logLine;  // null: nothing logged
  } cases[] = {
      {"empty", {}, "Animation file AnimFiles\\Damaged.baf could not be read: empty"},
      {"three bytes", {1, 2, 3}, "Unsuccessful inflate of Damaged: the animation file AnimFiles\\Damaged.baf is damaged"},
      {"truncated stream", truncated, "Unsuccessful inflate of Damaged"},
      {"corrupt stream", corrupt, "Unsuccessful inflate of Damaged"},
      {"size too small for the stream", withSize(u32(inflated.size()) - 1), "Unsuccessful inflate of Damaged"},
      // A size no stream of the file's length can inflate to is damage, refused before any allocation.
      {"size of 4 GB", withSize(0xFFFFFFF0u),
       "Unsuccessful inflate of Damaged: the animation file AnimFiles\\Damaged.baf is damaged (its data is said to "
       "inflate to 4294967280 bytes"},
      {"size past what the stream can hold", withSize(u32((good.size() - 4) * 1032 + 1025)),
       "the animation file AnimFiles\\Damaged.baf is damaged"},
      {"size zero", withSize(0), "the animation file AnimFiles\\Damaged.baf is damaged"},
      {"records past the end", datagen::PackAnimFile(badOffset), "Malformed animation file Damaged"},
      {"no frame rate", datagen::PackAnimFile(noRate), "Malformed animation file Damaged"},
      {"short header", datagen::PackAnimFile(shortHeader), "Malformed animation file Damaged"},
  };
  for (const Case& c : cases) {
    WriteBytes("AnimFiles/Damaged.baf", c.bytes);
    LogCapture log;
    FlashObject anim(nullptr, 5, 0);
    EXPECT_FALSE(anim.Load("Damaged")) << c.what;
    EXPECT_FALSE(anim.IsLoaded()) << c.what;
    EXPECT_EQ(anim.Advance(0.1f), 1u) << c.what;
    if (c.logLine) EXPECT_TRUE(log.Contains(c.logLine)) << c.what;
    else EXPECT_TRUE(log.Lines().empty()) << c.what;
  }
  LogCapture log;
  FlashObject missing(nullptr, 5, 0);
  EXPECT_FALSE(missing.Load("NoSuchAsset"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(missing.FindClip("kMainClip"), -1);
  EXPECT_EQ(missing.GetClipFrame(0), 0u);
}

TEST_F(AnimDataTest, ImageRecordsAreCheckedAgainstTheData) {
  struct Case {
    const char* what;
    u32 kind, width, height, fileSize;
    bool loads;
  } cases[] = {
      {"pixels fit", 1, 2, 2, 0, true},
      {"pixels past the end", 1, 400, 400, 0, false},
      {"pixel count that wraps 32 bits", 1, 0x10000, 0x10000, 0, false},
      {"held file past the end", 3, 2, 2, 100000, false},
      {"unknown kind is not read", 7, 100000, 100000, 100000, true},
  };
  for (const Case& c : cases) {
    datagen::AnimFileDesc d = GappedFile();
    auto bytes = Inflated(d);
    u32 imageOffset = F::ReadU32(bytes.data() + F::kHeaderImageOffset);
    u8* rec = bytes.data() + imageOffset;
    F::WriteU32(rec + F::kImageKind, c.kind);
    F::WriteU32(rec + F::kImageWidth, c.width);
    F::WriteU32(rec + F::kImageHeight, c.height);
    F::WriteU32(rec + F::kImageFileSize, c.fileSize);
    FlashObject anim(nullptr, 5, 0);
    EXPECT_EQ(anim.Parse(bytes.data(), u32(bytes.size()), nullptr, 0), c.loads) << c.what;
  }
}

TEST(AnimWriter, SettingsTextAndPackAreDeterministic) {
  EXPECT_EQ(datagen::BuildSettingsText({{"kMainClip", true, true}, {"kDoorClip", false, false}}),
            "kMainClip on loop\r\nkDoorClip off once\r\n");
  datagen::TextPackWriter a, b;
  EXPECT_FALSE(a.Add(std::string(64, 'x'), "too long a name"));
  a.Add("b.txt", "two");
  a.Add("a.txt", "one");
  b.Add("A.TXT", "old");
  b.Add("b.txt", "two");
  b.Add("a.txt", "one");  // replaces "old": the names are the same once upper-cased
  EXPECT_EQ(a.Build(), b.Build());
  EXPECT_EQ(b.Count(), 2u);
}

TEST(AnimWriter, RefusesDescriptionsThatDoNotFit) {
  datagen::AnimFileDesc d;
  d.names = {{1, std::string(64, 'n')}};
  std::vector<u8> out;
  EXPECT_FALSE(datagen::BuildAnimData(d, &out));
  d.names.clear();
  d.images = {ImageRecord(1, 0, 1, 0, 1)};
  d.images[0].data.pop_back();
  EXPECT_FALSE(datagen::BuildAnimData(d, &out));

  datagen::AnimAssetSpec desc;
  desc.name = "Cycle";
  desc.clips = {{.name = "kA", .parent = "kB"}, {.name = "kB", .parent = "kA"}};
  datagen::AnimFileDesc file;
  std::vector<datagen::ClipSetting> settings;
  EXPECT_FALSE(datagen::BuildAnimAsset(desc, &file, &settings));
  desc.clips = {{.name = "kA"}, {.name = "kA"}};
  EXPECT_FALSE(datagen::BuildAnimAsset(desc, &file, &settings));
  desc.clips = {{.name = "kA", .parent = "kNone"}};
  EXPECT_FALSE(datagen::BuildAnimAsset(desc, &file, &settings));
}
