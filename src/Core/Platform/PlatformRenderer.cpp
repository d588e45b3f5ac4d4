#include "Core/Platform/PlatformRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "Core/Log.h"
#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/RenderDevice.h"

PlatformRenderer* MainRenderer = nullptr;

struct PlatformRenderer::ShaderRecord {};
struct PlatformRenderer::WorkQueue {};

PlatformRenderer::PlatformRenderer() {}
PlatformRenderer::~PlatformRenderer() { Shutdown(); }

u32 PlatformRenderer::Init(SDL_Window* window, bool fullscreen) {
  if (!window) return 1;
  SDL_GetWindowSize(window, &m_WindowRect[2], &m_WindowRect[3]);
  Resize(m_WindowRect[2], m_WindowRect[3]);
  if (fullscreen) m_FullScreen = 1;
  return 0;
}
u32 PlatformRenderer::InitWithDevice(std::unique_ptr<RenderDevice>, bool) { return 1; }
void PlatformRenderer::Shutdown() {}
void PlatformRenderer::SetClearColor(u8 r, u8 g, u8 b) { m_ClearColor = 0xFF000000u + r * 65536u + g * 256u + b; }
u32 PlatformRenderer::LoadShader(u32) { return 0; }
bool PlatformRenderer::StartFrame() { return false; }
void PlatformRenderer::EndFrame() {}
void PlatformRenderer::DrawLetterbox() {}
bool PlatformRenderer::ResetDevice() { return true; }
bool PlatformRenderer::ToggleFullScreen() { return false; }
void PlatformRenderer::Resize(i32 width, i32 height) {
  if (width <= 0 || height <= 0) return;
  m_ScreenWidth = u32(width);
  m_ScreenHeight = u32(height);
}
void PlatformRenderer::ScreenToView(i32 x, i32 y, f32* vx, f32* vy) const {
  *vx = (x - m_ScreenWidth * 0.5f) / m_ViewScaleX;
  *vy = -(y - m_ScreenHeight * 0.5f) / m_ViewScaleY;
}
void PlatformRenderer::SetDefaultRenderStates() {}
void PlatformRenderer::GetBackBufferSize(u32* w, u32* h) const { *w = m_ScreenWidth; *h = m_ScreenHeight; }
void PlatformRenderer::GetWindowSize(u32* w, u32* h) const { *w = u32(m_WindowRect[2]); *h = u32(m_WindowRect[3]); }
const Matrix* PlatformRenderer::GetScreenMatrix() const { return reinterpret_cast<const Matrix*>(m_ScreenMatrix); }
bool PlatformRenderer::GetDisplayMode(u32, u32* w, u32* h) const { *w = *h = 0; return false; }
f32 PlatformRenderer::GetHorizontalScale() const { return m_ViewRect[2]; }
f32 PlatformRenderer::GetVerticalScale() const { return m_ViewRect[3]; }
void PlatformRenderer::GetViewRectangle(f32* x, f32* y, f32* w, f32* h) const { *x = m_ViewRect[0]; *y = m_ViewRect[1]; *w = m_ViewRect[2]; *h = m_ViewRect[3]; }
u32 PlatformRenderer::SetShader(u32) { return 1; }
void PlatformRenderer::SetProjectionMatrix(const Matrix*) {}
void PlatformRenderer::SetDepth(f32) {}
u32 PlatformRenderer::SetColorMultiplier(u32) { return 0; }
u32 PlatformRenderer::AddLight(f32, f32, f32, f32, f32, f32) { return 1; }
void PlatformRenderer::ApplyLights() {}
void PlatformRenderer::DisableLights() {}
void PlatformRenderer::ClearLights() {}
PlatformVertexBuffer* PlatformRenderer::CreateVertexBuffer(u32, u32) { return nullptr; }
bool PlatformRenderer::LockVertexBuffer(PlatformVertexBuffer*, void**) { return false; }
void PlatformRenderer::UnlockVertexBuffer(PlatformVertexBuffer*) {}
u32 PlatformRenderer::ReleaseVertexBuffer(PlatformVertexBuffer*) { return 0; }
PlatformTexture* PlatformRenderer::CreateTexture(u32, u32, const void*) { return nullptr; }
PlatformTexture* PlatformRenderer::CreateTextureFromMemory(const void*, u32) { return nullptr; }
PlatformTexture* PlatformRenderer::CreateTextureFromFile(const char*) { return nullptr; }
PlatformTexture* PlatformRenderer::CreateTextureFromFile(const char16_t*) { return nullptr; }
bool PlatformRenderer::GetTextureSize(const PlatformTexture*, u32*, u32*) const { return false; }
u32 PlatformRenderer::ReleaseTexture(PlatformTexture*) { return 0; }
u32 PlatformRenderer::SetTexture(PlatformTexture*) { return 0; }
u32 PlatformRenderer::DrawTriangles(PlatformVertexBuffer*, u32, const Matrix*) { return 1; }
PlatformTexture* PlatformRenderer::BeginRenderToTexture(u32, u32) { return nullptr; }
void PlatformRenderer::EndRenderToTexture() {}
bool PlatformRenderer::ReadBackBuffer(Image*) { return false; }
bool PlatformRenderer::ReadTexture(const PlatformTexture*, Image*) { return false; }
void PlatformRenderer::FlushQueuedWork() {}
