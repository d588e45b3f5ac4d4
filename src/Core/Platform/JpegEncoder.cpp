/*
 * Compresses RGB pixels into a JPEG held in memory. EncodeJpeg sets up libjpeg with a growing
 * memory destination, feeds it one row at a time and copies the result into the caller's vector.
 * Errors inside libjpeg reach OnError, which logs them and jumps back into EncodeJpeg to clean up
 * and return false.
 */
#include "Core/Platform/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "Core/Log.h"
#include "Core/Platform/ImageCodec.h"

namespace {
struct ErrorManager {
  // Has to be the first member, because OnError casts libjpeg's pointer to it back to
  // ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  LogError("JPEG encoder: %s\n", message);
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
}  // namespace

bool EncodeJpeg(const u8* rgb, u32 width, u32 height, int quality, std::vector<u8>* file) {
  if (!rgb || !file || width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
    LogError("JPEG encoder: no picture of %ux%u to encode\n", width, height);
    return false;
  }
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // 2x2 luma for each chroma sample (the defaults already, said here so they stay so).
  info.comp_info[0].h_samp_factor = 2;
  info.comp_info[0].v_samp_factor = 2;
  info.comp_info[1].h_samp_factor = info.comp_info[1].v_samp_factor = 1;
  info.comp_info[2].h_samp_factor = info.comp_info[2].v_samp_factor = 1;
  info.optimize_coding = FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg takes a non-const row pointer but only reads from it here.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // buffer and size hold their final values only after jpeg_finish_compress has flushed the last
  // bytes.
  file->assign(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}
