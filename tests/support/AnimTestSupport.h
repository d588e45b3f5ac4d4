// Shared by the animation tests: a temporary data folder that the reader reads from, and small
// animation files built with the generator's writer.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Pieces/FlashObject.h"
#include "RecordedRenderer.h"
#include "TestEnv.h"

// CAPERWICK_DATA points at a fresh folder for the test's lifetime; the main thread has its heap.
class AnimDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    m_DataDir = m_Home.Path() / "GameData";
    std::filesystem::create_directories(m_DataDir / "AnimFiles");
    m_Data.emplace(m_DataDir);
  }
  void TearDown() override {
    CloseTextFilePack();
    m_Data.reset();
  }

  void WriteBytes(const std::string& relative, const std::vector<u8>& bytes) {
    WriteDataFile(m_DataDir, relative, bytes);
  }
  void WriteText(const std::string& relative, const std::string& text) {
    WriteBytes(relative, std::vector<u8>(text.begin(), text.end()));
  }
  // AnimFiles/<name>.baf from the records.
  void WriteAnim(const std::string& name, const datagen::AnimFileDesc& desc) {
    std::vector<u8> inflated;
    ASSERT_TRUE(datagen::BuildAnimData(desc, &inflated));
    WriteBytes("AnimFiles/" + name + ".baf", datagen::PackAnimFile(inflated));
  }

  ScopedTempHome m_Home;
  std::filesystem::path m_DataDir;
  std::optional<ScopedDataFolder> m_Data;
};

// AnimDataTest with a renderer over a DrawRecorder, its sprite program loaded from the build's data
// before the data folder moves to the test's own, and a frame begun.
class RecordedDrawTest : public AnimDataTest {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    ASSERT_NO_FATAL_FAILURE(StartRecordedRenderer(m_Renderer, m_Device, {5}));
    AnimDataTest::SetUp();
  }
  void TearDown() override {
    AnimDataTest::TearDown();
    FlashObject::ReleaseSharedQuad();
    m_Renderer.reset();
  }

  DrawRecorder* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
};

namespace animtest {

inline datagen::AnimKeyDesc Key(u16 start, u16 character, u8 placement = 0, f32 tx = 0, f32 ty = 0) {
  datagen::AnimKeyDesc k;
  k.startFrame = start;
  k.character = character;
  k.placement = placement;
  k.tx = tx;
  k.ty = ty;
  return k;
}

inline datagen::AnimTrackDesc Track(std::vector<datagen::AnimKeyDesc> keys) {
  datagen::AnimTrackDesc t;
  t.keys = std::move(keys);
  return t;
}

inline datagen::AnimClipDesc Clip(u16 id, u16 frames, std::vector<datagen::AnimTrackDesc> tracks = {}, u16 layer = 0) {
  datagen::AnimClipDesc c;
  c.id = id;
  c.frameCount = frames;
  c.layer = layer;
  c.tracks = std::move(tracks);
  return c;
}

// An image record of w x h pixels of one colour (B, G, R, A) covering the given file-unit rectangle.
inline datagen::AnimImageDesc ImageRecord(u16 id, i32 xMin, i32 xMax, i32 yMin, i32 yMax, u32 w = 2, u32 h = 2) {
  datagen::AnimImageDesc i;
  i.kind = 1;
  i.id = id;
  i.xMin = xMin, i.xMax = xMax, i.yMin = yMin, i.yMax = yMax;
  i.width = w, i.height = h;
  i.data.assign(size_t(w) * h * 4, 0xFF);
  return i;
}

inline std::vector<u8> Inflated(const datagen::AnimFileDesc& desc) {
  std::vector<u8> out;
  datagen::BuildAnimData(desc, &out);
  return out;
}

}  // namespace animtest
