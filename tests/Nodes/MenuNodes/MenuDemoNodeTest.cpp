// The attract movie node over the generated "menudemo" movie, drawn through the OpenGL renderer
// (offscreen) on a stepped clock: its place in the frame lists, closing and opening (each only once),
// a reopened movie starting over, a closed node that draws nothing, and a player that could not be
// allocated.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "Core/Clock.h"
#include "Core/FrameTick.h"
#include "Core/Memory.h"
#include "Core/Platform/OffscreenRenderer.h"
#include "Core/Platform/PlatformVideo.h"
#include "CurtainTestSupport.h"
#include "Nodes/AudioNode.h"
#include "Nodes/MenuNodes/MenuDemoNode.h"
#include "TestEnv.h"

namespace {

class MenuDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Services.UseOwnLists();
    m_Services.UseClock(&m_Clock);
    ASSERT_TRUE(m_Gl.Start(640, 360)) << m_Gl.Error();
    m_R = m_Gl.Renderer();
  }
  void TearDown() override {
    m_Gl.Stop();
    m_Services.Restore();
  }

  // One frame of the program over the two lists; the finished frame read back (empty when none was
  // drawn).
  Image Frame(f32 dt = 1 / 60.f) {
    EXPECT_EQ(MainRenderer, m_R);
    m_R->SetFrameCapture(true);
    RunFrame(dt);
    m_R->SetFrameCapture(false);
    const Image* shot = m_R->GetCapturedFrame();
    return shot ? *shot : Image();
  }
  // The movie's blue fills the picture; the letterbox and a closed movie leave black.
  bool ShowsMovie(const Image& image) {
    f32 x = 0, y = 0, w = 1, h = 1;
    m_R->GetViewRectangle(&x, &y, &w, &h);
    const u8* p = image.At(u32(x) + 10, u32(y) + 10);
    return p[2] > 100 && p[2] > p[0];
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  SteppedClock m_Clock;
  OffscreenRenderer m_Gl;
  PlatformRenderer* m_R = nullptr;
};

}  // namespace

TEST_F(MenuDemoTest, PlaysTheLoopingAttractMovieFirstInTheRenderList) {
  CountingNode earlier, later;
  UpdateList->Insert(&earlier, 14);
  UpdateList->Insert(&later, 16);
  RenderList->Insert(&later, 1);
  {
    MenuDemoNode node(m_R);
    EXPECT_EQ(g_MenuDemoNode, &node);
    EXPECT_EQ(ListItems(*UpdateList), (std::vector<void*>{&earlier, &node, &later}));
    EXPECT_EQ(ListItems(*RenderList), (std::vector<void*>{&node, &later}));
    EXPECT_TRUE(node.IsMovieOpen());
    PlatformVideo* movie = node.GetMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(PlatformVideo::Current, movie);
    ASSERT_TRUE(movie->IsPlaying());
    EXPECT_EQ(movie->GetFrameRate(), 15.0f);

    UpdateList->Remove(&earlier);  // only nodes walk from here on
    UpdateList->Remove(&later);
    RenderList->Remove(&later);
    EXPECT_TRUE(ShowsMovie(Frame()));
    // It loops: well past its end it is still playing.
    for (int second = 0; second < 5; ++second) {
      m_Clock.Advance(1.0);
      Frame();
    }
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_TRUE(ShowsMovie(Frame()));
  }
  // Gone: out of both lists, the movie closed.
  EXPECT_EQ(g_MenuDemoNode, nullptr);
  EXPECT_EQ(UpdateList->Count(), 0u);
  EXPECT_EQ(RenderList->Count(), 0u);
  EXPECT_EQ(PlatformVideo::Current, nullptr);
}

TEST_F(MenuDemoTest, TheMoviesSoundFollowsTheMusicVolume) {
  // The audio node makes itself g_AudioNode and clears it when it goes; the scope puts back what
  // was there before it, not the node.
  m_Services.Keep(g_AudioNode);
  auto audio = std::make_unique<AudioNode>();
  audio->SetMusicVolume(0.3f);
  MenuDemoNode node(m_R);
  ASSERT_NE(node.GetMovie(), nullptr);
  EXPECT_FLOAT_EQ(node.GetMovie()->GetVolume(), 0.3f) << "from its first frame";
  audio->SetMusicVolume(0.8f);
  Frame();
  EXPECT_FLOAT_EQ(node.GetMovie()->GetVolume(), 0.8f);
  node.CloseMovie();
  audio->SetMusicVolume(0.0f);
  node.OpenMovie();
  EXPECT_FLOAT_EQ(node.GetMovie()->GetVolume(), 0.0f);
}

TEST_F(MenuDemoTest, ClosingTwiceOrOpeningWhileOpenChangesNothing) {
  MenuDemoNode node(m_R);
  PlatformVideo* movie = node.GetMovie();
  m_Clock.Advance(0.5);
  Frame();
  const u32 frame = movie->GetFrame();
  ASSERT_GT(frame, 1u);
  node.OpenMovie();  // already open: the same movie goes on where it is
  EXPECT_EQ(node.GetMovie(), movie);
  EXPECT_EQ(movie->GetFrame(), frame);
  EXPECT_EQ(PlatformVideo::Current, movie);

  node.CloseMovie();
  EXPECT_FALSE(node.IsMovieOpen());
  EXPECT_EQ(node.GetMovie(), nullptr);
  EXPECT_EQ(PlatformVideo::Current, nullptr);
  node.CloseMovie();
  EXPECT_FALSE(node.IsMovieOpen());
  EXPECT_EQ(node.GetMovie(), nullptr);

  // Closed, the node is still walked by both lists and draws nothing.
  EXPECT_TRUE(UpdateList->Contains(&node));
  EXPECT_TRUE(RenderList->Contains(&node));
  EXPECT_EQ(node.Update(1 / 60.f), 0);
  EXPECT_FALSE(ShowsMovie(Frame()));
}

TEST_F(MenuDemoTest, ReopeningPlaysTheMovieFromItsStart) {
  MenuDemoNode node(m_R);
  for (int i = 0; i < 10; ++i) {
    m_Clock.Advance(0.1);
    Frame();
  }
  ASSERT_GT(node.GetMovie()->GetFrame(), 10u);
  node.CloseMovie();
  m_Clock.Advance(0.3);
  node.OpenMovie();
  EXPECT_TRUE(node.IsMovieOpen());
  ASSERT_NE(node.GetMovie(), nullptr);
  EXPECT_EQ(node.GetMovie()->GetFrame(), 1u);
  EXPECT_TRUE(ShowsMovie(Frame()));
  EXPECT_LE(node.GetMovie()->GetFrame(), 2u);
}

TEST_F(MenuDemoTest, APlayerThatCouldNotBeAllocatedKeepsTheNodeOpenUntilClosed) {
  // A thread with no heap of its own gets no memory: the node's player cannot be made there.
  std::thread([this] {
    MenuDemoNode node(m_R);
    EXPECT_EQ(node.GetMovie(), nullptr);
    EXPECT_TRUE(node.IsMovieOpen());
    EXPECT_EQ(node.Update(1 / 60.f), 0);
    EXPECT_EQ(node.Render(0, 0), 0);
    node.OpenMovie();  // still counted as open: nothing
    EXPECT_EQ(node.GetMovie(), nullptr);
    node.CloseMovie();
    EXPECT_FALSE(node.IsMovieOpen());
  }).join();
  EXPECT_EQ(g_MenuDemoNode, nullptr);
}
