// Small helpers for the renderer's tests: quads in the three vertex layouts, solid textures, pixel checks.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Platform/ImageCodec.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Math.h"

namespace rendertest {

// 6 vertices x, y, z, u, v covering [x0, x1] x [y0, y1], v growing downwards.
inline PlatformVertexBuffer* TexturedQuad(PlatformRenderer* r, f32 x0, f32 y0, f32 x1, f32 y1) {
  const f32 v[6][5] = {{x0, y0, 0, 0, 1}, {x0, y1, 0, 0, 0}, {x1, y1, 0, 1, 0},
                       {x1, y1, 0, 1, 0}, {x1, y0, 0, 1, 1}, {x0, y0, 0, 0, 1}};
  PlatformVertexBuffer* b = r->CreateVertexBuffer(6, 20);
  void* data = nullptr;
  if (b && r->LockVertexBuffer(b, &data)) {
    std::memcpy(data, v, sizeof(v));
    r->UnlockVertexBuffer(b);
  }
  return b;
}

struct ColouredVertex {
  f32 x, y, z;
  u32 colour;  // device colour 0xAARRGGBB
};

inline PlatformVertexBuffer* ColouredQuad(PlatformRenderer* r, f32 x0, f32 y0, f32 x1, f32 y1, u32 argb) {
  const ColouredVertex v[6] = {{x0, y0, 0, argb}, {x0, y1, 0, argb}, {x1, y1, 0, argb},
                               {x1, y1, 0, argb}, {x1, y0, 0, argb}, {x0, y0, 0, argb}};
  PlatformVertexBuffer* b = r->CreateVertexBuffer(6, 16);
  void* data = nullptr;
  if (b && r->LockVertexBuffer(b, &data)) {
    std::memcpy(data, v, sizeof(v));
    r->UnlockVertexBuffer(b);
  }
  return b;
}

// A width x height texture of one BGRA colour given as 0xAARRGGBB.
inline PlatformTexture* SolidTexture(PlatformRenderer* r, u32 argb, u32 width = 4, u32 height = 4) {
  std::vector<u32> pixels(size_t(width) * height, argb);  // little-endian: bytes B, G, R, A
  return r->CreateTexture(width, height, pixels.data());
}

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const Image& rgba, u32 x, u32 y) {
  const u8* p = rgba.At(x, y);
  return {p[0], p[1], p[2]};
}

// Within 2 levels per channel.
inline ::testing::AssertionResult Near(const Image& image, u32 x, u32 y, Rgb want, int tolerance = 2) {
  if (x >= image.width || y >= image.height) return ::testing::AssertionFailure() << "outside the image";
  Rgb got = PixelAt(image, x, y);
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", "
                                       << got.b << "), expected (" << want.r << ", " << want.g << ", " << want.b
                                       << ")";
}

inline const Matrix* Identity() {
  static const Matrix identity;
  return &identity;
}

}  // namespace rendertest
