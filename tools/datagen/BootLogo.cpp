// Writes the start-up splash picture that the title screen shows with PlatformLogo: BootUp/ESRB_720p.tga,
// 1280 x 720, 32 bits. A framed panel on a dark gradient, drawn from a few shapes so the same sources
// always give the same bytes. The panel stays inside the middle of the picture, the part the logo's quad
// leaves uncovered by the letterbox.
#include <cmath>
#include <vector>

#include "Core/Platform/ImageCodec.h"
#include "Datagen.h"

namespace {
constexpr u32 kWidth = 1280, kHeight = 720;

struct Colour {
  u8 r, g, b;
};

void Put(Image& image, u32 x, u32 y, Colour c) {
  u8* p = image.At(x, y);
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
  p[3] = 255;
}

void Box(Image& image, u32 x0, u32 y0, u32 x1, u32 y1, Colour c) {
  for (u32 y = y0; y < y1; ++y)
    for (u32 x = x0; x < x1; ++x) Put(image, x, y, c);
}
}  // namespace

DATAGEN_STEP(BootLogo, 12) {
  Image image{kWidth, kHeight, std::vector<u8>(size_t(kWidth) * kHeight * 4)};
  for (u32 y = 0; y < kHeight; ++y) {
    const u32 t = y * 255 / (kHeight - 1);
    const Colour c{u8(16 - t * 12 / 255), u8(24 - t * 18 / 255), u8(64 - t * 40 / 255)};
    for (u32 x = 0; x < kWidth; ++x) Put(image, x, y, c);
  }
  // The panel: a black frame around white.
  const u32 left = 360, top = 160, right = 920, bottom = 560;
  Box(image, left, top, right, bottom, {0, 0, 0});
  Box(image, left + 8, top + 8, right - 8, bottom - 8, {250, 248, 240});
  // Three stripes and a disc.
  Box(image, left + 40, top + 40, right - 200, top + 90, {214, 52, 44});
  Box(image, left + 40, top + 120, right - 200, top + 170, {240, 190, 40});
  Box(image, left + 40, top + 200, right - 200, top + 250, {30, 150, 140});
  const f32 cx = right - 110.0f, cy = top + 145.0f, radius = 70.0f;
  for (u32 y = top + 60; y < top + 230; ++y)
    for (u32 x = right - 190; x < right - 30; ++x) {
      const f32 dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= radius * radius) Put(image, x, y, {40, 60, 160});
    }
  Box(image, left + 40, bottom - 110, right - 40, bottom - 40, {20, 20, 20});
  std::vector<u8> file;
  if (!EncodeTga(image, &file, true)) return false;
  return datagen::WriteFile(ctx.out / "BootUp" / "ESRB_720p.tga", file.data(), file.size());
}
