// Image files in memory: PNG (libpng), JPEG (libjpeg) and TGA (our own reader) decoded into 32-bit
// pixels, and pictures written as PNG (screenshots, tests).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Types.h"

// Pixels of 4 bytes, rows from the top, tightly packed. The byte order is the one named by the function
// that filled it: RGBA (read-back, PNG writing) or BGRA (textures, decoding).
struct Image {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> pixels;

  const u8* At(u32 x, u32 y) const { return &pixels[(size_t(y) * width + x) * 4]; }
  u8* At(u32 x, u32 y) { return &pixels[(size_t(y) * width + x) * 4]; }
};

// The largest side a decoded image may have.
inline constexpr u32 kMaxImageSide = 8192;

// Decodes a PNG, JPEG or TGA file held in memory into BGRA pixels (the texture layout). Images without
// alpha come out opaque. False (and a log line) for anything it cannot read.
[[nodiscard]] bool DecodeImage(const void* data, size_t size, Image* bgra);
// logFailures false: the same, without the log line (for callers that report nothing themselves).
[[nodiscard]] bool DecodePng(const void* data, size_t size, Image* bgra, bool logFailures = true);
[[nodiscard]] bool DecodeJpeg(const void* data, size_t size, Image* bgra);
[[nodiscard]] bool DecodeTga(const void* data, size_t size, Image* bgra);

// Swaps the first and third byte of every pixel (RGBA <-> BGRA).
void SwapRedBlue(Image* image);

// Writes RGBA pixels as a PNG file (true on success), or into memory.
[[nodiscard]] bool WritePng(const std::filesystem::path& path, const Image& rgba);
[[nodiscard]] bool EncodePng(const Image& rgba, std::vector<u8>* file);
// Writes BGRA pixels as a TGA of 32 bits with alpha, rows from the top; run-length packed when asked.
[[nodiscard]] bool EncodeTga(const Image& bgra, std::vector<u8>* file, bool runLength = false);
