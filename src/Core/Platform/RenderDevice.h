// The device layer under PlatformRenderer: the few things the renderer asks of a graphics API. The
// renderer's own rules (caches, lost device, letterbox, lights) sit above it and run the same over
// OpenGL (GLRenderDevice) and over the recording device that tests and tools use (RecordingRenderDevice).
// Every call runs on the main thread.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Core/Types.h"

struct Image;

enum class DeviceStatus { Ok, Lost, NotReset, Invalid };

// Vertex declarations of stream 0 (position FLOAT3 at 0 in all three).
enum class VertexLayout : u8 {
  Textured,          // texture coordinate FLOAT2 at 12
  TexturedColoured,  // texture coordinate FLOAT2 at 12, colour (device colour, 4 bytes) at 20
  Coloured,          // colour at 12
};

struct DisplayModeInfo {
  u32 width = 0, height = 0, format = 0, refresh = 0;
};

// A texture of the device. Made by the renderer; the device gives it its own name.
class DeviceTexture {
 public:
  u32 width = 0, height = 0;
  u32 name = 0;          // the device's name; 0 until made
  bool renderTarget = false;
  bool made = false;     // the device accepted it
  // How the device keeps it: 0 four bytes a texel; 1 white with only its alpha kept, 2 each channel
  // equal to its alpha with only that kept (one byte a texel; the device makes the rest when drawing).
  u8 alphaOnly = 0;
  std::vector<u8> pending;  // pixels waiting for the main thread (blue, green, red, alpha)
  // A texture made on demand (PlatformRenderer::CreateTextureOnDemand): while the device holds no
  // copy (made false) the renderer keeps its pixels here, zlib-compressed, and makes the copy again
  // when the texture is next bound.
  bool onDemand = false;
  bool refused = false;  // the device refused the copy once: it is not asked again
  std::vector<u8> packed;
  u64 lastBound = 0;      // the renderer's frame of the last bind
  u32 onDemandIndex = 0;  // its place in the renderer's list of on-demand textures
};

// A vertex buffer: a CPU copy that callers write between lock and unlock, and the device's copy.
class PlatformVertexBuffer {
 public:
  u32 size = 0;
  u32 stride = 0;  // as created; drawing uses the stride of the shader's layout
  u32 name = 0;    // the device's name; 0 until made
  bool locked = false;
  std::vector<u8> data;
};

// A compiled vertex or pixel program.
class DeviceShader {
 public:
  virtual ~DeviceShader() = default;
  std::string name;  // its file name
  bool vertex = false;
};

// A vertex declaration.
class DeviceDeclaration {
 public:
  virtual ~DeviceDeclaration() = default;
  VertexLayout layout = VertexLayout::Textured;
};

// Failures tests can inject into any device.
struct DeviceFaults {
  bool noDrawable = false;   // frames find nothing to draw on (like a minimised window)
  bool resetFails = false;   // switching between window and full screen fails
  bool presentFails = false;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  // Display modes of the display the window is on.
  virtual bool GetDesktopMode(DisplayModeInfo* mode) = 0;
  virtual u32 GetModeCount() = 0;
  virtual bool GetMode(u32 index, DisplayModeInfo* mode) = 0;
  virtual bool GetCurrentMode(DisplayModeInfo* mode) = 0;

  // The window: outer rectangle x, y, width, height while windowed, the client size, minimised.
  virtual void GetWindowRect(i32 rect[4]) = 0;
  virtual void SetWindowRect(const i32 rect[4]) = 0;
  virtual void GetClientSize(i32* width, i32* height) = 0;
  // The pixels of the surface the screen's frames are really drawn on, which need not be the size
  // the window was asked for or reports (a window that could not grow). False when the device
  // cannot tell; the layout then keeps the size it was given.
  virtual bool GetDrawableSize(i32* width, i32* height) { return false; }
  virtual bool IsMinimized() = 0;
  // Pixel and vertex program versions in the 0xVVMM00 form (0x300 and above: the full programs).
  virtual u32 PixelShaderVersion() = 0;
  virtual u32 VertexShaderVersion() = 0;

  // Frames.
  virtual DeviceStatus TestCooperativeLevel() = 0;
  // Applies the presentation for window or full screen; false when that failed (nothing changed).
  virtual bool Reset(bool fullScreen) = 0;
  virtual void Clear(u32 deviceColour, f32 depth) = 0;
  virtual bool BeginScene() = 0;
  virtual bool EndScene() = 0;
  virtual bool Present() = 0;

  // States.
  virtual void SetDefaultStates() = 0;
  virtual void SetCullNone() = 0;
  virtual void SetBlendSourceAlpha(bool sourceAlpha) = 0;  // false: ONE
  virtual void SetDepthEnabled(bool on) = 0;                // test and writes

  // Programs. Null on failure, with the reason in error.
  [[nodiscard]] virtual DeviceShader* CreateShader(bool vertex, const std::string& name, const std::string& source,
                                                   std::string* error) = 0;
  // Makes the pair ready to draw with; false when they do not fit together.
  virtual bool PreparePair(DeviceShader* vertex, DeviceShader* pixel, std::string* error) = 0;
  // Gives back what PreparePair (or a bind) made of the pair; binding it again makes it again.
  // Outside a frame only.
  virtual void ReleasePair(DeviceShader* vertex, DeviceShader* pixel) = 0;
  [[nodiscard]] virtual DeviceDeclaration* CreateDeclaration(VertexLayout layout) = 0;
  virtual void BindShaders(DeviceShader* vertex, DeviceShader* pixel, DeviceDeclaration* declaration) = 0;
  // 4-float registers.
  virtual void SetVertexConstants(u32 first, const f32* values, u32 count) = 0;
  virtual void SetPixelConstants(u32 first, const f32* values, u32 count) = 0;

  // Resources.
  [[nodiscard]] virtual bool CreateTexture(DeviceTexture* texture, const void* pixels) = 0;
  [[nodiscard]] virtual bool CreateRenderTarget(DeviceTexture* texture) = 0;
  virtual void DestroyTexture(DeviceTexture* texture) = 0;
  // Makes the device's copy on first use; size is at most the buffer's size.
  [[nodiscard]] virtual bool UploadBuffer(PlatformVertexBuffer* buffer, const void* data, u32 size) = 0;
  virtual void DestroyBuffer(PlatformVertexBuffer* buffer) = 0;

  // Binding and drawing.
  virtual void BindTexture(DeviceTexture* texture) = 0;
  virtual void BindStream(PlatformVertexBuffer* buffer, u32 stride) = 0;
  virtual bool DrawTriangleList(u32 triangles) = 0;
  // Null: the screen.
  virtual bool SetRenderTarget(DeviceTexture* texture) = 0;

  // Read-back as RGBA rows from the top: the screen's back buffer (null) or a texture.
  [[nodiscard]] virtual bool ReadPixels(DeviceTexture* texture, Image* image) = 0;
  // Returns once everything asked of the device has been drawn.
  virtual void Finish() {}

  // Retained frames, on a device that keeps them: what a frame draws on the screen is gathered and
  // done at the frame's end, and only where it differs from what the frame before drew there; the
  // rest of the picture is kept from then. A frame that changes nothing is not presented again
  // (but for one in a while, for a window shown again after it was covered).
  // Off unless turned on.
  virtual void SetRetainedFrames(bool on) { (void)on; }
  virtual bool RetainedFrames() const { return false; }
  // Drawing into the screen that does not go through this interface (a movie's own programs): done
  // now, or in a retained frame in its place among the frame's drawing, where it is needed. `rect` is
  // the pixels it may touch (x and y from the top left, width, height); `contentHash` tells what it
  // draws there, so that a frame drawing the same is known to need nothing new. With `partHash`, a
  // hash of what it draws into a part of that (a rectangle as `rect` is) tells the parts apart.
  using PartHash = std::function<u64(const f32 part[4])>;
  virtual void DrawExternal(u64 contentHash, const f32 rect[4], const std::function<void()>& draw,
                            const PartHash& partHash = {}) {
    (void)contentHash, (void)rect, (void)partHash;
    draw();
  }

  DeviceFaults faults;
};
