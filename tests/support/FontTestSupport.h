// Shared by the font tests: a temporary data folder holding two small hand-made fonts (one screen
// font, one vector font) whose measurements can be worked out by hand, and a renderer over the
// recording device, whose vertex buffers keep what the fonts wrote.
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

#include "Core/Memory.h"
#include "Core/Platform/FontFormat.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Core/Platform/RenderDevice.h"
#include "FontsWriter.h"
#include "TestEnv.h"

namespace fonttest {

// One texel at scale 1 in screen units.
constexpr f32 kTexel = 1.0f / 512.0f;

// The small screen font "Small": line height 40 texels at design size.
//   'A' offset 2, width 20, advance 22 (24 in all)    'B' offset 0, width 16, advance 18
//   ' ' advance 10                                     ':' offset 1, width 4, advance 6 (7 in all)
//   0xE9 like 'B'; 'C' is mapped past the last record; 'D' and everything above 0xE9 have no glyph.
inline datagen::ScreenFontMetrics SmallScreenMetrics() {
  datagen::ScreenFontMetrics m;
  m.lineHeight = 40;
  m.designSize = 48;
  m.baseline = 30;
  m.glyphs = {
      {.code = 'A', .x0 = 0, .y0 = 1, .x1 = 20, .y1 = 41, .offset = 2, .width = 20, .advance = 22},
      {.code = 'B', .x0 = 24, .y0 = 1, .x1 = 40, .y1 = 41, .offset = 0, .width = 16, .advance = 18},
      {.code = ' ', .x0 = 0, .y0 = 1, .x1 = 0, .y1 = 41, .offset = 0, .width = 0, .advance = 10},
      {.code = ':', .x0 = 44, .y0 = 1, .x1 = 48, .y1 = 41, .offset = 1, .width = 4, .advance = 6},
      {.code = 0xE9, .x0 = 24, .y0 = 1, .x1 = 40, .y1 = 41, .offset = 0, .width = 16, .advance = 18},
      {.code = 'C', .x0 = 0, .y0 = 1, .x1 = 20, .y1 = 41, .offset = 2, .width = 20, .advance = 22},
  };
  return m;
}

// The small vector font "SmallTitle": line height 44 texels, texture 128 x 64.
//   'A' cell 20 wide (advance 26)   'B' cell 14 wide (advance 20)   ' ' and ':' cells 4 wide (advance 10)
//   'C' is mapped past the last record; 'D' and above lie past the map's end (N is 'C').
inline datagen::FlashFontMetrics SmallFlashMetrics() {
  datagen::FlashFontMetrics m;
  m.lineHeight = 44;
  m.designSize = 48;
  m.textureWidth = 128;
  m.textureHeight = 64;
  m.glyphs = {
      {.code = 'A', .x0 = 3, .y0 = 2, .x1 = 23, .y1 = 42},
      {.code = 'B', .x0 = 32, .y0 = 2, .x1 = 46, .y1 = 42},
      {.code = ' ', .x0 = 50, .y0 = 2, .x1 = 54, .y1 = 42},
      {.code = ':', .x0 = 60, .y0 = 2, .x1 = 64, .y1 = 42},
      {.code = 'C', .x0 = 3, .y0 = 2, .x1 = 23, .y1 = 42},
  };
  return m;
}

// Sets the map entry of a code in built metrics (screen or vector layout).
inline void PatchMap(std::vector<u8>* abc, bool screen, u16 code, u16 index) {
  const u32 map = screen ? FontFormat::kScreenMap : FontFormat::kFlashMap;
  FontFormat::WriteU16BE(abc->data() + map + 2 * code, index);
}

inline std::vector<u8> SmallScreenAbc() {
  std::vector<u8> abc = datagen::BuildScreenFontMetrics(SmallScreenMetrics());
  PatchMap(&abc, true, 'C', 200);
  return abc;
}

inline std::vector<u8> SmallFlashAbc() {
  std::vector<u8> abc = datagen::BuildFlashFontMetrics(SmallFlashMetrics());
  PatchMap(&abc, false, 'C', 200);
  return abc;
}

inline std::vector<u8> WhitePixels(u32 w, u32 h) { return std::vector<u8>(size_t(w) * h * 4, 255); }

struct Vertex24 {
  f32 x, y, z, u, v;
  u32 colour;
};
struct Vertex20 {
  f32 x, y, z, u, v;
};

// The vertices a font wrote into a buffer (the renderer keeps a CPU copy of every buffer).
template <typename V>
std::vector<V> Read(const PlatformVertexBuffer* buffer, u32 count) {
  std::vector<V> out(count);
  if (buffer && count != 0 && count * sizeof(V) <= buffer->data.size())
    std::memcpy(out.data(), buffer->data.data(), count * sizeof(V));
  return out;
}

}  // namespace fonttest

// A fresh data folder with the renderer's programs (copied from the generated data), the two small
// fonts, and a renderer over the recording device. The main thread has its heap.
class FontDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    const std::filesystem::path generated = DataDir();
    m_DataDir = m_Home.Path() / "GameData";
    std::filesystem::create_directories(m_DataDir / "Fonts");
    std::filesystem::create_directories(m_DataDir / "AnimFiles");
    std::filesystem::copy(generated / "Shaders", m_DataDir / "Shaders", std::filesystem::copy_options::recursive);
    m_Data.emplace(m_DataDir);

    WriteBytes("Fonts/Small.abc", fonttest::SmallScreenAbc());
    WriteBytes("Fonts/Small.tga", datagen::EncodeTga(64, 64, fonttest::WhitePixels(64, 64)));
    WriteBytes("Fonts/SmallTitle.abc", fonttest::SmallFlashAbc());
    std::vector<u8> baf;
    ASSERT_TRUE(datagen::BuildFontAnimFile(128, 64, fonttest::WhitePixels(128, 64), &baf));
    WriteBytes("AnimFiles/SmallTitle.baf", baf);

    auto device = std::make_unique<RecordingRenderDevice>();
    m_Device = device.get();
    m_Renderer = std::make_unique<PlatformRenderer>();
    ASSERT_EQ(m_Renderer->InitWithDevice(std::move(device), false), 0u);
    for (u32 id : {1u, 3u, 4u}) ASSERT_EQ(m_Renderer->LoadShader(id), 0u);
  }
  void TearDown() override {
    m_Renderer.reset();
    m_Data.reset();
  }

  void WriteBytes(const std::string& relative, const std::vector<u8>& bytes) {
    WriteDataFile(m_DataDir, relative, bytes);
  }

  PlatformRenderer* Renderer() { return m_Renderer.get(); }

  ScopedTempHome m_Home;
  std::filesystem::path m_DataDir;
  std::optional<ScopedDataFolder> m_Data;
  RecordingRenderDevice* m_Device = nullptr;
  std::unique_ptr<PlatformRenderer> m_Renderer;
};
