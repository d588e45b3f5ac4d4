// The render device over OpenGL 3.3 core, in a context made by SDL for the program's window.
//
// The programs see the device's registers as two uniform arrays: `vc` (vertex, 4-float registers) and
// `pc` (pixel), kept here as one shadow each and sent to the bound program before a draw when they
// changed, so that registers keep their values across program changes as the renderer expects.
// Attributes: position at location 0, texture coordinate at 1, colour at 2. Depth: the programs map the
// [0, 1] clip depth of the renderer's matrices to OpenGL's [-1, 1]; drawing into a render target is
// flipped vertically (uniform `u_TargetFlip`) so that row 0 of every texture is the image's top.
//
// Retained frames (SetRetainedFrames): the screen's picture is kept in a render target of its own,
// drawn the way the screen is (not flipped), and copied to the window at the end of each frame. A
// frame's calls are gathered instead of done; every draw's rectangle of pixels is worked out from
// its vertices and matrices, and its content (program, registers, texture, vertices, blending and
// depth states) summed up in a hash that is added to the hash of every 32 x 32 tile it touches. At
// the frame's end the tiles whose hash differs from the frame before are drawn again, under a
// scissor, by the gathered calls that touch them (all the calls that set state, in order, from the
// state the frame began with); the others keep their pixels. Drawing the same calls into the same
// pixels gives the same pixels, so the picture is the one a whole frame would have drawn. A frame
// that draws into a texture part way, or reads the screen back, is done at once from that point.
// Where the window's back buffer keeps its picture across a present (a software rasteriser that
// copies it to the window, an offscreen surface), that buffer is the retained picture: the tiles are
// drawn again straight into it and nothing is copied.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Platform/FrameCull.h"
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
  void ReleasePair(DeviceShader* vertex, DeviceShader* pixel) override;
  // The pairs linked now (tests).
  u32 LinkedProgramCount() const { return u32(m_Programs.size()); }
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
  void SetRetainedFrames(bool on) override;
  bool RetainedFrames() const override { return m_Retained; }
  void DrawExternal(u64 contentHash, const f32 rect[4], const std::function<void()>& draw,
                    const PartHash& partHash = {}) override;

  static constexpr u32 kRegisters = 16;
  static constexpr u32 kTileSize = 32;
  // Of the last retained frame: the tiles it drew again and all of them (tests and benchmarks).
  u32 LastFrameTilesDrawn() const { return m_LastTilesDrawn; }
  u32 FrameTileCount() const { return m_TilesX * m_TilesY; }
  // Of the last retained frame: the pixels inside the rectangles it drew again.
  u32 LastFramePixelsDrawn() const { return m_LastPixelsDrawn; }
  // Of the last retained frame: the tiles its draws touched, and of them those a draw was left out
  // of because nothing of it would show there (FrameCull).
  u32 LastFrameDrawTiles() const { return m_LastDrawTiles; }
  u32 LastFrameTilesLeftOut() const { return m_LastTilesLeftOut; }
  // Tests: leaves every draw in every tile it touches (the picture is the same either way).
  void SetCullingForTests(bool on) { m_CullOn = on; }
  // Checking the culling (CAPERWICK_CULL_CHECK=1 in the environment when the device is made, or
  // this): every retained frame's tiles drawn again are drawn twice more into pictures of their own,
  // culled and with every draw, and the two compared; a frame whose pixels differ is logged. Slow.
  void SetCullCheck(bool on) { m_CullCheck = on; }
  // Of the check: the frames compared, and of them those whose pixels differed.
  u32 CullCheckFrames() const { return m_CullCheckFrames; }
  u32 CullCheckMismatches() const { return m_CullCheckMismatches; }
  // The window's back buffer keeps its picture across a present, so that retained frames draw
  // straight into it (found out when the device is made and at each reset).
  bool BackBufferKept() const { return m_BackBufferKept; }
  // Tests: retained frames as on a window whose back buffer is (not) kept.
  void SetBackBufferKeptForTests(bool kept) {
    m_BackBufferKept = kept && ProbeBackBufferKept();
    m_PreviousValid = false;
  }
  // The window's back buffer as it is now, top row first (tests).
  [[nodiscard]] bool ReadWindowPixels(Image* image);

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
  bool ApplyStreamName(u32 name, u32 stride);
  void UploadConstants(Program* program);
  void BindTextureName(u32 name);
  // The framebuffer that stands for the screen: the retained picture's during a retained frame.
  u32 ScreenFramebuffer() const;

  // ---- retained frames ----
  enum class FrameMode : u8 { kNone, kGathering, kDrawing };  // outside a frame; gathering; drawing at once
  struct FrameOp;
  struct BufferShadow;
  // The state the drawing calls leave, as the frame's calls have set it so far.
  struct DrawState {
    Program* program = nullptr;
    Declaration* declaration = nullptr;
    u8 transform = 0;  // how the vertex program places a vertex (Shader::transform)
    f32 vertex[kRegisters * 4] = {};
    f32 pixel[kRegisters * 4] = {};
    u32 texture = 0;
    bool sourceAlpha = false;
    bool depthOn = true;
    PlatformVertexBuffer* stream = nullptr;
    u32 stride = 0;
  };
  bool InRetainedFrame() const { return m_FrameMode != FrameMode::kNone; }
  bool Gathering() const { return m_FrameMode == FrameMode::kGathering && !m_Replaying; }
  bool EnsureFrameTarget();
  void SetFrameSize(u32 width, u32 height);
  void StartRetainedFrame();
  void EndRetainedFrame();
  void DrawGathered(bool wholeFrame);
  void ReplayOps(const i32* tileRect, bool statesOnly);
  void RestoreFrameStart();
  void BlitFrameToWindow();
  bool ProbeBackBufferKept();
  void NoteTiles(u64 hash, const f32 box[4]);
  bool VertexBox(const u8* bytes, u64 first, u32 count, f32 box[4]) const;
  // A vertex of the current stream placed as the bound vertex program places it: x and y in the
  // picture's pixels from the bottom left, the window depth and clip w; false when not known.
  bool PlaceVertex(const u8* bytes, u64 index, f64 out[4]) const;
  // What the culling needs of a gathered draw of `vertices` from the stream's bytes (null: not known).
  FrameCull::Draw DescribeDraw(const u8* bytes, u64 vertices) const;
  void ScissorTiles(const i32 tileRect[4]);
  void DrawCulledOp(const FrameOp& op, const i32* tileRect);
  void CheckCulling(const std::vector<i32>& rects);
  void ReleaseDeferred();

  bool m_Retained = false;
  FrameMode m_FrameMode = FrameMode::kNone;
  bool m_Replaying = false;
  bool m_Present = true;  // the frame just ended changed the picture and is to be presented
  static constexpr u32 kMostUnpresentedFrames = 16;
  u32 m_UnpresentedFrames = 0;  // unchanged frames not presented since the last one presented
  u32 m_FrameFramebuffer = 0, m_FrameColour = 0, m_FrameDepth = 0;
  u32 m_FrameWidth = 0, m_FrameHeight = 0;
  u32 m_TilesX = 0, m_TilesY = 0;
  std::vector<u64> m_Tiles, m_PreviousTiles;
  bool m_PreviousValid = false;
  u32 m_LastTilesDrawn = 0;
  u32 m_LastPixelsDrawn = 0;
  // The window's back buffer keeps its picture across a present: it is then the retained picture
  // itself (m_FrameInWindow), drawn again whole at least once in kMostKeptFrames frames all the same
  // and after anything drew into it outside a retained frame (m_WindowBehind).
  bool m_BackBufferKept = false;
  bool m_FrameInWindow = false;
  bool m_WindowBehind = false;
  static constexpr u32 kMostKeptFrames = 600;
  u32 m_KeptFrames = 0;
  u64 m_FrameSerial = 1;
  u32 m_PendingClear = 0xFF000000u;
  f32 m_PendingDepth = 1.0f;
  DrawState m_Gathered;    // as the gathered calls leave it
  DrawState m_FrameStart;  // as the frame began
  std::vector<FrameOp> m_Ops;
  std::vector<f32> m_OpFloats;
  std::vector<std::function<void()>> m_Externals;
  std::unordered_map<const PlatformVertexBuffer*, BufferShadow> m_Shadows;
  std::unordered_map<u32, u64> m_TextureSerials;  // by texture name: changes with what it holds
  // By texture name: which of its texels are transparent or opaque (textures made from pixels).
  std::unordered_map<u32, std::shared_ptr<const TexelCover>> m_TextureCover;
  FrameCull m_Cull;
  bool m_CullOn = true;
  bool m_CullFrame = false;  // the frame's gathered calls can all be culled (no clear or external)
  u32 m_LastDrawTiles = 0, m_LastTilesLeftOut = 0;
  bool m_CullCheck = false;
  u32 m_CheckFramebuffer[2] = {}, m_CheckBuffers[2][2] = {}, m_CheckWidth = 0, m_CheckHeight = 0;
  u32 m_CullCheckFrames = 0, m_CullCheckMismatches = 0;
  u64 m_NextTextureSerial = 1;
  std::vector<u32> m_DeferredTextures, m_DeferredBuffers, m_DeferredFramebuffers, m_DeferredRenderbuffers;
  // The state the device has applied, beside what it had been asked for (retained frames restore it).
  bool m_SourceAlpha = false;
  bool m_DepthOn = true;
  u8 m_BoundTransform = 0;
  u32 m_AppliedStreamName = 0;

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
  std::unordered_set<u64> m_TriedPairs;  // pairs tried at a bind (linked then, or not at all)
  // Programs given back, their records kept (small) so that no later program takes the address a
  // retained frame's hashes knew one by.
  std::vector<std::unique_ptr<Program>> m_ReleasedPrograms;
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
