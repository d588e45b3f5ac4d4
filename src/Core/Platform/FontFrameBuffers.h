// The two vertex buffers a font collects a frame's batched text in: one fills while the one filled
// the frame before may still be drawing, and they swap at the start of every frame.
#pragma once
#include "Core/Types.h"

class PlatformRenderer;
class PlatformVertexBuffer;
struct PlatformTexture;

struct FontFrameBuffers {
  PlatformVertexBuffer* buffers[2] = {nullptr, nullptr};
  u32 current = 0;   // the buffer this frame fills
  u32 count = 0;     // vertices in it so far
  u32 capacity = 0;  // vertices each buffer holds

  // Makes both buffers of `capacity` vertices of stride bytes.
  void Create(PlatformRenderer& renderer, u32 stride);
  // Releases both buffers (with a renderer) and forgets them; the count and the current buffer go
  // back to 0.
  void Release(PlatformRenderer* renderer);
  // The other buffer, empty.
  void Swap() {
    current ^= 1;
    count = 0;
  }
  PlatformVertexBuffer* Current() const { return buffers[current]; }
  PlatformVertexBuffer* Buffer(u32 index) const { return index < 2 ? buffers[index] : nullptr; }
  // Draws this frame's vertices with the program and texture in screen space; nothing when there
  // are none or no renderer.
  void Flush(PlatformRenderer* renderer, u32 shader, PlatformTexture* texture) const;
};
