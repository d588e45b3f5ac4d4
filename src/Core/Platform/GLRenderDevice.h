// The render device over OpenGL 3.3 core, in a context made by SDL for the program's window.
//
// The programs see the device's registers as two uniform arrays: `vc` (vertex, 4-float registers) and
// `pc` (pixel), kept here as one shadow each and sent to the bound program before a draw when they
// changed, so that registers keep their values across program changes as the renderer expects.
// Attributes: position at location 0, texture coordinate at 1, colour at 2. Depth: the programs map the
// [0, 1] clip depth of the renderer's matrices to OpenGL's [-1, 1]; drawing into a render target is
// flipped vertically (uniform `u_TargetFlip`) so that row 0 of every texture is the image's top.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Platform/RenderDevice.h"

struct SDL_Window;

class GLRenderDevice : public RenderDevice {
 public:
  // Makes the context for the window and the fixed objects; null (with the reason) on failure.
  [[nodiscard]] static std::unique_ptr<GLRenderDevice> Create(SDL_Window* window, std::string* error);
  ~GLRenderDevice() override;

  bool GetDesktopMode(DisplayModeInfo* mode) override;
  u32 GetModeCount() override;
  bool GetMode(u32 index, DisplayModeInfo* mode) override;
  bool GetCurrentMode(DisplayModeInfo* mode) override;
  void GetWindowRect(i32 rect[4]) override;
  void SetWindowRect(const i32 rect[4]) override;
  void GetClientSize(i32* width, i32* height) override;
  bool GetDrawableSize(i32* width, i32* height) override;
  bool IsMinimized() override;
  u32 PixelShaderVersion() override;
  u32 VertexShaderVersion() override;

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
  void Finish() override;

  static constexpr u32 kRegisters = 16;

 private:
  struct Shader;
  struct Program;
  struct Declaration;
  struct Target {
    u32 framebuffer = 0;
    u32 depth = 0;
  };

  GLRenderDevice() = default;
  Program* FindProgram(DeviceShader* vertex, DeviceShader* pixel);
  void ApplyViewport();
  bool ApplyStream();
  void UploadConstants(Program* program);

  static u8 AlphaOnlyKind(const u8* pixels, size_t texels);
  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  u32 m_VertexArray = 0;
  u32 m_Sampler = 0;
  bool m_ReportedLost = false;
  bool m_HasEgl = false;  // EGL can be asked for the size of the surface its context draws on
  bool m_DoubleBuffered = true;
  // The fence after the last presented frame (a GLsync); a present waits for it, at most a second.
  static constexpr u64 kFrameWaitNanoseconds = 1000000000ull;
  void* m_FrameFence = nullptr;
  i32 m_MaxTextureSize = 0;
  u32 m_BoundTexture = 0;  // the name bound to unit 0 for drawing

  std::vector<std::unique_ptr<Shader>> m_ShaderObjects;
  std::vector<std::unique_ptr<Declaration>> m_Declarations;
  std::unordered_map<u64, std::unique_ptr<Program>> m_Programs;  // by (vertex, pixel) pair
  Program* m_Program = nullptr;
  Declaration* m_Declaration = nullptr;

  f32 m_VertexRegisters[kRegisters * 4] = {};
  f32 m_PixelRegisters[kRegisters * 4] = {};
  u64 m_VertexGeneration = 1;
  u64 m_PixelGeneration = 1;
  u64 m_TargetGeneration = 1;

  PlatformVertexBuffer* m_Stream = nullptr;
  u32 m_StreamStride = 0;
  u32 m_VertexBytes = 0;  // bytes of one vertex the draw reads
  bool m_StreamDirty = true;

  std::unordered_map<const DeviceTexture*, Target> m_Targets;
  DeviceTexture* m_Target = nullptr;
};
