// Writes a movie file in an open format FFmpeg reads back: VP8 video (with an alpha plane on request)
// and Vorbis sound in WebM, or Theora and Vorbis in Ogg. The data generator makes the game's movies
// with it and tests make the movies they need; both are bit-exact for the same input.
#pragma once
#include <filesystem>
#include <functional>
#include <vector>

#include "Core/Types.h"

struct MovieWriteParams {
  u32 width = 320;
  u32 height = 180;
  u32 framesPerSecond = 15;
  u32 frameCount = 30;
  bool alpha = false;       // VP8 with an alpha plane (WebM only)
  bool theora = false;      // Theora and Vorbis in Ogg instead of VP8 and Vorbis in WebM
  bool fullRange = false;   // mark and encode the picture as full-range (JFIF) YUV
  u32 sampleRate = 22050;   // of the sound track; no track when the samples are empty
  u32 channels = 2;
  u32 videoBitRate = 400000;
};

// Paints frame `index` as width x height pixels of R, G, B, A bytes, rows from the top.
using MoviePainter = std::function<void(u32 index, u8* rgba)>;

// Encodes the frames and the sound (interleaved i16, params.channels per frame; may be empty) and
// writes the file. False when an encoder or the file fails.
[[nodiscard]] bool WriteMovieFile(const std::filesystem::path& path, const MovieWriteParams& params,
                                  const MoviePainter& paint, const std::vector<i16>& sound);
