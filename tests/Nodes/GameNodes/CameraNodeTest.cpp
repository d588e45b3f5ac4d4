// The screen camera and the view transform of a camera over the renderer's letterboxed screen matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Nodes/GameNodes/GameCameraNode.h"

namespace {
class Cameras : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_EQ(r.InitWithDevice(std::make_unique<RecordingRenderDevice>(), false), 0u);
  }
  // Where a world point lands in normalised device coordinates.
  static Vector4 Through(const Matrix& m, f32 x, f32 y) {
    Vector4 p, out;
    p.Set(x, y, 0, 1);
    p.Transform(out, m);
    return out;
  }
  PlatformRenderer r;
};
}  // namespace

TEST_F(Cameras, ScreenCameraShowsTheViewRegionThroughTheScreenMatrix) {
  ScreenCameraNode* camera = new ScreenCameraNode(&r);
  ASSERT_NE(camera, nullptr);
  const f32* rect = camera->GetViewRect();
  EXPECT_FLOAT_EQ(rect[0], -16.0f / 9);
  EXPECT_FLOAT_EQ(rect[1], 16.0f / 9);
  EXPECT_FLOAT_EQ(rect[2], 1);
  EXPECT_FLOAT_EQ(rect[3], -1);
  Matrix* transform = camera->GetViewTransform();
  EXPECT_EQ(transform, camera->GetViewTransform());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(transform->Data()[i], r.GetScreenMatrix()->Data()[i], 1e-6) << i;

  // A window of another shape: the camera follows at its next update.
  r.Resize(1024, 768);
  camera->Update(1.0f / 60);
  Vector4 top = Through(*transform, 0, 1);
  EXPECT_NEAR(top.y, 0.75f, 1e-5);  // the view's top edge sits below the window's, over the bar
  Vector4 right = Through(*transform, 16.0f / 9, 0);
  EXPECT_NEAR(right.x, 1.0f, 1e-5);
  delete camera;
}

TEST_F(Cameras, ViewRectangleFillsTheViewRegion) {
  CameraNode* camera = new CameraNode(&r);
  camera->SetViewRect(10, 30, 25.625f, 14.375f);  // 20 by 11.25 world units, the screen's shape
  const Matrix& m = *camera->GetViewTransform();
  Vector4 bottomLeft = Through(m, 10, 14.375f), topRight = Through(m, 30, 25.625f), centre = Through(m, 20, 20);
  EXPECT_NEAR(bottomLeft.x, -1, 1e-5);
  EXPECT_NEAR(bottomLeft.y, -1, 1e-5);
  EXPECT_NEAR(topRight.x, 1, 1e-5);
  EXPECT_NEAR(topRight.y, 1, 1e-5);
  EXPECT_NEAR(centre.x, 0, 1e-5);
  EXPECT_NEAR(centre.y, 0, 1e-5);
  // An empty rectangle gives a matrix without NaNs.
  camera->SetViewRect(5, 5, 5, 5);
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isnan(camera->GetViewTransform()->Data()[i]));
  delete camera;
}
