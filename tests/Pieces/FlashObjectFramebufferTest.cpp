// A generated asset drawn by OpenGL into the frame and read back: its shapes and colours where the
// layout puts them, mirrored drawing, images held as PNG files, and an asset loaded on another
// thread (its textures are made for the main thread before the load returns).
#include <map>
#include <thread>

#include "AnimTestSupport.h"
#include "Core/Platform/OffscreenRenderer.h"

using namespace animtest;

namespace {

constexpr u32 kWidth = 1280, kHeight = 720;

struct Rgb {
  int r, g, b;
  bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

Rgb FromHex(u32 rgb) { return {int(rgb >> 16), int((rgb >> 8) & 255), int(rgb & 255)}; }

// View coordinates (x -16/9..16/9, y -1..1) to a pixel of the 1280 x 720 frame.
u32 Px(f32 x) { return u32(f32(kWidth) / 2 + x * f32(kHeight) / 2); }
u32 Py(f32 y) { return u32(f32(kHeight) / 2 - y * f32(kHeight) / 2); }

Rgb At(const Image& frame, f32 x, f32 y) {
  const u8* p = frame.At(Px(x), Py(y));
  return {p[0], p[1], p[2]};
}

::testing::AssertionResult Close(Rgb a, Rgb b, int tolerance = 3) {
  if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not (" << b.r << ", " << b.g
                                       << ", " << b.b << ")";
}

// The commonest colour inside a view rectangle (labels and edges are the minority).
Rgb Dominant(const Image& frame, f32 x0, f32 y0, f32 x1, f32 y1) {
  std::map<Rgb, u32> counts;
  for (u32 y = Py(y1); y < Py(y0); ++y)
    for (u32 x = Px(x0); x < Px(x1); ++x) {
      const u8* p = frame.At(x, y);
      ++counts[{p[0], p[1], p[2]}];
    }
  Rgb best{};
  u32 most = 0;
  for (const auto& [c, n] : counts)
    if (n > most) best = c, most = n;
  return best;
}

class AnimFramebufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Gl.Start(kWidth, kHeight)) << m_Gl.Error();
    m_Renderer = m_Gl.Renderer();
  }
  void TearDown() override {
    FlashObject::ReleaseSharedQuad();
    m_Gl.Stop();
  }
  Image Frame(FlashObject& anim, bool mirror = false, u32 colour = 0xFFFFFFFF) {
    EXPECT_TRUE(m_Renderer->StartFrame());
    EXPECT_EQ(anim.Draw(Matrix(), *m_Renderer->GetScreenMatrix(), mirror, 0.5f, colour, 1, 0, 1), 0u);
    Image frame = m_Gl.EndFrameAndRead();
    EXPECT_EQ(frame.width, kWidth);
    return frame;
  }
  // Keeps the frame beside the test's output when a check failed, for a person to look at.
  void KeepOnFailure(const Image& frame, const char* name) {
    if (::testing::Test::HasFailure()) {
      EXPECT_TRUE(WritePng(std::filesystem::path(::testing::TempDir()) / name, frame));
    }
  }

  OffscreenRenderer m_Gl;
  PlatformRenderer* m_Renderer = nullptr;
};

}  // namespace

TEST_F(AnimFramebufferTest, TheGeneratedDemoAssetShowsItsClipsWhereTheyAreLaidOut) {
  // The asset of data/anims/AnimDemo.json, from the generated data folder.
  FlashObject anim(m_Renderer, 5, 0);
  ASSERT_TRUE(anim.Load("AnimDemo"));
  Image frame = Frame(anim);
  EXPECT_TRUE(Close(At(frame, -1.2f, 0.8f), {0, 0, 0}));                 // outside: the clear colour
  EXPECT_TRUE(Close(At(frame, -0.7f, 0.35f), FromHex(0x2E5E8C)));        // kMainClip, a bar at the top
  EXPECT_TRUE(Close(Dominant(frame, -0.74f, -0.19f, -0.10f, 0.05f), FromHex(0xE0A030)));  // kWalkClip
  EXPECT_TRUE(Close(Dominant(frame, 0.20f, -0.12f, 0.64f, -0.02f), FromHex(0x50B060)));   // kOpenClip
  // kOpenClip is an ellipse: the corners of its box let the background through.
  EXPECT_TRUE(Close(At(frame, 0.065f, 0.06f), {0, 0, 0}));
  EXPECT_TRUE(Close(Dominant(frame, -0.74f, -0.53f, -0.10f, -0.33f), FromHex(0xD8D8D8)));  // kLangHelloClip
  EXPECT_TRUE(Close(At(frame, 0.42f, -0.43f + 0.09f), FromHex(0xC03030)));  // kLampClip, a diamond
  // Labels: dark ink on the light language clip.
  Rgb darkest{255, 255, 255};
  for (f32 x = -0.7f; x < -0.14f; x += 0.004f) {
    Rgb c = At(frame, x, -0.43f);
    if (c.r + c.g + c.b < darkest.r + darkest.g + darkest.b) darkest = c;
  }
  EXPECT_LT(darkest.r + darkest.g + darkest.b, 120);
  KeepOnFailure(frame, "AnimDemo.png");

  // Mirrored, the walking clip is on the right, still in front of the bar it is nested in.
  Image mirrored = Frame(anim, true);
  EXPECT_TRUE(Close(Dominant(mirrored, 0.10f, -0.19f, 0.74f, 0.05f), FromHex(0xE0A030)));
  EXPECT_TRUE(Close(At(mirrored, 0.7f, 0.35f), FromHex(0x2E5E8C)));
  KeepOnFailure(mirrored, "AnimDemoMirrored.png");
  // Tinted, half red, green and blue, opaque.
  Image tinted = Frame(anim, false, 0x808080FFu);
  Rgb panel = At(tinted, -0.7f, 0.35f);
  EXPECT_TRUE(Close(panel, {0x2E / 2, 0x5E / 2, 0x8C / 2}, 4));
}

TEST_F(AnimFramebufferTest, ImagesHeldAsFilesDrawLikeRawPixels) {
  // The same labelled ellipse as raw pixels (left) and as a PNG held in the file (right).
  const u32 w = 128, h = 64;
  std::vector<u8> pixels = datagen::DrawLabelImage(w, h, datagen::AnimShape::Ellipse, 0x3366CC, "PNG");
  datagen::AnimFileDesc d;
  d.clips = {Clip(0, 1, {Track({Key(0, 20, 2, -10240, 0)}), Track({Key(0, 21, 2, 10240, 0)})})};
  d.images = {ImageRecord(20, -5120, 5120, -2560, 2560, w, h), ImageRecord(21, -5120, 5120, -2560, 2560, w, h)};
  d.images[0].data = pixels;
  d.images[1].kind = 3;
  d.images[1].data = datagen::EncodePng(w, h, pixels);
  ASSERT_FALSE(d.images[1].data.empty());
  FlashObject anim(m_Renderer, 5, 0);
  auto bytes = Inflated(d);
  ASSERT_TRUE(anim.Parse(bytes.data(), u32(bytes.size()), nullptr, 0));
  ASSERT_NE(anim.GetImage(1)->texture, nullptr);
  EXPECT_EQ(anim.GetImage(1)->texture->width, w);  // the record's size, for both kinds
  Image frame = Frame(anim);
  // The two quads lie exactly 2 view units (720 pixels) apart.
  int worst = 0;
  for (u32 y = Py(0.24f); y < Py(-0.24f); ++y)
    for (u32 x = Px(-1.49f); x < Px(-0.51f); ++x) {
      const u8* a = frame.At(x, y);
      const u8* b = frame.At(x + 720, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
    }
  EXPECT_LE(worst, 2);
  EXPECT_TRUE(Close(At(frame, -1.3f, 0.05f), FromHex(0x3366CC)));
  KeepOnFailure(frame, "HeldPng.png");
}

TEST_F(AnimFramebufferTest, AnAssetLoadedOnTheLoaderThreadDrawsAtOnce) {
  std::unique_ptr<FlashObject> anim;
  bool loaded = false;
  std::thread loader([&] {
    SetThreadSlot(1, CurrentThreadId());
    OpenTextFilePack();
    anim.reset(new FlashObject(m_Renderer, 5, 0));
    loaded = anim->Load("AnimDemo");
    CloseTextFilePack();
  });
  loader.join();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(anim->IsClipPlaying(anim->FindClip("kWalkClip")));  // from txtfiles.pak
  Image frame = Frame(*anim);
  EXPECT_TRUE(Close(At(frame, -0.7f, 0.35f), FromHex(0x2E5E8C)));
  KeepOnFailure(frame, "LoaderThread.png");
  // The template was made on the loader's heap; its data goes when the last instance does.
  FlashObject clone(*anim);
  std::thread([&] {
    SetThreadSlot(1, CurrentThreadId());
    anim.reset();
  }).join();
  Image again = Frame(clone);
  EXPECT_TRUE(Close(At(again, -0.7f, 0.35f), FromHex(0x2E5E8C)));
}
