/*
 * Shows one image as a textured quad drawn through the renderer. Load makes the texture and a
 * six-vertex buffer once, Draw places that fixed quad with a scaling matrix followed by the screen
 * matrix, and Release gives both objects back. The loaded flag ties them together: it is set only
 * after the vertices have been uploaded, and Draw does nothing without it.
 */
#include "Core/Platform/PlatformLogo.h"

#include <cstring>

#include "Core/Log.h"
#include "Core/Math.h"

namespace {
struct LogoVertex {
  f32 x, y, z, u, v;
  u32 colour;
};
// The vertices are copied as raw bytes, so the struct must match the 24-byte stride the textured
// and coloured shaders read.
static_assert(sizeof(LogoVertex) == 24);

// Two triangles over the square -1..1, texture v growing downwards.
const LogoVertex kLogoQuad[6] = {
    {-1, -1, 0, 0, 1, 0xFFFFFFFF}, {-1, 1, 0, 0, 0, 0xFFFFFFFF}, {1, 1, 0, 1, 0, 0xFFFFFFFF},
    {1, 1, 0, 1, 0, 0xFFFFFFFF},   {1, -1, 0, 1, 1, 0xFFFFFFFF}, {-1, -1, 0, 0, 1, 0xFFFFFFFF},
};
}  // namespace

PlatformLogo* PlatformLogo::Load(PlatformRenderer* renderer, const char16_t* path, f32 scaleX, f32 scaleY) {
  m_ScaleX = scaleX;
  m_ScaleY = scaleY;
  m_Renderer = renderer;
  m_Buffer = nullptr;
  m_Loaded = 0;
  if (!renderer) return this;
  PlatformTexture* texture = renderer->CreateTextureFromFile(path);
  if (!texture) {
    LogError("Failed to load PlatformLogo\t%#x\n", 1u);
    return this;
  }
  m_Texture = texture;
  u32 w = 0, h = 0;
  renderer->GetTextureSize(texture, &w, &h);
  m_Width = f32(w);
  m_Height = f32(h);
  m_Buffer = renderer->CreateVertexBuffer(6, sizeof(LogoVertex));
  void* data = nullptr;
  // A failure here keeps the texture, and the buffer if there is one, for Release to free.
  if (!m_Buffer || !renderer->LockVertexBuffer(m_Buffer, &data)) return this;
  std::memcpy(data, kLogoQuad, sizeof(kLogoQuad));
  renderer->UnlockVertexBuffer(m_Buffer);
  m_Loaded = 1;
  return this;
}

u32 PlatformLogo::Draw() {
  if (!m_Loaded || !m_Renderer) return 0;
  Matrix scaling, matrix;
  scaling.SetScaling(m_ScaleX, m_ScaleY, 1);
  // Scaling comes first, so the scales are in the screen matrix's units.
  scaling.Multiply(matrix, *m_Renderer->GetScreenMatrix());
  m_Renderer->SetShader(kShaderNoPreDiffuseTexture);
  m_Renderer->SetTexture(m_Texture);
  m_Renderer->DrawTriangles(m_Buffer, 2, &matrix);
  return 0;
}

// The texture goes back with the buffer, and a released logo draws nothing.
void PlatformLogo::Release() {
  if (m_Renderer && m_Buffer) m_Renderer->ReleaseVertexBuffer(m_Buffer);
  if (m_Renderer && m_Texture) m_Renderer->ReleaseTexture(m_Texture);
  m_Buffer = nullptr;
  m_Texture = nullptr;
  m_Loaded = 0;
}
