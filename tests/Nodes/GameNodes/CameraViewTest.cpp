// What every camera shares: the projection fitted to the back buffer's shape, the box-in-view test,
// and the texture camera's unfitted projection.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"

namespace {
using cameratest::ViewOf;

class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_EQ(r.InitWithDevice(std::make_unique<RecordingRenderDevice>(), false), 0u);
  }
  // Where a world point lands in normalised device coordinates.
  static Vector4 Through(const Matrix& m, f32 x, f32 y, f32 z = 0) {
    Vector4 p, out;
    p.Set(x, y, z, 1);
    p.Transform(out, m);
    return out;
  }
  PlatformRenderer r;
};

TEST_F(Views, ARectangleOfAnotherShapeIsWidenedToTheBackBufferNotStretched) {
  struct Case {
    i32 width, height;
    f32 left, right, top, bottom;
    f32 ndcX, ndcY;  // where the rectangle's top right corner lands
  };
  const Case cases[] = {
      {1280, 720, -1, 1, 1, -1, 0.5625f, 1},            // square view on 16:9: bars of world left and right
      {1280, 720, -4, 4, 1, -1, 1, 2 / 4.5f},           // wide view: more world above and below
      {1280, 720, -16.0f / 9, 16.0f / 9, 1, -1, 1, 1},  // the screen's own shape fills it
      {1024, 768, -16.0f / 9, 16.0f / 9, 1, -1, 1, 0.75f},
      {1024, 768, -1, 1, 0.75f, -0.75f, 1, 1},
  };
  for (const Case& c : cases) {
    r.Resize(c.width, c.height);
    CameraNode camera(&r);
    camera.SetViewRect(c.left, c.right, c.top, c.bottom);
    const Vector4 corner = Through(*camera.GetViewTransform(), c.right, c.top);
    EXPECT_NEAR(corner.x, c.ndcX, 1e-5) << c.width << "x" << c.height << " " << c.right;
    EXPECT_NEAR(corner.y, c.ndcY, 1e-5) << c.width << "x" << c.height << " " << c.right;
    // The rectangle's centre stays in the middle and the rectangle itself is not changed.
    const Vector4 centre = Through(*camera.GetViewTransform(), (c.left + c.right) / 2, (c.top + c.bottom) / 2);
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    EXPECT_FLOAT_EQ(camera.GetViewRect()[1], c.right);
    EXPECT_FLOAT_EQ(camera.GetViewRect()[2], c.top);
  }
}

TEST_F(Views, DepthSpansPlusMinusAMillionAndUpdateFollowsAResizedWindow) {
  CameraNode camera(&r);
  camera.SetViewRect(-1, 1, 1, -1);
  EXPECT_NEAR(Through(*camera.GetViewTransform(), 0, 0, -1000000).z, 0, 1e-6);
  EXPECT_NEAR(Through(*camera.GetViewTransform(), 0, 0, 1000000).z, 1, 1e-6);
  r.Resize(720, 720);
  EXPECT_NEAR(Through(*camera.GetViewTransform(), 1, 1).x, 0.5625f, 1e-5);  // not rebuilt yet
  camera.Update(1.0f / 60);
  EXPECT_NEAR(Through(*camera.GetViewTransform(), 1, 1).x, 1, 1e-5);
}

TEST_F(Views, ViewRectangleCarriesItsValidFlag) {
  CameraNode camera(&r);
  EXPECT_FALSE(ViewOf(camera).valid);
  camera.SetViewRect(1, 2, 3, 0);
  const FloatRect view = ViewOf(camera);
  EXPECT_TRUE(view.valid);
  EXPECT_EQ(view.left, 1);
  EXPECT_EQ(view.right, 2);
  EXPECT_EQ(view.top, 3);
  EXPECT_EQ(view.bottom, 0);
  EXPECT_EQ(camera.GetOverview(), 0);
  camera.SetOverview(3);
  EXPECT_EQ(camera.GetOverview(), 3);
}

TEST_F(Views, BoxInViewIncludesTheEdges) {
  CameraNode camera(&r);
  camera.SetViewRect(-2, 2, 1, -1);
  struct Case {
    f32 x, y, hw, hh;
    bool inView;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true},
      {2.5f, 0, 0.5f, 0, true},          // touches the right edge
      {-2.5f, 0, 0.5f, 0, true},         // touches the left edge
      {0, 1.25f, 0, 0.25f, true},        // touches the top
      {0, -1.25f, 0, 0.25f, true},       // touches the bottom
      {2.5f, 1.25f, 0.5f, 0.25f, true},  // touches a corner
      {2.51f, 0, 0.5f, 0, false},
      {0, -1.26f, 0, 0.25f, false},
      {-3, 3, 0.1f, 0.1f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(camera.IsBoxInView(c.x, c.y, c.hw, c.hh), c.inView) << c.x << "," << c.y;
}

TEST_F(Views, TextureCameraProjectsItsRectangleAsItIs) {
  TextureCameraNode camera(&r);
  const FloatRect start = ViewOf(camera);
  EXPECT_EQ(start.left, -1);
  EXPECT_EQ(start.right, 1);
  EXPECT_EQ(start.top, 1);
  EXPECT_EQ(start.bottom, -1);
  Vector4 corner = Through(*camera.GetViewTransform(), 1, 1);  // a square rectangle fills the target
  EXPECT_NEAR(corner.x, 1, 1e-6);
  EXPECT_NEAR(corner.y, 1, 1e-6);

  camera.SetViewRect(0, 4, 2, 0);
  corner = Through(*camera.GetViewTransform(), 4, 2);
  EXPECT_NEAR(corner.x, 1, 1e-6);
  EXPECT_NEAR(corner.y, 1, 1e-6);
  corner = Through(*camera.GetViewTransform(), 0, 0);
  EXPECT_NEAR(corner.x, -1, 1e-6);
  EXPECT_NEAR(corner.y, -1, 1e-6);

  // Its update fits the rectangle to the back buffer like every camera's.
  camera.Update(1.0f / 60);
  corner = Through(*camera.GetViewTransform(), 4, 2);
  EXPECT_NEAR(corner.x, 1, 1e-5);
  EXPECT_NEAR(corner.y, 2 / (4 * 0.5625f), 1e-5);
}

TEST_F(Views, AnEmptyRectangleCollapsesTheViewWithoutInfinities) {
  TextureCameraNode texture(&r);
  texture.SetViewRect(1, 1, 0, 0);
  CameraNode camera(nullptr);  // no renderer: a 16:9 back buffer is assumed
  camera.SetViewRect(3, 3, 2, 1);
  for (CameraNode* c : {static_cast<CameraNode*>(&texture), &camera})
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(c->GetViewTransform()->Data()[i])) << i;
  camera.SetViewRect(-1, 1, 1, -1);
  EXPECT_NEAR(Through(*camera.GetViewTransform(), 1, 1).x, 0.5625f, 1e-5);
}

}  // namespace
