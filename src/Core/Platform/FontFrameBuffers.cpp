/*
 * Creates, releases and draws the vertex buffers of a frame's text, and logs a lasting shortage
 * once.
 */
#include "Core/Platform/FontFrameBuffers.h"

#include "Core/Log.h"
#include "Core/Platform/PlatformRenderer.h"

void ShortageNotice::Report(const char* line) {
  if (!m_Said) LogError("%s", line);
  m_Said = true;
  // Set on repeats too, so NextFrame keeps m_Said while the shortage lasts.
  m_ThisFrame = true;
}

void FontFrameBuffers::Create(PlatformRenderer& renderer, u32 stride) {
  buffers[0] = renderer.CreateVertexBuffer(capacity, stride);
  buffers[1] = renderer.CreateVertexBuffer(capacity, stride);
}

void FontFrameBuffers::Release(PlatformRenderer* renderer) {
  if (renderer) {
    for (PlatformVertexBuffer*& buffer : buffers) {
      if (buffer) renderer->ReleaseVertexBuffer(buffer);
      buffer = nullptr;
    }
  }
  count = 0;
  current = 0;
}

void FontFrameBuffers::Flush(PlatformRenderer* renderer, u32 shader, PlatformTexture* texture) const {
  if (count == 0 || !renderer) return;
  renderer->SetShader(shader);
  renderer->SetTexture(texture);
  // Three vertices make a triangle, so 12 vertices, two glyph quads, draw as 4.
  renderer->DrawTriangles(buffers[current], count / 3, renderer->GetScreenMatrix());
}
