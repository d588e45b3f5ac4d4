// Shared by the tests of the door, editor, weapon, ball, gem, gold, HUD, ice, jet, laser and lava
// pieces: the services' scope, the generated data, a renderer over the recording device with the
// sprite and font programs, the screen camera, and templates loaded from the registry's files.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "AnimTestSupport.h"
#include "Core/Language.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Pieces/AssetRegistry.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClips.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace piecetest {

// The animation file the registry gives a record; empty when no record has that name.
inline std::string RecordFile(const char* record) {
  u32 count = 0;
  const AssetRecordInfo* records = GetAssetRecordInfos(&count);
  for (u32 i = 0; i < count; ++i)
    if (std::strcmp(records[i].name, record) == 0) return records[i].file;
  return {};
}

}  // namespace piecetest

class PieceDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Data.emplace(DataDir());
    ASSERT_NO_FATAL_FAILURE(StartRecordedRenderer(m_Renderer, m_Device, {1, 3, 4, 5}));
    m_Camera = std::make_unique<ScreenCameraNode>(m_Renderer.get());
    m_Camera->Update(0);
    m_Services.Set(g_ScreenCamera, m_Camera.get());
    m_Services.Set(LanguageIndex, kLanguageEnglish);
  }
  void TearDown() override {
    m_Services.Restore();
    m_Camera.reset();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
    m_Data.reset();
  }

  // A template of the class loaded from its record's generated file, with every clip bound.
  template <typename T>
  std::unique_ptr<T> Load(const char* record) {
    auto piece = std::make_unique<T>();
    const std::string file = piecetest::RecordFile(record);
    EXPECT_FALSE(file.empty()) << record;
    EXPECT_EQ(piece->Load(m_Renderer.get(), file.c_str()), 0) << record;
    for (u32 i = 0; i < T::kClipSet.boundCount; ++i)
      EXPECT_GE(*T::kClipSet.bound[i].id, 0) << record << " " << T::kClipSet.bound[i].name;
    return piece;
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
  std::unique_ptr<ScreenCameraNode> m_Camera;
  std::optional<ScopedDataFolder> m_Data;
};
