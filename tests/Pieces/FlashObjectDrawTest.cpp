// Drawing an animation through the renderer over a recording device: which images are drawn, in
// which order, at which depths, with which matrices and tints.
#include <cstring>
#include <memory>

#include "AnimTestSupport.h"

using namespace animtest;

namespace {

class AnimDrawTest : public RecordedDrawTest {
 protected:
  void TearDown() override {
    m_Anims.clear();
    RecordedDrawTest::TearDown();
  }

  FlashObject* Make(const datagen::AnimFileDesc& d) {
    m_Anims.push_back(std::make_unique<FlashObject>(m_Renderer.get(), 5, 0));
    auto bytes = Inflated(d);
    EXPECT_TRUE(m_Anims.back()->Parse(bytes.data(), u32(bytes.size()), nullptr, 0));
    return m_Anims.back().get();
  }
  // The texture (device name) of image `index`.
  u32 TextureOf(FlashObject* anim, u32 index) { return anim->GetImage(index)->texture->texture->name; }
  std::vector<DrawRecorder::Draw> DrawOnce(FlashObject* anim, const Matrix& world, bool mirror = false,
                                           u32 colour = 0xFFFFFFFF, u32 colourMode = 0, u32 layer = 0,
                                           u32 placement = 1) {
    m_Device->draws.clear();
    EXPECT_EQ(anim->Draw(world, Matrix(), mirror, 1000, colour, colourMode, layer, placement), 0u);
    return m_Device->draws;
  }

  std::vector<std::unique_ptr<FlashObject>> m_Anims;
};

// Image 10 (2 x 1 world units at the origin) on the root's track 0; clip 1 on track 1 shows image 11
// (1 x 1) moved by (0.5, 0.25) world units.
datagen::AnimFileDesc TwoImages() {
  datagen::AnimFileDesc d;
  d.frameRate = 10;
  d.clips = {Clip(0, 1, {Track({Key(0, 10)}), Track({Key(0, 1)})}),
             Clip(1, 1, {Track({Key(0, 11, 2, 5120, -2560)})})};
  d.images = {ImageRecord(10, -10240, 10240, -5120, 5120), ImageRecord(11, -5120, 5120, -5120, 5120)};
  return d;
}

void ExpectRow(const Matrix& m, int row, f32 a, f32 b, f32 c, f32 d) {
  EXPECT_NEAR(m.m[row][0], a, 1e-5) << "row " << row;
  EXPECT_NEAR(m.m[row][1], b, 1e-5) << "row " << row;
  EXPECT_NEAR(m.m[row][2], c, 1e-5) << "row " << row;
  EXPECT_NEAR(m.m[row][3], d, 1e-5) << "row " << row;
}

Matrix Translation(f32 x, f32 y) {
  Matrix m;
  m.SetTranslation(x, y, 0);
  return m;
}

}  // namespace

TEST_F(AnimDrawTest, ImagesAreDrawnInTrackOrderStepByStepInDepth) {
  FlashObject* anim = Make(TwoImages());
  auto draws = DrawOnce(anim, Translation(1, 2));
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].texture, TextureOf(anim, 0));
  EXPECT_EQ(draws[1].texture, TextureOf(anim, 1));
  EXPECT_FLOAT_EQ(draws[0].depth, 1000);
  EXPECT_FLOAT_EQ(draws[1].depth, 980);  // smaller is in front: later tracks lie over earlier ones
  // The unit quad scaled to the image rectangle, then the world matrix.
  ExpectRow(draws[0].world, 0, 1, 0, 0, 0);
  ExpectRow(draws[0].world, 1, 0, 0.5f, 0, 0);
  ExpectRow(draws[0].world, 3, 1, 2, 0, 1);
  // The nested clip's key moves its image by (0.5, 0.25): file y grows downward.
  ExpectRow(draws[1].world, 0, 0.5f, 0, 0, 0);
  ExpectRow(draws[1].world, 3, 1.5f, 2.25f, 0, 1);
  EXPECT_FLOAT_EQ(DepthCursor, 960);
}

TEST_F(AnimDrawTest, MirroringFlipsXAndZAndCountsDepthUpward) {
  FlashObject* anim = Make(TwoImages());
  auto draws = DrawOnce(anim, Translation(1, 2), true);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0].depth, -1000);
  EXPECT_FLOAT_EQ(draws[1].depth, -980);
  ExpectRow(draws[0].world, 0, -1, 0, 0, 0);
  ExpectRow(draws[0].world, 2, 0, 0, -1, 0);
  ExpectRow(draws[1].world, 3, 1 - 0.5f, 2.25f, 0, 1);  // mirrored about the piece's own origin
}

TEST_F(AnimDrawTest, PlacementTakesTheWholeWorldOrItsTranslationOrNothing) {
  FlashObject* anim = Make(TwoImages());
  Matrix world;
  world.SetScaling(2, 3, 1);
  world.m[3][0] = 2.5f;
  world.m[3][1] = -1;
  auto whole = DrawOnce(anim, world, false, 0xFFFFFFFF, 0, 0, 1);
  ExpectRow(whole[1].world, 0, 1, 0, 0, 0);
  ExpectRow(whole[1].world, 3, 2.5f + 1, -1 + 0.75f, 0, 1);
  auto translated = DrawOnce(anim, world, false, 0xFFFFFFFF, 0, 0, 2);
  ExpectRow(translated[1].world, 0, 0.5f, 0, 0, 0);
  ExpectRow(translated[1].world, 3, 2.5f + 0.5f, -1 + 0.25f, 0, 1);
  auto none = DrawOnce(anim, world, false, 0xFFFFFFFF, 0, 0, 0);
  ExpectRow(none[1].world, 3, 0.5f, 0.25f, 0, 1);
}

TEST_F(AnimDrawTest, NestedPlacementsCompose) {
  // Clip 1 scales by 2 (full matrix, kind 1) and moves by 1 world unit; clip 2 under it moves by
  // another 0.5 (translation, kind 2) and shows image 11; clip 3 inherits (kind 0) and shows image 10.
  datagen::AnimFileDesc d = TwoImages();
  datagen::AnimKeyDesc scale = Key(0, 1, 1, 10240, 0);
  scale.a = 2, scale.d = 2;
  d.clips = {Clip(0, 1, {Track({Key(0, 1, 0)})}), Clip(1, 1, {Track({Key(0, 2, 2, 5120, 0)}), Track({Key(0, 3, 0)})}),
             Clip(2, 1, {Track({Key(0, 11)})}), Clip(3, 1, {Track({Key(0, 10)})})};
  d.clips[0].tracks[0].keys[0] = scale;
  FlashObject* anim = Make(d);
  auto draws = DrawOnce(anim, Matrix());
  ASSERT_EQ(draws.size(), 2u);
  // Image 11 (half size 0.5) under clip 2 (x 0.5 after clip 1's scale: 1.0) under clip 1 (2x, at 1).
  ExpectRow(draws[0].world, 0, 1, 0, 0, 0);
  ExpectRow(draws[0].world, 3, 2, 0, 0, 1);
  ExpectRow(draws[1].world, 0, 2, 0, 0, 0);
  ExpectRow(draws[1].world, 1, 0, 1, 0, 0);
  ExpectRow(draws[1].world, 3, 1, 0, 0, 1);
}

TEST_F(AnimDrawTest, ColoursInheritReplaceOrMultiply) {
  datagen::AnimFileDesc d = TwoImages();
  // Bytes 0x80, 0xFF, 0xFF, 0xFF from the low byte up: alpha 0x80, red, green and blue 0xFF.
  d.clips[1].tracks[0].keys[0].colour = 0xFFFFFF80u;
  FlashObject* anim = Make(d);
  auto tint = [](u32 c) {
    f32 a = f32(c & 255) / 255;
    return std::vector<f32>{f32((c >> 8) & 255) / 255 * a, f32((c >> 16) & 255) / 255 * a, f32(c >> 24) / 255 * a, a};
  };
  auto expectTint = [&](const DrawRecorder::Draw& draw, u32 colour) {
    auto want = tint(colour);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(draw.tint[i], want[i], 1e-5) << std::hex << colour;
  };
  auto multiplied = DrawOnce(anim, Matrix(), false, 0x80808080u, 1);
  expectTint(multiplied[0], 0x80808080u);  // no key colour: the inherited one
  expectTint(multiplied[1], 0x7F7F7F40u);  // bytes 0x40, 0x7F, 0x7F, 0x7F
  auto replaced = DrawOnce(anim, Matrix(), false, 0x80808080u, 0);
  expectTint(replaced[1], 0xFFFFFF80u);
}

TEST_F(AnimDrawTest, ShowOnlyTrackDrawsOneTrackAndStillRecordsTheAttachment) {
  // Root tracks: 0 an attachment clip (layer 4) placed at (1, 0), 1 image 10, 2 clip 1 (image 11).
  datagen::AnimFileDesc d = TwoImages();
  d.clips = {Clip(0, 1, {Track({Key(0, 5, 2, 10240, 0)}), Track({Key(0, 10)}), Track({Key(0, 1)})}),
             Clip(1, 1, {Track({Key(0, 11)})}), Clip(5, 1, {Track({Key(0, 10)})}, 4)};
  FlashObject* anim = Make(d);
  anim->ShowOnlyTrack(0, 2);
  auto only = DrawOnce(anim, Translation(0, 3));
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].texture, TextureOf(anim, 1));
  // Isolating a nested clip: the walk down to it meets the attachment clip and records its placement,
  // but draws no image on the way.
  AttachMatrix.SetIdentity();
  anim->ShowOnlyTrack(1, 0);
  only = DrawOnce(anim, Translation(0, 3));
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].texture, TextureOf(anim, 1));
  ExpectRow(AttachMatrix, 3, 1, 3, 0, 1);
  anim->ShowOnlyTrack(0, 7);  // a track the clip does not have: nothing
  EXPECT_TRUE(DrawOnce(anim, Matrix()).empty());
  anim->ShowAllTracks();
  // All tracks of layer 0; the attachment clip's own image belongs to layer 4, drawn in its own pass.
  EXPECT_EQ(DrawOnce(anim, Matrix()).size(), 2u);
  auto riders = DrawOnce(anim, Matrix(), false, 0xFFFFFFFF, 0, 4);
  ASSERT_EQ(riders.size(), 1u);
  EXPECT_EQ(riders[0].texture, TextureOf(anim, 0));
}

TEST_F(AnimDrawTest, InvisibleClipsAndImagesWithoutTextureDrawNothing) {
  datagen::AnimFileDesc d = TwoImages();
  d.images.push_back(ImageRecord(12, 0, 10240, 0, 10240));
  d.images.back().kind = 7;  // no texture can be made of it
  d.clips[0].tracks.insert(d.clips[0].tracks.begin(), Track({Key(0, 12)}));
  FlashObject* anim = Make(d);
  auto draws = DrawOnce(anim, Matrix());
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0].depth, 1000);
  anim->SetClipVisible(1, false);
  EXPECT_EQ(DrawOnce(anim, Matrix()).size(), 1u);
  anim->SetClipVisible(0, false);
  EXPECT_TRUE(DrawOnce(anim, Matrix()).empty());
}

TEST_F(AnimDrawTest, ClipsThatShowThemselvesAreCutOff) {
  // Clip 1 shows itself and an image; clips 2..30 each show the next one twice (2^29 paths).
  datagen::AnimFileDesc d = TwoImages();
  d.images = {ImageRecord(100, -10240, 10240, -5120, 5120), ImageRecord(101, -5120, 5120, -5120, 5120)};
  d.clips = {Clip(0, 1, {Track({Key(0, 1)}), Track({Key(0, 2)})}), Clip(1, 1, {Track({Key(0, 1)}), Track({Key(0, 100)})})};
  for (u16 i = 2; i <= 30; ++i)
    d.clips.push_back(i < 30 ? Clip(i, 1, {Track({Key(0, u16(i + 1))}), Track({Key(0, u16(i + 1))})})
                             : Clip(i, 1, {Track({Key(0, 101)})}));
  FlashObject* anim = Make(d);
  auto draws = DrawOnce(anim, Matrix());
  EXPECT_GE(draws.size(), FlashObject::kMaxNesting - 2);
  EXPECT_LE(draws.size(), FlashObject::kMaxClipVisits);
  EXPECT_EQ(anim->Advance(0.1f), 0u);
}
