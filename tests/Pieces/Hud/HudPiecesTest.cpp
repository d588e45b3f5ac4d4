// The HUD's tug-of-war bar (on a hand-made bar whose every track shows its own image) drawn one
// track per pass, and the money counter's offsets following its clips.
#include <filesystem>
#include <fstream>

#include "PieceDataTestSupport.h"
#include "Pieces/Hud/HudPieces.h"

using namespace animtest;

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

class HudPiecesTest : public PieceDataTest {
 protected:
  // A bar like the HUD's: clip 1 "kTugOfWarClip" (3 frames) with six tracks. Tracks 0 to 2 show
  // the halves and the frame (100 frames each), track 3 the second team's soul counter at frame 1
  // and its horse counter at frame 2, track 4 the first team's horse counter and track 5 its soul
  // counter (10 frames each). Clip c shows image 18 + c.
  std::unique_ptr<HudTugOfWarPiece> LoadHandMadeBar() {
    datagen::AnimFileDesc d;
    d.frameRate = 30;
    d.clips = {
        Clip(0, 1, {Track({Key(0, 1)})}),
        Clip(1, 3,
             {Track({Key(0, 2)}), Track({Key(0, 3)}), Track({Key(0, 4)}), Track({Key(0, 0), Key(1, 6), Key(2, 8)}),
              Track({Key(0, 7)}), Track({Key(0, 5)})}),
    };
    const char* const names[] = {"kTugOfWarClip",  "kLeftClip",       "kRightClip",      "kFrameClip",
                                 "kSoulCountClip", "kSoulCount2Clip", "kHorseCountClip", "kHorseCount2Clip"};
    for (u16 c = 2; c <= 8; ++c) {
      d.clips.push_back(Clip(c, c <= 4 ? 100 : 10, {Track({Key(0, u16(18 + c))})}));
      d.images.push_back(ImageRecord(u16(18 + c), -256, 256, -256, 256));
    }
    for (i32 c = 1; c <= 8; ++c) d.names.emplace_back(c, names[c - 1]);
    const std::filesystem::path folder = m_Home.Path() / "BarData";
    std::filesystem::create_directories(folder / "AnimFiles");
    std::vector<u8> inflated;
    EXPECT_TRUE(datagen::BuildAnimData(d, &inflated));
    const std::vector<u8> baf = datagen::PackAnimFile(inflated);
    std::ofstream(folder / "AnimFiles" / "HandMadeBar.baf", std::ios::binary)
        .write(reinterpret_cast<const char*>(baf.data()), std::streamsize(baf.size()));

    const std::filesystem::path generated = DataDir();
    setenv("CAPERWICK_DATA", folder.c_str(), 1);
    auto bar = std::make_unique<HudTugOfWarPiece>();
    EXPECT_EQ(bar->Load(m_Renderer.get(), "HandMadeBar"), 0);
    setenv("CAPERWICK_DATA", generated.c_str(), 1);
    return bar;
  }
};

TEST_F(HudPiecesTest, TugOfWarDrawsOneTrackPerPass) {
  auto bar = LoadHandMadeBar();
  FlashObject* anim = bar->GetAnim();
  ASSERT_TRUE(anim && anim->IsLoaded());
  auto texture = [&](u32 clip) { return anim->GetImage(clip - 2)->texture->texture->name; };
  const u32 a = 0xFF0000FFu, b = 0x00FF00FFu, white = 0xFFFFFFFFu;
  struct Pass {
    u32 clip;  // whose image the pass draws
    f32 depth;
    u32 colour;
  };
  const struct {
    u32 mode, barFrame;
    std::vector<Pass> passes;
  } cases[] = {
      {0, 0, {{2, -940000, a}, {3, -940000, b}, {4, -940000, white}}},
      {5, 0, {{2, -940000, a}, {3, -940000, b}, {4, -940000, white}}},
      {3, 1, {{2, -940000, a}, {3, -940000, b}, {4, -940000, white}, {5, -942000, b}, {6, -942000, a}}},
      {6, 2, {{2, -940000, a}, {3, -940000, b}, {4, -940000, white}, {7, -942000, b}, {8, -942000, a}}},
  };
  auto tint = [](u32 c) {
    const f32 alpha = f32(c & 255) / 255;
    return std::vector<f32>{f32((c >> 8) & 255) / 255 * alpha, f32((c >> 16) & 255) / 255 * alpha,
                            f32(c >> 24) / 255 * alpha, alpha};
  };
  const u32 counts[2] = {4, 7};
  for (const auto& c : cases) {
    m_Device->Forget();
    // Counts are read only in the counter modes.
    bar->Draw(c.mode, 0.75f, m_Camera.get(), 42, a, b, c.mode == 3 || c.mode == 6 ? counts : nullptr);
    EXPECT_EQ(anim->GetClipFrame(HudTugOfWarPiece::kTugOfWarClip), c.barFrame) << c.mode;
    for (i32 clip : {HudTugOfWarPiece::kLeftClip, HudTugOfWarPiece::kRightClip, HudTugOfWarPiece::kFrameClip})
      EXPECT_EQ(anim->GetClipFrame(clip), 42u) << c.mode;
    ASSERT_EQ(m_Device->draws.size(), c.passes.size()) << c.mode;
    for (size_t i = 0; i < c.passes.size(); ++i) {
      const DrawRecorder::Draw& draw = m_Device->draws[i];
      EXPECT_EQ(draw.texture, texture(c.passes[i].clip)) << c.mode << " pass " << i;
      EXPECT_EQ(draw.depth, c.passes[i].depth) << c.mode << " pass " << i;
      const auto want = tint(c.passes[i].colour);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(draw.tint[k], want[k], 1e-5) << c.mode << " pass " << i;
      EXPECT_FLOAT_EQ(draw.world.m[3][1], 0.75f) << c.mode << " pass " << i;  // only the height moves it
    }
  }
  EXPECT_EQ(anim->GetClipFrame(HudTugOfWarPiece::kHorseCountClip), 4u);
  EXPECT_EQ(anim->GetClipFrame(HudTugOfWarPiece::kHorseCount2Clip), 7u);
  EXPECT_EQ(anim->GetClipFrame(HudTugOfWarPiece::kSoulCountClip), 4u);
  EXPECT_EQ(anim->GetClipFrame(HudTugOfWarPiece::kSoulCount2Clip), 7u);

  // The generated bar holds every position the HUD passes, 1 to 99.
  auto generated = Load<HudTugOfWarPiece>("HudTugOfWarPiece");
  for (u32 position : {1u, 50u, 99u}) {
    generated->Draw(0, 0.5f, m_Camera.get(), position, a, b, nullptr);
    for (i32 clip : {HudTugOfWarPiece::kLeftClip, HudTugOfWarPiece::kRightClip, HudTugOfWarPiece::kFrameClip})
      EXPECT_EQ(generated->GetAnim()->GetClipFrame(clip), position);
  }
  generated->Draw(3, 0.5f, m_Camera.get(), 50, a, b, counts);
  EXPECT_EQ(generated->GetAnim()->GetClipFrame(HudTugOfWarPiece::kTugOfWarClip), 1u);
  generated->Draw(6, 0.5f, m_Camera.get(), 50, a, b, counts);
  EXPECT_EQ(generated->GetAnim()->GetClipFrame(HudTugOfWarPiece::kTugOfWarClip), 2u);
}

TEST_F(HudPiecesTest, MoneyCounterOffsetsFollowItsClips) {
  auto money = Load<HudMoneyCounterPiece>("HudMoneyCounterPiece");
  FlashObject* anim = money->GetAnim();
  ASSERT_EQ(anim->GetClipFrameCount(HudMoneyCounterPiece::kRiseClip), 10u);
  ASSERT_EQ(anim->GetClipFrameCount(HudMoneyCounterPiece::kDropClip), 12u);
  // Loaded fully risen.
  EXPECT_EQ(money->GetOffset(), 0.0f);
  EXPECT_TRUE(money->IsRiseDone());
  money->Rise();  // already risen
  EXPECT_EQ(anim->GetClipFrame(HudMoneyCounterPiece::kRiseClip), 9u);

  // The drop starts as far in as the rise had left to go: 10 - 9 = 1.
  money->Drop();
  EXPECT_EQ(anim->GetClipFrame(HudMoneyCounterPiece::kMainClip), 0u);
  EXPECT_EQ(anim->GetClipFrame(HudMoneyCounterPiece::kDropClip), 1u);
  EXPECT_TRUE(anim->IsClipPlaying(HudMoneyCounterPiece::kDropClip));
  EXPECT_FLOAT_EQ(money->GetOffset(), -0.055f);
  money->Drop();  // already dropped
  EXPECT_EQ(anim->GetClipFrame(HudMoneyCounterPiece::kDropClip), 1u);

  const struct {
    u32 main, frame;
    f32 offset;
  } cases[] = {
      {0, 0, 0.0f},    {0, 6, -0.33f},  {0, 7, -0.39f},  {0, 8, -0.3845f}, {0, 11, -0.368f},
      {1, 0, -0.368f}, {1, 4, -0.195f}, {1, 8, -0.024f}, {1, 9, 0.0f},
  };
  for (const auto& c : cases) {
    anim->SetClipFrame(HudMoneyCounterPiece::kMainClip, c.main);
    anim->SetClipFrame(c.main == 0 ? HudMoneyCounterPiece::kDropClip : HudMoneyCounterPiece::kRiseClip, c.frame);
    EXPECT_FLOAT_EQ(money->GetOffset(), c.offset) << c.main << " " << c.frame;
  }

  // A drop that had only just begun rises again from the rise's start.
  anim->SetClipFrame(HudMoneyCounterPiece::kMainClip, 0);
  money->Rise();
  EXPECT_EQ(anim->GetClipFrame(HudMoneyCounterPiece::kMainClip), 1u);
  EXPECT_EQ(anim->GetClipFrame(HudMoneyCounterPiece::kRiseClip), 0u);
  EXPECT_FALSE(money->IsRiseDone());
  for (int i = 0; i < 20; ++i) money->Update(kFrame);
  EXPECT_TRUE(money->IsRiseDone());
  EXPECT_EQ(money->GetOffset(), 0.0f);
}

}  // namespace
