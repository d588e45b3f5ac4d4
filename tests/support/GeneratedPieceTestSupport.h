// Shared by the piece tests: the services' scope, pieces loaded from the generated data set, a renderer
// over a recording device (so draws can be inspected), the screen camera, and clip look-ups by name.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "AnimTestSupport.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"
#include "ServiceScope.h"
#include "TestEnv.h"

class GeneratedPieceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Data.emplace(DataDir());
    ASSERT_NO_FATAL_FAILURE(StartRecordedRenderer(m_Renderer, m_Device, {5}));
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer.get());
    m_Services.Set(g_ScreenCamera, m_Camera.get());
  }
  void TearDown() override {
    m_Services.Restore();
    m_Camera.reset();
    CloseTextFilePack();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
    m_Data.reset();
  }

  // A piece of the class loaded from the generated animation file (the test fails when it cannot).
  template <typename Piece>
  std::unique_ptr<Piece> Load(const char* file) {
    auto piece = std::make_unique<Piece>();
    EXPECT_EQ(piece->Load(m_Renderer.get(), file), 0) << file;
    return piece;
  }

  static u32 Frame(const BasePiece& piece, const char* clip) {
    const FlashObject* anim = piece.GetAnim();
    return anim->GetClipFrame(anim->FindClip(clip));
  }
  static u32 Count(const BasePiece& piece, const char* clip) {
    const FlashObject* anim = piece.GetAnim();
    return anim->GetClipFrameCount(anim->FindClip(clip));
  }
  static bool Playing(const BasePiece& piece, const char* clip) {
    const FlashObject* anim = piece.GetAnim();
    return anim->IsClipPlaying(anim->FindClip(clip));
  }
  static bool Looping(const BasePiece& piece, const char* clip) {
    const FlashObject* anim = piece.GetAnim();
    return anim->IsClipLooping(anim->FindClip(clip));
  }
  static void SetFrame(BasePiece& piece, const char* clip, u32 frame) {
    FlashObject* anim = piece.GetAnim();
    anim->SetClipFrame(anim->FindClip(clip), frame);
  }
  static void SetLast(BasePiece& piece, const char* clip) { SetFrame(piece, clip, Count(piece, clip) - 1); }
  static void SetPlaying(BasePiece& piece, const char* clip, bool playing, bool loop) {
    FlashObject* anim = piece.GetAnim();
    anim->SetClipPlaying(anim->FindClip(clip), playing, loop);
  }

  ServiceScope m_Services;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::optional<ScopedDataFolder> m_Data;
  ScopedTempHome m_Home;
};
