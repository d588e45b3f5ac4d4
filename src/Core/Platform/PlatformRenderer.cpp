/*
 * Draws frames through a RenderDevice and owns the state around it: shaders, textures, vertex
 * buffers, lights, display modes and the 16:9 view with its bars. StartFrame readies and clears
 * the device, callers then set shader, projection, texture and depth before DrawTriangles, and
 * EndFrame adds the bars and presents. Small sprite quads can be gathered into one draw, so state
 * changes that would affect gathered quads flush them first. Cached bindings skip repeated device
 * calls and must be reset whenever the device's binding changes behind them. Other threads may
 * create, fill and release textures and buffers, but their device work is queued for the main
 * thread.
 */
#include "Core/Platform/PlatformRenderer.h"

#include "Core/StringUtil.h"

#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <sstream>
#include <string>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/GLRenderDevice.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformFileIO.h"
#include "Core/Platform/RenderDevice.h"

PlatformRenderer* MainRenderer = nullptr;

namespace {
// The shape of the picture, about 1.778. The screen matrix spans at least this far either side of
// the centre in x and at least 1 in y.
constexpr f32 kWide = 16.0f / 9.0f;
constexpr f32 kNear = -1000000.0f;
constexpr f32 kFar = 1000000.0f;
// Two bars of two triangles each; a vertex is three floats and a colour, 16 bytes.
constexpr u32 kLetterboxVertices = 12;
constexpr u32 kLetterboxStride = 16;
// Vertex buffers beyond this are refused rather than attempted.
constexpr u64 kMaxVertexBufferBytes = 64ull << 20;

// What LoadShader and the draw calls need to know of a shader id: which files to read, and how its
// vertices are laid out.
struct ShaderInfo {
  const char* base;  // file base name
  VertexLayout layout;
  // The stream is bound with this stride and not with the buffer's own, so a buffer must be laid
  // out for the shader it is drawn with.
  u32 stride;
  // Whether pixel programs for one, two and three lights exist beside the plain one.
  bool lit;
};
// Indexed by shader id; ids 0 and 6 have none.
const ShaderInfo kShaderInfo[8] = {
    {nullptr, VertexLayout::Textured, 0, false},
    {"DiffuseTexture", VertexLayout::TexturedColoured, 24, false},
    {"DiffuseTexture", VertexLayout::TexturedColoured, 24, false},
    {"ScreenFont", VertexLayout::TexturedColoured, 24, false},
    {"ScreenFontImmed", VertexLayout::TexturedColoured, 20, true},
    {"FlashSprite", VertexLayout::Textured, 20, true},
    {nullptr, VertexLayout::Textured, 0, false},
    {"ColoredVertex", VertexLayout::Coloured, 16, true},
};

bool IsDrawableShader(u32 id) { return id >= 1 && id <= 7 && id != 6; }

struct LetterboxVertex {
  f32 x, y, z;
  u32 colour;
};
// Resize copies an array of these straight into the buffer.
static_assert(sizeof(LetterboxVertex) == kLetterboxStride);

const Matrix kIdentity;

// Reads a whole file of the data folder; 0 on success, the reader's result when it cannot be read.
u32 ReadDataFile(const std::string& name, std::string* bytes) {
  void* data = nullptr;
  u32 size = 0;
  if (u32 result = PlatformFileIO::ReadWholeFileA(name.c_str(), &data, &size, u32(MemTag::PlatformRenderer)))
    return result;
  // The bytes are copied out because the reader's buffer must go back through FreeFileData.
  bytes->assign(static_cast<const char*>(data), size);
  PlatformFileIO::FreeFileData(data);
  return 0;
}

// UTF-16 to UTF-8 (paths); an unpaired surrogate becomes U+FFFD.
std::string Narrow(const char16_t* text) { return Utf16ToUtf8(text); }

// A path as the program writes it: "\\" separators, and "GameData\\..." for a file of the data folder
// (wherever that is); any other path is relative to the working directory.
std::optional<std::filesystem::path> ResolvePath(const std::u16string& path) {
  // For example "GameData\Art\a.png" asks DataPath for "Art\a.png". The match is case-sensitive
  // and needs a separator after the prefix, so "GameData2\a.png" is an ordinary relative path.
  const std::u16string prefix = u"GameData";
  if (path.size() > prefix.size() && (path[prefix.size()] == u'\\' || path[prefix.size()] == u'/') &&
      path.compare(0, prefix.size(), prefix) == 0)
    return PlatformFileIO::DataPath(path.c_str() + prefix.size() + 1);
  std::string narrow = Narrow(path.c_str());
  for (char& c : narrow)
    if (c == '\\') c = '/';
  return std::filesystem::path(narrow);
}

// The object lives in MemAlloc memory, so it must be freed through FreeTextureObject and not with
// delete. Null when there is no memory.
PlatformTexture* NewTextureObject() {
  void* memory = MemAlloc(sizeof(PlatformTexture));
  return memory ? new (memory) PlatformTexture() : nullptr;
}

void FreeTextureObject(PlatformTexture* texture) {
  texture->~PlatformTexture();
  MemFree(texture);
}
}  // namespace

// The programs of one shader id. The pointers are not freed one by one: Shutdown clears the
// records and then drops the device.
struct PlatformRenderer::ShaderRecord {
  bool loaded = false;
  DeviceShader* vertex = nullptr;
  DeviceShader* pixel[4] = {};  // without lights, 1, 2 and 3 lights
  DeviceDeclaration* declaration = nullptr;
};

// Device work asked for by threads other than the main thread, run in order by the main thread.
struct PlatformRenderer::WorkQueue {
  std::mutex lock;
  std::vector<std::function<void()>> items;
  // Changed under the lock but read without it, so the main thread can see cheaply that nothing
  // waits.
  std::atomic<u32> count{0};
};

// Eight records, so that a shader id is its own index; the records of 0 and 6 stay empty.
PlatformRenderer::PlatformRenderer() : m_Shaders(new ShaderRecord[8]), m_Queue(new WorkQueue) {}

PlatformRenderer::~PlatformRenderer() { Shutdown(); }

// The main thread is the one that called InitWithDevice.
bool PlatformRenderer::OnMainThread() const { return CurrentThreadId() == m_MainThread; }

// ---------------------------------------------------------------------------------------------------
// Device, frames and states

u32 PlatformRenderer::Init(SDL_Window* window, bool fullScreen) {
  std::string error;
  std::unique_ptr<GLRenderDevice> device = GLRenderDevice::Create(window, &error);
  if (!device) {
    LogError("No OpenGL device: %s\n", error.c_str());
    return 1;
  }
  // The window's frames are retained, so that an unchanged picture costs nothing to draw again.
  const char* fullRedraw = std::getenv("CAPERWICK_FULL_REDRAW");
  // Retained frames stay on unless the variable is exactly "1".
  device->SetRetainedFrames(!(fullRedraw && std::strcmp(fullRedraw, "1") == 0));
  // CAPERWICK_CULL_CHECK=1 compares every retained frame with the frame all its draws give.
  const char* cullCheck = std::getenv("CAPERWICK_CULL_CHECK");
  device->SetCullCheck(cullCheck && std::strcmp(cullCheck, "1") == 0);
  return InitWithDevice(std::move(device), fullScreen);
}

u32 PlatformRenderer::InitWithDevice(std::unique_ptr<RenderDevice> device, bool fullScreen) {
  if (!device) return 1;
  m_Device = std::move(device);
  // Must be set before the first buffer is made: CreateVertexBuffer uploads at once only on this
  // thread and queues the work otherwise.
  m_MainThread = CurrentThreadId();

  DisplayModeInfo desktop;
  if (!m_Device->GetDesktopMode(&desktop)) {
    LogError("GetAdapterDisplayMode failed\n");
    m_Device.reset();
    return 1;
  }
  BuildDisplayModes();

  u32 pixelVersion = m_Device->PixelShaderVersion();
  u32 vertexVersion = m_Device->VertexShaderVersion();
  LogDebug("PixelShaderVersion = %#x\n", pixelVersion);
  LogDebug("VertexShaderVersion = %#x\n", vertexVersion);
  // The second-lowest byte holds the major version: 0x0200 masks to 0x200, which is below 0x300.
  // One program type below 3 is enough to choose the "_v2" files for both.
  m_ShaderModel2 = ((pixelVersion & 0xFF00) < 0x300 || (vertexVersion & 0xFF00) < 0x300) ? 1 : 0;

  SetDefaultRenderStates();
  m_ClearColor = 0xFFFFFFFF;
  // Made before the first layout, because Resize fills it with the bars.
  m_Letterbox = CreateVertexBuffer(kLetterboxVertices, kLetterboxStride);
  // Remembered before a switch to full screen, so that ToggleFullScreen has a rectangle to return
  // to.
  m_Device->GetWindowRect(m_WindowRect);

  // A switch to full screen that is refused leaves the window as it is, laid out like any window.
  if (!fullScreen || !ToggleFullScreen()) {
    if (fullScreen) LogError("Could not start in full screen; the game starts in a window\n");
    i32 w = 0, h = 0;
    m_Device->GetClientSize(&w, &h);
    Resize(w, h);
  }
  return 0;
}

// Lists the sizes a player can be offered and finds the entry of the desktop's own mode; the index
// stays 0 if none matches. Repeats are found by comparing with the last entry alone, so equal
// sizes must arrive next to each other to be merged.
void PlatformRenderer::BuildDisplayModes() {
  DisplayModeInfo desktop;
  m_Device->GetDesktopMode(&desktop);
  m_DisplayModes.clear();
  m_DisplayModeCount = 0;
  m_DisplayModeIndex = 0;
  u32 count = m_Device->GetModeCount();
  m_DisplayModes.reserve(count);
  for (u32 i = 0; i < count; ++i) {
    DisplayModeInfo mode;
    if (!m_Device->GetMode(i, &mode)) continue;
    if (mode.width < 640 || mode.height < 480) continue;
    // A size is stored once however many refresh rates follow it. The desktop's mode may be one of the
    // later rates: its size's entry is then the desktop's all the same.
    const bool repeat = !m_DisplayModes.empty() && m_DisplayModes.back().width == mode.width &&
                        m_DisplayModes.back().height == mode.height;
    // With modes 1280x720 at 60, 1280x720 at 144 and a desktop at 144, the second is a repeat
    // while one entry is stored, so the index is 1 - 1 = 0, the shared entry.
    if (mode.width == desktop.width && mode.height == desktop.height && mode.format == desktop.format &&
        mode.refresh == desktop.refresh)
      m_DisplayModeIndex = u32(m_DisplayModes.size()) - (repeat ? 1 : 0);
    if (repeat) continue;
    m_DisplayModes.push_back({mode.width, mode.height});
  }
  m_DisplayModeCount = u32(m_DisplayModes.size());
}

// Everything that still calls the device comes before the reset: queued work, an open render pass,
// then the renderer's own buffers. Without a device it returns at once, so a second call, such as
// the destructor's, does nothing.
void PlatformRenderer::Shutdown() {
  if (!m_Device) return;
  FlushQueuedWork();
  if (m_RenderingToTexture) EndRenderToTexture();
  if (m_Letterbox) ReleaseVertexBuffer(m_Letterbox);
  m_Letterbox = nullptr;
  m_BatchQuadCount = 0;
  for (PlatformVertexBuffer*& buffer : m_BatchBuffers) {
    if (buffer) ReleaseVertexBuffer(buffer);
    buffer = nullptr;
  }
  for (u32 id = 0; id < 8; ++id) m_Shaders[id] = ShaderRecord();
  // The device's programs went with it; a game still holding the lit ones has them linked at a bind.
  m_LitLinked = false;
  m_LitReleaseDue = false;
  m_BoundTexture = nullptr;
  m_BoundStream = nullptr;
  m_CurrentShader = 0;
  m_Device.reset();
}

// From here on the drawing calls do nothing until ResetDevice succeeds and clears the flag.
void PlatformRenderer::SetDeviceLost() { m_DeviceLost.store(1); }

// Makes the next SetShader, SetTexture, SetDepth and stream bind reach the device again. The depth
// of -10000 marks the depth constant as not sent.
void PlatformRenderer::ForgetFrameCaches() {
  m_BoundTexture = nullptr;
  m_DepthCache = -10000.0f;
  m_BoundStream = nullptr;
  m_CurrentShader = 0;
}

// Returns false when no scene was begun; the caller then has nothing to draw into. Housekeeping
// that needs no working scene runs first, before the lost-device checks.
bool PlatformRenderer::StartFrame() {
  m_BatchQuadCount = 0;
  m_BatchVertices.clear();
  ForgetFrameCaches();
  m_FrameDrawCalls = 0;
  m_FrameTriangles = 0;
  if (!m_Device) return false;
  // Before the housekeeping, so that textures queued by other threads are already in the on-demand
  // list when it is walked.
  RunQueuedWorkIfAny();
  // The frame number is the clock for on-demand textures and for the delayed trim.
  ++m_FrameNumber;
  GiveBackUnusedCopies();
  TrimIfDue(true);
  ReleaseLitIfDue();
  if (m_DeviceLost.load() && !ResetDevice()) return false;
  DeviceStatus status = m_Device->TestCooperativeLevel();
  if (status != DeviceStatus::Ok) {
    LogDebug("D3D Device lost in StartFrame? %#x\n", unsigned(status));
    SetDeviceLost();
    return false;
  }
  FollowDrawable();
  // The caches were just set to null, so the device must really have nothing bound: a later
  // SetTexture(nullptr) compares equal and sends nothing.
  m_Device->BindStream(nullptr, 0);
  m_Device->BindTexture(nullptr);
  m_Device->Clear(m_ClearColor, 1.0f);
  m_Device->BeginScene();
  return true;
}

void PlatformRenderer::FollowDrawable() {
  // The picture is laid out for the surface really drawn on, which can differ from the size asked
  // for (a window that could not grow into full screen) and can change without a size message.
  i32 w = 0, h = 0;
  if (m_Device->GetDrawableSize(&w, &h) && (u32(w) != m_ScreenWidth || u32(h) != m_ScreenHeight)) Resize(w, h);
}

// Gathered quads are drawn first and the bars last, so that whatever reaches beyond the 16:9
// picture is covered.
void PlatformRenderer::EndFrame() {
  if (!m_Device || m_DeviceLost.load()) return;
  FlushSpriteBatch();
  DrawLetterbox();
  if (!m_Device->EndScene()) {
    LogDebug("EndScene() failed\n");
    SetDeviceLost();
    return;
  }
  // The picture is read before Present, since the back buffer's contents need not survive it. A
  // failed read leaves no captured frame, not the previous one.
  if (m_CaptureFrames) {
    m_CapturedFrame.reset();
    auto frame = std::make_unique<Image>();
    if (m_Device->ReadPixels(nullptr, frame.get())) m_CapturedFrame = std::move(frame);
  }
  if (!m_Device->Present()) {
    LogDebug("D3D Device lost in EndFrame? %#x\n", 1u);
    SetDeviceLost();
  }
}

void PlatformRenderer::DrawLetterbox() {
  SetShader(kShaderColoredVertex);
  SetProjectionMatrix(GetScreenMatrix());
  // The bars must cover the picture whatever depths were drawn, so the depth test is off for them
  // and back on for the next draws.
  if (m_Device) m_Device->SetDepthEnabled(false);
  DrawTriangles(m_Letterbox, 4, &kIdentity);
  if (m_Device) m_Device->SetDepthEnabled(true);
}

// Returns true when the device can be used. A device that is still lost is left for a later frame;
// one that is ready or waiting for a reset is reset now.
bool PlatformRenderer::ResetDevice() {
  if (!m_DeviceLost.load()) return true;
  if (!m_Device) return false;
  DeviceStatus status = m_Device->TestCooperativeLevel();
  if (status == DeviceStatus::Lost) {
    LogDebug("D3D Device is lost\n");
    return false;
  }
  if (status != DeviceStatus::Ok && status != DeviceStatus::NotReset) {
    LogDebug("TestCooperativeLevel returned an invalid value %#x\n", unsigned(status));
    return false;
  }
  if (!m_Device->Reset(m_FullScreen != 0)) {
    LogDebug("D3D Device failed reset!\n");
    return false;
  }
  // Cleared before the layout below, because Resize returns at once while the device counts as
  // lost.
  m_DeviceLost.store(0);
  SetDefaultRenderStates();
  // A size change that came while the device was lost was not applied: lay out the window as it is.
  if (!m_FullScreen) {
    i32 w = 0, h = 0;
    m_Device->GetClientSize(&w, &h);
    Resize(w, h);
  }
  return true;
}

bool PlatformRenderer::ToggleFullScreen() {
  if (!m_Device || m_DeviceLost.load()) return false;
  u8 target = m_FullScreen ? 0 : 1;
  // The switch comes first, so that a failure leaves the window, the flag and the layout as they were.
  if (!m_Device->Reset(target != 0)) {
    LogDebug("ToggleFullScreen Reset Failed: result was %#x\n", 1u);
    return false;
  }
  m_FullScreen = target;
  i32 drawableWidth = 0, drawableHeight = 0;
  if (m_FullScreen && m_Device->GetDrawableSize(&drawableWidth, &drawableHeight)) {
    // The surface that full screen really gave, not the mode it was asked for.
    Resize(drawableWidth, drawableHeight);
  } else if (m_FullScreen) {
    // Without a drawable size, the layout falls back on the listed desktop mode, and with an empty
    // list on the display's current mode.
    u32 w = 0, h = 0;
    if (GetDisplayMode(m_DisplayModeIndex, &w, &h)) {
      Resize(i32(w), i32(h));
    } else {
      DisplayModeInfo mode;
      if (m_Device->GetCurrentMode(&mode)) Resize(i32(mode.width), i32(mode.height));
    }
  } else {
    // The rectangle goes back first, so the client size read next is that of the restored window.
    m_Device->SetWindowRect(m_WindowRect);
    i32 w = 0, h = 0;
    m_Device->GetClientSize(&w, &h);
    Resize(w, h);
  }
  SetDefaultRenderStates();
  return true;
}

// Lays out the largest centred 16:9 picture in the surface: scales for ScreenToView, the view
// rectangle, the screen matrix and the two black bars. It must run after each change of size,
// since all of these follow from it.
void PlatformRenderer::Resize(i32 width, i32 height) {
  if (!m_Device || m_DeviceLost.load()) return;
  // A minimised window has no size to lay out (and its rectangle is not the one to return to).
  if (width <= 0 || height <= 0 || m_Device->IsMinimized()) return;
  // Kept only while windowed, so the full-screen rectangle never replaces the one to return to.
  if (!m_FullScreen) {
    i32 rect[4];
    m_Device->GetWindowRect(rect);
    if (rect[2] > 0 && rect[3] > 0) std::memcpy(m_WindowRect, rect, sizeof(rect));
  }
  m_ScreenWidth = u32(width);
  m_ScreenHeight = u32(height);
  const f32 T = kWide;
  const f32 w = f32(width), h = f32(height);
  const f32 A = w / h;
  LetterboxVertex v[kLetterboxVertices];
  // Opaque black at depth 0.
  auto put = [&v](u32 i, f32 x, f32 y) { v[i] = {x, y, 0.0f, 0xFF000000u}; };
  if (A < T) {
    // Narrower than 16:9: bars above and below.
    const f32 Y = h * T / w;
    // For 1280x960, A is 1.333 and Y is 1.333. The scales are 640 and 360, the picture starts 120
    // pixels down and takes 0.75 of the height, and the bars fill y from 1 to 1.333 and from
    // -1.333 to -1.
    m_ViewScaleX = w * 0.5f;
    m_ViewScaleY = w * 0.5f / T;
    m_ViewRect[0] = 0;
    m_ViewRect[1] = (h - w / T) * 0.5f;
    m_ViewRect[2] = 1;
    m_ViewRect[3] = A / T;
    m_ScreenMatrix.SetOrthoOffCenter(Y, -Y, -T, T, kNear, kFar);
    put(0, -T, -Y), put(1, -T, -1), put(2, T, -1), put(3, T, -1), put(4, T, -Y), put(5, -T, -Y);
    put(6, -T, 1), put(7, -T, Y), put(8, T, Y), put(9, T, Y), put(10, T, 1), put(11, -T, 1);
  } else {
    // As wide as 16:9 or wider: bars left and right (of no width at exactly 16:9).
    m_ViewScaleY = h * 0.5f;
    // For 2560x1080, A is 2.370. The scales are 960 and 540, the picture starts 320 pixels in and
    // takes 0.75 of the width, and the bars fill x from 1.778 to 2.370 on both sides.
    m_ViewScaleX = h * 0.5f * T;
    m_ViewRect[0] = (w - T * h) * 0.5f;
    m_ViewRect[1] = 0;
    m_ViewRect[2] = T / A;
    m_ViewRect[3] = 1;
    m_ScreenMatrix.SetOrthoOffCenter(1, -1, -A, A, kNear, kFar);
    put(0, -A, -1), put(1, -A, 1), put(2, -T, 1), put(3, -T, 1), put(4, -T, -1), put(5, -A, -1);
    put(6, T, -1), put(7, T, 1), put(8, A, 1), put(9, A, 1), put(10, A, -1), put(11, T, -1);
  }
  void* data = nullptr;
  // Without a letterbox buffer the rest of the layout still holds; DrawTriangles refuses the null
  // buffer.
  if (m_Letterbox && LockVertexBuffer(m_Letterbox, &data)) {
    std::memcpy(data, v, sizeof(v));
    UnlockVertexBuffer(m_Letterbox);
  }
}

// Gives -1 to 1 across the picture on both axes, y up; a point on a bar lies outside that range.
// At 1280x960 the pixel (1280, 120) gives 640 / 640 = 1 and 360 / 360 = 1, the picture's top right
// corner. The x range differs from the screen matrix's, which runs to 1.778 at the picture's edge.
void PlatformRenderer::ScreenToView(i32 x, i32 y, f32* vx, f32* vy) const {
  *vx = (x - m_ScreenWidth * 0.5f) / m_ViewScaleX;
  *vy = -(y - m_ScreenHeight * 0.5f) / m_ViewScaleY;
}

void PlatformRenderer::SetDefaultRenderStates() {
  if (m_Device) m_Device->SetDefaultStates();
}

// Packs the colour as alpha, red, green, blue from the top byte, alpha full: 1, 2, 3 gives
// 0xFF010203.
void PlatformRenderer::SetClearColor(u8 r, u8 g, u8 b) { m_ClearColor = 0xFF000000u + r * 65536u + g * 256u + b; }

void PlatformRenderer::GetBackBufferSize(u32* width, u32* height) const {
  *width = m_ScreenWidth;
  *height = m_ScreenHeight;
}

// The remembered size of the window, also while in full screen, where GetBackBufferSize gives the
// surface drawn on.
void PlatformRenderer::GetWindowSize(u32* width, u32* height) const {
  *width = u32(m_WindowRect[2]);
  *height = u32(m_WindowRect[3]);
}

const Matrix* PlatformRenderer::GetScreenMatrix() const { return &m_ScreenMatrix; }

// Both sizes are written even on failure, as 0.
bool PlatformRenderer::GetDisplayMode(u32 index, u32* width, u32* height) const {
  if (index >= m_DisplayModeCount) {
    *width = 0;
    *height = 0;
    return false;
  }
  *width = m_DisplayModes[index].width;
  *height = m_DisplayModes[index].height;
  return true;
}

// Scale against a 1280-wide design, taken from the listed desktop mode and not from the window: a
// 1920-wide mode with the view across the full width gives 1.5. With no listed mode only the
// view's fraction remains.
f32 PlatformRenderer::GetHorizontalScale() const {
  if (m_DisplayModeIndex < m_DisplayModeCount)
    return m_DisplayModes[m_DisplayModeIndex].width / 1280.0f * m_ViewRect[2];
  return m_ViewRect[2];
}

// The same against a height of 720, so a 1080-high mode with a full-height view gives 1.5.
f32 PlatformRenderer::GetVerticalScale() const {
  if (m_DisplayModeIndex < m_DisplayModeCount)
    return m_DisplayModes[m_DisplayModeIndex].height / 720.0f * m_ViewRect[3];
  return m_ViewRect[3];
}

// The units are mixed: x and y are pixels of the surface, the extents are fractions of it.
void PlatformRenderer::GetViewRectangle(f32* x, f32* y, f32* widthFraction, f32* heightFraction) const {
  *x = m_ViewRect[0];
  *y = m_ViewRect[1];
  *widthFraction = m_ViewRect[2];
  *heightFraction = m_ViewRect[3];
}

// ---------------------------------------------------------------------------------------------------
// Shaders, constants and lights

u32 PlatformRenderer::LoadShader(u32 id) {
  // Returns 0 when the shader is ready, also if it was loaded before; otherwise the file reader's
  // result, or 1. The loaded flag is set last, so after a failure partway SetShader still refuses
  // the id and a later call starts again.
  if (id < 1 || id > 7 || id == 6) return 1;
  ShaderRecord& record = m_Shaders[id];
  if (record.loaded) return 0;
  if (!m_Device) return 1;
  const ShaderInfo& info = kShaderInfo[id];
  // Id 5 with "_v2" reads "Shaders\FlashSprite_v2.xvu", "Shaders\FlashSprite_v2.xpu" and, for one
  // light, "Shaders\FlashSprite1Light_v2.xpu".
  const std::string model = m_ShaderModel2 ? "_v2" : "_v3";
  const std::string base = std::string("Shaders\\") + info.base;

  auto create = [&](bool vertex, const std::string& file, DeviceShader** out, bool link) -> u32 {
    std::string source;
    if (u32 result = ReadDataFile(file, &source)) {
      LogError("Failed to load shader file: %s\n", file.c_str());
      return result;
    }
    std::string error;
    DeviceShader* shader = m_Device->CreateShader(vertex, file, source, &error);
    if (!shader) {
      LogError("Failed to create shader from %s\n", file.c_str());
      if (!error.empty()) LogError("%s\n", error.c_str());
      return 1;
    }
    // Linking needs the vertex program already in the record, which is why it is created first.
    // Doing it here brings a mismatch to light at load and not at the first draw.
    if (!vertex && link && !m_Device->PreparePair(record.vertex, shader, &error)) {
      LogError("Failed to create shader from %s\n", file.c_str());
      if (!error.empty()) LogError("%s\n", error.c_str());
      return 1;
    }
    *out = shader;
    return 0;
  };

  if (u32 r = create(true, base + model + ".xvu", &record.vertex, true)) return r;
  if (u32 r = create(false, base + model + ".xpu", &record.pixel[0], true)) return r;
  if (info.lit) {
    // Linked now only while a level holds the lit variants (a family loaded during one).
    static const char* const kLightNames[3] = {"1Light", "2Lights", "3Lights"};
    for (u32 n = 0; n < 3; ++n)
      if (u32 r = create(false, base + kLightNames[n] + model + ".xpu", &record.pixel[n + 1], m_LitLinked)) return r;
  }
  record.declaration = m_Device->CreateDeclaration(info.layout);
  record.loaded = true;
  return 0;
}

// Counts its callers: each call needs one ReleaseLitShaders. It also cancels a release that is
// due, so when one level gives way to the next before a new frame starts, the programs stay linked
// and are not built again.
void PlatformRenderer::PrepareLitShaders() {
  ++m_LitUsers;
  m_LitReleaseDue = false;
  if (m_LitLinked || !m_Device) return;
  for (u32 id = 1; id < 8; ++id) {
    const ShaderRecord& record = m_Shaders[id];
    if (!record.loaded || !kShaderInfo[id].lit) continue;
    for (u32 n = 1; n <= 3; ++n) {
      std::string error;
      // A pair that does not link is logged here, and drawing with it draws nothing, as at a bind.
      if (!m_Device->PreparePair(record.vertex, record.pixel[n], &error))
        LogError("Failed to link a lit shader: %s\n", error.c_str());
    }
  }
  m_LitLinked = true;
}

// The last user only marks the release; StartFrame carries it out. A call with no users left is
// ignored, so the count cannot wrap below 0.
void PlatformRenderer::ReleaseLitShaders() {
  if (m_LitUsers == 0) return;
  if (--m_LitUsers == 0) m_LitReleaseDue = true;
}

void PlatformRenderer::ReleaseLitIfDue() {
  if (!m_LitReleaseDue) return;
  m_LitReleaseDue = false;
  m_LitLinked = false;
  if (!m_Device) return;
  // Gathered quads may still need the program that is bound now.
  FlushSpriteBatch();
  for (u32 id = 1; id < 8; ++id) {
    const ShaderRecord& record = m_Shaders[id];
    if (!record.loaded || !kShaderInfo[id].lit) continue;
    for (u32 n = 1; n <= 3; ++n) m_Device->ReleasePair(record.vertex, record.pixel[n]);
  }
  // The device may have had one of them bound: the next SetShader binds again.
  m_CurrentShader = 0;
}

// Binds the programs and the blend mode of an id; 0 means success. The current id is not bound
// again, so code that changes what an id should bind must set m_CurrentShader to 0 first, as the
// light calls do.
u32 PlatformRenderer::SetShader(u32 id) {
  if (!m_Device || m_DeviceLost.load()) return 1;
  if (id == m_CurrentShader) return 0;
  // Gathered quads belong to the old program and must be drawn while it is still bound.
  FlushSpriteBatch();
  // Id 0 only forgets the shader: the device keeps its programs, but DrawTriangles refuses to draw
  // until another id is set.
  if (id == 0) {
    m_CurrentShader = 0;
    return 0;
  }
  if (id > 7 || !m_Shaders[id].loaded) {
    LogError("Tried to access an unitialized shader\n");
    return 1;
  }
  const ShaderRecord& record = m_Shaders[id];
  DeviceShader* pixel = record.pixel[0];
  // Lights count only between ApplyLights and DisableLights; with none left in the list the plain
  // program is used.
  if (kShaderInfo[id].lit && m_LightsApplied && m_LightCount >= 1 && m_LightCount <= 3)
    pixel = record.pixel[m_LightCount];
  m_Device->SetCullNone();
  m_Device->BindShaders(record.vertex, pixel, record.declaration);
  m_Device->SetBlendSourceAlpha(id == kShaderNoPreDiffuseTexture);
  // The depth constant is not relied on across a change of program, so the next SetDepth sends it
  // again.
  m_DepthCache = -10000.0f;
  m_CurrentShader = id;
  return 0;
}

void PlatformRenderer::SetProjectionMatrix(const Matrix* matrix) {
  u32 id = m_CurrentShader;
  if (id == 1 || id == 3 || id == 4 || id == 5 || id == 7) {
    if (!m_Device || !matrix) return;
    // A flush draws with the projection constants then on the device, so quads gathered under
    // another matrix go out before it is replaced. An equal matrix keeps the batch going.
    if (m_BatchQuadCount && std::memcmp(matrix->Data(), m_BatchProjection.Data(), sizeof(f32) * 16) != 0)
      FlushSpriteBatch();
    m_CurrentProjection = *matrix;
    // For ids 1 and 3 DrawTriangles later writes its own matrix over these registers, so there the
    // matrix given to the draw must hold the whole transform.
    m_Device->SetVertexConstants(0, matrix->Data(), 4);
    return;
  }
  if (!m_DeviceLost.load()) LogError("PlatformRenderer::SetProjectionMatrix called when shader was not flash sprite!\n");
}

void PlatformRenderer::SetDepth(f32 z) {
  if (!m_Device || m_DeviceLost.load()) return;
  // No flush is needed: a gathered quad has its depth added to its vertices already. The value is
  // kept even when nothing is sent, because the batch reads it from here.
  m_CurrentDepth = z;
  // A NaN never equals the cache, so it is always sent.
  if (z == m_DepthCache) return;
  const f32 c8[4] = {z, 0, 0, 0};
  m_Device->SetVertexConstants(8, c8, 1);
  m_DepthCache = z;
}

// Alpha is the lowest byte, and the other three, from bits 8, 16 and 24, are multiplied by it.
// 0x0000FF80 has alpha 128 / 255 = 0.502 and gives (0.502, 0, 0, 0.502).
u32 PlatformRenderer::SetColorMultiplier(u32 colour) {
  const f32 a = (colour & 0xFF) / 255.0f;
  const f32 c0[4] = {((colour >> 8) & 0xFF) / 255.0f * a, ((colour >> 16) & 0xFF) / 255.0f * a,
                     (colour >> 24) / 255.0f * a, a};
  if (m_BatchQuadCount && std::memcmp(c0, m_BatchTint, sizeof c0) != 0) FlushSpriteBatch();
  // Kept for the next batch to compare with, also when the device cannot take it now.
  std::memcpy(m_CurrentTint, c0, sizeof c0);
  if (m_Device && !m_DeviceLost.load()) m_Device->SetPixelConstants(0, c0, 1);
  return 0;
}

// Adds to a list of at most three lights and returns 1 when it is full. Nothing reaches the device
// before ApplyLights.
u32 PlatformRenderer::AddLight(f32 x, f32 y, f32 radius, f32 parameter, f32 scaleX, f32 scaleY) {
  if (m_LightCount >= 3) return 1;
  Light& light = m_Lights[m_LightCount];
  light.position[0] = x;
  light.position[1] = y;
  light.scale[0] = scaleX;
  light.scale[1] = scaleY;
  // 0, negative and NaN radii give 1.
  light.reciprocalRadius[0] = radius > 0 ? 1.0f / radius : 1.0f;
  light.parameter[0] = parameter;
  ++m_LightCount;
  return 0;
}

// Sends the listed lights and switches lit shaders to the program for their number. With an empty
// list it does nothing, so lights applied before stay applied.
void PlatformRenderer::ApplyLights() {
  if (!m_Device || m_DeviceLost.load() || m_LightCount == 0) return;
  FlushSpriteBatch();
  m_LightsApplied = 1;
  for (u32 i = 0; i < m_LightCount; ++i) {
    const Light& light = m_Lights[i];
    f32 registers[16];
    // Each value fills a whole register of four floats, 16 bytes, even where only one or two of
    // them are set.
    std::memcpy(registers + 0, light.reciprocalRadius, 16);
    std::memcpy(registers + 4, light.parameter, 16);
    std::memcpy(registers + 8, light.position, 16);
    std::memcpy(registers + 12, light.scale, 16);
    // Register 0 is the tint, so the lights take 1 to 4, 5 to 8 and 9 to 12.
    m_Device->SetPixelConstants(1 + 4 * i, registers, 4);
  }
  // Forces the next SetShader to bind, which is where the program for the number of lights is
  // chosen. Until that call there is no shader to draw with.
  m_CurrentShader = 0;
}

void PlatformRenderer::DisableLights() {
  if (!m_LightsApplied) return;
  // Quads gathered under the lights must still be drawn lit.
  FlushSpriteBatch();
  m_LightsApplied = 0;
  m_CurrentShader = 0;
}

// Empties the list only. The applied state stays until DisableLights, and a shader that is already
// bound keeps its lit program.
void PlatformRenderer::ClearLights() { m_LightCount = 0; }

// ---------------------------------------------------------------------------------------------------
// Work queued by other threads

void PlatformRenderer::RunQueuedWorkIfAny() {
  if (m_Queue->count.load(std::memory_order_acquire) != 0) FlushQueuedWork();
}

void PlatformRenderer::FlushQueuedWork() {
  // Any other thread leaves the work where it is.
  if (!OnMainThread()) return;
  std::vector<std::function<void()>> items;
  {
    std::lock_guard<std::mutex> hold(m_Queue->lock);
    // The items are taken out under the lock but run outside it, so that other threads can go on
    // queueing and an item may itself queue work without locking up.
    items.swap(m_Queue->items);
    m_Queue->count.store(0, std::memory_order_release);
  }
  // The order of queueing is kept: a buffer's creation comes before its uploads, and those before
  // its release.
  for (auto& item : items) item();
  // Trimming waits until no more work has arrived.
  if (m_Queue->count.load(std::memory_order_acquire) == 0) TrimIfDue(false);
}

void PlatformRenderer::TrimIfDue(bool atFrameStart) {
  // The pixels of textures made on other threads were copied on their way here (decoded, packed,
  // queued), and a device copy given back frees the driver's; the system allocator keeps the pages
  // of what was freed. Once enough has gone through, the free pages go back to the system, so that
  // neither loading nor a screen left behind leaves resident copies. The driver frees a texture
  // only once the frames that drew with it are done: a trim due at a frame's start (the copies
  // given back there) waits a few frames for it.
  if (m_TrimAtFrame && atFrameStart && m_FrameNumber >= m_TrimAtFrame) {
    // The frame set earlier has come; the sum of freed bytes starts again.
    malloc_trim(0);
    m_TrimAtFrame = 0;
    m_UntrimmedBytes = 0;
    return;
  }
  if (m_UntrimmedBytes < kTrimAfterBytes) return;
  if (atFrameStart) {
    // Set once: bytes freed while waiting do not push the trim further away.
    if (!m_TrimAtFrame) m_TrimAtFrame = m_FrameNumber + kTrimDelayFrames;
    return;
  }
  // Outside a frame's start the bytes came from finished queued work, so there is nothing to wait
  // for.
  malloc_trim(0);
  m_UntrimmedBytes = 0;
}

void PlatformRenderer::ForgetBoundObjects(const DeviceTexture* texture, const PlatformVertexBuffer* buffer) {
  // A name the device gives back may be given out again: the caches must not still hold it.
  if (texture && texture == m_BoundTexture) {
    m_BoundTexture = nullptr;
    // The cache now says that nothing is bound, so the device is unbound as well; otherwise a
    // later null bind would be skipped.
    if (m_Device) m_Device->BindTexture(nullptr);
  }
  if (buffer && buffer == m_BoundStream) {
    m_BoundStream = nullptr;
    if (m_Device) m_Device->BindStream(nullptr, 0);
  }
}

namespace {
// What the device keeps of a texture: four bytes a texel, or one for an alpha-only one.
u64 DeviceBytes(const DeviceTexture* texture) {
  // A 256x256 texture counts 262144 bytes, or 65536 when alpha-only.
  return u64(texture->width) * texture->height * (texture->alphaOnly ? 1 : 4);
}
// The textures the device holds now and their bytes, for memory reports.
std::atomic<u32> g_LiveTextureCount{0};
std::atomic<u64> g_LiveTextureBytes{0};
// Works from the texture's size and alphaOnly, so these must be the same when it is counted out as
// when it was counted in.
void CountTexture(const DeviceTexture* texture, bool made) {
  const u64 bytes = DeviceBytes(texture);
  if (made) {
    g_LiveTextureCount.fetch_add(1, std::memory_order_relaxed);
    g_LiveTextureBytes.fetch_add(bytes, std::memory_order_relaxed);
  } else {
    g_LiveTextureCount.fetch_sub(1, std::memory_order_relaxed);
    g_LiveTextureBytes.fetch_sub(bytes, std::memory_order_relaxed);
  }
}
}  // namespace

PlatformRenderer::TextureMemory PlatformRenderer::LiveTextures() {
  // The two values are read one after the other, so a report made while textures come and go may
  // mix two moments.
  return {g_LiveTextureCount.load(std::memory_order_relaxed), g_LiveTextureBytes.load(std::memory_order_relaxed)};
}

// Main thread only, since it calls the device. The counters are settled while made still tells
// whether a device copy exists, and the object is deleted last.
void PlatformRenderer::DestroyTextureNow(DeviceTexture* texture) {
  ForgetBoundObjects(texture, nullptr);
  if (texture->onDemand) ForgetOnDemand(texture);
  if (texture->made) CountTexture(texture, false);
  if (texture == m_RenderTarget) m_RenderTarget = nullptr;
  if (m_Device && texture->made) m_Device->DestroyTexture(texture);
  delete texture;
}

void PlatformRenderer::DestroyBufferNow(PlatformVertexBuffer* buffer) {
  ForgetBoundObjects(nullptr, buffer);
  // A buffer with no name has nothing on the device to destroy.
  if (m_Device && buffer->name) m_Device->DestroyBuffer(buffer);
  delete buffer;
}

// ---------------------------------------------------------------------------------------------------
// Vertex buffers, textures and drawing

PlatformVertexBuffer* PlatformRenderer::CreateVertexBuffer(u32 count, u32 stride) {
  // Multiplied in 64 bits: 268435457 vertices of 16 bytes would wrap to 16 in 32 bits and pass the
  // limit.
  u64 bytes = u64(count) * stride;
  if (bytes == 0 || bytes > kMaxVertexBufferBytes) return nullptr;
  auto* buffer = new (std::nothrow) PlatformVertexBuffer();
  if (!buffer) return nullptr;
  buffer->size = u32(bytes);
  buffer->stride = stride;
  // This copy in memory stays for the buffer's whole life: locks write to it, and sprite batching
  // reads its vertices back.
  buffer->data.assign(buffer->size, 0);
  if (OnMainThread()) {
    if (!m_Device || !m_Device->UploadBuffer(buffer, buffer->data.data(), buffer->size)) {
      delete buffer;
      return nullptr;
    }
  } else {
    // The queued upload has zeros of its own, because the creating thread may already be writing
    // to the buffer's data when it runs.
    std::vector<u8> zeros(buffer->size, 0);
    std::lock_guard<std::mutex> hold(m_Queue->lock);
    m_Queue->items.push_back([this, buffer, zeros = std::move(zeros)] {
      if (m_Device) m_Device->UploadBuffer(buffer, zeros.data(), u32(zeros.size()));
    });
    m_Queue->count.fetch_add(1, std::memory_order_release);
  }
  return buffer;
}

// Hands out the copy in memory; the device sees nothing before UnlockVertexBuffer. While locked,
// the buffer is not gathered into a batch. False while the device is lost.
bool PlatformRenderer::LockVertexBuffer(PlatformVertexBuffer* buffer, void** data) {
  if (!buffer || !data || m_DeviceLost.load()) return false;
  buffer->locked = true;
  *data = buffer->data.data();
  return true;
}

void PlatformRenderer::UnlockVertexBuffer(PlatformVertexBuffer* buffer) {
  // The device's copy follows every completed lock, also one the device was lost during.
  if (!buffer || !buffer->locked) return;
  buffer->locked = false;
  if (OnMainThread()) {
    // An older upload of this buffer may still be queued; run later, it would overwrite the newer
    // contents.
    RunQueuedWorkIfAny();
    if (m_Device) m_Device->UploadBuffer(buffer, buffer->data.data(), buffer->size);
    return;
  }
  // A snapshot, so that this thread can lock and write again before the main thread uploads.
  std::vector<u8> copy = buffer->data;
  std::lock_guard<std::mutex> hold(m_Queue->lock);
  m_Queue->items.push_back([this, buffer, copy = std::move(copy)] {
    if (m_Device) m_Device->UploadBuffer(buffer, copy.data(), u32(copy.size()));
  });
  m_Queue->count.fetch_add(1, std::memory_order_release);
}

u32 PlatformRenderer::ReleaseVertexBuffer(PlatformVertexBuffer* buffer) {
  if (!buffer) return 0;
  if (OnMainThread()) {
    // Queued uploads may name this buffer, so they run before it is deleted.
    RunQueuedWorkIfAny();
    DestroyBufferNow(buffer);
    return 0;
  }
  std::lock_guard<std::mutex> hold(m_Queue->lock);
  // Queued behind the buffer's own uploads, so they finish before the delete. The caller must not
  // use the buffer again.
  m_Queue->items.push_back([this, buffer] { DestroyBufferNow(buffer); });
  m_Queue->count.fetch_add(1, std::memory_order_release);
  return 0;
}

// Null only when the object itself cannot be allocated. A size out of range or a refusal by the
// device gives an object without a texture, so callers test the texture inside.
PlatformTexture* PlatformRenderer::CreateTexture(u32 width, u32 height, const void* pixels) {
  PlatformTexture* object = NewTextureObject();
  if (!object) return nullptr;
  object->width = u16(width);
  object->height = u16(height);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return object;
  auto* texture = new (std::nothrow) DeviceTexture();
  if (!texture) return object;
  texture->width = width;
  texture->height = height;
  if (OnMainThread()) {
    RunQueuedWorkIfAny();
    if (!m_Device || !m_Device->CreateTexture(texture, pixels)) {
      delete texture;
      return object;
    }
    texture->made = true;
    CountTexture(texture, true);
  } else {
    const size_t bytes = size_t(width) * height * 4;
    // The caller may free its pixels as soon as this returns, so the queued work needs a copy,
    // four bytes a texel.
    if (pixels) texture->pending.assign(static_cast<const u8*>(pixels), static_cast<const u8*>(pixels) + bytes);
    std::lock_guard<std::mutex> hold(m_Queue->lock);
    // The caller already has the object when this runs. SetTexture empties the queue before it
    // binds, so the device copy has been attempted by then.
    m_Queue->items.push_back([this, texture] {
      const void* data = texture->pending.empty() ? nullptr : texture->pending.data();
      texture->made = m_Device && m_Device->CreateTexture(texture, data);
      if (texture->made) CountTexture(texture, true);
      m_UntrimmedBytes += texture->pending.size();
      // Swapping with an empty vector frees the memory, which clear() would keep for as long as
      // the texture lives.
      std::vector<u8>().swap(texture->pending);
    });
    m_Queue->count.fetch_add(1, std::memory_order_release);
  }
  object->texture = texture;
  return object;
}

// ---------------------------------------------------------------------------------------------------
// Textures made on demand

namespace {
std::atomic<u32> g_OnDemandCount{0};
std::atomic<u32> g_OnDemandResident{0};
std::atomic<u64> g_OnDemandResidentBytes{0};
std::atomic<u64> g_OnDemandPackedBytes{0};

// The size of the unpacked pixels, four bytes a texel even for an alpha-only texture; DeviceBytes
// gives what the device keeps.
u64 PixelBytes(const DeviceTexture* texture) { return u64(texture->width) * texture->height * 4; }

// zlib at its fastest level: the art is mostly areas of one colour and shrinks many times over, and
// the pixels are packed once but unpacked at every upload.
bool PackPixels(const void* pixels, u64 bytes, std::vector<u8>* out) {
  // Room for the worst case; compress2 then sets it to the length really used.
  uLongf room = compressBound(uLong(bytes));
  std::vector<u8> packed(room);
  if (compress2(packed.data(), &room, static_cast<const Bytef*>(pixels), uLong(bytes), Z_BEST_SPEED) != Z_OK)
    return false;
  // Copied at its exact length, so the spare room is not kept for the texture's whole life.
  out->assign(packed.begin(), packed.begin() + std::ptrdiff_t(room));
  return true;
}
}  // namespace

PlatformRenderer::OnDemandMemory PlatformRenderer::OnDemandTextures() {
  return {g_OnDemandCount.load(std::memory_order_relaxed), g_OnDemandResident.load(std::memory_order_relaxed),
          g_OnDemandResidentBytes.load(std::memory_order_relaxed),
          g_OnDemandPackedBytes.load(std::memory_order_relaxed)};
}

void PlatformRenderer::SetOnDemandLimits(u64 budgetBytes, u32 idleFrames) {
  m_OnDemandBudget = budgetBytes;
  // The idle limit is never shorter than the frames the budget protects, so a copy shown within
  // those frames is not given back as idle.
  m_IdleFrames = std::max(idleFrames, kBusyFrames);
}

// Packs the pixels on the calling thread and makes no device copy yet; the first SetTexture or
// ReadTexture does. Failures give an object without a texture, as in CreateTexture.
PlatformTexture* PlatformRenderer::CreateTextureOnDemand(u32 width, u32 height, const void* pixels) {
  PlatformTexture* object = NewTextureObject();
  if (!object) return nullptr;
  object->width = u16(width);
  object->height = u16(height);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return object;
  auto* texture = new (std::nothrow) DeviceTexture();
  if (!texture) return object;
  texture->width = width;
  texture->height = height;
  texture->onDemand = true;
  // No pixels: the copy starts cleared, as CreateTexture's does.
  if (pixels && !PackPixels(pixels, PixelBytes(texture), &texture->packed)) {
    delete texture;
    return object;
  }
  if (OnMainThread()) {
    RunQueuedWorkIfAny();
    // Joined to the list on the main thread only, which is why the list needs no lock.
    AdoptOnDemand(texture);
  } else {
    std::lock_guard<std::mutex> hold(m_Queue->lock);
    m_Queue->items.push_back([this, texture] {
      AdoptOnDemand(texture);
      m_UntrimmedBytes += PixelBytes(texture);
    });
    m_Queue->count.fetch_add(1, std::memory_order_release);
  }
  object->texture = texture;
  return object;
}

PlatformTexture* PlatformRenderer::CreateTextureOnDemandFromMemory(const void* data, u32 size) {
  return CreateTextureFromImageFile(data, size, true);
}

PlatformTexture* PlatformRenderer::CreateTextureOnDemandPacked(u32 width, u32 height, const void* packed, u32 size) {
  PlatformTexture* object = NewTextureObject();
  if (!object) return nullptr;
  object->width = u16(width);
  object->height = u16(height);
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide || !packed || size == 0)
    return object;
  auto* texture = new (std::nothrow) DeviceTexture();
  if (!texture) return object;
  texture->width = width;
  texture->height = height;
  texture->onDemand = true;
  const u8* bytes = static_cast<const u8*>(packed);
  // The packed bytes are taken as they are. Whether they unpack to the right size is found out in
  // MakeResident.
  texture->packed.assign(bytes, bytes + size);
  if (OnMainThread()) {
    RunQueuedWorkIfAny();
    AdoptOnDemand(texture);
  } else {
    std::lock_guard<std::mutex> hold(m_Queue->lock);
    m_Queue->items.push_back([this, texture] { AdoptOnDemand(texture); });
    m_Queue->count.fetch_add(1, std::memory_order_release);
  }
  object->texture = texture;
  return object;
}

// Unpacks at once and makes an ordinary texture. The bytes must unpack to exactly width x height x
// 4; anything else gives null.
PlatformTexture* PlatformRenderer::CreateTexturePacked(u32 width, u32 height, const void* packed, u32 size) {
  if (!packed || width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  std::vector<u8> pixels(size_t(width) * height * 4);
  uLongf length = uLongf(pixels.size());
  if (uncompress(pixels.data(), &length, static_cast<const Bytef*>(packed), uLong(size)) != Z_OK ||
      length != pixels.size())
    return nullptr;
  return CreateTexture(width, height, pixels.data());
}

PlatformTexture* PlatformRenderer::CreateTextureFromImageFile(const void* data, u32 size, bool onDemand) {
  Image image;
  if (!data || !DecodeImage(data, size, &image)) return nullptr;
  PlatformTexture* object = onDemand ? CreateTextureOnDemand(image.width, image.height, image.pixels.data())
                                     : CreateTexture(image.width, image.height, image.pixels.data());
  if (!object) return nullptr;
  // Unlike the calls above, a file with no usable texture gives null, so the object must be freed
  // here.
  if (!object->texture) {
    FreeTextureObject(object);
    return nullptr;
  }
  // The object's own size is cleared for images from files; GetTextureSize reads the real one from
  // the device texture.
  object->width = 0;
  object->height = 0;
  return object;
}

void PlatformRenderer::AdoptOnDemand(DeviceTexture* texture) {
  // Remembering the place in the list lets ForgetOnDemand remove the texture without a search.
  texture->onDemandIndex = u32(m_OnDemand.size());
  m_OnDemand.push_back(texture);
  g_OnDemandCount.fetch_add(1, std::memory_order_relaxed);
  g_OnDemandPackedBytes.fetch_add(texture->packed.size(), std::memory_order_relaxed);
}

void PlatformRenderer::ForgetOnDemand(DeviceTexture* texture) {
  const u32 index = texture->onDemandIndex;
  // Does nothing for a texture that is not in the list at its recorded place.
  if (index >= m_OnDemand.size() || m_OnDemand[index] != texture) return;
  // The last entry fills the gap: taking A out of A, B, C leaves C, B, and C's index becomes 0.
  // The order of the list therefore means nothing.
  m_OnDemand[index] = m_OnDemand.back();
  m_OnDemand[index]->onDemandIndex = index;
  m_OnDemand.pop_back();
  g_OnDemandCount.fetch_sub(1, std::memory_order_relaxed);
  g_OnDemandPackedBytes.fetch_sub(texture->packed.size(), std::memory_order_relaxed);
  // Needs made still set, so the caller must not clear it before this.
  if (texture->made) {
    m_OnDemandResidentBytes -= DeviceBytes(texture);
    g_OnDemandResident.fetch_sub(1, std::memory_order_relaxed);
    g_OnDemandResidentBytes.fetch_sub(DeviceBytes(texture), std::memory_order_relaxed);
  }
}

// Makes the device copy from the packed pixels and returns whether there is one. Bad data or a
// device refusal marks the texture as refused, so that it is not unpacked again at each bind; a
// lost device does not, so a later bind tries again.
bool PlatformRenderer::MakeResident(DeviceTexture* texture) {
  if (texture->made) return true;
  if (texture->refused || !m_Device || m_DeviceLost.load()) return false;
  std::vector<u8> pixels;
  if (!texture->packed.empty()) {
    pixels.resize(size_t(PixelBytes(texture)));
    uLongf length = uLongf(pixels.size());
    if (uncompress(pixels.data(), &length, texture->packed.data(), uLong(texture->packed.size())) != Z_OK ||
        length != pixels.size()) {
      texture->refused = true;
      return false;
    }
  }
  if (!m_Device->CreateTexture(texture, pixels.empty() ? nullptr : pixels.data())) {
    texture->refused = true;
    return false;
  }
  texture->made = true;
  CountTexture(texture, true);
  m_OnDemandResidentBytes += DeviceBytes(texture);
  g_OnDemandResident.fetch_add(1, std::memory_order_relaxed);
  g_OnDemandResidentBytes.fetch_add(DeviceBytes(texture), std::memory_order_relaxed);
  return true;
}

// Frees only the device's copy. The packed pixels stay, and the next bind makes it again.
void PlatformRenderer::GiveBackCopy(DeviceTexture* texture) {
  if (!texture->made) return;
  // Gathered quads still need this texture, so they are drawn before it goes.
  if (texture == m_BatchTexture && m_BatchQuadCount) FlushSpriteBatch();
  ForgetBoundObjects(texture, nullptr);
  if (m_Device) m_Device->DestroyTexture(texture);
  texture->made = false;
  CountTexture(texture, false);
  m_OnDemandResidentBytes -= DeviceBytes(texture);
  m_UntrimmedBytes += DeviceBytes(texture);
  g_OnDemandResident.fetch_sub(1, std::memory_order_relaxed);
  g_OnDemandResidentBytes.fetch_sub(DeviceBytes(texture), std::memory_order_relaxed);
}

void PlatformRenderer::GiveBackUnusedCopies() {
  const u64 now = m_FrameNumber;
  // GiveBackCopy leaves the list itself unchanged, so it may be called during the walk.
  for (DeviceTexture* texture : m_OnDemand)
    if (texture->made && now - texture->lastBound > m_IdleFrames) GiveBackCopy(texture);
  if (m_OnDemandResidentBytes <= m_OnDemandBudget) return;
  // Over the budget: the longest unbound go first, but never what the last frames showed.
  std::vector<DeviceTexture*> unbound;
  for (DeviceTexture* texture : m_OnDemand)
    if (texture->made && now - texture->lastBound > kBusyFrames) unbound.push_back(texture);
  std::sort(unbound.begin(), unbound.end(),
            [](const DeviceTexture* a, const DeviceTexture* b) { return a->lastBound < b->lastBound; });
  // With a budget of 100 MB, 130 MB resident and copies of 20 MB, two go: 110, then 90, and the
  // loop stops. If too few copies are old enough, the total stays over the budget.
  for (DeviceTexture* texture : unbound) {
    if (m_OnDemandResidentBytes <= m_OnDemandBudget) break;
    GiveBackCopy(texture);
  }
}

PlatformTexture* PlatformRenderer::CreateTextureFromMemory(const void* data, u32 size) {
  return CreateTextureFromImageFile(data, size, false);
}

PlatformTexture* PlatformRenderer::CreateTextureFromFile(const char* path) {
  if (!path) return nullptr;
  std::u16string wide;
  // Each byte becomes one UTF-16 unit. The cast keeps bytes above 0x7F from being sign-extended:
  // 0xE9 becomes 0x00E9 and not 0xFFE9.
  for (const char* p = path; *p; ++p) wide += char16_t(static_cast<unsigned char>(*p));
  return CreateTextureFromFile(wide.c_str());
}

PlatformTexture* PlatformRenderer::CreateTextureFromFile(const char16_t* path) {
  if (!path) return nullptr;
  std::optional<std::filesystem::path> file = ResolvePath(path);
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream s;
  s << in.rdbuf();
  std::string bytes = s.str();
  // The decoder takes a 32-bit size, so an empty file or one of 4 GB and more is refused.
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return nullptr;
  return CreateTextureFromMemory(bytes.data(), u32(bytes.size()));
}

bool PlatformRenderer::GetTextureSize(const PlatformTexture* texture, u32* width, u32* height) const {
  // Outputs are left alone on failure, so callers set them beforehand.
  if (!texture || !texture->texture) return false;
  *width = texture->texture->width;
  *height = texture->texture->height;
  return true;
}

u32 PlatformRenderer::ReleaseTexture(PlatformTexture* texture) {
  if (!texture) return 0;
  if (DeviceTexture* device = texture->texture) {
    if (OnMainThread()) {
      // Quads gathered with this texture are drawn before it is destroyed.
      if (device == m_BatchTexture) FlushSpriteBatch();
      RunQueuedWorkIfAny();
      DestroyTextureNow(device);
    } else {
      std::lock_guard<std::mutex> hold(m_Queue->lock);
      // Only the device texture waits for the main thread; the object is freed here at once, so
      // the work must not refer to it.
      m_Queue->items.push_back([this, device] { DestroyTextureNow(device); });
      m_Queue->count.fetch_add(1, std::memory_order_release);
    }
  }
  FreeTextureObject(texture);
  return 0;
}

u32 PlatformRenderer::SetTexture(PlatformTexture* texture) {
  RunQueuedWorkIfAny();
  DeviceTexture* device = texture ? texture->texture : nullptr;
  if (device && device->onDemand) {
    // Marked even when the texture is already bound, so one that stays bound from draw to draw
    // does not count as idle.
    device->lastBound = m_FrameNumber;
    // Making the copy leaves the device's binding as it was, so a gathered batch stays valid.
    if (!device->made) MakeResident(device);
  }
  if (device == m_BoundTexture) return 0;
  // The gathered quads use the old texture, which must still be bound when they are drawn.
  FlushSpriteBatch();
  if (m_Device && !m_DeviceLost.load()) m_Device->BindTexture(device);
  m_BoundTexture = device;
  return 0;
}

// Returns 0 when the triangles were drawn or gathered. A gathered quad may reach the device much
// later, at the next flush.
u32 PlatformRenderer::DrawTriangles(PlatformVertexBuffer* buffer, u32 triangles, const Matrix* matrix) {
  const u32 id = m_CurrentShader;
  if (!m_Device || m_DeviceLost.load() || !IsDrawableShader(id) || !buffer || !matrix) return 1;
  RunQueuedWorkIfAny();
  if (TryBatchSprite(buffer, triangles, matrix)) return 0;
  // This draw could not join the batch, so the quads before it go first and the drawing order is
  // kept.
  FlushSpriteBatch();
  const u32 stride = kShaderInfo[id].stride;
  // Shaders 1 to 3 read one full matrix at register 0. The others keep the projection there and
  // read the draw's own matrix at 4.
  m_Device->SetVertexConstants(id <= 3 ? 0 : 4, matrix->Data(), 4);
  if (buffer != m_BoundStream) {
    m_Device->BindStream(buffer, stride);
    m_BoundStream = buffer;
  }
  if (!m_Device->DrawTriangleList(triangles)) return 1;
  ++m_FrameDrawCalls;
  m_FrameTriangles += triangles;
  return 0;
}

// Batches nest; only the outermost end forces the gathered quads out.
void PlatformRenderer::BeginSpriteBatch() { ++m_BatchDepth; }

void PlatformRenderer::EndSpriteBatch() {
  if (m_BatchDepth == 0) return;
  if (--m_BatchDepth == 0) FlushSpriteBatch();
}

// Takes a quad into the batch, or returns false so that the caller draws it alone. Only unlocked
// two-triangle buffers of five floats a vertex, drawn with the flash sprite shader, qualify.
bool PlatformRenderer::TryBatchSprite(PlatformVertexBuffer* buffer, u32 triangles, const Matrix* matrix) {
  constexpr u32 kQuadVertices = 6, kFloats = 5;
  if (m_BatchDepth == 0 || m_CurrentShader != kShaderFlashSprite || triangles != 2 || buffer->locked ||
      buffer->stride != kFloats * sizeof(f32) || buffer->data.size() < kQuadVertices * kFloats * sizeof(f32))
    return false;
  const f32* m = matrix->Data();  // row-vector layout: m[row * 4 + column]
  // Only placements that keep w at 1 (every piece's) are gathered.
  if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) return false;
  if (m_BatchQuadCount == kBatchQuads) FlushSpriteBatch();
  if (m_BatchQuadCount == 0) {
    // The first quad fixes the texture, tint and projection of the batch; a change to one of them
    // flushes before it takes effect.
    m_BatchTexture = m_BoundTexture;
    std::memcpy(m_BatchTint, m_CurrentTint, sizeof m_BatchTint);
    m_BatchProjection = m_CurrentProjection;
  }
  f32 quad[kQuadVertices * kFloats];
  std::memcpy(quad, buffer->data.data(), sizeof quad);
  const f32 z = m_CurrentDepth;
  for (u32 v = 0; v < kQuadVertices; ++v) {
    const f32 x = quad[v * kFloats], y = quad[v * kFloats + 1];
    // The program places a vertex at (x, y, z + depth) through the matrix; the gathered vertex is
    // that point itself, drawn through the identity with depth 0.
    const f32 d = quad[v * kFloats + 2] + z;
    // With a matrix that only moves by (2, 3, 0), the vertex (1, 1, 0) at depth 5 becomes (3, 4,
    // 5).
    for (u32 c = 0; c < 3; ++c) m_BatchVertices.push_back(x * m[c] + y * m[4 + c] + d * m[8 + c] + m[12 + c]);
    m_BatchVertices.push_back(quad[v * kFloats + 3]);
    m_BatchVertices.push_back(quad[v * kFloats + 4]);
  }
  ++m_BatchQuadCount;
  return true;
}

void PlatformRenderer::FlushSpriteBatch() {
  if (m_BatchQuadCount == 0) return;
  const u32 quads = m_BatchQuadCount;
  // Zeroed before the device calls, so a flush reached from within finds nothing to do.
  m_BatchQuadCount = 0;
  // With no usable device the gathered quads are dropped; kept, they would turn up in a later
  // frame.
  if (!m_Device || m_DeviceLost.load()) {
    m_BatchVertices.clear();
    return;
  }
  // The buffers are used in turn, so an upload need not overwrite vertices that a recent draw may
  // still be reading.
  PlatformVertexBuffer*& buffer = m_BatchBuffers[m_NextBatchBuffer];
  m_NextBatchBuffer = (m_NextBatchBuffer + 1) % kBatchBuffers;
  if (!buffer) buffer = CreateVertexBuffer(kBatchQuads * 6, 5 * sizeof(f32));
  const u32 bytes = u32(m_BatchVertices.size() * sizeof(f32));
  if (buffer && m_Device->UploadBuffer(buffer, m_BatchVertices.data(), bytes)) {
    // The vertices are already placed, so the matrix and depth constants must add nothing to them.
    m_Device->SetVertexConstants(4, kIdentity.Data(), 4);
    const f32 zero[4] = {0, 0, 0, 0};
    m_Device->SetVertexConstants(8, zero, 1);
    if (buffer != m_BoundStream) {
      m_Device->BindStream(buffer, kShaderInfo[kShaderFlashSprite].stride);
      m_BoundStream = buffer;
    }
    if (m_Device->DrawTriangleList(quads * 2)) {
      ++m_FrameDrawCalls;
      m_FrameTriangles += quads * 2;
    }
    // The next draws get the depth their caller set.
    const f32 depth[4] = {m_CurrentDepth, 0, 0, 0};
    m_Device->SetVertexConstants(8, depth, 1);
    m_DepthCache = m_CurrentDepth;
  }
  m_BatchVertices.clear();
}

// Opens a pass that draws into a new texture, cleared to opaque black, until EndRenderToTexture.
// One pass can be open at a time. Null on failure, with everything made so far undone; otherwise
// the caller owns the result and gives it to ReleaseTexture.
PlatformTexture* PlatformRenderer::BeginRenderToTexture(u32 width, u32 height) {
  if (!m_Device || m_DeviceLost.load()) return nullptr;
  if (m_RenderingToTexture) {
    LogError("BeginRenderToTexture while a pass is open\n");
    return nullptr;
  }
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  RunQueuedWorkIfAny();
  // Quads gathered so far belong to the old target.
  FlushSpriteBatch();
  PlatformTexture* object = NewTextureObject();
  if (!object) return nullptr;
  auto* texture = new (std::nothrow) DeviceTexture();
  if (!texture) {
    FreeTextureObject(object);
    return nullptr;
  }
  texture->width = width;
  texture->height = height;
  texture->renderTarget = true;
  if (!m_Device->CreateRenderTarget(texture)) {
    delete texture;
    FreeTextureObject(object);
    return nullptr;
  }
  texture->made = true;
  CountTexture(texture, true);
  if (!m_Device->SetRenderTarget(texture)) {
    CountTexture(texture, false);
    m_Device->DestroyTexture(texture);
    delete texture;
    FreeTextureObject(object);
    return nullptr;
  }
  m_RenderTarget = texture;
  m_RenderingToTexture = true;
  m_Device->Clear(0xFF000000u, 1.0f);
  m_Device->BeginScene();
  object->texture = texture;
  return object;
}

void PlatformRenderer::EndRenderToTexture() {
  if (!m_RenderingToTexture) return;
  // While the texture is still the target, so that the last quads land in it.
  FlushSpriteBatch();
  m_RenderingToTexture = false;
  m_RenderTarget = nullptr;
  if (!m_Device) return;
  m_Device->EndScene();
  m_Device->SetRenderTarget(nullptr);
}

void PlatformRenderer::WaitForDevice() {
  // Gathered quads have not reached the device yet, so waiting alone would miss them.
  FlushSpriteBatch();
  if (m_Device) m_Device->Finish();
}

void PlatformRenderer::SetRetainedFrames(bool on) {
  if (m_Device) m_Device->SetRetainedFrames(on);
}

bool PlatformRenderer::RetainedFrames() const { return m_Device && m_Device->RetainedFrames(); }

void PlatformRenderer::DrawExternal(u64 contentHash, const f32 rect[4], const std::function<void()>& draw,
                                    const std::function<u64(const f32 part[4])>& partHash) {
  if (!m_Device) return;
  // The external drawing goes over whatever was drawn before it, so the gathered quads must come
  // first.
  FlushSpriteBatch();
  m_Device->DrawExternal(contentHash, rect, draw, partHash);
}

bool PlatformRenderer::ReadBackBuffer(Image* image) {
  if (!m_Device || !image) return false;
  RunQueuedWorkIfAny();
  // Without this the image would lack the quads still gathered.
  FlushSpriteBatch();
  return m_Device->ReadPixels(nullptr, image);
}

bool PlatformRenderer::ReadTexture(const PlatformTexture* texture, Image* image) {
  if (!m_Device || !image || !texture || !texture->texture) return false;
  RunQueuedWorkIfAny();
  FlushSpriteBatch();
  // An on-demand texture may have no copy to read. Making one here does not count as a bind, so it
  // can be given back soon after.
  if (texture->texture->onDemand) MakeResident(texture->texture);
  if (!texture->texture->made) return false;
  return m_Device->ReadPixels(texture->texture, image);
}
