// The one renderer, over OpenGL 3.3 core: the device for the main window, frames, the letterboxed 16:9
// view, the six shader programs with their constants and lights, vertex buffers, textures, render
// targets, the one draw call and read-back of what was drawn.
//
// View coordinates: the 16:9 view region runs from x = -16/9 to 16/9 and y = -1 (bottom) to 1 (top),
// letterboxed into the window with black bars.
//
// Colours handed to the renderer (SetColorMultiplier, and the colours callers pass along for it) are in
// the renderer's layout: from the low byte up alpha, red, green, blue (written in hex 0xBBGGRRAA), so
// 0xFFFFFFFF is opaque white, 0x000000FF opaque black and 0x0000FFFF opaque red. Colours stored in
// vertices are device colours instead: 0xAARRGGBB, in memory blue, green, red, alpha. Vertex colours have
// straight alpha; the programs premultiply them. Blending is premultiplied (ONE, ONE_MINUS_SRC_ALPHA;
// NoPreDiffuseTexture blends with SRC_ALPHA).
//
// Threads: frames, states, binding, drawing and render targets run on the main thread (the one that
// called Init). CreateVertexBuffer, Lock/UnlockVertexBuffer, ReleaseVertexBuffer, CreateTexture,
// CreateTextureFromMemory, CreateTextureFromFile and ReleaseTexture may also be called from any other
// thread (the asset loader): there the work on the device is queued and the main thread runs it before
// it next binds, draws or starts a frame, so an object is usable for drawing as soon as the call that
// made it has returned.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/ShaderIds.h"
#include "Core/Types.h"

struct SDL_Window;
class RenderDevice;
class DeviceTexture;
class PlatformVertexBuffer;
struct Image;

// A texture object handed out by the renderer, owned by whoever asked for it and given back through
// ReleaseTexture. The size fields are what the maker wrote (CreateTexture sets them; the loaders from
// image files leave them 0 for the caller, GetTextureSize gives the image's size).
struct PlatformTexture {
  u16 width = 0;
  u16 height = 0;
  DeviceTexture* texture = nullptr;  // may be null when the device refused
};

// Made with MemAlloc (new gives null without memory), like the other services of the start-up.
class PlatformRenderer : public HeapObject {
 public:
  PlatformRenderer();
  ~PlatformRenderer();
  PlatformRenderer(const PlatformRenderer&) = delete;
  PlatformRenderer& operator=(const PlatformRenderer&) = delete;

  // ---- device, frames and states ----
  // Makes the OpenGL device for the window (which must have been created for an OpenGL 3.3 core
  // context); 0 on success, 1 on failure.
  [[nodiscard]] u32 Init(SDL_Window* window, bool fullScreen);
  // The same over a device of the caller's (tests use a recording device).
  [[nodiscard]] u32 InitWithDevice(std::unique_ptr<RenderDevice> device, bool fullScreen);
  void Shutdown();
  // True when a frame was begun and may be drawn; false while there is nothing to draw on.
  [[nodiscard]] bool StartFrame();
  // Draws the letterbox, ends and presents the frame.
  void EndFrame();
  void DrawLetterbox();
  // Recovery of a lost device; true when the device is usable.
  bool ResetDevice();
  // Switches between window and full screen; false when it could not be done (nothing changed).
  [[nodiscard]] bool ToggleFullScreen();
  bool IsFullScreen() const { return m_FullScreen != 0; }
  // Lays the view out for a client area of the given pixels; a zero or minimised size is ignored.
  // Each frame's start lays it out again for the device's real drawable surface where that differs.
  void Resize(i32 width, i32 height);
  // Normalised view coordinates of a window pixel: (-1, -1) bottom left of the view region, (1, 1) top
  // right; points on the bars fall outside [-1, 1].
  void ScreenToView(i32 x, i32 y, f32* vx, f32* vy) const;
  void SetDefaultRenderStates();
  // Clear colour = 0xFF000000 + r * 65536 + g * 256 + b (a device colour).
  void SetClearColor(u8 r, u8 g, u8 b);
  bool IsWideScreen() const { return m_WideScreen != 0; }
  bool IsDeviceLost() const { return m_DeviceLost != 0; }
  // The size of the area the picture fills, as last laid out (1280 by 720 until then).
  void GetBackBufferSize(u32* width, u32* height) const;
  // The window's size while windowed (the rectangle it returns to when it leaves full screen).
  void GetWindowSize(u32* width, u32* height) const;
  // Orthographic projection of the whole window in view coordinates (fonts and the logo draw with it).
  const Matrix* GetScreenMatrix() const;
  // Index below the count: that entry's size and true; otherwise 0, 0 and false.
  bool GetDisplayMode(u32 index, u32* width, u32* height) const;
  u32 GetDisplayModeCount() const { return m_DisplayModeCount; }
  u32 GetDisplayModeIndex() const { return m_DisplayModeIndex; }
  f32 GetHorizontalScale() const;
  f32 GetVerticalScale() const;
  // x and y offset in pixels of the view region's top-left corner, and its width and height as
  // fractions of the screen area.
  void GetViewRectangle(f32* x, f32* y, f32* widthFraction, f32* heightFraction) const;

  // ---- shaders, constants and lights ----
  // 0 when the program of the id is (or already was) loaded; non-zero on failure. A family drawn
  // with lights has its lit variants compiled here but linked only by PrepareLitShaders: outside a
  // level nothing draws with them, and the driver's linked programs are the larger part.
  [[nodiscard]] u32 LoadShader(u32 id);
  // A level's lights: links the lit variants of every loaded family (for 1, 2 and 3 lights) while
  // the level is built behind its curtain, so that no light's first use in play waits for the
  // driver's compiler; ReleaseLitShaders, once for each Prepare, gives them back at the next frame's
  // start after the last level that asked is gone. A lit variant bound with none prepared is linked
  // at that bind.
  void PrepareLitShaders();
  void ReleaseLitShaders();
  // The lit variants linked now (tests and memory reports).
  bool LitShadersLinked() const { return m_LitLinked; }
  // 0 ok; 1 when the device is lost or the id's program is not loaded.
  u32 SetShader(u32 id);
  u32 GetCurrentShader() const { return m_CurrentShader; }
  void SetProjectionMatrix(const Matrix* matrix);
  void SetDepth(f32 z);
  // The tint in the renderer's colour layout (0xFFFFFFFF leaves a texture unchanged); always 0.
  u32 SetColorMultiplier(u32 colour);
  // 0 when added, 1 when three lights are held already.
  u32 AddLight(f32 x, f32 y, f32 radius, f32 parameter, f32 scaleX, f32 scaleY);
  void ApplyLights();
  void DisableLights();
  void ClearLights();
  u32 GetLightCount() const { return m_LightCount; }

  // ---- vertex buffers, textures, drawing ----
  // count x stride bytes; null when it cannot be made.
  [[nodiscard]] PlatformVertexBuffer* CreateVertexBuffer(u32 count, u32 stride);
  // The whole buffer for writing; false while the device is lost.
  bool LockVertexBuffer(PlatformVertexBuffer* buffer, void** data);
  void UnlockVertexBuffer(PlatformVertexBuffer* buffer);
  u32 ReleaseVertexBuffer(PlatformVertexBuffer* buffer);
  // From width x height pixels of 4 bytes each (in memory blue, green, red, alpha), rows from the top.
  // Null when the object cannot be made; an object without texture when only the device refused.
  [[nodiscard]] PlatformTexture* CreateTexture(u32 width, u32 height, const void* pixels);
  // From an image file held in memory (PNG, JPEG or TGA); null when it cannot be read. Size fields 0.
  [[nodiscard]] PlatformTexture* CreateTextureFromMemory(const void* data, u32 size);
  // From an image file; "GameData\..." paths are found in the data folder, others relative to the
  // working directory. Null when it cannot be read. Size fields 0.
  [[nodiscard]] PlatformTexture* CreateTextureFromFile(const char* path);
  [[nodiscard]] PlatformTexture* CreateTextureFromFile(const char16_t* path);
  // The size of the texture's image; false without one.
  bool GetTextureSize(const PlatformTexture* texture, u32* width, u32* height) const;
  u32 ReleaseTexture(PlatformTexture* texture);
  // The textures every renderer's device holds now (render targets included) and the bytes it keeps of
  // them (four a texel; one for an image that is white or grey but for its alpha).
  struct TextureMemory {
    u32 count = 0;
    u64 bytes = 0;
  };
  static TextureMemory LiveTextures();

  // ---- textures made on demand ----
  // A texture whose device copy is made only when it is bound, for the many images of which a
  // screen shows a few. The renderer keeps the pixels compressed (on the calling thread; any thread
  // may call, like CreateTexture) and makes the device's copy at the first bind. At the start of a
  // frame it gives back the copies of those not bound for the idle time, and, while the copies
  // together are over the budget, of the longest unbound ones (never of one bound within the last
  // kBusyFrames frames: a screen that shows more than the budget keeps what it shows). A texture
  // bound again is made again from the kept pixels. Same results as CreateTexture and
  // CreateTextureFromMemory, except that a device's refusal shows only at the bind (nothing drawn).
  [[nodiscard]] PlatformTexture* CreateTextureOnDemand(u32 width, u32 height, const void* pixels);
  [[nodiscard]] PlatformTexture* CreateTextureOnDemandFromMemory(const void* data, u32 size);
  // From packed pixels (the width x height x 4 bytes CreateTexture takes, as one zlib stream of
  // `size` bytes, the form animation files store them in): kept as they are, so making the texture
  // costs a copy of the stream, and unpacked at each bind that makes the device's copy. A stream
  // that does not unpack to exactly the pixels is found out there (nothing is drawn with it).
  [[nodiscard]] PlatformTexture* CreateTextureOnDemandPacked(u32 width, u32 height, const void* packed, u32 size);
  // The same made at once: unpacked and given to CreateTexture; null when the stream does not unpack
  // to exactly the pixels.
  [[nodiscard]] PlatformTexture* CreateTexturePacked(u32 width, u32 height, const void* packed, u32 size);
  static constexpr u64 kDefaultOnDemandBudget = 48ull << 20;
  static constexpr u32 kDefaultIdleFrames = 600;  // ten seconds at 60 frames a second
  static constexpr u32 kBusyFrames = 30;
  // The device bytes the on-demand copies may take together, and the frames after which an unbound
  // one is given back (at least kBusyFrames).
  void SetOnDemandLimits(u64 budgetBytes, u32 idleFrames);
  // Of every renderer: the on-demand textures, how many have a device copy now and its bytes, and
  // the bytes of their kept pixels.
  struct OnDemandMemory {
    u32 count = 0;
    u32 resident = 0;
    u64 residentBytes = 0;
    u64 packedBytes = 0;
  };
  static OnDemandMemory OnDemandTextures();
  // This renderer's on-demand copies' bytes now (what the budget limits).
  u64 OnDemandResidentBytes() const { return m_OnDemandResidentBytes; }
  u32 SetTexture(PlatformTexture* texture);
  // One triangle list from the start of the buffer with the per-draw matrix; 0 drawn, 1 not.
  u32 DrawTriangles(PlatformVertexBuffer* buffer, u32 triangles, const Matrix* matrix);
  // The draw calls and triangles the device was given since the frame began (what a frame costs).
  u32 GetFrameDrawCalls() const { return m_FrameDrawCalls; }
  u32 GetFrameTriangles() const { return m_FrameTriangles; }
  // Between these two (they nest), sprite draws (FlashSprite quads of six vertices) that follow one
  // another with one texture, tint, projection and lighting are gathered into one draw of
  // pre-placed vertices; any other draw or change of state draws what was gathered first, so the
  // order of the pictures is kept. A level's many alike blocks cost the device a few draws.
  void BeginSpriteBatch();
  void EndSpriteBatch();
  // Redirects drawing into a new width x height texture cleared to opaque black; null on failure.
  [[nodiscard]] PlatformTexture* BeginRenderToTexture(u32 width, u32 height);
  void EndRenderToTexture();

  // ---- read-back (screenshots, tests, previews) ----
  // The back buffer as it is now, as RGBA rows from the top; call after drawing, before EndFrame.
  [[nodiscard]] bool ReadBackBuffer(Image* image);
  // A texture's pixels (render targets included) as RGBA rows from the top.
  [[nodiscard]] bool ReadTexture(const PlatformTexture* texture, Image* image);
  // While on, every EndFrame keeps the finished frame (letterbox included) before presenting it.
  void SetFrameCapture(bool on) { m_CaptureFrames = on; }
  const Image* GetCapturedFrame() const { return m_CapturedFrame.get(); }

  // Returns once the device has drawn everything asked of it (timing: an offscreen present does not
  // wait for the drawing).
  void WaitForDevice();
  // Retained frames, where the device has them (RenderDevice::SetRetainedFrames): each frame draws
  // only where its picture differs from the last one's, and a frame that changes nothing is not
  // presented. Init turns them on for the program's window (CAPERWICK_FULL_REDRAW=1 in the
  // environment keeps every frame drawn whole); tests and tools that look at their frames start
  // without them.
  void SetRetainedFrames(bool on);
  bool RetainedFrames() const;
  // Drawing of the caller's own, done by the device in its place among the frame's drawing
  // (RenderDevice::DrawExternal): `rect` the window pixels it may touch (x, y from the top left,
  // width, height), `contentHash` what it draws there, `partHash` (may be empty) what it draws into
  // a part of that.
  void DrawExternal(u64 contentHash, const f32 rect[4], const std::function<void()>& draw,
                    const std::function<u64(const f32 part[4])>& partHash = {});
  // Runs the device work queued by other threads (the renderer does it before binding, drawing and each
  // frame; callers seldom need it).
  void FlushQueuedWork();
  RenderDevice* Device() const { return m_Device.get(); }

 private:
  struct Light {
    f32 reciprocalRadius[4];
    f32 parameter[4];
    f32 position[4];
    f32 scale[4];
  };
  struct ShaderRecord;
  struct WorkQueue;

  bool OnMainThread() const;
  void BuildDisplayModes();
  // Lays the view out again when the device's drawable surface is not the size laid out for.
  void FollowDrawable();
  void SetDeviceLost();
  void ForgetFrameCaches();
  void ForgetBoundObjects(const DeviceTexture* texture, const PlatformVertexBuffer* buffer);
  void RunQueuedWorkIfAny();
  void DestroyTextureNow(DeviceTexture* texture);
  void AdoptOnDemand(DeviceTexture* texture);
  // An image file decoded and made into a texture, made at once or on demand; its size reads as 0.
  PlatformTexture* CreateTextureFromImageFile(const void* data, u32 size, bool onDemand);
  void ForgetOnDemand(DeviceTexture* texture);
  bool MakeResident(DeviceTexture* texture);
  void GiveBackCopy(DeviceTexture* texture);
  void GiveBackUnusedCopies();
  void DestroyBufferNow(PlatformVertexBuffer* buffer);

  std::unique_ptr<RenderDevice> m_Device;
  u8 m_WideScreen = 1;
  // Read without a lock by the loader thread's buffer and texture calls.
  std::atomic<u8> m_DeviceLost{0};
  u32 m_ScreenWidth = 1280;
  u32 m_ScreenHeight = 720;
  Matrix m_ScreenMatrix;
  u8 m_ShaderModel2 = 0;
  f32 m_ViewScaleX = 640;
  f32 m_ViewScaleY = 360;
  PlatformVertexBuffer* m_BoundStream = nullptr;
  u32 m_ClearColor = 0xFF000000;
  std::unique_ptr<ShaderRecord[]> m_Shaders;  // ids 0..7
  u32 m_CurrentShader = 0;
  DeviceTexture* m_BoundTexture = nullptr;
  f32 m_DepthCache = -10000.0f;
  u32 m_LightCount = 0;
  Light m_Lights[3] = {};
  u8 m_LightsApplied = 0;
  u8 m_FullScreen = 0;
  PlatformVertexBuffer* m_Letterbox = nullptr;
  f32 m_ViewRect[4] = {0, 0, 1, 1};
  struct DisplayMode {
    u32 width, height;
  };
  std::vector<DisplayMode> m_DisplayModes;
  u32 m_DisplayModeCount = 0;
  u32 m_DisplayModeIndex = 0;
  DeviceTexture* m_RenderTarget = nullptr;
  bool m_RenderingToTexture = false;
  // Outer rectangle of the window while windowed: x, y, width, height.
  i32 m_WindowRect[4] = {0, 0, 1280, 720};

  u32 m_FrameDrawCalls = 0;
  u32 m_FrameTriangles = 0;

  // The sprite batch: quads gathered as (x, y, z, u, v) already placed by their draw's matrix and
  // depth, the state they were gathered under, and the buffers they are drawn from in turn.
  static constexpr u32 kBatchQuads = 512;
  static constexpr u32 kBatchBuffers = 4;
  bool TryBatchSprite(PlatformVertexBuffer* buffer, u32 triangles, const Matrix* matrix);
  void FlushSpriteBatch();
  u32 m_BatchDepth = 0;  // nesting of Begin/EndSpriteBatch
  f32 m_CurrentDepth = 0;  // the depth the caller last set, whatever the device holds
  std::vector<f32> m_BatchVertices;
  u32 m_BatchQuadCount = 0;
  DeviceTexture* m_BatchTexture = nullptr;
  f32 m_BatchTint[4] = {};
  f32 m_CurrentTint[4] = {1, 1, 1, 1};
  Matrix m_BatchProjection;
  Matrix m_CurrentProjection;
  PlatformVertexBuffer* m_BatchBuffers[kBatchBuffers] = {};
  u32 m_NextBatchBuffer = 0;
  bool m_CaptureFrames = false;
  std::unique_ptr<Image> m_CapturedFrame;
  // Pixels that went through the system allocator and were freed since it last gave its free pages
  // back: of textures made on other threads (decoded, packed, queued) and of device copies given back.
  static constexpr u64 kTrimAfterBytes = 4u << 20;
  u64 m_UntrimmedBytes = 0;
  // A trim at a frame's start waits this many frames for what the driver frees once the frames
  // drawing with it are done (the device copies given back).
  static constexpr u32 kTrimDelayFrames = 2;
  u64 m_TrimAtFrame = 0;  // 0: none waiting
  void TrimIfDue(bool atFrameStart);
  // The levels that asked for the lit variants, whether they are linked, and a release waiting for
  // the next frame's start (no frame is gathered then).
  u32 m_LitUsers = 0;
  bool m_LitLinked = false;
  bool m_LitReleaseDue = false;
  void ReleaseLitIfDue();
  std::unique_ptr<WorkQueue> m_Queue;
  // The on-demand textures this renderer has adopted (main thread only), the frames begun, and the
  // limits of their device copies.
  std::vector<DeviceTexture*> m_OnDemand;
  u64 m_FrameNumber = 1;
  u64 m_OnDemandResidentBytes = 0;
  u64 m_OnDemandBudget = kDefaultOnDemandBudget;
  u32 m_IdleFrames = kDefaultIdleFrames;
  u64 m_MainThread = 0;
};

extern PlatformRenderer* MainRenderer;
