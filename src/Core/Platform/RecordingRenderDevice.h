// A render device that draws nothing and records every call as a line of text ("BindTexture 3",
// "Draw 2"), keeps the registers it was sent, and plays a display and a window whose answers tests set.
// Tests of the renderer's caches and of anything that draws through the renderer use it.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Platform/RenderDevice.h"

class RecordingRenderDevice : public RenderDevice {
 public:
  RecordingRenderDevice();
  ~RecordingRenderDevice() override;

  // ---- what the device plays ----
  DisplayModeInfo desktop{1920, 1080, 1, 60};
  std::vector<DisplayModeInfo> modes;  // empty by default
  bool desktopFails = false;
  i32 windowRect[4] = {0, 0, 1280, 720};
  i32 clientWidth = 1280, clientHeight = 720;
  // The surface frames are drawn on; 0 by 0: not known (GetDrawableSize answers false).
  i32 drawableWidth = 0, drawableHeight = 0;
  bool minimized = false;
  u32 shaderVersion = 0x300;
  // Statuses TestCooperativeLevel answers, first to last; Ok once they are used up.
  std::vector<DeviceStatus> statuses;
  // File names whose programs fail to compile.
  std::set<std::string> failingShaders;

  // ---- what it saw ----
  std::vector<std::string> calls;
  f32 vertexRegisters[16 * 4] = {};
  f32 pixelRegisters[16 * 4] = {};
  bool fullScreen = false;
  u32 texturesAlive = 0, buffersAlive = 0;

  // Lines that start with the prefix.
  u32 Count(const std::string& prefix) const;
  bool Saw(const std::string& prefix) const { return Count(prefix) != 0; }
  void ClearCalls() { calls.clear(); }

  bool GetDesktopMode(DisplayModeInfo* mode) override;
  u32 GetModeCount() override;
  bool GetMode(u32 index, DisplayModeInfo* mode) override;
  bool GetCurrentMode(DisplayModeInfo* mode) override;
  void GetWindowRect(i32 rect[4]) override;
  void SetWindowRect(const i32 rect[4]) override;
  void GetClientSize(i32* width, i32* height) override;
  bool GetDrawableSize(i32* width, i32* height) override;
  bool IsMinimized() override { return minimized; }
  u32 PixelShaderVersion() override { return shaderVersion; }
  u32 VertexShaderVersion() override { return shaderVersion; }

  DeviceStatus TestCooperativeLevel() override;
  bool Reset(bool fullScreen) override;
  void Clear(u32 deviceColour, f32 depth) override;
  bool BeginScene() override;
  bool EndScene() override;
  bool Present() override;

  void SetDefaultStates() override;
  void SetCullNone() override;
  void SetBlendSourceAlpha(bool sourceAlpha) override;
  void SetDepthEnabled(bool on) override;

  [[nodiscard]] DeviceShader* CreateShader(bool vertex, const std::string& name, const std::string& source,
                                           std::string* error) override;
  bool PreparePair(DeviceShader* vertex, DeviceShader* pixel, std::string* error) override;
  void ReleasePair(DeviceShader*, DeviceShader*) override {}
  [[nodiscard]] DeviceDeclaration* CreateDeclaration(VertexLayout layout) override;
  void BindShaders(DeviceShader* vertex, DeviceShader* pixel, DeviceDeclaration* declaration) override;
  void SetVertexConstants(u32 first, const f32* values, u32 count) override;
  void SetPixelConstants(u32 first, const f32* values, u32 count) override;

  [[nodiscard]] bool CreateTexture(DeviceTexture* texture, const void* pixels) override;
  [[nodiscard]] bool CreateRenderTarget(DeviceTexture* texture) override;
  void DestroyTexture(DeviceTexture* texture) override;
  [[nodiscard]] bool UploadBuffer(PlatformVertexBuffer* buffer, const void* data, u32 size) override;
  void DestroyBuffer(PlatformVertexBuffer* buffer) override;

  void BindTexture(DeviceTexture* texture) override;
  void BindStream(PlatformVertexBuffer* buffer, u32 stride) override;
  bool DrawTriangleList(u32 triangles) override;
  bool SetRenderTarget(DeviceTexture* texture) override;
  [[nodiscard]] bool ReadPixels(DeviceTexture* texture, Image* image) override;

 private:
  std::vector<std::unique_ptr<DeviceShader>> m_Shaders;
  std::vector<std::unique_ptr<DeviceDeclaration>> m_Declarations;
  u32 m_NextName = 1;
  size_t m_NextStatus = 0;
};
