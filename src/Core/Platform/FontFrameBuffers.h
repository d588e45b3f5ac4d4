// The two vertex buffers a font collects a frame's batched text in: one fills while the one filled
// the frame before may still be drawing, and they swap at the start of every frame.
#pragma once
#include "Core/Types.h"

class PlatformRenderer;
class PlatformVertexBuffer;
struct PlatformTexture;

// The log line of a shortage that can last for many frames (more text than a buffer holds): said
// when the shortage starts, and again only after a frame has gone by without it.
class ShortageNotice {
 public:
  // Logs the line (it ends in "\n") unless this shortage has been said already.
  void Report(const char* line);
  // At the start of each frame: a frame without a report ends the shortage.
  void NextFrame() {
    if (!m_ThisFrame) m_Said = false;
    m_ThisFrame = false;
  }

 private:
  bool m_Said = false;
  bool m_ThisFrame = false;
};

struct FontFrameBuffers {
  PlatformVertexBuffer* buffers[2] = {nullptr, nullptr};
  u32 current = 0;   // the buffer this frame fills
  u32 count = 0;     // vertices in it so far
  u32 capacity = 0;  // vertices each buffer holds
  ShortageNotice full;  // glyphs that did not fit the frame's buffer

  // Makes both buffers of `capacity` vertices of stride bytes.
  void Create(PlatformRenderer& renderer, u32 stride);
  // Releases both buffers (with a renderer) and forgets them; the count and the current buffer go
  // back to 0.
  void Release(PlatformRenderer* renderer);
  // The other buffer, empty.
  void Swap() {
    current ^= 1;
    count = 0;
    full.NextFrame();
  }
  PlatformVertexBuffer* Current() const { return buffers[current]; }
  PlatformVertexBuffer* Buffer(u32 index) const { return index < 2 ? buffers[index] : nullptr; }
  // Draws this frame's vertices with the program and texture in screen space; nothing when there
  // are none or no renderer.
  void Flush(PlatformRenderer* renderer, u32 shader, PlatformTexture* texture) const;
};
