// Shared by the scene tests: a renderer over a recording device (every draw's world matrix, depth,
// tint and texture kept) with the sprite and coloured-vertex programs of the generated data, the
// background's buffers made on it, and pieces loaded from the generated animation set.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "AnimTestSupport.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "TestEnv.h"

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    auto device = std::make_unique<DrawRecorder>();
    m_Device = device.get();
    m_Renderer = std::make_unique<PlatformRenderer>();
    ASSERT_EQ(m_Renderer->InitWithDevice(std::move(device), false), 0u);
    ASSERT_EQ(m_Renderer->LoadShader(kShaderFlashSprite), 0u);
    ASSERT_EQ(m_Renderer->LoadShader(kShaderColoredVertex), 0u);
    ASSERT_TRUE(m_Renderer->StartFrame());
    CreateBackgroundBuffers(m_Renderer.get());
  }
  void TearDown() override {
    ReleaseBackgroundBuffers();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
  }

  // The recorded draws made at exactly this depth.
  std::vector<DrawRecorder::Draw> DrawsAt(f32 depth) const {
    std::vector<DrawRecorder::Draw> found;
    for (const auto& d : m_Device->draws)
      if (d.depth == depth) found.push_back(d);
    return found;
  }

  ScopedTempHome m_Home;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
};

namespace scenetest {

// A camera whose view rectangle is centred on (cx, cy) with the given width (16:9).
inline std::unique_ptr<CameraNode> CameraAt(PlatformRenderer* renderer, f32 cx, f32 cy, f32 width) {
  auto camera = std::make_unique<CameraNode>(renderer);
  const f32 height = width * 9 / 16;
  camera->SetViewRect(cx - width / 2, cx + width / 2, cy + height / 2, cy - height / 2);
  return camera;
}

}  // namespace scenetest
