// Players' face pictures: PNG files of exactly 128 by 128 pixels in the data folder's "UserFaces"
// folder, read at load into RGBA pixels for the player piece's user-face clip and for the online play
// code, which sends a local player's chosen face to its peers.
#pragma once
#include <filesystem>

#include "Core/Types.h"

// 128 x 128 pixels of 4 bytes in the order R, G, B, A, rows from the top.
struct UserFaceImage {
  static constexpr u32 kSide = 128;
  static constexpr u32 kBytes = kSide * kSide * 4;
  u8 pixels[kBytes];
};

// True for a file name ending in ".png" in any mix of cases ("Face.PNG", "a.Png").
bool IsUserFaceFileName(const std::filesystem::path& name);
// Decodes a PNG file into RGBA; false for a file that is not a PNG, does not decode or is not exactly
// 128 x 128 (the size is checked before any pixel is decoded). Nothing is logged.
[[nodiscard]] bool ReadUserFacePng(const std::filesystem::path& file, UserFaceImage* out);
