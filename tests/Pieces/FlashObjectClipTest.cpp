// The clip player: frames, time, looping, nested advance, keyframe lookup and clones.
#include <cmath>
#include <memory>

#include "AnimTestSupport.h"
#include "Core/Platform/PlatformRenderer.h"

using namespace animtest;

namespace {

// Parses the records into a fresh object (no renderer: no textures, nothing drawn).
std::unique_ptr<FlashObject> Make(const datagen::AnimFileDesc& d, const std::string& text = "") {
  SetThreadSlot(0, CurrentThreadId());
  auto anim = std::make_unique<FlashObject>(nullptr, 5, 0);
  auto bytes = Inflated(d);
  EXPECT_TRUE(anim->Parse(bytes.data(), u32(bytes.size()), text.empty() ? nullptr : text.data(), u32(text.size())));
  return anim;
}

// The root shows clip 1 on one track (clip 1 has `frames` frames, at `rate` frames per second).
datagen::AnimFileDesc OneClip(u16 frames, f32 rate) {
  datagen::AnimFileDesc d;
  d.frameRate = rate;
  d.clips = {Clip(0, 1, {Track({Key(0, 1)})}), Clip(1, frames)};
  d.names = {{1, "kClip"}};
  return d;
}

}  // namespace

TEST(ClipPlayer, SetClipFrameWrapsOrStopsAtTheEnd) {
  auto anim = Make(OneClip(10, 20));
  struct Case {
    bool loop;
    u32 frame, expect;
  } cases[] = {{true, 25, 5}, {false, 25, 9}, {true, 3, 3}, {false, 10, 9}, {true, 10, 0}, {false, 0xFFFFFFFFu, 9}};
  for (const Case& c : cases) {
    anim->SetClipPlaying(1, false, c.loop);
    anim->SetClipFrame(1, c.frame);
    EXPECT_EQ(anim->GetClipFrame(1), c.expect) << c.frame << " loop " << c.loop;
    anim->Advance(0);  // the clip is stopped; time stays frame / rate
  }
  anim->SetClipFrame(1, 25);
  EXPECT_EQ(anim->GetClipFrame(1), 9u);
  EXPECT_TRUE(anim->IsClipAtLastFrame(1));
  // Time = frame / rate, seen through playing on from there.
  anim->SetClipPlaying(1, true, true);
  anim->SetClipFrame(1, 5);
  anim->Advance(0.049f);  // 0.25 + 0.049 s: still frame 5
  EXPECT_EQ(anim->GetClipFrame(1), 5u);
  anim->Advance(0.002f);
  EXPECT_EQ(anim->GetClipFrame(1), 6u);
}

TEST(ClipPlayer, AdvanceLoopsBackByWholeClipLengths) {
  // 8 frames at 16 per second: 0.5 s long. From 0.125 s, 1 s on: 1.125 -> 0.625 -> 0.125, frame 2.
  auto anim = Make(OneClip(8, 16));
  anim->SetClipPlaying(1, true, true);
  anim->SetClipFrame(1, 2);
  ASSERT_EQ(anim->Advance(1.0f), 0u);
  EXPECT_EQ(anim->GetClipFrame(1), 2u);
  anim->Advance(0.0625f);  // a further frame: so the time was 0.125
  EXPECT_EQ(anim->GetClipFrame(1), 3u);

  // Not looping: stops on the last frame, time = length, still playing.
  anim->SetClipPlaying(1, true, false);
  anim->SetClipFrame(1, 2);
  anim->Advance(1.0f);
  EXPECT_EQ(anim->GetClipFrame(1), 7u);
  EXPECT_TRUE(anim->IsClipAtLastFrame(1));
  EXPECT_TRUE(anim->IsClipPlaying(1));
  anim->Advance(1.0f);
  EXPECT_EQ(anim->GetClipFrame(1), 7u);
}

TEST(ClipPlayer, AdvanceNeverHangsOrLeavesTheClip) {
  for (f32 dt : {1e30f, 1e9f, 123.456f, -5.0f, std::nanf(""), INFINITY}) {
    for (bool loop : {true, false}) {
      auto anim = Make(OneClip(8, 16));
      anim->SetClipPlaying(1, true, loop);
      anim->SetClipFrame(1, 3);
      anim->Advance(dt);
      EXPECT_LT(anim->GetClipFrame(1), 8u) << dt;
      anim->Advance(0.0625f);
      EXPECT_LT(anim->GetClipFrame(1), 8u) << dt;
    }
  }
  // A playing clip with no frames stays at frame 0, looping or not.
  for (bool loop : {true, false}) {
    auto anim = Make(OneClip(0, 16));
    anim->SetClipPlaying(1, true, loop);
    anim->Advance(3.0f);
    EXPECT_EQ(anim->GetClipFrame(1), 0u);
    EXPECT_FALSE(anim->IsClipAtLastFrame(1));
    anim->SetClipFrame(1, 4);
    EXPECT_EQ(anim->GetClipFrame(1), 0u);
  }
}

TEST(ClipPlayer, NestedClipsAdvanceOncePerTickWhileShown) {
  // Clip 1 on two tracks of the root; clip 2 under a stopped clip 3; clip 4 shown only from root frame 5.
  datagen::AnimFileDesc d;
  d.frameRate = 10;
  d.clips = {Clip(0, 10, {Track({Key(0, 1)}), Track({Key(0, 1)}), Track({Key(0, 3)}), Track({Key(0, 0), Key(5, 4)})}),
             Clip(1, 10), Clip(2, 10), Clip(3, 10, {Track({Key(0, 2)})}), Clip(4, 10)};
  d.names = {{1, "kTwice"}, {2, "kInner"}, {3, "kStoppedParent"}, {4, "kLater"}};
  auto anim = Make(d, "kTwice on loop kInner on loop kStoppedParent off loop kLater on loop");
  anim->Advance(0.1f);
  EXPECT_EQ(anim->GetClipFrame(1), 1u);  // once, although two tracks show it
  EXPECT_EQ(anim->GetClipFrame(2), 1u);  // a stopped parent still advances what it shows
  EXPECT_EQ(anim->GetClipFrame(3), 0u);
  EXPECT_EQ(anim->GetClipFrame(4), 0u);  // not shown at the root's frame 0
  anim->SetClipFrame(0, 5);
  anim->Advance(0.1f);
  EXPECT_EQ(anim->GetClipFrame(4), 1u);
  EXPECT_EQ(anim->GetClipFrame(1), 2u);
}

TEST(ClipPlayer, NestingDeeperThanTheBoundIsCutOff) {
  // Clip i shows clip i + 1 for 200 levels, and the last shows the first again.
  datagen::AnimFileDesc d;
  d.frameRate = 10;
  d.clips.push_back(Clip(0, 1, {Track({Key(0, 1)})}));
  for (u16 i = 1; i <= 200; ++i) d.clips.push_back(Clip(i, 10, {Track({Key(0, u16(i == 200 ? 1 : i + 1))})}));
  auto anim = Make(d);
  for (i32 i = 1; i <= 200; ++i) anim->SetClipPlaying(i, true, true);
  anim->Advance(0.1f);
  EXPECT_EQ(anim->GetClipFrame(1), 1u);
  EXPECT_EQ(anim->GetClipFrame(FlashObject::kMaxNesting), 1u);
  EXPECT_EQ(anim->GetClipFrame(200), 0u);
}

TEST(ClipPlayer, KeyframeLookupFindsTheKeyInEffect) {
  for (u16 count : {1, 2, 5, 15, 16, 20, 200}) {
    std::vector<datagen::AnimKeyDesc> keys;
    for (u16 k = 0; k < count; ++k) keys.push_back(Key(u16(10 + k * 5), u16(k + 1)));
    datagen::AnimFileDesc d;
    d.clips = {Clip(0, 1, {Track(keys)})};
    auto anim = Make(d);
    const FlashTrack* track = anim->GetTrack(0, 0);
    ASSERT_NE(track, nullptr);
    for (u32 frame = 0; frame < u32(20 + count * 5); ++frame) {
      // The last key starting at or before the frame; the first before any key starts.
      u32 expect = frame < 10 ? 0 : std::min<u32>((frame - 10) / 5, count - 1u);
      const FlashKey* key = FlashObject::FindKeyframe(track, frame);
      ASSERT_NE(key, nullptr);
      EXPECT_EQ(key - track->keys, i32(expect)) << "keys " << count << " frame " << frame;
    }
  }
  // The 20-key case of keys at 0, 5, ... 95.
  std::vector<datagen::AnimKeyDesc> keys;
  for (u16 k = 0; k < 20; ++k) keys.push_back(Key(u16(k * 5), 1));
  datagen::AnimFileDesc d;
  d.clips = {Clip(0, 100, {Track(keys)})};
  auto anim = Make(d);
  const FlashTrack* track = anim->GetTrack(0, 0);
  EXPECT_EQ(FlashObject::FindKeyframe(track, 97)->startFrame, 95);
  EXPECT_EQ(FlashObject::FindKeyframe(track, 3)->startFrame, 0);
  EXPECT_EQ(FlashObject::FindKeyframe(track, 50)->startFrame, 50);
  FlashTrack empty;
  EXPECT_EQ(FlashObject::FindKeyframe(&empty, 0), nullptr);
  EXPECT_EQ(FlashObject::FindKeyframe(nullptr, 0), nullptr);
}

TEST(ClipPlayer, ClonesShareTheDataAndPlayOnTheirOwn) {
  datagen::AnimFileDesc d = OneClip(20, 10);
  d.clips[1].tracks = {Track({Key(0, 9)})};
  d.images = {ImageRecord(9, 0, 10240, 0, 10240)};
  auto tmpl = Make(d, "kClip on loop");
  tmpl->SetClipFrame(1, 12);
  FlashObject a(*tmpl);
  FlashObject b(*tmpl);
  EXPECT_TRUE(a.IsClone());
  EXPECT_EQ(a.GetClipFrame(1), 12u);  // a copy starts where the template was
  EXPECT_TRUE(a.IsClipPlaying(1));
  EXPECT_EQ(a.GetTrack(1, 0), tmpl->GetTrack(1, 0));  // keys are shared, not copied
  a.SetClipFrame(1, 0);
  b.Advance(0.1f);
  EXPECT_EQ(a.GetClipFrame(1), 0u);
  EXPECT_EQ(b.GetClipFrame(1), 13u);
  EXPECT_EQ(tmpl->GetClipFrame(1), 12u);

  // A changed image is seen by every instance.
  PlatformTexture face;
  EXPECT_EQ(a.SetTrackImage(1, 0, 0, &face), nullptr);
  EXPECT_EQ(b.GetTrackImage(1, 0, 0), &face);
  EXPECT_EQ(tmpl->GetTrackImage(1, 0, 0), &face);
  EXPECT_EQ(tmpl->SetTrackImage(1, 0, 0, nullptr), &face);
  // Keys that show a clip, nothing, or a track that does not exist give no image.
  EXPECT_EQ(a.GetTrackImage(0, 0, 0), nullptr);
  EXPECT_EQ(a.GetTrackImage(1, 1, 0), nullptr);
  EXPECT_EQ(a.SetTrackImage(1, -1, 0, &face), nullptr);

  tmpl->ResetClips();
  EXPECT_EQ(tmpl->GetClipFrame(1), 0u);
  EXPECT_TRUE(tmpl->IsClipPlaying(1));  // flags unchanged
  EXPECT_EQ(b.GetClipFrame(1), 13u);

  // A clone cannot load data of its own.
  auto bytes = Inflated(d);
  EXPECT_FALSE(a.Parse(bytes.data(), u32(bytes.size()), nullptr, 0));
}

TEST(ClipPlayer, InvalidIdsAreIgnored) {
  datagen::AnimFileDesc d;
  d.clips = {Clip(0, 1), Clip(3, 5)};
  auto anim = Make(d);
  for (i32 id : {-1, 1, 2, 4, 1000}) {
    anim->SetClipFrame(id, 2);
    anim->SetClipPlaying(id, true, true);
    anim->SetClipVisible(id, false);
    EXPECT_EQ(anim->GetClipFrame(id), 0u) << id;
    EXPECT_EQ(anim->GetClipFrameCount(id), 0u) << id;
    EXPECT_FALSE(anim->IsClipPlaying(id)) << id;
    EXPECT_FALSE(anim->IsClipAtLastFrame(id)) << id;
    EXPECT_FALSE(anim->IsClipVisible(id)) << id;
  }
  EXPECT_TRUE(anim->IsClipVisible(3));
  FlashObject empty(nullptr, 5, 0);
  EXPECT_EQ(empty.Advance(1), 1u);
  EXPECT_EQ(empty.Draw(Matrix(), Matrix(), false, 0, 0xFFFFFFFF, 0, 0, 1), 1u);
  EXPECT_FALSE(empty.IsClipPlaying(0));
}
