// Shared by the tests that draw: a recording device that keeps every draw's registers and texture,
// and a renderer started over it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/RecordingRenderDevice.h"
#include "Core/Types.h"

// A recording device that keeps, for every draw, the registers and the texture it was made with.
class DrawRecorder : public RecordingRenderDevice {
 public:
  struct Draw {
    Matrix world;  // vertex c4..c7
    f32 depth;     // vertex c8
    f32 tint[4];   // pixel c0
    u32 texture;
  };
  std::vector<Draw> draws;
  u32 bound = 0;

  void BindTexture(DeviceTexture* texture) override {
    bound = texture ? texture->name : 0;
    RecordingRenderDevice::BindTexture(texture);
  }
  bool DrawTriangleList(u32 triangles) override {
    Draw d;
    std::memcpy(d.world.Data(), vertexRegisters + 16, sizeof(f32) * 16);
    d.depth = vertexRegisters[32];
    std::memcpy(d.tint, pixelRegisters, sizeof d.tint);
    d.texture = bound;
    draws.push_back(d);
    return RecordingRenderDevice::DrawTriangleList(triangles);
  }
  void Forget() {
    draws.clear();
    ClearCalls();
  }
};

// A renderer over a new DrawRecorder with the programs loaded and a frame begun; a fatal test
// failure when any step fails (call it through ASSERT_NO_FATAL_FAILURE).
inline void StartRecordedRenderer(std::unique_ptr<PlatformRenderer>& renderer, DrawRecorder*& recorder,
                                  std::initializer_list<u32> shaders) {
  auto device = std::make_unique<DrawRecorder>();
  recorder = device.get();
  renderer = std::make_unique<PlatformRenderer>();
  ASSERT_EQ(renderer->InitWithDevice(std::move(device), false), 0u);
  for (u32 shader : shaders) ASSERT_EQ(renderer->LoadShader(shader), 0u);
  ASSERT_TRUE(renderer->StartFrame());
}
