// Image files read into texture pixels: PNG, JPEG and TGA in their variants, and damaged files refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include "Core/Platform/ImageCodec.h"
#include "TestEnv.h"

namespace {
// A TGA of 2 x 2 pixels: blue, green on the top row; red, white below, as B, G, R, A.
const u8 kTopRow[2][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
// The last pixel has the only alpha other than 255, so a decoder that drops or overwrites alpha is
// noticed there. The four colours all differ, which exposes a flipped or mirrored picture.
const u8 kBottomRow[2][4] = {{0, 0, 255, 255}, {255, 255, 255, 128}};

std::vector<u8> Tga(u8 type, u8 bits, u8 descriptor, const std::vector<u8>& body, const std::vector<u8>& map = {},
                    u16 mapLength = 0, u8 mapBits = 0) {
  // The 18-byte TGA header, little-endian. The tests below patch it by offset: 0 is the length of
  // the ID field, 2 the type, 12 to 15 the width and height, 16 the bits per pixel. In the
  // descriptor, 0x20 means top row first, 0x10 right to left, and the low four bits give the
  // number of alpha bits.
  std::vector<u8> f = {0, u8(map.empty() ? 0 : 1), type, 0, 0, u8(mapLength), u8(mapLength >> 8), mapBits,
                       0, 0, 0, 0, 2, 0, 2, 0, bits, descriptor};
  // The format places the colour map between the header and the pixels.
  f.insert(f.end(), map.begin(), map.end());
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// With bytes = 3 the alpha of each pixel is left out, which gives the body of a 24-bit file.
std::vector<u8> Rows(bool topFirst, u32 bytes) {
  std::vector<u8> body;
  auto put = [&](const u8* p) { body.insert(body.end(), p, p + bytes); };
  if (topFirst) {
    put(kTopRow[0]), put(kTopRow[1]), put(kBottomRow[0]), put(kBottomRow[1]);
  } else {
    put(kBottomRow[0]), put(kBottomRow[1]), put(kTopRow[0]), put(kTopRow[1]);
  }
  return body;
}

// The size checks come first and end the helper on a mismatch, so the pixel reads stay inside the
// image. Colours are compared over three bytes, because the expected alpha depends on the file's
// depth.
void ExpectQuadrants(const Image& image, bool withAlpha) {
  ASSERT_EQ(image.width, 2u);
  ASSERT_EQ(image.height, 2u);
  EXPECT_EQ(0, std::memcmp(image.At(0, 0), kTopRow[0], 3));
  EXPECT_EQ(0, std::memcmp(image.At(1, 0), kTopRow[1], 3));
  EXPECT_EQ(0, std::memcmp(image.At(0, 1), kBottomRow[0], 3));
  EXPECT_EQ(0, std::memcmp(image.At(1, 1), kBottomRow[1], 3));
  EXPECT_EQ(image.At(1, 1)[3], withAlpha ? 128 : 255);
}
}  // namespace

TEST(ImageCodec, TgaLayoutsAllGiveTheSamePicture) {
  struct Case {
    const char* name;
    std::vector<u8> file;
    bool alpha;
  };
  std::vector<u8> rle;  // type 10: a raw packet of 2 (bottom row), a repeat packet is tested below
  // In a packet header a clear high bit means raw pixels and the low seven bits hold the count
  // less one, so 0x01 announces two pixels.
  rle.push_back(0x01);
  for (auto& p : kBottomRow) rle.insert(rle.end(), p, p + 4);
  rle.push_back(0x01);
  for (auto& p : kTopRow) rle.insert(rle.end(), p, p + 4);
  std::vector<u8> mirrored;  // columns right to left
  // Within each row the right pixel is written first, matching descriptor 0x38, which is 0x20 and
  // 0x10 plus eight alpha bits.
  for (auto* row : {kTopRow, kBottomRow}) {
    mirrored.insert(mirrored.end(), row[1], row[1] + 4);
    mirrored.insert(mirrored.end(), row[0], row[0] + 4);
  }
  const Case cases[] = {
      {"32 bits, bottom row first", Tga(2, 32, 0x08, Rows(false, 4)), true},
      {"32 bits, top row first", Tga(2, 32, 0x28, Rows(true, 4)), true},
      {"24 bits", Tga(2, 24, 0x00, Rows(false, 3)), false},
      {"run-length", Tga(10, 32, 0x08, rle), true},
      {"right to left, top first", Tga(2, 32, 0x38, mirrored), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), &image));
    ExpectQuadrants(image, c.alpha);
  }
}

TEST(ImageCodec, TgaGreyColourMappedAndRepeatPackets) {
  Image grey;
  // A grey value has to be spread over blue, green and red, with alpha filled in as 255.
  std::vector<u8> g = Tga(3, 8, 0x20, {0, 85, 170, 255});
  ASSERT_TRUE(DecodeTga(g.data(), g.size(), &grey));
  EXPECT_EQ(grey.At(1, 0)[0], 85);
  EXPECT_EQ(grey.At(1, 0)[2], 85);
  EXPECT_EQ(grey.At(1, 0)[3], 255);

  // Colour map of two 24-bit entries; indices top row first.
  std::vector<u8> m = Tga(1, 8, 0x20, {1, 0, 0, 1}, {10, 20, 30, 40, 50, 60}, 2, 24);
  Image mapped;
  ASSERT_TRUE(DecodeTga(m.data(), m.size(), &mapped));
  EXPECT_EQ(mapped.At(0, 0)[0], 40);
  EXPECT_EQ(mapped.At(1, 0)[2], 30);

  // One repeat packet covers the whole image.
  std::vector<u8> r = Tga(10, 24, 0x20, {0x83, 1, 2, 3});
  Image run;
  ASSERT_TRUE(DecodeTga(r.data(), r.size(), &run));
  EXPECT_EQ(run.At(1, 1)[0], 1);
  EXPECT_EQ(run.At(1, 1)[2], 3);
}

TEST(ImageCodec, TgaWriterRoundTripsPackedAndPlain) {
  Image picture{300, 3, {}};
  // The first 200 pixels are equal, more than the 128 one packet can hold. After them a lone pixel
  // alternates with a pair of 9s: 201, 9, 9, 204, 9, 9.
  for (u32 i = 0; i < 300 * 3; ++i) {
    // Long runs, short runs and lone pixels, across more than one packet's length.
    u8 v = u8(i < 200 ? 7 : (i % 3 == 0 ? i : 9));
    picture.pixels.insert(picture.pixels.end(), {v, u8(v + 1), u8(v + 2), 255});
  }
  size_t sizes[2] = {};
  for (bool packed : {false, true}) {
    std::vector<u8> file;
    ASSERT_TRUE(EncodeTga(picture, &file, packed));
    Image back;
    ASSERT_TRUE(DecodeTga(file.data(), file.size(), &back));
    EXPECT_EQ(back.pixels, picture.pixels) << packed;
    // Indexed by the flag: 0 is the plain file, 1 the packed one. The comparison after the loop
    // would fail if the flag were ignored.
    sizes[packed] = file.size();
  }
  EXPECT_LT(sizes[1], sizes[0]);
}

TEST(ImageCodec, DamagedFilesAreRefused) {
  // This file decodes, as the layout test shows, so each copy made from it is refused for its one
  // change alone.
  std::vector<u8> good = Tga(2, 32, 0x08, Rows(false, 4));
  std::vector<u8> shortBody(good.begin(), good.end() - 1);
  std::vector<u8> shortHeader(good.begin(), good.begin() + 10);
  std::vector<u8> badType = good;
  badType[2] = 7;
  std::vector<u8> badBits = good;
  badBits[16] = 12;
  std::vector<u8> zeroWidth = good;
  zeroWidth[12] = zeroWidth[13] = 0;
  std::vector<u8> huge = good;
  // 65535 x 65535 pixels of four bytes are about 17 GB, a size that does not fit in 32 bits,
  // claimed by a file with 16 bytes of pixels.
  huge[12] = 0xFF, huge[13] = 0xFF, huge[14] = 0xFF, huge[15] = 0xFF;
  std::vector<u8> longId = good;
  // An ID of 200 bytes would put the pixels at offset 218, but the file is 34 bytes long.
  longId[0] = 200;
  std::vector<u8> rleShort = Tga(10, 32, 0x08, {0x81, 1, 2, 3, 4});  // two of four pixels
  // Index 2 lies just past a map of two entries.
  std::vector<u8> indexOutside = Tga(1, 8, 0x20, {0, 1, 2, 1}, {1, 2, 3, 4, 5, 6}, 2, 24);
  // Both files carry a genuine signature and then break off inside their first segment, so they
  // must fail in their own decoders.
  std::vector<u8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0};
  std::vector<u8> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
  const std::vector<u8>* cases[] = {&shortBody, &shortHeader, &badType, &badBits,      &zeroWidth,
                                    &huge,      &longId,      &rleShort, &indexOutside, &png, &jpeg};
  LogCapture quiet;
  int i = 0;
  for (const auto* c : cases) {
    Image image;
    EXPECT_FALSE(DecodeImage(c->data(), c->size(), &image)) << "case " << i;
    ++i;
  }
  Image image;
  EXPECT_FALSE(DecodeImage(nullptr, 0, &image));
}

TEST(ImageCodec, PngRoundTripAndJpegDecode) {
  Image rgba{3, 2, {}};
  for (u32 i = 0; i < 6; ++i) rgba.pixels.insert(rgba.pixels.end(), {u8(i * 40), u8(200 - i * 30), u8(i), u8(255 - i)});
  std::vector<u8> png;
  ASSERT_TRUE(EncodePng(rgba, &png));
  Image back;
  ASSERT_TRUE(DecodeImage(png.data(), png.size(), &back));
  // The pixels went in as R, G, B, A, while DecodeImage gives B, G, R, A.
  SwapRedBlue(&back);
  EXPECT_EQ(back.pixels, rgba.pixels);

  // A solid orange JPEG made here with libjpeg.
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* file = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one itself and leaves it to the caller, hence the free
  // after decoding. The pointer and size are final once compression has finished.
  jpeg_mem_dest(&info, &file, &size);
  info.image_width = 16;
  info.image_height = 8;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Derives its settings from in_color_space, which therefore has to be set before this call.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<u8> row(16 * 3);
  for (u32 x = 0; x < 16; ++x) row[x * 3] = 250, row[x * 3 + 1] = 140, row[x * 3 + 2] = 20;
  // libjpeg advances next_scanline with each row written, so the same row goes in eight times.
  while (info.next_scanline < 8) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Image jpg;
  ASSERT_TRUE(DecodeImage(file, size, &jpg));
  std::free(file);
  ASSERT_EQ(jpg.width, 16u);
  ASSERT_EQ(jpg.height, 8u);
  // JPEG is lossy, so the colours may be off by up to 4. It has no alpha, so that must come out as
  // exactly 255.
  const u8* p = jpg.At(7, 3);  // blue, green, red, alpha
  EXPECT_NEAR(p[2], 250, 4);
  EXPECT_NEAR(p[1], 140, 4);
  EXPECT_NEAR(p[0], 20, 4);
  EXPECT_EQ(p[3], 255);
}
