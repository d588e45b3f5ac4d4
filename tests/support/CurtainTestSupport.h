// Shared by the curtain, background, attract-movie and trigger tests: the main thread's heap, a
// renderer over a recording device with the sprite and coloured-vertex programs of the generated
// data, the screen camera, an asset factory whose templates the test stores itself, and fresh update
// and render lists for the nodes that put themselves there, all in the services' scope.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "CountingNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Backdrops/BackgroundPieces.h"
#include "Pieces/FlashObject.h"
#include "RecordedRenderer.h"
#include "ServiceScope.h"
#include "TestEnv.h"

// The items of a list in walk order.
inline std::vector<void*> ListItems(PriorityList& list) {
  std::vector<void*> items;
  for (void* item = list.Begin(nullptr); item; item = list.Next()) items.push_back(item);
  return items;
}

class CurtainTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Services.UseOwnLists();
    ASSERT_NO_FATAL_FAILURE(StartRecordedRenderer(m_Renderer, m_Device, {kShaderFlashSprite, kShaderColoredVertex}));
    CreateBackgroundBuffers(m_Renderer.get());
    m_ScreenCamera = std::make_unique<ScreenCameraNode>(m_Renderer.get());
    m_ScreenCamera->Update(0);
    m_Services.Set(g_ScreenCamera, m_ScreenCamera.get());
    m_Factory = std::make_unique<AssetFactory>(m_Renderer.get(), true);
    m_Factory->Resume();  // waits for a load request that never comes
    m_Services.Set(g_AssetFactory, m_Factory.get());
  }
  void TearDown() override {
    for (auto& stored : m_Stored) {
      m_Factory->StoreTemplate(stored.index, nullptr);
      stored.release();
    }
    m_Stored.clear();
    m_Services.Restore();
    m_Factory.reset();
    m_ScreenCamera.reset();
    ReleaseBackgroundBuffers();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
  }

  // Loads a piece from the generated data and makes it the factory's template of the record; the
  // fixture frees it at the end.
  template <typename Piece>
  Piece* StoreGenerated(u32 index, const char* file) {
    Piece* piece = new Piece();
    EXPECT_NE(piece, nullptr);
    if (!piece) return nullptr;
    EXPECT_EQ(piece->Load(m_Renderer.get(), file), 0) << file;
    m_Factory->StoreTemplate(index, piece);
    m_Stored.push_back({index, [piece] { delete piece; }});
    return piece;
  }

  // Starts a new recording; the texture binding is forgotten too, so draws without a texture (the
  // gradients) compare alike whatever was drawn before.
  void Forget() {
    m_Device->Forget();
    m_Device->bound = 0;
  }
  // The draws recorded since the last Forget.
  const std::vector<DrawRecorder::Draw>& Draws() const { return m_Device->draws; }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<ScreenCameraNode> m_ScreenCamera;
  std::unique_ptr<AssetFactory> m_Factory;

 private:
  struct Stored {
    u32 index;
    std::function<void()> release;
  };
  std::vector<Stored> m_Stored;
};

// Draws compare by what reached the device: depth, texture, world matrix and (textured) tint.
inline ::testing::AssertionResult SameDraws(const std::vector<DrawRecorder::Draw>& a,
                                            const std::vector<DrawRecorder::Draw>& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " draws against " << b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].depth != b[i].depth)
      return ::testing::AssertionFailure() << "draw " << i << " depth " << a[i].depth << " against " << b[i].depth;
    if (a[i].texture != b[i].texture) return ::testing::AssertionFailure() << "draw " << i << " texture";
    for (int k = 0; k < 16; ++k)
      if (a[i].world.Data()[k] != b[i].world.Data()[k])
        return ::testing::AssertionFailure()
               << "draw " << i << " world[" << k << "] " << a[i].world.Data()[k] << " against " << b[i].world.Data()[k];
    // The tint register means something only to textured draws; a gradient's colours are its vertices'.
    for (int k = 0; k < 4 && a[i].texture; ++k)
      if (a[i].tint[k] != b[i].tint[k])
        return ::testing::AssertionFailure()
               << "draw " << i << " tint[" << k << "] " << a[i].tint[k] << " against " << b[i].tint[k];
  }
  return ::testing::AssertionSuccess();
}
