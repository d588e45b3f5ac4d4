// The generated tug-of-war bar: its bar clip holds exactly the six tracks the HUD draws one at a
// time, each showing the right part in each mode; and the writer's track options that lay it out
// refuse layouts that cannot be drawn that way.
#include <string>
#include <vector>

#include "AssetsAnimations.h"
#include "PieceDataTestSupport.h"
#include "Pieces/Hud/HudPieces.h"

namespace {

using H = HudTugOfWarPiece;

TEST_F(PieceDataTest, GeneratedTugOfWarBarShowsEachPartOnItsTrack) {
  auto bar = Load<H>("HudTugOfWarPiece");
  FlashObject* anim = bar->GetAnim();
  ASSERT_TRUE(anim && anim->IsLoaded());
  const FlashClipInfo* info = anim->GetClipInfo(H::kTugOfWarClip);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->frameCount, 3u);
  ASSERT_EQ(info->trackCount, 6u);  // nothing of its own before the parts

  const i32 none = 0;
  const struct {
    u32 mode, barFrame;
    i32 tracks[6];  // left, right, frame, second count, horse count, soul count
    std::vector<i32> passes;  // the parts the HUD's passes draw, in order
  } cases[] = {
      {0, 0, {H::kLeftClip, H::kRightClip, H::kFrameClip, none, none, none},
       {H::kLeftClip, H::kRightClip, H::kFrameClip}},
      {3, 1, {H::kLeftClip, H::kRightClip, H::kFrameClip, H::kSoulCount2Clip, none, H::kSoulCountClip},
       {H::kLeftClip, H::kRightClip, H::kFrameClip, H::kSoulCountClip, H::kSoulCount2Clip}},
      {6, 2, {H::kLeftClip, H::kRightClip, H::kFrameClip, H::kHorseCount2Clip, H::kHorseCountClip, none},
       {H::kLeftClip, H::kRightClip, H::kFrameClip, H::kHorseCountClip, H::kHorseCount2Clip}},
  };
  // Every part shows its own picture on its first track (the halves one per position, the counters
  // one per count), and nothing else.
  auto face = [&](i32 clip, u32 frame) {
    PlatformTexture* texture = anim->GetTrackImage(clip, 0, frame);
    EXPECT_NE(texture, nullptr) << clip;
    return texture ? texture->texture->name : 0u;
  };
  for (i32 part : {H::kLeftClip, H::kRightClip, H::kFrameClip}) EXPECT_EQ(anim->GetClipInfo(part)->trackCount, 1u);

  const u32 counts[2] = {3, 5};
  for (const auto& c : cases) {
    for (i32 t = 0; t < 6; ++t) {
      const FlashKey* key = FlashObject::FindKeyframe(anim->GetTrack(H::kTugOfWarClip, t), c.barFrame);
      ASSERT_NE(key, nullptr) << "mode " << c.mode << " track " << t;
      EXPECT_EQ(key->character, c.tracks[t]) << "mode " << c.mode << " track " << t;
    }
    // Drawn through the piece: each pass draws its part's own image (and the marker), nothing else.
    m_Device->Forget();
    bar->Draw(c.mode, 0.5f, m_Camera.get(), 50, 0xFF0000FFu, 0x00FF00FFu, counts);
    EXPECT_EQ(anim->GetClipFrame(H::kTugOfWarClip), c.barFrame);
    std::vector<u32> drawn, want;
    for (const auto& draw : m_Device->draws) drawn.push_back(draw.texture);
    for (i32 clip : c.passes)
      want.push_back(face(clip, clip == H::kLeftClip || clip == H::kRightClip || clip == H::kFrameClip ? 50
                                : clip == H::kSoulCountClip || clip == H::kHorseCountClip ? counts[0]
                                                                                           : counts[1]));
    EXPECT_EQ(drawn, want) << "mode " << c.mode;
  }
}

// The writer's layouts of a bar clip with numbered and shared tracks.
TEST(TugOfWarLayout, TrackOptionsLayOutOrRefuse) {
  auto bar = [](std::vector<datagen::AnimClipSpec> parts, bool bare = true) {
    datagen::AnimAssetSpec desc;
    desc.name = "Bar";
    desc.clips.push_back({.name = "kBarClip", .frames = 3, .bare = bare});
    for (auto& part : parts) {
      part.parent = "kBarClip";
      desc.clips.push_back(part);
    }
    return desc;
  };
  datagen::AnimFileDesc file;
  std::vector<datagen::ClipSetting> settings;

  // Numbered tracks, one shared by frames; unnumbered children fill the tracks left free.
  ASSERT_TRUE(datagen::BuildAnimAsset(bar({{.name = "kA", .track = 2},
                                           {.name = "kB"},
                                           {.name = "kC", .track = 0, .shownIn = {1}},
                                           {.name = "kD", .track = 0, .shownIn = {2}}}),
                                      &file, &settings));
  const auto& tracks = file.clips[1].tracks;
  ASSERT_EQ(tracks.size(), 3u);
  ASSERT_EQ(tracks[0].keys.size(), 3u);  // nothing, then kC (clip 4), then kD (clip 5)
  EXPECT_EQ(tracks[0].keys[0].character, 0);
  EXPECT_EQ(tracks[0].keys[1].startFrame, 1);
  EXPECT_EQ(tracks[0].keys[1].character, 4);
  EXPECT_EQ(tracks[0].keys[2].startFrame, 2);
  EXPECT_EQ(tracks[0].keys[2].character, 5);
  EXPECT_EQ(tracks[1].keys.at(0).character, 3);  // kB
  EXPECT_EQ(tracks[2].keys.at(0).character, 2);  // kA
  EXPECT_EQ(settings.size(), 5u);

  const struct {
    const char* why;
    std::vector<datagen::AnimClipSpec> parts;
    bool bare;
  } refused[] = {
      {"gap below a numbered track", {{.name = "kA", .track = 1}}, true},
      {"track taken by the bar's own label", {{.name = "kA", .track = 0}}, false},
      {"two children in every frame", {{.name = "kA", .track = 0}, {.name = "kB", .track = 0, .shownIn = {1}}}, true},
      {"one frame claimed twice",
       {{.name = "kA", .track = 0, .shownIn = {1, 2}}, {.name = "kB", .track = 0, .shownIn = {2}}},
       true},
      {"frame past the bar's end", {{.name = "kA", .shownIn = {3}}}, true},
  };
  for (const auto& r : refused) EXPECT_FALSE(datagen::BuildAnimAsset(bar(r.parts, r.bare), &file, &settings)) << r.why;

  // The clip table's words for the options.
  std::vector<datagen::AnimAssetSpec> descs;
  std::string error;
  for (const char* line : {"ScoreTugOfWar kLeftClip track=x\n", "ScoreTugOfWar kLeftClip in=1,\n",
                           "ScoreTugOfWar kLeftClip in=\n", "ScoreTugOfWar kLeftClip track=-1\n"}) {
    EXPECT_FALSE(datagen::BuildRegistryAnimationSpecs(line, &descs, &error)) << line;
    descs.clear();
  }
  ASSERT_TRUE(datagen::BuildRegistryAnimationSpecs(
      "ScoreTugOfWar kTugOfWarClip 3 bare\nScoreTugOfWar kSoulCountClip parent=kTugOfWarClip track=5 in=1,2\n",
      &descs, &error))
      << error;
  for (const auto& desc : descs) {
    if (desc.name != "ScoreTugOfWar") continue;
    EXPECT_TRUE(desc.clips.at(0).bare);
    for (const auto& clip : desc.clips)
      if (clip.name == "kSoulCountClip") {
        EXPECT_EQ(clip.track, 5);
        EXPECT_EQ(clip.shownIn, (std::vector<u16>{1, 2}));
      }
  }
}

}  // namespace
