#include "Pieces/UserFaces.h"

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Core/Platform/ImageCodec.h"

namespace {
// A face file far larger than any 128 x 128 picture is not read into memory at all.
constexpr std::uintmax_t kMaxFaceFileSize = 16u << 20;

// The PNG signature and the first chunk, which must be the header: 4 bytes of length, "IHDR",
// then the width and the height as big-endian 32-bit numbers.
constexpr u8 kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kHeaderTypeOffset = 12;
constexpr size_t kWidthOffset = 16;
constexpr size_t kHeightOffset = 20;
constexpr size_t kHeaderEnd = 24;

u32 ReadU32BE(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]); }

// True when the file starts like a PNG whose header gives the face size.
bool IsFaceSizedPng(const std::vector<u8>& file) {
  if (file.size() < kHeaderEnd || std::memcmp(file.data(), kPngSignature, sizeof kPngSignature) != 0) return false;
  if (std::memcmp(file.data() + kHeaderTypeOffset, "IHDR", 4) != 0) return false;
  return ReadU32BE(file.data() + kWidthOffset) == UserFaceImage::kSide &&
         ReadU32BE(file.data() + kHeightOffset) == UserFaceImage::kSide;
}
}  // namespace

bool IsUserFaceFileName(const std::filesystem::path& name) {
  const std::string text = name.filename().string();
  if (text.size() < 4) return false;
  static const char kSuffix[] = ".png";
  for (size_t i = 0; i < 4; ++i) {
    char c = text[text.size() - 4 + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kSuffix[i]) return false;
  }
  return true;
}

bool ReadUserFacePng(const std::filesystem::path& file, UserFaceImage* out) {
  if (!out) return false;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size < kHeaderEnd || size > kMaxFaceFileSize) return false;
  std::vector<u8> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
  if (!IsFaceSizedPng(bytes)) return false;
  Image image;
  if (!DecodePng(bytes.data(), bytes.size(), &image, false)) return false;
  if (image.width != UserFaceImage::kSide || image.height != UserFaceImage::kSide ||
      image.pixels.size() != UserFaceImage::kBytes)
    return false;
  SwapRedBlue(&image);
  std::memcpy(out->pixels, image.pixels.data(), UserFaceImage::kBytes);
  return true;
}
