#include "Core/Platform/PlatformCompression.h"

#include <zlib.h>

u32 PlatformCompression::Compress(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
  if (!destinationLength || (!source && sourceLength) || !destination) return 1;
  uLongf room = *destinationLength;
  if (compress(static_cast<Bytef*>(destination), &room, static_cast<const Bytef*>(source), sourceLength) != Z_OK)
    return 1;
  *destinationLength = u32(room);
  return 0;
}

u32 PlatformCompression::Uncompress(const void* source, u32 sourceLength, void* destination, u32* destinationLength) {
  if (!destinationLength || !source || !destination) return 1;
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(source));
  stream.avail_in = sourceLength;
  stream.next_out = static_cast<Bytef*>(destination);
  stream.avail_out = *destinationLength;
  if (inflateInit(&stream) != Z_OK) return 1;
  // One call: the whole stream must end inside the source and the room.
  int result = inflate(&stream, Z_NO_FLUSH);
  if (result != Z_STREAM_END) {
    inflateEnd(&stream);
    return 1;
  }
  inflateEnd(&stream);
  *destinationLength = u32(stream.total_out);
  return 0;
}

u32 PlatformCompression::CompressBound(u32 sourceLength) { return u32(compressBound(sourceLength)); }
