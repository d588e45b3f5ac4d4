// Movies through the OpenGL renderer (offscreen) on a stepped clock: frames shown in turn and read
// back, the end of a one-shot movie, looping, skipping late frames, the sound track, missing movies
// and a movie whose programs cannot be made.
#include "AudioTestSupport.h"

#include <cstring>

#include "Core/Clock.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformVideo.h"
#include "Core/Platform/VideoMovieWriter.h"
#include "Nodes/AudioNode.h"
#include "TestEnv.h"

using namespace audiotest;

namespace {

struct Colour {
  int r, g, b;
};
// One solid colour per frame of the test movies.
const Colour kFrameColours[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 220}, {200, 200, 40}};
// Must equal the number of entries in kFrameColours, which is indexed by it. Five frames at ten a
// second make a movie of half a second.
constexpr u32 kTestFrames = 5;
constexpr u32 kTestRate = 10;

// Writes a movie into the test's Video folder, each frame filled with its entry of kFrameColours.
// The codec follows the theora flag, so a caller has to pair the flag with a fitting file name.
// The ASSERT inside ends only this helper; the calling test goes on and fails at its own checks.
void WriteSolidMovie(const TempData& data, const std::string& file, u32 width, u32 height, bool theora = false,
                     bool fullRange = false, bool withSound = false, u8 alpha = 255) {
  MovieWriteParams p;
  p.width = width;
  p.height = height;
  p.framesPerSecond = kTestRate;
  p.frameCount = kTestFrames;
  p.theora = theora;
  p.fullRange = fullRange;
  // An alpha plane is asked for only when the movie is not opaque. The callback below writes the
  // alpha byte in either case.
  p.alpha = alpha != 255;
  p.videoBitRate = 800000;
  std::vector<i16> sound = withSound ? Tone(441, 0.5, 0.5, 2, 441) : std::vector<i16>();
  std::filesystem::create_directories(data.Path() / "Video");
  ASSERT_TRUE(WriteMovieFile(data.Path() / "Video" / file, p,
                             [&](u32 index, u8* rgba) {
                               const Colour& c = kFrameColours[index % kTestFrames];
                               for (u32 i = 0; i < width * height; ++i) {
                                 rgba[4 * i] = u8(c.r);
                                 rgba[4 * i + 1] = u8(c.g);
                                 rgba[4 * i + 2] = u8(c.b);
                                 rgba[4 * i + 3] = alpha;
                               }
                             },
                             sound));
}

// Plays movies through an offscreen renderer and checks the pixels that come out. A test writes a
// movie, opens it on video, then alternates Frame, which updates, draws and reads back, with
// clock.Advance, which alone makes the next picture due. Shows compares one pixel in the middle of
// the picture with the colour expected.
class MovieTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    SetClock(&clock);
    // The renderer's programs come from the generated data set; the movies from the test's folder.
    setenv("CAPERWICK_DATA", BuildDataDir().c_str(), 1);
    // The result is kept and checked only after the variable points at the test's folder again, so
    // a failed start does not leave the generated data set selected.
    bool started = gl.Start(640, 360);
    setenv("CAPERWICK_DATA", data.Path().c_str(), 1);
    ASSERT_TRUE(started) << gl.Error();
    r = gl.Renderer();
    video = new PlatformVideo();
    ASSERT_TRUE(video);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp has failed, and video may then still be null. The
    // movie goes before gl.Stop because it draws with that renderer.
    if (video) {
      video->Close();
      delete video;
    }
    // The switch is static and would outlast a test that stopped early, making the programs fail
    // in the next one.
    VideoTextures::SetShaderFailureForTests(false);
    gl.Stop();
    SetClock(nullptr);
  }
  // One frame: the movie's update and render, read back. The movie fills the view's top left.
  Image Frame() {
    // The movie keeps time by the stepped clock and not by the 1/60 passed here, so repeated calls
    // without an Advance show the same picture.
    video->Update(1 / 60.f);
    EXPECT_TRUE(r->StartFrame());
    video->Render();
    return gl.EndFrameAndRead();
  }
  // The colour at the middle of the movie's picture on the screen.
  Colour MovieCentre(const Image& image, u32 width, u32 height) {
    f32 x = 0, y = 0, wf = 1, hf = 1;
    r->GetViewRectangle(&x, &y, &wf, &hf);
    // The movie's size is in the renderer's own units and is scaled to screen pixels from the
    // view's corner. With the view at 0, 0 and both scales at 1, a 64 x 36 movie is read at pixel
    // (32, 18).
    u32 px = u32(x + width * r->GetHorizontalScale() / 2), py = u32(y + height * r->GetVerticalScale() / 2);
    const u8* p = image.At(px, py);
    return {p[0], p[1], p[2]};
  }
  ::testing::AssertionResult Shows(const Image& image, u32 width, u32 height, const Colour& want, int tolerance = 8) {
    Colour got = MovieCentre(image, width, height);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows (" << got.r << ", " << got.g << ", " << got.b << "), expected ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
  }

  SteppedClock clock;
  OffscreenRenderer gl;
  PlatformRenderer* r = nullptr;
  PlatformVideo* video = nullptr;
};

TEST_F(MovieTest, OneShotMovieShowsEachFrameOnTimeAndEnds) {
  WriteSolidMovie(data, "short.webm", 64, 36);
  // The game's .bk2 name finds the .webm written above. Without an audio node the movie plays
  // silently.
  EXPECT_EQ(video->Open(r, nullptr, "short.bk2", false), video);
  EXPECT_EQ(PlatformVideo::Current, video);
  ASSERT_TRUE(video->IsPlaying());
  EXPECT_EQ(video->GetFrame(), 1u);
  EXPECT_EQ(video->GetFrameRate(), 10.0f);

  // Before anything is decoded nothing is drawn.
  ASSERT_TRUE(r->StartFrame());
  video->Render();
  EXPECT_TRUE(Shows(gl.EndFrameAndRead(), 64, 36, {0, 0, 0}, 0));

  for (u32 frame = 1; frame <= kTestFrames; ++frame) {
    Image shot = Frame();
    EXPECT_TRUE(Shows(shot, 64, 36, kFrameColours[frame - 1])) << "frame " << frame;
    // Not yet time for the next frame: the same picture, the same frame number.
    u32 now = video->GetFrame();
    EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[frame - 1]));
    EXPECT_EQ(video->GetFrame(), now);
    // IsPlaying turns false one frame early: with frame 4 shown, 4 + 1 < 5 no longer holds, yet
    // the next step of the clock still brings frame 5.
    EXPECT_EQ(video->IsPlaying(), frame + 1 < kTestFrames) << "frame " << frame;
    clock.Advance(1.0 / kTestRate);
  }
  // A one-shot movie stays on its last frame.
  EXPECT_EQ(video->GetFrame(), kTestFrames);
  EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[kTestFrames - 1]));
  video->Close();
  EXPECT_EQ(PlatformVideo::Current, nullptr);
  EXPECT_EQ(video->GetFrame(), 0u);
  EXPECT_EQ(video->GetFrameRate(), 30.0f);
}

TEST_F(MovieTest, LoopingMovieStartsOverAfterItsLastFrame) {
  WriteSolidMovie(data, "loop.webm", 64, 36);
  video->Open(r, nullptr, "loop.bk2", true);
  for (u32 pass = 0; pass < 3; ++pass)
    for (u32 frame = 1; frame <= kTestFrames; ++frame) {
      EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[frame - 1])) << "pass " << pass << " frame " << frame;
      EXPECT_TRUE(video->IsPlaying());
      clock.Advance(1.0 / kTestRate);
    }
  // No Update follows the last Advance, so the number had already gone back to 1 when frame 5 was
  // shown.
  EXPECT_EQ(video->GetFrame(), 1u);
}

TEST_F(MovieTest, LateFramesAreSkipped) {
  WriteSolidMovie(data, "late.webm", 64, 36);
  video->Open(r, nullptr, "late.webm", false);
  EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[0]));
  clock.Advance(2.5 / kTestRate);  // frames 2 and 3 are due; 4 not yet
  EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[2]));
  // GetFrame gives the frame due next, not the one on the screen: frame 3 is shown and the number
  // is 4.
  EXPECT_EQ(video->GetFrame(), 4u);
  clock.Advance(10.0);
  EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[4]));
  EXPECT_FALSE(video->IsPlaying());
}

TEST_F(MovieTest, OggTheoraOddSizesAndFullRangePlayAlike) {
  struct Case {
    const char* file;
    u32 width, height;
    bool theora, fullRange;
  };
  // A size of 63 x 35 does not halve evenly, which matters for colour planes stored at half size.
  // Full range needs its own conversion: limited range keeps brightness within 16 to 235, and
  // reading it as full would turn a red of 200 into about 190, outside the tolerance.
  const Case cases[] = {{"theora.ogv", 64, 36, true, false}, {"odd.webm", 63, 35, false, false},
                        {"full.webm", 64, 36, false, true}};
  for (const Case& c : cases) {
    WriteSolidMovie(data, c.file, c.width, c.height, c.theora, c.fullRange);
    video->Open(r, nullptr, c.file, false);
    ASSERT_TRUE(video->IsPlaying()) << c.file;
    for (u32 frame = 1; frame <= 2; ++frame) {
      EXPECT_TRUE(Shows(Frame(), c.width, c.height, kFrameColours[frame - 1])) << c.file << " frame " << frame;
      clock.Advance(1.0 / kTestRate);
    }
    video->Close();
  }
}

TEST_F(MovieTest, MovieWithAnAlphaPlaneIsBlendedOverWhatIsBelow) {
  WriteSolidMovie(data, "alpha.webm", 64, 36, false, false, false, 128);
  video->Open(r, nullptr, "alpha.webm", false);
  ASSERT_TRUE(video->IsPlaying());
  // Over the black clear colour: source alpha, one minus source alpha.
  EXPECT_TRUE(Shows(Frame(), 64, 36, {100, 20, 20}));
}

TEST_F(MovieTest, MissingOrUnreadableMovieIsNotPlaying) {
  data.Write("Video/garbage.webm", std::vector<u8>(500, 0x5A));
  // This file exists under the very name asked for, but a .bk2 name is looked up only as .webm and
  // .ogv, so it is reported as not there.
  data.Write("Video/bink.bk2", std::vector<u8>{'K', 'B', '2', 'j', 0, 0, 0, 0});
  data.Write("Video/hollow.webm", {});
  // The line names the file that failed and why, not only the name the game asked for.
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"nothing.bk2",
       "GameData\\Video\\nothing.bk2 (neither GameData\\Video\\nothing.webm nor GameData\\Video\\nothing.ogv is there)"},
      {"garbage.webm", "GameData\\Video\\garbage.webm (not a movie file that can be read)"},
      {"bink.bk2", "GameData\\Video\\bink.bk2 (neither GameData\\Video\\bink.webm nor GameData\\Video\\bink.ogv is there)"},
      {"hollow.bk2", "GameData\\Video\\hollow.webm (empty)"},
      {"../outside.webm", "GameData\\Video\\../outside.webm (not a name of the data folder)"},
      {"", "GameData\\Video\\ (no name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // A failed Open still returns the object and makes it Current. The values checked below, frame
    // 0 and rate 30, are the same as after Close.
    EXPECT_EQ(video->Open(r, nullptr, c.name, true), video);
    EXPECT_EQ(PlatformVideo::Current, video);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->GetFrame(), 0u);
    EXPECT_EQ(video->GetFrameRate(), 30.0f);
    EXPECT_TRUE(log.Contains(std::string("ERROR: Failed to load video ") + c.line + "\n"))
        << (log.Lines().empty() ? "no line" : log.Lines()[0]);
    EXPECT_EQ(video->Update(0.1f), 0u);
    EXPECT_EQ(video->Render(), 0u);
  }
}

TEST_F(MovieTest, MovieWhoseProgramsCannotBeMadeEndsAtOnce) {
  WriteSolidMovie(data, "short.webm", 64, 36);
  // Has to be set before Open, which makes the programs and has logged the failure by the time it
  // returns.
  VideoTextures::SetShaderFailureForTests(true);
  LogCapture log;
  video->Open(r, nullptr, "short.bk2", false);
  EXPECT_TRUE(log.Contains("Failed to Create Bink shaders"));
  EXPECT_FALSE(video->IsPlaying());
  EXPECT_TRUE(Shows(Frame(), 64, 36, {0, 0, 0}, 0));
  // Made again by the next open once they can be.
  VideoTextures::SetShaderFailureForTests(false);
  video->Open(r, nullptr, "short.bk2", false);
  EXPECT_TRUE(video->IsPlaying());
  EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[0]));
}

TEST_F(MovieTest, TexturesReleasedAroundAResetComeBackWithThePicture) {
  WriteSolidMovie(data, "short.webm", 64, 36);
  video->Open(r, nullptr, "short.bk2", false);
  EXPECT_TRUE(Shows(Frame(), 64, 36, kFrameColours[0]));
  video->ReleaseTextures();
  ASSERT_TRUE(r->StartFrame());
  video->Render();
  EXPECT_TRUE(Shows(gl.EndFrameAndRead(), 64, 36, {0, 0, 0}, 0));
  video->RestoreTextures();
  // Drawn without Update, so the picture can only come from RestoreTextures and not from a newly
  // decoded frame.
  ASSERT_TRUE(r->StartFrame());
  video->Render();
  EXPECT_TRUE(Shows(gl.EndFrameAndRead(), 64, 36, kFrameColours[0]));
}

TEST_F(MovieTest, SoundTrackPlaysThroughTheAudioEngine) {
  WriteSolidMovie(data, "sound.webm", 64, 36, false, false, true);
  AudioNode* node = new AudioNode();
  ASSERT_TRUE(node && node->IsSoundEnabled());
  video->Open(r, node, "sound.bk2", false);
  // The track reaches the audio engine while the movie runs, so all five frames are played before
  // any sound is rendered and measured.
  for (u32 frame = 0; frame < kTestFrames; ++frame) {
    Frame();
    clock.Advance(1.0 / kTestRate);
  }
  Rendered sound = Render(node->GetXAudio2(), 0.3);
  EXPECT_NEAR(sound.Pitch(0, 1000), 441.0, 4.0);
  EXPECT_NEAR(sound.Pitch(1, 1000), 441.0, 4.0);
  EXPECT_GT(sound.Rms(0, 1000), 0.2);
  // The movie plays through the node's engine and is closed before the node is deleted.
  video->Close();
  delete node;
}

TEST_F(MovieTest, TheSoundTrackPlaysAtTheVolumeSetBeforeOrWhileItPlays) {
  WriteSolidMovie(data, "sound.webm", 64, 36, false, false, true);
  AudioNode* node = new AudioNode();
  ASSERT_TRUE(node && node->IsSoundEnabled());
  EXPECT_EQ(video->GetVolume(), 1.0f);
  f64 rms[3] = {};
  const f32 volumes[3] = {1.0f, 0.25f, 0.5f};
  for (int pass = 0; pass < 3; ++pass) {
    // Pass 1 sets its volume before the movie opens, pass 2 once it plays.
    if (pass < 2) video->SetVolume(volumes[pass]);
    video->Open(r, node, "sound.bk2", false);
    for (u32 frame = 0; frame < kTestFrames; ++frame) {
      if (pass == 2 && frame == 1) video->SetVolume(volumes[pass]);
      Frame();
      clock.Advance(1.0 / kTestRate);
    }
    rms[pass] = Render(node->GetXAudio2(), 0.3).Rms(0, 1000);
    video->Close();
  }
  // Guards the divisions below. The level follows the volume linearly, so each ratio to pass 0 is
  // the volume itself.
  ASSERT_GT(rms[0], 0.2);
  EXPECT_NEAR(rms[1] / rms[0], 0.25, 0.03);
  EXPECT_NEAR(rms[2] / rms[0], 0.5, 0.05);
  EXPECT_EQ(video->GetVolume(), 0.5f) << "the volume lasts for the next movie";
  // Volumes above 1 are cut to 1.
  video->SetVolume(3.0f);
  EXPECT_EQ(video->GetVolume(), 1.0f);
  delete node;
}

TEST_F(MovieTest, GeneratedAttractMoviePlaysAndMoves) {
  setenv("CAPERWICK_DATA", BuildDataDir().c_str(), 1);  // the generated data set (TempData restores it)
  video->Open(r, nullptr, "menudemo.bk2", true);
  ASSERT_TRUE(video->IsPlaying());
  EXPECT_EQ(video->GetFrameRate(), 15.0f);
  Image first = Frame();
  clock.Advance(1.0);
  Image later = Frame();
  // The picture fills the view with its colour, and the square has moved.
  f32 x = 0, y = 0, wf = 1, hf = 1;
  r->GetViewRectangle(&x, &y, &wf, &hf);
  const u8* corner = first.At(u32(x) + 10, u32(y) + 10);
  EXPECT_GT(corner[2], corner[0]);  // the attract movie is blue
  EXPECT_GT(corner[2], 100);
  size_t differing = 0;
  // Small coding differences count too, so the limit of 1000 asks for more than a few stray
  // values.
  for (size_t i = 0; i < first.pixels.size(); ++i) differing += first.pixels[i] != later.pixels[i];
  EXPECT_GT(differing, 1000u);
  // It loops: after two seconds it is at its start again.
  clock.Advance(1.0);
  Frame();
  // Two seconds at 15 frames a second are 30 frames. With frame 1 on the screen again the number
  // is 2, and the limit of 3 leaves one frame for rounding of the times.
  EXPECT_LE(video->GetFrame(), 3u);
  EXPECT_TRUE(video->IsPlaying());
}

}  // namespace
