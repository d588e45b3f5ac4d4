// JPEG writing (libjpeg): baseline, one pass, chroma halved both ways (2x2 sampling), at the
// quality asked for. Used for the playlists' preview pictures.
#pragma once
#include <vector>

#include "Core/Types.h"

// Encodes width x height pixels of 3 bytes (red, green, blue), rows from the top. False (and a log
// line) when the sizes are 0, too large or the encoder fails.
bool EncodeJpeg(const u8* rgb, u32 width, u32 height, int quality, std::vector<u8>* file);
