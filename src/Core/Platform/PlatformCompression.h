// zlib compression and inflation of whole buffers: one-call forms, and an object that keeps its
// streams between calls (so that a packet's worth is compressed without setting up zlib each time).
#pragma once
#include "Core/Types.h"

class PlatformCompression {
 public:
  PlatformCompression() = default;
  ~PlatformCompression();
  PlatformCompression(const PlatformCompression&) = delete;
  PlatformCompression& operator=(const PlatformCompression&) = delete;

  // As Compress and Uncompress, on this object's streams (made on first use, reset for each call).
  u32 CompressBlock(const void* source, u32 sourceLength, void* destination, u32* destinationLength);
  u32 UncompressBlock(const void* source, u32 sourceLength, void* destination, u32* destinationLength);

  // zlib stream at the default level. *destinationLength goes in as the room and comes out as the
  // compressed size. 0 on success; 1 on any zlib error (the length is then left as it was).
  [[nodiscard]] static u32 Compress(const void* source, u32 sourceLength, void* destination, u32* destinationLength);
  // Inflates a whole zlib stream in one call. 0 on success with *destinationLength set to the
  // inflated size; 1 when the inflater cannot start or the stream does not end within the source and
  // the room (corrupt or truncated input, or too little room).
  [[nodiscard]] static u32 Uncompress(const void* source, u32 sourceLength, void* destination, u32* destinationLength);
  // The room Compress needs at most for sourceLength bytes.
  static u32 CompressBound(u32 sourceLength);

 private:
  void* m_Deflate = nullptr;  // z_stream
  void* m_Inflate = nullptr;  // z_stream
};
