// Reading what a screen font has batched this frame: its vertices, and whether a text drawn again
// exactly as the program draws it repeats a stretch of the frame's batch (so a test can tell that
// the frame shows that text, at that place, size, depth and colour).
#pragma once
#include <cstring>
#include <functional>
#include <vector>

#include "Core/Platform/PlatformScreenFont.h"
#include "Core/Platform/RenderDevice.h"
#include "Core/Types.h"

// One vertex of a screen font's batched text, as the font fills its buffer.
struct TextVertex {
  f32 x, y, z, u, v;
  u32 colour;
};
static_assert(sizeof(TextVertex) == 24);

// Vertices from..to of the font's current batch.
inline std::vector<TextVertex> FontBatch(const PlatformScreenFont* font, u32 from, u32 to) {
  const PlatformVertexBuffer* buffer = font->GetVertexBuffer(font->GetCurrentBuffer());
  std::vector<TextVertex> out(to > from ? to - from : 0);
  if (!out.empty())
    std::memcpy(out.data(), buffer->data.data() + from * sizeof(TextVertex), out.size() * sizeof(TextVertex));
  return out;
}

// True when the first `frameCount` vertices of the font's batch hold what `draw` adds to it (draw
// appends to the batch; its vertices are compared with every stretch of the frame's).
inline bool BatchHolds(const PlatformScreenFont* font, u32 frameCount, const std::function<void()>& draw) {
  const u32 before = font->GetVertexCount();
  draw();
  const u32 after = font->GetVertexCount();
  if (after <= before) return false;
  const std::vector<TextVertex> frame = FontBatch(font, 0, frameCount);
  const std::vector<TextVertex> expected = FontBatch(font, before, after);
  for (size_t start = 0; start + expected.size() <= frame.size(); ++start) {
    bool all = true;
    for (size_t i = 0; i < expected.size() && all; ++i)
      all = std::memcmp(&frame[start + i], &expected[i], sizeof(TextVertex)) == 0;
    if (all) return true;
  }
  return false;
}
