#include "Pieces/UserFaces.h"

#include <png.h>

#include <cstring>
#include <string>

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
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    png_image_free(&image);
    return false;
  }
  if (image.width != UserFaceImage::kSide || image.height != UserFaceImage::kSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  const bool ok = png_image_finish_read(&image, nullptr, out->pixels, 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}
