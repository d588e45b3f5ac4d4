/*
 * Turns PNG, JPEG and TGA bytes into 32-bit BGRA pixels and writes pixels back as PNG or TGA.
 * DecodeImage picks the reader from the leading bytes and hands over to DecodePng, DecodeJpeg or
 * DecodeTga, which check the dimensions before they allocate the pixel buffer. PNG goes through
 * libpng's simplified API, JPEG through libjpeg with errors turned into a jump back to the caller,
 * and TGA through the bounds-checked ByteReader. WritePng encodes with EncodePng and then saves
 * the bytes. The functions share no state, and an output image or buffer is meaningful only after
 * a true result.
 */
#include "Core/Platform/ImageCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "Core/Log.h"

namespace {
// Caps a decoded picture at 8192 x 8192 x 4 = 268,435,456 bytes, so the sizes computed from both
// sides stay far from overflow. A zero side is refused too, which lets later code index the first
// pixel.
bool SizeAllowed(u32 width, u32 height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// ---- TGA ----

// Reads little-endian fields from a byte range; every read checks the range first.
class ByteReader {
 public:
  ByteReader(const u8* data, size_t size) : m_Data(data), m_Size(size) {}
  // m_Pos never passes m_Size, so the subtraction cannot wrap. Adding n to m_Pos instead could
  // overflow for a huge n and let a bad read through.
  bool Has(size_t n) const { return n <= m_Size - m_Pos; }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    m_Pos += n;
    return true;
  }
  bool U8(u8* v) {
    if (!Has(1)) return false;
    *v = m_Data[m_Pos++];
    return true;
  }
  bool U16(u16* v) {
    if (!Has(2)) return false;
    *v = u16(m_Data[m_Pos] | (m_Data[m_Pos + 1] << 8));
    m_Pos += 2;
    return true;
  }
  // Hands out a pointer into the caller's data without copying, so it is valid only as long as
  // that data is.
  const u8* Take(size_t n) {
    if (!Has(n)) return nullptr;
    const u8* p = m_Data + m_Pos;
    m_Pos += n;
    return p;
  }

 private:
  const u8* m_Data;
  size_t m_Size;
  size_t m_Pos = 0;
};

// One TGA pixel of the given size to blue, green, red, alpha.
void TgaPixel(const u8* p, u32 bytes, bool grey, bool attributeIsAlpha, u8* out) {
  // Callers pass sizes from 1 to 4 only, which is why the default case can read four bytes.
  switch (bytes) {
    case 1:
      out[0] = out[1] = out[2] = p[0];
      out[3] = 255;
      break;
    case 2:
      if (grey) {
        out[0] = out[1] = out[2] = p[0];
        out[3] = p[1];
      } else {
        u16 v = u16(p[0] | (p[1] << 8));
        // Stretches 5 bits to 8 so that 31 becomes 255 and 16 becomes 131. The value 0x7C00 has
        // just the red bits set and gives blue 0, green 0, red 255.
        out[0] = u8(((v >> 0) & 31) * 255 / 31);
        out[1] = u8(((v >> 5) & 31) * 255 / 31);
        out[2] = u8(((v >> 10) & 31) * 255 / 31);
        out[3] = attributeIsAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
      }
      break;
    case 3:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = 255;
      break;
    default:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = p[3];
      break;
  }
}

// ---- JPEG ----

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to the manager, and JpegErrorExit
  // casts it to the whole JpegError to reach the jump buffer.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg expects this handler not to return, and its default one ends the process. The message is
// formatted and logged before the jump, while the decoder state still exists.
void JpegErrorExit(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  LogError("JPEG image not read: %s\n", text);
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Replaces libjpeg's own printing of warnings and traces, so a damaged JPEG that can still be
// decoded comes out without a message.
void JpegSilence(j_common_ptr, int) {}
}  // namespace

bool DecodeImage(const void* data, size_t size, Image* bgra) {
  const u8* p = static_cast<const u8*>(data);
  if (!p || size == 0) return false;
  // The formats with a signature are tried first. TGA has none at its start, so it takes whatever
  // is left and relies on its header checks to refuse other data.
  if (size >= 8 && png_sig_cmp(p, 0, 8) == 0) return DecodePng(data, size, bgra);
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return DecodeJpeg(data, size, bgra);
  return DecodeTga(data, size, bgra);
}

bool DecodePng(const void* data, size_t size, Image* bgra, bool logFailures) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    if (logFailures) LogError("PNG image not read: %s\n", image.message);
    return false;
  }
  // After the begin call just the header has been read, so an oversized picture is turned away
  // before its pixels are allocated.
  if (!SizeAllowed(image.width, image.height)) {
    if (logFailures) LogError("PNG image of %u by %u pixels is too large\n", image.width, image.height);
    png_image_free(&image);
    return false;
  }
  // Setting the format between begin and finish makes libpng convert to 4-byte BGRA whatever the
  // file holds. PNG_IMAGE_SIZE depends on it as well, so it must come before the allocation.
  image.format = PNG_FORMAT_BGRA;
  bgra->width = image.width;
  bgra->height = image.height;
  bgra->pixels.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, bgra->pixels.data(), 0, nullptr)) {
    if (logFailures) LogError("PNG image not read: %s\n", image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

bool DecodeJpeg(const void* data, size_t size, Image* bgra) {
  jpeg_decompress_struct info;
  JpegError error;
  std::vector<u8> row;
  std::vector<u8> pixels;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegSilence;
  // Errors raised by the libjpeg calls below land here with a nonzero value. The handler and this
  // jump point must be in place before the first of those calls.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const u32 width = info.output_width, height = info.output_height;
  // The output size is settled by jpeg_start_decompress, so the check comes after it and ahead of
  // the two buffers.
  if (!SizeAllowed(width, height) || info.output_components != 3) {
    LogError("JPEG image of %u by %u pixels not read\n", width, height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  row.resize(size_t(width) * 3);
  pixels.resize(size_t(width) * height * 4);
  while (info.output_scanline < height) {
    // The row number is taken before reading, because jpeg_read_scanlines advances
    // output_scanline.
    u32 y = info.output_scanline;
    JSAMPROW rows[1] = {row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    u8* out = &pixels[size_t(y) * width * 4];
    for (u32 x = 0; x < width; ++x) {
      out[x * 4 + 0] = row[x * 3 + 2];
      out[x * 4 + 1] = row[x * 3 + 1];
      out[x * 4 + 2] = row[x * 3 + 0];
      out[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  bgra->width = width;
  bgra->height = height;
  // The caller's image is touched only once the whole file has been decoded, so a failed JPEG
  // leaves it as it was.
  bgra->pixels.swap(pixels);
  return true;
}

bool DecodeTga(const void* data, size_t size, Image* bgra) {
  ByteReader in(static_cast<const u8*>(data), size);
  u8 idLength, mapType, type, mapEntryBits, bits, descriptor;
  u16 mapFirst, mapLength, xOrigin, yOrigin, width, height;
  // The reads follow the 18-byte header layout, and the first one that fails stops the chain.
  // Reordering them would assign the bytes to the wrong fields.
  if (!in.U8(&idLength) || !in.U8(&mapType) || !in.U8(&type) || !in.U16(&mapFirst) || !in.U16(&mapLength) ||
      !in.U8(&mapEntryBits) || !in.U16(&xOrigin) || !in.U16(&yOrigin) || !in.U16(&width) || !in.U16(&height) ||
      !in.U8(&bits) || !in.U8(&descriptor)) {
    LogError("TGA image not read: the header is cut short\n");
    return false;
  }
  // Run-length types are the plain ones plus 8: type 10 gives kind 2, packed true colour. Type 8
  // stays kind 8 and is refused below, as is 12, which becomes kind 4.
  const bool rle = type >= 9;
  const u8 kind = rle ? u8(type - 8) : type;  // 1 colour-mapped, 2 true colour, 3 grey
  const bool validKind = (type >= 1 && type <= 3) || (type >= 9 && type <= 11);
  const bool validBits = (kind == 1 && bits == 8) || (kind == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) ||
                         (kind == 3 && (bits == 8 || bits == 16));
  if (!validKind || !validBits || mapType > 1 || (kind == 1 && mapType != 1)) {
    LogError("TGA image not read: image type %u with %u bits is not supported\n", type, bits);
    return false;
  }
  if (!SizeAllowed(width, height)) {
    LogError("TGA image of %u by %u pixels not read\n", width, height);
    return false;
  }
  if (!in.Skip(idLength)) {
    LogError("TGA image not read: cut short\n");
    return false;
  }
  // The low four descriptor bits count the alpha bits per pixel. When they are 0, the top bit of a
  // 16-bit pixel is ignored and the pixel is opaque.
  const bool attributeIsAlpha = (descriptor & 0x0F) != 0;
  const bool grey = kind == 3;
  // The colour map, already converted to blue, green, red, alpha.
  std::vector<u8> palette;
  // A true-colour or grey file may carry a map too. It has to be consumed even then, since the
  // pixels start right after it.
  if (mapType == 1) {
    // Rounds up to whole bytes: 15 bits take 2 and 24 take 3. An entry size of 0 bits gives 0 and
    // is refused.
    const u32 entryBytes = (mapEntryBits + 7) / 8;
    if (entryBytes < 2 || entryBytes > 4) {
      LogError("TGA image not read: colour map entries of %u bits\n", mapEntryBits);
      return false;
    }
    const u8* map = in.Take(size_t(mapLength) * entryBytes);
    if (!map) {
      LogError("TGA image not read: cut short\n");
      return false;
    }
    // Indices count from 0 while the file stores entries from mapFirst on. With mapFirst 16 and
    // mapLength 240 the palette has 256 entries, and the first 16 stay zero.
    palette.resize(size_t(mapFirst + mapLength) * 4, 0);
    for (u32 i = 0; i < mapLength; ++i)
      TgaPixel(map + i * entryBytes, entryBytes, false, attributeIsAlpha, &palette[(mapFirst + i) * 4]);
  }
  const u32 pixelBytes = (bits + 7) / 8;
  const size_t count = size_t(width) * height;
  std::vector<u8> linear(count * 4);
  // Converts one stored pixel to BGRA. It fails only for a palette index beyond the map, which the
  // callers treat as damaged data.
  auto convert = [&](const u8* p, u8* out) -> bool {
    if (kind == 1) {
      size_t index = p[0];
      if (index * 4 + 4 > palette.size()) return false;
      std::memcpy(out, &palette[index * 4], 4);
      return true;
    }
    TgaPixel(p, pixelBytes, grey, attributeIsAlpha, out);
    return true;
  };
  size_t done = 0;
  // An unpacked image is done in one turn with run equal to count. Leaving the loop early keeps
  // done below count, which is how the check after it recognises a failure.
  while (done < count) {
    size_t run = 1;
    bool repeat = false;
    if (rle) {
      u8 header;
      if (!in.U8(&header)) break;
      // The low seven bits hold the length minus one and the top bit marks a repeat: 0x83 means
      // one stored pixel used 4 times, 0x03 means 4 pixels stored in full.
      run = (header & 0x7F) + 1u;
      repeat = (header & 0x80) != 0;
      // A packet never runs past the image.
      if (run > count - done) run = count - done;
    } else {
      run = count;
    }
    if (repeat) {
      const u8* p = in.Take(pixelBytes);
      if (!p) break;
      u8 value[4];
      if (!convert(p, value)) break;
      for (size_t i = 0; i < run; ++i) std::memcpy(&linear[(done + i) * 4], value, 4);
    } else {
      const u8* p = in.Take(run * pixelBytes);
      if (!p) break;
      size_t i = 0;
      for (; i < run; ++i)
        if (!convert(p + i * pixelBytes, &linear[(done + i) * 4])) break;
      if (i != run) break;
    }
    done += run;
  }
  if (done != count) {
    LogError("TGA image not read: the pixels are cut short or damaged\n");
    return false;
  }
  // Rows are stored bottom first unless the descriptor says top first; columns may run right to left.
  const bool topFirst = (descriptor & 0x20) != 0;
  const bool rightFirst = (descriptor & 0x10) != 0;
  bgra->width = width;
  bgra->height = height;
  bgra->pixels.resize(count * 4);
  for (u32 y = 0; y < height; ++y) {
    // Output rows run from the top, so for a bottom-first file of height 4, output row 0 comes
    // from stored row 3.
    const u32 sy = topFirst ? y : height - 1 - y;
    for (u32 x = 0; x < width; ++x) {
      const u32 sx = rightFirst ? width - 1 - x : x;
      std::memcpy(&bgra->pixels[(size_t(y) * width + x) * 4], &linear[(size_t(sy) * width + sx) * 4], 4);
    }
  }
  return true;
}

void SwapRedBlue(Image* image) {
  for (size_t i = 0; i + 3 < image->pixels.size(); i += 4) std::swap(image->pixels[i], image->pixels[i + 2]);
}

bool WritePng(const std::filesystem::path& path, const Image& rgba) {
  std::vector<u8> file;
  if (!EncodePng(rgba, &file)) return false;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes
  // buffered data, so its result counts towards success.
  ok = (std::fclose(out) == 0) && ok;
  return ok;
}

bool EncodePng(const Image& rgba, std::vector<u8>* file) {
  if (!SizeAllowed(rgba.width, rgba.height) || rgba.pixels.size() < size_t(rgba.width) * rgba.height * 4) return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = rgba.width;
  image.height = rgba.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  // With no memory given, libpng only reports the size needed. The second call writes the data,
  // and the last resize trims the vector to the bytes really used.
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.pixels.data(), 0, nullptr)) return false;
  file->resize(bytes);
  if (!png_image_write_to_memory(&image, file->data(), &bytes, 0, rgba.pixels.data(), 0, nullptr)) return false;
  file->resize(bytes);
  return true;
}

bool EncodeTga(const Image& bgra, std::vector<u8>* file, bool runLength) {
  // The limit is what the header's 16-bit fields can hold, so sides above kMaxImageSide can be
  // written here although DecodeTga refuses them.
  if (bgra.width == 0 || bgra.height == 0 || bgra.width > 0xFFFF || bgra.height > 0xFFFF ||
      bgra.pixels.size() < size_t(bgra.width) * bgra.height * 4)
    return false;
  const u8 header[18] = {0, 0, u8(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         u8(bgra.width), u8(bgra.width >> 8), u8(bgra.height), u8(bgra.height >> 8), 32,
                         0x28};  // 8 alpha bits, rows from the top
  file->assign(header, header + 18);
  if (!runLength) {
    file->insert(file->end(), bgra.pixels.begin(), bgra.pixels.begin() + size_t(bgra.width) * bgra.height * 4);
    return true;
  }
  // Packets of at most 128 pixels that stay within a row: repeats of one pixel, or raw runs.
  for (u32 y = 0; y < bgra.height; ++y) {
    const u8* row = bgra.At(0, y);
    auto same = [row](u32 a, u32 b) { return std::memcmp(row + a * 4, row + b * 4, 4) == 0; };
    u32 x = 0;
    while (x < bgra.width) {
      u32 run = 1;
      while (x + run < bgra.width && run < 128 && same(x, x + run)) ++run;
      if (run >= 2) {
        file->push_back(u8(0x80 | (run - 1)));
        file->insert(file->end(), row + x * 4, row + x * 4 + 4);
        x += run;
        continue;
      }
      // A raw run ends just before two equal pixels, leaving them to a repeat packet. The row A B
      // C C C becomes 0x01 A B and then 0x82 C, 14 bytes instead of 20.
      u32 raw = 1;
      while (x + raw < bgra.width && raw < 128 && !(x + raw + 1 < bgra.width && same(x + raw, x + raw + 1))) ++raw;
      file->push_back(u8(raw - 1));
      file->insert(file->end(), row + x * 4, row + (x + raw) * 4);
      x += raw;
    }
  }
  return true;
}
