// Shared by the piece tests: the generated GameData of the build, a renderer over a recording device
// (so draws can be read back), and a camera whose view rectangle the test chooses.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "AnimTestSupport.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/FlashObject.h"
#include "TestEnv.h"

class PieceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_NO_FATAL_FAILURE(StartRecordedRenderer(m_Renderer, m_Device, {5}));
    m_Camera = std::make_unique<CameraNode>(m_Renderer.get());
    SetView(-16.0f / 9, 16.0f / 9, 1, -1);
  }
  // After the pieces a derived fixture holds (its members go first), before the renderer.
  ~PieceViewTest() override {
    m_Camera.reset();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
  }

  void SetView(f32 left, f32 right, f32 top, f32 bottom) {
    m_Camera->SetViewRect(left, right, top, bottom);
    m_Camera->Update(0);
  }
  // Loads a piece of the class from the generated animation file; fails the test when it does not load.
  template <typename Piece>
  void LoadGenerated(Piece& piece, const char* file) {
    ASSERT_EQ(piece.Load(m_Renderer.get(), file), 0) << file;
    ASSERT_TRUE(piece.GetAnim()->IsLoaded()) << file;
  }

  ScopedTempHome m_Home;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<CameraNode> m_Camera;
};

namespace piecestest {

// The premultiplied tint a renderer colour (alpha in the low byte, then red, green, blue) draws with.
inline void ExpectTint(const f32* tint, u32 colour, const std::string& what) {
  const f32 a = f32(colour & 0xFF) / 255.0f;
  const f32 expected[4] = {f32((colour >> 8) & 0xFF) / 255.0f * a, f32((colour >> 16) & 0xFF) / 255.0f * a,
                           f32(colour >> 24) / 255.0f * a, a};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(tint[i], expected[i], 1e-5f) << what << " channel " << i;
}

}  // namespace piecestest
